/*
 * Checks the popup container, which borrows a frame's main panel, shows it next to an anchor and
 * gives it back, and the popup edit, which is shown in a similar way. Showing blocks in a loop
 * until the popup closes, so a test first queues its actions with Soon; they run once that loop
 * spins, and the call then returns 1 for a close or accept and 2 for a cancel. Placement and
 * sizing are plain functions checked with numbers, partly through a probe program.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>

#include "HX.Screens.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "HXctrl.PopupEdit.VCL.h"
#include "HXform.Base.VCL.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Records what the container tells its frame: the anchor corner, the number of theme refreshes and
// whether the frame's window has been made.
class TAlignFrame : public TFrame_BasePopup {
 public:
  using TFrame_BasePopup::TFrame_BasePopup;
  void DoOnAlign(ThxPopupAnchor A) override { Anchor = A; }
  void ThemeChanged() override { ++Themed; }
  ThxPopupAnchor Anchor = paNone;
  int Themed = 0;
  bool WindowMade = false;

 protected:
  void CreateWnd() override {
    TFrame_BasePopup::CreateWnd();
    WindowMade = true;
  }
};

// A frame whose main panel (the first child) is W x H.
struct TFrameOf {
  TFrameOf(int W, int H) : Frame(new TAlignFrame(nullptr)), Panel(new ThxPanel(Frame)) {
    Frame->SetBounds(0, 0, W, H);
    Panel->SetParent(Frame);
    Panel->SetBounds(0, 0, W, H);
  }
  ~TFrameOf() { delete Frame; }
  // Has to stay declared before Panel: members are initialised in this order, and Panel is built
  // with Frame as its owner.
  TAlignFrame* Frame;
  ThxPanel* Panel;
};

// Runs Action inside the next loop that spins.
void Soon(std::function<void()> Action) { QTimer::singleShot(0, qApp, std::move(Action)); }

void SendKey(QWidget* To, int Key) {
  QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier);
  QApplication::sendEvent(To, &press);
}

bool SendPress(QWidget* To, const QPoint& Local) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(Local), QPointF(To->mapToGlobal(Local)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(To, &press);
  return press.isAccepted();
}

// Termination is reset on both sides of a test, since a request made by ApplicationTerminate would
// otherwise still stand when the next test opens a popup.
class PopupContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    ResetApplicationTermination();
  }
  void TearDown() override { ResetApplicationTermination(); }
  // Replaces the real screens by one of 1280 x 1000 at 96 dpi, so expected positions don't depend
  // on the display.
  ThxScreensOverride Screens{{MakeScreen(1280, 1000, 96)}};
};

// W and H are the size asked for, Expected the rectangle after fitting. VertTop tells that the
// popup grows downwards from its anchor, HorzLeft that it grows to the right.
struct TPlaceCase {
  const char* Name;
  TRect Anchor;
  int W, H;
  ThxPopupContainerAlign Align;
  TRect Expected;
  bool VertTop, HorzLeft;
};

// A normal popup keeps one pixel from its anchor: below 120 it starts at 121, above 900 it ends at
// 899. If it fits on neither side it takes the larger one and is clipped: an anchor from 400 to
// 420 leaves 399 pixels above and 579 below, so a height of 900 becomes 579. Sideways, 1200 + 300
// passes 1280, so the right edges are aligned instead, 1260 - 300 = 960.
TEST_F(PopupContainerTest, PlacementFollowsTheAlignInsideTheWorkArea) {
  const TRect work(0, 0, 1280, 1000);
  // The side cases start at the anchor's right edge and one pixel under its top. Where that runs
  // out of the work area the popup is shifted, not shrunk: 1200 + 200 passes 1280, so it moves
  // left to 1080.
  const TPlaceCase cases[] = {
      {"below", {100, 100, 200, 120}, 200, 150, pcaNormal, {100, 121, 300, 271}, true, true},
      {"near the bottom opens above",
       {100, 900, 200, 920},
       200,
       300,
       pcaNormal,
       {100, 599, 300, 899},
       false,
       true},
      {"taller than both spaces: the larger below",
       {0, 400, 100, 420},
       200,
       900,
       pcaNormal,
       {0, 421, 200, 1000},
       true,
       true},
      {"taller than both spaces: the larger above",
       {0, 600, 100, 620},
       200,
       900,
       pcaNormal,
       {0, 0, 200, 599},
       false,
       true},
      {"near the right edge extends left",
       {1200, 100, 1260, 120},
       300,
       200,
       pcaNormal,
       {960, 121, 1260, 321},
       true,
       false},
      {"wider than both sides: the larger, from the left edge",
       {600, 100, 700, 120},
       1000,
       200,
       pcaNormal,
       {0, 121, 700, 321},
       true,
       false},
      {"side opens right of the anchor",
       {100, 100, 200, 120},
       200,
       150,
       pcaSide,
       {200, 101, 400, 251},
       true,
       true},
      {"side at the right edge",
       {1100, 100, 1200, 120},
       200,
       150,
       pcaSide,
       {1080, 101, 1280, 251},
       true,
       true},
      {"side near the bottom moves up",
       {100, 950, 200, 970},
       200,
       150,
       pcaSide,
       {200, 850, 400, 1000},
       true,
       true},
      {"on top over the anchor", {100, 100, 200, 120}, 200, 150, pcaOnTop, {100, 101, 300, 251}, true, true},
      {"larger than the work area shrinks",
       {0, 0, 10, 10},
       2000,
       2000,
       pcaOnTop,
       {0, 0, 1280, 1000},
       true,
       true},
  };
  for (const TPlaceCase& c : cases) {
    const ThxPopupPlacement p = PlacePopupRect(c.Anchor, work, c.W, c.H, c.Align);
    EXPECT_EQ(p.Bounds, c.Expected) << c.Name;
    EXPECT_EQ(p.VertTop, c.VertTop) << c.Name;
    EXPECT_EQ(p.HorzLeft, c.HorzLeft) << c.Name;
  }
}

TEST_F(PopupContainerTest, SizingTakesOnlyTheFarSides) {
  TSizeConstraints free;
  // The result is a set of bits: 1 top, 2 bottom, 4 left, 8 right. An edge held by the anchor
  // gives none, so a popup that opens down and to the right answers 2 | 8 in its far corner, and
  // one that opens up and to the left answers 1 | 4.
  EXPECT_EQ(PopupSizerHitTest(195, 145, 200, 150, true, true, free), 2 | 8);
  EXPECT_EQ(PopupSizerHitTest(100, 145, 200, 150, true, true, free), 2);
  EXPECT_EQ(PopupSizerHitTest(195, 50, 200, 150, true, true, free), 0) << "a side edge alone does not count";
  EXPECT_EQ(PopupSizerHitTest(100, 5, 200, 150, true, true, free), 0) << "the anchored edge";
  EXPECT_EQ(PopupSizerHitTest(5, 5, 200, 150, false, false, free), 1 | 4);
  TSizeConstraints fixedWidth;
  fixedWidth.SetMinWidth(200);
  fixedWidth.SetMaxWidth(200);
  EXPECT_EQ(PopupSizerHitTest(195, 145, 200, 150, true, true, fixedWidth), 2);
  TSizeConstraints fixedHeight;
  fixedHeight.SetMinHeight(150);
  fixedHeight.SetMaxHeight(150);
  // With the height fixed the side edge does count on its own; the same point gave 0 above.
  EXPECT_EQ(PopupSizerHitTest(195, 50, 200, 150, true, true, fixedHeight), 8);
}

TEST_F(PopupContainerTest, ResizeStaysWithinTheMainPanelLimits) {
  TSizeConstraints c;
  c.SetMaxHeight(300);
  c.SetMinWidth(100);
  const TRect start(100, 121, 300, 321);
  EXPECT_EQ(PopupResizeBounds(start, 0, 500, 2, c).Height(), 296);
  EXPECT_EQ(PopupResizeBounds(start, -500, 0, 8, c).Width(), 104);
  // The top edge keeps the bottom where it was.
  const TRect up = PopupResizeBounds(TRect(100, 500, 300, 700), 0, -50, 1, TSizeConstraints());
  EXPECT_EQ(up, TRect(100, 450, 300, 700));
}

TEST_F(PopupContainerTest, ContainerBorrowsTheMainPanelAndGivesItBackWithItsSize) {
  TFrameOf f(200, 150);
  {
    ThxPopupContainer popup(nullptr, nullptr, f.Frame, nullptr);
    EXPECT_EQ(popup.MainPanel(), f.Panel);
    EXPECT_EQ(f.Panel->Parent(), &popup);
    EXPECT_EQ(f.Frame->PopupPanel(), f.Panel);
    EXPECT_EQ(popup.Width(), 204);
    EXPECT_EQ(popup.Height(), 154);
    EXPECT_GE(f.Frame->Themed, 1);
    EXPECT_EQ(ThxPopupContainer::GetPopup(f.Panel), &popup);
    // Changed while the panel is borrowed; the frame has to take over this size when the container
    // is destroyed at the end of the block.
    f.Panel->SetBounds(0, 0, 250, 180);
  }
  EXPECT_EQ(f.Panel->Parent(), f.Frame);
  EXPECT_EQ(f.Frame->Width(), 250);
  EXPECT_EQ(f.Frame->Height(), 180);
  EXPECT_EQ(ThxPopupContainer::GetPopup(f.Panel), nullptr);
  EXPECT_FALSE(ThxPopupContainer::ClosePopup(f.Panel));
}

// The theme refresh is sent to the frame's own window: the frame's window
// is made as the popup opens, and what the frame starts then runs.
TEST_F(PopupContainerTest, TheFramesWindowIsMadeBeforeThePopupShows) {
  TFrameOf f(100, 80);
  ASSERT_FALSE(f.Frame->WindowMade);
  bool madeWhenShown = false;
  Soon([&] {
    madeWhenShown = f.Frame->WindowMade;
    EXPECT_TRUE(ThxPopupContainer::ClosePopup(f.Panel));
  });
  EXPECT_EQ(PopupFrameRect(nullptr, f.Frame, TRect(300, 300, 400, 320)), 1);
  EXPECT_TRUE(madeWhenShown);
}

TEST_F(PopupContainerTest, FormRemembersItsActivePopupUntilTheContainerGoes) {
  ThxForm form(nullptr);
  TFrameOf f(100, 80);
  {
    ThxPopupContainer popup(&form, nullptr, f.Frame, &form);
    EXPECT_EQ(form.ActivePopupContainer(), &popup);
    EXPECT_EQ(ThxPopupContainer::GetPopupParent(f.Panel), &form);
  }
  EXPECT_EQ(form.ActivePopupContainer(), nullptr);
}

TEST_F(PopupContainerTest, CloseUpEndsTheLoopWithOneAndTellsTheFrameItsAnchor) {
  TFrameOf f(200, 150);
  int after = 0;
  ThxPopupContainer popup(nullptr, nullptr, f.Frame, nullptr);
  popup.OnAfterCloseUp = [&](ThxPopupContainer*) { ++after; };
  Soon([&] {
    EXPECT_EQ(ThxPopupContainer::OpenPopups().size(), 1u);
    EXPECT_TRUE(ThxPopupContainer::ClosePopup(f.Panel));
  });
  // The anchor lies near the lower right corner: 79 pixels remain below it and 80 to the right of
  // its left edge, so the popup opens upwards and to the left, and its bottom right corner is the
  // one held.
  EXPECT_EQ(popup.Popup(TRect(1200, 900, 1260, 920)), 1);
  EXPECT_EQ(f.Frame->Anchor, paBotRight);
  EXPECT_EQ(popup.Anchor(), paBotRight);
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(ThxPopupContainer::OpenPopups().empty());
  // The container is still alive here, so the panel goes back at close-up and not just on
  // destruction.
  EXPECT_EQ(f.Panel->Parent(), f.Frame);
}

TEST_F(PopupContainerTest, PressOutsideCancelsAndNeverReachesItsWindow) {
  ThxForm other(nullptr);
  other.SetBounds(0, 0, 200, 100);
  other.Show();
  int presses = 0;
  other.OnMouseDown = [&](ThxControl*, TMouseButton, TShiftState, int, int) { ++presses; };
  TFrameOf f(100, 80);
  Soon([&] {
    // Inside first: the popup stays.
    SendPress(f.Panel->Widget(), QPoint(10, 10));
    EXPECT_EQ(ThxPopupContainer::OpenPopups().size(), 1u);
    // Sent straight to the other window, yet that window's handler must not see it: the popup
    // takes the press for its own cancel.
    SendPress(other.Widget(), QPoint(50, 50));
  });
  EXPECT_EQ(PopupFrameRect(nullptr, f.Frame, TRect(300, 300, 400, 320)), 2);
  EXPECT_EQ(presses, 0);
}

// A modal window opened from inside a popup (a frame's settings window, a
// question) takes its own presses and Escape; the popup waits open under it.
TEST_F(PopupContainerTest, AModalWindowOpenedFromThePopupTakesItsPressesAndEscape) {
  TFrameOf f(100, 80);
  int presses = 0;
  size_t openUnderIt = 0;
  Soon([&] {
    ThxForm dialog(nullptr);
    dialog.SetBounds(500, 500, 200, 100);
    dialog.OnMouseDown = [&](ThxControl*, TMouseButton, TShiftState, int, int) { ++presses; };
    // Queued before ShowModal, so it runs in the dialog's loop, which is nested in the popup's
    // loop.
    Soon([&] {
      SendPress(dialog.Widget(), QPoint(50, 50));
      SendKey(dialog.Widget(), Qt::Key_Escape);
      openUnderIt = ThxPopupContainer::OpenPopups().size();
      dialog.SetModalResult(mrOk);
    });
    dialog.ShowModal();
    // The result 1 comes from this call; had the Escape reached the popup, it would be 2.
    f.Frame->CloseUp();
  });
  EXPECT_EQ(PopupFrameRect(nullptr, f.Frame, TRect(300, 300, 400, 320)), 1);
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(openUnderIt, 1u);
}

TEST_F(PopupContainerTest, EscapeClosesOnlyTheNewestOfNestedPopups) {
  TFrameOf outer(200, 150), inner(100, 80);
  auto* opener = new ThxPanel(outer.Panel);
  opener->SetParent(outer.Panel);
  opener->SetBounds(10, 10, 40, 20);
  TModalResult innerResult = -1;
  size_t openAfterInner = 0;
  Soon([&] {
    Soon([&] {
      ASSERT_EQ(ThxPopupContainer::OpenPopups().size(), 2u);
      // A press inside the inner popup, then Escape.
      SendPress(inner.Panel->Widget(), QPoint(5, 5));
      EXPECT_EQ(ThxPopupContainer::OpenPopups().size(), 2u);
      SendKey(inner.Panel->Widget(), Qt::Key_Escape);
    });
    // Blocks in a second loop inside the outer popup's action and returns once the Escape queued
    // above has closed the inner popup; the next Escape is then for the outer one.
    innerResult = PopupFrame(opener, inner.Frame, opener);
    openAfterInner = ThxPopupContainer::OpenPopups().size();
    SendKey(outer.Panel->Widget(), Qt::Key_Escape);
  });
  EXPECT_EQ(PopupFrameRect(nullptr, outer.Frame, TRect(300, 300, 400, 320)), 2);
  EXPECT_EQ(innerResult, 2);
  EXPECT_EQ(openAfterInner, 1u);
}

// The press lies outside both popups. Without the flag it cancels the child only, and the parent
// is closed by CloseUp with 1; with the flag the same press also cancels the parent, which gives
// 2.
TEST_F(PopupContainerTest, PressOutsideBothClosesTheChildOnlyUnlessItWantsChildMessages) {
  for (const bool want : {false, true}) {
    TFrameOf outer(200, 150), inner(100, 80);
    auto* opener = new ThxPanel(outer.Panel);
    opener->SetParent(outer.Panel);
    opener->SetBounds(10, 10, 40, 20);
    ThxForm other(nullptr);
    other.SetBounds(0, 0, 100, 100);
    other.Show();
    Soon([&] {
      Soon([&] { SendPress(other.Widget(), QPoint(5, 5)); });
      EXPECT_EQ(PopupFrame(opener, inner.Frame, opener, want), 2);
      // The parent popup still open closes now.
      if (!ThxPopupContainer::OpenPopups().empty()) outer.Frame->CloseUp();
    });
    const TModalResult outerResult = PopupFrameRect(nullptr, outer.Frame, TRect(300, 300, 400, 320));
    EXPECT_EQ(outerResult, want ? 2 : 1) << "WantChildMsgs " << want;
  }
}

// Takes a screen point and converts it at the time of sending. By Qt's convention a move names no
// button of its own, and Buttons holds the state after the event, so a release passes none.
void SendMouseAt(QWidget* To, QEvent::Type Type, const QPoint& Global, Qt::MouseButtons Buttons) {
  QMouseEvent e(Type, QPointF(To->mapFromGlobal(Global)), QPointF(Global),
                Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Buttons, Qt::NoModifier);
  QApplication::sendEvent(To, &e);
}

// The container starts at 204 x 154. The drag adds 30 and 500: the width becomes 234, and the
// height, asked to be 654, stops at 300 - 4 = 296. The panel is 4 smaller on each axis, so the
// frame ends with 230 x 292.
TEST_F(PopupContainerTest, DragAtTheFarCornerResizesUpToTheMaximumLessFour) {
  TFrameOf f(200, 150);
  f.Panel->Constraints().SetMaxHeight(300);
  TRect during;
  Soon([&] {
    ThxPopupContainer* popup = ThxPopupContainer::OpenPopups().back();
    QWidget* w = popup->Widget();
    const TRect b = popup->BoundsRect();
    const QPoint corner(b.Right - 2, b.Bottom - 2);
    SendMouseAt(w, QEvent::MouseButtonPress, corner, Qt::LeftButton);
    EXPECT_TRUE(popup->Dragging());
    SendMouseAt(w, QEvent::MouseMove, corner + QPoint(30, 500), Qt::LeftButton);
    SendMouseAt(w, QEvent::MouseButtonRelease, corner + QPoint(30, 500), Qt::NoButton);
    EXPECT_FALSE(popup->Dragging());
    during = popup->BoundsRect();
    EXPECT_EQ(ThxPopupContainer::OpenPopups().size(), 1u) << "the drag does not close the popup";
    popup->CloseUp();
  });
  EXPECT_EQ(PopupFrameRect(nullptr, f.Frame, TRect(100, 100, 200, 120), false, true), 1);
  EXPECT_EQ(during.Height(), 296);
  EXPECT_EQ(during.Width(), 234);
  // The size the user gave the popup stays with the frame.
  EXPECT_EQ(f.Frame->Height(), 292);
  EXPECT_EQ(f.Frame->Width(), 230);
}

TEST_F(PopupContainerTest, DeactivationCancelsEveryPopup) {
  TFrameOf f(100, 80);
  Soon([&] {
    QEvent e(QEvent::ApplicationDeactivate);
    QApplication::sendEvent(qApp, &e);
  });
  EXPECT_EQ(PopupFrameRect(nullptr, f.Frame, TRect(300, 300, 400, 320)), 2);
}

TEST_F(PopupContainerTest, TerminationEndsTheLoopWithCancel) {
  TFrameOf f(100, 80);
  Soon([] { ApplicationTerminate(); });
  EXPECT_EQ(PopupFrameRect(nullptr, f.Frame, TRect(300, 300, 400, 320)), 2);
}

TEST_F(PopupContainerTest, ContainerFreedByItsOwnerInTheLoopEndsItWithCancel) {
  auto* owner = new ThxForm(nullptr);
  TFrameOf f(100, 80);
  // Freeing the owner frees the container while its loop is still running; the loop has to end
  // without touching it, and the panel has to be back with its frame by then.
  Soon([&] { delete owner; });
  EXPECT_EQ(PopupFrameRect(owner, f.Frame, TRect(300, 300, 400, 320)), 2);
  EXPECT_TRUE(ThxPopupContainer::OpenPopups().empty());
  EXPECT_EQ(f.Panel->Parent(), f.Frame);
}

TEST_F(PopupContainerTest, ExceptionInTheLoopFreesTheContainer) {
  TFrameOf f(100, 80);
  Soon([] { throw std::runtime_error("handler failed"); });
  // The exception leaves through the popup call, so the list of open popups and the panel's parent
  // have to be put right on that way out too.
  EXPECT_THROW(PopupFrameRect(nullptr, f.Frame, TRect(300, 300, 400, 320)), std::runtime_error);
  EXPECT_TRUE(ThxPopupContainer::OpenPopups().empty());
  EXPECT_EQ(f.Panel->Parent(), f.Frame);
}

TEST_F(PopupContainerTest, PopupPanelIsShownThroughItsFirstChildPanel) {
  auto* panel = new ThxPopupPanel(nullptr);
  panel->SetBounds(0, 0, 120, 90);
  auto* main = new ThxPanel(panel);
  main->SetParent(panel);
  main->SetBounds(0, 0, 120, 90);
  Soon([&] { EXPECT_TRUE(ThxPopupContainer::ClosePopup(main)); });
  EXPECT_EQ(PopupPanelRect(nullptr, panel, TRect(300, 300, 400, 320)), 1);
  EXPECT_EQ(main->Parent(), panel);
  delete panel;
}

TEST_F(PopupContainerTest, AnchorOfAControlIsWidenedByHalfItsRing) {
  ThxForm form(nullptr);
  form.SetBounds(100, 100, 300, 200);
  auto* c = new ThxPanel(&form);
  c->SetParent(&form);
  c->SetBounds(10, 20, 80, 30);
  c->SetBorderWidth(2);
  // The anchor starts from the client area inside the border of 2: 80 - 4 = 76 wide and 30 - 4 =
  // 26 high. It is then widened by 3 pixels left and right and by 2 above and below.
  const TPoint o = c->ClientOrigin();
  const TRect a = PopupAnchorOf(c);
  EXPECT_EQ(a, TRect(o.X - 3, o.Y - 2, o.X + 76 + 3, o.Y + 26 + 2));
}

// A caller with no control at hand (a shortcut's popup) gets the mouse's
// point: the popup opens there instead of reading through a null control.
TEST_F(PopupContainerTest, WithoutAControlThePopupOpensAtTheMouse) {
  QCursor::setPos(640, 500);
  const QPoint at = QCursor::pos();
  EXPECT_EQ(PopupAnchorOf(nullptr), TRect(at.x(), at.y(), at.x(), at.y()));
  TFrameOf f(200, 150);
  TRect anchored;
  Soon([&] {
    ASSERT_EQ(ThxPopupContainer::OpenPopups().size(), 1u);
    anchored = ThxPopupContainer::OpenPopups().back()->ParentRect();
    EXPECT_TRUE(ThxPopupContainer::ClosePopup(f.Panel));
  });
  EXPECT_EQ(PopupFrame(nullptr, f.Frame, nullptr, false, true), 1);
  EXPECT_EQ(anchored, TRect(at.x(), at.y(), at.x(), at.y()));
  EXPECT_TRUE(ThxPopupContainer::OpenPopups().empty());
}

TEST_F(PopupContainerTest, HelpersWalkTheControlTree) {
  ThxForm form(nullptr);
  auto* panel = new ThxPanel(&form);
  panel->SetParent(&form);
  auto* child = new ThxPanel(panel);
  child->SetParent(panel);
  EXPECT_EQ(GetParentFormOrPopup(child), &form);
  ThxPanel loose(nullptr);
  EXPECT_EQ(GetParentFormOrPopup(&loose), &loose);
  SetControlsEnabled(&form, false);
  EXPECT_FALSE(panel->Enabled());
  EXPECT_FALSE(child->Enabled());
  EXPECT_TRUE(ControlContainsWindow(&form, child->Handle()));
  EXPECT_FALSE(ControlContainsWindow(panel, form.Handle()));
  // A negative height is the character height in pixels: 12 at 96 dpi is 12 * 72 / 96 = 9 points.
  EXPECT_EQ(FontHeightToPoints(TFont(), -12), 9);
  EXPECT_GT(GetEditHeightForFont(TFont(), true, true), GetEditHeightForFont(TFont(), false, false));
}

// The popup edit: a parented edit on a shown form.
class PopupEditTest : public PopupContainerTest {
 protected:
  void SetUp() override {
    PopupContainerTest::SetUp();
    Form.SetBounds(0, 0, 300, 200);
    Form.Show();
    Edit = new ThxPopupEdit(&Form, TRect(20, 20, 220, 44));
    Edit->SetParent(&Form);
    Edit->SetText(u"name");
  }
  ThxForm Form{nullptr};
  ThxPopupEdit* Edit = nullptr;
};

TEST_F(PopupEditTest, KeysAcceptOrCancel) {
  const std::pair<int, TModalResult> cases[] = {
      {Qt::Key_Return, 1}, {Qt::Key_Enter, 1}, {Qt::Key_Tab, 1}, {Qt::Key_Escape, 2}};
  for (const auto& [key, expected] : cases) {
    // The key is copied by an init-capture, as a structured binding can't be captured directly
    // before C++20.
    Soon([&, key = key] {
      EXPECT_TRUE(Edit->Showing());
      EXPECT_EQ(ThxPopupEdit::ShownPopupEdit(), Edit);
      SendKey(Edit->EditWidget(), key);
    });
    EXPECT_EQ(Edit->ShowModal(), expected) << key;
    EXPECT_EQ(ThxPopupEdit::ShownPopupEdit(), nullptr);
  }
}

TEST_F(PopupEditTest, ShowsAtItsRectangleWithTheTextSelected) {
  Soon([&] {
    EXPECT_EQ(Edit->BoundsRect(), TRect(20, 20, 220, 44));
    EXPECT_EQ(Edit->SelLength(), 4);
    EXPECT_EQ(Edit->CaretPos(), 4);
    SendKey(Edit->EditWidget(), Qt::Key_Return);
  });
  Edit->SetTextMargins(5, 2);
  EXPECT_EQ(Edit->ShowModal(), 1);
}

TEST_F(PopupEditTest, PressElsewhereAcceptsAndStillReachesItsWindow) {
  int presses = 0;
  Form.OnMouseDown = [&](ThxControl*, TMouseButton, TShiftState, int, int) { ++presses; };
  // The point lies on the form but outside the edit, which ends at 220, 44. Unlike a popup
  // container, the edit lets the press through after accepting.
  Soon([&] { SendPress(Form.Widget(), QPoint(250, 150)); });
  EXPECT_EQ(Edit->ShowModal(), 1);
  EXPECT_EQ(presses, 1);
}

TEST_F(PopupEditTest, DeactivationAcceptsTerminationCancels) {
  Soon([] {
    QEvent e(QEvent::ApplicationDeactivate);
    QApplication::sendEvent(qApp, &e);
  });
  // Deactivation counts as an accept here, where a popup container cancels.
  EXPECT_EQ(Edit->ShowModal(), 1);
  Soon([] { ApplicationTerminate(); });
  EXPECT_EQ(Edit->ShowModal(), 2);
}

TEST_F(PopupEditTest, EditFreedInItsLoopEndsItWithCancel) {
  Soon([&] { delete Edit; });
  // ShowModal is still running on the edit that gets deleted, so after its loop it has to find
  // that out without reading the edit.
  EXPECT_EQ(Edit->ShowModal(), 2);
  Edit = nullptr;
  EXPECT_EQ(ThxPopupEdit::ShownPopupEdit(), nullptr);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST(PopupPlaceProbe, GivesThePlacementCases) {
  struct TCase {
    // Anchor, work area, size asked for and align, then options. With --max 0x300 and a drag of
    // 500 the height goes from 200 to 300 - 4 = 296.
    std::vector<std::string> Args;
    std::vector<std::string> Lines;
  };
  const TCase cases[] = {
      {{"100,900,200,920", "0,0,1280,1000", "200x300", "normal"},
       {"rect: 100 599 300 899 (200x300)", "anchor: paBotLeft"}},
      {{"0,400,100,420", "0,0,1280,1000", "200x900", "normal"}, {"rect: 0 421 200 1000 (200x579)"}},
      {{"1200,100,1260,120", "0,0,1280,1000", "300x200", "normal"},
       {"rect: 960 121 1260 321 (300x200)", "anchor: paTopRight"}},
      {{"100,100,200,120", "0,0,1280,1000", "200x200", "normal", "--max", "0x300", "--drag", "0,500"},
       {"size: 200x296"}},
      {{"100,100,200,120", "0,0,1280,1000", "200x150", "side"}, {"rect: 200 101 400 251 (200x150)"}},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> args{"popup-place"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const test::ProcessResult r = test::RunProbe("zvprobe-controls", args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    for (const std::string& line : c.Lines)
      EXPECT_NE(r.out.find(line + "\n"), std::string::npos) << line << "\n" << r.out;
  }
  const test::ProcessResult bad =
      test::RunProbe("zvprobe-controls", {"popup-place", "1,2", "0,0,10,10", "5x5", "up"});
  EXPECT_NE(bad.exit_code, 0);
}

// A native window in the popped panel (a display's present panel) goes
// back with the panel: the frame can be freed after the popup closed.
TEST_F(PopupContainerTest, ANativeWindowInThePanelOutlivesTheContainer) {
  TFrameOf f(120, 80);
  auto* native = new QWidget(f.Panel->Widget());
  // The attribute together with winId makes Qt create a real window for this child while the panel
  // still sits in the frame.
  native->setAttribute(Qt::WA_NativeWindow);
  native->setGeometry(0, 0, 20, 20);
  (void)native->winId();
  Soon([&] { f.Frame->CloseUp(); });
  PopupFrameRect(nullptr, f.Frame, TRect(300, 300, 400, 320));
  ASSERT_NE(native->windowHandle(), nullptr);
  // Looks for the nearest ancestor with a window. The native window has to hang under that one; if
  // it were still a child of the container's window, it would be destroyed with it.
  QWidget* host = native->parentWidget();
  while (host && !host->windowHandle()) host = host->parentWidget();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(native->windowHandle()->parent(), host->windowHandle());
}

}  // namespace
}  // namespace zv
