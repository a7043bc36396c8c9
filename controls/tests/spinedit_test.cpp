// The spin edit: fitting to the range (with and without Wrap, at the ends
// of the 32-bit integers), typing and validating, buffered changes, hidden
// buttons, read-only spins, and the spin button's halves. Keys go through
// the line edit with QtTest, offscreen.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <climits>
#include <memory>

#include "HX.Bitmap.VCL.h"
#include "HX.ThemeColors.h"
#include "HXctrl.SpinEdit.VCL.h"
#include "Platform.VirtualKeys.h"
#include "test_app.h"

namespace zv {
namespace {

using test::DrainEvents;
using test::EnsureApp;

// Spin and Other are created with Form as owner and nothing here deletes them; TearDown only
// resets Form, so neither pointer may be used after that. Other exists to hold the focus, which
// makes Enter and Leave real focus changes of the inner edit.
class SpinEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApp();
    Form = std::make_unique<ThxWinControl>(nullptr);
    Form->SetBounds(100, 100, 300, 200);
    Spin = new ThxSpinEdit(Form.get());
    Spin->SetParent(Form.get());
    Spin->SetBounds(10, 10, 80, 23);
    Spin->OnChange = [this](ThxComponent*) { ++Changes; };
    Spin->OnSpinChange = [this](ThxComponent*) { ++Spins; };
    Other = new ThxEdit(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(10, 60, 120, 21);
    Form->Show();
    DrainEvents();
    // The focus starts outside the spin edit, so a test that never calls Enter sees the state
    // without focus.
    Other->SetFocus();
    DrainEvents();
  }
  void TearDown() override { Form.reset(); }
  void Enter() {
    Spin->Edit()->SetFocus();
    DrainEvents();
  }
  void Leave() {
    Other->SetFocus();
    DrainEvents();
  }
  void Type(const char* Keys) { QTest::keyClicks(Spin->Edit()->EditWidget(), QString::fromUtf8(Keys)); }
  void Press(Qt::Key Key) { QTest::keyClick(Spin->Edit()->EditWidget(), Key); }
  // The minimum is set first, so for a moment it stands against the previous maximum.
  void Range(int Min, int Max) {
    Spin->SetMinValue(Min);
    Spin->SetMaxValue(Max);
  }

  std::unique_ptr<ThxWinControl> Form;
  ThxSpinEdit* Spin = nullptr;
  ThxEdit* Other = nullptr;
  int Changes = 0;
  int Spins = 0;
};

TEST_F(SpinEdit, TypingPastTheMaximumShowsTheMaximumOnEnterAndAnEmptiedTextComesBackOnLeaving) {
  Range(0, 100);
  Spin->SetValue(40);
  Enter();
  // The typed digits replace the 40 rather than join it, so entering the edit has to leave its
  // text selected. The text may then stand above the maximum: 150 stays visible until Return fits
  // it to 100.
  Type("150");
  EXPECT_EQ(Spin->Text(), u"150");
  Press(Qt::Key_Return);
  EXPECT_EQ(Spin->Text(), u"100");
  EXPECT_EQ(Spin->Value(), 100);

  Spin->Edit()->SelectAll();
  Press(Qt::Key_Backspace);
  EXPECT_EQ(Spin->Text(), u"");
  Leave();
  EXPECT_EQ(Spin->Text(), u"100");
}

// One spin: the range, the start value and step, the direction, and the value expected afterwards.
// Min equal to Max stands for no range, so 5, 5 lets 1000 spin up to 1001.
struct TFitCase {
  int Min, Max;
  bool Wrap;
  int Value, Increment;
  bool Up;
  int Expected;
};

class SpinFit : public SpinEdit, public ::testing::WithParamInterface<TFitCase> {};

// Value +/- Increment and the width of the range are 64-bit before they
// are fitted: none of these overflows or wraps the wrong way.
TEST_P(SpinFit, SpinsStopAtTheEndsOrWrapThroughTheRange) {
  const TFitCase& c = GetParam();
  Range(c.Min, c.Max);
  Spin->SetWrap(c.Wrap);
  Spin->SetIncrement(c.Increment);
  Spin->SetValue(c.Value);
  if (c.Up)
    Spin->SpinUp();
  else
    Spin->SpinDown();
  EXPECT_EQ(Spin->Value(), c.Expected);
}

// A wrapping range counts both ends: 0 to 360 holds 361 values, so 350 + 15 = 365 comes back as
// 365 - 361 = 4, and 0 - 1 as 360. In the last row the sum is 4294967294 and the range holds
// 2147483658 values, which leaves 2147483636, that is INT_MAX - 11. Without a range the ends of
// int still stop the spin.
INSTANTIATE_TEST_SUITE_P(
    Table, SpinFit,
    ::testing::Values(TFitCase{0, 360, true, 0, 1, false, 360}, TFitCase{0, 360, true, 360, 1, true, 0},
                      TFitCase{0, 360, true, 350, 15, true, 4}, TFitCase{0, 360, false, 0, 1, false, 0},
                      TFitCase{0, 360, false, 355, 10, true, 360}, TFitCase{5, 5, false, 1000, 1, true, 1001},
                      TFitCase{0, 0, false, INT_MAX, 1, true, INT_MAX},
                      TFitCase{0, 0, false, INT_MIN, 1, false, INT_MIN},
                      TFitCase{INT_MIN, INT_MAX, true, INT_MAX, 1, true, INT_MIN},
                      TFitCase{INT_MIN, INT_MAX, true, INT_MIN, 1, false, INT_MAX},
                      TFitCase{INT_MIN, INT_MAX, false, INT_MAX - 5, 100, true, INT_MAX},
                      TFitCase{-10, INT_MAX, true, INT_MAX, INT_MAX, true, INT_MAX - 11}));

TEST_F(SpinEdit, WithMinimumEqualToMaximumAnyTypedValueIsAccepted) {
  Range(7, 7);
  Enter();
  Spin->Edit()->SelectAll();
  Type("-12345");
  Press(Qt::Key_Return);
  EXPECT_EQ(Spin->Value(), -12345);
}

TEST_F(SpinEdit, LettersAreDroppedSignsAndTheDecimalSeparatorAreTyped) {
  Enter();
  Spin->Edit()->SelectAll();
  // The filter looks at single characters, not at the number they form: "1+-." gets through
  // although it is no number.
  Type("a1b+c-.z");
  EXPECT_EQ(Spin->Text(), u"1+-.");
  EXPECT_FALSE(Spin->Edit()->IsValidChar(u'x'));
  EXPECT_FALSE(Spin->Edit()->IsValidChar(u'\u0663'));  // a digit above code 255
  // Backspace arrives as a character too; a filter that let only digits and signs through would
  // disable it.
  EXPECT_TRUE(Spin->Edit()->IsValidChar(u'\b'));
}

TEST_F(SpinEdit, BufferedTypingFiresNoChangeUntilEnterOrLeavingButUnbufferedEveryKeystrokeDoes) {
  Range(0, 1000);
  Enter();
  Spin->Edit()->SelectAll();
  Type("42");
  EXPECT_EQ(Changes, 0);
  Press(Qt::Key_Return);
  EXPECT_EQ(Changes, 1);
  // The selection matters for the next step: the typed 3 replaces 42, so leaving commits 3 and not
  // 423.
  EXPECT_EQ(Spin->Edit()->SelLength(), 2);  // Enter selects the text
  Type("3");
  Leave();
  EXPECT_EQ(Changes, 2);
  EXPECT_EQ(Spin->Value(), 3);

  Spin->SetBufferChanges(false);
  // Cleared after switching the mode, so the count of 2 comes from the two keystrokes alone;
  // entering and selecting must add nothing.
  Changes = 0;
  Enter();
  Spin->Edit()->SelectAll();
  Type("12");
  EXPECT_EQ(Changes, 2);
}

TEST_F(SpinEdit, AnArrowKeySpinsAndFiresBothEvents) {
  Range(0, 10);
  Spin->SetValue(3);
  Enter();
  Press(Qt::Key_Up);
  EXPECT_EQ(Spin->Value(), 4);
  EXPECT_EQ(Spins, 1);
  // Only a lower bound for OnChange, while OnSpinChange is counted exactly, once for each key
  // press.
  EXPECT_GE(Changes, 1);
  Press(Qt::Key_Down);
  Press(Qt::Key_Down);
  EXPECT_EQ(Spin->Value(), 2);
  EXPECT_EQ(Spins, 3);
}

TEST_F(SpinEdit, ASpinOfAReadOnlySpinEditChangesNothingAndFiresNothing) {
  Spin->SetValue(5);
  // SetValue may have fired OnChange itself, so the count starts again before the spins.
  Changes = 0;
  Spin->SetReadOnly(true);
  Spin->SpinUp();
  Spin->SpinDown();
  EXPECT_EQ(Spin->Value(), 5);
  EXPECT_EQ(Changes, 0);
  EXPECT_EQ(Spins, 0);
}

TEST_F(SpinEdit, HiddenButtonsShowOnlyWhileTheInnerEditHasTheFocus) {
  Spin->SetHideButtons(true);
  EXPECT_FALSE(Spin->Button()->Visible());
  // With the buttons hidden the edit takes the whole client width but for the one pixel at its
  // left; showing them takes another 15, the width of the button column.
  EXPECT_EQ(Spin->Edit()->Width(), Spin->ClientWidth() - 1);
  Enter();
  EXPECT_TRUE(Spin->Button()->Visible());
  EXPECT_EQ(Spin->Edit()->Width(), Spin->ClientWidth() - 15 - 1);
  Leave();
  EXPECT_FALSE(Spin->Button()->Visible());
}

TEST_F(SpinEdit, TheButtonColumnSitsAtTheRightOverTheFullHeight) {
  const ThxSpinButton* button = Spin->Button();
  // The column reaches one pixel past the client area at the right, top and bottom: it starts at
  // -1 and is two pixels taller than the client height.
  EXPECT_EQ(button->Left(), Spin->ClientWidth() - button->Width() + 1);
  EXPECT_EQ(button->Top(), -1);
  EXPECT_EQ(button->Height(), Spin->ClientHeight() + 2);
  EXPECT_EQ(Spin->Edit()->Left(), 1);
}

TEST(SpinButton, TheUpperHalfIsRoundedUpAndTheLowerOverlapsItByOnePixel) {
  EnsureApp();
  ThxSpinButton button(nullptr);
  button.SetBounds(0, 0, 10, 25);
  EXPECT_EQ(button.Width(), 15);  // never narrower than 15
  // For a height of 25 the upper half gets 13 rows, 0 to 12, and the lower starts at row 12 and
  // also has 13, so both share row 12.
  EXPECT_EQ(button.UpButton()->BoundsRect(), TRect(0, 0, 15, 13));
  EXPECT_EQ(button.DownButton()->BoundsRect(), TRect(0, 12, 15, 25));
  int ups = 0, downs = 0;
  button.OnUpClick = [&](ThxComponent* Sender) {
    EXPECT_EQ(Sender, &button);
    ++ups;
  };
  button.OnDownClick = [&](ThxComponent*) { ++downs; };
  button.UpButton()->Click();
  button.DownButton()->Click();
  // The Down key sent to the button counts as a click on the lower half, which is why downs ends
  // at 2.
  button.Perform(WM_KEYDOWN, platform::VK_DOWN);
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(downs, 2);
}

TEST_F(SpinEdit, APressOnAnArrowFocusesTheInnerEditAndSpins) {
  Range(0, 10);
  Spin->SetValue(3);
  QTest::mouseClick(Spin->Button()->UpButton()->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 4));
  DrainEvents();
  EXPECT_TRUE(Spin->Edit()->Focused());
  EXPECT_EQ(Spin->Value(), 4);
  EXPECT_EQ(Spins, 1);
}

TEST_F(SpinEdit, DisablingDisablesTheEditAndBothArrowsAndTheEditorFlagOnlyTheEdit) {
  Spin->SetEditorEnabled(false);
  EXPECT_FALSE(Spin->Edit()->Enabled());
  EXPECT_TRUE(Spin->Button()->UpButton()->Enabled());
  // The editor flag goes back on first, so the disabled edit below is the effect of SetEnabled
  // alone.
  Spin->SetEditorEnabled(true);
  Spin->SetEnabled(false);
  EXPECT_FALSE(Spin->Edit()->Enabled());
  EXPECT_FALSE(Spin->Button()->UpButton()->Enabled());
  EXPECT_FALSE(Spin->Button()->DownButton()->Enabled());
  Spin->SetEnabled(true);
  EXPECT_TRUE(Spin->Edit()->Enabled());
  EXPECT_TRUE(Spin->Button()->DownButton()->Enabled());
}

// A TColor keeps red in its low byte and blue in the third, the reverse of QRgb; 0x0000C0 is a red
// of 192.
QRgb Rgb(TColor C) { return qRgb(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF); }

// Counts the pixels of one colour in the rows from Top up to but not including Bottom. The alpha
// byte is forced to opaque before comparing, because qRgb yields opaque colours.
int PixelsOf(TVCLBitmap& Bitmap, QRgb Color, int Top, int Bottom) {
  int n = 0;
  for (int y = Top; y < Bottom; ++y)
    for (int x = 0; x < Bitmap.Width(); ++x) n += (Bitmap.Image().pixel(x, y) | 0xFF000000) == Color;
  return n;
}

// The arrows are drawn in the parent's font colour, and in the disabled
// text colour of the theme when disabled; up in the upper half, down in the lower.
TEST(SpinButton, TheArrowsAreDrawnInTheParentsFontColourOrTheDisabledOne) {
  EnsureApp();
  ThxWinControl parent(nullptr);
  parent.SetBounds(0, 0, 100, 100);
  TFont font = parent.Font();
  font.Color = 0x0000C0;
  parent.SetFont(font);
  auto* button = new ThxSpinButton(&parent);
  button->SetParent(&parent);
  button->SetBounds(0, 0, 15, 40);
  auto up = PaintControlToBitmap(button->UpButton());
  auto down = PaintControlToBitmap(button->DownButton());
  EXPECT_GT(PixelsOf(*up, Rgb(0x0000C0), 0, up->Height()), 3);
  EXPECT_GT(PixelsOf(*down, Rgb(0x0000C0), 0, down->Height()), 3);

  button->UpButton()->SetEnabled(false);
  auto disabled = PaintControlToBitmap(button->UpButton());
  EXPECT_EQ(PixelsOf(*disabled, Rgb(0x0000C0), 0, disabled->Height()), 0);
  ThxThemeColorItem* item = ThemeColors().ActiveColorItem();
  ASSERT_NE(item, nullptr);
  // The theme may answer with a system colour, so it goes through ColorToRGB before it is split
  // into channels.
  const TColor grey = item->DisableThemeFontColorVCL(0x0000C0);
  EXPECT_GT(PixelsOf(*disabled, Rgb(ColorToRGB(grey)), 0, disabled->Height()), 3);
}

}  // namespace
}  // namespace zv
