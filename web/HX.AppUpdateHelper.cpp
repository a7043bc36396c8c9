/*
 * Decides whether a newer release exists and what to do with it. ReadUpdateFile fetches
 * updates.txt and TakeUpdateFile puts the checked release into fields guarded by FLock;
 * CheckForUpdates then weighs them against the user's earlier choice, kept as a row in a small
 * SQLite file. The check runs either blocking, on a local helper, or on a worker thread that posts
 * a message when done. A row moves from auDownload to another flag through SetDownloadStatus, and
 * an installer is opened only if its SHA-256 equals the one stored in its row.
 */
#include "HX.AppUpdateHelper.h"

#include "HX.DataSet.h"
#include "HX.Digest.h"
#include "HX.Downloader.h"
#include "HX.Field.h"
#include "HX.Files.h"
#include "HX.MessageDlg.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "HX.ThreadServices.h"
#include "HX.VersionInfo.h"
#include "ZV.FileMgr.h"

namespace zv {
namespace {

// Part of the database's file name ("updates.2.db"), so raising it starts an empty file and leaves
// earlier choices behind.
constexpr int kSchemaNumber = 2;
constexpr double kRemindDownloadHours = 240;
constexpr double kRemindInstallHours = 24;

// Guards both callbacks below.
std::mutex g_form_lock;
TzvSoftwareUpdateForm g_form;
TzvInstallerOpener g_opener;

// A check fetches updates.txt through this plain web updater.
class ThxAppUpdater final : public ThxWebUpdater {
 public:
  bool CheckForNewVersion() override { return false; }
};

ThxAppUpdateHelperFlag ShowSoftwareUpdateForm(const TzvSoftwareUpdateFormParams& Params) {
  TzvSoftwareUpdateForm form;
  {
    std::lock_guard guard(g_form_lock);
    // Copied under the lock and called outside it, so that an open form does not block a
    // registration.
    form = g_form;
  }
  if (!form)
    throw EzvServiceMissing("No Software Update form registered: call RegisterSoftwareUpdateForm at start-up");
  return form(Params);
}

int OpenInstallerFile(const std::string& FileName, const std::string& Folder) {
  TzvInstallerOpener opener;
  {
    std::lock_guard guard(g_form_lock);
    opener = g_opener;
  }
  // The caller takes a result above 32 as success, the convention of ShellExecute, so an opener
  // set here must follow it.
  return opener ? opener(FileName, Folder) : OpenDocument(FileName, Folder);
}

// Text put into this file's SQL goes through here; a new statement must do the same.
std::u16string Q(const std::u16string& Text) { return SingleQuoted(Text); }

std::string WithTrailingSlash(const std::string& Path) {
  return !Path.empty() && Path.back() == '/' ? Path : Path + "/";
}

// Accepts lower case only, so text from outside goes through LowerHex first.
bool ValidSHA256(const std::u16string& Text) {
  if (Text.size() != 64) return false;
  for (char16_t c : Text)
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
  return true;
}

std::u16string LowerHex(const std::u16string& Text) {
  std::u16string out = Text;
  // Only A to F change; any other character stays and makes ValidSHA256 refuse the text.
  for (char16_t& c : out)
    if (c >= u'A' && c <= u'F') c = char16_t(c - u'A' + u'a');
  return out;
}

}  // namespace

void RegisterSoftwareUpdateForm(TzvSoftwareUpdateForm Form) {
  std::lock_guard guard(g_form_lock);
  g_form = std::move(Form);
}

void SetInstallerOpener(TzvInstallerOpener Opener) {
  std::lock_guard guard(g_form_lock);
  g_opener = std::move(Opener);
}

bool IsPlainFileName(const std::u16string& Name) {
  // A NUL is refused because a C path would end at it and name a different file.
  return !Name.empty() && Name != u"." && Name != u".." && Name.find_first_of(u"/\\") == std::u16string::npos &&
         Name.find(u'\0') == std::u16string::npos;
}

bool IsNewerVersion(const std::u16string& Running, const std::u16string& Release) {
  try {
    // Strictly less, so the same version is not newer. A version on either side that cannot be
    // packed gives false, hence no update.
    return PackVersion(Running) < PackVersion(Release);
  } catch (const std::exception&) {
    return false;
  }
}

// ---- Construction

ThxAppUpdateHelper::ThxAppUpdateHelper(const std::string& UpdatePath, const std::u16string& Version,
                                       const std::string& HostURL)
    : FThreadAborted(ThxEventObj::Create(false)),
      FUpdatePath(WithTrailingSlash(UpdatePath)),
      FDBFileName(FUpdatePath + "updates." + std::to_string(kSchemaNumber) + ".db"),
      FVersion(Version),
      FHostURL(HostURL) {
  // Asked before opening, since SQLite creates a missing file and the table would then never be
  // made.
  const bool exists = FileExists(FDBFileName);
  FDB = std::make_unique<ThxSQLDB>(FDBFileName, u"", false);
  if (!exists)
    FDB->ExecSQL(
        u"CREATE TABLE update_info (rowid integer PRIMARY KEY NOT NULL, version text UNIQUE, flag int8 DEFAULT 0, "
        u"filename text, host_url text, remind_date datetime, error_no integer DEFAULT 0, sha256 text)");
  // Older files lack the published digest's column.
  if (FDB->ExecSQLResultInt(u"SELECT COUNT(*) FROM pragma_table_info('update_info') WHERE name='sha256'") == 0)
    FDB->ExecSQL(u"ALTER TABLE update_info ADD COLUMN sha256 text");
}

ThxAppUpdateHelper::~ThxAppUpdateHelper() {
  // The handle is the caller's (the main window's own): it stays connected.
  FCallBackHandle.reset();
  // Cancels a check still running and gives up its worker before the database goes.
  ThreadAbort();
  FDB.reset();
}

IhxAppUpdateHelperPtr ThxAppUpdateHelper::CreateVersionInfoNoWait(const std::string& UpdatePath,
                                                                   const std::u16string& Version,
                                                                   const std::string& HostURL,
                                                                   IhxMsgHandlePtr CallBackHandle) {
  // Must be owned by a shared_ptr: StartCheckThread takes weak_from_this(), which is empty for a
  // plain object.
  auto helper = std::make_shared<ThxAppUpdateHelper>(UpdatePath, Version, HostURL);
  // Set before the thread starts, so that a quick check already finds whom to tell.
  helper->FCallBackHandle = std::move(CallBackHandle);
  helper->StartCheckThread();
  return helper;
}

ThxAppUpdateHelperFlag ThxAppUpdateHelper::CheckForUpdates(const std::string& UpdatePath,
                                                           const std::u16string& AppName,
                                                           const std::u16string& Version, const std::string& HostURL,
                                                           bool PartialSilence, bool CompleteSilence) {
  // A local helper without a worker: the fetch blocks the caller, and the state is read right
  // after it.
  ThxAppUpdateHelper helper(UpdatePath, Version, HostURL);
  helper.ReadUpdateFile();
  return helper.CheckForUpdates(AppName, PartialSilence, CompleteSilence);
}

// ---- Results

bool ThxAppUpdateHelper::GetValid() {
  // Each getter locks for itself and returns a copy, so values from two calls may come from
  // different checks if one finishes in between.
  std::lock_guard guard(FLock);
  return FValid;
}
bool ThxAppUpdateHelper::GetNewer() {
  std::lock_guard guard(FLock);
  return FNewer;
}
std::u16string ThxAppUpdateHelper::GetReleaseVersion() {
  std::lock_guard guard(FLock);
  return FReleaseVersion;
}
std::u16string ThxAppUpdateHelper::GetReleaseFileName() {
  std::lock_guard guard(FLock);
  return FReleaseFileName;
}
std::u16string ThxAppUpdateHelper::GetReleaseNotesURL() {
  std::lock_guard guard(FLock);
  return FReleaseNotesURL;
}
std::u16string ThxAppUpdateHelper::GetReleaseMoreInfoURL() {
  std::lock_guard guard(FLock);
  return FReleaseMoreInfoURL;
}
std::u16string ThxAppUpdateHelper::GetReleaseSHA256() {
  std::lock_guard guard(FLock);
  return FReleaseSHA256;
}
bool ThxAppUpdateHelper::GetLastError() {
  std::lock_guard guard(FLock);
  return FLastError;
}
std::u16string ThxAppUpdateHelper::GetLastErrorMsg() {
  std::lock_guard guard(FLock);
  return FLastErrorMsg;
}

// ---- The version check

bool ThxAppUpdateHelper::ReadUpdateFile() {
  ThxAppUpdater updater;
  // Shares the helper's event with the updater, so that ThreadAbort can reach a running fetch.
  updater.AbortEvent = FThreadAborted;
  // Fetched without the lock, as it can take long and the getters must stay usable meanwhile.
  const std::u16string text = updater.FetchText(FHostURL + "updates.txt");
  {
    std::lock_guard guard(FLock);
    // A fetch that ends after an abort leaves the previous results untouched.
    if (FThreadAborted->IsSet()) return false;
  }
  TakeUpdateFile(text, updater.LastError(), updater.LastErrorMsg());
  return GetNewer();
}

// Expects a line each for version, file name, notes URL and more-info URL, then optionally the
// installer's SHA-256. Any failure leaves FValid false, while the release fields keep what they
// held, so callers must ask GetValid first.
void ThxAppUpdateHelper::TakeUpdateFile(const std::u16string& Text, bool FetchFailed, const std::string& ErrorMsg) {
  const ThxStringList lines = SplitLines(Text);
  std::lock_guard guard(FLock);
  FLastError = FetchFailed;
  FLastErrorMsg = Utf8ToUtf16(ErrorMsg);
  FValid = false;
  FNewer = false;
  if (FetchFailed || lines.size() < 4) return;
  const std::u16string version = Trim(lines[0]), file = Trim(lines[1]);
  // A name that is no plain file name would be joined into another folder,
  // and a version that does not pack cannot be compared: both are no update.
  try {
    // Called only to see whether it throws; the packed value is not needed here.
    PackVersion(version);
  } catch (const std::exception&) {
    return;
  }
  if (!IsPlainFileName(file)) return;
  FReleaseVersion = version;
  FReleaseFileName = file;
  FReleaseNotesURL = Trim(lines[2]);
  FReleaseMoreInfoURL = Trim(lines[3]);
  FReleaseSHA256 = lines.size() > 4 ? LowerHex(Trim(lines[4])) : u"";
  // A missing or malformed digest is stored as empty. The release is still offered, but
  // OpenInstaller refuses its file.
  if (!ValidSHA256(FReleaseSHA256)) FReleaseSHA256.clear();
  FValid = true;
  FNewer = IsNewerVersion(FVersion, FReleaseVersion);
}

void ThxAppUpdateHelper::StartCheckThread() {
  std::lock_guard guard(FLock);
  // One check at a time: a second call while a worker is held does nothing.
  if (FThreadInit) return;
  // Clears the mark of an earlier abort, which would end this check at once.
  FThreadAborted->ResetEvent();
  // Held as a raw pointer from here on; whoever takes it out of FThreadInit must destroy it.
  ThxThreadMsg* worker = NewThread<ThxThreadMsg>().release();
  worker->SetName("AppUpdateHelper");
  FThreadInit = worker;
  // Weak, so that a queued completion does not keep a dropped helper alive. The event is captured
  // on its own and can be tested without the helper.
  std::weak_ptr<ThxAppUpdateHelper> weak = weak_from_this();
  IhxEventObjPtr aborted = FThreadAborted;
  worker->RunNoWait(ThxProc([weak, aborted, worker] {
    std::shared_ptr<ThxAppUpdateHelper> self = weak.lock();
    if (!self) return;
    self->ReadUpdateFile();
    // ThreadAbort sets the event under this same lock, so no abort can fall between the test and
    // the queueing.
    std::lock_guard g(self->FLock);
    if (aborted->IsSet()) return;
    ThxThread::ForceQueue(worker, [weak, aborted] {
      std::shared_ptr<ThxAppUpdateHelper> me = weak.lock();
      if (!me || aborted->IsSet()) return;
      ThxThreadMsg* t = nullptr;
      {
        std::lock_guard g2(me->FLock);
        // Taken and cleared under the lock, so either this code or ThreadAbort destroys the
        // worker, not both.
        t = me->FThreadInit;
        me->FThreadInit = nullptr;
      }
      if (t) t->DestroyNoWait(2000);
      // Tested again, because an abort may have come while the worker was being given up.
      if (aborted->IsSet()) return;
      if (me->FCallBackHandle)
        ThxMsgHandler::PostMessage(me->FCallBackHandle, kMsgUpdateCheckDone, me->GetNewer() ? 1 : 0, 0);
    });
  }));
}

void ThxAppUpdateHelper::ThreadAbort() {
  ThxThreadMsg* t = nullptr;
  {
    std::lock_guard guard(FLock);
    // Setting the event and taking the worker form one step, so a completion sees either both or
    // neither.
    FThreadAborted->SetEvent();
    t = FThreadInit;
    FThreadInit = nullptr;
  }
  // Outside the lock, which the worker may need to finish. A second abort finds null and does
  // nothing.
  if (t) t->DestroyNoWait(4000);
}

// ---- State

std::u16string ThxAppUpdateHelper::GetVersionInfo(const std::u16string& Version, ThxAppUpdateHelperFlag& Flag,
                                                  std::u16string& FileName, std::u16string& HostURL,
                                                  int32_t& ErrorNo) {
  // Cleared first, so that without a row the caller gets auNone, empty texts and an empty version.
  Flag = auNone;
  FileName.clear();
  HostURL.clear();
  ErrorNo = 0;
  std::u16string stored;
  int64_t remind = 0;
  std::u16string sql = u"SELECT version, flag, filename, host_url, remind_date, error_no FROM update_info";
  // An empty Version asks for whichever row there is.
  if (!Version.empty()) sql += u" WHERE version=" + Q(Version);
  sql += u" LIMIT 1";
  FDB->BeginTransactionImmediate();
  try {
    std::unique_ptr<ThxDataSet> rows = FDB->ExecSQLResultTable(sql);
    if (rows && rows->RecordCount() > 0) {
      rows->First();
      stored = rows->GetField(0)->AsString();
      Flag = ThxAppUpdateHelperFlag(rows->GetField(1)->AsInteger());
      FileName = rows->GetField(2)->AsString();
      HostURL = rows->GetField(3)->AsString();
      // No reminder date counts as 0, which is long past, so the flag is treated as due.
      remind = rows->GetField(4)->IsNull() ? 0 : rows->GetField(4)->AsInt64();
      ErrorNo = rows->GetField(5)->AsInteger();
    }
  } catch (...) {
    // Nothing was written, so committing merely ends the transaction before the error goes on.
    FDB->Commit();
    throw;
  }
  FDB->Commit();
  // A reminder that is due turns into the state it put off: a download is offered afresh, an
  // install is ready again. Only the returned flag changes, not the row.
  if (DateTimeToSQLTime(NowSafe()) >= remind) {
    if (Flag == auRemindDownload) Flag = auNone;
    else if (Flag == auRemindInstall) Flag = auInstall;
  }
  return stored;
}

void ThxAppUpdateHelper::Download(const std::u16string& Version, const std::u16string& FileName,
                                  const std::string& HostURL) {
  // The table holds one choice at a time, so the old row goes first. The digest is stored with it,
  // since the installer may be opened in a later session.
  FDB->ExecSQL(FormatSQL(u"DELETE FROM update_info; INSERT INTO update_info (version, flag, filename, host_url, "
                         u"error_no, sha256) VALUES(%s, %d, %s, %s, 0, %s)",
                         Q(Version), int(auDownload), Q(FileName), Q(Utf8ToUtf16(HostURL)), Q(GetReleaseSHA256())));
}

void ThxAppUpdateHelper::Skip(const std::u16string& Version) {
  // Holds for this version only: a later release finds no row of its own and is offered as new.
  FDB->ExecSQL(FormatSQL(u"DELETE FROM update_info; INSERT INTO update_info (version, flag, error_no) VALUES(%s, %d, 0)",
                         Q(Version), int(auSkip)));
}

void ThxAppUpdateHelper::Remind(ThxAppUpdateHelperFlag Flag, const std::u16string& Version,
                                const std::u16string& FileName, TDateTime DateTime) {
  // Keeps file name and digest, so that an install put off can still be checked and opened when it
  // is due.
  FDB->ExecSQL(FormatSQL(u"DELETE FROM update_info; INSERT INTO update_info (version, flag, filename, remind_date, "
                         u"error_no, sha256) VALUES(%s, %d, %s, %d, 0, %s)",
                         Q(Version), int(Flag), Q(FileName), DateTimeToSQLTime(DateTime), Q(GetReleaseSHA256())));
}

void ThxAppUpdateHelper::RemindDownload(const std::u16string& Version, const std::u16string& FileName,
                                        TDateTime DateTime) {
  Remind(auRemindDownload, Version, FileName, DateTime);
}

void ThxAppUpdateHelper::RemindInstall(const std::u16string& Version, const std::u16string& FileName,
                                       TDateTime DateTime) {
  Remind(auRemindInstall, Version, FileName, DateTime);
}

void ThxAppUpdateHelper::RemoveVersionInfo() { FDB->ExecSQL(u"DELETE FROM update_info"); }

bool ThxAppUpdateHelper::SetDownloadStatus(const std::u16string& Version, ThxAppUpdateHelperFlag Flag,
                                           int32_t ErrorNo) {
  FDB->BeginTransactionImmediate();
  try {
    // Only a row still waiting for its download may change. If the user has since skipped or
    // postponed, no row matches and that choice stands.
    const int64_t row = FDB->ExecSQLResultInt(
        FormatSQL(u"SELECT rowid FROM update_info WHERE version=%s AND flag=%d", Q(Version), int(auDownload)));
    // SQLite numbers rows from 1 here, so 0 can only mean none was found.
    if (row == 0) {
      FDB->Commit();
      return false;
    }
    FDB->ExecSQL(FormatSQL(u"UPDATE update_info SET version=%s, flag=%d, error_no=%d WHERE rowid=%d", Q(Version),
                           int(Flag), ErrorNo, row));
    FDB->Commit();
    return true;
  } catch (...) {
    FDB->Rollback();
    throw;
  }
}

std::u16string ThxAppUpdateHelper::StoredSHA256(const std::u16string& Version) {
  // Reads the digest stored with the choice, not the one from the latest check.
  return FDB->ExecSQLResultString(u"SELECT sha256 FROM update_info WHERE version=" + Q(Version) + u" LIMIT 1");
}

bool ThxAppUpdateHelper::OpenInstaller(const std::u16string& Version, const std::u16string& FileName) {
  // The name comes from the database and is about to be joined to a path that may be deleted. This
  // also stops an empty name, as when no row was found.
  if (!IsPlainFileName(FileName)) return false;
  const std::string file = FUpdatePath + Utf16ToUtf8(FileName);
  const std::u16string expected = StoredSHA256(Version);
  std::u16string digest;
  // No valid digest, an unreadable file and a different digest all end in the deletion below. If
  // only the opening fails, file and row stay for another try.
  if (ValidSHA256(expected) && HashFile(hkSHA256, Utf8ToUtf16(file), digest) && digest == expected)
    return OpenInstallerFile(file, FUpdatePath) > 32;
  // Not the published build: it never runs, and the helper downloads again.
  DeleteFileName(file);
  FDB->ExecSQL(FormatSQL(u"UPDATE update_info SET flag=%d, error_no=%d WHERE version=%s", int(auDownload),
                         int(hgfError), Q(Version)));
  return false;
}

// ---- The decision

ThxAppUpdateHelperFlag ThxAppUpdateHelper::CheckForUpdates(const std::u16string& AppName, bool PartialSilence,
                                                           bool CompleteSilence) {
  const bool silent = PartialSilence || CompleteSilence;
  if (!GetValid()) {
    // Only a failed fetch is reported; a file that arrived but could not be used returns without a
    // message.
    if (!silent && GetLastError())
      ThxMessageDlg::hxMessageDlg(Format(u"Error checking for updates.\r\n%s", GetLastErrorMsg()), mtWarning, {mbOK},
                                  0, mrOk);
    return auNone;
  }
  const std::u16string release = GetReleaseVersion();
  ThxAppUpdateHelperFlag flag = auNone;
  std::u16string stored_file, stored_host;
  int32_t error_no = 0;
  // Looked up by the offered release, so a choice made for an earlier one has no effect.
  GetVersionInfo(release, flag, stored_file, stored_host, error_no);
  if (!GetNewer()) {
    // The running version has caught up, so a waiting installer is obsolete and its row is
    // dropped.
    if (flag == auInstall || flag == auRemindInstall) RemoveVersionInfo();
    if (!silent)
      ThxMessageDlg::hxMessageDlg(
          Format(u"You're up to date!\r\n%s %s is currently the newest version available.", AppName, FVersion),
          mtInformation, {mbOK}, 0, mrOk);
    return auNone;
  }
  // An unasked check goes on only for a release without a choice or an installer that is ready; a
  // pending download, a skip or a reminder not yet due keeps it quiet. A check the user asks for
  // passes here and offers even a skipped release.
  if (silent && flag != auNone && flag != auInstall) return auNone;
  if (CompleteSilence) {
    // Complete silence never gets as far as the form: it opens a ready installer or does nothing.
    if (flag != auInstall) return auNone;
    return OpenInstaller(release, stored_file) ? auInstall : auNone;
  }
  TzvSoftwareUpdateFormParams form;
  // Any state but a finished download is shown as a download, a pending one included.
  form.IsDownload = !(flag == auInstall || flag == auRemindInstall);
  form.Title = Format(form.IsDownload ? u"A new version of %s is available for download!"
                                      : u"A new version of %s is available to install!",
                      AppName);
  form.Message = Format(u"%s %s is now available (you have %s)", AppName, release, FVersion);
  form.NotesURL = GetReleaseNotesURL();
  form.MoreInfoURL = GetReleaseMoreInfoURL();
  const ThxAppUpdateHelperFlag option = ShowSoftwareUpdateForm(form);
  switch (option) {
    case auDownload: Download(release, GetReleaseFileName(), FHostURL); break;
    case auInstall:
      // Uses the file name stored with the download, not the one just fetched. A refused installer
      // is reported as auNone, so the caller does not act as if it had started.
      if (!OpenInstaller(release, stored_file)) return auNone;
      break;
    case auSkip: Skip(release); break;
    // TDateTime counts in days, so 240 / 24 adds 10 days; the install reminder below adds 1.
    case auRemindDownload: RemindDownload(release, GetReleaseFileName(), NowSafe() + kRemindDownloadHours / 24); break;
    case auRemindInstall: RemindInstall(release, GetReleaseFileName(), NowSafe() + kRemindInstallHours / 24); break;
    default: break;
  }
  return option;
}

}  // namespace zv
