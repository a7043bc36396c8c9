// The check button of the view popups: a flat button with a caption and,
// while checked, a check mark at its left. A click toggles Checked and then
// reports the change; setting Checked from code reports nothing. The check
// mark repaints with the button's hover and press state. Main thread only.
#pragma once

#include <functional>

#include "HX.Controls.h"

namespace zv {

class ThxPanel;
class ThxSpeedButton;
class ThxThemeButton;

class TFrame_SizerCheckButton : public ThxWinControl {
 public:
  explicit TFrame_SizerCheckButton(ThxComponent* AOwner);

  bool Checked() const { return FChecked; }
  // Shows the check mark exactly when checked.
  void SetChecked(bool Value);
  void SetCaption(const std::u16string& Value);
  // Toggles Checked, then fires OnChange.
  void CheckButtonClick();
  std::function<void(ThxComponent*)> OnChange;

  ThxSpeedButton* CheckButton() const { return FCheckButton; }
  ThxPanel* PanelCheckButton() const { return FPanelCheckButton; }
  ThxThemeButton* CheckButtonIcon() const { return FCheckButtonIcon; }

 private:
  bool FChecked = false;
  ThxPanel* FPanelButton;
  ThxSpeedButton* FCheckButton;
  ThxPanel* FPanelCheckButton;
  ThxThemeButton* FCheckButtonIcon;
};

}  // namespace zv
