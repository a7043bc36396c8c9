// Presentations joining a show controller: their text resources, on every
// slide and in every theme, take the controller's glyph-mask cache and DPI
// helper; and a change of the font fallbacks reaches every element's
// resources through the presentations and slides.
#include <gtest/gtest.h>

#include "ZV.SlideElementText.h"
#include "ZV.TestResources.h"
#include "model_fixture.h"

namespace zv::test {
namespace {

// A still picture that counts the font-fallback notices it hears.
class ThxFallbackCountingResource : public ThxTestStillResource {
 public:
  using ThxTestStillResource::ThxTestStillResource;
  void FontFallbacksChanged() override { ++Notices; }
  int Notices = 0;
};

class ControllerPresentationsTest : public ::testing::Test {
 protected:
  ControllerPresentationsTest() { RegisterTestResourceKinds(); }

  static ThxSlide* NewSlide(ThxPresentation& Owner) {
    return Owner.SlideList().Add(std::make_unique<ThxSlide>(&Owner.SlideList()));
  }
  static ThxTextResource* AddText(ThxSlide* On, const std::u16string& UID) {
    auto* resource = new ThxTextResource(UID);
    On->CreateElement(etText, -1)->ForegroundPainter()->SetResource(resource);
    return resource;
  }
};

TEST_F(ControllerPresentationsTest, ATakenPresentationsTextUsesTheControllersCacheAndDPIHelper) {
  ThxRecordingShowController from(dmLive);
  ThxShowController editor;
  ASSERT_EQ(editor.DisplayMode(), dmEdit);
  ASSERT_NE(editor.TextRenderCache(), nullptr);
  ThxPresentation* p = from.PresentationList().CreatePresentation(ptSong);
  ThxTextResource* onSlide = AddText(NewSlide(*p), u"verse");
  ThxPresentation* theme = p->Themes().CreatePresentation(ptSongTheme);
  ThxTextResource* inTheme = AddText(NewSlide(*theme), u"title");
  // Another kind of foreground is left alone.
  auto* still = new ThxTestStillResource(CreateUID());
  p->Slides(0)->CreateElement(etImage, -1)->ForegroundPainter()->SetResource(still);

  editor.TakePresentation(p);
  for (ThxTextResource* text : {onSlide, inTheme}) {
    EXPECT_EQ(text->DPIHelper(), editor.DPIHelper()) << U8(text->UID());
    EXPECT_EQ(text->TextRenderCache(), editor.TextRenderCache()) << U8(text->UID());
  }

  // Back to an output that draws without the shared cache.
  from.TakePresentation(p);
  EXPECT_EQ(onSlide->TextRenderCache(), nullptr);
  EXPECT_EQ(onSlide->DPIHelper(), from.DPIHelper());
  editor.ClearPresentations();
  from.ClearPresentations();
}

TEST_F(ControllerPresentationsTest, FontFallbacksReachEveryElementOfEveryPresentation) {
  ThxShowController c;
  std::vector<ThxFallbackCountingResource*> resources;
  for (ThxPresentationType type : {ptSong, ptPresentation}) {
    ThxPresentation* p = c.CreatePresentation(type);
    for (int s = 0; s < 2; ++s) {
      ThxSlideElement* element = NewSlide(*p)->CreateElement(etImage, -1);
      auto* foreground = new ThxFallbackCountingResource(CreateUID());
      auto* background = new ThxFallbackCountingResource(CreateUID());
      element->ForegroundPainter()->SetResource(foreground);
      element->BackgroundPainter()->SetResource(background);
      resources.insert(resources.end(), {foreground, background});
    }
  }
  c.CreatePresentation(ptPresentation);  // no slides: nothing to tell
  c.FontFallbacksChanged();
  for (ThxFallbackCountingResource* r : resources) EXPECT_EQ(r->Notices, 1);
  c.ClearPresentations();
}

}  // namespace
}  // namespace zv::test
