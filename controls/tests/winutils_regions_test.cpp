/*
 * Builds small trees of controls and checks which part of a control remains visible once its
 * parents, the siblings above it and its window children are taken into account. A ThxWinControl
 * has a window and covers what lies below it, while a plain ThxControl is painted on its parent.
 * Expected rectangles are in the coordinates of the control asked about, so offsets of parents and
 * borders have to be subtracted. The later tests cover painting without the event loop, centring
 * on a monitor, backgrounds, the edit edge and text width.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "HX.Screens.h"
#include "HX.ThemeColors.h"
#include "HX.WinUtils.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

class RegionsTest : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureApp(); }
};

template <class T>
T* Place(ThxWinControl* Parent, const TRect& Bounds) {
  // The parent is also the owner, so callers keep the returned pointer only to use it and do not
  // delete it.
  auto* c = new T(Parent);
  c->SetParent(Parent);
  c->SetBoundsRect(Bounds);
  return c;
}

// In list order: a control without a window, two windows, and a second
// control without a window that comes later in the list but still lies
// under both windows.
TEST_F(RegionsTest, SiblingsAboveAreLaterWindowsAndEveryWindowOverPaintedControls) {
  ThxWinControl parent(nullptr);
  parent.SetBounds(0, 0, 100, 100);
  auto* g1 = Place<ThxControl>(&parent, TRect(0, 0, 50, 50));
  auto* w1 = Place<ThxWinControl>(&parent, TRect(0, 0, 50, 20));
  auto* w2 = Place<ThxWinControl>(&parent, TRect(0, 30, 50, 50));
  auto* g2 = Place<ThxControl>(&parent, TRect(0, 0, 50, 100));
  struct Case {
    ThxControl* control;
    bool g2Visible;
    TRect in, out;
  } cases[] = {
      {w1, true, TRect(0, 0, 50, 50), TRect(0, 0, 50, 30)},     // under w2 only
      {w2, true, TRect(0, 0, 50, 50), TRect(0, 0, 50, 50)},     // the top window
      {g1, true, TRect(0, 0, 50, 50), TRect()},                 // both windows and g2
      {g1, false, TRect(0, 0, 50, 50), TRect(0, 20, 50, 30)},   // a hidden sibling covers nothing
      {g2, true, TRect(0, 0, 50, 100), TRect(0, 20, 50, 100)},  // the windows, not g1 below it
  };
  // The result is one rectangle, so only a cover reaching across a whole side shortens it. For g2,
  // w1 cuts off the top 20 rows, but w2 at 30 to 50 leaves a hole in the middle that a rectangle
  // cannot show, so the bottom stays at 100.
  for (const Case& c : cases) {
    g2->SetVisible(c.g2Visible);
    // Filled with -1 so that a result that was never written cannot pass for an empty one.
    TRect r(-1, -1, -1, -1);
    SubtractSiblingsAbove(&parent, c.control, c.in, r);
    EXPECT_EQ(r, c.out) << c.control->Left() << "," << c.control->Top() << " g2 " << c.g2Visible;
  }
}

// A form with a bordered panel and a window over the panel's lower part; a
// control in the panel reaches past the panel's client area.
struct Tree {
  // The panel's client area starts at 12, 12 of the form, its position 10 plus the border 2. The
  // cover's top at 60 is therefore row 48 of that client area and row 50 of the panel's window.
  ThxWinControl form{nullptr};
  ThxWinControl* panel;
  ThxWinControl* cover;
  ThxControl* inner;
  Tree() {
    form.SetBounds(0, 0, 100, 100);
    panel = Place<ThxWinControl>(&form, TRect(10, 10, 70, 70));
    panel->SetBorderWidth(2);  // client 56 x 56 at (2, 2) of the window
    cover = Place<ThxWinControl>(&form, TRect(0, 60, 100, 100));
    inner = Place<ThxControl>(panel, TRect(40, 40, 70, 70));
  }
};

TEST_F(RegionsTest, ClippingThroughParentsTakesClientAreasAndSiblingsAboveOnTheWayUp) {
  Tree t;
  TRect r;
  // The control sits at 40, 40 of the panel's client area. The client edge at 56 leaves 16
  // columns, and the cover from row 48 leaves 8 rows.
  ClipThroughParents(t.inner, TRect(0, 0, 30, 30), r);
  EXPECT_EQ(r, TRect(0, 0, 16, 8));  // the panel's client edge, then the cover
  GetUnobscuredClientRect(t.panel, r);
  EXPECT_EQ(r, TRect(0, 0, 56, 48));
  t.cover->SetVisible(false);
  GetUnobscuredClientRect(t.panel, r);
  EXPECT_EQ(r, TRect(0, 0, 56, 56));

  t.panel->SetVisible(false);
  ClipThroughParents(t.inner, TRect(0, 0, 30, 30), r);
  EXPECT_EQ(r, TRect());  // a hidden parent
  GetUnobscuredClientRect(t.panel, r);
  EXPECT_EQ(r, TRect());  // a hidden panel
}

TEST_F(RegionsTest, VisibleRegionsOfClientAndRing) {
  Tree t;
  const QRegion client = GetVisibleClientRegion(t.panel);
  EXPECT_EQ(client, QRegion(0, 0, 56, 48));
  // The ring is given in window coordinates, 0 to 60, so the client area starts at 2, 2 here. Row
  // 55 is row 65 of the form, which the cover hides.
  const QRegion ring = GetVisibleNonClientRegion(t.panel);
  EXPECT_TRUE(ring.contains(QPoint(1, 1)));
  EXPECT_TRUE(ring.contains(QPoint(59, 30)));
  EXPECT_FALSE(ring.contains(QPoint(5, 5)));     // the client area
  EXPECT_FALSE(ring.contains(QPoint(1, 55)));    // under the cover
  TRect box;
  // With true the box takes in the border and is measured from the window's corner, hence 60 x 50
  // against 56 x 48 for the client area.
  GetVisibleRegionBox(t.panel, true, box);
  EXPECT_EQ(box, TRect(0, 0, 60, 50));
  GetVisibleClientBox(t.panel, box);
  EXPECT_EQ(box, TRect(0, 0, 56, 48));
  GetVisibleClientBox(t.inner, box);
  EXPECT_EQ(box, TRect(0, 0, 16, 8));
  t.panel->SetVisible(false);
  EXPECT_TRUE(GetVisibleRegion(t.panel, false).isEmpty());
  EXPECT_TRUE(GetVisibleRegion(t.panel, true).isEmpty());
}

TEST_F(RegionsTest, OpaqueChildrenAreTheVisibleWindows) {
  ThxWinControl parent(nullptr);
  parent.SetBounds(0, 0, 100, 50);
  auto* window = Place<ThxWinControl>(&parent, TRect(0, 0, 100, 20));
  Place<ThxControl>(&parent, TRect(0, 20, 100, 50));  // paints over its parent, not opaque
  TRect r;
  GetClientOpaqueFreeRect(&parent, r);
  EXPECT_EQ(r, TRect(0, 20, 100, 50));
  // This rectangle lies wholly under the child window, so nothing is left of it.
  GetOpaqueFreeRect(&parent, TRect(0, 0, 50, 10), r);
  EXPECT_EQ(r, TRect());

  QImage image(100, 50, QImage::Format_ARGB32);
  image.fill(Qt::black);
  {
    ThxCanvas canvas(image);
    // Clips the child windows out of the canvas, so the fill over the whole area below leaves
    // their pixels black.
    ExcludeOpaqueChildren(&parent, canvas);
    canvas.Brush.Color = 0x0000FF;  // red
    canvas.FillRect(TRect(0, 0, 100, 50));
  }
  EXPECT_EQ(image.pixel(50, 10), 0xFF000000u);  // the window's bounds stay out
  EXPECT_EQ(image.pixel(50, 30), 0xFFFF0000u);

  window->SetVisible(false);
  GetClientOpaqueFreeRect(&parent, r);
  EXPECT_EQ(r, TRect(0, 0, 100, 50));
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// Counts the times its window is painted and then paints as usual. RegionsTest is still in reach
// here because the unnamed namespaces of one source file are the same namespace.
class PaintCounter : public ThxWinControl {
 public:
  using ThxWinControl::ThxWinControl;
  int Paints = 0;

 protected:
  void PaintWindow(ThxCanvas& Canvas) override {
    ++Paints;
    ThxWinControl::PaintWindow(Canvas);
  }
};

TEST_F(RegionsTest, WaitingPaintsAreDeliveredWithoutTheLoop) {
  PaintCounter form(nullptr);
  form.SetBounds(0, 0, 80, 60);
  auto* child = Place<PaintCounter>(&form, TRect(10, 10, 40, 40));
  form.Show();
  child->HandleNeeded();  // the tree repaints the windows that have a handle
  // Lets the paints caused by showing the form run first. Without this they could be counted as
  // the result of the repaint below.
  test::DrainEvents();
  form.Paints = child->Paints = 0;

  RepaintControlTree(&form);
  UpdateAllForms();
  // At least one, as a window may be painted more than once for a single request.
  EXPECT_GE(form.Paints, 1);
  EXPECT_GE(child->Paints, 1);

  form.Paints = child->Paints = 0;
  child->Invalidate();
  FlushPaintMessages();
  EXPECT_GE(child->Paints, 1);
  form.SetVisible(false);
}

TEST_F(RegionsTest, AWindowIsObscuredWhenNothingOfItShows) {
  Tree t;
  EXPECT_FALSE(IsWindowObscured(t.panel));
  t.cover->SetBounds(0, 0, 100, 100);  // over the whole panel
  EXPECT_TRUE(IsWindowObscured(t.panel));
  t.cover->SetVisible(false);
  EXPECT_FALSE(IsWindowObscured(t.panel));
  // The panel itself is still set visible, but a hidden parent is enough to obscure it.
  t.form.SetVisible(false);
  EXPECT_TRUE(IsWindowObscured(t.panel));
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST_F(RegionsTest, FormsCentreOnTheMonitorOfTheSavedMainWindow) {
  auto left = MakeScreen(1000, 800, 96);
  auto right = MakeScreen(800, 600, 96, false);
  // Places the second screen directly to the right of the first, covering x from 1000 to 1800.
  right.Info.Left = 1000;
  ThxScreensOverride screens({left, right});
  ThxWinControl form(nullptr);
  form.SetBounds(0, 0, 200, 100);
  // The saved rectangle lies on the right screen, whose middle is 1400, 300. A form of 200 x 100
  // centred there starts at 1300, 250.
  SaveMainWindowRect(TRect(1100, 100, 1500, 400));
  CenterFormOnMainMonitor(&form);
  EXPECT_EQ(form.BoundsRect(), TRect(1300, 250, 1500, 350));
  SaveMainWindowRect(TRect(10, 10, 300, 300));
  CenterFormOnMainMonitor(&form);
  EXPECT_EQ(form.BoundsRect(), TRect(400, 350, 600, 450));
}

TEST_F(RegionsTest, OwnerFormAndClassNameOfAWindow) {
  ThxWinControl form(nullptr);
  auto* panel = Place<ThxWinControl>(&form, TRect(0, 0, 50, 50));
  auto* inner = Place<ThxControl>(panel, TRect(0, 0, 10, 10));
  EXPECT_EQ(GetOwnerForm(inner), &form);
  EXPECT_EQ(GetOwnerForm(panel), &form);
  EXPECT_EQ(GetOwnerForm(&form), &form);
  ThxControl loose(nullptr);
  // A control without a parent counts as a form only if it has a window, as the one above does.
  // This one has none, so there is no owner form.
  EXPECT_EQ(GetOwnerForm(&loose), nullptr);
  EXPECT_EQ(GetWindowClassName(panel->Handle()), "ThxWinControl");
  EXPECT_EQ(GetWindowClassName(0), "");
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST_F(RegionsTest, ParentBackgroundWithAndWithoutTheStyle) {
  ThxWinControl parent(nullptr);
  parent.SetBounds(0, 0, 40, 40);
  parent.SetColor(0x0000FF);  // red as BGR
  auto* child = Place<ThxWinControl>(&parent, TRect(10, 10, 18, 18));
  // Green differs from the parent's red, so a background taken from the child's own colour would
  // show.
  child->SetColor(0x00FF00);
  for (bool useStyle : {false, true}) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
      ThxCanvas canvas(image);
      PaintParentBackground(child, canvas, useStyle);
    }
    EXPECT_EQ(image.pixel(3, 3), 0xFFFF0000u) << useStyle;
  }
  ThxControl loose(nullptr);
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::black);
  ThxCanvas canvas(image);
  PaintParentBackground(&loose, canvas, true);  // no parent: nothing painted
  EXPECT_EQ(image.pixel(1, 1), 0xFF000000u);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST_F(RegionsTest, EditEdgeIsTheRingAndTheRectangleShrinksInsideIt) {
  QImage image(10, 10, QImage::Format_RGB32);
  image.fill(Qt::black);
  TRect r(0, 0, 10, 10);
  {
    ThxCanvas canvas(image);
    DrawThemedEditEdge(canvas, r);
  }
  // The rectangle is changed in place: the caller gets back what is left inside the edge, 2 pixels
  // less on each side.
  EXPECT_EQ(r, TRect(2, 2, 8, 8));
  const ThxThemeColorItem& item = *ThemeColors().ActiveColorItem();
  EXPECT_EQ(image.pixel(0, 5), item.EditOuter1Normal);
  EXPECT_EQ(image.pixel(5, 5), 0xFF000000u);  // the inside stays
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST_F(RegionsTest, ButtonTextWidthMeasuresInTheButtonsFont) {
  ThxControl small(nullptr), large(nullptr);
  TFont font = small.Font();
  // A negative Height gives the character height without the leading, so -22 is twice the size of
  // -11.
  font.Height = -11;
  small.SetFont(font);
  font.Height = -22;
  large.SetFont(font);
  QImage image(4, 4, QImage::Format_RGB32);
  ThxCanvas canvas(image);
  // The canvas only measures here. It needs the control's font, or the two widths would not be
  // comparable.
  canvas.Font = small.Font();
  EXPECT_EQ(ButtonTextWidth(&small, u"Apply"), canvas.TextWidth(u"Apply"));
  EXPECT_GT(ButtonTextWidth(&large, u"Apply"), ButtonTextWidth(&small, u"Apply"));
  // No margin is added to the text, so an empty caption has no width at all.
  EXPECT_EQ(ButtonTextWidth(&small, u""), 0);
}

}  // namespace
}  // namespace zv
