// The selector and the mouse over numbered rows (row id i for item i):
// postponed selection, a drag that keeps a multi-selection, and the drop
// positions a drag-over decides. The slow second click needs the focus a
// real display gives: selector_mouse_x_test.cpp.
#include <gtest/gtest.h>

#include <cstdio>

#include "HX.Messages.h"
#include "HX.SelectorTestControl.h"
#include "HXctrl.SelectorLayout.h"
#include "probe_song_library.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Sends mouse messages straight to the selector and compares the selection, focus and drop state
// they leave. Start shows numbered rows; Press, Move and Release turn a point into a window
// message, Click joins a press and a release, and Centre finds the point from the item's present
// rectangle. Selection turns the selected items into text such as "3,7,9". The drag-over tests
// skip the messages and call DragOver with a y inside a chosen part of a row. The probe test runs
// a program twice, using positions printed by the first run in the second.
nlohmann::json NumberedRows(int Count) {
  nlohmann::json rows = nlohmann::json::array();
  for (int i = 1; i <= Count; ++i) rows.push_back({{"rowid", i}, {"title", "Row " + std::to_string(i)}});
  return rows;
}

class SelectorMouseTest : public ::testing::Test {
 protected:
  void Start(int Rows) {
    test::EnsureApp();
    Selector =
        std::make_unique<test::TTestSelector>(nullptr, nlohmann::json{{"collections", {{"1", NumberedRows(Rows)}}}});
    Selector->SetBounds(0, 0, 300, 200);
    test::ShowTestCollection(*Selector, 1);
  }
  void TearDown() override { Selector.reset(); }

  // Walks the items upwards, so the text is in item order whatever the order of the clicks, and is
  // empty when nothing is selected.
  std::string Selection() const {
    std::string text;
    for (int i = 1; i <= Selector->Count(); ++i)
      if (Selector->GetSelected(i)) text += (text.empty() ? "" : ",") + std::to_string(i);
    return text;
  }
  // Halfway down the row but 20 pixels in from its left edge. The rectangle is read at each call,
  // so a point taken after a scroll is the new one.
  TPoint Centre(int Index) const {
    const TRect r = Selector->GetItemRect(Index);
    return TPoint(r.Left + 20, (r.Top + r.Bottom) / 2);
  }
  void Press(TPoint P, uint32_t Keys = 0) {
    Selector->Perform(WM_LBUTTONDOWN, MK_LBUTTON | Keys, MakeLParamPoint(P.X, P.Y));
  }
  // Unlike Press and Move, this passes no left-button flag, since the button is up by then; Keys
  // carries just the modifiers.
  void Release(TPoint P, uint32_t Keys = 0) { Selector->Perform(WM_LBUTTONUP, Keys, MakeLParamPoint(P.X, P.Y)); }
  void Move(TPoint P) { Selector->Perform(WM_MOUSEMOVE, MK_LBUTTON, MakeLParamPoint(P.X, P.Y)); }
  void Click(int Index, uint32_t Keys = 0) {
    Press(Centre(Index), Keys);
    Release(Centre(Index), Keys);
  }

  std::unique_ptr<test::TTestSelector> Selector;
};

TEST_F(SelectorMouseTest, ACtrlClickOnASelectedRowTakesItOutAndFocusesTheNearestBefore) {
  Start(20);
  Click(3);
  Click(7, MK_CONTROL);
  Click(9, MK_CONTROL);
  ASSERT_EQ(Selection(), "3,7,9");
  // A press on a selected row may be the start of a drag of the whole selection, so it must change
  // nothing yet.
  Press(Centre(7), MK_CONTROL);
  EXPECT_EQ(Selection(), "3,7,9") << "waits for the release";
  Release(Centre(7), MK_CONTROL);
  EXPECT_EQ(Selection(), "3,9");
  // The focus was on 9, the last row clicked. Taking 7 out moves it to 3, the nearest selected row
  // before 7, although 9 is still selected.
  EXPECT_EQ(Selector->SelectedIndex(), 3);
}

TEST_F(SelectorMouseTest, PressingOneRowOfASelectionSelectsItAloneOnlyOnRelease) {
  Start(20);
  Click(3);
  Click(4, MK_SHIFT);
  Click(5, MK_SHIFT);
  ASSERT_EQ(Selection(), "3,4,5");
  Press(Centre(4));
  EXPECT_EQ(Selection(), "3,4,5");
  Release(Centre(4));
  EXPECT_EQ(Selection(), "4");
}

TEST_F(SelectorMouseTest, DraggingFromAMultiSelectionKeepsIt) {
  Start(20);
  Selector->SetCanDrag(true);
  Click(3);
  Click(5, MK_SHIFT);
  Press(Centre(4));
  // Thirty pixels is more than a row's height, far enough to turn the press into a drag.
  Move(TPoint(Centre(4).X, Centre(4).Y + 30));
  EXPECT_TRUE(Selector->Dragging());
  Release(TPoint(Centre(4).X, Centre(4).Y + 30));
  EXPECT_FALSE(Selector->Dragging());
  // The release after a drag must drop the postponed choice of row 4; without the move the same
  // press and release would leave "4".
  EXPECT_EQ(Selection(), "3,4,5");
}

TEST_F(SelectorMouseTest, AfterADragTheNextClickSelectsOnlyItsOwnRow) {
  Start(20);
  Selector->SetCanDrag(true);
  Click(3);
  Click(5, MK_SHIFT);
  Press(Centre(4));
  Move(TPoint(Centre(4).X, Centre(4).Y + 30));
  Release(TPoint(Centre(4).X, Centre(4).Y + 30));
  ASSERT_EQ(Selection(), "3,4,5");
  // A choice of row 4 left pending by the drag would show up here, in the selection or in the
  // focus.
  Click(8);
  EXPECT_EQ(Selection(), "8");
  EXPECT_EQ(Selector->SelectedIndex(), 8);
}

TEST_F(SelectorMouseTest, ARightClickOnASelectedRowKeepsTheSelection) {
  Start(20);
  Click(3);
  Click(5, MK_SHIFT);
  const TPoint p = Centre(4);
  // The right button follows the same rule as the left one: the press leaves the selection alone
  // and the release decides.
  Selector->Perform(WM_RBUTTONDOWN, MK_RBUTTON, MakeLParamPoint(p.X, p.Y));
  Selector->Perform(WM_RBUTTONUP, 0, MakeLParamPoint(p.X, p.Y));
  EXPECT_EQ(Selection(), "3,4,5");
  // On an unselected row the selection moves there at the release.
  const TPoint q = Centre(9);
  Selector->Perform(WM_RBUTTONDOWN, MK_RBUTTON, MakeLParamPoint(q.X, q.Y));
  EXPECT_EQ(Selection(), "3,4,5");
  Selector->Perform(WM_RBUTTONUP, 0, MakeLParamPoint(q.X, q.Y));
  EXPECT_EQ(Selection(), "9");
}

TEST_F(SelectorMouseTest, WithDragDropNoSelectADraggedRowLeavesTheSelectionAsItWas) {
  Start(20);
  Selector->SetCanDrag(true);
  Selector->SetDragDropNoSelect(true);
  Click(3);
  Click(5, MK_SHIFT);
  // Row 8 is not part of the selection, so an ordinary press would be expected to choose it; with
  // the option set, neither the press nor the drag may do so.
  Press(Centre(8));
  Move(TPoint(Centre(8).X, Centre(8).Y + 30));
  Release(TPoint(Centre(8).X, Centre(8).Y + 30));
  EXPECT_FALSE(Selector->Dragging());
  EXPECT_EQ(Selection(), "3,4,5");
}

// One pointer position and the drop state expected for it. Code 2 means onto the item; the others
// used here, 0 and 4, mean a new place before or after it.
struct TDropCase {
  const char* Where;
  int Item;
  int Offset;  // from the item's top; -1 below the last item
  int Code;
  int DragIndex;
};

TEST_F(SelectorMouseTest, ADragOverTheQuarterMiddleAndBottomGivesCodesZeroTwoAndFour) {
  Start(10);
  // Allows both kinds of drop, which leaves the choice between them to the pointer's position
  // alone.
  Selector->OnDragOverEx = [](ThxBaseSelector*, ThxComponent*, int, int, int, int, bool& New, bool& Over, bool&) {
    New = true;
    Over = true;
  };
  // Rows are 21 pixels from top to bottom: a quarter is 5, the middle band
  // 11.
  ASSERT_EQ(Selector->GetItemRect(3).Height(), 21);
  // In a row of 21 pixels, offset 2 falls in the upper 5, offset 10 in the middle 11 and offset 18
  // in the lower 5. The lower part of item 3 gives index 4, the place after it, and below item 10,
  // the last, the index is 11, one past the end.
  const TDropCase cases[] = {
      {"top quarter", 3, 2, 0, 3},
      {"middle", 3, 10, 2, 3},
      {"bottom quarter", 3, 18, 4, 4},
      {"below the last", 10, -1, 4, 11},
  };
  for (const TDropCase& c : cases) {
    const TRect r = Selector->GetItemRect(c.Item);
    const int y = c.Offset < 0 ? r.Bottom + 5 : r.Top + c.Offset;
    // Starts as false so that a true result must come from the call. The next test starts with
    // true for the opposite reason.
    bool accept = false;
    Selector->DragOver(Selector.get(), 30, y, 2, accept);
    EXPECT_TRUE(accept) << c.Where;
    EXPECT_EQ(Selector->DragLineCode(), c.Code) << c.Where;
    EXPECT_EQ(Selector->DragIndex(), c.DragIndex) << c.Where;
    EXPECT_EQ(Selector->DropNew(), c.Code != 2) << c.Where;
    EXPECT_EQ(Selector->DropOver(), c.Code == 2) << c.Where;
  }
}

TEST_F(SelectorMouseTest, ADragNobodyAcceptsIsRefusedAndLeavesNoMarker) {
  Start(10);
  bool accept = true;
  Selector->DragOver(Selector.get(), 30, Selector->GetItemRect(2).Top + 2, 2, accept);
  EXPECT_FALSE(accept);
  EXPECT_EQ(Selector->DragLineCode(), -1);
  // Only the drop onto the item allowed: the top quarter gives it too.
  Selector->OnDragOverEx = [](ThxBaseSelector*, ThxComponent*, int, int, int, int, bool&, bool& Over, bool&) {
    Over = true;
  };
  Selector->DragOver(Selector.get(), 30, Selector->GetItemRect(2).Top + 2, 2, accept);
  EXPECT_TRUE(accept);
  EXPECT_EQ(Selector->DragLineCode(), 2);
  EXPECT_EQ(Selector->DragHightlightIndex(), 2);
}

// The probe's mouse steps over the song list: the drop codes at the top,
// middle and bottom of item 3, read from the rectangle the probe prints
// after the same clicks (the click on item 9 scrolls it into view).
TEST(SelectorMouseProbe, CtrlClickFocusAndDropCodes) {
  test::TempDir dir;
  const std::string lib = test::MakeSongLibrary(dir, 20);
  // Both scripts begin with these steps, so the list is scrolled the same way in both runs and the
  // rectangle printed by the first fits the second.
  const std::string clicks = "select 3\nclick 7 ctrl\nclick 9 ctrl\nclick 7 ctrl\n";
  test::WriteFile(dir.file("item.txt"), clicks + "item 3\n");
  const test::ProcessResult item = test::RunProbe("zvprobe-libraries", {"select", lib, dir.file("item.txt")});
  ASSERT_EQ(item.exit_code, 0) << item.err;
  int left = 0, top = 0, right = 0, bottom = 0;
  // The blank after the 3 keeps the search from stopping at an item such as 30.
  const size_t at = item.out.find("item: 3 ");
  ASSERT_NE(at, std::string::npos) << item.out;
  ASSERT_EQ(std::sscanf(item.out.c_str() + at, "item: 3 %d %d %d %d", &left, &top, &right, &bottom), 4);
  // Keeps the three heights used below apart: a row of 9 pixels would give offsets 2, 4 and 7.
  ASSERT_GT(bottom - top, 8) << item.out;
  auto dragAt = [&](int Y) { return "drag-over 30 " + std::to_string(Y) + "\n"; };
  test::WriteFile(dir.file("s.txt"), clicks + dragAt(top + 2) + dragAt((top + bottom) / 2) + dragAt(bottom - 2));
  const test::ProcessResult r = test::RunProbe("zvprobe-libraries", {"select", lib, dir.file("s.txt")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string& out = r.out;
  // The step occurs twice, first adding row 7 and then taking it out. Searching from the last echo
  // reads the state after the second.
  const size_t last = out.rfind("> click 7 ctrl");
  ASSERT_NE(last, std::string::npos) << out;
  EXPECT_NE(out.find("focus: 3\nselection: 3,9\n", last), std::string::npos) << out;
  EXPECT_NE(out.find("drop: accept=1 code=0 drag_index=3 new=1 over=0"), std::string::npos) << out;
  EXPECT_NE(out.find("drop: accept=1 code=2 drag_index=3 new=0 over=1"), std::string::npos) << out;
  EXPECT_NE(out.find("drop: accept=1 code=4 drag_index=4 new=1 over=0"), std::string::npos) << out;
}

}  // namespace
}  // namespace zv
