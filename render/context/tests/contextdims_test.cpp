/*
 * Checks the arithmetic that lays out a slide on a render target and converts between element,
 * world, screen and output-pixel coordinates. Element space runs from 0 to 1 over the slide. World
 * space gives the slide's longer side a length of 1, puts its top-left corner at (-0.5, 0.5) and
 * lets y grow upwards, so heights there are negative. Most tests set a screen and an output size,
 * which trigger the layout, and then compare results with values worked out by hand. The later
 * ones cover matrix events, locking and buffering, where a saved state must come back unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <thread>

#include "HX.ContextDims.h"

namespace zv {
namespace {

using R = ThxVectorRectF;

// The default tolerance suits pixels. World and element values are around 1, so callers pass a
// tighter one for them.
void ExpectRect(const R& r, float l, float t, float w, float h, float tol = 1e-3f) {
  EXPECT_NEAR(r.Left, l, tol) << "left";
  EXPECT_NEAR(r.Top, t, tol) << "top";
  EXPECT_NEAR(r.Width, w, tol) << "width";
  EXPECT_NEAR(r.Height, h, tol) << "height";
}

// The default here suits world and element values; a tolerance of 0 asks for the exact same
// numbers.
void ExpectPoint(const TPointF& p, float x, float y, float tol = 1e-5f) {
  EXPECT_NEAR(p.X, x, tol);
  EXPECT_NEAR(p.Y, y, tol);
}

// A 1920 x 1080 slide on a 1000 x 1000 render target, zoomed to fit.
struct Landscape : ::testing::Test {
  ThxContextDims dims;
  void SetUp() override {
    // The range has to be widened first: by default it holds the zoom at 1, and the fit below
    // needs about 0.52.
    dims.SetZoomMin(0.1f);
    dims.SetZoomMax(10);
    dims.SetScreenSize(1000, 1000, 96);
    dims.SetOutputSize(R::Create(0, 0, 1920, 1080));
    dims.SetZoomAuto(true);
  }
};

// The width limits the fit: 1000 / 1920 = 0.5208, so the slide is 1080 * 0.5208 = 562.5 high and
// (1000 - 562.5) / 2 = 218.75 remains above it. In world units its centre is at 0.5 - 0.5625 / 2 =
// 0.21875. The scroll position is the screen's top-left corner, half a screen from the camera: 0 -
// 0.5 and 0.21875 + 0.5.
TEST_F(Landscape, LayoutLetterboxesTheSlide) {
  EXPECT_NEAR(dims.GetZoom(), 1000.0 / 1920, 1e-6);
  ExpectPoint(dims.GetCenterPos(), 0, 0.21875f);
  ExpectPoint(dims.GetCamera(), 0, 0.21875f);
  ExpectPoint(dims.GetScrollPos(), -0.5f, 0.71875f);
  ExpectRect(dims.GetDisplayArea(), 0, 218.75f, 1000, 562.5f);
  ExpectRect(dims.GetClipRect(), 0, 0, 1000, 1000);
  ExpectRect(dims.ElementToWorld(R::Full()), -0.5f, 0.5f, 1, -0.5625f, 1e-5f);
  EXPECT_DOUBLE_EQ(dims.GetAspectRatio(), 1);
  // The screen is taller than the slide: the scroll area grows to the screen.
  ExpectRect(dims.GetMinMaxDims(), -0.5f, 0.71875f, 1, -1, 1e-5f);
}

TEST_F(Landscape, ProjectionAndViewPutTheSlideOnScreen) {
  const TMatrix3D& p = dims.GetProjMatrix();
  // The scale is the cotangent of half the view angle, given in radians. The screen is square, so
  // x and y share it.
  const float y_scale = 1 / std::tan(0.43633232f / 2);
  EXPECT_NEAR(p.m[0][0], y_scale, 1e-4);  // aspect 1
  EXPECT_NEAR(p.m[1][1], y_scale, 1e-4);
  // These entries copy the depth into w, so the later division by w gives the perspective.
  EXPECT_FLOAT_EQ(p.m[2][2], 1);
  EXPECT_FLOAT_EQ(p.m[2][3], 1);
  EXPECT_FLOAT_EQ(p.m[3][2], 0);
  EXPECT_FLOAT_EQ(p.m[3][3], 0);
  // The slide's corners land on the display area in clip space.
  auto to_ndc = [&](float x, float y) {
    // Points are row vectors, multiplied from the left. The slide lies at z = 0, so the third row
    // of the matrix adds nothing and is left out.
    const TMatrix3D m = dims.GetWorldViewProj();
    const float cx = x * m.m[0][0] + y * m.m[1][0] + m.m[3][0];
    const float cy = x * m.m[0][1] + y * m.m[1][1] + m.m[3][1];
    const float cw = x * m.m[0][3] + y * m.m[1][3] + m.m[3][3];
    return TPointF(cx / cw, cy / cw);
  };
  const TPointF top_left = to_ndc(-0.5f, 0.5f);
  const TPointF bottom_right = to_ndc(0.5f, 0.5f - 0.5625f);
  // Screen y = (1 - ndc.y) / 2 * 1000.
  EXPECT_NEAR((top_left.X + 1) / 2 * 1000, 0, 0.05);
  EXPECT_NEAR((1 - top_left.Y) / 2 * 1000, 218.75, 0.05);
  EXPECT_NEAR((bottom_right.X + 1) / 2 * 1000, 1000, 0.05);
  EXPECT_NEAR((1 - bottom_right.Y) / 2 * 1000, 781.25, 0.05);
}

TEST_F(Landscape, ConversionsRoundTrip) {
  const R element = R::Create(TPointF(0.25f, 0.5f), 0.5f, 0.25f);
  const R screen = dims.ElementToScreen(element);
  // 0.25 * 1000 = 250 across; down, half of the slide's 562.5 pixels is added to the 218.75 above
  // it. The height is 0.25 * 562.5.
  ExpectRect(screen, 250, 218.75f + 281.25f, 500, 140.625f);
  ExpectRect(dims.ScreenToElement(screen), 0.25f, 0.5f, 0.5f, 0.25f, 1e-5f);
  const R world = dims.ElementToWorld(element);
  ExpectRect(dims.WorldToScreen(world), 250, 500, 500, 140.625f);
  ExpectRect(dims.ScreenToWorld(dims.WorldToScreen(world)), world.Left, world.Top, world.Width, world.Height, 1e-5f);
  ExpectRect(dims.WorldToElement(world, ThxContextAspectDims()), 0.25f, 0.5f, 0.5f, 0.25f, 1e-5f);
  // Unlike WorldToScreen, the Pos forms ignore camera and letterbox: they measure from the world's
  // top-left corner, so (-0.5, 0.5) is pixel (0, 0) and not (0, 218.75).
  ExpectPoint(dims.WorldToScreenPos(TPointF(-0.5f, 0.5f)), 0, 0, 1e-3f);
  ExpectPoint(dims.ScreenToWorldPos(TPointF(1000, 500)), 0.5f, 0);
  // A size has no origin: 100 pixels are 0.1 world units, and only the sign of y turns.
  ExpectPoint(dims.ScreenToWorldDims(TPointF(100, 100)), 0.1f, -0.1f);
  // The mouse conversion does take the letterbox off: (500 - 218.75) / 562.5 = 0.5.
  ExpectPoint(dims.MouseToElement(TPointF(500, 500)), 0.5f, 0.5f, 1e-5f);
  ExpectRect(dims.ElementToMouse(element), 250, 500, 500, 140.625f);
  // With false the values are output pixels, 960 of 1920. With true they are zoomed pixels, 500 of
  // 1000 and 281.25 of 562.5.
  ExpectPoint(dims.ValToElement(TPointF(960, 540), false), 0.5f, 0.5f);
  ExpectPoint(dims.ValToElement(TPointF(500, 281.25f), true), 0.5f, 0.5f);
  ExpectPoint(dims.ElementToValPt(TPointF(0.5f, 0.5f), true), 500, 281.25f, 1e-3f);
  ExpectRect(dims.ElementToVal(element, false), 480, 540, 960, 270);
  ExpectPoint(dims.ValToWorld(TPointF(1920, 1080)), 0.5f, 0.5f - 0.5625f);
  // The slide is just 0.5625 world units high, so 0.1 units cover 0.1 / 0.5625 = 0.178 of it.
  ExpectPoint(dims.WorldValToElement(TPointF(0.1f, -0.1f)), 0.1f, 0.1f * 1920 / 1080);
}

TEST_F(Landscape, AspectDimsMapIntoElementSpace) {
  ThxContextAspectDims a;
  a.xOffset = 0.1;
  a.yOffset = 0.2;
  a.xFactor = 2;
  a.yFactor = 4;
  const R inner = R::Create(TPointF(0.2f, 0.4f), 1, 2);
  const R world = dims.ElementToWorld(inner, a);
  // Each value is divided by its factor and positions then get the offset: x = 0.2 / 2 + 0.1 =
  // 0.2, y = 0.4 / 4 + 0.2 = 0.3, and the size is 1 / 2 by 2 / 4. The way back has to undo both
  // steps in reverse.
  ExpectRect(world, dims.ElementToWorld(R::Create(TPointF(0.2f, 0.3f), 0.5f, 0.5f)).Left,
             dims.ElementToWorld(R::Create(TPointF(0.2f, 0.3f), 0.5f, 0.5f)).Top, 0.5f, -0.5f * 0.5625f, 1e-5f);
  ExpectRect(dims.WorldToElement(world, a), 0.2f, 0.4f, 1, 2, 1e-5f);
}

TEST_F(Landscape, ScrollPosMovesTheCameraNotTheZoom) {
  const float zoom = dims.GetZoom();
  dims.SetScrollPos(TPointF(-0.4f, 0.71875f));
  EXPECT_FLOAT_EQ(dims.GetZoom(), zoom);
  // Half a screen, 0.5 world units, lies between scroll position and camera, so -0.4 puts the
  // camera at 0.1.
  ExpectPoint(dims.GetCamera(), 0.1f, 0.21875f);
  ExpectPoint(dims.GetCenterPos(), 0.1f, 0.21875f);
  // The slide moves left on screen by 0.1 world units = 100 pixels.
  ExpectRect(dims.GetDisplayArea(), -100, 218.75f, 1000, 562.5f);
}

TEST_F(Landscape, MinMaxDimsPullsTheScrollPositionBack) {
  dims.SetScrollPos(TPointF(3, -2));
  // The screen is 1 x 1 world units; the area allows x in [-1, 0], y in [0, 1].
  dims.SetMinMaxDims(R::Create(TPointF(-1, 1), 2, -2));
  // The right limit is the area's right edge less the screen's width, 1 - 1 = 0, and the lower
  // limit is -1 + 1 = 0. The position (3, -2) is beyond both.
  ExpectPoint(dims.GetScrollPos(), 0, 0);
  dims.SetScrollPos(TPointF(-5, 5));
  dims.SetMinMaxDims(R::Create(TPointF(-1, 1), 2, -3));
  // Now the other two limits apply: the area's left edge at -1 and its top at 1.
  ExpectPoint(dims.GetScrollPos(), -1, 1);
}

TEST_F(Landscape, ExplicitZoomIsClampedAndEndsAutoZoom) {
  dims.SetZoom(20);
  EXPECT_FALSE(dims.GetZoomAuto());
  EXPECT_FLOAT_EQ(dims.GetZoom(), 10);
  dims.SetZoom(0.25f);
  EXPECT_FLOAT_EQ(dims.GetZoom(), 0.25f);
  dims.SetZoomAuto(true);
  // The border is taken off the fitted zoom, and only automatic zoom can show it, so that is
  // switched on again first.
  dims.SetZoomBorder(0.02f);
  EXPECT_NEAR(dims.GetZoom(), 1000.0 / 1920 - 0.02, 1e-6);
}

TEST(ThxContextDims, DefaultZoomRangeKeepsZoomAtOne) {
  ThxContextDims dims;
  dims.SetScreenSize(1000, 1000, 120);
  dims.SetOutputSize(R::Create(0, 0, 1920, 1080));
  dims.SetZoom(0.5f);
  // The request for 0.5 is clamped to 1, yet it still counts as an explicit zoom and ends the
  // automatic one.
  EXPECT_FLOAT_EQ(dims.GetZoom(), 1);
  EXPECT_FALSE(dims.GetZoomAuto());
  EXPECT_EQ(dims.GetOutputDPI(), 120);
}

TEST(ThxContextDims, ConstructionFollowsTheScreen) {
  ThxContextDims dims;
  EXPECT_FALSE(dims.GetOutputSizeSet());
  ExpectRect(dims.GetOutputSize(), 0, 0, 1, 1);
  dims.SetScreenSize(800, 600, 96);
  // As long as no output size has been set, the output takes on the size of the screen.
  ExpectRect(dims.GetOutputSize(), 0, 0, 800, 600);
  EXPECT_FLOAT_EQ(dims.GetScreenWidth(), 800);
  // The answer tells whether anything changed: the same size gives false, one pixel more gives
  // true.
  EXPECT_FALSE(dims.SetScreenSizeLow(800, 600, 96));
  EXPECT_TRUE(dims.SetScreenSizeLow(801, 600, 96));
}

TEST(ThxContextDims, SimpleOutputShowsTheOutputAsIs) {
  ThxContextDims dims;
  dims.SetScreenSize(500, 500, 96);
  dims.SetOutputSize(R::Create(0, 0, 1920, 1080));
  dims.SetSimpleOutput(true);
  // The screen now reports the output's size, while the real one stays available separately. One
  // output pixel is one screen pixel, so the full slide covers 1920 x 1080 from the origin.
  EXPECT_FLOAT_EQ(dims.GetScreenWidth(), 1920);
  EXPECT_FLOAT_EQ(dims.GetActualScreenWidth(), 500);
  ExpectPoint(dims.GetCamera(), 0, 0);
  ExpectRect(dims.WorldToScreen(dims.ElementToWorld(R::Full())), 0, 0, 1920, 1080, 1e-2f);
  // The actual screen no longer matters.
  EXPECT_FALSE(dims.SetScreenSizeLow(640, 480, 96));
}

TEST(ThxContextDims, PortraitSlide) {
  ThxContextDims dims;
  dims.SetScreenSize(1080, 1920, 96);
  dims.SetOutputSize(R::Create(0, 0, 1080, 1920));
  // Here the height is the longer side and gets the length 1, which makes the width 1080 / 1920 =
  // 0.5625. The centre then lies at -0.5 + 0.5625 / 2 = -0.21875.
  ExpectRect(dims.ElementToWorld(R::Full()), -0.5f, 0.5f, 0.5625f, -1, 1e-6f);
  ExpectPoint(dims.GetCenterPos(), -0.21875f, 0);
  ExpectRect(dims.GetDisplayArea(), 0, 0, 1080, 1920, 1e-2f);
  ExpectRect(dims.WorldToElement(dims.ElementToWorld(R::Full()), ThxContextAspectDims()), 0, 0, 1, 1, 1e-6f);
  ExpectPoint(dims.WorldValToElement(TPointF(0.5625f, -1)), 1, 1);
}

TEST(ThxContextDims, ZeroScreenHeightGivesAspectOne) {
  ThxContextDims dims;
  dims.SetOutputSize(R::Create(0, 0, 1920, 1080));
  dims.SetScreenSize(100, 0, 96);
  // A height of 0 must not be divided by; the ratio falls back to 1 until a usable size arrives.
  EXPECT_DOUBLE_EQ(dims.GetAspectRatio(), 1);
  dims.SetScreenSize(200, 100, 96);
  EXPECT_DOUBLE_EQ(dims.GetAspectRatio(), 2);
}

TEST(ThxContextDims, MatrixEvents) {
  ThxContextDims dims;
  int proj = 0, view = 0, world = 0;
  dims.SetOnProjMatrixChanged([&](IhxContextDims* sender) {
    EXPECT_EQ(sender, &dims);
    ++proj;
  });
  dims.SetOnViewMatrixChanged([&](IhxContextDims*) { ++view; });
  dims.SetOnWorldMatrixChanged([&](IhxContextDims*) { ++world; });
  TMatrix3D moved = TMatrix3D::CreateTranslation(TPoint3D(1, 2, 3));
  dims.SetWorldMatrix(moved);
  EXPECT_EQ(world, 1);
  EXPECT_TRUE(dims.GetWorldMatrix() == moved);
  const TMatrix3D view_before = dims.GetViewMatrix();
  // All three events are raised here, including the view's, so listeners can send every matrix to
  // the device again.
  dims.ResetAllMatrix();
  EXPECT_EQ(world, 2);
  EXPECT_EQ(view, 1);
  EXPECT_EQ(proj, 1);
  EXPECT_TRUE(dims.GetWorldMatrix() == TMatrix3D::Identity());
  EXPECT_TRUE(dims.GetViewMatrix() == view_before);  // re-announced, not changed
  dims.SetScreenSize(300, 200, 96);                  // a new layout sets both once
  EXPECT_EQ(proj, 2);
  EXPECT_EQ(view, 2);
}

// A matrix event comes after the dimensions' lock is left: a handler whose
// work reads the dimensions on another thread does not wait on the thread
// that raised it.
TEST(ThxContextDims, MatrixEventsComeOutsideTheLock) {
  ThxContextDims dims;
  int proj = 0;
  float zoomSeen = 0;
  dims.SetOnProjMatrixChanged([&](IhxContextDims* sender) {
    ++proj;
    std::thread reader([&] { zoomSeen = sender->GetZoom(); });
    // The join inside the handler is the test: if the lock were still held, the reader would wait
    // for this thread while this thread waits for it, and the test would hang instead of failing.
    reader.join();
  });
  dims.SetScreenSize(300, 200, 96);
  EXPECT_EQ(proj, 1);
  EXPECT_FLOAT_EQ(zoomSeen, dims.GetZoom());
}

TEST_F(Landscape, BufferingPaintsIntoTheBufferAndRestoresEverything) {
  dims.SetViewPort(R::Create(TPointF(1, 2), 3, 4));
  dims.SetViewPortPost(R::Create(TPointF(5, 6), 7, 8));
  dims.SetScrollPos(TPointF(-0.45f, 0.7f));
  const float zoom = dims.GetZoom();
  const TPointF camera = dims.GetCamera(), centre = dims.GetCenterPos(), scroll = dims.GetScrollPos();
  const TMatrix3D proj = dims.GetProjMatrix(), view = dims.GetViewMatrix();
  const R minmax = dims.GetMinMaxDims();
  int proj_events = 0, view_events = 0;

  // A buffer over the on-screen slide area.
  const R buffer = R::Create(TPointF(50, 219), 500, 250);
  // The returned record carries the state from before the buffer, and EndBuffering needs it to put
  // everything back.
  ThxContextBufferingInfo info = dims.StartBuffering(buffer);
  EXPECT_TRUE(dims.GetBuffering());
  ExpectRect(dims.GetBufferSize(), 50, 219, 500, 250);
  EXPECT_FLOAT_EQ(dims.GetZoom(), zoom);  // screen conversions stay as they were
  ExpectPoint(dims.GetCamera(), camera.X, camera.Y);
  // Paint space is the buffer: its top-left pixel is the world's top-left.
  ExpectRect(dims.ScreenToWorldPaint(buffer), -0.5f, 0.5f, 1, -0.5f, 1e-5f);
  // The buffer is 500 pixels wide and spans one world unit, so the odd 0.4 pixel is 0.4 / 500 =
  // 0.0008 units. This form keeps it, while ScreenToWorldPaint goes to whole pixels: 50.4 becomes
  // 50 and 10.4 becomes 10.
  ExpectRect(dims.ScreenToWorldPaintNPA(R::Create(TPointF(50.4f, 219), 250, 10)), -0.5f + 0.4f / 500, 0.5f, 0.5f,
             -0.02f, 1e-5f);
  ExpectRect(dims.ScreenToWorldPaint(R::Create(TPointF(50.4f, 219), 250, 10.4f)), -0.5f, 0.5f, 0.5f, -0.02f, 1e-5f);
  // Whole pixels again: 300.3 becomes 300, which is 250 pixels into the buffer, or half a unit
  // from -0.5.
  ExpectPoint(dims.ScreenToWorldPaintPos(TPointF(300.3f, 219)), 0, 0.5f);
  ExpectPoint(dims.ValToWorldDims(TPointF(500, 0)), 1, 0);
  // The element rectangle under the buffer's top-left fills the buffer's slide.
  const R under = dims.ScreenToElement(buffer);
  ExpectRect(dims.ElementToWorldPaint(under), -0.5f, 0.5f, 1, -0.5f, 1e-4f);
  ExpectPoint(dims.MouseValToElement(TPointF(500, 500), false), 0.5f, 0.5f);
  EXPECT_NE(dims.GetProjMatrix().m[0][0], proj.m[0][0]);  // projection of the buffer's aspect

  // Set only now, so the counts cover EndBuffering and not the start of buffering.
  dims.SetOnProjMatrixChanged([&](IhxContextDims*) { ++proj_events; });
  dims.SetOnViewMatrixChanged([&](IhxContextDims*) { ++view_events; });
  dims.EndBuffering(info);
  EXPECT_EQ(proj_events, 1);
  EXPECT_EQ(view_events, 1);
  EXPECT_FALSE(dims.GetBuffering());
  // With no buffer active the buffer size answers with the output's size.
  ExpectRect(dims.GetBufferSize(), 0, 0, 1920, 1080);
  EXPECT_FLOAT_EQ(dims.GetZoom(), zoom);
  // The tolerance of 0 is deliberate: saved values are put back, whereas a fresh layout could
  // differ in the last digits.
  ExpectPoint(dims.GetCamera(), camera.X, camera.Y, 0);
  ExpectPoint(dims.GetCenterPos(), centre.X, centre.Y, 0);
  ExpectPoint(dims.GetScrollPos(), scroll.X, scroll.Y, 0);
  EXPECT_TRUE(dims.GetProjMatrix() == proj);
  EXPECT_TRUE(dims.GetViewMatrix() == view);
  EXPECT_EQ(dims.GetMinMaxDims(), minmax);
  ExpectRect(dims.GetViewPort(), 1, 2, 3, 4);
  ExpectRect(dims.GetViewPortPost(), 5, 6, 7, 8);
}

TEST_F(Landscape, BufferingNests) {
  const ThxContextBufferingInfo outer = dims.StartBuffering(R::Create(TPointF(0, 0), 400, 300));
  const ThxContextBufferingInfo inner = dims.StartBuffering(R::Create(TPointF(10, 10), 100, 100));
  EXPECT_TRUE(inner.Buffering);
  // The inner record holds the outer buffer, so the records have to be handed back in reverse
  // order. Ending the outer one first would bring the outer buffer back at the end.
  ExpectRect(inner.BufferSize, 0, 0, 400, 300);
  ExpectRect(dims.GetBufferSize(), 10, 10, 100, 100);
  dims.EndBuffering(inner);
  EXPECT_TRUE(dims.GetBuffering());
  ExpectRect(dims.GetBufferSize(), 0, 0, 400, 300);
  dims.EndBuffering(outer);
  EXPECT_FALSE(dims.GetBuffering());
  ExpectRect(dims.GetDisplayArea(), 0, 218.75f, 1000, 562.5f);
}

TEST(ThxContextDims, ClassHelpers) {
  // 90 degrees at the left end: the left side is the height over the right end.
  EXPECT_NEAR(ThxContextDims::TriangleASA(90, 0.5f, 77.5f, true), 0.5 * std::tan(77.5 * std::numbers::pi / 180), 1e-4);
  // An isosceles right triangle on a base of 2.
  EXPECT_NEAR(ThxContextDims::TriangleASA(45, 2, 45, true), std::sqrt(2.0), 1e-5);
  // The flag picks the side: true is the one at the left end, false the one at the right. The
  // third angle is 90 degrees here, so the right side is 2 * sin 60 = 1.732; the left one would be
  // 1.
  EXPECT_NEAR(ThxContextDims::TriangleASA(60, 2, 30, false), std::sqrt(3.0), 1e-5);

  float x = 10, y = 10, w = -4, h = 3;
  // A negative width means that x is the right edge: 10 - 4 = 6 becomes the left one. The height
  // is positive, so y stays.
  ThxContextDims::AbsCords(x, y, w, h);
  EXPECT_FLOAT_EQ(x, 6);
  EXPECT_FLOAT_EQ(w, 4);
  EXPECT_FLOAT_EQ(y, 10);
  EXPECT_FLOAT_EQ(h, 3);

  R out;
  // An empty first rectangle sets no limit, so the result is the second one and not an empty
  // overlap.
  EXPECT_TRUE(ThxContextDims::IntersectRect(out, R::Empty(), R::Create(TPointF(1, 2), 3, 4)));
  ExpectRect(out, 1, 2, 3, 4);
  EXPECT_TRUE(ThxContextDims::IntersectRect(out, R::Create(TPointF(0, 0), 2, 2), R::Create(TPointF(1, 1), 3, 3)));
  ExpectRect(out, 1, 1, 1, 1);

  // The ratio is width to height: 2.0 gives a full width and a height of 1 / 2, while 0.5 gives a
  // full height and half the width.
  ExpectRect(ThxContextDims::ElementToWorld(R::Full(), 2.0), -0.5f, 0.5f, 1, -0.5f);
  ExpectRect(ThxContextDims::ElementToWorld(R::Full(), 0.5), -0.5f, 0.5f, 0.5f, -1);
}

}  // namespace
}  // namespace zv
