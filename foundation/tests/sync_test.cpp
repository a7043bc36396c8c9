/*
 * Exercises the tick counters, the pausable timer, events, critical sections and named mutexes,
 * mostly from the test's own thread with short-lived helper threads as rivals or signallers. The
 * queue tests treat the test's thread as the main thread and share its queue and the global event
 * with the rest of the program. They therefore drain the queue with CheckSynchronize before they
 * assert on it and again before they leave. Mutex tests set up an isolated home first and probe
 * ownership from a second thread, since the holder itself may lock again.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "HX.Sync.h"
#include "Platform.MainThread.h"
#include "Platform.Ticks.h"
#include "zv_test_support.h"

namespace zv {
namespace {

TEST(TickSource, MillisecondsAndMicrosecondsAgree) {
  uint64_t us = GetHighResTickCountUS();
  uint32_t ms = GetHighResTickCount();
  // The microseconds are read first, so the milliseconds should not lie behind them. In the other
  // order a difference of -1 would wrap to a huge unsigned number and fail.
  EXPECT_LE(uint32_t(ms - uint32_t(us / 1000)), 2u);
  uint32_t later = GetHighResTickCount();
  EXPECT_LT(uint32_t(later - ms), 1000u);  // compared by unsigned difference
  SpinPause(0);
  SpinPause(10);
}

TEST(HighResTimer, PausedProgressStandsStillAndResetKeepsPause) {
  ThxHighResTimer t;
  t.Pause();
  // Progress counts in units of 100 ns, so 1000000 is 100 ms and the 50000000 below is 5 s.
  t.SetProgress(1000000);  // 100 ms
  platform::SleepMs(15);
  EXPECT_EQ(t.GetProgress(), 1000000);
  t.Play();
  EXPECT_GE(t.GetProgress(), 1000000);
  t.Pause();
  t.Reset();
  EXPECT_TRUE(t.Paused());
  EXPECT_EQ(t.GetProgress(), 0);
  t.Play();
  t.SetProgress(50000000);  // running: start moves back by 5 s
  EXPECT_GE(t.GetProgress(), 50000000);
  // The limit of 6 s leaves a slow machine a full second between the two calls.
  EXPECT_LT(t.GetProgress(), 60000000);
}

TEST(EventObj, ManualResetAndDefault) {
  auto set = ThxEventObj::Create(true), unset = ThxEventObj::Create();
  // Repeated waits succeed because a wait does not use up the set state; only ResetEvent clears
  // it.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(set->WaitForSet(0));
  set->ResetEvent();
  EXPECT_FALSE(set->IsSet());
  // Default goes back to the state given to Create: set for this event, unset for the other one.
  set->Default();
  EXPECT_TRUE(set->IsSet());
  unset->SetEvent();
  unset->Default();
  EXPECT_FALSE(unset->IsSet());
  EXPECT_EQ(unset->WaitFor(10), WAIT_TIMEOUT);
  EXPECT_FALSE(unset->IsAbandoned());
}

TEST(EventObj, NullReferencesForTheStaticForms) {
  IhxEventObjPtr none;
  ThxEventObj::SetEvent(none);
  ThxEventObj::ResetEvent(none);
  ThxEventObj::Default(none);
  EXPECT_FALSE(ThxEventObj::IsSet(none));
  // A null reference counts as abandoned, and the wait below reports the same instead of a
  // timeout.
  EXPECT_TRUE(ThxEventObj::IsAbandoned(none));
  EXPECT_EQ(ThxEventObj::WaitFor(none, 0), WAIT_ABANDONED_0);
  EXPECT_FALSE(ThxEventObj::WaitForSet(none, 0));
  IhxEventObjPtr e = ThxEventObj::Create();
  ThxEventObj::SetEvent(e);
  EXPECT_TRUE(ThxEventObj::IsSet(e));
}

TEST(EventObj, ForeignHandleOutlivesTheObject) {
  platform::Event handle(true, false);
  {
    auto e = ThxEventObj::Create(&handle);
    EXPECT_EQ(e->GetHandle(), &handle);
    e->SetEvent();
  }
  // The event object is gone by now, yet the handle still works and shows the set made through it:
  // a handle passed in stays the caller's.
  EXPECT_TRUE(handle.Peek());
  handle.Reset();
  auto own = ThxEventObj::Create();
  own->SetHandle(&handle);  // from now on the foreign one is used
  own->SetEvent();
  EXPECT_TRUE(handle.Peek());
}

TEST(EventObj, NamedEventsShareTheirState) {
  auto a = ThxEventObj::Create(false, u"ZvTestNamed");
  auto b = ThxEventObj::Create(true, u"ZvTestNamed");  // opened: its state stays
  EXPECT_FALSE(b->IsSet());
  a->SetEvent();
  EXPECT_TRUE(b->IsSet());
  auto other = ThxEventObj::Create(false, u"ZvTestOther");
  EXPECT_FALSE(other->IsSet());
}

// An event of another kind: QuickCheck passes it by.
class OtherEvent : public IhxEventObj {
 public:
  platform::Event ev{true, true};
  void Default() override {}
  void SetEvent() override { ev.Set(); }
  void ResetEvent() override { ev.Reset(); }
  bool IsSet() override { return ev.Peek(); }
  bool IsAbandoned() override { return false; }
  uint32_t WaitFor(uint32_t t) override { return ev.Wait(t); }
  bool WaitForSet(uint32_t t) override { return WaitFor(t) == 0; }
  // The interface asks for a mutable handle from a const method, hence the cast.
  ThxEventHandle GetHandle() const override { return const_cast<platform::Event*>(&ev); }
  void SetHandle(ThxEventHandle) override {}
};

TEST(EventObj, WaitForMultipleObjectsResults) {
  IhxEventObjPtr e[3] = {ThxEventObj::Create(), ThxEventObj::Create(true), ThxEventObj::Create(true)};
  // Events 1 and 2 are both set; the lowest index is the one reported.
  EXPECT_EQ(ThxEventObj::QuickCheck(3, e, false), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(ThxEventObj::WaitForMultipleObjects(3, e, false, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(ThxEventObj::QuickCheck(3, e, true), WAIT_TIMEOUT);  // undecided
  EXPECT_EQ(ThxEventObj::WaitForMultipleObjects(3, e, true, 20), WAIT_TIMEOUT);
  e[0]->SetEvent();
  EXPECT_EQ(ThxEventObj::QuickCheck(3, e, true), WAIT_OBJECT_0);
  EXPECT_EQ(ThxEventObj::WaitForMultipleObjects(3, e, true, 0), WAIT_OBJECT_0);

  // The first event is set from the start and the second is not, so only a look at the first can
  // give WAIT_OBJECT_0.
  IhxEventObjPtr mixed[2] = {std::make_shared<OtherEvent>(), ThxEventObj::Create()};
  EXPECT_EQ(ThxEventObj::QuickCheck(2, mixed, false), WAIT_TIMEOUT);  // skipped, not looked at
  EXPECT_EQ(ThxEventObj::WaitForMultipleObjects(2, mixed, false, 0), WAIT_OBJECT_0);  // the platform sees it

  IhxEventObjPtr withNull[2] = {nullptr, ThxEventObj::Create()};
  // One null entry fails the whole wait, even with a usable event beside it.
  EXPECT_EQ(ThxEventObj::WaitForMultipleObjects(2, withNull, false, 0), WAIT_FAILED);
  EXPECT_EQ(ThxEventObj::GetEventHandles(2, withNull)[0], nullptr);
}

TEST(EventObj, WaitAllWaitsOnThePlatformUntilBothAreSet) {
  IhxEventObjPtr e[2] = {ThxEventObj::Create(true), ThxEventObj::Create()};
  std::thread setter([&] {
    platform::SleepMs(30);
    e[1]->SetEvent();
  });
  EXPECT_EQ(ThxEventObj::WaitForMultipleObjects(2, e, true, INFINITE), WAIT_OBJECT_0);
  // The setter uses e by reference and must end before e goes out of scope.
  setter.join();
}

TEST(EventObj, MsgWaitWakesOnTheMainThreadsQueue) {
  // Work left in the queue by an earlier test would wake the first wait, which has to time out.
  platform::CheckSynchronize();
  IhxEventObjPtr e[1] = {ThxEventObj::Create()};
  EXPECT_EQ(ThxEventObj::MsgWaitForMultipleObjects(1, e, false, 10, QS_ALLINPUT), WAIT_TIMEOUT);
  // Joined at once, so the work is surely queued before the next wait begins.
  std::thread([] { platform::QueueProc([] {}); }).join();
  // Input is reported as the index after the last event: with one event, WAIT_OBJECT_0 + 1. The
  // wait takes nothing from the queue, so the next call sees the same input, and it returns for it
  // even though wait-all finds its event unset.
  EXPECT_EQ(ThxEventObj::MsgWaitForMultipleObjects(1, e, false, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(ThxEventObj::MsgWaitForMultipleObjects(1, e, true, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(ThxEventObj::MsgWaitForMultipleObjects(1, e, false, 0, 0), WAIT_TIMEOUT);  // no input asked for
  platform::CheckSynchronize();
  // Other threads have no input: only their events end the wait.
  std::thread([] {
    IhxEventObjPtr w[1] = {ThxEventObj::Create()};
    platform::QueueProc([] {});
    EXPECT_EQ(ThxEventObj::MsgWaitForMultipleObjects(1, w, false, 10, QS_ALLINPUT), WAIT_TIMEOUT);
  }).join();
  platform::CheckSynchronize();
}

TEST(GlobalEventObj, MirrorsTheMainThreadQueue) {
  auto g = GlobalEventObj();
  ASSERT_NE(g, nullptr);
  platform::CheckSynchronize();
  EXPECT_FALSE(g->IsSet());
  std::thread([] { platform::QueueProc([] {}); }).join();
  EXPECT_TRUE(g->IsSet());
  platform::CheckSynchronize();
  EXPECT_FALSE(g->IsSet());
  // The end of a thread sets the global event too, without any queued work, and CheckSynchronize
  // clears it again.
  platform::SignalThreadEnded();
  EXPECT_TRUE(g->IsSet());
  platform::CheckSynchronize();
  InitializeHXSync();  // nested start-ups share the one object
  // Undoes only the nested start-up, so the object stays. The second call undoes the one in force
  // before the test and removes it.
  FinalizeHXSync();
  EXPECT_EQ(GlobalEventObj(), g);
  FinalizeHXSync();
  EXPECT_EQ(GlobalEventObj(), nullptr);
  InitializeHXSync();  // the other tests run with it in place
}

TEST(CriticalSection, ReentrantForItsHolderOnly) {
  auto cs = ThxCriticalSection::Create();
  cs->Enter();
  EXPECT_TRUE(cs->TryEnter());
  // Starts as true, so that only a refused TryEnter can turn it false.
  bool other = true;
  std::thread([&] { other = cs->TryEnter(); }).join();
  EXPECT_FALSE(other);
  // Two entries need two Leave calls before another thread can get in.
  cs->Leave();
  cs->Leave();
  std::thread([&] {
    other = cs->TryEnter();
    if (other) cs->Leave();
  }).join();
  EXPECT_TRUE(other);
}

// True when another thread can take the named mutex within a short wait.
bool OtherThreadCanLock(const std::u16string& name) {
  bool got = false;
  std::thread([&] {
    auto m = ThxMutex::Create(name);
    // The mutex object dies with the lambda, which gives the lock back, so a successful probe
    // leaves nothing held.
    got = m && m->Lock(0);
  }).join();
  return got;
}

TEST(Mutex, NestedLocksPerThread) {
  test::IsolatedHome home;
  auto m = ThxMutex::Create(u"ZvNested");
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(m->GetAlreadyExisted());
  // Three locks need three UnLock calls: after two the mutex is still held, and the third one
  // frees it.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(m->Lock(0));
  m->UnLock();
  m->UnLock();
  EXPECT_FALSE(OtherThreadCanLock(u"ZvNested"));
  std::thread([&] { m->UnLock(true); }).join();  // not the owner: nothing
  EXPECT_FALSE(OtherThreadCanLock(u"ZvNested"));
  m->UnLock();
  EXPECT_TRUE(OtherThreadCanLock(u"ZvNested"));
  m->UnLock();  // nothing locked: nothing

  for (int i = 0; i < 4; ++i) m->Lock(INFINITE);
  // With true, one call drops all four nested locks of the owner.
  m->UnLock(true);
  EXPECT_TRUE(OtherThreadCanLock(u"ZvNested"));
}

TEST(Mutex, OthersWaitWhileTheOwnerHolds) {
  test::IsolatedHome home;
  auto m = ThxMutex::Create(u"ZvWait");
  ASSERT_TRUE(m->Lock(0));
  bool got = false;
  std::thread other([&] {
    // The thread makes its own object; the two meet only through the name.
    auto mine = ThxMutex::Create(u"ZvWait");
    got = mine->Lock(INFINITE);
  });
  platform::SleepMs(20);
  // A plain bool is enough: the other thread writes it only after Lock returns, which needs the
  // UnLock below, and the last read follows the join.
  EXPECT_FALSE(got);
  m->UnLock();
  other.join();
  EXPECT_TRUE(got);
}

TEST(Mutex, CreateOpenAndStaticForms) {
  test::IsolatedHome home;
  // Open does not create: an unknown name gives null, while the same call on an existing name
  // below succeeds.
  EXPECT_EQ(ThxMutex::Open(u"ZvAbsent"), nullptr);
  auto first = ThxMutex::Create(u"ZvShared");
  auto second = ThxMutex::Create(u"ZvShared");
  EXPECT_FALSE(first->GetAlreadyExisted());
  EXPECT_TRUE(second->GetAlreadyExisted());
  EXPECT_NE(ThxMutex::Open(u"ZvShared"), nullptr);

  auto locked = ThxMutex::Lock(u"ZvStatic", 0);
  ASSERT_NE(locked, nullptr);
  std::thread([] { EXPECT_EQ(ThxMutex::Lock(u"ZvStatic", 10), nullptr); }).join();
  ThxMutex::UnLock(locked);
  EXPECT_TRUE(OtherThreadCanLock(u"ZvStatic"));
  EXPECT_FALSE(ThxMutex::Lock(IhxMutexPtr(), 0));
  ThxMutex::UnLock(IhxMutexPtr());
  EXPECT_EQ(ThxMutex::Create(u""), nullptr);
}

TEST(Mutex, DroppingTheLastReferenceReleasesTheLock) {
  test::IsolatedHome home;
  auto m = ThxMutex::Create(u"ZvDropped");
  m->Lock(0);
  m->Lock(0);
  // One reset undoes both nested locks without any UnLock.
  m.reset();
  EXPECT_TRUE(OtherThreadCanLock(u"ZvDropped"));
}

}  // namespace
}  // namespace zv
