// Blocking wrappers of the HTTP transfer for code that runs off the main
// thread or may wait: ThxWebUpdater fetches a text, a file date or a file
// and keeps the last error; ThxFileUpdater keeps one local file equal to a
// file on a web host. The local file is current when its modification time
// equals the server's date of the file (UTC, to the second); otherwise the
// file is fetched beside it (the local name + ".tmp"), stamped with the
// server's date and renamed over the old file in one step.
//
// Code never runs unchecked: with the library check, the download's
// SHA-256 must equal the one the host publishes beside it ("<file>.sha256",
// the first 64 hexadecimal characters) before the download is loaded as a
// library (loading runs the library's own start-up code); otherwise, or
// when it does not load, the download is deleted and the error is 6. A
// failed download deletes its ".tmp"; nothing ever touches the local file
// but the final rename.
//
// RegisterWebFileUpdater hands ThxFileUpdater to foundation's file updater
// registration point (HX.FileUpdater), which the parser library binding
// uses; the program's start-up calls it.
//
// Threads: every call blocks its caller; progress and done events arrive on
// the main thread as the transfer delivers them.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "HX.HttpGetFile.h"
#include "HX.Sync.h"

namespace zv {

class ThxWebUpdater {
 public:
  ThxWebUpdater() = default;
  virtual ~ThxWebUpdater() = default;
  ThxWebUpdater(const ThxWebUpdater&) = delete;
  ThxWebUpdater& operator=(const ThxWebUpdater&) = delete;

  virtual bool CheckForNewVersion() = 0;

  IhxEventObjPtr AbortEvent;
  std::string LoginName, LoginPassword;
  std::function<void()> OnDownloadDone;
  std::function<void(ThxWebUpdater* Sender)> OnDownloadProgress;

  bool LastError() const { return FLastError; }
  const std::string& LastErrorMsg() const { return FLastErrorMsg; }
  ThxHttpGetFileErrorType LastErrorNo() const { return FLastErrorNo; }
  uint32_t Progress() const { return FProgress; }

  // The body as text; "" on failure.
  std::u16string FetchText(const std::string& URL);
  // The server's date of the file (UTC); 0 on failure.
  TDateTime FetchFileDate(const std::string& URL);
  // True on success, with the server's date of the file (0 on failure).
  bool FetchFile(const std::string& URL, const std::string& DstFile, TDateTime& ModifiedDate);

 protected:
  void SetLastError(ThxHttpGetFileErrorType ErrorNo);

 private:
  void Prepare(ThxHttpGetFile& Get);
  void Run(ThxHttpGetFile& Get, ThxHttpGetFileResults& Results);

  uint32_t FProgress = 0;
  bool FLastError = false;
  std::string FLastErrorMsg;
  ThxHttpGetFileErrorType FLastErrorNo = hgfOK;
};

class ThxFileUpdater : public ThxWebUpdater {
 public:
  ThxFileUpdater(const std::string& AFilePath, const std::string& AHostPath);
  // Deletes a download that was never installed.
  ~ThxFileUpdater() override;

  static ThxHttpGetFileErrorType UpdateFile(const std::string& AFilePath, const std::string& AHostPath,
                                            bool LibraryCheck, bool ForceDownload,
                                            std::function<void(ThxWebUpdater*)> OnProgress,
                                            const IhxEventObjPtr& AbortEvent);
  // The updater holding the download, or null when nothing new came.
  static std::unique_ptr<ThxFileUpdater> DownloadFile(const std::string& AFilePath, const std::string& AHostPath,
                                                      bool LibraryCheck, bool ForceDownload,
                                                      std::function<void(ThxWebUpdater*)> OnProgress,
                                                      const IhxEventObjPtr& AbortEvent);

  bool Update(bool LibraryCheck, bool ForceDownload);
  bool Download(bool LibraryCheck, bool ForceDownload);
  bool CheckForNewVersion() override;
  bool DownloadNewVersion();
  // Renames the download over the local file; false (download kept) when
  // that fails.
  bool InstallNewVersion();

  const std::string& FilePath() const { return FFilePath; }
  const std::string& HostPath() const { return FHostPath; }
  const std::string& TmpFile() const { return FTmpFile; }

 private:
  bool DownloadMatchesPublishedHash();
  void DeleteTmpFile();

  std::string FFilePath;
  std::string FHostPath;
  std::string FTmpFile;
};

// Whether two UTC dates fall in the same second.
bool SameFileSecond(TDateTime A, TDateTime B);

void RegisterWebFileUpdater();

}  // namespace zv
