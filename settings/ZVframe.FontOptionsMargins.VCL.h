// The MARGINS page of the font options popup: the four text margins of
// the elements in pixels, left and right of the target width, top and
// bottom of the target height. Over a target side of 0 nothing is written.
// Main thread only.
#pragma once

#include "ZVframe.FontOptionsBase.VCL.h"

namespace zv {

class ThxPanel;
class ThxSpinEdit;

class TFrame_FontOptionsMargins : public TFrame_FontOptionsBase {
 public:
  explicit TFrame_FontOptionsMargins(ThxComponent* AOwner);

  void UpdateControls() override;
  void SpinEdit_TextMarginChange(ThxSpinEdit* Sender);

  ThxPanel* Panel_TextMargins;
  ThxSpinEdit *SpinEdit_TextMarginLeft, *SpinEdit_TextMarginTop, *SpinEdit_TextMarginBottom,
      *SpinEdit_TextMarginRight;
};

}  // namespace zv
