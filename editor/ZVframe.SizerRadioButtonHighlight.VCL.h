// A radio row of the font size popup: a full-width button with a small
// radio mark at its left, shown only while the row is checked. Checking a
// row broadcasts 0x9002 (with the row) to its parent's children; a checked
// row that hears it from another checked row unchecks itself, so of the
// rows under one parent at most one stays checked. A click on the button
// checks the row and then fires OnChange. Main thread only.
#pragma once

#include <functional>

#include "HXframe.Base.VCL.h"

namespace zv {

class ThxHighlightButton;
class ThxLabel;
class ThxPanel;

inline constexpr uint32_t CM_RADIO_ROW_CHECKED = 0x9002;

class TFrame_SizerRadioButtonHighlight : public TFrame_Base {
 public:
  explicit TFrame_SizerRadioButtonHighlight(ThxComponent* AOwner);

  void WndProc(TMessage& Message) override;

  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  std::function<void(ThxComponent* Sender)> OnChange;

  void RadioButton2Click();
  void RadioButtonTracking();

  ThxHighlightButton* RadioButton;
  ThxPanel* Panel_RadioButton;
  ThxLabel* RadioButtonIcon;

 private:
  bool FChecked = false;
};

}  // namespace zv
