// The base of the frames embedded in forms: a windowed control that
// re-applies its colours on every theme refresh (0x9001) through the
// virtual ThemeChanged, and is themed at once when made in code (a frame
// read with its form is themed by the form's refresh instead).
//
// C++ runs only the base's virtual functions inside the base constructor:
// a frame class that overrides ThemeChanged passes Themed false and calls
// ThemeOnCreate at the end of its own constructor. The splitter's mouse
// routing looks through a frame for a bar under it. Main thread only.
#pragma once

#include "HX.Controls.h"

namespace zv {

class TFrame_Base : public ThxWinControl, public IhxMouseTransparent {
 public:
  explicit TFrame_Base(ThxComponent* AOwner, bool Themed = true);
  void WndProc(TMessage& Message) override;
  virtual void ThemeChanged() {}

 protected:
  // ThemeChanged and the theme's colours, unless the frame is being loaded.
  void ThemeOnCreate();
};

}  // namespace zv
