/*
 * Checks the light and dark colour tables and the code that carries them into fonts, control
 * trees, bars, painters and system colours. Tests either build their own colour object, whose
 * switch to dark ends with it, or use the process-wide ThemeColors() that the system colour
 * functions read and the fixture resets to light. Fake bars and controls record what they are
 * given. Alpha colours are written 0xAARRGGBB and TColor values 0x00BBGGRR, so one colour can
 * appear in two byte orders.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>

#include "HX.Bitmap.VCL.h"
#include "HX.Controls.h"
#include "HX.ThemeColors.h"
#include "HX.ThemeRenderColors.h"
#include "HX.Themes.VCL.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Flags left out are false, so StateOf(true) is the plain enabled state and StateOf(false) the
// plain disabled one.
ThxThemeState StateOf(bool Enabled, bool MouseDown = false, bool MouseOver = false, bool Selected = false) {
  ThxThemeState s;
  s.Enabled = Enabled;
  s.MouseDown = MouseDown;
  s.MouseOver = MouseOver;
  s.Selected = Selected;
  return s;
}

TEST(ThemeColors, NewListHasLightActiveAndSwitchesToDark) {
  ThxThemeColorsBase colors;
  // A new list already holds light at index 0 and dark at index 1.
  ASSERT_EQ(colors.Count(), 2);
  EXPECT_EQ(colors.ActiveColorItem()->Name, u"Light");
  EXPECT_EQ(colors.InterfaceColor(), icLight);
  colors.SetInterfaceColor(icDark);
  EXPECT_EQ(colors.ActiveColorItem()->Name, u"Dark");
  EXPECT_EQ(colors.ActiveIndex(), 1);
  EXPECT_EQ(colors.ActiveColorItem()->Light3D, 0x00000000u);
}

TEST(ThemeColors, AddingAnItemOfTheSameKindReplacesItInPlace) {
  ThxThemeColorsBase colors;
  // Dark is made active first, so the item replaced at index 0 is not the active one, and the
  // active index can be seen to stay at 1.
  colors.SetInterfaceColor(icDark);
  auto second = std::make_unique<ThxThemeColorItemLight>();
  second->Window = 0xFF123456;
  // The list takes ownership and finds the place by the item's kind, so the count stays 2 instead
  // of growing to 3.
  colors.AddThemeColor(std::move(second));
  EXPECT_EQ(colors.Count(), 2);
  EXPECT_EQ(colors.Items(0)->Window, 0xFF123456u);
  EXPECT_EQ(colors.ActiveIndex(), 1);
  EXPECT_EQ(colors.ActiveColorItem()->Name, u"Dark");
}

TEST(ThemeColors, TheTablesEqualTheGoldenFiles) {
  const std::string data = test::TestData("theme/");
  for (const char* name : {"light", "dark"}) {
    auto r = test::RunProbe("zvprobe-controls", {"theme", name});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The whole output is compared as text, so a changed order or line end fails as well as a
    // changed colour.
    EXPECT_EQ(r.out, test::ReadFile(data + name + ".txt")) << name;
  }
}

TEST(ThemeColors, StateOperationsFollowThePrecedence) {
  ThxThemeColorItemLight light;
  ThxThemeColorItemDark dark;
  // Each row holds a state and the colour five operations must answer for it. Disabled wins over
  // the other flags, but the combo has no disabled colour and falls back to ButtonCombo. A
  // disabled menu item with the other flags set takes MenuMouseOverDisabled, a plain disabled one
  // MenuNormal. Pressed and hovered together give the edit border its hover colour, and Selected
  // alone leaves the scroll bar button normal.
  struct Case {
    ThxThemeState state;
    TAlphaColor outer1, combo, border, menu, scroll;
  } cases[] = {
      {StateOf(false, true, true, true), light.EditOuter1Disabled, light.ButtonCombo, light.EditOuter1Disabled,
       light.MenuMouseOverDisabled, light.ScrollBarButtonDisabled},
      {StateOf(true), light.EditOuter1Normal, light.ButtonCombo, light.EditOuter1Normal, light.MenuNormal,
       light.ScrollBarButtonNormal},
      {StateOf(true, false, true), light.EditOuter1MouseOver, light.ButtonComboMouseOver,
       light.ButtonComboBorderMouseOver, light.MenuMouseOver, light.ScrollBarButtonMouseOver},
      {StateOf(true, true, true), light.EditOuter1MouseOver, light.ButtonComboMouseDown,
       light.ButtonComboBorderMouseDown, light.MenuMouseDown, light.ScrollBarButtonMouseDown},
      {StateOf(true, false, false, true), light.EditOuter1Selected, light.ButtonComboMouseDown,
       light.ButtonComboBorderMouseDown, light.MenuMouseDown, light.ScrollBarButtonNormal},
      {StateOf(false), light.EditOuter1Disabled, light.ButtonCombo, light.EditOuter1Disabled, light.MenuNormal,
       light.ScrollBarButtonDisabled},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(light.GetEditOuter1(c.state), c.outer1);
    EXPECT_EQ(light.GetCombo(c.state), c.combo);
    EXPECT_EQ(light.GetButtonBorder(c.state), c.border);
    EXPECT_EQ(light.GetMenu(c.state), c.menu);
    EXPECT_EQ(light.GetScrollBarButton(c.state), c.scroll);
  }
  EXPECT_EQ(dark.GetTextColor(StateOf(false)), BlendAlphaColors(dark.WindowText, dark.ButtonFace, 140));
  // A selected thumb takes the hover colour, unlike the combo, where Selected gives the pressed
  // one.
  EXPECT_EQ(dark.GetTrackBarThumb(StateOf(true, false, false, true)), dark.ButtonComboMouseOver);
  EXPECT_EQ(dark.GetTrackBarThumbBorder(StateOf(true)), 0xFF010101u);
  EXPECT_EQ(dark.GetTrackBarThumbBorder(StateOf(false)), dark.EditOuter1Disabled);
  EXPECT_EQ(light.GetTokenBorder(true), 0u);
  // Red is 0x0000FF as a TColor and 0xFFFF0000 as an alpha colour; both routes must end in the
  // same TColor.
  EXPECT_EQ(light.DisableThemeFontColorVCL(0x0000FF), AlphaColorToColorOrNone(light.DisableThemeFontColor(0xFFFF0000)));
}

// An interface colour without an item: none, the null colour, no switch.
TEST(ThemeColors, BaseOperationsByKind) {
  ThxThemeColorsBase colors;
  // The kind is an argument, so the dark colour is answered although light is active.
  EXPECT_EQ(colors.GetThemeColor_SelectorSelection(icDark), 0xFF3A6DCEu);
  EXPECT_EQ(colors.GetThemeColor_Combo(icLight, StateOf(true, false, true)), 0xFFE5F1FBu);
  EXPECT_EQ(colors.GetThemeColor_Edit(static_cast<ThxInterfaceColorType>(7)), 0u);
  EXPECT_EQ(colors.GetColorItem(static_cast<ThxInterfaceColorType>(7)), nullptr);
  EXPECT_EQ(colors.GetThemeColor_ButtonBorder(static_cast<ThxInterfaceColorType>(7), StateOf(true)), 0u);
  colors.SetInterfaceColor(static_cast<ThxInterfaceColorType>(7));
  EXPECT_EQ(colors.InterfaceColor(), icLight);
}

TEST(ThemeColors, ToolBarGradientsOfStyleZero) {
  ThxThemeColorItemLight light;
  ThxThemeColorItemDark dark;
  // One twentieth of the bar's height, so two such steps take 0.1 and the first light band ends at
  // 0.9.
  const float p = 1.0f / 20;
  auto l = light.CreateToolBarGradientColors(0, true, p);
  ASSERT_EQ(l->Count(), 3);
  EXPECT_FLOAT_EQ(l->GetItems(0).PercentTo, 1 - 2 * p);
  EXPECT_EQ(l->GetItems(2).ColorFrom, 0xFFBDBEBDu);
  auto withTop = dark.CreateToolBarGradientColors(0, true, p);
  auto withoutTop = dark.CreateToolBarGradientColors(0, false, p);
  ASSERT_EQ(withTop->Count(), 3);
  ASSERT_EQ(withoutTop->Count(), 2);
  // With the top band the next item starts at 2 / 20 = 0.1. Without it that item becomes the first
  // and starts at 0, so no strip is left unpainted.
  EXPECT_FLOAT_EQ(withTop->GetItems(1).PercentFrom, 2 * p);
  EXPECT_FLOAT_EQ(withoutTop->GetItems(0).PercentFrom, 0);
  EXPECT_EQ(dark.CreateScrollBarGradientColors()->GetItems(0).ColorFrom, 0xFF8D8D8Du);
  EXPECT_EQ(light.CreateGutterGradientColors()->GetItems(1).Ramp, ThxGradientRamp::grSinRev);
  // The base item answers an empty list, not null, so callers can ask for the count without a
  // check.
  EXPECT_EQ(ThxThemeColorItem().CreateGutterGradientColors()->Count(), 0);
}

TEST(ThemeColors, FixFontTurnsSegoeItalicsIntoTheirFaces) {
  // A style that moves into the face name is cleared from the font, or it would be applied twice.
  // Bold and italic on Segoe UI become the face "Segoe UI Bold Italic" with no style left;
  // underline stays because no face carries it. Bold alone remains a style, and other families are
  // left as they are.
  struct Case {
    std::u16string name;
    TFontStyles style;
    std::u16string face;
    TFontStyles left;
  } cases[] = {
      {u"Segoe UI", fsBold, u"Segoe UI", fsBold},
      {u"Segoe UI", fsBold | fsItalic, u"Segoe UI Bold Italic", 0},
      {u"Segoe UI Bold", fsItalic | fsUnderline, u"Segoe UI Bold Italic", fsUnderline},
      {u"Segoe UI", fsItalic, u"Segoe UI Italic", 0},
      {u"Tahoma", fsBold | fsItalic, u"Tahoma", fsBold | fsItalic},
  };
  for (const auto& c : cases) {
    TFont font;
    font.Name = c.name;
    font.Style = c.style;
    ThxThemeColorsVCL::FixFont(font);
    EXPECT_EQ(font.Name, c.face);
    EXPECT_EQ(font.Style, c.left);
  }
}

class ThemeColorsVCL : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureApp(); }
  // SystemColor and the render set read the process-wide colours, so a theme left at dark would
  // reach later tests.
  void TearDown() override { ThemeColors().SetInterfaceColor(icLight); }
};

TEST_F(ThemeColorsVCL, InitFontsKeepsTheDifferenceToTwelvePixels) {
  TFont app;
  app.Name = u"Segoe UI";
  app.Height = -15;
  ThxWinControl root(nullptr);
  auto* same = new ThxControl(&root);
  auto* larger = new ThxControl(&root);
  auto* bold = new ThxControl(&root);
  auto* symbols = new ThxControl(&root);
  for (ThxControl* c : {same, larger, bold, symbols}) c->SetParent(&root);
  // One font is changed step by step and assigned after each change, so every control also carries
  // the earlier settings: the symbols control is still bold and italic.
  TFont f = app;
  f.Height = -30;
  same->SetFont(f);
  f.Name = u"Tahoma";
  f.Height = -14;
  larger->SetFont(f);
  f.Style = fsBold | fsItalic;
  f.Height = -12;
  bold->SetFont(f);
  f.Name = u"Wingdings";
  symbols->SetFont(f);
  ThxThemeColorsVCL colors;
  std::unique_ptr<ThxDefaultColorList> list = std::make_unique<ThxDefaultColorList>(ThxDefaultColorList{0x0000FF});
  const ThxDefaultColorList* old = list.get();
  colors.InitFonts(&root, app, list, 96, 96);
  ASSERT_TRUE(list);
  EXPECT_NE(list.get(), old);  // a new list, the old one freed
  EXPECT_TRUE(list->empty());
  EXPECT_EQ(same->Font().Height, -30);  // same face and boldness: untouched
  EXPECT_EQ(larger->Font().Name, u"Segoe UI");
  // The old height is 2 beyond twelve pixels, and that difference is added to the application
  // font's height: -14 - (-12) = -2, and -15 - 2 = -17. A font of exactly -12 becomes -15.
  EXPECT_EQ(larger->Font().Height, -17);
  EXPECT_EQ(bold->Font().Name, u"Segoe UI Semibold");
  // The weight now lies in the Semibold face, so bold is cleared and only italic remains.
  EXPECT_EQ(bold->Font().Style, fsItalic);
  EXPECT_EQ(bold->Font().Height, -15);
  // A symbol font has to keep its face, since its characters would turn into ordinary letters in
  // another one.
  EXPECT_EQ(symbols->Font().Name, u"Wingdings");
}

// A control that also takes theme values, and records the picture set and splitter colour it is
// given.
class PictureHolder : public ThxControl, public IhxThemeColorTarget {
 public:
  using ThxControl::ThxControl;
  void SwitchImageSet(const std::u16string& From, const std::u16string& To) override {
    // Only a control showing the old set is switched; one that uses some other set keeps it.
    if (Set == From) Set = To;
  }
  void SetSplitterColor(TColor Color) override { Splitter = Color; }
  std::u16string Set = u"svg_light";
  TColor Splitter = 0;
};

TEST_F(ThemeColorsVCL, InitColorsSwitchesPictureSetsWithTheTheme) {
  ThxWinControl root(nullptr);
  ThxWinControl* panel = new ThxWinControl(&root);
  panel->SetParent(&root);
  auto* holder = new PictureHolder(&root);
  holder->SetParent(panel);
  ThxThemeColorsVCL colors;
  colors.SetInterfaceColor(icDark);
  // Changing the theme and handing it to the controls are separate steps, and the holder sits
  // below the panel, not directly under the root.
  colors.InitColors(&root);
  EXPECT_EQ(holder->Set, u"svg_dark");
  EXPECT_EQ(holder->Splitter, 0x010101u);
  colors.SetInterfaceColor(icLight);
  // The way back must work too: the holder now shows svg_dark, so the names have to be passed in
  // the opposite direction.
  colors.InitColors(&root);
  EXPECT_EQ(holder->Set, u"svg_light");
  EXPECT_EQ(holder->Splitter, 0xAAAAAAu);
}

TEST_F(ThemeColorsVCL, SystemColoursFollowTheActiveTheme) {
  EXPECT_EQ(Themes().OSTheme(), osVista);
  // Holds a reference to a system colour, not an RGB value. That is why the same variable resolves
  // to 0xF9F9F9 now and to 0x2C2C2C after the switch.
  const TColor window = SystemColor(COLOR_WINDOW);
  EXPECT_EQ(ColorToRGB(window), 0xF9F9F9u);
  ThemeColors().SetInterfaceColor(icDark);
  EXPECT_EQ(ColorToRGB(window), 0x2C2C2Cu);
  EXPECT_EQ(ColorToRGB(SystemColor(COLOR_HIGHLIGHT)), 0xCE6D3Au);  // 0xFF3A6DCE as BGR
  EXPECT_EQ(ColorToRGB(SystemColor(22)), 0xE3E3E3u);               // not themed: the system's own
  EXPECT_EQ(ColorToRGB(0x00123456), 0x00123456u);                  // not a system colour
  // Without visual themes the system answers, whatever theme is active.
  EXPECT_EQ(ThemeColorToRGB(COLOR_WINDOW, false), 0xFFFFFFu);
  EXPECT_EQ(ThemeGetSysColor(COLOR_HIGHLIGHT, false), DefaultSystemColor(COLOR_HIGHLIGHT));
  // GetSysColor answers only the menu and the highlight colours from the theme.
  EXPECT_EQ(ThemeGetSysColor(COLOR_MENU, true), 0x363636u);
  // The same index gives 0x2C2C2C through ColorToRGB while dark is active; here it keeps the
  // system's white.
  EXPECT_EQ(ThemeGetSysColor(COLOR_WINDOW, true), 0xFFFFFFu);
}

TEST(ThemesVCL, ThemeStatesBothWays) {
  // The numbers are 1 normal, 2 hovered, 3 pressed or selected and 4 disabled. Disabled wins over
  // everything, and pressed without hover counts as normal, as when the mouse is dragged off a
  // button that is held down.
  struct Case {
    ThxThemeState state;
    int part;
  } cases[] = {{StateOf(false, true, true, true), 4}, {StateOf(true, true, true), 3},
               {StateOf(true, true, false), 1},       {StateOf(true, false, false, true), 3},
               {StateOf(true, false, true), 2},       {StateOf(true), 1}};
  for (const auto& c : cases) EXPECT_EQ(ThxThemes::GetThemeState(c.state), c.part);
  // The way back is not an exact inverse: 3 answers pressed and selected without hover, although
  // pressed with hover also leads to 3.
  EXPECT_EQ(ThxThemes::GetThemeState(3), StateOf(true, true, false, true));
  EXPECT_EQ(ThxThemes::GetThemeState(2), StateOf(true, false, true));
  EXPECT_EQ(ThxThemes::GetThemeState(4), StateOf(false));
  // For popup items 2 sets pressed, hovered and selected together, and 4 keeps those three while
  // only Enabled is off.
  EXPECT_EQ(ThxThemes::GetMenuPopupItemThemeState(2), StateOf(true, true, true, true));
  EXPECT_EQ(ThxThemes::GetMenuPopupItemThemeState(4), StateOf(false, true, true, true));
  EXPECT_EQ(ThxThemes::GetMenuPopupItemThemeState(1), StateOf(true));
}

TEST_F(ThemeColorsVCL, SelectionPaintersPaintOnlyPressedOrSelected) {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::black);
  ThxCanvas canvas(image);
  ThxThemeColorsVCL colors;
  TColor text = 0x123456;
  // The text colour is passed in and may be replaced. Hover alone must leave both it and the
  // picture unchanged.
  colors.hxDrawSelectionFlat(canvas, TRect(0, 0, 8, 8), text, StateOf(true, false, true));
  EXPECT_EQ(text, 0x123456u);
  EXPECT_EQ(image.pixel(2, 2), 0xFF000000u);
  colors.hxDrawSelectionFlat(canvas, TRect(0, 0, 8, 8), text, StateOf(true, false, false, true));
  EXPECT_EQ(text, 0xF9F9F9u);
  EXPECT_EQ(image.pixel(2, 2), 0xFF529AEFu);
  colors.hxDrawSelection(canvas, TRect(0, 0, 8, 8), text, StateOf(true, true));
  EXPECT_EQ(text, 0xFFFFFFu);
  // Start 0x73AAE7 at the top towards end 0x216DC6 at the bottom.
  EXPECT_NEAR(qRed(image.pixel(2, 0)), 0x73, 12);
  EXPECT_NEAR(qRed(image.pixel(2, 7)), 0x21, 12);
}

// Stands in for a bar and records what a colour scheme does to it. Gradient and borders are handed
// out by reference and changed in place, the background picture is handed over with its ownership,
// and the heights and scale are inputs a test can set.
class FakeBar : public IhxThemedBar {
 public:
  ThxGradientItems& BarGradient() override { return Gradient; }
  ThxBorderColors& BarBorderColors() override { return Borders; }
  void SetBarBorderStyle(ThxBorderStyle Value) override { Style = Value; }
  void SetBarColor(TColor Value) override { Color = Value; }
  int BarHeight() const override { return Height; }
  int BarClientHeight() const override { return Height; }
  double BarScaleFactor() const override { return Scale; }
  void SetBarBackgroundPicture(std::unique_ptr<TVCLBitmap> P) override { Picture = std::move(P); }

  ThxGradientItems Gradient;
  ThxBorderColors Borders;
  ThxBorderStyle Style = sbsNone;
  TColor Color = 0;
  int Height = 30;
  double Scale = 1;
  std::unique_ptr<TVCLBitmap> Picture;
};

class BarSchemes : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureApp(); }
  // The divider test registers a callback that writes to one of its local variables, so it must be
  // gone before the next bar is painted.
  void TearDown() override { RegisterThemeImageLookup(nullptr); }
  // Each test gets a new object, so switching it to dark needs no reset.
  ThxThemeColorsVCL FColors;
};

TEST_F(BarSchemes, MainBarTakesBordersUnlessOffAndTheGradient) {
  FakeBar bar;
  // Set before the scheme runs: a side that is clNone at that point counts as switched off and
  // must not be given a colour.
  bar.Borders.SetColor(0, clNone);  // left switched off
  FColors.InitToolBarMainColors(bar, 0);
  EXPECT_EQ(bar.Style, sbsSingle);
  EXPECT_EQ(bar.Borders.GetColor(0), clNone);
  EXPECT_EQ(bar.Borders.GetColor(1), 0x646464u);  // ToolBar0Top: the window frame
  EXPECT_EQ(bar.Borders.GetColor(2), clNone);
  ASSERT_EQ(bar.Gradient.Count(), 1);
  EXPECT_EQ(bar.Gradient.Items(0)->ColorItems().Count(), 3);

  FakeBar dark;
  dark.Borders.SetColor(1, clNone);  // no top border: the dark bar has no top band
  FColors.SetInterfaceColor(icDark);
  FColors.InitToolBarMainColors(dark, 0);
  // One item fewer than with a top border, matching what the gradient function answers without its
  // top band.
  EXPECT_EQ(dark.Gradient.Items(0)->ColorItems().Count(), 2);
  FakeBar mini;
  // Uses the same colour object, which is still dark here.
  FColors.InitToolBarMiniColors(mini);
  EXPECT_EQ(mini.Borders.GetColor(0), clNone);  // the dark mini bar's left colour is the null colour
  EXPECT_EQ(mini.Gradient.Items(0)->ColorItems().Items(0)->ColorFrom(), 0x343434u);
}

TEST_F(BarSchemes, TabBarOfNoHeightSkipsTheGradient) {
  // Both heights are below the divider's 4, so nothing is left for the gradient. A picture of the
  // bar's height is still expected, even when that is 0.
  for (int height : {0, 3}) {
    FakeBar bar;
    bar.Height = height;
    FColors.InitTabBarColors(bar, 0);  // divider 4: no room for the gradient
    ASSERT_TRUE(bar.Picture) << height;
    EXPECT_EQ(bar.Picture->Height(), height);
  }
  FakeBar small;
  small.Height = 3;
  FColors.InitTabBarColors(small, 0);
  EXPECT_EQ(small.Picture->Image().pixel(0, 1), 0xFFFFFFFFu);  // border line, white line, then grey
  EXPECT_EQ(small.Picture->Image().pixel(0, 2), 0xFFE7E7E7u);
}

TEST_F(BarSchemes, TabBarDividerComesFromTheThemeImage) {
  std::u16string asked;
  // Answers every request with a red picture and notes what was asked for. It only fills the
  // bitmap, so the caller has to size it first.
  RegisterThemeImageLookup([&](const std::u16string& Set, const std::u16string& Image, TVCLBitmap& Out) {
    asked = Set + u"/" + Image;
    Out.Image().fill(0xFFFF0000);
    return true;
  });
  FakeBar bar;
  bar.Height = 20;
  bar.Scale = 1.5;
  FColors.InitTabBarColors(bar, 1);  // divider trunc(2 x 1.5) = 3
  EXPECT_EQ(asked, u"svg_light/tab2div");
  const QImage& image = bar.Picture->Image();
  // The divider takes the last 3 of 20 rows, 17 to 19, and row 16 still belongs to the gradient
  // above.
  EXPECT_EQ(image.pixel(0, 17), 0xFFFF0000u);
  EXPECT_EQ(image.pixel(0, 19), 0xFFFF0000u);
  EXPECT_NE(image.pixel(0, 16), 0xFFFF0000u);
}

TEST_F(ThemeColorsVCL, RendererSetFollowsTheActiveTheme) {
  ThemeColors().SetInterfaceColor(icDark);
  // Takes no colour object as an argument, so the theme has to be switched on the process-wide
  // one.
  const ThxThemeRenderSet set = ActiveThemeRenderSet();
  EXPECT_EQ(set.Highlight, 0xFF3A6DCEu);
  EXPECT_EQ(set.Window, 0xFF2C2C2Cu);
  EXPECT_EQ(set.TokenFill[0], 0xFF363636u);
  EXPECT_EQ(set.TokenBorder[0], 0xFF010101u);
}

// Records the border colours by side, with 0 left, 2 right and 3 bottom. A side has to lie within
// 0 to 3, the size of the arrays.
class FakeTrackBar : public IhxThemedTrackBar {
 public:
  void SetThumbBorderColor(int Side, TColor Color) override { Thumb[Side] = Color; }
  void SetGutterBorderColor(int Side, TColor Color) override { Gutter[Side] = Color; }
  TColor Thumb[4] = {}, Gutter[4] = {};
};

TEST_F(ThemeColorsVCL, TrackBarBordersAndMenuItems) {
  FakeTrackBar bar;
  ThxThemeColorsVCL colors;
  colors.InitTrackBarColors(bar);
  EXPECT_EQ(bar.Thumb[0], 0xC9C9C9u);   // left
  EXPECT_EQ(bar.Thumb[3], 0x8A8A8Au);   // bottom
  EXPECT_EQ(bar.Gutter[2], 0xFCFCFCu);  // right

  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::black);
  ThxCanvas canvas(image);
  // A value no theme colour in this test has, so an untouched text colour can be recognised.
  TColor text = 1;
  colors.hxDrawMenuItem(canvas, TRect(0, 0, 4, 4), text, StateOf(false, true, true));
  EXPECT_EQ(text, 1u);  // disabled: nothing
  // Hover alone is enough to paint a menu item, unlike the selection painters, which wait for
  // pressed or selected.
  colors.hxDrawMenuItem(canvas, TRect(0, 0, 4, 4), text, StateOf(true, false, true));
  EXPECT_EQ(image.pixel(1, 1), 0xFFE5F1FBu);  // MenuMouseOver
  EXPECT_EQ(text, 0x2A2A2Au);
}

TEST(ThemeProbe, SysColorPrintsTheReroutedColours) {
  // The probe is a process of its own and gets its theme as an argument, so the theme active here
  // has no effect. The values must agree with those ColorToRGB gives in dark.
  auto r = test::RunProbe("zvprobe-controls", {"syscolor", "--theme", "dark", "5", "13", "22"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "5: 0x2C2C2C\n13: 0xCE6D3A\n22: 0xE3E3E3\n");
}

TEST(ThemeProbe, BadArgumentsSayError) {
  // Each row carries one bad value, such as an unknown theme, element or state. In the last style
  // row 0x10 is a width of zero by a height of 10, not a hexadecimal number.
  for (std::vector<std::string> args : {std::vector<std::string>{"theme", "sepia"}, {"syscolor", "300"},
                                        {"style", "knob", "normal", "light", "10x10", "/tmp/x.png"},
                                        {"style", "check", "hot+wobbly", "light", "10x10", "/tmp/x.png"},
                                        {"style", "check", "normal", "light", "0x10", "/tmp/x.png"},
                                        {"clip-set", "unicode"}, {"clip-get", "70000"}}) {
    auto r = test::RunProbe("zvprobe-controls", args);
    EXPECT_EQ(r.exit_code, 1) << args[0];
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the message begins with "error:".
    EXPECT_EQ(r.err.rfind("error:", 0), 0u) << args[0] << r.err;
  }
}

}  // namespace
}  // namespace zv
