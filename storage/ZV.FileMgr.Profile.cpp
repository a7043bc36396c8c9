// Data profiles: loading a profile file, the folders of its data location,
// the lock protocol over the lock files of its locks folder, and the
// profiles manager.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <random>

#include "HX.FileList.h"
#include "HX.Files.h"
#include "HX.MessageDlg.h"
#include "HX.OptionsFile.h"
#include "HX.ShellLink.h"
#include "HX.Strings.h"
#include "Platform.Ticks.h"
#include "ZV.FileMgr.h"

namespace zv {
namespace {

// Turns a profile file into the set of folder paths the program works with, and decides which
// processes may use the databases there. Loading reads the profile's record, derives and creates
// the folders, and returns a code. Locking then works inside the locks folder: the protocol file
// is a gate held while client files are counted and made, a living user is known by a client file
// it keeps locked, and an exclusive holder keeps the gate itself. Locking needs the paths, so a
// profile must be loaded first. The manager part creates, renames, lists and deletes the profile
// files that loading reads.
constexpr char kProfileExt[] = ".zvp";
constexpr char16_t kProfileSection[] = u"Profile";
constexpr char kProtocolFile[] = "Protocol.elck";
constexpr char kOptionsLockFile[] = "profile.lck";
constexpr char kOldInfoFile[] = "dbInfo.dat";
constexpr char kClientPrefix[] = "Client (";

// ---- The shared open step of the lock files

bool SameFile(int fd, const std::string& path) {
  // Device and inode together identify a file. They differ when the path was unlinked and made
  // again after fd was opened, and a lock on such an orphan would exclude nobody.
  struct stat by_fd, by_path;
  return ::fstat(fd, &by_fd) == 0 && ::stat(path.c_str(), &by_path) == 0 && by_fd.st_dev == by_path.st_dev &&
         by_fd.st_ino == by_path.st_ino;
}

// An l_len of zero, from the empty initialiser, covers the file to its end however long it grows.
// The lock belongs to the open file description, not the process: a second open in this same
// process conflicts too, and closing some other descriptor of the file does not drop it. The call
// does not wait; a conflict fails at once.
bool LockWhole(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// One attempt: the file (made when missing) opened for reading and writing
// and locked against every other opener; -1 when another holds it.
int TryOpenLockFile(const std::string& path) {
  // This descriptor serves only to make the file; failing because the file exists is the normal
  // case. The open below does not create, so a file deleted between the two steps gives -1 and the
  // caller tries again.
  const int made = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (made >= 0) ::close(made);
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return -1;
  // Locked first, then checked to be the file still at the path: a holder
  // deletes its file before closing it.
  if (!LockWhole(fd) || !SameFile(fd, path)) {
    ::close(fd);
    // Also reached when the lock was granted on a file its former holder had just unlinked; the
    // next attempt makes a fresh one.
    return -1;
  }
  return fd;
}

// From 50 to 499 ms, random so that processes waiting for the same file do not keep retrying in
// step.
uint32_t RandomPauseMs() {
  static thread_local std::mt19937 rng{std::random_device{}()};
  return std::uniform_int_distribution<uint32_t>(50, 499)(rng);
}

// Retries with random pauses while less than WaitMs passed since the first
// try; 0 makes the first try the only one.
int OpenLockFile(const std::string& path, uint32_t WaitMs) {
  // The time is tested only after a failed try, so the wait may overrun by one pause: with WaitMs
  // 2000, a try failing at 1990 ms can still sleep 499 ms and try once more near 2489 ms.
  const uint64_t start = platform::MonotonicMs();
  for (;;) {
    const int fd = TryOpenLockFile(path);
    if (fd >= 0) return fd;
    if (platform::MonotonicMs() - start >= WaitMs) return -1;
    platform::SleepMs(RandomPauseMs());
  }
}

// Resets the caller's variable to -1, so closing twice is harmless and a handle number reused by
// the system is never closed by mistake.
void CloseHandle(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Deletes a held lock file (while still holding it) and closes it.
void DeleteAndClose(int& fd, std::string& name) {
  // Unlinking comes before closing: whoever then gets the lock on the old inode fails the SameFile
  // check and starts over. If the path already leads to another file, that file is left alone.
  if (fd >= 0 && !name.empty() && SameFile(fd, name)) ::unlink(name.c_str());
  name.clear();
  CloseHandle(fd);
}

// A listed lock file goes only when no living process holds it: its lock
// must be had at once. True when it is gone.
bool DeleteIfUnheld(const std::string& path) {
  // Opened without O_CREAT so that the test cannot bring a file back. A missing file counts as
  // gone; any other open error counts as held, which errs towards a living client.
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno == ENOENT;
  bool deleted = false;
  // The lock is kept until after the unlink, so nobody can take the file over between the test and
  // its removal.
  if (LockWhole(fd) && SameFile(fd, path)) deleted = ::unlink(path.c_str()) == 0;
  ::close(fd);
  return deleted;
}

// The casts to unsigned char are needed: tolower is undefined for negative values, which bytes of
// UTF-8 text can be.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                std::tolower(static_cast<unsigned char>(b)); });
}

// With equal sizes, a matching prefix is the whole name.
bool SameNameNoCase(const std::string& a, const std::string& b) { return a.size() == b.size() && StartsWithNoCase(a, b); }

// The number N of "Client (N).ulck"; -1 when the name carries none.
long long ClientNumber(const std::string& file_name) {
  // "Client (12).ulck" gives the stem "Client (12)", the digits "12" and so 12.
  if (!StartsWithNoCase(file_name, kClientPrefix)) return -1;
  const std::string stem = RemoveFileExt(file_name);
  const size_t start = sizeof(kClientPrefix) - 1;
  const size_t close = stem.find(')', start);
  const std::string digits = stem.substr(start, close == std::string::npos ? std::string::npos : close - start);
  // At most nine digits are accepted, which keeps stoll from overflowing and throwing on a strange
  // file name.
  if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return -1;
  return std::stoll(digits);
}

std::vector<std::string> ListNames(const std::string& wildcard, uint32_t attr) {
  std::vector<std::string> names;
  for (ThxFileSearch search(wildcard, attr); search.Found(); search.FindNext()) {
    if (search.Name() == "." || search.Name() == "..") continue;
    // When folders are asked for, a plain file that matches the wildcard is dropped.
    if ((attr & faDirectory) && !(search.Attr() & faDirectory)) continue;
    names.push_back(search.Name());
  }
  return names;
}

void SortLogicalNames(std::vector<std::string>& names) {
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return CompareLogical(Utf8ToUtf16(a), Utf8ToUtf16(b)) < 0;
  });
}

std::vector<std::string> NamesWithoutExt(const std::string& wildcard, uint32_t attr) {
  std::vector<std::string> names = ListNames(wildcard, attr);
  // Extensions go before sorting, so the order is that of the names as returned.
  for (std::string& name : names) name = RemoveFileExt(name);
  SortLogicalNames(names);
  return names;
}

void Warn(const std::u16string& text) { ThxMessageDlg::hxMessageDlg(text, mtWarning, {mbOK}, 0, mrOk); }

const std::u16string kNameTaken = u"This profile name already exists.  Please try a different name.";
const std::u16string kNameInvalid =
    u"A Profile name cannot contain any of the following characters:\r\n\\ / : * ? \" < > |";

}  // namespace

// Accepts a name with or without the profile extension. Nearly every manager method and LoadByFile
// pass through this check before building a path.
bool IsProfileFileName(const std::string& Profile) {
  if (!IsValidPathName(Utf8ToUtf16(Profile)) || Profile == "." || Profile == "..") return false;
  // A name ending in a blank or a dot cannot be stored on Windows shares,
  // where such a profile's data may live: refused as invalid.
  std::string name = Profile;
  // The extension is cut so that the stem is judged: "Youth .zvp" ends in "p", but its stem "Youth
  // " ends in a blank and is refused.
  if (name.size() > 4 && name.compare(name.size() - 4, 4, kProfileExt) == 0) name.resize(name.size() - 4);
  return !name.empty() && name.back() != ' ' && name.back() != '.';
}

// A relative location is taken from the current folder, and "." and ".." are resolved in the text
// alone, without looking at the disk: "/data/old/../main" becomes "/data/main/". The closing
// delimiter is required, as ComputeFolders appends folder names directly.
std::string ExpandDataLocation(const std::string& Location) {
  std::error_code ec;
  std::string full = std::filesystem::absolute(Location, ec).lexically_normal().string();
  if (ec) full = Location;
  return AddPathDelimiter(full);
}

// ---- TzvProfile ------------------------------------------------------------------

TzvProfile::TzvProfile(const TzvFileMgr* Owner) : FOwner(Owner) {}

// Releases the locks and removes this object's client file, so it no longer counts as a user.
TzvProfile::~TzvProfile() { UnLockDB(); }

// Without an owner the process-wide file manager is used.
const TzvFileMgr& TzvProfile::Owner() const { return FOwner ? *FOwner : FileMgr(); }

int TzvProfile::LoadByName(const std::string& ProfileName) { return LoadByFile(ProfileName + kProfileExt); }

// Returns 0 when loaded, 2 for an invalid name or missing file, 3 without a data location, 4
// without an options name and 5 when the location cannot be fully accessed. Codes 2 to 4 come
// before anything on disk or in this object changes.
int TzvProfile::LoadByFile(const std::string& Profile) {
  if (!IsProfileFileName(Profile)) return 2;
  const TzvProfilesMgr profiles(&Owner());
  if (!FileExists(Owner().ProfilesPath() + Profile)) return 2;
  const TzvProfileRec rec = profiles.GetProfileDataByFile(Profile);
  if (rec.DataInstPath.empty()) return 3;
  if (rec.Options.empty()) return 4;
  const std::string d = ExpandDataLocation(rec.DataInstPath);
  ForceDirectories(d);
  GrantFullAccess(Utf8ToUtf16(d));
  ComputeFolders(d, rec.Options);
  if (!HasFullAccess(Utf8ToUtf16(d))) return 5;
  // The uid, name and locale are set only once access is confirmed; the folder fields were already
  // set by ComputeFolders.
  FProfileUID = rec.Id;
  FCurrentProfile = RemoveFileExt(Profile);
  FDesiredLocale = rec.DesiredLocale;
  return 0;
}

// D and the version part v must both end in a delimiter, since everything is plain joining. With D
// "/data/main/", v "7/" and Options "Default", the profile's settings folder is
// "/data/main/7/Options/Default.zvo/". Later paths build on earlier fields, so the order of the
// assignments matters.
void TzvProfile::ComputeFolders(const std::string& D, const std::string& Options) {
  const std::string& v = Owner().DataAppMajorVer();
  const auto made = [](std::string& field, std::string value) {
    field = std::move(value);
    ForceDirectories(field);
  };
  // The old layout lies directly under D. Its paths are only worked out, not created, so loading
  // does not make an old installation appear where there was none.
  FOldDatabaseRootPath = D + "Databases/";
  FOldDataPath = FOldDatabaseRootPath + "Data/";
  FOldDataOptionsPath = D + "Options/";
  FOldDataOptionsFile = FOldDataOptionsPath + Options + ".zvo";
  // Resources have no version part: both layouts share them.
  FResourceRoot = D + "Resources/";
  FSharedDataInstPath = D + v;
  FSharedDataOptionsPath = FSharedDataInstPath + "Options/";
  made(FSharedDataOptionsProfilePath, FSharedDataOptionsPath + Options + ".zvo/");
  made(FSharedDataOptionsProfileDataPath, FSharedDataOptionsProfilePath + "Data/");
  made(FSharedDataOptionsProfileArchivePath, FSharedDataOptionsProfilePath + "Archive/");
  const std::string& data = FSharedDataOptionsProfileDataPath;
  // File names only; no database is created here.
  FSharedDataOptionsProfileLive = data + "Live.Settings.db";
  FSharedDataOptionsProfileAlt = data + "Alt.Settings.db";
  FSharedDataOptionsProfileFoldBack = data + "Foldback.Settings.db";
  FSharedDataOptionsProfileLiveNursery = data + "LiveNursery.Settings.db";
  FSharedDataOptionsProfileLiveMessage = data + "LiveMessage.Settings.db";
  FSharedDataOptionsProfileFoldBackMessage = data + "FoldbackMessage.Settings.db";
  FSharedDataOptionsProfileAltOutMessage = data + "AltOutMessage.Settings.db";
  FSharedDataOptionsProfileAltOutNursery = data + "AltOutNursery.Settings.db";
  made(FSharedDataOptionsThumbnailPath, FSharedDataOptionsProfilePath + "Thumbnails/");
  FDatabaseRootPath = FSharedDataInstPath + "Databases/";
  made(FDataPath, FDatabaseRootPath + "Data/");
  made(FArchivePath, FDatabaseRootPath + "Archive/");
  made(FLocksPath, FDatabaseRootPath + "Locks/");
  made(FDataCachePath, FSharedDataInstPath + "Datacache/");
  made(FDataCacheTempPath, FDataCachePath + "temp/");
  made(FPosterFramePath, FDataCachePath + "Posterframes/");
  made(FThumbnailPath, FDataCachePath + "Thumbnails/");
  made(FResVideoPath, FResourceRoot + "Videos/");
  made(FResImagePath, FResourceRoot + "Images/");
  made(FResAudioPath, FResourceRoot + "Audio/");
  made(FResPresentationPath, FResourceRoot + "Presentations/");
  made(FResThemePath, FResourceRoot + "Themes/");
  made(FResSchedulePath, FResourceRoot + "Schedules/");
  made(FMediaDataPath, FResourceRoot + "SharedMedia/");
}

// ---- The lock protocol -------------------------------------------------------------

bool TzvProfile::LockDB(TzvProfileLockType LockType, uint32_t WaitMs) {
  // An object holds one lock type at a time. Changing the type gives up the old lock first, so
  // another process may get in between, and a failed change leaves no lock at all.
  UnLockDB();
  // The codes are 1 for the old info file, 2 for the protocol file, 3 for living clients under
  // another protocol, 4 for the client file, 5 for other clients in the way of an exclusive lock
  // and 6 for the options lock. LockDBMsg picks its text by them.
  FLockDBErrorNo = 0;
  bool result = false;
  try {
    if (LockType == pltExclusiveWithOld) {
      FDBOldInfoFP = OpenLockFile(FOldDatabaseRootPath + kOldInfoFile, WaitMs);
      if (FDBOldInfoFP < 0) {
        FLockDBErrorNo = 1;
        return false;
      }
    }
    result = TakeClientFiles(LockType, WaitMs);
  } catch (...) {
    // Handles taken before the exception would otherwise stay locked and shut others out.
    UnLockDB();
    throw;
  }
  if (result)
    FHeldLockType = LockType;
  else
    UnLockDB();
  // On failure UnLockDB has dropped whatever was taken on the way, such as the client file when
  // the options lock was refused. It leaves the error number for the caller.
  return result;
}

// Steps from the protocol file to the handle the lock type keeps.
bool TzvProfile::TakeClientFiles(TzvProfileLockType LockType, uint32_t WaitMs) {
  // Client files are made only while this file is held, so the listing, the count and the choice
  // of a number below cannot race with another process doing the same.
  FDBInfoFP = OpenLockFile(FLocksPath + kProtocolFile, WaitMs);
  if (FDBInfoFP < 0) {
    FLockDBErrorNo = 2;
    return false;
  }
  unsigned char protocol = 0;
  // A protocol file just made is empty; nothing is read and the value stays 0.
  if (::pread(FDBInfoFP, &protocol, 1, 0) != 1) protocol = 0;

  // Clients of ended processes are removed; those of living ones stay.
  std::vector<std::string> clients;
  // The system drops a lock when its process ends, so a file left by a crash can be locked and is
  // removed here, while a living client's file cannot.
  for (const std::string& name : ListNames(FLocksPath + "*.ulck", 0))
    if (!DeleteIfUnheld(FLocksPath + name)) clients.push_back(name);
  int others = static_cast<int>(clients.size());
  const TzvProfile* previous = TzvFileMgr::FPreviousProfile;
  // Locks conflict even within one process, so the profile being replaced looks like another user.
  // Only the count is cleared: its name stays in clients, so its number is not handed out again.
  if (others == 1 && TzvFileMgr::FSwitching && previous && previous != this &&
      SameNameNoCase(FLocksPath + clients.front(), previous->FDBClientFileName))
    others = 0;  // the profile being replaced still holds its own client file

  if (protocol != 1) {
    // A byte other than 1 can be replaced only when nobody is connected; living clients under
    // another value are not disturbed.
    if (others > 0) {
      FLockDBErrorNo = 3;
      return false;
    }
    const unsigned char one = 1;
    if (::pwrite(FDBInfoFP, &one, 1, 0) != 1) {
      FLockDBErrorNo = 2;
      return false;
    }
  }

  if (LockType == pltUseLock || LockType == pltOptions) {
    // The search for a free number needs ascending numbers. In plain text order "(10)" comes
    // before "(2)", and with 1, 2 and 10 in use the loop would stop at 2, which is taken.
    SortLogicalNames(clients);
    // Finds the lowest free number: with 1, 2 and 4 in use, n goes to 2, then 3, and stops at 4,
    // giving "Client (3).ulck". Names without a number are skipped.
    long long n = 1;
    for (const std::string& name : clients) {
      const long long v = ClientNumber(name);
      if (v < 0) continue;
      if (n < v) break;
      if (n == v) ++n;
    }
    FDBClientFileName = FLocksPath + Format("Client (%d).ulck", static_cast<int64_t>(n));
    FDBClientFP = OpenLockFile(FDBClientFileName, WaitMs);
    if (FDBClientFP < 0) {
      // Name and handle are set or empty together; DeleteAndClose relies on the pair.
      FDBClientFileName.clear();
      FLockDBErrorNo = 4;
      return false;
    }
    // An options lock is a client file plus one shared file, so it counts as a user and also
    // excludes other options holders.
    if (LockType == pltOptions) {
      FDBOptionsFileName = FLocksPath + kOptionsLockFile;
      FDBOptionsFP = OpenLockFile(FDBOptionsFileName, WaitMs);
      if (FDBOptionsFP < 0) {
        FDBOptionsFileName.clear();
        FLockDBErrorNo = 6;
        return false;
      }
    }
  }

  // A sole holder keeps the protocol file open: everybody else waits at it.
  if (LockType == pltExclusive && others == 0) return FDBInfoFP >= 0;
  // Others are connected, so the exclusive request fails and the gate is opened again below.
  if (LockType == pltExclusive) FLockDBErrorNo = 5;
  // Users let go of the protocol file so that the next client can enter. From here their locked
  // client file alone shows that they are present.
  CloseHandle(FDBInfoFP);
  switch (LockType) {
    case pltUseLock: return FDBClientFP >= 0;
    case pltOptions: return FDBOptionsFP >= 0;
    default: return false;
  }
}

// Can be called with nothing held. The protocol file goes last, so after a failed attempt the
// client files are removed while the gate is still closed. It is closed but not deleted, because
// it carries the protocol byte.
void TzvProfile::UnLockDB() {
  CloseHandle(FDBOldInfoFP);
  DeleteAndClose(FDBOptionsFP, FDBOptionsFileName);
  DeleteAndClose(FDBClientFP, FDBClientFileName);
  CloseHandle(FDBInfoFP);
  FHeldLockType = pltNone;
}

bool TzvProfile::LockDBMsg(const TzvFileMgr& FileMgr, TzvProfileLockType LockType) {
  // Repeats until the lock is had or the user gives up. In silent mode the first failure is final
  // and no dialog appears.
  for (;;) {
    if (LockDB(LockType)) return true;
    if (FileMgr.SilentMode()) return false;
    std::u16string text;
    switch (FLockDBErrorNo) {
      case 3:
        text = u"This database is currently being accessed by someone on a MAC not using the SMB protocol.";
        break;
      case 1:
      case 2:
      case 5:
      case 6:
        text = LockType == pltUseLock || LockType == pltOptions
                   ? u"This database is currently being updated by another process and cannot be open at this time."
                   : u"It appears that other users are accessing this database. Make sure all other users are "
                     u"logged out of Zevarinthal and then try again.";
        break;
      default:
        text = u"There was a general error when trying to obtain a lock on the database.";
    }
    const TModalResult answer = ThxMessageDlg::hxMessageDlgEx(
        u"Database Access Error", text, mtWarning, {}, {{u"Retry", mrRetry}, {u"Cancel", mrCancel}}, 0, mrCancel);
    // Closing the dialog in any way other than Retry counts as giving up.
    if (answer != mrRetry) return false;
  }
}

// ---- TzvProfilesMgr ------------------------------------------------------------------

const TzvFileMgr& TzvProfilesMgr::Mgr() const { return FFileMgr ? *FFileMgr : FileMgr(); }

// Takes a name without extension; an empty result means the name is invalid, and callers test for
// it.
std::string TzvProfilesMgr::ProfileFileName(const std::string& ProfileName) const {
  if (!IsProfileFileName(ProfileName)) return "";
  return Mgr().ProfilesPath() + ProfileName + kProfileExt;
}

// The plain name comes first, then numbers from 2: "New Profile", "New Profile (2)". The test
// ignores letter case, so "new profile" also occupies the first.
std::string TzvProfilesMgr::GetNextProfileName() const {
  const std::string base = "New Profile";
  if (!ProfileExistsByName(base)) return base;
  for (int n = 2;; ++n) {
    const std::string name = base + " (" + std::to_string(n) + ")";
    if (!ProfileExistsByName(name)) return name;
  }
}

bool TzvProfilesMgr::CreateNewProfile(const std::string& ProfileName, const std::string& Location,
                                      const std::string& OptionsName, const std::string& LocaleName,
                                      bool CreateFolder) const {
  // Must come before the test for existence, which answers false for an invalid name and would
  // make it look free.
  if (!IsProfileFileName(ProfileName)) {
    Warn(kNameInvalid);
    return false;
  }
  if (ProfileExistsByName(ProfileName)) {
    Warn(kNameTaken);
    return false;
  }
  // The empty uid makes SaveProfileData create a new one.
  return SaveProfileData({"", ProfileName, Location, OptionsName, LocaleName}, CreateFolder);
}

bool TzvProfilesMgr::UpdateProfile(const std::string& ProfileName, const std::string& NewName,
                                   const std::string& DataInstPath, const std::string& Options,
                                   const std::string& LocaleName) const {
  // Both names are checked because ProfileFileName gives an empty path for an invalid one, and the
  // rename below would be handed it.
  if (!IsProfileFileName(NewName) || !IsProfileFileName(ProfileName)) {
    Warn(kNameInvalid);
    return false;
  }
  // The file system tells letter cases apart: any other name is a rename,
  // and it never replaces another profile's file.
  if (NewName != ProfileName) {
    const std::string from = ProfileFileName(ProfileName);
    const std::string to = ProfileFileName(NewName);
    // The test for existence is needed because rename silently replaces an existing file.
    if (FileOrFolderExists(to) || std::rename(from.c_str(), to.c_str()) != 0) {
      Warn(kNameTaken);
      return false;
    }
  }
  // Read after the rename, from the file under its new name, so the uid is carried over and the
  // profile keeps its identity.
  TzvProfileRec rec = GetProfileDataByName(NewName);
  rec.Name = NewName;
  rec.Options = Options;
  rec.DataInstPath = AddPathDelimiter(DataInstPath);
  rec.DesiredLocale = LocaleName;
  return SaveProfileData(rec, false);
}

bool TzvProfilesMgr::DeleteProfileByName(const std::string& ProfileName) const {
  return IsProfileFileName(ProfileName) && DeleteProfileByFile(ProfileName + kProfileExt);
}

// Removes the profile file alone; the data folders it points to stay.
bool TzvProfilesMgr::DeleteProfileByFile(const std::string& Profile) const {
  return IsProfileFileName(Profile) && DeleteFileName(Mgr().ProfilesPath() + Profile);
}

TzvProfileRec TzvProfilesMgr::GetProfileDataByName(const std::string& ProfileName) const {
  // The record still carries the given name, with the other fields empty and no locale selected.
  if (!IsProfileFileName(ProfileName)) return {"", ProfileName, "", "", kNoLocaleSelected};
  return GetProfileDataByFile(ProfileName + kProfileExt);
}

// Reports no error: an invalid name gives a record with empty fields, and LoadByFile turns an
// empty location or options name into its codes 3 and 4.
TzvProfileRec TzvProfilesMgr::GetProfileDataByFile(const std::string& Profile) const {
  TzvProfileRec rec;
  rec.Name = RemoveFileExt(Profile);
  rec.DesiredLocale = kNoLocaleSelected;
  if (!IsProfileFileName(Profile)) return rec;
  ThxOptionsFile file(Mgr().ProfilesPath() + Profile, false);
  file.SetTree(kProfileSection);
  rec.Id = Utf16ToUtf8(file.ReadString(u"Id"));
  rec.DataInstPath = Utf16ToUtf8(file.ReadString(u"AppInstDataDir"));
  rec.Options = Utf16ToUtf8(file.ReadString(u"Options"));
  // A profile without this entry reads as no locale selected, not as an empty locale.
  rec.DesiredLocale = Utf16ToUtf8(file.ReadString(u"DesiredLocale", Utf8ToUtf16(kNoLocaleSelected)));
  return rec;
}

bool TzvProfilesMgr::SaveProfileData(const TzvProfileRec& AProfileRec, bool CreateFolder) const {
  const std::string file_name = ProfileFileName(AProfileRec.Name);
  if (file_name.empty()) return false;
  ThxOptionsFile file(file_name, false);
  file.SetTree(kProfileSection);
  // An existing uid is written back unchanged; only a record without one gets a new uid.
  file.WriteString(u"Id", AProfileRec.Id.empty() ? CreateUID() : Utf8ToUtf16(AProfileRec.Id));
  file.WriteString(u"AppInstDataDir", Utf8ToUtf16(AProfileRec.DataInstPath));
  file.WriteString(u"Options", Utf8ToUtf16(AProfileRec.Options));
  file.WriteString(u"DesiredLocale", Utf8ToUtf16(AProfileRec.DesiredLocale));
  file.SaveChanges();
  if (CreateFolder) {
    ForceDirectories(AProfileRec.DataInstPath);
    GrantFullAccess(Utf8ToUtf16(AProfileRec.DataInstPath));
    ForceDirectories(AddPathDelimiter(AProfileRec.DataInstPath) + AProfileRec.Options);
  }
  return true;
}

std::vector<std::string> TzvProfilesMgr::GetProfilesList() const {
  return NamesWithoutExt(Mgr().ProfilesPath() + "*" + kProfileExt, 0);
}

// Options sets are folders ending in ".zvo" below the version folder, as ComputeFolders makes
// them; the names come back without the ending.
std::vector<std::string> TzvProfilesMgr::GetOptionsList(const std::string& DataInstPath) const {
  return NamesWithoutExt(AddPathDelimiter(DataInstPath) + Mgr().DataAppMajorVer() + "Options/*.zvo", faDirectory);
}

// The old layout keeps its options directly under the data location, without the version part.
std::vector<std::string> TzvProfilesMgr::GetOldOptionsList(const std::string& DataInstPath) const {
  return NamesWithoutExt(AddPathDelimiter(DataInstPath) + "Options/*.zvo", faDirectory);
}

// Letter case is ignored: "YOUTH" beside "youth" would be two profiles in
// the menu that the user cannot tell apart, and one on a Windows share.
bool TzvProfilesMgr::ProfileExistsByName(const std::string& ProfileName) const {
  const std::string file = ProfileFileName(ProfileName);
  if (file.empty()) return false;
  // An exact match settles it without listing the folder; otherwise the names are compared with
  // letter case folded.
  if (FileExists(file)) return true;
  const std::u16string folded = FoldCase(Utf8ToUtf16(ProfileName));
  for (const std::string& name : GetProfilesList())
    if (FoldCase(Utf8ToUtf16(name)) == folded) return true;
  return false;
}

bool TzvProfilesMgr::ProfileExistsByFile(const std::string& Profile) const { return FileExists(Profile); }

namespace {

// Expects d with its closing delimiter; an empty v selects the old layout. Resources are looked
// for directly under d in both cases. A Databases folder with nothing in it does not count as an
// instance.
bool ValidInstance(const std::string& d, const std::string& v) {
  const std::string databases = d + v + "Databases/";
  return DirectoryExists(d + "Resources/") && DirectoryExists(d + v + "Options/") && DirectoryExists(databases) &&
         !IsFolderEmpty(databases);
}

}  // namespace

bool TzvProfilesMgr::ValidProfileInstance(const std::string& InstancePath) const {
  return ValidInstance(ExpandDataLocation(InstancePath), Mgr().DataAppMajorVer());
}

bool TzvProfilesMgr::ValidOldProfileInstance(const std::string& InstancePath) const {
  return ValidInstance(ExpandDataLocation(InstancePath), "");
}

}  // namespace zv
