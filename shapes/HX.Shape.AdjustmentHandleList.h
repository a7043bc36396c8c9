// A plain list of adjustment handles.
#pragma once

#include <vector>

#include "HX.Shape.Intf.h"

namespace zv {

// Keeps handles in the order they were added, so an index stays good until Clear. Null or repeated
// handles are stored as given and counted like the others.
class ThxAdjustmentHandleList : public IhxShapeAdjustmentHandles {
 public:
  IhxShapeAdjustmentHandlePtr GetHandle(int Index) override;
  int HandleCount() override { return static_cast<int>(FHandles.size()); }
  void AddHandle(const IhxShapeAdjustmentHandlePtr& aHandle) override { FHandles.push_back(aHandle); }
  void Clear() override { FHandles.clear(); }

 private:
  std::vector<IhxShapeAdjustmentHandlePtr> FHandles;
};

IhxShapeAdjustmentHandlesPtr CreateAdjustmentHandleList();

}  // namespace zv
