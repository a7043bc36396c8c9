/*
 * Draws filled paths, stroked outlines and scaled bitmaps with AGG into the pixels of a mapped
 * bitmap. The constructor maps the bitmap and hangs buffer, pixel format and renderer on that
 * memory, and the destructor unmaps it, so the bitmap must outlive the canvas. The path calls
 * convert to an AGG path, flatten its curves, apply the current matrix and feed one shared
 * rasterizer, which is reset before each use. Colours are premultiplied on the way in, because the
 * renderer blends premultiplied values.
 */
#include "HX.Shape.FMX.Canvas.h"

#include <agg_basics.h>
#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_image_accessors.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>
#include <agg_span_converter.h>
#include <agg_span_image_filter_rgba.h>
#include <agg_span_interpolator_linear.h>
#include <agg_trans_affine.h>

#include <algorithm>
#include <cmath>

#include "HX.BitmapDataSource.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

using PixFmt = agg::pixfmt_bgra32_pre;
using RendererBase = agg::renderer_base<PixFmt>;

// Both sides use row vectors with the translation last, so the six values are passed on in order
// without transposing.
agg::trans_affine ToAgg(const TMatrix& m) {
  return agg::trans_affine(m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1], m.m[2][0], m.m[2][1]);
}

agg::path_storage ToAggPath(const TPathData& path) {
  agg::path_storage out;
  const auto& points = path.PointList();
  for (size_t i = 0; i < points.size(); ++i) {
    const TPathPoint& p = points[i];
    switch (p.Kind) {
      case TPathPointKind::MoveTo:
        out.move_to(p.Point.X, p.Point.Y);
        break;
      case TPathPointKind::LineTo:
        out.line_to(p.Point.X, p.Point.Y);
        break;
      case TPathPointKind::CurveTo:
        // A cubic takes three consecutive points, of which this is the first. With 5 points and i
        // = 3 the third would be index 5, past the end.
        if (i + 2 >= points.size()) return out;  // a torn curve ends the drawing
        out.curve4(p.Point.X, p.Point.Y, points[i + 1].Point.X, points[i + 1].Point.Y, points[i + 2].Point.X,
                   points[i + 2].Point.Y);
        i += 2;
        break;
      case TPathPointKind::Close:
        out.close_polygon();
        break;
    }
  }
  return out;
}

// Straight ARGB times opacity, premultiplied for the _pre pixel format.
agg::rgba8 PremultipliedColor(TAlphaColor color, float opacity) {
  const double alpha = AlphaOf(color) * std::clamp(opacity, 0.0f, 1.0f);
  agg::rgba8 c(RedOf(color), GreenOf(color), BlueOf(color), static_cast<unsigned>(alpha + 0.5));
  c.premultiply();
  return c;
}

// Scales premultiplied spans by a fixed opacity.
struct OpacitySpan {
  unsigned Opacity;  // 0..255
  void prepare() {}
  // Runs on each span after the image filter has filled it. Colour scales together with alpha,
  // since a premultiplied colour left larger than its alpha would come out too bright.
  void generate(agg::rgba8* span, int, int, unsigned len) const {
    if (Opacity >= 255) return;
    for (unsigned i = 0; i < len; ++i) {
      span[i].r = agg::rgba8::multiply(span[i].r, Opacity);
      span[i].g = agg::rgba8::multiply(span[i].g, Opacity);
      span[i].b = agg::rgba8::multiply(span[i].b, Opacity);
      span[i].a = agg::rgba8::multiply(span[i].a, Opacity);
    }
  }
};

}  // namespace

struct ThxFMXCanvas::Impl {
  ThxBitmap& Bitmap;
  TBitmapData Mapped;
  // Construction order matters: the renderer reads its size through the pixel format from the
  // buffer, so these three stay declared in this order. They are empty until the canvas attaches
  // the mapped memory.
  agg::rendering_buffer Buffer;
  PixFmt Pixels;
  RendererBase Renderer;
  // Clipped in double precision before the conversion to the rasteriser's
  // fixed point: a far coordinate (a point at 1e11) cannot overflow it.
  agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl> Rasterizer;
  agg::scanline_u8 Scanline;

  explicit Impl(ThxBitmap& bitmap) : Bitmap(bitmap), Pixels(Buffer), Renderer(Pixels) {}

  template <class Source>
  void Render(Source& source, const agg::rgba8& color, bool even_odd) {
    // Drops the cells of the previous path; the clip box set by the constructor stays.
    Rasterizer.reset();
    Rasterizer.filling_rule(even_odd ? agg::fill_even_odd : agg::fill_non_zero);
    Rasterizer.add_path(source);
    agg::render_scanlines_aa_solid(Rasterizer, Scanline, Renderer, color);
  }
};

ThxFMXCanvas::ThxFMXCanvas(ThxBitmap& Bitmap) : FImpl(std::make_unique<Impl>(Bitmap)) {
  // When this throws, the canvas destructor does not run, so a mapping that failed is not
  // unmapped.
  if (!Bitmap.Map(TMapAccess::ReadWrite, FImpl->Mapped)) throw Exception("Canvas needs a bitmap with pixels");
  const ThxBitmapData data(FImpl->Mapped);
  FImpl->Buffer.attach(data.LowestAddress(), static_cast<unsigned>(data.Width), static_cast<unsigned>(data.Height),
                       data.Pitch);
  FImpl->Pixels.attach(FImpl->Buffer);
  // Attaching again resets the renderer's clip box, which was worked out from an empty buffer.
  FImpl->Renderer.attach(FImpl->Pixels);
  // A pixel wider than the bitmap on every side, so that the cut never
  // touches a pixel that is drawn.
  FImpl->Rasterizer.clip_box(-1, -1, double(data.Width) + 1, double(data.Height) + 1);
}

ThxFMXCanvas::~ThxFMXCanvas() { FImpl->Bitmap.Unmap(FImpl->Mapped); }

int ThxFMXCanvas::Width() const { return FImpl->Mapped.Width; }
int ThxFMXCanvas::Height() const { return FImpl->Mapped.Height; }

void ThxFMXCanvas::Clear(TAlphaColor Color) { FImpl->Renderer.clear(PremultipliedColor(Color, 1)); }

void ThxFMXCanvas::FillPath(const TPathData& Path, float Opacity) {
  const agg::rgba8 color = PremultipliedColor(FillColor, Opacity);
  // The test is on the rounded alpha: 100 at opacity 0.004 is 0.4 and counts as invisible.
  if (color.a == 0 || Path.IsEmpty()) return;
  agg::path_storage path = ToAggPath(Path);
  agg::conv_curve<agg::path_storage> curves(path);
  agg::trans_affine matrix = ToAgg(FMatrix);
  agg::conv_transform<agg::conv_curve<agg::path_storage>> transformed(curves, matrix);
  // Curves are flattened before the matrix applies, so they need its scale or they would show
  // corners when enlarged. The floor keeps the scale above zero for a collapsed matrix.
  curves.approximation_scale(std::max(matrix.scale(), 1e-3));
  FImpl->Render(transformed, color, true);
}

void ThxFMXCanvas::DrawPath(const TPathData& Path, float Opacity) {
  const agg::rgba8 color = PremultipliedColor(Stroke.Color, Opacity);
  // The negated comparison also turns away a NaN thickness.
  if (color.a == 0 || Path.IsEmpty() || !(Stroke.Thickness > 0)) return;
  agg::path_storage path = ToAggPath(Path);
  agg::conv_curve<agg::path_storage> curves(path);
  agg::conv_stroke<agg::conv_curve<agg::path_storage>> stroke(curves);
  stroke.width(Stroke.Thickness);
  stroke.line_cap(Stroke.Cap == TStrokeCap::Round ? agg::round_cap : agg::butt_cap);
  switch (Stroke.Join) {
    case TStrokeJoin::Miter:
      stroke.line_join(agg::miter_join);
      break;
    case TStrokeJoin::Round:
      stroke.line_join(agg::round_join);
      break;
    case TStrokeJoin::Bevel:
      stroke.line_join(agg::bevel_join);
      break;
  }
  agg::trans_affine matrix = ToAgg(FMatrix);
  const double scale = std::max(matrix.scale(), 1e-3);
  curves.approximation_scale(scale);
  // Round caps and joins are cut into segments as well, so the stroke needs the same scale as the
  // curves.
  stroke.approximation_scale(scale);
  agg::conv_transform<decltype(stroke)> transformed(stroke, matrix);
  FImpl->Render(transformed, color, false);  // the stroke outline overlaps itself at joins
}

void ThxFMXCanvas::DrawBitmap(ThxBitmap& Bitmap, const TRectF& SrcRect, const TRectF& DstRect, float Opacity,
                              bool HighSpeed) {
  const unsigned opacity = static_cast<unsigned>(std::clamp(Opacity, 0.0f, 1.0f) * 255 + 0.5f);
  if (opacity == 0 || Bitmap.IsEmpty() || RectIsEmptyF(SrcRect) || RectIsEmptyF(DstRect)) return;
  if (&Bitmap == &FImpl->Bitmap) throw Exception("A bitmap cannot be drawn onto itself");
  TBitmapData mapped;
  if (!Bitmap.Map(TMapAccess::Read, mapped)) return;
  const ThxBitmapData data(mapped);
  agg::rendering_buffer source_buffer(data.LowestAddress(), static_cast<unsigned>(data.Width),
                                      static_cast<unsigned>(data.Height), data.Pitch);
  PixFmt source(source_buffer);

  // Source pixels to destination device pixels, then inverted for the sampler.
  agg::trans_affine to_device;
  // With SrcRect from 10 to 20 and DstRect from 100 to 140 across, source x 15 becomes 5, then 20
  // at scale 4, then 120, before the canvas matrix applies.
  to_device *= agg::trans_affine_translation(-SrcRect.Left, -SrcRect.Top);
  to_device *= agg::trans_affine_scaling(DstRect.Width() / SrcRect.Width(), DstRect.Height() / SrcRect.Height());
  to_device *= agg::trans_affine_translation(DstRect.Left, DstRect.Top);
  to_device *= ToAgg(FMatrix);
  agg::trans_affine to_source = to_device;
  to_source.invert();

  TPathData outline;
  outline.AddRectangle(DstRect);
  agg::path_storage path = ToAggPath(outline);
  agg::trans_affine matrix = ToAgg(FMatrix);
  agg::conv_transform<agg::path_storage> transformed(path, matrix);
  // Only the outline of DstRect is rasterized; it gives the coverage, and the generators below
  // give the colours. Render is not used because it paints one solid colour.
  FImpl->Rasterizer.reset();
  FImpl->Rasterizer.filling_rule(agg::fill_non_zero);
  FImpl->Rasterizer.add_path(transformed);

  using Interpolator = agg::span_interpolator_linear<>;
  using Accessor = agg::image_accessor_clip<PixFmt>;
  Interpolator interpolator(to_source);
  // Reads outside the source bitmap give transparent black. The limit is the whole bitmap, not
  // SrcRect, so bilinear sampling at an edge of SrcRect can blend in neighbouring pixels.
  Accessor accessor(source, agg::rgba8(0, 0, 0, 0));
  agg::span_allocator<agg::rgba8> allocator;
  OpacitySpan fade{opacity};
  auto render = [&](auto& generator) {
    agg::span_converter<std::decay_t<decltype(generator)>, OpacitySpan> converted(generator, fade);
    agg::render_scanlines_aa(FImpl->Rasterizer, FImpl->Scanline, FImpl->Renderer, allocator, converted);
  };
  if (HighSpeed) {
    agg::span_image_filter_rgba_nn<Accessor, Interpolator> generator(accessor, interpolator);
    render(generator);
  } else {
    agg::span_image_filter_rgba_bilinear<Accessor, Interpolator> generator(accessor, interpolator);
    render(generator);
  }
  Bitmap.Unmap(mapped);
}

}  // namespace zv
