/*
 * Exercises the control layer on Qt widgets: ownership, alignment and anchors, scaling, window
 * messages, timers, mouse and wheel input, tab order and the spread of enabled state and fonts. A
 * typical test builds a small tree whose root lives on the stack, while children are created with
 * new and freed by their owner or parent. A control's owner and its parent are separate links, and
 * several tests set them differently to show which one an effect follows. Direct calls and Perform
 * act at once, whereas posted messages and timers arrive only while the Qt loop runs. Small
 * subclasses override WndProc or Notification to record what reaches them.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QWheelEvent>

#include "HX.Controls.h"
#include "HX.Controls.Widget.h"
#include "test_app.h"

namespace zv {
namespace {

// Widgets need an application object, so it is ensured before each test body. Plain TEST cases
// that build controls must call EnsureApp themselves; the key mapping test builds none.
class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureApp(); }
};

// A component that records the notifications it receives.
class Watcher : public ThxComponent {
 public:
  using ThxComponent::ThxComponent;
  void Notification(ThxComponent* AComponent, TOperation Operation) override {
    // The stored pointers serve for comparison only: b is already deleted when its opRemove record
    // is read, so following the pointer would touch freed memory.
    seen.push_back({AComponent, Operation});
  }
  std::vector<std::pair<ThxComponent*, TOperation>> seen;
};

TEST_F(ControlsTest, OwnerFreesWhatItOwnsAndNotifies) {
  auto* owner = new Watcher(nullptr);
  auto* a = new Watcher(owner);
  auto* b = new Watcher(owner);
  a->SetName(u"First");
  // The name was set as "First" and is looked up as "first", so the search must ignore case.
  EXPECT_EQ(owner->FindComponent(u"first"), a);
  // One insertion each for a and b. This is an ASSERT because the next line indexes the vector.
  ASSERT_EQ(owner->seen.size(), 2u);
  EXPECT_EQ(owner->seen[0].second, opInsert);

  auto* outsider = new Watcher(nullptr);
  // The outsider does not own b, so without this registration it would have no link through which
  // to hear of b's removal.
  outsider->FreeNotification(b);
  delete b;
  EXPECT_EQ(owner->ComponentCount(), 1);
  ASSERT_FALSE(outsider->seen.empty());
  EXPECT_EQ(outsider->seen.back().first, b);
  EXPECT_EQ(outsider->seen.back().second, opRemove);
  // a saw b's removal from their common owner.
  EXPECT_EQ(a->seen.back().first, b);
  // b is already gone and a goes with its owner, so deleting a separately would free it twice. The
  // outsider has no owner and needs its own delete.
  delete owner;  // frees a
  delete outsider;
}

TEST_F(ControlsTest, LoadingStateSpreadsAndLoadedClearsIt) {
  ThxWinControl form(nullptr);
  // The child is owned by the form but never given a parent, so the loading state must spread
  // through ownership.
  auto* child = new ThxControl(&form);
  form.BeginLoading();
  EXPECT_TRUE(child->InState(csLoading));
  // The child is finished before the form, and the checks that follow expect the flag to be gone
  // from both.
  child->Loaded();
  form.Loaded();
  EXPECT_FALSE(form.InState(csLoading));
  EXPECT_FALSE(child->InState(csLoading));
}

// Pairs an alignment with the bounds expected once the whole group has been laid out.
struct AlignCase {
  TAlign align;
  TRect expected;
};

TEST_F(ControlsTest, AlignFillsTheClientRectInOrder) {
  // 200 x 100 with padding 5: top 20 high, bottom 10, left 30, right 40, client the rest.
  ThxWinControl parent(nullptr);
  parent.SetBounds(0, 0, 200, 100);
  parent.Padding().SetBounds(5, 5, 5, 5);
  // The cases run from client to top, the reverse of layout order, so creation order cannot
  // produce the right answer. Padding leaves 5..195 by 5..95; top takes y 5..25, bottom 85..95,
  // left x 5..35, right 155..195, and the client gets the remaining 35..155 by 25..85.
  const AlignCase cases[] = {
      {alClient, {35, 25, 155, 85}}, {alRight, {155, 25, 195, 85}}, {alLeft, {5, 25, 35, 85}},
      {alBottom, {5, 85, 195, 95}},  {alTop, {5, 5, 195, 25}},
  };
  // Row i sizes the control of cases[i]. Alignment keeps just one dimension: the right control
  // stays 40 wide but its height of 10 becomes 60, and the top one stays 20 high. The client's
  // size is replaced entirely.
  const int sizes[][2] = {{10, 10}, {40, 10}, {30, 10}, {10, 10}, {10, 20}};
  std::vector<ThxControl*> made;
  // Holds layout back until the five controls are in place, so that EnableAlign arranges them
  // together. Otherwise each SetParent could stretch a control before its siblings arrive.
  parent.DisableAlign();
  for (size_t i = 0; i < std::size(cases); ++i) {
    auto* c = new ThxControl(&parent);
    c->SetBounds(0, 0, sizes[i][0], sizes[i][1]);
    c->SetAlign(cases[i].align);
    c->SetParent(&parent);
    made.push_back(c);
  }
  parent.EnableAlign();
  for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(made[i]->BoundsRect(), cases[i].expected) << i;
}

TEST_F(ControlsTest, AlignWithMarginsAndConstraints) {
  ThxWinControl parent(nullptr);
  parent.SetBounds(0, 0, 100, 100);
  auto* top = new ThxControl(&parent);
  top->SetHeight(20);
  top->SetAlignWithMargins(true);
  top->Margins().SetBounds(2, 3, 4, 5);
  top->SetAlign(alTop);
  top->SetParent(&parent);
  // The margins inset the control from the edges: left 2, top 3, right 100 - 4 = 96. The height of
  // 20 is kept, giving a bottom of 23, and the bottom margin of 5 moves the next free row to 28.
  EXPECT_EQ(top->BoundsRect(), TRect(2, 3, 96, 23));
  auto* client = new ThxControl(&parent);
  client->Constraints().SetMaxWidth(50);
  client->SetAlign(alClient);
  client->SetParent(&parent);
  // Below the top control and its margins (28), at most 50 wide.
  EXPECT_EQ(client->BoundsRect(), TRect(0, 28, 50, 100));
}

TEST_F(ControlsTest, TwoTopControlsKeepTheirOrder) {
  ThxWinControl parent(nullptr);
  parent.SetBounds(0, 0, 100, 100);
  auto* a = new ThxControl(&parent);
  auto* b = new ThxControl(&parent);
  // a is created and parented first but lies lower, at 50 against 0. Controls with the same
  // alignment are therefore ordered by position and not by insertion: b takes 0..15 and a starts
  // at 15.
  a->SetBounds(0, 50, 10, 10);
  b->SetBounds(0, 0, 10, 15);
  parent.DisableAlign();
  for (auto* c : {a, b}) {
    c->SetAlign(alTop);
    c->SetParent(&parent);
  }
  parent.EnableAlign();
  EXPECT_EQ(b->Top(), 0);  // b was higher
  EXPECT_EQ(a->Top(), 15);
}

TEST_F(ControlsTest, AnchorsFollowTheParentSize) {
  ThxWinControl parent(nullptr);
  parent.SetBounds(0, 0, 200, 100);
  // The parent grows by 50 across and 20 down. A right anchor without a left one moves the control
  // by 50, from 10..30 to 60..80. Opposite anchors stretch it, so the right edge goes from 30 to
  // 80 and the bottom from 30 to 50. With no anchors it drifts by half the growth, 25 and 10, to
  // (35, 20).
  struct Case {
    TAnchors anchors;
    TRect after;
  } cases[] = {
      {akLeft | akTop, {10, 10, 30, 30}},
      {akRight | akTop, {60, 10, 80, 30}},
      {akLeft | akRight | akTop | akBottom, {10, 10, 80, 50}},
      {0, {35, 20, 55, 40}},
  };
  std::vector<ThxControl*> made;
  for (auto& c : cases) {
    auto* ctl = new ThxControl(&parent);
    ctl->SetParent(&parent);
    ctl->SetBounds(10, 10, 20, 20);
    ctl->SetAnchors(c.anchors);
    made.push_back(ctl);
  }
  parent.SetBounds(0, 0, 250, 120);
  for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(made[i]->BoundsRect(), cases[i].after) << i;
}

TEST_F(ControlsTest, ChangeScaleWithZeroDivisorKeepsTheSize) {
  ThxWinControl parent(nullptr);
  parent.SetBounds(0, 0, 100, 100);
  auto* c = new ThxControl(&parent);
  c->SetParent(&parent);
  c->SetBounds(10, 10, 30, 20);
  // A divisor of zero must neither divide nor alter anything, so the control stays at (10, 10)
  // with size 30 x 20.
  c->ChangeScale(3, 0);
  EXPECT_EQ(c->BoundsRect(), TRect(10, 10, 40, 30));
  // Scaling the parent by 3/2 takes the child along: left and top go from 10 to 15, right from 40
  // to 60 and bottom from 30 to 45.
  parent.ChangeScale(3, 2);
  EXPECT_EQ(parent.Width(), 150);
  EXPECT_EQ(c->BoundsRect(), TRect(15, 15, 60, 45));
}

TEST_F(ControlsTest, ChangeScaleScalesTheConstraintsAndKeepsThemLive) {
  ThxWinControl parent(nullptr);
  parent.SetBounds(0, 0, 200, 200);
  auto* c = new ThxControl(&parent);
  c->SetParent(&parent);
  c->SetBounds(10, 10, 30, 20);
  c->Constraints().SetMaxWidth(40);
  // The limit has to double together with the bounds. The width goes from 30 to 60, which an
  // unscaled maximum of 40 would cut short; the scaled one of 80 lets it through.
  c->ChangeScale(2, 1);
  EXPECT_EQ(c->Constraints().MaxWidth(), 80);
  EXPECT_EQ(c->BoundsRect(), TRect(20, 20, 80, 60));
  c->Constraints().SetMaxWidth(50);  // still applied to the bounds after scaling
  EXPECT_EQ(c->Width(), 50);
}

// A windowed control with a 2-pixel ring that records messages.
class Recorder : public ThxWinControl {
 public:
  using ThxWinControl::ThxWinControl;
  void WndProc(TMessage& M) override {
    // Filtering keeps creation and sizing messages out of the log, so tests can check exact
    // counts. The copy is taken before the inherited handler runs and so holds the message as it
    // arrived.
    if (M.Msg == WM_TIMER || M.Msg == WM_USER + 1 || M.Msg == WM_HX_THEMEREFRESH) log.push_back(M);
    ThxWinControl::WndProc(M);
  }
  std::vector<TMessage> log;
};

TEST_F(ControlsTest, NonClientRingShrinksTheClientArea) {
  Recorder w(nullptr);
  w.SetBorderWidth(2);
  w.SetBounds(0, 0, 50, 40);
  // Two pixels go on each side: 50 - 4 = 46 and 40 - 4 = 36. ClientRect starts at zero, while
  // ClientInset gives the same area in window coordinates, 2..48 by 2..38.
  EXPECT_EQ(w.ClientRect(), TRect(0, 0, 46, 36));
  EXPECT_EQ(w.ClientInset(), TRect(2, 2, 48, 38));
  EXPECT_EQ(w.ClientOrigin(), TPoint(2, 2));
}

TEST_F(ControlsTest, PostsArriveThroughTheLoopAndDieWithTheControl) {
  // Created on the heap so that the test can delete it while a message is still queued.
  auto* w = new Recorder(nullptr);
  HWND h = w->Handle();
  EXPECT_TRUE(PostMessage(h, WM_USER + 1, 7, 8));
  EXPECT_TRUE(w->log.empty());  // not yet: it waits for the loop
  test::DrainEvents();
  ASSERT_EQ(w->log.size(), 1u);
  EXPECT_EQ(w->log[0].WParam, 7u);

  // This message is left waiting on purpose: the control dies before the loop can deliver it.
  EXPECT_TRUE(PostMessage(h, WM_USER + 1, 9, 0));
  delete w;
  test::DrainEvents();  // dropped, no crash
  EXPECT_EQ(FindControl(h), nullptr);
  // The old handle no longer resolves to a control, so posting to it has to report failure.
  EXPECT_FALSE(PostMessage(h, WM_USER + 1, 0, 0));

  Recorder other(nullptr);
  EXPECT_NE(other.Handle(), h);  // numbers are not reused
}

TEST_F(ControlsTest, TimersDeliverTheirIdUntilKilled) {
  Recorder w(nullptr);
  HWND h = w.Handle();
  EXPECT_EQ(SetTimer(h, 42, 1), 42u);
  // Timer messages need a running loop, so events are pumped until the first one is logged. The 5
  // second limit turns a timer that never fires into a failure and not a hang.
  QElapsedTimer clock;
  clock.start();
  while (w.log.empty() && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  ASSERT_FALSE(w.log.empty());
  EXPECT_EQ(w.log[0].Msg, static_cast<uint32_t>(WM_TIMER));
  EXPECT_EQ(w.log[0].WParam, 42u);
  EXPECT_TRUE(KillTimer(h, 42));
  // The second kill finds no timer under that id and returns false. In the same way, SetTimer
  // reports failure with 0 for a handle that does not belong to a control.
  EXPECT_FALSE(KillTimer(h, 42));
  EXPECT_EQ(SetTimer(0x7, 1, 1), 0u);
}

TEST_F(ControlsTest, ThemeRefreshGoesDownTheTree) {
  Recorder root(nullptr);
  auto* child = new Recorder(&root);
  child->SetParent(&root);
  // The grandchild is owned by the root but its parent is the child. A count of exactly 1 shows
  // that the refresh reaches it down the parent chain and not a second time through the owner.
  auto* grandchild = new Recorder(&root);
  grandchild->SetParent(child);
  root.Perform(WM_HX_THEMEREFRESH);
  EXPECT_EQ(child->log.size(), 1u);
  EXPECT_EQ(grandchild->log.size(), 1u);
}

TEST_F(ControlsTest, ParentFontAndColourFollowUntilSetOwn) {
  ThxWinControl parent(nullptr);
  auto* c = new ThxControl(&parent);
  c->SetParent(&parent);
  // Following the parent's colour is switched on here, while the font is followed without any such
  // call.
  c->SetParentColor(true);
  TFont f;
  f.Name = u"DejaVu Sans";
  f.Height = -20;
  parent.SetFont(f);
  parent.SetColor(0x123456);
  EXPECT_EQ(c->Font().Height, -20);
  EXPECT_EQ(c->Color(), 0x123456u);
  TFont own = f;
  own.Height = -9;
  // Setting a font of its own cuts the control loose from its parent, so the later change to -30
  // must leave it at -9.
  c->SetFont(own);
  f.Height = -30;
  parent.SetFont(f);
  EXPECT_EQ(c->Font().Height, -9);
}

TEST_F(ControlsTest, MessageBeepIsCounted) {
  // The counter is shared by the whole process, so the test compares the difference and not an
  // absolute value.
  int before = MessageBeepCount();
  MessageBeep();
  EXPECT_EQ(MessageBeepCount(), before + 1);
}

TEST_F(ControlsTest, MouseReachesParentPaintedChildrenWithClientPoints) {
  ThxWinControl parent(nullptr);
  parent.SetBounds(0, 0, 100, 100);
  // A ThxControl has no widget of its own, so the mouse events go to the parent's widget and must
  // be routed to the child by position.
  auto* c = new ThxControl(&parent);
  c->SetParent(&parent);
  c->SetBounds(20, 30, 40, 40);
  std::vector<std::string> events;
  c->OnMouseDown = [&](ThxControl*, TMouseButton b, TShiftState s, int x, int y) {
    events.push_back("down " + std::to_string(x) + "," + std::to_string(y));
  };
  c->OnMouseUp = [&](ThxControl*, TMouseButton, TShiftState, int x, int y) {
    events.push_back("up " + std::to_string(x) + "," + std::to_string(y));
  };
  c->OnMouseEnter = [&](ThxControl*) { events.push_back("enter"); };
  c->OnMouseLeave = [&](ThxControl*) { events.push_back("leave"); };
  parent.Show();
  QTest::mouseMove(parent.Widget(), QPoint(25, 35));
  QTest::mousePress(parent.Widget(), Qt::LeftButton, {}, QPoint(25, 35));
  EXPECT_TRUE(c->MouseCapture());
  // Captured: the release outside still goes to the child, in its coordinates.
  QTest::mouseRelease(parent.Widget(), Qt::LeftButton, {}, QPoint(90, 90));
  EXPECT_FALSE(c->MouseCapture());
  QTest::mouseMove(parent.Widget(), QPoint(5, 5));
  // Points are relative to the child at (20, 30): the press at (25, 35) arrives as 5,5 and the
  // release at (90, 90) as 70,60. Capture holds the leave back until after the release, when the
  // mouse next moves outside.
  std::vector<std::string> want = {"enter", "down 5,5", "up 70,60", "leave"};
  EXPECT_EQ(events, want);
}

TEST_F(ControlsTest, SetRedrawTurnsUpdatesOffAndOn) {
  ThxWinControl w(nullptr);
  // The WParam carries the switch: 0 suspends updates on the widget and 1 resumes them.
  w.Perform(WM_SETREDRAW, 0);
  EXPECT_FALSE(w.Widget()->updatesEnabled());
  w.Perform(WM_SETREDRAW, 1);
  EXPECT_TRUE(w.Widget()->updatesEnabled());
}

TEST_F(ControlsTest, TabOrderWalksDescendants) {
  ThxWinControl form(nullptr);
  auto* a = new ThxWinControl(&form);
  auto* panel = new ThxWinControl(&form);
  auto* b = new ThxWinControl(&form);
  auto* c = new ThxWinControl(&form);
  for (auto* x : {a, panel, c}) x->SetParent(&form);
  b->SetParent(panel);
  // The panel is not a tab stop itself, yet the walk enters it and finds b. The sequence is a, b,
  // c, and it wraps around in both directions.
  for (auto* x : {a, b, c}) x->SetTabStop(true);
  EXPECT_EQ(form.FindNextControl(a, true, true), b);
  EXPECT_EQ(form.FindNextControl(b, true, true), c);
  EXPECT_EQ(form.FindNextControl(c, true, true), a);
  EXPECT_EQ(form.FindNextControl(a, false, true), c);
  // Moves c in front of a and the panel, so the walk becomes c, a, b.
  c->SetTabOrder(0);
  EXPECT_EQ(form.FindNextControl(c, true, true), a);
  // A disabled control is passed over: from a the walk skips b and wraps to c, which now comes
  // first.
  b->SetEnabled(false);
  EXPECT_EQ(form.FindNextControl(a, true, true), c);
}

TEST(VirtualKeys, QtKeysMapToWindowsNumbers) {
  // Letters and digits keep their ASCII numbers, other keys get their Windows codes, and an
  // unknown key gives 0.
  struct {
    int qt;
    uint16_t vk;
  } cases[] = {{Qt::Key_B, 66}, {Qt::Key_0, 0x30}, {Qt::Key_F5, 0x74}, {Qt::Key_Return, 0x0D},
               {Qt::Key_Escape, 0x1B}, {Qt::Key_Left, 0x25}, {Qt::Key_Delete, 0x2E}, {Qt::Key_Comma, 0xBC},
               {Qt::Key_unknown, 0}};
  for (auto& c : cases) EXPECT_EQ(QtKeyToVK(c.qt), c.vk) << c.qt;
  // The keypad modifier picks a different code for the same Qt key: 7 gives 0x67 instead of its
  // digit code, and plus 0x6B instead of 0xBB. The keypad's Enter still gives the same 0x0D as
  // Return.
  EXPECT_EQ(QtKeyToVK(Qt::Key_7, Qt::KeypadModifier), 0x67);  // VK_NUMPAD7
  EXPECT_EQ(QtKeyToVK(Qt::Key_Plus, Qt::KeypadModifier), 0x6B);
  EXPECT_EQ(QtKeyToVK(Qt::Key_Plus), 0xBB);
  EXPECT_EQ(QtKeyToVK(Qt::Key_Enter, Qt::KeypadModifier), 0x0D);
  EXPECT_EQ(QtModifiersToShift(Qt::ControlModifier | Qt::ShiftModifier), platform::ssCtrl | platform::ssShift);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST_F(ControlsTest, ParentFreesItsChildrenAndTheOwnerForgetsThem) {
  ThxComponent owner(nullptr);
  auto* parent = new ThxWinControl(&owner);
  auto* child = new ThxWinControl(&owner);
  auto* grandchild = new ThxControl(&owner);
  child->SetParent(parent);
  grandchild->SetParent(child);
  EXPECT_EQ(owner.ComponentCount(), 3);
  // Deleting the parent frees child and grandchild down the parent chain. Each must also leave the
  // owner's list, or the owner would free them again when the test ends.
  delete parent;
  EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST_F(ControlsTest, ClientOriginIsOnTheScreen) {
  ThxWinControl form(nullptr);
  form.SetBounds(100, 50, 200, 200);
  form.SetBorderWidth(3);
  auto* panel = new ThxWinControl(&form);
  panel->SetParent(&form);
  panel->SetBounds(10, 20, 50, 50);
  // The origin includes the border: 100 + 3 and 50 + 3. The panel, which has no border, adds its
  // own position to that: 103 + 10 = 113 and 53 + 20 = 73.
  EXPECT_EQ(form.ClientOrigin(), TPoint(103, 53));
  EXPECT_EQ(panel->ClientOrigin(), TPoint(113, 73));
}

// Kills its timer from the timer's own message.
class OneShot : public ThxWinControl {
 public:
  using ThxWinControl::ThxWinControl;
  int ticks = 0;
  void WndProc(TMessage& M) override {
    if (M.Msg == WM_TIMER) {
      ++ticks;
      // WParam carries the timer's id. The kill happens while that timer's message is still being
      // handled, so delivery must cope with its timer disappearing underneath it.
      KillTimer(Handle(), M.WParam);
      return;
    }
    ThxWinControl::WndProc(M);
  }
};

TEST_F(ControlsTest, TimerKilledInItsOwnMessageStops) {
  OneShot w(nullptr);
  SetTimer(w.Handle(), 1, 1);
  QElapsedTimer clock;
  clock.start();
  while (w.ticks == 0 && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  // A few more 1 ms periods: a live timer would tick again.
  QTest::qWait(20);
  EXPECT_EQ(w.ticks, 1);
}

TEST_F(ControlsTest, WheelArrivesAsMouseWheelWithTheDelta) {
  std::vector<TMessage> wheels;
  struct Wheel : Recorder {
    using Recorder::Recorder;
    // Must be set before a wheel message arrives, since WndProc writes through it without a null
    // test. Recorder's own log does not keep wheel messages.
    std::vector<TMessage>* out = nullptr;
    void WndProc(TMessage& M) override {
      if (M.Msg == WM_MOUSEWHEEL) out->push_back(M);
      Recorder::WndProc(M);
    }
  } wheel(nullptr);
  wheel.out = &wheels;
  wheel.SetBounds(0, 0, 50, 50);
  wheel.Show();
  QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ControlModifier,
                Qt::NoScrollPhase, false);
  // sendEvent delivers synchronously, so no loop has to run before the checks.
  QCoreApplication::sendEvent(wheel.Widget(), &e);
  ASSERT_EQ(wheels.size(), 1u);
  // The high word holds the signed delta, so -120 is stored as 0xFF88; without the cast to int16_t
  // it would read as 65416. The low word holds the key flags.
  EXPECT_EQ(static_cast<int16_t>(wheels[0].WParam >> 16), -120);
  EXPECT_TRUE(wheels[0].WParam & MK_CONTROL);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST_F(ControlsTest, AlignSetsTheAnchorsOfItsEdges) {
  ThxControl c(nullptr);
  // Each aligned side leaves just the opposite edge unpinned. alNone comes last, right after
  // alClient has pinned all four edges, so it shows that the left and top default is restored.
  const std::pair<TAlign, TAnchors> cases[] = {
      {alTop, akLeft | akTop | akRight},       {alBottom, akLeft | akRight | akBottom},
      {alLeft, akLeft | akTop | akBottom},     {alRight, akRight | akTop | akBottom},
      {alClient, akLeft | akTop | akRight | akBottom}, {alNone, akLeft | akTop}};
  for (auto [align, anchors] : cases) {
    c.SetAlign(align);
    EXPECT_EQ(c.Anchors(), anchors) << int(align);
  }
}

// A disabled container's windows take no input: the whole window tree
// inside it is disabled for Qt, while each control keeps its own Enabled.
TEST(WindowEnabled, ADisabledContainerDisablesEveryWindowInside) {
  test::EnsureApp();
  ThxWinControl form(nullptr);
  auto* panel = new ThxWinControl(&form);
  panel->SetParent(&form);
  auto* inner = new ThxWinControl(&form);
  inner->SetParent(panel);
  auto* off = new ThxWinControl(&form);
  off->SetParent(panel);
  // Disabled before its container, so that enabling the panel again can show that this control's
  // own setting survives.
  off->SetEnabled(false);
  panel->SetEnabled(false);
  EXPECT_FALSE(inner->Widget()->isEnabled());
  EXPECT_TRUE(inner->Enabled());
  EXPECT_FALSE(inner->CanFocus());
  panel->SetEnabled(true);
  EXPECT_TRUE(inner->Widget()->isEnabled());
  EXPECT_FALSE(off->Widget()->isEnabled()) << "disabled of its own";
  // A window put into a disabled container is disabled with it.
  panel->SetEnabled(false);
  auto* late = new ThxWinControl(&form);
  late->SetParent(panel);
  EXPECT_FALSE(late->Widget()->isEnabled());
}

// A control that takes its parent's font when it is put into it hears of
// it (CM_FONTCHANGED), so that its window shows the font.
TEST(ParentFont, AControlPutIntoAParentTakesItsFontWithTheChangeMessage) {
  test::EnsureApp();
  struct TListening : ThxWinControl {
    using ThxWinControl::ThxWinControl;
    void WndProc(TMessage& Message) override {
      if (Message.Msg == CM_FONTCHANGED) ++Changes;
      ThxWinControl::WndProc(Message);
    }
    int Changes = 0;
  };
  ThxWinControl form(nullptr);
  TFont big = form.Font();
  big.Height = -30;
  // The font is set while the form has no children, so the one change message counted below must
  // come from SetParent.
  form.SetFont(big);
  auto* child = new TListening(&form);
  child->SetParent(&form);
  EXPECT_EQ(child->Font().Height, -30);
  EXPECT_EQ(child->Changes, 1);
}

}  // namespace
}  // namespace zv
