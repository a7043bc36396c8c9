// The model probe's run command: slide durations by advance kind (a clip
// the ffmpeg tool makes), the automatic advance (once), the end of the show
// or its loop, and the scrolling speeds.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "probe_clip.h"
#include "zv_test_support.h"

namespace zv::test {
namespace {

// The state printed after each step, keyed by the step.
struct TStepState {
  std::string Step;
  // The values stay as printed, so the tests compare text: "10.0", not 10.
  std::string Slide, Duration, Progress, Waiting, ShowEnd, Scroll;
};

// Steps must not be empty, as its first word is used to find where the steps begin in the output.
std::vector<TStepState> RunProbeScript(const std::string& Script, const std::vector<std::string>& Steps) {
  TempDir dir;
  const std::string file = dir.file("run.txt");
  std::ofstream(file) << Script;
  std::vector<std::string> args{"run", file};
  args.insert(args.end(), Steps.begin(), Steps.end());
  const ProcessResult result = RunProbe("zvprobe-model", args);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  std::vector<TStepState> states;
  bool inSteps = false;
  std::istringstream out(result.out);
  for (std::string line; std::getline(out, line);) {
    if (line.rfind("> ", 0) == 0) {
      // The script's lines come first, echoed the same way.
      const std::string step = line.substr(2);
      // Once set, the flag stays set. "show" matches the echo "show 1", because a step is echoed
      // with its argument. No script line may begin with the first step's word: with "scroll" as
      // first step, the script's own "scroll 50" would be taken for it.
      inSteps = inSteps || step == Steps.front() || step.rfind(Steps.front() + " ", 0) == 0;
      if (inSteps) states.push_back({step, "", "", "", "", "", ""});
      continue;
    }
    if (states.empty()) continue;
    TStepState& s = states.back();
    // The split is at the first colon followed by a blank, so the colons inside a value such as
    // "SCROLL:1=0" do no harm.
    const size_t colon = line.find(": ");
    if (colon == std::string::npos) continue;
    const std::string key = line.substr(0, colon), value = line.substr(colon + 2);
    if (key == "slide") s.Slide = value;
    if (key == "duration") s.Duration = value;
    if (key == "progress") s.Progress = value;
    if (key == "waiting") s.Waiting = value;
    if (key == "show end") s.ShowEnd = value;
    if (key == "scroll") s.Scroll = value;
  }
  return states;
}

TEST(ProbeRunTest, TheDurationOfASlideFollowsItsMediumItsDelayAndItsTransition) {
  TempDir dir;
  const std::string clip = dir.file("ten.mp4");
  MakeClip(clip, 10, 20);
  const std::string script =
      "slide\nclip " + clip + "\nadvance click\n"
      "slide\nclip " + clip + "\nadvance delay 5000\n"
      "slide\nadvance auto 0\ntransition hxDXBlend 500\n"
      "slide\nadvance auto 0\ntransition none\n";
  // A step and its argument are separate words, so these eight words make four states.
  const auto states = RunProbeScript(script, {"show", "1", "show", "2", "show", "3", "show", "4"});
  ASSERT_EQ(states.size(), 4u);
  EXPECT_EQ(states[0].Duration, "10.0") << "a click slide lasts as long as its medium";
  // Delays are given in milliseconds and durations printed in seconds: 10 s of clip and a delay of
  // 5000 make 15.0.
  EXPECT_EQ(states[1].Duration, "15.0") << "the delay follows the medium";
  EXPECT_EQ(states[2].Duration, "0.5") << "an automatic slide lasts its transition";
  EXPECT_EQ(states[3].Duration, "0.0");
}

TEST(ProbeRunTest, AnAutomaticSlideAdvancesOnceAndTheLastSlideEndsTheShow) {
  const std::string script = "slide\nadvance auto 1000\nslide\nadvance auto 1000\n";
  const auto states = RunProbeScript(script, {"show", "1", "play", "progress", "1500", "frame", "frame", "progress", "1500",
                                   "frame", "frame"});
  // The eight states are show, play, progress, frame, frame, progress, frame, frame. At index 2
  // the time has passed 1000 ms but the slide is still 1, because the advance happens in the next
  // frame. Index 4 shows that a further frame alone does not advance again.
  ASSERT_EQ(states.size(), 8u);
  EXPECT_EQ(states[2].Slide, "1");
  EXPECT_EQ(states[3].Slide, "2") << "the end of the first slide advances";
  EXPECT_EQ(states[4].Slide, "2") << "the second slide has just begun";
  EXPECT_EQ(states[6].Slide, "2");
  EXPECT_EQ(states[6].Waiting, "yes") << "the last slide waits for the operator";
  EXPECT_EQ(states[6].ShowEnd, "yes");
  EXPECT_EQ(states[7].Slide, "2") << "it advances only once";
}

TEST(ProbeRunTest, ALoopingShowGoesFromTheLastSlideToTheFirst) {
  const std::string script = "looping\nslide\nadvance auto 1000\nslide\nadvance auto 1000\n";
  // The show is started on its last slide, so a single advance is enough to reach the wrap to
  // slide 1.
  const auto states = RunProbeScript(script, {"show", "2", "play", "progress", "1500", "frame"});
  ASSERT_EQ(states.size(), 4u);
  EXPECT_EQ(states[3].Slide, "1");
  EXPECT_EQ(states[3].ShowEnd, "no");
}

TEST(ProbeRunTest, Speed50CrossesTheOutputInEightSecondsAndSpeedsPast100RunAt100) {
  const auto states = RunProbeScript("slide\nscroll 50\nscroll 100\nscroll 250\n", {"show", "1", "scroll", "8000"});
  ASSERT_EQ(states.size(), 2u);
  // No time has passed yet, so all three start at 0.
  EXPECT_EQ(states[0].Scroll, "SCROLL:1=0 SCROLL:2=0 SCROLL:3=0");
  // 1920 pixels in 8 s at 50, in 1 s at 100 and above.
  EXPECT_EQ(states[1].Scroll, "SCROLL:1=1920 SCROLL:2=15360 SCROLL:3=15360");
}

TEST(ProbeRunTest, AnUnknownStepIsAnError) {
  TempDir dir;
  const std::string file = dir.file("run.txt");
  std::ofstream(file) << "slide\n";
  // The script itself is valid, so the error can come only from the step word.
  const ProcessResult result = RunProbe("zvprobe-model", {"run", file, "jump"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("error: unknown step: jump"), std::string::npos);
}

}  // namespace
}  // namespace zv::test
