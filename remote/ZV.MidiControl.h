// A MIDI control ties one MIDI device to the live show. An input control
// turns note-on messages of its input device into remote commands on the
// remote delegate; an output control follows the live status the delegate
// distributes and sends note cues (logo, black, clear, schedule item and
// slide numbers) to its output device. Each control is a remote client of
// the delegate, which it holds weakly: a delegate released at shut-down is
// never reached. A note-on of velocity 0 counts as a command, since screen
// cues of other programs send velocity 0.
//
// ThxMidiControlRev is the process-wide change revision of everything the
// control database stores; saving reads the revision, saves, and only then
// marks that revision saved, so a failed save leaves the changes unsaved.
//
// All of it runs on the main thread; the revisions and the configuration
// counter are atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "HX.MidiIOIntf.h"
#include "ZV.RemoteServerTypes.h"

namespace zv {

struct ThxMidiCommandNoteCue {
  std::u16string Command;
  uint8_t NoteValue = 0;
  bool operator==(const ThxMidiCommandNoteCue&) const = default;
};
using ThxMidiCommandNoteCues = std::vector<ThxMidiCommandNoteCue>;

enum ThxMidiControlType : uint8_t { mctInput, mctOutput };
enum ThxMidiControlOutputCueType : uint8_t { mocScheduleLive = 0, mocBLC = 1, mocElement = 2 };
// A set of ThxMidiControlOutputCueType as bits.
using ThxMidiControlOutputCues = uint8_t;
constexpr ThxMidiControlOutputCues MidiCue(ThxMidiControlOutputCueType Type) { return uint8_t(1u << Type); }

// The command table: names, in table order, with their default notes.
struct ThxMidiCommandInfo {
  const char16_t* Name;
  uint8_t DefaultNote;
  bool Reset;
};
const std::vector<ThxMidiCommandInfo>& MidiCommandTable();
ThxMidiCommandNoteCues DefaultMidiCueTable();

using ThxMidiControlEvent = std::function<void(class IhxMidiControl& Sender)>;

class IhxMidiControl : public IhxRemoteClient {
 public:
  virtual std::u16string Caption() const = 0;
  virtual void SetCaption(const std::u16string& Value) = 0;
  virtual std::u16string InputDeviceName() const = 0;
  virtual void SetInputDeviceName(const std::u16string& Value) = 0;
  virtual std::u16string OutputDeviceName() const = 0;
  virtual void SetOutputDeviceName(const std::u16string& Value) = 0;
  virtual std::u16string InputStatusMsg() const = 0;
  virtual std::u16string OutputStatusMsg() const = 0;
  virtual ThxMidiDeviceStatus InputStatus() const = 0;
  virtual ThxMidiDeviceStatus OutputStatus() const = 0;
  virtual std::u16string InputLastError() const = 0;
  virtual std::u16string OutputLastError() const = 0;
  virtual bool IsOpen() const = 0;
  virtual std::shared_ptr<IhxRemoteDelegate> Delegate() const = 0;
  virtual void SetDelegate(const std::shared_ptr<IhxRemoteDelegate>& Value) = 0;
  virtual ThxMidiNoteInfo LastInputNoteOn() const = 0;
  virtual void SetOnNoteOn(ThxMidiControlEvent Value) = 0;
  virtual void SetOnStatusUpdate(ThxMidiControlEvent Value) = 0;
  virtual void SetOnStatusUpdateCF(ThxMidiControlEvent Value) = 0;
  virtual int InputChannel() const = 0;
  virtual void SetInputChannel(int Value) = 0;
  virtual int OutputChannel() const = 0;
  virtual void SetOutputChannel(int Value) = 0;
  virtual bool Configuring() const = 0;
  virtual int UIBaseOctave() const = 0;
  virtual void SetUIBaseOctave(int Value) = 0;
  virtual bool AutomaticReset() const = 0;
  virtual void SetAutomaticReset(bool Value) = 0;
  virtual ThxMidiControlType ControlType() const = 0;
  virtual void SetControlType(ThxMidiControlType Value) = 0;
  virtual ThxMidiControlOutputCues OutputCues() const = 0;
  virtual void SetOutputCues(ThxMidiControlOutputCues Value) = 0;
  virtual std::u16string ControlStatusMsg() const = 0;
  virtual ThxMidiDeviceStatus ControlStatus() const = 0;
  virtual std::u16string ControlLastError() const = 0;
  virtual void AssignSettings(IhxMidiControl& Source) = 0;
  virtual void Open() = 0;
  virtual void Close() = 0;
  virtual void BeginConfiguration() = 0;
  virtual void EndConfiguration() = 0;
  virtual void SetClientUID(const std::u16string& Value) = 0;
  virtual void ResetInputCommandMapToDefaults() = 0;
  virtual void ResetOutputCommandMapToDefaults() = 0;
  virtual void SetInputCommandMap(const ThxMidiCommandNoteCues& Cues) = 0;
  virtual void SetOutputCommandMap(const ThxMidiCommandNoteCues& Cues) = 0;
  virtual ThxMidiCommandNoteCues GetInputCommandMap() const = 0;
  virtual ThxMidiCommandNoteCues GetOutputCommandMap() const = 0;
  virtual void UpdateInputCommandMap(const std::u16string& Command, int NoteValue) = 0;
  virtual void UpdateOutputCommandMap(const std::u16string& Command, int NoteValue) = 0;
  virtual void RemoveInputCommand(const std::u16string& Command) = 0;
  virtual void RemoveOutputCommand(const std::u16string& Command) = 0;
  virtual int GetInputCommandNoteValue(const std::u16string& Command) const = 0;
};

class ThxMidiControlRev {
 public:
  static void Inc();
  static int64_t GetChangeRev();
  static int64_t GetSavedRev();
  // Marks the current revision saved; true when there were unsaved changes.
  static bool ResetChanged();
  // True when the change revision differs from the saved one.
  static bool Changed();
  // The save step: reads the revision, runs Save, and marks that revision
  // saved only once Save has returned. A failing Save passes its exception
  // on and leaves the revision unsaved. False when nothing was unsaved
  // (Save is not called).
  static bool SaveIfChanged(const std::function<void()>& Save);
};

class ThxMidiControl final : public IhxMidiControl, public std::enable_shared_from_this<ThxMidiControl> {
 public:
  ThxMidiControl();
  ~ThxMidiControl() override;
  ThxMidiControl(const ThxMidiControl&) = delete;
  ThxMidiControl& operator=(const ThxMidiControl&) = delete;

  // IhxRemoteClient
  bool GetActive() override { return FActive; }
  void SetActive(bool Value) override;
  bool GetLivePreview() override { return FLivePreview; }
  void SetLivePreview(bool Value) override { FLivePreview = Value; }
  std::u16string GetUID() override { return FClientUID; }
  void StatusChanged(const ThxRSStatus& Status) override;
  void CurrentImageChanged() override {}
  void UpdateSlideImage(std::shared_ptr<IhxRSSlideImageWrapper>, const std::u16string&) override {}
  void UpdateSlideInfo(std::shared_ptr<IhxRSSlideInfoWrapper>) override {}

  // IhxMidiControl
  std::u16string Caption() const override { return FCaption; }
  void SetCaption(const std::u16string& Value) override;
  std::u16string InputDeviceName() const override;
  void SetInputDeviceName(const std::u16string& Value) override;
  std::u16string OutputDeviceName() const override;
  void SetOutputDeviceName(const std::u16string& Value) override;
  std::u16string InputStatusMsg() const override;
  std::u16string OutputStatusMsg() const override;
  ThxMidiDeviceStatus InputStatus() const override;
  ThxMidiDeviceStatus OutputStatus() const override;
  std::u16string InputLastError() const override;
  std::u16string OutputLastError() const override;
  bool IsOpen() const override { return FWantOpen; }
  std::shared_ptr<IhxRemoteDelegate> Delegate() const override { return FDelegate.lock(); }
  void SetDelegate(const std::shared_ptr<IhxRemoteDelegate>& Value) override;
  ThxMidiNoteInfo LastInputNoteOn() const override { return FLastInputNoteOn; }
  void SetOnNoteOn(ThxMidiControlEvent Value) override { FOnNoteOn = std::move(Value); }
  void SetOnStatusUpdate(ThxMidiControlEvent Value) override { FOnStatusUpdate = std::move(Value); }
  void SetOnStatusUpdateCF(ThxMidiControlEvent Value) override { FOnStatusUpdateCF = std::move(Value); }
  int InputChannel() const override { return FInputChannel; }
  void SetInputChannel(int Value) override;
  int OutputChannel() const override { return FOutputChannel; }
  void SetOutputChannel(int Value) override;
  bool Configuring() const override { return FConfiguring.load() != 0; }
  int UIBaseOctave() const override { return FUIBaseOctave; }
  void SetUIBaseOctave(int Value) override;
  bool AutomaticReset() const override { return FAutomaticReset; }
  void SetAutomaticReset(bool Value) override;
  ThxMidiControlType ControlType() const override { return FControlType; }
  void SetControlType(ThxMidiControlType Value) override;
  ThxMidiControlOutputCues OutputCues() const override { return FOutputCues; }
  void SetOutputCues(ThxMidiControlOutputCues Value) override;
  std::u16string ControlStatusMsg() const override;
  ThxMidiDeviceStatus ControlStatus() const override;
  std::u16string ControlLastError() const override;
  void AssignSettings(IhxMidiControl& Source) override;
  void Open() override;
  void Close() override;
  void BeginConfiguration() override { FConfiguring.fetch_add(1); }
  void EndConfiguration() override { FConfiguring.fetch_sub(1); }
  void SetClientUID(const std::u16string& Value) override;
  void ResetInputCommandMapToDefaults() override;
  void ResetOutputCommandMapToDefaults() override;
  void SetInputCommandMap(const ThxMidiCommandNoteCues& Cues) override;
  void SetOutputCommandMap(const ThxMidiCommandNoteCues& Cues) override;
  ThxMidiCommandNoteCues GetInputCommandMap() const override;
  ThxMidiCommandNoteCues GetOutputCommandMap() const override;
  void UpdateInputCommandMap(const std::u16string& Command, int NoteValue) override;
  void UpdateOutputCommandMap(const std::u16string& Command, int NoteValue) override;
  void RemoveInputCommand(const std::u16string& Command) override;
  void RemoveOutputCommand(const std::u16string& Command) override;
  int GetInputCommandNoteValue(const std::u16string& Command) const override;

 private:
  void StatusNotification();
  void MidiInput(const ThxMidiMsgData& Data);
  void Dispatch(uint8_t Channel, uint8_t Note, uint8_t Velocity);
  void SendCue(const std::u16string& Command, uint8_t Velocity);
  void SendNumberCue(const std::u16string& Command, int Number);
  void CheckClosed() const;

  std::set<std::u16string> FResetActionList;
  std::shared_ptr<IhxMidiInputDevice> FInputDevice;
  std::shared_ptr<IhxMidiOutputDevice> FOutputDevice;
  bool FWantOpen = false;
  std::map<int, std::u16string> FInputNoteCommandMap;   // enumerated by note
  std::map<std::u16string, int> FOutputNoteCommandMap;  // enumerated in command-table order
  std::unique_ptr<ThxRSStatus> FLastOutputStatus;
  int FInputChannel = -1;
  int FOutputChannel = 15;
  ThxMidiNoteInfo FLastInputNoteOn;
  int FIgnoreStatusUpdate = 0;
  std::u16string FCaption;
  std::atomic<int64_t> FConfiguring{0};
  bool FActive = true;
  bool FLivePreview = false;
  std::u16string FClientUID;
  int FUIBaseOctave = -2;
  bool FAutomaticReset = true;
  ThxMidiControlType FControlType = mctInput;
  ThxMidiControlOutputCues FOutputCues = MidiCue(mocScheduleLive) | MidiCue(mocBLC);
  std::weak_ptr<IhxRemoteDelegate> FDelegate;
  ThxMidiControlEvent FOnStatusUpdateCF;
  ThxMidiControlEvent FOnNoteOn;
  ThxMidiControlEvent FOnStatusUpdate;
};

std::shared_ptr<IhxMidiControl> NewMidiControl();

}  // namespace zv
