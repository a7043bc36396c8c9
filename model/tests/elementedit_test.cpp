// The editor's view of an element: handle size and places, the
// rubber-band hit test on an off-screen renderer, and what an element
// allows to be focused and edited.
#include <gtest/gtest.h>

#include "HX.Context.h"
#include "ZV.OffscreenRendererView.h"
#include "ZV.SlideElementText.h"
#include "model_fixture.h"
#include "zv_test_support.h"

namespace zv::test {
namespace {

// The size is 8 times the scale plus one: 1.25 gives 10 and then 11, 0.5 gives 4 and then 5. An
// odd size leaves a middle pixel, so a handle can sit centred on its point.
TEST(ElementEditHandles, HandlesAreEightScaledPixelsMadeOdd) {
  const std::pair<double, int> cases[] = {{1, 9}, {1.5, 13}, {1.25, 11}, {2, 17}, {0.5, 5}};
  for (const auto& [scale, size] : cases) EXPECT_EQ(ThxSlideElement::EditHandleSize(scale), size) << scale;
}

// The corners run from top left down, across and up again; then come the top, bottom, left and
// right middles. A rectangle 100 wide from x 10 has its last pixel at 10 + 100 - 1 = 109, while
// the middle is taken from the full width, 10 + 50 = 60.
TEST(ElementEditHandles, HandlePointsAreCornersThenEdgeMiddlesOnTheLastPixel) {
  const auto points = ThxSlideElement::EditHandlePoints(ThxVectorRectF::Create(TPointF(10, 20), 100, 50));
  const TPointF expected[] = {{10, 20}, {10, 69}, {109, 69}, {109, 20}, {60, 20}, {60, 69}, {10, 45}, {109, 45}};
  for (int i = 0; i < 8; ++i) {
    EXPECT_FLOAT_EQ(points[i].X, expected[i].X) << i;
    EXPECT_FLOAT_EQ(points[i].Y, expected[i].Y) << i;
  }
}

class ElementEditTest : public ModelTest {
 protected:
  ElementEditTest() {
    ThxRendererRequest request;
    request.OutputSize = {0, 0, 320, 240};
    View = std::make_unique<ThxOffscreenRendererView>(request);
    // What a renderer tells its context: the output it paints.
    IhxContextDims* dims = View->Context()->GetDims();
    dims->SetSimpleOutput(true);
    dims->SetOutputSize(ThxVectorRectF(request.OutputSize));
    Controller.SetTargetSize({0, 0, 320, 240});
    Controller.SetRenderer(View.get());
    // On the screen at (80, 60), 80 x 60 pixels.
    Box = Slide->CreateElement(etText, -1);
    Box->SetUID(u"box");
    Box->SetPositionLow(0.25f, 0.25f, 0.25f, 0.25f);
  }
  // The controller belongs to the base class and outlives View, so it must let go of the renderer
  // here, before the members of this class are destroyed.
  ~ElementEditTest() override { Controller.SetRenderer(nullptr); }

  // The hit test takes a rubber band, so a single point is tested as a band of one by one pixel.
  static TRectF Pixel(float X, float Y) { return {X, Y, X + 1, Y + 1}; }

  std::unique_ptr<ThxOffscreenRendererView> View;
  ThxSlideElement* Box = nullptr;
};

// The box covers x 80 to 160 and y 60 to 120, and 8 pixels of margin widen that to 72 to 168 and
// 52 to 128. The pixel at x 75 is therefore a hit, while the one at x 70 ends at 71 and misses.
TEST_F(ElementEditTest, TheHandleMarginAroundAnElementCounts) {
  ASSERT_FLOAT_EQ(Box->ScreenDims().Left, 80);
  struct Case {
    float X, Y;
    bool Hit;
  };
  const Case cases[] = {
      {120, 90, true},  {75, 90, true},  {70, 90, false}, {120, 53, true},
      {120, 50, false}, {166, 126, true}, {170, 130, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Box->IntersectsWith(Pixel(c.X, c.Y)), c.Hit) << c.X << "," << c.Y;
  EXPECT_TRUE(Box->IntersectsWith(TRectF(0, 0, 320, 240))) << "a band around the element";
}

// The points are chosen so that the unturned area would give the opposite answer for two of them:
// x 76 lies inside 72 to 168, and y 44 lies above 52.
TEST_F(ElementEditTest, TheHitAreaTurnsWithTheElement) {
  Box->SetRotationLow(90);
  // Turned about (120, 90) the box with its margin spans x 82..158, y 42..138.
  EXPECT_FALSE(Box->IntersectsWith(Pixel(76, 90)));
  EXPECT_TRUE(Box->IntersectsWith(Pixel(120, 44)));
  EXPECT_FALSE(Box->IntersectsWith(Pixel(160, 90)));
}

// At scale 1 the hit area starts at x 72 and both pixels would miss. At scale 2 its left limit has
// moved out to somewhere between 63 and 66.
TEST_F(ElementEditTest, TheHandleReachGrowsWithTheEditorScale) {
  Controller.SetScaledFactor(2);
  EXPECT_TRUE(Box->IntersectsWith(Pixel(65, 90)));
  EXPECT_FALSE(Box->IntersectsWith(Pixel(62, 90)));
}

TEST_F(ElementEditTest, StaticTextIsNotEditableOutsideTheThemeEditor) {
  EXPECT_TRUE(Box->CanEdit()) << "no text";
  Box->ForegroundPainter()->SetResource(new ThxTextResource(u"box"));
  // An attached text resource is enough for HasText, even with no characters set. From here on the
  // answers of CanEdit concern a real text element, and only the static flag changes between them.
  ASSERT_TRUE(Box->HasText());
  EXPECT_TRUE(Box->CanEdit());
  Box->SetStaticElement(true);
  EXPECT_FALSE(Box->CanEdit());
}

// The point (100, 80) lies inside the box, so the refusals come from the lack of a text resource
// and not from a miss. DragLeave is the exception and still reports true.
TEST_F(ElementEditTest, WithoutLiveDataNoLayerTakesInput) {
  uint16_t key = 13;
  ThxCursor cursor = 0;
  EXPECT_FALSE(Box->KeyDown(key, 0));
  EXPECT_FALSE(Box->MouseDown(0, 0, cursor, TPointF(100, 80)));
  EXPECT_EQ(Box->GetSizerAtPoint(TPointF(100, 80)), esNone);
  EXPECT_TRUE(Box->DragLeave());
  ThxVectorRectF caret;
  EXPECT_FALSE(Box->GetCaretDims(false, caret));
  EXPECT_FALSE(Box->CanFocus());
}

}  // namespace
}  // namespace zv::test

namespace zv::test {
namespace {

// The probe's hit answers for the fixture's straight box and turned box.
std::string HitAt(const std::string& X, const std::string& Y) {
  const ProcessResult result =
      RunProbe("zvprobe-model", {"hit", TestData("hit-turned-and-straight.txt"), "0", X, Y});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  const size_t at = result.out.find("elements:");
  // Only the table of elements is compared. If it is not there, the whole output is returned, so a
  // failing test shows what the probe said instead.
  return at == std::string::npos ? result.out : result.out.substr(at);
}

// The intersects and sizer columns are separate answers: a point within reach of the handles can
// count as a hit on the box and still be on no sizer.
TEST(ElementEditProbe, HitAnswersPerElementWithTheTurnedBoxTurned) {
  EXPECT_EQ(HitAt("475", "400"),
            "elements: index uid intersects sizer\n  0 BACKGROUND yes esNone\n  1 AUDIO no esNone\n"
            "  2 box yes esNone\n  3 turned no esNone\n")
      << "within the handles' reach left of the box";
  EXPECT_EQ(HitAt("1150", "500"),
            "elements: index uid intersects sizer\n  0 BACKGROUND yes esNone\n  1 AUDIO no esNone\n"
            "  2 box no esNone\n  3 turned yes esNone\n")
      << "above the unturned box, inside the turned one";
}

// This calls the probe directly because HitAt expects exit code 0.
TEST(ElementEditProbe, ASlideThatIsNotThereIsAnError) {
  const ProcessResult result =
      RunProbe("zvprobe-model", {"hit", TestData("hit-turned-and-straight.txt"), "5", "1", "1"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("error: no slide at index 5"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace zv::test
