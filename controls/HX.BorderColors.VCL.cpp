/*
 * Reads, changes and copies four border colours; GetColor and SetColor share one index-to-field
 * mapping in Side, so they cannot disagree on the numbering.
 */
#include "HX.BorderColors.VCL.h"

namespace zv {
namespace {

TColor& Side(ThxBorderColorRec& R, int Index) {
  using Rec = ThxBorderColorRec;
  return SideOf<&Rec::LeftColor, &Rec::TopColor, &Rec::RightColor, &Rec::BottomColor>(R, Index);
}

}  // namespace

// Side needs a mutable reference; the cast is only read through here.
TColor ThxBorderColors::GetColor(int Index) const { return Side(const_cast<ThxBorderColorRec&>(FColors), Index); }

void ThxBorderColors::SetColor(int Index, TColor Value) { SetAndChange(Side(FColors, Index), Value); }

void ThxBorderColors::AssignTo(ThxPersistent& Dest) const { AssignValueTo(Dest, &ThxBorderColors::FColors); }

}  // namespace zv
