// The options window over an in-tree host with three real output windows in
// memory: the monitor lists, Init with its required elements and a second
// run, the key output stored back, the output size of a hand-edited store,
// OK and Cancel on the host's themes, the page navigation and the samples.
#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

#include "HX.ContextBase.h"
#include "HX.Screens.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ColorCombo.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.HighlightButton.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.SpinEdit.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "ZV.MainThreadTimer.h"
#include "ZV.MessageAlerts.h"
#include "ZV.Presentations.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVform.Options.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"
#include "options_host.h"
#include "support/memory_window_system.h"
#include "test_app.h"

namespace zv {
namespace {

// A screen for the override list. Index counts from zero while the window's captions count from
// one, so index 0 reads "Monitor 1". Left places screens side by side: a second screen beside a
// 1920 wide one gets Left 1920.
ThxScreen Monitor(int Index, int Left, int Width, int Height, bool Primary) {
  ThxScreen s = MakeScreen(Width, Height, 96, Primary);
  s.Info.MonitorNum = Index;
  s.Info.Left = Left;
  return s;
}

// Returns the captions by value, in list order, so a whole list can be compared in one
// expectation, order and length included.
std::vector<std::u16string> Entries(ThxComboBox* Combo) { return Combo->Items().Strings(); }

// Each test gets a fresh window system, screen list, host and form. The form exists after SetUp
// but Init has not run, so a test can still alter the host's themes or the monitors before calling
// it.
class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override { Start({Monitor(0, 0, 1920, 1080, true)}); }
  // Tests that need other monitors or no logo call this again after SetUp, so it first takes down
  // what stands. The form goes before the host because it was given a raw pointer to it. The new
  // screens must be in place before the form is built, since the monitor lists are expected to be
  // filled without Init.
  void Start(std::vector<ThxScreen> Monitors, bool WithLogo = true) {
    Form.reset();
    Host.reset();
    Screens.reset();
    // Installed once and kept over a restart; TearDown uninstalls it a single time.
    if (!Windows) Windows = test::TMemoryWindowSystem::Install();
    Screens = std::make_unique<ThxScreensOverride>(std::move(Monitors));
    Host = std::make_unique<test::TOptionsHost>(WithLogo);
    Form = std::make_unique<TForm_Options>(nullptr);
    Form->SetHost(Host.get());
  }
  // The same order as in Start, with the window system last because the host's output windows were
  // created on it.
  void TearDown() override {
    Form.reset();
    Host.reset();
    Screens.reset();
    if (Windows) Windows->Uninstall();
  }
  // The argument order is that of MakeThemes: main, alternate, fold-back, then the layer themes.
  // The result is returned and not asserted, because some tests expect a refusal.
  bool Init() {
    return Form->Init(Host->Theme(0), Host->Theme(1), Host->Theme(2), Host->Theme(3), Host->Theme(4),
                      Host->Theme(5), Host->Theme(6), Host->Theme(7));
  }
  // Takes an element out of one of the host's themes, so it has to run before Init makes its
  // copies. A failed ASSERT here leaves only this helper, not the test that called it.
  void Drop(int Theme, const char16_t* Slide, const char16_t* Element) {
    ThxSlide* s = Host->Theme(Theme)->FindSlideByUID(Slide);
    ASSERT_NE(s, nullptr);
    ThxSlideElement* e = s->FindElementByUID(Element);
    ASSERT_NE(e, nullptr);
    // Resetting the returned owner destroys the element at once instead of merely detaching it.
    s->RemoveElement(e).reset();
  }
  // The controller for the main layer of a preview; the nursery layer has its own, reached through
  // ShowControllerNursery.
  ThxPaintedShowController* PreviewMain(TFrame_LiveOutput* Frame) {
    return Frame->PresentationWin()->ShowController();
  }

  // Declared in order of dependence, so that destruction in reverse also ends the form before the
  // host and the host before the window system.
  std::shared_ptr<test::TMemoryWindowSystem> Windows;
  std::unique_ptr<ThxScreensOverride> Screens;
  std::unique_ptr<test::TOptionsHost> Host;
  std::unique_ptr<TForm_Options> Form;
};

// Custom Position follows the last monitor, so its index equals the monitor count, here 1, and the
// stream is one further. The alpha list has "Disabled" at index 0, which puts monitor 1 at index
// 1, and it offers neither custom position nor stream.
TEST_F(OptionsTest, OneMonitorListsItWithCustomAndStream) {
  EXPECT_EQ(Entries(Form->ComboBox_SelectLiveMonitor),
            (std::vector<std::u16string>{u"Monitor 1 (Primary)", u"Custom Position", u"NDI Stream"}));
  EXPECT_EQ(Form->CustomIdx(), 1);
  EXPECT_EQ(Form->NewTekIdx(), 2);
  EXPECT_EQ(Entries(Form->ComboBox_LiveAlphaChannel),
            (std::vector<std::u16string>{u"Disabled", u"Monitor 1 (Primary)"}));
  EXPECT_EQ(Entries(Form->ComboBox_SelectFoldbackMonitor), Entries(Form->ComboBox_SelectLiveMonitor));
  EXPECT_EQ(Entries(Form->ComboBox_SelectAltOutMonitor), Entries(Form->ComboBox_SelectLiveMonitor));
}

// The primary stands in the middle to show that the suffix does not depend on position: the first
// screen that is not primary reads Secondary, and a further one gets only its number. With three
// monitors the two extra entries move to 3 and 4.
TEST_F(OptionsTest, ThreeMonitorsNameTheFirstNonPrimarySecondary) {
  Start({Monitor(0, 0, 1280, 720, false), Monitor(1, 1280, 1920, 1080, true), Monitor(2, 3200, 1280, 720, false)});
  EXPECT_EQ(Entries(Form->ComboBox_SelectLiveMonitor),
            (std::vector<std::u16string>{u"Monitor 1 (Secondary)", u"Monitor 2 (Primary)", u"Monitor 3",
                                         u"Custom Position", u"NDI Stream"}));
  EXPECT_EQ(Form->CustomIdx(), 3);
  EXPECT_EQ(Form->NewTekIdx(), 4);
}

TEST_F(OptionsTest, InitMakesWorkingCopiesAndShowsTheGeneralPage) {
  ASSERT_TRUE(Init());
  // Another object with the same UID: edits go to the copy, yet it can still be matched to the
  // host's theme.
  EXPECT_NE(Form->PrevLiveGlobalTheme(), Host->Theme(0));
  EXPECT_EQ(Form->PrevLiveGlobalTheme()->UID(), Host->Theme(0)->UID());
  ASSERT_NE(Form->PrevLiveScriptureElement(), nullptr);
  EXPECT_EQ(Form->GetCurrentPageId(), 100);
  // The General page also has a sample, the song slide, so the preview is not empty after Init.
  ThxSlide* slide = PreviewMain(Form->Frame_PreviewLive)->GetCurrentSlide();
  ASSERT_NE(slide, nullptr);
  EXPECT_EQ(slide->UID(), u"SONG");
  // The host's output has a logo screen: its transition button is enabled.
  EXPECT_TRUE(Form->Button_TransitionLogo->Enabled());
}

TEST_F(OptionsTest, WithoutALogoScreenTheLogoTransitionReadsNone) {
  // The form from SetUp was built over a host with a logo, so everything is built again without
  // one.
  Start({Monitor(0, 0, 1920, 1080, true)}, false);
  ASSERT_TRUE(Init());
  EXPECT_EQ(Form->Button_TransitionLogo->Caption(), u"None");
  EXPECT_FALSE(Form->Button_TransitionLogo->Enabled());
}

TEST_F(OptionsTest, ASecondInitHoldsOneCopyOfEachPresentation) {
  ASSERT_TRUE(Init());
  ThxShowController* main = PreviewMain(Form->Frame_PreviewLive);
  ThxShowController* nursery = Form->Frame_PreviewLive->PresentationWin()->ShowControllerNursery();
  // The counts after the first Init are the reference, so the test holds whatever number of
  // presentations one run creates. A second run that added copies without dropping the old ones
  // would raise them.
  const int presentations = main->PresentationList().Count();
  // The layers are checked as well as the main controller, because a theme could pile up inside a
  // layer's presentation while the number of presentations stays the same.
  const int layerThemes = nursery->PresentationList().Items(0)->Themes().Count();
  ASSERT_TRUE(Init());
  EXPECT_EQ(main->PresentationList().Count(), presentations);
  EXPECT_EQ(nursery->PresentationList().Items(0)->Themes().Count(), layerThemes);
  // The element fields point into the copies made now.
  ThxSlide* scripture = Form->PrevLivePresentation()->Themes().Items(0)->FindSlideByUID(u"SCRIPTURE");
  ASSERT_NE(scripture, nullptr);
  // Comparing the owner shows whether the field was looked up again; a field left from the first
  // run would belong to a copy that has been replaced.
  EXPECT_EQ(Form->PrevLiveScriptureElement()->Presentation(), Form->PrevLiveGlobalTheme());
}

// One element to remove and what Init must then return. Theme is an index into the host's themes:
// 0 main, 1 alternate, 2 fold-back.
struct DropCase {
  int Theme;
  const char16_t* Slide;
  const char16_t* Element;
  bool Result;
};

// Inherits the fixture, so every case starts from untouched default themes and one removal cannot
// affect the next.
class OptionsDropTest : public OptionsTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(OptionsDropTest, RequiredElementsDecideInit) {
  const DropCase& c = GetParam();
  Drop(c.Theme, c.Slide, c.Element);
  EXPECT_EQ(Init(), c.Result);
}

INSTANTIATE_TEST_SUITE_P(Elements, OptionsDropTest,
                         ::testing::Values(DropCase{0, u"SONG", u"COPYRIGHT", false},
                                           DropCase{0, u"MASTER", u"CONTENT", false},
                                           DropCase{1, u"SCRIPTURE", u"CONTENT_SCRIPTURE", false},
                                           DropCase{2, u"SONG", u"CONTENT_SONG", false},
                                           DropCase{2, u"MASTER", u"FOLDBACK_CLOCK", true}));

// A refused Init must leave nothing behind that a later one would add to. The exact counts after
// the retry would be higher if copies from the failed run had stayed.
TEST_F(OptionsTest, AFailedInitCanBeRetriedWithDefaults) {
  Drop(0, u"SONG", u"COPYRIGHT");
  EXPECT_FALSE(Init());
  // Replaces all eight themes, which brings back the dropped element; Init() reads the new
  // pointers through Theme().
  Host->MakeThemes();
  EXPECT_TRUE(Init());
  // The sample with the black and logo copies; the alternate output has no logo.
  EXPECT_EQ(PreviewMain(Form->Frame_PreviewLive)->PresentationList().Count(), 3);
  // The sample and the black copy.
  EXPECT_EQ(PreviewMain(Form->Frame_PreviewAltOut)->PresentationList().Count(), 2);
  EXPECT_EQ(Form->PrevLiveCopyrightElement()->Presentation(), Form->PrevLiveGlobalTheme());
}

TEST_F(OptionsTest, AKeyOutputStoredCustomBesideAScreenIsDisabledAndStoredZero) {
  // The setting is written to all three output themes, so none of them holds a different value
  // when Init reads it.
  for (int i = 0; i < 3; ++i) {
    ThxPresentation* t = Host->Theme(i);
    t->SetGlobalStylePropertyValue(u"C", u"Live_Output_Monitor", u"Monitor_Number", dtInt, ThxVariant::Int(1));
    // -1 stands for a custom position, which the alpha list cannot show. Init therefore has to
    // choose another entry, and it writes 0 so that store and list agree.
    t->SetGlobalStylePropertyValue(u"C", u"Live_Output_Monitor", u"Alpha_Monitor_Number", dtInt,
                                   ThxVariant::Int(-1));
  }
  ASSERT_TRUE(Init());
  // The stored monitor number counts from one and the list from zero, so 1 selects entry 0.
  EXPECT_EQ(Form->ComboBox_SelectLiveMonitor->ItemIndex(), 0);
  EXPECT_EQ(Form->ComboBox_LiveAlphaChannel->ItemIndex(), 0);
  EXPECT_EQ(Form->ComboBox_LiveAlphaChannel->Items().Get(0), u"Disabled");
  // The correction must reach every working copy, not only the one whose list is on show.
  for (ThxPresentation* t : {Form->PrevLiveGlobalTheme(), Form->PrevAltOutGlobalTheme(), Form->PrevFoldBackGlobalTheme()})
    EXPECT_EQ(t->GetGlobalStylePropertyValue(u"C", u"Live_Output_Monitor", u"Alpha_Monitor_Number").ToInt64(), 0);
  // The host's own theme is untouched until OK.
  EXPECT_EQ(Host->Theme(0)->GetGlobalStylePropertyValue(u"C", u"Live_Output_Monitor", u"Alpha_Monitor_Number")
                .ToInt64(),
            -1);
}

TEST_F(OptionsTest, AHandEditedZeroWidthLaysOutAs1024By768) {
  for (int i = 0; i < 3; ++i) {
    ThxPresentation* t = Host->Theme(i);
    // -1 selects the custom entry, so the size comes from the stored numbers and not from a
    // screen.
    t->SetGlobalStylePropertyValue(u"C", u"Live_Output_Monitor", u"Monitor_Number", dtInt, ThxVariant::Int(-1));
    t->SetGlobalStylePropertyValue(u"C", u"Live_Output_Monitor", u"Width", dtInt, ThxVariant::Int(0));
  }
  ASSERT_TRUE(Init());
  EXPECT_EQ(Form->ComboBox_SelectLiveMonitor->ItemIndex(), Form->CustomIdx());
  // Only the width was zero, but both sides are replaced: keeping the stored height would give a
  // shape nobody chose.
  EXPECT_EQ(Form->LiveTargetWidth(), 1024);
  EXPECT_EQ(Form->LiveTargetHeight(), 768);
  EXPECT_EQ(Form->Frame_PreviewLive->TargetSize().Width(), 1024);
  // 4 : 3 fits the 160 x 120 box whole.
  EXPECT_EQ(Form->Panel_PreviewAspect->Padding().Left(), 0);
  EXPECT_EQ(Form->Panel_PreviewAspect->Padding().Top(), 0);
}

TEST_F(OptionsTest, CancelLeavesTheHostsThemesAndOkGivesNewRevisions) {
  std::vector<std::u16string> before;
  // A theme's revision is the sign that it was written to, so the eight values are kept for
  // comparison after each button.
  for (int i = 0; i < 8; ++i) before.push_back(Host->Theme(i)->RevUID());
  ASSERT_TRUE(Init());
  // Goes to the working copy; the host's theme must still read true until OK copies it over.
  Form->PrevLiveGlobalTheme()->SetGlobalStylePropertyValue(u"P", u"Scripture_Attributes", u"Show_Reference",
                                                           dtBoolean, ThxVariant::Bool(false));
  Form->CloseWithCancel();
  EXPECT_EQ(Form->ModalResult(), mrCancel);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Host->Theme(i)->RevUID(), before[i]) << i;
  EXPECT_TRUE(Host->Theme(0)->GetGlobalStylePropertyValue(u"P", u"Scripture_Attributes", u"Show_Reference").ToBoolean());
  EXPECT_EQ(Host->Calls.back(), "closed");

  // OK is pressed on the same form with no Init in between. The working copies outlive the cancel
  // and still hold the edit, so this shows both results from one change.
  Form->Button_OKClick();
  EXPECT_EQ(Form->ModalResult(), mrOk);
  // All eight themes get a new revision, although only the first was edited.
  for (int i = 0; i < 8; ++i) EXPECT_NE(Host->Theme(i)->RevUID(), before[i]) << i;
  EXPECT_FALSE(Host->Theme(0)->GetGlobalStylePropertyValue(u"P", u"Scripture_Attributes", u"Show_Reference").ToBoolean());
}

TEST_F(OptionsTest, ExecuteShowsTheGeneralPageAndEndsWithTheButtonsResult) {
  ASSERT_TRUE(Init());
  // Leaves the window on a song page, so that page 100 seen later must come from Execute and not
  // from Init.
  Form->LinkClick(Form->Label_Live_Song);
  int shownPage = 0;
  // Execute blocks until the window closes, so the closing click is queued first and runs inside
  // its event loop. Capturing by reference is sound because the local outlives that loop. Without
  // the click the test would hang.
  QTimer::singleShot(0, [&] {
    shownPage = Form->GetCurrentPageId();
    Form->Button_OKClick();
  });
  EXPECT_EQ(Form->Execute(), mrOk);
  EXPECT_EQ(shownPage, 100);
  EXPECT_TRUE(Form->ImagePanel_Preview->Visible());
  EXPECT_EQ(Host->Calls.back(), "closed");
}

TEST_F(OptionsTest, OkCopiesDefaultPackFilesOnlyToAnUnsavedSchedule) {
  ASSERT_TRUE(Init());
  Host->ScheduleFile = "/tmp/saved.schedule";
  // A file name marks the schedule as saved. The host is then not asked at all, which the
  // untouched -1 shows; a 0 would mean it was asked to switch packing off.
  Form->Button_OKClick();
  EXPECT_EQ(Host->PackFiles, -1);
  Host->ScheduleFile.clear();
  Form->Button_OKClick();
  // With the name empty the default is copied, and the default is on.
  EXPECT_EQ(Host->PackFiles, 1);
}

TEST_F(OptionsTest, OutputMonitorChoicesAreStoredWithTheirScreen) {
  Start({Monitor(0, 0, 1920, 1080, true), Monitor(1, 1920, 1280, 720, false)});
  ASSERT_TRUE(Init());
  struct Case {
    // Chosen is what the page passes in; Number and Primary are what must be stored. With two
    // monitors, 7 is beyond the last and is stored as 2. The primary case comes before the
    // secondary one, so a flag left over from 1 would show up at 2.
    int32_t Chosen, Number;
    bool Primary;
  } cases[] = {{0, 0, false}, {-1, -1, false}, {1, 1, true}, {2, 2, false}, {7, 2, false}};
  for (const Case& c : cases) {
    // Names the chosen value in a failure, since all cases share the same expectations.
    SCOPED_TRACE(c.Chosen);
    // The two prefixes build the names read back below: "Alt_" with Output_Monitor for the style,
    // and "Preview_" with Monitor_Number or Primary for the property.
    Form->SetOutputMonitorOption(u"Alt_", u"Preview_", c.Chosen);
    for (ThxPresentation* t : {Form->PrevLiveGlobalTheme(), Form->PrevAltOutGlobalTheme(), Form->PrevFoldBackGlobalTheme()}) {
      EXPECT_EQ(t->GetGlobalStylePropertyValue(u"C", u"Alt_Output_Monitor", u"Preview_Monitor_Number").ToInt64(),
                c.Number);
      EXPECT_EQ(t->GetGlobalStylePropertyValue(u"C", u"Alt_Output_Monitor", u"Preview_Primary").ToBoolean(),
                c.Primary);
    }
  }
}

TEST_F(OptionsTest, OkSwitchesTheShrinkFilterByTheComputerSetting) {
  ASSERT_TRUE(Init());
  // The setting is a "disable" flag, so the filter is its opposite. The filter state is read
  // through a free function, not through the form, and ending on false leaves it switched on for
  // tests that run later.
  for (bool disabled : {true, false}) {
    Form->SetGlobalOption(u"C", u"Computer_Settings", u"Disable_Shrink_Filter", dtBoolean, ThxVariant::Bool(disabled));
    Form->Button_OKClick();
    EXPECT_EQ(ShrinkFilterEnabled(), !disabled);
  }
}

TEST_F(OptionsTest, OkWithoutPreviewAppliesTheGeometryToTheOutputs) {
  ASSERT_TRUE(Init());
  Form->Button_OKClick();
  EXPECT_FALSE(Form->PreviewLiveOutput());
  // A copy of the record, taken once the click has returned, so the three checks below look at the
  // same list.
  const std::vector<std::string> calls = Host->Calls;
  EXPECT_NE(std::find(calls.begin(), calls.end(), "fold-back off"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "alternate off"), calls.end());
  // An exact count, so both a missing and a repeated refresh of the button fail.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "output button"), 3);
}

TEST_F(OptionsTest, PageButtonsShowTheirGeneralPageAndLinksTheirSubPage) {
  ASSERT_TRUE(Init());
  Form->Button_Click(Form->Button_Foldback);
  EXPECT_EQ(Form->GetCurrentPageId(), 200);
  // The page's hundreds digit names the output and the rest its sub page: 202 is the scripture
  // page of 200.
  Form->LinkClick(Form->Label_Foldback_Scripture);
  EXPECT_EQ(Form->GetCurrentPageId(), 202);
  // The preview follows the link as well, so the sample slide is that of the sub page.
  EXPECT_EQ(PreviewMain(Form->Frame_PreviewFoldback)->GetCurrentSlide()->UID(), u"SCRIPTURE");
  // Back to the page: its General sub page again.
  Form->Button_Click(Form->Button_Foldback);
  EXPECT_EQ(Form->GetCurrentPageId(), 200);
  Form->Button_Click(Form->Button_Advanced);
  // Advanced has a single number of its own, used next to show that a wrong sender changes
  // nothing.
  EXPECT_EQ(Form->GetCurrentPageId(), 300);
  // Labels and other senders are ignored by the wrong handler.
  Form->Button_Click(Form->Label_Live_Song);
  EXPECT_EQ(Form->GetCurrentPageId(), 300);
}

TEST_F(OptionsTest, TheSampleMessageScrollsOnlyOnItsAlertsPage) {
  ASSERT_TRUE(Init());
  // The main page's own message starts, while the fold-back message, on a page not shown, must
  // stay hidden.
  Form->LinkClick(Form->Label_Live_Alerts);
  EXPECT_TRUE(Form->LiveMessageAlerts()->Visible());
  EXPECT_FALSE(Form->FoldBackMessageAlerts()->Visible());
  // Leaving the page has to stop the sample again; otherwise it would run on over the song.
  Form->LinkClick(Form->Label_Live_Song);
  EXPECT_FALSE(Form->LiveMessageAlerts()->Visible());
}

TEST_F(OptionsTest, TheTransitionPagePreviewsTheFirstTransitionSample) {
  ASSERT_TRUE(Init());
  Form->LinkClick(Form->Label_Live_Transitions);
  // Opening the page is enough to bring up the first of the transition slides; no transition has
  // been started yet.
  EXPECT_EQ(PreviewMain(Form->Frame_PreviewLive)->GetCurrentSlide()->UID(), u"TRANSITION1");
}

TEST_F(OptionsTest, TheScripturePageBuildsItsSampleFromTheWorkingTheme) {
  ASSERT_TRUE(Init());
  ThxPresentation* t = Form->PrevLiveGlobalTheme();
  // Each option that shapes the reference text is set explicitly, because the themes are merged
  // with the settings store and must not decide the expected string.
  t->SetGlobalStylePropertyValue(u"P", u"Scripture_Attributes", u"Show_Reference", dtBoolean, ThxVariant::Bool(true));
  t->SetGlobalStylePropertyValue(u"P", u"Scripture_Attributes", u"Reference_Location", dtByte, ThxVariant::Byte(0));
  t->SetGlobalStylePropertyValue(u"P", u"Scripture_Attributes", u"One_Verse_Per_Slide", dtBoolean,
                                 ThxVariant::Bool(false));
  t->SetGlobalStylePropertyValue(u"P", u"Scripture_Attributes", u"Abbr_Book_Names", dtBoolean,
                                 ThxVariant::Bool(false));
  t->SetGlobalStylePropertyValue(u"P", u"Scripture_Attributes", u"Only_Show_Reference", dtBoolean,
                                 ThxVariant::Bool(false));
  Form->LinkClick(Form->Label_Live_Scripture);
  // Asserted and not merely expected, since front() on an empty list is undefined.
  ASSERT_FALSE(Form->LastScriptureSample().empty());
  // With the reference placed first and full book names, the opening run is the whole reference
  // with its translation.
  EXPECT_EQ(Form->LastScriptureSample().front(), (ThxSampleRun{202, u"Genesis 1:1-2 (KJV)", false}));
  // Another page does not rebuild it.
  t->SetGlobalStylePropertyValue(u"P", u"Scripture_Attributes", u"Abbr_Book_Names", dtBoolean,
                                 ThxVariant::Bool(true));
  // The option has changed by now, so the old text proves that the sample was left alone. Coming
  // back to the scripture page rebuilds it, and Genesis turns into GEN.
  Form->LinkClick(Form->Label_Live_Song);
  EXPECT_EQ(Form->LastScriptureSample().front().Text, u"Genesis 1:1-2 (KJV)");
  Form->LinkClick(Form->Label_Live_Scripture);
  EXPECT_EQ(Form->LastScriptureSample().front().Text, u"GEN 1:1-2 (KJV)");
}

TEST_F(OptionsTest, AfterEachPassageChecksAndDisablesCompletePassage) {
  ThxPresentation* t = Host->Theme(0);
  t->SetGlobalStylePropertyValue(u"P", u"Scripture_Attributes", u"Show_Reference", dtBoolean, ThxVariant::Bool(true));
  // Value 2 is the "after each passage" location. It is written to the host's theme before Init,
  // so it arrives through the copy as a stored setting would.
  t->SetGlobalStylePropertyValue(u"P", u"Scripture_Attributes", u"Reference_Location", dtByte, ThxVariant::Byte(2));
  ASSERT_TRUE(Init());
  Form->LinkClick(Form->Label_Live_Scripture);
  EXPECT_TRUE(Form->CheckBox_LiveScriptureShowCompletePassage->Checked());
  // The box is both ticked and locked: this location implies complete passages, so the user cannot
  // clear it while the location is chosen.
  EXPECT_FALSE(Form->CheckBox_LiveScriptureShowCompletePassage->Enabled());
}

TEST_F(OptionsTest, ScripturesDisabledEmptyTheMinimumSizeAndDisableThePanel) {
  for (int i = 0; i < 3; ++i)
    Host->Theme(i)->SetGlobalStylePropertyValue(u"U", u"User_Settings", u"Scriptures_Enabled", dtBoolean,
                                                ThxVariant::Bool(false));
  ASSERT_TRUE(Init());
  Form->LinkClick(Form->Label_Live_Scripture);
  // The box is empty and not zero, so no size is shown that could be taken for a setting.
  EXPECT_EQ(Form->SpinEdit_LiveMinFontSize->Text(), u"");
  // The outer panel and a control on it are both checked, because disabling the panel alone would
  // leave the control's own state on.
  EXPECT_FALSE(Form->Panel_LiveScriptureInner->Enabled());
  EXPECT_FALSE(Form->CheckBox_LiveScriptureFlow->Enabled());
}

TEST_F(OptionsTest, ADisabledAlternateOutputReadsNoneAndDisablesItsPages) {
  ASSERT_TRUE(Init());
  // The precondition of the whole test: the alternate output is off by default. Were it on, the
  // captions and states below would be different.
  ASSERT_FALSE(Form->AltOutEnabled());
  Form->Button_Click(Form->Button_AltOut);
  Form->LinkClick(Form->Label_AltOut_Transitions);
  EXPECT_EQ(Form->Button_AltOutTransitionSlide->Caption(), u"None");
  EXPECT_FALSE(Form->Button_AltOutTransitionSlide->Enabled());
  Form->LinkClick(Form->Label_AltOut_Songs);
  // Unticked as well as disabled, so a page of an unused output does not show stored choices.
  EXPECT_FALSE(Form->CheckBox_AltOutSongShowLabels->Checked());
  EXPECT_FALSE(Form->CheckBox_AltOutSongShowLabels->Enabled());
}

TEST_F(OptionsTest, TheFoldBackScripturePageLoadsReferenceOptionsWithThePanelsStateOfThisRefresh) {
  for (int i = 0; i < 3; ++i) {
    // Without this the fold-back page would be disabled and the panel checked below could not be
    // enabled.
    Host->Theme(i)->SetGlobalStylePropertyValue(u"C", u"Computer_Settings", u"FoldBack_Enabled", dtBoolean,
                                                ThxVariant::Bool(true));
  }
  ThxPresentation* fold = Host->Theme(2);
  fold->SetGlobalStylePropertyValue(u"P", u"Scripture_Attributes", u"Show_Reference", dtBoolean, ThxVariant::Bool(true));
  fold->SetGlobalStylePropertyValue(u"P", u"Scripture_Attributes", u"Only_Show_Reference", dtBoolean,
                                    ThxVariant::Bool(true));
  ASSERT_TRUE(Init());
  ASSERT_TRUE(Form->FoldBackEnabled());
  Form->Button_Click(Form->Button_Foldback);
  Form->LinkClick(Form->Label_Foldback_Scripture);
  // The panel's state and the box inside it are settled in the same refresh. The box must show the
  // stored true on the first visit, which fails if it is loaded from the state the panel had
  // before.
  EXPECT_TRUE(Form->Panel_FoldBackScriptureShowReference->Enabled());
  EXPECT_TRUE(Form->CheckBox_FoldbackScriptureOnlyShowReference->Checked());
}

TEST_F(OptionsTest, PreviewOutputShowsTheWorkingCopiesOnTheRealOutputsAndCancelPutsThemBack) {
  ASSERT_TRUE(Init());
  ThxPaintedShowController* real = Host->OptionsLiveOutput()->Frame_LiveOutput->PresentationWin()->ShowController();
  // Kept to compare identity later: cancel has to put back this very object, not an equal one.
  ThxPresentation* black = real->BlackPresentation;
  const int before = real->PresentationList().Count();
  // Goes through the check box as a user would, so the change handler is what starts the preview.
  Form->CheckBox_Preview->SetCheckedProp(true);
  EXPECT_TRUE(Form->PreviewLiveOutput());
  EXPECT_TRUE(Host->ShowLive);
  // The first call, so nothing else was asked of the host before the outputs were shown.
  EXPECT_EQ(Host->Calls.front(), "show outputs");
  ASSERT_NE(Form->ScreenLive().Presentation, nullptr);
  EXPECT_NE(Form->ScreenLive().GlobalTheme, nullptr);
  // During the preview the real output shows a copy of the black screen, so that edits do not
  // touch the host's own.
  EXPECT_NE(real->BlackPresentation, black);
  EXPECT_GT(real->PresentationList().Count(), before);
  Form->CloseWithCancel();
  EXPECT_FALSE(Form->PreviewLiveOutput());
  // The host's check is put back to the value it had before the preview, which was off.
  EXPECT_FALSE(Host->ShowLive);
  EXPECT_EQ(real->BlackPresentation, black);
  // The pointer to the screen's presentation is cleared, so nothing later can reach a copy that
  // has been taken off the output.
  EXPECT_EQ(Form->ScreenLive().Presentation, nullptr);
  EXPECT_NE(std::find(Host->Calls.begin(), Host->Calls.end(), "hide outputs"), Host->Calls.end());
}

TEST_F(OptionsTest, ATransitionPreviewRunsUntilItsResetTimer) {
  ASSERT_TRUE(Init());
  Form->LinkClick(Form->Label_Live_Transitions);
  Form->SetTransitionGoLiveState(lsSlide);
  Form->LiveTransitionChanged();
  ASSERT_TRUE(Form->TimerTransitionReset()->Enabled());
  // The interval is the transition's length plus 750 ms, so 750 is the least it can be, whatever
  // length is set.
  EXPECT_GE(Form->TimerTransitionReset()->Interval(), 750u);
  // Called directly in place of waiting for the timer, which keeps the test fast and independent
  // of the clock.
  Form->ResetLiveTransitionPreview();
  EXPECT_FALSE(Form->TimerTransitionReset()->Enabled());
  // A page switch ends a running preview too.
  Form->LiveTransitionChanged();
  Form->LinkClick(Form->Label_Live_General);
  EXPECT_FALSE(Form->TimerTransitionReset()->Enabled());
}

TEST_F(OptionsTest, AMessageFontAboveAQuarterIsCutToAQuarter) {
  ASSERT_TRUE(Init());
  ThxSlideElement* message = Form->PrevLiveMessageAlertElement();
  ASSERT_NE(message, nullptr);
  const std::u16string style = u"Text_Style_600";
  // Sizes are fractions: 0.3 exceeds a quarter and is stored as 0.25, while 0.2 is below it and
  // must stay exactly as chosen.
  for (const auto& [chosen, stored] : {std::pair{0.3, 0.25}, std::pair{0.2, 0.2}}) {
    // The value is written to the element first, as a font choice would, and the handler then
    // reads and corrects it there.
    message->SetStylePropertyValue(style, u"Font_Size", dtNumeric, ThxVariant::Double(chosen));
    Form->LiveMessageFontChanged();
    EXPECT_DOUBLE_EQ(message->GetStylePropertyValue(style, u"Font_Size").ToDouble(), stored) << chosen;
  }
}

TEST_F(OptionsTest, AMessageColourReachesTheElementAndItsPage) {
  // Switched on in the host's theme before Init, so the working copy has the message enabled and
  // its colour control is live.
  SetPresentationMessageAlertsEnabled(*Host->Theme(4), true, nullptr);
  ASSERT_TRUE(Init());
  Form->LinkClick(Form->Label_Live_Alerts);
  Form->LiveMessageColorChanged(0x00336699);
  // Read from the page's control and not from the element, so the colour must have made the whole
  // way round.
  EXPECT_EQ(Form->ColorCombo_LiveMessageBKColor->SelectedColor(), TColor(0x00336699));
}

TEST(OptionsValues, TheTransitionResetIntervalIsCappedAtTenMinutes) {
  // 1000 + 750 gives 1750. A negative length counts as zero and leaves 750. 2^40 does not fit in
  // 32 bits, so it has to be capped while still 64 bits wide, and 600000 ms are ten minutes.
  EXPECT_EQ(TransitionResetInterval(1000), 1750u);
  EXPECT_EQ(TransitionResetInterval(-5), 750u);
  EXPECT_EQ(TransitionResetInterval(int64_t(1) << 40), 600000u);
}

TEST(OptionsValues, AnOutputWithoutASideLaysOutAs1024By768) {
  // The width is 10 - 10 = 0, so the size is replaced while the corner stays: 10 + 1024 = 1034 and
  // 20 + 768 = 788. In the next case a negative height also discards the good width of 1920. A
  // rectangle with two positive sides passes unchanged.
  EXPECT_EQ(SaneOutputRect(TRect(10, 20, 10, 800)), TRect(10, 20, 1034, 788));
  EXPECT_EQ(SaneOutputRect(TRect(0, 0, 1920, -4)), TRect(0, 0, 1024, 768));
  EXPECT_EQ(SaneOutputRect(TRect(5, 5, 1285, 725)), TRect(5, 5, 1285, 725));
}

TEST(OptionsValues, ThePreviewBoxKeepsTheOutputsAspect) {
  EXPECT_EQ(FitPreviewBox(1024, 768).Width(), 160);
  EXPECT_EQ(FitPreviewBox(1024, 768).Height(), 120);
  // The smaller of the two scales decides. For 1920 x 1080 that is 160 / 1920, a twelfth, and 1080
  // / 12 is 90. Turned upright, the height sets it and fills all 120.
  EXPECT_EQ(FitPreviewBox(1920, 1080).Width(), 160);
  EXPECT_EQ(FitPreviewBox(1920, 1080).Height(), 90);
  EXPECT_EQ(FitPreviewBox(1080, 1920).Height(), 120);
}

// The caption a user reads beside a control: the nearest label left of it
// on its row, in its own panel (empty when none).
std::u16string CaptionBeside(ThxControl* Control) {
  ThxWinControl* parent = Control->Parent();
  ThxLabel* nearest = nullptr;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* label = dynamic_cast<ThxLabel*>(parent->Controls(i));
    // Skips anything that is not a label, and labels whose right edge reaches past the control's
    // left edge; one that just touches it still counts.
    if (!label || label->Left() + label->Width() > Control->Left()) continue;
    // The two must overlap in height, and touching is not enough. For a control from 40 to 60, a
    // label starting at 60 or ending at 40 belongs to another row.
    if (label->Top() >= Control->Top() + Control->Height() || label->Top() + label->Height() <= Control->Top()) continue;
    // Of those left over, the one furthest to the right is nearest. This is why a box reads "Left"
    // and not the group caption further out.
    if (!nearest || label->Left() > nearest->Left()) nearest = label;
  }
  return nearest ? nearest->Caption() : std::u16string();
}

// Every combo, spin edit, track bar, colour and time box of the pages the
// operator reported has its caption beside it, read from the window's own
// labels; a group's caption stands at its first row.
TEST_F(OptionsTest, ThePagesControlsShowTheirCaptionsBesideThem) {
  ASSERT_TRUE(Init());
  const std::pair<const char16_t*, const char16_t*> rows[] = {
      {u"ComboBox_SelectLiveMonitor", u"Output Monitor"},  {u"ComboBox_LiveAlphaChannel", u"Alpha Channel"},
      {u"SpinEdit_LiveCustomLeft", u"Left"},               {u"SpinEdit_LiveCustomTop", u"Top"},
      {u"SpinEdit_LiveCustomWidth", u"Width"},             {u"SpinEdit_LiveCustomHeight", u"Height"},
      {u"SpinEdit_LiveMarginLeft", u"Left"},               {u"SpinEdit_LiveMarginBottom", u"Bottom"},
      {u"SpinEdit_AltOutCustomLeft", u"Left"},             {u"SpinEdit_AltOutMarginRight", u"Right"},
      {u"ColorCombo_LiveNurseryBKColor", u"Background Color"},
      {u"ComboBox_LiveNurseryLocation", u"Screen Location"},
      {u"TimeEdit_LiveNurseryRemoveAfter", u"After"},
      {u"TrackBar_LiveNurseryOpacity", u"Background Opacity"},
      {u"TrackBar_LiveMessageScrollSpeed", u"Scroll Speed"},
      {u"ComboBox_SelectAltOutMonitor", u"Output Monitor"},
      {u"TrackBar_AltOutMessageOpacity", u"Background Opacity"},
      {u"ComboBox_SelectFoldbackMonitor", u"Output Monitor"},
      {u"ComboBox_FoldbackClockLocation", u"Screen Location"},
      {u"TrackBar_FoldBackMessageScrollSpeed", u"Scroll Speed"},
      {u"Edit_RemoteControlName", u"Name"}};
  for (auto [name, caption] : rows) {
    // Looked up by name, so a control that was renamed or is of another kind gives null and stops
    // the test with its name in the message.
    auto* control = dynamic_cast<ThxControl*>(Form->FindComponent(name));
    ASSERT_NE(control, nullptr) << Utf16ToUtf8(name);
    EXPECT_EQ(CaptionBeside(control), caption) << Utf16ToUtf8(name);
    // The form's own answer must agree with the one measured from the layout above.
    EXPECT_EQ(Form->CaptionOf(name), caption) << Utf16ToUtf8(name);
  }
  // The groups' captions: left of the group's first box and its own caption.
  for (auto [first, group] : {std::pair{Form->SpinEdit_LiveCustomLeft, u"Output Position"},
                              std::pair{Form->SpinEdit_LiveMarginLeft, u"Screen Margins"},
                              std::pair{Form->SpinEdit_FoldbackCustomLeft, u"Custom Position"}}) {
    // CaptionBeside cannot be used here, since it would return the box's own caption, which stands
    // nearer. All labels of the panel are searched for the group's text instead.
    bool found = false;
    for (int i = 0; i < first->Parent()->ControlCount(); ++i)
      if (auto* label = dynamic_cast<ThxLabel*>(first->Parent()->Controls(i)))
        found = found || (label->Caption() == group && label->Left() + label->Width() <= first->Left());
    EXPECT_TRUE(found) << Utf16ToUtf8(group);
  }
  // The opacity's spin edit stands beside its track bar.
  EXPECT_EQ(Form->SpinEdit_LiveNurseryOpacity->Top(), Form->TrackBar_LiveNurseryOpacity->Top());
  // Starts at or after the track bar's right edge, so the two do not overlap.
  EXPECT_GE(Form->SpinEdit_LiveNurseryOpacity->Left(),
            Form->TrackBar_LiveNurseryOpacity->Left() + Form->TrackBar_LiveNurseryOpacity->Width());
}

// A caption is shown and enabled as its control is: the nursery's controls
// and their captions go grey with the nursery alert switched off.
TEST_F(OptionsTest, ACaptionFollowsItsControlsState) {
  ASSERT_TRUE(Init());
  Form->LinkClick(Form->Label_Live_Alerts);
  ThxControl* location = Form->ComboBox_LiveNurseryLocation;
  // Finds the label object whose text CaptionBeside reports. The row is checked again because one
  // panel can hold the same caption more than once, as with "Left" for position and margins.
  auto captionOf = [&](ThxControl* Control) -> ThxLabel* {
    for (int i = 0; i < Control->Parent()->ControlCount(); ++i)
      if (auto* label = dynamic_cast<ThxLabel*>(Control->Parent()->Controls(i)); label && label->Caption() == CaptionBeside(Control) &&
                                                                              label->Top() < Control->Top() + Control->Height() &&
                                                                              label->Top() >= Control->Top())
        return label;
    return nullptr;
  };
  ThxLabel* label = captionOf(location);
  ASSERT_NE(label, nullptr);
  // The state is set on the control alone and the label is read straight after, with no page
  // refresh between, so the caption has to follow at once. Both directions are tried, for enabled
  // and for visible.
  location->SetEnabled(false);
  EXPECT_FALSE(label->Enabled());
  location->SetEnabled(true);
  EXPECT_TRUE(label->Enabled());
  location->SetVisible(false);
  EXPECT_FALSE(label->Visible());
  location->SetVisible(true);
  EXPECT_TRUE(label->Visible());
}

}  // namespace
}  // namespace zv
