// Change notification for one folder (optionally with its sub-tree): an
// event that is set whenever something inside changes. The stand-in for the
// platform's folder change handles.
//
// All watches of the process share one inotify instance read by one
// background thread, so two watches on the same folder share its kernel
// watch (the masks are merged; each watch is told only of the changes it
// asked for). A sub-tree watch adds a kernel watch for every folder below,
// also for folders made later. A queue overflow sets every watch's event
// and re-walks the sub-trees, so nothing is missed, only over-reported.
//
// Folders on network file systems (NFS, SMB/CIFS, FUSE, 9p ...) do not
// report changes made on other machines through inotify: those, and
// folders whose kernel watch cannot be added (watch limit reached), are
// polled instead, every 1000 ms, by comparing names, sizes, modes and
// modification times. ZV_FOLDERWATCH_POLL=1 in the environment asks for
// polling of every folder (for tests and for file systems that are not
// recognised): a watcher reads it once as it starts (FolderPollingAsked)
// and passes it to each Open.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Platform.Event.h"

namespace zv::platform {

// What a watch asks to be told of; the bits of the callers' filter.
enum FolderChangeFilter : uint32_t {
  kChangeFileName = 0x01,
  kChangeDirName = 0x02,
  kChangeAttributes = 0x04,
  kChangeSize = 0x08,
  kChangeLastWrite = 0x10,
  kChangeLastAccess = 0x20,
  kChangeCreation = 0x40,
};

class FolderChangeWatch {
 public:
  // Null (with the reason in Error) when the folder does not exist or is not
  // a folder. Poll: watched by polling whatever its file system.
  static std::unique_ptr<FolderChangeWatch> Open(const std::string& folder, bool subtree, uint32_t filter,
                                                 std::string* error = nullptr, bool poll = false);
  ~FolderChangeWatch();
  FolderChangeWatch(const FolderChangeWatch&) = delete;
  FolderChangeWatch& operator=(const FolderChangeWatch&) = delete;

  // Manual reset: set on a change, reset by the caller.
  Event& ChangeEvent();
  // The folder itself was deleted or moved away: no more changes will come.
  bool Abandoned() const;
  // Watched by polling rather than by kernel notification.
  bool Polling() const;

  struct State;

 private:
  explicit FolderChangeWatch(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;
};

// ZV_FOLDERWATCH_POLL set (and not 0). It reads the environment: call it on
// the thread that starts the watcher, never on a worker thread, where a
// getenv meets the main thread's setenv moving the environment away.
bool FolderPollingAsked();

// True when the folder lies on a file system whose changes by other
// machines inotify does not see.
bool IsNetworkFileSystem(const std::string& folder);

}  // namespace zv::platform
