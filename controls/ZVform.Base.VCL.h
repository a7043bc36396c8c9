// The plain form of the product's own windows: a ThxForm with one panel
// filling its client area, which the windows built on it fill with their
// controls. Its theme is the base form's. Main thread only.
#pragma once

#include "HXform.Base.VCL.h"

namespace zv {

class ThxPanel;

class TForm_Base : public ThxForm {
 public:
  explicit TForm_Base(ThxComponent* AOwner);
  void InitTheme() override;

  ThxPanel* Panel_Form;
};

}  // namespace zv
