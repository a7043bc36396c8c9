// The model probe's live-data commands: the stored hash values, sharing of
// live data between painters and outputs, the master output, show pauses,
// acquisitions across delete and undo, a layer letting go of its data, and
// the collector's order and thread. The pictures are written with the
// program's bitmap class, the clips made by the ffmpeg tool.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "HX.Bitmap.h"
#include "probe_clip.h"
#include "zv_test_support.h"

namespace zv::test {
namespace {

// A non-zero exit is recorded as a failure together with the probe's error text, but the output is
// still returned, so the calling test goes on and may fail again on what it reads there.
std::string Probe(const std::vector<std::string>& Args) {
  const ProcessResult result = RunProbe("zvprobe-model", Args);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  return result.out;
}

// The second and third cases differ in their last argument alone: it changes the resource hash and
// leaves the data hash as it was. The whole output is compared, line ends included, so an extra
// line would fail too.
TEST(ProbeLiveTest, HashPrintsTheStoredValues) {
  struct Case {
    std::vector<std::string> Args;
    std::string Expected;
  };
  const Case cases[] = {
      {{"", "0", "", "", "", "", ""}, "resource_hash: 0x306571FD\ndata_hash: 0x811C9DC5\n"},
      {{"1-abc", "2", "Title", "", "", "", ""}, "resource_hash: 0xF576FF31\ndata_hash: 0x811C9DC5\n"},
      {{"1-abc", "2", "Title", "", "", "", "x"}, "resource_hash: 0x97A0CD78\ndata_hash: 0x811C9DC5\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"hash"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    EXPECT_EQ(Probe(args), c.Expected);
  }
}

// The probe's answer after each script line: painter name -> its line, and
// the other lines of the step.
struct Step {
  std::string Line;
  // A painter printed twice within one step keeps its later line.
  std::map<std::string, std::string> Painters;
  std::vector<std::string> Other;
};

// The script runs beside a picture and a clip of each name it uses.
std::vector<Step> RunLive(const std::string& Script, const std::vector<std::string>& Pictures,
                          const std::vector<std::string>& Clips = {}) {
  // Script, pictures and clips go into one folder, because the scripts name their files without a
  // path, as in "still a s1 pic.png".
  TempDir dir;
  for (const std::string& name : Pictures) {
    ThxBitmap picture(8, 8);
    picture.ClearColor(0xFF336699u);
    picture.SaveToFile(dir.file(name));
  }
  if (!Clips.empty()) {
    MakeClip(dir.file(Clips[0]), 2, 20);
    // Only the first clip, two seconds at 20 frames a second, is made by the tool. The others are
    // byte copies under their own names: separate files with equal content.
    for (size_t i = 1; i < Clips.size(); ++i) WriteFile(dir.file(Clips[i]), ReadFile(dir.file(Clips[0])));
  }
  const std::string file = dir.file("live.txt");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the probe starts to read it.
  std::ofstream(file) << Script;
  std::istringstream out(Probe({"live", file}));
  std::vector<Step> steps;
  for (std::string line; std::getline(out, line);) {
    // An echoed script line opens a new step and the lines after it belong to that step. Anything
    // printed before the first echo is dropped.
    if (line.rfind("> ", 0) == 0) {
      steps.push_back(Step{line.substr(2), {}, {}});
    } else if (!steps.empty() && line.rfind("painter: ", 0) == 0) {
      const std::string rest = line.substr(9);
      // The key is the text up to the first blank, while the stored line keeps the name in front:
      // "painter: a data=..." is filed under "a" as "a data=...".
      steps.back().Painters[rest.substr(0, rest.find(' '))] = rest;
    } else if (!steps.empty()) {
      steps.back().Other.push_back(line);
    }
  }
  return steps;
}

// Nth counts from 1, and it is lowered only when the text matches, because && stops at a mismatch.
// The result refers into Steps, so the vector must outlive it.
const Step& Find(const std::vector<Step>& Steps, const std::string& Line, int Nth = 1) {
  for (const Step& step : Steps)
    if (step.Line == Line && --Nth == 0) return step;
  // Being static, the empty step can be returned by reference. The test is marked as failed but
  // runs on, and Value then answers with its "(no painter ...)" text.
  static const Step none;
  ADD_FAILURE() << "no step " << Line;
  return none;
}

// One "key=value" of a painter line.
std::string Value(const Step& S, const std::string& Painter, const std::string& Key) {
  const auto it = S.Painters.find(Painter);
  if (it == S.Painters.end()) return "(no painter " + Painter + ")";
  std::istringstream words(it->second);
  // The "=" is part of the comparison, so asking for "play" passes over "player=playing". Words
  // are split at blanks, so a value ends at the first one.
  for (std::string w; words >> w;)
    if (w.rfind(Key + "=", 0) == 0) return w.substr(Key.size() + 1);
  return "(no " + Key + ")";
}

TEST(ProbeLiveTest, SharingAndTheMasterOutput) {
  const auto steps = RunLive(
      "controller live 0\nchild live fold 1\nslide live s1\nslide fold f1\n"
      "still a s1 pic.png\nstill b s1 pic.png\nstill c f1 pic.png\n"
      "timed-interactive v s1 clip.mp4\ntimed-interactive w s1 clip.mp4\n"
      "controller m 0\nchild m x 2\nchild m y 1\nslide x sx\nslide y sy\nstill p sx only.png\nstill q sy only.png\n",
      {"pic.png", "only.png"}, {"clip.mp4"});
  // The painters are read after the last script line, when all of them exist and the sharing is
  // settled.
  const Step& last = steps.back();
  EXPECT_EQ(Value(last, "a", "data"), Value(last, "b", "data")) << "two still painters of one controller";
  EXPECT_EQ(Value(last, "a", "data"), Value(last, "c", "data")) << "a child shares its master's data";
  EXPECT_EQ(Value(last, "a", "master"), "live");
  EXPECT_NE(Value(last, "a", "data"), Value(last, "v", "data"));
  // A clip at its start is in the state a new player would be in (its hot
  // hash is its data hash), so a second interactive painter joins it.
  EXPECT_EQ(Value(last, "v", "data"), Value(last, "w", "data"));
  EXPECT_EQ(Value(last, "v", "painters"), "2");
  EXPECT_EQ(Value(last, "p", "data"), Value(last, "q", "data"));
  // p sits under x with index 2 and q under y with index 1. x is made first and still loses to y,
  // so the order of making does not decide.
  EXPECT_EQ(Value(last, "p", "master"), "y") << "the lowest index among the users";
}

TEST(ProbeLiveTest, AShowPauseWaitsForTheLastShownSlide) {
  const auto steps = RunLive(
      "controller live 0\nslide live s1\nslide live s2\ntimed t1 s1 song.mp4\ntimed t2 s2 song.mp4\n"
      "prepare t1\nplay t1 2\nplay t2 2\npause t1 2\npause t2 2\n"
      "timed lone s1 other.mp4\npause lone 2\n",
      {}, {"song.mp4", "other.mp4"});
  // t1 and t2 are on different slides but play the same file. The checks below read the player
  // through t1 even after a command to t2, which means something only if both hold the same data;
  // hence the assertion.
  ASSERT_EQ(Value(Find(steps, "play t2 2"), "t1", "data"), Value(Find(steps, "play t2 2"), "t2", "data"));
  EXPECT_EQ(Value(Find(steps, "play t2 2"), "t1", "play"), "2");
  EXPECT_EQ(Value(Find(steps, "play t2 2"), "t1", "player"), "playing");
  EXPECT_EQ(Value(Find(steps, "pause t1 2"), "t1", "player"), "playing") << "the other slide still plays";
  EXPECT_EQ(Value(Find(steps, "pause t2 2"), "t1", "player"), "paused");
  // lone has a clip of its own, so the plays and pauses of the song cannot reach its count.
  EXPECT_EQ(Value(Find(steps, "pause lone 2"), "lone", "play"), "0") << "a pause without play leaves 0";
}

TEST(ProbeLiveTest, DeleteAndUndoOnASlideAcquiredTwice) {
  const auto steps = RunLive(
      "controller live 0\nslide live s1\nstill a s1 pic.png\nshow s1 current\nshow s1 active\n"
      "delete a\nundo\n",
      {"pic.png"});
  EXPECT_EQ(Value(Find(steps, "show s1 active"), "a", "element-acquire"), "2");
  // Showing the slide as current and as active acquired the element twice. Deleting must give back
  // both acquisitions, not just one, for the element and for its data.
  EXPECT_EQ(Value(Find(steps, "delete a"), "a", "element-acquire"), "0");
  EXPECT_EQ(Value(Find(steps, "delete a"), "a", "data-acquire"), "0");
  const Step& undo = Find(steps, "undo");
  EXPECT_EQ(Value(undo, "a", "element-acquire"), Value(undo, "a", "list-acquire"));
  // Undo has to acquire again as often as the slide is still shown: from 2 to 0 on delete, and
  // back to 2 here, although no show command is repeated.
  EXPECT_EQ(Value(undo, "a", "data-acquire"), "2");
}

// Both painters use x.png and so share data. After "detach a" the data has one painter left, b,
// and b loses it only through its own detach.
TEST(ProbeLiveTest, ALayerLettingGoLeavesTheDataToThePainterThatStillHoldsIt) {
  const auto steps = RunLive("controller live 0\nslide live s1\nstill a s1 x.png\nstill b s1 x.png\ndetach a\ndetach b\n",
                             {"x.png"});
  const Step& first = Find(steps, "detach a");
  EXPECT_EQ(Value(first, "a", "data"), "none");
  EXPECT_EQ(Value(first, "b", "painters"), "1");
  EXPECT_EQ(Value(Find(steps, "detach b"), "b", "data"), "none");
}

TEST(ProbeLiveTest, PreparingAClipOpensItsPlayer) {
  const auto steps = RunLive("controller live 0\nslide live s1\ntimed t s1 v.mp4\nprepare t\nready t\n", {}, {"v.mp4"});
  // Making the painter does not prepare it: the value is 0 after "timed" and turns to 1 with the
  // "prepare" line.
  EXPECT_EQ(Value(Find(steps, "timed t s1 v.mp4"), "t", "prepared"), "0");
  EXPECT_EQ(Value(Find(steps, "prepare t"), "t", "prepared"), "1");
  EXPECT_EQ(Value(Find(steps, "ready t"), "t", "ready"), "1");
}

// RunProbe is called directly, because the helpers above expect an exit code of 0. The picture is
// named on the script's third line and never written, so the message must carry that line number.
TEST(ProbeLiveTest, AMissingFileIsAnError) {
  TempDir dir;
  const std::string file = dir.file("live.txt");
  std::ofstream(file) << "controller live 0\nslide live s1\nstill a s1 nowhere.png\n";
  const ProcessResult result = RunProbe("zvprobe-model", {"live", file});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("line 3: no such file"), std::string::npos) << result.err;
}

// All 300 objects are handed over while the collector is blocked, and none may be freed in that
// time. Afterwards all 300 are freed, in the order they came and none on the caller's thread.
TEST(ProbeLiveTest, ABlockedCollectorFreesNothingOnTheCallersThread) {
  EXPECT_EQ(Probe({"collector-flood", "300"}),
            "handed: 300\nfreed while blocked: 0\nfreed: 300\nin order: yes\non caller thread: none\n");
}

}  // namespace
}  // namespace zv::test
