// The merged feed list and its change message.
#include "HX.FeedListBase.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "HX.FeedBlackMagic.h"
#include "HX.FeedDirectShow.h"
#include "HX.FeedNDI.h"
#include "Platform.VideoCaptureDevices.h"

namespace zv {

ThxFeedListBase::ThxFeedListBase(std::vector<std::shared_ptr<ThxFeedBase>> Enumerators)
    : FEnumerators(std::move(Enumerators)) {
  for (const auto& e : FEnumerators) e->Init();
  RefreshFeedList();
  for (const auto& e : FEnumerators) e->SetOnChanged([this](ThxFeedBase&) { RefreshFeedList(); });
}

ThxFeedListBase::~ThxFeedListBase() {
  // No lock of ours is held here: an enumerator's thread may be refreshing
  // and waiting for the feed lock while DeInit joins it.
  for (const auto& e : FEnumerators) e->SetOnChanged(nullptr);
  for (const auto& e : FEnumerators) e->DeInit();
}

int ThxFeedListBase::IndexOfDeviceID(const std::u16string& DeviceID) {
  std::lock_guard guard(FFeedLock);
  return FFeedList.IndexOfDeviceID(DeviceID);
}

std::u16string ThxFeedListBase::GetDeviceName(const std::u16string& DeviceID) {
  std::lock_guard guard(FFeedLock);
  const int index = FFeedList.IndexOfDeviceID(DeviceID);
  return index < 0 ? u"" : FFeedList[size_t(index)].DisplayName;
}

void ThxFeedListBase::AddNotifyHandle(const IhxMsgHandlePtr& Handle) {
  std::lock_guard guard(FFeedLock);
  if (Handle && std::find(FNotifyHandles.begin(), FNotifyHandles.end(), Handle) == FNotifyHandles.end())
    FNotifyHandles.push_back(Handle);
}

void ThxFeedListBase::RemoveNotifyHandle(const IhxMsgHandlePtr& Handle) {
  std::lock_guard guard(FFeedLock);
  FNotifyHandles.erase(std::remove(FNotifyHandles.begin(), FNotifyHandles.end(), Handle),
                       FNotifyHandles.end());
}

void ThxFeedListBase::RefreshFeedList() {
  {
    std::lock_guard guard(FFeedLock);
    FFeedList.Clear();
    for (const auto& e : FEnumerators) {
      e->LoadDevices();
      FFeedList.Merge(*e->CreateDeviceList());
    }
  }
  Notify();
}

int ThxFeedListBase::DeviceChangeFd() {
  try {
    return platform::GetVideoCaptureDeviceList()->ChangeFd();
  } catch (const std::runtime_error&) {
    return -1;
  }
}

bool ThxFeedListBase::TakeDeviceChanges() {
  bool changed = false;
  try {
    changed = platform::GetVideoCaptureDeviceList()->TakeChanges();
  } catch (const std::runtime_error&) {
    return false;
  }
  if (changed) RefreshFeedList();
  return changed;
}

void ThxFeedListBase::Notify() {
  std::vector<IhxMsgHandlePtr> handles;
  {
    std::lock_guard guard(FFeedLock);
    handles = FNotifyHandles;
  }
  for (const IhxMsgHandlePtr& h : handles) ThxMsgHandler::PostMessage(h, kMsgFeedListChanged, 0, 0);
}

namespace {

std::mutex gGlobalLock;  // making and freeing the list only
std::unique_ptr<ThxFeedListBase> gGlobalFeedList;
// The list once made: read without the lock, so that a caller holding the
// list's own feed lock never waits for the making lock (which is held
// while a list is made and takes its feed lock).
std::atomic<ThxFeedListBase*> gFeedListPtr{nullptr};

}  // namespace

ThxFeedListBase& GlobalFeedList() {
  if (ThxFeedListBase* list = gFeedListPtr.load(std::memory_order_acquire)) return *list;
  std::lock_guard guard(gGlobalLock);
  if (!gGlobalFeedList) {
    gGlobalFeedList = std::make_unique<ThxFeedListBase>(std::vector<std::shared_ptr<ThxFeedBase>>{
        std::make_shared<ThxFeedBlackMagic>(), std::make_shared<ThxFeedNDI>(),
        std::make_shared<ThxFeedDirectShow>()});
    gFeedListPtr.store(gGlobalFeedList.get(), std::memory_order_release);
  }
  return *gGlobalFeedList;
}

bool FeedListExists() { return gFeedListPtr.load(std::memory_order_acquire) != nullptr; }

void FreeGlobalFeedList() {
  std::unique_ptr<ThxFeedListBase> list;
  {
    std::lock_guard guard(gGlobalLock);
    gFeedListPtr.store(nullptr, std::memory_order_release);
    list = std::move(gGlobalFeedList);
  }
}

}  // namespace zv
