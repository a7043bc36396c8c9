/*
 * Checks spelling in the rich edit from both sides: the live check, which marks words and feeds
 * the context menu, and the full check, which hands the text to the function stored in
 * TaeSpellWrap::DialogCheck. The live check needs a speller set on the control first, while the
 * full check takes its speller as an argument. DialogCheck is static and shared by the whole
 * process, so it is set back to null after use. The last test runs the program's own dialog, with
 * a hook that presses its buttons.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "HX.AdvEditSpeller.h"
#include "HX.MessageDlg.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXform.SpellCheckDialog.VCL.h"
#include "richedit_support.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Members are destroyed in reverse order, so FDir, declared first, goes after the control and the
// speller pointer that were set up with its path.
class RichEditSpelling : public ::testing::Test {
 protected:
  void SetUp() override {
    FEdit = richtest::MakeEdit(300, 120);
    FSpeller = CreateSpeller("/usr/share/hunspell/", FDir.path() + "/", "/nonexistent/");
  }
  // A test may store a lambda that refers to its own locals. Left in the static, it would outlive
  // them, and TearDown also runs when an assertion ends the test early.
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
  // The flags must be cleared on the way out of the exception too, since the same control runs a
  // second check below.
  EXPECT_FALSE(FEdit->DoingModalSpellCheck());
  EXPECT_FALSE(FEdit->NoLiveSpellCheck());

  bool sawFlags = false;
  int timerRequests = 0;
  FEdit->OnResetLiveSpellTimer = [&](ThxRichEdit*, bool) { ++timerRequests; };
  // Runs inside DoFullSpellCheck, so it sees the flags as they stand during the check. sawFlags
  // starts false and stays so if this is never called.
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
  // Position 10 lies inside "gracce", which takes up positions 8 to 13.
  FEdit->InputManager().SetSelection(10, 0);
  QMenu* menu = FEdit->BuildContextMenu(nullptr);
  ASSERT_NE(menu, nullptr);
  const auto actions = menu->actions();
  // One suggestion, the separator and "Paste" make three, which also keeps the index size() - 2
  // below in range.
  ASSERT_GE(actions.size(), 3);
  EXPECT_EQ(actions.front()->text(), "grace");
  EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
  EXPECT_EQ(actions.back()->text(), "Paste");

  // Read-only gives no menu at all, not even the popup menu's own items.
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

namespace zv {
namespace {

// The interactive check through the program's dialog: each unknown word is
// shown with its suggestions; Change takes the picked suggestion, Ignore All
// passes over the word for the rest of the pass, and the pass ends with its
// closing message.
TEST(SpellCheckDialog, ChangesAndIgnoresTheWordsItStopsAt) {
  test::TempDir dir;
  std::unique_ptr<ThxRichEdit> edit = richtest::MakeEdit(300, 120);
  IaeSpellerPtr speller = CreateSpeller("/usr/share/hunspell/", dir.path() + "/", "/nonexistent/");
  edit->SetText(u"Amazing gracce zqxw and zqxw");
  std::vector<std::u16string> asked;
  // Called for each word the dialog stops at; the click answers it as a user would, and asked
  // keeps the stops in order.
  TForm_SpellCheckDialog::SetShownHook([&](TForm_SpellCheckDialog& Dialog) {
    const std::u16string word = Dialog.WordLabel().Caption();
    asked.push_back(word);
    Dialog.Button(word == u"gracce" ? TaeSpellAnswer::Change : TaeSpellAnswer::IgnoreAll).Click();
  });
  // The closing message, recorded.
  struct TBoxes : IhxMessageDlg {
    std::vector<std::u16string> Shown;
    // Returning the default at once keeps the closing message from waiting for a click.
    TModalResult hxMessageDlgEx(const std::u16string&, const std::u16string& Msg, TMsgDlgType, const ThxDlgButtons&,
                                const ThxDlgButtons&, int32_t, TModalResult Default) override {
      Shown.push_back(Msg);
      return Default;
    }
  };
  auto boxes = std::make_shared<TBoxes>();
  // The factory hands out the one shared object, so the test can read Shown afterwards.
  ThxMessageDlg::RegisterDefaultCreateMethod([boxes] { return boxes; });
  TaeSpellWrap::DialogCheck = &ShowSpellCheckDialog;
  edit->DoFullSpellCheck(*speller);
  // These registrations outlast the test and the hook refers to its locals, so all three are
  // undone before it ends.
  TaeSpellWrap::DialogCheck = nullptr;
  TForm_SpellCheckDialog::SetShownHook(nullptr);
  ThxMessageDlg::RegisterDefaultCreateMethod(nullptr);
  // The text holds "zqxw" twice, but Ignore All at the first leaves only one stop.
  EXPECT_EQ(asked, (std::vector<std::u16string>{u"gracce", u"zqxw"}));
  // The change shortens the text from 28 characters to 27, so a cut at 28 would still show one
  // stray character at the end.
  EXPECT_EQ(edit->Text().substr(0, 28), u"Amazing grace zqxw and zqxw");
  EXPECT_EQ(boxes->Shown, (std::vector<std::u16string>{u"The spelling check is complete."}));
}

}  // namespace
}  // namespace zv
