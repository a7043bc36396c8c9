// Updating one local file from the update server: the download of a newer
// build beside the file and its install in the file's place. The web layer
// does the work and registers it here at start-up; lower layers (the parser
// library binding) only ask for it. Without a registration FileUpdaterService
// answers null, and callers treat that as "no update this run" (they say so
// in the log): a program built without the web layer still runs.
//
// Guarantees asked of every service: a download never touches the local
// file (it lands beside it, under the local name followed by ".tmp"), and
// an install replaces the local file by a rename in the same folder, so a
// reader opening the file at the same time sees the old build or the new
// one, never half of either. Registration is thread-safe.
#pragma once

#include <memory>
#include <string>

#include "HX.Sync.h"

namespace zv {

// A downloaded build waiting to be installed; freeing it without an install
// deletes the download.
class IhxFileUpdater {
 public:
  virtual ~IhxFileUpdater() = default;
  // Moves the download into the local file's place; false when there is no
  // download or the move failed (the file still in use); may be tried again.
  virtual bool InstallNewVersion() = 0;
};

class IhxFileUpdaterService {
 public:
  virtual ~IhxFileUpdaterService() = default;
  // Without ForceDownload, asks the server for the date of ServerPath and
  // does nothing when the server has none or it equals LocalFile's; else
  // downloads it to LocalFile + ".tmp". With LibraryCheck the download must
  // load as a shared library, else it is deleted. Null when nothing new was
  // downloaded (also on failure, or when AbortEvent was set meanwhile).
  virtual std::unique_ptr<IhxFileUpdater> DownloadFile(const std::string& LocalFile, const std::string& ServerPath,
                                                       const IhxEventObjPtr& AbortEvent, bool LibraryCheck,
                                                       bool ForceDownload) = 0;
};

// Registers (null: removes) the service.
void RegisterFileUpdaterService(std::shared_ptr<IhxFileUpdaterService> Service);
// The registered service; null when none is.
std::shared_ptr<IhxFileUpdaterService> FileUpdaterService();

}  // namespace zv
