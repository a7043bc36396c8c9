// The renderer in the lock order: a device reset while its paint thread
// animates, its destruction while a pass waits for busy controllers, and a
// child's lock while the child is attached to a master.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HX.ContextSoft.h"
#include "ZV.OffscreenWindows.h"
#include "ZV.PatternController.h"
#include "ZV.PresentationsRenderer.h"
#include "ZV.WaitUntil.h"

namespace zv {
namespace {

using test::ThxPatternController;
using test::WaitUntil;

std::unique_ptr<ThxPresentationsRenderer> LiveRenderer(ThxPresentationDisplayMode Mode, const TRect& Size) {
  ThxContext::RegisterDefaultCreateMethod([] { return ThxContextSoft::CreateContext(); });
  auto renderer = std::make_unique<ThxPresentationsRenderer>(Mode, dtMain);
  EXPECT_TRUE(renderer->Init(ThxDirectXHandle::CreateFromHandle(0), Size, false, false, false));
  return renderer;
}

// Threads of this process whose name starts so (names are cut at 15
// characters).
int ThreadsNamed(const std::string& Prefix) {
  int n = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name.rfind(Prefix, 0) == 0) ++n;
  }
  return n;
}

// Holds the locks of the controllers on a thread of its own until freed.
class ThxControllerLocksHolder {
 public:
  explicit ThxControllerLocksHolder(std::vector<ThxShowController*> Controllers)
      : FThread([this, Controllers] {
          for (ThxShowController* c : Controllers) c->Lock();
          {
            std::unique_lock lock(FMutex);
            FHeld = true;
            FChanged.notify_all();
            FChanged.wait(lock, [this] { return FRelease; });
          }
          for (ThxShowController* c : Controllers) c->UnLock();
        }) {
    std::unique_lock lock(FMutex);
    FChanged.wait(lock, [this] { return FHeld; });
  }
  ~ThxControllerLocksHolder() {
    {
      std::lock_guard lock(FMutex);
      FRelease = true;
    }
    FChanged.notify_all();
    FThread.join();
  }

 private:
  std::mutex FMutex;
  std::condition_variable FChanged;
  bool FHeld = false, FRelease = false;
  std::thread FThread;
};

// The paint thread waits for the context's monitor in BeginScene when the
// device is lost; the reset on the main thread must pause it before taking
// the monitor, not hold the monitor while it waits for the pause.
TEST(RendererLockOrder, AResetOnTheMainThreadWhileALiveRendererAnimatesSucceeds) {
  ThxPatternController controller;
  auto renderer = LiveRenderer(dmLive, TRect(0, 0, 320, 240));
  renderer->AddShowController(&controller);
  auto soft = std::dynamic_pointer_cast<ThxContextSoft>(renderer->Context());
  ASSERT_TRUE(soft);
  renderer->StartAnimation();
  ASSERT_TRUE(WaitUntil([&] { return controller.Renders.load() >= 2; }));
  for (int round = 0; round < 3; ++round) {
    soft->SimulateDeviceLoss();
    ASSERT_TRUE(soft->Reset()) << "round " << round;
    EXPECT_FALSE(soft->GetResetNeeded());
    const int before = controller.Renders.load();
    ASSERT_TRUE(WaitUntil([&] { return controller.Renders.load() > before + 2; })) << "painting goes on";
  }
  EXPECT_GE(controller.Resets.load(), 3);
  renderer->StopAnimation();
}

// Freeing a renderer whose pass waits for three busy controller locks cuts
// the pass short and waits for its end: no paint thread is left running
// on the freed renderer.
TEST(RendererLockOrder, FreeingARendererWhosePassWaitsForBusyControllersEndsThePassFirst) {
  const int threadsBefore = ThreadsNamed("ThreadRenderer");
  ThxPatternController first;
  ThxPatternController busy[3];
  std::atomic<bool> passStarted{false};
  first.OnRender = [&] { passStarted = true; };
  auto renderer = LiveRenderer(dmLive, TRect(0, 0, 64, 48));
  renderer->AddShowController(&first);
  for (ThxPatternController& c : busy) renderer->AddShowController(&c);
  {
    ThxControllerLocksHolder holder({&busy[0], &busy[1], &busy[2]});
    renderer->PaintThread();
    ASSERT_TRUE(WaitUntil([&] { return passStarted.load(); }));
    renderer.reset();
    EXPECT_EQ(ThreadsNamed("ThreadRenderer"), threadsBefore) << "the paint thread was abandoned";
  }
  for (ThxPatternController& c : busy) EXPECT_EQ(c.Renders.load(), 0);
}

// A thread holds an unattached child's own lock while the child is given a
// master: the attachment waits for that lock, so the holder's unlock
// releases the lock it took, and the master's lock is left free.
TEST(RendererLockOrder, AttachingAChildWaitsForALockHeldOnItAndTheUnlockReleasesTheOneTaken) {
  ThxPresentationsRenderer master(dmLive, dtMain);
  auto child = std::make_unique<ThxPresentationsRenderer>(dmFoldBack, dtFoldBack);
  std::mutex m;
  std::condition_variable cv;
  bool held = false, go = false;
  std::thread holder([&] {
    child->Lock();
    {
      std::unique_lock lock(m);
      held = true;
      cv.notify_all();
      cv.wait(lock, [&] { return go; });
    }
    child->UnLock();
  });
  {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return held; });
  }
  std::atomic<bool> attached{false};
  std::thread attacher([&] {
    child->SetMasterRenderer(&master);
    attached = true;
  });
  // Either the attachment is done (it did not wait) or it holds the
  // master's lock while it waits for the child's.
  while (!attached) {
    if (!master.TryLock()) break;
    master.UnLock();
    std::this_thread::yield();
  }
  {
    std::lock_guard lock(m);
    go = true;
  }
  cv.notify_all();
  holder.join();
  attacher.join();
  EXPECT_EQ(child->MasterRenderer(), &master);
  EXPECT_EQ(master.Lock(), 1) << "the master's lock count went wrong";
  master.UnLock();
  // The child's own lock is free again: taking it through the guard after
  // detaching must not block.
  child->SetMasterRenderer(nullptr);
  EXPECT_TRUE(child->TryLock());
  child->UnLock();
}

// A guard taken on a child releases its master's lock even when the child
// was detached inside it.
TEST(RendererLockOrder, AGuardReleasesTheLockItTookAfterTheChildWasDetached) {
  ThxPresentationsRenderer master(dmLive, dtMain);
  ThxPresentationsRenderer child(dmFoldBack, dtFoldBack, &master);
  {
    ThxRenderLock lock(child);
    child.SetMasterRenderer(nullptr);
  }
  bool free = false;
  std::thread other([&] {
    free = master.TryLock();
    if (free) master.UnLock();
  });
  other.join();
  EXPECT_TRUE(free);
  EXPECT_EQ(master.Lock(), 1);
  master.UnLock();
}

}  // namespace
}  // namespace zv
