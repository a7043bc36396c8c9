// Live-input enumerators: the device list and the format cache.
#include "HX.FeedBase.h"

namespace zv {

int ThxFeedDeviceList::IndexOfDeviceID(const std::u16string& DeviceID) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].DeviceID == DeviceID) return int(i);
  return -1;
}

// The first entry with an id wins: a second one under the same id is dropped, and the stored name
// and data stay as they were.
bool ThxFeedDeviceList::Add(ThxFeedDevice Device) {
  if (IndexOfDeviceID(Device.DeviceID) >= 0) return false;
  FItems.push_back(std::move(Device));
  return true;
}

bool ThxFeedDeviceList::Delete(const std::u16string& DeviceID) {
  const int index = IndexOfDeviceID(DeviceID);
  if (index < 0) return false;
  FItems.erase(FItems.begin() + index);
  return true;
}

void ThxFeedDeviceList::Assign(const ThxFeedDeviceList& Src) {
  // Without this test, assigning a list to itself would clear the very entries it is about to
  // copy.
  if (&Src == this) return;
  Clear();
  Merge(Src);
}

void ThxFeedDeviceList::Merge(const ThxFeedDeviceList& Src) {
  // Merging {B, C} into {A, B} gives {A, B, C}, with this list's own B kept.
  for (const ThxFeedDevice& d : Src.FItems) Add(d);
}

ThxFeedBase::ThxFeedBase() = default;
ThxFeedBase::~ThxFeedBase() = default;

bool ThxFeedBase::LoadDevices() {
  // The lock is held for the whole enumeration, so no other thread gets a half-filled list. It is
  // re-entrant, so DoLoadDevices can call AddDevice on the same thread.
  std::lock_guard guard(FLock);
  FDeviceList.Clear();
  return DoLoadDevices();
}

bool ThxFeedBase::AddDevice(const std::u16string& DisplayName, const std::u16string& DeviceID,
                            std::shared_ptr<IhxFeedDeviceData> InterfacePtr) {
  std::lock_guard guard(FLock);
  return FDeviceList.Add(ThxFeedDevice{DisplayName, DeviceID, std::move(InterfacePtr)});
}

bool ThxFeedBase::DelDevice(const std::u16string& DeviceID) {
  std::lock_guard guard(FLock);
  return FDeviceList.Delete(DeviceID);
}

std::unique_ptr<ThxFeedDeviceList> ThxFeedBase::CreateDeviceList() {
  std::lock_guard guard(FLock);
  auto list = std::make_unique<ThxFeedDeviceList>();
  list->Assign(FDeviceList);
  return list;
}

std::unique_ptr<ThxFeedDevice> ThxFeedBase::CreateDevice(const std::u16string& DeviceID) {
  std::lock_guard guard(FLock);
  const int index = FDeviceList.IndexOfDeviceID(DeviceID);
  return index < 0 ? nullptr : std::make_unique<ThxFeedDevice>(FDeviceList[size_t(index)]);
}

std::unique_ptr<ThxFeedFormats> ThxFeedBase::CreateFormatList(const std::u16string& DeviceID,
                                                              int CaptureInputIndex) {
  std::lock_guard guard(FLock);
  // Each input has its own cache entry: index 2 of device X is kept under "X:2", and -1 under
  // plain "X".
  const std::u16string key =
      CaptureInputIndex == -1 ? DeviceID : DeviceID + u":" + Format(u"%d", CaptureInputIndex);
  if (!FFeedFormatsList.Contains(key)) {
    std::unique_ptr<ThxFeedFormats> formats = DoCreateFormatList(DeviceID, CaptureInputIndex);
    // A null result is cached as an empty list, so later calls do not ask the device again.
    if (!formats) formats = std::make_unique<ThxFeedFormats>();
    FFeedFormatsList.Add(key, std::move(formats));
  }
  return FFeedFormatsList.CreateFeedFormats(key);
}

void ThxFeedBase::SetOnChanged(std::function<void(ThxFeedBase&)> Handler) {
  std::lock_guard guard(FHandlerLock);
  FOnChanged = std::move(Handler);
}

void ThxFeedBase::DoChanged() {
  std::function<void(ThxFeedBase&)> handler;
  {
    // The handler is copied under the lock and called after its release, so it may call
    // SetOnChanged itself without a deadlock. One replaced just after the copy can still run once.
    std::lock_guard guard(FHandlerLock);
    handler = FOnChanged;
  }
  if (handler) handler(*this);
}

}  // namespace zv
