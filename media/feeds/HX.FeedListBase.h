// The merged list of live inputs the program offers: DeckLink cards, then
// NDI sources, then capture devices, each in its enumerator's order, an id
// already present not added again.
//
// RefreshFeedList re-enumerates all and ends by posting message 36888
// (kMsgFeedListChanged, wParam 0, lParam 0) to every registered handle,
// received on the main thread, even when nothing changed. It runs when the
// list is made, when an enumerator fires OnChanged (the NDI discovery
// thread) and when capture hardware comes or goes.
//
// Lock order: the feed lock (re-entrant), then an enumerator's lock. The
// message is posted after the feed lock is left, since a post may wait for
// the main thread to drain a full queue while the main thread waits for
// this lock. Readers of FeedList hold the feed lock while they walk it.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "HX.FeedBase.h"
#include "HX.MsgHandler.h"

namespace zv {

constexpr int64_t kMsgFeedListChanged = 36888;

class ThxFeedListBase {
 public:
  // The enumerators in merge order; each is initialised here and the first
  // enumeration runs.
  explicit ThxFeedListBase(std::vector<std::shared_ptr<ThxFeedBase>> Enumerators);
  virtual ~ThxFeedListBase();
  ThxFeedListBase(const ThxFeedListBase&) = delete;
  ThxFeedListBase& operator=(const ThxFeedListBase&) = delete;

  void Lock() { FFeedLock.lock(); }
  void UnLock() { FFeedLock.unlock(); }
  // For a scoped guard (a player connects under it).
  std::recursive_mutex& FeedLock() { return FFeedLock; }
  // The enumerator of that class (the players ask theirs for a device).
  template <class T>
  std::shared_ptr<T> Enumerator() const {
    for (const auto& e : FEnumerators)
      if (auto t = std::dynamic_pointer_cast<T>(e)) return t;
    return nullptr;
  }
  // Hold the feed lock while reading it.
  const ThxFeedDeviceList& FeedList() const { return FFeedList; }
  int IndexOfDeviceID(const std::u16string& DeviceID);
  std::u16string GetDeviceName(const std::u16string& DeviceID);
  void AddNotifyHandle(const IhxMsgHandlePtr& Handle);
  void RemoveNotifyHandle(const IhxMsgHandlePtr& Handle);
  void RefreshFeedList();
  // Readable when capture hardware came or went (the platform's device
  // list; -1 when it cannot watch): the main loop watches it and calls
  // TakeDeviceChanges, which refreshes when a capture node changed.
  int DeviceChangeFd();
  bool TakeDeviceChanges();

 private:
  void Notify();

  std::recursive_mutex FFeedLock;
  ThxFeedDeviceList FFeedList;
  std::vector<IhxMsgHandlePtr> FNotifyHandles;
  std::vector<std::shared_ptr<ThxFeedBase>> FEnumerators;
};

// The program's feed list, made on the first call with the enumerators of
// this system; freed by FreeGlobalFeedList (the media start-up's end).
ThxFeedListBase& GlobalFeedList();
void FreeGlobalFeedList();
// True while the program's feed list exists (a player leaving it at exit
// does not make it again).
bool FeedListExists();

}  // namespace zv
