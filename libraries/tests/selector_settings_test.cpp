// Saved layout settings of the selector control: the keys, the two stored
// documents (pinned as golden bytes), reading them back onto the layouts,
// and what a failed or impossible save or read does.
#include <gtest/gtest.h>

#include <filesystem>

#include "HX.DataSet.h"
#include "HX.LogList.h"
#include "HX.SQLiteDB.h"
#include "HX.SelectorTestControl.h"
#include "HX.Streams.h"
#include "HX.SysUtils.h"
#include "HXctrl.SelectorLayout.h"
#include "ZV.DBSchemas.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Two collections under the keys "1" and "2", three rows each. The rowid is c * 10 + i, so
// collection 2 holds 21, 22 and 23 and no rowid occurs in both.
nlohmann::json Rows() {
  nlohmann::json collections;
  for (int c = 1; c <= 2; ++c) {
    nlohmann::json rows = nlohmann::json::array();
    for (int i = 1; i <= 3; ++i) rows.push_back({{"rowid", c * 10 + i}, {"a", "A"}, {"b", "B"}, {"c", "C"}});
    collections[std::to_string(c)] = rows;
  }
  return {{"collections", collections}};
}

// Every test works on its own database file in a temporary directory. The selector is handed the
// file's path, while Stored, Put and Count open connections of their own, so they see what really
// reached the file and not the selector's state.
class SelectorSettingsTest : public ::testing::Test {
 protected:
  // Tests that loop over cases also call this by hand, before Put and Start, to set up the
  // database anew under the same path.
  void SetUp() override {
    test::EnsureApp();
    File = Dir.file("collections.db");
    ASSERT_TRUE(TzvDatabase::CreateDB(ldbCollections, File, u""));
  }
  void TearDown() override { Selector.reset(); }

  // A songs selector with the settings layouts, showing collection 1.
  void Start(int64_t User = 1, ThxSelectorSettingsSaveFlags Flags = 0) {
    // The new selector is built before the assignment destroys the previous one, so a test may
    // call Start repeatedly. References taken from Details() do not survive that.
    Selector = std::make_unique<test::TTestSelector>(nullptr, Rows());
    Selector->SetBounds(0, 0, 400, 200);
    Selector->SetLibraryResourceType(lrtSongs);
    // File, user and flags are set before a collection is chosen. Tests that call Start and then
    // look straight at Columns() rely on the stored layout having been read by the end of Start.
    Selector->SetDataSettingsFile(File);
    Selector->SetUserID(User);
    Selector->SetSettingsSaveFlags(Flags);
    Selector->OnAddLayouts = test::AddTestSettingsLayouts;
    Selector->HandleNeeded();
    test::DrainSelector(*Selector);
    Selector->SetCollectionID(1);
    Selector->RefreshCollection();
    test::DrainSelector(*Selector);
  }
  ThxSelectorLayout& Details() { return *Selector->Layouts(Selector->IndexOfLayout(u"details")); }
  // Puts the column order and visibility in one string: names in display order, parted by spaces,
  // with "-" after a hidden one. "b a c-" means b, a, then c hidden.
  std::string Columns() {
    std::string text;
    ThxSelectorLayout& layout = Details();
    for (int i = 0; i < layout.ColumnCount(); ++i) {
      const ThxSelectorColumn* c = layout.Columns(i);
      text += (text.empty() ? "" : " ") + Utf16ToUtf8(c->Name()) + ((c->Options() & hcoHidden) ? "-" : "");
    }
    return text;
  }
  // The columns b, a (c hidden), a 150 wide, sorted by a descending.
  void Arrange() {
    ThxSelectorLayout& layout = Details();
    layout.SetColumnWidth(layout.IndexOfColumnName(u"a"), 150);
    // Columns are looked up by name at each step because moving one shifts the indexes of others:
    // a b c becomes b a c here.
    layout.MoveColumn(layout.IndexOfColumnName(u"b"), 0);
    ThxSelectorColumn* c = layout.Columns(layout.IndexOfColumnName(u"c"));
    // The hidden flag is added to the options already there, so the column's other options stay as
    // they were.
    c->SetOptions(ThxHeaderColumnOptions(c->Options() | hcoHidden));
    Selector->DataSource()->SetSort(u"a", soDescending);
    test::DrainSelector(*Selector);
  }
  // Back to the layouts as built, as a new selector would have them.
  void ResetLayouts() {
    while (Selector->LayoutCount() > 0) Selector->RemoveLayout(Selector->Layouts(0));
    // This is the same function Start installs as OnAddLayouts, called directly, so no stored
    // settings are involved in the rebuilt columns.
    test::AddTestSettingsLayouts(*Selector);
  }
  // Reads under whatever layout key the selector works out at that moment, so the result follows
  // its present collection, library and flags.
  void LoadLayout() {
    int64_t settingsID = 0, layoutID = 0;
    Selector->GetSettingsIDs(settingsID, layoutID);
    Selector->LoadLayoutSettings(layoutID);
  }
  // DataType 0 is the sort document and 1 the layout document. An empty result means that no such
  // row, or no blob in it, was found.
  std::string Stored(int64_t Key, int64_t User, int DataType) {
    ThxSQLDB db(File, u"", true);
    std::unique_ptr<ThxDataSet> rows = db.ExecSQLResultTable(FormatSQL(
        u"SELECT d.data FROM setting s JOIN setting_data d ON d.setting_id = s.rowid "
        u"WHERE s.library_id=%d AND s.user_id=%d AND d.data_type=%d",
        Key, User, int64_t(DataType)));
    if (!rows->First()) return "";
    ThxMemoryStream* blob = rows->GetField(0)->GetBlobStream();
    // The bytes are copied by size, not up to a terminator, and before the result table and the
    // connection go out of scope.
    return blob ? std::string(reinterpret_cast<const char*>(blob->Memory()), size_t(blob->Size())) : "";
  }
  // Plants a document without going through the selector's own writer, so tests can store text
  // that a save would not produce. It inserts a setting row on each call instead of looking for an
  // existing one.
  void Put(int64_t Key, int64_t User, int DataType, const std::string& Document) {
    ThxSQLDB db(File, u"");
    int64_t setting = 0;
    // The id of the new row comes back in setting, which the second insert needs as its
    // setting_id.
    db.ExecSQLBlob(FormatSQL(u"INSERT INTO setting (library_id, user_id) VALUES (%d, %d)", Key, User), nullptr,
                   &setting);
    ThxMemoryStream data;
    data.Write(Document.data(), int64_t(Document.size()));
    ThxBlobList blobs;
    blobs.AddBlob(&data, dtBlob);
    // The document is bound to the "?" as a blob, so its quotes need no escaping.
    db.ExecSQLBlob(FormatSQL(u"INSERT INTO setting_data (setting_id, data_type, data) VALUES (%d, %d, ?)", setting,
                             int64_t(DataType)),
                   &blobs);
  }
  // Counts rows for all keys and users together. Table is pasted into the SQL as it is, so pass
  // only literal table names.
  int64_t Count(const char16_t* Table) {
    ThxSQLDB db(File, u"", true);
    return db.ExecSQLResultInt(std::u16string(u"SELECT count(*) FROM ") + Table);
  }
  static std::string LayoutDocument(const std::string& Columns) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<settings version=\"1.0\" src=\"PC\"><layouts "
           "activelayout=\"details\"><layout name=\"details\"><columns>" +
           Columns + "</columns></layout></layouts></settings>";
  }

  // Declared before Selector, so the directory is destroyed after it.
  test::TempDir Dir;
  std::string File;
  std::unique_ptr<test::TTestSelector> Selector;
};

TEST_F(SelectorSettingsTest, StoredDocumentsEqualGoldenBytes) {
  Start();
  Arrange();
  Selector->SetActiveLayout(Selector->Layouts(Selector->IndexOfLayout(u"icons")));
  Selector->SaveSettings(nullptr);
  // One setting row holds both documents when the keys are equal.
  EXPECT_EQ(Count(u"setting"), 1);
  // The comparison is byte for byte, so even a change of whitespace or attribute order in the
  // writer fails here.
  EXPECT_EQ(Stored(1, 1, 0), test::ReadFile(test::TestData("selector-settings/sort.xml")));
  EXPECT_EQ(Stored(1, 1, 1), test::ReadFile(test::TestData("selector-settings/layout.xml")));
  // A second save updates in place.
  Selector->SaveSettings(nullptr);
  EXPECT_EQ(Count(u"setting"), 1);
  EXPECT_EQ(Count(u"setting_data"), 2);
}

TEST_F(SelectorSettingsTest, SavedOrderComesBackAndUnnamedHidableColumnsAreHidden) {
  Start();
  Arrange();
  Selector->SaveSettings(nullptr);
  ResetLayouts();
  EXPECT_EQ(Columns(), "a b c");
  LoadLayout();
  EXPECT_EQ(Columns(), "b a c-");
  EXPECT_EQ(Details().Columns(1)->Width(), 150);
  std::u16string field;
  // Starts as the opposite of the expected value, so the check below proves that the load wrote
  // it.
  ThxSortOrder order = soAscending;
  Selector->LoadSortSettings(field, order, 1);
  EXPECT_EQ(field, u"a");
  EXPECT_EQ(order, soDescending);
}

TEST_F(SelectorSettingsTest, SwitchingCollectionsSavesTheOldAndReadsTheNew) {
  Start();
  Arrange();
  // Nothing calls SaveSettings in this test: the document found under key 1 must come from the
  // switch itself.
  Selector->SetCollectionID(2);
  Selector->RefreshCollection();
  test::DrainSelector(*Selector);
  EXPECT_NE(Stored(1, 1, 1), "");
  EXPECT_EQ(Stored(2, 1, 1), "");
}

TEST_F(SelectorSettingsTest, TwoUsersStayApart) {
  Start(1);
  Arrange();
  Selector->SaveSettings(nullptr);
  Start(2);
  EXPECT_EQ(Columns(), "a b c");
  // Moving index 2 to the front turns a b c into c a b, an order unlike the one the first user
  // saved.
  Details().MoveColumn(2, 0);
  Selector->SaveSettings(nullptr);
  EXPECT_EQ(Count(u"setting"), 2);
  Start(1);
  EXPECT_EQ(Columns(), "b a c-");
  Start(2);
  EXPECT_EQ(Columns(), "c a b");
}

TEST_F(SelectorSettingsTest, SharedLayoutOfTheLibrariesIsKeptUnderTheResourceTypesKey) {
  Start(1, sfShareLibLayout);
  Selector->SetLibraryID(3);
  Arrange();
  Selector->SaveSettings(nullptr);
  int64_t settingsID = 0, layoutID = 0;
  Selector->GetSettingsIDs(settingsID, layoutID);
  EXPECT_EQ(layoutID, -1000);
  EXPECT_NE(Stored(-1000, 1, 1), "");
}

TEST_F(SelectorSettingsTest, SettingsKeysFollowTheShareFlags) {
  struct Case {
    ThxSelectorSettingsSaveFlags Flags;
    int32_t Library;
    int64_t Settings, Layout;
  };
  // The library flags replace the own key 7 by -1000 only when a library is given, and the
  // collection flags by -1001 only when Library is -1. Settings and layout are decided separately,
  // so {sfShareColSettings, -1} gives -1001 and 7.
  const Case cases[] = {
      {0, 3, 7, 7},
      {sfShareLibSettings, 3, -1000, 7},
      {sfShareLibLayout, 3, 7, -1000},
      {sfShareColSettings | sfShareColLayout, 3, 7, 7},
      {sfShareColSettings, -1, -1001, 7},
      {sfShareColLayout, -1, 7, -1001},
      {sfShareLibSettings | sfShareLibLayout, -1, 7, 7},
  };
  test::TTestSelector selector(nullptr, Rows());
  selector.SetLibraryResourceType(lrtSongs);
  for (const Case& c : cases) {
    selector.SetSettingsSaveFlags(c.Flags);
    int64_t settingsID = 0, layoutID = 0;
    selector.GetSettingsIDs(7, c.Library, settingsID, layoutID);
    EXPECT_EQ(settingsID, c.Settings) << int(c.Flags) << " " << c.Library;
    EXPECT_EQ(layoutID, c.Layout) << int(c.Flags) << " " << c.Library;
  }
}

TEST_F(SelectorSettingsTest, ADocumentFromAnotherSourceOrVersionIsIgnored) {
  Start();
  // If a document were wrongly accepted, c would move to the front and Columns() would differ from
  // "a b c".
  const std::string columns = "<column name=\"c\" width=\"70\"/>";
  for (const std::string& root : {std::string("src=\"Mac\" version=\"1.0\""), std::string("src=\"PC\" version=\"2.0\""),
                                  std::string("version=\"1.0\"")}) {
    SetUp();
    std::string doc = LayoutDocument(columns);
    // The searched text is 22 characters long. It includes src, so the match skips the XML
    // declaration, which also has version="1.0", and lands on the settings element.
    doc.replace(doc.find("version=\"1.0\" src=\"PC\""), 22, root);
    Put(1, 1, 1, doc);
    Put(1, 1, 0, "<settings " + root + "><sortfield>b</sortfield></settings>");
    Start();
    EXPECT_EQ(Columns(), "a b c") << root;
    // Begins as "x" so that an empty result shows the load cleared it.
    std::u16string field = u"x";
    ThxSortOrder order = soAscending;
    Selector->LoadSortSettings(field, order, 1);
    EXPECT_EQ(field, u"") << root;
  }
}

TEST_F(SelectorSettingsTest, ReadingMendsBadValues) {
  Start();
  struct Case {
    std::string Columns;
    std::string Expected;
    // The width expected of the first column, or -1 to leave it unchecked.
    int WidthOfFirst;
  };
  const Case cases[] = {
      // A width below the minimum or past 32767 is clamped.
      {"<column name=\"b\" width=\"5\"/>", "b a c-", 20},
      {"<column name=\"b\" width=\"99999\"/>", "b a c-", 32767},
      // A name listed twice is placed once; an unknown name is skipped.
      {"<column name=\"c\" width=\"70\"/><column name=\"x\" width=\"1\"/><column name=\"c\" width=\"90\"/>"
       "<column name=\"a\" width=\"60\"/>",
       "c a b", 70},
      // Not a number: the width stays.
      {"<column name=\"a\" width=\"wide\"/><column name=\"b\" width=\"\"/>", "a b c-", -1},
  };
  for (const Case& c : cases) {
    SetUp();
    Put(1, 1, 1, LayoutDocument(c.Columns));
    Start();
    // Only "c" may be hidden, so only it is hidden when not named.
    EXPECT_EQ(Columns(), c.Expected) << c.Columns;
    // Neither the repeated name nor the unknown one may add or lose a column.
    EXPECT_EQ(Details().ColumnCount(), 3);
    if (c.WidthOfFirst >= 0) EXPECT_EQ(Details().Columns(0)->Width(), c.WidthOfFirst) << c.Columns;
  }
}

TEST_F(SelectorSettingsTest, ASortOrderOtherThanOneIsAscending) {
  Start();
  for (const char* text : {"1", "0", "2", "-1", "x", ""}) {
    SetUp();
    Put(1, 1, 0,
        std::string("<settings version=\"1.0\" src=\"PC\"><sortfield>b</sortfield><sortorder>") + text +
            "</sortorder></settings>");
    Start();
    std::u16string field;
    ThxSortOrder order = soAscending;
    Selector->LoadSortSettings(field, order, 1);
    EXPECT_EQ(field, u"b");
    EXPECT_EQ(order, std::string(text) == "1" ? soDescending : soAscending) << text;
  }
}

TEST_F(SelectorSettingsTest, WithoutResourceTypeOrFileNothingIsTouched) {
  const std::string missing = Dir.file("none/collections.db");
  Start();
  Selector->SetLibraryResourceType(lrtNone);
  Arrange();
  Selector->SaveSettings(nullptr);
  EXPECT_EQ(Count(u"setting"), 0);
  Selector->SetDataSettingsFile(Dir.file("never.db"));
  Selector->SaveSettings(nullptr);
  LoadLayout();
  // SQLite by default creates a missing file on opening it, so the file's absence shows that no
  // such open took place.
  EXPECT_FALSE(std::filesystem::exists(Dir.file("never.db")));
  // Reading a missing file makes none either.
  Selector->SetLibraryResourceType(lrtSongs);
  LoadLayout();
  std::u16string field;
  ThxSortOrder order = soAscending;
  Selector->LoadSortSettings(field, order, 1);
  EXPECT_FALSE(std::filesystem::exists(Dir.file("never.db")));
}

TEST_F(SelectorSettingsTest, AFailedSaveRollsBackBothDocumentsAndIsLogged) {
  Start();
  {
    ThxSQLDB db(File, u"");
    // Only the layout document is refused. The sort document and the setting row would be accepted
    // by themselves, so the zero counts below show that they were undone along with it.
    db.ExecSQL(
        u"CREATE TRIGGER refuse_layouts BEFORE INSERT ON setting_data WHEN NEW.data_type = 1 "
        u"BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  }
  Arrange();
  ASSERT_NO_THROW(Selector->SaveSettings(nullptr));
  EXPECT_EQ(Count(u"setting"), 0);
  EXPECT_EQ(Count(u"setting_data"), 0);
  ASSERT_NE(GlobalLogList(), nullptr);
  EXPECT_NE(Utf16ToUtf8(GlobalLogList()->GetText()).find("Saving the selector settings"), std::string::npos);
}

}  // namespace
}  // namespace zv
