// The frame data objects and the one-frame mailbox of the paint buffer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HX.Bitmap.h"
#include "HX.PaintBuffer.h"
#include "soft_fixture.h"

namespace zv {
namespace {

using test::SoftContext;

// Checks the frame data object by itself and then the buffer that hands such objects to a consumer
// on its paint thread. The data tests build frames from rows, bitmaps and textures and look at the
// memory and textures that come back. The buffer tests use one-pixel frames, since only their
// order and number matter. Where timing counts, Gate parks the consumer inside OnPaint, so that
// newer frames, a flush or the freeing of the buffer are sure to meet a running paint, and Seen
// records what was delivered.
constexpr TPixelFormat kBGRA = TPixelFormat::BGRA;

// What a consumer saw: the frames in order, and the painting thread's name.
struct Seen {
  std::mutex Lock;
  std::vector<IhxPaintBufferDataPtr> Frames;
  std::string ThreadName;
  void Add(const IhxPaintBufferDataPtr& d) {
    std::lock_guard<std::mutex> guard(Lock);
    Frames.push_back(d);
    // Linux thread names take at most 16 bytes with their terminator, so 32 are enough for the
    // call to succeed.
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    ThreadName = name;
  }
  size_t Count() {
    std::lock_guard<std::mutex> guard(Lock);
    return Frames.size();
  }
};

// A consumer held inside OnPaint until released.
struct Gate {
  std::mutex Lock;
  std::condition_variable Cv;
  // Neither flag is ever set back: after Release each later Wait passes straight through, and
  // WaitInside returns at once if the consumer came in before it was called.
  bool Open = false, Inside = false;
  void Wait() {
    std::unique_lock<std::mutex> lock(Lock);
    Inside = true;
    Cv.notify_all();
    Cv.wait(lock, [&] { return Open; });
  }
  void WaitInside() {
    std::unique_lock<std::mutex> lock(Lock);
    Cv.wait(lock, [&] { return Inside; });
  }
  void Release() {
    std::lock_guard<std::mutex> guard(Lock);
    Open = true;
    Cv.notify_all();
  }
};

TEST(PaintBufferData, RowsAreCopiedWithTheirPitchUpwardOrDownward) {
  // Three rows of two BGRA pixels with 4 bytes of padding each.
  const int pitch = 12;
  std::vector<uint8_t> rows(3 * pitch);
  // Each of the 36 bytes holds its own index, so a row taken from the wrong place cannot compare
  // equal.
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = uint8_t(i);
  struct Case {
    const char* Name;
    // The first row to copy, not the lowest address: bottom up starts at byte 24 and the negative
    // pitch leads back to byte 0.
    const uint8_t* Start;
    int32_t Pitch;
    // Row y of the copy must equal source row FirstSourceRow + Step * y, which for bottom up gives
    // 2, 1, 0.
    int FirstSourceRow;
    int Step;
  } cases[] = {{"top down", rows.data(), pitch, 0, 1}, {"bottom up", rows.data() + 2 * pitch, -pitch, 2, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ThxPaintBufferData d(2, 3, kBGRA, c.Start, c.Pitch, 0x1'2345'6789ull);
    // Positive in both cases: the copy is stored top down whatever the direction of its source.
    EXPECT_EQ(d.GetPitch(), pitch);
    EXPECT_EQ(d.GetTimeStamp(), 0x2345'6789ull) << "the low 32 bits";
    ASSERT_NE(d.GetBuffer(), nullptr);
    for (int y = 0; y < 3; ++y)
      EXPECT_EQ(std::memcmp(d.GetBuffer() + y * pitch, rows.data() + (c.FirstSourceRow + c.Step * y) * pitch, pitch),
                0)
          << "row " << y;
  }
}

TEST(PaintBufferData, ABitmapFrameHoldsTheEncodedImage) {
  ThxBitmap bitmap(5, 4);
  bitmap.ClearColor(0xFF112233);
  ThxPaintBufferData d(bitmap, 7);
  EXPECT_EQ(d.GetFormat(), TPixelFormat::None);
  EXPECT_EQ(d.GetWidth(), 5);
  EXPECT_EQ(d.GetHeight(), 4);
  // Makes sure there are bytes to compare: the letters of a PNG signature stand at bytes 1 to 3 of
  // its 8.
  ASSERT_GT(d.GetPitch(), 8);
  EXPECT_EQ(std::memcmp(d.GetBuffer() + 1, "PNG", 3), 0) << "saved as PNG when not loaded from a file";

  auto context = SoftContext();
  IhxTexturePtr texture;
  auto data = std::make_shared<ThxPaintBufferData>(bitmap, 7);
  // The texture comes back through the parameter. The result is null here even on success, so it
  // cannot be used to tell whether there is a texture.
  EXPECT_EQ(data->CreateTexture(context, texture), nullptr);
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->GetWidth(), 5u);
}

TEST(PaintBufferData, TextureFramesAreLockedForReadingUnlessShareable) {
  auto context = SoftContext();
  uint32_t w = 8, h = 8;
  IhxTexturePtr plain = context->CreateTexture(w, h, kBGRA, {rtTexture, rtRenderTarget}, nullptr);
  ASSERT_TRUE(plain);
  auto data = std::make_shared<ThxPaintBufferData>(plain, 0);
  // A frame made from a texture has no readable memory until PaintBufferLockFrame has locked it.
  EXPECT_EQ(data->GetBuffer(), nullptr);
  PaintBufferLockFrame(data, false);
  ASSERT_NE(data->GetBuffer(), nullptr);
  EXPECT_TRUE(data->GetLockedRect());
  // Eight pixels of 4 bytes are 32; the texture may pad its rows, so more is accepted.
  EXPECT_GE(data->GetPitch(), 32);

  // The same device: the texture itself is the frame's texture.
  IhxTexturePtr texture;
  EXPECT_EQ(data->CreateTexture(context, texture), nullptr);
  EXPECT_EQ(texture, plain);

  // Freeing the data releases the lock (not its memory): the texture can be
  // locked again.
  data.reset();
  EXPECT_TRUE(plain->LockRect(nullptr, {tlfReadOnly}));

  auto sharing = SoftContext(ThxSoftDeviceCaps{.SharedHandles = true});
  IhxTexturePtr shareable = sharing->CreateTexture(w, h, kBGRA, {rtTexture, rtRenderTarget, rtShareable}, nullptr);
  ASSERT_TRUE(shareable);
  auto shared = std::make_shared<ThxPaintBufferData>(shareable, 0);
  PaintBufferLockFrame(shared, false);
  EXPECT_EQ(shared->GetBuffer(), nullptr) << "the consumer opens it on its own device";
  // With true the lock is taken even on a shareable texture, for a reader that needs the pixels in
  // memory.
  PaintBufferLockFrame(shared, true);
  EXPECT_NE(shared->GetBuffer(), nullptr);
}

TEST(PaintBufferData, PixelFramesBecomeLockableTexturesOfTheContext) {
  auto context = SoftContext();
  std::vector<uint32_t> pixels(4 * 2, 0xFF0000FF);
  auto data = std::make_shared<ThxPaintBufferData>(4, 2, kBGRA, pixels.data(), 16, 0);
  IhxTexturePtr texture;
  data->CreateTexture(context, texture);
  ASSERT_TRUE(texture);
  IhxTextureLockPtr lock = texture->LockRect(nullptr, {tlfReadOnly});
  ASSERT_TRUE(lock);
  uint32_t first;
  std::memcpy(&first, lock->GetData(), 4);
  EXPECT_EQ(first, 0xFF0000FFu);

  auto empty = std::make_shared<ThxPaintBufferData>(IhxTexturePtr(), 0);
  // The variable still holds the texture from above, so this also shows that a frame without
  // content clears it instead of leaving the old one.
  empty->CreateTexture(context, texture);
  EXPECT_FALSE(texture) << "neither texture nor pixels";
}

// A paint buffer whose consumer records every frame and is held inside the
// OnPaint of the first one until released.
struct HeldBuffer {
  Seen Frames;
  Gate FirstPaint;
  std::atomic<int> Calls{0};
  // Declared after Frames, FirstPaint and Calls and so destroyed before them. The handler uses all
  // three through this, and freeing the buffer waits for a running OnPaint.
  std::shared_ptr<ThxPaintBuffer> Buffer = std::make_shared<ThxPaintBuffer>(16);
  uint32_t Pixel = 0;

  HeldBuffer() {
    Buffer->SetOnPaint([this](void*, const IhxPaintBufferDataPtr& d) {
      if (Calls++ == 0) FirstPaint.Wait();
      Frames.Add(d);
    });
  }
  // Runs before the members are destroyed. If a test left early with the gate still closed,
  // freeing Buffer would wait for an OnPaint that never ends.
  ~HeldBuffer() { FirstPaint.Release(); }
  IhxPaintBufferDataPtr Add(uint64_t TimeStamp) { return Buffer->AddFrame(1, 1, kBGRA, &Pixel, 4, TimeStamp); }
  // Adds a first frame and returns once it is inside OnPaint.
  void Hold() {
    Add(0);
    FirstPaint.WaitInside();
  }
};

TEST(PaintBuffer, TwoFramesAddedWhileTheThreadIsBusyDeliverOnlyTheSecond) {
  HeldBuffer held;
  held.Hold();
  held.Add(2);
  auto third = held.Add(3);
  // With the consumer held this comes back false rather than blocking for good.
  EXPECT_FALSE(held.Buffer->WaitForPaint()) << "a newer frame waits";
  held.FirstPaint.Release();
  EXPECT_TRUE(held.Buffer->WaitForPaint());
  // The frames are 0, which was already being painted, and 3; frame 2 was replaced while it
  // waited.
  ASSERT_EQ(held.Frames.Count(), 2u);
  EXPECT_EQ(held.Frames.Frames[1], third);
  EXPECT_EQ(held.Frames.ThreadName, "PaintBuffer");
}

TEST(PaintBuffer, TheEventIsSetOnlyOnceTheNewestFrameWasPainted) {
  // A frame queued while the previous one is inside OnPaint: the end of
  // that OnPaint must not announce the new frame as painted.
  for (int round = 0; round < 50; ++round) {
    HeldBuffer held;
    held.Hold();
    held.Add(1);
    held.FirstPaint.Release();
    // Repeated over many rounds because a signal given too early shows only if this wait falls
    // between the end of the first OnPaint and the start of the second.
    ASSERT_TRUE(held.Buffer->WaitForPaint());
    EXPECT_EQ(held.Frames.Count(), 2u) << "round " << round;
  }
}

TEST(PaintBuffer, FlushedFramesAreNotDeliveredAndABufferNotWantingFramesBuildsNone) {
  class Refusing : public ThxPaintBuffer {
   public:
    using ThxPaintBuffer::ThxPaintBuffer;

   protected:
    // AddFrame asks this first and returns null when the answer is false.
    bool WantsFrames() override { return false; }
  };
  Refusing refusing(16);
  uint32_t px = 0;
  EXPECT_EQ(refusing.AddFrame(1, 1, kBGRA, &px, 4, 0), nullptr);

  HeldBuffer held;
  held.Hold();
  held.Add(1);
  // Drops the waiting frame 1 but not frame 0, which is already inside OnPaint, hence the single
  // frame counted at the end.
  held.Buffer->FlushBuffers();
  held.FirstPaint.Release();
  held.Buffer->WaitForPaint();
  // Freeing the buffer ends its deliveries, so the count read next is final.
  held.Buffer.reset();
  EXPECT_EQ(held.Frames.Count(), 1u);
}

TEST(PaintBuffer, FreeingWaitsForARunningOnPaint) {
  Gate gate;
  std::atomic<bool> returned{false};
  auto buffer = std::make_shared<ThxPaintBuffer>(16);
  buffer->SetOnPaint([&](void*, const IhxPaintBufferDataPtr&) {
    gate.Wait();
    // Stretches OnPaint well past the release: a reset that did not wait would return while the
    // flag is still false.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    returned = true;
  });
  uint32_t px = 0;
  buffer->AddFrame(1, 1, kBGRA, &px, 4, 0);
  gate.WaitInside();
  // Released from another thread because the reset below blocks this one until OnPaint is over.
  std::thread release([&] { gate.Release(); });
  buffer.reset();
  EXPECT_TRUE(returned.load()) << "the consumer's OnPaint ended before the buffer went";
  release.join();
}

// The handler runs outside the buffer's locks: a consumer may set another
// handler from inside it, and one may free its own buffer from inside it.
TEST(PaintBuffer, AConsumerMaySetTheHandlerOrFreeItsBufferFromInsideOnPaint) {
  uint32_t px = 0;
  {
    auto buffer = std::make_shared<ThxPaintBuffer>(16);
    IhxEventObjPtr replaced = ThxEventObj::Create(false);
    buffer->SetOnPaint([&](void*, const IhxPaintBufferDataPtr&) {
      buffer->SetOnPaint(nullptr);
      replaced->SetEvent();
    });
    buffer->AddFrame(1, 1, kBGRA, &px, 4, 0);
    ASSERT_TRUE(replaced->WaitForSet(10000));
    EXPECT_FALSE(buffer->GetOnPaint());
  }
  auto owned = std::make_shared<ThxPaintBuffer>(16);
  IhxEventObjPtr freed = ThxEventObj::Create(false);
  // The handler gets a pointer to the owner variable. Had it captured a copy of the shared
  // pointer, the buffer would own itself through its handler and the reset would free nothing.
  std::shared_ptr<ThxPaintBuffer>* holder = &owned;
  owned->SetOnPaint([holder, freed](void*, const IhxPaintBufferDataPtr&) {
    holder->reset();
    freed->SetEvent();
  });
  owned->AddFrame(1, 1, kBGRA, &px, 4, 0);
  ASSERT_TRUE(freed->WaitForSet(10000));
}

}  // namespace
}  // namespace zv
