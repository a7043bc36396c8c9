#include "HXctrl.Panel.VCL.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

#include "HX.Controls.Widget.h"
#include "HX.ThemeColors.h"
#include "HX.Themes.VCL.h"
#include "HX.WinUtils.VCL.h"

namespace zv {

namespace {

constexpr uintptr_t TrackingTimerId = 1;
constexpr uint32_t TrackingInterval = 100;
constexpr TColor clBtnHighlight = 0x80000000 | 20;
constexpr TColor clBtnShadow = 0x80000000 | 16;

void Bevel(ThxCanvas& Canvas, TRect& R, TBevelCut Cut, int Width) {
  if (Cut == bvNone) return;
  TColor top = clBtnHighlight, bottom = clBtnShadow;
  if (Cut == bvLowered) std::swap(top, bottom);
  Frame3D(Canvas, R, top, bottom, Width);
}

}  // namespace

// ---------------------------------------------------------------------------
// ThxCustomPanel

ThxCustomPanel::ThxCustomPanel(ThxComponent* AOwner)
    : ThxWinControl(AOwner), FBorderColors(std::make_unique<ThxBorderColors>()) {
  FCurState.Enabled = true;
  Widget()->setAttribute(Qt::WA_StaticContents);
  FBorderColors->OnChange = [this](ThxPersistent*) { RedrawFrame(); };
  FFocusWatch = std::make_unique<QObject>();
  QObject::connect(qApp, &QApplication::focusChanged, FFocusWatch.get(),
                   [this](QWidget*, QWidget*) { Perform(CM_FOCUSCHANGED); });
}

ThxCustomPanel::~ThxCustomPanel() {
  Destroying();
  FFocusWatch.reset();
  if (FMouseLeaveTimerHandle != 0 && HandleAllocated()) KillTimer(Handle(), TrackingTimerId);
  FBorderColors->OnChange = nullptr;
}

void ThxCustomPanel::CreateWnd() {
  ThxWinControl::CreateWnd();
  RedrawFrame();
}

void ThxCustomPanel::SetParentBackground(bool Value) {
  FParentBackgroundSet = true;
  if (FParentBackground == Value) return;
  FParentBackground = Value;
  Invalidate();
}

void ThxCustomPanel::SetBorderStyleEx(ThxBorderStyle Value) {
  if (FBorderStyleEx == Value) return;
  FBorderStyleEx = Value;
  RedrawFrame();
}

void ThxCustomPanel::SetCaption(const std::u16string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Invalidate();
}

void ThxCustomPanel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void ThxCustomPanel::SetBevelOuter(TBevelCut Value) {
  if (FBevelOuter == Value) return;
  FBevelOuter = Value;
  Invalidate();
}

void ThxCustomPanel::SetBevelInner(TBevelCut Value) {
  if (FBevelInner == Value) return;
  FBevelInner = Value;
  Invalidate();
}

void ThxCustomPanel::SetBevelWidth(int Value) {
  if (Value < 1) Value = 1;
  if (FBevelWidth == Value) return;
  FBevelWidth = Value;
  Invalidate();
}

bool ThxCustomPanel::LockPaint() {
  if (!FLockPaintCount.Lock()) return false;
  Perform(WM_SETREDRAW, 0);
  return true;
}

bool ThxCustomPanel::UnLockPaint() {
  if (!FLockPaintCount.Unlock()) return false;
  Perform(WM_SETREDRAW, 1);
  return true;
}

void ThxCustomPanel::RedrawFrame() {
  if (!HandleAllocated()) return;
  // The ring may have changed its width: the client area follows.
  UpdateBoundsLow();
  Realign();
  ThxWinControl::Invalidate();
}

uint16_t ThxCustomPanel::GetRedrawFlags() { return FCaption.empty() ? FRedrawFlags : 3; }

void ThxCustomPanel::BorderChanged() {
  if (InState(csLoading) || !HandleAllocated()) return;
  ThxWinControl::Invalidate();
}

void ThxCustomPanel::PaintBackground(ThxCanvas& DC) {
  DC.Brush.Style = bsSolid;
  DC.Brush.Color = Color();
  DC.FillRect(ClientRect());
}

void ThxCustomPanel::CalcNonClient(TRect& Rect) {
  ThxWinControl::CalcNonClient(Rect);
  if (FBorderStyleEx != sbsNone) ThxThemes::AdjustThemedBorderRect(Rect, FBorderStyleEx, FBorderColors.get());
}

void ThxCustomPanel::PaintNonClient(ThxCanvas& Canvas) { DrawNonClient(Canvas); }

void ThxCustomPanel::DrawNonClient(ThxCanvas& DC) {
  TRect r(0, 0, Width(), Height());
  DrawNonClient(DC, r);
}

void ThxCustomPanel::DrawNonClient(ThxCanvas& DC, TRect& R) {
  if (FBorderStyleEx == sbsNone) {
    ThxWinControl::PaintNonClient(DC);
    ShrinkToClientInset(this, R);
    return;
  }
  ThxThemeState state;
  state.Enabled = Enabled();
  state.Selected = FCurState.Selected || FCurState.MouseOver;
  ThxThemes::DrawThemedBorders(DC, FBorderColors.get(), state, FBorderStyleEx, R);
  ThxThemes::AdjustThemedBorderRect(R, FBorderStyleEx, FBorderColors.get());
}

void ThxCustomPanel::DrawBevels(ThxCanvas& Canvas, TRect& R) {
  Bevel(Canvas, R, FBevelOuter, FBevelWidth);
  // Between the bevels a frame of the border width in the panel colour, inside
  // the ring the same width keeps outside the client area.
  if (BorderWidth() > 0) Frame3D(Canvas, R, Color(), Color(), BorderWidth());
  Bevel(Canvas, R, FBevelInner, FBevelWidth);
}

void ThxCustomPanel::Paint(ThxCanvas& Canvas) {
  TRect r = ClientRect();
  DrawBevels(Canvas, r);
  bool defaultPaint = true;
  if (OnPaint) OnPaint(this, defaultPaint);
  if (!defaultPaint) return;
  if (FParentBackground) {
    if (Parent()) {
      PaintParentBackground(this, Canvas, false);
      if (FPaintSiblings) PaintSiblingsBehind(this, Canvas);
    }
  } else {
    Canvas.Brush.Style = bsSolid;
    Canvas.Brush.Color = Color();
    Canvas.FillRect(r);
  }
  if (FCaption.empty()) return;
  Canvas.Brush.Style = bsClear;
  Canvas.Font = Font();
  const int h = Canvas.TextHeight(u"W");
  TRect text(r.Left, r.Top + (r.Height() - h) / 2, r.Right, r.Top + (r.Height() - h) / 2 + h);
  static constexpr uint32_t Alignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  Canvas.DrawText(FCaption, text, DrawTextBiDiModeFlags(Alignments[FAlignment] | DT_EXPANDTABS | DT_VCENTER));
}

void ThxCustomPanel::PaintWindow(ThxCanvas& Canvas) { Paint(Canvas); }

bool ThxCustomPanel::IsWindowSystemPaint(ThxCanvas* Canvas) const { return Canvas && InPaintPass(); }

void ThxCustomPanel::UpdateTracking() {
  if (InState(csDesigning) || !HandleAllocated() || !(IsEditBorder() || OnTracking)) return;
  QWidget* w = Widget();
  const QRect window(w->mapToGlobal(QPoint(0, 0)), w->size());
  const bool inside = window.contains(QCursor::pos());
  if (inside) {
    if (!Enabled()) return;
    QWidget* grabber = QWidget::mouseGrabber();
    if (grabber && grabber != w) return;
    if (!FCurState.MouseOver) {
      FCurState.MouseOver = true;
      if (IsEditBorder()) BorderChanged();
    }
    FMouseLeaveTimerHandle = static_cast<uint16_t>(SetTimer(Handle(), TrackingTimerId, TrackingInterval));
  } else {
    KillTimer(Handle(), TrackingTimerId);
    FMouseLeaveTimerHandle = 0;
    if (FCurState.MouseOver) {
      FCurState.MouseOver = false;
      if (IsEditBorder()) BorderChanged();
    }
  }
  if (OnTracking) OnTracking(this, FCurState);
}

void ThxCustomPanel::FocusChanged() {
  QWidget* own = Widget();
  QWidget* focus = QApplication::focusWidget();
  const bool selected = !InState(csDesigning) && own && focus && (focus == own || own->isAncestorOf(focus));
  if (selected == FCurState.Selected) return;
  FCurState.Selected = selected;
  BorderChanged();
}

void ThxCustomPanel::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT: {
      auto* canvas = reinterpret_cast<ThxCanvas*>(Message.WParam);
      if (IsWindowSystemPaint(canvas)) {
        // The backing store is the buffer: erase into it, as a buffered pass does.
        const LPARAM second = FDoubleBuffered ? static_cast<LPARAM>(Message.WParam) : 0;
        Perform(WM_ERASEBKGND, Message.WParam, second);
      }
      ThxWinControl::WndProc(Message);
      return;
    }
    case WM_ERASEBKGND:
    case WM_PRINT:
      HandleOwnPaintMessage(this, Message, FParentBackground && Parent(),
                            [this](ThxControl*, ThxCanvas& DC) { PaintBackground(DC); });
      return;
    case WM_TIMER:
      if (Message.WParam == TrackingTimerId) {
        UpdateTracking();
        return;
      }
      break;
    case WM_HX_THEMEREFRESH:
      ThxWinControl::WndProc(Message);
      RedrawFrame();
      return;
    case CM_ENABLEDCHANGED:
      ThxWinControl::WndProc(Message);
      FCurState.Enabled = Enabled();
      UpdateTracking();
      BorderChanged();
      return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      ThxWinControl::WndProc(Message);
      UpdateTracking();
      return;
    case CM_FOCUSCHANGED:
      ThxWinControl::WndProc(Message);
      FocusChanged();
      return;
    default: break;
  }
  ThxWinControl::WndProc(Message);
}

// ---------------------------------------------------------------------------
// ThxTabPanel

ThxTabPanel::ThxTabPanel(ThxComponent* AOwner) : ThxPanel(AOwner) {}

bool ThxTabPanel::ActivateTab(int Tab) {
  // Bringing one to the front reorders the list: take the matches first.
  std::vector<ThxWinControl*> matches;
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* child = dynamic_cast<ThxWinControl*>(Controls(i)); child && child->Tag == Tab) matches.push_back(child);
  if (FActiveControl) RemoveFreeNotification(FActiveControl);
  FActiveControl = nullptr;
  if (matches.empty()) return false;
  for (ThxWinControl* child : matches) {
    child->SetVisible(true);
    child->BringToFront();
    FActiveControl = child;
  }
  FreeNotification(FActiveControl);
  for (int i = 0; i < ControlCount(); ++i)
    if (Controls(i)->Tag != Tab) Controls(i)->SetVisible(false);
  return true;
}

void ThxTabPanel::SetActiveTab(int Value) {
  if (ActivateTab(Value)) FActiveTab = Value;
}

void ThxTabPanel::Notification(ThxComponent* AComponent, TOperation Operation) {
  ThxPanel::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FActiveControl) FActiveControl = nullptr;
}

// ---------------------------------------------------------------------------
// ThxPopupPanel

ThxPopupPanel::ThxPopupPanel(ThxComponent* AOwner) : ThxPanel(AOwner) {}

int ThxPopupPanel::PixelsPerInch() const {
  return FStandAlone ? FPixelsPerInch : GetControlPixelsPerInch(Parent());
}

double ThxPopupPanel::ScaledPercent() const {
  return FStandAlone ? FScaledPercent : GetControlScaledPercent(Parent());
}

void ThxPopupPanel::DPIChanged(int PixelsPerInch) {
  if (FScaled && !FStandAlone) return;
  FStandAlone = true;
  SetParentFont(false);
  ThemeColors().InitFonts(this, ApplicationDefaultFont(), FDefaultColorList, 96, FPixelsPerInch);
  ThemeColors().InitColors(this);
  if (PixelsPerInch == FPixelsPerInch) return;
  FLastPixelsPerInch = FPixelsPerInch;
  FPixelsPerInch = PixelsPerInch;
  const int height = GetTextHeightForDPI(PixelsPerInch);
  FScaledPercent = height / 15.0;
  ChangeScale(height, FTextHeight);
  FTextHeight = height;
}

void ThxPopupPanel::ChangeScale(int M, int D) {
  FScaled = true;
  if (FStandAlone) ScaleParentlessFrame(this, M, D, FLastPixelsPerInch, FPixelsPerInch);
  else ThxPanel::ChangeScale(M, D);
}

}  // namespace zv
