// The stages that draw directly (text backgrounds, tag pills, the selection
// background, misspelling marks), the fast raster estimate and the renders
// into bitmaps sized to the text.
#include <algorithm>
#include <cmath>

#include "HX.Agg2DBase.h"
#include "HX.AdvEditRenderAgg.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

// Runs whose BGColor equals this value get no background rectangle; DrawTextBackgrounds tests for
// it before doing any other work on an item.
constexpr TColor kNoBGColor = 0x1FFFFFFF;

bool IsNoBGColor(TColor Color) { return Color == kNoBGColor; }

// Rounds each edge on its own, so a thin rectangle can collapse: edges at 0.6 and 1.4 both become
// 1. Callers therefore test RectFIsEmpty after rounding, not before.
ThxRectF RoundRectF(const ThxRectF& R) {
  return ThxRectF{float(Round(R.Left)), float(Round(R.Top)), float(Round(R.Right)), float(Round(R.Bottom))};
}

// Zero width or height counts as empty, and so does an inverted rectangle, which is what
// intersecting two disjoint rectangles yields.
bool RectFIsEmpty(const ThxRectF& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

// Empty inputs get no special treatment: a default rectangle would stretch the result to the
// origin. Loops that accumulate bounds therefore keep a "first" or "have" flag and assign the
// first rectangle directly.
ThxRectF UnionRectF(const ThxRectF& A, const ThxRectF& B) {
  return ThxRectF{std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
                  std::max(A.Bottom, B.Bottom)};
}

ThxRectF Inflated(const ThxRectF& R, float dx, float dy) {
  return ThxRectF{R.Left - dx, R.Top - dy, R.Right + dx, R.Bottom + dy};
}

// Clamps before narrowing, so 300 becomes 255 rather than wrapping to 44.
uint8_t AlphaByte(double Value) { return static_cast<uint8_t>(std::clamp<int64_t>(Round(Value), 0, 255)); }

}  // namespace

// --- drawing helpers ------------------------------------------------------------------------

void TaeRenderAgg::DrawBox(TAgg2D& Agg, const ThxRectF& Rect, bool Rounded, TAggRgba8 FillColor,
                           TAggRgba8 LineColor) const {
  Agg.FillColor(FillColor);
  Agg.LineColor(LineColor);
  Agg.LineWidth(2 * FScale);
  // A radius of half the height turns the short sides into half circles, the pill shape of tags.
  if (Rounded)
    Agg.RoundedRect(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom, Rect.Height() / 2.0);
  else
    Agg.Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
}

// Maps a layout rectangle to pixels and reports it as touched. The half pixel on each side leaves
// room for antialiased edges: 10.2 to 20.3 becomes 9 to 21. An effect pass grows only the full
// bounds, so the bounds without effects keep describing the plain content.
void TaeRenderAgg::UpdateRasterBoundsFromWorld(TAgg2D& Agg, const ThxRectF& Rect, bool EffectPass) {
  double x1 = Rect.Left, y1 = Rect.Top, x2 = Rect.Right, y2 = Rect.Bottom;
  Agg.WorldToScreen(x1, y1);
  Agg.WorldToScreen(x2, y2);
  const ThxRect r{SaturatedPixel(std::floor(x1 - 0.5)), SaturatedPixel(std::floor(y1 - 0.5)),
                  SaturatedPixel(std::ceil(x2 + 0.5)), SaturatedPixel(std::ceil(y2 + 0.5))};
  FRendering->UpdateRasterBounds(r);
  if (!EffectPass) FRendering->UpdateRasterBoundsNoEffects(r);
}

void TaeRenderAgg::DrawPatternSelection(const ThxBitmapData& Dest, const ThxRectF& Rect, TAlphaColor Dark,
                                        TAlphaColor Light) {
  // The blend below steps through the row four bytes at a time, so any other pixel size is left
  // untouched.
  if (Dest.BytesPerPixel != 4 || !Dest.Data) return;
  // Edges are clamped as 64-bit values: at huge scales a rectangle far off
  // the destination would wrap round to a negative 32-bit column.
  const auto edge = [](float v, int32_t limit) {
    return static_cast<int32_t>(std::clamp<int64_t>(v < 0 ? 0 : Round(v), 0, limit));
  };
  const int32_t left = edge(Rect.Left, Dest.Width), top = edge(Rect.Top, Dest.Height);
  const int32_t right = edge(Rect.Right, Dest.Width), bottom = edge(Rect.Bottom, Dest.Height);
  if (left >= right || top >= bottom) return;
  // The veil is grey, so its bytes are the same in either channel order.
  auto blend = [](uint8_t* p, TAlphaColor c) {
    const int32_t a = AlphaOf(c);
    const int32_t v[3] = {RedOf(c), GreenOf(c), BlueOf(c)};
    // Moves each channel toward the veil colour by a/256 of the distance: 200 toward 0 with alpha
    // 128 gives 200 - 100 = 100.
    for (int i = 0; i < 3; ++i) p[i] = uint8_t(std::clamp(p[i] + (((v[i] - p[i]) * a) >> 8), 0, 255));
    // Coverage accumulates without exceeding full: an opaque pixel stays at 255 (255 + 128 - 128),
    // and a fully transparent one takes the veil's alpha.
    p[3] = uint8_t(std::clamp(p[3] + a - ((a * p[3] + 255) >> 8), 0, 255));
  };
  for (int32_t y = top; y < bottom; ++y) {
    uint8_t* p = Dest.GetLinePtr(y) + intptr_t(left) * 4;
    for (int32_t x = left; x < right; ++x, p += 4) {
      // Both veils go over each pixel, and the order matters: Light is blended onto the result of
      // Dark.
      blend(p, Dark);
      blend(p, Light);
    }
  }
}

// Draws a zigzag with a period of four pixels: the first loop draws the falling strokes, the
// second the rising ones. From Left 0 to Right 8 they are 0-2 and 4-6, then 2-4 and 6-8. The
// height is fixed at two pixels from Top; Rect.Bottom is not read, and the last stroke may end one
// pixel past Right.
void TaeRenderAgg::DrawSquiggle(const ThxBitmapData& Dest, const ThxRect& Rect, TColor Color, uint8_t Alpha) {
  for (int32_t x = Rect.Left; x < Rect.Right; x += 4) DrawAALine(Dest, Color, Alpha, x, Rect.Top, x + 2, Rect.Top + 2);
  for (int32_t x = Rect.Left + 2; x < Rect.Right; x += 4)
    DrawAALine(Dest, Color, Alpha, x, Rect.Top + 2, x + 2, Rect.Top);
}

// --- stages -----------------------------------------------------------------------------------

void TaeRenderAgg::DrawTextBackgrounds() {
  TaeRenderJob& job = *FRendering;
  TAgg2D& agg = job.GetAndInitAgg();
  // Rectangles in this stage stay in layout coordinates and rely on this transform. The tag and
  // selection stages compute device pixels themselves instead.
  job.FinalizeTransform(agg);
  agg.NoLine();
  const auto& items = job.Items();
  size_t i = 0;
  while (i < items.size()) {
    TItem& item = *items[i++];
    const TaeTextAttributes& attrs = *item.GetRenderAttributes();
    if (IsNoBGColor(attrs.BGColor()) || SkipItem(item)) continue;
    const uint8_t a = AlphaByte(attrs.Alpha() * VisibilityFactor(item));
    if (a == 0) continue;
    ThxRectF rect = item.GetLayoutBounds();
    // Neighbours of one line with one background become one rectangle: no seams.
    while (i < items.size()) {
      TItem& next = *items[i];
      if (next.GetLineIndex() != item.GetLineIndex() || SkipItem(next) ||
          next.GetRenderAttributes()->BGColor() != attrs.BGColor() ||
          AlphaByte(next.GetRenderAttributes()->Alpha() * VisibilityFactor(next)) != a)
        break;
      rect = UnionRectF(rect, next.GetLayoutBounds());
      ++i;
    }
    agg.FillColor(AggColorOf(attrs.BGColor(), a));
    job.ComposePending();
    DrawAggRect(agg, rect, false);
    UpdateRasterBoundsFromWorld(agg, rect, false);
  }
}

void TaeRenderAgg::DrawTagBackgrounds(bool AllowSelected) {
  TaeRenderJob& job = *FRendering;
  TAgg2D& agg = job.GetAndInitAgg();
  const auto& items = job.Items();
  size_t i = 0;
  while (i < items.size()) {
    TItem& item = *items[i];
    if (item.GetInvisible() || (FSkipOverflow && item.GetOverflow()) ||
        item.GetImmutableType() != TaeTextRunImmutableType::itTagText) {
      ++i;
      continue;
    }
    // 0 means not selected, 1 partly and 2 wholly selected. When only selected text is rendered, a
    // partly selected tag is left out altogether.
    const int32_t s = SelectionState(item);
    if (s != 2 && job.SelectedTextOnly()) {
      ++i;
      continue;
    }
    // A tag split over several runs of one line is one pill.
    ThxRectF rect;
    bool first = true;
    // The first pass compares the item with itself, so i moves on at least once and the outer loop
    // cannot stall. The selection state read from the first piece decides the colours of the whole
    // pill.
    while (i < items.size() && items[i]->GetImmutableGUID() == item.GetImmutableGUID() &&
           items[i]->GetLineIndex() == item.GetLineIndex()) {
      ThxPointF position, subPixel, pixel;
      ItemPixelPosition(*items[i], position, subPixel, pixel);
      const ThxRectF r = DevicePaddedBounds(*items[i], position);
      rect = first ? r : UnionRectF(rect, r);
      first = false;
      ++i;
    }
    // Rounding waits until the pieces are joined, so the pill has whole-pixel outer edges whatever
    // fractions its parts had.
    rect = RoundRectF(rect);
    if (RectFIsEmpty(rect)) continue;
    job.ComposePending();
    if (AllowSelected && s == 2)
      DrawBox(agg, rect, true, job.TagFillSelected(), job.TagStrokeSelected());
    else
      DrawBox(agg, rect, true, job.TagFill(), job.TagStroke());
  }
}

void TaeRenderAgg::DrawSelectionBackground() {
  TaeRenderJob& job = *FRendering;
  TAgg2D& agg = job.GetAndInitAgg();
  for (const IaeFormattedItemVectorAGGPtr& itemPtr : job.Items()) {
    TItem& item = *itemPtr;
    // Tags are passed over because DrawTagBackgrounds shows their selection through the pill's own
    // colours.
    if (item.GetInvisible() || (FSkipOverflow && item.GetOverflow()) ||
        item.GetImmutableType() == TaeTextRunImmutableType::itTagText)
      continue;
    const int32_t s = SelectionState(item);
    if (s == 0) continue;
    ThxRectF rect;
    // For a partly selected item, start and end are offsets from its left edge in layout units:
    // with Left 100, 12 and 30 select 112 to 130, which MapRect then takes to device pixels. A
    // wholly selected item uses its pixel position instead.
    if (s == 1) {
      float start = 0, end = 0;
      SelectedXRange(item, start, end);
      ThxRectF b = item.GetLayoutBounds();
      rect = MapRect(ThxRectF{b.Left + start, b.Top, b.Left + end, b.Bottom});
    } else {
      ThxPointF position, subPixel, pixel;
      ItemPixelPosition(item, position, subPixel, pixel);
      rect = DeviceItemBounds(item, position);
    }
    rect = RoundRectF(rect);
    if (RectFIsEmpty(rect)) continue;
    job.ComposePending();
    if (FUsePatternSelection)
      DrawPatternSelection(job.Dest(), rect, job.SelPatternColorDark(), job.SelPatternColorLight());
    else
      DrawBox(agg, rect, false, job.HighlightFill(), TAggRgba8{0, 0, 0, 0});
  }
}

void TaeRenderAgg::DrawMisspelledUnderlines() {
  TaeRenderJob& job = *FRendering;
  for (const IaeFormattedItemVectorAGGPtr& itemPtr : job.Items()) {
    TItem& item = *itemPtr;
    // A negative value means the run has no misspelling mark; zero already counts as one.
    if (item.GetRenderAttributes()->Misspelled() < 0 || SkipItem(item)) continue;
    const ThxRectF b = item.GetLayoutBounds();
    const ThxPointF o = item.GetLayoutOrigin();
    const ThxRectF m = MapRect(ThxRectF{b.Left, o.Y, b.Right, o.Y + 2});
    int64_t left = Round(m.Left), top = Round(m.Top), right = Round(m.Right), bottom = Round(m.Bottom);
    // Culling happens in 64 bits, before anything is narrowed. It also guarantees that the
    // adjustments below start from a mark that overlaps the destination.
    if (left >= right || top >= bottom || left >= job.Dest().Width || right <= 0 || top >= job.Dest().Height ||
        bottom <= 0)
      continue;
    // At huge scales the mark runs far past the destination: segments wholly
    // outside it are skipped by whole periods (the zigzag keeps its phase), so
    // neither the 32-bit pixel range nor the loop grows with the scale.
    if (left < -4) left += (-4 - left) / 4 * 4;
    right = std::min<int64_t>(right, int64_t(job.Dest().Width) + 4);
    // A mark starting far above the destination is moved to -8, where both zigzags still end above
    // row 0 and nothing false appears.
    top = std::max<int64_t>(top, -8);
    ThxRect rect{int32_t(left), int32_t(top), int32_t(right), int32_t(std::min<int64_t>(bottom, top + 2))};
    job.ComposePending();
    // White under the red keeps the zigzag visible on dark backgrounds.
    DrawSquiggle(job.Dest(), rect, 0xFFFFFF, 180);
    // The red zigzag sits one pixel lower, which leaves the white one showing along its upper
    // side.
    rect.Top += 1;
    rect.Bottom += 1;
    DrawSquiggle(job.Dest(), rect, 255, 200);
  }
}

// --- outputs ----------------------------------------------------------------------------------------

TaeRenderBoundsInfo TaeRenderAgg::GetRasterBoundsFast(IaeRenderFormatter& Formatter, const ThxPointF& OriginOffset,
                                                      const ThxRectF& ClientClipping) {
  if (!Formatter.Formatted()) throw Exception("Formatter is not valid.");
  const IhxDPIHelper& dpi = *FDPIHelper;
  ThxRectF total;
  bool have = false;
  auto join = [&](const ThxRectF& r) {
    total = have ? UnionRectF(total, r) : r;
    have = true;
  };
  for (const IaeFormattedItemPtr& item : Formatter.AllFormattedItems()) {
    if (item->GetInvisible() || (FSkipOverflow && item->GetOverflow())) continue;
    const TaeTextAttributes* attrs = item->GetRenderAttributes();
    const ThxRectF b = item->GetLayoutBounds();
    // Glyphs may reach beyond their layout box, so half the item height is added on every side: an
    // item 40 high grows by 20.
    ThxRectF r = Inflated(b, b.Height() / 2, b.Height() / 2);
    if (attrs && attrs->IsStroked() && attrs->StrokePosition() == TaeStrokePosition::spOutside) {
      const float w = attrs->GetStrokeWidth(dpi);
      r = Inflated(r, w, w);
    }
    join(r);
    // The item's own rectangle is already joined, so r can be reused for the shadow, which
    // inherits any stroke width. The blur radius widens it before it is shifted.
    if (attrs && attrs->IsShadowed()) {
      const float radius = attrs->GetShadowRadius(dpi);
      const float a = static_cast<float>(attrs->ShadowAngle()) * static_cast<float>(M_PI) / 180.0f;
      const float o = attrs->GetShadowOffset(dpi);
      r = Inflated(r, radius, radius);
      // The angle is in degrees and y grows downward, hence the minus: 90 degrees with offset 4
      // moves the shadow up by 4.
      const float dx = std::cos(a) * o, dy = -std::sin(a) * o;
      join(ThxRectF{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy});
    }
  }
  TaeRenderBoundsInfo info;
  const float scale = static_cast<float>(FScale);
  // Scale comes first and the offset is added in pixels: Left 10 at scale 2 with offset 5 gives
  // 25.
  total = ThxRectF{total.Left * scale + OriginOffset.X, total.Top * scale + OriginOffset.Y,
                   total.Right * scale + OriginOffset.X, total.Bottom * scale + OriginOffset.Y};
  info.UnclippedRender = Inflated(total, 1, 1);
  ThxRectF clipped = total;
  // An all-zero ClientClipping means no clipping, not an empty client area.
  if (!(ClientClipping == ThxRectF{})) {
    clipped = ThxRectF{std::max(total.Left, ClientClipping.Left), std::max(total.Top, ClientClipping.Top),
                       std::min(total.Right, ClientClipping.Right), std::min(total.Bottom, ClientClipping.Bottom)};
    info.ContentClipped = !(clipped == total);
  }
  // With no visible items, or a clip that misses the text, the bitmap bounds stay zero and
  // BeginFullBitmap substitutes a single pixel.
  if (!have || RectFIsEmpty(clipped)) {
    info.BitmapBounds = ThxRect{};
  } else {
    ThxRect b{SaturatedPixel(std::floor(clipped.Left - 0.5)), SaturatedPixel(std::floor(clipped.Top - 0.5)),
              SaturatedPixel(std::ceil(clipped.Right + 0.5)), SaturatedPixel(std::ceil(clipped.Bottom + 0.5))};
    // An oversized bitmap loses its right and bottom parts; the top left corner stays, so the
    // offset below remains valid.
    if (b.Width() > kMaxTextBitmapSide) b.Right = b.Left + kMaxTextBitmapSide;
    if (b.Height() > kMaxTextBitmapSide) b.Bottom = b.Top + kMaxTextBitmapSide;
    info.BitmapBounds = b;
  }
  info.BitmapSize = TPixSize{info.BitmapBounds.Width(), info.BitmapBounds.Height()};
  // Shifts the text into the bitmap: with OriginOffset 30 and Left 25 it is drawn at 5, and a
  // caller placing the bitmap at 25 gets it back at 30.
  info.BitmapInternalRenderOffset = ThxPointF{OriginOffset.X - static_cast<float>(info.BitmapBounds.Left),
                                              OriginOffset.Y - static_cast<float>(info.BitmapBounds.Top)};
  return info;
}

TaeRenderBoundsInfo TaeRenderAgg::BeginFullBitmap(IaeRenderFormatter& Formatter, const ThxPointF& OriginOffset,
                                                  const ThxRectF& ClientClipping, TPixSize& Size) {
  const TaeRenderBoundsInfo info = GetRasterBoundsFast(Formatter, OriginOffset, ClientClipping);
  FLastRenderFullToBitmapUnclipped = info.UnclippedRender;
  FLastRenderFullToBitmapContentWasClipped = info.ContentClipped;
  // A size of at least 1 x 1 lets both RenderFullToBitmap overloads allocate and clear a bitmap
  // even when there is nothing to draw.
  Size = info.BitmapSize.Width < 1 || info.BitmapSize.Height < 1 ? TPixSize{1, 1} : info.BitmapSize;
  return info;
}

void TaeRenderAgg::RenderToBitmap(ThxBitmap& Dest, IaeRenderFormatter& Formatter, const ThxPointF& Origin,
                                  TAlphaColor ClearColor, bool ForSelectionDragDrop, bool AllowEarlyClipping) {
  TBitmapData mapped;
  // If mapping fails, the call returns silently and nothing is rendered.
  if (!Dest.Map(TMapAccess::Write, mapped)) return;
  // Unmapping in a destructor also covers an exception from Render, such as one for an invalid
  // formatter.
  struct TUnmap {
    ThxBitmap& Bitmap;
    TBitmapData& Data;
    ~TUnmap() { Bitmap.Unmap(Data); }
  } unmap{Dest, mapped};
  Render(ThxBitmapData(mapped), Formatter, Origin, false, ClearColor, true, ForSelectionDragDrop, AllowEarlyClipping);
}

TPixPoint TaeRenderAgg::RenderFullToBitmap(ThxBitmap& Dest, const ThxPointF& OriginOffset,
                                           const ThxRectF& ClientClipping, IaeRenderFormatter& Formatter,
                                           TAlphaColor ClearColor) {
  TPixSize size;
  const TaeRenderBoundsInfo info = BeginFullBitmap(Formatter, OriginOffset, ClientClipping, size);
  Dest.SetSize(size.Width, size.Height);
  RenderToBitmap(Dest, Formatter, info.BitmapInternalRenderOffset, ClearColor, false, false);
  // The caller must draw the bitmap at this position, not at OriginOffset, since the bitmap is
  // cropped to the estimated bounds.
  return TPixPoint{info.BitmapBounds.Left, info.BitmapBounds.Top};
}

TPixPoint TaeRenderAgg::RenderFullToBitmap(TBitmapSurface& Dest, const ThxPointF& OriginOffset,
                                           const ThxRectF& ClientClipping, IaeRenderFormatter& Formatter,
                                           TAlphaColor ClearColor) {
  TPixSize size;
  const TaeRenderBoundsInfo info = BeginFullBitmap(Formatter, OriginOffset, ClientClipping, size);
  // The size must be set before the surface is wrapped for Render. BGRA gives the four bytes per
  // pixel that DrawPatternSelection requires.
  Dest.SetSize(size.Width, size.Height, TPixelFormat::BGRA);
  Render(ThxBitmapData(Dest), Formatter, info.BitmapInternalRenderOffset, false, ClearColor, true, false, false);
  return TPixPoint{info.BitmapBounds.Left, info.BitmapBounds.Top};
}

std::unique_ptr<ThxBitmap> TaeRenderAgg::RenderSelectionDragImage(IaeRenderFormatter& Formatter,
                                                                  ThxPointF& TopLeft) {
  const ThxRectF bounds = Formatter.GetSelectedItemsBoundsForRenderer();
  // With nothing selected the result is null and TopLeft keeps the caller's value.
  if (RectFIsEmpty(bounds)) return nullptr;
  // TopLeft is the corner of the selection itself, while the image starts about 10 units further
  // up and left. With bounds.Left 50, grown.Left is 40, the origin is -40, and the selection
  // begins at x = 10 in the bitmap.
  TopLeft = ThxPointF{bounds.Left, bounds.Top};
  const ThxRectF grown = RoundRectF(Inflated(bounds, 10, 10));
  const ThxPointF origin{-grown.Left, -grown.Top};
  auto bitmap = std::make_unique<ThxBitmap>(static_cast<int>(grown.Width()), static_cast<int>(grown.Height()));
  // The renderer's own fields are changed for this one render, so they are put back on every way
  // out, exceptions included.
  struct TRestore {
    TaeRenderAgg& Self;
    bool Hide;
    double Scale;
    ~TRestore() {
      Self.FHideSelection = Hide;
      Self.FScale = Scale;
    }
  } restore{*this, FHideSelection, FScale};
  FHideSelection = true;
  // The bitmap is sized in unscaled layout units, so the render has to run at scale 1 to fit it.
  FScale = 1;
  RenderToBitmap(*bitmap, Formatter, origin, 0, true, true);
  return bitmap;
}

}  // namespace zv
