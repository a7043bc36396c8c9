// How a presentation with an aspect of its own sits on a screen of another
// shape: the bars left and right or above and below, the scale towards the
// render target, where the slide's content lands, the editor showing the
// slide in its own shape, points going through the bars both ways, and an
// element that must keep its own shape staying square when the aspect
// changes.
#include <gtest/gtest.h>

#include <cmath>

#include "HX.Context.h"
#include "ZV.OffscreenRendererView.h"
#include "model_fixture.h"

namespace zv::test {
namespace {

struct ThxAspectCase {
  int W, H;
  const char16_t* Aspect;
  int TargetW, TargetH;
  ThxContextAspectDims Expected;
};

// xOffset, yOffset, xFactor, yFactor, xFactorTar, yFactorTar.
const ThxAspectCase kAspectCases[] = {
    {1920, 1080, u"4:3", 1920, 1080, {0.125, 0, 1.3334, 1, 1.3334, 1}},
    {1024, 768, u"16:9", 1024, 768, {0, 0.125, 1, 1.3334, 1, 1.3334}},
    {1920, 1080, u"", 1920, 1080, {0, 0, 1, 1, 1, 1}},
    {1920, 1080, u"16:9", 1920, 1080, {0, 0, 1, 1, 1, 1}},
    // A target of another shape moves only the target factors.
    {1920, 1080, u"", 1024, 768, {0, 0, 1, 1, 1, 1.3334}},
    // A screen without height gets no bars, and a target without height
    // leaves the target scale at 1 rather than dividing by zero.
    {1920, 0, u"4:3", 1920, 1080, {0, 0, 1, 1, 1, 1}},
    {1920, 1080, u"4:3", 1920, 0, {0.125, 0, 1.3334, 1, 1, 1}},
};

TEST(AspectTest, TheLetterboxOfAFreeStandingPresentation) {
  for (const ThxAspectCase& c : kAspectCases) {
    SCOPED_TRACE(testing::Message() << c.W << "x" << c.H << " " << U8(c.Aspect) << " on " << c.TargetW << "x"
                                    << c.TargetH);
    ThxPresentation p(ptPresentation);
    p.SetTargetSize({0, 0, c.TargetW, c.TargetH});
    p.SetOutputSize({0, 0, c.W, c.H});
    p.SetAspectRatioStr(c.Aspect);
    const ThxContextAspectDims& d = p.AspectDims();
    EXPECT_DOUBLE_EQ(d.xOffset, c.Expected.xOffset);
    EXPECT_DOUBLE_EQ(d.yOffset, c.Expected.yOffset);
    EXPECT_DOUBLE_EQ(d.xFactor, c.Expected.xFactor);
    EXPECT_DOUBLE_EQ(d.yFactor, c.Expected.yFactor);
    EXPECT_DOUBLE_EQ(d.xFactorTar, c.Expected.xFactorTar);
    EXPECT_DOUBLE_EQ(d.yFactorTar, c.Expected.yFactorTar);
  }
}

TEST(AspectTest, TheWholeSlideIsTheContentRectangle) {
  ThxPresentation p(ptPresentation);
  p.SetOutputSize({0, 0, 1920, 1080});
  p.SetAspectRatioStr(u"4:3");
  const ThxVectorRectF content = p.OutputRect();
  EXPECT_FLOAT_EQ(content.Left, 240);
  EXPECT_FLOAT_EQ(content.Top, 0);
  EXPECT_NEAR(content.Width, 1440, 0.1);
  EXPECT_FLOAT_EQ(content.Height, 1080);
}

TEST(AspectTest, TheOutputSizesOfAFreeStandingPresentation) {
  ThxPresentation p(ptPresentation);
  p.SetOutputSize({0, 0, 1920, 1080});
  p.SetTargetSize({0, 0, 1000, 1000});
  EXPECT_EQ(p.OutputWidth(), 1920);
  EXPECT_EQ(p.OutputHeight(), 1080);
  EXPECT_DOUBLE_EQ(p.OutputAspect(), 1.7778);
  EXPECT_EQ(p.TargetArea(), 1000);
  EXPECT_EQ(p.ActualTargetSize(), TRect(0, 219, 1000, 781)) << "the output's shape, centred in the target";
  p.SetTargetSize({0, 0, 3840, 2160});
  EXPECT_EQ(p.ActualTargetSize(), TRect(0, 0, 3840, 2160)) << "the same shape fills the target";
}

TEST(AspectTest, TheTargetConversionsUseTheTargetFactors) {
  ThxPresentation p(ptPresentation);
  p.SetOutputSize({0, 0, 1920, 1080});
  p.SetTargetSize({0, 0, 1920, 1080});
  p.SetAspectRatioStr(u"4:3");
  const TPointF val = p.ElementToTargetVal({1, 1});
  EXPECT_NEAR(val.X, 1920 / 1.3334, 0.01);
  EXPECT_FLOAT_EQ(val.Y, 1080);
  const TPointF back = p.TargetValToElement(val);
  EXPECT_NEAR(back.X, 1, 1e-5);
  EXPECT_NEAR(back.Y, 1, 1e-5);
}

TEST_F(ModelTest, TheAspectTextIsOneUndoStepOfThePresentation) {
  const int before = Stack->ActionCount();
  Presentation->SetAspectRatioStr(u"4:3");
  const int logged = Stack->ActionCount();
  EXPECT_GT(logged, before);
  Presentation->SetAspectRatioStr(u"4:3");
  EXPECT_EQ(Stack->ActionCount(), logged) << "an unchanged text is not logged";
  Presentation->SetAspectRatioStr(u"16:9");
  EXPECT_EQ(Stack->ActionCount(), logged + 1) << "the next change extends the same step";
  EXPECT_EQ(U8(Stack->UndoCaption()), "Set Presentation Aspect Ratio");
  EXPECT_DOUBLE_EQ(Presentation->AspectRatio(), 1.7778);
  Stack->Undo();
  EXPECT_EQ(U8(Presentation->AspectRatioStr()), "") << "one step back to the text before it";
  EXPECT_DOUBLE_EQ(Presentation->AspectRatio(), 0);
}

TEST_F(ModelTest, TheEditViewShowsThePresentationsOwnAspect) {
  Controller.SetTargetSize({0, 0, 1920, 1080});
  Presentation->SetAspectRatioStr(u"4:3");
  EXPECT_EQ(Controller.OutputSize(), TRect(240, 0, 1680, 1080));
  const ThxContextAspectDims& d = Presentation->AspectDims();
  EXPECT_DOUBLE_EQ(d.xFactor, 1);
  EXPECT_DOUBLE_EQ(d.yFactor, 1);
  Presentation->SetAspectRatioStr(u"");
  EXPECT_EQ(Controller.OutputSize(), TRect(0, 0, 1920, 1080)) << "no aspect of its own: the whole target";
}

// A live output of 1920 x 1080 painted by an off-screen renderer.
class AspectRenderTest : public ::testing::Test {
 protected:
  AspectRenderTest() : Controller(dmLive) {
    ThxRendererRequest request;
    request.OutputSize = {0, 0, 1920, 1080};
    View = std::make_unique<ThxOffscreenRendererView>(request);
    IhxContextDims* dims = View->Context()->GetDims();
    dims->SetSimpleOutput(true);
    dims->SetOutputSize(ThxVectorRectF(request.OutputSize));
    Controller.SetOutputSize(request.OutputSize);
    Controller.SetTargetSize(request.OutputSize);
    Controller.SetRenderer(View.get());
    Presentation = Controller.PresentationList().CreatePresentation(ptPresentation);
    Slide = Presentation->SlideList().Add(std::make_unique<ThxSlide>(&Presentation->SlideList()));
  }
  ~AspectRenderTest() override {
    Controller.PresentationList().ClearAll();
    Controller.SetRenderer(nullptr);
  }

  ThxRecordingShowController Controller;
  std::unique_ptr<ThxOffscreenRendererView> View;
  ThxPresentation* Presentation = nullptr;
  ThxSlide* Slide = nullptr;
};

TEST_F(AspectRenderTest, TransformsGoThroughTheLetterbox) {
  Presentation->SetAspectRatioStr(u"4:3");
  const ThxVectorRectF content = Slide->OutputRect();
  EXPECT_NEAR(content.Left, 240, 0.1);
  EXPECT_NEAR(content.Width, 1440, 0.2);
  EXPECT_NEAR(content.Height, 1080, 0.1);
  // The screen's content corner is the slide's corner, and back again.
  const ThxVectorRectF back = Slide->ScreenToElement(content);
  EXPECT_NEAR(back.Left, 0, 1e-4);
  EXPECT_NEAR(back.Top, 0, 1e-4);
  EXPECT_NEAR(back.Width, 1, 1e-4);
  EXPECT_NEAR(back.Height, 1, 1e-4);
  const TPointF val = Slide->ElementToVal({1, 1}, false);
  EXPECT_NEAR(val.X, 1920 / 1.3334, 0.01);
  const TPointF element = Slide->ValToElement(val, false);
  EXPECT_NEAR(element.X, 1, 1e-5);
}

TEST_F(AspectRenderTest, AConstrainedSquareStaysSquareWhenTheAspectChanges) {
  Presentation->SetAspectRatioStr(u"16:9");
  // 192 x 192 output pixels, centred on (0.5, 0.5).
  // Placed after the slide's rectangles were taken as the reference: the
  // move makes the slide take them again.
  ThxSlideElement* square = Slide->CreateElement(etImage, -1);
  square->SetPosition(0.45f, 0.5f - 0.0888889f, 0.1f, 0.1777778f);
  square->SetConstrainDims(true);
  ThxSlideElement* free = Slide->CreateElement(etImage, -1);
  free->SetPosition(0.45f, 0.5f - 0.0888889f, 0.1f, 0.1777778f);

  Presentation->SetAspectRatioStr(u"4:3");
  // The side the narrower content cut to 144 pixels is kept; the other
  // follows it.
  const ThxVectorRectF s = square->ScreenDims();
  EXPECT_NEAR(s.Width, s.Height, 0.5) << "square in output pixels";
  EXPECT_NEAR(s.Width, 144, 0.5);
  EXPECT_NEAR(square->X() + square->Width() / 2, 0.5, 1e-5) << "on its old centre";
  EXPECT_NEAR(square->Y() + square->Height() / 2, 0.5, 1e-5);
  const ThxVectorRectF f = free->ScreenDims();
  EXPECT_NEAR(f.Width, 144, 0.5) << "an element without the flag scales with the content";

  // Back to 16:9 from the reference kept, not from the re-fitted rectangle.
  Presentation->SetAspectRatioStr(u"16:9");
  EXPECT_NEAR(square->Width(), 0.1f, 1e-5);
  EXPECT_NEAR(square->X(), 0.45f, 1e-5);
}

TEST_F(AspectRenderTest, AnElementWithAZeroSideIsNotRefitted) {
  Presentation->SetAspectRatioStr(u"16:9");
  ThxSlideElement* line = Slide->CreateElement(etShape, -1);
  line->SetPosition(0.2f, 0.5f, 0.6f, 0);
  line->SetConstrainDims(true);
  Presentation->SetAspectRatioStr(u"4:3");
  EXPECT_FLOAT_EQ(line->Width(), 0.6f);
  EXPECT_FLOAT_EQ(line->Height(), 0);
  EXPECT_FALSE(std::isnan(line->X()));
}

TEST_F(AspectRenderTest, AnAspectChangeUnpreparesEverySlide) {
  for (int i = 0; i < Slide->ElementCount(); ++i) Slide->Elements(i)->SetPreparedLow(true);
  ASSERT_TRUE(Slide->GetPrepared());
  Presentation->SetAspectRatioStr(u"4:3");
  EXPECT_FALSE(Slide->GetPrepared());
}

}  // namespace
}  // namespace zv::test
