/*
 * Tests the pieces that threads and processes use to meet: the private runtime folder, manual and
 * automatic events, mutexes shared by name, the main thread's queue, and thread names and
 * priorities. Waits answer kWaitObject0, plus an index when waiting for any of several events, or
 * kWaitTimeout or kWaitFailed. The queue, its wake callback and extra signal, and the process
 * class belong to the whole process, so the tests that touch them drain or restore them. The queue
 * tests must run on the main thread, since no other thread can drain it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <thread>
#include <vector>

#include "Platform.Event.h"
#include "Platform.MainThread.h"
#include "Platform.NamedMutex.h"
#include "Platform.RuntimeDir.h"
#include "Platform.Thread.h"
#include "Platform.Ticks.h"
#include "zv_test_support.h"

namespace zv::platform {
namespace {

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  // lstat looks at the entry itself, so a link in place of the folder would not pass with the mode
  // of its target.
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

TEST(RuntimeDir, PrivateFolderUnderXdgRuntimeDir) {
  test::IsolatedHome home;
  std::string dir = RuntimeDir();
  EXPECT_EQ(dir, home.path() + "/runtime/zevarinthal");
  EXPECT_EQ(ModeOf(dir), 0700u);
  chmod(dir.c_str(), 0755);  // a loosened folder is tightened again
  RuntimeDir();
  EXPECT_EQ(ModeOf(dir), 0700u);
}

TEST(RuntimeDir, FallbackIsPrivateAndNotInTmp) {
  test::IsolatedHome home;
  // This comes after IsolatedHome, which points the variable at its own runtime folder.
  auto unset = test::ScopedEnv::Unset("XDG_RUNTIME_DIR");
  std::string dir = RuntimeDir();
  EXPECT_EQ(dir.rfind(home.path() + "/cache/zevarinthal/runtime-", 0), 0u) << dir;
  EXPECT_EQ(ModeOf(dir), 0700u);
  // The part after "runtime-" must be the same on each call, or callers would not find each
  // other's files.
  EXPECT_EQ(RuntimeDir(), dir);
}

TEST(RuntimeDir, LinkInPlaceOfTheFolderIsRefused) {
  test::IsolatedHome home;
  test::TempDir elsewhere;
  ASSERT_EQ(symlink(elsewhere.path().c_str(), (home.path() + "/runtime/zevarinthal").c_str()), 0);
  // The target exists and belongs to this user, and the link is still refused: the folder itself
  // has to be a real one.
  EXPECT_THROW(RuntimeDir(), std::system_error);
}

TEST(Event, ManualStaysSetAutoReleasesOneWait) {
  // The first argument makes the event manual, the second gives its starting state. The manual one
  // satisfies all three waits, while the automatic one is used up by its first.
  Event manual(true, true), automatic(false, true);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(manual.Wait(0), kWaitObject0);
  EXPECT_EQ(automatic.Wait(0), kWaitObject0);
  EXPECT_EQ(automatic.Wait(0), kWaitTimeout);
  manual.Reset();
  EXPECT_EQ(manual.Wait(10), kWaitTimeout);
  manual.Set();
  manual.Set();  // setting twice needs one reset only
  manual.Reset();
  EXPECT_FALSE(manual.Peek());
}

TEST(Event, WaitAnyGivesFirstSetIndex) {
  Event a(true, false), b(true, true), c(true, true);
  Event* list[] = {&a, &b, &c};
  // The index is that of the first set event: a is clear, so b gives 1, and once b is reset c
  // gives 2. The events are manual, so the waits themselves change nothing.
  EXPECT_EQ(WaitForEvents(list, false, 0), kWaitObject0 + 1);
  b.Reset();
  EXPECT_EQ(WaitForEvents(list, false, 0), kWaitObject0 + 2);
  c.Reset();
  EXPECT_EQ(WaitForEvents(list, false, 20), kWaitTimeout);
}

TEST(Event, WaitAllWaitsForTheLastOne) {
  Event a(true, true), b(false, false);
  Event* list[] = {&a, &b};
  EXPECT_EQ(WaitForEvents(list, true, 20), kWaitTimeout);
  std::thread setter([&] {
    SleepMs(30);
    b.Set();
  });
  // Waiting for all gives plain kWaitObject0 without an index. It can end only after the setter
  // thread has set b.
  EXPECT_EQ(WaitForEvents(list, true, kInfinite), kWaitObject0);
  setter.join();
  EXPECT_TRUE(a.Peek());   // manual: still set
  EXPECT_FALSE(b.Peek());  // auto: taken by the wait
}

TEST(Event, BadListsFail) {
  Event a(true, true);
  Event* withNull[] = {&a, nullptr};
  // The first event is set and could have answered with index 0, but a null entry fails the whole
  // call.
  EXPECT_EQ(WaitForEvents(withNull, false, 0), kWaitFailed);
  EXPECT_EQ(WaitForEvents({}, false, 0), kWaitFailed);
  std::vector<Event*> tooMany(kMaxWaitObjects + 1, &a);
  EXPECT_EQ(WaitForEvents(tooMany, false, 0), kWaitFailed);
}

TEST(Event, AutoResetReleasesExactlyOneOfTwoWaiters) {
  Event e(false, false);
  std::atomic<int> released{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 2; ++i)
    waiters.emplace_back([&] {
      // The waiter that misses the signal gives up after 150 ms, so the joins end. The count is 1
      // even if a thread starts late, because an automatic event stays set until one wait takes
      // it.
      if (e.Wait(150) == kWaitObject0) ++released;
    });
  SleepMs(30);
  e.Set();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(released.load(), 1);
}

// A set releases the threads that wait at that moment even when the event
// is reset before they run: a seek's request was set and reset by two other
// threads while the renderer slept on it.
TEST(Event, ASetResetAtOnceStillReleasesTheThreadsWaitingThen) {
  for (const bool alone : {true, false}) {
    SCOPED_TRACE(alone ? "one event" : "second of three");
    Event other(true, false), pulsed(true, false), last(true, false);
    Event* list[] = {&other, &pulsed, &last};
    // The vector has its full size before the threads start, since each thread writes through a
    // reference to its element. The starting value is no accepted result, so a thread that wrote
    // nothing would be noticed.
    std::vector<uint32_t> results(2, kWaitFailed);
    std::vector<std::thread> waiters;
    for (uint32_t& result : results)
      waiters.emplace_back([&, alone] {
        result = alone ? pulsed.Wait(60000) : WaitForEvents(list, false, 60000);
      });
    while (pulsed.Waiters() < 2) std::this_thread::yield();
    // Both threads are counted as waiting by now. Without that, the Reset that follows at once
    // could wipe out the signal before a thread had begun to wait.
    pulsed.Set();
    pulsed.Reset();
    for (auto& t : waiters) t.join();
    for (uint32_t result : results) EXPECT_EQ(result, alone ? kWaitObject0 : kWaitObject0 + 1);
    // Set before the wait began and reset since: nothing to release.
    EXPECT_EQ(pulsed.Wait(10), kWaitTimeout);
    // The count must drop again after a timeout as well as after a release, because the loop above
    // relies on it to know when the threads are waiting.
    EXPECT_EQ(pulsed.Waiters(), 0u);
  }
}

TEST(NamedMutex, ExistsWhileAHandleIsOpen) {
  test::IsolatedHome home;
  // Open finds only a mutex that some handle keeps alive, while Create makes or joins one and
  // reports which it was.
  EXPECT_EQ(NamedMutex::Open("Probe"), nullptr);
  auto first = NamedMutex::Create("Probe");
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->AlreadyExisted());
  auto second = NamedMutex::Create("Probe");
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->AlreadyExisted());
  EXPECT_NE(NamedMutex::Open("Probe"), nullptr);
  first.reset();
  second.reset();
  EXPECT_EQ(NamedMutex::Open("Probe"), nullptr);
  EXPECT_FALSE(NamedMutex::Create("Probe")->AlreadyExisted());
  EXPECT_EQ(NamedMutex::Create(""), nullptr);
}

TEST(NamedMutex, OwnedByAThreadThroughAnyHandle) {
  test::IsolatedHome home;
  auto a = NamedMutex::Create("Excl"), b = NamedMutex::Create("Excl");
  ASSERT_TRUE(a && b);
  // The thread owns the mutex, not the handle, and the levels add up over handles: a and b raise
  // it to 2, a's release leaves 1 and still shuts others out, and b's release frees it.
  EXPECT_TRUE(a->Acquire(0));
  EXPECT_TRUE(b->Acquire(0));  // the owner again, through another handle
  bool other = true;
  std::thread([&] { other = b->Acquire(30); }).join();
  EXPECT_FALSE(other);
  a->Release();
  std::thread([&] { other = b->Acquire(0); }).join();
  EXPECT_FALSE(other);  // one level is still held
  b->Release();
  b->Release();  // nothing held any more: nothing
  std::thread([&] {
    other = b->Acquire(0);
    // The thread that acquired it has to release it, and before it ends.
    b->Release();
  }).join();
  EXPECT_TRUE(other);
}

TEST(NamedMutex, WaitingThreadGetsItWhenReleased) {
  test::IsolatedHome home;
  auto m = NamedMutex::Create("Handover");
  ASSERT_TRUE(m->Acquire(kInfinite));
  std::atomic<bool> got{false};
  std::thread waiter([&] {
    got = m->Acquire(5000);
    m->Release();
  });
  // Gives the waiter time to block. Its 5000 ms bound only matters if the handover fails.
  SleepMs(20);
  EXPECT_FALSE(got.load());
  m->Release();
  waiter.join();
  EXPECT_TRUE(got.load());
}

TEST(NamedMutex, ThreadThatEndedWhileOwningLeavesItAbandoned) {
  test::IsolatedHome home;
  auto m = NamedMutex::Create("Abandoned");
  std::thread([&] { EXPECT_TRUE(m->Acquire(0)); }).join();  // ends without releasing
  // The dead owner's hold passes to the next caller and does not block the name for good.
  EXPECT_TRUE(m->Acquire(2000));
  m->Release();
  m.reset();  // the dead thread's level is not given back a second time
  auto again = NamedMutex::Create("Abandoned");
  bool other = false;
  std::thread([&] {
    other = again->Acquire(0);
    again->Release();
  }).join();
  EXPECT_TRUE(other);
}

TEST(NamedMutex, ClosingAHandleGivesBackWhatItHeld) {
  test::IsolatedHome home;
  auto keep = NamedMutex::Create("Closed");
  {
    auto lost = NamedMutex::Create("Closed");
    EXPECT_TRUE(lost->Acquire(0));
    // Two levels are held when the handle closes, and both must come back, or the other thread
    // would still be refused. The handle keep holds the mutex open meanwhile, so it is the same
    // mutex and not a new one.
    EXPECT_TRUE(lost->Acquire(0));
  }
  bool other = false;
  std::thread([&] {
    other = keep->Acquire(0);
    keep->Release();
  }).join();
  EXPECT_TRUE(other);
}

TEST(NamedMutex, NamesMapToDistinctSafeFiles) {
  EXPECT_EQ(NamedMutex::FileStem("ZevarinthalAppMutex"), "ZevarinthalAppMutex");
  // The slash is byte 0x2F, hence %2F. For ".." it is enough to replace the first dot, as the
  // result no longer names the parent folder.
  EXPECT_EQ(NamedMutex::FileStem("a/b"), "a%2Fb");
  EXPECT_EQ(NamedMutex::FileStem(".."), "%2E.");
  // The percent sign has to be encoded as well, or the name "a%2Fb" would share a file with "a/b".
  EXPECT_NE(NamedMutex::FileStem("a%2Fb"), NamedMutex::FileStem("a/b"));
}

TEST(NamedMutex, KilledHolderLeavesNothingBehind) {
  test::IsolatedHome home;
  int ready[2];
  // The pipe tells the parent that the child has tried to take the mutex. Without it, the checks
  // could run before the child holds anything.
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    auto m = NamedMutex::Create("Killed");
    bool ok = m && m->Acquire(0);
    char c = ok ? '1' : '0';
    (void)!write(ready[1], &c, 1);
    // Keeps the mutex held until the kill, so no destructor of the child can release it.
    pause();
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, '1');
  auto other = NamedMutex::Create("Killed");
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(other->AlreadyExisted());
  EXPECT_FALSE(other->Acquire(0));
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  // waitpid has confirmed the end of the child, as kill only sends the signal. A timeout of 0 is
  // therefore enough: the hold is gone with the process.
  EXPECT_TRUE(other->Acquire(0));
  other.reset();
  // The last handle was just closed, so the name is free and this Create starts a new mutex.
  EXPECT_FALSE(NamedMutex::Create("Killed")->AlreadyExisted());
  close(ready[0]);
  close(ready[1]);
}

TEST(MainThread, QueueRunsOnlyWhenDrainedAndInOrder) {
  // Runs whatever is still queued, so that the checks below start from an empty queue.
  CheckSynchronize();
  std::vector<int> order;
  QueueProc([&] { order.push_back(1); });
  std::thread([&] { QueueProc([&] { order.push_back(2); }); }).join();
  EXPECT_TRUE(order.empty());
  EXPECT_TRUE(QueueSignal().Peek());
  EXPECT_TRUE(CheckSynchronize());
  // The entry queued by the other thread ran here too, after the one queued before it. The second
  // CheckSynchronize returns false because nothing was left to run.
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_FALSE(QueueSignal().Peek());
  EXPECT_FALSE(CheckSynchronize());
}

TEST(MainThread, RemovedOwnerEntriesDoNotRun) {
  int owner = 0, ran = 0;
  QueueProc([&] { ++ran; }, &owner);
  QueueProc([&] { ran += 10; });
  RemoveQueuedProcs(&owner);
  CheckSynchronize();
  // Had the owner's entry run as well, the sum would be 11.
  EXPECT_EQ(ran, 10);
}

TEST(MainThread, SynchronizeWaitsAndCarriesExceptionsBack) {
  std::atomic<bool> ran{false}, caught{false};
  std::thread worker([&] {
    SynchronizeProc([&] { ran = true; });
    try {
      SynchronizeProc([] { throw std::runtime_error("boom"); });
    } catch (const std::runtime_error&) {
      caught = true;
    }
  });
  // The worker stands still in SynchronizeProc until this thread runs its call, so joining before
  // this loop would block both. The loop gives up after 200 rounds of at most 50 ms waiting, about
  // 10 seconds.
  for (int i = 0; i < 200 && !caught; ++i) WaitAndCheckSynchronize(50);
  worker.join();
  EXPECT_TRUE(ran);
  EXPECT_TRUE(caught);
}

TEST(MainThread, WakeCallbackAndExtraSignal) {
  std::atomic<int> wakes{0};
  Event extra(true, false);
  SetWakeMainThread([&] { ++wakes; });
  SetExtraQueueSignal(&extra);
  std::thread([] { QueueProc([] {}); }).join();
  // One entry queued from another thread wakes the main thread once and sets the extra event,
  // which the drain then clears.
  EXPECT_EQ(wakes.load(), 1);
  EXPECT_TRUE(extra.Peek());
  CheckSynchronize();
  EXPECT_FALSE(extra.Peek());
  // Both settings refer to locals of this test and must be undone before those go out of scope.
  SetExtraQueueSignal(nullptr);
  SetWakeMainThread(nullptr);
}

TEST(MainThread, OnlyTheMainThreadDrains) {
  EXPECT_TRUE(IsMainThread());
  bool ran = false;
  QueueProc([&] { ran = true; });
  // Another thread is told that nothing ran, and the entry stays queued for the main thread.
  std::thread([] { EXPECT_FALSE(CheckSynchronize()); }).join();
  EXPECT_FALSE(ran);
  CheckSynchronize();
  EXPECT_TRUE(ran);
}

TEST(ThreadName, CutToFifteenBytesAtCharacterBoundary) {
  // Linux keeps 16 bytes for a thread name including the final zero, so the 18 letters are cut to
  // 15.
  EXPECT_EQ(KernelThreadName("SQLRevisionMonitor"), "SQLRevisionMoni");
  EXPECT_EQ(KernelThreadName("ThreadTimer"), "ThreadTimer");
  std::string name = "abcdefghijklmn\xC3\xA9xyz";  // é straddles byte 15
  // The 14 letters are followed by a two-byte character in bytes 15 and 16. Cutting at 15 would
  // leave half of it, so the whole character goes.
  EXPECT_EQ(KernelThreadName(name), "abcdefghijklmn");
}

}  // namespace
}  // namespace zv::platform

namespace zv::platform {
namespace {

// A priority is the process class and the thread's own level together, as
// on Windows: changing the class keeps each thread's level.
TEST(ThreadPriorities, AClassChangeKeepsEachThreadsOwnLevel) {
  // Levels are addressed by the kernel's thread id, which gettid gives, and not by a pthread
  // handle.
  const uint32_t self = uint32_t(gettid());
  const PriorityClass oldClass = GetProcessPriorityClass();
  const ThreadPriority oldLevel = GetThreadPriority(self);
  // The level is set before the class changes twice, and it must read Lowest after each change and
  // not a mixture of the two.
  SetThreadPriority(self, ThreadPriority::Lowest);
  SetProcessPriorityClass(PriorityClass::BelowNormal);
  EXPECT_EQ(GetProcessPriorityClass(), PriorityClass::BelowNormal);
  EXPECT_EQ(GetThreadPriority(self), ThreadPriority::Lowest);
  SetProcessPriorityClass(PriorityClass::Normal);
  EXPECT_EQ(GetThreadPriority(self), ThreadPriority::Lowest) << "the class change kept the thread's level";
  // Puts back the level and the class, which would otherwise slow down tests that run later in
  // this process.
  SetThreadPriority(self, oldLevel);
  SetProcessPriorityClass(oldClass);
  EXPECT_EQ(GetThreadPriority(self), oldLevel);
  EXPECT_EQ(GetProcessPriorityClass(), oldClass);
}

}  // namespace
}  // namespace zv::platform
