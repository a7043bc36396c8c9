// Nursery numbers on an output: the numbers the operator puts up (a short
// text such as 25), kept in order, joined into the one line that the
// output's nursery layer shows, and, when the output's nursery style asks
// for it ("Auto_Remove" with its "Delay"), each taken down by itself after
// that time.
//
// Guarantees:
// - A number's time runs on the clock's monotonic tick, so a change of the
//   wall clock (daylight saving, a set system time) neither keeps a number
//   longer nor takes it down early.
// - One timer runs only while a number waits to expire, armed with the
//   smallest time left; a number added meanwhile never delays another's
//   expiry. A number added again moves to the end and starts anew.
// - Main thread only (the list frame, the main window and the timer's
//   event all run there); the list has no lock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZV.MainThreadTimer.h"

namespace zv {

class ThxShowController;
class ThxNurseryAlerts;

class ThxNurseryAlertItem {
 public:
  ThxNurseryAlertItem(ThxNurseryAlerts& Parent, const std::u16string& ID, int64_t StartTick);
  const std::u16string& ID() const { return FID; }
  // Milliseconds left; 0xFFFFFFFF while the list keeps numbers until
  // removed.
  uint32_t DurationLeft() const;

 private:
  ThxNurseryAlerts& FParent;
  std::u16string FID;
  int64_t FStartTick;
};

class ThxNurseryAlerts {
 public:
  ThxNurseryAlerts() = default;
  ThxNurseryAlerts(const ThxNurseryAlerts&) = delete;
  ThxNurseryAlerts& operator=(const ThxNurseryAlerts&) = delete;

  // The nursery layer the numbers go to (not owned; null unbinds). Binding
  // reads the delay from the controller's first presentation: its
  // "Nursery_Attributes" "Delay" when "Auto_Remove" is on, else -1; a
  // controller without presentations leaves -1.
  void SetShowController(ThxShowController* Value);
  ThxShowController* ShowController() const { return FShowController; }
  // Milliseconds a number stays; -1 until removed by hand.
  int32_t Delay() const { return FDelay; }

  void AddNurseryAlert(const std::u16string& ID);
  void RemoveNurseryAlert(const std::u16string& ID);
  int IndexOfID(const std::u16string& ID) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  const ThxNurseryAlertItem& Items(int Index) const { return *FItems.at(static_cast<size_t>(Index)); }
  // "12, 7, 30": the numbers in order.
  std::u16string NurseryText() const;
  // Hands the text to the nursery layer, then OnChanged.
  void UpdateNurseryText();
  // A timer runs (a number waits to expire).
  bool TimerRunning() const { return FTimer && FTimer->Enabled(); }

  std::function<void(ThxNurseryAlerts& Sender)> OnChanged;

 private:
  friend class ThxNurseryAlertItem;
  bool RemoveID(const std::u16string& ID);
  void ArmTimer();
  void Expire();

  std::vector<std::unique_ptr<ThxNurseryAlertItem>> FItems;
  IhxMainThreadTimerPtr FTimer;
  ThxShowController* FShowController = nullptr;
  int32_t FDelay = -1;
};

// The live and the alternate output's numbers, made on first use;
// FinalizeNurseryAlerts frees both (the program's end).
ThxNurseryAlerts& LiveNurseryAlerts();
ThxNurseryAlerts& AltNurseryAlerts();
void FinalizeNurseryAlerts();

}  // namespace zv
