// The SHADOW page of the font options popup: shadow on or off, colour,
// angle (box and dial), offset and blur in pixels of the target area, and
// opacity of the edited text style. Off disables and empties the details.
// Main thread only.
#pragma once

#include "ZVframe.FontOptionsBase.VCL.h"

namespace zv {

class ThxColorCombo;
class ThxComboBox;
class ThxPanel;
class ThxSpinDial;
class ThxSpinEdit;
class ThxTrackBar;

class TFrame_FontOptionsShadow : public TFrame_FontOptionsBase {
 public:
  explicit TFrame_FontOptionsShadow(ThxComponent* AOwner);

  void UpdateControls() override;
  void ComboBox_TextShadowStyleChange();
  void ShadowAngleChange(int Degrees);
  void ShadowRatioChange(const std::u16string& FieldName, int Pixels);

  ThxPanel *Panel_TextShadow, *Panel_TextShadowInnerDetail;
  ThxComboBox* ComboBox_TextShadowStyle;
  ThxColorCombo* ColorCombo_TextShadowColor;
  ThxSpinEdit *SpinEdit_TextShadowAngle, *SpinEdit_TextShadowOffset, *SpinEdit_TextShadowBlur,
      *SpinEdit_TextShadowOpacity;
  ThxSpinDial* SpinDial_TextShadowAngle;
  ThxTrackBar *TrackBar_TextShadowOffset, *TrackBar_TextShadowBlur, *TrackBar_TextShadowOpacity;
};

}  // namespace zv
