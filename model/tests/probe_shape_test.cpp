// The model probe's "shape" command: a roundRect at output scale 1.5 turned
// 30 degrees against its golden stroke, mask and handles textures, the
// placeholder of empty shape data, a handle click undone in one step, and a
// pen triangle that keeps its stored shape through save and reload.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zv_test_support.h"

namespace zv::test {
namespace {

class ProbeShape : public ::testing::Test {
 protected:
  // The print-out of each script line, in order.
  std::vector<std::string> Run(const std::string& Script, const std::vector<std::string>& Extra = {}) {
    std::vector<std::string> args{"shape", TestData("shape/" + Script)};
    args.insert(args.end(), Extra.begin(), Extra.end());
    const ProcessResult result = RunProbe("zvprobe-model", args);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    std::vector<std::string> blocks;
    size_t at = 0;
    while ((at = result.out.find("> ", at)) != std::string::npos) {
      const size_t next = result.out.find("\n> ", at);
      blocks.push_back(result.out.substr(at, next == std::string::npos ? std::string::npos : next + 1 - at));
      if (next == std::string::npos) break;
      at = next + 1;
    }
    return blocks;
  }
  TempDir Temp;
};

TEST_F(ProbeShape, ARoundRectAtScaleOneAndAHalfTurnedThirtyDegreesMatchesItsGoldens) {
  const std::vector<std::string> blocks = Run("roundrect-zoom15-rot30.txt", {"--png", Temp.path()});
  ASSERT_EQ(blocks.size(), 4u);
  EXPECT_EQ(ProbeValue(blocks.back(), "scale"), "1.5");
  EXPECT_EQ(ProbeValue(blocks.back(), "solid mask"), "no");
  for (const char* layer : {"stroke", "mask", "handles"})
    EXPECT_EQ(ReadFile(Temp.file(std::string(layer) + ".png")),
              ReadFile(TestData(std::string("shape/roundrect-zoom15-rot30.") + layer + ".golden.png")))
        << layer;
}

TEST_F(ProbeShape, EmptyShapeDataSaysSoAndHasNoHandles) {
  const std::vector<std::string> blocks = Run("empty.txt");
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(ProbeValue(blocks[0], "shape error"), "No shape data.");
  EXPECT_NE(ProbeValue(blocks[0], "textures").find("handles none"), std::string::npos);
}

TEST_F(ProbeShape, AHandleClickIsOneAdjustStepAndItsUndoRestoresTheStoredShape) {
  const std::vector<std::string> blocks = Run("handle-click.txt");
  ASSERT_EQ(blocks.size(), 5u);
  const std::string before = ProbeValue(blocks[1], "stored hash");
  EXPECT_EQ(ProbeValue(blocks[2], "cursor"), "-2");
  EXPECT_EQ(ProbeValue(blocks[3], "undo top"), "Adjust Shape");
  EXPECT_EQ(ProbeValue(blocks[4], "undo"), "Adjust Shape");
  EXPECT_EQ(ProbeValue(blocks[4], "stored hash"), before);
  EXPECT_EQ(ProbeValue(blocks[4], "undo top"), "Element Selection");
}

TEST_F(ProbeShape, APenTriangleClosedNearItsFirstPointSurvivesSaveAndReload) {
  const std::vector<std::string> blocks = Run("pen-triangle.txt");
  ASSERT_EQ(blocks.size(), 12u);
  EXPECT_EQ(ProbeValue(blocks[1], "pen"), "new-path");
  EXPECT_EQ(ProbeValue(blocks[8], "pen"), "close-path");
  EXPECT_EQ(ProbeValue(blocks[9], "pen"), "none");
  EXPECT_EQ(ProbeValue(blocks[9], "undo top"), "Add Point with Pen");
  const std::string saved = ProbeValue(blocks[10], "saved hash");
  EXPECT_NE(saved, "<missing key>");
  EXPECT_EQ(ProbeValue(blocks[11], "stored hash"), saved);
  EXPECT_EQ(ProbeValue(blocks[11], "shape error"), "none");
  // The stroke texture of the drawn triangle, before and after.
  const auto stroke = [](const std::string& Textures) { return Textures.substr(0, Textures.find(',')); };
  EXPECT_EQ(stroke(ProbeValue(blocks[11], "textures")), stroke(ProbeValue(blocks[10], "textures")));
}

}  // namespace
}  // namespace zv::test
