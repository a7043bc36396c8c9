// A render state that takes a slide attaches its elements' live data first:
// every element's, or on the live main output only the element that shows
// a PowerPoint slide or a web page of such a presentation.
#include <gtest/gtest.h>

#include "model_fixture.h"
#include "ZV.TestResources.h"

namespace zv::test {
namespace {

// Builds small presentations by hand and checks which slide elements hold live data once their
// slide is put in a render state. The tests create a controller for a given display mode and
// output, add a slide with still pictures, and then look at the elements through Attached or at
// the page the slide reports as live. Where attachment is tested, the shared renderer is set
// before the slide is handed over. Presentations are cleared at the end of a case, while their
// controller still lives.
class RenderStateTest : public ::testing::Test {
 protected:
  RenderStateTest() { RegisterTestResourceKinds(); }

  // A slide of a new Type presentation of Controller.
  static ThxSlide* NewSlide(ThxShowController& Controller, ThxPresentationType Type) {
    ThxPresentation* p = Controller.PresentationList().CreatePresentation(Type);
    // The slide list takes the slide over, so callers only borrow the returned pointer and must
    // not use it after ClearPresentations.
    return p->SlideList().Add(std::make_unique<ThxSlide>(&p->SlideList()));
  }
  // An element whose foreground shows a still picture, its live data not
  // attached yet.
  static ThxSlideElement* AddStill(ThxSlide* On, const std::u16string& UID, const std::u16string& File,
                                   ThxSlideElementType Type = etImage) {
    ThxSlideElement* element = On->CreateElement(Type, -1);
    element->SetUID(UID);
    auto* resource = new ThxTestStillResource(CreateUID());
    resource->SetFileName(File);
    element->ForegroundPainter()->SetResource(resource);
    return element;
  }
  static bool Attached(ThxSlideElement* Element) { return Element->ForegroundPainter()->ResourceData() != nullptr; }

  ThxTestRendererView Renderer;
};

TEST_F(RenderStateTest, TakingASlideAttachesEveryElementsLiveData) {
  ThxRecordingShowController controller(dmPreview);
  controller.SetRenderer(&Renderer);
  ThxSlide* slide = NewSlide(controller, ptPresentation);
  ThxSlideElement* a = AddStill(slide, u"A", u"a.png");
  ThxSlideElement* b = AddStill(slide, u"B", u"b.png");
  // Shows that setting the resource attached nothing, so the later checks can pass only through
  // SetRenderStateSlide.
  ASSERT_FALSE(Attached(a));
  controller.SetRenderStateSlide(rskPrepare, slide);
  EXPECT_TRUE(Attached(a));
  EXPECT_TRUE(Attached(b));
  controller.ClearPresentations();
}

TEST_F(RenderStateTest, OnTheLiveMainOutputOnlyTheLivePageAttaches) {
  struct Case {
    ThxPresentationType Type;
    const char16_t* LiveUID;
    ThxSlideElementType PageType;
  };
  for (const Case& k : {Case{ptPowerPoint, u"POWERPOINT", etPowerPoint}, Case{ptWeb, u"WEB", etWeb}}) {
    ThxRecordingShowController live(dmLive, dtMain);
    live.SetRenderer(&Renderer);
    ThxSlide* slide = NewSlide(live, k.Type);
    ThxSlideElement* page = AddStill(slide, k.LiveUID, u"page.png", k.PageType);
    ThxSlideElement* other = AddStill(slide, u"OTHER", u"other.png");
    // The getter must name the page before the render state takes the slide, which ties the
    // attachment checked below to this element.
    EXPECT_EQ(k.Type == ptPowerPoint ? slide->GetLivePowerPointElement() : slide->GetLiveWebElement(), page);
    live.SetRenderStateSlide(rskCurrent, slide);
    EXPECT_TRUE(Attached(page)) << int(k.Type);
    EXPECT_FALSE(Attached(other)) << int(k.Type);
    live.ClearPresentations();
  }
}

TEST_F(RenderStateTest, ThePageIsLiveOnlyOnTheLiveMainOutput) {
  struct Case {
    ThxPresentationDisplayMode Mode;
    ThxPresentationDisplayType Type;
    ThxPresentationType Presentation;
    bool Live;
  };
  // Each later row changes one thing in the first: the output, the mode or the presentation type.
  // A wrong result therefore points at one condition.
  for (const Case& k : {Case{dmLive, dtMain, ptPowerPoint, true}, Case{dmLive, dtAltOutput, ptPowerPoint, false},
                        Case{dmPreview, dtMain, ptPowerPoint, false}, Case{dmLive, dtMain, ptPresentation, false}}) {
    ThxRecordingShowController c(k.Mode, k.Type);
    ThxSlide* slide = NewSlide(c, k.Presentation);
    // The element keeps AddStill's default type etImage, so the first row passes only if the UID
    // marks the page without help from the element type.
    ThxSlideElement* page = AddStill(slide, u"POWERPOINT", u"page.png");
    EXPECT_EQ(slide->GetLivePowerPointElement(), k.Live ? page : nullptr)
        << int(k.Mode) << " " << int(k.Type) << " " << int(k.Presentation);
    EXPECT_EQ(slide->GetLiveWebElement(), nullptr);
    c.ClearPresentations();
  }
}

}  // namespace
}  // namespace zv::test
