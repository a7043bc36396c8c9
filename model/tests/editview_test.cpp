// The editor's view around the slide: the page on the editor background
// with its shadow made again only when the zoom changes its radius, and
// the rubber band of a box selection, and the blinking caret of a focused
// text.
#include <gtest/gtest.h>

#include "ZV.SlideElementText.h"
#include "golive_fixture.h"

namespace zv::test {
namespace {

constexpr TAlphaColor kBackground = 0xFF808080;

class EditViewTest : public GoLiveFixture {
 protected:
  EditViewTest() : GoLiveFixture(dmEdit) {
    // The editor's view zooms; a simple output always fits.
    IhxContextDims* dims = View.Context()->GetDims();
    dims->SetSimpleOutput(false);
    dims->SetZoomMax(10);
    dims->SetZoomMin(0.01f);
  }
  // The view alone, drawn by Draw onto a target cleared to the background.
  template <class F>
  std::shared_ptr<IhxTexture> Draw(F&& Paint) {
    const std::shared_ptr<IhxContext> context = View.Context();
    std::shared_ptr<IhxTexture> target =
        context->CreateTexture2(kFrameWidth, kFrameHeight, TPixelFormat::BGRA, {rtTexture, rtRenderTarget}, nullptr);
    const ThxContextRenderTargetInfo saved = context->SetRenderTarget(target);
    EXPECT_TRUE(context->BeginScene());
    context->Clear(kBackground);
    Paint();
    context->EndScene();
    context->RestoreRenderTarget(saved);
    return target;
  }
  void Zoom(float Value) {
    IhxContextDims* dims = View.Context()->GetDims();
    dims->SetZoomAuto(false);
    dims->SetZoom(Value);
  }
};

TEST_F(EditViewTest, TheShadowRadiusFollowsTheZoomAndThePageIsBlack) {
  struct Case {
    float Zoom;
    int Radius;
  };
  for (const Case& c : {Case{1, 10}, Case{1.5f, 15}, Case{0.04f, 1}}) {
    Zoom(c.Zoom);
    const std::shared_ptr<IhxTexture> view = Draw([this] { Controller->DrawPageBackground(); });
    EXPECT_EQ(Controller->LastEditZoomShadowRadius(), c.Radius) << c.Zoom;
    const ThxVectorRectF area = View.Context()->GetDims()->GetDisplayArea();
    const int cx = int(area.Left + area.Width / 2), cy = int(area.Top + area.Height / 2);
    if (cx > 0 && cx < kFrameWidth && cy > 0 && cy < kFrameHeight) {
      EXPECT_EQ(TexturePixel(view, cx, cy), 0xFF000000u) << "the page itself, zoom " << c.Zoom;
    }
  }
}

TEST_F(EditViewTest, AZeroWidthRubberBandDrawsNothing) {
  Controller->MouseDownPos = TPointF(40, 30);
  Controller->MouseMovePos = TPointF(40, 120);
  const std::shared_ptr<IhxTexture> view = Draw([this] { Controller->DrawRubberBand(); });
  for (int y = 20; y < 130; y += 5)
    for (int x = 35; x <= 45; ++x) ASSERT_EQ(TexturePixel(view, x, y), kBackground) << x << "," << y;
}

TEST_F(EditViewTest, ARubberBandFramesTheDraggedBoxAndTintsItsInside) {
  Controller->MouseDownPos = TPointF(200, 120);
  Controller->MouseMovePos = TPointF(40, 30);  // dragged up and left
  const std::shared_ptr<IhxTexture> view = Draw([this] { Controller->DrawRubberBand(); });
  EXPECT_NE(TexturePixel(view, 40, 75), kBackground) << "its left edge";
  EXPECT_NE(TexturePixel(view, 120, 30), kBackground) << "its top edge";
  EXPECT_NE(TexturePixel(view, 120, 75), kBackground) << "a light wash over the selection";
  EXPECT_EQ(TexturePixel(view, 20, 75), kBackground) << "outside";
  EXPECT_EQ(TexturePixel(view, 120, 130), kBackground) << "below";
}

class ThxInactiveHost : public IhxEditViewHost {
 public:
  bool ApplicationActive() override { return Active; }
  TAlphaColor EditorBackgroundColor() override { return kBackground; }
  bool Active = true;
};

// A focused text element on the current slide of the view.
class EditViewCaretTest : public EditViewTest {
 protected:
  EditViewCaretTest() {
    RegisterModelTickSource([this] { return Now; });
    ThxPresentation* presentation = Controller->PresentationList().CreatePresentation(ptPresentation);
    ThxSlide* slide = presentation->SlideList().Add(std::make_unique<ThxSlide>(&presentation->SlideList()));
    Controller->SetRenderStateSlide(rskCurrent, slide);
    presentation->SetCurrentSlideNumLow(1);
    Text = slide->CreateElement(etText, -1);
    auto* resource = new ThxTextResource(u"caret-text");
    Text->ForegroundPainter()->SetResource(resource);
    Text->SetPositionLow(0.25f, 0.25f, 0.5f, 0.5f);
    Text->AttachResourceData();
    resource->SetPlainText(u"Amazing grace");
    EXPECT_TRUE(resource->PrepareText(Text));
    // A quick second click on the selected text focuses it and places the
    // caret, whose rectangle is known once the text is laid out again.
    Text->SetSelectedLow(true);
    ThxCursor cursor = 0;
    Controller->MouseDown(0, 0, TPointF(160, 90), cursor);
    Controller->MouseUp(0, 0, TPointF(160, 90), cursor);
    EXPECT_TRUE(Text->Focused());
    EXPECT_TRUE(resource->PrepareText(Text));
    RegisterEditViewHost(Host);
  }
  ~EditViewCaretTest() override {
    RegisterEditViewHost(nullptr);
    RegisterModelTickSource(nullptr);
  }
  // How many pixels of the caret's rectangle differ from the background.
  int CaretPixels() {
    ThxVectorRectF caret;
    EXPECT_TRUE(Text->GetCaretDims(false, caret));
    const std::shared_ptr<IhxTexture> view = Draw([this] { Controller->DrawCaret(); });
    const TRect r = caret.Round();
    int drawn = 0;
    for (int y = std::max(0, r.Top - 2); y < std::min(kFrameHeight, r.Bottom + 2); ++y)
      for (int x = std::max(0, r.Left - 2); x < std::min(kFrameWidth, r.Right + 2); ++x)
        drawn += TexturePixel(view, x, y) != kBackground;
    return drawn;
  }

  uint32_t Now = 20000;
  ThxSlideElement* Text = nullptr;
  std::shared_ptr<ThxInactiveHost> Host = std::make_shared<ThxInactiveHost>();
};

TEST_F(EditViewCaretTest, TheFocusedTextIsTheCaretElement) {
  EXPECT_EQ(Controller->CaretElement(), Text);
  Text->SetFocused(false);
  EXPECT_EQ(Controller->CaretElement(), nullptr);
}

TEST_F(EditViewCaretTest, TheCaretShowsInItsOnPhaseOnly) {
  Controller->ResetCaret();
  struct Case {
    uint32_t After;
    bool Shows;
  };
  for (const Case& c : {Case{0, true}, Case{529, true}, Case{530, false}, Case{1059, false}, Case{1060, true}}) {
    Now = 20000 + c.After;
    EXPECT_EQ(CaretPixels() > 0, c.Shows) << c.After << " ms after the reset";
  }
}

TEST_F(EditViewCaretTest, AnInactiveApplicationShowsNoCaret) {
  Controller->ResetCaret();
  Host->Active = false;
  EXPECT_EQ(CaretPixels(), 0);
  Host->Active = true;
  EXPECT_GT(CaretPixels(), 0);
}

}  // namespace
}  // namespace zv::test
