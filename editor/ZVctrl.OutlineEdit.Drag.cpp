// Drags over the outline (the drop zones, the mark and the insertion line,
// the scrolling near the edges), the start of a slide drag with its image,
// and the insertions the hosts run at the drop: library items as new
// slides or onto a slide, a theme, and the selected slides moved.
#include <QCursor>
#include <QGuiApplication>
#include <QStyleHints>
#include <QWidget>

#include <algorithm>
#include <optional>

#include "HX.Bitmap.VCL.h"
#include "HX.Canvas.h"
#include "HX.ControlDrag.h"
#include "HX.PropertySet.h"
#include "HXctrl.BaseSelector.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "ZV.FileMgr.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ShowController.h"
#include "ZVctrl.FileSelector.VCL.h"
#include "ZVctrl.OutlineEdit.VCL.h"
#include "ZVctrl.PresentationSelector.VCL.h"
#include "ZVctrl.ScriptureSelector.VCL.h"
#include "ZVctrl.SlideGutter.VCL.h"
#include "ZVctrl.SongSelector.VCL.h"

namespace zv {

namespace {

constexpr int kZoneBefore = 0, kZoneOnto = 1, kZoneAfter = 2;

void SetIntProp(IhxUndoActionPropSet& Action, const char16_t* Name, int64_t Value) {
  Action.PropSet().SetPropertyValue(Name, dtInt, ThxVariant::Int(static_cast<int32_t>(Value)));
}
void SetInt64Prop(IhxUndoActionPropSet& Action, const char16_t* Name, int64_t Value) {
  Action.PropSet().SetPropertyValue(Name, dtInt64, ThxVariant::Int64(Value));
}

int IndexOfRowID(ThxPresentation& Presentation, int64_t RowID) {
  ThxSlideList& slides = Presentation.SlideList();
  for (int i = 0; i < slides.Count(); ++i)
    if (slides.Items(i)->RowID() == RowID) return i;
  return -1;
}

}  // namespace

// The outline's side of a slide drag: its control, the image of the
// pressed slide and the end.
class ThxOutlineDragSource : public IhxDragSource {
 public:
  explicit ThxOutlineDragSource(ThxOutlineEdit& Edit) : FEdit(Edit) {}
  ThxControl* DragSourceControl() override { return &FEdit; }
  ThxDragPicture DragPicture() override { return {FEdit.GetDragImages(), FEdit.GetDragMask(), FEdit.DragHotSpot()}; }
  void DragEnded(ThxControl* Target, int X, int Y) override { FEdit.DoEndDrag(Target, X, Y); }

 private:
  ThxOutlineEdit& FEdit;
};

void ThxOutlineEdit::SetGutter(ThxSlideGutter* Value) {
  if (FGutter == Value) return;
  FGutter = Value;
  RepaintGutter();
}

void ThxOutlineEdit::RepaintGutter() {
  if (!FGutter) return;
  FGutter->Invalidate();
  FGutter->Update();
}

// ---- the drop mark ---------------------------------------------------------------

void ThxOutlineEdit::DoDragOverEx(ThxComponent* Source, int X, int Y, int Index, TDragState State, bool& AcceptNew,
                                  bool& AcceptOver) {
  AcceptNew = AcceptOver = false;
  if (OnDragOverEx) OnDragOverEx(this, Source, X, Y, Index, State, AcceptNew, AcceptOver);
}

void ThxOutlineEdit::DragOver(ThxComponent* Source, int X, int Y, TDragState State, bool& Accept) {
  std::optional<TSlideStartScope> slides(std::in_place, *this);
  const int count = SlideCount();
  FDragIndex = 0;
  for (int i = 0; i < count; ++i)
    if (GetSlideYPos(i) < Y) FDragIndex = i;
  FDropNew = FDropOver = false;
  if (!FDragScrollTimer->isActive()) {
    HideDropMark();
    FDragScrollTimer->start();
  }
  bool acceptNew = false, acceptOver = false;
  // The host's answer may change the text.
  slides.reset();
  DoDragOverEx(Source, X, Y, FDragIndex, State, acceptNew, acceptOver);
  if (!acceptNew && !acceptOver) {
    HideDropMark();
    return;
  }
  Accept = true;
  int zone = kZoneOnto;
  int first = 0, last = 0, lastPara = 0;
  GetSlideLineRange(FDragIndex, first, last, lastPara);
  if (acceptNew) {
    const int margin = acceptOver ? (last - first) / 5 : (last - first) / 2;
    zone = Y <= first + margin ? kZoneBefore : Y < last - margin ? kZoneOnto : kZoneAfter;
  }
  if (zone == kZoneOnto) {
    FDropOver = true;
  } else {
    FDropNew = true;
    if (zone == kZoneAfter) {
      ++FDragIndex;
      if (FDragIndex < count) {
        GetSlideLineRange(FDragIndex, first, last, lastPara);
        zone = kZoneBefore;
      }
    }
  }
  const int f = FontHeightToPoints(Font(), Font().Height);
  TRect mark(0, FDragIndex > 0 ? first - f / 2 : first - f, RealClientWidth(),
             zone == kZoneAfter ? last + f / 2 : last + f);
  if (zone != FLastDragLinePos || FDragIndex != FLastDragLineIndex) ShowDropMark(zone, FDragIndex, mark);
}

void ThxOutlineEdit::ShowDropMark(int Zone, int Index, const TRect& Mark) {
  FLastDragLinePos = Zone;
  FLastDragLineIndex = Index;
  if (Zone == kZoneOnto) {
    FDragHightlightIndex = Index;
    FDragLineTop = -1;
  } else {
    FDragHightlightIndex = -1;
    FDragLineTop = Zone == kZoneBefore ? (Mark.Top == 0 ? 1 : Mark.Top) : Mark.Bottom;
  }
  // The line and the band are drawn by the paint pass.
  Invalidate();
  if (HandleAllocated()) Update();
  RepaintGutter();
}

void ThxOutlineEdit::HideDropMark() {
  if (FLastDragLinePos == -1) return;
  FDragHightlightIndex = FLastDragLinePos = FDragLineTop = FLastDragLineIndex = -1;
  Invalidate();
  if (HandleAllocated()) Update();
  RepaintGutter();
}

void ThxOutlineEdit::ClearDragStuff() {
  FDragHightlightIndex = -1;
  FDragLineTop = -1;
}

void ThxOutlineEdit::Paint(ThxCanvas& Canvas) {
  TSlideStartScope slides(*this);
  ThxRichEdit::Paint(Canvas);
  if (FDragLineTop == -1) return;
  // The insertion line over the text.
  const int w = RealClientWidth();
  const int y = FDragLineTop;
  const TColor line = OutlineThemeColor(&ThxThemeColorItem::DragLine);
  const TPen pen = Canvas.Pen;
  Canvas.Pen.Color = line;
  Canvas.Pen.Style = psSolid;
  Canvas.Pen.Width = 3;
  Canvas.MoveTo(0, y);
  Canvas.LineTo(w - 1, y);
  Canvas.Pen.Width = 1;
  DrawDragArrow(Canvas, line, {TPoint(w - 1, y - 3), TPoint(w - 3, y), TPoint(w - 3, y + 1), TPoint(w - 1, y + 3)});
  Canvas.Pen = pen;
}

void ThxOutlineEdit::DragScrollStep(const TPoint& ScreenPoint, bool Dragging) {
  TRect area = ClientRect();
  TPoint origin(0, 0);
  if (QWidget* w = Widget()) {
    const QPoint g = w->mapToGlobal(QPoint(0, 0));
    origin = TPoint(g.x(), g.y());
  } else {
    origin = ClientOrigin();
  }
  area = TRect(origin.X + area.Left - (FGutter ? FGutter->Width() : 0), origin.Y + area.Top,
               origin.X + area.Right, origin.Y + area.Bottom);
  const bool inside = ScreenPoint.X >= area.Left && ScreenPoint.X < area.Right && ScreenPoint.Y >= area.Top &&
                      ScreenPoint.Y < area.Bottom;
  if (!Dragging || !inside) {
    HideDropMark();
    FDragScrollTimer->stop();
    return;
  }
  if (VertScrollbar().Visible()) {
    const int range = std::max(0, DocumentHeight() - EditorHeight());
    int pos = VPos();
    if (ScreenPoint.Y <= area.Top + 10) pos = std::max(0, pos - 2);
    else if (ScreenPoint.Y >= area.Bottom - 10) pos = std::min(range, pos + 2);
    if (pos != VPos()) {
      HideDropMark();
      SetVPos(pos);
    }
  }
  if (FDragLineTop != -1) {
    Invalidate();
    if (HandleAllocated()) Update();
  }
}

// ---- slide drags -------------------------------------------------------------------

TPoint ThxOutlineEdit::ScreenPointOf(int X, int Y) const {
  if (QWidget* w = Widget()) {
    const QPoint g = w->mapToGlobal(QPoint(X + ClientInset().Left, Y + ClientInset().Top));
    return TPoint(g.x(), g.y());
  }
  const TPoint origin = ClientOrigin();
  return TPoint(origin.X + X, origin.Y + Y);
}

void ThxOutlineEdit::MouseMove(TShiftState Shift, int X, int Y) {
  ThxRichEdit::MouseMove(Shift, X, Y);
  if (FDragSource && ControlDragSource() == this) {
    ControlDragMove(*FDragSource, ScreenPointOf(X, Y));
    return;
  }
  if (!FWantDrag) return;
  const int d = ControlDragDistance();
  if (std::abs(X - FClickPoint.X) <= d && std::abs(Y - FClickPoint.Y) <= d) return;
  FWantDrag = false;
  FMouseShiftIndex = -1;
  if (!BuildSlideDragImage()) return;
  if (!FDragSource) FDragSource = std::make_unique<ThxOutlineDragSource>(*this);
  BeginControlDrag(*FDragSource, ScreenPointOf(FClickPoint.X, FClickPoint.Y), false);
  ControlDragMove(*FDragSource, ScreenPointOf(X, Y));
  if (OnBeginSlideDrag) OnBeginSlideDrag(this);
}

void ThxOutlineEdit::DragScrollTimerFired() {
  const QPoint cursor = QCursor::pos();
  DragScrollStep(TPoint(cursor.x(), cursor.y()), ControlDragRunning());
}

bool ThxOutlineEdit::BuildSlideDragImage() {
  if (!FGutter) return false;
  const int s = FontHeightToPoints(FGutter->Font(), FGutter->Font().Height) / 2;
  int first = 0, last = 0, lastPara = 0;
  GetSlideLineRange(FMouseIndex, first, last, lastPara);
  const TRect area(0, first - s, FGutter->ClientWidth() + RealClientWidth(), last + s);
  if (area.Width() <= 0 || area.Height() <= 0) return false;
  TVCLBitmap bitmap(area.Width(), area.Height());
  {
    ThxCanvas canvas(bitmap.Image());
    canvas.SetWindowOrg(0, area.Top);
    FGutter->PaintToCanvas(canvas);
    canvas.SetWindowOrg(-FGutter->Width(), area.Top);
    PaintToCanvas(canvas);
  }
  std::unique_ptr<TVCLBitmap> image, mask;
  // A press from the gutter in edit mode has no selected slide: one copy.
  CreateDragImage(bitmap, SelectedCount(), image, mask);
  if (!image || !mask) return false;
  FDragImageList = std::move(image);
  FDragMask = std::move(mask);
  FDragHotSpot = TPoint(FDragClickPoint.X - area.Left, FDragClickPoint.Y - area.Top);
  return true;
}

void ThxOutlineEdit::DoEndDrag(ThxComponent*, int, int) {
  if (CanFocus()) SetFocus();
}

// ---- insertions ----------------------------------------------------------------------

void ThxOutlineEdit::BeforeSlideAdd(int64_t& RowID) {
  FPresentation->Lock();
  if (ThxShowController* controller = FPresentation->ShowController()) controller->BeginUpdate();
  RowID = 0;
  if (ThxSlide* slide = FPresentation->FindSlideByUID(GetSlideUID(ActiveSlideIndex()))) RowID = slide->RowID();
  std::shared_ptr<IhxUndoActionPropSet> action;
  if (LogOutlineAction(u"oe-pre-add", u"Before Slide Add", action)) {
    SetIntProp(*action, u"old-active-idx", ActiveSlideIndex());
    SetInt64Prop(*action, u"old-active-rowid", RowID);
  }
}

void ThxOutlineEdit::AfterSlideAdd(int SelStart, int SelCount, int64_t RowID) {
  ThxPresentation* presentation = FPresentation;
  ThxOutlineOnExit unlock([&] {
    if (ThxShowController* controller = presentation->ShowController()) controller->EndUpdate();
    if (FOwnPresentation) ReportShowChanged();
    presentation->UnLock();
  });
  std::shared_ptr<IhxUndoActionPropSet> action;
  if (LogOutlineAction(u"oe-post-add", u"After Slide Add", action)) {
    SetInt64Prop(*action, u"old-active-rowid", RowID);
    SetIntProp(*action, u"selstart", SelStart);
    SetIntProp(*action, u"selcount", SelCount);
  }
  RefreshData(false);
  if (FNoSelectionValid) {
    SetActiveSlideIndex(-1);
  } else if (FLiveWindow || SelCount <= 0) {
    // Nothing came in (or the live list): the active slide stays.
    const int at = IndexOfRowID(*presentation, RowID);
    ThxSlide* slide = at >= 0 ? presentation->SlideList().Items(at) : nullptr;
    SetActiveSlideIndex(slide ? GetSlideIndex(slide->UID()) : -1);
  } else {
    SelectSlideIndex(SelStart + SelCount - 1, 0, false);
    SelectSlideIndex(SelStart, platform::ssShift, false);
  }
  NotifySelectionChange();
}

template <typename F>
void ThxOutlineEdit::RunInsertion(int Index, const char16_t* Tag, const char16_t* Caption, F&& Insert) {
  if (!FPresentation) return;
  Index = std::max(0, Index);
  int running = Index;
  BeginOutlineSequence(false, Tag, Caption);
  ThxOutlineOnExit endSequence([&] { EndOutlineSequence(); });
  int64_t row = 0;
  BeforeSlideAdd(row);
  ThxOutlineOnExit after([&] { AfterSlideAdd(Index, running - Index, row); });
  Insert(running);
}

void ThxOutlineEdit::AddMedia(ThxFileSelector* MediaSelector, int Index) {
  if (!FPresentation || !MediaSelector) return;
  const int count = MediaSelector->SelectedCount();
  if (count <= 0 || (count > 1 && !FDropNew)) return;
  const bool dropNew = FDropNew;
  RunInsertion(Index, u"oe-add-media-from-selector", u"Add Media", [&](int& Running) {
    ThxSlide* target = dropNew ? nullptr : FPresentation->FindSlideByUID(GetSlideUID(Running));
    MediaSelector->AddSelectedToPresentationAtIndex(FPresentation, Running, dropNew, target);
  });
}

void ThxOutlineEdit::AddSongsFromSelector(ThxSongSelector* SongSelector, int Index) {
  if (!FPresentation || !SongSelector) return;
  const int count = SongSelector->SelectedCount();
  if (count <= 0 || (count > 1 && !FDropNew)) return;
  RunInsertion(Index, u"oe-add-songs-from-selector", u"Add Songs", [&](int& Running) {
    SongSelector->AddSelectedToPresentationAtIndex(FPresentation, Running);
  });
}

void ThxOutlineEdit::AddScripture(ThxScriptureSelector* ScriptureSelector, int Index, ThxPresentation* GlobalTheme) {
  if (!FPresentation || !ScriptureSelector || !FDropNew || ScriptureSelector->SelectedIndex() <= 0) return;
  const TRect output = FOutputSize;
  RunInsertion(Index, u"oe-add-scripture-from-selector", u"Add Scripture", [&](int& Running) {
    ScriptureSelector->AddSelectedToPresentationAtIndex(FPresentation, Running, GlobalTheme, output);
  });
}

void ThxOutlineEdit::AddPresentationFromSelector(ThxPresentationSelector* PresentationSelector, int Index) {
  if (!FPresentation || !PresentationSelector) return;
  const int count = PresentationSelector->SelectedCount();
  if (count <= 0 || (count > 1 && !FDropNew)) return;
  RunInsertion(Index, u"oe-add-presentation-from-selector", u"Add Presentation", [&](int& Running) {
    PresentationSelector->AddSelectedToPresentationAtIndex(FPresentation, Running);
  });
}

void ThxOutlineEdit::AddTheme(ThxPresentationSelector* PresentationSelector, int Index) {
  ThxPresentation* presentation = FPresentation;
  if (!presentation || !PresentationSelector) return;
  presentation->Lock();
  ThxOutlineOnExit unlock([&] { presentation->UnLock(); });
  BeginOutlineSequence(false, u"oe-add-theme", u"Add Theme");
  ThxOutlineOnExit endSequence([&] { EndOutlineSequence(); });
  ThxScopedUpdate update(presentation->ShowController());
  int64_t activeRow = 0;
  if (ThxSlide* slide = presentation->FindSlideByUID(GetSlideUID(ActiveSlideIndex()))) activeRow = slide->RowID();
  int64_t destination = 0;
  if (Index != -1) {
    Index = std::max(0, Index);
    ThxSlide* slide = presentation->FindSlideByUID(GetSlideUID(Index));
    if (!slide) return;
    destination = slide->RowID();
  }
  ThxDataSourcePresentation* library = PresentationSelector->DataSourcePresentation();
  if (!library || !library->DB() || PresentationSelector->SelectedIndex() <= 0) return;
  const int64_t themeRow = library->GetRowID(PresentationSelector->SelectedIndex());
  ThxPresentationsLoader loader;
  ThxPresentation* theme = loader.PresentationSelectorToPresentationLow(
      &FileMgr(), &presentation->Themes(), *library->DB(), PresentationSelector->FolderType(), themeRow, nullptr,
      nullptr, true, false, false);
  if (!theme) return;
  TzvThemeBase::ThemeContextChanged(theme);
  loader.ThemeToPresentationLow(presentation, theme, destination, Index == -1 ? 0 : 1, u"", true);
  RefreshData(false);
  if (FNoSelectionValid) {
    SetActiveSlideIndex(-1);
  } else if (FLiveWindow) {
    const int at = IndexOfRowID(*presentation, activeRow);
    ThxSlide* slide = at >= 0 ? presentation->SlideList().Items(at) : nullptr;
    SetActiveSlideIndex(slide ? GetSlideIndex(slide->UID()) : -1);
  } else {
    SetActiveSlideIndex(std::max(0, Index));
  }
  NotifySelectionChange();
  if (FOwnPresentation) ReportShowChanged();
}

void ThxOutlineEdit::MoveSelectedItems(int Index) {
  ThxPresentation* presentation = FPresentation;
  if (!presentation) return;
  presentation->Lock();
  ThxOutlineOnExit unlock([&] { presentation->UnLock(); });
  BeginOutlineSequence(false, u"oe-move-selected", u"Move");
  ThxOutlineOnExit endSequence([&] { EndOutlineSequence(); });
  ThxScopedUpdate update(presentation->ShowController());
  ThxSlideList& slides = presentation->SlideList();
  const int active = ActiveSlideIndex();
  const int64_t activeRow = active >= 0 && active < slides.Count() ? slides.Items(active)->RowID() : 0;
  const std::vector<int64_t> selected = presentation->CreateSelectedList();
  for (int64_t row : selected) {
    const int at = IndexOfRowID(*presentation, row);
    if (at < 0) continue;
    if (at < Index) {
      presentation->MoveSlide(at, Index - 1);
    } else {
      presentation->MoveSlide(at, Index);
      ++Index;
    }
  }
  BeginChange();
  ThxOutlineOnExit endChange([&] { EndChange(); });
  RefreshData(false);
  presentation->UpdateSelected(selected);
  SetActiveSlideIndexLow(std::max(0, IndexOfRowID(*presentation, activeRow)));
  if (FOwnPresentation) ReportShowChanged();
}

}  // namespace zv
