// The song list report ("Song List"): every song of the profile's song
// library by title, with its author, and "Total Songs" with the number of
// songs printed in the summary. The page footer holds the page number and
// the date.
//
// The rows are read once when the report is made; a profile without a
// song library prints one page with headers and footers and no songs (no
// file is created). Main thread only.
#pragma once

#include <string>

#include "ZV.ReportEngine.h"

namespace zv {

class TReport_SongList : public ThxDataReport {
 public:
  // The song library of the data folder DataPath.
  explicit TReport_SongList(const std::string& DataPath);
  // The song library of the process-wide file manager's data folder.
  TReport_SongList();

  ThxReportItem* QRLabelTitle = nullptr;
  ThxReportItem* QRLabelAuthor = nullptr;
  ThxReportItem* QRLabelTotal = nullptr;

 protected:
  bool PrintRecord() override;

 private:
  void Open(const std::string& DataPath);
};

}  // namespace zv
