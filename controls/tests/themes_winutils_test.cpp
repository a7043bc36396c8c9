/*
 * Exercises the theme drawing functions and the window helpers with live controls, made-up
 * monitors and small in-memory pictures. The drawing tests paint through a ThxCanvas onto a black
 * QImage and then compare pixels, so whatever stays black was not drawn. The message tests let
 * several controls write to one shared log, which turns the order of delivery into a list that can
 * be compared. The placement tests put fixed screens in place of the machine's own, so the
 * expected rectangles can be worked out by hand. The fixture sets up the application first,
 * because widgets cannot exist without it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>

#include <stdexcept>
#include <string>
#include <vector>

#include "HX.Screens.h"
#include "HX.ThemeColors.h"
#include "HX.Themes.VCL.h"
#include "HX.WinUtils.VCL.h"
#include "Platform.MainThread.h"
#include "test_app.h"

namespace zv {
namespace {

class ThemesTest : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureApp(); }
};

// Gives the four sides one colour. With clNone on all of them a border takes no room and draws
// nothing, which the second half of the border test relies on.
ThxBorderColors AllSides(TColor Color) {
  ThxBorderColors colors;
  for (int i = 0; i < 4; ++i) colors.SetColor(i, Color);
  return colors;
}

// Checks how far a border shrinks the rectangle inside it. Without a colour set sbsEdit takes two
// pixels a side, so 0..10 becomes 2..8; with an own colour it takes one. In the last row the width
// is only 1: the left edge stops at 1 instead of 2, and the width ends at 0, not below.
TEST_F(ThemesTest, AdjustThemedBorderRectPerStyleAndColours) {
  ThxBorderColors none = AllSides(clNone), own = AllSides(0x0000FF);
  struct Case {
    ThxBorderStyle style;
    const ThxBorderColors* colors;
    TRect in, out;
  } cases[] = {
      {sbsNone, nullptr, TRect(0, 0, 10, 10), TRect(0, 0, 10, 10)},
      {sbsSingle, nullptr, TRect(0, 0, 10, 10), TRect(1, 1, 9, 9)},
      {sbsBorder, nullptr, TRect(0, 0, 10, 10), TRect(1, 1, 9, 9)},
      {sbsEdit, nullptr, TRect(0, 0, 10, 10), TRect(2, 2, 8, 8)},
      {sbsEdit, &own, TRect(0, 0, 10, 10), TRect(1, 1, 9, 9)},   // an own colour is one pixel
      {sbsEdit, nullptr, TRect(0, 0, 1, 10), TRect(1, 2, 1, 8)},  // right stays at the new left
  };
  for (const auto& c : cases) {
    TRect r = c.in;
    ThxThemes::AdjustThemedBorderRect(r, c.style, c.colors);
    EXPECT_EQ(r, c.out) << int(c.style);
  }
  // Walks the enumeration by number, so it covers just the styles from sbsNone to sbsPopup. For a
  // set of four clNone sides, measuring and drawing must agree: the rectangle keeps its size and
  // the picture stays black.
  for (int style = sbsNone; style <= sbsPopup; ++style) {
    if (style == sbsPopup || style == sbsCombo) continue;  // these ignore the colour set when drawing
    TRect r(0, 0, 10, 10);
    ThxThemes::AdjustThemedBorderRect(r, ThxBorderStyle(style), &none);
    EXPECT_EQ(r, TRect(0, 0, 10, 10)) << style;
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
      ThxCanvas canvas(image);
      ThxThemeState state;
      state.Enabled = true;
      ThxThemes::DrawThemedBorders(canvas, &none, state, ThxBorderStyle(style), TRect(0, 0, 10, 10));
    }
    QImage black(10, 10, QImage::Format_RGB32);
    black.fill(Qt::black);
    EXPECT_EQ(image, black) << style;
  }
}

// The first two colours are the outer ring (left and top, then right and bottom), the last two the
// inner ring. A TColor holds blue in its high byte while QImage::pixel returns ARGB, so 0x0000FF
// is read back as 0xFFFF0000 and 0xFF0000 as 0xFF0000FF.
TEST_F(ThemesTest, FrameSidesFollowTheColourSet) {
  QImage image(6, 6, QImage::Format_RGB32);
  image.fill(Qt::black);
  ThxBorderColors colors;  // all clDefault
  // Only the top is switched off; the sides left at clDefault take the colours passed to
  // DrawFrame3D. With no outer top line in the way, the blue inner left line runs up to row 0.
  colors.SetColor(1, clNone);  // no top line
  {
    ThxCanvas canvas(image);
    ThxThemes::DrawFrame3D(canvas, TRect(0, 0, 6, 6), 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, &colors);
  }
  EXPECT_EQ(image.pixel(0, 3), 0xFFFF0000u);  // outer left: red (0x0000FF as BGR)
  EXPECT_EQ(image.pixel(1, 0), 0xFF0000FFu);  // inner left reaches the top: the top side is off
  EXPECT_EQ(image.pixel(3, 0), 0xFF000000u);  // no top line
  EXPECT_EQ(image.pixel(1, 5), 0xFF00FF00u);  // outer bottom
  EXPECT_EQ(image.pixel(1, 4), 0xFFFFFFFFu);  // inner bottom starts after the inner left... (left drawn)
  EXPECT_EQ(image.pixel(4, 5), 0xFF00FF00u);
  EXPECT_EQ(image.pixel(4, 1), 0xFFFFFFFFu);  // inner right
}

// The edit border is two rings: column 0 is the outer one and follows the Selected state, column 1
// is the inner one and keeps its Normal colour. The theme item's colours are compared with the
// pixels directly, without the byte swap a TColor needs.
TEST_F(ThemesTest, EditBorderUsesTheThemeStateColours) {
  QImage image(10, 10, QImage::Format_RGB32);
  image.fill(Qt::black);
  ThxThemeState state;
  state.Enabled = true;
  state.Selected = true;
  {
    ThxCanvas canvas(image);
    ThxThemes::DrawThemedBorders(canvas, nullptr, state, sbsEdit, TRect(0, 0, 10, 10));
  }
  const ThxThemeColorItem& item = *ThemeColors().ActiveColorItem();
  EXPECT_EQ(image.pixel(0, 5), item.EditOuter1Selected);
  EXPECT_EQ(image.pixel(1, 5), item.EditInner1Normal);
  EXPECT_EQ(image.pixel(5, 5), 0xFF000000u);  // inside untouched
}

TEST_F(ThemesTest, SystemFontIsSegoeUINinePoints) {
  TFont font;
  ThxThemes::InitSystemFont(font);
  EXPECT_EQ(font.Name, u"Segoe UI");
  // The size in points depends on the resolution asked for: at 96 dots per inch, 9 points are 9 *
  // 96 / 72 = 12 pixels.
  EXPECT_EQ(font.Size(96), 9);
}

// ---------------------------------------------------------------------------

class Logger : public ThxWinControl {
 public:
  Logger(ThxComponent* Owner, std::string Name, std::vector<std::string>* Log, LRESULT Answer = 0)
      : ThxWinControl(Owner), FName(std::move(Name)), FLog(Log), FAnswer(Answer) {}
  // Handles just the test's own message and passes the rest on to the base class. The name is
  // logged before anything else, so a call that throws is still counted, and the repost is queued
  // before the throw.
  void WndProc(TMessage& M) override {
    if (M.Msg == WM_USER + 5) {
      FLog->push_back(FName);
      M.Result = FAnswer;
      // Queued from inside the handler, so a pass that kept going until the queue was empty would
      // never end while Repost is set.
      if (Repost) PostMessage(Handle(), WM_USER + 5, 0, 0);
      if (Throw) throw std::runtime_error("posted message failed");
      return;
    }
    ThxWinControl::WndProc(M);
  }
  bool Repost = false;
  bool Throw = false;

 private:
  std::string FName;
  // Not owned. Several controls write to the same vector, so it must be declared before them and
  // outlive them.
  std::vector<std::string>* FLog;
  LRESULT FAnswer;
};

// The control the call starts from gets no message itself: root is missing from the log, and
// starting at the leaf a1 logs nothing. Unlike the broadcast below, this works although no window
// handle was asked for.
TEST_F(ThemesTest, SendToAllChildrenGoesDepthFirstChildrenBeforeParents) {
  std::vector<std::string> log;
  Logger root(nullptr, "root", &log);
  auto* a = new Logger(&root, "a", &log);
  a->SetParent(&root);
  auto* a1 = new Logger(&root, "a1", &log);
  a1->SetParent(a);
  auto* b = new Logger(&root, "b", &log);
  b->SetParent(&root);
  SendToAllChildren(&root, WM_USER + 5, 0, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "a", "b"}));
  log.clear();
  SendToAllChildren(a1, WM_USER + 5, 0, 0);
  EXPECT_TRUE(log.empty());
}

// Here the starting control is included, after its child. The child answers 1 and root, which
// comes later, answers 0, yet the result is true: one answer of 1 is enough, a later 0 does not
// undo it, and it does not end the walk.
TEST_F(ThemesTest, BroadcastNeedsAHandleAndReportsAnAnswerOfOne) {
  std::vector<std::string> log;
  Logger root(nullptr, "root", &log);
  auto* child = new Logger(&root, "child", &log, 1);
  child->SetParent(&root);
  EXPECT_FALSE(BroadcastToWinControls(&root, WM_USER + 5, 0, 0));
  EXPECT_TRUE(log.empty());
  root.HandleNeeded();
  child->HandleNeeded();
  EXPECT_TRUE(BroadcastToWinControls(&root, WM_USER + 5, 0, 0));
  EXPECT_EQ(log, (std::vector<std::string>{"child", "root"}));
}

// With Repost set each run leaves one new message behind. The first call brings the log to 1, the
// next pass to 2, and neither picks up the message queued while it ran.
TEST_F(ThemesTest, NonInputMessagesRunOnlyWhatWasWaiting) {
  std::vector<std::string> log;
  Logger w(nullptr, "w", &log);
  w.Repost = true;
  PostMessage(w.Handle(), WM_USER + 5, 0, 0);
  EXPECT_TRUE(ProcessNonInputMessage());
  EXPECT_EQ(log.size(), 1u);  // the repost waits for the next pass
  ProcessNonInputMessages();
  EXPECT_EQ(log.size(), 2u);
  // Lets the queue run dry: the pass below handles the last repost without adding another, and the
  // final call then has nothing to do and returns false.
  w.Repost = false;
  ProcessNonInputMessages();
  EXPECT_FALSE(ProcessNonInputMessage());
}

TEST_F(ThemesTest, AnExceptionOfAPostedMessageGoesToTheHandler) {
  std::vector<std::string> log, errors;
  platform::SetQueueExceptionHandler([&](std::exception_ptr e) {
    try {
      // An exception_ptr cannot be looked into directly; rethrowing it is the way to get at its
      // text.
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      errors.push_back(x.what());
    }
  });
  Logger w(nullptr, "w", &log);
  w.Throw = true;
  PostMessage(w.Handle(), WM_USER + 5, 0, 0);
  ProcessNonInputMessages();
  // The handler refers to the local errors vector, so it has to be removed before the test
  // returns.
  platform::SetQueueExceptionHandler(nullptr);
  EXPECT_EQ(errors, (std::vector<std::string>{"posted message failed"}));
}

// Places a 200 x 150 form next to a button. Below means one pixel under it: 120 + 1 = 121. For the
// button ending at 720 the form would reach 871, past the work area's 760, so it goes above and
// ends at 700 - 1 = 699. At left 900 it would reach 1100, past 1000, so its right edge moves to
// the button's 980 and leftAligned is false.
TEST_F(ThemesTest, DropDownRectOnTheWorkArea) {
  auto screen = MakeScreen(1000, 800, 96);
  // Lower than the screen's 800, so a form held at 760 proves that the work area counts and not
  // the whole screen.
  screen.WorkArea = TRect(0, 0, 1000, 760);
  ThxScreensOverride screens({screen});
  struct Case {
    TRect button;
    int mode;
    TRect rect;
    bool below, leftAligned;
  } cases[] = {
      {TRect(100, 100, 180, 120), 0, TRect(100, 121, 300, 271), true, true},
      {TRect(100, 700, 180, 720), 0, TRect(100, 549, 300, 699), false, true},   // no room below: above
      {TRect(100, 700, 180, 720), 1, TRect(180, 610, 380, 760), false, true},   // mode 1: at the right edge
      {TRect(900, 100, 980, 120), 0, TRect(780, 121, 980, 271), true, false},   // past the right: end at the button
      {TRect(900, 100, 980, 120), 2, TRect(800, 101, 1000, 251), true, false},  // mode 2: at the work area's edge
      {TRect(100, 20, 180, 40), 0, TRect(100, 41, 300, 191), true, true},
  };
  for (const auto& c : cases) {
    TRect r;
    bool below = false, left = false;
    GetDropDownFormRect(c.button, 200, 150, c.mode, r, below, left);
    EXPECT_EQ(r, c.rect) << c.button.Top << " mode " << c.mode;
    EXPECT_EQ(below, c.below);
    EXPECT_EQ(left, c.leftAligned);
  }
  // A rectangle that touches no monitor gets index 0, not a negative one, so the result can be
  // used as an index.
  EXPECT_EQ(MonitorIndexOfRect(TRect(5000, 5000, 5010, 5010)), 0);
}

// A form that holds the paint lock itself. FLock is public so that the test can check the flag
// without going through the helper functions.
class LockingForm : public ThxWinControl, public IhxPaintLock {
 public:
  using ThxWinControl::ThxWinControl;
  bool InLockPaint() const override { return FLock; }
  void SetInLockPaint(bool Value) override { FLock = Value; }
  bool FLock = false;
};

// Setting the lock through the panel must end up in the form, so the flag is read twice: straight
// from the form and by asking about the panel again.
TEST_F(ThemesTest, PaintLockOfTheHoldingForm) {
  LockingForm form(nullptr);
  auto* panel = new ThxWinControl(&form);
  panel->SetParent(&form);
  SetFormInLockPaint(panel, true);
  EXPECT_TRUE(form.FLock);
  EXPECT_TRUE(IsFormInLockPaint(panel));
  ThxWinControl loose(nullptr);
  SetFormInLockPaint(&loose, true);  // no holder: nothing
  EXPECT_FALSE(IsFormInLockPaint(&loose));
}

// A tag is matched bit by bit with the mask. 6 & ~4 is 2, so tag 2 is shown and tag 4 hidden,
// while tag 1 keeps the state it had, here hidden. The mask 255 includes bit 4 and brings that
// item back.
TEST_F(ThemesTest, MenuItemsByTagAndAppendedMenus) {
  QMenu menu, other, empty;
  auto add = [](QMenu& m, const char* text, int tag) {
    QAction* a = m.addAction(text);
    a->setData(tag);
    return a;
  };
  QAction* always = add(menu, "always", 1);
  QAction* two = add(menu, "two", 2);
  QAction* four = add(menu, "four", 4);
  always->setVisible(false);
  ShowMenuItemsByTag(&menu, 6 & ~4);
  EXPECT_FALSE(always->isVisible());  // tag 1 left alone
  EXPECT_TRUE(two->isVisible());
  EXPECT_FALSE(four->isVisible());
  ShowMenuItemsByTag(&menu, 255);
  EXPECT_TRUE(four->isVisible());

  QAction* source = add(other, "extra", 0);
  int triggered = 0;
  QObject::connect(source, &QAction::triggered, [&] { ++triggered; });
  // Appending a menu without items adds nothing, not even a separator, so the count stays 3. The
  // next call adds a separator and one item: 3 + 1 + 1 = 5.
  AppendPopupMenu(&menu, &empty);
  EXPECT_EQ(menu.actions().size(), 3);
  AppendPopupMenu(&menu, &other);
  ASSERT_EQ(menu.actions().size(), 5);
  EXPECT_TRUE(menu.actions()[3]->isSeparator());
  // The entry in the target menu must still set off the source action, whose triggered signal is
  // counted here.
  menu.actions()[4]->trigger();
  EXPECT_EQ(triggered, 1);
  AppendPopupMenu(&empty, &other);
  EXPECT_FALSE(empty.actions()[0]->isSeparator());  // nothing before: no separator
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// The picture has the child's size, so its pixel (3, 3) stands for (13, 13) in the parent. The two
// controls have different colours to show which of them painted.
TEST_F(ThemesTest, ParentPaintsItsBackgroundIntoTheChild) {
  ThxWinControl parent(nullptr);
  parent.SetBounds(0, 0, 40, 40);
  parent.SetColor(0x0000FF);  // red as BGR
  auto* child = new ThxWinControl(&parent);
  child->SetParent(&parent);
  child->SetBounds(10, 10, 8, 8);
  child->SetColor(0x00FF00);
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    ThxCanvas canvas(image);
    PaintParentInto(child, &parent, canvas);
  }
  EXPECT_EQ(image.pixel(3, 3), 0xFFFF0000u);  // the parent's colour, not the child's
  EXPECT_TRUE(IsWindowInside(child->Widget(), parent.Widget()));
  EXPECT_FALSE(IsWindowInside(parent.Widget(), child->Widget()));
}

// On the right monitor the centre is 1000 + 800 / 2 = 1400 across and 300 down, which puts a 200 x
// 100 form at 1300, 250. On the left one the work area of 760 counts: (760 - 100) / 2 = 330, where
// the full 800 would give 350.
TEST_F(ThemesTest, FormsCentreOnTheWorkAreaOfTheirMonitor) {
  auto left = MakeScreen(1000, 800, 96);
  left.WorkArea = TRect(0, 0, 1000, 760);
  auto right = MakeScreen(800, 600, 96, false);
  right.Info.Left = 1000;
  ThxScreensOverride screens({left, right});
  ThxWinControl form(nullptr);
  form.SetBounds(0, 0, 200, 100);
  CenterFormOnMonitorOfRect(&form, TRect(1200, 50, 1300, 90));
  EXPECT_EQ(form.BoundsRect(), TRect(1300, 250, 1500, 350));
  CenterFormOnMonitorOfRect(&form, TRect(-50, -50, 0, 0));  // on no monitor: the first
  EXPECT_EQ(form.BoundsRect(), TRect(400, 330, 600, 430));
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// The right padding of 10 leaves 90 of the parent's 100 pixels. Margins count only once
// AlignWithMargins is set: then 25 + 3 + 3 = 31 is the outer width and 20 + 6 = 26 the outer
// height.
TEST_F(ThemesTest, OuterSizesCountTheMarginsWhenAligningWithThem) {
  ThxWinControl parent(nullptr);
  parent.SetBounds(0, 0, 100, 50);
  parent.Padding().SetRight(10);
  auto* a = new ThxControl(&parent);
  a->SetParent(&parent);
  a->SetBounds(60, 0, 25, 20);
  EXPECT_EQ(ControlOuterWidth(a), 25);
  EXPECT_FALSE(ControlOverflowsParent(a));  // 85 <= 90
  a->SetAlignWithMargins(true);           // margins 3 on each side
  EXPECT_EQ(ControlOuterWidth(a), 31);
  EXPECT_EQ(ControlOuterHeight(a), 26);
  EXPECT_EQ(ControlOuterRight(a), 91);
  EXPECT_FALSE(ControlOverflowsParent(a));  // 85 + 3 <= 90
  // Moves the right edge to 63 + 25 = 88, and the margin of 3 carries it to 91, one pixel past the
  // limit.
  a->SetLeft(63);
  EXPECT_TRUE(ControlOverflowsParent(a));  // 91 > 90
  EXPECT_TRUE(AnyChildOverflowsParent(&parent));
  auto* b = new ThxControl(&parent);
  b->SetParent(&parent);
  b->SetBounds(0, 0, 10, 10);
  // The outer left of a is 63 - 3 = 60. Since b does not align with margins, its left is simply 60
  // - 10 = 50.
  PlaceControlLeftOf(b, a);  // a's outer left 60, b's right margin 0
  EXPECT_EQ(b->Left(), 50);
}

}  // namespace
}  // namespace zv
