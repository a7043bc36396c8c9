// The animated picture: a GIF's frames play only while animated and start
// over at the end, the first frame stands otherwise, the picture is fitted
// without being enlarged, and bytes that are no picture leave it empty.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <functional>

#include "HXctrl.AnimatedPicture.VCL.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF;

std::vector<uint8_t> Bytes(const std::string& S) { return std::vector<uint8_t>(S.begin(), S.end()); }

// Runs the loop until the condition holds; false when it never did (a
// limit against a hang, not a timing).
bool RunUntil(const std::function<bool()>& Done) {
  QElapsedTimer clock;
  clock.start();
  while (!Done() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  return Done();
}

class AnimatedPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    Host = std::make_unique<ThxWinControl>(nullptr);
    Host->SetBounds(0, 0, 40, 40);
    Picture = new ThxAnimatedPicture(Host.get());
    Picture->SetParent(Host.get());
    Picture->SetBounds(8, 8, 24, 24);
    Host->HandleNeeded();
  }
  QRgb Pixel(int X, int Y) { return Host->Widget()->grab().toImage().pixel(X, Y) & 0xFFFFFFu; }
  std::unique_ptr<ThxWinControl> Host;
  ThxAnimatedPicture* Picture = nullptr;
};

TEST_F(AnimatedPictureTest, FramesPlayOnlyWhileAnimatedAndStartOver) {
  ASSERT_TRUE(Picture->LoadFromData(Bytes(test::AnimatedGif(8, 8, {kRed, kBlue}, 2))));
  EXPECT_EQ(Picture->FrameCount(), 2);
  EXPECT_FALSE(Picture->Playing());
  EXPECT_EQ(Picture->CurrentFrameNumber(), 0);
  EXPECT_EQ(Picture->CurrentImage().pixel(4, 4) & 0xFFFFFFu, kRed);
  Picture->SetAnimate(true);
  EXPECT_TRUE(Picture->Playing());
  ASSERT_TRUE(RunUntil([&] { return Picture->CurrentFrameNumber() == 1; }));
  EXPECT_EQ(Picture->CurrentImage().pixel(4, 4) & 0xFFFFFFu, kBlue);
  EXPECT_EQ(Pixel(20, 20), kBlue);
  ASSERT_TRUE(RunUntil([&] { return Picture->CurrentFrameNumber() == 0; })) << "the frames start over";
  ASSERT_TRUE(RunUntil([&] { return Picture->CurrentFrameNumber() == 1; }));
  Picture->SetAnimate(false);
  EXPECT_FALSE(Picture->Playing());
  EXPECT_EQ(Picture->CurrentFrameNumber(), 0) << "a stopped picture shows its first frame";
  EXPECT_EQ(Pixel(20, 20), kRed);
}

TEST_F(AnimatedPictureTest, APictureIsFittedButNeverEnlarged) {
  const QRgb background = Pixel(1, 1);
  ASSERT_TRUE(Picture->LoadFromData(Bytes(test::AnimatedGif(8, 8, {kRed}, 10))));
  // 8 x 8 centred in 24 x 24 at (8, 8): from 16 to 23.
  EXPECT_EQ(Pixel(20, 20), kRed);
  EXPECT_EQ(Pixel(12, 12), background);
  ASSERT_TRUE(Picture->LoadFromData(Bytes(test::AnimatedGif(96, 48, {kBlue}, 10))));
  // 96 x 48 fitted into 24 x 24: 24 x 12, rows 14 to 25.
  EXPECT_EQ(Pixel(9, 20), kBlue);
  EXPECT_EQ(Pixel(20, 10), background);
}

TEST_F(AnimatedPictureTest, BytesThatAreNoPictureLeaveItEmpty) {
  test::TempDir dir;
  test::WriteFile(dir.file("progress.gif"), test::AnimatedGif(4, 4, {kRed, kBlue}, 5));
  ASSERT_TRUE(Picture->LoadFromFile(dir.file("progress.gif")));
  EXPECT_EQ(Picture->PictureData(), Bytes(test::AnimatedGif(4, 4, {kRed, kBlue}, 5)));
  Picture->SetAnimate(true);
  const std::string broken[] = {"", "GIF89a", "not a picture at all"};
  for (const std::string& bytes : broken) {
    EXPECT_FALSE(Picture->LoadFromData(Bytes(bytes))) << bytes;
    EXPECT_FALSE(Picture->HasPicture());
    EXPECT_TRUE(Picture->PictureData().empty());
    EXPECT_FALSE(Picture->Playing());
    EXPECT_TRUE(Picture->CurrentImage().isNull());
  }
  EXPECT_FALSE(Picture->LoadFromFile(dir.file("missing.gif")));
  test::WriteFile(dir.file("huge.gif"), std::string(kMaxAnimatedPictureSize + 1, 'x'));
  EXPECT_FALSE(Picture->LoadFromFile(dir.file("huge.gif")));
  // Loaded while animated, a picture plays at once.
  ASSERT_TRUE(Picture->LoadFromFile(dir.file("progress.gif")));
  EXPECT_TRUE(Picture->Playing());
}

}  // namespace
}  // namespace zv
