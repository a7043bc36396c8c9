// The AGG text renderer: draws a formatted text into a 32-bit bitmap in a
// fixed order of stages (text backgrounds, tag pills, the selection
// background, shadows, outer strokes, the text, centre and inner strokes,
// the selected text, misspelling marks). Text, strokes and shadows are
// colours blended through cached run masks; backgrounds and marks are drawn
// directly; items too large for masks are drawn as paths.
//
// A renderer is long-lived and holds settings; each Render call makes a job
// and a mask builder and frees both before it returns.
//
// The masks a render's passes will blend are built before the first pass,
// the items' masks on several threads at once (MaskThreads), and the passes
// then blend them in their fixed order: the blends, their order and every
// pixel are those of building each mask in its pass.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "HX.Agg2D.h"
#include "HX.AdvEditFormat.h"
#include "HX.AdvEditRenderAggElements.h"
#include "HX.AdvEditRenderAggJob.h"
#include "HX.AdvEditRenderBitmapCache.h"
#include "HX.Bitmap.h"
#include "HX.BitmapDataSource.h"
#include "HX.DPIHelper.h"

namespace zv {

enum class TaeRenderStage : uint8_t {
  rsUnknown,
  rsAllCharBitmaps,
  rsDrawBackground,
  rsDrawTextBG,
  rsDrawShadows,
  rsDrawStrokesOuter,
  rsDrawText,
  rsDrawStrokesTop,
  rsDrawTagBackground,
  rsDrawSelectionBG,
  rsDrawSelectionText,
  rsDrawMisspelledUnderline
};
using TaeRenderStageSet = TaeSet<TaeRenderStage, uint16_t>;
using TaeRenderStrokeSet = TaeSet<TaeStrokePosition, uint8_t>;

// The colours the renderer takes from the theme when it is given none. The
// controls layer registers the theme's own; until then a plain set applies.
class IaeRenderThemeColors {
 public:
  virtual ~IaeRenderThemeColors() = default;
  virtual TAlphaColor Highlight() = 0;
  virtual TAlphaColor HighlightText() = 0;
  virtual TAlphaColor Window() = 0;
  // Fill and border of tag pills: 0 normal, 1 highlighted.
  virtual TAlphaColor GetTokenFill(int32_t Highlighted) = 0;
  virtual TAlphaColor GetTokenBorder(int32_t Highlighted) = 0;
};
using IaeRenderThemeColorsPtr = std::shared_ptr<IaeRenderThemeColors>;
// An empty pointer restores the plain set.
void RegisterRenderThemeColors(IaeRenderThemeColorsPtr Colors);
IaeRenderThemeColorsPtr RenderThemeColors();

// The renderer's view of the text formatter.
class TaeRenderFormatterWin final : public IaeRenderFormatter {
 public:
  explicit TaeRenderFormatterWin(TaeTextFormatterWin& Formatter) : FFormatter(Formatter) {}
  bool Formatted() const override { return FFormatter.Formatted(); }
  std::vector<IaeFormattedItemPtr> AllFormattedItems() override { return FFormatter.GetAllFormattedItems(); }
  void EnumerateFormattedItemsClipped(const ThxRectF& Clip,
                                      const std::function<void(const IaeFormattedItemPtr&)>& Callback) override;
  void GetSelectionCharsForRenderer(int32_t& First, int32_t& Last) const override {
    FFormatter.GetSelectionCharsForRenderer(First, Last);
  }
  ThxRectF CalcItemsLayoutBounds() override { return FFormatter.CalcItemsLayoutBounds(); }
  ThxRectF GetSelectedItemsBoundsForRenderer() override { return FFormatter.GetSelectedItemsBoundsForRenderer(); }
  TColor GetRunRenderTextColor(IaeFormattedItem& Item) override { return FFormatter.GetRunRenderTextColor(Item); }
  int32_t ActiveParaIndex() const override { return FFormatter.ActiveParaIndex(); }

 private:
  TaeTextFormatterWin& FFormatter;
};

struct TaeRenderBoundsInfo {
  ThxRectF UnclippedRender;
  ThxRect BitmapBounds;
  TPixSize BitmapSize;
  ThxPointF BitmapInternalRenderOffset;
  bool ContentClipped = false;
};

// Bitmaps sized to the text are never wider or taller than this.
constexpr int32_t kMaxTextBitmapSide = 8100;

// Threads that build a render's masks ahead of its passes, by default.
constexpr unsigned kDefaultMaskThreads = 8;

class TaeRenderAgg {
 public:
  explicit TaeRenderAgg(IhxDPIHelperPtr DPIHelper = nullptr);
  ~TaeRenderAgg();
  TaeRenderAgg(const TaeRenderAgg&) = delete;
  TaeRenderAgg& operator=(const TaeRenderAgg&) = delete;

  // A layout point p lands on pixel p * Scale + Origin of DestData (RGBA or BGRA).
  void Render(const ThxBitmapData& DestData, IaeRenderFormatter& Formatter, const ThxPointF& Origin,
              bool OriginWasScaled, TAlphaColor ClearColor, bool WantClear, bool ForSelectionDragDrop,
              bool AllowEarlyClipping);

  void Render(const ThxBitmapData& DestData, TaeTextFormatterWin& Formatter, const ThxPointF& Origin,
              bool OriginWasScaled, TAlphaColor ClearColor, bool WantClear, bool ForSelectionDragDrop,
              bool AllowEarlyClipping) {
    TaeRenderFormatterWin view(Formatter);
    Render(DestData, view, Origin, OriginWasScaled, ClearColor, WantClear, ForSelectionDragDrop, AllowEarlyClipping);
  }

  // The pixels a text will cover, estimated without outlines or masks.
  TaeRenderBoundsInfo GetRasterBoundsFast(IaeRenderFormatter& Formatter, const ThxPointF& OriginOffset,
                                          const ThxRectF& ClientClipping);
  // Renders into a bitmap sized to the text; the result is where the
  // bitmap's top-left pixel lies in the caller's pixels.
  TPixPoint RenderFullToBitmap(ThxBitmap& Dest, const ThxPointF& OriginOffset, const ThxRectF& ClientClipping,
                               IaeRenderFormatter& Formatter, TAlphaColor ClearColor);
  TPixPoint RenderFullToBitmap(TBitmapSurface& Dest, const ThxPointF& OriginOffset, const ThxRectF& ClientClipping,
                               IaeRenderFormatter& Formatter, TAlphaColor ClearColor);
  // Render into the whole of a bitmap, cleared first; nothing when it cannot be mapped.
  void RenderToBitmap(ThxBitmap& Dest, IaeRenderFormatter& Formatter, const ThxPointF& Origin, TAlphaColor ClearColor,
                      bool ForSelectionDragDrop = false, bool AllowEarlyClipping = true);
  void RenderToBitmap(ThxBitmap& Dest, TaeTextFormatterWin& Formatter, const ThxPointF& Origin, TAlphaColor ClearColor) {
    TaeRenderFormatterWin view(Formatter);
    RenderToBitmap(Dest, view, Origin, ClearColor);
  }
  // The selected items only, in their own colours, on transparent pixels
  // with a 10-pixel margin; none when nothing is selected. TopLeft is the
  // layout point of the image's content corner.
  std::unique_ptr<ThxBitmap> RenderSelectionDragImage(IaeRenderFormatter& Formatter, ThxPointF& TopLeft);
  TaeRenderBoundsInfo GetRasterBoundsFast(TaeTextFormatterWin& Formatter, const ThxPointF& OriginOffset,
                                          const ThxRectF& ClientClipping) {
    TaeRenderFormatterWin view(Formatter);
    return GetRasterBoundsFast(view, OriginOffset, ClientClipping);
  }
  template <class TDest>
  TPixPoint RenderFullToBitmap(TDest& Dest, const ThxPointF& OriginOffset, const ThxRectF& ClientClipping,
                               TaeTextFormatterWin& Formatter, TAlphaColor ClearColor) {
    TaeRenderFormatterWin view(Formatter);
    return RenderFullToBitmap(Dest, OriginOffset, ClientClipping, static_cast<IaeRenderFormatter&>(view), ClearColor);
  }
  std::unique_ptr<ThxBitmap> RenderSelectionDragImage(TaeTextFormatterWin& Formatter, ThxPointF& TopLeft) {
    TaeRenderFormatterWin view(Formatter);
    return RenderSelectionDragImage(view, TopLeft);
  }

  TaeRenderBitmapCache* NonGlobalCache() const { return FNonGlobalCache; }
  void SetNonGlobalCache(TaeRenderBitmapCache* Value) { FNonGlobalCache = Value; }
  double Scale() const { return FScale; }
  void SetScale(double Value) { FScale = Value; }
  const IhxDPIHelperPtr& DPIHelper() const { return FDPIHelper; }
  void SetDPIHelper(IhxDPIHelperPtr Value) { FDPIHelper = std::move(Value); }
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value) { FHideSelection = Value; }
  int32_t HighlightTemplateStyle() const { return FHilightTemplateStyle; }
  void SetHighlightTemplateStyle(int32_t Value) { FHilightTemplateStyle = Value; }
  bool UsePatternSelection() const { return FUsePatternSelection; }
  void SetUsePatternSelection(bool Value) { FUsePatternSelection = Value; }
  bool SelectionStyleBackgroundOnly() const { return FSelectionStyleBackgroundOnly; }
  void SetSelectionStyleBackgroundOnly(bool Value) { FSelectionStyleBackgroundOnly = Value; }
  bool Clip() const { return FClip; }
  void SetClip(bool Value) { FClip = Value; }
  bool SkipOverflow() const { return FSkipOverflow; }
  void SetSkipOverflow(bool Value) { FSkipOverflow = Value; }
  const TaeRenderColors& RenderColors() const { return FRenderColors; }
  void SetRenderColors(const TaeRenderColors& Value);
  // At most this many threads (the caller among them) build the masks of a
  // render before its passes; 1 or 0 leaves each pass to build the masks it
  // meets, one after another. Same pixels either way.
  unsigned MaskThreads() const { return FMaskThreads; }
  void SetMaskThreads(unsigned Value) { FMaskThreads = Value; }

  ThxRect LastRasterBounds() const { return FLastRenderRasterBounds; }
  ThxRect LastRasterBoundsTextOnly() const { return FLastRenderRasterBoundsNoEffects; }
  ThxRectF LastRenderLayoutBoundsAllItems() const { return FLastRenderLayoutBoundsAllItems; }
  ThxRectF LastRenderFullToBitmapUnclipped() const { return FLastRenderFullToBitmapUnclipped; }
  bool LastRenderFullToBitmapContentWasClipped() const { return FLastRenderFullToBitmapContentWasClipped; }
  // Items the last Render drew as paths because their masks would be too large.
  int32_t LastRenderPathItems() const { return FLastRenderPathItems; }

  // Layers by stage index (an index above 15 changes nothing).
  bool GetLayer(int32_t Index) const;
  void SetLayer(int32_t Index, bool Value);
  bool LayerTextBG() const { return GetLayer(int32_t(TaeRenderStage::rsDrawTextBG)); }
  void SetLayerTextBG(bool V) { SetLayer(int32_t(TaeRenderStage::rsDrawTextBG), V); }
  bool LayerShadows() const { return GetLayer(int32_t(TaeRenderStage::rsDrawShadows)); }
  void SetLayerShadows(bool V) { SetLayer(int32_t(TaeRenderStage::rsDrawShadows), V); }
  bool LayerStrokesOuter() const { return GetLayer(int32_t(TaeRenderStage::rsDrawStrokesOuter)); }
  void SetLayerStrokesOuter(bool V) { SetLayer(int32_t(TaeRenderStage::rsDrawStrokesOuter), V); }
  bool LayerText() const { return GetLayer(int32_t(TaeRenderStage::rsDrawText)); }
  void SetLayerText(bool V) { SetLayer(int32_t(TaeRenderStage::rsDrawText), V); }
  bool LayerStrokesTop() const { return GetLayer(int32_t(TaeRenderStage::rsDrawStrokesTop)); }
  void SetLayerStrokesTop(bool V) { SetLayer(int32_t(TaeRenderStage::rsDrawStrokesTop), V); }
  bool LayerTagBackground() const { return GetLayer(int32_t(TaeRenderStage::rsDrawTagBackground)); }
  void SetLayerTagBackground(bool V) { SetLayer(int32_t(TaeRenderStage::rsDrawTagBackground), V); }
  bool LayerSelectionBG() const { return GetLayer(int32_t(TaeRenderStage::rsDrawSelectionBG)); }
  void SetLayerSelectionBG(bool V) { SetLayer(int32_t(TaeRenderStage::rsDrawSelectionBG), V); }
  bool LayerSelectionText() const { return GetLayer(int32_t(TaeRenderStage::rsDrawSelectionText)); }
  void SetLayerSelectionText(bool V) { SetLayer(int32_t(TaeRenderStage::rsDrawSelectionText), V); }
  bool LayerMisspelledUnderline() const { return GetLayer(int32_t(TaeRenderStage::rsDrawMisspelledUnderline)); }
  void SetLayerMisspelledUnderline(bool V) { SetLayer(int32_t(TaeRenderStage::rsDrawMisspelledUnderline), V); }

  // The zigzag under a misspelled word: segments down from x = Left, Left + 4,
  // ... and up from Left + 2, Left + 6, ..., each 2 pixels high.
  static void DrawSquiggle(const ThxBitmapData& Dest, const ThxRect& Rect, TColor Color, uint8_t Alpha);
  // Every pixel of Rect (clipped to Dest) blended with the dark, then the light colour.
  static void DrawPatternSelection(const ThxBitmapData& Dest, const ThxRectF& Rect, TAlphaColor Dark,
                                   TAlphaColor Light);

 private:
  using TItem = IaeFormattedItemVectorAGG;
  using TMaskStep = IaeCachedBitmapPtr (TaeRenderAggElements::*)(IaeFormattedItemVectorAGG&, const ThxPointF&,
                                                                const ThxRect&);
  using TStyleStep = void (TaeRenderAgg::*)(TItem&, bool& Draw, bool& ClipToSelection, float& Alpha, TColor& Color);
  using TPositionStep = void (TaeRenderAgg::*)(TItem&, ThxPointF& Position, ThxPointF& SubPixel, ThxPointF& Pixel);

  // One mask-compositing pass: its steps and, for strokes, the positions it draws.
  struct TMaskPass {
    TMaskStep MaskStep;
    TStyleStep StyleStep;
    int32_t ClipMode;
    TPositionStep PositionStep;
    bool EffectPass;
    TaeRenderStrokeSet StrokePositions;
    bool SameAs(const TMaskPass& Other) const;
  };
  // Which stages a render runs, decided once before the first.
  struct TStagePlan {
    bool TextBackgrounds = false, TagBackgrounds = false, SelectedTags = false, SelectionBackground = false;
    bool Shadows = false, StrokesOuter = false, TextFill = false, HiddenSelectionText = false, StrokesTop = false;
    bool SelectionText = false, MisspelledUnderlines = false;
  };
  // Where and how an item is drawn in a pass.
  struct TItemPlacement {
    bool ClipToSelection = false;
    float Alpha = 0;
    TColor Color = 0;
    ThxPointF Position, SubPixel, Pixel;
    ThxRect ValidLinePixelBounds;
  };
  // The masks of one pass built ahead, by item index; a request without a
  // step is no request.
  struct TPreparedPass {
    TMaskPass Pass;
    std::vector<TaeMaskRequest> ByItem;
  };

  void SetDefaultRenderColors();
  TaeRenderBoundsInfo BeginFullBitmap(IaeRenderFormatter& Formatter, const ThxPointF& OriginOffset,
                                      const ThxRectF& ClientClipping, TPixSize& Size);
  void RenderStages();
  TStagePlan PlanStages() const;
  std::vector<TMaskPass> MaskPasses(const TStagePlan& Plan) const;
  void PrepareMasks(const TStagePlan& Plan);
  const TaeMaskRequest* PreparedMask(const TMaskPass& Pass, size_t ItemIndex, const TItemPlacement& Placement) const;
  // False when the pass does not draw the item (apart from oversized items,
  // which the caller tests first).
  bool PlaceItem(TItem& Item, const TMaskPass& Pass, TItemPlacement& Placement);
  void RenderItems(const TMaskPass& Pass);
  static TMaskPass ShadowPass();
  static TMaskPass StrokePass(TaeRenderStrokeSet Positions);
  static TMaskPass TextFillPass();
  static TMaskPass SelectionTextFillPass();
  void Compose_Shadows();
  void Compose_Strokes(TaeRenderStrokeSet Positions);
  void Compose_TextFill();
  void Compose_SelectionTextFill();
  void RenderOversizedItemsDirect();

  void StyleShadow(TItem& Item, bool& Draw, bool& ClipToSelection, float& Alpha, TColor& Color);
  void StyleStroke(TItem& Item, bool& Draw, bool& ClipToSelection, float& Alpha, TColor& Color);
  void StyleTextFill(TItem& Item, bool& Draw, bool& ClipToSelection, float& Alpha, TColor& Color);
  void StyleSelectionText(TItem& Item, bool& Draw, bool& ClipToSelection, float& Alpha, TColor& Color);
  void ItemPixelPosition(TItem& Item, ThxPointF& Position, ThxPointF& SubPixel, ThxPointF& Pixel);
  void ShadowPixelPosition(TItem& Item, ThxPointF& Position, ThxPointF& SubPixel, ThxPointF& Pixel);

  bool SkipItem(TItem& Item) const;
  bool IsOversized(TItem& Item) const;
  float VisibilityFactor(TItem& Item) const;
  int32_t SelectionState(TItem& Item) const;
  void SelectedXRange(TItem& Item, float& Start, float& End) const;
  ThxRectF DeviceItemBounds(TItem& Item, const ThxPointF& Position) const;
  ThxRectF DevicePaddedBounds(TItem& Item, const ThxPointF& Position) const;
  ThxRectF MapRect(const ThxRectF& LayoutRect) const;
  static TAggRgba8 AggColorOf(TColor Color, uint8_t AlphaByte);

  void DrawTextBackgrounds();
  void DrawTagBackgrounds(bool AllowSelected);
  void DrawSelectionBackground();
  void DrawMisspelledUnderlines();
  void DrawBox(TAgg2D& Agg, const ThxRectF& Rect, bool Rounded, TAggRgba8 FillColor, TAggRgba8 LineColor) const;
  void UpdateRasterBoundsFromWorld(TAgg2D& Agg, const ThxRectF& Rect, bool EffectPass);

  TaeRenderBitmapCache* FNonGlobalCache = nullptr;
  IhxDPIHelperPtr FDPIHelper;
  double FScale = 1.0;
  std::unique_ptr<TaeRenderJob> FRendering;
  TaeRenderStageSet FSkipRenderStages;
  std::unique_ptr<TaeRenderAggElements> FElements;
  bool FHideSelection = false;
  int32_t FHilightTemplateStyle = -1;
  bool FClip = true;
  bool FSkipOverflow = false;
  bool FUsePatternSelection = true;
  bool FSelectionStyleBackgroundOnly = true;
  ThxRectF FLastRenderFullToBitmapUnclipped;
  bool FLastRenderFullToBitmapContentWasClipped = false;
  ThxRect FLastRenderRasterBounds;
  ThxRect FLastRenderRasterBoundsNoEffects;
  ThxRectF FLastRenderLayoutBoundsAllItems;
  bool FSkippedOversizedItems = false;
  TaeRenderColors FRenderColors;
  bool FRenderColorsSet = false;
  // Of the call in progress: the stroke positions of the stroke pass, and the
  // items whose masks turned out too large.
  TaeRenderStrokeSet FStrokePositions;
  std::unordered_set<const void*> FOversizedItems;
  std::vector<TPreparedPass> FPreparedMasks;
  int32_t FLastRenderPathItems = 0;
  unsigned FMaskThreads = kDefaultMaskThreads;
};

}  // namespace zv
