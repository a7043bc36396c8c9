// The inspector's pages over a presentation of the test tree with a
// recording editor: what each page's controls send, the presets of the
// style popups, the text attributes, the bullets, the presentation's
// aspect ratio and the slide delay; one table-driven case per page table.
#include <gtest/gtest.h>

#include <limits>

#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.CustomCombo.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.SpinEdit.VCL.h"
#include "HXctrl.TimeEdit.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include <fstream>

#include <QTimer>

#include "HXctrl.Button.VCL.h"
#include "HXform.MessageDlg.VCL.h"

#include "ZVframe.InspectorReflectionSelector.VCL.h"
#include "ZVframe.InspectorShadowSelector.VCL.h"
#include "HXctrl.HighlightButton.VCL.h"
#include "inspector_pages_support.h"
#include "outline_support.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using Lines = std::vector<std::string>;

// Drives the whole inspector form through a recording host and checks what its controls send.
// Select marks slides and elements, gathers their styles and refreshes the pages; Change then sets
// a control by name, and the host logs the resulting values and undo steps as text lines.
// TakeLines and Sent both empty that log, so tests drain it before the action they measure. Slide
// and presentation settings bypass the log and are read from the host's Style or from Pres, while
// paragraph settings are read from the host's Para. One test without the fixture runs the probe
// program on a script instead.
class InspectorPages : public ::testing::Test {
 protected:
  void SetUp() override {
    outlinetest::TServices::Get();
    Host = std::make_unique<inspectortest::TInspectorHost>();
    Pres = Host->Owner.PresentationList().CreatePresentation(ptPresentation);
    outlinetest::FillDemoPresentation(*Pres);
    Host->Bind(Pres);
  }
  // The first slide with its title element selected.
  void SelectTitle() { Host->Select({0}, {TitleIndex()}); }
  // Gives -1 when the slide has no title. Select skips negative indexes, so no element would then
  // be selected.
  int TitleIndex() const {
    ThxSlide* slide = Pres->SlideList().Items(0);
    for (int e = 0; e < slide->ElementCount(); ++e)
      if (slide->Elements(e)->UID() == u"TITLE") return e;
    return -1;
  }
  // The result matters to the table tests: it is false when a combo has no item for the value.
  bool Change(const std::u16string& Control, const std::u16string& Value) {
    return Host->Inspector.ChangeControl(Control, Value);
  }
  // Values come back as text whatever the control: "1" and "0" for buttons and check boxes, "grey"
  // for a box over differing slides, digits for a spin edit.
  std::u16string Shown(const std::u16string& Control) {
    return TForm_Inspector::ShownValue(Host->Inspector.FindPageControl(Control));
  }

  // Belongs to the presentation list of Host's show controller, so it must not be used once Host
  // is gone.
  ThxPresentation* Pres = nullptr;
  std::unique_ptr<inspectortest::TInspectorHost> Host;
};

TEST_F(InspectorPages, ShadowPresetsSendEnabledAngleAndOffsetInOrder) {
  SelectTitle();
  ASSERT_TRUE(Host->Inspector.PageEnabled(9));
  // Drops what selecting the title may have logged, so the next Sent holds the preset's lines
  // alone.
  Host->TakeLines();
  Host->Inspector.ShadowStyleSelect(5);
  EXPECT_EQ(Host->Sent(), (Lines{"Shadow Enabled dtBoolean True 0", "Shadow Angle dtInt 0 0", "Shadow Offset dtInt 0 0"}));
  // Preset 0 switches the shadow off yet still sends an angle and an offset, 315 and 10, after the
  // flag.
  Host->Inspector.ShadowStyleSelect(0);
  EXPECT_EQ(Host->Sent(),
            (Lines{"Shadow Enabled dtBoolean False 0", "Shadow Angle dtInt 315 0", "Shadow Offset dtInt 10 0"}));
  EXPECT_EQ(Host->Inspector.ComboBox_ElementShadowSelector->Text(), u"None");
  // The presets run from 0 to 9, which makes 10 the first index past the end.
  Host->Inspector.ShadowStyleSelect(10);
  EXPECT_TRUE(Host->Sent().empty()) << "an index beyond the presets sends nothing";
}

TEST_F(InspectorPages, EveryReflectionPresetResetsBlurAndOpacity) {
  SelectTitle();
  for (int i : {0, 4, 9}) {
    Host->TakeLines();
    Host->Inspector.ReflectionStyleSelect(i);
    const Lines sent = Host->Sent();
    // Fatal on a wrong count, because the fourth and fifth lines are indexed right after it.
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[3], "Reflection Blur dtInt 0 0");
    EXPECT_EQ(sent[4], "Reflection Opacity dtInt 60 0");
  }
}

TEST_F(InspectorPages, BorderEnabledSendsStyleThenPositionInOneStep) {
  SelectTitle();
  Host->TakeLines();
  ASSERT_TRUE(Change(u"ComboBox_ElementBorderSelector", u"1"));
  // TakeLines rather than Sent, which would filter out the undo line. A single undo line ahead of
  // both values shows that they share one undo step.
  const Lines lines = Host->TakeLines();
  EXPECT_EQ(lines, (Lines{"undo: Border Selection", "sent: Border Style dtByte 1 0", "sent: Border Position dtByte 1 0"}));
  EXPECT_TRUE(Host->Inspector.Panel_ElementBorderAdvanced->Enabled());
}

TEST_F(InspectorPages, TextOpacityAsAlpha) {
  SelectTitle();
  ASSERT_TRUE(Host->Inspector.PageEnabled(12));
  Host->TakeLines();
  ASSERT_TRUE(Change(u"SpinEdit_TextFontOpacity", u"50"));
  // 50 percent of 255 is 127.5, sent as 128.
  EXPECT_EQ(Host->Sent(), Lines{"avAlpha 128"});
  // The host logs an attribute without applying it, so the test plays the editor: it stores the
  // alpha itself and refreshes. 128 of 255 is 50.2 percent and shows as 50; 1 of 255 is 0.4
  // percent and shows as 0.
  Host->Text.SetAlpha(128);
  Host->Refresh();
  EXPECT_EQ(Shown(u"SpinEdit_TextFontOpacity"), u"50");
  Host->Text.SetAlpha(1);
  Host->Refresh();
  EXPECT_EQ(Shown(u"SpinEdit_TextFontOpacity"), u"0");
  ClearIndeterminate(Host->Text, TaeIndeterminateTextAttribute::iaAlpha);
}

TEST_F(InspectorPages, NumbersAndBulletsOnAParagraphWithoutAList) {
  SelectTitle();
  Host->TakeLines();
  ASSERT_TRUE(Change(u"ComboBox_TextBulletStyleSelector", u"2"));
  EXPECT_EQ(Host->Inspector.CustomCombo_TextBulletNumber->Text(), u"1.  2.  3.  4.  5.");
  EXPECT_EQ(Host->Para.ListLevel(), 0);
  EXPECT_EQ(Host->Para.ListBulletType(), TaeListBulletType::lbtNumberPeriod);
  // Takes the paragraph out of the list again, with level -1, since the first choice changed Para
  // itself. The bullet choice then also has to raise the level to 0 on its own.
  Host->Para.SetListBulletType(TaeListBulletType::lbtNone);
  Host->Para.SetListLevel(-1);
  Host->Refresh();
  ASSERT_TRUE(Change(u"ComboBox_TextBulletStyleSelector", u"1"));
  EXPECT_EQ(Host->Inspector.CustomCombo_TextBullet->Text(), u"\u25CF \u2014\u2014");
  EXPECT_EQ(Host->Para.ListLevel(), 0);
}

TEST_F(InspectorPages, FontSizeRefusesNotANumberAndHoldsTheLargest) {
  SelectTitle();
  Host->TakeLines();
  // Not-a-number compares false with any limit, so holding the value to a range would not stop it;
  // it has to be refused outright. Ordinary numbers are held instead: 2000 goes out as 1638 and 0
  // as 1.
  ASSERT_TRUE(Change(u"ComboBox_TextSize", u"nan"));
  EXPECT_TRUE(Host->Sent().empty());
  ASSERT_TRUE(Change(u"ComboBox_TextSize", u"2000"));
  EXPECT_EQ(Host->Sent(), Lines{"avSize 1638"});
  ASSERT_TRUE(Change(u"ComboBox_TextSize", u"0"));
  EXPECT_EQ(Host->Sent(), Lines{"avSize 1"});
}

TEST_F(InspectorPages, AspectRatioItems) {
  Pres->SetAspectRatioStr(u"21:9");
  Host->Select({0}, {});
  Host->Inspector.UpdatePresentationPage();
  // 21:9 selects the custom item and fills both spin edits from the stored text.
  EXPECT_EQ(Host->Inspector.ComboBox_PresentatonAspectRatio->ItemIndex(), kAspectItemCustom);
  EXPECT_EQ(Shown(u"SpinEdit_PresAspectWidth"), u"21");
  EXPECT_EQ(Shown(u"SpinEdit_PresAspectHeight"), u"9");
  // A stored "0" means automatic; the spin edits then show 16 and 9 although the presentation
  // holds neither.
  Pres->SetAspectRatioStr(u"0");
  Host->Inspector.UpdatePresentationPage();
  EXPECT_EQ(Host->Inspector.ComboBox_PresentatonAspectRatio->ItemIndex(), kAspectItemAuto);
  EXPECT_EQ(Shown(u"SpinEdit_PresAspectWidth"), u"16");
  EXPECT_EQ(Shown(u"SpinEdit_PresAspectHeight"), u"9");

  ASSERT_TRUE(Change(u"ComboBox_PresentatonAspectRatio", u"4"));
  EXPECT_EQ(Pres->AspectRatioStr(), u"48:9");
  // Only the width changes. The height of 9 stays from the 48:9 chosen just before, so a width
  // held at 1 gives 1:9.
  ASSERT_TRUE(Change(u"SpinEdit_PresAspectWidth", u"0"));
  EXPECT_EQ(Shown(u"SpinEdit_PresAspectWidth"), u"1") << "held by the spin edit's range";
  EXPECT_EQ(Pres->AspectRatioStr(), u"1:9");
}

TEST_F(InspectorPages, SlideDelays) {
  for (int i : {0, 1}) {
    ThxSlide* slide = Pres->SlideList().Items(i);
    slide->SetStylePropertyValue(u"SlideAdvance", u"Action", dtByte, ThxVariant::Byte(2));
    // The delays differ on purpose, 2000 and 3000, so the time edit has no common value and shows
    // 0.
    slide->SetStylePropertyValue(u"SlideAdvance", u"Delay", dtInt, ThxVariant::Int(i == 0 ? 2000 : 3000));
  }
  Host->Select({0, 1}, {});
  EXPECT_EQ(Shown(u"TimeEdit_SlideAdvanceDelay"), u"0");
  // 4294967295 is the largest unsigned 32-bit number and would turn into -1 if it were cut to a
  // signed one. It has to be held at 2147483647, in the shared style and on both slides.
  ASSERT_TRUE(Change(u"TimeEdit_SlideAdvanceDelay", u"4294967295"));
  EXPECT_EQ(StyleValue(Host->Style, u"SlideAdvance", u"Delay", {}).ToInt64(), 2147483647);
  for (int i : {0, 1})
    EXPECT_EQ(Pres->SlideList().Items(i)->StyleProperties().GetPropertyValue(u"SlideAdvance", u"Delay", {}).ToInt64(),
              2147483647);
}

// Every row of every section table: a value in range and one beyond it go
// out as the row's section, field and type with the value the control
// holds.
TEST_F(InspectorPages, EverySectionRowSendsItsFieldHeldToItsRange) {
  SelectTitle();
  for (const ThxInspectorSectionTable& table : InspectorSectionTables())
    for (const ThxInspectorSectionRow& row : table.Rows) {
      const std::string name = Utf16ToUtf8(row.Control);
      SCOPED_TRACE(name);
      // Left out are the kinds that a plain number does not drive, combos without an item list,
      // and fields named Style: choosing a border style, for one, sends a position line after it,
      // while the check below reads the last line.
      if (row.Kind == ThxInspectorRowKind::irkButtons || row.Kind == ThxInspectorRowKind::irkRadio ||
          (row.Kind == ThxInspectorRowKind::irkCombo && !row.Items) || std::u16string_view(row.Field) == u"Style")
        continue;
      // Fields of these two sections are written to the slides instead of going through the
      // recorder, so they are checked in Host->Style, type included.
      const bool slide = std::u16string_view(row.Section) == u"SlideAdvance" ||
                         std::u16string_view(row.Section) == u"TransitionIn";
      // Rows of the page tagged 11 go out with the text flag set, which ends their line in 1
      // instead of 0.
      const bool text = table.PageTag == 11;
      const bool check = row.Kind == ThxInspectorRowKind::irkCheck;
      // A value the control does not show already (a control fires only on a change).
      int inRange = check ? (Shown(row.Control) == u"1" ? 0 : 1) : row.Max > row.Min ? row.Min + 1 : row.Min;
      // With a range of 0 to 100, the value tried is 1, or 2 when 1 already shows, and the one
      // beyond is 101. A check box has no beyond, so its second value is the opposite state.
      if (!check && Shown(row.Control) == Utf8ToUtf16(std::to_string(inRange)) && inRange < row.Max) ++inRange;
      const int64_t beyond = check ? int64_t{1 - inRange} : int64_t{row.Max} + 1;
      for (int64_t value : {int64_t{inRange}, beyond}) {
        // A combo refuses an item past its last one, whereas other rows take the value and hold
        // it, so 101 in a range up to 100 is expected back as 100.
        const int64_t held = row.Kind == ThxInspectorRowKind::irkCombo ? std::min<int64_t>(value, row.Max)
                                                                        : HoldToRow(row, value);
        // What the operator cannot reach (the static box of a theme
        // element) is left out.
        if (!Host->Inspector.FindPageControl(row.Control)->Enabled() && value == beyond) continue;
        // Nor a control that shows the held value already (a disabled
        // sub-panel shows its neutral place): it has nothing to change.
        if (value == beyond && !check && Shown(row.Control) == Utf8ToUtf16(std::to_string(held))) continue;
        Host->TakeLines();
        const bool changed = Change(row.Control, Utf8ToUtf16(std::to_string(value)));
        if (row.Kind == ThxInspectorRowKind::irkCombo && value > row.Max) {
          EXPECT_FALSE(changed) << "no such item";
          continue;
        }
        ASSERT_TRUE(changed);
        if (slide) {
          const ThxVariant stored = StyleValue(Host->Style, row.Section, row.Field, {});
          EXPECT_EQ(row.Type == dtBoolean ? int64_t{stored.ToBoolean()} : stored.ToInt64(), held);
          EXPECT_EQ(Host->Style.Field(row.Section, row.Field)->FieldType(), row.Type);
          continue;
        }
        // Only the printed text is compared, so a 64-bit value serves for each integer type; the
        // type name in the line comes from the row.
        ThxVariant v = row.Type == dtBoolean ? ThxVariant::Bool(held != 0) : ThxVariant::Int64(held);
        const std::string expected = Utf16ToUtf8(row.Section) + " " + Utf16ToUtf8(row.Field) + " " +
                                     FieldTypeName(row.Type) + " " + inspectortest::ValueText(v) + (text ? " 1" : " 0");
        const Lines sent = Host->Sent();
        ASSERT_FALSE(sent.empty()) << Utf16ToUtf8(Shown(row.Control)) << " after " << value;
        // The last line is the one compared, since a change may send other values ahead of it.
        EXPECT_EQ(sent.back(), expected);
      }
    }
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// Every row of the Font, Outline and Shadow tables: a value in range and
// one beyond it go out as the row's attribute with the held value (a
// percent as its alpha byte).
TEST_F(InspectorPages, EveryAttributeRowSendsItsAttributeHeldToItsRange) {
  SelectTitle();
  for (const ThxInspectorAttributeTable& table : InspectorAttributeTables())
    for (const ThxInspectorAttributeRow& row : table.Rows) {
      SCOPED_TRACE(Utf16ToUtf8(row.Control));
      if (row.Scale == ThxInspectorAttrScale::iasDPI) continue;  // needs the show's DPI helper
      const bool check = row.Kind == ThxInspectorRowKind::irkCheck;
      int inRange = check ? (Shown(row.Control) == u"1" ? 0 : 1) : row.Min + 1;
      // A control that already shows the value would not fire, so the next one is taken.
      if (!check && Shown(row.Control) == Utf8ToUtf16(std::to_string(inRange))) ++inRange;
      const int64_t beyond = check ? 1 - inRange : int64_t{row.Max} + 1;
      for (int64_t value : {int64_t{inRange}, beyond}) {
        const bool combo = row.Kind == ThxInspectorRowKind::irkCombo;
        Host->TakeLines();
        const bool changed = Change(row.Control, Utf8ToUtf16(std::to_string(value)));
        if (combo && value > row.Max) {
          EXPECT_FALSE(changed);
          continue;
        }
        ASSERT_TRUE(changed);
        const int held = HoldToRow(row, value);
        std::string shown = std::to_string(held);
        // Expected through the conversion helper; TextOpacityAsAlpha pins an actual number for it,
        // 50 giving 128.
        if (row.Scale == ThxInspectorAttrScale::iasPercent) shown = std::to_string(PercentToAlpha(held));
        if (check) shown = held ? "True" : "False";
        const Lines sent = Host->Sent();
        // Unlike a section row, an attribute row must send exactly one line, with nothing before
        // or after it.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], std::string(AttributeVarName(row.Attrib)) + " " + shown);
      }
    }
}

TEST_F(InspectorPages, TheStylePopupsReportTheirButtonsAndThePerspectiveRowNothing) {
  SelectTitle();
  Host->TakeLines();
  // Pick stores the id and drops the combo down; the host's popup handler then selects that id in
  // the picker. The lines must equal those of a direct ShadowStyleSelect(5).
  ASSERT_TRUE(Host->Pick("shadow", 5));
  EXPECT_EQ(Host->Sent(), (Lines{"Shadow Enabled dtBoolean True 0", "Shadow Angle dtInt 0 0", "Shadow Offset dtInt 0 0"}));
  ASSERT_TRUE(Host->Pick("reflection", 2));
  EXPECT_EQ(Host->Sent().size(), 5u);
  TFrame_InspectorShadowSelector shadow(nullptr);
  // A button's Tag is the id it reports, so each of the ids 0 to 9 must lead to the button
  // carrying the same number.
  for (int id = 0; id <= 9; ++id) {
    ASSERT_TRUE(shadow.ButtonOf(id));
    EXPECT_EQ(shadow.ButtonOf(id)->Tag, id);
  }
  EXPECT_FALSE(shadow.ButtonOf(10));
  TFrame_InspectorReflectionSelector reflection(nullptr);
  EXPECT_EQ(reflection.ButtonOf(0)->Caption(), u"No Reflection");
  EXPECT_EQ(reflection.ButtonOf(9)->Tag, 9);
}

TEST_F(InspectorPages, ThePickersHiddenNoneIsIgnored) {
  SelectTitle();
  Host->TakeLines();
  ASSERT_TRUE(Host->Pick("numbering", 0));
  ASSERT_TRUE(Host->Pick("bullet", 0));
  EXPECT_TRUE(Host->Sent().empty());
  // Shows that the bullet picker does send when a real entry is chosen, so the silence above comes
  // from id 0 and not from a popup that never opened.
  ASSERT_TRUE(Host->Pick("bullet", 1));
  EXPECT_FALSE(Host->Sent().empty());
}

TEST_F(InspectorPages, AutoSizeTwoLeavesBothRadioButtonsClear) {
  // Set on all elements before the title is selected, because the pages show the styles that
  // Select gathers at that moment.
  for (int i = 0; i < Pres->SlideList().Items(0)->ElementCount(); ++i)
    Pres->SlideList().Items(0)->Elements(i)->SetStylePropertyValue(u"Text_Format", u"Auto_Size", dtByte,
                                                                    ThxVariant::Byte(2));
  SelectTitle();
  EXPECT_EQ(Shown(u"RadioButton_TextAutoSizeNone"), u"0");
  EXPECT_EQ(Shown(u"RadioButton_TextAutoSizeText"), u"0");
}

// The probe over a song of a library, as a user runs it.
TEST(InspectorProbe, PagesPrintsWhatTheInspectorSends) {
  test::TempDir dir;
  const std::string data = dir.file("data");
  ASSERT_EQ(test::RunProbe("zvprobe-storage", {"createdb", data, "en_US"}).exit_code, 0);
  const std::string lyrics = dir.file("song.txt");
  // The stream is a temporary that closes at the end of the statement, so the lyrics are on disk
  // before the probe reads them.
  std::ofstream(lyrics) << "Verse 1\nAmazing grace\n\nChorus\nHallelujah\n";
  ASSERT_EQ(test::RunProbe("zvprobe-storage", {"addsong", data, "Grace", "Anon", lyrics}).exit_code, 0);
  const std::string script = dir.file("script.txt");
  std::ofstream(script) << "select 0 1\npick shadow 5\nchange ComboBox_TextSize nan\npick media 99\n";
  const test::ProcessResult run = test::RunProbe("zv_editor_testhost", {"pages", data, "song", "1", script});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const size_t pick = run.out.find("> pick shadow 5\n");
  ASSERT_NE(pick, std::string::npos) << run.out;
  // The search starts at the echoed command, so lines printed by the earlier select cannot satisfy
  // it.
  EXPECT_NE(run.out.find("popup\nundo: Shadow Selection\nsent: Shadow Enabled dtBoolean True 0\n"
                         "sent: Shadow Angle dtInt 0 0\nsent: Shadow Offset dtInt 0 0\n",
                         pick),
            std::string::npos)
      << run.out;
  // Everything from here to the end of the output is searched, which covers the media pick that
  // follows as well.
  const size_t nan = run.out.find("> change ComboBox_TextSize nan\n");
  ASSERT_NE(nan, std::string::npos);
  EXPECT_EQ(run.out.find("sent:", nan), std::string::npos) << "nan and a gone media row send nothing";
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST_F(InspectorPages, TheMediaPageShowsWhatAutoStandsFor) {
  Host->Select({0}, {});
  ThxPropertySet& style = Host->Style;
  // The style is built by hand and shown through UpdateUI directly; the host's Refresh would clear
  // it and gather the slide's own values again.
  style.Clear();
  WriteStyleValue(style, u"Foreground", u"Media", dtBoolean, ThxVariant::Bool(true));
  WriteStyleValue(style, u"Foreground", u"AspectRatio", dtByte, ThxVariant::Byte(0));
  WriteStyleValue(style, u"Foreground", u"RepeatingValid", dtBoolean, ThxVariant::Bool(true));
  WriteStyleValue(style, u"Foreground", u"RepeatingType", dtByte, ThxVariant::Byte(0));
  WriteStyleValue(style, u"Foreground", u"Interactive", dtBoolean, ThxVariant::Bool(false));
  auto show = [&] { Host->Inspector.UpdateUI(&style, &Host->Text, &Host->Para); };
  auto name = [](ThxCustomButton* B) { return B ? Utf16ToUtf8(B->Name()) : std::string("none"); };
  show();
  EXPECT_EQ(Shown(u"Button_AspectAuto"), u"1");
  EXPECT_EQ(Shown(u"Button_MediaUsageBackground"), u"1");
  // Automatic stays chosen while the implied button follows the usage: background media stretches
  // and repeats, interactive media keeps its aspect and does not repeat.
  EXPECT_EQ(name(Host->Inspector.ImpliedMediaAspectButton()), "Button_AspectStretch");
  EXPECT_EQ(name(Host->Inspector.ImpliedMediaRepeatingButton()), "Button_RepeatingOn");
  WriteStyleValue(style, u"Foreground", u"Interactive", dtBoolean, ThxVariant::Bool(true));
  show();
  EXPECT_EQ(name(Host->Inspector.ImpliedMediaAspectButton()), "Button_AspectMaintain");
  EXPECT_EQ(name(Host->Inspector.ImpliedMediaRepeatingButton()), "Button_RepeatingOff");
  // The "$" mark says that the selection disagrees on usage, so neither usage button is down
  // although Interactive itself still holds true.
  WriteStyleValue(style, u"Foreground", u"$Interactive", dtBoolean, ThxVariant::Bool(true));
  show();
  EXPECT_EQ(Shown(u"Button_MediaUsageBackground"), u"0");
  EXPECT_EQ(Shown(u"Button_MediaUsageForeground"), u"0");
  EXPECT_EQ(name(Host->Inspector.ImpliedMediaAspectButton()), "none") << "mixed usage implies nothing";
  // Choosing a usage writes it with its own undo tag.
  Host->TakeLines();
  ASSERT_TRUE(Change(u"Button_MediaUsageBackground", u"1"));
  EXPECT_EQ(Host->TakeLines(), (Lines{"undo: Media Usage", "sent: Foreground Interactive dtBoolean False 0"}));
}

TEST_F(InspectorPages, AnInvalidFontSizeIsRefusedWhenTheComboIsLeft) {
  SelectTitle();
  ASSERT_TRUE(Change(u"ComboBox_TextSize", u"24"));
  Host->TakeLines();
  std::vector<std::u16string> warnings;
  SetMessageDlgShowHook([&warnings](TForm_MessageDlg& Dlg) {
    warnings.push_back(Dlg.Msg());
    // The dialog would wait for an answer and block the test, so a click on its first button is
    // queued to run from the event loop once it shows.
    Dlg.OnShow = [&Dlg](ThxForm*) {
      QTimer::singleShot(0, Dlg.Widget(), [&Dlg] {
        if (!Dlg.Buttons().empty()) Dlg.Buttons().front()->Click();
      });
    };
  });
  // Sets the text without the change handler, so the bad entry is first met when the combo is
  // left.
  Host->Inspector.ComboBox_TextSize->SetTextNoChange(u"abc");
  Host->Inspector.FontSizeComboExit();
  // The hook captures the local warnings list by reference and must be gone before the test
  // returns.
  SetMessageDlgShowHook(nullptr);
  EXPECT_EQ(Host->Inspector.ComboBox_TextSize->Text(), u"24");
  // No warning at all is accepted too; what must hold is that the old 24 returns and nothing is
  // sent.
  EXPECT_LE(warnings.size(), 1u);
  for (const std::u16string& w : warnings) EXPECT_EQ(w, u"This is not a valid number!");
  EXPECT_TRUE(Host->Sent().empty());
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST_F(InspectorPages, AnUnknownTransitionAndChoosingNone) {
  Pres->SlideList().Items(0)->SetStylePropertyValue(u"TransitionIn", u"UID", dtStr, ThxVariant::Text(u"no-such-uid"));
  Host->Select({0}, {});
  EXPECT_EQ(Host->Inspector.ComboBox_TransitionSelector->Text(), u"Unknown");
  EXPECT_FALSE(Host->Inspector.Panel_TransitionAdvanced->Enabled());
  EXPECT_FALSE(Host->Inspector.ImageButton_TransitionPreview->Enabled());
  ASSERT_TRUE(Host->Pick("transition", 0));
  // The "?" default tells a missing UID from one stored as empty: choosing none must store the
  // empty text.
  EXPECT_EQ(StyleValue(Host->Style, u"TransitionIn", u"UID", ThxVariant::Text(u"?")).ToString(), u"");
  EXPECT_EQ(Host->Inspector.ComboBox_TransitionSelector->Text(), u"None");
}

TEST_F(InspectorPages, TwoSlidesWithDifferentLoopingShowAGreyBox) {
  // One slide loops and the other does not, so the box can show neither state and turns grey.
  Pres->SlideList().Items(0)->SetStylePropertyValue(u"SlideAdvance", u"Looping", dtBoolean, ThxVariant::Bool(true));
  Pres->SlideList().Items(1)->SetStylePropertyValue(u"SlideAdvance", u"Looping", dtBoolean, ThxVariant::Bool(false));
  Host->Select({0, 1}, {});
  EXPECT_EQ(Shown(u"CheckBox_LoopSlide"), u"grey");
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST_F(InspectorPages, TheInfoEditsWriteThePresentationAndTheCopyrightSignTypesAtTheCaret) {
  Host->Select({0}, {});
  Host->TakeLines();
  ASSERT_TRUE(Change(u"Edit_InfoCopyright", u"abc"));
  EXPECT_EQ(Pres->Copyright(), u"abc");
  // The undo line stands alone because the edit writes straight to the presentation and sends no
  // section value.
  EXPECT_EQ(Host->TakeLines(), Lines{"undo: Copyright"});
  EXPECT_FALSE(Host->Inspector.Edit_InfoSongNumber->Visible()) << "only songs have a number";
  // A caret at 1 lies between "a" and "b", so the sign must land inside the text and not at its
  // end.
  Host->Inspector.Edit_InfoCopyright->SetSelStart(1);
  Host->Inspector.SpeedButton_Copyright->SetEnabled(true);
  Host->Inspector.SpeedButton_Copyright->Click();
  EXPECT_EQ(Pres->Copyright(), u"a\u00A9bc");
}

}  // namespace
}  // namespace zv
