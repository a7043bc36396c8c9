// Selection points, infos and saved positions over hand-linked items.
#include <gtest/gtest.h>

#include "HX.AdvEditFormattedItem.h"
#include "HX.AdvEditSelectionTypes.h"

namespace zv {
namespace {

// Three items linked in a row: x is "abc" at offset 1, y is "de" at 4 and z is a paragraph
// separator at 6. The offsets count from 1 and leave no gap (1 + 3 = 4, 4 + 2 = 6), so the end of
// one item and the start of the next are the same place in the text.
struct Items {
  IaeFormattedItemWinPtr x = CreateFormattedItemWin(), y = CreateFormattedItemWin(), z = CreateFormattedItemWin();
  Items() {
    x->Data()->Text = u"abc";
    x->Data()->OffsetInText = 1;
    x->Data()->FirstInParagraph = true;
    y->Data()->Text = u"de";
    y->Data()->OffsetInText = 4;
    z->Data()->Text = u"\u2029";
    z->Data()->OffsetInText = 6;
    x->Data()->NextVisibleItem = y;
    y->Data()->PrevVisibleItem = x;
    y->Data()->NextVisibleItem = z;
    z->Data()->PrevVisibleItem = y;
  }
};

TEST(SelectionPoint, EqualityAndEquivalenceAcrossNeighbours) {
  Items i;
  // The position counts for nothing when there is no item, so 3 and 7 compare equal.
  EXPECT_EQ((TaeSelectionPoint{nullptr, 3}), (TaeSelectionPoint{nullptr, 7})) << "empty points are equal";
  EXPECT_NE((TaeSelectionPoint{i.x.get(), 0}), (TaeSelectionPoint{nullptr, 0}));
  EXPECT_NE((TaeSelectionPoint{i.x.get(), 1}), (TaeSelectionPoint{i.x.get(), 2}));

  // x holds three characters, so x at 3 and y at 0 are one place, whichever is asked first. One
  // character off on either side breaks the match.
  struct Case {
    IaeFormattedItem* a;
    int32_t pa;
    IaeFormattedItem* b;
    int32_t pb;
    bool equivalent;
  } cases[] = {
      {i.x.get(), 3, i.y.get(), 0, true},  {i.y.get(), 0, i.x.get(), 3, true},
      {i.x.get(), 2, i.y.get(), 0, false}, {i.x.get(), 3, i.y.get(), 1, false},
      {i.x.get(), 3, i.z.get(), 0, false},  // not direct neighbours
      {i.y.get(), 2, i.z.get(), 0, true},  {nullptr, 0, i.x.get(), 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ((TaeSelectionPoint{c.a, c.pa}).Equivalent(c.b, c.pb), c.equivalent)
        << (c.a ? "item" : "none") << " " << c.pa << " / " << c.pb;
  // The item's own offset plus the position inside it: 4 + 1 = 5.
  EXPECT_EQ((TaeSelectionPoint{i.y.get(), 1}).TextOffset(), 5);
}

TEST(SelectionInfo, SelectingDeselectAndEnds) {
  Items i;
  TaeSelectionInfo info;
  info.SelectAnchor = {i.x.get(), 3};
  info.CaretPos = {i.y.get(), 0};
  EXPECT_FALSE(info.Selecting()) << "the end of x is the start of y";
  info.CaretPos = {i.y.get(), 1};
  EXPECT_TRUE(info.Selecting());
  // The anchor is at text offset 1 + 3 = 4 and the caret at 4 + 1 = 5. Comparing addresses shows
  // that the functions hand back the info's own members and not copies.
  EXPECT_EQ(&GetSelectionFirstPoint(info), &info.SelectAnchor);
  EXPECT_EQ(&GetSelectionLastPoint(info), &info.CaretPos);
  info.Deselect();
  EXPECT_FALSE(info.Selecting());
  EXPECT_EQ(info.SelectAnchor, info.CaretPos);

  info.SelectAnchor = {i.x.get(), 3};
  info.CaretPos = {i.y.get(), 0};
  EXPECT_EQ(&GetSelectionFirstPoint(info), &info.CaretPos) << "equal offsets: the caret comes first";
  EXPECT_EQ(&GetSelectionLastPoint(info), &info.SelectAnchor) << "and the anchor last";
}

TEST(SelectionPoint, ParagraphStartAndLineBreak) {
  Items i;
  i.x->Data()->LineIndex = i.y->Data()->LineIndex = i.z->Data()->LineIndex = 0;
  EXPECT_TRUE(IsSelectionAtParagraphStart({i.x.get(), 0}));
  EXPECT_FALSE(IsSelectionAtParagraphStart({i.x.get(), 1}));
  EXPECT_FALSE(IsSelectionAtParagraphStart({i.y.get(), 0}));
  EXPECT_TRUE(IsSelectionAtLineBreak({i.z.get(), 0})) << "the last visible item is its line's break";
  EXPECT_TRUE(IsSelectionAtLineBreak({i.y.get(), 2})) << "at the end, before the break item";
  EXPECT_FALSE(IsSelectionAtLineBreak({i.y.get(), 1}));
}

TEST(SelectionPos, TextDataCharIndex) {
  // The flag adds one to the stored position: -1 gives 0, and 5 gives 6.
  EXPECT_EQ((TaeSelectionPos{-1, true}).TextDataCharIndex(), 0);
  EXPECT_EQ((TaeSelectionPos{5, false}).TextDataCharIndex(), 5);
  EXPECT_EQ((TaeSelectionPos{5, true}).TextDataCharIndex(), 6);
  TaeSavedSelectionPos saved;
  EXPECT_FALSE(saved.Valid);
  EXPECT_EQ(saved.Caret.TextPos, -1);
}

}  // namespace
}  // namespace zv
