// The model probe's live-data commands: the stored hash values, sharing of
// live data between painters and outputs, the master output, show pauses,
// acquisitions across delete and undo, and where the collector frees.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "zv_test_support.h"

namespace zv::test {
namespace {

std::string Probe(const std::vector<std::string>& Args) {
  const ProcessResult result = RunProbe("zvprobe-model", Args);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  return result.out;
}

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
  std::map<std::string, std::string> Painters;
  std::vector<std::string> Other;
};

std::vector<Step> RunLive(const std::string& Script) {
  TempDir dir;
  const std::string file = dir.file("live.txt");
  std::ofstream(file) << Script;
  std::istringstream out(Probe({"live", file}));
  std::vector<Step> steps;
  for (std::string line; std::getline(out, line);) {
    if (line.rfind("> ", 0) == 0) {
      steps.push_back(Step{line.substr(2), {}, {}});
    } else if (!steps.empty() && line.rfind("painter: ", 0) == 0) {
      const std::string rest = line.substr(9);
      steps.back().Painters[rest.substr(0, rest.find(' '))] = rest;
    } else if (!steps.empty()) {
      steps.back().Other.push_back(line);
    }
  }
  return steps;
}

const Step& Find(const std::vector<Step>& Steps, const std::string& Line, int Nth = 1) {
  for (const Step& step : Steps)
    if (step.Line == Line && --Nth == 0) return step;
  static const Step none;
  ADD_FAILURE() << "no step " << Line;
  return none;
}

// One "key=value" of a painter line.
std::string Value(const Step& S, const std::string& Painter, const std::string& Key) {
  const auto it = S.Painters.find(Painter);
  if (it == S.Painters.end()) return "(no painter " + Painter + ")";
  std::istringstream words(it->second);
  for (std::string w; words >> w;)
    if (w.rfind(Key + "=", 0) == 0) return w.substr(Key.size() + 1);
  return "(no " + Key + ")";
}

TEST(ProbeLiveTest, SharingAndTheMasterOutput) {
  const auto steps = RunLive(
      "controller live 0\nchild live fold 1\nslide live s1\nslide fold f1\n"
      "still a s1 pic.png\nstill b s1 pic.png\nstill c f1 pic.png\n"
      "timed-interactive v s1 clip.mp4\ntimed-interactive w s1 clip.mp4\n"
      "controller m 0\nchild m x 2\nchild m y 1\nslide x sx\nslide y sy\nstill p sx only.png\nstill q sy only.png\n");
  const Step& last = steps.back();
  EXPECT_EQ(Value(last, "a", "data"), Value(last, "b", "data")) << "two still painters of one controller";
  EXPECT_EQ(Value(last, "a", "data"), Value(last, "c", "data")) << "a child shares its master's data";
  EXPECT_EQ(Value(last, "a", "master"), "live");
  EXPECT_NE(Value(last, "v", "data"), Value(last, "w", "data")) << "interactive timed data only with its maker";
  EXPECT_EQ(Value(last, "p", "data"), Value(last, "q", "data"));
  EXPECT_EQ(Value(last, "p", "master"), "y") << "the lowest index among the users";
}

TEST(ProbeLiveTest, AShowPauseWaitsForTheLastShownSlide) {
  const auto steps = RunLive(
      "controller live 0\nslide live s1\nslide live s2\ntimed t1 s1 song.mp4\ntimed t2 s2 song.mp4\n"
      "play t1 2\nplay t2 2\npause t1 2\npause t2 2\n"
      "timed lone s1 other.mp4\npause lone 2\n");
  ASSERT_EQ(Value(Find(steps, "play t2 2"), "t1", "data"), Value(Find(steps, "play t2 2"), "t2", "data"));
  EXPECT_EQ(Value(Find(steps, "play t2 2"), "t1", "play"), "2");
  EXPECT_EQ(Value(Find(steps, "pause t1 2"), "t1", "player-pauses"), "0");
  EXPECT_EQ(Value(Find(steps, "pause t2 2"), "t1", "player-pauses"), "1");
  EXPECT_EQ(Value(Find(steps, "pause lone 2"), "lone", "play"), "0") << "a pause without play leaves 0";
}

TEST(ProbeLiveTest, DeleteAndUndoOnASlideAcquiredTwice) {
  const auto steps = RunLive(
      "controller live 0\nslide live s1\nstill a s1 pic.png\nshow s1 current\nshow s1 active\n"
      "delete a\nundo\n");
  EXPECT_EQ(Value(Find(steps, "show s1 active"), "a", "element-acquire"), "2");
  EXPECT_EQ(Value(Find(steps, "delete a"), "a", "element-acquire"), "0");
  EXPECT_EQ(Value(Find(steps, "delete a"), "a", "data-acquire"), "0");
  const Step& undo = Find(steps, "undo");
  EXPECT_EQ(Value(undo, "a", "element-acquire"), Value(undo, "a", "list-acquire"));
  EXPECT_EQ(Value(undo, "a", "data-acquire"), "2");
}

TEST(ProbeLiveTest, TheLastPainterLeavingFreesOnTheCollectorThread) {
  const auto steps = RunLive("controller live 0\nslide live s1\nstill a s1 x.png\nstill b s1 x.png\ndetach a\ndetach b\n");
  EXPECT_TRUE(Find(steps, "detach a").Other.empty());
  EXPECT_EQ(Find(steps, "detach b").Other, (std::vector<std::string>{"freed: data=1 thread=collector"}));
}

TEST(ProbeLiveTest, ReadyComesFromThePlayerThreadAndChangesWaitForABusyController) {
  const auto steps = RunLive(
      "controller live 0\nslide live s1\ntimed t s1 v.mp4\nprepare t\nready t\n"
      "busy live\nchange t 4\nfree live\ndeliver live\n");
  EXPECT_EQ(Value(Find(steps, "prepare t"), "t", "ready"), "0");
  const Step& ready = Find(steps, "ready t");
  EXPECT_EQ(Value(ready, "t", "ready"), "1");
  EXPECT_EQ(ready.Other.front(), "ready: on player thread");
  EXPECT_EQ(Find(steps, "change t 4").Other, (std::vector<std::string>{"notice: live post 36906"}));
  EXPECT_EQ(Find(steps, "deliver live").Other, (std::vector<std::string>{"notice: live ResourceDataChanged 4"}));
}

TEST(ProbeLiveTest, ABlockedCollectorFreesNothingOnTheCallersThread) {
  EXPECT_EQ(Probe({"collector-flood", "300"}),
            "handed: 300\nfreed while blocked: 0\nfreed: 300\nin order: yes\non caller thread: none\n");
}

}  // namespace
}  // namespace zv::test
