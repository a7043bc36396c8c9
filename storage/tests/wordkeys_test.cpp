// Search keys in the databases: the key writers, the key search over songs
// (also through the probe) and the smart-collection rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "HX.AdvEditTextUtils.h"
#include "HX.SearchUtils.h"
#include "ZV.DBSchemas.h"
#include "ZV.ProfileDB.h"
#include "storage_test_util.h"

namespace zv {
namespace {

// The file types given to OpenFileTypeDB: the song fixture opens the first, the media fixture the
// second.
constexpr int32_t kSong = 6, kVideo = 1;

// A failed run is recorded with its error text and does not stop the test; the output is returned
// either way.
std::string Out(const test::ProcessResult& r) {
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return r.out;
}

TEST(SongSearchProbe, AddedSongsAreFoundByPartialWordsPhrasesAndApostrophes) {
  test::TempDir dir;
  // Returns the whole result instead of the output, because the last checks expect runs that fail
  // and read their exit code and error text.
  const auto probe = [&](std::vector<std::string> args) { return test::RunProbe("zvprobe-storage", args); };
  probe({"createdb", dir.path(), "en_US"});
  EXPECT_EQ(Out(probe({"addsong", dir.path(), "Amazing Grace", "John Newton", test::TestData("songs/amazing.rtf")})),
            "1\n");
  EXPECT_EQ(Out(probe({"addsong", dir.path(), "Alone", "Someone", test::TestData("songs/grace.rtf")})), "2\n");
  struct Case {
    const char* query;
    const char* ids;
  };
  const Case cases[] = {
      {"amaz", "1\n2\n"},                  // prefix of the last word
      {"amaz grace", ""},                  // earlier words are whole words
      {"amazing gra", "1\n2\n"},
      {"\"amazing grace\"", "1\n"},        // next to each other in one field
      {"\"grace amazing\"", ""},
      {"\"alone amazing\"", "2\n"},
      {"don't", "2\n"},                    // stored from don\u2019t as dont
      {"dont", "2\n"},
      {"newton sound", "1\n"},             // words in different fields
      {"\"newton sound\"", ""},            // but a phrase within one field
      {"*ewto", "1\n"},
      {"zzz", ""},
      {"", ""},
  };
  // The ids are compared as printed, one per line, so a query that finds nothing must print
  // nothing at all; that includes the empty query.
  for (const Case& c : cases) EXPECT_EQ(Out(probe({"search", dir.path(), "songs", c.query})), c.ids) << c.query;

  // Retitling keeps the keys of the lyrics.
  EXPECT_EQ(Out(probe({"retitle", dir.path(), "1", "Sweet Hour"})), "1\n");
  // The printed number is the key's field bits. Here the lyrics bit is 1 and the title bit is 2:
  // "grace" falls back to 1 when it leaves the title, "hour" is new in the title with 2, and
  // "sweet" is in both, 1|2 = 3.
  const std::string keys = Out(probe({"songkeys", dir.path(), "1"}));
  EXPECT_NE(keys.find("\ngrace\t1\n"), std::string::npos) << keys;
  EXPECT_NE(keys.find("\namazing\t1\n"), std::string::npos) << keys;
  EXPECT_NE(keys.find("\nsweet\t3\n"), std::string::npos) << keys;
  EXPECT_NE(keys.find("\nhour\t2\n"), std::string::npos) << keys;
  // The title no longer holds the phrase, so this match has to come from the lyrics.
  EXPECT_EQ(Out(probe({"search", dir.path(), "songs", "\"amazing grace\""})), "1\n");
  EXPECT_EQ(Out(probe({"search", dir.path(), "songs", "hour"})), "1\n");

  const test::ProcessResult bad = probe({"search", dir.path(), "hymns", "x"});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_NE(bad.err.find("error: unknown library: hymns"), std::string::npos);
  EXPECT_EQ(probe({"search", dir.file("none"), "songs", "x"}).exit_code, 1);
}

class SongKeys : public ::testing::Test {
 protected:
  // Creates the song, key and lyrics files, then opens them through one connection, which is why
  // the helpers can name song, word_list and songwords.word in the same session. A failed ASSERT
  // here keeps the test body from running.
  void SetUp() override {
    for (int index : {ldbSongs, ldbSongKeys, ldbSongWords})
      ASSERT_TRUE(TzvDatabase::CreateDB(index, files.GetDataPath() + DatabaseFileName(index), u""));
    db = TzvDatabase::OpenFileTypeDB(files.GetDataPath(), kSong, false, table, uid);
    ASSERT_TRUE(db);
  }

  // Adds a song the way a caller has to: the row first, since its new rowid links the lyrics and
  // the keys, then the lyrics, then the keys. The lyrics are pasted into the RTF as they are, so a
  // test may pass RTF escapes in them.
  int64_t AddSong(const std::u16string& title, const std::u16string& author, const std::u16string& lyrics) {
    ThxDataSet song;
    song.AddField(u"rowid", dtInt64);
    ThxField* t = song.AddField(u"title", dtStr);
    ThxField* a = song.AddField(u"author", dtStr);
    song.AddRecord();
    t->SetAsString(title);
    a->SetAsString(author);
    db->Insert(song, table, u"rowid");
    const int64_t id = song.FindField(u"rowid")->AsInt64();
    const std::u16string rtf = u"{\\rtf1\\ansi " + lyrics + u"\\par}";
    db->ExecSQL(FormatSQL(u"INSERT INTO songwords.word (song_id, words) VALUES (%d, %s)", id, SingleQuoted(rtf)));
    // The lyrics field joins the data set after the insert, so the insert deals with the song
    // table's own columns, while AddSongWords below sees title, author and lyrics together.
    song.AddField(u"words", dtRTF)->SetAsString(rtf);
    TzvDatabase::AddSongWords(*db, song, id);
    return id;
  }

  // Reads the field bits of one word for one link. The tests compare the whole value, so a stray
  // bit fails them as much as a missing one.
  int Flag(int64_t id, const std::u16string& word) {
    return static_cast<int>(db->ExecSQLResultInt(
        FormatSQL(u"SELECT k.field_flag FROM word_list w JOIN word_key k ON w.rowid=k.word_list_id "
                  u"WHERE k.link_id=%d AND w.word=%s",
                  id, SingleQuoted(word))));
  }

  // Starts with all songs in rowid order as candidates and lets SearchWordKeys narrow that list in
  // place. The mask picks the fields that count; 255 covers all eight field bits. The search takes
  // the last index of the flags, not their number, hence size minus one.
  std::vector<uint64_t> Search(const std::u16string& text, int32_t mask = 255) {
    ThxInt64List ids;
    db->ExecSQLWithIntArray(u"SELECT rowid FROM " + table + u" ORDER BY rowid", ids, slaCopy, false);
    ThxSearchData search(text, 255);
    const ThxWordKeyFlagsArray& flags = SongWordKeyFlags();
    SearchWordKeys(nullptr, *db, table, static_cast<int>(flags.size()) - 1, flags, ids, mask, search);
    return ids.ToVector();
  }

  // Changes the title in a loaded row, updates the keys from that row and then writes it back, so
  // the keys are updated while the table still holds the old title. The row carries no lyrics,
  // which is what the callers test: keys from the lyrics must survive.
  void Retitle(int64_t id, const std::u16string& title) {
    std::unique_ptr<ThxDataSet> row =
        db->ExecSQLResultTable(FormatSQL(u"SELECT rowid, title, author FROM %s WHERE rowid=%d", table, id));
    // This ASSERT returns from the helper only; the calling test carries on and fails in its own
    // checks.
    ASSERT_TRUE(row->First());
    row->FindField(u"title")->SetAsString(title);
    const ThxWordKeyFlagsArray& flags = SongWordKeyFlags();
    UpdateWordKeys(*db, *row, u"songkeys", static_cast<int>(flags.size()) - 1, flags, id);
    db->Update(*row, table, u"rowid");
  }

  // Members are destroyed in reverse order, so the connection closes before the folder that holds
  // its files goes. The files object is built from the folder's path and has to stay below it.
  test::TempDir dir;
  TzvFolderLibraryFiles files{dir.path()};
  std::unique_ptr<ThxSQLDB> db;
  std::u16string table, uid;
};

using Ids = std::vector<uint64_t>;

TEST_F(SongKeys, SongWordsAreKeyedWithTheirFieldBits) {
  // "Amazing" and "grace" stand in both title and lyrics, so their keys must carry both bits,
  // while "newton" and "sweet" come from one field each.
  const int64_t id = AddSong(u"Amazing Grace", u"John Newton", u"Amazing grace, how sweet");
  EXPECT_EQ(Flag(id, u"amazing"), wkfWords | wkfTitle);
  EXPECT_EQ(Flag(id, u"grace"), wkfWords | wkfTitle);
  EXPECT_EQ(Flag(id, u"newton"), wkfAuthor);
  EXPECT_EQ(Flag(id, u"sweet"), wkfWords);

  ThxDataSet row;
  // A row without a lyrics field, with a different word in each of the seven others, shows which
  // bit each field sets.
  for (const char16_t* f : {u"title", u"author", u"copyright", u"administrator", u"reference_number", u"description",
                            u"tags"})
    row.AddField(f, dtStr);
  row.AddRecord();
  const char16_t* values[] = {u"t", u"a", u"c", u"ad", u"r", u"d", u"tg"};
  for (int i = 0; i < 7; ++i) row.GetField(i)->SetAsString(values[i]);
  // No song has the id 99; the key writer takes the link as given and does not need the row.
  TzvDatabase::AddSongWords(*db, row, 99);
  EXPECT_EQ(Flag(99, u"t"), wkfTitle);
  EXPECT_EQ(Flag(99, u"a"), wkfAuthor);
  EXPECT_EQ(Flag(99, u"c"), wkfCopyright);
  EXPECT_EQ(Flag(99, u"ad"), wkfAdministrator);
  EXPECT_EQ(Flag(99, u"r"), wkfReferenceNumber);
  EXPECT_EQ(Flag(99, u"d"), wkfDescription);
  EXPECT_EQ(Flag(99, u"tg"), wkfTags);
}

TEST_F(SongKeys, KeyingAWordAgainJoinsItsBitsInsteadOfAddingThem) {
  TaeSortedStringList words(true);
  words.Add(u"grace", wkfTitle);
  // The second call finds the key already there. Adding the bits would turn the title bit 2 into
  // 2+2 = 4, the bit of another field, whereas joining gives 2|2 = 2.
  AddWordKey(*db, words, 7);
  AddWordKey(*db, words, 7);
  EXPECT_EQ(Flag(7, u"grace"), wkfTitle);
  TaeSortedStringList lyrics(true);
  lyrics.Add(u"grace", wkfWords);
  lyrics.Add(u"love", wkfWords | wkfTags);
  AddWordKey(*db, lyrics, 7);
  AddWordKey(*db, lyrics, 7);
  EXPECT_EQ(Flag(7, u"grace"), wkfTitle | wkfWords);
  EXPECT_EQ(Flag(7, u"love"), wkfWords | wkfTags);
  // One word_list row per word, one key per word and link.
  EXPECT_EQ(db->ExecSQLResultInt(u"SELECT count(*) FROM word_list"), 2);
  EXPECT_EQ(db->ExecSQLResultInt(u"SELECT count(*) FROM word_key"), 2);
  // Asking again for a known word returns its row and adds none, so the table still ends at rowid
  // 2.
  EXPECT_EQ(GetOrAddRowID(*db, u"word_list", u"word", u"grace"), GetOrAddRowID(*db, u"word_list", u"word", u"grace"));
  // "grace" and "love" hold rowids 1 and 2, so a new word gets 3. The apostrophe has to reach the
  // table as part of the word.
  EXPECT_EQ(GetOrAddRowID(*db, u"word_list", u"word", u"o'brien"), 3);
}

// The key writer as one statement text per step, each write committed on
// its own: the rows every way of writing keys must leave.
void ReferenceAddWordKey(ThxSQLBase& db, const TaeSortedStringList& words, int64_t link) {
  for (const auto& item : words.Items()) {
    const int64_t word = GetOrAddRowID(db, u"word_list", u"word", item.Text);
    // A key stores the eight field bits, so anything above them in the item's data is cut off.
    const int64_t bits = item.Data & 0xFF;
    // ExecSQL returns the number of rows changed, and 0 means this link has no key for the word
    // yet. SQLite counts a matched row even when its bits stay the same, so a repeated word does
    // not lead to a second insert.
    if (db.ExecSQL(FormatSQL(u"UPDATE word_key SET field_flag=field_flag|%d WHERE link_id=%d AND word_list_id=%d",
                             bits, link, word)) == 0)
      db.ExecSQL(FormatSQL(u"INSERT INTO word_key (link_id, word_list_id, field_flag) VALUES (%d, %d, %d)", link,
                           word, bits));
  }
}

// Writes both tables out as text, rowids included. Two databases compare equal only if words and
// keys were also created in the same order.
std::string KeyRows(ThxSQLBase& db) {
  std::string rows;
  for (const char16_t* query : {u"SELECT rowid, word FROM word_list ORDER BY rowid",
                                u"SELECT rowid, link_id, word_list_id, field_flag FROM word_key ORDER BY rowid"}) {
    std::unique_ptr<ThxDataSet> table = db.ExecSQLResultTable(query);
    for (bool ok = table->First(); ok; ok = table->Next()) {
      for (int f = 0; f < table->FieldCount(); ++f) rows += Utf16ToUtf8(table->GetField(f)->AsString()) + "\t";
      rows += "\n";
    }
  }
  return rows;
}

TEST_F(SongKeys, KeyWritersLeaveTheRowsOfOneStatementTextPerStep) {
  test::TempDir other;
  TzvFolderLibraryFiles otherFiles(other.path());
  ASSERT_TRUE(TzvDatabase::CreateDB(ldbSongKeys, otherFiles.GetDataPath() + DatabaseFileName(ldbSongKeys), u""));
  // A second key file with the same schema, so both writers start from empty tables and the
  // fixture's own keys stay out of the comparison.
  ASSERT_TRUE(TzvDatabase::CreateDB(ldbSongKeys, files.GetDataPath() + "Keys2.db", u""));
  ThxSQLDB reference(otherFiles.GetDataPath() + DatabaseFileName(ldbSongKeys), u"");
  ThxSQLDB written(files.GetDataPath() + "Keys2.db", u"");
  // A fixed seed gives the same batches in every run, so a failure can be repeated.
  std::mt19937 rnd(71);
  const char16_t* vocabulary[] = {u"grace", u"love", u"o", u"amazing", u"sound", u"50%off", u"zeal", u"hymn"};
  // New links, the same link again with other bits, and batches inside a
  // caller's transaction.
  for (int batch = 0; batch < 40; ++batch) {
    TaeSortedStringList words(true);
    // Draws one to six words, and the same word may come up more than once. The shift by 0 to 7
    // gives one of the eight field bits.
    for (int i = int(rnd() % 6); i >= 0; --i) words.Add(vocabulary[rnd() % std::size(vocabulary)], 1 << (rnd() % 8));
    // Forty batches share twelve links, so links are bound to come back and reach the branch that
    // updates existing keys.
    const int64_t link = 1 + int64_t(rnd() % 12);
    ReferenceAddWordKey(reference, words, link);
    // Every third batch, 14 of the 40, runs inside a transaction the caller opened; the writer
    // must neither end it nor need one.
    const bool callerTransaction = batch % 3 == 0;
    if (callerTransaction) written.BeginTransaction();
    AddWordKey(written, words, link);
    if (callerTransaction) written.Commit();
  }
  EXPECT_EQ(KeyRows(written), KeyRows(reference));
  // The comparison alone would pass if both sides spoiled the word alike, so this checks that the
  // percent sign came through the statement formatting unchanged.
  EXPECT_NE(KeyRows(written).find("\t50%off\t"), std::string::npos);
}

// Committing an insert writes to the revision table as well, which can move SQLite's last insert
// rowid. With five words present the new one is row 6, while a first row in the revision table
// would be 1, so an id taken from the wrong insert shows at once.
TEST_F(SongKeys, AnAddedWordGetsItsOwnRowidWhenTheCommitBumpsARevision) {
  test::TempDir other;
  ThxSQLDB keys(other.file("k.db"), u"en_US");
  keys.ExecSQL(u"CREATE TABLE revision (tablename TEXT, key INTEGER, revision_num INTEGER, UNIQUE (tablename, key))");
  keys.ExecSQL(u"CREATE TABLE word_list (word TEXT UNIQUE)");
  for (const char16_t* w : {u"a", u"b", u"c", u"d", u"e"}) GetOrAddRowID(keys, u"word_list", u"word", w);
  keys.AddRevisionTableToUpdate(u"word_list", 0);  // each insert's commit now inserts or bumps a revision row
  EXPECT_EQ(GetOrAddRowID(keys, u"word_list", u"word", u"f"), 6);
  // The second call finds the word instead of inserting it and must agree with the first.
  EXPECT_EQ(GetOrAddRowID(keys, u"word_list", u"word", u"f"), 6);
  EXPECT_EQ(keys.ExecSQLResultInt(u"SELECT rowid FROM word_list WHERE word='f'"), 6);
}

TEST_F(SongKeys, EditingOnlyTheTitleKeepsTheLyricsKeys) {
  const int64_t id = AddSong(u"Amazing Grace", u"John Newton", u"Amazing grace, how sweet");
  Retitle(id, u"Sweet Hour");
  // "Grace" and "amazing" lose the title bit but keep the lyrics bit, although the retitled row
  // held no lyrics to key again.
  EXPECT_EQ(Flag(id, u"grace"), wkfWords);
  EXPECT_EQ(Flag(id, u"amazing"), wkfWords);
  EXPECT_EQ(Flag(id, u"sweet"), wkfWords | wkfTitle);
  EXPECT_EQ(Flag(id, u"hour"), wkfTitle);
  EXPECT_EQ(Flag(id, u"newton"), wkfAuthor);
  // The key row for "grace" still exists, so a search limited to titles has to go by its bits and
  // not by the row being there.
  EXPECT_EQ(Search(u"grace", wkfTitle), Ids{});
  EXPECT_EQ(Search(u"grace"), Ids{static_cast<uint64_t>(id)});
  Retitle(id, u"Other");
  // A key whose last bit went stays, with no bits.
  EXPECT_EQ(Flag(id, u"hour"), 0);
  // A key with no bits left matches no mask, so the row that stays behind does not bring the song
  // up.
  EXPECT_EQ(Search(u"hour"), Ids{});
}

TEST_F(SongKeys, KeySearchNarrowsTheCandidates) {
  // The first song has "amazing grace" together in both fields, the second has "amazing" in the
  // title and "grace" in the lyrics, and the third has neither word.
  const int64_t a = AddSong(u"Amazing Grace", u"John Newton", u"Amazing grace, how sweet the sound");
  const int64_t b = AddSong(u"Amazing", u"Someone", u"Grace alone");
  const int64_t c = AddSong(u"Be Thou My Vision", u"Irish", u"O Lord of my heart");
  using U = uint64_t;
  EXPECT_EQ(Search(u"amazing"), (Ids{U(a), U(b)}));
  EXPECT_EQ(Search(u"\"amazing grace\""), Ids{U(a)});    // b has the words in two fields only
  EXPECT_EQ(Search(u"\"grace alone\""), Ids{U(b)});
  // One word is the author's and the other is from the lyrics: plain words may come from different
  // fields as long as the same song has them all.
  EXPECT_EQ(Search(u"newton sound"), Ids{U(a)});
  EXPECT_EQ(Search(u"newton", wkfTitle), Ids{});
  EXPECT_EQ(Search(u"newton", wkfAuthor), Ids{U(a)});
  EXPECT_EQ(Search(u"\"newton\"", wkfAuthor), Ids{U(a)});
  EXPECT_EQ(Search(u"\"vision\"", wkfWords), Ids{});     // the phrase check reads only the masked fields
  EXPECT_EQ(Search(u"\"vision\""), Ids{U(c)});
  // Plain words need not be neighbours: the lyrics have "Lord of my".
  EXPECT_EQ(Search(u"lord my"), Ids{U(c)});
  EXPECT_EQ(Search(u""), Ids{});
}

TEST_F(SongKeys, SearchTextNeverBecomesSQL) {
  const int64_t id = AddSong(u"O'Brien's Hymn", u"", u"it\u2019s 100% grace");
  using U = uint64_t;
  // Quotes, comment marks and wildcards in the text have to stay search text. None of these may
  // match the one song, and its row must still be there afterwards.
  for (const char16_t* text : {u"x'; DELETE FROM song; --", u"') OR 1=1 --", u"\"'\" OR '1'='1", u"zz\\'; --",
                               u"%' OR word LIKE '%"})
    EXPECT_EQ(Search(text), Ids{}) << Utf16ToUtf8(text);
  EXPECT_EQ(db->ExecSQLResultInt(u"SELECT count(*) FROM song"), 1);
  // "O'Brien's" is keyed without its apostrophes, so the bare spelling finds it; the phrase below
  // finds it with them.
  EXPECT_EQ(Search(u"obriens"), Ids{U(id)});
  EXPECT_EQ(Search(u"\"o'brien's hymn\""), Ids{U(id)});
  EXPECT_EQ(Search(u"its grace"), Ids{U(id)});
}

TEST_F(SongKeys, EveryApostropheIsDroppedFromTheKeysAsFromTheSearch) {
  // U+0027, U+2019 and the modifier letter U+02BC, in the lyrics and the title.
  const int64_t id = AddSong(u"Y\u02BCall", u"", u"don't won\\u8217?t can\\u700?t");
  using U = uint64_t;
  for (const char16_t* word : {u"yall", u"dont", u"wont", u"cant"}) EXPECT_NE(Flag(id, word), 0) << Utf16ToUtf8(word);
  // The spelling typed need not be the one stored: "can't" is stored with U+02BC and is found with
  // that, with the plain apostrophe and with none.
  for (const char16_t* text : {u"can\u02BCt", u"cant", u"can't", u"y\u02BCall", u"yall", u"\"won\u02BCt\""})
    EXPECT_EQ(Search(text), Ids{U(id)}) << Utf16ToUtf8(text);
}

TEST_F(SongKeys, DottedCapitalIFindsItsWord) {
  const int64_t id = AddSong(u"\u0130stanbul", u"", u"\u0130stanbul ist sch\u00f6n");
  using U = uint64_t;
  EXPECT_EQ(Search(u"istanbul"), Ids{U(id)});
  EXPECT_EQ(Search(u"\u0130STANBUL"), Ids{U(id)});
  EXPECT_EQ(Search(u"\"\u0130stanbul ist\""), Ids{U(id)});
}

TEST_F(SongKeys, LiteralPercentSignsAreEscaped) {
  const int64_t id = AddSong(u"Offers", u"", u"none");
  db->ExecSQL(u"INSERT INTO word_list (word) VALUES ('50%off'), ('50xoff')");
  // FormatSQL turns the doubled percent sign into one, so the pattern is 50% and the song gets a
  // key for both words, 50%off and 50xoff.
  db->ExecSQL(FormatSQL(u"INSERT INTO word_key (link_id, word_list_id, field_flag) "
                        u"SELECT %d, rowid, 2 FROM word_list WHERE word LIKE '50%%'",
                        id));
  // Row 1000 is keyed under 50xoff alone. An unescaped percent sign would match that word too and
  // bring up row 1000.
  db->ExecSQL(u"INSERT INTO word_key (link_id, word_list_id, field_flag) "
              u"SELECT 1000, rowid, 2 FROM word_list WHERE word='50xoff'");
  db->ExecSQL(u"INSERT INTO song (rowid, title) VALUES (1000, 'x')");
  EXPECT_EQ(Search(u"50%off"), Ids{static_cast<uint64_t>(id)});
  // With the percent sign at the end, row 1000 is found as well although its word has none, so
  // here the sign does not narrow the search.
  EXPECT_EQ(Search(u"50%"), (Ids{static_cast<uint64_t>(id), 1000}));
}

// The key search as one statement per pattern over all keys, in the
// patterns' own order: the results every plan of the search must give.
Ids ReferenceKeySearch(ThxSQLDB& db, const ThxInt64List& candidates, const std::u16string& text, int32_t mask) {
  // Works on a copy of the candidates. Each pattern keeps those ids that have a matching key, so
  // an id must pass every pattern, and the order of the candidates stays.
  ThxInt64List ids;
  ids.Assign(candidates, slaCopy);
  ThxSearchData search(text, 255);
  // Text that yields no patterns finds nothing; without this the loop would have nothing to remove
  // and return every candidate.
  if (!search.SearchList) return {};
  for (const std::u16string& pattern : *search.SearchList) {
    // LIKE has no escape character unless one is named, so a pattern that holds a backslash needs
    // the clause for its escaped wildcards to be literal.
    const std::u16string escape = pattern.find(u'\\') != std::u16string::npos ? u" ESCAPE '\\'" : u"";
    // One shared bit is enough: flag 3 with mask 1 gives 1 and counts, while flag 256 with mask
    // 255 gives 0 and does not.
    db.ExecSQLWithIntArray(FormatSQL(u"SELECT k.link_id FROM word_list w JOIN word_key k ON w.rowid=k.word_list_id "
                                     u"WHERE w.word like %s%s AND k.field_flag & %d",
                                     SingleQuoted(pattern), escape, static_cast<int64_t>(mask)),
                           ids, slaAnd, true);
  }
  return ids.ToVector();
}

TEST_F(SongKeys, KeySearchGivesTheIdsOfOneStatementPerPatternForEveryKeystroke) {
  // Words sharing beginnings, and enough others that a single word is a small
  // share of the word list (the search plans by that share).
  std::vector<std::u16string> vocabulary = {u"amazing", u"amen", u"ama",   u"grace", u"graceful", u"abound",
                                            u"above",   u"lord", u"love",  u"loving", u"glory",   u"gloria",
                                            u"o",       u"a",    u"50%off", u"sweet", u"sound",   u"saved",
                                            u"see",     u"seen", u"zeal",  u"ab",    u"b"};
  for (int i = 0; i < 200; ++i) vocabulary.push_back(u"q" + Utf8ToUtf16(std::to_string(i)));
  std::mt19937 rnd(164);
  // Words are drawn with repeats. A count of 0 gives an empty text, which leaves some of the songs
  // below without an author.
  const auto words = [&](int count) {
    std::u16string text;
    for (int i = 0; i < count; ++i) text += (i ? u" " : u"") + vocabulary[rnd() % vocabulary.size()];
    return text;
  };
  // Each song gets one to three title words, at most one author word and 4 to 33 words of lyrics.
  // The songs take rowids 1 to 140, the range the extra keys below stay in.
  for (int song = 0; song < 140; ++song)
    AddSong(words(1 + int(rnd() % 3)), words(int(rnd() % 2)), words(4 + int(rnd() % 30)));
  // Words as other writers may have left them: capitals (LIKE folds only
  // ASCII letters), accented and digit beginnings, and keys whose bits were
  // cleared or lie outside the field bits.
  db->ExecSQL(u"INSERT INTO word_list (word) VALUES ('Amazing'), ('GRACE'), ('aMen'), ('\u00c4rger'), ('\u00e4rmel'), "
              u"('\u00e4rger'), ('3rd'), ('3'), ('Zeal')");
  int64_t link = 1;
  for (const char16_t* word : {u"Amazing", u"GRACE", u"aMen", u"\u00c4rger", u"\u00e4rmel", u"\u00e4rger", u"3rd", u"3", u"Zeal"}) {
    // One field, another field, no bits, a bit above the eight field bits, and two fields at once.
    for (int64_t bits : {int64_t(1), int64_t(2), int64_t(0), int64_t(256), int64_t(3)}) {
      db->ExecSQL(FormatSQL(u"INSERT INTO word_key (link_id, word_list_id, field_flag) "
                            u"SELECT %d, rowid, %d FROM word_list WHERE word=%s",
                            link, bits, SingleQuoted(word)));
      // Steps on by one to seven links and wraps to stay within 1 to 140: from 138 with a draw of
      // 4 it goes to 143, which becomes 3.
      link = link % 140 + 1 + int64_t(rnd() % 7);
      if (link > 140) link -= 140;
    }
  }
  // Candidates in a shuffled order with a repeat and an id no song has: the
  // search keeps their order and repeats. A few candidates make the search
  // look through the candidates' keys rather than the words'.
  ThxInt64List all, shuffled, few;
  db->ExecSQLWithIntArray(u"SELECT rowid FROM " + table + u" ORDER BY rowid", all, slaCopy, false);
  std::vector<uint64_t> order = all.ToVector();
  std::shuffle(order.begin(), order.end(), rnd);
  for (uint64_t id : order) shuffled.Add(id);
  shuffled.Add(order[3]);
  shuffled.Add(99999);
  // Takes six entries spaced seven apart in the shuffled order; the one added after the loop
  // repeats the second of them.
  for (int i = 0; i < 6; ++i) few.Add(order[size_t(i) * 7]);
  few.Add(order[7]);
  const std::u16string typed[] = {u"amazing grace abound", u"love lord o", u"see saved sweet", u"*ound glo",
                                  u"50%off", u"50%", u"a b", u"gra%ful", u"q1 q2 q3", u"q",
                                  u"AMEN Grace", u"\u00e4rger \u00c4rmel", u"3rd 3", u"zeal", u"*men"};
  const ThxWordKeyFlagsArray& flags = SongWordKeyFlags();
  for (const ThxInt64List* candidates : {&all, &shuffled, &few}) {
    for (int32_t mask : {255, int32_t(wkfWords), int32_t(wkfTitle | wkfAuthor)}) {
      for (const std::u16string& text : typed) {
        // Searches every beginning of the text, as if it were typed: "zeal" is searched as z, ze,
        // zea and zeal. The last word is a prefix at each step, and wildcards are also met while
        // they stand at the end.
        for (size_t length = 1; length <= text.size(); ++length) {
          const std::u16string keystroke = text.substr(0, length);
          ThxInt64List ids;
          ids.Assign(*candidates, slaCopy);
          ThxSearchData search(keystroke, 255);
          SearchWordKeys(nullptr, *db, table, static_cast<int>(flags.size()) - 1, flags, ids, mask, search);
          // Vectors are compared element by element, so the order of the ids and their repeats
          // have to agree too.
          EXPECT_EQ(ids.ToVector(), ReferenceKeySearch(*db, *candidates, keystroke, mask))
              << Utf16ToUtf8(keystroke) << " mask " << mask;
        }
      }
    }
  }
}

TEST_F(SongKeys, EveryPlanOfTheKeySearchGivesTheIdsOfOneStatementPerPattern) {
  // Keys written straight into the table, enough of them that a broad
  // pattern over many candidates looks through the candidates' keys (its
  // bits known from the keys without them, or read key by key) while a
  // narrow one reads the keys of its words. The bits include every kind a
  // key may hold: none, foreign bits, no value, negative, fractional and
  // text values.
  std::mt19937 rnd(7164);
  std::vector<std::u16string> words;
  for (int i = 0; i < 40; ++i) words.push_back(u"a" + Utf8ToUtf16(std::to_string(i)));
  for (int i = 0; i < 6; ++i) words.push_back(u"b" + Utf8ToUtf16(std::to_string(i)));
  words.push_back(u"c0");
  // The first eight are plain field bits, the others odd values. SQLite turns the operands of &
  // into integers: 0.5 counts as 0 and 1.5 as 1, -3 shares bits with 255 but -256 does not, and
  // NULL gives NULL, which is no match.
  const char16_t* const bits[] = {u"1",   u"2",   u"3",    u"4",     u"64",  u"128", u"255", u"1",
                                  u"0",   u"256", u"NULL", u"-3",    u"0.5", u"1.5", u"255.5", u"'x'",
                                  u"'7'", u"257", u"x'01'", u"-256"};
  constexpr int64_t kLinks = 400;
  // One transaction around the thousands of inserts; otherwise each statement would commit by
  // itself.
  db->BeginTransaction();
  for (const std::u16string& word : words)
    db->ExecSQL(FormatSQL(u"INSERT INTO word_list (word) VALUES (%s)", SingleQuoted(word)));
  for (int64_t link = 1; link <= kLinks; ++link) {
    for (size_t w = 0; w < words.size(); ++w) {
      // An "a" word is keyed on about half the links, a "b" word on about 30 in 100, and "c0" on
      // all 400, which gives the patterns very different numbers of keys.
      const int percent = words[w][0] == u'a' ? 50 : words[w][0] == u'b' ? 30 : 100;
      if (int(rnd() % 100) >= percent) continue;
      // Mostly plain field bits, as the writers leave them.
      const char16_t* value = rnd() % 4 ? bits[rnd() % 8] : bits[rnd() % std::size(bits)];
      // The value is put in as SQL text, not quoted, so NULL, the fractions and the blob arrive
      // with their own types.
      db->ExecSQL(FormatSQL(u"INSERT INTO word_key (link_id, word_list_id, field_flag) "
                            u"SELECT %d, rowid, %s FROM word_list WHERE word=%s",
                            link, std::u16string(value), SingleQuoted(words[w])));
    }
  }
  db->Commit();
  // The links are bare numbers with no song rows behind them. That is enough here, because the
  // texts below hold no quoted phrase.
  ThxInt64List all, most, some, few;
  std::vector<uint64_t> order;
  for (int64_t link = 1; link <= kLinks; ++link) {
    all.Add(uint64_t(link));
    order.push_back(uint64_t(link));
  }
  std::shuffle(order.begin(), order.end(), rnd);
  // The larger lists start with the same shuffled links, 250 and 150 of them, and the second
  // repeats its first link. The small one takes entries 0, 11, 22, 33 and 44, so its links are in
  // all the lists.
  for (int i = 0; i < 250; ++i) most.Add(order[size_t(i)]);
  for (int i = 0; i < 150; ++i) some.Add(order[size_t(i)]);
  some.Add(order[0]);
  for (int i = 0; i < 5; ++i) few.Add(order[size_t(i) * 11]);
  // Eight words on five links, three of them candidates: one whose keys all
  // lack the lyrics bit, one with a single such key. Over the few candidates
  // the lyrics keys of the words outnumber what their keys may cost, while
  // all their keys are few enough to read for the keys without the bit.
  db->BeginTransaction();
  for (int d = 0; d < 8; ++d) {
    const std::u16string word = u"d" + Utf8ToUtf16(std::to_string(d));
    db->ExecSQL(FormatSQL(u"INSERT INTO word_list (word) VALUES (%s)", SingleQuoted(word)));
    // Read right after the insert, before the key inserts below move the last rowid on.
    const int64_t wordID = db->GetLastInsertRowID();
    // Entries 100 and 101 lie beyond those of the small list but within the larger ones, so three
    // of the five links are candidates only when the small list is searched.
    const uint64_t links[] = {few[0], few[1], few[2], order[100], order[101]};
    for (uint64_t link : links) {
      // Of the 40 keys, 9 lack the lyrics bit: all 8 of the second link and the first word's key
      // on the third.
      const int64_t flag = link == few[1] || (link == few[2] && d == 0) ? wkfTitle : wkfWords;
      db->ExecSQL(FormatSQL(u"INSERT INTO word_key (link_id, word_list_id, field_flag) VALUES (%d, %d, %d)",
                            int64_t(link), wordID, flag));
    }
  }
  db->Commit();
  const std::u16string texts[] = {u"a", u"a1", u"b", u"b0", u"c0", u"c0 a", u"b0 a1", u"*3", u"a1 b c0", u"d"};
  const ThxWordKeyFlagsArray& flags = SongWordKeyFlags();
  for (const ThxInt64List* candidates : {&all, &most, &some, &few}) {
    // 511 and -1 reach bits above the field bits, so a flag of 256 counts there but not under 255.
    // 127 leaves out the bit 128, and 0 can match no key.
    for (int32_t mask : {255, 511, -1, 127, int32_t(wkfWords), int32_t(wkfTitle | wkfAuthor), 0}) {
      for (const std::u16string& text : texts) {
        ThxInt64List ids;
        ids.Assign(*candidates, slaCopy);
        ThxSearchData search(text, 255);
        SearchWordKeys(nullptr, *db, table, static_cast<int>(flags.size()) - 1, flags, ids, mask, search);
        EXPECT_EQ(ids.ToVector(), ReferenceKeySearch(*db, *candidates, text, mask))
            << Utf16ToUtf8(text) << " mask " << mask << " of " << candidates->Count();
      }
    }
  }
}

TEST_F(SongKeys, TheKeySearchLeavesTheConnectionAsItFoundIt) {
  const int64_t first = AddSong(u"Amazing Grace", u"", u"how sweet the sound");
  EXPECT_EQ(Search(u"amaz"), Ids{uint64_t(first)});
  // The search reads in one transaction of its own, ended with it: another
  // connection writes the keys file at once.
  ThxSQLDB other(files.GetDataPath() + DatabaseFileName(ldbSongKeys), u"");
  // With no waiting time, a lock left behind by the search makes the insert fail at once instead
  // of being waited out.
  other.SetBusyTimeoutMs(0);
  EXPECT_NO_THROW(other.ExecSQL(u"INSERT INTO word_list (word) VALUES ('elsewhere')"));
  // Inside the caller's transaction it reads the caller's rows and leaves
  // the transaction open.
  db->BeginTransaction();
  const int64_t second = AddSong(u"Amazing Love", u"", u"and can it be");
  EXPECT_EQ(Search(u"amaz"), (Ids{uint64_t(first), uint64_t(second)}));
  // Still level 1, so the search neither ended the caller's transaction nor left one of its own
  // open inside it.
  EXPECT_EQ(db->TransactionLevel(), 1);
  db->Rollback();
  // The rollback takes the second song and its keys away again; had the search committed them,
  // both songs would be found.
  EXPECT_EQ(Search(u"amaz"), Ids{uint64_t(first)});
}

TEST_F(SongKeys, IdsWhoseRowsCannotBeReadFailThePhraseCheck) {
  AddSong(u"Amazing Grace", u"", u"la");
  ThxInt64List ids{1};
  ThxSearchData search(u"\"grace\"", 255);
  const ThxWordKeyFlagsArray& flags = SongWordKeyFlags();
  // The key for "grace" matches row 1, but the phrase check needs the field texts and this table
  // does not exist. The id has to be dropped, without an exception reaching the caller.
  SearchWordKeys(nullptr, *db, u"main.nosuch", static_cast<int>(flags.size()) - 1, flags, ids, 255, search);
  EXPECT_EQ(ids.Count(), 0);
}

// ---------------------------------------------------------------------------

class SmartFilter : public ::testing::Test {
 protected:
  // Sets up four media rows with keys for their titles, one record for the match type, an empty
  // rule list, and a small rule builder that stands in for the collection rules.
  void SetUp() override {
    for (int index : {ldbMedia, ldbMediaKeys})
      ASSERT_TRUE(TzvDatabase::CreateDB(index, files.GetDataPath() + DatabaseFileName(index), u""));
    std::u16string uid;
    db = TzvDatabase::OpenFileTypeDB(files.GetDataPath(), kVideo, false, table, uid);
    ASSERT_TRUE(db);
    struct Item {
      const char16_t* title;
      int type;
    };
    // The rows get ids 1 to 4 in this order, which all the expected results below rely on.
    for (const Item& item : {Item{u"amazing sunrise", 1}, Item{u"amazing grace", 2}, Item{u"a lake", 2},
                             Item{u"grace notes", 5}}) {
      db->ExecSQL(FormatSQL(u"INSERT INTO media (title, media_type) VALUES (%s, %d)", SingleQuoted(item.title),
                            static_cast<int64_t>(item.type)));
      TaeSortedStringList words(true);
      AddWordsToStringList(item.title, wkfTitle, words);
      AddWordKey(*db, words, db->GetLastInsertRowID());
    }
    candidates = ThxInt64List{1, 2, 3, 4};
    // Joins the rules with OR when any may match and with AND when all must, comparing by LIKE. It
    // accepts condition 1 alone, so a word rule (9 or 10) that reached it would fail the test.
    RegisterCollectionRuleSQLBuilder([this](std::u16string& sql, int32_t condition, int32_t match_type,
                                            const std::u16string&, const std::u16string& value1,
                                            const std::u16string& field) {
      // Counts the calls, so the tests can tell whether a rule went through SQL or was settled by
      // the keys.
      ++rule_calls;
      if (!sql.empty()) sql += match_type ? u" OR " : u" AND ";
      EXPECT_EQ(condition, 1);
      sql += field + u" LIKE " + SingleQuoted(value1);
    });
    detail.AddField(u"match_type", dtByte);
    detail.AddRecord();
    ClearRules();
  }
  // The registered builder holds a pointer to this fixture and must not outlive it.
  void TearDown() override { RegisterCollectionRuleSQLBuilder(nullptr); }

  void ClearRules() {
    conditions = std::make_unique<ThxDataSet>();
    for (const char16_t* f : {u"field", u"value1", u"value2"}) conditions->AddField(f, dtStr);
    conditions->AddField(u"condition", dtByte);
  }

  // Adds one record and fills it, so calls add up until ClearRules. The second value stays unset.
  void Rule(const std::u16string& field, int condition, const std::u16string& value) {
    conditions->AddRecord();
    conditions->FindField(u"field")->SetAsString(field);
    conditions->FindField(u"condition")->SetAsInteger(condition);
    conditions->FindField(u"value1")->SetAsString(value);
  }

  // Match type 1 means any rule, 0 means all. The ids are sorted because the tests check which
  // rows are chosen, not their order.
  std::vector<uint64_t> Run(bool any) {
    detail.FindField(u"match_type")->SetAsInteger(any ? 1 : 0);
    ThxInt64List result;
    SmartFilterQuery(nullptr, *db, table, static_cast<int>(flags.size()) - 1, flags, result, detail, *conditions,
                     candidates);
    std::vector<uint64_t> ids = result.ToVector();
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  test::TempDir dir;
  TzvFolderLibraryFiles files{dir.path()};
  std::unique_ptr<ThxSQLDB> db;
  std::u16string table;
  // Just two fields are known here, and SetUp writes keys for the title alone, so a rule on the
  // author has nothing to match.
  ThxWordKeyFlagsArray flags = {{wkfTitle, u"media.title", false, true, u"", u""},
                                {wkfAuthor, u"media.author", false, true, u"", u""}};
  ThxInt64List candidates;
  ThxDataSet detail;
  std::unique_ptr<ThxDataSet> conditions;
  int rule_calls = 0;
};

TEST_F(SmartFilter, WordRulesAllAndAny) {
  Rule(u"title", 9, u"amazing");
  Rule(u"title", 10, u"grace");
  // Condition 9 asks for the word and gives rows 1 and 2; condition 10 asks for its absence and
  // gives 1 and 3. Both hold for row 1, and either one for 1, 2 and 3.
  EXPECT_EQ(Run(false), (Ids{1}));
  EXPECT_EQ(Run(true), (Ids{1, 2, 3}));
  ClearRules();
  Rule(u"author", 9, u"amazing");  // the author bit: no keys
  EXPECT_EQ(Run(true), Ids{});
  ClearRules();
  // A field name missing from the flags does not make the rule fail; it searches the keys of every
  // field.
  Rule(u"no_such_field", 9, u"grace");  // all fields
  EXPECT_EQ(Run(false), (Ids{2, 4}));
  // The result never goes beyond the candidates: row 2 matches too but is no longer offered.
  candidates = ThxInt64List{4};
  EXPECT_EQ(Run(false), (Ids{4}));
  EXPECT_EQ(rule_calls, 0);
}

TEST_F(SmartFilter, SQLRulesWithAMediaTypeList) {
  Rule(u"media_types", 1, u"(2,5)");
  Rule(u"title", 1, u"a%");
  // Types 2 and 5 are rows 2, 3 and 4, and titles starting with "a" are rows 1, 2 and 3, which
  // leaves 2 and 3. The same holds for any below, since the type list narrows the result instead
  // of being one more choice.
  EXPECT_EQ(Run(false), (Ids{2, 3}));
  EXPECT_EQ(Run(true), (Ids{2, 3}));
  ClearRules();
  // The field name is matched regardless of case, and a single number needs no brackets. The two
  // title rules cover all four rows, of which row 1 alone has type 1.
  Rule(u"MEDIA_TYPES", 1, u"1");
  Rule(u"title", 1, u"a%");
  Rule(u"title", 1, u"g%");
  EXPECT_EQ(Run(true), (Ids{1}));
  ClearRules();
  // A media-type list alone selects nothing by itself.
  Rule(u"media_types", 1, u"(2)");
  EXPECT_EQ(Run(true), Ids{});
  // When all rules must match, a type list with no other rule leaves the candidates as they are,
  // including rows of types 1 and 5.
  EXPECT_EQ(Run(false), (Ids{1, 2, 3, 4}));
}

TEST_F(SmartFilter, AMediaTypeListThatIsNotNumbersIsRefused) {
  // Each list is followed by more SQL or is no number at all. It has to be refused with an
  // exception before it reaches a statement, and the count at the end shows the rows are still
  // there.
  for (const char16_t* bad : {u"(1) OR 1=1", u"(1)); DELETE FROM media; --", u"video"}) {
    ClearRules();
    Rule(u"title", 1, u"%");
    Rule(u"media_types", 1, bad);
    EXPECT_THROW(Run(true), EInvalidMediaTypeList) << Utf16ToUtf8(bad);
  }
  EXPECT_EQ(db->ExecSQLResultInt(u"SELECT count(*) FROM media"), 4);
}

TEST_F(SmartFilter, AllRulesStopAtTheFirstEmptyResult) {
  Rule(u"title", 9, u"nothing");
  Rule(u"title", 1, u"a%");
  // No title has the word, so the result is empty after the first rule and the SQL rule is not
  // even built. With any, the same SQL rule does run and finds rows 1 to 3.
  EXPECT_EQ(Run(false), Ids{});
  EXPECT_EQ(rule_calls, 0);
  EXPECT_EQ(Run(true), (Ids{1, 2, 3}));
  EXPECT_EQ(rule_calls, 1);
}

TEST_F(SmartFilter, SQLRulesNeedTheRegisteredCollectionRules) {
  // Takes away the builder that SetUp registered; clearing it again in TearDown does no harm.
  RegisterCollectionRuleSQLBuilder(nullptr);
  Rule(u"title", 1, u"a%");
  try {
    Run(true);
    FAIL() << "no rules are registered";
  } catch (const Exception& e) {
    // The message has to name the function to call, so that whoever meets the error knows what to
    // register.
    EXPECT_NE(std::string(e.what()).find("RegisterCollectionRuleSQLBuilder"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace zv
