// The copy of a texture into a translucent window.
#include <gtest/gtest.h>

#include <vector>

#include "HX.ContextSoft.h"
#include "ZV.PresentationsRenderer.Layered.h"
#include "Platform.Ticks.h"
#include "Platform.X11Present.h"
#include "soft_fixture.h"
#include "zv_xvfb.h"

namespace zv {
namespace {

using test::ScopedSoftWindowSystem;
using test::SoftContext;

// Member order matters: the window system is registered before the context is made, and put back
// only after the context and the handle are gone. The constructor body runs once all members
// exist, so the rectangle it adds for window 5 is there before a test asks for a presenter.
struct Layered : ::testing::Test {
  Layered() { ws.System->Windows[5] = {0, 0, 8, 4}; }
  IhxTexturePtr Target(TPixelFormat pf, TAlphaColor color) {
    uint32_t w = 8, h = 4;
    IhxTexturePtr t = context->CreateTexture(w, h, pf, {rtTexture, rtRenderTarget}, nullptr);
    context->SetRenderTarget(t);
    context->Clear(color);
    return t;
  }
  ScopedSoftWindowSystem ws;
  std::shared_ptr<ThxContextSoft> context = SoftContext();
  IhxContextHandlePtr window = ThxDirectXHandle::CreateFromHandle(5);
};

TEST_F(Layered, APremultipliedTextureReachesTheWindowWhileACompositorRuns) {
  ws.System->Composition = true;
  // The clear colour is ARGB and already premultiplied: no channel exceeds the alpha 0x80. On a
  // little-endian machine its BGRA bytes are 10 20 40 80, which read back as one 32-bit value give
  // 0x80402010 again.
  EXPECT_TRUE(UpdateLayeredFromTexture(window, Target(TPixelFormat::BGRA, 0x80402010)));
  EXPECT_EQ(ws.System->Frames->Puts, 1);
  EXPECT_EQ(ws.System->Frames->FirstPixel, 0x80402010u);
  EXPECT_EQ(ws.System->Frames->Width, 8);
}

TEST_F(Layered, OtherFormatsAreConvertedToBGRA) {
  ws.System->Composition = true;
  // The clear stores the colour in RGBA byte order; the window gets it
  // back in BGRA order, the same colour.
  IhxTexturePtr t = Target(TPixelFormat::RGBA, 0xFF402010);
  {
    // The inner block ends this read lock before the update runs, because the update fails on a
    // texture that is still locked.
    auto lock = t->LockRect(nullptr, {tlfReadOnly});
    ASSERT_TRUE(lock);
    const auto* b = static_cast<const uint8_t*>(lock->GetData());
    EXPECT_EQ(std::vector<int>(b, b + 4), (std::vector<int>{0x40, 0x20, 0x10, 0xFF}));
  }
  EXPECT_TRUE(UpdateLayeredFromTexture(window, t));
  // The bytes 40 20 10 FF copied over unconverted would read as 0xFF102040, so this value proves
  // that red and blue were swapped.
  EXPECT_EQ(ws.System->Frames->FirstPixel, 0xFF402010u);
}

TEST_F(Layered, WithoutACompositorTheWindowCannotShowItAndSaysSo) {
  // Composition starts out false in the fake system. Its translucent put then returns false before
  // it reaches the counting, which is why Puts stays 0.
  EXPECT_FALSE(UpdateLayeredFromTexture(window, Target(TPixelFormat::BGRA, 0x80402010)));
  EXPECT_EQ(ws.System->Frames->Puts, 0);
}

TEST_F(Layered, ATextureThatCannotBeLockedLeavesTheWindowUnchanged) {
  ws.System->Composition = true;
  IhxTexturePtr t = Target(TPixelFormat::BGRA, 0xFF000000);
  // The lock lives in a local variable until the test ends, so the texture stays locked during the
  // calls below.
  auto held = t->LockRect(nullptr, {});
  EXPECT_FALSE(UpdateLayeredFromTexture(window, t));
  EXPECT_EQ(ws.System->Frames->Puts, 0);
  EXPECT_FALSE(UpdateLayeredFromTexture(ThxDirectXHandle::CreateFromHandle(0), t));
}

// Frame after frame the window keeps its presenter (and its shared
// memory); a put that fails makes a new one the next time, and another
// window of the handle gets its own.
TEST_F(Layered, ThePresenterIsKeptFromFrameToFrame) {
  ws.System->Composition = true;
  IhxTexturePtr t = Target(TPixelFormat::BGRA, 0x80402010);
  for (int frame = 0; frame < 5; ++frame) EXPECT_TRUE(UpdateLayeredFromTexture(window, t));
  EXPECT_EQ(ws.System->Frames->Puts, 5);
  EXPECT_EQ(ws.System->Presenters, 1);
  // The frames object is shared by the presenters of the fake system, so this reaches the
  // presenter already kept. The next put uses up the refusal and fails, and the one after it
  // succeeds through a second presenter.
  ws.System->Frames->Refusals = 1;
  EXPECT_FALSE(UpdateLayeredFromTexture(window, t));
  EXPECT_TRUE(UpdateLayeredFromTexture(window, t));
  EXPECT_EQ(ws.System->Presenters, 2);
  // Two handles, two presenters, each kept.
  ws.System->Windows[6] = {0, 0, 8, 4};
  // Window 6 had to be in the map first, since the fake system hands out no presenter for an
  // unknown window.
  IhxContextHandlePtr other = ThxDirectXHandle::CreateFromHandle(6);
  EXPECT_TRUE(UpdateLayeredFromTexture(other, t));
  EXPECT_TRUE(UpdateLayeredFromTexture(window, t));
  EXPECT_TRUE(UpdateLayeredFromTexture(other, t));
  // Two presenters came from window 5, before and after the refusal, and one from window 6.
  // Switching between the handles adds none.
  EXPECT_EQ(ws.System->Presenters, 3);
}

// Over a real X server with a compositor running.
TEST(LayeredX11, ATranslucentWindowShowsThePremultipliedPixelsWhileACompositorRuns) {
  // Declared first, so that the server outlives the connection, the context and the handle made
  // after it.
  test::XvfbServer x;
  ASSERT_TRUE(x.Ok());
  auto sys = platform::ThxX11WindowSystem::Connect(x.Display());
  const platform::NativeWindow w = sys->CreateWindow(0, 0, 8, 4, true);
  ASSERT_NE(w, 0u) << "a 32-bit visual";
  platform::RegisterWindowSystem(sys);
  auto context = SoftContext();
  uint32_t tw = 8, th = 4;
  IhxTexturePtr t = context->CreateTexture(tw, th, TPixelFormat::BGRA, {rtTexture, rtRenderTarget}, nullptr);
  context->SetRenderTarget(t);
  context->Clear(0x80402010);
  auto handle = ThxDirectXHandle::CreateFromHandle(w);
  EXPECT_FALSE(UpdateLayeredFromTexture(handle, t)) << "no compositor yet";
  {
    test::BackgroundProgram compositor({"xcompmgr", "-d", x.Display()});
    ASSERT_TRUE(compositor.Ok());
    // The compositor starts in its own process and takes a moment to announce itself, so this
    // polls for up to 500 x 10 ms, about five seconds, and the assertion after it decides.
    for (int i = 0; i < 500 && !sys->CompositionEnabled(); ++i) platform::SleepMs(10);
    ASSERT_TRUE(sys->CompositionEnabled());
    EXPECT_TRUE(UpdateLayeredFromTexture(handle, t));
    uint32_t p = 0;
    // The pixel is read inside the compositor's block, and (3, 2) lies within the 8 x 4 window.
    ASSERT_TRUE(sys->ReadPixel(w, 3, 2, p));
    EXPECT_EQ(p, 0x80402010u);
  }
  // This test registers its window system by hand, without the fixture's scoped object, so it has
  // to clear the registration itself.
  platform::RegisterWindowSystem(nullptr);
}

}  // namespace
}  // namespace zv
