// A file updater over a local folder that mirrors the update server, for
// the tests and the probe: a server path below BaseURL names the file of
// the same relative path below Folder, and its modification time is the
// date the server reports. Downloads copy beside the local file (".tmp"),
// a library check loads the copy once, and the install renames it into
// place in the same folder and gives it the server's date, so the next
// check finds nothing newer.
#pragma once

#include <atomic>
#include <string>

#include "HX.FileUpdater.h"

namespace zv::test {

class ThxFolderFileUpdaterService : public IhxFileUpdaterService {
 public:
  ThxFolderFileUpdaterService(std::string BaseURL, std::string Folder);
  std::unique_ptr<IhxFileUpdater> DownloadFile(const std::string& LocalFile, const std::string& ServerPath,
                                               const IhxEventObjPtr& AbortEvent, bool LibraryCheck,
                                               bool ForceDownload) override;
  int Downloads() const { return FDownloads.load(); }

 private:
  std::string FBaseURL;
  std::string FFolder;
  std::atomic<int> FDownloads{0};
};

}  // namespace zv::test
