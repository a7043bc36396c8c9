/*
 * Keeps the package database layout as data, renders it to an SQL script, and uses that script to
 * create new databases and to convert existing ones. AppendTable and BuildPresentationSQL turn
 * kTables and kIndexes into text, and CreateDBLow runs that text against a newly created file.
 * ConvertDB needs a fixed order: CreateTempDB makes an empty database in a temporary folder,
 * TzvConvertBase copies the data, UpdateVersionInfo writes the info row, the optional
 * OnBeforeReplace hook runs, and a rename puts the result under the old name. CreateDBLow,
 * CreateTempDB and UpdateVersionInfo report failure by throwing, whereas ConvertDB turns an
 * exception from those steps into false.
 */
#include "ZV.PresentationsFile.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string_view>
#include <thread>

#include "HX.Files.h"
#include "HX.PleaseWaitDlg.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.DBSchemas.h"
#include "ZV.PresentationsFileConvert.h"

namespace zv {
namespace {

// The tables are described once and written out in the one layout all
// package databases share. Change nothing here without a data conversion:
// the statement texts are stored in every package.

struct Column {
  // Written into the statement as it stands, so a name that is an SQL keyword must bring its own
  // quotes, as "key" does; the quotes count towards the column width.
  const char16_t* name;
  // SQLite accepts free type names and derives only an affinity from them: int8 contains INT and
  // gives INTEGER affinity, while jpeg matches no rule and gives NUMERIC, which leaves a stored
  // blob unchanged.
  const char16_t* type;  // declared type and constraints
};

// The parent column is not stored here because AppendTable points every key at "rowid" and adds ON
// UPDATE CASCADE itself. SQLite acts on these clauses only on a connection that has foreign key
// enforcement switched on.
struct ForeignKey {
  const char16_t* column;
  const char16_t* table;
  const char16_t* on_delete;  // "CASCADE" or "SET NULL"
};

// The two lists do not own their elements. That works because the entries of kTables are braced
// initializers at namespace scope, whose backing arrays live as long as the table itself; a Table
// filled inside a function and returned would be left with dangling lists.
struct Table {
  const char16_t* name;
  // With AUTOINCREMENT, SQLite never hands out the rowid of a deleted row again. Without it, the
  // id of a deleted last row can be given to the next insert.
  bool autoincrement;
  std::initializer_list<Column> columns;
  std::initializer_list<ForeignKey> keys;
};

// SQLite's NOCASE ignores case for the 26 ASCII letters only. The finished script still goes
// through TzvDatabase::FixCollate before CreateDBLow executes it.
constexpr const char16_t* kCollated = u"text COLLATE NOCASE";

// The shapes that recur: typed key/value rows of a group, and the groups.
#define ZV_PROPERTY_COLUMNS \
  {u"group_id", u"integer"}, {u"value_type", u"byte"}, {u"\"key\"", u"text"}, { u"value", u"text" }
// A property row hangs on a group and a group on its owner, so deleting an element cascades in two
// steps: first to element_property_group through link_id, then to element_property through
// group_id. Which table link_id refers to differs per group table and is therefore given in that
// table's own key list.
#define ZV_GROUP_COLUMNS {u"link_id", u"integer"}, { u"group_name", u"text" }

// Tables stand in alphabetical order, so a key may name a table created later, as element does
// with slide and resource; SQLite does not look up the parent when it runs CREATE TABLE.
// presentation and slide refer to each other: deleting a presentation removes its slides, while
// deleting a slide only clears thumbnail_slide_id. The order of keys is part of the statement text
// too: resource_audio lists file_id first and resource_powerpoint lists resource_id first, so
// sorting them would change the text.
const Table kTables[] = {
    {u"element",
     false,
     {{u"slide_id", u"integer"},
      {u"element_uid", u"text"},
      {u"element_type", u"int8"},
      {u"element_style_type", u"int8"},
      {u"order_index", u"integer"},
      {u"x", u"double"},
      {u"y", u"double"},
      {u"width", u"double"},
      {u"height", u"double"},
      {u"background_resource_id", u"integer"},
      {u"foreground_resource_id", u"integer"},
      {u"shape_resource_id", u"integer"},
      {u"internal_mute", u"boolean"},
      {u"from_master", u"boolean"}},
     {{u"background_resource_id", u"resource", u"SET NULL"},
      {u"slide_id", u"slide", u"CASCADE"},
      {u"foreground_resource_id", u"resource", u"SET NULL"},
      {u"shape_resource_id", u"resource", u"SET NULL"}}},
    {u"element_property", false, {ZV_PROPERTY_COLUMNS}, {{u"group_id", u"element_property_group", u"CASCADE"}}},
    {u"element_property_group", false, {ZV_GROUP_COLUMNS}, {{u"link_id", u"element", u"CASCADE"}}},
    {u"file", false, {{u"file_hash", u"text"}, {u"filename", u"text"}, {u"shared_filename", u"text"}}, {}},
    {u"info", false, {{u"version", u"text"}, {u"version_min", u"text"}}, {}},
    {u"presentation",
     true,
     {{u"presentation_uid", u"text"},
      {u"presentation_rev_uid", u"text"},
      {u"presentation_global_uid", u"text"},
      {u"presentation_type", u"int8"},
      {u"aspect_ratio", u"text"},
      {u"group_level", u"integer"},
      {u"order_index", u"integer"},
      {u"thumbnail_slide_id", u"integer"},
      {u"layout_revision", u"integer DEFAULT 1"},
      {u"thumbnail_desired_rev", u"integer DEFAULT 1"},
      {u"thumbnail_rev", u"integer DEFAULT 1"},
      {u"thumbnail", u"jpeg"},
      {u"auto_theme", u"boolean"},
      {u"looping", u"boolean"},
      {u"title", kCollated},
      {u"author", kCollated},
      {u"copyright", kCollated},
      {u"administrator", kCollated},
      {u"description", u"text"},
      {u"tags", kCollated},
      {u"reference_number", kCollated},
      {u"vendor_id", u"integer"},
      {u"notes", u"text"},
      {u"modified_date", u"datetime"},
      {u"ready", u"integer DEFAULT 1"},
      {u"error_no", u"integer"}},
     {{u"thumbnail_slide_id", u"slide", u"SET NULL"}}},
    {u"presentation_property",
     false,
     {ZV_PROPERTY_COLUMNS},
     {{u"group_id", u"presentation_property_group", u"CASCADE"}}},
    {u"presentation_property_global",
     false,
     {ZV_PROPERTY_COLUMNS},
     {{u"group_id", u"presentation_property_group_global", u"CASCADE"}}},
    {u"presentation_property_group", false, {ZV_GROUP_COLUMNS}, {{u"link_id", u"presentation", u"CASCADE"}}},
    {u"presentation_property_group_global", false, {ZV_GROUP_COLUMNS}, {{u"link_id", u"presentation", u"CASCADE"}}},
    {u"resource",
     false,
     {{u"resource_hash", u"integer"},
      {u"resource_uid", u"text"},
      {u"resource_type", u"int8"},
      {u"title", kCollated},
      {u"author", kCollated},
      {u"copyright", kCollated},
      {u"description", u"text"},
      {u"tags", kCollated}},
     {}},
    {u"resource_audio",
     false,
     {{u"resource_id", u"integer"},
      {u"file_id", u"integer"},
      {u"original_filename", u"text"},
      {u"filesize", u"int64"},
      {u"modified_date", u"datetime"},
      {u"start_pos", u"int64 DEFAULT -1"},
      {u"end_pos", u"int64 DEFAULT -1"},
      {u"duration", u"int64"},
      {u"repeating", u"boolean"},
      {u"video_stream_count", u"integer"},
      {u"audio_stream_count", u"integer"},
      {u"video_stream_type", u"integer DEFAULT -1"},
      {u"audio_stream_type", u"integer DEFAULT -1"},
      {u"audio_stream_profile", u"integer DEFAULT -1"}},
     {{u"file_id", u"file", u"SET NULL"}, {u"resource_id", u"resource", u"CASCADE"}}},
    {u"resource_color",
     false,
     {{u"resource_id", u"integer"}, {u"color", u"integer"}},
     {{u"resource_id", u"resource", u"CASCADE"}}},
    {u"resource_dvd",
     false,
     {{u"resource_id", u"integer"},
      {u"resource_dvd_disk_id", u"integer"},
      {u"modified_date", u"datetime"},
      {u"start_pos", u"int64 DEFAULT -1"},
      {u"end_pos", u"int64 DEFAULT -1"},
      {u"poster_frame_pos", u"int64 DEFAULT -1"},
      {u"width", u"integer"},
      {u"height", u"integer"},
      {u"duration", u"int64"},
      {u"repeating", u"boolean"},
      {u"clip_title", u"integer"},
      {u"clip_chapter", u"integer"},
      {u"clip_angle", u"integer"},
      {u"clip_audio", u"integer"},
      {u"clip_subpicture", u"integer"},
      {u"clip_segment_start_pos", u"int64"},
      {u"clip_segment_duration", u"int64"},
      {u"clip_fps_flag", u"integer"},
      {u"thumbnail", u"jpeg"}},
     {{u"resource_dvd_disk_id", u"resource_dvd_disk", u"CASCADE"}, {u"resource_id", u"resource", u"CASCADE"}}},
    {u"resource_dvd_disk", false, {{u"disk_uid", u"text"}, {u"disk_name", kCollated}}, {}},
    {u"resource_dvd_pc",
     false,
     {{u"resource_id", u"integer"},
      {u"segment_bookmark", u"blob"},
      {u"clip_bookmark", u"blob"},
      {u"bookmark_os_ver", u"integer"}},
     {{u"resource_id", u"resource", u"CASCADE"}}},
    {u"resource_feed",
     false,
     {{u"resource_id", u"integer"}, {u"feed_type", u"int8"}, {u"modified_date", u"datetime"}, {u"thumbnail", u"png"}},
     {{u"resource_id", u"resource", u"CASCADE"}}},
    {u"resource_feed_pc",
     false,
     {{u"resource_id", u"integer"},
      {u"device_name", kCollated},
      {u"device_uid", u"text"},
      {u"video_standard", u"integer"},
      {u"color_compression", u"text"},
      {u"frame_rate", u"integer"},
      {u"input_port", u"integer"},
      {u"width", u"integer"},
      {u"height", u"integer"}},
     {{u"resource_id", u"resource", u"CASCADE"}}},
    {u"resource_gradient",
     false,
     {{u"resource_id", u"integer"}, {u"angle", u"integer"}, {u"transparent", u"boolean"}},
     {{u"resource_id", u"resource", u"CASCADE"}}},
    {u"resource_gradient_color",
     false,
     {{u"resource_id", u"integer"},
      {u"color_from", u"integer"},
      {u"color_to", u"integer"},
      {u"percent_from", u"double"},
      {u"percent_to", u"double"},
      {u"ramp", u"int8"}},
     {{u"resource_id", u"resource", u"CASCADE"}}},
    {u"resource_image",
     false,
     {{u"resource_id", u"integer"},
      {u"file_id", u"integer"},
      {u"original_filename", u"text"},
      {u"filesize", u"int64"},
      {u"modified_date", u"datetime"},
      {u"width", u"integer"},
      {u"height", u"integer"}},
     {{u"file_id", u"file", u"SET NULL"}, {u"resource_id", u"resource", u"CASCADE"}}},
    {u"resource_powerpoint",
     false,
     {{u"resource_id", u"integer"},
      {u"file_id", u"integer"},
      {u"original_filename", u"text"},
      {u"filesize", u"int64"},
      {u"modified_date", u"datetime"},
      {u"width", u"integer"},
      {u"height", u"integer"}},
     {{u"resource_id", u"resource", u"CASCADE"}, {u"file_id", u"file", u"SET NULL"}}},
    {u"resource_shape",
     false,
     {{u"resource_id", u"integer"}, {u"shape_data", u"text"}},
     {{u"resource_id", u"resource", u"CASCADE"}}},
    {u"resource_text", false, {{u"resource_id", u"integer"}, {u"rtf", u"rtf"}}, {{u"resource_id", u"resource", u"CASCADE"}}},
    {u"resource_video",
     false,
     {{u"resource_id", u"integer"},
      {u"file_id", u"integer"},
      {u"original_filename", u"text"},
      {u"filesize", u"int64"},
      {u"modified_date", u"datetime"},
      {u"start_pos", u"int64 DEFAULT -1"},
      {u"end_pos", u"int64 DEFAULT -1"},
      {u"poster_frame_pos", u"int64 DEFAULT -1"},
      {u"width", u"integer"},
      {u"height", u"integer"},
      {u"duration", u"int64"},
      {u"repeating", u"boolean"},
      {u"alpha_channel_mode", u"int8"},
      {u"video_stream_count", u"integer"},
      {u"audio_stream_count", u"integer"},
      {u"video_stream_type", u"integer DEFAULT -1"},
      {u"audio_stream_type", u"integer DEFAULT -1"},
      {u"audio_stream_profile", u"integer DEFAULT -1"}},
     {{u"resource_id", u"resource", u"CASCADE"}, {u"file_id", u"file", u"SET NULL"}}},
    {u"resource_web",
     false,
     {{u"resource_id", u"integer"}, {u"url", kCollated}, {u"remove_scroll_bars", u"boolean"}},
     {{u"resource_id", u"resource", u"CASCADE"}}},
    {u"slide",
     true,
     {{u"presentation_id", u"integer NOT NULL"},
      {u"title", u"text"},
      {u"slide_uid", u"text"},
      {u"slide_rev_uid", u"text"},
      {u"order_index", u"integer"},
      {u"layout_flag", u"integer"},
      {u"theme_id", u"integer"},
      {u"theme_slide_uid", u"text"},
      {u"modified_theme_id", u"integer"},
      {u"modified_theme_layout_revision", u"integer"},
      {u"layout_revision", u"integer DEFAULT 1"},
      {u"thumbnail_desired_rev", u"integer DEFAULT 1"},
      {u"thumbnail_rev", u"integer DEFAULT 1"},
      {u"thumbnail", u"jpeg"}},
     {{u"presentation_id", u"presentation", u"CASCADE"}}},
    {u"slide_property", false, {ZV_PROPERTY_COLUMNS}, {{u"group_id", u"slide_property_group", u"CASCADE"}}},
    {u"slide_property_group", false, {ZV_GROUP_COLUMNS}, {{u"link_id", u"slide", u"CASCADE"}}},
    {u"token",
     false,
     {{u"presentation_id", u"integer"},
      {u"uid", u"text"},
      {u"token_name", kCollated},
      {u"token_type", u"int8"},
      {u"token_format", u"text"},
      {u"token_interval", u"int8"},
      {u"token_time_value", u"datetime"},
      {u"token_time_value_fixed", u"datetime"},
      {u"token_allow_overrun", u"boolean"},
      {u"token_value", u"text"}},
     {{u"presentation_id", u"presentation", u"CASCADE"}}},
};

#undef ZV_PROPERTY_COLUMNS
#undef ZV_GROUP_COLUMNS

// The columns member is the finished, comma-separated list that goes between the parentheses, not
// a single name.
struct Index {
  const char16_t* name;
  const char16_t* table;
  const char16_t* columns;
};

// Column order matters in the compound indexes: slide_id, order_index lets SQLite read the
// elements of one slide already sorted, which the reverse order would not. An index that starts
// with a child key, such as link_id, also spares a scan of the whole table when a parent row is
// deleted and its dependents must be found.
const Index kIndexes[] = {
    {u"element_Index01", u"element", u"slide_id, order_index"},
    {u"element_property_Index01", u"element_property", u"group_id"},
    {u"element_property_group_Index01", u"element_property_group", u"link_id, group_name"},
    {u"file_Index01", u"file", u"file_hash"},
    {u"idx_presentations_group_level_order_index", u"presentation", u"group_level, order_index"},
    {u"presentation_Index01", u"presentation", u"presentation_uid, presentation_rev_uid"},
    {u"presentation_property_Index01", u"presentation_property", u"group_id"},
    {u"presentation_property_global_Index01", u"presentation_property_global", u"group_id"},
    {u"presentation_property_group_Index01", u"presentation_property_group", u"link_id, group_name"},
    {u"presentation_property_group_global_Index01", u"presentation_property_group_global", u"link_id, group_name"},
    {u"resource_Index01", u"resource", u"resource_hash"},
    {u"resource_Index02", u"resource", u"resource_uid"},
    {u"resource_audio_Index01", u"resource_audio", u"resource_id"},
    {u"resource_audio_Index02", u"resource_audio", u"file_id"},
    {u"resource_color_Index01", u"resource_color", u"resource_id"},
    {u"resource_dvd_Index01", u"resource_dvd", u"resource_id"},
    {u"resource_dvd_pc_Index01", u"resource_dvd_pc", u"resource_id"},
    {u"resource_feed_Index01", u"resource_feed", u"resource_id"},
    {u"resource_feed_pc_Index01", u"resource_feed_pc", u"resource_id"},
    {u"resource_gradient_Index01", u"resource_gradient", u"resource_id"},
    {u"resource_gradient_color_Index01", u"resource_gradient_color", u"resource_id"},
    {u"resource_image_Index01", u"resource_image", u"resource_id"},
    {u"resource_image_Index02", u"resource_image", u"file_id"},
    {u"resource_powerpoint_Index01", u"resource_powerpoint", u"resource_id"},
    {u"resource_powerpoint_Index02", u"resource_powerpoint", u"file_id"},
    {u"resource_shape_Index01", u"resource_shape", u"resource_id"},
    {u"resource_text_Index01", u"resource_text", u"resource_id"},
    {u"resource_video_Index01", u"resource_video", u"resource_id"},
    {u"resource_video_Index02", u"resource_video", u"file_id"},
    {u"resource_web_Index01", u"resource_web", u"resource_id"},
    {u"idx_slides_presentation_id_order_index", u"slide", u"presentation_id, order_index"},
    {u"slide_property_Index01", u"slide_property", u"group_id"},
    {u"slide_property_group_Index01", u"slide_property_group", u"link_id, group_name"},
};

// At least one space is always added, so a name as long as the width or longer cannot run into the
// type that follows it.
std::u16string Padded(std::u16string_view name, size_t width) {
  std::u16string s(name);
  s.append(width > s.size() ? width - s.size() : 1, u' ');
  return s;
}

// Appends the statement line by line to whatever the list already holds. For resource_color that
// makes ten lines: the opening, three columns counting rowid, the key heading, four lines for the
// one key, and the closing.
void AppendTable(const Table& t, std::vector<std::u16string>& list) {
  // The type column starts two spaces after the longest name. In element the longest names have 22
  // characters, so the width becomes 24 and "x" is followed by 23 spaces.
  size_t width = 7;  // "rowid" with its quotes
  for (const Column& c : t.columns) width = std::max(width, std::u16string_view(c.name).size());
  width += 2;
  // The clauses of the statement, each one or more lines; commas end every
  // clause but the last.
  std::vector<std::vector<std::u16string>> clauses;
  // Every table gets this column first, which is why the entries of kTables leave it out. It has
  // to be declared because an SQLite foreign key can refer only to a named column, not to the
  // implicit rowid.
  clauses.push_back({u"  " + Padded(u"\"rowid\"", width) +
                     (t.autoincrement ? u"integer PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE"
                                      : u"integer PRIMARY KEY NOT NULL UNIQUE")});
  for (const Column& c : t.columns) clauses.push_back({u"  " + Padded(c.name, width) + c.type});
  // Index of the first foreign key clause, if there is one. For info it is 3, which equals the
  // number of clauses, so the loop below never reaches it and no heading is written.
  const size_t first_key = clauses.size();
  // One clause of four lines, kept together so that the comma lands after ON UPDATE CASCADE and
  // not after each line.
  for (const ForeignKey& k : t.keys)
    clauses.push_back({u"  FOREIGN KEY (" + std::u16string(k.column) + u")",
                       u"    REFERENCES " + std::u16string(k.table) + u"(\"rowid\")",
                       u"    ON DELETE " + std::u16string(k.on_delete), u"    ON UPDATE CASCADE"});
  list.push_back(u"CREATE TABLE " + std::u16string(t.name) + u" (");
  for (size_t i = 0; i < clauses.size(); ++i) {
    // The heading goes straight into the list and not into the clauses, so it neither receives a
    // comma nor shifts the test for the last clause.
    if (i == first_key) list.push_back(u"  /* Foreign keys */");
    std::vector<std::u16string>& lines = clauses[i];
    if (i + 1 < clauses.size()) lines.back() += u",";
    list.insert(list.end(), lines.begin(), lines.end());
  }
  list.push_back(u");");
}

}  // namespace

// Adds to the list without clearing it. All tables come before the indexes because CREATE INDEX
// fails when its table does not exist yet.
void ThxPresentationFile::BuildPresentationSQL(std::vector<std::u16string>& list) {
  for (const Table& t : kTables) AppendTable(t, list);
  for (const Index& i : kIndexes)
    list.push_back(u"CREATE INDEX " + std::u16string(i.name) + u" ON " + i.table + u" (" + i.columns + u");");
}

// Called by ConvertDB with the path of the converted database while the old file is still in
// place. Throwing from the hook stops the replacement and makes ConvertDB return false. It may
// stay empty, in which case the step is skipped.
std::function<void(const std::string&)> ThxPresentationFile::OnBeforeReplace;

namespace {

// The order must match the column list in InsertInfoRow: version first, then version_min.
std::u16string VersionValues() {
  return SingleQuoted(Utf8ToUtf16(ThxPresentationFile::kFormatVersion)) + u", " +
         SingleQuoted(Utf8ToUtf16(ThxPresentationFile::kFormatVersionMin));
}

// The row is fixed at rowid 1, the one UpdateVersionInfo looks for. Since rowid is the primary
// key, the insert fails if that row already exists, so call this only on an empty info table or
// after an update has found nothing.
void InsertInfoRow(ThxSQLDB& db) {
  db.ExecSQL(u"INSERT INTO info (rowid, version, version_min) VALUES (1, " + VersionValues() + u")");
}

// Deletes everything inside the folder; the folder itself stays.
void EmptyFolder(const std::string& folder) {
  // A missing folder counts as already empty. Failure to delete an entry throws, so a caller never
  // goes on with leftovers from an earlier run.
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::filesystem::remove_all(entry.path(), ec);
    if (ec) throw Exception("Unable to delete " + entry.path().string());
  }
}

// Tries twice, half a second apart, to get past a short-lived hold on either file, and blocks the
// calling thread meanwhile. A failure is reported as false, not thrown.
bool RenameWithRetry(const std::string& from, const std::string& to) {
  std::error_code ec;
  std::filesystem::rename(from, to, ec);
  if (!ec) return true;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  std::filesystem::rename(from, to, ec);
  return !ec;
}

}  // namespace

// Destroys any file already at FileName, then returns an open connection that the caller owns.
// With InsertInfo false the info table stays empty, and the version row must be written later
// through UpdateVersionInfo.
std::unique_ptr<ThxSQLDB> ThxPresentationFile::CreateDBLow(const std::string& FileName, bool InsertInfo) {
  const std::string folder = ExtractFilePath(FileName);
  if (!folder.empty() && !ForceDirectories(folder)) throw Exception("Unable to create folder " + folder);
  std::error_code ec;
  // A file that does not exist is no error here: remove then returns false and leaves ec clear, so
  // only a real failure to delete throws.
  std::filesystem::remove(FileName, ec);
  if (ec) throw Exception("Unable to delete " + FileName);
  auto db = std::make_unique<ThxSQLDB>(FileName, u"", false);
  // Skips waiting for the disk while the schema is written, at the price that a power loss can
  // corrupt the file. The setting belongs to this connection, so it stays in force for a caller
  // who keeps using the returned object, but is not stored in the database.
  db->ExecSQL(u"PRAGMA synchronous=OFF");
  std::vector<std::u16string> lines;
  BuildPresentationSQL(lines);
  db->ExecSQL(TzvDatabase::FixCollate(TzvDatabase::JoinScript(lines)));
  if (InsertInfo) InsertInfoRow(*db);
  return db;
}

// Everything already in TempPath is deleted, so pass only a folder reserved for this purpose.
std::string ThxPresentationFile::CreateTempDB(const std::string& TempPath) {
  const std::string folder = AddPathDelimiter(TempPath);
  EmptyFolder(folder);
  if (!ForceDirectories(folder)) throw Exception("Unable to create folder " + folder);
  SetFileAttr(folder, faHidden);
  const std::string file_name = folder + "main.db";
  // The returned connection is dropped at the end of this statement, so the caller receives just a
  // path and opens the file anew.
  CreateDBLow(file_name, false);
  return file_name;
}

void ThxPresentationFile::UpdateVersionInfo(const std::string& FileName) {
  ThxSQLDB db(FileName, u"", false);
  // An immediate transaction takes the write lock at once, so no other writer can add or change
  // the row between the UPDATE and the INSERT that may follow.
  db.BeginTransactionImmediate();
  try {
    const int changed = db.ExecSQL(u"UPDATE info SET version=" + SingleQuoted(Utf8ToUtf16(kFormatVersion)) +
                                   u", version_min=" + SingleQuoted(Utf8ToUtf16(kFormatVersionMin)) +
                                   u" WHERE rowid=1");
    // No changed row means that rowid 1 is absent, as in a database fresh from CreateTempDB whose
    // info table nothing has filled. Trying the UPDATE first makes the function work with or
    // without that row.
    if (changed <= 0) InsertInfoRow(db);
    db.Commit();
  } catch (...) {
    db.Rollback();
    throw;
  }
}

// Returns true only once the new file stands under DBFileName. On failure the temporary folder is
// left behind, and the next conversion in the same directory empties it through CreateTempDB. A
// dialog passed in remains the caller's; with null, one is created here for the duration of the
// call.
bool ThxPresentationFile::ConvertDB(const std::string& DBFileName, IhxPleaseWaitDlg* FormPleaseWait) {
  // The folder sits beside the database so that both are normally on the same volume, since
  // std::filesystem::rename cannot move a file from one file system to another.
  const std::string temp_folder = ExtractFilePath(DBFileName) + "$conversion_temp/";
  // Declared outside the try block so that it is destroyed after convert, which is given a plain
  // pointer to the dialog.
  IhxPleaseWaitDlgPtr own_form;
  try {
    const std::string new_file = CreateTempDB(temp_folder);
    TzvConvertBase convert;
    convert.SetTempPath(temp_folder);
    convert.UpdateConvertList(DBFileName, new_file);
    if (!FormPleaseWait) {
      own_form = ThxPleaseWaitDlg::CreatePleaseWaitDlg(u"Converting Presentation");
      FormPleaseWait = own_form.get();
    }
    convert.SetForm(FormPleaseWait);
    convert.SetProgressText(u"Converting database to latest version...");
    convert.CopyDataIfNeeded();
    // Runs after the copy, so the current version numbers win over any info row the copy may have
    // brought along, and a half-filled file has not yet been stamped by this step.
    UpdateVersionInfo(new_file);
    if (OnBeforeReplace) OnBeforeReplace(new_file);
    // The new file replaces the old one in one step: never a moment
    // without a whole database under the old name.
    if (!RenameWithRetry(new_file, DBFileName)) return false;
    // The conversion has already succeeded at this point, so an error while clearing the folder is
    // ignored and does not change the result.
    std::error_code ec;
    std::filesystem::remove_all(temp_folder, ec);
    return true;
  } catch (...) {
    // The reason for the failure is dropped here; the caller learns only that the database was not
    // replaced.
    return false;
  }
}

}  // namespace zv
