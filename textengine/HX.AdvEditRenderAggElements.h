// The masks of one render pass: fill, stroke and blurred shadow masks of
// runs, assembled from masks of single glyphs at quarter-pixel phases and
// from the runs' underline and strikethrough rectangles. Glyph and run masks
// are looked up in, and stored into, the pass's mask cache.
//
// One object builds on one thread. BuildAhead builds the masks of many
// items at once, one builder per thread and each item on one thread only (an
// item makes its outlines on first use): a mask depends only on its key, so
// which thread builds it, and in which order, changes no pixel.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "HX.Agg2D.h"
#include "HX.AdvEditCachedBitmap.h"
#include "HX.AdvEditFormattedItem.h"
#include "HX.AdvEditRenderAggJob.h"

namespace zv {

struct TaeMaskRequest;
struct TaeItemMaskRequests;

class TaeRenderAggElements {
 public:
  explicit TaeRenderAggElements(TaeRenderJob& RenderJob);
  ~TaeRenderAggElements();
  TaeRenderAggElements(const TaeRenderAggElements&) = delete;
  TaeRenderAggElements& operator=(const TaeRenderAggElements&) = delete;

  // Splits each coordinate into a whole pixel and a quarter-pixel phase,
  // truncating toward zero: -1.3 gives -1 and -0.25.
  static void SubPixelAdjust(const ThxPointF& GridOrigin, ThxPointF& Pixel, ThxPointF& SubPixel);
  static void GetUnderscoreRect(IaeFormattedItem& Item, double& x1, double& y1, double& x2, double& y2);
  static void GetStrikethroughRect(IaeFormattedItem& Item, double& x1, double& y1, double& x2, double& y2);

  IaeCachedBitmapPtr GetElement_Mask_RunTextFill(IaeFormattedItemVectorAGG& Item, const ThxPointF& SubPixel,
                                                 const ThxRect& ValidLinePixelBounds);
  IaeCachedBitmapPtr GetElement_Mask_RunStroke(IaeFormattedItemVectorAGG& Item, const ThxPointF& SubPixel,
                                               const ThxRect& ValidLinePixelBounds);
  IaeCachedBitmapPtr GetElement_Mask_Shadow(IaeFormattedItemVectorAGG& Item, const ThxPointF& SubPixel,
                                            const ThxRect& ValidLinePixelBounds);

  // True when a mask asked for since the last reset would have needed more
  // than the mask byte cap (it came back empty instead of cut off); the
  // renderer then draws that item as paths.
  bool MaskOversized() const { return FMaskOversized; }
  void ResetMaskOversized() { FMaskOversized = false; }

  // Line width and reach beyond the outline of the item's stroke, layout units.
  void StrokeWidthAndExpand(IaeFormattedItem& Item, double& LineWidth, double& Expand) const;

  // Builds the masks of Items ahead of the passes that draw them: each
  // item's requests in their order on one thread, the items on up to
  // MaxThreads threads at once, the largest first. The masks go into the
  // job's cache as the passes would put them, and into the requests. Never
  // raises: a request whose build raised is left without a mask (its pass
  // builds it and meets the error in its own place), and the requests of an
  // item after one that met the byte cap are passed over (its passes draw
  // it as paths).
  static void BuildAhead(TaeRenderJob& RenderJob, std::vector<TaeItemMaskRequests>& Items, unsigned MaxThreads);
  // The mask Request asks for when the cache holds it (a lookup as its pass
  // would make); none when it would have to be built.
  IaeCachedBitmapPtr FindMask(IaeFormattedItemVectorAGG& Item, const TaeMaskRequest& Request);

 private:
  using TGlyphStep = IaeCachedBitmapPtr (TaeRenderAggElements::*)(IaeFormattedItem&, uint32_t, TaeAggPath&,
                                                                 const ThxPointF&);
  using TLineStep = void (TaeRenderAggElements::*)(const IaeCachedBitmapPtr&, IaeFormattedItem&, const ThxRect&,
                                                   const ThxPointF&);
  using TPostStep = void (TaeRenderAggElements::*)(const IaeCachedBitmapPtr&, IaeFormattedItemVectorAGG&,
                                                   const ThxRect&, const ThxPointF&);

  const IhxDPIHelper& DPIHelper() const { return FDPIHelper ? *FDPIHelper : FRender.DPIHelper(); }
  TAgg2D& Get8BitAgg(const IaeCachedBitmapPtr& Mask);
  IaeCachedBitmapPtr NewMask(const ThxRect& Bounds);
  IaeCachedBitmapPtr BuildGlyphMask(IaeFormattedItem& Item, TaeAggPath& Outline, const ThxPointF& GlyphPhase,
                                    bool Stroke);
  IaeCachedBitmapPtr GetGlyphFillMask(IaeFormattedItem& Item, uint32_t GlyphIndex, TaeAggPath& Outline,
                                      const ThxPointF& GlyphPhase);
  IaeCachedBitmapPtr GetGlyphStrokeMask(IaeFormattedItem& Item, uint32_t GlyphIndex, TaeAggPath& Outline,
                                        const ThxPointF& GlyphPhase);
  IaeCachedBitmapPtr RenderItemMask(IaeFormattedItemVectorAGG& Item, const ThxRect& ValidLinePixelBounds,
                                    bool StrokeFlag, TPostStep PostStep, TLineStep LineStep, TGlyphStep GlyphStep,
                                    const ThxPointF& SubPixel);
  void BuildLinePath(IaeFormattedItem& Item);
  void DrawLineDecorations(TAgg2D& Agg, IaeFormattedItem& Item, double E, int Mode, const ThxRect& MaskBounds,
                           const ThxRect& ValidLinePixelBounds, const ThxPointF& SubPixel);
  void FillLineDecorations(const IaeCachedBitmapPtr& RunMask, IaeFormattedItem& Item,
                           const ThxRect& ValidLinePixelBounds, const ThxPointF& SubPixel);
  void StrokeLineDecorations(const IaeCachedBitmapPtr& RunMask, IaeFormattedItem& Item,
                             const ThxRect& ValidLinePixelBounds, const ThxPointF& SubPixel);
  void KnockOutStrokeByFill(const IaeCachedBitmapPtr& RunMask, IaeFormattedItemVectorAGG& Item,
                            const ThxRect& LineRect, const ThxPointF& SubPixel);
  IaeCachedBitmapPtr BuildShadowMask(IaeFormattedItemVectorAGG& Item, const ThxPointF& SubPixel,
                                     const ThxRect& ValidLinePixelBounds, int32_t Radius, uint8_t FillAlpha,
                                     uint8_t StrokeAlpha);
  void BuildRequests(TaeItemMaskRequests& Work);

  std::unique_ptr<TAgg2D> FAgg8bit;
  TaeRenderJob& FRender;
  std::unique_ptr<TaeAggPath> FWorkPath;
  bool FMaskOversized = false;
  bool FFindOnly = false;
  // The job's helper, or a copy of it for a builder of its own thread.
  IhxDPIHelperPtr FDPIHelper;
};

// A mask a pass will ask for (its step and the step's arguments), and what
// building it ahead gave.
struct TaeMaskRequest {
  using TStep = IaeCachedBitmapPtr (TaeRenderAggElements::*)(IaeFormattedItemVectorAGG&, const ThxPointF&,
                                                            const ThxRect&);
  TStep Step = nullptr;
  ThxPointF SubPixel;
  ThxRect ValidLinePixelBounds;
  // None when the build raised or met the byte cap; Oversized tells which.
  IaeCachedBitmapPtr Mask;
  bool Oversized = false;
};

// The requests of one item, in the order its passes run.
struct TaeItemMaskRequests {
  IaeFormattedItemVectorAGG* Item = nullptr;
  std::vector<TaeMaskRequest*> Requests;
  // Larger items are started first, so that no thread is left with a big
  // one at the end.
  double Cost = 0;
};

}  // namespace zv
