// zvprobe-remote's MIDI commands: scripts on the fake sequencer, the
// control database and the cue-set export.
#include <gtest/gtest.h>

#include <fstream>

#include "zv_test_support.h"

namespace zv {
namespace {

bool Has(const std::string& Out, const std::string& Text) { return Out.find(Text) != std::string::npos; }

TEST(ProbeMidi, InputScript) {
  const auto run = test::RunProbe("zvprobe-remote", {"midi", test::TestData("midi/input.txt")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // Channel 5 only; the reset offs come before NextBuild; system bytes never arrive.
  EXPECT_TRUE(Has(run.out, "> note 0 14 1\n> note 5 14 1\ncall: Pause\n"));
  EXPECT_TRUE(Has(run.out,
                  "> note 5 9 64\ncall: LogoChange(false)\ncall: BlackChange(false)\ncall: ClearChange(false)\n"
                  "call: NextBuild\n> note 5 14 64\ncall: Pause\n> raw F8\n> raw FE\n> raw 850E40\n> control"));
  // Two controls, one subscription; after one closes the other still gets notes.
  EXPECT_TRUE(Has(run.out, "> close\nsubscriptions: 1\n> note 5 14 0\ncall: Pause\nstatus:"));
}

TEST(ProbeMidi, OutputScript) {
  const auto run = test::RunProbe("zvprobe-remote", {"midi", test::TestData("midi/output.txt")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "sent: Desk:Port 1 9F 0F 02\nsent: Desk:Port 1 8F 0F 02\nsent: Desk:Port 1 9F 10 02\n"));
  EXPECT_TRUE(Has(run.out, "> unplug\n> status 100\n> plug\nport: out Desk:Port 1 client 129\n> status 100\nsent:"));
  EXPECT_TRUE(Has(run.out, "status: untitled Open\n"));
}

TEST(ProbeMidi, DatabaseRoundTripAndCues) {
  test::TempDir dir;
  std::ofstream(dir.file("script.txt")) << "port in Keys:Port 1\ncontrol in Keys:Port 1\n";
  const std::string db = dir.file("MIDIControls.7.db");
  ASSERT_EQ(test::RunProbe("zvprobe-remote", {"midi", dir.file("script.txt"), "--db", db}).exit_code, 0);
  const auto dump = test::RunProbe("zvprobe-remote", {"midi-db", db, "dump"});
  EXPECT_TRUE(Has(dump.out, "control: in untitled ")) << dump.out;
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
