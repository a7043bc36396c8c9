// The header control: hit tests with the divider zones, sorting clicks,
// drags with the drop rules and the fixed leading columns, resizing with the
// track events and MinWidth, hidden columns and the column menu, scaling,
// and the translucent drag image.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <memory>
#include <string>
#include <vector>

#include "HX.ThemeColors.h"
#include "HXctrl.HeaderControl.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

// Every x value in the tests rests on this layout: Name covers 0 to 80, Size 80 to 140 and Date
// 140 to 240, with bare header from there to 400. Changing a width here moves the edges that the
// tests press on. The host is made first because it is both owner and parent of the header, which
// is why FHeader is a plain pointer.
class HeaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    FHost = std::make_unique<ThxWinControl>(nullptr);
    FHost->SetBounds(0, 0, 400, 20);
    FHeader = new ThxHeaderControl(FHost.get());
    FHeader->SetParent(FHost.get());
    FHeader->HandleNeeded();
    for (auto [text, width] : {std::pair{u"Name", 80}, {u"Size", 60}, {u"Date", 100}}) {
      ThxHeaderColumn* c = FHeader->Columns().Add();
      c->SetText(text);
      c->SetWidth(width);
    }
  }
  // On release the button is no longer held, so the key flags are 0; presses and moves carry
  // MK_LBUTTON. Y stays at 10, the middle of the 20 pixel header.
  void Send(uint32_t Msg, int X) {
    FHeader->Perform(Msg, Msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MakeLParamPoint(X, 10));
  }
  void Click(int X) {
    Send(WM_LBUTTONDOWN, X);
    Send(WM_LBUTTONUP, X);
  }
  // Moves one pixel per message, so that thresholds and limits are passed gradually as with a real
  // mouse. The first move is already one pixel off From and the last is exactly To; with From
  // equal to To it is a plain click.
  void Drag(int From, int To) {
    Send(WM_LBUTTONDOWN, From);
    for (int x = From; x != To;) Send(WM_MOUSEMOVE, x += To > From ? 1 : -1);
    Send(WM_LBUTTONUP, To);
  }
  // Lists the captions in column order, hidden columns included. Copying char16_t units into a
  // std::string is enough for the ASCII captions used here.
  std::string Order() {
    std::string out;
    for (int i = 0; i < FHeader->Columns().Count(); ++i) {
      if (!out.empty()) out += ' ';
      const std::u16string& t = FHeader->Columns().Items(i)->Text();
      out += std::string(t.begin(), t.end());
    }
    return out;
  }
  ThxHeaderColumn* Col(int I) { return FHeader->Columns().Items(I); }
  std::unique_ptr<ThxWinControl> FHost;
  ThxHeaderControl* FHeader = nullptr;
};

TEST_F(HeaderTest, TheSixPixelsRightOfAnEdgeBelongToTheColumnBeforeIt) {
  // Each column starts 6 pixels late and runs on past its right edge: 85 is still Name, 86 is
  // Size. Nothing follows Date, so 246 still counts as Date and 247 hits nothing. Y is accepted
  // from 0 up to and including the height, 20.
  struct Case {
    int X, Y, Index;
  } cases[] = {{6, 10, 0}, {5, 10, -1}, {85, 10, 0}, {86, 10, 1}, {145, 10, 1}, {146, 10, 2},
               {246, 10, 2}, {247, 10, -1}, {50, -1, -1}, {50, 21, -1}, {50, 20, 0}};
  for (const Case& c : cases) EXPECT_EQ(FHeader->IndexOfColumAtPos(c.X, c.Y), c.Index) << c.X << "," << c.Y;
  Col(1)->SetOptions(Col(1)->Options() | hcoHidden);
  EXPECT_EQ(Col(2)->Left(), 80) << "a hidden column takes no space";
  EXPECT_EQ(FHeader->IndexOfColumAtPos(100, 10), 2);
  Col(1)->SetOptions(Col(1)->Options() & ~hcoHidden);
  Col(1)->SetWidth(0);
  Col(1)->SetMinWidth(0);
  // Name and the collapsed Size both end at 80, so both could claim 84. The later column has to
  // win, or no pixel would be left for dragging Size open again.
  EXPECT_EQ(FHeader->IndexOfColumAtPos(84, 10), 1) << "a zero-width column owns the 6 pixels after it";
}

TEST_F(HeaderTest, ClickingTheSortColumnFlipsItsOrderAnotherKeepsItsOwn) {
  std::vector<int> sorted;
  FHeader->OnColumnSort = [&](ThxHeaderControl*, ThxHeaderColumn* C) { sorted.push_back(C->Index()); };
  Click(20);
  EXPECT_EQ(FHeader->SelectedColumn(), 0);
  EXPECT_EQ(Col(0)->SortOrder(), soAscending);
  Click(20);
  EXPECT_EQ(Col(0)->SortOrder(), soDescending);
  Click(100);
  EXPECT_EQ(FHeader->SelectedColumn(), 1);
  EXPECT_EQ(Col(1)->SortOrder(), soAscending);
  Click(20);
  EXPECT_EQ(Col(0)->SortOrder(), soDescending) << "the column's own order is kept";
  EXPECT_EQ(sorted, (std::vector<int>{0, 0, 1, 0}));
  // Column 0 was selected before this, so ending on 1 shows that the 3 pixel move really sorted.
  // It follows the check of the sorted list because it sorts once more.
  Drag(100, 103);
  EXPECT_EQ(FHeader->SelectedColumn(), 1) << "a move under 4 pixels is a click";
  EXPECT_EQ(Order(), "Name Size Date");
}

TEST_F(HeaderTest, DragsDropWhereTheImageCentreLandsAndTheSortColumnFollows) {
  // The sort column is set by ID but read back as an index, so after the drop the same column
  // reports 0 instead of 1.
  FHeader->SetSortColumn(Col(1)->ID(), soDescending);
  ASSERT_EQ(FHeader->SelectedColumn(), 1);
  std::vector<std::string> drags;
  FHeader->OnColumnDrag = [&](ThxHeaderControl*, ThxHeaderColumn* From, ThxHeaderColumn* To) {
    drags.push_back(std::string(From->Text().begin(), From->Text().end()) + ">" +
                    std::string(To->Text().begin(), To->Text().end()));
    EXPECT_EQ(Order(), "Name Size Date") << "before the move";
  };
  // The image starts at Name's left edge, 0, and moves by 200. Its centre is then 200 + 80 / 2 =
  // 240, Date's right edge, which still belongs to Date.
  Drag(20, 220);
  EXPECT_EQ(Order(), "Size Date Name");
  EXPECT_EQ(drags, std::vector<std::string>{"Name>Date"});
  EXPECT_EQ(FHeader->SelectedColumn(), 0) << "still Size";
  EXPECT_EQ(FHeader->MouseMoveIndex(), -1);
}

TEST_F(HeaderTest, TheDragImageNeverPassesTheFixedLeadingColumns) {
  Col(0)->SetOptions(Col(0)->Options() & ~hcoMovable);
  Send(WM_LBUTTONDOWN, 100);
  // Sent by hand instead of with Drag, since the image can be examined only before the button is
  // released. Unlimited, the image would reach 80 - 99 = -19; it stops at 80, where the fixed Name
  // column ends.
  for (int x = 100; x > 0; --x) Send(WM_MOUSEMOVE, x);
  EXPECT_EQ(FHeader->MouseMoveX(), 80);
  EXPECT_EQ(FHeader->DragImage().width(), 60);
  EXPECT_EQ(FHeader->DragImage().height(), 20);
  Send(WM_LBUTTONUP, 1);
  EXPECT_EQ(Order(), "Name Size Date");
  Drag(20, 300);
  EXPECT_EQ(Order(), "Name Size Date") << "a fixed column does not move";
}

TEST_F(HeaderTest, ResizingRespectsMinWidthAndTheTrackEvents) {
  std::vector<std::pair<ThxHeaderColumnTrackState, int>> track;
  int resizes = 0;
  bool refuse = false;
  FHeader->OnColumnTrack = [&](ThxHeaderControl*, ThxHeaderColumn*, int& Width, ThxHeaderColumnTrackState State,
                               bool& Allow) {
    // Recorded before the cap below, so the list holds the width the header proposed. Width and
    // Allow are references, and what is written to them steers the header.
    track.push_back({State, Width});
    if (State == ctsTrackResize && Width > 120) Width = 120;
    if (refuse) Allow = false;
  };
  FHeader->OnColumnResize = [&](ThxHeaderControl*, ThxHeaderColumn*) { ++resizes; };
  Col(0)->SetMinWidth(30);
  // Pressing on the edge at 80 resizes instead of moving the column. The pointer asks for width 10
  // and the drag stops at MinWidth, 30, whereas SetWidth(10) further down is dropped altogether
  // and leaves 120.
  Drag(80, 10);
  EXPECT_EQ(Col(0)->Width(), 30);
  Drag(Col(0)->Width(), 200);
  EXPECT_EQ(Col(0)->Width(), 120) << "the track event may change the width";
  EXPECT_EQ(track.front().first, ctsTrackBegin);
  EXPECT_EQ(track.back().first, ctsTrackEnd);
  EXPECT_GT(resizes, 0);
  Col(0)->SetWidth(10);
  EXPECT_EQ(Col(0)->Width(), 120) << "below MinWidth is ignored";
  Col(0)->SetMinWidth(150);
  EXPECT_EQ(Col(0)->Width(), 150);
  refuse = true;
  Drag(150, 100);
  EXPECT_EQ(Col(0)->Width(), 150) << "a refused begin starts nothing";
  EXPECT_EQ(FHeader->ResizingIndex(), -1);
}

TEST_F(HeaderTest, TheColumnMenuHidesAndShowsColumns) {
  Col(1)->SetOptions(Col(1)->Options() & ~hcoHidable);
  Col(2)->SetOptions(Col(2)->Options() | hcoNotMenuable);
  QMenu* menu = FHeader->BuildColumnMenu();
  // Size cannot be hidden but keeps a disabled entry; Date is left out, so two of three columns
  // remain.
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_TRUE(menu->actions()[0]->isChecked());
  EXPECT_FALSE(menu->actions()[1]->isEnabled());
  int shown = 0;
  FHeader->OnColumnVisibility = [&](ThxHeaderControl*, ThxHeaderColumn* C) { shown += C->Has(hcoHidden) ? -1 : 1; };
  menu->actions()[0]->trigger();
  EXPECT_TRUE(Col(0)->Has(hcoHidden));
  EXPECT_EQ(FHeader->IndexOfColumAtPos(20, 10), 1);
  // A hidden column must keep its entry, now unticked, or the user could not bring it back. The
  // tick is read from a newly built menu.
  menu = FHeader->BuildColumnMenu();
  EXPECT_FALSE(menu->actions()[0]->isChecked());
  menu->actions()[0]->trigger();
  EXPECT_FALSE(Col(0)->Has(hcoHidden));
  EXPECT_EQ(shown, 0);
}

TEST_F(HeaderTest, ScalingAndFlippingTheColumns) {
  FHeader->ChangeScale(3, 2);
  EXPECT_EQ(Col(0)->Width(), 120);
  EXPECT_EQ(Col(2)->Width(), 150);
  FHeader->FlipChildren();
  EXPECT_EQ(Order(), "Date Size Name");
  ThxHeaderColumns copy(nullptr);
  copy.Assign(FHeader->Columns());
  EXPECT_EQ(copy.Items(0)->Text(), u"Date");
  // Assign copies the IDs too, not just captions and widths, and an ID is what SetSortColumn goes
  // by.
  EXPECT_EQ(copy.Items(0)->ID(), Col(0)->ID());
}

TEST_F(HeaderTest, TheDragImageIsBlendedAtHalfOpacity) {
  ThemeColors().SetInterfaceColor(icLight);
  Send(WM_LBUTTONDOWN, 20);
  // Grabbed at 20 and moved by 300, the image covers 300 to 380, beyond the last column, so only
  // the header colour lies beneath it.
  for (int x = 20; x <= 320; ++x) Send(WM_MOUSEMOVE, x);
  ASSERT_EQ(FHeader->MouseMoveX(), 300);
  QImage image(400, 20, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  {
    // The inner block ends the canvas before the pixels are read.
    ThxCanvas canvas(image);
    FHeader->Paint(canvas);
  }
  const QColor header = ToQColor(AlphaColorToColorOrNone(ThemeColors().ActiveColorItem()->Header));
  const QColor drag = ToQColor(AlphaColorToColorOrNone(ThemeColors().ActiveColorItem()->SelectorSelection));
  const QColor got = image.pixelColor(303, 3);
  // The tolerance of 2 allows for rounding in the blend and in the integer division.
  EXPECT_NEAR(got.red(), (header.red() + drag.red()) / 2, 2);
  EXPECT_NEAR(got.blue(), (header.blue() + drag.blue()) / 2, 2);
  Send(WM_LBUTTONUP, 320);
}

TEST_F(HeaderTest, OnlyTheSelectedSortableColumnShowsTheArrow) {
  ThemeColors().SetInterfaceColor(icLight);
  for (int i = 0; i < 3; ++i) Col(i)->SetText(u"");
  auto paint = [&] {
    QImage image(400, 20, QImage::Format_ARGB32_Premultiplied);
    ThxCanvas canvas(image);
    FHeader->Paint(canvas);
    return image;
  };
  // Counts pixels that differ from the header colour. The ranges passed in stay 2 pixels clear of
  // the column edges, and the rows skip the top and bottom, so that border lines do not count as
  // ink.
  auto inkIn = [](const QImage& Image, int Left, int Right) {
    const QColor header = ToQColor(AlphaColorToColorOrNone(ThemeColors().ActiveColorItem()->Header));
    int ink = 0;
    for (int x = Left; x < Right; ++x)
      for (int y = 2; y < 17; ++y) ink += Image.pixelColor(x, y) != header;
    return ink;
  };
  QImage plain = paint();
  EXPECT_EQ(inkIn(plain, 82, 138), 0);
  FHeader->SetSortColumn(Col(1)->ID(), soAscending);
  QImage sorted = paint();
  EXPECT_GT(inkIn(sorted, 82, 138), 0) << "the arrow";
  EXPECT_EQ(inkIn(sorted, 2, 78), 0);
  // Size remains the sort column here; losing hcoSortable alone must remove the arrow.
  Col(1)->SetOptions(Col(1)->Options() & ~hcoSortable);
  EXPECT_EQ(inkIn(paint(), 82, 138), 0) << "no arrow on a column that does not sort";
  EXPECT_EQ(FHeader->LastColumnLeft(), 140);
}

}  // namespace
}  // namespace zv
