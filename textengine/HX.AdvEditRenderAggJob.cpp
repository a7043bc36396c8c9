#include "HX.AdvEditRenderAggJob.h"

#include <agg_bounding_rect.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "HX.SysUtils.h"
#include "ZV.ParallelFor.h"

namespace zv {

TAggRgba8 AggColorFromAlphaColor(TAlphaColor Color) {
  return TAggRgba8{uint8_t(Color >> 16), uint8_t(Color >> 8), uint8_t(Color), uint8_t(Color >> 24)};
}

// --- job -----------------------------------------------------------------------------

TaeRenderJob::TaeRenderJob(IaeRenderFormatter& AFormatter, double AScale, const ThxPointF& AOrigin,
                           bool OriginWasScaled, const IhxDPIHelperPtr& ADPIHelper, TaeRenderBitmapCache& ACache,
                           const ThxBitmapData& ADest, bool EarlyClip, bool ASelectedTextOnly,
                           const TaeRenderColors& RenderColors)
    : FFormatter(AFormatter),
      FScale(AScale),
      FOrigin(AOrigin),
      FOriginWasScaled(OriginWasScaled),
      FDPIHelper(ADPIHelper ? ADPIHelper->Clone() : ThxDPIHelper::Create()),
      FCache(ACache),
      FDest(ADest),
      FSelectedTextOnly(ASelectedTextOnly) {
  FFormatter.GetSelectionCharsForRenderer(FSelectedCharFirst, FSelectedCharLast);
  FSelectionExists = FSelectedCharFirst >= 1 && FSelectedCharLast >= 1;
  CollectItems(EarlyClip);

  switch (FDest.PixelFormat()) {
    case TPixelFormat::RGBA: FAgg2D = std::make_unique<TAgg2D>(TAggPixelFormat::pfRGBA); break;
    case TPixelFormat::BGRA: FAgg2D = std::make_unique<TAgg2D>(TAggPixelFormat::pfBGRA); break;
    default: throw Exception("Unsupported destination composition pixel format.");
  }
  FAggIdentity = FAgg2D->Transformations();

  FFinalMatrix.m[0][0] = static_cast<float>(FScale);
  FFinalMatrix.m[1][1] = static_cast<float>(FScale);
  FFinalMatrix.m[2][0] = FOrigin.X;
  FFinalMatrix.m[2][1] = FOrigin.Y;

  ThxRectF bounds = FFormatter.CalcItemsLayoutBounds();
  ThxPointF tl = MapToPixels({bounds.Left, bounds.Top}), br = MapToPixels({bounds.Right, bounds.Bottom});
  FLayoutBoundsAllItems = ThxRectF{tl.X, tl.Y, br.X, br.Y};

  FHighlightFill = AggColorFromAlphaColor(RenderColors.SelectionFill);
  FHighlightText = AggColorFromAlphaColor(RenderColors.SelectionForeground);
  FTagFill = AggColorFromAlphaColor(RenderColors.TagFill);
  FTagStroke = AggColorFromAlphaColor(RenderColors.TagBorder);
  FTagFillSelected = AggColorFromAlphaColor(RenderColors.TagFillSelected);
  FTagStrokeSelected = AggColorFromAlphaColor(RenderColors.TagBorderSelected);
}

void TaeRenderJob::CollectItems(bool EarlyClip) {
  auto add = [this](const IaeFormattedItemPtr& item) {
    if (auto agg = std::dynamic_pointer_cast<IaeFormattedItemVectorAGG>(item)) FAggItems.push_back(std::move(agg));
  };
  if (!EarlyClip) {
    for (const IaeFormattedItemPtr& item : FFormatter.AllFormattedItems()) add(item);
    return;
  }
  // The destination in layout units (the origin is in pixels, so it is
  // divided by the scale too), with a margin of 5 units.
  const float scale = static_cast<float>(FScale);
  ThxRectF visible{-FOrigin.X / scale, -FOrigin.Y / scale, 0, 0};
  visible.Right = visible.Left + static_cast<float>(FDest.Width) / scale;
  visible.Bottom = visible.Top + static_cast<float>(FDest.Height) / scale;
  visible = ThxRectF{visible.Left - 5, visible.Top - 5, visible.Right + 5, visible.Bottom + 5};
  FFormatter.EnumerateFormattedItemsClipped(visible, add);
}

TAgg2D& TaeRenderJob::GetAndInitAgg() {
  FDest.AttachTo(*FAgg2D);
  FAgg2D->ResetPath();
  return *FAgg2D;
}

void TaeRenderJob::FinalizeTransform(TAgg2D& Agg) const {
  Agg.Scale(FScale, FScale);
  Agg.Translate(FOrigin.X, FOrigin.Y);
}

IaeCachedBitmapPtr TaeRenderJob::SafeNewCacheableBitmapMask8(const ThxRect& PathBounds, uint8_t ClearValue) {
  try {
    return NewCachedMask8(PathBounds, ClearValue);
  } catch (const std::bad_alloc&) {
    FCache.ClearCaches();
  }
  return NewCachedMask8(PathBounds, ClearValue);
}

int32_t SaturatedPixel(double Value) {
  constexpr double kLimit = 0x3FFFFFFF;
  if (!(Value == Value)) return 0;
  return static_cast<int32_t>(std::clamp(Value, -kLimit, kLimit));
}

ThxRect UnionRect(const ThxRect& A, const ThxRect& B) {
  return ThxRect{std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
                 std::max(A.Bottom, B.Bottom)};
}

bool RectsIntersect(const ThxRect& A, const ThxRect& B) {
  return !RectIsEmpty(A) && !RectIsEmpty(B) && A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom &&
         B.Top < A.Bottom;
}

namespace {

void JoinBounds(ThxRect& Bounds, const ThxRect& Rect) {
  if (RectIsEmpty(Rect)) return;
  Bounds = RectIsEmpty(Bounds) ? Rect : UnionRect(Bounds, Rect);
}

}  // namespace

void TaeRenderJob::UpdateRasterBounds(const ThxRect& Rect) { JoinBounds(FRasterBounds, Rect); }
void TaeRenderJob::UpdateRasterBoundsNoEffects(const ThxRect& Rect) { JoinBounds(FRasterBoundsNoEffects, Rect); }

// --- primitives ------------------------------------------------------------------------

void ClipBlitRect(const ThxBitmapData& Dest, const ThxBitmapData& Source, int32_t& X, int32_t& Y, int32_t& SrcX,
                  int32_t& SrcY, int32_t& Width, int32_t& Height) {
  SrcX = 0;
  SrcY = 0;
  if (X < 0) {
    SrcX = -X;
    Width += X;
    X = 0;
  }
  if (Y < 0) {
    SrcY = -Y;
    Height += Y;
    Y = 0;
  }
  Width = std::min({Width, Dest.Width - X, Source.Width - SrcX});
  Height = std::min({Height, Dest.Height - Y, Source.Height - SrcY});
}

namespace {

bool IsMask(const ThxBitmapData& Data) { return Data.BytesPerPixel == 1 && Data.Data != nullptr; }

// Calls Fn(dst, src) for every pixel of Src's overlap with Dst, a row at a
// time through restrict-qualified pointers (the masks are distinct), so that
// the compiler makes each row one vector loop.
template <class Fn>
bool ForOverlap(const ThxBitmapData& Src, const ThxBitmapData& Dst, int32_t& X, int32_t& Y, int32_t& W, int32_t& H,
                Fn&& fn) {
  int32_t sx = 0, sy = 0;
  W = Src.Width;
  H = Src.Height;
  ClipBlitRect(Dst, Src, X, Y, sx, sy, W, H);
  if (W < 1 || H < 1) return false;
  // Byte stores may alias the references, so the loops run on copies.
  const int32_t width = W, height = H, top = Y, left = X;
  for (int32_t row = 0; row < height; ++row) {
    const uint8_t* __restrict s = Src.GetLinePtr(sy + row) + sx;
    uint8_t* __restrict d = Dst.GetLinePtr(top + row) + left;
    for (int32_t i = 0; i < width; ++i) d[i] = fn(d[i], s[i]);
  }
  return true;
}

}  // namespace

void CombineMasks(const ThxBitmapData& Src, const ThxBitmapData& Dst, int32_t X, int32_t Y, int32_t Mode) {
  if (!IsMask(Dst)) return;
  int32_t x = X, y = Y, w = 0, h = 0;
  bool overlap = IsMask(Src);
  if (overlap) {
    switch (Mode) {
      case cmMax: overlap = ForOverlap(Src, Dst, x, y, w, h, [](uint8_t d, uint8_t s) { return std::max(d, s); }); break;
      case cmKnockOut:
        overlap = ForOverlap(Src, Dst, x, y, w, h, [](uint8_t d, uint8_t s) { return std::min(d, uint8_t(255 - s)); });
        break;
      default: overlap = ForOverlap(Src, Dst, x, y, w, h, [](uint8_t d, uint8_t s) { return std::min(d, s); }); break;
    }
  }
  if (Mode != cmIntersect) return;
  for (int32_t row = 0; row < Dst.Height; ++row) {
    uint8_t* d = Dst.GetLinePtr(row);
    if (!overlap || row < y || row >= y + h) {
      std::fill(d, d + Dst.Width, uint8_t(0));
      continue;
    }
    std::fill(d, d + x, uint8_t(0));
    std::fill(d + x + w, d + Dst.Width, uint8_t(0));
  }
}

void CombineMaskScaled(const ThxBitmapData& Src, const ThxBitmapData& Dst, int32_t X, int32_t Y, uint8_t Alpha) {
  if (!IsMask(Dst) || !IsMask(Src)) return;
  const uint16_t a = uint16_t(Alpha + 1);
  int32_t w = 0, h = 0;
  ForOverlap(Src, Dst, X, Y, w, h,
             [a](uint8_t d, uint8_t s) { return std::max(d, uint8_t(uint16_t(a * s) >> 8)); });
}

namespace {

// The destination rows a mask covers lie a whole frame row apart, too short
// for the processor to see a stream in them: each row asks for the row a few
// rows ahead while it blends.
constexpr int32_t kPrefetchRows = 4;

void PrefetchRow(const uint8_t* Row, size_t Bytes) {
  if (!Row) return;
  for (size_t offset = 0; offset < Bytes; offset += 64) __builtin_prefetch(Row + offset, 1, 3);
  __builtin_prefetch(Row + Bytes - 1, 1, 3);
}

// One blend of a colour through a mask, clipped to its destination: the
// destination rows [Y, Y + Height) from column X, the mask's from (SrcX, SrcY).
struct TMaskBlend {
  const ThxBitmapData* Mask = nullptr;
  int32_t X = 0, Y = 0, SrcX = 0, SrcY = 0, Width = 0, Height = 0;
  uint8_t ColorBytes[3] = {};
  uint8_t Alpha = 0;
  // The clip rectangle's columns within the clipped area, [ClipLeft,
  // ClipRight), and its rows in mask coordinates.
  int32_t ClipLeft = 0, ClipRight = 0, ClipTop = 0, ClipBottom = 0;
  int32_t ClipMode = 0;
};

}  // namespace

struct TaeRenderJob::TPendingBlend {
  IaeCachedBitmapPtr Mask;  // holds the mask's pixels until they are blended
  TMaskBlend Blend;
};

namespace {

// False when the blend changes nothing (no overlap, or alpha 0).
bool PrepareMaskBlend(const ThxBitmapData& Mask, const ThxBitmapData& Dest, int32_t X, int32_t Y, TColor Color,
                      uint8_t Alpha, const ThxRect& ClipRect, int32_t ClipMode, TMaskBlend& Blend) {
  if (!IsMask(Mask) || Dest.BytesPerPixel != 4 || !Dest.Data) return false;
  int32_t sx = 0, sy = 0, w = Mask.Width, h = Mask.Height;
  ClipBlitRect(Dest, Mask, X, Y, sx, sy, w, h);
  if (w < 1 || h < 1 || Alpha == 0) return false;
  const TColor rgb = ColorToRGB(Color);
  const uint8_t r = uint8_t(rgb), g = uint8_t(rgb >> 8), b = uint8_t(rgb >> 16);
  const bool bgra = Dest.PixelFormat() == TPixelFormat::BGRA;
  Blend = TMaskBlend{&Mask, X, Y, sx, sy, w, h, {bgra ? b : r, g, bgra ? r : b}, Alpha};
  Blend.ClipLeft = std::clamp(ClipRect.Left - sx, 0, w);
  Blend.ClipRight = std::clamp(ClipRect.Right - sx, Blend.ClipLeft, w);
  Blend.ClipTop = ClipRect.Top;
  Blend.ClipBottom = ClipRect.Bottom;
  Blend.ClipMode = ClipMode;
  return true;
}

// The destination rows [FirstRow, EndRow) of a prepared blend (within its own).
void BlendMaskRows(const TMaskBlend& Blend, const ThxBitmapData& Dest, int32_t FirstRow, int32_t EndRow,
                   bool Prefetch) {
  const int32_t w = Blend.Width;
  const size_t rowBytes = size_t(w) * 4;
  for (int32_t y = FirstRow; y < EndRow; ++y) {
    const int32_t my = Blend.SrcY + (y - Blend.Y);
    const uint8_t* m = Blend.Mask->GetLinePtr(my) + Blend.SrcX;
    uint8_t* d = Dest.GetLinePtr(y) + intptr_t(Blend.X) * 4;
    if (Prefetch && y + kPrefetchRows < EndRow)
      PrefetchRow(Dest.GetLinePtr(y + kPrefetchRows) + intptr_t(Blend.X) * 4, rowBytes);
    const bool rowInClip = my >= Blend.ClipTop && my < Blend.ClipBottom;
    const auto span = [&](int32_t from, int32_t to) {
      if (to > from) BlendMaskRow(d + intptr_t(from) * 4, m + from, to - from, Blend.ColorBytes, Blend.Alpha);
    };
    if (Blend.ClipMode == 0 || (Blend.ClipMode == 1 && !rowInClip)) {
      span(0, w);
    } else if (Blend.ClipMode == 1) {
      span(0, Blend.ClipLeft);
      span(Blend.ClipRight, w);
    } else if (rowInClip) {
      span(Blend.ClipLeft, Blend.ClipRight);
    }
  }
}

// Rows per band: a band of whole destination rows stays in the core's own
// cache while every mask over it is blended.
constexpr size_t kBandBytes = 64 * 1024;

int32_t BandRows(const ThxBitmapData& Dest) {
  const size_t rowBytes = size_t(std::max(Dest.Width, 1)) * 4;
  return int32_t(std::max<size_t>(1, kBandBytes / rowBytes));
}

// A destination this large is composed on the shared worker pool: one core
// cannot write a full-screen frame to memory as fast as a few can, and the
// bands share no pixel. The work is cut into many small steps, taken as
// threads come free, so that a thread that wakes late (on a busy machine) or
// runs slow holds up the frame by one small step, not by a share of it. Six
// threads at most: the caller pays a wake for each helper and waits for any
// helper that is descheduled in a step, so on a busy machine eight compose a
// frame more slowly than four, and on a quiet one only a little faster.
constexpr size_t kSplitBytes = 2 * 1024 * 1024;
constexpr int32_t kComposeThreads = 6;
constexpr int32_t kStepsPerThread = 11;

int32_t ComposeThreads(const ThxBitmapData& Dest) {
  const size_t bytes = size_t(std::max(Dest.Width, 0)) * size_t(std::max(Dest.Height, 0)) * 4;
  if (bytes < kSplitBytes) return 1;
  return std::min(kComposeThreads, int32_t(ParallelPoolThreads()) + 1);
}

}  // namespace

void BlendMaskColor(const ThxBitmapData& Mask, const ThxBitmapData& Dest, int32_t X, int32_t Y, TColor Color,
                    uint8_t Alpha, const ThxRect& ClipRect, int32_t ClipMode) {
  TMaskBlend blend;
  if (PrepareMaskBlend(Mask, Dest, X, Y, Color, Alpha, ClipRect, ClipMode, blend))
    BlendMaskRows(blend, Dest, blend.Y, blend.Y + blend.Height, true);
}

// --- held-back composition -----------------------------------------------------------

TaeRenderJob::~TaeRenderJob() = default;

void TaeRenderJob::DeferClear(const uint8_t* PixelBytes) {
  // A clear wipes out every blend before it.
  FPendingBlends.clear();
  std::copy(PixelBytes, PixelBytes + 4, FClearBytes);
  FClearPending = FDest.Data != nullptr && FDest.BytesPerPixel == 4;
}

void TaeRenderJob::QueueBlendMaskColor(const IaeCachedBitmapPtr& Mask, int32_t X, int32_t Y, TColor Color,
                                       uint8_t Alpha, const ThxRect& ClipRect, int32_t ClipMode) {
  TPendingBlend pending{Mask, {}};
  if (Mask && PrepareMaskBlend(Mask->GetBitmapData(), FDest, X, Y, Color, Alpha, ClipRect, ClipMode, pending.Blend))
    FPendingBlends.push_back(std::move(pending));
}

void TaeRenderJob::ComposePending() {
  if (!CompositionPending()) return;
  const int32_t bandRows = BandRows(FDest);
  const int32_t bands = (FDest.Height + bandRows - 1) / bandRows;
  // Each band's blends in the order they came: counted, then listed.
  std::vector<int32_t> first(size_t(bands) + 1, 0);
  const auto bandsOf = [bandRows](const TMaskBlend& b, int32_t& from, int32_t& to) {
    from = b.Y / bandRows;
    to = (b.Y + b.Height - 1) / bandRows + 1;
  };
  for (const TPendingBlend& p : FPendingBlends) {
    int32_t from, to;
    bandsOf(p.Blend, from, to);
    for (int32_t band = from; band < to; ++band) ++first[size_t(band) + 1];
  }
  for (int32_t band = 0; band < bands; ++band) first[size_t(band) + 1] += first[size_t(band)];
  std::vector<const TMaskBlend*> listed(static_cast<size_t>(first[size_t(bands)]));
  std::vector<int32_t> fill(first.begin(), first.end() - 1);
  for (const TPendingBlend& p : FPendingBlends) {
    int32_t from, to;
    bandsOf(p.Blend, from, to);
    for (int32_t band = from; band < to; ++band) listed[size_t(fill[size_t(band)]++)] = &p.Blend;
  }

  const auto clearRows = [this](int32_t top, int32_t bottom) {
    if (FClearPending && bottom > top) FillBitmapDataRect(FDest, ThxRect{0, top, FDest.Width, bottom}, FClearBytes);
  };
  // Bands From to To (exclusive). Rows no blend touches are cleared alone, in
  // runs as long as they come.
  const auto composeBands = [&](int32_t From, int32_t To) {
    int32_t uncleared = From * bandRows;
    for (int32_t band = From; band < To; ++band) {
      if (first[size_t(band)] == first[size_t(band) + 1]) continue;
      const int32_t top = band * bandRows, bottom = std::min(FDest.Height, top + bandRows);
      clearRows(uncleared, top);
      clearRows(top, bottom);
      uncleared = bottom;
      for (int32_t i = first[size_t(band)]; i < first[size_t(band) + 1]; ++i) {
        const TMaskBlend& b = *listed[size_t(i)];
        BlendMaskRows(b, FDest, std::max(top, b.Y), std::min(bottom, b.Y + b.Height), !FClearPending);
      }
    }
    clearRows(uncleared, std::min(FDest.Height, To * bandRows));
  };
  const int32_t threads = ComposeThreads(FDest);
  const int32_t steps = threads <= 1 ? 1 : std::min(bands, threads * kStepsPerThread);
  if (steps <= 1) {
    composeBands(0, bands);
  } else {
    // Steps of about equal work, counted in pixels written: each band's
    // clear and every blend over it.
    std::vector<int64_t> workBefore(size_t(bands) + 1, 0);
    for (int32_t band = 0; band < bands; ++band) {
      const int32_t top = band * bandRows, bottom = std::min(FDest.Height, top + bandRows);
      int64_t work = FClearPending ? int64_t(FDest.Width) * (bottom - top) : 0;
      for (int32_t i = first[size_t(band)]; i < first[size_t(band) + 1]; ++i) {
        const TMaskBlend& b = *listed[size_t(i)];
        work += int64_t(b.Width) * (std::min(bottom, b.Y + b.Height) - std::max(top, b.Y));
      }
      workBefore[size_t(band) + 1] = workBefore[size_t(band)] + work;
    }
    std::vector<int32_t> starts(size_t(steps) + 1, bands);
    starts[0] = 0;
    const int64_t total = workBefore[size_t(bands)];
    for (int32_t band = 0, k = 1; band < bands && k < steps; ++band)
      if (workBefore[size_t(band) + 1] * steps >= total * k) starts[size_t(k++)] = band + 1;
    ParallelFor(
        size_t(steps), [&](size_t k) { composeBands(starts[k], starts[k + 1]); }, unsigned(threads));
  }
  FClearPending = false;
  FPendingBlends.clear();
}

void PathPixelBounds(TaeAggPath& Path, const ThxPointF& Origin, ThxRect& Rect, double Expand, double Scale) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (Path.total_vertices() == 0 || !agg::bounding_rect_single(Path, 0, &x1, &y1, &x2, &y2)) {
    Rect = ThxRect{};
    return;
  }
  Rect.Left = SaturatedPixel(std::floor((x1 - Expand) * Scale - 0.5 + Origin.X));
  Rect.Top = SaturatedPixel(std::floor((y1 - Expand) * Scale - 0.5 + Origin.Y));
  Rect.Right = SaturatedPixel(std::ceil((x2 + Expand) * Scale + 0.5 + Origin.X));
  Rect.Bottom = SaturatedPixel(std::ceil((y2 + Expand) * Scale + 0.5 + Origin.Y));
}

void SetAggPath(TAgg2D& Agg, TaeAggPath& Path) {
  Agg.ResetPath();
  const unsigned total = Path.total_vertices();
  for (unsigned i = 0; i < total; ++i) {
    double x = 0, y = 0;
    const unsigned cmd = Path.vertex(i, &x, &y);
    if (agg::is_move_to(cmd)) {
      Agg.MoveTo(x, y);
    } else if (agg::is_end_poly(cmd)) {
      if (agg::is_closed(cmd)) Agg.ClosePolygon();
    } else if (cmd == agg::path_cmd_curve3 && i + 1 < total) {
      double x2 = 0, y2 = 0;
      Path.vertex(++i, &x2, &y2);
      Agg.QuadricCurveTo(x, y, x2, y2);
    } else if (cmd == agg::path_cmd_curve4 && i + 2 < total) {
      double x2 = 0, y2 = 0, x3 = 0, y3 = 0;
      Path.vertex(++i, &x2, &y2);
      Path.vertex(++i, &x3, &y3);
      Agg.CubicCurveTo(x, y, x2, y2, x3, y3);
    } else if (agg::is_vertex(cmd)) {
      Agg.LineTo(x, y);
    }
  }
}

void DrawAggRect(TAgg2D& Agg, const ThxRectF& Rect, bool AlignToPixels) {
  double x1 = Rect.Left, y1 = Rect.Top, x2 = Rect.Right, y2 = Rect.Bottom;
  if (AlignToPixels) {
    Agg.AlignPoint(x1, y1);
    Agg.AlignPoint(x2, y2);
  }
  Agg.Rectangle(x1, y1, x2, y2);
}

}  // namespace zv
