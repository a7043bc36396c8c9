// Dragging rows: the picture of the pressed row and the drag that carries it
// from one selector to another (or back onto itself, or onto any control
// that takes drag-overs).
//
// The drag is the control library's (HX.ControlDrag.h): one at a time, main
// thread only, led by the source's mouse; the selector is its source
// through a small adapter, and a target through ThxControl's DragOver and
// DragDrop. A selector freed during a drag leaves it; freeing the source
// ends the drag without a word to anyone.
#include <QWidget>

#include <algorithm>

#include "HX.Bitmap.VCL.h"
#include "HX.ControlDrag.h"
#include "HX.DataSet.h"
#include "HXctrl.BaseSelector.h"
#include "HXctrl.SelectorLayout.h"

namespace zv {

ThxSelectorDragImages::ThxSelectorDragImages() = default;
ThxSelectorDragImages::~ThxSelectorDragImages() = default;

int ThxBaseSelector::DragDistance() { return ControlDragDistance(); }

namespace {

constexpr int kMaxDragImageWidth = 600;

}  // namespace

// The selector's side of the drag: its control, its picture and its end.
class ThxSelectorDragSource : public IhxDragSource {
 public:
  explicit ThxSelectorDragSource(ThxBaseSelector& Selector) : FSelector(Selector) {}
  ThxControl* DragSourceControl() override { return &FSelector; }
  ThxDragPicture DragPicture() override {
    const ThxSelectorDragImages* images = FSelector.GetDragImages();
    if (!images) return {};
    return {images->Image.get(), images->Mask.get(), images->HotSpot};
  }
  void DragEnded(ThxControl* Target, int X, int Y) override { FSelector.DoEndDrag(Target, X, Y); }

 private:
  ThxBaseSelector& FSelector;
};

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
  if (!FDragSource) FDragSource = std::make_unique<ThxSelectorDragSource>(*this);
  BeginControlDrag(*FDragSource, ClientToScreenPoint(FLastMovePoint), Immediate);
}

void ThxBaseSelector::DragMouseMove(int X, int Y) {
  if (FDragSource) ControlDragMove(*FDragSource, ClientToScreenPoint(TPoint(X, Y)));
}

void ThxBaseSelector::EndDrag(bool Drop) {
  if (FDragSource) EndControlDrag(*FDragSource, Drop);
}

void ThxBaseSelector::LeaveDrag() { LeaveControlDrag(this); }

ThxBaseSelector* ThxBaseSelector::DragSource() { return dynamic_cast<ThxBaseSelector*>(ControlDragSource()); }
ThxBaseSelector* ThxBaseSelector::DragTarget() { return dynamic_cast<ThxBaseSelector*>(ControlDragTarget()); }
QWidget* ThxBaseSelector::DragImageWindow() { return ControlDragImageWindow(); }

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
