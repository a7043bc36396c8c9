// The flow of verses into slide texts: captions, ranges, reference
// paragraphs and their hidden flags, division over slides and the font
// bounds, with the pinned test fonts.
#include <gtest/gtest.h>

#include "HX.AdvEditAttributes.h"
#include "HX.AdvEditTextData.h"
#include "HX.DPIHelper.h"
#include "ZV.PresentationsScripture.h"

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
  a.MaxFontPt = 30;
  a.MinFontPt = 30;
  a.AllowReflow = true;
  a.ShowReference = true;
  a.ReferenceLocation = srfGroup;
  // At 30 points on this text area the passage takes exactly three slides.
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

}  // namespace
}  // namespace zv
