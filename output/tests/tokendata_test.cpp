// The token store with the presentation model: copies between stores, the
// clock texts, the placeholders of a rich text, the plain text of a rich
// text by template style, and the token rows of a presentation database
// written and read through the storage's loader. The clock and the alerts'
// token rows are tested with the alert layer (output/alerts/tests).
#include <gtest/gtest.h>

#include <memory>

#include "HX.AdvEditTextData.h"
#include "HX.AdvEditTextUtils.h"
#include "HX.DataSet.h"
#include "HX.SQLiteDB.h"
#include "ZV.HotKeys.h"
#include "ZV.LiveOutputServices.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.SlideElementText.h"
#include "ZV.SteppedTime.h"
#include "ZV.TokenData.h"
#include "support/shared_show_library.h"

namespace zv {
namespace {

// Tests the token store at three levels: alone, against rich text with placeholders, and against
// the token table of a real database file. The small helpers build times, tokens and texts, and
// the clock is set to a fixed time wherever a result depends on it. The database tests go through
// a fixture that gives each test a new file, writes a presentation with its store, and then looks
// at the rows by SQL or reads them back into a second presentation.
TDateTime At(int Hour, int Minute, int Second = 0) {
  return EncodeDateSafe(2026, 12, 20) + EncodeTimeSafe(Hour, Minute, Second, 0);
}

// The global clock reads a time the test sets; restored afterwards.
class SetClock {
 public:
  explicit SetClock(TDateTime Time) : FTime(Time) {}
  void Set(TDateTime Time) { FTime.Set(Time); }

 private:
  ThxSteppedTimeScope FTime;
};

// The name is made from the uid, so the captions expected below can be foretold: uid CLOCK is
// named "CLOCK name".
ThxTokenItem Token(const std::u16string& UID, ThxTokenType Type, const std::u16string& Format,
                   const std::u16string& Value = u"") {
  ThxTokenItem item;
  item.UID = UID;
  item.Name = UID + u" name";
  item.TokenType = Type;
  item.SetFormat(Format);
  item.Value = Value;
  return item;
}

// A missing token gives a text of its own, so it can't be mistaken for a token with an empty
// value.
std::u16string ValueOf(ThxTokenData& Store, const std::u16string& UID) {
  ThxTokenItem* item = Store.FindToken(UID);
  return item ? item->Value : u"<none>";
}

TEST(TokenData, MergeKeepsOwnValuesRollUpTakesTheOthersAssignReplacesAll) {
  struct Case {
    const char* what;
    // A pointer to the method lets one test body run all three ways of copying.
    void (ThxTokenData::*copy)(IhxTokenData&);
    std::u16string shared, own_only;
    // The stores hold A and OWN, and A and B. Joined they make three tokens; Assign leaves only
    // the other store's two.
    int count;
  } cases[] = {
      {"Merge", &ThxTokenData::Merge, u"mine", u"kept", 3},
      {"RollUp", &ThxTokenData::RollUp, u"theirs", u"kept", 3},
      {"Assign", &ThxTokenData::Assign, u"theirs", u"<none>", 2},
  };
  for (const Case& c : cases) {
    ThxTokenData own, other;
    own.AddUpdate(Token(u"A", ttText, u"", u"mine"));
    own.AddUpdate(Token(u"OWN", ttText, u"", u"kept"));
    ThxTokenItem theirs = Token(u"A", ttText, u"", u"theirs");
    other.AddUpdate(theirs);
    other.AddUpdate(Token(u"B", ttText, u"", u"new"));
    // Set on the stored item, since AddUpdate has already taken the token.
    other.FindToken(u"B")->RowID = 7;
    (own.*c.copy)(other);
    EXPECT_EQ(ValueOf(own, u"A"), c.shared) << c.what;
    EXPECT_EQ(ValueOf(own, u"OWN"), c.own_only) << c.what;
    EXPECT_EQ(ValueOf(own, u"B"), u"new") << c.what;
    EXPECT_EQ(own.Count(), c.count) << c.what;
    EXPECT_EQ(own.FindToken(u"B")->RowID, c.copy == &ThxTokenData::Assign ? 7 : 0)
        << c.what << ": only Assign copies row ids";
  }
}

TEST(TokenData, ChangeIsReportedOnceAfterTheOutermostUpdate) {
  ThxTokenData store;
  // Added before the handler is set, so this change is not counted.
  store.AddUpdate(Token(u"A", ttText, u"", u"1"));
  int changes = 0;
  store.OnChange = [&](ThxTokenData&) { ++changes; };
  EXPECT_FALSE(store.UpdateTokenValue(u"A", u"1")) << "same value";
  EXPECT_FALSE(store.UpdateTokenValue(u"MISSING", u"2"));
  EXPECT_EQ(changes, 0);
  // Two real changes inside one update must come out as a single report, and not before EndUpdate.
  store.BeginUpdate();
  EXPECT_TRUE(store.UpdateTokenValue(u"A", u"2"));
  EXPECT_TRUE(store.UpdateTokenValue(u"A", u"3"));
  EXPECT_EQ(changes, 0);
  store.EndUpdate();
  EXPECT_EQ(changes, 1);
}

TEST(TokenData, ClockTextShowsTwelveAndTwentyFourHours) {
  TFormatSettings settings;
  EXPECT_EQ(ThxTokenData::ClockText(u"hh:nn am/pm", At(15, 7), settings), u"03:07 PM");
  // A small h counts twelve hours even without am/pm and adds no leading zero; the capital HH
  // below counts twenty-four.
  EXPECT_EQ(ThxTokenData::ClockText(u"h:nn", At(15, 7), settings), u"3:07");
  EXPECT_EQ(ThxTokenData::ClockText(u"HH:NN:SS", At(15, 7, 9), settings), u"15:07:09");
  // The themes' clock: minutes after the hour, not the month.
  EXPECT_EQ(ThxTokenData::ClockText(u"hh:mm", At(15, 7), settings), u"03:07");
}

// A text with one placeholder of the token uid between two words.
std::unique_ptr<TaeTextData> TextWithToken(const std::u16string& UID) {
  auto text = std::make_unique<TaeTextData>();
  text->AppendText(u"Now ", nullptr);
  // The run carries the uid and starts with the caption "Token", which merging later replaces with
  // the token's name or value.
  text->AppendImmutable(TaeTextRunImmutableType::itTagText, u"Token", UID, nullptr);
  text->AppendText(u" here", nullptr);
  return text;
}

TEST(TokenData, PlaceholdersShowNamesValuesOrInHybridNoTimeValue) {
  // Nine hours five in the format HH:NN gives the 09:05 expected in display mode.
  SetClock now(At(9, 5));
  // The caption's marks are objects, which plain text leaves out.
  const std::u16string clock_name = u"Now CLOCK name here";
  const std::u16string text_name = u"Now NAME name here";
  // The expected plain text of each placeholder in one edit mode.
  struct Case {
    ThxTokenEditMode mode;
    std::u16string clock, name;
  } cases[] = {
      {ThxTokenEditMode::temEdit, clock_name, text_name},
      {ThxTokenEditMode::temDisplay, u"Now 09:05 here", u"Now Anna here"},
      // No time value in hybrid: the engine falls back to the caption.
      {ThxTokenEditMode::temHybrid, clock_name, u"Now Anna here"},
  };
  for (const Case& c : cases) {
    ThxTokenData store;
    store.SetEditModeValue(c.mode);
    store.AddUpdate(Token(u"CLOCK", ttClock, u"HH:NN"));
    store.AddUpdate(Token(u"NAME", ttText, u"", u"Anna"));
    // Both tokens are in the store each time, but each text holds just one of them.
    for (const auto& [uid, expected] : {std::pair{u"CLOCK", c.clock}, std::pair{u"NAME", c.name}}) {
      std::unique_ptr<TaeTextData> text = TextWithToken(uid);
      // Above 0 because the placeholder still shows "Token" and not what the store would put
      // there.
      EXPECT_GT(store.LoadFromTextData(u"R", text.get()), 0);
      store.CheckResourceChanged(u"R");
      store.MergeTokenTextData(u"R", *text);
      EXPECT_EQ(TextDataToPlainText(*text, -1, false), expected);
      EXPECT_EQ(store.LoadFromTextData(u"R", text.get()), 0) << "merged: nothing differs any more";
      // Only a clock that shows its value has to keep moving. The uid is a plain character
      // pointer, so it is compared with a string object to compare the text and not the addresses.
      EXPECT_EQ(store.WantAnimation(u"R"), c.mode == ThxTokenEditMode::temDisplay && uid == std::u16string(u"CLOCK"));
    }
  }
}

TEST(TokenData, AResourceIsMarkedChangedOnceAfterItsTokenTookANewValue) {
  ThxTokenData store;
  store.AddUpdate(Token(u"NAME", ttText, u"", u"Anna"));
  std::unique_ptr<TaeTextData> text = TextWithToken(u"NAME");
  // Ties the resource R to the tokens found in the text; without it the store could not tell that
  // a new value of NAME concerns R.
  store.LoadFromTextData(u"R", text.get());
  EXPECT_FALSE(store.CheckResourceChanged(u"R"));
  store.UpdateTokenValue(u"NAME", u"Ben");
  EXPECT_TRUE(store.CheckResourceChanged(u"R"));
  // Asking takes the mark away, so a caller must act on the first true answer.
  EXPECT_FALSE(store.CheckResourceChanged(u"R"));
  ThxStringList local;
  // This form also hands back the uids it met, here the one placeholder's.
  EXPECT_TRUE(store.LoadFromTextData(u"R", text.get(), local));
  EXPECT_EQ(local, ThxStringList{u"NAME"});
}

TEST(TextDataToPlainText, TakesParagraphsByTemplateStyle) {
  TaeTextData text;
  // U+2029 ends a paragraph, which makes three. The outer spaces and the tab are there to show
  // that plain text trims the first and turns the second into a space.
  text.AppendText(u" Title \u2029Line\u00091\u2029Last", nullptr);
  ASSERT_EQ(text.ParagraphCount(), 3);
  text.Paragraph(0).ParagraphAttributes().SetTemplateStyle(102);
  // Style -1 takes every paragraph, joined by a carriage return and line feed.
  EXPECT_EQ(TextDataToPlainText(text, -1, false), u"Title\r\nLine 1\r\nLast");
  EXPECT_EQ(TextDataToPlainText(text, 102, false), u"Title");
  // With true the choice is turned round: the paragraphs that do not have style 102.
  EXPECT_EQ(TextDataToPlainText(text, 102, true), u"Line 1\r\nLast");
}

// ---- Token rows of a presentation database -------------------------------------------

class TokenRows : public ::testing::Test {
 protected:
  // The model and its default themes, shared with the other suites of the
  // program.
  static void SetUpTestSuite() { static test::TShowServices services(""); }
  void SetUp() override {
    RegisterLiveOutputStartup();
    FDB = ThxPresentationFile::CreateDBLow(FDir.file("main.db"), true);
  }
  void TearDown() override {
    // The database is closed before the start-up is taken back, the reverse of SetUp.
    FDB.reset();
    UnregisterLiveOutputStartup();
  }
  // Gives the presentation's store, making and attaching an empty one if it has none. The
  // reference is good only as long as the presentation keeps that store.
  ThxTokenData& StoreOf(ThxPresentation& P) {
    IhxTokenDataPtr store = TokenDataOf(&P);
    if (!store) {
      store = LiveOutputServices()->CreateTokenData(ThxTokenEditMode::temEdit);
      LiveOutputServices()->SetPresentationTokenData(P, store);
    }
    // A cast to a reference throws if the store is of another class, so no null can come back.
    return dynamic_cast<ThxTokenData&>(*store);
  }
  // Returns the row id of the written presentation, which the token rows carry as presentation_id.
  int64_t Write(ThxPresentation& P) {
    return ThxPresentationsLoader::PresentationToDB(nullptr, *FDB, &P, 0, 0, false, true);
  }
  // Builds a new presentation from the rows; the caller owns it.
  std::unique_ptr<ThxPresentation> Read(int64_t RowID) {
    return std::unique_ptr<ThxPresentation>(ThxPresentationsLoader::DBToPresentation(
        nullptr, nullptr, FDB.get(), "", nullptr, nullptr, u"", u"", RowID, false, true));
  }
  int64_t Int(const std::u16string& Query) { return FDB->ExecSQLResultInt(Query); }

  test::TempDir FDir;
  std::unique_ptr<ThxSQLDB> FDB;
};

TEST_F(TokenRows, WrittenAndReadBackWithValuesTimesAndRowIDs) {
  ThxPresentation p(ptPresentation);
  ThxTokenData& store = StoreOf(p);
  store.AddUpdate(Token(u"{NAME}", ttText, u"", u"Anna's"));
  ThxTokenItem timer = Token(u"{TIMER}", ttTimer, u"nn:ss");
  // Five minutes as a time of day on the tokens' base date, the form in which the value must come
  // back below.
  timer.TimeValue = TokenBaseDate() + EncodeTimeSafe(0, 5, 0, 0);
  timer.SetAllowOverRun(true);
  store.AddUpdate(timer);
  const int64_t id = Write(p);
  ASSERT_GT(id, 0);

  // The shared end of the queries below; it already has a WHERE, so further conditions are added
  // with AND.
  const std::u16string where = FormatSQL(u" FROM token WHERE presentation_id=%d", id);
  EXPECT_EQ(Int(u"SELECT count(*)" + where), 2);
  EXPECT_EQ(FDB->ExecSQLResultString(u"SELECT token_value" + where + u" AND uid='{NAME}'"), u"Anna's");
  // The bare number pins what is stored in the file, so renumbering the token types would show up
  // here.
  EXPECT_EQ(Int(u"SELECT token_type" + where + u" AND uid='{TIMER}'"), 6);
  EXPECT_EQ(Int(u"SELECT token_allow_overrun" + where + u" AND uid='{TIMER}'"), 1);
  EXPECT_EQ(Int(u"SELECT token_time_value_fixed" + where + u" AND uid='{TIMER}'"),
            DateTimeUTCToSQLTime(timer.TimeValue));
  // Neither token was given an interval, and both rows must hold NULL for it.
  EXPECT_EQ(Int(u"SELECT count(*)" + where + u" AND token_interval IS NULL"), 2);
  const int64_t name_row = Int(u"SELECT rowid" + where + u" AND uid='{NAME}'");
  EXPECT_EQ(store.FindToken(u"{NAME}")->RowID, name_row) << "the store learns the rows' ids";

  std::unique_ptr<ThxPresentation> read = Read(id);
  ASSERT_TRUE(read);
  ThxTokenData& back = StoreOf(*read);
  // StoreOf would quietly make an empty store if loading had attached none, so the count is
  // checked before the tokens are used.
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.FindToken(u"{NAME}")->Value, u"Anna's");
  EXPECT_EQ(back.FindToken(u"{NAME}")->RowID, name_row);
  EXPECT_EQ(back.FindToken(u"{TIMER}")->TokenType, ttTimer);
  EXPECT_TRUE(back.FindToken(u"{TIMER}")->AllowOverRun());
  EXPECT_EQ(CompareDateTimeSafe(back.FindToken(u"{TIMER}")->TimeValue, timer.TimeValue), 0);

  // Written again: the stored tokens keep their rows.
  back.SaveToDB(*FDB, id);
  EXPECT_EQ(Int(u"SELECT rowid" + where + u" AND uid='{NAME}'"), name_row);
  // Counted over the whole table, so rows left behind under any presentation would show.
  EXPECT_EQ(Int(u"SELECT count(*) FROM token"), 2);
}

TEST_F(TokenRows, AStoreGoesWithItsPresentation) {
  auto p = std::make_unique<ThxPresentation>(ptPresentation);
  std::weak_ptr<IhxTokenData> store;
  {
    StoreOf(*p).AddUpdate(Token(u"A", ttText, u"", u"1"));
    // A weak pointer watches the store without keeping it alive; the shared pointer returned here
    // is gone at the end of the statement.
    store = TokenDataOf(p.get());
  }
  // Shows that the presentation alone holds the store; without this the check after the reset
  // would prove nothing.
  ASSERT_FALSE(store.expired());
  p.reset();
  EXPECT_TRUE(store.expired()) << "nothing keeps the store of a freed presentation";
}

TEST_F(TokenRows, LegacyAndDuplicateRowsAreRepairedOnLoad) {
  ThxPresentation p(ptPresentation);
  // Written without tokens, just to have a presentation id for the rows put in by hand.
  const int64_t id = Write(p);
  // 30 December 1899 is day zero of TDateTime, so this value is a bare time of day.
  const TDateTime ten = EncodeDateSafe(1899, 12, 30) + EncodeTimeSafe(10, 0, 0, 0);
  // Fills only token_time_value and leaves token_time_value_fixed NULL, which makes it a row of
  // the old kind.
  FDB->ExecSQL(FormatSQL(u"INSERT INTO token (presentation_id, uid, token_name, token_type, token_time_value) "
                         u"VALUES (%d, 'A', 'First', 5, %d)",
                         id, DateTimeToSQLTime(ten)));
  FDB->ExecSQL(FormatSQL(u"INSERT INTO token (presentation_id, uid, token_name, token_type) "
                         u"VALUES (%d, 'A', 'Second', 0)",
                         id));
  ThxTokenData store;
  store.LoadFromDB(*FDB, id);
  ASSERT_EQ(store.Count(), 1);
  ThxTokenItem* item = store.FindToken(u"A");
  EXPECT_EQ(item->Name, u"First") << "a later row of the same uid is skipped";
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
  DecodeDateTimeSafe(item->TimeValue, year, month, day, hour, minute, second, ms);
  // The date is packed into one number: 2000 * 10000 + 2 * 100 + 1 is 1 February 2000.
  EXPECT_EQ(year * 10000 + month * 100 + day, 20000201) << "an old date takes the tokens' base date";
  EXPECT_EQ(hour * 60 + minute, 600) << "the time of day stays";
  EXPECT_EQ(Int(u"SELECT count(*) FROM token WHERE token_time_value_fixed IS NOT NULL"), 1)
      << "the table is written again with the repaired row only";
}

TEST_F(TokenRows, AFailedSaveLeavesTheTableAsItWas) {
  ThxPresentation p(ptPresentation);
  ThxTokenData& store = StoreOf(p);
  store.AddUpdate(Token(u"A", ttText, u"", u"1"));
  const int64_t id = Write(p);
  // From here on SQLite refuses each insert into the table. The trigger comes after the first
  // write, so that token A already has its row.
  FDB->ExecSQL(u"CREATE TRIGGER refuse BEFORE INSERT ON token BEGIN SELECT RAISE(ABORT, 'refused'); END");
  store.AddUpdate(Token(u"B", ttText, u"", u"2"));
  EXPECT_ANY_THROW(store.SaveToDB(*FDB, id));
  // The row of A must still be there, so whatever the failed save had done before the refusal has
  // been undone.
  EXPECT_EQ(Int(u"SELECT count(*) FROM token"), 1);
}

}  // namespace
}  // namespace zv
