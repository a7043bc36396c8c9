// Songs as presentations and back: slides from the words, a stored layout
// topped up, songs at the defaults stored without layout, the search keys
// with their field flags, the retry with a new uid, and a failed write that
// leaves the old song in place.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "HX.DPIHelper.h"
#include "HX.DataSet.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.AdvEditRTFSong.h"
#include "ZV.DBSchemas.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.SlideElementColor.h"
#include "ZV.SlideElementText.h"
#include "storage_test_util.h"
#include "token_rows_double.h"

namespace zv {
namespace {

// Builds songs from generated lyrics, stores them through the loader in SQLite files of a
// temporary folder and reads them back as presentations. NewSong makes a song from the RTF of
// LyricsRTF, where the empty line after each text line makes one slide per line; Store writes it
// and Read rebuilds it from its row. Results are checked through the loader's own connection and,
// with the sqlite3 shell, in the files themselves. The last test does the same round trip through
// the probe program.
std::u16string LyricsRTF(int Slides) {
  std::u16string text;
  for (int i = 1; i <= Slides; ++i)
    text += u"Amazing grace line " + Utf8ToUtf16(std::to_string(i)) + u"\r\n\r\n";
  TaeRTFSong song;
  song.SetText(text);
  return song.RTF();
}

class SongBuild : public ::testing::Test {
 protected:
  // These registrations are global, so they are made once for the suite. The label test answers
  // false for every text, so no lyric line is taken for a label.
  static void SetUpTestSuite() {
    RegisterSingleMonitorPPI(96);
    FModel = new ThxModelStartup();
    RegisterColorResourceKind();
    ThxTextResource::RegisterResourceClass();
    RegisterRTFSongLabelTest([](const std::u16string&, bool) { return false; });
  }
  static void TearDownTestSuite() {
    RegisterRTFSongLabelTest({});
    delete FModel;
    FModel = nullptr;
  }
  void SetUp() override {
    FBlank = std::make_unique<ThxPresentation>(ptSongTheme);
    FBlank->SetUID(u"BLANK");
    // The lookup captures this and hands out a raw pointer to FBlank, so TearDown must clear it
    // before the fixture goes away.
    RegisterDefaultThemeLookup([this](ThxPresentationType) { return FBlank.get(); });
    FTheme = std::make_unique<ThxPresentation>(ptSongTheme);
    FTheme->SetUID(u"SONGTHEME");
    FTheme->SetRevUID(u"REV1");
    ThxSlide* layout = FTheme->SlideList().Add(std::make_unique<ThxSlide>(&FTheme->SlideList()));
    layout->SetUID(u"SONG");
    // The four database files must exist before InitSongLoading is given their folder.
    for (int index : {ldbSongs, ldbSongWords, ldbSongKeys, ldbPresentationLayouts})
      ASSERT_TRUE(TzvDatabase::CreateDB(index, Data() + DatabaseFileName(index), u""));
    FLoader.InitSongLoading(Data(), false, true);
    ASSERT_TRUE(FLoader.SongDB());
  }
  void TearDown() override {
    FLoader.FreeSongLoading();
    RegisterDefaultThemeLookup({});
  }

  std::string Data() const { return FDir.path() + "/"; }
  // Valid only between SetUp, which asserts that the loader has a song database, and
  // FreeSongLoading in TearDown.
  ThxSQLDB& DB() { return *FLoader.SongDB(); }

  // The null p is passed by reference and comes back as a new presentation, which the returned
  // pointer owns. Each song gets a fresh uid, so two songs clash only when a test makes them.
  std::unique_ptr<ThxPresentation> NewSong(const std::u16string& Title, int Slides) {
    ThxSongData data;
    data.ItemUID = CreateUID();
    data.Title = Title;
    data.Words = LyricsRTF(Slides);
    ThxPresentation* p = nullptr;
    ThxPresentationsLoader::CreateUpdateSongPresentation(nullptr, p, nullptr, FTheme.get(), data, ptSong);
    return std::unique_ptr<ThxPresentation>(p);
  }
  // SongID 0 adds a song and answers its new row; another value rewrites that row. With
  // HandleExceptions a uid clash is retried, but other failures still reach the caller.
  int64_t Store(ThxPresentation& P, int64_t SongID, bool HandleExceptions = true) {
    return FLoader.PresentationToSongDB(nullptr, &P, DB(), SongID, HandleExceptions);
  }
  // A row that does not exist gives an empty pointer, so tests assert the result before using it.
  std::unique_ptr<ThxPresentation> Read(int64_t RowID) {
    return std::unique_ptr<ThxPresentation>(
        ThxPresentationsLoader::SongToPresentationLow(nullptr, nullptr, DB(), RowID, nullptr, FTheme.get()));
  }
  int64_t Int(const std::u16string& Query) { return DB().ExecSQLResultInt(Query); }
  // The shell is a process of its own and sees only what has been committed; its output ends with
  // a newline, which the expected strings include.
  std::string Sqlite(const std::string& File, const std::string& Query) {
    return test::RunSqlite3(Data() + File, Query).out;
  }
  static std::vector<std::string> ElementUIDs(ThxSlide& Slide) {
    std::vector<std::string> uids;
    // Elements taken over from the master are left out, so the list holds only the slide's own.
    for (int i = 0; i < Slide.ElementCount(); ++i)
      if (!Slide.Elements(i)->FromMaster()) uids.push_back(Utf16ToUtf8(Slide.Elements(i)->UID()));
    return uids;
  }

  static ThxModelStartup* FModel;
  // Members are destroyed in reverse order, so FLoader goes first, while the token rows, the
  // themes and the folder still exist.
  test::TempDir FDir;
  std::unique_ptr<ThxPresentation> FBlank, FTheme;
  test::TokenRowsDouble FTokens;
  ThxPresentationsLoader FLoader;
};
ThxModelStartup* SongBuild::FModel = nullptr;

TEST_F(SongBuild, FiveLyricSlidesWithoutLayoutGiveFiveSongSlidesOnTheDefaultThemeCopy) {
  std::unique_ptr<ThxPresentation> song = NewSong(u"Grace", 5);
  ASSERT_EQ(song->SlideList().Count(), 5);
  const int64_t row = Store(*song, 0);
  ASSERT_GT(row, 0);

  std::unique_ptr<ThxPresentation> read = Read(row);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->SlideList().Count(), 5);
  ThxPresentation* theme = read->Themes().FindPresentationByUID(u"SONGTHEME", u"REV1");
  ASSERT_TRUE(theme);
  // The song carries its own copy of the theme, found by uid and revision, not the fixture's
  // object.
  EXPECT_NE(theme, FTheme.get());
  for (int i = 0; i < 5; ++i) {
    ThxSlide* slide = read->SlideList().Items(i);
    EXPECT_EQ(ElementUIDs(*slide),
              (std::vector<std::string>{"BACKGROUND", "AUDIO", "CONTENT_SONG", "COPYRIGHT"}))
        << i;
    EXPECT_EQ(slide->Theme(), theme);
    ThxSlideElement* content = slide->FindElementByUID(u"CONTENT_SONG");
    EXPECT_EQ(content->StoredElementStyleType(), estSong);
    // The text bit marks the text as the slide's own instead of the master's.
    EXPECT_NE(content->MasterOverrides() & mofText, 0u);
    EXPECT_NE(content->TextResource()->PlainText().find(u"line " + Utf8ToUtf16(std::to_string(i + 1))),
              std::u16string::npos);
  }
  EXPECT_EQ(read->UID(), song->UID());
  EXPECT_EQ(read->Title(), u"Grace");
}

TEST_F(SongBuild, AStoredLayoutOfThreeSlidesGetsSlidesFourAndFiveAdded) {
  std::unique_ptr<ThxPresentation> song = NewSong(u"Grace", 3);
  // Looping is no song default: the song keeps a layout of its own.
  song->SetLooping(true);
  // The marked uid tells a slide read from the stored layout from one built anew.
  song->SlideList().Items(0)->SetUID(u"KEPT");
  const int64_t row = Store(*song, 0);
  const int64_t layout = Int(FormatSQL(u"SELECT presentation_id FROM song WHERE rowid=%d", row));
  ASSERT_GT(layout, 0);
  // Changing the words behind the layout's back makes the two disagree: three stored slides, five
  // in the words.
  DB().ExecSQL(FormatSQL(u"UPDATE word SET words=%s WHERE song_id=%d", SingleQuoted(LyricsRTF(5)), row));

  std::unique_ptr<ThxPresentation> read = Read(row);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->SlideList().Count(), 5);
  EXPECT_EQ(read->SlideList().Items(0)->UID(), u"KEPT");
  EXPECT_EQ(read->dbid(), layout);
  EXPECT_NE(read->SlideList()
                .Items(4)
                ->FindElementByUID(u"CONTENT_SONG")
                ->TextResource()
                ->PlainText()
                .find(u"line 5"),
            std::u16string::npos);

  // Words with fewer slides than the layout keep all of its slides.
  DB().ExecSQL(FormatSQL(u"UPDATE word SET words=%s WHERE song_id=%d", SingleQuoted(LyricsRTF(2)), row));
  EXPECT_EQ(Read(row)->SlideList().Count(), 3);
}

TEST_F(SongBuild, ASongAtTheDefaultsIsStoredWithoutLayoutRowsAndItsWordsKeyedByField) {
  std::unique_ptr<ThxPresentation> song = NewSong(u"Grace", 2);
  // Stored with looping first, so that a layout row exists which the second store has to remove.
  song->SetLooping(true);
  const int64_t row = Store(*song, 0);
  ASSERT_GT(song->dbid(), 0);
  song->SetLooping(false);
  ASSERT_TRUE(song->IsSongDefault());
  EXPECT_EQ(Store(*song, row), row);
  EXPECT_EQ(song->dbid(), 0);
  EXPECT_EQ(Sqlite("Songs.db", "SELECT presentation_id FROM song"), "0\n");
  EXPECT_EQ(Sqlite("PresentationLayouts.db", "SELECT count(*) FROM presentation"), "0\n");
  // Still one row after two stores: the words are replaced, not added again.
  EXPECT_EQ(Sqlite("SongWords.db", "SELECT count(*) FROM word"), "1\n");
  // The flags add up by field: "grace" is in the words (1) and the title (2), so 3; "amazing" is
  // only in the words, so 1.
  EXPECT_EQ(Sqlite("SongKeys.db",
                   "SELECT k.field_flag FROM word_key k JOIN word_list w ON w.rowid=k.word_list_id "
                   "WHERE w.word='grace'"),
            "3\n");
  EXPECT_EQ(Sqlite("SongKeys.db",
                   "SELECT k.field_flag FROM word_key k JOIN word_list w ON w.rowid=k.word_list_id "
                   "WHERE w.word='amazing'"),
            "1\n");
}

TEST_F(SongBuild, AnItemUIDAnotherSongHoldsIsRetriedWithANewUID) {
  std::unique_ptr<ThxPresentation> first = NewSong(u"First", 1);
  std::unique_ptr<ThxPresentation> second = NewSong(u"Second", 1);
  const int64_t row1 = Store(*first, 0);
  const int64_t row2 = Store(*second, 0);
  second->SetUID(first->UID());
  // Without handling, the clash comes out as an exception, and both rows must survive it.
  EXPECT_THROW(Store(*second, row2, false), Exception);
  EXPECT_EQ(Int(u"SELECT count(*) FROM song"), 2);

  EXPECT_EQ(Store(*second, row2), row2);
  // The new uid is set on the presentation too, not only in its row.
  EXPECT_NE(second->UID(), first->UID());
  EXPECT_EQ(Int(u"SELECT count(*) FROM song"), 2);
  EXPECT_EQ(DB().ExecSQLResultString(FormatSQL(u"SELECT song_item_uid FROM song WHERE rowid=%d", row2)),
            second->UID());
  // One word row for each song shows that neither the failed attempt nor the retry left a second
  // one.
  EXPECT_EQ(Int(FormatSQL(u"SELECT count(*) FROM word WHERE song_id=%d", row1)), 1);
  EXPECT_EQ(Int(FormatSQL(u"SELECT count(*) FROM word WHERE song_id=%d", row2)), 1);
}

TEST_F(SongBuild, AWriteThatFailsLeavesTheOldSongWordsAndKeys) {
  std::unique_ptr<ThxPresentation> song = NewSong(u"Grace", 2);
  const int64_t row = Store(*song, 0);
  const std::u16string keys = u"SELECT count(*) FROM word_key";
  const int64_t key_count = Int(keys);
  ASSERT_GT(key_count, 0);
  // A TEMP trigger may name a table of another attached database and ends with this connection. It
  // refuses every insert into the words, so the store fails partway.
  DB().ExecSQL(
      u"CREATE TEMP TRIGGER refuse_words BEFORE INSERT ON songwords.word "
      u"BEGIN SELECT RAISE(ABORT, 'words refused'); END");
  song->SetTitle(u"Changed");
  EXPECT_THROW(Store(*song, row), Exception);
  // Level 0 shows that the failed store left no transaction open; the checks below show that
  // title, words and keys were kept together.
  EXPECT_EQ(DB().TransactionLevel(), 0);
  EXPECT_EQ(DB().ExecSQLResultString(FormatSQL(u"SELECT title FROM song WHERE rowid=%d", row)), u"Grace");
  EXPECT_EQ(Int(FormatSQL(u"SELECT count(*) FROM word WHERE song_id=%d", row)), 1);
  EXPECT_EQ(Int(keys), key_count);
}

TEST_F(SongBuild, AMissingSongIsNullAndTheRTFOfNoSongTextIsAnEmptySong) {
  EXPECT_FALSE(Read(42));
  // Reading a missing song must not create a row.
  EXPECT_EQ(Int(u"SELECT count(*) FROM song"), 0);
  ThxPresentation empty(ptSong);
  TaeRTFSong none;
  EXPECT_EQ(ThxPresentationsLoader::PresentationToRTF(&empty), none.RTF());
}

TEST_F(SongBuild, ASlideChangedOnTheSongKeepsItsLayoutRow) {
  std::unique_ptr<ThxPresentation> song = NewSong(u"Grace", 2);
  // One changed property on one slide is enough to end the defaults, so the layout must be stored.
  song->SlideList().Items(1)->SetStylePropertyValue(u"SlideAdvance", u"Delay", dtInt, ThxVariant::Int(17));
  EXPECT_FALSE(song->IsSongDefault());
  Store(*song, 0);
  EXPECT_GT(song->dbid(), 0);
  EXPECT_EQ(Sqlite("Songs.db", "SELECT presentation_id FROM song"), std::to_string(song->dbid()) + "\n");
}

TEST(SongBuildProbe, SongPresShowsTheSlidesAndSongStoreTheRowAndFieldFlags) {
  test::TempDir dir;
  auto run = [](const std::vector<std::string>& args) { return test::RunProbe("zvprobe-storage", args); };
  ASSERT_EQ(run({"createdb", dir.file("lib"), "en-US"}).exit_code, 0);
  const std::string rtf = dir.file("song.rtf");
  // The text goes through '%s' because printf would read the backslashes of the RTF as escapes if
  // it stood in the format.
  test::RunProcess(
      {"/bin/sh", "-c", "printf '%s' '{\\rtf1\\ansi Amazing grace\\par\\par How sweet\\par}' > " + rtf});
  // The printed 1 is the new song's row, which the commands below ask for.
  ASSERT_EQ(run({"addsong", dir.file("lib"), "Grace", "Newton", rtf}).out, "1\n");

  const test::ProcessResult pres = run({"song-pres", dir.file("lib"), "1"});
  ASSERT_EQ(pres.exit_code, 0) << pres.err;
  // The empty paragraph between the two lines splits them into two slides.
  EXPECT_NE(pres.out.find("slides: 2\n"), std::string::npos) << pres.out;
  EXPECT_NE(pres.out.find("CONTENT_SONG style 4 text: How sweet"), std::string::npos) << pres.out;
  EXPECT_NE(pres.out.find("COPYRIGHT style 8"), std::string::npos) << pres.out;

  const test::ProcessResult store = run({"song-store", dir.file("lib"), "1"});
  ASSERT_EQ(store.exit_code, 0) << store.err;
  EXPECT_NE(store.out.find("song: 1\npresentation_id: 0\n"), std::string::npos) << store.out;
  EXPECT_NE(store.out.find("word grace field_flag 3\n"), std::string::npos) << store.out;
  // The author's name has a flag of its own, 4, beside the 1 and 2 that make up the 3 of "grace".
  EXPECT_NE(store.out.find("word newton field_flag 4\n"), std::string::npos) << store.out;

  EXPECT_EQ(run({"song-pres", dir.file("lib"), "7"}).exit_code, 1);
}

}  // namespace
}  // namespace zv
