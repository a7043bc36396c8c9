// The scripture selector on translation files written at test time: rows of
// a translation, the typed book, passages as text and on the clipboard,
// ranges, the word search's escaped wild cards, the selection kept across a
// translation switch, deleting outside a collection, and the verses the
// builders read.
#include <gtest/gtest.h>

#include "HX.Clipboard.h"
#include "HX.DataSet.h"
#include "HX.SQLiteDB.h"
#include "HX.SelectorTestControl.h"
#include "HX.SysUtils.h"
#include "HX.WordWrapUtils.h"
#include "HXctrl.IncEdit.VCL.h"
#include "HXctrl.SelectorLayout.h"
#include "HXctrl.SelectorViews.h"
#include "ZV.DBSchemas.h"
#include "ZVctrl.ScriptureSelector.VCL.h"
#include "bible_writer.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using C = ThxBibleConnections;

// A clipboard that keeps what was set.
class TMemoryClipboard : public IhxClipboard {
 public:
  // Static because the registered method makes a new clipboard object for every request. What one
  // object stores must be readable through the next, and by the test itself.
  static inline std::u16string Text;
  std::u16string GetAsString(ThxDataType) override { return Text; }
  void SetAsString(ThxDataType, const std::u16string& Value) override { Text = Value; }
  bool IsValidType(ThxDataType) override { return true; }
};

test::TBibleFile Translation(int64_t ID, const std::string& Abbrev) {
  test::TBibleFile f = test::SmallBible(ID, Abbrev);
  // This verse alone contains "abc", and the word index below points to it, so a search for that
  // word has exactly one hit per translation.
  f.Books[0].Chapters[0][0] = "abc in the beginning";
  f.Books.push_back({3, "1 John", "1Jn", "1Jo", {{"That which was", "And these things"}}});
  // Books[1] is John and Chapters[2] its third chapter, whose last verse is 18. Without it,
  // translation 2 can show what happens to a selected verse that has no counterpart.
  if (ID == 2) f.Books[1].Chapters[2].pop_back();  // John 3:18 missing
  // The word index is written by hand: it maps a word to the keys of the verses containing it. The
  // key is made from a position in the file's own translation, hence the ID passed to Position.
  f.Words = {{"abc", {C::VerseKey(C::ParseBibleIDRec(test::Position(int(ID), 1, 1, 1)))}}};
  return f;
}

class ScriptureSelectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    RegisterTextMeasurer(std::make_shared<ThxFixedPitchMeasurer>());
    test::WriteBible(Dir.file("a.zvb"), Translation(1, "ABC"));
    test::WriteBible(Dir.file("b.zvb"), Translation(2, "XYZ"));
    CreateBibleTranslations(Dir.path(), Dir.file("s/Bible.ini"), Dir.file("local"), false);
    ThxClipboard::RegisterDefaultCreateMethod([]() -> std::shared_ptr<IhxClipboard> {
      return std::make_shared<TMemoryClipboard>();
    });
    // The selector comes last, since it works on the translation list and the measurer set up
    // above. Draining at the end means that a test starts with the rows of translation 1 already
    // loaded.
    Selector = std::make_unique<ThxScriptureSelector>(nullptr);
    Selector->SetBounds(0, 0, 400, 300);
    Selector->SetLibraryID(1);
    Selector->HandleNeeded();
    Selector->SetDataPath(Dir.path());
    Drain();
  }
  void TearDown() override {
    // The selector goes first, while the translation list and the measurer it uses are still
    // there.
    Selector.reset();
    ThxClipboard::RegisterDefaultCreateMethod(nullptr);
    FreeBibleTranslations();
    RegisterTextMeasurer(nullptr);
  }
  void Drain() { test::DrainSelector(*Selector); }
  std::string Field(int Index, const std::u16string& Name) {
    ThxDataSet data;
    // A row that cannot be prepared gives "?", which matches no expected text and so shows up in
    // the failure message.
    if (!Selector->DataSource()->PrepareRowData(Index, {Name}, data)) return "?";
    return Utf16ToUtf8(data.FieldByName(Name)->AsString());
  }
  // Rows count from 1, which leaves 0 free to mean "not found". The reference does not name the
  // translation, so with several translations shown the first matching row wins.
  int Row(const std::string& Reference) {
    for (int i = 1; i <= Selector->Count(); ++i)
      if (Field(i, u"reference") == Reference) return i;
    return 0;
  }
  void Select(std::initializer_list<const char*> References) {
    Selector->ClearSelection();
    bool first = true;
    for (const char* r : References) {
      const int i = Row(r);
      ASSERT_GT(i, 0) << r;
      // Only the first reference moves the focus; the others are added to the selection. Tests
      // that depend on the focused passage therefore name it first.
      if (first) Selector->SetSelectedIndex(i);
      Selector->SetSelected(i, true);
      first = false;
    }
  }
  std::string Selection() {
    std::string text;
    for (int i = 1; i <= Selector->Count(); ++i)
      if (Selector->GetSelected(i))
        text += (text.empty() ? "" : ", ") + Field(i, u"translation") + " " + Field(i, u"reference");
    return text;
  }

  test::TempDir Dir;
  std::unique_ptr<ThxScriptureSelector> Selector;
};

TEST_F(ScriptureSelectorTest, ATranslationShowsOneRowPerVerseInBibleOrder) {
  // 27 verses in all: the 18 are John 3 and the final 2 are the added 1 John. Later tests compare
  // against this total to show that no row was lost.
  ASSERT_EQ(Selector->Count(), 3 + 2 + 2 + 18 + 2);
  EXPECT_EQ(Field(1, u"reference"), "Genesis 1:1");
  EXPECT_EQ(Field(1, u"translation"), "ABC");
  EXPECT_EQ(Field(1, u"scripture"), "abc in the beginning");
  EXPECT_EQ(Field(Selector->Count(), u"reference"), "1 John 1:2");
  ASSERT_NE(Selector->ActiveLayout(), nullptr);
  EXPECT_EQ(Selector->ActiveLayout()->Name(), u"Detail");
  EXPECT_EQ(Selector->ActiveLayout()->ColumnCount(), 3);
}

TEST_F(ScriptureSelectorTest, ADigitAndALetterInTheBookCellGetASpaceAndComplete) {
  std::u16string text = u"1j";
  int caret = 2;
  // Cell 1 is the book. "1j" becomes "1 J" plus the completed rest, and the caret moves from 2 to
  // 3 because the inserted space lies before it.
  ASSERT_TRUE(Selector->DataSourceScripture()->LookUpValue(1, text, caret));
  EXPECT_EQ(text.substr(0, 3), u"1 J");
  EXPECT_EQ(caret, 3);
  EXPECT_EQ(Selector->DataSourceScripture()->LookupBibleIDRec().BookNo, 3);
  std::u16string chapter = u"x";
  // Cell 3 is the chapter, where a letter cannot match anything.
  EXPECT_FALSE(Selector->DataSourceScripture()->LookUpValue(3, chapter, caret));
}

TEST_F(ScriptureSelectorTest, CopyingGivesOneCaptionPerPassage) {
  Select({"John 3:16", "John 3:17", "John 3:18"});
  Selector->CopyScriptureToClipboard();
  EXPECT_EQ(Utf16ToUtf8(TMemoryClipboard::Text),
            "John 3:16-18 (ABC)\r\nJohn 3:16 text John 3:17 text John 3:18 text \r\n\r\n");
  // Verse 17 is missing between the two, so the selection falls into two passages, each with its
  // own caption and closed by an empty line. The verses of one passage share a line, each followed
  // by a space.
  Select({"John 3:16", "John 3:18"});
  EXPECT_EQ(Utf16ToUtf8(Selector->SelectedScriptureText()),
            "John 3:16 (ABC)\r\nJohn 3:16 text \r\n\r\nJohn 3:18 (ABC)\r\nJohn 3:18 text \r\n\r\n");
}

TEST_F(ScriptureSelectorTest, TheBuildersReadTheSelectedPassages) {
  Select({"John 3:16", "John 3:17", "John 3:18"});
  IhxScriptureVerses& verses = *Selector->DataSourceScripture();
  const int first = Row("John 3:16");
  EXPECT_TRUE(verses.Selected(first));
  // The run describes the whole selected passage the row belongs to, not just the row: asked at
  // verse 16, it reaches to verse 18.
  const ThxScriptureRun run = verses.RunAt(first);
  EXPECT_EQ(run.Translation, 1);
  EXPECT_EQ(run.Book, 2);
  EXPECT_EQ(run.Chapter, 3);
  EXPECT_EQ(run.Verse, 16);
  EXPECT_EQ(run.ThruVerse, 18);
  EXPECT_EQ(verses.BookName(run, false), u"John");
  EXPECT_EQ(verses.VerseText(first), u"John 3:16 text");
  std::u16string abbrev;
  EXPECT_TRUE(verses.TranslationAbbreviation(1, abbrev));
  EXPECT_EQ(abbrev, u"ABC");
  EXPECT_FALSE(verses.TranslationAbbreviation(9, abbrev));
}

TEST_F(ScriptureSelectorTest, ARangeSelectsItsPassageAndAnUnknownTranslationChangesNothing) {
  ThxBibleIDRec r = test::Position(2, 2, 3, 16, 18);
  // The result is the ID of the translation now shown. The range asks for verses 16 to 18, but
  // this translation ends at 17, so the two verses it has are selected.
  EXPECT_EQ(Selector->SetScriptureRangeID(C::ParseBibleIDRangeRec(r)), 2);
  Drain();
  EXPECT_EQ(Selection(), "XYZ John 3:16, XYZ John 3:17");
  EXPECT_EQ(Selector->LibraryID(), 2);
  r.Translation = 1;
  EXPECT_EQ(Selector->SetScriptureRangeID(C::ParseBibleIDRangeRec(r)), 1);
  Drain();
  EXPECT_EQ(Selection(), "ABC John 3:16, ABC John 3:17, ABC John 3:18");
  // No translation has the ID 9: the call returns -1 and the selector stays on translation 1.
  r.Translation = 9;
  EXPECT_EQ(Selector->SetScriptureRangeID(C::ParseBibleIDRangeRec(r)), -1);
  EXPECT_EQ(Selector->LibraryID(), 1);
}

TEST_F(ScriptureSelectorTest, TheSearchEscapesItsWildCards) {
  // Unescaped, the "_" in "a_c" would stand for any character in an SQL pattern and find "abc".
  // The "b" shows that a letter inside a word is no match.
  const struct {
    const char16_t* Search;
    const char* Rows;
  } cases[] = {{u"abc", "ABC Genesis 1:1"}, {u"a_c", ""}, {u"b", ""}};
  for (const auto& c : cases) {
    Selector->SetSearchText(c.Search, 0);
    Selector->RefreshSearch();
    Drain();
    std::string rows;
    for (int i = 1; i <= Selector->Count(); ++i)
      rows += (rows.empty() ? "" : ", ") + Field(i, u"translation") + " " + Field(i, u"reference");
    EXPECT_EQ(rows, c.Rows) << Utf16ToUtf8(c.Search);
  }
}

TEST_F(ScriptureSelectorTest, ATranslationSwitchKeepsTheSelectedVerses) {
  Select({"John 3:16", "John 3:17", "John 3:18"});
  Selector->SetLibraryID(2);
  Selector->RefreshData();
  Drain();
  EXPECT_EQ(Selection(), "XYZ John 3:16, XYZ John 3:17");
  // Verse 18 has no row in translation 2, so it is set aside here instead of being dropped, and
  // this is what lets the switch back restore it.
  ASSERT_EQ(Selector->OverflowSelections().size(), 1u);
  // Back again: the verse the other translation lacks is selected again.
  Selector->SetLibraryID(1);
  Selector->RefreshData();
  Drain();
  EXPECT_EQ(Selection(), "ABC John 3:16, ABC John 3:17, ABC John 3:18");
  EXPECT_TRUE(Selector->OverflowSelections().empty());
}

TEST_F(ScriptureSelectorTest, DeleteOutsideACollectionDeletesNothing) {
  Select({"John 3:16"});
  int asked = 0;
  // The handler counts the question and answers yes, so a delete that wrongly got this far would
  // go through and change the row count as well.
  Selector->OnConfirmRemove = [&](const std::u16string&, const std::u16string&) { return ++asked, true; };
  EXPECT_FALSE(Selector->CanDelete());
  Selector->DeleteSelected();
  Drain();
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(Selector->Count(), 27);
}

// A disconnect waits for the refresh thread, which may be opening a
// translation under the list's lock: the callbacks run outside that lock.
TEST_F(ScriptureSelectorTest, ADisconnectWhileALoadRunsEndsAndReloads) {
  // Each round starts a load and at once disconnects it. Repeating this raises the chance of
  // meeting the thread while it is opening a translation; a deadlock would show as a test that
  // never ends.
  for (int i = 0; i < 5; ++i) {
    Selector->RefreshData();
    BibleTranslations()->Refresh();
  }
  Drain();
  EXPECT_EQ(Selector->Count(), 27);
}

TEST_F(ScriptureSelectorTest, ReconnectingTheTranslationsMakesANewDataSource) {
  BibleTranslations()->Refresh();  // disconnect (the thread restarts), reconnect
  Drain();
  EXPECT_NE(Selector->DataSourceScripture(), nullptr);
  EXPECT_EQ(Selector->Count(), 27);
}

// Psalms with 35 chapters of one verse; the word "zz" in chapters 5, 12
// and 35 only.
test::TBibleFile Psalms() {
  test::TBibleFile f;
  f.ID = 4;
  f.Abbrev = "PSA";
  test::TBibleBook psalms{19, "Psalms", "Ps", "Psa", {}};
  // One string in the inner braces makes a chapter of a single verse, so a row can be identified
  // by its chapter alone.
  for (int c = 1; c <= 35; ++c) psalms.Chapters.push_back({"Psalm " + std::to_string(c) + (c == 5 || c == 12 || c == 35 ? " zz" : "")});
  f.Books = {psalms};
  std::vector<uint32_t> keys;
  for (int c : {5, 12, 35}) keys.push_back(C::VerseKey(C::ParseBibleIDRec(test::Position(4, 19, c, 1))));
  f.Words = {{"zz", keys}};
  return f;
}

TEST_F(ScriptureSelectorTest, ATypedChapterTakesTheFirstVisibleCandidate) {
  test::WriteBible(Dir.file("p.zvb"), Psalms());
  // The file was added after the list was created, so the list has to be refreshed before
  // translation 4 can be chosen.
  BibleTranslations()->Refresh();
  Drain();
  Selector->SetLibraryID(4);
  Selector->SetSearchText(u"zz", 0);
  Selector->RefreshData();
  Drain();
  // The search leaves the chapters 5, 12 and 35. A typed chapter is matched against these visible
  // rows, not against the whole book.
  ASSERT_EQ(Selector->Count(), 3);
  ThxDataSourceScripture& source = *Selector->DataSourceScripture();
  std::u16string book = u"Ps";
  int caret = 2;
  ASSERT_TRUE(source.LookUpValue(1, book, caret));
  EXPECT_EQ(book, u"Psalms");
  // Chapter 3 is not visible, nor 30: the candidates go on to 35.
  std::u16string chapter = u"3";
  // The typed "3" could begin 3 or 30 to 35. Of these only 35 has a row, while 5 and 12 are
  // visible but don't start with 3.
  ASSERT_TRUE(source.LookUpValue(3, chapter, caret));
  EXPECT_EQ(source.LookupBibleIDRec().ChapterNo, 35);
  source.SelectBibleIDRec(source.LookupBibleIDRec());
  EXPECT_EQ(Selection(), "PSA Psalms 35:1");
}

TEST(ScriptureProbe, TypesSelectsCopiesSwitchesSearchesAndDeletes) {
  test::TempDir dir;
  test::WriteBible(dir.file("a.zvb"), Translation(1, "ABC"));
  test::WriteBible(dir.file("b.zvb"), Translation(2, "XYZ"));
  // The script runs in a separate process, one command per line, and takes the selector through
  // the same steps as the tests above. In the probe's output "|" stands for a line break of the
  // clipboard text.
  test::WriteFile(dir.file("s.txt"),
                  "type 1 1j\nselect John 3:16-18\ncopy\nselect John 3:16, John 3:18\ncopy\n"
                  "select John 3:16-18\nswitch 2\nswitch 1\ndelete\nsearch a_c\nsearch abc\n");
  const test::ProcessResult r = test::RunProbe("zvprobe-libraries", {"scripture", dir.path(), dir.file("s.txt")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  auto has = [&](const std::string& Text) { return r.out.find(Text) != std::string::npos; };
  EXPECT_TRUE(has("> type 1 1j\nfound: 1\ntext: 1 John\ncaret: 3\n")) << r.out;
  EXPECT_TRUE(has("clipboard: John 3:16-18 (ABC)|John 3:16 text John 3:17 text John 3:18 text ||\n")) << r.out;
  EXPECT_TRUE(has("clipboard: John 3:16 (ABC)|John 3:16 text ||John 3:18 (ABC)|John 3:18 text ||\n")) << r.out;
  // Verse 18 drops out of the selection under translation 2 and is back after "switch 1"; the
  // focus stays on John 3:16 both times.
  EXPECT_TRUE(has("> switch 2\nfocus: XYZ John 3:16\nselection: XYZ John 3:16, XYZ John 3:17\n")) << r.out;
  EXPECT_TRUE(has("> switch 1\nfocus: ABC John 3:16\nselection: ABC John 3:16, ABC John 3:17, ABC John 3:18\n"))
      << r.out;
  EXPECT_TRUE(has("> delete\ncan delete: 0\ndeleted: 0\n")) << r.out;
  EXPECT_TRUE(has("> search a_c\nhits: 0\n")) << r.out;
  EXPECT_TRUE(has("> search abc\nhits: 1\n  hit: ABC Genesis 1:1\n")) << r.out;
}

TEST(ScriptureProbe, NumbersOutsideTheirRangeAreErrors) {
  test::TempDir dir;
  test::WriteBible(dir.file("a.zvb"), Translation(1, "ABC"));
  // The lower bound of a through-verse is the verse the range starts at, hence "16 to 255" for
  // John 3:16-300. Cell 2 is within 1 to 7 but holds a separator, so it gets a message of its own.
  const std::pair<const char*, const char*> cases[] = {
      {"type 300 1j", "bad cell: 300 (not in 1 to 7)"},
      {"type 2 1j", "cell 2 is a separator"},
      {"switch 300", "bad translation: 300 (not in 0 to 127)"},
      {"select John 3:16-300", "bad through-verse: 300 (not in 16 to 255)"},
      {"select John 3:0", "bad verse: 0 (not in 1 to 255)"},
  };
  for (const auto& [line, error] : cases) {
    // The script file is overwritten for each case, so one bad line is tested at a time and the
    // exit code belongs to it.
    test::WriteFile(dir.file("s.txt"), std::string(line) + "\n");
    const test::ProcessResult r =
        test::RunProbe("zvprobe-libraries", {"scripture", dir.path(), dir.file("s.txt")});
    EXPECT_EQ(r.exit_code, 1) << line << "\n" << r.out << r.err;
    EXPECT_NE(r.err.find(std::string("error: ") + error), std::string::npos) << line << "\n" << r.err;
  }
}

// Collection 3 of the profile's collections database holds the verses with
// "abc", in the translations that Translations names ("" : no such rule).
void MakeCollection(const std::string& Folder, const std::u16string& Translations) {
  const std::string file = Folder + "/" + DatabaseFileName(ldbCollections);
  ASSERT_TRUE(TzvDatabase::CreateDB(ldbCollections, file, u""));
  ThxSQLDB db(file, u"");
  // The rows hang together by their numbers: collection 3 owns detail 30, and the conditions refer
  // to detail 30. Tests open the collection by the ID 3.
  db.ExecSQL(u"INSERT INTO collection (rowid, parent_id, collection_type, name) VALUES (3, 0, 1, 'c')");
  db.ExecSQL(u"INSERT INTO detail (rowid, collection_id, use_rules, match_type) VALUES (30, 3, 1, 0)");
  db.ExecSQL(u"INSERT INTO condition (detail_id, field, condition, value1) VALUES (30, 'scripture', 9, 'abc')");
  // The rule's value may hold quotes and line breaks, so it is quoted for SQL. With an empty
  // argument no row is inserted, which leaves the translations unrestricted.
  if (!Translations.empty())
    db.ExecSQL(u"INSERT INTO condition (detail_id, field, condition, value1) VALUES (30, 'translation', 0, " +
               SingleQuoted(Translations) + u")");
}

TEST_F(ScriptureSelectorTest, ACollectionSearchesTheTranslationsItsRulesName) {
  // The second rule holds one translation per line, with 2, the ID of XYZ, in the last field. The
  // comma inside the quoted name must not split it, and the line without a number adds nothing.
  const struct {
    const char16_t* Translations;
    const char* Rows;
  } cases[] = {{u"", "ABC Genesis 1:1, XYZ Genesis 1:1"},
               {u"\"Other, Bible\",x,2\r\nnot a number,x,y", "XYZ Genesis 1:1"}};
  for (const auto& c : cases) {
    test::TempDir data;
    MakeCollection(data.path(), c.Translations);
    Selector->SetDataPath(data.path());
    // Setting the library to -1 leaves no single translation chosen, so the rows come from the
    // collection and may span several.
    Selector->SetLibraryID(-1);
    Selector->SetCollectionID(3);
    Selector->RefreshCollection();
    Drain();
    std::string rows;
    for (int i = 1; i <= Selector->Count(); ++i)
      rows += (rows.empty() ? "" : ", ") + Field(i, u"translation") + " " + Field(i, u"reference");
    EXPECT_EQ(rows, c.Rows) << Utf16ToUtf8(c.Translations);
    // Moves the selector back to the fixture's folder before this round's temporary folder is
    // removed.
    Selector->SetDataPath(Dir.path());
  }
}

TEST_F(ScriptureSelectorTest, RemovingFromACollectionAsksAndExcludesOnYes) {
  test::TempDir data;
  MakeCollection(data.path(), u"");
  Selector->SetDataPath(data.path());
  Selector->SetLibraryID(-1);
  Selector->SetCollectionID(3);
  Selector->RefreshCollection();
  Drain();
  ASSERT_EQ(Selector->Count(), 2);
  std::vector<std::string> asked;
  bool answer = false;
  // The handler captures answer by reference, so changing the variable later changes the reply
  // without installing a new handler.
  Selector->OnConfirmRemove = [&](const std::u16string& Caption, const std::u16string& Text) {
    asked.push_back(Utf16ToUtf8(Caption) + ": " + Utf16ToUtf8(Text));
    return answer;
  };
  // Row 2 is Genesis 1:1 in XYZ, so after the removal the ABC row must be the one left.
  Selector->SetSelectedIndex(2);
  ASSERT_TRUE(Selector->CanDelete());
  Selector->DeleteSelected();
  Drain();
  EXPECT_EQ(Selector->Count(), 2) << "No deletes nothing";
  answer = true;
  Selector->DeleteSelected();
  Drain();
  // Both attempts asked, the refused one included. The removal excludes the verse from the
  // collection; the translation file is not what changes.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], "Remove from Collection: Are you sure you want to remove this reference from the collection?");
  ASSERT_EQ(Selector->Count(), 1);
  EXPECT_EQ(Field(1, u"translation"), "ABC");
}

TEST_F(ScriptureSelectorTest, WordWrapIsSavedWithTheLayoutAndReachesTheScriptureCell) {
  auto* cell = dynamic_cast<ThxSelectorTextCell*>(
      Selector->Layouts(0)->Views(Selector->Layouts(0)->IndexOfView(u"Main"))->GetItemByName(u"scripture"));
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(cell->WordWrap());
  int changes = 0;
  Selector->OnWordWrapChange = [&](ThxComponent*) { ++changes; };
  ThxXMLDocument doc;
  pugi::xml_node root = doc.Document().append_child("layout");
  Selector->WriteExtraLayoutSettings(doc, root);
  // True is stored as "-1". The document keeps this value while the property is switched off
  // below, so reading it back has something to restore.
  EXPECT_STREQ(root.child("wordwrap").text().as_string(), "-1");
  Selector->SetWordWrap(false);
  EXPECT_FALSE(cell->WordWrap());
  EXPECT_EQ(changes, 1);
  Selector->ReadExtraLayoutSettings(doc, root);
  EXPECT_TRUE(Selector->WordWrap());
  EXPECT_TRUE(cell->WordWrap());
  // One call for switching off and one for the restored setting: reading a layout notifies just as
  // a direct change does.
  EXPECT_EQ(changes, 2);
}

TEST_F(ScriptureSelectorTest, TheLocatorShowsTheFocusedPassageAndTypedReferencesSelect) {
  auto locator = std::make_unique<ThxLocator>(nullptr);
  // The selector is handed a plain pointer to a locator that this test owns, so it is detached
  // again at the end, before the locator is destroyed.
  Selector->SetLocator(locator.get());
  ThxCustomIncEdit& edit = *locator->IncEdit();
  EXPECT_EQ(edit.Format(), u"A nn:nn\\-nn)");
  EXPECT_TRUE(edit.AllowPartialSelect());
  Select({"John 3:16", "John 3:17", "John 3:18"});
  Selector->UpdateLocatorValue();
  EXPECT_EQ(edit.Text(), u"John 3:16-18");
  EXPECT_FALSE(locator->GroupMode());
  // Typed: "1 J" for the book, then the chapter and verse.
  std::u16string text = u"1 John 1:2", map = edit.FormatMap();
  int caret = 0;
  ThxDataSourceScripture& source = *Selector->DataSourceScripture();
  std::u16string book = u"1j";
  // Each lookup records its part in the data source's lookup position: first the book, then
  // through cell 5 the verse. ValidateData afterwards turns the typed reference into the selected
  // row.
  ASSERT_TRUE(source.LookUpValue(1, book, caret));
  std::u16string verse = u"2";
  ASSERT_TRUE(source.LookUpValue(5, verse, caret));
  Selector->ValidateData(text, map, caret);
  EXPECT_EQ(Selection(), "ABC 1 John 1:2");
  Selector->SetLocator(nullptr);
}

TEST_F(ScriptureSelectorTest, GroupNavigationMovesBetweenSelectedPassagesAndWraps) {
  Select({"John 3:1", "John 3:2", "John 3:16"});
  ThxDataSourceScripture& source = *Selector->DataSourceScripture();
  // The selection forms two passages, verses 1-2 and verse 16, and the focus starts on verse 1. A
  // step goes from passage to passage, so the next stop is 16 and not verse 2.
  source.GroupNavigate(noNext);
  EXPECT_EQ(Selector->ItemIndex(), Row("John 3:16"));
  source.GroupNavigate(noNext);
  EXPECT_EQ(Selector->ItemIndex(), Row("John 3:2")) << "wrapped; the focus on the passage's last row";
  source.GroupNavigate(noPrev);
  EXPECT_EQ(Selector->ItemIndex(), Row("John 3:16"));
  // This step wraps back to verses 1-2, so the clear that follows happens with the focus there: it
  // keeps the focused passage and drops verse 16.
  source.GroupNavigate(noPrev);
  source.GroupNavigate(noClear);
  EXPECT_EQ(Selection(), "ABC John 3:1, ABC John 3:2");
}

}  // namespace
}  // namespace zv
