/*
 * Turns the transfer object's asynchronous copies into calls that return their result, and builds
 * on them the replacement of one local file. Each fetch makes its own transfer, starts it, blocks
 * until it ends and leaves the outcome in the last-error fields. An update passes through the date
 * check (unless forced), the download, the optional hash and load check and the rename, stopping
 * at the first step that fails. FTmpFile links these steps: while it is set, the updater has a
 * file to rename or delete.
 */
#include "HX.Downloader.h"

#include <dlfcn.h>

#include <cctype>
#include <cmath>

#include "HX.Digest.h"
#include "HX.FileUpdater.h"
#include "HX.Files.h"
#include "HX.SysUtils.h"

namespace zv {
namespace {

std::string LowerCaseURL(std::string URL) {
  for (char& c : URL) c = char(std::tolower(static_cast<unsigned char>(c)));
  return URL;
}

}  // namespace

bool SameFileSecond(TDateTime A, TDateTime B) {
  // TDateTime counts days, so both dates become seconds rounded to the nearest: 9.6 s and 10.4 s
  // both give 10 and match, while 10.4 s and 10.6 s do not.
  return std::llround(std::floor(A * 86400.0 + 0.5)) == std::llround(std::floor(B * 86400.0 + 0.5));
}

// ---- ThxWebUpdater

void ThxWebUpdater::SetLastError(ThxHttpGetFileErrorType ErrorNo) {
  FLastError = ErrorNo != hgfOK;
  FLastErrorNo = ErrorNo;
  FLastErrorMsg = ThxHttpGetFile::ErorrNoToStr(ErrorNo);
}

void ThxWebUpdater::Run(ThxHttpGetFile& Get, ThxHttpGetFileResults& Results) {
  // The 0 sets no time limit, so only the end of the transfer or AbortEvent ends the wait; an
  // abort shows up in the results as hgfTimeout.
  Get.WaitForCopy(0, AbortEvent);
  Get.GetResults(Results);
  FLastError = Results.Error;
  FLastErrorMsg = Results.ErrorMsg;
  FLastErrorNo = Results.ErrorNo;
}

void ThxWebUpdater::Prepare(ThxHttpGetFile& Get) {
  // Must run before the copy starts, because the transfer works on a snapshot of Params.
  Get.Params.LoginName = LoginName;
  Get.Params.LoginPassword = LoginPassword;
  Get.Params.AllowRedirect = true;
}

std::u16string ThxWebUpdater::FetchText(const std::string& URL) {
  ThxHttpGetFile get;
  Prepare(get);
  get.CopyData(URL);
  ThxHttpGetFileResults r;
  Run(get, r);
  // An empty body also gives "", so only LastError tells the two apart.
  return r.Error ? std::u16string() : r.Data;
}

TDateTime ThxWebUpdater::FetchFileDate(const std::string& URL) {
  ThxHttpGetFile get;
  Prepare(get);
  get.CopyFileDate(URL);
  ThxHttpGetFileResults r;
  Run(get, r);
  return r.Error ? 0 : r.ModifiedDate;
}

bool ThxWebUpdater::FetchFile(const std::string& URL, const std::string& DstFile, TDateTime& ModifiedDate) {
  ThxHttpGetFile get;
  Prepare(get);
  // Both handlers go in before CopyFile, which looks at them once, when it sets up the transfer.
  if (OnDownloadDone) get.SetOnDone(OnDownloadDone);
  if (OnDownloadProgress)
    get.SetOnProgress([this](ThxHttpGetFile* Sender) {
      ThxHttpGetFileResults r;
      Sender->GetResults(r);
      FProgress = r.Progress;
      OnDownloadProgress(this);
    });
  get.CopyFile(URL, DstFile);
  ThxHttpGetFileResults r;
  Run(get, r);
  // The date can be 0 on success too, when the server names none for the file.
  ModifiedDate = r.Error ? 0 : r.ModifiedDate;
  return !r.Error;
}

// ---- ThxFileUpdater

ThxFileUpdater::ThxFileUpdater(const std::string& AFilePath, const std::string& AHostPath)
    : FFilePath(AFilePath), FHostPath(LowerCaseURL(AHostPath)) {}

ThxFileUpdater::~ThxFileUpdater() { DeleteTmpFile(); }

void ThxFileUpdater::DeleteTmpFile() {
  if (!FTmpFile.empty()) DeleteFileName(FTmpFile);
  FTmpFile.clear();
}

ThxHttpGetFileErrorType ThxFileUpdater::UpdateFile(const std::string& AFilePath, const std::string& AHostPath,
                                                    bool LibraryCheck, bool ForceDownload,
                                                    std::function<void(ThxWebUpdater*)> OnProgress,
                                                    const IhxEventObjPtr& AbortEvent) {
  ThxFileUpdater updater(AFilePath, AHostPath);
  updater.AbortEvent = AbortEvent;
  updater.OnDownloadProgress = std::move(OnProgress);
  updater.Update(LibraryCheck, ForceDownload);
  return updater.LastErrorNo();
}

std::unique_ptr<ThxFileUpdater> ThxFileUpdater::DownloadFile(const std::string& AFilePath,
                                                             const std::string& AHostPath, bool LibraryCheck,
                                                             bool ForceDownload,
                                                             std::function<void(ThxWebUpdater*)> OnProgress,
                                                             const IhxEventObjPtr& AbortEvent) {
  auto updater = std::make_unique<ThxFileUpdater>(AFilePath, AHostPath);
  updater->AbortEvent = AbortEvent;
  updater->OnDownloadProgress = std::move(OnProgress);
  // Null stands for a current file as well as a failure; the updater dies here and takes its
  // temporary file with it.
  if (!updater->Download(LibraryCheck, ForceDownload)) return nullptr;
  return updater;
}

bool ThxFileUpdater::Update(bool LibraryCheck, bool ForceDownload) {
  return Download(LibraryCheck, ForceDownload) && InstallNewVersion();
}

bool ThxFileUpdater::CheckForNewVersion() {
  const TDateTime remote = FetchFileDate(FHostPath);
  // Without a server date nothing counts as new, so an unreachable host leaves the local file
  // alone.
  if (remote == 0) return false;
  // Any difference counts, not just a later date, so a host can also put an older build back.
  return !(FileExists(FFilePath) && SameFileSecond(GetFileDateUTC(FFilePath), remote));
}

bool ThxFileUpdater::DownloadNewVersion() {
  // Set before the fetch, so that a partial file is known to DeleteTmpFile.
  FTmpFile = FFilePath + ".tmp";
  TDateTime date = 0;
  if (!FetchFile(FHostPath, FTmpFile, date) || (AbortEvent && AbortEvent->IsSet())) {
    // What the server sent instead (an error page, half a file) is no build.
    DeleteTmpFile();
    return false;
  }
  // The next CheckForNewVersion compares this stamp with the server's date; without it the same
  // file would be fetched again.
  if (date != 0) SetFileDateUTC(FTmpFile, date);
  return true;
}

bool ThxFileUpdater::DownloadMatchesPublishedHash() {
  // FetchText overwrites the last error, so the download's own result is kept and put back.
  const ThxHttpGetFileErrorType download_error = LastErrorNo();
  const std::string published = Utf16ToUtf8(FetchText(FHostPath + ".sha256"));
  SetLastError(download_error);
  std::string expected;
  // Skips anything before the first hexadecimal digit, then takes one unbroken run. A text
  // starting "SHA256 " yields only "a256", 4 characters, and is refused, as is an empty answer.
  for (char c : published) {
    if (expected.size() == 64) break;
    if (std::isxdigit(static_cast<unsigned char>(c))) expected += char(std::tolower(static_cast<unsigned char>(c)));
    else if (!expected.empty()) break;
  }
  std::u16string digest;
  return expected.size() == 64 && HashFile(hkSHA256, Utf8ToUtf16(FTmpFile), digest) && Utf16ToUtf8(digest) == expected;
}

bool ThxFileUpdater::Download(bool LibraryCheck, bool ForceDownload) {
  if (!ForceDownload && !CheckForNewVersion()) return false;
  const bool ok = DownloadNewVersion() && !FTmpFile.empty();
  // On a failed download the transfer's own error stays in place for the caller.
  if (!LibraryCheck || !ok) return ok;
  if (DownloadMatchesPublishedHash()) {
    if (void* lib = LoadLibraryQuiet(FTmpFile)) {
      ::dlclose(lib);
      return true;
    }
  }
  DeleteTmpFile();
  SetLastError(hgfError);
  return false;
}

bool ThxFileUpdater::InstallNewVersion() {
  if (FTmpFile.empty()) return false;
  // One rename: the old file stays until the new one is in its place.
  if (!MoveFileReplace(FTmpFile, FFilePath)) return false;
  // Forgetting the name keeps the destructor from deleting by it; after a failed rename it stays,
  // so the call can be repeated.
  FTmpFile.clear();
  return true;
}

// ---- Registration for the layers below

namespace {

class TzvDownloadedFile final : public IhxFileUpdater {
 public:
  // Owning the updater keeps the download on disk until it is installed or this object goes.
  explicit TzvDownloadedFile(std::unique_ptr<ThxFileUpdater> Updater) : FUpdater(std::move(Updater)) {}
  bool InstallNewVersion() override { return FUpdater->InstallNewVersion(); }

 private:
  std::unique_ptr<ThxFileUpdater> FUpdater;
};

class TzvWebFileUpdaterService final : public IhxFileUpdaterService {
 public:
  std::unique_ptr<IhxFileUpdater> DownloadFile(const std::string& LocalFile, const std::string& ServerPath,
                                               const IhxEventObjPtr& AbortEvent, bool LibraryCheck,
                                               bool ForceDownload) override {
    std::unique_ptr<ThxFileUpdater> updater =
        ThxFileUpdater::DownloadFile(LocalFile, ServerPath, LibraryCheck, ForceDownload, nullptr, AbortEvent);
    // An abort that comes after the download still discards it, through the updater's destructor.
    if (!updater || (AbortEvent && AbortEvent->IsSet())) return nullptr;
    return std::make_unique<TzvDownloadedFile>(std::move(updater));
  }
};

}  // namespace

void RegisterWebFileUpdater() { RegisterFileUpdaterService(std::make_shared<TzvWebFileUpdaterService>()); }

}  // namespace zv
