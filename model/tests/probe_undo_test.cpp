// The model probe's undo command on the theme-copy fixtures: undoing every
// step gives back the dump at the start and redoing every step the last
// one, the first write on a carried theme's slide saves a hidden copy with
// a temporary row id that one undo removes again, and an action handed to
// another presentation is refused without a change.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "zv_test_support.h"

namespace zv::test {
namespace {

// The dump after each script line (from "dump:" up to what the stack
// holds), by the line; a line that comes twice keeps its last dump.
struct ThxUndoRun {
  std::map<std::string, std::string> Dumps;
  std::map<std::string, std::string> Out;
};

ThxUndoRun RunUndo(const std::string& fixture) {
  const ProcessResult result = RunProbe("zvprobe-model", {"undo", TestData(fixture)});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  ThxUndoRun run;
  std::istringstream out(result.out);
  std::string line, current;
  bool inDump = false;
  while (std::getline(out, line)) {
    if (line.rfind("> ", 0) == 0) {
      current = line.substr(2);
      run.Dumps[current].clear();
      run.Out[current].clear();
      inDump = false;
      continue;
    }
    run.Out[current] += line + "\n";
    if (line == "dump:") inDump = true;
    if (line.rfind("limbo:", 0) == 0) inDump = false;
    if (inDump) run.Dumps[current] += line + "\n";
  }
  return run;
}

TEST(ProbeUndoTest, UndoAllGivesBackTheStartAndRedoAllTheEnd) {
  ThxUndoRun run = RunUndo("theme-copy-undo.txt");
  ASSERT_FALSE(run.Dumps["start"].empty());
  EXPECT_EQ(run.Dumps["undo-all"], run.Dumps["start"]);
  EXPECT_EQ(run.Dumps["redo-all"], run.Dumps["update-theme global themeB"]);
  EXPECT_NE(run.Dumps["redo-all"], run.Dumps["start"]);
  // The re-theme dropped THEME-A into limbo; undo-all brought it back and
  // holds THEME-B for redo.
  EXPECT_NE(run.Out["update-theme global themeB"].find("limbo: THEME-A\n"), std::string::npos);
  EXPECT_NE(run.Out["undo-all"].find("limbo: THEME-B\n"), std::string::npos);
}

TEST(ProbeUndoTest, AnActionHandedToAnotherPresentationChangesNothing) {
  ThxUndoRun run = RunUndo("theme-copy-undo.txt");
  EXPECT_NE(run.Out["undo-on P1"].find("raised: Incorrect undo object"), std::string::npos);
  EXPECT_EQ(run.Dumps["undo-on P1"], run.Dumps["undo"]);
}

TEST(ProbeUndoTest, TheFirstWriteSavesAHiddenCopyWithATemporaryRowThatOneUndoRemoves) {
  ThxUndoRun run = RunUndo("theme-copy-first-write.txt");
  const std::string& written = run.Dumps["set T0.S0 TransitionIn Name dtStr Wipe"];
  EXPECT_NE(written.find("uid=$LAYOUT row=0 hidden=1"), std::string::npos) << written;
  EXPECT_NE(written.find("uid=LAYOUT row=-"), std::string::npos) << written;
  EXPECT_EQ(run.Dumps["undo"], run.Dumps["start"]);
}

}  // namespace
}  // namespace zv::test
