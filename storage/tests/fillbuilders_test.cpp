// The loader's colour and gradient edits reach the slide's fill commands
// once the loader's model services are registered, and are gone again
// when they are taken back.
#include <gtest/gtest.h>

#include <memory>

#include "HX.BitmapGradient.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.SlideElementColor.h"
#include "ZV.SlideElementGradient.h"

namespace zv {
namespace {

// Builds a presentation with one slide and one selected shape, sends fill commands to the slide,
// and inspects the resource the shape's background painter then owns. The startup object spans the
// whole suite, so it exists before any fixture's presentation is constructed, while the model
// services are registered and withdrawn around each test.
class LoaderFillBuilders : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { FModel = new ThxModelStartup(); }
  static void TearDownTestSuite() {
    delete FModel;
    FModel = nullptr;
  }
  LoaderFillBuilders() {
    RegisterColorResourceKind();
    RegisterGradientResourceKind();
    RegisterLoaderModelServices();
    FSlide = FPresentation.SlideList().Add(std::make_unique<ThxSlide>(&FPresentation.SlideList()));
    FElement = FSlide->CreateElement(etShape, -1);
    FElement->SetSelectedLow(true);
  }
  ~LoaderFillBuilders() override { UnregisterLoaderModelServices(); }

  // Returns a reference into FCommand, so values set through it travel with the command passed to
  // the slide.
  ThxPropertySet& Values() { return *FCommand.Field(u"Background", true, dtPropSet)->GetPropSet(); }

  ThxPresentation FPresentation{ptPresentation};
  // Not deleted here: the slide list receives the slide as a unique_ptr.
  ThxSlide* FSlide = nullptr;
  ThxSlideElement* FElement = nullptr;
  ThxPropertySet FCommand;
  static ThxModelStartup* FModel;
};
ThxModelStartup* LoaderFillBuilders::FModel = nullptr;

TEST_F(LoaderFillBuilders, TheSlidesFillCommandsMakeTheLoadersResources) {
  Values().SetPropertyValue(u"Color", dtInt, ThxVariant::Int(0x0000FF));
  FSlide->SetSelectedFillColor(fsElement, FCommand);
  auto* color = dynamic_cast<ThxColorResource*>(FElement->BackgroundPainter()->OwnResource());
  ASSERT_TRUE(color);
  EXPECT_EQ(color->UID(), u"COLOR");
  EXPECT_EQ(color->Color(), TColor(0x0000FF));

  Values().SetPropertyValue(u"GradientMirror", dtBoolean, ThxVariant::Bool(true));
  FSlide->SetSelectedFillGradient(fsElement, FCommand);
  // Fetched again because the painter now holds a gradient resource in place of the colour one.
  auto* gradient = dynamic_cast<ThxGradientResource*>(FElement->BackgroundPainter()->OwnResource());
  ASSERT_TRUE(gradient);
  ThxGradientColors colors;
  gradient->GetGradientColors(colors);
  EXPECT_EQ(colors.Count(), 2) << "mirrored";
  EXPECT_NE(FElement->MasterOverrides() & mofBackground, 0u);
}

TEST_F(LoaderFillBuilders, TakenBackTheFillCommandsRaise) {
  // The fixture's destructor makes this call again, so unregistering must tolerate a second run.
  UnregisterLoaderModelServices();
  EXPECT_THROW(FSlide->SetSelectedFillColor(fsElement, FCommand), std::exception);
  // A command that throws must leave the painter without a resource.
  EXPECT_FALSE(FElement->BackgroundPainter()->OwnResource());
}

}  // namespace
}  // namespace zv
