// The demo content helper over a demo package made by the test: installs
// that add nothing the second time, media reused by hash, taken names, the
// profile locked by another process, an abort, removal, the stored status,
// unsafe package paths and the old-library song mend.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <stdexcept>

#include "HX.DataSet.h"
#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.DBSchemas.h"
#include "../ZV.DemoDownloadHelper.h"
#include <atomic>

#include "HX.DPIHelper.h"
#include "HX.Sync.h"
#include "HX.Thread.h"
#include "ZV.FileBuilder6.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.SlideElementAudio.h"
#include "ZV.SlideElementColor.h"
#include "ZV.SlideElementText.h"
#include "../../storage/tests/token_rows_double.h"
#include "zv_demo_package.h"
#include "zv_test_support.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using test::ProbeValue;

// One home folder with the profile "demo"; every run of the probe works on it.
class DemoProbeTest : public ::testing::Test {
 protected:
  test::TempDir Dir;
  std::string Home() const { return Dir.file("home"); }

  test::ProcessResult Run(std::vector<std::string> Args) {
    Args.insert(Args.begin(), {"demo", Home()});
    test::ProcessResult r = test::RunProbe("zvprobe-web", Args);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    return r;
  }
  test::ProcessResult Install(const std::string& Package, std::vector<std::string> More = {}) {
    std::vector<std::string> args{"install", "--package", Package};
    args.insert(args.end(), More.begin(), More.end());
    return Run(args);
  }
  // The profile and its libraries, made by a removal that finds nothing.
  void MakeProfile() { Locate(Run({"remove"})); }
  // The profile's folders as the probe printed them. A run that printed
  // none (it failed) ends the test here: the test writes the user's files
  // into these folders and must never write them anywhere else.
  void Locate(const test::ProcessResult& R) {
    Resources = FolderValue(R, "resources");
    Data = FolderValue(R, "data");
  }
  static std::string FolderValue(const test::ProcessResult& R, const std::string& Key) {
    const std::string folder = ProbeValue(R.out, Key);
    if (folder.empty() || folder.front() != '/' || folder.back() != '/')
      throw std::runtime_error("the probe printed no " + Key + " folder: " + R.out + R.err);
    return folder;
  }
  std::set<std::string> Images() const {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(Resources + "Images", ec)) names.insert(e.path().filename().string());
    return names;
  }
  long long Query(int Index, const char16_t* SQL) const {
    ThxSQLDB db(Data + DatabaseFileName(Index), u"", true);
    return db.ExecSQLResultInt(SQL);
  }
  std::string Package(int Songs, int Images) {
    test::TDemoPackageContents contents;
    contents.Songs = Songs;
    contents.Media = test::DemoImages(Images);
    return test::MakeDemoPackage(Dir.file("made"), contents);
  }

  std::string Resources, Data;
};

TEST_F(DemoProbeTest, ASecondInstallAddsNothing) {
  const std::string package = Package(4, 3);
  const test::ProcessResult first = Install(package);
  EXPECT_EQ(ProbeValue(first.out, "error"), "0") << first.out;
  EXPECT_EQ(ProbeValue(first.out, "status"), "installed");
  EXPECT_EQ(ProbeValue(first.out, "songs"), "4");
  EXPECT_EQ(ProbeValue(first.out, "words"), "4");
  EXPECT_EQ(ProbeValue(first.out, "media"), "3");
  EXPECT_NE(first.out.find("progress: 0 Checking for newer demo data. Please wait..."), std::string::npos);
  EXPECT_NE(first.out.find("Installing demo Songs. Please wait..."), std::string::npos);
  EXPECT_NE(first.out.find("\ndone\n"), std::string::npos);
  Locate(first);
  EXPECT_EQ(Images(), (std::set<std::string>{"demo-0.jpg", "demo-1.jpg", "demo-2.jpg"}));
  // The media rows name their files with the path token, in the form the
  // library scanner writes (no delimiter after the token), though the
  // package's rows carry one: else the scanner takes the row's file for a
  // new one and replaces the row with one without its vendor id.
  EXPECT_EQ(Query(ldbMedia, u"SELECT Count(*) FROM media WHERE path='<images>' AND filename='demo-1.jpg'"), 1);
  // With the file's size and date, so that the scanner's next pass leaves
  // the row (and its hash) as it is.
  EXPECT_EQ(Query(ldbMedia, u"SELECT Count(*) FROM media WHERE modified_date IS NULL OR filesize<>15"),
            0);  // each file is "demo picture N\n"
  // The songs are found by their search words.
  EXPECT_GT(Query(ldbSongKeys, u"SELECT Count(*) FROM word_key"), 0);

  const test::ProcessResult second = Install(package);
  EXPECT_EQ(ProbeValue(second.out, "error"), "0") << second.out;
  EXPECT_EQ(ProbeValue(second.out, "status"), "installed");
  for (const char* key : {"songs", "words", "media", "presentations", "themes"})
    EXPECT_EQ(ProbeValue(second.out, key), ProbeValue(first.out, key)) << key;
  EXPECT_EQ(Images().size(), 3u);
}

TEST_F(DemoProbeTest, AMediaFileTheUserHasUnderAnotherNameIsReused) {
  MakeProfile();
  // The program's library scanner lists the user's file; its hash is known.
  test::WriteBytes(Resources + "Images/mine.jpg", test::DemoMediaContent(0));
  MakeProfile();
  {
    ThxSQLDB db(Data + DatabaseFileName(ldbMedia), u"", false);
    db.ExecSQL(u"UPDATE media SET file_hash=" + SingleQuoted(test::Sha256Of(test::DemoMediaContent(0))) +
               u" WHERE filename='mine.jpg'");
    ASSERT_EQ(db.ExecSQLResultInt(u"SELECT Count(*) FROM media WHERE filename='mine.jpg'"), 1);
  }
  const test::ProcessResult r = Install(Package(1, 2));
  EXPECT_EQ(ProbeValue(r.out, "error"), "0") << r.out;
  EXPECT_EQ(Images(), (std::set<std::string>{"mine.jpg", "demo-1.jpg"}));
  EXPECT_EQ(ProbeValue(r.out, "media"), "2");
}

TEST_F(DemoProbeTest, AFileOfTheSameContentAndNamePatternIsReused) {
  MakeProfile();
  // Not in the library, but "demo-0 (copy).jpg" fits "demo-0*.jpg" and has its hash.
  test::WriteBytes(Resources + "Images/demo-0 (copy).jpg", test::DemoMediaContent(0));
  const test::ProcessResult r = Install(Package(1, 1));
  EXPECT_EQ(ProbeValue(r.out, "error"), "0") << r.out;
  EXPECT_EQ(Images(), (std::set<std::string>{"demo-0 (copy).jpg"}));
}

TEST_F(DemoProbeTest, ATakenNameGetsACounter) {
  MakeProfile();
  test::WriteBytes(Resources + "Images/demo-1.jpg", "the user's own picture\n");
  const test::ProcessResult r = Install(Package(1, 2));
  EXPECT_EQ(ProbeValue(r.out, "error"), "0") << r.out;
  EXPECT_EQ(Images(), (std::set<std::string>{"demo-0.jpg", "demo-1.jpg", "demo-1(1).jpg"}));
  EXPECT_EQ(Query(ldbMedia, u"SELECT Count(*) FROM media WHERE filename='demo-1(1).jpg'"), 1);
  // The user's file is untouched.
  EXPECT_EQ(LoadTextFile(Resources + "Images/demo-1.jpg"), u"the user's own picture\n");
}

TEST_F(DemoProbeTest, AProfileLockedElsewhereEndsWithError3) {
  MakeProfile();
  const test::ProcessResult r = Install(Package(2, 1), {"--lock-elsewhere"});
  EXPECT_NE(r.out.find("locked elsewhere:"), std::string::npos) << r.out << r.err;
  EXPECT_EQ(ProbeValue(r.out, "error"), "3") << r.out;
  EXPECT_NE(r.out.find("\ndone\n"), std::string::npos);
  EXPECT_EQ(ProbeValue(r.out, "status"), "not-installed");  // what the removal that made the profile stored
  EXPECT_EQ(ProbeValue(r.out, "songs"), "0");
  EXPECT_EQ(ProbeValue(r.out, "media"), "0");
  EXPECT_TRUE(Images().empty());
}

// Offline, without a package of its own (the server's port is closed): the
// job fails with error 1 and its message says why the file is missing.
TEST_F(DemoProbeTest, AMissingPackageNamesWhyItCouldNotBeFetched) {
  MakeProfile();
  const test::ProcessResult r = Run({"install", "--server", "http://127.0.0.1:9/"});
  EXPECT_EQ(ProbeValue(r.out, "error"), "1") << r.out;
  EXPECT_EQ(ProbeValue(r.out, "message"),
            "Could not locate demo data file. The download failed: Unable to connect to server.")
      << r.out;
  EXPECT_EQ(ProbeValue(r.out, "songs"), "0");
}

TEST_F(DemoProbeTest, AnAbortEndsWithTheDoneEventAndNothingHalfInstalled) {
  MakeProfile();
  test::WriteBytes(Resources + "Images/demo-1.jpg", "the user's own picture\n");
  const test::ProcessResult r = Install(Package(20, 6), {"--abort-at", "50"});
  EXPECT_NE(r.out.find("\ndone\n"), std::string::npos) << r.out;
  EXPECT_EQ(ProbeValue(r.out, "aborted"), "1") << r.out;
  EXPECT_NE(ProbeValue(r.out, "status"), "installed");
  EXPECT_EQ(ProbeValue(r.out, "songs"), "0");
  EXPECT_EQ(ProbeValue(r.out, "words"), "0");
  // The one media row is the user's file, which the program's library
  // scanner listed; none is the package's.
  EXPECT_EQ(ProbeValue(r.out, "media"), "1");
  EXPECT_EQ(Query(ldbMedia, u"SELECT Count(*) FROM media WHERE vendor_id=1"), 0);
  EXPECT_EQ(Images(), (std::set<std::string>{"demo-1.jpg"}));
  // The unpacked package is gone.
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(Home(), ec))
    EXPECT_EQ(e.path().filename().string().rfind("pck-", 0), std::string::npos) << e.path();
}

TEST_F(DemoProbeTest, RemovalKeepsSongsWithAPresentationOfTheirOwn) {
  const std::string package = Package(3, 2);
  const test::ProcessResult installed = Install(package);
  Locate(installed);
  {
    ThxSQLDB db(Data + DatabaseFileName(ldbSongs), u"", false);
    db.ExecSQL(u"UPDATE song SET presentation_id=7 WHERE song_item_uid='demo-song-1'");
    // A song whose vendor id the data conversion cleared is the user's.
    db.ExecSQL(u"UPDATE song SET vendor_id=0 WHERE song_item_uid='demo-song-2'");
  }
  const test::ProcessResult removed = Run({"remove"});
  EXPECT_EQ(ProbeValue(removed.out, "error"), "0") << removed.out;
  EXPECT_NE(removed.out.find("progress: -1 UnInstalling demo data. Please wait..."), std::string::npos);
  EXPECT_EQ(ProbeValue(removed.out, "status"), "not-installed") << removed.out;
  EXPECT_EQ(ProbeValue(removed.out, "songs"), "2");
  EXPECT_EQ(ProbeValue(removed.out, "words"), "2");
  EXPECT_EQ(ProbeValue(removed.out, "media"), "0");
  EXPECT_TRUE(Images().empty());
  EXPECT_EQ(Query(ldbSongs, u"SELECT Count(*) FROM song WHERE song_item_uid='demo-song-0'"), 0);
}

TEST_F(DemoProbeTest, RowsWhosePathsLeaveTheirFoldersAreSkipped) {
  MakeProfile();
  test::TDemoPackageContents contents;
  contents.Songs = 0;
  contents.Media = test::DemoImages(1);
  const std::string outside = Dir.file("outside.jpg");
  contents.Media.push_back({"<images>\\..\\..\\", "escaped.jpg", "x"});
  contents.Media.push_back({Dir.path() + "/", "outside.jpg", "y"});
  contents.Media.push_back({"", "plain.jpg", "z"});
  const test::ProcessResult r = Install(test::MakeDemoPackage(Dir.file("made"), contents));
  EXPECT_EQ(ProbeValue(r.out, "error"), "0") << r.out;
  EXPECT_EQ(ProbeValue(r.out, "media"), "1");
  EXPECT_EQ(Images(), (std::set<std::string>{"demo-0.jpg"}));
  EXPECT_FALSE(FileExists(Dir.file("outside.jpg")));
  EXPECT_FALSE(FileExists(Resources + "../escaped.jpg"));
}

// The presentation and theme libraries of the package are written by the
// loader in this process, which needs the model's resource kinds.
class DemoPresentationsTest : public DemoProbeTest {
 protected:
  static void SetUpTestSuite() {
    RegisterSingleMonitorPPI(96);
    FModel = new ThxModelStartup();
    RegisterColorResourceKind();
    RegisterMediaResourceKinds();
    ThxTextResource::RegisterResourceClass();
  }
  static void TearDownTestSuite() {
    delete FModel;
    FModel = nullptr;
  }
  static ThxModelStartup* FModel;
  test::TokenRowsDouble Tokens;
};
ThxModelStartup* DemoPresentationsTest::FModel = nullptr;

TEST_F(DemoPresentationsTest, PresentationsAndThemesAreCopiedOnceWithTheirPicturesInTheLibrary) {
  test::TDemoPackageContents contents;
  contents.Songs = 1;
  contents.Media = test::DemoImages(1);
  contents.Presentations = [](const std::string& DataFolder) {
    test::WriteDemoPresentations(DataFolder, 3, false, "<images>\\demo-0.jpg");
    test::WriteDemoPresentations(DataFolder, 2, true);
  };
  const std::string package = test::MakeDemoPackage(Dir.file("made"), contents);
  const test::ProcessResult first = Install(package);
  EXPECT_EQ(ProbeValue(first.out, "error"), "0") << first.out;
  EXPECT_EQ(ProbeValue(first.out, "presentations"), "3") << first.out;
  EXPECT_EQ(ProbeValue(first.out, "themes"), "2") << first.out;
  EXPECT_NE(first.out.find("Installing demo Presentations. Please wait..."), std::string::npos);
  EXPECT_NE(first.out.find("Installing demo Themes. Please wait..."), std::string::npos);
  Locate(first);
  // Installed items are library items, not files of their own.
  EXPECT_EQ(Query(ldbPresentations, u"SELECT Count(*) FROM file_item WHERE file_based=0 AND presentation_id>0"), 3);
  const test::ProcessResult second = Install(package);
  EXPECT_EQ(ProbeValue(second.out, "presentations"), "3") << second.out;
  EXPECT_EQ(ProbeValue(second.out, "themes"), "2");
  const test::ProcessResult removed = Run({"remove"});
  EXPECT_EQ(ProbeValue(removed.out, "presentations"), "0") << removed.out;
  EXPECT_EQ(ProbeValue(removed.out, "themes"), "0");
}

TEST_F(DemoPresentationsTest, AnItemWhosePictureIsNotInThePackageIsSkipped) {
  test::TDemoPackageContents contents;
  contents.Songs = 0;
  contents.Presentations = [](const std::string& DataFolder) {
    test::WriteDemoPresentations(DataFolder, 2, false, "<images>\\missing.jpg");
  };
  const test::ProcessResult r = Install(test::MakeDemoPackage(Dir.file("made"), contents));
  EXPECT_EQ(ProbeValue(r.out, "error"), "0") << r.out;
  EXPECT_EQ(ProbeValue(r.out, "presentations"), "1") << r.out << r.err;
}

TEST_F(DemoPresentationsTest, AFailedStepUndoesOnlyWhatTheInstallMovedIn) {
  MakeProfile();
  // The user's own files: one the install maps by its hash, one whose name
  // the install must not take.
  test::WriteBytes(Resources + "Images/mine.jpg", test::DemoMediaContent(0));
  test::WriteBytes(Resources + "Images/demo-1.jpg", "the user's own picture\n");
  {
    ThxSQLDB db(Data + DatabaseFileName(ldbMedia), u"", false);
    db.ExecSQL(u"INSERT INTO media (media_uid, media_type, title, path, filename, file_hash) VALUES ('mine', 2, "
               u"'mine', '<images>\\', 'mine.jpg', " +
               SingleQuoted(test::Sha256Of(test::DemoMediaContent(0))) + u")");
  }
  // A theme library that cannot be opened fails the whole step.
  test::WriteBytes(Data + DatabaseFileName(ldbThemes), "not a database");
  test::TDemoPackageContents contents;
  contents.Songs = 2;
  contents.Media = test::DemoImages(3);
  contents.Presentations = [](const std::string& DataFolder) {
    test::WriteDemoPresentations(DataFolder, 1, false);
    test::WriteDemoPresentations(DataFolder, 1, true);
  };
  const test::ProcessResult r = Install(test::MakeDemoPackage(Dir.file("made"), contents));
  EXPECT_EQ(ProbeValue(r.out, "error"), "7") << r.out;
  EXPECT_EQ(ProbeValue(r.out, "message"), "Installing demo Themes failed.");
  EXPECT_EQ(ProbeValue(r.out, "presentations"), "0");
  EXPECT_NE(r.out.find("\ndone\n"), std::string::npos);
  EXPECT_EQ(ProbeValue(r.out, "songs"), "0");
  EXPECT_EQ(Query(ldbMedia, u"SELECT Count(*) FROM media"), 1);
  EXPECT_EQ(Images(), (std::set<std::string>{"mine.jpg", "demo-1.jpg"}));
  EXPECT_EQ(LoadTextFile(Resources + "Images/demo-1.jpg"), u"the user's own picture\n");
  // The removal could not reach the themes either: the install stays marked
  // unfinished, for the dialog's repair.
  EXPECT_EQ(ProbeValue(r.out, "status"), "in-progress");
}

// ---- In-process parts ------------------------------------------------------------------------

// A helper freed while its job runs: the destroy gives up after its wait
// and the job goes on to its end with the state it shares.
TEST(DemoHelperLifetime, AJobOutlivesTheHelperThatGaveItUp) {
  test::TempDir dir;
  RegisterConvertSettings([](TzvFileMgr&) {});
  const std::string base = GetWebResourceBaseURL();
  SetWebResourceBaseURL("http://127.0.0.1:9/");
  {
    std::unique_ptr<TzvFileMgr> mgr = TzvFileMgr::CreateQuick(7);
    mgr->SetSilentMode(true);
    mgr->SetIgnoreDBVer(true);
    ASSERT_TRUE(TzvProfilesMgr(mgr.get()).CreateNewProfile("life", dir.file("profile/"), "Main", "en_US", true));
    ASSERT_EQ(mgr->LoadProfileByName("life"), 0);
    ThxFileBuilder6 builder;
    IhxEventObjPtr entered = ThxEventObj::Create(false), gate = ThxEventObj::Create(false),
                   reported_after = ThxEventObj::Create(false);
    auto calls = std::make_shared<std::atomic<int>>(0);
    auto helper = std::make_shared<ThxDemoDownloadHelper>(ThxDemoDownloadHelperSetup{mgr.get(), &builder, ""});
    bool done_seen = false;
    helper->OnDone = [&done_seen] { done_seen = true; };
    helper->SetOnJobProgress([=](int) {
      if (calls->fetch_add(1) == 0) {
        entered->SetEvent();
        gate->WaitForSet(60000);
      } else {
        reported_after->SetEvent();
      }
    });
    helper->Install();
    ASSERT_TRUE(entered->WaitForSet(30000));
    helper.reset();  // waits 4000 ms for the worker, then lets it go
    gate->SetEvent();
    // The job, aborted by the destroy, reports its end on the state it still holds.
    EXPECT_TRUE(reported_after->WaitForSet(30000));
    ThxThread::CheckSynchronize(0);
    EXPECT_FALSE(done_seen);  // no helper is left to tell
    builder.ResetThread();
  }
  SetWebResourceBaseURL(base);
  FinalizeFileMgr();
  RegisterConvertSettings(nullptr);
}

TEST(DemoPackagePaths, TokensMapIntoTheResourcesFolderAndUnsafeRestsAreRefused) {
  const struct {
    const char* TokenPath;
    bool Mapped;
    const char* File;
  } cases[] = {
      {"<images>\\a.jpg", true, "/pkg/Resources/Images/a.jpg"},
      {"<IMAGES>\\sub\\a.jpg", true, "/pkg/Resources/Images/sub/a.jpg"},
      {"<videos>\\v.mp4", true, "/pkg/Resources/Videos/v.mp4"},
      {"<audio>\\s.mp3", true, "/pkg/Resources/Audio/s.mp3"},
      {"<presentations>\\p.zvp", true, "/pkg/Resources/Presentations/p.zvp"},
      {"<themes>\\t.zvt", true, "/pkg/Resources/Themes/t.zvt"},
      {"<schedules>\\s.zvs", true, "/pkg/Resources/Schedules/s.zvs"},
      {"<media>\\m.png", true, "/pkg/Resources/SharedMedia/m.png"},
      {"<images>\\..\\a.jpg", false, ""},
      {"<images>\\sub\\..\\..\\a.jpg", false, ""},
      {"<images>/../a.jpg", false, ""},
      {"<images>\\", false, ""},
      {"<images>\\\\etc\\passwd", false, ""},
      {"<images>C:\\a.jpg", false, ""},
      {"/etc/passwd", false, ""},
      {"a.jpg", false, ""},
      {"<unknown>\\a.jpg", false, ""},
  };
  for (const auto& c : cases) {
    std::string file;
    EXPECT_EQ(ThxDemoDownloadHelper::PackageFileOf("/pkg/", c.TokenPath, file), c.Mapped) << c.TokenPath;
    if (c.Mapped) EXPECT_EQ(file, c.File) << c.TokenPath;
  }
}

TEST(DemoFileList, FindsTheDestinationWithoutLetterCase) {
  ThxDemoDownloadHelperFileList list;
  list.Add("/pkg/Resources/Images/A.jpg", "/lib/Images/A.jpg", true);
  EXPECT_EQ(list.FindFileItem("/pkg/resources/images/a.JPG"), "/lib/Images/A.jpg");
  EXPECT_EQ(list.FindFileItem("/pkg/Resources/Images/B.jpg"), "");
}

TEST(DemoStatus, RowsAreWrittenReadAndDeleted) {
  test::TempDir dir;
  const std::string packages = dir.file(DatabaseFileName(ldbPackages));
  ASSERT_TRUE(TzvDatabase::CreateDB(ldbPackages, packages, u"en_US"));
  TDateTime when = 0;
  const TDateTime before = NowSafe();
  EXPECT_EQ(ReadDemoPackageStatus(packages, kDemoPackageRowID, when), ddhsFirstCheck);
  // No row: never asked, as of now.
  EXPECT_GE(double(when), double(before));
  EXPECT_LE(double(when), double(NowSafe()));
  const TDateTime remind = EncodeDateSafe(2026, 3, 4) + EncodeTimeSafe(5, 6, 7, 0);
  ThxDemoDownloadHelper::SetStatus(dir.path(), ddhsRemindMe, remind);
  EXPECT_EQ(ReadDemoPackageStatus(packages, kDemoPackageRowID, when), ddhsRemindMe);
  EXPECT_NEAR(double(when), double(remind), 1.0 / 86400);
  ThxSQLDB db(packages, u"", true);
  EXPECT_EQ(db.ExecSQLResultInt(u"SELECT status FROM package WHERE rowid=1"), 3);
  ThxDemoDownloadHelper::SetStatus(dir.path(), ddhsInstalled, remind, 2);
  ThxDemoDownloadHelper::SetStatus(dir.path(), ddhsFirstCheck, remind);
  EXPECT_EQ(db.ExecSQLResultInt(u"SELECT Count(*) FROM package WHERE rowid=1"), 0);
  EXPECT_EQ(db.ExecSQLResultInt(u"SELECT status FROM package WHERE rowid=2"), 1);
  // The conversion records an installed package the same way.
  ThxDemoDownloadHelper fixes;
  fixes.SetInstalled(dir.path(), 3, double(remind));
  EXPECT_EQ(db.ExecSQLResultInt(u"SELECT status FROM package WHERE rowid=3"), 1);
}

TEST(DemoOldSongs, OnlyUnchangedPackageSongsStayInstalled) {
  const std::u16string words = u"Verse one";
  const std::u16string pci =
      ThxDemoDownloadHelper::SongFingerprint(u"Title", u"Author", u"(c)", u"Admin", u"", 1, words);
  EXPECT_EQ(pci, u"PCI-" + HashText(hkSHA1, u"TitleAuthor(c)Admin1Verse one"));
  EXPECT_EQ(ThxDemoDownloadHelper::SongFingerprint(u"T", u"A", u"", u"", u"12345", 1, words), u"CCLI-12345");
  const struct {
    const char16_t* GlobalUID;
    int64_t Vendor;
    int64_t Presentation;
    const char16_t* Reference;
    bool Changed;
    int64_t VendorAfter;
    size_t Packages;
  } cases[] = {
      {pci.c_str(), 1, 0, u"", false, 1, 1},          // unchanged: still the package's
      {u"PCI-other", 1, 0, u"", true, 0, 0},          // edited: the user's now
      {pci.c_str(), 1, 4, u"", true, 0, 0},           // has its own presentation
      {u"CCLI-777", 1, 0, u"777", false, 1, 1},       // by its reference number
      {pci.c_str(), 0, 0, u"", false, 0, 0},          // never a package song
  };
  ThxDemoDownloadHelper fixes;
  for (const auto& c : cases) {
    ThxDataSet song, word;
    for (const char16_t* name : {u"song_uid", u"title", u"author", u"copyright", u"administrator",
                                 u"reference_number"})
      song.AddField(name, dtStr);
    song.AddField(u"vendor_id", dtInt64);
    song.AddField(u"presentation_id", dtInt64);
    word.AddField(u"words", dtStr);
    song.AddRecord();
    word.AddRecord();
    song.FindField(u"song_uid")->SetAsString(c.GlobalUID);
    song.FindField(u"title")->SetAsString(u"Title");
    song.FindField(u"author")->SetAsString(u"Author");
    song.FindField(u"copyright")->SetAsString(u"(c)");
    song.FindField(u"administrator")->SetAsString(u"Admin");
    song.FindField(u"reference_number")->SetAsString(c.Reference);
    song.FindField(u"vendor_id")->SetAsInt64(c.Vendor);
    song.FindField(u"presentation_id")->SetAsInt64(c.Presentation);
    word.FindField(u"words")->SetAsString(words);
    std::vector<int64_t> packages;
    EXPECT_EQ(fixes.FixOldSongs(song, word, packages), c.Changed) << Utf16ToUtf8(c.GlobalUID);
    EXPECT_EQ(song.FindField(u"vendor_id")->AsInt64(), c.VendorAfter) << Utf16ToUtf8(c.GlobalUID);
    EXPECT_EQ(packages.size(), c.Packages) << Utf16ToUtf8(c.GlobalUID);
  }
}

}  // namespace
}  // namespace zv
