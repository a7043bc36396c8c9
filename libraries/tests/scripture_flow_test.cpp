// The flow of verses into slide texts: captions, ranges, reference
// paragraphs and their hidden flags, division over slides and the font
// bounds, with the pinned test fonts; John 3 flowed over the output sizes
// at font sizes below, at and above the text's own, and verse numbers kept
// with their words at every width.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "HX.AdvEditAttributes.h"
#include "HX.AdvEditFormat.h"
#include "HX.AdvEditTextData.h"
#include "HX.DPIHelper.h"
#include "HX.SysUtils.h"
#include "ZV.PresentationsScripture.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using C = ThxBibleConnections;

ThxScriptureGroup John3(int From, int Thru, const std::u16string& Text = u"For God so loved the world") {
  ThxScriptureGroup g;
  g.Translation = u"ABC";
  g.BookName = u"John";
  g.AbbrevName = u"Jn";
  g.ChapterNo = 3;
  g.VerseNo = From;
  g.ThruVerse = Thru;
  for (int v = From; v <= Thru; ++v) g.Scripture.push_back(Text);
  g.BibleIDRec = {1, 43, 3};
  return g;
}

ThxScriptureFlowArgs Args(float W, float H) {
  ThxScriptureFlowArgs a;
  a.MaxFontPt = 40;
  a.MinFontPt = 20;
  a.TargetDims.Size = TaeSizeF{W, H};
  return a;
}

struct TRefPara {
  std::u16string Text;
  bool Hidden;
  bool First;
};

// The reference paragraph of a slide text: the first or the last one.
TRefPara RefOf(const ThxFlowedScripture& Item, bool First) {
  const TaeTextData& t = *Item.TextData;
  const TaeRawParagraph& p = t.Paragraph(First ? 0 : t.ParagraphCount() - 1);
  std::u16string text = p.Text();
  while (!text.empty() && (text.back() == u'\u2029' || text.back() == u'\r' || text.back() == u'\n')) text.pop_back();
  return {text, p.WYSIWYGHidden(), First};
}

class ScriptureFlowTest : public ::testing::Test {
 protected:
  std::vector<ThxFlowedScripture> Flow(const ThxScriptureGroupList& Groups, const ThxScriptureFlowArgs& A) {
    return NewFlowedScriptureTextList(DPI, Groups, A, nullptr);
  }
  ThxDPIHelper DPI;
};

TEST_F(ScriptureFlowTest, OnePassageOnOneSlideNamesItsVersesAndRange) {
  const auto items = Flow({John3(16, 18)}, Args(1600, 900));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].Reference, u"John 3:16-18 (ABC)");
  const ThxBibleIDRec range = C::ParseBibleIDRange(uint64_t(items[0].RangeID));
  EXPECT_EQ(range.Translation, 1);
  EXPECT_EQ(range.BookNo, 43);
  EXPECT_EQ(range.VerseNo, 16);
  EXPECT_EQ(range.ThruVerse, 18);
  const TRefPara ref = RefOf(items[0], true);
  EXPECT_EQ(ref.Text, u"John 3:16-18 (ABC)");
  EXPECT_TRUE(ref.Hidden) << "no reference wanted: present but hidden";
  const std::u16string verses = items[0].TextData->Paragraph(1).Text();
  EXPECT_EQ(verses.substr(0, 3), u"16\u00A0");
  EXPECT_NE(verses.find(u" 17\u00A0For God"), std::u16string::npos);
  // The verse numbers are superscript in the scripture style.
  EXPECT_TRUE(items[0].TextData->Paragraph(1).GetRunAtPos(1)->Attributes->IsSuperscript());
}

TEST_F(ScriptureFlowTest, ReferenceModesAndVersePerSlide) {
  ThxScriptureFlowArgs a = Args(1600, 900);
  a.VersePerSlide = true;
  a.ShowReference = true;
  a.ReferenceLocation = srfAfterSlide;
  a.ShowEntireReference = false;
  const auto items = Flow({John3(16, 18)}, a);
  ASSERT_EQ(items.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const std::u16string own = u"Jn 3:" + std::u16string(i == 0 ? u"16" : i == 1 ? u"17" : u"18") + u" (ABC)";
    EXPECT_EQ(items[size_t(i)].Reference, own);
    const TRefPara ref = RefOf(items[size_t(i)], false);
    EXPECT_EQ(ref.Text, own) << "each slide names its own verse";
    EXPECT_FALSE(ref.Hidden);
    EXPECT_EQ(C::ParseBibleIDRange(uint64_t(items[size_t(i)].RangeID)).ThruVerse, 0);
  }
  a.ShowCompletePassage = true;
  EXPECT_EQ(RefOf(Flow({John3(16, 18)}, a)[1], false).Text, u"Jn 3:16-18 (ABC)");
}

TEST_F(ScriptureFlowTest, AGroupDividedOverThreeSlidesShowsTheReferenceOnTheThirdOnly) {
  ThxScriptureFlowArgs a = Args(800, 300);
  a.MaxFontPt = 45;
  a.MinFontPt = 45;
  a.AllowReflow = true;
  a.ShowReference = true;
  a.ReferenceLocation = srfGroup;
  // At 45 points on this text area the passage takes exactly three slides.
  const std::u16string longText = u"In the beginning was the Word";
  const auto items = Flow({John3(16, 18, longText)}, a);
  ASSERT_EQ(items.size(), 3u);
  for (size_t i = 0; i < items.size(); ++i) {
    const TRefPara ref = RefOf(items[i], false);
    EXPECT_EQ(ref.Text, u"John 3:16-18 (ABC)") << i;
    EXPECT_EQ(ref.Hidden, i != 2) << "the reference shows on the third slide only: " << i;
    const ThxBibleIDRec range = C::ParseBibleIDRange(uint64_t(items[i].RangeID));
    // The passage divides inside verses: each slide's range runs from the
    // verse it starts in to the verse it ends in.
    EXPECT_EQ(range.VerseNo, 16 + int(i)) << i;
    EXPECT_EQ(range.ThruVerse, i == 2 ? 0 : 17 + int(i)) << i;
  }
  a.AllowReflow = false;
  EXPECT_EQ(Flow({John3(16, 18, longText)}, a).size(), 1u) << "without reflow the passage stays whole";
}

TEST_F(ScriptureFlowTest, AMinimumAboveTheMaximumFitsAtTheMaximumAndEmptyGroupsAddNothing) {
  ThxScriptureFlowArgs bounded = Args(1600, 900);
  bounded.MaxFontPt = 24;
  bounded.MinFontPt = 24;
  ThxScriptureFlowArgs inverted = bounded;
  inverted.MinFontPt = 60;
  const auto a = Flow({John3(16, 16)}, bounded);
  const auto b = Flow({John3(16, 16)}, inverted);
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_FLOAT_EQ(b[0].TextData->Paragraph(1).GetRunAtPos(4)->Attributes->SizeScaled(),
                  a[0].TextData->Paragraph(1).GetRunAtPos(4)->Attributes->SizeScaled());
  ThxScriptureGroup empty = John3(5, 4);
  ThxScriptureGroup missing = John3(1, 2);
  missing.Scripture.resize(1);  // verse 2 has no text
  const auto c = Flow({empty, missing}, Args(1600, 900));
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].Reference, u"John 3:1-2 (ABC)");
  EXPECT_TRUE(Flow({empty}, Args(1600, 900)).empty());
}

// ---- John 3 over the output sizes ------------------------------------------

// Verses From..Thru of John 3 as the test data holds them (one verse a line).
ThxScriptureGroup John3Text(int From, int Thru) {
  std::ifstream in(test::TestData("scripture/john3.txt"));
  std::vector<std::u16string> verses;
  for (std::string line; std::getline(in, line);) verses.push_back(Utf8ToUtf16(line));
  EXPECT_EQ(verses.size(), 36u);
  ThxScriptureGroup g = John3(From, Thru);
  g.Scripture.clear();
  for (int v = From; v <= Thru; ++v) g.Scripture.push_back(verses.at(size_t(v - 1)));
  return g;
}

// The lines of a slide text as the output lays it out at the target width:
// each line the texts of its items.
std::vector<std::vector<std::u16string>> LinesOf(const TaeTextData& Text, float Width) {
  TaeTextData copy;
  copy.Assign(Text, true);
  TaeTextFormatterWin formatter(ThxDPIHelper::Create());
  formatter.Format(copy, Width);
  std::vector<std::vector<std::u16string>> lines;
  for (const IaeFormattedItemWinPtr& item : formatter.GetMeasuredItems()) {
    const size_t line = size_t(std::max(item->GetLineIndex(), 0));
    if (lines.size() <= line) lines.resize(line + 1);
    lines[line].push_back(item->GetText());
  }
  return lines;
}

bool IsBlank(const std::u16string& S) {
  return S.find_first_not_of(u" \u00A0\u2029\u2028\r\n") == std::u16string::npos;
}

int WordsIn(const std::u16string& S) {
  int words = 0;
  bool in = false;
  for (char16_t c : S) {
    const bool space = c == u' ' || c == u'\u2029' || c == u'\u2028' || c == u'\r' || c == u'\n';
    if (!space && !in) ++words;
    in = !space;
  }
  return words;
}

// The visible verse text of a slide (its reference paragraph is hidden).
std::u16string VersesOf(const ThxFlowedScripture& Item) {
  std::u16string text;
  const TaeTextData& t = *Item.TextData;
  for (int p = 0; p < t.ParagraphCount(); ++p) {
    if (t.Paragraph(p).WYSIWYGHidden()) continue;
    std::u16string para = t.Paragraph(p).Text();
    while (!para.empty() && (para.back() == u'\u2029' || para.back() == u'\r' || para.back() == u'\n'))
      para.pop_back();
    text += para;
  }
  return text;
}

// The size of the verse text on a slide: its last run's, in points.
float SizeOf(const ThxFlowedScripture& Item) {
  const TaeTextData& t = *Item.TextData;
  for (int p = 0; p < t.ParagraphCount(); ++p) {
    const TaeRawParagraph& para = t.Paragraph(p);
    if (para.WYSIWYGHidden() || para.TextLength() == 0) continue;
    return para.GetRunAtPos(para.TextLength())->Attributes->SizeScaled();
  }
  return 0;
}

// How many words the lines of the whole passage take at a size and width:
// the fewest on a line that is not the passage's last.
int LineCapacity(const ThxScriptureGroup& Group, float Points, float Width) {
  std::u16string plain;
  for (const std::u16string& v : Group.Scripture) plain += (plain.empty() ? u"" : u" ") + v;
  TaeTextAttributes attributes;
  attributes.SetSizeScaled(Points);
  TaeParagraphAttributes paragraph;
  TaeTextData text;
  text.NewParagraph(0, TaeNewParagraphUseAttribute::paNew, &paragraph, &attributes);
  text.Paragraph(0).AppendText(plain, &attributes, false);
  const auto lines = LinesOf(text, Width);
  int fewest = WordsIn(plain);
  for (size_t l = 0; l + 1 < lines.size(); ++l) {
    std::u16string line;
    for (const std::u16string& piece : lines[l]) line += piece;
    fewest = std::min(fewest, WordsIn(line));
  }
  return fewest;
}

struct TFlowSize {
  float W, H;
};
constexpr TFlowSize kOutputSizes[] = {{640, 360}, {1280, 720}, {1920, 1080}, {3840, 2160}};

// Fitted below the text's own 20 points, at it and above it: the slides
// always hold whole lines of words, fewer slides as the output grows, and
// together the whole passage.
TEST_F(ScriptureFlowTest, AChapterFlowsIntoFewerFullerSlidesAsTheOutputGrows) {
  const ThxScriptureGroup chapter = John3Text(1, 36);
  std::u16string whole;
  for (int v = 1; v <= 36; ++v)
    whole +=
        (v > 1 ? u" " : u"") + Utf8ToUtf16(std::to_string(v)) + u"\u00A0" + chapter.Scripture[size_t(v - 1)];
  const std::pair<int, int> fonts[] = {{10, 14}, {20, 20}, {40, 60}};
  for (const auto& [minPt, maxPt] : fonts) {
    std::vector<size_t> counts;
    for (const TFlowSize& size : kOutputSizes) {
      SCOPED_TRACE(testing::Message() << minPt << "-" << maxPt << " pt at " << size.W << "x" << size.H);
      ThxScriptureFlowArgs a = Args(size.W, size.H);
      a.MinFontPt = minPt;
      a.MaxFontPt = maxPt;
      a.AllowReflow = true;
      const auto items = Flow({chapter}, a);
      ASSERT_FALSE(items.empty());
      counts.push_back(items.size());
      std::u16string joined;
      for (size_t i = 0; i < items.size(); ++i) {
        const std::u16string verses = VersesOf(items[i]);
        // A slide ends where a line ends, at a space the next slide drops.
        joined += (joined.empty() || joined.back() == u' ' ? u"" : u" ") + verses;
        if (i + 1 == items.size()) continue;
        const float points = SizeOf(items[i]);
        EXPECT_GE(WordsIn(verses), LineCapacity(chapter, points, size.W))
            << "slide " << i + 1 << " of " << items.size() << " at " << points
            << " pt: " << Utf16ToUtf8(verses);
      }
      EXPECT_EQ(Utf16ToUtf8(joined.substr(0, joined.find_last_not_of(u' ') + 1)), Utf16ToUtf8(whole))
          << "the slides hold the passage, in order";
    }
    for (size_t s = 1; s < counts.size(); ++s)
      EXPECT_LE(counts[s], counts[s - 1])
          << minPt << "-" << maxPt << " pt: no more slides on a larger output";
    if (counts.front() > 1) {
      EXPECT_LT(counts.back(), counts.front()) << minPt << "-" << maxPt << " pt: fewer slides at 3840x2160";
    }
    RecordProperty("slides_" + std::to_string(minPt) + "_" + std::to_string(maxPt),
                   std::to_string(counts[0]) + "," + std::to_string(counts[1]) + "," +
                       std::to_string(counts[2]) + "," + std::to_string(counts[3]));
  }
}

// John 3:16-18 on a 1920x1080 output: between 40 and 60 points the
// passage fits one slide at 60 (ten lines); a size that needs two to three
// screens of it gives three to six slides, each of several lines.
TEST_F(ScriptureFlowTest, ThreeVersesAtFullHighDefinitionTakeOneSlideOrAFew) {
  const struct {
    int MinPt, MaxPt;
    size_t Fewest, Most;
  } cases[] = {{40, 60, 1, 1}, {80, 100, 3, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.MinPt << "-" << c.MaxPt << " pt");
    ThxScriptureFlowArgs a = Args(1920, 1080);
    a.MinFontPt = c.MinPt;
    a.MaxFontPt = c.MaxPt;
    a.AllowReflow = true;
    const auto items = Flow({John3Text(16, 18)}, a);
    EXPECT_GE(items.size(), c.Fewest);
    EXPECT_LE(items.size(), c.Most);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(C::ParseBibleIDRange(uint64_t(items.front().RangeID)).VerseNo, 16);
    EXPECT_FLOAT_EQ(SizeOf(items.front()), float(c.MaxPt)) << "fitted at the largest size the slides allow";
  }
}

// No line, and so no slide, ends with a verse number, and none starts with
// the no-break space after one: the number stays with its first word.
TEST_F(ScriptureFlowTest, AVerseNumberStaysWithItsWordsAtEveryWidth) {
  const ThxScriptureGroup passage = John3Text(14, 21);
  for (int step = 0; step < 20; ++step) {
    const float width = 200 + step * (1920 - 200) / 19.0f;
    SCOPED_TRACE(testing::Message() << "width " << width);
    ThxScriptureFlowArgs a = Args(width, width * 9 / 16);
    a.MinFontPt = 20;
    a.MaxFontPt = 40;
    a.AllowReflow = true;
    const auto items = Flow({passage}, a);
    for (size_t i = 0; i < items.size(); ++i) {
      const auto lines = LinesOf(*items[i].TextData, width);
      for (size_t l = 0; l < lines.size(); ++l) {
        std::u16string text;
        for (const std::u16string& piece : lines[l])
          if (!IsBlank(piece) || !text.empty()) text += piece;
        if (IsBlank(text)) continue;
        const size_t end = text.find_last_not_of(u" \u00A0\u2029\u2028\r\n");
        EXPECT_FALSE(text[end] >= u'0' && text[end] <= u'9')
            << "slide " << i + 1 << " line " << l + 1 << " ends with a verse number: " << Utf16ToUtf8(text);
        EXPECT_NE(lines[l].front().front(), u'\u00A0') << "slide " << i + 1 << " line " << l + 1;
      }
    }
  }
}

}  // namespace
}  // namespace zv
