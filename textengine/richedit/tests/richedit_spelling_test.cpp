#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "HX.AdvEditSpeller.h"
#include "richedit_support.h"
#include "zv_test_support.h"

namespace zv {
namespace {

class RichEditSpelling : public ::testing::Test {
 protected:
  void SetUp() override {
    FEdit = richtest::MakeEdit(300, 120);
    FSpeller = CreateSpeller("/usr/share/hunspell/", FDir.path() + "/", "/nonexistent/");
  }
  void TearDown() override { TaeSpellWrap::DialogCheck = nullptr; }
  test::TempDir FDir;
  std::unique_ptr<ThxRichEdit> FEdit;
  IaeSpellerPtr FSpeller;
};

TEST_F(RichEditSpelling, TheFullCheckNeedsTheRegisteredDialogAndAlwaysClearsItsFlags) {
  FEdit->SetText(u"A sentance");
  TaeSpellWrap::DialogCheck = nullptr;
  try {
    FEdit->DoFullSpellCheck(*FSpeller);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("TaeSpellWrap::DialogCheck"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(FEdit->DoingModalSpellCheck());
  EXPECT_FALSE(FEdit->NoLiveSpellCheck());

  bool sawFlags = false;
  int timerRequests = 0;
  FEdit->OnResetLiveSpellTimer = [&](ThxRichEdit*, bool) { ++timerRequests; };
  TaeSpellWrap::DialogCheck = [&](TaeSpellEngine&, std::unique_ptr<TaeSpellControlParser> Parser) {
    sawFlags = FEdit->DoingModalSpellCheck() && FEdit->NoLiveSpellCheck() && Parser != nullptr;
    FEdit->DoDelayedSpellCheck(true);  // suppressed while the check runs
  };
  FEdit->DoFullSpellCheck(*FSpeller);
  EXPECT_TRUE(sawFlags);
  EXPECT_FALSE(FEdit->DoingModalSpellCheck());
  EXPECT_EQ(timerRequests, 0);  // the control has no focus offscreen
}

TEST_F(RichEditSpelling, TheMenuOfAMisspelledWordAppendsThePopupMenu) {
  FEdit->SetText(u"Amazing gracce");
  FEdit->SetLiveSpeller(FSpeller);
  EXPECT_TRUE(FEdit->DoLiveSpellCheck());
  QMenu popup;
  popup.addAction("Paste");
  FEdit->PopupMenu = &popup;
  FEdit->InputManager().SetSelection(10, 0);
  QMenu* menu = FEdit->BuildContextMenu(nullptr);
  ASSERT_NE(menu, nullptr);
  const auto actions = menu->actions();
  ASSERT_GE(actions.size(), 3);
  EXPECT_EQ(actions.front()->text(), "grace");
  EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
  EXPECT_EQ(actions.back()->text(), "Paste");

  FEdit->SetReadOnly(true);
  EXPECT_EQ(FEdit->BuildContextMenu(nullptr), nullptr);
}

TEST_F(RichEditSpelling, ClearingTheSpellerRemovesTheMarks) {
  FEdit->SetText(u"Amazing gracce");
  FEdit->SetLiveSpeller(FSpeller);
  FEdit->DoLiveSpellCheck();
  EXPECT_GT(FEdit->InputManager().MisspelledWordCount(), 0);
  FEdit->SetLiveSpeller(nullptr);
  EXPECT_EQ(FEdit->InputManager().MisspelledWordCount(), 0);
  EXPECT_THROW(FEdit->DoLiveSpellCheck(), Exception);
}

TEST_F(RichEditSpelling, SelectorModeIsReadOnlyAndClicksOnlyFocus) {
  FEdit->SetText(u"Only shown");
  FEdit->SetSelectorMode(true);
  EXPECT_TRUE(FEdit->ReadOnly());
  FEdit->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParamPoint(40, 10));
  FEdit->Perform(WM_LBUTTONUP, 0, MakeLParamPoint(40, 10));
  EXPECT_FALSE(FEdit->SelectionExists());
  FEdit->Perform(WM_CHAR, 'x', 1);
  EXPECT_EQ(FEdit->Text(), u"Only shown");
}

}  // namespace
}  // namespace zv
