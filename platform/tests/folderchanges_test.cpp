// Folder change notifications and the known-folder mapping.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform.FolderChanges.h"
#include "Platform.KnownFolders.h"
#include "zv_test_support.h"

namespace zv::platform {
namespace {

using test::TempDir;
using test::WriteFile;

constexpr uint32_t kNames = kChangeFileName | kChangeLastWrite;

// Waits for the event without resetting it, so the tests reset it themselves before expecting
// another change.
bool Fires(FolderChangeWatch& w, uint32_t ms = 3000) { return w.ChangeEvent().Wait(ms) == kWaitObject0; }

// The folder does not exist when the watch opens, so the last check passes only if the reader has
// extended the watch to it.
TEST(FolderChanges, SubTreeWatchSeesFoldersMadeAfterItStarted) {
  TempDir dir;
  auto watch = FolderChangeWatch::Open(dir.path(), true, kNames);
  ASSERT_NE(watch, nullptr);
  ASSERT_EQ(::mkdir(dir.file("later").c_str(), 0700), 0);
  EXPECT_TRUE(Fires(*watch));
  watch->ChangeEvent().Reset();
  ::usleep(100000);  // the watch on the new folder is added by the reader
  // Drops any late signal from the mkdir, so that the next one can only come from the file.
  watch->ChangeEvent().Reset();
  WriteFile(dir.file("later/x.txt"), "x");
  EXPECT_TRUE(Fires(*watch));
}

// Renames a/b to a/c and then works two levels below the new name, where changes are seen only if
// the watch moved along with the folder.
TEST(FolderChanges, SubTreeWatchFollowsAFolderMovedInsideIt) {
  TempDir dir;
  ASSERT_EQ(::mkdir(dir.file("a").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(dir.file("a/b").c_str(), 0700), 0);
  auto watch = FolderChangeWatch::Open(dir.path(), true, kNames);
  ASSERT_NE(watch, nullptr);
  ASSERT_EQ(::rename(dir.file("a/b").c_str(), dir.file("a/c").c_str()), 0);
  ASSERT_TRUE(Fires(*watch));
  watch->ChangeEvent().Reset();
  // The reader adds the watch on a new folder before it reports the folder.
  ASSERT_EQ(::mkdir(dir.file("a/c/d").c_str(), 0700), 0);
  ASSERT_TRUE(Fires(*watch));
  watch->ChangeEvent().Reset();
  WriteFile(dir.file("a/c/d/x.txt"), "x");
  EXPECT_TRUE(Fires(*watch));
}

// The second path ends in a slash, so two spellings of one folder are watched with different
// filters. Closing the first watch must leave the second working.
TEST(FolderChanges, TwoWatchesOnOneFolderAreIndependent) {
  TempDir dir;
  auto a = FolderChangeWatch::Open(dir.path(), false, kNames);
  auto b = FolderChangeWatch::Open(dir.path() + "/", false, kChangeAttributes);
  ASSERT_TRUE(a && b);
  WriteFile(dir.file("f"), "x");
  EXPECT_TRUE(Fires(*a));
  a.reset();  // closing one keeps the other's kernel watch
  ::chmod(dir.file("f").c_str(), 0600);
  EXPECT_TRUE(Fires(*b));
}

TEST(FolderChanges, DeletedFolderAbandonsTheWatchAndMissingFoldersFail) {
  TempDir dir;
  ::mkdir(dir.file("gone").c_str(), 0700);
  auto watch = FolderChangeWatch::Open(dir.file("gone"), false, kNames);
  ASSERT_NE(watch, nullptr);
  ASSERT_EQ(::rmdir(dir.file("gone").c_str()), 0);
  EXPECT_TRUE(Fires(*watch));
  // The watch may be marked abandoned a little after the event fires, so poll for up to 50 x 20
  // ms, one second.
  for (int i = 0; i < 50 && !watch->Abandoned(); ++i) ::usleep(20000);
  EXPECT_TRUE(watch->Abandoned());
  std::string error;
  // A folder that never existed gives null at once and a message in error.
  EXPECT_EQ(FolderChangeWatch::Open(dir.file("never"), false, kNames, &error), nullptr);
  EXPECT_FALSE(error.empty());
}

// Proving that nothing fired needs a known end point. The fence folder gives one: its file is read
// after the listing, so its event arrives later.
TEST(FolderChanges, ListingTheWatchedFolderIsNoAccessOfItsFiles) {
  TempDir dir;
  ASSERT_EQ(::mkdir(dir.file("listed").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(dir.file("fence").c_str(), 0700), 0);
  WriteFile(dir.file("listed/f"), "x");
  WriteFile(dir.file("fence/f"), "x");
  auto listed = FolderChangeWatch::Open(dir.file("listed"), false, kChangeLastAccess);
  auto fence = FolderChangeWatch::Open(dir.file("fence"), false, kChangeLastAccess);
  ASSERT_TRUE(listed && fence);
  if (DIR* d = ::opendir(dir.file("listed").c_str())) {
    while (::readdir(d)) {
    }
    ::closedir(d);
  }
  test::ReadFile(dir.file("fence/f"));
  // One queue delivers in order: once the fence fired, the listing was seen.
  ASSERT_TRUE(Fires(*fence));
  EXPECT_FALSE(listed->ChangeEvent().Peek());
  // Reading the file itself must fire, which shows that the silence before was not a dead watch.
  test::ReadFile(dir.file("listed/f"));
  EXPECT_TRUE(Fires(*listed));
}

TEST(FolderChanges, PollingWhenAsked) {
  TempDir dir;
  test::ScopedEnv poll("ZV_FOLDERWATCH_POLL", "1");
  ASSERT_TRUE(FolderPollingAsked());
  // Open itself reads no environment: watches are opened on the watcher's
  // own thread while the main thread may be setting variables.
  EXPECT_FALSE(FolderChangeWatch::Open(dir.path(), false, kNames)->Polling());
  // The environment is asked here by the caller and handed to Open as an argument.
  auto watch = FolderChangeWatch::Open(dir.path(), false, kNames, nullptr, FolderPollingAsked());
  ASSERT_NE(watch, nullptr);
  EXPECT_TRUE(watch->Polling());
  // The full 1200 ms must pass without a signal, so polling an unchanged folder reports nothing.
  EXPECT_FALSE(Fires(*watch, 1200));  // nothing changed
  WriteFile(dir.file("f"), "x");
  EXPECT_TRUE(Fires(*watch));
  EXPECT_FALSE(IsNetworkFileSystem(dir.path()));
}

// Expected paths all end in a slash, whether they come from a variable, the user-dirs file or a
// fallback.
TEST(KnownFolderPaths, XdgVariablesUserDirsAndFallbacks) {
  test::IsolatedHome home;
  EXPECT_EQ(KnownFolderPath(KnownFolder::UserConfig), home.path() + "/config/");
  EXPECT_EQ(KnownFolderPath(KnownFolder::Fonts), home.path() + "/data/fonts/");
  {
    test::ScopedEnv relative("XDG_DATA_HOME", "relative/path");  // ignored, as the standard says
    EXPECT_EQ(KnownFolderPath(KnownFolder::UserAppData), home.path() + "/.local/share/");
  }
  ::mkdir((home.path() + "/config").c_str(), 0700);
  // $HOME reaches the file as plain text, so the mapping has to expand it. Only music is listed,
  // which leaves pictures to the fallback under the home folder.
  WriteFile(home.path() + "/config/user-dirs.dirs", "# made by xdg-user-dirs\nXDG_MUSIC_DIR=\"$HOME/Songs\"\n");
  EXPECT_EQ(KnownFolderPath(KnownFolder::Music), home.path() + "/Songs/");
  EXPECT_EQ(KnownFolderPath(KnownFolder::Pictures), home.path() + "/Pictures/");
  // A variable set in the environment replaces that fallback, and the missing final slash is
  // added.
  test::ScopedEnv pics("XDG_PICTURES_DIR", "/srv/pics");
  EXPECT_EQ(KnownFolderPath(KnownFolder::Pictures), "/srv/pics/");
}

}  // namespace
}  // namespace zv::platform
