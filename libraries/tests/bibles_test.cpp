// Bible translation files, the installed list, open translations, typed
// references and the word search, on translation files written at test time.
#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "HX.Bibles.h"
#include "HX.Bitmap.h"
#include "HX.SearchUtils.h"
#include "HX.Thread.h"
#include "HX.SQLiteDB.h"
#include "HX.WordWrapUtils.h"
#include "ZV.ScheduleFile2009.h"
#include "bible_writer.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using C = ThxBibleConnections;

// Gives each test an empty plug-in folder and a measurer with fixed character widths, so expected
// widths do not depend on installed fonts. The translation list and the measurer are global, so
// TearDown clears both for the next test.
class BiblesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The closing slash matters, as the tests append file names directly.
    Plugins = Dir.path() + "/plugins/";
    std::filesystem::create_directories(Plugins);
    RegisterTextMeasurer(std::make_shared<ThxFixedPitchMeasurer>());
  }
  void TearDown() override {
    FreeBibleTranslations();
    RegisterTextMeasurer(nullptr);
  }
  // The final false leaves the folder watch off, so new files are picked up when a test calls
  // Refresh().
  void Install() { CreateBibleTranslations(Plugins, Dir.file("settings/Bible.ini"), Dir.file("local"), false); }
  // Reads the file afresh on each call, so a test sees what has really been saved.
  std::string Settings() { return test::ReadFile(Dir.file("settings/Bible.ini")); }

  test::TempDir Dir;
  std::string Plugins;
};

TEST(BibleIds, PackAndUnpackEveryField) {
  // The values are translation, book, chapter, verse, through-verse count, offset and length.
  ThxBibleIDRec r{3, 43, 3, 16, 2, 12345, 77};
  const uint64_t id = C::ParseBibleIDRec(r);
  EXPECT_EQ(C::ParseBibleID(id), r);
  EXPECT_EQ(C::ParseBibleIDTranslation(id), 3);
  EXPECT_EQ(C::ParseBibleIDThruVerseCount(id), 2);
  EXPECT_EQ(C::VerseKey(id), uint32_t(id >> 32) & ~3u);
  // A field out of its width cannot spill into its neighbours.
  ThxBibleIDRec wide{200, 43, 3, 16, 40, 1 << 20, 2000};
  const ThxBibleIDRec back = C::ParseBibleID(C::ParseBibleIDRec(wide));
  EXPECT_EQ(back.Translation, 200 & 0x7F);
  EXPECT_EQ(back.BookNo, 43);
  EXPECT_EQ(back.ThruVerse, 40 & 0x1F);
  EXPECT_EQ(back.VerseLength, 2000 & 0x3FF);
  // In a range the fifth value is the last verse itself, 18, and not a count of further verses.
  // Offset and length are dropped, which leaves the low 26 bits zero.
  ThxBibleIDRec range{2, 43, 3, 16, 18, 5, 5};
  const uint64_t rid = C::ParseBibleIDRangeRec(range);
  EXPECT_EQ(rid & ((1u << 26) - 1), 0u);
  EXPECT_EQ(C::ParseBibleIDThruVerseNo(rid), 18);
  EXPECT_EQ(C::ParseBibleIDRange(rid).VerseNo, 16);
  EXPECT_EQ(C::ParseBibleIDRange(rid).Offset, 0);
  EXPECT_LT(C::CompareBookChapterVerse(C::ParseBibleIDRec({1, 1, 1, 2}), C::ParseBibleIDRec({1, 1, 1, 3})), 0);
  // The translation starts at bit 57 and the book at bit 50, so plain number order sorts by
  // translation first and then by book.
  EXPECT_EQ(C::GetMinBookID(2, 43), (uint64_t(2) << 57) | (uint64_t(43) << 50));
}

TEST(BibleStreams, TheTrailerDecidesAndTwoLeadingBytesAreSkipped) {
  EXPECT_EQ(DecodeBibleStream(test::CompressedString("\x01\x02Hello", false)), "Hello");
  EXPECT_EQ(DecodeBibleStream("plain text"), "plain text") << "no trailer: taken whole";
  std::string shortTrailer = test::CompressedString("\x01\x02Hello", false);
  // The second byte from the end is the low byte of the trailer length. With 7 instead of 8 the
  // trailer no longer counts as one, and the whole string comes back as it is.
  shortTrailer[shortTrailer.size() - 2] = 7;  // trailer length below 8
  EXPECT_EQ(DecodeBibleStream(shortTrailer), shortTrailer);
  // The trailer is intact here, so unpacking is tried and the damaged body raises.
  EXPECT_THROW(DecodeBibleStream(test::CompressedString("\x01\x02Hello", true)), EzvScheduleFileDamaged);
  EXPECT_EQ(NormalizeBibleString(u"\u00C9sa\u00EFe \u00F1 \u00F5"), u"Esaie n \u00F5");
}

TEST_F(BiblesTest, TheLaterFileOfOneTranslationNumberIsListedAndIdsUseSevenBits) {
  test::WriteBible(Plugins + "a.zvb", test::SmallBible(2, "OLD"));
  // 130 & 0x7F is 2, the number a.zvb already uses, so the two files compete for one place.
  test::WriteBible(Plugins + "b.zvb", test::SmallBible(130, "NEW"));  // 130 -> translation 2
  test::TBibleFile noHeader = test::SmallBible(4, "NOH");
  noHeader.HeaderRow = false;
  test::WriteBible(Plugins + "c.zvb", noHeader);
  std::ofstream(Plugins + "d.zvb") << "not a database at all, just text that is long enough to be read";
  Install();
  ThxBibleTranslations& b = *BibleTranslations();
  // Four files were written and translation 2 is the highest one listed; a count of 3 fits the
  // places 0 to 2, not the number of files.
  EXPECT_EQ(b.Count(), 3);
  ASSERT_TRUE(b.Items(2));
  EXPECT_EQ(b.Items(2)->AbbrevName, u"NEW");
  EXPECT_FALSE(b.Items(4)) << "no header row: not listed";
  EXPECT_FALSE(b.Items(99));
  EXPECT_TRUE(std::filesystem::exists(b.BibleCachePath()));
  EXPECT_EQ(std::filesystem::path(b.BibleCachePath()).filename(), "biblewraps.2.db");
}

TEST_F(BiblesTest, HiddenTranslationsAreSavedAndReadBack) {
  for (int t : {3, 5, 6}) test::WriteBible(Plugins + std::to_string(t) + ".zvb", test::SmallBible(t, "T"));
  Install();
  int told = 0;
  BibleTranslations()->CreateCallBackHandle([&](ThxBibleTranslations&, ThxBibleCallBackReasonType r) {
    // Adds 1 for a visibility change and 0 for other reasons.
    told += r == bcrtVisibleChanged;
  });
  // Hidden in the order 5, 3 but saved as 3,5, so the setting is sorted and does not keep the
  // order of the calls.
  BibleTranslations()->Items(5)->SetVisible(false);
  BibleTranslations()->Items(3)->SetVisible(false);
  EXPECT_EQ(told, 2);
  EXPECT_NE(Settings().find("Removed_Bibles=3,5"), std::string::npos) << Settings();
  BibleTranslations()->SetLastBibleTranslation(6);
  // The list is built again, so the items are fetched anew below; their hidden state has to
  // survive this.
  BibleTranslations()->Refresh();
  EXPECT_FALSE(BibleTranslations()->Items(3)->Visible());
  EXPECT_TRUE(BibleTranslations()->Items(6)->Visible());
  EXPECT_EQ(BibleTranslations()->LastBibleTranslation(), 6);
  BibleTranslations()->Items(3)->SetVisible(true);
  BibleTranslations()->Items(5)->SetVisible(true);
  EXPECT_NE(Settings().find("Removed_Bibles="), std::string::npos);
  // With the last hidden number gone the value must be empty, with no comma left behind.
  EXPECT_EQ(Settings().find("Removed_Bibles=,"), std::string::npos);
}

TEST_F(BiblesTest, ANewFileReplacesItsFileBetweenDisconnectAndReconnectOnlyWithAHeaderRow) {
  test::WriteBible(Plugins + "x.zvb", test::SmallBible(1, "OLD"));
  test::WriteBible(Plugins + "y.zvb", test::SmallBible(2, "KEEP"));
  Install();
  // The .new file waits beside x.zvb until Refresh() puts it in place.
  test::WriteBible(Plugins + "x.new", test::SmallBible(1, "NEW"));
  test::TBibleFile partial = test::SmallBible(2, "HALF");
  partial.HeaderRow = false;  // a copy still in progress
  test::WriteBible(Plugins + "y.new", partial);
  std::vector<std::string> seen;
  int closing = 0;
  // The callback captures closing by reference, because the handle is not known until
  // CreateCallBackHandle returns. By the time it is called, the variable holds the right number.
  closing = BibleTranslations()->CreateCallBackHandle([&](ThxBibleTranslations& s, ThxBibleCallBackReasonType) {
    s.CloseCallBackHandle(closing);  // closing during the walk must not break it
  });
  BibleTranslations()->CreateCallBackHandle([&](ThxBibleTranslations&, ThxBibleCallBackReasonType r) {
    // Whether x.new still exists at the moment of the call shows the order: the disconnect comes
    // before the replacement and the reconnect after it.
    seen.push_back(std::string(r == bcrtDisconnect ? "disconnect" : "reconnect") +
                   (std::filesystem::exists(Plugins + "x.new") ? " pending" : " installed"));
  });
  BibleTranslations()->Refresh();
  // Exactly one pair is expected: y.new has no header row and must not cause a second disconnect.
  EXPECT_EQ(seen, (std::vector<std::string>{"disconnect pending", "reconnect installed"}));
  EXPECT_EQ(BibleTranslations()->Items(1)->AbbrevName, u"NEW");
  EXPECT_EQ(BibleTranslations()->Items(2)->AbbrevName, u"KEEP");
  EXPECT_TRUE(std::filesystem::exists(Plugins + "y.new")) << "left alone";
}

// The plug-in folder's real watch installs a new file and reconnects the
// clients on the main thread. The file is written again while it waits, in
// case the watch's first scan met it and recorded it as present.
TEST_F(BiblesTest, TheFolderWatchInstallsANewFile) {
  test::WriteBible(Plugins + "x.zvb", test::SmallBible(1, "OLD"));
  // The final true turns on the folder watch, which the other tests leave off.
  CreateBibleTranslations(Plugins, Dir.file("settings/Bible.ini"), Dir.file("local"), true);
  int reconnects = 0;
  BibleTranslations()->CreateCallBackHandle([&](ThxBibleTranslations&, ThxBibleCallBackReasonType r) {
    reconnects += r == bcrtReConnect;
  });
  const auto installed = [] { return BibleTranslations()->Items(1)->AbbrevName == u"NEW"; };
  // A generous limit for slow machines; the loop ends as soon as the new name appears.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!installed() && std::chrono::steady_clock::now() < end) {
    if (!std::filesystem::exists(Plugins + "x.new")) {
      // Written under another name and then renamed, so the watch cannot meet a half-written .new
      // file.
      test::WriteBible(Plugins + "x.tmp", test::SmallBible(1, "NEW"));
      std::filesystem::rename(Plugins + "x.tmp", Plugins + "x.new");
    }
    // Each round waits up to three seconds while CheckSynchronize runs the work queued for this
    // thread. Without that call the reconnect could not reach the test, which occupies the main
    // thread.
    const auto round = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!installed() && std::chrono::steady_clock::now() < round) ThxThread::CheckSynchronize(20);
    if (!installed() && std::filesystem::exists(Plugins + "x.new"))
      std::filesystem::last_write_time(Plugins + "x.new", std::filesystem::file_time_type::clock::now());
  }
  EXPECT_TRUE(installed());
  EXPECT_GE(reconnects, 1);
  EXPECT_FALSE(std::filesystem::exists(Plugins + "x.new"));
}

TEST_F(BiblesTest, TextsCountsJoinedVersesAndTheBookMap) {
  test::TBibleFile f = test::SmallBible(1, "KJV");
  f.Books[1].RowID = 43;  // rowids 1, 43: the book map
  f.Books[1].JoinAt = 16;
  f.Books[0].Chapters[0][0] = "In the [beginning]";
  test::WriteBible(Plugins + "kjv.zvb", f);
  Install();
  ThxBibleConnections c;
  ASSERT_TRUE(c.OpenBibleTranslation(1));
  // An unknown number gives false, whereas a listed file that cannot be read raises, as a later
  // test shows.
  EXPECT_FALSE(c.OpenBibleTranslation(9));
  ThxBibleConnectionPtr k = c.Items(1);
  // Chapter 3 has 16 entries for its 18 verses: 15 single ones and one that holds 16 to 18.
  EXPECT_EQ(k->BibleIDs().Count(), 3 + 2 + 2 + 16);
  EXPECT_EQ(c.GetBookName({1, 43}, false), u"John");
  EXPECT_EQ(c.GetBookName({1, 43}, true), u"Jn");
  EXPECT_EQ(c.GetBookName({1, 44}, false), u"");
  EXPECT_EQ(c.GetChapterCount(1, 43), 3);
  EXPECT_EQ(c.GetVerseCount(1, 43, 3), 18) << "book_info counts the verses, not the entries";
  // Chapters count from 1, so 0 and 4 lie on either side of John's three.
  EXPECT_EQ(c.GetVerseCount(1, 43, 0), 0);
  EXPECT_EQ(c.GetVerseCount(1, 43, 4), 0);
  EXPECT_EQ(c.GetVerseCount(2, 43, 3), 0) << "not open";
  EXPECT_EQ(c.GetScriptureText(k->BibleIDs()[0]), u"In the beginning") << "KJV loses its brackets";
  // The entry at 16 holds 16 to 18.
  const auto ids = k->BibleIDs().Values();
  const auto joined = std::find_if(ids.begin(), ids.end(), [](uint64_t id) {
    return C::ParseBibleIDChapterNo(id) == 3 && C::ParseBibleIDVerseNo(id) == 16;
  });
  ASSERT_NE(joined, ids.end());
  EXPECT_EQ(C::ParseBibleIDThruVerseCount(*joined), 2);
  EXPECT_EQ(c.GetScriptureText(*joined), u"John 3:16 text John 3:17 text John 3:18 text");
  EXPECT_EQ(k->ReadCopyright(), u"Copyright test");
  // The letters match without regard to case and are completed to the full name. The result 2 is
  // John's place in the file, not its book number 43.
  std::u16string partial = u"jo";
  EXPECT_EQ(k->GetPartialBook(partial), 2);
  EXPECT_EQ(partial, u"John");
  // A verse run past the book text is empty.
  ThxBibleIDRec past = C::ParseBibleID(*joined);
  // The id still names a real verse, but its offset lies far beyond the text of the book.
  past.Offset = 100000;
  EXPECT_EQ(c.GetScriptureText(past), u"");
}

TEST_F(BiblesTest, HostileFilesGiveEmptyTextsAndClearErrors) {
  test::TBibleFile f = test::SmallBible(1, "ABC");
  f.BreakZlibOfFirstBook = true;
  f.Books[1].Chapters0 = 250;  // claims 250 chapters with three counts
  test::WriteBible(Plugins + "broken.zvb", f);
  Install();
  ThxBibleConnections c;
  ASSERT_TRUE(c.OpenBibleTranslation(1)) << "a damaged book does not fail the open";
  ThxBibleConnectionPtr k = c.Items(1);
  EXPECT_EQ(c.GetScriptureText(k->BibleIDs()[0]), u"") << "the broken book is empty";
  // Genesis has three entries, so index 3 is the first one of John.
  EXPECT_EQ(c.GetScriptureText(k->BibleIDs()[3]), u"John 1:1 text") << "the other books still read";
  // book_info claims 250 chapters but has counts for three, so chapter 200 passes the claimed
  // number and still has no byte to read.
  EXPECT_EQ(c.GetVerseCount(1, 2, 200), 0) << "a count beyond the blob";
  {
    // A verse list cut inside a value and out of order.
    sqlite3* db = nullptr;
    SQLite3().sqlite3_open((Plugins + "broken.zvb").c_str(), &db);
    // Genesis has three ids of eight bytes, 24 in all. Starting at byte 9 leaves 16 bytes, and the
    // first eight then follow, so the verses are stored in the order 2, 3, 1.
    SQLite3().sqlite3_exec(db, "UPDATE books SET verse_info = substr(verse_info, 9, 20) || substr(verse_info, 1, 8), "
                     "book_info = X'' WHERE rowid = 1", nullptr, nullptr, nullptr);
    SQLite3().sqlite3_close(db);
  }
  // Drops the open translation, so that the next open reads the changed file.
  c.SetItems(1, nullptr);
  ASSERT_TRUE(c.OpenBibleTranslation(1));
  const auto ids = c.Items(1)->BibleIDs().Values();
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  EXPECT_EQ(c.Items(1)->GetChapterCount(1), 0) << "an empty book_info has no chapters";
  // A file that is no database: listing skips it, opening it says why.
  std::ofstream(Plugins + "broken.zvb", std::ios::trunc) << std::string(4096, 'x');
  c.SetItems(1, nullptr);
  // The list was built before the file was overwritten, so translation 1 is still known and
  // opening it gets as far as reading the file.
  EXPECT_ANY_THROW(c.OpenBibleTranslation(1));
  BibleTranslations()->Refresh();
  EXPECT_FALSE(BibleTranslations()->Items(1));
}

TEST_F(BiblesTest, WordWidthsAreCachedAndListedPerVerse) {
  test::WriteBible(Plugins + "a.zvb", test::SmallBible(1, "ABC"));
  Install();
  ThxBibleConnections c;
  ASSERT_TRUE(c.OpenBibleTranslation(1));
  c.LoadWordWrapListCache(1, u"Sans", 10);
  const ThxWordWrapList built = c.Items(1)->WordWrapList();
  ASSERT_EQ(int(built.size()), c.Items(1)->BibleIDs().Count());
  // Each width includes the space after the word: "In " has three characters and so 30 pixels.
  EXPECT_EQ(built[0], (ThxWordWrapCodes{30, 40, 90})) << "\"In \", \"the \", \"beginning\": ten pixels a character";
  // Another client reads them from the cache.
  ThxBibleConnections other;
  ASSERT_TRUE(other.OpenBibleTranslation(1));
  other.LoadWordWrapListCache(1, u"SANS", 10);
  EXPECT_EQ(other.Items(1)->WordWrapList(), built);
  // A short cached list is measured again.
  {
    ThxSQLiteDB cache(BibleTranslations()->BibleCachePath(), u"");
    // Two bytes cannot hold the widths of all 25 entries, so the cached row has to be rejected.
    cache.ExecSQL(u"UPDATE word_wrap_cache SET word_wrap_list = X'0300' WHERE translation = 1");
  }
  ThxBibleConnections third;
  ASSERT_TRUE(third.OpenBibleTranslation(1));
  third.LoadWordWrapListCache(1, u"Sans", 10);
  EXPECT_EQ(third.Items(1)->WordWrapList(), built);

  ThxInt64List listed;
  listed.Add(c.Items(1)->BibleIDs()[2]);
  // Fills the ten length bits, giving a number between the first and the second id. A search for
  // the nearest id would land on the second verse and return its widths.
  listed.Add(c.Items(1)->BibleIDs()[0] | 0x3FF);  // not an id of the file: no widths, not the next verse's
  listed.Add(c.Items(1)->BibleIDs()[1]);          // the verse after it still has its own
  listed.Add(C::ParseBibleIDRec({7, 1, 1, 1}));   // a closed translation
  const ThxWordWrapList dims = c.UpdateVarDims(listed);
  // The results keep the order and number of the ids asked for, with an empty entry where nothing
  // is known.
  ASSERT_EQ(dims.size(), 4u);
  EXPECT_EQ(dims[0], built[2]);
  EXPECT_TRUE(dims[1].empty());
  EXPECT_EQ(dims[2], built[1]);
  EXPECT_TRUE(dims[3].empty());
}

TEST_F(BiblesTest, TypedChaptersVersesAndBooks) {
  test::TBibleFile f = test::SmallBible(1, "ABC");
  test::TBibleBook psalms{3, "1 John", "1 Jn", "1Jo", {}};
  // Forty chapters, so that chapter numbers of two digits can be found from their first digit.
  psalms.Chapters.resize(40);
  for (auto& ch : psalms.Chapters) ch = {"a", "b"};
  f.Books.push_back(psalms);
  test::WriteBible(Plugins + "a.zvb", f);
  Install();
  ThxBibleConnections c;
  ASSERT_TRUE(c.OpenBibleTranslation(1));
  // Builds the list of chapters on show, which is narrower than the book: chapter 3 exists in the
  // file but is missing from every list below.
  const auto visible = [](std::initializer_list<int> chapters) {
    ThxInt64List l;
    for (int ch : chapters) l.Add(C::ParseBibleIDRec({1, 3, uint8_t(ch), 1}));
    return l;
  };
  struct Case {
    std::u16string typed;
    std::initializer_list<int> chapters;
    int expected;  // 0: nothing found
  } cases[] = {{u"3", {5, 12, 35}, 35}, {u"1", {12, 15}, 12}, {u"0", {12}, 0}, {u"x", {12}, 0}, {u"9", {12}, 0}};
  for (const Case& t : cases) {
    // Made anew for each case, so one result cannot influence the next.
    ThxBibleIDRec rec{1, 3, 2, 1};
    const bool found = c.GetPartialChapter(t.typed, rec, visible(t.chapters), soAscending);
    EXPECT_EQ(found, t.expected != 0) << Utf16ToUtf8(t.typed);
    if (found) {
      EXPECT_EQ(rec.ChapterNo, t.expected) << Utf16ToUtf8(t.typed);
    }
  }
  ThxInt64List all = c.Items(1)->BibleIDs();
  ThxBibleIDRec rec{1, 1, 1, 1};
  // The digit and the space belong to the name, so the text must be compared as a whole and not
  // split into book and chapter.
  std::u16string book = u"1 j";
  EXPECT_TRUE(c.GetPartialBook(book, rec, all));
  EXPECT_EQ(book, u"1 John");
  EXPECT_EQ(rec.BookNo, 3);
  rec = {1, 2, 3, 1};
  EXPECT_TRUE(c.GetPartialVerse(u"16", rec, all, soAscending));
  EXPECT_EQ(rec.VerseNo, 16);
  // The through verse is stored as the verse number 18, not as a count, and the first verse stays
  // at 16.
  EXPECT_TRUE(c.GetPartialThruVerse(u"18", rec, all, soAscending));
  EXPECT_EQ(rec.VerseNo, 16);
  EXPECT_EQ(rec.ThruVerse, 18);
  std::u16string tran = u"ab";
  EXPECT_TRUE(c.GetPartialTranslation(tran, rec, all));
  EXPECT_EQ(tran, u"ABC");
}

TEST_F(BiblesTest, TheWordSearchEscapesItsWildCardsAndSortingFollowsTheField) {
  test::TBibleFile f = test::SmallBible(1, "ZZZ");
  // The word table refers to verses by this shorter key, here Genesis 1:2 of translation 1.
  const uint32_t key = C::VerseKey(C::ParseBibleIDRec({1, 1, 1, 2}));
  f.Words = {{"abc", {key}}, {"and", {key}}};
  test::WriteBible(Plugins + "a.zvb", f);
  test::WriteBible(Plugins + "b.zvb", test::SmallBible(2, "AAA"));
  Install();
  ThxBibleConnections c;
  ASSERT_TRUE(c.OpenBibleTranslation(1));
  ThxBibleConnectionPtr k = c.Items(1);
  ThxInt64List found;
  ThxScriptureSearchData plain(u"abc", 255);
  k->SearchWords(plain, k->BibleIDs(), found, nullptr);
  ASSERT_EQ(found.Count(), 1);
  EXPECT_EQ(C::ParseBibleIDVerseNo(found[0]), 2);
  // In an SQL LIKE pattern an unescaped _ stands for any one character and would find "abc". The
  // count of 0 also shows that the earlier result was cleared.
  ThxScriptureSearchData wild(u"a_c", 255);
  k->SearchWords(wild, k->BibleIDs(), found, nullptr);
  EXPECT_EQ(found.Count(), 0) << "the _ is no wild card";

  ThxInt64List ids;
  ids.Add(C::ParseBibleIDRec({1, 2, 1, 1}));
  ids.Add(C::ParseBibleIDRec({2, 1, 1, 1}));
  ids.Add(C::ParseBibleIDRec({1, 1, 1, 1}));
  ThxWordWrapList ww{{1}, {2}, {3}};
  // Sorted by abbreviation, not by number: translation 2 is AAA and comes before translation 1,
  // which is ZZZ.
  C::SortBibles(ids, &ww, u"Translation", soAscending);
  EXPECT_EQ(C::ParseBibleIDTranslation(ids[0]), 2) << "AAA first";
  // The widths move with their ids: {2} was second, beside the id of translation 2, and is now
  // first.
  EXPECT_EQ(ww[0], ThxWordWrapCodes{2});
  C::SortBibles(ids, &ww, u"reference", soAscending);
  // By reference the one id in book 2 goes last and takes its width {1} along.
  EXPECT_EQ(C::ParseBibleIDBookNo(ids[2]), 2);
  EXPECT_EQ(ww[2], ThxWordWrapCodes{1});
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST(BibleProbe, ListsTranslationsIdsTextsAndTheHiddenSetting) {
  test::TempDir dir;
  // 130 again becomes translation 2, which is why the probe is expected to print that number.
  test::TBibleFile f = test::SmallBible(130, "ABC");
  f.Books[1].JoinAt = 16;
  test::WriteBible(dir.file("a.zvb"), f);
  test::WriteBible(dir.file("b.zvb"), test::SmallBible(3, "DEF"));
  const test::ProcessResult r =
      test::RunProbe("zvprobe-libraries", {"bible", dir.path(), "--ref", "John 3:16-18", "--hide", "3", "--hide", "2"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("translation 2: ABC"), std::string::npos) << r.out;
  // Hidden as 3 and then 2, but saved in ascending order.
  EXPECT_EQ(test::ProbeValue(r.out, "settings"), "Removed_Bibles=2,3");
  EXPECT_NE(r.out.find("thru-count 2"), std::string::npos) << "one entry holds 16 to 18\n" << r.out;
  EXPECT_NE(r.out.find("John 3:16 text John 3:17 text John 3:18 text"), std::string::npos);

  const test::ProcessResult flow = test::RunProbe(
      "zvprobe-libraries", {"flow", dir.path(), "John 3:16-18", "--size", "1600x900", "--ref-loc", "before"});
  ASSERT_EQ(flow.exit_code, 0) << flow.err;
  EXPECT_EQ(test::ProbeValue(flow.out, "  reference"), "John 3:16-18 (ABC)") << flow.out;
  // The first ten characters hold exactly "16 thru 18"; what follows is not checked.
  EXPECT_EQ(test::ProbeValue(flow.out, "  range").substr(0, 10), "16 thru 18") << flow.out;
}

// References and numbers are checked against the translation before they
// are packed into their bytes: a chapter or verse it lacks is an error, not
// a wrapped number or a list of empty verses; a file without its books
// table is reported, not read through a connection that never opened.
TEST(BibleProbe, ReferencesAndNumbersOutsideTheTranslationAreErrors) {
  test::TempDir dir;
  test::WriteBible(dir.file("a.zvb"), test::SmallBible(1, "ABC"));
  // Each entry needs at least three arguments, as the failure message prints Args[2]. Packed
  // unchecked into a byte, 300 would turn into 44. A through verse may not come before its first
  // verse, so 15 after 16 is refused as well.
  const struct {
    std::vector<std::string> Args;
    const char* Error;
  } cases[] = {
      {{"bible", dir.path(), "--ref", "John 300:1"}, "bad chapter: 300 (not in 1 to 3)"},
      {{"flow", dir.path(), "John 300:1", "--size", "640x360"}, "bad chapter: 300 (not in 1 to 3)"},
      {{"flow", dir.path(), "John 3:16-300", "--size", "640x360"},
       "bad through-verse: 300 (not in 16 to 18)"},
      {{"flow", dir.path(), "John 3:16-15", "--size", "640x360"},
       "bad through-verse: 15 (not in 16 to 18)"},
      {{"bible", dir.path(), "--ref", "John 3:0"}, "bad verse: 0 (not in 1 to 18)"},
      {{"flow", dir.path(), "John 3:1", "--size", "640x360", "--font", "0-300"}, "bad MIN: 0 (not in 1 to 1000)"},
      {{"flow", dir.path(), "John 3:1", "--size", "nanx360"}, "bad W: nan"},
      {{"bible", dir.path(), "--hide", "300"}, "bad --hide N: 300 (not in 0 to 127)"},
  };
  for (const auto& c : cases) {
    const test::ProcessResult r = test::RunProbe("zvprobe-libraries", c.Args);
    EXPECT_EQ(r.exit_code, 1) << c.Args[2] << "\n" << r.out << r.err;
    EXPECT_NE(r.err.find(std::string("error: ") + c.Error), std::string::npos) << r.err;
  }
  test::TempDir broken;
  // The header row is enough for the file to be listed, so the failure appears when the
  // translation is opened, and both commands must report it.
  sqlite3* db = nullptr;
  SQLite3().sqlite3_open(broken.file("nobooks.zvb").c_str(), &db);
  test::Exec(db,
             "CREATE TABLE header (name TEXT, abbrev_name TEXT, id INTEGER, lang_code TEXT, plugin_version "
             "INTEGER, copyright TEXT, license TEXT)");
  test::Exec(db, "INSERT INTO header VALUES ('No books', 'NOB', 1, 'en', 1, '', '')");
  SQLite3().sqlite3_close(db);
  const test::ProcessResult r =
      test::RunProbe("zvprobe-libraries", {"bible", broken.path(), "--ref", "John 3:16"});
  EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
  EXPECT_NE(r.out.find("open failed"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("error: translation 1 could not be opened"), std::string::npos) << r.err;
  const test::ProcessResult flow =
      test::RunProbe("zvprobe-libraries", {"flow", broken.path(), "John 3:16", "--size", "640x360"});
  EXPECT_EQ(flow.exit_code, 1) << flow.out << flow.err;
  EXPECT_NE(flow.err.find("error: translation 1 could not be opened: "), std::string::npos) << flow.err;
}

// A passage divided over three slides, the reference on the group's last
// slide only: each slide rendered as the output shows it equals its
// golden, made on our stack with the test fonts. The passage is fitted at
// its own 20 points, at twice that on an output twice the size, and below
// it on a smaller one: the same three slides each time, one verse each.
TEST(BibleProbe, FlowedSlidesRenderAsTheGoldens) {
  test::TempDir dir;
  test::WriteBible(dir.file("a.zvb"), test::SmallBible(130, "ABC"));
  const std::string out = dir.file("png");
  std::filesystem::create_directory(out);
  // Size and points double together from the first case to the second, so the line breaks should
  // agree. The third allows 12 to 14 points on a smaller output.
  const struct {
    const char* Size;
    const char* Font;
    const char* Golden;
  } cases[] = {
      {"240x50", "20-20", "flow-group-"},
      {"480x100", "40-40", "flow-group-40pt-"},
      {"160x40", "12-14", "flow-group-14pt-"},
  };
  // Each run writes the same file names into one folder, so its images are compared before the
  // next run replaces them.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Golden);
    const test::ProcessResult flow =
        test::RunProbe("zvprobe-libraries", {"flow", dir.path(), "John 3:16-18", "--size", c.Size, "--reflow",
                                             "--ref-loc", "group", "--font", c.Font, "--png", out});
    ASSERT_EQ(flow.exit_code, 0) << flow.err;
    // Three verses make three slides; a fourth would mean that the text was divided differently.
    EXPECT_EQ(flow.out.find("item 4"), std::string::npos) << flow.out;
    for (int i = 1; i <= 3; ++i) {
      SCOPED_TRACE(i);
      const std::string name = "item" + std::to_string(i) + ".png";
      EXPECT_NE(flow.out.find("png: " + out + "/" + name), std::string::npos) << flow.out;
      const QImage got(QString::fromStdString(out + "/" + name));
      const QImage want(QString::fromStdString(test::TestData(std::string("scripture/") + c.Golden + name)));
      // Checked before the comparison, because two images that both failed to load would count as
      // equal.
      ASSERT_FALSE(got.isNull());
      ASSERT_FALSE(want.isNull());
      // Both are brought to one pixel format, so the comparison does not depend on how each PNG
      // was stored.
      EXPECT_EQ(got.convertToFormat(QImage::Format_ARGB32), want.convertToFormat(QImage::Format_ARGB32));
    }
  }
  // An output this wide must be refused with a message that names the limit.
  const test::ProcessResult huge = test::RunProbe(
      "zvprobe-libraries", {"flow", dir.path(), "John 3:16", "--size", "100000x10", "--png", out});
  EXPECT_NE(huge.exit_code, 0);
  EXPECT_NE(huge.err.find("at most"), std::string::npos) << huge.err;
}

}  // namespace
}  // namespace zv
