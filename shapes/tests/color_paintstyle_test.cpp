/*
 * Tests colours and the paint styles built on them: packing into a 32-bit value, conversion
 * between RGB and HLS, and the fills a style derives from its base colour. Values are read back
 * through two small helpers that take the shared pointer a getter or factory returns. Where two
 * pointers are compared, the question is ownership, that is, whether an object is shared or newly
 * made. One test installs a default style for the whole process and takes it out again at its end,
 * so later tests start from the built-in one.
 */
#include <gtest/gtest.h>

#include "HX.Shape.Color.h"
#include "HX.Shape.DrawingML.PaintStyle.h"
#include "HX.Shape.DrawingML.Shape.h"
#include "HX.Shape.DrawingML.Utils.h"

namespace zv {
namespace {

// Uses EXPECT rather than ASSERT, so one failure lists every channel that differs and the test
// goes on. The colour must not be null, as it is dereferenced at once.
void ExpectRGBA(const IhxShapeColorPtr& color, int r, int g, int b, int a) {
  int32_t R, G, B, A;
  color->GetRGBA(R, G, B, A);
  EXPECT_EQ(R, r);
  EXPECT_EQ(G, g);
  EXPECT_EQ(B, b);
  EXPECT_EQ(A, a);
}

// Reads L on the scale where white is 240, so a derived fill can be checked for brightness alone.
int Lightness(const IhxShapeColorPtr& color) {
  int32_t h, l, s, a;
  color->GetHLSA(h, l, s, a);
  return l;
}

TEST(ShapeColor, PackedColourAndClear) {
  IhxShapeColorPtr color = ShapeColorFromRGBA(0x12, 0x34, 0x56, 0x78);
  // Alpha takes the top byte, then red, green and blue: 0x78, 0x12, 0x34, 0x56.
  EXPECT_EQ(color->GetAlphaColor(), 0x78123456u);
  color->SetAlphaColor(0xFF0A0B0C);
  ExpectRGBA(color, 0x0A, 0x0B, 0x0C, 0xFF);
  // Components beyond a byte are kept, and only their low 8 bits are packed.
  EXPECT_EQ(ShapeColorFromRGBA(0x1FF, 0, 0, 0)->GetAlphaColor(), 0x00FF0000u);
  EXPECT_TRUE(ShapeColorFromRGBA(0, 0, 0, 0)->GetIsClear());
  EXPECT_FALSE(ShapeColorFromRGBA(0, 0, 0, 1)->GetIsClear());
  // SetRGB leaves alpha alone; the default colour is opaque black.
  color->SetRGB(1, 2, 3);
  ExpectRGBA(color, 1, 2, 3, 0xFF);
  ExpectRGBA(std::make_shared<ThxShapeColor>(), 0, 0, 0, 255);
  // TColor is 0x00BBGGRR.
  ExpectRGBA(ShapeColorFromColor(0x00EBCE87, 200), 135, 206, 235, 200);
}

TEST(ShapeColor, HLSRoundTrips) {
  struct Case {
    int r, g, b, h, l, s;
  };
  const Case cases[] = {
      {128, 128, 128, 160, 120, 0},  // grey: the hue of greys, no saturation
      {255, 255, 255, 160, 240, 0},
      {255, 0, 0, 0, 120, 240},
      {0, 255, 0, 80, 120, 240},
      {0, 0, 255, 160, 120, 240},
  };
  // Each case runs both ways: RGB must give the listed H, L and S, and those computed values must
  // give back exactly the same RGB.
  for (const Case& c : cases) {
    int32_t h, l, s;
    RGBToHLS(c.r, c.g, c.b, h, l, s);
    EXPECT_EQ(h, c.h) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(l, c.l) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(s, c.s) << c.r << "," << c.g << "," << c.b;
    ExpectRGBA(ShapeColorFromHLSA(h, l, s, 255), c.r, c.g, c.b, 255);
  }
  // Sky blue survives the trip within one step per channel.
  IhxShapeColorPtr sky = ShapeColorFromRGBA(135, 206, 235, 255);
  int32_t h, l, s, a;
  sky->GetHLSA(h, l, s, a);
  int32_t r, g, b;
  HLSToRGB(h, l, s, r, g, b);
  EXPECT_NEAR(r, 135, 1);
  EXPECT_NEAR(g, 206, 1);
  EXPECT_NEAR(b, 235, 1);
}

TEST(PaintStyle, DerivedFills) {
  ThxShapeDrawingMLPaintStyle style;
  // The unusual alpha of 77 shows whether a derived fill carries the base alpha along; only the
  // clear fill drops it to 0.
  style.SetFillColor(ShapeColorFromRGBA(255, 255, 255, 77));
  ExpectRGBA(style.GetFillColor(ThxShapePaintFillStyle::spfsClear), 0, 0, 0, 0);
  // Darkening white (L 240) gives L 192; lightening gives 288, held at 255,
  // and the channels stay 255.
  EXPECT_EQ(Lightness(style.GetFillColor(ThxShapePaintFillStyle::spfsDarken)), 192);
  // Half the step of the full darken: 240 * 0.9 = 216, against 240 * 0.8 = 192.
  EXPECT_EQ(Lightness(style.GetFillColor(ThxShapePaintFillStyle::spfsDarkenLess)), 216);
  ExpectRGBA(style.GetFillColor(ThxShapePaintFillStyle::spfsLighten), 255, 255, 255, 77);
  ExpectRGBA(style.GetFillColor(ThxShapePaintFillStyle::spfsNorm), 255, 255, 255, 77);
  // A derived fill is a new colour, never the style's own.
  EXPECT_NE(style.GetFillColor(ThxShapePaintFillStyle::spfsNorm), style.GetFillColor());
}

TEST(PaintStyle, DefaultsCloneAndInstalledDefault) {
  IhxShapePaintStylePtr style = GetDefaultShapePaintStyle();
  ExpectRGBA(style->GetFillColor(), 135, 206, 235, 255);
  EXPECT_EQ(style->GetFillColor()->GetAlphaColor() & 0xFFFFFF, 0x87CEEBu);
  ExpectRGBA(style->GetStrokeColor(), 0, 0, 0, 255);
  ExpectRGBA(style->GetTraceColor(), 255, 0, 0, 255);
  EXPECT_EQ(style->GetStrokeSize(), 1.0f);
  EXPECT_TRUE(style->GetAllowStroke() && style->GetAllowFill());
  EXPECT_FALSE(style->GetTracePaths() || style->GetAlwaysTracePenPathEnd());
  EXPECT_EQ(style->GetLineCap(), ThxShapePaintLineCap::slcRound);
  EXPECT_EQ(style->GetLineJoin(), ThxShapePaintLineJoin::sljRound);
  EXPECT_EQ(style->GetStrokeAlignment(), ThxShapePaintStrokeAlignment::ssaCenter);

  // Setters keep the object given; Clone copies the colours.
  IhxShapeColorPtr red = ShapeColorFromRGBA(255, 0, 0, 255);
  style->SetFillColor(red);
  style->SetStrokeSize(3);
  // This compares pointers, so it proves the very same object is held, not an equal colour.
  EXPECT_EQ(style->GetFillColor(), red);
  IhxShapePaintStylePtr copy = style->Clone();
  EXPECT_NE(copy->GetFillColor(), red);
  ExpectRGBA(copy->GetFillColor(), 255, 0, 0, 255);
  EXPECT_EQ(copy->GetStrokeSize(), 3.0f);

  SetDefaultShapePaintStyle(style);
  red->SetRGB(0, 0, 1);  // the installed default is a clone, untouched by this
  ExpectRGBA(GetDefaultShapePaintStyle()->GetFillColor(), 255, 0, 0, 255);
  EXPECT_NE(GetDefaultShapePaintStyle(), GetDefaultShapePaintStyle());
  // Null brings the built-in sky blue back. The installed style outlives the test, so without this
  // line later tests would get a red default fill.
  SetDefaultShapePaintStyle(nullptr);
  ExpectRGBA(GetDefaultShapePaintStyle()->GetFillColor(), 135, 206, 235, 255);
}

TEST(PaintStyle, ShapesAndFillModeNames) {
  IhxShapePtr shape = CreateEmptyDrawingMLShape();
  IhxShapePaintStylePtr first = GetShapePaintStyle(shape);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetShapePaintStyle(shape), first);  // made once, then kept
  IhxShapePaintStylePtr other = GetDefaultShapePaintStyle();
  ApplyShapePaintStyle(shape, other);
  EXPECT_EQ(GetShapePaintStyle(shape), other);
  // Null is ignored here, and the shape keeps the style it had.
  ApplyShapePaintStyle(shape, nullptr);
  EXPECT_EQ(GetShapePaintStyle(shape), other);

  const char* names[] = {"none", "darken", "darkenLess", "norm", "lightenLess", "lighten"};
  // The order of the names must match the numeric values of the enum, from 0 for "none" to 5 for
  // "lighten"; a new value in between shifts the rest.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(static_cast<int>(FillModeFromText(names[i])), i);
    EXPECT_EQ(FillModeToText(static_cast<ThxShapePaintFillStyle>(i)), names[i]);
  }
  try {
    // Names are matched with their case, so "Norm" is refused although "norm" is valid.
    FillModeFromText("Norm");
    FAIL();
  } catch (const EhxDrawingMLException& e) {
    EXPECT_STREQ(e.what(), "Invalid fill mode Norm");
  }
  try {
    // 9 lies outside the range 0 to 5 and must raise an error instead of giving some name.
    FillModeToText(static_cast<ThxShapePaintFillStyle>(9));
    FAIL();
  } catch (const EhxDrawingMLException& e) {
    EXPECT_STREQ(e.what(), "Invalid fill style (9)");
  }
}

}  // namespace
}  // namespace zv
