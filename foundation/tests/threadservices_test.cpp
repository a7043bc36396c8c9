/*
 * Exercises the worker threads of the foundation: handed-over procedures, one-shot actions with a
 * done step, a bounded callback queue and a timer, plus the values a priority boost grants and
 * finds. Several tests first park the worker on a gate event, queue their entries behind it and
 * then open the gate, so the outcome does not depend on how fast the worker is. What ran, and on
 * which thread, goes into a Recorder or an atomic flag. Where no call waits for the result, the
 * test polls with Eventually.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <vector>

#include "HX.ThreadBoost.h"
#include "HX.ThreadServices.h"
#include "Platform.MainThread.h"
#include "Platform.Ticks.h"
#include "eventually.h"

namespace zv {
namespace {

// Both lists grow together under m, so threads[i] is the thread that wrote log[i].
struct Recorder {
  std::mutex m;
  std::vector<std::string> log;
  std::vector<uint32_t> threads;
  void Note(const std::string& what) {
    std::lock_guard lock(m);
    log.push_back(what);
    threads.push_back(ThxThread::CurrentThreadID());
  }
  // Returns a copy made under the lock, so a test can compare it while a worker is still adding
  // entries.
  std::vector<std::string> Log() {
    std::lock_guard lock(m);
    return log;
  }
};

// Two Targets share the code of Work but differ in the object, which is the difference the unique
// test relies on.
struct Target {
  Recorder* rec;
  std::string name;
  void Work() { rec->Note(name); }
};

TEST(ThreadMsg, RunsHandedProceduresInOrderOnOneThread) {
  Recorder rec;
  auto t = NewThread<ThxThreadMsg>();
  for (const char* n : {"a", "b", "c"}) t->RunNoWait(ThxProc([&rec, n] { rec.Note(n); }));
  // Queued last and waited for, so a, b and c have run too when it returns. After that the worker
  // adds nothing more and rec.threads can be read without the lock.
  t->RunWait(ThxProc([&rec] { rec.Note("waited"); }));
  EXPECT_EQ(rec.Log(), (std::vector<std::string>{"a", "b", "c", "waited"}));
  EXPECT_EQ(rec.threads[0], rec.threads[3]);
  EXPECT_NE(rec.threads[0], ThxThread::CurrentThreadID());
}

TEST(ThreadMsg, UniqueDropsAQueuedEntryOfTheSameCode) {
  Recorder rec;
  Target a{&rec, "a"}, b{&rec, "b"}, other{&rec, "other"};
  auto gate = ThxEventObj::Create();
  auto t = NewThread<ThxThreadMsg>();
  std::atomic<bool> blocked{false};
  t->RunNoWait(ThxProc([gate, &blocked] {
    blocked = true;
    gate->WaitFor(INFINITE);
  }));
  while (!blocked) platform::SleepMs(1);
  // The loop above has seen the gate procedure running, so it is no longer queued and this entry
  // stands at index 0.
  t->RunNoWait(ThxProc::Method(&a, &Target::Work));
  t->RunNoWait(ThxProc([&rec] { rec.Note("closure"); }));
  EXPECT_EQ(t->IndexOfMsg(ThxProc::Method(&b, &Target::Work)), 0);  // same code, other object
  EXPECT_EQ(t->IndexOfMsg(ThxProc([] {})), -1);                      // closures have no code
  // The true asks for uniqueness by code: the queued entry of a goes, although it has another
  // object, and b joins at the end. The log therefore reads closure, b, other.
  t->RunNoWait(ThxProc::Method(&b, &Target::Work), true);
  t->RunNoWait(ThxProc([] {}), true);  // nothing to drop
  gate->SetEvent();
  t->RunWait(ThxProc::Method(&other, &Target::Work));
  EXPECT_EQ(rec.Log(), (std::vector<std::string>{"closure", "b", "other"}));
}

TEST(ThreadMsg, RaisingProcedureEndsThePassButNotTheThread) {
  Recorder rec;
  auto t = NewThread<ThxThreadMsg>();
  auto gate = ThxEventObj::Create();
  // Nothing behind this entry can run before SetEvent, so the raising procedure and the one after
  // it are both queued by the time the pass breaks off.
  t->RunNoWait(ThxProc([gate] { gate->WaitFor(INFINITE); }));
  t->RunNoWait(ThxProc([] { throw Exception("failed"); }));
  t->RunNoWait(ThxProc([&rec] { rec.Note("after"); }));
  gate->SetEvent();
  // The wake-ups requested while the pass ran are kept, so the rest runs.
  EXPECT_TRUE(Eventually([&] { return rec.Log().size() == 1; }));
  t->RunWait(ThxProc([&rec] { rec.Note("wake"); }));
  EXPECT_EQ(rec.Log(), (std::vector<std::string>{"after", "wake"}));
  EXPECT_FALSE(t->GetFinished());
}

TEST(ThreadAction, DoneStepRunsOnTheMainThreadAfterTheAction) {
  Recorder rec;
  std::atomic<bool> done{false};
  ThxThreadAction action(
      "TestAction", [&] { rec.Note("action"); },
      [&] {
        rec.Note("done");
        done = true;
      });
  // The done step runs on the very thread that waits here, so the wait has to let handed-over
  // calls run; sleeping alone would not do.
  ASSERT_TRUE(Eventually([&] { return done.load(); }));
  EXPECT_EQ(rec.Log(), (std::vector<std::string>{"action", "done"}));
  EXPECT_NE(rec.threads[0], ThxThread::CurrentThreadID());
  EXPECT_EQ(rec.threads[1], ThxThread::CurrentThreadID());
}

TEST(ThreadAction, AbortedActionFinishesButNeverRunsItsDoneStep) {
  std::atomic<bool> started{false}, finished{false}, done{false};
  // The action needs its own aborted event, which can be asked for only once the object is
  // constructed, and by then the worker may already be running. The promise makes the worker wait
  // until the event is handed in.
  std::promise<IhxEventObjPtr> aborted;
  std::shared_future<IhxEventObjPtr> abortedEvent = aborted.get_future().share();
  auto action = std::make_unique<ThxThreadAction>(
      "TestAbort",
      [&] {
        started = true;
        IhxEventObjPtr e = abortedEvent.get();
        while (!e->IsSet()) platform::SleepMs(1);
        finished = true;
      },
      [&] { done = true; });
  aborted.set_value(action->ThreadAbortedEvent());
  while (!started) platform::SleepMs(1);
  action->ThreadAbort();
  // Checked with no wait in between: ThreadAbort has to return only after the action has run to
  // its end.
  EXPECT_TRUE(finished.load());
  action.reset();
  // Gives a done step that was handed over by mistake the chance to run, so that the check below
  // would notice it.
  ThxThread::CheckSynchronize(50);
  EXPECT_FALSE(done.load());
}

TEST(ThreadQueue, CallbacksRunInOrderAndDisconnectedOnesDoNot) {
  Recorder rec;
  auto q = NewThread<ThxThreadQueue>();
  auto gate = ThxEventObj::Create();
  q->AddCallBack([gate] { gate->WaitFor(INFINITE); });
  q->AddCallBack([&] { rec.Note("1"); });
  auto h2 = q->AddCallBack([&] { rec.Note("2"); });
  // Unlike in the message thread's test, nothing is asked of a wake-up here: the raising callback
  // is simply passed over and 3 runs after it.
  q->AddCallBack([] { throw Exception("failed"); });
  auto h3 = q->AddCallBack([&] { rec.Note("3"); });
  // The gate still holds the worker, so 2 is certain not to have run when it is disconnected.
  h2->Disconnect();
  gate->SetEvent();
  EXPECT_TRUE(Eventually([&] { return rec.Log().size() == 2; }));
  EXPECT_EQ(rec.Log(), (std::vector<std::string>{"1", "3"}));
}

TEST(ThreadQueue, FullQueueRefusesAndOtherIdentifiersAreIgnored) {
  std::atomic<int> runs{0};
  auto q = NewThread<ThxThreadQueue>();
  auto gate = ThxEventObj::Create();
  std::atomic<bool> blocked{false};
  q->AddCallBack([&] {
    blocked = true;
    gate->WaitFor(INFINITE);
  });
  while (!blocked) platform::SleepMs(1);
  // The blocked callback has left the queue, so all its places are free: 249 messages here and one
  // callback below make 250. Their identifier 7 is not one the queue acts on, so they only take up
  // room.
  for (size_t i = 0; i < ThxThreadQueue::QueueSize - 1; ++i) ASSERT_TRUE(q->Enqueue(TOmniMessage{7, TOmniValue(1)}));
  EXPECT_TRUE(q->AddCallBack([&] { ++runs; }) != nullptr);  // the 250th fits
  // Adds 100 rather than 1 so that a wrong run shows plainly: 101 instead of 1. The handle is not
  // null either way, so it does not tell the caller that the callback was refused.
  auto lost = q->AddCallBack([&] { runs += 100; });          // full: handle but no run
  EXPECT_NE(lost, nullptr);
  EXPECT_FALSE(q->Enqueue(TOmniMessage{7, TOmniValue(1)}));
  gate->SetEvent();
  EXPECT_TRUE(Eventually([&] { return runs.load() == 1; }));
  // Eventually stops as soon as runs is 1; the pause leaves time for a refused callback to show up
  // after that.
  platform::SleepMs(20);
  EXPECT_EQ(runs.load(), 1);
}

// There is no expectation in here: the test passes when reset() returns while callbacks may still
// be queued.
TEST(ThreadQueue, DestroyWithCallbacksLeftReleasesThem) {
  auto q = NewThread<ThxThreadQueue>();
  auto gate = ThxEventObj::Create(true);
  for (int i = 0; i < 20; ++i) q->AddCallBack([gate] { gate->WaitFor(1); });
  q.reset();  // returns; what is left is released with the thread
}

TEST(ThreadTimer, FiresOnItsWorkerAndKeepsItAcrossDisable) {
  ThxThreadTimer timer;
  std::mutex m;
  std::vector<uint32_t> threads;
  void* sender = nullptr;
  timer.SetOnTimer([&](void* s) {
    std::lock_guard lock(m);
    threads.push_back(ThxThread::CurrentThreadID());
    sender = s;
  });
  timer.SetInterval(5);
  EXPECT_EQ(timer.GetInterval(), 5u);
  timer.SetEnabled(true);
  auto count = [&] {
    std::lock_guard lock(m);
    return threads.size();
  };
  ASSERT_TRUE(Eventually([&] { return count() >= 2; }));
  timer.SetEnabled(false);
  size_t seen = count();
  platform::SleepMs(30);
  EXPECT_LE(count(), seen + 1);  // at most one that was already firing
  timer.SetEnabled(true);
  // One firing may be the late one from before the disable, so three more than seen prove at least
  // two after enabling again.
  ASSERT_TRUE(Eventually([&] { return count() >= seen + 3; }));
  std::lock_guard lock(m);
  // The list covers firings from before and after the disable, so one id throughout means that the
  // worker was kept.
  for (uint32_t id : threads) EXPECT_EQ(id, threads[0]);
  EXPECT_NE(threads[0], ThxThread::CurrentThreadID());
  EXPECT_EQ(sender, &timer);
}

TEST(ThreadTimer, NewIntervalRestartsTheWaitAtOnce) {
  ThxThreadTimer timer;
  std::atomic<int> fired{0};
  timer.SetOnTimer([&](void*) { ++fired; });
  // Far longer than the test runs, so only a change that cuts the running wait short can make the
  // timer fire.
  timer.SetInterval(600000);
  timer.SetEnabled(true);
  platform::SleepMs(10);
  EXPECT_EQ(fired.load(), 0);
  timer.SetInterval(1);
  EXPECT_TRUE(Eventually([&] { return fired.load() > 0; }));
}

TEST(ThreadTimer, DestructionDoesNotWaitForeverOnAHangingHandler) {
  // Static because the handler is still looping when the timer's block ends, and it reads release
  // after that.
  static std::atomic<bool> release{false};
  static std::atomic<bool> inside{false};
  {
    ThxThreadTimer timer;
    timer.SetDestroyWaitTime(50);
    timer.SetOnTimer([](void*) {
      inside = true;
      while (!release) platform::SleepMs(1);
    });
    timer.SetInterval(1);
    timer.SetEnabled(true);
    while (!inside) platform::SleepMs(1);
  }  // returns after the short wait although OnTimer still runs
  release = true;
  platform::SleepMs(20);  // the worker ends by itself and frees itself
}

// Repeats the race between a worker that is just starting and the destructor. The test passes when
// all 20 rounds return.
TEST(ThreadTimer, DestroyRightAfterEnable) {
  for (int i = 0; i < 20; ++i) {
    ThxThreadTimer timer;
    timer.SetEnabled(true);
  }
}

TEST(ThreadBoost, RealTimeRequestGetsHighAndOldValuesAreKept) {
  EXPECT_EQ(ThxThreadBoost::GrantedClass(TPriorityClass::RealTime), TPriorityClass::High);
  EXPECT_EQ(ThxThreadBoost::GrantedClass(TPriorityClass::Idle), TPriorityClass::Idle);
  // A fresh thread is expected to start at Normal, and lowering it leaves the test's own thread
  // alone.
  std::thread([] {
    ThxThreadBoost boost(TThreadPriority::Lowest);
    EXPECT_EQ(boost.ThreadPriorityFound(), TThreadPriority::Normal);
    EXPECT_EQ(platform::GetThreadPriority(ThxThread::CurrentThreadID()), TThreadPriority::Lowest);
  }).join();
}

}  // namespace
}  // namespace zv
