// What an element answers for focus and editing, its caret rectangle, and
// the relay of the operator's input to its layers: shape first, then
// foreground, then (for some input) background, each given the point in
// the element's own unrotated pixels.
#include "HX.Context.h"
#include "HX.SysUtils.h"
#include "ZV.Presentations.h"
#include "ZV.RendererView.h"

namespace zv {

namespace {

// An element without a presentation counts as not being in theme editing, so callers need no null
// check of their own.
bool IsThemeBeingEdited(const ThxSlideElement& Element) {
  const ThxPresentation* presentation = Element.Presentation();
  return presentation && presentation->IsThemeEdit();
}

}  // namespace

bool ThxSlideElement::CanFocus() const {
  if (ElementStyleType() == estCopyright && !IsThemeBeingEdited(*this)) return false;
  for (const ThxElementPainter* painter : Painters())
    if (painter && painter->CanFocus()) return true;
  return false;
}

// An element without text is editable at once. With text the answer depends on the mode: theme
// editing shuts out elements of a theme type, normal editing shuts out static ones.
bool ThxSlideElement::CanEdit() const {
  if (!HasText()) return true;
  return IsThemeBeingEdited(*this) ? !IsThemeType() : !StaticElement();
}

bool ThxSlideElement::WantDBLClick() const {
  for (const ThxElementPainter* painter : Painters())
    if (painter && painter->WantDBLClick()) return true;
  return false;
}

// Turns the foreground painter's unzoomed caret into screen pixels. It answers false without a
// controller, a renderer or a foreground painter, or when that painter has no caret to give.
bool ThxSlideElement::GetCaretDims(bool DropPoint, ThxVectorRectF& Rect) {
  const ThxShowController* controller = ShowController();
  if (!controller || !controller->Renderer() || !FForegroundPainter) return false;
  if (!FForegroundPainter->GetCaretDims(DropPoint, Rect)) return false;
  const std::shared_ptr<IhxContext> context = Context();
  const IhxContextDims* dims = context ? context->GetDims() : nullptr;
  const double z = dims ? dims->GetZoom() : 1.0;
  // Taken before Rect is overwritten, because the height is computed from the unzoomed top and
  // bottom. With zoom 1.5, a caret at left 10 running from 4 to 24 gets left 15 and height 1.5 *
  // 20 = 30.
  const TRect whole = Rect.Round();
  Rect.Left = float(Round(z * Rect.Left));
  Rect.Top = float(Round(z * Rect.Top));
  // The width follows the display scale and not the zoom, so the caret keeps its thickness while
  // the text grows.
  Rect.Width = float(controller->ScaledFactor() * 2);
  Rect.Height = float(Round(z * (whole.Bottom - whole.Top)));
  const TRect screen = ScreenDims().Round();
  Rect.Offset(float(screen.Left), float(screen.Top));
  return true;
}

namespace {

// The layers in the order input asks them; the background only where the
// input reaches it.
std::vector<ThxElementPainter*> InputOrder(const ThxSlideElement& Element, bool WithBackground) {
  // Entries may be null when a layer has no painter; each loop over this list tests for that.
  std::vector<ThxElementPainter*> order{Element.ShapePainter(), Element.ForegroundPainter()};
  if (WithBackground) order.push_back(Element.BackgroundPainter());
  return order;
}

// The first layer whose Ask answers true, given the point turned back into
// that layer's unrotated element pixels.
template <typename Ask>
bool AskLayers(const ThxSlideElement& Element, bool WithBackground, const TPointF& Point, Ask&& AskLayer) {
  for (ThxElementPainter* painter : InputOrder(Element, WithBackground)) {
    if (!painter) continue;
    // Each layer starts from a fresh copy: the conversion changes the point in place, and painters
    // may have different rotations.
    TPointF local = Point;
    Element.ScreenToElementPoint(local, painter->PaintRotation());
    if (AskLayer(*painter, local)) return true;
  }
  return false;
}

}  // namespace

// Keys carry no point, so the layers are asked directly. Key is passed by reference: a layer that
// changes it but answers false hands the changed key to the next one.
bool ThxSlideElement::KeyDown(uint16_t& Key, ThxShiftState Shift) {
  for (ThxElementPainter* painter : InputOrder(*this, true))
    if (painter && painter->KeyDown(Key, Shift)) return true;
  return false;
}

bool ThxSlideElement::ContextMenu(TPointF& Point, ThxMenuRef Menu) {
  return AskLayers(*this, false, Point, [&](ThxElementPainter& Painter, TPointF Local) {
    const TPointF before = Local;
    if (!Painter.ContextMenu(Local, Menu)) return false;
    // The painter may move the menu position in its local pixels, and that shift is carried over
    // to the caller's point. If Local goes from (40, 20) to (50, 25), a Point of (300, 200)
    // becomes (310, 205). Point is also what AskLayers converts for each layer, so it is written
    // only once a layer has accepted and no other will be asked.
    Point = TPointF(Point.X + (Local.X - before.X), Point.Y + (Local.Y - before.Y));
    return true;
  });
}

bool ThxSlideElement::MouseDown(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor, const TPointF& Point) {
  return AskLayers(*this, false, Point, [&](ThxElementPainter& Painter, const TPointF& Local) {
    return Painter.MouseDown(Button, Shift, Cursor, Local);
  });
}

// Unlike MouseDown and MouseUp, moves also reach the background.
bool ThxSlideElement::MouseMove(ThxShiftState Shift, const TPointF& Point, ThxCursor& Cursor) {
  return AskLayers(*this, true, Point, [&](ThxElementPainter& Painter, const TPointF& Local) {
    return Painter.MouseMove(Shift, Local, Cursor);
  });
}

bool ThxSlideElement::MouseUp(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor, const TPointF& Point) {
  return AskLayers(*this, false, Point, [&](ThxElementPainter& Painter, const TPointF& Local) {
    return Painter.MouseUp(Button, Shift, Cursor, Local);
  });
}

// The sizer leaves through the captured variable, and AskLayers' own answer is not needed: if no
// layer has a sizer here, the last one asked has left esNone in it.
ThxSlideElementSizer ThxSlideElement::GetSizerAtPoint(const TPointF& Point) {
  ThxSlideElementSizer sizer = esNone;
  AskLayers(*this, true, Point, [&](ThxElementPainter& Painter, const TPointF& Local) {
    sizer = Painter.GetSizerAtPoint(Local);
    return sizer != esNone;
  });
  return sizer;
}

bool ThxSlideElement::DragOver(ThxDragDataRef Data, ThxShiftState /*Shift*/, int32_t& Effect, const TPointF& Point) {
  return AskLayers(*this, true, Point, [&](ThxElementPainter& Painter, const TPointF& Local) {
    return Painter.DragOver(Data, Effect, Local);
  });
}

bool ThxSlideElement::DragDrop(ThxDragDataRef Data, ThxShiftState /*Shift*/, int32_t& Effect, const TPointF& Point) {
  return AskLayers(*this, true, Point, [&](ThxElementPainter& Painter, const TPointF& Local) {
    return Painter.DragDrop(Data, Effect, Local);
  });
}

// No layer can stop the others here: each may have reacted to an earlier DragOver and has to hear
// that the drag is gone.
bool ThxSlideElement::DragLeave() {
  for (ThxElementPainter* painter : InputOrder(*this, true))
    if (painter) painter->DragLeave();
  return true;
}

}  // namespace zv
