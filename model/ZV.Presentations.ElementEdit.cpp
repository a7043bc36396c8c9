// The element's share of the editor: the geometry of its sizing handles,
// the rubber-band hit test, and the two text helpers the controller and
// the element list call.
#include "HX.PolygonUtils.h"
#include "HX.SysUtils.h"
#include "ZV.Presentations.h"
#include "ZV.RendererView.h"

namespace zv {

int ThxSlideElement::EditHandleSize(double ScaledFactor) {
  const int h = int(Round(ScaledFactor * 8));
  return h % 2 == 0 ? h + 1 : h;
}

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
  if (!HasTextData()) return false;
  ThxShowResourceData* data = FForegroundPainter->ResourceData();
  return data && data->InsertText(Text);
}

bool ThxSlideElement::IntersectsWith(const TRectF& aRect) const {
  const ThxShowController* controller = ShowController();
  const double scale = controller ? controller->ScaledFactor() : 1.0;
  const ThxVectorRectF D = ScreenDims();
  ThxVectorRectF E = D;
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
  return false;
}

}  // namespace zv

namespace zv {

void ThxSlideElement::PaintEditFrame() {
  // The controller's frame helpers (outline, frame texture, texture
  // drawing) that the frame and handles are drawn with are not built yet;
  // the geometry they would draw is EditHandleSize and EditHandlePoints.
}

}  // namespace zv
