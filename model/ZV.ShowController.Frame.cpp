// ThxShowController: the frame pictures the elements draw their line
// borders and the editor its outlines and handles with (drawn on a bitmap
// by the anti-aliased path renderer, then made a texture of the renderer's
// context), and the plain drawing of a texture over a screen rectangle.
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_path_storage.h>
#include <agg_rounded_rect.h>
#include <agg_trans_affine.h>

#include <cmath>

#include "HX.Agg2DBase.h"
#include "HX.Bitmap.h"
#include "HX.Context.h"
#include "HX.ContextVertex.h"
#include "HX.SysUtils.h"
#include "ZV.Presentations.h"
#include "ZV.RendererView.h"
#include "ZV.ShowController.h"

namespace zv {
namespace {

// DrawFrameOutline gives up above this width or height, before a bitmap of that size is made;
// exactly 8000 still draws.
constexpr float kMaxOutlineSize = 8000;
// StrokedSize and PaintFrameBitmap share this radius, so the measured frame and the painted one
// have the same corners.
constexpr double kRoundJoinRadius = 2;

// The stroked frame's outline: the frame rectangle inset by half the line
// width, its corners rounded for a round join.
struct ThxFramePath {
  double X1, Y1, X2, Y2;
  bool Rounded;
};

// A stroke spreads half its width to both sides of its path, so the inset keeps the line's outer
// edge on Frame. A frame from 4 to 104 with a line of 6 gives a path from 7 to 101. With no line
// the corners stay square even for a round join.
ThxFramePath FramePath(const ThxVectorRectF& Frame, ThxElementBorderJoin Join, float LineWidth) {
  const double inset = LineWidth / 2.0;
  return {Frame.Left + inset, Frame.Top + inset, Frame.Right() - inset, Frame.Bottom() - inset,
          Join == ebjRound && LineWidth > 0};
}

// Has to match FacadeJoin case by case: this join is used for measuring, that one for painting.
agg::line_join_e AggJoin(ThxElementBorderJoin Join) {
  switch (Join) {
    case ebjRound: return agg::round_join;
    case ebjBevel: return agg::bevel_join;
    default: return agg::miter_join_round;
  }
}

TAggLineJoin FacadeJoin(ThxElementBorderJoin Join) {
  switch (Join) {
    case ebjRound: return TAggLineJoin::ljRound;
    case ebjBevel: return TAggLineJoin::ljBevel;
    default: return TAggLineJoin::ljMiter;
  }
}

// A turn by Angle degrees about Centre in Y-down pixels, in the direction
// ThxVectorRectF::GetAngleRect turns (counter-clockwise on screen).
agg::trans_affine TurnAbout(int Angle, double CX, double CY) {
  // The matrices apply in the order they are multiplied: centre to the origin, turn, back again.
  // Another order would swing the frame around the origin. The angle is negated because a positive
  // AGG rotation looks clockwise where Y points down.
  agg::trans_affine m = agg::trans_affine_translation(-CX, -CY);
  m *= agg::trans_affine_rotation(-double(Angle) * agg::pi / 180.0);
  m *= agg::trans_affine_translation(CX, CY);
  return m;
}

// Width and height of the stroked frame turned by Angle.
TPointF StrokedSize(const ThxFramePath& Path, ThxElementBorderJoin Join, float LineWidth, int Angle) {
  agg::path_storage path;
  if (Path.Rounded) {
    agg::rounded_rect rounded(Path.X1, Path.Y1, Path.X2, Path.Y2, kRoundJoinRadius);
    // Shrinks the radius where the rectangle is too small to hold it.
    rounded.normalize_radius();
    path.concat_path(rounded);
  } else {
    path.move_to(Path.X1, Path.Y1);
    path.line_to(Path.X2, Path.Y1);
    path.line_to(Path.X2, Path.Y2);
    path.line_to(Path.X1, Path.Y2);
    path.close_polygon();
  }
  // The path is stroked first and turned afterwards, so the bounds cover the line's thickness and
  // its joins, not just the path.
  agg::conv_stroke<agg::path_storage> stroke(path);
  stroke.width(LineWidth);
  stroke.line_join(AggJoin(Join));
  agg::trans_affine turn = TurnAbout(Angle, (Path.X1 + Path.X2) / 2, (Path.Y1 + Path.Y2) / 2);
  agg::conv_transform<agg::conv_stroke<agg::path_storage>> turned(stroke, turn);
  double x1, y1, x2, y2;
  // Without bounds the size is zero, and PaintFrameBitmap then reports the full turned frame as
  // the difference.
  if (!GetTransformedPathBounds(turned, 0, x1, y1, x2, y2)) return {};
  return {float(x2 - x1), float(y2 - y1)};
}

// Alpha sits in the top byte, then red, green and blue: 0x3F000000 becomes black with an alpha of
// 63.
TAggRgba8 AggColor(TAlphaColor Color) {
  return {uint8_t(Color >> 16), uint8_t(Color >> 8), uint8_t(Color), uint8_t(Color >> 24)};
}

// The texture factor that keeps a texture's colour white and scales its
// alpha by Color's.
TAlphaColor WhiteWithAlphaOf(TAlphaColor Color) { return Color | 0x00FFFFFF; }

}  // namespace

TPointF ThxShowController::ValToScreen(const TPointF& Value) const {
  // The zoom stays 1 while there is no renderer, context or dimensions, so the value is then just
  // rounded to whole pixels. At a zoom of 1.25, 5 becomes 6.25 and then 6.
  float zoom = 1;
  if (Renderer())
    if (const std::shared_ptr<IhxContext> context = Context())
      if (const IhxContextDims* dims = context->GetDims()) zoom = dims->GetZoom();
  return {float(Round(Value.X * zoom)), float(Round(Value.Y * zoom))};
}

std::unique_ptr<ThxBitmap> ThxShowController::PaintFrameBitmap(const ThxVectorRectF* Rect, TAlphaColor LineColor,
                                                               TPointF* Diff, bool MeasureOnly, float* CutSize,
                                                               int Angle, int Padding, ThxElementBorderJoin Join,
                                                               float LineWidth, TAlphaColor FillColor) {
  // Line widths up to 4 count as 4 here and larger ones round up, so 5.5 gives 6. With a width of
  // 1 and a padding of 4, CutSize becomes 4 + 8 + 2 = 14 and the default side below 12 + 8 + 6 =
  // 26.
  int v = int(std::ceil(LineWidth));
  if (v < 5) v = 4;
  if (CutSize) *CutSize = float(v + 2 * Padding + 2);
  // The frame itself, with the padding around it inside the bitmap.
  ThxVectorRectF frame;
  // Just the size of Rect matters: its position is replaced by the padding. A null or empty Rect
  // gets a square large enough for the line and padding.
  if (Rect && !Rect->IsEmpty()) {
    frame = *Rect;
    frame.NormalizeRect();
    frame.SetLocation(float(Padding), float(Padding));
  } else {
    const float side = float(3 * v + 2 * Padding + 6);
    frame = ThxVectorRectF::Create(TPointF(float(Padding), float(Padding)), side, side);
  }
  ThxVectorRectF outer = frame;
  outer.Inflate(float(Padding), float(Padding));
  const ThxFramePath path = FramePath(frame, Join, LineWidth);
  // Measuring makes no bitmap, and Diff is filled on this path alone. An unturned mitred frame
  // gives a difference of 0, as its stroke ends on the frame; rounded or bevelled corners reach
  // less far once turned, so the difference grows.
  if (MeasureOnly) {
    if (Diff) {
      const ThxVectorRectF turnedOuter = frame.GetAngleRect(Angle);
      const TPointF stroked = StrokedSize(path, Join, LineWidth, Angle);
      *Diff = TPointF(std::fabs(turnedOuter.Width) - stroked.X, std::fabs(turnedOuter.Height) - stroked.Y);
    }
    return nullptr;
  }
  // A turned frame takes the bounds of its turned outer rectangle, centred.
  const ThxVectorRectF bounds = Angle != 0 ? outer.GetAngleRect(Angle) : outer;
  // Rounding up keeps a partly covered last pixel, and the minimum of 1 avoids a bitmap without
  // pixels.
  const int width = std::max(1, int(std::ceil(std::fabs(bounds.Width))));
  const int height = std::max(1, int(std::ceil(std::fabs(bounds.Height))));
  auto bitmap = std::make_unique<ThxBitmap>(width, height);
  std::unique_ptr<ThxAgg2DBase> agg = bitmap->MapAgg(TMapAccess::Write);
  // A bitmap that cannot be mapped is returned unpainted, not as null.
  if (!agg) return bitmap;
  agg->ClearAll(TAggRgba8{0, 0, 0, 0});
  // The same steps as in TurnAbout, except that the centre ends in the middle of the bitmap. An
  // outer width of 100.5 gives a bitmap of 101, so the drawing moves right by 0.25 pixel.
  const TPointF centre = outer.CenterPoint();
  agg->ResetTransformations();
  agg->Translate(-centre.X, -centre.Y);
  agg->Rotate(-double(Angle) * agg::pi / 180.0);
  agg->Translate(width / 2.0, height / 2.0);
  agg->LineWidth(LineWidth);
  agg->LineJoin(FacadeJoin(Join));
  if (LineWidth > 0)
    agg->LineColor(AggColor(LineColor));
  else
    agg->NoLine();
  // A colour of 0 stands for no fill, which leaves the inside transparent.
  if (FillColor != 0)
    agg->FillColor(AggColor(FillColor));
  else
    agg->NoFill();
  if (path.Rounded)
    agg->RoundedRect(path.X1, path.Y1, path.X2, path.Y2, kRoundJoinRadius);
  else
    agg->Rectangle(path.X1, path.Y1, path.X2, path.Y2);
  bitmap->UnMapAgg(agg);
  return bitmap;
}

void ThxShowController::CreateFrameTexture(const ThxVectorRectF* Rect, TAlphaColor LineColor, TPointF* Diff,
                                           bool MeasureOnly, float* CutSize, int Angle, int Padding,
                                           ThxElementBorderJoin Join, float LineWidth, TAlphaColor FillColor,
                                           std::shared_ptr<IhxTexture>& Texture) {
  std::unique_ptr<ThxBitmap> surface =
      PaintFrameBitmap(Rect, LineColor, Diff, MeasureOnly, CutSize, Angle, Padding, Join, LineWidth, FillColor);
  // After measuring, Texture keeps what it held. A painting call replaces it, with null if there
  // is no renderer or context.
  if (MeasureOnly || !surface) return;
  const std::shared_ptr<IhxContext> context = Renderer() ? Context() : nullptr;
  Texture = context ? context->CreateTexture(*surface, {rtTexture}, nullptr) : nullptr;
}

void ThxShowController::DrawTexture(const ThxVectorRectF& Rect, const std::shared_ptr<IhxTexture>& Texture,
                                    const ThxVectorRectF& RotateAround, int Angle, bool Linear, TAlphaColor Color) {
  if (!Texture || !Renderer()) return;
  const std::shared_ptr<IhxContext> context = Context();
  IhxContextDims* dims = context ? context->GetDims() : nullptr;
  if (!dims) return;
  const ThxVectorRectF world = dims->ScreenToWorldPaint(Rect);
  context->ResetWorldMatrix();
  context->ResetStates();
  // The turn is about the centre of RotateAround, not of Rect, so a texture larger than its
  // element or shifted against it still turns with the element. It needs the world matrix that was
  // reset above.
  if (Angle != 0) {
    const TPointF centre = dims->ScreenToWorldPaint(RotateAround).CenterPoint();
    dims->SetWorldMatrix(dims->GetWorldMatrix() * ThxVectorRectF::GetAngleMatrix3D(Angle, centre));
  }
  ThxVertexBuffer quad = ThxVertexBuffer::Create3D(world);
  // A colour of 0 draws the texture under the reset states, without tint or the blending below.
  // These states have to follow ResetStates.
  if (Color != 0) {
    quad.SetColor(Color);
    context->SetRenderState(rsSrcBlend, rsvBlendSrcAlpha);
    context->SetRenderState(rsDstBlend, rsvBlendInvSrcAlpha);
    // Alpha gets its own blend factors so that the target's coverage adds up: a source alpha of
    // 0.25 over an opaque target gives 0.25 + 0.75 = 1. With the colour factors it would drop to
    // 0.0625 + 0.75 = 0.8125.
    context->SetRenderState(rsSeparateAlphaBlend, rsvTrue);
    context->SetRenderState(rsSrcBlendAlpha, rsvBlendOne);
    context->SetRenderState(rsDstBlendAlpha, rsvBlendInvSrcAlpha);
    context->SetTextureStageState(tssColorOp, 1);
    context->SetTextureStageState(tssColorArg1, 4);
    context->SetTextureStageState(tssAlphaOp, 2);
    context->SetTextureStageState(tssAlphaArg1, 16);
    context->SetTextureStageState(tssAlphaArg2, 8);
    context->SetTFactorColor(WhiteWithAlphaOf(Color));
  }
  context->RenderTexture(Texture, quad, Linear ? tsampv_Linear : tsampv_Point);
}

void ThxShowController::DrawFrameOutline(const ThxVectorRectF& Rect, int Angle, bool Highlight,
                                         const ThxVectorRectF& RotateAround, float Width) {
  ThxVectorRectF r = Rect;
  r.Width = std::ceil(r.Width);
  r.Height = std::ceil(r.Height);
  if (std::fabs(r.Width) > kMaxOutlineSize || std::fabs(r.Height) > kMaxOutlineSize) return;
  constexpr int kPadding = 4;
  std::shared_ptr<IhxTexture> texture;
  // The frame is painted white and unturned; DrawTexture adds the angle and the colour. A new
  // bitmap and texture are made on each call that gets here, so the cost grows with the outline's
  // area.
  CreateFrameTexture(&r, 0xFFFFFFFF, nullptr, false, nullptr, 0, kPadding, ebjMitter, float(ScaledFactor() * Width),
                     0, texture);
  if (!texture) return;
  // The texture holds the frame with its padding around it.
  ThxVectorRectF at = ThxVectorRectF::Create(TPointF(r.Left - kPadding, r.Top - kPadding), float(texture->GetWidth()),
                                             float(texture->GetHeight()));
  DrawTexture(at, texture, RotateAround, Angle, true, Highlight ? 0xFFBBBBBB : 0x3FFFFFFF);
  // A dark copy half a pixel further on gives the light line an edge that shows on bright
  // pictures. The shift is made before the turn, so it turns along with the outline.
  at.Offset(0.5f, 0.5f);
  DrawTexture(at, texture, RotateAround, Angle, true, Highlight ? 0x1F000000 : 0x3F000000);
}

}  // namespace zv
