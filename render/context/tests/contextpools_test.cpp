// The surface pool and the texture pool over the recording device.
#include <gtest/gtest.h>

#include "HX.ContextSurfaceBuffer.h"
#include "HX.ContextTextureBuffer.h"
#include "context_fixture.h"

namespace zv {
namespace {

using test::InitialisedContext;
using test::Matching;

constexpr TPixelFormat kBGRA = TPixelFormat::BGRA;

// ---- Surface pool ------------------------------------------------------------------

TEST(SurfacePool, ASecondHolderGetsAnotherSurfaceAndAReleasedOneComesBack) {
  auto context = InitialisedContext();
  ThxContextSurfaceBuffer pool(context);
  IhxTexturePtr first = pool.GetSurface(64, 32, kBGRA, ssltFalse);
  IhxTexturePtr second = pool.GetSurface(64, 32, kBGRA, ssltFalse);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->GetWidth(), 64u);
  EXPECT_EQ(first->GetResourceTypes(), (ThxResourceTypes{rtTexture, rtRenderTarget}));

  // The plain pointer serves only to recognise the surface later. Releasing the test's reference
  // is what makes the surface free; the pool keeps its own.
  const auto firstPtr = first.get();
  first.reset();
  // Clears the two creations above, so the check below sees only what the third request does.
  context->Recorder()->Take();
  IhxTexturePtr again = pool.GetSurface(64, 32, kBGRA, ssltFalse);
  EXPECT_EQ(again.get(), firstPtr);
  EXPECT_TRUE(Matching(context->Recorder()->Take(), {"CreateTextureLow"}).empty());
  EXPECT_EQ(pool.Count(), 2);
}

TEST(SurfacePool, AnotherSizeOrFormatEmptiesThePoolButHeldSurfacesStayValid) {
  auto context = InitialisedContext();
  ThxContextSurfaceBuffer pool(context);
  IhxTexturePtr held = pool.GetSurface(64, 32, kBGRA, ssltFalse);
  // The first surface is held, so a second one is made. Its result is dropped at once, yet the
  // pool keeps it and counts 2.
  pool.GetSurface(64, 32, kBGRA, ssltFalse);
  ASSERT_EQ(pool.Count(), 2);

  // The new size drops both 64 x 32 surfaces from the pool before one of 32 x 32 is added, hence 1
  // and not 3. The held one lives on through the test's own reference.
  IhxTexturePtr other = pool.GetSurface(32, 32, kBGRA, ssltFalse);
  EXPECT_EQ(pool.Count(), 1);
  EXPECT_TRUE(held->GetValid());
  EXPECT_EQ(held->GetWidth(), 64u);
  EXPECT_EQ(other->GetWidth(), 32u);

  // The size is unchanged here, so the format alone is enough to empty the pool.
  pool.GetSurface(32, 32, TPixelFormat::RGBA, ssltFalse);
  EXPECT_EQ(pool.Count(), 1);
}

TEST(SurfacePool, ASurfaceOfOtherResourceTypesIsNeverHandedOut) {
  auto context = InitialisedContext();
  ThxContextSurfaceBuffer pool(context);
  IhxTexturePtr plain = pool.GetSurface(16, 16, kBGRA, ssltFalse);
  const auto plainPtr = plain.get();
  plain.reset();  // free, but not lockable
  // Size and format are the same, so the pool is not emptied. Surfaces of different resource types
  // stay side by side, and the free one is passed over because it lacks rtLockable.
  IhxTexturePtr lockable = pool.GetSurface(16, 16, kBGRA, ssltForce);
  EXPECT_NE(lockable.get(), plainPtr);
  EXPECT_EQ(lockable->GetResourceTypes(), (ThxResourceTypes{rtRenderTarget, rtLockable}));
  EXPECT_EQ(pool.Count(), 2);
}

TEST(SurfacePool, TheResourceTypesFollowTheLockTypeAndSharedHandleSupport) {
  struct Case {
    ThxContextSurfaceBufferLockType lockType;
    bool shared;
    ThxResourceTypes expected;
  };
  // Without shared handles ssltForce and ssltTrue give the same lockable target. With them
  // ssltForce stays lockable and becomes shareable too, while ssltTrue gives up the lock for a
  // shareable texture. ssltFalse is the same in both cases.
  const Case cases[] = {
      {ssltForce, false, {rtRenderTarget, rtLockable}},
      {ssltTrue, false, {rtRenderTarget, rtLockable}},
      {ssltFalse, false, {rtTexture, rtRenderTarget}},
      {ssltForce, true, {rtRenderTarget, rtShareable, rtLockable}},
      {ssltTrue, true, {rtTexture, rtRenderTarget, rtShareable}},
      {ssltFalse, true, {rtTexture, rtRenderTarget}},
  };
  for (const Case& c : cases) {
    // A new context and pool for each row, so a surface left from the row before cannot answer the
    // request.
    auto context = InitialisedContext();
    context->SetSharedHandleSupport(c.shared);
    ThxContextSurfaceBuffer pool(context);
    IhxTexturePtr surface = pool.GetSurface(8, 8, kBGRA, c.lockType);
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->GetResourceTypes(), c.expected) << int(c.lockType) << " shared " << c.shared;
  }
}

TEST(SurfacePool, AFreeSurfaceOfTheFallbackTypesIsTakenBeforeCreatingTheFirstChoice) {
  auto context = InitialisedContext();
  ThxContextSurfaceBuffer pool(context);
  // Made while the device could not share: the fallback types.
  IhxTexturePtr fallback = pool.GetSurface(8, 8, kBGRA, ssltForce);
  const auto fallbackPtr = fallback.get();
  fallback.reset();
  // From here on the first choice would include rtShareable, which the pooled surface lacks. It is
  // still taken, since reusing a free surface of the second choice comes before creating one of
  // the first.
  context->SetSharedHandleSupport(true);
  EXPECT_EQ(pool.GetSurface(8, 8, kBGRA, ssltForce).get(), fallbackPtr);
}

TEST(SurfacePool, NoSurfaceWhenTheDeviceCannotCreateOne) {
  auto context = InitialisedContext();
  context->SetRefuseTextures(true);
  context->SetSharedHandleSupport(true);
  ThxContextSurfaceBuffer pool(context);
  EXPECT_FALSE(pool.GetSurface(8, 8, kBGRA, ssltTrue));
  // A failed creation leaves no empty entry behind.
  EXPECT_EQ(pool.Count(), 0);
  // Both sets of the row were tried, first choice first.
  const std::vector<std::string> expected = {"CreateTextureLow 8x8 refused", "CreateTextureLow 8x8 refused"};
  EXPECT_EQ(Matching(context->Recorder()->Take(), {"CreateTextureLow"}), expected);
}

// ---- Texture pool --------------------------------------------------------------

TEST(TexturePool, AFreeMatchingTextureIsReusedAndTheEntryJoinsTheClientList) {
  auto context = InitialisedContext();
  ThxContextClientList clients;
  // The client list records which pool entries its owner uses. It grows with each new entry, not
  // with each request: the three requests in this test end with two entries.
  IhxTexturePtr first = context->GetTextureFromBuffer(32, 16, {rtTexture}, clients);
  ASSERT_TRUE(first);
  EXPECT_EQ(clients.Count(), 1);
  IhxTexturePtr second = context->GetTextureFromBuffer(32, 16, {rtTexture}, clients);
  EXPECT_NE(first, second);  // the first is held
  EXPECT_EQ(clients.Count(), 2);

  const auto firstPtr = first.get();
  first.reset();
  EXPECT_EQ(context->GetTextureFromBuffer(32, 16, {rtTexture}, clients).get(), firstPtr);
  EXPECT_EQ(clients.Count(), 2);  // already listed
  EXPECT_EQ(context->TextureBuffer().Count(), 2);
}

TEST(TexturePool, OnlyAnExactMatchIsReused) {
  auto context = InitialisedContext();
  ThxContextClientList clients;
  auto& pool = context->TextureBuffer();
  // The returned texture is let go at the end of this statement, so it is free for the requests
  // below, while the client list keeps its entry from being dropped. A request that gets another
  // texture was therefore turned down for its description alone.
  const auto pooled = pool.GetTexture(32, 16, kBGRA, {rtTexture}, clients).get();
  struct Case {
    uint32_t w, h;
    TPixelFormat pf;
    ThxResourceTypes types;
  };
  // Each row differs from the pooled texture in one property only: width, height, format or
  // resource types. Even a texture that offers more than was asked for is no match.
  const Case others[] = {
      {16, 16, kBGRA, {rtTexture}},
      {32, 32, kBGRA, {rtTexture}},
      {32, 16, TPixelFormat::RGBA, {rtTexture}},
      {32, 16, kBGRA, {rtTexture, rtLockable}},
  };
  for (const Case& c : others) EXPECT_NE(pool.GetTexture(c.w, c.h, c.pf, c.types, clients).get(), pooled);
}

TEST(TexturePool, AnOrphanedEntryIsFreedOnTheNextRequest) {
  auto context = InitialisedContext();
  auto& pool = context->TextureBuffer();
  // An entry lives as long as some client list names it. With two lists, one entry can be orphaned
  // while the other stays.
  ThxContextClientList clients, keeper;
  std::string orphanId;
  {
    IhxTexturePtr orphan = pool.GetTexture(32, 32, kBGRA, {rtTexture}, clients);
    // Kept as text, because the texture itself will be gone when the recorded lines are searched
    // for it.
    orphanId = test::Id(orphan);
  }
  IhxTexturePtr kept = pool.GetTexture(64, 64, kBGRA, {rtTexture}, keeper);
  kept.reset();  // free, but its entry stays listed by the keeper
  EXPECT_EQ(pool.Count(), 2);
  clients.Clear();  // the first entry is an orphan now
  context->Recorder()->Take();

  // 16 x 16 matches neither entry, so a new texture is needed and the orphan is dropped on the
  // way. The count goes from 2 to 1 and back to 2, which is why the freed object is also looked up
  // by its id.
  IhxTexturePtr asked = pool.GetTexture(16, 16, kBGRA, {rtTexture}, clients);
  const auto lines = context->Recorder()->Take();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "FreeDeviceObject " + orphanId), lines.end());
  EXPECT_EQ(pool.Count(), 2);  // the keeper's entry and the new one
  EXPECT_EQ(keeper.Count(), 1);
}

TEST(TexturePool, AnOrphanThatMatchesIsReusedNotFreed) {
  auto context = InitialisedContext();
  auto& pool = context->TextureBuffer();
  ThxContextClientList clients;
  const auto first = pool.GetTexture(32, 32, kBGRA, {rtTexture}, clients).get();
  // Leaves the entry without a client while its texture is free. Clearing a list frees nothing by
  // itself, so the next request can still take the entry over and list it again.
  clients.Clear();
  EXPECT_EQ(pool.GetTexture(32, 32, kBGRA, {rtTexture}, clients).get(), first);
  EXPECT_EQ(clients.Count(), 1);
  EXPECT_EQ(pool.Count(), 1);
}

TEST(TexturePool, ATextureThatCannotBeCreatedLeavesTheClientListAlone) {
  auto context = InitialisedContext();
  context->SetRefuseTextures(true);
  ThxContextClientList clients;
  // The caller gets null, and neither its list nor the pool gains an entry that would stand for no
  // texture.
  EXPECT_FALSE(context->GetRenderTargetFromBuffer(8, 8, clients));
  EXPECT_EQ(clients.Count(), 0);
  EXPECT_EQ(context->RTTextureBuffer().Count(), 0);
}

TEST(TexturePool, DeviceLossEmptiesThePlainPoolButNotTheRenderTargets) {
  auto context = InitialisedContext();
  ThxContextClientList clients;
  IhxTexturePtr target = context->GetRenderTargetFromBuffer(8, 8, clients);
  EXPECT_EQ(target->GetResourceTypes(), (ThxResourceTypes{rtTexture, rtRenderTarget}));
  // The entry is still named by the client list, but that protects it only from the clean-up
  // between requests, not from the loss of the device.
  context->GetTextureFromBuffer(8, 8, {rtTexture}, clients);
  context->DeviceLost();
  EXPECT_EQ(context->TextureBuffer().Count(), 0);
  // The two pools are separate: this call leaves the render target's entry in place.
  EXPECT_EQ(context->RTTextureBuffer().Count(), 1);
}

TEST(TexturePool, ABitmapIsCopiedIntoItsPooledTexture) {
  auto context = InitialisedContext();
  ThxContextClientList clients;
  ThxBitmap source(3, 2);
  source.ClearColor(0xFF204060);
  IhxTexturePtr texture = context->GetTextureFromBuffer(source, {rtTexture}, clients);
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->GetWidth(), 3u);
  ThxBitmap back(3, 2);
  texture->CopyTo(back);
  // (2, 1) is the last pixel of the 3 x 2 picture, so both rows must have been copied.
  EXPECT_EQ(test::PixelAt(back, 2, 1), 0xFF204060u);
}

}  // namespace
}  // namespace zv
