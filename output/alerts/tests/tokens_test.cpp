// The token store on a stepped clock, its texts read from RTF, and its rows
// in the alerts' token table: duplicates, one-transaction saves, row ids
// kept unless taken, and the one-token store.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "HX.AdvEditTextData.h"
#include "HX.DataSet.h"
#include "HX.Strings.h"
#include "ZV.SteppedTime.h"
#include "ZV.TokenData.h"
#include "alerts_support.h"

namespace zv {
namespace {

using test::Sunday;

ThxTokenItem Token(const std::u16string& UID, ThxTokenType Type, const std::u16string& Format,
                   TDateTime Time = 0) {
  ThxTokenItem item;
  item.UID = UID;
  item.Name = UID + u" name";
  item.TokenType = Type;
  item.SetFormat(Format);
  // Time 0 leaves TimeValue at its default, so midnight cannot be asked for through this helper;
  // any other time of day is put on the token base date.
  if (Time != 0) item.TimeValue = TokenBaseDate() + Time;
  return item;
}

std::u16string ValueOf(ThxTokenData& Store, const std::u16string& UID) {
  ThxTokenItem* item = Store.FindToken(UID);
  return item ? item->Value : u"<none>";
}

// A text with one placeholder of each uid, as RTF.
std::u16string RTFWithTokens(std::initializer_list<std::u16string> UIDs) {
  TaeTextData text;
  text.AppendText(u"At ", nullptr);
  // Each placeholder shows "T" and carries its uid separately, so the uid must survive the way
  // through RTF for the store to find the token.
  for (const std::u16string& uid : UIDs) text.AppendImmutable(TaeTextRunImmutableType::itTagText, u"T", uid, nullptr);
  return text.RTF();
}

TEST(Tokens, TimeValuesOnASteppedClock) {
  ThxSteppedTimeScope time(Sunday(11, 30));
  ThxTokenData store;
  store.SetEditModeValue(ThxTokenEditMode::temDisplay);
  store.AddUpdate(Token(u"TIMER", ttTimer, u"nn:ss", EncodeTimeSafe(0, 5, 0, 0)));
  store.AddUpdate(Token(u"AT11", ttSpecific, u"hh:nn:ss", EncodeTimeSafe(11, 0, 0, 0)));
  store.AddUpdate(Token(u"CLOCK", ttClock, u"HH:NN"));
  store.StartPresentationTime();
  // Loading ties the three tokens to R, which is what CheckResourceChanged recomputes below; their
  // clocks started at 11:30, before the two-minute step.
  ASSERT_TRUE(store.LoadFromRTF(u"R", RTFWithTokens({u"TIMER", u"AT11", u"CLOCK"})));
  time.Advance(2 * 60 * 1000);
  EXPECT_TRUE(store.CheckResourceChanged(u"R"));
  // Plain subtraction gives 5:00 - 2:00 = 03:00, and 23:28:00 from 11:32 to 11:00 the next day;
  // both expected texts are one second more, while the clock token shows 11:32 itself.
  EXPECT_EQ(ValueOf(store, u"TIMER"), u"03:01");
  EXPECT_EQ(ValueOf(store, u"AT11"), u"23:28:01") << "11:00 had passed when its clock started";
  EXPECT_EQ(ValueOf(store, u"CLOCK"), u"11:32");
  EXPECT_TRUE(store.WantAnimation(u"R"));
  EXPECT_FALSE(store.CheckResourceChanged(u"R")) << "nothing moved since";
}

// A store with token A (row 7, value "a") and one more token of its own.
void Fill(ThxTokenData& Store, const std::u16string& Own, const std::u16string& Value) {
  ThxTokenItem a = Token(u"A", ttText, u"");
  a.Value = Value;
  Store.AddUpdate(a);
  Store.FindToken(u"A")->RowID = 7;
  Store.AddUpdate(Token(Own, ttText, u""));
  Store.FindToken(Own)->RowID = 8;
}

TEST(Tokens, AssignMergeAndRollUpCopyAsTheyDid) {
  struct Case {
    const char* name;
    void (ThxTokenData::*copy)(IhxTokenData&);
    std::u16string valueOfA;
    int64_t rowOfB;  // the token only the source held
    bool keepsC;     // the token only the target held
  };
  // A is in both stores, B (row 8) only in the source, C only in the target. Assign makes the
  // target a copy, B's row id included; Merge keeps the target's own A; RollUp overwrites it. The
  // latter two keep C and give the added B row id 0, so it does not claim the source's row.
  const Case cases[] = {
      {"Assign", &ThxTokenData::Assign, u"from", 8, false},
      {"Merge", &ThxTokenData::Merge, u"to", 0, true},
      {"RollUp", &ThxTokenData::RollUp, u"from", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThxTokenData from, to;
    Fill(from, u"B", u"from");
    Fill(to, u"C", u"to");
    (to.*c.copy)(from);
    EXPECT_EQ(ValueOf(to, u"A"), c.valueOfA);
    ASSERT_NE(to.FindToken(u"B"), nullptr);
    EXPECT_EQ(to.FindToken(u"B")->RowID, c.rowOfB);
    EXPECT_EQ(to.FindToken(u"C") != nullptr, c.keepsC);
    EXPECT_EQ(ValueOf(from, u"A"), u"from") << "the source is left as it was";
  }
}

// Two stores copied into each other at once (the options dialog copies its
// working theme's tokens back while an output copies them out): a copy
// held its own lock while it waited for the other store's, the two copies
// waited for each other, and ThreadSanitizer reported the inversion.
TEST(Tokens, TwoStoresCopyIntoEachOtherAtOnce) {
  ThxTokenData one, two;
  Fill(one, u"B", u"one");
  Fill(two, u"C", u"two");
  std::thread other([&] {
    for (int i = 0; i < 200; ++i) two.Assign(one);
  });
  for (int i = 0; i < 200; ++i) one.RollUp(two);
  other.join();
  // RollUp drops nothing, so one keeps its A and B, and every Assign gives both to two. C is not
  // checked: it reaches one only if a RollUp runs before the first Assign has dropped it from two.
  for (ThxTokenData* store : {&one, &two}) {
    EXPECT_NE(store->FindToken(u"A"), nullptr);
    EXPECT_NE(store->FindToken(u"B"), nullptr);
  }
}

TEST(Tokens, LoadFromRTFWithALocalListCollectsTheTextTokensOnly) {
  ThxTokenData store;
  store.AddUpdate(Token(u"NAME", ttText, u""));
  store.AddUpdate(Token(u"CLOCK", ttClock, u"HH:NN"));
  ThxStringList local;
  EXPECT_TRUE(store.LoadFromRTF(u"R", RTFWithTokens({u"NAME", u"CLOCK", u"NAME"}), local));
  // NAME occurs twice in the text but once in the list, and CLOCK is left out because it is not a
  // text token.
  EXPECT_EQ(local, ThxStringList{u"NAME"});
  EXPECT_TRUE(store.FindToken(u"NAME")->ResourceList.empty()) << "a local list registers nothing";
  EXPECT_FALSE(store.LoadFromRTF(u"R", u"", local));
}

class TokenRows : public ::testing::Test {
 protected:
  void SetUp() override {
    FFile = test::MakeProfileDB(FDir, 5);
    FDB = test::OpenDB(FFile);
  }
  int64_t Count(const std::u16string& Where) {
    return FDB->ExecSQLResultInt(u"SELECT count(*) FROM token WHERE " + Where);
  }
  // Members are destroyed in reverse order, so the database object goes before the directory that
  // holds its file.
  test::TempDir FDir;
  std::string FFile;
  std::unique_ptr<ThxSQLDB> FDB;
};

TEST_F(TokenRows, ADuplicateUidKeepsTheFirstRow) {
  FDB->ExecSQL(u"INSERT INTO token (rowid, alert_type, uid, token_name, token_type, token_time_value_fixed) "
               u"VALUES (1, 0, 'U', 'first', 0, 0), (2, 0, 'U', 'second', 0, 0)");
  ThxTokenData store;
  store.LoadFromDB(*FDB, 0, ThxAlertType::atLive);
  ASSERT_EQ(store.Count(), 1);
  EXPECT_EQ(store.FindToken(u"U")->Name, u"first");
  EXPECT_EQ(store.FindToken(u"U")->RowID, 1);
}

TEST_F(TokenRows, ASaveFailingPartWayLeavesTheTableUnchanged) {
  ThxTokenData store;
  for (int i = 0; i < 70; ++i) store.AddUpdate(Token(FormatSQL(u"T%d", i), ttText, u""));
  store.SaveToDB(*FDB, 0, ThxAlertType::atLive);
  ASSERT_EQ(Count(u"alert_type=0"), 70);
  // The trigger lets 60 rows in. The second save deletes its 70 rows and writes 71, so the 61st
  // insert aborts with the table only partly refilled; rolling back the whole save is what brings
  // the count back to 70.
  FDB->ExecSQL(u"CREATE TRIGGER full BEFORE INSERT ON token WHEN (SELECT count(*) FROM token) >= 60 "
               u"BEGIN SELECT RAISE(ABORT, 'full'); END");
  store.AddUpdate(Token(u"NEW", ttText, u""));
  EXPECT_THROW(store.SaveToDB(*FDB, 0, ThxAlertType::atLive), Exception);
  EXPECT_EQ(Count(u"alert_type=0"), 70) << "the deleted rows are back";
  EXPECT_EQ(Count(u"uid='NEW'"), 0);
}

TEST_F(TokenRows, StoredTokensKeepTheirRowIdsUnlessAnotherRowHoldsThem) {
  FDB->ExecSQL(u"INSERT INTO token (rowid, alert_type, uid, token_time_value_fixed) VALUES (7, 2, 'OTHER', 0)");
  ThxTokenData store;
  ThxTokenItem kept = Token(u"KEPT", ttText, u"");
  store.AddUpdate(kept);
  store.AddUpdate(Token(u"CLASH", ttText, u""));
  store.FindToken(u"KEPT")->RowID = 40;
  // Row 7 belongs to a row of alert type 2, while this store saves as foldback, type 1. CLASH must
  // therefore get a new row id, written back to the stored token; 40 is free, so KEPT holds on to
  // it.
  store.FindToken(u"CLASH")->RowID = 7;
  store.SaveToDB(*FDB, 0, ThxAlertType::atFoldBack);
  EXPECT_EQ(store.FindToken(u"KEPT")->RowID, 40);
  EXPECT_NE(store.FindToken(u"CLASH")->RowID, 7);
  EXPECT_EQ(Count(u"uid='OTHER' AND rowid=7"), 1) << "the other type's row is untouched";
  EXPECT_EQ(Count(u"alert_type=1"), 2);
}

TEST_F(TokenRows, StoringOneTokenInsertsWithItsAlertTypeThenUpdatesThatRow) {
  ThxTokenItem token = Token(u"FB", ttText, u"");
  token.AlertType = ThxAlertType::atFoldBack;
  // The call writes the new row's id into token, and that id is what makes the second call an
  // update.
  ThxTokenData::AddUpdateTokenItemToDB(*FDB, token);
  ASSERT_NE(token.RowID, 0);
  EXPECT_EQ(Count(FormatSQL(u"rowid=%d AND alert_type=1", token.RowID)), 1);
  const int64_t row = token.RowID;
  token.Name = u"renamed";
  ThxTokenData::AddUpdateTokenItemToDB(*FDB, token);
  EXPECT_EQ(token.RowID, row);
  EXPECT_EQ(Count(u"1=1"), 1);
  EXPECT_EQ(Count(u"token_name='renamed'"), 1);
  // Its row deleted meanwhile: the update changes nothing, so it inserts.
  FDB->ExecSQL(u"DELETE FROM token");
  // The token still carries the deleted row's id. SQLite may hand out the same number again, so
  // the check asks for the row token.RowID names now and does not expect a different id.
  ThxTokenData::AddUpdateTokenItemToDB(*FDB, token);
  EXPECT_EQ(Count(FormatSQL(u"rowid=%d AND alert_type=1", token.RowID)), 1);
}

}  // namespace
}  // namespace zv
