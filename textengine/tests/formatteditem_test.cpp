// Formatted items: geometry, text positions, line breaks, decoration
// metrics, render hashes and per-glyph outlines and advances.
#include <gtest/gtest.h>

#include <agg_bounding_rect.h>

#include "HX.AdvEditAttributes.h"
#include "HX.AdvEditFont.h"
#include "HX.AdvEditFormattedItem.h"
#include "HX.DPIHelper.h"

namespace zv {
namespace {

// item is declared before d because members initialise in declaration order and d is a reference
// to the data that item hands out. A test writes its input through d and reads the results through
// item, so both names mean the same object.
struct Item {
  IaeFormattedItemWinPtr item = CreateFormattedItemWin();
  TaeFormatterItemData& d = *item->Data();
};

TEST(FormattedItem, GeometryAndCaret) {
  Item i;
  i.d.Left = 10;
  i.d.Top = 20;
  i.d.Width = 30;
  i.d.Height = 12;
  i.d.PixelDescent = 3;
  i.d.SuperSubAdjust = -2;
  i.d.Padding = ThxRectF{1, 2, 4, 8};
  // Rectangles are left, top, right, bottom: 10 + 30 = 40 and 20 + 12 = 32.
  EXPECT_EQ(i.item->GetLayoutBounds(), (ThxRectF{10, 20, 40, 32}));
  // Padding pushes the edges outwards, so left and top are subtracted and right and bottom are
  // added: 10 - 1, 20 - 2, 40 + 4, 32 + 8.
  EXPECT_EQ(i.item->GetLayoutBoundsPadded(), (ThxRectF{9, 18, 44, 40}));
  // The origin lies on the baseline at the unpadded left edge: y = 20 + 12 - 3 = 29.
  EXPECT_EQ(i.item->GetLayoutOrigin(), (ThxPointF{10, 29}));
  EXPECT_EQ(i.item->GetBottomLeftMenuPos(), (ThxPointF{10, 20 + 12 + 3 - 2 + 1}));
  float offset = 0, height = 0;
  i.item->GetCaretDims(offset, height);
  EXPECT_EQ(offset, 1);
  // The caret is as tall as the unpadded Height, not the padded 22.
  EXPECT_EQ(height, 12);
  EXPECT_EQ(i.item->PaddedWidth(), 35);
  // Both padded sizes add the two opposite paddings: 30 + 1 + 4 = 35 wide and 12 + 2 + 8 = 22
  // high.
  EXPECT_EQ(i.item->PaddedHeight(), 22);

  TaeTextAttributes attrs;
  // The item keeps the address of attrs, so a change made to attrs below is seen without assigning
  // it again.
  i.d.RenderAttributes = &attrs;
  EXPECT_EQ(i.item->PaddedHeightWithSuperAdjust(), 22);
  attrs.SetSuperscriptOn();
  // SuperSubAdjust was -2 from the beginning but counts only once the attributes say superscript;
  // its magnitude is then added: 22 + 2 = 24.
  EXPECT_EQ(i.item->PaddedHeightWithSuperAdjust(), 24);
}

TEST(FormattedItem, TextPositions) {
  Item i;
  i.d.Text = u"ab";
  i.d.OffsetInText = 5;
  int32_t first = 0, last = 0;
  // The range is inclusive at both ends: two characters from 5 on give 5 and 5 + 2 - 1 = 6.
  i.item->GetTextDataPosition1(first, last);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(last, 6);
  // An overlap of one character is enough, and both bounds of the asked range are inclusive: 1 to
  // 5 meets the item's first character, 6 to 6 its last, while 1 to 4 and 7 to 9 stop just beside
  // it.
  EXPECT_TRUE(i.item->IsPartOfTextRange1(1, 9));
  EXPECT_TRUE(i.item->IsPartOfTextRange1(6, 6));
  EXPECT_TRUE(i.item->IsPartOfTextRange1(1, 5));
  EXPECT_FALSE(i.item->IsPartOfTextRange1(7, 9));
  EXPECT_FALSE(i.item->IsPartOfTextRange1(1, 4));
}

TEST(FormattedItem, LineBreakItems) {
  Item space, next;
  // Whether a single space counts as a line break depends on its surroundings: it does when no
  // visible item follows, or when the next visible one has another LineIndex.
  space.d.Text = u" ";
  space.d.LineIndex = 0;
  EXPECT_TRUE(space.item->GetIsLineBreak()) << "no next visible item";
  space.d.NextVisibleItem = next.item;
  next.d.LineIndex = 0;
  EXPECT_FALSE(space.item->GetIsLineBreak()) << "followed on the same line";
  next.d.LineIndex = 1;
  EXPECT_TRUE(space.item->GetIsLineBreak()) << "the end of a wrapped line";
  // The paragraph separator U+2029 and the line separator U+2028 are line breaks as well.
  for (const char16_t* text : {u"\u2029", u"\u2028"}) {
    space.d.Text = text;
    EXPECT_TRUE(space.item->GetIsLineBreak());
  }
  space.d.Text = u"  ";
  EXPECT_FALSE(space.item->GetIsLineBreak());
  EXPECT_EQ(space.item->GetNextVisibleItem(), next.item);
  EXPECT_EQ(space.item->GetPrevVisibleItem(), nullptr);
}

TEST(FormattedItem, DecorationMetrics) {
  TaeOutlineTextmetric metrics;
  // Font metrics measure upwards from the baseline while the item measures downwards, so both
  // positions change sign: -3 becomes 3 and 7 becomes -7. The sizes keep theirs, with 1 as the
  // smallest underline, so that a zero thickness still draws.
  metrics.ItemMeasurements.otmsUnderscorePosition = -3;
  metrics.ItemMeasurements.otmsUnderscoreSize = 0;
  metrics.ItemMeasurements.otmsStrikeoutPosition = 7;
  metrics.ItemMeasurements.otmsStrikeoutSize = 2;
  Item i;
  i.d.OutlineTextMetricPtr = &metrics;
  EXPECT_EQ(i.item->UnderscorePosition(), 3) << "positive below the baseline";
  EXPECT_EQ(i.item->UnderscoreSize(), 1) << "a font without an underline thickness";
  EXPECT_EQ(i.item->StrikethroughPosition(), -7);
  EXPECT_EQ(i.item->StrikethroughSize(), 2);
  metrics.ItemMeasurements.otmsUnderscoreSize = 4;
  EXPECT_EQ(i.item->UnderscoreSize(), 4);

  TaeTextAttributes underlined;
  underlined.SetUnderlineOn();
  Item other;
  other.d.OutlineTextMetricPtr = &metrics;
  // Both items share one attributes object and one metrics object, so Top is the single value that
  // is varied first.
  i.d.RenderAttributes = other.d.RenderAttributes = &underlined;
  i.d.Top = other.d.Top = 10;
  EXPECT_TRUE(i.item->DrawLinePropertiesEqualTo(*other.item));
  other.d.Top = 11;
  EXPECT_FALSE(i.item->DrawLinePropertiesEqualTo(*other.item));
  // Top is made equal again so that the missing underline alone must make the comparison fail.
  other.d.Top = 10;
  TaeTextAttributes plain;
  other.d.RenderAttributes = &plain;
  EXPECT_FALSE(i.item->DrawLinePropertiesEqualTo(*other.item));
}

TEST(FormattedItem, RenderBaseFontHashIsComputedOnce) {
  auto dpi96 = std::make_shared<ThxDPIHelper>();
  auto dpi144 = std::make_shared<ThxDPIHelper>();
  dpi144->SetDPI(144);
  TaeTextAttributes attrs;
  attrs.SetFont(u"Tahoma");
  attrs.SetSize(20);
  Item a, b, c;
  for (Item* i : {&a, &b, &c}) i->d.RenderAttributes = &attrs;
  // a and b agree in attributes and DPI and must hash alike; c differs from them in its DPI alone.
  a.d.DPIHelper = b.d.DPIHelper = dpi96;
  c.d.DPIHelper = dpi144;
  uint32_t hash = a.item->CalcRenderBaseFontHash();
  EXPECT_NE(hash, 0u);
  EXPECT_EQ(b.item->CalcRenderBaseFontHash(), hash);
  EXPECT_NE(c.item->CalcRenderBaseFontHash(), hash);
  // All the items point at this same attrs, so a would see Arial if it computed its hash again.
  attrs.SetFont(u"Arial");
  EXPECT_EQ(a.item->CalcRenderBaseFontHash(), hash) << "kept from the first call";
  // A new item has no kept hash and takes in Arial. Its different value proves that the change
  // matters, so the equality above can come only from keeping the first result.
  Item d;
  d.d.RenderAttributes = &attrs;
  d.d.DPIHelper = dpi96;
  EXPECT_NE(d.item->CalcRenderBaseFontHash(), hash);
}

// An item reused for the next layout (a theme gave the words another face)
// hashes its new font: with the old hash the glyph cache drew the old
// face's glyphs at the new face's glyph numbers.
TEST(FormattedItem, AnItemReusedForAnotherFontHashesTheNewFont) {
  auto dpi = std::make_shared<ThxDPIHelper>();
  TaeTextAttributes sans, serif;
  sans.SetFont(u"DejaVu Sans");
  serif.SetFont(u"DejaVu Serif");
  for (TaeTextAttributes* attrs : {&sans, &serif}) attrs->SetSize(20);
  // fresh never had the first font and gives the value that a properly cleared item has to reach.
  Item reused, fresh;
  reused.d.RenderAttributes = &sans;
  reused.d.DPIHelper = dpi;
  const uint32_t before = reused.item->CalcRenderBaseFontHash();
  // The base font hash is kept after its first calculation, so the clearing has to drop it.
  // Otherwise the serif text would still report the hash of the sans font.
  reused.item->ClearForReuse();
  // Attributes and DPI helper are set again after the clearing, so the test does not rely on what
  // ClearForReuse leaves in them.
  reused.d.RenderAttributes = fresh.d.RenderAttributes = &serif;
  reused.d.DPIHelper = fresh.d.DPIHelper = dpi;
  EXPECT_NE(reused.item->CalcRenderBaseFontHash(), before);
  // Differing from the old hash is not enough; equality with fresh shows that nothing of the first
  // use is left in the value.
  EXPECT_EQ(reused.item->CalcRenderBaseFontHash(), fresh.item->CalcRenderBaseFontHash());
}

TEST(FormattedItem, RenderHashesCoverTheOverrideFont) {
  auto dpi = std::make_shared<ThxDPIHelper>();
  TaeTextAttributes attrs;
  Item a, b;
  a.d.RenderAttributes = b.d.RenderAttributes = &attrs;
  a.d.DPIHelper = b.d.DPIHelper = dpi;
  EXPECT_EQ(a.item->RenderHash(), b.item->RenderHash());
  // b has already calculated its RenderHash above, so that hash must also notice an override set
  // after the first call, unlike the base font hash, which is kept.
  b.d.OverrideFont = u"Noto Sans Thai";
  EXPECT_NE(a.item->RenderHash(), b.item->RenderHash());
  EXPECT_NE(a.item->RenderStrokeHash(), b.item->RenderStrokeHash());
  EXPECT_NE(a.item->RenderShadowHash(), b.item->RenderShadowHash());
  // Even without an override the render hash is not simply the format cache hash of the
  // attributes, so the two cannot stand in for one another as keys.
  EXPECT_NE(a.item->RenderHash(), attrs.GetFormatCacheHash(*dpi));
  EXPECT_EQ(a.item->UseFont(), attrs.Font());
  EXPECT_EQ(b.item->UseFont(), u"Noto Sans Thai");
}

// Gives the character index of each glyph, in the order in which the item returns its advances.
std::vector<int32_t> CharIndexes(Item& i) {
  std::vector<int32_t> out;
  for (const auto& a : i.item->GetGlyphXAdvances()) out.push_back(a.CharIndex0);
  return out;
}

TEST(FormattedItem, GlyphAdvancesMapGlyphsToCharacters) {
  auto dpi = std::make_shared<ThxDPIHelper>();
  TaeTextAttributes attrs;
  // clust has one entry per character, the index of its glyph, and expected has one per glyph, the
  // index of its character. With {0, 2} and three glyphs, glyph 0 gets character 0, glyph 2 gets
  // character 1, and glyph 1 is named by nobody and has to borrow.
  struct Case {
    std::vector<uint16_t> clust;
    int glyphs;
    bool rtl;
    std::vector<int32_t> expected;
  } cases[] = {
      {{0, 0}, 1, false, {1}},              // a ligature belongs to its second character
      {{0, 2}, 3, false, {0, 0, 1}},        // an unmapped glyph takes its left neighbour's character
      {{0, 2}, 3, true, {0, 1, 1}},         // in an RTL item its right neighbour's
      {{1, 2}, 3, false, {-1, 0, 1}},       // a leading unmapped glyph keeps -1
      {{0, 9}, 2, false, {0, 0}},           // a cluster beyond the glyphs is ignored
  };
  for (const auto& c : cases) {
    Item i;
    i.d.RenderAttributes = &attrs;
    i.d.DPIHelper = dpi;
    i.d.Clust = c.clust;
    i.d.GlyphCount = c.glyphs;
    i.d.Glyphs.assign(c.glyphs, 0);
    // There is one more width than there are glyphs, while the glyph and offset arrays match
    // GlyphCount exactly.
    i.d.AdvanceWidths.assign(c.glyphs + 1, 7);
    i.d.GlyphOffsets.assign(c.glyphs, TGOffset{});
    i.d.ScriptAnalysis.fRTL = c.rtl;
    EXPECT_EQ(CharIndexes(i), c.expected);
    const auto& adv = i.item->GetGlyphXAdvances();
    for (int g = 0; g < c.glyphs; ++g) {
      // X is the sum of the widths before the glyph, so glyph 2 stands at 14. That holds in the
      // RTL case too: the flag changes which neighbour lends its character, not the positions.
      EXPECT_EQ(adv[g].X, 7.0f * g);
      EXPECT_EQ(adv[g].Advance, 7.0f);
    }
  }
}

TEST(FormattedItem, GlyphOutlinesPlacedAtTheirPositions) {
  auto dpi = std::make_shared<ThxDPIHelper>();
  TaeTextAttributes attrs;
  attrs.SetFont(u"Tahoma");
  attrs.SetSize(30);
  attrs.SetBoldOff();
  // Glyph numbers belong to one font, so this font has to match attrs in face, size, weight and
  // slant. 30 points at 96 DPI are 40 pixels.
  TaeLogicalFont font = TaeLogicalFont::FromPointSize(u"Tahoma", 30, 96, false, false);
  Item i;
  i.d.RenderAttributes = &attrs;
  i.d.DPIHelper = dpi;
  i.d.Text = u"Hi";
  i.d.GlyphCount = 2;
  i.d.Glyphs = {static_cast<uint16_t>(font.GlyphIndexOf(U'H')), static_cast<uint16_t>(font.GlyphIndexOf(U'i'))};
  i.d.Clust = {0, 1};
  i.d.AdvanceWidths = {25, 10, 0};
  i.d.GlyphOffsets = {TGOffset{0, 0}, TGOffset{2, -3}};
  i.d.Left = 100;
  i.d.Top = 50;
  i.d.Height = 40;
  i.d.PixelDescent = 8;

  const TaeAggPathList* paths = nullptr;
  const std::vector<ThxPointF>* translations = nullptr;
  static_cast<IaeFormattedItemVectorAGG&>(dynamic_cast<TaeFormattedItemWin&>(*i.item))
      .GetGlyphPathsAgg(paths, translations);
  ASSERT_EQ(paths->size(), 2u);
  EXPECT_EQ((*translations)[0], (ThxPointF{0, 0}));
  // The second glyph starts after the first advance and adds its own offset: 25 + 2 = 27 across
  // and -3 down.
  EXPECT_EQ((*translations)[1], (ThxPointF{27, -3}));
  agg::rect_d own;
  agg::bounding_rect_single(*(*paths)[0], 0, &own.x1, &own.y1, &own.x2, &own.y2);
  EXPECT_LT(own.x1, 5) << "the item's own outlines stay at the glyph origin";

  auto vector = std::dynamic_pointer_cast<IaeFormattedItemVectorAGG>(i.item);
  ASSERT_TRUE(vector);
  TaeAggPathList placed;
  // With true the copies are moved to the item's place: Left is 100 and the baseline is 50 + 40 -
  // 8 = 82.
  vector->CopyRunGlyphPathsAgg(placed, true);
  ASSERT_EQ(placed.size(), 2u);
  agg::rect_d h, dot;
  agg::bounding_rect_single(*placed[0], 0, &h.x1, &h.y1, &h.x2, &h.y2);
  agg::bounding_rect_single(*placed[1], 0, &dot.x1, &dot.y1, &dot.x2, &dot.y2);
  EXPECT_NEAR(h.x1, 100 + own.x1, 1e-6);
  EXPECT_NEAR(h.y2, 82 + own.y2, 1e-6) << "the baseline at Top + Height - PixelDescent";
  // Glyph i starts near 100 + 27; the one pixel of slack allows for where its ink begins.
  EXPECT_GT(dot.x1, 100 + 27 - 1);
  TaeAggPathList unplaced;
  vector->CopyRunGlyphPathsAgg(unplaced, false);
  agg::rect_d raw;
  agg::bounding_rect_single(*unplaced[1], 0, &raw.x1, &raw.y1, &raw.x2, &raw.y2);
  // The difference is 100 and not 127, so the unplaced copies already contain the glyph's own
  // translation of 27 and -3. The flag adds the item's origin and nothing else.
  EXPECT_NEAR(dot.x1 - raw.x1, 100, 1e-6);
  EXPECT_NEAR(dot.y1 - raw.y1, 82, 1e-6);
}

TEST(ItemMeasurements, GlyphBuffer) {
  TaeItemMeasurements m;
  m.SetGlyphBufferSize(4);
  EXPECT_EQ(m.Glyphs.size(), 4u);
  EXPECT_EQ(m.VisAttrs.size(), 4u);
  // Setting gives a total and growing adds to it: 4 + 3 = 7. Glyphs and VisAttrs must keep equal
  // lengths because they are parallel arrays.
  m.GrowGlyphBufferSize(3);
  EXPECT_EQ(m.Glyphs.size(), 7u);
  EXPECT_EQ(m.VisAttrs.size(), 7u);
}

TEST(ScriptAnalysis, WordHoldsScriptAndFlags) {
  TScriptAnalysis a{};
  a.eScript = 5;
  a.fRTL = 1;
  // The script number fills the low ten bits and fRTL is the bit above them, so the word is 5 +
  // 1024 = 1029.
  EXPECT_EQ(ScriptAnalysisWord(a), 5 | (1 << 10));
  SetScriptAnalysisWord(a, 0);
  EXPECT_EQ(a.eScript, 0);
  EXPECT_EQ(a.fRTL, 0);
}

}  // namespace
}  // namespace zv
