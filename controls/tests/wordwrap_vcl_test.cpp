// Word-width codes, line counts and word wrap measured as the controls'
// canvas draws: a wrapped line always fits where the canvas draws it.
#include <gtest/gtest.h>

#include <QImage>

#include "HX.Canvas.h"
#include "HX.Strings.h"
#include "HX.WordWrapUtils.ICU.h"
#include "HX.WordWrapUtils.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

class WordWrapVCL : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    RegisterICUWordBreaks();
    Canvas.Font = Font;
  }
  int Width(const std::u16string& Text) { return Canvas.TextWidth(Text); }

  TFont Font;  // Tahoma, 11 pixels
  QImage Image{1, 1, QImage::Format_ARGB32_Premultiplied};
  ThxCanvas Canvas{Image};
};

TEST_F(WordWrapVCL, CodesAreTheCanvasWidthsOfTheWords) {
  ThxWordWidthCodes codes;
  GetWordWidthCodesVCL(u"Amazing grace\r\nhow", Font, codes);
  EXPECT_EQ(codes, (ThxWordWidthCodes{uint8_t(Width(u"Amazing ")), uint8_t(Width(u"grace")), kWordWidthLineBreak,
                                      uint8_t(Width(u"how"))}));
  // Bold words are wider, and measured so.
  TFont bold = Font;
  bold.Style = fsBold;
  ThxWordWidthCodes boldCodes;
  GetWordWidthCodesVCL(u"Amazing", bold, boldCodes);
  Canvas.Font = bold;
  EXPECT_EQ(boldCodes, ThxWordWidthCodes{uint8_t(Width(u"Amazing"))});
}

TEST_F(WordWrapVCL, WrappedLinesFitTheCanvasAndMatchTheCountedLines) {
  const std::u16string text = u"Supercalifragilisticexpialidocious-and-then-some words that wrap over the lines";
  for (int width : {60, 120, 194}) {
    std::u16string wrapped;
    WrapTextToWidthVCL(text, Font, width, wrapped);
    const ThxStringList lines = SplitLines(wrapped);
    for (const std::u16string& line : lines) EXPECT_LE(Width(TrimRight(line)), width) << width;
    ThxWordWidthCodes codes;
    GetWordWidthCodesVCL(text, Font, codes);
    // Where no word is longer than a line, the count agrees with the wrap
    // (a cut word costs the count 5 pixels a line; the wrap cuts characters).
    if (width >= Width(u"Supercalifragilisticexpialidocious-")) EXPECT_EQ(CountWrappedLinesInt(codes, width, 5), int(lines.size())) << width;
  }
}

TEST_F(WordWrapVCL, LineCountAndWidthKeepTheWidthGivenAsAFloor) {
  int32_t lines = 0, width = 0;
  EXPECT_EQ(GetTextLineCountAndWidthVCL(u"one\r\nthree\nx", Font, lines, width), Width(u"three"));
  EXPECT_EQ(lines, 3);
  width = 500;
  EXPECT_EQ(GetTextLineCountAndWidthVCL(u"one", Font, lines, width), 500);
  EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace zv
