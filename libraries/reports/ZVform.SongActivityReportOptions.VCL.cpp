/*
 * Runs the period dialog and, when it is closed with OK, the song activity report. The time frame
 * box and the month buttons both work by writing the two date fields, and OK reads the period from
 * those fields alone. The close query calls OKClick, whose answer decides whether the dialog may
 * close. One OK makes a report, filters it, then previews or exports it, and releases it on the
 * way out.
 */
#include "ZVform.SongActivityReportOptions.VCL.h"

#include <QWidget>
#include <cmath>

#include "DatBase.h"
#include "HX.MessageDlg.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "ZV.LibraryDialogControls.h"
#include "ZV.Options.h"
#include "ZV.ReportExport.h"
#include "ZVreport.SongActivity.h"

namespace zv {
namespace {

TDateEditPlusNoBDE* MakeDateEdit(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, int Left) {
  auto* edit = MakeDialogControl<TDateEditPlusNoBDE>(Owner, Parent, Name);
  edit->SetBounds(Left, 30, 110, 23);
  edit->SetDisplayFormat(dfCustom);
  edit->SetCustomDisplayFormat(u"MM/DD/YY");
  edit->SetEditFormat(efCustom);
  edit->SetCustomEditFormat(u"MM/DD/YY");
  edit->CalendarOptions().SetDateFormat(cfCustom);
  edit->CalendarOptions().SetCustomDateFormat(u"MMMM dd, yyyy");
  return edit;
}

// In the order of ThxReportTimeFrame, because the box's item index is cast straight to that type.
constexpr const char16_t* kTimeFrames[] = {u"Current Year", u"Include All Dates", u"Custom Dates"};

}  // namespace

// TDateTime counts days, so subtracting 365 goes back that many days and keeps the time of day.
// For custom dates From and To are left untouched.
bool ReportTimeFramePeriod(ThxReportTimeFrame Frame, TDateTime Now, TDateTime& From, TDateTime& To) {
  switch (Frame) {
    case rtfCurrentYear:
      From = Now - 365;
      To = Now;
      return true;
    case rtfAllDates:
      From = EncodeDateSafe(1980, 1, 1);
      To = Now;
      return true;
    case rtfCustomDates:
      break;
  }
  return false;
}

void ShiftReportPeriod(TDateTime& From, TDateTime& To, int Months) {
  // Drops the day and time of Value and builds a new date from its shifted month, so even a shift
  // of 0 would widen the period to whole months.
  auto shifted = [Months](TDateTime Value, bool LastDay) {
    int year, month, day;
    DecodeDateSafe(Value, year, month, day);
    // Counts months from year 0 so that a shift can cross a year's end. January 2024 with -1 gives
    // 24288 + 0 - 1 = 24287; divided by 12 that is year 2023, remainder 11, so month 12.
    int index = year * 12 + (month - 1) + Months;
    year = index / 12;
    month = index % 12 + 1;
    return EncodeDateSafe(year, month, LastDay ? DaysInMonth(year, month) : 1);
  };
  // Each end moves from its own month, so a period over several months keeps its span: 10 January
  // to 5 March, moved by 1, becomes 1 February to 30 April.
  From = shifted(From, false);
  To = shifted(To, true);
}

TForm_SongActivityReportOptions::TForm_SongActivityReportOptions(ThxComponent* AOwner,
                                                                 const std::string& DataPath,
                                                                 TzvOptionsBase* Options)
    : TForm_BaseTitleButtons(AOwner), FDataPath(DataPath), FOptions(Options) {
  SetName(u"Form_SongActivityReportOptions");
  Widget()->setWindowTitle(QStringLiteral("Select Report Period"));
  SetBounds(0, 0, 440, 300);
  SetPosition(poOwnerFormCenter);
  Label_Title->SetCaption(u"Song Activity Report");
  Label_SubTitle->SetCaption(u"Select Report Period");

  Label_From = MakeDialogControl<ThxLabel>(this, Panel_Main, u"Label_From");
  Label_From->SetCaption(u"From");
  Label_From->SetBounds(12, 10, 100, 16);
  DateEdit_From = MakeDateEdit(this, Panel_Main, u"DateEdit_From", 12);
  Label_To = MakeDialogControl<ThxLabel>(this, Panel_Main, u"Label_To");
  Label_To->SetCaption(u"To");
  Label_To->SetBounds(160, 10, 100, 16);
  DateEdit_To = MakeDateEdit(this, Panel_Main, u"DateEdit_To", 160);
  Button_PrevMonth = MakeDialogControl<ThxButton>(this, Panel_Main, u"Button_PrevMonth");
  Button_PrevMonth->SetCaption(u"<");
  Button_PrevMonth->SetBounds(290, 30, 30, 23);
  Button_PrevMonth->OnClick = [this](ThxComponent*) { PreviousMonthClick(); };
  Button_NextMonth = MakeDialogControl<ThxButton>(this, Panel_Main, u"Button_NextMonth");
  Button_NextMonth->SetCaption(u">");
  Button_NextMonth->SetBounds(324, 30, 30, 23);
  Button_NextMonth->OnClick = [this](ThxComponent*) { NextMonthClick(); };
  ComboBox_TimeFrame = MakeDialogControl<ThxComboBox>(this, Panel_Main, u"ComboBox_TimeFrame");
  for (const char16_t* frame : kTimeFrames) ComboBox_TimeFrame->Items().Add(frame);
  ComboBox_TimeFrame->SetBounds(12, 64, 200, 23);
  ComboBox_TimeFrame->OnSelect = [this](ThxComboBox*) {
    // An index of -1, when nothing is selected, counts as the first time frame.
    ApplyTimeFrame(ThxReportTimeFrame(std::max(0, ComboBox_TimeFrame->ItemIndex())));
  };
  CheckBox_AddedOnly = MakeDialogControl<ThxCheckBox>(this, Panel_Main, u"CheckBox_AddedOnly");
  CheckBox_AddedOnly->SetCaption(u"Only display songs added within the report period");
  CheckBox_AddedOnly->SetBounds(12, 100, 400, 21);

  Button_OK = MakeDialogControl<ThxButton>(this, Panel_Buttons, u"Button_OK");
  Button_OK->SetBounds(236, 10, 90, 28);
  Button_OK->SetCaption(u"OK");
  Button_OK->SetModalResult(mrOk);
  Button_OK->SetDefault(true);
  Button_Cancel = MakeDialogControl<ThxButton>(this, Panel_Buttons, u"Button_Cancel");
  Button_Cancel->SetBounds(334, 10, 90, 28);
  Button_Cancel->SetCaption(u"Cancel");
  Button_Cancel->SetModalResult(mrCancel);
  Button_Cancel->SetCancel(true);
  // Only OK starts the report; Cancel and other ways of closing pass without it. A false answer
  // keeps the dialog open for another try.
  OnCloseQuery = [this](ThxForm*, bool& CanClose) {
    if (ModalResult() == mrOk) CanClose = OKClick();
  };
  // Comes after the date fields and the box exist, since ApplyTimeFrame writes to them. The clock
  // here is still the default one, as a caller can replace Now only after construction; calling
  // ApplyTimeFrame again then refills the dates.
  ComboBox_TimeFrame->SetItemIndex(rtfCurrentYear);
  ApplyTimeFrame(rtfCurrentYear);
  InitTheme();
}

TForm_SongActivityReportOptions::~TForm_SongActivityReportOptions() { Destroying(); }

void TForm_SongActivityReportOptions::ApplyTimeFrame(ThxReportTimeFrame Frame) {
  TDateTime from = 0, to = 0;
  // Keeps the box in step when the frame is set from code, and skips the write when the choice
  // came from the box itself.
  if (ComboBox_TimeFrame->ItemIndex() != int(Frame)) ComboBox_TimeFrame->SetItemIndex(int(Frame));
  // Custom dates stop here, leaving both fields as the user last had them.
  if (!ReportTimeFramePeriod(Frame, Now(), from, to)) return;
  DateEdit_From->SetDate(from);
  DateEdit_To->SetDate(to);
}

void TForm_SongActivityReportOptions::MoveMonths(int Months) {
  TDateTime from = DateEdit_From->Date(), to = DateEdit_To->Date();
  ShiftReportPeriod(from, to, Months);
  DateEdit_From->SetDate(from);
  DateEdit_To->SetDate(to);
}

void TForm_SongActivityReportOptions::PreviousMonthClick() { MoveMonths(-1); }

void TForm_SongActivityReportOptions::NextMonthClick() { MoveMonths(1); }

bool TForm_SongActivityReportOptions::OKClick() {
  FReport = FDataPath.empty() ? std::make_unique<TReport_SongActivity>()
                              : std::make_unique<TReport_SongActivity>(FDataPath);
  // Releases the report on every way out of this method, the failed export included, so the next
  // OK starts from a new one. It is declared before the filter, so the filter goes first.
  struct TRelease {
    std::unique_ptr<TReport_SongActivity>& Report;
    ~TRelease() { Report.reset(); }
  } release{FReport};
  // The time of day is cut from both ends, then To is moved to the last millisecond of its day (a
  // day has 86400000). A To of 45000.6 becomes 45001 less one millisecond, so the whole last day
  // lies in the period.
  FReport->FFromDate = std::floor(DateEdit_From->Date());
  FReport->FToDate = std::floor(DateEdit_To->Date()) + 1 - 1.0 / 86400000.0;
  FReport->ApplyFilter(CheckBox_AddedOnly->Checked());
  if (!FSaveToFile) {
    // Set before the preview and independent of its result: it says "preview" whether or not
    // anything was printed.
    FLastOutcome = "preview";
    PreviewReport(*FReport, Widget(), true);
    return true;
  }
  // These changes must come before Export, which lays the report out as it stands then. The report
  // is released afterwards, so a later preview is not affected by them.
  FReport->EnableAutoSizeLabels();
  if (ThxReportBand* footer = FReport->Band(rbPageFooter)) footer->Enabled = false;
  TzvOptionsBase& options = FOptions ? *FOptions : GlobalOptions();
  std::unique_ptr<IhxReportExportFilter> filter =
      CreateReportExportFilter(u"Save Song Activity Report", u"save_song_activity_report_path",
                               kReportExportText | kReportExportCSV, this, options);
  // Cancelling the file choice counts as done, so the options dialog closes too.
  if (!filter) {
    FLastOutcome = "cancelled";
    return true;
  }
  if (!filter->Export(*FReport)) {
    ThxMessageDlg::hxMessageDlg(
        u"The report could not be written to " + Utf8ToUtf16(filter->FileName()) + u".", mtError, {mbOK}, -1,
        mrOk);
    return false;
  }
  FLastOutcome = "exported " + filter->FileName();
  return true;
}

}  // namespace zv
