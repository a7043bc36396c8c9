/*
 * Turns the Qt drag events of one widget into the OnDrag callbacks and reports the effect they
 * choose back to Qt; it also draws the drop markers. Attach installs the object as the widget's
 * event filter, and Detach undoes that. DragEnter settles FAllowDrop, which the later moves, the
 * leave and the drop of the same drag obey. The drawing functions are independent of the target:
 * they take their colours from the theme and return the marker's rectangle through their last
 * parameter.
 */
#include "HX.DragDrop.Target.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QPainter>
#include <QPolygon>
#include <QWidget>

#include "HX.Controls.h"
#include "HX.ThemeColors.h"

namespace zv {
namespace {

int32_t KeyStateOf(const QDropEvent& Event) {
  int32_t state = 0;
  const Qt::MouseButtons buttons = Event.buttons();
  const Qt::KeyboardModifiers modifiers = Event.modifiers();
  if (buttons & Qt::LeftButton) state |= MK_LBUTTON;
  if (buttons & Qt::RightButton) state |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) state |= MK_MBUTTON;
  if (modifiers & Qt::ShiftModifier) state |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) state |= MK_CONTROL;
  if (modifiers & Qt::AltModifier) state |= MK_ALT;
  return state;
}

int32_t EffectsOf(Qt::DropActions Actions) {
  int32_t effects = DropEffectNone;
  if (Actions & Qt::CopyAction) effects |= DropEffectCopy;
  if (Actions & Qt::MoveAction) effects |= DropEffectMove;
  return effects;
}

TPoint ScreenPointOf(QWidget* Widget, const QDropEvent& Event) {
  // The event position is relative to the widget, while the callbacks get screen coordinates.
  const QPoint p = Widget->mapToGlobal(Event.position().toPoint());
  return TPoint(p.x(), p.y());
}

// The chosen effect back to Qt: none refuses the position.
void Answer(QDropEvent& Event, int32_t Effect) {
  // Move is tested first, so an effect that still holds both bits is answered as a move. That
  // happens when the source offers both and no handler narrows the choice.
  if (Effect & DropEffectMove) {
    Event.setDropAction(Qt::MoveAction);
    Event.accept();
  } else if (Effect & DropEffectCopy) {
    Event.setDropAction(Qt::CopyAction);
    Event.accept();
  } else {
    Event.setDropAction(Qt::IgnoreAction);
    Event.ignore();
  }
}

}  // namespace

ThxOleDropTarget::ThxOleDropTarget() = default;

ThxOleDropTarget::~ThxOleDropTarget() { Detach(); }

void ThxOleDropTarget::Attach(QWidget* Widget) {
  // One target serves one widget at a time, so the previous one is released first, even when
  // Widget is null.
  Detach();
  if (!Widget) return;
  FTargetHandle = Widget;
  Widget->setAcceptDrops(true);
  Widget->installEventFilter(this);
  // A widget that dies takes the registration with it.
  FDestroyed = QObject::connect(Widget, &QObject::destroyed, this, [this] {
    // The widget is already being destroyed here, so only the fields are reset and nothing is
    // called on it.
    FTargetHandle = nullptr;
    FTargetWindow = nullptr;
    FAllowDrop = false;
  });
}

void ThxOleDropTarget::Detach() {
  // Cut first, so that the later end of a released widget cannot clear the fields of its
  // successor.
  QObject::disconnect(FDestroyed);
  if (FTargetHandle) {
    FTargetHandle->removeEventFilter(this);
    FTargetHandle->setAcceptDrops(false);
  }
  FTargetHandle = nullptr;
  FTargetWindow = nullptr;
  FAllowDrop = false;
}

void ThxOleDropTarget::SetTargetWindow(ThxWinControl* Value) {
  // Null is not taken as unchanged: after SetTargetHandle the window is null while a widget is
  // attached, and setting null must still detach it.
  if (Value == FTargetWindow && Value) return;
  QWidget* widget = nullptr;
  if (Value) {
    // The widget is asked for only after the handle has been made.
    Value->HandleNeeded();
    widget = Value->Widget();
  }
  Attach(widget);
  // Set after Attach, because Attach goes through Detach, which clears this field.
  FTargetWindow = widget ? Value : nullptr;
}

void ThxOleDropTarget::SetTargetHandle(QWidget* Value) {
  if (Value == FTargetHandle && Value) return;
  Attach(Value);
}

// Answering true keeps a handled drag event from reaching the widget's own handlers; other events
// pass on.
bool ThxOleDropTarget::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched != FTargetHandle) return false;
  QWidget* widget = FTargetHandle;
  switch (Event->type()) {
    case QEvent::DragEnter: {
      auto& e = static_cast<QDragEnterEvent&>(*Event);
      FAllowDrop = true;
      // The effect starts as all that the source permits, and the handler narrows it or clears
      // FAllowDrop.
      int32_t effect = EffectsOf(e.possibleActions());
      if (OnDragEnter) {
        // The data object lives only for this call, so a handler must not keep the reference.
        auto data = ThxDataObject::Create(e.mimeData());
        OnDragEnter(*data, KeyStateOf(e), ScreenPointOf(widget, e), effect, FAllowDrop);
      }
      if (!FAllowDrop) effect = DropEffectNone;
      // Entered either way, so that the moves still come (and are refused).
      Answer(e, effect);
      e.accept();
      return true;
    }
    case QEvent::DragMove: {
      auto& e = static_cast<QDragMoveEvent&>(*Event);
      int32_t effect = EffectsOf(e.possibleActions());
      // A drag refused on entry is refused at each position without asking the handler.
      if (FAllowDrop) {
        if (OnDragOver) OnDragOver(KeyStateOf(e), ScreenPointOf(widget, e), effect);
      } else {
        effect = DropEffectNone;
      }
      Answer(e, effect);
      return true;
    }
    case QEvent::DragLeave:
      // The leave is reported only for a drag that was allowed in.
      if (FAllowDrop && OnDragLeave) OnDragLeave();
      FAllowDrop = false;
      return true;
    case QEvent::Drop: {
      auto& e = static_cast<QDropEvent&>(*Event);
      int32_t effect = EffectsOf(e.possibleActions());
      if (FAllowDrop) {
        if (OnDragDrop) {
          auto data = ThxDataObject::Create(e.mimeData());
          OnDragDrop(*data, KeyStateOf(e), ScreenPointOf(widget, e), effect);
        }
      } else {
        effect = DropEffectNone;
      }
      Answer(e, effect);
      return true;
    }
    default: return false;
  }
}

// ---------------------------------------------------------------------------

namespace {

// The painter with the theme colour as pen and brush, restored afterwards.
class ThemedPen {
 public:
  // Saves the painter state for the lifetime of this object, so its scope decides how long the pen
  // and brush apply. The flat cap stops lines exactly at their end points.
  ThemedPen(ThxCanvas& Canvas, TAlphaColor Color, bool Hollow) : FPainter(Canvas.Painter()) {
    FPainter.save();
    FColor = QColor::fromRgba(Color);
    FPainter.setPen(QPen(FColor, 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    if (Hollow)
      FPainter.setBrush(Qt::NoBrush);
    else
      FPainter.setBrush(FColor);
  }
  ~ThemedPen() { FPainter.restore(); }
  // A fully transparent theme colour means that nothing is drawn; callers ask before they draw.
  bool Draws() const { return FColor.alpha() != 0; }
  QPainter& Painter() { return FPainter; }
  const QColor& Color() const { return FColor; }

 private:
  QPainter& FPainter;
  QColor FColor;
};

void Arrow(ThxCanvas& Canvas, const QPolygon& Points) {
  ThemedPen pen(Canvas, ThemeColors().ActiveColorItem()->DragLine, false);
  if (!pen.Draws()) return;
  // The pen of width 3 would swell so small a shape, so the outline is drawn with width 1.
  pen.Painter().setPen(QPen(pen.Color(), 1));
  pen.Painter().drawPolygon(Points);
}

}  // namespace

void DrawVertDropLineArrow(ThxCanvas& Canvas, int X, int Y, bool Down) {
  // The sign sets which way it points. From (10, 5) downwards the corners are (10, 5), (13, 7),
  // (14, 7) and (16, 5).
  const int h = Down ? 2 : -2;
  Arrow(Canvas, QPolygon({QPoint(X, Y), QPoint(X + 3, Y + h), QPoint(X + 4, Y + h), QPoint(X + 6, Y)}));
}

void DrawDragInsertLineArrow(ThxCanvas& Canvas, int X, int Y, bool Right) {
  const int w = Right ? 2 : -2;
  Arrow(Canvas, QPolygon({QPoint(X, Y), QPoint(X + w, Y + 3), QPoint(X + w, Y + 4), QPoint(X, Y + 6)}));
}

void DrawVertDropLine(ThxCanvas& Canvas, int X, int Y1, int Y2, TRect& Rect) {
  {
    ThemedPen pen(Canvas, ThemeColors().ActiveColorItem()->DragLine, false);
    // The half pixel centres the wide pen on column X: for X = 20 it covers columns 19 to 21. The
    // enclosing block restores the painter before the arrows set their own pen.
    if (pen.Draws()) pen.Painter().drawLine(QPointF(X + 0.5, Y1), QPointF(X + 0.5, Y2));
  }
  DrawVertDropLineArrow(Canvas, X - 3, Y1 - 1, true);
  DrawVertDropLineArrow(Canvas, X - 3, Y2 + 1, false);
  // Covers the line and both arrows, with right and bottom exclusive: X = 20, Y1 = 10 and Y2 = 50
  // give (17, 9, 24, 52). It is filled in even when the colour is transparent.
  Rect = TRect(X - 3, Y1 - 1, X + 4, Y2 + 2);
}

void DrawDragInsertLine(ThxCanvas& Canvas, int X1, int X2, int Y, TRect& Rect) {
  {
    ThemedPen pen(Canvas, ThemeColors().ActiveColorItem()->DragLine, false);
    if (pen.Draws()) pen.Painter().drawLine(QPointF(X1 + 1, Y + 0.5), QPointF(X2 - 2, Y + 0.5));
  }
  // The arrows sit at the two ends and point at each other. For X1 = 10, X2 = 110 and Y = 30 they
  // start at columns 10 and 109, and the rectangle is (10, 27, 110, 34).
  DrawDragInsertLineArrow(Canvas, X1, Y - 3, true);
  DrawDragInsertLineArrow(Canvas, X2 - 1, Y - 3, false);
  Rect = TRect(X1, Y - 3, X2, Y + 4);
}

void DrawDropHighlight(ThxCanvas& Canvas, const TRect& Rect, TRect& Out) {
  // The hollow frame has a pen 3 wide whose centre must lie inside the edge: for a rectangle from
  // 0 to 100 it runs from 1 to 98.
  ThemedPen pen(Canvas, ThemeColors().ActiveColorItem()->Highlight, true);
  if (pen.Draws())
    pen.Painter().drawRect(QRectF(Rect.Left + 1, Rect.Top + 1, Rect.Width() - 3, Rect.Height() - 3));
  Out = Rect;
}

}  // namespace zv
