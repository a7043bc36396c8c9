// The SVG picture: lazy parsing, its sizes, rendering with and without the
// aspect ratio, one element by id.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HX.SVGImage.h"
#include "shapes_test_util.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::PixelAt;

// Each string is one line of the SVG text. Setting the text does not parse it, so the returned
// picture still has its parsing ahead of it.
ThxSVGImage Picture(const std::vector<std::string>& lines) {
  ThxSVGImage image;
  image.SetSVG(lines);
  return image;
}

TEST(SVGImage, SizesComeFromTheViewBoxOrTheAttributes) {
  struct Case {
    std::string svg;
    float width, height, aspect;
  };
  // A viewBox takes precedence over width and height, as the 24 x 24 row shows. In the third row
  // the edges 0.4 and 10.8 round to 0 and 11, giving a width of 11. Its aspect ratio is 1, not
  // 11/6, so the ratio is not taken from the rounded size.
  const Case cases[] = {
      {"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\"/>", 200, 100, 2},
      {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" width=\"48\" height=\"48\"/>", 24, 24, 1},
      {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0.4 0 10.4 5.6\"/>", 11, 6, 1},  // edges rounded
      {"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"0\"/>", 10, 0, 0},  // no height: 0
  };
  for (const Case& c : cases) {
    ThxSVGImage image = Picture({c.svg});
    EXPECT_EQ(image.Width(), c.width) << c.svg;
    EXPECT_EQ(image.Height(), c.height) << c.svg;
    EXPECT_EQ(image.AspectRatio(), c.aspect) << c.svg;
  }
}

TEST(SVGImage, ParsesLazilyAndOnlyAgainAfterAChange) {
  ThxSVGImage image = Picture({"<svg xmlns=\"http://www.w3.org/2000/svg\"", "width=\"10\" height=\"10\">",
                               "<rect width=\"10\" height=\"10\"/></svg>"});
  EXPECT_TRUE(image.NeedsParsing());
  // Asking whether the picture is empty is what triggers the parsing here, so the flag differs
  // before and after this line.
  EXPECT_FALSE(image.Empty());
  EXPECT_FALSE(image.NeedsParsing());

  image.SetSVG({"<svg"});  // rejected: not reported, an empty picture
  EXPECT_TRUE(image.Empty());
  // A rejected text counts as parsed. Otherwise each later query would run the parser on the same
  // bad text again.
  EXPECT_FALSE(image.NeedsParsing());
  EXPECT_EQ(image.Width(), 0);

  image.SetSVG(image.SVG());  // the same text again is parsed again
  EXPECT_TRUE(image.NeedsParsing());
  image.SetRootID("x");
  EXPECT_TRUE(image.NeedsParsing());

  ThxSVGImage copy;
  copy.Assign(Picture({"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"3\" height=\"4\"/>"}));
  EXPECT_EQ(copy.Size(), TSizeF({3, 4}));
}

const std::vector<std::string> kWide = {
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\">",
    "<rect id=\"left\" width=\"100\" height=\"100\" fill=\"#ff0000\"/>",
    "<rect id=\"right\" x=\"100\" width=\"100\" height=\"100\" fill=\"#0000ff\"/>", "</svg>"};

TEST(SVGImage, RendersWithOrWithoutTheAspectRatio) {
  ThxSVGImage image = Picture(kWide);
  ThxBitmap bitmap;
  // Fitting 200 x 100 into 100 x 100 scales by 0.5 to 100 x 50 and centres the result, so it
  // covers rows 25 to 74. The samples at rows 24, 26, 74 and 76 lie close to both borders.
  image.RenderToBitmap(bitmap, 100, 100, true);
  ASSERT_EQ(bitmap.Width(), 100);
  EXPECT_EQ(PixelAt(bitmap, 50, 10), 0u);  // transparent bands of 25 pixels
  EXPECT_EQ(PixelAt(bitmap, 10, 24), 0u);
  EXPECT_EQ(PixelAt(bitmap, 10, 26), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(bitmap, 90, 74), 0xFF0000FFu);
  EXPECT_EQ(PixelAt(bitmap, 90, 76), 0u);

  image.RenderToBitmap(bitmap, 100, 100, false);  // stretched
  EXPECT_EQ(PixelAt(bitmap, 10, 5), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(bitmap, 90, 95), 0xFF0000FFu);

  TBitmapSurface surface;
  image.RenderToBitmap(surface, 40, 20, false);
  ASSERT_EQ(surface.Width(), 40);
  // At 4 bytes to the pixel, 4 * 5 is the start of pixel 5 and + 2 its red byte. The picture is 40
  // wide, so x = 5 lies in the red left half.
  EXPECT_EQ(surface.Scanline(10)[4 * 5 + 2], 0xFF);  // red channel of BGRA

  // A zero width is not an error: the bitmap, which held a 100 x 100 picture, ends up empty.
  image.RenderToBitmap(bitmap, 0, 10, false);
  EXPECT_TRUE(bitmap.IsEmpty());
}

TEST(SVGImage, RootIDDrawsOneElementWithOrWithoutNumberSign) {
  // Any text up to and including the number sign is dropped from the id. The chosen element keeps
  // its place in the picture, so the left half stays transparent.
  for (const std::string id : {"right", "#right", "pic.svg#right"}) {
    ThxSVGImage image = Picture(kWide);
    image.SetRootID(id);
    ThxBitmap bitmap;
    image.RenderToBitmap(bitmap, 200, 100, false);
    EXPECT_EQ(PixelAt(bitmap, 50, 50), 0u) << id;
    EXPECT_EQ(PixelAt(bitmap, 150, 50), 0xFF0000FFu) << id;
  }
}

TEST(SVGImage, StreamsKeepTheLines) {
  test::TempDir dir;
  test::WriteFile(dir.file("a.svg"), "\xEF\xBB\xBF<svg xmlns=\"http://www.w3.org/2000/svg\"\r\nwidth=\"7\" height=\"5\"/>");
  ThxSVGImage image;
  image.LoadFromFile(dir.file("a.svg"));
  EXPECT_EQ(image.SVG(), (std::vector<std::string>{"<svg xmlns=\"http://www.w3.org/2000/svg\"",
                                                   "width=\"7\" height=\"5\"/>"}));
  EXPECT_EQ(image.Width(), 7);
  TMemoryStream out;
  image.SaveToStream(out);
  // The byte order mark read from the file would add three bytes. The total leaves room for just
  // two beyond the lines themselves, so the mark is not written back.
  EXPECT_EQ(out.Size(), static_cast<int64_t>(image.SVG()[0].size() + image.SVG()[1].size() + 2));
}

}  // namespace
}  // namespace zv
