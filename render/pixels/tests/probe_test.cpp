/*
 * Runs the command-line probe as a separate process and judges it by its exit code, its output and
 * the files it leaves in a temporary directory. The tests chain commands: one writes an image and
 * later ones read it back, so an early failure spoils the checks after it. Probe() serves the runs
 * that must succeed, while those that must fail call RunProbe directly to look at the exit code
 * and the error text.
 */
#include <gtest/gtest.h>

#include "HX.Bitmap.h"
#include "pixels_test_util.h"

namespace zv {
namespace {

using test::RunProbe;

const char* kProbe = "zvprobe-pixels";

std::string Probe(const std::vector<std::string>& args) {
  // A non-zero exit is recorded with the probe's error text but does not stop the test; the caller
  // still gets whatever was printed.
  const test::ProcessResult r = RunProbe(kProbe, args);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return r.out;
}

TEST(PixelsProbe, DetectsOnlySignaturesButLoadsByName) {
  test::TempDir dir;
  Probe({"gradient", "16", "8", "0", "red", "blue", dir.file("g.jpg")});
  const std::string jpeg = test::ReadFile(dir.file("g.jpg"));
  ASSERT_EQ(jpeg.substr(0, 4), std::string("\xFF\xD8\xFF\xE0", 4));
  EXPECT_EQ(Probe({"detect", dir.file("g.jpg")}), "type: .jpg\n");

  // Bytes 4 and 5 hold the big-endian length of the APP0 segment, which counts itself but not the
  // two marker bytes. With a length of 16 the next segment starts at byte 20, so the new file is
  // the two-byte start marker followed by everything from there on.
  const size_t app0 = size_t(uint8_t(jpeg[4])) << 8 | uint8_t(jpeg[5]);
  test::WriteFile(dir.file("bare.jpg"), jpeg.substr(0, 2) + jpeg.substr(4 + app0));
  EXPECT_EQ(Probe({"detect", dir.file("bare.jpg")}), "");
  EXPECT_EQ(Probe({"load", dir.file("bare.jpg")}), "width: 16\nheight: 8\nformat: BGRA\ntype: .jpg\n");
}

TEST(PixelsProbe, GradientBlurResizeAndCoverage) {
  test::TempDir dir;
  Probe({"gradient", "4", "100", "270", "red", "blue", dir.file("g.png")});
  EXPECT_EQ(Probe({"pixel", dir.file("g.png"), "3", "99"}), "bgra: 255 0 0 255\n");
  // At 270 degrees the colour changes from row to row, so two pixels of row 40 must be equal.
  EXPECT_EQ(Probe({"pixel", dir.file("g.png"), "0", "40"}), Probe({"pixel", dir.file("g.png"), "3", "40"}));

  ThxBitmap dot(9, 9);
  TBitmapData mapped;
  ASSERT_TRUE(dot.Map(TMapAccess::Write, mapped));
  ThxBitmapData(mapped).ClearRect({4, 4, 5, 5}, 0xFFFFFFFF);
  dot.SaveToFile(dir.file("dot.png"));
  Probe({"blur", dir.file("dot.png"), "2", dir.file("blur.png")});
  ThxBitmap blurred;
  ASSERT_TRUE(blurred.LoadFromFile(dir.file("blur.png")));
  // The blur spreads the dot's alpha of 255 over its neighbours; the sum should stay near 255,
  // with room for the rounding of each pixel.
  int sum = 0;
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) sum += int(test::PixelOf(blurred, x, y) >> 24);
  EXPECT_NEAR(sum, 255, 40);

  // Fitting 201 x 200 into 100 x 100 scales by 100/201, which makes the height about 99.5; the
  // expected size has it as 100.
  ThxBitmap big;
  big.Clear(201, 200);
  big.SaveToFile(dir.file("big.bmp"));
  EXPECT_EQ(Probe({"resize", dir.file("big.bmp"), "100", "100", dir.file("small.png"), "--maintain"}),
            "width: 100\nheight: 100\n");
  EXPECT_EQ(Probe({"coverage", dir.file("small.png")}), "coverage: 100\n");
  EXPECT_EQ(Probe({"load", dir.file("small.png")}), "width: 100\nheight: 100\nformat: BGRA\ntype: .png\n");
}

TEST(PixelsProbe, ConvertRotateAndLine) {
  test::TempDir dir;
  Probe({"gradient", "30", "20", "45", "#204080", "yellow", dir.file("g.png")});
  for (const char* ext : {".bmp", ".tiff", ".webp", ".gif", ".jpg"}) {
    const std::string out = dir.file(std::string("c") + ext);
    Probe({"convert", dir.file("g.png"), out});
    EXPECT_NE(Probe({"load", out}).find("width: 30\nheight: 20\n"), std::string::npos) << ext;
  }
  EXPECT_EQ(Probe({"rotate", dir.file("g.png"), "90", dir.file("r.png")}), "width: 20\nheight: 30\n");
  Probe({"aaline", "8", "8", "0", "0", "2", "2", dir.file("a.png")});
  EXPECT_EQ(Probe({"pixel", dir.file("a.png"), "2", "2"}), "bgra: 0 0 0 0\n");

  const test::ProcessResult bad = RunProbe(kProbe, {"load", dir.file("missing.png")});
  EXPECT_EQ(bad.exit_code, 1);
  // rfind with position 0 can match at the start only, so this checks that the error text begins
  // with "error:".
  EXPECT_EQ(bad.err.rfind("error:", 0), 0u);
  const test::ProcessResult colour = RunProbe(kProbe, {"gradient", "2", "2", "0", "mauve", "red", dir.file("x.png")});
  EXPECT_EQ(colour.exit_code, 1);
}

}  // namespace
}  // namespace zv
