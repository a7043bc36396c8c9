// Probe subcommands for threads, the message handler and named mutexes.
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "HX.MsgHandler.h"
#include "HX.Sync.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "zvprobe.h"

namespace {

using namespace zv;

// The start-up and shut-down of the services these commands use.
struct Services {
  Services() {
    InitializeHXSync();
    InitializeHXMsgHandler();
  }
  // Teardown is the reverse of the start-up order, and as a destructor it also runs when a command
  // leaves by an exception.
  ~Services() {
    FinalizeHXMsgHandler();
    FinalizeHXSync();
  }
};

const char* YesNo(bool v) { return v ? "yes" : "no"; }

// A pass does nothing but raise the counter. The counter is atomic because the measuring thread
// reads it while the loop is running.
class CountingLoop : public ThxThreadLoop {
 public:
  explicit CountingLoop(int32_t repeat) : ThxThreadLoop(true) { SetAutoRepeatTime(repeat); }
  std::atomic<int> passes{0};

 protected:
  void Loop() override { ++passes; }
};

// Runs the main thread's queue for Ms milliseconds.
void ServeMainThread(uint32_t ms) {
  // Unsigned subtraction stays right when the tick counter wraps: from 4294967290 to 5 it gives
  // 11.
  uint32_t start = GetHighResTickCount();
  while (uint32_t(GetHighResTickCount() - start) < ms) ThxThread::CheckSynchronize(10);
}

double LoopPassesPerSecond() {
  auto t = NewThread<CountingLoop>(100);
  t->UnPauseThread();
  t->WaitForPause(5000);
  // The count is taken after the first wait, so passes made during start-up do not enter the rate.
  int first = t->passes.load();
  uint32_t start = GetHighResTickCount();
  ServeMainThread(2000);
  int passes = t->passes.load() - first;
  // The rate uses the time that really passed, not the nominal 2000 ms. For example, 20 passes in
  // 2005 ms give about 9.98.
  return passes * 1000.0 / double(GetHighResTickCount() - start);
}

double ExtraPassesPerUnPause() {
  auto t = NewThread<CountingLoop>(-1);
  t->UnPauseThread();
  t->WaitForPause(5000);
  const int rounds = 5;
  int before = t->passes.load();
  for (int i = 0; i < rounds; ++i) {
    // The count must be read before the thread is released. Read afterwards, it could already
    // include the new pass, and the loop below would wait for another that might not come.
    int was = t->passes.load();
    t->UnPauseThread();
    while (t->passes.load() == was) ServeMainThread(1);
    t->WaitForPause(5000);
  }
  ServeMainThread(200);  // a loop that kept going would count here
  // The result is 1 when each release causes exactly one pass, while 6 passes in 5 rounds give
  // 1.2.
  return double(t->passes.load() - before) / rounds;
}

// Once told to terminate, this thread still needs the main thread to run a closure before it can
// end. It thus shows whether a main thread that is waiting for it still serves such calls.
class SyncAtEnd : public ThxThread {
 public:
  SyncAtEnd() : ThxThread(false) {}
  std::atomic<bool> ran{false};

 protected:
  void Execute() override {
    while (!Terminated()) Sleep(1);
    Synchronize([this] { ran = true; });
  }
};

// The loop never looks at Terminated, so a polite request cannot end this thread.
class IgnoresTermination : public ThxThread {
 public:
  IgnoresTermination() : ThxThread(false) {}

 protected:
  void Execute() override {
    for (;;) Sleep(50);
  }
};

int Threads(const probe::Args&) {
  Services services;
  std::printf("loop_passes_per_s: %.1f\n", LoopPassesPerSecond());
  std::printf("extra_pass_per_unpause: %g\n", ExtraPassesPerUnPause());
  {
    auto t = NewThread<SyncAtEnd>();
    bool ended = t->WaitForTerminate(5000);
    // Both conditions count: a wait that timed out prints "no" even if the closure has run.
    std::printf("sync_ran_during_wait: %s\n", YesNo(ended && t->ran.load()));
  }
  // The results so far are written out before the step that has to deal with a thread that will
  // not end.
  std::fflush(stdout);
  // The thread is released from its smart pointer so that Destroy is called by hand, once, and can
  // be timed.
  IgnoresTermination* stubborn = NewThread<IgnoresTermination>().release();
  uint32_t start = GetHighResTickCount();
  stubborn->Destroy();
  std::printf("abandoned_after_s: %.1f\n", (GetHighResTickCount() - start) / 1000.0);
  return 0;
}

// The messages are expected to be numbered 0, 1, 2 and so on, so each number must equal the count
// of those received before it. One mismatch clears inOrder for good. The handler keeps a pointer
// to the Inbox, so the handle must be removed before the Inbox goes out of scope.
struct Inbox {
  std::atomic<int> count{0};
  std::atomic<bool> inOrder{true};
  ThxMsgHandlerEvent Event() {
    return [this](const IhxMsgHandleMsgPtr& m) {
      if (m->GetMsg() != count.load()) inOrder = false;
      ++count;
    };
  }
};

int Msg(const probe::Args&) {
  Services services;
  // Work left over from start-up is drained first, so that it cannot disturb the checks below.
  while (ThxThread::CheckSynchronize()) {
  }
  {
    Inbox inbox;
    auto h = ThxMsgHandler::CreateMsgHandle(inbox.Event());
    ThxMsgHandler::Queue(h, 0, 0, 0);
    std::printf("queue_runs_before_return: %s\n", YesNo(inbox.count == 1));
    ThxMsgHandler::PostMessage(h, 1, 0, 0);
    // The state is noted before the queue is served. The answer is "yes" only if the message had
    // not run by then and has run afterwards.
    bool before = inbox.count == 2;
    ThxThread::CheckSynchronize();
    std::printf("post_runs_after_loop: %s\n", YesNo(!before && inbox.count == 2));
    ThxMsgHandler::RemoveHandle(h);
  }
  {
    Inbox inbox;
    auto h = ThxMsgHandler::CreateMsgHandle(inbox.Event());
    // With one message more than the queue size, the sender can fill the queue and still have one
    // call to make.
    const int total = int(ThxMsgHandler::QueueSize) + 1;
    std::atomic<int> returned{0};
    std::thread sender([&] {
      for (int i = 0; i < total; ++i) {
        ThxMsgHandler::Queue(h, i, 0, 0);
        ++returned;
      }
    });
    // Nobody drains until the sender has stood still for a while.
    int last = -1;
    // The timer restarts whenever another call has returned. The wait ends when all calls are back
    // or when none has returned for 300 ms.
    uint32_t still = GetHighResTickCount();
    while (returned.load() < total && uint32_t(GetHighResTickCount() - still) < 300) {
      if (returned.load() != last) {
        last = returned.load();
        still = GetHighResTickCount();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Only finished calls are counted, so the one in which the sender is held is the next: 10
    // returned calls print 11.
    std::printf("sender_blocked_at: %d\n", returned.load() + 1);
    while (returned.load() < total) ThxThread::CheckSynchronize(10);
    // The join comes after the draining loop, because a sender held by a full queue could not
    // finish while this thread waited for it.
    sender.join();
    while (ThxThread::CheckSynchronize()) {
    }
    // A break in the order prints -1, which cannot be mistaken for a count.
    std::printf("delivered_in_order: %d\n", inbox.inOrder ? inbox.count.load() : -1);
    ThxMsgHandler::RemoveHandle(h);
  }
  return 0;
}

int Mutex(const probe::Args& args) {
  const char* usage = "mutex NAME [--hold SECONDS]";
  probe::NeedArgs(args, 1, usage);
  double hold = 0;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--hold" && i + 1 < args.size()) {
      hold = probe::ToDouble(args[++i], "seconds");
      if (hold < 0) throw probe::Error("bad seconds: " + args[i]);
    } else {
      throw probe::Error(std::string("usage: ") + usage);
    }
  }
  // The mutex object lives until the function returns, so during the hold another process can find
  // the name in use.
  IhxMutexPtr m = ThxMutex::Create(Utf8ToUtf16(args[0]));
  if (!m) throw probe::Error("cannot open or create the mutex " + args[0]);
  std::printf("already_existed: %s\n", m->GetAlreadyExisted() ? "true" : "false");
  // The flush lets a waiting process read the line while the mutex is still held.
  std::fflush(stdout);
  if (hold > 0) std::this_thread::sleep_for(std::chrono::milliseconds(int64_t(hold * 1000)));
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("threads", "", Threads);
ZV_PROBE_COMMAND("msg", "", Msg);
ZV_PROBE_COMMAND("mutex", "NAME [--hold SECONDS]", Mutex);
