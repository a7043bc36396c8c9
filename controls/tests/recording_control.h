// A windowed control that remembers the client rectangles it painted and
// answers the redraw flags it was given: what the delayed-paint tests and
// the repaint probe watch.
#pragma once

#include <vector>

#include "HX.Controls.h"
#include "HX.DelayedPaint.VCL.h"

namespace zv::test {

class TRecordingControl : public ThxWinControl, public IhxRedrawFlags {
 public:
  explicit TRecordingControl(ThxComponent* AOwner, uint16_t Flags = 0)
      : ThxWinControl(AOwner), FFlags(Flags) {}
  uint16_t GetRedrawFlags() override { return FFlags; }
  std::vector<TRect> Painted;

 protected:
  void PaintWindow(ThxCanvas& Canvas) override {
    Painted.push_back(Canvas.ClipRect());
    ThxWinControl::PaintWindow(Canvas);
  }

 private:
  uint16_t FFlags;
};

}  // namespace zv::test
