// Writing presentations and themes into presentation databases, the theme
// and media connection updates, and the clean-ups of rows nothing uses.
#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>
#include <type_traits>

#include "HX.Bitmap.h"
#include "HX.DataSet.h"
#include "HX.Files.h"
#include "HX.GUID.h"
#include "HX.IntLists.h"
#include "HX.PropertySet.h"
#include "HX.SQLiteDB.h"
#include "HX.ShellLink.h"
#include "HX.Strings.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.Resources.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsQuickInfo.h"
#include "ZV.PresentationsShared.h"
#include "ZV.SlideElementText.h"
#include "ZV.ShowController.h"

namespace zv {
namespace {

// Each call fetches another sequence number, so rows stamped in a loop get one of their own. It is
// cast to signed because the SQL formatting below writes integers as signed 64-bit values.
int64_t NextSeq() { return static_cast<int64_t>(GetGlobalGUID().GetSeq64Int()); }

// RunInOwnTransaction for work with a result.
template <typename Work>
auto InOwnTransaction(ThxSQLDB& DB, Work&& work) {
  // RunInOwnTransaction discards what the work returns, so a result is carried out through a
  // captured local. The result type must therefore be default constructible. If the work throws,
  // the exception passes through and no result is returned.
  if constexpr (std::is_void_v<decltype(work())>) {
    RunInOwnTransaction(DB, work);
  } else {
    decltype(work()) result{};
    RunInOwnTransaction(DB, [&] { result = work(); });
    return result;
  }
}

std::u16string BoolSQL(bool Value) { return Value ? u"1" : u"0"; }

// The presentation's own text-resource rows are rewritten in a package
// database under new uids, so two packages never share one by accident;
// a resource shared by several elements gets one new uid.
void RenewTextResourceUIDs(ThxPresentation& Presentation) {
  // Tracks resources by pointer, so two elements sharing one resource lead to a single CreateUID.
  // The uids change in the presentation in memory and stay changed after the write.
  std::set<ThxShowResource*> seen;
  for (int s = 0; s < Presentation.SlideList().Count(); ++s) {
    ThxSlide* slide = Presentation.SlideList().Items(s);
    for (int e = 0; e < slide->ElementCount(); ++e) {
      ThxElementPainter* painter = slide->Elements(e)->ForegroundPainter();
      ThxShowResource* resource = painter ? painter->Resource() : nullptr;
      if (!resource || resource->ResourceType() != rtText || !seen.insert(resource).second) continue;
      resource->SetUID(CreateUID());
    }
  }
}

// Whether the slide's presentation writes its slides' themes and its
// changed theme slides (auto_theme false) or follows the defaults.
bool AutoThemeValue(ThxPresentation& Presentation, bool StandAloneDB) {
  // A theme, or a presentation being edited as one, answers true, so its slides are written
  // without a theme of their own. For any other presentation a stand-alone database forces false,
  // which puts the themes it uses into the package along with it.
  if (Presentation.IsThemeType() || Presentation.IsThemeEdit()) return true;
  // At its theme's defaults (automatic theme on, no slide changed what it
  // follows) the slides' themes are not stored: the default theme is.
  return Presentation.IsThemeDefault() && !StandAloneDB;
}

bool WritesAsChangedThemeSlide(ThxSlide& Slide) {
  // In a plain presentation any slide marked as a modified theme qualifies. When the owner is
  // itself of a theme type, it must also pass IsTheme.
  ThxPresentation* owner = Slide.Presentation();
  return Slide.IsModifiedTheme() && owner && (!owner->IsThemeType() || owner->IsTheme());
}

// The table name goes into the statement as it is, without quoting, so callers must pass a fixed
// name and not text from data.
bool RowExists(ThxSQLDB& DB, const std::u16string& Table, int64_t RowID) {
  std::unique_ptr<ThxDataSet> row =
      DB.ExecSQLResultTable(FormatSQL(u"SELECT rowid FROM %s WHERE rowid=%d LIMIT 1", Table, RowID));
  return row->First();
}

// An empty result means the library is not attached to this connection. Callers test for that and
// leave the library's rows alone.
std::u16string AttachedPrefix(ThxSQLDB& DB, int LibraryIndex) {
  const std::u16string name = DB.GetAttachName(DatabaseFileName(LibraryIndex), true);
  return name.empty() ? name : DB.SQLDBPrefix(name);
}

std::vector<int64_t> QueryIDs(ThxSQLDB& DB, const std::u16string& Query) {
  // Reads the first column only and drops nulls. Order and repeats are kept as the query gives
  // them, so callers that need each id once pass the result through Distinct.
  std::vector<int64_t> ids;
  std::unique_ptr<ThxDataSet> rows = DB.ExecSQLResultTable(Query);
  for (bool r = rows->First(); r; r = rows->Next())
    if (!rows->GetField(0)->IsNull()) ids.push_back(rows->GetField(0)->AsInt64());
  return ids;
}

ThxInt64List ToList(const std::vector<int64_t>& Values) {
  ThxInt64List list;
  for (int64_t v : Values) list.Add(static_cast<uint64_t>(v));
  return list;
}

// The ids in ascending order without repeats.
std::vector<int64_t> Distinct(std::vector<int64_t> Values) {
  // std::unique removes only neighbouring repeats, hence the sort: 7, 3, 7 becomes 3, 7, 7 and
  // then 3, 7.
  std::sort(Values.begin(), Values.end());
  Values.erase(std::unique(Values.begin(), Values.end()), Values.end());
  return Values;
}

}  // namespace

// ---- Presentations ----------------------------------------------------------

int64_t ThxPresentationsLoader::PresentationToDB(TzvFileMgr* FileMgr, ThxSQLDB& DB, ThxPresentation* Presentation,
                                                 int GroupLevel, int OrderIndex, bool ForceNew, bool StandAloneDB) {
  ThxPresentationsLoader loader;
  return loader.PresentationToDBLow(FileMgr, DB, Presentation, GroupLevel, OrderIndex, ForceNew, StandAloneDB);
}

// Stores a presentation by deleting its row and inserting it again, followed by its slides,
// elements and resources, and returns the row id. WriteSlide comes back here through
// FindOrCreateThemeInDBLow for the themes that the slides use.
int64_t ThxPresentationsLoader::PresentationToDBLow(TzvFileMgr* FileMgr, ThxSQLDB& DB, ThxPresentation* Presentation,
                                                    int GroupLevel, int OrderIndex, bool ForceNew,
                                                    bool StandAloneDB) {
  if (!Presentation) throw Exception("No presentation to write");
  ThxPresentation& p = *Presentation;
  return InOwnTransaction(DB, [&] {
    ThxScopedModelLock<ThxPresentation> lock(&p);
    // Has to happen before anything is inserted, so that the rows written below carry the new
    // uids.
    if (StandAloneDB) RenewTextResourceUIDs(p);
    const int64_t old_id = p.dbid();
    const bool keep_id = !ForceNew && old_id > 0;
    if (keep_id) {
      // The row is removed and then inserted under the same id, because other rows hold that
      // number, such as theme_id in the slides of presentations using this theme.
      const int deleted = DB.ExecSQL(FormatSQL(u"DELETE FROM presentation WHERE rowid=%d", old_id));
      // Rewriting a theme makes the thumbnails of its users stale. At group level 1 this is done
      // when a row was really there, at level 2 in either case.
      if ((GroupLevel == 1 && deleted > 0) || GroupLevel == 2) SpoilThumbnails(DB, old_id);
    }
    const bool auto_theme = AutoThemeValue(p, StandAloneDB);
    // With a kept id of 42 the two optional pieces give "(rowid, presentation_uid, ..." and
    // "VALUES(42,...". Without one both are empty and the database assigns the id. The two must
    // appear together, or columns and values no longer line up.
    std::u16string insert = FormatSQL(
        u"INSERT INTO presentation (%spresentation_uid, presentation_rev_uid, presentation_type, aspect_ratio, "
        u"title, author, copyright, administrator, description, notes, tags, reference_number, vendor_id, "
        u"group_level, order_index, layout_revision, thumbnail_rev, thumbnail_desired_rev, auto_theme, looping, "
        u"modified_date, ready, error_no ) VALUES(%s%s, %s, %d, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %d, %d, "
        u"%d, %d, %d, %d, %d, %d, %d, %d)",
        keep_id ? u"rowid, " : u"", keep_id ? FormatSQL(u"%d,", old_id) : std::u16string(), SingleQuoted(p.UID()),
        SingleQuoted(p.RevUID()), static_cast<int>(p.PresentationType()), SingleQuoted(p.AspectRatioStr()),
        SingleQuoted(p.Title()), SingleQuoted(p.Author()), SingleQuoted(p.Copyright()),
        SingleQuoted(p.Administrator()), SingleQuoted(p.Description()), SingleQuoted(p.Notes()),
        SingleQuoted(p.Tags()), SingleQuoted(p.ReferenceNumber()), IDToSQL(p.VendorID()), GroupLevel, OrderIndex,
        p.LayoutRev(), p.ThumbRev(), p.ThumbDesiredRev(), auto_theme ? 1 : 0, p.Looping() ? 1 : 0,
        DateTimeToSQLTime(p.ModifiedDate()), p.Ready() ? 1 : 0, p.ErrorNo());
    int64_t new_id = 0;
    DB.ExecSQLBlob(insert, nullptr, &new_id);
    // Slides may take their old row ids only if the presentation got its own back; WriteSlide
    // checks this together with ForceNew.
    const bool id_kept = new_id == old_id;
    // A forced new row is a copy: the object in memory stays tied to the row it came from. Callers
    // that want the new id must use the return value, as FindOrCreateThemeInDBLow does.
    if (!ForceNew) p.Setdbid(new_id);

    if (ThxPropertyValue* globals = p.GlobalsPtr().Field(u"P"); globals && globals->FieldType() == dtPropSet)
      WriteProperties(DB, u"presentation_property_group_global", u"presentation_property_global", new_id,
                      *globals->GetPropSet());
    CheckedPresentationTokenRows().SaveToDB(DB, new_id, p);

    int order = 0;
    for (int s = 0; s < p.SlideList().Count(); ++s) {
      ThxSlide* slide = p.SlideList().Items(s);
      // For a changed slide with uid S1 the list also holds the unchanged version under $S1, and
      // that version is what gets stored here. The changed one is stored later, by the loop over
      // the themes. A changed slide without such a partner is skipped and uses up no order number.
      if (WritesAsChangedThemeSlide(*slide)) {
        ThxSlide* original = p.SlideList().FindSlideByUID(u"$" + slide->UID());
        if (!original) continue;
        // The theme's own version goes under the slide's uid.
        const std::u16string own_uid = original->UID();
        original->SetUID(slide->UID());
        try {
          WriteSlide(FileMgr, DB, p, *original, new_id, order, ForceNew, StandAloneDB, id_kept, auto_theme);
        } catch (...) {
          // The uid is put back on failure as well. Otherwise two slides in memory would share one
          // uid, and the next write would not find the partner under its $ name.
          original->SetUID(own_uid);
          throw;
        }
        original->SetUID(own_uid);
        ++order;
      } else if (!slide->Hidden()) {
        WriteSlide(FileMgr, DB, p, *slide, new_id, order, ForceNew, StandAloneDB, id_kept, auto_theme);
        ++order;
      }
    }
    // Changed theme slides follow the presentation's own slides and continue their numbering. They
    // come after because storing the slides above is what gives the used themes their row ids in
    // this database, and WriteSlide records that id with each changed slide.
    if (!auto_theme) {
      for (int t = 0; t < p.Themes().Count(); ++t) {
        ThxPresentation* theme = p.Themes().Items(t);
        for (int s = 0; s < theme->SlideList().Count(); ++s) {
          ThxSlide* slide = theme->SlideList().Items(s);
          if (!slide->IsModifiedTheme()) continue;
          // A result of 0 means that the theme has no row id and nothing was inserted, so the
          // order number is left for the next slide.
          if (WriteSlide(FileMgr, DB, p, *slide, new_id, order, ForceNew, StandAloneDB, id_kept, auto_theme) != 0)
            ++order;
        }
      }
    }
    // Runs after all elements are in, since a resource counts as used only while an element row
    // names it. Resources go before files because a file counts as used while a typed resource row
    // names it.
    CleanupResources(DB);
    CleanupFileHash(DB);
    return new_id;
  });
}

// Writes one slide with its elements and returns its row id, or 0 if it is a changed theme slide
// whose theme has no row yet. In that case nothing of the slide itself has been inserted.
int64_t ThxPresentationsLoader::WriteSlide(TzvFileMgr* FileMgr, ThxSQLDB& DB, ThxPresentation& Presentation,
                                           ThxSlide& Slide, int64_t PresentationID, int OrderIndex, bool ForceNew,
                                           bool StandAloneDB, bool IdKept, bool AutoTheme) {
  int64_t theme_id = 0;
  // The theme is stored before any resource of this slide. Storing it can run a complete
  // PresentationToDBLow that ends in CleanupResources, which would delete resource rows already
  // written for elements that have no row yet.
  if (!AutoTheme && Slide.Theme() && !Slide.Theme()->IsGlobal())
    theme_id = FindOrCreateThemeInDBLow(FileMgr, DB, Slide.Theme(), StandAloneDB);
  int64_t modified_theme_id = 0;
  int64_t modified_theme_layout_rev = 0;
  if (WritesAsChangedThemeSlide(Slide)) {
    // Ties the slide to its theme's row and to the theme's layout revision at the time of writing,
    // so a reader can tell which state of the theme the change was made on.
    ThxPresentation* theme = Slide.Presentation();
    modified_theme_id = theme->dbid();
    modified_theme_layout_rev = theme->LayoutRev();
    if (modified_theme_id == 0) return 0;
  }
  // A kept id is taken only while no row holds it: the presentation's own
  // old slides are gone by now, so a holder is a slide of another
  // presentation, which must not be replaced.
  const bool keep_id = !ForceNew && Slide.RowID() > 0 && IdKept && !RowExists(DB, u"slide", Slide.RowID());
  const std::u16string insert = FormatSQL(
      u"INSERT INTO slide (%spresentation_id, title, slide_uid, order_index, layout_flag, theme_id, "
      u"theme_slide_uid, modified_theme_id, modified_theme_layout_revision, layout_revision, thumbnail_rev, "
      u"thumbnail_desired_rev) VALUES(%s%d, %s, %s, %d, %d, %s, %s, %s, %s, %d, %d, %d)",
      keep_id ? u"rowid, " : u"", keep_id ? FormatSQL(u"%d,", Slide.RowID()) : std::u16string(), PresentationID,
      SingleQuoted(Slide.Title()), SingleQuoted(Slide.UID()), OrderIndex, Slide.LayoutFlag(), IDToSQL(theme_id),
      SingleQuoted(Slide.ThemeSlideUID()), IDToSQL(modified_theme_id), IDToSQL(modified_theme_layout_rev),
      Slide.LayoutRev(), Slide.ThumbRev(), Slide.ThumbDesiredRev());
  int64_t slide_id = 0;
  DB.ExecSQLBlob(insert, nullptr, &slide_id);
  // As with the presentation, a forced new row leaves the row id of the object in memory alone.
  if (!ForceNew) Slide.SetRowID(slide_id);
  WriteProperties(DB, u"slide_property_group", u"slide_property", slide_id, Slide.StyleProperties());

  const bool theme_type = Presentation.IsThemeType();
  for (int e = 0; e < Slide.ElementCount(); ++e) {
    ThxSlideElement* element = Slide.Elements(e);
    // Gives 0, meaning no resource, for a painter that only inherits its resource; storing it
    // would turn the inherited value into one of the element's own. Text on theme elements inside
    // a theme is left out too.
    auto resource_id = [&](ThxElementPainter* Painter) -> int64_t {
      if (!Painter || !Painter->ResourceOverriden()) return 0;
      ThxShowResource* resource = Painter->Resource();
      if (!resource) return 0;
      if (theme_type && resource->ResourceType() == rtText && element->IsThemeType()) return 0;
      return ResourceToDB(FileMgr, DB, resource, StandAloneDB);
    };
    // Resources are written before the element because the element's row holds their ids.
    const int64_t background = resource_id(element->BackgroundPainter());
    const int64_t foreground = resource_id(element->ForegroundPainter());
    const int64_t shape = resource_id(element->ShapePainter());
    int64_t element_id = 0;
    // The loop index goes in as order_index, which keeps the elements in their present order.
    // Position and size are widened to double for the %g fields.
    DB.ExecSQLBlob(
        FormatSQL(u"INSERT INTO element (slide_id, element_uid, element_type, element_style_type, order_index, x, y, "
                  u"width, height, internal_mute, background_resource_id, foreground_resource_id, "
                  u"shape_resource_id, from_master) VALUES(%d, %s, %d, %d, %d, %g, %g, %g, %g, %s, %s, %s, %s, %s)",
                  slide_id, SingleQuoted(element->UID()), static_cast<int>(element->ElementType()),
                  static_cast<int>(element->StoredElementStyleType()), e, static_cast<double>(element->X()),
                  static_cast<double>(element->Y()), static_cast<double>(element->Width()),
                  static_cast<double>(element->Height()), BoolSQL(element->InternalMute()), IDToSQL(background),
                  IDToSQL(foreground), IDToSQL(shape), BoolSQL(element->FromMaster())),
        nullptr, &element_id);
    WriteProperties(DB, u"element_property_group", u"element_property", element_id, element->StyleProperties());
  }
  return slide_id;
}

// Returns the row id of a theme, writing the theme if it is absent or outdated. The global theme
// is stored only in a stand-alone database; elsewhere it gives 0, as a missing theme does.
int64_t ThxPresentationsLoader::FindOrCreateThemeInDBLow(TzvFileMgr* FileMgr, ThxSQLDB& DB,
                                                         ThxPresentation* Presentation, bool StandAloneDB) {
  if (!Presentation || (Presentation->IsGlobal() && !StandAloneDB)) return 0;
  ThxPresentation& theme = *Presentation;
  // Ordinary themes are looked up by uid and revision, so another revision becomes another row.
  // The two named here have a single row each, found whatever its revision.
  const bool by_uid_alone = theme.UID() == u"GLOBAL" || theme.UID() == u"BLANK";
  std::unique_ptr<ThxDataSet> row = DB.ExecSQLResultTable(
      FormatSQL(u"SELECT rowid, group_level, presentation_uid, presentation_rev_uid FROM presentation "
                u"WHERE presentation_uid=%s ",
                SingleQuoted(theme.UID())) +
      (by_uid_alone ? std::u16string() : FormatSQL(u"AND presentation_rev_uid=%s ", SingleQuoted(theme.RevUID()))) +
      u"LIMIT 1");
  int64_t id;
  if (row->First()) {
    id = row->GetField(0)->AsInt64();
    // Must come before the rewrite: PresentationToDBLow deletes and reuses the row named by the
    // object's dbid, which until now may be an id from a different database.
    theme.Setdbid(id);
    // Can differ only for the themes found by uid alone. If BLANK is stored with revision a and
    // the one in memory has b, the row is rewritten under its id and group level. During an import
    // the stored row stays as it is.
    if (!Importing() && row->GetField(3)->AsString() != theme.RevUID())
      id = PresentationToDBLow(FileMgr, DB, &theme, static_cast<int>(row->GetField(1)->AsInt64()), 0, false,
                               StandAloneDB);
  } else {
    // Forced new, because an old dbid on the theme says nothing about this database. Such a write
    // does not set the dbid itself, so that is done below.
    id = PresentationToDBLow(FileMgr, DB, &theme, 1, 0, true, StandAloneDB);
  }
  theme.Setdbid(id);
  return id;
}

// A new file is built in a working folder and then moved into place, and an existing one is
// changed inside a transaction. In the first case OrderIndex and ForceNew play no part: the order
// is 0 and all rows are new.
void ThxPresentationsLoader::PresentationToDBFile(TzvFileMgr* FileMgr, const std::string& FileName,
                                                  ThxPresentation* Presentation, int GroupLevel, int OrderIndex,
                                                  bool ForceNew, bool NewFile) {
  ThxPresentationsLoader loader;
  if (NewFile || !FileExists(FileName)) {
    if (!FileMgr) throw Exception("A new package file needs the file manager's working folders");
    const std::string folder = AddPathDelimiter(FileMgr->GetNewPresentationDir());
    const std::string built = folder + ExtractFileName(FileName);
    {
      std::unique_ptr<ThxSQLDB> db = ThxPresentationFile::CreateDBLow(built, true);
      loader.PresentationToDBLow(FileMgr, *db, Presentation, GroupLevel, 0, true, false);
    }
    DeleteFileName(FileName);
    ForceDirectories(ExtractFilePath(FileName));
    GrantFullAccess(Utf8ToUtf16(built));
    std::error_code ec;
    std::filesystem::rename(built, FileName, ec);
    if (ec) throw Exception("Cannot move the new package file to " + FileName + ": " + ec.message());
    // A failure here is ignored: the package is already in place, and only the working folder
    // would be left over.
    std::filesystem::remove_all(folder, ec);
    return;
  }
  ThxSQLDB db(FileName, u"", false);
  // The transaction is handled by hand so that a failed write is rolled back as a whole before the
  // error goes on to the caller.
  db.BeginTransactionImmediate(500);
  try {
    loader.PresentationToDBLow(FileMgr, db, Presentation, GroupLevel, OrderIndex, ForceNew, false);
    db.Commit();
  } catch (...) {
    db.Rollback();
    throw;
  }
}

ThxPresentation* ThxPresentationsLoader::DBFileToPresentation(TzvFileMgr* FileMgr, const std::string& FileName,
                                                              ThxPresentationList* PresentationList,
                                                              ThxPresentation* GlobalTheme,
                                                              ThxPresentation* DefaultTheme,
                                                              const std::u16string& MediaPath,
                                                              const std::u16string& MediaPathAlt,
                                                              int64_t PresentationRowID, bool PreferDBGlobal) {
  ThxPresentationInfo info(nullptr, FileName);
  // A null result covers a file that is invalid, blocked or in need of an upgrade, so callers
  // cannot tell these apart. A file that can be converted is converted first, which means that
  // reading may change the file on disk.
  if (!info.Valid || info.ConvertType == ctConvertBlock || info.ConvertType == ctConvertUpgradeReq) return nullptr;
  if (info.ConvertType == ctConvertUP && !ThxPresentationFile::ConvertDB(FileName, nullptr)) return nullptr;
  return DBToPresentation(FileMgr, PresentationList, nullptr, FileName, GlobalTheme, DefaultTheme, MediaPath,
                          MediaPathAlt, PresentationRowID, PreferDBGlobal, true);
}

// ---- Themes onto stored presentations ----------------------------------------

void ThxPresentationsLoader::ThemeToDB(TzvFileMgr* FileMgr, ThxSQLDB& DB, ThxPresentation* GlobalTheme,
                                       ThxPresentation* DefaultTheme, ThxPresentation* Theme,
                                       const std::u16string& MediaPath, const std::u16string& MediaPathAlt,
                                       int64_t DstPresRowID, int64_t DstSlideRowID, int DstRecType, int OrderIndex,
                                       bool StandAloneDB, bool PreferDBGlobal) {
  ThxPresentationsLoader loader;
  loader.ThemeToDBLow(FileMgr, DB, GlobalTheme, DefaultTheme, Theme, MediaPath, MediaPathAlt, DstPresRowID,
                      DstSlideRowID, DstRecType, OrderIndex, StandAloneDB, PreferDBGlobal);
}

// Reads the stored presentation into memory, puts the theme on it, and writes it back to the same
// row, all in one transaction. An exception at any step therefore leaves the stored presentation
// and its themes as they were.
void ThxPresentationsLoader::ThemeToDBLow(TzvFileMgr* FileMgr, ThxSQLDB& DB, ThxPresentation* GlobalTheme,
                                          ThxPresentation* DefaultTheme, ThxPresentation* Theme,
                                          const std::u16string& MediaPath, const std::u16string& MediaPathAlt,
                                          int64_t DstPresRowID, int64_t DstSlideRowID, int DstRecType,
                                          int /*OrderIndex*/, bool StandAloneDB, bool PreferDBGlobal) {
  if (!Theme) throw Exception("No theme to write");
  InOwnTransaction(DB, [&] {
    // No row id reads the first row: only an existing row may be re-themed.
    if (DstPresRowID <= 0 || !RowExists(DB, u"presentation", DstPresRowID))
      throw Exception("No presentation row " + std::to_string(DstPresRowID) + " to put the theme on");
    std::unique_ptr<ThxPresentation> presentation(DBToPresentationLow(FileMgr, nullptr, &DB, std::string(),
                                                                      GlobalTheme, DefaultTheme, MediaPath,
                                                                      MediaPathAlt, DstPresRowID, PreferDBGlobal,
                                                                      false));
    if (!presentation) throw Exception("No presentation row " + std::to_string(DstPresRowID) + " to put the theme on");
    // The slides are linked to a theme in the presentation's own list, not to the caller's object,
    // which may have another lifetime. A theme already listed under this uid and revision is
    // refreshed instead of being added twice.
    ThxPresentation* listed = presentation->Themes().FindPresentationByUID(Theme->UID(), Theme->RevUID());
    if (listed) {
      listed->ReApply(Theme);
    } else {
      listed = presentation->Themes().CreatePresentation(Theme->PresentationType());
      listed->Assign(Theme, true, false);
    }
    ThemeToPresentationLow(presentation.get(), listed, DstSlideRowID, DstRecType, u"", true);
    presentation->UpdateRevision();
    // ForceNew is false, so the presentation keeps the row id it was read from, and its order
    // index is passed along unchanged.
    PresentationToDBLow(FileMgr, DB, presentation.get(), 0, presentation->OrderIndex(), false, StandAloneDB);
    // Must follow the write: the slides name their new theme only now, and the theme they used
    // before may have lost its last user.
    CleanupThemes(DB);
  });
}

void ThxPresentationsLoader::ThemeToPresentation(ThxPresentation* Presentation, ThxPresentation* Theme,
                                                 int64_t DstSlideRowID, int DstRecType,
                                                 const std::u16string& SlideUID) {
  ThxPresentationsLoader loader;
  loader.ThemeToPresentationLow(Presentation, Theme, DstSlideRowID, DstRecType, SlideUID, true);
}

// DstRecType 0 puts the theme on the whole presentation, and 1 puts it on the slide with the given
// row id. Any other type, or 1 with a row id of 0, returns without a change.
void ThxPresentationsLoader::ThemeToPresentationLow(ThxPresentation* Presentation, ThxPresentation* Theme,
                                                    int64_t DstSlideRowID, int DstRecType,
                                                    const std::u16string& SlideUID, bool WantThemeReset) {
  if (!Presentation) return;
  if (DstRecType == 0) {
    Presentation->UpdateTheme(nullptr, Theme, true);
  } else if (DstRecType == 1 && DstSlideRowID != 0) {
    ThxScopedUpdate update(Presentation);
    if (ThxSlide* slide = Presentation->FindSlideByID(DstSlideRowID)) {
      // Asked before the theme is switched, so that the answer describes the slide as it was; the
      // scripture elements are then repaired after the switch.
      const bool scripture = slide->IsScriptureSlide();
      slide->SetTheme(Theme);
      if (!SlideUID.empty()) slide->SetThemeSlideUID(SlideUID);
      slide->FixThemeConnection(false);
      slide->Changed();
      if (WantThemeReset) slide->ResetThemeChanged();
      if (scripture) slide->FixScriptureElementsLow();
      slide->SetThumbDesiredRev(NextSeq());
    }
  } else {
    return;
  }
  // With the automatic theme off, the presentation no longer counts as being at its theme's
  // defaults, so the next write stores the slides' themes instead of leaving them to the default.
  Presentation->SetAutoThemeLow(false);
  Presentation->SetThumbDesiredRev(NextSeq());
  Presentation->SetVendorID(0);
}

// ---- Connection updates -------------------------------------------------------

bool ThxPresentationsLoader::UpdateThemeConnections(ThxSQLDB& DB, int64_t ThemeID, ThxPresentationType ThemeType,
                                                    ThxUpdateAction Action) {
  // A presentation, song or scripture theme reaches presentations of its own kind only. Any other
  // theme type leaves the filter at ptNone, and slides of every presentation type match.
  ThxPresentationType filter = ptNone;
  if (ThemeType == ptPresentationTheme) filter = ptPresentation;
  if (ThemeType == ptSongTheme) filter = ptSong;
  if (ThemeType == ptScriptureTheme) filter = ptScripture;
  // Id 0 stands for slides without a theme, which may be stored as 0 or as null. The parentheses
  // are needed because the type condition is added with AND, which binds tighter than OR and would
  // otherwise apply to the null test alone.
  std::u16string condition = FormatSQL(u"(slide.theme_id=%d", ThemeID) +
                             (ThemeID != 0 ? u")" : u" OR slide.theme_id is null)");
  std::u16string join;
  if (filter != ptNone) {
    join = u"LEFT JOIN presentation ON presentation.rowid=slide.presentation_id";
    condition += FormatSQL(u" AND presentation.presentation_type=%d", static_cast<int>(filter));
  }
  std::unique_ptr<ThxDataSet> rows =
      DB.ExecSQLResultTable(FormatSQL(u"SELECT slide.rowid, slide.presentation_id FROM slide %s WHERE %s", join,
                                      condition) +
                            (Action == utaCheck ? u" LIMIT 1" : u""));
  const bool found = rows->First();
  if (Action == utaCheck) return found;

  // All ids are collected before the first update, since a delete clears the theme_id that this
  // query selects by.
  std::vector<int64_t> slides, presentations;
  for (bool r = found; r; r = rows->Next()) {
    slides.push_back(rows->GetField(0)->AsInt64());
    presentations.push_back(rows->GetField(1)->AsInt64());
  }
  // Three slides of presentation 5 would otherwise have it stamped three times.
  presentations = Distinct(presentations);
  // A library is looked up only for the matching type, so a call with ptNone changes no library
  // rows.
  const std::u16string presentation_library = filter == ptPresentation ? AttachedPrefix(DB, ldbPresentations) : u"";
  const std::u16string song_library = filter == ptSong ? AttachedPrefix(DB, ldbSongs) : u"";
  int file_items = 0;
  int songs = 0;
  for (int64_t id : presentations) {
    DB.ExecSQL(FormatSQL(u"UPDATE presentation SET thumbnail_desired_rev=%d WHERE rowid=%d;", NextSeq(), id));
    if (!presentation_library.empty())
      file_items += DB.ExecSQL(FormatSQL(u"UPDATE %s.file_item SET revision=%d WHERE presentation_id=%d;",
                                         presentation_library, NextSeq(), id));
    if (!song_library.empty())
      songs += UpdateSongRevisionsFromList(
          DB, ToList(QueryIDs(DB, FormatSQL(u"SELECT rowid FROM %s.song WHERE presentation_id=%d", song_library, id))));
  }
  // Songs without a presentation have no slides to be found by the query above, yet they are shown
  // with the default theme. They are therefore marked here when the theme is the one with id 0.
  if (!song_library.empty() && ThemeID == 0)
    songs += UpdateSongRevisionsFromList(
        DB, ToList(QueryIDs(DB, FormatSQL(u"SELECT rowid FROM %s.song WHERE presentation_id=0 OR presentation_id is "
                                          u"null",
                                          song_library))));
  if (Action == utaDelete) {
    // Changed versions of the theme's slides mean nothing without the theme, so they are deleted.
    // Some ids collected above may belong to these rows; the updates that follow then match
    // nothing for them.
    if (ThemeID != 0) DB.ExecSQL(FormatSQL(u"DELETE FROM slide WHERE modified_theme_id=%d;", ThemeID));
    for (int64_t id : slides)
      DB.ExecSQL(
          FormatSQL(u"UPDATE slide SET theme_id=null, thumbnail_desired_rev=%d WHERE rowid=%d;", NextSeq(), id));
  } else if (Action == utaUpdate) {
    for (int64_t id : slides)
      DB.ExecSQL(FormatSQL(u"UPDATE slide SET thumbnail_desired_rev=%d WHERE rowid=%d;", NextSeq(), id));
  }
  // The tables are reported as changed only if a row in them was really stamped; a library that is
  // not attached leaves its counter at 0.
  if (file_items > 0) DB.ForceRevisionTableToUpdate(presentation_library + u".file_item", 0);
  if (songs > 0) DB.ForceRevisionTableToUpdate(song_library + u".song", 0);
  return found;
}

// Finds the resource rows concerned, then the slides and presentations that show them, applies the
// action and stamps all of those as changed. Returns false when no resource row matches, in which
// case nothing has been written.
bool ThxPresentationsLoader::UpdateResourceConnections(TzvFileMgr* FileMgr, ThxSQLDB& DB,
                                                       const std::u16string& ResourceUID,
                                                       const std::u16string& FileName, ThxUpdateAction Action,
                                                       bool StandAlone) {
  const std::u16string limit = Action == utaCheck ? u" LIMIT 1" : u"";
  std::vector<int64_t> resources;
  // A newly arrived file is matched by its original name, and only against rows whose file has no
  // stored name, meaning they are still waiting for it. The folder in the path decides which typed
  // table is searched; a path of another kind matches nothing.
  if (Action == utaAdd) {
    std::u16string table;
    switch (TzvFileMgr::GetRelativePathType(Utf16ToUtf8(FileName))) {
      case rptVideos: table = u"resource_video"; break;
      case rptImages: table = u"resource_image"; break;
      case rptAudio: table = u"resource_audio"; break;
      default: return false;
    }
    resources = QueryIDs(DB, FormatSQL(u"SELECT resource_id FROM %s LEFT JOIN file f ON f.rowid=file_id WHERE "
                                       u"original_filename=%s AND ((f.filename is null) or (f.filename=''))",
                                       table, SingleQuoted(FileName)) +
                                 limit);
  } else if (StandAlone) {
    std::unique_ptr<ThxDataSet> type_row = DB.ExecSQLResultTable(
        FormatSQL(u"SELECT resource_type FROM resource WHERE resource_uid=%s LIMIT 1", SingleQuoted(ResourceUID)));
    if (!type_row->First()) return false;
    const auto type = static_cast<ThxShowResourceType>(type_row->GetField(0)->AsInteger());
    // Other resource types have no file that could be missing, so they end the call.
    if (type != rtVideo && type != rtImage && type != rtAudio && type != rtPowerPoint) return false;
    resources = QueryIDs(DB, FormatSQL(u"SELECT resource.rowid FROM resource INNER JOIN %s r ON "
                                       u"r.resource_id=resource.rowid LEFT JOIN file f ON f.rowid=r.file_id WHERE "
                                       u"(f.filename is null) or (f.filename='')",
                                       ResourceTypedTableName(type)) +
                                 limit);
  } else {
    resources = QueryIDs(
        DB, FormatSQL(u"SELECT rowid FROM resource WHERE resource_uid=%s", SingleQuoted(ResourceUID)) + limit);
  }
  if (resources.empty()) return false;
  if (Action == utaCheck) return true;
  resources = Distinct(resources);

  const ThxInt64List resource_list = ToList(resources);
  // An element can refer to a resource from three columns, and a match in any one of them is
  // enough.
  const std::u16string on_resources = u"(" + SQLIDListCondition(resource_list, u"background_resource_id") + u" OR " +
                                      SQLIDListCondition(resource_list, u"foreground_resource_id") + u" OR " +
                                      SQLIDListCondition(resource_list, u"shape_resource_id") + u")";
  std::vector<int64_t> slides =
      Distinct(QueryIDs(DB, u"SELECT DISTINCT slide_id FROM element WHERE " + on_resources));
  std::vector<int64_t> presentations;
  // An empty list is skipped here and below, so that no condition is built without ids.
  if (!slides.empty())
    presentations = Distinct(QueryIDs(DB, u"SELECT DISTINCT presentation_id FROM slide WHERE " +
                                              SQLIDListCondition(ToList(slides), u"rowid")));
  if (!presentations.empty()) {
    // A resource inside a theme also shows on slides that use the theme. Say it sits on slide 3 of
    // theme 2, and slide 14 of presentation 6 has theme_id 2: the lists grow from 3 and 2 to 3, 14
    // and 2, 6.
    const std::vector<int64_t> themes = QueryIDs(
        DB, FormatSQL(u"SELECT rowid FROM presentation WHERE %s AND presentation_type IN (%d, %d, %d, %d)",
                      SQLIDListCondition(ToList(presentations), u"rowid"), static_cast<int>(ptTheme),
                      static_cast<int>(ptPresentationTheme), static_cast<int>(ptSongTheme),
                      static_cast<int>(ptScriptureTheme)));
    if (!themes.empty()) {
      std::unique_ptr<ThxDataSet> users = DB.ExecSQLResultTable(u"SELECT rowid, presentation_id FROM slide WHERE " +
                                                                SQLIDListCondition(ToList(themes), u"theme_id"));
      for (bool r = users->First(); r; r = users->Next()) {
        slides.push_back(users->GetField(0)->AsInt64());
        presentations.push_back(users->GetField(1)->AsInt64());
      }
      slides = Distinct(slides);
      presentations = Distinct(presentations);
    }
  }

  // The slides and presentations were collected above because a deleted resource row could no
  // longer lead to them.
  if (Action == utaDelete) {
    DB.ExecSQL(FormatSQL(u"DELETE FROM resource WHERE resource_uid=%s;", SingleQuoted(ResourceUID)));
  } else if (Action == utaAdd) {
    // Each resource is read back so that its hash is computed from what the database now
    // describes, and is then stored together with the new uid. A resource that cannot be read
    // keeps its old uid and hash.
    for (int64_t id : resources) {
      std::unique_ptr<ThxShowResource> resource = DBToResource(FileMgr, DB, id, u"", u"");
      if (!resource) continue;
      DB.ExecSQL(FormatSQL(u"UPDATE resource SET resource_uid=%s, resource_hash=%d WHERE rowid=%d;",
                           SingleQuoted(ResourceUID), static_cast<int64_t>(resource->ResourceHash()), id));
    }
  }
  for (int64_t id : slides)
    DB.ExecSQL(FormatSQL(u"UPDATE slide SET thumbnail_desired_rev=%d WHERE rowid=%d;", NextSeq(), id));
  // A stand-alone database has no libraries beside it, so the empty names switch off all library
  // updates below.
  const std::u16string presentation_library = StandAlone ? u"" : AttachedPrefix(DB, ldbPresentations);
  const std::u16string theme_library = StandAlone ? u"" : AttachedPrefix(DB, ldbThemes);
  const std::u16string song_library = StandAlone ? u"" : AttachedPrefix(DB, ldbSongs);
  int presentation_items = 0, theme_items = 0, songs = 0;
  for (int64_t id : presentations) {
    DB.ExecSQL(FormatSQL(u"UPDATE presentation SET thumbnail_desired_rev=%d WHERE rowid=%d;", NextSeq(), id));
    if (!presentation_library.empty())
      presentation_items += DB.ExecSQL(FormatSQL(u"UPDATE %s.file_item SET revision=%d WHERE presentation_id=%d;",
                                                 presentation_library, NextSeq(), id));
    if (!theme_library.empty())
      theme_items += DB.ExecSQL(FormatSQL(u"UPDATE %s.file_item SET revision=%d WHERE presentation_id=%d;",
                                          theme_library, NextSeq(), id));
    if (!song_library.empty())
      songs += UpdateSongRevisionsFromList(
          DB, ToList(QueryIDs(DB, FormatSQL(u"SELECT rowid FROM %s.song WHERE presentation_id=%d", song_library, id))));
  }
  if (presentation_items > 0) DB.ForceRevisionTableToUpdate(presentation_library + u".file_item", 0);
  if (theme_items > 0) DB.ForceRevisionTableToUpdate(theme_library + u".file_item", 0);
  if (songs > 0) DB.ForceRevisionTableToUpdate(song_library + u".song", 0);
  return true;
}

// ---- Clean-ups -------------------------------------------------------------------

void ThxPresentationsLoader::CleanupThemes(ThxSQLDB& DB) {
  // Group level 1 is what FindOrCreateThemeInDBLow gives to the themes it adds, so only those are
  // candidates. The inner condition also drops nulls; a single null in the list would make NOT IN
  // match no row, and nothing would be deleted.
  DB.ExecSQL(
      u"DELETE FROM presentation WHERE group_level = 1 AND rowid NOT in (SELECT DISTINCT theme_id AS id FROM slide "
      u"WHERE theme_id <> 0)");
  CleanupThemeConnections(DB);
}

// Cuts loose the slides whose theme_id names a presentation row that no longer exists. With theme
// ids 4 and 9 in use and only row 4 present, the slides of 9 lose their theme and the changed
// copies of its slides are deleted.
void ThxPresentationsLoader::CleanupThemeConnections(ThxSQLDB& DB) {
  const std::vector<int64_t> used = QueryIDs(DB, u"SELECT DISTINCT theme_id FROM slide WHERE theme_id <> 0");
  if (used.empty()) return;
  const std::vector<int64_t> existing = QueryIDs(DB, u"SELECT rowid FROM presentation");
  const std::set<int64_t> present(existing.begin(), existing.end());
  for (int64_t id : Distinct(used))
    if (!present.count(id)) UpdateThemeConnections(DB, id, ptNone, utaDelete);
}

void ThxPresentationsLoader::CleanupResources(ThxSQLDB& DB) {
  // The three lists are combined because a resource is still needed if any one column names it.
  // Each leaves out 0 and null; a null would stop the whole delete from matching.
  DB.ExecSQL(
      u"DELETE FROM resource WHERE rowid NOT in (SELECT DISTINCT background_resource_id AS id FROM element WHERE "
      u"background_resource_id <> 0 UNION SELECT DISTINCT foreground_resource_id AS id FROM element WHERE "
      u"foreground_resource_id <> 0 UNION SELECT DISTINCT shape_resource_id AS id FROM element WHERE "
      u"shape_resource_id <> 0)");
}

void ThxPresentationsLoader::CleanupFileHash(ThxSQLDB& DB) {
  // A file row may be shared by resources of different kinds, so it goes only when none of the
  // four tables refers to it.
  DB.ExecSQL(
      u"DELETE FROM file WHERE rowid NOT in (SELECT DISTINCT file_id FROM resource_video WHERE file_id <> 0 UNION "
      u"SELECT DISTINCT file_id FROM resource_image WHERE file_id <> 0 UNION SELECT DISTINCT file_id FROM "
      u"resource_audio WHERE file_id <> 0 UNION SELECT DISTINCT file_id FROM resource_powerpoint WHERE file_id <> "
      u"0)");
}

// Clears the stored name of files that are no longer in the media folder. A cleared name marks the
// file as missing, which is what UpdateResourceConnections looks for when the file turns up again.
void ThxPresentationsLoader::CleanupFileFileNames(ThxSQLDB& DB, const std::string& MediaDataPath) {
  if (MediaDataPath.empty()) return;
  // Only a folder that exists and was read whole counts as empty: a missing
  // or unreadable one must not make every stored file look lost.
  std::set<std::u16string> files;
  std::error_code ec;
  if (!std::filesystem::is_directory(MediaDataPath, ec)) return;
  std::filesystem::directory_iterator it(MediaDataPath, ec), end;
  if (ec) return;
  for (; it != end; it.increment(ec)) {
    if (ec) return;
    if (it->is_regular_file(ec)) files.insert(Utf8ToUtf16(it->path().filename().string()));
  }
  // An iterator that fails while advancing becomes equal to the end, so the loop stops as if it
  // had finished. This check tells a partial listing from a complete one; without it, files not
  // yet listed would lose their names.
  if (ec) return;
  try {
    InOwnTransaction(DB, [&] {
      // The folder exists and was read to the end, so an empty set really means that no file is
      // left, and one statement covers all rows.
      if (files.empty()) {
        DB.ExecSQL(u"UPDATE file SET filename=null");
        return;
      }
      std::unique_ptr<ThxDataSet> rows = DB.ExecSQLResultTable(u"SELECT rowid, filename FROM file");
      for (bool r = rows->First(); r; r = rows->Next()) {
        if (rows->GetField(1)->IsNull() || files.count(rows->GetField(1)->AsString())) continue;
        DB.ExecSQL(u"UPDATE file SET filename=null" + FormatSQL(u" WHERE rowid=%d", rows->GetField(0)->AsInt64()));
      }
    });
  } catch (...) {
    // Names that cannot be cleared now are cleared at the next clean-up.
  }
}

// Works in the opposite direction to CleanupFileFileNames: it deletes files from the media folder
// that no row names. If the table holds no names, every regular file directly in the folder goes,
// so the rows must be up to date before this is called. Subfolders are left alone.
void ThxPresentationsLoader::CleanupMediaFiles(TzvFileMgr* FileMgr, ThxSQLDB& DB) {
  if (!FileMgr) return;
  const std::string folder = FileMgr->MediaDataPath();
  std::error_code ec;
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return;
  std::set<std::string> named;
  std::unique_ptr<ThxDataSet> rows = DB.ExecSQLResultTable(u"SELECT filename FROM file");
  for (bool r = rows->First(); r; r = rows->Next())
    if (!rows->GetField(0)->IsNull()) named.insert(Utf16ToUtf8(rows->GetField(0)->AsString()));
  // Paths are gathered first and deleted afterwards, so the folder does not change while it is
  // being read. A file that cannot be deleted is passed over without an error.
  std::vector<std::filesystem::path> unused;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && !named.count(it->path().filename().string())) unused.push_back(it->path());
  for (const auto& path : unused) std::filesystem::remove(path, ec);
}

void ThxPresentationsLoader::ClearPresentationLayout(ThxSQLDB& DB) {
  DB.ExecSQL(u"DELETE FROM presentation;");
  DB.ExecSQL(u"DELETE FROM file;");
  DB.ExecSQL(u"DELETE FROM resource;");
  // Slides that still name a deleted presentation as their theme are released from it.
  CleanupThemeConnections(DB);
}

void ThxPresentationsLoader::ResetAllSongThemes(ThxSQLDB& DB) {
  // With every song set to 0, no song names a presentation any more, so the clean-up that follows
  // removes all presentations of the song type.
  DB.ExecSQL(u"UPDATE song SET presentation_id=0, layout_revision=1, revision=1;");
  CleanupSongLayouts(DB);
}

// Deletes song presentations that no song refers to. If the songs hold 0, 12 and null,
// presentation 12 stays and 13 goes. The null has to be filtered out, because NOT IN against a
// list containing null matches nothing.
void ThxPresentationsLoader::CleanupSongLayouts(ThxSQLDB& DB) {
  DB.ExecSQL(FormatSQL(u"DELETE FROM presentation WHERE presentation_type=%d AND rowid NOT IN (SELECT DISTINCT "
                       u"presentation_id FROM song WHERE presentation_id IS NOT NULL)",
                       static_cast<int>(ptSong)));
  // The order follows the references: deleted presentations leave resources unused, deleted
  // resources leave files unused, and the theme links are checked at the end.
  CleanupResources(DB);
  CleanupFileHash(DB);
  CleanupThemeConnections(DB);
}

void ThxPresentationsLoader::SpoilThumbnails(ThxSQLDB& DB) {
  InOwnTransaction(DB, [&] {
    // Group level 0 covers stored presentations such as those ThemeToDBLow writes; the themes
    // added at level 1 are not included.
    UpdatePresentationRevisionsFromList(DB,
                                        ToList(QueryIDs(DB, u"SELECT rowid FROM presentation WHERE group_level=0")));
  });
}

// Marks the presentations with at least one slide on this theme. PresentationToDBLow calls it
// while replacing a theme's row, which works because the users' slides keep the id in theme_id.
void ThxPresentationsLoader::SpoilThumbnails(ThxSQLDB& DB, int64_t ThemeID) {
  InOwnTransaction(DB, [&] {
    UpdatePresentationRevisionsFromList(
        DB, ToList(QueryIDs(DB, FormatSQL(u"SELECT DISTINCT presentation_id FROM slide WHERE theme_id=%d;", ThemeID))));
  });
}

void ThxPresentationsLoader::SpoilThumbnailsForPresentation(ThxSQLDB& DB, int64_t PresentationRowID) {
  InOwnTransaction(DB, [&] { UpdatePresentationRevisionsFromRowID(DB, PresentationRowID); });
}

// ---- Slides of one presentation into another (in memory) ------------------------

void ThxPresentationsLoader::AddPresentationAtIndex(ThxPresentation& Src, ThxPresentation& Dst, int& Index,
                                                    bool ReUseRowIDs) {
  ThxScopedControllerPair locks(Src.ShowController(), Dst.ShowController());
  ThxScopedLoad load(&Dst);
  // A presentation of a single medium becomes an ordinary one, since it is about to hold other
  // slides. The test relies on the media types lying next to each other in the enum, from ptVideo
  // to ptAudio.
  if (Dst.PresentationType() >= ptVideo && Dst.PresentationType() <= ptAudio) Dst.SetPresentationType(ptPresentation);
  IhxTokenDataPtr src_tokens = TokenDataOf(&Src);
  IhxTokenDataPtr dst_tokens = TokenDataOf(&Dst);
  // The comparison keeps a token set that both presentations share from being merged into itself.
  if (src_tokens && dst_tokens && src_tokens != dst_tokens) dst_tokens->Merge(*src_tokens);
  // In a list of 5 slides an Index of 9 becomes 5, which appends, and -1 becomes 0.
  Index = std::clamp(Index, 0, Dst.SlideList().Count());
  // Each copy is logged as a created slide, so that undo takes exactly the
  // inserted slides out again and redo puts them back where they were.
  Dst.BeginUndoSequence(false, u"p-create-slide", u"Create Slide");
  // Ends the undo sequence on every way out, including an exception halfway through the slides.
  struct ThxEndSequence {
    ThxPresentation& P;
    ~ThxEndSequence() { P.EndUndoSequence(); }
  } endSequence{Dst};
  for (int s = 0; s < Src.SlideList().Count(); ++s) {
    ThxSlide* source = Src.SlideList().Items(s);
    if (source->Hidden()) continue;
    // The source's uid is kept while it is free in Dst. Inserting the same presentation a second
    // time would clash, so its slides then get new uids and lookups by uid stay unambiguous.
    const std::u16string uid = Dst.SlideList().FindSlideByUID(source->UID()) ? CreateUID() : source->UID();
    ThxSlide* slide = Dst.SlideList().Add(std::make_unique<ThxSlide>(&Dst.SlideList()));
    // Logged before the copy's setup: the setup may log steps on the new
    // slide's elements, and undo must take those back while the slide is
    // still in the list.
    slide->InitUndoStackInfo(Dst.UndoStack());
    std::shared_ptr<IhxUndoActionPropSet> action;
    if (Dst.CreateUndoAction(u"p-create-slide", u"Create Slide", action))
      action->ObjectRefDictionary()[u"p-slide-ref"] = slide;
    // Temporary ids keep a copy from passing for the stored slide it was made of. Reuse is for
    // callers that want the copies to stand for those same rows.
    const int64_t row_id = ReUseRowIDs ? source->RowID() : NextTempRowID();
    slide->Assign(source, row_id, uid, 0);
    slide->SetRowID(row_id);
    slide->FixThemeConnection(false);
    // The slide now follows a theme in Dst, so the visibility of its theme elements is taken from
    // the source again.
    for (int e = 0; e < source->ElementCount(); ++e) {
      ThxSlideElement* from = source->Elements(e);
      ThxSlideElement* own = slide->FindElementByUID(from->UID());
      if (own && own->IsThemeType()) own->SetHidden(from->Hidden());
    }
    // Elements that the theme in Dst brings along but the source slide never had are hidden, so
    // the copy shows what the source showed.
    for (int e = 0; e < slide->ElementCount(); ++e) {
      ThxSlideElement* element = slide->Elements(e);
      if (!source->FindElementByUID(element->UID())) element->SetHidden(true);
    }
    slide->UpdateCopyrightInfo();
    // The copy was added at the end and is now moved into place. With A, B in Dst, Index 1 and X,
    // Y to insert, the list becomes A, X, B, then A, X, Y, B, and Index ends at 3.
    Dst.SlideList().Move(Dst.SlideList().Count() - 1, Index);
    ++Index;
  }
}

void RegisterLoaderModelServices() {
  // The lambda is needed because the registered function takes ReUseRowIDs before Index, the
  // reverse of the loader's own order.
  RegisterAddPresentationAtIndex([](ThxPresentation& Src, ThxPresentation& Dst, bool ReUseRowIDs, int& Index) {
    ThxPresentationsLoader::AddPresentationAtIndex(Src, Dst, Index, ReUseRowIDs);
  });
  RegisterElementFillBuilders({&ThxPresentationsLoader::SetElementColor, &ThxPresentationsLoader::SetElementGradient});
  // The schedule's quick summaries find a presentation's PowerPoint
  // resource through the loader.
  RegisterPowerPointResourceLookup(
      [](ThxPresentation* Presentation) { return ThxPresentationsLoader::GetPowerPointResource(Presentation); });
}

void UnregisterLoaderModelServices() {
  // Empty values take the place of the callbacks, so the model no longer holds pointers into the
  // loader.
  RegisterAddPresentationAtIndex({});
  RegisterElementFillBuilders({});
  RegisterPowerPointResourceLookup({});
}

// ---- Merges and reduced copies (in memory) --------------------------------------

namespace {

// With a list the copy belongs to the list; without one FreeStanding owns it. The caller must
// release FreeStanding right before returning the copy, so that an exception before that point
// still frees it.
ThxPresentation* NewDeepCopy(ThxPresentationList* List, ThxPresentationType Type, ThxPresentation* Src,
                             std::unique_ptr<ThxPresentation>& FreeStanding) {
  ThxPresentation* copy = nullptr;
  if (List) {
    copy = List->CreatePresentation(Type);
  } else {
    FreeStanding = std::make_unique<ThxPresentation>(Type);
    copy = FreeStanding.get();
  }
  copy->Assign(Src, true, false);
  return copy;
}

ThxSlideElement* LastElementOfType(ThxSlide& Slide, ThxSlideElementType Type) {
  // Searches from the end, so with two elements of the type the later one is taken.
  for (int e = Slide.ElementCount() - 1; e >= 0; --e)
    if (Slide.Elements(e)->ElementType() == Type) return Slide.Elements(e);
  return nullptr;
}

ThxSlideElement* AppendCopy(ThxSlide& Slide, ThxSlideElement& Src, const std::u16string& UID) {
  ThxSlideElement* copy = Slide.CreateElement(Src.ElementType(), -1);
  copy->Assign(&Src, 0);
  // Set after Assign, so that the copy ends up under this uid whatever Assign brought over from
  // the source.
  copy->SetUID(UID);
  return copy;
}

// The media of a media presentation S onto every slide of Result: its
// media element as "BACKGROUND", its audio element as "AUDIO".
void CarryMediaOver(ThxPresentation& S, ThxPresentation& Result) {
  const ThxPresentationType type = S.PresentationType();
  // Any other presentation type, or a media presentation without slides, leaves Result unchanged.
  if ((type != ptVideo && type != ptImage && type != ptFeed && type != ptAudio) || S.SlideList().Count() == 0) return;
  ThxSlide& first = *S.SlideList().Items(0);
  // The cast relies on the presentation and element enums using the same numbers for video, image,
  // feed and audio.
  ThxSlideElement* found = LastElementOfType(first, static_cast<ThxSlideElementType>(type));
  // At most one of the two pointers is set. A carried-over background therefore comes in unmuted,
  // while carried-over audio mutes the backgrounds the slide already has.
  ThxSlideElement* audio = type == ptAudio ? found : nullptr;
  ThxSlideElement* media = type == ptAudio ? nullptr : found;
  const bool audio_plays = audio && audio->ForegroundPainter() && audio->ForegroundPainter()->Resource();
  for (int s = 0; s < Result.SlideList().Count(); ++s) {
    ThxSlide* slide = Result.SlideList().Items(s);
    ThxScopedUpdate update(slide);
    if (media) AppendCopy(*slide, *media, u"BACKGROUND")->SetInternalMute(audio_plays);
    if (audio) AppendCopy(*slide, *audio, u"AUDIO");
    if (audio && !media)
      for (int e = 0; e < slide->ElementCount(); ++e)
        if (slide->Elements(e)->UID() == u"BACKGROUND") slide->Elements(e)->SetInternalMute(true);
  }
}

}  // namespace

ThxPresentation* ThxPresentationsLoader::MergePresentations(ThxPresentationList* PresentationList,
                                                            ThxPresentation* CurPresentation,
                                                            ThxPresentation* NewPresentation, bool KeepTheme) {
  ThxPresentationsLoader loader;
  return loader.MergePresentationsLow(PresentationList, CurPresentation, NewPresentation, KeepTheme);
}

// Neither input is changed; the result is a deep copy of one with something added from the other.
// A new song or scripture is copied and takes its media from the current presentation. In all
// other cases the current one is copied and receives the new theme or media. The result belongs to
// the list if there is one, otherwise to the caller.
ThxPresentation* ThxPresentationsLoader::MergePresentationsLow(ThxPresentationList* PresentationList,
                                                               ThxPresentation* CurPresentation,
                                                               ThxPresentation* NewPresentation, bool /*KeepTheme*/) {
  if (!CurPresentation || !NewPresentation) throw Exception("Merging needs both presentations");
  ThxShowController* controller = PresentationList ? PresentationList->ShowController() : nullptr;
  ThxScopedModelLock<ThxShowController> lock(controller);
  ThxScopedUpdate update(controller);
  std::unique_ptr<ThxPresentation> free_standing;
  const ThxPresentationType new_type = NewPresentation->PresentationType();
  if (new_type == ptSong || new_type == ptScripture) {
    ThxPresentation* result = NewDeepCopy(PresentationList, new_type, NewPresentation, free_standing);
    CarryMediaOver(*CurPresentation, *result);
    free_standing.release();
    return result;
  }
  ThxPresentation* result =
      NewDeepCopy(PresentationList, CurPresentation->PresentationType(), CurPresentation, free_standing);
  if (NewPresentation->IsThemeType()) {
    ThxScopedLoad load(result);
    ThxPresentationList& themes = result->Themes();
    // Replaces only themes of the same sort: a global theme displaces the global one, any other
    // theme displaces those that are not global. The loop runs backwards because each extraction
    // shifts the themes behind it.
    for (int t = themes.Count() - 1; t >= 0; --t)
      if (themes.Items(t)->IsGlobal() == NewPresentation->IsGlobal()) themes.Extract(themes.Items(t)).reset();
    ThxPresentation* copy = themes.CreatePresentation(new_type);
    copy->Assign(NewPresentation, true, false);
    if (copy->IsGlobal()) {
      result->FixThemeConnection(false);
    } else {
      // The slides are pointed at the copy in the result's own list, since the themes they were
      // linked to have just been removed.
      for (int s = 0; s < result->SlideList().Count(); ++s) result->SlideList().Items(s)->SetTheme(copy);
    }
    if (ShowController()) ShowController()->Invalidate();
  } else {
    CarryMediaOver(*NewPresentation, *result);
  }
  free_standing.release();
  return result;
}

ThxPresentation* ThxPresentationsLoader::RemoveElements(ThxShowController* ShowController,
                                                        ThxPresentation* CurPresentation, bool RemoveBK,
                                                        bool RemoveAudio, bool RemoveTheme,
                                                        ThxPresentation* DefaultTheme) {
  ThxPresentationsLoader loader;
  return loader.RemoveElementsLow(ShowController, CurPresentation, RemoveBK, RemoveAudio, RemoveTheme, DefaultTheme);
}

// Works on a deep copy placed in the controller's list, which is why a controller is required;
// CurPresentation stays as it was. Elements are hidden, not deleted, so they remain in the copy
// with their media.
ThxPresentation* ThxPresentationsLoader::RemoveElementsLow(ThxShowController* ShowController,
                                                           ThxPresentation* CurPresentation, bool RemoveBK,
                                                           bool RemoveAudio, bool /*RemoveTheme*/,
                                                           ThxPresentation* /*DefaultTheme*/) {
  if (!ShowController || !CurPresentation) throw Exception("Removing elements needs a controller and a presentation");
  ThxScopedModelLock<ThxShowController> lock(ShowController);
  ThxScopedUpdate update(ShowController);
  ThxPresentation* result = ShowController->PresentationList().CreatePresentation(CurPresentation->PresentationType());
  result->Assign(CurPresentation, true, false);
  for (int s = 0; s < result->SlideList().Count(); ++s) {
    ThxSlide* slide = result->SlideList().Items(s);
    for (int e = slide->ElementCount() - 1; e >= 0; --e) {
      ThxSlideElement* element = slide->Elements(e);
      const bool background = element->UID() == u"BACKGROUND";
      // Undoes the muting that audio imposes on a background. With only RemoveAudio set, the
      // background is heard again and the audio element is hidden.
      if (background && RemoveAudio) element->SetInternalMute(false);
      if ((background && RemoveBK) || (element->UID() == u"AUDIO" && RemoveAudio)) element->SetHidden(true);
    }
  }
  return result;
}

}  // namespace zv
