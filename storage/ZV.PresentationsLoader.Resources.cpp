// Resources of a presentation database as dataset lists, and their rows.
#include <algorithm>
#include <filesystem>

#include "HX.DataSet.h"
#include "HX.DateTime.h"
#include "HX.Files.h"
#include "HX.GUID.h"
#include "HX.ShellLink.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.Resources.h"
#include "ZV.PresentationsShared.h"
#include "ZV.PresentationsLoader.h"

namespace zv {
namespace {

// One row by key: LIMIT 1 with a row id, LIMIT 0 (the columns only) without;
// a blank row is appended when no row id was given or nothing was found.
void AddQuery(ThxSQLDB& DB, ThxDataSetList& List, const std::u16string& Select, int64_t RowID, bool Blank = true) {
  std::unique_ptr<ThxDataSet> ds = DB.ExecSQLResultTable(FormatSQL(u"%s LIMIT %d", Select, RowID != 0 ? 1 : 0));
  // Rows are appended even when the lookup fails, so a caller can index the list by position and
  // read or set fields without testing for a missing row. With RowID 0 the LIMIT 0 query still
  // supplies the columns, which makes the blank row a template for an insert.
  if (Blank && (RowID == 0 || ds->Empty())) ds->AddRecord();
  ds->First();
  // The order of the pushes is the layout of the list: readers and writers address the data sets
  // by position, so a query added in between shifts everything behind it.
  List.push_back(std::move(ds));
}

// A missing column and a NULL both read as 0, and 0 is what the callers pass on as "no such row".
// A blank row therefore leads to another blank row for whatever it refers to.
int64_t FieldInt(ThxDataSet& ds, const std::u16string& name) {
  ThxField* f = ds.FindField(name);
  return f && !f->IsNull() ? f->AsInt64() : 0;
}

std::u16string FileRowSQL(int64_t FileID) {
  return FormatSQL(u"SELECT rowid, file_hash, filename, shared_filename FROM file WHERE rowid=%d", FileID);
}

// Describes the table that holds the kind-specific columns of a resource. The file_row flag steers
// three places: BuildResourceList adds the file row, StoredListEquals skips it, and ResourceToDB
// calls WriteResourceFile. A table with the flag set must list file_id and original_filename among
// its columns, because WriteResourceFile sets both without testing for them.
struct TypedTable {
  ThxShowResourceType type;
  const char16_t* table;
  const char16_t* columns;
  bool file_row;
};

// Position 1 of every kind; the kinds with a file_id have the file row at
// position 2.
const TypedTable kTypedTables[] = {
    {rtVideo, u"resource_video",
     u"rowid, resource_id, file_id, original_filename, filesize, modified_date, start_pos, end_pos, "
     u"poster_frame_pos, width, height, duration, alpha_channel_mode, video_stream_count, audio_stream_count, "
     u"video_stream_type, audio_stream_type, audio_stream_profile",
     true},
    {rtImage, u"resource_image",
     u"rowid, resource_id, file_id, original_filename, filesize, modified_date, width, height", true},
    {rtFeed, u"resource_feed", u"rowid, resource_id, modified_date, feed_type", false},
    {rtDVD, u"resource_dvd",
     u"rowid, resource_id, resource_dvd_disk_id, modified_date, start_pos, end_pos, poster_frame_pos, width, "
     u"height, duration, clip_title, clip_chapter, clip_angle, clip_audio, clip_subpicture, "
     u"clip_segment_start_pos, clip_segment_duration, clip_fps_flag, thumbnail",
     false},
    {rtAudio, u"resource_audio",
     u"rowid, resource_id, file_id, original_filename, filesize, modified_date, start_pos, end_pos, duration, "
     u"video_stream_count, audio_stream_count, video_stream_type, audio_stream_type, audio_stream_profile",
     true},
    {rtText, u"resource_text", u"rowid, resource_id, rtf", false},
    {rtColor, u"resource_color", u"rowid, resource_id, color", false},
    {rtGradient, u"resource_gradient", u"rowid, resource_id, angle, transparent", false},
    {rtPowerPoint, u"resource_powerpoint",
     u"rowid, resource_id, file_id, original_filename, filesize, modified_date, width, height", true},
    {rtWeb, u"resource_web", u"rowid, resource_id, url, remove_scroll_bars", false},
    {rtShape, u"resource_shape", u"rowid, resource_id, shape_data", false},
};

// Null means the kind has no typed table; its list then ends after the resource row. The pointer
// leads into a constant array and stays valid for the whole run.
const TypedTable* FindTypedTable(ThxShowResourceType Type) {
  for (const TypedTable& t : kTypedTables)
    if (t.type == Type) return &t;
  return nullptr;
}

// The function-local static is built on first use, so a filter can be registered during static
// initialisation whatever the order of the source files.
ThxDVDBookmarkFilter& BookmarkFilter() {
  static ThxDVDBookmarkFilter filter;
  return filter;
}

// Without a registered condition the strict form matches nothing and the wide form matches
// everything. AddBookmarkQuery then falls through to the wide query and takes one bookmark row of
// the item.
std::u16string BookmarkCondition(bool Wide) {
  if (BookmarkFilter().Condition) return BookmarkFilter().Condition(Wide);
  return Wide ? u"1=1" : u"0=1";
}

// The bookmark row of an item: the strict filter, and with a row id the
// wide one when the strict one found nothing.
void AddBookmarkQuery(ThxSQLDB& DB, ThxDataSetList& List, const std::u16string& Select, int64_t RowID) {
  // Select must already contain a WHERE clause, since the condition is joined on with AND. With
  // RowID 0 the LIMIT is 0 and only the columns come back.
  std::unique_ptr<ThxDataSet> ds =
      DB.ExecSQLResultTable(FormatSQL(u"%s AND %s LIMIT %d", Select, BookmarkCondition(false), RowID != 0 ? 1 : 0));
  if (RowID != 0 && ds->Empty())
    ds = DB.ExecSQLResultTable(FormatSQL(u"%s AND %s LIMIT 1", Select, BookmarkCondition(true)));
  if (RowID == 0 || ds->Empty()) ds->AddRecord();
  ds->First();
  List.push_back(std::move(ds));
}

// Position 3 of the file kinds: the library's row of the same uid, read on
// the connection when the library file is attached to it, else on a
// connection of its own; no blank row when there is none.
void AddLibraryRow(TzvFileMgr& FileMgr, ThxSQLDB& DB, ThxDataSetList& List, ThxShowResourceType Type) {
  const bool ppt = Type == rtPowerPoint;
  const std::u16string table = ppt ? u"file_item" : u"media";
  const std::string file = AddPathDelimiter(FileMgr.GetDataPath()) + (ppt ? "Presentations.db" : "Media.db");
  // The key column is named after the table, so a video is looked up by media_uid and a PowerPoint
  // file by file_item_uid. List[0] must hold the resource row, which supplies the uid.
  const std::u16string where =
      u" WHERE " + table + u"_uid=" + SingleQuoted(List[0]->FindField(u"resource_uid")->AsString());
  auto select = [&](const std::u16string& qualified) {
    return u"SELECT rowid, path, filename, file_hash, filesize, modified_date FROM " + qualified + where;
  };
  // An empty alias means the library is not attached. Otherwise the table is qualified, so an
  // alias of lib gives lib.media.
  const std::u16string alias = DB.GetAttachName(file, false);
  if (!alias.empty()) {
    List.push_back(DB.ExecSQLResultTable(select(alias + u"." + table)));
  } else if (FileExists(file)) {
    // This connection closes at the end of the block while the result stays in List, so the data
    // set has to hold its rows without it.
    ThxSQLDB library(file, u"", true);
    List.push_back(library.ExecSQLResultTable(select(table)));
  } else {
    return;
  }
  // An open library without a matching uid still adds an empty data set, whereas a library file
  // that does not exist adds nothing. Readers of position 3 have to allow for both.
  List.back()->First();
}

// Builds the list; the library row (position 3 of the file kinds) is read
// only for a stored row and with a file manager.
ThxDataSetList BuildResourceList(TzvFileMgr* FileMgr, ThxSQLDB& DB, int64_t RowID,
                                 ThxShowResourceType ResourceType) {
  // Position 0 is the resource row and position 1 the typed row. Behind them come the file row and
  // perhaps the library row, or the feed device row, or the DVD disk and bookmark rows, or the
  // gradient colours.
  ThxDataSetList list;
  AddQuery(DB, list,
           FormatSQL(u"SELECT rowid, resource_hash, resource_uid, resource_type, title, author, copyright, "
                     u"description, tags FROM resource WHERE rowid=%d",
                     RowID),
           RowID);
  // The stored type wins over the argument, which is why DBToResource can pass rtNone. The
  // argument counts only for a template or when the row has no type.
  if (RowID != 0 && !list[0]->Empty() && !list[0]->FindField(u"resource_type")->IsNull())
    ResourceType = static_cast<ThxShowResourceType>(list[0]->FindField(u"resource_type")->AsInteger());
  const TypedTable* typed = FindTypedTable(ResourceType);
  if (!typed) return list;
  AddQuery(DB, list, FormatSQL(u"SELECT %s FROM %s WHERE resource_id=%d", typed->columns, typed->table, RowID), RowID);
  // The list may reallocate as more sets are pushed, but it holds pointers, so this reference to
  // the data set itself stays valid.
  ThxDataSet& first = *list[1];
  if (typed->file_row) {
    // A NULL file_id gives 0, and AddQuery then appends a blank file row, so position 2 exists for
    // each file kind even when no file is stored.
    const int64_t file_id = FieldInt(first, u"file_id");
    AddQuery(DB, list, FileRowSQL(file_id), file_id);
    if (RowID != 0 && FileMgr && !list[0]->Empty()) AddLibraryRow(*FileMgr, DB, list, ResourceType);
  }
  switch (ResourceType) {
    case rtFeed:
      AddQuery(DB, list,
               FormatSQL(u"SELECT rowid, resource_id, device_name, device_uid, video_standard, color_compression, "
                         u"frame_rate, input_port, width, height FROM resource_feed_pc WHERE resource_id=%d",
                         RowID),
               RowID);
      break;
    case rtDVD: {
      // The disk is a row of its own that several resources can name, so it is reached through the
      // typed row and not through resource_id.
      const int64_t disk_id = FieldInt(first, u"resource_dvd_disk_id");
      AddQuery(DB, list,
               FormatSQL(u"SELECT rowid, disk_uid, disk_name FROM resource_dvd_disk WHERE rowid=%d", disk_id), disk_id);
      AddBookmarkQuery(DB, list,
                       FormatSQL(u"SELECT rowid, resource_id, segment_bookmark, clip_bookmark, bookmark_os_ver FROM "
                                 u"resource_dvd_pc WHERE resource_id=%d",
                                 RowID),
                       RowID);
      break;
    }
    case rtGradient:
      // Every colour row of the resource; no blank row.
      list.push_back(DB.ExecSQLResultTable(FormatSQL(
          u"SELECT rowid, resource_id, color_from, color_to, percent_from, percent_to, ramp FROM "
          u"resource_gradient_color WHERE resource_id=%d ORDER BY rowid",
          RowID)));
      list.back()->First();
      break;
    default: break;
  }
  return list;
}

// Names the columns that identify a row and say nothing of its content. The suffix test takes
// file_id, whose last three characters are _id, but not disk_uid, which ends in uid and so is
// compared. That is also why resource_uid has to be listed by name.
bool IsKeyField(const std::u16string& name) {
  return name == u"rowid" || name == u"resource_uid" ||
         (name.size() > 3 && name.compare(name.size() - 3, 3, u"_id") == 0);
}

// Walks the fields of a and finds each by name in b, so column order does not matter. Columns that
// exist only in b are not looked at.
bool SameCurrentRow(ThxDataSet& a, ThxDataSet& b) {
  for (int i = 0; i < a.FieldCount(); ++i) {
    ThxField* fa = a.GetField(i);
    if (IsKeyField(fa->FieldName())) continue;
    ThxField* fb = b.FindField(fa->FieldName());
    // A column a resource adds for its own readers (the picture's
    // resource_filename) is never stored, so it cannot differ.
    if (!fb) continue;
    // NULL equals only NULL: a NULL against an empty string counts as a difference. Other values
    // are compared in their text form.
    if (fa->IsNull() != fb->IsNull()) return false;
    if (!fa->IsNull() && fa->AsString() != fb->AsString()) return false;
  }
  return true;
}

// Moving to another row clears the modified marks that the writes go by, so
// a list of single rows is compared where it stands; only several rows (the
// gradient colours, rewritten in full) are walked.
bool SameRows(ThxDataSet& a, ThxDataSet& b) {
  if (a.RecordCount() != b.RecordCount()) return false;
  if (a.RecordCount() <= 1) return a.RecordCount() == 0 || SameCurrentRow(a, b);
  bool same = true;
  // Both cursors advance together and the walk stops at the first difference. Order counts, so two
  // gradients with the same colours in another sequence are not the same.
  for (bool ra = a.First(), rb = b.First(); same && ra && rb; ra = a.Next(), rb = b.Next()) same = SameCurrentRow(a, b);
  return same;
}

// The stored resource RowID reads back as the same dataset list.
bool StoredListEquals(ThxSQLDB& DB, int64_t RowID, ThxShowResourceType Type, ThxDataSetList& Wanted) {
  // No file manager is passed, so the library row is left out, just as in the list ResourceToDB
  // builds. With it the two sizes could differ for equal resources.
  ThxDataSetList stored = BuildResourceList(nullptr, DB, RowID, Type);
  // A candidate with the same hash may be of another kind, because its stored type decides its
  // layout. Lists of different length end here, and for those of equal length the resource_type
  // column in row 0 tells the kinds apart.
  if (stored.size() != Wanted.size()) return false;
  // The file row is the file's, found by its hash; the typed row names it.
  const TypedTable* typed = FindTypedTable(Type);
  for (size_t i = 0; i < stored.size(); ++i) {
    if (i == 2 && typed && typed->file_row) continue;
    if (!SameRows(*Wanted[i], *stored[i])) return false;
  }
  return true;
}

// Update by Key when the rows are shared, else insert.
void WriteRow(ThxSQLDB& DB, ThxDataSet& ds, const std::u16string& Table, bool Update, const std::u16string& Key) {
  // An update goes by a key such as resource_id because the typed row was built as a template and
  // does not know its stored rowid.
  if (Update)
    DB.Update(ds, Table, Key);
  else
    DB.Insert(ds, Table, u"rowid");
}

// Does nothing for a data set without the column.
void SetResourceID(ThxDataSet& ds, int64_t ResourceID) {
  if (ThxField* f = ds.FindField(u"resource_id")) f->SetAsInt64(ResourceID);
}

// Both hooks are empty until one is registered, so each caller tests Get or Set before calling it.
ThxResourceFileAccess& FileAccess() {
  static ThxResourceFileAccess access;
  return access;
}

// A stored name from a file row leads into the media folder only when it
// is a plain file name.
bool IsPlainFileName(const std::string& Name) {
  // A name such as a1.mp4 passes, while ../a1.mp4 fails on the slash. The empty name is refused
  // too, which matters because rows for files left in place are stored with filename ''.
  return !Name.empty() && Name != "." && Name != ".." && Name.find('/') == std::string::npos &&
         Name.find('\\') == std::string::npos;
}

// Without a manager there is no relative form to convert to, and the path is returned unchanged.
std::string TokenForm(TzvFileMgr* FileMgr, const std::string& Path) {
  return FileMgr ? FileMgr->AbsolutePathToRelativePath(Path) : Path;
}

// The media file of an image-class resource: the file row it is stored
// under, copying or moving it into the media folder when asked. Sets the
// typed row's file_id (and original_filename where due) and the resource's
// fields after UpdatePath.
void WriteResourceFile(TzvFileMgr* FileMgr, ThxSQLDB& DB, ThxShowResource& Resource, ThxDataSet& Typed,
                       bool StandAloneDB) {
  ThxResourceFile file;
  // A resource without file fields or without a hash is left alone: the hash is the key of the
  // file table, so no row could be found or written for it.
  if (!FileAccess().Get || !FileAccess().Get(Resource, file) || file.FileHash.empty()) return;
  std::unique_ptr<ThxDataSet> row = DB.ExecSQLResultTable(FormatSQL(
      u"SELECT rowid, filename, shared_filename FROM file WHERE file_hash=%s LIMIT 1", SingleQuoted(file.FileHash)));
  const bool has_row = row->First();
  int64_t file_id = has_row ? row->GetField(0)->AsInt64() : 0;
  const std::string file_name = Utf16ToUtf8(file.FileName);
  if (file.CopyFile || file.MoveFile) {
    // A standalone database keeps its media in a folder beside the database file; otherwise the
    // manager's media folder is used. With neither the folder is empty, which blocks the copy
    // further down.
    const std::string media_folder = StandAloneDB ? ExtractFilePath(DB.DBFileName()) + "media/"
                                     : FileMgr     ? AddPathDelimiter(FileMgr->MediaDataPath())
                                                   : std::string();
    std::string stored;
    bool present = false;
    if (has_row) {
      const std::string name = row->GetField(1)->AsUTF8String();
      if (IsPlainFileName(name)) {
        stored = media_folder + name;
        // The row alone is not enough: when its file is gone from the disk, present stays false
        // and the source is transferred again.
        present = FileOrFolderExistsQuiet(stored);
      }
    }
    if (!has_row || !present) {
      // A source that already has a relative path type is not transferred; only paths of type
      // rptNone are brought into the media folder.
      if (!media_folder.empty() && TzvFileMgr::GetRelativePathType(TokenForm(FileMgr, file_name)) == rptNone) {
        ForceDirectories(media_folder);
        const std::string target = UniqueFileName(media_folder, "", ExtractFileExt(file_name));
        // Copying takes precedence when both flags are set, so the source then stays where it is.
        const bool done = file.CopyFile ? CopyFileProgress(file_name, target) : MoveFileReplace(file_name, target);
        // The table is written only after the transfer succeeded, so a failed copy or move leaves
        // no row naming a file that was never made.
        if (done) {
          const std::u16string name = SingleQuoted(Utf8ToUtf16(ExtractFileName(target)));
          if (has_row) {
            // The row keeps its id and only its name changes, so other resources that refer to the
            // same file_id follow to the new file.
            DB.ExecSQL(FormatSQL(u"UPDATE file SET filename=%s, shared_filename='' WHERE rowid=%d", name, file_id));
          } else {
            // There is no blob to bind; the call is used because it hands back the new row's id in
            // file_id.
            DB.ExecSQLBlob(FormatSQL(u"INSERT INTO file (file_hash, filename, shared_filename) VALUES (%s, %s, '')",
                                     SingleQuoted(file.FileHash), name),
                           nullptr, &file_id);
          }
          stored = target;
          present = true;
        }
      }
    } else if (file.OrgFileName.empty() && !StandAloneDB) {
      // The file was already stored and nothing was transferred. With no original name known, the
      // stored path in its relative form takes that place.
      Typed.FindField(u"original_filename")->SetAsString(Utf8ToUtf16(TokenForm(FileMgr, stored)));
    }
    if (file.UpdatePath) {
      // The flags are cleared even if the transfer failed, so saving the same resource again does
      // not repeat the request.
      file.CopyFile = file.MoveFile = file.UpdatePath = false;
      if (present) {
        // The resource now points at the stored copy, and its original name is taken from the
        // typed row so that object and database agree.
        file.FileName = Utf8ToUtf16(stored);
        file.OrgFileName = Typed.FindField(u"original_filename")->AsString();
      }
      if (FileAccess().Set) FileAccess().Set(Resource, file);
    }
  } else if (!has_row && StandAloneDB) {
    // Nothing is copied here, so filename stays empty and the path goes into shared_filename.
    DB.ExecSQLBlob(FormatSQL(u"INSERT INTO file (file_hash, filename, shared_filename) VALUES (%s, '', %s)",
                             SingleQuoted(file.FileHash), SingleQuoted(Utf8ToUtf16(TokenForm(FileMgr, file_name)))),
                   nullptr, &file_id);
  }
  // A file_id of 0 means that no file row was found or made, and the typed row keeps what it had.
  if (file_id > 0) Typed.FindField(u"file_id")->SetAsInt64(file_id);
}

}  // namespace

// Replaces hooks registered before. Without a Get hook, ResourceToDB writes no file rows and
// MediaFileToResource sets no file fields.
void RegisterResourceFileAccess(ThxResourceFileAccess Access) { FileAccess() = std::move(Access); }

bool GetResourceFileFields(ThxShowResource& Resource, ThxResourceFile& File) {
  return FileAccess().Get && FileAccess().Get(Resource, File);
}

std::u16string ResourceTypedTableName(ThxShowResourceType Type) {
  const TypedTable* typed = FindTypedTable(Type);
  return typed ? std::u16string(typed->table) : std::u16string();
}

void RegisterDVDBookmarkFilter(ThxDVDBookmarkFilter Filter) { BookmarkFilter() = std::move(Filter); }

// The pointers are borrowed. The list must outlive their use, which is why the callers keep it in
// a local variable during Assign and AssignTo.
std::vector<ThxDataSet*> DataSetPointers(const ThxDataSetList& List) {
  std::vector<ThxDataSet*> out;
  for (const auto& ds : List) out.push_back(ds.get());
  return out;
}

std::unique_ptr<ThxShowResource> ThxPresentationsLoader::CreateResource(ThxShowResourceType ResourceType,
                                                                        const std::u16string& UID) {
  return ThxShowResource::CreateResource(ResourceType, UID);
}

namespace {

// Insert with no row id, else update by Key (its value set first).
void StoreRow(ThxSQLDB& DB, ThxDataSet& ds, const std::u16string& Table, int64_t RowID, const std::u16string& Key) {
  if (RowID != 0) {
    // A template row carries no key of its own. Setting it first makes the update hit the stored
    // row: a bookmark found as 7 gets rowid 7 and is then updated by that value.
    ds.FindField(Key)->SetAsInt64(RowID);
    DB.Update(ds, Table, Key);
  } else {
    DB.Insert(ds, Table, u"rowid");
  }
}

}  // namespace

// Ends without a WHERE clause so that callers can append their own, as MediaDBToDataSet does.
std::u16string ThxPresentationsLoader::GetMediaSQL() {
  return u"SELECT rowid, media_type, media_uid, title, author, copyright, description, tags, folder, path, "
         u"filename, file_hash, filesize, modified_date, vendor_id, aspect_type, width, height, start_pos, end_pos, "
         u"poster_frame_pos, duration, mute, volume, repeating_type, alpha_channel_mode, video_stream_count, "
         u"audio_stream_count, video_stream_type, audio_stream_type, audio_stream_profile, usage_type, "
         u"layout_revision, revision FROM media";
}

std::unique_ptr<ThxDataSet> ThxPresentationsLoader::MediaDBToDataSet(ThxSQLDB& DB, int64_t RowID) {
  ThxDataSetList list;
  AddQuery(DB, list, GetMediaSQL() + FormatSQL(u" WHERE rowid=%d", RowID), RowID);
  // The row must be moved out, since a unique_ptr cannot be copied and the list ends with this
  // function.
  return std::move(list[0]);
}

// A DVD gives four sets: media, media_dvd, disk and bookmark. A feed gives three, and other types
// give the media row alone. DataSetListToMediaDB relies on these positions.
ThxDataSetList ThxPresentationsLoader::MediaDBToResourceDataSetList(ThxSQLDB& DB, int64_t RowID,
                                                                    ThxMediaType MediaType) {
  ThxDataSetList list;
  list.push_back(MediaDBToDataSet(DB, RowID));
  // For a stored row the type column replaces the argument, so MediaDBToResource can pass mtNone.
  if (RowID != 0) MediaType = static_cast<ThxMediaType>(FieldInt(*list[0], u"media_type"));
  if (MediaType == mtDVD) {
    AddQuery(DB, list,
             FormatSQL(u"SELECT rowid, media_id, dvd_disk_id, clip_title, clip_chapter, clip_angle, clip_audio, "
                       u"clip_subpicture, clip_segment_start_pos, clip_segment_duration, clip_fps_flag, thumbnail "
                       u"FROM media_dvd WHERE media_id=%d",
                       RowID),
             RowID);
    const int64_t disk_id = FieldInt(*list[1], u"dvd_disk_id");
    AddQuery(DB, list, FormatSQL(u"SELECT rowid, disk_uid, disk_name FROM dvd_disk WHERE rowid=%d", disk_id), disk_id);
    AddBookmarkQuery(DB, list,
                     FormatSQL(u"SELECT rowid, media_id, segment_bookmark, clip_bookmark, bookmark_os_ver FROM dvd_pc "
                               u"WHERE media_id=%d",
                               RowID),
                     RowID);
  } else if (MediaType == mtFeed) {
    AddQuery(DB, list, FormatSQL(u"SELECT rowid, media_id, feed_type FROM media_feed WHERE media_id=%d", RowID), RowID);
    AddQuery(DB, list,
             FormatSQL(u"SELECT rowid, media_id, device_name, device_uid, frame_rate, color_compression, "
                       u"video_standard, input_port FROM feed_pc WHERE media_id=%d",
                       RowID),
             RowID);
  }
  return list;
}

std::unique_ptr<ThxShowResource> ThxPresentationsLoader::MediaFileToResource(TzvFileMgr* /*FileMgr*/,
                                                                             ThxSQLDB* /*DB*/,
                                                                             const std::u16string& FileName,
                                                                             ThxMediaType MediaType) {
  const std::string path = Utf16ToUtf8(ResolveLinkFile(FileName, false));
  std::error_code ec;
  // The error_code form reports a failure in ec instead of throwing, so an unreadable path ends in
  // a null result like a missing one.
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) return nullptr;
  // The UID is new on each call, so importing the same file twice gives two distinct resources.
  std::unique_ptr<ThxShowResource> resource = CreateResource(MediaTypeToResourceType(MediaType), CreateUID());
  if (!resource) return nullptr;
  resource->SetTitle(Utf8ToUtf16(FileNameNoExt(ExtractFileName(path))));
  ThxResourceFile file;
  // Get runs first so that the fields not set here keep the resource's own values when Set writes
  // the whole record back. Kinds that have no file fields skip the block and keep just the title.
  if (FileAccess().Get && FileAccess().Get(*resource, file) && FileAccess().Set) {
    file.OrgFileName = Utf8ToUtf16(path);
    // Anything other than a regular file, such as a folder, is given size 0.
    file.FileSize = std::filesystem::is_regular_file(status) ? static_cast<int64_t>(std::filesystem::file_size(path, ec)) : 0;
    TFileTime stamp{};
    DateTimeToFileTimeSafe(stamp, GetFileDateUTC(path));
    // The file date is read in UTC and stored as local time.
    file.ModifiedDate = FileTimeToLocalDateTime(stamp);
    FileAccess().Set(*resource, file);
  }
  resource->SetLayoutRev(static_cast<int64_t>(GetGlobalGUID().GetSeq64Int()));
  resource->SetRevision(static_cast<int64_t>(GetGlobalGUID().GetSeq64Int()));
  return resource;
}

std::unique_ptr<ThxShowResource> ThxPresentationsLoader::MediaDBToResource(TzvFileMgr* FileMgr, ThxSQLDB& DB,
                                                                           int64_t RowID) {
  ThxDataSetList list = MediaDBToResourceDataSetList(DB, RowID, mtNone);
  ThxDataSet& row = *list[0];
  // Empty() alone would not do, because AddQuery appends a blank row when nothing is found. The
  // missing rowid, read as 0, is what shows that the media does not exist.
  if (row.Empty() || FieldInt(row, u"rowid") == 0) return nullptr;
  std::unique_ptr<ThxShowResource> resource =
      CreateResource(MediaTypeToResourceType(static_cast<ThxMediaType>(FieldInt(row, u"media_type"))),
                     row.FindField(u"media_uid")->AsString());
  // The true flag goes with the media library layout of the list; DBToResource passes false with
  // the presentation layout.
  if (resource) resource->Assign(FileMgr, DataSetPointers(list), true, &DB, u"", u"");
  return resource;
}

int64_t ThxPresentationsLoader::DataSetListToMediaDB(ThxSQLDB& DB, ThxDataSetList& List, int64_t RowID,
                                                     ThxMediaType MediaType) {
  ThxDataSet& media = *List[0];
  // The media row goes first because the rows below need its rowid, which an insert puts into the
  // data set.
  StoreRow(DB, media, u"media", RowID, u"rowid");
  const int64_t media_id = FieldInt(media, u"rowid");
  if (MediaType == mtDVD && List.size() >= 4) {
    ThxDataSet& disk = *List[2];
    // Disks are shared by uid, so a known disk is updated and not added again. It is written
    // before media_dvd, which stores the disk's rowid.
    const int64_t disk_id = DB.ExecSQLResultInt(FormatSQL(u"SELECT rowid FROM dvd_disk WHERE disk_uid=%s LIMIT 1",
                                                          SingleQuoted(disk.FindField(u"disk_uid")->AsString())));
    StoreRow(DB, disk, u"dvd_disk", disk_id, u"rowid");
    ThxDataSet& dvd = *List[1];
    dvd.FindField(u"dvd_disk_id")->SetAsInt64(FieldInt(disk, u"rowid"));
    dvd.FindField(u"media_id")->SetAsInt64(media_id);
    // The update goes by media_id because a row filled from a template does not carry the rowid of
    // the stored media_dvd row.
    if (RowID != 0)
      DB.Update(dvd, u"media_dvd", u"media_id");
    else
      DB.Insert(dvd, u"media_dvd", u"rowid");
    const std::u16string select = FormatSQL(u"SELECT rowid FROM dvd_pc WHERE media_id=%d AND ", media_id);
    // Looks up the bookmark in the same order as AddBookmarkQuery, strict first and then wide, so
    // the row that gets overwritten is the one a read would pick. If both give 0, StoreRow inserts
    // a new one.
    int64_t bookmark_id = DB.ExecSQLResultInt(select + BookmarkCondition(false));
    if (bookmark_id == 0) bookmark_id = DB.ExecSQLResultInt(select + BookmarkCondition(true));
    ThxDataSet& bookmark = *List[3];
    bookmark.FindField(u"media_id")->SetAsInt64(media_id);
    bookmark.FindField(u"bookmark_os_ver")->SetAsInteger(BookmarkFilter().OSVersion);
    StoreRow(DB, bookmark, u"dvd_pc", bookmark_id, u"rowid");
  } else if (MediaType == mtFeed && List.size() >= 3) {
    ThxDataSet& feed = *List[1];
    feed.FindField(u"media_id")->SetAsInt64(media_id);
    if (RowID != 0)
      DB.Update(feed, u"media_feed", u"media_id");
    else
      DB.Insert(feed, u"media_feed", u"rowid");
    // The device row is looked up on its own and not derived from RowID, so a media row that
    // exists without one still gets it inserted.
    const int64_t pc_id = DB.ExecSQLResultInt(FormatSQL(u"SELECT rowid FROM feed_pc WHERE media_id=%d LIMIT 1", media_id));
    ThxDataSet& pc = *List[2];
    pc.FindField(u"media_id")->SetAsInt64(media_id);
    StoreRow(DB, pc, u"feed_pc", pc_id, u"rowid");
  }
  return media_id;
}

int64_t ThxPresentationsLoader::PainterToMediaDB(ThxSQLDB& DB, ThxElementPainter* Painter) {
  ThxShowResource* resource = Painter ? Painter->Resource() : nullptr;
  if (!resource) return 0;
  const ThxMediaType type = ResourceTypeToMediaType(resource->ResourceType());
  if (type == mtNone) return 0;
  const int64_t found = DB.ExecSQLResultInt(
      FormatSQL(u"SELECT rowid FROM media WHERE media_uid=%s", SingleQuoted(resource->UID())));
  // The list is always built as a template, even if the media is already stored; only the id in
  // found decides between update and insert. With RowID 0 the type argument sets the layout.
  ThxDataSetList list = MediaDBToResourceDataSetList(DB, 0, type);
  resource->AssignTo(DataSetPointers(list), true, &DB, Painter);
  return DataSetListToMediaDB(DB, list, found, type);
}

ThxDataSetList ThxPresentationsLoader::DBToResourceDataSetList(TzvFileMgr* FileMgr, ThxSQLDB& DB, int64_t RowID,
                                                               ThxShowResourceType ResourceType) {
  return BuildResourceList(FileMgr, DB, RowID, ResourceType);
}

std::unique_ptr<ThxShowResource> ThxPresentationsLoader::DBToResource(TzvFileMgr* FileMgr, ThxSQLDB& DB,
                                                                      int64_t RowID, const std::u16string& MediaPath,
                                                                      const std::u16string& MediaPathAlt) {
  ThxDataSetList list = BuildResourceList(FileMgr, DB, RowID, rtNone);
  ThxDataSet& row = *list[0];
  // The blank row from AddQuery makes the rowid the real test for a missing resource, as in
  // MediaDBToResource.
  if (row.Empty() || FieldInt(row, u"rowid") == 0) return nullptr;
  std::unique_ptr<ThxShowResource> resource = CreateResource(
      static_cast<ThxShowResourceType>(FieldInt(row, u"resource_type")), row.FindField(u"resource_uid")->AsString());
  if (!resource) return nullptr;
  resource->Assign(FileMgr, DataSetPointers(list), false, &DB, MediaPath, MediaPathAlt);
  resource->SetRowID(RowID);
  return resource;
}

int64_t ThxPresentationsLoader::ResourceToDB(TzvFileMgr* FileMgr, ThxSQLDB& DB, ThxShowResource* Resource,
                                             bool StandAloneDB) {
  if (!Resource) return 0;
  const ThxShowResourceType type = Resource->ResourceType();
  const TypedTable* typed = FindTypedTable(type);
  // Building with id 0 gives blank rows in the layout of this type. AssignTo fills them, and
  // WriteResourceFile then corrects the file columns of the typed row, so the three steps have to
  // stay in this order.
  ThxDataSetList list = BuildResourceList(nullptr, DB, 0, type);
  Resource->AssignTo(DataSetPointers(list), false, &DB, nullptr);
  if (typed && typed->file_row) WriteResourceFile(FileMgr, DB, *Resource, *list[1], StandAloneDB);
  // The hash is read after the file handling, which may change the fields.
  const int32_t hash = static_cast<int32_t>(Resource->ResourceHash());
  list[0]->FindField(u"resource_hash")->SetAsInt64(hash);
  // A row is shared only with an equal resource: the 32-bit hash alone
  // collides.
  int64_t found = 0;
  std::unique_ptr<ThxDataSet> candidates =
      DB.ExecSQLResultTable(FormatSQL(u"SELECT rowid FROM resource WHERE resource_hash=%d ORDER BY rowid", hash));
  // Candidates come in rowid order and the search stops at the first equal one, so the oldest id
  // wins when several would fit.
  for (bool ok = candidates->First(); ok && found == 0; ok = candidates->Next()) {
    const int64_t id = candidates->GetField(0)->AsInt64();
    if (StoredListEquals(DB, id, type, list)) found = id;
  }
  ThxDataSet& resource_row = *list[0];
  // Writes go by the modified marks, so the whole row is marked before it is stored.
  resource_row.SetModified();
  int64_t resource_id = found;
  if (found != 0) {
    resource_row.FindField(u"rowid")->SetAsInt64(found);
    DB.Update(resource_row, u"resource", u"rowid");
  } else {
    DB.Insert(resource_row, u"resource", u"rowid");
    // The insert leaves the new id in the rowid field, where it is read back for the dependent
    // rows.
    resource_id = FieldInt(resource_row, u"rowid");
  }
  const bool shared = found != 0;
  if (!typed) return resource_id;
  if (type == rtDVD) {
    ThxDataSet& disk = *list[2];
    const int64_t disk_id = DB.ExecSQLResultInt(FormatSQL(u"SELECT rowid FROM resource_dvd_disk WHERE disk_uid=%s",
                                                          SingleQuoted(disk.FindField(u"disk_uid")->AsString())));
    // An existing disk is updated under its own id, whether or not the resource itself is shared.
    // Either way its rowid is known before the typed row is written.
    if (disk_id != 0) {
      disk.FindField(u"rowid")->SetAsInt64(disk_id);
      DB.Update(disk, u"resource_dvd_disk", u"rowid");
    } else {
      DB.Insert(disk, u"resource_dvd_disk", u"rowid");
    }
    list[1]->FindField(u"resource_dvd_disk_id")->SetAsInt64(FieldInt(disk, u"rowid"));
  }
  // Has to come before the write, because resource_id is the link for an insert and the key for an
  // update.
  SetResourceID(*list[1], resource_id);
  WriteRow(DB, *list[1], typed->table, shared, u"resource_id");
  if (type == rtFeed) {
    SetResourceID(*list[2], resource_id);
    WriteRow(DB, *list[2], u"resource_feed_pc", shared, u"resource_id");
  } else if (type == rtDVD) {
    SetResourceID(*list[3], resource_id);
    WriteRow(DB, *list[3], u"resource_dvd_pc", shared, u"resource_id");
  } else if (type == rtGradient) {
    // The colour rows are replaced as a set. Without the delete, saving a shared gradient of 3
    // colours would leave 6 rows. For a new resource there is nothing to remove.
    DB.ExecSQL(FormatSQL(u"DELETE FROM resource_gradient_color WHERE resource_id=%d", resource_id));
    ThxDataSet& colors = *list[2];
    for (bool ok = colors.First(); ok; ok = colors.Next()) {
      // Must follow the move to the row, since moving clears the modified marks and the insert
      // would otherwise have nothing to go by.
      colors.SetModified();
      SetResourceID(colors, resource_id);
      DB.Insert(colors, u"resource_gradient_color", u"rowid");
    }
  }
  return resource_id;
}

int64_t ThxPresentationsLoader::DBToPresentationData(ThxSQLDB& DB, int64_t RowID, int GroupLevel,
                                                     std::u16string& UID, std::u16string& RevUID) {
  // GroupLevel -1 selects by RowID; any other value selects by group level and ignores RowID.
  const std::u16string where = GroupLevel == -1 ? FormatSQL(u"rowid=%d", RowID) : FormatSQL(u"group_level=%d", GroupLevel);
  std::unique_ptr<ThxDataSet> row = DB.ExecSQLResultTable(
      u"SELECT rowid, presentation_uid, presentation_rev_uid FROM presentation WHERE " + where + u" LIMIT 1");
  // When nothing is found the result is 0 and both output strings keep what the caller had in
  // them.
  if (!row->First()) return 0;
  UID = row->GetField(1)->AsString();
  RevUID = row->GetField(2)->AsString();
  return row->GetField(0)->AsInt64();
}

}  // namespace zv
