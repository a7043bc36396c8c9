// The schedule list's thumbnails and PowerPoint items.
//
// Through the thumbs probe, over a schedule of two library songs and one
// PowerPoint item (a deck of three coloured slides, exported by the
// program's extractor with LibreOffice Impress): every thumbnail is built
// once at Round(scale x 192) pixels high and stored, a second run renders
// nothing, a song's item picture is its theme's background without text,
// song slide pictures equal goldens made on our stack and the PowerPoint
// pictures show their slides' colours; a not-ready PowerPoint item becomes
// ready with its slides, a deleted file shows ready with error 107 without
// a write, and a touched file gives one new revision over ten paints;
// without LibreOffice ten paints make one write and one import.
//
// In the process, over a schedule of the package writer: the stored-picture
// queries, save batches that roll back a failed write and always give the
// show controller lock back (also when the schedule closed in the middle,
// and before the thread renders again),
// a slide that no longer exists is given up. In the list control: the
// PowerPoint connection check answers without writing and the updates mark
// the items by their file, the thumbnail refresh, and a remote thumbnail not
// built yet answers none and is queued.
#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../../storage/tests/powerpoint_resource_double.h"
#include "HX.Bitmap.h"
#include "HX.BitmapFieldImage.h"
#include "HX.SQLiteDB.h"
#include "HX.SelectorTestControl.h"
#include "HX.Strings.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.SlideElementImage.h"
#include "ZV.ScheduleTestList.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.SlideThumbnailBuilder.h"
#include "ZV.ThumbnailProfile.h"
#include "ZVctrl.ScheduleSelector.h"
#include "test_app.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// ---------------------------------------------------------------------------
// Through the probe

// The numbers of the probe's "paint:" lines, summed over the paints.
struct TPaintSums {
  int Paints = 0, Writes = 0, Imports = 0, Renders = 0, Saves = 0;
};

int FieldOf(const std::string& Line, const std::string& Key) {
  const size_t at = Line.find(" " + Key + "=");
  if (at == std::string::npos) return -1;
  return std::stoi(Line.substr(at + Key.size() + 2));
}

TPaintSums SumPaints(const std::string& Out) {
  TPaintSums sums;
  std::istringstream lines(Out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("paint: ", 0) != 0) continue;
    ++sums.Paints;
    sums.Writes += FieldOf(line, "writes");
    sums.Imports += FieldOf(line, "imports");
    sums.Renders += FieldOf(line, "renders");
    sums.Saves += FieldOf(line, "saves");
  }
  return sums;
}

// The probe's line that starts with Prefix (after leading blanks).
std::string LineOf(const std::string& Out, const std::string& Prefix) {
  std::istringstream lines(Out);
  for (std::string line; std::getline(lines, line);) {
    const size_t start = line.find_first_not_of(' ');
    if (start != std::string::npos && line.compare(start, Prefix.size(), Prefix) == 0) return line.substr(start);
  }
  return "";
}

int CountLines(const std::string& Out, const std::string& Prefix) {
  int count = 0;
  std::istringstream lines(Out);
  for (std::string line; std::getline(lines, line);) {
    const size_t start = line.find_first_not_of(' ');
    if (start != std::string::npos && line.compare(start, Prefix.size(), Prefix) == 0) ++count;
  }
  return count;
}

std::string Sql(const std::string& File, const std::string& Query) {
  const test::ProcessResult r = test::RunProcess({"/usr/bin/sqlite3", File, Query});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::string out = r.out;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// A library of two songs, made once for the suite; each test writes its own
// schedule of them with a PowerPoint item of its own "talk.pptx", the
// PowerPoint tests' deck of three slides (red, green, blue).
class ScheduleThumbsProbe : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Shared = new test::TempDir;
    const std::string library = Shared->file("library");
    test::ProcessResult r = test::RunProbe("zvprobe-storage", {"createdb", library, "en-US"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    for (const char* title : {"First", "Second"}) {
      const std::string words = test::SourceRoot() + "/render/tests/data/" +
                                (std::string(title) == "First" ? "first" : "second") + "-song.rtf";
      r = test::RunProbe("zvprobe-storage", {"addsong", library, title, "Ann Author", words});
      ASSERT_EQ(r.exit_code, 0) << r.err;
    }
  }
  static void TearDownTestSuite() {
    delete Shared;
    Shared = nullptr;
  }

  void SetUp() override {
    ASSERT_NE(Shared, nullptr);
    const test::ProcessResult deck = test::RunProcess(
        {"/usr/bin/python3", test::SourceRoot() + "/powerpoint/tests/data/make_deck.py", "colours", Talk()});
    ASSERT_EQ(deck.exit_code, 0) << deck.err;
    std::filesystem::create_directories(Folder.file("schedule"));
    const test::ProcessResult r =
        test::RunProbe("zvprobe-libraries", {"thumbs-fixture", Db(), Shared->file("library"), Talk()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
  }

  std::string Db() const { return Folder.file("schedule/main.db"); }
  std::string Talk() const { return Folder.file("talk.pptx"); }
  std::string Out(const std::string& Name) const { return Folder.file("out-" + Name); }

  std::string Thumbs(const std::string& OutName, std::vector<std::string> Options) {
    std::vector<std::string> args = {"thumbs", Db(), Out(OutName)};
    args.insert(args.end(), Options.begin(), Options.end());
    const test::ProcessResult r = test::RunProbe("zvprobe-libraries", args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r.out;
  }
  // The PowerPoint item imported with three slides.
  void MakePowerPointReady() {
    const std::string out = Thumbs("ready", {});
    ASSERT_NE(LineOf(out, "item3 ").find(" ready=1 error=0 "), std::string::npos) << out;
  }
  void Touch() {
    const auto now = std::filesystem::last_write_time(Talk());
    std::filesystem::last_write_time(Talk(), now + std::chrono::seconds(10));
  }
  std::string PowerPointDesiredRev() {
    return Sql(Db(), "SELECT thumbnail_desired_rev FROM presentation WHERE presentation_type=10");
  }

  static inline test::TempDir* Shared = nullptr;
  test::TempDir Folder;
};

// The imported PowerPoint item's slide rows come with the list's refresh after the
// first paint; the second paints them.
TEST_F(ScheduleThumbsProbe, EveryThumbnailIsStoredAtTheBuildHeightAndASecondRunRendersNothing) {
  const std::string first = Thumbs("first", {"--paints", "2"});
  EXPECT_EQ(LineOf(first, "build: "), "build: 256x192");
  EXPECT_GT(SumPaints(first).Renders, 0);
  // Every item and slide row: its stored picture is of the revision it wants
  // and Round(1.0 x 192) pixels high.
  EXPECT_EQ(CountLines(first, "item"), 3 + 1 + 3 + 3) << first;
  std::istringstream lines(first);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("thumbnail_rev=") == std::string::npos) continue;
    EXPECT_NE(line.find(" height=192"), std::string::npos) << line;
    const std::string rev = line.substr(line.find("thumbnail_rev=") + 14);
    const std::string desired = line.substr(line.find("desired=") + 8);
    EXPECT_EQ(rev.substr(0, rev.find(' ')), desired.substr(0, desired.find(' '))) << line;
  }
  EXPECT_EQ(Sql(Db(), "SELECT count(*) FROM slide JOIN presentation ON presentation.rowid=slide.presentation_id "
                      "WHERE group_level=0 AND (slide.thumbnail IS NULL OR slide.thumbnail_rev<>"
                      "slide.thumbnail_desired_rev)"),
            "0");

  const std::string second = Thumbs("second", {"--paints", "2"});
  EXPECT_EQ(LineOf(second, "renders: "), "renders: 0") << second;
  EXPECT_EQ(SumPaints(second).Saves, 0);
}

TEST_F(ScheduleThumbsProbe, ASongsItemPictureIsItsThemeBackgroundWithoutText) {
  Thumbs("songs", {});
  const QImage first(QString::fromStdString(Out("songs") + "/item1.png"));
  const QImage second(QString::fromStdString(Out("songs") + "/item2.png"));
  const QImage slide(QString::fromStdString(Out("songs") + "/item1-slide1.png"));
  ASSERT_FALSE(first.isNull());
  ASSERT_FALSE(slide.isNull());
  // Two songs of different words on one theme: one picture, unlike a slide.
  EXPECT_EQ(first, second);
  EXPECT_NE(first, slide);
}

TEST_F(ScheduleThumbsProbe, SlidePicturesEqualTheGoldens) {
  Thumbs("goldens", {"--paints", "2"});
  for (const char* name : {"item1-slide1.png", "item2-slide2.png"}) {
    const QImage made(QString::fromStdString(Out("goldens") + "/" + name));
    const QImage golden(QString::fromStdString(test::TestData(std::string("schedule-thumbs/") + name)));
    ASSERT_FALSE(golden.isNull()) << name;
    EXPECT_EQ(made.convertToFormat(QImage::Format_RGB32), golden.convertToFormat(QImage::Format_RGB32)) << name;
  }
  // The PowerPoint item's picture is its first slide, each slide's its own:
  // a corner of each holds the slide's background colour (JPEG, so near it).
  const struct {
    const char* Name;
    QRgb Colour;
  } slides[] = {{"item3.png", 0xC00000}, {"item3-slide1.png", 0xC00000}, {"item3-slide2.png", 0x00A000},
                {"item3-slide3.png", 0x0000C0}};
  for (const auto& slide : slides) {
    const QImage made(QString::fromStdString(Out("goldens") + "/" + slide.Name));
    ASSERT_EQ(made.height(), 192) << slide.Name;
    const QRgb corner = made.pixel(8, 8);
    EXPECT_LE(std::abs(qRed(corner) - qRed(slide.Colour)) + std::abs(qGreen(corner) - qGreen(slide.Colour)) +
                  std::abs(qBlue(corner) - qBlue(slide.Colour)),
              24)
        << slide.Name << " " << std::hex << corner;
  }
}

TEST_F(ScheduleThumbsProbe, ANotReadyPowerPointItemBecomesReadyWithTheExtractedSlides) {
  ASSERT_EQ(Sql(Db(), "SELECT ready FROM presentation WHERE presentation_type=10"), "0");
  const std::string out = Thumbs("import", {});
  EXPECT_NE(LineOf(out, "item3 ").find(" ready=1 error=0 "), std::string::npos) << out;
  EXPECT_EQ(CountLines(out, "item3-slide"), 3) << out;
  EXPECT_EQ(SumPaints(out).Imports, 1);
  // The extracted copies went with the import.
  EXPECT_EQ(Sql(Db(), "SELECT count(*) FROM slide WHERE presentation_id=(SELECT rowid FROM presentation WHERE "
                      "presentation_type=10)"),
            "3");
}

TEST_F(ScheduleThumbsProbe, ADeletedFileShowsReadyWithError107WithoutAWrite) {
  MakePowerPointReady();
  std::filesystem::remove(Talk());
  const std::string out = Thumbs("deleted", {"--paints", "3"});
  EXPECT_EQ(LineOf(out, "shown: item3"), "shown: item3 ready=1 error=107") << out;
  EXPECT_EQ(SumPaints(out).Writes, 0) << out;
  EXPECT_EQ(Sql(Db(), "SELECT ready, error_no FROM presentation WHERE presentation_type=10"), "1|0");
}

TEST_F(ScheduleThumbsProbe, ATouchedFileGivesOneNewRevisionOverTenPaints) {
  MakePowerPointReady();
  const std::string before = PowerPointDesiredRev();
  Touch();
  const std::string out = Thumbs("touched", {"--paints", "10"});
  const TPaintSums sums = SumPaints(out);
  EXPECT_EQ(sums.Paints, 10);
  EXPECT_EQ(sums.Writes, 1) << out;
  EXPECT_EQ(sums.Imports, 1) << out;
  EXPECT_NE(PowerPointDesiredRev(), before);
  EXPECT_NE(LineOf(out, "item3 ").find(" ready=1 error=0 "), std::string::npos) << out;
}

TEST_F(ScheduleThumbsProbe, WithoutLibreOfficeTenPaintsMakeOneWriteAndOneImport) {
  MakePowerPointReady();
  Touch();
  const test::ScopedEnv noImpress("ZV_SOFFICE", "");
  const std::string out = Thumbs("none", {"--paints", "10"});
  const TPaintSums sums = SumPaints(out);
  EXPECT_EQ(sums.Paints, 10);
  EXPECT_EQ(sums.Writes, 1) << out;
  EXPECT_EQ(sums.Imports, 1) << out;
  EXPECT_EQ(sums.Renders, 0) << out;
  EXPECT_EQ(LineOf(out, "shown: item3"), "shown: item3 ready=0 error=0") << out;
}

// ---------------------------------------------------------------------------
// In the process

TEST(ScheduleThumbnailQuery, NamesTheItemOrSlideRowAtTheRevision) {
  struct Case {
    ThxPresentationType Type;
    const char16_t* SlideUID;
    const char16_t* Expected;
  };
  const Case cases[] = {
      {ptSong, u"",
       u"SELECT thumbnail FROM presentation WHERE presentation_uid='P''1'  AND thumbnail_rev=7 LIMIT 1"},
      {ptPowerPoint, u"",
       u"SELECT thumbnail FROM presentation WHERE presentation_uid='P''1' AND "
       u"presentation.presentation_rev_uid='R1' AND thumbnail_rev=7 LIMIT 1"},
      {ptSongTheme, u"S1",
       u"SELECT slide.thumbnail FROM slide LEFT JOIN presentation ON slide.presentation_id=presentation.rowid "
       u"WHERE presentation.presentation_uid='P''1' AND presentation.presentation_rev_uid='R1' AND "
       u"slide.slide_uid='S1' AND slide.thumbnail_rev=7 LIMIT 1"},
      {ptScripture, u"S1",
       u"SELECT slide.thumbnail FROM slide LEFT JOIN presentation ON slide.presentation_id=presentation.rowid "
       u"WHERE presentation.presentation_uid='P''1'  AND slide.slide_uid='S1' AND slide.thumbnail_rev=7 LIMIT 1"},
  };
  for (const Case& c : cases) {
    ThxSlideThumbnailInfo info;
    info.PresentationType = c.Type;
    info.PresentationUID = u"P'1";
    info.PresentationRevUID = u"R1";
    info.SlideUID = c.SlideUID;
    info.Revision = 7;
    EXPECT_EQ(Utf16ToUtf8(ThxDataSourceSchedule::BuildThumbnailQuery(u"thumbnail", u"thumbnail_rev", info)),
              Utf16ToUtf8(c.Expected));
  }
}

// The test list with a show controller standing in for the hidden display
// control's.
class TThumbList : public test::TScheduleTestList {
 public:
  ThxPaintedShowController* ThumbnailShowController() override { return &Controller; }
  ThxPaintedShowController Controller{dmThumbs};
};

class ScheduleThumbsInProcess : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Services = new test::TScheduleServices;
    // Stored pictures are JPEG streams.
    RegisterPixelCodecs();
  }
  static void TearDownTestSuite() {
    delete Services;
    Services = nullptr;
  }
  void SetUp() override {
    File = Folder.file("main.db");
    Fixture = test::WriteScheduleFixture(File);
    ASSERT_TRUE(List.Open(File));
    List.Load();
  }

  // An item picture of the song at its desired revision, SizexSize.
  void SongPicture(ThxSlideThumbnailInfo& info, int Size) {
    info.PresentationType = ptSong;
    info.PresentationUID =
        List.Source->DB()->ExecSQLResultString(FormatSQL(u"SELECT presentation_uid FROM presentation WHERE rowid=%d",
                                                         Fixture.Song));
    info.Revision = List.Source->DB()->ExecSQLResultInt(
        FormatSQL(u"SELECT thumbnail_desired_rev FROM presentation WHERE rowid=%d", Fixture.Song));
    info.PresRowID = info.RowID = Fixture.Song;
    info.Size = Size;
    info.Image().SetSize(Size, Size);
    info.Image().ClearColor(0xFF336699);
  }
  // Whether another thread gets the controller's lock at once.
  bool ControllerFreeElsewhere() {
    return std::async(std::launch::async, [this] {
             if (!List.Controller.TryLock()) return false;
             List.Controller.UnLock();
             return true;
           }).get();
  }
  // The length of the song's stored picture.
  int StoredThumbnailBytes() {
    return std::stoi(
        Sql(File, "SELECT ifnull(length(thumbnail), 0) FROM presentation WHERE rowid=" + std::to_string(Fixture.Song)));
  }

  static inline test::TScheduleServices* Services = nullptr;
  test::TempDir Folder;
  std::string File;
  test::TScheduleFixture Fixture;
  TThumbList List;
};

TEST_F(ScheduleThumbsInProcess, ABatchHoldsTheControllerLockUntilItEndsAndStoresThePicture) {
  ThxSlideThumbnailInfo picture;
  SongPicture(picture, 48);
  List.Source->DoThreadSaveImages(&picture);
  EXPECT_FALSE(ControllerFreeElsewhere()) << "the save keeps the schedule save out";
  List.Source->DoThreadSaveImages(nullptr);
  EXPECT_TRUE(ControllerFreeElsewhere());
  EXPECT_GT(StoredThumbnailBytes(), 0);
  ThxSlideThumbnailInfo found;
  SongPicture(found, 48);
  ThxBitmap image;
  EXPECT_TRUE(List.Source->DoFindImage(found, &image));
  EXPECT_EQ(image.Height(), 48);
  found.Size = 64;
  EXPECT_FALSE(List.Source->DoFindImage(found, &image)) << "a picture of another height is not valid";
}

TEST_F(ScheduleThumbsInProcess, AFailedWriteRollsTheBatchBackAndGivesTheLockBack) {
  ThxSlideThumbnailInfo slide;
  SongPicture(slide, 48);
  {
    ThxSQLDB other(File, u"");
    other.ExecSQL(u"CREATE TRIGGER refuse BEFORE UPDATE OF thumbnail ON presentation BEGIN SELECT "
                  u"RAISE(ABORT, 'refused'); END;");
  }
  List.Source->DoThreadSaveImages(&slide);
  EXPECT_TRUE(ControllerFreeElsewhere()) << "a failed write ends its batch";
  List.Source->DoThreadSaveImages(nullptr);
  EXPECT_TRUE(ControllerFreeElsewhere());
  EXPECT_EQ(StoredThumbnailBytes(), 0);
}

TEST_F(ScheduleThumbsInProcess, ABatchEndsWhenTheScheduleClosedInItsMiddle) {
  ThxSlideThumbnailInfo picture;
  SongPicture(picture, 48);
  ThxSlideThumbnailInfo later;
  SongPicture(later, 48);
  List.Source->DoThreadSaveImages(&picture);
  List.Source->CloseDB();
  List.Source->DoThreadSaveImages(&later);  // nothing without an open schedule
  List.Source->DoThreadSaveImages(nullptr);
  EXPECT_TRUE(ControllerFreeElsewhere());
  EXPECT_GT(StoredThumbnailBytes(), 0) << "what the batch wrote before the close is kept";
}

TEST_F(ScheduleThumbsInProcess, ABatchLeftOpenIsEndedBeforeTheThreadRendersAgain) {
  ThxSlideThumbnailInfo picture;
  SongPicture(picture, 48);
  List.Source->DoThreadSaveImages(&picture);
  ThxSlideThumbnailInfo next;
  next.PresRowID = Fixture.Song;
  next.RowID = Fixture.Song;
  next.Size = 48;
  List.Source->DoThreadBuildImage(next, 64, 48);
  EXPECT_TRUE(ControllerFreeElsewhere());
  EXPECT_GT(StoredThumbnailBytes(), 0);
}

TEST_F(ScheduleThumbsInProcess, APictureThatWasNotRenderedIsNotStoredAsDone) {
  ThxSlideThumbnailInfo empty;
  SongPicture(empty, 48);
  empty.Image().SetSize(0, 0);
  List.Source->DoThreadSaveImages(&empty);
  List.Source->DoThreadSaveImages(nullptr);
  EXPECT_TRUE(ControllerFreeElsewhere());
  EXPECT_EQ(StoredThumbnailBytes(), 0);
}

TEST_F(ScheduleThumbsInProcess, ASlideThatNoLongerExistsIsGivenUp) {
  const int64_t slide = List.Source->DB()->ExecSQLResultInt(
      FormatSQL(u"SELECT rowid FROM slide WHERE presentation_id=%d ORDER BY order_index LIMIT 1", Fixture.Video));
  ThxSlideThumbnailInfo info;
  info.PresRowID = Fixture.Video;
  info.SlideRowID = slide;
  info.RowID = DBRowIDToRowID(slide, 1);
  info.Size = 48;
  List.Source->DB()->ExecSQL(FormatSQL(u"DELETE FROM slide WHERE rowid=%d", slide));
  List.Source->DoThreadBuildImage(info, 64, 48);
  EXPECT_FALSE(info.HasImage());
  const ThxScheduleThumbCounts counts = List.Source->ThumbCounts();
  EXPECT_EQ(counts.Builds, 1);
  EXPECT_EQ(counts.Renders, 0);
  EXPECT_TRUE(ControllerFreeElsewhere());
}

// The list control over the probe's schedule of two songs and a PowerPoint
// item (its file a resource without a local copy), with a thumbnail builder
// over caches of the test.
class ScheduleThumbsSelector : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Shared = new test::TempDir;
    test::ProcessResult r = test::RunProbe("zvprobe-storage", {"createdb", Shared->file("library"), "en-US"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    for (const char* title : {"First", "Second"}) {
      const std::string words = test::SourceRoot() + "/render/tests/data/" +
                                (std::string(title) == "First" ? "first" : "second") + "-song.rtf";
      r = test::RunProbe("zvprobe-storage", {"addsong", Shared->file("library"), title, "Ann Author", words});
      ASSERT_EQ(r.exit_code, 0) << r.err;
    }
    Services = new test::TScheduleServices;
    PowerPoint = new test::ScopedPowerPointResource;
    // PowerPoint items keep their file as media.
    RegisterMediaStorage();
  }
  static void TearDownTestSuite() {
    RegisterMediaFileNames(nullptr);
    delete PowerPoint;
    PowerPoint = nullptr;
    delete Services;
    Services = nullptr;
    delete Shared;
    Shared = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(Shared, nullptr);
    test::EnsureApp();
    test::WriteFile(Talk(), "a presentation");
    std::filesystem::create_directories(Folder.file("schedule"));
    const test::ProcessResult r = test::RunProbe(
        "zvprobe-libraries", {"thumbs-fixture", Db(), Shared->file("library"), Talk()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    Profile = std::make_unique<TzvThumbnailProfile>(Folder.file("schedule") + "/", Folder.file("shared") + "/",
                                                    Folder.file("thumbs") + "/");
    std::filesystem::create_directories(Folder.file("shared"));
    std::filesystem::create_directories(Folder.file("thumbs"));
    Builder.Init(*Profile);
    Selector = std::make_unique<ThxScheduleSelector>(nullptr);
    Selector->SetBounds(0, 0, 400, 600);
    Selector->HandleNeeded();
    test::DrainSelector(*Selector);
    Selector->SetThumbnailBuilderOwner(&Builder);
    ASSERT_TRUE(Selector->DataSourceSchedule()->OpenDB(Db(), Folder.file("schedule")));
    Selector->RefreshData();
    test::DrainSelector(*Selector);
    Selector->ExpandAllItems();
    test::DrainSelector(*Selector);
    PowerPointItem = std::stoll(Sql(Db(), "SELECT rowid FROM presentation WHERE presentation_type=10"));
    SongItem = std::stoll(Sql(Db(), "SELECT rowid FROM presentation WHERE presentation_type=6 LIMIT 1"));
  }
  void TearDown() override {
    Selector.reset();
    Builder.DeInit();
  }

  std::string Db() const { return Folder.file("schedule/main.db"); }
  std::string Talk() const { return Folder.file("talk.pptx"); }
  std::string ItemState(int64_t RowID) {
    return Sql(Db(), "SELECT ready, error_no, thumbnail_desired_rev FROM presentation WHERE rowid=" +
                         std::to_string(RowID));
  }
  void Select(int64_t RowID) {
    Selector->SetSelectedIndex(Selector->DataSourceSchedule()->GetIndex(RowID));
    test::DrainSelector(*Selector);
  }

  static inline test::TempDir* Shared = nullptr;
  static inline test::TScheduleServices* Services = nullptr;
  static inline test::ScopedPowerPointResource* PowerPoint = nullptr;
  test::TempDir Folder;
  std::unique_ptr<TzvThumbnailProfile> Profile;
  ThxSlideThumbnailBuilder Builder;
  std::unique_ptr<ThxScheduleSelector> Selector;
  int64_t PowerPointItem = 0;
  int64_t SongItem = 0;
};

TEST_F(ScheduleThumbsSelector, APowerPointConnectionCheckAnswersWithoutWriting) {
  const std::string before = ItemState(PowerPointItem);
  EXPECT_TRUE(Selector->UpdatePowerPointConnections(Utf8ToUtf16(Talk()), utaCheck));
  EXPECT_EQ(ItemState(PowerPointItem), before);
  EXPECT_FALSE(Selector->UpdatePowerPointConnections(Utf8ToUtf16(Folder.file("other.pptx")), utaCheck));
}

TEST_F(ScheduleThumbsSelector, APowerPointConnectionUpdateMarksItsItemsByTheFile) {
  Sql(Db(), "UPDATE presentation SET ready=1 WHERE rowid=" + std::to_string(PowerPointItem));
  EXPECT_TRUE(Selector->UpdatePowerPointConnections(Utf8ToUtf16(Talk()), utaUpdate));
  EXPECT_EQ(ItemState(PowerPointItem).substr(0, 4), "0|0|");
  std::filesystem::remove(Talk());
  EXPECT_TRUE(Selector->UpdatePowerPointConnections(Utf8ToUtf16(Talk()), utaUpdate));
  EXPECT_EQ(ItemState(PowerPointItem).substr(0, 6), "0|107|");
  EXPECT_TRUE(Selector->UpdatePowerPointConnections(Utf8ToUtf16(Talk()), utaDelete));
  EXPECT_EQ(ItemState(PowerPointItem), "");
}

TEST_F(ScheduleThumbsSelector, RefreshingAPowerPointItemMakesItNotReadyWithANewRevision) {
  Sql(Db(), "UPDATE presentation SET ready=1, error_no=5 WHERE rowid=" + std::to_string(PowerPointItem));
  const std::string before = ItemState(PowerPointItem);
  Select(PowerPointItem);
  Selector->RefreshThumbnails();
  const std::string after = ItemState(PowerPointItem);
  EXPECT_EQ(after.substr(0, 4), "0|0|");
  EXPECT_NE(after.substr(4), before.substr(4));
}

TEST_F(ScheduleThumbsSelector, RefreshingAPowerPointItemWhoseFileIsGoneMarksError107) {
  std::filesystem::remove(Talk());
  Select(PowerPointItem);
  Selector->RefreshThumbnails();
  EXPECT_EQ(ItemState(PowerPointItem).substr(0, 6), "1|107|");
}

TEST_F(ScheduleThumbsSelector, RefreshingASongSpoilsItsThumbnails) {
  const std::string slides = "SELECT group_concat(thumbnail_desired_rev) FROM slide WHERE presentation_id=" +
                             std::to_string(SongItem);
  const std::string item = ItemState(SongItem), slide = Sql(Db(), slides);
  Select(SongItem);
  Selector->RefreshThumbnails();
  EXPECT_NE(ItemState(SongItem), item);
  EXPECT_NE(Sql(Db(), slides), slide);
}

TEST_F(ScheduleThumbsSelector, ARemoteThumbnailNotYetBuiltIsNoneAndQueued) {
  ThxSlideThumbnailBuilderHandle* handle = Selector->DataSourceSchedule()->ThumbnailBuilder();
  ASSERT_NE(handle, nullptr);
  // No render device here: what is queued stays wanted.
  EXPECT_EQ(Selector->RequestRemoteThumbnail(SongItem, 0, 320, 240), nullptr);
  EXPECT_GE(handle->WantedCount() + Selector->DataSourceSchedule()->ThumbCounts().Builds, 1);
  Selector->DataSourceSchedule()->CloseDB();
  EXPECT_EQ(Selector->RequestRemoteThumbnail(SongItem, 0, 320, 240), nullptr);
}

TEST(ScheduleThumbsExtractor, WithNothingRegisteredTheExtractionFailsNamingTheRegistration) {
  RegisterPowerPointThumbnailExtractor(nullptr);
  ThxPowerPointExtractInfo info;
  EXPECT_NE(ExtractPowerPointThumbnails(nullptr, 1024, false, "/tmp/", "/tmp/none.pptx", info), 0);
  EXPECT_NE(Utf16ToUtf8(info.ErrorMessage).find("RegisterPowerPointThumbnailExtractor"), std::string::npos);
}

}  // namespace
}  // namespace zv
