// The slide's share of the operator's input outside the editor: each
// event walks the elements from the top layer down until one uses it.
#include "HX.ContextTypes.h"
#include "ZV.Presentations.h"
#include "ZV.RendererView.h"

namespace zv {

namespace {

// Under the point: inside the element's painted bounds (the point turned
// back by the element's Angle about its centre), edges included, or on
// one of its handles.
bool Hits(ThxSlideElement& Element, const TPointF& Point, int Angle) {
  const ThxVectorRectF B = Element.GetPaintBounds(false, false, false, true);
  const ThxVectorRectF screen = Element.ScreenDims();
  const TPointF P = screen.GetAnglePt(360 - Angle, Point, screen.CenterPoint());
  if (P.X >= B.Left && P.X <= B.Left + B.Width && P.Y >= B.Top && P.Y <= B.Top + B.Height) return true;
  return Element.GetSizerAtPoint(Point) != esNone;
}

enum class TInputHit { None, Painted, Menu };

// Ask each element from the top down (only those under Point unless Hit
// is None) until one answers that it used the event.
template <typename Ask>
bool WalkElements(ThxSlide& Slide, TInputHit Hit, const TPointF& Point, Ask&& AskElement) {
  ThxShowController* controller = Slide.ShowController();
  if (!controller || !controller->Renderer()) return false;
  for (int i = Slide.ElementCount() - 1; i >= 0; --i) {
    ThxSlideElement* element = Slide.Elements(i);
    if (Hit != TInputHit::None &&
        !Hits(*element, Point, Hit == TInputHit::Menu ? element->Rotation() : element->PaintRotation()))
      continue;
    if (AskElement(*element)) return true;
  }
  return false;
}

}  // namespace

bool ThxSlide::KeyDown(uint16_t& Key, ThxShiftState Shift) {
  return WalkElements(*this, TInputHit::None, TPointF(), [&](ThxSlideElement& E) { return E.KeyDown(Key, Shift); });
}

bool ThxSlide::MouseDown(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor, const TPointF& Point) {
  Cursor = 0;
  return WalkElements(*this, TInputHit::Painted, Point,
                      [&](ThxSlideElement& E) { return E.MouseDown(Button, Shift, Cursor, Point); });
}

bool ThxSlide::MouseMove(ThxShiftState Shift, const TPointF& Point, ThxCursor& Cursor) {
  Cursor = 0;
  return WalkElements(*this, TInputHit::Painted, Point,
                      [&](ThxSlideElement& E) { return E.MouseMove(Shift, Point, Cursor); });
}

bool ThxSlide::MouseUp(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor, const TPointF& Point) {
  Cursor = 0;
  return WalkElements(*this, TInputHit::None, Point,
                      [&](ThxSlideElement& E) { return E.MouseUp(Button, Shift, Cursor, Point); });
}

bool ThxSlide::ContextMenu(TPointF& Point, ThxMenuRef Menu) {
  const TPointF at = Point;
  return WalkElements(*this, TInputHit::Menu, at, [&](ThxSlideElement& E) { return E.ContextMenu(Point, Menu); });
}

bool ThxSlide::DragLeave() {
  for (int i = 0; i < ElementCount(); ++i) Elements(i)->DragLeave();
  return true;
}

}  // namespace zv
