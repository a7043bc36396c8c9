// The file manager: folders, the temporary-folder lock, the identity file,
// profile switching, users and the web resource addresses. The profile and
// its lock protocol are in ZV.FileMgr.Profile.cpp, the path tokens in
// ZV.FileMgr.Tokens.cpp.
#include "ZV.FileMgr.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <mutex>

#include "HX.Cursor.h"
#include "HX.FileList.h"
#include "HX.Files.h"
#include "HX.OptionsFile.h"
#include "HX.Registry.h"
#include "HX.SQLiteDB.h"
#include "HX.ShellLink.h"
#include "HX.Strings.h"

namespace zv {
namespace {

constexpr char kCompany[] = "Halvex/";
// Has no "/" of its own, unlike kCompany, because a version suffix such as "/" or ".v7/" follows
// it.
constexpr char kProduct[] = "Zevarinthal";
constexpr char16_t kTempMutexName[] = u"ZevarinthalTmpLckMutex";
constexpr char kTempLockFile[] = "tmp.lck";

// ---- Registered services of higher layers

std::mutex g_services_lock;
// This slot and the two below are guarded by g_services_lock. An empty function means that nothing
// is registered.
TzvConvertSettingsMethod g_convert_settings;
TzvDatabaseCheckMethod g_database_check;
std::string g_help_file;

// A copy of a registered service, or raises naming how to register it.
template <typename Method>
Method Registered(const Method& slot, const char* missing) {
  // The lock covers only the copy. The caller runs the service after it is released, so the
  // service may itself use functions that take this mutex, which is not recursive.
  std::lock_guard guard(g_services_lock);
  if (!slot) throw EzvServiceMissing(missing);
  return slot;
}

// ---- Web resource addresses

constexpr char kResourceServerURL[] = "https://resources.halvex.com/";
constexpr char kIntegratedStoreURL[] = "https://store.halvex.com/";
constexpr char kMakerSiteURL[] = "https://www.halvex.com/";
constexpr char kResourceHostURL[] = "https://resources.halvex.com/current";
constexpr char kAccountServiceURL[] = "https://account.halvex.com/api/";

// A machine-wide override of an endpoint, else Default.
std::string WebEndpoint(const char16_t* Name, const std::string& Default) {
  try {
    ThxRegistry reg(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKeyReadOnly(kWebEndpointsKey)) return Default;
    const std::u16string value = reg.ReadString(Name, u"");
    // An empty value cannot blank out an endpoint; it counts as no override.
    return value.empty() ? Default : Utf16ToUtf8(value);
  } catch (const std::exception&) {
    return Default;  // a value of another type counts as none
  }
}

// The strings all derive from Base and change together, under Lock.
struct WebAddresses {
  std::mutex Lock;
  std::string Base, Extensions, UpdatesSub, UpdatesSubB, Updates7, Updates7B, Bibles;
};

void SetWebAddresses(WebAddresses& web, const std::string& url) {
  // Callers hold web.Lock, except while Web() builds the object and no other thread can reach it
  // yet. A base without a final "/" gets one, so "host" gives "host/updates/7/".
  const std::string base = url.empty() || url.back() != '/' ? url + "/" : url;
  web.Base = base;
  web.Extensions = base + "extensions/7/";
  web.UpdatesSub = base + "updates/sub/";
  web.UpdatesSubB = base + "updates/subb/";
  web.Updates7 = base + "updates/7/";
  web.Updates7B = base + "updates/7b/";
  web.Bibles = base + "bibles/6/";
}

// Made on first use with the maker's resource server.
WebAddresses& Web() {
  // The static initialiser runs once even when threads race to it. The object is never deleted, so
  // it stays usable while other statics are destroyed at exit.
  static WebAddresses* web = [] {
    auto* w = new WebAddresses;
    SetWebAddresses(*w, kResourceServerURL);
    return w;
  }();
  return *web;
}

std::string ReadWeb(std::string WebAddresses::*field) {
  WebAddresses& web = Web();
  std::lock_guard guard(web.Lock);
  // The returned copy is made before the guard unlocks, so a concurrent SetWebResourceBaseURL
  // cannot change the string while it is read.
  return web.*field;
}

// ---- The process-wide instance

std::unique_ptr<TzvFileMgr> g_file_mgr;

void ForceFolder(const std::string& folder) { ForceDirectories(folder); }

// The registry text form of a GUID: braces and upper-case hexadecimal.
std::string GUIDToRegistryText(const TGUID& g) {
  // The text has 38 characters (32 digits, four hyphens, two braces) and a terminating null, which
  // fits in 40.
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.D1, g.D2, g.D3, g.D4[0],
                g.D4[1], g.D4[2], g.D4[3], g.D4[4], g.D4[5], g.D4[6], g.D4[7]);
  return buf;
}

// Renames unless the target exists (a plain rename would replace it).
void RenameNoReplace(const std::string& from, const std::string& to) {
  // The result of rename is ignored: a source that does not exist just leaves things as they are,
  // so this can run at every start.
  if (!FileOrFolderExists(to)) std::rename(from.c_str(), to.c_str());
}

}  // namespace

// Static, hence shared by every instance: while one file manager switches, SetActiveProfile on any
// other returns 1.
bool TzvFileMgr::FSwitching = false;
TzvProfile* TzvFileMgr::FPreviousProfile = nullptr;

// A later registration replaces the earlier one, and an empty function clears it.
void RegisterConvertSettings(TzvConvertSettingsMethod Method) {
  std::lock_guard guard(g_services_lock);
  g_convert_settings = std::move(Method);
}

void RegisterDatabaseCheck(TzvDatabaseCheckMethod Method) {
  std::lock_guard guard(g_services_lock);
  g_database_check = std::move(Method);
}

std::string ApplicationHelpFile() {
  std::lock_guard guard(g_services_lock);
  return g_help_file;
}

void SetWebResourceBaseURL(const std::string& URL) {
  WebAddresses& web = Web();
  std::lock_guard guard(web.Lock);
  SetWebAddresses(web, URL);
}

std::string GetWebResourceBaseURL() { return ReadWeb(&WebAddresses::Base); }
std::string ExtensionsURL() { return ReadWeb(&WebAddresses::Extensions); }
std::string BiblesURL() { return ReadWeb(&WebAddresses::Bibles); }
std::string IntegratedStoreURL() { return kIntegratedStoreURL; }
std::string MakerSiteURL() { return kMakerSiteURL; }
std::string ResourceHostURL() { return WebEndpoint(u"ResourceHostURL", kResourceHostURL); }
std::string AccountServiceURL() { return WebEndpoint(u"AccountServiceURL", kAccountServiceURL); }
std::string WebCAFile() { return WebEndpoint(u"CAFile", ""); }

std::string GetUpdatesURL(bool Channel) {
  const bool support = FileExists("support.txt");
  if (Channel) return ReadWeb(support ? &WebAddresses::UpdatesSubB : &WebAddresses::UpdatesSub);
  return ReadWeb(support ? &WebAddresses::Updates7B : &WebAddresses::Updates7);
}

// ---- Construction --------------------------------------------------------------

std::string TzvFileMgr::GetAppFolder(int Version) {
  switch (Version) {
    case 5: return "";
    case 6: return "v6.1/";
    case 7: return "v7/";
    default: return "v8/";
  }
}

// The order matters: the base paths are set first, ComputeComputerFolders builds on them, and the
// temporary lock is taken before the identity file is touched. Older versions stop after the lock
// and get no user ID.
TzvFileMgr::TzvFileMgr(int Version) : FVersion(Version == 0 ? 7 : Version) {
  const bool current = FVersion == 7;
  const std::string suffix = FVersion == 5 ? "/" : "." + GetAppFolder(FVersion);
  // Version 7 gets "v6.1/" here as version 6 does, so this value differs from GetAppFolder(7),
  // which is "v7/".
  FDataAppMajorVer = FVersion == 5 ? "" : "v6.1/";
  FLocalUserPath = GetHomeFolder() + kCompany + kProduct + suffix;
  FSharedPath = GetCommonDocumentsFolder() + kCompany + kProduct + "/";
  if (current) {
    const std::string company = GetCommonAppDataFolder() + kCompany;
    ForceFolder(company);
    GrantFullAccess(Utf8ToUtf16(company));
  }
  ComputeComputerFolders(current);
  // Moves the file from the data folder to the settings folder. Both paths come from
  // ComputeComputerFolders, so this cannot run earlier; a file already in the settings folder
  // wins.
  RenameNoReplace(FLocalUserDataPath + "BibleSettings.ini", BibleSettingsFile());
  // The folder name is that of version 7 whatever FVersion is, so instances for older data share
  // one temporary folder and one lock file with the current ones.
  FTempRootPath = GetAppTempFolder() + "zv/" + GetAppFolder(7);
  FTempPath = FTempRootPath + "temp/";
  TakeTempLock();
  if (!current) return;
  try {
    InitUserID();
  } catch (...) {
    ReleaseTempLock();  // no destructor runs for an instance that was never made
    throw;
  }
}

// Fields are filled in order of dependence: for example, FBiblePluginsPath must be set before the
// download and lock paths that extend it.
void TzvFileMgr::ComputeComputerFolders(bool Current) {
  // Sets the field for every version but creates the folder only for the current one. If older
  // instances created theirs, CreateLastVersion would find a profiles folder for each version it
  // tries.
  const auto made = [Current](std::string& field, std::string value) {
    field = std::move(value);
    if (Current) ForceFolder(field);
  };
  const std::string suffix = FVersion == 5 ? "/" : "." + GetAppFolder(FVersion);
  const std::string ca = GetCommonAppDataFolder() + kCompany;
  FComputerPath = ca + kProduct + suffix;
  // Carries no version suffix, so it names the version 5 location; for version 5 it equals
  // FComputerSettingsPath.
  FOldComputerSettingsPath = ca + kProduct + "/Settings/";
  made(FProfilesPath, FComputerPath + "Profiles/");
  made(FComputerSettingsPath, FComputerPath + "Settings/");
  made(FLocalUserSettingsPath, FLocalUserPath + "Settings/");
  made(FComputerAddictDictPath, FComputerPath + "Dictionaries/");
  made(FLocalUserAddictPath, FLocalUserPath + "Spelling/");
  FCustomFontFallbacksPath = FComputerSettingsPath + "CustomFontFallbacks.dat";
  FSuperfontsPath = FComputerSettingsPath + "CompatibilityFonts.dat";
  made(FBiblePluginsPath, FComputerPath + "Plugins/Bibles/");
  FBibleDownloadDBFileName = FBiblePluginsPath + "bible_downloads";
  made(FBibleLocksPath, FBiblePluginsPath + "Locks/");
  made(FPackagesPluginsPath, FComputerPath + "Plugins/Packages/");
  FDemoPackageFileName = FPackagesPluginsPath + "demo.v3.zvpck";
  made(FExtensionsPath, FComputerPath + "Plugins/Extensions/");
  made(FTransitionsPath, FComputerPath + "Plugins/Transitions/");
  made(FEffectsPath, FComputerPath + "Plugins/Effects/");
  made(FShapesPath, FComputerPath + "Plugins/Shapes/");
  FShapesPresetFile = FShapesPath + "HX.PresetShapes.1.xml";
  FShapesListFile = FShapesPath + "HX.ShapesList.xml";
  made(FComputerDataPath, FComputerPath + "Datacache/");
  made(FWebPath, FComputerPath + "Plugins/Web/");
  made(FUpdatesPath, FComputerPath + "Plugins/Updates/");
  made(FLocalUserDataPath, FLocalUserPath + "Datacache/");
}

std::unique_ptr<TzvFileMgr> TzvFileMgr::CreateQuick(int Version) {
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<TzvFileMgr>(new TzvFileMgr(Version));
}

std::unique_ptr<TzvFileMgr> TzvFileMgr::Create(int Version) {
  std::unique_ptr<TzvFileMgr> mgr = CreateQuick(Version);
  mgr->CheckForConversion();
  return mgr;
}

void TzvFileMgr::CheckForConversion() {
  // Leaving before the lookup lets older instances be created with no conversion registered.
  if (FVersion != 7) return;
  const TzvConvertSettingsMethod convert = Registered(
      g_convert_settings,
      "no settings conversion registered: the settings store registers one with zv::RegisterConvertSettings");
  convert(*this);
  // Taken only after the conversion has returned, so the help file stays unset when the conversion
  // throws.
  std::lock_guard guard(g_services_lock);
  g_help_file = FWebPath + "zevarinthal74.chm";
}

std::unique_ptr<TzvFileMgr> TzvFileMgr::CreateLastVersion(const TzvFileMgr& FileMgr) {
  // From version 7 this tries 6, then 5; from version 5 the loop does not run and the result is
  // null. An instance that does not fit is destroyed before the next one is made.
  for (int version = FileMgr.Version() - 1; version >= 5; --version) {
    std::unique_ptr<TzvFileMgr> older = Create(version);
    if (DirectoryExists(older->ProfilesPath())) return older;
  }
  return nullptr;
}

std::unique_ptr<TzvFileMgr> TzvFileMgr::CreateFileMgrDefaultProfile() {
  std::unique_ptr<TzvFileMgr> mgr = CreateQuick(7);
  // Both flags must be set before the load: silent mode keeps SaveDefaultProfile from writing the
  // history file, and IgnoreDBVer skips the database check. The load result is dropped, so a
  // caller must test ActiveProfile() for null.
  mgr->SetSilentMode(true);
  mgr->SetIgnoreDBVer(true);
  mgr->LoadDefaultProfile();
  return mgr;
}

TzvFileMgr::~TzvFileMgr() {
  ReleaseTempLock();
  FActiveProfile.reset();
}

// ---- The shared temporary folder -------------------------------------------

void TzvFileMgr::TakeTempLock() {
  FTempMutex = ThxMutex::Create(kTempMutexName);
  // Holding the mutex while the lock file is taken keeps this process from entering the folder
  // while a last holder is emptying it. If the mutex is not obtained, the lock file is still tried
  // and the mutex is not unlocked.
  const bool guarded = ThxMutex::Lock(FTempMutex, INFINITE);
  // A missing folder is made and the attempt repeated once by the lock itself.
  TakeLockFile(FTempPath + kTempLockFile, FTempLock, 0, false);
  if (guarded) FTempMutex->UnLock();
}

void TzvFileMgr::ReleaseTempLock() {
  // A null mutex means that the lock was never taken or is already released, so a second call does
  // nothing.
  if (!FTempMutex) return;
  const bool guarded = ThxMutex::Lock(FTempMutex, INFINITE);
  // Deleted only by the last holder; then nobody uses the folder any more.
  if (ReleaseLockFile(FTempLock)) DeleteFolderFiles(FTempPath + "*", false);
  if (guarded) FTempMutex->UnLock();
  FTempMutex.reset();
}

std::string TzvFileMgr::GetNewPresentationDir() const { return CreateUniqueFolder(FTempPath, "pres-") + "/"; }

// ---- Identity ------------------------------------------------------------------

void TzvFileMgr::InitUserID() {
  const std::string file = UserIDFile();
  if (!FileExists(file)) {
    // Carries the ID over from older data so that the user keeps it. Only the newest older version
    // with a profiles folder is asked; when that one has no ID file, none before it is tried.
    if (std::unique_ptr<TzvFileMgr> older = CreateLastVersion(*this)) {
      const std::string source = older->UserIDFile();
      if (FileExists(source) && !FileOrFolderExists(file)) {
        std::error_code ec;
        // With the error code a failed copy does not throw; a new ID is then made below.
        std::filesystem::copy_file(source, file, ec);
      }
    }
  }
  // Drops the read-only attribute so that SaveChanges can write; it is set again on success and on
  // failure alike.
  SetFileAttr(file, faHidden);
  try {
    ThxOptionsFile options(file, false);
    options.SetTree(u"User_Settings");
    FUserID = Utf16ToUtf8(options.ReadString(u"UserID"));
    // An existing ID is never replaced, because GetUserInfo finds the user's database row by it. A
    // new one is saved at once so that the next start reads the same value.
    if (FUserID.empty()) {
      FUserID = GUIDToRegistryText(NewGUID());
      options.WriteString(u"UserID", Utf8ToUtf16(FUserID));
      options.SaveChanges();
    }
  } catch (...) {
    SetFileAttr(file, faHidden | faReadOnly);
    throw;
  }
  SetFileAttr(file, faHidden | faReadOnly);
}

// ---- Profile switching -----------------------------------------------------------

int TzvFileMgr::LoadProfileByName(const std::string& ProfileName) {
  return LoadProfileByFile(ProfileName + ".zvp");
}

int TzvFileMgr::LoadProfileByFile(const std::string& Profile) {
  const ThxScopedHourGlass busy;
  auto profile = std::make_unique<TzvProfile>(this);
  const int loaded = profile->LoadByFile(Profile);
  // Results 2 and 5 clear the name as well, so it always belongs to the latest load.
  FUnreadableProfileFile = loaded == 3 || loaded == 4 ? FProfilesPath + Profile : std::string();
  // A failed load ends here: the active profile stays and no change event fires.
  if (loaded != 0) return loaded;
  return SetActiveProfile(std::move(profile));
}

// Swaps the new profile in first, then checks and announces it, and swaps back if anything throws.
// The check and OnChange therefore already see Value as the active profile. A null Value closes
// the current profile.
int TzvFileMgr::SetActiveProfile(std::unique_ptr<TzvProfile> Value) {
  // Refuses a switch started from inside a switch, for instance by an OnChange handler; Value is
  // then freed and no event fires.
  if (FSwitching) return 1;
  FSwitching = true;
  FPreviousProfile = FActiveProfile.get();
  // Value is empty after the move below, so the plain pointer is kept for the checks that follow.
  TzvProfile* const value = Value.get();
  std::unique_ptr<TzvProfile> previous;
  bool swapped = false;  // Value became active and the previous profile waits in `previous`
  TzvProfileLockType relock = pltNone;
  std::exception_ptr missing_service;
  int result = 0;
  try {
    if (OnBeforeChange) OnBeforeChange(*this);
    previous = std::move(FActiveProfile);
    FActiveProfile = std::move(Value);
    swapped = true;
    if (value && !FIgnoreDBVer) {
      // The same profile again: its locks go first, so that the new object
      // can take them; the object itself stays until the switch succeeded.
      if (previous && previous->ProfileUID() == value->ProfileUID()) {
        // Read before UnLockDB, after which the held type is gone and could not be restored on
        // failure.
        relock = previous->HeldLockType();
        previous->UnLockDB();
      }
      const TzvDatabaseCheckMethod check = Registered(
          g_database_check, "no database check registered: the data check registers one with zv::RegisterDatabaseCheck");
      // The exception is caught below and turned into result 1, so a refused check and a throwing
      // one take the same way back.
      if (!check(*this, *value)) throw EAbort("database check failed");
    }
    if (OnChange) OnChange(*this);
    // Runs inside the try, so a history file that cannot be written also undoes the switch. With
    // no active profile it writes nothing and the recorded default stays.
    SaveDefaultProfile();
    // Last, because from here there is no way back: the old profile and its locks are gone.
    previous.reset();
  } catch (const EzvServiceMissing&) {
    // Kept instead of rethrown at once, so that the old profile is restored and OnAfterChange runs
    // before the caller sees it.
    missing_service = std::current_exception();
    result = 1;
  } catch (...) {
    result = 1;
  }
  // A failure before the swap leaves the active profile as it was (Value
  // goes with the parameter).
  if (result != 0 && swapped) {
    FActiveProfile = std::move(previous);  // frees Value
    // Works only after the line above: destroying Value releases the locks it took on the same
    // files.
    if (relock != pltNone && FActiveProfile) FActiveProfile->LockDB(relock);
  }
  FSwitching = false;
  FPreviousProfile = nullptr;
  // Fires after failures as well as successes. FSwitching is already cleared, so a handler may
  // start another switch.
  if (OnAfterChange) OnAfterChange(*this);
  if (missing_service) std::rethrow_exception(missing_service);
  return result;
}

void TzvFileMgr::SaveDefaultProfile() {
  if (FSilentMode || ActiveProfileName().empty()) return;
  ThxOptionsFile history(HistoryFile(), false);
  // The entry is filed under the path of the executable, so copies of the program in different
  // places each remember their own default.
  history.SetTree(ExePath());
  history.WriteString(u"default_profile", Utf8ToUtf16(ActiveProfileName() + ".zvp"));
  history.SaveChanges();
}

int TzvFileMgr::LoadDefaultProfile() {
  std::string file;
  {
    // The block closes the history file before the profile is loaded, since a successful load
    // opens it again in SaveDefaultProfile.
    ThxOptionsFile history(HistoryFile(), false);
    history.SetTree(ExePath());
    file = Utf16ToUtf8(history.ReadString(u"default_profile"));
  }
  if (file.empty()) {
    const TzvProfilesMgr profiles(this);
    const std::vector<std::string> list = profiles.GetProfilesList();
    // Without a recorded default, several profiles leave the choice to the caller, a single one
    // such as "Main" is loaded as "Main.zvp", and none at all leads to a new "Default" in the
    // shared folder.
    if (list.size() > 1) return 6;
    if (list.empty()) {
      const std::string name = "Default";
      profiles.CreateNewProfile(name, FSharedPath + "Default/", "Default", "", true);
      file = name + ".zvp";
    } else {
      file = list.front() + ".zvp";
    }
  }
  return LoadProfileByFile(file);
}

// ---- Users ---------------------------------------------------------------------

void TzvFileMgr::GetUserInfo(const std::u16string& UserName, TDateTime LoginDate, int64_t& UserRowID,
                             int32_t& UserSeqID, int64_t& UserRunCount) const {
  // Set first because every early return and failure leaves them as the answer: no row, and a
  // first run.
  UserRowID = 0;
  UserSeqID = 0;
  UserRunCount = 1;
  // The users database of this instance's active profile (for the global
  // instance, the global profile).
  const std::string data_path = DataPath();
  const std::string file = data_path + DatabaseFileName(ldbUsers);
  if (data_path.empty() || !FileExists(file)) return;  // never made here: the data check creates it
  std::unique_ptr<ThxSQLDB> db;
  try {
    db = std::make_unique<ThxSQLDB>(file, TzvDatabase::GetLocaleName(data_path), false);
    // The write lock is taken before the SELECT, so two processes cannot both miss the row or work
    // out the same next seq_id.
    db->BeginTransactionImmediate();
    std::unique_ptr<ThxDataSet> found = db->ExecSQLResultTable(FormatSQL(
        u"SELECT rowid, user_uid, user_name, last_login_date, seq_id, run_count FROM user WHERE user_uid=%s",
        SingleQuoted(Utf8ToUtf16(FUserID))));
    int64_t seq_id = 0;
    if (found->First()) {
      UserRowID = found->FieldByName(u"rowid")->AsInt64();
      // Counts this run as well: a stored 4 gives 5.
      UserRunCount = found->FieldByName(u"run_count")->AsInt64() + 1;
      seq_id = found->FieldByName(u"seq_id")->AsInt64();
    }
    // A new user, or a row whose seq_id is 0, gets the next number: with a highest value of 7 it
    // becomes 8.
    if (seq_id == 0) seq_id = db->ExecSQLResultInt(u"SELECT max(seq_id) FROM user") + 1;
    UserSeqID = static_cast<int32_t>(seq_id);

    ThxDataSet row;
    ThxField* row_id = row.AddField(u"rowid", dtInt64);
    ThxField* uid = row.AddField(u"user_uid", dtStr);
    ThxField* name = row.AddField(u"user_name", dtStr);
    ThxField* login = row.AddField(u"last_login_date", dtDateTime);
    ThxField* seq = row.AddField(u"seq_id", dtInt);
    ThxField* runs = row.AddField(u"run_count", dtInt64);
    row.AddRecord();
    // Left unset for a new user, so that the insert assigns the rowid; it is read back from this
    // field afterwards.
    if (UserRowID != 0) row_id->SetAsInt64(UserRowID);
    uid->SetAsString(Utf8ToUtf16(FUserID));
    name->SetAsString(UserName);
    login->SetAsDateTime(LoginDate);
    seq->SetAsInteger(UserSeqID);
    runs->SetAsInt64(UserRunCount);
    if (UserRowID != 0) {
      db->Update(row, u"user", u"rowid");
    } else {
      db->Insert(row, u"user", u"rowid");
      UserRowID = row_id->AsInt64();
    }
    db->Commit();
  } catch (...) {
    try {
      // db is null when opening failed, and the level is 0 when no transaction began. A throwing
      // rollback is swallowed too, so nothing escapes to the caller.
      if (db && db->TransactionLevel() > 0) db->Rollback();
    } catch (...) {
    }
  }
}

// ---- The process-wide instance ------------------------------------------------

TzvFileMgr& FileMgr() {
  if (!g_file_mgr) {
    // Stored before the conversion runs, so that a conversion calling FileMgr() gets this instance
    // instead of starting another.
    g_file_mgr = TzvFileMgr::CreateQuick(7);
    try {
      g_file_mgr->CheckForConversion();
    } catch (...) {
      // Without the reset the next call would return an instance whose conversion never finished;
      // now it starts afresh.
      g_file_mgr.reset();
      throw;
    }
  }
  return *g_file_mgr;
}

// The destructor gives up the temporary-folder lock. A later FileMgr() call would build a new
// instance, so this belongs at the very end.
void FinalizeFileMgr() { g_file_mgr.reset(); }

}  // namespace zv
