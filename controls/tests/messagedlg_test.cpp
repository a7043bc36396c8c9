/*
 * Checks the message dialog window and the front end that shows it: button layout and results, the
 * Escape answer, icons, and a height that follows the text. Most tests build TForm_MessageDlg
 * themselves and read its controls back. The front end test reaches the form through the show
 * hook, since hxMessageDlg creates it and returns just the answer. A last test covers the base
 * form and its panel.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>

#include "HX.MessageDlg.h"
#include "HX.SysUtils.h"
#include "HX.WinUtils.VCL.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXform.MessageDlg.VCL.h"
#include "ZVform.Base.VCL.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// The hook and the icon folder are set through free functions and outlive a test, so TearDown
// resets both. A hook left behind would hold references to locals of a finished test.
class MessageDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    SetMessageIconFolder(test::SourceRoot() + "/data/controls/dialogs");
  }
  void TearDown() override {
    SetMessageDlgShowHook(nullptr);
    SetMessageIconFolder("");
  }
};

TEST_F(MessageDlgTest, ButtonsTakeTheirSideOrderResultsAndTheWidestWidth) {
  TForm_MessageDlg form(nullptr);
  // The default is named by its result, before the buttons exist; SetButtons then picks the button
  // that carries it.
  form.SetDefaultResult(mrNo);
  form.SetButtons({{u"Help", mrHelp}},
                  {{u"Yes", mrYes}, {u"No", mrNo}, {u"Cancel and forget everything typed so far", mrCancel}});
  const std::vector<ThxButton*> buttons = form.Buttons();
  ASSERT_EQ(buttons.size(), 4u);
  EXPECT_EQ(buttons[0]->Caption(), u"Help");
  EXPECT_EQ(buttons[0]->Align(), alLeft);
  EXPECT_EQ(buttons[0]->Width(), 80);
  EXPECT_EQ(buttons[0]->Margins().Right(), 6);
  // The longest caption plus 20 sets the width for the whole right side. Help, on the left, keeps
  // the minimum of 80, so the sides are measured apart.
  const int wide = ButtonTextWidth(buttons[3], buttons[3]->Caption()) + 20;
  ASSERT_GT(wide, 80);
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(buttons[i]->Align(), alRight);
    EXPECT_EQ(buttons[i]->Width(), wide) << i;
    EXPECT_EQ(buttons[i]->Height(), 25);
    EXPECT_EQ(buttons[i]->Margins().Left(), 6);
    EXPECT_EQ(buttons[i]->Margins().Right(), 0);
  }
  EXPECT_EQ(buttons[1]->Caption(), u"Yes");
  EXPECT_EQ(buttons[1]->ModalResult(), mrYes);
  // The button carries its result in Tag as well as in ModalResult.
  EXPECT_EQ(buttons[2]->Tag, mrNo);
  EXPECT_EQ(form.DefaultButton(), buttons[2]);
  EXPECT_TRUE(buttons[3]->Cancel());
  EXPECT_FALSE(buttons[1]->Cancel());

  // Each call replaces the buttons of both sides.
  form.SetButtons({}, {{u"OK", mrOk}});
  ASSERT_EQ(form.Buttons().size(), 1u);
  EXPECT_EQ(form.Buttons()[0]->Caption(), u"OK");
  EXPECT_EQ(form.Buttons()[0]->Width(), 80);
}

// Escape closes every box that has a mild answer: Cancel, else No, else OK.
TEST_F(MessageDlgTest, EscapeTakesCancelElseNoElseOK) {
  // Abort with Retry has no mild answer, so no button may take Escape and mrNone is expected.
  const struct {
    ThxDlgButtons Buttons;
    TModalResult Cancel;
  } cases[] = {
      {{{u"OK", mrOk}}, mrOk},
      {{{u"OK", mrOk}, {u"Cancel", mrCancel}}, mrCancel},
      {{{u"Yes", mrYes}, {u"No", mrNo}}, mrNo},
      {{{u"Yes", mrYes}, {u"No", mrNo}, {u"Cancel", mrCancel}}, mrCancel},
      {{{u"Abort", mrAbort}, {u"Retry", mrRetry}}, mrNone},
  };
  for (const auto& c : cases) {
    TForm_MessageDlg form(nullptr);
    form.SetButtons({}, c.Buttons);
    TModalResult cancel = mrNone;
    // Counted so that a second button marked Cancel is noticed, even if the last one found has the
    // right result.
    int cancels = 0;
    for (ThxButton* b : form.Buttons())
      if (b->Cancel()) {
        cancel = b->ModalResult();
        ++cancels;
      }
    EXPECT_EQ(cancel, c.Cancel) << c.Buttons.size() << " buttons";
    EXPECT_LE(cancels, 1);
  }
}

TEST_F(MessageDlgTest, TypeIconsAndHelpButton) {
  TForm_MessageDlg form(nullptr);
  for (TMsgDlgType type : {mtWarning, mtError, mtInformation, mtConfirmation}) {
    form.SetMsgType(type);
    EXPECT_FALSE(form.Icon->Picture().isNull()) << type;
    // The icon control takes the width of its picture.
    EXPECT_EQ(form.Icon->Picture().width(), form.Icon->Width());
  }
  // Coming after a type with an icon, this shows that the custom type clears the picture.
  form.SetMsgType(mtCustom);
  EXPECT_TRUE(form.Icon->Picture().isNull());
  EXPECT_FALSE(form.HelpButtonShown());
  // A help context other than zero brings up the help button.
  form.SetHelpCtx(12);
  EXPECT_TRUE(form.HelpButtonShown());
}

TEST_F(MessageDlgTest, FrontEndShowsTheWindowAndAnswersItsButton) {
  std::u16string title;
  bool iconShown = true;
  // The hook gets the form before it is shown, early enough to attach OnShow.
  SetMessageDlgShowHook([&](TForm_MessageDlg& Form) {
    title = Form.Caption();
    iconShown = !Form.Icon->Picture().isNull();
    Form.OnShow = [&Form](ThxForm*) {
      // The click is queued, not made inside OnShow, so it arrives once the window is up and
      // waiting for an answer. Index 1 is No.
      QTimer::singleShot(0, [&Form] { Form.Buttons()[1]->Click(); });
    };
  });
  // The default is Yes, so the answer No can only have come from the click.
  EXPECT_EQ(ThxMessageDlg::hxMessageDlg(u"Delete it?", mtCustom, {mbYes, mbNo}, 0, mrYes), mrNo);
  EXPECT_EQ(title, u"Application Message");
  EXPECT_FALSE(iconShown);
}

TEST_F(MessageDlgTest, WindowHeightFitsALongMessage) {
  TForm_MessageDlg form(nullptr);
  form.SetMsgType(mtInformation);
  std::u16string text;
  // 40 times 27 characters make 1080, enough to wrap over more than three lines.
  for (int i = 0; i < 40; ++i) text += u"A rather long message line ";
  form.SetMsg(text);
  form.SetButtons({}, {{u"OK", mrOk}});
  form.Show();
  test::DrainEvents();
  EXPECT_GT(form.Label_Msg->Height(), 3 * 15);
  // The panel leaves one font height beside the label's own. Font.Height can be negative, hence
  // the absolute value.
  EXPECT_EQ(form.Panel_Message->ClientRect().Height(),
            form.Label_Msg->Height() + std::abs(form.Label_Msg->Font().Height));
  form.SetVisible(false);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// Without a caption of its own the form is titled Form_Base, and its single child covers the
// client area exactly.
TEST(FormBase, OnePanelFillsTheClientArea) {
  test::EnsureApp();
  TForm_Base form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  EXPECT_EQ(form.Widget()->windowTitle().toStdString(), "Form_Base");
  ASSERT_EQ(form.ControlCount(), 1);
  EXPECT_EQ(form.Controls(0), form.Panel_Form);
  EXPECT_EQ(form.Panel_Form->BoundsRect(), form.ClientRect());
}

}  // namespace
}  // namespace zv
