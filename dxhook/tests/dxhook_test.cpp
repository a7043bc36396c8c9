// The DirectX hook core on the memory backend, with a stand-in main
// program answering 1548 and 1549 on this process's pipe.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "HX.DXMemoryGraphics.h"
#include "hxHookDXObj.h"
#include "zv_test_support.h"

namespace zv {
namespace {

constexpr uint64_t kShow = 0x5001;
constexpr ThxDXTextureDesc kDesc{64, 36, kDXFormatBGRA};

class DXHookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Memory = std::make_shared<test::ThxMemoryGraphics>();
    Handle = Memory->AddSharedTexture(kDesc);
    Program = std::make_unique<test::ThxDXStandIn>(kShow, Handle, kDesc);
    RegisterDXHookGraphics(Memory);
  }
  void TearDown() override {
    DXFreeHooks();
    RegisterDXHookGraphics(nullptr);
    Program.reset();
  }
  int32_t Copied() { return DXHookSingleton() ? DXHookSingleton()->CopiedCount() : -1; }

  test::IsolatedHome Home;
  std::shared_ptr<test::ThxMemoryGraphics> Memory;
  uint64_t Handle = 0;
  std::unique_ptr<test::ThxDXStandIn> Program;
};

TEST_F(DXHookTest, FramesAreCopiedIntoTheSharedTexture) {
  DXInitHooks();
  ASSERT_TRUE(DXHookSingleton());
  test::ThxMemorySwapChain swapChain(*Memory, kShow, kDesc);
  Program->ResetClient();
  swapChain.Present();
  swapChain.Present();
  EXPECT_EQ(swapChain.Presented, 2);
  EXPECT_EQ(Copied(), 2);
  EXPECT_EQ(Memory->Shared(Handle)->Pixels.front(), 2u);  // the second frame
  EXPECT_TRUE(Program->ClientSet());
  EXPECT_EQ(Program->Requests(kDXMsgTextureHooked), 1);  // fetched once
}

struct SkipCase {
  const char* Name;
  ThxDXTextureDesc Back;
  bool ZeroHandle;
  bool Busy;
};

class DXHookSkipTest : public DXHookTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(DXHookSkipTest, FrameIsSkippedWithoutChangingThePath) {
  if (GetParam().ZeroHandle) Program->SharedHandle = 0;
  DXInitHooks();
  ASSERT_TRUE(DXHookSingleton());
  test::ThxMemorySwapChain swapChain(*Memory, kShow, GetParam().Back);
  if (GetParam().Busy) Program->Hold();
  swapChain.Present();
  Program->Free();
  EXPECT_EQ(swapChain.Presented, 1);
  EXPECT_EQ(Copied(), 0);
  EXPECT_EQ(DXHookSingleton()->CopyPath(), 11);
}

INSTANTIATE_TEST_SUITE_P(Skips, DXHookSkipTest,
                         ::testing::Values(SkipCase{"busy", kDesc, false, true},
                                           SkipCase{"zero_handle", kDesc, true, false},
                                           SkipCase{"other_size", {32, 36, kDXFormatBGRA}, false, false},
                                           SkipCase{"other_format", {64, 36, 28}, false, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DXHookTest, OnlyAMissingD3D11DeviceSwitchesToD3D10) {
  DXInitHooks();
  test::ThxMemorySwapChain swapChain(*Memory, kShow, kDesc);
  swapChain.HasD3D11 = false;
  swapChain.Present();
  EXPECT_EQ(Copied(), 1);
  EXPECT_EQ(DXHookSingleton()->CopyPath(), 10);
  EXPECT_EQ(Memory->Flushes.load(), 1);
}

TEST_F(DXHookTest, OtherWindowsAreNotCopiedUnlessRenderAll) {
  Program->RenderAll = false;
  DXInitHooks();
  test::ThxMemorySwapChain other(*Memory, 0x7777, kDesc);
  other.Present();
  EXPECT_EQ(other.Presented, 1);
  EXPECT_EQ(Copied(), 0);
}

TEST_F(DXHookTest, ServerSignalFetchesTheTextureAgain) {
  DXInitHooks();
  test::ThxMemorySwapChain swapChain(*Memory, kShow, kDesc);
  swapChain.Present();
  Program->SignalServer();
  swapChain.Present();
  swapChain.Present();
  EXPECT_EQ(Program->Requests(kDXMsgTextureHooked), 2);
}

TEST_F(DXHookTest, NoDXGIMeansNoHookAndNoDetour) {
  Memory->DXGILoaded = false;
  DXInitHooks();
  EXPECT_FALSE(DXHookSingleton());
  EXPECT_FALSE(Memory->PresentDetoured());
  EXPECT_FALSE(Memory->MonitorDetoured());
  DXSetOutputRect({1, 2, 3, 4}, true);  // nothing to set
  ThxDXMonitorInfo info;
  EXPECT_TRUE(Memory->GetMonitorInfo(1, info));
  EXPECT_EQ(info.rcMonitor.Right, 1920);
}

TEST_F(DXHookTest, RefusedOrResultlessSurfaceReplyFailsTheInit) {
  for (bool omit : {false, true}) {
    Program->SurfaceResult = 0;
    Program->OmitResult = omit;
    DXInitHooks();
    EXPECT_FALSE(DXHookSingleton()) << omit;
    EXPECT_FALSE(Memory->PresentDetoured()) << omit;
  }
}

TEST_F(DXHookTest, SecondInitFetchesAgainWithoutSecondDetours) {
  DXInitHooks();
  auto first = DXHookSingleton();
  DXInitHooks();
  EXPECT_EQ(DXHookSingleton(), first);
  EXPECT_EQ(Program->Requests(kDXMsgSharedSurface), 2);
  EXPECT_EQ(Memory->PresentDetours(), 1);
  first.reset();
  Program->SurfaceResult = 0;
  DXInitHooks();  // the fetch fails: the hook goes with its detours
  EXPECT_FALSE(DXHookSingleton());
  EXPECT_FALSE(Memory->PresentDetoured());
  EXPECT_FALSE(Memory->MonitorDetoured());
}

TEST_F(DXHookTest, OutputRectReplacesTheMonitorWhileActive) {
  DXInitHooks();
  DXSetOutputRect({100, 50, 740, 410}, true);
  ThxDXMonitorInfo info;
  ASSERT_TRUE(Memory->GetMonitorInfo(1, info));
  EXPECT_EQ(info.rcMonitor.Left, 100);
  EXPECT_EQ(info.rcMonitor.Top, 50);
  EXPECT_EQ(info.rcMonitor.Right, 740);
  EXPECT_EQ(info.rcMonitor.Bottom, 410);
  EXPECT_EQ(info.rcWork.Bottom, 1040);  // the work area keeps its value
  DXSetOutputRect({100, 50, 740, 410}, false);
  ASSERT_TRUE(Memory->GetMonitorInfo(1, info));
  EXPECT_EQ(info.rcMonitor.Right, 1920);
}

TEST(DXHookLibrary, ExportsBothEntriesAndDoesNothingWithoutDXGI) {
  test::IsolatedHome home;
  void* library = dlopen((test::BinDir() + "/hxHookDX.64.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_TRUE(library) << dlerror();
  auto init = reinterpret_cast<void (*)()>(dlsym(library, "InitHooks"));
  ASSERT_TRUE(init);
  EXPECT_TRUE(dlsym(library, "SetOutputRect"));
  init();  // no graphics backend in the library: nothing is hooked
  dlclose(library);
}

// The product registers no graphics backend here: the core hooks nothing,
// and the built library binds both exports and does nothing when called.
TEST(DXHookProbe, TheBuiltHookFindsNoDXGIAndItsLibraryExportsBothEntries) {
  test::IsolatedHome home;
  auto run = test::RunProbe("zvprobe-dxhook", {"hooks"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(test::ProbeValue(run.out, "graphics"), "none");
  EXPECT_EQ(test::ProbeValue(run.out, "init"), "0");
  EXPECT_EQ(test::ProbeValue(run.out, "present_detour"), "0");
  EXPECT_EQ(test::ProbeValue(run.out, "InitHooks"), "exported");
  EXPECT_EQ(test::ProbeValue(run.out, "SetOutputRect"), "exported");
  EXPECT_EQ(test::ProbeValue(run.out, "unloaded"), "yes");
  auto missing = test::RunProbe("zvprobe-dxhook", {"hooks", home.path() + "/none.so"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.err.rfind("error: the hook library did not load", 0), 0u) << missing.err;
}

}  // namespace
}  // namespace zv
