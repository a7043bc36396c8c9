// Hot-tracking and focus state for windowed controls that cannot derive
// from the own control base (track bars, edits, memos): an event filter on
// the watched control's widget keeps the enabled, mouse-down, mouse-over and
// focus (Selected) flags and invalidates the control when one changes.
//
// While the mouse is over the control the state is re-checked every 500 ms,
// so a mouse that left into another window without a leave event still
// clears MouseOver. The control is not owned: when it is freed first, the
// state object stops watching and never touches it again (its flags stay
// as they were). Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "HX.Controls.h"
#include "HX.Persistent.h"

class QObject;
class QTimer;

namespace zv {

class ThxControlState {
 public:
  explicit ThxControlState(ThxWinControl* AControl);
  virtual ~ThxControlState();
  ThxControlState(const ThxControlState&) = delete;
  ThxControlState& operator=(const ThxControlState&) = delete;

  // The watched control; null once it has been freed.
  ThxWinControl* Control() const { return FControl; }
  ThxThemeState& CurState() { return FCurState; }
  ThxThemeState& LastState() { return FLastState; }
  // 1047058 while the mouse-leave timer runs, else 0.
  uintptr_t MouseLeaveTimerHandle() const { return FMouseLeaveTimerHandle; }

  virtual bool WantHotTracking(const TPoint& P) { return true; }
  virtual void UpdateHotState(bool Leaving);

  static constexpr uintptr_t MouseLeaveTimerId = 0xFFA12;

 private:
  class TWatcher;
  friend class TWatcher;
  void ControlGone();
  void EnabledChanged();
  void FocusChanged();
  void SetSelected(bool Value);
  void SetMouseDown(bool Value);
  void Invalidate();

  ThxWinControl* FControl;
  ThxThemeState FCurState;
  ThxThemeState FLastState;
  uintptr_t FMouseLeaveTimerHandle = 0;
  std::unique_ptr<TWatcher> FWatcher;
  QTimer* FTimer = nullptr;  // owned by the watcher
};

}  // namespace zv
