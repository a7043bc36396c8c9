// The token editor: the option rows each type shows, the clock format that
// is none of the offered ones opening as "custom", and what OK writes into
// the token (an empty name keeps the dialog open with a warning).
#include <gtest/gtest.h>

#include <QTimer>

#include "HX.DateTime.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.TimeEdit.VCL.h"
#include "HX.MessageDlg.h"
#include "HXform.MessageDlg.VCL.h"
#include "ZV.TokenData.h"
#include "ZVform.TokenEdit.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

class TokenEdit : public ::testing::Test {
 protected:
  // The warning goes through the program's own message dialog (another
  // test may have left a different one registered).
  void SetUp() override {
    test::EnsureApp();
    ThxMessageDlg::RegisterDefaultCreateMethod(ThxMessageDlgVcl::CreateMessageDlg);
  }
  // The hooks set in a test hold references to that test's locals, so they are removed before a
  // later test can show a dialog. TearDown also runs when an ASSERT has ended the test early.
  void TearDown() override {
    SetMessageDlgShowHook(nullptr);
    SetTokenEditShowHook(nullptr);
  }
};

ThxTokenItem Token(ThxTokenType Type, const std::u16string& Format) {
  ThxTokenItem item;
  item.UID = u"T1";
  item.Name = u"Start";
  item.TokenType = Type;
  item.SetFormat(Format);
  return item;
}

// Format, CountDownFormat, CustomFormat, StartingPoint, Time, AllowOverrun.
std::string Shown(TForm_TokenEdit& Form) {
  std::string s;
  // The order of this list fixes the meaning of each digit: "010011" is the count-down format, the
  // time and the overrun row, with the other three hidden.
  for (ThxPanel* p : {Form.Panel_Format, Form.Panel_CountDownFormat, Form.Panel_CustomFormat, Form.Panel_StartingPoint,
                      Form.Panel_Time, Form.Panel_AllowOverrun})
    s += p->Visible() ? '1' : '0';
  return s;
}

TEST_F(TokenEdit, EachTypeShowsItsRowsStackedInOrderAboveTheButtons) {
  struct Case {
    ThxTokenType Type;
    bool AskStart;
    const char* Rows;
  };
  // Asking for the starting point is not enough to show its row: the service types and ttSpecific
  // get true and keep the fourth digit 0. Of these cases only ttTimer with true sets it.
  const Case cases[] = {
      {ttText, true, "000000"},         {ttClock, true, "100000"},    {ttServiceStart, true, "010001"},
      {ttServiceEnd, true, "010001"},   {ttServiceAuto, true, "010001"}, {ttSpecific, true, "010011"},
      {ttTimer, false, "010011"},       {ttTimer, true, "010111"},
  };
  for (const Case& c : cases) {
    TForm_TokenEdit form(nullptr);
    ThxTokenItem token = Token(c.Type, u"");
    form.Init(token, c.AskStart);
    EXPECT_EQ(Shown(form), c.Rows) << int(c.Type) << " " << c.AskStart;
    // The expected top starts at the lower edge of the fixed options and grows by the height of
    // each visible row. Hidden rows are skipped, so one that still took up space would fail the
    // comparison below.
    int top = form.Panel_OptionsTop->Top() + form.Panel_OptionsTop->Height();
    for (ThxPanel* p : {form.Panel_Format, form.Panel_CountDownFormat, form.Panel_CustomFormat,
                        form.Panel_StartingPoint, form.Panel_Time, form.Panel_AllowOverrun}) {
      if (!p->Visible()) continue;
      EXPECT_EQ(p->Top(), top) << p->Name().size();
      top = p->Top() + p->Height();
    }
    // For ttText no row is visible, so the buttons must sit directly under Panel_OptionsTop.
    EXPECT_EQ(form.Panel_Buttons->Top(), top);
  }
}

TEST_F(TokenEdit, AClockFormatNotOfferedOpensAsCustomAndChangingTheTypeRelaysOut) {
  TForm_TokenEdit form(nullptr);
  ThxTokenItem token = Token(ttClock, u"h:nn");
  form.Init(token, false);
  EXPECT_EQ(form.ComboBox_Format->Items().Get(form.ComboBox_Format->ItemIndex()), u"custom");
  EXPECT_EQ(form.Edit_CustomFormat->Text(), u"h:nn");
  EXPECT_EQ(Shown(form), "101000");

  // The same form is initialised again, so the custom text and row left by the first token must
  // go.
  ThxTokenItem upper = Token(ttClock, u"HH:NN");
  form.Init(upper, false);
  // A lookup that ignored case would stop at the first entry, "hh:nn", and give 0 instead of 4.
  EXPECT_EQ(form.ComboBox_Format->ItemIndex(), 4) << "formats differ by case";
  EXPECT_TRUE(form.Edit_CustomFormat->Text().empty());
  EXPECT_EQ(Shown(form), "100000");

  // The type's enum value serves as the index, so the combo box entries must keep the order of
  // ThxTokenType.
  form.ComboBox_Type->SetItemIndex(ttSpecific);
  form.UpdateLayout();
  EXPECT_EQ(Shown(form), "010011");
}

TEST_F(TokenEdit, OKWritesTheControlsIntoTheToken) {
  TForm_TokenEdit form(nullptr);
  ThxTokenItem token = Token(ttClock, u"");
  form.Init(token, true);
  EXPECT_EQ(form.ComboBox_Format->ItemIndex(), 0) << "an empty format takes the first";
  form.Edit_Name->SetText(u"  Countdown  ");
  // The token came in as a clock and leaves as a timer, so OK must take the format from the
  // count-down list and not from ComboBox_Format, which still stands at 0.
  form.ComboBox_Type->SetItemIndex(ttTimer);
  form.ComboBox_CountDownFormat->SetItemIndex(2);
  form.ComboBox_StartingPoint->SetItemIndex(1);
  form.TimeEdit->SetTime(EncodeTimeSafe(0, 5, 30, 0));
  form.CheckBox_AllowOverrun->SetChecked(true);
  ASSERT_TRUE(form.Button_OKClick());
  EXPECT_EQ(token.Name, u"Countdown");
  EXPECT_EQ(token.TokenType, ttTimer);
  EXPECT_EQ(token.Format(), u"hh:nn:ss");
  EXPECT_EQ(token.StartingPoint, ThxStartingPoint::spSlide);
  EXPECT_TRUE(token.AllowOverRun());
  int y, m, d, h, n, s, ms;
  DecodeDateTimeSafe(token.TimeValue, y, m, d, h, n, s, ms);
  // The control was given only 0:05:30; the stored value carries the date 1 February 2000 with it.
  // Milliseconds are decoded but not compared.
  EXPECT_EQ((std::vector<int>{y, m, d, h, n, s}), (std::vector<int>{2000, 2, 1, 0, 5, 30}));

  // "custom" with nothing typed takes the first clock format; a text
  // token's format is left alone.
  ThxTokenItem clock = Token(ttClock, u"h:nn");
  // OK writes into the token of the latest Init, so that token has to outlive the click.
  form.Init(clock, false);
  form.Edit_CustomFormat->SetText(u"");
  ASSERT_TRUE(form.Button_OKClick());
  EXPECT_EQ(clock.Format(), u"hh:nn");
  ThxTokenItem text = Token(ttText, u"kept");
  form.Init(text, false);
  ASSERT_TRUE(form.Button_OKClick());
  EXPECT_EQ(text.Format(), u"kept");
}

TEST_F(TokenEdit, AnEmptyNameWarnsAndKeepsTheDialogOpen) {
  std::vector<std::u16string> warnings;
  SetMessageDlgShowHook([&](TForm_MessageDlg& Dlg) {
    warnings.push_back(Dlg.Msg());
    // The click is queued from OnShow, so it runs once the warning is handling events and closes
    // it without a user.
    Dlg.OnShow = [&Dlg](ThxForm*) { QTimer::singleShot(0, [&Dlg] { Dlg.Buttons()[0]->Click(); }); };
  });
  ThxTokenItem token = Token(ttText, u"");
  int clicks = 0;
  SetTokenEditShowHook([&](TForm_TokenEdit& Form) {
    Form.Edit_Name->SetText(u"   ");
    Form.OnShow = [&](ThxForm*) {
      // Once: the form is shown again when the warning closes.
      Form.OnShow = nullptr;
      // Queued so that the clicks happen while Execute is waiting. The first click returns after
      // its warning has been closed, which lets the next lines look at the form and correct the
      // name.
      QTimer::singleShot(0, [&] {
        Form.Button_OK->Click();
        ++clicks;
        EXPECT_EQ(Form.ModalResult(), mrNone) << "kept open";
        Form.Edit_Name->SetText(u"Name");
        Form.Button_OK->Click();
        ++clicks;
      });
    };
  });
  TForm_TokenEdit form(nullptr);
  form.Init(token, false);
  EXPECT_EQ(form.Execute(), mrOk);
  EXPECT_EQ(clicks, 2);
  // One entry proves that the name of blanks was refused and that the second click raised no
  // further warning.
  EXPECT_EQ(warnings, std::vector<std::u16string>{u"Please enter a valid name."});
  EXPECT_EQ(token.Name, u"Name");
}

}  // namespace
}  // namespace zv
