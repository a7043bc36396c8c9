// The own check box and radio button: the click cycles, silent changes,
// the linked control, the radio group, the space bar, the automatic width,
// and the faces in every state and theme against golden pictures.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>

#include "HX.Screens.h"
#include "HX.ThemeColors.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.RadioButton.VCL.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Gives access to the inherited FCurState, so a face can be painted hot or pressed without any
// mouse input.
template <typename T>
class TPosed : public T {
 public:
  using T::T;
  // Only stores the state and asks for no repaint; PaintFace paints straight afterwards. The
  // this-> is needed because the base class depends on T.
  void Pose(const ThxThemeState& State) { this->FCurState = State; }
};

class CheckRadioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    // The interface colour is shared by the whole process and the golden tests leave it dark, so
    // each test starts by setting it to light.
    ThemeColors().SetInterfaceColor(icLight);
    FParent = std::make_unique<ThxWinControl>(nullptr);
    FParent->SetBounds(0, 0, 300, 200);
    FParent->HandleNeeded();
    // The buttons want the focus: a press reaches them only in an active window.
    FParent->Show();
    FParent->Widget()->activateWindow();
    QApplication::setActiveWindow(FParent->Widget());
    // Lets the show and the activation be processed before a test sends its first click.
    test::DrainEvents();
  }
  // Creates a button owned by and placed in FParent, with its handle ready for input. Top keeps
  // several buttons apart; they are 20 high, so steps of 30 do not overlap.
  template <typename T>
  T* Make(int Top, const std::u16string& Caption = u"Option") {
    auto* c = new T(FParent.get());
    c->SetParent(FParent.get());
    c->SetBounds(10, Top, 100, 20);
    c->SetCaption(Caption);
    c->HandleNeeded();
    return c;
  }
  static void ClickOn(ThxWinControl* C) {
    // The point lies over the check at the left, halfway down the height of 20.
    QTest::mouseClick(C->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
  }
  std::unique_ptr<ThxWinControl> FParent;
};

TEST_F(CheckRadioTest, ClicksCycleTheCheckBoxStatesWithAndWithoutGrayed) {
  struct Case {
    bool AllowGrayed;
    // The state expected after each click, starting from unchecked. With grayed allowed, the order
    // is grayed, checked, unchecked and then grayed again.
    TCheckBoxState Cycle[4];
  } cases[] = {{true, {cbGrayed, cbChecked, cbUnchecked, cbGrayed}},
               {false, {cbChecked, cbUnchecked, cbChecked, cbUnchecked}}};
  for (const Case& c : cases) {
    auto* box = Make<ThxCheckBox>(10);
    box->SetAllowGrayed(c.AllowGrayed);
    int clicks = 0;
    box->OnClick = [&](ThxComponent*) { ++clicks; };
    for (int i = 0; i < 4; ++i) {
      ClickOn(box);
      EXPECT_EQ(box->State(), c.Cycle[i]) << c.AllowGrayed << " click " << i;
      // Grayed does not count as checked.
      EXPECT_EQ(box->Checked(), c.Cycle[i] == cbChecked);
    }
    EXPECT_EQ(clicks, 4);
    // The next case needs a new box that starts unchecked, at the same place.
    delete box;
  }
}

TEST_F(CheckRadioTest, OnlyTheNoChangeSettersAreSilent) {
  auto* box = Make<ThxCheckBox>(10);
  int clicks = 0, changes = 0;
  box->OnClick = [&](ThxComponent*) { ++clicks; };
  box->SetCheckedNoChange(true);
  EXPECT_EQ(box->State(), cbChecked);
  box->SetStateNoChange(cbGrayed);
  EXPECT_EQ(box->State(), cbGrayed);
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(clicks, 0);
  // The ordinary setters fire OnClick when they change the state, even without a mouse: grayed to
  // checked is one, checked to unchecked the second.
  box->SetChecked(true);
  box->SetState(cbUnchecked);
  EXPECT_EQ(clicks, 2);
  (void)changes;
}

TEST_F(CheckRadioTest, TheLinkedPanelsChildrenAreEnabledExactlyWhileChecked) {
  auto* panel = new ThxWinControl(FParent.get());
  panel->SetParent(FParent.get());
  auto* inner = new ThxWinControl(panel);
  // The test watches this child, since the link acts on what lies inside the panel.
  inner->SetParent(panel);
  auto* box = Make<ThxCheckBox>(10);
  box->SetEnableDisableControl(panel);
  // The box is still unchecked when the link is made, so the child goes disabled without any
  // click.
  EXPECT_FALSE(inner->Enabled()) << "applied at once";
  ClickOn(box);
  EXPECT_TRUE(inner->Enabled());
  box->SetAllowGrayed(true);
  box->SetState(cbGrayed);
  EXPECT_FALSE(inner->Enabled());
  delete panel;
  EXPECT_EQ(box->EnableDisableControl(), nullptr) << "the freed control is let go";
  // The link is now null, so this click has no panel to enable or disable.
  ClickOn(box);
}

TEST_F(CheckRadioTest, CheckingARadioButtonUnchecksItsSiblingsSilently) {
  auto* a = Make<ThxRadioButton>(10, u"A");
  auto* b = Make<ThxRadioButton>(40, u"B");
  auto* c = Make<ThxRadioButton>(70, u"C");
  ThxButtonAction action(nullptr);
  // From here on the action carries a checked state for b, which has to be cleared together with
  // the button's own.
  b->SetAction(&action);
  int clicksA = 0, clicksC = 0;
  a->OnClick = [&](ThxComponent*) { ++clicksA; };
  c->OnClick = [&](ThxComponent*) { ++clicksC; };
  ClickOn(a);
  EXPECT_TRUE(a->Checked());
  EXPECT_TRUE(a->TabStop());
  // Checks b without a click event; the action is then set as well, so that b and its action are
  // both checked before c is clicked.
  b->SetCheckedNoChange(true);
  action.SetChecked(true);
  EXPECT_FALSE(a->Checked());
  ClickOn(c);
  EXPECT_TRUE(c->Checked());
  EXPECT_FALSE(b->Checked());
  EXPECT_FALSE(action.Checked()) << "the sibling's checked action goes first";
  // The tab stop moves with the check, so the Tab key reaches the group at its checked button.
  EXPECT_FALSE(a->TabStop());
  EXPECT_FALSE(b->TabStop());
  EXPECT_TRUE(c->TabStop());
  EXPECT_EQ(clicksA, 1) << "being unchecked by a sibling fires nothing";
  EXPECT_EQ(clicksC, 1);
  // Unlike a check box, a radio button that is already checked stays checked when clicked.
  ClickOn(c);
  EXPECT_TRUE(c->Checked()) << "a click always checks";
}

TEST_F(CheckRadioTest, TheSpaceBarShowsThePressedLookAndTogglesOnRelease) {
  auto* box = Make<ThxCheckBox>(10);
  box->SetFocus();
  // Press and release are sent separately so that the moment between them can be looked at: the
  // key is held, but the state has not changed yet.
  QTest::keyPress(box->Widget(), Qt::Key_Space);
  EXPECT_TRUE(box->InSpaceDown());
  EXPECT_EQ(box->State(), cbUnchecked);
  QTest::keyRelease(box->Widget(), Qt::Key_Space);
  EXPECT_FALSE(box->InSpaceDown());
  EXPECT_EQ(box->State(), cbChecked);
}

TEST_F(CheckRadioTest, AutoSizeKeepsTheWidthAtTextCheckAndBorders) {
  auto* box = Make<ThxCheckBox>(10, u"&Short");
  // Works out the expected width: the text, the check and a border on both sides. The canvas needs
  // the box's own font first, or the text would be measured with another one.
  auto width = [&](const std::u16string& Text) {
    auto canvas = box->GetWindowCanvas();
    canvas->Font = box->Font();
    return canvas->TextWidth(Text) + box->CheckSize().X + 2 * box->MinBorder();
  };
  EXPECT_EQ(box->CheckSize().X, 13);
  // The "&" in the caption only marks the shortcut letter and takes no width, so the text is
  // measured without it.
  EXPECT_EQ(box->Width(), width(u"Short"));
  box->SetCaption(u"A much longer caption");
  EXPECT_EQ(box->Width(), width(u"A much longer caption"));
  TFont big = box->Font();
  big.Height = -20;
  // A new font alone must bring a new width, with the caption unchanged.
  box->SetFont(big);
  EXPECT_EQ(box->Width(), width(u"A much longer caption"));
  box->SetAutoSize(false);
  // Once the automatic width is off, a set width stays, even when it is too narrow for the
  // caption.
  box->SetWidth(40);
  EXPECT_EQ(box->Width(), 40);
}

// The check grows with the screen's pixels per inch, with or without the
// automatic width.
TEST(CheckRadioDpi, TheCheckScalesWithTheScreen) {
  test::EnsureApp();
  for (bool autoSize : {true, false}) {
    // 192 pixels per inch is twice the usual 96, so the check of 13 becomes 26. The override is
    // declared before the parent and so outlives it.
    ThxScreensOverride screens({MakeScreen(1280, 1000, 192)});
    ThxWinControl parent(nullptr);
    parent.SetBounds(0, 0, 300, 200);
    auto* box = new ThxCheckBox(&parent);
    box->SetAutoSize(autoSize);
    box->SetParent(&parent);
    box->SetBounds(10, 10, 200, 40);
    box->HandleNeeded();
    EXPECT_EQ(box->CheckSize().X, 26) << autoSize;
    EXPECT_EQ(box->CheckSize().Y, 26) << autoSize;
  }
}

// ---------------------------------------------------------------------------
// Faces

struct TFaceCase {
  std::string Name;
  ThxThemeState State;
  // The control has an enabled flag of its own beside the one in State, so a face sets both.
  bool Enabled;
};

std::vector<TFaceCase> FaceStates() {
  std::vector<TFaceCase> out;
  ThxThemeState s;
  // The same state is built up step by step: "hot" adds MouseOver to Enabled, and "down" keeps
  // both and adds MouseDown.
  s.Enabled = true;
  out.push_back({"normal", s, true});
  s.MouseOver = true;
  out.push_back({"hot", s, true});
  s.MouseDown = true;
  out.push_back({"down", s, true});
  ThxThemeState off;
  out.push_back({"disabled", off, false});
  return out;
}

// Paints one face on the button face colour. Pose comes after SetEnabled, so the state to be shown
// replaces whatever enabling or disabling left behind. The canvas's scope closes before the image
// is converted.
template <typename T>
QImage PaintFace(T& Control, const TFaceCase& Face) {
  Control.SetEnabled(Face.Enabled);
  Control.Pose(Face.State);
  QImage image(Control.Width(), Control.Height(), QImage::Format_ARGB32_Premultiplied);
  image.fill(ToQColor(SystemColor(COLOR_BTNFACE)));
  {
    ThxCanvas canvas(image);
    Control.PaintToCanvas(canvas);
  }
  // Comparing two QImages also compares their formats, so both sides are brought to ARGB32.
  return image.convertToFormat(QImage::Format_ARGB32);
}

void CompareWithGolden(const QImage& Got, const std::string& Name) {
  const std::string path = test::TestData("checkradio/" + Name);
  // With this variable set, the picture is written first and then read back, so such a run records
  // new goldens instead of checking against the old ones.
  if (std::getenv("ZV_UPDATE_GOLDEN")) Got.save(QString::fromStdString(path), "PNG");
  QImage want(QString::fromStdString(path));
  // A failed ASSERT only leaves this function; the caller goes on with the next face, so one run
  // lists all missing pictures.
  ASSERT_FALSE(want.isNull()) << path;
  EXPECT_EQ(Got, want.convertToFormat(QImage::Format_ARGB32)) << Name;
}

TEST_F(CheckRadioTest, EveryCheckBoxFaceMatchesItsGolden) {
  int checked = 0;
  for (const char* theme : {"light", "dark"}) {
    ThemeColors().SetInterfaceColor(std::string(theme) == "dark" ? icDark : icLight);
    // The box is made after the theme is chosen, and a new one is made for each theme.
    auto* box = Make<TPosed<ThxCheckBox>>(10, u"Check");
    box->SetAllowGrayed(true);
    TFont font = box->Font();
    ThxThemeState normal;
    normal.Enabled = true;
    // The caption takes the colour of the font, which does not come from the theme by itself here,
    // so the theme's normal text colour is put into it.
    font.Color = AlphaColorToColorOrNone(ThemeColors().ActiveColorItem()->GetTextColor(normal));
    box->SetFont(font);
    for (auto [state, name] : {std::pair{cbUnchecked, "unchecked"}, {cbChecked, "checked"}, {cbGrayed, "grayed"}}) {
      box->SetStateNoChange(state);
      for (const TFaceCase& face : FaceStates()) {
        CompareWithGolden(PaintFace(*box, face),
                          std::string("checkbox-") + name + "-" + face.Name + "-" + theme + ".png");
        ++checked;
      }
    }
    delete box;
  }
  // 2 themes x 3 states x 4 faces; the count shows that no loop was cut short.
  EXPECT_EQ(checked, 24);
}

TEST_F(CheckRadioTest, EveryRadioButtonFaceMatchesItsGolden) {
  int checked = 0;
  for (const char* theme : {"light", "dark"}) {
    ThemeColors().SetInterfaceColor(std::string(theme) == "dark" ? icDark : icLight);
    auto* radio = Make<TPosed<ThxRadioButton>>(10, u"Radio");
    for (bool on : {false, true}) {
      radio->SetCheckedNoChange(on);
      for (const TFaceCase& face : FaceStates()) {
        CompareWithGolden(PaintFace(*radio, face), std::string("radio-") + (on ? "checked" : "unchecked") + "-" +
                                                       face.Name + "-" + theme + ".png");
        ++checked;
      }
    }
    delete radio;
  }
  // 2 themes x 2 states x 4 faces.
  EXPECT_EQ(checked, 16);
}

TEST_F(CheckRadioTest, ADisabledCheckedBoxShowsAnEmptyBox) {
  auto* box = Make<TPosed<ThxCheckBox>>(10, u"");
  box->SetStateNoChange(cbChecked);
  ThxThemeState s;
  const QImage disabled = PaintFace(*box, {"disabled", s, false});
  box->SetStateNoChange(cbUnchecked);
  // The check mark is not shown while disabled, so the checked and the unchecked picture must be
  // equal pixel by pixel.
  EXPECT_EQ(disabled, PaintFace(*box, {"disabled", s, false}));
}

TEST_F(CheckRadioTest, TheHookTextColourIsDisabledExactlyInTheDisabledStates) {
  ThxThemeState on, off;
  on.Enabled = true;
  const ThxThemeColorItem& item = *ThemeColors().ActiveColorItem();
  const TColor enabled = AlphaColorToColorOrNone(item.GetTextColor(on));
  const TColor disabled = AlphaColorToColorOrNone(item.GetTextColor(off));
  // If the two colours were the same, the loop below would prove nothing.
  ASSERT_NE(enabled, disabled);
  // The states come in groups of four, and the last of each group is the disabled one: 4, 8 and
  // 12.
  for (int state = 1; state <= 12; ++state)
    EXPECT_EQ(ThxCheckBoxStyleHook::TextColor(state), state % 4 == 0 ? disabled : enabled) << state;
}

}  // namespace
}  // namespace zv
