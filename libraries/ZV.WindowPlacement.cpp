/*
 * Hands the placement store's reads and writes straight on to a form or a popup frame, keeping no
 * copy of the bounds.
 */
#include "ZV.WindowPlacement.h"

#include "HXform.Base.VCL.h"

namespace zv {

TRect TzvFormPlacement::GetNormalRect() const { return FForm.BoundsRect(); }
void TzvFormPlacement::SetNormalRect(const TRect& Rect) { FForm.SetBoundsRect(Rect); }
TRect TzvFormPlacement::GetBoundsRect() const { return FForm.BoundsRect(); }
void TzvFormPlacement::SetBoundsRect(const TRect& Rect) { FForm.SetBoundsRect(Rect); }
void TzvFormPlacement::BringToTop() { FForm.BringToFront(); }
double TzvFormPlacement::GetScaleFactor() const { return FForm.ScaledPercent(); }

TRect TzvFramePlacement::GetBoundsRect() const {
  return TRect(FFrame.Left(), FFrame.Top(), FFrame.Left() + FFrame.Width(), FFrame.Top() + FFrame.Height());
}

void TzvFramePlacement::SetBoundsRect(const TRect& Rect) {
  // The frame's own Left and Top go back in, so a Rect of (50, 60, 350, 260) makes it 300 by 200
  // where it stands.
  FFrame.SetBounds(FFrame.Left(), FFrame.Top(), Rect.Width(), Rect.Height());
}

}  // namespace zv
