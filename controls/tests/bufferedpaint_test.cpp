/*
 * Paints through off-screen buffers and state fades onto one 100 x 60 image and reads single
 * pixels back to see what arrived. The image starts fully transparent, so a pixel of 0 means that
 * nothing was copied there. The switch for animations and their clock are shared by the whole
 * program, so the fixture puts both back after each test. Each canvas is ended, by hand or by its
 * scope, before the pixels are read.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "HX.Screens.h"
#include "HX.WinBufferedPaint.VCL.h"
#include "HXform.Base.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

class BufferedPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    Target.fill(Qt::transparent);
  }
  void TearDown() override {
    SetAnimationsEnabledOverride(std::nullopt);
    // The fade test's clock reads a local variable of its body, so it must not stay installed for
    // the next test.
    SetAnimationClock(nullptr);
    test::DrainEvents();  // the ended animations' timers go
  }
  QRgb At(int X, int Y) const { return Target.pixel(X, Y); }

  ThxScreensOverride Screens{{MakeScreen(1920, 1080, 96)}};
  QImage Target{100, 60, QImage::Format_ARGB32_Premultiplied};
};

// Half-transparent red over the whole rectangle.
void PaintTranslucent(ThxCanvas& Canvas, const TRect& R) {
  // Source mode replaces the pixels together with their alpha, so the buffer really holds alpha
  // 128 instead of a blend with what was there before.
  Canvas.Painter().setCompositionMode(QPainter::CompositionMode_Source);
  Canvas.Painter().fillRect(ToQRect(R), QColor(255, 0, 0, 128));
}

TEST_F(BufferedPaintTest, ControlsGetAnOpaqueBufferFormsKeepTheirAlpha) {
  ThxWinControl control(nullptr);
  control.SetBounds(0, 0, 100, 60);
  ThxForm form(nullptr);
  form.SetBounds(0, 0, 100, 60);
  // Both go through the same steps; only the alpha that reaches the target differs, 255 for the
  // control and 128 for the form.
  for (ThxWinControl* c : {&control, static_cast<ThxWinControl*>(&form)}) {
    Target.fill(Qt::transparent);
    ThxCanvas dc(Target);
    auto paint =
        ThxWinBufferedPaint::hxBeginBufferedPaint(c, dc, TRect(10, 10, 30, 20), TRect(0, 0, 100, 60));
    ASSERT_TRUE(paint);
    EXPECT_EQ(paint->OutRect(), TRect(10, 10, 30, 20));
    // Paints the whole client area although only 10 to 30 by 10 to 20 was asked for, so the pixel
    // at (5, 5) shows that the copy keeps to the paint rectangle.
    PaintTranslucent(paint->Canvas(), TRect(0, 0, 100, 60));
    ThxWinBufferedPaint::hxEndBufferedPaint(paint, true);
    EXPECT_FALSE(paint);
    dc.Painter().end();
    EXPECT_EQ(qAlpha(At(15, 15)), c == &form ? 128 : 255) << (c == &form ? "form" : "control");
    EXPECT_EQ(At(5, 5), 0u);  // outside the paint rectangle: untouched
  }
}

TEST_F(BufferedPaintTest, OutsideTheClientRectangleNothingIsCopied) {
  ThxWinControl control(nullptr);
  ThxCanvas dc(Target);
  // The paint rectangle starts at 200, beyond the 100 x 60 client area, so the two share nothing.
  // A buffer object is returned all the same, and the caller can paint without a special case.
  auto paint = ThxWinBufferedPaint::hxBeginBufferedPaint(&control, dc, TRect(200, 200, 300, 300),
                                                         TRect(0, 0, 100, 60));
  ASSERT_TRUE(paint);
  EXPECT_EQ(paint->OutRect().Width(), 0);
  PaintTranslucent(paint->Canvas(), TRect(0, 0, 400, 400));
  ThxWinBufferedPaint::hxEndBufferedPaint(paint, true);
  std::unique_ptr<ThxWinBufferedPaint> none;
  // Ending a paint that was never begun, a null pointer, must do nothing.
  ThxWinBufferedPaint::hxEndBufferedPaint(none, true);
  dc.Painter().end();
  for (int y = 0; y < Target.height(); ++y)
    for (int x = 0; x < Target.width(); ++x) ASSERT_EQ(At(x, y), 0u);
}

TEST_F(BufferedPaintTest, TheCopyLeavesVisibleOpaqueChildrenAlone) {
  ThxWinControl control(nullptr);
  control.SetBounds(0, 0, 100, 60);
  auto* child = new ThxWinControl(&control);
  child->SetParent(&control);
  // The child covers the right half, x from 50 to 99: the pixel at (10, 10) belongs to the parent
  // alone and the one at (70, 10) to the child.
  child->SetBounds(50, 0, 50, 60);
  ThxCanvas dc(Target);
  auto paint =
      ThxWinBufferedPaint::hxBeginBufferedPaint(&control, dc, TRect(0, 0, 100, 60), control.ClientRect());
  ASSERT_TRUE(paint);
  PaintTranslucent(paint->Canvas(), TRect(0, 0, 100, 60));
  ThxWinBufferedPaint::hxEndBufferedPaint(paint, true);
  dc.Painter().end();
  EXPECT_EQ(qAlpha(At(10, 10)), 255);
  EXPECT_EQ(At(70, 10), 0u);
}

// QRgb keeps red in the high colour byte, TColor in the low one, so 0xFFFF0000 here and 0x0000FF
// in PaintState are the same red.
constexpr QRgb Red = 0xFFFF0000, Blue = 0xFF0000FF;

void PaintState(ThxCanvas& Canvas, int State) {
  Canvas.Brush.Color = State == 1 ? 0x0000FF : 0xFF0000;  // TColor: red, blue
  Canvas.FillRect(TRect(0, 0, 20, 20));
}

TEST_F(BufferedPaintTest, WithoutAnimationsTheCurrentStateIsPaintedDirectly) {
  SetAnimationsEnabledOverride(false);
  ThxWinControl control(nullptr);
  ThxCanvas dc(Target);
  // 200 is the duration, 2 the current state and 1 the last one. Blue, the colour of state 2, at
  // the first paint means that no fade was begun.
  PaintAnimated(&control, dc, 200, 2, 1, PaintState, TRect(0, 0, 20, 20));
  EXPECT_FALSE(AnimationRunning(&control));
  dc.Painter().end();
  EXPECT_EQ(At(5, 5), Blue);
}

TEST_F(BufferedPaintTest, AnimationFadesFromTheLastToTheCurrentState) {
  SetAnimationsEnabledOverride(true);
  int64_t now = 1000;
  // Time moves only when the test adds to it, so the frames do not depend on the speed of the
  // machine.
  SetAnimationClock([&] { return now; });
  ThxWinControl control(nullptr);
  {
    ThxCanvas dc(Target);
    PaintAnimated(&control, dc, 200, 2, 1, PaintState, TRect(0, 0, 20, 20));
  }
  EXPECT_TRUE(AnimationRunning(&control));
  EXPECT_EQ(At(5, 5), Red);
  // 100 of 200 ms is half way: red and blue are each about 255 / 2, hence 128 with a tolerance of
  // 2 for rounding.
  now += 100;
  {
    ThxCanvas dc(Target);
    // A paint while it runs draws the frame of the moment, whatever it asks.
    PaintAnimated(&control, dc, 200, 1, 2, PaintState, TRect(0, 0, 20, 20));
  }
  EXPECT_NEAR(qRed(At(5, 5)), 128, 2);
  EXPECT_NEAR(qBlue(At(5, 5)), 128, 2);
  now += 100;
  {
    ThxCanvas dc(Target);
    PaintAnimated(&control, dc, 200, 2, 1, PaintState, TRect(0, 0, 20, 20));
  }
  // Time up: the animation ended and a new one began from red again.
  EXPECT_TRUE(AnimationRunning(&control));
  StopAnimations(&control);
  EXPECT_FALSE(AnimationRunning(&control));
  {
    ThxCanvas dc(Target);
    // A duration of 0 paints state 2 at once, even with animations enabled.
    PaintAnimated(&control, dc, 0, 2, 1, PaintState, TRect(0, 0, 20, 20));
  }
  EXPECT_EQ(At(5, 5), Blue);
  EXPECT_FALSE(AnimationRunning(&control));
}

class TBuffered : public ThxWinControl, public IhxDoubleBuffered {
 public:
  using ThxWinControl::ThxWinControl;
  bool DoubleBuffered() const override { return FBuffered; }
  void SetDoubleBuffered(bool Value) override { FBuffered = Value; }
  bool FBuffered = true;
};

TEST_F(BufferedPaintTest, AnimatingControlsAreNotDoubleBuffered) {
  TBuffered control(nullptr);
  SetAnimationsEnabledOverride(true);
  // The result tells whether the flag was changed: true when buffering goes off, false when it is
  // off already, true again when it comes back with animations disabled.
  EXPECT_TRUE(UpdateDoubleBufferedForAnimation(&control, true));
  EXPECT_FALSE(control.DoubleBuffered());
  EXPECT_FALSE(UpdateDoubleBufferedForAnimation(&control, true));
  SetAnimationsEnabledOverride(false);
  EXPECT_TRUE(UpdateDoubleBufferedForAnimation(&control, true));
  EXPECT_TRUE(control.DoubleBuffered());
  // A control without IhxDoubleBuffered has no flag to change, so the answer is false.
  ThxWinControl plain(nullptr);
  EXPECT_FALSE(UpdateDoubleBufferedForAnimation(&plain, true));
}

}  // namespace
}  // namespace zv
