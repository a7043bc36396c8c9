/*
 * Tests how custom controls paint and track state: double buffering, invalidation, paint locks,
 * borders, scaling, scrolling, copies into bitmaps and the hot, focused, pressed and enabled
 * states. Most tests use a control that fills itself with one colour and counts its paints, so a
 * result can be read from a pixel or from the count. Painting is driven through a widget grab, a
 * message carrying a canvas pointer, or the copy functions. The tests on state tracking show real
 * windows, move the cursor and run the event loop, because focus changes and timers are not
 * delivered otherwise.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <stdexcept>

#include "HX.Bitmap.VCL.h"
#include "HX.ControlState.VCL.h"
#include "HX.Controls.Widget.h"
#include "HXctrl.Controls.VCL.h"
#include "HXform.Base.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

class CustomControlTest : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureApp(); }
};

// A TColor keeps red in its lowest byte and blue in the third, the reverse of Qt's order.
constexpr TColor Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000;

// Swaps the bytes into Qt's order: Blue, 0xFF0000, becomes qRgb(0, 0, 255). qRgb also sets full
// alpha, which matches what an RGB32 image returns from pixel().
QRgb Rgb(TColor C) { return qRgb(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF); }

// Paints its whole client area in the colour the test chose, counting
// paints; OnPaint runs inside the paint.
class TRecordingControl : public ThxCustomControl {
 public:
  using ThxCustomControl::ThxCustomControl;
  void Paint(ThxCanvas& Canvas) override {
    // Counted before OnPaint runs, so a hook can tell the first paint by Paints == 1. A hook that
    // throws leaves the canvas unfilled, but the paint has been counted.
    ++Paints;
    if (OnPaint) OnPaint();
    Canvas.Brush.Color = PaintColor;
    Canvas.FillRect(ClientRect());
  }
  int Paints = 0;
  TColor PaintColor = Green;
  std::function<void()> OnPaint;
};

// Grabbing renders the widget and its children without needing them on screen. The conversion to
// RGB32 gives each pixel full alpha, so that it can be compared with Rgb().
QImage Grab(ThxWinControl& Control) { return Control.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

TEST_F(CustomControlTest, HiddenControlPaintsNothingAndValidates) {
  TRecordingControl control(nullptr);
  control.SetVisible(false);
  QImage image(10, 10, QImage::Format_RGB32);
  ThxCanvas canvas(image);
  // The canvas travels as a pointer in WParam. A hidden control still answers 1, meaning handled,
  // without calling Paint.
  EXPECT_EQ(control.Perform(WM_PAINT, reinterpret_cast<WPARAM>(&canvas)), 1);
  EXPECT_EQ(control.Paints, 0);
}

TEST_F(CustomControlTest, InvalidateWhilePaintingDropsTheBufferAndTheNextPaintShows) {
  TRecordingControl control(nullptr);
  control.SetDoubleBuffered(true);
  control.SetBounds(0, 0, 40, 30);
  control.PaintColor = Red;
  control.OnPaint = [&] {
    // Limited to the first paint. The pass then knows that its buffer is out of date and must not
    // copy it, so red never reaches the image.
    if (control.Paints == 1) control.Invalidate();
  };
  QImage first = Grab(control);
  EXPECT_EQ(control.Paints, 1);
  EXPECT_NE(first.pixel(20, 15), Rgb(Red)) << "the first buffer was copied although the control was invalidated";
  control.OnPaint = nullptr;
  control.PaintColor = Green;
  QImage second = Grab(control);
  EXPECT_EQ(control.Paints, 2);
  EXPECT_EQ(second.pixel(20, 15), Rgb(Green));
  // The completed second pass also has to clear the pending request that the first one left
  // behind.
  EXPECT_FALSE(control.WantInvalidate());
}

TEST_F(CustomControlTest, BufferedPassErasesWithTheBackgroundAndSkipsOpaqueChildren) {
  TRecordingControl parent(nullptr);
  parent.SetDoubleBuffered(true);
  parent.SetBounds(0, 0, 60, 40);
  auto* child = new TRecordingControl(&parent);
  child->SetParent(&parent);
  // The child covers the upper half, y 0..20, so the parent's own share is 20..40. Of the pixels
  // read below, (30, 30) lies in the parent's part and (30, 5) in the child's.
  child->SetBounds(0, 0, 60, 20);
  child->PaintColor = Blue;
  // The paint area is the client rectangle less the opaque child.
  EXPECT_EQ(parent.PaintRect(), TRect(0, 20, 60, 40));
  QImage image = Grab(parent);
  EXPECT_EQ(image.pixel(30, 30), Rgb(Green));
  EXPECT_EQ(image.pixel(30, 5), Rgb(Blue));
}

TEST_F(CustomControlTest, PaintLocksNestAndOnlyTheOutermostSwitchesRedraw) {
  TRecordingControl control(nullptr);
  control.SetParent(nullptr);
  ThxWinControl parent(nullptr);
  control.SetParent(&parent);
  QWidget* w = control.Widget();
  // Returns true only for the step from unlocked to locked, the one that switches updates off. The
  // nested call returns false, and UnLockPaint mirrors this: true comes only when the count is
  // back at zero.
  EXPECT_TRUE(control.LockPaint());
  EXPECT_FALSE(w->updatesEnabled());
  EXPECT_FALSE(control.LockPaint());
  EXPECT_FALSE(control.UnLockPaint());
  EXPECT_FALSE(w->updatesEnabled());
  EXPECT_TRUE(control.UnLockPaint());
  EXPECT_TRUE(w->updatesEnabled());
  // The control is on the stack and the parent, declared later, is destroyed first. A parent frees
  // the children it still has, so the control must be detached before that happens.
  control.SetParent(nullptr);
}

TEST_F(CustomControlTest, LockOfAnInvisibleControlSendsNothing) {
  ThxWinControl parent(nullptr);
  auto* control = new TRecordingControl(&parent);
  control->SetParent(&parent);
  control->SetVisible(false);
  // Puts the widget into a known state, so that a redraw message sent by the lock would show up as
  // updates being off.
  control->Widget()->setUpdatesEnabled(true);
  EXPECT_TRUE(control->LockPaint());
  EXPECT_TRUE(control->Widget()->updatesEnabled());
  control->SetVisible(true);  // shown meanwhile: the unlock still sends nothing
  // Set by hand: if the unlock sent its message after all, updates would be on again. What counts
  // is whether the lock sent one, not whether the control is visible by now.
  control->Widget()->setUpdatesEnabled(false);
  EXPECT_TRUE(control->UnLockPaint());
  EXPECT_FALSE(control->Widget()->updatesEnabled());
}

TEST_F(CustomControlTest, UnlockWithoutLockRaisesAndKeepsTheCountAtZero) {
  TRecordingControl control(nullptr);
  EXPECT_THROW(control.UnLockPaint(), std::exception);
  EXPECT_EQ(control.LockPaintCount(), 0);
  // A count that had slipped to -1 would make this lock seem nested, or leave the next unlock
  // unbalanced. True from both calls shows a clean start at zero.
  EXPECT_TRUE(control.LockPaint());
  EXPECT_TRUE(control.UnLockPaint());
}

TEST_F(CustomControlTest, FormValuesComeFromTheFormUnlessUnscaled) {
  // The expected edit size is read from a form at 144 DPI and not written down. It must differ
  // from the default of 21, or the cases below could not tell the two sources apart.
  ThxForm probe(nullptr);
  probe.DPIChanged(144, nullptr);
  const int formEdit = probe.DefaultEditSize();
  ASSERT_NE(formEdit, 21);
  struct Case {
    bool InForm, Scaled;
    int EditSize, PPI;
  } cases[] = {{false, true, 21, 96}, {true, true, formEdit, 144}, {true, false, 21, 144}, {false, false, 21, 96}};
  for (const Case& c : cases) {
    ThxForm form(nullptr);
    form.DPIChanged(144, nullptr);
    auto* control = new TRecordingControl(&form);
    // The form owns the control either way; only the parent link lets the form's values reach it.
    if (c.InForm) control->SetParent(&form);
    control->SetScaled(c.Scaled);
    EXPECT_EQ(control->DefaultEditSize(), c.EditSize) << c.InForm << c.Scaled;
    EXPECT_EQ(control->PixelsPerInch(), c.PPI) << c.InForm << c.Scaled;
    if (!c.Scaled) EXPECT_EQ(control->ScaledPercent(), 1.0);
  }
}

TEST_F(CustomControlTest, UnscaledControlKeepsItsBounds) {
  ThxWinControl parent(nullptr);
  auto* scaled = new TRecordingControl(&parent);
  auto* fixed = new TRecordingControl(&parent);
  scaled->SetParent(&parent);
  fixed->SetParent(&parent);
  scaled->SetBounds(10, 10, 30, 30);
  fixed->SetBounds(10, 10, 30, 30);
  fixed->SetScaled(false);
  // The factor of 2 turns (10, 10) with size 30 x 30 into (20, 20) with size 60 x 60. The unscaled
  // control keeps both position and size, even though its parent scales.
  parent.ChangeScale(2, 1);
  EXPECT_EQ(scaled->BoundsRect(), TRect(20, 20, 80, 80));
  EXPECT_EQ(fixed->BoundsRect(), TRect(10, 10, 40, 40));
}

// Repaints whole only for the size changes its flags name.
class TFlaggedControl : public TRecordingControl {
 public:
  using TRecordingControl::TRecordingControl;
  // Flag 1 asks for a full repaint when the height changes and flag 2 when the width does; they
  // can be combined.
  uint16_t GetRedrawFlags() override { return Flags; }
  uint16_t Flags = 0;
};

TEST_F(CustomControlTest, SizeChangesRepaintWholeOnlyAsTheRedrawFlagsSay) {
  ThxWinControl parent(nullptr);
  auto* control = new TFlaggedControl(&parent);
  control->SetParent(&parent);
  control->SetBounds(0, 0, 40, 30);
  struct Case {
    uint16_t Flags;
    int Width, Height;
    bool Invalidated;
  } cases[] = {{2, 50, 30, true}, {2, 50, 40, false}, {1, 50, 50, true}, {1, 60, 50, false}, {0, 70, 60, false},
               {3, 70, 70, true}};
  for (const Case& c : cases) {
    control->Flags = c.Flags;
    // Clears what the previous case left, so the flag read below can only come from this resize.
    control->SetWantInvalidate(false);
    control->SetBounds(0, 0, c.Width, c.Height);
    EXPECT_EQ(control->WantInvalidate(), c.Invalidated) << c.Flags << " " << c.Width << "x" << c.Height;
  }
}

TEST_F(CustomControlTest, InvalidateRectExOfAnEmptyRectangleDoesNothing) {
  TRecordingControl control(nullptr);
  control.SetBounds(0, 0, 20, 20);
  control.SetWantInvalidate(false);
  // Left and right are both 5, so the rectangle has height but no width and counts as empty. The
  // call returns false and leaves the control unmarked.
  EXPECT_FALSE(control.InvalidateRectEx(control.Handle(), TRect(5, 5, 5, 9), false));
  EXPECT_FALSE(control.WantInvalidate());
  EXPECT_TRUE(control.InvalidateRectEx(control.Handle(), TRect(5, 5, 8, 9), false));
  EXPECT_TRUE(control.WantInvalidate());
}

TEST_F(CustomControlTest, ScrollingReportsTheUncoveredStrip) {
  TRecordingControl control(nullptr);
  control.SetBounds(0, 0, 100, 80);
  struct Case {
    int DX, DY;
    bool Clip;
    TRect Update;
  } cases[] = {{0, -10, false, TRect(0, 70, 100, 80)}, {15, 0, false, TRect(0, 0, 15, 80)},
               {0, 10, true, TRect(10, 10, 50, 20)}, {0, 0, false, TRect()}};
  for (const Case& c : cases) {
    const TRect clip(10, 10, 50, 50);
    // Starts with a value that no case expects, so a call that failed to write the result would be
    // noticed.
    TRect update(1, 1, 1, 1);
    EXPECT_TRUE(control.ScrollWindowEx(control.Handle(), c.DX, c.DY, nullptr, c.Clip ? &clip : nullptr, &update));
    EXPECT_EQ(update, c.Update) << c.DX << "," << c.DY;
  }
  EXPECT_FALSE(control.ScrollWindowEx(0, 0, 5, nullptr));
}

TEST_F(CustomControlTest, ThemedBorderIsTheNonClientRing) {
  struct Case {
    ThxBorderStyle Style;
    TRect Client;
  } cases[] = {{sbsNone, TRect(0, 0, 40, 30)}, {sbsSingle, TRect(0, 0, 38, 28)}, {sbsEdit, TRect(0, 0, 36, 26)}};
  for (const Case& c : cases) {
    TRecordingControl control(nullptr);
    control.SetBounds(0, 0, 40, 30);
    // The window must exist before the style changes, so that the test covers re-framing a live
    // window and not just its creation.
    control.HandleNeeded();
    control.SetBorderStyleEx(c.Style);
    EXPECT_EQ(control.ClientRect(), c.Client) << int(c.Style);
  }
  // A colour change re-frames: a clNone side takes no room.
  TRecordingControl control(nullptr);
  control.SetBounds(0, 0, 40, 30);
  control.HandleNeeded();
  control.SetBorderStyleEx(sbsEdit);
  control.BorderColors().SetLeftColor(clNone);
  EXPECT_EQ(control.ClientInset().Left, 0);
}

TEST_F(CustomControlTest, ThemeChangedFiresOnlyOnceLoaded) {
  TRecordingControl control(nullptr);
  int fired = 0;
  control.OnThemeChanged = [&](ThxCustomControl*) { ++fired; };
  control.Perform(WM_HX_THEMEREFRESH);
  EXPECT_EQ(fired, 0);
  // BeginLoading followed by Loaded takes the control through the load cycle that the event waits
  // for. The refresh sent earlier is not made up for, so the count ends at 1.
  control.BeginLoading();
  control.Loaded();
  control.Perform(WM_HX_THEMEREFRESH);
  EXPECT_EQ(fired, 1);
}

TEST_F(CustomControlTest, BitmapHoldsTheControlAndItsVisibleChildren) {
  TRecordingControl parent(nullptr);
  parent.SetBounds(0, 0, 40, 40);
  parent.SetBorderStyleEx(sbsSingle);
  auto* shown = new TRecordingControl(&parent);
  shown->SetParent(&parent);
  shown->SetBounds(0, 0, 10, 10);
  shown->PaintColor = Blue;
  auto* hidden = new TRecordingControl(&parent);
  hidden->SetParent(&parent);
  hidden->SetBounds(20, 20, 10, 10);
  hidden->PaintColor = Red;
  hidden->SetVisible(false);
  std::unique_ptr<TVCLBitmap> bitmap = PaintControlToBitmap(&parent);
  // The bitmap has the size of the whole control, border included, not that of its client area.
  ASSERT_EQ(bitmap->Width(), 40);
  const QImage& image = bitmap->Image();
  // The ring of 1 puts the child at 1..11, so (5, 5) falls inside it; the hidden child would lie
  // at 21..31, around (25, 25). The alpha bits are forced on because only the colour matters here.
  EXPECT_EQ(image.pixel(5, 5) | 0xFF000000, Rgb(Blue)) << "child at the client offset (ring 1)";
  EXPECT_EQ(image.pixel(25, 25) | 0xFF000000, Rgb(Green)) << "a hidden child is left out";
  EXPECT_FALSE(parent.InPaintCopy());
}

TEST_F(CustomControlTest, PrintRestoresStateWhenPaintingFails) {
  TRecordingControl control(nullptr);
  control.SetBounds(0, 0, 10, 10);
  control.OnPaint = [] { throw std::runtime_error("paint failed"); };
  QImage image(10, 10, QImage::Format_RGB32);
  ThxCanvas canvas(image);
  TPoint origin = canvas.WindowOrg();
  // The offset of 3, 4 moves the canvas origin and the exception leaves in the middle of painting.
  // Both the origin and the copy flag have to be put back on that path too.
  EXPECT_THROW(PaintControlToDC(&control, canvas, PRF_CLIENT | PRF_NONCLIENT, 3, 4), std::runtime_error);
  EXPECT_FALSE(control.InPaintCopy());
  EXPECT_EQ(canvas.WindowOrg(), origin);
}

TEST_F(CustomControlTest, SiblingsBehindShowThroughAtTheirOffset) {
  ThxWinControl parent(nullptr);
  parent.SetBounds(0, 0, 100, 100);
  auto* behind = new TRecordingControl(&parent);
  behind->SetParent(&parent);
  behind->SetBounds(0, 0, 50, 50);
  behind->PaintColor = Blue;
  auto* apart = new TRecordingControl(&parent);
  apart->SetParent(&parent);
  apart->SetBounds(80, 80, 20, 20);
  apart->PaintColor = Red;
  auto* front = new TRecordingControl(&parent);
  front->SetParent(&parent);
  // Overlaps the blue control in 40..50 both ways, which is 0..10 in its own coordinates. So (5,
  // 5) stands for (45, 45) in the parent and shows blue, while (15, 15) stands for (55, 55), where
  // nothing lies behind and the white stays.
  front->SetBounds(40, 40, 30, 30);
  QImage image(30, 30, QImage::Format_RGB32);
  image.fill(Qt::white);
  ThxCanvas canvas(image);
  PaintSiblingsBehind(front, canvas);
  EXPECT_EQ(image.pixel(5, 5), Rgb(Blue));
  EXPECT_EQ(image.pixel(15, 15), qRgb(255, 255, 255));
  // A sibling that does not touch the front control is not painted at all, nor is the front
  // control itself.
  EXPECT_EQ(apart->Paints, 0);
  EXPECT_EQ(front->Paints, 0);
}

TEST_F(CustomControlTest, EraseOnlyInTheBufferedPassOnceTheFormWasShown) {
  ThxForm form(nullptr);
  form.SetBounds(0, 0, 50, 50);
  auto* control = new TRecordingControl(&form);
  control->SetParent(&form);
  control->SetBounds(0, 0, 10, 10);
  control->SetColor(Red);
  // Sends the erase message and reports whether the background colour arrived. The same canvas
  // pointer in LParam as in WParam marks the buffered pass. The answer is 1 even when nothing is
  // erased, so only the pixel tells the cases apart.
  auto erased = [&](bool SameDC) {
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    ThxCanvas canvas(image);
    auto dc = reinterpret_cast<WPARAM>(&canvas);
    EXPECT_EQ(control->Perform(WM_ERASEBKGND, dc, SameDC ? static_cast<LPARAM>(dc) : 0), 1);
    return image.pixel(5, 5) == Rgb(Red);
  };
  ASSERT_FALSE(form.VisibleReady());
  EXPECT_TRUE(erased(false)) << "before the form was first shown";
  form.Show();
  // Showing the form takes effect through queued events, so they are run before VisibleReady is
  // checked.
  test::DrainEvents();
  ASSERT_TRUE(form.VisibleReady());
  EXPECT_FALSE(erased(false));
  EXPECT_TRUE(erased(true)) << "the buffered pass";
  form.SetVisible(false);
}

// Runs the loop until the condition holds (or five seconds pass).
bool WaitFor(const std::function<bool()>& Condition) {
  QElapsedTimer clock;
  clock.start();
  while (!Condition() && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  // Tests once more, so a condition that came true just as time ran out still counts, and a real
  // timeout returns false.
  return Condition();
}

TEST_F(CustomControlTest, HotStateFollowsTheCursorAndTheTimerNoticesALeave) {
  auto* control = new ThxCustomControlState(nullptr);
  control->SetBounds(100, 100, 50, 50);
  control->Show();
  // Cursor positions are screen coordinates, so the window itself is moved to (100, 100). It then
  // covers 100..150 both ways, with (125, 125) inside and (10, 10) outside.
  control->Widget()->move(100, 100);
  control->HandleNeeded();
  test::DrainEvents();
  QCursor::setPos(125, 125);
  control->Perform(CM_MOUSEENTER);
  EXPECT_TRUE(control->CurState().MouseOver);
  // Entering starts the timer that watches for a lost leave. The handle must be back at 0 once the
  // hot state has cleared, or the timer would keep running for nothing.
  EXPECT_NE(control->MouseLeaveTimerHandle(), 0);
  // Away without a leave message: the timer clears it.
  QCursor::setPos(10, 10);
  EXPECT_TRUE(WaitFor([&] { return !control->CurState().MouseOver; }));
  EXPECT_EQ(control->MouseLeaveTimerHandle(), 0);
  control->SetEnabled(false);
  EXPECT_FALSE(control->CurState().Enabled);
  delete control;
}

TEST_F(CustomControlTest, ControlStateTracksFocusAndMouseButton) {
  ThxWinControl form(nullptr);
  form.SetBounds(0, 0, 100, 100);
  auto* a = new ThxWinControl(&form);
  a->SetParent(&form);
  a->SetBounds(0, 0, 50, 50);
  auto* b = new ThxWinControl(&form);
  b->SetParent(&form);
  b->SetBounds(50, 0, 50, 50);
  form.Show();
  form.Widget()->activateWindow();
  test::DrainEvents();
  b->SetFocus();
  test::DrainEvents();
  // Created while b has the focus, so Selected starts out false. It is declared after the form and
  // thus destroyed first, while the control it watches still exists.
  ThxControlState state(a);
  EXPECT_FALSE(state.CurState().Selected);
  a->SetFocus();
  test::DrainEvents();
  EXPECT_TRUE(state.CurState().Selected);
  b->SetFocus();
  test::DrainEvents();
  EXPECT_FALSE(state.CurState().Selected);
  // Sent straight to the widget, so the result does not depend on the cursor. The last button
  // argument is the set held after the event: left for the press, none for the release.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(a->Widget(), &press);
  EXPECT_TRUE(state.CurState().MouseDown);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(a->Widget(), &release);
  EXPECT_FALSE(state.CurState().MouseDown);
  // Without a window nothing shows the old look: the last state follows.
  a->Widget()->setEnabled(false);
  EXPECT_FALSE(state.CurState().Enabled);
  EXPECT_FALSE(state.LastState().Enabled);
  // On screen, the last painted state stays for the painter to compare.
  a->HandleNeeded();
  a->Widget()->setEnabled(true);
  EXPECT_TRUE(state.CurState().Enabled);
  EXPECT_FALSE(state.LastState().Enabled);
}

TEST_F(CustomControlTest, ControlStateLetsGoOfAControlFreedFirst) {
  auto* control = new ThxWinControl(nullptr);
  control->SetBounds(0, 0, 30, 30);
  control->HandleNeeded();
  auto state = std::make_unique<ThxControlState>(control);
  // Keeps the cursor off the 30 x 30 control, so the hot state does not depend on where an earlier
  // test left it.
  QCursor::setPos(500, 500);
  state->UpdateHotState(false);
  delete control;
  // The state object must drop its pointer when the control goes first. Both the later update and
  // its own destruction then run without a control to detach from.
  EXPECT_EQ(state->Control(), nullptr);
  state->UpdateHotState(false);  // nothing to touch
  state.reset();
}

}  // namespace
}  // namespace zv
