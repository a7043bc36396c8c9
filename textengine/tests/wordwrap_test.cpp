// Word breaks, word-width codes, line counting and canvas word wrap.
#include <climits>
#include <gtest/gtest.h>

#include <atomic>
#include <map>

#include "HX.SysUtils.h"
#include "HX.WordWrapUtils.ICU.h"
#include "HX.WordWrapUtils.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// A fixed-pitch measurer that counts what it measures.
class CountingMeasurer : public ThxFixedPitchMeasurer {
 public:
  float TextWidth(const TCanvasFont& Font, const std::u16string& Text) override {
    ++calls;
    return ThxFixedPitchMeasurer::TextWidth(Font, Text);
  }
  // Counts calls, not characters, so a test can tell a fresh measurement from a width that came
  // from the cache or from a passed function.
  std::atomic<int> calls{0};
};

// Canvases whose characters are all as wide as their font size.
class WordWrap : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both registrations are global, so they are made before each test. TearDown takes back only
    // the measurer; the word breaks stay registered for later tests.
    RegisterICUWordBreaks();
    RegisterTextMeasurer(measurer);
  }
  void TearDown() override { RegisterTextMeasurer(nullptr); }
  TBitmapCanvas& Canvas(float charWidth) {
    // The bitmaps are held by pointer, so a canvas reference stays valid when the vector grows and
    // a test can use two canvases at once.
    bitmaps.push_back(std::make_unique<ThxBitmap>());
    bitmaps.back()->Canvas().Font.Size = charWidth;
    return bitmaps.back()->Canvas();
  }
  std::shared_ptr<CountingMeasurer> measurer = std::make_shared<CountingMeasurer>();
  std::vector<std::unique_ptr<ThxBitmap>> bitmaps;
};

// Walks the text as a caller of the iterator must: offsets are 1-based, and each word's length
// leads to the next offset. For "a\r\n\r\nb\n" the offsets asked are 1, 2, 6 and 7.
std::vector<std::pair<std::u16string, bool>> Words(std::u16string_view text) {
  auto words = ThxWordBreaks::Create(text);
  std::vector<std::pair<std::u16string, bool>> out;
  for (size_t offset = 1; offset <= text.size();) {
    bool newLine = false;
    std::u16string w = words->GetNextWordAtOffset(static_cast<int32_t>(offset), newLine);
    out.emplace_back(w, newLine);
    // Moves on by at least one, so an empty word could not keep the loop at the same offset.
    offset += std::max<size_t>(1, w.size());
  }
  return out;
}

TEST(WordBreaksFactory, WithoutARegisteredIteratorItRaises) {
  // An empty method clears whatever an earlier test registered, so the result does not depend on
  // test order.
  ThxWordBreaks::RegisterDefaultCreateMethod({});
  try {
    ThxWordBreaks::Create(u"text");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(),
                 "No default WordBreaks object loaded. Include HX.WordWrapUtils.WIN or HX.WordWrapUtils.MAC in your "
                 "uses clause.");
  }
  // Puts the iterator back, as the registration outlives this test.
  RegisterICUWordBreaks();
  EXPECT_NE(ThxWordBreaks::Create(u"text"), nullptr);
}

TEST_F(WordWrap, IteratorGivesWordsWithOneFollowingSpace) {
  using W = std::vector<std::pair<std::u16string, bool>>;
  EXPECT_EQ(Words(u"hello world"), (W{{u"hello ", false}, {u"world", false}}));
  EXPECT_EQ(Words(u"two  spaces"), (W{{u"two ", false}, {u" ", false}, {u"spaces", false}}));
  // A break that ends the text is no new line; it goes as white space.
  EXPECT_EQ(Words(u"a\r\n\r\nb\n"), (W{{u"a", false}, {u"\r\n\r\n", true}, {u"b", false}, {u"\n", false}}));
  // Only the last character is kept from being a new line, so a closing CR LF comes in two parts:
  // the CR as a new line, the LF as a plain word.
  EXPECT_EQ(Words(u"a\r\n"), (W{{u"a", false}, {u"\r", true}, {u"\n", false}}));
  EXPECT_EQ(Words(u"well-known"), (W{{u"well-", false}, {u"known", false}}));
  EXPECT_EQ(Words(u"\u4E2D\u6587"), (W{{u"\u4E2D", false}, {u"\u6587", false}}));
  EXPECT_EQ(Words(u"no\u00A0break"), (W{{u"no\u00A0break", false}}));
  EXPECT_TRUE(Words(u"").empty());
}

// A code holds at most 254, as 255 marks a line break. A wider word is spread over several codes:
// 600 = 254 + 254 + 92.
TEST_F(WordWrap, WideWordCodesAndTheCache) {
  auto& canvas = Canvas(60);
  ThxWordWidthCache cache;
  ThxWordWidthCodes codes;
  GetWordWidthCodesCached(u"abcdefghij", canvas, &cache, codes);  // 600 pixels
  EXPECT_EQ(codes, (ThxWordWidthCodes{254, 254, 92}));
  GetWordWidthCodesCached(u"abcdefghij", canvas, &cache, codes);
  EXPECT_EQ(codes, (ThxWordWidthCodes{254, 254, 92}));
  EXPECT_EQ(measurer->calls, 1) << "the second time the width comes from the cache";
  EXPECT_EQ(cache.at(u"abcdefghij"), 600);

  // A code of 254 means that the word goes on, so a word exactly 254 wide needs a closing 0.
  // Without it the next word's code would be read as part of this one.
  auto& exact = Canvas(254);
  GetWordWidthCodes(u"x", exact, codes);
  EXPECT_EQ(codes, (ThxWordWidthCodes{254, 0}));
}

TEST_F(WordWrap, CodesForLinesAndEmptyText) {
  auto& canvas = Canvas(10);
  // Filled beforehand to show that the call replaces old codes, even for empty text.
  ThxWordWidthCodes codes{1, 2, 3};
  GetWordWidthCodes(u"", canvas, codes);
  EXPECT_TRUE(codes.empty());
  EXPECT_EQ(CountWrappedLines(codes, 100, 5), 0);
  GetWordWidthCodes(u"ab cd\r\n\r\nef\nx", canvas, codes);
  // "ab " is 30 with its space and "cd" is 20. The run of two CR LF pairs is a single 255.
  EXPECT_EQ(codes, (ThxWordWidthCodes{30, 20, 255, 20, 255, 10}));
  // Widths are rounded halves to even.
  auto& half = Canvas(2.5);
  GetWordWidthCodes(u"a b", half, codes);
  // "a " is exactly 5 and "b" is 2.5, which goes to the even 2, not to 3.
  EXPECT_EQ(codes, (ThxWordWidthCodes{5, 2}));
}

TEST(CountWrappedLines, Cases) {
  struct Case {
    ThxWordWidthCodes codes;
    // The extra is added to what is left of a broken word: 600 in 300 leaves 300 + 5 = 305, then 5
    // + 5 = 10, so three lines. When the width is not above the extra, the extra is left out, as
    // the rest would never shrink: 600 / 3 = 200 lines. A lone 255 gives two lines, one on each
    // side of the break; a width of zero or less gives none.
    double width, extra;
    int lines;
  } cases[] = {
      {{254, 254, 92}, 300, 5, 3},  // 600 broken: 305 left, then 10 left
      {{254, 254, 92}, 600, 5, 1},
      {{100, 100, 100}, 250, 5, 2},
      {{100, 255, 100}, 1000, 5, 2},
      {{255}, 100, 5, 2},
      {{10}, 0, 5, 0},
      {{10}, -1, 5, 0},
      {{}, 100, 5, 0},
      {{0, 0}, 1, 5, 1},
      {{254, 254, 92}, 3, 5, 200},  // a line narrower than the extra still moves on
      {{200}, 0.5, 0, 400},
      // A line far narrower than the word: counted at once, saturated, never looping for ever.
      {{254, 254, 92}, 1e-20, 5, INT32_MAX},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CountWrappedLines(c.codes, c.width, c.extra), c.lines) << c.width;
  }
  EXPECT_EQ(CountWrappedLinesInt({254, 254, 92}, 300, 5), 3);
}

TEST_F(WordWrap, WrapTextToWidth) {
  auto& canvas = Canvas(10);
  std::u16string out;
  // "aaa bbb " is 8 characters, exactly 80, and still fits. The space stays at the end of its
  // line, before the CR LF.
  WrapTextToWidth(u"aaa bbb ccc", canvas, out, 80);
  EXPECT_EQ(out, u"aaa bbb \r\nccc");
  WrapTextToWidth(u"abcdefghijklmnopqrstuvwxy", canvas, out, 100);
  EXPECT_EQ(out, u"abcdefghij\r\nklmnopqrst\r\nuvwxy");
  // Even the space is wider than 5, so it gets a line of its own. The closing line break adds
  // nothing to the output.
  WrapTextToWidth(u"x y\r\n", canvas, out, 5);
  EXPECT_EQ(out, u"x\r\n \r\ny") << "a single character wider than the width stays whole";
  // A run of line breaks is one token of the iterator, so it ends one line.
  WrapTextToWidth(u"one\r\n\r\ntwo\r\n\r\n", canvas, out, 100);
  EXPECT_EQ(out, u"one\r\ntwo") << "never ends with CR LF";
  WrapTextToWidth(u"", canvas, out, 100);
  EXPECT_EQ(out, u"");
  // Each of these characters is two UTF-16 units, so a cut that counted units could fall inside a
  // pair.
  WrapTextToWidth(u"\U0001F600\U0001F600\U0001F600", canvas, out, 15);
  EXPECT_EQ(out, u"\U0001F600\r\n\U0001F600\r\n\U0001F600") << "a surrogate pair is never cut";
}

TEST_F(WordWrap, MeasureTextLines) {
  auto& canvas = Canvas(3);
  int32_t lines = -1;
  double width = -1;
  // CR LF, LF and a lone CR each end a line, and the closing CR LF does not open a fifth. The
  // widest line is "abcd", 4 * 3 = 12.
  MeasureTextLines(u"ab\r\nabcd\ncc\rx\r\n", canvas, lines, width);
  EXPECT_EQ(lines, 4);
  EXPECT_EQ(width, 12);
  MeasureTextLines(u"", canvas, lines, width);
  EXPECT_EQ(lines, 0);
  EXPECT_EQ(width, 0);
  auto& half = Canvas(2.5);
  int32_t rounded = 0;
  // The width is both returned and stored, rounded from 2.5 to the even 2.
  EXPECT_EQ(GetTextLineCountAndWidth(u"a\nb", half, lines, rounded), 2);
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(rounded, 2);
}

// The forms that measure with a function round what it answers as the
// canvas forms round the canvas, and ask it nothing else.
TEST_F(WordWrap, AMeasuringFunctionStandsInForTheCanvas) {
  int calls = 0;
  const ThxTextWidthFunc width = [&calls](const std::u16string& Text) {
    ++calls;
    return 10.4 * double(Text.size());
  };
  ThxWordWidthCodes codes;
  // With no cache passed, each width comes from the function: 31.2 gives 31, 20.8 gives 21, and
  // the 26 letters' 270.4 gives 270 = 254 + 16.
  GetWordWidthCodesCached(u"ab cd\r\nefghijklmnopqrstuvwxyzABCD", width, nullptr, codes);  // 270.4
  EXPECT_EQ(codes, (ThxWordWidthCodes{31, 21, kWordWidthLineBreak, 254, 16}));
  EXPECT_EQ(measurer->calls, 0);
  std::u16string out;
  // "ab cd " measures 62.4 and fits in 65; with "ef" it would be 83.2.
  WrapTextToWidth(u"ab cd ef", width, out, 65);
  EXPECT_EQ(out, u"ab cd \r\nef");
  int32_t lines = 0, rounded = 0;
  EXPECT_EQ(GetTextLineCountAndWidth(u"abc\nab", width, lines, rounded), 31);
  EXPECT_EQ(lines, 2);
  EXPECT_GT(calls, 0);
  EXPECT_EQ(measurer->calls, 0) << "the canvas measurer is never asked";
}

TEST(FontMeasurer, WidthsFromTheFont) {
  ThxFontTextMeasurer measurer;
  TCanvasFont tahoma{u"Tahoma", 20, 0};
  float one = measurer.TextWidth(tahoma, u"W");
  EXPECT_GT(one, 5);
  EXPECT_FLOAT_EQ(measurer.TextWidth(tahoma, u"WW"), 2 * one);
  EXPECT_EQ(measurer.TextWidth(tahoma, u""), 0);
  // A fractional size scales the width in proportion; it is not rounded to a whole size first.
  TCanvasFont half{u"Tahoma", 10.5f, 0};
  EXPECT_NEAR(measurer.TextWidth(half, u"W"), one * 10.5f / 20, 1e-4);
  TCanvasFont bold{u"Tahoma", 20, fsBold};
  EXPECT_GT(measurer.TextWidth(bold, u"W"), one) << "the bold face is wider";

  ThxBitmap bitmap;
  RegisterFontTextMeasurer();
  bitmap.Canvas().Font = tahoma;
  EXPECT_FLOAT_EQ(bitmap.Canvas().TextWidth(u"W"), one);
  // Clears the global measurer, so that later tests do not measure with the font by accident.
  RegisterTextMeasurer(nullptr);
}

TEST(WordWrapProbe, CodesAndLines) {
  auto r = test::RunProbe("zvprobe-textengine", {"wrapcodes", "300", "abcdefghij", "--char-width", "60"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "codes: 254 254 92\nlines: 3\n");
  auto w = test::RunProbe("zvprobe-textengine", {"wrap", "80", "aaa bbb ccc", "--char-width", "10"});
  // The wrapped text is the same as from WrapTextToWidth, but the probe prints LF where that puts
  // CR LF.
  EXPECT_EQ(w.out, "aaa bbb \nccc\n");
}

}  // namespace
}  // namespace zv
