// The probe's context-script over the recording device: what a reset, the
// state save and restore and the pools print.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "context_fixture.h"
#include "zv_test_support.h"

namespace {

using zv::test::Matching;
using zv::test::RunProbe;

// The lines printed for each script line, keyed by the order of the lines.
std::vector<std::vector<std::string>> Sections(const std::string& out) {
  std::vector<std::vector<std::string>> sections;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    // A search from the end that may only match at position 0 is a starts-with test. Each echoed
    // script line opens a section even if nothing is printed under it, which keeps section numbers
    // equal to the zero-based command positions. Text before the first echo is dropped.
    if (line.rfind("> ", 0) == 0)
      sections.push_back({});
    else if (!sections.empty())
      sections.back().push_back(line);
  }
  return sections;
}

// Runs a script and returns what one command printed, counted from 0. The checks here do not stop
// the test, so a section that is not there gives an empty list instead of an index out of range.
std::vector<std::string> Script(const std::string& script, size_t section) {
  const auto r = RunProbe("zvprobe-render", {"context-script", script});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const auto sections = Sections(r.out);
  EXPECT_GT(sections.size(), section) << r.out;
  return sections.size() > section ? sections[section] : std::vector<std::string>{};
}

TEST(ProbeContextScript, AResetWithTheDeviceBackOnTheThirdAttempt) {
  // Section 5 is the reset: create is 0, the two textures 1 and 2, lose 3 and fail-init 4. The
  // swap chain takes number 1, so the textures are #2 and #3, and the chain made by the reset is
  // #4. Two refused attempts give two failed lines before the one that works.
  const auto lines = Script("create;texture 64 32 BGRA rtRenderTarget;texture 16 16 BGRA;lose;fail-init 2;reset", 5);
  const std::vector<std::string> expected = {
      "DeviceLost #1",  // the output window's swap chain
      "DeviceLost #2",
      "DeviceLost #3",
      "event OnDeviceLost",
      "InitDevice ForceNew=false failed",
      "InitDevice ForceNew=false failed",
      "InitDevice ForceNew=false",
      "DeviceChanged #2",
      "DeviceChanged #3",
      "DeviceChanged #4",  // the new swap chain
      "event OnDeviceChanged",
      "reset: true",
  };
  // The vectors are compared whole, so order counts too: the objects hear of the loss before the
  // general event, and again of the change before its event.
  EXPECT_EQ(Matching(lines, {"DeviceLost", "DeviceChanged", "event", "InitDevice", "reset:"}), expected);
}

TEST(ProbeContextScript, TheFactoryRaisesUntilABackendRegisters) {
  const auto r = RunProbe("zvprobe-render", {"context-script", "factory;create;factory"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const auto sections = Sections(r.out);
  ASSERT_EQ(sections.size(), 3u);
  // The raised error is ordinary output of the command: the script goes on to the next line and
  // the probe still exits with 0.
  EXPECT_EQ(sections[0], std::vector<std::string>{"factory raised: No default context loaded. Include HX.ContextDX9 "
                                                  "or HX.ContextMAC in your uses clause."});
  EXPECT_EQ(sections[2], std::vector<std::string>{"factory: a context, valid false"});
}

TEST(ProbeContextScript, ResetsAskedFromTwoWorkersRunOnce) {
  // Section 2 holds the output of the workers' command, after create and lose. Both workers are
  // answered false, yet one reset runs, and not on a worker thread.
  const auto lines = Script("create;lose;reset-from-workers 2", 2);
  EXPECT_EQ(Matching(lines, {"worker answers:", "resets"}),
            (std::vector<std::string>{"worker answers: false false", "resets run: 1", "resets off the main thread: 0"}));
}

TEST(ProbeContextScript, RestoreStateUndoesEveryValueSetSinceTheSave) {
  const auto r = RunProbe("zvprobe-render", {"context-script",
                                             "create;states;save-state;set-state rsSrcBlend rsvBlendZero;"
                                             "set-state rsDstBlend rsvBlendSrcColor;set-state tsamp_AddressV tsampv_Wrap;"
                                             "set-state tsamp_Filter tsampv_Point;set-state tssColorArg1 4;"
                                             "set-state tssAlphaOp 0;states;restore-state;states"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const auto sections = Sections(r.out);
  // Twelve commands give twelve sections: the states are printed in 1, before the save, in 9,
  // after the six changes in 3 to 8, and in 11, after the restore in 10. A command added to the
  // script shifts these numbers.
  ASSERT_EQ(sections.size(), 12u);
  EXPECT_NE(sections[1], sections[9]);  // the changes took
  EXPECT_EQ(sections[1], sections[11]);
  // These two lines show that the first listing holds real values, so the equality above cannot
  // come from two empty listings. Both values are among those the script changes.
  EXPECT_NE(std::find(sections[1].begin(), sections[1].end(), "rsSrcBlend: rsvBlendOne"), sections[1].end());
  EXPECT_NE(std::find(sections[1].begin(), sections[1].end(), "filter: tsampv_Linear"), sections[1].end());
}

TEST(ProbeContextScript, TheSurfacePoolHandsAReleasedSurfaceBack) {
  const auto r = RunProbe("zvprobe-render",
                          {"context-script", "create;pool-get 64 32;pool-get 64 32;pool-release 2;pool-get 64 32"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const auto sections = Sections(r.out);
  ASSERT_EQ(sections.size(), 5u);
  // Numbering starts at #2 because the swap chain made by create is #1. Only the last line is
  // compared, as a new surface may print device lines before it.
  EXPECT_EQ(sections[1].back(), "surface: #2 new");
  EXPECT_EQ(sections[2].back(), "surface: #3 new");
  // The whole section is compared here: a reused surface prints this single line and causes no
  // device call.
  EXPECT_EQ(sections[4], std::vector<std::string>{"surface: #2 pooled"});
}

TEST(ProbeContextScript, AnOrphanedPooledTextureIsFreedOnTheNextRequest) {
  // Section 4 is the second texture request. The free of #2 shows up there and not under the
  // clear, and it comes after #3 has been created.
  const auto lines = Script("create;tpool-get 8 8;pool-release 2;tpool-clear;tpool-get 16 16", 4);
  EXPECT_EQ(lines, (std::vector<std::string>{"CreateTextureLow #3 16x16 BGRA [rtTexture]", "FreeDeviceObject #2",
                                             "texture: #3"}));
}

TEST(ProbeContextScript, BadLinesAreErrors) {
  // One mistake per script: no context created, an unknown command, a zero width, an unknown
  // format, an unknown state, a restore without a save, and a number that was not handed out.
  const std::vector<std::string> scripts = {"texture 8 8 BGRA", "create;bogus", "create;texture 0 8 BGRA",
                                            "create;texture 8 8 NOPE", "create;set-state rsNope rsvTrue",
                                            "create;restore-state", "create;pool-release 99"};
  for (const auto& script : scripts) {
    const auto r = RunProbe("zvprobe-render", {"context-script", script});
    EXPECT_EQ(r.exit_code, 1) << script;
    EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << script << ": " << r.err;
  }
}

}  // namespace
