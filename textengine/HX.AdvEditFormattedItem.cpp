/*
 * Implements one laid-out run of glyphs on top of a data record that the formatter fills through
 * Data(). Bounds, baseline, text range and decoration metrics are worked out from that record on
 * every call. The base font hash and the glyph outlines are instead computed on first request and
 * kept, so the record must be complete before they are asked for. ClearForReuse drops both the
 * record and these kept results, which lets the same object serve as another item.
 */
#include "HX.AdvEditFormattedItem.h"

#include <agg_trans_affine.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "HX.Hash.h"

namespace zv {

// Copies the leading two bytes, which hold the script and its flags; the nested state is not part
// of the word.
uint16_t ScriptAnalysisWord(const TScriptAnalysis& Analysis) {
  uint16_t word;
  std::memcpy(&word, &Analysis, sizeof(word));
  return word;
}

// Overwrites the script and flags only; the state in s stays as it was.
void SetScriptAnalysisWord(TScriptAnalysis& Analysis, uint16_t Word) { std::memcpy(&Analysis, &Word, sizeof(Word)); }

void TaeItemMeasurements::SetGlyphBufferSize(int32_t Size) {
  // A negative size counts as zero; cast to size_t it would ask for a huge array.
  Size = std::max(Size, 0);
  Glyphs.resize(static_cast<size_t>(Size));
  VisAttrs.resize(static_cast<size_t>(Size));
}

// A negative By shrinks the arrays, down to empty at the least.
void TaeItemMeasurements::GrowGlyphBufferSize(int32_t By) {
  SetGlyphBufferSize(static_cast<int32_t>(Glyphs.size()) + By);
}

IaeFormattedItemWinPtr CreateFormattedItemWin() { return std::make_shared<TaeFormattedItemWin>(); }

void TaeFormattedItemWin::ClearForReuse() {
  // Assigning keeps the capacity of the strings and vectors.
  static const TaeFormatterItemData kNew;
  FData = kNew;
  // The font the item is laid out with next may be another: the masks of
  // the glyph cache are looked up by this hash.
  FRenderBaseFontHash = 0;
  // This flag has to fall together with the arrays: left set, EnsureGlyphPathsAgg would return at
  // once and hand out empty lists.
  FGlyphPathsBuilt = false;
  FGlyphPathsAgg.clear();
  FGlyphTranslations.clear();
  FGlyphXAdvances.clear();
}

// --- geometry -------------------------------------------------------------------

ThxRectF TaeFormattedItemWin::GetLayoutBounds() const {
  return ThxRectF{FData.Left, FData.Top, FData.Left + FData.Width, FData.Top + FData.Height};
}

// Padding widens the box on each side: left 10, width 50 and paddings 2 and 3 give 8 to 63.
ThxRectF TaeFormattedItemWin::GetLayoutBoundsPadded() const {
  float left = FData.Left - FData.Padding.Left;
  float top = FData.Top - FData.Padding.Top;
  float width = FData.Width + FData.Padding.Left + FData.Padding.Right;
  float height = FData.Height + FData.Padding.Top + FData.Padding.Bottom;
  return ThxRectF{left, top, left + width, top + height};
}

ThxPointF TaeFormattedItemWin::GetLayoutOrigin() const {
  // The baseline lies the descent above the bottom edge: top 100, height 20 and descent 4 put it
  // at 116.
  return ThxPointF{FData.Left, FData.Top + FData.Height - FData.PixelDescent};
}

void TaeFormattedItemWin::GetCaretDims(float& Offset, float& Height) const {
  Offset = FData.PixelDescent + FData.SuperSubAdjust;
  Height = FData.Height;
}

ThxPointF TaeFormattedItemWin::GetBottomLeftMenuPos() const {
  return ThxPointF{FData.Left, FData.Top + FData.Height + FData.PixelDescent + FData.SuperSubAdjust + 1};
}

float TaeFormattedItemWin::PaddedWidth() const { return FData.Padding.Left + FData.Width + FData.Padding.Right; }

float TaeFormattedItemWin::PaddedHeight() const { return FData.Padding.Top + FData.Height + FData.Padding.Bottom; }

float TaeFormattedItemWin::PaddedHeightWithSuperAdjust() const {
  float height = PaddedHeight();
  // Only superscript adds its shift, taken without sign; a subscript item keeps the plain padded
  // height.
  if (FData.RenderAttributes && FData.RenderAttributes->IsSuperscript()) height += std::fabs(FData.SuperSubAdjust);
  return height;
}

// Both ends are inclusive: offset 5 with three characters gives 5 to 7. An empty text gives a last
// offset one below the first.
void TaeFormattedItemWin::GetTextDataPosition1(int32_t& FirstOffsetInText, int32_t& LastOffsetInText) const {
  FirstOffsetInText = FData.OffsetInText;
  LastOffsetInText = FData.OffsetInText + static_cast<int32_t>(FData.Text.size()) - 1;
}

bool TaeFormattedItemWin::IsPartOfTextRange1(int32_t Left, int32_t Right) const {
  int32_t first, last;
  GetTextDataPosition1(first, last);
  // The ranges overlap when either end of the asked range lies in the item, or when the range
  // covers the item's start. The last test catches a range that encloses the item, such as 1 to 20
  // around 5 to 7, and an empty item inside the range.
  return (first <= Left && Left <= last) || (first <= Right && Right <= last) || (Left <= first && first <= Right);
}

bool TaeFormattedItemWin::GetIsLineBreak() const {
  const std::u16string& t = FData.Text;
  // The text must be exactly one paragraph separator, line separator or space; a longer run is not
  // a break.
  if (t != u"\u2029" && t != u"\u2028" && t != u" ") return false;
  IaeFormattedItemWinPtr next = FData.NextVisibleItem.lock();
  // A neighbour that no longer exists counts as none, which makes this item the last of its line.
  return !next || next->GetLineIndex() != FData.LineIndex;
}

// --- decoration metrics ------------------------------------------------------------

float TaeFormattedItemWin::UnderscorePosition() const {
  // The sign is turned because font metrics count upwards from the baseline while layout y grows
  // downwards: a metric of -2 becomes 2.
  return FData.OutlineTextMetricPtr ? -static_cast<float>(FData.OutlineTextMetricPtr->ItemMeasurements.otmsUnderscorePosition)
                                    : 0;
}

float TaeFormattedItemWin::UnderscoreSize() const {
  int32_t size = FData.OutlineTextMetricPtr ? FData.OutlineTextMetricPtr->ItemMeasurements.otmsUnderscoreSize : 0;
  // Missing metrics or a size of zero or less still give a line one unit thick.
  return size > 0 ? static_cast<float>(size) : 1.0f;
}

float TaeFormattedItemWin::StrikethroughPosition() const {
  return FData.OutlineTextMetricPtr ? -static_cast<float>(FData.OutlineTextMetricPtr->ItemMeasurements.otmsStrikeoutPosition)
                                    : 0;
}

float TaeFormattedItemWin::StrikethroughSize() const {
  return FData.OutlineTextMetricPtr ? static_cast<float>(FData.OutlineTextMetricPtr->ItemMeasurements.otmsStrikeoutSize)
                                    : 0;
}

// Positions are compared with the item's top added, so they must meet at the same height, not just
// share a metric. The comparison is exact, and the metrics count even if neither item draws a
// line.
bool TaeFormattedItemWin::DrawLinePropertiesEqualTo(const IaeFormattedItemWin& Value) const {
  const TaeTextAttributes* mine = FData.RenderAttributes;
  const TaeTextAttributes* theirs = Value.GetRenderAttributes();
  bool myUnderline = mine && mine->IsUnderline(), theirUnderline = theirs && theirs->IsUnderline();
  bool myStrike = mine && mine->IsStrikethrough(), theirStrike = theirs && theirs->IsStrikethrough();
  return myUnderline == theirUnderline && myStrike == theirStrike &&
         FData.Top + UnderscorePosition() == Value.GetTop() + Value.UnderscorePosition() &&
         UnderscoreSize() == Value.UnderscoreSize() &&
         FData.Top + StrikethroughPosition() == Value.GetTop() + Value.StrikethroughPosition() &&
         StrikethroughSize() == Value.StrikethroughSize();
}

// --- hashes --------------------------------------------------------------------------

std::u16string TaeFormattedItemWin::UseFont() const {
  if (!FData.OverrideFont.empty()) return FData.OverrideFont;
  // With neither a fallback face nor attributes the name is empty.
  return FData.RenderAttributes ? FData.RenderAttributes->Font() : std::u16string();
}

// Each step seeds the next with its result, so the order of font, size, styles and DPI is part of
// the value. The result is kept, and a change to the font data afterwards is not noticed until
// ClearForReuse.
uint32_t TaeFormattedItemWin::CalcRenderBaseFontHash() {
  if (FRenderBaseFontHash != 0) return FRenderBaseFontHash;
  std::u16string font = UseFont();
  uint32_t hash = HashLittle(font.data(), font.size() * sizeof(char16_t), 0);
  int32_t size = FData.RenderAttributes ? GlyphPathFontSize(*FData.RenderAttributes) : 0;
  hash = HashLittle(&size, sizeof(size), hash);
  uint8_t styles = 0;
  if (FData.RenderAttributes && FData.RenderAttributes->IsBold()) styles |= kGlyphStyleBold;
  if (FData.RenderAttributes && FData.RenderAttributes->IsItalic()) styles |= kGlyphStyleItalic;
  hash = HashLittle(&styles, sizeof(styles), hash);
  // Without a helper the DPI is left out of the hash altogether.
  if (FData.DPIHelper) {
    int32_t dpi = FData.DPIHelper->GetDPI();
    hash = HashLittle(&dpi, sizeof(dpi), hash);
  }
  FRenderBaseFontHash = hash;
  return hash;
}

// Lets the hashes and outlines work without a helper: one shared default object stands in, and the
// item's own data is not changed.
const IhxDPIHelper& TaeFormattedItemWin::DPIHelperOrPlain() const {
  static const ThxDPIHelper plain;
  if (FData.DPIHelper) return *FData.DPIHelper;
  return plain;
}

// Mixes the fallback face into a hash of the attributes, since the same attributes drawn with
// another face look different. A marker takes the place of an empty name.
uint32_t TaeFormattedItemWin::ContinueRenderHash(uint32_t Hash) const {
  if (FData.OverrideFont.empty())
    FNV1aUpdate(FNV1aNullMarker, sizeof(FNV1aNullMarker), Hash);
  else
    FNV1aUpdate(FData.OverrideFont.data(), FData.OverrideFont.size() * sizeof(char16_t), Hash);
  return Hash;
}

// The three render hashes differ only in which attribute hash they start from; without attributes
// all three give the same value.
uint32_t TaeFormattedItemWin::RenderHash() const {
  if (!FData.RenderAttributes) return ContinueRenderHash(FNV1aInit());
  return ContinueRenderHash(FData.RenderAttributes->GetFormatCacheHash(DPIHelperOrPlain()));
}

uint32_t TaeFormattedItemWin::RenderStrokeHash() const {
  if (!FData.RenderAttributes) return ContinueRenderHash(FNV1aInit());
  return ContinueRenderHash(FData.RenderAttributes->GetStrokeCacheHash(DPIHelperOrPlain()));
}

uint32_t TaeFormattedItemWin::RenderShadowHash() const {
  if (!FData.RenderAttributes) return ContinueRenderHash(FNV1aInit());
  return ContinueRenderHash(FData.RenderAttributes->GetShadowCacheHash(DPIHelperOrPlain()));
}

// --- glyph outlines --------------------------------------------------------------------

TaeAggPathPtr TaeFormattedItemWin::GlyphOutline(size_t GlyphIndex) const {
  // An index past the array falls back to glyph 0, the missing-glyph shape in TrueType fonts.
  uint32_t glyph = GlyphIndex < FData.Glyphs.size() ? FData.Glyphs[GlyphIndex] : 0;
  // An empty path rather than null, because CopyRunGlyphPathsAgg uses the result without a check.
  if (!FData.RenderAttributes) return std::make_unique<TaeAggPath>();
  const IhxDPIHelper& dpi = DPIHelperOrPlain();
  return TaeTrueTypeWinGlyphToAggPath::CreateGlyphPathDataAGG(*FData.RenderAttributes, FData.OverrideFont, dpi, glyph,
                                                              dpi.GetHinting());
}

namespace {

// The per-glyph arrays come from the formatter; a glyph they do not reach
// has no advance and no offset.
template <class V>
V At(const std::vector<V>& values, size_t i) {
  return i < values.size() ? values[i] : V{};
}

}  // namespace

// Fills three arrays in step, one entry per glyph, so an index means the same glyph in each of
// them.
void TaeFormattedItemWin::EnsureGlyphPathsAgg() {
  if (FGlyphPathsBuilt) return;
  const size_t count = static_cast<size_t>(std::max(FData.GlyphCount, 0));
  FGlyphPathsAgg.clear();
  FGlyphTranslations.assign(count, ThxPointF{});
  FGlyphXAdvances.assign(count, TaeGlyphXAdvance{});
  float sum = 0;
  for (size_t i = 0; i < count; ++i) {
    float advance = static_cast<float>(At(FData.AdvanceWidths, i));
    // X is the sum of the advances before this glyph: advances 10, 12 and 8 give 0, 10 and 22. The
    // character index stays -1 until the cluster pass.
    FGlyphXAdvances[i] = TaeGlyphXAdvance{sum, advance, -1};
    FGlyphPathsAgg.push_back(GlyphOutline(i));
    TGOffset offset = At(FData.GlyphOffsets, i);
    FGlyphTranslations[i] = ThxPointF{static_cast<float>(offset.du) + sum, static_cast<float>(offset.dv)};
    sum += advance;
  }
  // Clust holds the glyph of each character. When several characters share a glyph the last one
  // wins: characters 2 and 3 on one glyph leave 3. Entries beyond the glyph count are skipped.
  for (size_t j = 0; j < FData.Clust.size(); ++j) {
    size_t glyph = FData.Clust[j];
    if (glyph < count) FGlyphXAdvances[glyph].CharIndex0 = static_cast<int32_t>(j);
  }
  // Glyphs no character maps to take the index of their neighbour in reading order.
  int32_t last = -1;
  // Indexes 0, -1, 1 become 0, 0, 1 when walked from the left. Glyphs met before the first mapped
  // one keep -1.
  auto carry = [&](TaeGlyphXAdvance& a) {
    if (a.CharIndex0 == -1)
      a.CharIndex0 = last;
    else
      last = a.CharIndex0;
  };
  // In a right-to-left run reading starts at the last glyph, so the walk goes backwards. Counting
  // down with i-- > 0 also ends properly for an unsigned index and an empty run.
  if (FData.ScriptAnalysis.fRTL) {
    for (size_t i = count; i-- > 0;) carry(FGlyphXAdvances[i]);
  } else {
    for (size_t i = 0; i < count; ++i) carry(FGlyphXAdvances[i]);
  }
  // Set last, so that if making an outline throws, the next call starts again from cleared arrays.
  FGlyphPathsBuilt = true;
}

// The pointers lead into the item itself: ClearForReuse empties the lists, and they go away with
// the item.
void TaeFormattedItemWin::GetGlyphPathsAgg(const TaeAggPathList*& GlyphPaths,
                                           const std::vector<ThxPointF>*& GlyphTranslations) {
  EnsureGlyphPathsAgg();
  GlyphPaths = &FGlyphPathsAgg;
  GlyphTranslations = &FGlyphTranslations;
}

const std::vector<TaeGlyphXAdvance>& TaeFormattedItemWin::GetGlyphXAdvances() {
  EnsureGlyphPathsAgg();
  return FGlyphXAdvances;
}

// Makes fresh outlines instead of using the kept ones, since the caller owns them and they are
// moved in place.
void TaeFormattedItemWin::CopyRunGlyphPathsAgg(TaeAggPathList& Dest, bool TranslateToRunOrigin) {
  const size_t count = static_cast<size_t>(std::max(FData.GlyphCount, 0));
  // Without the translation, glyphs are placed from the run's left end on a baseline at zero.
  ThxPointF origin = TranslateToRunOrigin ? GetLayoutOrigin() : ThxPointF{};
  float sum = 0;
  for (size_t i = 0; i < count; ++i) {
    TaeAggPathPtr path = GlyphOutline(i);
    TGOffset offset = At(FData.GlyphOffsets, i);
    // The position is worked into the path itself: after an advance of 10, a glyph with offset 1
    // and origin 100 moves right by 111.
    path->transform_all_paths(agg::trans_affine_translation(static_cast<double>(offset.du) + sum + origin.X,
                                                            static_cast<double>(offset.dv) + origin.Y));
    Dest.push_back(std::move(path));
    // Added only after the glyph is placed, as its own advance moves just the glyphs that follow.
    sum += static_cast<float>(At(FData.AdvanceWidths, i));
  }
}

}  // namespace zv
