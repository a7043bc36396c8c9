// Selector layouts over the JSON rows selector: icon packing and centring,
// the auto-resize column, snapping, hit tests on variable heights, the
// alternate colour, hidden column cells, and the guards for degenerate
// sizes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "../../controls/tests/test_app.h"
#include "HX.DataSet.h"
#include "HX.SelectorTestControl.h"
#include "HXctrl.SelectorLayout.h"
#include "HX.SysUtils.h"
#include "HX.WordWrapUtils.VCL.h"

namespace zv {
namespace {

using test::EnsureApp;

// Tests layout objects directly on a selector over generated JSON rows, with geometry read from
// the layout and colours read from pixels. Each test calls Start with a Build function that adds
// views, columns and cells; Start makes the rows, opens the selector, loads collection 1 and
// leaves the result in Selector and Layout. Build has run by the time Start returns, so pointers
// it stores can be used after that. Items count from 1, while columns, views and children count
// from 0.
nlohmann::json Rows(int Count, int RecTypeEvery = 0) {
  nlohmann::json rows = nlohmann::json::array();
  for (int i = 0; i < Count; ++i) {
    // Row ids start at 11, so they never equal the item index and a mix-up of the two would show.
    nlohmann::json row = {{"rowid", 11 + i}, {"title", "Row " + std::to_string(i + 1)}, {"artist", "A"}};
    // With 2, the rows 2, 4 and so on get record type 1; with 1 every row does; with 0 none.
    if (RecTypeEvery > 0 && (i + 1) % RecTypeEvery == 0) row["$rectype"] = 1;
    rows.push_back(row);
  }
  return rows;
}

// Holds one selector for a test, with helpers to fill it. The selector is dropped in TearDown, and
// Layout is only borrowed from it.
class SelectorLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureApp(); }
  void TearDown() override { Selector.reset(); }

  // A selector of Count rows whose first layout Build makes.
  void Start(int Count, int Width, int Height, std::function<void(ThxSelectorLayout&)> Build,
             ThxSelectorLayoutType Type, int RecTypeEvery = 0) {
    StartWith(nlohmann::json{{"collections", {{"1", Rows(Count, RecTypeEvery)}}}}, Width, Height, Build, Type);
  }
  // The same over a document of the JSON rows selector.
  void StartWith(nlohmann::json Document, int Width, int Height, std::function<void(ThxSelectorLayout&)> Build,
                 ThxSelectorLayoutType Type) {
    // A second call in one test replaces the selector, so Layout and cell pointers from the first
    // call must not be used any more.
    Selector = std::make_unique<test::TTestSelector>(nullptr, std::move(Document));
    // Sized so that the client area inside the control's ring is Width x Height.
    Selector->SetBounds(0, 0, Width, Height);
    // Adds what the ring took in the first call: a width of 300 that leaves 296 becomes 600 - 296
    // = 304.
    Selector->SetBounds(0, 0, 2 * Width - Selector->ClientWidth(), 2 * Height - Selector->ClientHeight());
    // Captures by copy, because the handler stays in the selector after the parameters of this
    // function are gone.
    Selector->OnAddLayouts = [=](test::TTestSelector& S) {
      // Built locked, so the columns are laid out once, when complete.
      S.BeginUpdate();
      ThxSelectorLayout* layout = ThxSelectorLayout::Create(&S, Type, u"test");
      Build(*layout);
      S.EndUpdate();
    };
    Selector->HandleNeeded();
    test::DrainSelector(*Selector);
    Selector->SetCollectionID(1);
    Selector->RefreshCollection();
    test::DrainSelector(*Selector);
    Layout = Selector->ActiveLayout();
    // ASSERT leaves the function with a bare return, so this helper must stay void.
    ASSERT_NE(Layout, nullptr);
    Layout->ReAlign();
  }

  static ThxSelectorView* IconView(ThxSelectorLayout& L, int W, int H) {
    auto* view = new ThxSelectorView(&L, u"icon");
    view->SetMinWidth(W);
    view->SetMinHeight(H);
    return view;
  }

  std::unique_ptr<test::TTestSelector> Selector;
  ThxSelectorLayout* Layout = nullptr;
};

// One row of the table for IconPlacement. Name is printed when a check fails.
struct IconCase {
  const char* Name;
  int ClientWidth;
  ThxSelectorLayoutOptions Options;
  int ExpectedLeft2;  // left of item 2 (0: only one column, then item 1)
  int ExpectedLeft1;
};

class IconPlacement : public SelectorLayoutTest, public ::testing::WithParamInterface<IconCase> {};

// Follows the numbers below: packed puts item 2 at 4 + 54 = 58. Spread shares the 26 spare pixels
// over five columns, 5 each, which gives 63. A single centred column moves by half of 22, from 4
// to 15.
TEST_P(IconPlacement, PacksLeftUnlessSpreadAndCentresASingleColumn) {
  const IconCase c = GetParam();
  Start(3, c.ClientWidth, 200, [&](ThxSelectorLayout& L) {
    IconView(L, 50, 40);
    L.SetMinItemSpacing(4);
    L.SetOptions(c.Options);
  }, sltIcon);
  EXPECT_EQ(Layout->GetItemRect(1).Left, c.ExpectedLeft1) << c.Name;
  if (c.ExpectedLeft2) EXPECT_EQ(Layout->GetItemRect(2).Left, c.ExpectedLeft2) << c.Name;
}

// 300 wide: five columns of 54 and 26 spare; 80 wide: one column, 22 spare.
INSTANTIATE_TEST_SUITE_P(Icons, IconPlacement,
                         ::testing::Values(IconCase{"packed", 300, 0, 58, 4},
                                           IconCase{"spread", 300, sloIconSpreadPaddingFirstRow, 63, 4},
                                           IconCase{"centred", 80, sloIconCentering, 0, 15},
                                           IconCase{"not centred", 80, 0, 0, 4}));

// Makes a column and a text cell of the same name for each entry, which ties the cell to the
// column. Columns are 50 wide with no minimum, and the view is at least 20 high, the row height
// the tests reckon with.
ThxSelectorView* ListView(ThxSelectorLayout& L, std::initializer_list<const char16_t*> Columns) {
  auto* view = new ThxSelectorView(&L, u"row");
  view->SetMinHeight(20);
  for (const char16_t* name : Columns) {
    new ThxSelectorColumn(&L, hcoResizable, 50, 0, name, name);
    (new ThxSelectorTextCell(view, name))->SetMinHeight(16);
  }
  return view;
}

// With c and d hidden, b is the last visible column and takes what a leaves: 300 - 50 = 250. Once
// a and b are hidden too, no column is left to resize and the answer is null.
TEST_F(SelectorLayoutTest, LastFlagWithTheLastTwoHiddenLetsTheThirdFromLastAbsorb) {
  Start(3, 300, 200, [](ThxSelectorLayout& L) {
    ListView(L, {u"a", u"b", u"c", u"d"});
    L.Columns(2)->SetOptions(hcoResizable | hcoHidden);
    L.Columns(3)->SetOptions(hcoResizable | hcoHidden);
    L.SetAutoResizeColumnFlag(arcfLast);
  }, sltList);
  EXPECT_EQ(Layout->GetResizeColumn(), Layout->Columns(1));
  EXPECT_EQ(Layout->Columns(0)->Width(), 50);
  EXPECT_EQ(Layout->Columns(1)->Width(), 250);
  Layout->Columns(0)->SetOptions(hcoHidden);
  Layout->Columns(1)->SetOptions(hcoHidden);
  EXPECT_EQ(Layout->GetResizeColumn(), nullptr);
}

// No flag is set here, and the first column absorbs the space: 300 - 50 = 250.
TEST_F(SelectorLayoutTest, SnappedColumnShrinksToItsMinimumAndUnsnaps) {
  Start(3, 300, 200, [](ThxSelectorLayout& L) {
    ListView(L, {u"a", u"b"});
    L.Columns(0)->SetMinWidth(20);
  }, sltList);
  EXPECT_TRUE(Layout->ResizeSnapped());
  EXPECT_EQ(Layout->Columns(0)->Width(), 250);
  // Sets the outer size, so the client is at most 60 wide. Column b keeps its 50, and the 10 or
  // less that remain are under the minimum of 20, so a stops at 20 and the columns no longer fit.
  Selector->SetBounds(0, 0, 60, 200);
  Layout->ReAlign();
  EXPECT_EQ(Layout->Columns(0)->Width(), 20);
  EXPECT_FALSE(Layout->ResizeSnapped());
}

// Record types alternate, and the type picks the view by its order of creation: heights 20, 30,
// 20, 30. Item 2 thus runs from 20 to 50. An offset far below the last row gives the last item.
TEST_F(SelectorLayoutTest, PointOnABoundaryBelongsToTheUpperItem) {
  Start(4, 300, 200, [](ThxSelectorLayout& L) {
    auto* small = new ThxSelectorView(&L, u"small");
    small->SetMinHeight(20);
    auto* big = new ThxSelectorView(&L, u"big");
    big->SetMinHeight(30);
  }, sltList, 2);
  ASSERT_TRUE(Layout->UseMultiViewHeight());
  EXPECT_EQ(Layout->GetItemRect(2), TRect(0, 20, 300, 50));
  EXPECT_EQ(Layout->GetNearestItemIndexFromOffset(5, 20), 1);
  EXPECT_EQ(Layout->GetNearestItemIndexFromOffset(5, 21), 2);
  EXPECT_EQ(Layout->GetNearestItemIndexFromOffset(5, 50), 2);
  EXPECT_EQ(Layout->GetNearestItemIndexFromOffset(5, 1000), 4);
}

// Each row has record type 1, yet there is only view 0, so both rows take its height of 20.
TEST_F(SelectorLayoutTest, RecordTypeWithoutAViewUsesViewZero) {
  Start(2, 300, 200, [](ThxSelectorLayout& L) { ListView(L, {u"a"}); }, sltList, 1);
  EXPECT_EQ(Layout->GetItemRect(1), TRect(0, 0, 300, 20));
  EXPECT_EQ(Layout->GetItemRect(2), TRect(0, 20, 300, 40));
}

// Icons of no width in a client of 10 must still give one column. Indexes start at 1, so a result
// of 0 or less would name no item; y 25 lies past the first icon, 20 high.
TEST_F(SelectorLayoutTest, DegenerateSizesGiveOneColumnAndNoNegativeIndex) {
  Start(5, 10, 200, [](ThxSelectorLayout& L) { IconView(L, 0, 20); }, sltIcon);
  EXPECT_EQ(Layout->Cols(), 1);
  EXPECT_GE(Layout->GetNearestItemIndexFromOffset(0, 0), 1);
  EXPECT_EQ(Layout->GetNearestItemIndexFromOffset(0, 25), 2);
}

TEST_F(SelectorLayoutTest, EvenItemsTakeTheAlternateColour) {
  Start(3, 100, 200, [](ThxSelectorLayout& L) { ListView(L, {u"a"}); }, sltList);
  // A selected item could be painted in other colours, so none is left selected.
  Selector->ClearSelection();
  Layout->SetColor(0xFFFFFF);
  Layout->ColorAlt = 0x00FF00;
  QImage image(100, 60, QImage::Format_ARGB32_Premultiplied);
  // Black is neither of the expected colours, so an item that isn't painted fails the check.
  image.fill(Qt::black);
  {
    ThxCanvas canvas(image);
    for (int i = 1; i <= 2; ++i)
      Layout->PaintItem(canvas, i, Layout->GetItemRect(i), Layout->Views(0), false, false);
  }
  // Reads one pixel in each item: y 5 lies in item 1, y 25 in item 2, which starts at 20. White
  // and pure green read the same in TColor and in Qt's order of channels.
  EXPECT_EQ(image.pixel(90, 5) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(image.pixel(90, 25) & 0xFFFFFF, 0x00FF00u);
}

TEST_F(SelectorLayoutTest, CellOfAHiddenColumnIsNeitherPaintedNorHit) {
  Start(2, 200, 200, [](ThxSelectorLayout& L) {
    ListView(L, {u"a", u"b"});
    // Red in a TColor, which has red in the low byte. In the image the same colour reads 0xFF0000,
    // the value looked for below.
    L.Views(0)->Children(1)->FillColor = 0x0000FF;
    // Keeps both columns at 50, so b covers 50 to 100 and x 75 falls in its middle.
    L.SetAutoResizeColumnFlag(arcfNone);
  }, sltList);
  ThxSelectorContainer* cellB = Layout->Views(0)->Children(1);
  EXPECT_EQ(Layout->GetContainerFromPos(TPoint{75, 5}), cellB);
  // The cell was hit just before, so the later miss comes from hiding its column alone.
  Layout->Columns(1)->SetOptions(hcoResizable | hcoHidden);
  Layout->ReAlign();
  EXPECT_FALSE(cellB->IsShowing());
  EXPECT_NE(Layout->GetContainerFromPos(TPoint{75, 5}), cellB);
  QImage image(200, 20, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  {
    ThxCanvas canvas(image);
    Layout->PaintItem(canvas, 1, Layout->GetItemRect(1), Layout->Views(0), false, false);
  }
  // Samples the full width, not only the old place of b, so a fill painted elsewhere in the row is
  // found too.
  for (int x = 0; x < 200; x += 10) EXPECT_NE(image.pixel(x, 5) & 0xFFFFFF, 0xFF0000u) << x;
}

// Cells have no width of their own here and take left and width from the column of their name: a
// gets 0 to 50, b the remaining 250. Fields lists the names in cell order.
TEST_F(SelectorLayoutTest, ColumnCellsFollowTheirColumns) {
  Start(2, 300, 200, [](ThxSelectorLayout& L) {
    ListView(L, {u"a", u"b"});
    L.SetAutoResizeColumnFlag(arcfLast);
  }, sltList);
  ThxSelectorView* view = Layout->Views(0);
  EXPECT_EQ(view->Children(0)->Left(), 0);
  EXPECT_EQ(view->Children(0)->Width(), 50);
  EXPECT_EQ(view->Children(1)->Left(), 50);
  EXPECT_EQ(view->Children(1)->Width(), 250);
  EXPECT_EQ(view->Fields(), (std::vector<std::u16string>{u"a", u"b"}));
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// The rectangles here carry left, top, width and height, not edges. Top takes 10 off the whole
// padded width, so left starts at y 10 and is 70 high. The middle is centred in the rest: 22 + (78
// - 30) / 2 = 46 and 10 + (70 - 10) / 2 = 40.
TEST_F(SelectorLayoutTest, ContainersStackByAlignmentAndCentreTheRest) {
  ThxSelectorContainer* top = nullptr;
  ThxSelectorContainer* left = nullptr;
  ThxSelectorContainer* middle = nullptr;
  Start(1, 300, 200, [&](ThxSelectorLayout& L) {
    auto* view = new ThxSelectorView(&L, u"icon");
    view->SetMinWidth(100);
    view->SetMinHeight(80);
    view->Padding().SetLeft(2);
    top = new ThxSelectorContainer(view, u"top");
    top->SetMinHeight(10);
    top->SetAlign(alTop);
    left = new ThxSelectorContainer(view, u"left");
    left->SetMinWidth(20);
    left->SetAlign(alLeft);
    middle = new ThxSelectorContainer(view, u"middle");
    middle->SetMinWidth(30);
    middle->SetMinHeight(10);
  }, sltIcon);
  EXPECT_EQ(TRect(top->Left(), top->Top(), top->Width(), top->Height()), TRect(2, 0, 98, 10));
  EXPECT_EQ(TRect(left->Left(), left->Top(), left->Width(), left->Height()), TRect(2, 10, 20, 70));
  // The rest runs from x 22 to 100 and y 10 to 80: 30 x 10 centred.
  EXPECT_EQ(TRect(middle->Left(), middle->Top(), middle->Width(), middle->Height()), TRect(46, 40, 30, 10));
}

// A suffix is added to a field's text but not to static text. The count field is never given a
// value, and its format still shows it as "0.00". The label is absent from Fields, as static text
// needs nothing from the data.
TEST_F(SelectorLayoutTest, TextCellsTakeStaticTextSuffixAndFormattedZero) {
  ThxSelectorTextCell* title = nullptr;
  ThxSelectorTextCell* label = nullptr;
  ThxSelectorTextCell* number = nullptr;
  Start(1, 300, 200, [&](ThxSelectorLayout& L) {
    auto* view = new ThxSelectorView(&L, u"icon");
    title = new ThxSelectorTextCell(view, u"title");
    title->Sufix = u" (live)";
    label = new ThxSelectorTextCell(view, u"label");
    label->StaticText = u"Key";
    label->Sufix = u"!";
    number = new ThxSelectorTextCell(view, u"count");
    number->FormatStr = u"0.00";
  }, sltIcon);
  ThxDataSet data;
  data.AddField(u"title", dtStr);
  data.AddField(u"count", dtNumeric);
  data.AddRecord();
  data.FindField(u"title")->SetAsString(u"Amazing Grace");
  EXPECT_EQ(title->GetText(&data), u"Amazing Grace (live)");
  EXPECT_EQ(label->GetText(&data), u"Key");
  EXPECT_EQ(number->GetText(&data), u"0.00");
  EXPECT_EQ(title->GetText(nullptr), u"");
  EXPECT_EQ(Layout->Views(0)->Fields(), (std::vector<std::u16string>{u"title", u"count"}));
}

TEST_F(SelectorLayoutTest, WordWrappedHeightFollowsTheLinesAtTheCellWidth) {
  ThxSelectorTextCell* cell = nullptr;
  Start(1, 300, 200, [&](ThxSelectorLayout& L) {
    auto* view = new ThxSelectorView(&L, u"icon");
    cell = new ThxSelectorTextCell(view, u"title");
    cell->SetWordWrap(true);
  }, sltIcon);
  cell->SetBounds(0, 0, 96, 20);  // 96 - 6 leaves 90: two words of 40 a line
  // The cell adds 4 to its lines, so one line comes to exactly the default height.
  const int line = Selector->DefaultHeight() - 4;
  struct TCase {
    ThxWordWidthCodes Codes;
    int Lines;
  };
  const TCase cases[] = {
      {{40, 40, 40}, 2},
      {{40, kWordWidthLineBreak, 40, 40, 40}, 3},
      // A word of 300 pixels: 90 on the first line, 85 on each further
      // (5 for the break), 45 left on the fourth.
      {{kWordWidthPart, 46}, 4},
      {{}, 0},
  };
  for (const TCase& c : cases) {
    // Entry 0 belongs to item 1. The list has one entry, so item 2 below lies past its end and
    // gets height 0, not 4.
    cell->WordWrapList = {c.Codes};
    cell->UpdateVarHeight(1);
    EXPECT_EQ(cell->VarHeight, 4 + c.Lines * line) << c.Lines;
  }
  EXPECT_TRUE(cell->UpdateVarHeight(2));
  EXPECT_EQ(cell->VarHeight, 0) << "no codes for item 2";
}

// Rows whose titles wrap in a list column 100 pixels wide, measured by the
// cell or by the data source.
class WordWrapSource : public SelectorLayoutTest {
 protected:
  // Cell is set anew by each call, through the captured fixture pointer, so it matches the current
  // selector.
  void StartWrapped(nlohmann::json Document, bool AutoVarDims) {
    StartWith(std::move(Document), 200, 300, [=, this](ThxSelectorLayout& L) {
      L.AutoVarDims = AutoVarDims;
      new ThxSelectorColumn(&L, hcoResizable, 100, 0, u"title", u"title");
      // Holds the column at 100 although the client is 200 wide; a stretched column would wrap the
      // titles differently.
      L.SetAutoResizeColumnFlag(arcfNone);
      auto* view = new ThxSelectorView(&L, u"row");
      Cell = new ThxSelectorTextCell(view, u"title");
      Cell->SetWordWrap(true);
    }, sltList);
  }
  // An empty WordWrapField leaves the measuring to the cell, which then needs VarRows true to get
  // at the titles.
  static nlohmann::json Titles(const char* WordWrapField, bool VarRows) {
    nlohmann::json rows = nlohmann::json::array();
    for (const char* t : kTitles) rows.push_back({{"rowid", rows.size() + 1}, {"title", t}});
    return {{"collections", {{"1", rows}}}, {"wordwrap", WordWrapField}, {"varrows", VarRows}};
  }
  // The lines a title takes in the cell, from its own codes.
  int LinesOf(int Index) {
    // Measures the title with the selector's font and counts lines at the width the cell uses: its
    // own less 6, with 5 for the space between words. This gives an expected count that doesn't
    // rely on fixed font sizes.
    ThxWordWidthCodes codes;
    TFont font = Selector->Font();
    GetWordWidthCodesVCL(Utf8ToUtf16(kTitles[Index - 1]), font, codes);
    return CountWrappedLinesInt(codes, Cell->Width() - 6, 5);
  }
  std::vector<int> Heights() {
    std::vector<int> out;
    for (int i = 1; i <= Selector->Count(); ++i) out.push_back(Layout->GetItemRect(i).Height());
    return out;
  }
  // One short title, one that must wrap, one with a hard break and an empty one. LinesOf subtracts
  // 1 from the item index to reach them.
  static constexpr const char* kTitles[] = {"One", "A title long enough to wrap over lines",
                                            "Two\r\nlines", ""};
  ThxSelectorTextCell* Cell = nullptr;
};

TEST_F(WordWrapSource, HeightsAreTheSameWhoeverMeasures) {
  StartWrapped(Titles("", true), true);
  const std::vector<int> byCell = Heights();
  ASSERT_EQ(byCell.size(), 4u);
  const int line = Selector->DefaultHeight() - 4;
  // Codes are stored for each item with text; only the empty fourth title has none.
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(Cell->WordWrapList.at(size_t(i - 1)).empty(), i == 4) << i;
  // Makes sure that the long title really wraps, as the comparison would prove little with single
  // lines.
  EXPECT_GT(LinesOf(2), 1);
  EXPECT_EQ(byCell[1], 4 + LinesOf(2) * line);
  // Carriage return and line feed together make one break, so the third title has two lines, not
  // three.
  EXPECT_EQ(byCell[2], 4 + 2 * line);
  // Without row data for measuring, the cell takes the data source's codes;
  // without measuring ahead, every height asks the data source.
  for (bool autoVarDims : {true, false}) {
    StartWrapped(Titles("title", false), autoVarDims);
    EXPECT_EQ(Heights(), byCell) << "AutoVarDims " << autoVarDims;
    // The list is filled only when measuring ahead is on, which shows that the two runs really
    // took different paths to the same heights.
    EXPECT_EQ(Cell->WordWrapList.empty(), !autoVarDims);
  }
}

}  // namespace
}  // namespace zv
