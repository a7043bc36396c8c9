// The shell utilities: item identifier lists of paths (of any length) and
// drives, freeing them in idle runs of 500 per clock reading, the drive
// list on the in-tree backend (told of changes by its descriptor, never
// rescanned when names are asked, a failing re-read logged), the system
// image lists, our own file version and the wide-text helpers. Offscreen.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "HX.LogList.h"
#include "HX.SysUtils.h"
#include "Platform.OpticalDrivesFake.h"
#include "UPTShellUtils.h"
#include "UPTUnicode.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using platform::ThxFakeOpticalDriveList;
using test::DrainEvents;
using test::EnsureApp;

// ---- Freeing -----------------------------------------------------------

TEST(ShellFree, AnAbsentPIDLMakesNoDeferralObject) {
  EnsureApp();
  // The deferral object is shared by the whole program and stays once made, so its absence can
  // only be checked before some test has freed a real PIDL.
  if (ShellMemFreeOnIdle()) GTEST_SKIP() << "made by an earlier test of this program";
  FreePIDL(nullptr);
  EXPECT_EQ(ShellMemFreeOnIdle(), nullptr);
}

TEST(ShellFree, APIDLIsFreedInTheNextIdleTimeNotAtOnce) {
  EnsureApp();
  PItemIDList pidl = nullptr;
  ASSERT_EQ(PathToPIDL(u"/", pidl), S_OK);
  FreePIDL(pidl);
  ASSERT_NE(ShellMemFreeOnIdle(), nullptr);
  // FreePIDL only queues the item. The count falls to zero once the event loop has run and become
  // idle.
  EXPECT_EQ(ShellMemFreeOnIdle()->PendingCount(), 1);
  DrainEvents();
  EXPECT_EQ(ShellMemFreeOnIdle()->PendingCount(), 0);
}

// One row of the table. At a step of 250 the run goes on after its 500th free and empties the
// queue; at 251 it stops there and leaves 200, so the time allowed is 250 ms inclusive.
struct TIdleRun {
  uint32_t Step;  // ms the clock moves at each reading
  int LeftAfterFirst;
  bool DoneAfterFirst;
};

class ShellIdleRuns : public ::testing::TestWithParam<TIdleRun> {};

// The clock is read at the start and after every 500th free: a quick clock
// lets one run free all 700, a slow one stops the run after 500.
TEST_P(ShellIdleRuns, SevenHundredPendingFreesAreWorkedOffInRunsOfFiveHundredPerReading) {
  EnsureApp();
  const TIdleRun& run = GetParam();
  TShellMemFreeOnIdle frees;
  uint32_t now = 0xFFFFFF00u;  // the runs stay right across a wrap of the clock
  int readings = 0;
  // Hands out the current time and only then moves on, so the second reading lies exactly one Step
  // after the first.
  frees.GetTickCount = [&] {
    ++readings;
    const uint32_t t = now;
    now += run.Step;
    return t;
  };
  // The queue takes over each item and frees it in a later idle run. 700 is more than one batch of
  // 500 but less than two.
  for (int i = 0; i < 700; ++i) frees.DeferredFree(new TItemIDList{TItemIDKind::Path, u"/x"});
  bool done = false;
  frees.HandleIdle(done);
  // One reading at the start and one after the 500th free. The 700 never reach a third, whichever
  // way the run ends.
  EXPECT_EQ(readings, 2);
  EXPECT_EQ(frees.PendingCount(), run.LeftAfterFirst);
  // Done stays false while items are left, which asks for another idle call.
  EXPECT_EQ(done, run.DoneAfterFirst);
  frees.HandleIdle(done);
  EXPECT_EQ(frees.PendingCount(), 0);
  EXPECT_TRUE(done);
}

INSTANTIATE_TEST_SUITE_P(Table, ShellIdleRuns,
                         ::testing::Values(TIdleRun{10, 0, true}, TIdleRun{250, 0, true},
                                           TIdleRun{251, 200, false}));

TEST(ShellFree, PIDLsHandedOverAfterTheDeferralObjectWentAreFreedAtOnce) {
  EnsureApp();
  // Runs in a child process, because deleting the shared deferral object here would take it away
  // from the other tests. The child exits with 0 only if the second FreePIDL did not make a new
  // object.
  EXPECT_EXIT(
      {
        FreePIDL(new TItemIDList);
        delete ShellMemFreeOnIdle();  // what the application's end does
        FreePIDL(new TItemIDList);
        std::exit(ShellMemFreeOnIdle() == nullptr ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// ---- Paths -------------------------------------------------------------

struct TPIDLHolder {
  // Filled by PathToPIDL and released when the holder goes out of scope. It may stay null, since
  // FreePIDL accepts null.
  PItemIDList P = nullptr;
  ~TPIDLHolder() { FreePIDL(P); }
};

TEST(ShellPaths, APathOfAnyLengthGoesThereAndBackWithItsFileNameAsDisplayName) {
  EnsureApp();
  test::TempDir temp;
  // Grown past 400 characters, well beyond the 260 of the classic MAX_PATH, so a buffer of that
  // size anywhere on the way would cut the path and fail the comparison.
  std::string deep = temp.path();
  while (deep.size() < 400) deep += "/a-folder-name-of-some-length";
  std::filesystem::create_directories(deep);
  const std::u16string file = Utf8ToUtf16(deep + "/Sunday service.zvsx");
  // The file has to exist, as PathToPIDL refuses a path that leads nowhere.
  test::WriteFile(Utf16ToUtf8(file), "x");

  TPIDLHolder pidl;
  ASSERT_EQ(PathToPIDL(file, pidl.P), S_OK);
  std::u16string path, name;
  PIDLToPath(pidl.P, path);
  EXPECT_EQ(path, file);
  GetPIDLDisplayName(pidl.P, pnkInFolder, name);
  EXPECT_EQ(name, u"Sunday service.zvsx");
  GetPIDLDisplayName(pidl.P, pnkForParsing, name);
  EXPECT_EQ(name, file);
  EXPECT_EQ(GetSysIconIndex(pidl.P, SHGFI_SMALLICON), siFile);

  TPIDLHolder folder;
  // The slash at the end is dropped on the way through, so the path read back equals deep without
  // it.
  ASSERT_EQ(PathToPIDL(Utf8ToUtf16(deep) + u"/", folder.P), S_OK);
  PIDLToPath(folder.P, path);
  EXPECT_EQ(path, Utf8ToUtf16(deep));
  EXPECT_EQ(GetSysIconIndex(folder.P, SHGFI_SMALLICON), siFolder);
}

TEST(ShellPaths, EmptyRelativeAndMissingPathsGiveNoPIDL) {
  EnsureApp();
  struct {
    const char16_t* Path;
    HRESULT Result;
  } cases[] = {
      {u"", E_INVALIDARG}, {u"relative/file", E_INVALIDARG}, {u"/no/such/file/here", HRESULT_FILE_NOT_FOUND}};
  for (const auto& c : cases) {
    // Starts as a non-null value that points to nothing real. A failing call must overwrite it
    // with null, or a caller's clean-up would try to free it.
    PItemIDList pidl = reinterpret_cast<PItemIDList>(1);
    EXPECT_EQ(PathToPIDL(c.Path, pidl), c.Result) << Utf16ToUtf8(c.Path);
    EXPECT_EQ(pidl, nullptr);
  }
}

TEST(ShellPaths, AnAbsentPIDLIsTheDesktop) {
  EnsureApp();
  test::TempDir temp;
  // The path of the null item comes from this variable, so the test points it at a folder of its
  // own. The display name stays "Desktop" whatever the folder is called.
  test::ScopedEnv desktop("XDG_DESKTOP_DIR", temp.path());
  std::u16string path, name;
  PIDLToPath(nullptr, path);
  EXPECT_EQ(path, Utf8ToUtf16(temp.path()));
  GetPIDLDisplayName(nullptr, pnkNormal, name);
  EXPECT_EQ(name, u"Desktop");
  EXPECT_EQ(GetSysIconIndex(nullptr, SHGFI_SMALLICON), siFolder);
}

// ---- Drives ------------------------------------------------------------

// Counts the reads of the list, so a test sees what re-reads it.
class TCountingDriveList : public ThxFakeOpticalDriveList {
 public:
  std::vector<platform::ThxOpticalDrive> Drives() override {
    ++Reads;
    return ThxFakeOpticalDriveList::Drives();
  }
  int Reads = 0;
};

class ShellDrives : public ::testing::Test {
 protected:
  // The log list comes first because a failing re-read writes to it. The counting list is
  // registered before the notifier is made, so the notifier's notices come from this list.
  void SetUp() override {
    EnsureApp();
    InitializeHXLogList();
    List = std::make_shared<TCountingDriveList>();
    platform::RegisterOpticalDriveList(List);
    Notify = std::make_unique<ThxShellDriveNotify>([this] { ++Notices; });
  }
  // The notifier goes first, as its callback uses this fixture. A fresh empty list then replaces
  // the counting one, so no drives are left over for later tests.
  void TearDown() override {
    Notify.reset();
    platform::RegisterOpticalDriveList(std::make_shared<ThxFakeOpticalDriveList>());
    FinalizeHXLogList();
  }
  std::u16string Name(PItemIDList P) {
    std::u16string name;
    GetPIDLDisplayName(P, pnkInFolder, name);
    return name;
  }
  std::u16string Path(PItemIDList P) {
    std::u16string path;
    PIDLToPath(P, path);
    return path;
  }

  std::shared_ptr<TCountingDriveList> List;
  std::unique_ptr<ThxShellDriveNotify> Notify;
  int Notices = 0;
};

TEST_F(ShellDrives, WithoutDrivesTheListIsEmpty) {
  EXPECT_TRUE(GetOpticalDriveRoots().empty());
  platform::ThxOpticalDrive drive;
  EXPECT_FALSE(FindOpticalDrive(u"/dev/sr0", drive));
}

TEST_F(ShellDrives, ADiscInsertedAndEjectedChangesTheDrivesNameIconAndPath) {
  List->AddDrive("/dev/sr0", "DVD-RW DRW-24D5MT");
  // The change is announced through the list's descriptor, so the shell side learns of it only
  // when the event loop runs. Without this the checks below would see the old list.
  DrainEvents();
  EXPECT_EQ(Notices, 1);
  ASSERT_EQ(GetOpticalDriveRoots(), std::vector<std::u16string>{u"/dev/sr0"});
  TPIDLHolder pidl;
  // This one item is kept through insertion, ejection and removal. It stands for the device, and
  // its name, icon and path are looked up at each call, so they follow the drive's state.
  ASSERT_EQ(PathToPIDL(u"/dev/sr0", pidl.P), S_OK);
  EXPECT_EQ(pidl.P->Kind, TItemIDKind::Drive);
  EXPECT_EQ(Name(pidl.P), u"DVD-RW DRW-24D5MT (sr0)");
  // Without a disc there is no mount folder and so no path, although the item itself is valid.
  EXPECT_EQ(Path(pidl.P), u"");
  EXPECT_EQ(GetSysIconIndex(pidl.P, SHGFI_SMALLICON), siDrive);

  List->InsertDisc("/dev/sr0", "SUNDAY", "/media/user/SUNDAY");
  DrainEvents();
  EXPECT_EQ(Notices, 2);
  EXPECT_EQ(Name(pidl.P), u"SUNDAY (sr0)");
  EXPECT_EQ(Path(pidl.P), u"/media/user/SUNDAY");
  EXPECT_EQ(GetSysIconIndex(pidl.P, SHGFI_SMALLICON), siDisc);
  // The parsing name remains the device path even while a disc with its own label and folder is in
  // the drive.
  std::u16string parsing;
  GetPIDLDisplayName(pidl.P, pnkForParsing, parsing);
  EXPECT_EQ(parsing, u"/dev/sr0");

  List->EjectDisc("/dev/sr0");
  DrainEvents();
  EXPECT_EQ(Name(pidl.P), u"DVD-RW DRW-24D5MT (sr0)");
  EXPECT_EQ(GetSysIconIndex(pidl.P, SHGFI_SMALLICON), siDrive);

  List->RemoveDrive("/dev/sr0");
  DrainEvents();
  EXPECT_EQ(Name(pidl.P), u"");  // the drive has gone
  EXPECT_TRUE(GetOpticalDriveRoots().empty());
}

TEST_F(ShellDrives, AskingForNamesAndIconsNeverRereadsTheList) {
  List->AddDrive("/dev/sr0", "");
  DrainEvents();
  TPIDLHolder pidl;
  ASSERT_EQ(PathToPIDL(u"/dev/sr0", pidl.P), S_OK);
  // Taken after the drive's arrival has been handled, so reads caused by AddDrive are not counted
  // against the loop.
  const int reads = List->Reads;
  for (int i = 0; i < 50; ++i) {
    // The drive was added with an empty model name, which is why the general name stands in front
    // of the device.
    EXPECT_EQ(Name(pidl.P), u"CD/DVD Drive (sr0)");
    GetSysIconIndex(pidl.P, SHGFI_SMALLICON);
    GetOpticalDriveRoots();
  }
  EXPECT_EQ(List->Reads, reads);
  // An explicit refresh reads the list exactly once, which also shows that the counter works.
  RefreshDrivesFolder();
  EXPECT_EQ(List->Reads, reads + 1);
}

TEST_F(ShellDrives, AFailingRereadAfterANoticeIsLoggedAndKeepsTheListItHad) {
  List->AddDrive("/dev/sr0", "DVD");
  DrainEvents();
  // Set before the disc goes in, so that the notice arrives normally and the re-read it causes is
  // what fails.
  List->SetFailing(true);
  List->InsertDisc("/dev/sr0", "EASTER");
  DrainEvents();
  EXPECT_EQ(Notices, 1);  // only the good read was told
  EXPECT_EQ(GetOpticalDriveRoots().size(), 1u);
  EXPECT_NE(GlobalLogList()->GetText().find(u"Optical drive list"), std::u16string::npos);
  // A refresh asked for directly passes the failure on to its caller, unlike the re-read after a
  // notice, which has no caller to tell and logs it.
  EXPECT_THROW(RefreshDrivesFolder(), Exception);
  List->SetFailing(false);
  RefreshDrivesFolder();
  platform::ThxOpticalDrive drive;
  ASSERT_TRUE(FindOpticalDrive(u"/dev/sr0", drive));
  // The disc put in during the failure was not lost: the next good read finds it.
  EXPECT_EQ(drive.DiscLabel, "EASTER");
}

// ---- Images, versions, text --------------------------------------------

TEST(ShellImages, TheSystemListsHoldTheIconsAndBothOverlaysAtTheirSizes) {
  EnsureApp();
  // Set before the lists are asked for, since each list is made once and then kept.
  SetShellIconFolder(test::SourceRoot() + "/data/controls/shell");
  for (auto [size, pixels] : {std::pair{sisSmall, 16}, std::pair{sisLarge, 32}}) {
    TImageList* list = GetSysImageList(size);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(GetSysImageList(size), list);  // made once
    EXPECT_EQ(list->Width(), pixels);
    EXPECT_EQ(list->Count(), 6);
    // An overlay is an ordinary picture of the same list, and its slot number, counted from 1,
    // maps to that picture's index.
    EXPECT_EQ(list->OverlayImage(1), siOverlay1);
    EXPECT_EQ(list->OverlayImage(2), siOverlay2);
    for (int i = 0; i < list->Count(); ++i) {
      const QImage& image = list->Image(i);
      int opaque = 0;
      // Counts the pixels that are not fully transparent; a blank picture gives 0.
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) > 0;
      EXPECT_GT(opaque, 0) << "picture " << i << " at " << pixels;
    }
  }
}

TEST(ImageList, APictureIsDrawnOverTheBackgroundWithItsOverlayOnTop) {
  EnsureApp();
  TImageList list(4, 4);
  QImage red(2, 2, QImage::Format_ARGB32_Premultiplied);  // scaled to the list's size
  red.fill(qRgb(255, 0, 0));
  QImage corner(4, 4, QImage::Format_ARGB32_Premultiplied);
  corner.fill(Qt::transparent);
  corner.setPixel(3, 3, qRgb(0, 0, 255));
  EXPECT_EQ(list.Add(red), 0);
  // Skipping it would shift the index of each picture added later, here the corner from 2 to 1.
  EXPECT_EQ(list.Add(QImage()), 1);  // an empty picture keeps its index
  EXPECT_EQ(list.Add(corner), 2);
  // Slot 16 is out of range, and picture 7 does not exist in a list of three. Both are refused.
  EXPECT_FALSE(list.SetOverlayImage(2, 16));
  EXPECT_FALSE(list.SetOverlayImage(7, 1));
  ASSERT_TRUE(list.SetOverlayImage(2, 1));

  QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    ThxCanvas canvas(image);
    // Picture 0 with overlay slot 1: red everywhere except the blue pixel the overlay puts at (3,
    // 3).
    list.Draw(canvas, 0, 0, 0, 1);
    list.SetBkColor(0x00FF00);
    // Picture 1 is empty, so only the background colour shows, from (5, 5) to (8, 8).
    list.Draw(canvas, 5, 5, 1);
    list.Draw(canvas, 5, 0, 9);  // no such picture: nothing
  }
  EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(3, 3), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(6, 6), qRgb(0, 255, 0));
  // Lies where picture 9 would have gone. It is still white, so a missing index does not even
  // paint the background.
  EXPECT_EQ(image.pixel(6, 1), qRgb(255, 255, 255));
}

TEST(ShellVersion, OurOwnProgramHasAVersionAndOtherFilesHaveNone) {
  char self[4096];
  // readlink adds no terminating zero. One byte is held back so that self[n] stays inside the
  // buffer even when the path fills it.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = 0;
  uint64_t version = 0;
  ASSERT_TRUE(ReadFileVersion(Utf8ToUtf16(self), version));
  EXPECT_NE(version, 0u);
  // An arbitrary marker: a failed read must leave the caller's variable as it was.
  uint64_t untouched = 12345;
  EXPECT_FALSE(ReadFileVersion(u"/bin/sh", untouched));
  EXPECT_EQ(untouched, 12345u);
}

TEST(WideText, TheTextRectIsFilledOnlyWithASolidBrushAndClipsTheText) {
  EnsureApp();
  QImage image(100, 30, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    ThxCanvas canvas(image);
    canvas.Font.Height = -12;
    EXPECT_EQ(WideCanvasTextWidth(canvas, u"Sunday"), canvas.TextWidth(u"Sunday"));
    canvas.Brush.Style = bsClear;
    // The text is meant to run past the right edge at 30. Pixel (50, 15) then shows both that it
    // was cut there and that the clear brush filled nothing.
    WideCanvasTextRect(canvas, TRect(0, 0, 30, 30), 2, 2, u"WWWWWWWW");
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = 0x0000FF;  // red
    // The text starts at 200, outside the rectangle and the image, so the fill is the only thing
    // that can colour (80, 28).
    WideCanvasTextRect(canvas, TRect(60, 0, 100, 30), 200, 2, u"outside");
  }
  EXPECT_EQ(image.pixel(50, 15), qRgb(255, 255, 255));  // clipped away, not filled
  EXPECT_EQ(image.pixel(80, 28), qRgb(255, 0, 0));      // filled, text outside
  bool ink = false;
  for (int x = 0; x < 30; ++x)
    for (int y = 0; y < 30; ++y) ink = ink || image.pixel(x, y) != qRgb(255, 255, 255);
  EXPECT_TRUE(ink);
}

TEST(WideText, RightToLeftReadingOnARightToLeftCanvasStartsTheWidthPlusOneToTheRight) {
  EnsureApp();
  // Both calls pass ETO_RTLREADING at the same x of 10 and differ only in the canvas direction, so
  // the difference between the results is the shift alone.
  auto leftmostInk = [](bool rtl) {
    QImage image(200, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
      ThxCanvas canvas(image);
      canvas.Brush.Style = bsClear;
      WideCanvasTextRect(canvas, TRect(0, 0, 200, 30), 10, 2, u"ABC", ETO_RTLREADING, rtl);
    }
    // Columns are the outer loop, so the first pixel that is not white lies in the leftmost inked
    // column. -1 means nothing was drawn.
    for (int x = 0; x < 200; ++x)
      for (int y = 0; y < 30; ++y)
        if (image.pixel(x, y) != qRgb(255, 255, 255)) return x;
    return -1;
  };
  QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
  ThxCanvas canvas(probe);
  const int width = WideCanvasTextWidth(canvas, u"ABC");
  // One pixel of tolerance, because ink need not start exactly on the pixel where the text is
  // placed.
  EXPECT_NEAR(leftmostInk(true) - leftmostInk(false), width + 1, 1);
}

}  // namespace
}  // namespace zv
