/*
 * Exercises ThxForm end to end: scaling between monitors of different density, placement, modal
 * and popup states, and its answers to size, theme and caption messages. Tests that depend on
 * monitors install made-up ones through ThxScreensOverride before building a form, then move, show
 * or message the form and compare exact bounds. TTestForm supplies a small control tree laid out
 * for 96 dpi and records what reaches it. Code that must run inside a modal loop is queued with a
 * zero-delay timer before the call that blocks. The top window, main form, modal level and
 * termination flag outlive a single form, so tests that set them put them back.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>
#include <cmath>
#include <stdexcept>
#include <algorithm>
#include <vector>

#include "HX.Screens.h"
#include "HX.Strings.h"
#include "HXform.Base.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

// Left places the monitor on the desktop. With a width of 1920, Monitor(0, ...) and Monitor(1920,
// ...) touch without overlapping, so an x of 2020 lies on the second one.
ThxScreen Monitor(int Left, int PPI, bool Primary) {
  ThxScreen s = MakeScreen(1920, 1080, PPI, Primary);
  s.Info.Left = Left;
  s.Info.DeviceName = Primary ? "TEST-1" : "TEST-2";
  return s;
}

// A windowed child that counts the theme refreshes it receives.
class TRefreshCounter : public ThxWinControl {
 public:
  using ThxWinControl::ThxWinControl;
  // The message is counted and then still passed on, so the counter observes the refresh without
  // swallowing it.
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_HX_THEMEREFRESH) ++Refreshes;
    ThxWinControl::WndProc(Message);
  }
  int Refreshes = 0;
};

// A form built like one read from a form file at 96 dpi: a top bar with an
// edit-sized child, a client area below.
class TTestForm : public ThxForm {
 public:
  // The bounds are the 96 dpi lengths that the expected values below start from. InitTheme comes
  // last because it can rescale the form at once (on a 144 dpi monitor it does), and the children
  // must exist by then to be scaled with it.
  TTestForm() : ThxForm(nullptr, false) {
    SetBounds(100, 100, 400, 300);
    Bar = new TRefreshCounter(this);
    Bar->SetParent(this);
    Bar->SetBounds(0, 0, 400, 41);
    Bar->SetAlign(alTop);
    Edit = new ThxWinControl(this);
    Edit->SetParent(Bar);
    // Within the bar the edges are 8 and 128, 10 and 31. The scaling tests work from these edges
    // rather than from the width of 120.
    Edit->SetBounds(8, 10, 120, 21);
    Client = new ThxWinControl(this);
    Client->SetParent(this);
    Client->SetAlign(alClient);
    InitTheme();
  }
  // Activation and deactivation are recorded in order of arrival, which lets a test tell a modal
  // loop that was entered and left from one that never ran.
  void WndProc(TMessage& Message) override {
    if (Message.Msg == CM_ACTIVATE || Message.Msg == CM_DEACTIVATE) Messages.push_back(Message.Msg);
    ThxForm::WndProc(Message);
  }
  TRefreshCounter* Bar;
  ThxWinControl* Edit;
  ThxWinControl* Client;
  std::vector<uint32_t> Messages;
};

class FormTest : public ::testing::Test {
 protected:
  // The termination flag is shared by the whole process. It is cleared before and after the test
  // body, so a test that terminates the application cannot end the modal loops of the next one.
  void SetUp() override {
    test::EnsureApp();
    ResetApplicationTermination();
  }
  void TearDown() override { ResetApplicationTermination(); }
};

TEST_F(FormTest, MovingBetweenMonitorsScalesByTextHeights) {
  // The text height is 15 at 96 dpi. The font goes by the density instead: -11 x 120 / 96 is
  // -13.75, expected as -14, and -11 x 144 / 96 is -16.5, expected as -16.
  struct Case {
    int ppi, textHeight, fontHeight;
  } cases[] = {{144, 22, -16}, {120, 19, -14}};
  for (const Case& c : cases) {
    // Declared before the form, so the form is destroyed while the made-up monitors are still in
    // place.
    ThxScreensOverride screens({Monitor(0, 96, true), Monitor(1920, c.ppi, false)});
    TTestForm form;
    const int fontHeight = form.Font().Height;
    ASSERT_EQ(fontHeight, -11);
    form.Show();
    // Only the position changes here. Landing on the second monitor is what sets off the rescale,
    // from the unscaled width and height passed in.
    form.SetBounds(1920 + 100, 100, form.Width(), form.Height());
    EXPECT_EQ(form.PixelsPerInch(), c.ppi);
    EXPECT_EQ(form.TextHeight(), c.textHeight);
    EXPECT_DOUBLE_EQ(form.ScaledPercent(), c.textHeight / 15.0);
    EXPECT_DOUBLE_EQ(form.FontScaledPercent(), c.ppi / 96.0);
    // Lengths by the text heights, the font by the pixels per inch.
    EXPECT_EQ(form.Font().Height, c.fontHeight) << c.ppi;
    // At a text height of 22, 400 x 22 / 15 is 586.67 and gives 587, and 41 becomes 60.
    EXPECT_EQ(form.Bar->Width(), MulDivRound(400, c.textHeight, 15));
    EXPECT_EQ(form.Bar->Height(), MulDivRound(41, c.textHeight, 15));
    // Both edges are rounded and then subtracted: at 22 that is 188 - 12 = 176, at 19 it is 162 -
    // 10 = 152.
    EXPECT_EQ(form.Edit->Width(), MulDivRound(128, c.textHeight, 15) - MulDivRound(8, c.textHeight, 15));
    EXPECT_EQ(form.Client->Top(), form.Bar->Height());
    // Rescaled while visible, and shown again afterwards.
    EXPECT_TRUE(form.Widget()->isVisible());
    // The way back starts from the enlarged size and must not drift: 587 x 15 / 22 is 400.2, which
    // rounds to the original 400.
    form.SetBounds(100, 100, form.Width(), form.Height());
    EXPECT_EQ(form.TextHeight(), 15);
    EXPECT_DOUBLE_EQ(form.ScaledPercent(), 1.0);
    EXPECT_EQ(form.Bar->Width(), 400);
    EXPECT_EQ(form.Edit->BoundsRect(), TRect(8, 10, 128, 31));
    EXPECT_EQ(form.Font().Height, fontHeight);
  }
}

TEST_F(FormTest, DPIChangedWithTheSameDPIOrUnscaledChangesNothing) {
  ThxScreensOverride screens({Monitor(0, 96, true)});
  TTestForm form;
  EXPECT_FALSE(form.DPIChanged(96, nullptr));
  // With scaling switched off even a different density is refused, so the density and the widths
  // stay as they were.
  form.SethxScaled(false);
  EXPECT_FALSE(form.DPIChanged(144, nullptr));
  EXPECT_EQ(form.PixelsPerInch(), 96);
  EXPECT_EQ(form.Bar->Width(), 400);
  // Nothing rescaled: the theme call sends the refresh down itself, once.
  form.Bar->Refreshes = 0;
  form.InitTheme();
  EXPECT_EQ(form.Bar->Refreshes, 1);
  // Sent to the form, the message travels down to the bar, exactly once per call.
  form.Perform(WM_HX_THEMEREFRESH);
  EXPECT_EQ(form.Bar->Refreshes, 2);
}

TEST_F(FormTest, AFormMadeOnA144DpiMonitorStartsScaled) {
  ThxScreensOverride screens({Monitor(0, 144, true)});
  TTestForm form;
  EXPECT_EQ(form.TextHeight(), 22);
  // 41 x 22 / 15 is 60.13, so the bar is 60 high before the form was ever shown.
  EXPECT_EQ(form.Bar->Height(), MulDivRound(41, 22, 15));
  EXPECT_EQ(form.LastPixelsPerInch(), 144);
  // The refresh of the rescale reached the tree once.
  EXPECT_EQ(form.Bar->Refreshes, 1);
}

TEST_F(FormTest, DPIChangedWithARectangleTakesIt) {
  ThxScreensOverride screens({Monitor(0, 96, true)});
  TTestForm form;
  // The rectangle is 600 wide, while scaling the form's own 400 would give 587. The final
  // comparison can therefore tell that the proposed bounds won over the computed ones.
  const TRect proposed(50, 60, 650, 500);
  form.SethxScaled(true);
  // A message with no DPI is left to the default handling.
  form.Perform(WM_DPICHANGED, 0, reinterpret_cast<LPARAM>(&proposed));
  EXPECT_EQ(form.PixelsPerInch(), 96);
  // The density travels twice in the message, in the low and the high word, and the last parameter
  // is the address of the rectangle, which has to stay alive during the call.
  form.Perform(WM_DPICHANGED, (144 << 16) | 144, reinterpret_cast<LPARAM>(&proposed));
  EXPECT_EQ(form.PixelsPerInch(), 144);
  EXPECT_EQ(form.BoundsRect(), proposed);
}

TEST_F(FormTest, CentredFormKeepsItsCentreWhenScaled) {
  ThxScreensOverride screens({Monitor(0, 96, true)});
  TTestForm form;
  form.SetWantCentered(true);
  // The form covers 100 to 500 and 100 to 400, so its centre is (300, 250). At 3/2 it measures 600
  // x 450, which around that centre gives left 0 and top 25.
  form.ScaleBy(3, 2, nullptr);
  EXPECT_EQ(form.BoundsRect(), TRect(0, 25, 600, 475));
}

// A panel stand-in that records its paint locks.
class TLockingPanel : public ThxWinControl, public IhxFormPanel {
 public:
  using ThxWinControl::ThxWinControl;
  // The visibility at the moment of the lock is part of the record: a form that was hidden before
  // its panel was locked would leave "lock-hidden" and fail the comparison.
  bool LockPaint() override {
    Events.push_back(Widget()->isVisible() ? "lock" : "lock-hidden");
    return true;
  }
  bool UnLockPaint() override {
    Events.push_back("unlock");
    return true;
  }
  std::vector<std::string> Events;
};

TEST_F(FormTest, VisibleFormWithAPanelFirstLocksThePanelInsteadOfHiding) {
  ThxScreensOverride screens({Monitor(0, 96, true)});
  ThxForm form(nullptr);
  form.SetBounds(10, 10, 200, 100);
  auto* panel = new TLockingPanel(&form);
  panel->SetParent(&form);
  panel->SetAlign(alClient);
  form.ScaleBy(2, 1, nullptr);  // hidden: scaled at once, no lock
  EXPECT_TRUE(panel->Events.empty());
  form.Show();
  // The hidden form grew to 400 wide, and this call halves it back to 200, now on the visible path
  // that goes through the panel's lock.
  form.ScaleBy(1, 2, nullptr);
  EXPECT_EQ(panel->Events, (std::vector<std::string>{"lock", "unlock"}));
  EXPECT_TRUE(form.Widget()->isVisible());
  EXPECT_EQ(form.Width(), 200);
}

TEST_F(FormTest, ShowEventThatSetsTheResultNeverEntersTheLoop) {
  ThxScreensOverride screens({Monitor(0, 96, true)});
  TTestForm form;
  // The result is set during the show, before a loop could start. Nothing else here would end a
  // loop, so entering one would hang the test rather than fail it.
  form.OnShow = [](ThxForm* f) { f->SetModalResult(mrOk); };
  EXPECT_EQ(form.hxShowModal(), mrOk);
  EXPECT_TRUE(form.Messages.empty());
  EXPECT_FALSE(form.Widget()->isVisible());
  EXPECT_EQ(ApplicationModalLevel(), 0);
  // The library's loop goes in once: activation and deactivation are sent.
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(form.Messages, (std::vector<uint32_t>{CM_ACTIVATE, CM_DEACTIVATE}));
}

// A dialog opens where its Position says, as it shows: over the main form
// (or its owner's form), else in the middle of the main form's monitor
// (not of the whole desktop, half over the audience's screen), always
// inside that monitor's work area; poDesigned stays where it was put.
TEST_F(FormTest, ADialogOpensOverTheMainFormOrInTheMiddleOfItsMonitor) {
  ThxScreensOverride screens({Monitor(0, 96, true), Monitor(1920, 96, false)});
  TTestForm main;
  // The main form spans 2000 to 3200 and 100 to 900, centre (2600, 500). A dialog of 400 x 300
  // around it starts at (2400, 350). The second monitor's centre is (2880, 540), which gives
  // (2680, 390).
  main.SetBounds(2000, 100, 1200, 800);
  main.Show();
  ThxForm::SetMainForm(&main);
  struct TCase {
    TPosition Position;
    TRect Expected;
  } cases[] = {{poMainFormCenter, TRect(2400, 350, 2800, 650)},
               {poOwnerFormCenter, TRect(2400, 350, 2800, 650)},
               {poScreenCenter, TRect(2680, 390, 3080, 690)},
               {poDesktopCenter, TRect(2680, 390, 3080, 690)},
               {poDesigned, TRect(100, 100, 500, 400)}};
  for (const TCase& c : cases) {
    TTestForm dialog;
    dialog.SetPosition(c.Position);
    TRect shownAt;
    // The bounds are read inside the show event because the position has to be right by then, not
    // corrected afterwards. Setting the result there also lets ShowModal return.
    dialog.OnShow = [&](ThxForm* F) {
      shownAt = F->BoundsRect();
      F->SetModalResult(mrOk);
    };
    dialog.ShowModal();
    EXPECT_EQ(shownAt, c.Expected) << int(c.Position);
  }
  // Too large for the monitor: shrunk into its work area.
  main.SetBounds(1920, 0, 1920, 1080);
  TTestForm big;
  big.SetBounds(0, 0, 2500, 600);
  big.SetPosition(poMainFormCenter);
  // The width of 2500 is cut to the monitor's 1920, while the height of 600 fits and stays centred
  // on 540, from 240 to 840.
  EXPECT_EQ(big.PositionedBounds(), TRect(1920, 240, 3840, 840));
  // The main form is held as a plain pointer to a local object, so it is cleared before that
  // object goes out of scope.
  ThxForm::SetMainForm(nullptr);
}

TEST_F(FormTest, ModalLoopDisablesTheOtherWindowsAndRestoresTheTopWindow) {
  ThxScreensOverride screens({Monitor(0, 96, true)});
  TTestForm main, dialog;
  main.Show();
  ThxForm::SetTopWindow(&main);
  bool otherDisabled = false;
  ThxForm* topDuring = nullptr;
  // Queued before the blocking call below, the lambda runs once the modal loop handles events.
  // What holds only during the loop is captured there and checked after it.
  QTimer::singleShot(0, [&] {
    otherDisabled = !main.Widget()->isEnabled();
    topDuring = ThxForm::TopWindow();
    EXPECT_TRUE(dialog.Modal());
    // A value other than the plain mrCancel shows that the loop hands back the result it was given
    // instead of a fixed one.
    dialog.SetModalResult(mrCancel + 5);
  });
  EXPECT_EQ(dialog.hxShowModal(), mrCancel + 5);
  EXPECT_TRUE(otherDisabled);
  EXPECT_EQ(topDuring, &dialog);
  EXPECT_EQ(ThxForm::TopWindow(), &main);
  EXPECT_TRUE(main.Widget()->isEnabled());
  EXPECT_FALSE(dialog.Modal());
  EXPECT_EQ(dialog.Messages, (std::vector<uint32_t>{CM_ACTIVATE, CM_DEACTIVATE}));
  ThxForm::SetTopWindow(nullptr);
}

TEST_F(FormTest, TerminationDuringTheLoopEndsItWithCancel) {
  ThxScreensOverride screens({Monitor(0, 96, true)});
  TTestForm form;
  // No result is set by the test, so mrCancel has to come from the loop noticing the termination.
  QTimer::singleShot(0, [] { ApplicationTerminate(); });
  EXPECT_EQ(form.hxShowModal(), mrCancel);
  EXPECT_FALSE(form.Widget()->isVisible());
}

TEST_F(FormTest, CloseQueryCanKeepTheLoopGoing) {
  ThxScreensOverride screens({Monitor(0, 96, true)});
  TTestForm form;
  int asked = 0;
  // The first question counts to 1 and refuses, the second counts to 2 and agrees.
  form.OnCloseQuery = [&](ThxForm*, bool& CanClose) { CanClose = ++asked > 1; };
  QTimer::singleShot(0, [&] {
    form.Close();  // refused once
    // The second Close is queued from inside the first callback, so it is delivered by a loop that
    // survived the refusal.
    QTimer::singleShot(0, [&] { form.Close(); });
  });
  EXPECT_EQ(form.hxShowModal(), mrCancel);
  EXPECT_EQ(asked, 2);
}

TEST_F(FormTest, VisibleFormCannotBeModalAndNothingChanges) {
  ThxScreensOverride screens({Monitor(0, 96, true)});
  TTestForm form, top;
  // A different top window is set first, so that a failed call which had already replaced it would
  // be noticed.
  ThxForm::SetTopWindow(&top);
  form.Show();
  try {
    form.hxShowModal();
    FAIL() << "no error";
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Cannot make a visible window modal");
  }
  EXPECT_THROW(form.Popup(), EInvalidOperation);
  EXPECT_FALSE(form.InPopup());
  EXPECT_EQ(ThxForm::TopWindow(), &top);
  EXPECT_EQ(ApplicationModalLevel(), 0);
  ThxForm::SetTopWindow(nullptr);
}

TEST_F(FormTest, ExceptionInTheShowRestoresEverything) {
  ThxScreensOverride screens({Monitor(0, 96, true)});
  TTestForm main, form;
  main.Show();
  // The exception leaves through hxShowModal to the caller. By then the form must be hidden again,
  // the other windows enabled and the modal level back at 0.
  form.OnShow = [](ThxForm*) { throw std::runtime_error("show failed"); };
  EXPECT_THROW(form.hxShowModal(), std::runtime_error);
  EXPECT_FALSE(form.Widget()->isVisible());
  EXPECT_FALSE(form.Modal());
  EXPECT_TRUE(main.Widget()->isEnabled());
  EXPECT_EQ(ThxForm::TopWindow(), nullptr);
  EXPECT_EQ(ApplicationModalLevel(), 0);
}

TEST_F(FormTest, FormFreedInItsOwnLoopEndsWithCancel) {
  ThxScreensOverride screens({Monitor(0, 96, true)});
  TTestForm main;
  main.Show();
  auto* form = new TTestForm;
  // The form is deleted while its own hxShowModal is still on the stack, so that method may not
  // touch a member once the loop ends. After the call the pointer dangles, hence the checks look
  // at the main form and the shared state alone.
  QTimer::singleShot(0, [&] { delete form; });
  EXPECT_EQ(form->hxShowModal(), mrCancel);
  EXPECT_TRUE(main.Widget()->isEnabled());
  EXPECT_EQ(ThxForm::TopWindow(), nullptr);
  EXPECT_EQ(ApplicationModalLevel(), 0);
}

TEST_F(FormTest, PopupHoldsTheModalStateUntilCloseUpOrDestruction) {
  ThxScreensOverride screens({Monitor(0, 96, true)});
  TTestForm main;
  main.Show();
  ThxForm::SetTopWindow(&main);
  {
    TTestForm wait;
    // Popup returns at once instead of running a loop, so the modal state can be inspected
    // directly in the lines that follow.
    wait.Popup();
    EXPECT_TRUE(wait.InPopup());
    EXPECT_TRUE(wait.Widget()->isVisible());
    EXPECT_EQ(ThxForm::TopWindow(), &wait);
    EXPECT_FALSE(main.Widget()->isEnabled());
    EXPECT_TRUE(wait.Messages.empty());  // no activation of its own
    wait.CloseUp();
    EXPECT_FALSE(wait.InPopup());
    EXPECT_TRUE(wait.Widget()->isVisible());  // closing up does not hide
    EXPECT_EQ(ThxForm::TopWindow(), &main);
    EXPECT_TRUE(main.Widget()->isEnabled());
    // Popup throws on a visible form, and CloseUp left this one showing, so it is hidden before
    // the second call.
    wait.SetVisible(false);
    wait.Popup();
    EXPECT_FALSE(main.Widget()->isEnabled());
  }
  // Freed in the popup state: that state ended first.
  EXPECT_TRUE(main.Widget()->isEnabled());
  EXPECT_EQ(ThxForm::TopWindow(), &main);
  EXPECT_EQ(ApplicationModalLevel(), 0);
  ThxForm::SetTopWindow(nullptr);
}

TEST_F(FormTest, FitsIntoTheWorkAreaOfItsMonitor) {
  ThxScreen s = Monitor(0, 96, true);
  // The work area ends 40 above the monitor's bottom edge. A form at 900 to 1200 is therefore
  // moved up by 160 to 740, and one reaching 2100 is moved left by 180 to 1520.
  s.WorkArea = TRect(0, 0, 1920, 1040);
  ThxScreensOverride screens({s});
  struct Case {
    TRect from, to;
  } cases[] = {
      {TRect(100, 100, 500, 400), TRect(100, 100, 500, 400)},
      {TRect(1700, 900, 2100, 1200), TRect(1520, 740, 1920, 1040)},
      {TRect(-50, -20, 350, 280), TRect(0, 0, 400, 300)},
      {TRect(10, 10, 2500, 1500), TRect(0, 0, 1920, 1040)},
  };
  for (const Case& c : cases) {
    ThxForm form(nullptr);
    form.SetBoundsRect(c.from);
    form.CheckFitInMonitorWorkArea();
    EXPECT_EQ(form.BoundsRect(), c.to);
  }
}

TEST_F(FormTest, ConstraintsBecomeTheTrackingSizes) {
  ThxScreensOverride screens({Monitor(0, 96, true)});
  ThxForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  form.Constraints().SetMinWidth(200);
  form.Constraints().SetMaxHeight(400);
  MINMAXINFO info;
  // All four values are filled in beforehand. The minimum width and maximum height have a
  // constraint and are replaced; the 2 and the 3000 have none and must come back unchanged.
  info.ptMinTrackSize = {1, 2};
  info.ptMaxTrackSize = {3000, 4000};
  form.Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.X, 200);
  EXPECT_EQ(info.ptMinTrackSize.Y, 2);
  EXPECT_EQ(info.ptMaxTrackSize.X, 3000);
  EXPECT_EQ(info.ptMaxTrackSize.Y, 400);
  // The same limits also have to reach the Qt widget.
  EXPECT_EQ(form.Widget()->minimumWidth(), 200);
  EXPECT_EQ(form.Widget()->maximumHeight(), 400);
}

TEST_F(FormTest, SizeMoveStateFollowsTheMessages) {
  ThxForm form(nullptr);
  form.Perform(WM_ENTERSIZEMOVE);
  EXPECT_TRUE(form.InSize());
  form.Perform(WM_EXITSIZEMOVE);
  EXPECT_FALSE(form.InSize());
}

TEST_F(FormTest, TheFormIsTheDPIStateOfItsControls) {
  ThxScreensOverride screens({Monitor(0, 144, true)});
  TTestForm form;
  // The edit sits two levels down, inside the bar, so the lookup has to climb past its direct
  // parent to find the form's state.
  EXPECT_DOUBLE_EQ(GetControlScaledPercent(form.Edit), 22.0 / 15.0);
  EXPECT_EQ(GetControlPixelsPerInch(form.Edit), 144);
}

}  // namespace
}  // namespace zv

#include <QMenuBar>

namespace zv {
namespace {

TEST_F(FormTest, MainMenuSitsAboveTheClientArea) {
  ThxScreensOverride screens({Monitor(0, 96, true)});
  ThxForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  auto* child = new ThxWinControl(&form);
  child->SetParent(&form);
  child->SetAlign(alClient);
  EXPECT_EQ(form.MenuBarRect(), TRect());
  auto* menu = new QMenuBar;
  menu->addMenu(QStringLiteral("File"));
  form.SetMainMenu(menu);
  EXPECT_EQ(ThxForm::MenuForm(), &form);
  // The expected bar height is the menu's own hint, but at least 20. That strip is taken from the
  // client area, so the aligned child shrinks by the same amount.
  const int bar = std::max(20, menu->sizeHint().height());
  EXPECT_EQ(form.MenuBarRect(), TRect(0, 0, 300, bar));
  EXPECT_EQ(form.ClientHeight(), 200 - bar);
  EXPECT_EQ(child->Height(), 200 - bar);
  EXPECT_EQ(menu->geometry(), QRect(0, 0, 300, bar));
  EXPECT_FALSE(form.MenuScaled());
  // Taking the menu away gives the strip back and clears the shared menu form.
  form.SetMainMenu(nullptr);
  EXPECT_EQ(ThxForm::MenuForm(), nullptr);
  EXPECT_EQ(form.ClientHeight(), 200);
}

// The main window's menus, on a monitor of each density: every one lies
// inside the bar, none is moved into the overflow button.
TEST_F(FormTest, EveryTopLevelMenuLiesInsideTheMenuBarAtEachDensity) {
  for (int ppi : {96, 192}) {
    ThxScreensOverride screens({Monitor(0, 96, true), Monitor(1920, ppi, false)});
    ThxForm form(nullptr);
    form.SetBounds(1920 + 10, 10, 640, 400);
    auto* menu = new QMenuBar;
    std::vector<QAction*> menus;
    for (const char* caption : {"File", "Profiles", "Help"})
      menus.push_back(menu->addMenu(QString::fromLatin1(caption))->menuAction());
    form.SetMainMenu(menu);
    form.Show();
    // The rectangle starts at (0, 0) because actionGeometry reports places relative to the menu
    // bar, not to the form.
    const QRect bar(QPoint(0, 0), menu->size());
    EXPECT_EQ(bar.height(), form.MenuBarRect().Height()) << ppi;
    EXPECT_GE(bar.height(), menu->sizeHint().height()) << ppi;
    for (QAction* item : menus) {
      const QRect place = menu->actionGeometry(item);
      // The empty check is needed besides the containment: an item the bar has no room for has no
      // place of its own.
      EXPECT_FALSE(place.isEmpty()) << item->text().toStdString() << " at " << ppi << " dpi";
      EXPECT_TRUE(bar.contains(place)) << item->text().toStdString() << " at " << ppi << " dpi";
    }
  }
}

TEST_F(FormTest, VisibleReadyOnceShownAndTheThemeChangeRefreshesLater) {
  ThxScreensOverride screens({Monitor(0, 96, true)});
  TTestForm form;
  EXPECT_FALSE(form.VisibleReady());
  form.Show();
  // Hiding does not undo the ready state; having been shown once is enough.
  form.SetVisible(false);
  EXPECT_TRUE(form.VisibleReady());
  // Building the form already sent a refresh, so the count restarts here and what follows belongs
  // to the theme change.
  form.Bar->Refreshes = 0;
  EXPECT_EQ(form.Perform(WM_THEMECHANGED), 1);
  EXPECT_EQ(form.Bar->Refreshes, 0);  // posted, not sent
  test::DrainEvents();
  EXPECT_EQ(form.Bar->Refreshes, 1);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST_F(FormTest, CaptionStaysActiveWhileAPopupOfTheFormHasTheFocus) {
  ThxScreensOverride screens({Monitor(0, 96, true)});
  TTestForm form, popup;
  form.Show();
  form.Perform(WM_NCACTIVATE, 1);
  EXPECT_TRUE(form.CaptionActive());
  // Another window of ours takes the focus: the caption goes inactive...
  popup.Show();
  popup.Widget()->activateWindow();
  test::DrainEvents();
  // The focus must really be on a window of this application, otherwise the deactivation below
  // would test a different case.
  ASSERT_NE(QApplication::activeWindow(), nullptr);
  form.Perform(WM_NCACTIVATE, 0);
  EXPECT_FALSE(form.CaptionActive());
  // ...unless it is the form's open popup container (only its presence counts here).
  int container = 0;
  form.SetActivePopupContainer(reinterpret_cast<ThxPopupContainer*>(&container));
  // The caption was left inactive above, so it is activated again first; otherwise there would be
  // no active state for the open popup to preserve.
  form.Perform(WM_NCACTIVATE, 1);
  form.Perform(WM_NCACTIVATE, 0);
  EXPECT_TRUE(form.CaptionActive());
  // The application's deactivation asks again through WM_NCACTIVATE.
  form.SetActivePopupContainer(nullptr);
  form.Perform(WM_ACTIVATEAPP, 0);
  EXPECT_FALSE(form.CaptionActive());
}

}  // namespace
}  // namespace zv

#include "HXctrl.Panel.VCL.h"

namespace zv {
namespace {

TEST_F(FormTest, TheProgramsPanelIsHeldWhileAVisibleFormRescales) {
  ThxScreensOverride screens({Monitor(0, 96, true), Monitor(1920, 144, false)});
  ThxForm form(nullptr);
  form.SetBounds(10, 10, 300, 200);
  auto* panel = new ThxPanel(&form);
  panel->SetParent(&form);
  panel->SetAlign(alClient);
  form.Show();
  bool lockedDuring = false;
  // The lock exists only in the middle of the rescale, so it is sampled from the resize event.
  // Once seen it stays recorded, even if a later resize finds the panel unlocked.
  panel->OnResize = [&](ThxControl*) { lockedDuring = lockedDuring || panel->PaintLocked(); };
  form.SetBounds(1920 + 10, 10, 300, 200);
  EXPECT_TRUE(lockedDuring);
  // The count is back at 0, so every lock was matched by an unlock. The width of 440 is 300 x 22 /
  // 15.
  EXPECT_EQ(panel->PaintLockedCount(), 0);
  EXPECT_EQ(panel->Width(), 440);
  EXPECT_TRUE(form.Widget()->isVisible());
}

}  // namespace
}  // namespace zv
