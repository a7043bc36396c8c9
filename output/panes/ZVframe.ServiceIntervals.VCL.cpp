/*
 * Edits the clock's weekly service intervals as a scrolling stack of rows, each holding a weekday,
 * a start time and an end time. LoadList copies the clock's intervals into new rows, and SaveList
 * replaces the clock's set with what the rows hold, so edits stay in the controls until then.
 * There is no separate list of live rows: Rows() finds them among the scroll box's children and
 * orders them by position. A removed row is hidden and parked in FRemoved until a queued call
 * deletes it, and Rows() skips it meanwhile.
 */
#include "ZVframe.ServiceIntervals.VCL.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

#include "HX.DPIHelper.VCL.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.HeaderControl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ScrollBox.VCL.h"
#include "HXctrl.TimeEdit.VCL.h"
#include "Platform.MainThread.h"
#include "ZV.Clock.h"

namespace zv {

namespace {

// Design sizes at 100 percent; AddRow scales a finished row when the list itself is scaled.
constexpr int kRowHeight = 30;
constexpr int kDayWidth = 120;
constexpr int kTimeWidth = 90;
constexpr int kButtonWidth = 24;

// Monday comes first because the clock numbers days from 1 for Monday to 7 for Sunday, so a day's
// index here is its number less one.
const char16_t* const kDayNames[] = {u"Monday", u"Tuesday", u"Wednesday", u"Thursday",
                                     u"Friday", u"Saturday", u"Sunday"};

// Cuts off the whole days and keeps the fraction: 7.4375 gives 0.4375, which is 10:30.
TDateTime TimeOfDay(TDateTime Value) { return Value - static_cast<double>(static_cast<int64_t>(Value)); }

template <class T>
T* Child(ThxComponent* Owner, ThxWinControl* Parent, TAlign Align, int Width) {
  auto* control = new T(Owner);
  control->SetParent(Parent);
  control->SetWidth(Width);
  control->SetAlign(Align);
  return control;
}

}  // namespace

// ---- A row ----------------------------------------------------------------------------

TFrame_ServiceIntervalItem::TFrame_ServiceIntervalItem(ThxComponent* AOwner, int Index, TDateTime StartTime,
                                                       TDateTime EndTime, TFrame_ServiceIntervalList* List,
                                                       ThxControl* After, ThxWinControl* AParent)
    : TFrame_Base(AOwner), FList(List) {
  SetName(u"ServiceIntervalItem" + Utf8ToUtf16(std::to_string(Index)));
  SetParent(AParent);
  // Starting one pixel below After makes top alignment stack this row under it: after a row at 30
  // with height 30, the new one starts at 61. Without a predecessor it starts at 0.
  SetBounds(0, After ? After->Top() + After->Height() + 1 : 0, AParent ? AParent->Width() : 400, kRowHeight);
  SetAlign(alTop);
  const auto* previous = dynamic_cast<ThxWinControl*>(After);
  SetTabOrder(previous ? previous->TabOrder() + 1 : 0);

  Panel_Main = Child<ThxPanel>(this, this, alClient, Width());
  Button_Remove = Child<ThxImageButton>(this, Panel_Main, alLeft, kButtonWidth);
  Button_Remove->SetName(u"Button_Remove");
  Button_Remove->Pictures().Normal().SetImageCollectionName(u"svg_light");
  Button_Remove->Pictures().Normal().SetImageName(u"searchcancel_off");
  Button_Remove->Pictures().NormalOver().SetImageCollectionName(u"svg_light");
  Button_Remove->Pictures().NormalOver().SetImageName(u"searchcancel_hover");
  Button_Remove->Pictures().Down().SetImageCollectionName(u"svg_light");
  Button_Remove->Pictures().Down().SetImageName(u"searchcancel_on");
  Button_Remove->OnClick = [this](ThxComponent* Sender) { Button_RemoveClick(Sender); };

  ComboBox_DayOfWeek = Child<ThxComboBox>(this, Panel_Main, alLeft, kDayWidth);
  ComboBox_DayOfWeek->SetName(u"ComboBox_DayOfWeek");
  for (const char16_t* day : kDayNames) ComboBox_DayOfWeek->Items().Add(day);
  ComboBox_DayOfWeek->SetItemIndex(TzvClock::DayOfTheWeek(StartTime) - 1);

  TimeEdit_StartTime = Child<ThxTimeEdit>(this, Panel_Main, alLeft, kTimeWidth);
  TimeEdit_StartTime->SetName(u"TimeEdit_StartTime");
  TimeEdit_StartTime->SetTime(TimeOfDay(StartTime));
  TimeEdit_EndTime = Child<ThxTimeEdit>(this, Panel_Main, alLeft, kTimeWidth);
  TimeEdit_EndTime->SetName(u"TimeEdit_EndTime");
  TimeEdit_EndTime->SetTime(TimeOfDay(EndTime));
}

// With nothing selected the index is -1, which gives 0 and is clamped to 1, Monday.
int TFrame_ServiceIntervalItem::DayOfWeek() const { return std::clamp(ComboBox_DayOfWeek->ItemIndex() + 1, 1, 7); }

// The row keeps no copy of the values it was made with; both ends are encoded from the controls at
// each call and share the one weekday.
TDateTime TFrame_ServiceIntervalItem::StartTime() const {
  return TzvClock::EncodeFixedDayOfWeek(DayOfWeek(), TimeEdit_StartTime->Time());
}

TDateTime TFrame_ServiceIntervalItem::EndTime() const {
  return TzvClock::EncodeFixedDayOfWeek(DayOfWeek(), TimeEdit_EndTime->Time());
}

void TFrame_ServiceIntervalItem::Button_RemoveClick(ThxComponent*) { FList->RemoveRow(this); }

// ---- The list -------------------------------------------------------------------------

TFrame_ServiceIntervalList::TFrame_ServiceIntervalList(ThxComponent* AOwner)
    : TFrame_Base(AOwner), FClock(&GlobalClock()) {
  SetBounds(0, 0, 420, 240);
  Panel_Main = Child<ThxPanel>(this, this, alClient, Width());
  HeaderControl = Child<ThxHeaderControl>(this, Panel_Main, alTop, Width());
  HeaderControl->SetName(u"HeaderControl");
  // The first column spans the remove button and the day box, 24 + 120 = 144, so that Start and
  // End sit above their time edits.
  for (const auto& [text, width] : {std::pair{u"Day", kButtonWidth + kDayWidth}, std::pair{u"Start", kTimeWidth},
                                    std::pair{u"End", kTimeWidth}}) {
    ThxHeaderColumn* column = HeaderControl->Columns().Add();
    column->SetText(text);
    column->SetWidth(width);
  }
  ScrollBox = Child<ThxScrollBox>(this, Panel_Main, alClient, Width());
  ScrollBox->SetName(u"ScrollBox");
}

TFrame_ServiceIntervalList::~TFrame_ServiceIntervalList() {
  // Rows still waiting to go are freed with the frame, which owns them.
  platform::RemoveQueuedProcs(this);
}

// Locks nest: only the first one turns painting off, and only the matching last unlock turns it on
// again.
void TFrame_ServiceIntervalList::LockPaint() {
  if (FPaintLock++ == 0 && ScrollBox->Widget()) ScrollBox->Widget()->setUpdatesEnabled(false);
}

// An unlock without a lock is ignored, so the count can't go below zero.
void TFrame_ServiceIntervalList::UnLockPaint() {
  if (FPaintLock == 0 || --FPaintLock != 0) return;
  if (QWidget* box = ScrollBox->Widget()) {
    box->setUpdatesEnabled(true);
    QWidget* parent = box->parentWidget();
    (parent ? parent : box)->repaint();
  }
}

// Returns a snapshot from top to bottom, without the rows waiting to be deleted.
std::vector<TFrame_ServiceIntervalItem*> TFrame_ServiceIntervalList::Rows() const {
  std::vector<TFrame_ServiceIntervalItem*> rows;
  for (int i = 0; i < ScrollBox->ControlCount(); ++i)
    if (auto* row = dynamic_cast<TFrame_ServiceIntervalItem*>(ScrollBox->Controls(i));
        row && std::find(FRemoved.begin(), FRemoved.end(), row) == FRemoved.end())
      rows.push_back(row);
  std::stable_sort(rows.begin(), rows.end(), [](const ThxControl* A, const ThxControl* B) { return A->Top() < B->Top(); });
  return rows;
}

// Deleting while looping works because Rows() returned a copy. Parked rows are left to
// FreeRemovedRows, since deleting them here would leave dangling pointers in FRemoved.
void TFrame_ServiceIntervalList::ClearList() {
  LockPaint();
  for (TFrame_ServiceIntervalItem* row : Rows()) delete row;
  UnLockPaint();
}

TFrame_ServiceIntervalItem* TFrame_ServiceIntervalList::AddRow(TDateTime StartTime, TDateTime EndTime) {
  const std::vector<TFrame_ServiceIntervalItem*> rows = Rows();
  // The counter also moves past parked rows, which still hold their names, so a new row's name
  // doesn't clash with theirs. Rows() is sorted, so its last entry is the lowest row.
  auto* row = new TFrame_ServiceIntervalItem(this, FNextIndex++, StartTime, EndTime, this,
                                             rows.empty() ? nullptr : rows.back(), ScrollBox);
  // Rows are made at the design size; a scaled list scales them to its own.
  const double scale = GetControlScaledPercent(ScrollBox);
  // A scale of 1.5 becomes 150 to 100; a scale of 1 or one not above zero leaves the row as it is.
  if (scale > 0 && std::abs(scale - 1.0) > 1e-6) row->ChangeScale(static_cast<int>(Round(scale * 100)), 100);
  return row;
}

void TFrame_ServiceIntervalList::LoadList() {
  ClearList();
  LockPaint();
  // The loop reads through a reference, so the clock's lock is held until the last row is made and
  // is also released if making one throws.
  const std::vector<TzvClockInterval>& intervals = FClock->LockServiceIntervals();
  try {
    for (const TzvClockInterval& interval : intervals) AddRow(interval.StartTime, interval.EndTime);
  } catch (...) {
    FClock->UnLockServiceIntervals();
    UnLockPaint();
    throw;
  }
  FClock->UnLockServiceIntervals();
  ScrollBox->UpdateScrollRanges();
  UnLockPaint();
}

void TFrame_ServiceIntervalList::SaveList() {
  FClock->Lock();
  try {
    // Rows are added from top to bottom, so the upper of two overlapping rows wins: Sunday 10:00
    // to 12:00 above Sunday 11:00 to 13:00 keeps the first.
    FClock->ClearServiceIntervals();
    // A row that overlaps an earlier one is dropped.
    for (const TFrame_ServiceIntervalItem* row : Rows()) FClock->AddServiceInterval(row->StartTime(), row->EndTime());
  } catch (...) {
    FClock->UnLock();
    throw;
  }
  FClock->UnLock();
  // Saved after the clock's lock: a save takes the database's transaction
  // before that lock. Only this thread reloads the list, so it is still
  // the one just made.
  FClock->SaveServiceIntervals();
}

TFrame_ServiceIntervalItem* TFrame_ServiceIntervalList::AddInterval() {
  const TDateTime sunday = TzvClock::EncodeFixedDayOfWeek(7, 0);
  TFrame_ServiceIntervalItem* row = AddRow(sunday + EncodeTimeSafe(10, 0, 0, 0), sunday + EncodeTimeSafe(12, 0, 0, 0));
  ScrollBox->UpdateScrollRanges();
  // Focus moves only when the row is on screen, so an interval can also be added while the window
  // is hidden or not yet made.
  if (row->Widget() && row->Widget()->isVisible()) {
    row->SetFocus();
    row->ComboBox_DayOfWeek->SetFocus();
  }
  return row;
}

void TFrame_ServiceIntervalList::RemoveRow(TFrame_ServiceIntervalItem* Row) {
  // The row's own button is still in its click: the row goes once it
  // returned.
  LockPaint();
  Row->SetVisible(false);
  FRemoved.push_back(Row);
  UnLockPaint();
  // Passing this as the tag lets the destructor withdraw the call, which would otherwise run on a
  // destroyed frame.
  platform::QueueProc([this] { FreeRemovedRows(); }, this);
}

// After several quick removals the first queued call deletes all the parked rows, and the later
// ones find FRemoved empty.
void TFrame_ServiceIntervalList::FreeRemovedRows() {
  LockPaint();
  for (TFrame_ServiceIntervalItem* row : FRemoved) delete row;
  FRemoved.clear();
  ScrollBox->UpdateScrollRanges();
  UnLockPaint();
}

}  // namespace zv
