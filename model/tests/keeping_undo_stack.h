// An undo stack that also keeps every property-set action pushed on it, so
// that a test can read what an operation logged, even after the stack was
// cleared.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "HX.UndoStack.h"
#include "ZV.Presentations.h"

namespace zv::test {

class ThxKeepingUndoStack : public ThxUndoStack {
 public:
  using ThxUndoStack::ThxUndoStack;
  void Push(const IhxUndoActionPtr& Action) override {
    if (auto kept = std::dynamic_pointer_cast<IhxUndoActionPropSet>(Action)) Pushed.push_back(kept);
    ThxUndoStack::Push(Action);
  }
  // The kept actions whose id value Key (for example "sl-undo-action") is Id.
  size_t CountOf(const std::u16string& Key, const std::u16string& Id) const {
    size_t count = 0;
    for (const auto& action : Pushed)
      if (action->PropSet().GetPropertyValue(Key, {}).ToString() == Id) ++count;
    return count;
  }
  // Lets go of the kept actions too (they may own elements).
  void ClearAll() {
    Clear();
    Pushed.clear();
  }

  std::vector<std::shared_ptr<IhxUndoActionPropSet>> Pushed;
};

}  // namespace zv::test
