#include "HX.ControlDrag.h"

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStyleHints>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <mutex>

#include "HX.Bitmap.VCL.h"
#include "HX.Controls.Widget.h"
#include "HX.Controls.h"

namespace zv {

int ControlDragDistance() {
  return QGuiApplication::styleHints() ? QGuiApplication::styleHints()->startDragDistance() : 4;
}

namespace {

constexpr int dsDragEnter = 0;
constexpr int dsDragLeave = 1;
constexpr int dsDragMove = 2;

// The picture under the cursor: the image where the mask is black.
class TDragImageWindow : public QWidget {
 public:
  explicit TDragImageWindow(const ThxDragPicture& Picture)
      : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                             Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint) {
    // Not WA_TransparentForMouseEvents: Qt's widgetAt would shoot holes into
    // the mask to look through it. The window system lets the input through
    // (WindowTransparentForInput); where it cannot, TargetAt looks past it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    {
      std::lock_guard lock(Picture.Image->Monitor());
      FPicture = Picture.Image->Image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    QImage mask;
    {
      std::lock_guard lock(Picture.Mask->Monitor());
      mask = Picture.Mask->Image().convertToFormat(QImage::Format_RGB32);
    }
    resize(FPicture.size());
    setMask(QBitmap::fromImage(mask.createMaskFromColor(qRgb(0, 0, 0), Qt::MaskInColor)));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(0, 0, FPicture);
  }

 private:
  QImage FPicture;
};

struct TControlDrag {
  uint64_t Serial = 0;
  IhxDragSource* Source = nullptr;
  ThxControl* SourceControl = nullptr;
  ThxControl* Target = nullptr;
  // Past the drag distance from StartPos: the drag shows and reaches targets.
  bool Started = false;
  bool Accepted = false;
  // Screen points: where the drag was begun and where the cursor is.
  QPoint StartPos;
  QPoint Pos;
  TPoint HotSpot{0, 0};
  std::unique_ptr<TDragImageWindow> Image;
  bool CursorSet = false;
};

// The running drag, and the one being ended while its last calls run.
TControlDrag* GDrag = nullptr;
TControlDrag* GEnding = nullptr;
uint64_t GDragSerial = 0;

bool StillRunning(uint64_t Serial) { return GDrag && GDrag->Serial == Serial; }

// The innermost control window under a screen point whose control (or a
// parent control) takes drag-overs; the drag's own picture is looked
// through.
ThxControl* TargetAt(const QPoint& Global, const QWidget* Picture) {
  QWidget* under = QApplication::widgetAt(Global);
  if (under && Picture && under->window() == Picture) {
    under = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top == Picture || !top->isVisible() || !top->geometry().contains(Global)) continue;
      QWidget* child = top->childAt(top->mapFromGlobal(Global));
      under = child ? child : top;
      break;
    }
  }
  for (QWidget* w = under; w; w = w->parentWidget())
    if (auto* own = dynamic_cast<ZvControlWidget*>(w))
      if (ThxControl* control = own->Control(); control && control->TakesDragOver()) return control;
  return nullptr;
}

bool SendDragOver(TControlDrag& Drag, int State) {
  ThxControl* target = Drag.Target;
  const TPoint p = target->DragScreenToClient(TPoint(Drag.Pos.x(), Drag.Pos.y()));
  bool accept = false;
  target->DragOver(Drag.SourceControl, p.X, p.Y, State, accept);
  return accept;
}

void ShowDragFeedback(TControlDrag& Drag) {
  const ThxDragPicture picture = Drag.Source->DragPicture();
  if (picture.Image && picture.Mask && !picture.Image->Empty()) {
    Drag.Image = std::make_unique<TDragImageWindow>(picture);
    Drag.HotSpot = picture.HotSpot;
    Drag.Image->move(Drag.Pos.x() - Drag.HotSpot.X, Drag.Pos.y() - Drag.HotSpot.Y);
    Drag.Image->show();
  }
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::ForbiddenCursor));
    Drag.CursorSet = true;
  }
}

void UpdateDragFeedback(TControlDrag& Drag) {
  if (Drag.Image) Drag.Image->move(Drag.Pos.x() - Drag.HotSpot.X, Drag.Pos.y() - Drag.HotSpot.Y);
  if (Drag.CursorSet)
    QGuiApplication::changeOverrideCursor(QCursor(Drag.Accepted ? Qt::DragMoveCursor : Qt::ForbiddenCursor));
}

void EndDragFeedback(TControlDrag& Drag) {
  Drag.Image.reset();
  if (Drag.CursorSet) QGuiApplication::restoreOverrideCursor();
  Drag.CursorSet = false;
}

// The cursor moved to Pos: the drag starts once it has left the drag
// distance, then the target under it changes (leaving the old one, entering
// the new one) and hears the move.
void DragTo(const QPoint& Pos) {
  TControlDrag& drag = *GDrag;
  const uint64_t serial = drag.Serial;
  if (!drag.Started) {
    const int d = ControlDragDistance();
    if (std::abs(Pos.x() - drag.StartPos.x()) <= d && std::abs(Pos.y() - drag.StartPos.y()) <= d) return;
    drag.Started = true;
    drag.Pos = Pos;
    ShowDragFeedback(drag);
  }
  drag.Pos = Pos;
  ThxControl* target = TargetAt(Pos, drag.Image.get());
  if (target != drag.Target) {
    if (drag.Target) SendDragOver(drag, dsDragLeave);
    if (!StillRunning(serial)) return;
    drag.Target = target;
    drag.Accepted = false;
    if (target) SendDragOver(drag, dsDragEnter);
    if (!StillRunning(serial)) return;
  }
  const bool accepted = drag.Target && SendDragOver(drag, dsDragMove);
  if (!StillRunning(serial)) return;
  drag.Accepted = accepted;
  UpdateDragFeedback(drag);
}

}  // namespace

bool BeginControlDrag(IhxDragSource& Source, const TPoint& ScreenStart, bool Immediate) {
  if (GDrag || GEnding) return false;
  GDrag = new TControlDrag;
  GDrag->Serial = ++GDragSerial;
  GDrag->Source = &Source;
  GDrag->SourceControl = Source.DragSourceControl();
  GDrag->StartPos = QPoint(ScreenStart.X, ScreenStart.Y);
  GDrag->Pos = GDrag->StartPos;
  if (Immediate) {
    GDrag->Started = true;
    ShowDragFeedback(*GDrag);
    DragTo(GDrag->StartPos);
  }
  return true;
}

void ControlDragMove(IhxDragSource& Source, const TPoint& ScreenPoint) {
  if (!GDrag || GDrag->Source != &Source) return;
  DragTo(QPoint(ScreenPoint.X, ScreenPoint.Y));
}

// As the control library ended its drags: the target hears the drag leave,
// and that answer decides the drop; then the source hears the end.
void EndControlDrag(IhxDragSource& Source, bool Drop) {
  if (!GDrag || GDrag->Source != &Source) return;
  std::unique_ptr<TControlDrag> drag(GDrag);
  GDrag = nullptr;
  GEnding = drag.get();
  EndDragFeedback(*drag);
  bool accepted = false;
  TPoint p(0, 0);
  if (drag->Target && drag->Started) {
    p = drag->Target->DragScreenToClient(TPoint(drag->Pos.x(), drag->Pos.y()));
    accepted = SendDragOver(*drag, dsDragLeave) && Drop;
  }
  if (accepted && drag->Target && drag->Source) drag->Target->DragDrop(drag->SourceControl, p.X, p.Y);
  GEnding = nullptr;
  if (!drag->Source) return;
  if (!accepted || !drag->Target) p = TPoint(0, 0);
  drag->Source->DragEnded(accepted ? drag->Target : nullptr, p.X, p.Y);
}

void LeaveControlDrag(const ThxControl* Control) {
  if (!Control) return;
  for (TControlDrag* drag : {GDrag, GEnding}) {
    if (!drag) continue;
    if (drag->Target == Control) drag->Target = nullptr;
    if (drag->SourceControl == Control) {
      drag->SourceControl = nullptr;
      drag->Source = nullptr;
    }
  }
  if (GDrag && !GDrag->Source) {
    std::unique_ptr<TControlDrag> drag(GDrag);
    GDrag = nullptr;
    EndDragFeedback(*drag);
  }
}

ThxControl* ControlDragSource() { return GDrag ? GDrag->SourceControl : nullptr; }
ThxControl* ControlDragTarget() { return GDrag ? GDrag->Target : nullptr; }
QWidget* ControlDragImageWindow() { return GDrag ? GDrag->Image.get() : nullptr; }
bool ControlDragRunning() { return GDrag != nullptr; }

}  // namespace zv
