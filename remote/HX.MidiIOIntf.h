// MIDI short messages, note names and the device interfaces the MIDI
// controls use. A short message is three bytes (status, data 1, data 2);
// at the sequencer border it travels as status | data1 << 8 | data2 << 16.
// The device objects deliver everything on the main thread.
//
// IhxMidiBackend is the system side below the shared devices: the ALSA
// sequencer in the program (and its probes), an in-tree fake sequencer in
// tests. A backend's callbacks may run on any thread; the shared devices
// carry them over to the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zv {

struct ThxMidiMsgData {
  uint8_t MidiMessage = 0;  // status byte
  uint8_t Data1 = 0;
  uint8_t Data2 = 0;
  bool operator==(const ThxMidiMsgData&) const = default;
};

struct ThxMidiNoteInfo {
  uint8_t Channel = 0;
  uint8_t NoteVal = 0;
  uint8_t Velocity = 0;
  bool operator==(const ThxMidiNoteInfo&) const = default;
};

enum ThxMidiDeviceStatus : uint8_t { mdsNoDevice, mdsNotPresent, mdsPresent, mdsOpen };

uint32_t MidiMsgToShort(const ThxMidiMsgData& Data);
ThxMidiMsgData MidiMsgFromShort(uint32_t Msg);

ThxMidiMsgData MakeMidiMsg(uint8_t Status, uint8_t Channel, uint8_t Data1, uint8_t Data2);
ThxMidiMsgData MakeMidiNoteOn(uint8_t Channel, uint8_t Note, uint8_t Velocity);
ThxMidiMsgData MakeMidiNoteOff(uint8_t Channel, uint8_t Note, uint8_t Velocity);
// False, with all three 0, unless the status byte's high nibble is 9.
bool MidiMsgIsNoteOn(const ThxMidiMsgData& Msg, ThxMidiNoteInfo& Note);
// Empty outside 0-127; base octave -2 names note 60 C3, -1 names it C4.
std::u16string MidiNoteToName(int Note, int BaseOctave);

class IhxMidiInputDevice;
class IhxMidiOutputDevice;

using ThxMidiInputEvent = std::function<void(IhxMidiInputDevice& Sender, const ThxMidiMsgData& EventData)>;
using ThxMidiNotifyEvent = std::function<void()>;

class IhxMidiInputDevice {
 public:
  virtual ~IhxMidiInputDevice() = default;
  virtual void SetOnMidiInput(ThxMidiInputEvent Value) = 0;
  virtual const ThxMidiInputEvent& OnMidiInput() const = 0;
  virtual void SetOnDeviceStatusChanged(ThxMidiNotifyEvent Value) = 0;
  virtual const ThxMidiNotifyEvent& OnDeviceStatusChanged() const = 0;
  virtual std::u16string DeviceName() const = 0;
  virtual ThxMidiDeviceStatus DeviceStatus() const = 0;
  virtual std::u16string DeviceInfoStr() = 0;
  virtual std::u16string LastError() const = 0;
  virtual void Open() = 0;
  virtual void Close() = 0;
};

class IhxMidiOutputDevice {
 public:
  virtual ~IhxMidiOutputDevice() = default;
  virtual void SetOnDeviceStatusChanged(ThxMidiNotifyEvent Value) = 0;
  virtual const ThxMidiNotifyEvent& OnDeviceStatusChanged() const = 0;
  virtual std::u16string DeviceName() const = 0;
  virtual ThxMidiDeviceStatus DeviceStatus() const = 0;
  virtual std::u16string DeviceInfoStr() = 0;
  virtual std::u16string LastError() const = 0;
  virtual void Open() = 0;
  virtual void Close() = 0;
  virtual void SendMidiMsg(const ThxMidiMsgData& Data) = 0;
};

class IhxMidiIOList {
 public:
  virtual ~IhxMidiIOList() = default;
  virtual void SetOnMidiDeviceListChanged(ThxMidiNotifyEvent Value) = 0;
  virtual const ThxMidiNotifyEvent& OnMidiDeviceListChanged() const = 0;
  virtual std::vector<std::u16string> GetMidiInputDeviceList() = 0;
  virtual std::vector<std::u16string> GetMidiOutputDeviceList() = 0;
  virtual void RefreshDeviceList() = 0;
  virtual std::shared_ptr<IhxMidiInputDevice> GetMidiInputDevice(const std::u16string& DeviceName) = 0;
  virtual std::shared_ptr<IhxMidiOutputDevice> GetMidiOutputDevice(const std::u16string& DeviceName) = 0;
};

// Sends the note-on, waits DelayMs when above 0, then the note-off with the
// same velocity.
void SendMidiNote(uint8_t Channel, uint8_t Note, uint8_t Velocity, uint32_t DelayMs, IhxMidiOutputDevice& Device);

// What a backend reports about an open port.
enum class ThxMidiPortEvent : uint8_t { Opened, Closed, Data };

class IhxMidiBackend {
 public:
  // Called on the backend's own thread (or the caller's); must not block.
  using ThxPortSink = std::function<void(ThxMidiPortEvent Event, uint32_t ShortMsg)>;

  virtual ~IhxMidiBackend() = default;
  // The port names ("client name:port name"), in the system's order.
  virtual std::vector<std::u16string> InputNames() = 0;
  virtual std::vector<std::u16string> OutputNames() = 0;
  // A handle above 0, after which Opened arrives through Sink; 0 with Error set on failure.
  virtual uint64_t OpenInput(const std::u16string& Name, ThxPortSink Sink, std::u16string& Error) = 0;
  virtual uint64_t OpenOutput(const std::u16string& Name, ThxPortSink Sink, std::u16string& Error) = 0;
  // No event of the handle's sink runs after Close has returned.
  virtual void Close(uint64_t Handle) = 0;
  virtual bool Send(uint64_t Handle, uint32_t ShortMsg, std::u16string& Error) = 0;
  // Empty when the port is unknown.
  virtual std::u16string DeviceInfo(const std::u16string& Name, bool Input) = 0;
  // Called on any thread whenever a port appears or goes away; null clears it.
  virtual void SetOnDevicesChanged(std::function<void()> Callback) = 0;
};

// The backend every shared device and device list uses. Set at start-up
// (and by tests) before the first device is made; without one, the lists
// are empty and every device is absent.
void SetMidiBackend(std::shared_ptr<IhxMidiBackend> Backend);
std::shared_ptr<IhxMidiBackend> MidiBackend();

}  // namespace zv
