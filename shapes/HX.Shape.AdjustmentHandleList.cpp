/*
 * Checks the index before a lookup, so that a negative or too large one raises EListError, and
 * creates new, empty lists behind the interface.
 */
#include "HX.Shape.AdjustmentHandleList.h"

#include <string>

#include "HX.SysUtils.h"

namespace zv {

IhxShapeAdjustmentHandlePtr ThxAdjustmentHandleList::GetHandle(int Index) {
  if (Index < 0 || Index >= HandleCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FHandles[static_cast<size_t>(Index)];
}

IhxShapeAdjustmentHandlesPtr CreateAdjustmentHandleList() { return std::make_shared<ThxAdjustmentHandleList>(); }

}  // namespace zv
