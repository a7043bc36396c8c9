// The font fallbacks dialog without a screen: the rows' default rule, the
// "Set All to Defaults" rule, the rows themselves and what OK writes.
#include <gtest/gtest.h>

#include "HX.AdvEditFontFallback.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "ZVform.FontFallbacks.VCL.h"
#include "ZVframe.FontFallbackItem.VCL.h"
#include "ZVframe.FontFallbackList.VCL.h"
#include "recording_font_host.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Runs the dialog by calling its handlers directly, with no event loop. Each test starts from a
// global fallback table reset to the defaults, changes rows through Row and SelectFont, and then
// looks at the buttons, the written file, the global table and the host's count of notifications.
class FontFallbacksDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // The table is shared by the whole process: it may not exist yet, or may hold entries from an
    // earlier test. It is refilled before FormShow so that the dialog starts from the defaults.
    if (!ThxAdvFontFallback::Global()) InitFontFallbacks();
    ThxAdvFontFallback::Global()->Clear();
    ThxAdvFontFallback::Global()->AddOrSetDefaultFallbacks();
    Form = std::make_unique<TForm_FontFallbacks>(nullptr);
    // Points the dialog at the temporary folder before anything can be written.
    Form->SetTemplateFile(Dir.file("CustomFontFallbacks.dat"));
    Form->FormShow();
  }
  void TearDown() override {
    Form.reset();
    // Puts back fonts that a successful OK assigned to the global table.
    ThxAdvFontFallback::Global()->AddOrSetDefaultFallbacks();
  }
  // Matches the block name exactly and returns null if no row carries it.
  TFrame_FontFallbackItem* Row(const std::u16string& Block) {
    for (auto* item : Form->Frame_FontFallbackList1->Items())
      if (kUnicodeBlocks[item->UnicodeBlockIndex()].Name == Block) return item;
    return nullptr;
  }

  test::TempDir Dir;
  // Declared before Form, so it is still there while the form is destroyed.
  test::TRecordingFontHost Host;
  std::unique_ptr<TForm_FontFallbacks> Form;
};

TEST_F(FontFallbacksDialog, AllDefaultsDisableEveryButtonWithTheHint) {
  EXPECT_FALSE(Form->Button_AllDefaults->Enabled());
  for (auto* item : Form->Frame_FontFallbackList1->Items()) {
    EXPECT_FALSE(item->Button_Default->Enabled());
    EXPECT_EQ(item->DefaultHint(), u"This item is already set to the default.");
  }
}

TEST_F(FontFallbacksDialog, OneChangeEnablesBothAndUseDefaultDisablesThemAgain) {
  TFrame_FontFallbackItem* thai = Row(u"Thai");
  ASSERT_NE(thai, nullptr);
  thai->SelectFont(u"DejaVu Sans");
  EXPECT_TRUE(thai->Button_Default->Enabled());
  EXPECT_EQ(thai->DefaultHint(), u"");
  EXPECT_TRUE(Form->Button_AllDefaults->Enabled());
  thai->UseDefault();
  EXPECT_FALSE(thai->Button_Default->Enabled());
  EXPECT_FALSE(Form->Button_AllDefaults->Enabled());

  // Second way back to the defaults, this time for all rows at once. The row is looked up again
  // afterwards, so the check does not depend on the old pointer.
  thai->SelectFont(u"DejaVu Sans");
  Form->AllDefaultsClick();
  EXPECT_FALSE(Form->Button_AllDefaults->Enabled());
  EXPECT_FALSE(Row(u"Thai")->Button_Default->Enabled());
}

// Two rules differ here: a row compares fonts without regard to case, while "Set All" compares
// them exactly. A lower-cased default therefore leaves the row's button off and the other one on.
TEST_F(FontFallbacksDialog, ACaseOnlyChangeIsDefaultForTheRowAndTheFileNotForSetAll) {
  TFrame_FontFallbackItem* hebrew = Row(u"Hebrew");
  const std::u16string def = DefaultFontFallbackForBlock(hebrew->UnicodeBlockIndex());
  ASSERT_FALSE(def.empty());
  hebrew->SelectFont(FoldCase(def));
  EXPECT_FALSE(hebrew->Button_Default->Enabled());
  EXPECT_TRUE(Form->Button_AllDefaults->Enabled());
  ASSERT_TRUE(Form->ApplyOk());
  // A row that counts as default is written with nothing after the colon, not with its font name.
  EXPECT_NE(test::ReadFile(Form->TemplateFile()).find("Hebrew:\r\n"), std::string::npos);
  EXPECT_EQ(Host.Fallbacks, 1);
}

TEST_F(FontFallbacksDialog, RowsSkipSurrogatesAreSortedByNameAndCarryTheirRange) {
  const auto items = Form->Frame_FontFallbackList1->Items();
  int expected = 0;
  for (int i = 0; i < kUnicodeBlockCount; ++i) expected += IsNonSurrogateBlock(i) ? 1 : 0;
  ASSERT_EQ(int(items.size()), expected);
  // Compares neighbours, hence the start at 1. Names are case-folded because that is the sort
  // order of the rows.
  for (size_t i = 1; i < items.size(); ++i)
    EXPECT_LE(FoldCase(kUnicodeBlocks[items[i - 1]->UnicodeBlockIndex()].Name),
              FoldCase(kUnicodeBlocks[items[i]->UnicodeBlockIndex()].Name));
  for (auto* item : items) EXPECT_TRUE(IsNonSurrogateBlock(item->UnicodeBlockIndex()));
  EXPECT_EQ(Row(u"Basic Latin")->BlockHint(), u"Unicode code points: U+000000..U+00007F");
}

TEST_F(FontFallbacksDialog, OkWritesThenAssignsAndAFailedWriteChangesNothing) {
  Row(u"Thai")->SelectFont(u"DejaVu Sans");
  // The folder does not exist, so the write fails. The table and the host must then be untouched,
  // which holds only if the file is written before anything is assigned.
  Form->SetTemplateFile(Dir.file("no/such/folder/CustomFontFallbacks.dat"));
  EXPECT_FALSE(Form->ApplyOk());
  EXPECT_NE(Form->Label_Error->Caption(), u"");
  EXPECT_EQ(ThxAdvFontFallback::Global()->GetFontFallbackForScript(u"Thai"),
            DefaultFontFallbackForBlock(UnicodeBlockOfName(u"Thai")));
  EXPECT_EQ(Host.Fallbacks, 0);

  // The same form is tried again without selecting anew: the failed attempt kept the user's
  // choice.
  Form->SetTemplateFile(Dir.file("CustomFontFallbacks.dat"));
  ASSERT_TRUE(Form->ApplyOk());
  EXPECT_EQ(ThxAdvFontFallback::Global()->GetFontFallbackForScript(u"Thai"), u"DejaVu Sans");
  EXPECT_NE(test::ReadFile(Form->TemplateFile()).find("Thai:DejaVu Sans\r\n"), std::string::npos);
  EXPECT_EQ(Host.Fallbacks, 1);
}

TEST(FontFallbackList, SortsTheGivenFamiliesAndMarksOnesNotInstalled) {
  TFrame_FontFallbackList list(nullptr);
  // "Alpha" and "ALPHA" differ only in case, so one entry remains, in the spelling that came
  // first.
  list.SetFontList({u"zeta", u"Alpha", u"beta", u"ALPHA"});
  EXPECT_EQ(list.SortedFontList(), (std::vector<std::u16string>{u"Alpha", u"beta", u"zeta"}));
  ThxAdvFontFallback table;
  // "BETA" matches the installed "beta" without regard to case, so it gets no mark and keeps the
  // table's spelling. "Gamma" is not in the list and is shown as "Gamma*".
  table.AddOrSetFallback(u"Thai", u"BETA");
  table.AddOrSetFallback(u"Lao", u"Gamma");
  list.Init(table);
  for (auto* item : list.Items()) {
    if (item->UnicodeBlockIndex() == UnicodeBlockOfName(u"Thai")) EXPECT_EQ(item->FallbackFontCaption(), u"BETA");
    if (item->UnicodeBlockIndex() == UnicodeBlockOfName(u"Lao")) EXPECT_EQ(item->FallbackFontCaption(), u"Gamma*");
  }
}

}  // namespace
}  // namespace zv
