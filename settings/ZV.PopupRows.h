// The rows of a list popup in a scroll box: the paint lock around every
// build, removal and re-layout (the first lock stops the box's redraw, the
// last one redraws the given parent), the rows top to bottom, and a row's
// removal from inside its own button's click: the row is disabled, hidden
// and taken out of the layout at once, and freed from the event loop or
// with this object, whichever comes first. Main thread only.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "HX.Controls.h"

namespace zv {

class ThxPopupRows {
 public:
  ThxPopupRows(ThxWinControl* Box, ThxWinControl* RedrawParent) : FBox(Box), FRedrawParent(RedrawParent) {}
  ~ThxPopupRows();
  ThxPopupRows(const ThxPopupRows&) = delete;
  ThxPopupRows& operator=(const ThxPopupRows&) = delete;

  void Lock();
  void UnLock();
  void Remove(ThxWinControl* Row);

  // The rows of type T in the box, top to bottom.
  template <class T>
  std::vector<T*> Rows() const {
    std::vector<T*> rows;
    for (int i = 0; i < FBox->ControlCount(); ++i)
      if (auto* row = dynamic_cast<T*>(FBox->Controls(i))) rows.push_back(row);
    std::stable_sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->Top() < b->Top(); });
    return rows;
  }

 private:
  void FreeRemoved();

  ThxWinControl* FBox;
  ThxWinControl* FRedrawParent;
  int FLockCount = 0;
  std::vector<ThxWinControl*> FRemoved;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace zv
