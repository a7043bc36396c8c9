/*
 * Puts a caption button and a left-hand check mark panel inside one client-aligned panel. A click
 * runs CheckButtonClick, which goes through SetChecked to show or hide that panel before OnChange
 * is called.
 */
#include "ZVframe.SizerCheckButton.VCL.h"

#include "HXctrl.Button.VCL.h"
#include "HXctrl.Panel.VCL.h"

namespace zv {

TFrame_SizerCheckButton::TFrame_SizerCheckButton(ThxComponent* AOwner) : ThxWinControl(AOwner) {
  FPanelButton = new ThxPanel(this);
  FPanelButton->SetName(u"Panel_Button");
  FPanelButton->SetParent(this);
  FPanelButton->SetAlign(alClient);
  FCheckButton = new ThxSpeedButton(this);
  FCheckButton->SetName(u"CheckButton");
  FCheckButton->SetParent(FPanelButton);
  FCheckButton->SetAlign(alClient);
  FCheckButton->SetCaption(u"Button Text");
  FCheckButton->OnClick = [this](ThxComponent*) { CheckButtonClick(); };
  // The lambda reads FCheckButtonIcon when it runs, because the icon is created only further down.
  // Tracking must therefore not fire before the constructor is through.
  FCheckButton->OnTracking = [this](ThxCustomButtonBase*, const ThxThemeState&) { FCheckButtonIcon->Invalidate(); };
  FPanelCheckButton = new ThxPanel(this);
  FPanelCheckButton->SetName(u"Panel_CheckButton");
  FPanelCheckButton->SetParent(FPanelButton);
  FPanelCheckButton->SetAlign(alLeft);
  FPanelCheckButton->SetVisible(false);
  FCheckButtonIcon = new ThxThemeButton(this);
  FCheckButtonIcon->SetName(u"CheckButtonIcon");
  FCheckButtonIcon->SetParent(FPanelCheckButton);
  FCheckButtonIcon->SetAlign(alClient);
  FCheckButtonIcon->SetThemePart(BP_CHECKBOX);
}

void TFrame_SizerCheckButton::SetCaption(const std::u16string& Value) { FCheckButton->SetCaption(Value); }

void TFrame_SizerCheckButton::SetChecked(bool Value) {
  if (Value == FChecked) return;
  FChecked = Value;
  FPanelCheckButton->SetVisible(Value);
}

void TFrame_SizerCheckButton::CheckButtonClick() {
  SetChecked(!FChecked);
  // The new state is already stored here, so a handler that reads Checked() sees the value after
  // the click.
  if (OnChange) OnChange(this);
}

}  // namespace zv
