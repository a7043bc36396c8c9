// Four border widths of the own controls and the kinds of border they draw.
// Setters act only on a new value and report the change; ChangeScale
// scales all four without reporting.
#pragma once

#include "HX.Persistent.h"

namespace zv {

enum ThxBorderStyle : uint8_t {
  sbsNone,
  sbsSingle,
  sbsEdit,
  sbsGroup,
  sbsFrame3D,
  sbsList,
  sbsBorder,
  sbsCombo,
  sbsPopup,
};

class ThxCustomBorders : public ThxPersistent {
 public:
  ThxCustomBorders() = default;
  const char* ClassName() const override { return "ThxCustomBorders"; }
  void AssignTo(ThxPersistent& Dest) const override;

  // Index 0 left, 1 top, 2 right, 3 bottom.
  int GetBorder(int Index) const;
  void SetBorder(int Index, int Value);
  int Left() const { return FBorders.Left; }
  int Top() const { return FBorders.Top; }
  int Right() const { return FBorders.Right; }
  int Bottom() const { return FBorders.Bottom; }
  void SetLeft(int V) { SetBorder(0, V); }
  void SetTop(int V) { SetBorder(1, V); }
  void SetRight(int V) { SetBorder(2, V); }
  void SetBottom(int V) { SetBorder(3, V); }
  const TRect& Borders() const { return FBorders; }

 protected:
  friend class ThxPersistent;
  TRect FBorders{0, 0, 0, 0};
};

class ThxBorders : public ThxCustomBorders {
 public:
  const char* ClassName() const override { return "ThxBorders"; }
  // Each width x M / D to the nearest integer, halves to even; with D = 0
  // the widths stay.
  void ChangeScale(int M, int D);
};

}  // namespace zv
