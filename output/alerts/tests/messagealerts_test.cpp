// The message queue driven as the output's message layer drives it: a
// refresh asks for the message and marks it scrolling, the end of a pass
// reports it and asks again; with its notices on the main thread, after
// its lock.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "Platform.MainThread.h"
#include "ZV.Alerts.h"
#include "ZV.LiveOutputServices.h"
#include "ZV.Presentations.h"
#include "ZV.RecordingShowController.h"
#include "ZV.MessageAlerts.h"
#include "ZV.SteppedTime.h"
#include "alerts_support.h"

namespace zv {
namespace {

// The message layer's calls on the queue.
class Display {
 public:
  // Keeps a reference, so the queue must outlive the display. The item shown is held by a shared
  // pointer and stays valid even after the queue has dropped or replaced it.
  explicit Display(ThxMessageAlerts& Queue) : FQueue(Queue) {}
  // A refresh: the message shown (its ID), or empty.
  std::u16string Refresh() {
    // Null when the queue has nothing to show; the callers see that as an empty ID.
    FShown = std::dynamic_pointer_cast<ThxMessageAlertItem>(FQueue.GetNextMessage());
    if (!FShown) return std::u16string();
    // Marks the pass as begun. Tests below rely on the queue then giving the same scrolling
    // message at each refresh until FinishedScrolling is called.
    FShown->SetScrolling(true);
    return FShown->ID();
  }
  // The end of a pass of the message shown, then the next refresh.
  std::u16string Pass() {
    // The report must come before the next request, since the queue counts the pass and decides
    // what follows from it. With nothing shown there is no pass to end.
    if (FShown) FShown->FinishedScrolling();
    return Refresh();
  }
  ThxMessageAlertItemPtr Shown() const { return FShown; }

 private:
  ThxMessageAlerts& FQueue;
  ThxMessageAlertItemPtr FShown;
};

TEST(MessageAlerts, AMessageOfThreePassesIsShownThreeTimesThenRemoved) {
  auto queue = ThxMessageAlerts::Create();
  queue->AddMessageAlert(u"A", u"{\\rtf1 Hello}", 3, nullptr);
  Display display(*queue);
  int passes = 0;
  // The first refresh and two ends of a pass each give "A"; the third end gives the empty ID that
  // stops the loop.
  for (std::u16string shown = display.Refresh(); !shown.empty(); shown = display.Pass()) {
    EXPECT_EQ(shown, u"A");
    // Stops the test, should the queue never run empty.
    ASSERT_LT(++passes, 10);
  }
  EXPECT_EQ(passes, 3);
  EXPECT_EQ(queue->Count(), 0);
  EXPECT_FALSE(queue->Showing());
}

TEST(MessageAlerts, ARepeatedIDReplacesTheMessageWithANewInstance) {
  auto queue = ThxMessageAlerts::Create();
  queue->AddMessageAlert(u"A", u"{\\rtf1 One}", 3, nullptr);
  Display display(*queue);
  ASSERT_EQ(display.Refresh(), u"A");
  // A copy of the ID, to compare with after the item shown has changed.
  const TGUID first = display.Shown()->InstanceID();
  queue->AddMessageAlert(u"A", u"{\\rtf1 Two}", 3, nullptr);
  // The new text takes the place of the old one at once in the count, although the display still
  // shows the old instance.
  EXPECT_EQ(queue->Count(), 1);
  EXPECT_EQ(display.Refresh(), u"A");
  EXPECT_EQ(display.Shown()->InstanceID(), first) << "a scrolling message ends its pass first";
  ASSERT_EQ(display.Pass(), u"A");
  EXPECT_NE(display.Shown()->InstanceID(), first);
  EXPECT_EQ(display.Shown()->RTF(), u"{\\rtf1 Two}");
}

TEST(MessageAlerts, APriorityMessageWaitsForThePassThenComesBeforeTheNext) {
  auto queue = ThxMessageAlerts::Create();
  queue->AddMessageAlert(u"A", u"{\\rtf1 A}", 3, nullptr);
  queue->AddMessageAlert(u"B", u"{\\rtf1 B}", 3, nullptr);
  Display display(*queue);
  ASSERT_EQ(display.Refresh(), u"A");
  const ThxMessageAlertItemPtr priority = queue->AddMessageAlert(u"P", u"{\\rtf1 P}", 1, nullptr);
  // The item is shared with the queue, so a change made after adding still counts there.
  priority->SetPriority(true);
  EXPECT_EQ(display.Refresh(), u"A") << "A is scrolling on a showing queue";
  EXPECT_EQ(display.Pass(), u"P");
  // P had a single pass. A has used one of its three, and with P gone the turn goes back to A and
  // then on to B.
  EXPECT_EQ(display.Pass(), u"A") << "P is finished and gone; the first in list order";
  EXPECT_EQ(display.Pass(), u"B");
}

TEST(MessageAlerts, RemovingTheCurrentMessageMovesOnAfterItsPassUnlessStatic) {
  for (const ThxAlertDisplayType type : {ThxAlertDisplayType::dtStatic, ThxAlertDisplayType::dtScrolling}) {
    auto queue = ThxMessageAlerts::Create();
    queue->AddMessageAlert(u"A", u"{\\rtf1 A}", -1, nullptr)->SetDisplayType(type);
    queue->AddMessageAlert(u"B", u"{\\rtf1 B}", -1, nullptr);
    Display display(*queue);
    ASSERT_EQ(display.Refresh(), u"A");
    // The same removal has two outcomes: a static message has no pass to wait for and gives way at
    // the next refresh, a scrolling one is shown until its pass ends.
    queue->RemoveMessageAlert(u"A");
    if (type == ThxAlertDisplayType::dtStatic) {
      EXPECT_EQ(display.Refresh(), u"B");
    } else {
      EXPECT_EQ(display.Refresh(), u"A");
      EXPECT_EQ(display.Pass(), u"B");
    }
  }
}

TEST(MessageAlerts, AMessageEndingOnATimeTokenFinishesOnceItExpiredAndThePassEnded) {
  ThxSteppedTimeScope time(test::Sunday(10, 0));
  ThxTokenData tokens;
  ThxTokenItem end;
  end.UID = u"END";
  end.TokenType = ttTimer;
  // A timer token of one minute, given as an offset from the token base date.
  end.TimeValue = TokenBaseDate() + EncodeTimeSafe(0, 1, 0, 0);
  tokens.AddUpdate(end);
  ThxAlert alert;
  alert.ExpirationType = ThxAlertEndType::etTimeToken;
  alert.EndToken = u"END";
  alert.RTF = u"{\\rtf1 Until}";
  auto queue = ThxMessageAlerts::Create();
  queue->AddMessageAlert(u"T", alert, &tokens);
  Display display(*queue);
  ASSERT_EQ(display.Refresh(), u"T");
  // The message works on token data of its own, so the checks below go to that and not to the
  // store passed in.
  const std::shared_ptr<ThxTokenData> own = display.Shown()->OwnTokenData();
  time.Advance(30000);
  // The stepped time alone does not end the message; this call makes the tokens look at the time.
  // 30 s of the 60 s have passed here, 90 s at the next call.
  own->CheckResourceChanged(u"R");
  EXPECT_EQ(display.Pass(), u"T") << "not expired yet";
  time.Advance(60000);
  own->CheckResourceChanged(u"R");
  EXPECT_EQ(display.Refresh(), u"T") << "expired, but in the middle of a pass";
  // Gone after its second pass, so it is the token that ends it.
  EXPECT_EQ(display.Pass(), u"");
  EXPECT_EQ(queue->Count(), 0);
}

TEST(MessageAlerts, ListenersAreToldOnTheMainThreadAfterTheLock) {
  auto queue = ThxMessageAlerts::Create();
  int told = 0;
  bool other_thread_got_in = false;
  int presentation_told = 0;
  // Runs before the listeners: told still has its old value, so the raised counter is one ahead of
  // it.
  queue->PresentationOnChanged = [&](ThxMessageAlerts&) { EXPECT_EQ(++presentation_told, told + 1) << "told first"; };
  queue->AddOnChanged(&told, [&](ThxMessageAlerts& Sender) {
    EXPECT_TRUE(platform::IsMainThread());
    ++told;
    // Another thread must get the lock while the listener runs.
    auto other = std::async(std::launch::async, [&] { return Sender.Count(); });
    other_thread_got_in = other.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  });
  // A change made on the main thread tells the listeners before the call returns, without any
  // draining.
  queue->AddMessageAlert(u"A", u"{\\rtf1 A}", 1, nullptr);
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(other_thread_got_in);
  // Joined at once, so the change is certainly made; the notice itself waits in the main thread's
  // queue until it is drained.
  std::thread([&] { queue->AddMessageAlert(u"B", u"{\\rtf1 B}", 1, nullptr); }).join();
  EXPECT_EQ(told, 1) << "a change on another thread is posted";
  ASSERT_TRUE(test::DrainUntil([&] { return told == 2; }));
  // An EndUpdate without a matching BeginUpdate throws.
  EXPECT_THROW(queue->EndUpdate(), Exception);
}

// Every listener is told, in the order added; one taken away by another
// while the queue tells them is not called, and adding under an owner that
// listens already replaces its listener.
TEST(MessageAlerts, ListenersAreToldInOrderAndOneTakenAwayMeanwhileIsNot) {
  auto queue = ThxMessageAlerts::Create();
  std::vector<std::string> told;
  // Only the addresses matter: they are the owner keys under which listeners are added, replaced
  // and removed.
  const int a = 0, b = 0, c = 0;
  queue->AddOnChanged(&a, [&](ThxMessageAlerts& Q) {
    told.push_back("a");
    // Takes b away while the queue is going through its listeners, before b's turn has come.
    Q.RemoveOnChanged(&b);
  });
  queue->AddOnChanged(&b, [&](ThxMessageAlerts&) { told.push_back("b"); });
  queue->AddOnChanged(&c, [&](ThxMessageAlerts&) { told.push_back("c-old"); });
  queue->AddOnChanged(&c, [&](ThxMessageAlerts&) { told.push_back("c"); });
  queue->AddMessageAlert(u"A", u"{\\rtf1 A}", 1, nullptr);
  EXPECT_EQ(told, (std::vector<std::string>{"a", "c"}));
  EXPECT_FALSE(queue->HasOnChanged(&b));
  queue->RemoveOnChanged(&a);
  queue->RemoveOnChanged(&c);
  told.clear();
  // A real change with no listeners left, so nothing may be told.
  queue->RemoveMessageAlert(u"A");
  EXPECT_TRUE(told.empty());
}

TEST(MessageAlerts, AnItemOutlivingItsQueueBelongsToNone) {
  ThxMessageAlertItemPtr item;
  {
    auto queue = ThxMessageAlerts::Create();
    item = queue->AddMessageAlert(u"A", u"{\\rtf1 A}", 1, nullptr);
    // While the queue lives, the item can be its current one.
    item->SetCurrent(true);
    EXPECT_TRUE(item->Current());
  }
  EXPECT_FALSE(item->Current());
  // With the queue gone there is nothing to mark, and the call must simply do nothing harmful; the
  // item's own data, such as its caption, can still be read.
  item->SetNext(true);
  EXPECT_EQ(item->Parent(), nullptr);
  EXPECT_EQ(item->Caption(), u"A");
}

TEST(MessageAlerts, TheGlobalQueuesAreOnePerOutputType) {
  EXPECT_EQ(GetMessageAlerts(0), GetMessageAlerts(ThxAlertType::atLive));
  EXPECT_NE(GetMessageAlerts(1), GetMessageAlerts(2));
  // The output types are 0 to 2; any other number gives null instead of a new queue.
  EXPECT_EQ(GetMessageAlerts(3), nullptr);
  FinalizeMessageAlerts();
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// The live output's services answer the model with the presentation's own
// message-alert option.
TEST(MessageAlerts, TheLiveOutputServicesAnswerThePresentationsOption) {
  // Registered and unregistered around an inner block, so the controller and its presentation are
  // gone before the services are taken away.
  RegisterLiveOutputStartup();
  {
    ThxRecordingShowController controller;
    ThxPresentation* presentation = controller.CreatePresentation(ptMessage);
    EXPECT_EQ(LiveOutputServices()->GetPresentationMessageAlertsEnabled(*presentation),
              presentation->MessageAlertOptionEnabled());
    EXPECT_TRUE(GetPresentationMessageAlertsEnabled(*presentation)) << "on by the presentation defaults";
    // No slides, no message elements: handing the queue over touches nothing.
    SetOrUpdateMessageAlerts(*presentation, ThxMessageAlerts::Create());
  }
  UnregisterLiveOutputStartup();
}

}  // namespace
}  // namespace zv
