// The file manager: folders of each data version, what a current instance
// creates, the identity file, the shared temporary folder across processes,
// path and web tokens, web addresses, profile switching and users.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <regex>
#include <set>
#include <thread>
#include <utility>

#include "HX.Cursor.h"
#include "HX.FileList.h"
#include "HX.OptionsFile.h"
#include "HX.Registry.h"
#include "HX.Strings.h"
#include "ZV.DBSchemas.h"
#include "filemgr_fixture.h"
#include "storage_test_util.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using test::FileMgrTest;
using test::ProbeProcess;

std::string Temp() { return GetTempFolder(); }

// Names of the direct children of a folder. The error_code form of the iterator makes a missing
// folder yield an empty set instead of an exception, so an empty answer does not by itself show
// that the folder exists.
std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) names.insert(e.path().filename().string());
  return names;
}

// ---- Folders of the data versions

TEST_F(FileMgrTest, EachVersionHasItsFolderSuffixAndLibraryFolder) {
  // CreateQuick receives given and the manager reports version. They differ only for 0, which
  // stands for the current version and answers 7. Versions 8 and 9 share the suffix ".v8/", and
  // the library folder is empty for 5 but "v6.1/" from 6 on, so the two columns change at
  // different versions.
  struct Case {
    int given, version;
    const char *suffix, *major;
  };
  const Case cases[] = {{0, 7, ".v7/", "v6.1/"},
                        {7, 7, ".v7/", "v6.1/"},
                        {6, 6, ".v6.1/", "v6.1/"},
                        {5, 5, "/", ""},
                        {8, 8, ".v8/", "v6.1/"},
                        {9, 9, ".v8/", "v6.1/"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    const auto mgr = TzvFileMgr::CreateQuick(c.given);
    EXPECT_EQ(mgr->Version(), c.version);
    EXPECT_EQ(mgr->DataAppMajorVer(), c.major);
    EXPECT_EQ(mgr->ComputerPath(), Common() + "Halvex/Zevarinthal" + c.suffix);
    EXPECT_EQ(mgr->LocalUserPath(), UserData() + "Halvex/Zevarinthal" + c.suffix);
    // From here on the expected values hold no suffix: the old settings folder, the shared folder
    // and the temporary folders are the same for each version in the table. The common temporary
    // folder is what lets instances of different versions count each other.
    EXPECT_EQ(mgr->OldComputerSettingsPath(), Common() + "Halvex/Zevarinthal/Settings/");
    EXPECT_EQ(mgr->SharedPath(), Docs() + "Halvex/Zevarinthal/");
    EXPECT_EQ(mgr->TempRootPath(), Temp() + "hlvx/zv/v7/");
    EXPECT_EQ(mgr->TempPath(), Temp() + "hlvx/zv/v7/temp/");
  }
  // GetAppFolder follows a scheme of its own. For 7 it answers "v7/" where DataAppMajorVer answers
  // "v6.1/", and a number above 8 falls back to "v8/", as 12 does here.
  EXPECT_EQ(TzvFileMgr::GetAppFolder(5), "");
  EXPECT_EQ(TzvFileMgr::GetAppFolder(6), "v6.1/");
  EXPECT_EQ(TzvFileMgr::GetAppFolder(7), "v7/");
  EXPECT_EQ(TzvFileMgr::GetAppFolder(12), "v8/");
}

TEST_F(FileMgrTest, ComputerUserAndSettingsFilesOfTheCurrentVersion) {
  const auto mgr = TzvFileMgr::CreateQuick(7);
  const std::string c = Common() + "Halvex/Zevarinthal.v7/";
  const std::string u = UserData() + "Halvex/Zevarinthal.v7/";
  // Each pair holds what a getter answered and the path written out by hand. Folders end in a
  // slash and files do not, and the loop below relies on that to tell them apart.
  const std::pair<std::string, std::string> cases[] = {
      {mgr->ProfilesPath(), c + "Profiles/"},
      {mgr->ComputerSettingsPath(), c + "Settings/"},
      {mgr->ComputerAddictDictPath(), c + "Dictionaries/"},
      {mgr->CustomFontFallbacksPath(), c + "Settings/CustomFontFallbacks.dat"},
      {mgr->SuperfontsPath(), c + "Settings/CompatibilityFonts.dat"},
      {mgr->BiblePluginsPath(), c + "Plugins/Bibles/"},
      {mgr->BibleDownloadDBFileName(), c + "Plugins/Bibles/bible_downloads"},
      {mgr->BibleLocksPath(), c + "Plugins/Bibles/Locks/"},
      {mgr->PackagesPluginsPath(), c + "Plugins/Packages/"},
      {mgr->DemoPackageFileName(), c + "Plugins/Packages/demo.v3.zvpck"},
      {mgr->ExtensionsPath(), c + "Plugins/Extensions/"},
      {mgr->TransitionsPath(), c + "Plugins/Transitions/"},
      {mgr->EffectsPath(), c + "Plugins/Effects/"},
      {mgr->ShapesPath(), c + "Plugins/Shapes/"},
      {mgr->ShapesPresetFile(), c + "Plugins/Shapes/HX.PresetShapes.1.xml"},
      {mgr->ShapesListFile(), c + "Plugins/Shapes/HX.ShapesList.xml"},
      {mgr->ComputerDataPath(), c + "Datacache/"},
      {mgr->WebPath(), c + "Plugins/Web/"},
      {mgr->UpdatesPath(), c + "Plugins/Updates/"},
      {mgr->LocalUserSettingsPath(), u + "Settings/"},
      {mgr->LocalUserAddictPath(), u + "Spelling/"},
      {mgr->LocalUserDataPath(), u + "Datacache/"},
      {mgr->ComputerSettingsFile(), c + "Settings/ComputerSettings.ini"},
      {mgr->OldComputerSettingsFile(), Common() + "Halvex/Zevarinthal/Settings/ComputerSettings.ini"},
      {mgr->HotKeySettingsFile(), c + "Settings/HotKeys.2.ini"},
      {mgr->RemoteControlSettingsFile(), c + "Settings/RemoteControlSettings.ini"},
      {mgr->WebVarsComputerFile(), c + "Datacache/webvars.ini"},
      {mgr->UserIDFile(), u + "Settings/UserID.ini"},
      {mgr->UserSettingsFile(), u + "Settings/UserSettings.ini"},
      {mgr->WindowSettingsFile(), u + "Settings/WindowSettings.ini"},
      {mgr->HistoryFile(), u + "Settings/History.ini"},
      {mgr->BibleSettingsFile(), u + "Settings/BibleSettings.ini"},
      {mgr->WebVarsUserFile(), u + "Datacache/webvars.ini"},
  };
  for (const auto& [got, want] : cases) {
    EXPECT_EQ(got, want);
    // Only folders must exist after creation. The files in the table are merely named, so nothing
    // is asked about their presence.
    if (want.back() == '/') EXPECT_TRUE(DirectoryExists(want)) << want << " is created by the current version";
  }
}

TEST_F(FileMgrTest, AnOlderVersionCreatesNothingButTakesTheTemporaryFolderLock) {
  for (int version : {5, 6}) {
    // The manager goes at the end of each pass, so version 5 has left the temporary folder before
    // version 6 enters it, and HoldsTempLock is shown for each on its own.
    const auto mgr = TzvFileMgr::CreateQuick(version);
    EXPECT_FALSE(FileOrFolderExists(mgr->ComputerPath())) << version;
    EXPECT_FALSE(FileOrFolderExists(mgr->LocalUserPath())) << version;
    EXPECT_TRUE(mgr->HoldsTempLock());
    EXPECT_TRUE(FileExists(mgr->TempPath() + "tmp.lck"));
    // The identity file lives in a user folder that an older version does not create, so such an
    // instance answers an empty identity rather than making one.
    EXPECT_TRUE(mgr->UserID().empty());
  }
}

TEST_F(FileMgrTest, WithoutAProfileEveryProfileFolderIsEmptyAndTokensPassThrough) {
  const auto mgr = TzvFileMgr::CreateQuick(7);
  EXPECT_EQ(mgr->ActiveProfile(), nullptr);
  for (const std::string& value : {mgr->ActiveProfileName(), mgr->DataPath(), mgr->ResVideoPath(),
                                   mgr->SharedDataOptionsLiveFile(), mgr->SharedDataLocksPath()})
    EXPECT_EQ(value, "");
  // Tokens stand for folders of the active profile. With no profile there is nothing to put in
  // their place, so both conversions must hand the text back unchanged.
  EXPECT_EQ(mgr->RelativePathToAbsolutePath("<videos>a.mp4"), "<videos>a.mp4");
  EXPECT_EQ(mgr->AbsolutePathToRelativePath("/x/a.mp4"), "/x/a.mp4");
}

TEST_F(FileMgrTest, TheBibleSettingsFileMovesFromItsOldPlaceUnlessOneIsThere) {
  {
    // The first instance only serves to create the user folders. The old file is planted in them
    // afterwards, and since the move happens while a manager is being created, it takes the next
    // instance to see it.
    const auto first = TzvFileMgr::CreateQuick(7);
    test::WriteFile(first->LocalUserDataPath() + "BibleSettings.ini", "old");
  }
  const auto mgr = TzvFileMgr::CreateQuick(7);
  EXPECT_EQ(test::ReadFile(mgr->BibleSettingsFile()), "old");
  EXPECT_FALSE(FileExists(mgr->LocalUserDataPath() + "BibleSettings.ini"));
  // Now a file exists in both places. Creating another manager must leave the one in the settings
  // folder alone, so its text stays "old" and does not become "older".
  test::WriteFile(mgr->LocalUserDataPath() + "BibleSettings.ini", "older");
  const auto again = TzvFileMgr::CreateQuick(7);
  EXPECT_EQ(test::ReadFile(again->BibleSettingsFile()), "old") << "an existing file is never replaced";
}

// ---- Identity

TEST_F(FileMgrTest, TheIdentityIsMadeOnceKeptHiddenReadOnlyAndTakenFromAnOlderVersion) {
  std::string id;
  {
    const auto mgr = TzvFileMgr::CreateQuick(7);
    id = mgr->UserID();
    // The identity is a GUID in braces with upper-case hex digits in groups of 8, 4, 4, 4 and 12.
    // Lower-case digits or missing braces would fail the match.
    EXPECT_TRUE(std::regex_match(id, std::regex(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\})")))
        << id;
    // Looks at the permission bit instead of trying to write, because a privileged account could
    // write to the file in spite of it.
    EXPECT_EQ(fs::status(mgr->UserIDFile()).permissions() & fs::perms::owner_write, fs::perms::none);
  }
  EXPECT_EQ(TzvFileMgr::CreateQuick(7)->UserID(), id) << "read back, not made again";

  // A fresh user whose version-6 folders hold an identity.
  test::IsolatedHome other;
  // The fixture has already pointed both variables at its own home, so they have to be set again
  // for the second one. Otherwise the computer and shared folders would still be those of the
  // first user.
  test::ScopedEnv other_common("ZV_COMMON_APPDATA", other.path() + "/common");
  test::ScopedEnv other_docs("ZV_COMMON_DOCUMENTS", other.path() + "/docs");
  {
    const auto v6 = TzvFileMgr::CreateQuick(6);
    // An older-version manager creates no folders, so both are made by hand. The settings folder
    // has to hold the identity file, and the profiles folder is what CreateLastVersion recognises
    // an older version by.
    ForceDirectories(v6->ProfilesPath());
    ForceDirectories(v6->LocalUserSettingsPath());
    ThxOptionsFile old(v6->UserIDFile(), false);
    old.SetTree(u"User_Settings");
    old.WriteString(u"UserID", u"{00000000-1111-2222-3333-444444444444}");
    old.SaveChanges();
  }
  // The value must come back exactly as stored. A newly made identity would match the pattern
  // above but not this text.
  EXPECT_EQ(TzvFileMgr::CreateQuick(7)->UserID(), "{00000000-1111-2222-3333-444444444444}");
}

// ---- The shared temporary folder

TEST_F(FileMgrTest, PresentationFoldersAreNewAndEmptyUnderTheTemporaryFolder) {
  const auto mgr = TzvFileMgr::CreateQuick(7);
  const std::string a = mgr->GetNewPresentationDir();
  const std::string b = mgr->GetNewPresentationDir();
  EXPECT_NE(a, b);
  for (const std::string& dir : {a, b}) {
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the folder name begins with the "pres-" prefix directly under the temporary folder.
    EXPECT_EQ(dir.rfind(mgr->TempPath() + "pres-", 0), 0u) << dir;
    EXPECT_EQ(dir.back(), '/');
    EXPECT_TRUE(DirectoryExists(dir));
    EXPECT_TRUE(IsFolderEmpty(dir));
  }
}

TEST_F(FileMgrTest, TheFirstToLeaveKeepsTheOthersFoldersAndTheLastEmptiesTheTemporaryFolder) {
  auto mine = TzvFileMgr::CreateQuick(6);  // an older-version instance takes part as well
  const std::string mine_dir = mine->GetNewPresentationDir();
  // Copied now because the manager is gone by the time the folder is looked at again.
  const std::string temp = mine->TempPath();

  ProbeProcess other({"presdir", "--hold", "120"});
  // The folder line has to be read before the holding line. WaitForLine moves past each line it
  // inspects, so asking for "holding:" first would drop the folder line and ValueOf would not find
  // it.
  const std::string other_dir = other.ValueOf("folder");
  // Once this line has arrived the probe is in the folder and stays there, so resetting the
  // manager below really is a departure while another process remains.
  ASSERT_EQ(other.WaitForLine("holding:").empty(), false);

  mine.reset();  // first to leave
  EXPECT_TRUE(DirectoryExists(other_dir)) << "another process still works in the folder";
  // Not even the leaving manager's own presentation folder goes. Cleaning is left as a whole to
  // the last one out.
  EXPECT_TRUE(DirectoryExists(mine_dir));
  EXPECT_TRUE(FileExists(temp + "tmp.lck"));

  other.Signal(SIGTERM);
  // An exit status of 0 shows that the probe handled the signal and ended in the ordinary way. Had
  // the signal killed it, Wait would answer 128 + 15 = 143.
  EXPECT_EQ(other.Wait(), 0);
  // The temporary folder itself stays and only its contents go. This check is needed beside the
  // next one, because Entries also answers an empty set for a missing folder.
  EXPECT_TRUE(DirectoryExists(temp));
  EXPECT_TRUE(Entries(temp).empty()) << "the last to leave empties the folder, tmp.lck included";
}

TEST_F(FileMgrTest, AKilledProcessCountsNoLongerAndTheNextToLeaveCleans) {
  ProbeProcess killed({"presdir", "--hold", "120"});
  const std::string killed_dir = killed.ValueOf("folder");
  ASSERT_FALSE(killed.WaitForLine("holding:").empty());
  // SIGKILL gives the probe no chance to tidy up, so its folder is left behind, while the system
  // drops the file locks of a dead process.
  killed.Signal(SIGKILL);
  // Waiting until the process has really ended matters: its locks are released by then, so the
  // manager created below cannot still count it as present.
  killed.Wait();
  ASSERT_TRUE(DirectoryExists(killed_dir));
  auto mgr = TzvFileMgr::CreateQuick(7);
  const std::string temp = mgr->TempPath();
  // This manager is the only one left, so leaving empties the folder, including what the killed
  // process left there.
  mgr.reset();
  EXPECT_TRUE(Entries(temp).empty());
}

// ---- Path tokens

class TokenTest : public FileMgrTest {
 protected:
  // The quiet manager skips the database check, so these tests need no check registered. A fatal
  // failure in SetUp makes the test framework skip the test body, so the tests can rely on "P"
  // being active.
  void SetUp() override {
    mgr = QuietMgr();
    MakeProfile(*mgr, "P");
    ASSERT_EQ(mgr->LoadProfileByName("P"), 0);
    // Spelled out from the location rather than asked of the manager, so that the expected paths
    // in the tests do not come from the code they examine.
    res = Location("loc") + "Resources/";
  }
  // A member of the derived fixture is destroyed before those of its base, so the manager leaves
  // while the private home and the variables of FileMgrTest are still in place.
  std::unique_ptr<TzvFileMgr> mgr;
  std::string res;
};

TEST_F(TokenTest, ProfileFoldersOfTheDataLocation) {
  const std::string d = Location("loc");
  // The profile's data has three roots: v is the library folder within the data location, o the
  // folder of the option set "Main" that MakeProfile chose, and res the resources. The resources
  // sit beside the library folder, not inside it.
  const std::string v = d + "v6.1/";
  const std::string o = v + "Options/Main.zvo/";
  const std::pair<std::string, std::string> cases[] = {
      {mgr->ActiveProfileName(), "P"},
      {mgr->SharedDataInstPath(), v},
      {mgr->SharedDataOptionsPath(), v + "Options/"},
      {mgr->SharedDataOptionsProfilePath(), o},
      {mgr->SharedDataOptionsProfileDataPath(), o + "Data/"},
      {mgr->ActiveProfile()->SharedDataOptionsProfileArchivePath(), o + "Archive/"},
      {mgr->SharedDataOptionsLiveFile(), o + "Data/Live.Settings.db"},
      {mgr->SharedDataOptionsAltFile(), o + "Data/Alt.Settings.db"},
      {mgr->SharedDataOptionsFoldBackFile(), o + "Data/Foldback.Settings.db"},
      {mgr->SharedDataOptionsLiveNurseryFile(), o + "Data/LiveNursery.Settings.db"},
      {mgr->SharedDataOptionsLiveMessageFile(), o + "Data/LiveMessage.Settings.db"},
      {mgr->SharedDataOptionsFoldBackMessageFile(), o + "Data/FoldbackMessage.Settings.db"},
      {mgr->SharedDataOptionsAltOutMessageFile(), o + "Data/AltOutMessage.Settings.db"},
      {mgr->SharedDataOptionsAltOutNurseryFile(), o + "Data/AltOutNursery.Settings.db"},
      {mgr->SharedDataOptionsThumbnailPath(), o + "Thumbnails/"},
      {mgr->DatabaseRootPath(), v + "Databases/"},
      {mgr->DataPath(), v + "Databases/Data/"},
      {mgr->ActiveProfile()->ArchivePath(), v + "Databases/Archive/"},
      {mgr->SharedDataLocksPath(), v + "Databases/Locks/"},
      {mgr->ActiveProfile()->DataCachePath(), v + "Datacache/"},
      {mgr->DataCacheTempPath(), v + "Datacache/temp/"},
      {mgr->PosterFramePath(), v + "Datacache/Posterframes/"},
      {mgr->ThumbnailPath(), v + "Datacache/Thumbnails/"},
      {mgr->OldDatabaseRootPath(), d + "Databases/"},
      {mgr->OldDataPath(), d + "Databases/Data/"},
      {mgr->ActiveProfile()->OldDataOptionsPath(), d + "Options/"},
      {mgr->ActiveProfile()->OldDataOptionsFile(), d + "Options/Main.zvo"},
      {mgr->ResourceRoot(), res},
      {mgr->ResVideoPath(), res + "Videos/"},
      {mgr->ResImagePath(), res + "Images/"},
      {mgr->ResAudioPath(), res + "Audio/"},
      {mgr->ResPresentationPath(), res + "Presentations/"},
      {mgr->ResThemePath(), res + "Themes/"},
      {mgr->ResSchedulePath(), res + "Schedules/"},
      {mgr->MediaDataPath(), res + "SharedMedia/"},
      {mgr->GetDataPath(), v + "Databases/Data/"},
      {mgr->GetProfileDataPath(), o + "Data/"},
  };
  for (const auto& [got, want] : cases) EXPECT_EQ(got, want);
  // Not every folder named above is listed here, only those that must exist once the profile has
  // been created and loaded. The managers' getters for the older layout give names without
  // creating anything.
  for (const std::string& made :
       {o, o + "Data/", o + "Archive/", o + "Thumbnails/", v + "Databases/Data/", v + "Databases/Archive/",
        v + "Databases/Locks/", v + "Datacache/temp/", v + "Datacache/Posterframes/", v + "Datacache/Thumbnails/",
        res + "Videos/", res + "Images/", res + "Audio/", res + "Presentations/", res + "Themes/",
        res + "Schedules/", res + "SharedMedia/"})
    EXPECT_TRUE(DirectoryExists(made)) << made;
  EXPECT_FALSE(FileOrFolderExists(d + "Databases/")) << "the older layout is only named";
}

TEST_F(TokenTest, AbsolutePathsBecomeTokensWithBackslashesAndBack) {
  // The token replaces the folder together with its final slash, and the delimiters that follow
  // are turned round: Images/sub/dir/a.png becomes <images>sub\dir\a.png. Going back restores
  // forward slashes, so each pair has to hold in both directions.
  const std::pair<std::string, std::string> cases[] = {
      {res + "Videos/clip.mp4", "<videos>clip.mp4"},
      {res + "Images/sub/dir/a.png", "<images>sub\\dir\\a.png"},
      {res + "Audio/a.mp3", "<audio>a.mp3"},
      {res + "Presentations/p.zvpx", "<presentations>p.zvpx"},
      {res + "Themes/t.zvtx", "<themes>t.zvtx"},
      {res + "Schedules/s.zvsx", "<schedules>s.zvsx"},
      {res + "SharedMedia/0a1b", "<media>0a1b"},
  };
  for (const auto& [absolute, token] : cases) {
    EXPECT_EQ(mgr->AbsolutePathToRelativePath(absolute), token);
    EXPECT_EQ(mgr->RelativePathToAbsolutePath(token), absolute);
  }
  // Checked in one direction only. The token does not record how the folder was spelled, so
  // converting back would give "Videos/" and not "VIDEOS/".
  std::string upper = res + "VIDEOS/clip.mp4";
  EXPECT_EQ(mgr->AbsolutePathToRelativePath(upper), "<videos>clip.mp4") << "folders compare in any letter case";
  EXPECT_EQ(mgr->AbsolutePathToRelativePath("/elsewhere/clip.mp4"), "/elsewhere/clip.mp4");
}

TEST_F(TokenTest, TokensAreReadInAnyCaseWithEitherDelimiterAndTheOlderForms) {
  // Only the token is matched without regard to letter case; what follows it keeps its own, as in
  // Sub/Clip.MP4. The older long tokens need a delimiter after them, which is consumed, so
  // "<VideoResourcesDir>\clip.mp4" gives Videos/clip.mp4 with a single slash.
  const std::pair<std::string, std::string> cases[] = {
      {"<VIDEOS>Sub/Clip.MP4", res + "Videos/Sub/Clip.MP4"},
      {"<Videos>Sub\\Clip.mp4", res + "Videos/Sub/Clip.mp4"},
      {"<VideoResourcesDir>\\clip.mp4", res + "Videos/clip.mp4"},
      {"<ImageResourcesDir>/a.png", res + "Images/a.png"},
      {"<AudioResourcesDir>\\a.mp3", res + "Audio/a.mp3"},
      {"<VideoResourcesDir>clip.mp4", "<VideoResourcesDir>clip.mp4"},  // the older tokens own their delimiter
      {"<unknown>a", "<unknown>a"},
  };
  for (const auto& [token, absolute] : cases) EXPECT_EQ(mgr->RelativePathToAbsolutePath(token), absolute) << token;
}

TEST(PathTokens, TypesAndPartsOfTokenPaths) {
  // <schedules> answers rptNone just as a plain path does, although the path conversion knows that
  // token. rptNone therefore does not prove that a path holds no token.
  const std::pair<const char*, ThxRelativePathType> types[] = {
      {"<videos>a", rptVideos}, {"<IMAGES>a", rptImages},       {"<audio>a", rptAudio},
      {"<presentations>a", rptPresentations}, {"<themes>a", rptThemes}, {"<media>a", rptMedia},
      {"<schedules>a", rptNone}, {"/x/a", rptNone}};
  for (const auto& [path, type] : types) EXPECT_EQ(TzvFileMgr::GetRelativePathType(path), type) << path;

  // A token path is normalised while it is split: an older token becomes the short one and
  // delimiters become backslashes, so "<themes>a/b/t.zvtx" gives "<themes>a\b\" and "t.zvtx". A
  // path without a token keeps its forward slashes. In both cases the folder part ends in its
  // delimiter.
  const char* const cases[][3] = {
      // path, ExtractRelativePath, ExtractRelativeFileName
      {"<videos>clip.mp4", "<videos>", "clip.mp4"},
      {"<VideoResourcesDir>\\sub\\clip.mp4", "<videos>sub\\", "clip.mp4"},
      {"<ImageResourcesDir>/a.png", "<images>", "a.png"},
      {"<themes>a/b/t.zvtx", "<themes>a\\b\\", "t.zvtx"},
      {"/plain/folder/file.txt", "/plain/folder/", "file.txt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TzvFileMgr::ExtractRelativePath(c[0]), c[1]) << c[0];
    EXPECT_EQ(TzvFileMgr::ExtractRelativeFileName(c[0]), c[2]) << c[0];
  }
}

TEST_F(TokenTest, PathExcludingTheResourceFolder) {
  // The answer has no delimiter at either end: what remains between the resource folder and the
  // file name is "sub", or nothing for a file directly in the folder. A path outside the resources
  // gives its whole folder, again without the final slash.
  EXPECT_EQ(mgr->ExtractPathExcludingRelative(res + "Videos/sub/clip.mp4"), "sub");
  EXPECT_EQ(mgr->ExtractPathExcludingRelative(res + "Videos/clip.mp4"), "");
  EXPECT_EQ(mgr->ExtractPathExcludingRelative("/other/place/f.mp4"), "/other/place");
}

// ---- Web tokens and addresses

TEST(WebAddresses, TokensOfTheStoreAndTheMakersSite) {
  // Both addresses are asked for instead of written out, so the test holds whatever they are. They
  // must end in a slash because the token stands for the address including it, and "item/1"
  // follows the token directly.
  const std::string store = IntegratedStoreURL(), site = MakerSiteURL();
  EXPECT_EQ(store.back(), '/');
  EXPECT_EQ(site.back(), '/');
  EXPECT_EQ(TzvFileMgr::AbsoluteWebPathToRelativeWebPath(store + "item/1"), "[integrated]item/1");
  EXPECT_EQ(TzvFileMgr::AbsoluteWebPathToRelativeWebPath(site + "help"), "[zvn]help");
  EXPECT_EQ(TzvFileMgr::AbsoluteWebPathToRelativeWebPath("https://elsewhere.org/x"), "https://elsewhere.org/x");
  EXPECT_EQ(TzvFileMgr::RelativeWebPathToAbsoluteWebPath("[integrated]item/1"), store + "item/1");
  EXPECT_EQ(TzvFileMgr::RelativeWebPathToAbsoluteWebPath("[ZVN]help"), site + "help");
  EXPECT_EQ(TzvFileMgr::RelativeWebPathToAbsoluteWebPath("plain"), "plain");
}

TEST(WebAddresses, DerivedAddressesFollowTheBaseAndTheChannel) {
  // The base address belongs to the whole process and is read by other tests, so it is kept here
  // and put back at the end.
  const std::string saved = GetWebResourceBaseURL();
  SetWebResourceBaseURL("https://res.example.org/base");
  // A missing final slash is added. The second address set below already has one and must not get
  // another, since the derived addresses append their parts directly.
  EXPECT_EQ(GetWebResourceBaseURL(), "https://res.example.org/base/");
  EXPECT_EQ(ExtensionsURL(), "https://res.example.org/base/extensions/7/");
  EXPECT_EQ(BiblesURL(), "https://res.example.org/base/bibles/6/");
  test::TempDir dir;
  const fs::path cwd = fs::current_path();
  // GetUpdatesURL looks for support.txt in the current folder. Moving to a new, empty folder makes
  // sure that none is found for the first two checks.
  fs::current_path(dir.path());
  EXPECT_EQ(GetUpdatesURL(true), "https://res.example.org/base/updates/sub/");
  EXPECT_EQ(GetUpdatesURL(false), "https://res.example.org/base/updates/7/");
  // The file is empty, so its presence alone counts. It adds a "b" to the last part of either
  // address: "sub" becomes "subb" and "7" becomes "7b".
  test::WriteFile(dir.file("support.txt"), "");
  EXPECT_EQ(GetUpdatesURL(true), "https://res.example.org/base/updates/subb/");
  EXPECT_EQ(GetUpdatesURL(false), "https://res.example.org/base/updates/7b/");
  // Goes back before the temporary folder is removed at the end of the test, so the process is not
  // left in a folder that no longer exists.
  fs::current_path(cwd);
  SetWebResourceBaseURL("https://res.example.org/other/");
  EXPECT_EQ(GetWebResourceBaseURL(), "https://res.example.org/other/");
  SetWebResourceBaseURL(saved);
}

TEST(WebAddresses, EndpointsComeFromTheMachineWideKeyWhenSet) {
  test::IsolatedHome home;
  // With a private home nothing is set yet, so these are the built-in answers: two https addresses
  // and no certificate file.
  EXPECT_EQ(ResourceHostURL().rfind("https://", 0), 0u);
  EXPECT_EQ(AccountServiceURL().rfind("https://", 0), 0u);
  EXPECT_EQ(WebCAFile(), "");
  {
    // The block ends the registry object before the addresses are asked for again. The same
    // process then sees the new values, which shows that the answers above were not remembered.
    ThxRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(kWebEndpointsKey, true));
    reg.WriteString(u"ResourceHostURL", u"https://host.example/current");
    reg.WriteString(u"AccountServiceURL", u"https://account.example/api/");
    reg.WriteString(u"CAFile", u"/etc/zv/ca.pem");
  }
  // This address comes back exactly as written, with no slash added, unlike one passed to
  // SetWebResourceBaseURL.
  EXPECT_EQ(ResourceHostURL(), "https://host.example/current");
  EXPECT_EQ(AccountServiceURL(), "https://account.example/api/");
  EXPECT_EQ(WebCAFile(), "/etc/zv/ca.pem");
  {
    // A value of another type counts as none.
    ThxRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(kWebEndpointsKey, true));
    // Overwrites the text value of the same name with a number. The reader must then answer as if
    // nothing were set, not turn 3 into a file name.
    reg.WriteInteger(u"CAFile", 3);
  }
  EXPECT_EQ(WebCAFile(), "");
}

// ---- Registered services

TEST_F(FileMgrTest, WithoutASettingsConversionTheCurrentVersionRaisesNamingIt) {
  RegisterConvertSettings(nullptr);
  // Caught by hand because the message matters too: it has to name the registration function that
  // was not called.
  try {
    // Create runs the settings conversion and so needs one registered. CreateQuick, used by most
    // tests here, works without it.
    TzvFileMgr::Create(7);
    FAIL() << "no exception";
  } catch (const EzvServiceMissing& e) {
    EXPECT_NE(std::string(e.what()).find("RegisterConvertSettings"), std::string::npos) << e.what();
  }
  EXPECT_EQ(TzvFileMgr::Create(6)->Version(), 6) << "older versions convert nothing";

  int runs = 0;
  RegisterConvertSettings([&](TzvFileMgr& m) {
    ++runs;
    EXPECT_EQ(m.Version(), 7);
  });
  const auto mgr = TzvFileMgr::Create(7);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(ApplicationHelpFile(), mgr->WebPath() + "zevarinthal74.chm");
  // The registered function refers to the local counter, so it must be taken out before the test
  // returns.
  RegisterConvertSettings(nullptr);
}

TEST_F(FileMgrTest, TheProcessWideInstanceIsKeptOnlyOnceItsConversionRan) {
  // Drops an instance that an earlier test may have left. It would still name the folders of that
  // test's home, and the missing conversion would go unnoticed.
  FinalizeFileMgr();
  RegisterConvertSettings(nullptr);
  // The instance whose conversion failed is not kept. The next call therefore starts afresh and
  // runs the conversion registered below, which is why runs reaches 1.
  EXPECT_THROW(FileMgr(), EzvServiceMissing);
  int runs = 0;
  RegisterConvertSettings([&](TzvFileMgr&) { ++runs; });
  TzvFileMgr& global = FileMgr();
  EXPECT_EQ(&FileMgr(), &global);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(global.Version(), 7);
  MakeProfile(global, "Global");
  EXPECT_EQ(TzvProfilesMgr().GetProfilesList(), std::vector<std::string>{"Global"}) << "the global folders by default";
  TzvProfile profile;
  EXPECT_EQ(profile.LoadByName("Global"), 0);
  // The process-wide instance outlives the fixture unless ended here, and it would go on naming
  // this test's private folders.
  FinalizeFileMgr();
  RegisterConvertSettings(nullptr);
}

TEST(WebAddresses, ReadersGetWholeAddressesWhileTheBaseChanges) {
  const std::string saved = GetWebResourceBaseURL();
  std::atomic<bool> stop{false};
  // The two addresses differ in length as well as in letters, so a reader that caught a change
  // half done would get a text matching none of the allowed ones.
  std::thread writer([&] {
    for (int i = 0; !stop; ++i) SetWebResourceBaseURL(i % 2 ? "https://a.example/" : "https://bb.example/");
  });
  for (int i = 0; i < 20000; ++i) {
    const std::string url = ExtensionsURL();
    // The saved base is allowed as well, because the reader may start before the writer has set
    // its first address.
    ASSERT_TRUE(url == "https://a.example/extensions/7/" || url == "https://bb.example/extensions/7/" ||
                url == saved + "extensions/7/")
        << url;
  }
  stop = true;
  // The writer has to be finished before the base is restored. Otherwise its last pass could
  // overwrite the saved address.
  writer.join();
  SetWebResourceBaseURL(saved);
}

TEST_F(FileMgrTest, CreateLastVersionFindsTheNewestOlderVersionWithProfiles) {
  const auto mgr = TzvFileMgr::CreateQuick(7);
  // The version asking does not count itself: version 7 has its profiles folder by now, and the
  // answer is still none.
  EXPECT_EQ(TzvFileMgr::CreateLastVersion(*mgr), nullptr);
  // Creating the version-5 manager makes no folders, so the profiles folder is made by hand. Once
  // version 6 has one too, the newer of the two is the answer.
  ForceDirectories(TzvFileMgr::CreateQuick(5)->ProfilesPath());
  EXPECT_EQ(TzvFileMgr::CreateLastVersion(*mgr)->Version(), 5);
  ForceDirectories(TzvFileMgr::CreateQuick(6)->ProfilesPath());
  EXPECT_EQ(TzvFileMgr::CreateLastVersion(*mgr)->Version(), 6);
}

// ---- Profile switching

// A database check that takes the profile's use lock as the data check does,
// answering Answer.
class SwitchTest : public FileMgrTest {
 protected:
  void SetUp() override {
    // Each call is recorded before the answer is looked at, so refused checks are listed too. A
    // refusal takes no lock; otherwise the result is whether the requested lock could be taken.
    // The function refers to the fixture, which is why TearDown has to unregister it.
    RegisterDatabaseCheck([this](TzvFileMgr& m, TzvProfile& p) {
      checks.push_back(p.CurrentProfile());
      if (!answer) return false;
      return p.LockDBMsg(m, lock_type);
    });
    // QuietMgr would not do here: it skips the database check, and the check is what these tests
    // observe.
    mgr = TzvFileMgr::CreateQuick(7);
    mgr->SetSilentMode(true);
    // The profiles get separate data locations and so separate locks folders, which keeps a lock
    // on one from affecting the other.
    MakeProfile(*mgr, "P1", "loc1");
    MakeProfile(*mgr, "P2", "loc2");
  }
  void TearDown() override { RegisterDatabaseCheck(nullptr); }

  std::unique_ptr<TzvFileMgr> mgr;
  std::vector<std::string> checks;
  bool answer = true;
  TzvProfileLockType lock_type = pltUseLock;
};

TEST_F(SwitchTest, NotificationsSeeTheOldThenTheNewProfileAndTheCheckRunsBetween) {
  // P1 is loaded before the notifications are set, so seen covers the second switch only, while
  // checks lists both loads.
  ASSERT_EQ(mgr->LoadProfileByName("P1"), 0);
  std::vector<std::string> seen;
  mgr->OnBeforeChange = [&](TzvFileMgr& m) { seen.push_back("before " + m.ActiveProfileName()); };
  mgr->OnChange = [&](TzvFileMgr& m) { seen.push_back("change " + m.ActiveProfileName()); };
  mgr->OnAfterChange = [&](TzvFileMgr& m) { seen.push_back("after " + m.ActiveProfileName()); };
  EXPECT_EQ(mgr->LoadProfileByName("P2"), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"before P1", "change P2", "after P2"}));
  EXPECT_EQ(checks, (std::vector<std::string>{"P1", "P2"}));
  // The lock was taken by the check, before the profile became active, and has to survive the
  // change.
  EXPECT_EQ(mgr->ActiveProfile()->HeldLockType(), pltUseLock);
  EXPECT_FALSE(FileExists(Location("loc1") + "v6.1/Databases/Locks/Client (1).ulck"))
      << "the replaced profile was freed with its lock";
}

TEST_F(SwitchTest, AFailedCheckKeepsThePreviousProfileLockedAndNotifiesAllTheSame) {
  ASSERT_EQ(mgr->LoadProfileByName("P1"), 0);
  TzvProfile* const p1 = mgr->ActiveProfile();
  int after = 0;
  mgr->OnAfterChange = [&](TzvFileMgr&) { ++after; };
  answer = false;
  EXPECT_EQ(mgr->LoadProfileByName("P2"), 1);
  // Comparing the pointers shows that the same object is still active, not a second one loaded
  // under the same name.
  EXPECT_EQ(mgr->ActiveProfile(), p1);
  EXPECT_EQ(p1->HeldLockType(), pltUseLock);
  EXPECT_EQ(after, 1);
  // The result tells the two failures apart: 1 for a switch that was refused and 2 for a profile
  // that could not be loaded.
  EXPECT_EQ(mgr->LoadProfileByName("missing"), 2) << "a load failure leaves the profile too";
  EXPECT_EQ(mgr->ActiveProfile(), p1);
}

TEST_F(SwitchTest, ReloadingTheSameProfileHandsItsLockOverAndAFailedReloadKeepsTheOldObjectLocked) {
  ASSERT_EQ(mgr->LoadProfileByName("P1"), 0);
  TzvProfile* const first = mgr->ActiveProfile();
  const std::string client = first->DBClientFileName();
  ASSERT_EQ(ExtractFileName(client), "Client (1).ulck");

  // The check of the same profile takes the lock the old object held.
  lock_type = pltExclusive;
  // An exclusive lock is refused while another client is registered. Success here shows that the
  // old object gave up its lock before the check ran, although both objects exist during the
  // switch.
  EXPECT_EQ(mgr->LoadProfileByName("P1"), 0);
  // Only the address is compared. The object that first points to has been replaced and must not
  // be used any more.
  EXPECT_NE(mgr->ActiveProfile(), first);
  EXPECT_EQ(mgr->ActiveProfile()->HeldLockType(), pltExclusive);

  lock_type = pltUseLock;
  // Goes back to a shared lock, so that the object restored after the failed reload has a client
  // file that can be looked for.
  ASSERT_EQ(mgr->LoadProfileByName("P1"), 0);
  TzvProfile* const kept = mgr->ActiveProfile();
  answer = false;
  EXPECT_EQ(mgr->LoadProfileByName("P1"), 1);
  ASSERT_EQ(mgr->ActiveProfile(), kept) << "the old object is restored, never freed";
  EXPECT_EQ(kept->HeldLockType(), pltUseLock) << "and locked again";
  EXPECT_EQ(ExtractFileName(kept->DBClientFileName()), "Client (1).ulck");
  EXPECT_TRUE(FileExists(kept->DBClientFileName()));
  // Reading a path through the restored object shows that it is still whole, not just that the
  // pointer is the same.
  EXPECT_EQ(kept->ResVideoPath(), Location("loc1") + "Resources/Videos/");
}

TEST_F(SwitchTest, TheReplacedProfilesOwnClientFileDoesNotCountAgainstTheNewOne) {
  // A second profile file on the same data location: a different profile
  // sharing the locks folder.
  TzvProfileRec copy = TzvProfilesMgr(mgr.get()).GetProfileDataByName("P1");
  // The new name and the empty Id make the copy a profile of its own. The data location is left as
  // it is, so both profiles use the same locks folder.
  copy.Name = "P1copy";
  copy.Id.clear();
  ASSERT_TRUE(TzvProfilesMgr(mgr.get()).SaveProfileData(copy, false));
  ASSERT_EQ(mgr->LoadProfileByName("P1"), 0);

  auto outside = LoadedProfile(*mgr, "P1copy");
  // P1 is active with its client file in the shared folder, so an exclusive lock requested outside
  // a switch must fail.
  EXPECT_FALSE(outside->LockDB(pltExclusive));
  EXPECT_EQ(outside->LockDBErrorNo(), 5) << "outside a switch the client counts";
  outside.reset();

  lock_type = pltExclusive;
  // The same request now succeeds because it is made by the check during the switch, where the
  // client file of the profile being replaced is disregarded.
  EXPECT_EQ(mgr->LoadProfileByName("P1copy"), 0);
  EXPECT_EQ(mgr->ActiveProfile()->HeldLockType(), pltExclusive);
}

TEST_F(SwitchTest, LoadingShowsTheHourGlassWhereACursorServiceIsRegistered) {
  struct Recorder : IhxCursorService {
    std::vector<TCursor> set;
    TCursor current = 0;
    TCursor SetCursor(TCursor cursor) override {
      set.push_back(cursor);
      // Answers the cursor that was set before, as the caller needs it to restore. Here that is 0,
      // hence the 0 that follows -11 in the recorded list.
      return std::exchange(current, cursor);
    }
  };
  EXPECT_EQ(mgr->LoadProfileByName("P1"), 0) << "no cursor service: loads all the same";
  auto recorder = std::make_shared<Recorder>();
  RegisterCursorService(recorder);
  std::vector<TCursor> during;
  // Noting the current cursor during the notification shows that the hour glass is still up while
  // the profile changes, which the list of calls alone would not tell.
  mgr->OnChange = [&](TzvFileMgr&) { during.push_back(recorder->current); };
  EXPECT_EQ(mgr->LoadProfileByName("P2"), 0);
  RegisterCursorService(nullptr);
  EXPECT_EQ(during, std::vector<TCursor>{-11});
  EXPECT_EQ(recorder->set, (std::vector<TCursor>{-11, 0}));
}

TEST_F(SwitchTest, ASwitchFromANotificationOfASwitchIsRefused) {
  // Starts at a value no result here uses, so the test fails if the notification is never called.
  int nested = -1;
  mgr->OnBeforeChange = [&](TzvFileMgr& m) {
    // LoadedProfile only reads the profile. The switch is attempted by SetActiveProfile, which
    // takes over the object and must answer 1 while the outer switch is under way.
    auto other = LoadedProfile(m, "P2");
    nested = m.SetActiveProfile(std::move(other));
  };
  EXPECT_EQ(mgr->LoadProfileByName("P1"), 0);
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(mgr->ActiveProfileName(), "P1");
}

TEST_F(SwitchTest, AFailingNotificationBeforeTheSwitchLeavesTheActiveProfile) {
  ASSERT_EQ(mgr->LoadProfileByName("P1"), 0);
  TzvProfile* const p1 = mgr->ActiveProfile();
  mgr->OnBeforeChange = [](TzvFileMgr&) { throw Exception("refused"); };
  // The exception is turned into the result 1 and does not reach the caller. A missing service is
  // treated differently: EzvServiceMissing passes through, as the next test shows.
  EXPECT_EQ(mgr->LoadProfileByName("P2"), 1);
  EXPECT_EQ(mgr->ActiveProfile(), p1);
  EXPECT_EQ(p1->HeldLockType(), pltUseLock);
}

TEST_F(SwitchTest, WithoutADatabaseCheckTheSwitchRaisesNamingItAndKeepsTheProfile) {
  ASSERT_EQ(mgr->LoadProfileByName("P1"), 0);
  TzvProfile* const p1 = mgr->ActiveProfile();
  // Taken out only after P1 is loaded, so that P1 was checked and there is an active profile to
  // keep.
  RegisterDatabaseCheck(nullptr);
  int after = 0;
  mgr->OnAfterChange = [&](TzvFileMgr&) { ++after; };
  try {
    mgr->LoadProfileByName("P2");
    FAIL() << "no exception";
  } catch (const EzvServiceMissing& e) {
    EXPECT_NE(std::string(e.what()).find("RegisterDatabaseCheck"), std::string::npos);
  }
  EXPECT_EQ(mgr->ActiveProfile(), p1);
  // The closing notification is sent even though the switch ends in an exception, so whoever
  // prepared for the change hears that it is over.
  EXPECT_EQ(after, 1);
  mgr->SetIgnoreDBVer(true);
  EXPECT_EQ(mgr->LoadProfileByName("P2"), 0) << "skipping the check needs none";
  // In this fixture the lock is taken by the check. Skipping the check therefore leaves the new
  // profile active without a lock.
  EXPECT_EQ(mgr->ActiveProfile()->HeldLockType(), pltNone);
}

TEST_F(SwitchTest, TheDefaultProfileIsRememberedUnlessSilent) {
  // Opens the history file anew on each call, so it sees what was saved to disk. Entries are kept
  // per program, under the path of the executable.
  const auto read_default = [&] {
    ThxOptionsFile history(mgr->HistoryFile(), false);
    history.SetTree(ExePath());
    return Utf16ToUtf8(history.ReadString(u"default_profile"));
  };
  ASSERT_EQ(mgr->LoadProfileByName("P1"), 0);
  EXPECT_EQ(read_default(), "") << "silent";
  mgr->SetSilentMode(false);
  ASSERT_EQ(mgr->LoadProfileByName("P2"), 0);
  // What is remembered is the file name with its extension, not the bare profile name.
  EXPECT_EQ(read_default(), "P2.zvp");

  // Being silent, this manager reads the remembered profile without writing one itself, so the
  // entry still names P2 in the steps below.
  auto fresh = QuietMgr();
  EXPECT_EQ(fresh->LoadDefaultProfile(), 0);
  EXPECT_EQ(fresh->ActiveProfileName(), "P2") << "the remembered one, among several";
  ASSERT_TRUE(TzvProfilesMgr(mgr.get()).DeleteProfileByName("P2"));
  auto again = QuietMgr();
  // P1 still exists and would be the only profile left, yet it is not used in its place.
  EXPECT_EQ(again->LoadDefaultProfile(), 2) << "a remembered profile that is gone; no other is tried";
  EXPECT_EQ(again->ActiveProfile(), nullptr);
}

TEST_F(FileMgrTest, DefaultProfileWithoutAnEntry) {
  {
    auto mgr = QuietMgr();
    // With no profiles at all, one named "Default" is created in the shared documents folder and
    // loaded. The quiet manager does not remember it, so the later steps still start without an
    // entry.
    EXPECT_EQ(mgr->LoadDefaultProfile(), 0);
    EXPECT_EQ(mgr->ActiveProfileName(), "Default");
    const TzvProfileRec rec = TzvProfilesMgr(mgr.get()).GetProfileDataByName("Default");
    EXPECT_EQ(rec.DataInstPath, Docs() + "Halvex/Zevarinthal/Default/");
    EXPECT_EQ(rec.Options, "Default");
    EXPECT_EQ(rec.DesiredLocale, "");
    EXPECT_TRUE(DirectoryExists(rec.DataInstPath + "Default"));
  }
  {
    auto mgr = TzvFileMgr::CreateFileMgrDefaultProfile();
    EXPECT_TRUE(mgr->SilentMode());
    EXPECT_TRUE(mgr->IgnoreDBVer());
    EXPECT_EQ(mgr->ActiveProfileName(), "Default") << "the only profile";
  }
  auto mgr = QuietMgr();
  MakeProfile(*mgr, "Second");
  MakeProfile(*mgr, "Third");
  // "Default", "Second" and "Third" now exist and none is remembered. With several to choose from,
  // the manager picks none and answers 6.
  EXPECT_EQ(mgr->LoadDefaultProfile(), 6);
  EXPECT_EQ(mgr->ActiveProfile(), nullptr);
}

// ---- Users

TEST_F(FileMgrTest, UsersAreAddedWithTheNextSequenceAndCountedOnEachLogin) {
  auto mgr = QuietMgr();
  MakeProfile(*mgr, "P");
  ASSERT_EQ(mgr->LoadProfileByName("P"), 0);
  // The starting values are ones the call does not answer with, so the checks show that the
  // results were really written: row 0 and a count of 1 when there is no database.
  int64_t row = -1, runs = -1;
  int32_t seq = -1;
  mgr->GetUserInfo(u"Nobody", 45000.0, row, seq, runs);
  EXPECT_EQ(row, 0) << "no users database: nothing reached";
  EXPECT_EQ(runs, 1);

  const std::string users = mgr->DataPath() + DatabaseFileName(ldbUsers);
  // An empty file counts as a valid, empty database for SQLite. It opens without error, and the
  // lookup then fails on the missing table.
  test::WriteFile(users, "");  // a database without the user table
  EXPECT_NO_THROW(mgr->GetUserInfo(u"Nobody", 45000.0, row, seq, runs));
  EXPECT_EQ(row, 0);
  EXPECT_EQ(runs, 1);
  fs::remove(users);
  ASSERT_TRUE(TzvDatabase::CreateDB(ldbUsers, users, u""));
  // Another user with sequence 5 makes the next one 6. That user's count of 9 must not influence
  // the new user, who starts at 1.
  ASSERT_EQ(test::RunSqlite3(users, "INSERT INTO user (user_uid, user_name, seq_id, run_count) "
                                    "VALUES ('{other}', 'Other', 5, 9);")
                .exit_code,
            0);
  mgr->GetUserInfo(u"Anna", 45000.5, row, seq, runs);
  EXPECT_GT(row, 0);
  EXPECT_EQ(seq, 6);
  EXPECT_EQ(runs, 1);
  const int64_t first_row = row;
  // The name differs but the row is the same, because a user is found by the identity of the
  // manager. The stored name is updated and the count goes from 1 to 2.
  mgr->GetUserInfo(u"Anna B", 45001.0, row, seq, runs);
  EXPECT_EQ(row, first_row);
  EXPECT_EQ(seq, 6);
  EXPECT_EQ(runs, 2);
  const test::ProcessResult stored = test::RunSqlite3(
      users, "SELECT user_name, seq_id, run_count FROM user WHERE user_uid='" + mgr->UserID() + "';");
  EXPECT_EQ(stored.out, "Anna B|6|2\n");
}

// ---- The probe

std::string Line(const std::string& out, const std::string& key) {
  // Requires a line break before the key, so a key on the very first line is found only when the
  // caller puts "\n" in front. This also keeps a key from matching the end of a longer one.
  const size_t at = out.find("\n" + key + ": ");
  if (at == std::string::npos) return "<none>";
  // Skips the line break, the key, the colon and the space, hence the 3. For "a: 1\nload: 0\n" the
  // match is at 4 and the value starts at 4 + 4 + 3 = 11. A last line without a line break is
  // taken to its end.
  const size_t start = at + key.size() + 3;
  return out.substr(start, out.find('\n', start) - start);
}

TEST_F(FileMgrTest, ProbePrintsTheFoldersOfAVersionAndOfAProfile) {
  for (const auto& [version, suffix] : {std::pair{"5", "/"}, {"6", ".v6.1/"}, {"7", ".v7/"}, {"9", ".v8/"}}) {
    const test::ProcessResult r = test::RunProbe("zvprobe-storage", {"paths", "--version", version});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(Line(r.out, "ComputerPath"), Common() + "Halvex/Zevarinthal" + suffix) << version;
    EXPECT_EQ(Line(r.out, "TempRootPath"), Temp() + "hlvx/zv/v7/") << version;
    EXPECT_EQ(Line(r.out, "DataPath"), "") << version;
  }
  // Each probe run is a process of its own, so the later runs see this profile only through the
  // files it left behind.
  const test::ProcessResult made =
      test::RunProbe("zvprobe-storage", {"profile", "create", "Main", Location("main"), "Sunday"});
  EXPECT_EQ(Line("\n" + made.out, "result"), "true");
  EXPECT_EQ(Line(made.out, "DataInstPath"), Location("main"));
  const test::ProcessResult paths = test::RunProbe("zvprobe-storage", {"paths", "--profile", "Main.zvp"});
  EXPECT_EQ(Line(paths.out, "load"), "0");
  EXPECT_EQ(Line(paths.out, "SharedDataOptionsLiveFile"),
            Location("main") + "v6.1/Options/Sunday.zvo/Data/Live.Settings.db");
  EXPECT_EQ(Line(paths.out, "OldDataOptionsFile"), Location("main") + "Options/Sunday.zvo");
  // Creating the name a second time must give the warning instead of moving the profile to the
  // other location.
  const test::ProcessResult again =
      test::RunProbe("zvprobe-storage", {"profile", "create", "Main", Location("other"), "X"});
  EXPECT_EQ(Line("\n" + again.out, "message"),
            "Warning: This profile name already exists.  Please try a different name. [OK]");
  EXPECT_EQ(Line(test::RunProbe("zvprobe-storage", {"profile", "list"}).out + "\n", "profile"), "<none>")
      << "the list starts at the first line";
  EXPECT_EQ(test::RunProbe("zvprobe-storage", {"profile", "list"}).out, "profile: Main\n");
  EXPECT_EQ(Line(test::RunProbe("zvprobe-storage", {"profile", "load", "Main"}).out, "Valid"), "true");
  EXPECT_EQ(test::RunProbe("zvprobe-storage", {"profile", "delete", "Main"}).out, "result: true\n");
  EXPECT_EQ(test::RunProbe("zvprobe-storage", {"profile", "load", "Main"}).out, "result: 2\nValid: false\n");
  // An unknown kind of lock ends the probe with status 1 and a text on the error output, not with
  // a result line.
  const test::ProcessResult bad = test::RunProbe("zvprobe-storage", {"lock", "Main", "sideways"});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_EQ(bad.err.rfind("error: ", 0), 0u) << bad.err;
}

}  // namespace
}  // namespace zv
