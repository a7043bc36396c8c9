// The schedule details report over a schedule of five items: one detail
// band per top-level item, the songs it printed kept for the usage
// history, and a report without a schedule printing one page.
#include <gtest/gtest.h>

#include "HX.Files.h"
#include "ZV.ReportEngine.h"
#include "HX.SelectorTestControl.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVreport.ScheduleDetails.h"
#include "outline_support.h"
#include "zv_test_support.h"

namespace zv {
namespace {

TEST(ScheduleDetailsReport, EveryItemPrintsItsWordsAndTheSongsAreKept) {
  outlinetest::TServices::Get();
  test::TempDir dir;
  const std::string data = dir.file("data");
  ASSERT_EQ(test::RunProbe("zvprobe-storage", {"createdb", data, "en_US"}).exit_code, 0);
  ASSERT_EQ(test::RunProbe("zvprobe-libraries", {"schedule-fixture", data + "/schedule.db"}).exit_code, 0);
  ThxScheduleSelector schedule(nullptr);
  schedule.SetBounds(0, 0, 400, 300);
  schedule.HandleNeeded();
  test::DrainSelector(schedule);
  ASSERT_TRUE(schedule.OpenScheduleDatabase(data + "/schedule.db", AddPathDelimiter(data)));
  test::DrainSelector(schedule);
  {
    TReport_ScheduleDetails report;
    report.ScheduleName = u"Sunday Morning";
    report.SetScheduleSelector(&schedule);
    ThxReportDocument laid;
    const std::string pdf = dir.file("details.pdf");
    ASSERT_GT(ExportReportToPDF(report, pdf, &laid), 0);
    // One detail band per top-level item of the schedule's working copy.
    ASSERT_GE(report.RowCount(), 4);
    EXPECT_EQ(ReportDetailLines(laid), report.RowCount());
    ASSERT_EQ(report.SongList().size(), 1u);
    EXPECT_EQ(report.SongList()[0].Title, u"Amazing Grace");
    EXPECT_FALSE(report.Printed()) << "a PDF export is no print";
    const test::ProcessResult text = test::RunProcess({"/usr/bin/pdftotext", pdf, "-"});
    ASSERT_EQ(text.exit_code, 0) << text.err;
    EXPECT_NE(text.out.find("Schedule Detail"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Sunday Morning"), std::string::npos) << text.out;
  }
  schedule.CloseSchedule();
  test::DrainSelector(schedule);
}

TEST(ScheduleDetailsReport, WithoutAScheduleOnePageOfHeadersIsPrinted) {
  outlinetest::TServices::Get();
  test::TempDir dir;
  TReport_ScheduleDetails report;
  ThxReportDocument laid;
  EXPECT_EQ(ExportReportToPDF(report, dir.file("empty.pdf"), &laid), 1);
  EXPECT_TRUE(report.SongList().empty());
}

}  // namespace
}  // namespace zv
