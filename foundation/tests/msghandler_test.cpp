/*
 * Checks message delivery from different threads to events that belong to handles. Queued, posted
 * and sent messages run on the main thread, while direct ones run on the caller's. The main thread
 * delivers waiting messages when it calls CheckSynchronize, so tests with a waiting worker must
 * keep calling it. Queue, global handler and exception handler are shared by the whole process,
 * which is why tests drain the queue and put back what they change.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "HX.MsgHandler.h"
#include "HX.Thread.h"
#include "Platform.MainThread.h"
#include "Platform.Ticks.h"

namespace zv {
namespace {

// What a subscriber saw: message numbers and the threads they arrived on.
struct Inbox {
  // Events may arrive on a worker while the test's thread reads the count, so both take this lock.
  std::mutex m;
  std::vector<int64_t> msgs;
  std::vector<uint32_t> threads;
  ThxMsgHandlerEvent Event() {
    // The event keeps a plain pointer to the inbox, which must therefore outlive the handle's
    // deliveries. The tests declare the inbox before the handle.
    return [this](const IhxMsgHandleMsgPtr& msg) {
      std::lock_guard lock(m);
      msgs.push_back(msg->GetMsg());
      threads.push_back(ThxThread::CurrentThreadID());
    };
  }
  size_t Count() {
    std::lock_guard lock(m);
    return msgs.size();
  }
};

void DrainAll() {
  // One call may leave work behind, so this repeats until a call reports that nothing was done.
  while (ThxThread::CheckSynchronize()) {
  }
}

class MsgHandlerTest : public ::testing::Test {
 protected:
  // Clears what earlier tests left in the shared queue; the same is done afterwards so that
  // nothing reaches an inbox that is gone.
  void SetUp() override { DrainAll(); }
  void TearDown() override { DrainAll(); }
};

TEST_F(MsgHandlerTest, QueueOnTheMainThreadRunsAtOncePostRunsLater) {
  Inbox inbox;
  auto h = ThxMsgHandler::CreateMsgHandle(inbox.Event());
  ThxMsgHandler::Queue(h, 1, 0, 0);
  EXPECT_EQ(inbox.Count(), 1u);
  ThxMsgHandler::PostMessage(h, 2, 0, 0);
  h->PostMessage(3, 0, 0);
  // Both posted messages are still waiting although the main thread made the calls; the drain then
  // delivers them in order.
  EXPECT_EQ(inbox.Count(), 1u);
  DrainAll();
  EXPECT_EQ(inbox.msgs, (std::vector<int64_t>{1, 2, 3}));
  ThxMsgHandler::SendMessage(h, 4, 0, 0);  // on the main thread: at once
  EXPECT_EQ(inbox.Count(), 4u);
}

TEST_F(MsgHandlerTest, SendFromAWorkerReturnsAfterTheEventRanOnTheMainThread) {
  Inbox inbox;
  auto h = ThxMsgHandler::CreateMsgHandle(inbox.Event());
  std::atomic<bool> returned{false};
  size_t seenAtReturn = 0;
  std::thread worker([&] {
    // Blocks until the main thread has run the event. The main thread must therefore keep
    // synchronizing until the flag is set; joining straight away would leave both waiting for each
    // other.
    ThxMsgHandler::SendMessage(h, 7, 8, 9);
    // The plain variable is written before the atomic flag and read after the join, so it needs no
    // lock.
    seenAtReturn = inbox.Count();
    returned = true;
  });
  while (!returned) ThxThread::CheckSynchronize(10);
  worker.join();
  EXPECT_EQ(seenAtReturn, 1u);
  EXPECT_EQ(inbox.threads[0], ThxThread::CurrentThreadID());
}

TEST_F(MsgHandlerTest, DirectRunsOnTheCallingThread) {
  Inbox inbox;
  auto h = ThxMsgHandler::CreateMsgHandle(inbox.Event());
  uint32_t workerId = 0;
  std::thread([&] {
    workerId = ThxThread::CurrentThreadID();
    // No drain follows before the count is checked: the event has run inside this call.
    ThxMsgHandler::Direct(h, 5, 0, 0);
  }).join();
  ASSERT_EQ(inbox.Count(), 1u);
  EXPECT_EQ(inbox.threads[0], workerId);
}

TEST_F(MsgHandlerTest, MessagesCarryTheirValues) {
  std::vector<std::string> seen;
  auto h = ThxMsgHandler::CreateMsgHandle([&](const IhxMsgHandleMsgPtr& m) {
    TOmniValue v = m->GetOmniValue();
    std::string text = std::to_string(m->GetMsg()) + ":" + std::to_string(m->GetwParam()) + ":" +
                       std::to_string(m->GetlParam());
    if (v.IsString()) text += ":" + Utf16ToUtf8(v.AsString());
    if (v.IsInteger()) text += ":#" + std::to_string(v.AsInt64());
    m->SetMsgResult(42);
    seen.push_back(text);
  });
  // A value of 2^40 and its negative do not fit in 32 bits, so they show that both parameters keep
  // their full width.
  const int64_t big = int64_t(1) << 40;
  ThxMsgHandler::Queue(h, 36869, big, -big);
  // Messages that carry a value instead of parameters report 0 for both parameters.
  ThxMsgHandler::Queue(h, uint16_t(12), TOmniValue(u"text"));
  h->Queue(uint16_t(13), TOmniValue(int64_t(99)));
  EXPECT_EQ(seen, (std::vector<std::string>{"36869:" + std::to_string(big) + ":" + std::to_string(-big),
                                            "12:0:0:text", "13:0:0:#99"}));
}

TEST_F(MsgHandlerTest, DisconnectedHandleGetsNothingMore) {
  Inbox inbox;
  auto h = ThxMsgHandler::CreateMsgHandle(inbox.Event());
  // Queued from a worker, the message is still waiting when the join returns, so the handle is
  // removed with a delivery pending.
  std::thread([&] { ThxMsgHandler::Queue(h, 1, 0, 0); }).join();
  auto keep = h;  // the queued message keeps the handle alive anyway
  // Removing sets the passed variable to null and disconnects the handle itself; the copy above
  // keeps the object alive, and still the drain delivers nothing.
  ThxMsgHandler::RemoveHandle(h);
  EXPECT_EQ(h, nullptr);
  DrainAll();
  EXPECT_EQ(inbox.Count(), 0u);
  ThxMsgHandler::Queue(h, 1, 0, 0);  // null handle: nothing
  auto noEvent = ThxMsgHandler::CreateMethodHandle();
  ThxMsgHandler::Queue(noEvent, 1, 0, 0);  // no event: dropped
}

TEST_F(MsgHandlerTest, RemoveHandleWaitsForARunningEvent) {
  std::atomic<bool> inside{false}, removing{false}, eventDone{false}, doneAtReturn{false};
  IhxMsgHandlePtr h = ThxMsgHandler::CreateMsgHandle([&](const IhxMsgHandleMsgPtr&) {
    inside = true;
    while (!removing) platform::SleepMs(1);
    platform::SleepMs(30);
    eventDone = true;
  });
  // The worker gets a pointer of its own, because removing sets it to null while the main thread
  // is still using the other one.
  IhxMsgHandlePtr remover = h;
  std::thread worker([&] {
    while (!inside) platform::SleepMs(1);
    removing = true;
    ThxMsgHandler::RemoveHandle(remover);
    doneAtReturn = eventDone.load();
  });
  ThxMsgHandler::Queue(h, 1, 0, 0);  // runs the event here, on the main thread
  worker.join();
  EXPECT_TRUE(doneAtReturn.load());
}

TEST_F(MsgHandlerTest, FullQueueBlocksTheSenderAndLosesNothing) {
  Inbox inbox;
  auto h = ThxMsgHandler::CreateMsgHandle(inbox.Event());
  // One message more than the queue holds, so that the last one meets a full queue.
  const int total = int(ThxMsgHandler::QueueSize) + 1;
  std::atomic<int> sent{0};
  std::thread worker([&] {
    for (int i = 0; i < total; ++i) {
      ThxMsgHandler::Queue(h, i, 0, 0);
      ++sent;
    }
  });
  while (sent < total - 1) platform::SleepMs(1);
  // Gives the worker time to get past the full queue if it wrongly could. Nothing has been drained
  // yet, so the inbox must still be empty.
  platform::SleepMs(50);
  EXPECT_EQ(sent.load(), total - 1);  // the 1001st waits for a drain
  EXPECT_EQ(inbox.Count(), 0u);
  while (sent < total) ThxThread::CheckSynchronize(10);
  worker.join();
  DrainAll();
  ASSERT_EQ(inbox.Count(), size_t(total));
  // Since each message carries its sequence number, the comparison shows lost, doubled and
  // reordered ones alike.
  for (int i = 0; i < total; ++i) EXPECT_EQ(inbox.msgs[size_t(i)], i);
}

// The drain that a full queue forces on its sender is a drain like any
// other: an event that raises in it goes to the exception handler, and the
// sender's message still goes in instead of being lost with the exception.
TEST_F(MsgHandlerTest, EventFailingInTheDrainOfAFullQueueLosesNoMessage) {
  std::vector<std::exception_ptr> reported;
  // The handler collects exceptions in a local vector, so it must be taken out again before the
  // test ends.
  platform::SetQueueExceptionHandler([&](std::exception_ptr e) { reported.push_back(e); });
  Inbox inbox;
  auto h = ThxMsgHandler::CreateMsgHandle([&](const IhxMsgHandleMsgPtr& m) {
    // Message 0 is the oldest and fails first in the forced drain. It is the one message the inbox
    // does not get, so entry i - 1 holds message i.
    if (m->GetMsg() == 0) throw Exception("event failed");
    inbox.Event()(m);
  });
  const int total = int(ThxMsgHandler::QueueSize) + 1;
  // Posting on the main thread does not deliver at once, so this loop can fill the queue by
  // itself.
  for (int i = 0; i < total - 1; ++i) ThxMsgHandler::PostMessage(h, i, 0, 0);  // full; message 0 fails
  EXPECT_NO_THROW(ThxMsgHandler::PostMessage(h, total - 1, 0, 0));           // drains on this thread
  EXPECT_EQ(reported.size(), 1u);
  DrainAll();
  ASSERT_EQ(inbox.Count(), size_t(total - 1));
  for (int i = 1; i < total; ++i) EXPECT_EQ(inbox.msgs[size_t(i - 1)], i);
  platform::SetQueueExceptionHandler(nullptr);
}

TEST_F(MsgHandlerTest, MethodMessagesRunOnTheMainThread) {
  auto h = ThxMsgHandler::CreateMethodHandle();
  uint32_t ranOn = 0;
  // The function writes to a local variable by reference, so the drain has to come before this
  // test ends.
  std::thread([&] { ThxMsgHandler::Queue(h, [&] { ranOn = ThxThread::CurrentThreadID(); }); }).join();
  EXPECT_EQ(ranOn, 0u);
  DrainAll();
  EXPECT_EQ(ranOn, ThxThread::CurrentThreadID());
}

TEST_F(MsgHandlerTest, FailingEventLeavesTheRestForTheNextDrain) {
  std::vector<std::exception_ptr> reported;
  platform::SetQueueExceptionHandler([&](std::exception_ptr e) { reported.push_back(e); });
  Inbox inbox;
  bool fail = true;
  auto h = ThxMsgHandler::CreateMsgHandle([&](const IhxMsgHandleMsgPtr& m) {
    if (m->GetMsg() == 1 && fail) throw Exception("event failed");
    inbox.Event()(m);
  });
  // Leaves message 1 waiting and a drain arranged for the main thread, since the worker may not
  // run the event itself.
  std::thread([&] { ThxMsgHandler::Queue(h, 1, 0, 0); }).join();
  ThxMsgHandler::Queue(h, 2, 0, 0);  // its drain here fails at message 1
  EXPECT_EQ(reported.size(), 1u);
  // The failing message is used up and the drain stops there. The exception went to the handler
  // and not to the caller of Queue.
  EXPECT_EQ(inbox.Count(), 0u);  // message 2 stays queued
  DrainAll();                    // the drain the worker arranged delivers it
  EXPECT_EQ(inbox.msgs, (std::vector<int64_t>{2}));

  std::atomic<bool> caught{false};
  std::thread sender([&] {
    try {
      // For a sent message the event's exception comes out of this call on the sending thread,
      // which is waiting for the result.
      ThxMsgHandler::SendMessage(h, 1, 0, 0);
    } catch (const Exception&) {
      caught = true;
    }
  });
  // The sender waits for the main thread, so the main thread synchronizes here, for up to 100
  // rounds of 10 ms.
  for (int i = 0; i < 100 && !caught; ++i) ThxThread::CheckSynchronize(10);
  sender.join();
  EXPECT_TRUE(caught);
  platform::SetQueueExceptionHandler(nullptr);
}

TEST_F(MsgHandlerTest, NothingHappensWithoutTheGlobalHandler) {
  Inbox inbox;
  auto h = ThxMsgHandler::CreateMsgHandle(inbox.Event());
  // The handle exists before the global handler goes, so the calls below meet a valid handle with
  // nothing behind it. They must return quietly, the sending one without waiting.
  FinalizeHXMsgHandler();
  EXPECT_EQ(GlobalMsgHandler(), nullptr);
  EXPECT_EQ(ThxMsgHandler::CreateMsgHandle(inbox.Event()), nullptr);
  EXPECT_EQ(ThxMsgHandler::CreateMethodHandle(), nullptr);
  ThxMsgHandler::Queue(h, 1, 0, 0);
  ThxMsgHandler::SendMessage(h, 1, 0, 0);
  ThxMsgHandler::Direct(h, 1, 0, 0);
  h->Queue(1, 0, 0);
  DrainAll();
  EXPECT_EQ(inbox.Count(), 0u);
  // Later tests rely on the global handler, so it is set up again.
  InitializeHXMsgHandler();
}

}  // namespace
}  // namespace zv
