// The render-context window and the preview window offscreen, presenting
// into memory windows: black without a frame, a pushed frame fitted into
// the window keeping its aspect, black again after a flush or a device
// loss, one posted paint per invalidation, and no frame reaching a
// window that is gone.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "HX.Bitmap.h"
#include "HX.Thread.h"
#include "HXctrl.PreviewWin.VCL.h"
#include "support/memory_window_system.h"
#include "support/shared_show_library.h"

namespace zv {
namespace {

bool WaitUntil(const std::function<bool()>& Condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ThxThread::CheckSynchronize(0);
  }
  return true;
}

// An opaque bitmap of one colour (0xAARRGGBB).
std::unique_ptr<ThxBitmap> Solid(int Width, int Height, uint32_t Color) {
  auto bitmap = std::make_unique<ThxBitmap>(Width, Height);
  bitmap->ClearColor(TAlphaColor(Color));
  return bitmap;
}

class PreviewWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static test::TShowServices services("");
    Windows = test::TMemoryWindowSystem::Install();
    Win = std::make_unique<ThxPreviewWin>(nullptr);
    Win->SetBounds(0, 0, 320, 240);
    Win->HandleNeeded();
    Windows->Track(Win->PresentPanel());
    Win->Show();
    Win->Init();  // again, now that the panel is known to the window system
  }
  void TearDown() override {
    Win.reset();
    Windows->Uninstall();
  }
  platform::NativeWindow Panel() const { return Win->PresentPanel()->NativeWindow(); }
  // Paints once more and answers the picture shown.
  test::TMemoryPicture Shown() {
    const int before = Windows->Presents(Panel());
    Win->Paint();
    EXPECT_TRUE(WaitUntil([&] { return Windows->Presents(Panel()) > before; }));
    return Windows->Picture(Panel());
  }
  bool ShowFrame(ThxBitmap& Frame) {
    const int before = Windows->Presents(Panel());
    if (!Win->AddFrame(Frame)) return false;
    return WaitUntil([&] { return Win->HasFrame() && Windows->Presents(Panel()) > before; });
  }

  std::shared_ptr<test::TMemoryWindowSystem> Windows;
  std::unique_ptr<ThxPreviewWin> Win;
};

TEST_F(PreviewWinTest, WithoutAFrameThePreviewShowsColourZero) {
  ASSERT_TRUE(Win->Context());
  ASSERT_TRUE(Win->PaintBuffer());
  const test::TMemoryPicture picture = Shown();
  ASSERT_EQ(picture.Width, 320);
  ASSERT_EQ(picture.Height, 240);
  EXPECT_EQ(picture.Pixel(160, 120), 0u);
}

TEST_F(PreviewWinTest, AFrameIsFittedIntoTheWindowKeepingItsAspect) {
  auto frame = Solid(160, 90, 0xFFFF0000);
  ASSERT_TRUE(ShowFrame(*frame));
  EXPECT_EQ(Win->FrameWidth(), 160);
  EXPECT_EQ(Win->FrameHeight(), 90);
  const test::TMemoryPicture picture = Windows->Picture(Panel());
  // 16:9 in 320 x 240: 180 rows high, 30 rows of black above and below.
  EXPECT_EQ(picture.Pixel(160, 120) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(picture.Pixel(160, 40) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(picture.Pixel(160, 10), 0u);
  EXPECT_EQ(picture.Pixel(160, 230), 0u);
}

// Made small and grown later (a panel laid out after its window was made),
// the window shows the whole frame at its new size: the context's chain
// follows the window, not only its layout.
TEST_F(PreviewWinTest, AWindowGrownAfterItWasMadeShowsTheFrameAtItsNewSize) {
  Win = std::make_unique<ThxPreviewWin>(nullptr);
  Win->SetBounds(0, 0, 40, 30);
  Win->HandleNeeded();
  Windows->Track(Win->PresentPanel());
  Win->Show();
  Win->Init();
  Win->SetBounds(0, 0, 320, 240);
  test::DrainEvents();
  auto frame = Solid(160, 90, 0xFFFF0000);
  ASSERT_TRUE(ShowFrame(*frame));
  const test::TMemoryPicture picture = Shown();
  ASSERT_EQ(picture.Width, 320);
  ASSERT_EQ(picture.Height, 240);
  EXPECT_EQ(picture.Pixel(160, 120) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(picture.Pixel(300, 40) & 0xFFFFFF, 0xFF0000u) << "the frame's right side is in the picture";
  EXPECT_EQ(picture.Pixel(160, 10), 0u);
}

TEST_F(PreviewWinTest, AFlushOrADeviceLossLeavesColourZeroUntilTheNextFrame) {
  auto frame = Solid(64, 48, 0xFF00FF00);
  ASSERT_TRUE(ShowFrame(*frame));
  Win->FlushBuffers();
  EXPECT_FALSE(Win->HasFrame());
  EXPECT_EQ(Shown().Pixel(160, 120), 0u);

  ASSERT_TRUE(ShowFrame(*frame));
  EXPECT_EQ(Windows->Picture(Panel()).Pixel(160, 120) & 0xFFFFFF, 0x00FF00u);
  int lost = 0;
  Win->OnDeviceLost = [&](ThxComponent*) { ++lost; };
  Win->Context()->GetOnDeviceLost()(Win->Context().get());
  EXPECT_EQ(lost, 1);
  EXPECT_FALSE(Win->HasFrame());
  EXPECT_EQ(Shown().Pixel(160, 120), 0u);
}

TEST_F(PreviewWinTest, ASecondInvalidateBeforeThePaintPostsNothing) {
  test::DrainEvents();
  const int before = PendingPostedMessages();
  Win->Invalidate();
  Win->Invalidate();
  EXPECT_EQ(PendingPostedMessages(), before + 1);
  EXPECT_TRUE(Win->Invalidated());
  test::DrainEvents();
  EXPECT_FALSE(Win->Invalidated()) << "the paint cleared the mark";
}

TEST_F(PreviewWinTest, AWindowMadeAgainGetsANewPaintBufferAndTheOldOneReachesNothing) {
  IhxPaintBufferPtr old = Win->PaintBuffer();
  IhxContextPtr context = Win->Context();
  Win->Init();
  EXPECT_NE(Win->PaintBuffer(), old);
  EXPECT_NE(Win->Context(), context);
  auto frame = Solid(32, 32, 0xFF0000FF);
  old->AddFrame(*frame, 0);
  EXPECT_FALSE(old->WaitForPaint() && Win->HasFrame()) << "frames of the old buffer are not shown";
  EXPECT_FALSE(Win->HasFrame());
}

TEST_F(PreviewWinTest, FramesPushedAfterTheWindowWentReachNothing) {
  IhxPaintBufferPtr buffer = Win->PaintBuffer();  // the renderer's hold on it
  Win.reset();
  auto frame = Solid(32, 32, 0xFF0000FF);
  buffer->AddFrame(*frame, 0);
  buffer->WaitForPaint();
  SUCCEED() << "no frame reached the freed window";
}

}  // namespace
}  // namespace zv
