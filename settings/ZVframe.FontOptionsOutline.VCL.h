// The OUTLINE page of the font options popup: outline style ("None",
// "Outer", "Center", "Inner"), colour, join, size in pixels of the target
// area and opacity of the edited text style. "None" disables and empties
// the details and keeps the stored position, so choosing a style again
// brings the old one back. Main thread only.
#pragma once

#include "ZVframe.FontOptionsBase.VCL.h"

namespace zv {

class ThxColorCombo;
class ThxComboBox;
class ThxPanel;
class ThxSpinEdit;
class ThxTrackBar;

class TFrame_FontOptionsOutline : public TFrame_FontOptionsBase {
 public:
  explicit TFrame_FontOptionsOutline(ThxComponent* AOwner);

  void UpdateControls() override;
  void ComboBox_TextOutlineStyleChange();
  void ComboBox_TextOutlineJoinChange();
  void OutlineSizeChange(int Pixels);

  ThxPanel *Panel_TextOutline, *Panel_TextOutlineInnerDetail;
  ThxComboBox *ComboBox_TextOutlineStyle, *ComboBox_TextOutlineJoin;
  ThxColorCombo* ColorCombo_TextOutlineColor;
  ThxTrackBar *TrackBar_TextOutlineSize, *TrackBar_TextOutlineOpacity;
  ThxSpinEdit *SpinEdit_TextOutlineSize, *SpinEdit_TextOutlineOpacity;
};

}  // namespace zv
