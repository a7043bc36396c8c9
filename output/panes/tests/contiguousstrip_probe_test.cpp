// The panes probe's strip commands over a schedule written by the package
// writer: the empty strip reads Live, a reorder keeps every frame without
// asking the schedule, an unknown hash clears the selection and two
// selected slides keep it, a theme drops only over a header, a header
// dropped on the spacer moves its item last, a reload during a header drag
// ends it with no marker left, the library list's songs go in where they
// are dropped; and on an X server of the test's own, a
// header dragged to the strip's bottom edge scrolls it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "richedit_x_support.h"
#include "strip_support.h"
#include "zv_test_support.h"
#include "zv_xvfb.h"

namespace zv {
namespace {

class StripProbe : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::StartStripServices(); }
  static void TearDownTestSuite() { test::EndStripServices(); }
  std::string Schedule(const std::vector<std::pair<std::u16string, int>>& Items) {
    std::filesystem::create_directories(FDir.file("schedule"));
    test::WriteStripSchedule(FDir.file("schedule/main.db"), Items);
    return FDir.file("schedule/main.db");
  }
  std::string Run(const std::string& Script) {
    const test::ProcessResult r =
        test::RunProbe("zvprobe-output-panes", {"strip", FDir.file("schedule"), FDir.file("schedule/main.db"), Script});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r.out;
  }
  // The lines after the step's own line up to the next step.
  static std::string StepOf(const std::string& Out, const std::string& Step) {
    const size_t at = Out.find("step: " + Step + "\n");
    if (at == std::string::npos) return "";
    const size_t end = Out.find("step: ", at + 6);
    return Out.substr(at, end == std::string::npos ? std::string::npos : end - at);
  }
  static bool Has(const std::string& Text, const std::string& Line) {
    return Text.find(Line + "\n") != std::string::npos;
  }

  // A library of two stored songs, First and Second (row ids 1 and 2), and
  // a schedule file of them in that order.
  void StoredSongs(const std::string& Data, const std::string& Schedule) {
    ASSERT_EQ(test::RunProbe("zvprobe-storage", {"createdb", Data, "en-US"}).exit_code, 0);
    for (const char* title : {"First", "Second"}) {
      const std::string words = test::SourceRoot() + "/render/tests/data/" +
                                (std::string(title) == "First" ? "first" : "second") + "-song.rtf";
      ASSERT_EQ(test::RunProbe("zvprobe-storage", {"addsong", Data, title, "Ann", words}).exit_code, 0);
    }
    test::WriteFile(FDir.file("build.txt"), "build " + Schedule + " " + Data + " First Second\n");
    ASSERT_EQ(test::RunProbe("zvprobe-libraries", {"schedule-file", FDir.file("build.txt")}).exit_code, 0);
  }

  test::TempDir FDir;
};

TEST_F(StripProbe, AnEmptyScheduleReadsLive) {
  Schedule({});
  const std::string out = StepOf(Run("reorder"), "reorder");
  EXPECT_TRUE(Has(out, "header: Live -")) << out;
}

TEST_F(StripProbe, AReorderKeepsTheFramesWithoutAskingTheSchedule) {
  Schedule({{u"A", 2}, {u"B", 2}, {u"C", 2}});
  const std::string out = StepOf(Run("reorder"), "reorder");
  EXPECT_TRUE(Has(out, "order: C,A,B")) << out;
  EXPECT_TRUE(Has(out, "queries: 0")) << out;
  EXPECT_EQ(out.find("frame: new"), std::string::npos) << out;
  EXPECT_NE(out.find("item 1: row=3 slide_no: 1"), std::string::npos) << out;
}

TEST_F(StripProbe, TheLiveMarkClearsOnAnUnknownHashAndWaitsForTwoSelected) {
  Schedule({{u"A", 3}, {u"B", 3}});
  const std::string out = Run("live item:2 2; live unknown 1; select 1 2; live item:2 1");
  EXPECT_NE(StepOf(out, "live item:2 2").find("item 2: row=2 slide_no: 2 top:"), std::string::npos) << out;
  EXPECT_NE(StepOf(out, "live item:2 2").find("selected: 1\n"), std::string::npos) << out;
  EXPECT_EQ(StepOf(out, "live unknown 1").find("selected: 1\n"), std::string::npos) << out;
  const std::string blocked = StepOf(out, "live item:2 1");
  EXPECT_NE(blocked.find("frame: reused selected: 2\n"), std::string::npos) << blocked;
  EXPECT_NE(blocked.find("item 2: row=2 slide_no: 2 top: "), std::string::npos);
  EXPECT_EQ(blocked.find("selected: 1\n"), std::string::npos) << blocked;
}

TEST_F(StripProbe, AThemeDropsOnAHeaderOnlyOverIt) {
  Schedule({{u"A", 1}, {u"B", 1}});
  const std::string out = Run("drag-over 2 2 theme; drop; drag-over 0 2 theme; drag-over 2 2 song; drop");
  const std::string over = StepOf(out, "drag-over 2 2 theme");
  EXPECT_TRUE(Has(over, "drop_over: 1")) << over;
  EXPECT_TRUE(Has(over, "drop_new: 0")) << over;
  EXPECT_TRUE(Has(over, "marker: box")) << over;
  EXPECT_TRUE(Has(StepOf(out, "drop"), "calls: apply-theme")) << out;
  EXPECT_TRUE(Has(StepOf(out, "drag-over 0 2 theme"), "marker: none")) << out;
  EXPECT_TRUE(Has(StepOf(out, "drag-over 2 2 song"), "drop_new: 1")) << out;
}

TEST_F(StripProbe, AHeaderDroppedOnTheSpacerMovesItsItemLast) {
  Schedule({{u"A", 1}, {u"B", 1}, {u"C", 1}});
  const std::string out = Run("drag-over 0 2 header; drop");
  EXPECT_TRUE(Has(StepOf(out, "drag-over 0 2 header"), "drag: running")) << out;
  const std::string drop = StepOf(out, "drop");
  EXPECT_TRUE(Has(drop, "order: B,C,A")) << drop;
  EXPECT_NE(drop.find("item 3: row=1 slide_no: 3"), std::string::npos) << drop;
  EXPECT_TRUE(Has(drop, "drag: none")) << drop;
}

TEST_F(StripProbe, AReloadDuringADragEndsItWithNoMarkerLeft) {
  Schedule({{u"A", 1}, {u"B", 1}});
  const std::string out = Run("reload-during-drag");
  EXPECT_TRUE(Has(out, "during: marker shown drag running")) << out;
  const std::string after = StepOf(out, "reload-during-drag");
  EXPECT_TRUE(Has(after, "marker: none")) << after;
  EXPECT_TRUE(Has(after, "drag: none")) << after;
  EXPECT_TRUE(Has(after, "order: A")) << after;
}

// A schedule of songs stored in a library, opened as the program opens a
// schedule file: the strip shows both items and steps through them (the
// songs are read with the program's live output services).
TEST_F(StripProbe, AScheduleOfStoredSongsStepsThroughItsItems) {
  const std::string data = FDir.file("library"), songs = FDir.file("songs.zvsx");
  ASSERT_NO_FATAL_FAILURE(StoredSongs(data, songs));
  const test::ProcessResult r =
      test::RunProbe("zvprobe-output-panes", {"strip", data, songs, "reorder; live item:2 1"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string reorder = StepOf(r.out, "reorder");
  EXPECT_TRUE(Has(reorder, "order: Second,First")) << r.out;
  EXPECT_NE(reorder.find("item 2: row="), std::string::npos) << r.out;
  EXPECT_TRUE(Has(reorder, "header: 1 Second")) << r.out;
  EXPECT_NE(StepOf(r.out, "live item:2 1").find("selected: 1\n"), std::string::npos) << r.out;
}

// The main window's song list dragged onto the strip: the songs it has
// selected go into the schedule where the marker was (the strip took
// nothing from the library lists before), and an unknown source is an
// error.
TEST_F(StripProbe, SongsOfTheLibraryListDroppedOnAHeaderGoInBeforeItsItem) {
  const std::string data = FDir.file("library"), songs = FDir.file("songs.zvsx");
  ASSERT_NO_FATAL_FAILURE(StoredSongs(data, songs));
  const test::ProcessResult r =
      test::RunProbe("zvprobe-output-panes", {"strip", data, songs, "songs 2; drag-over 2 2 song; drop"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(Has(StepOf(r.out, "drag-over 2 2 song"), "marker: line")) << r.out;
  const std::string drop = StepOf(r.out, "drop");
  EXPECT_TRUE(Has(drop, "calls: add-songs")) << r.out;
  EXPECT_TRUE(Has(drop, "order: First,Second,Second")) << r.out;
  EXPECT_NE(drop.find("item 3: row="), std::string::npos) << r.out;
  const test::ProcessResult bad =
      test::RunProbe("zvprobe-output-panes", {"strip", data, songs, "drag-over 1 2 sideways"});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_NE(bad.err.find("unknown drag source: sideways"), std::string::npos) << bad.err;
}

TEST_F(StripProbe, OnXADragNearTheBottomEdgeScrollsTheStrip) {
  test::XvfbServer x;
  if (x.Display().empty() || !richtest::HasCommand("xdotool")) GTEST_SKIP() << "no Xvfb or xdotool";
  std::vector<std::pair<std::u16string, int>> items;
  for (int i = 0; i < 12; ++i) items.push_back({u"Item", 4});
  Schedule(items);
  test::ScopedEnv display("DISPLAY", x.Display()), platform("QT_QPA_PLATFORM", "xcb");
  const std::string text = richtest::RunDriven(
      test::BinDir() + "/zvprobe-output-panes strip-x " + FDir.file("schedule") + " " + FDir.file("schedule/main.db") +
          " --timeout 8000",
      [](const std::string& Ready, std::string& Text) {
        int left = 0, top = 0, width = 0, height = 0, hx = 0, hy = 0;
        std::istringstream(Ready) >> left >> top >> width >> height >> hx >> hy;
        const std::string bottom = std::to_string(top + height - 2);
        const std::string moves = "xdotool mousemove " + std::to_string(hx) + " " + std::to_string(hy) +
                                  " mousedown 1 mousemove " + std::to_string(hx + 20) + " " + std::to_string(hy + 20) +
                                  " mousemove " + std::to_string(hx) + " " + bottom + " sleep 0.5 mouseup 1";
        if (std::system(moves.c_str()) != 0) Text += "xdotool failed\n";
      });
  EXPECT_NE(text.find("scrolled: "), std::string::npos) << text;
  EXPECT_NE(text.find("drag: ended"), std::string::npos) << text;
}

}  // namespace
}  // namespace zv
