// The surface bridge over the software device: names, the three modes,
// snapshots, the named objects in shared memory and the frame hand-over of
// the shared-handle mode (on a device that offers shared handles).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

#include "HX.Bitmap.h"
#include "HX.ContextSurfaceBridge.h"
#include "context_fixture.h"
#include "soft_fixture.h"

namespace zv {
namespace {

using test::Eventually;
using test::SoftContext;

std::string HexPid() {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", unsigned(getpid()));
  return buf;
}

uint32_t Counter(const std::string& name) { return uint32_t(std::stoul(name.substr(name.rfind('-') + 1))); }

uint32_t FirstPixel(const IhxTexturePtr& t) {
  auto lock = t ? t->LockRect(nullptr, {tlfReadOnly}) : nullptr;
  uint32_t v = 0;
  if (lock) std::memcpy(&v, lock->GetData(), 4);
  return v;
}

std::shared_ptr<ThxContextSurfaceBridge> BridgeOn(const IhxContextPtr& context, int w = 32, int h = 16) {
  auto bridge = ThxContextSurfaceBridge::Create();
  bridge->SetContext(context);
  bridge->SetOutputDims(TRect(0, 0, w, h));
  return bridge;
}

ThxSoftDeviceCaps SharingCaps() {
  ThxSoftDeviceCaps caps;
  caps.SharedHandles = true;
  return caps;
}

TEST(SurfaceBridge, NamesCarryTheProcessIdAndARisingCounter) {
  auto first = ThxContextSurfaceBridge::Create();
  auto second = ThxContextSurfaceBridge::Create();
  const std::string prefix = "ZVN_SURFACE_BRIDGE-" + HexPid() + "-";
  EXPECT_EQ(first->GetSharedName().rfind(prefix, 0), 0u) << first->GetSharedName();
  EXPECT_EQ(Counter(second->GetSharedName()), Counter(first->GetSharedName()) + 1);
}

TEST(SurfaceBridge, TheNamedObjectsAreOwnerOnlySharedMemoryRemovedWithTheBridge) {
  std::string path;
  {
    auto bridge = ThxContextSurfaceBridge::Create();
    ASSERT_TRUE(bridge->ClientEvent());
    ASSERT_TRUE(bridge->ServerEvent());
    for (const std::string suffix : {"", "-Client", "-Server"}) {
      struct stat st {};
      path = "/dev/shm/" + bridge->GetSharedName() + suffix;
      ASSERT_EQ(stat(path.c_str(), &st), 0) << path;
      EXPECT_EQ(st.st_mode & 0777, 0600u) << path;
    }
    // Another opener (the other process) sees the same event.
    auto other = ThxSharedEvent::Create(bridge->GetSharedName() + "-Client");
    ASSERT_TRUE(other);
    EXPECT_FALSE(bridge->ClientEvent()->IsSet());
    other->SetEvent();
    EXPECT_TRUE(bridge->ClientEvent()->IsSet());
    bridge->ClientEvent()->ResetEvent();
    EXPECT_FALSE(other->WaitFor(1));
  }
  struct stat st {};
  EXPECT_NE(stat(path.c_str(), &st), 0) << "removed: " << path;
}

TEST(SurfaceBridge, SharedHandleModeWithoutSharedHandlesKeepsTheHandleZero) {
  auto context = SoftContext();
  auto bridge = BridgeOn(context);
  bridge->SetBridgeMode(sbmSharedHandle);
  EXPECT_EQ(bridge->GetBridgeMode(), sbmSharedHandle);
  EXPECT_EQ(bridge->GetSharedHandle(), 0u);
  EXPECT_TRUE(bridge->ServerEvent()->IsSet()) << "the other side is told of the mode";
}

TEST(SurfaceBridge, SharedHandleModeNeedsAContext) {
  auto bridge = ThxContextSurfaceBridge::Create();
  bridge->SetBridgeMode(sbmSharedHandle);
  EXPECT_EQ(bridge->GetBridgeMode(), sbmManual);
  EXPECT_FALSE(bridge->ServerEvent()->IsSet());
}

TEST(SurfaceBridge, TheSameModeAgainAfterTheFirstUpdateIsNotSignalled) {
  auto bridge = BridgeOn(SoftContext());
  bridge->SetBridgeMode(sbmManual);  // the first time runs Update
  EXPECT_TRUE(bridge->ServerEvent()->IsSet());
  bridge->ServerEvent()->ResetEvent();
  bridge->SetBridgeMode(sbmManual);
  EXPECT_FALSE(bridge->ServerEvent()->IsSet());
}

TEST(SurfaceBridge, ASecondContextIsIgnored) {
  auto first = SoftContext();
  auto bridge = BridgeOn(first);
  bridge->SetContext(SoftContext());
  EXPECT_EQ(bridge->GetContext(), first);
}

TEST(SurfaceBridge, ABitmapAddedInManualModeIsReadBackThroughSurface) {
  auto context = SoftContext();
  auto bridge = BridgeOn(context);
  std::atomic<int> changed{0};
  bridge->SetOnChanged([&](ThxContextSurfaceBridge*) { ++changed; });
  ThxBitmap bitmap{8, 8};
  bitmap.ClearColor(0xFF336699);
  bridge->AddBitmap(bitmap);
  EXPECT_EQ(changed, 1);
  bridge->SetReady(true);
  bridge->SetActivePreview(true);  // no snapshot asked by the read
  EXPECT_EQ(FirstPixel(bridge->GetSurface()), 0xFF336699u);
}

TEST(SurfaceBridge, ReadingBeforeAnythingWasBridgedSwitchesToManualAndAsksOnceOnTheReader) {
  auto bridge = BridgeOn(SoftContext());
  bridge->SetContextHooked(false, true);  // shared-handle mode
  bridge->SetContextHooked(false, false);
  ASSERT_EQ(bridge->GetBridgeMode(), sbmSharedHandle);
  bridge->SetReady(true);
  std::atomic<int> asked{0};
  std::atomic<bool> onReader{false};
  const auto reader = std::this_thread::get_id();
  bridge->SetOnManualUpdate([&](ThxContextSurfaceBridge*) {
    if (std::this_thread::get_id() == reader) {
      ++asked;
      onReader = true;
    }
  });
  EXPECT_FALSE(bridge->GetSurface());
  EXPECT_EQ(bridge->GetBridgeMode(), sbmManual);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(onReader);
}

TEST(SurfaceBridge, NotReadyOrHookedReadsAskForNothing) {
  auto bridge = BridgeOn(SoftContext());
  std::atomic<int> asked{0};
  bridge->SetOnManualUpdate([&](ThxContextSurfaceBridge*) { ++asked; });
  EXPECT_FALSE(bridge->GetSurface());
  bridge->SetReady(true);
  bridge->SetContextHooked(true, false);
  EXPECT_FALSE(bridge->GetSurface());
  EXPECT_EQ(asked, 0);
}

TEST(SurfaceBridge, HookedFlagsChooseTheMode) {
  auto bridge = BridgeOn(SoftContext(SharingCaps()));
  bridge->SetContextHooked(false, true);
  EXPECT_EQ(bridge->GetBridgeMode(), sbmSharedHandle);
  EXPECT_NE(bridge->GetSharedHandle(), 0u) << "the shared texture is made";
  EXPECT_EQ(bridge->GetWidth(), 32u);
  EXPECT_FALSE(bridge->ServerEvent()->IsSet()) << "not signalled on this path";
  bridge->SetContextHooked(true, false);
  EXPECT_EQ(bridge->GetBridgeMode(), sbmManualWithHook);
}

TEST(SurfaceBridge, AnActivePreviewAsksForSnapshotsOnTheBridgeThread) {
  auto bridge = BridgeOn(SoftContext());
  std::atomic<int> asked{0};
  const auto caller = std::this_thread::get_id();
  bridge->SetOnManualUpdate([&](ThxContextSurfaceBridge*) {
    if (std::this_thread::get_id() != caller) ++asked;
  });
  bridge->SetPreviewInterval(5);
  bridge->SetActivePreview(true);
  bridge->SetBridgeMode(sbmManual);
  EXPECT_TRUE(Eventually([&] { return asked >= 2; }));
  bridge->SetActivePreview(false);
}

TEST(SurfaceBridge, TheLastReferenceGoingInsideItsOwnStepFreesTheBridgeWithoutWaitingForItself) {
  auto bridge = BridgeOn(SoftContext());
  std::weak_ptr<ThxContextSurfaceBridge> weak = bridge;
  auto inStep = std::make_shared<std::atomic<bool>>(false);
  auto dropped = std::make_shared<std::atomic<bool>>(false);
  bridge->SetOnManualUpdate([inStep, dropped](ThxContextSurfaceBridge*) {
    *inStep = true;
    while (!*dropped) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  bridge->SetBridgeMode(sbmManual);
  bridge->SetPreviewInterval(1);
  bridge->SetActivePreview(true);
  ASSERT_TRUE(Eventually([&] { return inStep->load(); }));
  bridge.reset();
  EXPECT_FALSE(weak.expired()) << "the running step holds it";
  *dropped = true;
  EXPECT_TRUE(Eventually([&] { return weak.expired(); }));
}

TEST(SurfaceBridge, AFrameSignalOfTheOtherSideAsksForASnapshotInHookedMode) {
  auto bridge = BridgeOn(SoftContext());
  std::atomic<int> asked{0};
  bridge->SetOnManualUpdate([&](ThxContextSurfaceBridge*) { ++asked; });
  bridge->SetBridgeMode(sbmManualWithHook);
  auto client = ThxSharedEvent::Create(bridge->GetSharedName() + "-Client");
  ASSERT_TRUE(client);
  client->SetEvent();
  EXPECT_TRUE(Eventually([&] { return asked == 1; }));
  EXPECT_TRUE(Eventually([&] { return !client->IsSet(); }));
}

TEST(SurfaceBridge, AFrameWrittenWhileTheMutexIsHeldIsCopiedOnceItIsFree) {
  auto context = SoftContext(SharingCaps());
  auto bridge = BridgeOn(context, 8, 8);
  std::atomic<int> changed{0};
  bridge->SetOnChanged([&](ThxContextSurfaceBridge*) { ++changed; });
  bridge->SetBridgeMode(sbmSharedHandle);
  ASSERT_NE(bridge->GetSharedHandle(), 0u);

  // The other side signals a frame while it holds the mutex, and holds it
  // a while longer.
  std::atomic<bool> release{false}, held{false};
  std::thread other([&] {
    auto mutex = ThxSharedMutex::Create(bridge->GetSharedName());
    auto client = ThxSharedEvent::Create(bridge->GetSharedName() + "-Client");
    ASSERT_TRUE(mutex && client);
    ASSERT_TRUE(mutex->Lock(1000));
    held = true;
    client->SetEvent();
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    mutex->UnLock();
  });
  while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  EXPECT_EQ(changed, 0) << "not copied while the mutex is held";
  EXPECT_TRUE(bridge->ClientEvent()->IsSet()) << "the signal stays until the copy";
  release = true;
  other.join();
  EXPECT_TRUE(Eventually([&] { return changed == 1; }));
  EXPECT_FALSE(bridge->ClientEvent()->IsSet());
  bridge->SetReady(true);
  EXPECT_TRUE(bridge->GetSurface());
}

}  // namespace
}  // namespace zv
