// Nursery numbers on a stepped clock: their joined text, their expiry by
// the output's style, re-adding, and a wall clock that jumps.
#include <gtest/gtest.h>

#include "ZV.NurseryAlerts.h"
#include "ZV.Presentations.h"
#include "ZV.RecordingShowController.h"
#include "ZV.SteppedTime.h"
#include "alerts_support.h"

namespace zv {
namespace {

// Runs the list of nursery numbers on a stepped clock and checks its joined text and its timer.
// Each change reported by the list appends the text of that moment to FTexts, so tests can check
// both the latest text and how many changes there were. Bind gives the list a controller with a
// nursery presentation, whose style sets the delay; without it numbers have no expiry. The
// controller is declared before the list and so outlives it.
class Nursery : public ::testing::Test {
 protected:
  void SetUp() override {
    FList.OnChanged = [this](ThxNurseryAlerts& Sender) { FTexts.push_back(Sender.NurseryText()); };
  }
  // Binds a controller whose first presentation has the default nursery
  // style ("Auto_Remove" on, "Delay" 60000).
  void Bind(bool AutoRemove = true, int32_t Delay = 60000) {
    ThxPresentation* nursery = FController.CreatePresentation(ptNursery);
    // With the default values no style is written, so the presentation's own defaults are what
    // gets tested.
    if (!AutoRemove || Delay != 60000) {
      ThxPresentation* global = nursery->Themes().CreatePresentation(ptPresentationTheme);
      global->SetUID(u"GLOBAL");
      nursery->SetGlobalStylePropertyValue(u"P", u"Nursery_Attributes", u"Auto_Remove", dtBoolean,
                                           ThxVariant::Bool(AutoRemove));
      nursery->SetGlobalStylePropertyValue(u"P", u"Nursery_Attributes", u"Delay", dtInt, ThxVariant::Int(Delay));
    }
    // Bound last, when the style already has its final values.
    FList.SetShowController(&FController);
  }
  ThxSteppedTimeScope FTime{test::Sunday(10, 0)};
  ThxRecordingShowController FController;
  ThxNurseryAlerts FList;
  std::vector<std::u16string> FTexts;
};

TEST_F(Nursery, NumbersAreJoinedInTheOrderAdded) {
  for (const char16_t* id : {u"12", u"7", u"30"}) FList.AddNurseryAlert(id);
  EXPECT_EQ(FTexts.back(), u"12, 7, 30");
  FList.AddNurseryAlert(u"12");
  EXPECT_EQ(FTexts.back(), u"7, 30, 12") << "added again: to the end";
  FList.RemoveNurseryAlert(u"99");
  // Three numbers added and one added again make four reports.
  EXPECT_EQ(FTexts.size(), 4u) << "an unknown number changes nothing";
  for (const char16_t* id : {u"7", u"30", u"12"}) FList.RemoveNurseryAlert(id);
  EXPECT_EQ(FTexts.back(), u"");
  EXPECT_FALSE(FList.TimerRunning()) << "without a style numbers stay";
}

// In ticks from the start: 12 is due at 60000, and 7, added at 40000, at 100000. Adding 7 again at
// 80000 moves its end to 140000, so it is still there at 139999.
TEST_F(Nursery, ANumberGoesAfterTheDelayAndReAddingRestartsIt) {
  Bind();
  EXPECT_EQ(FList.Delay(), 60000);
  FList.AddNurseryAlert(u"12");
  FTime.Advance(40000);
  FList.AddNurseryAlert(u"7");
  FTime.Advance(19999);
  EXPECT_EQ(FList.NurseryText(), u"12, 7");
  FTime.Advance(1);
  EXPECT_EQ(FList.NurseryText(), u"7") << "12's minute is up; 7's is not delayed by it";
  FTime.Advance(20000);
  FList.AddNurseryAlert(u"7");
  FTime.Advance(59999);
  EXPECT_EQ(FList.NurseryText(), u"7") << "re-added: its minute started anew";
  FTime.Advance(1);
  EXPECT_EQ(FList.NurseryText(), u"");
  // The timer stops with the last number.
  EXPECT_FALSE(FList.TimerRunning());
}

TEST_F(Nursery, AChangeOfTheWallClockNeitherKeepsNorDropsANumber) {
  Bind();
  FList.AddNurseryAlert(u"5");
  // Set back one hour and later three hours ahead, while only 60000 ms of ticks pass. The expiry
  // follows the ticks.
  FTime.Time().SetWallClock(test::Sunday(9, 0));
  FTime.Advance(59999);
  EXPECT_EQ(FList.NurseryText(), u"5");
  FTime.Time().SetWallClock(test::Sunday(12, 0));
  FTime.Advance(1);
  EXPECT_EQ(FList.NurseryText(), u"");
}

TEST_F(Nursery, WithoutAutoRemoveNumbersStayAndNoTimerRuns) {
  Bind(false);
  // -1 stands for no expiry, the same value a controller without presentations gives below.
  EXPECT_EQ(FList.Delay(), -1);
  FList.AddNurseryAlert(u"3");
  EXPECT_FALSE(FList.TimerRunning());
  // Ten times the default delay.
  FTime.Advance(600000);
  EXPECT_EQ(FList.NurseryText(), u"3");
}

TEST_F(Nursery, TheStylesDelayIsTheOutputsOwn) {
  Bind(true, 5000);
  FList.AddNurseryAlert(u"4");
  FTime.Advance(4999);
  EXPECT_EQ(FList.NurseryText(), u"4");
  FTime.Advance(1);
  EXPECT_EQ(FList.NurseryText(), u"");
}

TEST_F(Nursery, AControllerWithoutPresentationsKeepsNumbers) {
  FList.SetShowController(&FController);
  EXPECT_EQ(FList.Delay(), -1);
  FList.AddNurseryAlert(u"1");
  EXPECT_FALSE(FList.TimerRunning());
  // Null is accepted and undoes the binding.
  FList.SetShowController(nullptr);
}

}  // namespace
}  // namespace zv
