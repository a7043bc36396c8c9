// The options window's font follow-ups and option handlers over an in-tree
// host: the relative styles recomputed from their base, the deeper content
// levels copied, the alert, clock, next-item and copyright limits and
// layouts, absent elements skipped; and the option controls' handlers
// driven through the controls' own change paths.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "HX.PropertySet.h"
#include "HX.Screens.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.SpinEdit.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZVform.Options.VCL.h"
#include "options_host.h"
#include "support/memory_window_system.h"

namespace zv {
namespace {

// Runs the options form over a host that supplies eight themes, with windows and screens replaced
// by test doubles. Init hands those themes to the form, and the tests then work on the form's own
// copies, reached through the PrevLive, PrevAltOut and PrevFoldBack accessors. The first group
// sets font sizes and calls a rule of the form directly; the second changes a control and reads
// what its handler stored. Many settings are read back from another output's theme than the one
// edited, which checks that they reach the other copies too.
class FontRulesTest : public ::testing::Test {
 protected:
  // The window system and the screens are replaced before the form is created, and the form gets
  // its host before Init can be called.
  void SetUp() override {
    Windows = test::TMemoryWindowSystem::Install();
    Screens = std::make_unique<ThxScreensOverride>(std::vector<ThxScreen>{MakeScreen(1920, 1080, 96, true)});
    Host = std::make_unique<test::TOptionsHost>();
    Form = std::make_unique<TForm_Options>(nullptr);
    Form->SetHost(Host.get());
  }
  // Takes things down in reverse: the form holds a plain pointer to the host and so goes first,
  // and the window system is given back only when nothing is left that could use it.
  void TearDown() override {
    Form.reset();
    Host.reset();
    Screens.reset();
    Windows->Uninstall();
  }
  // Kept out of SetUp so that a test can alter the host's themes beforehand, as the one on absent
  // elements does. The result has to be asserted, because the accessors used afterwards rest on a
  // form that was initialised.
  bool Init() {
    return Form->Init(Host->Theme(0), Host->Theme(1), Host->Theme(2), Host->Theme(3), Host->Theme(4),
                      Host->Theme(5), Host->Theme(6), Host->Theme(7));
  }
  static double Size(ThxSlideElement* E, int Style) {
    return E->GetStylePropertyValue(TextStyleName(Style), u"Font_Size").ToDouble();
  }
  // The Field argument lets the same helper write Font_Relative_Size, the factor from which a
  // dependent style's size is computed.
  static void SetSize(ThxSlideElement* E, int Style, double Value, const char16_t* Field = u"Font_Size") {
    E->SetStylePropertyValue(TextStyleName(Style), Field, dtNumeric, ThxVariant::Double(Value));
  }

  std::shared_ptr<test::TMemoryWindowSystem> Windows;
  std::unique_ptr<ThxScreensOverride> Screens;
  std::unique_ptr<test::TOptionsHost> Host;
  std::unique_ptr<TForm_Options> Form;
};

// The label style 102 takes its size from the song style 101: 0.08 x 0.5 = 0.04. Both inputs are
// written directly, so the size is recomputed only when the form's rule is called.
TEST_F(FontRulesTest, TheSongLabelFollowsTheSongFont) {
  ASSERT_TRUE(Init());
  ThxSlideElement* song = Form->PrevLive().SongElement;
  SetSize(song, 101, 0.08);
  SetSize(song, 102, 0.5, u"Font_Relative_Size");
  Form->ApplyLiveSongFont();
  EXPECT_DOUBLE_EQ(Size(song, 102), 0.04);
  // The screen side may have no song element, in which case there is nothing to compare.
  if (ThxSlideElement* screen = Form->ScreenLive().SongElement) EXPECT_DOUBLE_EQ(Size(screen, 102), 0.04);
}

// Two styles hang on the base 201 with factors of their own: 0.1 x 0.5 = 0.05 for 202 and 0.1 x
// 0.25 = 0.025 for 203.
TEST_F(FontRulesTest, TheDefaultFontRecomputesTheRelativeScriptureStyles) {
  ASSERT_TRUE(Init());
  ThxSlideElement* scripture = Form->PrevLive().ScriptureElement;
  SetSize(scripture, 201, 0.1);
  SetSize(scripture, 202, 0.5, u"Font_Relative_Size");
  SetSize(scripture, 203, 0.25, u"Font_Relative_Size");
  Form->ApplyLiveDefaultFont();
  EXPECT_DOUBLE_EQ(Size(scripture, 202), 0.05);
  EXPECT_DOUBLE_EQ(Size(scripture, 203), 0.025);
}

// Both numbers are font sizes as fractions: the one written to the element, and the one left after
// the limit has run.
struct LimitCase {
  double Chosen, Stored;
};

class MessageFontLimit : public FontRulesTest, public ::testing::WithParamInterface<LimitCase> {};

// The limit works on the stored value after the change, so the test writes a size first and then
// calls the handler that follows a font change.
TEST_P(MessageFontLimit, IsAtMostAQuarter) {
  ASSERT_TRUE(Init());
  ThxSlideElement* message = Form->PrevLiveMessageAlertElement();
  ASSERT_NE(message, nullptr);
  SetSize(message, 600, GetParam().Chosen);
  Form->LiveMessageFontChanged();
  EXPECT_DOUBLE_EQ(Size(message, 600), GetParam().Stored);
}

// The limit itself and smaller sizes pass unchanged. The NaN case matters because comparisons with
// NaN are false: a plain "greater than a quarter" test would let it through, yet 0.25 has to be
// stored.
INSTANTIATE_TEST_SUITE_P(Cases, MessageFontLimit,
                         ::testing::Values(LimitCase{0.3, 0.25}, LimitCase{0.25, 0.25}, LimitCase{0.1, 0.1},
                                           LimitCase{std::nan(""), 0.25}));

// A hidden element takes up no room, so its 0.4 is left alone. Showing it does not limit it by
// itself; the rule has to run again, and then cuts it to 0.25.
TEST_F(FontRulesTest, AHiddenNurseryKeepsAnySize) {
  ASSERT_TRUE(Init());
  ThxSlideElement* nursery = Form->PrevLive().NurseryAlertElement;
  ASSERT_NE(nursery, nullptr);
  SetSize(nursery, 500, 0.4);
  nursery->SetHidden(true);
  Form->LimitLiveNurseryFontSize();
  EXPECT_DOUBLE_EQ(Size(nursery, 500), 0.4);
  nursery->SetHidden(false);
  Form->LimitLiveNurseryFontSize();
  EXPECT_DOUBLE_EQ(Size(nursery, 500), 0.25);
}

TEST_F(FontRulesTest, TheCopyrightIsTwiceItsFontHighAtTheBottom) {
  ASSERT_TRUE(Init());
  ThxSlideElement* copyright = Form->PrevLiveCopyrightElement();
  SetSize(copyright, 103, 0.2);
  Form->LayoutCopyrightElements();
  EXPECT_DOUBLE_EQ(Size(copyright, 103), 0.15);
  EXPECT_NEAR(copyright->Dims().Top, 0.7, 1e-6);
  EXPECT_NEAR(copyright->Dims().Height, 0.3, 1e-6);
  SetSize(copyright, 103, 0.05);
  Form->LayoutCopyrightElements();
  EXPECT_NEAR(copyright->Dims().Top, 0.9, 1e-6);
  copyright->SetHidden(true);
  Form->LayoutCopyrightElements();
  EXPECT_NEAR(copyright->Dims().Top, 1.0, 1e-6);
  EXPECT_NEAR(copyright->Dims().Height, 0.0, 1e-6);
}

TEST_F(FontRulesTest, TheNextItemIsOneOrTwoLinesOfItsFontHigh) {
  ASSERT_TRUE(Init());
  ThxSlideElement* next = Form->PrevFoldBack().NextItemElement;
  ASSERT_NE(next, nullptr);
  // Shown explicitly, so the result does not depend on whether the theme starts with the element
  // hidden.
  next->SetHidden(false);
  // Through the window's setter: the samples' renderers prepare from the
  // theme under their controllers' locks, and the setter takes them.
  Form->SetFoldBackThemeOption(u"NextLine_Attributes", u"Line_Count", dtInt, ThxVariant::Int(2));
  SetSize(next, 400, 0.05);
  Form->LayoutNextItemElement();
  EXPECT_NEAR(next->Dims().Height, 0.1, 1e-6);
  EXPECT_NEAR(next->Dims().Top, 0.9, 1e-6);
  // The cap is applied to the font and not to the element: 0.3 becomes 0.25, and two such lines
  // take up half the height.
  SetSize(next, 400, 0.3);
  Form->LayoutNextItemElement();
  EXPECT_DOUBLE_EQ(Size(next, 400), 0.25);
  EXPECT_NEAR(next->Dims().Height, 0.5, 1e-6);
  EXPECT_NEAR(next->Dims().Top, 0.5, 1e-6);
  // The size is still 0.25 from the cap above, so going back to one line halves the height from
  // 0.5 to 0.25.
  Form->SetFoldBackThemeOption(u"NextLine_Attributes", u"Line_Count", dtInt, ThxVariant::Int(1));
  Form->LayoutNextItemElement();
  EXPECT_NEAR(next->Dims().Height, 0.25, 1e-6);
}

// Style 302 is the source and 303 to 309 are the copies. A name and a size are both checked, so
// copying the size alone would not be enough.
TEST_F(FontRulesTest, TheDeeperContentLevelsCopyTheContentStyle) {
  ASSERT_TRUE(Init());
  ThxSlideElement* content = Form->PrevLive().PresentationElement;
  content->SetStylePropertyValue(TextStyleName(302), u"Font_Name", dtStr, ThxVariant::Text(u"Liberation Serif"));
  SetSize(content, 302, 0.07);
  Form->CopyLiveContentStyles();
  for (int n = 303; n <= 309; ++n) {
    EXPECT_EQ(content->GetStylePropertyValue(TextStyleName(n), u"Font_Name").ToString(), u"Liberation Serif") << n;
    EXPECT_DOUBLE_EQ(Size(content, n), 0.07) << n;
  }
}

// The rules must cope with a theme that lacks these elements. The calls at the end have no
// expectations of their own; the test holds if they return without touching a null element.
TEST_F(FontRulesTest, AbsentElementsAreSkipped) {
  for (const char16_t* uid : {u"NEXT_SLIDE", u"FOLDBACK_CLOCK", u"FOLDBACK_SI"}) {
    ThxSlide* master = Host->Theme(2)->FindSlideByUID(u"MASTER");
    // RemoveElement hands the element over to the caller, and the reset destroys it. This happens
    // in the host's theme before Init, so the form never finds the element.
    if (ThxSlideElement* e = master ? master->FindElementByUID(uid) : nullptr) master->RemoveElement(e).reset();
  }
  ASSERT_TRUE(Init());
  EXPECT_EQ(Form->PrevFoldBack().NextItemElement, nullptr);
  Form->LayoutNextItemElement();
  Form->LimitClockFontSize();
  Form->LimitServiceIntervalFontSize();
  Form->ApplyFoldBackDefaultFont();
}

// ---- Option handlers -------------------------------------------------------------------

using OptionHandlersTest = FontRulesTest;

// Reads a setting of the theme as a whole, addressed by group, section and key, in contrast to the
// style values kept on a slide element.
ThxVariant Global(ThxPresentation* Theme, const char16_t* Group, const char16_t* Section, const char16_t* Key) {
  return Theme->GetGlobalStylePropertyValue(Group, Section, Key);
}

// 20 points at 96 DPI are 26.667 pixels, and over 1080 that is 0.024691358. The tolerance allows
// for the expected number being rounded to nine decimals.
TEST_F(OptionHandlersTest, TheMinimumFontSizeIsAFractionOfThePreviewHeight) {
  ASSERT_TRUE(Init());
  ThxShowController* preview = Form->Frame_PreviewLive->PresentationWin()->ShowController();
  // Size and DPI of the preview are set by hand, since the conversion uses them and would
  // otherwise depend on how the form happens to be laid out.
  preview->SetTargetSize(TRect(0, 0, 1920, 1080));
  preview->DPIHelper()->SetDPI(96);
  Form->SpinEdit_LiveMinFontSize->SetText(u"20");
  EXPECT_NEAR(Global(Form->PrevLiveGlobalTheme(), u"P", u"Text_Attributes", u"Minimum_Size_Limit").ToDouble(),
              0.024691358, 5e-10);
  const ThxVariant before = Global(Form->PrevLiveGlobalTheme(), u"P", u"Text_Attributes", u"Minimum_Size_Limit");
  // An emptied box is not taken as zero; the last stored fraction stays.
  Form->SpinEdit_LiveMinFontSize->SetText(u"");
  EXPECT_EQ(Global(Form->PrevLiveGlobalTheme(), u"P", u"Text_Attributes", u"Minimum_Size_Limit"), before);
  preview->SetTargetSize(TRect(0, 0, 0, 0));
  // The handler is called directly because its result tells that it declined: with no height there
  // is nothing to divide by.
  EXPECT_FALSE(Form->SpinEdit_LiveMinFontSizeChange()) << "a preview of no height stores nothing";
}

TEST_F(OptionHandlersTest, AMessageLocationWithoutSelectionStoresBottom) {
  ASSERT_TRUE(Init());
  ThxComboBox* combo = Form->ComboBox_LiveMessageLocation;
  // Item 1 is chosen first so that choosing item 0 is a change, whatever the box showed after
  // Init.
  combo->SelectItem(1);
  combo->SelectItem(0);
  EXPECT_EQ(Global(Form->PrevLive().MessageGlobalTheme, u"P", u"Message_Attributes", u"Location").ToInt64(), 0);
  combo->SetItemIndex(-1);
  // The handler is run by hand with nothing selected. It has to store 2, the bottom, and must not
  // pass the index -1 on.
  combo->OnChange(combo);
  EXPECT_EQ(Global(Form->PrevLive().MessageGlobalTheme, u"P", u"Message_Attributes", u"Location").ToInt64(), 2);
}

// Both boxes are ticked silently and then clicked, so the handlers see them unticked and store
// true. The second box feeds two keys, which have to change together, and the values are looked up
// in the themes of all three outputs.
TEST_F(OptionHandlersTest, NegatedSettingsStoreTheirInverseInEveryTheme) {
  ASSERT_TRUE(Init());
  Form->CheckBox_AdvancedUsePreferredDVDVideoCodecs->SetCheckedNoChange(true);
  Form->CheckBox_AdvancedUsePreferredDVDVideoCodecs->Click();
  Form->CheckBox_UserPowerPointViewer->SetCheckedNoChange(true);
  Form->CheckBox_UserPowerPointViewer->Click();
  for (ThxPresentation* theme : {Form->PrevLiveGlobalTheme(), Form->PrevAltOutGlobalTheme(),
                                 Form->PrevFoldBackGlobalTheme()}) {
    EXPECT_TRUE(Global(theme, u"C", u"Computer_Settings", u"Use_Automatic_DVD_Codecs").ToBoolean());
    EXPECT_TRUE(Global(theme, u"U", u"User_Settings", u"Use_Full_PowerPoint").ToBoolean());
    EXPECT_TRUE(Global(theme, u"U", u"User_Settings", u"Build_Thumbnails_with_PowerPoint").ToBoolean());
  }
}

// The two boxes show one stored setting, so a click on either must refresh the other. The starting
// state is read and not assumed: the first click gives its opposite and the second brings it back.
TEST_F(OptionHandlersTest, EitherScriptureBoxRefreshesBothPages) {
  ASSERT_TRUE(Init());
  Form->SetFoldBackEnabled(true);
  const bool on = Form->CheckBox_LiveScriptureEnabled->Checked();
  Form->CheckBox_LiveScriptureEnabled->Click();
  EXPECT_EQ(Global(Form->PrevFoldBackGlobalTheme(), u"U", u"User_Settings", u"Scriptures_Enabled").ToBoolean(), !on);
  EXPECT_EQ(Form->CheckBox_FoldbackScriptureEnabled->Checked(), !on);
  Form->CheckBox_FoldbackScriptureEnabled->Click();
  EXPECT_EQ(Form->CheckBox_LiveScriptureEnabled->Checked(), on);
}

// The first click ticks the box and stores a top margin of 0.06. The second must write zeros
// rather than remove the values, which is why IsEmpty is checked before the number.
TEST_F(OptionHandlersTest, NoLineSpacingStoresZeroInBothMargins) {
  ASSERT_TRUE(Init());
  ThxCheckBox* box = Form->CheckBox_LiveScriptureReferenceSpace;
  box->SetCheckedNoChange(false);
  box->Click();
  ThxSlideElement* scripture = Form->PrevLiveScriptureElement();
  EXPECT_DOUBLE_EQ(scripture->GetStylePropertyValue(TextStyleName(202), u"Top_Margin").ToDouble(), 0.06);
  box->Click();
  for (const char16_t* key : {u"Top_Margin", u"Bottom_Margin"}) {
    const ThxVariant v = scripture->GetStylePropertyValue(TextStyleName(202), key);
    EXPECT_FALSE(v.IsEmpty()) << "stored, not absent";
    EXPECT_DOUBLE_EQ(v.ToDouble(), 0.0);
  }
}

// The click ticks the box, and a tick stores Disabled as true. The host's own theme must still say
// false, because edits stay in the form's copy.
TEST_F(OptionHandlersTest, TheLogoBoxesChangeOnlyTheWorkingCopy) {
  ASSERT_TRUE(Init());
  Form->CheckBox_LiveLogoEnabled->SetCheckedNoChange(false);
  Form->CheckBox_LiveLogoEnabled->Click();
  EXPECT_TRUE(Global(Form->PrevLiveGlobalTheme(), u"P", u"Default_Logo_BK", u"Disabled").ToBoolean());
  EXPECT_FALSE(Global(Host->Theme(0), u"P", u"Default_Logo_BK", u"Disabled").ToBoolean());
}

// The box is ticked silently, so the click unticks it and hides the element on the live and the
// alternate output alike. The licence text still reaches both elements while they are hidden.
TEST_F(OptionHandlersTest, HidingTheCopyrightHidesItOnBothOutputs) {
  ASSERT_TRUE(Init());
  Form->CheckBox_LiveSongCopyrightVisible->SetCheckedNoChange(true);
  Form->CheckBox_LiveSongCopyrightVisible->Click();
  EXPECT_TRUE(Form->PrevLiveCopyrightElement()->Hidden());
  EXPECT_TRUE(Form->PrevAltOut().CopyrightElement->Hidden());
  Form->Edit_LiveSongCopyrightInfo->SetText(u"CCLI 42");
  for (ThxSlideElement* e : {Form->PrevLiveCopyrightElement(), Form->PrevAltOut().CopyrightElement})
    EXPECT_EQ(e->GetStylePropertyValue(u"Song_Copyright_Attributes", u"License_Info").ToString(), u"CCLI 42");
}

// An empty name is a value like any other and replaces the old one, unlike an emptied number box,
// which stores nothing. The two reads use different themes, so the name has to reach both copies.
TEST_F(OptionHandlersTest, EveryKeystrokeOfTheRemoteNameIsStoredEvenEmpty) {
  ASSERT_TRUE(Init());
  Form->Edit_RemoteControlName->SetText(u"Hall");
  EXPECT_EQ(Global(Form->PrevAltOutGlobalTheme(), u"RC", u"Settings", u"Display_Name").ToString(), u"Hall");
  Form->Edit_RemoteControlName->SetText(u"");
  EXPECT_EQ(Global(Form->PrevLiveGlobalTheme(), u"RC", u"Settings", u"Display_Name").ToString(), u"");
}

// A refresh of the page can follow each keystroke. If it moved the caret, the next letter would
// land in the wrong place, so with the same text in the box the caret has to stay at 3.
TEST_F(OptionHandlersTest, TypingTheRemoteNameKeepsTheCaret) {
  ASSERT_TRUE(Init());
  // Remote control is switched on through its own box first, so the name is edited in the state in
  // which it applies.
  Form->CheckBox_EnableRemoteControl->SetCheckedNoChange(false);
  Form->CheckBox_EnableRemoteControl->Click();
  ThxEdit* edit = Form->Edit_RemoteControlName;
  edit->SetText(u"Hall");
  edit->SetSelStart(2);
  edit->SetText(u"HaXll");  // the text a keystroke leaves, caret after the X
  edit->SetSelStart(3);
  Form->RefreshAdvancedPage();
  EXPECT_EQ(edit->SelStart(), 3);
  EXPECT_EQ(edit->Text(), u"HaXll");
}

// The slider and the number box are two ways into one stored value, and the later edit wins: 40,
// then 65. It is kept in the element's Background section, not among the theme's global values.
TEST_F(OptionHandlersTest, BackgroundOpacityIsWrittenIntoTheElementStyle) {
  ASSERT_TRUE(Init());
  Form->TrackBar_LiveMessageOpacity->SetPosition(40);
  EXPECT_EQ(Form->PrevLiveMessageAlertElement()->GetStylePropertyValue(u"Background", u"Opacity").ToInt64(), 40);
  Form->SpinEdit_LiveMessageOpacity->SetText(u"65");
  EXPECT_EQ(Form->PrevLiveMessageAlertElement()->GetStylePropertyValue(u"Background", u"Opacity").ToInt64(), 65);
}

// Here the test never calls the layout rule. The click alone must store 2 lines and lay the
// element out again, which gives 2 x 0.05 = 0.1.
TEST_F(OptionHandlersTest, TwoLinesOfNextItemLayTheElementOutAgain) {
  ASSERT_TRUE(Init());
  ThxSlideElement* next = Form->PrevFoldBack().NextItemElement;
  ASSERT_NE(next, nullptr);
  next->SetHidden(false);
  SetSize(next, 400, 0.05);
  Form->CheckBox_FoldbackNextItemTwoLines->SetCheckedNoChange(false);
  Form->CheckBox_FoldbackNextItemTwoLines->Click();
  EXPECT_EQ(Global(Form->PrevFoldBackGlobalTheme(), u"P", u"NextLine_Attributes", u"Line_Count").ToInt64(), 2);
  EXPECT_NEAR(next->Dims().Height, 0.1, 1e-6);
  // The paint thread opens brackets of its own on the same controller, so
  // one look can land inside one of those; a bracket the handler left open
  // never closes.
  ThxShowController* preview = Form->Frame_PreviewLive->PresentationWin()->ShowController();
  // The ten seconds are a limit on the wait, so an update left open makes the test fail instead of
  // hanging it.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (preview->IsUpdating() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(preview->IsUpdating()) << "the update closed";
}

// ---- Output selection ------------------------------------------------------------------

TEST_F(OptionHandlersTest, AMarginIsAFractionOfTheTargetSide) {
  // The expected fraction uses the width the form reports, so it does not depend on a fixed screen
  // size. The live margin is read from the alternate output's theme and the alternate margin from
  // the live one, which shows that each copy holds both sets.
  ASSERT_TRUE(Init());
  Form->SpinEdit_LiveMarginLeft->SetText(std::u16string(u"96"));
  EXPECT_DOUBLE_EQ(Global(Form->PrevAltOutGlobalTheme(), u"C", u"Live_Screen_Margins", u"Left").ToDouble(),
                   96.0 / Form->LiveTargetWidth());
  Form->SpinEdit_AltOutMarginTop->SetText(std::u16string(u"54"));
  EXPECT_FALSE(Global(Form->PrevLiveGlobalTheme(), u"C", u"Alt_Screen_Margins", u"Top").IsEmpty());
}

// The boxes are filled without running their handler, so nothing of these values is stored yet.
// The one edit must then store all four numbers and set the monitor number to -1, the mark of a
// custom position; storing only the edited side would leave an incomplete rectangle.
TEST_F(OptionHandlersTest, OneCustomBoxStoresAllFourAndTheCustomMonitor) {
  ASSERT_TRUE(Init());
  Form->SpinEdit_AltOutCustomLeft->SetValueNoChange(10);
  Form->SpinEdit_AltOutCustomTop->SetValueNoChange(20);
  Form->SpinEdit_AltOutCustomWidth->SetValueNoChange(800);
  Form->SpinEdit_AltOutCustomHeight->SetValueNoChange(600);
  Form->SpinEdit_AltOutCustomLeft->SetText(std::u16string(u"12"));
  ThxPresentation* theme = Form->PrevFoldBackGlobalTheme();
  EXPECT_EQ(Global(theme, u"C", u"Alt_Output_Monitor", u"Left").ToInt64(), 12);
  EXPECT_EQ(Global(theme, u"C", u"Alt_Output_Monitor", u"Top").ToInt64(), 20);
  EXPECT_EQ(Global(theme, u"C", u"Alt_Output_Monitor", u"Width").ToInt64(), 800);
  EXPECT_EQ(Global(theme, u"C", u"Alt_Output_Monitor", u"Height").ToInt64(), 600);
  EXPECT_EQ(Global(theme, u"C", u"Alt_Output_Monitor", u"Monitor_Number").ToInt64(), -1);
}

TEST_F(OptionHandlersTest, ACustomWidthOfZeroTypedIsRefused) {
  ASSERT_TRUE(Init());
  const ThxVariant before = Global(Form->PrevLiveGlobalTheme(), u"C", u"Live_Output_Monitor", u"Width");
  const int shown = Form->SpinEdit_LiveCustomWidth->Value();
  for (const char16_t* typed : {u"0", u"-5"}) {
    // As keystrokes leave the box: unfitted until the focus leaves.
    Form->SpinEdit_LiveCustomWidth->Edit()->ThxEdit::SetText(typed);
    EXPECT_EQ(Global(Form->PrevLiveGlobalTheme(), u"C", u"Live_Output_Monitor", u"Width"), before) << "nothing stored";
    // The box goes back to the stored width or, if none was stored, to what it showed before.
    EXPECT_EQ(Form->SpinEdit_LiveCustomWidth->Value(), before.IsEmpty() ? shown : before.ToInt64());
  }
}

// The extra entry exists only while a custom position is chosen. The count with a plain monitor
// serves as the baseline; the way through the stream entry and back must not add a second one, and
// returning to a monitor removes it.
TEST_F(OptionHandlersTest, CustomPositionJoinsTheKeyListOnceAndLeavesOnAMonitor) {
  ASSERT_TRUE(Init());
  ThxComboBox* monitor = Form->ComboBox_SelectLiveMonitor;
  ThxComboBox* alpha = Form->ComboBox_LiveAlphaChannel;
  monitor->SelectItem(0);
  const int plain = alpha->Items().Count();
  monitor->SelectItem(Form->CustomIdx());
  EXPECT_EQ(alpha->Items().Count(), plain + 1);
  EXPECT_EQ(alpha->Items().Get(plain), u"Custom Position");
  monitor->SelectItem(Form->NewTekIdx());
  monitor->SelectItem(Form->CustomIdx());
  EXPECT_EQ(alpha->Items().Count(), plain + 1) << "once";
  monitor->SelectItem(0);
  EXPECT_EQ(alpha->Items().Count(), plain);
  // Monitor numbers are stored from 1, so item 0 of the list becomes 1.
  EXPECT_EQ(Global(Form->PrevLiveGlobalTheme(), u"C", u"Live_Output_Monitor", u"Monitor_Number").ToInt64(), 1);
}

// With a stream chosen there is no screen area to place, so the margin and position boxes are
// emptied. The alternate output keeps its flag in its own monitor section, while that of the main
// output is in Computer_Settings.
TEST_F(OptionHandlersTest, AStreamEmptiesAndDisablesMarginsAndPosition) {
  ASSERT_TRUE(Init());
  Form->ComboBox_SelectAltOutMonitor->SelectItem(Form->NewTekIdx());
  for (ThxPresentation* theme : {Form->PrevLiveGlobalTheme(), Form->PrevAltOutGlobalTheme()})
    EXPECT_TRUE(Global(theme, u"C", u"Alt_Output_Monitor", u"NewTek_Enabled").ToBoolean());
  EXPECT_EQ(Form->SpinEdit_AltOutMarginLeft->Text(), u"");
  EXPECT_EQ(Form->SpinEdit_AltOutCustomWidth->Text(), u"");
  // A disabled panel counts as well as a disabled box, since either one keeps the user from
  // typing.
  EXPECT_FALSE(Form->SpinEdit_AltOutCustomWidth->Enabled() && Form->Panel_AltOutCustomPosition->Enabled());
  Form->ComboBox_SelectLiveMonitor->SelectItem(Form->NewTekIdx());
  EXPECT_TRUE(Global(Form->PrevFoldBackGlobalTheme(), u"C", u"Computer_Settings", u"NewTek_Enabled").ToBoolean())
      << "the main output's flag reaches every copy";
}

}  // namespace
}  // namespace zv
