// The editor's view around the slide: the page on the editor background
// with its shadow made again only when the zoom changes its radius, and
// the rubber band of a box selection.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zv::test
