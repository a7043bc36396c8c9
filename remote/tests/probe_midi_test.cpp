// zvprobe-remote's MIDI commands: scripts run in the program on its ALSA
// sequencer backend, the control database and the cue-set export. Where
// this machine has no sequencer the scripts show what the program shows
// there: no ports, every open failing, nothing played or sent. What the
// controls do with notes and status changes on a sequencer is tried
// in-process on the fake one (midi_test.cpp: MidiInputCases,
// TwoControlsShareOneSubscription, MidiOutputTest).
#include <gtest/gtest.h>

#include <fstream>

#include "HX.MidiIO.Alsa.h"
#include "zv_test_support.h"

namespace zv {
namespace {

bool Has(const std::string& Out, const std::string& Text) { return Out.find(Text) != std::string::npos; }

// Each run's computer-wide folder (the program's MIDI controls file among
// its settings) is its own.
test::ProcessResult RunMidi(const std::vector<std::string>& Args) {
  const test::TempDir machine;
  const test::ScopedEnv common("ZV_COMMON_APPDATA", machine.file("common"));
  const test::ScopedEnv shared("ZV_COMMON_DOCUMENTS", machine.file("shared"));
  return test::RunProbe("zvprobe-remote", Args);
}

class ProbeMidi : public ::testing::Test {
 protected:
  void SetUp() override {
    if (AlsaSequencerPresent()) GTEST_SKIP() << "this machine has a sequencer: the scripts' ports are not its";
  }
};

TEST_F(ProbeMidi, InputScriptWithoutASequencer) {
  const auto run = RunMidi({"midi", test::TestData("midi/input.txt")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "sequencer: none (no /dev/snd/seq)\ninputs: (none)\noutputs: (none)\n")) << run.out;
  EXPECT_TRUE(Has(run.out, "> port in Keys:Port 1\nport: in Keys:Port 1 not listed")) << run.out;
  // The program's control opens and reports the backend's error.
  EXPECT_TRUE(Has(run.out, "> control in Keys:Port 1\nstatus: untitled Not Present [Midi device not present.]\n"))
      << run.out;
  EXPECT_TRUE(Has(run.out, "> note 5 14 1\nplayed: no ")) << run.out;
  EXPECT_FALSE(Has(run.out, "call: ")) << run.out;
  EXPECT_TRUE(Has(run.out, "status: untitled (2) Not Present [Midi device not present.]\n")) << run.out;
}

TEST_F(ProbeMidi, OutputScriptSendsNothingWithoutASequencer) {
  const auto run = RunMidi({"midi", test::TestData("midi/output.txt")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "> status logo 200 202\nsent: none (untitled: Not Present [Midi device not present.])\n"))
      << run.out;
  EXPECT_TRUE(Has(run.out, "> plug\nport: out Desk:Port 1 not listed")) << run.out;
}

TEST_F(ProbeMidi, ArgumentsOutOfRangeAreRefused) {
  test::TempDir dir;
  for (const char* line : {"note 16 1 1", "note 0 128 1", "note 0 1 -1", "raw F8F8F8F8", "raw zz", "status 99999999999"}) {
    SCOPED_TRACE(line);
    std::ofstream(dir.file("bad.txt")) << line << "\n";
    const auto run = RunMidi({"midi", dir.file("bad.txt")});
    EXPECT_NE(run.exit_code, 0) << run.out;
    EXPECT_FALSE(run.err.empty());
  }
}

TEST(ProbeMidiStore, DatabaseRoundTripAndCues) {
  test::TempDir dir;
  std::ofstream(dir.file("script.txt")) << "port in Keys:Port 1\ncontrol in Keys:Port 1\n";
  const std::string db = dir.file("MIDIControls.7.db");
  ASSERT_EQ(RunMidi({"midi", dir.file("script.txt"), "--db", db}).exit_code, 0);
  // The program reads the file back as its own controls on the next run.
  std::ofstream(dir.file("more.txt")) << "control out Desk:Port 1\n";
  const auto again = RunMidi({"midi", dir.file("more.txt"), "--db", db});
  ASSERT_EQ(again.exit_code, 0) << again.err;
  EXPECT_TRUE(Has(again.out, "\nstatus: untitled ")) << again.out;
  EXPECT_TRUE(Has(again.out, "\nstatus: untitled (2) ")) << again.out;
  const auto dump = test::RunProbe("zvprobe-remote", {"midi-db", db, "dump"});
  EXPECT_TRUE(Has(dump.out, "control: in untitled ")) << dump.out;
  EXPECT_TRUE(Has(dump.out, "control: out untitled (2) ")) << dump.out;
  const auto round = test::RunProbe("zvprobe-remote", {"midi-db", db, "roundtrip"});
  EXPECT_TRUE(Has(round.out, "roundtrip: same")) << round.out;
  const auto cues = test::RunProbe("zvprobe-remote", {"cues", "lite", dir.file("sets"), "--db", db, "--control",
                                                      "untitled", "--routing", "A&B"});
  ASSERT_EQ(cues.exit_code, 0) << cues.err;
  EXPECT_TRUE(Has(cues.out, "ZevarinthalCues_SlideNo.als")) << cues.out;
  EXPECT_TRUE(Has(cues.out, "tracks: 23 24 25 26 27 28 29 30\n"));
}

}  // namespace
}  // namespace zv
