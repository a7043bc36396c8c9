// Imports from cloud pages: what a page's "importcomplete" object turns
// into (and what imports nothing), the media import through the cloud
// helper, a song saved to the library while a collection is shown, lyrics
// read by the parser library built in the tree, and songs added to the
// schedule.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <span>

#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.WebBrowser.Cloud.Shared.h"
#include "ZV.CloudHelper.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.Main.Import.h"
#include "ZV.AdvEditRTFSong.h"
#include "ZV.Presentations.h"
#include "ZV.SongSelectParser2.h"
#include "ZV.ProfileDB.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVctrl.SongSelector.VCL.h"
#include "mainIntf.h"
#include "web_ui_test_env.h"
#include "zv_loopback_server.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Feeds page messages to TzvMainImport and looks at what they leave behind: a song record, a row
// in the library, an item in the schedule or a live presentation. The first tests need no
// databases. The rest share a fixture that creates the data files in a temporary folder, shows a
// song selector on a form and registers a small main window, through which the import finds its
// controls and reports back. The import's return value is the new library row, and 0 when nothing
// was stored there.
ThxJSONObject Msg(const char* Json) { return ThxJSONObject::parse(Json); }

// Each row breaks one condition: no result, a failed one, "Song" with a capital, an unknown
// action, a media id that is no number, a media item without a format, and one without an action.
// A message that is not an object must also give 0.
TEST(ImportJSON, OnlyASuccessfulSongOrMediaImports) {
  for (const char* json : {R"({"mediatype":"song","action":"import","title":"x"})",
                           R"({"result":"failed","mediatype":"song","action":"import"})",
                           R"({"result":"success","mediatype":"Song","action":"import"})",
                           R"({"result":"success","mediatype":"song","action":"other"})",
                           R"({"result":"success","mediatype":"media","action":"import","id":"abc","format":"mp4"})",
                           R"({"result":"success","mediatype":"media","action":"import","id":"12"})",
                           R"({"result":"success","mediatype":"media","id":"12","format":"mp4"})"})
    EXPECT_EQ(TzvMainImport::ImportJSON(Msg(json)), 0) << json;
  EXPECT_EQ(TzvMainImport::ImportJSON(ThxJSONObject::array()), 0);
}

TEST(ImportJSON, TheSongRecordFollowsThePage) {
  ThxSongData song;
  TzvImportAction action = iaNone;
  ASSERT_TRUE(TzvMainImport::SongDataFromJSON(
      Msg(R"({"action":"GoLive","title":"T","authors":["A","B"],"copyrights":["C1","C2"],)"
          R"("administrators":["Ad"],"id":"123","source":"S","lyrics":"la la"})"),
      song, action));
  EXPECT_EQ(action, iaGoLive);
  EXPECT_EQ(song.Title, u"T");
  EXPECT_EQ(song.Author, u"A | B");
  EXPECT_EQ(song.Copyright, u"C1");
  EXPECT_EQ(song.Administrator, u"Ad");
  EXPECT_EQ(song.ReferenceNumber, u"123");
  // The global uid is source, dash and id, so the same song from the same source gets the same uid
  // each time.
  EXPECT_EQ(song.GlobalUID, u"S-123");
  EXPECT_EQ(song.Words, u"la la");
  EXPECT_TRUE(song.PlainText);
  EXPECT_EQ(song.Revision, 1);
  EXPECT_EQ(song.VendorID, 0);
  EXPECT_FALSE(song.ItemUID.empty());
  // Without a source (or an id) the global uid is a fresh one.
  ASSERT_TRUE(TzvMainImport::SongDataFromJSON(Msg(R"({"action":"import","id":123})"), song, action));
  // The id is a JSON number here and a string above; both end as the same text.
  EXPECT_EQ(song.ReferenceNumber, u"123");
  EXPECT_NE(song.GlobalUID, u"-123");
  // The record is reused from the first call, so this also shows that the old "S-123" was
  // replaced: it is shorter than a created uid.
  EXPECT_EQ(song.GlobalUID.size(), CreateUID().size());
  EXPECT_FALSE(TzvMainImport::SongDataFromJSON(Msg(R"({"action":"none"})"), song, action));
  // Action names ignore case, unlike the media type, where "Song" is refused.
  EXPECT_EQ(ImportActionFromText(u"ADDTOSCHEDULE"), iaAddToSchedule);
}

// The main window as the imports see it: a song library and its view.
class TImportMain : public IhxMain {
 public:
  std::u16string GetDefaultFontFamilyName() override { return u"Sans"; }
  ThxInterfaceMode GetInterfaceMode() override { return imSideBySide; }
  ThxInterfaceColorType GetInterfaceColorType() override { return ThxInterfaceColorType(0); }
  ThxPresentation* GetLiveGlobalTheme() override { return nullptr; }
  ThxPresentation* GetSongTheme() override { return nullptr; }
  ThxPresentation* GetLiveMessageGlobalTheme() override { return nullptr; }
  ThxSongSelector* GetSongSelectorCtrl() override { return Songs; }
  ThxScheduleSelector* GetScheduleSelectorCtrl() override { return Schedule; }
  // The test changes this to show the song library or another one, which the import asks about
  // before it touches a collection.
  ThxResourceContext GetLibraryResourceType() override { return Context; }
  // Keeps only how the call was made, not the presentation: "remote" or "local", with " prev"
  // added when the previous item is wanted.
  void GoLivePresentation(ThxPresentation*, bool, bool FromRemote, bool WantPrev) override {
    Live.push_back(std::string(FromRemote ? "remote" : "local") + (WantPrev ? " prev" : ""));
  }
  void WebReady() override {}
  void ViewInSongLibrary(bool SwitchTo, int64_t RowID) override { Viewed.push_back({SwitchTo, RowID}); }
  void ViewInMediaLibrary(bool, int64_t) override {}
  // Neither control is owned here. Both are created with the fixture's form as owner, so these
  // pointers are good only as long as that form.
  ThxSongSelector* Songs = nullptr;
  ThxScheduleSelector* Schedule = nullptr;
  ThxResourceContext Context = rSong;
  std::vector<std::string> Live;
  std::vector<std::pair<bool, int64_t>> Viewed;
};

class ImportLibraryTest : public ::testing::Test {
 protected:
  // The model is started once for all tests of the suite and deleted after the last one; the
  // databases and the form are made anew for each test.
  static void SetUpTestSuite() { FModel = new ThxModelStartup(); }
  static void TearDownTestSuite() {
    delete FModel;
    FModel = nullptr;
  }
  static ThxModelStartup* FModel;
  void SetUp() override {
    // The two hooks get answers that do nothing, so no settings are converted and no text is taken
    // for a song label.
    RegisterConvertSettings([](TzvFileMgr&) {});
    RegisterRTFSongLabelTest([](const std::u16string&, bool) { return false; });
    ForceDirectories(Data());
    for (int i = 0; i < kLibraryDBCount; ++i)
      if (i != ldbPackages) TzvDatabase::CreateDB(i, Data() + DatabaseFileName(i), u"en");
    ThxSQLDB collections(Data() + DatabaseFileName(ldbCollections), u"", false);
    // Collection 7 has to exist in the file before a test selects it. This connection writes and
    // passes false as its last argument; those that only query pass true.
    collections.ExecSQL(u"INSERT INTO collection (rowid, parent_id, collection_type, name) VALUES (7, 0, 1, 'Sunday')");
    Form = std::make_unique<ThxForm>(nullptr);
    Songs = new ThxSongSelector(Form.get());
    Songs->SetParent(Form.get());
    Songs->SetDataPath(Data());
    Main.Songs = Songs;
    // Registered last, when the song selector has its parent and data path and Main already points
    // to it.
    SetMainWindowIntf(&Main);
  }
  void TearDown() override {
    // The main window is withdrawn before the form goes, because Main still points to controls
    // that the form takes with it.
    SetMainWindowIntf(nullptr);
    Form.reset();
    FinalizeFileMgr();
    RegisterRTFSongLabelTest({});
    RegisterConvertSettings(nullptr);
  }
  // The trailing slash matters: database file names are appended to this text directly.
  std::string Data() const { return Dir.path() + "/data/"; }
  // Opens a connection of its own each time, so it counts what has really reached the file, not
  // what another connection still holds.
  int64_t SongCount() {
    ThxSQLDB db(Data() + DatabaseFileName(ldbSongs), u"", true);
    return db.ExecSQLResultInt(u"SELECT COUNT(*) FROM song");
  }
  // Declared first and so destroyed last: the folder outlives the form and the controls that work
  // on files in it.
  test::TempDir Dir;
  std::unique_ptr<ThxForm> Form;
  ThxSongSelector* Songs = nullptr;
  TImportMain Main;
};

ThxModelStartup* ImportLibraryTest::FModel = nullptr;

TEST_F(ImportLibraryTest, AnImportedSongJoinsTheShownCollection) {
  Songs->SetCollectionID(7);
  const int64_t row = TzvMainImport::ImportJSON(
      Msg(R"({"result":"success","mediatype":"song","action":"import","title":"New Song","authors":["A","B"],)"
          R"("id":"9","source":"S","lyrics":"Verse one"})"));
  ASSERT_GT(row, 0);
  EXPECT_EQ(SongCount(), 1);
  ThxSQLDB songs(Data() + DatabaseFileName(ldbSongs), u"", true);
  EXPECT_EQ(songs.ExecSQLResultString(u"SELECT author FROM song WHERE rowid=" + Utf8ToUtf16(std::to_string(row))),
            u"A | B");
  ThxSQLDB collections(Data() + DatabaseFileName(ldbCollections), u"", true);
  // One detail row ties the new song to collection 7.
  EXPECT_EQ(collections.ExecSQLResultInt(u"SELECT COUNT(*) FROM detail WHERE collection_id=7"), 1);
  ASSERT_EQ(Main.Viewed.size(), 1u);
  // The library is asked to show the new row without switching to it, so an import does not pull
  // the user away from the current view.
  EXPECT_EQ(Main.Viewed[0], (std::pair<bool, int64_t>{false, row}));

  // Shown as another library: no collection is touched.
  Main.Context = rMedia;
  Songs->SetCollectionID(0);
  // A title is enough for an import. The second row id must be above the first, which shows that a
  // new song was added and the old one not replaced.
  EXPECT_GT(TzvMainImport::ImportJSON(Msg(R"({"result":"success","mediatype":"song","action":"import","title":"B"})")),
            row);
  EXPECT_EQ(SongCount(), 2);
}

// The song goes to the live output once, marked as coming from remote. The result is still 0, as
// no library row was made, so callers can't read 0 as a failure.
TEST_F(ImportLibraryTest, GoLiveStoresNothing) {
  EXPECT_EQ(TzvMainImport::ImportJSON(Msg(R"({"result":"success","mediatype":"song","action":"golive","title":"L"})")),
            0);
  EXPECT_EQ(Main.Live, std::vector<std::string>{"remote"});
  EXPECT_EQ(SongCount(), 0);
  RegisterPresentationTokenRows({});
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST_F(ImportLibraryTest, AddingToTheScheduleOpensOneFirst) {
  // The item holds no tokens: the live output's token store is not needed.
  RegisterPresentationTokenRows({[](ThxSQLDB&, int64_t, ThxPresentation&) {},
                                 [](ThxSQLDB&, int64_t, ThxPresentation&) {}});
  auto* schedule = new ThxScheduleSelector(Form.get());
  schedule->SetParent(Form.get());
  schedule->SetBounds(0, 0, 300, 400);
  schedule->HandleNeeded();
  // Set before the import, which reaches the schedule only through the main window's
  // GetScheduleSelectorCtrl.
  Main.Schedule = schedule;
  ASSERT_FALSE(schedule->Active());
  // 0 again, although the song was taken: it went into the schedule and not into the library, as
  // the song count below confirms.
  EXPECT_EQ(TzvMainImport::ImportJSON(
                Msg(R"({"result":"success","mediatype":"song","action":"addtoschedule","title":"S","lyrics":"x"})")),
            0);
  EXPECT_TRUE(schedule->Active());
  EXPECT_EQ(schedule->PresentationCount(), 1);
  EXPECT_EQ(SongCount(), 0);

  // With the schedule open the next song joins it after the last item.
  const std::string file = schedule->FileName();
  // Positions count from 1. The row id at position 1 is kept to prove that the second song was
  // appended and did not push the first one down.
  const int64_t first = schedule->GetPresentationRowID(1);
  EXPECT_EQ(TzvMainImport::ImportJSON(Msg(
                R"({"result":"success","mediatype":"song","action":"addtoschedule","title":"Second","lyrics":"y"})")),
            0);
  EXPECT_EQ(schedule->FileName(), file) << "no new schedule";
  ASSERT_EQ(schedule->PresentationCount(), 2);
  EXPECT_EQ(schedule->GetPresentationRowID(1), first) << "the first item stays first";
  EXPECT_NE(schedule->GetPresentationRowID(2), first);
  EXPECT_EQ(SongCount(), 0);
  RegisterPresentationTokenRows({});
}

// The song service's lyrics as the parser library (liblyricgrab2.so, built
// in the tree) reads them: title, number, author, copyright and
// administrator from the footer; text without a footer imports nothing.
TEST_F(ImportLibraryTest, LyricsAreReadByTheParserLibrary) {
  // The path comes from the environment, so the test must be started with it set. Missing or
  // empty, the test fails at once and does not skip.
  const char* built = std::getenv("ZV_LYRICGRAB2");
  ASSERT_TRUE(built && *built) << "ZV_LYRICGRAB2 names the built parser library";
  const std::string folder = Dir.file("extensions");
  std::filesystem::create_directories(folder);
  // The copy takes the file name the loader knows. The extensions folder is set before the first
  // ImportLyrics call, so that the library is found there.
  std::filesystem::copy_file(built, folder + "/" + kParserLibFileName);
  ThxSongSelectParserLib::SetExtensionsFolder(folder);

  const std::u16string lyrics =
      u"Amazing Grace\n\nVerse 1\nAmazing grace\n\nChorus 2\nHow sweet\nCCLI Song # 22025\nJohn Newton\n"
      u"Public Domain (Admin. by Someone)\nFor use solely with the SongSelect Terms of Use.\n";
  // Complete lyrics with no action import nothing, and neither does a proper action without a
  // footer. The count stays 0 before the same lyrics are imported for real.
  EXPECT_EQ(TzvMainImport::ImportLyrics(lyrics, u"S", iaNone), 0);
  EXPECT_EQ(TzvMainImport::ImportLyrics(u"Amazing grace", u"S", iaImport), 0);
  EXPECT_EQ(SongCount(), 0);
  const int64_t row = TzvMainImport::ImportLyrics(lyrics, u"S", iaImport);
  ASSERT_GT(row, 0) << ThxSongSelectParserLib::LoadError();
  EXPECT_EQ(SongCount(), 1);
  {
    ThxSQLDB songs(Data() + DatabaseFileName(ldbSongs), u"", true);
    const std::u16string where = u" FROM song WHERE rowid=" + Utf8ToUtf16(std::to_string(row));
    EXPECT_EQ(songs.ExecSQLResultString(u"SELECT title" + where), u"Amazing Grace");
    EXPECT_EQ(songs.ExecSQLResultString(u"SELECT author" + where), u"John Newton");
    EXPECT_EQ(songs.ExecSQLResultString(u"SELECT copyright" + where), u"Public Domain");
    EXPECT_EQ(songs.ExecSQLResultString(u"SELECT administrator" + where), u"Someone");
    EXPECT_EQ(songs.ExecSQLResultString(u"SELECT reference_number" + where), u"22025");
    // Built as for a page's song, from the source passed in and the number in the footer: "S" and
    // 22025.
    EXPECT_EQ(songs.ExecSQLResultString(u"SELECT song_uid" + where), u"S-22025");
  }
  // Asked before the parser library is finalized, and that in turn happens before the temporary
  // folder with the copied library is removed.
  EXPECT_EQ(ThxSongSelectParserLib::GetDLLDataInstanceCount(), 0) << "the parsed lyrics are released";
  FinalizeSongSelectParserLib();
}

}  // namespace
}  // namespace zv
