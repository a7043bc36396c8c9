/*
 * Takes a row out of its box at once but deletes it later, from a zero-delay timer or the
 * destructor, so a row can be removed from inside its own click handler.
 */
#include "ZV.PopupRows.h"

#include <QCoreApplication>
#include <QTimer>

#include "HX.Messages.h"

namespace zv {

ThxPopupRows::~ThxPopupRows() {
  *FAlive = false;
  FreeRemoved();
}

void ThxPopupRows::Lock() {
  if (FLockCount++ == 0) FBox->Perform(WM_SETREDRAW, 0, 0);
}

void ThxPopupRows::UnLock() {
  if (FLockCount == 0 || --FLockCount > 0) return;
  FBox->Perform(WM_SETREDRAW, 1, 0);
  FRedrawParent->Invalidate();
}

void ThxPopupRows::Remove(ThxWinControl* Row) {
  Lock();
  Row->SetEnabled(false);
  Row->SetVisible(false);
  Row->SetParent(nullptr);
  FRemoved.push_back(Row);
  std::weak_ptr<bool> alive = FAlive;
  // The weak flag turns a timer that fires after this object is gone into a no-op.
  QTimer::singleShot(0, QCoreApplication::instance(), [this, alive] {
    if (auto a = alive.lock(); a && *a) FreeRemoved();
  });
  UnLock();
}

void ThxPopupRows::FreeRemoved() {
  std::vector<ThxWinControl*> rows;
  // Emptied first, so a removal during the deletes cannot change the vector being walked.
  rows.swap(FRemoved);
  for (auto* row : rows) delete row;
}

}  // namespace zv
