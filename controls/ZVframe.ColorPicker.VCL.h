// The recently chosen colours of the colour picker: ThxColorList keeps them
// newest first, at most Limit of them (8 unless changed; a limit below 0
// keeps none). The same colour may stand more than once. Main thread only.
#pragma once

#include <vector>

#include "HX.Colors.h"

namespace zv {

class ThxColorList {
 public:
  ThxColorList() = default;

  void Clear() { FItems.clear(); }
  // Puts Color first and drops what falls past the limit.
  void AddColor(TColor Color);

  int Count() const { return static_cast<int>(FItems.size()); }
  TColor Colors(int Index) const { return FItems.at(Index); }
  void SetColors(int Index, TColor Value) { FItems.at(Index) = Value; }
  int Limit() const { return FLimit; }
  // The list is cut at the next AddColor.
  void SetLimit(int Value) { FLimit = Value < 0 ? 0 : Value; }

 private:
  std::vector<TColor> FItems;
  int FLimit = 8;
};

}  // namespace zv
