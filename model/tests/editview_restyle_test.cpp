// The editor's view after a change of a shown element's look: a colour
// fill set on the selected element asks for a frame and shows in it, with
// no zoom or size change to paint the slide again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "HX.AdvEditStartup.h"
#include "HX.PropertySet.h"
#include "ZV.SlideElementText.h"
#include "ZV.TestFillBuilders.h"
#include "golive_fixture.h"

namespace zv::test {
namespace {

class EditViewRestyleTest : public GoLiveFixture {
 protected:
  static void SetUpTestSuite() {
    const char* root = std::getenv("ZV_SOURCE_ROOT");
    const std::string conf = std::string(root ? root : ".") + "/textengine/tests/data/fonts.conf";
    setenv("FONTCONFIG_FILE", conf.c_str(), 0);
    InitTextEngine();
    RegisterTextTargetDims([](ThxSlideElement&, bool, ThxFormatElementTargetDims& Dims) { Dims.Size = {240, 120}; });
  }
  static void TearDownTestSuite() {
    RegisterTextTargetDims(nullptr);
    DoneTextEngine();
  }

  EditViewRestyleTest() : GoLiveFixture(dmEdit) {
    IhxContextDims* dims = View.Context()->GetDims();
    dims->SetSimpleOutput(false);
    dims->SetZoomMax(10);
    dims->SetZoomMin(0.01f);
    dims->SetZoomAuto(false);
    dims->SetZoom(1);
    Presentation = Controller->PresentationList().CreatePresentation(ptPresentation);
    Slide = Presentation->SlideList().Add(std::make_unique<ThxSlide>(&Presentation->SlideList()));
    Controller->SetRenderStateSlide(rskCurrent, Slide);
    Controller->SetRenderStateSlide(rskActive, Slide);
    Presentation->SetCurrentSlideNumLow(1);
    Text = Slide->CreateElement(etText, -1);
    auto* resource = new ThxTextResource(u"restyled");
    Text->ForegroundPainter()->SetResource(resource);
    Text->SetPositionLow(0.1f, 0.1f, 0.8f, 0.8f);
    Text->AttachResourceData();
    resource->SetPlainText(u"Amazing grace how sweet\rThat saved a wretch");
    resource->SetAttribute(TaeAttributeVar::avSize, ThxVariant::Double(28));
    resource->SetAttribute(TaeAttributeVar::avColor, ThxVariant::Int(0xFFFFFF));
    Text->SetSelectedLow(true);
  }

  // A frame once the view has settled (a change may render on the text's
  // background thread first, the old texture staying on show meanwhile).
  std::shared_ptr<IhxTexture> SettledFrame() {
    std::shared_ptr<IhxTexture> frame = Frame();
    for (int i = 0; i < 200 && Text->TextResource()->WaitingOnThread(); ++i) {
      Text->TextResource()->ThreadDone()->WaitForSet(100);
      frame = Frame();
    }
    return Frame();
  }
  // How many pixels are near white (the words; the page is black).
  static int Light(const std::shared_ptr<IhxTexture>& Frame) {
    int light = 0;
    for (int y = 0; y < kFrameHeight; ++y)
      for (int x = 0; x < kFrameWidth; ++x) {
        const uint32_t p = TexturePixel(Frame, x, y);
        light += (p & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) > 0xC0 && ((p >> 16) & 0xFF) > 0xC0;
      }
    return light;
  }
  // How many pixels of two frames differ.
  static int Differing(const std::shared_ptr<IhxTexture>& A, const std::shared_ptr<IhxTexture>& B) {
    int differing = 0;
    for (int y = 0; y < kFrameHeight; ++y)
      for (int x = 0; x < kFrameWidth; ++x) differing += TexturePixel(A, x, y) != TexturePixel(B, x, y);
    return differing;
  }

  ThxTestFillBuilders Builders;
  ThxPresentation* Presentation = nullptr;
  ThxSlide* Slide = nullptr;
  ThxSlideElement* Text = nullptr;
};

// The view is painted when it asks for a frame: a fill changes no size and
// no text, and without a repaint asked for the designer kept the old fill
// until a zoom painted the slide again.
TEST_F(EditViewRestyleTest, AColourFillSetOnTheSelectedElementAsksForAFrameThatShowsIt) {
  const std::shared_ptr<IhxTexture> before = SettledFrame();
  ASSERT_GT(Light(before), 100) << "the words are drawn";
  ThxPropertySet command;
  command.Field(FillSectionToStr(fsElement), true, dtPropSet)
      ->GetPropSet()
      ->SetPropertyValue(u"Color", dtInt, ThxVariant::Int(0xFF0000));
  const int asked = View.Invalidates();
  Slide->SetSelectedFillColor(fsElement, command);
  EXPECT_GT(View.Invalidates(), asked) << "no frame asked for";
  const std::shared_ptr<IhxTexture> after = SettledFrame();
  EXPECT_GT(Differing(before, after), 1000) << "the blue fill is drawn";
  EXPECT_GT(Light(after), 100) << "over it the words";
}

}  // namespace
}  // namespace zv::test
