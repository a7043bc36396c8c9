// Wrap rows and cells in widths, rectangles and polygons, overflow cells,
// and vertical alignment inside a polygon.
#include <gtest/gtest.h>

#include "format_support.h"
#include "polygon_wrap_json.h"

namespace zv {
namespace {

using namespace formattest;

// Sets only the polygon and the alignment inside it; the other target dims keep their defaults.
ThxFormatElementTargetDims PolygonDims(const std::string& file, TaeVerticalAlign align = TaeVerticalAlign::fvaTop) {
  ThxFormatElementTargetDims dims;
  dims.PolygonWrap = TJsonPolygonWrap::FromFile(test::TestData("format/" + file));
  dims.VAlignPoly = align;
  return dims;
}

// Both lobes share a logical row, and the column tells them apart. Text fills the left lobe up to
// 120, then goes on from 180 at the same height before a new row starts.
TEST(FormatWrap, SoftWrappedLineContinuesInTheRightLobe) {
  auto text = PlainText(u"aaa bbb ccc ddd eee fff ggg hhh");
  auto f = NewFormatter();
  f->Format(*text, PolygonDims("two-lobes.json"));
  const auto& lines = f->Lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].LogicalRow, 0);
  EXPECT_EQ(lines[1].LogicalRow, 0) << "the second line stays on the first row";
  EXPECT_EQ(lines[1].LogicalColumn, 1);
  EXPECT_GE(lines[1].Bounds.Left, 180);
  EXPECT_LE(lines[0].Bounds.Right, 120);
  EXPECT_FLOAT_EQ(lines[1].Bounds.Top, lines[0].Bounds.Top);
  EXPECT_EQ(f->GetFormatCellsBounds().size(), lines.size());
  EXPECT_EQ(f->WrapRowOfCellIndex(1), 0);
  // An index past the last cell answers row 0 and does not throw.
  EXPECT_EQ(f->WrapRowOfCellIndex(999), 0);
  EXPECT_FALSE(f->IsRectangularWrap());
}

TEST(FormatWrap, RectangleOverflowStacksBelowTheArea) {
  std::u16string many;
  for (int i = 0; i < 40; ++i) many += u"word ";
  auto text = PlainText(many);
  auto f = NewFormatter();
  f->Format(*text, PolygonDims("rect.json"));
  EXPECT_TRUE(f->IsRectangularWrap());
  EXPECT_TRUE(f->Overflowed());
  EXPECT_GT(f->OverflowedAmount(), 0);
  const auto& lines = f->Lines();
  // Finds the first overflow line. The check after it makes sure that a second line follows, as
  // both are indexed below.
  size_t firstOver = 0;
  while (firstOver < lines.size() && !lines[firstOver].Overflow) ++firstOver;
  ASSERT_LT(firstOver + 1, lines.size());
  // The area ends at 200, so the first overflow line starts at 204. Later ones stack directly
  // under each other, without that gap.
  EXPECT_FLOAT_EQ(lines[firstOver].Bounds.Top, 204) << "4 units below the bottom";
  EXPECT_FLOAT_EQ(lines[firstOver + 1].Bounds.Top, lines[firstOver].Bounds.Bottom);
  for (size_t l = 0; l < firstOver; ++l) EXPECT_LE(lines[l].Bounds.Bottom, 200);
}

TEST(FormatWrap, VerticalAlignmentInPolygons) {
  auto text = PlainText(u"centre me");
  auto f = NewFormatter();
  // The area runs from 0 to 200, so centred text has its middle at 100 and bottom-aligned text
  // ends at 200.
  f->Format(*text, PolygonDims("rect.json", TaeVerticalAlign::fvaCenter));
  ThxRectF block = f->GetLinesBounds();
  EXPECT_NEAR((block.Top + block.Bottom) / 2, 100, 0.5f);
  f->Format(*text, PolygonDims("rect.json", TaeVerticalAlign::fvaBottom));
  EXPECT_NEAR(f->GetLinesBounds().Bottom, 200, 1.0f);
  // A diamond's width changes with height, so moving the text can change how it wraps. The
  // position therefore has to be searched for, which is why the tolerance is wider here.
  f->Format(*text, PolygonDims("diamond.json", TaeVerticalAlign::fvaCenter));
  block = f->GetLinesBounds();
  EXPECT_NEAR((block.Top + block.Bottom) / 2, 150, 1.0f) << "found by bisection";
  EXPECT_FALSE(f->Overflowed());

  std::u16string tall;
  for (int i = 0; i < 60; ++i) tall += u"word ";
  auto big = PlainText(tall);
  f->Format(*big, PolygonDims("rect.json", TaeVerticalAlign::fvaCenter));
  // Centring text taller than the area would put its first line above the top edge; it starts at
  // the top instead and overflows below.
  EXPECT_LT(f->Lines()[0].Bounds.Top, 2) << "text taller than the area stays at the top";
  EXPECT_TRUE(f->Overflowed());
}

TEST(FormatWrap, RowGrowsForATallerWordAndLastCellNeedsRows) {
  auto text = PlainText(u"small big small");
  text->SplitParagraphAtCharIndex(0, false);
  auto f = NewFormatter();
  // Nothing has been formatted yet, so there is no last cell to return and the call throws.
  EXPECT_THROW(f->GetLastWrapCell(), Exception);
  auto t = PlainText(u"small big small");
  TaeTextAttributes big;
  big.SetSize(40);
  t->Paragraph(0).InsertText(u"BIG ", 7, false, &big, false);
  // A width of 1000 keeps all the words on one line, so the row's height has to come from the size
  // 40 word.
  f->Format(*t, 1000.0f);
  ASSERT_EQ(f->Lines().size(), 1u);
  EXPECT_GT(f->Lines()[0].Bounds.Height(), 40) << "the row grew to the taller word";
  EXPECT_EQ(f->VisibleLineCount(), 1);
}

}  // namespace
}  // namespace zv
