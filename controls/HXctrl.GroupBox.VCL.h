// The program's group box: double-buffered and painted on its own colour
// rather than the parent's background, so it does not flicker when the
// controls in it change.
#pragma once

#include "HX.Controls.GroupBox.h"

namespace zv {

class ThxGroupBox : public TGroupBox {
 public:
  explicit ThxGroupBox(ThxComponent* AOwner);
  void Paint(ThxCanvas& Canvas) override;
};

}  // namespace zv
