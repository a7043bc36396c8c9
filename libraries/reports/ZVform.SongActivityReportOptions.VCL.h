// "Select Report Period": the period and the added-only choice of the song
// activity report, then the report itself, previewed with printing right
// after the printer setup, or (FSaveToFile) exported to a text or CSV
// file the user chooses, without its page footer and with labels at
// their automatic size.
//
// The time frames: "Current Year" (the last 365 days up to now), "Include
// All Dates" (from 1 January 1980 on) and "Custom Dates" (the dates as
// they are). The month buttons move the period to the whole month before
// or after. The report is made on OK, owned by the dialog and released
// before OK returns. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "HX.DateTime.h"
#include "ZVform.BaseTitleButtons.VCL.h"

namespace zv {

class ThxButton;
class ThxCheckBox;
class ThxComboBox;
class ThxLabel;
class TDateEditPlusNoBDE;
class TReport_SongActivity;
class TzvOptionsBase;

enum ThxReportTimeFrame : uint8_t { rtfCurrentYear, rtfAllDates, rtfCustomDates };

class TForm_SongActivityReportOptions : public TForm_BaseTitleButtons {
 public:
  // The history of the data folder DataPath (empty: the process-wide file
  // manager's); Options stores the export folder (null: the program's).
  TForm_SongActivityReportOptions(ThxComponent* AOwner, const std::string& DataPath = {},
                                  TzvOptionsBase* Options = nullptr);
  ~TForm_SongActivityReportOptions() override;

  bool FSaveToFile = false;

  void ApplyTimeFrame(ThxReportTimeFrame Frame);
  void PreviousMonthClick();
  void NextMonthClick();
  // The OK step: makes, fills and prints or exports the report; false
  // keeps the dialog open (an export that could not be written).
  bool OKClick();
  // The clock the time frames read (tests set their own).
  std::function<TDateTime()> Now = NowSafe;
  // What the last OK did: "preview", "exported FILE", "cancelled".
  const std::string& LastOutcome() const { return FLastOutcome; }

  ThxLabel* Label_From = nullptr;
  TDateEditPlusNoBDE* DateEdit_From = nullptr;
  ThxLabel* Label_To = nullptr;
  TDateEditPlusNoBDE* DateEdit_To = nullptr;
  ThxButton* Button_PrevMonth = nullptr;
  ThxButton* Button_NextMonth = nullptr;
  ThxComboBox* ComboBox_TimeFrame = nullptr;
  ThxCheckBox* CheckBox_AddedOnly = nullptr;
  ThxButton* Button_OK = nullptr;
  ThxButton* Button_Cancel = nullptr;

 private:
  void MoveMonths(int Months);
  std::string FDataPath;
  TzvOptionsBase* FOptions;
  std::unique_ptr<TReport_SongActivity> FReport;
  std::string FLastOutcome;
};

// The period of a time frame at Now; false for "Custom Dates".
bool ReportTimeFramePeriod(ThxReportTimeFrame Frame, TDateTime Now, TDateTime& From, TDateTime& To);
// The whole month Months before (negative) or after From's and To's months:
// From the first day of its month, To the last day of its.
void ShiftReportPeriod(TDateTime& From, TDateTime& To, int Months);

}  // namespace zv
