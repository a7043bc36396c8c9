// The alert templates' list over a real "Alerts.db": templates of its type
// by name, a reload after another connection's insert, renaming in place
// refused for a name in other case, deleting the selected template.
#include <gtest/gtest.h>

#include "HX.DataSet.h"
#include "HX.MessageDlg.h"
#include "HX.SQLiteDB.h"
#include "HX.SelectorTestControl.h"
#include "ZV.Alerts.h"
#include "ZVctrl.AlertSelector.VCL.h"
#include "alerts_support.h"
#include "test_app.h"

namespace zv {
namespace {

// Answers every message box with the value given at construction and keeps the texts, so that
// renaming and deleting run without a user.
class TAnswerDlg : public IhxMessageDlg {
 public:
  explicit TAnswerDlg(TModalResult Answer) : FAnswer(Answer) {}
  TModalResult hxMessageDlgEx(const std::u16string&, const std::u16string& Msg, TMsgDlgType,
                              const ThxDlgButtons&, const ThxDlgButtons&, int32_t, TModalResult) override {
    Messages.push_back(Msg);
    return FAnswer;
  }
  std::vector<std::u16string> Messages;

 private:
  TModalResult FAnswer;
};

// Three live templates and one foldback template are stored before the selector is first loaded,
// so its first list already has to sort and filter them.
class AlertSelector : public ::testing::Test {
 protected:
  void SetUp() override {
    FDB = test::OpenDB(test::MakeProfileDB(FDir, 5));
    ThxMessageDlg::RegisterDefaultCreateMethod([this] { return FDialog; });
    // Not in name order, so that a sorted list cannot come from the order of insertion.
    for (const char16_t* name : {u"Parking", u"Alert", u"Nursery"}) Store(name, ThxAlertType::atLive);
    Store(u"Band", ThxAlertType::atFoldBack);
    FSelector = std::make_unique<ThxAlertSelector>(nullptr);
    FSelector->SetBounds(0, 0, 200, 300);
    FSelector->SetOptionsPath(FDir.path());
    FSelector->HandleNeeded();
    FSelector->InitSelector();
    test::DrainSelector(*FSelector);
  }
  // The selector goes first, while the database, the folder and the message factory it may use
  // still exist.
  void TearDown() override {
    FSelector.reset();
    ThxMessageDlg::RegisterDefaultCreateMethod(nullptr);
  }
  int64_t Store(const std::u16string& Name, ThxAlertType Type) {
    ThxAlert alert;
    alert.Name = Name;
    alert.AlertType = Type;
    EXPECT_TRUE(ThxAlert::UpdateAlertTemplateInDB(*FDB, alert, nullptr));
    return alert.RowId;
  }
  // Reads the names through the data source, as the list would show them. Rows count from 1 to
  // Count inclusive, and a row that cannot be prepared is left out, so the result may be shorter
  // than Count.
  std::vector<std::u16string> Names() {
    std::vector<std::u16string> names;
    for (int i = 1; i <= FSelector->Count(); ++i) {
      ThxDataSet data;
      if (FSelector->DataSource()->PrepareRowData(i, {u"name"}, data))
        names.push_back(data.FieldByName(u"name")->AsString());
    }
    return names;
  }
  // Saves a one-field record as editing in place does and returns whether it was accepted.
  bool Rename(int64_t RowID, const std::u16string& Name) {
    ThxDataSet data;
    data.AddField(u"name", dtStr);
    data.AddRecord();
    data.FieldByName(u"name")->SetAsString(Name);
    return FSelector->DataSourceAlerts()->SaveEditedRow(data, RowID);
  }
  test::TempDir FDir;
  std::unique_ptr<ThxSQLDB> FDB;
  std::shared_ptr<TAnswerDlg> FDialog = std::make_shared<TAnswerDlg>(mrYes);
  std::unique_ptr<ThxAlertSelector> FSelector;
};

// "Band" is missing from the list because it is a foldback template.
TEST_F(AlertSelector, ListsItsTypesTemplatesByNameAndFollowsOtherConnections) {
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Alert", u"Nursery", u"Parking"}));
  // Another alert manager's connection: its writes bump the live alerts'
  // revision as the selector's own do.
  auto other = test::OpenDB(FDir.file("Alerts.db"));
  other->AddRevisionTableToUpdate(u"alert", 0);
  ThxAlert coffee;
  coffee.Name = u"Coffee";
  ASSERT_TRUE(ThxAlert::UpdateAlertTemplateInDB(*other, coffee, nullptr));
  // The selector is drained within the condition, so each try reads a settled list and not one in
  // the middle of its reload.
  ASSERT_TRUE(test::DrainUntil([&] {
    test::DrainSelector(*FSelector);
    return Names().size() == 4;
  }));
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Alert", u"Coffee", u"Nursery", u"Parking"}));
}

// "alert" differs from the stored "Alert" only in case, so it is refused, and the row keeps its
// name. A free name is then accepted for the same row.
TEST_F(AlertSelector, RenamingToANameInOtherCaseIsRefusedWithTheWarning) {
  const int64_t parking = FDB->ExecSQLResultInt(u"SELECT rowid FROM alert WHERE name='Parking'");
  EXPECT_FALSE(Rename(parking, u"alert"));
  // Stops the test here if no box came up, since the next line reads the first entry.
  ASSERT_EQ(FDialog->Messages.size(), 1u);
  EXPECT_EQ(FDialog->Messages[0], u"This alert name already exists.  Please try a different name.");
  EXPECT_EQ(ThxAlert::FindAlertTemplateInDB(*FDB, parking)->Name, u"Parking");
  EXPECT_TRUE(Rename(parking, u"Car park"));
  EXPECT_EQ(ThxAlert::FindAlertTemplateInDB(*FDB, parking)->Name, u"Car park");
  // A row deleted meanwhile is not stored again.
  ThxAlert::DeleteAlertTemplateFromDB(*FDB, parking);
  // No template is called "Back", so the refusal comes from the missing row and not from a name
  // clash.
  EXPECT_FALSE(Rename(parking, u"Back"));
  // Three live templates less the deleted one. A save that inserted the row again would make it 3.
  EXPECT_EQ(FDB->ExecSQLResultInt(u"SELECT count(*) FROM alert WHERE alert_type=0"), 2);
}

// Index 2 of Alert, Nursery, Parking is "Nursery". The dialog answers mrYes, so the deletion goes
// ahead after the question.
TEST_F(AlertSelector, DeletesTheSelectedTemplateAfterTheQuestion) {
  FSelector->SetSelectedIndex(2);
  EXPECT_TRUE(FSelector->DoDeleteSelected());
  EXPECT_EQ(FDialog->Messages.back(), u"Are you sure you want to delete this alert?");
  EXPECT_EQ(FDB->ExecSQLResultInt(u"SELECT count(*) FROM alert WHERE name='Nursery'"), 0);
}

}  // namespace
}  // namespace zv
