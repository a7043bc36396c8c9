/*
 * Maps incoming notes to show commands and live status changes to outgoing notes. Input runs from
 * the device handler through MidiInput and Dispatch to the delegate; output runs from
 * StatusChanged through SendCue or SendNumberCue to SendMidiNote. The input map is keyed by note
 * and the output map by command, so each has its own rule for duplicates. Setters that alter
 * stored settings raise the shared change revision, which SaveIfChanged compares with the saved
 * one. Devices can be replaced only while the control is closed.
 */
#include "ZV.MidiControl.h"

#include <algorithm>
#include <cstdio>

#include "HX.MidiIO.Win.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

// Shared by all controls in the process. Equal values mean that nothing is unsaved.
std::atomic<int64_t> gChangeRev{0};
std::atomic<int64_t> gSavedRev{0};

const char16_t* const kOpenError = u"Attempt to alter MIDI control device configuration while is open.";

int TableIndex(const std::u16string& Command) {
  const auto& table = MidiCommandTable();
  for (size_t i = 0; i < table.size(); ++i)
    if (Command == table[i].Name) return int(i);
  // A command not in the table gets the index past the last row, so it sorts behind all known
  // ones.
  return int(table.size());
}

// Braced upper-case registry form of a new random GUID.
std::u16string NewBracedGUID() {
  const TGUID guid = NewGUID();
  // The braced text takes 38 characters plus the terminator.
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(guid.D1),
                unsigned(guid.D2), unsigned(guid.D3), guid.D4[0], guid.D4[1], guid.D4[2], guid.D4[3], guid.D4[4],
                guid.D4[5], guid.D4[6], guid.D4[7]);
  return Utf8ToUtf16(text);
}

// The error is appended to whatever the status is, as in "Not Present [text]".
std::u16string StatusMsg(ThxMidiDeviceStatus Status, const std::u16string& Error) {
  std::u16string text;
  switch (Status) {
    case mdsNoDevice: text = u"No device configured"; break;
    case mdsNotPresent: text = u"Not Present"; break;
    case mdsPresent: text = u"Present (not open)"; break;
    case mdsOpen: text = u"Open"; break;
    default: text = u"[Unknown]"; break;
  }
  if (!Error.empty()) text += u" [" + Error + u"]";
  return text;
}

// Raises a counter for its lifetime, also when an exception passes.
struct ThxIgnoreScope {
  // A count, not a flag, so that nested scopes keep notifications muted until the outermost one
  // ends.
  int& Counter;
  explicit ThxIgnoreScope(int& C) : Counter(C) { ++Counter; }
  ~ThxIgnoreScope() { --Counter; }
};

}  // namespace

const std::vector<ThxMidiCommandInfo>& MidiCommandTable() {
  // Built on first use and kept for the life of the program, so the returned reference stays
  // valid. The third value marks commands that first turn logo, black and clear off when automatic
  // reset is on; mccPause is unmarked and leaves the screens as they are.
  static const std::vector<ThxMidiCommandInfo> table = {
      {u"mccLogoOn", 0, false},           {u"mccLogoOff", 1, false},          {u"mccBlackOn", 2, false},
      {u"mccBlackOff", 3, false},         {u"mccClearOn", 4, false},          {u"mccClearOff", 5, false},
      {u"mccPrevSchedule", 6, true},      {u"mccNextSchedule", 7, true},      {u"mccPrevBuild", 8, true},
      {u"mccNextBuild", 9, true},         {u"mccGotoStartOfPres", 10, true},  {u"mccGotoStartOfSlide", 11, true},
      {u"mccPlayPauseToggle", 12, true},  {u"mccPlay", 13, true},             {u"mccPause", 14, false},
      {u"mccGotoScheduleNo", 15, true},   {u"mccGotoSlideNo", 16, true}};
  return table;
}

ThxMidiCommandNoteCues DefaultMidiCueTable() {
  ThxMidiCommandNoteCues cues;
  for (const auto& row : MidiCommandTable()) cues.push_back({row.Name, row.DefaultNote});
  return cues;
}

// ---------------------------------------------------------------------------

void ThxMidiControlRev::Inc() { gChangeRev.fetch_add(1); }
int64_t ThxMidiControlRev::GetChangeRev() { return gChangeRev.load(); }
int64_t ThxMidiControlRev::GetSavedRev() { return gSavedRev.load(); }
bool ThxMidiControlRev::Changed() { return gChangeRev.load() != gSavedRev.load(); }

bool ThxMidiControlRev::ResetChanged() {
  for (;;) {
    const int64_t change = gChangeRev.load();
    int64_t saved = gSavedRev.load();
    // On success saved still holds the former value, which is what the result compares. With
    // change 5 and saved 3 it stores 5 and returns true. When another thread has moved the saved
    // revision in between, the exchange fails and the loop starts over.
    if (gSavedRev.compare_exchange_strong(saved, change)) {
      if (gChangeRev.load() != change) continue;  // changed meanwhile: take the newer one
      return saved != change;
    }
  }
}

bool ThxMidiControlRev::SaveIfChanged(const std::function<void()>& Save) {
  // Read before Save runs. If this reads 7 and a change during Save raises the revision to 8, only
  // 7 is marked and Changed stays true.
  const int64_t change = gChangeRev.load();
  if (change == gSavedRev.load()) return false;
  Save();
  // Only the revision that was saved is marked: changes made meanwhile stay unsaved.
  int64_t saved = gSavedRev.load();
  // Only ever raises the saved revision: if another caller has already marked a newer one, the
  // loop ends without touching it. A failed exchange reloads saved.
  while (saved < change && !gSavedRev.compare_exchange_weak(saved, change)) {
  }
  return true;
}

// ---------------------------------------------------------------------------

ThxMidiControl::ThxMidiControl() {
  for (const auto& row : MidiCommandTable())
    if (row.Reset) FResetActionList.insert(row.Name);
  FResetActionList.insert(u"mccPrevSlide");
  FResetActionList.insert(u"mccNextSlide");
  // Both resets raise the change revision, so merely creating a control counts as an unsaved
  // change.
  ResetInputCommandMapToDefaults();
  ResetOutputCommandMapToDefaults();
  FClientUID = NewBracedGUID();
}

ThxMidiControl::~ThxMidiControl() {
  // The handlers go first, so the notification Close sends reaches nobody while the control is
  // being destroyed.
  FOnStatusUpdateCF = nullptr;
  FOnNoteOn = nullptr;
  FOnStatusUpdate = nullptr;
  // The delegate holds the control strongly, so a control being destroyed
  // is no longer in its list: nothing to remove there.
  FDelegate.reset();
  // An exception leaving a destructor would end the program.
  try {
    Close();
  } catch (...) {
  }
  // The devices are shared and may outlive the control, so the handlers that capture it are taken
  // off.
  if (FInputDevice) FInputDevice->SetOnMidiInput(nullptr), FInputDevice->SetOnDeviceStatusChanged(nullptr);
  if (FOutputDevice) FOutputDevice->SetOnDeviceStatusChanged(nullptr);
}

// Shared ownership is required: SetDelegate calls shared_from_this, which throws without it, and
// the device handlers work only while a weak pointer to the control can be locked.
std::shared_ptr<IhxMidiControl> NewMidiControl() { return std::make_shared<ThxMidiControl>(); }

void ThxMidiControl::StatusNotification() {
  if (FIgnoreStatusUpdate > 0) return;
  if (FOnStatusUpdateCF) FOnStatusUpdateCF(*this);
  if (FOnStatusUpdate) FOnStatusUpdate(*this);
}

void ThxMidiControl::SetActive(bool Value) {
  // Being active is not counted as a stored setting: the revision stays as it is, and listeners
  // are told even when the value is the same.
  FActive = Value;
  StatusNotification();
}

void ThxMidiControl::SetCaption(const std::u16string& Value) {
  if (Value == FCaption) return;
  ThxMidiControlRev::Inc();
  FCaption = Value;
  StatusNotification();
}

std::u16string ThxMidiControl::InputDeviceName() const {
  return FInputDevice ? FInputDevice->DeviceName() : std::u16string();
}

std::u16string ThxMidiControl::OutputDeviceName() const {
  return FOutputDevice ? FOutputDevice->DeviceName() : std::u16string();
}

void ThxMidiControl::CheckClosed() const {
  // Tests the wish to be open, not the device's status, so a control whose device is absent is
  // still locked against changes until Close.
  if (FWantOpen) throw Exception(kOpenError);
}

void ThxMidiControl::SetInputDeviceName(const std::u16string& Value) {
  CheckClosed();
  if (FInputDevice && FInputDevice->DeviceName() == Value) return;
  if (!FInputDevice && Value.empty()) return;
  ThxMidiControlRev::Inc();
  if (FInputDevice) {
    // The old device may be held elsewhere too; without this it would go on feeding notes to this
    // control.
    FInputDevice->SetOnMidiInput(nullptr);
    FInputDevice->SetOnDeviceStatusChanged(nullptr);
  }
  FInputDevice.reset();
  FInputDevice = ThxMidiIOWinLow::NewMidiInputDevice(Value);
  if (FInputDevice) {
    // The control owns the device and the device owns the handler, so a strong pointer here would
    // form a cycle and neither would be freed. Locking it inside the handler also keeps the
    // control alive until the call is done.
    std::weak_ptr<ThxMidiControl> weak = weak_from_this();
    FInputDevice->SetOnMidiInput([this, weak](IhxMidiInputDevice&, const ThxMidiMsgData& Data) {
      if (auto self = weak.lock()) MidiInput(Data);
    });
    FInputDevice->SetOnDeviceStatusChanged([this, weak] {
      if (auto self = weak.lock()) StatusNotification();
    });
  }
  StatusNotification();
}

void ThxMidiControl::SetOutputDeviceName(const std::u16string& Value) {
  CheckClosed();
  if (FOutputDevice && FOutputDevice->DeviceName() == Value) return;
  if (!FOutputDevice && Value.empty()) return;
  ThxMidiControlRev::Inc();
  // Forgets what was sent to the old device, so the next status sends the new one the complete
  // screen state.
  FLastOutputStatus.reset();
  if (FOutputDevice) FOutputDevice->SetOnDeviceStatusChanged(nullptr);
  FOutputDevice.reset();
  FOutputDevice = ThxMidiIOWinLow::NewMidiOutputDevice(Value);
  if (FOutputDevice) {
    std::weak_ptr<ThxMidiControl> weak = weak_from_this();
    FOutputDevice->SetOnDeviceStatusChanged([this, weak] {
      if (auto self = weak.lock()) StatusNotification();
    });
    StatusNotification();
  }
}

ThxMidiDeviceStatus ThxMidiControl::InputStatus() const {
  if (!FInputDevice) return mdsNoDevice;
  if (FWantOpen) return FInputDevice->DeviceStatus();
  // A closed control asks only whether the device is present, so it never reports mdsOpen,
  // whatever state the device object itself is in.
  return ThxMidiIOWinLow::MidiInputDeviceIsPresent(FInputDevice->DeviceName()) ? mdsPresent : mdsNotPresent;
}

ThxMidiDeviceStatus ThxMidiControl::OutputStatus() const {
  if (!FOutputDevice) return mdsNoDevice;
  // As for input: the device's own status counts only while this control is open.
  if (FWantOpen) return FOutputDevice->DeviceStatus();
  return ThxMidiIOWinLow::MidiOutputDeviceIsPresent(FOutputDevice->DeviceName()) ? mdsPresent : mdsNotPresent;
}

std::u16string ThxMidiControl::InputLastError() const {
  return FInputDevice ? FInputDevice->LastError() : std::u16string();
}
std::u16string ThxMidiControl::OutputLastError() const {
  return FOutputDevice ? FOutputDevice->LastError() : std::u16string();
}
std::u16string ThxMidiControl::InputStatusMsg() const { return StatusMsg(InputStatus(), InputLastError()); }
std::u16string ThxMidiControl::OutputStatusMsg() const { return StatusMsg(OutputStatus(), OutputLastError()); }

std::u16string ThxMidiControl::ControlStatusMsg() const {
  // The control type picks which side is shown, even when devices are set on both.
  return FControlType == mctOutput ? OutputStatusMsg() : InputStatusMsg();
}
ThxMidiDeviceStatus ThxMidiControl::ControlStatus() const {
  return FControlType == mctOutput ? OutputStatus() : InputStatus();
}
std::u16string ThxMidiControl::ControlLastError() const {
  return FControlType == mctOutput ? OutputLastError() : InputLastError();
}

void ThxMidiControl::SetDelegate(const std::shared_ptr<IhxRemoteDelegate>& Value) {
  auto old = FDelegate.lock();
  // Setting the same delegate again, or null when there is none or it has expired, changes
  // nothing.
  if (old == Value && (Value || FDelegate.expired())) return;
  auto self = shared_from_this();
  // Leaves the old delegate before joining the new one, so the control is not registered with
  // both. FDelegate is set before AddClient, so a call back from there already finds the new
  // delegate.
  if (old) old->RemClient(self);
  FDelegate = Value;
  if (Value) Value->AddClient(self);
}

void ThxMidiControl::SetInputChannel(int Value) {
  ThxMidiControlRev::Inc();
  // Channels count from 0, and -1 accepts every channel. Anything out of range also becomes -1, so
  // 16 means all channels.
  FInputChannel = Value >= -1 && Value <= 15 ? Value : -1;
}

void ThxMidiControl::SetOutputChannel(int Value) {
  ThxMidiControlRev::Inc();
  // Output needs one definite channel, so any value outside 0-15 becomes 15.
  FOutputChannel = Value >= 0 && Value <= 15 ? Value : 15;
  // Makes the next status repeat the full state on the new channel.
  FLastOutputStatus.reset();
}

void ThxMidiControl::SetUIBaseOctave(int Value) {
  if (Value == FUIBaseOctave) return;
  ThxMidiControlRev::Inc();
  FUIBaseOctave = Value;
}

void ThxMidiControl::SetAutomaticReset(bool Value) {
  if (Value == FAutomaticReset) return;
  ThxMidiControlRev::Inc();
  FAutomaticReset = Value;
}

void ThxMidiControl::SetControlType(ThxMidiControlType Value) {
  if (Value == FControlType) return;
  ThxMidiControlRev::Inc();
  FControlType = Value;
}

void ThxMidiControl::SetOutputCues(ThxMidiControlOutputCues Value) {
  if (Value == FOutputCues) return;
  ThxMidiControlRev::Inc();
  FOutputCues = Value;
}

void ThxMidiControl::SetClientUID(const std::u16string& Value) {
  if (Value == FClientUID) return;
  ThxMidiControlRev::Inc();
  FClientUID = Value;
}

// The control must be closed: the device name setters throw while it is open, by which time the
// octave, input map and caption are already taken over. The client UID, the active state and the
// delegate are not copied.
void ThxMidiControl::AssignSettings(IhxMidiControl& Source) {
  SetUIBaseOctave(Source.UIBaseOctave());
  SetInputCommandMap(Source.GetInputCommandMap());
  SetCaption(Source.Caption());
  SetInputDeviceName(Source.InputDeviceName());
  SetInputChannel(Source.InputChannel());
  SetOutputDeviceName(Source.OutputDeviceName());
  SetOutputChannel(Source.OutputChannel());
  SetAutomaticReset(Source.AutomaticReset());
  SetControlType(Source.ControlType());
  SetOutputCues(Source.OutputCues());
  SetOutputCommandMap(Source.GetOutputCommandMap());
}

void ThxMidiControl::Open() {
  if (FWantOpen) return;
  ThxMidiControlRev::Inc();
  {
    // Mutes status changes the devices report while opening, so listeners get one notification
    // after both have been handled. The scope ends before that notification, which would otherwise
    // be muted too.
    ThxIgnoreScope scope(FIgnoreStatusUpdate);
    // Set before the devices open, so a status query made meanwhile already reads the device
    // itself.
    FWantOpen = true;
    if (FInputDevice) FInputDevice->Open();
    if (FOutputDevice) FOutputDevice->Open();
  }
  StatusNotification();
}

void ThxMidiControl::Close() {
  if (!FWantOpen) return;
  ThxMidiControlRev::Inc();
  {
    ThxIgnoreScope scope(FIgnoreStatusUpdate);
    // Cleared first, so InputStatus and OutputStatus fall back to plain presence from here on.
    FWantOpen = false;
    if (FInputDevice) FInputDevice->Close();
    if (FOutputDevice) FOutputDevice->Close();
  }
  StatusNotification();
}

// --- maps -------------------------------------------------------------------

void ThxMidiControl::ResetInputCommandMapToDefaults() { SetInputCommandMap(DefaultMidiCueTable()); }
void ThxMidiControl::ResetOutputCommandMapToDefaults() { SetOutputCommandMap(DefaultMidiCueTable()); }

void ThxMidiControl::SetInputCommandMap(const ThxMidiCommandNoteCues& Cues) {
  ThxMidiControlRev::Inc();
  FInputNoteCommandMap.clear();
  // One command per note: with two cues on the same note the later one wins. A command may sit on
  // several notes.
  for (const auto& cue : Cues) FInputNoteCommandMap[cue.NoteValue] = cue.Command;
}

void ThxMidiControl::SetOutputCommandMap(const ThxMidiCommandNoteCues& Cues) {
  ThxMidiControlRev::Inc();
  FOutputNoteCommandMap.clear();
  // One note per command, the later cue winning; several commands may share a note.
  for (const auto& cue : Cues) FOutputNoteCommandMap[cue.Command] = cue.NoteValue;
}

ThxMidiCommandNoteCues ThxMidiControl::GetInputCommandMap() const {
  ThxMidiCommandNoteCues cues;
  // Comes out in ascending note order, with a command listed once for each of its notes.
  for (const auto& [note, command] : FInputNoteCommandMap) cues.push_back({command, uint8_t(note)});
  return cues;
}

ThxMidiCommandNoteCues ThxMidiControl::GetOutputCommandMap() const {
  ThxMidiCommandNoteCues cues;
  for (const auto& [command, note] : FOutputNoteCommandMap) cues.push_back({command, uint8_t(note)});
  // The map yields commands by name, which would put mccBlackOn before mccLogoOn; table indexes 2
  // and 0 turn that round. Commands outside the table tie at the end and keep their name order.
  std::stable_sort(cues.begin(), cues.end(), [](const ThxMidiCommandNoteCue& a, const ThxMidiCommandNoteCue& b) {
    return TableIndex(a.Command) < TableIndex(b.Command);
  });
  return cues;
}

void ThxMidiControl::RemoveInputCommand(const std::u16string& Command) {
  ThxMidiControlRev::Inc();
  // Removes every note the command sits on, not just the first.
  std::erase_if(FInputNoteCommandMap, [&](const auto& entry) { return entry.second == Command; });
}

void ThxMidiControl::RemoveOutputCommand(const std::u16string& Command) {
  ThxMidiControlRev::Inc();
  FOutputNoteCommandMap.erase(Command);
}

void ThxMidiControl::UpdateInputCommandMap(const std::u16string& Command, int NoteValue) {
  RemoveInputCommand(Command);
  // A value outside 0-127, such as -1, leaves the command without a note. A note already in use is
  // taken over: moving mccPlay to note 0 in the default map leaves mccLogoOn with none.
  if (NoteValue >= 0 && NoteValue <= 127) FInputNoteCommandMap[NoteValue] = Command;
}

void ThxMidiControl::UpdateOutputCommandMap(const std::u16string& Command, int NoteValue) {
  RemoveOutputCommand(Command);
  // Here a note shared with another command is no conflict, since the key is the command.
  if (NoteValue >= 0 && NoteValue <= 127) FOutputNoteCommandMap[Command] = NoteValue;
}

int ThxMidiControl::GetInputCommandNoteValue(const std::u16string& Command) const {
  // Gives the lowest note when the command has several, because the map is ordered by note.
  for (const auto& [note, command] : FInputNoteCommandMap)
    if (command == Command) return note;
  return -1;
}

// --- input ------------------------------------------------------------------

void ThxMidiControl::MidiInput(const ThxMidiMsgData& Data) {
  ThxMidiNoteInfo note;
  if (!MidiMsgIsNoteOn(Data, note)) return;
  // Stored before the handlers run, so FOnNoteOn can read it through LastInputNoteOn.
  FLastInputNoteOn = note;
  // While configuring, a note runs no command but is still recorded and announced, so it can be
  // picked for a mapping without disturbing the show.
  if (!Configuring()) Dispatch(note.Channel, note.NoteVal, note.Velocity);
  if (FOnNoteOn) FOnNoteOn(*this);
}

void ThxMidiControl::Dispatch(uint8_t Channel, uint8_t Note, uint8_t Velocity) {
  if (!FActive) return;
  if (FInputChannel != -1 && FInputChannel != Channel) return;
  // The strong pointer keeps the delegate alive through the several calls below.
  auto delegate = FDelegate.lock();
  if (!delegate) return;
  auto it = FInputNoteCommandMap.find(Note);
  if (it == FInputNoteCommandMap.end()) return;
  // A copy, because a delegate call may lead back to a map change that would invalidate the
  // iterator.
  const std::u16string command = it->second;
  // Clears the three screens before the command itself. With the default map, note 15 at velocity
  // 3 turns logo, black and clear off and then calls GotoScheduleNo(3).
  if (FAutomaticReset && FResetActionList.count(command)) {
    delegate->LogoChange(false);
    delegate->BlackChange(false);
    delegate->ClearChange(false);
  }
  IhxRemoteDelegate& d = *delegate;
  // A mapped command that matches none of these names calls nothing here. The two number commands
  // take the velocity as their number.
  if (command == u"mccLogoOn") d.LogoChange(true);
  else if (command == u"mccLogoOff") d.LogoChange(false);
  else if (command == u"mccBlackOn") d.BlackChange(true);
  else if (command == u"mccBlackOff") d.BlackChange(false);
  else if (command == u"mccClearOn") d.ClearChange(true);
  else if (command == u"mccClearOff") d.ClearChange(false);
  else if (command == u"mccPrevSchedule") d.PrevSchedule();
  else if (command == u"mccNextSchedule") d.NextSchedule();
  else if (command == u"mccPrevBuild") d.PrevBuild();
  else if (command == u"mccNextBuild") d.NextBuild();
  else if (command == u"mccGotoStartOfPres") d.GotoStartOfPres();
  else if (command == u"mccGotoStartOfSlide") d.GotoStartOfSlide();
  else if (command == u"mccPlayPauseToggle") d.PlayPauseToggle();
  else if (command == u"mccPlay") d.Play();
  else if (command == u"mccPause") d.Pause();
  else if (command == u"mccGotoScheduleNo") d.GotoScheduleNo(Velocity);
  else if (command == u"mccGotoSlideNo") d.GotoSlideNo(Velocity);
}

// --- output -----------------------------------------------------------------

void ThxMidiControl::SendCue(const std::u16string& Command, uint8_t Velocity) {
  auto it = FOutputNoteCommandMap.find(Command);
  // A command without a note is skipped silently, which is how a single cue is switched off.
  if (it == FOutputNoteCommandMap.end() || !FOutputDevice) return;
  // A delay of 0 sends note-on and note-off back to back without holding up the calling thread.
  SendMidiNote(uint8_t(FOutputChannel), uint8_t(it->second), Velocity, 0, *FOutputDevice);
}

void ThxMidiControl::SendNumberCue(const std::u16string& Command, int Number) {
  // The number travels as the velocity, a 7-bit value, so a number above 127 is left out, not
  // wrapped to a wrong item.
  if (Number >= 0 && Number <= 127) SendCue(Command, uint8_t(Number));
}

void ThxMidiControl::StatusChanged(const ThxRSStatus& Status) {
  if (!FActive || FControlType != mctOutput || Configuring() || !FOutputDevice) return;
  // Returns before the last status is touched, so what changes while the device is not open is
  // still found as a difference at the first status after it opens.
  if (FOutputDevice->DeviceStatus() != mdsOpen) return;
  ThxRSStatusChanges changes;
  // With nothing to compare against, the first status counts as a change of both the screens and
  // the live record.
  if (!FLastOutputStatus) {
    FLastOutputStatus = Status.Clone();
    changes.Include(rscLBC);
    changes.Include(rscRecord);
  } else {
    changes = Status.Changes(*FLastOutputStatus);
    // Updated whatever cue kinds are enabled, so enabling one later does not replay older changes.
    FLastOutputStatus->Assign(Status);
  }
  if (changes.Contains(rscLBC) && (FOutputCues & MidiCue(mocBLC))) {
    // A change to any one of the three screens sends the state of all three.
    SendCue(Status.LogoScreen ? u"mccLogoOn" : u"mccLogoOff", 0);
    SendCue(Status.BlackScreen ? u"mccBlackOn" : u"mccBlackOff", 0);
    SendCue(Status.ClearScreen ? u"mccClearOn" : u"mccClearOff", 0);
  }
  if (changes.Contains(rscRecord) && (FOutputCues & MidiCue(mocScheduleLive)) && Status.RecType == rsrtSchedule) {
    auto delegate = FDelegate.lock();
    // The wrapper must stay in scope while rows is used, as rows is only a plain pointer obtained
    // from it.
    auto wrapper = delegate ? delegate->ScheduleRowIDs() : nullptr;
    ThxRSClientRowItems* rows = wrapper ? wrapper->GetObject() : nullptr;
    if (rows && rows->Count() > 0) {
      const int i = rows->IndexOf(Status.PresRowID);
      // An item missing from the schedule sends neither number.
      if (i >= 0) {
        const int j = rows->Items(i)->SlideList().IndexOf(Status.SlideRowID);
        // Indexes count from 0 and cues from 1: the fifth slide of the third item has i = 2 and j
        // = 4 and sends 3, then 5. The schedule number goes first, so a receiver knows the item
        // before the slide.
        SendNumberCue(u"mccGotoScheduleNo", i + 1);
        SendNumberCue(u"mccGotoSlideNo", j + 1);
      }
    }
  }
}

}  // namespace zv
