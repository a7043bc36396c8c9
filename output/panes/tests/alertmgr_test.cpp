// The alert editor and the alert manager over a real "Alerts.db": how a
// template's ending opens and is stored (a stored count above nine opens at
// "9", never at the two endings after it; "Until Token Expiration" without
// a token is three passes), the editor's refusals, the manager's preview
// and buttons, its refresh by another connection's writes (revision
// monitors), the token store replaced under an open editor without freeing
// the store it holds, and a manager shown without an alert type.
#include <gtest/gtest.h>

#include <QTimer>

#include "HX.AdvEditTextData.h"
#include "HX.MessageDlg.h"
#include "HX.SQLiteDB.h"
#include "HX.SelectorTestControl.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.ImagePanel.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "Platform.MainThread.h"
#include "ZV.Alerts.h"
#include "ZV.MessageAlerts.h"
#include "ZV.TokenData.h"
#include "ZVctrl.AlertEdit.VCL.h"
#include "ZVctrl.AlertSelector.VCL.h"
#include "ZVform.AlertEdit.VCL.h"
#include "ZVform.AlertMgr.VCL.h"
#include "alerts_support.h"
#include "queues_support.h"
#include "test_app.h"

namespace zv {
namespace {

// Takes the place of the real message box. Each call records its text and answers at once, so a
// refusal or a question cannot block a test in a modal loop, and the wording can be compared
// afterwards.
class TAnswerDlg : public IhxMessageDlg {
 public:
  TModalResult hxMessageDlgEx(const std::u16string&, const std::u16string& Msg, TMsgDlgType, const ThxDlgButtons&,
                              const ThxDlgButtons&, int32_t, TModalResult) override {
    Messages.push_back(Msg);
    return Answer;
  }
  // Texts in the order they were raised, one entry for each box.
  std::vector<std::u16string> Messages;
  TModalResult Answer = mrYes;
};

class AlertDialogs : public ::testing::Test {
 protected:
  // Registers a factory that captures this fixture and hands out FDialog, the object the test
  // itself reads. The profile's "Alerts.db" lies in FDir, so a test can open a second connection
  // to the same file.
  void SetUp() override {
    test::EnsureApp();
    FDB = test::OpenDB(test::MakeProfileDB(FDir, 5));
    ThxMessageDlg::RegisterDefaultCreateMethod([this] { return FDialog; });
  }
  // The hooks, the dialog factory and the alert queues outlive the fixture, and the hooks' lambdas
  // capture a test's locals. All are reset here so that the next test neither calls into destroyed
  // objects nor counts this test's messages.
  void TearDown() override {
    SetAlertEditShowHook(nullptr);
    SetAlertMgrShowHook(nullptr);
    ThxMessageDlg::RegisterDefaultCreateMethod(nullptr);
    test::ClearAlertQueues();
  }
  // Writes a template straight to the database, past the editor and its limits, which is how a
  // count of 12 can get there. The update fills in RowId, and that is what tests use to find the
  // row again. A method that returns a value cannot use ASSERT_TRUE, hence EXPECT_TRUE.
  int64_t Store(const std::u16string& Name, ThxAlertEndType End, int Count, const std::u16string& Text = u"Hello") {
    ThxAlert alert;
    alert.Name = Name;
    alert.ExpirationType = End;
    alert.RepeatCount = Count;
    TaeTextData text;
    text.AppendText(Text, nullptr);
    alert.RTF = text.RTF();
    EXPECT_TRUE(ThxAlert::UpdateAlertTemplateInDB(*FDB, alert, nullptr));
    return alert.RowId;
  }
  std::pair<int64_t, int64_t> Ending(int64_t Row) {
    const std::u16string where = u" FROM alert WHERE rowid=" + Utf8ToUtf16(std::to_string(Row));
    return {FDB->ExecSQLResultInt(u"SELECT end_type" + where), FDB->ExecSQLResultInt(u"SELECT repeat_count" + where)};
  }
  // Opens the editor with an empty token store, so no end token can be chosen. Row 0 opens a new
  // template, another row an existing one.
  std::unique_ptr<TForm_AlertEdit> Editor(int64_t Row) {
    auto editor = std::make_unique<TForm_AlertEdit>(nullptr);
    editor->Init(*FDB, ThxAlertType::atLive, std::make_shared<ThxTokenData>(), Row);
    return editor;
  }
  // Points the manager at the test's folder, gives it the live type and drains its list before
  // returning it, so that tests can count and select rows at once.
  std::unique_ptr<TForm_AlertMgr> Manager() {
    auto mgr = std::make_unique<TForm_AlertMgr>(nullptr);
    mgr->SetBounds(0, 0, 640, 460);
    mgr->SetOptionsPath(FDir.path());
    mgr->SetAlertType(ThxAlertType::atLive);
    test::DrainSelector(*mgr->AlertSelector);
    return mgr;
  }
  // Declared before FDB: members are destroyed in reverse order, so the connection is closed
  // before its folder goes.
  test::TempDir FDir;
  std::unique_ptr<ThxSQLDB> FDB;
  std::shared_ptr<TAnswerDlg> FDialog = std::make_shared<TAnswerDlg>();
};

// A count n from 1 to 9 belongs at index n - 1, and 0 opens at the first entry as well. Without
// the limit a count of 10 would give index 9, the entry just after "9", and saving would turn a
// number of passes into another kind of ending.
TEST_F(AlertDialogs, AStoredCountOpensAtItsEntryAndAboveNineAtNineNeverAtAnEnding) {
  struct Case {
    ThxAlertEndType End;
    int Count;
    int Index;
  };
  // 5 gives index 4, and 12 is held at 9 and gives index 8. In the last two cases the ending
  // decides and the stored count of 3 plays no part.
  for (const Case& c : {Case{ThxAlertEndType::etDuration, 0, 0}, Case{ThxAlertEndType::etDuration, 1, 0},
                        Case{ThxAlertEndType::etDuration, 5, 4}, Case{ThxAlertEndType::etDuration, 12, 8},
                        Case{ThxAlertEndType::etManual, 3, TForm_AlertEdit::kUntilIRemove},
                        Case{ThxAlertEndType::etTimeToken, 3, TForm_AlertEdit::kUntilTokenExpiration}}) {
    // Count and ending together give each row its own name, since two of the cases share the count
    // 3.
    const int64_t row = Store(u"A" + Utf8ToUtf16(std::to_string(c.Count) + std::to_string(int(c.End))), c.End, c.Count);
    EXPECT_EQ(Editor(row)->ComboBox_DisplayCount->ItemIndex(), c.Index) << c.Count;
  }
}

// Saving without a change still rewrites the ending from the combo box: 12 opens at index 8, and
// OK stores that entry as 9 passes, still of type 1.
TEST_F(AlertDialogs, ATemplateOfTwelvePassesSavedUntouchedKeepsItsEndingAtNine) {
  const int64_t row = Store(u"Twelve", ThxAlertEndType::etDuration, 12);
  ASSERT_TRUE(Editor(row)->Button_OKClick());
  EXPECT_EQ(Ending(row), std::make_pair(int64_t(1), int64_t(9)));
}

// The row starts with 7 passes, so the 3 found afterwards can only come from the fallback and not
// from the old value.
TEST_F(AlertDialogs, UntilTokenExpirationWithoutATokenIsStoredAsThreePasses) {
  const int64_t row = Store(u"Token", ThxAlertEndType::etDuration, 7);
  auto editor = Editor(row);
  editor->ComboBox_DisplayCount->SetItemIndex(TForm_AlertEdit::kUntilTokenExpiration);
  // Called directly after the index is set in code, so that the token box follows the new choice
  // before it is checked.
  editor->UpdateControls();
  EXPECT_TRUE(editor->ComboBox_TokenName->Enabled());
  ASSERT_TRUE(editor->Button_OKClick());
  EXPECT_EQ(Ending(row), std::make_pair(int64_t(1), int64_t(3)));

  // A second OK on the same editor updates the same row. Only the ending's type is compared here.
  editor->ComboBox_DisplayCount->SetItemIndex(TForm_AlertEdit::kUntilIRemove);
  ASSERT_TRUE(editor->Button_OKClick());
  EXPECT_EQ(Ending(row).first, 0);
}

// Each attempt mends the fault before it and leaves the next, so every refusal is reached by its
// own check.
TEST_F(AlertDialogs, TheEditorRefusesAnEmptyNameAnEmptyTextAndANameTakenInOtherCase) {
  Store(u"Parking", ThxAlertEndType::etDuration, 3);
  auto editor = Editor(0);
  EXPECT_EQ(editor->Edit_Name->Text(), u"Alert") << "a new template takes the next free name";
  // Blanks alone count as no name, because the name is trimmed before it is judged. The last step
  // shows the same trimming on a good name.
  editor->Edit_Name->SetText(u"  ");
  EXPECT_FALSE(editor->Button_OKClick());
  editor->Edit_Name->SetText(u"Coffee");
  editor->RichEdit_Message->SetText(u" \n ");
  EXPECT_FALSE(editor->Button_OKClick());
  editor->RichEdit_Message->SetText(u"Coffee is served");
  editor->Edit_Name->SetText(u"PARKING");
  EXPECT_FALSE(editor->Button_OKClick());
  // Comparing the whole list also proves that each refused OK raised exactly one box, in this
  // order.
  EXPECT_EQ(FDialog->Messages, (std::vector<std::u16string>{u"Please enter a name for this alert.",
                                                            u"Please enter a message to display for this alert.",
                                                            u"This alert name already exists.  Please try a different name."}));
  // Still only "Parking": no refused attempt left a row behind.
  EXPECT_EQ(FDB->ExecSQLResultInt(u"SELECT count(*) FROM alert"), 1);
  editor->Edit_Name->SetText(u" Coffee ");
  ASSERT_TRUE(editor->Button_OKClick());
  // The editor's own alert carries the new row's ID after the save, although it was opened with
  // row 0.
  EXPECT_EQ(ThxAlert::FindAlertTemplateInDB(*FDB, editor->Alert().RowId)->Name, u"Coffee");
}

// Two tokens go in and only the timer is offered. It is item 0 of the box but was added second to
// the store, so the box's index cannot serve as the token's place in the store.
TEST_F(AlertDialogs, TheEndTokenIsChosenByNameAmongTheTimeTokens) {
  auto tokens = std::make_shared<ThxTokenData>();
  ThxTokenItem text, timer;
  text.UID = u"T1";
  text.Name = u"Child";
  text.TokenType = ttText;
  timer.UID = u"T2";
  timer.Name = u"Countdown";
  timer.TokenType = ttTimer;
  tokens->AddUpdate(text);
  tokens->AddUpdate(timer);
  TForm_AlertEdit editor(nullptr);
  editor.Init(*FDB, ThxAlertType::atLive, tokens, 0);
  editor.RichEdit_Message->SetText(u"Service ends soon");
  ASSERT_EQ(editor.ComboBox_TokenName->Items().Count(), 1);
  EXPECT_EQ(editor.ComboBox_TokenName->Items().Get(0), u"Countdown");
  editor.ComboBox_DisplayCount->SetItemIndex(TForm_AlertEdit::kUntilTokenExpiration);
  editor.ComboBox_TokenName->SetItemIndex(0);
  // The change handler is called by hand. It turns the chosen name into the token's UID, which
  // TokenUID then returns.
  editor.ComboBox_TokenNameChange();
  EXPECT_EQ(editor.TokenUID(), u"T2");
  ASSERT_TRUE(editor.Button_OKClick());
  const std::u16string where = u" FROM alert WHERE rowid=" + Utf8ToUtf16(std::to_string(editor.Alert().RowId));
  // With a token chosen the ending is kept as type 2, where the same entry without a token falls
  // back to type 1.
  EXPECT_EQ(FDB->ExecSQLResultInt(u"SELECT end_type" + where), 2);
}

// The preview needs exactly one selected row. With both selected there is no single template to
// show, edit or use, so the caption and text are emptied.
TEST_F(AlertDialogs, TheManagerPreviewsOneSelectedTemplateAndDisablesItsButtonsOtherwise) {
  Store(u"Alpha", ThxAlertEndType::etDuration, 3, u"First text");
  Store(u"Beta", ThxAlertEndType::etDuration, 3, u"Second text");
  auto mgr = Manager();
  EXPECT_EQ(mgr->Widget()->windowTitle().toStdU16String(), u"Live Alert Editor");
  ASSERT_EQ(mgr->AlertSelector->Count(), 2);
  // The selector counts rows from 1, and the list is sorted by name, so 2 is "Beta".
  mgr->AlertSelector->SetSelectedIndex(2);
  mgr->ShowSelected();
  EXPECT_EQ(mgr->Label_AlertName->Caption(), u"Beta");
  EXPECT_NE(mgr->RichEdit_Message->Text().find(u"Second text"), std::u16string::npos);
  EXPECT_TRUE(mgr->Button_Use->Enabled());
  mgr->AlertSelector->SelectAll();
  mgr->ShowSelected();
  EXPECT_EQ(mgr->Label_AlertName->Caption(), u"");
  // Both templates contain the word "text", so one search shows that neither is left in the
  // preview.
  EXPECT_EQ(mgr->RichEdit_Message->Text().find(u"text"), std::u16string::npos);
  for (ThxControl* c : std::initializer_list<ThxControl*>{mgr->Button_Edit, mgr->Button_Delete, mgr->Button_Use})
    EXPECT_FALSE(c->Enabled());
}

TEST_F(AlertDialogs, ATemplateSavedElsewhereRefreshesThePreviewAndARenameInOtherCaseIsRefused) {
  const int64_t row = Store(u"Alpha", ThxAlertEndType::etDuration, 3, u"Old words");
  Store(u"Beta", ThxAlertEndType::etDuration, 3);
  auto mgr = Manager();
  mgr->AlertSelector->SetSelectedIndex(1);
  mgr->ShowSelected();
  // Fixes the starting point, so that "New words" below can only come from the refresh.
  ASSERT_NE(mgr->RichEdit_Message->Text().find(u"Old words"), std::u16string::npos);

  // Another process's connection, which bumps the revision as the
  // program's own connections do.
  auto other = test::OpenDB(FDir.file("Alerts.db"));
  // Has to come before the write: the revision it bumps is what the manager watches. The 0 is the
  // live alerts' type.
  other->AddRevisionTableToUpdate(u"alert", 0);
  std::unique_ptr<ThxAlert> alert = ThxAlert::FindAlertTemplateInDB(*other, row);
  TaeTextData text;
  text.AppendText(u"New words", nullptr);
  alert->RTF = text.RTF();
  ASSERT_TRUE(ThxAlert::UpdateAlertTemplateInDB(*other, *alert, nullptr));
  // ShowSelected is not called here. The manager has to notice the new revision and renew the
  // preview by itself while events are processed.
  EXPECT_TRUE(test::DrainUntil([&] { return mgr->RichEdit_Message->Text().find(u"New words") != std::u16string::npos; }));

  // One record with a name field, the form in which an edit in the list reaches SaveEditedRow.
  ThxDataSet data;
  data.AddField(u"name", dtStr);
  data.AddRecord();
  data.FieldByName(u"name")->SetAsString(u"beta");
  EXPECT_FALSE(mgr->AlertSelector->DataSourceAlerts()->SaveEditedRow(data, row));
  EXPECT_EQ(FDialog->Messages.back(), u"This alert name already exists.  Please try a different name.");
  EXPECT_EQ(ThxAlert::FindAlertTemplateInDB(*FDB, row)->Name, u"Alpha");
}

// Everything happens inside Button_AddClick: the hook sets OnShow, OnShow writes a token and waits
// for the new store, then posts the click that closes the editor.
TEST_F(AlertDialogs, ATokenSavedElsewhereReplacesTheStoreAndTheOpenEditorGetsItWhileTheOldOneLives) {
  auto mgr = Manager();
  // This reference keeps the old store alive after the manager has moved to the new one, which the
  // count further down relies on.
  std::shared_ptr<ThxTokenData> before = mgr->TokenData();
  ASSERT_TRUE(before);
  bool checked = false;
  SetAlertEditShowHook([&](TForm_AlertEdit& Editor) {
    Editor.OnShow = [&, &Editor](ThxForm*) {
      if (checked) return;  // shown again while the loop below runs
      EXPECT_EQ(Editor.TokenData(), before);
      auto other = test::OpenDB(FDir.file("Alerts.db"));
      other->AddRevisionTableToUpdate(u"token", 0);
      ThxTokenItem token;
      token.UID = u"NEW";
      token.Name = u"Clock";
      token.TokenType = ttClock;
      ThxTokenData::AddUpdateTokenItemToDB(*other, token);
      // Holds the result of the wait. If the new store never arrives it stays false, and the check
      // after the dialog fails.
      checked = test::DrainUntil([&] { return Editor.TokenData() != before; });
      EXPECT_EQ(Editor.TokenData(), mgr->TokenData());
      // The lock is held while the pointer from FindToken is in use, since it refers to an item
      // within the store.
      Editor.TokenData()->Lock();
      EXPECT_NE(Editor.TokenData()->FindToken(u"NEW"), nullptr);
      Editor.TokenData()->UnLock();
      // The old store is still whole for whoever holds it.
      EXPECT_EQ(before->Count(), 0);
      // Posted rather than clicked here, so that the show handler returns before the form starts
      // to close.
      QTimer::singleShot(0, [&Editor] { Editor.Button_Close->Click(); });
    };
  });
  mgr->Button_AddClick();
  EXPECT_TRUE(checked);
  EXPECT_EQ(mgr->FormAlertEdit(), nullptr);
  EXPECT_EQ(FDB->ExecSQLResultInt(u"SELECT count(*) FROM alert"), 0) << "cancelled";
}

// Runs the whole way of a new template: the hook fills in the editor and presses OK, the list
// reloads, and Use puts the message into both the live and the alternate queue.
TEST_F(AlertDialogs, AddingThroughTheEditorSelectsTheNewTemplateAndUseQueuesIt) {
  auto mgr = Manager();
  SetAlertEditShowHook([](TForm_AlertEdit& Editor) {
    Editor.OnShow = [&Editor](ThxForm*) {
      Editor.Edit_Name->SetText(u"Cars");
      Editor.RichEdit_Message->SetText(u"Lights on");
      QTimer::singleShot(0, [&Editor] { Editor.Button_OK->Click(); });
    };
  });
  mgr->Button_AddClick();
  test::DrainSelector(*mgr->AlertSelector);
  ASSERT_EQ(mgr->AlertSelector->Count(), 1);
  // Nothing is selected by the test before this call, so the caption "Cars" proves that the
  // manager selected the new row.
  mgr->ShowSelected();
  EXPECT_EQ(mgr->Label_AlertName->Caption(), u"Cars");
  mgr->Button_UseClick();
  EXPECT_EQ(GetMessageAlerts(ThxAlertType::atLive)->Count(), 1);
  EXPECT_EQ(GetMessageAlerts(ThxAlertType::atAlt)->Count(), 1);
}

// SetAlertType is left out on purpose. Execute has to settle on live and have its database and
// tokens ready, and it returns only once the posted click has closed the form.
TEST_F(AlertDialogs, AManagerShownWithoutAnAlertTypeTakesLive) {
  TForm_AlertMgr mgr(nullptr);
  mgr.SetOptionsPath(FDir.path());
  bool shown = false;
  SetAlertMgrShowHook([&](TForm_AlertMgr& Form) {
    Form.OnShow = [&](ThxForm*) {
      shown = true;
      QTimer::singleShot(0, [&Form] { Form.Button_Close->Click(); });
    };
  });
  mgr.Execute();
  EXPECT_TRUE(shown);
  EXPECT_EQ(mgr.AlertType(), ThxAlertType::atLive);
  EXPECT_NE(mgr.DB(), nullptr);
  EXPECT_NE(mgr.TokenData(), nullptr);
}

}  // namespace
}  // namespace zv
