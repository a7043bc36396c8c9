// MIDI controls over the fake sequencer: input commands, output cues, the
// shared devices, the control list and the change revision.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HX.MidiIO.Win.h"
#include "HX.MidiIOIntf.h"
#include "Platform.MainThread.h"
#include "ZV.FakeMidiSequencer.h"
#include "ZV.MidiControl.h"
#include "ZV.MidiControls.h"
#include "ZV.RecordingMidiDelegate.h"

namespace zv {
namespace {

using test::ThxFakeMidiSequencer;
using test::ThxRecordingMidiDelegate;

// Drives MIDI controls through a fake sequencer installed as the backend, so that injected notes
// and sent cues can be compared exactly. The fixtures plug one input port and one output port, and
// a recording delegate keeps the calls the controls make. Events reach the delegate by way of the
// main-thread queue, so a test injects or plugs first, pumps next, and then reads what was
// recorded or sent. Tests without a fixture check message packing, note names, channel limits,
// command maps, captions and the change revision, which is static state shared across tests.
const std::u16string kIn = u"Keys:Port 1";
const std::u16string kOut = u"Desk:Port 1";

// Seq and Delegate are new for each test, but the backend is global: SetUp installs it and
// TearDown clears it. Controls are locals of the test bodies, so they are gone before TearDown
// runs.
class MidiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Seq = std::make_shared<ThxFakeMidiSequencer>();
    SetMidiBackend(Seq);
    // The backend has to be installed before ports are plugged into it. The pump afterwards runs
    // what plugging posted, so a test starts with both ports settled.
    Seq->Plug(kIn, true);
    Seq->Plug(kOut, false);
    Pump();
    Delegate = std::make_shared<ThxRecordingMidiDelegate>();
  }
  void TearDown() override {
    // Work still queued is run while the fake is installed, so none is left over for the next
    // test's backend.
    Pump();
    SetMidiBackend(nullptr);
  }
  static void Pump() {
    // Repeats until a pass reports nothing done, so work that posts further work is drained too.
    while (platform::CheckSynchronize()) {
    }
  }
  // Channel -1 accepts notes on any channel. The last TakeCalls throws away whatever was recorded
  // while opening, so expectations start from an empty record; two controls made here share the
  // one Delegate.
  std::shared_ptr<IhxMidiControl> InputControl(int Channel = -1) {
    auto control = NewMidiControl();
    control->SetInputDeviceName(kIn);
    control->SetInputChannel(Channel);
    control->SetDelegate(Delegate);
    control->Open();
    Pump();
    Delegate->TakeCalls();
    return control;
  }
  void Note(uint8_t Status, uint8_t Data1, uint8_t Data2) {
    // The status goes in the lowest byte: Note(0x90, 14, 1) injects 0x010E90.
    Seq->Inject(kIn, uint32_t(Status) | uint32_t(Data1) << 8 | uint32_t(Data2) << 16);
    Pump();
  }

  std::shared_ptr<ThxFakeMidiSequencer> Seq;
  std::shared_ptr<ThxRecordingMidiDelegate> Delegate;
};

TEST(MidiMessages, PackingAndNames) {
  // The status keeps its high nibble and the channel its low one: 0x95 and 0x13 give 0x90 | 0x03 =
  // 0x93.
  EXPECT_EQ(MakeMidiMsg(0x95, 0x13, 60, 70), (ThxMidiMsgData{0x93, 60, 70}));
  ThxMidiNoteInfo note;
  // Data bytes are cut to seven bits, so 0xBC becomes 0x3C and 0x80 becomes 0. A note on with
  // velocity 0 still counts as a note on here.
  EXPECT_TRUE(MidiMsgIsNoteOn({0x94, 0xBC, 0x80}, note));
  EXPECT_EQ(note, (ThxMidiNoteInfo{4, 0x3C, 0}));
  // A message that is no note on also clears the caller's note, so values from an earlier call
  // cannot linger.
  EXPECT_FALSE(MidiMsgIsNoteOn({0x84, 60, 1}, note));
  EXPECT_EQ(note, ThxMidiNoteInfo{});
  // The second argument is the number of the lowest octave: 60 / 12 = 5, and 5 - 2 = 3 gives C3.
  // Notes outside 0 to 127 have an empty name.
  EXPECT_EQ(MidiNoteToName(60, -2), u"C3");
  EXPECT_EQ(MidiNoteToName(60, -1), u"C4");
  EXPECT_EQ(MidiNoteToName(127, -2), u"G8");
  EXPECT_EQ(MidiNoteToName(61, -2), u"C\u266F3");
  EXPECT_EQ(MidiNoteToName(-1, -2), u"");
  EXPECT_EQ(MidiNoteToName(128, -2), u"");
}

// One table row. Its messages are injected in order and pumped together, and the delegate's calls
// must match Calls exactly, so an empty Calls demands silence.
struct InputCase {
  const char* Name;
  int Channel;
  bool AutoReset;
  std::vector<uint32_t> Messages;  // status | data1 << 8 | data2 << 16
  std::vector<std::string> Calls;
};

class MidiInputCases : public MidiTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(MidiInputCases, DelegateCalls) {
  const InputCase& c = GetParam();
  auto control = InputControl(c.Channel);
  control->SetAutomaticReset(c.AutoReset);
  for (uint32_t msg : c.Messages) Seq->Inject(kIn, msg);
  Pump();
  EXPECT_EQ(Delegate->TakeCalls(), c.Calls);
  EXPECT_EQ(Delegate->OffMainThreadCalls, 0);
}

const std::vector<std::string> kOffs = {"LogoChange(false)", "BlackChange(false)", "ClearChange(false)"};
// Automatic reset switches the three screens off before the command itself, so the order counts:
// the command comes fourth.
std::vector<std::string> Offs(const std::string& Then) {
  auto calls = kOffs;
  calls.push_back(Then);
  return calls;
}

// With channel 5 chosen, 0x90 and 0x9F are ignored and 0x95 gives the single Play. For notes 15
// and 16 the velocity is the number passed on: 0x2A0F90 is note 15 with velocity 0x2A, hence
// schedule number 42.
INSTANTIATE_TEST_SUITE_P(
    Table, MidiInputCases,
    ::testing::Values(
        InputCase{"channel5_only_0x95", 5, false, {0x000D90, 0x000D95, 0x000D9F}, {"Play"}},
        InputCase{"any_channel", -1, false, {0x000E90, 0x000E9F}, {"Pause", "Pause"}},
        InputCase{"velocity0_note_on_fires", -1, false, {0x000290}, {"BlackChange(true)"}},
        InputCase{"note_off_does_not", -1, false, {0x400280, 0x000280}, {}},
        InputCase{"slide_no_velocity0", -1, false, {0x001090}, {"GotoSlideNo(0)"}},
        InputCase{"schedule_no_velocity", -1, false, {0x2A0F90}, {"GotoScheduleNo(42)"}},
        InputCase{"reset_next_build", -1, true, {0x400990}, Offs("NextBuild")},
        InputCase{"reset_not_pause", -1, true, {0x400E90}, {"Pause"}},
        InputCase{"reset_not_logo_on", -1, true, {0x400090}, {"LogoChange(true)"}},
        InputCase{"system_never", -1, false, {0xF8, 0xFE, 0x000190}, {"LogoChange(false)"}},
        InputCase{"unmapped_note", -1, false, {0x407F90}, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

// The port is subscribed once however many controls listen, and the subscription must outlive the
// first Close because the other control still needs it.
TEST_F(MidiTest, TwoControlsShareOneSubscription) {
  auto a = InputControl();
  auto b = InputControl();
  EXPECT_EQ(Seq->Subscriptions(kIn), 1);
  Note(0x90, 14, 1);
  EXPECT_EQ(Delegate->TakeCalls(), (std::vector<std::string>{"Pause", "Pause"}));
  a->Close();
  Pump();
  EXPECT_EQ(Seq->Subscriptions(kIn), 1);
  Note(0x90, 14, 1);
  EXPECT_EQ(Delegate->TakeCalls(), (std::vector<std::string>{"Pause"}));
  b->Close();
  Pump();
  EXPECT_EQ(Seq->Subscriptions(kIn), 0);
}

TEST_F(MidiTest, ConfiguringRecordsButDoesNotDispatch) {
  auto control = InputControl();
  int notes = 0;
  // The note callback still fires during configuration, and the last note is kept; only the
  // command to the delegate is held back.
  control->SetOnNoteOn([&](IhxMidiControl&) { ++notes; });
  control->BeginConfiguration();
  Note(0x93, 7, 9);
  control->EndConfiguration();
  EXPECT_TRUE(Delegate->TakeCalls().empty());
  EXPECT_EQ(notes, 1);
  EXPECT_EQ(control->LastInputNoteOn(), (ThxMidiNoteInfo{3, 7, 9}));
}

TEST_F(MidiTest, HandOverQueueIsBounded) {
  auto control = InputControl();
  // Nothing is pumped inside the loop, so the events pile up. The ten beyond the limit are dropped
  // and exactly kMaxQueued Pause calls arrive.
  for (size_t i = 0; i < ThxWindowsMidiDevice::kMaxQueued + 10; ++i) Seq->Inject(kIn, 0x000E90);
  Pump();
  EXPECT_EQ(Delegate->TakeCalls().size(), ThxWindowsMidiDevice::kMaxQueued);
}

TEST_F(MidiTest, PostedEventsOfAFreedDeviceAreDropped) {
  auto control = InputControl();
  Seq->Inject(kIn, 0x000E90);
  control->SetDelegate(nullptr);
  // The event is already posted when the control goes, so the pump below runs it with the device
  // freed.
  control.reset();
  Pump();
  EXPECT_TRUE(Delegate->TakeCalls().empty());
  EXPECT_EQ(ThxWindowsMidiDevices::Count(), 0u);
}

TEST_F(MidiTest, AbsentDeviceAndRenameWhileOpen) {
  auto control = NewMidiControl();
  control->SetInputDeviceName(u"Gone:Port");
  EXPECT_EQ(control->InputStatus(), mdsNotPresent);
  control->Open();
  Pump();
  EXPECT_EQ(control->InputStatusMsg(), u"Not Present [Midi device not present.]");
  // Renaming an open control throws and leaves the old name in place.
  EXPECT_THROW(control->SetInputDeviceName(kIn), Exception);
  EXPECT_EQ(control->InputDeviceName(), u"Gone:Port");
}

// --- output -----------------------------------------------------------------

class MidiOutputTest : public MidiTest {
 protected:
  // Item 100 has no slides and item 200 has two. The row ids differ from the positions, so a cue's
  // velocity shows which of them was used. The delegate is attached after opening, and status
  // changes reach the control through it.
  std::shared_ptr<IhxMidiControl> OutputControl() {
    auto rows = std::make_unique<ThxRSClientRowItems>(rsrtSchedule);
    rows->Add(100, 1);
    ThxRSClientRowItem* item = rows->Add(200, 1);
    item->SlideList().Add(201, 1);
    item->SlideList().Add(202, 1);
    Delegate->SetScheduleRowIDs(ThxInterfaceObjectWrapper<ThxRSClientRowItems>::Wrap(std::move(rows)));
    auto control = NewMidiControl();
    control->SetControlType(mctOutput);
    control->SetOutputDeviceName(kOut);
    control->SetOutputChannel(2);
    control->Open();
    Pump();
    control->SetDelegate(Delegate);
    return control;
  }
  static std::vector<uint32_t> Msgs(const std::vector<ThxFakeMidiSequencer::Sent>& Sent) {
    std::vector<uint32_t> out;
    for (const auto& s : Sent) out.push_back(s.Msg);
    return out;
  }
  // A cue is a note on followed by its note off with the same velocity. 0x92 and 0x82 carry output
  // channel 2: Cue(15, 2) is 0x020F92, then 0x020F82.
  static std::vector<uint32_t> Cue(uint8_t Note, uint8_t Velocity) {
    return {uint32_t(0x92 | Note << 8 | Velocity << 16), uint32_t(0x82 | Note << 8 | Velocity << 16)};
  }
  static std::vector<uint32_t> Join(std::initializer_list<std::vector<uint32_t>> Parts) {
    std::vector<uint32_t> all;
    for (const auto& p : Parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  }
  static ThxRSStatus Item(int64_t Pres, int64_t Slide, bool Logo = false) {
    ThxRSStatus status;
    status.PresRowID = Pres;
    status.SlideRowID = Slide;
    status.PresNo = int32_t(Pres);
    status.SlideNo = int32_t(Slide);
    status.LogoScreen = Logo;
    return status;
  }
};

TEST_F(MidiOutputTest, FirstStatusSendsScreenAndNumberCues) {
  auto control = OutputControl();
  Seq->TakeSent();
  Delegate->StatusChanged(Item(200, 202, true));
  // Row 200 is the second item and 202 its second slide, so notes 15 and 16 both carry 2.
  EXPECT_EQ(Msgs(Seq->TakeSent()), Join({Cue(0, 0), Cue(3, 0), Cue(5, 0), Cue(15, 2), Cue(16, 2)}));
  // Only what changed afterwards: the slide.
  Delegate->StatusChanged(Item(200, 201, true));
  EXPECT_EQ(Msgs(Seq->TakeSent()), Join({Cue(15, 2), Cue(16, 1)}));
  // An item not in the schedule: no number cue.
  Delegate->StatusChanged(Item(999, 0, true));
  EXPECT_TRUE(Seq->TakeSent().empty());
}

TEST_F(MidiOutputTest, UnpluggedSendsNothingAndReplugReopens) {
  auto control = OutputControl();
  Delegate->StatusChanged(Item(100, 0));
  Seq->TakeSent();
  // The replugged port has the same name but another client number, so the control has to find it
  // again by name.
  const int client = Seq->ClientNumber(kOut);
  Seq->Unplug(kOut);
  Pump();
  EXPECT_NE(control->OutputStatus(), mdsOpen);
  Delegate->StatusChanged(Item(200, 0, true));
  EXPECT_TRUE(Seq->TakeSent().empty());
  Seq->Plug(kOut, false);
  Pump();
  EXPECT_NE(Seq->ClientNumber(kOut), client);
  EXPECT_EQ(control->OutputStatus(), mdsOpen);
  EXPECT_EQ(Seq->Subscriptions(kOut), 1);
  // Counted against the status kept from before the unplug (item 100, logo off).
  Delegate->StatusChanged(Item(200, 0, true));
  EXPECT_EQ(Msgs(Seq->TakeSent()), Join({Cue(0, 0), Cue(3, 0), Cue(5, 0), Cue(15, 2), Cue(16, 0)}));
}

TEST_F(MidiTest, FailingOpenShowsTheError) {
  // The port is plugged but refuses to open, so the control stays at mdsPresent and keeps the
  // backend's text.
  Seq->FailOpens(kIn, u"Busy.");
  auto control = NewMidiControl();
  control->SetInputDeviceName(kIn);
  control->Open();
  Pump();
  EXPECT_EQ(control->InputLastError(), u"Busy.");
  EXPECT_EQ(control->InputStatus(), mdsPresent);
}

// --- values, maps, list, revision -------------------------------------------

TEST(MidiControlValues, ChannelsAndMaps) {
  auto control = NewMidiControl();
  control->SetInputChannel(16);
  EXPECT_EQ(control->InputChannel(), -1);
  control->SetOutputChannel(-1);
  EXPECT_EQ(control->OutputChannel(), 15);
  control->SetOutputChannel(16);
  EXPECT_EQ(control->OutputChannel(), 15);
  // A note belongs to one command at a time, so giving 14 to mccPlay leaves mccPause at -1. A
  // value beyond 127, such as 200, clears the command's note.
  control->UpdateInputCommandMap(u"mccPlay", 14);  // note 14 held mccPause
  EXPECT_EQ(control->GetInputCommandNoteValue(u"mccPause"), -1);
  EXPECT_EQ(control->GetInputCommandNoteValue(u"mccPlay"), 14);
  control->UpdateInputCommandMap(u"mccPlay", 200);
  EXPECT_EQ(control->GetInputCommandNoteValue(u"mccPlay"), -1);
  EXPECT_EQ(control->GetOutputCommandMap().size(), 17u);
  EXPECT_EQ(control->GetOutputCommandMap().front().Command, u"mccLogoOn");
  const std::u16string uid = control->GetUID();
  EXPECT_EQ(uid.size(), 38u);
  EXPECT_EQ(uid.front(), u'{');
}

TEST(MidiControlList, CaptionsAndRevision) {
  ThxMidiControlList list;
  EXPECT_EQ(list.NewControl(u"", u"")->Caption(), u"untitled");
  EXPECT_EQ(list.NewControl(u"", u"")->Caption(), u"untitled (2)");
  // The capital U still blocks the name: captions are compared without regard to case, so the next
  // free one is (3).
  list.Items(1)->SetCaption(u"Untitled (2)");
  EXPECT_EQ(list.NewControl(u"", u"")->Caption(), u"untitled (3)");
  EXPECT_EQ(list.NewControl(u"  Band  ", u"{X}")->Caption(), u"Band");
  EXPECT_EQ(list.NewControl(u"   ", u"")->Caption(), u"");
  EXPECT_EQ(list.GetControlByClientUID(u"{X}")->Caption(), u"Band");
  // Clears what earlier tests or the lines above left in the shared revision; the second call then
  // has to report no change.
  ThxMidiControlRev::ResetChanged();
  EXPECT_FALSE(ThxMidiControlRev::ResetChanged());
  list.Delete(0);
  EXPECT_TRUE(ThxMidiControlRev::ResetChanged());
  EXPECT_FALSE(ThxMidiControlRev::ResetChanged());
  EXPECT_EQ(MidiControlStatusText(mdsOpen), u"Ready");
}

TEST(MidiControlRevision, AFailedSaveStaysUnsaved) {
  ThxMidiControlRev::ResetChanged();
  ThxMidiControlRev::Inc();
  // The change is marked as saved only after the callback returns, so a throwing save leaves it
  // pending. The next call saves once, and the one after that does not run its callback.
  EXPECT_THROW(ThxMidiControlRev::SaveIfChanged([] { throw Exception(u"disk full"); }), Exception);
  EXPECT_TRUE(ThxMidiControlRev::Changed());
  int saves = 0;
  EXPECT_TRUE(ThxMidiControlRev::SaveIfChanged([&] { ++saves; }));
  EXPECT_FALSE(ThxMidiControlRev::SaveIfChanged([&] { ++saves; }));
  EXPECT_EQ(saves, 1);
}

}  // namespace
}  // namespace zv
