// The two thumbnail cache databases of the builder: opening and creating
// them, resolving an item to its cache key, lookups by nearest size, batched
// writes and deletions, and the info table.
#include <filesystem>
#include <functional>

#include "HX.Bitmap.h"
#include "HX.BitmapFieldImage.h"
#include "HX.DataSet.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "ZV.SlideThumbnailBuilder.h"

namespace zv {

namespace {

// OpenThumbDB cuts these scripts at each semicolon followed by a line break, so a statement has to
// end that way and must not hold that pair inside. The index covers the four columns the lookups
// select on but is not unique, so SaveThumbnail itself looks for an existing row before it writes.
const char16_t* const kSlideThumbSchema =
    u"CREATE TABLE info (\n"
    u"  rowid                integer PRIMARY KEY NOT NULL,\n"
    u"  last_global_rev_uid  text,\n"
    u"  last_feature_flag    Int64\n"
    u");\n"
    u"CREATE TABLE thumbnails (\n"
    u"  rowid           integer PRIMARY KEY NOT NULL UNIQUE,\n"
    u"  item_type       int8,\n"
    u"  item_id         integer,\n"
    u"  slide_uid       text,\n"
    u"  item_revision   integer,\n"
    u"  thumbnail_size  integer,\n"
    u"  thumbnail       img,\n"
    u"  global_rev_uid  text,\n"
    u"  feature_flag    int64\n"
    u");\n"
    u"CREATE INDEX thumbnails_Index01 ON thumbnails (item_type, item_id, slide_uid, thumbnail_size);\n";

// A media picture is found by its library rowid and size alone, without item type or slide UID.
// Code shared with the slide table asks for the differing columns with FindField and skips those
// that are absent.
const char16_t* const kMediaThumbSchema =
    u"CREATE TABLE thumbnails (\n"
    u"  rowid           integer PRIMARY KEY NOT NULL,\n"
    u"  item_id         integer,\n"
    u"  item_revision   integer,\n"
    u"  thumbnail_size  integer,\n"
    u"  thumbnail       img,\n"
    u"  valid           boolean DEFAULT 1\n"
    u");\n"
    u"CREATE INDEX thumbnails_Index01 ON thumbnails (item_id, thumbnail_size);\n";


std::u16string Quoted(const std::u16string& text) { return SingleQuoted(text); }

// Makes the file with its schema when it does not exist, or exists without
// its thumbnails table (an empty file left by an interrupted create); a
// file of an older schema is used as it is.
std::string OpenThumbDB(const std::string& base, int version, const char16_t* schema) {
  // Base and version make the name: slide.thumb with version 5 becomes slide.thumb.5.db. A raised
  // version therefore starts a new file and leaves the old one as it was.
  const std::string name = base + "." + std::to_string(version) + ".db";
  ThxSQLDB db(name, u"");
  if (db.ExecSQLResultInt(u"SELECT count(*) FROM sqlite_master WHERE type='table' AND name='thumbnails'") ==
      0) {
    // One transaction covers the whole script: a failure midway leaves no table without its index,
    // and the next open tries again.
    db.BeginTransactionImmediate();
    try {
      const std::u16string script(schema);
      for (size_t start = 0; start < script.size();) {
        const size_t end = script.find(u";\n", start);
        // The piece excludes the semicolon; end + 2 below steps over it and the line break. After
        // the last statement start equals the script's size, which ends the loop.
        const std::u16string statement =
            script.substr(start, end == std::u16string::npos ? end : end - start);
        if (!Trim(statement).empty()) db.ExecSQL(statement);
        if (end == std::u16string::npos) break;
        start = end + 2;
      }
      db.Commit();
    } catch (...) {
      db.Rollback();
      throw;
    }
  }
  return name;
}

// Empty parts are kept: "a,,b" gives three parts and an empty text gives one empty part.
// ResolveCacheItem needs this, because the position of a slide's UID is also its index into the
// list of revisions.
std::vector<std::u16string> SplitStrict(const std::u16string& text) {
  std::vector<std::u16string> parts;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(u',', start);
    parts.push_back(text.substr(start, comma == std::u16string::npos ? std::u16string::npos : comma - start));
    if (comma == std::u16string::npos) break;
    start = comma + 1;
  }
  return parts;
}

}  // namespace

std::string ThxSlideThumbnailBuilder::OpenSlideThumbDB(const std::string& Base) {
  return OpenThumbDB(Base, 5, kSlideThumbSchema);
}

std::string ThxSlideThumbnailBuilder::OpenMediaThumbDB(const std::string& Base) {
  return OpenThumbDB(Base, 2, kMediaThumbSchema);
}

void ThxSlideThumbnailBuilder::Init(const IzvThumbnailProfile& Profile) {
  // Reset clears FActive, so the flag can be set only after it. With false, thumbnails not yet
  // written are dropped, not saved to the databases being replaced.
  if (FActive) Reset(false);
  FActive = true;
  CloseConnections();
  std::lock_guard flush(FFlushLock);
  FDataPath = Profile.DataPath();
  // FDB is the slide cache and, despite its name, FDBShared is the media cache. The profile is
  // read only during this call, so the Init without parameters can free its own profile
  // afterwards.
  FThumbDBFileName = OpenSlideThumbDB(Profile.SharedDataOptionsThumbnailPath() + "slide.thumb");
  FMediaThumbDBFileName = OpenMediaThumbDB(Profile.ThumbnailPath() + "media.thumb");
  FDB = std::make_unique<ThxSQLDB>(FThumbDBFileName, u"");
  FDBShared = std::make_unique<ThxSQLDB>(FMediaThumbDBFileName, u"");
  FDBSongs = Profile.OpenSongLibrary();
  FDBMedia = Profile.OpenMediaLibrary();
}

namespace {

// A function's static exists from its first use on, so a registration made during start-up finds
// both the lock and the maker ready. ProfileMaker may be touched only under this lock.
std::mutex& ProfileMakerLock() {
  static std::mutex lock;
  return lock;
}

std::function<std::unique_ptr<IzvThumbnailProfile>()>& ProfileMaker() {
  static std::function<std::unique_ptr<IzvThumbnailProfile>()> maker;
  return maker;
}

}  // namespace

void ThxSlideThumbnailBuilder::RegisterThumbnailProfile(
    std::function<std::unique_ptr<IzvThumbnailProfile>()> Maker) {
  std::lock_guard lock(ProfileMakerLock());
  ProfileMaker() = std::move(Maker);
}

void ThxSlideThumbnailBuilder::Init() {
  std::function<std::unique_ptr<IzvThumbnailProfile>()> maker;
  {
    std::lock_guard lock(ProfileMakerLock());
    // The maker is copied here and called without the lock, so it may take its time or even
    // register another maker; the mutex is not recursive and would block that.
    maker = ProfileMaker();
  }
  if (!maker)
    throw EInvalidOperation(
        "No thumbnail profile is registered: call ThxSlideThumbnailBuilder::RegisterThumbnailProfile at "
        "start-up");
  const std::unique_ptr<IzvThumbnailProfile> profile = maker();
  Init(*profile);
}

void ThxSlideThumbnailBuilder::DeInit() {
  // Reset saves the remaining thumbnails and so has to come before the connections close.
  Reset(true);
  CloseConnections();
}

void ThxSlideThumbnailBuilder::CloseConnections() {
  // Keeps a running flush from losing its connections midway. EndFlushTransactions takes the same
  // lock again, so the mutex has to be recursive.
  std::lock_guard flush(FFlushLock);
  EndFlushTransactions(false);
  FDB.reset();
  FDBShared.reset();
  FDBSongs.reset();
  FDBMedia.reset();
}

void ThxSlideThumbnailBuilder::EndFlushTransactions(bool Commit) {
  std::lock_guard flush(FFlushLock);
  auto end = [&](std::unique_ptr<ThxSQLDB>& conn, bool& open) {
    if (!open) return;
    // The flag drops before the call that may throw. If the slide commit throws, the media flag is
    // still set, and the handler in SaveMarked rolls that batch back.
    open = false;
    if (!conn) return;
    if (Commit)
      conn->Commit();
    else
      try {
        // A failing rollback is swallowed so that the other connection is still ended and
        // SaveMarked can rethrow the error that came first.
        conn->Rollback();
      } catch (...) {
      }
  };
  end(FDB, FDBInTransaction);
  end(FDBShared, FDBSharedInTransaction);
}

// Finds the library rowid that keys an item in the cache tables. ItemID 0 means there is none, and
// the callers then neither read nor write. With CheckRevision the library must still want the
// revision in Info, so a picture built before an edit is not stored for the edited item.
void ThxSlideThumbnailBuilder::ResolveCacheItem(const ThxSlideThumbnailInfo& Info,
                                                ThxSlideThumbnailType& ItemType, bool CheckRevision,
                                                int64_t& ItemID) {
  ItemID = 0;
  const ThxPresentationType type = Info.PresentationType;
  if (IsMediaItemType(type)) {
    ItemType = sttMedia;
    if (!FDBMedia) return;
    auto row = FDBMedia->ExecSQLResultTable(FormatSQL(u"SELECT rowid, revision FROM %s WHERE %s=%s LIMIT 1",
                                                      u"media", u"media_uid", Quoted(Info.PresentationUID)));
    if (!row->First()) return;
    if (CheckRevision && row->FieldByName(u"revision")->AsInt64() != Info.Revision) return;
    ItemID = row->FieldByName(u"rowid")->AsInt64();
    return;
  }
  // A type outside both groups has no cache key here and leaves with ItemID 0.
  const bool presentationPath = type == ptSong || KeepsPresentationRevUID(type);
  if (!presentationPath || !FDBSongs) return;
  // Presentations, themes and (first) songs: the presentation tables.
  auto presentation = FDBSongs->ExecSQLResultTable(
      Info.PresentationRevUID.empty()
          ? FormatSQL(
                u"SELECT rowid, thumbnail_desired_rev FROM presentation WHERE presentation_uid=%s LIMIT 1",
                Quoted(Info.PresentationUID))
          : FormatSQL(u"SELECT rowid, thumbnail_desired_rev FROM presentation WHERE presentation_uid=%s AND "
                      u"presentation_rev_uid=%s LIMIT 1",
                      Quoted(Info.PresentationUID), Quoted(Info.PresentationRevUID)));
  // 0 stands for not found; only a song then goes on to the song tables.
  const int64_t presID = presentation->First() ? presentation->FieldByName(u"rowid")->AsInt64() : 0;
  if (presID != 0) {
    ItemType = sttPresentation;
    int64_t id = presID;
    int64_t rev = presentation->FieldByName(u"thumbnail_desired_rev")->AsInt64();
    if (!Info.SlideUID.empty()) {
      ItemType = sttSlide;
      auto slide = FDBSongs->ExecSQLResultTable(FormatSQL(
          u"SELECT rowid, thumbnail_desired_rev FROM slide WHERE presentation_id=%d AND slide_uid=%s LIMIT 1",
          presID, Quoted(Info.SlideUID)));
      // The presentation is known but this slide is not: ItemID stays 0, with no fallback to the
      // picture of the whole presentation.
      if (!slide->First()) return;
      id = slide->FieldByName(u"rowid")->AsInt64();
      rev = slide->FieldByName(u"thumbnail_desired_rev")->AsInt64();
    }
    // rev is the slide's own desired revision when a slide is named, otherwise the presentation's.
    if (CheckRevision && rev != Info.Revision) return;
    ItemID = id;
    return;
  }
  if (type != ptSong) return;
  ItemType = sttSong;
  // The LEFT JOIN keeps a song that has no word row, which is enough when no slide is named.
  auto song = FDBSongs->ExecSQLResultTable(
      FormatSQL(u"SELECT song.rowid, word.slide_uids, word.slide_revisions FROM song LEFT JOIN word on "
                u"song.rowid=word.song_id WHERE song_item_uid=%s LIMIT 1",
                Quoted(Info.PresentationUID)));
  if (!song->First()) return;
  const int64_t songID = song->GetField(0)->AsInt64();
  if (Info.SlideUID.empty()) {
    ItemID = songID;
    return;
  }
  const std::vector<std::u16string> uids = SplitStrict(song->GetField(1)->AsString());
  const auto at = std::find(uids.begin(), uids.end(), Info.SlideUID);
  if (at == uids.end()) return;
  // A missing or shorter list of revisions leaves 0, which only an Info.Revision of 0 matches.
  int64_t stored = 0;
  if (ThxInt64List* revisions = song->GetField(2)->GetInt64List()) {
    const int index = int(at - uids.begin());
    if (index < revisions->Count()) stored = int64_t(revisions->Items(index));
  }
  // With the UIDs a,b,c and the revisions 4,9,2, slide b has index 1 and needs Info.Revision 9.
  // This test applies whatever CheckRevision says. The song's rowid is the key for all its slides;
  // the cache's slide_uid column tells them apart.
  if (stored == Info.Revision) ItemID = songID;
}

// Returns whether the cache holds a current picture of exactly the wanted size. Bitmap may be
// filled even when the answer is false, with an outdated or differently sized picture. A null
// Bitmap or ConditionalLoad limits the call to the check.
bool ThxSlideThumbnailBuilder::FindCachedThumbnail(const ThxSlideThumbnailInfo& Info, ThxBitmap* Bitmap,
                                                   bool ConditionalLoad) {
  const std::u16string globalRevUID = GlobalRevUID();
  const int64_t featureFlag = FeatureFlag();
  ThxSlideThumbnailType itemType = sttPresentation;
  int64_t itemID = 0;
  ResolveCacheItem(Info, itemType, false, itemID);
  if (itemID == 0) return false;
  ThxSQLDB* cache = itemType == sttMedia ? FDBShared.get() : FDB.get();
  if (!cache) return false;
  // The row nearest in size is taken: for a wanted 200 with rows of 150 and 320 the distances are
  // 50 and 120, so the 150 row comes back. It fails the size test below but can still fill an
  // empty Bitmap.
  auto row = cache->ExecSQLResultTable(
      itemType == sttMedia
          ? FormatSQL(u"SELECT rowid, valid, item_revision, thumbnail_size FROM thumbnails WHERE item_id=%d "
                      u"ORDER BY "
                      u"ABS(thumbnail_size-%d) LIMIT 1",
                      itemID, Info.Size)
          : FormatSQL(
                u"SELECT rowid, item_revision, thumbnail_size, global_rev_uid, feature_flag FROM thumbnails "
                u"WHERE item_type=%d AND item_id=%d AND slide_uid=%s ORDER BY ABS(thumbnail_size-%d) LIMIT 1",
                int(itemType), itemID, Quoted(Info.SlideUID), Info.Size));
  const bool found = row->First();
  bool valid = found;
  if (valid) {
    // The two tables differ in columns, so each of these three tests counts only where its column
    // exists.
    if (ThxField* f = row->FindField(u"valid"); f && !f->AsBoolean()) valid = false;
    if (ThxField* f = row->FindField(u"global_rev_uid"); f && f->AsString() != globalRevUID) valid = false;
    if (ThxField* f = row->FindField(u"feature_flag"); f && f->AsInt64() != featureFlag) valid = false;
    if (row->FieldByName(u"item_revision")->AsInt64() != Info.Revision) valid = false;
    if (valid) valid = row->FieldByName(u"thumbnail_size")->AsInteger() == Info.Size;
  }
  // Only a valid picture may replace what Bitmap already holds. The image is read by a second
  // query, so a mere check loads no image data.
  if (Bitmap && found && !ConditionalLoad && (valid || Bitmap->IsEmpty())) {
    auto picture = cache->ExecSQLResultTable(FormatSQL(
        u"SELECT thumbnail FROM thumbnails WHERE rowid=%d LIMIT 1", row->FieldByName(u"rowid")->AsInt64()));
    ThxBitmap* loaded = nullptr;
    if (picture->First())
      if (IhxFieldImage* image = picture->GetField(0)->GetBitmap()) loaded = BitmapOfFieldImage(image);
    if (loaded && !loaded->IsEmpty()) {
      Bitmap->Assign(*loaded);
    } else {
      // A row whose picture cannot be read counts as missing, even if its revision and size are
      // right.
      Bitmap->ClearColor(0);
      return false;
    }
  }
  return valid;
}

// Null ends the batch and commits it. Otherwise the row joins the transaction of its own database,
// which the first row of a batch opens. SaveMarked calls this under FFlushLock, which guards the
// two transaction flags.
void ThxSlideThumbnailBuilder::SaveThumbnail(const ThxSlideThumbnailInfo* Info) {
  if (!Info) {
    EndFlushTransactions(true);
    return;
  }
  ThxSlideThumbnailType itemType = sttPresentation;
  int64_t itemID = 0;
  // The revision is checked only when saving; a lookup compares it with the cached row instead.
  ResolveCacheItem(*Info, itemType, true, itemID);
  if (itemID == 0) return;
  const bool media = itemType == sttMedia;
  ThxSQLDB* cache = media ? FDBShared.get() : FDB.get();
  if (!cache) return;
  bool& open = media ? FDBSharedInTransaction : FDBInTransaction;
  if (!open) {
    cache->BeginTransactionImmediate(50);
    open = true;
  }
  // Selecting no rows yields an empty record with the columns the file really has, so the same
  // code can fill a slide row or a media row.
  auto record = cache->ExecSQLResultTable(u"SELECT * FROM thumbnails LIMIT 0");
  record->AddRecord();
  record->FieldByName(u"item_id")->SetAsInt64(itemID);
  record->FieldByName(u"item_revision")->SetAsInt64(Info->Revision);
  record->FieldByName(u"thumbnail_size")->SetAsInteger(Info->Size);
  ThxField* thumbnail = record->FieldByName(u"thumbnail");
  if (IhxFieldImage* image = thumbnail->GetBitmap())
    if (ThxBitmap* bitmap = BitmapOfFieldImage(image)) {
      // Image makes its bitmap on first use and therefore is not const, hence the cast.
      auto* info = const_cast<ThxSlideThumbnailInfo*>(Info);
      bitmap->Assign(info->Image());
    }
  // The bitmap was filled directly, past the field's setters, so the field is marked as changed by
  // hand.
  thumbnail->SetModified(true);
  if (ThxField* f = record->FindField(u"valid")) f->SetAsBoolean(true);
  if (ThxField* f = record->FindField(u"global_rev_uid")) f->SetAsString(Info->GlobalRevUID);
  if (ThxField* f = record->FindField(u"feature_flag")) f->SetAsInt64(Info->FeatureFlag);
  if (!media) {
    record->FieldByName(u"item_type")->SetAsInteger(int(itemType));
    record->FieldByName(u"slide_uid")->SetAsString(Info->SlideUID);
  }
  // Keeps one row for each item and size: a row found is updated, otherwise one is inserted. In
  // the slide table the type is part of the key, since a presentation and a song can have the same
  // rowid in their own tables.
  const int64_t existing = cache->ExecSQLResultInt(
      media
          ? FormatSQL(u"SELECT rowid FROM thumbnails WHERE item_id=%d AND thumbnail_size=%d", itemID,
                      Info->Size)
          : FormatSQL(u"SELECT rowid FROM thumbnails WHERE item_type=%d AND item_id=%d AND slide_uid=%s AND "
                      u"thumbnail_size=%d",
                      int(itemType), itemID, Quoted(Info->SlideUID), Info->Size));
  if (existing != 0) {
    record->FieldByName(u"rowid")->SetAsInt64(existing);
    cache->Update(*record, u"thumbnails", u"rowid");
  } else {
    record->FieldByName(u"rowid")->SetModified(false);
    cache->Insert(*record, u"thumbnails", u"rowid");
  }
}

// Takes the items off the lists first and deletes their rows only after UnLock. FlushAll takes
// FFlushLock and then the builder lock, so waiting for FFlushLock under the builder lock could
// block both threads for good.
void ThxSlideThumbnailBuilder::DeleteThumbnailsNow(ThxSlideThumbnailType ItemType,
                                                   const ThxInt64List& RowIDs) {
  Lock();
  DropDeleted(ItemType, RowIDs);
  UnLock();
  DeleteRows(ItemType, RowIDs);
}

void ThxSlideThumbnailBuilder::DeleteRows(ThxSlideThumbnailType ItemType, const ThxInt64List& RowIDs) {
  // An empty list ends here, before a condition is made from no ids.
  if (RowIDs.Count() == 0) return;
  std::u16string sql = u"DELETE FROM thumbnails WHERE " + SQLIDListCondition(RowIDs, u"item_id");
  // The media table has no item_type column. In the slide table the type keeps the deletion of a
  // song from also removing a presentation with the same rowid.
  if (ItemType != sttMedia) sql += FormatSQL(u" AND item_type=%d", int(ItemType));
  {
    // A lock of its own lets LastDeleteSQL answer while a flush or a deletion is still running.
    std::lock_guard last(FLastDeleteLock);
    FLastDeleteSQL = sql;
  }
  std::lock_guard flush(FFlushLock);
  ThxSQLDB* cache = ItemType == sttMedia ? FDBShared.get() : FDB.get();
  if (cache) cache->ExecSQL(sql);
}

std::u16string ThxSlideThumbnailBuilder::LastDeleteSQL() {
  std::lock_guard last(FLastDeleteLock);
  return FLastDeleteSQL;
}

// Each store keeps its own column and leaves the other value as it is.
namespace {

// Writes Literal (SQL text) to the info row's Column unless Same says the
// stored value already is the one wanted.
void StoreInfoValue(const std::string& fileName, const std::u16string& column, const std::u16string& literal,
                    const std::function<bool(ThxSQLDB&)>& same) {
  // A connection of its own keeps this store out of any flush batch open on FDB.
  ThxSQLDB db(fileName, u"");
  // SQLite's immediate transaction takes the write lock before the read, so no other writer can
  // change the row between the comparison and the write.
  db.BeginTransactionImmediate();
  try {
    if (!same(db)) {
      // The first store inserts the row with one column set; a later store of the other column
      // updates that same row.
      if (db.ExecSQLResultInt(u"SELECT count(*) FROM info") > 0)
        db.ExecSQL(u"UPDATE info SET " + column + u"=" + literal);
      else
        db.ExecSQL(u"INSERT INTO info (" + column + u") VALUES(" + literal + u")");
    }
    db.Commit();
  } catch (...) {
    db.Rollback();
    throw;
  }
}

}  // namespace

void ThxSlideThumbnailBuilder::StoreFeatureFlag(const std::string& FileName, int64_t Flag) {
  StoreInfoValue(FileName, u"last_feature_flag", FormatSQL(u"%d", Flag), [&](ThxSQLDB& db) {
    return db.ExecSQLResultInt(u"SELECT last_feature_flag FROM info LIMIT 1") == Flag;
  });
}

void ThxSlideThumbnailBuilder::StoreGlobalRevUID(const std::u16string& Uid, const std::string& FileName) {
  // The literal goes into the statement as it stands, so the text has to be quoted here; the
  // comparison uses the plain Uid.
  StoreInfoValue(FileName, u"last_global_rev_uid", Quoted(Uid), [&](ThxSQLDB& db) {
    return db.ExecSQLResultString(u"SELECT last_global_rev_uid FROM info LIMIT 1") == Uid;
  });
}

}  // namespace zv
