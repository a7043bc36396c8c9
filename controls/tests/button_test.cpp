/*
 * Drives the button classes with simulated mouse presses and direct messages, then checks clicks,
 * selection, layout, chosen pictures and painted colours. Most tests take their buttons from the
 * fixture's Make, which puts them on one shared parent and creates their windows, and count events
 * in local variables that the handlers capture by reference. Perform delivers a message straight
 * to a button where real focus or mouse input would depend on the window system. What painting
 * works out, such as the layout, the element rectangle or the gradient, is read only after a
 * paint.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <cmath>
#include <memory>
#include <numbers>

#include "HX.Bitmap.h"
#include "HX.DPIHelper.VCL.h"
#include "HX.Screens.h"
#include "HX.ThemeColors.h"
#include "HX.WinBufferedPaint.VCL.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.HighlightButton.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    FParent = std::make_unique<ThxWinControl>(nullptr);
    FParent->SetBounds(0, 0, 300, 200);
    FParent->HandleNeeded();
  }
  // Gives a 60 x 24 button at the given left edge. Group 0 means no group, so such a button stays
  // selected only if it is made a check button.
  template <typename T = ThxSpeedButton>
  T* Make(int Left, int GroupIndex = 0) {
    auto* b = new T(FParent.get());
    b->SetParent(FParent.get());
    b->SetBounds(Left, 10, 60, 24);
    b->SetGroupIndex(GroupIndex);
    // The simulated mouse events go to the widget, which has to exist even in tests that never
    // show the parent.
    b->HandleNeeded();
    return b;
  }
  // The cast is unchecked, so only controls derived from ThxWinControl may be passed. The default
  // X of 10 hits the main part of a button, away from a drop-down arrow at its right edge.
  static void ClickOn(ThxControl* Button, int X = 10) {
    auto* win = static_cast<ThxWinControl*>(Button);
    QTest::mouseClick(win->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(X, 10));
  }
  std::unique_ptr<ThxWinControl> FParent;
};

TEST_F(ButtonTest, APlainButtonClicksButNeverStaysSelected) {
  auto* b = Make(0);
  int clicks = 0, selects = 0;
  b->OnClick = [&](ThxComponent*) { ++clicks; };
  b->OnSelect = [&](ThxComponent*) { ++selects; };
  ClickOn(b);
  ClickOn(b);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(selects, 0);
  EXPECT_FALSE(b->Selected());
  // Setting the property is refused as well: without a group or the check button flag, nothing may
  // hold the selection.
  b->SetSelected(true);
  EXPECT_FALSE(b->Selected());
  EXPECT_FALSE(b->CurState().Selected);
}

// The group is the parent's buttons whether or not their windows are made
// yet (the main window's resource tabs once stayed drawn selected, each of
// them, as their tool bar had no window of its own).
TEST(ButtonGroup, SelectingAMemberUnselectsTheOthersWithoutWindows) {
  // This test does without the fixture, whose Make would create the windows, and so has to set up
  // the application itself.
  test::EnsureApp();
  ThxWinControl parent(nullptr);
  parent.SetBounds(0, 0, 300, 200);
  auto* a = new ThxSpeedButton(&parent);
  auto* b = new ThxSpeedButton(&parent);
  for (ThxSpeedButton* button : {a, b}) {
    button->SetParent(&parent);
    button->SetGroupIndex(1);
  }
  a->SetSelected(true);
  b->SetSelected(true);
  EXPECT_TRUE(b->Selected());
  EXPECT_FALSE(a->Selected());
  EXPECT_FALSE(a->CurState().Selected);
}

TEST_F(ButtonTest, TheSelectedGroupMemberStaysSelectedUnlessAllMayBeUnselected) {
  auto* a = Make(0, 1);
  auto* b = Make(70, 1);
  auto* other = Make(140, 2);
  // Selected in advance in group 2, so that a selection in group 1 that reached too far would
  // show.
  other->SelectedNoChange(true);
  int selectsA = 0, selectsB = 0;
  a->OnSelect = [&](ThxComponent*) { ++selectsA; };
  b->OnSelect = [&](ThxComponent*) { ++selectsB; };

  ClickOn(a);
  EXPECT_TRUE(a->Selected());
  EXPECT_EQ(selectsA, 1);
  ClickOn(b);
  EXPECT_TRUE(b->Selected());
  EXPECT_FALSE(a->Selected()) << "selecting another member unselects it";
  EXPECT_FALSE(a->CurState().Selected);
  EXPECT_TRUE(other->Selected()) << "another group is left alone";
  EXPECT_EQ(selectsB, 1);
  EXPECT_EQ(selectsA, 1) << "no OnSelect on unselection";

  // A second click on the selected member neither unselects it, as one of the group must stay
  // selected, nor fires OnSelect again.
  ClickOn(b);
  EXPECT_TRUE(b->Selected());
  EXPECT_EQ(selectsB, 1);

  // The whole group adopts the flag; then a click unselects, without OnSelect.
  b->SetAllowAllUnSelected(true);
  EXPECT_TRUE(a->AllowAllUnSelected());
  ClickOn(b);
  EXPECT_FALSE(b->Selected());
  EXPECT_EQ(selectsB, 1);

  // Turning the flag off selects the button without OnSelect.
  a->SetAllowAllUnSelected(false);
  EXPECT_TRUE(a->Selected());
  EXPECT_EQ(selectsA, 1);
}

TEST_F(ButtonTest, CheckButtonsToggleAndActionsSelectWithoutOnSelect) {
  auto* b = Make(0);
  b->SetCheckButton(true);
  int selects = 0;
  b->OnSelect = [&](ThxComponent*) { ++selects; };
  // Of the two clicks, the first selects and the second unselects; only selecting fires OnSelect,
  // so the count ends at 1.
  ClickOn(b);
  EXPECT_TRUE(b->Selected());
  ClickOn(b);
  EXPECT_FALSE(b->Selected());
  EXPECT_EQ(selects, 1);

  b->SelectedNoChange(true);
  EXPECT_TRUE(b->Selected());
  b->SelectedNoChange(false);
  ThxButtonAction action(nullptr);
  int executed = 0;
  action.OnExecute = [&](ThxComponent*) { ++executed; };
  b->SetAction(&action);
  // The action hands its checked and enabled states on to the button linked to it, and a click on
  // the button executes the action.
  action.SetChecked(true);
  EXPECT_TRUE(b->Selected());
  EXPECT_EQ(selects, 1) << "an action's check does not fire OnSelect";
  action.SetEnabled(false);
  EXPECT_FALSE(b->Enabled());
  action.SetEnabled(true);
  ClickOn(b);
  EXPECT_EQ(executed, 1);
  // The action is a local and goes away before the button, which lives until the fixture's parent
  // does, so the link is cut while both exist.
  b->SetAction(nullptr);
}

TEST_F(ButtonTest, EnterClicksTheActiveButtonAndEscapeTheCancelOne) {
  auto* ok = Make<ThxButton>(0);
  auto* cancel = Make<ThxButton>(70);
  auto* plain = Make<ThxButton>(140);
  ok->SetDefault(true);
  cancel->SetCancel(true);
  int okClicks = 0, cancelClicks = 0, plainClicks = 0;
  ok->OnClick = [&](ThxComponent*) { ++okClicks; };
  cancel->OnClick = [&](ThxComponent*) { ++cancelClicks; };
  plain->OnClick = [&](ThxComponent*) { ++plainClicks; };
  FParent->Show();
  test::DrainEvents();
  EXPECT_TRUE(ok->Active());
  // Each button is offered the key in turn. Only the active one may take Enter, so the sum over
  // all three is a single click.
  for (ThxButton* b : {ok, cancel, plain}) b->Perform(CM_DIALOGKEY, platform::VK_RETURN);
  EXPECT_EQ(okClicks, 1);
  EXPECT_EQ(plainClicks, 0);
  for (ThxButton* b : {ok, cancel, plain}) b->Perform(CM_DIALOGKEY, platform::VK_ESCAPE);
  EXPECT_EQ(cancelClicks, 1);
  EXPECT_EQ(okClicks, 1);
  // Focus entry and exit make a button active and give it back to the default.
  plain->Perform(WM_SETFOCUS);
  EXPECT_TRUE(plain->Active());
  plain->Perform(WM_KILLFOCUS);
  EXPECT_FALSE(plain->Active());
  // Losing the focus does not make the default button inactive, unlike the plain one before it.
  ok->Perform(WM_KILLFOCUS);
  EXPECT_TRUE(ok->Active());
}

// A press on a button of a window that another window of the program has
// the keyboard in still clicks it: the focus it asks for waits for the
// window's activation (the first press on an editor's OK after typing in a
// tool window beside it was lost).
TEST_F(ButtonTest, APressInAWindowNotYetActiveClicksTheButton) {
  auto* ok = Make<ThxButton>(0);
  int clicks = 0;
  ok->OnClick = [&](ThxComponent*) { ++clicks; };
  FParent->Show();
  ThxWinControl other(nullptr);
  other.SetBounds(400, 0, 200, 100);
  other.HandleNeeded();
  other.Show();
  other.Widget()->activateWindow();
  // These two checks secure the starting point: if the parent's window were active already, the
  // click would pass without testing anything.
  ASSERT_TRUE(QTest::qWaitForWindowActive(other.Widget()));
  ASSERT_FALSE(FParent->Widget()->isActiveWindow());
  ClickOn(ok);
  EXPECT_EQ(clicks, 1);
  // For a window that is not active, focusWidget() names the child that gets the focus once the
  // window is activated.
  EXPECT_EQ(FParent->Widget()->focusWidget(), ok->Widget()) << "the button has the focus its window gets";
}

TEST_F(ButtonTest, TheAcceleratorClicksANormalButton) {
  auto* b = Make<ThxSpeedButton>(0);
  b->SetCaption(u"&Open");
  int clicks = 0;
  b->OnClick = [&](ThxComponent*) { ++clicks; };
  FParent->Show();
  test::DrainEvents();
  // A result of 0 leaves the character to others, 1 says it was used. The match ignores case: the
  // marked letter is a capital O, the key a small one.
  EXPECT_EQ(b->Perform(CM_DIALOGCHAR, u'x'), 0);
  EXPECT_EQ(b->Perform(CM_DIALOGCHAR, u'o'), 1);
  EXPECT_EQ(clicks, 1);
  b->SetStyle(bsToolButton);
  EXPECT_EQ(b->Perform(CM_DIALOGCHAR, u'o'), 0) << "other styles leave the key";
  b->SetEnabled(false);
  // Back to the normal style, so that being disabled is the only reason left for refusing the key.
  b->SetStyle(bsNormal);
  EXPECT_EQ(b->Perform(CM_DIALOGCHAR, u'o'), 0);
  EXPECT_EQ(clicks, 1);
}

// A container scaled by a fixed factor, as a form on a scaled monitor.
class ScaledParent : public ThxWinControl, public IhxDPIState {
 public:
  explicit ScaledParent(double Scale) : ThxWinControl(nullptr), FScale(Scale) {}
  // The scale as pixels per inch: 1.5 gives 144. The cast drops any fraction.
  int PixelsPerInch() const override { return static_cast<int>(96 * FScale); }
  double ScaledPercent() const override { return FScale; }

 private:
  double FScale;
};

TEST_F(ButtonTest, TheDropDownArrowIsTwelvePixelsScaled) {
  ScaledParent parent(1.5);
  auto* b = new ThxSpeedButton(&parent);
  b->SetParent(&parent);
  // A button with neither the drop-down style nor the combo arrow reserves no width. With either
  // of them it is 12 x 1.5 = 18.
  EXPECT_EQ(b->GetDropDownArrowWidth(), 0);
  b->SetStyle(bsDropDown);
  EXPECT_EQ(b->GetDropDownArrowWidth(), 18);
  b->SetStyle(bsNormal);
  b->SetDrawComboArrow(true);
  EXPECT_EQ(b->GetDropDownArrowWidth(), 18);
}

TEST_F(ButtonTest, ADropDownArrowWithoutMenuIsPressedAloneAndDoesNotClick) {
  auto* b = Make(0);
  b->SetStyle(bsDropDown);
  int clicks = 0;
  b->OnClick = [&](ThxComponent*) { ++clicks; };
  QWidget* w = b->Widget();
  // At scale 1 the arrow takes the last 12 of the 60 pixels, from 48 on, so 55 lies in it. The
  // arrow keeps its own state, CurStateDD, apart from that of the main part.
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(55, 10));
  EXPECT_TRUE(b->CurStateDD().MouseDown);
  EXPECT_FALSE(b->CurState().MouseDown);
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(55, 10));
  EXPECT_FALSE(b->CurStateDD().MouseDown);
  EXPECT_EQ(clicks, 0);
  // The main part clicks, and a drop-down button never becomes selected.
  ClickOn(b, 10);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(b->Selected());
}

TEST_F(ButtonTest, ADropDownThatFreesTheButtonLeavesItAlone) {
  auto* b = Make(0);
  int dropped = 0;
  b->OnDropDown = [&](ThxComponent* Sender) {
    ++dropped;
    // After this the button must not touch its own members when the handler returns. The test
    // keeps to the same rule: from here on b is dangling, and only the counter and the parent's
    // list are read.
    delete static_cast<ThxSpeedButton*>(Sender);
  };
  b->Perform(WM_LBUTTONDOWN, 0, MakeLParamPoint(10, 10));
  EXPECT_EQ(dropped, 1);
  EXPECT_EQ(FParent->ControlCount(), 0);
}

TEST_F(ButtonTest, TheDropDownPartStaysOpenWhileTheHandlerRuns) {
  auto* b = Make(0);
  b->SetStyle(bsDropDown);
  bool openSeen = false;
  // The state is recorded inside the handler, because the arrow part is selected only while it
  // runs and is released again before Perform returns.
  b->OnDropDown = [&](ThxComponent*) { openSeen = b->CurStateDD().Selected && !b->CurStateDD().MouseDown; };
  b->Perform(WM_LBUTTONDOWN, 0, MakeLParamPoint(55, 10));
  EXPECT_TRUE(openSeen);
  EXPECT_FALSE(b->CurStateDD().Selected);
}

TEST_F(ButtonTest, AutoRepeatClicksWhileHeld) {
  auto* b = Make<ThxRepeatingSpeedButton>(0);
  int clicks = 0;
  b->OnClick = [&](ThxComponent*) { ++clicks; };
  QTest::mousePress(b->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  // The button has to hold the mouse during the press.
  ASSERT_TRUE(b->MouseCapture());
  // Two ticks: the first after 400 ms, the next 100 ms later.
  QTRY_COMPARE_WITH_TIMEOUT(clicks >= 2, true, 3000);
  QTest::mouseRelease(b->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  // Taken after the release, so that a click caused by the release itself does not count as a
  // repeat.
  const int held = clicks;
  test::DrainEvents();
  EXPECT_EQ(clicks, held + 0) << "no repeat after the release";
}

TEST_F(ButtonTest, ContentLayoutCentresIconlessCaptionAndPlacesTheArrow) {
  auto* b = Make(0);
  b->SetCaption(u"&Go");
  b->SetDrawComboArrow(true);
  QImage image(60, 24, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  ThxCanvas canvas(image);
  // Painting fills in the layout, so LastLayout() is read only afterwards.
  b->PaintToCanvas(canvas);
  const auto& layout = b->LastLayout();
  // The arrow is drawn narrower than the 12 pixels and shrinks with the scale: 9 at scale 1, and
  // trunc(12 - 4.5) = 7 at scale 1.5.
  const int arrow = static_cast<int>(std::trunc(12 - 3 * b->ScaledPercent()));
  EXPECT_EQ(layout.ArrowRect.Width(), arrow);
  EXPECT_GT(layout.TextRect.Width(), 0);
  // No icon: the arrow follows caption and gap, and the content is all three.
  EXPECT_EQ(layout.ContentWidth, arrow + (layout.ArrowRect.Left - layout.TextRect.Left));
}

// ---------------------------------------------------------------------------
// Pictures and dial

void GiveBitmap(ThxPictureHelper& P) {
  // Any bitmap will do, as the tests ask which picture is chosen and not how it looks.
  ThxBitmap bitmap(4, 2);
  P.Image().SetBitmap(&bitmap);
}

TEST_F(ButtonTest, ThePictureForAStateFallsBackAsTheButtonShows) {
  ThxButtonPictures pics;
  GiveBitmap(pics.Normal());
  // A default state is not enabled, so it stands for a disabled button.
  ThxThemeState disabled;
  EXPECT_EQ(pics.GetPictureHelper(disabled), &pics.Normal()) << "no Disabled picture: the Normal one";
  GiveBitmap(pics.Disabled());
  EXPECT_EQ(pics.GetPictureHelper(disabled), &pics.Disabled());

  // The fields are enabled, mouse down, mouse over and selected. No picture is given for selected
  // with the mouse over, so the choice falls back to Normal, and to Selected once that one exists.
  ThxThemeState hotSelected{true, false, true, true};
  EXPECT_EQ(pics.GetPictureHelper(hotSelected), &pics.Normal());
  GiveBitmap(pics.Selected());
  EXPECT_EQ(pics.GetPictureHelper(hotSelected), &pics.Selected());

  ThxButtonPictures over;
  GiveBitmap(over.Normal());
  GiveBitmap(over.NormalOver());
  // No picture for the pressed state is set here. With the mouse over the button the choice falls
  // to NormalOver, with the mouse moved off it to Normal.
  ThxThemeState pressedOver{true, true, true, false};
  EXPECT_EQ(over.GetPictureHelper(pressedOver), &over.NormalOver());
  ThxThemeState pressedOut{true, true, false, false};
  EXPECT_EQ(over.GetPictureHelper(pressedOut), &over.Normal());

  int changes = 0;
  over.OnChange = [&](ThxPersistent*) { ++changes; };
  GiveBitmap(over.SelectedDown());
  // At least one, since setting a single picture may notify more than once.
  EXPECT_GE(changes, 1);
}

TEST_F(ButtonTest, ADisabledImageButtonWithoutDisabledPictureDrawsItsNormalOne) {
  auto* b = Make<ThxImageButton>(0);
  b->SetBounds(0, 0, 4, 2);
  ThxBitmap red(4, 2);
  // The bitmap is as large as the button, so any pixel of the image shows whether it was drawn on
  // the white ground.
  red.ClearColor(0xFFFF0000);
  b->Pictures().Normal().Image().SetBitmap(&red);
  b->SetEnabled(false);
  EXPECT_TRUE(b->GetTransparent());
  QImage image(4, 2, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    ThxCanvas canvas(image);
    b->PaintToCanvas(canvas);
  }
  const QRgb c = image.pixel(1, 1);
  // Only a difference from white is asked for, because the greyed colour is not the red that was
  // put in.
  EXPECT_NE(c, qRgb(255, 255, 255)) << "the Normal picture was drawn (greyed)";
}

TEST_F(ButtonTest, TheDialSnapsNearTheEighthsUnlessCtrlIsHeld) {
  struct Case {
    double Degrees;
    bool Ctrl;
    double Expected;
  } cases[] = {{357, false, 0},       {3, false, 0},     {88, false, 90},  {20, false, 20},
               {359.6, false, 359.6}, {224, false, 225}, {357, true, 357}, {88, true, 88}};
  for (const Case& c : cases) {
    const double r = c.Degrees * std::numbers::pi / 180;
    // A point far from the centre of a 2001 x 2001 dial at that angle.
    const int x = 1000 + static_cast<int>(std::lround(1000 * std::cos(r)));
    // Angles run counter-clockwise from the right while y grows downwards, so the sine is
    // subtracted: 90 degrees lies at y = 0.
    const int y = 1000 - static_cast<int>(std::lround(1000 * std::sin(r)));
    const double got = ThxSpinDial::AngleAt(2001, 2001, x, y, c.Ctrl) * 180 / std::numbers::pi;
    // Rounding to whole pixels moves the point by at most about 0.7 at a radius of 1000, some 0.04
    // degrees, well within the tolerance of 0.1.
    EXPECT_NEAR(got, c.Expected, 0.1) << c.Degrees << (c.Ctrl ? " with Ctrl" : "");
  }
}

TEST_F(ButtonTest, TheDialAngleReadsBackAndThePressTurnsIt) {
  auto* d = Make<ThxSpinDial>(0);
  d->SetBounds(0, 0, 100, 100);
  d->SetAngle(90);
  EXPECT_EQ(d->Angle(), 90);
  int changes = 0;
  d->OnChange = [&](ThxComponent*) { ++changes; };
  // Straight below the centre, which is 270 degrees; snapping takes up the odd fraction, so the
  // exact value can be compared.
  QTest::mousePress(d->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 98));
  EXPECT_EQ(d->Angle(), 270);
  EXPECT_EQ(changes, 1);
  // About 4 degrees above the right: snapped to 0 while dragging.
  d->Perform(WM_MOUSEMOVE, MK_LBUTTON, MakeLParamPoint(99, 47));
  EXPECT_EQ(d->Angle(), 0);
  EXPECT_EQ(changes, 2);
  QTest::mouseRelease(d->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(99, 47));
  // The point is at the top, which would give 90 if the dial still followed the mouse.
  d->Perform(WM_MOUSEMOVE, 0, MakeLParamPoint(50, 0));
  EXPECT_EQ(changes, 2) << "moves without the press leave the dial";
}

// ---------------------------------------------------------------------------
// Highlight button

void PaintOnce(ThxCustomButtonBase* B) {
  // At least 1 x 1, because an image without width or height is null and cannot be painted on.
  QImage image(std::max(1, B->Width()), std::max(1, B->Height()), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  ThxCanvas canvas(image);
  B->PaintToCanvas(canvas);
}

TEST_F(ButtonTest, TheHighlightGradientIsKeptUntilTheHeightChanges) {
  auto* b = Make<ThxHighlightButton>(0);
  b->SetCheckButton(true);
  b->SelectedNoChange(true);
  PaintOnce(b);
  const TVCLBitmap* first = b->Bitmap();
  ASSERT_NE(first, nullptr);
  // The gradient is a single column of pixels, as high as the button, so only a new height calls
  // for a new one.
  EXPECT_EQ(first->Width(), 1);
  EXPECT_EQ(first->Height(), 24);
  PaintOnce(b);
  EXPECT_EQ(b->Bitmap(), first) << "kept across repaints";
  b->SetHeight(30);
  PaintOnce(b);
  ASSERT_NE(b->Bitmap(), nullptr);
  // The height is compared and not the pointer, as a new bitmap may get the address of the old
  // one.
  EXPECT_EQ(b->Bitmap()->Height(), 30);
  b->SetHighlightStyle(hbsSolid);
  PaintOnce(b);
  EXPECT_EQ(b->Bitmap(), nullptr) << "other styles drop the gradient";
}

TEST_F(ButtonTest, SelectOnMouseOverSelectsOnlyWhatMayStaySelected) {
  auto* plain = Make<ThxHighlightButton>(0);
  auto* check = Make<ThxHighlightButton>(70);
  check->SetCheckButton(true);
  for (auto* b : {plain, check}) b->SetSelectOnMouseOver(true);
  ThxThemeState hot{true, false, true, false};
  ThxThemeState cold{true, false, false, false};
  // Tracking is called directly with a made-up state, so no mouse has to move. The plain button
  // has neither a group nor the check flag and therefore refuses the selection.
  plain->DoTracking(hot);
  check->DoTracking(hot);
  EXPECT_FALSE(plain->Selected());
  EXPECT_TRUE(check->Selected());
  check->DoTracking(cold);
  EXPECT_FALSE(check->Selected());
}

TEST_F(ButtonTest, AThemeButtonWithoutStretchKeepsTheElementSize) {
  auto* b = Make<ThxThemeButton>(0);
  b->SetThemePart(BP_CHECKBOX);
  b->SetStretch(false);
  const int side = ScaleMetricForWindow(b->Handle(), ScaleToScreen(13));
  // The spare 11 and 6 pixels are halved to whole numbers, which puts the element at 5 and 3.
  b->SetBounds(0, 0, side + 11, side + 6);
  PaintOnce(b);
  EXPECT_EQ(b->ElementRect(), TRect(5, 3, 5 + side, 3 + side)) << "centred when it fits";
  // Now the button is 3 pixels too small each way; the element is neither shrunk nor centred and
  // reaches past the right and bottom edges.
  b->SetBounds(0, 0, side - 3, side - 3);
  PaintOnce(b);
  EXPECT_EQ(b->ElementRect(), TRect(0, 0, side, side)) << "full size from the top-left when not";
  b->SetStretch(true);
  PaintOnce(b);
  EXPECT_EQ(b->ElementRect(), TRect(0, 0, side - 3, side - 3));
}

// The element's 96-dpi size grows with the screen's pixels per inch.
TEST_F(ButtonTest, AThemeButtonsElementScalesWithTheScreen) {
  ThxScreensOverride screens({MakeScreen(1280, 1000, 192)});
  auto* b = Make<ThxThemeButton>(0);
  b->SetThemePart(BP_CHECKBOX);
  b->SetStretch(false);
  b->SetBounds(0, 0, 60, 60);
  PaintOnce(b);
  // 13 pixels at 96 dpi become 13 x 192 / 96 = 26, and the 60 x 60 button leaves room for them.
  EXPECT_EQ(b->ElementRect().Width(), 26);
  EXPECT_EQ(b->ElementRect().Height(), 26);
}

TEST_F(ButtonTest, AStateChangeFadesOnlyWithASpeedOfTheButtons) {
  SetAnimationsEnabledOverride(true);
  auto* b = Make(0);
  QImage image(60, 24, QImage::Format_ARGB32_Premultiplied);
  auto paint = [&] {
    ThxCanvas canvas(image);
    b->Paint(canvas);
  };
  // The first paint gives the button a last state, which later paints compare with the current
  // one.
  paint();
  b->SetEnabled(false);
  paint();
  EXPECT_FALSE(AnimationRunning(b)) << "no transition time: the state changes at once";
  b->SetAnimationSpeed(200);
  b->SetEnabled(true);
  paint();
  EXPECT_TRUE(AnimationRunning(b));
  EXPECT_EQ(b->LastState(), b->CurState());
  // Ends the running fade, so that the check below can only see one begun by the selection.
  StopAnimations(b);
  // A change of the selection never fades.
  b->SetCheckButton(true);
  b->SetSelected(true);
  paint();
  EXPECT_FALSE(AnimationRunning(b));
  // The switch holds for the whole program and this fixture has no TearDown, so the test puts it
  // back itself.
  SetAnimationsEnabledOverride(std::nullopt);
}

// The web bar's buttons: pressed and selected in the dark interface
// colours while the light theme is active; a plain button beside them keeps
// the light ones.
TEST_F(ButtonTest, ADarkSelectionPaintsTheDarkColoursUnderALightTheme) {
  ThemeColors().SetInterfaceColor(icLight);
  auto* dark = Make(0);
  auto* plain = Make(70);
  SetDarkSelection(dark);
  for (auto* b : {dark, plain}) b->SetCheckButton(true);
  test::DrainEvents();
  // Reads the pixel in the middle of the 60 x 24 button, with the alpha masked off so that it
  // compares with the theme's colours.
  auto middle = [](ThxSpeedButton* B) { return B->Widget()->grab().toImage().pixel(30, 12) & 0xFFFFFFu; };
  auto fill = [](ThxInterfaceColorType Colour, const ThxThemeState& State) {
    return ThemeColors().GetThemeColor_Button(Colour, State) & 0xFFFFFFu;
  };
  const QRgb before = middle(dark);
  ThxThemeState down{true, true, false, false};
  // If both themes had the same colour for this state, the checks below could not tell them apart.
  ASSERT_NE(fill(icDark, down), fill(icLight, down));
  for (auto* b : {dark, plain}) QTest::mousePress(b->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 12));
  EXPECT_EQ(middle(dark), fill(icDark, down));
  EXPECT_EQ(middle(plain), fill(icLight, down));
  // At x = 200 the release falls outside the 60 pixel wide button, so it is no click and does not
  // toggle the check button.
  for (auto* b : {dark, plain}) QTest::mouseRelease(b->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 12));
  EXPECT_EQ(middle(dark), before) << "released away: the parent's face again";
  ThxThemeState selected{true, false, false, true};
  for (auto* b : {dark, plain}) b->SelectedNoChange(true);
  EXPECT_EQ(middle(dark), fill(icDark, selected));
  EXPECT_EQ(middle(plain), fill(icLight, selected));
}

}  // namespace
}  // namespace zv
