// The shared MIDI devices: each device name and kind has one system port
// handle, opened while at least one user wants it open; every user (a
// ThxWinMidiIODevice) has its own open flag and events. Everything the
// backend reports reaches the users on the main thread: its reader thread
// filters system messages (clock, active sensing, system exclusive) when
// HighFilter is on and hands short messages over through a bounded queue
// (the oldest entry is dropped and counted, so a device flooding notes
// cannot grow memory). Posted work holds the device weakly and is dropped
// once the device is freed.
//
// Locks: the registry lock (process-wide) is taken before a device's queue
// lock and never the other way round; the queue lock guards only the
// hand-over queue. All other state belongs to the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HX.MidiIOIntf.h"

namespace zv {

// A shared device's user.
class IhxWindowsMidiDelegate {
 public:
  virtual ~IhxWindowsMidiDelegate() = default;
  virtual void MidiDeviceStatusUpdated() = 0;
  virtual void MidiMessageReceived(uint32_t Data) = 0;
};

enum ThxWindowsMidiDeviceType : uint8_t { mdtInput, mdtOutput };

class ThxWindowsMidiDevice : public std::enable_shared_from_this<ThxWindowsMidiDevice> {
 public:
  static constexpr size_t kMaxQueued = 1024;

  ThxWindowsMidiDevice(ThxWindowsMidiDeviceType DeviceType, std::u16string DeviceName);
  ~ThxWindowsMidiDevice();
  ThxWindowsMidiDevice(const ThxWindowsMidiDevice&) = delete;
  ThxWindowsMidiDevice& operator=(const ThxWindowsMidiDevice&) = delete;

  ThxWindowsMidiDeviceType DeviceType() const { return FDeviceType; }
  const std::u16string& DeviceName() const { return FDeviceName; }
  bool DevicePresent() const;
  ThxMidiDeviceStatus DeviceStatus() const;
  const std::u16string& LastError() const { return FLastError; }
  bool Connected() const { return FConnected; }
  bool HighFilter() const { return FHandOver->HighFilter.load(); }
  void SetHighFilter(bool Value) { FHandOver->HighFilter = Value; }
  // Short messages dropped because the hand-over queue was full.
  uint64_t DroppedMessages() const { return FHandOver->Dropped.load(); }

  void BeginOpen();
  void EndOpen();
  // Raises "Not an output device connection." on an input.
  void SendMidiMsg(uint32_t Msg);
  // Main thread: a port appeared or went away.
  void DevicesChanged() { UpdateConnection(); }

  void AddDelegate(IhxWindowsMidiDelegate* Delegate);
  void RemoveDelegate(IhxWindowsMidiDelegate* Delegate);
  int Acquired() const { return FAcquired; }
  void SetAcquired(int Value) { FAcquired = Value; }

 private:
  void UpdateConnection();
  void OpenDevice();
  void CloseDevice();
  void SetLastError(const std::u16string& Text);
  void OnOpen(uint64_t Generation);
  void OnClose(uint64_t Generation);
  void DeliverQueue();

  // What the reader thread touches: never the device itself, so the
  // device is only ever freed on the main thread.
  struct ThxHandOver {
    std::atomic<bool> HighFilter{true};
    std::mutex Lock;
    std::deque<uint32_t> Queue;  // guarded by Lock
    bool DrainPosted = false;    // guarded by Lock
    std::atomic<uint64_t> Dropped{0};
  };
  static void Received(const std::shared_ptr<ThxHandOver>& HandOver, const std::weak_ptr<ThxWindowsMidiDevice>& Device,
                       uint64_t Generation, ThxMidiPortEvent Event, uint32_t Msg);

  int FAcquired = 0;
  bool FClosing = false;
  bool FDestroying = false;
  std::vector<IhxWindowsMidiDelegate*> FDelegates;
  std::atomic<int64_t> FOpened{0};
  ThxWindowsMidiDeviceType FDeviceType;
  std::u16string FDeviceName;
  std::shared_ptr<IhxMidiBackend> FBackend;  // the one the handle belongs to
  uint64_t FHandle = 0;
  std::atomic<uint64_t> FGeneration{0};
  bool FOpenRequested = false;
  bool FConnected = false;
  std::u16string FLastError;
  std::shared_ptr<ThxHandOver> FHandOver = std::make_shared<ThxHandOver>();
};

struct ThxAcquiredWindowsMidiDevice {
  std::shared_ptr<ThxWindowsMidiDevice> Device;
  IhxWindowsMidiDelegate* FDelegate = nullptr;
};

// The registry of shared devices, one per name and kind (names compare exactly).
class ThxWindowsMidiDevices {
 public:
  static ThxAcquiredWindowsMidiDevice Acquire(const std::u16string& Name, ThxWindowsMidiDeviceType DeviceType,
                                              IhxWindowsMidiDelegate* User);
  static void Release(ThxAcquiredWindowsMidiDevice& Hold);
  // Main thread: every shared device and device-list listener learns of a change.
  static void DevicesChanged();
  // Device-list listeners (main thread); the id removes one again.
  static uint64_t AddListener(std::function<void()> Listener);
  static void RemoveListener(uint64_t Id);
  // Shared devices alive now, of either kind.
  static size_t Count();
};

}  // namespace zv
