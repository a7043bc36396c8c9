// Checker-board bitmaps and the editor's icon and checker textures.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "HX.Bitmap.h"
#include "HX.SVGImage.h"
#include "ZV.OffscreenRendererView.h"
#include "ZV.Presentations.h"

namespace zv {
namespace {

TAlphaColor PixelAt(ThxBitmap& Bitmap, int X, int Y) {
  TBitmapData data;
  // An ASSERT would return without a value, which a function returning a colour does not allow, so
  // a failed mapping is only recorded here.
  EXPECT_TRUE(Bitmap.Map(TMapAccess::Read, data));
  // Pitch counts bytes and may be larger than the pixels of a row need, so the row is found on a
  // byte pointer and cast to pixels afterwards.
  const auto* row = reinterpret_cast<const TAlphaColor*>(static_cast<uint8_t*>(data.Data) + ptrdiff_t(Y) * data.Pitch);
  const TAlphaColor color = row[X];
  // The colour is copied out before this call, because the mapped memory must not be read after
  // it.
  Bitmap.Unmap(data);
  return color;
}

// A side of 0 is written into the picture as it is, which gives the tests an icon without width or
// height.
std::unique_ptr<ThxSVGImage> Picture(int Width, int Height) {
  auto image = std::make_unique<ThxSVGImage>();
  const std::string w = std::to_string(Width), h = std::to_string(Height);
  image->SetSVG({"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h + "\" viewBox=\"0 0 " +
                 w + " " + h + "\"><rect width=\"" + w + "\" height=\"" + h + "\" fill=\"red\"/></svg>"});
  return image;
}

TEST(CheckerBitmapTest, DarkCheckerHasEightPixelSquares) {
  auto bitmap = CreateDarkCheckerBitmap(16);
  ASSERT_EQ(bitmap->Width(), 16);
  EXPECT_EQ(PixelAt(*bitmap, 0, 0), 0xFF141414u);
  EXPECT_EQ(PixelAt(*bitmap, 8, 0), 0xFF000000u);
  EXPECT_EQ(PixelAt(*bitmap, 0, 8), 0xFF000000u);
  // The first colour shows where the column and row of squares add up to an even number: pixel
  // (15, 15) lies in square (1, 1), sum 2, while (8, 0) lies in square (1, 0), sum 1.
  EXPECT_EQ(PixelAt(*bitmap, 15, 15), 0xFF141414u);
  // A square is half the bitmap's side, so a side of 2 gives squares of a single pixel.
  auto tiny = CreateCheckerBitmap(2, 0x50FFFFFF, 0x50000000);
  EXPECT_EQ(PixelAt(*tiny, 1, 0), 0x50000000u);
  EXPECT_EQ(PixelAt(*tiny, 1, 1), 0x50FFFFFFu);
}

TEST(IconTest, AudioIconSizeFollowsThePicturesAspect) {
  auto wide = Picture(40, 20);
  auto flat = Picture(40, 0);
  int w = 0, h = 0;
  SetAudioIconImage(nullptr);
  EXPECT_FALSE(AudioIconRenderSize(w, h)) << "no picture, no icon";
  SetAudioIconImage(wide.get());
  ASSERT_TRUE(AudioIconRenderSize(w, h));
  EXPECT_EQ(w, 1024);
  // The longer side becomes 1024 and the other follows the aspect: 1024 * 20 / 40 = 512.
  EXPECT_EQ(h, 512);
  SetAudioIconImage(flat.get());
  EXPECT_FALSE(AudioIconRenderSize(w, h)) << "a zero side divides nothing";
  SetAudioIconImage(nullptr);
}

class ControllerTexturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ThxRendererRequest request;
    request.OutputSize = {0, 0, 320, 240};
    View = std::make_unique<ThxOffscreenRendererView>(request);
    ASSERT_TRUE(View->Context());
  }
  // This also runs when an ASSERT ends a test early, so no icon stays registered for the next
  // test.
  void TearDown() override {
    SetAudioIconImage(nullptr);
    SetRotateIconImage(nullptr);
  }
  std::unique_ptr<ThxOffscreenRendererView> View;
};

TEST_F(ControllerTexturesTest, IconsExistOnlyInEditModeWithARenderer) {
  auto audio = Picture(40, 20);
  auto rotate = Picture(24, 24);
  SetAudioIconImage(audio.get());
  SetRotateIconImage(rotate.get());
  ThxShowController c;
  c.SetDisplayMode(dmEdit);
  EXPECT_EQ(c.AudioTexture(), nullptr) << "no renderer yet";
  c.SetRenderer(View.get());
  EXPECT_NE(c.AudioTexture(), nullptr);
  EXPECT_NE(c.RotateTexture(), nullptr);
  c.SetDisplayMode(dmLive);
  EXPECT_EQ(c.AudioTexture(), nullptr);
  EXPECT_EQ(c.RotateTexture(), nullptr);
  // Coming back to edit mode makes the textures again from the pictures still registered; they
  // need not be set a second time.
  c.SetDisplayMode(dmEdit);
  EXPECT_NE(c.RotateTexture(), nullptr);
  c.DeviceLost();
  EXPECT_EQ(c.AudioTexture(), nullptr);
  // The loss dropped the textures, and this call makes them again without a new renderer or mode.
  c.DeviceChanged();
  EXPECT_NE(c.AudioTexture(), nullptr);
  c.SetRenderer(nullptr);
  EXPECT_EQ(c.AudioTexture(), nullptr);
}

TEST_F(ControllerTexturesTest, IconsWithAZeroSideOrNoneGiveNoTexture) {
  auto flat = Picture(0, 20);
  SetAudioIconImage(flat.get());
  SetRotateIconImage(flat.get());
  ThxShowController c;
  c.SetDisplayMode(dmEdit);
  c.SetRenderer(View.get());
  EXPECT_EQ(c.AudioTexture(), nullptr);
  EXPECT_EQ(c.RotateTexture(), nullptr);
  SetAudioIconImage(nullptr);
  SetRotateIconImage(nullptr);
  // The icons are built anew, this time with no picture registered, which covers the second way to
  // end up without a texture.
  c.DeviceChanged();
  EXPECT_EQ(c.AudioTexture(), nullptr);
  c.SetRenderer(nullptr);
}

TEST_F(ControllerTexturesTest, CheckerTexturesAreMadeOnFirstUseAndDroppedWithTheDevice) {
  ThxShowController c;
  EXPECT_EQ(c.GetCheckerBoardTexture(), nullptr) << "no context";
  c.SetRenderer(View.get());
  const auto board = c.GetCheckerBoardTexture();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(c.GetCheckerBoardTexture(), board);
  ASSERT_NE(c.GetSelectionTexture(), nullptr);
  c.DeviceLost();
  // The test still holds the old texture in board, so a new one cannot turn up at the same address
  // and pass for it.
  EXPECT_NE(c.GetCheckerBoardTexture(), board) << "made again after the loss";
  c.SetRenderer(nullptr);
}

}  // namespace
}  // namespace zv
