// A thin horizontal rule along the control's bottom edge with a V-shaped
// notch at a movable position, the marker a ruler uses for a tab stop. It
// has no window: its parent paints it, with per-pixel alpha, so whatever lies
// behind shows around the line.
//
// The notch's sides rise at 50 degrees, so it is Round(Height / tan 50 x 2)
// pixels wide; Position is the notch's centre in pixels from the left and
// scales with the control. Main thread only.
#pragma once

#include "HX.Controls.h"

namespace zv {

class ThxCaretLine : public ThxControl {
 public:
  explicit ThxCaretLine(ThxComponent* AOwner);

  void Paint(ThxCanvas& Canvas) override;
  void ChangeScale(int M, int D) override;

  TColor Color1() const { return FColor1; }
  void SetColor1(TColor Value);
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  // Recomputed when the height changed since it was last computed.
  int CaretWidth();

 protected:
  void Resize() override;

 private:
  TColor FColor1 = 0xAAAAAA;
  int FPosition = 10;
  int FCaretWidth = 0;
  int FLastHeight = -1;
};

}  // namespace zv
