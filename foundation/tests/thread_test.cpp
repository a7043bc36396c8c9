/*
 * Drives worker threads and pausing loops through small subclasses that count passes, stop at
 * chosen points or ignore termination. The usual path is to create a thread, wake it with
 * UnPauseThread or Start, wait for a pause or the end, and then compare counters. Waiting for a
 * pause can cancel a wake that the loop has not yet taken up, so tests that need the pass first
 * wait for its counter. Handlers, names and priorities are set while a thread is still suspended.
 * Counters that a thread holds by reference have to outlive it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <pthread.h>

#include "HX.Thread.h"
#include "Platform.Ticks.h"
#include "eventually.h"

namespace zv {
namespace {

// The repeat time picks the behaviour between passes: -1 waits for the next UnPauseThread, a
// positive value such as 20 pauses for a while and goes on, and 0 does not pause at all.
class CountingLoop : public ThxThreadLoop {
 public:
  explicit CountingLoop(bool suspended, int32_t repeat = -1) : ThxThreadLoop(suspended) { SetAutoRepeatTime(repeat); }
  std::atomic<int> passes{0};
  std::atomic<bool> raise{false};

 protected:
  void Loop() override {
    // Counted before the throw, so a failing pass still shows up in the counter.
    ++passes;
    if (raise) throw Exception("pass failed");
  }
};

TEST(ThreadLoop, WaitingLoopRunsExactlyOnePassPerUnPause) {
  auto t = NewThread<CountingLoop>(false);
  ASSERT_TRUE(t->WaitForPause(5000));
  EXPECT_EQ(t->passes.load(), 1);
  // Starts at 2 because the first pass ran on its own when the thread started.
  for (int i = 2; i <= 4; ++i) {
    t->UnPauseThread();
    // Has to come before WaitForPause, which could otherwise cancel the wake before its pass began
    // and leave the counter at i - 1.
    ASSERT_TRUE(Eventually([&] { return t->passes.load() == i; }));
    ASSERT_TRUE(t->WaitForPause(5000));
    EXPECT_EQ(t->passes.load(), i);
  }
}

TEST(ThreadLoop, RepeatingLoopPausesBetweenPasses) {
  auto t = NewThread<CountingLoop>(false, 20);
  EXPECT_TRUE(t->WaitForPause(5000));
  EXPECT_TRUE(Eventually([&] { return t->passes.load() >= 3; }));
  EXPECT_TRUE(t->WaitForPauseNoEvents(5000));
}

TEST(ThreadLoop, LoopWithoutPauseNeverReportsOne) {
  auto t = NewThread<CountingLoop>(false, 0);
  EXPECT_FALSE(t->WaitForPause(50));
  EXPECT_FALSE(t->WaitForPauseNoEvents(20));
  EXPECT_GT(t->passes.load(), 1);
}

TEST(ThreadLoop, RaisingPassDoesNotEndTheThread) {
  // Created suspended, so that raise is in place before the first pass.
  auto t = NewThread<CountingLoop>(true);
  t->raise = true;
  t->UnPauseThread();  // starts it
  ASSERT_TRUE(t->WaitForPause(5000));
  t->UnPauseThread();
  ASSERT_TRUE(Eventually([&] { return t->passes.load() == 2; }));
  EXPECT_FALSE(t->GetFinished());
}

TEST(ThreadLoop, CreatedSuspendedStartsOnFirstUnPause) {
  auto t = NewThread<CountingLoop>(true);
  EXPECT_TRUE(t->GetSuspended());
  // No system thread exists before the first UnPauseThread, hence the id 0.
  EXPECT_EQ(t->ThreadID(), 0u);
  EXPECT_TRUE(t->WaitForPause(10));  // suspended counts as paused
  EXPECT_EQ(t->passes.load(), 0);
  t->UnPauseThread();
  EXPECT_FALSE(t->GetSuspended());
  EXPECT_NE(t->ThreadID(), 0u);
  ASSERT_TRUE(t->WaitForPause(5000));
  EXPECT_EQ(t->passes.load(), 1);
}

TEST(ThreadLoop, TerminateWakesAWaitingLoop) {
  auto t = NewThread<CountingLoop>(false);
  ASSERT_TRUE(t->WaitForPause(5000));
  EXPECT_TRUE(t->WaitForTerminate(5000));
  EXPECT_TRUE(t->GetFinished());
  EXPECT_TRUE(t->GetAbortThread());
  EXPECT_TRUE(t->AbortEvent()->IsSet());
  EXPECT_TRUE(t->TerminateEvent()->IsSet());
  // Termination ends the wait without running one more pass.
  EXPECT_EQ(t->passes.load(), 1);
  EXPECT_FALSE(t->WaitForPause(0));  // terminated: never paused again
}

TEST(ThreadLoop, ExtraEventWakesTheLoopAndHandlersRun) {
  // Declared before the thread, so that they outlive it even when an ASSERT leaves the test early;
  // the handlers use them by reference.
  std::atomic<int> begins{0}, ends{0}, done{0};
  auto t = NewThread<CountingLoop>(true);
  auto extra = ThxEventObj::Create();
  t->SetExtraEvent(extra);
  // Runs once per thread, not per pass. Its exception must not keep the loop from running, as the
  // pause below shows.
  t->SetOnExecuteBegin([&](void*) {
    ++begins;
    throw Exception("swallowed");
  });
  t->SetOnExecuteEnd([&](void*) { ++ends; });
  t->SetOnThreadDone([&] { ++done; });
  t->UnPauseThread();
  ASSERT_TRUE(t->WaitForPause(5000));
  extra->SetEvent();  // stays set: the loop keeps running until reset
  ASSERT_TRUE(Eventually([&] { return t->passes.load() >= 3; }));
  extra->ResetEvent();
  EXPECT_TRUE(Eventually([&] { return done.load() >= 3; }));  // queued to the main thread each pause
  // Ends the thread, so its end handler has run before ends is read.
  t.reset();
  EXPECT_EQ(begins.load(), 1);
  EXPECT_EQ(ends.load(), 1);
}

TEST(ThreadLoop, HandlesMessagesStillWakesOnEvents) {
  auto t = NewThread<CountingLoop>(true);
  t->SetHandlesMessages(true);
  t->UnPauseThread();
  ASSERT_TRUE(t->WaitForPause(5000));
  t->UnPauseThread();
  EXPECT_TRUE(Eventually([&] { return t->passes.load() == 2; }));
}

TEST(ThreadLoop, ExtraAbortEventEndsWaitForPause) {
  auto t = NewThread<CountingLoop>(false, 0);
  // Already set, so both waits return false at once, without a pause being reported.
  auto abort = ThxEventObj::Create(true);
  EXPECT_FALSE(t->WaitForPause(0, abort));
  EXPECT_FALSE(t->WaitForPauseNoEvents(0, abort));
}

// A loop whose thread can be held at the two moments a pause request can
// meet it: just after its pause wait saw a wake (before it took the wake
// up), and inside a pass.
class HeldLoop : public ThxThreadLoop {
 public:
  HeldLoop() : ThxThreadLoop(false) {}
  std::atomic<int> passes{0};
  std::atomic<int> passesEnded{0};
  // The two hold flags are armed by the test and work once each: Hold clears the flag as it stops
  // the thread.
  std::atomic<bool> holdAfterWake{false};
  std::atomic<bool> holdInPass{false};
  std::atomic<bool> passSawAbort{false};
  // held tells the test that the thread has stopped, and release lets it go on. pausing is set
  // each time the loop enters its pause wait.
  IhxEventObjPtr held = ThxEventObj::Create();
  IhxEventObjPtr release = ThxEventObj::Create();
  IhxEventObjPtr pausing = ThxEventObj::Create();

 protected:
  void Loop() override {
    ++passes;
    Hold(holdInPass);
    // Read after the hold, so an abort asked for while the pass was held is seen.
    passSawAbort = GetAbortThread();
    ++passesEnded;
  }
  uint32_t WaitForEvents(int32_t waitTime) override {
    pausing->SetEvent();
    const uint32_t r = ThxThreadLoop::WaitForEvents(waitTime);
    // The base wait has seen the wake, but the loop has not yet received the result. This is the
    // gap in which a pause request can still cancel it.
    Hold(holdAfterWake);
    return r;
  }

 private:
  void Hold(std::atomic<bool>& at) {
    // exchange tests and clears in one step, so one arming stops the thread once and later passes
    // run freely.
    if (!at.exchange(false)) return;
    held->SetEvent();
    release->WaitFor(INFINITE);
  }
};

TEST(ThreadLoop, AbortAskedWhileAWakeIsBeingTakenUpRunsNoPassWithoutIt) {
  auto t = NewThread<HeldLoop>();
  ASSERT_TRUE(t->WaitForPause(5000));
  t->holdAfterWake = true;
  t->UnPauseThread();
  ASSERT_TRUE(t->held->WaitForSet(5000));
  // As the show controller aborts its prepare pass: ask, wait, take back.
  t->SetAbortThread(true);
  // Succeeds while the thread is still held: the wake not yet taken up is cancelled, and the loop
  // counts as paused.
  EXPECT_TRUE(t->WaitForPause(5000));
  t->SetAbortThread(false);
  // Still set from the earlier wait. Without the reset, the check below would pass before the loop
  // had come back to its pause.
  t->pausing->ResetEvent();
  t->release->SetEvent();
  ASSERT_TRUE(t->pausing->WaitForSet(5000));
  EXPECT_EQ(t->passes.load(), 1);  // the cancelled wake ran no pass
  // Shows that only the one wake was cancelled: the next one runs a pass as usual.
  t->UnPauseThread();
  EXPECT_TRUE(Eventually([&] { return t->passesEnded.load() == 2; }));
}

TEST(ThreadLoop, PauseAskedDuringAPassWaitsForItsEnd) {
  auto t = NewThread<HeldLoop>();
  ASSERT_TRUE(t->WaitForPause(5000));
  t->holdInPass = true;
  t->UnPauseThread();
  ASSERT_TRUE(t->held->WaitForSet(5000));
  // Let go of the pass only once the main thread is inside its wait.
  ThxThread::ForceQueue(t.get(), [release = t->release] { release->SetEvent(); });
  t->SetAbortThread(true);
  // A timeout of 0 still waits for the running pass. The queued release runs on the main thread
  // inside this call, so a wait that did not serve the queue could not let the pass finish.
  EXPECT_TRUE(t->WaitForPause(0));
  // The first pass on start plus the held one.
  EXPECT_EQ(t->passesEnded.load(), 2);
  EXPECT_TRUE(t->passSawAbort.load());
  t->SetAbortThread(false);
}

TEST(ThreadLoop, PauseAskedRightAfterAWakeWaitsForThatPass) {
  auto t = NewThread<HeldLoop>();
  ASSERT_TRUE(t->WaitForPause(5000));
  // Repeated because the outcome depends on timing: each round may or may not catch the wake
  // before its pass begins.
  for (int i = 2; i <= 50; ++i) {
    t->UnPauseThread();
    ASSERT_TRUE(t->WaitForPause(5000));
    // Either the pass ran whole or the wake was cancelled before it began.
    EXPECT_EQ(t->passes.load(), t->passesEnded.load());
  }
}

// A worker that synchronises with the main thread as it ends.
class SyncAtEnd : public ThxThread {
 public:
  SyncAtEnd() : ThxThread(false) {}
  std::atomic<bool> ran{false};

 protected:
  void Execute() override {
    while (!Terminated()) Sleep(1);
    // Blocks the worker until the main thread runs the call, so the main thread's WaitForTerminate
    // has to serve that work or neither would get on.
    Synchronize([this] { ran = true; });
  }
};

TEST(Thread, MainThreadWaitRunsSynchronisedWork) {
  auto t = NewThread<SyncAtEnd>();
  EXPECT_TRUE(t->WaitForTerminate(5000));
  EXPECT_TRUE(t->ran.load());
}

// Ignores termination until Release is set.
class Stubborn : public ThxThread {
 public:
  // alive counts objects, not running threads: up here, down in the destructor, which shows when
  // the object is really freed.
  Stubborn(std::atomic<bool>& release, std::atomic<int>& alive) : ThxThread(false), release_(release), alive_(alive) {
    ++alive_;
  }

 protected:
  ~Stubborn() override { --alive_; }
  void Execute() override {
    while (!release_) Sleep(1);
  }

 private:
  std::atomic<bool>& release_;
  std::atomic<int>& alive_;
};

TEST(Thread, ThreadOutlivingItsWaitIsAbandonedNotFreed) {
  // Static, because the thread is meant to outlive its wait and reads both through references;
  // locals could be gone while it still runs.
  static std::atomic<bool> release{false};
  static std::atomic<int> alive{0};
  release = false;  // a repeated run starts from a held thread again
  auto t = NewThread<Stubborn>(release, alive);
  uint32_t start = GetHighResTickCount();
  // release() gives up the owning pointer first, so nothing else frees the object. The result is
  // false because the thread does not end within 100 ms.
  EXPECT_FALSE(t.release()->DestroyNoWait(100));
  EXPECT_LT(uint32_t(GetHighResTickCount() - start), 3000u);
  EXPECT_EQ(alive.load(), 1);  // still running with its object intact
  release = true;              // it ends later and frees itself
  EXPECT_TRUE(Eventually([] { return alive.load() == 0; }));
}

class Quick : public ThxThread {
 public:
  Quick(std::atomic<int>& alive) : ThxThread(true), alive_(alive) { ++alive_; }

 protected:
  ~Quick() override { --alive_; }
  void Execute() override {}

 private:
  std::atomic<int>& alive_;
};

TEST(Thread, FreeOnTerminateAndNeverStartedThreads) {
  std::atomic<int> alive{0};
  // Ownership has to leave the smart pointer, since a thread that frees itself would otherwise be
  // freed twice. After Start the raw pointer may already dangle.
  Quick* self_freeing = NewThread<Quick>(alive).release();
  self_freeing->SetFreeOnTerminate(true);
  self_freeing->Start();
  EXPECT_TRUE(Eventually([&] { return alive.load() == 0; }));

  auto never = NewThread<Quick>(alive);
  EXPECT_EQ(alive.load(), 1);
  // A thread that never ran is freed by its owner at once, so the count is checked without
  // waiting.
  never.reset();
  EXPECT_EQ(alive.load(), 0);
}

// The thread can end and free itself before its starter wakes from the
// start it waits for; the starter must never wake on a freed lock (seen by
// the thread and address sanitizers, not by a plain build).
TEST(Thread, ASelfFreeingThreadThatEndsAtOnceLeavesItsStarterWhole) {
  std::atomic<int> alive{0};
  // Many rounds, since the thread ends before its starter wakes only now and then.
  for (int i = 0; i < 200; ++i) {
    Quick* t = NewThread<Quick>(alive).release();
    t->SetFreeOnTerminate(true);
    t->Start();
  }
  EXPECT_TRUE(Eventually([&] { return alive.load() == 0; }));
}

class Namer : public ThxThread {
 public:
  Namer() : ThxThread(true) {}
  // Written by the worker and read by the test only after WaitForTerminate, so it needs no lock.
  std::string seen;

 protected:
  void Execute() override {
    char buf[32] = {};
    pthread_getname_np(pthread_self(), buf, sizeof buf);
    seen = buf;
  }
};

TEST(Thread, NameIsKeptWholeAndGivenToTheKernelCut) {
  auto t = NewThread<Namer>();
  t->SetName("SQLRevisionMonitor");
  t->Start();
  ASSERT_TRUE(t->WaitForTerminate(5000));
  // Linux keeps 15 characters and a terminator, so the 18 letters lose their last three. GetName
  // still returns all of them.
  EXPECT_EQ(t->seen, "SQLRevisionMoni");
  EXPECT_EQ(t->GetName(), "SQLRevisionMonitor");
}

class PriorityReader : public ThxThread {
 public:
  PriorityReader() : ThxThread(true) {}
  // Starts as Normal, so Idle can only come from the worker's own reading.
  std::atomic<TThreadPriority> seen{TThreadPriority::Normal};

 protected:
  void Execute() override { seen = platform::GetThreadPriority(ThreadID()); }
};

TEST(Thread, PriorityIsGivenToTheThreadWhenItStarts) {
  auto t = NewThread<PriorityReader>();
  t->SetPriority(TThreadPriority::Idle);
  t->Start();
  ASSERT_TRUE(t->WaitForTerminate(5000));
  EXPECT_EQ(t->seen.load(), TThreadPriority::Idle);
  EXPECT_EQ(t->GetPriority(), TThreadPriority::Idle);
}

TEST(Thread, SuspendAndResumeAreRefused) {
  auto t = NewThread<Namer>();
  try {
    t->Suspend();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid use of Suspend");
  }
  try {
    t->Resume();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid use of Resume");
  }
}

TEST(Thread, AbortFlagDrivesItsEvent) {
  auto t = NewThread<Namer>();
  t->SetAbortThread(true);
  EXPECT_TRUE(t->GetAbortThread());
  EXPECT_TRUE(t->AbortEvent()->IsSet());
  // Taking the flag back also resets the event, so the same thread can be asked to abort again.
  t->SetAbortThread(false);
  EXPECT_FALSE(t->AbortEvent()->IsSet());
  EXPECT_FALSE(t->GetAbortThread());
}

class QueueAndWait : public ThxThread {
 public:
  explicit QueueAndWait(std::atomic<int>& runs) : ThxThread(false), runs_(runs) {}
  std::atomic<bool> queued{false};

 protected:
  void Execute() override {
    Queue([this] { ++runs_; });
    // Set after Queue returns, so a test that sees it knows the work is already waiting.
    queued = true;
  }

 private:
  std::atomic<int>& runs_;
};

TEST(Thread, QueuedWorkOfAFreedThreadIsDropped) {
  ThxThread::CheckSynchronize();
  std::atomic<int> runs{0};
  auto t = NewThread<QueueAndWait>(runs);
  while (!t->queued) platform::SleepMs(1);
  // The form without events leaves the queue alone, so the work is still waiting when the thread
  // is freed. Freeing drops it, and the CheckSynchronize below finds nothing to run.
  t->WaitForTerminateNoEvents(5000);
  t.reset();
  ThxThread::CheckSynchronize();
  EXPECT_EQ(runs.load(), 0);
  // On the main thread Queue runs at once.
  ThxThread::Queue(nullptr, [&] { ++runs; });
  EXPECT_EQ(runs.load(), 1);
  // ForceQueue defers even on the main thread, so the count stays at 1 until CheckSynchronize.
  ThxThread::ForceQueue(nullptr, [&] { ++runs; });
  EXPECT_EQ(runs.load(), 1);
  ThxThread::CheckSynchronize();
  EXPECT_EQ(runs.load(), 2);
}

class LoopProcHost {
 public:
  std::atomic<int> calls{0};
};

TEST(ThreadLoopProc, RunsItsHandlerPerPass) {
  // Declared before the thread, whose handler uses it by reference, so it is destroyed after the
  // thread.
  LoopProcHost host;
  // Suspended until the handler is set, so the first pass already calls it.
  auto t = NewThread<ThxThreadLoopProc>(true);
  t->SetOnLoop([&] { ++host.calls; });
  t->UnPauseThread();
  ASSERT_TRUE(t->WaitForPause(5000));
  EXPECT_EQ(host.calls.load(), 1);
}

}  // namespace
}  // namespace zv
