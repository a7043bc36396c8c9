/*
 * DownloadFile decides whether a served file has to be fetched, copies it and hands back an
 * updater that owns the copy; no update due, an abort and a failed copy all come back as nullptr.
 * The caller then either installs the copy through InstallNewVersion or lets the updater go, which
 * deletes it.
 */
#include "ZV.FolderFileUpdater.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace zv::test {
namespace {

namespace fs = std::filesystem;

class ThxFolderFileUpdater : public IhxFileUpdater {
 public:
  ThxFolderFileUpdater(std::string Download, std::string Local, fs::file_time_type Date)
      : FDownload(std::move(Download)), FLocal(std::move(Local)), FDate(Date) {}
  ~ThxFolderFileUpdater() override {
    std::error_code ec;
    // After an install the path has been renamed away, so only an unused copy is deleted; the
    // error code keeps the destructor from throwing.
    if (!FInstalled) fs::remove(FDownload, ec);
  }
  bool InstallNewVersion() override {
    std::error_code ec;
    if (FInstalled || !fs::exists(FDownload, ec)) return false;
    fs::rename(FDownload, FLocal, ec);  // same folder: readers see one build or the other
    if (ec) return false;
    fs::last_write_time(FLocal, FDate, ec);
    FInstalled = true;
    return true;
  }

 private:
  std::string FDownload, FLocal;
  fs::file_time_type FDate;
  bool FInstalled = false;
};

}  // namespace

ThxFolderFileUpdaterService::ThxFolderFileUpdaterService(std::string BaseURL, std::string Folder)
    : FBaseURL(std::move(BaseURL)), FFolder(std::move(Folder)) {}

std::unique_ptr<IhxFileUpdater> ThxFolderFileUpdaterService::DownloadFile(const std::string& LocalFile,
                                                                          const std::string& ServerPath,
                                                                          const IhxEventObjPtr& AbortEvent,
                                                                          bool LibraryCheck, bool ForceDownload) {
  if (ServerPath.compare(0, FBaseURL.size(), FBaseURL) != 0) return nullptr;
  // BaseURL has to end with its slash: a remainder starting with one would be an absolute path,
  // and the / operator would then drop FFolder.
  const fs::path served = fs::path(FFolder) / ServerPath.substr(FBaseURL.size());
  std::error_code ec;
  const fs::file_time_type date = fs::last_write_time(served, ec);
  if (ec) return nullptr;  // the server has no such file
  // Dates are compared for equality, so a local file newer than the served one is fetched again
  // too.
  if (!ForceDownload && fs::exists(LocalFile, ec) && fs::last_write_time(LocalFile, ec) == date) return nullptr;
  if (AbortEvent && AbortEvent->IsSet()) return nullptr;
  const std::string download = LocalFile + ".tmp";
  fs::copy_file(served, download, fs::copy_options::overwrite_existing, ec);
  if (ec) return nullptr;
  ++FDownloads;
  auto updater = std::make_unique<ThxFolderFileUpdater>(download, LocalFile, date);
  if (LibraryCheck) {
    void* library = dlopen(download.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;  // the updater deletes the download
    dlclose(library);
  }
  return updater;
}

}  // namespace zv::test
