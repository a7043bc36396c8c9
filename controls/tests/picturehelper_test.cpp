/*
 * Checks how a picture helper turns an embedded or named picture into a bitmap of the size asked
 * for, how it caches that bitmap and when it reports a change. The fixture holds one helper, which
 * a test fills through Embed or through a collection name and an image name. Sources have known
 * sizes and flat colours, so a result can be told by its width or by single pixels read with
 * PixelAt. The last test runs the same work through a separate probe program.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "HX.BitmapFieldImage.h"
#include "HX.PictureHelper.h"
#include "HX.SVGImage.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// The viewBox repeats the width and height, so one drawing unit is one pixel at natural size.
// Sizes are strings, so a fraction such as 0.3 reaches the SVG text unchanged.
ThxSVGImage MakeSVG(const std::string& W, const std::string& H, const char* Fill = "#ff0000") {
  ThxSVGImage svg;
  svg.SetSVG({"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + W + "\" height=\"" + H + "\" viewBox=\"0 0 " +
                  W + " " + H + "\">",
              std::string("<rect width=\"") + W + "\" height=\"" + H + "\" fill=\"" + Fill + "\"/>", "</svg>"});
  return svg;
}

std::unique_ptr<ThxBitmap> MakeBitmap(int W, int H, TAlphaColor Color = 0xFF0000FF) {
  auto bitmap = std::make_unique<ThxBitmap>(W, H);
  bitmap->ClearColor(Color);
  return bitmap;
}

// A frame picture: Border-pixel edges in one colour around a centre in another.
constexpr TAlphaColor kEdge = 0xFFFF0000, kCentre = 0xFF0000FF;
std::unique_ptr<ThxBitmap> MakeFrame(int Size, int Border) {
  auto bitmap = std::make_unique<ThxBitmap>(Size, Size);
  TBitmapData data;
  EXPECT_TRUE(bitmap->Map(TMapAccess::Write, data));
  for (int y = 0; y < Size; ++y)
    for (int x = 0; x < Size; ++x) {
      // MakeFrame(16, 4) gets the edge colour in rows and columns 0 to 3 and 12 to 15, and the
      // centre colour where both lie in 4 to 11.
      const bool edge = x < Border || y < Border || x >= Size - Border || y >= Size - Border;
      // Rows lie Pitch bytes apart, which may be more than Size * 4, so the row offset is added to
      // a byte pointer before the cast to pixels.
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(data.Data) + y * data.Pitch)[x] = edge ? kEdge : kCentre;
    }
  bitmap->Unmap(data);
  return bitmap;
}

// Returns 0 when the bitmap can't be mapped, the same value as a fully transparent pixel. X and Y
// aren't checked, so callers have to stay within the bitmap.
uint32_t PixelAt(ThxBitmap& Bitmap, int X, int Y) {
  TBitmapData data;
  if (!Bitmap.Map(TMapAccess::Read, data)) return 0;
  const uint32_t p = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(data.Data) + Y * data.Pitch)[X];
  Bitmap.Unmap(data);
  return p;
}

class PictureHelper : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    InitializeImageCollectionList();
  }
  // The helper's picture: an embedded bitmap, SVG or both.
  void Embed(const ThxBitmap* Bitmap, const ThxSVGImage* SVG = nullptr) {
    FHelper.Image().SetBitmap(Bitmap);
    FHelper.Image().SetSVGImage(SVG);
  }
  ThxPictureHelper FHelper;
};

// A side of 0 is derived from the other by the 40 x 20 proportions: 0 x 10 gives 20 x 10 and 30 x
// 0 gives 30 x 15. With both sides given a bitmap is stretched to them, while an SVG without a cut
// flag keeps its proportions: 100 x 100 allows factors of 2.5 and 5, the smaller wins, and the
// result is 100 x 50. With scfHorz the SVG fills the full 100 x 100.
TEST_F(PictureHelper, SizeNegotiation) {
  auto bitmap = MakeBitmap(40, 20);
  const ThxSVGImage svg = MakeSVG("40", "20");
  struct Case {
    bool useSVG;
    ThxSvgCutFlag cut;
    int w, h, outW, outH;
  } cases[] = {
      {false, scfNone, 0, 10, 20, 10},   {false, scfNone, 0, 0, 40, 20},   {false, scfNone, 30, 0, 30, 15},
      {false, scfNone, 100, 100, 100, 100}, {true, scfNone, 100, 100, 100, 50}, {true, scfNone, 10, 100, 10, 5},
      {true, scfHorz, 100, 100, 100, 100},  {true, scfNone, 0, 0, 40, 20},
  };
  for (const Case& c : cases) {
    Embed(c.useSVG ? nullptr : bitmap.get(), c.useSVG ? &svg : nullptr);
    FHelper.SetSVGCutFlag(c.cut);
    ThxBitmap* out = FHelper.GetCachedBitmap(c.w, c.h);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->Width(), c.outW) << c.useSVG << " " << c.w << "x" << c.h;
    EXPECT_EQ(out->Height(), c.outH) << c.useSVG << " " << c.w << "x" << c.h;
  }
}

TEST_F(PictureHelper, APictureWithAZeroSideDrawsNothing) {
  // A width of 0.3 comes out as 0 in whole pixels, although the SVG itself is present.
  const ThxSVGImage thin = MakeSVG("0.3", "20");
  Embed(nullptr, &thin);
  ASSERT_NE(FHelper.GetSVGImage(), nullptr);
  EXPECT_EQ(FHelper.Width(), 0);
  int w = -1, h = -1;
  EXPECT_FALSE(FHelper.ResolveSize(0, 10, w, h));
  EXPECT_EQ(FHelper.GetCachedBitmap(0, 10), nullptr);
  EXPECT_EQ(FHelper.GetCachedBitmapVCL(10, 0), nullptr);
  FHelper.PictureMap().SetLeft(1);
  FHelper.SetSVGCutFlag(scfVert);
  EXPECT_EQ(FHelper.GetCachedBitmap(10, 10), nullptr);
}

// Margins of 4 keep the corners at their own size, so in the 32-pixel result the edge covers 0 to
// 3 and 28 to 31 on each axis, and the 8-pixel centre is stretched to 24 pixels, 4 to 27.
TEST_F(PictureHelper, NineSliceKeepsTheCornersAtDoubleSize) {
  auto frame = MakeFrame(16, 4);
  Embed(frame.get());
  FHelper.PictureMap().SetLeft(4);
  FHelper.PictureMap().SetTop(4);
  FHelper.PictureMap().SetRight(4);
  FHelper.PictureMap().SetBottom(4);
  ThxBitmap* out = FHelper.GetCachedBitmap(32, 32);
  ASSERT_NE(out, nullptr);
  for (auto [x, y] : {std::pair{3, 3}, {28, 3}, {3, 28}, {28, 28}, {3, 16}, {16, 28}}) EXPECT_EQ(PixelAt(*out, x, y), kEdge);
  for (auto [x, y] : {std::pair{4, 4}, {27, 27}, {16, 16}, {4, 27}}) EXPECT_EQ(PixelAt(*out, x, y), kCentre);

  // The golden picture, made on our stack.
  RegisterPixelCodecs();
  const char* root = std::getenv("ZV_SOURCE_ROOT");
  const std::string golden = std::string(root ? root : ".") + "/controls/tests/data/picture/frame16_map4_32.png";
  std::unique_ptr<ThxBitmap> expected = ThxBitmap::CreateFromFile(golden);
  ASSERT_EQ(expected->Width(), 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(PixelAt(*out, x, y), PixelAt(*expected, x, y)) << x << "," << y;
}

TEST_F(PictureHelper, CutMarginsLargerThanTheRoomShrinkInProportion) {
  auto src = MakeFrame(8, 2);
  struct Case {
    TRect map;
    int dw, dh;
  } cases[] = {
      {{10, 10, 10, 10}, 4, 4},  // larger than source and destination
      {{3, 3, 3, 3}, 5, 5},      // larger than the destination only
      {{-2, 1, 1, -5}, 6, 6},    // negative margins count as none
  };
  for (const Case& c : cases) {
    ThxBitmap dst(c.dw, c.dh);
    // The source is opaque all over, so after clearing to 0 a zero alpha marks a pixel that no
    // slice has painted.
    dst.ClearColor(0);
    ThxPictureHelper::CutBitmap(dst, *src, c.map);
    // Every destination pixel is covered by some part of the source.
    for (int y = 0; y < c.dh; ++y)
      for (int x = 0; x < c.dw; ++x) EXPECT_NE(PixelAt(dst, x, y) >> 24, 0u) << x << "," << y;
  }
  // 6 + 6 of an 8-pixel source become 4 + 4: the sides take the whole
  // source, and the centre, with no source column left, stays empty.
  ThxBitmap dst(16, 8);
  dst.ClearColor(0);
  ThxPictureHelper::CutBitmap(dst, *src, {6, 0, 6, 0});
  // Source columns 0 to 3 land on 0 to 3 and source columns 4 to 7 on 12 to 15, unscaled. The
  // frame's border is 2 wide, so 3 and 12 already show the centre colour, and 8 lies in the
  // unpainted middle.
  EXPECT_EQ(PixelAt(dst, 0, 4), kEdge);
  EXPECT_EQ(PixelAt(dst, 3, 4), kCentre);
  EXPECT_EQ(PixelAt(dst, 8, 4), 0u);
  EXPECT_EQ(PixelAt(dst, 12, 4), kCentre);
  EXPECT_EQ(PixelAt(dst, 15, 4), kEdge);
  ThxBitmap empty;
  ThxPictureHelper::CutBitmap(empty, *src, {1, 1, 1, 1});  // no scene: nothing happens
  EXPECT_TRUE(empty.IsEmpty());
}

TEST_F(PictureHelper, ACollectionThatAppearsLaterIsDrawn) {
  int changes = 0;
  FHelper.OnChange = [&](ThxPersistent*) { ++changes; };
  FHelper.SetImageCollectionName(u"later");
  FHelper.SetImageName(u"Pic");
  EXPECT_FALSE(FHelper.Valid());
  EXPECT_EQ(FHelper.GetCachedBitmap(0, 0), nullptr);

  ThxImageCollection other(nullptr);
  other.SetName(u"first");
  // The item is called pic and the helper asks for Pic: names match without regard to case. The
  // bitmap passed in is gone at the end of this statement, so the collection has to hold its own
  // content.
  other.Items().Add(*MakeBitmap(6, 3))->SetName(u"pic");
  changes = 0;
  other.SetName(u"later");  // renamed to the name the helper refers to
  EXPECT_EQ(changes, 1);
  ThxBitmap* out = FHelper.GetCachedBitmap(0, 0);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->Width(), 6);

  // An edit of the collection clears the cache and the new content is drawn.
  other.Items().Items(0)->Image().SetBitmap(nullptr);
  // The first item still has a matching name but no picture, so the lookup has to go on to this
  // one.
  other.Items().Add(*MakeBitmap(10, 2))->SetName(u"PIC");
  out = FHelper.GetCachedBitmap(0, 0);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->Width(), 10);

  other.SetName(u"gone");
  EXPECT_FALSE(FHelper.Valid());
  EXPECT_EQ(FHelper.GetCachedBitmap(0, 0), nullptr);
}

// Each source has its own width, 10 and 30 for the named ones, 20 and 7 for the embedded ones, so
// Width tells which was chosen. An SVG goes before a bitmap, wherever either comes from.
TEST_F(PictureHelper, EmbeddedAndNamedPicturesByKind) {
  ThxImageCollection named(nullptr);
  named.SetName(u"named");
  named.Items().Add(*MakeBitmap(10, 10))->SetName(u"a");
  named.Items().Add(MakeSVG("30", "10"))->SetName(u"b");
  FHelper.SetImageCollectionName(u"named");

  const ThxSVGImage embeddedSVG = MakeSVG("20", "10");
  FHelper.SetImageName(u"a");
  Embed(nullptr, &embeddedSVG);
  EXPECT_EQ(FHelper.Width(), 20);  // an embedded SVG wins over a named bitmap

  auto embeddedBitmap = MakeBitmap(7, 7);
  FHelper.SetImageName(u"b");
  Embed(embeddedBitmap.get());
  EXPECT_EQ(FHelper.Width(), 30);  // a named SVG wins over an embedded bitmap
  EXPECT_EQ(FHelper.GetBitmap(), FHelper.Image().GetBitmap());
}

TEST_F(PictureHelper, CachesLastUntilAChangeOrAnotherSize) {
  auto bitmap = MakeBitmap(8, 8);
  Embed(bitmap.get());
  ThxBitmap* first = FHelper.GetCachedBitmap(16, 16);
  EXPECT_EQ(FHelper.GetCachedBitmap(16, 16), first);
  TVCLBitmap* vcl = FHelper.GetCachedBitmapVCL(4, 4);
  ASSERT_NE(vcl, nullptr);
  EXPECT_EQ(vcl->Width(), 4);
  EXPECT_EQ(FHelper.GetCachedBitmapVCL(4, 4), vcl);
  ThxBitmap* other = FHelper.GetCachedBitmap(12, 12);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->Width(), 12);

  std::unique_ptr<ThxBitmap> own;
  ThxBitmap* mine = FHelper.GetCachedBitmap(own, 3, 3);
  EXPECT_EQ(mine, own.get());
  EXPECT_EQ(own->Width(), 3);
  FHelper.Image().SetBitmap(nullptr);
  EXPECT_EQ(FHelper.GetCachedBitmap(own, 3, 3), nullptr);
  // With no picture left the caller's pointer is emptied too, so mine must not be used from here
  // on.
  EXPECT_EQ(own, nullptr);
}

TEST_F(PictureHelper, AssignCopiesThePictureAndItsReference) {
  ThxImageCollection named(nullptr);
  named.SetName(u"assign");
  named.Items().Add(MakeSVG("12", "6"))->SetName(u"x");
  FHelper.SetImageCollectionName(u"assign");
  FHelper.SetImageName(u"x");
  FHelper.PictureMap().SetTop(2);
  FHelper.SetSVGCutFlag(scfVert);
  ThxPictureHelper copy;
  copy.Assign(FHelper);
  EXPECT_EQ(copy.ImageCollectionName(), u"assign");
  EXPECT_EQ(copy.ImageName(), u"x");
  EXPECT_EQ(copy.PictureMap().Top(), 2);
  EXPECT_EQ(copy.SVGCutFlag(), scfVert);
  EXPECT_EQ(copy.Width(), 12);
  ThxBorders borders;
  EXPECT_THROW(borders.Assign(FHelper), Exception);
}

TEST_F(PictureHelper, IconHelperScalesAsOneChange) {
  ThxPictureHelperBD icon;
  icon.SetDefaultHeight(16);
  icon.Borders().SetLeft(4);
  int changes = 0;
  icon.OnChange = [&](ThxPersistent*) { ++changes; };
  icon.ChangeScale(3, 2);
  // Height and border both change, 16 * 3 / 2 = 24 and 4 * 3 / 2 = 6, but the handler is called
  // once.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(icon.DefaultHeight(), 24);
  EXPECT_EQ(icon.Borders().Left(), 6);
  icon.ChangeScale(1, 0);
  EXPECT_EQ(icon.DefaultHeight(), 24);
  ThxPictureHelperTC text;
  EXPECT_EQ(text.TextColor(), SystemColor(COLOR_WINDOWTEXT));
}

TEST_F(PictureHelper, ProbeResolvesAndNegotiates) {
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("zv_picture_probe_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  MakeBitmap(40, 20)->SaveToFile((dir / "bmp.png").string());
  struct Case {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"0", "10"}, "natural: 40 x 20\nsize: 20 x 10\n"},
      {{"0", "0"}, "size: 40 x 20\n"},
      {{"80", "40", "--map", "4,4,4,4"}, "size: 80 x 40\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"picture", dir.string(), "bmp"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back((dir / "out.png").string());
    auto r = test::RunProbe("zvprobe-controls", args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
  }
  auto missing = test::RunProbe("zvprobe-controls", {"picture", dir.string(), "none", "1", "1", "x.png"});
  EXPECT_EQ(missing.exit_code, 1);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace zv
