// Dragging rows: the picture of the pressed row and the drag that carries it
// from one selector to another (or back onto itself).
//
// The drag is the program's own, as the control library's drag was: one at
// a time, main thread only, led by the source's mouse. Qt keeps sending the
// source the moves and the release while the button is held, so the source
// hands each move on here; the selector whose window lies under the cursor
// is the target and hears the drag entering, moving and leaving through
// DragOver, and a drop at the release when its leaving drag-over accepted.
// The source hears the end through DoEndDrag, with the target only when
// something was dropped. A selector freed during a drag leaves it; freeing
// the source ends the drag without a word to anyone.
//
// On Linux the picture is a small frameless window that lets the mouse
// through, shaped by the mask and moved with the cursor; it is its own
// window, so it never needs hiding while the selectors under it repaint or
// scroll. The cursor shows whether the target accepts.
#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStyleHints>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

#include "HX.Bitmap.VCL.h"
#include "HX.Controls.Widget.h"
#include "HX.DataSet.h"
#include "HXctrl.BaseSelector.h"
#include "HXctrl.SelectorLayout.h"

namespace zv {

ThxSelectorDragImages::ThxSelectorDragImages() = default;
ThxSelectorDragImages::~ThxSelectorDragImages() = default;

int ThxBaseSelector::DragDistance() {
  return QGuiApplication::styleHints() ? QGuiApplication::styleHints()->startDragDistance() : 4;
}

namespace {

constexpr int kMaxDragImageWidth = 600;
// The drag-over states.
constexpr int dsDragEnter = 0;
constexpr int dsDragLeave = 1;
constexpr int dsDragMove = 2;

// The picture under the cursor: the image where the mask is black.
class TDragImageWindow : public QWidget {
 public:
  TDragImageWindow(const ThxSelectorDragImages& Images)
      : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                             Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint) {
    // Not WA_TransparentForMouseEvents: Qt's widgetAt would shoot holes into
    // the mask to look through it. The window system lets the input through
    // (WindowTransparentForInput); where it cannot, SelectorAt looks past it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    {
      std::lock_guard lock(Images.Image->Monitor());
      FPicture = Images.Image->Image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    QImage mask;
    {
      std::lock_guard lock(Images.Mask->Monitor());
      mask = Images.Mask->Image().convertToFormat(QImage::Format_RGB32);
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

struct TRowDrag {
  uint64_t Serial = 0;
  ThxBaseSelector* Source = nullptr;
  ThxBaseSelector* Target = nullptr;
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
TRowDrag* GDrag = nullptr;
TRowDrag* GEnding = nullptr;
uint64_t GDragSerial = 0;

bool StillRunning(uint64_t Serial) { return GDrag && GDrag->Serial == Serial; }

// The selector whose window is the innermost control window under a screen
// point; the drag's own picture is looked through.
ThxBaseSelector* SelectorAt(const QPoint& Global, const QWidget* Picture) {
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
    if (auto* own = dynamic_cast<ZvControlWidget*>(w)) return dynamic_cast<ThxBaseSelector*>(own->Control());
  return nullptr;
}

bool SendDragOver(TRowDrag& Drag, int State) {
  ThxBaseSelector* target = Drag.Target;
  const TPoint p = target->ScreenToClientPoint(TPoint(Drag.Pos.x(), Drag.Pos.y()));
  bool accept = false;
  target->DragOver(Drag.Source, p.X, p.Y, State, accept);
  return accept;
}

void ShowDragFeedback(TRowDrag& Drag) {
  const ThxSelectorDragImages* images = Drag.Source->GetDragImages();
  if (images && images->Image && images->Mask && !images->Image->Empty()) {
    Drag.Image = std::make_unique<TDragImageWindow>(*images);
    Drag.HotSpot = images->HotSpot;
    Drag.Image->move(Drag.Pos.x() - Drag.HotSpot.X, Drag.Pos.y() - Drag.HotSpot.Y);
    Drag.Image->show();
  }
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::ForbiddenCursor));
    Drag.CursorSet = true;
  }
}

void UpdateDragFeedback(TRowDrag& Drag) {
  if (Drag.Image) Drag.Image->move(Drag.Pos.x() - Drag.HotSpot.X, Drag.Pos.y() - Drag.HotSpot.Y);
  if (Drag.CursorSet)
    QGuiApplication::changeOverrideCursor(QCursor(Drag.Accepted ? Qt::DragMoveCursor : Qt::ForbiddenCursor));
}

void EndDragFeedback(TRowDrag& Drag) {
  Drag.Image.reset();
  if (Drag.CursorSet) QGuiApplication::restoreOverrideCursor();
  Drag.CursorSet = false;
}

// The cursor moved to Pos: the drag starts once it has left the drag
// distance, then the target under it changes (leaving the old one, entering
// the new one) and hears the move. The owners' handlers may end the drag or
// free selectors at each call.
void DragTo(const QPoint& Pos) {
  TRowDrag& drag = *GDrag;
  const uint64_t serial = drag.Serial;
  if (!drag.Started) {
    const int d = ThxBaseSelector::DragDistance();
    if (std::abs(Pos.x() - drag.StartPos.x()) <= d && std::abs(Pos.y() - drag.StartPos.y()) <= d) return;
    drag.Started = true;
    drag.Pos = Pos;
    ShowDragFeedback(drag);
  }
  drag.Pos = Pos;
  ThxBaseSelector* target = SelectorAt(Pos, drag.Image.get());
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

// ---------------------------------------------------------------------------
// The picture

bool ThxBaseSelector::BuildDragImages(const TPoint& ClickPoint) {
  const int index = FMouseIndex;
  ThxSelectorView* view = FActiveLayout->ViewOfItem(index);
  const TRect r = GetItemRect(index);
  if (!view || r.Width() <= 0 || r.Height() <= 0) return false;
  TVCLBitmap bitmap(std::min(r.Width(), kMaxDragImageWidth), r.Height());
  ThxDataSet data;
  if (!FDataSource->PrepareRowData(index, view->Fields(), data)) {
    PostMessage(WM_SELECTOR_RELOAD, 0, 0);
    return false;
  }
  {
    ThxCanvas canvas(bitmap.Image());
    canvas.SetWindowOrg(r.Left, r.Top);
    // What the item leaves unpainted (the spacing below it) shows the
    // layout's colour, as in the control.
    canvas.Brush.Color = FActiveLayout->Color();
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(r);
    canvas.Font = Font();
    PaintItemData(canvas, index, r, view, data, true);
  }
  auto images = std::make_unique<ThxSelectorDragImages>();
  CreateDragImage(bitmap, FSelectedCount, images->Image, images->Mask);
  images->HotSpot = TPoint(ClickPoint.X - r.Left, ClickPoint.Y - r.Top);
  FDragImageList = std::move(images);
  return true;
}

// ---------------------------------------------------------------------------
// Starting and ending

void ThxBaseSelector::StartDrag(TPoint ClickPoint) {
  if (OnBeforeDrag) OnBeforeDrag(this);
  if (!FDataSource || !FActiveLayout || FMouseIndex < 1 || FMouseIndex > Count()) return;
  if (!BuildDragImages(ClickPoint)) return;
  FMouseIndex = 0;
  FDragging = true;
  BeginDrag(false);
}

void ThxBaseSelector::BeginDrag(bool Immediate) {
  if (GDrag || GEnding) return;
  GDrag = new TRowDrag;
  GDrag->Serial = ++GDragSerial;
  GDrag->Source = this;
  const TPoint start = ClientToScreenPoint(FLastMovePoint);
  GDrag->StartPos = QPoint(start.X, start.Y);
  GDrag->Pos = GDrag->StartPos;
  if (Immediate) {
    GDrag->Started = true;
    ShowDragFeedback(*GDrag);
    DragTo(GDrag->StartPos);
  }
}

void ThxBaseSelector::DragMouseMove(int X, int Y) {
  if (!GDrag || GDrag->Source != this) return;
  const TPoint p = ClientToScreenPoint(TPoint(X, Y));
  DragTo(QPoint(p.X, p.Y));
}

// As the control library ended its drags: the target hears the drag leave,
// and that answer decides the drop; then the source hears the end.
void ThxBaseSelector::EndDrag(bool Drop) {
  if (!GDrag || GDrag->Source != this) return;
  std::unique_ptr<TRowDrag> drag(GDrag);
  GDrag = nullptr;
  GEnding = drag.get();
  EndDragFeedback(*drag);
  bool accepted = false;
  TPoint p(0, 0);
  if (drag->Target && drag->Started) {
    p = drag->Target->ScreenToClientPoint(TPoint(drag->Pos.x(), drag->Pos.y()));
    accepted = SendDragOver(*drag, dsDragLeave) && Drop;
  }
  if (accepted && drag->Target && drag->Source) drag->Target->DragDrop(drag->Source, p.X, p.Y);
  GEnding = nullptr;
  if (!drag->Source) return;
  if (!accepted || !drag->Target) p = TPoint(0, 0);
  drag->Source->DoEndDrag(accepted ? drag->Target : nullptr, p.X, p.Y);
}

void ThxBaseSelector::LeaveDrag() {
  for (TRowDrag* drag : {GDrag, GEnding}) {
    if (!drag) continue;
    if (drag->Target == this) drag->Target = nullptr;
    if (drag->Source == this) drag->Source = nullptr;
  }
  if (GDrag && !GDrag->Source) {
    std::unique_ptr<TRowDrag> drag(GDrag);
    GDrag = nullptr;
    EndDragFeedback(*drag);
  }
}

ThxBaseSelector* ThxBaseSelector::DragSource() { return GDrag ? GDrag->Source : nullptr; }
ThxBaseSelector* ThxBaseSelector::DragTarget() { return GDrag ? GDrag->Target : nullptr; }
QWidget* ThxBaseSelector::DragImageWindow() { return GDrag ? GDrag->Image.get() : nullptr; }

// ---------------------------------------------------------------------------
// Screen points

TPoint ThxBaseSelector::ClientToScreenPoint(const TPoint& P) const {
  const TRect inset = ClientInset();
  if (QWidget* w = Widget()) {
    const QPoint g = w->mapToGlobal(QPoint(P.X + inset.Left, P.Y + inset.Top));
    return TPoint(g.x(), g.y());
  }
  const TPoint origin = ClientOrigin();
  return TPoint(origin.X + P.X, origin.Y + P.Y);
}

TPoint ThxBaseSelector::ScreenToClientPoint(const TPoint& P) const {
  const TRect inset = ClientInset();
  if (QWidget* w = Widget()) {
    const QPoint l = w->mapFromGlobal(QPoint(P.X, P.Y));
    return TPoint(l.x() - inset.Left, l.y() - inset.Top);
  }
  const TPoint origin = ClientOrigin();
  return TPoint(P.X - origin.X, P.Y - origin.Y);
}

}  // namespace zv
