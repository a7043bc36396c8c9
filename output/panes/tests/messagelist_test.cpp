// The running messages' list over the global queues: the live list acts on
// the alternate output too, the buttons follow the selected message's
// ending, and a row freed while the display thread changes its message
// gets no call.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "HXctrl.Button.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "Platform.MainThread.h"
#include "ZV.MessageAlerts.h"
#include "ZVframe.MessageList.VCL.h"
#include "ZVframe.MessageListItem.VCL.h"
#include "alerts_support.h"
#include "test_app.h"

namespace zv {
namespace {

// Runs the message list against the process-wide live, fold-back and alternate queues. Because
// those queues outlive a test, the fixture empties them before and after each one. Changes reach
// the rows through work queued for the main thread, so a test acts on the queue or the list and
// then pumps with DrainUntil or CheckSynchronize before it looks at the rows. The last two tests
// change a message from a second thread while its list is being freed.
class MessageList : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    Clear();
  }
  void TearDown() override {
    // The list goes before the queues are emptied, so it does not have to follow their removals.
    FList.reset();
    Clear();
  }
  static void Clear() {
    for (ThxAlertType t : {ThxAlertType::atLive, ThxAlertType::atFoldBack, ThxAlertType::atAlt}) {
      ThxMessageAlertsPtr q = GetMessageAlerts(t);
      while (q->Count() > 0) q->RemoveMessageAlert(q->GetMessageAlertItem(0)->ID());
      // Visibility belongs to the queue, so a test that hid one would otherwise leave it hidden
      // for the next.
      q->SetVisible(true);
    }
    // Runs the notices the removals queued, so that they do not arrive in the middle of the next
    // test.
    platform::CheckSynchronize();
  }
  TFrame_MessageList& List(ThxAlertType Type) {
    // The new list is built before the assignment frees the old one. The reference returned is
    // good until the next call of List or FList.reset().
    FList = std::make_unique<TFrame_MessageList>(nullptr);
    FList->SetAlertType(Type);
    return *FList;
  }
  static ThxMessageAlertsPtr Live() { return GetMessageAlerts(ThxAlertType::atLive); }
  static ThxMessageAlertsPtr Alt() { return GetMessageAlerts(ThxAlertType::atAlt); }
  // Puts one ID in both queues, as the live list acts on the two together. The ID is pasted into
  // the RTF as it stands, so it must hold no braces or backslashes. A Repeat of -1 makes a message
  // without a count.
  static void AddBoth(const std::u16string& ID, int32_t Repeat) {
    Live()->AddMessageAlert(ID, u"{\\rtf1 " + ID + u"\\par}", Repeat, nullptr);
    Alt()->AddMessageAlert(ID, u"{\\rtf1 " + ID + u"\\par}", Repeat, nullptr);
  }
  std::unique_ptr<TFrame_MessageList> FList;
};

TEST_F(MessageList, RowsFollowTheQueueAndTheEmptyNoticeShowsWithoutMessages) {
  TFrame_MessageList& list = List(ThxAlertType::atLive);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(list.Panel_NoMessages->Visible());
  EXPECT_FALSE(list.Button_Next->Enabled());
  AddBoth(u"One", 3);
  // The row appears when the main thread's queue runs, not inside AddMessageAlert.
  ASSERT_TRUE(test::DrainUntil([&] { return list.Count() == 1; }));
  EXPECT_FALSE(list.Panel_NoMessages->Visible());
  EXPECT_EQ(list.SelectedIndex(), -1) << "a rebuild keeps no selection as none";
  EXPECT_EQ(list.Items()[0]->EndShown(), u"3");
}

TEST_F(MessageList, PlusAndMinusOnlyForCountedMessagesAndMinusStopsAtOne) {
  TFrame_MessageList& list = List(ThxAlertType::atLive);
  AddBoth(u"Counted", 2);
  AddBoth(u"Manual", -1);
  ASSERT_TRUE(test::DrainUntil([&] { return list.Count() == 2; }));
  list.SetSelectedIndex(0);
  EXPECT_TRUE(list.button_plus->Enabled());
  // Three clicks from a count of 2: the first gives 1 and the other two leave it there.
  list.button_minusClick();
  list.button_minusClick();
  list.button_minusClick();
  EXPECT_EQ(Live()->ItemByID(u"Counted")->RepeatCount(), 1);
  list.button_plusClick();
  EXPECT_EQ(Live()->ItemByID(u"Counted")->RepeatCount(), 2);
  list.SetSelectedIndex(1);
  EXPECT_EQ(list.Items()[1]->EndShown(), u"repeat_on");
  EXPECT_FALSE(list.button_plus->Enabled());
  EXPECT_FALSE(list.button_minus->Enabled());
  EXPECT_TRUE(list.Button_Priority->Enabled());
}

TEST_F(MessageList, HidingTheLiveQueueHidesTheAlternateAndReadsShow) {
  TFrame_MessageList& list = List(ThxAlertType::atLive);
  list.Button_ShowHideClick();
  EXPECT_FALSE(Live()->Visible());
  EXPECT_FALSE(Alt()->Visible());
  EXPECT_EQ(list.Button_ShowHide->Caption(), u"Show");
  list.Button_ShowHideClick();
  EXPECT_TRUE(Alt()->Visible());
  EXPECT_EQ(list.Button_ShowHide->Caption(), u"Hide");
}

TEST_F(MessageList, RemovingARowRemovesTheMessageFromBothQueuesAfterTheClick) {
  TFrame_MessageList& list = List(ThxAlertType::atLive);
  AddBoth(u"Gone", 3);
  ASSERT_TRUE(test::DrainUntil([&] { return list.Count() == 1; }));
  // The removal is only queued, so the row whose click asked for it is still there when the click
  // returns.
  list.RemMessageID(list.Items()[0]);
  EXPECT_EQ(Live()->Count(), 1) << "not inside the click";
  ASSERT_TRUE(test::DrainUntil([&] { return list.Count() == 0; }));
  EXPECT_EQ(Live()->Count(), 0);
  EXPECT_EQ(Alt()->Count(), 0);
}

TEST_F(MessageList, TheFoldBackListLeavesTheAlternateQueueAlone) {
  // Its address is the listener's key, so it has to live until RemoveOnChanged below.
  const int owner = 0;
  Alt()->AddOnChanged(&owner, [](ThxMessageAlerts&) {});
  {
    TFrame_MessageList& list = List(ThxAlertType::atFoldBack);
    list.Button_ShowHideClick();
    EXPECT_TRUE(Alt()->Visible());
    FList.reset();
  }
  EXPECT_TRUE(Alt()->HasOnChanged(&owner)) << "a listener the list never set stays";
  // The queue outlives this test, and the key's address does not.
  Alt()->RemoveOnChanged(&owner);
}

// Two lists of one queue (the live and fold-back pages of two popups, the
// popup beside the manager) both follow it, and either may go first.
TEST_F(MessageList, TwoListsOfOneQueueBothFollowItWhicheverGoesFirst) {
  for (const bool firstGoes : {true, false}) {
    SCOPED_TRACE(firstGoes ? "the first list goes" : "the second list goes");
    auto first = std::make_unique<TFrame_MessageList>(nullptr);
    first->SetAlertType(ThxAlertType::atLive);
    auto second = std::make_unique<TFrame_MessageList>(nullptr);
    second->SetAlertType(ThxAlertType::atLive);
    AddBoth(u"One", 3);
    ASSERT_TRUE(test::DrainUntil([&] { return first->Count() == 1 && second->Count() == 1; }))
        << "first " << first->Count() << ", second " << second->Count();
    (firstGoes ? first : second).reset();
    TFrame_MessageList& stays = firstGoes ? *second : *first;
    AddBoth(u"Two", 3);
    ASSERT_TRUE(test::DrainUntil([&] { return stays.Count() == 2; })) << "the list that stays still follows";
    // Both queues must be empty before the next pass, which adds "One" again and waits for a count
    // of exactly 1.
    Clear();
  }
}

TEST_F(MessageList, ARowFreedWhileTheDisplayThreadChangesItsCountGetsNoCall) {
  TFrame_MessageList& list = List(ThxAlertType::atLive);
  AddBoth(u"Busy", 9);
  ASSERT_TRUE(test::DrainUntil([&] { return list.Count() == 1; }));
  // Holding the item keeps the message usable after its row has gone.
  ThxMessageAlertItemPtr item = Live()->ItemByID(u"Busy");
  // The join fixes the order: the refresh is already queued when the row is freed on the next
  // line.
  std::thread([&] { item->SetRepeatCount(5); }).join();  // queues the row's refresh
  FList.reset();                                        // the row goes before the queue runs
  platform::CheckSynchronize();
  std::thread([&] { item->SetRepeatCount(4); }).join();  // the hook left behind does nothing
  platform::CheckSynchronize();
  EXPECT_EQ(item->RepeatCount(), 4);
}

TEST_F(MessageList, ListsFreedWhileTheDisplayThreadCountsAreNeverReached) {
  AddBoth(u"Counting", 9);
  platform::CheckSynchronize();
  ThxMessageAlertItemPtr item = Live()->ItemByID(u"Counting");
  for (int round = 0; round < 20; ++round) {
    TFrame_MessageList& list = List(ThxAlertType::atLive);
    // No pumping is needed, since SetAlertType builds the rows from what the queue already holds.
    // The check stands before the thread starts, because a failed ASSERT returns, and leaving a
    // joinable thread behind would end the program.
    ASSERT_EQ(list.Count(), 1);
    // The display thread's side: passes counted while the list goes.
    std::atomic<bool> started{false};
    std::thread counter([&] {
      started = true;
      // The counts run from 2 to 8 and differ from one call to the next, so each call is a real
      // change. They never reach 1, which the last check uses as its new value.
      for (int i = 0; i < 50; ++i) item->SetRepeatCount(2 + (round + i) % 7);
    });
    while (!started.load()) std::this_thread::yield();
    FList.reset();
    // The thread uses round, started and item by reference, so it must end before this pass does.
    counter.join();
    platform::CheckSynchronize();  // the refreshes it queued find no row
  }
  // A list made afterwards still hears the message (its hook stayed).
  TFrame_MessageList& list = List(ThxAlertType::atLive);
  std::thread([&] { item->SetRepeatCount(1); }).join();
  platform::CheckSynchronize();
  EXPECT_EQ(list.Items()[0]->EndShown(), u"1");
}

}  // namespace
}  // namespace zv
