// The editor probe's inspector on a one-song library, offscreen: undo steps
// by the script's clock (a repeat 4.9 s after the last push joins its step,
// 5.0 s after begins one; another property, and a change after an undo,
// begin their own), the loop toggle's undo, the close box keeping page and
// place; and the pickers' lines as the program's own probe prints them.
#include <gtest/gtest.h>

#include <string>

#include "outline_song_library.h"

namespace zv {
namespace {

// Runs the probe programs as child processes and judges them by their printed text, so no
// inspector lives in the test itself. The script's commands are echoed as "> command", and this
// helper cuts out the block from the Nth such echo up to the next one, keeping the last line break
// so that whole-line searches still match. A command that is not found gives an empty block, which
// fails the search made in it. The step counts read from these blocks are compared with the count
// after the first change.
std::string After(const std::string& Out, const std::string& Line, int Nth = 1) {
  size_t at = 0;
  for (int n = 0; n < Nth; ++n) {
    at = Out.find("> " + Line + "\n", n == 0 ? 0 : at + 1);
    if (at == std::string::npos) return "";
  }
  const size_t end = Out.find("\n> ", at + 1);
  return Out.substr(at, (end == std::string::npos ? Out.size() : end + 1) - at);
}

TEST(InspectorProbe, UndoStepsFollowTheClockAndTheProperty) {
  test::TempDir dir;
  outlinetest::MakeSongLibrary(dir, {outlinetest::kFourSlideSongRTF});
  const std::string script = dir.file("script.txt");
  test::WriteFile(script,
                  "select 0 1,2,3,4\n"
                  "change Element/Opacity 50\nclock 4900\nchange Element/Opacity 60\n"
                  "clock 9900\nchange Element/Opacity 70\nchange Reflection/Blur 3\n"
                  "undo\nchange Element/Opacity 20\n"
                  "change CheckBox_LoopPresentation 1\nundo\n"
                  "page 8\nclose-box\nshow\n");
  const test::ProcessResult run = test::RunProbe("zv_editor_testhost", {"inspector", dir.file("data"), "song", "1", script});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string& out = run.out;
  EXPECT_NE(After(out, "select 0 1,2,3,4").find("6=1 7=1 8=1 9=1 10=1"), std::string::npos) << out;
  EXPECT_NE(After(out, "change Element/Opacity 50").find("sent: Element/Opacity=50 text=0\n"), std::string::npos);
  const std::string first = After(out, "change Element/Opacity 50");
  const size_t steps = first.find("steps=");
  ASSERT_NE(steps, std::string::npos) << out;
  // Later counts are measured from this one, so the test does not depend on how many steps the
  // stack held before. The 6 skips "steps=", and stoi stops at the first character after the
  // digits.
  const int base = std::stoi(first.substr(steps + 6));
  auto stepsAfter = [&](const std::string& Line) {
    const std::string block = After(out, Line);
    const size_t at = block.find("steps=");
    // A missing count becomes -1, which fails the comparison instead of throwing out of the test.
    return at == std::string::npos ? -1 : std::stoi(block.substr(at + 6));
  };
  EXPECT_EQ(stepsAfter("change Element/Opacity 60"), base) << "4.9 s after the last push joins\n" << out;
  // The script's clock is absolute: 9900 - 4900 = 5000 ms since the last push, the first moment
  // that no longer joins.
  EXPECT_EQ(stepsAfter("change Element/Opacity 70"), base + 1) << "5.0 s after begins a new step\n" << out;
  EXPECT_EQ(stepsAfter("change Reflection/Blur 3"), base + 2) << out;
  EXPECT_NE(After(out, "change Reflection/Blur 3").find("tag=Reflection Property Blur"), std::string::npos) << out;
  EXPECT_EQ(stepsAfter("undo"), base + 1) << out;
  // Same property as the 70 before it and no clock movement since, so by time alone it would join;
  // the undo in between is what forces the new step.
  EXPECT_EQ(stepsAfter("change Element/Opacity 20"), base + 2) << "after an undo a new step\n" << out;
  EXPECT_NE(After(out, "change CheckBox_LoopPresentation 1").find("tag=i-looping-toggle"), std::string::npos) << out;
  EXPECT_NE(After(out, "change CheckBox_LoopPresentation 1").find("looping: 1\n"), std::string::npos) << out;
  // The script has two undos; the second one takes back the loop toggle.
  EXPECT_NE(After(out, "undo", 2).find("looping: 0\n"), std::string::npos) << out;
  EXPECT_NE(After(out, "undo", 2).find("redo: Looping\n"), std::string::npos) << out;
  EXPECT_NE(After(out, "close-box").find("visible: 0\n"), std::string::npos) << out;
  EXPECT_NE(After(out, "show").find("visible: 1\n"), std::string::npos) << out;
  EXPECT_NE(After(out, "show").find("page: 8 Inspector - Border\n"), std::string::npos) << out;
}

TEST(InspectorProbe, PickersPrintThePayloadsAndTheTransitionButtons) {
  const test::ProcessResult run = test::RunProbe("zvprobe-editor", {"pickers"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("gradient 9: angle=45 mirror=1 from=0000FF to=00FF00\n"), std::string::npos) << run.out;
  // Same angle and mirror as gradient 9, so the exchanged colours are the one difference.
  EXPECT_NE(run.out.find("gradient 13: angle=45 mirror=1 from=00FF00 to=0000FF\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("gradient -1: angle=30 mirror=0"), std::string::npos) << run.out;
  // The three bytes are the UTF-8 form of U+2605, the star of bullet 10.
  EXPECT_NE(run.out.find("bullet 10: \xE2\x98\x85\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("numbering 4: I. "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("transition 0: None item=nil\n"), std::string::npos) << run.out;
  // The probe's transition folder has no 3D item.
  EXPECT_NE(run.out.find("headers: 3d=0 2d=0\n"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace zv
