// The four border colours every own control and panel owns; a change is
// reported (and the owner repaints) only when a colour really changes.
#pragma once

#include "HX.Persistent.h"

namespace zv {

constexpr TColor clDefault = 0x20000000;

struct ThxBorderColorRec {
  TColor LeftColor = clDefault;
  TColor TopColor = clDefault;
  TColor RightColor = clDefault;
  TColor BottomColor = clDefault;
  bool operator==(const ThxBorderColorRec&) const = default;
};

class ThxBorderColors : public ThxPersistent {
 public:
  ThxBorderColors() = default;
  const char* ClassName() const override { return "ThxBorderColors"; }
  void AssignTo(ThxPersistent& Dest) const override;

  // Index 0 left, 1 top, 2 right, 3 bottom.
  TColor GetColor(int Index) const;
  void SetColor(int Index, TColor Value);
  TColor LeftColor() const { return FColors.LeftColor; }
  TColor TopColor() const { return FColors.TopColor; }
  TColor RightColor() const { return FColors.RightColor; }
  TColor BottomColor() const { return FColors.BottomColor; }
  void SetLeftColor(TColor V) { SetColor(0, V); }
  void SetTopColor(TColor V) { SetColor(1, V); }
  void SetRightColor(TColor V) { SetColor(2, V); }
  void SetBottomColor(TColor V) { SetColor(3, V); }
  const ThxBorderColorRec& Colors() const { return FColors; }

 private:
  friend class ThxPersistent;
  ThxBorderColorRec FColors;
};

}  // namespace zv
