// Alert templates in "Alerts.db": the next free name, names unique without
// regard to case, a stored template replacing its row, and the token links.
#include <gtest/gtest.h>

#include "HX.DataSet.h"
#include "HX.Strings.h"
#include "ZV.Alerts.h"
#include "ZV.TokenData.h"
#include "HX.AdvEditTextData.h"
#include "alerts_support.h"

namespace zv {
namespace {

// Checks how alert templates are stored, named and linked to tokens, against a real "Alerts.db".
// Each test gets a fresh database in its own temporary folder, and Stored puts templates in
// through UpdateAlertTemplateInDB, the same call the tests examine. What was written is then read
// back through ThxAlert or by plain SQL on the one shared connection. The folder is declared
// before the connection, so the connection is closed before the folder goes.
class AlertTemplates : public ::testing::Test {
 protected:
  void SetUp() override { FDB = test::OpenDB(test::MakeProfileDB(FDir, 5)); }
  ThxAlert Stored(const std::u16string& Name, ThxAlertType Type = ThxAlertType::atLive) {
    ThxAlert alert;
    alert.Name = Name;
    alert.AlertType = Type;
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value. The
    // alert goes back to the caller with the RowId the store gave it.
    EXPECT_TRUE(ThxAlert::UpdateAlertTemplateInDB(*FDB, alert, nullptr));
    return alert;
  }
  test::TempDir FDir;
  std::unique_ptr<ThxSQLDB> FDB;
};

TEST_F(AlertTemplates, TheNextNameIsTheFirstFreeOneInAnyCase) {
  // The lowest free name wins, not the one after the highest: with only "Alert (2)" stored, plain
  // "Alert" is still free. Case is ignored, so "ALERT" and "alert (2)" take the first two names
  // and "Alert (3)" is offered.
  const struct Case {
    std::vector<std::u16string> stored;
    std::u16string next;
  } cases[] = {
      {{}, u"Alert"},
      {{u"Alert", u"Alert (2)"}, u"Alert (3)"},
      {{u"Alert (2)"}, u"Alert"},
      {{u"alert"}, u"Alert (2)"},
      {{u"ALERT", u"alert (2)"}, u"Alert (3)"},
  };
  for (const Case& c : cases) {
    // The cases share one database, so the rows of the case before must go first.
    FDB->ExecSQL(u"DELETE FROM alert");
    for (const std::u16string& name : c.stored) Stored(name);
    // An "Alert" of another type is present in every case. The empty case still expects "Alert",
    // so names are counted within one type.
    Stored(u"Alert", ThxAlertType::atFoldBack);
    const std::u16string next = ThxAlert::GetNextAlertName(*FDB, ThxAlertType::atLive);
    EXPECT_EQ(next, c.next) << Utf16ToUtf8(next);
    ThxAlert fresh;
    fresh.Name = next;
    EXPECT_TRUE(ThxAlert::IsValidAlertName(*FDB, fresh)) << "the offered name is accepted";
  }
}

TEST_F(AlertTemplates, ANameOfAnotherTemplateInOtherCaseIsRefused) {
  Stored(u"Alert");
  ThxAlert other = Stored(u"Other");
  other.Name = u"alert";
  EXPECT_FALSE(ThxAlert::UpdateAlertTemplateInDB(*FDB, other, nullptr));
  // Read anew from the database, since the object in memory already carries the refused name.
  EXPECT_EQ(ThxAlert::FindAlertTemplateInDB(*FDB, other.RowId)->Name, u"Other");
  ThxAlert fold = Stored(u"alert", ThxAlertType::atFoldBack);
  EXPECT_NE(fold.RowId, 0) << "another type may use it";
}

TEST_F(AlertTemplates, AStoredTemplateReplacesItsRowAndKeepsItsId) {
  ThxAlert alert = Stored(u"Notice");
  const int64_t row = alert.RowId;
  // Repeat count and end type are set away from the defaults 3 and etDuration checked below, so a
  // field that was not stored would show.
  alert.RTF = u"{\\rtf1 Hello}";
  alert.RepeatCount = 5;
  alert.ExpirationType = ThxAlertEndType::etTimeToken;
  alert.EndToken = u"END";
  alert.DisplayType = ThxAlertDisplayType::dtStatic;
  alert.TextAlignment = TaeParagraphAlignment::aepaCenter;
  ASSERT_TRUE(ThxAlert::UpdateAlertTemplateInDB(*FDB, alert, nullptr));
  EXPECT_EQ(alert.RowId, row);
  EXPECT_EQ(FDB->ExecSQLResultInt(u"SELECT count(*) FROM alert"), 1);
  std::unique_ptr<ThxAlert> read = ThxAlert::AlertTemplateFromDB(*FDB, row, ThxAlertType::atLive);
  EXPECT_EQ(read->RTF, alert.RTF);
  EXPECT_EQ(read->RepeatCount, 5);
  EXPECT_EQ(read->ExpirationType, ThxAlertEndType::etTimeToken);
  EXPECT_EQ(read->EndToken, u"END");
  EXPECT_EQ(read->DisplayType, ThxAlertDisplayType::dtStatic);
  EXPECT_EQ(read->TextAlignment, TaeParagraphAlignment::aepaCenter);
  // For an unknown row this call gives a default template of the type asked for, with RowId 0,
  // while FindAlertTemplateInDB gives null. Callers must test for the one that fits.
  std::unique_ptr<ThxAlert> missing = ThxAlert::AlertTemplateFromDB(*FDB, 999, ThxAlertType::atAlt);
  EXPECT_EQ(missing->RowId, 0);
  EXPECT_EQ(missing->AlertType, ThxAlertType::atAlt);
  EXPECT_EQ(missing->Name, u"Alert");
  EXPECT_EQ(missing->RepeatCount, 3);
  EXPECT_EQ(missing->ExpirationType, ThxAlertEndType::etDuration);
  EXPECT_EQ(ThxAlert::FindAlertTemplateInDB(*FDB, 999), nullptr);
  std::unique_ptr<ThxDataSet> list = ThxAlert::GetAlertTemplatesFromDB(*FDB, ThxAlertType::atLive);
  EXPECT_EQ(list->RecordCount(), 1);
  ThxAlert::DeleteAlertTemplateFromDB(*FDB, row);
  EXPECT_EQ(FDB->ExecSQLResultInt(u"SELECT count(*) FROM alert"), 0);
}

TEST_F(AlertTemplates, OnlyStoredTokensOfTheTextAreLinked) {
  ThxTokenData tokens;
  // Three situations: STORED has a row and is in the text, NEW is in the text without a row, and
  // UNUSED has a row but is not in the text. The link expected is that of STORED, row 12.
  for (const char16_t* uid : {u"STORED", u"NEW", u"UNUSED"}) {
    ThxTokenItem item;
    item.UID = uid;
    tokens.AddUpdate(item);
  }
  FDB->ExecSQL(u"INSERT INTO token (rowid, uid) VALUES (12, 'STORED'), (13, 'UNUSED')");
  // The row ids are set by hand to match the rows just inserted; NEW is left without one.
  tokens.FindToken(u"STORED")->RowID = 12;
  tokens.FindToken(u"UNUSED")->RowID = 13;
  TaeTextData text;
  text.AppendImmutable(TaeTextRunImmutableType::itTagText, u"S", u"STORED", nullptr);
  text.AppendImmutable(TaeTextRunImmutableType::itTagText, u"N", u"NEW", nullptr);
  ThxAlert alert;
  alert.Name = u"Linked";
  alert.RTF = text.RTF();
  ASSERT_TRUE(ThxAlert::UpdateAlertTemplateInDB(*FDB, alert, &tokens));
  EXPECT_EQ(FDB->ExecSQLResultInt(FormatSQL(u"SELECT group_concat(token_id) FROM alert_token_link WHERE alert_id=%d",
                                            alert.RowId)),
            12);
  EXPECT_TRUE(tokens.FindToken(u"STORED")->ResourceList.empty()) << "the temporary resource is gone";
}

}  // namespace
}  // namespace zv
