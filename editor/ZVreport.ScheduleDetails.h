// The schedule details report ("Schedule Detail"): every top-level item of
// the open schedule with its words. The page header holds the item's title,
// the schedule's name, "Schedule Detail" and "for"; the detail band holds
// the item's words as rich text (plain text when exporting to a text or
// CSV file); the page footer holds the item's licence text, "Page" with the
// page number, its author and copyright, and its song number.
//
// The words come from a hidden outline editor, given each item in turn, so
// the printout shows what the editor's outline shows. Songs printed are
// kept and, when the report is freed after it went to a printer, recorded
// in the song usage history (print), in their order. A report without a
// schedule prints one page with headers and footers. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ZV.PresentationsTypes.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ReportEngine.h"

namespace zv {

class ThxOutlineEdit;
class ThxPresentation;
class ThxScheduleSelector;
class ThxSQLDB;

class TReport_ScheduleDetails : public ThxDataReport {
 public:
  TReport_ScheduleDetails();
  ~TReport_ScheduleDetails() override;

  // The schedule list's database: its top-level items, in schedule order.
  void SetScheduleSelector(ThxScheduleSelector* Selector);
  // The same over a schedule database and its file (the media folder
  // "media/" lies beside it); PreferDBGlobal as the schedule list has it.
  void SetScheduleDB(ThxSQLDB* DB, const std::string& FileName, bool PreferDBGlobal);
  // Set by the caller before printing.
  ThxPresentation* FGlobalTheme = nullptr;
  std::u16string ScheduleName;
  bool Printed() const { return FPrinted; }
  const std::vector<ThxSongData>& SongList() const { return FSongList; }

  ThxReportItem* QRLabelItemTitle = nullptr;
  ThxReportItem* QRLabelScheduleName = nullptr;
  ThxReportItem* QRRichTextWords = nullptr;
  ThxReportItem* QRLabelWords = nullptr;
  ThxReportItem* QRLabelLicense = nullptr;
  ThxReportItem* QRLabelAuthor = nullptr;
  ThxReportItem* QRLabelCopyright = nullptr;
  ThxReportItem* QRLabelSongNumber = nullptr;

 protected:
  bool PrintRecord() override;

 private:
  void PutFooter();
  std::unique_ptr<ThxOutlineEdit> OutlineEdit_Words;
  std::vector<ThxSongData> FSongList;
  std::string FFileName;
  bool FPreferDBGlobal = false;
  bool FPrinted = false;
  bool FInited = false;
  std::u16string FAuthor, FCopyright, FLicenseInfo, FReferenceNumber;
};

}  // namespace zv
