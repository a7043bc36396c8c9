// Snapping a dragged or sized selection in the editor: to the other
// elements' edges and centres, to the screens of a wide output, with the
// nearest target winning and an exact hit kept.
#include <gtest/gtest.h>

#include "HX.Context.h"
#include "ZV.OffscreenRendererView.h"
#include "model_fixture.h"
#include "zv_test_support.h"

namespace zv::test {
namespace {

// Use has to come first in a test: Add and the size comparisons divide by Width and Height, which
// start at zero.
class SnapTest : public ModelTest {
 protected:
  void Use(int OutputWidth, int OutputHeight) {
    ThxRendererRequest request;
    request.OutputSize = {0, 0, OutputWidth, OutputHeight};
    View = std::make_unique<ThxOffscreenRendererView>(request);
    // What a renderer tells its context: the output it paints.
    IhxContextDims* dims = View->Context()->GetDims();
    dims->SetSimpleOutput(true);
    dims->SetOutputSize(ThxVectorRectF(request.OutputSize));
    Controller.SetRenderer(View.get());
    Width = float(OutputWidth);
    Height = float(OutputHeight);
  }
  // The controller was given a plain pointer to View. This body runs before the members are
  // destroyed, so the pointer is taken back while the view still exists.
  ~SnapTest() override { Controller.SetRenderer(nullptr); }

  // An element given in screen pixels.
  ThxSlideElement* Add(float Left, float Top, float W, float H, bool Selected = false) {
    ThxSlideElement* element = Slide->CreateElement(etImage, -1);
    // Positions are fractions of the output: a left edge at 32 pixels on a 320 pixel output is
    // stored as 0.1.
    element->SetPositionLow(Left / Width, Top / Height, W / Width, H / Height);
    element->SetSelectedLow(Selected);
    return element;
  }
  TPointF Snap(ThxSlideElementSizer Sizer, ThxSlideElement* Down) {
    Controller.SetMouseDragging(true);
    Controller.SetMouseSizer(Sizer);
    Controller.SetMouseDownElement(Down);
    // The odd starting value makes an offset that SnapSelection left untouched visible; a zero in
    // a test is therefore an answer.
    TPointF offset(99, 99);
    Slide->SnapSelection(false, offset);
    return offset;
  }

  std::unique_ptr<ThxOffscreenRendererView> View;
  float Width = 0, Height = 0;
};

TEST_F(SnapTest, NothingSnapsWhileNotDragging) {
  Use(320, 240);
  Add(32, 24, 64, 48);
  // Six pixels from the edge at 96, the same layout that snaps in the next test, so only the
  // missing drag explains the zero.
  Add(102, 144, 32, 48, true);
  TPointF offset(5, 5);
  Slide->SnapSelection(false, offset);
  EXPECT_EQ(offset.X, 0);
  EXPECT_EQ(offset.Y, 0);
}

TEST_F(SnapTest, ALeftEdgeSixPixelsFromAnotherRightEdgeMovesBySix) {
  Use(320, 240);
  Add(32, 24, 64, 48);  // right edge at 96
  Add(102, 144, 32, 48, true);
  const TPointF offset = Snap(esMove, nullptr);
  EXPECT_FLOAT_EQ(offset.X, -6);
  EXPECT_FLOAT_EQ(offset.Y, 0);
}

TEST_F(SnapTest, AnEdgeExactlyOnATargetStaysWhileAnotherLiesThreePixelsAway) {
  Use(320, 240);
  Add(32, 24, 64, 48);   // right edge at 96
  // -60 + 159 = 99. The moved left edge at 96 is 0 from the first box and 3 from this one; losing
  // the exact hit would give an offset of 3.
  Add(-60, 0, 159, 24);  // right edge at 99
  Add(96, 144, 32, 48, true);
  const TPointF offset = Snap(esMove, nullptr);
  EXPECT_FLOAT_EQ(offset.X, 0);
}

TEST_F(SnapTest, SizingSnapsTheCentreWithinFourPixelsByTwiceItsDistance) {
  Use(320, 240);
  Add(32, 24, 64, 48);  // centre at 64
  ThxSlideElement* sized = Add(17, 144, 100, 48, true);  // centre at 67
  // The left edge stays at 17 while the right one moves, so the centre travels half as far: 6
  // pixels off the width of 100 gives 17 + 47 = 64.
  EXPECT_FLOAT_EQ(Snap(esRightCenter, sized).X, -6);
  sized->SetPositionLow(19 / Width, 144 / Height, 100 / Width, 48 / Height);  // centre at 69
  EXPECT_FLOAT_EQ(Snap(esRightCenter, sized).X, 0) << "5 pixels is beyond half the snap distance";
}

TEST_F(SnapTest, ARotatedElementBeingSizedDoesNotSnap) {
  Use(320, 240);
  Add(32, 24, 64, 48);
  ThxSlideElement* sized = Add(102, 144, 32, 48, true);
  sized->SetRotationLow(30);
  EXPECT_FLOAT_EQ(Snap(esRightCenter, sized).X, 0);
}

TEST_F(SnapTest, AThreeScreenOutputSnapsToItsScreenEdgesAndCentres) {
  Use(960, 240);
  Add(0, 0, 0, 0);  // an empty element offers no useful lines far from x 483
  // Each screen is 320 wide, so edges lie at 0, 320 and 640 and centres at 160, 480 and 800. Every
  // left value is 3 beyond one of them, nearer than the box's own centre or right edge.
  for (float left : {3.0f, 163.0f, 323.0f, 483.0f, 643.0f, 803.0f}) {
    ThxSlideElement* moved = Add(left, 100, 10, 10, true);
    EXPECT_FLOAT_EQ(Snap(esMove, nullptr).X, -3) << left;
    moved->SetSelectedLow(false);
    moved->SetHidden(true);
  }
}

TEST_F(SnapTest, AnOutputOfOneScreenHasNoGrid) {
  Use(320, 240);
  // A third of 320 is 106.67, so a grid would pull this edge by a third of a pixel.
  Add(107, 100, 10, 10, true);
  EXPECT_FLOAT_EQ(Snap(esMove, nullptr).X, 0) << "no screen lines at thirds or sixths";
}

// Cuts off whatever the probe prints before its "snap:" line. Without that line the whole output
// comes back, so the failed comparison shows it.
std::string SnapProbe(const std::string& DX, const std::string& Sizer) {
  const ProcessResult result =
      RunProbe("zvprobe-model", {"snap", TestData("snap-two-boxes.txt"), "0", DX, "0", "--sizer", Sizer});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  const size_t at = result.out.find("snap:");
  return at == std::string::npos ? result.out : result.out.substr(at);
}

TEST(SnapProbe, ADragSixPixelsShortSnapsAndAnExactOneStays) {
  EXPECT_EQ(SnapProbe("-186", "esMove"), "snap: slide=0 dx=-186 dy=0 sizer=esMove\noffset: -6.00 0.00\n");
  EXPECT_EQ(SnapProbe("-192", "esMove"), "snap: slide=0 dx=-192 dy=0 sizer=esMove\noffset: 0.00 0.00\n");
}

TEST(SnapProbe, AnUnknownSizerIsAnError) {
  // Run directly, because SnapProbe expects exit code 0.
  const ProcessResult result =
      RunProbe("zvprobe-model", {"snap", TestData("snap-two-boxes.txt"), "0", "1", "0", "--sizer", "esWobble"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("error: unknown sizer: esWobble"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace zv::test

namespace zv::test {
namespace {

// Live data of a PowerPoint show that records the slides it is told to show.
class TestLiveShowData : public ThxShowResourceData, public IhxLiveViewData {
 public:
  TestLiveShowData() : ThxShowResourceData(nullptr) {}
  bool Transitioning() const override { return FTransitioning; }
  void SetTransitioning(bool Value) override { FTransitioning = Value; }
  void SetCurrentSlide(int SlideNo) override { Shown.push_back(SlideNo); }
  bool FTransitioning = false;
  std::vector<int> Shown;
};

class LivePaintTest : public ::testing::Test {
 protected:
  LivePaintTest() {
    Show = Controller.PresentationList().CreatePresentation(ptPowerPoint);
    for (int i = 0; i < 2; ++i) {
      auto slide = std::make_unique<ThxSlide>(&Show->SlideList());
      Show->SlideList().Add(std::move(slide));
    }
    Second = Show->SlideList().Items(1);
    Live = Second->CreateElement(etPowerPoint, -1);
    Live->SetUID(u"POWERPOINT");
    Live->BackgroundPainter()->SetResourceData(&Data);
    // No prepare pass runs in this fixture, so both the data and the element are marked prepared
    // by hand.
    Data.SetPreparedLow(true);
    Live->SetPreparedLow(true);
  }
  ~LivePaintTest() override { Data.Detach(); }

  ThxRecordingShowController Controller{dmLive};
  ThxPresentation* Show = nullptr;
  ThxSlide* Second = nullptr;
  ThxSlideElement* Live = nullptr;
  TestLiveShowData Data;
};

TEST_F(LivePaintTest, ThePaintTellsTheShowWhichSlideToShowUnlessPaintIsLocked) {
  ASSERT_TRUE(Live->Prepared());
  Second->LockPaint();
  Second->Paint(false, 0);
  EXPECT_TRUE(Data.Shown.empty()) << "a locked slide paints nothing";
  Second->UnLockPaint();
  Second->Paint(false, 0);
  // The slide at index 1 is announced as 2: the show counts its slides from one.
  EXPECT_EQ(Data.Shown, std::vector<int>{2});
  Data.FTransitioning = true;
  Second->Paint(false, 0);
  EXPECT_EQ(Data.Shown, std::vector<int>{2}) << "during the show's own transition the element is painted instead";
}

}  // namespace
}  // namespace zv::test
