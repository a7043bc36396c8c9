// The service-interval list frame over a clock connected to its database:
// rows in the clock's order, a save that drops an overlapping row, and a
// row removed by its own button.
#include <gtest/gtest.h>

#include "HXctrl.Button.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "Platform.MainThread.h"
#include "ZV.Clock.h"
#include "ZVframe.ServiceIntervals.VCL.h"
#include "alerts_support.h"
#include "test_app.h"

namespace zv {
namespace {

// Day counts from 1, with 7 as Sunday; Hour is a full hour of that day.
TDateTime Fixed(int Day, int Hour) {
  return TzvClock::EncodeFixedDayOfWeek(Day, EncodeTimeSafe(Hour, 0, 0, 0));
}

class ServiceIntervalList : public ::testing::Test {
 protected:
  void SetUp() override {
    FFile = test::MakeProfileDB(FDir, 6);
    {
      auto db = test::OpenDB(FFile);
      // Written out of order on purpose: day 7 at 18, day 3 at 19, day 7 at 10. Loading has to
      // give 3 at 19, 7 at 10, 7 at 18. The inner block closes this connection before the clock
      // connects to the file.
      for (const auto& [day, from, to] :
           {std::tuple{7, 18, 19}, std::tuple{3, 19, 20}, std::tuple{7, 10, 12}})
        db->ExecSQL(FormatSQL(u"INSERT INTO interval (start_time_fixed, end_time_fixed) VALUES (%d, %d)",
                              DateTimeUTCToSQLTime(Fixed(day, from)), DateTimeUTCToSQLTime(Fixed(day, to))));
    }
    FClock.ConnectToServiceIntervals(FFile);
    FFrame = std::make_unique<TFrame_ServiceIntervalList>(nullptr);
    FFrame->SetClock(FClock);
  }
  // The frame works on FClock, so it is freed while the clock still exists.
  void TearDown() override { FFrame.reset(); }
  test::TempDir FDir;
  std::string FFile;
  TzvClock FClock;
  std::unique_ptr<TFrame_ServiceIntervalList> FFrame;
};

TEST_F(ServiceIntervalList, LoadsTheRowsInStartOrderAndSaveDropsAnOverlap) {
  FFrame->LoadList();
  std::vector<TFrame_ServiceIntervalItem*> rows = FFrame->Rows();
  ASSERT_EQ(rows.size(), 3u);
  const int days[] = {3, 7, 7};
  const int starts[] = {19, 10, 18};
  for (size_t i = 0; i < rows.size(); ++i) {
    // The combo box counts from 0 and the days from 1, so day 3 is index 2.
    EXPECT_EQ(rows[i]->ComboBox_DayOfWeek->ItemIndex(), days[i] - 1) << i;
    EXPECT_EQ(CompareDateTimeSafe(rows[i]->StartTime(), Fixed(days[i], starts[i])), 0) << i;
    EXPECT_EQ(rows[i]->Name(), u"ServiceIntervalItem" + Utf8ToUtf16(std::to_string(i)));
  }
  EXPECT_GT(rows[1]->Top(), rows[0]->Top());
  // The new row (Sunday 10:00 to 12:00) overlaps the second.
  TFrame_ServiceIntervalItem* added = FFrame->AddInterval();
  EXPECT_EQ(FFrame->Rows().back(), added);
  FFrame->SaveList();
  // The frame held four rows; the overlapping one is left out, so three remain.
  EXPECT_EQ(FClock.ServiceIntervals().size(), 3u);
  auto db = test::OpenDB(FFile);
  // Counted through a new connection, so the check covers what reached the file and not only the
  // clock's list.
  EXPECT_EQ(db->ExecSQLResultInt(u"SELECT count(*) FROM interval"), 3);
}

TEST_F(ServiceIntervalList, ARowRemovedByItsButtonGoesAfterTheClick) {
  FFrame->LoadList();
  TFrame_ServiceIntervalItem* first = FFrame->Rows().front();
  first->Button_Remove->OnClick(first->Button_Remove);
  // The row leaves the list at once, from 3 to 2, while its button's handler has only just
  // returned; the queued calls run next, before the save.
  EXPECT_EQ(FFrame->Rows().size(), 2u);
  platform::CheckSynchronize();
  FFrame->SaveList();
  EXPECT_EQ(FClock.ServiceIntervals().size(), 2u);
}

}  // namespace
}  // namespace zv
