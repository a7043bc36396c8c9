// The model probe's script runner, on the scripts that show the model's
// promises: the fixed elements, free uids, notices gathered in updates and
// loads, undo bringing back the same objects, freeing while on air.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "zv_test_support.h"

namespace zv::test {
namespace {

// One script line and what the probe printed for it.
struct Step {
  std::string Line;
  std::vector<std::string> Elements;  // "index uid kind object"
  std::map<std::string, long long> Revisions;  // "presentation layout" -> value
  // An entry exists only if the printed line had a "modified=" part. The tests read it with at(),
  // which throws when it is absent.
  std::map<std::string, bool> Modified;        // "presentation" / "top"
  // The text keeps the blank after the colon, which is why the expected values begin with one, as
  // in " [OnChange]". It is empty if the step printed no notices.
  std::string Notices;
  std::string Answer;  // "nextuid: ..." and the like
};

std::vector<Step> RunScript(const std::string& script) {
  TempDir dir;
  const std::string file = dir.file("script.txt");
  std::ofstream(file) << script;
  const ProcessResult result = RunProbe("zvprobe-model", {"script", file});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  std::vector<Step> steps;
  std::istringstream out(result.out);
  // The whole line has to match. Groups 1 to 3 are the name and the two counters; group 4 is
  // optional, so it must be tested with matched before use.
  const std::regex revision(R"(revisions: (\w+) layout=(\d+) thumb=(\d+)(?: modified=(\d))?)");
  for (std::string line; std::getline(out, line);) {
    if (line.rfind("> ", 0) == 0) {
      steps.push_back(Step{line.substr(2)});
      continue;
    }
    if (steps.empty()) continue;
    Step& step = steps.back();
    std::smatch m;
    // Element lines are known by their two leading blanks alone, so no other line of the print-out
    // may be indented like that.
    if (line.rfind("  ", 0) == 0) {
      step.Elements.push_back(line.substr(2));
    } else if (std::regex_match(line, m, revision)) {
      step.Revisions[m[1].str() + " layout"] = std::stoll(m[2]);
      step.Revisions[m[1].str() + " thumb"] = std::stoll(m[3]);
      if (m[4].matched) step.Modified[m[1]] = m[4] == "1";
    } else if (line.rfind("notices:", 0) == 0) {
      step.Notices = line.substr(8);
    } else if (line.rfind("elements:", 0) != 0) {
      // Whatever no earlier branch claimed lands here, apart from the "elements:" heading. If a
      // step prints several such lines, the last one stays.
      step.Answer = line;
    }
  }
  return steps;
}

// Scripts repeat lines such as "undo", so nth picks the occurrence, counted from 1 at the top of
// the script. The step returned lives in the vector, which must be kept as long as the reference.
const Step& Find(const std::vector<Step>& steps, const std::string& line, int nth = 1) {
  for (const Step& step : steps)
    if (step.Line == line && --nth == 0) return step;
  static const Step none;
  ADD_FAILURE() << "no step " << line;
  return none;
}

// A new slide already holds two elements, so the first one added has index 2, which is what "uid
// 2" addresses. With PHOTO, PHOTO:2 and PHOTO:4 in use the next uid fills the gap at 3; with
// TITLE:2 taken, the next TITLE is 3 as well.
TEST(ProbeModelTest, NewSlideAndFreeUids) {
  const auto steps = RunScript(
      "presentation ptPresentation\n"
      "slide\n"
      "mirror TEXT#7\n"
      "element etImage\nuid 2 PHOTO\nelement etImage\nuid 3 PHOTO:2\nelement etImage\nuid 4 PHOTO:4\n"
      "nextuid PHOTO\n"
      "slide\n"
      "element etText\nuid 2 TITLE\nelement etText\nuid 3 TITLE#2\nelement etText\nuid 4 TITLE:2\n"
      "nextuid TITLE\n");
  const Step& slide = Find(steps, "slide");
  ASSERT_EQ(slide.Elements.size(), 2u);
  // Only the start of the line is compared, since it ends with the object, which is no fixed text.
  EXPECT_EQ(slide.Elements[0].substr(0, 17), "0 BACKGROUND etNo");
  EXPECT_EQ(slide.Elements[1].substr(0, 13), "1 AUDIO etAud");
  EXPECT_EQ(Find(steps, "mirror TEXT#7").Answer, "mirror: TEXT#1");
  EXPECT_EQ(Find(steps, "nextuid PHOTO").Answer, "nextuid: PHOTO:3");
  EXPECT_EQ(Find(steps, "nextuid TITLE").Answer, "nextuid: TITLE:3");
}

TEST(ProbeModelTest, ChangesInUpdatesAndLoads) {
  const auto steps = RunScript(
      "presentation ptSong\nslide\nrender-state current 0\n"
      "load\nchanged 0\nendload\n"
      "begin\nchanged 0\nchanged 1\nchanged 0\nend\nshow\n"
      "theme ptSongTheme\nslide\nchanged 0\n");
  // This is the counter before any change, the base for both the load and the update below.
  const long long start = Find(steps, "render-state current 0").Revisions.at("presentation layout");
  const Step& endload = Find(steps, "endload");
  EXPECT_EQ(endload.Notices, " [OnChange]");
  EXPECT_FALSE(endload.Modified.at("presentation"));
  // A change during a load is announced once at its end, but it neither marks the presentation as
  // modified nor moves the layout counter.
  EXPECT_EQ(endload.Revisions.at("presentation layout"), start);

  for (const char* inside : {"begin", "changed 0", "changed 1"}) EXPECT_EQ(Find(steps, inside).Notices, "") << inside;
  const Step& end = Find(steps, "end");
  // Three changes to two slides were made since "begin", and they come out as a single notice.
  EXPECT_EQ(end.Notices, " [OnChange]");
  EXPECT_TRUE(end.Modified.at("presentation"));
  EXPECT_GT(end.Revisions.at("presentation layout"), start);
  // Printing the state again must not count as a change.
  EXPECT_EQ(Find(steps, "show").Revisions.at("presentation layout"), end.Revisions.at("presentation layout"));

  // The earlier three are one inside the load and two inside the update; the fourth belongs to the
  // theme.
  const Step& themeChange = Find(steps, "changed 0", 4);
  EXPECT_TRUE(themeChange.Modified.at("presentation"));
  EXPECT_TRUE(themeChange.Modified.at("top"));
}

TEST(ProbeModelTest, UndoAndRedoReturnTheSameObjectsAtTheSameIndexes) {
  const auto steps = RunScript(
      "presentation ptPresentation\nslide\nelement etText\n"
      "element etImage 99\ndelete 2\nmove 2 0\n"
      "undo\nundo\nundo\nredo\nredo\nredo\n");
  const auto& created = Find(steps, "element etText").Elements;
  const auto& at99 = Find(steps, "element etImage 99").Elements;
  const auto& deleted = Find(steps, "delete 2").Elements;
  const auto& moved = Find(steps, "move 2 0").Elements;
  // Index 99 lies past the end, so the image is appended: two fixed elements and the text come
  // first, and it gets index 3.
  ASSERT_EQ(at99.size(), 4u);
  EXPECT_EQ(at99[3].substr(0, 2), "3 ");
  // The compared lines contain the object as well as index, uid and kind, so an undo that built a
  // new element in place of the old one would fail. Three undos walk back through the recorded
  // lists and three redos walk forward again.
  EXPECT_EQ(Find(steps, "undo", 1).Elements, deleted);
  EXPECT_EQ(Find(steps, "undo", 2).Elements, at99);
  EXPECT_EQ(Find(steps, "undo", 3).Elements, created);
  EXPECT_EQ(Find(steps, "redo", 1).Elements, at99);
  EXPECT_EQ(Find(steps, "redo", 2).Elements, deleted);
  EXPECT_EQ(Find(steps, "redo", 3).Elements, moved);
}

TEST(ProbeModelTest, FreeingClearsThePaintAndLastActiveStatesFirst) {
  const auto steps = RunScript(
      "presentation ptSong\nslide\nslide\nrender-state paint 0\nrender-state last-active 1\nfree\n");
  // The whole text is compared, which fixes the order too: paint is cleared before last-active,
  // with no other notice in this step.
  EXPECT_EQ(Find(steps, "free").Notices, " [clear paint] [clear last-active]");
}

TEST(ProbeModelTest, BadLineIsAnError) {
  TempDir dir;
  const std::string file = dir.file("script.txt");
  std::ofstream(file) << "presentation ptSong\nslide\nelement etBogus\n";
  const ProcessResult result = RunProbe("zvprobe-model", {"script", file});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err.rfind("error: line 3: unknown element kind: etBogus", 0), 0u) << result.err;
}

}  // namespace
}  // namespace zv::test
