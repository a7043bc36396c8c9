/*
 * Names the SQLite files of the library and the profiles and creates new, empty ones with their
 * tables, indexes and triggers. The schemas are kept as arrays of lines; LibraryDBScript and
 * ProfileDBScript string the arrays together for one file, and CreateDBFromScript joins the lines
 * into one text, swaps the collation name and runs it in a fresh file. The layouts file differs:
 * its script comes from ThxPresentationFile, or from a builder registered beforehand. That builder
 * is the only state that changes here, and a mutex guards it.
 */
#include "ZV.DBSchemas.h"

#include "ZV.PresentationsFile.h"

#include <filesystem>
#include <initializer_list>
#include <mutex>
#include <span>

#include "HX.SQLiteDB.h"
#include "HX.SysUtils.h"

namespace zv {
namespace {

// The database file table. Its order is the files' index numbers.
const char* const kDatabaseFiles[kDatabaseFileCount] = {
    "Songs.db",              "SongKeys.db",           "SongWords.db",            "Media.db",
    "MediaKeys.db",          "Collections.db",        "Users.db",                "Presentations.db",
    "PresentationKeys.db",   "Themes.db",             "ThemeKeys.db",            "PresentationLayouts.db",
    "SongHistory.db",        "Packages.db",
    // previous names of the first four profile settings files
    "LiveSettings.db",       "LiveMessageSettings.db", "LiveNurserySettings.db", "FoldbackSettings.db",
    // the profile files
    "Live.Settings.db",      "LiveMessage.Settings.db", "LiveNursery.Settings.db", "Foldback.Settings.db",
    "FoldbackMessage.Settings.db", "Alerts.db",        "ServiceIntervals.db",
};

// ---------------------------------------------------------------------------
// The statement texts. The padding between a column's name and its
// declaration has no meaning to SQLite, but it is part of the stored text:
// change nothing here without a data conversion. Each script is made of these
// pieces in the order LibraryDBScript and ProfileDBScript give; the revision
// table and its index come in the plain and the bracket style.

const char16_t* const kRevisionTable[] = {
    u"CREATE TABLE revision (",
    u"  \"rowid\"       integer PRIMARY KEY NOT NULL,",
    u"  revision_num  integer,",
    u"  tablename     text NOT NULL,",
    u"  \"key\"         int8",
    u");",
};

// Allows one row for a pair of table name and key. SQLite treats NULLs as distinct, so rows with a
// NULL key are not held to one per table name.
const char16_t* const kRevisionIndex[] = {
    u"CREATE UNIQUE INDEX idx_revisions_tablename_key ON revision (tablename, \"key\");",
};

// The same four columns as the plain style, used by the media, presentations and themes files.
// INTEGER and INT8 both contain INT, so both styles give integer affinity; the difference lies in
// the stored text.
const char16_t* const kBracketRevisionTable[] = {
    u"CREATE TABLE \"revision\" (",
    u"  [rowid]         INTEGER  PRIMARY KEY NOT NULL,",
    u"  [revision_num]  INTEGER  NULL,",
    u"  [tablename]     TEXT  NOT NULL,",
    u"  [key]           INT8  NULL",
    u");",
};

// Has the same index name as the plain style, so a script can take only one of the two: the second
// CREATE would fail.
const char16_t* const kBracketRevisionIndex[] = {
    u"CREATE UNIQUE INDEX [idx_revisions_tablename_key] ON \"revision\"(",
    u"[tablename]  ASC,",
    u"[key]  ASC",
    u");",
};

// AUTOINCREMENT keeps the number of a deleted song from being given out again, so a row elsewhere
// that still holds the old number cannot end up pointing at a new song. song_item_uid is unique,
// but several rows may leave it NULL. The title must be present, though an empty string passes.
const char16_t* const kSongTable[] = {
    u"CREATE TABLE song (",
    u"  \"rowid\"           integer PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE,",
    u"  song_item_uid     text UNIQUE,",
    u"  song_rev_uid      text,",
    u"  song_uid          text,",
    u"  title             text NOT NULL COLLATE NOCASE,",
    u"  author            text COLLATE NOCASE,",
    u"  copyright         text COLLATE NOCASE,",
    u"  administrator     text COLLATE NOCASE,",
    u"  description       text,",
    u"  tags              text COLLATE NOCASE,",
    u"  reference_number  text COLLATE NOCASE,",
    u"  vendor_id         integer,",
    u"  presentation_id   integer,",
    u"  layout_revision   integer DEFAULT 1,",
    u"  revision          integer DEFAULT 1",
    u");",
};

// The last index takes song_uid first, so it also serves a search by song_uid alone, but not one
// by song_rev_uid alone.
const char16_t* const kSongIndexes[] = {
    u"CREATE INDEX song_Index01 ON song (title);",
    u"CREATE INDEX song_Index02 ON song (author);",
    u"CREATE INDEX song_Index03 ON song (copyright);",
    u"CREATE INDEX song_Index04 ON song (administrator);",
    u"CREATE INDEX song_Index05 ON song (reference_number);",
    u"CREATE INDEX song_Index06 ON song (song_item_uid);",
    u"CREATE INDEX song_Index10 ON song (song_uid, song_rev_uid);",
};

// A pair of link_id and word_list_id is unique, so a word that occurs in several fields of one
// linked item still has a single row. Deleting a word from word_list takes its word_key rows along
// when the connection enforces foreign keys. The tables and index names differ slightly from
// kItemKeys, so the two pieces are not interchangeable in the stored text.
const char16_t* const kSongKeys[] = {
    u"CREATE TABLE word_key (",
    u"  \"rowid\"       integer PRIMARY KEY NOT NULL,",
    u"  link_id       integer,",
    u"  word_list_id  integer,",
    u"  field_flag    int8,",
    u"  /* Foreign keys */",
    u"  FOREIGN KEY (word_list_id)",
    u"    REFERENCES word_list(\"rowid\")",
    u"    ON DELETE CASCADE",
    u"    ON UPDATE CASCADE",
    u");",
    u"CREATE TABLE [word_list] (",
    u"  [rowid]  INTEGER  NOT NULL PRIMARY KEY AUTOINCREMENT,",
    u"  [word]   TEXT  UNIQUE NOT NULL",
    u");",
    u"CREATE UNIQUE INDEX idx_word_keys_link_id_word_id ON word_key (link_id, word_list_id);",
    u"CREATE INDEX idx_word_keys_word_id_field_flag ON word_key (word_list_id, field_flag);",
    u"CREATE UNIQUE INDEX [idx_word_list_word] ON [word_list](",
    u"[word]  ASC",
    u");",
};

// SQLite takes unknown type names and derives only an affinity from them: int64a contains INT and
// becomes INTEGER, rtf becomes NUMERIC. Blobs are stored unchanged either way. A foreign key
// cannot reach into another database file, so song_id is a plain column here; the unique index
// holds it to one row per song.
const char16_t* const kSongWords[] = {
    u"CREATE TABLE word (",
    u"  \"rowid\"                 integer PRIMARY KEY NOT NULL UNIQUE,",
    u"  song_id                 integer,",
    u"  words                   rtf,",
    u"  slide_uids              text,",
    u"  slide_layout_revisions  int64a,",
    u"  slide_revisions         int64a",
    u");",
    u"CREATE UNIQUE INDEX word_song_id ON word (song_id);",
};

// Several tables refer to media before it is created; SQLite does not look for the parent table
// until rows are written, so this order works. With foreign keys enforced, deleting a media row
// also deletes its rows in dvd_pc, effect, feed_pc, media_dvd and media_feed, and the effect's
// properties follow in turn. A media_dvd row goes with its dvd_disk row as well.
const char16_t* const kMediaTables[] = {
    u"CREATE TABLE dvd_disk (",
    u"  \"rowid\"    integer PRIMARY KEY NOT NULL UNIQUE,",
    u"  disk_uid   text,",
    u"  disk_name  text COLLATE NOCASE",
    u");",
    u"CREATE TABLE dvd_mac (",
    u"  \"rowid\"   integer PRIMARY KEY NOT NULL UNIQUE,",
    u"  media_id  integer,",
    u"  /* Foreign keys */",
    u"  FOREIGN KEY (media_id)",
    u"    REFERENCES media_dvd(\"rowid\")",
    u"    ON DELETE CASCADE",
    u"    ON UPDATE CASCADE",
    u");",
    u"CREATE TABLE dvd_pc (",
    u"  \"rowid\"           integer PRIMARY KEY NOT NULL UNIQUE,",
    u"  media_id          integer,",
    u"  segment_bookmark  blob,",
    u"  clip_bookmark     blob,",
    u"  bookmark_os_ver   integer,",
    u"  /* Foreign keys */",
    u"  FOREIGN KEY (media_id)",
    u"    REFERENCES media(\"rowid\")",
    u"    ON DELETE CASCADE",
    u"    ON UPDATE CASCADE",
    u");",
    u"CREATE TABLE effect (",
    u"  \"rowid\"     integer PRIMARY KEY NOT NULL UNIQUE,",
    u"  media_id    integer,",
    u"  effect_uid  text,",
    u"  /* Foreign keys */",
    u"  FOREIGN KEY (media_id)",
    u"    REFERENCES media(\"rowid\")",
    u"    ON DELETE CASCADE",
    u"    ON UPDATE CASCADE",
    u");",
    u"CREATE TABLE effect_property (",
    u"  \"rowid\"     integer PRIMARY KEY NOT NULL UNIQUE,",
    u"  efffect_id  integer,",
    u"  \"key\"       integer,",
    u"  value       text,",
    u"  /* Foreign keys */",
    u"  FOREIGN KEY (efffect_id)",
    u"    REFERENCES effect(\"rowid\")",
    u"    ON DELETE CASCADE",
    u"    ON UPDATE CASCADE",
    u");",
    u"CREATE TABLE feed_pc (",
    u"  \"rowid\"            integer PRIMARY KEY NOT NULL UNIQUE,",
    u"  media_id           integer,",
    u"  device_name        text COLLATE NOCASE,",
    u"  device_uid         text,",
    u"  video_standard     integer,",
    u"  color_compression  text,",
    u"  frame_rate         integer,",
    u"  input_port         integer,",
    u"  /* Foreign keys */",
    u"  FOREIGN KEY (media_id)",
    u"    REFERENCES media(\"rowid\")",
    u"    ON DELETE CASCADE",
    u"    ON UPDATE CASCADE",
    u");",
    u"CREATE TABLE media (",
    u"  \"rowid\"               integer PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE,",
    u"  media_uid             text UNIQUE,",
    u"  media_type            int8,",
    u"  title                 text NOT NULL COLLATE NOCASE,",
    u"  author                text COLLATE NOCASE,",
    u"  copyright             text COLLATE NOCASE,",
    u"  description           text,",
    u"  tags                  text COLLATE NOCASE,",
    u"  folder                text,",
    u"  path                  text,",
    u"  filename              text COLLATE NOCASE,",
    u"  file_hash             text,",
    u"  filesize              int64,",
    u"  modified_date         datetime,",
    u"  alias_filename        text,",
    u"  aspect_type           int8,",
    u"  width                 integer,",
    u"  height                integer,",
    u"  start_pos             int64 DEFAULT -1,",
    u"  end_pos               int64 DEFAULT -1,",
    u"  poster_frame_pos      int64 DEFAULT -1,",
    u"  duration              int64,",
    u"  mute                  boolean,",
    u"  volume                integer DEFAULT 100,",
    u"  repeating             boolean,",
    u"  repeating_type        int8,",
    u"  usage_type            int8,",
    u"  alpha_channel_mode    int8,",
    u"  want_mediainfo        boolean,",
    u"  location_flag         integer DEFAULT 1,",
    u"  source_productid      integer,",
    u"  source_filename       text,",
    u"  source_userid         integer,",
    u"  source_file_hash      text,",
    u"  thumbnail_url         text,",
    u"  layout_revision       integer DEFAULT 1,",
    u"  revision              integer DEFAULT 1,",
    u"  error_no              integer DEFAULT 0,",
    u"  error_msg             text,",
    u"  ready                 boolean DEFAULT 1,",
    u"  vendor_id             integer,",
    u"  video_stream_count    integer,",
    u"  audio_stream_count    integer,",
    u"  video_stream_type     integer DEFAULT -1,",
    u"  audio_stream_type     integer DEFAULT -1,",
    u"  audio_stream_profile  integer DEFAULT -1",
    u");",
    u"CREATE TABLE media_dvd (",
    u"  \"rowid\"                 integer PRIMARY KEY NOT NULL UNIQUE,",
    u"  media_id                integer,",
    u"  dvd_disk_id             integer,",
    u"  clip_title              integer,",
    u"  clip_chapter            integer,",
    u"  clip_angle              integer,",
    u"  clip_audio              integer,",
    u"  clip_subpicture         integer,",
    u"  clip_segment_start_pos  int64,",
    u"  clip_segment_duration   int64,",
    u"  clip_fps_flag           integer,",
    u"  thumbnail               jpeg,",
    u"  /* Foreign keys */",
    u"  FOREIGN KEY (media_id)",
    u"    REFERENCES media(\"rowid\")",
    u"    ON DELETE CASCADE",
    u"    ON UPDATE CASCADE,",
    u"  FOREIGN KEY (dvd_disk_id)",
    u"    REFERENCES dvd_disk(\"rowid\")",
    u"    ON DELETE CASCADE",
    u"    ON UPDATE CASCADE",
    u");",
    u"CREATE TABLE media_feed (",
    u"  \"rowid\"    integer PRIMARY KEY NOT NULL UNIQUE,",
    u"  media_id   integer,",
    u"  feed_type  int8,",
    u"  thumbnail  png,",
    u"  /* Foreign keys */",
    u"  FOREIGN KEY (media_id)",
    u"    REFERENCES media(\"rowid\")",
    u"    ON DELETE CASCADE",
    u"    ON UPDATE CASCADE",
    u");",
};

// Must come after kMediaTables, as CREATE INDEX fails on a missing table. Column order matters:
// the index on media_type, path and filename also serves a search by type and path, but not one by
// filename alone.
const char16_t* const kMediaIndexes[] = {
    u"CREATE INDEX effect_property_Index01 ON effect_property (\"rowid\");",
    u"CREATE INDEX media_Index01 ON media (media_uid);",
    u"CREATE INDEX media_Index02 ON media (ready, location_flag, error_no);",
    u"CREATE INDEX media_Index03 ON media (media_type, alias_filename);",
    u"CREATE INDEX media_Index04 ON media (media_type, path, filename);",
    u"CREATE INDEX media_file_item_Index01 ON media (file_hash, ready, error_no, media_type);",
    u"CREATE INDEX media_source_productid ON media (source_productid);",
    u"CREATE INDEX feed_pc01_Index01 ON media_feed (\"rowid\");",
};

// "MediaKeys.db", "PresentationKeys.db" and "ThemeKeys.db".
const char16_t* const kItemKeys[] = {
    u"CREATE TABLE word_key (",
    u"  \"rowid\"       integer PRIMARY KEY NOT NULL UNIQUE,",
    u"  link_id       integer,",
    u"  word_list_id  integer,",
    u"  field_flag    int8,",
    u"  /* Foreign keys */",
    u"  FOREIGN KEY (word_list_id)",
    u"    REFERENCES word_list(\"rowid\")",
    u"    ON DELETE CASCADE",
    u"    ON UPDATE CASCADE",
    u");",
    u"CREATE TABLE word_list (",
    u"  \"rowid\"  integer PRIMARY KEY NOT NULL UNIQUE,",
    u"  word     text NOT NULL",
    u");",
    u"CREATE UNIQUE INDEX idx_word_key_link_id_word_id ON word_key (link_id, word_list_id);",
    u"CREATE INDEX idx_word_key_word_id_field_flag ON word_key (word_list_id, field_flag);",
    u"CREATE UNIQUE INDEX idx_word_list_word ON word_list (word);",
};

// Brings its own revision table, whose rowid is also declared UNIQUE, so this file's script must
// not add kRevisionTable. Foreign keys tie condition to detail, detail to collection and
// setting_data to setting. The tables setting, layout_setting and library_setting have no such tie
// to collection; what is cleaned up there is left to kCollectionsTriggers.
const char16_t* const kCollectionsTables[] = {
    u"CREATE TABLE collection (",
    u"  \"rowid\"          integer PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE,",
    u"  parent_id        integer,",
    u"  collection_type  int8,",
    u"  user_id          integer,",
    u"  name             text NOT NULL COLLATE NOCASE",
    u");",
    u"CREATE TABLE condition (",
    u"  \"rowid\"    integer PRIMARY KEY NOT NULL UNIQUE,",
    u"  detail_id  integer,",
    u"  field      text NOT NULL,",
    u"  condition  int8,",
    u"  value1     text,",
    u"  value2     text,",
    u"  /* Foreign keys */",
    u"  FOREIGN KEY (detail_id)",
    u"    REFERENCES detail(\"rowid\")",
    u"    ON DELETE CASCADE",
    u"    ON UPDATE CASCADE",
    u");",
    u"CREATE TABLE detail (",
    u"  \"rowid\"                integer PRIMARY KEY NOT NULL UNIQUE,",
    u"  collection_id          integer,",
    u"  use_rules              boolean,",
    u"  match_type             int8,",
    u"  inclusions             int64a,",
    u"  exclusions             int64a,",
    u"  condition_results      int64a,",
    u"  condition_results_ver  integer,",
    u"  /* Foreign keys */",
    u"  FOREIGN KEY (collection_id)",
    u"    REFERENCES collection(\"rowid\")",
    u"    ON DELETE CASCADE",
    u"    ON UPDATE CASCADE",
    u");",
    u"CREATE TABLE layout_setting (",
    u"  \"rowid\"    integer PRIMARY KEY NOT NULL UNIQUE,",
    u"  layout_id  integer NOT NULL,",
    u"  user_id    text NOT NULL,",
    u"  version    integer,",
    u"  layout     blob",
    u");",
    u"CREATE TABLE library_setting (",
    u"  \"rowid\"        integer PRIMARY KEY NOT NULL UNIQUE,",
    u"  collection_id  integer NOT NULL,",
    u"  user_id        text NOT NULL,",
    u"  version        integer,",
    u"  layout_id      integer,",
    u"  data           blob",
    u");",
    u"CREATE TABLE revision (",
    u"  \"rowid\"       integer PRIMARY KEY NOT NULL UNIQUE,",
    u"  revision_num  integer,",
    u"  tablename     text NOT NULL,",
    u"  \"key\"         int8",
    u");",
    u"CREATE TABLE setting (",
    u"  \"rowid\"     integer PRIMARY KEY NOT NULL UNIQUE,",
    u"  library_id  integer,",
    u"  user_id     integer",
    u");",
    u"CREATE TABLE setting_data (",
    u"  \"rowid\"     integer PRIMARY KEY NOT NULL UNIQUE,",
    u"  setting_id  integer,",
    u"  data_type   int8,",
    u"  data        blob,",
    u"  /* Foreign keys */",
    u"  FOREIGN KEY (setting_id)",
    u"    REFERENCES setting(\"rowid\")",
    u"    ON DELETE CASCADE",
    u"    ON UPDATE CASCADE",
    u");",
};

// The two unique indexes allow one row per layout or collection, user and version. The version may
// be NULL, and rows with a NULL version do not count as duplicates of each other.
const char16_t* const kCollectionsIndexes[] = {
    u"CREATE INDEX idx_collections_user_id_parent_id_name ON collection (user_id, parent_id, name);",
    u"CREATE UNIQUE INDEX idx_layout_settings_layout_id_user_id_version ON layout_setting (layout_id, user_id, version);",
    u"CREATE UNIQUE INDEX idx_library_settings_collection_id_user_id_version ON library_setting (collection_id, user_id, version);",
};

const char16_t* const kCollectionsTriggers[] = {
    u"CREATE TRIGGER trg_collections_delete",
    u"AFTER DELETE",
    u"ON collection",
    u"BEGIN",
    u"DELETE FROM collection WHERE collection.parent_id = OLD.rowid;",
    u"DELETE FROM setting WHERE setting.library_id = OLD.rowid;",
    u"END;",
    u"CREATE TRIGGER trg_library_settting_delete",
    u"AFTER DELETE",
    u"ON library_setting",
    u"WHEN OLD.COLLECTION_ID > 0 AND OLD.LAYOUT_ID > 0 AND OLD.COLLECTION_ID = OLD.LAYOUT_ID",
    u"BEGIN",
    u"DELETE FROM layout_setting WHERE layout_setting.layout_id = OLD.layout_id AND layout_setting.user_id = OLD.user_id AND layout_setting.version = OLD.version;",
    u"END;",
};

// The last_login_date line has no comma because the line after it starts with one. The two belong
// together: a column inserted between them needs its commas set to match.
const char16_t* const kUsers[] = {
    u"CREATE TABLE user (",
    u"  \"rowid\"          integer PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE,",
    u"  user_uid         text UNIQUE,",
    u"  user_name        text,",
    u"  last_login_date  datetime",
    u", seq_id integer, run_count integer);",
    u"CREATE UNIQUE INDEX idx_user_user_uid ON user (user_uid);",
};

// "Presentations.db" and "Themes.db"; the theme file has the item's
// presentation type after its uid.
const char16_t* const kFileItemHead[] = {
    u"CREATE TABLE file_item (",
    u"  \"rowid\"            integer PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE,",
    u"  file_item_uid      text UNIQUE,",
};

// Fits only between kFileItemHead and kFileItemColumns, and its trailing comma is needed because
// more columns follow.
const char16_t* const kPresentationTypeColumn[] = {
    u"  presentation_type  int8,",
};

// Continues the CREATE TABLE that kFileItemHead leaves open and closes it, so it is no statement
// by itself. A change here alters the presentations file and the themes file alike.
const char16_t* const kFileItemColumns[] = {
    u"  presentation_id    integer,",
    u"  title              text NOT NULL COLLATE NOCASE,",
    u"  author             text COLLATE NOCASE,",
    u"  copyright          text COLLATE NOCASE,",
    u"  description        text,",
    u"  tags               text COLLATE NOCASE,",
    u"  folder             text,",
    u"  path               text,",
    u"  filename           text COLLATE NOCASE,",
    u"  file_hash          text,",
    u"  filesize           int64,",
    u"  modified_date      datetime,",
    u"  alias_filename     text,",
    u"  aspect_ratio       text,",
    u"  duration           int64,",
    u"  location_flag      integer DEFAULT 1,",
    u"  source_filename    text,",
    u"  source_userid      integer,",
    u"  source_file_hash   text,",
    u"  thumbnail_url      text,",
    u"  file_based         boolean DEFAULT 1,",
    u"  layout_revision    integer DEFAULT 1,",
    u"  revision           integer DEFAULT 1,",
    u"  error_no           integer DEFAULT 0,",
    u"  error_msg          text,",
    u"  ready              boolean DEFAULT 1,",
    u"  vendor_id          integer",
    u");",
};

// Both the presentations and the themes file take these indexes. Index names need to be unique
// only within one database file, so the repeated names do not clash.
const char16_t* const kFileItemIndexes[] = {
    u"CREATE INDEX file_item_Index02 ON file_item (file_item_uid);",
    u"CREATE INDEX file_item_Index03 ON file_item (alias_filename);",
    u"CREATE INDEX file_item_Index04 ON file_item (path, filename);",
    u"CREATE INDEX file_item_media_Index02 ON file_item (ready, location_flag, error_no);",
    u"CREATE INDEX file_item_media_file_item_Index01 ON file_item (file_hash, ready, error_no);",
};

// This file has a song table of its own, and song_id in action refers to the rowid in that table,
// not to the one in Songs.db. The two song tables number their rows independently; song_uid is the
// column they share for matching a song. Deleting a song here removes its actions when foreign
// keys are enforced.
const char16_t* const kSongHistory[] = {
    u"CREATE TABLE \"action\" (",
    u"  \"rowid\"      integer PRIMARY KEY NOT NULL UNIQUE,",
    u"  song_id      integer,",
    u"  \"date\"       datetime,",
    u"  action_type  int8,",
    u"  /* Foreign keys */",
    u"  FOREIGN KEY (song_id)",
    u"    REFERENCES song(\"rowid\")",
    u"    ON DELETE CASCADE",
    u"    ON UPDATE CASCADE",
    u");",
    u"CREATE TABLE song (",
    u"  \"rowid\"           integer PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE,",
    u"  song_uid          text UNIQUE,",
    u"  title             text NOT NULL COLLATE NOCASE,",
    u"  author            text COLLATE NOCASE,",
    u"  copyright         text COLLATE NOCASE,",
    u"  administrator     text COLLATE NOCASE,",
    u"  reference_number  text",
    u");",
    u"CREATE INDEX action_Index01 ON \"action\" (\"date\");",
    u"CREATE INDEX song_Index06 ON song (song_uid);",
    u"CREATE INDEX song_Index01 ON song (title);",
};

// As in kUsers, the last line supplies the comma missing from the line before it. The rowid has no
// AUTOINCREMENT, so an insert may give its own number, and a deleted one can be used again.
const char16_t* const kPackages[] = {
    u"CREATE TABLE package (",
    u"  \"rowid\" integer PRIMARY KEY NOT NULL UNIQUE",
    u", status integer, remind_date datetime);",
};

// alert_token_link joins alerts and tokens many to many; with foreign keys enforced, deleting
// either side removes the link but leaves the other side in place. The token table it refers to is
// created later in the script, which SQLite accepts.
const char16_t* const kAlertTables[] = {
    u"CREATE TABLE alert (",
    u"  \"rowid\"         integer PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE,",
    u"  alert_type      int8 DEFAULT 0,",
    u"  name            text COLLATE NOCASE,",
    u"  rtf             rtf,",
    u"  display_type    int8,",
    u"  text_alignment  int8,",
    u"  end_type        int8,",
    u"  end_token       text,",
    u"  repeat_count    integer",
    u");",
    u"CREATE TABLE alert_token_link (",
    u"  \"rowid\"   integer PRIMARY KEY NOT NULL,",
    u"  alert_id  integer,",
    u"  token_id  integer,",
    u"  /* Foreign keys */",
    u"  FOREIGN KEY (alert_id)",
    u"    REFERENCES alert(\"rowid\")",
    u"    ON DELETE CASCADE",
    u"    ON UPDATE CASCADE,",
    u"  FOREIGN KEY (token_id)",
    u"    REFERENCES token(\"rowid\")",
    u"    ON DELETE CASCADE",
    u"    ON UPDATE CASCADE",
    u");",
};

// Kept apart from kAlertTables because the script puts the revision table between the two, and
// that order is the order of the entries in the file's schema table.
const char16_t* const kTokenTable[] = {
    u"CREATE TABLE token (",
    u"  \"rowid\"                 integer PRIMARY KEY NOT NULL UNIQUE,",
    u"  alert_type              int8 DEFAULT 0,",
    u"  uid                     text,",
    u"  token_name              text COLLATE NOCASE,",
    u"  token_type              int8,",
    u"  token_format            text,",
    u"  token_interval          int8,",
    u"  token_time_value        datetime,",
    u"  token_time_value_fixed  datetime,",
    u"  token_allow_overrun     boolean",
    u");",
};

// Also indexes revision, under a name of its own, so the alerts script needs kRevisionTable before
// this piece and does not use kRevisionIndex.
const char16_t* const kAlertIndexes[] = {
    u"CREATE INDEX alert_Index01 ON alert (alert_type, name);",
    u"CREATE UNIQUE INDEX revision_Index01 ON revision (tablename, \"key\");",
};

const char16_t* const kIntervalTable[] = {
    u"CREATE TABLE interval (",
    u"  \"rowid\"           integer PRIMARY KEY NOT NULL UNIQUE,",
    u"  start_time        datetime,",
    u"  end_time          datetime,",
    u"  start_time_fixed  datetime,",
    u"  end_time_fixed    datetime",
    u");",
};

// Indexes revision rather than interval, with the same columns as kRevisionIndex but another name.
// kRevisionTable must come first.
const char16_t* const kIntervalIndexes[] = {
    u"CREATE UNIQUE INDEX revision_Index02 ON revision (tablename, \"key\");",
};

using ScriptPiece = std::span<const char16_t* const>;

// A script is its pieces' lines in order.
std::vector<std::u16string> Lines(std::initializer_list<ScriptPiece> pieces) {
  std::vector<std::u16string> lines;
  // A span takes its length from the array, so a line added to a piece is picked up without a
  // count to adjust. The order of the pieces is the order of execution.
  for (const ScriptPiece& piece : pieces) lines.insert(lines.end(), piece.begin(), piece.end());
  return lines;
}

// A local static is created on first use, so a registration made while other static objects are
// being set up still finds a working mutex.
std::mutex& PresentationSchemaLock() {
  static std::mutex lock;
  return lock;
}

// Hands out a reference to the shared builder, so callers must hold PresentationSchemaLock for as
// long as they use it. It starts empty, which means no builder is registered.
TzvPresentationSchemaBuilder& PresentationSchema() {
  static TzvPresentationSchemaBuilder builder;
  return builder;
}

// Copies the builder under the lock and calls it after releasing the lock. Were it called with the
// lock held, a builder that itself registers another would block forever, as std::mutex cannot be
// locked twice by one thread.
std::vector<std::u16string> PresentationLayoutsScript() {
  TzvPresentationSchemaBuilder builder;
  {
    std::lock_guard<std::mutex> guard(PresentationSchemaLock());
    builder = PresentationSchema();
  }
  std::vector<std::u16string> lines;
  if (builder)
    builder(lines);  // a test's stand-in
  else
    ThxPresentationFile::BuildPresentationSQL(lines);
  return lines;
}

}  // namespace

// The range check turns a bad index into an empty name instead of a read past the table. Callers
// have to test for the empty string before building a path from it.
std::string DatabaseFileName(int index) {
  return index >= 0 && index < kDatabaseFileCount ? kDatabaseFiles[index] : "";
}

// Drops only the last extension and lowers ASCII letters. Index 14, "LiveSettings.db", gives
// "livesettings", while index 18, "Live.Settings.db", gives "live.settings"; an alias with a dot
// must be quoted in SQL. An index outside the table gives an empty alias.
std::u16string DatabaseAliasName(int index) {
  std::u16string alias = Utf8ToUtf16(std::filesystem::path(DatabaseFileName(index)).stem().string());
  for (auto& c : alias)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return alias;
}

// Replaces whatever was registered before; an empty function brings back the script of
// ThxPresentationFile. A script being built at that moment finishes with the builder it has
// already copied.
void RegisterPresentationSchemaBuilder(TzvPresentationSchemaBuilder builder) {
  std::lock_guard<std::mutex> guard(PresentationSchemaLock());
  PresentationSchema() = std::move(builder);
}

namespace TzvDatabase {

// In each script a table comes before the indexes and triggers on it, since SQLite refuses those
// on a missing table. A new library file needs a case here as well as its name in kDatabaseFiles.
std::vector<std::u16string> LibraryDBScript(int DBIndex) {
  switch (DBIndex) {
    case ldbSongs: return Lines({kRevisionTable, kSongTable, kRevisionIndex, kSongIndexes});
    case ldbSongKeys: return Lines({kSongKeys});
    case ldbSongWords: return Lines({kSongWords});
    case ldbMedia: return Lines({kMediaTables, kBracketRevisionTable, kMediaIndexes, kBracketRevisionIndex});
    case ldbMediaKeys:
    case ldbPresentationKeys:
    case ldbThemeKeys: return Lines({kItemKeys});
    // Only the index of the revision table is added, as the table itself is in kCollectionsTables.
    // The triggers come last, after the tables they are attached to.
    case ldbCollections: return Lines({kCollectionsTables, kCollectionsIndexes, kRevisionIndex, kCollectionsTriggers});
    case ldbUsers: return Lines({kUsers});
    case ldbPresentations:
      return Lines({kFileItemHead, kFileItemColumns, kBracketRevisionTable, kFileItemIndexes, kBracketRevisionIndex});
    // Differs from the presentations file only by the type column slipped in after file_item_uid.
    case ldbThemes:
      return Lines({kFileItemHead, kPresentationTypeColumn, kFileItemColumns, kBracketRevisionTable, kFileItemIndexes,
                    kBracketRevisionIndex});
    case ldbPresentationLayouts: return PresentationLayoutsScript();
    case ldbSongHistory: return Lines({kSongHistory});
    case ldbPackages: return Lines({kPackages});
    // An unknown index gives an empty script. CreateDBFromScript then runs nothing and still
    // reports success, so a wrong index shows up as a database without tables and not as an error.
    default: return {};
  }
}

// Counts within the profile files, not within kDatabaseFiles: these start there at 18, so 5 stands
// for entry 23, "Alerts.db", and 6 for entry 24, "ServiceIntervals.db". The output settings files,
// 0 to 4, have no script here and get an empty result.
std::vector<std::u16string> ProfileDBScript(int ProfileIndex) {
  switch (ProfileIndex) {
    case 5: return Lines({kAlertTables, kRevisionTable, kTokenTable, kAlertIndexes});
    case 6: return Lines({kIntervalTable, kRevisionTable, kIntervalIndexes});
    default: return {};
  }
}

// Adds a line break after each line, the last included, but no semicolons; the pieces carry their
// own. The breaks inside a CREATE statement become part of the text SQLite stores, so another line
// ending would change the stored schema.
std::u16string JoinScript(const std::vector<std::u16string>& lines) {
  std::u16string text;
  for (const auto& line : lines) text += line + u"\r\n";
  return text;
}

// Puts the program's own collation in place of NOCASE, in any letter case. It is a plain text
// search: the word would be replaced inside a longer name or a string too, so no column may
// contain it. A connection must have that collation registered before SQLite can compare or index
// these columns.
std::u16string FixCollate(const std::u16string& Script) {
  static const std::u16string kWord = u"NOCASE";
  const std::u16string collation = ThxSQLiteDB::GetCustomCollationIdentifier();
  auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
  std::u16string out;
  out.reserve(Script.size());
  size_t i = 0;
  while (i < Script.size()) {
    // Checks the remaining length first, so the comparison never reads past the end. With 10
    // characters in the script and i at 5, 5 + 6 is 11, so the rest is copied without comparing.
    bool match = i + kWord.size() <= Script.size();
    for (size_t k = 0; match && k < kWord.size(); ++k) match = upper(Script[i + k]) == kWord[k];
    if (match) {
      out += collation;
      // Moves past the replaced word in the input only. The inserted name is not searched again,
      // so it could contain the word itself without causing a loop.
      i += kWord.size();
    } else {
      out += Script[i++];
    }
  }
  return out;
}

// Replaces FileName with a new database and answers false on any failure. The existing file is
// deleted first, so after a false result the old content may be gone and a half-built file may be
// left. The database object is local and is destroyed before the caller gets the answer.
bool CreateDBFromScript(const std::string& FileName, const std::u16string& LocaleName,
                        const std::function<std::vector<std::u16string>()>& Script) {
  try {
    std::error_code ec;
    // A file that does not exist is no error here; ec is set only when an existing one cannot be
    // removed, for instance because it is in use. Going on with the old file would make the CREATE
    // statements fail on tables already there.
    std::filesystem::remove(FileName, ec);
    if (ec) return false;
    ThxSQLDB db(FileName, LocaleName, false);
    // Without a journal and synchronous writes the script runs faster, but a failed statement
    // cannot be rolled back and a crash can ruin the file. That is acceptable only because the
    // file is new and holds no data. These three settings last for this connection and are not
    // stored in the file.
    db.ExecSQL(u"PRAGMA journal_mode=OFF");
    db.ExecSQL(u"PRAGMA synchronous=OFF");
    // Enforcement is chosen per connection, so the cascades declared in the schemas work only on
    // connections that turn foreign keys on.
    db.ExecSQL(u"PRAGMA foreign_keys=OFF");
    // The script is built inside the try block, so an exception from a registered builder also
    // ends in a false result.
    const std::vector<std::u16string> lines = Script();
    // The whole text goes over in one call. It must not be split at semicolons, because the
    // trigger bodies contain semicolons of their own. The collation is swapped here, so scripts
    // from a registered builder or from ThxPresentationFile get it too.
    if (!lines.empty()) db.ExecSQL(FixCollate(JoinScript(lines)));
    return true;
  } catch (...) {
    return false;
  }
}

// Serves the library files only; a profile file needs CreateDBFromScript with ProfileDBScript. The
// index is captured by value, and the script is not built until the new file is open.
bool CreateDB(int DBIndex, const std::string& FileName, const std::u16string& LocaleName) {
  return CreateDBFromScript(FileName, LocaleName, [DBIndex] { return LibraryDBScript(DBIndex); });
}

}  // namespace TzvDatabase
}  // namespace zv
