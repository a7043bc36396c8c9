/*
 * Draws anti-aliased vector shapes with AGG into a pixel buffer that the caller owns. Path calls
 * collect points in one stored path, and DrawPath sends it through curve flattening, an optional
 * stroke and the current matrix into a rasterizer, whose scanlines are blended in one colour.
 * Attach must succeed before anything reaches the pixels, and each call of it resets colours, line
 * style, matrix and path. Drawing leaves the path in place, so it can be drawn again; the
 * ready-made shapes such as Rectangle and Polygon replace it.
 */
#include "HX.Agg2D.h"

#include <agg_basics.h>
#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_ellipse.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_gray.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_rounded_rect.h>
#include <agg_scanline_u.h>
#include <agg_trans_affine.h>

#include <cmath>

namespace zv {

namespace {

const TAggRgba8 kDefaultFill{255, 255, 255, 255};
const TAggRgba8 kDefaultLine{0, 0, 0, 255};

agg::rgba8 ToAgg(TAggRgba8 c) { return agg::rgba8(c.r, c.g, c.b, c.a); }

}  // namespace

// Holds the whole drawing state. The pixel formats refer to rbuf and the renderers to the pixel
// formats, and members are built in the order of declaration, so these must stay in this order.
// All three chains share one buffer, but only the one that matches format draws.
struct TAgg2D::Impl {
  TAggPixelFormat format;
  agg::rendering_buffer rbuf;
  agg::pixfmt_rgba32_pre pixRGBA{rbuf};
  agg::pixfmt_bgra32_pre pixBGRA{rbuf};
  agg::pixfmt_gray8 pixGray{rbuf};
  agg::renderer_base<agg::pixfmt_rgba32_pre> renRGBA{pixRGBA};
  agg::renderer_base<agg::pixfmt_bgra32_pre> renBGRA{pixBGRA};
  agg::renderer_base<agg::pixfmt_gray8> renGray{pixGray};
  bool attached = false;

  agg::rasterizer_scanline_aa<> ras;
  agg::scanline_u8 sl;
  agg::path_storage path;
  agg::trans_affine mtx;

  TAggRgba8 fill = kDefaultFill;
  TAggRgba8 line = kDefaultLine;
  double lineWidth = 1.0;
  TAggLineJoin join = TAggLineJoin::ljRound;
  TAggLineCap cap = TAggLineCap::lcRound;
  bool evenOdd = false;

  explicit Impl(TAggPixelFormat f) : format(f) {}

  // Restores the initial drawing state. The clip boxes are not touched here; Attach sets them
  // itself.
  void ResetState() {
    mtx.reset();
    fill = kDefaultFill;
    line = kDefaultLine;
    lineWidth = 1.0;
    join = TAggLineJoin::ljRound;
    cap = TAggLineCap::lcRound;
    evenOdd = false;
    path.remove_all();
    ras.reset();
  }

  // Calls fn with the renderer for the format. The renderers have different types, so fn is a
  // generic lambda and its body has to compile for all three, gray included.
  template <class Fn>
  void WithRenderer(Fn&& fn) {
    switch (format) {
      case TAggPixelFormat::pfRGBA: fn(renRGBA); break;
      case TAggPixelFormat::pfBGRA: fn(renBGRA); break;
      case TAggPixelFormat::pfGray: fn(renGray); break;
    }
  }

  // Renders what the rasterizer holds in one colour.
  void RenderSolid(TAggRgba8 c) {
    // A colour with alpha 0 draws nothing, which is how NoFill and NoLine work. The rasterizer is
    // emptied on this way out as well, so the shape cannot turn up in a later one.
    if (!attached || c.a == 0) {
      ras.reset();
      return;
    }
    WithRenderer([&](auto& ren) {
      using Ren = std::decay_t<decltype(ren)>;
      using ColorT = typename Ren::color_type;
      agg::rgba8 color = ToAgg(c);
      // The two colour formats hold premultiplied pixels, so the colour has to be multiplied by
      // its alpha first: (200, 100, 50) at alpha 128 becomes (100, 50, 25). Without this,
      // translucent shapes would come out too bright. Gray is not premultiplied; its value is made
      // from the plain colour.
      if constexpr (std::is_same_v<ColorT, agg::rgba8>) color.premultiply();
      agg::render_scanlines_aa_solid(ras, sl, ren, ColorT(color));
    });
    ras.reset();
  }

  // Rasterizes the interior of the path in the given colour, which lets DrawPath fill with either
  // the fill or the line colour. The converters read the stored path by reference and leave it
  // unchanged, so Stroke can follow on the same points.
  void Fill(TAggRgba8 c) {
    ras.reset();
    ras.filling_rule(evenOdd ? agg::fill_even_odd : agg::fill_non_zero);
    // Curves are turned into short lines in path units and only then transformed, so the number of
    // segments does not follow the matrix scale.
    agg::conv_curve<agg::path_storage> curve(path);
    agg::conv_transform<agg::conv_curve<agg::path_storage>> trans(curve, mtx);
    ras.add_path(trans);
    RenderSolid(c);
  }

  void Stroke() {
    // A width of zero or less draws no line at all, not a hairline.
    if (lineWidth <= 0) return;
    ras.reset();
    // A stroke's outline can overlap itself at joins and crossings. Non-zero filling keeps those
    // places solid, where the even-odd rule would leave holes, so evenOdd is ignored here.
    ras.filling_rule(agg::fill_non_zero);
    agg::conv_curve<agg::path_storage> curve(path);
    // The outline is built before the matrix is applied, so the line width scales with the
    // drawing: width 2 under Scale(3, 3) covers 6 pixels. Uneven scaling gives lines of uneven
    // thickness.
    agg::conv_stroke<agg::conv_curve<agg::path_storage>> stroke(curve);
    stroke.width(lineWidth);
    stroke.line_join(join == TAggLineJoin::ljMiter   ? agg::miter_join
                     : join == TAggLineJoin::ljRound ? agg::round_join
                                                     : agg::bevel_join);
    stroke.line_cap(cap == TAggLineCap::lcButt     ? agg::butt_cap
                    : cap == TAggLineCap::lcSquare ? agg::square_cap
                                                   : agg::round_cap);
    agg::conv_transform<decltype(stroke)> trans(stroke, mtx);
    ras.add_path(trans);
    RenderSolid(line);
  }
};

TAgg2D::TAgg2D(TAggPixelFormat format) : FImpl(std::make_unique<Impl>(format)) {}
// Defined here because the unique_ptr needs the complete Impl to delete it.
TAgg2D::~TAgg2D() = default;

TAggPixelFormat TAgg2D::PixelFormat() const { return FImpl->format; }

// Binds a buffer without copying it, so the memory must stay alive while it is drawn to. stride is
// the distance between rows in bytes. A null buffer or an empty size detaches the old one and
// returns false, but the state is reset in that case too.
bool TAgg2D::Attach(uint8_t* buf, int width, int height, int stride) {
  auto& m = *FImpl;
  m.ResetState();
  if (!buf || width <= 0 || height <= 0) {
    m.rbuf.attach(nullptr, 0, 0, 0);
    m.attached = false;
    return false;
  }
  m.rbuf.attach(buf, unsigned(width), unsigned(height), stride);
  m.pixRGBA.attach(m.rbuf);
  m.pixBGRA.attach(m.rbuf);
  m.pixGray.attach(m.rbuf);
  // The renderers keep a clip box of their own, taken from the buffer size they last saw, so each
  // is opened to the new size. The rasterizer's box is set separately below.
  m.renRGBA.reset_clipping(true);
  m.renBGRA.reset_clipping(true);
  m.renGray.reset_clipping(true);
  m.ras.clip_box(0, 0, width, height);
  m.attached = true;
  return true;
}

bool TAgg2D::Attached() const { return FImpl->attached; }
int TAgg2D::BufferWidth() const { return int(FImpl->rbuf.width()); }
int TAgg2D::BufferHeight() const { return int(FImpl->rbuf.height()); }

// Limits drawing to a box in buffer pixels; the matrix is not applied to it. A new call replaces
// the earlier box, and Attach opens it to the full buffer again.
void TAgg2D::ClipBox(double x1, double y1, double x2, double y2) {
  auto& m = *FImpl;
  if (!m.attached) return;
  const int ix1 = int(std::floor(x1)), iy1 = int(std::floor(y1));
  // The renderer's box includes its last pixel, hence the -1. From 10 to 20 gives pixels 10 to 19,
  // and from 10.5 to 20.2 gives 10 to 20, so partly covered edge pixels are kept. The rasterizer
  // takes the exact values and cuts the shape there.
  const int ix2 = int(std::ceil(x2)) - 1, iy2 = int(std::ceil(y2)) - 1;
  m.WithRenderer([&](auto& ren) { ren.clip_box(ix1, iy1, ix2, iy2); });
  m.ras.clip_box(x1, y1, x2, y2);
}

void TAgg2D::ClearAll(TAggRgba8 c) {
  auto& m = *FImpl;
  if (!m.attached) return;
  m.WithRenderer([&](auto& ren) {
    using ColorT = typename std::decay_t<decltype(ren)>::color_type;
    agg::rgba8 color = ToAgg(c);
    if constexpr (std::is_same_v<ColorT, agg::rgba8>) color.premultiply();
    // Overwrites every pixel instead of blending, and does so for the whole buffer, whatever the
    // clip box is.
    ren.clear(ColorT(color));
  });
}

void TAgg2D::FillColor(TAggRgba8 c) { FImpl->fill = c; }
void TAgg2D::LineColor(TAggRgba8 c) { FImpl->line = c; }
TAggRgba8 TAgg2D::GetFillColor() const { return FImpl->fill; }
TAggRgba8 TAgg2D::GetLineColor() const { return FImpl->line; }
// Alpha 0 makes RenderSolid return without drawing, so the next FillColor turns filling on again.
void TAgg2D::NoFill() { FImpl->fill = TAggRgba8{0, 0, 0, 0}; }
void TAgg2D::NoLine() { FImpl->line = TAggRgba8{0, 0, 0, 0}; }
void TAgg2D::LineWidth(double w) { FImpl->lineWidth = w; }
double TAgg2D::GetLineWidth() const { return FImpl->lineWidth; }
void TAgg2D::LineJoin(TAggLineJoin join) { FImpl->join = join; }
void TAgg2D::LineCap(TAggLineCap cap) { FImpl->cap = cap; }
void TAgg2D::FillEvenOdd(bool evenOdd) { FImpl->evenOdd = evenOdd; }

void TAgg2D::ResetTransformations() { FImpl->mtx.reset(); }

TAggAffine TAgg2D::Transformations() const {
  const auto& t = FImpl->mtx;
  // The order sx, shy, shx, sy, tx, ty is that of AGG's constructor, so the result can be handed
  // back to SetTransformations unchanged.
  return TAggAffine{t.sx, t.shy, t.shx, t.sy, t.tx, t.ty};
}

void TAgg2D::SetTransformations(const TAggAffine& m) {
  FImpl->mtx = agg::trans_affine(m.sx, m.shy, m.shx, m.sy, m.tx, m.ty);
}

void TAgg2D::Affine(const TAggAffine& m) {
  // The new matrix takes effect after those already set, and the same holds for Translate, Scale
  // and Rotate. Translate(10, 0) followed by Scale(2, 2) takes x = 1 to 22, the opposite order to
  // 12.
  FImpl->mtx *= agg::trans_affine(m.sx, m.shy, m.shx, m.sy, m.tx, m.ty);
}

void TAgg2D::Translate(double x, double y) { FImpl->mtx *= agg::trans_affine_translation(x, y); }
void TAgg2D::Scale(double sx, double sy) { FImpl->mtx *= agg::trans_affine_scaling(sx, sy); }
void TAgg2D::Rotate(double radians) { FImpl->mtx *= agg::trans_affine_rotation(radians); }
void TAgg2D::WorldToScreen(double& x, double& y) const { FImpl->mtx.transform(&x, &y); }
// Goes back through the inverse, so the matrix must be invertible; a scale of 0 on an axis has no
// way back.
void TAgg2D::ScreenToWorld(double& x, double& y) const { FImpl->mtx.inverse_transform(&x, &y); }

void TAgg2D::AlignPoint(double& x, double& y) const {
  WorldToScreen(x, y);
  x = std::floor(x) + 0.5;
  y = std::floor(y) + 0.5;
  ScreenToWorld(x, y);
}

void TAgg2D::ResetPath() { FImpl->path.remove_all(); }
void TAgg2D::MoveTo(double x, double y) { FImpl->path.move_to(x, y); }
void TAgg2D::MoveRel(double dx, double dy) { FImpl->path.move_rel(dx, dy); }
void TAgg2D::LineTo(double x, double y) { FImpl->path.line_to(x, y); }
void TAgg2D::LineRel(double dx, double dy) { FImpl->path.line_rel(dx, dy); }
void TAgg2D::HorLineTo(double x) { FImpl->path.hline_to(x); }
void TAgg2D::VerLineTo(double y) { FImpl->path.vline_to(y); }
void TAgg2D::QuadricCurveTo(double xCtrl, double yCtrl, double xTo, double yTo) {
  FImpl->path.curve3(xCtrl, yCtrl, xTo, yTo);
}
void TAgg2D::CubicCurveTo(double xCtrl1, double yCtrl1, double xCtrl2, double yCtrl2, double xTo, double yTo) {
  FImpl->path.curve4(xCtrl1, yCtrl1, xCtrl2, yCtrl2, xTo, yTo);
}

// Adds to the current path without clearing it, so several ellipses can be combined before one
// DrawPath. The step count of 0 lets AGG choose the number of segments from the radii.
void TAgg2D::AddEllipse(double cx, double cy, double rx, double ry) {
  agg::ellipse e(cx, cy, rx, ry, 0);
  FImpl->path.concat_path(e);
  FImpl->path.close_polygon();
}

void TAgg2D::ClosePolygon() { FImpl->path.close_polygon(); }
bool TAgg2D::PathIsEmpty() const { return FImpl->path.total_vertices() == 0; }

void TAgg2D::DrawPath(TAggDrawPathFlag flag) {
  auto& m = *FImpl;
  switch (flag) {
    case TAggDrawPathFlag::dpfFillOnly: m.Fill(m.fill); break;
    case TAggDrawPathFlag::dpfStrokeOnly: m.Stroke(); break;
    case TAggDrawPathFlag::dpfFillAndStroke:
      // The fill comes first so that the line, which reaches half its width into the shape, lies
      // on top.
      m.Fill(m.fill);
      m.Stroke();
      break;
    case TAggDrawPathFlag::dpfFillWithLineColor: m.Fill(m.line); break;
  }
}

void TAgg2D::Line(double x1, double y1, double x2, double y2) {
  ResetPath();
  MoveTo(x1, y1);
  LineTo(x2, y2);
  DrawPath(TAggDrawPathFlag::dpfStrokeOnly);
}

void TAgg2D::Triangle(double x1, double y1, double x2, double y2, double x3, double y3) {
  ResetPath();
  MoveTo(x1, y1);
  LineTo(x2, y2);
  LineTo(x3, y3);
  ClosePolygon();
  DrawPath(TAggDrawPathFlag::dpfFillAndStroke);
}

void TAgg2D::Rectangle(double x1, double y1, double x2, double y2) {
  ResetPath();
  MoveTo(x1, y1);
  LineTo(x2, y1);
  LineTo(x2, y2);
  LineTo(x1, y2);
  ClosePolygon();
  DrawPath(TAggDrawPathFlag::dpfFillAndStroke);
}

void TAgg2D::RoundedRect(double x1, double y1, double x2, double y2, double r) {
  ResetPath();
  agg::rounded_rect rr(x1, y1, x2, y2, r);
  // Shrinks a radius that does not fit the sides: a box of 100 x 20 with radius 15 gets 10, so
  // opposite corners do not overlap.
  rr.normalize_radius();
  FImpl->path.concat_path(rr);
  DrawPath(TAggDrawPathFlag::dpfFillAndStroke);
}

void TAgg2D::Ellipse(double cx, double cy, double rx, double ry) {
  ResetPath();
  AddEllipse(cx, cy, rx, ry);
  DrawPath(TAggDrawPathFlag::dpfFillAndStroke);
}

// xy holds x and y in turn, so numPoints = 3 reads six values. With fewer than one point nothing
// is read or drawn, but the old path is gone all the same.
void TAgg2D::Polygon(const double* xy, int numPoints) {
  ResetPath();
  if (numPoints < 1) return;
  MoveTo(xy[0], xy[1]);
  for (int i = 1; i < numPoints; ++i) LineTo(xy[2 * i], xy[2 * i + 1]);
  ClosePolygon();
  DrawPath(TAggDrawPathFlag::dpfFillAndStroke);
}

// Reads its points as Polygon does, but leaves the path open and only strokes it.
void TAgg2D::Polyline(const double* xy, int numPoints) {
  ResetPath();
  if (numPoints < 1) return;
  MoveTo(xy[0], xy[1]);
  for (int i = 1; i < numPoints; ++i) LineTo(xy[2 * i], xy[2 * i + 1]);
  DrawPath(TAggDrawPathFlag::dpfStrokeOnly);
}

}  // namespace zv
