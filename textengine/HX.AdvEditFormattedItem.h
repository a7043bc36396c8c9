// Formatted items: one run of glyphs on one laid-out line, made and filled
// by the formatter, drawn by the renderer, hit-tested by the editor.
//
// An item's attributes, paragraph attributes and outline metrics belong to
// the formatter that made it and live until its next format; owners must
// not keep items across a format. Neighbour links are weak so that the
// items of a layout do not keep each other alive.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HX.AdvEditAttributes.h"
#include "HX.AdvEditFont.h"
#include "HX.AdvEditGlyphPathsAGG.h"
#include "HX.Colors.h"
#include "HX.DPIHelper.h"

namespace zv {

// ---------------------------------------------------------------------------
// Records of the script processor that the items carry (bit layouts as the
// Windows script processor defines them).

struct TScriptState {
  uint16_t uBidiLevel : 5;
  uint16_t fOverrideDirection : 1;
  uint16_t fInhibitSymSwap : 1;
  uint16_t fCharShape : 1;
  uint16_t fDigitSubstitute : 1;
  uint16_t fInhibitLigate : 1;
  uint16_t fDisplayZWG : 1;
  uint16_t fArabicNumContext : 1;
  uint16_t fGcpClusters : 1;
  uint16_t fReserved : 1;
  uint16_t fEngineReserved : 2;
};

struct TScriptAnalysis {
  uint16_t eScript : 10;
  uint16_t fRTL : 1;
  uint16_t fLayoutRTL : 1;
  uint16_t fLinkBefore : 1;
  uint16_t fLinkAfter : 1;
  uint16_t fLogicalOrder : 1;
  uint16_t fNoGlyphIndex : 1;
  TScriptState s;
};
static_assert(sizeof(TScriptAnalysis) == 4);

// The first 16 bits of an analysis (script and flags), the formatter's cache key part.
uint16_t ScriptAnalysisWord(const TScriptAnalysis& Analysis);
void SetScriptAnalysisWord(TScriptAnalysis& Analysis, uint16_t Word);

struct TScriptVisAttr {
  uint16_t uJustification : 4;
  uint16_t fClusterStart : 1;
  uint16_t fDiacritic : 1;
  uint16_t fZeroWidth : 1;
  uint16_t fReserved : 1;
  uint16_t fShapeReserved : 8;
};
static_assert(sizeof(TScriptVisAttr) == 2);

struct TScriptLogAttr {
  uint8_t fSoftBreak : 1;
  uint8_t fWhiteSpace : 1;
  uint8_t fCharStop : 1;
  uint8_t fWordStop : 1;
  uint8_t fInvalid : 1;
  uint8_t fReserved : 3;
};
static_assert(sizeof(TScriptLogAttr) == 1);

struct TGOffset {
  int32_t du = 0;
  int32_t dv = 0;
};

struct TABC {
  int32_t abcA = 0;
  uint32_t abcB = 0;
  int32_t abcC = 0;
};

// ---------------------------------------------------------------------------

// Outline metrics of one font, shared by the items of that font.
struct TaeOutlineTextmetric {
  uint32_t Hash = 0;
  TOutlineTextMetricW ItemMeasurements;
  float SpaceWidth = 0;
};

// The formatter's cached shaping result of one item text.
struct TaeItemMeasurements {
  std::u16string Text;
  uint32_t AttributeFormatCacheHash = 0;
  int32_t ScaledFontSize = 0;
  float Width = 0;
  float Height = 0;
  int32_t GlyphCount = 0;
  std::vector<uint16_t> Glyphs;
  std::vector<uint16_t> Clust;
  std::vector<TABC> GlyphABCs;
  std::vector<TScriptVisAttr> VisAttrs;
  std::vector<int32_t> AdvanceWidths;
  std::vector<TGOffset> GlyphOffsets;
  TABC ABC;
  std::u16string OverrideFont;
  const TaeOutlineTextmetric* OutlineTextMetricPtr = nullptr;

  // Sets the lengths of Glyphs and VisAttrs.
  void SetGlyphBufferSize(int32_t Size);
  void GrowGlyphBufferSize(int32_t By);
};

struct TaeGlyphXAdvance {
  float X = 0;              // pen position from the item's left edge
  float Advance = 0;
  int32_t CharIndex0 = -1;  // 0-based character of the item text the glyph belongs to
};

class IaeFormattedItem;
class IaeFormattedItemWin;
using IaeFormattedItemPtr = std::shared_ptr<IaeFormattedItem>;
using IaeFormattedItemWinPtr = std::shared_ptr<IaeFormattedItemWin>;
using TaeAggPathList = std::vector<TaeAggPathPtr>;

// The item's data, filled by the formatter.
struct TaeFormatterItemData {
  std::u16string Text;
  int32_t ParagraphIndex = 0;
  TaeTextRunImmutableType ImmutableType = TaeTextRunImmutableType::itNone;
  std::u16string ImmutableGUID;
  const TaeTextAttributes* Attributes = nullptr;
  bool FirstInParagraph = false;
  bool LastInParagraph = false;
  int32_t OffsetInText = 0;
  bool EmptyParagraph = false;
  float Height = 0;
  float LineTop = 0;
  ThxRectF Padding;
  float Top = 0;
  float Left = 0;
  float LinePixelHeight = 0;
  float LineBaseline = 0;
  int32_t LineIndex = 0;
  std::weak_ptr<IaeFormattedItemWin> NextVisibleItem;
  std::weak_ptr<IaeFormattedItemWin> PrevVisibleItem;
  std::weak_ptr<IaeFormattedItemWin> NextRealItem;
  std::weak_ptr<IaeFormattedItemWin> PrevRealItem;
  int32_t ItemOrder = 0;
  TaeParagraphAttributes* ParagraphAttributes = nullptr;
  TaeParagraphAttributes* RenderParagraphAttributes = nullptr;
  std::u16string TagGUID;
  bool VerticalCenter = false;
  bool Invisible = false;
  bool Overflow = false;
  bool NoRenderEndingWhitespace = false;
  bool CanBreak = false;
  bool StartsDrawLineStyle = false;
  bool EndsDrawLineStyle = false;
  const TaeTextAttributes* RenderAttributes = nullptr;
  float Width = 0;
  float PixelDescent = 0;
  bool VisibleWithoutCaret = false;
  bool IsBullet = false;
  bool NonEditItem = false;
  int32_t GlyphCount = 0;
  std::vector<uint16_t> Glyphs;
  std::vector<uint16_t> Clust;
  std::vector<TScriptVisAttr> VisAttrs;
  std::vector<int32_t> AdvanceWidths;
  std::vector<TGOffset> GlyphOffsets;
  std::vector<TABC> GlyphABCs;
  TABC ABC;
  std::u16string OverrideFont;
  const TaeOutlineTextmetric* OutlineTextMetricPtr = nullptr;
  const TaeOutlineTextmetric* OutlineTextMetricPtrNoSuperSub = nullptr;
  TScriptAnalysis ScriptAnalysis{};
  std::vector<TScriptLogAttr> ScriptLogAttrs;
  float LineTopOffset = 0;
  float SuperSubAdjust = 0;
  bool FUseUnderscoreOverrides = false;
  bool FUseStrikethroughOverrides = false;
  float StrikethroughPositionOverride = 0;
  float StrikethroughSizeOverride = 0;
  float UnderscorePositionOverride = 0;
  float UnderscoreSizeOverride = 0;
  IhxDPIHelperPtr DPIHelper;
};

// The platform-neutral item. Layout units, y growing downwards.
class IaeFormattedItem {
 public:
  virtual ~IaeFormattedItem() = default;
  virtual const std::u16string& GetText() const = 0;
  virtual const TaeTextAttributes* GetAttributes() const = 0;
  virtual TaeTextRunImmutableType GetImmutableType() const = 0;
  virtual const std::u16string& GetImmutableGUID() const = 0;
  virtual int32_t GetLineIndex() const = 0;
  virtual ThxRectF GetLayoutBounds() const = 0;
  virtual ThxRectF GetLayoutBoundsPadded() const = 0;
  // The left end of the baseline: the origin of the glyphs.
  virtual ThxPointF GetLayoutOrigin() const = 0;
  virtual const std::vector<uint16_t>& GetGlyphIndexes() const = 0;
  virtual float GetTop() const = 0;
  virtual float GetLeft() const = 0;
  virtual ThxRectF GetPadding() const = 0;
  virtual int32_t GetParagraphIndex() const = 0;
  virtual TaeParagraphAttributes* GetParagraphAttributes() const = 0;
  virtual bool GetEmptyParagraph() const = 0;
  virtual bool GetFirstInParagraph() const = 0;
  virtual bool GetLastInParagraph() const = 0;
  virtual float GetHeight() const = 0;
  virtual float GetLinePixelHeight() const = 0;
  virtual float GetLineTop() const = 0;
  virtual float GetLineBaseline() const = 0;
  virtual int32_t GetItemOrder() const = 0;
  virtual int32_t GetOffsetInText() const = 0;
  virtual bool GetIsLineBreak() const = 0;
  virtual bool GetVisibleWithoutCaret() const = 0;
  virtual bool GetNonEditItem() const = 0;
  virtual const TaeTextAttributes* GetRenderAttributes() const = 0;
  virtual bool GetInvisible() const = 0;
  virtual bool GetOverflow() const = 0;
  virtual float GetWidth() const = 0;
  virtual bool GetNoRenderEndingWhitespace() const = 0;
  virtual bool GetStartsDrawLineStyle() const = 0;
  virtual bool GetEndsDrawLineStyle() const = 0;
  virtual ThxPointF GetBottomLeftMenuPos() const = 0;
  virtual IaeFormattedItemPtr GetNextVisibleItem() const = 0;
  virtual IaeFormattedItemPtr GetPrevVisibleItem() const = 0;
  virtual IaeFormattedItemPtr GetNextRealItem() const = 0;
  virtual IaeFormattedItemPtr GetPrevRealItem() const = 0;
  virtual const std::vector<TaeGlyphXAdvance>& GetGlyphXAdvances() = 0;
  virtual void GetCaretDims(float& Offset, float& Height) const = 0;
  virtual float UnderscorePosition() const = 0;  // positive below the baseline
  virtual float StrikethroughPosition() const = 0;
  virtual float UnderscoreSize() const = 0;
  virtual float StrikethroughSize() const = 0;
  virtual void GetTextDataPosition1(int32_t& FirstOffsetInText, int32_t& LastOffsetInText) const = 0;
  virtual bool IsPartOfTextRange1(int32_t Left, int32_t Right) const = 0;
  // The font part of the mask cache keys.
  virtual uint32_t CalcRenderBaseFontHash() = 0;
};

// Glyph outlines as AGG paths.
class IaeFormattedItemVectorAGG : public virtual IaeFormattedItem {
 public:
  // Appends one new outline per glyph to Dest (Dest owns them), each placed
  // at its glyph position, and at the layout origin when TranslateToRunOrigin.
  virtual void CopyRunGlyphPathsAgg(TaeAggPathList& Dest, bool TranslateToRunOrigin) = 0;
  // The item's own outlines (still the item's: never free or change them)
  // at the glyph origin, with the offsets that place them.
  virtual void GetGlyphPathsAgg(const TaeAggPathList*& GlyphPaths, const std::vector<ThxPointF>*& GlyphTranslations) = 0;
};

// The item with the data of the Windows formatter.
class IaeFormattedItemWin : public virtual IaeFormattedItem {
 public:
  // The fallback face when there is one, else the render attributes' font.
  virtual std::u16string UseFont() const = 0;
  virtual bool DrawLinePropertiesEqualTo(const IaeFormattedItemWin& Value) const = 0;
  virtual float PaddedWidth() const = 0;
  virtual float PaddedHeight() const = 0;
  virtual float PaddedHeightWithSuperAdjust() const = 0;
  virtual uint32_t RenderHash() const = 0;
  virtual uint32_t RenderStrokeHash() const = 0;
  virtual uint32_t RenderShadowHash() const = 0;
  virtual TaeFormatterItemData* Data() = 0;
  // Makes the item as a new one is, keeping the memory of its texts and
  // arrays, so that a format can make another item of it.
  virtual void ClearForReuse() = 0;
};

class TaeFormattedItemWin final : public IaeFormattedItemWin, public IaeFormattedItemVectorAGG {
 public:
  TaeFormattedItemWin() = default;

  const std::u16string& GetText() const override { return FData.Text; }
  const TaeTextAttributes* GetAttributes() const override { return FData.Attributes; }
  TaeTextRunImmutableType GetImmutableType() const override { return FData.ImmutableType; }
  const std::u16string& GetImmutableGUID() const override { return FData.ImmutableGUID; }
  int32_t GetLineIndex() const override { return FData.LineIndex; }
  ThxRectF GetLayoutBounds() const override;
  ThxRectF GetLayoutBoundsPadded() const override;
  ThxPointF GetLayoutOrigin() const override;
  const std::vector<uint16_t>& GetGlyphIndexes() const override { return FData.Glyphs; }
  float GetTop() const override { return FData.Top; }
  float GetLeft() const override { return FData.Left; }
  ThxRectF GetPadding() const override { return FData.Padding; }
  int32_t GetParagraphIndex() const override { return FData.ParagraphIndex; }
  TaeParagraphAttributes* GetParagraphAttributes() const override { return FData.ParagraphAttributes; }
  bool GetEmptyParagraph() const override { return FData.EmptyParagraph; }
  bool GetFirstInParagraph() const override { return FData.FirstInParagraph; }
  bool GetLastInParagraph() const override { return FData.LastInParagraph; }
  float GetHeight() const override { return FData.Height; }
  float GetLinePixelHeight() const override { return FData.LinePixelHeight; }
  float GetLineTop() const override { return FData.LineTop; }
  float GetLineBaseline() const override { return FData.LineBaseline; }
  int32_t GetItemOrder() const override { return FData.ItemOrder; }
  int32_t GetOffsetInText() const override { return FData.OffsetInText; }
  bool GetIsLineBreak() const override;
  bool GetVisibleWithoutCaret() const override { return FData.VisibleWithoutCaret; }
  bool GetNonEditItem() const override { return FData.NonEditItem; }
  const TaeTextAttributes* GetRenderAttributes() const override { return FData.RenderAttributes; }
  bool GetInvisible() const override { return FData.Invisible; }
  bool GetOverflow() const override { return FData.Overflow; }
  float GetWidth() const override { return FData.Width; }
  bool GetNoRenderEndingWhitespace() const override { return FData.NoRenderEndingWhitespace; }
  bool GetStartsDrawLineStyle() const override { return FData.StartsDrawLineStyle; }
  bool GetEndsDrawLineStyle() const override { return FData.EndsDrawLineStyle; }
  ThxPointF GetBottomLeftMenuPos() const override;
  IaeFormattedItemPtr GetNextVisibleItem() const override { return FData.NextVisibleItem.lock(); }
  IaeFormattedItemPtr GetPrevVisibleItem() const override { return FData.PrevVisibleItem.lock(); }
  IaeFormattedItemPtr GetNextRealItem() const override { return FData.NextRealItem.lock(); }
  IaeFormattedItemPtr GetPrevRealItem() const override { return FData.PrevRealItem.lock(); }
  const std::vector<TaeGlyphXAdvance>& GetGlyphXAdvances() override;
  void GetCaretDims(float& Offset, float& Height) const override;
  float UnderscorePosition() const override;
  float StrikethroughPosition() const override;
  float UnderscoreSize() const override;
  float StrikethroughSize() const override;
  void GetTextDataPosition1(int32_t& FirstOffsetInText, int32_t& LastOffsetInText) const override;
  bool IsPartOfTextRange1(int32_t Left, int32_t Right) const override;
  uint32_t CalcRenderBaseFontHash() override;

  void CopyRunGlyphPathsAgg(TaeAggPathList& Dest, bool TranslateToRunOrigin) override;
  void GetGlyphPathsAgg(const TaeAggPathList*& GlyphPaths, const std::vector<ThxPointF>*& GlyphTranslations) override;

  std::u16string UseFont() const override;
  bool DrawLinePropertiesEqualTo(const IaeFormattedItemWin& Value) const override;
  float PaddedWidth() const override;
  float PaddedHeight() const override;
  float PaddedHeightWithSuperAdjust() const override;
  uint32_t RenderHash() const override;
  uint32_t RenderStrokeHash() const override;
  uint32_t RenderShadowHash() const override;
  TaeFormatterItemData* Data() override { return &FData; }
  void ClearForReuse() override;

 private:
  void EnsureGlyphPathsAgg();
  TaeAggPathPtr GlyphOutline(size_t GlyphIndex) const;
  uint32_t ContinueRenderHash(uint32_t Hash) const;
  const IhxDPIHelper& DPIHelperOrPlain() const;

  TaeFormatterItemData FData;
  uint32_t FRenderBaseFontHash = 0;  // 0: not yet computed
  bool FGlyphPathsBuilt = false;
  TaeAggPathList FGlyphPathsAgg;
  std::vector<ThxPointF> FGlyphTranslations;
  std::vector<TaeGlyphXAdvance> FGlyphXAdvances;
};

IaeFormattedItemWinPtr CreateFormattedItemWin();

}  // namespace zv
