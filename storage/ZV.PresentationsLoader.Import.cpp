// Presentations loader: the media a presentation brings into the libraries
// (gathered per resource uid, copied into the profile's resource folders and
// registered in the media library) and the library file items of
// presentations and themes.
#include <filesystem>

#include "HX.DataSet.h"
#include "HX.DateTime.h"
#include "HX.Field.h"
#include "HX.FileList.h"
#include "HX.Files.h"
#include "HX.GUID.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.Presentations.Resources.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ProfileDB.h"
#include "ZV.ShowController.h"
#include "ZV.SlideElementImage.h"

namespace zv {
namespace {

// For columns the caller cannot do without: a missing one throws with its name, whereas Text and
// Int below quietly give an empty value.
ThxField& Column(ThxDataSet& row, const std::u16string& name) {
  ThxField* f = row.FindField(name);
  if (!f) throw Exception("Missing column " + Utf16ToUtf8(name));
  return *f;
}

// A missing column, a null and an empty text all come back as an empty string, so callers cannot
// tell them apart.
std::u16string Text(ThxDataSet& row, const std::u16string& name) {
  ThxField* f = row.FindField(name);
  return f && !f->IsNull() ? f->AsString() : std::u16string();
}

// Gives 0 for a missing column or a null, which fits the use of row id 0 for "no row" in this
// code.
int64_t Int(ThxDataSet& row, const std::u16string& name) {
  ThxField* f = row.FindField(name);
  return f && !f->IsNull() ? f->AsInt64() : 0;
}

// A revision is drawn from the global sequence and does not count up from the number stored in the
// row.
int64_t NewRevision() { return static_cast<int64_t>(GetGlobalGUID().GetSeq64Int()); }

// Feeds and DVDs are absent: they have no file to copy, so their import skips the file and path
// steps.
bool IsFileBased(int ResourceType) { return ResourceType == rtVideo || ResourceType == rtImage || ResourceType == rtAudio; }

// Finds the file_item table of a library in the opened set. With an attach name the table is
// qualified by it; without one the plain name is used.
std::u16string LibraryTable(ThxSQLDB& DB, int LibraryIndex) {
  const std::u16string name = DB.GetAttachName(DatabaseFileName(LibraryIndex), true);
  return name.empty() ? u"file_item" : DB.SQLDBPrefix(name) + u".file_item";
}

// Decides whether an item belongs in the theme library. ptTheme counts here, although
// ImportPresentationStep does not import that kind.
bool IsThemeKind(ThxPresentationType Type) {
  return Type == ptTheme || Type == ptPresentationTheme || Type == ptSongTheme || Type == ptScriptureTheme;
}

// The columns a changed library media row takes from the item.
constexpr const char16_t* kMediaUpdateColumns[] = {
    u"title", u"author", u"copyright", u"description", u"tags", u"aspect_type", u"width", u"height", u"start_pos",
    u"end_pos", u"poster_frame_pos", u"duration", u"mute", u"volume", u"repeating_type", u"alpha_channel_mode",
    u"video_stream_count", u"audio_stream_count", u"video_stream_type", u"audio_stream_type",
    u"audio_stream_profile", u"usage_type", u"layout_revision"};

// Copies the listed columns that both rows have and that differ. Null and an empty string count as
// different, because the null state is compared before the text.
void TakeDifferingColumns(ThxDataSet& Library, ThxDataSet& Item) {
  for (const char16_t* name : kMediaUpdateColumns) {
    ThxField* dst = Library.FindField(name);
    ThxField* src = Item.FindField(name);
    if (!dst || !src) continue;
    if (dst->IsNull() != src->IsNull() || dst->AsString() != src->AsString()) dst->SetAsVariant(src->AsVariant());
  }
}

// The copy is made beside the target and renamed over it, so that a copy
// that fails never leaves a torn file that other items already use.
void CopyOver(const std::string& Source, const std::string& Target) {
  // The part file lies in the target's own folder, so the rename stays within one file system. For
  // clip.mp4 it is clip.mp4.part, and it is removed when either step fails.
  const std::string part = Target + ".part";
  if (!CopyFileProgress(Source, part) || !MoveFileReplace(part, Target)) {
    DeleteFileName(part);
    throw Exception("Cannot copy " + Source + " to " + Target);
  }
}

std::string AbsoluteFile(TzvFileMgr* FileMgr, const std::u16string& Path, const std::u16string& FileName) {
  // With neither part given there is no file. Without this test the lone delimiter would be
  // resolved and a folder would come back as if it were a file.
  if (Path.empty() && FileName.empty()) return std::string();
  return FileMgr->RelativePathToAbsolutePath(AddPathDelimiter(Utf16ToUtf8(Path)) + Utf16ToUtf8(FileName));
}

// The file's UTC time is turned into local time, the form in which modified_date is stored and
// compared here.
TDateTime FileStampLocal(const std::string& File) {
  TFileTime stamp{};
  DateTimeToFileTimeSafe(stamp, GetFileDateUTC(File));
  return FileTimeToLocalDateTime(stamp);
}

int64_t FileSize(const std::string& File) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(File, ec);
  // A size of -1 equals no stored size, so a file whose size cannot be read is treated as changed.
  return ec ? -1 : static_cast<int64_t>(size);
}

}  // namespace

// ---- The media import list ------------------------------------------------

int ThxMediaImportList::IndexOf(const std::u16string& UID) const {
  // An item is a list of data sets, and the first of them carries the uid. Empty items are passed
  // over, and -1 means the uid is not listed.
  for (size_t i = 0; i < FItems.size(); ++i)
    if (!FItems[i].empty() && Text(*FItems[i][0], u"resource_uid") == UID) return static_cast<int>(i);
  return -1;
}

// Lists the media of one painter and returns its index, or -1 when the painter has no resource of
// its own or one of another kind. The same uid is listed once, so media shared by several slides
// is imported once.
int ThxMediaImportList::AddPainter(TzvFileMgr* /*FileMgr*/, ThxElementPainter* Painter, ThxSQLDB& DB, bool Force,
                                   bool WantNew) {
  ThxShowResource* resource = Painter ? Painter->OwnResource() : nullptr;
  if (!resource) return -1;
  const ThxShowResourceType type = resource->ResourceType();
  if (type != rtVideo && type != rtImage && type != rtFeed && type != rtDVD && type != rtAudio) return -1;
  // Stamped before AssignTo writes the resource into the row, so that the listed row carries the
  // presentation's layout revision.
  if (Force)
    if (ThxPresentation* presentation = Painter->Presentation()) resource->SetLayoutRev(presentation->LayoutRev());
  ThxDataSetList item = ThxPresentationsLoader::MediaDBToResourceDataSetList(DB, 0, ResourceTypeToMediaType(type));
  resource->AssignTo(DataSetPointers(item), true, nullptr, Painter);
  ThxDataSet& first = *item[0];
  // Both uids of the row get the same new value. As it is fresh, the lookup below finds nothing
  // and the item is appended as a new one. The resource object keeps its own uid.
  if (WantNew) {
    const std::u16string uid = CreateUID();
    Column(first, u"resource_uid").SetAsString(uid);
    Column(first, u"media_uid").SetAsString(uid);
  }
  const int index = IndexOf(Text(first, u"resource_uid"));
  if (index < 0) {
    FItems.push_back(std::move(item));
    return Count() - 1;
  }
  ThxDataSet& listed = *FItems[static_cast<size_t>(index)][0];
  // Compared before the entry is replaced, since listed refers into it. An entry dated 10:00 gives
  // way to one dated 10:05, but not to an older one unless Force is set; the index stays the same
  // either way.
  const bool later = CompareFileDates(Column(first, u"modified_date").AsDateTime(),
                                      Column(listed, u"modified_date").AsDateTime()) > 0;
  if (Force || later) FItems[static_cast<size_t>(index)] = std::move(item);
  return index;
}

void ThxPresentationsLoader::BuildMediaImportList(TzvFileMgr* FileMgr, ThxSQLDB& DB, ThxPresentation* Presentation,
                                                  std::unique_ptr<ThxMediaImportList>& MediaImportList,
                                                  bool WantNew) {
  // Leaves the list pointer as it was, possibly null, so callers must test it before use.
  if (!Presentation || Presentation->PresentationType() == ptPowerPoint) return;
  // An existing list is added to, which lets a caller gather the media of several presentations
  // before importing them together.
  if (!MediaImportList) MediaImportList = std::make_unique<ThxMediaImportList>();
  auto is_media = [](ThxPresentation& p) {
    const ThxPresentationType t = p.PresentationType();
    return t == ptVideo || t == ptImage || t == ptFeed || t == ptDVD || t == ptAudio;
  };
  // A std::function, because the lambda calls itself for the themes of the slides and needs a name
  // to do so.
  const std::function<void(ThxPresentation&, bool)> walk = [&](ThxPresentation& p, bool is_theme) {
    const bool follows_theme = p.IsThemeEdit() || p.IsThemeDefault();
    for (int s = 0; s < p.SlideList().Count(); ++s) {
      ThxSlide* slide = p.SlideList().Items(s);
      ThxPresentation* theme = slide->Theme();
      // The test against p stops a theme that refers to itself from recursing without end. A theme
      // used by three slides is walked three times, but the uid lookup in AddPainter keeps its
      // media from being listed again.
      if (!follows_theme && theme && theme != &p && theme->UID() != u"GLOBAL" && theme->UID() != u"BLANK")
        walk(*theme, true);
      // Holds for the painters of a media presentation itself, not for those of a theme reached
      // from it. For these the entry is forced, and a new uid is given if wanted; other media
      // keeps its uid, and the later date wins.
      const bool media = !is_theme && is_media(p);
      for (int e = 0; e < slide->ElementCount(); ++e) {
        ThxSlideElement* element = slide->Elements(e);
        for (ThxElementPainter* painter : {element->BackgroundPainter(), element->ForegroundPainter()})
          if (painter) MediaImportList->AddPainter(FileMgr, painter, DB, media, media && WantNew);
      }
    }
  };
  walk(*Presentation, false);
}

int64_t ThxPresentationsLoader::ImportMediaFromImportList(TzvFileMgr* FileMgr, ThxSQLDB& DB,
                                                          ThxMediaImportList& MediaImportList, bool StandAloneDB) {
  int64_t result = 0;
  // One transaction spans the whole list, so a failure at the third item also takes back the rows
  // of the first two. It covers database rows, not the files copied along the way.
  DB.BeginTransactionImmediate(500);
  try {
    for (int i = 0; i < MediaImportList.Count(); ++i)
      result = ImportMediaFromImportListItem(FileMgr, DB, MediaImportList.Items(i), StandAloneDB);
    DB.Commit();
  } catch (...) {
    DB.Rollback();
    throw;
  }
  return result;
}

int64_t ThxPresentationsLoader::ImportMediaFromImportListItem(TzvFileMgr* FileMgr, ThxSQLDB& DB,
                                                              ThxDataSetList& Item, bool StandAloneDB) {
  ThxDataSet& item = *Item[0];
  const std::u16string uid = Text(item, u"resource_uid");
  const int resource_type = static_cast<int>(Int(item, u"resource_type"));
  // The library row is found by the item's resource uid, which is stored there as media_uid.
  std::unique_ptr<ThxDataSet> library =
      DB.ExecSQLResultTable(GetMediaSQL() + FormatSQL(u" WHERE media_uid=%s", SingleQuoted(uid)));
  const bool in_library = library->First() && !library->Eof();
  bool imported = false;
  std::string library_file;
  if (IsFileBased(resource_type)) {
    // The file to read from. Its name may differ from the recorded path and filename, which are
    // preferred below for naming the library copy.
    const std::string source = Utf16ToUtf8(Text(item, u"resource_filename"));
    if (!in_library) {
      const std::string folder = resource_type == rtVideo   ? FileMgr->ResVideoPath()
                                 : resource_type == rtImage ? FileMgr->ResImagePath()
                                                            : FileMgr->ResAudioPath();
      std::string named = AbsoluteFile(FileMgr, Text(item, u"path"), Text(item, u"filename"));
      // Without a recorded name the copy takes its base name and extension from the source file.
      if (named.empty()) named = source;
      ForceDirectories(folder);
      library_file = NumberedFileName(folder, FileNameNoExt(ExtractFileName(named)), ExtractFileExt(named), "(%d)", true);
      CopyOver(source, library_file);
      imported = true;
    } else {
      library_file = AbsoluteFile(FileMgr, Text(*library, u"path"), Text(*library, u"filename"));
      // The library file counts as changed when it is missing or differs from the item in size or
      // date. If the item says 5000 bytes and the file has 5120, it is copied again even with
      // equal dates. The hash is not consulted.
      const bool changed = !FileExists(library_file) || FileSize(library_file) != Int(item, u"filesize") ||
                           CompareFileDates(FileStampLocal(library_file), Column(item, u"modified_date").AsDateTime()) != 0;
      library->LoadingData = false;
      if (changed) {
        for (const char16_t* name : {u"file_hash", u"filesize", u"modified_date"})
          Column(*library, name).SetAsVariant(Column(item, name).AsVariant());
        Column(*library, u"revision").SetAsInt64(NewRevision());
        TakeDifferingColumns(*library, item);
        DB.Update(*library, u"media", u"rowid");
        // The row is updated first, so a failing update leaves the library file alone. If the copy
        // fails instead, its exception makes ImportMediaFromImportList roll the row back.
        CopyOver(source, library_file);
        imported = true;
      } else if (Int(*library, u"layout_revision") != Int(item, u"layout_revision")) {
        // The file is the same but the item was laid out differently, so the row takes the
        // differing columns and a new revision without a file copy.
        Column(*library, u"revision").SetAsInt64(NewRevision());
        TakeDifferingColumns(*library, item);
        DB.Update(*library, u"media", u"rowid");
        imported = true;
      }
    }
    const std::string token_form = FileMgr->AbsolutePathToRelativePath(library_file);
    // The item now names the library copy: in full here, and split into token path and file name
    // in the next two columns. FixPainter reads these values later, and a new media row is stored
    // with them, so this must come before the insert below.
    Column(item, u"resource_filename").SetAsString(Utf8ToUtf16(library_file));
    Column(item, u"path").SetAsString(Utf8ToUtf16(TzvFileMgr::ExtractRelativePath(token_form)));
    Column(item, u"filename").SetAsString(Utf8ToUtf16(TzvFileMgr::ExtractRelativeFileName(token_form)));
  }
  int64_t row_id = 0;
  if (!in_library) {
    row_id = DataSetListToMediaDB(DB, Item, 0, ResourceTypeToMediaType(static_cast<ThxShowResourceType>(resource_type)));
    // Words are indexed for a new row; media already in the library keeps its row id and its
    // indexed words.
    AddFileWords(DB, Item, row_id, u"");
  } else {
    row_id = Int(*library, u"rowid");
  }
  // Connections are refreshed when a file was added or its row was changed. Media found unchanged
  // needs nothing, and feeds and DVDs have no file to announce.
  if (imported && IsFileBased(resource_type))
    UpdateResourceConnections(FileMgr, DB, uid, Utf8ToUtf16(FileMgr->AbsolutePathToRelativePath(library_file)),
                              in_library ? utaUpdate : utaAdd, StandAloneDB);
  return row_id;
}

// ---- Library file items ---------------------------------------------------

int64_t ThxPresentationsLoader::UpdatePresentationInfo(TzvFileMgr* FileMgr, ThxSQLDB& DB,
                                                       ThxPresentation* Presentation, const std::u16string& FileName,
                                                       int64_t RowID, bool FileBased) {
  const ThxPresentationType type = Presentation->PresentationType();
  const bool theme = IsThemeKind(type);
  // Songs and media kinds have no file item in these two libraries, so nothing is written and 0 is
  // returned.
  if (!theme && type != ptPresentation && type != ptPowerPoint) return 0;
  const std::u16string table = LibraryTable(DB, theme ? ldbThemes : ldbPresentations);
  ThxDataSet row;
  // The empty SELECT * gives the row the fields of the whole table, and LockFieldNames keeps them
  // while the next query loads just five. Without it, Column would throw on the fields written
  // below.
  DB.ExecSQLWithTable(FormatSQL(u"SELECT * FROM %s LIMIT 0", table), row, false);
  row.LockFieldNames();
  // Row id 0 means the caller does not know the item, which is then looked up by its presentation
  // id.
  DB.ExecSQLWithTable(
      RowID == 0 ? FormatSQL(u"SELECT rowid, filename, path, folder, file_based FROM %s WHERE presentation_id=%d", table,
                             Presentation->dbid())
                 : FormatSQL(u"SELECT rowid, filename, path, folder, file_based FROM %s WHERE rowid=%d", table, RowID),
      row, false);
  const bool is_new = !row.First() || row.Eof();
  row.LoadingData = false;
  if (is_new) {
    row.AddRecord();
    // The uid is written for a new item only; an existing one keeps the uid it was stored under.
    Column(row, u"file_item_uid").SetAsString(Presentation->UID());
  }
  Column(row, u"title").SetAsString(Presentation->Title());
  Column(row, u"author").SetAsString(Presentation->Author());
  Column(row, u"copyright").SetAsString(Presentation->Copyright());
  Column(row, u"description").SetAsString(Presentation->Description());
  Column(row, u"tags").SetAsString(Presentation->Tags());
  Column(row, u"vendor_id").SetAsInt64(Presentation->VendorID());
  Column(row, u"layout_revision").SetAsInt64(Presentation->LayoutRev());
  Column(row, u"revision").SetAsInt64(Presentation->ThumbDesiredRev());

  bool file_based = FileBased;
  std::string file;
  if (FileBased) {
    file = Utf16ToUtf8(FileName);
  } else if (!is_new && Int(row, u"file_based") != 0) {
    // The caller named no file but the stored item has one, so its location is kept and the item
    // stays file-based.
    file = AbsoluteFile(FileMgr, Text(row, u"path"), Text(row, u"filename"));
    file_based = true;
  }
  if (!file.empty()) {
    if (FileExists(file)) {
      const TDateTime modified = Presentation->ModifiedDate();
      TFileTime stamp{};
      LocalDateTimeToFileTime(stamp, modified);
      // The file first takes the presentation's date, and the row then stores the date read back
      // from it. A file system that rounds times thus leaves row and file in agreement, and a
      // later comparison finds no change.
      SetFileDateUTC(file, FileTimeToDateTimeSafe(stamp));
      Column(row, u"filesize").SetAsInt64(FileSize(file));
      Column(row, u"modified_date").SetAsDateTime(FileStampLocal(file));
    } else {
      // A file that no longer exists turns the item into one without a file; the next block then
      // fills in size 0 and the presentation's own date.
      file.clear();
      file_based = false;
    }
  }
  if (file.empty()) {
    Column(row, u"filesize").SetAsInt64(0);
    Column(row, u"modified_date").SetAsDateTime(Presentation->ModifiedDate());
    Column(row, u"alias_filename").SetAsString(u"");
  }
  // Without a file the token form is empty, and the path, file name and folder are derived from
  // that empty text.
  const std::string token_form = file.empty() ? std::string() : FileMgr->AbsolutePathToRelativePath(file);
  const std::string folder = TzvFileMgr::ExtractRelativePath(token_form);
  Column(row, u"path").SetAsString(Utf8ToUtf16(folder));
  Column(row, u"filename").SetAsString(Utf8ToUtf16(TzvFileMgr::ExtractRelativeFileName(token_form)));
  Column(row, u"folder").SetAsString(Utf8ToUtf16(FileMgr->ExtractPathExcludingRelative(folder)));
  Column(row, u"file_based").SetAsBoolean(file_based);
  Column(row, u"presentation_id").SetAsInt64(Presentation->dbid());
  Column(row, u"aspect_ratio").SetAsString(Presentation->AspectRatioStr().empty() ? u"Auto"
                                                                                  : Presentation->AspectRatioStr());
  // Written for themes alone; GetPresentationInfo likewise reads this column just for theme
  // folders.
  if (theme) Column(row, u"presentation_type").SetAsInteger(static_cast<int>(type));
  Column(row, u"error_no").SetAsInteger(0);
  Column(row, u"error_msg").SetAsString(u"");
  Column(row, u"ready").SetAsBoolean(true);
  if (is_new) {
    try {
      DB.Insert(row, table, u"rowid");
    } catch (const ESQLException&) {
      // Themes may share a uid between revisions, so a failed insert is tried once more; a second
      // failure passes to the caller. For other kinds the first failure is final.
      if (!theme) throw;
      Column(row, u"file_item_uid").SetAsString(CreateUID());  // the uid is taken: stored under a new one
      DB.Insert(row, table, u"rowid");
    }
  } else {
    DB.Update(row, table, u"rowid");
  }
  const int64_t row_id = Int(row, u"rowid");
  // The words of the slides are indexed along with the row, so an item can be found by its content
  // as well as its title.
  AddFileWords(DB, row, row_id, PresentationSlideWords(*Presentation));
  return row_id;
}

bool ThxPresentationsLoader::GetPresentationInfo(TzvFileMgr* FileMgr, ThxSQLDB& DB, ThxPresentationType FolderType,
                                                 int64_t RowID, ThxPresentationSelectorInfo& Info, bool Quick) {
  // Info is reset before the first return, so after a false answer it holds defaults, the row id
  // and a usable uid, not values from an earlier call.
  Info = ThxPresentationSelectorInfo();
  Info.RowID = RowID;
  Info.FileUID = CreateUID();
  if (RowID == 0) return false;
  // The added parts begin with a comma because they follow modified_date in the statement. A quick
  // query on a presentation folder adds nothing; a quick one on a theme folder adds
  // ",presentation_type".
  std::u16string columns = Quick ? u"" : u",title,author,copyright,description,tags";
  if (FolderType == ptTheme) columns += u",presentation_type";
  std::unique_ptr<ThxDataSet> row = DB.ExecSQLResultTable(FormatSQL(
      u"SELECT file_item.path, file_item.filename, file_item.source_filename, file_item.presentation_id, "
      u"file_item.file_item_uid, file_item.file_based, file_item.ready, file_item.error_no, file_item.vendor_id, "
      u"modified_date %s FROM file_item WHERE file_item.rowid=%d LIMIT 1 ",
      columns, RowID));
  // An item with a source_filename is answered with false just like a missing row.
  if (!row->First() || row->Eof() || !Text(*row, u"source_filename").empty()) return false;
  Info.FileName = Utf8ToUtf16(AbsoluteFile(FileMgr, Text(*row, u"path"), Text(*row, u"filename")));
  Info.PresentationID = Int(*row, u"presentation_id");
  Info.FileUID = Text(*row, u"file_item_uid");
  Info.FileBased = Int(*row, u"file_based") != 0;
  Info.Ready = Int(*row, u"ready") != 0;
  Info.VendorID = Int(*row, u"vendor_id");
  Info.ErrorNo = static_cast<int>(Int(*row, u"error_no"));
  if (ThxField* f = row->FindField(u"modified_date"); f && !f->IsNull()) Info.ModifiedDate = f->AsDateTime();
  if (FolderType == ptTheme) {
    Info.PresentationType = static_cast<ThxPresentationType>(Int(*row, u"presentation_type"));
  } else {
    // Outside theme folders the kind follows from the extension. Case is folded first, so
    // "Show.PPTX" is a PowerPoint, while an item without a file name counts as an ordinary
    // presentation.
    const std::u16string ext = FoldCase(Utf8ToUtf16(ExtractFileExt(Utf16ToUtf8(Info.FileName))));
    const bool powerpoint = ext == u".ppt" || ext == u".pps" || ext == u".pptx" || ext == u".pptm" ||
                            ext == u".ppsx" || ext == u".ppsm";
    Info.PresentationType = powerpoint ? ptPowerPoint : ptPresentation;
  }
  if (Quick) return true;
  Info.Title = Text(*row, u"title");
  Info.Author = Text(*row, u"author");
  Info.Copyright = Text(*row, u"copyright");
  Info.Description = Text(*row, u"description");
  Info.Tags = Text(*row, u"tags");
  return true;
}

}  // namespace zv

// ---- Importing a presentation ----------------------------------------------

namespace zv {
namespace {

// For these kinds the import ends once their media is in the library, as they have no presentation
// row of their own.
bool IsMediaPresentation(ThxPresentationType Type) {
  return Type == ptVideo || Type == ptImage || Type == ptFeed || Type == ptDVD || Type == ptAudio;
}

// These two themes are neither imported as slide themes nor looked up in the library.
bool IsBuiltInTheme(const std::u16string& UID) { return UID == u"GLOBAL" || UID == u"BLANK"; }

// The fix-up of one painter: the resource names the library copy of its
// media (or, in a PowerPoint, the library copy of the PowerPoint file).
// False when the PowerPoint file could not be copied.
bool FixPainter(TzvFileMgr* FileMgr, ThxSQLDB& DB, ThxPresentation& Presentation, int SlideIndex,
                ThxElementPainter* Painter, ThxMediaImportList* List, ThxImportFlag Flag,
                std::u16string& PowerPointFile) {
  ThxShowResource* resource = Painter ? Painter->OwnResource() : nullptr;
  if (!resource) return true;
  const ThxShowResourceType type = resource->ResourceType();
  if (type != rtVideo && type != rtImage && type != rtAudio && type != rtPowerPoint) return true;
  // The file fields belong to ThxImageResource, so a resource not derived from it has nothing to
  // fix and counts as done.
  auto* file = dynamic_cast<ThxImageResource*>(resource);
  if (!file) return true;
  if (Presentation.PresentationType() != ptPowerPoint) {
    // Found by the resource's uid in the list whose items now name the library copies. The media
    // import must therefore have run before; a resource that is not listed keeps its values.
    const int index = List ? List->IndexOf(resource->UID()) : -1;
    if (index < 0) return true;
    ThxDataSet& item = *List->Items(index)[0];
    file->SetFileHash(Text(item, u"file_hash"));
    file->SetFileSize(Int(item, u"filesize"));
    if (ThxField* f = item.FindField(u"modified_date"); f && !f->IsNull()) file->SetModifiedDate(f->AsDateTime());
    // The original name is the stored token path plus the file name, whereas the file name set
    // next is the absolute library file.
    file->SetOrgFileName(Utf8ToUtf16(AddPathDelimiter(Utf16ToUtf8(Text(item, u"path")))) + Text(item, u"filename"));
    file->SetFileName(Text(item, u"resource_filename"));
    return true;
  }
  if (type == rtImage) {
    // Pictures within a PowerPoint are merely flagged here; this function copies no file for them.
    file->CopyFile = true;
    file->UpdatePath = true;
    return true;
  }
  if (type != rtPowerPoint) return true;
  // The PowerPoint file is copied while the first slide is handled, or at the first slide that has
  // one. Later slides find PowerPointFile filled and point to the same copy, so twenty slides do
  // not make twenty files.
  if (SlideIndex == 0 || PowerPointFile.empty()) {
    const std::string source = Utf16ToUtf8(file->FileName());
    std::string target;
    // A replacement overwrites the file the stored item already uses. When there is no such item,
    // or it names no file, a name is made in the presentation folder as for a new import.
    if (Flag == ThxImportFlag::Replace) {
      std::unique_ptr<ThxDataSet> row = DB.ExecSQLResultTable(
          FormatSQL(u"SELECT rowid, path, filename FROM %s WHERE file_item_uid=%s",
                    LibraryTable(DB, ldbPresentations), SingleQuoted(resource->UID())));
      if (row->First() && !row->Eof()) target = AbsoluteFile(FileMgr, Text(*row, u"path"), Text(*row, u"filename"));
    }
    if (target.empty()) {
      const std::string original = FileMgr->RelativePathToAbsolutePath(Utf16ToUtf8(file->OrgFileName()));
      const std::string folder = FileMgr->ResPresentationPath();
      ForceDirectories(folder);
      target = NumberedFileName(folder, FileNameNoExt(ExtractFileName(original)), ExtractFileExt(original), "(%d)",
                               true);
    }
    try {
      CopyOver(source, target);
    } catch (const Exception&) {
      // A failed copy becomes a false result, which makes ImportPresentationStep return 0 before
      // it writes this presentation.
      return false;
    }
    PowerPointFile = Utf8ToUtf16(target);
  }
  file->SetFileName(PowerPointFile);
  file->SetOrgFileName(Utf8ToUtf16(FileMgr->AbsolutePathToRelativePath(Utf16ToUtf8(PowerPointFile))));
  return true;
}

// One presentation into the opened libraries (runs again for each slide
// theme); the row id written, the stored one when nothing was written.
int64_t ImportPresentationStep(ThxPresentationsLoader& Loader, TzvFileMgr* FileMgr, ThxSQLDB& DB,
                               ThxPresentation& Presentation, ThxImportFlag& Flag, bool StandAloneDB,
                               ThxMediaImportList* List, int64_t RowID, int64_t PresID) {
  const ThxPresentationType type = Presentation.PresentationType();
  const bool theme = type == ptPresentationTheme || type == ptSongTheme || type == ptScriptureTheme;
  int64_t stored_song = 0, stored_pres = 0;
  if (type == ptSong) {
    std::unique_ptr<ThxDataSet> row = DB.ExecSQLResultTable(
        FormatSQL(u"SELECT rowid, presentation_id FROM song WHERE song_item_uid=%s", SingleQuoted(Presentation.UID())));
    if (row->First() && !row->Eof()) {
      stored_song = Int(*row, u"rowid");
      stored_pres = Int(*row, u"presentation_id");
    }
  } else if (type == ptPresentation || type == ptPowerPoint) {
    // A row id given by the caller takes precedence over the search by uid.
    stored_pres = PresID != 0 ? PresID
                              : DB.ExecSQLResultInt(FormatSQL(u"SELECT rowid FROM presentation WHERE presentation_uid=%s LIMIT 1",
                                                              SingleQuoted(Presentation.UID())));
  } else if (theme && !IsBuiltInTheme(Presentation.UID())) {
    // A theme is matched by uid and revision uid together, so another revision of the same theme
    // counts as not stored.
    std::unique_ptr<ThxDataSet> row = DB.ExecSQLResultTable(
        PresID == 0 ? FormatSQL(u"SELECT rowid, group_level FROM presentation WHERE presentation_uid=%s AND "
                                u"presentation_rev_uid=%s LIMIT 1",
                                SingleQuoted(Presentation.UID()), SingleQuoted(Presentation.RevUID()))
                    : FormatSQL(u"SELECT rowid, group_level FROM presentation WHERE rowid=%d LIMIT 1", PresID));
    if (row->First() && !row->Eof()) {
      stored_pres = Int(*row, u"rowid");
      // A stored theme with a group level is replaced in place, where a plain Add would turn into
      // AddNew further down.
      if (Int(*row, u"group_level") != 0 && Flag == ThxImportFlag::Add) Flag = ThxImportFlag::Replace;
    }
  } else {
    return 0;
  }
  const bool found = stored_song > 0 || stored_pres > 0;
  // Settles the flag against what is stored: Replace without a match becomes Add, and Add with a
  // match becomes AddNew. The flag is a reference, so the caller sees the settled value.
  switch (Flag) {
    case ThxImportFlag::Replace:
    case ThxImportFlag::Add:
      if (Flag == ThxImportFlag::Replace && !found) Flag = ThxImportFlag::Add;
      else if (Flag == ThxImportFlag::Add && found) Flag = ThxImportFlag::AddNew;
      break;
    case ThxImportFlag::AddIfNotExist:
      if (found) {
        // Already stored: nothing is written, and the id returned is the song row for a song and
        // the presentation row otherwise.
        Flag = ThxImportFlag::None;
        return type == ptSong ? stored_song : stored_pres;
      }
      Flag = ThxImportFlag::Add;
      break;
    default:
      break;
  }
  if (Flag == ThxImportFlag::AddNew) {
    // The revision is renewed first because the new uid is taken from it. Themes keep their uid
    // and differ by revision alone. The stored ids are cleared so that new rows are written beside
    // the old ones.
    Presentation.UpdateRevision();
    if (!theme && type != ptTheme) Presentation.SetUID(Presentation.RevUID());
    stored_song = 0;
    stored_pres = 0;
  }
  if (!Presentation.IsThemeEdit() && !(Presentation.IsThemeDefault() && !StandAloneDB)) {
    for (int s = 0; s < Presentation.SlideList().Count(); ++s) {
      ThxPresentation* slide_theme = Presentation.SlideList().Items(s)->Theme();
      if (!slide_theme || slide_theme == &Presentation || IsBuiltInTheme(slide_theme->UID())) continue;
      // Slide themes go in ahead of the presentation that uses them, with a flag of their own so
      // the caller's stays untouched. A theme already stored is left as it is.
      ThxImportFlag theme_flag = ThxImportFlag::AddIfNotExist;
      ImportPresentationStep(Loader, FileMgr, DB, *slide_theme, theme_flag, StandAloneDB, List, 0, 0);
    }
  }
  // Shared by the painters of all slides, so they agree on one copy of the PowerPoint file.
  std::u16string powerpoint_file;
  for (int s = 0; s < Presentation.SlideList().Count(); ++s) {
    ThxSlide* slide = Presentation.SlideList().Items(s);
    for (int e = 0; e < slide->ElementCount(); ++e) {
      ThxSlideElement* element = slide->Elements(e);
      for (ThxElementPainter* painter : {element->BackgroundPainter(), element->ForegroundPainter()})
        if (!FixPainter(FileMgr, DB, Presentation, s, painter, List, Flag, powerpoint_file)) return 0;
    }
  }
  if (stored_pres > 0) {
    // The stored version is loaded so that its row ids can be carried over to the new one, which
    // then updates existing rows. If it cannot be loaded, the import goes on as for a new
    // presentation.
    std::unique_ptr<ThxPresentation> old(ThxPresentationsLoader::DBToPresentation(
        FileMgr, nullptr, &DB, "", nullptr, nullptr, Utf8ToUtf16(FileMgr->MediaDataPath()), u"", stored_pres, false,
        false));
    if (old) ThxPresentationsLoader::AssignRowIDs(&Presentation, old.get());
    else stored_pres = 0;
  }
  Presentation.Setdbid(stored_pres);
  // Songs live in their own table and get no file item, so the work for them ends here.
  if (type == ptSong) return Loader.PresentationToSongDB(FileMgr, &Presentation, DB, stored_song, false);
  const int library = theme ? ldbThemes : ldbPresentations;
  int64_t file_item = theme ? 0 : RowID;
  // A theme leaves the item id at 0, and UpdatePresentationInfo looks it up by presentation id.
  // Other kinds use the caller's row id or search for it here.
  if (!theme && file_item == 0 && stored_pres > 0)
    file_item = DB.ExecSQLResultInt(FormatSQL(u"SELECT rowid FROM %s WHERE presentation_id=%d", LibraryTable(DB, library),
                                              stored_pres));
  const int64_t row_id = Loader.PresentationToDBLow(FileMgr, DB, &Presentation, 0, 0, false, false);
  // Must precede UpdatePresentationInfo, which stores this id as presentation_id and may search by
  // it; for a new presentation the id was still 0 until now.
  Presentation.Setdbid(row_id);
  std::u16string file_name;
  // After FixPainter the resource names the library copy, and a non-empty name makes the item
  // file-based. Other presentations pass an empty name.
  if (type == ptPowerPoint)
    if (ThxShowResource* ppt = ThxPresentationsLoader::GetPowerPointResource(&Presentation))
      if (auto* file = dynamic_cast<ThxImageResource*>(ppt)) file_name = file->FileName();
  ThxPresentationsLoader::UpdatePresentationInfo(FileMgr, DB, &Presentation, file_name, file_item,
                                                 !file_name.empty());
  return row_id;
}

ThxSongHistoryRecorder& SongHistory() {
  // A local static is built on first use, so a recorder can be registered during static
  // initialization regardless of the order in which source files are initialized.
  static ThxSongHistoryRecorder recorder;
  return recorder;
}

std::unique_ptr<ThxSQLDB> OpenLibraries(TzvFileMgr* FileMgr, std::initializer_list<int> Files) {
  std::vector<int> list(Files);
  return TzvDatabase::OpenFileTypeDB(FileMgr->DataPath(), list);
}

}  // namespace

void RegisterSongHistoryRecorder(ThxSongHistoryRecorder Recorder) { SongHistory() = std::move(Recorder); }

int64_t ThxPresentationsLoader::ImportPresentation(TzvFileMgr* FileMgr, ThxPresentation* Presentation,
                                                   ThxImportFlag& ImportFlag, bool StandAloneDB,
                                                   ThxMediaImportList* aMediaImportList, int64_t RowID,
                                                   int64_t PresID) {
  if (!Presentation) return 0;
  ThxPresentationsLoader loader;
  loader.SetImporting(true);
  ThxScopedModelLock<ThxPresentation> lock(Presentation);
  const bool media = IsMediaPresentation(Presentation->PresentationType());
  std::unique_ptr<ThxMediaImportList> own_list;
  ThxMediaImportList* list = aMediaImportList;
  int64_t media_row = 0;
  // A list passed in is taken as already imported and is merely used for the fix-up. Without one
  // the media is gathered and imported here, in a transaction separate from that of the
  // presentation.
  if (!list) {
    // Media.db has the lowest number of the set, so it is the main file.
    std::unique_ptr<ThxSQLDB> db =
        OpenLibraries(FileMgr, {ldbMedia, ldbMediaKeys, ldbPresentations, ldbThemes, ldbPresentationLayouts});
    if (db) {
      db->AddRevisionTableToUpdate(u"main.media", 0);
      // New uids are requested just for a media presentation imported as AddNew; media inside
      // other presentations keeps its uid and is shared.
      BuildMediaImportList(FileMgr, *db, Presentation, own_list, media && ImportFlag == ThxImportFlag::AddNew);
      // The list stays null for a PowerPoint, which gathers no media.
      if (own_list) media_row = ImportMediaFromImportList(FileMgr, *db, *own_list, StandAloneDB);
    }
    list = own_list.get();
  }
  // For a media presentation the result is the media row id. It is 0 when the caller supplied the
  // list, since nothing was imported in this call.
  if (media) return media_row;
  // The connection used for the media import went out of scope with its block, so it is closed
  // before these files are opened again.
  std::unique_ptr<ThxSQLDB> db =
      OpenLibraries(FileMgr, {ldbSongs, ldbSongKeys, ldbSongWords, ldbPresentationLayouts, ldbMedia, ldbMediaKeys,
                              ldbThemes, ldbThemeKeys, ldbPresentations, ldbPresentationKeys});
  if (!db) return 0;
  // Registers the main table of each library found in the opened set for revision updates: song,
  // media, or file_item for presentations and themes. A library without an attach name is skipped.
  for (int index : {ldbSongs, ldbPresentations, ldbThemes, ldbMedia}) {
    const std::u16string alias = db->GetAttachName(DatabaseFileName(index), true);
    if (!alias.empty())
      db->AddRevisionTableToUpdate(db->SQLDBPrefix(alias) + (index == ldbSongs ? u".song" : index == ldbMedia ? u".media" : u".file_item"), 0);
  }
  int64_t result = 0;
  db->BeginTransactionImmediate(500);
  try {
    // Slide themes and the presentation are written in the same transaction, so an exception
    // leaves neither. It is answered with 0 here, whereas one from the media import above passes
    // to the caller.
    result = ImportPresentationStep(loader, FileMgr, *db, *Presentation, ImportFlag, StandAloneDB, list, RowID, PresID);
    db->Commit();
  } catch (const std::exception&) {
    db->Rollback();
    return 0;
  }
  // Runs after the commit, so the song is stored by the time the history hears of it.
  if (Presentation->PresentationType() == ptSong && result > 0) {
    const ThxSongHistoryRecorder& history = SongHistory();
    if (!history.UpdateSongData || !history.AddCopyAction)
      throw Exception("No song history registered: the libraries register one with RegisterSongHistoryRecorder");
    const ThxSongData data = PresentationToSongData(Presentation);
    // Tests the flag as settled by ImportPresentationStep: a Replace for a song that was not
    // stored has become Add by now and is recorded as a copy.
    if (ImportFlag == ThxImportFlag::Replace) history.UpdateSongData(data);
    else history.AddCopyAction(data);
  }
  return result;
}

std::u16string PresentationSlideWords(ThxPresentation& Presentation) {
  std::u16string words;
  // The words of each slide end with a line break, so the last word of one slide does not run into
  // the first word of the next.
  for (int i = 0; i < Presentation.SlideList().Count(); ++i)
    words += Presentation.SlideList().Items(i)->Words() + u"\r\n";
  return words;
}

}  // namespace zv
