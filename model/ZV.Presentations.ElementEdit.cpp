// The element's share of the editor: its frame, sizing handles and
// rotation icon (drawn with the controller's frame helpers), the rubber-band
// hit test, and the two text helpers the controller and the element list
// call.
#include <algorithm>

#include "HX.PolygonUtils.h"
#include "HX.SysUtils.h"
#include "ZV.Presentations.h"
#include "ZV.Presentations.ShapeView.h"
#include "ZV.RendererView.h"

namespace zv {

// Gives an odd size, so that a handle has a middle pixel to sit on its point: a scale of 1.0 gives
// 8 and so 9, 1.5 gives 12 and so 13, while 1.1 rounds to 9 and stays.
int ThxSlideElement::EditHandleSize(double ScaledFactor) {
  const int h = int(Round(ScaledFactor * 8));
  return h % 2 == 0 ? h + 1 : h;
}

// The points are those of the unrotated box: four corners, then the middles of the top, bottom,
// left and right edges. The far edges step back one pixel to lie inside the box: Left 10 and Width
// 100 put the right handles at 109 and the middle ones at 60.
std::array<TPointF, 8> ThxSlideElement::EditHandlePoints(const ThxVectorRectF& D) {
  const float midX = D.Left + D.Width / 2;
  const float midY = D.Top + D.Height / 2;
  const float right = D.Right() - 1;
  const float bottom = D.Bottom() - 1;
  return {TPointF(D.Left, D.Top), TPointF(D.Left, bottom), TPointF(right, bottom), TPointF(right, D.Top),
          TPointF(midX, D.Top),   TPointF(midX, bottom),   TPointF(D.Left, midY),  TPointF(right, midY)};
}

bool ThxSlideElement::TextFocused() const { return Focused() && HasTextData(); }

bool ThxSlideElement::InsertText(const std::u16string& Text) {
  // False lets ThxSlide::InsertText go on to the next element below.
  if (!HasTextData()) return false;
  ThxShowResourceData* data = FForegroundPainter->ResourceData();
  return data && data->InsertText(Text);
}

// Tries the box, the rotation icon, the text being edited and the shape in turn, and the first hit
// decides. Without a controller the scale counts as 1.
bool ThxSlideElement::IntersectsWith(const TRectF& aRect) const {
  const ThxShowController* controller = ShowController();
  const double scale = controller ? controller->ScaledFactor() : 1.0;
  const ThxVectorRectF D = ScreenDims();
  ThxVectorRectF E = D;
  // The box grows by 8 pixels at scale 1 on each side, so the sizing handles on its edge are hit
  // too. Its centre stays the same, so E can serve as the turning centre below.
  const float reach = float(Round(scale * 8));
  E.Inflate(reach, reach);
  const int rotation = Rotation();
  if (RectIntersectsRotatedRectAtCenter(aRect, TRectF(E), float(360 - rotation))) return true;
  if (ElementType() != etAudio) {
    const ThxVectorRectF icon = RotateIconRect().GetAngleRect(rotation, D.CenterPoint());
    if (!icon.IsEmpty() && RectIntersectsRotatedRectAtCenter(aRect, TRectF(icon), float(360 - rotation)))
      return true;
  }
  if (HasText() && Focused() && FForegroundPainter) {
    // While the text is edited it may run past the box; the text itself
    // can then be picked.
    const ThxVectorRectF O = ThxVectorRectF::Union(ScreenOuterDims(), FForegroundPainter->MinMaxDims());
    if (RectIntersectsRotatedRect(aRect, TRectF(O), E.CenterPoint(), float(360 - FForegroundPainter->Rotation())))
      return true;
  }
  if (IhxShapeDataView* shape = HasShapeData() && FShapePainter ? ShapeDataViewOf(*this) : nullptr) {
    // Near the shape, the shape's own outline decides.
    const ThxVectorRectF O = ThxVectorRectF::Union(ScreenOuterDims(), FShapePainter->MinMaxDims());
    const int turn = FShapePainter->PaintRotation();
    if (RectIntersectsRotatedRect(aRect, TRectF(O), E.CenterPoint(), float(360 - turn))) {
      // Turning the two corners into the element's space can swap their order, as a half turn
      // does, so the smaller and larger coordinates are sorted out again before the outline is
      // asked.
      TPointF a = aRect.TopLeft(), b = aRect.BottomRight();
      ScreenToElementPoint(a, turn);
      ScreenToElementPoint(b, turn);
      return shape->MouseOver(TRectF(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)));
    }
  }
  return false;
}

}  // namespace zv

namespace zv {
void ThxSlideElement::PaintEditFrame() {
  ThxShowController* controller = ShowController();
  if (!Slide() || !Presentation() || !controller || !controller->Renderer() || !Context()) return;
  const double scale = controller->ScaledFactor();
  const int h = EditHandleSize(scale);
  const ThxVectorRectF D = ScreenDims();
  const int A = Rotation();
  const IhxShapeDataView* shape = HasShapeData() ? ShapeDataViewOf(*this) : nullptr;
  const bool editPoints = shape && shape->EditPointsMode();
  // With a shape the outline is left out during a drag; an element with neither shape nor visible
  // border keeps it even then. Edit-points mode draws none.
  const bool dragging = controller->MouseDragging();
  // Something must show where an element without a visible outline is.
  if (!editPoints && ((HasShape() && !dragging) || (!HasShape() && !HasVisibleBorder())))
    controller->DrawFrameOutline(D, A, false, D, 2);
  // From here on come the handles and icons, which only a selected element gets that is neither
  // dragged nor in text editing.
  if (dragging || Focused() || !Selected()) return;
  if (!controller->MouseHighlight() && controller->OnChangeLockCount() > 0) return;

  std::shared_ptr<IhxTexture> handle;
  const ThxVectorRectF square = ThxVectorRectF::Create(TPointF(0, 0), float(h), float(h));
  // One texture serves all eight handles. The angle goes in here, so each handle is drawn below
  // with an angle of 0 at its turned point.
  controller->CreateFrameTexture(&square, 0xFF000000, nullptr, false, nullptr, A, 0, ebjMitter, float(scale),
                                 0xFFFFFFFF, handle);
  if (!editPoints && handle && ElementType() != etAudio) {
    const float w = float(handle->GetWidth()), hh = float(handle->GetHeight());
    for (const TPointF& p : EditHandlePoints(D)) {
      TPointF at = D.GetAnglePt(A, p);
      // Centres the texture on the point's pixel: a width of 9 shifts it by -4, leaving four
      // pixels on either side.
      at += TPointF((1 - w) / 2, (1 - hh) / 2);
      controller->DrawTexture(ThxVectorRectF::Create(at, w, hh), handle, D, 0, false, 0);
    }
  }
  const std::shared_ptr<IhxTexture> icon = controller->RotateTexture();
  if (!editPoints && icon && ElementType() != etAudio) {
    const float w = float(icon->GetWidth()), ih = float(icon->GetHeight());
    const float x = D.Left + D.Width / 2;
    // The icon sits above the top middle handle, clear of its upper half: with D.Top 100, an icon
    // 16 high and h 9 it starts at 80 and ends at 96.
    const ThxVectorRectF r = ThxVectorRectF::Create(TPointF(x - w / 2, D.Top - ih - float(h - 1) / 2), w, ih);
    controller->DrawTexture(r, icon, D, A, true, 0);
  }
  // The shape's own handles are drawn in edit-points mode as well, and they turn with the
  // painter's rotation instead of A.
  if (shape)
    if (const std::shared_ptr<IhxTexture> handles = shape->HandlesTexture())
      controller->DrawTexture(shape->PaintCordsHandles(*this), handles, D, ShapePainter()->PaintRotation(), false, 0);
}

}  // namespace zv
