#include <gif_lib.h>
#include <gtest/gtest.h>

#include "HX.ImageCodecs.h"

namespace zv {
namespace {

int Append(GifFileType* gif, const GifByteType* buf, int len) {
  static_cast<std::vector<uint8_t>*>(gif->UserData)->insert(
      static_cast<std::vector<uint8_t>*>(gif->UserData)->end(), buf, buf + len);
  return len;
}

// An interlaced frame of 3 x 11 at (1, 2) on a 5 x 14 screen: row y has
// colour index y % 2, written in the four passes of interlacing.
std::vector<uint8_t> InterlacedGif() {
  std::vector<uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, Append, &error);
  GifColorType colors[2] = {{255, 0, 0}, {0, 0, 255}};
  ColorMapObject* map = GifMakeMapObject(2, colors);
  EGifPutScreenDesc(gif, 5, 14, 1, 0, map);
  EGifPutImageDesc(gif, 1, 2, 3, 11, true, nullptr);
  static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = kStart[pass]; y < 11; y += kStep[pass]) {
      GifPixelType row[3] = {GifPixelType(y % 2), GifPixelType(y % 2), GifPixelType(y % 2)};
      EGifPutLine(gif, row, 3);
    }
  GifFreeMapObject(map);
  EGifCloseFile(gif, &error);
  return out;
}

TEST(GifCodec, InterlacedFramesLandOnTheirRows) {
  const std::vector<uint8_t> bytes = InterlacedGif();
  TBitmapSurface surface;
  ASSERT_TRUE(DecodeImage(".gif", bytes.data(), bytes.size(), surface));
  ASSERT_EQ(surface.Width(), 5);
  ASSERT_EQ(surface.Height(), 14);
  for (int y = 0; y < 11; ++y) {
    const uint8_t* p = surface.Scanline(2 + y) + 4;
    EXPECT_EQ(p[y % 2 ? 0 : 2], 255) << y;  // blue on odd rows, red on even
    EXPECT_EQ(p[3], 255);
  }
  EXPECT_EQ(surface.Scanline(0)[3], 0);  // outside the frame: transparent
  EXPECT_EQ(surface.Scanline(5)[3], 0);
}

TEST(GifCodec, ADeclaredFrameLargerThanAllowedIsRefused) {
  std::vector<uint8_t> bytes = InterlacedGif();
  // The image descriptor follows the 13-byte header and the 2-entry palette.
  const size_t desc = 13 + 6;
  ASSERT_EQ(bytes[desc], 0x2C);
  bytes[desc + 5] = 0xFF, bytes[desc + 6] = 0xFF;  // width 65535
  TBitmapSurface surface;
  EXPECT_FALSE(DecodeImage(".gif", bytes.data(), bytes.size(), surface));
}

// 35 bytes: a 16384 x 16384 logical screen with a 2-colour palette and one
// 1 x 1 frame at (0, 0) of colour 1.
std::vector<uint8_t> HugeScreenTinyFrame() {
  return {'G', 'I', 'F', '8', '9', 'a', 0x00, 0x40, 0x00, 0x40, 0x80, 0, 0,  // screen
          0, 0, 0, 0xFF, 0xFF, 0xFF,                                         // palette
          0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0,                                   // frame
          2, 2, 0x4C, 0x01, 0,                                               // pixels
          0x3B};
}

TEST(GifCodec, AHugeScreenAroundATinyFrameDecodesOnlyTheFrame) {
  const std::vector<uint8_t> bytes = HugeScreenTinyFrame();
  ASSERT_EQ(bytes.size(), 35u);
  TBitmapSurface surface;
  ASSERT_TRUE(DecodeImage(".gif", bytes.data(), bytes.size(), surface));
  EXPECT_EQ(surface.Width(), 1);
  EXPECT_EQ(surface.Height(), 1);
  EXPECT_EQ(surface.Scanline(0)[0], 255);
  EXPECT_EQ(surface.Scanline(0)[3], 255);
}

TEST(GifCodec, PicturesAreBoundedByPixelCountAsWellAsBySide) {
  EXPECT_TRUE(codec::SizeAllowed(kMaxDecodeSize, kMaxDecodePixels / kMaxDecodeSize));
  EXPECT_FALSE(codec::SizeAllowed(kMaxDecodeSize, kMaxDecodePixels / kMaxDecodeSize + 1));
  EXPECT_FALSE(codec::SizeAllowed(kMaxDecodeSize + 1, 1));
  EXPECT_FALSE(codec::SizeAllowed(kMaxDecodeSize, kMaxDecodeSize));
  // A frame as large as the screen cannot be cut down: it is refused.
  std::vector<uint8_t> bytes = HugeScreenTinyFrame();
  bytes[24] = 0x00, bytes[25] = 0x40, bytes[26] = 0x00, bytes[27] = 0x40;
  TBitmapSurface surface;
  EXPECT_FALSE(DecodeImage(".gif", bytes.data(), bytes.size(), surface));
}

}  // namespace
}  // namespace zv
