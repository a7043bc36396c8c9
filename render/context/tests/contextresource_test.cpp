// Context resources over the recording device: identifiers, the device
// notifications of managed and volatile textures, texture locks, swap-chain
// resizing, and resources that outlive their context.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "HX.Bitmap.h"
#include "HX.SysUtils.h"
#include "context_fixture.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::Id;
using test::InitialisedContext;
using test::Matching;
using test::PixelAt;

TEST(ContextResource, ConcurrentResourcesGetDifferentNonZeroIdentifiers) {
  auto context = InitialisedContext();
  constexpr int kThreads = 4, kEach = 50;
  // The outer vector gets its full size before any thread starts, so each thread appends to its
  // own inner vector and no lock is needed here.
  std::vector<std::vector<int64_t>> ids(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // Each texture is a temporary that dies as soon as its identifier is read, so the identifier
      // of a destroyed resource must not be handed out again either.
      for (int i = 0; i < kEach; ++i)
        ids[size_t(t)].push_back(context->CreateTexture2(1, 1, TPixelFormat::BGRA, {rtTexture}, nullptr)->GetUniqueID());
    });
  // The lists may be read only after the join, since until then the threads still append to them.
  for (auto& t : threads) t.join();
  std::set<int64_t> all;
  for (const auto& list : ids) all.insert(list.begin(), list.end());
  // A set drops duplicates, so it holds 4 * 50 = 200 entries only if no two textures got the same
  // identifier.
  EXPECT_EQ(all.size(), size_t(kThreads * kEach));
  EXPECT_EQ(all.count(0), 0u);
}

TEST(ContextResource, DeviceLossFreesOnlyVolatileDeviceObjects) {
  auto context = InitialisedContext();
  auto managed = context->CreateTexture2(2, 1, TPixelFormat::BGRA, {rtTexture}, nullptr);
  auto target = context->CreateTexture2(2, 1, TPixelFormat::BGRA, {rtRenderTarget}, nullptr);
  const uint32_t pixels[2] = {0xFF112233, 0x80404040};
  // The pitch of 8 is one row of two 4-byte pixels.
  managed->UpdateTexture(pixels, 8);
  EXPECT_FALSE(managed->GetResourceFlags().Contains(rfVolatile));
  EXPECT_TRUE(target->GetResourceFlags().Contains(rfVolatile));

  // The notifications go straight to the two textures and not through a device reset, so only
  // their own reaction is tested.
  managed->DeviceLost();
  target->DeviceLost();
  EXPECT_TRUE(managed->GetValid());
  EXPECT_FALSE(target->GetValid());
  ThxBitmap copy(2, 1);
  // The pixels are read back after the loss, which shows that the managed texture kept its
  // contents and not just a valid flag.
  managed->CopyTo(copy);
  EXPECT_EQ(PixelAt(copy, 0, 0), pixels[0]);
  EXPECT_EQ(PixelAt(copy, 1, 0), pixels[1]);
  // A texture without its device object cannot be locked.
  EXPECT_FALSE(target->LockRect(nullptr, {}));
}

TEST(ContextResource, ReleasingTheLastLockReferenceUnlocksOnce) {
  auto context = InitialisedContext();
  auto texture = context->CreateTexture2(4, 3, TPixelFormat::BGRA, {rtTexture}, nullptr);
  auto recording = std::dynamic_pointer_cast<ThxRecordingTexture>(texture);
  IhxTextureLockPtr lock = texture->LockRect(nullptr, {tlfReadOnly});
  ASSERT_TRUE(lock);
  EXPECT_EQ(lock->GetTexture(), texture);
  EXPECT_EQ(lock->GetFlags(), ThxTextureLockFlags{tlfReadOnly});
  void* data = nullptr;
  int32_t pitch = 0, width = 0, height = 0;
  TPixelFormat format = TPixelFormat::None;
  // The height comes before the width in this call. The texture is 4 by 3 and not square, so a
  // swap of the two would be noticed.
  lock->GetBitmapDataInfo(data, pitch, format, height, width);
  EXPECT_EQ(data, lock->GetData());
  // Four pixels of four bytes each make a row of 16 bytes.
  EXPECT_EQ(pitch, 16);
  EXPECT_EQ(width, 4);
  EXPECT_EQ(height, 3);
  EXPECT_EQ(format, TPixelFormat::BGRA);

  // The second reference keeps the surface locked when the first one goes. The unlock belongs to
  // the last release, so the count stays 0 until copy is reset.
  IhxTextureLockPtr copy = lock;
  lock.reset();
  EXPECT_EQ(recording->UnlockCount(), 0);
  copy.reset();
  EXPECT_EQ(recording->LockCount(), 1);
  EXPECT_EQ(recording->UnlockCount(), 1);
}

TEST(ContextResource, TheResourceListRaisesBeyondItsCount) {
  auto context = InitialisedContext();
  auto& list = *context->Resources();
  // The monitor is held over the Count and Get calls, so that the index and the bound come from
  // the same state of the list.
  std::lock_guard<std::recursive_mutex> guard(list.Monitor());
  // This needs at least one resource in the list: with a count of 0 the index would be -1, which
  // raises as shown below.
  EXPECT_NO_THROW(list.Get(list.Count() - 1));
  EXPECT_THROW(list.Get(list.Count()), EArgumentOutOfRangeException);
  EXPECT_THROW(list.Get(-1), EArgumentOutOfRangeException);
}

TEST(ContextResource, MovingToAnotherContextChangesLists) {
  auto a = InitialisedContext();
  auto b = InitialisedContext();
  auto texture = a->CreateTexture2(1, 1, TPixelFormat::BGRA, {rtTexture}, nullptr);
  // Both counts are taken after the texture is made, so the one of a already includes it and the
  // move must show as one less there and one more in b.
  const int countA = a->Resources()->Count(), countB = b->Resources()->Count();
  std::dynamic_pointer_cast<ThxContextResource>(texture)->SetContext(b);
  EXPECT_EQ(texture->GetContext(), b);
  EXPECT_EQ(a->Resources()->Count(), countA - 1);
  EXPECT_EQ(b->Resources()->Count(), countB + 1);
}

TEST(ContextResource, ATextureOutlivingItsContextIsAnEmptyShell) {
  auto context = InitialisedContext();
  // The recorder is held on its own, because the log is read after the context has gone.
  auto recorder = context->Recorder();
  auto texture = context->CreateTexture2(2, 2, TPixelFormat::BGRA, {rtTexture}, nullptr);
  auto chain = context->GetMainSwapChain();
  const std::string textureId = Id(texture);
  // The texture and the chain are still referenced here, yet the context goes: resources do not
  // keep their context alive.
  context.reset();

  EXPECT_FALSE(texture->GetValid());
  EXPECT_FALSE(texture->GetContext());
  EXPECT_FALSE(chain->GetValid());
  // Taking the lines also empties the log, so the check at the end sees only what the calls after
  // this point record.
  const auto lines = recorder->Take();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "FreeDeviceObject " + textureId), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "FreeDevice"), lines.end());
  // Everything that goes through the context does nothing.
  const uint32_t pixels[4] = {};
  texture->UpdateTexture(pixels, 8);
  EXPECT_FALSE(texture->LockRect(nullptr, {}));
  ThxBitmap bitmap(2, 2);
  texture->CopyTo(bitmap);
  EXPECT_TRUE(recorder->Take().empty());
}

TEST(ContextResource, SaveToFileWritesThePixels) {
  auto context = InitialisedContext();
  auto texture = context->CreateTexture2(2, 1, TPixelFormat::BGRA, {rtTexture}, nullptr);
  // Both colours have full alpha, so a change between premultiplied and straight alpha on the way
  // through the file cannot alter them.
  const uint32_t pixels[2] = {0xFF0000FF, 0xFF00FF00};
  texture->UpdateTexture(pixels, 8);
  test::TempDir dir;
  const std::string file = dir.path() + "/texture.png";
  texture->SaveToFile(file);
  ThxBitmap back;
  ASSERT_TRUE(back.LoadFromFile(file));
  EXPECT_EQ(back.Width(), 2);
  EXPECT_EQ(PixelAt(back, 0, 0), pixels[0]);
  EXPECT_EQ(PixelAt(back, 1, 0), pixels[1]);
}

// ---- Swap chains ---------------------------------------------------------------

TEST(ContextSwapChains, OnlyAChangedStoredSizeAsksForANewChain) {
  auto context = InitialisedContext();
  auto chain = std::dynamic_pointer_cast<ThxSwapChain>(context->GetMainSwapChain());
  struct Case {
    float w, h;
    uint32_t dpi;
    bool recreated;
    uint32_t storedW, storedH;
  };
  // The rows build on each other, as they all resize the same chain. The second row expects no new
  // chain only because the first has already stored 1920 by 1080 at 96 DPI.
  const Case cases[] = {
      {1920, 1080, 96, true, 1920, 1080},
      {1920, 1080, 96, false, 1920, 1080},
      {1919.6f, 1080.2f, 96, false, 1920, 1080},  // rounds to the stored size
      {1920, 1080, 120, true, 1920, 1080},         // the DPI alone
      {1280.5f, 720, 120, true, 1280, 720},        // half to even
      {-5, 720, 120, true, 0, 720},                // nonsense from a window system
  };
  for (const Case& c : cases) {
    context->Resize(c.w, c.h, c.dpi);
    // The chain is activated before the log is read, because a new chain is made on activation and
    // not by the resize alone.
    chain->Activate(false);
    const bool recreated = !Matching(context->Recorder()->Take(), {"CreateChain"}).empty();
    EXPECT_EQ(recreated, c.recreated) << c.w << "x" << c.h << "@" << c.dpi;
    EXPECT_EQ(chain->GetWidth(), c.storedW);
    EXPECT_EQ(chain->GetHeight(), c.storedH);
    EXPECT_EQ(chain->GetDPI(), c.dpi);
  }
}

TEST(ContextSwapChains, ALostChainIsRecreatedWhenItIsNextActivated) {
  auto context = InitialisedContext();
  auto chain = std::dynamic_pointer_cast<ThxSwapChain>(context->GetMainSwapChain());
  chain->FreeDeviceObject();
  EXPECT_FALSE(chain->GetValid());
  // The lines written so far, among them any from freeing the chain, are dropped so that the
  // comparison below covers the activation alone.
  context->Recorder()->Take();
  chain->Activate(false);
  EXPECT_TRUE(chain->GetValid());
  // The order matters as well as the content: the notice before the reinitialisation, then the
  // chain, then its back buffer. The size is 0x0 as this test never resizes the context.
  const std::vector<std::string> expected = {"BeforeReinit " + Id(chain), "CreateChain " + Id(chain) + " 0x0",
                                             "BindBackBuffer " + Id(chain) + " 0x0"};
  EXPECT_EQ(context->Recorder()->Take(), expected);
}

TEST(ContextSwapChains, AChainLetsGoOfItsWindowWhenItGoes) {
  auto context = InitialisedContext();
  auto handle = std::make_shared<ThxRecordingHandle>(ThxWindowHandle(5));
  auto chain = context->CreateSwapChain(handle, false, true);
  EXPECT_TRUE(chain->GetWantRetraceCheck());
  EXPECT_EQ(handle->GetSwapChain(), chain);
  // The count is taken while the chain is listed, so its end must lower it by exactly one.
  const int listed = context->Resources()->Count();
  // This drops the last reference although the handle could still return the chain a moment ago,
  // so the handle must not own it. The handle itself lives on and has to forget the chain.
  chain.reset();
  EXPECT_FALSE(handle->GetSwapChain());
  EXPECT_EQ(context->Resources()->Count(), listed - 1);
}

}  // namespace
}  // namespace zv
