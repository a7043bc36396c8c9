#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <vector>

#include "HX.Bitmap.h"
#include "HX.BitmapFieldImage.h"
#include "HX.BitmapGradient.h"
#include "HX.BitmapUtils.h"
#include "HX.ImageCodecs.h"
#include "HX.SysUtils.h"
#include "pixels_test_util.h"

namespace zv {
namespace {

using test::PixelOf;
using test::PixelsOf;

// A memory stream holding the bytes, positioned at its start.
struct TIn : ThxMemoryStream {
  explicit TIn(const std::string& bytes) {
    Write(bytes.data(), int64_t(bytes.size()));
    SetPosition(0);
  }
};

struct TOut : ThxMemoryStream {
  std::string str() {
    return std::string(reinterpret_cast<const char*>(Memory()), size_t(Size()));
  }
};

std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s.push_back(char(v));
  return s;
}

// A picture with a gradient, translucent and fully transparent pixels.
void MakePicture(ThxBitmap& bitmap) {
  bitmap.SetSize(23, 17);
  ThxGradientColors colors;
  colors.AddColor(0xFFFF0000, 0x800000FF, 0, 1);
  FillBitmapGradientAngle(bitmap, colors, 0);
  TBitmapData mapped;
  ASSERT_TRUE(bitmap.Map(TMapAccess::ReadWrite, mapped));
  ThxBitmapData data(mapped);
  data.ClearRect({0, 0, 3, 3}, 0x00000000);
  data.ClearRect({5, 10, 9, 12}, 0x40336699);
  bitmap.Unmap(mapped);
}

// At most a few colours, binary alpha: what GIF keeps exactly.
void MakePalettePicture(ThxBitmap& bitmap) {
  bitmap.Clear(16, 9);
  TBitmapData mapped;
  ASSERT_TRUE(bitmap.Map(TMapAccess::ReadWrite, mapped));
  ThxBitmapData data(mapped);
  data.ClearRect({0, 0, 8, 9}, 0xFF20A040);
  data.ClearRect({2, 2, 12, 5}, 0x00000000);
  data.ClearRect({12, 0, 16, 3}, 0xFFFFFFFF);
  bitmap.Unmap(mapped);
}

std::string Encode(ThxBitmap& bitmap, const std::string& ext) {
  TOut out;
  bitmap.SaveToStream(out, ext);
  return out.str();
}

TEST(ImageCodecs, SignaturesAnswerTheirTypeInOrder) {
  const std::pair<std::string, std::string> cases[] = {
      {"GIF89a", ".gif"},
      {"BM\x10\x00", ".bmp"},
      {Bytes({0x89, 'P', 'N', 'G'}), ".png"},
      {Bytes({0x49, 0x49, 0x2A, 0x00}), ".tiff"},
      {Bytes({0x4D, 0x4D, 0x00, 0x2A}), ""},
      {Bytes({0x4D, 0x4D, 0x2A}), ".tiff"},
      {Bytes({0xFF, 0xD8, 0xFF, 0xE0}), ".jpg"},
      {Bytes({0xFF, 0xD8, 0xFF, 0xE1}), ".jpg"},
      {Bytes({0xFF, 0xD8, 0xFF, 0xDB}), ""},
      {"RIFF\x10\0\0\0WEBP", ""},
      {"B", ""},
      {"", ""},
  };
  for (const auto& [bytes, type] : cases) {
    TIn in(bytes);
    EXPECT_EQ(DetectImageType(in), type) << bytes;
    EXPECT_EQ(in.Position(), 0) << "position restored";
  }
}

TEST(ImageCodecs, RoundTripsKeepThePixels) {
  ThxBitmap picture;
  MakePicture(picture);
  test::TempDir dir;
  for (const char* ext : {".png", ".bmp", ".tiff", ".webp"}) {
    const std::string file = dir.file(std::string("picture") + ext);
    picture.SaveToFile(file);
    ThxBitmap back;
    ASSERT_TRUE(back.LoadFromFile(file)) << ext;
    EXPECT_EQ(back.LoadDataType(), ext);
    EXPECT_TRUE(PixelsOf(back) == PixelsOf(picture)) << ext;
  }
  ThxBitmap palette;
  MakePalettePicture(palette);
  {
    TIn in(Encode(palette, ".gif"));
    ThxBitmap back;
    ASSERT_TRUE(back.LoadFromStream(in));
    EXPECT_EQ(back.LoadDataType(), ".gif");
    EXPECT_TRUE(PixelsOf(back) == PixelsOf(palette));
  }
  {
    // Lossy JPEG: close, opaque, from a JFIF file.
    const std::string jpeg = Encode(palette, ".jpg");
    EXPECT_EQ(jpeg.substr(0, 4), Bytes({0xFF, 0xD8, 0xFF, 0xE0}));
    TIn in(jpeg);
    ThxBitmap back;
    ASSERT_TRUE(back.LoadFromStream(in));
    const uint32_t p = PixelOf(back, 4, 7), q = PixelOf(back, 14, 1);
    EXPECT_EQ(p >> 24, 255u);
    EXPECT_NEAR(int(p >> 8 & 255), 0xA0, 8);
    EXPECT_NEAR(int(q & 255), 255, 8);
  }
}

TEST(ImageCodecs, PngKeepsEveryStraightPixelOfTextOnTransparency) {
  // Anti-aliased edges over transparency: premultiplied pixels of every alpha,
  // runs of empty and full coverage, and noise that does not compress.
  TBitmapSurface surface(301, 67);
  uint32_t seed = 130;
  for (int y = 0; y < surface.Height(); ++y) {
    uint8_t* row = surface.Scanline(y);
    for (int x = 0; x < surface.Width(); ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int band = (x / 17 + y / 9) % 4;
      const uint8_t a = band == 0 ? 0 : band == 1 ? 255 : uint8_t(seed >> 24);
      for (int c = 0; c < 3; ++c) row[x * 4 + c] = uint8_t(((seed >> (8 * c)) & 0xFF) * a / 255);
      row[x * 4 + 3] = a;
    }
  }
  std::vector<uint8_t> png;
  ASSERT_TRUE(codec::PngCodec().Encode(surface, png));
  ASSERT_TRUE(codec::PngCodec().Sniff(png.data(), png.size()));
  // What the file holds, read straight (not premultiplied) ...
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
  EXPECT_EQ(int(image.width), surface.Width());
  EXPECT_EQ(int(image.height), surface.Height());
  image.format = PNG_FORMAT_BGRA;
  std::vector<uint8_t> stored(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, stored.data(), 0, nullptr));
  // ... is exactly the straight form of every pixel.
  std::vector<uint8_t> straight(stored.size());
  for (int y = 0; y < surface.Height(); ++y)
    codec::UnpremultiplyRow(surface.Scanline(y), straight.data() + size_t(y) * surface.Width() * 4, surface.Width());
  EXPECT_EQ(stored, straight);
  // And decoding gives back what that straight form premultiplies to.
  TBitmapSurface decoded;
  ASSERT_TRUE(codec::PngCodec().Decode(png.data(), png.size(), decoded));
  for (int y = 0; y < surface.Height(); ++y) codec::PremultiplyRow(straight.data() + size_t(y) * surface.Width() * 4, surface.Width());
  EXPECT_EQ(std::vector<uint8_t>(decoded.Bits(), decoded.Bits() + straight.size()), straight);
}

TEST(ImageCodecs, UnpremultiplyIsTheRoundedUpDivisionForEveryAlphaAndChannel) {
  // Every channel value (also above its alpha, which no premultiplied pixel
  // holds) at every alpha, in one row per alpha; runs of transparent and
  // opaque pixels between them, and single ones among them.
  for (unsigned rowAlpha = 0; rowAlpha < 256; ++rowAlpha) {
    std::vector<uint8_t> row, straight;
    for (unsigned c = 0; c < 256; ++c) {
      const unsigned a = c % 11 == 0 ? 0 : c % 13 == 0 ? 255 : rowAlpha;
      for (uint8_t b : {uint8_t(c), uint8_t(255 - c), uint8_t(c / 2), uint8_t(a)}) row.push_back(b);
      if (c % 37 == 0)
        for (int k = 0; k < 9 * 4; ++k) row.push_back(c % 2 ? uint8_t(0) : uint8_t(255));
    }
    straight.resize(row.size());
    codec::UnpremultiplyRow(row.data(), straight.data(), int(row.size() / 4));
    for (size_t i = 0; i < row.size(); ++i) {
      const unsigned v = row[i], a = row[i | 3];
      const unsigned expected = i % 4 == 3 ? a : a == 0 ? 0 : a == 255 ? v : std::min(255u, (v * 255 + a - 1) / a);
      ASSERT_EQ(straight[i], expected) << "alpha " << a << " byte " << i;
    }
  }
}

TEST(ImageCodecs, PngFileIsTheSimplifiedWritersFastFileByteForByte) {
  // Stored thumbnails are compared with their goldens byte for byte, so the
  // encoder keeps the file libpng's simplified writer made of the straight
  // pixels with its fast settings: pictures of several sizes, one past the
  // size of an IDAT chunk, with every kind of alpha.
  for (const auto& [w, h] : {std::pair{1, 1}, std::pair{7, 3}, std::pair{301, 67}, std::pair{640, 360}}) {
    TBitmapSurface surface(w, h);
    uint32_t seed = uint32_t(w * 31 + h);
    for (int y = 0; y < h; ++y) {
      uint8_t* row = surface.Scanline(y);
      for (int x = 0; x < w; ++x) {
        seed = seed * 1664525u + 1013904223u;
        const int band = (x / 13 + y / 7) % 4;
        const uint8_t a = band == 0 ? 0 : band == 1 ? 255 : uint8_t(seed >> 24);
        for (int c = 0; c < 3; ++c) row[x * 4 + c] = uint8_t(((seed >> (8 * c)) & 0xFF) * a / 255);
        row[x * 4 + 3] = a;
      }
    }
    std::vector<uint8_t> straight(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) codec::UnpremultiplyRow(surface.Scanline(y), straight.data() + size_t(y) * w * 4, w);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_BGRA;
    image.flags = PNG_IMAGE_FLAG_FAST;
    png_alloc_size_t bytes = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::vector<uint8_t> reference(bytes);
    ASSERT_TRUE(png_image_write_to_memory(&image, reference.data(), &bytes, 0, straight.data(), 0, nullptr));
    reference.resize(bytes);
    std::vector<uint8_t> png;
    ASSERT_TRUE(codec::PngCodec().Encode(surface, png));
    EXPECT_EQ(png, reference) << w << " x " << h;
  }
}

TEST(ImageCodecs, GifOfManyColoursIsQuantisedAndStaysClose) {
  ThxBitmap bitmap(64, 64);
  TBitmapData mapped;
  ASSERT_TRUE(bitmap.Map(TMapAccess::Write, mapped));
  ThxBitmapData data(mapped);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) data.ClearRect({x, y, x + 1, y + 1}, MakeAlphaColor(255, uint8_t(4 * x), uint8_t(4 * y), 128));
  bitmap.Unmap(mapped);
  TIn in(Encode(bitmap, ".gif"));
  ThxBitmap back;
  ASSERT_TRUE(back.LoadFromStream(in));
  const uint32_t p = PixelOf(back, 40, 20);
  EXPECT_NEAR(int(p >> 16 & 255), 160, 24);
  EXPECT_NEAR(int(p >> 8 & 255), 80, 24);
}

// A JPEG of the palette picture without its JFIF segment: it begins
// FF D8 FF DB, which no signature knows.
std::string JpegWithoutAppMarker() {
  ThxBitmap palette;
  MakePalettePicture(palette);
  std::string jpeg = Encode(palette, ".jpg");
  const size_t app0 = size_t(uint8_t(jpeg[4])) << 8 | uint8_t(jpeg[5]);
  jpeg.erase(2, 2 + app0);
  return jpeg;
}

TEST(ImageCodecs, JpegWithoutAppMarkerLoadsOnlyByItsFileName) {
  const std::string jpeg = JpegWithoutAppMarker();
  ASSERT_EQ(jpeg.substr(0, 4), Bytes({0xFF, 0xD8, 0xFF, 0xDB}));

  ThxBitmap bitmap;
  bitmap.Clear(2, 2);
  TIn in(jpeg);
  EXPECT_FALSE(bitmap.LoadFromStream(in));
  EXPECT_EQ(bitmap.LoadDataType(), "");
  EXPECT_EQ(bitmap.Width(), 2);
  EXPECT_EQ(PixelOf(bitmap, 1, 1), 0xFF000000u);

  test::TempDir dir;
  test::WriteFile(dir.file("photo.jpg"), jpeg);
  ASSERT_TRUE(bitmap.LoadFromFile(dir.file("photo.jpg")));
  EXPECT_EQ(bitmap.LoadDataType(), ".jpg");
  EXPECT_EQ(bitmap.Width(), 16);
  EXPECT_EQ(bitmap.Height(), 9);
}

// A name that says nothing (or the wrong thing) about the bytes: the codec
// that recognised them gives the type, so saving back works.
TEST(ImageCodecs, APictureKnownOnlyByItsBytesKeepsTheTypeThatDecodedIt) {
  const std::string jpeg = JpegWithoutAppMarker();
  test::TempDir dir;
  for (const char* name : {"photo.bin", "photo.png"}) {
    test::WriteFile(dir.file(name), jpeg);
    ThxBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFromFile(dir.file(name))) << name;
    EXPECT_EQ(bitmap.LoadDataType(), ".jpg") << name;
    TOut out;
    bitmap.SaveToStream(out);
    EXPECT_EQ(out.str().substr(0, 3), Bytes({0xFF, 0xD8, 0xFF})) << name;
    EXPECT_EQ(ThxBitmap::CreateFromFile(dir.file(name))->LoadDataType(), ".jpg") << name;
  }
  TIn in(jpeg);
  EXPECT_EQ(ThxBitmap::CreateFromStream(in)->LoadDataType(), ".jpg");
}

TEST(ImageCodecs, SavingFollowsTheLoadTypeElsePng) {
  ThxBitmap palette;
  MakePalettePicture(palette);
  TIn in(Encode(palette, ".jpg"));
  ThxBitmap loaded;
  ASSERT_TRUE(loaded.LoadFromStream(in));
  TOut again;
  loaded.SaveToStream(again);
  EXPECT_EQ(again.str().substr(0, 4), Bytes({0xFF, 0xD8, 0xFF, 0xE0}));

  TOut fresh;
  palette.SaveToStream(fresh);
  EXPECT_EQ(DetectImageType(reinterpret_cast<const uint8_t*>(fresh.str().data()), fresh.str().size()), ".png");

  // Assign carries the type along.
  ThxBitmap copy;
  copy.Assign(loaded);
  EXPECT_EQ(copy.LoadDataType(), ".jpg");
}

TEST(ImageCodecs, SavingFailuresRaiseTheFixedMessage) {
  ThxBitmap bitmap;
  bitmap.Clear(4, 4);
  for (const char* ext : {".xyz", ""}) {
    TOut out;
    try {
      bitmap.SaveToStream(out, ext);
      FAIL() << ext;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Saving bitmap failed.");
    }
  }
  ThxBitmap empty;
  TOut out;
  EXPECT_THROW(empty.SaveToStream(out, ".png"), Exception);
}

TEST(ImageCodecs, DamagedDataRaisesInsteadOfLoading) {
  ThxBitmap picture;
  MakePicture(picture);
  for (const char* ext : {".png", ".bmp", ".tiff", ".gif", ".jpg"}) {
    std::string bytes = Encode(picture, ext);
    for (size_t cut : {size_t(8), bytes.size() / 3}) {
      TIn in(bytes.substr(0, cut));
      ThxBitmap bitmap;
      try {
        bitmap.LoadFromStream(in);
      } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Loading bitmap failed.") << ext;
      }
    }
  }
  // A bitmap header that claims more rows than the file holds.
  std::string bmp = Encode(picture, ".bmp");
  bmp[22] = char(0xFF), bmp[23] = char(0x7F);
  TIn in(bmp);
  ThxBitmap bitmap;
  EXPECT_THROW(bitmap.LoadFromStream(in), Exception);
}

// Every codec, given every prefix of a valid file laid right before an
// inaccessible page, decodes or refuses without touching a byte past it.
TEST(ImageCodecs, TruncatedFilesAreNeverReadPastTheirEnd) {
  ThxBitmap picture;
  MakePicture(picture);
  for (const char* ext : {".png", ".bmp", ".tiff", ".gif", ".jpg", ".webp"}) {
    const std::string bytes = Encode(picture, ext);
    for (size_t cut = 1; cut <= bytes.size(); ++cut) {
      test::TGuardedBytes guarded(bytes.data(), cut);
      TBitmapSurface out;
      const bool decoded = DecodeImage(ext, guarded.data(), guarded.size(), out);
      if (cut == bytes.size()) {
        EXPECT_TRUE(decoded) << ext;
      }
    }
  }
}

// A 52-byte bitmap header has room for the colour masks but not for the
// alpha mask; a file that ends with it must not be read further.
TEST(ImageCodecs, BitmapHeaderWithoutRoomForTheAlphaMaskIsNotOverread) {
  std::string bmp = "BM";
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp.push_back(char(v >> (8 * i)));
  };
  put32(14 + 52 + 4), put32(0), put32(14 + 52);
  put32(52), put32(1), put32(1);
  bmp += Bytes({1, 0, 32, 0});
  put32(6);  // colour and alpha bit fields
  put32(4), put32(0), put32(0), put32(0), put32(0);
  put32(0x00FF0000), put32(0x0000FF00), put32(0x000000FF);
  // With the pixel behind the header the alpha mask must not be taken from it.
  const std::string withPixel = bmp + Bytes({0x10, 0x20, 0x30, 0x00});
  test::TGuardedBytes headerOnly(bmp.data(), bmp.size());
  TBitmapSurface out;
  EXPECT_FALSE(DecodeImage(".bmp", headerOnly.data(), headerOnly.size(), out));
  test::TGuardedBytes file(withPixel.data(), withPixel.size());
  ASSERT_TRUE(DecodeImage(".bmp", file.data(), file.size(), out));
  const uint8_t* p = out.Scanline(0);
  EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{0x10, 0x20, 0x30, 255}));
}

std::string Record(const std::string& payload, int32_t length) {
  std::string r(4, '\0');
  for (int i = 0; i < 4; ++i) r[size_t(i)] = char(uint32_t(length) >> (8 * i));
  return r + payload;
}

TEST(ImageCodecs, ReadDataReadsRecordsOneAfterAnother) {
  ThxBitmap a, b;
  MakePalettePicture(a);
  b.Clear(3, 5);
  const std::string pa = Encode(a, ".png"), pb = Encode(b, ".bmp");
  TIn in(Record(pa, int32_t(pa.size())) + Record(pb, int32_t(pb.size())) + "tail");
  ThxBitmap first, second;
  first.ReadData(in);
  second.ReadData(in);
  EXPECT_TRUE(PixelsOf(first) == PixelsOf(a));
  EXPECT_EQ(second.Width(), 3);
  EXPECT_EQ(second.Height(), 5);
  EXPECT_EQ(in.Position(), in.Size() - 4);
}

TEST(ImageCodecs, ReadDataBoundsTheLengthAndLeavesTheStreamAfterTheRecord) {
  ThxBitmap a;
  MakePalettePicture(a);
  const std::string png = Encode(a, ".png");
  struct Case {
    std::string bytes;
    std::streamoff end;
    bool loads;
  } cases[] = {
      // A length far beyond the data: only what is there is read.
      {Record(png, 0x7FFFFFF0), std::streamoff(4 + png.size()), true},
      // A negative length counts as nothing.
      {Record(png, -100), 4, false},
      // Garbage of the stated length: fails, positioned after it.
      {Record("not an image", 12) + "next", 16, false},
  };
  for (const Case& c : cases) {
    TIn in(c.bytes);
    ThxBitmap bitmap;
    bool loaded = true;
    try {
      bitmap.ReadData(in);
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Loading bitmap failed.");
      loaded = false;
    }
    EXPECT_EQ(loaded, c.loads);
    EXPECT_EQ(in.Position(), c.end);
  }
  TIn shortStream(std::string("\x01\x00", 2));
  ThxBitmap bitmap;
  EXPECT_THROW(bitmap.ReadData(shortStream), Exception);
}

TEST(ImageCodecs, ReadDataFromAFileStreamReadsOnlyTheRecord) {
  ThxBitmap a;
  MakePalettePicture(a);
  TOut png;
  a.SaveToStream(png, ".png");
  test::TempDir dir;
  test::WriteFile(dir.file("records"), Record(png.str(), int32_t(png.Size())) + Record("xx", 1000));
  TFileStream file(dir.file("records"), fmOpenRead);
  ThxBitmap first, second;
  first.ReadData(file);
  EXPECT_TRUE(PixelsOf(first) == PixelsOf(a));
  EXPECT_THROW(second.ReadData(file), Exception);
  EXPECT_EQ(file.Position(), file.Size());
}

TEST(ImageCodecs, TypedValuesHoldOurBitmapsOnceRegistered) {
  RegisterPixelCodecs();
  std::unique_ptr<IhxFieldImage> image = CreateFieldImage();
  ASSERT_TRUE(BitmapOfFieldImage(image.get()));
  EXPECT_TRUE(image->IsEmpty());
  ThxBitmap palette;
  MakePalettePicture(palette);
  TOut png;
  palette.SaveToStream(png, ".png");
  const std::string bytes = png.str();
  ASSERT_TRUE(image->LoadFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_TRUE(image->HasAlpha());
  const std::vector<uint8_t> bmp = image->SaveToBytes(u".bmp");
  ASSERT_GE(bmp.size(), 2u);
  EXPECT_EQ(bmp[0], 'B');
  std::unique_ptr<IhxFieldImage> copy = CreateFieldImage();
  copy->Assign(*image);
  EXPECT_TRUE(PixelsOf(*BitmapOfFieldImage(copy.get())) == PixelsOf(palette));
  EXPECT_FALSE(image->LoadFromBytes(reinterpret_cast<const uint8_t*>("nothing"), 7));
  EXPECT_THROW(image->SaveToBytes(u".xyz"), Exception);
}

TEST(ImageCodecs, ForeignFilesOfEveryReaderPathLoad) {
  // Bitmap variants of other writers: 24-bit bottom-up, 8-bit palette
  // top-down and plain 32-bit with an unused fourth byte.
  auto header = [](int w, int h, int bpp, int paletteColors, std::string& out) {
    const int stride = ((w * bpp + 31) / 32) * 4;
    const int offset = 14 + 40 + paletteColors * 4;
    auto put32 = [&](uint32_t v) {
      for (int i = 0; i < 4; ++i) out.push_back(char(v >> (8 * i)));
    };
    out = "BM";
    put32(uint32_t(offset + stride * std::abs(h)));
    put32(0);
    put32(uint32_t(offset));
    put32(40);
    put32(uint32_t(w));
    put32(uint32_t(h));
    out.push_back(1), out.push_back(0), out.push_back(char(bpp)), out.push_back(0);
    for (int i = 0; i < 6; ++i) put32(0);
    return stride;
  };
  std::string bmp;
  int stride = header(2, 2, 24, 0, bmp);
  std::string rows(size_t(stride) * 2, '\0');
  rows[0] = char(255);              // bottom row, first pixel blue
  rows[size_t(stride) + 5] = char(255);  // top row, second pixel red
  bmp += rows;
  TIn in24(bmp);
  ThxBitmap b24;
  ASSERT_TRUE(b24.LoadFromStream(in24));
  EXPECT_EQ(PixelOf(b24, 0, 1), 0xFF0000FFu);
  EXPECT_EQ(PixelOf(b24, 1, 0), 0xFFFF0000u);

  stride = header(3, -1, 8, 2, bmp);
  bmp += std::string("\x00\x00\x00\x00\x00\xFF\x00\x00", 8);  // black, green
  bmp += std::string("\x01\x00\x01\x00", size_t(stride));
  TIn in8(bmp);
  ThxBitmap b8;
  ASSERT_TRUE(b8.LoadFromStream(in8));
  EXPECT_EQ(PixelOf(b8, 0, 0), 0xFF00FF00u);
  EXPECT_EQ(PixelOf(b8, 1, 0), 0xFF000000u);

  stride = header(1, 1, 32, 0, bmp);
  bmp += std::string("\x10\x20\x30\x00", 4);
  TIn in32(bmp);
  ThxBitmap b32;
  ASSERT_TRUE(b32.LoadFromStream(in32));
  EXPECT_EQ(PixelOf(b32, 0, 0), 0xFF302010u);
}

}  // namespace
}  // namespace zv
