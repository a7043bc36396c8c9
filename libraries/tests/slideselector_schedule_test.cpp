// The slide list of one schedule item over the schedule fixture written by
// the package writer and the schedule list stand-in: its rows are the
// item's slide rows (or the item row), the slide number maps to the slide's
// database row id, and a refresh with the same hash does not reload.
#include <gtest/gtest.h>

#include "../../controls/tests/test_app.h"
#include "HX.SelectorTestControl.h"
#include "HX.SQLiteDB.h"
#include "ZV.ProfileDB.h"
#include "ZV.ScheduleTestList.h"
#include "ZVctrl.SlideSelectorSchedule.VCL.h"
#include "zv_test_support.h"

namespace zv {
namespace {

class ScheduleSlideListOverASchedule : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { FServices = new test::TScheduleServices(); }
  static void TearDownTestSuite() {
    delete FServices;
    FServices = nullptr;
  }
  void SetUp() override {
    test::EnsureApp();
    FFile = FDir.file("schedule/main.db");
    FFixture = test::WriteScheduleFixture(FFile);
    FSchedule = std::make_unique<test::TScheduleTestList>();
    ASSERT_TRUE(FSchedule->Open(FFile));
    FSchedule->Load();
    FList = std::make_unique<ThxSlideSelectorSchedule>(nullptr);
    FList->SetBounds(0, 0, 400, 200);
    FList->HandleNeeded();
    FList->InitSelector();
    FList->SetScheduleSelector(FSchedule.get());
  }
  void TearDown() override {
    FList.reset();
    FSchedule.reset();
  }
  int64_t SlideID(int64_t PresID, int OrderIndex) {
    return TzvDatabase::OpenPresentationLayout(FFile, FDir.path())
        ->ExecSQLResultInt(
            FormatSQL(u"SELECT rowid FROM slide WHERE presentation_id=%d AND order_index=%d", PresID, OrderIndex));
  }
  void Show(int64_t PresRowID, const std::u16string& Hash) {
    FList->Refresh(PresRowID, Hash);
    test::DrainSelector(*FList);
  }

  static test::TScheduleServices* FServices;
  test::TempDir FDir;
  std::string FFile;
  test::TScheduleFixture FFixture;
  std::unique_ptr<test::TScheduleTestList> FSchedule;
  std::unique_ptr<ThxSlideSelectorSchedule> FList;
};
test::TScheduleServices* ScheduleSlideListOverASchedule::FServices = nullptr;

TEST_F(ScheduleSlideListOverASchedule, ASongsSlidesMapToTheirRowsAnImageItemToNone) {
  Show(FFixture.Song, u"a");
  ASSERT_EQ(FList->Count(), 4);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(FList->SlideNumToRowID(i), SlideID(FFixture.Song, i - 1)) << i;
  Show(FFixture.Image, u"b");
  ASSERT_EQ(FList->Count(), 1);
  EXPECT_EQ(FList->DataSource()->GetRowID(1), FFixture.Image);
  EXPECT_EQ(FList->SlideNumToRowID(1), 0);
}

TEST_F(ScheduleSlideListOverASchedule, TheSameHashDoesNotReloadANewOneDoes) {
  Show(FFixture.Song, u"a");
  const uint64_t serial = FList->DataSource()->Data()->Serial();
  Show(FFixture.Song, u"a");
  EXPECT_EQ(FList->DataSource()->Data()->Serial(), serial);
  Show(FFixture.Song, u"b");
  EXPECT_NE(FList->DataSource()->Data()->Serial(), serial);
  EXPECT_EQ(FList->Hash(), u"b");
}

TEST_F(ScheduleSlideListOverASchedule, RowsCarryTheSlidesTitlesAndTheListBeingGoneOrChangedForgetsTheItem) {
  Show(FFixture.Song, u"a");
  ThxDataSet fourth;
  ASSERT_TRUE(FList->DataSource()->PrepareRowData(4, {u"title", u"slide_no"}, fourth));
  EXPECT_EQ(fourth.FieldByName(u"slide_no")->AsInteger(), 4);
  FList->SetScheduleSelector(FSchedule.get());
  EXPECT_EQ(FList->PresRowID(), FFixture.Song);
  FList->SetScheduleSelector(nullptr);
  EXPECT_EQ(FList->PresRowID(), 0);
  EXPECT_EQ(FList->Hash(), u"");
  FList->RefreshDataInline(nullptr);
  test::DrainSelector(*FList);
  EXPECT_EQ(FList->Count(), 0);
}

// A pass on the refresh thread keeps the rows the main thread read.
TEST_F(ScheduleSlideListOverASchedule, ARefreshOnTheRefreshThreadKeepsTheRows) {
  Show(FFixture.Song, u"a");
  FList->RefreshData();
  test::DrainSelector(*FList);
  EXPECT_EQ(FList->Count(), 4);
}

}  // namespace
}  // namespace zv
