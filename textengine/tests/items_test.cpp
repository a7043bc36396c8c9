// Measured items: pieces, scripts and directions, fallback fonts, super-
// and subscript, tags and the measurement cache.
#include <gtest/gtest.h>

#include <algorithm>

#include "HX.AdvEditScript.h"
#include "HX.AdvEditTextUtils.h"
#include "HX.Hash.h"
#include "format_support.h"

namespace zv {
namespace {

using namespace formattest;

// Item offsets count from 1 over the whole text, and a paragraph separator takes a position of its
// own. The probe test further down prints offset 7 for paragraph 1 of this same fixture, so
// paragraph 0 fills positions 1 to 6.
TEST(FormatItems, EmptyAndSpaceParagraphsGiveOneSeparatorItem) {
  auto text = LoadFixture("space.rtf");
  auto f = NewFormatter();
  f->Format(*text, 300.0f);
  // The call takes a zero-based paragraph index and no text, so Format has to run first to give
  // the formatter the text it works on.
  std::vector<IaeFormattedItemWinPtr> para1 = f->CreateParaFormattedItems(1);
  ASSERT_EQ(para1.size(), 1u);
  EXPECT_EQ(para1[0]->GetText(), u"\u2029");
  EXPECT_TRUE(para1[0]->GetEmptyParagraph());
  EXPECT_TRUE(para1[0]->GetFirstInParagraph());
  EXPECT_TRUE(para1[0]->GetLastInParagraph());
  EXPECT_EQ(para1[0]->GetOffsetInText(), text->GetCharIndexForParagraph(1));
  EXPECT_FALSE(f->CreateParaFormattedItems(0)[0]->GetEmptyParagraph());
}

// The fixture's word has 450 letters, so the cuts give 200 + 200 + 50, and the paragraph separator
// follows as a fourth item. The cuts do not follow from the width: the line tests get the same
// pieces at width 100.
TEST(FormatItems, LongWordIsCutIntoPiecesOf200) {
  auto text = LoadFixture("longword.rtf");
  auto f = NewFormatter();
  f->Format(*text, 300.0f);
  const auto& items = f->FormattedEditItems();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0]->GetText().size(), 200u);
  EXPECT_EQ(items[1]->GetText().size(), 200u);
  EXPECT_EQ(items[2]->GetText().size(), 50u);
  EXPECT_EQ(items[3]->GetText(), u"\u2029");
  // CanBreak speaks of the edge before an item, not after it. Nothing precedes the first piece, so
  // it is false there; the second and third begin at a cut and may start a line.
  EXPECT_FALSE(items[0]->Data()->CanBreak);
  EXPECT_TRUE(items[1]->Data()->CanBreak) << "a forced cut is a break opportunity";
  EXPECT_TRUE(items[2]->Data()->CanBreak);
  // The first piece covers offsets 1 to 200, so the second starts at 201.
  EXPECT_EQ(items[1]->GetOffsetInText(), 201);
  EXPECT_EQ(items[1]->GetLineIndex(), 1) << "the line breaks before the second piece";
}

TEST(FormatItems, RightToLeftScriptsKeepTheirScriptAndDirection) {
  struct Case {
    const char* fixture;
    const char* script;
  } cases[] = {{"hebrew.rtf", "Hebr"}, {"arabic.rtf", "Arab"}};
  for (const Case& c : cases) {
    auto text = LoadFixture(c.fixture);
    auto f = NewFormatter();
    f->Format(*text, 400.0f);
    const auto& items = f->FormattedEditItems();
    ASSERT_GE(items.size(), 3u) << c.fixture;
    // Words and the spaces between them are separate items, so 0 and 2 are taken and item 1 is
    // passed over.
    for (int i : {0, 2}) {
      const TaeFormatterItemData& d = *items[i]->Data();
      EXPECT_TRUE(d.ScriptAnalysis.fRTL) << c.fixture << " " << i;
      EXPECT_EQ(ScriptShortName(d.ScriptAnalysis.eScript), c.script) << c.fixture;
      EXPECT_GT(d.GlyphCount, 0);
      // Clust has one entry per UTF-16 unit, AdvanceWidths one per glyph plus a closing zero. A
      // loop that pairs widths with glyphs must stop at GlyphCount, not at the size of the width
      // array.
      EXPECT_EQ(d.Clust.size(), d.Text.size());
      EXPECT_EQ(d.AdvanceWidths.size(), static_cast<size_t>(d.GlyphCount) + 1);
      EXPECT_EQ(d.AdvanceWidths.back(), 0);
      // Glyphs are stored left to right as drawn, while Clust is indexed in reading order. In a
      // right-to-left word of four glyphs the first character maps to glyph 3, so code that walks
      // both arrays in step would pair the wrong entries.
      EXPECT_EQ(d.Clust[0], d.GlyphCount - 1) << "the first character is the rightmost glyph";
    }
  }
}

TEST(FormatItems, MissingScriptIsMeasuredWithAFallbackFamily) {
  auto text = LoadFixture("thai.rtf");
  auto f = NewFormatter();
  f->Format(*text, 400.0f);
  const auto& items = f->FormattedEditItems();
  ASSERT_GE(items.size(), 2u);
  const TaeFormatterItemData& d = *items[0]->Data();
  EXPECT_EQ(ScriptShortName(d.ScriptAnalysis.eScript), "Thai");
  // The substitute family is kept on the item, and UseFont returns it. Code that shapes or draws
  // the item again has to ask UseFont, because glyph indices mean nothing in a font other than the
  // one that produced them.
  EXPECT_FALSE(d.OverrideFont.empty());
  EXPECT_NE(d.OverrideFont, u"Liberation Sans");
  // Glyph index 0 is the missing-glyph shape in TrueType and OpenType fonts, so a single zero
  // would mean that the chosen family does not cover the word.
  for (uint16_t g : d.Glyphs) EXPECT_NE(g, 0) << "no missing glyphs in " << U8(d.OverrideFont);
  EXPECT_EQ(items[0]->UseFont(), d.OverrideFont);
}

TEST(FormatItems, SuperscriptIsMeasuredAt65PercentAndRaised) {
  auto text = LoadFixture("super.rtf");
  auto f = NewFormatter();
  f->Format(*text, 400.0f);
  const auto& items = f->FormattedEditItems();
  ASSERT_GE(items.size(), 2u);
  const TaeFormatterItemData& normal = *items[0]->Data();
  const TaeFormatterItemData& super = *items[1]->Data();
  ASSERT_TRUE(super.RenderAttributes->IsSuperscript());
  // 20 pt at 65 % is 13 pt: the font of a plain 13 pt run.
  TaeTextAttributes small;
  small.SetFont(u"Tahoma");
  small.SetSize(13);
  TaeLogicalFont font13 = TaeLogicalFont::FromPointSize(u"Tahoma", 13, 96, false, false);
  TOutlineTextMetricW m13;
  // The expected height is read from a real 13 pt font and not computed as 65 % of the normal
  // height: tmHeight is a whole number of pixels and does not scale exactly with the point size.
  ASSERT_TRUE(font13.GetOutlineTextMetrics(m13));
  EXPECT_EQ(super.Height, m13.otmTextMetrics.tmHeight);
  // The bound is 0.7 and not 0.65 to leave room for that rounding.
  EXPECT_LT(super.Height, normal.Height * 0.7f);
  // Multiplying by 100 / 65 first restores the full-size height, and the lift is 30 % of that, not
  // of the reduced height. A height of 26 gives 40 and so an adjustment of -12; negative means up,
  // since tops grow down the page.
  EXPECT_FLOAT_EQ(super.SuperSubAdjust, super.Height * 100 / 65 * -30 / 100);
  EXPECT_EQ(normal.SuperSubAdjust, 0);
}

TEST(FormatItems, SecondFormatMeasuresNothingAgainAndAChangedParagraphHitsTheCache) {
  auto text = LoadFixture("words.rtf");
  auto f = NewFormatter();
  f->Format(*text, 300.0f);
  // The counters run on over the formatter's life, so each step is judged by its difference from a
  // snapshot taken just before it.
  int64_t hits = f->MeasureCacheHits(), misses = f->MeasureCacheMisses();
  const int64_t reused = f->ParagraphsReused();
  f->Format(*text, 300.0f);
  // A reused paragraph does not consult the measurement cache at all, which is why the hits stay
  // at zero here along with the misses.
  EXPECT_EQ(f->MeasureCacheHits() - hits, 0) << "the paragraphs' items are made from the last format's";
  EXPECT_EQ(f->MeasureCacheMisses() - misses, 0);
  EXPECT_EQ(f->ParagraphsReused() - reused, text->ParagraphCount());
  // Without its caches the formatter measures as a new one does.
  f->ClearMeasurementCache();
  // Clearing has to drop the reusable paragraphs as well as the measurements: if they survived,
  // the next format would count no misses and could not match a new formatter. Hits need not be
  // zero afterwards, as a word repeated in the text finds the entry made earlier in the same pass.
  hits = f->MeasureCacheHits();
  misses = f->MeasureCacheMisses();
  f->Format(*text, 300.0f);
  auto fresh = NewFormatter();
  fresh->Format(*text, 300.0f);
  EXPECT_EQ(f->MeasureCacheMisses() - misses, fresh->MeasureCacheMisses());
  EXPECT_EQ(f->MeasureCacheHits() - hits, fresh->MeasureCacheHits());

  auto twice = PlainText(u"Hello\r\nHello");
  auto g = NewFormatter();
  g->Format(*twice, 300.0f);
  // Four items are made, a word and a separator for each paragraph, but equal text with equal
  // attributes shares an entry, which leaves two.
  EXPECT_EQ(g->MeasureCacheCount(), 2u) << "\"Hello\" and the separator, shared by both paragraphs";
  // Switching the cache off empties it at once, without waiting for the next Format.
  g->SetCacheMeasurements(false);
  EXPECT_EQ(g->MeasureCacheCount(), 0u);
}

TEST(FormatItems, FontScaleChangesTheMeasuredFont) {
  auto text = PlainText(u"Scale");
  auto f = NewFormatter();
  f->Format(*text, 1000.0f);
  // Taken by value: the next Format makes new items, and a reference into the old ones could be
  // left dangling.
  const TaeFormatterItemData before = *f->FormattedEditItems()[0]->Data();
  f->SetFontScale(2);
  f->Format(*text, 1000.0f);
  const TaeFormatterItemData& after = *f->FormattedEditItems()[0]->Data();
  // The tolerance allows for rounding to whole pixels, which happens separately at each scale.
  EXPECT_NEAR(after.Width, before.Width * 2, 2);
  EXPECT_NEAR(after.Height, before.Height * 2, 2);
  ASSERT_NE(after.OutlineTextMetricPtr, before.OutlineTextMetricPtr) << "metrics of the scaled font, not the first";
  EXPECT_NEAR(after.PixelDescent, before.PixelDescent * 2, 1);
}

TEST(FormatItems, MeasurementCacheIsBounded) {
  std::u16string words;
  // The words w0, w1 and so on are all different and outnumber the capacity by 300, so a cache
  // that did not drop entries would end well over the limit.
  const int count = static_cast<int>(TaeTextFormatterWin::kMeasurementsCacheCapacity) + 300;
  for (int i = 0; i < count; ++i) words += Utf8ToUtf16("w" + std::to_string(i) + " ");
  auto text = PlainText(words);
  auto f = NewFormatter();
  f->Format(*text, 100000.0f);
  EXPECT_LE(f->MeasureCacheCount(), TaeTextFormatterWin::kMeasurementsCacheCapacity);
  EXPECT_LE(f->ScriptCacheCount(), TaeTextFormatterWin::kScriptCacheCapacity);
  // Each word is followed by a space item, so more than count items come out. It also shows that
  // dropping cache entries costs the layout no items.
  EXPECT_GT(f->FormattedEditItems().size(), static_cast<size_t>(count));
}

TEST(FormatItems, TagRunsGetTheirOwnPaddedItems) {
  InitFontFallbacks();
  auto make = [] {
    auto text = std::make_unique<TaeTextData>();
    text->SetText(u"Time ");
    TaeTextAttributes attrs;
    text->AppendImmutable(TaeTextRunImmutableType::itTagText, u"12:00 pm", u"{clock}", &attrs);
    text->AppendText(u" end", &attrs);
    return text;
  };
  auto text = make();
  auto f = NewFormatter();
  f->Format(*text, 1000.0f);
  std::vector<IaeFormattedItemWinPtr> tags;
  for (const auto& item : f->FormattedEditItems())
    if (item->GetImmutableType() == TaeTextRunImmutableType::itTagText) tags.push_back(item);
  ASSERT_FALSE(tags.empty());
  // The padding sits at the outer ends of the tag, half the item's height on each side: a piece 30
  // high at the start of the tag gets 15 on its left.
  EXPECT_FLOAT_EQ(tags.front()->GetPadding().Left, tags.front()->GetHeight() / 2);
  EXPECT_FLOAT_EQ(tags.back()->GetPadding().Right, tags.back()->GetHeight() / 2);
  // The loop starts at 1 because the first piece is exempt: the text before it ends in a space,
  // where a line may break.
  for (size_t i = 1; i < tags.size(); ++i) EXPECT_FALSE(tags[i]->Data()->CanBreak) << "a tag never breaks inside";

  // The switch shows in the items after the next Format. Ordinary text is checked along with the
  // tag's pieces.
  f->SetTagFormatting(false);
  f->Format(*text, 1000.0f);
  for (const auto& item : f->FormattedEditItems()) EXPECT_EQ(item->GetPadding().Left, 0);
}

TEST(FormatItems, ALineSeparatorInsideATagContinuesItOnTheNextLine) {
  InitFontFallbacks();
  auto text = std::make_unique<TaeTextData>();
  text->SetText(u"Sing ");
  TaeTextAttributes attrs;
  text->AppendImmutable(TaeTextRunImmutableType::itTagText, u"the chorus\u2028of the song", u"{chorus}", &attrs);
  text->AppendText(u" now", &attrs);
  auto f = NewFormatter();
  f->Format(*text, 1000.0f);
  std::vector<IaeFormattedItemWinPtr> tags;
  for (const auto& item : f->FormattedEditItems())
    if (item->GetImmutableType() == TaeTextRunImmutableType::itTagText) tags.push_back(item);
  auto separator = std::find_if(tags.begin(), tags.end(), [](const auto& i) { return i->GetText() == u"\u2028"; });
  ASSERT_NE(separator, tags.end()) << "the separator is an item of its own";
  ASSERT_NE(separator, tags.begin());
  ASSERT_NE(separator + 1, tags.end());
  // The three assertions above make this arithmetic valid: the separator was found, is not the
  // first piece and is not the last. Without them a step either way could leave the vector.
  const IaeFormattedItemWinPtr before = *(separator - 1), after = *(separator + 1);
  // Here is the one exception to the rule that a tag does not break inside: the U+2028 piece may
  // break, and the pieces around it keep the ban.
  EXPECT_TRUE((*separator)->Data()->CanBreak);
  EXPECT_FALSE(after->Data()->CanBreak) << "the words after it still do not break";
  EXPECT_EQ(tags.front()->GetLineIndex(), 0);
  EXPECT_EQ(after->GetLineIndex(), 1);
  EXPECT_EQ(tags.back()->GetLineIndex(), 1);
  EXPECT_FLOAT_EQ(before->GetPadding().Right, before->GetHeight() / 2) << "each line of the tag has rounded ends";
  EXPECT_FLOAT_EQ(after->GetPadding().Left, after->GetHeight() / 2);
  // The separator gets no left padding, so the rounded ends belong to the text on either side of
  // it.
  EXPECT_EQ((*separator)->GetPadding().Left, 0);
}

TEST(FormatItems, TinyWidthFormatsAtOneAndHiddenParagraphsHaveNoItems) {
  auto text = PlainText(u"shown\r\nhidden\r\nshown");
  text->Paragraph(1).SetWYSIWYGHidden(true);
  auto f = NewFormatter();
  f->Format(*text, 0.5f);
  // A width below 1 is raised to 1, so 0.5 reads back as 1.
  EXPECT_EQ(f->FormatWidth(), 1);
  EXPECT_TRUE(f->CreateParaFormattedItems(1).empty());
  // With an entry for the hidden paragraph too, the table can be indexed by paragraph number;
  // skipping it would put paragraph 2's entry at index 1.
  EXPECT_EQ(f->MeasureBulletParagraphIndex().size(), 3u) << "every paragraph has its bullet entry";
  // The hidden flag is still set on paragraph 1, but this mode ignores it, so the same paragraph
  // now yields items.
  f->SetFormatMode(TaeFormatMode::fmPlainText);
  f->Format(*text, 300.0f);
  EXPECT_FALSE(f->CreateParaFormattedItems(1).empty());
}

TEST(FormatItems, HiddenParagraphsAtCaretKeepTheirLinesAndShowOnlyWithTheCaret) {
  auto text = PlainText(u"shown\r\nhidden\r\nshown");
  text->Paragraph(1).SetWYSIWYGHidden(true);
  auto f = NewFormatter();
  f->Format(*text, 300.0f);
  const int32_t skippedLines = static_cast<int32_t>(f->Lines().size());
  // Both hashes start from the same basis and the call folds the settings into its argument, so a
  // difference can come from nothing but the setting changed between the two calls.
  uint32_t without = kFNV1aOffsetBasis, with = kFNV1aOffsetBasis;
  f->UpdateSettingsFNVHash(without);
  f->SetHiddenParagraphsAtCaret(true);
  f->UpdateSettingsFNVHash(with);
  EXPECT_NE(with, without);
  EXPECT_FALSE(f->Formatted()) << "the setting changes the layout";
  f->Format(*text, 300.0f);
  // One line more, because the word "hidden" fits on a single line at this width.
  EXPECT_EQ(static_cast<int32_t>(f->Lines().size()), skippedLines + 1);
  std::vector<IaeFormattedItemWinPtr> hidden = f->CreateParaFormattedItems(1);
  ASSERT_FALSE(hidden.empty());
  // The layout makes room for the paragraph, and this flag on each item tells that it shows only
  // with the caret there. Paragraph 2 proves that the flag does not spill over to its neighbour.
  for (const auto& item : hidden) EXPECT_FALSE(item->GetVisibleWithoutCaret());
  for (const auto& item : f->CreateParaFormattedItems(2)) EXPECT_TRUE(item->GetVisibleWithoutCaret());
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST(FormatProbe, ItemsPrintsPiecesAndCacheHits) {
  auto r = test::RunProbe("zvprobe-textengine", {"items", test::TestData("format/space.rtf"), "300"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The probe prints the separator U+2029 as a pilcrow sign.
  EXPECT_NE(r.out.find("para=1 text=\"\u00B6\" offset=7"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("empty=true"), std::string::npos);
  // Three reused paragraphs with neither hits nor misses are the counts of a repeated format of
  // unchanged text, as in the formatter's own cache test above.
  EXPECT_NE(r.out.find("paragraphs_reused: 3\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("measure_cache_hits: 0\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("measure_cache_misses: 0\n"), std::string::npos);
  auto bad = test::RunProbe("zvprobe-textengine", {"items", "/nonexistent.rtf", "300"});
  EXPECT_EQ(bad.exit_code, 1);
  // With a start position of 0, rfind can match at index 0 alone, which makes this a starts-with
  // test.
  EXPECT_EQ(bad.err.rfind("error:", 0), 0u);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST(ScriptShaping, LigatureClustersAndCaretPositions) {
  InitFontFallbacks();
  std::vector<TaeScriptItem> items = ScriptItemize(u"\u0644\u0627 ab");
  // The last item is an end marker, so three items mean two real runs: the Arabic pair and the
  // rest.
  ASSERT_GE(items.size(), 3u);
  const TScriptAnalysis arabic = items[0].a;
  ASSERT_TRUE(arabic.fRTL);
  TaeItemMeasurements m;
  bool missing = true;
  TaeScriptFont font(u"DejaVu Sans", 40, false, false);
  ASSERT_TRUE(font.Valid());
  ASSERT_TRUE(ScriptShapeAndPlace(font, u"\u0644\u0627", arabic, m, missing));
  EXPECT_EQ(m.GlyphCount, 1);
  EXPECT_FALSE(missing);
  ASSERT_EQ(m.Clust.size(), 2u);
  EXPECT_EQ(m.Clust[0], m.Clust[1]) << "lam-alef is one cluster";
  int32_t total = 0;
  // The sum stops at GlyphCount and gives the run's width, against which the caret positions are
  // checked.
  for (int32_t g = 0; g < m.GlyphCount; ++g) total += m.AdvanceWidths[g];
  int32_t x0, x1, x2;
  // The trailing edge of character -1 is the leading edge of character 0. With a width of 41 the
  // three calls give 41, then 41 - 20 = 21 inside the single glyph, then 0 at the left end.
  ASSERT_TRUE(ScriptCPtoX(-1, true, 2, m.GlyphCount, m.Clust, m.AdvanceWidths, arabic, x0));
  ASSERT_TRUE(ScriptCPtoX(0, true, 2, m.GlyphCount, m.Clust, m.AdvanceWidths, arabic, x1));
  ASSERT_TRUE(ScriptCPtoX(1, true, 2, m.GlyphCount, m.Clust, m.AdvanceWidths, arabic, x2));
  EXPECT_EQ(x0, total) << "a right-to-left run starts at its right edge";
  EXPECT_EQ(x1, total - total / 2) << "the ligature's caret splits it evenly";
  EXPECT_EQ(x2, 0);
  int32_t cp, trailing;
  ASSERT_TRUE(ScriptXtoCP(total - 1, 2, m.GlyphCount, m.Clust, m.AdvanceWidths, arabic, cp, trailing));
  EXPECT_EQ(cp, 0);
  EXPECT_EQ(trailing, 0) << "near the right edge: before the first character";
  ASSERT_TRUE(ScriptXtoCP(-5, 2, m.GlyphCount, m.Clust, m.AdvanceWidths, arabic, cp, trailing));
  // The sum names the caret position whichever way it is split between character and trailing
  // count; 2 is the end of the text, which lies to the left in this run.
  EXPECT_EQ(cp + trailing, 2);
}

TEST(ScriptItems, CommonCharactersAndBracketsJoinTheirNeighbours) {
  std::vector<TaeScriptItem> items = ScriptItemize(u"123 abc (\u05D0\u05D1) def.");
  ASSERT_GE(items.size(), 2u);
  EXPECT_EQ(ScriptShortName(items[0].a.eScript), "Latn") << "leading digits take the following script";
  EXPECT_EQ(items[0].iCharPos, 0);
  // The end marker carries the text's length, 17, so the length of a run is the next item's start
  // minus its own.
  EXPECT_EQ(items.back().iCharPos, 17);
  bool hebrew = false;
  // The loop stops one short because it reads item i + 1, and the last item is the end marker and
  // no run.
  for (size_t i = 0; i + 1 < items.size(); ++i)
    if (ScriptShortName(items[i].a.eScript) == "Hebr") {
      hebrew = true;
      EXPECT_TRUE(items[i].a.fRTL);
      // "123 abc (" fills positions 0 to 8, the two Hebrew letters 9 and 10, and the closing
      // bracket 11.
      EXPECT_EQ(items[i].iCharPos, 9);
      EXPECT_EQ(items[i + 1].iCharPos, 11) << "the closing bracket goes with its opening one";
    }
  EXPECT_TRUE(hebrew);
  // ScriptBreak fills one entry per UTF-16 unit, so the array must be at least as long as the
  // text, here 7.
  TScriptLogAttr attrs[7];
  ScriptBreak(u"ab  cd.", TScriptAnalysis{}, attrs);
  EXPECT_TRUE(attrs[0].fWordStop && attrs[0].fCharStop);
  EXPECT_TRUE(attrs[2].fWhiteSpace && attrs[3].fWhiteSpace);
  // A soft break is marked on the character that would start the new line: the "c" at 4 after both
  // spaces, not the spaces themselves.
  EXPECT_TRUE(attrs[4].fSoftBreak && attrs[4].fWordStop);
  EXPECT_FALSE(attrs[1].fSoftBreak);
}

// A no-break space is no place to break a line (line-break class GL): the
// number before it and the word after it stay on one line at every width,
// and the space still counts as white space everywhere else.
TEST(ScriptItems, ANoBreakSpaceHoldsItsNeighboursOnOneLine) {
  TScriptLogAttr attrs[6];
  ScriptBreak(u"17\u00A0For", TScriptAnalysis{}, attrs);
  EXPECT_FALSE(attrs[2].fWhiteSpace) << "no break opportunity at the no-break space";
  EXPECT_FALSE(attrs[3].fSoftBreak) << "none after it";
  EXPECT_TRUE(IsWhiteSpace(u'\u00A0'));
  EXPECT_FALSE(IsBreakingWhiteSpace(u'\u00A0'));
  EXPECT_FALSE(IsBreakingWhiteSpace(u'\u202F'));
  EXPECT_TRUE(IsBreakingWhiteSpace(u' '));
  auto text = PlainText(u"life. 17\u00A0For God");
  for (float width = 20; width <= 400; width += 10) {
    auto f = NewFormatter();
    f->Format(*text, width);
    // The two start values differ on purpose: if neither word were found, the comparison below
    // would fail and not pass unnoticed.
    int numberLine = -1, wordLine = -2;
    for (const IaeFormattedItemWinPtr& item : f->GetMeasuredItems()) {
      if (item->GetText().find(u"17") != std::u16string::npos) numberLine = item->GetLineIndex();
      if (item->GetText().find(u"For") != std::u16string::npos) wordLine = item->GetLineIndex();
    }
    EXPECT_EQ(numberLine, wordLine) << "at width " << width;
  }
}

}  // namespace
}  // namespace zv
