// The song activity report ("Song Activity Report"): for a period, one line
// per song with its title, author and song number and how often it was
// added ("Add"), printed ("Print") and projected ("Project"), read from the
// profile's song usage history ("SongHistory.db").
//
// Uses of different song rows with the same title and song number count on
// one line (the history keeps a row per song version); the rows are read
// ordered by title, song number and row id so that such rows are always
// next to each other. With the added-only flag, songs not added within the
// period are left out. Main thread only.
#pragma once

#include <string>

#include "HX.DateTime.h"
#include "ZV.ReportEngine.h"

namespace zv {

class TReport_SongActivity : public ThxDataReport {
 public:
  // The history of the data folder DataPath.
  explicit TReport_SongActivity(const std::string& DataPath);
  // The history of the process-wide file manager's data folder.
  TReport_SongActivity();

  // Local date-times; the period includes both ends.
  TDateTime FFromDate = 0;
  TDateTime FToDate = 0;
  bool FAddedOnly = false;

  // Reads the uses of FFromDate..FToDate; the period label shows the two
  // dates ("mm/dd/yy thru mm/dd/yy").
  void ApplyFilter(bool AddedOnly);

  ThxReportItem* QRLabelPeriod = nullptr;
  ThxReportItem* QRLabelTitle = nullptr;
  ThxReportItem* QRLabelAuthor = nullptr;
  ThxReportItem* QRLabelSongNumber = nullptr;
  ThxReportItem* QRLabelAdd = nullptr;
  ThxReportItem* QRLabelPrint = nullptr;
  ThxReportItem* QRLabelProject = nullptr;

 protected:
  bool PrintRecord() override;

 private:
  void Open(const std::string& DataPath);
};

}  // namespace zv
