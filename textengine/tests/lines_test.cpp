// Line layout: trailing white space, paragraph spacing, balanced centred
// lines, visual order of right-to-left runs, baselines and bullets.
#include <gtest/gtest.h>

#include "format_support.h"

namespace zv {
namespace {

using namespace formattest;

TEST(FormatLines, TrailingSpacesHangOutsideTheUsedWidth) {
  auto text = LoadFixture("words.rtf");
  auto f = NewFormatter();
  f->Format(*text, 300.0f);
  const auto& lines = f->Lines();
  const auto& items = f->FormattedEditItems();
  ASSERT_GE(lines.size(), 2u);
  const TaeFormattedLineInfo& first = lines[0];
  const IaeFormattedItemWin& space = *items[first.LastItem];
  ASSERT_EQ(space.GetText(), u" ");
  EXPECT_TRUE(space.GetNoRenderEndingWhitespace());
  // Measured from the left of the first item to the left of the closing space, so the space's own
  // width does not count towards the line or against the limit of 300.
  EXPECT_FLOAT_EQ(first.HorizontalPixelsUsed, space.GetLeft() - items[first.FirstItem]->GetLeft());
  EXPECT_LE(first.HorizontalPixelsUsed, 300);
  EXPECT_FALSE(first.Overflow);
  EXPECT_EQ(f->VisibleLineCount(), static_cast<int32_t>(lines.size()));
  for (size_t l = 0; l < lines.size(); ++l) {
    // The fixture's lines are each 33 high, which puts the third one at 66.
    EXPECT_FLOAT_EQ(lines[l].Bounds.Top, 33.0f * l) << "lines stack by their height";
    EXPECT_GT(lines[l].BaselineOffset, 0);
    // LastItem is inclusive, so a loop over a line's items needs <=.
    for (int32_t i = lines[l].FirstItem; i <= lines[l].LastItem; ++i)
      EXPECT_EQ(items[i]->GetLineIndex(), static_cast<int32_t>(l));
  }
  int32_t first1, last1;
  f->GetLineTextRange(0, first1, last1);
  // Text positions start at 1, and the end is inclusive: with the closing space at offset 25, the
  // range would end at 24.
  EXPECT_EQ(first1, 1);
  EXPECT_EQ(last1, items[first.LastItem]->GetOffsetInText() - 1) << "the range stops before the line's break";
  EXPECT_FLOAT_EQ(f->FormatHeight(), 33.0f * lines.size());
}

TEST(FormatLines, FormatHeightRunsFromTheFirstLineTopToTheLastLineBottom) {
  auto text = LoadFixture("super.rtf");
  auto f = NewFormatter();
  f->Format(*text, 400.0f);
  ASSERT_EQ(f->Lines().size(), 1u);
  const float lineHeight = f->FormattedLogicalLines()[0][0]->GetLinePixelHeight();
  // One line, so the format height, that line's height and the maximum line height must agree. Had
  // the raised run stretched the line, the smaller text would have pushed the following lines
  // down.
  EXPECT_FLOAT_EQ(f->FormatHeight(), lineHeight) << "a smaller superscript does not add height";
  EXPECT_FLOAT_EQ(lineHeight, f->MaxLineHeight());
}

TEST(FormatLines, EmptyTextHasNoLines) {
  TaeTextData empty;
  auto f = NewFormatter();
  f->Format(empty, 300.0f);
  // Empty text counts as formatted, and the queries below answer with null items or an empty
  // rectangle. Callers therefore have to test Item before using it.
  EXPECT_TRUE(f->Formatted());
  EXPECT_TRUE(f->Lines().empty());
  EXPECT_EQ(f->FormatHeight(), 0);
  EXPECT_EQ(f->GetFirstSelectionPoint().Item, nullptr);
  EXPECT_EQ(f->GetItemPtrAtXY(5, 5), nullptr);
  EXPECT_EQ(f->GetSelectionPointFromXY(5, 5, true).Item, nullptr);
  EXPECT_EQ(f->GetLinesBounds(), ThxRectF{});

  auto text = PlainText(u"a\r\n\r\nb");
  f->Format(*text, 300.0f);
  ASSERT_EQ(f->Lines().size(), 3u);
  // The one item is the paragraph separator, which stays counted here because the line would
  // otherwise have nothing to stand on.
  EXPECT_EQ(f->GetVisibleLineItemCount(1), 1) << "an empty paragraph's line keeps its one item";
}

TEST(FormatLines, SpaceBetweenParagraphsIsTheLargerMargin) {
  struct Case {
    // Two margins that are not negative collapse to the larger, so 20 and 10 give 20. A negative
    // one is added instead of losing the comparison: 10 and -4 give 6.
    float bottom, top, gap;
  } cases[] = {{20, 10, 20}, {20, 30, 30}, {0, 0, 0}, {10, -4, 6}};
  for (const Case& c : cases) {
    auto text = PlainText(u"First\r\nSecond");
    text->Paragraph(0).ParagraphAttributes().SetMarginBottom(c.bottom);
    text->Paragraph(1).ParagraphAttributes().SetMarginTop(c.top);
    auto f = NewFormatter();
    f->Format(*text, 300.0f);
    ASSERT_EQ(f->Lines().size(), 2u);
    EXPECT_FLOAT_EQ(f->Lines()[1].Bounds.Top - f->Lines()[0].Bounds.Bottom, c.gap) << c.bottom << "/" << c.top;
  }
}

TEST(FormatLines, CentredLinesAreBalanced) {
  auto text = LoadFixture("centred.rtf");
  auto f = NewFormatter();
  f->Format(*text, 300.0f);
  const auto& lines = f->Lines();
  ASSERT_EQ(lines.size(), 2u);
  // Reads the formatter's current items on each call, so it also serves after the second Format
  // below; spaces and the separator do not match and add nothing.
  auto words = [&](const TaeFormattedLineInfo& l) {
    int n = 0;
    for (int32_t i = l.FirstItem; i <= l.LastItem; ++i) n += f->FormattedEditItems()[i]->GetText() == u"nnnn";
    return n;
  };
  // Filling each line as far as it goes would put four words on the first and leave one alone.
  EXPECT_EQ(words(lines[0]), 3) << "four and one become three and two";
  EXPECT_EQ(words(lines[1]), 2);
  EXPECT_LE(lines[1].HorizontalPixelsUsed, lines[0].HorizontalPixelsUsed);
  EXPECT_FLOAT_EQ(lines[1].Bounds.Top, lines[0].Bounds.Bottom);
  const float centre = (lines[0].Bounds.Left + lines[0].Bounds.Right) / 2;
  const IaeFormattedItemWin& firstItem = *f->FormattedEditItems()[lines[0].FirstItem];
  // HorizontalPixelsUsed leaves out the closing space, so the visible words are what is centred.
  EXPECT_NEAR(firstItem.GetLeft() + lines[0].HorizontalPixelsUsed / 2, centre, 0.5f);

  f->SetOptimalVisualWrapping(false);
  f->Format(*text, 300.0f);
  EXPECT_EQ(words(f->Lines()[0]), 4);
}

TEST(FormatLines, RightToLeftRunsAreInVisualOrder) {
  auto text = LoadFixture("mixed.rtf");
  auto f = NewFormatter();
  f->Format(*text, 600.0f);
  ASSERT_EQ(f->Lines().size(), 1u);
  std::vector<std::u16string> visual;
  // Starts at -1 so that a first item at left 0 still passes the strict comparison.
  float lastLeft = -1;
  for (const auto& item : f->FormattedLogicalLines()[0]) {
    visual.push_back(item->GetText());
    EXPECT_GT(item->GetLeft(), lastLeft) << "lefts grow in visual order";
    lastLeft = item->GetLeft();
  }
  // Reordering moves whole items, and the text inside each stays in reading order: both Hebrew
  // words are listed letter by letter as they are read, though they run leftwards on the line.
  const std::vector<std::u16string> expected{u"abc", u" ", u"\u05E2\u05D5\u05DC\u05DD", u" ",
                                             u"\u05E9\u05DC\u05D5\u05DD", u" ", u"def", u"\u2029"};
  EXPECT_EQ(visual, expected);
}

TEST(FormatLines, SeparatorsWordWrapOffAndLongWords) {
  auto text = PlainText(u"one\u2028two three four five six seven eight nine ten");
  auto f = NewFormatter();
  f->Format(*text, 300.0f);
  ASSERT_GE(f->Lines().size(), 2u);
  EXPECT_TRUE(f->Lines()[1].SoftLineBreak) << "a line separator starts the next line";
  f->SetWordWrap(false);
  f->Format(*text, 300.0f);
  // This holds for the U+2028 as well: the separator that started a line above no longer does so.
  EXPECT_EQ(f->Lines().size(), 1u) << "without word wrap a paragraph is one line";

  auto longword = LoadFixture("longword.rtf");
  f->SetWordWrap(true);
  f->Format(*longword, 100.0f);
  // The 200 + 200 + 50 pieces take a line each although they are far wider than 100.
  ASSERT_EQ(f->Lines().size(), 3u) << "pieces of 200 break, nothing else";
  EXPECT_FALSE(f->Lines()[0].Overflow) << "the first line of a rectangle is always placed";
  // The overflow of a first line is not recorded on that line, so a caller who needs to know
  // whether the text fitted has to ask the formatter.
  EXPECT_TRUE(f->Overflowed());
}

TEST(FormatLines, BulletsArePlacedBeforeTheirParagraph) {
  auto text = LoadFixture("numbered.rtf");
  auto f = NewFormatter();
  f->Format(*text, 300.0f);
  const auto& bullets = f->FormattedBulletItems();
  ASSERT_FALSE(bullets.empty());
  const IaeFormattedItemWin& firstText = *f->FormattedLogicalLines()[0][0];
  EXPECT_LT(bullets[0]->GetLeft(), firstText.GetLeft());
  // Sharing line top and index ties the bullet to its paragraph's first line.
  EXPECT_EQ(bullets[0]->GetLineTop(), firstText.GetLineTop());
  EXPECT_EQ(bullets[0]->GetLineIndex(), 0);
  const IaeFormattedItemWin& sub = *f->FormattedLogicalLines()[2][0];
  EXPECT_FLOAT_EQ(sub.GetLeft() - firstText.GetLeft(), 75) << "one list level of indent";
}

TEST(FormatLines, WrappedListLinesHangUnderTheFirstLinesText) {
  auto text = LoadFixture("numbered-wrap.rtf");
  for (TaeParagraphAlignment align : {TaeParagraphAlignment::aepaLeft, TaeParagraphAlignment::aepaCenter}) {
    text->Paragraph(0).ParagraphAttributes().SetAlignment(align);
    auto f = NewFormatter();
    f->Format(*text, 300.0f);
    const auto& lines = f->Lines();
    ASSERT_GE(lines.size(), 3u);
    // The left edge of the first line's text, past the bullet, is the reference for the lines that
    // follow.
    const float indent = f->FormattedLogicalLines()[0][0]->GetLeft();
    const float bulletLeft = f->FormattedBulletItems()[0]->GetLeft();
    ASSERT_GT(indent, 75);
    for (size_t l = 1; l < lines.size(); ++l) {
      const IaeFormattedItemWin& first = *f->FormattedLogicalLines()[l][0];
      // Equal left edges can be asked of left-aligned text only; centred lines start where their
      // width puts them, so for those the bounds below have to do.
      if (align == TaeParagraphAlignment::aepaLeft)
        EXPECT_FLOAT_EQ(first.GetLeft(), indent) << "line " << l;
      EXPECT_GT(first.GetLeft(), bulletLeft) << "line " << l << " starts right of the bullet";
      // The extra half pixel allows for rounding.
      EXPECT_LE(first.GetLeft() + lines[l].HorizontalPixelsUsed, 300.5f) << "line " << l << " stays inside";
    }
  }
}

TEST(FormatLines, LinksAndUnderlineRuns) {
  auto text = PlainText(u"under lined words");
  TaeTextAttributes attrs;
  attrs.SetUnderlineOn();
  text->Paragraph(0).RunAttributeList().GetRunAttributes(0)->SetUnderlineOn();
  auto f = NewFormatter();
  f->Format(*text, 1000.0f);
  const auto& line = f->FormattedLogicalLines()[0];
  EXPECT_TRUE(line.front()->GetStartsDrawLineStyle());
  int ends = 0;
  for (const auto& item : line)
    if (!item->GetNoRenderEndingWhitespace()) ends += item->GetEndsDrawLineStyle();
  EXPECT_EQ(ends, 1) << "one run over the drawn items of the line";
  const auto& items = f->FormattedEditItems();
  // The links are compared by address: they must lead to the very items in the formatter's list,
  // not to equal copies.
  EXPECT_EQ(items[1]->GetPrevVisibleItem().get(), items[0].get());
  EXPECT_EQ(items[0]->GetNextRealItem().get(), items[1].get());
  EXPECT_EQ(items[2]->GetItemOrder(), 2);
  EXPECT_TRUE(f->VisibleLines());
}

}  // namespace
}  // namespace zv
