// The headless show: a library made by the storage probe (createdb, then
// four songs added from RTF files, the words of one then damaged) is
// shown through the show start-up, the painted live controller and its
// renderer's paint thread, on a frame-step clock so that the frames do not
// depend on the machine's speed; and the probe's show command on the same
// library in real time, with its errors.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "HX.Bitmap.h"
#include "HX.Context.h"
#include "HX.SQLite3Lib.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.DBSchemas.h"
#include "ZV.HeadlessShow.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ProfileDB.h"
#include "ZV.ShowStandIns.h"
#include "ZV.ShowStartup.h"
#include "zv_test_support.h"

namespace zv::test {
namespace {

// The tests show songs from a library in a temporary folder and check the text, pictures, frame
// counts and errors that come out. HeadlessShowTest runs the show in this process and holds each
// transition against the mean of the slides around it, while the probe tests start a process on
// the same kind of library and read its output and files. Several tests compare the library's
// bytes before and after, since it is shared by the tests of a suite. Other tests cover the
// start-up's undoing and controllers painted on a renderer's thread. The verses here are the words
// expected of "Second", by slide and then by line.
const std::vector<std::vector<std::string>> kSecondSongVerses = {
    {"Lanterns are lit on the harbour", "Boats coming home in the evening"},
    {"Ropes on the pier hold them steady", "Nets hanging out by the doorway"},
    {"Stars over water are shining", "Night keeps the fishermen sleeping"}};

// Every file of a folder with its bytes.
std::map<std::string, std::string> FolderBytes(const std::string& Folder) {
  // Keyed by file name, so two snapshots compare equal whatever order the folder is listed in; an
  // added, removed or changed file makes them differ. Subfolders are not descended into.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(Folder))
    files[entry.path().filename().string()] = ReadFile(entry.path().string());
  return files;
}

// HeadlessShowTest inherits the static set-up, so it runs once for that suite and once for this
// one, each time with a new folder. Tests within a suite share the library and must leave it as
// they found it.
class ShowLibrary : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Folder = new TempDir;
    Library = Folder->path() + "/library";
    ASSERT_EQ(RunProbe("zvprobe-storage", {"createdb", Library, "en-US"}).exit_code, 0);
    // "Damaged" starts from the same RTF as "First" and differs only after the UPDATE below.
    for (const auto& [title, file] :
         std::vector<std::pair<std::string, std::string>>{{"First", "first-song.rtf"},
                                                          {"Second", "second-song.rtf"},
                                                          {"Third", "third-song.rtf"},
                                                          {"Damaged", "first-song.rtf"}}) {
      const ProcessResult added =
          RunProbe("zvprobe-storage", {"addsong", Library, title, "Ann Author", TestData(file)});
      ASSERT_EQ(added.exit_code, 0) << added.err;
      // The probe prints the new song's id, which the UPDATE needs; stoll stops at whatever
      // follows the digits, such as a line end.
      Rows[title] = std::stoll(added.out);
    }
    // Adding keys the words, which reading them refuses; the damage comes
    // afterwards, as a broken disk or another program would leave it.
    ThxSQLite3Dependecies::CheckForErrors();
    std::unique_ptr<ThxSQLDB> db =
        ThxPresentationsLoader::OpenSongDB(TzvFolderLibraryFiles(Library).GetDataPath(), false, false);
    ASSERT_TRUE(db);
    // Written straight into the word table, past the check made when a song is added. The song_id
    // keeps the damage to one row, so "First" stays readable.
    db->ExecSQL(FormatSQL(
        u"UPDATE %s.word SET words=%s WHERE song_id=%d", db->SQLDBPrefix(DatabaseAliasName(ldbSongWords)),
        SingleQuoted(Utf8ToUtf16(ReadFile(TestData("nested-too-deep.rtf")))), Rows["Damaged"]));
  }
  static void TearDownTestSuite() {
    delete Folder;
    Folder = nullptr;
  }
  // Static because a new fixture object is made for each test, while the library has to last for
  // the suite.
  static TempDir* Folder;
  static std::string Library;
  static std::map<std::string, int64_t> Rows;
};
TempDir* ShowLibrary::Folder = nullptr;
std::string ShowLibrary::Library;
std::map<std::string, int64_t> ShowLibrary::Rows;

// The show's services, its stand-ins and a 640 x 360 show whose clock moves
// 50 ms with every frame.
class HeadlessShowTest : public ShowLibrary {
 protected:
  HeadlessShowTest() : Startup({Transitions.path(), PresetFile()}), Show(Options()) {}
  // The committed preset geometry, so that text elements get their default
  // rectangle as they do in the program.
  static std::string PresetFile() {
    // Without ZV_SOURCE_ROOT the path is taken from the current folder, so the test must then be
    // started from the source root.
    const char* root = std::getenv("ZV_SOURCE_ROOT");
    return std::string(root ? root : ".") + "/data/presetShapeDefinitions.xml";
  }
  static ThxHeadlessShowOptions Options() {
    ThxHeadlessShowOptions options;
    options.Width = 640;
    options.Height = 360;
    // One second at 50 ms a frame makes 1000 / 50 = 20 frames for a slide.
    options.SecondsPerSlide = 1;
    options.Clock = std::make_shared<ThxFrameStepShowClock>(50);
    return options;
  }
  // Loads the song into the show's own presentation list and returns the slides in the order they
  // were shown. The callback moves each slide out, pictures included, so they outlast the run.
  std::vector<ThxShownSlide> RunSong(const std::string& Title) {
    ThxPresentation* song =
        LoadLibrarySong(Library, Utf8ToUtf16(Title), Show.Controller().PresentationList());
    std::vector<ThxShownSlide> shown;
    Show.Run(*song, [&](ThxShownSlide& Slide) { shown.push_back(std::move(Slide)); });
    return shown;
  }

  TempDir Transitions;
  ThxShowStartup Startup;
  ThxShowStandIns StandIns;
  ThxHeadlessShow Show;
};

// Drops blank lines and trims the rest, so that spacing in the layout does not matter; the order
// is kept.
std::vector<std::string> Words(const std::vector<std::u16string>& Lines) {
  std::vector<std::string> words;
  for (const std::u16string& line : Lines)
    if (!Trim(line).empty()) words.push_back(Utf16ToUtf8(Trim(line)));
  return words;
}

// Holds a bitmap mapped for reading as long as the object lives and unmaps it only if the mapping
// succeeded. The bitmap is kept by reference and must outlive it.
struct TMapped {
  explicit TMapped(ThxBitmap& Bitmap) : Bitmap(Bitmap) { Mapped = Bitmap.Map(TMapAccess::Read, Map); }
  ~TMapped() {
    if (Mapped) Bitmap.Unmap(Map);
  }
  const uint8_t* Line(int Y) const {
    // Pitch is the distance between rows and may be more than Width * 4. The product is formed in
    // ptrdiff_t so that it does not overflow an int.
    return static_cast<const uint8_t*>(Map.Data) + ptrdiff_t(Y) * Map.Pitch;
  }
  ThxBitmap& Bitmap;
  TBitmapData Map;
  bool Mapped = false;
};

// How many pixels carry any paint.
int InkedPixels(ThxBitmap& Picture) {
  // Only the fourth byte of a pixel, its alpha, is looked at: opaque black counts as paint, a
  // fully transparent pixel does not. For x = 2 that is byte 11 of the row.
  TMapped map(Picture);
  int inked = 0;
  for (int y = 0; y < Picture.Height(); ++y)
    for (int x = 0; x < Picture.Width(); ++x) inked += map.Line(y)[4 * x + 3] != 0;
  return inked;
}

// Every channel of every pixel of Blend within Tolerance of the mean of A
// and B; the first pixel that is not, else empty.
std::string BlendFault(ThxBitmap& Blend, ThxBitmap& A, ThxBitmap& B, int Tolerance) {
  // Checked first because the loops below index A and B by Blend's size.
  if (Blend.Width() != A.Width() || Blend.Height() != A.Height() || A.Width() != B.Width() ||
      A.Height() != B.Height())
    return "the pictures differ in size";
  TMapped m(Blend), ma(A), mb(B);
  // i counts bytes, not pixels: i = 9 is channel 1 of pixel 2.
  for (int y = 0; y < Blend.Height(); ++y)
    for (int i = 0; i < 4 * Blend.Width(); ++i) {
      // Both sides are doubled so that the mean need not be rounded. For 10 and 13 the sum is 23;
      // with a tolerance of 2 the blend may be 10 to 13, as |2 * 13 - 23| = 3 is within 4, while
      // 14 gives 5 and fails.
      const int mean2 = int(ma.Line(y)[i]) + int(mb.Line(y)[i]);
      if (std::abs(2 * int(m.Line(y)[i]) - mean2) > 2 * Tolerance)
        return "pixel " + std::to_string(i / 4) + "," + std::to_string(y) + " channel " +
               std::to_string(i % 4) + ": " + std::to_string(m.Line(y)[i]) + " against the mean of " +
               std::to_string(ma.Line(y)[i]) + " and " + std::to_string(mb.Line(y)[i]);
    }
  return "";
}

TEST_F(HeadlessShowTest, TheSecondSongShowsItsVersesInOrderAndEachTransitionBlendsItsNeighbours) {
  const auto before = FolderBytes(Library);
  std::vector<ThxShownSlide> shown = RunSong("Second");
  // Must hold before the loop, which uses the same index for the expected verses.
  ASSERT_EQ(shown.size(), kSecondSongVerses.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE("slide " + std::to_string(i + 1));
    EXPECT_EQ(shown[i].Number, int(i + 1));
    EXPECT_EQ(Words(shown[i].Lines), kSecondSongVerses[i]) << "the slide's own text layout";
    ASSERT_TRUE(shown[i].Settled);
    EXPECT_EQ(shown[i].Settled->Width(), 640);
    // The picture has 640 * 360 = 230400 pixels, so 1000 is a low bar that an empty picture still
    // misses.
    EXPECT_GT(InkedPixels(*shown[i].Settled), 1000) << "the words are painted";
    EXPECT_GT(shown[i].Frames, 0u);
  }
  EXPECT_FALSE(shown[0].HalfWay) << "the first slide has no slide before it";
  for (size_t i = 1; i < shown.size(); ++i) {
    SCOPED_TRACE("transition into slide " + std::to_string(i + 1));
    ASSERT_TRUE(shown[i].HalfWay);
    EXPECT_FLOAT_EQ(shown[i].HalfWayPercent, 0.5f) << "the frame-step clock lands on half-way";
    // A tolerance of 2 leaves room for rounding in the blend.
    EXPECT_EQ(BlendFault(*shown[i].HalfWay, *shown[i - 1].Settled, *shown[i].Settled, 2), "");
    EXPECT_NE(BlendFault(*shown[i].Settled, *shown[i - 1].Settled, *shown[i].Settled, 2), "")
        << "the neighbours differ, so the blend says something";
  }
  const ThxShowFrameStats stats = Show.Stats();
  // Three slides of 20 frames come to 60, so 50 leaves some room.
  EXPECT_GE(stats.Frames, 50u) << "about a second of 50 ms frames per slide";
  EXPECT_GT(stats.MaxFrameMs, 0);
  EXPECT_EQ(FolderBytes(Library), before) << "showing writes nothing into the library";
}

TEST_F(HeadlessShowTest, ASongThatIsNotThereOrCannotBeReadRaisesAndLeavesTheListEmpty) {
  // Two different failures: "Fourth" was never added, while "Damaged" is found but its words
  // cannot be read.
  for (const char* title : {"Fourth", "Damaged"}) {
    SCOPED_TRACE(title);
    EXPECT_THROW(LoadLibrarySong(Library, Utf8ToUtf16(title), Show.Controller().PresentationList()),
                 Exception);
    EXPECT_EQ(Show.Controller().PresentationList().Count(), 0);
  }
  EXPECT_THROW(LoadLibrarySong(Folder->path() + "/nowhere", u"Second", Show.Controller().PresentationList()),
               Exception);
  EXPECT_FALSE(std::filesystem::exists(Folder->path() + "/nowhere")) << "no library is made where none was";
}

TEST_F(ShowLibrary, WithoutADefaultSongThemeNoSongIsLoaded) {
  TempDir transitions;
  ThxShowStartup startup({transitions.path(), std::string()});
  ThxLiveShowController controller(dmLive);
  // First a lookup that answers with no theme, then, below, no lookup at all; loading has to
  // refuse in both cases.
  RegisterDefaultThemeLookup([](ThxPresentationType) -> ThxPresentation* { return nullptr; });
  EXPECT_THROW(LoadLibrarySong(Library, u"Second", controller.PresentationList()), Exception) << "none found";
  // This also leaves no lookup of this test's behind for the tests that follow.
  RegisterDefaultThemeLookup({});
  EXPECT_THROW(LoadLibrarySong(Library, u"Second", controller.PresentationList()), Exception)
      << "none to ask";
  EXPECT_EQ(controller.PresentationList().Count(), 0);
}

TEST(ShowStartup, AStepThatFailsUndoesTheStepsBeforeIt) {
  const std::vector<std::string>& steps = ShowStartupSteps();
  ASSERT_GE(steps.size(), 3u);
  EXPECT_EQ(steps[0], "HX.Sync");
  EXPECT_EQ(steps[1], "HX.MsgHandler");
  EXPECT_EQ(steps[2], "HX.LogList");
  EXPECT_THROW(ThxShowStartup({"/nonexistent/transitions", std::string()}), Exception);
  // The model start-up runs once at a time: a second start-up succeeds
  // only when the failed one freed it.
  TempDir transitions;
  // The temporary is destroyed at the end of the statement, so this start-up is undone again at
  // once.
  EXPECT_NO_THROW(ThxShowStartup({transitions.path(), std::string()}));
}

TEST(PaintedShowController, TheRendererItsFactoryMakesPaintsItOnThePaintThreadUnderItsLock) {
  TempDir transitions;
  ThxShowStartup startup({transitions.path(), std::string()});
  ThxPaintedShowController controller(dmLive);
  std::mutex lock;
  std::condition_variable painted;
  int frames = 0;
  bool underLock = true, onPaintThread = true;
  const std::thread::id main = std::this_thread::get_id();
  // Runs for each painted frame on the painting thread, so the results are written under the mutex
  // that the test holds when it reads them. The flags are and-ed: one bad frame leaves them false
  // for good.
  controller.SetOnFramePainted([&](ThxPaintedShowController& Painted) {
    std::lock_guard<std::mutex> guard(lock);
    ++frames;
    underLock = underLock && Painted.LockDepth() > 0 && Painted.PaintingRenderer();
    onPaintThread = onPaintThread && std::this_thread::get_id() != main;
    painted.notify_all();
  });
  // CreateRenderer returns the view interface; the cast reaches the thread name and target size of
  // the renderer behind it.
  auto* renderer = dynamic_cast<ThxPresentationsRenderer*>(
      controller.CreateRenderer(ThxContextHandle::Create(ThxWindowHandle(0)), TRect(0, 0, 320, 180), true));
  ASSERT_TRUE(renderer);
  EXPECT_EQ(renderer->PaintThreadName(), "ThreadRenderer (Live)");
  EXPECT_EQ(renderer->TargetSize(), TRect(0, 0, 320, 180)) << "the target is the output";
  renderer->Invalidate();
  // A frame may be painted before the wait begins. The predicate is tested first, so that wake-up
  // is not lost, and the wait gives the mutex up so the callback can enter. The 20 seconds run out
  // only when nothing is painted.
  std::unique_lock<std::mutex> guard(lock);
  ASSERT_TRUE(painted.wait_for(guard, std::chrono::seconds(20), [&] { return frames > 0; }));
  EXPECT_TRUE(underLock);
  EXPECT_TRUE(onPaintThread);
}

// A live controller with a renderer of its own, painted on the renderer's
// thread while it is freed: the renderer lets go of it before any of its
// parts go (the thread sanitizer saw a paint pass reach it half freed).
TEST(LiveShowController, ARendererPaintingItLetsGoOfItBeforeItsPartsGo) {
  TempDir transitions;
  ThxShowStartup startup({transitions.path(), std::string()});
  // The overlap of painting and freeing depends on timing, so it is tried ten times.
  for (int round = 0; round < 10; ++round) {
    auto controller = std::make_unique<ThxLiveShowController>(dmLive);
    IhxRendererView* renderer =
        controller->CreateRenderer(ThxContextHandle::Create(ThxWindowHandle(0)), TRect(0, 0, 64, 36), true);
    ASSERT_TRUE(renderer);
    renderer->Invalidate();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Asks for another frame just before the controller is freed, so that a paint is likely under
    // way. Nothing is asserted afterwards: the round passes if freeing neither crashes nor hangs.
    renderer->Invalidate();
    controller.reset();
  }
}

// ---- The probe --------------------------------------------------------------------

TEST_F(ShowLibrary, TheProbeShowsTheSecondSongInRealTimeAndWritesItsPictures) {
  TempDir out;
  const auto before = FolderBytes(Library);
  // The probe runs on real time, so the checks below ask that the frame figures are there, not
  // what they are.
  const ProcessResult r = RunProbe("zvprobe-renderer", {"show", Library, "Second", out.path(),
                                                        "--seconds-per-slide", "0.5", "--size", "640x360"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ProbeValue(r.out, "slides"), "3");
  for (size_t i = 0; i < kSecondSongVerses.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    EXPECT_TRUE(std::filesystem::exists(out.path() + "/slide-" + n + ".png")) << n;
    // Checks both ways: transitions 2 and 3 must exist, and transition 1 must not, as no slide
    // comes before the first.
    EXPECT_EQ(std::filesystem::exists(out.path() + "/transition-" + n + ".png"), i > 0) << n;
    for (const std::string& line : kSecondSongVerses[i])
      EXPECT_NE(r.out.find("slide " + n + " line: " + line + "\n"), std::string::npos) << r.out;
    EXPECT_NE(ProbeValue(r.out, "slide " + n + " frames"), "<missing key>");
  }
  for (const char* key : {"frames", "dropped", "median_frame_ms", "max_frame_ms"})
    EXPECT_NE(ProbeValue(r.out, key), "<missing key>") << key;
  EXPECT_EQ(FolderBytes(Library), before);
}

TEST_F(ShowLibrary, AMissingTitleOrDamagedWordsGiveOneErrorLineAndLeaveTheLibraryAsItWas) {
  for (const char* title : {"Fourth", "Damaged"}) {
    SCOPED_TRACE(title);
    TempDir out;
    const auto before = FolderBytes(Library);
    const ProcessResult r = RunProbe("zvprobe-renderer", {"show", Library, title, out.path()});
    EXPECT_EQ(r.exit_code, 1);
    // rfind from position 0 can match only at the start, so this asks whether the text begins with
    // the prefix.
    EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << r.err;
    // The first line end must be the last character. Empty output would make both sides npos, but
    // the check above has failed by then.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    EXPECT_EQ(FolderBytes(Library), before);
    EXPECT_FALSE(std::filesystem::exists(out.path() + "/slide-1.png"));
  }
}

}  // namespace
}  // namespace zv::test
