// Package files: working folders, source locks, opening, closing and saving
// through the ".tmp" archive, and the summary of a package.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>

#include "HX.DateTime.h"
#include "HX.Digest.h"
#include "HX.FileList.h"
#include "HX.Files.h"
#include "HX.LockFile.h"
#include "HX.SQLBase.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.Zip.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsQuickInfo.h"
#include "ZV.DBSchemas.h"
#include "ZV.ProfileDB.h"

namespace zv {
namespace {

// The process-wide working-folder list: lower-cased name -> use count.
struct FolderList {
  // Guards counts. LockFolder, UnLockFolder and FolderUseCount each hold it while they touch the
  // map, since package objects on different threads share this one list.
  std::mutex lock;
  std::map<std::string, int> counts;
};

// A function-local static is built on first use, and the language makes that thread-safe, so the
// list is ready even for a package created during static initialization.
FolderList& Folders() {
  static FolderList list;
  return list;
}

// Folds through UTF-16 so that letters outside ASCII lose their case too. The result serves only
// as a key or for comparison; files are opened under the name as given.
std::string LowerName(const std::string& name) { return Utf16ToUtf8(FoldCase(Utf8ToUtf16(name))); }

// The typed resource tables whose rows name media files, in the order the
// preparation walks them.
constexpr const char16_t* kPackageMediaTables[] = {u"resource_video", u"resource_image", u"resource_audio",
                                                   u"resource_powerpoint"};

// A missing column and an SQL NULL both give an empty string, so callers test for empty and cannot
// tell the two apart.
std::u16string PackageFieldText(const ThxDataSet& row, const std::u16string& name) {
  ThxField* f = row.FindField(name);
  return f && !f->IsNull() ? f->AsString() : std::u16string();
}

// Gives 0 for a missing column or NULL. The media code relies on this: a LEFT JOIN without a file
// row yields row id 0, which there stands for "no file row".
int64_t PackageFieldInt(const ThxDataSet& row, const std::u16string& name) {
  ThxField* f = row.FindField(name);
  return f && !f->IsNull() ? f->AsInt64() : 0;
}

// A package's file rows come from outside: a packed name is trusted only as
// a plain file name, so that "../x" or "/etc/x" never reach the archive.
bool IsPlainPackedName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && IsSafeZipEntryName("media/" + name);
}

// The file's time stamp as the databases store times.
int64_t FileStampSQLTime(const std::string& file) { return DateTimeUTCToSQLTime(GetFileDateUTC(file)); }

TDateTime FileStampLocal(const std::string& file) {
  // Zeroed first, so the value is defined even if the conversion leaves it alone.
  TFileTime stamp{};
  DateTimeToFileTimeSafe(stamp, GetFileDateUTC(file));
  return FileTimeToLocalDateTime(stamp);
}

// An open-file-description lock spans the whole file and belongs to the
// descriptor, so two package objects of one process exclude each other too.
bool SetOFDLock(int fd, short type) {
  // The zeroed fields matter: l_start 0 with l_len 0 covers the file to its end however far it
  // grows, and the F_OFD commands require l_pid to be 0. F_OFD_SETLK does not wait, so a
  // conflicting lock makes this return false at once.
  struct flock lk {};
  lk.l_type = type;
  lk.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &lk) == 0;
}

// Asks whether a write lock could be placed, without placing one. The kernel sets l_type to
// F_UNLCK when nothing is in the way; otherwise it describes a conflicting lock, and a read lock
// conflicts as well. A failed query counts as no lock.
bool HasWriteBlockingLock(int fd) {
  struct flock lk {};
  lk.l_type = F_WRLCK;
  lk.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_GETLK, &lk) == 0 && lk.l_type != F_UNLCK;
}

}  // namespace

ThxPresentationFile::ThxPresentationFile() : FZipFile(ThxZip::Create()) {}

ThxPresentationFile::~ThxPresentationFile() { Close(); }

bool ThxPresentationFile::IsValidFile(const std::string& aFileName, const std::string& anExtension) {
  // The extension is compared without regard to case, so "A.ZVPX" matches ".zvpx". It is tested
  // first, so the archive itself is examined only when the name fits.
  return LowerName(ExtractFileExt(aFileName)) == LowerName(anExtension) && ThxZip::IsValid(aFileName);
}

bool ThxPresentationFile::IsPresentationFile(const std::string& FileName) {
  return IsValidFile(FileName, ".zvpx") || IsValidFile(FileName, ".zvtx");
}

bool ThxPresentationFile::IsFileLocked(const std::string& aFileName) {
  if (!FileExists(aFileName)) return false;
  // Needs read and write access, so an existing file that this process may not write is reported
  // as locked too. Closing the descriptor afterwards leaves the locks of other descriptors in
  // place, because these locks belong to the open file description.
  const int fd = ::open(aFileName.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return true;
  const bool locked = HasWriteBlockingLock(fd);
  ::close(fd);
  return locked;
}

void ThxPresentationFile::LockFolder(const std::string& FolderName) {
  FolderList& list = Folders();
  std::lock_guard<std::mutex> guard(list.lock);
  // The key is the text as passed, only lower-cased: "/w/a" and "/w/a/" count as two folders. The
  // package passes FLocation, which has its trailing delimiter, to both the lock and the unlock.
  ++list.counts[LowerName(FolderName)];
}

// Drops one use and deletes the folder only with the last one. With two users the count goes from
// 2 to 1 and the files stay; the second call reaches 0, erases the entry and, if CanCleanUp is
// set, removes the tree. The flag of the last caller decides. A folder that was never locked is
// left alone.
void ThxPresentationFile::UnLockFolder(const std::string& FolderName, bool CanCleanUp) {
  FolderList& list = Folders();
  bool last = false;
  {
    std::lock_guard<std::mutex> guard(list.lock);
    auto it = list.counts.find(LowerName(FolderName));
    if (it == list.counts.end()) return;
    if (--it->second <= 0) {
      list.counts.erase(it);
      last = true;
    }
  }
  if (last && CanCleanUp && !FolderName.empty()) {
    std::error_code ec;
    // The error_code overload does not throw on a file system error, which matters because this
    // runs from the destructor through Close. A folder that cannot be removed stays behind
    // silently.
    std::filesystem::remove_all(ExcludeTrailingPathDelimiter(FolderName), ec);
  }
}

int ThxPresentationFile::FolderUseCount(const std::string& FolderName) {
  FolderList& list = Folders();
  std::lock_guard<std::mutex> guard(list.lock);
  auto it = list.counts.find(LowerName(FolderName));
  return it == list.counts.end() ? 0 : it->second;
}

// ---- Source locks ----------------------------------------------------------

bool ThxPresentationFile::LockFile(const std::string& FileName) {
  const std::string key = LowerName(FileName);
  // Locks are not counted. Locking a name again keeps the one descriptor, and a single UnLockFile
  // then releases it for everybody who asked.
  if (FLockFiles.count(key)) return true;
  const int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // A read lock lets other readers in and refuses a write lock until the descriptor is closed. It
  // is advisory: only programs that ask for such locks are held back.
  if (!SetOFDLock(fd, F_RDLCK)) {
    ::close(fd);
    return false;
  }
  // The map owns the descriptor from here on. FLockOrder holds the same keys in order of locking,
  // so both must change together.
  FLockFiles[key] = fd;
  FLockOrder.push_back(key);
  return true;
}

void ThxPresentationFile::UnLockFile(const std::string& FileName) {
  const std::string key = LowerName(FileName);
  auto it = FLockFiles.find(key);
  if (it == FLockFiles.end()) return;
  ::close(it->second);
  FLockFiles.erase(it);
  FLockOrder.erase(std::remove(FLockOrder.begin(), FLockOrder.end(), key), FLockOrder.end());
}

// Closes in the reverse order of locking; closing the descriptor is what drops the lock. Calling
// it with nothing locked does nothing, so failure paths and Close may both run it.
void ThxPresentationFile::UnLockAllFiles() {
  for (auto it = FLockOrder.rbegin(); it != FLockOrder.rend(); ++it) {
    auto found = FLockFiles.find(*it);
    if (found != FLockFiles.end()) ::close(found->second);
  }
  FLockFiles.clear();
  FLockOrder.clear();
}

// ---- Progress --------------------------------------------------------------

bool ThxPresentationFile::ReportProgress(const std::u16string& Status, int64_t Total, int64_t Written) {
  // A cancel sticks: once the callback has returned true, later reports return true as well,
  // whatever it answers then. Open and SaveAs clear the flag when they start. Without a callback
  // the current flag is returned.
  if (FOnProgress && FOnProgress(this, Status, Total, Written)) FCancelled = true;
  return FCancelled;
}

void ThxPresentationFile::RouteZipProgress(IhxZip& Zip, const std::u16string& Status) {
  // The handler captures this object, so Open and SaveAs take it off again after the archive work.
  // Status is captured by value and outlives the caller's string. The archive reports percentages,
  // hence the fixed total of 100.
  Zip.SetOnProgress([this, Status](IhxZip*, int percent, bool& abort) {
    if (ReportProgress(Status, 100, percent)) abort = true;
  });
}

// ---- Creating, opening, closing -------------------------------------------

void SetPackageEntryCaps(IhxZip& Zip) {
  // An entry above its limit is not extracted, so a package can open without a main.db. Code that
  // needs the database has to check that the file exists.
  Zip.SetMaxEntrySize("main.db", kMaxPackageDBBytes);
  Zip.SetMaxEntrySize("media/*", kMaxPackageMediaBytes);
  Zip.SetMaxEntrySize("*", kMaxPackageOtherBytes);
}

std::unique_ptr<ThxSQLDB> ThxPresentationFile::CreateDB(const std::string& aLocation) {
  // Whatever was open is closed first, since its folder use and source locks are tied to the
  // fields overwritten below.
  Close();
  FLocation = AddPathDelimiter(aLocation);
  ForceDirectories(FLocation + "media/");
  LockFolder(FLocation);
  FDBFileName = FLocation + "main.db";
  return CreateDBLow(FDBFileName, true);
}

std::unique_ptr<ThxSQLDB> ThxPresentationFile::CreateDB(TzvFileMgr* FileMgr) {
  return CreateDB(FileMgr->GetNewPresentationDir());
}

bool ThxPresentationFile::QuickOpen(const std::string& aFileName, const std::string& aLocation) {
  // Releases the previous package before its name and folder are overwritten; otherwise its folder
  // count would never come down.
  Close();
  FFileName = aFileName;
  FLocation = AddPathDelimiter(aLocation);
  FDBFileName = FLocation + "main.db";
  // Counted even if the archive turns out to be unreadable, because Close gives back one use
  // whenever FLocation is set.
  LockFolder(FLocation);
  FZipFile->SetFileName(FFileName);
  FZipFile->SetBaseDir(FLocation);
  SetPackageEntryCaps(*FZipFile);
  FZipFile->Open(fmOpenRead | fmShareDenyWrite);  // an unreadable package opens as an empty folder
  return true;
}

// Unpacks the whole package into the working folder, then brings the media dates in the database
// in step with the extracted files. False means that the user cancelled, and the package is closed
// again; an unreadable archive still gives true with an empty folder, so callers check for the
// database file.
bool ThxPresentationFile::Open(const std::string& aFileName, const std::string& aLocation) {
  QuickOpen(aFileName, aLocation);
  FCancelled = false;
  RouteZipProgress(*FZipFile, kStatusOpening);
  ReportProgress(kStatusOpening, 1, 0);
  if (FZipFile->GetActive()) FZipFile->ExtractFiles("*.*");
  // Read before the folder is created below, because its presence is the information: a package
  // saved without media has no "media/" entry, and the flag then keeps the next save from packing
  // media. SaveAs writes the folder entry itself, so a package with an empty media folder keeps
  // the flag on.
  FPackFiles = DirectoryExists(FLocation + "media/");
  if (!FPackFiles) ForceDirectories(FLocation + "media/");
  ReportProgress(kStatusOpening, 1, 1);
  FZipFile->SetOnProgress(nullptr);
  // A package whose database was not extracted (refused as too big, or
  // missing) has no dates to bring in step; opening one would create it.
  if (!FCancelled && FPackFiles && FileExists(FDBFileName)) RefreshMediaDates();
  if (FCancelled) {
    Close();
    return false;
  }
  return true;
}

void ThxPresentationFile::Close() {
  // The archive is closed only when a package name is set; CreateDB leaves the name empty.
  // Clearing the fields makes a second Close harmless, which the destructor counts on.
  if (!FFileName.empty()) {
    FZipFile->Close();
    FFileName.clear();
  }
  UnLockAllFiles();
  if (!FLocation.empty()) {
    // Must come before FLocation is cleared, as the folder is passed by reference.
    UnLockFolder(FLocation, FCleanUpOnClose);
    FLocation.clear();
    FDBFileName.clear();
  }
}

// ---- Saving ----------------------------------------------------------------

bool ThxPresentationFile::Save(TzvFileMgr* FileMgr) { return SaveAs(FileMgr, FFileName, nullptr); }

// Writes a complete archive beside the target, then swaps it in by renaming. Until the rename the
// old package is not touched, so a cancel, a failed preparation or an exception costs only the
// temporary file. Afterwards this object is open on the new name. Saving "a.zvpx" goes through
// "a.zvpx.tmp" in the same folder, which keeps the rename within one file system.
bool ThxPresentationFile::SaveAs(TzvFileMgr* FileMgr, const std::string& NewFileName,
                                 ThxPresentationsQuickInfoList* PresentationInfo) {
  if (FLocation.empty()) return false;
  // Source locks taken during the preparation are released on every way out, exceptions included.
  // It is declared before the archive pointer and so runs after that pointer is gone.
  struct LockRelease {
    ThxPresentationFile* self;
    ~LockRelease() { self->UnLockAllFiles(); }
  } release{this};
  const std::string temp_name = NewFileName + ".tmp";
  IhxZipPtr zip = ThxZip::Create();
  zip->SetFileName(temp_name);
  zip->SetBaseDir(FLocation);
  if (!zip->Open(fmCreate)) return false;
  zip->AddFiles("main.db", false);
  if (FPackFiles) zip->AddFiles("media/", false);  // the folder entry itself
  FCancelled = false;
  std::unique_ptr<ThxPresentationsQuickInfoList> info;
  // The preparation edits a copy. The caller's list receives the new paths only after the rename
  // succeeded, so a failed save leaves it as it was.
  if (PresentationInfo) info = PresentationInfo->Clone();
  auto discard = [&] {
    zip->Close();
    DeleteFileName(temp_name);
  };
  try {
    // Has to finish before CompressFiles: it changes main.db, copies media into the working folder
    // and adds their names to the archive.
    if (!PrepareDBForSave(FileMgr, *zip, info.get())) {
      discard();
      return false;
    }
    RouteZipProgress(*zip, kStatusSaving);
    ReportProgress(kStatusSaving, 1, 0);
    // A cancel reported just before skips the compression. One raised during it sets FCancelled
    // through the progress handler, and the check after the try block then drops the temporary
    // file.
    if (!FCancelled) zip->CompressFiles();
    ReportProgress(kStatusClosing, 1, 1);
    zip->SetOnProgress(nullptr);
    zip->Close();
  } catch (...) {
    discard();
    throw;
  }
  if (FCancelled) {
    DeleteFileName(temp_name);
    return false;
  }
  // Only the archive is closed here, not the package: Close would drop the working folder and
  // clear FFileName, which NewFileName refers to when the call comes from Save.
  FZipFile->Close();
  FZipFile = zip;
  // Renamed over the old package in one step: at every moment one whole
  // package has the name.
  if (!MoveFileReplace(temp_name, NewFileName)) {
    DeleteFileName(temp_name);
    // The old package is still in place under its own name, so the object goes back to reading it.
    FZipFile->SetFileName(FFileName);
    FZipFile->Open(fmOpenRead | fmShareDenyWrite);
    return false;
  }
  FZipFile->SetFileName(NewFileName);
  FZipFile->Open(fmOpenRead | fmShareDenyWrite);
  FFileName = NewFileName;
  if (PresentationInfo && info) PresentationInfo->Assign(info.get());
  return true;
}

// Sets modified_date of each packed resource to the time stamp its extracted file really has. Rows
// without a plain packed name or without a file on disk keep their date, and equal dates cause no
// write. All tables change in one transaction, so an exception leaves every date as it was.
void ThxPresentationFile::RefreshMediaDates() {
  ThxSQLDB db(FDBFileName, u"", false);
  db.BeginTransactionImmediate();
  try {
    for (const char16_t* table : kPackageMediaTables) {
      std::unique_ptr<ThxDataSet> rows = db.ExecSQLResultTable(FormatSQL(
          u"SELECT %s AS table_name, r.modified_date AS \"r.modified_date\", r.rowid AS \"r.rowid\", "
          u"f.rowid AS \"f.rowid\", f.filename AS \"f.filename\" FROM resource JOIN %s r ON "
          u"r.resource_id = resource.rowid LEFT JOIN file f ON f.rowid = r.file_id",
          SingleQuoted(table), std::u16string(table)));
      for (bool more = rows->First(); more && !rows->Eof(); more = rows->Next()) {
        const std::string name = Utf16ToUtf8(PackageFieldText(*rows, u"f.filename"));
        if (!IsPlainPackedName(name)) continue;
        const std::string file = FLocation + "media/" + name;
        if (!FileExists(file)) continue;
        const int64_t stamp = FileStampSQLTime(file);
        if (PackageFieldInt(*rows, u"r.modified_date") == stamp) continue;
        db.ExecSQL(FormatSQL(u"UPDATE %s SET modified_date=%d WHERE rowid=%d", std::u16string(table), stamp,
                             PackageFieldInt(*rows, u"r.rowid")));
      }
    }
    db.Commit();
  } catch (...) {
    db.Rollback();
    throw;
  }
}

// Brings main.db into the state in which it is packed: theme row, media references, unused rows,
// and finally the file size. False comes only from the media step and means cancelled or a source
// that could not be locked, read or copied; what was already recorded by then is still committed
// to the working database.
bool ThxPresentationFile::PrepareDBForSave(TzvFileMgr* FileMgr, IhxZip& Zip, ThxPresentationsQuickInfoList* Info) {
  bool answer = true;
  {
    // The inner block closes this connection before the caller compresses main.db.
    ThxSQLDB db(FDBFileName, u"", false);
    db.BeginTransactionImmediate();
    try {
      if (FGlobalTheme) {
        // The package's global theme row (group level 2) follows the theme
        // it is saved with; themes and resources left unused go.
        std::u16string uid, rev;
        const int64_t found = ThxPresentationsLoader::DBToPresentationData(db, 0, 2, uid, rev);
        // Written only when the package has no such row or holds another revision. With found at 0
        // the row is added, otherwise the existing one is updated under its id.
        if (found == 0 || rev != FGlobalTheme->RevUID()) {
          FGlobalTheme->Setdbid(found);
          ThxPresentationsLoader writer;
          writer.PresentationToDBLow(FileMgr, db, FGlobalTheme, 2, 0, found == 0, true);
        }
        ThxPresentationsLoader::CleanupThemes(db);
        ThxPresentationsLoader::CleanupResources(db);
      }
      if (FPackFiles) answer = PrepareMediaFiles(FileMgr, db, Zip, Info);
      ThxPresentationsLoader::CleanupFileHash(db);
      db.Commit();
    } catch (...) {
      db.Rollback();
      throw;
    }
    db.ExecSQL(u"PRAGMA synchronous=OFF");
    // SQLite refuses VACUUM inside a transaction, and synchronous cannot be changed inside one
    // either, so both follow the commit. VACUUM rebuilds the file without the pages freed by the
    // cleanups, which makes the packed database smaller.
    db.ExecSQL(u"VACUUM");
  }
  return answer;
}

// ---- Media preparation -----------------------------------------------------

// One resource row of one typed table while its media file is prepared.
struct ThxPresentationFile::MediaRow {
  int ResourceType = 0;
  std::u16string ResourceUID;
  int64_t TypedRowID = 0;   // r.rowid
  // 0 when the resource has no file row.
  int64_t FileRowID = 0;    // f.rowid
  std::u16string FileHash;  // f.file_hash: set once the row names a packed file
  std::string FileName;     // f.filename
  std::u16string SharedFileName, OriginalFileName;
  bool HasSource = false;
  // True while this row counts on the lock of its source; cleared once the file is no longer
  // needed.
  bool Locked = false;
  // A packed file with the same content is known, so nothing has to be copied.
  bool Found = false;
  // Bytes of this row not yet credited to the progress. Set to 0 once credited, so they are not
  // added twice.
  int64_t SrcFileSize = 0;
  // Hash of the source, from the file row, a library or a fresh calculation. It is kept apart from
  // FileHash because that one marks the row as packed.
  std::u16string SHA256Hash;
  // The file row this resource will point to; 0 means that one has to be inserted.
  int64_t MatchedRowID = 0;
  std::string SrcFileName;
  ThxRelativePathType RelPathType = rptNone;
  // Set only for sources found by their original name, the ones a library may know.
  std::u16string LibraryUID;
  std::string FoundPackedName;  // the packed file a Found row shares
};

namespace {

// The library databases the preparation asks for known hashes, opened when
// first needed and only when the file is there.
class LibraryHashes {
 public:
  explicit LibraryHashes(TzvFileMgr* file_mgr) : data_path_(file_mgr ? file_mgr->DataPath() : std::string()) {}

  ThxSQLDB* Open(const char* name) {
    // Creates an empty slot on the first request. An open database is reused, while a slot left
    // empty is tried again on the next call.
    auto& db = dbs_[name];
    if (!db && !data_path_.empty() && FileExists(data_path_ + name)) db = std::make_unique<ThxSQLDB>(data_path_ + name, u"", false);
    return db.get();
  }

  // The library's row for the source: hash, stored time and size; false when
  // the library has none.
  bool Lookup(ThxRelativePathType type, int resource_type, const std::u16string& uid, std::u16string& hash,
              int64_t& modified, int64_t& size) {
    ThxSQLDB* db = nullptr;
    std::u16string sql;
    // The source's path type selects database and table, and the uid column is named after the
    // table. For rptVideos and uid X the query reads Media.db, table media, where media_uid is
    // 'X'. For rptMedia the resource type picks the typed table, and other path types end with no
    // database and return false.
    if (type == rptVideos || type == rptImages || type == rptAudio || type == rptPresentations || type == rptThemes) {
      const char* file = type == rptPresentations ? "Presentations.db" : type == rptThemes ? "Themes.db" : "Media.db";
      const std::u16string table = type == rptPresentations || type == rptThemes ? u"file_item" : u"media";
      db = Open(file);
      sql = FormatSQL(u"SELECT file_hash, modified_date, filesize FROM %s WHERE %s_uid=%s", table, table,
                      SingleQuoted(uid));
    } else if (type == rptMedia) {
      const char16_t* typed = resource_type == rtVideo   ? u"resource_video"
                              : resource_type == rtImage ? u"resource_image"
                              : resource_type == rtAudio ? u"resource_audio"
                              : resource_type == rtPowerPoint ? u"resource_powerpoint"
                                                              : nullptr;
      if (!typed) return false;
      db = Open("PresentationLayouts.db");
      sql = FormatSQL(u"SELECT f.file_hash, modified_date, filesize FROM resource JOIN %s r ON "
                      u"r.resource_id=resource.rowid LEFT JOIN file f ON f.rowid=r.file_id WHERE resource_uid=%s",
                      std::u16string(typed), SingleQuoted(uid));
    }
    if (!db) return false;
    std::unique_ptr<ThxDataSet> row = db->ExecSQLResultTable(sql);
    if (!row->First() || row->Eof()) return false;
    hash = PackageFieldText(*row, u"file_hash");
    modified = PackageFieldInt(*row, u"modified_date");
    size = PackageFieldInt(*row, u"filesize");
    return true;
  }

  void StoreHash(ThxRelativePathType type, const std::u16string& uid, const std::u16string& hash) {
    // Relies on the enumerators from rptVideos to rptThemes being contiguous. Only the hash is
    // written: if the stored date or size does not fit the file, the comparison after Lookup still
    // rejects the entry next time.
    if (type < rptVideos || type > rptThemes) return;
    const char* file = type == rptPresentations ? "Presentations.db" : type == rptThemes ? "Themes.db" : "Media.db";
    const std::u16string table = type == rptPresentations || type == rptThemes ? u"file_item" : u"media";
    if (ThxSQLDB* db = Open(file))
      db->ExecSQL(FormatSQL(u"UPDATE %s SET file_hash=%s WHERE %s_uid=%s", table, SingleQuoted(hash), table,
                            SingleQuoted(uid)));
  }

 private:
  std::string data_path_;
  std::map<std::string, std::unique_ptr<ThxSQLDB>> dbs_;
};

// Several resources may share one packed file, and the list must name it once. Adding "media/b" to
// "media/a" and "media/c" puts it between them; adding it again changes nothing.
void AddSortedUnique(std::vector<std::string>& list, const std::string& name) {
  auto it = std::lower_bound(list.begin(), list.end(), name);
  if (it == list.end() || *it != name) list.insert(it, name);
}

const char16_t* TypedTableOf(int resource_type) {
  switch (resource_type) {
    case rtVideo: return u"resource_video";
    case rtImage: return u"resource_image";
    case rtAudio: return u"resource_audio";
    case rtPowerPoint: return u"resource_powerpoint";
    default: return nullptr;
  }
}

}  // namespace

void ThxPresentationFile::AddPreparationProgress(int64_t Bytes) {
  FTotalProgress += Bytes;
  // The byte callback may have reported this figure already. After hashing 10 bytes it has shown
  // 10, and crediting the 10 here would only repeat the report.
  if (FTotalProgress == FLastTotalProg) return;
  FLastTotalProg = FTotalProgress;
  ReportProgress(kStatusPreparing, FTotalSize, FTotalProgress);
}

// Collects names over all typed tables before adding any to the archive, so a file used from two
// tables goes into its list once. Names are relative to the working folder, the archive's base
// folder.
bool ThxPresentationFile::PrepareMediaFiles(TzvFileMgr* FileMgr, ThxSQLDB& DB, IhxZip& Zip,
                                            ThxPresentationsQuickInfoList* Info) {
  std::vector<std::string> videos, others;
  for (const char16_t* table : kPackageMediaTables)
    if (!PrepareMediaTable(FileMgr, DB, table, videos, others, Info)) return false;
  for (const std::string& name : others) Zip.AddFiles(name, false);
  for (const std::string& name : videos) Zip.AddFiles(name, true);
  return true;
}

// Makes sure that every resource of one table whose source can be found has its file in the media
// folder, with equal files stored once. The first pass finds and locks sources and adds up the
// work; the second hashes, copies and updates the database. On false the locks are released and
// the caller drops the archive.
bool ThxPresentationFile::PrepareMediaTable(TzvFileMgr* FileMgr, ThxSQLDB& DB, const std::u16string& Table,
                                            std::vector<std::string>& Videos, std::vector<std::string>& Others,
                                            ThxPresentationsQuickInfoList* Info) {
  const std::string media_folder = FLocation + "media/";
  // All rows are read and the result set is closed before anything is updated. The vector does not
  // grow after that, so the pointers find_packed returns stay valid.
  std::vector<MediaRow> rows;
  {
    std::unique_ptr<ThxDataSet> ds = DB.ExecSQLResultTable(FormatSQL(
        u"SELECT resource_type, resource_uid, r.rowid AS \"r.rowid\", f.rowid AS \"f.rowid\", "
        u"f.file_hash AS \"f.file_hash\", f.filename AS \"f.filename\", f.shared_filename AS \"f.shared_filename\", "
        u"r.original_filename AS \"r.original_filename\" FROM resource JOIN %s r ON r.resource_id = resource.rowid "
        u"LEFT JOIN file f ON f.rowid = r.file_id",
        Table));
    for (bool more = ds->First(); more && !ds->Eof(); more = ds->Next()) {
      MediaRow row;
      row.ResourceType = static_cast<int>(PackageFieldInt(*ds, u"resource_type"));
      row.ResourceUID = PackageFieldText(*ds, u"resource_uid");
      row.TypedRowID = PackageFieldInt(*ds, u"r.rowid");
      row.FileRowID = PackageFieldInt(*ds, u"f.rowid");
      row.FileHash = PackageFieldText(*ds, u"f.file_hash");
      row.FileName = Utf16ToUtf8(PackageFieldText(*ds, u"f.filename"));
      row.SharedFileName = PackageFieldText(*ds, u"f.shared_filename");
      row.OriginalFileName = PackageFieldText(*ds, u"r.original_filename");
      rows.push_back(std::move(row));
    }
  }
  // Totals start again for every table, so the reported progress runs once per table.
  FTotalSize = 0;
  FTotalProgress = 0;
  FLastTotalProg = 0;
  ReportProgress(kStatusPreparing, FTotalSize, 0);
  auto list_of = [&](const MediaRow& row) -> std::vector<std::string>& {
    return row.ResourceType == rtVideo ? Videos : Others;
  };
  auto find_packed = [&](const std::u16string& hash) -> const MediaRow* {
    if (hash.empty()) return nullptr;
    // Both fields must be filled. Rows packed during the second pass fill them as well, so later
    // rows with the same content find them.
    for (const MediaRow& other : rows)
      if (!other.FileHash.empty() && !other.FileName.empty() && other.FileHash == hash) return &other;
    return nullptr;
  };
  auto fail = [&] {
    UnLockAllFiles();
    return false;
  };
  LibraryHashes library(FileMgr);
  auto absolute = [&](const std::u16string& name) {
    const std::string text = Utf16ToUtf8(name);
    return FileMgr ? FileMgr->RelativePathToAbsolutePath(text) : text;
  };

  // First pass: what is packed already, where the others come from, and
  // which hashes the libraries know.
  for (MediaRow& row : rows) {
    // A row whose file has gone missing, or whose name contains a folder part, falls through and
    // is packed anew from its source.
    if (!row.FileHash.empty() && IsPlainPackedName(row.FileName) && FileExists(media_folder + row.FileName)) {
      AddSortedUnique(list_of(row), "media/" + row.FileName);
      continue;
    }
    // Kept before clearing, because the hash still describes the shared source below. The empty
    // fields tell find_packed and the second pass that this row is not packed.
    const std::u16string stored_hash = row.FileHash;
    row.FileHash.clear();
    row.FileName.clear();
    const std::string shared = row.SharedFileName.empty() ? std::string() : absolute(row.SharedFileName);
    if (!shared.empty() && FileExists(shared)) {
      row.SrcFileName = shared;
      row.RelPathType = rptMedia;
      // The row already has its file row, so the copy will update that one instead of inserting
      // another.
      row.MatchedRowID = row.FileRowID;
      row.SHA256Hash = stored_hash;
    } else {
      row.SrcFileName = absolute(row.OriginalFileName);
      row.RelPathType = TzvFileMgr::GetRelativePathType(Utf16ToUtf8(row.OriginalFileName));
      // Without a source the row keeps HasSource false, and the second pass leaves its database
      // entry alone.
      if (row.OriginalFileName.empty() || !FileExists(row.SrcFileName)) continue;
      row.MatchedRowID = 0;
      row.LibraryUID = row.ResourceUID;
    }
    row.HasSource = true;
    struct stat st {};
    // Held from here until the copy is done, so that programs honouring the lock cannot change the
    // file between measuring, hashing and copying. One source that cannot be locked fails the
    // whole save.
    if (!LockFile(row.SrcFileName) || ::stat(row.SrcFileName.c_str(), &st) != 0) return fail();
    row.Locked = true;
    const int64_t size = static_cast<int64_t>(st.st_size);
    if (!row.LibraryUID.empty()) {
      std::u16string hash;
      int64_t modified = 0, lib_size = 0;
      // The library's hash saves reading the file, but it is accepted only while size and date
      // still match the file; otherwise the content is hashed below.
      if (library.Lookup(row.RelPathType, row.ResourceType, row.LibraryUID, hash, modified, lib_size) &&
          !hash.empty() && lib_size == size &&
          CompareFileDates(SQLTime64ToDateTime(modified, true), FileStampLocal(row.SrcFileName)) == 0) {
        row.SHA256Hash = hash;
        if (const MediaRow* packed = find_packed(hash)) {
          row.Found = true;
          row.MatchedRowID = packed->FileRowID;
          row.FoundPackedName = packed->FileName;
        }
      }
    }
    if (row.Found) {
      // No byte of the source will be read, so its lock goes early and its size is not added to
      // the total.
      UnLockFile(row.SrcFileName);
      row.Locked = false;
    } else {
      row.SrcFileSize = size;
      FTotalSize += size;
      // A file with unknown hash is read twice, once to hash and once to copy. For 10 MB the total
      // grows by 20 MB: hashing covers the first 10, copying the rest.
      if (row.SHA256Hash.empty()) FTotalSize += size;
    }
  }

  // Second pass: hash what is unknown, copy what is not packed yet, and
  // point every row of the same file at the one packed copy.
  auto bytes_progress = [this](int64_t, int64_t done) {
    // Shows progress inside the current file without changing FTotalProgress; the finished bytes
    // are credited afterwards through AddPreparationProgress. The returned cancel flag stops the
    // hashing or copying.
    if (FTotalProgress + done != FLastTotalProg) {
      FLastTotalProg = FTotalProgress + done;
      ReportProgress(kStatusPreparing, FTotalSize, FLastTotalProg);
    }
    return FCancelled;
  };
  for (MediaRow& row : rows) {
    // Passes over rows that are already packed, including those an earlier turn of this loop
    // completed together with its own row.
    if (!(row.FileHash.empty() || row.FileName.empty()) || !row.HasSource || !FileExists(row.SrcFileName)) continue;
    std::string packed_name = row.FoundPackedName;
    if (!row.Found) {
      // A shared source with a known hash has its file row and needs no search. When the hash has
      // only now been calculated, the search is worth making for any row.
      bool look = row.MatchedRowID == 0;
      if (row.SHA256Hash.empty()) {
        look = true;
        std::u16string digest;
        if (row.SrcFileSize == 0) {
          digest = HashBytes(hkSHA256, "", 0);
        } else if (!HashFileProgress(hkSHA256, Utf8ToUtf16(row.SrcFileName), digest, bytes_progress)) {
          return fail();  // cancelled, or the file could not be read
        }
        row.SHA256Hash = digest;
        AddPreparationProgress(row.SrcFileSize);
        if (!row.LibraryUID.empty()) library.StoreHash(row.RelPathType, row.LibraryUID, row.SHA256Hash);
      }
      if (look) {
        if (const MediaRow* packed = find_packed(row.SHA256Hash)) {
          row.Found = true;
          row.MatchedRowID = packed->FileRowID;
          packed_name = packed->FileName;
        }
      }
    }
    bool copied = false;
    if (!row.Found) {
      // Only the extension comes from the source, in lower case: "Clip.MP4" becomes a unique name
      // ending in ".mp4". Equal source names from different folders therefore cannot overwrite
      // each other.
      const std::string target = UniqueFileName(media_folder, "", LowerName(ExtractFileExt(row.SrcFileName)));
      if (!CopyFileProgress(row.SrcFileName, target, bytes_progress)) return fail();
      packed_name = ExtractFileName(target);
      copied = true;
    }
    const int64_t done = row.SrcFileSize;
    // Cleared before the loop over all rows, which would otherwise see the bytes again; done
    // carries them to the progress. They are credited even when nothing was copied, since the
    // total included them.
    row.SrcFileSize = 0;
    if (row.Locked) UnLockFile(row.SrcFileName);
    row.Locked = false;
    // The file row and the references to it change together. The slow hashing and copying lie
    // before this point.
    DB.BeginTransaction();
    try {
      if (copied) {
        AddSortedUnique(list_of(row), "media/" + packed_name);
        // An existing file row gets the packed name and loses its shared name, so it no longer
        // points outside the package. With MatchedRowID 0 a new row is inserted and its id taken.
        if (row.MatchedRowID != 0) {
          DB.ExecSQL(FormatSQL(u"UPDATE file SET filename=%s, shared_filename=null WHERE rowid=%d",
                               SingleQuoted(Utf8ToUtf16(packed_name)), row.MatchedRowID));
        } else {
          int64_t inserted = 0;
          DB.ExecSQLBlob(FormatSQL(u"INSERT INTO file (file_hash, filename) VALUES (%s, %s)",
                                   SingleQuoted(row.SHA256Hash), SingleQuoted(Utf8ToUtf16(packed_name))),
                         nullptr, &inserted);
          row.MatchedRowID = inserted;
        }
      }
      AddPreparationProgress(done);
      const std::string source_key = LowerName(row.SrcFileName);
      const std::u16string hash = row.SHA256Hash;
      const int64_t matched = row.MatchedRowID;
      // Completes this row and the other open rows with the same content. If rows 1 and 2 name the
      // same source and row 3 another file with an equal known hash, one copy serves all three,
      // and rows 2 and 3 are skipped when their turn comes.
      for (MediaRow& other : rows) {
        if (!other.FileHash.empty() || !other.HasSource) continue;
        // The test for an empty hash keeps files of unknown content from matching each other;
        // those can match only by source name.
        if (LowerName(other.SrcFileName) != source_key && (hash.empty() || other.SHA256Hash != hash)) continue;
        if (&other != &row) AddPreparationProgress(other.SrcFileSize);
        other.SrcFileSize = 0;
        if (other.Locked) UnLockFile(other.SrcFileName);
        other.Locked = false;
        // The list still refers to the source file, so it is pointed at the copy in the working
        // folder. This changes the clone made in SaveAs.
        if (Info && other.ResourceType == rtPowerPoint)
          Info->UpdatePowerPointInfo(Utf8ToUtf16(other.SrcFileName), Utf8ToUtf16(media_folder + packed_name));
        other.FileName = packed_name;
        other.FileHash = hash;
        // The typed row is written only if its file changes. After an insert this holds for the
        // row itself, whose FileRowID was 0 or belonged to an older file row.
        if (other.FileRowID != matched) {
          other.FileRowID = matched;
          if (const char16_t* typed = TypedTableOf(other.ResourceType))
            DB.ExecSQL(FormatSQL(u"UPDATE %s SET file_id=%d WHERE rowid=%d", std::u16string(typed), matched,
                                 other.TypedRowID));
        }
      }
      DB.Commit();
    } catch (...) {
      DB.Rollback();
      throw;
    }
  }
  return true;
}

// ---- Summary ---------------------------------------------------------------

bool ThxPresentationFile::GetPresentationInfo(TzvFileMgr* FileMgr, const std::string& FileName,
                                              ThxPresentationType& PresentationType, std::u16string& UID,
                                              std::u16string& RevUID, std::u16string& Title, std::u16string& Author,
                                              std::u16string& Words, std::u16string& AspectRatioStr) {
  if (!IsPresentationFile(FileName)) return false;
  // Works in a new folder of its own that is removed on close. Only main.db is extracted, so a
  // summary does not unpack the media.
  ThxPresentationFile package;
  package.SetCleanUpOnClose(true);
  package.QuickOpen(FileName, FileMgr->GetNewPresentationDir());
  bool result = false;
  try {
    if (package.ZipFile()->GetActive()) package.ZipFile()->ExtractFiles("main.db");
    const ThxPresentationInfo info(nullptr, package.DBFileName());
    // A database that needs no conversion is loaded as a presentation, which also gives the slide
    // words. For the others the columns are read straight from the first presentation row without
    // converting anything, and Words is left as the caller passed it.
    if (info.Valid && info.ConvertType == ctNone) {
      std::unique_ptr<ThxPresentation> presentation(ThxPresentationsLoader::DBToPresentation(
          FileMgr, nullptr, nullptr, package.DBFileName(), nullptr, nullptr,
          Utf8ToUtf16(package.Location() + "media/"), u"", 0, false, true));
      if (presentation) {
        UID = presentation->UID();
        PresentationType = presentation->PresentationType();
        Title = presentation->Title();
        Author = presentation->Author();
        AspectRatioStr = presentation->AspectRatioStr();
        Words = PresentationSlideWords(*presentation);
        result = true;
      }
    } else if (FileExists(package.DBFileName())) {
      ThxSQLDB db(package.DBFileName(), u"", true);
      std::unique_ptr<ThxDataSet> row = db.ExecSQLResultTable(
          u"SELECT presentation_uid, presentation_rev_uid, presentation_type, title, author, aspect_ratio FROM "
          u"presentation LIMIT 1");
      if (row && row->First() && !row->Eof()) {
        UID = PackageFieldText(*row, u"presentation_uid");
        RevUID = PackageFieldText(*row, u"presentation_rev_uid");
        PresentationType = static_cast<ThxPresentationType>(PackageFieldInt(*row, u"presentation_type"));
        Title = PackageFieldText(*row, u"title");
        Author = PackageFieldText(*row, u"author");
        AspectRatioStr = PackageFieldText(*row, u"aspect_ratio");
        result = true;
      }
    }
  } catch (const std::exception&) {
    result = false;
  }
  if (AspectRatioStr == u"0") AspectRatioStr = u"Auto";
  package.Close();
  return result;
}

}  // namespace zv

// ---- Import into the libraries ---------------------------------------------

namespace zv {

// Imports a package into the library and then rewrites it without its media. Returns 0 when done,
// 2 when the lock is not to be had, 301 for a wrong kind of file, 302 when the folder, package or
// presentation cannot be opened, 303 when import, saving or the library update fails, 304 for a
// database that is invalid or of a refused conversion type, and 305 when the conversion fails.
int ThxPresentationFile::ImportPresentation(TzvFileMgr* FileMgr, const std::string& FileName, int64_t RowID,
                                            const std::u16string& FileUID, int64_t PresID,
                                            const std::string& TempPath, ThxPresentationType PresentationType) {
  const bool presentation = PresentationType == ptPresentation;
  // The folder scanner takes the same lock; lock names are lower case so
  // that both name one file on a case-sensitive file system.
  const std::string lock_name =
      FileMgr->SharedDataLocksPath() + "fb." + (presentation ? "presentations" : "themes") + ".lck";
  // The lock, the working folder and the package are released in the
  // reverse order of taking on every way out, an exception included: a
  // lock file left behind would fail every later import of the process.
  ThxLockFileInfo lock;
  if (!TakeLockFileExclusive(lock_name, lock, 0)) return 2;
  if (!IsValidFile(FileName, presentation ? ".zvpx" : ".zvtx")) return 301;
  struct WorkingFolder {
    std::string path;
    ~WorkingFolder() {
      if (path.empty()) return;
      std::error_code ec;
      // The package normally has removed the folder by now, since it is destroyed first; removing
      // a missing path is no error. This covers the exits before the package took the folder over.
      std::filesystem::remove_all(ExcludeTrailingPathDelimiter(path), ec);
    }
  } folder;
  try {
    folder.path = CreateUniqueFolder(AddPathDelimiter(TempPath) + "pcImport", Utf16ToUtf8(FileUID) + "-") + "/";
  } catch (const std::exception&) {
    return 302;
  }
  // Declared after the lock and the folder and so destroyed before them: the archive is closed
  // while the lock is still held.
  ThxPresentationFile package;
  package.SetCleanUpOnClose(true);
  int failure = 302;  // the answer when what follows raises
  try {
    if (!package.Open(FileName, folder.path) || !FileExists(package.DBFileName())) return 302;
    const ThxPresentationInfo info(nullptr, package.DBFileName());
    if (!info.Valid || info.ConvertType == ctConvertBlock || info.ConvertType == ctConvertUpgradeReq) return 304;
    // The code is set ahead of the step it belongs to, so an exception out of ConvertDB gives 305
    // like a plain failure. It is put back right after.
    failure = 305;
    if (info.ConvertType == ctConvertUP && !ConvertDB(package.DBFileName(), nullptr)) return 305;
    failure = 302;
    std::unique_ptr<ThxPresentation> loaded;
    {
      // The block closes this connection before the import and SaveAs, which opens the same
      // database again.
      ThxSQLDB db(package.DBFileName(), u"", false);
      db.ExecSQL(u"PRAGMA synchronous=OFF");
      loaded.reset(ThxPresentationsLoader::DBToPresentation(FileMgr, nullptr, &db, "", nullptr, nullptr,
                                                            Utf8ToUtf16(package.Location() + "media/"), u"", 0,
                                                            false, true));
    }
    if (!loaded) return 302;
    failure = 303;
    // A PresID other than 0 names the library presentation to replace; 0 adds a new one.
    ThxImportFlag flag = PresID != 0 ? ThxImportFlag::Replace : ThxImportFlag::Add;
    // A failed import must not go on: saving the package without its media
    // would lose them for good while the library kept nothing of them.
    if (ThxPresentationsLoader::ImportPresentation(FileMgr, loaded.get(), flag, false, nullptr, RowID, PresID) == 0)
      return 303;
    package.SetPackFiles(false);
    // With packing off, SaveAs writes main.db alone, without a "media/" entry. The next Open
    // therefore finds no media folder in the package and keeps packing off.
    if (!package.SaveAs(FileMgr, FileName, nullptr)) return 303;
    std::unique_ptr<ThxSQLDB> library = TzvDatabase::OpenFileTypeDB(
        FileMgr->DataPath(), std::vector<int>{presentation ? ldbPresentations : ldbThemes,
                                              presentation ? ldbPresentationKeys : ldbThemeKeys});
    if (!library) return 303;
    library->AddRevisionTableToUpdate(u"main.file_item", 0);
    library->BeginTransaction();
    try {
      // Comes after SaveAs, when FileName is already the rewritten package. A failure rolls back
      // only this transaction: the package stays rewritten, and the caller gets 303.
      ThxPresentationsLoader::UpdatePresentationInfo(FileMgr, *library, loaded.get(), Utf8ToUtf16(FileName), RowID,
                                                     true);
      library->Commit();
    } catch (const std::exception&) {
      library->Rollback();
      return 303;
    }
  } catch (const std::exception&) {
    return failure;
  }
  return 0;
}

}  // namespace zv
