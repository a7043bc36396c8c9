/*
 * Reads, changes, copies and scales four border widths, reaching a width by its index through
 * Side.
 */
#include "HX.Borders.h"

#include "HX.Strings.h"

namespace zv {
namespace {

int32_t& Side(TRect& R, int Index) { return SideOf<&TRect::Left, &TRect::Top, &TRect::Right, &TRect::Bottom>(R, Index); }

}  // namespace

int ThxCustomBorders::GetBorder(int Index) const { return Side(const_cast<TRect&>(FBorders), Index); }

void ThxCustomBorders::SetBorder(int Index, int Value) { SetAndChange(Side(FBorders, Index), Value); }

void ThxCustomBorders::AssignTo(ThxPersistent& Dest) const { AssignValueTo(Dest, &ThxCustomBorders::FBorders); }

void ThxBorders::ChangeScale(int M, int D) {
  if (D == 0) return;
  // Written directly, not through SetBorder, so no change is reported. Width 3 at 144 / 96 is 4.5
  // and becomes 4.
  for (int i = 0; i < 4; ++i) Side(FBorders, i) = MulDivRound(Side(FBorders, i), M, D);
}

}  // namespace zv
