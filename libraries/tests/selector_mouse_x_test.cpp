// The real mouse on the test's own X server, moved by xdotool over the song
// list of the mouse-live probe (its rows where the probe says they are).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "HX.SQLiteDB.h"
#include "ZV.DBSchemas.h"
#include "probe_song_library.h"
#include "xvfb.h"

namespace zv {
namespace {

// Where item I's middle is on the screen (from the probe's "row:" lines).
struct TRows {
  int Left = 0, Top = 0;
  std::map<int, int> Middle;
  // The xdotool words that put the pointer on item I, Down pixels below
  // its middle.
  std::string To(int Item, int Down = 0) const {
    const auto it = Middle.find(Item);
    const int y = it == Middle.end() ? -1000 : it->second;
    return "mousemove " + std::to_string(Left + 60) + " " + std::to_string(Top + y + Down) + " ";
  }
};

// Runs the probe over a library of twenty songs; once it is on the screen,
// Steps (given where its rows are) gives the xdotool arguments to run, and
// Escape ends it.
std::string DriveMouse(const std::function<std::string(const TRows&)>& Steps) {
  test::XvfbServer x;
  if (x.Display().empty() || !test::HasCommand("xdotool")) return "skip";
  test::TempDir dir;
  const std::string lib = test::MakeSongLibrary(dir, 20);
  test::XcbProbeEnv env(x.Display());
  FILE* out = popen((test::BinDir() + "/zvprobe-libraries mouse-live " + lib + " --timeout 9000 2>&1").c_str(), "r");
  if (!out) return "no probe";
  std::string text;
  TRows rows;
  char line[512];
  while (std::fgets(line, sizeof line, out)) {
    text += line;
    int index = 0, y = 0;
    long long row = 0;
    if (std::sscanf(line, "row: %d %lld %d", &index, &row, &y) == 3) rows.Middle[index] = y;
    if (std::sscanf(line, "ready: %d %d", &rows.Left, &rows.Top) != 2) continue;
    const std::string cmd = "xdotool " + Steps(rows) + " key Escape";
    if (std::system(cmd.c_str()) != 0) text += "xdotool failed\n";
  }
  pclose(out);
  return text;
}

TEST(XSelectorMouse, DraggingFromAMultiSelectionKeepsIt) {
  const std::string text = DriveMouse([](const TRows& R) {
    // The drag begins 30 pixels down and goes on at item 8; the pauses keep
    // Qt from merging the moves.
    return R.To(3) + "click 1 " + R.To(5) + "keydown shift click 1 keyup shift sleep 0.2 " + R.To(4) +
           "mousedown 1 " + R.To(4, 8) + "sleep 0.05 " + R.To(4, 30) + "sleep 0.05 " + R.To(8) +
           "sleep 0.2 mouseup 1 sleep 0.2";
  });
  if (text == "skip") GTEST_SKIP() << "no Xvfb or xdotool";
  EXPECT_NE(text.find("drag: start"), std::string::npos) << text;
  EXPECT_NE(text.find("drop: "), std::string::npos) << text;
  EXPECT_NE(text.find("end: focus=5 selection=3,4,5 dragging=0"), std::string::npos) << text;
}

TEST(XSelectorMouse, ASlowSecondClickEdits) {
  // The pauses are the user's: slower than a double click, and the edit
  // timer's double-click time after the release.
  const std::string text = DriveMouse([](const TRows& R) {
    return "sleep 0.6 " + R.To(4) + "click 1 sleep 0.8 click 1 sleep 1";
  });
  if (text == "skip") GTEST_SKIP() << "no Xvfb or xdotool";
  EXPECT_NE(text.find("edit: 4"), std::string::npos) << text;
  EXPECT_NE(text.find("end: focus=4 selection=4"), std::string::npos) << text;
}

TEST(XSelectorMouse, AQuickSecondClickDoesNotEdit) {
  const std::string text =
      DriveMouse([](const TRows& R) { return "sleep 0.6 " + R.To(4) + "click --repeat 2 1 sleep 1"; });
  if (text == "skip") GTEST_SKIP() << "no Xvfb or xdotool";
  EXPECT_EQ(text.find("edit: "), std::string::npos) << text;
  EXPECT_NE(text.find("end: focus=4"), std::string::npos) << text;
}

// A drag held over a collapsed folder of the library tree expands it after
// twice the double-click time.
TEST(XSelectorMouse, AHoveredFolderExpands) {
  test::TempDir dir;
  const std::string file = dir.file(DatabaseFileName(ldbCollections));
  ASSERT_TRUE(TzvDatabase::CreateDB(ldbCollections, file, u""));
  {
    ThxSQLDB db(file, u"");
    db.ExecSQL(u"INSERT INTO collection (rowid, parent_id, collection_type, name) VALUES (1, -1001, 0, 'A'), (2, 1, "
               u"1, 'B'), (3, -1001, 1, 'C')");
  }
  test::XvfbServer x;
  if (x.Display().empty() || !test::HasCommand("xdotool")) GTEST_SKIP() << "no Xvfb or xdotool";
  test::XcbProbeEnv env(x.Display());
  FILE* out =
      popen((test::BinDir() + "/zvprobe-libraries tree-live " + dir.path() + " --timeout 9000 2>&1").c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string text;
  std::map<int64_t, int> rowY;
  char line[512];
  while (std::fgets(line, sizeof line, out)) {
    text += line;
    long long row = 0;
    int index = 0, y = 0, left = 0, top = 0;
    if (std::sscanf(line, "row: %d %lld %d", &index, &row, &y) == 3) rowY[row] = y;
    if (std::sscanf(line, "ready: %d %d", &left, &top) != 2) continue;
    if (!rowY.count(1) || !rowY.count(3)) break;
    auto to = [&](int64_t Row, int Down) {
      return "mousemove " + std::to_string(left + 60) + " " + std::to_string(top + rowY[Row] + Down) + " ";
    };
    // Press on C, drag up onto A and hold there. The drag begun 12 pixels
    // up goes on once the cursor has moved the drag distance again; the
    // pauses keep Qt from merging the moves.
    const std::string cmd = "xdotool " + to(3, 0) + "mousedown 1 " + to(3, -6) + "sleep 0.05 " + to(3, -12) +
                            "sleep 0.05 " + to(1, -6) + "sleep 0.1 " + to(1, -5) +
                            "sleep 1.5 mouseup 1 sleep 0.2 key Escape";
    if (std::system(cmd.c_str()) != 0) text += "xdotool failed\n";
  }
  pclose(out);
  ASSERT_TRUE(rowY.count(1)) << text;
  EXPECT_NE(text.find("end: count=6 dragging=0"), std::string::npos) << text;
}

}  // namespace
}  // namespace zv
