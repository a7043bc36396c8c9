#include "ZVframe.ColorPicker.VCL.h"

namespace zv {

void ThxColorList::AddColor(TColor Color) {
  FItems.insert(FItems.begin(), Color);
  if (FItems.size() > static_cast<size_t>(FLimit)) FItems.resize(static_cast<size_t>(FLimit));
}

}  // namespace zv
