/*
 * Chooses the next library row that needs work and builds the job for it. CreateNewProcess goes
 * from library to library; FindPendingRows selects rows by the group's condition and hands them to
 * TRowPicker, which settles rows without a job in its own transaction and stops at the first row
 * it can lock. Jobs then use OpenRowDB and TempFolder for their work. A process-wide set of
 * lock-file names keeps rows whose job ended with Result 1 from being chosen again until they are
 * asked for by id or ForgetNotDoneRows runs.
 */
#include "zvhProcessFile.h"

#include <mutex>
#include <set>
#include <vector>

#include "HX.DataSet.h"
#include "HX.Files.h"
#include "HX.GUID.h"
#include "HX.LockFile.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.PowerPointHelper.h"
#include "ZV.PresentationsFile.h"
#include "ZV.ProfileDB.h"
#include "zvhLog.h"
#include "zvhProcessDownloads.h"
#include "zvhProcessFileJobs.h"

namespace zv {
namespace {

std::mutex gObserverLock;
std::function<void(const TzvhPickEvent&)> gObserver;

// Lock-file names of rows whose job ended not done (see the header).
std::mutex gNotDoneLock;
// A waiting row keeps ready=0 in the database, so without this set each walk would choose it
// again. It lives in memory only and ends with the process.
std::set<std::string> gNotDone;

void Notify(TzvhPickEvent::TKind Kind, const std::u16string& Table, int64_t RowID, int ErrorNo,
            std::string Text = {}) {
  // Copied under the lock and called outside it, so the observer may call SetPickObserver without
  // a deadlock.
  std::function<void(const TzvhPickEvent&)> observer;
  {
    std::lock_guard<std::mutex> guard(gObserverLock);
    observer = gObserver;
  }
  if (!observer) return;
  TzvhPickEvent event;
  event.Kind = Kind;
  std::u16string prefix;
  SplitDBPrefix(Table, prefix, event.Table);
  event.RowID = RowID;
  event.ErrorNo = ErrorNo;
  event.Text = std::move(Text);
  observer(event);
}

bool IsNotDone(const std::string& Key) {
  std::lock_guard<std::mutex> guard(gNotDoneLock);
  return gNotDone.count(Key) != 0;
}

void ForgetNotDone(const std::string& Key) {
  std::lock_guard<std::mutex> guard(gNotDoneLock);
  gNotDone.erase(Key);
}

// One selected row, read once from the result set.
struct TPendingRow {
  int64_t RowID = 0;
  // SourceFileName has two forms: a plain path on a row with LocationFlag 1, and
  // product|name|format on one with LocationFlag 2. SourceFileHash is a list of hashes parted by
  // bars.
  std::u16string Title, Path, FileName, AliasFileName, SourceFileName, SourceFileHash, FileHash;
  std::u16string FileItemUID, MediaUID;
  bool HasSourceFileName = false;
  int64_t SourceUserID = 0;
  int LocationFlag = 1;
  bool Ready = false;
  int64_t PresentationID = 0;
  int MediaType = 0;
  int AlphaChannelMode = 0;
};

// A column the query did not select reads as empty, like NULL; ReadRow relies on it, since the two
// kinds of library give different columns.
std::u16string Text(ThxDataSet& Rows, const char16_t* Name) {
  ThxField* field = Rows.FieldByName(Name);
  return field && !field->IsNull() ? field->AsString() : std::u16string();
}
int64_t Number(ThxDataSet& Rows, const char16_t* Name) {
  ThxField* field = Rows.FieldByName(Name);
  return field && !field->IsNull() ? field->AsInt64() : 0;
}

TPendingRow ReadRow(ThxDataSet& Rows) {
  TPendingRow row;
  row.RowID = Number(Rows, u"rowid");
  row.Title = Text(Rows, u"title");
  row.Path = Text(Rows, u"path");
  row.FileName = Text(Rows, u"filename");
  row.AliasFileName = Text(Rows, u"alias_filename");
  row.SourceFileName = Text(Rows, u"source_filename");
  row.HasSourceFileName = !row.SourceFileName.empty();
  row.SourceUserID = Number(Rows, u"source_userid");
  row.SourceFileHash = Text(Rows, u"source_file_hash");
  row.LocationFlag = static_cast<int>(Number(Rows, u"location_flag"));
  row.FileHash = Text(Rows, u"file_hash");
  row.Ready = Number(Rows, u"ready") != 0;
  row.FileItemUID = Text(Rows, u"file_item_uid");
  row.PresentationID = Number(Rows, u"presentation_id");
  row.MediaUID = Text(Rows, u"media_uid");
  row.MediaType = static_cast<int>(Number(Rows, u"media_type"));
  row.AlphaChannelMode = static_cast<int>(Number(Rows, u"alpha_channel_mode"));
  return row;
}

// Keeps empty parts, so callers can count them: a||b gives three parts and a| gives two; empty
// text gives none.
std::vector<std::u16string> SplitBar(const std::u16string& Text) {
  std::vector<std::u16string> parts;
  if (Text.empty()) return parts;
  size_t start = 0;
  for (;;) {
    const size_t bar = Text.find(u'|', start);
    parts.push_back(Text.substr(start, bar == std::u16string::npos ? std::u16string::npos : bar - start));
    if (bar == std::u16string::npos) break;
    start = bar + 1;
  }
  return parts;
}

// The store's hashes of a remote row's file, trimmed, the first one first.
std::vector<std::u16string> StoreHashes(const TPendingRow& Row) {
  std::vector<std::u16string> hashes;
  for (const std::u16string& part : SplitBar(Row.SourceFileHash))
    if (!Trim(part).empty()) hashes.push_back(Trim(part));
  return hashes;
}

// Accepts an optional sign and decimal digits with blanks around them: 42 and -7 pass, 4x and a
// lone + do not. Value is written only on success.
bool ParseInteger(const std::u16string& Text, int& Value) {
  const std::u16string trimmed = Trim(Text);
  // Ten characters, sign included, cannot overflow the 64-bit sum; the range test below then turns
  // away 4294967295, for one.
  if (trimmed.empty() || trimmed.size() > 10) return false;
  int64_t value = 0;
  size_t i = 0;
  const bool negative = trimmed[0] == u'-';
  if (negative || trimmed[0] == u'+') i = 1;
  if (i >= trimmed.size()) return false;
  for (; i < trimmed.size(); ++i) {
    if (trimmed[i] < u'0' || trimmed[i] > u'9') return false;
    value = value * 10 + (trimmed[i] - u'0');
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return false;
  Value = static_cast<int>(value);
  return true;
}

// The walk over one table's selected rows; marks go into one transaction,
// opened at the first mark and committed at the end of the walk.
class TRowPicker {
 public:
  TRowPicker(TzvFileMgr& FileMgr, ThxSQLDB& DB, std::u16string Table, std::string DBName, TzvhProcessGroup Group,
             int64_t UserRowID, bool HasLayoutRevision)
      : FFileMgr(FileMgr),
        FDB(DB),
        FTable(std::move(Table)),
        FDBName(std::move(DBName)),
        FGroup(Group),
        FUserRowID(UserRowID),
        FHasLayoutRevision(HasLayoutRevision) {}
  ~TRowPicker() { Finish(); }

  // A row that yields null was settled or passed over, and the walk goes on. The marks are
  // committed before the job is returned, so the picker's write lock is gone when the job opens
  // its own connection.
  TzvhProcessPtr Pick(ThxDataSet& Rows) {
    TzvhProcessPtr job;
    for (bool more = Rows.First(); more && !job; more = Rows.Next()) job = PickRow(ReadRow(Rows));
    Finish();
    return job;
  }

  // Names both the lock file and the not-done entry. Row 12 of the database file x.db gives
  // zvh.x.12.lck in the shared locks folder.
  std::string RowKey(int64_t RowID) const {
    return AddPathDelimiter(FFileMgr.SharedDataLocksPath()) + "zvh." + FDBName + "." + std::to_string(RowID) + ".lck";
  }

 private:
  // First the kind of work and the file's existence are settled, then the lock is taken, so a row
  // that needs no job never takes one.
  TzvhProcessPtr PickRow(const TPendingRow& Row) {
    const std::string key = RowKey(Row.RowID);
    if (IsNotDone(key)) {
      Notify(TzvhPickEvent::Skipped, FTable, Row.RowID, 0, "not done before in this run");
      return nullptr;
    }
    enum TKind { kNone, kCopy, kImport, kPowerPoint, kHash, kDownload, kMediaInfo } kind = kNone;
    std::string fileToTest;
    std::string libraryFile;
    int productID = 0;
    std::u16string downloadName, downloadFormat, firstHash;
    std::string folderToken;
    if (Row.LocationFlag == 2) {
      if (ReuseLocalCopyByHash(Row, firstHash)) return nullptr;
      const std::vector<std::u16string> parts = SplitBar(Row.SourceFileName);
      // 42|Clip|mp4 gives product 42, name Clip and format mp4; any other number of parts ends the
      // row with error 301.
      if (parts.size() != 3 || !ParseInteger(parts[0], productID)) return MarkRowDone(Row, 301);
      downloadName = parts[1];
      downloadFormat = parts[2];
      // The name and format become the file the helper writes.
      if (!SafeFileNamePart(downloadName) || !SafeFormatName(downloadFormat)) return MarkRowDone(Row, 301);
      folderToken = MediaTypeFolderToken(Row.MediaType);
      if (folderToken.empty()) return MarkRowDone(Row, 301);
      kind = kDownload;
    } else {
      libraryFile = AddPathDelimiter(FFileMgr.RelativePathToAbsolutePath(Utf16ToUtf8(Row.Path))) +
                    Utf16ToUtf8(Row.FileName);
      // Ready rows reach this point in two groups: pgPriority2 reads media details, pgIdle
      // computes the missing hash.
      if (Row.Ready) {
        if (FGroup == pgPriority2) {
          kind = kMediaInfo;
        } else {
          if (!Row.FileHash.empty()) return Skip(Row, "has a hash");
          kind = kHash;
        }
      }
      // Rows not ready yet: a source path means that a copy comes first; otherwise the library
      // file itself is examined.
      if (kind == kNone && Row.HasSourceFileName) {
        kind = kCopy;
        fileToTest = Utf16ToUtf8(Row.SourceFileName);
        // The row stays pending and unmarked while another user's id is on it.
        if (Row.SourceUserID != FUserRowID) return Skip(Row, "source file of another user");
      } else {
        fileToTest = libraryFile;
      }
      // For a copy this tests the source, for other kinds the library file; a missing one ends the
      // row with error 201.
      if (!FileOrFolderExistsQuiet(fileToTest)) return MarkRowDone(Row, 201);
      if (kind == kNone) {
        if (ThxPowerPointHelper::IsPowerPointFile(Utf8ToUtf16(libraryFile)))
          kind = kPowerPoint;
        else if (ThxPresentationFile::IsPresentationFile(libraryFile))
          kind = kImport;
      }
    }
    // A plain media file already in place needs no job: it is marked ready without error.
    if (kind == kNone) return MarkRowDone(Row, 0);

    ThxLockFileInfo lock;
    ForceDirectories(FFileMgr.SharedDataLocksPath());
    // No waiting: a row whose lock is held elsewhere is passed over and left unmarked.
    if (!TakeLockFileExclusive(key, lock, 0)) return Skip(Row, "locked");
    const auto type = static_cast<ThxPresentationType>(Row.MediaType);
    std::shared_ptr<TzvhProcessFile> job;
    switch (kind) {
      case kCopy:
        job = std::make_shared<TzvhProcessCopyFile>(type, Row.RowID, Utf16ToUtf8(Row.SourceFileName), libraryFile);
        break;
      case kImport:
        job = std::make_shared<TzvhProcessImportPres>(type, Row.RowID, libraryFile, Row.FileItemUID,
                                                      Row.PresentationID);
        break;
      case kPowerPoint:
        job = std::make_shared<TzvhProcessPowerPoint>(type, Row.RowID, libraryFile, Row.FileItemUID,
                                                      Row.PresentationID);
        break;
      case kHash:
        job = std::make_shared<TzvhProcessHash>(type, Row.RowID, libraryFile);
        break;
      case kDownload:
        job = std::make_shared<TzvhProcessDownloadFile>(type, Row.RowID, productID, Row.Title, folderToken,
                                                        downloadName, downloadFormat, StoreHashes(Row));
        break;
      case kMediaInfo:
        job = std::make_shared<TzvhProcessMediaDetailInfo>(
            type, Row.RowID, libraryFile, static_cast<ThxVideoAlphaChannelMode>(Row.AlphaChannelMode), Row.MediaUID);
        break;
      case kNone:
        break;
    }
    job->LockInfo() = std::move(lock);
    job->SetRowKey(key);
    Notify(TzvhPickEvent::Chosen, FTable, Row.RowID, 0, job->KindName() + " " + job->Fields());
    return job;
  }

  TzvhProcessPtr Skip(const TPendingRow& Row, const char* Why) {
    Notify(TzvhPickEvent::Skipped, FTable, Row.RowID, 0, Why);
    return nullptr;
  }

  // A walk that marks nothing never takes the write lock. On false the caller leaves its row
  // unchanged.
  bool BeginMarks() {
    if (FInTransaction) return true;
    try {
      FDB.BeginTransactionImmediate();
      FInTransaction = true;
    } catch (const std::exception& e) {
      HelperLog("cannot start marking rows of " + Utf16ToUtf8(FTable) + ": " + e.what());
    }
    return FInTransaction;
  }

  void Finish() {
    if (!FInTransaction) return;
    // Cleared before the commit, so the destructor does not try a second time after a failure.
    FInTransaction = false;
    try {
      FDB.Commit();
    } catch (const std::exception& e) {
      HelperLog("marking rows of " + Utf16ToUtf8(FTable) + " failed: " + e.what());
      try {
        FDB.Rollback();
      } catch (...) {
      }
    }
  }

  // Marks inside the walk's transaction; a failed statement takes back only
  // its own savepoint.
  TzvhProcessPtr MarkRowDone(const TPendingRow& Row, int ErrorNo) {
    if (!BeginMarks()) return nullptr;
    try {
      FDB.BeginTransactionImmediate();
      // ready=1 is set with an error too: the group conditions ask for error_no=0, so a failed row
      // drops out, while one with error 0 may still go to pgIdle for its hash.
      FDB.ExecSQL(FormatSQL(u"UPDATE %s SET error_no=%d, ready=%d WHERE rowid=%d", FTable, ErrorNo, 1, Row.RowID));
      FDB.Commit();
      Notify(TzvhPickEvent::Marked, FTable, Row.RowID, ErrorNo);
    } catch (const std::exception& e) {
      try {
        FDB.Rollback();
      } catch (...) {
      }
      HelperLog("cannot mark row " + std::to_string(Row.RowID) + " of " + Utf16ToUtf8(FTable) + ": " + e.what());
    }
    // Null in each case, so PickRow can return the call directly and the walk goes on.
    return nullptr;
  }

  // Looks in the same table for a finished row with one of the store's hashes, in list order, and
  // points this row at that row's file; both then share it. False covers no hash, no match and a
  // database error, and the caller goes on to the download.
  bool ReuseLocalCopyByHash(const TPendingRow& Row, std::u16string& FirstHash) {
    FirstHash.clear();
    const std::vector<std::u16string> hashes = SplitBar(Row.SourceFileHash);
    if (hashes.empty()) return false;
    if (!BeginMarks()) return false;
    bool reused = false;
    try {
      FDB.BeginTransactionImmediate();
      for (size_t i = 0; i < hashes.size() && !reused; ++i) {
        const std::u16string hash = Trim(hashes[i]);
        if (i == 0) FirstHash = hash;
        if (hash.empty()) continue;
        std::u16string query =
            FormatSQL(u"SELECT path, filename, alias_filename FROM %s WHERE file_hash=%s AND ready<>0 AND error_no=0",
                      FTable, SingleQuoted(hash));
        // Types up to 5 must match the row's own, so an audio row is not given a video file.
        if (Row.MediaType <= 5) query += FormatSQL(u" AND media_type=%d", Row.MediaType);
        query += u" LIMIT 1";
        std::unique_ptr<ThxDataSet> match = FDB.ExecSQLResultTable(query);
        if (!match || !match->First()) continue;
        std::u16string sql = FormatSQL(
            u"UPDATE %s SET path=%s, filename=%s, alias_filename=%s, revision=%d, source_filename=NULL, "
            u"source_file_hash=NULL, thumbnail_url=NULL, location_flag=1, file_hash=%s, ready=1, error_no=0",
            FTable, SingleQuoted(Text(*match, u"path")), SingleQuoted(Text(*match, u"filename")),
            SingleQuoted(Text(*match, u"alias_filename")), NewRowRevision(), SingleQuoted(hash));
        if (FHasLayoutRevision) sql += FormatSQL(u", layout_revision=%d", NewRowRevision());
        sql += FormatSQL(u" WHERE rowid=%d", Row.RowID);
        FDB.ExecSQL(sql);
        reused = true;
      }
      FDB.Commit();
    } catch (const std::exception& e) {
      try {
        FDB.Rollback();
      } catch (...) {
      }
      HelperLog("cannot reuse a local copy for row " + std::to_string(Row.RowID) + ": " + e.what());
      return false;
    }
    if (reused) Notify(TzvhPickEvent::Reused, FTable, Row.RowID, 0);
    return reused;
  }

  TzvFileMgr& FFileMgr;
  ThxSQLDB& FDB;
  const std::u16string FTable;
  const std::string FDBName;
  const TzvhProcessGroup FGroup;
  const int64_t FUserRowID;
  const bool FHasLayoutRevision;
  bool FInTransaction = false;
};

// Gives 0 without a user database or on a read error; copy rows with another source_userid are
// then skipped.
int64_t CurrentUserRowID(TzvFileMgr& FileMgr) {
  const std::string file = AddPathDelimiter(FileMgr.DataPath()) + DatabaseFileName(ldbUsers);
  if (!FileExists(file)) return 0;
  try {
    ThxSQLDB db(file, u"", true);
    return db.ExecSQLResultInt(
        FormatSQL(u"SELECT rowid FROM user WHERE user_uid=%s", SingleQuoted(Utf8ToUtf16(FileMgr.UserID()))));
  } catch (const std::exception& e) {
    HelperLog(std::string("cannot read the current user: ") + e.what());
    return 0;
  }
}

// pgPriority and pgCloud differ only in location_flag, while pgPriority2 and pgIdle take ready
// rows. An empty string, as for pgUpdates and pgBibles, means that the group has no library rows.
std::u16string GroupCondition(TzvhProcessGroup Group, int FileType) {
  switch (Group) {
    case pgPriority: return u"WHERE ready=0  AND location_flag=1 AND error_no=0";
    case pgPriority2: return u"WHERE ready<>0 AND location_flag=1 AND error_no=0 AND want_mediainfo<>0";
    case pgCloud: return u"WHERE ready=0 AND location_flag=2 AND error_no=0";
    case pgIdle:
      // Empty hashes as '' (double quotes name a column here).
      return FileType == ptPresentation || FileType == ptTheme
                 ? u"WHERE (file_hash is NULL OR file_hash='') AND ready<>0 AND location_flag=1 AND error_no=0 "
                   u"AND file_based<>0 AND filesize <> 0"
                 : u"WHERE (file_hash is NULL OR file_hash='') AND ready<>0 AND location_flag=1 AND error_no=0 "
                   u"AND filesize <> 0";
    default: return std::u16string();
  }
}

// Returns a job for one matching row of the library, or null. RowID 0 takes any row; another value
// adds to the group's condition and does not replace it.
TzvhProcessPtr FindPendingRows(TzvFileMgr& FileMgr, int FileType, int64_t RowID, int64_t UserRowID,
                               TzvhProcessGroup Group) {
  // Media details are read only in the library opened by ptVideo, which also holds images and
  // audio.
  if (Group == pgPriority2 && FileType != ptVideo) return nullptr;
  const std::u16string condition = GroupCondition(Group, FileType);
  if (condition.empty()) return nullptr;
  std::u16string table, uidField;
  std::unique_ptr<ThxSQLDB> db;
  try {
    db = TzvDatabase::OpenFileTypeDB(FileMgr.DataPath(), FileType, false, table, uidField);
  } catch (const std::exception& e) {
    HelperLog(std::string("cannot open a library: ") + e.what());
    return nullptr;
  }
  if (!db) return nullptr;
  std::u16string query =
      u"SELECT rowid, title, path, filename, alias_filename, source_filename, source_userid, source_file_hash, "
      u"thumbnail_url, location_flag, file_hash, ready, error_no, revision";
  const bool fileItems = FileType == ptPresentation || FileType == ptTheme;
  // Both kinds of library must fill the same TPendingRow, so presentations and themes get their
  // media_type as the constant FileType.
  if (fileItems)
    query += FormatSQL(u", file_item_uid, presentation_id, %d as media_type ", FileType);
  else
    query += u", media_uid, layout_revision, media_type, alpha_channel_mode ";
  query += FormatSQL(u"FROM %s ", table) + condition;
  if (RowID != 0) query += FormatSQL(u" AND rowid=%d LIMIT 1", RowID);
  std::unique_ptr<ThxDataSet> rows;
  try {
    rows = db->ExecSQLResultTable(query);
  } catch (const std::exception& e) {
    HelperLog("cannot select pending rows of " + Utf16ToUtf8(table) + ": " + e.what());
    return nullptr;
  }
  if (!rows || rows->Empty()) return nullptr;
  const std::string dbName = FileNameNoExt(ExtractFileName(db->MainDBFileName()));
  // Both library tables carry a layout revision.
  TRowPicker picker(FileMgr, *db, table, dbName, Group, UserRowID, true);
  // A request that names a row takes its not-done mark back.
  if (RowID != 0) ForgetNotDone(picker.RowKey(RowID));
  // The picker is destroyed before db, so its final commit still has an open connection.
  return picker.Pick(*rows);
}

}  // namespace

// An empty function turns the reports off. An event already being delivered may still reach the
// former observer.
void SetPickObserver(std::function<void(const TzvhPickEvent&)> Observer) {
  std::lock_guard<std::mutex> guard(gObserverLock);
  gObserver = std::move(Observer);
}

std::string MediaTypeFolderToken(int MediaType) {
  switch (MediaType) {
    case 1: return "<videos>";
    case 2: return "<images>";
    case 5: return "<audio>";
    case 8: return "<presentations>";
    case 11: return "<themes>";
    default: return std::string();
  }
}

// Both separators are refused on each platform, so a name joined to a folder stays inside it: a/b
// fails, v1.2 passes.
bool SafeFileNamePart(const std::u16string& Name) {
  if (Name.empty() || Name == u"." || Name == u"..") return false;
  for (char16_t c : Name)
    if (c < 0x20 || c == u'/' || c == u'\\' || c == 0x7F) return false;
  return true;
}

// Letters and digits only, with no dot, as the format becomes the file's extension: mp4 passes,
// tar.gz fails.
bool SafeFormatName(const std::u16string& Name) {
  if (Name.empty()) return false;
  for (char16_t c : Name)
    if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))) return false;
  return true;
}

int64_t NewRowRevision() { return static_cast<int64_t>(GetGlobalGUID().GetSeq64Int()); }

TzvhProcessFile::TzvhProcessFile(ThxPresentationType RecType, int64_t RowID) : FRecType(RecType), FRowID(RowID) {}

// With ptNone RowID is ignored and the libraries are searched in a fixed order, so a pending media
// row goes before a presentation and that before a theme.
TzvhProcessPtr TzvhProcessFile::CreateNewProcess(TzvFileMgr& FileMgr, TzvhProcessGroup Group, int64_t RowID,
                                                 ThxPresentationType RecType) {
  const int64_t userRowID = CurrentUserRowID(FileMgr);
  if (RecType != ptNone) return FindPendingRows(FileMgr, RecType, RowID, userRowID, Group);
  for (int type : {ptVideo, ptPresentation, ptTheme})
    if (TzvhProcessPtr job = FindPendingRows(FileMgr, type, 0, userRowID, Group)) return job;
  return nullptr;
}

void TzvhProcessFile::ForgetNotDoneRows() {
  std::lock_guard<std::mutex> guard(gNotDoneLock);
  gNotDone.clear();
}

void TzvhProcessFile::Done() {
  // Only a job that ended by itself comes here, so a stopped one is not remembered; with an empty
  // key there is no row to remember.
  if (Result() == 1 && !FRowKey.empty()) {
    std::lock_guard<std::mutex> guard(gNotDoneLock);
    gNotDone.insert(FRowKey);
  }
  TzvhBaseProcess::Done();
}

// Opens a connection of the job's own. Images and audio share the ptVideo library and PowerPoint
// files the ptPresentation one; Table receives the table's name. Throws instead of returning null,
// so callers need no check.
std::unique_ptr<ThxSQLDB> TzvhProcessFile::OpenRowDB(std::u16string& Table) const {
  std::u16string uidField;
  int fileType = FRecType;
  if (fileType == ptImage || fileType == ptAudio) fileType = ptVideo;
  if (fileType == ptPowerPoint) fileType = ptPresentation;
  std::unique_ptr<ThxSQLDB> db = TzvDatabase::OpenFileTypeDB(FileMgr()->DataPath(), fileType, false, Table, uidField);
  if (!db) throw Exception(u"The library of the row is missing");
  return db;
}

// Created if needed; the result ends with a delimiter, so a file name can be appended directly.
std::string TzvhProcessFile::TempFolder() const {
  const std::string folder = AddPathDelimiter(FileMgr()->DataCacheTempPath());
  ForceDirectories(folder);
  return folder;
}

}  // namespace zv
