// Property rows: sections of a property set stored as group and typed
// key/value rows, the key rules, the value-type table, the single-value
// read; the song database of a data folder.
#include <gtest/gtest.h>

#include <cstring>

#include "HX.PropertySet.h"
#include "HX.SQLiteDB.h"
#include "HX.Streams.h"
#include "HX.Strings.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "storage_test_util.h"

namespace zv {
namespace {

constexpr const char16_t* kGroups = u"element_property_group";
constexpr const char16_t* kProps = u"element_property";

// Fixture with a new presentation file holding one element. Write and Read send a property set
// through the loader, while Rows and StoreRow look at the table rows or make them by hand, so each
// direction can be tested without the other.
class PropertyRows : public ::testing::Test {
 protected:
  void SetUp() override {
    FDB = ThxPresentationFile::CreateDBLow(FDir.file("main.db"), true);
    // The element that owns the properties; Write, Read and StoreRow all use its number 5.
    FDB->ExecSQL(u"INSERT INTO element (rowid) VALUES (5)");
  }
  // Adds the section when it is missing and gives back the set nested in it. The returned
  // reference belongs to the outer set and must not outlive it.
  ThxPropertySet& Section(ThxPropertySet& set, const std::u16string& name) {
    return *set.Field(name, true, dtPropSet)->GetPropSet();
  }
  void Write(ThxPropertySet& set) { ThxPresentationsLoader().WriteProperties(*FDB, kGroups, kProps, 5, set); }
  void Read(ThxPropertySet& set, bool flags) {
    ThxPresentationsLoader::ReadProperties(*FDB, kGroups, kProps, 5, set, flags);
  }
  // Reads the file with the sqlite3 program instead of the open connection, so it sees what has
  // really been saved. quote() shows how a value is stored: text in quotes, NULL without them and
  // a blob as X'...'.
  std::string Rows(const std::string& where) {
    return test::RunSqlite3(FDir.file("main.db"),
                            "SELECT key, quote(value), value_type FROM element_property WHERE " + where +
                                " ORDER BY rowid")
        .out;
  }
  // A stored row of the section "S" of element 5, written by hand.
  void StoreRow(const std::u16string& key, const std::u16string& value_literal, int type) {
    // 0 stands for no such group, since row numbers given out by SQLite start at 1. The group is
    // made on the first call, and later rows join it.
    int64_t group = FDB->ExecSQLResultInt(u"SELECT rowid FROM element_property_group WHERE group_name='S'");
    if (group == 0)
      FDB->ExecSQLBlob(u"INSERT INTO element_property_group (link_id, group_name) VALUES (5, 'S')", nullptr, &group);
    // The key is quoted here, but the value is put in as it stands, so that callers can pass NULL
    // as well as a quoted text.
    FDB->ExecSQL(FormatSQL(u"INSERT INTO element_property (group_id, key, value, value_type) VALUES (%d, %s, %s, %d)",
                           group, SingleQuoted(key), value_literal, type));
  }

  test::TempDir FDir;
  std::unique_ptr<ThxSQLDB> FDB;
};

TEST_F(PropertyRows, EveryTypeIsStoredAsItsTextAndReadBack) {
  ThxPropertySet set;
  ThxPropertySet& s = Section(set, u"S");
  s.Field(u"i", true, dtInt)->SetAsInteger(-42);
  // This is 2 to the power of 40, too large for 32 bits, so a value cut short on the way would be
  // noticed.
  s.Field(u"i64", true, dtInt64)->SetAsInt64(1099511627776LL);
  s.Field(u"num", true, dtNumeric)->SetAsDouble(2.5);
  s.Field(u"str", true, dtStr)->SetAsString(u"it's \u00e9");
  s.Field(u"yes", true, dtBoolean)->SetAsBoolean(true);
  s.Field(u"no", true, dtBoolean)->SetAsBoolean(false);
  s.Field(u"byte", true, dtByte)->SetAsByte(200);
  const int64_t stored_time = 134192718120000000LL;
  s.Field(u"when", true, dtDateTime)->SetData(&stored_time);
  s.Field(u"blob", true, dtBlob)->GetBlobStream()->Write("AB", 2);
  s.Field(u"rtf", true, dtRTF)->SetAsUTF8String("{\\rtf1 x}");
  s.Field(u"ids", true, dtInt64a)->GetInt64List()->Add(3);
  // A field without a value still gets a row, with NULL and its type number, and so comes back as
  // a null of the right type instead of going missing.
  s.Field(u"nothing", true, dtInt);  // null
  Write(set);

  struct Case {
    const char* key;
    const char* stored;  // quote(value)|value_type
  };
  // Values are stored as text whatever their type, even the blob, which shows as 'AB' and not as
  // X'4142'. The number after the bar alone tells the reader how to turn the text back.
  const Case cases[] = {
      {"i", "'-42'|0"},     {"i64", "'1099511627776'|1"}, {"num", "'2.5'|2"},
      {"str", "'it''s \xC3\xA9'|3"}, {"yes", "'1'|5"},    {"no", "'0'|5"},
      {"byte", "'200'|6"},  {"when", "'134192718120000000'|7"}, {"blob", "'AB'|8"},
      {"rtf", "'{\\rtf1 x}'|15"}, {"ids", "''|10"},        {"nothing", "NULL|0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(Rows(std::string("key='") + c.key + "'"), std::string(c.key) + "|" + c.stored + "\n");
  }

  ThxPropertySet back;
  // Reading empties the set first, so a field from before must be gone afterwards.
  back.Field(u"Stale", true, dtInt)->SetAsInteger(1);
  Read(back, false);
  EXPECT_FALSE(back.Contains(u"Stale"));
  EXPECT_EQ(back.Field(u"S", u"i")->AsInteger(), -42);
  EXPECT_EQ(back.Field(u"S", u"i64")->AsInt64(), 1099511627776LL);
  EXPECT_DOUBLE_EQ(back.Field(u"S", u"num")->AsDouble(), 2.5);
  EXPECT_EQ(back.Field(u"S", u"str")->AsString(), u"it's \u00e9");
  EXPECT_TRUE(back.Field(u"S", u"yes")->AsBoolean());
  EXPECT_FALSE(back.Field(u"S", u"no")->AsBoolean());
  EXPECT_EQ(back.Field(u"S", u"byte")->AsByte(), 200);
  int64_t when = 0;
  ASSERT_TRUE(back.Field(u"S", u"when")->GetData(&when));
  EXPECT_EQ(when, stored_time);
  ThxMemoryStream* blob = back.Field(u"S", u"blob")->GetBlobStream();
  ASSERT_EQ(blob->Size(), 2);
  EXPECT_EQ(std::memcmp(blob->Memory(), "AB", 2), 0);
  EXPECT_EQ(back.Field(u"S", u"rtf")->AsUTF8String(), "{\\rtf1 x}");
  EXPECT_EQ(back.Field(u"S", u"ids")->FieldType(), dtInt64a);
  ASSERT_NE(back.Field(u"S", u"nothing"), nullptr);
  EXPECT_EQ(back.Field(u"S", u"nothing")->FieldType(), dtInt);
  EXPECT_TRUE(back.Field(u"S", u"nothing")->IsNull());
}

TEST_F(PropertyRows, KeyRules) {
  ThxPropertySet set;
  ThxPropertySet& s = Section(set, u"S");
  // The first character of a key decides: "$" is not written at all, "@" is written but comes back
  // only when flags are asked for, and other keys go both ways.
  s.Field(u"$x", true, dtInt)->SetAsInteger(1);
  s.Field(u"@y", true, dtInt)->SetAsInteger(2);
  s.Field(u"z", true, dtInt)->SetAsInteger(3);
  // This key comes back with "!" in front when it is in Text_Format; the same key in another
  // section keeps its name.
  Section(set, u"Text_Format").Field(u"AutoSizeFactor", true, dtNumeric)->SetAsDouble(1.5);
  Section(set, u"Other").Field(u"AutoSizeFactor", true, dtNumeric)->SetAsDouble(0.5);
  // A value outside any section has no group to belong to and is not stored, so three groups are
  // counted below and not four.
  set.Field(u"TopLevel", true, dtInt)->SetAsInteger(9);
  Write(set);
  EXPECT_EQ(Rows("key LIKE '$%'"), "");
  EXPECT_EQ(test::RunSqlite3(FDir.file("main.db"), "SELECT count(*) FROM element_property_group").out, "3\n");

  ThxPropertySet plain;
  Read(plain, false);
  EXPECT_FALSE(plain.Contains(u"S", u"$x"));
  EXPECT_FALSE(plain.Contains(u"S", u"@y"));
  EXPECT_TRUE(plain.Contains(u"S", u"z"));
  EXPECT_FALSE(plain.Contains(u"TopLevel"));
  EXPECT_TRUE(plain.Contains(u"Text_Format", u"!AutoSizeFactor"));
  EXPECT_FALSE(plain.Contains(u"Text_Format", u"AutoSizeFactor"));
  EXPECT_TRUE(plain.Contains(u"Other", u"AutoSizeFactor"));

  ThxPropertySet flagged;
  Read(flagged, true);
  EXPECT_EQ(flagged.Field(u"S", u"@y")->AsInteger(), 2);
  EXPECT_FALSE(flagged.Contains(u"S", u"$x"));
}

TEST_F(PropertyRows, StoredRowsThatDoNotReadFailWithTheConversionError) {
  struct Case {
    const char16_t* literal;
    int type;
  };
  // The first three types are not in the table of value types. The others are texts that do not
  // fit their type: no number, a number above the 32-bit range, a fraction for a 64-bit integer, a
  // letter for a numeric and an empty text for a date.
  const Case bad[] = {{u"'1'", 17}, {u"'1'", 255}, {u"'1'", -1}, {u"'abc'", 0}, {u"'99999999999'", 0},
                      {u"'1.5'", 1}, {u"'x'", 2},   {u"''", 7}};
  for (const Case& c : bad) {
    SCOPED_TRACE(Utf16ToUtf8(c.literal) + " as " + std::to_string(c.type));
    // Removes the row of the case before, so that exactly one bad row is read. The group stays and
    // is used again.
    FDB->ExecSQL(u"DELETE FROM element_property");
    StoreRow(u"k", c.literal, c.type);
    ThxPropertySet set;
    EXPECT_THROW(Read(set, false), EConvertError);
  }
  // A Boolean that does not parse reads as false; a later row of a key wins.
  FDB->ExecSQL(u"DELETE FROM element_property");
  StoreRow(u"b", u"'maybe'", 5);
  StoreRow(u"k", u"'1'", 0);
  StoreRow(u"k", u"'2'", 0);
  StoreRow(u"n", u"NULL", 2);
  ThxPropertySet set;
  Read(set, false);
  EXPECT_FALSE(set.Field(u"S", u"b")->AsBoolean());
  EXPECT_FALSE(set.Field(u"S", u"b")->IsNull());
  EXPECT_EQ(set.Field(u"S", u"k")->AsInteger(), 2);
  EXPECT_TRUE(set.Field(u"S", u"n")->IsNull());
  EXPECT_EQ(set.Field(u"S", u"n")->FieldType(), dtNumeric);
}

TEST_F(PropertyRows, ReadPropertyGivesTheStoredText) {
  StoreRow(u"k", u"'12'", 0);
  StoreRow(u"n", u"NULL", 3);
  auto read = [&](const std::u16string& section, const std::u16string& key) {
    return ThxPresentationsLoader::ReadProperty(*FDB, kGroups, kProps, 5, section, key);
  };
  // The row has the integer type 0, yet the result is its text: this call does not convert by
  // type. It keeps two cases apart, a stored NULL, which gives Null, and a missing row or section,
  // which gives Empty.
  const ThxVariant k = read(u"S", u"k");
  EXPECT_EQ(k.type, ThxVariant::varString);
  EXPECT_EQ(k.s, u"12");
  EXPECT_TRUE(read(u"S", u"n").IsNull());
  EXPECT_TRUE(read(u"S", u"missing").IsEmpty());
  EXPECT_TRUE(read(u"T", u"k").IsEmpty());
  // The name has to be compared as plain data. Pasted into the statement, its quotes would turn
  // the condition into one that is true for every group, and the value of "S" would be found.
  EXPECT_TRUE(read(u"x' OR '1'='1", u"k").IsEmpty());
}

TEST(PropertyProbe, WritesAnIniSetAndPrintsItBack) {
  test::TempDir dir;
  // A key may carry its type after a colon and is a string without one; "(null)" gives a null of
  // the named type. The "[]" section holds a value outside any section.
  test::WriteFile(dir.file("p.ini"),
                  "[Text_Format]\r\nAutoSizeFactor:dtNumeric=2.5\r\nColor=red\r\n$tmp=1\r\n@changed:dtBoolean=1\r\n\r\n"
                  "[Other]\r\nCount:dtInt=3\r\nNone:dtInt=(null)\r\n\r\n[]\r\nTop:dtInt=4\r\n");
  auto props = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = {"props", dir.file("main.db"), "7", dir.file("p.ini")};
    args.insert(args.end(), extra.begin(), extra.end());
    const test::ProcessResult r = test::RunProbe("zvprobe-storage", args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r.out;
  };
  // The output is sorted, so "Other" comes before "Text_Format" although the file has them the
  // other way round. "$tmp" and "Top" are missing, as neither is stored.
  EXPECT_EQ(props({}),
            "Other/Count: dtInt 3\nOther/None: dtInt NULL\nText_Format/!AutoSizeFactor: dtNumeric 2.5\n"
            "Text_Format/Color: dtStr red\n");
  // Writes the same set to the same element a second time. Every field is still printed once, and
  // "@changed" now shows because flags were asked for.
  EXPECT_EQ(props({"--flags"}),
            "Other/Count: dtInt 3\nOther/None: dtInt NULL\nText_Format/!AutoSizeFactor: dtNumeric 2.5\n"
            "Text_Format/@changed: dtBoolean True\nText_Format/Color: dtStr red\n");
}

TEST(SongLoading, OpensTheSongFilesOfAFolder) {
  test::TempDir dir;
  ASSERT_EQ(test::RunProbe("zvprobe-storage", {"createdb", dir.path(), "en_US"}).exit_code, 0);
  auto names = [](ThxSQLDB& db) {
    std::unique_ptr<ThxDataSet> list = db.ExecSQLResultTable(u"PRAGMA database_list");
    std::string out;
    // Column 1 of this list is the schema name; column 0 is just a running number.
    for (bool ok = list->First(); ok; ok = list->Next()) out += Utf16ToUtf8(list->GetField(1)->AsString()) + " ";
    return out;
  };
  std::unique_ptr<ThxSQLDB> plain = ThxPresentationsLoader::OpenSongDB(dir.path() + "/", false, false);
  ASSERT_TRUE(plain);
  EXPECT_EQ(names(*plain), "main songwords ");
  std::unique_ptr<ThxSQLDB> all = ThxPresentationsLoader::OpenSongDB(dir.path() + "/", true, true);
  EXPECT_EQ(names(*all), "main songkeys songwords presentationlayouts ");

  ThxPresentationsLoader loader;
  loader.InitSongLoading(dir.path(), true, false);
  ASSERT_NE(loader.SongDB(), nullptr);
  EXPECT_EQ(loader.ShowController(), nullptr);  // no show layer registered
  // Called again without freeing first, so a second start has to replace the database that is
  // still open.
  loader.InitSongLoading(dir.path(), false, true);
  EXPECT_NE(loader.SongDB(), nullptr);
  loader.FreeSongLoading();
  EXPECT_EQ(loader.SongDB(), nullptr);
  // Freeing when nothing is loaded has to do nothing, so callers need not keep track.
  loader.FreeSongLoading();

  test::TempDir empty;
  // A folder without the song files gives a null pointer and no exception, so callers have to test
  // the result.
  EXPECT_FALSE(ThxPresentationsLoader::OpenSongDB(empty.path() + "/", true, true));
}

}  // namespace
}  // namespace zv
