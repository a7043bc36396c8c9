// The shortcut list popup without a screen: rows from a stored list, the
// "+" button's rule, the key recorder and the list read back.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "HXctrl.Button.VCL.h"
#include "ZVframe.PopupShortCuts.VCL.h"

namespace zv {
namespace {

std::vector<std::u16string> RowTexts(TFrame_PopupShortCuts& F) {
  std::vector<std::u16string> texts;
  for (auto* row : F.Rows()) texts.push_back(row->EditShortCut->Text());
  return texts;
}

std::u16string Stored(const TFrame_PopupShortCuts& F) {
  std::u16string list = u"x";
  F.UpdateShortCuts(list);
  return list;
}

TEST(ShortCutPopup, StoredListShowsItsRowsAndAnEmptyLastRowWithTheOnlyPlus) {
  TFrame_PopupShortCuts f(nullptr);
  f.Init(u"C-66,S-116");
  EXPECT_EQ(RowTexts(f), (std::vector<std::u16string>{u"CTRL+B", u"SHIFT+F5", u""}));
  const auto rows = f.Rows();
  EXPECT_FALSE(rows[0]->AddButton->Visible());
  EXPECT_FALSE(rows[1]->AddButton->Visible());
  EXPECT_TRUE(rows[2]->AddButton->Visible());
  EXPECT_FALSE(rows[2]->AddButton->Enabled());
  EXPECT_TRUE(rows[0]->RemoveButton->Visible());

  rows[2]->EditShortCut->RecordKey(platform::VK_F1, 0);
  EXPECT_TRUE(rows[2]->AddButton->Enabled());
  EXPECT_EQ(Stored(f), u"C-66,S-116,112");
}

TEST(ShortCutPopup, ModifiersAloneShowThemselvesAndLeavingRestoresTheShortcut) {
  TFrame_PopupShortCuts f(nullptr);
  f.Init(u"C-66");
  ThxShortCutEdit* edit = f.Rows()[0]->EditShortCut;
  edit->RecordKey(platform::VK_CONTROL, platform::ssCtrl);
  EXPECT_EQ(edit->Text(), u"CTRL+");
  EXPECT_FALSE(edit->Valid());
  edit->Perform(WM_KILLFOCUS);
  EXPECT_EQ(edit->Text(), u"CTRL+B");
  EXPECT_TRUE(edit->Valid());
  // A key the platform table has no number for makes no shortcut.
  edit->RecordKey(0, platform::ssCtrl);
  EXPECT_EQ(edit->ShortCut(), TShortCut(scCtrl | 66));
  // Enter and Escape pass through.
  EXPECT_FALSE(edit->RecordKey(platform::VK_RETURN, 0));
  EXPECT_FALSE(edit->RecordKey(platform::VK_ESCAPE, 0));
}

TEST(ShortCutPopup, DuplicatesAreStoredOnceAndInvalidRowsDropped) {
  TFrame_PopupShortCuts f(nullptr);
  f.Init(u"C-66,C-66,,A-70");
  EXPECT_EQ(Stored(f), u"C-66,A-70");
}

TEST(ShortCutPopup, RemovingARowTakesItOutAtOnceAndFreesItLaterTheLastIsCleared) {
  TFrame_PopupShortCuts f(nullptr);
  f.Init(u"C-66,S-116");
  auto rows = f.Rows();
  rows[0]->RemoveButton->Click();  // the row is still alive while its click runs
  EXPECT_EQ(RowTexts(f), (std::vector<std::u16string>{u"SHIFT+F5", u""}));
  QCoreApplication::processEvents();
  f.Rows()[0]->RemoveButton->Click();
  f.Rows()[0]->RemoveButton->Click();
  QCoreApplication::processEvents();
  ASSERT_EQ(f.Rows().size(), 1u);
  EXPECT_EQ(f.Rows()[0]->EditShortCut->Text(), u"");
  EXPECT_EQ(Stored(f), u"");
}

}  // namespace
}  // namespace zv
