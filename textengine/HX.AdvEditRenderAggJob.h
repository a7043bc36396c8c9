// One render pass of the text renderer: the transform from layout units to
// destination pixels, the items to draw, the selection, the colours, the
// drawing state bound to the destination, the mask cache and the pixels
// touched. The clear of the destination and the mask blends of a pass are
// held back and composed band by band (see DeferClear), with the same pixels
// as drawing each at once. Also the raster primitives the renderer and the
// mask builder share: clipped blits, mask combination, colour blending
// through a mask and the pixel bounds of a path.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "HX.Agg2D.h"
#include "HX.AdvEditCachedBitmap.h"
#include "HX.AdvEditFormattedItem.h"
#include "HX.AdvEditRenderBitmapCache.h"
#include "HX.BitmapDataSource.h"
#include "HX.Colors.h"
#include "HX.DPIHelper.h"

namespace zv {

// What a render pass reads of the formatted text. The text formatter offers
// it; tests and other layouts may too.
class IaeRenderFormatter {
 public:
  virtual ~IaeRenderFormatter() = default;
  virtual bool Formatted() const = 0;
  // Text items, then bullet items, in layout order.
  virtual std::vector<IaeFormattedItemPtr> AllFormattedItems() = 0;
  // The items whose bounds, grown by their height (and by stroke or shadow),
  // meet Clip, in the same order.
  virtual void EnumerateFormattedItemsClipped(const ThxRectF& Clip,
                                              const std::function<void(const IaeFormattedItemPtr&)>& Callback) = 0;
  // 1-based first and last selected text positions; -1 when none.
  virtual void GetSelectionCharsForRenderer(int32_t& First, int32_t& Last) const = 0;
  virtual ThxRectF CalcItemsLayoutBounds() = 0;
  virtual ThxRectF GetSelectedItemsBoundsForRenderer() = 0;
  virtual TColor GetRunRenderTextColor(IaeFormattedItem& Item) = 0;
  virtual int32_t ActiveParaIndex() const = 0;
};

struct TaeRenderColors {
  TAlphaColor SelectionFill = 0;
  TAlphaColor SelectionForeground = 0;
  TAlphaColor MisspelledLine = 0;
  TAlphaColor TagFill = 0;
  TAlphaColor TagBorder = 0;
  TAlphaColor TagFillSelected = 0;
  TAlphaColor TagBorderSelected = 0;
  TAlphaColor BackgroundFill = 0;
};

using IaeFormattedItemVectorAGGPtr = std::shared_ptr<IaeFormattedItemVectorAGG>;

// An AGG colour of an ARGB value.
TAggRgba8 AggColorFromAlphaColor(TAlphaColor Color);

class TaeRenderJob {
 public:
  TaeRenderJob(IaeRenderFormatter& AFormatter, double AScale, const ThxPointF& AOrigin, bool OriginWasScaled,
               const IhxDPIHelperPtr& ADPIHelper, TaeRenderBitmapCache& ACache, const ThxBitmapData& ADest,
               bool EarlyClip, bool ASelectedTextOnly, const TaeRenderColors& RenderColors);
  ~TaeRenderJob();
  TaeRenderJob(const TaeRenderJob&) = delete;
  TaeRenderJob& operator=(const TaeRenderJob&) = delete;

  TAgg2D& GetAndInitAgg();
  // Appends scaling by Scale, then translation by Origin.
  void FinalizeTransform(TAgg2D& Agg) const;
  // Clears the mask caches and tries once more when memory runs out.
  IaeCachedBitmapPtr SafeNewCacheableBitmapMask8(const ThxRect& PathBounds, uint8_t ClearValue);
  void UpdateRasterBounds(const ThxRect& Rect);
  void UpdateRasterBoundsNoEffects(const ThxRect& Rect);
  ThxPointF MapToPixels(const ThxPointF& LayoutPoint) const { return FFinalMatrix.Transform(LayoutPoint); }

  // Composition held back: a clear of the whole destination to one pixel's
  // bytes (in the destination's order) and the mask blends after it are
  // kept until ComposePending, which does them a band of rows at a time, so
  // that each row is cleared and blended while it is in the cache instead
  // of being cleared in one pass over the frame and read back for every
  // blend. Every pixel gets the same operations in the same order as when
  // each was done at once. A full-frame destination is composed by the
  // shared worker pool (ParallelFor), bands of rows split among its threads;
  // ComposePending returns when all are done. Whatever draws into the
  // destination directly calls ComposePending first; the masks are held
  // until then.
  void DeferClear(const uint8_t* PixelBytes);
  void QueueBlendMaskColor(const IaeCachedBitmapPtr& Mask, int32_t X, int32_t Y, TColor Color, uint8_t Alpha,
                           const ThxRect& ClipRect, int32_t ClipMode);
  void ComposePending();
  bool CompositionPending() const { return FClearPending || !FPendingBlends.empty(); }

  IaeRenderFormatter& Formatter() const { return FFormatter; }
  const std::vector<IaeFormattedItemVectorAGGPtr>& Items() const { return FAggItems; }
  double Scale() const { return FScale; }
  ThxPointF Origin() const { return FOrigin; }
  bool OriginWasScaled() const { return FOriginWasScaled; }
  const IhxDPIHelper& DPIHelper() const { return *FDPIHelper; }
  ThxRect RasterBounds() const { return FRasterBounds; }
  ThxRect RasterBoundsNoEffects() const { return FRasterBoundsNoEffects; }
  ThxRectF LayoutBoundsAllItems() const { return FLayoutBoundsAllItems; }
  bool SelectedTextOnly() const { return FSelectedTextOnly; }
  TaeRenderBitmapCache& Cache() const { return FCache; }
  const ThxBitmapData& Dest() const { return FDest; }
  int32_t SelectedCharFirst() const { return FSelectedCharFirst; }
  int32_t SelectedCharLast() const { return FSelectedCharLast; }
  bool SelectionExists() const { return FSelectionExists; }
  const ThxMatrix& FinalMatrix() const { return FFinalMatrix; }
  TAggRgba8 HighlightFill() const { return FHighlightFill; }
  TAggRgba8 HighlightText() const { return FHighlightText; }
  TAggRgba8 TagFill() const { return FTagFill; }
  TAggRgba8 TagStroke() const { return FTagStroke; }
  TAggRgba8 TagFillSelected() const { return FTagFillSelected; }
  TAggRgba8 TagStrokeSelected() const { return FTagStrokeSelected; }
  TAlphaColor SelPatternColorDark() const { return FSelPatternColorDark; }
  void SetSelPatternColorDark(TAlphaColor Value) { FSelPatternColorDark = Value; }
  TAlphaColor SelPatternColorLight() const { return FSelPatternColorLight; }
  void SetSelPatternColorLight(TAlphaColor Value) { FSelPatternColorLight = Value; }

 private:
  void CollectItems(bool EarlyClip);

  std::vector<IaeFormattedItemVectorAGGPtr> FAggItems;
  std::unique_ptr<TAgg2D> FAgg2D;
  TAggAffine FAggIdentity;
  IaeRenderFormatter& FFormatter;
  double FScale;
  ThxPointF FOrigin;
  bool FOriginWasScaled;
  IhxDPIHelperPtr FDPIHelper;
  ThxRect FRasterBounds;
  ThxRect FRasterBoundsNoEffects;
  ThxRectF FLayoutBoundsAllItems;
  TaeRenderBitmapCache& FCache;
  ThxBitmapData FDest;
  int32_t FSelectedCharFirst = -1;
  int32_t FSelectedCharLast = -1;
  bool FSelectionExists = false;
  bool FSelectedTextOnly;
  ThxMatrix FFinalMatrix;
  TAggRgba8 FHighlightFill, FHighlightText, FTagFill, FTagStroke, FTagFillSelected, FTagStrokeSelected;
  TAlphaColor FSelPatternColorDark = 0x7F000000;
  TAlphaColor FSelPatternColorLight = 0x7FFFFFFF;
  bool FClearPending = false;
  uint8_t FClearBytes[4] = {};
  struct TPendingBlend;
  std::vector<TPendingBlend> FPendingBlends;
};

// --- raster primitives ---------------------------------------------------------------

// Clips a blit of Source placed at (X, Y) in Dest: on return X, Y are the
// first destination pixel, SrcX, SrcY the first source pixel, and Width,
// Height the size of the overlap (below 1 when there is none).
void ClipBlitRect(const ThxBitmapData& Dest, const ThxBitmapData& Source, int32_t& X, int32_t& Y, int32_t& SrcX,
                  int32_t& SrcY, int32_t& Width, int32_t& Height);

enum TaeCombineMaskMode : int32_t {
  cmMax = 0,       // Dst = max(Dst, Src)
  cmKnockOut = 1,  // Dst = min(Dst, 255 - Src)
  cmIntersect = 2  // Dst = min(Dst, Src) and 0 outside the overlap
};
void CombineMasks(const ThxBitmapData& Src, const ThxBitmapData& Dst, int32_t X, int32_t Y, int32_t Mode);
void CombineMaskScaled(const ThxBitmapData& Src, const ThxBitmapData& Dst, int32_t X, int32_t Y, uint8_t Alpha);

// ClipMode 0 draws everywhere, 1 skips mask pixels inside ClipRect, 2 those outside it.
void BlendMaskColor(const ThxBitmapData& Mask, const ThxBitmapData& Dest, int32_t X, int32_t Y, TColor Color,
                    uint8_t Alpha, const ThxRect& ClipRect, int32_t ClipMode);
// One destination pixel (its four bytes in storage order) blended with a
// colour (bytes in the same order) at coverage Coverage.
void BlendPixel(uint8_t* Pixel, const uint8_t* ColorBytes, uint8_t Alpha, uint8_t Coverage);
// BlendPixel for Count destination pixels from Dest through the Count
// coverage bytes at Mask, many pixels per step, empty coverage passed over;
// the widest variant the processor runs.
void BlendMaskRow(uint8_t* Dest, const uint8_t* Mask, int32_t Count, const uint8_t* ColorBytes, uint8_t Alpha);
// Every variant of the row blender this processor can run, each giving the
// bytes of BlendPixel, so that tests hold each one to it.
using TaeBlendMaskRowProc = void (*)(uint8_t* Dest, const uint8_t* Mask, int32_t Count, const uint8_t* ColorBytes,
                                     uint8_t Alpha);
struct TaeBlendMaskRowVariant {
  const char* Name;
  TaeBlendMaskRowProc Blend;
};
std::vector<TaeBlendMaskRowVariant> BlendMaskRowVariants();

// The whole pixels a path covers when its points p land on (p ± Expand) * Scale + Origin.
void PathPixelBounds(TaeAggPath& Path, const ThxPointF& Origin, ThxRect& Rect, double Expand, double Scale);
void SetAggPath(TAgg2D& Agg, TaeAggPath& Path);
void DrawAggRect(TAgg2D& Agg, const ThxRectF& Rect, bool AlignToPixels);

// A whole pixel coordinate (already floored or ceiled) as a 32-bit integer.
// Far-off values saturate well inside the integer range, so that the width of
// a rectangle between two saturated edges still fits; NaN gives 0.
int32_t SaturatedPixel(double Value);

ThxRect UnionRect(const ThxRect& A, const ThxRect& B);
bool RectsIntersect(const ThxRect& A, const ThxRect& B);

}  // namespace zv
