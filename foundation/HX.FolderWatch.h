// Folder watches: when files in a folder appear, disappear or change.
// - ThxFolderWatchOS / ThxFolderWatchInotify: one platform change
//   notification on one folder, as an event (inotify, or polling on
//   network file systems; see Platform.FolderChanges.h).
// - ThxThreadFolderWatch: a loop thread holding watched folders and file
//   patterns; it waits on their notifications, rescans the folders, marks
//   the patterns that really changed (by name, size and time as each asks)
//   and lets its loop procedure react. The marks hold until a pass has run
//   and the thread builds its next wait list: a list rebuilt before any pass
//   (a registration woke the thread) keeps them.
// - ThxFolderWatch: the process-wide watcher ("GlobalFolderWatch") that
//   hands out registration handles and calls each registration's callback
//   on the main thread once per batch of changes.
// Patterns match without regard to letter case; folder names are compared
// the same way and without their trailing "/".
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HX.FileList.h"
#include "HX.Sync.h"
#include "HX.Thread.h"

namespace zv {

namespace platform {
class FolderChangeWatch;
}

enum ThxFolderWatchFlag : uint8_t { fwFileName, fwDirName, fwAttributes, fwSize, fwLastWrite, fwLastAccess, fwCreate };

// A set of flags; Bits() is the platform notification filter.
class ThxFolderWatchFlags {
 public:
  constexpr ThxFolderWatchFlags() = default;
  constexpr ThxFolderWatchFlags(std::initializer_list<ThxFolderWatchFlag> flags) {
    for (auto f : flags) bits_ |= uint32_t(1) << f;
  }
  static constexpr ThxFolderWatchFlags FromBits(uint32_t bits) {
    ThxFolderWatchFlags f;
    f.bits_ = bits & 0x7F;
    return f;
  }
  constexpr bool Has(ThxFolderWatchFlag f) const { return (bits_ >> f) & 1; }
  constexpr uint32_t Bits() const { return bits_; }
  constexpr ThxFolderWatchFlags operator|(ThxFolderWatchFlags o) const { return FromBits(bits_ | o.bits_); }
  constexpr bool operator==(const ThxFolderWatchFlags&) const = default;

 private:
  uint32_t bits_ = 0;
};

// ---- One platform notification ---------------------------------------------

class IhxFolderWatchOS {
 public:
  virtual ~IhxFolderWatchOS() = default;
  // Swallows a burst of notifications; a set Abort event ends the wait early.
  virtual void RemoveExtraEvents(const IhxEventObjPtr& abort = nullptr) = 0;
  virtual IhxEventObjPtr GetEvent() const = 0;
  // The folder went away: no further notification will come.
  virtual bool Abandoned() const = 0;
};
using IhxFolderWatchOSPtr = std::shared_ptr<IhxFolderWatchOS>;

class ThxFolderWatchOS : public IhxFolderWatchOS {
 public:
  ThxFolderWatchOS();
  // A watch whose Open succeeded, or null.
  // Poll: watched by polling whatever the folder's file system.
  static IhxFolderWatchOSPtr CreateFolderWatch(const std::string& folder, bool subtree, ThxFolderWatchFlags flags,
                                               bool poll = false);

  virtual bool Open(const std::string& folder, bool subtree, ThxFolderWatchFlags flags);
  void RemoveExtraEvents(const IhxEventObjPtr& = nullptr) override {}
  IhxEventObjPtr GetEvent() const override { return FIEvent; }
  bool Abandoned() const override { return false; }

 protected:
  IhxEventObjPtr FIEvent;  // a plain set event until a watch is opened
};

class ThxFolderWatchInotify : public ThxFolderWatchOS {
 public:
  explicit ThxFolderWatchInotify(bool poll = false);
  ~ThxFolderWatchInotify() override;
  bool Open(const std::string& folder, bool subtree, ThxFolderWatchFlags flags) override;
  // Re-arms, and keeps re-arming while the notification fires again within
  // 200 ms: a burst counts once, and the call returns 200 ms after it.
  void RemoveExtraEvents(const IhxEventObjPtr& abort = nullptr) override;
  bool Abandoned() const override;

 private:
  std::unique_ptr<platform::FolderChangeWatch> FChangeHandle;
  bool FPoll;
};

// The name the callers of the platform notification know it by.
using ThxFolderWatchWin = ThxFolderWatchInotify;

// ---- The watch thread ---------------------------------------------------------

class ThxThreadFolderWatch;
class ThxThreadFolderWatchItem;

struct ThxThreadFileWatchSearchRec {
  bool Touched = false;
  ThxSearchRec SearchRec;
};

// What a scan found for the probe and the callers that show it.
struct ThxFileWatchChange {
  enum Kind { Changed, Created, Deleted };
  Kind Change;
  std::string Name;
};

// One watched pattern in one folder, shared by every registration of the
// same folder, pattern, flags and sub-tree choice; it lives by its
// reference count.
class ThxThreadFileWatchItem {
 public:
  ThxThreadFileWatchItem(ThxThreadFolderWatchItem* parent, std::string file_name, ThxFolderWatchFlags flags,
                         bool subtree);
  void AddRef() { FRefCount.fetch_add(1); }
  void Release();

  ThxThreadFolderWatchItem* Parent() const { return FParent; }
  const std::string& FileName() const { return FFileName; }
  ThxFolderWatchFlags ChangeFlags() const { return FChangeFlags; }
  bool SubTree() const { return FSubTree; }
  // Set by a scan that found a relevant change; cleared when the wait list
  // is built after a pass.
  bool Changed() const { return FChanged; }
  void SetChanged(bool value) { FChanged = value; }
  bool New() const { return FNew; }
  // What made the item changed (read under the watch lock).
  const std::vector<ThxFileWatchChange>& Changes() const { return FChanges; }
  // Once handed to the registrations (under the watch lock), so that a
  // second pass before the next scan hands nothing twice.
  void ClearChanges() {
    FChanged = false;
    FChanges.clear();
  }

 private:
  friend class ThxThreadFolderWatch;
  ~ThxThreadFileWatchItem() = default;

  ThxThreadFolderWatchItem* FParent;
  std::string FFileName;
  ThxFolderWatchFlags FChangeFlags;
  bool FSubTree;
  std::map<std::string, std::unique_ptr<ThxThreadFileWatchSearchRec>> FSearchRecs;
  bool FChanged = false;
  bool FNew = true;
  std::atomic<int> FRefCount{0};
  std::vector<ThxFileWatchChange> FChanges;
};

// One watched folder.
class ThxThreadFolderWatchItem {
 public:
  ThxThreadFolderWatchItem(ThxThreadFolderWatch* parent, std::string folder_name, uint32_t folder_type)
      : FParent(parent), FFolderName(std::move(folder_name)), FFolderType(folder_type) {}
  ThxThreadFolderWatch* Parent() const { return FParent; }
  const IhxFolderWatchOSPtr& ChangeHandle() const { return FChangeHandle; }
  bool Valid() const { return FChangeHandle != nullptr; }
  const std::string& FolderName() const { return FFolderName; }
  uint32_t FolderType() const { return FFolderType; }
  bool Changed() const { return FChanged; }

 private:
  friend class ThxThreadFolderWatch;
  friend class ThxThreadFileWatchItem;
  ThxThreadFolderWatch* FParent;
  IhxFolderWatchOSPtr FChangeHandle;
  std::string FFolderName;
  uint32_t FFolderType;
  bool FChanged = true;
  std::vector<ThxThreadFileWatchItem*> FFileList;
};

class ThxThreadFolderWatch : public ThxThreadLoopProc {
 public:
  explicit ThxThreadFolderWatch(bool createSuspended);

  void Lock() { FLock.Acquire(); }
  void UnLock() { FLock.Release(); }
  // A file item with one more reference; the caller Releases it.
  ThxThreadFileWatchItem* AquireFileItem(const std::string& folder_name, const std::string& file_name,
                                         uint32_t folder_type, ThxFolderWatchFlags flags, bool subtree);
  // Sets the wake-up event: the wait list is built anew.
  void Wake();

  static constexpr uint32_t kStableMs = 1100;

 protected:
  ~ThxThreadFolderWatch() override;
  void Loop() override;
  void GetWaitEvents(IhxEventObjPtr* events, int& count) override;
  uint32_t WaitForEvents(int32_t waitTime) override;

 private:
  friend class ThxThreadFileWatchItem;
  void UpdateChangeHandle(ThxThreadFolderWatchItem& folder);
  bool ScanFolder(ThxThreadFolderWatchItem& folder, TDateTime& newest);
  void WaitStable(TDateTime newest);

  std::vector<std::unique_ptr<ThxThreadFolderWatchItem>> FFolderList;
  ThxCriticalSection FLock;
  int FHandleOffset = 0;
  int FHandleCount = 0;
  int FResetOffset = 0;
  ThxThreadFolderWatchItem* FValidIndex[MAXIMUM_WAIT_OBJECTS] = {};
  IhxEventObjPtr FWakeEvent;
  // A pass ran since the marks were last cleared (watch thread only).
  bool FMarksSeen = true;
  // Every folder polled (ZV_FOLDERWATCH_POLL), read where the thread is
  // made: the watch thread itself reads no environment.
  const bool FPollEverything;
};

// ---- The process-wide watcher ------------------------------------------------------

// A method without arguments; two callbacks made by Of from the same method
// of the same object are the same callback.
class ThxFolderWatchNotify {
 public:
  ThxFolderWatchNotify() = default;
  // A free-standing callback: equal to no other.
  explicit ThxFolderWatchNotify(std::function<void()> call) : FCall(std::move(call)) {}
  template <class T>
  static ThxFolderWatchNotify Of(T* object, void (T::*method)()) {
    ThxFolderWatchNotify n([object, method] { (object->*method)(); });
    n.FObject = object;
    n.FMethod.assign(reinterpret_cast<const char*>(&method), sizeof method);
    return n;
  }
  explicit operator bool() const { return bool(FCall); }
  void operator()() const { FCall(); }
  bool SameAs(const ThxFolderWatchNotify& other) const {
    return FObject && FObject == other.FObject && FMethod == other.FMethod;
  }

 private:
  std::function<void()> FCall;
  const void* FObject = nullptr;
  std::string FMethod;
};

struct ThxFolderWatchItem {
  int Handle = 0;
  ThxThreadFileWatchItem* WatchItem = nullptr;
  ThxFolderWatchNotify NotifyCallBack;
  std::vector<ThxFileWatchChange> Changes;  // reported since the last TakeChanges
  ~ThxFolderWatchItem() {
    if (WatchItem) WatchItem->Release();
  }
};

class ThxFolderWatch {
 public:
  ThxFolderWatch();
  ~ThxFolderWatch();
  ThxFolderWatch(const ThxFolderWatch&) = delete;
  ThxFolderWatch& operator=(const ThxFolderWatch&) = delete;

  int AquireFileItem(const std::string& folder_name, const std::string& file_name, uint32_t folder_type,
                     ThxFolderWatchFlags flags, bool subtree, ThxFolderWatchNotify callback);
  void CloseHandle(int handle);
  void Pause();
  void Resume();
  // What the registration's item reported since the last call (oldest first).
  std::vector<ThxFileWatchChange> TakeChanges(int handle);
  ThxThreadFolderWatch& Thread() { return *FThreadFolderWatch; }

 private:
  void OnLoop(ThxThreadFolderWatch* thread);
  void Notify(ThxThreadFolderWatch* thread);

  int FNextHandle = 1;
  std::map<int, std::unique_ptr<ThxFolderWatchItem>> FFolderList;
  ThxThreadPtr<ThxThreadFolderWatch> FThreadFolderWatch;
  std::vector<int> FChangedHandles;
};

// Made on first use; FreeGlobalFolderWatch ends it at shut-down.
ThxFolderWatch& GetGlobalFolderWatch();
void FreeGlobalFolderWatch();

}  // namespace zv
