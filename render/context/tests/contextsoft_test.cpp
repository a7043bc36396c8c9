// The software device: textures and render targets in memory, their locks,
// copies and pools, the capability rules, presentation parameters and the
// device-loss protocol.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "HX.Bitmap.h"
#include "HX.ContextSoft.h"
#include "HX.ContextSurfaceBuffer.h"
#include "Platform.Monitors.h"
#include "context_fixture.h"
#include "soft_fixture.h"

namespace zv {
namespace {

using test::PixelAt;
using test::SoftContext;

constexpr TPixelFormat kBGRA = TPixelFormat::BGRA;

// Reads one 4-byte pixel at y * pitch + x * 4 from the start of the lock; with a pitch of 16,
// pixel (2, 1) lies at byte 24. The coordinates count from the corner of the locked rectangle, not
// of the texture, and nothing checks them against its size. The copy through memcpy avoids any
// demand on alignment.
uint32_t Pixel(const IhxTextureLockPtr& lock, int x, int y) {
  uint32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(lock->GetData()) + ptrdiff_t(y) * lock->GetPitch() + x * 4, 4);
  return v;
}

// The counterpart of Pixel, with the same addressing. It changes only the memory of the lock;
// whether the texture sees the value depends on the kind of texture and the flags of the lock.
void PutPixel(const IhxTextureLockPtr& lock, int x, int y, uint32_t v) {
  std::memcpy(static_cast<uint8_t*>(lock->GetData()) + ptrdiff_t(y) * lock->GetPitch() + x * 4, &v, 4);
}

// The size is passed by value because CreateTexture takes it by reference and writes the size
// really made back into it. Callers of this helper read that size from the texture instead. A
// refused request comes back as null.
IhxTexturePtr Create(const std::shared_ptr<ThxContextSoft>& c, uint32_t w, uint32_t h, ThxResourceTypes types,
                     const IhxTexturePtr& shared = nullptr) {
  return c->CreateTexture(w, h, kBGRA, types, shared);
}

// Fills a texture through a write lock.
void Fill(const IhxTexturePtr& t, uint32_t v) {
  // The lock ends with this function, so the texture can be locked again by the caller. A failed
  // assertion leaves only this helper, and the calling test goes on.
  auto lock = t->LockRect(nullptr, {});
  ASSERT_TRUE(lock);
  for (uint32_t y = 0; y < t->GetHeight(); ++y)
    for (uint32_t x = 0; x < t->GetWidth(); ++x) PutPixel(lock, int(x), int(y), v);
}

// A refused lock gives 0xDEADBEEF, a value no test here writes, so it fails the comparison instead
// of dereferencing null. The lock is released on return; a caller that still holds a lock on the
// same texture gets the marker value.
uint32_t Read(const IhxTexturePtr& t, int x, int y) {
  auto lock = t->LockRect(nullptr, {tlfReadOnly});
  return lock ? Pixel(lock, x, y) : 0xDEADBEEF;
}

// A blend value first set after a save goes back to the device's own
// value on restore, as every value set since the save does.
TEST(SoftDevice, RestoringAStateUndoesABlendValueFirstSetAfterTheSave) {
  auto c = SoftContext();
  // The test depends on this value never having been set, since otherwise the save would hold an
  // entry for it.
  ASSERT_EQ(c->RenderStates().count(rsSrcBlendAlpha), 0u);
  ThxContextStatePtr state = c->SaveState();
  c->SetRenderState(rsSrcBlendAlpha, rsvBlendZero);
  // The second state does have a saved value, so the one restore covers both cases: back to the
  // saved value and back to the default.
  c->SetRenderState(rsSrcBlend, rsvBlendZero);
  ASSERT_EQ(c->BlendState().SrcBlendAlpha, rsvBlendZero);
  c->RestoreState(state);
  EXPECT_EQ(c->BlendState().SrcBlendAlpha, ThxSoftBlendState().SrcBlendAlpha);
  EXPECT_EQ(c->BlendState().SrcBlend, rsvBlendOne) << "the saved value";
  // The entry itself must be gone. A default stored in its place would pass the check of the blend
  // state but would count as set from then on.
  EXPECT_EQ(c->RenderStates().count(rsSrcBlendAlpha), 0u);
}

TEST(SoftDevice, AClearedRenderTargetReadsBackAsPremultipliedBGRA) {
  auto c = SoftContext();
  IhxTexturePtr target = Create(c, 320, 240, {rtTexture, rtRenderTarget});
  ASSERT_TRUE(target);
  c->SetRenderTarget(target);
  c->Clear(0xFF336699);
  auto lock = target->LockRect(nullptr, {tlfReadOnly});
  ASSERT_TRUE(lock);
  // Row 10, pixel 10: ten pitches and then 40 bytes. The bytes are compared one by one to pin
  // their order in memory: 0xFF336699 lies there as blue 99, green 66, red 33, alpha FF.
  const auto* p = static_cast<const uint8_t*>(lock->GetData()) + 10 * lock->GetPitch() + 10 * 4;
  EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int>{0x99, 0x66, 0x33, 0xFF}));
}

TEST(SoftDevice, ARectangleClearIsRoundedAndClipped) {
  auto c = SoftContext();
  IhxTexturePtr target = Create(c, 8, 8, {rtRenderTarget});
  c->SetRenderTarget(target);
  c->Clear(0);
  // The edges are rounded half to even, so 5.5 becomes 6 and 2.5 becomes 2. Then the top of -3 is
  // clipped to 0 and the right edge of 20 to the width of 8.
  c->Clear(0xFF00FF00, ThxVectorRectF::Create(5.5f, -3, 20, 2.5f));  // 6..8 x 0..2
  // Column 5 and row 2 lie just outside the cleared area and must keep the zero of the first
  // clear.
  EXPECT_EQ(Read(target, 5, 0), 0u);
  EXPECT_EQ(Read(target, 6, 0), 0xFF00FF00u);
  EXPECT_EQ(Read(target, 7, 1), 0xFF00FF00u);
  EXPECT_EQ(Read(target, 7, 2), 0u);
}

struct DimsCase {
  ThxSoftDeviceCaps Caps;
  uint32_t W, H, WantW, WantH;
};

TEST(SoftDevice, TexturesFollowThePowerOfTwoAndSquareRules) {
  // Each side is rounded up on its own, 1280 to 2048 and 720 to 1024, and a side that is a power
  // of two already, such as 1, stays. The square rule then raises the smaller side to the larger,
  // so 300 by 200 becomes 300 by 300.
  const DimsCase cases[] = {
      {{true, false, false, false}, 1280, 720, 2048, 1024},
      {{true, false, true, false}, 1280, 720, 2048, 2048},
      {{true, false, false, false}, 1920, 1080, 2048, 2048},
      {{true, false, false, false}, 1, 3, 1, 4},
      {{true, true, false, false}, 1280, 720, 1280, 720},  // allowed with conditions
      {{false, false, true, false}, 300, 200, 300, 300},
      {{}, 1280, 720, 1280, 720},
  };
  for (const auto& k : cases) {
    auto c = SoftContext(k.Caps);
    // Copies are needed because the call overwrites them with the size made, while the case keeps
    // the size asked for.
    uint32_t w = k.W, h = k.H;
    IhxTexturePtr t = c->CreateTexture(w, h, kBGRA, {rtTexture}, nullptr);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetWidth(), k.WantW) << k.W << "x" << k.H;
    EXPECT_EQ(t->GetHeight(), k.WantH) << k.W << "x" << k.H;
    EXPECT_EQ(w, k.WantW);
  }
}

// Sizes above the device's largest texture side are refused as a device
// refuses them: a width of 2^30 + 16 made a 64-byte row pitch before.
TEST(SoftDevice, TexturesLargerThanTheDeviceMaximumAreRefused) {
  auto c = SoftContext();
  // The limit of 16384 holds for each side and for every kind of resource tried here, so each is
  // tested at the limit and one above it.
  for (ThxResourceTypes types : {ThxResourceTypes{rtTexture}, ThxResourceTypes{rtTexture, rtRenderTarget},
                                 ThxResourceTypes{rtRenderTarget}, ThxResourceTypes{rtOffScreen}}) {
    EXPECT_TRUE(Create(c, 16384, 1, types));
    EXPECT_TRUE(Create(c, 1, 16384, types));
    EXPECT_FALSE(Create(c, 16385, 1, types));
    EXPECT_FALSE(Create(c, 1, 16385, types));
    // At four bytes a pixel this row takes 2^32 + 64 bytes, which wraps to 64 in 32 bits. The
    // width has to be refused before such a product is used.
    EXPECT_FALSE(Create(c, (1u << 30) + 16, 1, types));
  }
  ThxSoftDeviceCaps small;
  small.MaxTextureSize = 64;
  EXPECT_TRUE(Create(SoftContext(small), 64, 64, {rtTexture}));
  EXPECT_FALSE(Create(SoftContext(small), 65, 64, {rtTexture}));
  // Rounded up to a power of two, the size is checked as made.
  ThxSoftDeviceCaps pow2;
  pow2.PowerOfTwoOnly = true;
  pow2.MaxTextureSize = 64;
  // The width is 65, which rounds up to 128 and exceeds 64. A width of 33 rounds up to 64, exactly
  // the limit, and is accepted.
  EXPECT_FALSE(Create(SoftContext(pow2), 33 + 32, 8, {rtTexture}));
  EXPECT_TRUE(Create(SoftContext(pow2), 33, 8, {rtTexture}));
  // A surface whose row no pitch holds is not made at all.
  EXPECT_THROW(ThxSoftSurface((1u << 30) + 16, 1, kBGRA), std::length_error);
}

TEST(SoftDevice, ResourceFlagsFollowWhatWasAskedFor) {
  auto c = SoftContext();
  // A render target is volatile, and gets rfLockable only when rtLockable is asked for, while a
  // plain texture gets it unasked. The flag is no condition for LockRect: the tests below lock
  // render targets made without it.
  struct Case {
    ThxResourceTypes Types;
    ThxResourceFlags Flags;
  } const cases[] = {
      {{rtTexture}, {rfLockable}},
      {{rtTexture, rtRenderTarget}, {rfVolatile}},
      {{rtRenderTarget}, {rfVolatile}},
      {{rtRenderTarget, rtLockable}, {rfVolatile, rfLockable}},
      {{rtTexture, rtRenderTarget, rtLockable}, {rfVolatile, rfLockable}},
      {{rtOffScreen}, {}},
  };
  for (const auto& k : cases) {
    IhxTexturePtr t = Create(c, 4, 4, k.Types);
    ASSERT_TRUE(t) << k.Types.Bits();
    EXPECT_EQ(t->GetResourceFlags().Bits(), k.Flags.Bits()) << k.Types.Bits();
  }
  // An empty set of types names no kind of resource, and the result is null.
  EXPECT_FALSE(Create(c, 4, 4, {}));
  // This calls the context directly because Create fixes the format to BGRA; the reference
  // parameters need variables to bind to.
  uint32_t w = 4, h = 4;
  EXPECT_FALSE(c->CreateTexture(w, h, TPixelFormat::BGR4, {rtTexture}, nullptr)) << "no device format";
}

TEST(SoftDevice, SharedHandlesExistOnlyWhereTheDeviceOffersThem) {
  auto plain = SoftContext();
  EXPECT_FALSE(plain->GetDeviceCaps().Contains(ccSharedHandleSupport));
  // A request for sharing that the device cannot meet fails as a whole; no unshared texture is
  // returned in its place.
  EXPECT_FALSE(Create(plain, 16, 16, {rtShareable}));
  EXPECT_FALSE(Create(plain, 16, 16, {rtTexture, rtRenderTarget, rtShareable}));

  ThxSoftDeviceCaps caps;
  caps.SharedHandles = true;
  auto sharing = SoftContext(caps);
  EXPECT_TRUE(sharing->GetDeviceCaps().Contains(ccSharedHandleSupport));
  // Even with shared handles on, an off-screen surface cannot be shared.
  EXPECT_FALSE(Create(sharing, 16, 16, {rtOffScreen, rtShareable}));
  IhxTexturePtr first = Create(sharing, 16, 16, {rtTexture, rtRenderTarget, rtShareable});
  ASSERT_TRUE(first);
  auto soft = std::dynamic_pointer_cast<ThxTextureSoft>(first);
  EXPECT_NE(soft->SharedHandle(), 0u);
  EXPECT_TRUE(first->GetResourceFlags().Contains(rfShareable));
  // A texture made from the shared one opens the same memory.
  IhxTexturePtr opened = Create(sharing, 16, 16, {rtTexture, rtRenderTarget}, first);
  ASSERT_TRUE(opened);
  EXPECT_EQ(std::dynamic_pointer_cast<ThxTextureSoft>(opened)->SharedHandle(), soft->SharedHandle());
  sharing->SetRenderTarget(first);
  // The clear comes after the second texture was opened, so finding the colour there proves common
  // memory and not a copy made at creation.
  sharing->Clear(0xFF112233);
  EXPECT_EQ(Read(opened, 3, 3), 0xFF112233u);
}

TEST(SoftDevice, ARenderTargetIsLockedThroughACopyThatOnlyAWriteLockPutsBack) {
  auto c = SoftContext();
  IhxTexturePtr target = Create(c, 8, 8, {rtTexture, rtRenderTarget});
  c->SetRenderTarget(target);
  c->Clear(0xFF0000FF);
  {
    // The braces end each lock before the next Read, which takes a lock of its own and would be
    // refused while this one is held.
    auto lock = target->LockRect(nullptr, {tlfReadOnly});
    ASSERT_TRUE(lock);
    EXPECT_EQ(Pixel(lock, 2, 2), 0xFF0000FFu);
    PutPixel(lock, 2, 2, 0x11111111);  // into the copy only
  }
  EXPECT_EQ(Read(target, 2, 2), 0xFF0000FFu);
  {
    // The rectangle covers columns and rows 2 and 3, so (0, 0) in the lock is (2, 2) in the
    // target, and the write to (1, 1) must turn up at (3, 3).
    const TRect r(2, 2, 4, 4);
    auto lock = target->LockRect(&r, {});
    ASSERT_TRUE(lock);
    EXPECT_EQ(Pixel(lock, 0, 0), 0xFF0000FFu) << "a rectangle lock starts at its corner";
    PutPixel(lock, 1, 1, 0x22222222);
  }
  EXPECT_EQ(Read(target, 3, 3), 0x22222222u);
  EXPECT_EQ(Read(target, 0, 0), 0xFF0000FFu) << "outside the rectangle nothing is written back";
  {
    // The target still holds the clear colour at this point, so the zero can only come from a
    // fresh copy that was never filled from it.
    auto lock = target->LockRect(nullptr, {tlfDiscard});
    ASSERT_TRUE(lock);
    EXPECT_EQ(Pixel(lock, 0, 0), 0u) << "a discarding lock does not read the pixels";
  }
}

TEST(SoftDevice, ASurfaceLockedOnceCannotBeLockedAgainUntilReleased) {
  auto c = SoftContext();
  // Both ways of locking are covered: a plain texture and a render target, which goes through a
  // copy. The rule has to hold for each.
  for (ThxResourceTypes types : {ThxResourceTypes{rtTexture}, ThxResourceTypes{rtTexture, rtRenderTarget}}) {
    IhxTexturePtr t = Create(c, 4, 4, types);
    auto first = t->LockRect(nullptr, {});
    ASSERT_TRUE(first);
    // The refusal is an empty pointer and not a wait: a wait would hang here, as the same thread
    // holds the first lock.
    EXPECT_FALSE(t->LockRect(nullptr, {tlfReadOnly}));
    first.reset();
    // The lock made here is a temporary and is released at the end of the statement.
    EXPECT_TRUE(t->LockRect(nullptr, {tlfReadOnly}));
  }
  IhxTexturePtr t = Create(c, 4, 4, {rtTexture});
  // One rectangle for each way to be invalid on a 4 by 4 texture: a negative left edge, a right
  // edge of 5 beyond the width, and an empty one whose left and right are both 2.
  for (const TRect& bad : {TRect(-1, 0, 2, 2), TRect(0, 0, 5, 1), TRect(2, 2, 2, 3)})
    EXPECT_FALSE(t->LockRect(&bad, {})) << bad.Left << "," << bad.Top << "," << bad.Right << "," << bad.Bottom;
}

// A lock outliving its texture holds the surface's last reference; its
// release unlocks the surface's mutex before the surface goes (the address
// and thread sanitizers saw the unlock of a freed mutex).
TEST(SoftDevice, ALockOutlivingItsTextureIsReleasedCleanly) {
  auto c = SoftContext();
  for (ThxResourceTypes types : {ThxResourceTypes{rtTexture}, ThxResourceTypes{rtTexture, rtRenderTarget}}) {
    IhxTexturePtr t = Create(c, 4, 4, types);
    auto lock = t->LockRect(nullptr, {});
    ASSERT_TRUE(lock);
    PutPixel(lock, 1, 1, 0xFF102030u);
    // A plain pointer is used, so no further reference to the texture is added.
    auto* soft = dynamic_cast<ThxTextureSoft*>(t.get());
    ASSERT_NE(soft, nullptr);
    // The texture object stays, but gives up its surface while the lock is out. From here on the
    // lock alone keeps the surface alive.
    soft->FreeDeviceObject();
    EXPECT_FALSE(soft->IsDeviceObjectValid());
    // For the render target this release also ends a write lock, whose copy has to go back into
    // the surface before that surface is destroyed.
    lock.reset();
  }
  // There is no value left to compare; the test passes by getting here without a crash.
  SUCCEED();
}

TEST(SoftDevice, SubRectanglesAreCopiedAndCopiesLeavingASurfaceDoNothing) {
  auto c = SoftContext();
  IhxTexturePtr src = Create(c, 16, 16, {rtTexture, rtRenderTarget});
  IhxTexturePtr dst = Create(c, 16, 16, {rtTexture});
  // The destination gets a colour of its own, so that pixels the copy must not touch can be told
  // from copied ones.
  Fill(dst, 0xFF000000);
  c->SetRenderTarget(src);
  c->Clear(0xFF101010);
  c->Clear(0xFFABCDEF, ThxVectorRectF::Create(4, 4, 8, 8));
  // Source pixels 4 to 7 in both directions land on 0 to 3, so (3, 3) is the last pixel copied and
  // (4, 4) the first left alone.
  c->CopyTo(dst, src, TRect(4, 4, 8, 8), TPoint(0, 0));
  EXPECT_EQ(Read(dst, 0, 0), 0xFFABCDEFu);
  EXPECT_EQ(Read(dst, 3, 3), 0xFFABCDEFu);
  EXPECT_EQ(Read(dst, 4, 4), 0xFF000000u);

  // GpuCopy takes the destination point before the source rectangle, the reverse of CopyTo. Here
  // 14 + 4 = 18 passes the destination's side of 16; in the next call the source rectangle ends at
  // 20. Both are refused, not clipped.
  EXPECT_FALSE(c->GpuCopy(dst, src, TPoint(14, 14), TRect(0, 0, 4, 4)));
  EXPECT_FALSE(c->GpuCopy(dst, src, TPoint(0, 0), TRect(12, 12, 20, 20)));
  // A copy clipped to the surface would have reached this corner from (14, 14), so its old colour
  // shows that nothing was written.
  EXPECT_EQ(Read(dst, 15, 15), 0xFF000000u);
}

TEST(SoftDevice, WholeCopiesFallBackToTheScaledCopyWhenSizesDiffer) {
  auto c = SoftContext();
  IhxTexturePtr src = Create(c, 8, 8, {rtTexture});
  Fill(src, 0xFF204060);
  IhxTexturePtr same = Create(c, 8, 8, {rtTexture});
  IhxTexturePtr smaller = Create(c, 4, 4, {rtTexture});
  c->CopyTo(same, src);
  // The source has a single colour, so the result does not depend on how the scaled copy weighs
  // its pixels.
  c->CopyTo(smaller, src);
  EXPECT_EQ(Read(same, 7, 7), 0xFF204060u);
  EXPECT_EQ(Read(smaller, 3, 3), 0xFF204060u);
}

TEST(SoftDevice, ARenderTargetIsReadIntoABitmapThroughSystemMemory) {
  auto c = SoftContext();
  IhxTexturePtr target = Create(c, 12, 10, {rtTexture, rtRenderTarget});
  c->SetRenderTarget(target);
  c->Clear(0xFF336699);
  ThxBitmap bitmap{12, 10};
  target->CopyTo(bitmap);
  // The last pixel of the last row is checked; a wrong pitch or a short copy would show there
  // first.
  EXPECT_EQ(PixelAt(bitmap, 11, 9), 0xFF336699u);
}

TEST(SoftDevice, WithoutATargetTheDevicesOwnBackBufferIsBound) {
  auto c = SoftContext();
  c->SetRenderTarget(nullptr);
  // Binding null does not leave the context without a target: a render target one pixel wide
  // stands in.
  IhxTexturePtr bound = c->GetRenderTarget();
  ASSERT_TRUE(bound);
  EXPECT_EQ(bound->GetWidth(), 1u);
  EXPECT_EQ(bound->GetResourceTypes(), ThxResourceTypes{rtRenderTarget});
  // The device must really have this surface bound, not only the context's record of it.
  EXPECT_EQ(c->DeviceRenderTarget(), std::dynamic_pointer_cast<ThxTextureSoft>(bound)->Surface());
}

TEST(SoftDevice, TheDepthBufferGrowsAndNeverShrinks) {
  auto c = SoftContext();
  c->ResizeDepthStencilSurfaceIfNeeded(1920, 1080, true);
  ASSERT_EQ(c->DepthStencilSize(), TPoint(1920, 1080));
  c->ResizeDepthStencilSurfaceIfNeeded(800, 600, false);
  EXPECT_EQ(c->DepthStencilSize(), TPoint(1920, 1080));
  // Each side grows on its own: the width rises from 1920 to 2560, while the asked height of 600
  // is below 1080 and changes nothing.
  c->ResizeDepthStencilSurfaceIfNeeded(2560, 600, false);
  EXPECT_EQ(c->DepthStencilSize(), TPoint(2560, 1080));
  // A negative side asks for nothing and leaves the width at 2560, while the height still grows.
  c->ResizeDepthStencilSurfaceIfNeeded(-1, 1200, false);
  EXPECT_EQ(c->DepthStencilSize(), TPoint(2560, 1200));
  IhxTexturePtr big = Create(c, 3000, 16, {rtTexture, rtRenderTarget});
  // Binding a target grows the depth buffer without an explicit call. The width goes to 3000, and
  // the target's height of 16 leaves 1200 as it is.
  c->SetRenderTarget(big);
  EXPECT_EQ(c->DepthStencilSize(), TPoint(3000, 1200));
}

TEST(SoftDevice, ASimulatedLossResetsOnceAndTellsEveryResourceOnce) {
  auto c = SoftContext();
  IhxTexturePtr target = Create(c, 8, 8, {rtTexture, rtRenderTarget});
  IhxTexturePtr managed = Create(c, 8, 8, {rtTexture});
  // Known contents are needed to tell a managed texture that kept its pixels from one that is
  // merely valid.
  Fill(managed, 0xFF445566);
  int lost = 0, changed = 0;
  c->SetOnDeviceLost([&](IhxContext*) { ++lost; });
  c->SetOnDeviceChanged([&](IhxContext*) { ++changed; });

  EXPECT_FALSE(c->GetResetNeeded());
  // The loss is only noted here. The reset is still pending afterwards and is carried out by
  // BeginScene.
  c->SimulateDeviceLoss();
  EXPECT_TRUE(c->GetResetNeeded());
  EXPECT_TRUE(c->BeginScene());
  c->EndScene();
  EXPECT_FALSE(c->GetResetNeeded());
  // There are several resources but one reset, so each handler must have run once and not once per
  // resource.
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(changed, 1);
  EXPECT_FALSE(target->GetValid()) << "device memory goes with the device";
  EXPECT_TRUE(managed->GetValid());
  EXPECT_EQ(Read(managed, 1, 1), 0xFF445566u);
  // The context itself survives the reset and is usable again, even though its volatile texture is
  // not.
  EXPECT_TRUE(c->GetValid());
}

TEST(SoftDevice, PoolsHandOutSoftRenderTargetsAndReuseReleasedOnes) {
  auto c = SoftContext();
  ThxContextSurfaceBuffer pool(c);
  IhxTexturePtr first = pool.GetSurface(32, 16, kBGRA, ssltTrue);
  ASSERT_TRUE(std::dynamic_pointer_cast<ThxTextureSoft>(first));
  EXPECT_TRUE(first->GetResourceFlags().Contains(rfLockable));
  // The plain pointer does not count as a reference, so after the reset the pool can see the
  // surface as released. It serves only to compare addresses.
  auto* raw = first.get();
  first.reset();
  EXPECT_EQ(pool.GetSurface(32, 16, kBGRA, ssltTrue).get(), raw);
}

TEST(SoftDevice, PresentParametersFollowCompositionTheSwitchesAndTheMonitorRate) {
  test::ScopedSoftWindowSystem ws;
  test::ScopedSoftSwitches switches;
  std::vector<std::string> log;
  // The sink keeps a reference to the local log, which is why the test removes it again before it
  // ends.
  SetSoftContextDebugLog([&](const std::string& line) { log.push_back(line); });
  auto c = SoftContext();

  // A monitor rate of 0 means unknown and is replaced by 60. The interval is 1000 / rate, cut to a
  // whole number: 60 gives 16, and 75 further down gives 13.
  ws.System->Rate = 0;
  ThxPresentParamsEx p = c->ComputePresentParams(0, true);
  EXPECT_EQ(p.VertRetrace, 60u);
  EXPECT_EQ(p.VertRetraceInterval, 16u);
  EXPECT_FALSE(p.DWMEnabled);
  EXPECT_FALSE(p.FlipModeEnabled);
  EXPECT_FALSE(p.UseDWMRetrace);
  EXPECT_TRUE(p.WantThreadBoost);
  EXPECT_TRUE(log.empty()) << "no marker file, no log lines";

  ws.System->Rate = 75;
  // Composition turns flip mode and the DWM retrace on and the thread boost off, the opposite of
  // all three values above.
  ws.System->Composition = true;
  p = c->ComputePresentParams(0, true);
  EXPECT_EQ(p.VertRetrace, 75u);
  EXPECT_EQ(p.VertRetraceInterval, 13u);
  EXPECT_TRUE(p.FlipModeEnabled);
  EXPECT_TRUE(p.UseDWMRetrace);
  EXPECT_FALSE(p.WantThreadBoost);

  // Only flip mode is switched off, yet the log then reports all three choices. The thread boost
  // is listed as disabled because of composition, not because of its own switch.
  ThxSoftContextSwitches s;
  s.DisableFlipMode = true;
  SetSoftContextSwitches(s);
  p = c->ComputePresentParams(0, true);
  EXPECT_FALSE(p.FlipModeEnabled);
  EXPECT_EQ(log, (std::vector<std::string>{"Flip Mode Disabled", "DWM Flush Enabled", "Thread Boost Disabled"}));
  log.clear();
  // With false as the second argument flip mode is not reported at all, while the other two lines
  // stay.
  c->ComputePresentParams(0, false);
  EXPECT_EQ(log, (std::vector<std::string>{"DWM Flush Enabled", "Thread Boost Disabled"}));
  SetSoftContextDebugLog(nullptr);
}

TEST(SoftDevice, TheAdapterIsTheMonitorTheOutputLiesOn) {
  // The monitors lie side by side: the first covers x from 0 to 1920, the second from 1920 to
  // 3200.
  platform::ThxMonitorListOverride monitors({{0, true, 0, 0, 1920, 1080, "A", ""},
                                             {1, false, 1920, 0, 1280, 1024, "B", ""}});
  test::ScopedSoftWindowSystem ws;
  // A window is given as left, top, width and height, but the rectangle returned holds edges: 2000
  // + 640 = 2640 and 100 + 480 = 580.
  ws.System->Windows[7] = {2000, 100, 640, 480};
  auto c = SoftContext();
  TRect r;
  EXPECT_EQ(c->FindAdapter(7, r), 1);
  EXPECT_EQ(r, TRect(2000, 100, 2640, 580));
  // Handle 0 has no window to go by, and the first monitor is chosen.
  EXPECT_EQ(c->FindAdapter(0, r), 0);
  c->GetInitParams()->SetMarshMode(dxmmFixed);
  // In fixed mode the output size set here takes the place of a window. From 1900 to 2500 it has
  // 20 columns on the first monitor and 580 on the second, so the larger share decides.
  c->GetDims()->SetOutputSize(ThxVectorRectF::Create(1900, 0, 2500, 400));
  EXPECT_EQ(c->FindAdapter(0, r), 1) << "more of it on the second monitor";
}

TEST(SoftDevice, AResetIsMadeInPlaceUnlessTheOutputLiesOnAnotherMonitor) {
  platform::ThxMonitorListOverride monitors({{0, true, 0, 0, 1920, 1080, "A", ""},
                                             {1, false, 1920, 0, 1280, 1024, "B", ""}});
  test::ScopedSoftWindowSystem ws;
  ws.System->Windows[7] = {100, 100, 640, 480};
  auto c = SoftContext({}, 7);
  EXPECT_EQ(c->PresentParamsEx().MonitorNum, 0);
  ASSERT_TRUE(c->ResetLow());
  // The one creation counted is the one from the start of the context, so the reset made no new
  // device.
  EXPECT_EQ(c->DeviceCreations(), 1) << "reset in place";

  // The window moves to the second monitor without any call to the context; the reset itself has
  // to find the new place.
  ws.System->Windows[7] = {2000, 100, 640, 480};
  ASSERT_TRUE(c->ResetLow());
  EXPECT_EQ(c->PresentParamsEx().MonitorNum, 1);
  EXPECT_EQ(c->DeviceCreations(), 2) << "the device lives on the first adapter: made anew";
  // The window has not moved since, but the reset again makes a new device. Only an output on the
  // first adapter is reset in place, so the count rises each time.
  ASSERT_TRUE(c->ResetLow());
  EXPECT_EQ(c->DeviceCreations(), 3);
}

TEST(SoftDevice, AContextSharingAnotherUsesItsCapabilitiesAndDevice) {
  ThxSoftDeviceCaps caps;
  // The capability is set for the owner alone. When the second context reports it below, it can
  // only have come from the owner.
  caps.SharedHandles = true;
  auto owner = SoftContext(caps);
  auto sharing = ThxContextSoft::Create();
  auto params = std::make_shared<ThxContextInitParams>();
  params->SetOutputHandle(ThxDirectXHandle::CreateFromHandle(0));
  // The parameters have to be in place before InitContext, which starts the context from them.
  sharing->SetInitParams(params);
  ASSERT_TRUE(sharing->InitContext(owner));
  // The relation is checked from both sides, since the owner was created first and without
  // knowledge of the other.
  EXPECT_TRUE(sharing->SameDevice(owner));
  EXPECT_TRUE(owner->SameDevice(sharing));
  EXPECT_TRUE(sharing->GetDeviceCaps().Contains(ccSharedHandleSupport));
  IhxTexturePtr mine = Create(sharing, 4, 4, {rtTexture});
  IhxTexturePtr theirs = Create(owner, 4, 4, {rtTexture});
  Fill(theirs, 0xFF0A0B0C);
  // The two textures belong to different contexts. The copy works because both contexts use the
  // same device.
  sharing->CopyTo(mine, theirs);
  EXPECT_EQ(Read(mine, 2, 2), 0xFF0A0B0Cu);
}

TEST(SoftDevice, StartUpRegistersTheSoftDeviceAndReadsTheMarkerFilesOfTheCurrentFolder) {
  test::ScopedSoftSwitches switches;
  test::TempDir folder;
  // The file is empty: its presence in the folder is what sets the switch.
  test::WriteFile(folder.file("disable_flip_mode"), "");
  const auto before = std::filesystem::current_path();
  // The current folder belongs to the whole process. It is put back right after the call and
  // before any check, so that a failed assertion cannot leave later tests in the temporary folder.
  std::filesystem::current_path(folder.path());
  RegisterSoftContext();
  std::filesystem::current_path(before);
  // The switches are read once, during the registration, and keep their values after the folder
  // has changed back.
  EXPECT_TRUE(SoftContextSwitches().DisableFlipMode);
  EXPECT_FALSE(SoftContextSwitches().Debugging);
  // The general factories must now yield the software types, for the context here and for the
  // window handle below.
  EXPECT_TRUE(std::dynamic_pointer_cast<ThxContextSoft>(ThxContext::Create()));
  auto handle = ThxContextHandle::Create(ThxWindowHandle(7));
  ASSERT_TRUE(std::dynamic_pointer_cast<ThxDirectXHandle>(handle));
  EXPECT_EQ(handle->GetHandle(), 7u);
  // This context is created after the registration, so it shows that new contexts receive the
  // registered filters.
  auto context = SoftContext();
  EXPECT_TRUE(context->ShrinkFilter());
  EXPECT_TRUE(context->TextStageFilter());
  RegisterContextFilterCreateMethods(nullptr, nullptr);  // the built-in filters go with the test
}

TEST(SoftDevice, ReadsTheMarkerFilesOfAFolder) {
  test::TempDir folder;
  // Checked before a file is written, so that an empty folder is known to set no switch.
  EXPECT_FALSE(ReadSoftContextSwitches(folder.path()).Any());
  test::WriteFile(folder.file("debugging"), "");
  test::WriteFile(folder.file("disable_thread_boost"), "");
  // Two of the four markers exist, so the checks below also show that a marker sets its own switch
  // and no other.
  const ThxSoftContextSwitches s = ReadSoftContextSwitches(folder.path());
  EXPECT_TRUE(s.Debugging);
  EXPECT_FALSE(s.DisableFlipMode);
  EXPECT_FALSE(s.DisableDWMFlush);
  EXPECT_TRUE(s.DisableThreadBoost);
}

TEST(SoftDevice, PixelFormatsMapToDeviceFormatsBothWays) {
  EXPECT_EQ(SoftDeviceFormat(TPixelFormat::BGRA), 21u);
  EXPECT_EQ(SoftDeviceFormat(TPixelFormat::RGBA32F), 116u);
  EXPECT_EQ(SoftDeviceFormat(TPixelFormat::BGR4), 0u);
  EXPECT_EQ(SoftDeviceFormat(TPixelFormat::BGRX), 0u);
  // Formats without a device number are skipped: they all map to 0, and 0 leads back to None. For
  // the rest, the way there and back must give the same format, so no two may share a number.
  for (int i = 1; i <= int(TPixelFormat::RGBA32F); ++i)
    if (SoftDeviceFormat(TPixelFormat(i)) != 0)
      EXPECT_EQ(SoftPixelFormat(SoftDeviceFormat(TPixelFormat(i))), TPixelFormat(i));
  EXPECT_EQ(SoftPixelFormat(0), TPixelFormat::None);
  // A number outside the table gives None and is not cast to a format that does not exist.
  EXPECT_EQ(SoftPixelFormat(999), TPixelFormat::None);
}

}  // namespace
}  // namespace zv
