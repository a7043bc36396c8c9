// The web page as a picture for the renderer, offscreen (no screen to copy):
// the browser's snapshot asked for on the main thread and awaited by the
// renderer's thread, and the ways it fails: the main thread never waits, a
// snapshot that does not come or does not decode gives nothing, one that
// comes too late is not taken for the next request, and a form that goes
// while a request waits drops it.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "HX.Bitmap.h"
#include "Platform.MainThread.h"
#include "ZVform.LiveOutput.VCL.h"
#include "support/fake_web_browser.h"
#include "test_app.h"

namespace zv {
namespace {

std::vector<uint8_t> PngOf(int Width, int Height) {
  QImage image(Width, Height, QImage::Format_ARGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

class SnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    Web = std::make_unique<test::TScopedFakeWeb>();
    Output = std::make_unique<TForm_LiveOutput>(nullptr);
    Browser = Web->Browser;
  }
  void TearDown() override {
    Output.reset();
    Web.reset();
  }
  // Asks from another thread; the main thread runs the queue until the
  // browser was asked, then does what Answer says.
  std::unique_ptr<ThxBitmap> Request(const std::function<void()>& Answer) {
    // The form is read here, not on the other thread, since it is freed below.
  auto result = std::async(std::launch::async, [form = Output.get()] { return form->CreateBitmapFromBrowser(); });
    const int before = Browser->Snapshots;
    while (Browser->Snapshots == before &&
           result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
      platform::CheckSynchronize();
    if (Answer) Answer();
    return result.get();
  }

  std::unique_ptr<test::TScopedFakeWeb> Web;
  std::unique_ptr<TForm_LiveOutput> Output;
  test::TFakeWebBrowser* Browser = nullptr;
};

TEST_F(SnapshotTest, TheBrowsersSnapshotReachesTheRenderersThread) {
  std::unique_ptr<ThxBitmap> bitmap = Request([this] { Browser->OnSnapshotCompleted(PngOf(64, 36)); });
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->Width(), 64);
  EXPECT_EQ(bitmap->Height(), 36);
  EXPECT_EQ(Browser->Snapshots, 1);
}

TEST_F(SnapshotTest, TheMainThreadNeverWaits) {
  EXPECT_EQ(Output->CreateBitmapFromBrowser(), nullptr);
  platform::CheckSynchronize();
  EXPECT_EQ(Browser->Snapshots, 0);
}

TEST_F(SnapshotTest, AnUnreadableSnapshotGivesNothing) {
  EXPECT_EQ(Request([this] { Browser->OnSnapshotCompleted({1, 2, 3, 4}); }), nullptr);
}

TEST_F(SnapshotTest, ASnapshotThatComesTooLateIsNotTakenForTheNextRequest) {
  EXPECT_EQ(Request(nullptr), nullptr);  // nobody answers within the time
  Browser->OnSnapshotCompleted(PngOf(10, 10));
  EXPECT_EQ(Request(nullptr), nullptr);
}

TEST_F(SnapshotTest, AFormThatGoesDropsTheWaitingRequest) {
  platform::CheckSynchronize();  // the queue signal now means our request
  // The form is read here, not on the other thread, since it is freed below.
  auto result = std::async(std::launch::async, [form = Output.get()] { return form->CreateBitmapFromBrowser(); });
  // Wait until the request is queued (the browser is asked when it runs).
  while (platform::QueueSignal().Wait(1) != platform::kWaitObject0) {
  }
  Output.reset();
  EXPECT_EQ(result.get(), nullptr);
  EXPECT_FALSE(platform::CheckSynchronize());  // the request went with the form
}

}  // namespace
}  // namespace zv
