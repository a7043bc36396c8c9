/*
 * Answers a modal dialog without a user. AnswerWith installs a show hook that records the caption,
 * the buttons and the check box, and queues the answer; the dialog call then blocks until that
 * answer clicks a button. The hook keeps a reference to the test's TRun, so it is installed before
 * each dialog call and cleared in TearDown.
 */
#include <gtest/gtest.h>

#include <QTimer>

#include <utility>
#include <vector>

#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXform.CollectionItemRemoveDlg.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

using TButtonList = std::vector<std::pair<std::u16string, TModalResult>>;

// What the form showed; the run toggles the check box, then presses a button.
struct TRun {
  TButtonList Buttons;
  std::u16string Title;
  bool Confirm = false;
  bool CheckedAtShow = false;
};

// Result has to belong to one of the shown buttons: with no match nothing is clicked and the
// dialog stays open.
void AnswerWith(TRun& Run, int Toggles, TModalResult Result) {
  SetCollectionItemRemoveDlgShowHook([&Run, Toggles, Result](TForm_CollectionItemRemoveDlg& Form) {
    Run.Title = Form.Caption();
    Run.Confirm = Form.ConfirmDelete();
    for (ThxButton* b : Form.Buttons()) Run.Buttons.push_back({b->Caption(), b->ModalResult()});
    // The window may report its showing more than once: answer once.
    Form.OnShow = [&Run, &Form, Toggles, Result, answered = false](ThxForm*) mutable {
      if (std::exchange(answered, true)) return;
      // The clicks wait for the event loop, so they come after OnShow has returned and not from
      // inside it.
      QTimer::singleShot(0, [&Run, &Form, Toggles, Result] {
        Run.CheckedAtShow = Form.WantsDelete();
        for (int i = 0; i < Toggles; ++i) Form.CheckBox_WantsDelete->Click();
        for (ThxButton* b : Form.Buttons())
          if (b->ModalResult() == Result) b->Click();
      });
    };
  });
}

class CollectionItemRemoveTest : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureApp(); }
  void TearDown() override { SetCollectionItemRemoveDlgShowHook(nullptr); }
};

TEST_F(CollectionItemRemoveTest, TheCheckBoxChoiceComesBackAlsoOnCancel) {
  TRun run;
  AnswerWith(run, 1, mrCancel);
  bool wantsDelete = true;
  EXPECT_EQ(CollectionItemRemoveDlg(u"Remove the song?", mtConfirmation, {mbCancel, mbNo, mbYes}, mrYes, wantsDelete,
                                    true),
            mrCancel);
  EXPECT_EQ(run.Title, u"Confirm");
  EXPECT_TRUE(run.Confirm);
  EXPECT_TRUE(run.CheckedAtShow);
  // One toggle turns the initial true into false, and the value is written back although the
  // dialog ended with mrCancel.
  EXPECT_FALSE(wantsDelete);
  EXPECT_EQ(run.Buttons, (TButtonList{{u"&Yes", mrYes}, {u"&No", mrNo}, {u"Cancel", mrCancel}}));
}

TEST_F(CollectionItemRemoveTest, ButtonsInTheDialogsOwnOrderWithoutTheCheckBox) {
  TRun run;
  AnswerWith(run, 0, mrAll);
  bool wantsDelete = false;
  EXPECT_EQ(CollectionItemRemoveDlg(u"Remove them?", mtWarning, {mbNoToAll, mbYesToAll, mbAll, mbOK}, mrOk,
                                    wantsDelete, false),
            mrAll);
  EXPECT_FALSE(run.Confirm);
  EXPECT_FALSE(wantsDelete);
  // The set was given as NoToAll, YesToAll, All, OK; the order shown does not depend on it.
  EXPECT_EQ(run.Buttons,
            (TButtonList{{u"OK", mrOk}, {u"&All", mrAll}, {u"Yes to &All", mrYesToAll}, {u"N&o to All", mrNoToAll}}));
}

}  // namespace
}  // namespace zv
