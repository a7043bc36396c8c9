// The fold-back targets' paint buffer: frames reach the paint event on the
// buffer's thread, upload into a texture of another context, come back as
// this layer's frame data, and stopping waits for a running paint.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "HX.Bitmap.h"
#include "ZV.FoldBackPaintBuffer.h"
#include "soft_fixture.h"

namespace zv {
namespace {

// Runs frames through the fold-back paint buffer with Painted as the handler's side. Its Add runs
// on the painting thread, reports through Inside that it has started and stays there while Hold is
// set, so a test can keep a paint running for as long as it needs. Once a frame has been added,
// the members are shared between threads and are touched only under Lock.
struct Painted {
  std::mutex Lock;
  std::condition_variable Cv;
  std::vector<IhxFoldBackFramePtr> Frames;
  bool Hold = false, Inside = false;
  void Add(const IhxFoldBackFramePtr& Frame) {
    std::unique_lock<std::mutex> lock(Lock);
    Inside = true;
    Cv.notify_all();
    Cv.wait(lock, [this] { return !Hold; });
    Frames.push_back(Frame);
  }
};

TEST(FoldBackPaintBuffer, AFrameReachesThePaintEventAndUploadsIntoATexture) {
  std::unique_ptr<IhxFoldBackPaintBuffer> buffer = CreateFoldBackPaintBuffer(16);
  Painted painted;
  buffer->SetOnPaint([&painted](const IhxFoldBackFramePtr& Frame) { painted.Add(Frame); });
  ThxBitmap bitmap(32, 18);
  bitmap.ClearColor(0xFF102030);
  IhxFoldBackFramePtr queued = buffer->AddFrame(bitmap);
  ASSERT_NE(queued, nullptr);
  ASSERT_NE(PaintBufferDataOf(queued), nullptr);
  ASSERT_TRUE(buffer->WaitForPaint());
  std::lock_guard<std::mutex> guard(painted.Lock);
  ASSERT_EQ(painted.Frames.size(), 1u);
  const IhxFoldBackFramePtr frame = painted.Frames[0];
  EXPECT_EQ(frame->Width(), 32);
  EXPECT_EQ(frame->Height(), 18);
  // The handler gets the very data object that AddFrame returned, not an equal copy.
  EXPECT_EQ(PaintBufferDataOf(frame), PaintBufferDataOf(queued));

  auto context = test::SoftContext();
  ASSERT_NE(context, nullptr);
  IhxTexturePtr texture;
  frame->CreateTexture(context, texture);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetWidth(), 32u);
  IhxTexturePtr none;
  // Without a context no texture comes out, and the call must survive the null.
  EXPECT_EQ(frame->CreateTexture(nullptr, none), nullptr);
  EXPECT_EQ(none, nullptr);
}

TEST(FoldBackPaintBuffer, StoppingWaitsForARunningPaintAndDropsLaterFrames) {
  std::unique_ptr<IhxFoldBackPaintBuffer> buffer = CreateFoldBackPaintBuffer(16);
  Painted painted;
  painted.Hold = true;
  buffer->SetOnPaint([&painted](const IhxFoldBackFramePtr& Frame) { painted.Add(Frame); });
  ThxBitmap bitmap(8, 8);
  bitmap.ClearColor(0xFFFFFFFF);
  buffer->AddFrame(bitmap);
  {
    std::unique_lock<std::mutex> lock(painted.Lock);
    // Stop must meet a paint that is already running. Without this wait it could come before the
    // frame was taken up, and the count of 1 below would not be certain.
    painted.Cv.wait(lock, [&painted] { return painted.Inside; });
  }
  // The release needs a thread of its own: Stop blocks this one until the paint ends, and the
  // paint ends only once Hold is cleared.
  std::thread release([&painted] {
    std::lock_guard<std::mutex> guard(painted.Lock);
    painted.Hold = false;
    painted.Cv.notify_all();
  });
  buffer->Stop();
  release.join();
  {
    std::lock_guard<std::mutex> guard(painted.Lock);
    EXPECT_EQ(painted.Frames.size(), 1u) << "the running paint ended before the stop returned";
  }
  EXPECT_EQ(buffer->AddFrame(bitmap), nullptr);
  EXPECT_FALSE(buffer->WaitForPaint());
}

TEST(FoldBackPaintBuffer, FramesOfAnotherKindAreNotThisLayers) {
  // Implements the interface without holding any paint buffer data, so asking for that data has to
  // give null.
  class Other : public IhxFoldBackFrame {
   public:
    int32_t Width() const override { return 1; }
    int32_t Height() const override { return 1; }
    IhxFoldBackFramePtr CreateTexture(const std::shared_ptr<IhxContext>&,
                                      std::shared_ptr<IhxTexture>&) override {
      return nullptr;
    }
  };
  EXPECT_EQ(PaintBufferDataOf(std::make_shared<Other>()), nullptr);
  EXPECT_EQ(FoldBackFrameOf(nullptr), nullptr);
}

}  // namespace
}  // namespace zv
