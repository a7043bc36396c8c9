// The search-key rebuild over a library folder: what each library's keys
// become, the progress it reports, and what a failing library leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "HX.DPIHelper.h"
#include "HX.DataSet.h"
#include "HX.Field.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileBuilder6.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ProfileDB.h"
#include "ZV.RebuildKeys.h"
#include "ZV.SlideElementText.h"
#include "storage_test_util.h"
#include "token_rows_double.h"

namespace zv {
namespace {

using TReport = std::tuple<std::u16string, int64_t, int64_t>;

// The tests compare these texts whole with what the rebuild reports, so a change of one character
// in either place fails them.
const std::u16string kMediaWorking = u"Rebuilding Media search keys. Please wait...";
const std::u16string kSongWorking = u"Rebuilding Song search keys. Please wait...";
const std::u16string kPresWorking = u"Rebuilding Presentation search keys. Please wait...";
const std::u16string kThemeWorking = u"Rebuilding Theme search keys. Please wait...";

// Each test gets its own temporary folder with one database file per library index. Tests fill the
// files through a connection of their own, close it, run the rebuild, and then open the files
// again to see what was stored.
class RebuildKeys : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so a test never works on a folder that
  // lacks one of its databases.
  void SetUp() override {
    for (int index = 0; index < kLibraryDBCount; ++index)
      ASSERT_TRUE(TzvDatabase::CreateDB(index, Path() + DatabaseFileName(index), u""));
  }

  std::string Path() const { return files.GetDataPath(); }

  // The returned callback holds a pointer to the fixture and may be called only while the test
  // lives. It appends, so the order and the number of the reports can be checked as well as their
  // content.
  ThxRebuildKeysProgressEvent Recorder() {
    return [this](const std::u16string& Text, int64_t Max, int64_t Position) {
      reports.emplace_back(Text, Max, Position);
    };
  }

  std::unique_ptr<ThxSQLDB> Open(std::initializer_list<int> Files) {
    const std::vector<int> list(Files);
    return TzvDatabase::OpenFileTypeDB(Path(), list);
  }

  // The field bits a word is keyed with for item Link in the keys tables
  // (unqualified names resolve to the set's keys file); 0 when not keyed.
  static int Flag(ThxSQLDB& DB, int64_t Link, const std::u16string& Word) {
    // The result is compared as a whole number, not bit by bit, so a word keyed from a second
    // field as well would show as a different value. Word must be given in the form it is stored
    // in, which the tests write in lower case.
    return static_cast<int>(DB.ExecSQLResultInt(
        FormatSQL(u"SELECT k.field_flag FROM word_list w JOIN word_key k ON w.rowid=k.word_list_id "
                  u"WHERE k.link_id=%d AND w.word=%s",
                  Link, SingleQuoted(Word))));
  }
  static int64_t Count(ThxSQLDB& DB, const std::u16string& Table) {
    return DB.ExecSQLResultInt(u"SELECT count(*) FROM " + Table);
  }

  // DB must have been opened with the words file too, because the lyrics go into songwords.word.
  // The author is the same for every song added here, which lets a test look for "newton" as an
  // author word.
  int64_t AddSong(ThxSQLDB& DB, const std::u16string& Title, const std::u16string& Lyrics) {
    DB.ExecSQL(FormatSQL(u"INSERT INTO song (song_item_uid, title, author) VALUES (%s, %s, 'Newton')",
                         SingleQuoted(CreateUID()), SingleQuoted(Title)));
    // The row just inserted has the highest rowid, as the tests add songs and never delete any.
    const int64_t id = DB.ExecSQLResultInt(u"SELECT max(rowid) FROM song");
    // Lyrics are stored as RTF, so "how sweet" becomes {\rtf1\ansi how sweet\par}. The text goes
    // in as it is; a brace or backslash in Lyrics would become part of the RTF markup.
    DB.ExecSQL(FormatSQL(u"INSERT INTO songwords.word (song_id, words) VALUES (%d, %s)", id,
                         SingleQuoted(u"{\\rtf1\\ansi " + Lyrics + u"\\par}")));
    return id;
  }

  // Keys that no row ever held: a rebuild must not leave them.
  static void AddStaleKey(ThxSQLDB& DB, const std::u16string& Prefix, int64_t Link) {
    // Prefix names the keys database within the open set, such as songkeys. Row 900 lies far above
    // the ids these small tests reach, and the key below points at it. The flag 2 is what the
    // failing-library test reads back as wkfTitle, so the two must agree.
    DB.ExecSQL(u"INSERT INTO " + Prefix + u".word_list (rowid, word) VALUES (900, 'stale')");
    DB.ExecSQL(u"INSERT INTO " + Prefix + u".word_key (link_id, word_list_id, field_flag) VALUES (" +
               Utf8ToUtf16(std::to_string(Link)) + u", 900, 2)");
  }

  // The order of these members matters: files is built from dir.path(), and members are destroyed
  // in reverse order, so the folder outlives the object that refers to it.
  test::TempDir dir;
  TzvFolderLibraryFiles files{dir.path()};
  std::vector<TReport> reports;
};

// A library with n items gives n + 3 reports: one at the start, one when the number is known, one
// per item and one at the end. With n = 0 that leaves three, all 0 of 0, and twelve for the four
// libraries.
TEST_F(RebuildKeys, AnEmptyFolderReportsNothingToDoThreeTimesPerLibraryAndCommits) {
  ThxRebuildKeys::RebuildKeys(nullptr, Path(), Recorder());
  std::vector<TReport> expected;
  for (const std::u16string& text : {kMediaWorking, kSongWorking, kPresWorking, kThemeWorking})
    for (int n = 0; n < 3; ++n) expected.emplace_back(text, 0, 0);
  EXPECT_EQ(reports, expected);
  std::unique_ptr<ThxSQLDB> db = Open({ldbSongs, ldbSongKeys});
  EXPECT_EQ(db->TransactionLevel(), 0);
}

TEST_F(RebuildKeys, SongsAreKeyedAgainFromTheirRowsAndLyrics) {
  std::unique_ptr<ThxSQLDB> db = Open({ldbSongs, ldbSongKeys, ldbSongWords});
  const int64_t grace = AddSong(*db, u"Amazing Grace", u"how sweet the sound");
  const int64_t hour = AddSong(*db, u"The First Hour", u"grace abounding");
  AddStaleKey(*db, u"songkeys", grace);
  // The test's own connection is closed before the rebuild opens the same files.
  db.reset();

  ThxRebuildKeys::RebuildSongKeys(Path(), Recorder());
  // For two songs: the start before anything is counted (0, 0), the number found (2, 0), one
  // report after each song (2, 1 and 2, 2), and the closing report, which repeats the last
  // position.
  const std::vector<TReport> expected{{kSongWorking, 0, 0}, {kSongWorking, 2, 0}, {kSongWorking, 2, 1},
                                      {kSongWorking, 2, 2}, {kSongWorking, 2, 2}};
  EXPECT_EQ(reports, expected);

  db = Open({ldbSongs, ldbSongKeys, ldbSongWords});
  EXPECT_EQ(Flag(*db, grace, u"stale"), 0);
  EXPECT_EQ(Flag(*db, grace, u"amazing"), wkfTitle);
  EXPECT_EQ(Flag(*db, grace, u"newton"), wkfAuthor);
  EXPECT_EQ(Flag(*db, grace, u"sweet"), wkfWords);
  // "grace" is in the lyrics of one song and in the title of the other. Both share the word but
  // need separate keys, so a rebuild that mixed up the link ids would swap or merge these two
  // flags.
  EXPECT_EQ(Flag(*db, hour, u"grace"), wkfWords);
  EXPECT_EQ(Flag(*db, grace, u"grace"), wkfTitle);
}

TEST_F(RebuildKeys, MediaRowsAreKeyedByTheirFieldsWithoutSlideWords) {
  std::unique_ptr<ThxSQLDB> db = Open({ldbMedia, ldbMediaKeys});
  // Every text column holds a word found in no other column, so each flag checked below can come
  // from one field alone.
  db->ExecSQL(u"INSERT INTO media (media_uid, media_type, title, author, copyright, description, tags, folder, path, "
              u"filename) VALUES ('{M}', 1, 'Sunrise', 'Maker', 'Studio', 'Calm', 'morning', 'Backgrounds', '', "
              u"'waves.mp4')");
  const int64_t id = db->ExecSQLResultInt(u"SELECT rowid FROM media");
  AddStaleKey(*db, u"mediakeys", id);
  db.reset();

  // The progress event is empty here; the rebuild has to work without anyone listening.
  ThxRebuildKeys::RebuildMediaKeys(Path(), {});
  db = Open({ldbMedia, ldbMediaKeys});
  const std::vector<std::pair<std::u16string, int>> cases{
      {u"sunrise", wkfTitle},       {u"maker", wkfAuthor}, {u"studio", wkfCopyright},
      {u"calm", wkfDescription},    {u"morning", wkfTags}, {u"backgrounds", wkfFolder},
      {u"stale", 0}};
  for (const auto& [word, flag] : cases) EXPECT_EQ(Flag(*db, id, word), flag) << Utf16ToUtf8(word);
  // Only the file name bit is tested for "waves", so this check also holds if the word carries
  // further bits.
  EXPECT_NE(Flag(*db, id, u"waves") & wkfFileName, 0);
}

TEST_F(RebuildKeys, AFailingLibraryKeepsItsOldKeysAndStopsTheRest) {
  std::unique_ptr<ThxSQLDB> db = Open({ldbMedia, ldbMediaKeys});
  // The first row of an empty table gets rowid 1, which is the link id used for the stale key and
  // in the checks at the end.
  db->ExecSQL(u"INSERT INTO media (media_uid, media_type, title) VALUES ('{M}', 1, 'Sunrise')");
  AddStaleKey(*db, u"mediakeys", 1);
  db = Open({ldbSongs, ldbSongKeys, ldbSongWords});
  const int64_t song = AddSong(*db, u"Amazing Grace", u"how sweet");
  AddStaleKey(*db, u"songkeys", song);
  // Keying needs the word table's search column; without it the first song fails.
  db->ExecSQL(u"DROP TABLE songwords.word");
  // No presentation item is added. The stale key alone shows whether this library was reached,
  // since a rebuild would have removed it.
  db = Open({ldbPresentations, ldbPresentationKeys});
  AddStaleKey(*db, u"presentationkeys", 1);
  db.reset();

  EXPECT_ANY_THROW(ThxRebuildKeys::RebuildKeys(nullptr, Path(), Recorder()));
  // An ASSERT, because back() on an empty vector is undefined.
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), TReport(u"Error rebuilding Song search keys!", 1, 1));
  // Even the starting report of the presentation library must be absent, so the run has to end
  // with the song failure and not merely skip the songs.
  for (const TReport& report : reports) EXPECT_NE(std::get<0>(report), kPresWorking);

  db = Open({ldbMedia, ldbMediaKeys});
  // The new media keys survive the later failure, so each library has to be committed by itself
  // and not in one transaction around the whole run.
  EXPECT_EQ(Flag(*db, 1, u"stale"), 0) << "the media library before it keeps its new keys";
  EXPECT_EQ(Flag(*db, 1, u"sunrise"), wkfTitle);
  db = Open({ldbSongs, ldbSongKeys});
  EXPECT_EQ(Flag(*db, song, u"stale"), wkfTitle) << "the failed library keeps its old keys";
  EXPECT_EQ(db->TransactionLevel(), 0);
  db = Open({ldbPresentations, ldbPresentationKeys});
  EXPECT_EQ(Flag(*db, 1, u"stale"), wkfTitle) << "libraries after it are not touched";
}

// The starting report comes before the files are opened, so it is still seen. No report with a
// count follows, and the error carries 0 of 0, the last numbers known.
TEST_F(RebuildKeys, AMissingLibraryFileIsAFailureReported) {
  std::filesystem::remove(Path() + DatabaseFileName(ldbMedia));
  std::filesystem::remove(Path() + DatabaseFileName(ldbMediaKeys));
  EXPECT_THROW(ThxRebuildKeys::RebuildMediaKeys(Path(), Recorder()), Exception);
  const std::vector<TReport> expected{{kMediaWorking, 0, 0}, {u"Error rebuilding Media search keys!", 0, 0}};
  EXPECT_EQ(reports, expected);
}


TEST_F(RebuildKeys, TheProbePrintsEveryReportAndTheFailure) {
  std::unique_ptr<ThxSQLDB> db = Open({ldbSongs, ldbSongKeys, ldbSongWords});
  AddSong(*db, u"Amazing Grace", u"how sweet");
  db.reset();
  const test::ProcessResult ok = test::RunProbe("zvprobe-storage", {"rebuild-keys", dir.path()});
  EXPECT_EQ(ok.exit_code, 0) << ok.err;
  // The probe prints a report as text, colon, maximum and position. One song therefore gives "1 0"
  // once it is counted and "1 1" once it is keyed.
  EXPECT_NE(ok.out.find("Rebuilding Song search keys. Please wait...: 1 0\n"
                        "Rebuilding Song search keys. Please wait...: 1 1\n"),
            std::string::npos)
      << ok.out;
  EXPECT_TRUE(ok.out.ends_with("Rebuilding Theme search keys. Please wait...: 0 0\n")) << ok.out;

  // Removing the theme file alone is enough to fail. Themes come last, so the error report is the
  // last line on standard output, while the exception's message goes to standard error.
  std::filesystem::remove(Path() + DatabaseFileName(ldbThemes));
  const test::ProcessResult failed = test::RunProbe("zvprobe-storage", {"rebuild-keys", dir.path()});
  EXPECT_EQ(failed.exit_code, 1);
  EXPECT_TRUE(failed.out.ends_with("Error rebuilding Theme search keys!: 0 0\n")) << failed.out;
  EXPECT_NE(failed.err.find("error: "), std::string::npos);
}

// A library presentation item with the slide words of its stored
// presentation, or of its PowerPoint file when that can be read.
class RebuildPresentationKeys : public RebuildKeys {
 protected:
  // The model is created once for the suite and shared by its tests through the static FModel;
  // TearDownTestSuite deletes it and clears the pointer.
  static void SetUpTestSuite() {
    RegisterSingleMonitorPPI(96);
    FModel = new ThxModelStartup();
    ThxTextResource::RegisterResourceClass();
  }
  static void TearDownTestSuite() {
    delete FModel;
    FModel = nullptr;
  }
  // The base SetUp has to run as well, since it creates the databases. The registered lookup hands
  // out a bare pointer into FBlank, which stays owned by the fixture.
  void SetUp() override {
    RebuildKeys::SetUp();
    FBlank = std::make_unique<ThxPresentation>(ptPresentationTheme);
    FBlank->SetUID(u"BLANK");
    RegisterDefaultThemeLookup([this](ThxPresentationType) { return FBlank.get(); });
  }
  // Both registrations outlast a single test. They are cleared here, before the members are
  // destroyed, so the lookup can't return a pointer to a deleted FBlank.
  void TearDown() override {
    RegisterDefaultThemeLookup({});
    RegisterPowerPointInfoReader(nullptr);
  }

  // Stores a one-slide presentation showing Text and an item for it; the
  // item's row id.
  int64_t AddItem(ThxSQLDB& DB, const std::u16string& Title, const std::u16string& Text, const std::u16string& Path,
                  const std::u16string& FileName) {
    ThxPresentation p(ptPresentation);
    p.SetUID(CreateUID());
    p.SetRevUID(CreateUID());
    p.SetTitle(Title);
    ThxSlide* slide = p.SlideList().Add(std::make_unique<ThxSlide>(&p.SlideList()));
    slide->SetUID(u"S1");
    ThxSlideElement* element = slide->CreateElement(etText, -1);
    element->SetUID(u"CONTENT");
    // The text resource has to exist before TextResource() is used on the next line.
    ThxPresentation::CreateTextResource(element, CreateUID());
    element->TextResource()->SetPlainText(Text);
    // The returned row id links the item to its presentation; it becomes file_item.presentation_id
    // in the insert below.
    const int64_t stored = ThxPresentationsLoader::PresentationToDB(nullptr, DB, &p, 0, 0, false, false);
    DB.ExecSQL(FormatSQL(u"INSERT INTO file_item (file_item_uid, presentation_id, title, path, filename) "
                         u"VALUES (%s, %d, %s, %s, %s)",
                         SingleQuoted(CreateUID()), stored, SingleQuoted(Title), SingleQuoted(Path),
                         SingleQuoted(FileName)));
    return DB.ExecSQLResultInt(u"SELECT max(rowid) FROM file_item");
  }

  // The table and uid names that the call fills in are not needed here and are dropped.
  std::unique_ptr<ThxSQLDB> OpenPresentations() {
    std::u16string table, uid;
    return TzvDatabase::OpenFileTypeDB(Path(), ptPresentation, false, table, uid);
  }

  static ThxModelStartup* FModel;
  test::TokenRowsDouble FTokens;
  std::unique_ptr<ThxPresentation> FBlank;
};
ThxModelStartup* RebuildPresentationKeys::FModel = nullptr;

// With an empty path and file name there is no file to ask about, so the words come through
// presentation_id. One item gives 1 + 3 reports, and the file manager may be null.
TEST_F(RebuildPresentationKeys, AnItemWithoutAFilePathTakesTheWordsOfItsStoredPresentation) {
  std::unique_ptr<ThxSQLDB> db = OpenPresentations();
  const int64_t id = AddItem(*db, u"Sunday", u"hallelujah chorus", u"", u"");
  AddStaleKey(*db, u"presentationkeys", id);
  db.reset();

  ThxRebuildKeys::RebuildPresentationKeys(nullptr, ptPresentation, Recorder(), Path());
  const std::vector<TReport> expected{{kPresWorking, 0, 0}, {kPresWorking, 1, 0}, {kPresWorking, 1, 1},
                                      {kPresWorking, 1, 1}};
  EXPECT_EQ(reports, expected);
  db = OpenPresentations();
  EXPECT_EQ(Flag(*db, id, u"hallelujah"), wkfWords);
  EXPECT_EQ(Flag(*db, id, u"sunday"), wkfTitle);
  EXPECT_EQ(Flag(*db, id, u"stale"), 0);
}


// Stands in for the PowerPoint reader and fills in nothing but the words. A name is recorded
// before the answer is chosen, so refused files are counted in Asked too.
class ReaderOfOneDeck : public IhxPowerPointInfoReader {
 public:
  bool GetPowerPointInfo(const std::u16string& FileName, std::u16string&, std::u16string&, std::u16string& Words,
                         std::u16string&) override {
    Asked.push_back(FileName);
    if (FileName.ends_with(u"unreadable.pptx")) return false;
    Words = u"projector words";
    return true;
  }
  std::vector<std::u16string> Asked;
};

TEST_F(RebuildPresentationKeys, APowerPointFileGivesItsOwnWordsWhenItsInformationCanBeRead) {
  // The home folder and both variables are declared before the file manager, so they are in place
  // when it is created and are restored only after it is gone.
  test::IsolatedHome home;
  test::ScopedEnv common{"ZV_COMMON_APPDATA", home.path() + "/common"};
  test::ScopedEnv docs{"ZV_COMMON_DOCUMENTS", home.path() + "/docs"};
  std::unique_ptr<TzvFileMgr> mgr = TzvFileMgr::CreateQuick(7);
  // The test keeps its own reference to the reader, so that it can read Asked after the rebuild.
  auto reader = std::make_shared<ReaderOfOneDeck>();
  RegisterPowerPointInfoReader(reader);
  // The files need to exist, but one byte is enough: the reader above answers by name and never
  // opens them.
  for (const char* name : {"deck.pptx", "unreadable.pptx"}) test::WriteFile(dir.file(name), "x");

  std::unique_ptr<ThxSQLDB> db = OpenPresentations();
  const std::u16string folder = Utf8ToUtf16(dir.path());
  const int64_t deck = AddItem(*db, u"Deck", u"stored words", folder, u"deck.pptx");
  const int64_t unreadable = AddItem(*db, u"Other", u"kept words", folder, u"unreadable.pptx");
  db.reset();
  ThxRebuildKeys::RebuildPresentationKeys(mgr.get(), ptPresentation, {}, Path());

  EXPECT_EQ(reader->Asked.size(), 2u);
  db = OpenPresentations();
  EXPECT_EQ(Flag(*db, deck, u"projector"), wkfWords);
  // The deck's own words replace those of the stored presentation; they are not added to them.
  EXPECT_EQ(Flag(*db, deck, u"stored"), 0);
  EXPECT_EQ(Flag(*db, unreadable, u"kept"), wkfWords) << "an unreadable file falls back to the stored presentation";
}

}  // namespace
}  // namespace zv
