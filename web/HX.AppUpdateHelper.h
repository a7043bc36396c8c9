// The application update check: reads the update service's "updates.txt"
// (release version, installer file name, release notes page, "Learn
// More..." page and, optionally, the installer's SHA-256), compares the
// release with the running version and keeps one row of update state in
// "updates.2.db" in the updates folder, which the main program and the
// helper program share (reads and the helper's status write run in
// immediate transactions, which take the database's cross-process lock).
// The main window checks at start on the thread "AppUpdateHelper" (window
// message 36903 to its handle when done, wParam 1 when newer) and from its
// menu command on the main thread.
//
// Safety: the installer name must be a plain file name (no "/", not "."
// or ".."), since it is joined to the updates folder and the host URL; a
// release version that does not pack makes the file invalid; an installer
// is opened only when its SHA-256 equals the one published with the
// release (kept in the row's sha256 column), else it is deleted and the
// row records error 6 (hgfError) for a new download.
//
// Dialogues: message boxes through ThxMessageDlg; the Software Update form
// through the interface below, which the browser layer registers (using it
// with nothing registered raises EzvServiceMissing naming the
// registration). Installers open through OpenDocument, replaceable for
// tests and probes.
//
// Lock: FLock guards the check's results; it is taken innermost.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "HX.DateTime.h"
#include "HX.MsgHandler.h"
#include "HX.Sync.h"

namespace zv {

class ThxSQLDB;
class ThxThreadMsg;

enum ThxAppUpdateHelperFlag : int32_t {
  auNone = 0,
  auDownload = 1,
  auInstall = 2,
  auSkip = 3,
  auRemindDownload = 4,
  auRemindInstall = 5
};

inline constexpr int64_t kMsgUpdateCheckDone = 36903;

// What the Software Update form shows; it answers the user's option.
struct TzvSoftwareUpdateFormParams {
  bool IsDownload = true;
  std::u16string Title, Message, NotesURL, MoreInfoURL;
};
using TzvSoftwareUpdateForm = std::function<ThxAppUpdateHelperFlag(const TzvSoftwareUpdateFormParams&)>;
void RegisterSoftwareUpdateForm(TzvSoftwareUpdateForm Form);

// Opens an installer (file, working folder); OpenDocument unless replaced
// (null: back to OpenDocument). Above 32 on success.
using TzvInstallerOpener = std::function<int(const std::string& FileName, const std::string& Folder)>;
void SetInstallerOpener(TzvInstallerOpener Opener);

class IhxAppUpdateHelperInterface {
 public:
  virtual ~IhxAppUpdateHelperInterface() = default;
  virtual bool GetValid() = 0;
  virtual bool GetNewer() = 0;
  virtual std::u16string GetReleaseVersion() = 0;
  virtual std::u16string GetReleaseFileName() = 0;
  virtual std::u16string GetReleaseNotesURL() = 0;
  virtual std::u16string GetReleaseMoreInfoURL() = 0;
  virtual bool GetLastError() = 0;
  virtual std::u16string GetLastErrorMsg() = 0;
  virtual void Lock() = 0;
  virtual void UnLock() = 0;
  virtual ThxAppUpdateHelperFlag CheckForUpdates(const std::u16string& AppName, bool PartialSilence,
                                                 bool CompleteSilence) = 0;
  virtual std::u16string GetVersionInfo(const std::u16string& Version, ThxAppUpdateHelperFlag& Flag,
                                        std::u16string& FileName, std::u16string& HostURL, int32_t& ErrorNo) = 0;
  virtual bool SetDownloadStatus(const std::u16string& Version, ThxAppUpdateHelperFlag Flag, int32_t ErrorNo) = 0;
};
using IhxAppUpdateHelperPtr = std::shared_ptr<IhxAppUpdateHelperInterface>;

class ThxAppUpdateHelper : public IhxAppUpdateHelperInterface,
                           public std::enable_shared_from_this<ThxAppUpdateHelper> {
 public:
  // UpdatePath: the updates folder (a trailing "/" is added).
  ThxAppUpdateHelper(const std::string& UpdatePath, const std::u16string& Version, const std::string& HostURL);
  ~ThxAppUpdateHelper() override;

  static IhxAppUpdateHelperPtr CreateVersionInfoNoWait(const std::string& UpdatePath, const std::u16string& Version,
                                                       const std::string& HostURL, IhxMsgHandlePtr CallBackHandle);
  static ThxAppUpdateHelperFlag CheckForUpdates(const std::string& UpdatePath, const std::u16string& AppName,
                                                const std::u16string& Version, const std::string& HostURL,
                                                bool PartialSilence, bool CompleteSilence);

  bool GetValid() override;
  bool GetNewer() override;
  std::u16string GetReleaseVersion() override;
  std::u16string GetReleaseFileName() override;
  std::u16string GetReleaseNotesURL() override;
  std::u16string GetReleaseMoreInfoURL() override;
  std::u16string GetReleaseSHA256();
  bool GetLastError() override;
  std::u16string GetLastErrorMsg() override;
  void Lock() override { FLock.lock(); }
  void UnLock() override { FLock.unlock(); }
  ThxAppUpdateHelperFlag CheckForUpdates(const std::u16string& AppName, bool PartialSilence,
                                         bool CompleteSilence) override;
  std::u16string GetVersionInfo(const std::u16string& Version, ThxAppUpdateHelperFlag& Flag,
                                std::u16string& FileName, std::u16string& HostURL, int32_t& ErrorNo) override;
  bool SetDownloadStatus(const std::u16string& Version, ThxAppUpdateHelperFlag Flag, int32_t ErrorNo) override;

  // The version check (any thread): reads the update file; whether newer.
  bool ReadUpdateFile();
  // Parses an update file's text into the results (under the lock).
  void TakeUpdateFile(const std::u16string& Text, bool FetchFailed, const std::string& ErrorMsg);
  void ThreadAbort();

  void Download(const std::u16string& Version, const std::u16string& FileName, const std::string& HostURL);
  void Skip(const std::u16string& Version);
  void RemindDownload(const std::u16string& Version, const std::u16string& FileName, TDateTime DateTime);
  void RemindInstall(const std::u16string& Version, const std::u16string& FileName, TDateTime DateTime);
  void RemoveVersionInfo();

  const std::string& DBFileName() const { return FDBFileName; }

 private:
  void StartCheckThread();
  void Remind(ThxAppUpdateHelperFlag Flag, const std::u16string& Version, const std::u16string& FileName,
              TDateTime DateTime);
  // Opens the stored installer when its digest is the published one.
  bool OpenInstaller(const std::u16string& Version, const std::u16string& FileName);
  std::u16string StoredSHA256(const std::u16string& Version);

  std::recursive_mutex FLock;
  ThxThreadMsg* FThreadInit = nullptr;
  IhxEventObjPtr FThreadAborted;
  std::string FUpdatePath;
  std::string FDBFileName;
  std::unique_ptr<ThxSQLDB> FDB;
  std::u16string FVersion;
  std::string FHostURL;
  bool FValid = false;
  bool FNewer = false;
  std::u16string FReleaseVersion, FReleaseFileName, FReleaseNotesURL, FReleaseMoreInfoURL, FReleaseSHA256;
  bool FLastError = false;
  std::u16string FLastErrorMsg;
  IhxMsgHandlePtr FCallBackHandle;
};

// A plain file name: not empty, no "/" or "\", not "." or "..".
bool IsPlainFileName(const std::u16string& Name);
// Release newer than running (PackVersion, unsigned); false when either does not pack.
bool IsNewerVersion(const std::u16string& Running, const std::u16string& Release);

}  // namespace zv
