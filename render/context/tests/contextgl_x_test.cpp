// The GL device's window swap chains over a real X server (Xvfb, with
// Mesa's llvmpipe): an output window on the second of two monitors shows
// what was drawn, and keeps showing it after a resize and a device reset.
#include <gtest/gtest.h>

#include "Platform.Monitors.h"
#include "Platform.X11Present.h"
#include "gl_fixture.h"
#include "zv_xvfb.h"

namespace zv {
namespace {

TEST(GLSwapChain, AnOutputOnTheSecondMonitorShowsItsSlideThroughAResizeAndAReset) {
  test::XvfbServer x({}, "2560x1024x24");
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
  test::ScopedGLDisplayOn on(x.Display());
  auto sys = platform::ThxX11WindowSystem::Connect(x.Display());
  platform::RegisterWindowSystem(sys);
  platform::ThxMonitorListOverride monitors(
      {{0, true, 0, 0, 1280, 1024, "A", ""}, {1, false, 1280, 0, 1280, 1024, "B", ""}});
  const platform::NativeWindow w = sys->CreateWindow(1280, 0, 640, 360);
  ASSERT_NE(w, 0u);
  {
    ZV_GL_CONTEXT(c, w);
    ASSERT_TRUE(ThxGLDisplay::Get()->HasWindows());
    EXPECT_EQ(c->PresentParamsEx().MonitorNum, 1);
    auto frame = [&] {
      if (!c->BeginScene()) return false;
      c->Clear(0xFF204060);
      c->FillRect(0xFFFFC000, ThxVectorRectF::Create({40, 40}, 200, 100));
      c->ResetStates();
      const bool shown = c->Present(false);
      c->EndScene();
      return shown;
    };
    auto pixel = [&](int px, int py) {
      uint32_t p = 0;
      EXPECT_TRUE(sys->ReadPixel(w, px, py, p));
      return p;
    };
    auto chain = std::dynamic_pointer_cast<ThxSwapChainGL>(c->GetMainSwapChain());
    ASSERT_TRUE(chain);
    ASSERT_TRUE(frame());
    EXPECT_TRUE(chain->HasSurface());
    EXPECT_EQ(pixel(10, 10), 0x204060u);
    EXPECT_EQ(pixel(100, 60), 0xFFC000u);
    EXPECT_EQ(pixel(639, 359), 0x204060u);

    // The window grows: the chain is made again at the next frame, once.
    sys->ResizeWindow(w, 800, 450);
    auto handle = std::dynamic_pointer_cast<ThxDirectXHandle>(c->GetInitParams()->GetOutputHandle());
    ASSERT_TRUE(handle);
    handle->UpdateSwapChainSize();
    const int made = chain->ChainCreations();
    ASSERT_TRUE(frame());
    ASSERT_TRUE(frame());
    EXPECT_EQ(chain->ChainCreations(), made + 1);
    EXPECT_EQ(pixel(799, 449), 0x204060u);
    EXPECT_EQ(pixel(100, 60), 0xFFC000u);

    // The device is lost: the next scene resets it (with a new chain) and
    // the window shows on.
    c->SimulateDeviceLoss();
    EXPECT_TRUE(c->GetResetNeeded());
    sys->ResizeWindow(w, 800, 450);
    ASSERT_TRUE(frame());
    EXPECT_FALSE(c->GetResetNeeded());
    EXPECT_EQ(pixel(100, 60), 0xFFC000u);
    EXPECT_EQ(pixel(700, 400), 0x204060u);
  }
  platform::RegisterWindowSystem(nullptr);
}

}  // namespace
}  // namespace zv
