// The program's progress bar: the system bar whose position shows at once
// instead of gliding towards it, so a bar set to its maximum is full at
// once. A position above the maximum becomes the new maximum.
#pragma once

#include "HX.Controls.ProgressBar.h"

namespace zv {

class ThxProgressBar : public TProgressBar {
 public:
  using TProgressBar::TProgressBar;
  void SetPosition(int Value) override;
};

}  // namespace zv
