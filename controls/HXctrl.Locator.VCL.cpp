#include "HXctrl.Locator.VCL.h"

#include "HX.SysUtils.h"

namespace zv {

ThxLocator::ThxLocator(ThxComponent* AOwner) : ThxCustomPanel(AOwner) {
  SetBevelOuter(bvNone);
  SetBevelInner(bvNone);
  SetBorderStyleEx(sbsNone);
  SetColor(SystemColor(COLOR_WINDOW));
  FIncEdit = new ThxCustomIncEdit(this);
  FIncEdit->SetParent(this);
  FIncEdit->SetBorderStyle(bsNone);
  FIncEdit->SetAlign(alClient);
  FIncEdit->SetParentColor(true);
  FIncEdit->SetParentFont(true);
  FIncEdit->Margins().SetBounds(0, 0, 2, 0);
  FIncEdit->SetAlignWithMargins(true);
  FLeftButton = MakeArrow();
  FRightButton = MakeArrow();
}

ThxImageButton* ThxLocator::MakeArrow() {
  auto* button = new ThxImageButton(this);
  button->SetParent(this);
  button->SetAlign(alRight);
  button->SetVisible(false);
  button->SetEnabled(true);
  button->SetWidth(static_cast<int>(Round(11 * ScaledPercent())));
  button->SetAnimate(false);
  button->SetRepeating(true);
  button->OnClick = [this](ThxComponent* Sender) { ArrowClick(Sender); };
  button->OnMouseDown = [this](ThxControl*, TMouseButton Button, TShiftState, int, int) { ArrowMouseDown(Button); };
  return button;
}

void ThxLocator::Loaded() {
  ThxCustomPanel::Loaded();
  SetDoubleBuffered(true);
  SetParentColor(true);
}

void ThxLocator::SetGroupMode(bool B) {
  if (FGroupMode == B) return;
  FGroupMode = B;
  FIncEdit->SetReadOnly(B);
  if (B) FIncEdit->SelectAll();
  FLeftButton->SetVisible(B);
  FRightButton->SetVisible(B);
  if (OnGroupModeChange) OnGroupModeChange(this);
}

void ThxLocator::ArrowClick(ThxComponent* Sender) {
  if (!OnGroupNavigate) return;
  if (Sender == FLeftButton)
    OnGroupNavigate(noPrev);
  else if (Sender == FRightButton)
    OnGroupNavigate(noNext);
}

void ThxLocator::ArrowMouseDown(TMouseButton Button) {
  if (Button == mbLeft && !FIncEdit->Focused() && FIncEdit->CanFocus()) FIncEdit->SetFocus();
}

void ThxLocator::ClearGroup() {
  if (OnGroupNavigate) OnGroupNavigate(noClear);
}

}  // namespace zv
