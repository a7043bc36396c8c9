// The system's MIDI device lists and the per-user device objects over the
// shared devices. A device object is one user's view of a shared device:
// its own open flag (counted once however often it is opened) and its own
// events; it receives messages only while it has opened itself, even when
// another user keeps the shared device open. Main thread only.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HX.MidiIO.Win.Multiconnect.h"
#include "HX.MidiIOIntf.h"

namespace zv {

class ThxWinMidiIODevice final : public IhxWindowsMidiDelegate, public IhxMidiOutputDevice, public IhxMidiInputDevice {
 public:
  ThxWinMidiIODevice(ThxWindowsMidiDeviceType DeviceType, std::u16string DeviceName);
  ~ThxWinMidiIODevice() override;
  ThxWinMidiIODevice(const ThxWinMidiIODevice&) = delete;
  ThxWinMidiIODevice& operator=(const ThxWinMidiIODevice&) = delete;

  void SetOnMidiInput(ThxMidiInputEvent Value) override { FOnMidiInput = std::move(Value); }
  const ThxMidiInputEvent& OnMidiInput() const override { return FOnMidiInput; }
  void SetOnDeviceStatusChanged(ThxMidiNotifyEvent Value) override { FOnStatusChanged = std::move(Value); }
  const ThxMidiNotifyEvent& OnDeviceStatusChanged() const override { return FOnStatusChanged; }
  std::u16string DeviceName() const override { return FDeviceName; }
  ThxMidiDeviceStatus DeviceStatus() const override;
  std::u16string DeviceInfoStr() override;
  std::u16string LastError() const override;
  void Open() override;
  void Close() override;
  void SendMidiMsg(const ThxMidiMsgData& Data) override;

  void MidiDeviceStatusUpdated() override;
  void MidiMessageReceived(uint32_t Data) override;

  const std::shared_ptr<ThxWindowsMidiDevice>& SharedDevice() const { return FMidiDevice.Device; }

 private:
  bool FDestroying = false;
  std::u16string FDeviceName;
  std::u16string FDeviceInfoStr;
  ThxWindowsMidiDeviceType FDeviceType;
  ThxAcquiredWindowsMidiDevice FMidiDevice;
  ThxMidiNotifyEvent FOnStatusChanged;
  ThxMidiInputEvent FOnMidiInput;
  bool FOpened = false;
};

class ThxMidiIoList final : public IhxMidiIOList {
 public:
  ThxMidiIoList();
  ~ThxMidiIoList() override;
  ThxMidiIoList(const ThxMidiIoList&) = delete;
  ThxMidiIoList& operator=(const ThxMidiIoList&) = delete;

  void SetOnMidiDeviceListChanged(ThxMidiNotifyEvent Value) override { FOnMidiDeviceListChanged = std::move(Value); }
  const ThxMidiNotifyEvent& OnMidiDeviceListChanged() const override { return FOnMidiDeviceListChanged; }
  std::vector<std::u16string> GetMidiInputDeviceList() override;
  std::vector<std::u16string> GetMidiOutputDeviceList() override;
  void RefreshDeviceList() override;
  std::shared_ptr<IhxMidiInputDevice> GetMidiInputDevice(const std::u16string& DeviceName) override;
  std::shared_ptr<IhxMidiOutputDevice> GetMidiOutputDevice(const std::u16string& DeviceName) override;

 private:
  bool Enumerate();  // under FDeviceListLock; true when either list changed

  uint64_t FListener = 0;
  std::recursive_mutex FDeviceListLock;
  std::vector<std::u16string> FInDevices, FOutDevices;
  ThxMidiNotifyEvent FOnMidiDeviceListChanged;
};

class ThxMidiIOWinLow {
 public:
  static bool MidiInputDeviceIsPresent(const std::u16string& Name);
  static bool MidiOutputDeviceIsPresent(const std::u16string& Name);
  static std::u16string GetMidiInputDevInfoStr(const std::u16string& Name);
  static std::u16string GetMidiOutputDevInfoStr(const std::u16string& Name);
  // Null for an empty name.
  static std::shared_ptr<IhxMidiInputDevice> NewMidiInputDevice(const std::u16string& Name);
  static std::shared_ptr<IhxMidiOutputDevice> NewMidiOutputDevice(const std::u16string& Name);
};

std::shared_ptr<IhxMidiIOList> NewMidiIOList();

}  // namespace zv
