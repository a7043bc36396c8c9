// The library's in-place upgrade steps chosen by the data version (song
// slide ids, the purge of orphaned PowerPoint items, the search-key rebuild,
// the media-information request) and their failure before anything is
// backed up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "HX.DataSet.h"
#include "HX.Field.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.AdvEditRTFSong.h"
#include "ZV.ConvertData.h"
#include "ZV.DBSchemas.h"
#include "ZV.ProfileDB.h"
#include "filemgr_fixture.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using test::FileMgrTest;

// Takes the place of the demo content helper. FixOldSongs retitles the song it is handed and
// reports package 42, and SetInstalled keeps its calls, so a test can check that a number reported
// by the first arrives at the second.
class RecordingDemoFixes : public IzvDemoContentFixes {
 public:
  bool FixOldSongs(ThxDataSet& Song, ThxDataSet&, std::vector<int64_t>& Packages) override {
    Song.FieldByName(u"title")->SetAsString(u"Fixed");
    Packages.push_back(42);
    return true;
  }
  void SetInstalled(const std::string& DataPath, int64_t Number, double) override {
    installed.emplace_back(DataPath, Number);
  }
  std::vector<std::pair<std::string, int64_t>> installed;
};

class ConvertMainTest : public FileMgrTest {
 protected:
  // The profile has to be loaded before RemakeLibrary, which asks it for the data folder. The two
  // RTF callbacks answer false, so no style flag is set and no text counts as a label.
  void SetUp() override {
    mgr = TzvFileMgr::CreateQuick(7);
    ASSERT_TRUE(TzvProfilesMgr(mgr.get()).CreateNewProfile("P", Location("p"), "Main", kNoLocaleSelected, true));
    profile = LoadedProfile(*mgr, "P");
    RemakeLibrary();
    RegisterRTFSongTemplateStyleFlags([](int32_t) { return false; });
    RegisterRTFSongLabelTest([](const std::u16string&, bool) { return false; });
  }
  // These registrations outlive the fixture object, so they are emptied here to keep one test's
  // helper out of the next.
  void TearDown() override {
    RegisterDemoContentFixes(nullptr);
    RegisterRTFSongTemplateStyleFlags({});
    RegisterRTFSongLabelTest({});
  }
  // Wipes the data folder and lets a ctNoDB conversion build an empty library. Row ids therefore
  // start afresh, and FillOldRows can rely on its song having id 1.
  void RemakeLibrary() {
    fs::remove_all(profile->DataPath());
    TzvConvertMain fresh(mgr.get(), profile.get());
    ASSERT_TRUE(fresh.Convert(ctNoDB));
  }
  // The rows inserted here come without keys: keys after the upgrade mean
  // the rebuild ran.
  bool SongKeysRebuilt() { return Query("SongKeys.db", u"SELECT count(*) FROM word_key") > 0; }
  // An upgrade as the data check runs it: the kind first, then the conversion.
  bool Upgrade(TzvConvertMain& convert) {
    // This check does not end the test, so the conversion still runs after a wrong kind and its
    // own result is reported too.
    EXPECT_EQ(convert.ConvertType(), ctConvertUP);
    return convert.Convert(ctConvertUP);
  }

  std::string Data() const { return profile->DataPath(); }
  // Only the first line varies between tests. Binary mode keeps the \r\n pairs exactly as written
  // on platforms that would translate them.
  void WriteVersion(const std::string& version) {
    std::ofstream(Data() + "version.dat", std::ios::binary) << version << "\r\n6.0.0.0\r\n";
  }
  // The connection lives only for this call, so the helper holds no database open while an upgrade
  // or RemakeLibrary replaces the files.
  int64_t Query(const std::string& file, const std::u16string& sql) {
    ThxSQLDB db(Data() + file, u"", false);
    return db.ExecSQLResultInt(sql);
  }
  std::u16string QueryText(const std::string& file, const std::u16string& sql) {
    ThxSQLDB db(Data() + file, u"", false);
    return db.ExecSQLResultString(sql);
  }
  void Exec(const std::string& file, const std::u16string& sql) {
    ThxSQLDB db(Data() + file, u"", false);
    db.ExecSQL(sql);
  }
  // One row for each step to act on.
  void FillOldRows() {
    // All three rows start with want_mediainfo at 0. The media step is expected to raise the video
    // and the audio to 1 and to leave the picture alone, so the full result is 1,1,0.
    Exec("Media.db",
         u"INSERT INTO media (media_type, title, want_mediainfo) VALUES (1, 'video', 0), (5, 'audio', 0), "
         u"(2, 'picture', 0)");
    Exec("Songs.db", u"INSERT INTO song (title) VALUES ('Amazing Grace')");
    // The row names no slide_uids, so ids found there after an upgrade came from the slide id
    // step.
    Exec("SongWords.db", u"INSERT INTO word (song_id, words) VALUES (1, '{\\rtf1 Amazing grace\\par}')");
    // An orphaned PowerPoint item goes, a song layout nothing lists stays.
    Exec("PresentationLayouts.db", u"INSERT INTO presentation (presentation_type) VALUES (10), (6)");
  }

  std::unique_ptr<TzvFileMgr> mgr;
  std::unique_ptr<TzvProfile> profile;
};

TEST_F(ConvertMainTest, TheStepsRunAccordingToTheDataVersion) {
  struct Case {
    const char* version;
    bool slide_ids, purge, rebuild, media_info;
  };
  const Case cases[] = {
      {"6.3.0.0", true, true, true, true},    {"6.5.0.0", false, true, true, true},
      {"6.7.0.0", false, false, true, true},  {"6.7.10.0", false, false, true, false},
      {"6.8.1.0", false, false, false, false}, {"7.0.0.0", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // An upgrade changes the rows and the version, so each case starts from a new library. The
    // version is written last because RemakeLibrary deletes the whole folder.
    RemakeLibrary();
    FillOldRows();
    WriteVersion(c.version);
    TzvConvertMain convert(mgr.get(), profile.get());
    ASSERT_TRUE(Upgrade(convert)) << Utf16ToUtf8(convert.ErrorResult());

    // A NULL column becomes an empty text. The next check then asks whether the text starts with
    // "1-", which must be true exactly when the step was due.
    const std::u16string uids = QueryText("SongWords.db", u"SELECT ifnull(slide_uids, '') FROM word");
    EXPECT_EQ(uids.rfind(u"1-", 0) == 0, c.slide_ids) << Utf16ToUtf8(uids);
    EXPECT_EQ(Query("PresentationLayouts.db", u"SELECT count(*) FROM presentation"), c.purge ? 1 : 2);
    EXPECT_EQ(SongKeysRebuilt(), c.rebuild);
    // The inner query fixes the row order before the values are joined, so each position in the
    // text belongs to a known media type.
    EXPECT_EQ(QueryText("Media.db", u"SELECT group_concat(want_mediainfo, ',') FROM "
                                    u"(SELECT want_mediainfo FROM media ORDER BY rowid)"),
              c.media_info ? u"1,1,0" : u"0,0,0");
  }
}

TEST_F(ConvertMainTest, AMissingVersionFileRunsEveryStep) {
  // Without a version the step for the oldest songs is due as well, and that one fails when no
  // helper is registered.
  RegisterDemoContentFixes(std::make_shared<RecordingDemoFixes>());
  FillOldRows();
  fs::remove(Data() + "version.dat");
  TzvConvertMain convert(mgr.get(), profile.get());
  ASSERT_TRUE(Upgrade(convert)) << Utf16ToUtf8(convert.ErrorResult());
  EXPECT_TRUE(SongKeysRebuilt());
  EXPECT_EQ(Query("PresentationLayouts.db", u"SELECT count(*) FROM presentation"), 1);
  EXPECT_EQ(Query("Media.db", u"SELECT sum(want_mediainfo) FROM media"), 2);
}

TEST_F(ConvertMainTest, AKeptLayoutGivesTheWordsRowItsSlideIdsAndRevisions) {
  Exec("Songs.db", u"INSERT INTO song (title, presentation_id) VALUES ('With layout', 7)");
  Exec("SongWords.db", u"INSERT INTO word (song_id, words) VALUES (1, '{\\rtf1 a\\par}')");
  Exec("PresentationLayouts.db", u"INSERT INTO presentation (rowid, presentation_type) VALUES (7, 6), (8, 6)");
  // The slides go in out of order, and one belongs to presentation 8. Only an upgrade that filters
  // by presentation 7 and sorts by order_index gives A,B with the revisions 3,5 and 4,6.
  Exec("PresentationLayouts.db",
       u"INSERT INTO slide (presentation_id, order_index, slide_uid, layout_revision, thumbnail_desired_rev) "
       u"VALUES (7, 2, 'B', 5, 6), (7, 1, 'A', 3, 4), (8, 1, 'X', 9, 9)");
  WriteVersion("6.3.0.0");
  TzvConvertMain convert(mgr.get(), profile.get());
  ASSERT_TRUE(Upgrade(convert)) << Utf16ToUtf8(convert.ErrorResult());
  EXPECT_EQ(QueryText("SongWords.db", u"SELECT slide_uids FROM word"), u"A,B");
  ThxSQLDB db(Data() + "SongWords.db", u"", false);
  std::unique_ptr<ThxDataSet> row = db.ExecSQLResultTable(u"SELECT slide_layout_revisions, slide_revisions FROM word");
  ASSERT_EQ(row->RecordCount(), 1);
  // A column without a list gives an empty vector, so a skipped step shows up as a failed
  // comparison instead of a null access.
  auto values = [&](const char16_t* column) {
    ThxInt64List* list = row->FieldByName(column)->GetInt64List();
    return list ? std::vector<int64_t>(list->Values().begin(), list->Values().end()) : std::vector<int64_t>{};
  };
  EXPECT_EQ(values(u"slide_layout_revisions"), (std::vector<int64_t>{3, 5}));
  EXPECT_EQ(values(u"slide_revisions"), (std::vector<int64_t>{4, 6}));
}

// A step without its service stops the upgrade before anything is backed
// up or replaced, and the box names what is missing.
TEST_F(ConvertMainTest, SongsOlderThanTheDemoFixNeedTheDemoContentHelper) {
  FillOldRows();
  WriteVersion("6.2.0.0");
  TzvConvertMain convert(mgr.get(), profile.get());
  EXPECT_FALSE(Upgrade(convert));
  const std::string error = Utf16ToUtf8(convert.ErrorResult());
  EXPECT_EQ(error.rfind("Unable to update data to match this version.", 0), 0u) << error;
  EXPECT_NE(error.find("RegisterDemoContentFixes"), std::string::npos) << error;
  // Nothing backed up or replaced, and the later steps never ran.
  EXPECT_TRUE(!fs::exists(profile->ArchivePath()) || fs::is_empty(profile->ArchivePath()));
  // The untouched first line shows that the data folder was not replaced. getline removes only the
  // \n, which is why the expected text ends in \r.
  std::ifstream in(Data() + "version.dat");
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "6.2.0.0\r");
  // The sum stays 0 because the media step, which would have set two rows to 1, was not reached or
  // its work was not kept.
  EXPECT_EQ(Query("Media.db", u"SELECT sum(want_mediainfo) FROM media"), 0);
}

TEST_F(ConvertMainTest, TheDemoContentHelperMendsOldSongsAndRecordsTheirPackages) {
  auto fixes = std::make_shared<RecordingDemoFixes>();
  RegisterDemoContentFixes(fixes);
  FillOldRows();
  WriteVersion("6.2.0.0");
  TzvConvertMain convert(mgr.get(), profile.get());
  const bool ok = Upgrade(convert);
  ASSERT_TRUE(ok) << Utf16ToUtf8(convert.ErrorResult());
  EXPECT_EQ(QueryText("Songs.db", u"SELECT title FROM song"), u"Fixed");
  ASSERT_EQ(fixes->installed.size(), 1u);
  EXPECT_EQ(fixes->installed[0].second, 42);
  // The package is recorded against the conversion's temporary folder, not against the profile's
  // data folder.
  EXPECT_EQ(fixes->installed[0].first, convert.TempPath());
}

}  // namespace
}  // namespace zv
