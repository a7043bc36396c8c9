#include "HXctrl.ProgressBar.VCL.h"

namespace zv {

void ThxProgressBar::SetPosition(int Value) {
  // The bar glides only forwards: stepping past the value and back makes
  // it show the value at once. At the maximum there is no room past it, so
  // the maximum is raised for the step and set to the value after it.
  TProgressBar::SetPosition(Value);
  if (Value < Max()) {
    TProgressBar::SetPosition(Value + 1);
    TProgressBar::SetPosition(Value);
  } else {
    SetMax(Value + 1);
    TProgressBar::SetPosition(Value + 1);
    SetMax(Value);
  }
}

}  // namespace zv
