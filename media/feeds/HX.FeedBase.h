// A live-input enumerator: a locked list of the devices it found and a
// cache of each device's capture formats.
//
// Devices are named by their device id ("qvMID:BM@..." a DeckLink card,
// "qvMID:NDI@..." an NDI source, any other a capture device), unique in a
// list. Callers get copies (CreateDevice, CreateDeviceList,
// CreateFormatList), never the shared lists. A device whose formats cannot
// be read keeps an empty cached list until the enumerator goes.
//
// Lock order: the feed list's lock, then an enumerator's lock (FLock,
// re-entrant); OnChanged is fired with no lock of the enumerator held, so
// its handler may take the feed list's lock.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HX.FeedFormats.h"

namespace zv {

// What an enumerator keeps per device (a DeckLink card, an NDI source).
class IhxFeedDeviceData {
 public:
  virtual ~IhxFeedDeviceData() = default;
};

struct ThxFeedDevice {
  std::u16string DisplayName;
  std::u16string DeviceID;
  std::shared_ptr<IhxFeedDeviceData> InterfacePtr;
};

class ThxFeedDeviceList {
 public:
  size_t Count() const { return FItems.size(); }
  const ThxFeedDevice& operator[](size_t Index) const { return FItems.at(Index); }
  int IndexOfDeviceID(const std::u16string& DeviceID) const;
  void Clear() { FItems.clear(); }
  // False when the id is present already.
  bool Add(ThxFeedDevice Device);
  bool Delete(const std::u16string& DeviceID);
  void Assign(const ThxFeedDeviceList& Src);
  // Appends the entries of Src whose id is not yet here, in Src's order.
  void Merge(const ThxFeedDeviceList& Src);

 private:
  std::vector<ThxFeedDevice> FItems;
};

class ThxFeedBase {
 public:
  ThxFeedBase();
  virtual ~ThxFeedBase();
  ThxFeedBase(const ThxFeedBase&) = delete;
  ThxFeedBase& operator=(const ThxFeedBase&) = delete;

  virtual bool Init() { return true; }
  virtual void DeInit() {}

  void Lock() { FLock.lock(); }
  void UnLock() { FLock.unlock(); }
  bool TryLock() { return FLock.try_lock(); }

  // Clears the list and enumerates; true when the enumeration ran.
  bool LoadDevices();
  bool AddDevice(const std::u16string& DisplayName, const std::u16string& DeviceID,
                 std::shared_ptr<IhxFeedDeviceData> InterfacePtr = nullptr);
  bool DelDevice(const std::u16string& DeviceID);
  std::unique_ptr<ThxFeedDeviceList> CreateDeviceList();
  std::unique_ptr<ThxFeedDevice> CreateDevice(const std::u16string& DeviceID);
  // The formats of a device input (-1: the device as a whole), cached.
  std::unique_ptr<ThxFeedFormats> CreateFormatList(const std::u16string& DeviceID, int CaptureInputIndex);

  // Called when the enumerator sees its devices change (on any thread,
  // with none of its locks held); null removes it.
  void SetOnChanged(std::function<void(ThxFeedBase&)> Handler);

 protected:
  virtual bool DoLoadDevices() = 0;
  virtual std::unique_ptr<ThxFeedFormats> DoCreateFormatList(const std::u16string& DeviceID,
                                                             int CaptureInputIndex) = 0;
  void DoChanged();

  std::recursive_mutex FLock;

 private:
  ThxFeedDeviceList FDeviceList;
  ThxFeedFormatsList FFeedFormatsList;
  std::mutex FHandlerLock;  // innermost: guards only the handler
  std::function<void(ThxFeedBase&)> FOnChanged;
};

}  // namespace zv
