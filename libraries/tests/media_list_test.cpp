// The media library list over a real profile made by zvprobe-storage, with
// media rows written straight into "Media.db": the drop filter and the
// output share, the order clause and the aspect a row is drawn with; the
// geometry and layouts of the zooms, the drop effects of each library, the
// enabled state of feed and DVD rows (a feed follows its capture device as
// it is plugged in and out), the quick locate with LIKE's own
// characters, the refused smart-collection type list, a failed edit that
// leaves both files as they were, the property menus' generations, and
// thumbnails: the black square for a missing file, a refused scheme, a dead
// server, a body over the limit and a server that stalls.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include <linux/videodev2.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>

#include "../../controls/tests/test_app.h"
#include "../../foundation/tests/scripted_dialogs.h"
#include "../../storage/tests/filebuilder_services_double.h"
#include "../../storage/tests/filemgr_fixture.h"
#include "../../storage/tests/loader_services.h"
#include "layout_cells.h"
#include "HX.Bitmap.h"
#include "HX.BitmapFieldImage.h"
#include "HX.Collections.h"
#include "HX.DataSet.h"
#include "HX.DragDrop.DataObject.h"
#include "HX.FeedListBase.h"
#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.SearchUtils.h"
#include "HX.SelectorTestControl.h"
#include "HX.Strings.h"
#include "HX.V4L2Device.h"
#include "HXctrl.SelectorLayout.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.MediaFileFilter.h"
#include "ZV.MediaStartup.h"
#include "ZV.ProfileDB.h"
#include "Platform.VideoCaptureDevicesFake.h"
#include "ZV.RebuildKeys.h"
#include "ZVctrl.FileSelector.VCL.h"
#include "ZVctrl.FileSelectorPropertyHelper.h"
#include "ZVctrl.SlideSelector.VCL.h"
#include "ZV.RemoveDlgAnswers.h"
#include "zv_loopback_server.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// The lists own their strings, so a result can be compared with EXPECT_EQ as a whole, its order
// included.
std::vector<std::u16string> Names(std::initializer_list<const char16_t*> List) {
  return std::vector<std::u16string>(List.begin(), List.end());
}

// The match ignores case (clip.MP4, x.Mid) and looks at the file name only: "/a.mp4/noext" has its
// dot in a folder and fits nothing. One extension may belong to several types, as gif does to
// video and image.
TEST(MediaFileFilter, EachTypeTakesItsExtensions) {
  struct TCase {
    ThxPresentationType Type;
    const char16_t* File;
    bool Fits;
  } const cases[] = {
      {ptVideo, u"/a/clip.MP4", true},      {ptVideo, u"/a/notes.txt", false}, {ptVideo, u"/a/x.gif", true},
      {ptImage, u"/a/x.gif", true},         {ptImage, u"/a/x.jpeg", true},     {ptImage, u"/a/x.mp4", false},
      {ptAudio, u"/a/x.Mid", true},         {ptAudio, u"/a/x.png", false},     {ptPresentation, u"/a/x.zvpx", true},
      {ptPresentation, u"/a/x.ppsm", true}, {ptPowerPoint, u"/a/x.zvpx", false}, {ptSongTheme, u"/a/x.zvtx", true},
      {ptTheme, u"/a/x.zvpx", false},       {ptSong, u"/a/x.txt", true},       {ptVideo, u"/a.mp4/noext", false},
  };
  for (const TCase& c : cases) EXPECT_EQ(FileFitsMediaType(c.File, c.Type), c.Fits) << Utf16ToUtf8(c.File);
}

// The second argument says whether the list is edited, the result whether anything in it fits.
// With a text and a clip, false leaves both entries and true leaves one, and both calls return
// true because the clip fits.
TEST(MediaFileFilter, RemoveKeepsOnlyTheFittingFiles) {
  std::vector<std::u16string> files = Names({u"/a/notes.txt", u"/a/clip.mp4"});
  EXPECT_TRUE(FilterFilesByMediaType(files, false, ptVideo));
  EXPECT_EQ(files.size(), 2u);
  EXPECT_TRUE(FilterFilesByMediaType(files, true, ptVideo));
  EXPECT_EQ(files, Names({u"/a/clip.mp4"}));
  std::vector<std::u16string> text = Names({u"/a/notes.txt"});
  EXPECT_FALSE(FilterFilesByMediaType(text, false, ptVideo));
  // Removing with no fitting file leaves an empty list. The call with kind 99 further down relies
  // on that.
  EXPECT_FALSE(FilterFilesByMediaType(text, true, ptVideo));
  EXPECT_TRUE(text.empty());
  std::vector<std::u16string> any = Names({u"/a/notes.txt"});
  // Kind 99 is none of the media types used here and lets any file through, so the text file
  // stays. An empty list still gives false even for that kind, since there is nothing to take.
  EXPECT_TRUE(FilterFilesByMediaKind(any, true, 99));
  EXPECT_FALSE(FilterFilesByMediaKind(text, true, 99));
  EXPECT_FALSE(FilterFilesByMediaKind(any, true, mtImage));
}

// A spanned rectangle is cut down in width while its origin and height stay. In the third case
// left is 10 and the width falls from 3840 to 1920, so right becomes 1930. A rectangle of zero
// height comes back unchanged, so no ratio may be formed from it.
TEST(MediaFileFilter, OneOutputsShareOfASpannedOutput) {
  const std::pair<TRect, TRect> cases[] = {
      {TRect(0, 0, 5760, 1080), TRect(0, 0, 1920, 1080)}, {TRect(0, 0, 640, 480), TRect(0, 0, 640, 480)},
      {TRect(10, 5, 3850, 1085), TRect(10, 5, 1930, 1085)}, {TRect(0, 0, 100, 10000), TRect(0, 0, 56, 10000)},
      {TRect(0, 0, 1920, 0), TRect(0, 0, 1920, 0)},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(FitOutputShare(in), out) << in.Width() << "x" << in.Height();
}

// A number without a name gives an empty string instead of an error. The type list comes with its
// parentheses, ready to stand in a SQL condition.
TEST(MediaFileFilter, TypeNamesAndTypeLists) {
  EXPECT_EQ(FormatMediaType(1), u"Video");
  EXPECT_EQ(FormatMediaType(4), u"DVD");
  EXPECT_EQ(FormatMediaType(6), u"");
  EXPECT_EQ(MediaTypeSQLList({1, 2, 5}), u"(1,2,5)");
}

// In SQL, "desc" belongs only to the term it follows. Sorting by type descending therefore keeps
// the types ascending and turns round only the titles inside each type. The path column is
// recognised in any case and becomes folder and file name.
TEST(MediaOrder, TypeSortsByTitleWithinATypeAndPathByFolderThenName) {
  EXPECT_EQ(MediaOrderClause(u" order by \"media_type\" desc"), u" order by \"media_type\",\"title\" desc");
  EXPECT_EQ(MediaOrderClause(u" order by \"PATH\""), u" order by \"folder\",\"filename\"");
  EXPECT_EQ(MediaOrderClause(u" order by \"title\""), u" order by \"title\"");
  EXPECT_EQ(MediaOrderClause(u""), u"");
}

// Each row holds the stored aspect, the usage and the aspect to draw with. Only a stored 0 is
// decided by the usage: background gives 2, foreground gives 1 and automatic stays 0. A stored 3
// stays 3 even for a background.
TEST(MediaOrder, AnAutomaticAspectFollowsTheUsage) {
  const int cases[][3] = {{0, mutAutomatic, 0}, {0, mutBackground, 2}, {0, mutForeground, 1},
                          {3, mutBackground, 3}, {1, mutBackground, 1}};
  for (const auto& c : cases) EXPECT_EQ(MediaDrawAspect(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

// A disc list with one disc in a drive.
class TOneDisc : public IhxDVDListLookup {
 public:
  // An index of 0 or more means that the disc is in a drive, -1 that it is in none. The serial
  // matches the disk_uid which the fixture stores for the DVD row.
  int IndexOfSerialNumber(const std::u16string& SerialNumber) override { return SerialNumber == u"DISC1" ? 0 : -1; }
  // No message is ever sent from this list, so a test that registers it sees a new state only
  // because the row is asked again.
  void AddNotifyHandle(const IhxMsgHandlePtr&) override {}
  void RemoveNotifyHandle(const IhxMsgHandlePtr&) override {}
};

// The base of most tests here: a fresh profile, six media rows and a selector over them. Beta is
// inserted before Alpha so that row order and title order differ, and the image's title holds a
// percent sign for the LIKE test.
class MediaList : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    // A failed ASSERT leaves SetUp at once and the test body is not run, but TearDown still is. It
    // therefore has to cope with a selector that was never made.
    ASSERT_EQ(test::RunProbe("zvprobe-storage", {"createdb", Data(), "en_US"}).exit_code, 0);
    {
      // This connection lives only in the inner scope, so it is closed before the keys are rebuilt
      // and the selector opens the library.
      std::unique_ptr<ThxSQLDB> db = Library();
      FVideoB = Add(*db, mtVideo, u"Beta", u"b.mp4");
      FVideoA = Add(*db, mtVideo, u"Alpha", u"a.mp4");
      FImage = Add(*db, mtImage, u"50% off", u"sale.png");
      FFeed = Add(*db, mtFeed, u"Camera", u"");
      db->ExecSQL(FormatSQL(u"INSERT INTO feed_pc (media_id, device_uid) VALUES (%d, 'qvFN:unplugged')", FFeed));
      FDVD = Add(*db, mtDVD, u"Disc", u"");
      // The disc gets the fixed row id 7 so that the link row below can name it. The DVD row
      // reaches its serial through that link, as the feed row reaches its device through feed_pc.
      db->ExecSQL(u"INSERT INTO dvd_disk (rowid, disk_uid) VALUES (7, 'DISC1')");
      db->ExecSQL(FormatSQL(u"INSERT INTO media_dvd (media_id, dvd_disk_id) VALUES (%d, 7)", FDVD));
      FAudio = Add(*db, mtAudio, u"Hymn", u"hymn.mp3");
    }
    // The rows went in as plain SQL, past the code that saves a media row with its keys. The
    // search tests need the keys to be built here.
    ThxRebuildKeys::RebuildMediaKeys(Data(), {});
    FSelector = std::make_unique<ThxFileSelector>(nullptr);
    FSelector->SetBounds(0, 0, 400, 300);
    FSelector->HandleNeeded();
    FSelector->Init(FDir.path(), Data(), {1, 2, 3, 4, 5}, FDir.file("cache"));
    // Loading goes on after Init returns. Tests that change the library or the search drain in the
    // same way before they read the rows, or they would see the old list.
    test::DrainSelector(*FSelector);
  }
  // The selector goes first, while the disc list it may ask is still registered. That registration
  // is global, so it is cleared here to keep one test's disc out of the next.
  void TearDown() override {
    FSelector.reset();
    RegisterDVDListLookup(nullptr);
  }
  std::string Data() const { return FDir.file("data"); }
  // Each call opens a new connection which the caller owns. Used as Library()->ExecSQL(...), it
  // closes at the end of the statement, so the write comes from outside the selector's own
  // connection. The video type also opens the file for the other media kinds, since all of them
  // share the media table.
  std::unique_ptr<ThxSQLDB> Library() {
    std::u16string table, uid;
    return TzvDatabase::OpenFileTypeDB(Data(), ptVideo, false, table, uid);
  }
  // The uid is the title with "-uid" added, and several tests compare against that. Revision 1 and
  // vendor 7 are starting values whose later change, or lack of it, shows whether an edit or a
  // refresh touched the row.
  static int64_t Add(ThxSQLDB& DB, ThxMediaType Type, const std::u16string& Title, const std::u16string& File) {
    DB.ExecSQL(FormatSQL(u"INSERT INTO media (media_uid, media_type, title, filename, path, folder, ready, "
                         u"usage_type, aspect_type, revision, vendor_id) VALUES (%s, %d, %s, %s, '/m', 'm', 1, 0, 0, "
                         u"1, 7)",
                         SingleQuoted(Title + u"-uid"), int64_t(Type), SingleQuoted(Title), SingleQuoted(File)));
    // SQLite gives a row inserted without an id a number above the largest in use, so the maximum
    // is the row just added.
    return DB.ExecSQLResultInt(u"SELECT max(rowid) FROM media");
  }
  // The drain at the end matters: without it the count and the rows could still be those of the
  // library shown before.
  void Show(int32_t Library) {
    FSelector->SetLibraryID(Library);
    FSelector->RefreshData();
    test::DrainSelector(*FSelector);
  }
  std::vector<std::u16string> Titles() {
    std::vector<std::u16string> titles;
    // Row indexes of the data source run from 1 to Count(), inclusive.
    for (int i = 1; i <= FSelector->Count(); ++i) {
      ThxDataSet data;
      // The second name is no column and carries a quote and SQL text. The row must still come
      // back with its title, so each test that compares titles checks this too. A row that cannot
      // be fetched is left out and shows up as a missing title.
      if (FSelector->DataSource()->PrepareRowData(i, {u"title", u"x\"; DROP TABLE media"}, data))
        titles.push_back(data.FieldByName(u"title")->AsString());
    }
    return titles;
  }
  // The flag is worked out when the row is prepared and arrives as the extra field "$enabled",
  // although only the title is asked for. A row outside the library being shown has no index above
  // 0, so the right library must be shown first.
  bool Enabled(int64_t Row) {
    ThxDataSet data;
    const int index = FSelector->DataSource()->GetIndex(Row);
    EXPECT_GT(index, 0);
    EXPECT_TRUE(FSelector->DataSource()->PrepareRowData(index, {u"title"}, data));
    return data.FieldByName(u"$enabled")->AsBoolean();
  }
  // Reads the file in binary so that two states can be compared byte for byte. A file that cannot
  // be opened reads as an empty string.
  static std::string Bytes(const std::string& File) {
    std::ifstream in(File, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Members are destroyed in reverse order, so the folder, declared first, outlasts the selector
  // that works on files in it.
  test::TempDir FDir;
  int64_t FVideoA = 0, FVideoB = 0, FImage = 0, FFeed = 0, FDVD = 0, FAudio = 0;
  std::unique_ptr<ThxFileSelector> FSelector;
};

// Init was given the types 1 to 5 and the first of them is the library on show. The titles come
// out sorted although Beta has the lower row id.
TEST_F(MediaList, ShowsTheFirstTypeByTitleAndNarrowsByTheSearch) {
  EXPECT_EQ(FSelector->LibraryID(), 1);
  EXPECT_EQ(Titles(), Names({u"Alpha", u"Beta"}));
  Show(5);
  EXPECT_EQ(Titles(), Names({u"Hymn"}));
  Show(1);
  // The 2 is the flag of the Title field, as the test of the search fields shows. The lower-case
  // start "bet" is enough to find "Beta".
  FSelector->SetSearchText(u"bet", 2);
  test::DrainSelector(*FSelector);
  EXPECT_EQ(Titles(), Names({u"Beta"}));
}

// Each layout's cells fetch the row by their own names (the picture cell's
// "Thumbnail" went into the query as a column, which failed the whole row:
// an imported video was counted but never shown).
TEST_F(MediaList, EveryLayoutsCellsFetchTheirRow) { test::ExpectEveryLayoutsCellsFetchRow(*FSelector, 1); }

// RefreshData is not called here, so only the change notice can bring the third row. The wait ends
// when the count leaves 2 or after 50 drains, and the titles then decide.
TEST_F(MediaList, ARowAddedByAnotherConnectionReachesTheListThroughItsMonitor) {
  {
    std::unique_ptr<ThxSQLDB> db = Library();
    Add(*db, mtVideo, u"Gamma", u"g.mp4");
  }
  // The monitor's message arrives on the main thread's queue.
  for (int i = 0; i < 50 && FSelector->Count() == 2; ++i) test::DrainSelector(*FSelector);
  EXPECT_EQ(Titles(), Names({u"Alpha", u"Beta", u"Gamma"}));
}

// Both sizes keep the output's 4:3 shape: 64 wide gives 48 high, and 61 wide gives 45.75, rounded
// to 46.
TEST_F(MediaList, TheDefaultZoomAtNinetySixDpiWithAFourByThreeOutput) {
  EXPECT_EQ(FSelector->ItemSpacing(), 8);
  EXPECT_EQ(FSelector->MainPadding(), 1);
  EXPECT_EQ(FSelector->HolderPadding(), 2);
  EXPECT_EQ(FSelector->DisplayWidth(), 61);
  EXPECT_EQ(FSelector->DisplayHeight(), 46);
  EXPECT_EQ(FSelector->ThumbWidth(), 64);
  EXPECT_EQ(FSelector->ThumbHeight(), 48);
  ASSERT_NE(FSelector->ActiveLayout(), nullptr);
  EXPECT_EQ(FSelector->ActiveLayout()->Name(), u"Icon");
  // The change from List to Icon lies between zoom 20 and 21. Negative values pick a layout
  // directly instead of a size.
  const std::pair<int, const char16_t*> zooms[] = {{20, u"List"}, {21, u"Icon"}, {-1, u"Details"}, {-2, u"Tiles"}};
  for (const auto& [zoom, layout] : zooms) {
    FSelector->SetUserZoom(zoom);
    EXPECT_EQ(FSelector->ActiveLayout()->Name(), layout) << zoom;
  }
}

// Three outputs side by side count as one of 1920x1080. With a thumbnail height of 48 the width is
// 48 * 1920 / 1080 = 85.3, cut to 85.
TEST_F(MediaList, ASpannedOutputGivesOneOutputsThumbnailsAndAnEmptyOneIsIgnored) {
  FSelector->SetOutputSize(TRect(0, 0, 5760, 1080));
  EXPECT_EQ(FSelector->OutputSize(), TRect(0, 0, 1920, 1080));
  EXPECT_EQ(FSelector->ThumbWidth(), 85);
  // A height of zero would leave no usable ratio, so the call must keep the size set before it.
  FSelector->SetOutputSize(TRect(0, 0, 1920, 0));
  EXPECT_EQ(FSelector->OutputSize(), TRect(0, 0, 1920, 1080));
}

// One fitting file is enough to accept a mixed drop; 0 means refused. The second argument is the
// key state, and 0x20 turns effect 1 into effect 4.
TEST_F(MediaList, OnlyVideoImageAndAudioLibrariesTakeFittingFiles) {
  const std::vector<std::u16string> text = Names({u"/x/notes.txt"});
  const std::vector<std::u16string> both = Names({u"/x/notes.txt", u"/x/clip.mp4"});
  EXPECT_EQ(FSelector->DropEffect(text, 0), 0);
  EXPECT_EQ(FSelector->DropEffect(both, 0), 1);
  EXPECT_EQ(FSelector->DropEffect(both, 0x20), 4);
  // Feeds and DVDs are not files, and -1 is the setting under which the selector shows a
  // collection. The clip, which the video library took above, is refused in all three.
  for (int32_t library : {3, 4, -1}) {
    FSelector->SetLibraryID(library);
    EXPECT_EQ(FSelector->DropEffect(both, 0), 0) << library;
  }
  FSelector->SetLibraryID(2);
  EXPECT_EQ(FSelector->DropEffect(Names({u"/x/a.PNG"}), 0), 1);
}

TEST_F(MediaList, AnUnpluggedFeedAndADiscInNoDriveAreNotEnabled) {
  EXPECT_TRUE(Enabled(FVideoA));
  Show(3);
  EXPECT_FALSE(Enabled(FFeed));
  Show(4);
  EXPECT_FALSE(Enabled(FDVD));
  // The list is not refreshed after the registration. The row turns enabled because its state is
  // looked up each time it is prepared.
  RegisterDVDListLookup(std::make_shared<TOneDisc>());
  EXPECT_TRUE(Enabled(FDVD));
  // A row marked as not ready stays disabled even with its disc in the drive, so both conditions
  // have to hold.
  Library()->ExecSQL(FormatSQL(u"UPDATE media SET ready=0 WHERE rowid=%d", FDVD));
  EXPECT_FALSE(Enabled(FDVD));
}

// The V4L2 side of one camera on "/dev/video0": it opens and answers as a
// capture device without formats; any other node is absent.
class TOneCameraNode : public IhxV4L2Backend {
 public:
  // The 3 is only a token: the other methods of this class ignore the descriptor, and no real
  // device is opened. A failure sets errno as open() would, so that the caller can tell an absent
  // node.
  int Open(const std::string& Path) override {
    if (Path == "/dev/video0") return 3;
    errno = ENOENT;
    return -1;
  }
  // Only the capability query is answered. V4L2 drivers end an enumeration with EINVAL, so a
  // caller that lists formats finds none and stops.
  int Ioctl(int, unsigned long Request, void* Arg) override {
    if (Request != VIDIOC_QUERYCAP) {
      errno = EINVAL;
      return -1;
    }
    auto* cap = static_cast<v4l2_capability*>(Arg);
    *cap = {};
    // The structure was zeroed just before and one byte is held back from the copy, so the name
    // always ends in a zero.
    std::strncpy(reinterpret_cast<char*>(cap->card), "USB Cam", sizeof cap->card - 1);
    // The flag for separate device capabilities is not set, so this field is the one that counts
    // and device_caps stays 0.
    cap->capabilities = V4L2_CAP_VIDEO_CAPTURE;
    return 0;
  }
  void Close(int) override {}
  void* Mmap(size_t, int, long) override { return nullptr; }
  int Munmap(void*, size_t) override { return -1; }
  int Poll(int, int) override { return 0; }
};

// The media list with the feed row on a camera whose node the in-tree
// capture list brings and takes away; the program's own feed list follows
// it as the main loop would, through its device-change descriptor.
class MediaListWithCamera : public MediaList {
 protected:
  // The feed row stores this lasting name, while the node that is opened is "/dev/video0". The
  // entry made in Plug joins the two, and without it the row could not be matched to the camera.
  static constexpr const char* kCamera = "/dev/v4l/by-id/usb-Cam-video-index0";
  // The base runs first because it creates the feed row that is changed here. No device is in the
  // list yet, so each test starts with the camera unplugged.
  void SetUp() override {
    MediaList::SetUp();
    Library()->ExecSQL(FormatSQL(u"UPDATE feed_pc SET device_uid=%s WHERE media_id=%d",
                                 SingleQuoted(Utf8ToUtf16(kCamera)), FFeed));
    SetV4L2Backend(std::make_shared<TOneCameraNode>());
    platform::RegisterVideoCaptureDeviceList(FDevices);
  }
  // The order matters. The selector goes while the lists it depends on still exist, then both
  // sources of the camera are withdrawn, and only then is the global list refreshed. An earlier
  // refresh would find the camera again.
  void TearDown() override {
    MediaList::TearDown();
    platform::RegisterVideoCaptureDeviceList(nullptr);
    SetV4L2Backend(nullptr);
    // The global list outlives the test: it must not keep the camera.
    GlobalFeedList().RefreshFeedList();
  }
  void Plug(bool In) {
    if (In)
      FDevices->AddDevice({"/dev/video0", kCamera, ""});
    else
      FDevices->RemoveDevice("/dev/video0");
    // This is the call the main loop would make when the descriptor becomes readable. It must
    // report a change, or the states checked afterwards would prove nothing. The drain then
    // delivers to the selector whatever the feed list has posted.
    ASSERT_TRUE(GlobalFeedList().TakeDeviceChanges());
    test::DrainSelector(*FSelector);
  }
  std::shared_ptr<platform::ThxFakeVideoCaptureDeviceList> FDevices =
      std::make_shared<platform::ThxFakeVideoCaptureDeviceList>();
};

// The second plugging-in checks that a removal leaves nothing behind that keeps the same device
// from being found again.
TEST_F(MediaListWithCamera, AFeedIsEnabledWhileItsDeviceIsPluggedIn) {
  Show(3);
  EXPECT_FALSE(Enabled(FFeed));
  Plug(true);
  EXPECT_GE(GlobalFeedList().IndexOfDeviceID(Utf8ToUtf16(kCamera)), 0);
  EXPECT_TRUE(Enabled(FFeed));
  Plug(false);
  EXPECT_FALSE(Enabled(FFeed));
  Plug(true);
  EXPECT_TRUE(Enabled(FFeed));
}

// Runs the clause through SQLite itself instead of comparing text. The types come out ascending
// from video to audio, and only the two videos show the descending titles.
TEST_F(MediaList, SortingByTypeDescendingSortsTitlesDescendingWithinAType) {
  std::unique_ptr<ThxSQLDB> db = Library();
  std::vector<std::u16string> titles;
  std::unique_ptr<ThxDataSet> rows = db->ExecSQLResultTable(
      u"SELECT title FROM media" + MediaOrderClause(u" order by \"media_type\" desc"));
  for (bool more = rows->First(); more; more = rows->Next()) titles.push_back(rows->GetField(0)->AsString());
  EXPECT_EQ(titles, Names({u"Beta", u"Alpha", u"50% off", u"Camera", u"Disc", u"Hymn"}));
}

// LocateValue looks for a title that starts with the text, selects its row and writes the full
// title back into the argument. Taken as wildcards, "%" would match any title and "_lpha" would
// match "Alpha"; both have to fail.
TEST_F(MediaList, TheQuickLocateMatchesLikesOwnCharactersLiterally) {
  Show(2);
  std::u16string text = u"%";
  EXPECT_FALSE(FSelector->DataSourceFiles()->LocateValue(text));
  text = u"50%";
  ASSERT_TRUE(FSelector->DataSourceFiles()->LocateValue(text));
  EXPECT_EQ(text, u"50% off");
  Show(1);
  text = u"_lpha";
  EXPECT_FALSE(FSelector->DataSourceFiles()->LocateValue(text));
  text = u"al";
  ASSERT_TRUE(FSelector->DataSourceFiles()->LocateValue(text));
  // The lower-case "al" found "Alpha", the first row of the sorted video list, and made it the
  // selected one.
  EXPECT_EQ(FSelector->SelectedIndex(), 1);
}

// The value of such a rule ends up inside a SQL condition. Let through, "(1) OR 1=1" would match
// every row, so it has to throw before a single id is collected. The field name is given in mixed
// case on purpose.
TEST_F(MediaList, ASmartRuleTypeListOtherThanNumbersIsRefusedBeforeAnySQL) {
  ThxDataSet details;
  ThxDataSet rules;
  rules.AddField(u"field", dtStr);
  rules.AddField(u"value1", dtStr);
  rules.AddRecord();
  rules.FieldByName(u"field")->SetAsString(u"Media_Types");
  rules.FieldByName(u"value1")->SetAsString(u"(1) OR 1=1");
  ThxDataSourceData data(FSelector->DataSource(), false);
  ThxInt64List results;
  EXPECT_THROW(FSelector->DataSourceFiles()->LoadConditionResults(nullptr, data, details, rules, results),
               EInvalidMediaTypeList);
  EXPECT_EQ(data.VisibleIDs()->Count(), 0);
  // A plain list with a space after the comma is accepted. Types 1 and 5 cover two videos and one
  // audio row, hence the count of 3 below.
  rules.FieldByName(u"value1")->SetAsString(u"(1, 5)");
  // What counts here is the number of ids gathered in data. An exception from this call does not
  // fail the test by itself, but a wrong count does.
  try {
    FSelector->DataSourceFiles()->LoadConditionResults(nullptr, data, details, rules, results);
  } catch (const std::exception&) {
  }
  EXPECT_EQ(data.VisibleIDs()->Count(), 3);
}

TEST_F(MediaList, AFailedEditLeavesTheLibraryAndItsKeysAsTheyWere) {
  // The trigger makes each UPDATE of a media row fail inside SQLite, so the edit breaks off at the
  // database and not at an earlier check.
  Library()->ExecSQL(
      u"CREATE TRIGGER media_read_only BEFORE UPDATE ON media BEGIN SELECT RAISE(ABORT, 'read-only'); END");
  const std::string media = AddPathDelimiter(Data()) + DatabaseFileName(ldbMedia);
  const std::string keys = AddPathDelimiter(Data()) + DatabaseFileName(ldbMediaKeys);
  // The snapshots are taken after the trigger is created, since creating it changes the media
  // file. Comparing both files also shows an edit that wrote the keys first and did not take them
  // back.
  const std::string media_before = Bytes(media), keys_before = Bytes(keys);
  ThxDataSet data;
  data.AddField(u"title", dtStr);
  data.AddRecord();
  data.FieldByName(u"title")->SetAsString(u"Gamma");
  EXPECT_FALSE(FSelector->DataSourceFiles()->SaveEditedRow(data, FVideoA));
  EXPECT_EQ(Bytes(media), media_before);
  EXPECT_EQ(Bytes(keys), keys_before);
  Library()->ExecSQL(u"DROP TRIGGER media_read_only");
  // The same data is saved again once the trigger is gone, so the failed attempt must not have
  // left a lock or an open transaction.
  ASSERT_TRUE(FSelector->DataSourceFiles()->SaveEditedRow(data, FVideoA));
  // A successful edit clears the vendor: the row was inserted with 7 and now holds 0. The search
  // that follows finds the new title, so its keys were rewritten as well.
  EXPECT_EQ(Library()->ExecSQLResultInt(FormatSQL(u"SELECT vendor_id FROM media WHERE rowid=%d", FVideoA)), 0);
  FSelector->SetSearchText(u"gamma", 2);
  test::DrainSelector(*FSelector);
  EXPECT_EQ(Titles(), Names({u"Gamma"}));
}

TEST_F(MediaList, TheSelectionGivesItsMediaAndUsageType) {
  Library()->ExecSQL(FormatSQL(u"UPDATE media SET usage_type=2 WHERE rowid=%d", FVideoB));
  FSelector->SetSelectedIndex(FSelector->DataSource()->GetIndex(FVideoB));
  EXPECT_EQ(FSelector->SelectedMediaType(), mtVideo);
  EXPECT_EQ(FSelector->SelectedUsageType(), mutForeground);
  // The start values differ from the expected ones, so the test sees that an unknown id overwrites
  // both outputs and does not leave them as they were.
  ThxMediaType type = mtVideo;
  ThxMediaUsageType usage = mutBackground;
  FSelector->DataSourceFiles()->GetMediaAndUsageTypeFromId(999, type, usage);
  EXPECT_EQ(type, mtNone);
  EXPECT_EQ(usage, mutAutomatic);
  EXPECT_EQ(FSelector->DataSourceFiles()->GetMediaUIDFromId(FVideoA), u"Alpha-uid");
  EXPECT_EQ(FSelector->DataSourceFiles()->GetMediaUIDFromId(999), u"");
}

// The flags are single bits from 2 to 128, so fields can be combined in one search mask. Flags and
// captions run in parallel: 2 is Title, the value the other tests pass to SetSearchText.
TEST_F(MediaList, TheSearchFieldsAreTheSevenMediaFields) {
  std::vector<int32_t> flags;
  std::vector<std::u16string> captions;
  for (const ThxWordKeyFlags& f : FSelector->GetWordKeyFlagsArray()) {
    flags.push_back(f.Flag);
    captions.push_back(f.Caption);
  }
  EXPECT_EQ(flags, (std::vector<int32_t>{2, 4, 8, 16, 32, 64, 128}));
  // The search bar's field menu names them.
  EXPECT_EQ(captions, (std::vector<std::u16string>{u"Title", u"Author", u"Copyright", u"Description", u"Tags",
                                                   u"File Name", u"Folder"}));
}

// Each new helper takes the next menu id, and only the newest may write. The older one is refused
// although its row exists, the newer one because row 999 does not.
TEST_F(MediaList, AMenuOfAnOlderPopupOrAGoneRowWritesNothing) {
  ThxFileSelectorPropertyHelper older(nullptr, FVideoA, FSelector->DataSourceFiles()->DB());
  ThxFileSelectorPropertyHelper newer(nullptr, 999, FSelector->DataSourceFiles()->DB());
  EXPECT_EQ(newer.MenuID(), older.MenuID() + 1);
  EXPECT_FALSE(older.SetProperty(mpkUsage, 1));
  EXPECT_FALSE(newer.SetProperty(mpkUsage, 1));
  QMenu menu;
  // Without a row there is no kind to choose menus by, so the menu stays empty.
  newer.AddMenus(&menu, 0, nullptr, ThxFileSelector::kTagPropertyItems);
  EXPECT_TRUE(menu.actions().isEmpty());
}

TEST_F(MediaList, ThePopupOffersTheFileLocationOnlyForOneFileItem) {
  QMenu menu;
  FSelector->SetSelectedIndex(FSelector->DataSource()->GetIndex(FVideoA));
  FSelector->AppendPopupMenuItems(&menu);
  QAction* open = nullptr;
  for (QAction* a : menu.actions())
    if (a->data().toInt() == ThxFileSelector::kTagOpenFileLocation) open = a;
  ASSERT_NE(open, nullptr);
  // The stored path of the row has no file: the item is offered only with a path.
  EXPECT_EQ(open->isVisible(), !FSelector->PopupMenuFilePath().empty());
  // The same menu is filled a second time: the item already in it must be found again and not
  // added twice.
  FSelector->AppendPopupMenuItems(&menu);
  int count = 0;
  for (QAction* a : menu.actions()) count += a->data().toInt() == ThxFileSelector::kTagOpenFileLocation;
  EXPECT_EQ(count, 1);
}

// The drag methods work as a sequence. DoOleDragEnter gets the data and the later DoOleDragOver
// does not, so the verdict on the files has to be kept between them. Starting effect at -1 shows
// that the call really sets it.
TEST_F(MediaList, ADropOfNoFittingFileAsksNothingAndAFittingOneNeedsTheScanner) {
  auto messages = test::ScriptedMessageDlg::Register();
  QMimeData text;
  text.setUrls({QUrl::fromLocalFile("/tmp/notes.txt")});
  std::shared_ptr<IhxDataObject> text_data = CreateQtDataObject(&text);
  int32_t effect = -1;
  bool allow = false;
  FSelector->DoOleDragEnter(*text_data, 0, TPoint(5, 5), effect, allow);
  EXPECT_EQ(effect, 0);
  FSelector->DoOleDragOver(0, TPoint(5, 5), effect);
  EXPECT_EQ(effect, 0);
  FSelector->DoOleDragDrop(*text_data, 0, TPoint(5, 5), effect);
  EXPECT_TRUE(messages->Shown.empty());
  QMimeData both;
  both.setUrls({QUrl::fromLocalFile("/tmp/notes.txt"), QUrl::fromLocalFile("/tmp/clip.mp4")});
  std::shared_ptr<IhxDataObject> both_data = CreateQtDataObject(&both);
  FSelector->DoOleDragEnter(*both_data, 0x20, TPoint(5, 5), effect, allow);
  FSelector->DoOleDragOver(0x20, TPoint(5, 5), effect);
  EXPECT_EQ(effect, 4);
  // The drop is given key state 0 after a drag with 0x20, and the effect falls from 4 back to 1:
  // it is worked out from the keys held at the drop.
  FSelector->DoOleDragDrop(*both_data, 0, TPoint(5, 5), effect);
  EXPECT_EQ(effect, 1);
  // This fixture never hands the selector a file builder, so the accepted drop ends in one message
  // and the list keeps its two rows. The earlier drop without a fitting file gave no message at
  // all.
  ASSERT_EQ(messages->Shown.size(), 1u);
  EXPECT_EQ(messages->Shown[0].Msg, u"The files could not be added: the library scanner is not running.");
  EXPECT_EQ(Titles(), Names({u"Alpha", u"Beta"}));
}

// Puts a video, a feed and an image into collection 1 and shows that collection in place of a
// library. The other three rows stay outside, so a list that ignored the collection would be
// noticed.
class MediaCollection : public MediaList {
 protected:
  void SetUp() override {
    MediaList::SetUp();
    ThxSQLDB collections(AddPathDelimiter(Data()) + DatabaseFileName(ldbCollections), u"");
    collections.ExecSQL(u"INSERT INTO collection (rowid, parent_id, collection_type, name) VALUES (1, 0, 1, 'c')");
    ThxInt64List ids;
    for (int64_t row : {FVideoA, FFeed, FImage}) ids.Add(uint64_t(row));
    ThxCollectionLoader::IncludeCollectionIds(ids, nullptr, lrtMedia, Data(), 1);
    // Library -1 makes the selector show a collection and the id says which one. Both are set
    // before the refresh, and the drain waits for the result.
    FSelector->SetLibraryID(-1);
    FSelector->SetCollectionID(1);
    FSelector->RefreshData();
    test::DrainSelector(*FSelector);
  }
  void Select(const std::vector<int64_t>& Rows) {
    FSelector->ClearSelection();
    // SetSelected adds to the selection, so the earlier one has to be cleared first.
    for (int64_t row : Rows) FSelector->SetSelected(FSelector->DataSource()->GetIndex(row), true);
  }
  test::TRemoveDlgAnswers FRemove;
};

// The rows of different types are sorted by title alone. The tick for deleting the file is offered
// but not set, so the row leaves the collection while its media record stays in the library.
TEST_F(MediaCollection, ACollectionShowsItsMediaAndAnUntickedDeleteOnlyRemovesFromIt) {
  EXPECT_EQ(Titles(), Names({u"50% off", u"Alpha", u"Camera"}));
  Select({FVideoA});
  FRemove.Result = mrYes;
  FSelector->DeleteSelected();
  test::DrainSelector(*FSelector);
  ASSERT_EQ(FRemove.Questions.size(), 1u);
  EXPECT_EQ(FRemove.Questions[0], u"Are you sure you want to remove this item from the collection?");
  EXPECT_TRUE(FRemove.Offered[0]);
  EXPECT_EQ(Titles(), Names({u"50% off", u"Camera"}));
  EXPECT_EQ(Library()->ExecSQLResultInt(FormatSQL(u"SELECT count(*) FROM media WHERE rowid=%d", FVideoA)), 1);
}

// The search works within the collection, and an empty text brings back its three rows, not the
// whole library.
TEST_F(MediaCollection, TheSearchNarrowsTheCollectionAndClearingItRestoresIt) {
  FSelector->SetSearchText(u"alp", 2);
  test::DrainSelector(*FSelector);
  EXPECT_EQ(Titles(), Names({u"Alpha"}));
  FSelector->SetSearchText(u"", 2);
  test::DrainSelector(*FSelector);
  EXPECT_EQ(Titles(), Names({u"50% off", u"Alpha", u"Camera"}));
}

TEST_F(MediaCollection, RefreshForgetsThePosterFramesAndRenewsFileMediaButLeavesFeedsAlone) {
  std::unique_ptr<ThxSQLDB> db = Library();
  // Every row gets the same error number and no wish for media info, so the checks below can tell
  // exactly which rows the refresh has changed.
  db->ExecSQL(u"UPDATE media SET error_no=3, want_mediainfo=0");
  auto posters = std::make_shared<test::RecordingPosterFrames>();
  test::ScopedFileBuilderServices services(posters);
  int refreshed = 0;
  // The callback is counted to show that it comes once for the whole refresh and not once for each
  // selected row.
  FSelector->OnRefreshMediaThumbnails = [&refreshed](void*) { ++refreshed; };
  Select({FVideoA, FFeed});
  FSelector->RefreshSelected();
  EXPECT_EQ(refreshed, 1);
  // Every selected row's poster frames go, the feed's too; no other row's.
  std::vector<std::u16string> deleted = posters->Deleted();
  // The order in which the posters are dropped is not part of the rule, so the names are sorted
  // before the comparison.
  std::sort(deleted.begin(), deleted.end());
  EXPECT_EQ(deleted, Names({u"Alpha-uid", u"Camera-uid"}));
  // The column name is put in bare, because in SQL a quoted string would be a value and not a
  // column.
  auto value = [&db](const char16_t* Column, int64_t Row) {
    return db->ExecSQLResultInt(FormatSQL(u"SELECT %s FROM media WHERE rowid=%d", std::u16string(Column), Row));
  };
  EXPECT_NE(value(u"revision", FVideoA), 1);
  EXPECT_EQ(value(u"error_no", FVideoA), 0);
  EXPECT_EQ(value(u"want_mediainfo", FVideoA), 1);
  // The feed was selected and still keeps its revision and error number. The image is also
  // unchanged, but for another reason: it was not selected.
  EXPECT_EQ(value(u"revision", FFeed), 1);
  EXPECT_EQ(value(u"error_no", FFeed), 3);
  EXPECT_EQ(value(u"revision", FImage), 1);
}

TEST_F(MediaCollection, APermanentDeleteWithoutTheScannerSaysSoAndKeepsTheRows) {
  auto messages = test::ScriptedMessageDlg::Register();
  Select({FVideoA, FImage});
  FRemove.Result = mrYes;
  // The tick turns the removal into a permanent delete, which is the scanner's work. With no
  // scanner set, one message appears and all six media rows have to remain.
  FRemove.Tick = true;
  FSelector->DeleteSelected();
  test::DrainSelector(*FSelector);
  ASSERT_EQ(FRemove.Questions.size(), 1u);
  EXPECT_EQ(FRemove.Questions[0], u"Are you sure you want to remove the 2 selected items from the collection?");
  ASSERT_EQ(messages->Shown.size(), 1u);
  EXPECT_EQ(Library()->ExecSQLResultInt(u"SELECT count(*) FROM media"), 6);
}

// The headers a helper put into a menu, in order.
std::vector<std::u16string> Headers(QMenu& Menu) {
  std::vector<std::u16string> headers;
  // Only actions that open a submenu count as headers, so plain items such as "First" are skipped.
  for (QAction* a : Menu.actions())
    if (a->menu()) headers.push_back(a->text().toStdU16String());
  return headers;
}

class MediaProperties : public MediaList {
 protected:
  void SetUp() override {
    // The services are set up before the base makes its selector, and TearDown drops them after
    // the selector has gone, so they cover its whole life.
    FServices.emplace(ptTheme, false);
    MediaList::SetUp();
  }
  void TearDown() override {
    MediaList::TearDown();
    FServices.reset();
  }
  std::optional<test::TLoaderServices> FServices;
};

TEST_F(MediaProperties, EachKindOffersItsMenusWithTheStoredValueChecked) {
  Library()->ExecSQL(FormatSQL(u"UPDATE media SET usage_type=1 WHERE rowid=%d", FImage));
  // The kind decides the menus: sound has no aspect, a still image does not repeat, and a video
  // has both.
  const std::pair<int64_t, std::vector<std::u16string>> cases[] = {
      {FAudio, Names({u"Media Usage", u"Repeating"})},
      {FImage, Names({u"Media Usage", u"Aspect Ratio"})},
      {FVideoA, Names({u"Media Usage", u"Repeating", u"Aspect Ratio"})},
  };
  for (const auto& [row, headers] : cases) {
    QMenu menu;
    menu.addAction(QString::fromStdU16String(u"First"));
    ThxFileSelectorPropertyHelper helper(&FileMgr(), row, FSelector->DataSourceFiles()->DB());
    // The second argument is the position in the menu. At 1 the headers go in behind "First",
    // which has to stay at the top, and the item at that place carries the given tag.
    helper.AddMenus(&menu, 1, nullptr, ThxFileSelector::kTagPropertyItems);
    EXPECT_EQ(Headers(menu), headers) << row;
    ASSERT_GE(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions()[0]->text(), QString("First"));
    EXPECT_EQ(menu.actions()[1]->data().toInt(), ThxFileSelector::kTagPropertyItems);
  }
  QMenu menu;
  ThxFileSelectorPropertyHelper helper(&FileMgr(), FImage, FSelector->DataSourceFiles()->DB());
  helper.AddMenus(&menu, 0, nullptr, ThxFileSelector::kTagPropertyItems);
  QMenu* usage = menu.actions()[0]->menu();
  ASSERT_NE(usage, nullptr);
  ASSERT_EQ(usage->actions().size(), 3);
  // The three entries stand in the order of the usage values, so the stored 1 is the second entry.
  // Exactly that one may be checked.
  EXPECT_TRUE(usage->actions()[1]->isChecked());
  EXPECT_FALSE(usage->actions()[0]->isChecked());
}

// The stored usage of every file kind reaches the item a menu and a slide
// are made from (a stored 1 must not read as automatic).
TEST_F(MediaProperties, TheStoredUsageOfEachFileKindIsTheItemsUsage) {
  for (int64_t row : {FAudio, FImage, FVideoA}) {
    Library()->ExecSQL(FormatSQL(u"UPDATE media SET usage_type=1 WHERE rowid=%d", row));
    ThxFileSelectorPropertyHelper helper(&FileMgr(), row, FSelector->DataSourceFiles()->DB());
    // The value is read once through the helper and again below through the menu's check mark, so
    // that a kind which loses it on either way is caught.
    EXPECT_EQ(helper.CurrentValue(mpkUsage), mutBackground) << row;
    QMenu menu;
    helper.AddMenus(&menu, 0, nullptr, ThxFileSelector::kTagPropertyItems);
    ASSERT_FALSE(menu.actions().isEmpty()) << row;
    QMenu* usage = menu.actions()[0]->menu();
    ASSERT_NE(usage, nullptr);
    ASSERT_EQ(usage->actions().size(), 3);
    EXPECT_FALSE(usage->actions()[0]->isChecked()) << row;
    EXPECT_TRUE(usage->actions()[1]->isChecked()) << row;
  }
}

TEST_F(MediaProperties, TheCheckedValueWritesNothingAndAnotherIsStored) {
  int changed = 0;
  QMenu menu;
  ThxFileSelectorPropertyHelper helper(&FileMgr(), FVideoA, FSelector->DataSourceFiles()->DB());
  // AddMenus also hands the helper the callback that SetProperty calls after a change, so it has
  // to run before the writes below are counted.
  helper.AddMenus(&menu, 0, [&changed](ThxComponent*) { ++changed; }, ThxFileSelector::kTagPropertyItems);
  const std::string media = AddPathDelimiter(Data()) + DatabaseFileName(ldbMedia);
  const std::string before = Bytes(media);
  // The row was stored with automatic usage. Setting the value it already has returns false,
  // leaves the file's bytes alone and makes no call.
  EXPECT_FALSE(helper.SetProperty(mpkUsage, mutAutomatic));
  EXPECT_EQ(Bytes(media), before);
  EXPECT_EQ(changed, 0);
  EXPECT_TRUE(helper.SetProperty(mpkUsage, mutForeground));
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(Library()->ExecSQLResultInt(FormatSQL(u"SELECT usage_type FROM media WHERE rowid=%d", FVideoA)), 2);
  EXPECT_EQ(helper.CurrentValue(mpkUsage), 2);
  // The same helper may change a second property after the first one, since its menu is still the
  // newest.
  EXPECT_TRUE(helper.SetProperty(mpkAspect, 3));
  EXPECT_EQ(helper.CurrentValue(mpkAspect), 3);
}

TEST_F(MediaProperties, SelectedMediaBecomeNewSlidesButTwoNeverFillOneSlide) {
  ThxPresentation presentation(ptPresentation);
  FSelector->SetSelected(FSelector->DataSource()->GetIndex(FVideoA), true);
  FSelector->SetSelected(FSelector->DataSource()->GetIndex(FVideoB), true);
  int index = 0;
  // With false the media should go into the slide at index, which cannot take two. Nothing is
  // added and the index stays at 0.
  FSelector->AddSelectedToPresentationAtIndex(&presentation, index, false, nullptr);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(presentation.SlideCount(), 0);
  // With true each media row becomes a slide of its own. The index is passed by reference and
  // moves past what was inserted, here from 0 to 2.
  FSelector->AddSelectedToPresentationAtIndex(&presentation, index, true, nullptr);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(presentation.SlideCount(), 2);
}

// ---- Files dropped through the real library scanner ---------------------------------------

class MediaListScanner : public test::FileMgrTest {
 protected:
  void SetUp() override {
    test::EnsureApp();
    FMgr = QuietMgr();
    MakeProfile(*FMgr, "P");
    ASSERT_EQ(FMgr->LoadProfileByName("P"), 0);
    ForceDirectories(FMgr->DataPath());
    // Creates every library database of the profile up front, so that the builder and the selector
    // find them all.
    for (int i = 0; i < kLibraryDBCount; ++i)
      ASSERT_TRUE(TzvDatabase::CreateDB(i, FMgr->DataPath() + DatabaseFileName(i), u""));
    FServices = std::make_unique<test::ScopedFileBuilderServices>(std::make_shared<test::RecordingPosterFrames>());
    FBuilder = std::make_unique<ThxFileBuilder6>();
    // The callbacks hold a plain pointer. That works because TearDown destroys the builder while
    // FMgr is still alive.
    TzvFileMgr* mgr = FMgr.get();
    FBuilder->SetOnAbsolutePathToRelativePath([mgr](const std::string& p) { return mgr->AbsolutePathToRelativePath(p); });
    FBuilder->SetOnRelativePathToAbsolutePath([mgr](const std::string& p) { return mgr->RelativePathToAbsolutePath(p); });
    FBuilder->SetOnDataChanged([](const std::u16string&, int32_t, int64_t) {});
    // The count is read before the reset, which starts a scan. Read afterwards, it might already
    // include that scan, and the wait would be for one that never comes.
    const uint64_t scans = FBuilder->ScanCount();
    FBuilder->ResetBuilder(*FMgr, {{"videos", ptVideo}});
    ASSERT_TRUE(FBuilder->WaitForScanCount(scans + 1, 60000));
    FBuilder->ResetThread();
    FSelector = std::make_unique<ThxFileSelector>(nullptr);
    FSelector->SetBounds(0, 0, 400, 300);
    FSelector->HandleNeeded();
    FSelector->Init(home.path() + "/resources", FMgr->DataPath(), {1, 2, 3, 4, 5}, home.path() + "/cache");
    // This is what the MediaList fixture leaves out: with a builder set, a drop can really add its
    // files.
    FSelector->SetFileBuilder(FBuilder.get());
    test::DrainSelector(*FSelector);
  }
  // The selector holds a plain pointer to the builder, and the builder works with the registered
  // services, so they go in exactly this order.
  void TearDown() override {
    FSelector.reset();
    FBuilder.reset();
    FServices.reset();
  }
  std::unique_ptr<TzvFileMgr> FMgr;
  std::unique_ptr<test::ScopedFileBuilderServices> FServices;
  std::unique_ptr<ThxFileBuilder6> FBuilder;
  std::unique_ptr<ThxFileSelector> FSelector;
};

TEST_F(MediaListScanner, ADropOfATextAndAClipAddsAndSelectsOnlyTheClip) {
  const std::string src = home.path() + "/src/";
  ForceDirectories(src);
  // Each file contains only its own name as text, so it is the extension that tells the clip from
  // the note.
  for (const char* name : {"notes.txt", "clip.mp4"}) std::ofstream(src + name) << name;
  ASSERT_EQ(FSelector->Count(), 0);
  QMimeData both;
  both.setUrls({QUrl::fromLocalFile(QString::fromStdString(src + "notes.txt")),
                QUrl::fromLocalFile(QString::fromStdString(src + "clip.mp4"))});
  std::shared_ptr<IhxDataObject> data = CreateQtDataObject(&both);
  int32_t effect = -1;
  bool allow = false;
  FSelector->DoOleDragEnter(*data, 0, TPoint(5, 5), effect, allow);
  FSelector->DoOleDragOver(0, TPoint(5, 5), effect);
  EXPECT_EQ(effect, 1);
  FSelector->DoOleDragDrop(*data, 0, TPoint(5, 5), effect);
  test::DrainSelector(*FSelector);
  std::u16string table, uid;
  // The library is read through a connection of its own, so the checks see what was stored and not
  // what the selector holds in memory.
  std::unique_ptr<ThxSQLDB> db = TzvDatabase::OpenFileTypeDB(FMgr->DataPath(), ptVideo, false, table, uid);
  ASSERT_EQ(db->ExecSQLResultInt(u"SELECT count(*) FROM media"), 1);
  EXPECT_EQ(db->ExecSQLResultInt(u"SELECT count(*) FROM media WHERE filename='clip.mp4'"), 1);
  const int64_t row = db->ExecSQLResultInt(u"SELECT rowid FROM media");
  ASSERT_EQ(FSelector->Count(), 1);
  // The list was empty before the drop, so this selection can only come from the drop, and it has
  // to name the new record by its row id.
  EXPECT_EQ(FSelector->SelectedRowIDs(), std::vector<int64_t>{row});
}

// ---- Dropped onto a presentation's slide list ------------------------------------------

// A slide list told whether the drop lands between slides or onto one.
class TDropSlideList : public ThxSlideSelector {
 public:
  using ThxSlideSelector::ThxSlideSelector;
  bool DropBetweenItems() const override { return Between; }
  bool Between = false;
};

// The resource of the first element of Type on Slide; null when none.
ThxImageResource* ElementResource(ThxSlide& Slide, ThxSlideElementType Type) {
  // Takes the first match in element order. The cast also gives null when the element's resource
  // is not an image resource, so null does not prove that the element is missing.
  for (int i = 0; i < Slide.ElementCount(); ++i)
    if (Slide.Elements(i)->ElementType() == Type)
      return dynamic_cast<ThxImageResource*>(Slide.Elements(i)->ForegroundPainter()->Resource());
  return nullptr;
}

// Sets up a media list as the source and a slide list with two slides as the target. The slides
// have row ids 1 and 2, by which the tests tell them from inserted ones.
class MediaSlideDrop : public MediaList {
 protected:
  void SetUp() override {
    FServices.emplace(ptPresentation, false);
    MediaList::SetUp();
    FSource = std::make_unique<ThxPresentation>(ptPresentation);
    for (int i = 0; i < 2; ++i)
      FSource->SlideList().Add(std::make_unique<ThxSlide>(&FSource->SlideList()))->SetRowID(i + 1);
    FSlides = std::make_unique<TDropSlideList>(nullptr);
    FSlides->SetBounds(0, 0, 400, 600);
    FSlides->SetEditorMode(emEdit);
    FSlides->HandleNeeded();
    FSlides->InitSelector();
    // The slide list works on the presentation returned here, so the tests look at FCopy and not
    // at FSource. The pointer is only borrowed and must not be used once FSlides is gone.
    FCopy = FSlides->LoadFromPresentation(FSource.get(), nullptr, true);
    ASSERT_NE(FCopy, nullptr);
    test::DrainSelector(*FSlides);
  }
  // The slide list goes before the presentation it was loaded from, and the services last, after
  // both lists.
  void TearDown() override {
    FSlides.reset();
    FSource.reset();
    MediaList::TearDown();
    FServices.reset();
  }
  void Select(const std::vector<int64_t>& Rows) {
    FSelector->ClearSelection();
    // The first row given also becomes the current row. The loop then adds all of them to the
    // selection.
    FSelector->SetSelectedIndex(FSelector->DataSource()->GetIndex(Rows.front()));
    for (int64_t row : Rows) FSelector->SetSelected(FSelector->DataSource()->GetIndex(row), true);
  }
  std::optional<test::TLoaderServices> FServices;
  std::unique_ptr<ThxPresentation> FSource;
  std::unique_ptr<TDropSlideList> FSlides;
  ThxPresentation* FCopy = nullptr;
};

TEST_F(MediaSlideDrop, SelectedRowsBecomeSlidesBetweenSlidesInTheListsOrder) {
  // The rows are picked as Beta, then Alpha, but the slides have to follow the list, where Alpha
  // comes first.
  Select({FVideoB, FVideoA});
  FSlides->Between = true;
  // Positions in the slide list count from 1 and Slides() counts from 0. A drop at 2 goes in
  // before the old second slide, so the order becomes old 1, Alpha, Beta, old 2.
  FSlides->AddMedia(FSelector.get(), 2);
  test::DrainSelector(*FSlides);
  ASSERT_EQ(FCopy->SlideCount(), 4);
  EXPECT_EQ(FCopy->Slides(0)->RowID(), 1);
  EXPECT_EQ(FCopy->Slides(3)->RowID(), 2);
  const char16_t* uids[] = {u"Alpha-uid", u"Beta-uid"};
  for (int i = 0; i < 2; ++i) {
    ThxImageResource* video = ElementResource(*FCopy->Slides(1 + i), etVideo);
    ASSERT_NE(video, nullptr) << i;
    EXPECT_EQ(video->UID(), uids[i]);
  }
  // The new slides at list positions 2 and 3 are selected and no other, which the count of 2
  // confirms.
  EXPECT_EQ(FSlides->SelectedCount(), 2);
  EXPECT_TRUE(FSlides->GetSelected(2));
  EXPECT_TRUE(FSlides->GetSelected(3));
}

TEST_F(MediaSlideDrop, OneRowGoesOntoTheDroppedSlideWithItsStoredUsageAndTwoDoNothing) {
  Library()->ExecSQL(FormatSQL(u"UPDATE media SET usage_type=1 WHERE rowid=%d", FAudio));
  // The audio row has no index in the video list, so its library has to be shown before it can be
  // selected.
  Show(5);
  Select({FAudio});
  // Between is still false, so position 2 means onto the second slide, which is Slides(1). No
  // slide is added and the first one gets nothing.
  FSlides->AddMedia(FSelector.get(), 2);
  test::DrainSelector(*FSlides);
  ASSERT_EQ(FCopy->SlideCount(), 2);
  EXPECT_EQ(ElementResource(*FCopy->Slides(0), etAudio), nullptr);
  ThxImageResource* audio = ElementResource(*FCopy->Slides(1), etAudio);
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->UID(), u"Hymn-uid");
  EXPECT_EQ(audio->UsageType(), mutBackground);
  Show(1);
  // Two rows cannot share one slide, so the drop changes neither the slide count nor the slide it
  // lands on.
  Select({FVideoA, FVideoB});
  FSlides->AddMedia(FSelector.get(), 1);
  test::DrainSelector(*FSlides);
  EXPECT_EQ(FCopy->SlideCount(), 2);
  EXPECT_EQ(ElementResource(*FCopy->Slides(0), etVideo), nullptr);
}

// ---- Thumbnails --------------------------------------------------------------------------

bool IsBlackSquare(ThxSlideThumbnailInfo& Info, int Size) {
  ThxBitmap& image = Info.Image();
  if (image.Width() != Size || image.Height() != Size) return false;
  TBitmapData data;
  if (!image.Map(TMapAccess::Read, data)) return false;
  // The loops stop at the first pixel that is not opaque black, but they do not return from there,
  // because the bitmap must be unmapped on every way out once it is mapped.
  bool black = true;
  for (int y = 0; y < Size && black; ++y) {
    // Pitch is the distance between rows in bytes and may exceed the width times four, so the row
    // is found by byte address before the cast to pixels.
    const auto* line = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(data.Data) + y * data.Pitch);
    for (int x = 0; x < Size && black; ++x) black = line[x] == 0xFF000000u;
  }
  image.Unmap(data);
  return black;
}

std::shared_ptr<ThxSlideThumbnailInfo> Request(ThxPresentationType Type, const std::u16string& URL,
                                               const std::u16string& File) {
  auto info = std::make_shared<ThxSlideThumbnailInfo>();
  info->PresentationType = Type;
  info->Size = 48;
  info->RowID = 1;
  // The address and the file name travel in the derived DataEx object, which the info owns after
  // the move.
  auto ex = std::make_unique<ThxFileSelectorThumbnailDataEx>();
  ex->ThumbnailURL = URL;
  ex->FileName = File;
  info->DataEx = std::move(ex);
  return info;
}

TEST_F(MediaList, AMissingPictureARefusedSchemeOrADeadServerGiveTheBlackSquare) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"", u"/nowhere/missing.png"},
      {u"file:///etc/hostname", u"/nowhere/missing.png"},
      {u"http://127.0.0.1:1/picture.png", u""},
  };
  // BuildThumbnailImage reports no failure here; the picture is all that a row can show. Each case
  // must therefore leave a full square and not an empty bitmap.
  for (const auto& [url, file] : cases) {
    auto info = Request(ptImage, url, file);
    FSelector->DataSourceFiles()->BuildThumbnailImage(*info);
    EXPECT_TRUE(IsBlackSquare(*info, 48)) << Utf16ToUtf8(url);
  }
}

// The colour at the centre of a thumbnail.
uint32_t CentrePixel(ThxBitmap& Image) {
  TBitmapData data;
  // A bitmap that cannot be mapped gives 0, whose red part is 0, so the check for a red frame
  // fails as it should.
  if (!Image.Map(TMapAccess::Read, data)) return 0;
  const auto* line =
      reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(data.Data) + (Image.Height() / 2) * data.Pitch);
  const uint32_t pixel = line[Image.Width() / 2];
  Image.Unmap(data);
  return pixel;
}

// Over the media layer's own start-up, as the program runs: a video row's
// thumbnail is a frame of its clip (a red one made by ffmpeg here), fitted
// into the square, not the black square.
TEST_F(MediaList, AVideoRowGetsAFrameOfItsClipFromTheMediaLayer) {
  ThxMediaStartup media;
  try {
    // Called only to see whether a backend is registered. If it throws, the test is skipped, while
    // a failing ffmpeg further down counts as a failure.
    VideoBackend();
  } catch (const std::exception& E) {
    GTEST_SKIP() << "the media layer registers no video backend: " << E.what();
  }
  const std::string clip = FDir.file("red.mp4");
  const test::ProcessResult made =
      test::RunProcess({"/usr/bin/env", "ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                        "color=c=red:s=160x120:r=5:d=2", "-c:v", "libx264", "-pix_fmt", "yuv420p", clip});
  ASSERT_EQ(made.exit_code, 0) << made.err;
  auto info = Request(ptVideo, u"", Utf8ToUtf16(clip));
  info->PresentationUID = u"red-clip-uid";
  FSelector->DataSourceFiles()->BuildThumbnailImage(*info);
  EXPECT_FALSE(IsBlackSquare(*info, 48));
  EXPECT_EQ(info->Image().Width(), 48);
  // The clip is 160x120, so at a width of 48 the height is 48 * 120 / 160 = 36. The thumbnail
  // keeps that shape and is not padded to a square.
  EXPECT_EQ(info->Image().Height(), 36);
  const uint32_t centre = CentrePixel(info->Image());
  // The clip is coded with loss and passes through YUV, so the red does not come back exactly. The
  // limits ask only for strong red with little green or blue.
  EXPECT_GT((centre >> 16) & 0xFF, 200u) << std::hex << centre;
  EXPECT_LT((centre >> 8) & 0xFF, 60u) << std::hex << centre;
  EXPECT_LT(centre & 0xFF, 60u) << std::hex << centre;
}

TEST_F(MediaList, AnOversizedOrStalledDownloadGivesTheBlackSquareInTime) {
  test::TzvLoopbackServer server;
  test::TzvRoute big;
  // The shift gives 20 MiB, that is 20,971,520 bytes, made up by the server so that the test need
  // not hold them.
  big.GeneratedSize = 20ull << 20;
  server.Route("/big.png", big);
  test::TzvRoute stall;
  stall.Stall = true;
  // A length the server never sends all of: 16 bytes, then silence.
  stall.Body.assign(4096, 'x');
  server.Route("/stall.png", stall);
  for (const char* path : {"/big.png", "/stall.png"}) {
    const auto start = std::chrono::steady_clock::now();
    ThxBitmap picture;
    // The last argument is the time limit in milliseconds. The check below allows 10 seconds,
    // which leaves room for a slow machine but still catches a download that waits for the stalled
    // server.
    EXPECT_FALSE(DownloadThumbnailPicture(Utf8ToUtf16(server.URL(path)), picture, 3000)) << path;
    EXPECT_TRUE(picture.IsEmpty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << path;
  }
}

TEST_F(MediaList, ADownloadedPictureIsShrunkIntoTheSquare) {
  ThxBitmap source;
  // Twice as wide as high, so that fitting into 48 halves both sides to 48x24. A stretched or
  // padded result would show in the height.
  source.Clear(96, 48);
  source.ClearColor(TAlphaColor(0xFFFF0000));
  ThxMemoryStream png;
  source.SaveToStream(png, ".png");
  test::TzvLoopbackServer server;
  test::TzvRoute route;
  // PNG data contains zero bytes, so the body is taken by pointer and length and not as a C
  // string.
  route.Body.assign(reinterpret_cast<const char*>(png.Memory()), size_t(png.Size()));
  server.Route("/red.png", route);
  // The file name is left empty, so the picture can come only from the server.
  auto info = Request(ptImage, Utf8ToUtf16(server.URL("/red.png")), u"");
  FSelector->DataSourceFiles()->BuildThumbnailImage(*info);
  EXPECT_EQ(info->Image().Width(), 48);
  EXPECT_EQ(info->Image().Height(), 24);
}

}  // namespace
}  // namespace zv
