// The resource area's rules (the preview lock, view-size icons, online menu
// states, recent-schedule captions, tree drops, the media filter) and the
// resources probe on a fixture home with three songs.
#include <gtest/gtest.h>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <string>

#include "main.h"
#include "zv_test_support.h"

namespace zv {
namespace {

TEST(ResourcePreviewLock, DefersWhileLockedAndRunsOnceOnRelease) {
  int runs = 0;
  ThxPreviewLock lock([&] { ++runs; });
  // Unlocked, a change previews at once and nothing stays pending.
  EXPECT_TRUE(lock.Begin());
  EXPECT_FALSE(lock.Pending());
  lock.Lock();
  for (int step = 0; step < 10; ++step) EXPECT_FALSE(lock.Begin());
  EXPECT_TRUE(lock.Pending());
  EXPECT_EQ(runs, 0);
  lock.Release();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(lock.Locked());
  // A release without a wanted preview (a mouse-up, a lost focus) runs
  // nothing.
  lock.Release();
  EXPECT_EQ(runs, 1);
}

TEST(ResourceViewSizer, ZoomPicksTheIcon) {
  struct Case {
    int Zoom;
    const char16_t* Icon;
  };
  for (const Case& c : {Case{20, u"view_list"}, Case{21, u"view_small"}, Case{45, u"view_small"},
                        Case{80, u"view_medium"}, Case{81, u"view_large"}, Case{-1, u"view_details"},
                        Case{-2, u"view_tiles"}})
    EXPECT_EQ(ListViewSizerIcon(c.Zoom), c.Icon) << c.Zoom;
  EXPECT_EQ(OnlineViewSizerIcon(25), u"view_small");
  EXPECT_EQ(OnlineViewSizerIcon(76), u"view_large");
  EXPECT_EQ(OnlineViewSizerIcon(50), u"view_medium");
  // A click steps through every size and back to large.
  std::u16string icon = u"view_large";
  std::vector<std::u16string> seen;
  for (int i = 0; i < 6; ++i) {
    icon = ListViewSizerIcon(NextListZoom(icon));
    seen.push_back(icon);
  }
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"view_medium", u"view_small", u"view_list", u"view_details",
                                                u"view_tiles", u"view_large"}));
}

TEST(ResourceOnlineMenu, RecordsAndAvailabilityDecideTheEntries) {
  const ThxOnlineItemMenuState empty = OnlineItemMenuState(0, u"song", 1);
  EXPECT_FALSE(empty.ImportEnabled);
  EXPECT_FALSE(empty.ViewInLibraryEnabled);
  const ThxOnlineItemMenuState fresh = OnlineItemMenuState(3, u"song", 0);
  EXPECT_EQ(fresh.ImportCaption, u"&Import Song");
  EXPECT_TRUE(fresh.ImportEnabled);
  EXPECT_FALSE(fresh.ViewInLibraryEnabled);
  const ThxOnlineItemMenuState imported = OnlineItemMenuState(3, u"media", 2);
  EXPECT_EQ(imported.ImportCaption, u"Re&import Media");
  EXPECT_TRUE(imported.ViewInLibraryEnabled);
}

TEST(ResourceRecentSchedules, AmpersandsAreDoubledInTheCaptionOnly) {
  EXPECT_EQ(RecentScheduleCaption(u"/s/a&b.zvsx"), u"/s/a&&b.zvsx");
  EXPECT_EQ(RecentScheduleFileName(RecentScheduleCaption(u"a&&&b")), u"a&&&b");
}

TEST(ResourceTreeDrop, AFolderNeverGoesIntoItselfOrBelowIt) {
  using S = ThxTreeDragSource;
  const ThxTreeDropNode folder{10, ltFolder, false}, sub{11, ltFolder, false}, other{20, ltFolder, false};
  const ThxTreeDropNode collection{12, ltCollection, false}, root{-1101, ltNone, true}, library{-1100, ltLibrary, false};
  // The target's ancestors, itself first.
  const std::vector<int64_t> underFolder{11, 10, -1101};
  EXPECT_FALSE(TreeDropAccepted(S::tdsTree, folder, sub, underFolder));
  EXPECT_FALSE(TreeDropAccepted(S::tdsTree, folder, folder, {10, -1101}));
  EXPECT_TRUE(TreeDropAccepted(S::tdsTree, folder, other, {20, -1101}));
  EXPECT_TRUE(TreeDropAccepted(S::tdsTree, sub, root, {-1101}));
  // A collection goes into folders and roots only.
  EXPECT_TRUE(TreeDropAccepted(S::tdsTree, collection, folder, {10, -1101}));
  EXPECT_FALSE(TreeDropAccepted(S::tdsTree, collection, collection, {12, 10}));
  EXPECT_FALSE(TreeDropAccepted(S::tdsTree, folder, {13, ltCollection, false}, {13, -1101}));
  // The tab's own list drops on any folder, collection or root; others never.
  EXPECT_TRUE(TreeDropAccepted(S::tdsOwnList, {}, collection, {12}));
  EXPECT_FALSE(TreeDropAccepted(S::tdsOwnList, {}, library, {-1100}));
  EXPECT_FALSE(TreeDropAccepted(S::tdsOther, {}, folder, {10}));
}

TEST(ResourceImports, TheMediaFilterOffersAllMediaThenEachKind) {
  const std::u16string filter = BuildMediaFilter();
  EXPECT_EQ(filter.rfind(u"All Media|*", 0), 0u);
  for (const char16_t* part : {u"|Video Files|", u"|Image Files|", u"|Audio Files|", u"*.mp4", u"*.jpg", u"*.mp3"})
    EXPECT_NE(filter.find(part), std::u16string::npos) << std::string(part, part + 5);
  EXPECT_FALSE(TFormZevarinthalMain::IsEditableScheduleType(ptVideo));
  EXPECT_TRUE(TFormZevarinthalMain::IsEditableScheduleType(ptSong));
}

// ---- The probe --------------------------------------------------------------------

std::string ReportAfter(const std::string& Out, const std::string& Line, int Occurrence = 1) {
  size_t at = std::string::npos, from = 0;
  for (int i = 0; i < Occurrence; ++i) {
    at = Out.find("> " + Line + "\n", from);
    if (at == std::string::npos) return {};
    from = at + 1;
  }
  const size_t begin = at + Line.size() + 3;
  const size_t end = Out.find("\n> ", begin);
  return Out.substr(begin, end == std::string::npos ? std::string::npos : end - begin + 1);
}

int Loads(const std::string& Report) {
  const size_t at = Report.find("loads=");
  return at == std::string::npos ? -1 : std::stoi(Report.substr(at + 6));
}

class ResourcesProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(Dir.file("common"));
    for (const char* song : {"Grace", "Vision", "Holy"})
      std::ofstream(Dir.file(std::string(song) + ".rtf")) << "{\\rtf1\\ansi " << song << " first line\\par}";
    const test::ProcessResult fixture = test::RunProbe(
        "zvprobe-app", {"fixture", Home, "Test", Dir.file("Grace.rtf"), Dir.file("Vision.rtf"), Dir.file("Holy.rtf"),
                        "--schedule", Dir.file("unused.zvsx"), "--output-monitor", "1"});
    ASSERT_EQ(fixture.exit_code, 0) << fixture.err;
  }
  test::ProcessResult Run(const std::string& Script) {
    const std::string file = Dir.file("script" + std::to_string(++FRuns) + ".txt");
    std::ofstream(file) << Script;
    return test::RunProbe("zvprobe-app", {"resources", Home, "Test", file});
  }
  test::TempDir Dir;
  const std::string Home = Dir.file("home");
  const test::ScopedEnv Common{"ZV_COMMON_APPDATA", Dir.file("common")};

 private:
  int FRuns = 0;
};

TEST_F(ResourcesProbe, HeldKeysPreviewOnceAndEveryReleasePreviewsTheSelection) {
  std::string script = "select songs 1\n";
  for (int i = 0; i < 10; ++i) script += "keydown songs\n";
  script += "keyup songs\n";
  // A key held and the focus lost, then a key held and a mouse-up.
  script += "select songs 1\nkeydown songs\nblur songs\nselect songs 1\nkeydown songs\nmouseup songs\nadd songs\n";
  const test::ProcessResult r = Run(script);
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  EXPECT_NE(ReportAfter(r.out, "start").find("list: library=0 collection=-1100 rows=3"), std::string::npos) << r.out;
  const int before = Loads(ReportAfter(r.out, "select songs 1"));
  // Ten steps of a held key load nothing; the release loads one preview.
  EXPECT_EQ(Loads(ReportAfter(r.out, "keydown songs", 10)), before);
  EXPECT_EQ(Loads(ReportAfter(r.out, "keyup songs")), before + 1) << r.out;
  EXPECT_EQ(Loads(ReportAfter(r.out, "keydown songs", 11)), before + 2);
  // A lost focus releases the key's lock as its release would, and so does
  // a mouse-up: the selection they left is previewed.
  EXPECT_EQ(Loads(ReportAfter(r.out, "blur songs")), before + 3) << r.out;
  EXPECT_EQ(Loads(ReportAfter(r.out, "keydown songs", 12)), before + 4);
  EXPECT_EQ(Loads(ReportAfter(r.out, "mouseup songs")), before + 5) << r.out;
  EXPECT_NE(ReportAfter(r.out, "add songs").find("schedule: 1\n"), std::string::npos) << r.out;
}

TEST_F(ResourcesProbe, MediaZoomPicksTheViewIcon) {
  const test::ProcessResult r = Run("tab 2\nzoom media 20\nzoom media 21\nzoom media 80\nzoom media 81\n");
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  EXPECT_NE(ReportAfter(r.out, "zoom media 20").find("icon: view_list\n"), std::string::npos) << r.out;
  EXPECT_NE(ReportAfter(r.out, "zoom media 21").find("icon: view_small\n"), std::string::npos);
  EXPECT_NE(ReportAfter(r.out, "zoom media 80").find("icon: view_medium\n"), std::string::npos);
  EXPECT_NE(ReportAfter(r.out, "zoom media 81").find("icon: view_large\n"), std::string::npos);
}

TEST_F(ResourcesProbe, RecentSchedulesSurviveQuitAndKeepTenThatExist) {
  std::filesystem::create_directories(Dir.file("s"));
  const auto schedule = [&](const std::string& Name) {
    const std::string file = Dir.file("s/" + Name + ".zvsx");
    std::ofstream(file) << "x";
    return file;
  };
  const std::string ab = schedule("a&b");
  std::string script = "recent " + ab + "\n";
  for (int i = 1; i <= 10; ++i) script += "recent " + schedule("n" + std::to_string(i)) + "\n";
  script += "quit\n";
  const std::string n10 = Dir.file("s/n10.zvsx"), n9 = Dir.file("s/n9.zvsx"), n8 = Dir.file("s/n8.zvsx");
  const test::ProcessResult first = Run(script);
  ASSERT_EQ(first.exit_code, 0) << first.err << first.out;
  const std::string eleventh = ReportAfter(first.out, "recent " + n10);
  EXPECT_EQ(eleventh.find("a&b"), std::string::npos) << eleventh;
  EXPECT_NE(eleventh.find("recent: " + n10 + "|"), std::string::npos) << eleventh;
  // A schedule removed since is not offered at the next start.
  std::filesystem::remove(n9);
  const test::ProcessResult again = Run("recent " + ab + "\nquit\n");
  ASSERT_EQ(again.exit_code, 0) << again.err;
  // Read back at the next start, newest first.
  EXPECT_NE(ReportAfter(again.out, "start").find("recent: " + n10 + "|" + n8 + "|"), std::string::npos)
      << again.out;
  EXPECT_NE(ReportAfter(again.out, "recent " + ab).find("recent: " + ab + "|" + n10 + "|"), std::string::npos);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// The rows sqlite3 prints of SQL on the profile's collections.
std::string CollectionRows(const std::string& Home) {
  return test::RunProcess({"/usr/bin/sqlite3", Home + "/profiles/Test/v6.1/Databases/Data/Collections.db",
                           "SELECT rowid, parent_id FROM collection ORDER BY rowid"})
      .out;
}

TEST_F(ResourcesProbe, AFolderIsNeverDroppedIntoItsOwnSubFolder) {
  if (!std::filesystem::exists("/usr/bin/sqlite3")) GTEST_SKIP() << "no sqlite3";
  // Folder 2 is made inside folder 1 (the new row is selected).
  const test::ProcessResult made = Run("folder songs\nfolder songs\n");
  ASSERT_EQ(made.exit_code, 0) << made.err << made.out;
  ASSERT_EQ(CollectionRows(Home), "1|-1001\n2|1\n");
  const test::ProcessResult r =
      Run("expand songs\ndrop-tree songs 1 2 on\ndrop-tree songs 1 2 beside\n");
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  EXPECT_NE(ReportAfter(r.out, "drop-tree songs 1 2 on").find("drag_over: refused"), std::string::npos) << r.out;
  EXPECT_NE(ReportAfter(r.out, "drop-tree songs 1 2 beside").find("drag_over: refused"), std::string::npos);
  EXPECT_EQ(CollectionRows(Home), "1|-1001\n2|1\n") << "the table is unchanged";
  // The sub-folder itself may go up to the root.
  const test::ProcessResult up = Run("expand songs\ndrop-tree songs 2 -1001 on\n");
  ASSERT_EQ(up.exit_code, 0) << up.err << up.out;
  EXPECT_EQ(CollectionRows(Home), "1|-1001\n2|-1001\n");
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST_F(ResourcesProbe, LibraryActionsOpenTheEditorOnTheSelectedSong) {
  const test::ProcessResult edit = test::RunProbe("zvprobe-app", {"libaction", Home, "Test", "Action_ResourceSongEdit"});
  ASSERT_EQ(edit.exit_code, 0) << edit.err << edit.out;
  // The first song in title order is selected at start.
  EXPECT_NE(edit.out.find("editor: Song Editor - Grace\n"), std::string::npos) << edit.out;
  EXPECT_NE(edit.out.find("editors: 1\n"), std::string::npos);
  // The delete's confirmation closed unanswered removes nothing.
  const test::ProcessResult del = test::RunProbe("zvprobe-app", {"libaction", Home, "Test", "Action_ResourceSongDelete"});
  ASSERT_EQ(del.exit_code, 0) << del.err << del.out;
  EXPECT_NE(del.out.find("editor: Confirm\n"), std::string::npos) << del.out;
  EXPECT_NE(del.out.find("rows_songs: 3\n"), std::string::npos) << del.out;
  const test::ProcessResult unknown = test::RunProbe("zvprobe-app", {"libaction", Home, "Test", "Action_Nothing"});
  EXPECT_NE(unknown.out.find("executed: false\n"), std::string::npos) << unknown.out;
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// Two pictures in the profile's image folder reach the media list through
// the library scanner's first pass.
TEST_F(ResourcesProbe, TwoMediaSelectedLeaveEditDisabled) {
  const std::string images = Home + "/profiles/Test/Resources/Images/";
  std::filesystem::create_directories(images);
  for (const char* name : {"dawn.png", "dusk.png"}) {
    QImage picture(16, 9, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    ASSERT_TRUE(picture.save(QString::fromStdString(images + name), "PNG"));
  }
  // The tree's third row is the image library; list rows count from 1.
  const test::ProcessResult r = Run("tab 2\nnode media 3\nselect media 1 2\nmenu media\n");
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  EXPECT_NE(ReportAfter(r.out, "node media 3").find("list: library=2 collection=-3102 rows=2 "), std::string::npos)
      << r.out;
  const std::string two = ReportAfter(r.out, "menu media");
  EXPECT_NE(two.find("selected=2 "), std::string::npos) << two;
  EXPECT_NE(two.find("menu: \"&Edit Image Properties...\" enabled=0"), std::string::npos) << two;
}

}  // namespace
}  // namespace zv
