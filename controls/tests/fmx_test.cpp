/*
 * Drives the forms through window messages, Qt events and modal loops, and checks the lists that
 * lock processes and windows. Messages go through a static hook, where a subscriber that marks one
 * as handled keeps it from the form; the size constraints work through the same hook.
 * Subscriptions, lock lists and the termination state outlive a single form, so the tests undo
 * what they set: subscribers are removed, Init is paired with DeInit and termination is reset. Two
 * lock tests need real window properties and therefore start X servers of their own, or skip when
 * there is none.
 */
#include <gtest/gtest.h>

#include <optional>

#include <xcb/xcb.h>

#include <QPointer>
#include <QTest>
#include <QTimer>

#include <cstring>

#include "HX.ForegroundWindowLock.h"
#include "HX.Forms.FMX.h"
#include "HX.Screens.h"
#include "test_app.h"
#include "xvfb.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Creates the application before a test builds a form, which is a QWidget and cannot exist without
// it. The lock tests make no widgets and so do without this fixture.
class FMXTest : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureApp(); }
};

// A result of true means that the form goes on with the message. The built counter is compared
// with its earlier value because it is static and other tests may have raised it.
TEST_F(FMXTest, NoSubscribersBuildNothingAndLetTheFormContinue) {
  fmx::ThxForm form;
  int before = ThxMessageHook::MessagesBuilt();
  for (uint32_t msg : {uint32_t(WM_MOUSEMOVE), uint32_t(WM_LBUTTONDOWN), uint32_t(WM_NCACTIVATE),
                       uint32_t(WM_ACTIVATEAPP), uint32_t(WM_GETMINMAXINFO), uint32_t(WM_KEYDOWN)}) {
    TMessage m{msg, 0, 0, 0};
    EXPECT_TRUE(ThxMessageHook::ProcessMessage(&form, m));
  }
  TMessage k{WM_KEYDOWN, 65, 0, 0};
  EXPECT_TRUE(ThxMessageHook::ProcessMessageKey(&form, k, 0, u'a', 65, WM_KEYDOWN));
  EXPECT_EQ(ThxMessageHook::MessagesBuilt(), before);
}

// A form that counts the mouse downs it gets.
class ClickForm : public fmx::ThxForm {
 public:
  int downs = 0;

 protected:
  // Does not call the base, so the count is the only effect of a press that gets this far.
  void MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, QPointF) override { ++downs; }
};

TEST_F(FMXTest, HandledMouseMessageNeverReachesTheForm) {
  ClickForm form;
  form.resize(100, 100);
  form.show();
  QTest::mouseClick(&form, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(form.downs, 1);
  std::vector<ThxMouseState> states;
  // Only the press is marked as handled. The release still reaches the subscriber, hence both
  // states in the list, while the form's own count stays at 1 until the subscription is gone.
  int id = ThxMessageHook::SubscribeMouse([&](const void* sender, ThxHookMsgMouse& m) {
    EXPECT_EQ(sender, &form);
    states.push_back(m.MouseState());
    if (m.MouseState() == msDown) {
      EXPECT_EQ(m.Button(), ThxMouseButton::mbLeft);
      EXPECT_TRUE(m.ShiftState() & platform::ssLeft);
      m.SetHandled(true);
    }
  });
  QTest::mouseClick(&form, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(form.downs, 1);
  EXPECT_EQ(states, (std::vector<ThxMouseState>{msDown, msUp}));
  ThxMessageHook::UnsubscribeMouse(id);
  QTest::mouseClick(&form, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(form.downs, 2);
}

TEST_F(FMXTest, UnsubscribeOfNothingLeavesTheCountersAlone) {
  int before = ThxMessageHook::SubscriberCount(etKey);
  int id = ThxMessageHook::SubscribeKey([](const void*, ThxHookMsgKey&) {});
  EXPECT_EQ(ThxMessageHook::SubscriberCount(etKey), before + 1);
  ThxMessageHook::UnsubscribeKey(id);
  ThxMessageHook::UnsubscribeKey(id);       // already gone
  ThxMessageHook::UnsubscribeKey(987654);   // never there
  EXPECT_EQ(ThxMessageHook::SubscriberCount(etKey), before);
  // Key events have a subscribe call of their own, so the general one refuses them with an id of
  // 0. Likewise, the general unsubscribe must not push the mouse counter below 0.
  EXPECT_EQ(ThxMessageHook::SubscribeOther(etKey, [](const void*, ThxHookMsgOther&) {}), 0);
  ThxMessageHook::UnsubscribeOther(5, etMouse);
  EXPECT_EQ(ThxMessageHook::SubscriberCount(etMouse), 0);
}

TEST_F(FMXTest, KeyMessagesCarryTypeAndState) {
  fmx::ThxForm form;
  // Each row pairs a message with the type and state the subscriber should see. The character
  // messages count as key down, and the system variants differ from the plain ones only in type.
  struct Case {
    uint32_t msg;
    ThxKeyType type;
    ThxKeyState state;
  } cases[] = {{WM_KEYDOWN, ktNorm, ksDown}, {WM_KEYUP, ktNorm, ksUp}, {WM_SYSKEYDOWN, ktSys, ksDown},
               {WM_SYSKEYUP, ktSys, ksUp},   {WM_SYSCHAR, ktSys, ksDown}, {WM_CHAR, ktNorm, ksDown}};
  ThxHookMsgKey* last = nullptr;
  ThxKeyType type{};
  ThxKeyState state{};
  uint16_t key = 0;
  int id = ThxMessageHook::SubscribeKey([&](const void*, ThxHookMsgKey& m) {
    // The values are copied out during the callback. The pointer kept in last is only compared
    // with null afterwards, so the message object need not outlive the call.
    type = m.KeyType(), state = m.KeyState(), key = m.Key();
    last = &m;
    // Key 65 in the loop stays unhandled and gives true; key 66 below is handled, so
    // ProcessMessageKey returns false.
    m.SetHandled(m.Key() == 66);
  });
  for (auto& c : cases) {
    TMessage m{c.msg, 65, 0, 0};
    EXPECT_TRUE(ThxMessageHook::ProcessMessageKey(&form, m, 0, u'a', 65, c.msg));
    EXPECT_EQ(type, c.type) << c.msg;
    EXPECT_EQ(state, c.state) << c.msg;
  }
  TMessage b{WM_KEYDOWN, 66, 0, 0};
  EXPECT_FALSE(ThxMessageHook::ProcessMessageKey(&form, b, platform::ssCtrl, u'b', 66, WM_KEYDOWN));
  EXPECT_EQ(key, 66);
  EXPECT_NE(last, nullptr);
  ThxMessageHook::UnsubscribeKey(id);
}

TEST_F(FMXTest, ConstraintsWriteTheTrackingSizeAndUnhookAtZero) {
  fmx::ThxForm form;
  ThxConstraints& c = form.Constraints();
  EXPECT_FALSE(c.Hooked());
  // The limits are fractional here but the tracking size is whole: 120.4 becomes 120 and 300.6
  // becomes 301.
  c.SetMinWidth(120.4f);
  c.SetMaxHeight(300.6f);
  EXPECT_TRUE(c.Hooked());
  MINMAXINFO info;
  // The maximum starts at 5000 on both axes, so an axis without a limit can be told from one that
  // was written: Y becomes 301 and X keeps 5000.
  info.ptMaxTrackSize = {5000, 5000};
  TMessage m{WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info), 0};
  EXPECT_FALSE(ThxMessageHook::ProcessMessage(&form, m));  // handled
  EXPECT_EQ(info.ptMinTrackSize.X, 120);
  EXPECT_EQ(info.ptMinTrackSize.Y, 0);
  EXPECT_EQ(info.ptMaxTrackSize.Y, 301);
  EXPECT_EQ(info.ptMaxTrackSize.X, 5000);
  // The limits must reach the Qt widget as well, not just the answer to the message.
  EXPECT_EQ(form.minimumWidth(), 120);
  EXPECT_EQ(form.maximumHeight(), 301);

  // Another form's message is not this one's.
  fmx::ThxForm other;
  MINMAXINFO untouched;
  TMessage o{WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&untouched), 0};
  EXPECT_TRUE(ThxMessageHook::ProcessMessage(&other, o));
  EXPECT_EQ(untouched.ptMinTrackSize.X, 0);

  // Zero stands for no limit. Once the last limit is gone the object leaves the hook, which is why
  // the subscriber count is 0 and the message passes through unhandled again.
  c.SetMinWidth(0);
  c.SetMaxHeight(0);
  EXPECT_FALSE(c.Hooked());
  EXPECT_EQ(ThxMessageHook::SubscriberCount(etGetMinMaxInfo), 0);
  MINMAXINFO again;
  TMessage a{WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&again), 0};
  EXPECT_TRUE(ThxMessageHook::ProcessMessage(&form, a));
  EXPECT_EQ(again.ptMinTrackSize.X, 0);

  int w = 50, h = 900;
  c.SetMinWidth(99.5f);
  c.SetMaxHeight(400);
  // The integer overload changes its arguments in place: a width of 50 rises to the minimum and a
  // height of 900 drops to 400. The float overload below keeps the exact 99.5 and leaves a height
  // of 10 alone, since no minimum height is set.
  c.ConstrainResize(0, 0, w, h);
  EXPECT_EQ(w, 100);  // 99.5 rounds to even
  EXPECT_EQ(h, 400);
  float fw = 50, fh = 10;
  c.ConstrainResize(0.f, 0.f, fw, fh);
  EXPECT_FLOAT_EQ(fw, 99.5f);
  EXPECT_FLOAT_EQ(fh, 10);
}

TEST_F(FMXTest, ModalCallbackHoldsTheShowingWhileMessagesFlow) {
  fmx::ThxForm form;
  int asked = 0;
  bool timerRan = false;
  QTimer::singleShot(10, [&] { timerRan = true; });
  // Setting wait to true puts off the showing, and the callback is asked again later. The first
  // call comes before the 10 ms timer has run, so there must be at least two; the last one sets a
  // result, and the form ends without having been visible.
  form.OnModalCallBack = [&](fmx::ThxForm* f, bool& wait) {
    ++asked;
    wait = !timerRan;
    if (timerRan) f->SetModalResult(fmx::mrOk);
  };
  EXPECT_EQ(form.hxShowModal(), fmx::mrOk);
  EXPECT_TRUE(timerRan);  // the loop kept running during the wait
  EXPECT_GT(asked, 1);
  EXPECT_FALSE(form.isVisible());  // never shown
  EXPECT_TRUE(form.CanShowModal());
}

TEST_F(FMXTest, FormFreedDuringTheWaitEndsWithCancel) {
  // The form is on the heap because the timer deletes it while hxShowModal is still running. That
  // call must notice the loss, stop using the object and return mrCancel; the test does not touch
  // the pointer afterwards.
  auto* form = new fmx::ThxForm;
  form->OnModalCallBack = [](fmx::ThxForm*, bool& wait) { wait = true; };
  QTimer::singleShot(10, [form] { delete form; });
  EXPECT_EQ(form->hxShowModal(), fmx::mrCancel);
}

TEST_F(FMXTest, ModalLoopEndsWithItsResult) {
  fmx::ThxForm form;
  form.resize(50, 50);
  // The timer is set before the blocking call and fires inside the modal loop. That is the only
  // place where the form can be seen visible, refuse a second modal showing and receive the result
  // that ends the loop.
  QTimer::singleShot(20, [&] {
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.CanShowModal());
    form.SetModalResult(fmx::mrOk);
  });
  EXPECT_EQ(form.hxShowModal(), fmx::mrOk);
  EXPECT_FALSE(form.isVisible());
}

TEST_F(FMXTest, ResizeNotificationsAndScaleChange) {
  auto right = MakeScreen(1000, 800, 144, false);
  // A second monitor at 144 dpi starts at x 1000, right beside the 96 dpi one, so moving the form
  // across that line changes its scale.
  right.Info.Left = 1000;
  ThxScreensOverride screens({MakeScreen(1000, 800, 96), right});
  fmx::ThxForm form;
  int begins = 0, ends = 0, scales = 0;
  auto& mm = ThxMessageManager::DefaultManager();
  int b = mm.SubscribeToMessage<ThxMessageSizeBegin>([&](const void* s, ThxMessageSizeBegin&) {
    EXPECT_EQ(s, &form);
    ++begins;
  });
  int e = mm.SubscribeToMessage<ThxMessageSizeEnd>([&](const void*, ThxMessageSizeEnd&) { ++ends; });
  // This message carries the form as its value and has no sender, unlike the size message above,
  // where the form is the sender.
  int c = mm.SubscribeToMessage<ThxScaleChangedMessage>([&](const void* s, ThxScaleChangedMessage& m) {
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(m.Value(), &form);
    ++scales;
  });
  form.SetBounds(10, 10, 100, 100);
  form.show();
  form.StartWindowResize();
  EXPECT_TRUE(form.Resizing());
  EXPECT_TRUE(form.WantProportionalSizing());
  // No system move loop is involved here: releasing the left button on the form is what ends the
  // resize. The pair must give exactly one begin and one end.
  QTest::mouseRelease(&form, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(form.Resizing());
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(ends, 1);
  form.SetBounds(1100, 10, 120, 100);  // now on the 144-dpi monitor
  test::DrainEvents();
  EXPECT_EQ(scales, 1);
  // The callbacks refer to local counters and to the form, so they must be gone from the shared
  // manager before this test returns.
  mm.Unsubscribe<ThxMessageSizeBegin>(b);
  mm.Unsubscribe<ThxMessageSizeEnd>(e);
  mm.Unsubscribe<ThxScaleChangedMessage>(c);
}

// The work area is 1000 by 760. A form at 900, 700 with size 300 by 200 would end at 1200 and 900,
// so it moves to 700 and 560 and keeps its size; only one larger than the area is made smaller.
TEST_F(FMXTest, FitInWorkArea) {
  auto screen = MakeScreen(1000, 800, 96);
  screen.WorkArea = TRect(0, 0, 1000, 760);
  ThxScreensOverride screens({screen});
  fmx::ThxForm form;
  struct Case {
    QRect before, after;
  } cases[] = {
      {{100, 100, 300, 200}, {100, 100, 300, 200}},   // inside: unchanged
      {{900, 700, 300, 200}, {700, 560, 300, 200}},   // moved back in
      {{-50, 10, 1200, 900}, {0, 0, 1000, 760}},      // shrunk to the work area
  };
  for (auto& c : cases) {
    form.setGeometry(c.before);
    form.CheckFitInMonitorWorkArea();
    EXPECT_EQ(form.geometry(), c.after);
  }
}

TEST(ForegroundWindowLock, ListsProcessesAndWindows) {
  EXPECT_FALSE(ThxForegroundWindowLock::IsLocked(42));  // not initialised
  // Before Init an added lock is dropped, so the next check still finds 42 unlocked.
  ThxForegroundWindowLock::AddLock(42);
  EXPECT_FALSE(ThxForegroundWindowLock::IsLocked(42));
  ThxForegroundWindowLock::Init();
  ThxForegroundWindowLock::AddLock(42);
  // Locks on the same process are counted: two adds need two removes before the process is free
  // again.
  ThxForegroundWindowLock::AddLock(42);
  ThxForegroundWindowLock::RemLock(42);
  EXPECT_TRUE(ThxForegroundWindowLock::IsLocked(42));  // one of two removed
  ThxForegroundWindowLock::RemLock(42);
  EXPECT_FALSE(ThxForegroundWindowLock::IsLocked(42));
  // Windows have a list of their own. The number need not belong to an existing window for an
  // entry to be added and found.
  ThxForegroundWindowLock::AddLockWindow(0x1234);
  EXPECT_TRUE(ThxForegroundWindowLock::IsLockedWindow(0x1234));
  ThxForegroundWindowLock::RemLockWindow(0x1234);
  EXPECT_FALSE(ThxForegroundWindowLock::IsLockedWindow(0x1234));
  ThxForegroundWindowLock::EnterDeactivateLock();
  EXPECT_TRUE(ThxForegroundWindowLock::IsDeactivateLock());
  ThxForegroundWindowLock::LeaveDeactivateLock();
  EXPECT_FALSE(ThxForegroundWindowLock::IsDeactivateLock());
  ThxForegroundWindowLock::DeInit();
}

// A window with a _NET_WM_PID of Pid on the display of $DISPLAY, kept while
// the object lives.
class TPidWindow {
 public:
  // A null display name makes xcb use $DISPLAY as it is at this moment, so a test must set the
  // variable first. If the connection fails, the constructor stops early and Window stays 0;
  // callers check Ok before using it.
  explicit TPidWindow(uint32_t Pid) : FConnection(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(FConnection)) return;
    Screen = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data;
    Window = xcb_generate_id(FConnection);
    xcb_create_window(FConnection, XCB_COPY_FROM_PARENT, Window, Screen->root, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, Screen->root_visual, 0, nullptr);
    const char name[] = "_NET_WM_PID";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(FConnection, xcb_intern_atom(FConnection, 0, strlen(name), name), nullptr);
    // The property is one 32-bit cardinal holding the process id. The window is not mapped, which
    // does not matter for reading a property.
    xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, Window, atom->atom, XCB_ATOM_CARDINAL, 32, 1, &Pid);
    free(atom);
    // A round trip: the property is there before another connection reads it.
    free(xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr));
  }
  // Closing the connection also makes the server destroy the window, so its id is of use only
  // while this object lives.
  ~TPidWindow() { xcb_disconnect(FConnection); }
  bool Ok() const { return !xcb_connection_has_error(FConnection); }
  xcb_screen_t* Screen = nullptr;
  xcb_window_t Window = 0;

 private:
  xcb_connection_t* FConnection;
};

TEST(ForegroundWindowLock, WindowOfALockedProcessIsLocked) {
  test::XvfbServer x;
  if (x.Display().empty()) GTEST_SKIP() << "no Xvfb";
  // This must precede TPidWindow, which connects through the variable, and the process query,
  // which looks at the same display.
  test::ScopedEnv display("DISPLAY", x.Display());
  TPidWindow w(4242);
  ASSERT_TRUE(w.Ok());
  ThxForegroundWindowLock::Init();
  EXPECT_EQ(ThxForegroundWindowLock::WindowProcess(w.Window), 4242);
  // The process is known by now but not yet listed. Adding its id locks the window without the
  // window itself being added.
  EXPECT_FALSE(ThxForegroundWindowLock::IsLockedWindow(w.Window));
  ThxForegroundWindowLock::AddLock(4242);
  EXPECT_TRUE(ThxForegroundWindowLock::IsLockedWindow(w.Window));
  EXPECT_EQ(ThxForegroundWindowLock::WindowProcess(w.Screen->root), -1);  // no such property
  ThxForegroundWindowLock::DeInit();
}

// The queries keep one connection; it follows $DISPLAY to another server
// and survives its server going.
TEST(ForegroundWindowLock, QueriesFollowTheDisplayAndOutliveItsServer) {
  // The servers sit in optionals so that one can be stopped in the middle of the test.
  std::optional<test::XvfbServer> first(std::in_place), second(std::in_place);
  if (first->Display().empty() || second->Display().empty()) GTEST_SKIP() << "no Xvfb";
  ThxForegroundWindowLock::Init();
  std::optional<test::ScopedEnv> display(std::in_place, "DISPLAY", first->Display());
  {
    TPidWindow a(111);
    ASSERT_TRUE(a.Ok());
    EXPECT_EQ(ThxForegroundWindowLock::WindowProcess(a.Window), 111);
    display.reset();
    display.emplace("DISPLAY", second->Display());
    TPidWindow b(222);
    ASSERT_TRUE(b.Ok());
    // Two servers may hand out the same window id, so it is the process number, 222 and not 111,
    // that shows which server answered.
    EXPECT_EQ(ThxForegroundWindowLock::WindowProcess(b.Window), 222);
  }
  // The connection's server goes: nothing to answer there, and the next
  // display is asked on a connection of its own.
  second.reset();
  // The second server has stopped while $DISPLAY still names it. The query must report -1 and not
  // hang or end the process on the dead connection.
  EXPECT_EQ(ThxForegroundWindowLock::WindowProcess(0x1234), -1);
  display.reset();
  display.emplace("DISPLAY", first->Display());
  TPidWindow c(333);
  ASSERT_TRUE(c.Ok());
  EXPECT_EQ(ThxForegroundWindowLock::WindowProcess(c.Window), 333);
  ThxForegroundWindowLock::DeInit();
}

TEST(ForegroundWindowLock, AnUnmatchedLeaveKeepsTheNextEntersLock) {
  ThxForegroundWindowLock::Init();
  // If this leave took a counter to -1, the enter that follows would only bring it back to 0 and
  // the lock would not hold.
  ThxForegroundWindowLock::LeaveDeactivateLock();
  ThxForegroundWindowLock::EnterDeactivateLock();
  EXPECT_TRUE(ThxForegroundWindowLock::IsDeactivateLock());
  ThxForegroundWindowLock::LeaveDeactivateLock();
  EXPECT_FALSE(ThxForegroundWindowLock::IsDeactivateLock());
  ThxForegroundWindowLock::DeInit();
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST_F(FMXTest, TerminationEndsTheWaitAndTheLoopWithCancel) {
  {
    fmx::ThxForm form;
    form.OnModalCallBack = [](fmx::ThxForm*, bool& wait) { wait = true; };
    // The callback would hold the form back forever, so only the termination can end this wait.
    QTimer::singleShot(10, [] { fmx::ThxForm::TerminateModalLoops(); });
    EXPECT_EQ(form.hxShowModal(), fmx::mrCancel);
  }
  {
    fmx::ThxForm form;
    // Termination stays in force after the first form is gone, so a new form is cancelled too,
    // even with a result already set.
    form.SetModalResult(fmx::mrOk);  // would end the loop, but termination wins
    EXPECT_EQ(form.hxShowModal(), fmx::mrCancel);
  }
  // The state belongs to the class and not to a form; left set, it would cancel modal showings in
  // whatever test runs next.
  fmx::ThxForm::ResetTermination();
}

}  // namespace
}  // namespace zv
