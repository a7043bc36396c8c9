// The list box: rows drawn through the owner-draw event with the focus
// state only when ShowFocused, a virtual list asking for its rows, keys
// kept inside the rows with the selection in view, type-to-find on a clock
// the test drives, and the row under a point.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <vector>

#include "HXctrl.ListBox.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

struct TDrawn {
  int Index;
  TOwnerDrawState State;
};

std::vector<TDrawn> PaintRows(ThxListBox& List) {
  std::vector<TDrawn> drawn;
  List.OnDrawItem = [&](TCustomListBox*, int Index, const TRect&, TOwnerDrawState State) {
    drawn.push_back({Index, State});
  };
  QImage image(List.Width(), List.Height(), QImage::Format_ARGB32_Premultiplied);
  ThxCanvas canvas(image);
  List.PaintTo(canvas);
  List.OnDrawItem = nullptr;
  return drawn;
}

class ListBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    List = std::make_unique<ThxListBox>(nullptr);
    List->SetBounds(0, 0, 100, 50);  // three rows of 15 and a part
    List->SetItemHeight(15);
    List->SetStyle(lbOwnerDrawFixed);
    List->SetItems({u"alpha", u"beta", u"bravo", u"charlie", u"delta", u"echo"});
  }
  void TearDown() override { SetTickCountSource(nullptr); }
  std::unique_ptr<ThxListBox> List;
};

TEST_F(ListBoxTest, FocusStateReachesTheDrawingOnlyWithShowFocused) {
  List->Show();
  List->SetFocus();
  test::DrainEvents();
  List->SetItemIndex(1);
  auto drawn = PaintRows(*List);
  ASSERT_GE(drawn.size(), 3u);
  EXPECT_EQ(drawn[1].State & odSelected, odSelected);
  EXPECT_EQ(drawn[1].State & odFocused, 0);
  if (List->Focused()) {
    List->SetShowFocused(true);
    drawn = PaintRows(*List);
    EXPECT_EQ(drawn[1].State & odFocused, odFocused);
  }
}

TEST_F(ListBoxTest, VirtualListAsksForItsRows) {
  List->SetStyle(lbVirtual);
  List->SetCount(1000);
  List->OnData = [](TCustomListBox*, int Index, std::u16string& Data) {
    Data = u"row " + std::u16string(1, u'0' + Index % 10);
  };
  EXPECT_EQ(List->Count(), 1000);
  EXPECT_EQ(List->ItemText(123), u"row 3");
  EXPECT_EQ(List->ItemText(1000), u"");
}

TEST_F(ListBoxTest, KeysStayInsideTheRowsAndKeepTheSelectionInView) {
  int clicks = 0;
  List->OnClick = [&](TCustomListBox*) { ++clicks; };
  List->SetItemIndex(0);
  List->Perform(WM_KEYDOWN, platform::VK_UP);
  EXPECT_EQ(List->ItemIndex(), 0);
  EXPECT_EQ(clicks, 0);
  List->Perform(WM_KEYDOWN, platform::VK_END);
  EXPECT_EQ(List->ItemIndex(), 5);
  EXPECT_EQ(List->TopIndex(), 3);
  List->Perform(WM_KEYDOWN, platform::VK_DOWN);
  EXPECT_EQ(List->ItemIndex(), 5);
  List->Perform(WM_KEYDOWN, platform::VK_PRIOR);
  EXPECT_EQ(List->ItemIndex(), 3);
  List->Perform(WM_KEYDOWN, platform::VK_HOME);
  EXPECT_EQ(List->ItemIndex(), 0);
  EXPECT_EQ(List->TopIndex(), 0);
  EXPECT_EQ(clicks, 3);
}

TEST_F(ListBoxTest, TypeToFindJoinsKeysWithinTheDelay) {
  uint32_t now = 1000;
  SetTickCountSource([&] { return now; });
  List->SetAutoCompleteDelay(750);
  List->Perform(WM_CHAR, u'b');
  EXPECT_EQ(List->ItemIndex(), 1);
  now += 700;
  List->Perform(WM_CHAR, u'R');
  EXPECT_EQ(List->ItemIndex(), 2);
  now += 750;
  List->Perform(WM_CHAR, u'd');
  EXPECT_EQ(List->ItemIndex(), 4);
}

TEST_F(ListBoxTest, RowUnderAPoint) {
  EXPECT_EQ(List->ItemAtPos(TPoint(5, 20), true), 1);
  List->SetTopIndex(2);
  EXPECT_EQ(List->ItemAtPos(TPoint(5, 20), true), 3);
  EXPECT_EQ(List->ItemRect(3).Top, 15);
  List->SetItems({u"only"});
  EXPECT_EQ(List->ItemAtPos(TPoint(5, 40), true), -1);
  EXPECT_EQ(List->ItemAtPos(TPoint(5, 40), false), 1);
  EXPECT_EQ(FindItemByPrefixOrdinal({u"\u00C4pfel", u"apfel"}, u"\u00E4"), -1);  // only A to Z ignore case
}

// The plain styles' rows are a line of the font high; the owner-drawn
// ones keep their set height and scale with the control.
TEST(ListBoxRows, PlainRowsFollowTheFontAndOwnerDrawnRowsScale) {
  test::EnsureApp();
  ThxListBox list(nullptr);
  TFont font = list.Font();
  font.Height = -11;
  list.SetFont(font);
  const int small = list.ItemHeight();
  font.Height = -22;
  list.SetFont(font);
  EXPECT_GE(list.ItemHeight(), small * 17 / 10);
  EXPECT_EQ(list.ItemRect(1).Top, list.ItemHeight());
  list.SetStyle(lbOwnerDrawFixed);
  list.SetItemHeight(15);
  EXPECT_EQ(list.ItemHeight(), 15);
  list.ChangeScale(2, 1);
  EXPECT_EQ(list.ItemHeight(), 30);
}

}  // namespace
}  // namespace zv
