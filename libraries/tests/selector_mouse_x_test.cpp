// The real mouse on the test's own X server, moved by xdotool over the
// selector of the mouse-live probe (rows 21 pixels high from its top).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "HX.SQLiteDB.h"
#include "ZV.DBSchemas.h"
#include "xvfb.h"

namespace zv {
namespace {

// Runs the probe; once it is on the screen, Steps (given the selector's
// screen origin) gives the xdotool arguments to run, and Escape ends it.
std::string DriveMouse(const std::function<std::string(int X, int Y)>& Steps) {
  test::XvfbServer x;
  if (x.Display().empty() || !test::HasCommand("xdotool")) return "skip";
  test::XcbProbeEnv env(x.Display());
  FILE* out = popen((test::BinDir() + "/zvprobe-libraries mouse-live 20 --timeout 9000 2>&1").c_str(), "r");
  if (!out) return "no probe";
  std::string text;
  char line[512];
  while (std::fgets(line, sizeof line, out)) {
    text += line;
    int left = 0, top = 0;
    if (std::sscanf(line, "ready: %d %d", &left, &top) != 2) continue;
    const std::string cmd = "xdotool " + Steps(left, top) + " key Escape";
    if (std::system(cmd.c_str()) != 0) text += "xdotool failed\n";
  }
  pclose(out);
  return text;
}

// The xdotool words that put the pointer on item I.
std::string To(int X, int Y, int Item, int Down = 0) {
  return "mousemove " + std::to_string(X + 60) + " " + std::to_string(Y + (Item - 1) * 21 + 10 + Down) + " ";
}

TEST(XSelectorMouse, DraggingFromAMultiSelectionKeepsIt) {
  const std::string text = DriveMouse([](int X, int Y) {
    // The drag begins 30 pixels down and goes on at item 8; the pauses keep
    // Qt from merging the moves.
    return To(X, Y, 3) + "click 1 " + To(X, Y, 5) + "keydown shift click 1 keyup shift sleep 0.2 " + To(X, Y, 4) +
           "mousedown 1 " + To(X, Y, 4, 8) + "sleep 0.05 " + To(X, Y, 4, 30) + "sleep 0.05 " + To(X, Y, 8) +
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
  const std::string text = DriveMouse([](int X, int Y) {
    return "sleep 0.6 " + To(X, Y, 4) + "click 1 sleep 0.8 click 1 sleep 1";
  });
  if (text == "skip") GTEST_SKIP() << "no Xvfb or xdotool";
  EXPECT_NE(text.find("edit: 4"), std::string::npos) << text;
  EXPECT_NE(text.find("end: focus=4 selection=4"), std::string::npos) << text;
}

TEST(XSelectorMouse, AQuickSecondClickDoesNotEdit) {
  const std::string text = DriveMouse([](int X, int Y) { return "sleep 0.6 " + To(X, Y, 4) + "click --repeat 2 1 sleep 1"; });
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
