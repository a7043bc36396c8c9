// The service-interval list of the options dialog: one row per weekly
// interval of the clock (a weekday and a start and end time), rows added
// and removed by the operator, and the whole list written back to the
// clock and its database when the dialog is accepted.
//
// Guarantees:
// - LoadList shows the clock's list in its order, read under the clock's
//   lock; SaveList rebuilds the clock's list under its lock from the rows
//   in their order on the screen (rows that overlap an earlier one are
//   dropped) and saves it; a failing save reaches the caller.
// - A row's remove button frees the row after its click has returned.
// - Painting of the rows is held by a counted lock (the scroll box's
//   updates off at the first lock, on and repainted at the last unlock).
// - Main thread only.
#pragma once

#include <vector>

#include "HX.DateTime.h"
#include "HXframe.Base.VCL.h"

namespace zv {

class ThxComboBox;
class ThxHeaderControl;
class ThxImageButton;
class ThxPanel;
class ThxScrollBox;
class ThxTimeEdit;
class TzvClock;
class TFrame_ServiceIntervalList;

class TFrame_ServiceIntervalItem : public TFrame_Base {
 public:
  // A row of the list, placed one pixel below After (at the top without).
  TFrame_ServiceIntervalItem(ThxComponent* AOwner, int Index, TDateTime StartTime, TDateTime EndTime,
                             TFrame_ServiceIntervalList* List, ThxControl* After, ThxWinControl* AParent);

  // The day box's weekday with each time box's time, in the fixed week.
  TDateTime StartTime() const;
  TDateTime EndTime() const;

  ThxPanel* Panel_Main;
  ThxImageButton* Button_Remove;
  ThxComboBox* ComboBox_DayOfWeek;
  ThxTimeEdit* TimeEdit_StartTime;
  ThxTimeEdit* TimeEdit_EndTime;

 private:
  void Button_RemoveClick(ThxComponent* Sender);
  int DayOfWeek() const;

  TFrame_ServiceIntervalList* FList;
};

class TFrame_ServiceIntervalList : public TFrame_Base {
 public:
  explicit TFrame_ServiceIntervalList(ThxComponent* AOwner);
  ~TFrame_ServiceIntervalList() override;
  // The clock whose list is shown (the global clock unless set).
  void SetClock(TzvClock& Clock) { FClock = &Clock; }

  void LockPaint();
  void UnLockPaint();
  void ClearList();
  void LoadList();
  void SaveList();
  // A row for Sunday 10:00 to 12:00 after the last, focused.
  TFrame_ServiceIntervalItem* AddInterval();
  // The rows in their order on the screen.
  std::vector<TFrame_ServiceIntervalItem*> Rows() const;
  // Frees a row after the click that asked for it.
  void RemoveRow(TFrame_ServiceIntervalItem* Row);

  ThxPanel* Panel_Main;
  ThxHeaderControl* HeaderControl;
  ThxScrollBox* ScrollBox;

 private:
  TFrame_ServiceIntervalItem* AddRow(TDateTime StartTime, TDateTime EndTime);
  void FreeRemovedRows();

  TzvClock* FClock;
  int FPaintLock = 0;
  int FNextIndex = 0;
  std::vector<TFrame_ServiceIntervalItem*> FRemoved;
};

}  // namespace zv
