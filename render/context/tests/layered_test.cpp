// The copy of a texture into a translucent window.
#include <gtest/gtest.h>

#include <vector>

#include "HX.ContextSoft.h"
#include "ZV.PresentationsRenderer.Layered.h"
#include "soft_fixture.h"

namespace zv {
namespace {

using test::ScopedSoftWindowSystem;
using test::SoftContext;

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
    auto lock = t->LockRect(nullptr, {tlfReadOnly});
    ASSERT_TRUE(lock);
    const auto* b = static_cast<const uint8_t*>(lock->GetData());
    EXPECT_EQ(std::vector<int>(b, b + 4), (std::vector<int>{0x40, 0x20, 0x10, 0xFF}));
  }
  EXPECT_TRUE(UpdateLayeredFromTexture(window, t));
  EXPECT_EQ(ws.System->Frames->FirstPixel, 0xFF402010u);
}

TEST_F(Layered, WithoutACompositorTheWindowCannotShowItAndSaysSo) {
  EXPECT_FALSE(UpdateLayeredFromTexture(window, Target(TPixelFormat::BGRA, 0x80402010)));
  EXPECT_EQ(ws.System->Frames->Puts, 0);
}

TEST_F(Layered, ATextureThatCannotBeLockedLeavesTheWindowUnchanged) {
  ws.System->Composition = true;
  IhxTexturePtr t = Target(TPixelFormat::BGRA, 0xFF000000);
  auto held = t->LockRect(nullptr, {});
  EXPECT_FALSE(UpdateLayeredFromTexture(window, t));
  EXPECT_EQ(ws.System->Frames->Puts, 0);
  EXPECT_FALSE(UpdateLayeredFromTexture(ThxDirectXHandle::CreateFromHandle(0), t));
}

}  // namespace
}  // namespace zv
