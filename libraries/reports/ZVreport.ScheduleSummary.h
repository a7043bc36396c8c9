// The schedule summary report ("Schedule Summary"): the top-level items of
// a schedule in their order, each with its title and the picture of its
// item type from the image collection "svg_buttons_small" (none for a type
// without one, or while that collection is not loaded). The page footer
// holds the date and the page number.
//
// The connection is the caller's (the open schedule's) and is only read;
// without one the report prints one page with headers and footers. Main
// thread only.
#pragma once

#include <QImage>
#include <string>

#include "ZV.ReportEngine.h"

namespace zv {

class ThxImageCollection;

// The picture name of a schedule item type ("video", "song", ...); empty
// for a type without one.
std::u16string ScheduleItemImageName(int64_t PresentationType);

class TReport_ScheduleSummary : public ThxDataReport {
 public:
  TReport_ScheduleSummary();

  // Frees the old rows; with a connection reads the schedule's items and
  // starts again at the first.
  void SetDB(ThxSQLDB* DB);
  void SetScheduleName(const std::u16string& Name);

  ThxReportItem* QRLabelScheduleName = nullptr;
  ThxReportItem* QRLabelTitle = nullptr;
  ThxReportItem* QRImageType = nullptr;

 protected:
  bool PrintRecord() override;

 private:
  QImage TypeImage(int64_t PresentationType) const;
  ThxImageCollection* FImages = nullptr;
};

}  // namespace zv
