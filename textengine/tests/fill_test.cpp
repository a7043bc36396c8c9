// The optimal fill font scale and the division of a text into pieces.
#include <gtest/gtest.h>

#include <cmath>

#include "format_support.h"
#include "polygon_wrap_json.h"

namespace zv {
namespace {

using namespace formattest;

// Checks the search for a font scale at which a text fills a box or polygon, and the cutting of a
// laid-out text into pieces of limited height. The fixtures hold 20 point text, so scales and
// point sizes convert by 20: scale 3 is 60 points. The scale tests compare the search result with
// separate layouts at that size and one point above. The division tests lay the text out first,
// since its lines decide where the cuts fall, and then compare line counts or words. The last test
// runs the probe program and looks for the same kinds of results in its output.
ThxFormatElementTargetDims Box(float w, float h) {
  ThxFormatElementTargetDims dims;
  dims.Size = TaeSizeF{w, h};
  return dims;
}

// Lays the text out in a formatter of its own, so the one under test keeps its state. Both the
// total height and the widest line must stay within the box, and touching the limit still counts
// as fitting.
bool FitsAt(TaeTextData& text, float points, const ThxFormatElementTargetDims& dims) {
  auto f = NewFormatter();
  f->SetFontScale(points / 20);
  f->Format(text, dims);
  return f->FormatHeight() <= dims.Size.cy && f->GetMaxLineWidth() <= dims.Size.cx;
}

TEST(FillScale, SettlesOnTheLargestWholePointSizeThatFits) {
  auto text = LoadFixture("fill.rtf");
  auto f = NewFormatter();
  const ThxFormatElementTargetDims dims = Box(300, 200);
  // The arguments after the text are the largest and the smallest point size, but the result is a
  // scale.
  const float scale = f->CalcOptimalFillFontScale(*text, 100, 10, dims, false);
  const float points = scale * 20;
  EXPECT_FLOAT_EQ(points, std::round(points)) << "a whole point size";
  // Strictly between the limits 10 and 100, so the search ended on a real fit and not on one of
  // its bounds.
  EXPECT_GT(points, 20);
  EXPECT_LT(points, 100);
  EXPECT_TRUE(FitsAt(*text, points, dims));
  // Together with the check above this pins the result: it fits, and the next whole size does not.
  EXPECT_FALSE(FitsAt(*text, points + 1, dims));
  EXPECT_EQ(f->ActualTextScrolling(), TaeTextScrollType::tstNone);
  EXPECT_EQ(text->Paragraph(0).GetFirstRunAttribute()->Size(), 20) << "the text itself is not changed";

  EXPECT_FLOAT_EQ(f->CalcOptimalFillFontScale(*text, 100, 1, dims, false), scale) << "minimum 1 skips its trial";
}

TEST(FillScale, ScrollIfNeededAndTextsThatCannotFit) {
  auto text = LoadFixture("fill.rtf");
  auto f = NewFormatter();
  f->SetTextScrolling(TaeTextScrollType::tstScrollIfNeeded);
  // The text is too long for the box at 100 points. With scrolling allowed the search does not
  // shrink it: it keeps the maximum, 100 / 20 = 5, and switches to scrolling.
  EXPECT_FLOAT_EQ(f->CalcOptimalFillFontScale(*text, 100, 10, Box(300, 200), false), 5);
  EXPECT_EQ(f->ActualTextScrolling(), TaeTextScrollType::tstScrolling) << "overflowing at the maximum";
  // At 30 points the same text fits, so the maximum is taken again, 30 / 20 = 1.5, but the text
  // stands still.
  EXPECT_FLOAT_EQ(f->CalcOptimalFillFontScale(*text, 30, 10, Box(300, 200), false), 1.5f);
  EXPECT_EQ(f->ActualTextScrolling(), TaeTextScrollType::tstStatic);

  auto g = NewFormatter();
  // Even the minimum of 40 points is too large for this box. The result is then the maximum, 60 /
  // 20 = 3, and not the minimum.
  EXPECT_FLOAT_EQ(g->CalcOptimalFillFontScale(*text, 60, 40, Box(60, 20), false), 3) << "shown at the largest";

  auto hidden = PlainText(u"gone");
  hidden->Paragraph(0).SetWYSIWYGHidden(true);
  auto h = NewFormatter();
  // With its one paragraph hidden there is nothing to measure: the scale stays neutral and no
  // layout is made.
  EXPECT_EQ(h->CalcOptimalFillFontScale(*hidden, 60, 10, Box(300, 200), false), 1);
  EXPECT_FALSE(h->Formatted());
}

TEST(FillScale, PolygonTargetAndMultipleTexts) {
  auto text = LoadFixture("fill.rtf");
  ThxFormatElementTargetDims dims;
  // No Size is set here: the shape alone limits the text, so the checks ask Overflowed instead of
  // comparing height and width.
  dims.PolygonWrap = TJsonPolygonWrap::FromFile(test::TestData("format/diamond.json"));
  auto f = NewFormatter();
  const float scale = f->CalcOptimalFillFontScale(*text, 100, 10, dims, false);
  f->SetFontScale(scale);
  f->Format(*text, dims);
  EXPECT_FALSE(f->Overflowed());
  f->SetFontScale(scale + 1.0f / 20);
  f->Format(*text, dims);
  EXPECT_TRUE(f->Overflowed()) << "one point more overflows the polygon";

  auto shortText = PlainText(u"Amen");
  std::vector<TaeTextData*> list{text.get(), shortText.get()};
  auto g = NewFormatter();
  const float common = g->CalcOptimalFillFontMultiple(100, 10, Box(300, 200), true, list);
  // One scale must suit both texts, so it cannot exceed what the short text reaches alone.
  EXPECT_LE(common, g->CalcOptimalFillFontScale(*shortText, 100, 10, Box(300, 200), true));
  // Read from the long text, which the single call above does not take; that call can therefore
  // not have altered this value.
  EXPECT_FLOAT_EQ(text->Paragraph(0).GetFirstRunAttribute()->SizeScaled(), 20 * common) << "applied to every text";
}

TEST(DivideText, PiecesOfEqualLineCounts) {
  std::u16string lines;
  for (int i = 0; i < 10; ++i) lines += Utf8ToUtf16("line" + std::to_string(i) + "\r\n");
  // Drops the last line break, so that the text ends with line9 and gives exactly ten lines.
  lines.resize(lines.size() - 2);
  auto text = PlainText(lines);
  auto f = NewFormatter();
  f->Format(*text, 300.0f);
  ASSERT_EQ(f->VisibleLineCount(), 10);
  const float height = f->FormatHeight();
  TaeTextDataArray whole = f->DivideTextData(*text, height + 1);
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(whole[0]->TextPlain(), text->TextPlain());

  // Lines of 33 pixels: a third of the text per piece.
  TaeTextDataArray pieces = f->DivideTextData(*text, height * 0.36f);
  // 0.36 of ten lines is room for 3.6 lines, and a line is not split: the pieces take 3, 3, 3 and
  // 1.
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(pieces[0]->ParagraphCount(), 3);
  EXPECT_EQ(pieces[3]->ParagraphCount(), 1);
  EXPECT_EQ(pieces[3]->Paragraph(0).Text().substr(0, 5), u"line9");
}

// Splits at spaces and at paragraph and line breaks, so two texts compare equal wherever their
// breaks fall. The space added to the end flushes the last word, and the test for an empty word
// skips runs of separators such as \r\n.
std::vector<std::u16string> Words(const std::u16string& text) {
  std::vector<std::u16string> words;
  std::u16string word;
  for (char16_t c : text + u" ") {
    if (c == u' ' || c == u'\r' || c == u'\n' || c == u'\u2029' || c == u'\u2028') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

// The upper rows of the two-lobe polygon hold two lines each: the pieces are
// cut by lines, and together hold every word of the text in order.
TEST(DivideText, APolygonLayoutLosesNoLine) {
  std::u16string words;
  for (int i = 0; i < 60; ++i) words += Utf8ToUtf16("w" + std::to_string(i) + " ");
  words.pop_back();
  auto text = PlainText(words);
  auto f = NewFormatter();
  ThxFormatElementTargetDims dims;
  dims.PolygonWrap = TJsonPolygonWrap::FromFile(test::TestData("format/two-lobes.json"));
  f->Format(*text, dims);
  // Lines holds both parts of a split row, while VisibleLineCount counts the row once. Without
  // such rows the test would pass without trying the case it is for.
  ASSERT_GT(f->Lines().size(), size_t(f->VisibleLineCount())) << "rows of two lines";
  TaeTextDataArray pieces = f->DivideTextData(*text, 70);
  ASSERT_GT(pieces.size(), 1u);
  std::vector<std::u16string> joined;
  for (const auto& piece : pieces)
    for (const std::u16string& w : Words(piece->TextPlain())) joined.push_back(w);
  // Comparing the ordered lists catches lost, repeated and swapped words alike.
  EXPECT_EQ(joined, Words(text->TextPlain()));
}

TEST(DivideText, ZeroHeightsGiveOneLinePerPiece) {
  auto text = PlainText(u"one\r\ntwo\r\nthree");
  auto f = NewFormatter();
  f->Format(*text, 300.0f);
  struct Case {
    float fixedLineHeight, target;
  } cases[] = {{0, 1}, {0, 0.1f}};  // no height left once the remainder is off; less than none
  for (const Case& c : cases) {
    f->SetFixedLineHeight(c.fixedLineHeight);
    // Laid out again after the setting, because the division works from the lines of the last
    // layout.
    f->Format(*text, 300.0f);
    TaeTextDataArray pieces = f->DivideTextData(*text, c.target);
    // A line higher than the target still gets a piece to itself, so three lines give three
    // pieces.
    ASSERT_EQ(pieces.size(), 3u) << c.target;
    EXPECT_EQ(pieces[1]->Paragraph(0).Text().substr(0, 3), u"two");
  }
  auto empty = std::make_unique<TaeTextData>();
  TaeTextFormatterWin g;
  // An empty text on a formatter that has laid nothing out yields one piece, not an empty array.
  EXPECT_EQ(g.DivideTextData(*empty, 10).size(), 1u);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST(FillProbe, FillAndDividePrintTheirResults) {
  auto fill = test::RunProbe("zvprobe-textengine", {"fill", test::TestData("format/fill.rtf"), "300", "200", "100",
                                                    "10", "--scroll", "ifneeded"});
  ASSERT_EQ(fill.exit_code, 0) << fill.err;
  // The same box and limits as in the scrolling test above, where scale 5 stands for 100 points.
  EXPECT_NE(fill.out.find("point_size: 100\n"), std::string::npos) << fill.out;
  EXPECT_NE(fill.out.find("scrolling: scrolling\n"), std::string::npos);
  auto divide = test::RunProbe("zvprobe-textengine", {"divide", test::TestData("format/ten.rtf"), "300", "120"});
  ASSERT_EQ(divide.exit_code, 0) << divide.err;
  EXPECT_NE(divide.out.find("pieces: 4\n"), std::string::npos) << divide.out;
  // Pieces are numbered from 0, so piece 3 is the fourth and holds the one line left after three
  // pieces of three.
  EXPECT_NE(divide.out.find("piece: 3 lines=1 text=\"line9\""), std::string::npos) << divide.out;
  auto lines = test::RunProbe("zvprobe-textengine", {"lines", test::TestData("format/words.rtf"), "300", "200"});
  ASSERT_EQ(lines.exit_code, 0) << lines.err;
  EXPECT_NE(lines.out.find("line: 0 first=0 last=7"), std::string::npos) << lines.out;
  EXPECT_NE(lines.out.find("used=275 overflow=false soft=false"), std::string::npos) << lines.out;
  auto polygon = test::RunProbe("zvprobe-textengine", {"lines", test::TestData("format/words.rtf"), "300", "200",
                                                       "--polygon", test::TestData("format/rect.json")});
  ASSERT_EQ(polygon.exit_code, 0) << polygon.err;
  EXPECT_NE(polygon.out.find("line: 0 first=0"), std::string::npos) << polygon.out;
  auto lobes = test::RunProbe("zvprobe-textengine", {"lines", test::TestData("format/words.rtf"), "300", "200",
                                                     "--polygon", test::TestData("format/two-lobes.json")});
  ASSERT_EQ(lobes.exit_code, 0) << lobes.err;
  EXPECT_NE(lobes.out.find("soft=false row=0 column=1"), std::string::npos)
      << "the wrapped line continues in the right lobe of the same row\n"
      << lobes.out;
}

}  // namespace
}  // namespace zv
