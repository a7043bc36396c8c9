// The ALSA sequencer backend against virtual ports of a second client;
// skipped where the machine has no sequencer device.
#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "HX.MidiIO.Alsa.h"
#include "HX.MidiIO.Win.h"
#include "Platform.MainThread.h"
#include "ZV.MidiControl.h"
#include "ZV.RecordingMidiDelegate.h"

namespace zv {
namespace {

// Runs the control once where no sequencer exists and once with real events from a second client
// in the same process. The two tests exclude each other: whichever does not fit the machine is
// skipped. Both install the backend globally before they make a control, and take it out again at
// the end so that later tests do not find it.
TEST(MidiAlsa, WithoutSequencerListsAreEmpty) {
  if (AlsaSequencerPresent()) GTEST_SKIP() << "this machine has a sequencer";
  auto backend = NewAlsaMidiBackend();
  EXPECT_TRUE(backend->InputNames().empty());
  EXPECT_TRUE(backend->OutputNames().empty());
  SetMidiBackend(backend);
  auto control = NewMidiControl();
  control->SetInputDeviceName(u"Keys:Port 1");
  control->Open();
  EXPECT_EQ(control->InputLastError(), u"Midi device not present.");
  control->Close();
  SetMidiBackend(nullptr);
}

TEST(MidiAlsa, VirtualPortOfASecondClientDeliversNotes) {
  if (!AlsaSequencerPresent()) GTEST_SKIP() << "no /dev/snd/seq";
  snd_seq_t* other = nullptr;
  ASSERT_GE(snd_seq_open(&other, "default", SND_SEQ_OPEN_DUPLEX, 0), 0);
  snd_seq_set_client_name(other, "ZV Test Keys");
  const int port = snd_seq_create_simple_port(other, "Out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                              SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
  ASSERT_GE(port, 0);
  auto backend = NewAlsaMidiBackend();
  SetMidiBackend(backend);
  auto names = backend->InputNames();
  // Inputs are listed as client name, colon, port name, and the control is opened by that same
  // text.
  ASSERT_NE(std::find(names.begin(), names.end(), u"ZV Test Keys:Out"), names.end());
  auto delegate = std::make_shared<test::ThxRecordingMidiDelegate>();
  auto control = NewMidiControl();
  control->SetInputDeviceName(u"ZV Test Keys:Out");
  control->Open();
  control->SetDelegate(delegate);
  // Runs what opening and attaching have queued, so that seen starts with the calls the events
  // cause.
  while (platform::CheckSynchronize()) {
  }
  std::vector<std::string> seen;
  delegate->OnCall = [&](const std::string& Call) { seen.push_back(Call); };
  // The clock event goes first and must cause no call. Note 14 follows and gives "Pause", even
  // with velocity 0.
  for (int note : {0xF8, 14}) {
    snd_seq_event_t ev;
    snd_seq_ev_clear(&ev);
    if (note == 0xF8)
      ev.type = SND_SEQ_EVENT_CLOCK;
    else
      snd_seq_ev_set_noteon(&ev, 0, note, 0);
    snd_seq_ev_set_source(&ev, port);
    // The event goes to the subscribers of the port, and the direct setting below sends it without
    // a queue.
    snd_seq_ev_set_subs(&ev);
    snd_seq_ev_set_direct(&ev);
    snd_seq_event_output_direct(other, &ev);
  }
  while (seen.empty()) platform::WaitAndCheckSynchronize(platform::kInfinite);
  EXPECT_EQ(seen, (std::vector<std::string>{"Pause"}));
  control->SetDelegate(nullptr);
  control.reset();
  SetMidiBackend(nullptr);
  snd_seq_close(other);
}

}  // namespace
}  // namespace zv
