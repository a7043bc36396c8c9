// The software device's drawing suite equals the golden pictures made on
// this stack (tests/data/drawsuite, written by "zvprobe-render drawsuite").
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "HX.Bitmap.h"
#include "HX.SoftDrawSuite.h"
#include "softdraw_fixture.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// The pixels of a PNG file, row by row; empty when it does not load.
std::vector<uint8_t> Pixels(const std::string& file, int& w, int& h) {
  ThxBitmap bitmap;
  std::vector<uint8_t> out;
  w = h = 0;
  if (!bitmap.LoadFromFile(file)) return out;
  TBitmapData data;
  if (!bitmap.Map(TMapAccess::Read, data)) return out;
  w = data.Width;
  h = data.Height;
  for (int y = 0; y < h; ++y) {
    const auto* row = static_cast<const uint8_t*>(data.Data) + ptrdiff_t(y) * data.Pitch;
    out.insert(out.end(), row, row + size_t(w) * 4);
  }
  bitmap.Unmap(data);
  return out;
}

TEST(DrawSuite, EveryPictureEqualsItsGoldenImage) {
  test::ScopedBuiltInFilters filters;
  auto context = SoftSuiteContext();
  ASSERT_TRUE(context);
  const auto pictures = DrawSoftSuite(context);
  ASSERT_EQ(pictures.size(), 9u);
  test::TempDir out;
  SaveSoftSuite(pictures, out.path());
  for (const auto& p : pictures) {
    int w = 0, h = 0, gw = 0, gh = 0;
    const auto drawn = Pixels(out.file(p.Name + ".png"), w, h);
    const auto golden = Pixels(test::TestData("drawsuite/" + p.Name + ".png"), gw, gh);
    ASSERT_FALSE(golden.empty()) << p.Name;
    EXPECT_EQ(w, gw) << p.Name;
    EXPECT_EQ(h, gh) << p.Name;
    EXPECT_TRUE(drawn == golden) << p.Name;
  }
}

TEST(DrawSuite, TheBlurWidthsOfTheSuite) {
  test::ScopedBuiltInFilters filters;
  auto context = SoftSuiteContext();
  float pass0 = 0, pass1 = 0;
  SoftSuiteBlurWidths(context, pass0, pass1);
  EXPECT_EQ(std::round(pass0 * 100), 18824);
  EXPECT_EQ(std::round(pass1 * 100), 14118);
}

}  // namespace
}  // namespace zv
