// The model probe's paint command on the effects fixture (pictures with a
// line border, a shadow, a reflection, a 30 degree turn and half opacity):
// the pictures, each carrying the program's default rectangle, equal their
// golden images with and without the editor's frames, the program's start
// shows the model's units and first menu id, and the editor's handles
// have their odd sizes at each scale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zv_test_support.h"

namespace zv::test {
namespace {

std::string Paint(const std::string& OutDir, std::vector<std::string> Options) {
  std::vector<std::string> args = {"paint", TestData("paint/effects.txt"), OutDir, "--size", "640x360"};
  args.insert(args.end(), Options.begin(), Options.end());
  const ProcessResult result = RunProbe("zvprobe-model", args);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  return result.out;
}

TEST(PaintProbe, TheEffectsFixtureMatchesItsGoldenImagesWithAndWithoutEditFrames) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {{{}, "paint/effects.golden.png"},
                                                                    {{"--edit"}, "paint/effects.edit.golden.png"}};
  for (const auto& [options, golden] : cases) {
    TempDir dir;
    Paint(dir.path(), options);
    EXPECT_EQ(ReadFile(dir.file("effects.png")), ReadFile(TestData(golden))) << golden;
  }
}

TEST(PaintProbe, TheStartUpRunsItsUnitsAndTheFirstMenuIdIsTwo) {
  TempDir dir;
  const std::string out = Paint(dir.path(), {});
  EXPECT_EQ(ProbeValue(out, "first menu id"), "2");
  EXPECT_FALSE(ProbeValue(out, "units").empty());
}

TEST(PaintProbe, HandlesAreNineThirteenAndElevenPixelsAtScaleOneOneAndAHalfAndOneAndAQuarter) {
  const std::pair<const char*, const char*> cases[] = {{"1", "9"}, {"1.5", "13"}, {"1.25", "11"}};
  for (const auto& [scale, size] : cases) {
    TempDir dir;
    EXPECT_EQ(ProbeValue(Paint(dir.path(), {"--edit", "--scale", scale}), "handles"), size) << scale;
  }
}

TEST(PaintProbe, EveryElementTellsItsClipAndBoundsAndTheBufferedOnesTheirBuffer) {
  TempDir dir;
  const std::string out = Paint(dir.path(), {});
  // The shadowed picture at (192, 28.8) 128x90 paints through a buffer on
  // whole pixels with 4 to spare.
  EXPECT_NE(out.find("  shadowed clip=192.00 28.80 128.00x90.00 bounds=192.00 28.80 128.00x90.00 "
                     "buffer=189.00 25.00 136.00x98.00\n"),
            std::string::npos)
      << out;
  // The bordered picture's rectangle draws its border, a pixel and a half
  // past the line's outer edge, straight to the output.
  EXPECT_NE(out.find("  plain clip=27.50 24.30 135.50x97.50 bounds=27.50 24.30 135.50x97.50\n"), std::string::npos)
      << "a bordered picture paints straight to the output";
}

TEST(PaintProbe, ABadOptionOrAnOpacityPastAHundredIsRefused) {
  TempDir dir;
  const std::string script = dir.file("over.txt");
  WriteFile(script, "slide s\npicture p color:808080\nopacity p 300\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"paint", TestData("paint/effects.txt"), dir.path(), "--size", "640"},
        {"paint", script, dir.path()}}) {
    const ProcessResult result = RunProbe("zvprobe-model", args);
    EXPECT_EQ(result.exit_code, 1) << args[1];
    EXPECT_EQ(result.err.rfind("error:", 0), 0u) << result.err;
  }
}

}  // namespace
}  // namespace zv::test
