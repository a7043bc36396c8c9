// Hit testing and caret navigation: points and coordinates, character and
// word steps, vertical moves with a goal column, paragraph moves and word
// expansion.
#include <gtest/gtest.h>

#include "format_support.h"
#include "polygon_wrap_json.h"

namespace zv {
namespace {

using namespace formattest;

}  // namespace

// Lets gtest show a point in failure messages as its item's text, that item's offset and the
// position inside it. gtest finds the function through the namespace of the argument's type, so it
// has to stand in zv itself; inside the unnamed namespace it would not be found, which is why that
// namespace is closed above and opened again below.
void PrintTo(const TaeSelectionPoint& p, std::ostream* os) {
  if (!p.Item) {
    *os << "(none)";
    return;
  }
  *os << "(\"" << Utf16ToUtf8(p.Item->GetText()) << "\"@" << p.Item->GetOffsetInText() << ", " << p.AfterCharPos << ")";
}

namespace {

// caret.rtf at 300 pixels: "one two three four " / "five six seven" /
// "alpha beta" / "gamma".
struct CaretFixture : ::testing::Test {
  std::unique_ptr<TaeTextData> text = LoadFixture("caret.rtf");
  std::unique_ptr<TaeTextFormatterWin> f = NewFormatter();
  void SetUp() override {
    f->SetFormatMode(TaeFormatMode::fmPlainText);
    f->Format(*text, 300.0f);
    // The tests name items and line numbers that hold for this wrapping alone. A failed assertion
    // here keeps the test body from running against another layout.
    ASSERT_EQ(f->Lines().size(), 4u);
  }
  // Returns the first item whose text matches exactly, so a search for a single space gives the
  // one after "one". The result is null when nothing matches, and the pointer belongs to the
  // current layout: tests that call Format again look their items up afresh.
  IaeFormattedItem* Item(const std::u16string& t) const {
    for (const auto& item : f->FormattedEditItems())
      if (item->GetText() == t) return item.get();
    return nullptr;
  }
  // Builds a bare caret: with both ends at one place nothing is selected, so the moves start from
  // the caret instead of collapsing a selection.
  TaeSelectionInfo At(IaeFormattedItem* item, int32_t pos) const {
    TaeSelectionInfo info;
    info.CaretPos = info.SelectAnchor = TaeSelectionPoint{item, pos};
    return info;
  }
  // The end of one item and the start of the next share a text offset. Comparing offsets therefore
  // accepts either way of writing a place, where comparing points also demands the same item.
  int32_t Offset(const TaeSelectionPoint& p) const { return p.TextOffset(); }
};

TEST_F(CaretFixture, CoordinatesAndHitTesting) {
  IaeFormattedItem* two = Item(u"two");
  ThxPointF xy = f->GetXYFromItem(two, 0);
  EXPECT_FLOAT_EQ(xy.X, two->GetLeft());
  EXPECT_FLOAT_EQ(xy.Y, two->GetLineTop());
  ThxPointF end = f->GetXYFromItem(two, 3);
  EXPECT_FLOAT_EQ(end.X, two->GetLeft() + two->GetWidth());
  // One pixel left of the word's right edge is nearer to the end of its last letter than to the
  // start, so the point comes after it, at position 3.
  TaeSelectionPoint p = f->GetSelectionPointFromXY(end.X - 1, xy.Y + 5, true);
  EXPECT_TRUE(p.Equivalent(two, 3)) << "the trailing half of the last character";
  EXPECT_EQ(f->LineAtXY(10, f->Lines()[2].Bounds.Top), 2) << "a y on a line's top is that line";
  // A y outside the text is held to the nearest line, the first (0) or the last (3).
  EXPECT_EQ(f->LineAtXY(10, -50), 0);
  EXPECT_EQ(f->LineAtXY(10, 5000), 3);
}

TEST_F(CaretFixture, EmptyParagraphPointsAtItsStart) {
  auto empty = PlainText(u"a\r\n\r\nb");
  f->Format(*empty, 300.0f);
  // Paragraphs count from 0, so 1 is the empty one between "a" and "b".
  IaeFormattedItem* item = f->CreateParaFormattedItems(1)[0].get();
  ASSERT_TRUE(item->GetEmptyParagraph());
  // There is no text to hit 50 pixels to the right, so the point falls back to position 0 of the
  // paragraph's item.
  TaeSelectionPoint p = f->GetSelectionPointFromXY(item->GetLeft() + 50, item->GetLineTop() + 2, false);
  EXPECT_EQ(p.Item, item);
  EXPECT_EQ(p.AfterCharPos, 0);
}

TEST_F(CaretFixture, CharacterStepsAcrossItemsAndLines) {
  // Inside a line the end of one item and the start of the next are one place.
  TaeSelectionPoint p = f->SelectionPointAdvance(At(Item(u"one"), 2), false, true, false);
  EXPECT_EQ(p, (TaeSelectionPoint{Item(u"one"), 3}));
  p = f->SelectionPointAdvance(At(Item(u"one"), 3), false, true, false);
  // Offsets start at 1: "one" runs from 1 to 4, and stepping over the space gives 5.
  EXPECT_EQ(Offset(p), 5) << "over the space";
  // Right just before a paragraph mark: the start of the next line.
  IaeFormattedItem* seven = Item(u"seven");
  IaeFormattedItem* mark = seven->GetNextVisibleItem().get();
  ASSERT_EQ(mark->GetText(), u"\u2029");
  p = f->SelectionPointAdvance(At(mark, 0), false, true, false);
  EXPECT_EQ(p, (TaeSelectionPoint{Item(u"alpha"), 0}));
  // From after a line's break character one step lands after the next line's first character.
  TaeSelectionPoint lineEnd = f->SelectionPointVisualLineEnd({Item(u"one"), 0});
  EXPECT_EQ(lineEnd.AfterCharPos, 1);
  // The place after the break character has the same offset as the start of the next line. One
  // character further is therefore position 1 of "five", not position 0.
  p = f->SelectionPointAdvance(At(lineEnd.Item, lineEnd.AfterCharPos), false, true, false);
  EXPECT_EQ(p, (TaeSelectionPoint{Item(u"five"), 1}));
  // And back.
  p = f->SelectionPointRetire(At(Item(u"alpha"), 0), false, false);
  // The place before the paragraph mark can be written as the end of "seven" or as position 0 of
  // the mark, so offsets are compared here.
  EXPECT_EQ(Offset(p), Offset({seven, 5}));
  p = f->SelectionPointRetire(At(Item(u"one"), 0), false, false);
  EXPECT_EQ(p, (TaeSelectionPoint{Item(u"one"), 0})) << "no move leaves the layout";
}

// Paragraphs "ab" and "cd", and the line "one two three four " whose wrap
// ends in a space: every place just before a line's break, however it is
// written, moves to the start of the next line, and the next Right moves
// over that line's first character.
TEST_F(CaretFixture, RightBeforeALineBreakGoesToTheNextLineStart) {
  auto paragraphs = PlainText(u"ab\r\ncd");
  f->Format(*paragraphs, 300.0f);
  IaeFormattedItem* ab = Item(u"ab");
  IaeFormattedItem* cd = Item(u"cd");
  ASSERT_TRUE(ab && cd);
  IaeFormattedItem* mark = ab->GetNextVisibleItem().get();
  ASSERT_TRUE(mark->GetIsLineBreak());
  for (const TaeSelectionPoint& before : {TaeSelectionPoint{ab, 2}, TaeSelectionPoint{mark, 0}}) {
    const TaeSelectionPoint p = f->SelectionPointAdvance(At(before.Item, before.AfterCharPos), false, true, false);
    EXPECT_EQ(p, (TaeSelectionPoint{cd, 0})) << "from " << ::testing::PrintToString(before);
    EXPECT_EQ(f->SelectionPointAdvance(At(p.Item, p.AfterCharPos), false, true, false), (TaeSelectionPoint{cd, 1}));
  }

  // An empty paragraph between them is a line of its own: the caret stops at
  // its start, and the next Right goes to the start of "cd".
  auto withEmpty = PlainText(u"ab\r\n\r\ncd");
  f->Format(*withEmpty, 300.0f);
  IaeFormattedItem* empty = f->CreateParaFormattedItems(1)[0].get();
  ASSERT_TRUE(empty->GetEmptyParagraph());
  TaeSelectionPoint p = f->SelectionPointAdvance(At(Item(u"ab"), 2), false, true, false);
  EXPECT_EQ(p, (TaeSelectionPoint{empty, 0}));
  EXPECT_EQ(f->SelectionPointAdvance(At(p.Item, p.AfterCharPos), false, true, false), (TaeSelectionPoint{Item(u"cd"), 0}));

  // Goes back to the fixture's text for the wrapped line. The items of the two layouts above are
  // not used after this.
  f->Format(*text, 300.0f);
  IaeFormattedItem* four = Item(u"four");
  IaeFormattedItem* space = four->GetNextVisibleItem().get();
  ASSERT_TRUE(space->GetIsLineBreak());
  for (const TaeSelectionPoint& before : {TaeSelectionPoint{four, 4}, TaeSelectionPoint{space, 0}})
    EXPECT_EQ(f->SelectionPointAdvance(At(before.Item, before.AfterCharPos), false, true, false),
              (TaeSelectionPoint{Item(u"five"), 0}))
        << "from " << ::testing::PrintToString(before);
}

TEST_F(CaretFixture, ArrowsCollapseASelectionToItsEnds) {
  TaeSelectionInfo info;
  // The anchor lies after the caret, as in a selection made backwards. The ends must be picked by
  // their order in the text, not by which of them is the caret.
  info.SelectAnchor = {Item(u"three"), 2};
  info.CaretPos = {Item(u"one"), 1};
  EXPECT_EQ(f->SelectionPointAdvance(info, false, true, false), (TaeSelectionPoint{Item(u"three"), 2}))
      << "right: the later end, not one further";
  EXPECT_EQ(f->SelectionPointRetire(info, false, false), (TaeSelectionPoint{Item(u"one"), 1})) << "left: the earlier";
  // With the last argument true the selection is extended instead of collapsed, so the step starts
  // at the caret: position 1 in "one" becomes 2.
  EXPECT_EQ(f->SelectionPointAdvance(info, false, true, true), (TaeSelectionPoint{Item(u"one"), 2}))
      << "extending moves the caret";
}

TEST_F(CaretFixture, WordSteps) {
  TaeSelectionPoint p = f->SelectionPointAdvance(At(Item(u"one"), 1), true, true, false);
  // The step ends at the start of "two", but the point is written as the end of the space before
  // it. Hence the offset is checked first and the item separately.
  EXPECT_EQ(Offset(p), Offset({Item(u"two"), 0}));
  EXPECT_EQ(p.Item, Item(u" ")) << "inside a line the place is the previous item's end";
  p = f->SelectionPointRetire(At(Item(u"three"), 2), true, false);
  EXPECT_EQ(Offset(p), Offset({Item(u"three"), 0}));
  // From inside a word the move goes to that word's start; from the start it goes on to the word
  // before.
  p = f->SelectionPointRetire(At(Item(u"three"), 0), true, false);
  EXPECT_EQ(Offset(p), Offset({Item(u"two"), 0}));
  // Crossing into the next paragraph takes two word steps: the first stops at the end of "seven",
  // the second passes the mark and reaches "alpha".
  p = f->SelectionPointAdvance(At(Item(u"seven"), 1), true, true, false);
  EXPECT_EQ(p, (TaeSelectionPoint{Item(u"seven"), 5})) << "the last word stops before the paragraph mark";
  p = f->SelectionPointAdvance(At(p.Item, p.AfterCharPos), true, true, false);
  EXPECT_EQ(p, (TaeSelectionPoint{Item(u"alpha"), 0})) << "at a line start the item's own start";
}

TEST_F(CaretFixture, VerticalMovesAtTheEdges) {
  IaeFormattedItem* two = Item(u"two");
  TaeSelectionInfo info = At(two, 1);
  EXPECT_EQ(f->SelectionPointUp(info, false, -1), info.CaretPos) << "up on the first row stays";
  EXPECT_EQ(f->SelectionPointUp(info, true, -1), (TaeSelectionPoint{Item(u"one"), 0})) << "selecting: row start";
  IaeFormattedItem* gamma = Item(u"gamma");
  info = At(gamma, 2);
  EXPECT_EQ(f->SelectionPointDown(info, false, -1), info.CaretPos);
  TaeSelectionPoint end = f->SelectionPointDown(info, true, -1);
  EXPECT_EQ(end.AfterCharPos, static_cast<int32_t>(end.Item->GetText().size())) << "selecting: row end";
  EXPECT_EQ(end.Item->GetLineIndex(), 3);

  // A goal column carries across a shorter line.
  const float goal = f->GetXYFromSelectionPoint({Item(u"four"), 2}).X;
  TaeSelectionPoint down = f->SelectionPointDown(At(Item(u"four"), 2), false, goal);
  EXPECT_EQ(down.Item->GetLineIndex(), 1);
  down = f->SelectionPointDown(At(down.Item, down.AfterCharPos), false, goal);
  EXPECT_EQ(down.Item->GetLineIndex(), 2);
}

TEST_F(CaretFixture, SelectingDownLineByLineFromColumnZero) {
  TaeSelectionInfo info = At(Item(u"one"), 0);
  for (int32_t line = 0; line < 3; ++line) {
    TaeSelectionPoint p = f->SelectionPointDown(info, true, 0);
    ASSERT_TRUE(p.Item) << line;
    EXPECT_EQ(p.Item->GetLineIndex(), line) << "ends at the end of the line above the one aimed at";
    EXPECT_EQ(p.AfterCharPos, static_cast<int32_t>(p.Item->GetText().size()));
    // The anchor stays at the start of "one" while the caret moves on, so the selection grows by a
    // line per pass.
    info.CaretPos = p;
  }
}

TEST_F(CaretFixture, ParagraphMoves) {
  IaeFormattedItem* alpha = Item(u"alpha");
  IaeFormattedItem* beta = Item(u"beta");
  EXPECT_EQ(f->SelectionPointParaPrev({alpha, 2}), (TaeSelectionPoint{Item(u"one"), 0}))
      << "inside the first item: the previous paragraph";
  EXPECT_EQ(f->SelectionPointParaPrev({beta, 2}), (TaeSelectionPoint{alpha, 0})) << "later: this paragraph";
  EXPECT_EQ(f->SelectionPointParaNext({Item(u"two"), 1}), (TaeSelectionPoint{alpha, 0}));
  TaeSelectionPoint paraEnd = f->SelectionPointParaEnd({alpha, 1}, false);
  EXPECT_EQ(paraEnd.Item->GetParagraphIndex(), 1);
  // The last argument lets the move leave the paragraph when the point is already at its edge.
  // ParaStart takes it the same way: with true, the start of "alpha" leads to the start of "one".
  TaeSelectionPoint nextEnd = f->SelectionPointParaEnd(paraEnd, true);
  EXPECT_EQ(nextEnd.Item->GetParagraphIndex(), 2) << "from a paragraph's very end: the next one's end";
  EXPECT_EQ(f->SelectionPointParaStart({beta, 0}, false), (TaeSelectionPoint{alpha, 0}));
  EXPECT_EQ(f->SelectionPointParaStart({alpha, 0}, true), (TaeSelectionPoint{Item(u"one"), 0}));
  // The start of the visual line is "five", where the wrapped line begins; the paragraph itself
  // begins at "one".
  EXPECT_EQ(f->SelectionPointVisualLineStart({Item(u"six"), 1}), (TaeSelectionPoint{Item(u"five"), 0}));
}

TEST_F(CaretFixture, WordExpansionTakesTrailingSpaces) {
  auto spaced = PlainText(u"pick  this word");
  // Wide enough to keep the text on one line, so no break falls inside the stretch being expanded.
  f->Format(*spaced, 1000.0f);
  TaeSelectionPoint left, right;
  f->SelectionPointExpandToWord({Item(u"pick"), 2}, left, right);
  EXPECT_EQ(left, (TaeSelectionPoint{Item(u"pick"), 0}));
  // Offsets start at 1, so four letters and two spaces end at 1 + 4 + 2 = 7.
  EXPECT_EQ(Offset(right), 7) << "the word and both spaces";
}

TEST(CaretPolygon, ClickBetweenTwoCellsGoesToTheNearer) {
  auto text = PlainText(u"aaa bbb ccc ddd eee fff ggg hhh");
  auto f = NewFormatter();
  ThxFormatElementTargetDims dims;
  dims.PolygonWrap = TJsonPolygonWrap::FromFile(test::TestData("format/two-lobes.json"));
  f->Format(*text, dims);
  ASSERT_GE(f->Lines().size(), 2u);
  // An entry of Lines() is a cell, not a full row: here the first two stand side by side in row 0.
  // They share their y, which leaves x to decide between them.
  ASSERT_EQ(f->Lines()[1].LogicalRow, 0);
  const float y = f->Lines()[0].Bounds.Top + 5;
  const float gapLeft = f->Lines()[0].Bounds.Right, gapRight = f->Lines()[1].Bounds.Left;
  // Both clicks fall inside the gap, 2 pixels from either cell. The check needs a gap of more than
  // 4 pixels, or the two points would meet or cross.
  EXPECT_EQ(f->LineAtXY(gapLeft + 2, y), 0);
  EXPECT_EQ(f->LineAtXY(gapRight - 2, y), 1);
}

TEST(CaretProbe, KeysPrintCaretAndAnchor) {
  auto r = test::RunProbe("zvprobe-textengine",
                          {"caret", test::TestData("format/caret.rtf"), "300", "Up", "Shift+Down", "ParaNext"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("Up: caret=1 (item 0 \"one\" at 0) anchor=1"), std::string::npos) << r.out;
  // Up on the first row left the caret at 1. Shift+Down from column 0 then selects the whole first
  // line, 19 characters with its trailing space, so the caret is at 1 + 19 = 20. The space after
  // the number keeps a longer number from matching.
  EXPECT_NE(r.out.find("Shift+Down: caret=20 "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("anchor=1 (item 0"), std::string::npos);
}

}  // namespace
}  // namespace zv
