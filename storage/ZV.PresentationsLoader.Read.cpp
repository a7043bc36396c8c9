// Reading a presentation back from the rows of a presentation database.
#include <memory>
#include <set>

#include "HX.AdvEditTextUtils.h"
#include "HX.BitmapFieldImage.h"
#include "HX.DataSet.h"
#include "HX.PropertySet.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.Resources.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsShared.h"
#include "ZV.ShowController.h"

namespace zv {
namespace {

// The holder is a function-local static, so it is built at first use and registration works from
// another file's static initializer too.
ThxPresentationTokenRows& TokenRows() {
  static ThxPresentationTokenRows rows;
  return rows;
}

// A NULL column reads as 0, which is why the id tests in this reader can treat 0 as "no row".
int64_t IntOf(ThxDataSet& Row, int Index) {
  const ThxField* f = Row.GetField(Index);
  return f->IsNull() ? 0 : f->AsInt64();
}

std::u16string TextOf(ThxDataSet& Row, int Index) { return Row.GetField(Index)->AsString(); }

// A stored enumeration ordinal outside its range fails the read clearly
// instead of becoming an object of no kind.
template <typename Enum>
Enum CheckedOrdinal(ThxDataSet& Row, int Index, Enum Last, const char* What, int64_t RowID) {
  // NULL counts as ordinal 0 and so passes as the first enumerator.
  const ThxField* f = Row.GetField(Index);
  const int64_t value = f->IsNull() ? 0 : f->AsInt64();
  // The range is tested on the 64-bit value before the cast. A stored 4294967296 would otherwise
  // narrow to 0 in a 32-bit enum and look valid.
  if (value < 0 || value > static_cast<int64_t>(Last))
    throw EConvertError(std::string("Invalid ") + What + " " + std::to_string(value) + " in row " +
                        std::to_string(RowID));
  return static_cast<Enum>(value);
}

// A NULL field or one without a bitmap leaves the target as it is, so a new object keeps its
// initial thumbnail.
void LoadThumbnail(ThxField* Field, ThxBitmap* Target) {
  if (!Target || Field->IsNull()) return;
  if (ThxBitmap* picture = BitmapOfFieldImage(Field->GetBitmap())) Target->Assign(*picture);
}

// The theme of a stored theme row in the presentation's theme list: the
// presentation's copy of its blank theme for "BLANK" (made when absent),
// else the theme of that uid and revision uid; null when none is listed.
ThxPresentation* ListedTheme(ThxPresentation& Presentation, const std::u16string& UID, const std::u16string& RevUID) {
  ThxPresentationList& themes = Presentation.Themes();
  if (UID == u"BLANK") {
    // The blank theme is looked up with an empty revision, so the revision stored in the row plays
    // no part for it.
    if (ThxPresentation* listed = themes.FindPresentationByUID(UID, u"")) return listed;
    ThxPresentation* blank = Presentation.BlankTheme();
    if (!blank) return nullptr;
    ThxPresentation* copy = themes.CreatePresentation(blank->PresentationType());
    copy->Assign(blank, true, false);
    return copy;
  }
  return themes.FindPresentationByUID(UID, RevUID);
}

// DBToPresentationLow reads these columns by position: 0 is rowid, 9 the thumbnail, 22
// modified_date and 24 error_no. A column added anywhere but at the end shifts the numbers used
// there. The text ends after the table name so that a WHERE can be appended.
constexpr const char16_t* kPresentationSelect =
    u"SELECT rowid, presentation_uid, presentation_rev_uid, presentation_type, order_index, group_level, "
    u"layout_revision, thumbnail_rev, thumbnail_desired_rev, thumbnail, title, author, copyright, administrator, "
    u"description, notes, tags, reference_number, vendor_id, aspect_ratio, auto_theme, looping, modified_date, "
    u"ready, error_no FROM presentation";

// The stored content of one element row onto a new element at the end of
// the slide.
void ReadElement(TzvFileMgr* FileMgr, ThxSQLDB& DB, ThxSlide& Slide, ThxDataSet& Row,
                 const std::u16string& MediaPath, const std::u16string& MediaPathAlt) {
  // Row follows the column order of the element query in load_slide_content, from rowid at 0 to
  // from_master at 12.
  const int64_t row_id = IntOf(Row, 0);
  // Both ordinals are checked before CreateElement, so a bad row throws without leaving a
  // half-made element on the slide.
  const ThxSlideElementType type = CheckedOrdinal(Row, 2, etPowerPoint, "element type", row_id);
  const ThxSlideElementStyleType style = CheckedOrdinal(Row, 3, estFoldBackSI, "element style type", row_id);
  ThxSlideElement* element = Slide.CreateElement(type, -1);
  ThxScopedUpdate update(element);
  ThxPresentationsLoader::ReadProperties(DB, u"element_property_group", u"element_property", row_id,
                                         element->StyleProperties(), true);
  element->SetUID(TextOf(Row, 1));
  element->SetElementStyleType(style);
  element->SetPositionLow(static_cast<float>(Row.GetField(4)->AsDouble()),
                          static_cast<float>(Row.GetField(5)->AsDouble()),
                          static_cast<float>(Row.GetField(6)->AsDouble()),
                          static_cast<float>(Row.GetField(7)->AsDouble()));
  // Turns a resource id column into an owned resource. Where it gives null the painter is left
  // without a call to SetResource; otherwise release hands ownership to the painter.
  auto resource = [&](int Index) {
    return ThxPresentationsLoader::DBToResource(FileMgr, DB, IntOf(Row, Index), MediaPath, MediaPathAlt);
  };
  if (auto r = resource(9)) element->BackgroundPainter()->SetResource(r.release());
  if (auto r = resource(10)) element->ForegroundPainter()->SetResource(r.release());
  // The id is tested first here, so ShapePainter() is not called for elements whose row names no
  // shape resource.
  if (IntOf(Row, 11) != 0)
    if (auto r = resource(11)) element->ShapePainter()->SetResource(r.release());
  element->SetInternalMuteLow(Row.GetField(8)->AsBoolean());
  element->SetFromMaster(Row.GetField(12)->AsBoolean());
}

// The types whose files RefreshChangedImageFiles follows. Feeds and DVDs are not among them, so
// their rows stay untouched there.
bool IsImageClass(ThxShowResourceType Type) {
  return Type == rtImage || Type == rtVideo || Type == rtAudio || Type == rtPowerPoint;
}

}  // namespace

// A later registration replaces the earlier one as a whole.
void RegisterPresentationTokenRows(ThxPresentationTokenRows Rows) { TokenRows() = std::move(Rows); }

// Both functions must be set even if the caller needs just one of them, so an incomplete
// registration shows at the first load.
const ThxPresentationTokenRows& CheckedPresentationTokenRows() {
  const ThxPresentationTokenRows& rows = TokenRows();
  if (!rows.LoadFromDB || !rows.SaveToDB)
    throw Exception(
        "No token rows are registered: the live output registers them with RegisterPresentationTokenRows");
  return rows;
}

ThxPresentation* ThxPresentationsLoader::DBToPresentation(
    TzvFileMgr* FileMgr, ThxPresentationList* PresentationList, ThxSQLDB* SrcDB, const std::string& PresentationFile,
    ThxPresentation* GlobalTheme, ThxPresentation* DefaultTheme, const std::u16string& MediaPath,
    const std::u16string& MediaPathAlt, int64_t PresentationRowID, bool PreferDBGlobal, bool StandAlone) {
  ThxPresentationsLoader loader;
  return loader.DBToPresentationLow(FileMgr, PresentationList, SrcDB, PresentationFile, GlobalTheme, DefaultTheme,
                                    MediaPath, MediaPathAlt, PresentationRowID, PreferDBGlobal, StandAlone);
}

// Builds a presentation from one row: its fields, then the themes, then the slides in two passes,
// and last a refresh of changed files. It calls itself for theme rows, which go into the
// presentation's own theme list. Returns null if no row matches. With PresentationList the list
// owns the result; without it the caller does.
ThxPresentation* ThxPresentationsLoader::DBToPresentationLow(
    TzvFileMgr* FileMgr, ThxPresentationList* PresentationList, ThxSQLDB* SrcDB, const std::string& PresentationFile,
    ThxPresentation* GlobalTheme, ThxPresentation* DefaultTheme, const std::u16string& MediaPath,
    const std::u16string& MediaPathAlt, int64_t PresentationRowID, bool PreferDBGlobal, bool StandAlone) {
  // Declared before the data sets, so it is destroyed after them and a database opened here stays
  // open as long as they read from it.
  std::unique_ptr<ThxSQLDB> own_db;
  if (!SrcDB) {
    own_db = std::make_unique<ThxSQLDB>(PresentationFile, u"", false);
    SrcDB = own_db.get();
  }
  ThxSQLDB& db = *SrcDB;
  // Fetched before anything is created, so a missing registration throws with the list still
  // unchanged.
  const ThxPresentationTokenRows& tokens = CheckedPresentationTokenRows();
  ThxScopedControllerUpdate controller(PresentationList);

  // An id of 0 or less drops the WHERE, and the first row the query yields is read.
  std::unique_ptr<ThxDataSet> row = db.ExecSQLResultTable(
      std::u16string(kPresentationSelect) +
      (PresentationRowID > 0 ? FormatSQL(u" WHERE rowid=%d", PresentationRowID) : std::u16string()) + u" LIMIT 1");
  if (!row->First()) return nullptr;
  const int64_t presentation_id = IntOf(*row, 0);
  const ThxPresentationType type = CheckedOrdinal(*row, 3, ptMessage, "presentation type", presentation_id);

  // What was built so far never stays behind when the read fails.
  ThxPresentation* presentation = nullptr;
  // Frees the object by itself if the read throws. One created in the list is instead taken out
  // again by the catch block.
  std::unique_ptr<ThxPresentation> free_standing;
  IhxUndoStackPtr undo_stack;
  if (PresentationList) {
    presentation = PresentationList->CreatePresentation(type);
    // Just remembered here; it is attached after the load has finished. Stand-alone reads, which
    // include theme rows, get none.
    if (!StandAlone) undo_stack = PresentationList->UndoStack();
  } else {
    free_standing = std::make_unique<ThxPresentation>(type);
    presentation = free_standing.get();
  }
  try {
    ThxPresentation& p = *presentation;
    {
      // Ends with the inner block, so the load state is over before RefreshChangedImageFiles runs
      // on the presentation.
      ThxScopedLoad load(&p);
      p.SetUID(TextOf(*row, 1));
      p.SetRevUID(TextOf(*row, 2));
      p.Setdbid(presentation_id);
      p.SetLayoutRev(IntOf(*row, 6));
      p.SetThumbRev(IntOf(*row, 7));
      p.SetThumbDesiredRev(IntOf(*row, 8));
      LoadThumbnail(row->GetField(9), p.Thumbnail());
      p.SetOrderIndex(static_cast<int>(IntOf(*row, 4)));
      p.SetTitle(LinesToSingleLine(TextOf(*row, 10)));
      p.SetAuthor(LinesToSingleLine(TextOf(*row, 11)));
      p.SetCopyright(LinesToSingleLine(TextOf(*row, 12)));
      p.SetAdministrator(LinesToSingleLine(TextOf(*row, 13)));
      p.SetReferenceNumber(LinesToSingleLine(TextOf(*row, 17)));
      p.SetDescription(TextOf(*row, 14));
      p.SetNotes(TextOf(*row, 15));
      p.SetTags(TextOf(*row, 16));
      p.SetVendorID(IntOf(*row, 18));
      p.SetAspectRatioStr(TextOf(*row, 19));
      p.SetLooping(row->GetField(21)->AsBoolean());
      p.SetAutoThemeLow(row->GetField(20)->AsBoolean());
      if (!row->GetField(22)->IsNull()) p.SetModifiedDate(row->GetField(22)->AsDateTime());
      // A stand-alone read keeps the stored state, with a NULL ready column counting as ready.
      // Other reads report ready without error whatever the row says.
      if (StandAlone) {
        p.SetReady(row->GetField(23)->IsNull() || row->GetField(23)->AsBoolean());
        p.SetErrorNo(static_cast<int>(IntOf(*row, 24)));
      } else {
        p.SetReady(true);
        p.SetErrorNo(0);
      }
      tokens.LoadFromDB(db, presentation_id, p);

      // Passes no global or default theme on, so a nested read does not copy the caller's themes
      // again. StandAlone is true, so the theme keeps its stored ready state and gets no undo
      // stack.
      auto read_theme_row = [&](int64_t RowID) {
        return DBToPresentationLow(FileMgr, &p.Themes(), &db, PresentationFile, nullptr, nullptr, MediaPath,
                                   MediaPathAlt, RowID, false, true);
      };
      // Stays null for theme types. For other presentations it is the theme of slides that name
      // none or whose theme cannot be found.
      ThxPresentation* default_copy = nullptr;
      if (!p.IsGlobal()) {
        if (!p.IsTheme()) {
          std::u16string uid, rev_uid;
          const int64_t global_id = PreferDBGlobal ? DBToPresentationData(db, 0, 2, uid, rev_uid) : 0;
          // The second test keeps a presentation from reading itself as its own global theme,
          // which would recurse without end. If the database offers no usable global, GlobalTheme
          // is copied in, provided there is one.
          if (global_id > 0 && global_id != presentation_id)
            read_theme_row(global_id);
          else if (GlobalTheme)
            DeepCopyInto(p.Themes(), GlobalTheme);
        }
        if (!p.IsThemeType()) {
          // The caller's default theme comes first and the presentation's blank theme second; with
          // neither, default_copy remains null.
          ThxPresentation* source = DefaultTheme ? DefaultTheme : p.BlankTheme();
          if (source) default_copy = DeepCopyInto(p.Themes(), source);
        }
      }

      ThxPropertySet* globals = p.GlobalsPtr().Field(u"P", true, dtPropSet)->GetPropSet();
      ReadProperties(db, u"presentation_property_group_global", u"presentation_property_global", presentation_id,
                     *globals, false);

      // One result serves both passes. Column 6, modified_theme_id, tells them apart: above 0 the
      // row is a changed version of a theme's slide, otherwise it is one of the presentation's
      // own.
      std::unique_ptr<ThxDataSet> slides = db.ExecSQLResultTable(FormatSQL(
          u"SELECT rowid, title, slide_uid, layout_flag, theme_id, theme_slide_uid, modified_theme_id, "
          u"modified_theme_layout_revision, layout_revision, thumbnail_rev, thumbnail_desired_rev, thumbnail "
          u"FROM slide WHERE presentation_id=%d ORDER BY order_index",
          presentation_id));

      // A theme row is followed only when it is of a theme type, so a row
      // that names its own presentation (or any non-theme) never recurses.
      auto theme_of_row = [&](int64_t ThemeRowID, bool ReadWhenAbsent) -> ThxPresentation* {
        std::unique_ptr<ThxDataSet> theme_row = db.ExecSQLResultTable(FormatSQL(
            u"SELECT presentation_uid, presentation_rev_uid, presentation_type FROM presentation WHERE rowid=%d "
            u"LIMIT 1",
            ThemeRowID));
        if (!theme_row->First()) return nullptr;
        const int64_t theme_type = IntOf(*theme_row, 2);
        // Unlike CheckedOrdinal this returns null for a bad type, so a damaged theme reference
        // costs the slide its theme and not the whole read.
        if (theme_type < 0 || theme_type > ptMessage ||
            !IsThemePresentationType(static_cast<ThxPresentationType>(theme_type)))
          return nullptr;
        const std::u16string uid = TextOf(*theme_row, 0);
        // The list is searched before reading, so two slides naming the same theme row share one
        // theme object: the first reads it and the second finds it.
        ThxPresentation* theme = ListedTheme(p, uid, TextOf(*theme_row, 1));
        if (!theme && ReadWhenAbsent) theme = read_theme_row(ThemeRowID);
        return theme;
      };

      auto load_slide_fields = [&](ThxSlide& Slide, ThxDataSet& Row) {
        // The row id kept here is the one RefreshChangedImageFiles later uses to update the
        // slide's row. After pass 2 a changed theme slide carries the id of its row in this
        // presentation.
        Slide.SetRowID(IntOf(Row, 0));
        Slide.SetTitle(TextOf(Row, 1));
        Slide.SetUID(TextOf(Row, 2));
        Slide.SetLayoutFlag(static_cast<int>(IntOf(Row, 3)));
        Slide.SetLayoutRev(IntOf(Row, 8));
        Slide.SetThumbRev(IntOf(Row, 9));
        Slide.SetThumbDesiredRev(IntOf(Row, 10));
        LoadThumbnail(Row.GetField(11), Slide.Thumbnail());
      };

      // Used for both kinds of slide row. It adds elements without removing existing ones, so pass
      // 2 clears the theme slide before calling it.
      auto load_slide_content = [&](ThxSlide& Slide, ThxDataSet& Row) {
        Slide.SetThemeSlideUID(TextOf(Row, 5));
        ReadProperties(db, u"slide_property_group", u"slide_property", IntOf(Row, 0), Slide.StyleProperties(), true);
        std::unique_ptr<ThxDataSet> elements = db.ExecSQLResultTable(FormatSQL(
            u"SELECT rowid, element_uid, element_type, element_style_type, x, y, width, height, internal_mute, "
            u"background_resource_id, foreground_resource_id, shape_resource_id, from_master FROM element "
            u"WHERE slide_id=%d ORDER BY order_index",
            IntOf(Row, 0)));
        for (bool e = elements->First(); e; e = elements->Next())
          ReadElement(FileMgr, db, Slide, *elements, MediaPath, MediaPathAlt);
      };

      // Pass 1: the presentation's own slides.
      for (bool r = slides->First(); r; r = slides->Next()) {
        if (IntOf(*slides, 6) > 0) continue;
        ThxSlide* slide = p.SlideList().Add(std::make_unique<ThxSlide>(&p.SlideList()));
        ThxScopedUpdate update(slide);
        load_slide_fields(*slide, *slides);
        if (!p.IsThemeType()) {
          ThxPresentation* theme = nullptr;
          if (IntOf(*slides, 4) > 0) {
            // A slide that names a theme turns automatic theming off, overriding the stored
            // auto_theme value set earlier, even if that theme then cannot be found.
            p.SetAutoThemeLow(false);
            theme = theme_of_row(IntOf(*slides, 4), true);
          }
          slide->SetTheme(theme ? theme : default_copy);
        }
        load_slide_content(*slide, *slides);
      }

      // Pass 2: the presentation's changed versions of its themes' slides.
      if (!p.IsThemeType()) {
        // Has to follow pass 1, because the themes read there must already be listed. The lookup
        // here passes false, so a theme that is not listed is skipped and not read.
        for (bool r = slides->First(); r; r = slides->Next()) {
          const int64_t modified_theme_id = IntOf(*slides, 6);
          if (modified_theme_id == 0) continue;
          ThxPresentation* theme = theme_of_row(modified_theme_id, false);
          if (!theme) continue;
          theme->SetLayoutRev(IntOf(*slides, 7));
          const std::u16string slide_uid = TextOf(*slides, 2);
          ThxSlide* theme_slide = theme->FindSlideByUID(slide_uid);
          if (!theme_slide) continue;
          // The theme's unchanged slide is kept as a hidden copy, named "$S1" for a slide "S1". It
          // must be taken before ClearElements empties the slide.
          ThxSlide* saved = theme->SlideList().Add(std::make_unique<ThxSlide>(&theme->SlideList()));
          saved->Assign(theme_slide, 0, u"$" + slide_uid, patWantTheme);
          saved->SetHidden(true);
          ThxScopedUpdate update(theme_slide);
          theme_slide->ClearElements();
          theme_slide->SetIsModifiedTheme(true);
          p.FixThemeConnection(true);
          load_slide_fields(*theme_slide, *slides);
          load_slide_content(*theme_slide, *slides);
        }
      }
      // Slide numbers start at 1, and 0 stands for a presentation without slides.
      p.SetCurrentSlideNumLow(p.SlideCount() > 0 ? 1 : 0);
    }
    RefreshChangedImageFiles(db, p, StandAlone);
  } catch (...) {
    if (PresentationList) {
      // Extract takes the object out of the list and makes it owned here, so the reset destroys it
      // before the error goes on to the caller. Its theme list goes with it.
      std::unique_ptr<ThxPresentation> failed = PresentationList->Extract(presentation);
      failed.reset();
    }
    throw;
  }
  // Null for stand-alone reads and for reads without a list, so those skip this step.
  if (undo_stack) presentation->InitUndoStackInfo(undo_stack);
  return free_standing ? free_standing.release() : presentation;
}

// Writes the new hash, size and date of changed media files back and marks the affected thumbnails
// as out of date. Errors are swallowed here, so a database that cannot be written does not fail
// the read that called this.
void ThxPresentationsLoader::RefreshChangedImageFiles(ThxSQLDB& DB, ThxPresentation& Presentation,
                                                      bool StandAlone) {
  ThxScopedModelLock<ThxPresentation> lock(&Presentation);
  try {
    DB.BeginTransaction();
    try {
      // A set, so a slide with several changed files has its thumbnail spoiled and its row updated
      // once.
      std::set<ThxSlide*> changed;
      bool powerpoint_refreshed = false;
      for (int s = 0; s < Presentation.SlideList().Count(); ++s) {
        ThxSlide* slide = Presentation.SlideList().Items(s);
        for (int e = 0; e < slide->ElementCount(); ++e) {
          ThxSlideElement* element = slide->Elements(e);
          // The pair leaves shape painters out, so a changed file behind a shape is not handled
          // here.
          for (ThxElementPainter* painter : {element->BackgroundPainter(), element->ForegroundPainter()}) {
            ThxShowResource* resource = painter ? painter->OwnResource() : nullptr;
            if (!resource || !resource->NeedsRefresh() || !IsImageClass(resource->ResourceType())) continue;
            const std::u16string table = ResourceTypedTableName(resource->ResourceType());
            if (table.empty()) continue;
            ThxResourceFile file;
            GetResourceFileFields(*resource, file);
            // The hash lives in the common resource table, while size and date belong to the table
            // of the resource's type, which refers back through resource_id. Both rows change in
            // the same transaction.
            DB.ExecSQL(FormatSQL(u"UPDATE resource SET resource_hash=%d WHERE rowid=%d",
                                 static_cast<int64_t>(resource->ResourceHash()), resource->RowID()));
            DB.ExecSQL(FormatSQL(u"UPDATE %s SET filesize=%d, modified_date=%d WHERE resource_id=%d", table,
                                 file.FileSize, DateTimeToSQLTime(file.ModifiedDate), resource->RowID()));
            resource->SetNeedsRefresh(false);
            changed.insert(slide);
            // Tracked for stand-alone reads alone, as other reads have set the presentation to
            // ready regardless of the row.
            if (resource->ResourceType() == rtPowerPoint && StandAlone) powerpoint_refreshed = true;
          }
        }
      }
      for (ThxSlide* slide : changed) {
        // Comes before the update, which writes the desired revision that the slide holds after
        // being spoiled.
        slide->SpoilThumbnail();
        DB.ExecSQL(FormatSQL(u"UPDATE slide SET thumbnail_desired_rev=%d WHERE rowid=%d", slide->ThumbDesiredRev(),
                             slide->RowID()));
      }
      if (!changed.empty()) {
        // Tells whether the presentation must lose its ready state. It is worked out once, before
        // SetReady below changes the value it depends on, and steers both the SQL and the object.
        const bool not_ready = powerpoint_refreshed && Presentation.Ready();
        Presentation.SpoilThumbnail();
        // Joined from up to three pieces. For revision 41 and row 7 with not_ready set, the result
        // is "UPDATE presentation SET thumbnail_desired_rev=41, ready=0, error_no=0 WHERE
        // rowid=7".
        DB.ExecSQL(FormatSQL(u"UPDATE presentation SET thumbnail_desired_rev=%d", Presentation.ThumbDesiredRev()) +
                   (not_ready ? u", ready=0, error_no=0" : u"") + FormatSQL(u" WHERE rowid=%d", Presentation.dbid()));
        if (not_ready) {
          Presentation.SetReady(false);
          Presentation.SetErrorNo(0);
        }
      }
      DB.Commit();
    } catch (...) {
      // A refresh that cannot be written is tried again at the next read.
      DB.Rollback();
    }
  } catch (...) {
  }
}

ThxPresentation* ThxPresentationsLoader::PresentationSelectorToPresentation(
    TzvFileMgr* FileMgr, ThxPresentationList* PresentationList, ThxSQLDB& DB, ThxPresentationType FolderType,
    int64_t RowID, ThxPresentation* GlobalTheme, ThxPresentation* DefaultTheme, bool MustBeReady,
    bool PreferDBGlobal, bool ReApply) {
  ThxPresentationsLoader loader;
  return loader.PresentationSelectorToPresentationLow(FileMgr, PresentationList, DB, FolderType, RowID, GlobalTheme,
                                                      DefaultTheme, MustBeReady, PreferDBGlobal, ReApply);
}

// RowID is a file_item row, which leads to the presentation row. Null means the item is missing,
// has an error, or is not ready though MustBeReady asks for it. FolderType has no effect on the
// result.
ThxPresentation* ThxPresentationsLoader::PresentationSelectorToPresentationLow(
    TzvFileMgr* FileMgr, ThxPresentationList* PresentationList, ThxSQLDB& DB, ThxPresentationType /*FolderType*/,
    int64_t RowID, ThxPresentation* GlobalTheme, ThxPresentation* DefaultTheme, bool MustBeReady,
    bool PreferDBGlobal, bool ReApply) {
  std::unique_ptr<ThxDataSet> row = DB.ExecSQLResultTable(
      FormatSQL(u"SELECT presentation.rowid, presentation.presentation_uid, presentation.presentation_rev_uid "
                u"FROM file_item INNER JOIN presentation ON presentation.rowid=file_item.presentation_id "
                u"WHERE file_item.rowid=%d AND file_item.error_no=0",
                RowID) +
      (MustBeReady ? u" AND file_item.ready=1" : u"") + u" LIMIT 1");
  if (!row->First()) return nullptr;
  const int64_t presentation_id = IntOf(*row, 0);
  // Without a file manager the media path is empty, and the read goes on with that.
  const std::u16string media_path = FileMgr ? Utf8ToUtf16(FileMgr->MediaDataPath()) : std::u16string();
  auto read = [&] {
    return DBToPresentationLow(FileMgr, PresentationList, &DB, std::string(), GlobalTheme, DefaultTheme, media_path,
                               u"", presentation_id, PreferDBGlobal, false);
  };
  // Searched before read() runs, because that adds a presentation with the same UIDs to the same
  // list and the lookup could then meet the new one.
  ThxPresentation* found = ReApply && PresentationList
                               ? PresentationList->FindPresentationByUID(TextOf(*row, 1), TextOf(*row, 2))
                               : nullptr;
  if (!found) return read();
  ThxPresentation* fresh = read();
  // If the row gives nothing, the presentation already in the list is returned as it stands.
  if (!fresh) return found;
  // The fresh read served just as a source, so it leaves the list again and is destroyed on
  // return. Callers keep their pointer to found, which takes over the content.
  std::unique_ptr<ThxPresentation> copy = PresentationList->Extract(fresh);
  // The read was not stand-alone, so it attached the list's undo stack; that link is cleared
  // before the copy is used.
  copy->InitUndoStackInfo(IhxUndoStackPtr());
  found->ReApply(copy.get());
  return found;
}

}  // namespace zv
