#include "HX.Controls.h"
#include "HX.ControlDrag.h"

#include <algorithm>
#include <utility>

#include <QString>
#include <QWidget>

#include "HX.Strings.h"
#include "HX.SysUtils.h"

namespace zv {

// ---------------------------------------------------------------------------
// ThxComponent

ThxComponent::ThxComponent(ThxComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

ThxComponent::~ThxComponent() {
  Destroying();
  // Tell those that asked, then free what we own, newest first.
  std::vector<ThxComponent*> notifies;
  notifies.swap(FFreeNotifies);
  for (ThxComponent* c : notifies) {
    auto& back = c->FFreeNotifies;
    back.erase(std::remove(back.begin(), back.end(), this), back.end());
    c->Notification(this, opRemove);
  }
  while (!FComponents.empty()) delete FComponents.back();
  if (FOwner) FOwner->RemoveComponent(this);
}

void ThxComponent::InsertComponent(ThxComponent* AComponent) {
  AComponent->FOwner = this;
  FComponents.push_back(AComponent);
  if (InState(csLoading)) AComponent->FComponentState |= csLoading;
  if (InState(csDesigning)) AComponent->FComponentState |= csDesigning;
  Notification(AComponent, opInsert);
}

void ThxComponent::RemoveComponent(ThxComponent* AComponent) {
  FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), AComponent), FComponents.end());
  AComponent->FOwner = nullptr;
  if (!InState(csDestroying)) {
    Notification(AComponent, opRemove);
    for (ThxComponent* c : FComponents) c->Notification(AComponent, opRemove);
  }
}

ThxComponent* ThxComponent::FindComponent(const std::u16string& AName) const {
  if (AName.empty()) return nullptr;
  for (ThxComponent* c : FComponents)
    if (QString::fromStdU16String(c->FName).compare(QString::fromStdU16String(AName), Qt::CaseInsensitive) == 0)
      return c;
  return nullptr;
}

void ThxComponent::FreeNotification(ThxComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  auto add = [](std::vector<ThxComponent*>& list, ThxComponent* c) {
    if (std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
  };
  add(FFreeNotifies, AComponent);
  add(AComponent->FFreeNotifies, this);
}

void ThxComponent::RemoveFreeNotification(ThxComponent* AComponent) {
  if (!AComponent) return;
  FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent), FFreeNotifies.end());
  auto& back = AComponent->FFreeNotifies;
  back.erase(std::remove(back.begin(), back.end(), this), back.end());
}

void ThxComponent::BeginLoading() {
  FComponentState |= csLoading;
  for (ThxComponent* c : FComponents) c->BeginLoading();
}

void ThxComponent::Loaded() { FComponentState &= ~csLoading; }

void ThxComponent::SetDesigning(bool Value) {
  if (Value) FComponentState |= csDesigning;
  else FComponentState &= ~csDesigning;
  for (ThxComponent* c : FComponents) c->SetDesigning(Value);
}

// ---------------------------------------------------------------------------
// Margins and constraints

namespace {

// M / D rounded; a zero divisor leaves the value as it is.
int ScaleBy(int Value, int M, int D) { return D == 0 ? Value : MulDivRound(Value, M, D); }

}  // namespace

void TMargins::Set(int& Field, int Value) {
  if (Field == Value) return;
  Field = Value;
  if (OnChange) OnChange();
}

void TMargins::SetBounds(int L, int T, int R, int B) {
  if (FLeft == L && FTop == T && FRight == R && FBottom == B) return;
  FLeft = L, FTop = T, FRight = R, FBottom = B;
  if (OnChange) OnChange();
}

void TMargins::ChangeScale(int M, int D) {
  SetBounds(ScaleBy(FLeft, M, D), ScaleBy(FTop, M, D), ScaleBy(FRight, M, D), ScaleBy(FBottom, M, D));
}

void TSizeConstraints::Set(int& Field, int Value) {
  if (Value < 0) Value = 0;
  if (Field == Value) return;
  Field = Value;
  if (OnChange) OnChange();
}

void TSizeConstraints::ChangeScale(int M, int D) {
  FMaxHeight = ScaleBy(FMaxHeight, M, D);
  FMaxWidth = ScaleBy(FMaxWidth, M, D);
  FMinHeight = ScaleBy(FMinHeight, M, D);
  FMinWidth = ScaleBy(FMinWidth, M, D);
  if (OnChange) OnChange();
}

void TSizeConstraints::Constrain(int& Width, int& Height) const {
  if (FMaxWidth > 0 && Width > FMaxWidth) Width = FMaxWidth;
  if (FMinWidth > 0 && Width < FMinWidth) Width = FMinWidth;
  if (FMaxHeight > 0 && Height > FMaxHeight) Height = FMaxHeight;
  if (FMinHeight > 0 && Height < FMinHeight) Height = FMinHeight;
}

// ---------------------------------------------------------------------------
// ThxControl

ThxControl::ThxControl(ThxComponent* AOwner) : ThxComponent(AOwner) {
  FMargins.OnChange = [this] {
    if (FAlignWithMargins) RequestAlign();
  };
  FConstraints.OnChange = [this] { SetBounds(FLeft, FTop, FWidth, FHeight); };
}

ThxControl::~ThxControl() {
  // A drag running over or from the control forgets it.
  LeaveControlDrag(this);
  Destroying();
  SetMouseCapture(false);
  if (FParent) FParent->RemoveControl(this);
}

TPoint ThxControl::DragScreenToClient(const TPoint& ScreenPoint) const {
  const TPoint origin = ClientOrigin();
  return TPoint(ScreenPoint.X - origin.X, ScreenPoint.Y - origin.Y);
}

LRESULT ThxControl::Perform(uint32_t Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m{Msg, WParam, LParam, 0};
  WndProc(m);
  return m.Result;
}

void ThxControl::WndProc(TMessage& Message) {
  if (IsClientMouseMessage(Message.Msg)) {
    HandleMouse(Message);
    return;
  }
  switch (Message.Msg) {
    case CM_MOUSEENTER:
      FMouseInControl = true;
      if (OnMouseEnter) OnMouseEnter(this);
      break;
    case CM_MOUSELEAVE:
      FMouseInControl = false;
      if (OnMouseLeave) OnMouseLeave(this);
      break;
    case CM_PARENTFONTCHANGED:
      if (FParentFont && FParent) {
        FFont = FParent->Font();
        Perform(CM_FONTCHANGED);
      }
      break;
    case CM_PARENTCOLORCHANGED:
      if (FParentColor && FParent) {
        FColor = FParent->Color();
        Perform(CM_COLORCHANGED);
      }
      break;
    case CM_FONTCHANGED:
    case CM_COLORCHANGED:
    case WM_HX_THEMEREFRESH:
      Invalidate();
      break;
    default:
      break;
  }
}

namespace {

TShiftState ShiftFromKeys(WPARAM Keys) {
  TShiftState s = 0;
  if (Keys & MK_SHIFT) s |= platform::ssShift;
  if (Keys & MK_CONTROL) s |= platform::ssCtrl;
  if (Keys & MK_LBUTTON) s |= platform::ssLeft;
  if (Keys & MK_RBUTTON) s |= platform::ssRight;
  if (Keys & MK_MBUTTON) s |= platform::ssMiddle;
  return s;
}

}  // namespace

void ThxControl::HandleMouse(TMessage& Message) {
  int x = LParamX(Message.LParam), y = LParamY(Message.LParam);
  TShiftState shift = ShiftFromKeys(Message.WParam);
  switch (Message.Msg) {
    case WM_MOUSEMOVE:
      MouseMove(shift, x, y);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (Message.Msg == WM_LBUTTONDBLCLK) shift |= platform::ssDouble;
      SetMouseCapture(true);
      MouseDown(mbLeft, shift, x, y);
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      MouseDown(mbRight, shift, x, y);
      break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      MouseDown(mbMiddle, shift, x, y);
      break;
    case WM_LBUTTONUP:
      SetMouseCapture(false);
      MouseUp(mbLeft, shift, x, y);
      break;
    case WM_RBUTTONUP:
      MouseUp(mbRight, shift, x, y);
      break;
    case WM_MBUTTONUP:
      MouseUp(mbMiddle, shift, x, y);
      break;
  }
}

void ThxControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void ThxControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void ThxControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

bool ThxControl::MouseCapture() const {
  for (const ThxWinControl* p = FParent; p; p = p->FParent)
    if (p->FCaptureControl == this) return true;
  return false;
}

void ThxControl::SetMouseCapture(bool Value) {
  // Capture of a parent-painted control is kept by its parent, which then
  // routes every mouse message to it.
  if (!FParent) return;
  if (Value) FParent->FCaptureControl = this;
  else if (FParent->FCaptureControl == this) FParent->FCaptureControl = nullptr;
}

void ThxControl::SetParent(ThxWinControl* AParent) {
  if (AParent == FParent) return;
  if (AParent == this) throw EInvalidOperation("A control cannot be its own parent");
  if (FParent) FParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
}

void ThxControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  FConstraints.Constrain(AWidth, AHeight);
  if (AWidth < 0) AWidth = 0;
  if (AHeight < 0) AHeight = 0;
  bool sized = AWidth != FWidth || AHeight != FHeight;
  bool moved = ALeft != FLeft || ATop != FTop;
  if (!sized && !moved) return;
  // A window's move and size are Qt's to repaint: its pixels move with it
  // and the parent repaints what it uncovered. A parent-painted control
  // repaints where it was and where it goes.
  const bool windowed = IsWindowed();
  if (!windowed) Invalidate();
  FLeft = ALeft, FTop = ATop, FWidth = AWidth, FHeight = AHeight;
  UpdateBoundsLow();
  if (FParent && !FParent->FAligning) UpdateAnchorRules();
  if (!windowed) Invalidate();
  if (sized) Resize();
  if (FParent && !FParent->FAligning && (FAlign != alNone)) FParent->Realign();
}

void ThxControl::SetClientSize(int W, int H) {
  TRect c = ClientRect();
  SetBounds(FLeft, FTop, FWidth + (W - c.Width()), FHeight + (H - c.Height()));
}

TPoint ThxControl::ClientOrigin() const {
  if (!FParent) return TPoint(FLeft, FTop);
  TPoint p = FParent->ClientOrigin();
  return TPoint(p.X + FLeft, p.Y + FTop);
}

void ThxControl::Resize() {
  if (OnResize) OnResize(this);
}

void ThxControl::RequestAlign() {
  if (FParent) FParent->Realign();
}

void ThxControl::UpdateAnchorRules() {
  FAnchorBounds = BoundsRect();
  if (FParent) {
    TRect c = FParent->ClientRect();
    FAnchorParentWidth = c.Width();
    FAnchorParentHeight = c.Height();
  }
}

void ThxControl::SetAlign(TAlign Value) {
  if (FAlign == Value) return;
  // Each alignment comes with the anchors of the edges it keeps.
  static constexpr TAnchors AnchorAlign[] = {
      akLeft | akTop,                            // alNone
      akLeft | akTop | akRight,                  // alTop
      akLeft | akRight | akBottom,               // alBottom
      akLeft | akTop | akBottom,                 // alLeft
      akRight | akTop | akBottom,                // alRight
      akLeft | akTop | akRight | akBottom,       // alClient
      akLeft | akTop,                            // alCustom
  };
  FAlign = Value;
  FAnchors = AnchorAlign[Value];
  RequestAlign();
}

void ThxControl::SetAnchors(TAnchors Value) {
  FAnchors = Value;
  UpdateAnchorRules();
}

void ThxControl::SetAlignWithMargins(bool Value) {
  if (FAlignWithMargins == Value) return;
  FAlignWithMargins = Value;
  RequestAlign();
}

bool ThxControl::Showing() const {
  for (const ThxControl* c = this; c; c = c->FParent)
    if (!c->FVisible) return false;
  return true;
}

void ThxControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  if (FParent) FParent->Invalidate();
  Perform(CM_VISIBLECHANGED, Value ? 1 : 0);
  if (FAlign != alNone) RequestAlign();
}

void ThxControl::BringToFront() {
  if (!FParent) return;
  auto& list = FParent->FControls;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  list.push_back(this);
  if (IsWindowed()) {
    if (QWidget* w = static_cast<ThxWinControl*>(this)->Widget()) w->raise();
  }
  Invalidate();
}

void ThxControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  // The window follows before the handlers run: they see it as it now is,
  // and a focused window has handed the focus on to an enabled one.
  if (QWidget* w = IsWindowed() ? static_cast<ThxWinControl*>(this)->FWidget : nullptr) w->setEnabled(Value);
  Perform(CM_ENABLEDCHANGED);
  Invalidate();
}

void ThxControl::SetFont(const TFont& Value) {
  FParentFont = false;
  if (FFont == Value) return;
  FFont = Value;
  Perform(CM_FONTCHANGED);
}

void ThxControl::SetParentFont(bool Value) {
  FParentFont = Value;
  if (Value) Perform(CM_PARENTFONTCHANGED);
}

void ThxControl::SetColor(TColor Value) {
  FParentColor = false;
  if (FColor == Value) return;
  FColor = Value;
  Perform(CM_COLORCHANGED);
}

void ThxControl::SetParentColor(bool Value) {
  FParentColor = Value;
  if (Value) Perform(CM_PARENTCOLORCHANGED);
}

TBiDiMode ThxControl::BiDiMode() const {
  return FParentBiDiMode && FParent ? FParent->BiDiMode() : FBiDiMode;
}

void ThxControl::SetBiDiMode(TBiDiMode Value) {
  const TBiDiMode old = BiDiMode();
  FBiDiMode = Value;
  FParentBiDiMode = false;
  if (old != Value) Invalidate();
}

void ThxControl::SetParentBiDiMode(bool Value) {
  if (FParentBiDiMode == Value) return;
  const TBiDiMode old = BiDiMode();
  FParentBiDiMode = Value;
  if (old != BiDiMode()) Invalidate();
}

uint32_t ThxControl::DrawTextBiDiModeFlags(uint32_t Flags) const {
  if (UseRightToLeftAlignment() && !(Flags & DT_CENTER)) Flags ^= DT_RIGHT;
  if (UseRightToLeftReading()) Flags |= DT_RTLREADING;
  return Flags;
}

void ThxControl::ChangeScale(int M, int D) {
  if (M == D || D == 0) return;
  FMargins.ChangeScale(M, D);
  // The constraints scale quietly: the bounds are set once, below.
  auto onChange = std::exchange(FConstraints.OnChange, nullptr);
  FConstraints.ChangeScale(M, D);
  FConstraints.OnChange = std::move(onChange);
  if (!FParentFont) FFont.Height = MulDivRound(FFont.Height, M, D);
  // Right and bottom edges scale too, so adjacent controls stay adjacent.
  int l = MulDivRound(FLeft, M, D), t = MulDivRound(FTop, M, D);
  int w = MulDivRound(FLeft + FWidth, M, D) - l, h = MulDivRound(FTop + FHeight, M, D) - t;
  SetBounds(l, t, w, h);
  UpdateAnchorRules();
}

void ThxControl::Loaded() {
  ThxComponent::Loaded();
  if (FParentFont && FParent) FFont = FParent->Font();
  if (FParentColor && FParent) FColor = FParent->Color();
  UpdateAnchorRules();
  RequestAlign();
}

void ThxControl::Invalidate() {
  if (FParent && FVisible) FParent->InvalidateChildArea(BoundsRect());
}

void ThxControl::Repaint() { Invalidate(); }

TPoint ThxControl::ClientToParent(const TPoint& P, const ThxWinControl* AParent) const {
  TPoint r = P;
  const ThxControl* c = this;
  while (c && c != AParent) {
    r.X += c->FLeft;
    r.Y += c->FTop;
    c = c->FParent;
  }
  if (c != AParent) throw EInvalidOperation("Control is not a child of that parent");
  return r;
}

}  // namespace zv
