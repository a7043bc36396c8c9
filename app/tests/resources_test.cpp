// The resource area's rules (the preview lock, view-size icons, online menu
// states, recent-schedule captions, tree drops, the media filter) and the
// resources probe on a fixture home with three songs.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "bible_writer.h"
#include "main.h"
#include "probe_fixture.h"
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

using test::ReportAfter;

using test::Loads;

class ResourcesProbe : public test::FixtureHomeTest {
 protected:
  void SetUp() override {
    for (const char* song : {"Grace", "Vision", "Holy"})
      std::ofstream(Dir.file(std::string(song) + ".rtf")) << "{\\rtf1\\ansi " << song << " first line\\par}";
    MakeFixture({Dir.file("Grace.rtf"), Dir.file("Vision.rtf"), Dir.file("Holy.rtf")},
                {"--schedule", Dir.file("unused.zvsx"), "--output-monitor", "1"});
  }
  test::ProcessResult Run(const std::string& Script) { return FixtureHomeTest::Run("resources", Script); }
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

namespace zv {
namespace {

// A second of silence as 8 kHz 8-bit mono PCM.
void WriteSilentWav(const std::string& File) {
  const uint32_t samples = 8000;
  std::ofstream out(File, std::ios::binary);
  const auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out << "RIFF";
  u32(36 + samples);
  out << "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(8000);
  u32(8000);
  u16(1);
  u16(8);
  out << "data";
  u32(samples);
  out << std::string(samples, char(0x80));
}

// A profile whose media folders hold a picture and a sound: the resources
// script gathers both in a new collection (tree row 10) and works on it.
class MixedMediaProbe : public test::FixtureHomeTest {
 protected:
  void SetUp() override {
    std::ofstream(Dir.file("Grace.rtf")) << "{\\rtf1\\ansi Grace first line\\par}";
    QImage picture(16, 9, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    ASSERT_TRUE(picture.save(QString::fromStdString(Dir.file("dawn.png")), "PNG"));
    WriteSilentWav(Dir.file("tone.wav"));
    MakeFixture({Dir.file("Grace.rtf")}, {"--schedule", Dir.file("unused.zvsx"), "--output-monitor", "1", "--media",
                                          Dir.file("dawn.png"), Dir.file("tone.wav")});
  }
  // The picture (tree row 3) and the sound (row 6) dropped on a new
  // collection, which is then shown.
  static constexpr const char* kGather =
      "tab 2\ncollection media\nnode media 3\nselect media 1\ndrop-list media 1\n"
      "node media 6\nselect media 1\ndrop-list media 1\nnode media 10\n";
};

TEST_F(MixedMediaProbe, TwoMediaLeaveEditDisabledOneOpensItsPropertiesAnExclusionIsRemovedFromExclusions) {
  const test::ProcessResult r = Run("resources", std::string(kGather) +
                                                     "select media 1 2\nmenu media\n"
                                                     "select media 1\nmenu media\naction Action_ResourceImageEdit\n"
                                                     "select media 2\nexclude media 1\ncontext media exc\n"
                                                     "select media 1\nmenu media\n");
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  EXPECT_NE(ReportAfter(r.out, "node media 10").find("list: library=-1 collection=1 rows=2 "), std::string::npos)
      << r.out;
  const std::string two = ReportAfter(r.out, "menu media", 1);
  EXPECT_NE(two.find("menu: \"&Edit...\" enabled=0"), std::string::npos) << two;
  // One picture: its own properties, which the action opens.
  const std::string one = ReportAfter(r.out, "menu media", 2);
  EXPECT_NE(one.find("menu: \"&Edit Image Properties...\" enabled=1"), std::string::npos) << one;
  const std::string edit = ReportAfter(r.out, "action Action_ResourceImageEdit");
  EXPECT_NE(edit.find("editor: Image Properties\nexecuted: true\n"), std::string::npos) << edit;
  const std::string excluded = ReportAfter(r.out, "menu media", 3);
  EXPECT_NE(excluded.find("menu: \"Remove from Exclusions\" enabled=1"), std::string::npos) << excluded;
  EXPECT_NE(excluded.find("menu: \"&Edit Audio Properties...\" enabled=1"), std::string::npos) << excluded;
}

// The media list's thumbnail of a picture in the profile's own folder (its
// path kept as the folder's tag) shows the picture, not black: the main
// window's list never turned the tag into the folder.
TEST_F(MixedMediaProbe, APictureInTheProfilesFolderHasItsOwnThumbnail) {
  const std::string out = Dir.file("thumb.png");
  const test::ProcessResult r = Run("resources", "tab 2\nnode media 3\nthumb media 1 " + out + "\n");
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  ASSERT_NE(r.out.find("thumb: made "), std::string::npos) << r.out;
  const QImage thumb(QString::fromStdString(out));
  ASSERT_FALSE(thumb.isNull()) << out;
  const QColor middle = thumb.pixelColor(thumb.width() / 2, thumb.height() / 2);
  EXPECT_GT(middle.blue(), 100) << middle.name().toStdString();
  EXPECT_LT(middle.red(), 40) << middle.name().toStdString();
}

// The item menu opened again puts fresh property sub-menus in place of the
// last ones; the old ones must go whole. A sub-menu left behind without its
// entry killed the program once a modal form disabled the main window.
TEST_F(MixedMediaProbe, TheItemMenuOpenedTwiceThenEditPropertiesOpensTheFormAndTheProgramLives) {
  const test::ProcessResult r = Run("resources", "tab 2\nnode media 3\nselect media 1\nmenu media\nmenu media\n"
                                                 "action Action_ResourceImageEdit\nmenu media\n");
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  const std::string edit = ReportAfter(r.out, "action Action_ResourceImageEdit");
  EXPECT_NE(edit.find("editor: Image Properties\nexecuted: true\n"), std::string::npos) << edit;
  // Each sub-menu once, after two openings and the form.
  const std::string again = ReportAfter(r.out, "menu media", 3);
  for (const char* sub : {"Media Usage", "Aspect Ratio"}) {
    const size_t at = again.find(sub);
    EXPECT_NE(at, std::string::npos) << sub << "\n" << again;
    EXPECT_EQ(again.find(sub, at + 1), std::string::npos) << sub << "\n" << again;
  }
}

// The reports go through the program's preview and Qt's print dialog onto
// its PDF printer; what the file holds is read back.
TEST_F(ResourcesProbe, ReportsPrintThroughThePreviewTheSongListStraightToThePrinter) {
  const std::string none = Dir.file("none.pdf"), details = Dir.file("details.pdf"), songs = Dir.file("songs.pdf");
  const test::ProcessResult r = Run("print details " + none + "\nschedule " + Dir.file("unused.zvsx") +
                                    "\nprint details " + details + "\nprint summary\nprint songs " + songs +
                                    "\nprint songs\n");
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  // The printed lines of a step.
  const auto printed = [](const std::string& Step) {
    std::string text;
    for (size_t at = Step.find("printed_text: "); at != std::string::npos; at = Step.find("printed_text: ", at + 1))
      text += Step.substr(at + 14, Step.find('\n', at) - at - 14) + "\n";
    return text;
  };
  // Without a schedule the details print their one page of headers.
  const std::string empty = ReportAfter(r.out, "print details " + none);
  EXPECT_NE(empty.find("report: preview \"Print Preview\" pages=1 at_once=0\nprinted: pages=1\n"), std::string::npos)
      << r.out;
  EXPECT_NE(printed(empty).find("Schedule Detail\n"), std::string::npos) << empty;
  const std::string title = "\"" + Dir.file("unused.zvsx") + "\"";
  const std::string full = ReportAfter(r.out, "print details " + details);
  EXPECT_NE(full.find("report: preview " + title + " pages=1 at_once=0\nprinted: pages=1\n"), std::string::npos)
      << r.out;
  for (const char* song : {"Grace", "Vision", "Holy"}) {
    EXPECT_EQ(printed(empty).find(song), std::string::npos) << song;
    EXPECT_NE(printed(full).find(song), std::string::npos) << song << "\n" << full;
  }
  // Closed unprinted without a file.
  const std::string summary = ReportAfter(r.out, "print summary");
  EXPECT_NE(summary.find("report: preview " + title + " pages=1 at_once=0\n"), std::string::npos) << r.out;
  EXPECT_EQ(summary.find("printed:"), std::string::npos) << summary;
  // The song list opens the print dialog at once.
  const std::string list = ReportAfter(r.out, "print songs " + songs);
  EXPECT_NE(list.find(" at_once=1\nprinted: pages=1\n"), std::string::npos) << r.out;
  EXPECT_NE(printed(list).find("Grace\nHoly\nVision\n"), std::string::npos) << list;
  // Its print dialog cancelled, the preview is closed unprinted.
  const std::string cancelled = ReportAfter(r.out, "print songs");
  EXPECT_NE(cancelled.find(" at_once=1\n"), std::string::npos) << r.out;
  EXPECT_EQ(cancelled.find("printed:"), std::string::npos) << cancelled;
}

TEST_F(ResourcesProbe, TheDialogActionsOpenTheirWindows) {
  struct Case {
    const char* Action;
    const char* Shown;
  };
  std::string script;
  const Case cases[] = {{"Action_VideoCodecTroubleShooting", "editor: Video Codec Troubleshooting\n"},
                        {"Action_PowerPointTroubleShooting", "editor: PowerPoint Troubleshooting\n"},
                        {"Action_EditAlerts", "editor: Alert Editor\n"},
                        {"Action_PrintSongActivity", "editor: Select Report Period\nsave_to_file: 0\n"},
                        {"Action_SaveSongActivity", "editor: Select Report Period\nsave_to_file: 1\n"}};
  for (const Case& c : cases) script += std::string("action ") + c.Action + "\n";
  const test::ProcessResult r = Run(script);
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  for (const Case& c : cases) {
    const std::string report = ReportAfter(r.out, std::string("action ") + c.Action);
    EXPECT_NE(report.find(std::string(c.Shown) + "executed: true\n"), std::string::npos) << c.Action << "\n" << report;
  }
}

// The media list's Add opens what its shown kind adds: the feed editor on
// the feeds (tree row 4), the clip editor on the DVD clips (row 5).
TEST_F(ResourcesProbe, MediaAddOnFeedsAndClipsOpensTheirEditors) {
  struct Case {
    int Row;
    const char* Shown;
  };
  for (const Case& c : {Case{4, "editor: Feed Editor\nexecuted: true\n"},
                        Case{5, "editor: DVD Clip Editor\nexecuted: true\n"}}) {
    const test::ProcessResult r =
        Run("tab 2\nnode media " + std::to_string(c.Row) + "\naction Action_ResourceMediaAdd\n");
    ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
    const std::string report = ReportAfter(r.out, "action Action_ResourceMediaAdd");
    EXPECT_NE(report.find(c.Shown), std::string::npos) << c.Row << "\n" << report;
  }
}

TEST_F(ResourcesProbe, AFailedUpdateDownloadSaysSoOtherHelperMessagesAreQuiet) {
  const test::ProcessResult r = Run("message 36901 4 5\nmessage 36901 3 0\nmessage 36887 1 1\n");
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  EXPECT_NE(ReportAfter(r.out, "message 36901 4 5").find("box: Error downloading update <5>\n"), std::string::npos)
      << r.out;
  EXPECT_EQ(ReportAfter(r.out, "message 36901 3 0").find("box:"), std::string::npos) << r.out;
  EXPECT_EQ(ReportAfter(r.out, "message 36887 1 1").find("box:"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// Two Bibles ("B1", "B2": tree rows 2 and 3) and one whose books hold no
// verses ("BAD", row 4), on the Scriptures tab.
class BibleProbe : public test::FixtureHomeTest {
 protected:
  void SetUp() override {
    std::ofstream(Dir.file("Grace.rtf")) << "{\\rtf1\\ansi Grace first line\\par}";
    // Small translations: Genesis 1 and John 1 to 3.
    test::WriteBible(Dir.file("b1.zvb"), test::SmallBible(1, "B1"));
    test::WriteBible(Dir.file("b2.zvb"), test::SmallBible(2, "B2"));
    // Its books claim chapters but hold no verses: a load finds no passage.
    test::TBibleFile broken = test::SmallBible(3, "BAD");
    broken.BreakZlibOfFirstBook = true;
    for (test::TBibleBook& book : broken.Books) {
      book.Chapters0 = int(book.Chapters.size());
      book.Chapters.clear();
    }
    test::WriteBible(Dir.file("bad.zvb"), broken);
    MakeFixture({Dir.file("Grace.rtf")},
                {"--schedule", Dir.file("unused.zvsx"), "--output-monitor", "1", "--bible",
                 Dir.file("b1.zvb"), Dir.file("b2.zvb"), Dir.file("bad.zvb")});
  }
  // On X: the live output takes what goes live there.
  test::ProcessResult Run(const std::string& Script) { return FixtureHomeTest::RunOnX("resources", Script); }
};

std::string LiveLine(const std::string& Report) {
  const size_t at = Report.find("\nlive: ");
  return at == std::string::npos ? std::string() : Report.substr(at + 1, Report.find('\n', at + 1) - at - 1);
}

TEST_F(BibleProbe, ADoubleClickOnAnotherBibleGoesLiveOnlyOnceItsLoadEnded) {
  const test::ProcessResult r =
      Run("tab 1\nnode scriptures 2\ntree-dblclick scriptures 3\nselect scriptures 3\n");
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  const std::string clicked = ReportAfter(r.out, "tree-dblclick scriptures 3");
  // At the click the load has not ended: asked for, nothing live yet.
  EXPECT_NE(clicked.find("want_live: 2\nlive_now: EMPTYBLACK "), std::string::npos) << clicked;
  EXPECT_NE(LiveLine(clicked).find("\"Genesis 1:1 (B2)\""), std::string::npos) << clicked;
  // Taken by the output (the report waits for it): no request under way.
  EXPECT_NE(LiveLine(clicked).find("\" 1 none"), std::string::npos) << clicked;
  // Once sent, a later selection only previews: the same copy stays live.
  EXPECT_EQ(r.out.find("error: the live output"), std::string::npos) << r.out;
  const std::string selected = ReportAfter(r.out, "select scriptures 3");
  EXPECT_EQ(LiveLine(selected), LiveLine(clicked)) << r.out;
  EXPECT_NE(ReportAfter(r.out, "start").find("live_item: 1\n"), std::string::npos) << r.out;
  EXPECT_NE(clicked.find("live_item: 2\n"), std::string::npos) << clicked;
  EXPECT_NE(selected.find("live_item: 2\n"), std::string::npos) << selected;
}

TEST_F(BibleProbe, AfterALoadWithoutAPassageALaterSelectionSendsNothingLive) {
  const test::ProcessResult r = Run("tab 1\nnode scriptures 2\ntree-dblclick scriptures 4\nselect scriptures 1\n"
                                    "node scriptures 3\nselect scriptures 2\n");
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  const std::string clicked = ReportAfter(r.out, "tree-dblclick scriptures 4");
  EXPECT_NE(clicked.find("want_live: 3\n"), std::string::npos) << clicked;
  EXPECT_NE(clicked.find("list: library=3 collection=-2103 rows=0 "), std::string::npos) << clicked;
  const std::string before = LiveLine(clicked);
  EXPECT_EQ(before.rfind("live: EMPTYBLACK ", 0), 0u) << clicked;
  for (const char* line : {"select scriptures 1", "node scriptures 3", "select scriptures 2"})
    EXPECT_EQ(LiveLine(ReportAfter(r.out, line)), before) << line << "\n" << r.out;
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST_F(BibleProbe, InstallFromDiskPutsTheChosenBibleIntoThePluginFolderACancelChangesNothing) {
  // The second fixture Bible, taken out of the plug-in folder, is the file
  // the user picks.
  std::string plugins;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Dir.file("common")))
    if (entry.path().filename() == "b2.zvb") plugins = entry.path().parent_path().string();
  ASSERT_FALSE(plugins.empty());
  std::filesystem::rename(plugins + "/b2.zvb", Dir.file("extra.zvb"));
  const test::ProcessResult r = Run("tab 1\nanswer-file -\naction Action_InstallBiblesFromDisk\n"
                                    "answer-file " + Dir.file("extra.zvb") + "\naction Action_InstallBiblesFromDisk\n");
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  const std::string cancelled = ReportAfter(r.out, "action Action_InstallBiblesFromDisk", 1);
  EXPECT_NE(cancelled.find("file_dialog: \"Install Bible Plugin(s)\" Zevarinthal Bible Plugin (*.zvb)|*.zvb\n"),
            std::string::npos)
      << cancelled;
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(plugins))
    if (entry.is_regular_file()) files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  // Installed whole: neither the copy nor the pending file is left.
  EXPECT_EQ(files, (std::vector<std::string>{"b1.zvb", "bad.zvb", "extra.zvb"}));
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// The start-up's update check against an update service on this machine,
// one check a run as in the program: a newer release is offered in the
// Software Update form, a download announced, and the window still takes
// its messages after the check has gone.
TEST_F(ResourcesProbe, ThePendingStartUpUpdateCheckIsAnsweredOnceAndAskedLoudlyAfterAMenuRequest) {
  const test::ProcessResult r =
      Run("update-release 99.0\npending-update download\nmessage 36903 1 0\nmessage 36902 0 0\n");
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  const std::string first = ReportAfter(r.out, "pending-update download");
  EXPECT_NE(first.find("update_form: A new version of Zevarinthal is available for download! | Zevarinthal 99.0 is "
                       "now available (you have 7."),
            std::string::npos)
      << first;
  EXPECT_NE(first.find("update_check: pending=0\n"), std::string::npos) << first;
  EXPECT_NE(first.find("box: Downloading new version. You will be notified when the new version is ready for "
                       "installation.\n"),
            std::string::npos)
      << first;
  // A second notice finds no check.
  const std::string again = ReportAfter(r.out, "message 36903 1 0");
  EXPECT_EQ(again.find("update_form:"), std::string::npos) << r.out;
  EXPECT_EQ(again.find("box:"), std::string::npos) << r.out;
  // The menu's request reaches the window and checks at once: the check
  // gone had cut the window off from its messages.
  EXPECT_NE(ReportAfter(r.out, "message 36902 0 0").find("update_form: "), std::string::npos) << r.out;

  // An older release: the start-up's check stays silent, unless a request
  // came while it was under way.
  const test::ProcessResult quiet = Run("update-release 1.0\npending-update\n");
  ASSERT_EQ(quiet.exit_code, 0) << quiet.err << quiet.out;
  EXPECT_NE(ReportAfter(quiet.out, "pending-update").find("update_check: pending=0\n"), std::string::npos)
      << quiet.out;
  EXPECT_EQ(quiet.out.find("update_form:"), std::string::npos) << quiet.out;
  EXPECT_EQ(quiet.out.find("box:"), std::string::npos) << quiet.out;
  const test::ProcessResult asked =
      Run("update-release 1.0\nupdate-hold\npending-update\nmessage 36902 0 0\nupdate-serve\n");
  ASSERT_EQ(asked.exit_code, 0) << asked.err << asked.out;
  EXPECT_NE(ReportAfter(asked.out, "pending-update").find("update_check: pending=1\n"), std::string::npos)
      << asked.out;
  EXPECT_EQ(ReportAfter(asked.out, "message 36902 0 0").find("box:"), std::string::npos) << asked.out;
  const std::string served = ReportAfter(asked.out, "update-serve");
  EXPECT_NE(served.find("update_check: pending=0\n"), std::string::npos) << served;
  EXPECT_NE(served.find("box: You're up to date!"), std::string::npos) << served;
}

}  // namespace
}  // namespace zv
