// The compatibility fonts dialog and its font list popup without a screen.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include "HXctrl.Button.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.ListBox.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "ZV.EditorStartup.h"
#include "ZVform.Superfonts.VCL.h"
#include "ZVframe.FontSelectorListBox.VCL.h"
#include "recording_font_host.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Drives the compatibility fonts dialog and the font list frame through their public methods and
// compares the controls, the global font list and the written file. The dialog tests share a
// fixture that points the dialog at a file in a temporary folder before FormShow runs. The font
// list tests build their frame on the spot and collect the ids passed to OnSelect.
class SuperfontsDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TForm_Superfonts>(nullptr);
    Form->SetFontsFile(Dir.file("CompatibilityFonts.dat"));
    Form->FormShow();
  }
  void TearDown() override {
    Form.reset();
  }
  ThxEditorStartup Startup;
  test::TempDir Dir;
  test::TRecordingFontHost Host;
  std::unique_ptr<TForm_Superfonts> Form;
};

TEST_F(SuperfontsDialog, EmptyListDisablesRemoveAndTwoLetterCasesAddOneEntry) {
  EXPECT_TRUE(Form->ListBox_Superfonts->Items().empty());
  EXPECT_FALSE(Form->Button_Remove->Enabled());
  Form->AddFont(u"Wingdings");
  // Differs from the stored name in case alone, so no second entry appears and the first spelling
  // stays.
  Form->AddFont(u"WINGDINGS");
  EXPECT_EQ(Form->ListBox_Superfonts->Items(), (std::vector<std::u16string>{u"Wingdings"}));
  Form->RemoveSelected();  // nothing selected: nothing happens
  EXPECT_EQ(Form->ListBox_Superfonts->Items().size(), 1u);
  Form->ListBox_Superfonts->SetItemIndex(0);
  Form->UpdateButtons();
  EXPECT_TRUE(Form->Button_Remove->Enabled());
  Form->RemoveSelected();
  EXPECT_TRUE(Form->ListBox_Superfonts->Items().empty());
}

TEST_F(SuperfontsDialog, OkWritesThenAssignsAndAFailedWriteChangesNothing) {
  Form->AddFont(u"Webdings");
  // The missing folder makes the write fail. The file is written before the global list is
  // assigned, so the list stays at 0 fonts and the host is not told.
  Form->SetFontsFile(Dir.file("no/such/folder/CompatibilityFonts.dat"));
  EXPECT_FALSE(Form->ApplyOk());
  EXPECT_NE(Form->Label_Error->Caption(), u"");
  EXPECT_EQ(GlobalSuperfontList().Count(), 0);
  EXPECT_EQ(Host.Superfonts, 0);
  Form->SetFontsFile(Dir.file("CompatibilityFonts.dat"));
  ASSERT_TRUE(Form->ApplyOk());
  EXPECT_TRUE(GlobalSuperfontList().Contains(u"Webdings"));
  EXPECT_EQ(test::ReadFile(Form->FontsFile()), "Webdings\r\n");
  EXPECT_EQ(Host.Superfonts, 1);
}

TEST(FontSelectorList, FindsByPrefixInAnyOrderAndHoverDoesNotChoose) {
  TFrame_FontSelectorListBox f(nullptr);
  f.SetFontList({u"Noto Sans", u"Liberation Serif", u"DejaVu Sans", u"Liberation Mono", u"liberation sans"});
  std::vector<int> chosen;
  f.OnSelect = [&](ThxComponent*, int ID) { chosen.push_back(ID); };
  // Rows keep the given order. The match ignores case and takes the alphabetically first of three
  // candidates, not the topmost, which is row 1.
  EXPECT_EQ(f.FindRow(u"lib"), 3);  // "Liberation Mono" sorts first
  f.TypeFind(u"Lib");
  EXPECT_EQ(f.ListBox_FontList->ItemIndex(), 3);
  f.TypeFind(u"Zzz");
  EXPECT_EQ(f.ListBox_FontList->ItemIndex(), 3);
  f.HoverRow(0);
  EXPECT_EQ(f.ListBox_FontList->ItemIndex(), 0);
  EXPECT_TRUE(chosen.empty());
  f.PressEscape();
  EXPECT_TRUE(chosen.empty());
  f.PressEnter();
  ASSERT_EQ(chosen, std::vector<int>{0});
  EXPECT_EQ(f.FontNameFromTag(chosen[0]), u"Noto Sans");
  // Preselecting ignores case too and reports nothing, so one chosen id remains.
  f.SetInitialFontSelection(u"DEJAVU SANS");
  EXPECT_EQ(f.ListBox_FontList->ItemIndex(), 2);
  EXPECT_EQ(chosen.size(), 1u);
}

// Enter and Escape close the open popup (its panel lives in the popup's
// container, not in the frame), Enter choosing the selected family.
TEST(FontSelectorList, EnterAndEscapeCloseTheOpenPopup) {
  ThxPanel anchor(nullptr);
  anchor.SetBounds(100, 100, 150, 22);
  for (const bool enter : {true, false}) {
    TFrame_FontSelectorListBox f(nullptr);
    f.SetFontList({u"DejaVu Sans", u"Liberation Mono"});
    f.ListBox_FontList->SetItemIndex(1);
    std::vector<int> chosen;
    f.OnSelect = [&](ThxComponent*, int ID) { chosen.push_back(ID); };
    bool closed = false;
    // PopupFrame returns once the popup is closed, so the key press is queued beforehand and runs
    // from the event loop inside that call.
    QTimer::singleShot(0, qApp, [&] {
      enter ? f.PressEnter() : f.PressEscape();
      closed = ThxPopupContainer::OpenPopups().empty();
      // A popup the key left open is closed here; otherwise PopupFrame would not return and the
      // test would hang instead of failing.
      if (!closed) ThxPopupContainer::OpenPopups().back()->CloseUp();
    });
    PopupFrame(&anchor, &f, &anchor);
    EXPECT_TRUE(closed) << (enter ? "Enter" : "Escape");
    EXPECT_EQ(chosen, enter ? std::vector<int>{1} : std::vector<int>{});
  }
}

}  // namespace
}  // namespace zv
