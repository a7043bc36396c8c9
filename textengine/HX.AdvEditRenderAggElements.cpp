#include "HX.AdvEditRenderAggElements.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "HX.BitmapBlur.h"
#include "HX.SysUtils.h"
#include "ZV.ParallelFor.h"

namespace zv {

namespace {

const TAggRgba8 kWhite{255, 255, 255, 255};

TAggLineJoin AggJoinOf(TaeStrokeJoin Join) {
  switch (Join) {
    case TaeStrokeJoin::sjMiter: return TAggLineJoin::ljMiter;
    case TaeStrokeJoin::sjBevel: return TAggLineJoin::ljBevel;
    default: return TAggLineJoin::ljRound;
  }
}

ThxRect MovedRect(const ThxRect& R, int32_t dx, int32_t dy) {
  return ThxRect{R.Left + dx, R.Top + dy, R.Right + dx, R.Bottom + dy};
}

void AddClosedRect(TaeAggPath& Path, double x1, double y1, double x2, double y2) {
  Path.move_to(x1, y1);
  Path.line_to(x2, y1);
  Path.line_to(x2, y2);
  Path.line_to(x1, y2);
  Path.close_polygon();
}

// Keeps an oversize report of the calls nested inside this one.
class TOversizeScope {
 public:
  explicit TOversizeScope(bool& Flag) : FFlag(Flag), FBefore(Flag) { FFlag = false; }
  bool Oversized() const { return FFlag; }
  ~TOversizeScope() { FFlag = FFlag || FBefore; }

 private:
  bool& FFlag;
  bool FBefore;
};

// A mask from its map, or built and stored; a build that met the byte cap
// is used as it is (empty) and never stored. FindOnly gives none instead of
// building.
template <class M, class K, class Build>
IaeCachedBitmapPtr CachedMask(M& Map, const K& Key, bool FindOnly, bool& OversizeFlag, Build&& BuildMask) {
  IaeCachedBitmapPtr mask;
  if (Map.GetIfExists(Key, mask) || FindOnly) return mask;
  TOversizeScope oversize(OversizeFlag);
  mask = BuildMask();
  if (!oversize.Oversized()) Map.SetIfNotExists(Key, mask);
  return mask;
}

}  // namespace

TaeRenderAggElements::TaeRenderAggElements(TaeRenderJob& RenderJob)
    : FRender(RenderJob), FWorkPath(std::make_unique<TaeAggPath>()) {}

TaeRenderAggElements::~TaeRenderAggElements() = default;

void TaeRenderAggElements::SubPixelAdjust(const ThxPointF& GridOrigin, ThxPointF& Pixel, ThxPointF& SubPixel) {
  auto split = [](float v, float& pixel, float& phase) {
    const float q = std::trunc(v * 4.0f) / 4.0f;
    pixel = std::trunc(q) + 0.0f;
    // Adding zero turns a negative zero phase into the zero it equals.
    phase = (q - pixel) + 0.0f;
  };
  split(GridOrigin.X, Pixel.X, SubPixel.X);
  split(GridOrigin.Y, Pixel.Y, SubPixel.Y);
}

void TaeRenderAggElements::GetUnderscoreRect(IaeFormattedItem& Item, double& x1, double& y1, double& x2,
                                             double& y2) {
  x1 = 0;
  x2 = Item.GetLayoutBounds().Width();
  y1 = Item.UnderscorePosition() - Item.UnderscoreSize() / 2.0;
  y2 = y1 + Item.UnderscoreSize();
}

void TaeRenderAggElements::GetStrikethroughRect(IaeFormattedItem& Item, double& x1, double& y1, double& x2,
                                                double& y2) {
  x1 = 0;
  x2 = Item.GetLayoutBounds().Width();
  y1 = Item.StrikethroughPosition() - Item.StrikethroughSize() / 2.0;
  y2 = y1 + Item.StrikethroughSize();
}

void TaeRenderAggElements::StrokeWidthAndExpand(IaeFormattedItem& Item, double& LineWidth, double& Expand) const {
  const TaeTextAttributes& attrs = *Item.GetRenderAttributes();
  const double w = attrs.GetStrokeWidth(DPIHelper());
  switch (attrs.StrokePosition()) {
    case TaeStrokePosition::spOutside: LineWidth = 2 * w, Expand = w; break;
    case TaeStrokePosition::spCenter: LineWidth = w, Expand = w / 2; break;
    case TaeStrokePosition::spInside: LineWidth = 2 * w, Expand = 0; break;
  }
}

TAgg2D& TaeRenderAggElements::Get8BitAgg(const IaeCachedBitmapPtr& Mask) {
  const ThxBitmapData& data = Mask->GetBitmapData();
  if (data.PixelFormat() != TPixelFormat::L && data.PixelFormat() != TPixelFormat::A)
    throw Exception("Unsupported pixel format.");
  if (!FAgg8bit) FAgg8bit = std::make_unique<TAgg2D>(TAggPixelFormat::pfGray);
  data.AttachTo(*FAgg8bit);
  FAgg8bit->ResetPath();
  return *FAgg8bit;
}

IaeCachedBitmapPtr TaeRenderAggElements::NewMask(const ThxRect& Bounds) {
  if (!RectIsEmpty(Bounds) && int64_t(Bounds.Width()) * int64_t(Bounds.Height()) > kMaxCachedMaskBytes) {
    // A cut-off mask would lose the bottom of the text: report it instead.
    FMaskOversized = true;
    return FRender.SafeNewCacheableBitmapMask8(ThxRect{}, 0);
  }
  return FRender.SafeNewCacheableBitmapMask8(Bounds, 0);
}

// --- glyph masks --------------------------------------------------------------------------

IaeCachedBitmapPtr TaeRenderAggElements::BuildGlyphMask(IaeFormattedItem& Item, TaeAggPath& Outline,
                                                        const ThxPointF& GlyphPhase, bool Stroke) {
  const double scale = FRender.Scale();
  double lineWidth = 0, expand = 0;
  if (Stroke) StrokeWidthAndExpand(Item, lineWidth, expand);
  ThxRect rect;
  PathPixelBounds(Outline, GlyphPhase, rect, expand, scale);
  IaeCachedBitmapPtr mask = NewMask(rect);
  if (mask->GetIsEmpty()) return mask;
  TAgg2D& agg = Get8BitAgg(mask);
  if (Stroke) {
    agg.NoFill();
    agg.LineColor(kWhite);
    agg.LineWidth(lineWidth);
    agg.LineJoin(AggJoinOf(Item.GetRenderAttributes()->StrokeJoin()));
  } else {
    agg.FillColor(kWhite);
    agg.NoLine();
  }
  // An outline point p lands on p * Scale + phase - the mask's top-left.
  agg.Scale(scale, scale);
  agg.Translate(-rect.Left, -rect.Top);
  agg.Translate(GlyphPhase.X, GlyphPhase.Y);
  SetAggPath(agg, Outline);
  agg.DrawPath(Stroke ? TAggDrawPathFlag::dpfStrokeOnly : TAggDrawPathFlag::dpfFillOnly);
  return mask;
}

IaeCachedBitmapPtr TaeRenderAggElements::GetGlyphFillMask(IaeFormattedItem& Item, uint32_t GlyphIndex,
                                                          TaeAggPath& Outline, const ThxPointF& GlyphPhase) {
  const auto key = THeader_Mask_Fill_Glyph::Create(FRender.Scale(), GlyphIndex, GlyphPhase, Item);
  return CachedMask(FRender.Cache().Masks_Fill_Glyph(), key, FFindOnly, FMaskOversized,
                    [&] { return BuildGlyphMask(Item, Outline, GlyphPhase, false); });
}

IaeCachedBitmapPtr TaeRenderAggElements::GetGlyphStrokeMask(IaeFormattedItem& Item, uint32_t GlyphIndex,
                                                            TaeAggPath& Outline, const ThxPointF& GlyphPhase) {
  const auto key =
      THeader_Mask_Stroke_Glyph::Create(FRender.Scale(), GlyphIndex, GlyphPhase, DPIHelper(), Item);
  return CachedMask(FRender.Cache().Masks_Stroke_Glyph(), key, FFindOnly, FMaskOversized,
                    [&] { return BuildGlyphMask(Item, Outline, GlyphPhase, true); });
}

// --- run masks ------------------------------------------------------------------------------

IaeCachedBitmapPtr TaeRenderAggElements::RenderItemMask(IaeFormattedItemVectorAGG& Item,
                                                        const ThxRect& ValidLinePixelBounds, bool StrokeFlag,
                                                        TPostStep PostStep, TLineStep LineStep, TGlyphStep GlyphStep,
                                                        const ThxPointF& SubPixel) {
  const double scale = FRender.Scale();
  const TaeAggPathList* paths = nullptr;
  const std::vector<ThxPointF>* translations = nullptr;
  Item.GetGlyphPathsAgg(paths, translations);
  const std::vector<uint16_t>& indexes = Item.GetGlyphIndexes();

  struct TKept {
    IaeCachedBitmapPtr Mask;
    int32_t X, Y;
  };
  std::vector<TKept> kept;
  ThxRect rect;
  bool haveRect = false;
  auto addBounds = [&](const ThxRect& r) {
    rect = haveRect ? UnionRect(rect, r) : r;
    haveRect = true;
  };
  for (size_t i = 0; i < paths->size(); ++i) {
    TaeAggPath& outline = *(*paths)[i];
    if (outline.total_vertices() == 0) continue;
    const ThxPointF t = i < translations->size() ? (*translations)[i] : ThxPointF{};
    ThxPointF pixel, phase;
    SubPixelAdjust(ThxPointF{static_cast<float>(t.X * scale + SubPixel.X), static_cast<float>(t.Y * scale + SubPixel.Y)},
                   pixel, phase);
    const uint32_t glyph = i < indexes.size() ? indexes[i] : 0;
    IaeCachedBitmapPtr mask = (this->*GlyphStep)(Item, glyph, outline, phase);
    if (FMaskOversized) return NewMask(ThxRect{});
    if (mask->GetIsEmpty()) continue;
    const int32_t px = static_cast<int32_t>(pixel.X), py = static_cast<int32_t>(pixel.Y);
    addBounds(MovedRect(mask->GetPathBounds(), px, py));
    kept.push_back(TKept{std::move(mask), px, py});
  }

  const TaeTextAttributes& attrs = *Item.GetRenderAttributes();
  const bool decorations = LineStep && attrs.HasStrikeOrUnderline() && !RectIsEmpty(ValidLinePixelBounds);
  ThxRect lineRect;
  if (decorations) {
    BuildLinePath(Item);
    double lineWidth = 0, expand = 0;
    if (StrokeFlag) StrokeWidthAndExpand(Item, lineWidth, expand);
    PathPixelBounds(*FWorkPath, SubPixel, lineRect, StrokeFlag ? expand : 0, scale);
    if (!RectIsEmpty(lineRect)) addBounds(lineRect);
  }

  IaeCachedBitmapPtr runMask = NewMask(haveRect ? rect : ThxRect{});
  if (runMask->GetIsEmpty()) return runMask;
  for (const TKept& k : kept) {
    const ThxRect pb = k.Mask->GetPathBounds();
    CombineMasks(k.Mask->GetBitmapData(), runMask->GetBitmapData(), k.X + pb.Left - rect.Left,
                 k.Y + pb.Top - rect.Top, cmMax);
  }
  if (decorations) (this->*LineStep)(runMask, Item, ValidLinePixelBounds, SubPixel);
  if (PostStep) (this->*PostStep)(runMask, Item, lineRect, SubPixel);
  return runMask;
}

void TaeRenderAggElements::BuildLinePath(IaeFormattedItem& Item) {
  FWorkPath->remove_all();
  const TaeTextAttributes& attrs = *Item.GetRenderAttributes();
  double x1, y1, x2, y2;
  if (attrs.IsUnderline()) {
    GetUnderscoreRect(Item, x1, y1, x2, y2);
    AddClosedRect(*FWorkPath, x1, y1, x2, y2);
  }
  if (attrs.IsStrikethrough()) {
    GetStrikethroughRect(Item, x1, y1, x2, y2);
    AddClosedRect(*FWorkPath, x1, y1, x2, y2);
  }
}

void TaeRenderAggElements::DrawLineDecorations(TAgg2D& Agg, IaeFormattedItem& Item, double E, int Mode,
                                               const ThxRect& MaskBounds, const ThxRect& ValidLinePixelBounds,
                                               const ThxPointF& SubPixel) {
  const double scale = FRender.Scale();
  Agg.ResetPath();
  Agg.ResetTransformations();
  // Right after binding the clip box is the whole mask.
  const double cx1 = 0, cy1 = 0, cx2 = Agg.BufferWidth(), cy2 = Agg.BufferHeight();
  const bool starts = Item.GetStartsDrawLineStyle(), ends = Item.GetEndsDrawLineStyle();
  double X1 = starts ? SubPixel.X : (Mode == 2 ? cx1 - E : ValidLinePixelBounds.Left);
  double X2 = ends ? Item.GetLayoutBounds().Width() * scale + SubPixel.X
                   : (Mode == 2 ? cx2 + E : ValidLinePixelBounds.Right);
  if (starts || Mode != 2) X1 -= MaskBounds.Left;
  if (ends || Mode != 2) X2 -= MaskBounds.Left;
  if (Mode == 1) {
    // A continuing end is drawn past the clip, so its stroke shows no edge there.
    double clipLeft = cx1, clipRight = cx2;
    if (!starts) {
      clipLeft = X1;
      X1 = cx1 - E;
    }
    if (!ends) {
      clipRight = X2;
      X2 = cx2 + E;
    }
    Agg.ClipBox(clipLeft, cy1, clipRight, cy2);
  }
  const TaeTextAttributes& attrs = *Item.GetRenderAttributes();
  auto addLine = [&](double position, double size) {
    const double s = size * scale;
    const double y1 = position * scale + SubPixel.Y - MaskBounds.Top - s / 2;
    const double y2 = y1 + s;
    Agg.MoveTo(X1, y1);
    Agg.LineTo(X2, y1);
    Agg.LineTo(X2, y2);
    Agg.LineTo(X1, y2);
    Agg.LineTo(X1, y1);
    Agg.ClosePolygon();
  };
  if (attrs.IsUnderline()) addLine(Item.UnderscorePosition(), Item.UnderscoreSize());
  if (attrs.IsStrikethrough()) addLine(Item.StrikethroughPosition(), Item.StrikethroughSize());
}

void TaeRenderAggElements::FillLineDecorations(const IaeCachedBitmapPtr& RunMask, IaeFormattedItem& Item,
                                               const ThxRect& ValidLinePixelBounds, const ThxPointF& SubPixel) {
  TAgg2D& agg = Get8BitAgg(RunMask);
  DrawLineDecorations(agg, Item, 0, 0, RunMask->GetPathBounds(), ValidLinePixelBounds, SubPixel);
  agg.FillColor(kWhite);
  agg.NoLine();
  agg.DrawPath(TAggDrawPathFlag::dpfFillOnly);
}

void TaeRenderAggElements::StrokeLineDecorations(const IaeCachedBitmapPtr& RunMask, IaeFormattedItem& Item,
                                                 const ThxRect& ValidLinePixelBounds, const ThxPointF& SubPixel) {
  double lineWidth = 0, expand = 0;
  StrokeWidthAndExpand(Item, lineWidth, expand);
  const double lw = lineWidth * FRender.Scale();
  const double E = lw + 1;
  const ThxRect bounds = RunMask->GetPathBounds();

  // The glyph strokes are cut away inside the decoration rectangles...
  IaeCachedBitmapPtr lines = FRender.SafeNewCacheableBitmapMask8(bounds, 0);
  TAgg2D& agg = Get8BitAgg(lines);
  DrawLineDecorations(agg, Item, E, 2, bounds, ValidLinePixelBounds, SubPixel);
  agg.FillColor(kWhite);
  agg.NoLine();
  agg.DrawPath(TAggDrawPathFlag::dpfFillOnly);
  CombineMasks(lines->GetBitmapData(), RunMask->GetBitmapData(), 0, 0, cmKnockOut);

  // ...and each decoration gets one outline, open where the line continues.
  TAgg2D& run = Get8BitAgg(RunMask);
  DrawLineDecorations(run, Item, E, 1, bounds, ValidLinePixelBounds, SubPixel);
  run.NoFill();
  run.LineColor(kWhite);
  run.LineWidth(lw);
  run.LineJoin(AggJoinOf(Item.GetRenderAttributes()->StrokeJoin()));
  run.DrawPath(TAggDrawPathFlag::dpfStrokeOnly);
}

void TaeRenderAggElements::KnockOutStrokeByFill(const IaeCachedBitmapPtr& RunMask, IaeFormattedItemVectorAGG& Item,
                                                const ThxRect& LineRect, const ThxPointF& SubPixel) {
  const TaeTextAttributes& attrs = *Item.GetRenderAttributes();
  int32_t mode;
  if (attrs.StrokePosition() == TaeStrokePosition::spOutside && attrs.Alpha() != 255)
    mode = cmKnockOut;
  else if (attrs.StrokePosition() == TaeStrokePosition::spInside)
    mode = cmIntersect;
  else
    return;
  IaeCachedBitmapPtr fill = GetElement_Mask_RunTextFill(Item, SubPixel, LineRect);
  const ThxRect fb = fill->GetPathBounds(), rb = RunMask->GetPathBounds();
  CombineMasks(fill->GetBitmapData(), RunMask->GetBitmapData(), fb.Left - rb.Left, fb.Top - rb.Top, mode);
}

IaeCachedBitmapPtr TaeRenderAggElements::GetElement_Mask_RunTextFill(IaeFormattedItemVectorAGG& Item,
                                                                     const ThxPointF& SubPixel,
                                                                     const ThxRect& ValidLinePixelBounds) {
  const auto key = THeader_Mask_Fill_Run::Create(FRender.Scale(), SubPixel, ValidLinePixelBounds, Item);
  return CachedMask(FRender.Cache().Masks_Fill_Run(), key, FFindOnly, FMaskOversized, [&] {
    return RenderItemMask(Item, ValidLinePixelBounds, false, nullptr, &TaeRenderAggElements::FillLineDecorations,
                          &TaeRenderAggElements::GetGlyphFillMask, SubPixel);
  });
}

IaeCachedBitmapPtr TaeRenderAggElements::GetElement_Mask_RunStroke(IaeFormattedItemVectorAGG& Item,
                                                                   const ThxPointF& SubPixel,
                                                                   const ThxRect& ValidLinePixelBounds) {
  const auto key = THeader_Mask_Stroke_Run::Create(FRender.Scale(), SubPixel, ValidLinePixelBounds,
                                                   DPIHelper(), Item);
  const bool knockOut = key.TextIsTransparentWithOuterStroke ||
                        Item.GetRenderAttributes()->StrokePosition() == TaeStrokePosition::spInside;
  return CachedMask(FRender.Cache().Masks_Stroke_Run(), key, FFindOnly, FMaskOversized, [&] {
    return RenderItemMask(Item, ValidLinePixelBounds, true,
                          knockOut ? &TaeRenderAggElements::KnockOutStrokeByFill : nullptr,
                          &TaeRenderAggElements::StrokeLineDecorations, &TaeRenderAggElements::GetGlyphStrokeMask,
                          SubPixel);
  });
}

IaeCachedBitmapPtr TaeRenderAggElements::GetElement_Mask_Shadow(IaeFormattedItemVectorAGG& Item,
                                                                const ThxPointF& SubPixel,
                                                                const ThxRect& ValidLinePixelBounds) {
  const auto key = THeader_Mask_Shadow_Run::Create(FRender.Scale(), SubPixel, ValidLinePixelBounds,
                                                   DPIHelper(), Item);
  const TShadowDetails& d = key.ShadowDetails;
  return CachedMask(FRender.Cache().Masks_Run_Shadows(), key, FFindOnly, FMaskOversized, [&] {
    return BuildShadowMask(Item, SubPixel, ValidLinePixelBounds, d.ScaledBlurRadius, d.TextFillAlpha, d.StrokeAlpha);
  });
}

IaeCachedBitmapPtr TaeRenderAggElements::BuildShadowMask(IaeFormattedItemVectorAGG& Item, const ThxPointF& SubPixel,
                                                         const ThxRect& ValidLinePixelBounds, int32_t Radius,
                                                         uint8_t FillAlpha, uint8_t StrokeAlpha) {
  IaeCachedBitmapPtr fill, stroke;
  if (FillAlpha != 0) fill = GetElement_Mask_RunTextFill(Item, SubPixel, ValidLinePixelBounds);
  if (StrokeAlpha != 0) stroke = GetElement_Mask_RunStroke(Item, SubPixel, ValidLinePixelBounds);
  if (FMaskOversized) return NewMask(ThxRect{});
  ThxRect bounds;
  bool have = false;
  for (const IaeCachedBitmapPtr& m : {fill, stroke}) {
    if (!m || m->GetIsEmpty()) continue;
    bounds = have ? UnionRect(bounds, m->GetPathBounds()) : m->GetPathBounds();
    have = true;
  }
  if (have) bounds = ThxRect{bounds.Left - Radius, bounds.Top - Radius, bounds.Right + Radius, bounds.Bottom + Radius};
  IaeCachedBitmapPtr shadow = NewMask(have ? bounds : ThxRect{});
  if (shadow->GetIsEmpty()) return shadow;
  if (stroke && !stroke->GetIsEmpty()) {
    const ThxRect pb = stroke->GetPathBounds();
    CombineMaskScaled(stroke->GetBitmapData(), shadow->GetBitmapData(), pb.Left - bounds.Left, pb.Top - bounds.Top,
                      StrokeAlpha);
  }
  if (fill && !fill->GetIsEmpty()) {
    const ThxRect pb = fill->GetPathBounds();
    CombineMaskScaled(fill->GetBitmapData(), shadow->GetBitmapData(), pb.Left - bounds.Left, pb.Top - bounds.Top,
                      FillAlpha);
  }
  StackBlurGray(shadow->GetBitmapData(), Radius);
  return shadow;
}

// --- building ahead ------------------------------------------------------------------------

void TaeRenderAggElements::BuildAhead(TaeRenderJob& RenderJob, std::vector<TaeItemMaskRequests>& Items,
                                      unsigned MaxThreads) {
  if (Items.empty()) return;
  std::stable_sort(Items.begin(), Items.end(),
                   [](const TaeItemMaskRequests& A, const TaeItemMaskRequests& B) { return A.Cost > B.Cost; });
  // Builders keep their drawing state (and its cell buffers) from one item
  // to the next; a thread takes an idle one, or makes one.
  std::mutex idleLock;
  std::vector<std::unique_ptr<TaeRenderAggElements>> idle;
  ParallelFor(
      Items.size(),
      [&](size_t Index) {
        try {
          std::unique_ptr<TaeRenderAggElements> builder;
          {
            std::lock_guard<std::mutex> guard(idleLock);
            if (!idle.empty()) {
              builder = std::move(idle.back());
              idle.pop_back();
            }
          }
          if (!builder) {
            builder = std::make_unique<TaeRenderAggElements>(RenderJob);
            // Sizes go through the helper's lock on every glyph: a copy of
            // its own keeps the builders from queueing on one lock.
            builder->FDPIHelper = RenderJob.DPIHelper().Clone();
          }
          builder->BuildRequests(Items[Index]);
          std::lock_guard<std::mutex> guard(idleLock);
          idle.push_back(std::move(builder));
        } catch (...) {
          // Out of memory for a builder: the passes build these masks.
        }
      },
      MaxThreads);
}

IaeCachedBitmapPtr TaeRenderAggElements::FindMask(IaeFormattedItemVectorAGG& Item, const TaeMaskRequest& Request) {
  struct TFindOnly {
    bool& Flag;
    explicit TFindOnly(bool& F) : Flag(F) { Flag = true; }
    ~TFindOnly() { Flag = false; }
  } findOnly(FFindOnly);
  return (this->*Request.Step)(Item, Request.SubPixel, Request.ValidLinePixelBounds);
}

void TaeRenderAggElements::BuildRequests(TaeItemMaskRequests& Work) {
  // An item makes its outlines and its font hash on first use and keeps
  // them; only this thread touches the item, and the fonts lock their faces.
  const TaeAggPathList* paths = nullptr;
  const std::vector<ThxPointF>* translations = nullptr;
  Work.Item->GetGlyphPathsAgg(paths, translations);
  Work.Item->CalcRenderBaseFontHash();
  for (TaeMaskRequest* request : Work.Requests) {
    ResetMaskOversized();
    try {
      IaeCachedBitmapPtr mask = (this->*request->Step)(*Work.Item, request->SubPixel, request->ValidLinePixelBounds);
      request->Oversized = FMaskOversized;
      if (!request->Oversized) request->Mask = std::move(mask);
    } catch (...) {
      return;
    }
    if (request->Oversized) return;
  }
}

}  // namespace zv
