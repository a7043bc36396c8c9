// Input outside the editor: a live controller hands keys, presses, moves,
// releases and menus to its current slide, which offers them from the top
// layer down to the element under the pointer (here a web page, whose
// browser records what reached it).
#include <gtest/gtest.h>

#include "HX.GUID.h"
#include "ZV.SlideElementWeb.h"
#include "ZV.TestBrowser.h"
#include "golive_fixture.h"

namespace zv::test {
namespace {

constexpr ThxMouseButton kLeft = 1;

class SlideInputTest : public GoLiveFixture {
 protected:
  explicit SlideInputTest(ThxPresentationDisplayMode Mode = dmLive) : GoLiveFixture(Mode) {
    Browser.Attach(View);
    Presentation = Controller->PresentationList().CreatePresentation(ptPresentation);
    Slide = Presentation->SlideList().Add(std::make_unique<ThxSlide>(&Presentation->SlideList()));
    auto* page = new ThxWebResource(CreateUID());
    page->URL = u"https://example.org/";
    // The page covers the middle of the 320 x 180 output: 80,45 to 240,135.
    Page = Slide->CreateElement(etWeb, -1);
    Page->SetPosition(0.25f, 0.25f, 0.5f, 0.5f);
    Page->ForegroundPainter()->SetResource(page);
    Page->AttachResourceData();
    Controller->SetRenderStateSlide(rskCurrent, Slide);
    Presentation->SetCurrentSlideNumLow(1);
  }
  ~SlideInputTest() override { View.SetWebHandlers({}); }

  ThxTestBrowser Browser;
  ThxPresentation* Presentation = nullptr;
  ThxSlide* Slide = nullptr;
  ThxSlideElement* Page = nullptr;
};

TEST_F(SlideInputTest, TheLiveSlidesElementUnderThePointerTakesKeysAndTheMouse) {
  ThxCursor cursor = 7;
  EXPECT_FALSE(Controller->MouseDown(kLeft, 0, TPointF(10, 10), cursor)) << "nothing under the pointer";
  EXPECT_EQ(cursor, 0);
  EXPECT_TRUE(Browser.Input().empty());

  uint16_t key = 65;
  EXPECT_TRUE(Controller->KeyDown(key, 0));
  EXPECT_TRUE(Controller->MouseDown(kLeft, 0, TPointF(160, 90), cursor));
  EXPECT_TRUE(Controller->MouseMove(0, TPointF(200, 100), cursor));
  EXPECT_FALSE(Controller->MouseMove(0, TPointF(300, 170), cursor)) << "a move off the page reaches none";
  EXPECT_TRUE(Controller->MouseUp(kLeft, 0, TPointF(300, 170), cursor))
      << "a release is offered to every element, wherever it is";
  EXPECT_EQ(Browser.Input(), (std::vector<std::u16string>{u"key 65", u"down 1", u"move", u"up 1"}));
}

TEST_F(SlideInputTest, OutsideTheEditorTheCallerShowsItsOwnMenuAndDropsAreRefused) {
  TPointF at(160, 90);
  EXPECT_TRUE(Controller->ContextMenu(at, nullptr));
  int32_t effect = 1;
  bool allow = true;
  EXPECT_FALSE(Controller->DragEnter(nullptr, 0, at, effect, allow));
  EXPECT_FALSE(Controller->DragOver(0, at, effect));
}

TEST_F(SlideInputTest, WithoutARendererNothingReachesTheSlide) {
  Controller->SetRenderer(nullptr);
  ThxCursor cursor = 0;
  uint16_t key = 65;
  TPointF at(160, 90);
  EXPECT_FALSE(Controller->KeyDown(key, 0));
  EXPECT_FALSE(Controller->MouseDown(kLeft, 0, at, cursor));
  EXPECT_FALSE(Controller->ContextMenu(at, nullptr));
  EXPECT_TRUE(Browser.Input().empty());
  Controller->SetRenderer(&View);
}

}  // namespace
}  // namespace zv::test
