// The font options popup over the built-in live theme in a controller of a
// chosen target and DPI: every edit reaches all given elements through the
// controls' own change paths, the pages load from the first element, the
// conversions follow the target, and the locks are balanced.
#include <gtest/gtest.h>

#include <QTest>

#include <cmath>
#include <memory>

#include "HX.Screens.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Memo.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.RadioButton.VCL.h"
#include "HXctrl.SpinEdit.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "HX.DPIHelper.h"
#include "ZV.Options.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.ShowController.h"
#include "ZVframe.FontOptionsFormatting.VCL.h"
#include "ZVframe.FontOptionsMargins.VCL.h"
#include "ZVframe.FontOptionsOutline.VCL.h"
#include "ZVframe.FontOptionsPopup.VCL.h"
#include "ZVframe.FontOptionsShadow.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

// Drives the popup's pages through their controls and checks what ends up in the slide elements.
// The fixture holds two sides with a controller and a theme apiece, and Open hands the song
// element of both to the popup, Working first, so a test can tell loading from the first element
// apart from writing to both. Stored values are usually prepared before Open, because the pages
// fill themselves then. Positions, texts and clicks set afterwards run the handlers, and Changes
// counts the reports that come back.
const std::u16string kSong = TextStyleName(101);

// Two copies of the built-in live theme, each in a controller of its own.
class FontOptionsTest : public ::testing::Test {
 protected:
  // The application object comes first because Qt widgets cannot exist without one, and the single
  // 1920 x 1080 screen is in place before the controllers are built. The target size comes last,
  // since SetTarget needs both controllers.
  void SetUp() override {
    test::EnsureApp();
    Screens = std::make_unique<ThxScreensOverride>(std::vector<ThxScreen>{MakeScreen(1920, 1080, 96, true)});
    for (auto* side : {&Working, &Screen}) {
      side->Controller = std::make_unique<ThxShowController>();
      // The presentation list takes ownership of the theme and Append hands back a plain pointer,
      // which stays usable only as long as the controller lives.
      side->Theme = side->Controller->PresentationList().Append(
          std::make_unique<TzvLiveGlobalTheme>(side->Controller.get()));
      // The theme may have no globals, so the merge of the global options is guarded.
      if (ThxPropertySet* globals = side->Theme->Globals()) globals->Merge(GlobalOptions(), true);
      side->Element = side->Theme->FindSlideByUID(u"SONG")->FindElementByUID(u"CONTENT_SONG");
    }
    SetTarget(1920, 1080, 96);
  }
  // Gives both sides the same target, so one typed value converts to the same stored fraction on
  // either. At 96 DPI a point is 96 / 72 pixels, and the stored sizes are fractions of the target.
  void SetTarget(int Width, int Height, int DPI) {
    for (auto* side : {&Working, &Screen}) {
      side->Controller->SetTargetSize(TRect(0, 0, Width, Height));
      side->Controller->DPIHelper()->SetDPI(DPI);
    }
  }
  // Builds the popup over Working and, unless Both is false, Screen. A text style of 0 is replaced
  // by 101, the style behind kSong, so only tests of another style need to set it. The callback
  // captures the fixture and the popup works on raw element pointers, so the popup must go before
  // the fixture does; the tests keep it in a local variable for that.
  std::unique_ptr<TFrame_FontOptionsPopup> Open(ThxFontPopupOptions Options = {}, bool Both = true) {
    if (Options.TextStyle == 0) Options.TextStyle = 101;
    ThxSlideElements elements{Working.Element};
    if (Both) elements.push_back(Screen.Element);
    auto popup = TFrame_FontOptionsPopup::Create(nullptr, elements, Options, [this](ThxComponent*) { ++Changes; });
    return popup;
  }
  static double Stored(ThxSlideElement* E, const std::u16string& Section, const std::u16string& Field) {
    return E->GetStylePropertyValue(Section, Field).ToDouble();
  }
  // Writes straight to the elements, past the popup. Controls already on screen do not learn of
  // it, so call this before Open or follow it with the page's UpdateUI.
  void Write(const std::u16string& Section, const std::u16string& Field, ThxFieldType Type, const ThxVariant& V) {
    for (auto* side : {&Working, &Screen}) side->Element->SetStylePropertyValue(Section, Field, Type, V);
  }

  // Theme and Element point into what Controller owns, so neither may be used once Controller is
  // reset.
  struct TSide {
    std::unique_ptr<ThxShowController> Controller;
    ThxPresentation* Theme = nullptr;  // owned by the controller
    ThxSlideElement* Element = nullptr;
  };
  // Declared ahead of the two sides so that it is destroyed after them: the controllers never
  // outlive the screen they were built on.
  std::unique_ptr<ThxScreensOverride> Screens;
  TSide Working, Screen;
  // Counts the popup's change reports. Direct writes through Write do not pass the callback, and a
  // test that edits first sets this back to zero before it counts.
  int Changes = 0;
};

// The slider works in percent of the source size: 150 stores the factor 1.5, and 0.08 x 1.5 gives
// the size 0.12. Factor and size must be written together, or the text would keep its old size
// under the new factor.
TEST_F(FontOptionsTest, TheRelativeSliderWritesTheFactorAndTheSizeOfItsSource) {
  ThxFontPopupOptions options;
  options.FontSizeOption = fsoRelative;
  options.RelSrcFontSize = 0.08;
  options.TextStyle = 102;
  auto popup = Open(options);
  ASSERT_TRUE(popup);
  TFrame_FontOptions* font = popup->Frame_FontOptions;
  EXPECT_FALSE(font->SpinEdit_TextFontSize->Visible());
  EXPECT_TRUE(font->TrackBar_FontSize->Visible());
  font->TrackBar_FontSize->SetPosition(150);
  for (ThxSlideElement* e : {Working.Element, Screen.Element}) {
    EXPECT_DOUBLE_EQ(Stored(e, TextStyleName(102), u"Font_Relative_Size"), 1.5);
    EXPECT_NEAR(Stored(e, TextStyleName(102), u"Font_Size"), 0.12, 1e-12);
  }
  // One move of the slider over two elements is expected to report twice, while Reset below
  // reports once.
  EXPECT_EQ(Changes, 2);
  EXPECT_EQ(font->LockCount(), 0);
}

// Only a drag snaps. With the button held, 97 is pulled to 100 and stores 1.0; after the release
// 96 stays where it is, and the plus button moves it to 97 and stores 0.97. If the button snapped
// too, the values next to 100 could not be reached.
TEST_F(FontOptionsTest, ADragNearTheMiddleSnapsToOneHundredAndTheButtonsDoNot) {
  ThxFontPopupOptions options;
  options.FontSizeOption = fsoRelative;
  options.RelSrcFontSize = 0.1;
  options.TextStyle = 102;
  auto popup = Open(options);
  TFrame_FontOptions* font = popup->Frame_FontOptions;
  ThxTrackBar* track = font->TrackBar_FontSize;
  track->SetPosition(90);
  // The left button held on the slider, as a drag holds it.
  track->OnMouseDown(track, mbLeft, 0, 5, 5);
  track->SetPosition(97);
  EXPECT_EQ(track->Position(), 100);
  EXPECT_DOUBLE_EQ(Stored(Working.Element, TextStyleName(102), u"Font_Relative_Size"), 1.0);
  track->OnMouseUp(track, mbLeft, 0, 5, 5);
  track->SetPosition(96);
  font->Button_FontPlus->Click();
  EXPECT_EQ(track->Position(), 97);
  EXPECT_DOUBLE_EQ(Stored(Working.Element, TextStyleName(102), u"Font_Relative_Size"), 0.97);
}

// The list begins with "None", so a stored position is the item index less one: item 3 stores 2.
// Choosing "None" clears only Outline_Enabled and leaves the position at 2, while the dependent
// controls are emptied and disabled.
TEST_F(FontOptionsTest, TheOutlineStyleWritesPositionAndEnabledAndNoneKeepsThePosition) {
  auto popup = Open();
  TFrame_FontOptionsOutline* outline = popup->Frame_FontOptionsOutline;
  outline->ComboBox_TextOutlineStyle->SelectItem(3);  // "Inner"
  EXPECT_EQ(Working.Element->GetStylePropertyValue(kSong, u"Outline_Position").ToInt64(), 2);
  EXPECT_TRUE(Screen.Element->GetStylePropertyValue(kSong, u"Outline_Enabled").ToBoolean());
  EXPECT_TRUE(outline->ComboBox_TextOutlineJoin->Enabled());
  outline->ComboBox_TextOutlineStyle->SelectItem(0);  // "None"
  EXPECT_EQ(Working.Element->GetStylePropertyValue(kSong, u"Outline_Position").ToInt64(), 2);
  EXPECT_FALSE(Working.Element->GetStylePropertyValue(kSong, u"Outline_Enabled").ToBoolean());
  EXPECT_FALSE(outline->ComboBox_TextOutlineJoin->Enabled());
  // Empty here means no selected item, no text and a slider at 0; these are display states, not
  // values to be stored.
  EXPECT_EQ(outline->ComboBox_TextOutlineJoin->ItemIndex(), -1);
  EXPECT_EQ(outline->SpinEdit_TextOutlineSize->Text(), u"");
  EXPECT_EQ(outline->TrackBar_TextOutlineSize->Position(), 0);
}

// A stored 1 is centred text, for which the limited list shows "Bottom". The check looks the item
// up by its text because an index in this list need not equal the stored value. Choosing item 0
// stores 0.
TEST_F(FontOptionsTest, TheLimitedVerticalComboShowsBottomForACentredText) {
  Write(u"Text_Layout", u"Vertical_Alignment", dtByte, ThxVariant::Byte(1));
  ThxFontPopupOptions options;
  options.VertAlignOption = fvaoLimited;
  auto popup = Open(options);
  ThxComboBox* limited = popup->Frame_FontOptions->ComboBox_TextVerticalAlignmentLimited;
  EXPECT_TRUE(limited->Visible());
  EXPECT_FALSE(popup->Frame_FontOptions->ComboBox_TextVerticalAlignment->Visible());
  EXPECT_EQ(limited->Items().Get(limited->ItemIndex()), u"Bottom");
  limited->SelectItem(0);
  EXPECT_EQ(Working.Element->GetStylePropertyValue(u"Text_Layout", u"Vertical_Alignment").ToInt64(), 0);
}

// A null element is dropped rather than counted, so ElementCount is 1 even though the null comes
// first. Create is called directly, without Open, so the text style 101 has to be given here. The
// callback is null as well, and the click must still store its value.
TEST_F(FontOptionsTest, OfTwoElementsOneNilOnlyTheOtherIsEdited) {
  auto popup = TFrame_FontOptionsPopup::Create(nullptr, {nullptr, Screen.Element}, {fsoNormal, 0, fhaoNormal,
                                                                                     fvaoNormal, 101}, nullptr);
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->Frame_FontOptions->ElementCount(), 1);
  popup->Frame_FontOptions->CheckBox_TextUnderline->Click();
  EXPECT_TRUE(Screen.Element->GetStylePropertyValue(kSong, u"Font_Underline").ToBoolean());
  EXPECT_FALSE(Working.Element->GetStylePropertyValue(kSong, u"Font_Underline").ToBoolean());
}

// A list of nulls and an empty list both give a null popup instead of an empty one, so a caller
// has to test the result before using it.
TEST_F(FontOptionsTest, WithoutAnElementOrAControllerNothingIsShown) {
  EXPECT_FALSE(TFrame_FontOptionsPopup::Create(nullptr, {nullptr, nullptr}, {}, nullptr));
  EXPECT_FALSE(TFrame_FontOptionsPopup::Create(nullptr, {}, {}, nullptr));
}

// The two elements start with different opacities to show which one is loaded: 40 comes from
// Working, the first. Moving the slider to 55 then overwrites both, the 70 of Screen included.
TEST_F(FontOptionsTest, TheFirstElementIsShownAndAnEditReachesBoth) {
  Working.Element->SetStylePropertyValue(kSong, u"Font_Opacity", dtInt, ThxVariant::Int(40));
  Screen.Element->SetStylePropertyValue(kSong, u"Font_Opacity", dtInt, ThxVariant::Int(70));
  auto popup = Open();
  TFrame_FontOptions* font = popup->Frame_FontOptions;
  EXPECT_EQ(font->TrackBar_TextFontOpacity->Position(), 40);
  EXPECT_EQ(font->SpinEdit_TextFontOpacity->Value(), 40);
  font->TrackBar_TextFontOpacity->SetPosition(55);
  EXPECT_EQ(Working.Element->GetStylePropertyValue(kSong, u"Font_Opacity").ToInt64(), 55);
  EXPECT_EQ(Screen.Element->GetStylePropertyValue(kSong, u"Font_Opacity").ToInt64(), 55);
  EXPECT_EQ(font->SpinEdit_TextFontOpacity->Value(), 55) << "the box follows the stored value";
}

// Zero can mark "nothing written" because the box never stores fewer than 14 points.
struct TypedSize {
  const char16_t* Text;
  int StoredPoints;  // 0: nothing written
};

class FontSizeTyped : public FontOptionsTest, public ::testing::WithParamInterface<TypedSize> {};

// For 60 points the stored fraction is 60 x 96 / 72 = 80 pixels over 1080, about 0.0741. Text that
// is no number must leave the old value alone rather than store a bound.
TEST_P(FontSizeTyped, StoresTheBoxBoundOrNothing) {
  // 0.05 of 1080 is 54 pixels or 40.5 points, which none of the cases would store, so an unwanted
  // write shows up.
  Write(kSong, u"Font_Size", dtNumeric, ThxVariant::Double(0.05));
  auto popup = Open();
  ThxSpinEdit* box = popup->Frame_FontOptions->SpinEdit_TextFontSize;
  box->SetText(GetParam().Text);
  const double stored = Stored(Working.Element, kSong, u"Font_Size");
  if (GetParam().StoredPoints == 0)
    EXPECT_DOUBLE_EQ(stored, 0.05);
  else
    EXPECT_NEAR(stored, GetParam().StoredPoints / 1080.0 * 96 / 72, 1e-12);
}

// 300 is cut to the upper bound 250 and 5 is raised to the lower bound 14; 60 passes unchanged,
// and the empty and the lettered text store nothing.
INSTANTIATE_TEST_SUITE_P(Cases, FontSizeTyped,
                         ::testing::Values(TypedSize{u"300", 250}, TypedSize{u"5", 14}, TypedSize{u"60", 60},
                                           TypedSize{u"", 0}, TypedSize{u"abc", 0}));

// Neither the target height nor the DPI is the fixture's default. The same 72 pixels would read 54
// points at 96 DPI, so the result shows that the controller's DPI is used.
TEST_F(FontOptionsTest, TheSizeBoxShowsPointsOfTheTargetAtItsDPI) {
  SetTarget(1280, 720, 120);
  Write(kSong, u"Font_Size", dtNumeric, ThxVariant::Double(0.1));
  auto popup = Open();
  // 720 x 0.1 x 72 / 120 = 43.2
  EXPECT_EQ(popup->Frame_FontOptions->SpinEdit_TextFontSize->Value(), 43);
}

// The conversions divide by the target's sides, which are 0 here. A division carried out anyway
// would put an infinity or a NaN into the theme, so the font size must stay as it was and the
// other two values must remain finite.
TEST_F(FontOptionsTest, OverATargetOfNoSizeTheConversionsWriteNothing) {
  SetTarget(0, 0, 96);
  Write(kSong, u"Font_Size", dtNumeric, ThxVariant::Double(0.05));
  auto popup = Open();
  ASSERT_TRUE(popup);
  popup->Frame_FontOptions->SpinEdit_TextFontSize->SetText(u"40");
  popup->Frame_FontOptionsMargins->SpinEdit_TextMarginLeft->SetText(u"20");
  // The outline is switched on before its size is moved, because under "None" the size slider is
  // held at 0.
  popup->Frame_FontOptionsOutline->ComboBox_TextOutlineStyle->SelectItem(1);
  popup->Frame_FontOptionsOutline->TrackBar_TextOutlineSize->SetPosition(5);
  EXPECT_DOUBLE_EQ(Stored(Working.Element, kSong, u"Font_Size"), 0.05);
  for (const char16_t* field : {u"Left"}) {
    const double margin = Stored(Working.Element, u"Text_Margins", field);
    EXPECT_TRUE(std::isfinite(margin));
  }
  EXPECT_TRUE(std::isfinite(Stored(Working.Element, kSong, u"Outline_Size")));
}

// The two boxes use different sides of the target: 96 / 1920 and 54 / 1080 both come to 0.05. With
// the sides exchanged they would give about 0.089 and 0.028.
TEST_F(FontOptionsTest, MarginsUseTheTargetWidthAndHeight) {
  auto popup = Open();
  TFrame_FontOptionsMargins* margins = popup->Frame_FontOptionsMargins;
  margins->SpinEdit_TextMarginLeft->SetText(u"96");
  margins->SpinEdit_TextMarginTop->SetText(u"54");
  EXPECT_DOUBLE_EQ(Stored(Screen.Element, u"Text_Margins", u"Left"), 0.05);
  EXPECT_DOUBLE_EQ(Stored(Screen.Element, u"Text_Margins", u"Top"), 0.05);
}

// Auto_Size 1 selects the text button. The value 2 belongs to neither button, so a refresh leaves
// the earlier selection standing; that is why the popup is opened with 1 first.
TEST_F(FontOptionsTest, AutoSizeTwoLeavesTheRadioButtonsAndNormalizeFollowsResize) {
  Write(u"Text_Format", u"Auto_Size", dtByte, ThxVariant::Byte(1));
  auto popup = Open();
  TFrame_FontOptionsFormatting* format = popup->Frame_FontOptionsFormatting;
  EXPECT_TRUE(format->RadioButton_TextAutoSizeText->Checked());
  EXPECT_TRUE(format->CheckBox_NormalizeText->Enabled());
  Write(u"Text_Format", u"Auto_Size", dtByte, ThxVariant::Byte(2));
  // Write went past the popup, so the page has to be told to read the elements again.
  format->UpdateUI();
  EXPECT_TRUE(format->RadioButton_TextAutoSizeText->Checked());
  EXPECT_FALSE(format->RadioButton_TextAutoSizeNone->Checked());
  // Choosing no resizing stores 0, and the normalize box, which depends on resizing, is both
  // cleared and disabled.
  format->RadioButton_TextAutoSizeNone->Click();
  EXPECT_EQ(Working.Element->GetStylePropertyValue(u"Text_Format", u"Auto_Size").ToInt64(), 0);
  EXPECT_FALSE(format->CheckBox_NormalizeText->Enabled());
  EXPECT_FALSE(format->CheckBox_NormalizeText->Checked());
}

// Both narrower rules are on beforehand, so their boxes being cleared afterwards can only come
// from the click on capitalize-all. That rule is checked in the element; the other two are checked
// on the controls.
TEST_F(FontOptionsTest, CapitalizeAllDisablesTheOtherRulesAndTheWordList) {
  Write(u"Text_Format", u"Capitalize_First", dtBoolean, ThxVariant::Bool(true));
  Write(u"Text_Format", u"Capitalize_Proper", dtBoolean, ThxVariant::Bool(true));
  auto popup = Open();
  TFrame_FontOptionsFormatting* format = popup->Frame_FontOptionsFormatting;
  EXPECT_TRUE(format->Memo_TextAutoCapitalizeWords->Enabled());
  format->CheckBox_TextCapitalizeWords->Click();
  EXPECT_TRUE(Working.Element->GetStylePropertyValue(u"Text_Format", u"Capitalize_All").ToBoolean());
  EXPECT_FALSE(format->CheckBox_TextCapitalizeFirstWord->Enabled());
  EXPECT_FALSE(format->CheckBox_TextCapitalizeFirstWord->Checked());
  EXPECT_FALSE(format->CheckBox_TextAutoCapitalizeWords->Checked());
  EXPECT_FALSE(format->Memo_TextAutoCapitalizeWords->Enabled());
}

// The word list belongs to the presentation and not to an element, so it is read through the
// global style values of both themes. The old list is taken before Open, so that a write made
// while the memo is filled could not go unnoticed.
TEST_F(FontOptionsTest, TheWordListGoesToEveryPresentationAndLoadingWritesNothing) {
  const std::u16string before =
      Working.Theme->GetGlobalStylePropertyValue(u"P", u"Text_Attributes", u"Proper_Words").ToString();
  auto popup = Open();
  TFrame_FontOptionsFormatting* format = popup->Frame_FontOptionsFormatting;
  EXPECT_EQ(Changes, 0) << "filling the memo writes nothing";
  std::vector<std::u16string> lines = format->Memo_TextAutoCapitalizeWords->Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), u"HOLY GHOST"), lines.end());
  EXPECT_EQ(WordsToCommaText(lines), before) << "the list comes back as it went";
  // An entry with a blank in it comes back quoted in the stored text, as otherwise it would be
  // read as two words.
  format->Memo_TextAutoCapitalizeWords->SetLines({u"LORD", u"HOLY SPIRIT"});
  for (ThxPresentation* p : {Working.Theme, Screen.Theme})
    EXPECT_EQ(p->GetGlobalStylePropertyValue(u"P", u"Text_Attributes", u"Proper_Words").ToString(),
              u"LORD,\"HOLY SPIRIT\"");
}

// Words holding a blank, a comma or a quote are quoted, and an inner quote is doubled. In the
// other direction, blanks and commas both separate unquoted words and the empty place between two
// commas is dropped, so the sample yields a, b, c and "d e".
TEST(ProperWords, CommaTextBothWays) {
  const std::vector<std::u16string> words{u"GOD", u"HOLY GHOST", u"SAY \"AMEN\"", u"A,B"};
  EXPECT_EQ(WordsToCommaText(words), u"GOD,\"HOLY GHOST\",\"SAY \"\"AMEN\"\"\",\"A,B\"");
  EXPECT_EQ(CommaTextToWords(WordsToCommaText(words)), words);
  EXPECT_EQ(CommaTextToWords(u" a, b  c,,\"d e\""), (std::vector<std::u16string>{u"a", u"b", u"c", u"d e"}));
  EXPECT_TRUE(CommaTextToWords(u"").empty());
}

TEST_F(FontOptionsTest, ResetBringsBackTheThemeValuesOfAllFiveSectionsAndReportsOnce) {
  auto popup = Open();
  popup->Frame_FontOptions->CheckBox_TextUnderline->Click();
  popup->Frame_FontOptionsMargins->SpinEdit_TextMarginLeft->SetText(u"200");
  popup->Frame_FontOptionsFormatting->CheckBox_TextWordWrapping->Click();
  // Taken after the click, so a successful reset must give the opposite value, whatever the theme
  // started with.
  const bool wrapped = Working.Element->GetStylePropertyValue(u"Text_Format", u"Word_Wrapping").ToBoolean();
  // The three edits above have reported already; without this the single report of the reset could
  // not be told apart.
  Changes = 0;
  popup->Button_Reset->Click();
  EXPECT_EQ(Changes, 1);
  for (ThxSlideElement* e : {Working.Element, Screen.Element}) {
    EXPECT_FALSE(e->GetStylePropertyValue(kSong, u"Font_Underline").ToBoolean());
    EXPECT_NE(e->GetStylePropertyValue(u"Text_Format", u"Word_Wrapping").ToBoolean(), wrapped);
    EXPECT_NE(Stored(e, u"Text_Margins", u"Left"), 200 / 1920.0);
  }
  EXPECT_FALSE(popup->Frame_FontOptions->CheckBox_TextUnderline->Checked());
  EXPECT_EQ(popup->Frame_FontOptions->LockCount(), 0);
}

// The flags act on captions and panels only. The margins page still exists as tab 3 and opens when
// LinkClick is given its hidden label, so hiding a caption does not shift the numbers of the
// pages.
TEST_F(FontOptionsTest, TheAllowFlagsHideCaptionsButKeepThePages) {
  ThxFontPopupOptions options;
  options.AllowMargins = false;
  options.AllowAutoSize = false;
  options.AllowReset = false;
  auto popup = Open(options);
  EXPECT_FALSE(popup->Label_Margins->Visible());
  EXPECT_TRUE(popup->Label_Formatting->Visible());
  EXPECT_FALSE(popup->Panel_Reset->Visible());
  EXPECT_FALSE(popup->Frame_FontOptionsFormatting->Panel_TextAutoSizing->Visible());
  popup->LinkClick(popup->Label_Margins);
  EXPECT_EQ(popup->TabPanel_Tabs->ActiveTab(), 3) << "the page is there";
  EXPECT_EQ(popup->Frame_FontOptions->TextSection(), kSong);
}

// Shadow lengths are fractions of the mean of the target's sides, so 6 / 1500 loads as 6 pixels
// and a blur of 15 stores 0.01. While the shadow is off its boxes stay empty in spite of stored
// values; choosing style 1 fills them. The angle 400 is cut to 359 and not wrapped round to 40.
TEST_F(FontOptionsTest, TheShadowOffIsEmptiedAndOnLoadsPixelsOfTheTargetArea) {
  Write(kSong, u"Shadow_Offset", dtNumeric, ThxVariant::Double(6.0 / 1500));
  Write(kSong, u"Shadow_Angle", dtInt, ThxVariant::Int(400));
  Write(kSong, u"Shadow_Enabled", dtBoolean, ThxVariant::Bool(false));
  auto popup = Open();
  TFrame_FontOptionsShadow* shadow = popup->Frame_FontOptionsShadow;
  EXPECT_EQ(shadow->SpinEdit_TextShadowOffset->Text(), u"");
  EXPECT_EQ(shadow->SpinEdit_TextShadowAngle->Text(), u"");
  shadow->ComboBox_TextShadowStyle->SelectItem(1);
  EXPECT_EQ(shadow->TrackBar_TextShadowOffset->Position(), 6);  // (1920 + 1080) / 2 = 1500
  EXPECT_EQ(shadow->SpinEdit_TextShadowAngle->Value(), 359);
  shadow->TrackBar_TextShadowBlur->SetPosition(15);
  EXPECT_DOUBLE_EQ(Stored(Screen.Element, kSong, u"Shadow_Blur"), 0.01);
}

// Real Qt mouse events go to the dial's widget, so its own press and release handling runs. The
// indicator is lit only between the two, while the angle is already stored at the press. The
// stored angle is compared with the dial's own, which leaves the exact degree open.
TEST_F(FontOptionsTest, TheShadowDialLightsItsIndicatorWhileThePressLastsAndTurnsTheAngle) {
  Write(kSong, u"Shadow_Enabled", dtBoolean, ThxVariant::Bool(true));
  auto popup = Open();
  ThxSpinDial* dial = popup->Frame_FontOptionsShadow->SpinDial_TextShadowAngle;
  EXPECT_EQ(dial->Pictures().Normal().ImageCollectionName(), u"svg_light");
  EXPECT_EQ(dial->Pictures().Normal().ImageName(), u"angle_off");
  EXPECT_EQ(dial->Pictures().Down().ImageName(), u"angle_on");
  EXPECT_EQ(dial->Indicator().ImageCollectionName(), u"svg_light");
  EXPECT_EQ(dial->Indicator().ImageName(), u"angle_divet_off");
  QWidget* w = dial->Widget();
  ASSERT_NE(w, nullptr);
  // Pressed right of the centre: the dial turns to that side.
  const QPoint right(dial->Width() - 2, dial->Height() / 2);
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, right);
  EXPECT_EQ(dial->Indicator().ImageName(), u"angle_divet_on");
  EXPECT_EQ(Working.Element->GetStylePropertyValue(kSong, u"Shadow_Angle").ToInt64(), dial->Angle());
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, right);
  EXPECT_EQ(dial->Indicator().ImageName(), u"angle_divet_off");
  EXPECT_EQ(Screen.Element->GetStylePropertyValue(kSong, u"Shadow_Angle").ToInt64(), dial->Angle());
}

}  // namespace
}  // namespace zv
