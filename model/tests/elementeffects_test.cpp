// An element's effects on a software output: the blur radius, the border's
// frame picture and nine-cut corner, the reflection's fade mask, the
// shadow kept between frames until what it was made from changes, the
// editor's outline limit, and the layers still painted when no element
// buffer can be had.
#include <gtest/gtest.h>

#include <memory>

#include "HX.Bitmap.h"
#include "HX.Context.h"
#include "HX.ContextFilter.h"
#include "ZV.OffscreenRendererView.h"
#include "ZV.SlideElementColor.h"
#include "model_fixture.h"

namespace zv::test {
namespace {

// The radius is scaled by the zoom, rounded, and then raised to at least 1 unless the style's
// radius is 0. So 0.1 x 3 = 0.3 becomes 1. Halves go to the even number: 0.5 x 5 = 2.5 gives 2,
// and 0.5 x 3 = 1.5 also gives 2.
TEST(ElementEffects, ABlurIsNeverLessThanOnePixelUnlessTheStyleHasNone) {
  struct Case {
    double Zoom;
    int Radius, Pixels;
  };
  const Case cases[] = {{0.1, 3, 1}, {1, 0, 0}, {0.01, 0, 0}, {1, 5, 5}, {0.5, 5, 2}, {0.5, 3, 2}, {1.5, 10, 15}};
  for (const Case& c : cases)
    EXPECT_EQ(ThxSlideElement::EffectBlurRadius(c.Zoom, c.Radius), c.Pixels) << c.Zoom << " x " << c.Radius;
}

// Premultiplied BGRA bytes of a bitmap pixel as 0xAARRGGBB.
uint32_t Pixel(ThxBitmap& Bitmap, int X, int Y) {
  TBitmapData map;
  // A bitmap that cannot be mapped reads as 0, the same value as a fully transparent pixel.
  if (!Bitmap.Map(TMapAccess::Read, map)) return 0;
  const ThxBitmapData data(map);
  // The row's address is asked for instead of being computed from the width, since rows may be
  // padded. Within a row each pixel takes 4 bytes.
  const uint8_t* p = static_cast<const uint8_t*>(data.LineAddress(Y)) + 4 * X;
  const uint32_t value = uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
  // The value is put together before this call because p points into the mapped memory and is not
  // valid afterwards.
  Bitmap.Unmap(map);
  return value;
}

// Each call copies the whole texture into a bitmap to read one pixel, which is fine for a few
// samples but slow in a loop over an area.
uint32_t Pixel(const std::shared_ptr<IhxTexture>& Texture, int X, int Y) {
  ThxBitmap bitmap(int(Texture->GetWidth()), int(Texture->GetHeight()));
  Texture->CopyTo(bitmap);
  return Pixel(bitmap, X, Y);
}

// A 320x180 editor output on the software device with one coloured
// picture element.
class ElementEffectsTest : public ModelTest {
 protected:
  // Request is static, so it can be called here to build View before the rest of the fixture
  // exists.
  ElementEffectsTest() : View(Request()) {
    IhxContextDims* dims = View.Context()->GetDims();
    dims->SetSimpleOutput(true);
    dims->SetOutputSize(ThxVectorRectF(Request().OutputSize));
    dims->SetScreenSize(320, 180, 96);
    Controller.SetTargetSize(Request().OutputSize);
    Controller.SetRenderer(&View);
    Element = Slide->CreateElement(etImage, -1);
    Element->SetUID(u"box");
    auto* color = new ThxColorResource(CreateUID());
    // The lowest byte of this colour is red, so the element reads back as 0xFFFF0000 in the ARGB
    // values of Pixel.
    color->SetColor(0x0000FF);
    Element->ForegroundPainter()->SetResource(color);
    Element->SetPositionLow(0.25f, 0.25f, 0.5f, 0.5f);
    Controller.SetRenderStateSlide(rskCurrent, Slide);
  }
  // The slide is taken out of the render state while the renderer is still set, and the renderer
  // is taken away before View is destroyed with the members.
  ~ElementEffectsTest() override {
    Controller.ClearRenderState(rskCurrent);
    Controller.SetRenderer(nullptr);
  }
  static ThxRendererRequest Request() {
    ThxRendererRequest request;
    request.OutputSize = {0, 0, 320, 180};
    return request;
  }
  // Both under the controller's lock, as in the renderer's frame: it is
  // always taken before any live data's lock.
  void Prepare() {
    ThxScopedModelLock<ThxShowController> lock(&Controller);
    Element->PrepareShape(false);
    Element->PrepareLayers(false);
  }
  // One frame onto a fresh target.
  std::shared_ptr<IhxTexture> Frame() {
    // A frame paints whatever the last Prepare left, so a test that changes a style must call
    // Prepare before it asks for the next frame.
    const std::shared_ptr<IhxContext> context = View.Context();
    std::shared_ptr<IhxTexture> target =
        context->CreateTexture2(320, 180, TPixelFormat::BGRA, {rtTexture, rtRenderTarget}, nullptr);
    const ThxContextRenderTargetInfo saved = context->SetRenderTarget(target);
    EXPECT_TRUE(context->BeginScene());
    // The target starts as opaque black, so anything translucent shows up as a darker colour and
    // untouched pixels read 0xFF000000.
    context->Clear(0xFF000000);
    {
      // The lock is held in its own scope and released before the scene ends and the old target is
      // restored.
      ThxScopedModelLock<ThxShowController> lock(&Controller);
      Slide->Paint(false, 0);
    }
    context->EndScene();
    context->RestoreRenderTarget(saved);
    return target;
  }

  // Members are built in the order they are declared. Standing before View, this one registers the
  // filters before the renderer and its context come into being.
  struct Filters {
    Filters() { RegisterBuiltInContextFilters(); }
  } BuiltInFilters;
  ThxOffscreenRendererView View;
  ThxSlideElement* Element = nullptr;
};

// The side is 3 lines, 4 paddings and 6 pixels; the cut is 1 line, 2 paddings and 2 pixels. A line
// of 2 counts as 4, so with padding 4 the side is 12 + 16 + 6 = 34 and the cut 4 + 8 + 2 = 14. A
// line of 7.5 is rounded to 8, which without padding gives 30 and 10.
TEST_F(ElementEffectsTest, TheSampleFrameIsThreeLinesAndFourPaddingsWideAndItsCornerALineAndTwoPaddings) {
  struct Case {
    float LineWidth;
    int Padding, Side, Cut;
  };
  // Lines under 5 pixels count as 4.
  const Case cases[] = {{2, 4, 3 * 4 + 16 + 6, 4 + 8 + 2}, {6, 4, 18 + 16 + 6, 6 + 8 + 2}, {7.5f, 0, 24 + 6, 8 + 2}};
  for (const Case& c : cases) {
    float cut = 0;
    std::unique_ptr<ThxBitmap> frame = Controller.PaintFrameBitmap(nullptr, 0xFF000000, nullptr, false, &cut, 0,
                                                                   c.Padding, ebjMitter, c.LineWidth, 0);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->Width(), c.Side) << c.LineWidth;
    EXPECT_EQ(frame->Height(), c.Side) << c.LineWidth;
    EXPECT_EQ(cut, float(c.Cut)) << c.LineWidth;
    // The line lies inside the padding, the middle stays clear.
    EXPECT_EQ(Pixel(*frame, c.Padding + 1, c.Side / 2) >> 24, 0xFFu) << c.LineWidth;
    EXPECT_EQ(Pixel(*frame, c.Side / 2, c.Side / 2), 0u) << c.LineWidth;
    // Without padding the line itself starts at column 0, so a clear outer column can be expected
    // only when there is some.
    if (c.Padding > 0) EXPECT_EQ(Pixel(*frame, 0, c.Side / 2), 0u) << c.LineWidth;
  }
}

TEST_F(ElementEffectsTest, MeasuringDrawsNothingAndAMitredFrameLosesNoCornersWhenTurned) {
  // The start value of -1 lies outside the tolerance around 0, so the checks fail if measuring
  // does not write the result.
  TPointF diff(-1, -1);
  EXPECT_FALSE(Controller.PaintFrameBitmap(nullptr, 0xFF000000, &diff, true, nullptr, 30, 4, ebjMitter, 6, 0));
  EXPECT_NEAR(diff.X, 0, 0.01);
  EXPECT_NEAR(diff.Y, 0, 0.01);
  // A round join cuts the corners, so the turned stroke is smaller than
  // its outer rectangle.
  Controller.PaintFrameBitmap(nullptr, 0xFF000000, &diff, true, nullptr, 30, 4, ebjRound, 6, 0);
  EXPECT_GT(diff.X, 0.1);
  EXPECT_GT(diff.Y, 0.1);
}

// A centred line lies half inside and half outside the edge, so only 10 / 2 = 5 pixels add to the
// element.
TEST_F(ElementEffectsTest, ACentredBorderOfTenGrowsTheElementByFive) {
  Element->SetBorder(ebLine);
  EXPECT_EQ(Element->BorderOffset(10), 5);
  Element->SetBorder(ebNone);
  EXPECT_EQ(Element->BorderOffset(10), 0);
}

// The mask is one pixel wide because the fade runs only downwards. Its height is half of the 180
// pixel output plus 4 at each end, 90 + 8 = 98, so row 40 lies in the upper half that must stay
// clear at size 50.
TEST_F(ElementEffectsTest, TheReflectionMaskFadesFromTheTopOrIsInvisibleAtSizeZero) {
  struct Case {
    int Size;
    bool TopClear, BottomOpaque;
  };
  const Case cases[] = {{100, true, true}, {50, true, true}, {0, true, false}};
  for (const Case& c : cases) {
    Element->SetReflection(true);
    Element->SetReflectionSize(c.Size);
    // Preparing alone makes the mask; no frame has to be painted. The same element serves all
    // sizes, so this also shows that a changed size makes the mask anew.
    Prepare();
    const std::shared_ptr<IhxTexture> mask = Element->ReflectionMask();
    ASSERT_TRUE(mask) << c.Size;
    // The element's outer height with 4 pixels to spare above and below.
    EXPECT_EQ(mask->GetWidth(), 1u);
    EXPECT_EQ(mask->GetHeight(), 90u + 8u);
    EXPECT_LE(Pixel(mask, 0, 0) >> 24, 1u) << c.Size;
    const uint32_t bottom = Pixel(mask, 0, int(mask->GetHeight()) - 1);
    if (c.BottomOpaque)
      EXPECT_GE(bottom >> 24, 0xF0u) << c.Size;
    else
      EXPECT_LE(bottom >> 24, 1u) << c.Size;
    // At half size the upper half stays clear.
    if (c.Size == 50) EXPECT_LE(Pixel(mask, 0, 40) >> 24, 1u);
  }
  Element->SetReflection(false);
  Prepare();
  EXPECT_FALSE(Element->ReflectionMask()) << "without a reflection the mask goes";
}

// The shadow's life is split between two steps: Prepare drops a texture whose style is out of
// date, and painting a frame makes the missing one from the element buffer. That is why the
// texture is still absent right after each Prepare.
TEST_F(ElementEffectsTest, AShadowIsKeptBetweenFramesUntilItsStyleChanges) {
  Element->SetShadow(true);
  Element->SetShadowRadius(3);
  Element->SetShadowOpacity(100);
  Prepare();
  EXPECT_FALSE(Element->ShadowTexture());
  Frame();
  const std::shared_ptr<IhxTexture> first = Element->ShadowTexture();
  ASSERT_TRUE(first) << "made from the element's picture in its buffer";
  EXPECT_FALSE(Element->LastBufferDims().IsEmpty());
  Frame();
  EXPECT_EQ(Element->ShadowTexture(), first) << "a second frame reuses it";
  EXPECT_TRUE(Element->LastBufferDims().IsEmpty()) << "and needs no buffer";
  Element->SetShadowOffset(20);
  Prepare();
  EXPECT_FALSE(Element->ShadowTexture()) << "a new shadow style drops it";
  Frame();
  EXPECT_TRUE(Element->ShadowTexture());
  // The variable first still holds the old texture, so its address cannot have been given to the
  // new one and the comparison is reliable.
  EXPECT_NE(Element->ShadowTexture(), first);
}

TEST_F(ElementEffectsTest, TheShadowFallsByItsOffsetAndAngleInTheShadowColour) {
  Element->SetShadow(true);
  // Without blur the shadow has hard edges, so the pixels beside it can be compared with exact
  // colours.
  Element->SetShadowRadius(0);
  Element->SetShadowOpacity(100);
  Element->SetShadowColor(0x00FF00);  // green
  Element->SetShadowOffset(20);
  Element->SetShadowAngle(0);  // to the right
  Prepare();
  const std::shared_ptr<IhxTexture> frame = Frame();
  // The element spans x 80..240, y 45..135; its shadow reaches 20 further right.
  EXPECT_EQ(Pixel(frame, 160, 90), 0xFFFF0000u) << "the element itself (red)";
  EXPECT_EQ(Pixel(frame, 250, 90), 0xFF00FF00u) << "the shadow beside it";
  EXPECT_EQ(Pixel(frame, 265, 90), 0xFF000000u) << "beyond the shadow";
  EXPECT_EQ(Pixel(frame, 160, 140), 0xFF000000u) << "nothing below";
}

TEST_F(ElementEffectsTest, HalfOpacityLetsHalfTheBackgroundThrough) {
  Element->SetOpacity(50);
  Prepare();
  const uint32_t p = Pixel(Frame(), 160, 90);
  // Red at half opacity over black gives about 255 / 2, and the tolerance of 2 allows for
  // rounding. The next check covers green and blue, which must stay 0.
  EXPECT_NEAR(int(p >> 16 & 0xFF), 128, 2) << std::hex << p;
  EXPECT_EQ(p & 0xFFFF, 0u);
}

// The line of 6 is centred on the edge, so on the left it covers about x 77 to 83 and at the top y
// 42 to 48. The sample at x 80 hits its middle and the one at x 70 lies clear of it.
TEST_F(ElementEffectsTest, ALineBorderIsDrawnOnTheElementsEdgeInItsColour) {
  Element->SetBorder(ebLine);
  Element->SetBorderSize(6);
  Element->SetBorderColor(0xFFFFFF);
  Element->SetBorderOpacity(100);
  Prepare();
  ASSERT_TRUE(Element->BorderTexture());
  EXPECT_EQ(Element->LastLineWidth(), 6);
  const std::shared_ptr<IhxTexture> frame = Frame();
  EXPECT_EQ(Pixel(frame, 80, 90), 0xFFFFFFFFu) << "on the left edge";
  EXPECT_EQ(Pixel(frame, 160, 45), 0xFFFFFFFFu) << "on the top edge";
  EXPECT_EQ(Pixel(frame, 160, 90), 0xFFFF0000u) << "the middle keeps the picture";
  EXPECT_EQ(Pixel(frame, 70, 90), 0xFF000000u) << "outside the line";
}

// The output is simple, so the zoom multiplies the blur radius but does not move the element: its
// middle is still found at (160, 90). Failing to get the shadow texture must cost only the shadow,
// not the layers painted through the same buffer.
TEST_F(ElementEffectsTest, AShadowTooLargeForAnyTextureIsLeftOutAndTheLayerStillPaints) {
  IhxContextDims* dims = View.Context()->GetDims();
  dims->SetZoomMax(100);
  dims->SetZoom(70);
  Element->SetShadow(true);
  Element->SetShadowRadius(255);  // 17850 pixels at this zoom
  Element->SetShadowOpacity(100);
  Prepare();
  const std::shared_ptr<IhxTexture> frame = Frame();
  EXPECT_FALSE(Element->ShadowTexture());
  EXPECT_FALSE(Element->LastBufferDims().IsEmpty()) << "the layers went through the buffer";
  EXPECT_EQ(Pixel(frame, 160, 90), 0xFFFF0000u);
}

TEST_F(ElementEffectsTest, AnOutlineBeyondEightThousandPixelsIsNotDrawn) {
  const std::shared_ptr<IhxContext> context = View.Context();
  // Every call draws on a fresh target and samples (10, 50), a point on the left edge of the
  // rectangle. That point is on the screen for both widths, so only the width can change the
  // result.
  const auto outline = [&](float Width) {
    std::shared_ptr<IhxTexture> target =
        context->CreateTexture2(320, 180, TPixelFormat::BGRA, {rtTexture, rtRenderTarget}, nullptr);
    const ThxContextRenderTargetInfo saved = context->SetRenderTarget(target);
    context->BeginScene();
    context->Clear(0xFF000000);
    const ThxVectorRectF r = ThxVectorRectF::Create(TPointF(10, 10), Width, 100);
    Controller.DrawFrameOutline(r, 0, false, r, 2);
    context->EndScene();
    context->RestoreRenderTarget(saved);
    return Pixel(target, 10, 50);
  };
  EXPECT_NE(outline(100), 0xFF000000u);
  EXPECT_EQ(outline(8001), 0xFF000000u);
}

}  // namespace
}  // namespace zv::test
