// zvprobe-libraries media-list and media-sizer over a profile made by
// zvprobe-storage, with rows written through the probe's own connection:
// the zoom geometry, the drop effects, the type sort, feed and DVD rows
// that are not enabled, the audio item's menus and a click on the checked
// value, a smart collection of media (the start-up's registrations, no test
// one) and its refused type list, a failed edit that leaves both files as
// they were, thumbnails against goldens made on our stack, and the sizer's
// positions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../../controls/tests/test_app.h"
#include "HX.Bitmap.h"
#include "HX.BitmapTypes.h"
#include "HX.Files.h"
#include "golden_pictures.h"
#include "zv_test_support.h"

namespace zv {
namespace {

bool Has(const std::string& Out, const std::string& Text) { return Out.find(Text) != std::string::npos; }

// The text of Out from the echo of Command on to the next echo.
std::string After(const std::string& Out, const std::string& Command) {
  // The newline is part of the match, so a command is found only as a whole line: "drop
  // /x/notes.txt" does not match the echo of "drop /x/notes.txt /x/clip.mp4". When a script gives
  // the same command twice, the first echo wins, which is why some tests cut the output by hand.
  const size_t at = Out.find("> " + Command + "\n");
  if (at == std::string::npos) return "<no " + Command + ">";
  // Three characters stand around the command in its echo: "> " before it and the newline after
  // it. The end + 1 below keeps the newline of the last output line, so expected texts end in
  // "\n".
  const size_t start = at + Command.size() + 3;
  const size_t end = Out.find("\n> ", start);
  return Out.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

// Each line is one script command. Rows 1 and 7 are of type 2, rows 5 and 6 of type 1, and rows 2,
// 3 and 4 are the sole rows of types 5, 3 and 4. The tests name these row ids, titles and usage
// values literally, so a change here must be carried through to their expected texts.
const char* const kRows =
    "sql INSERT INTO media (rowid, media_uid, media_type, title, filename, path, folder, ready, usage_type, "
    "aspect_type) VALUES (1,'u1',2,'Picture','picture.png','%DIR%','m',1,1,0), (2,'u2',5,'Hymn','h.mp3','%DIR%','m',"
    "1,0,0), (3,'u3',3,'Camera','','','',1,0,0), (4,'u4',4,'Disc','','','',1,0,0), (5,'u5',1,'Clip','c.mp4','%DIR%',"
    "'m',1,0,0), (6,'u6',1,'Alpha','a.mp4','%DIR%','m',1,0,0), (7,'u7',2,'Gone','gone.png','%DIR%','m',1,2,0)\n"
    "sql INSERT INTO feed_pc (media_id, device_uid) VALUES (3, 'qvFN:unplugged')\n";

// Every test gets a fresh temporary directory, and SetUp creates the profile in it before the rows
// go in. Each Run is a new run of the probe, so what a later Run sees of an earlier one is what
// reached the files under Data().
class MediaListProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a profile
    // that could not be created.
    ASSERT_EQ(test::RunProbe("zvprobe-storage", {"createdb", Data(), "en_US"}).exit_code, 0);
    std::string rows = kRows;
    // The search starts again from the front after each replacement and stops when no placeholder
    // is left, so the directory's own path must not contain "%DIR%".
    for (size_t at; (at = rows.find("%DIR%")) != std::string::npos;) rows.replace(at, 5, FDir.path());
    Run(rows);
  }
  std::string Data() const { return FDir.file("data"); }
  std::string Run(const std::string& Script) {
    // The counter gives each script its own file: SetUp's rows are script1.txt, and a test's first
    // Run writes script2.txt.
    const std::string file = FDir.file("script" + std::to_string(++FRuns) + ".txt");
    test::WriteFile(file, Script);
    test::ProcessResult r = test::RunProbe("zvprobe-libraries", {"media-list", Data(), file});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    return r.out;
  }
  test::TempDir FDir;
  int FRuns = 0;
};

TEST_F(MediaListProbe, TheZoomsGiveTheirGeometryAndLayouts) {
  // Zooms 20 and 21 lie on the two sides of the change from List to Icon; the negative values
  // choose views instead of sizes.
  const std::string out = Run("zoom 26\nzoom 20\nzoom 21\nzoom -1\nzoom -2\n");
  EXPECT_EQ(After(out, "zoom 26"), "layout: Icon\nspacing: 8\nd: 1\ne: 2\ndisplay: 61x46\nbuild: 64x48\n");
  EXPECT_TRUE(Has(After(out, "zoom 20"), "layout: List\n"));
  EXPECT_TRUE(Has(After(out, "zoom 21"), "layout: Icon\n"));
  EXPECT_TRUE(Has(After(out, "zoom -1"), "layout: Details\n"));
  EXPECT_TRUE(Has(After(out, "zoom -2"), "layout: Tiles\n"));
}

TEST_F(MediaListProbe, OnlyFittingFilesDropAndOnlyOnFileLibraries) {
  const std::string out = Run(
      "show 1\ndrop /x/notes.txt\ndrop /x/notes.txt /x/clip.mp4\ndrop alt /x/clip.mp4\nshow 3\ndrop /x/clip.mp4\n"
      "show 4\ndrop /x/clip.mp4\n");
  EXPECT_EQ(After(out, "drop /x/notes.txt"), "drop: none\n");
  // One fitting file is enough for the drop to be accepted, and the unfitting one is left out of
  // what it adds.
  EXPECT_EQ(After(out, "drop /x/notes.txt /x/clip.mp4"), "drop: copy\nadds: /x/clip.mp4\n");
  EXPECT_EQ(After(out, "drop alt /x/clip.mp4"), "drop: link\nadds: /x/clip.mp4\n");
  // The same drop command follows both show 3 and show 4, so After would find the first one twice.
  // Matching up to the next echo also proves that no "adds:" line follows "drop: none".
  const size_t feed = out.find("> show 3");
  EXPECT_TRUE(Has(out.substr(feed), "> drop /x/clip.mp4\ndrop: none\n> show 4"));
  EXPECT_TRUE(Has(out.substr(out.find("> show 4")), "> drop /x/clip.mp4\ndrop: none\n"));
}

TEST_F(MediaListProbe, TypeSortDescendingAndTheRowsThatAreNotEnabled) {
  const std::string out = Run("show 1\nsort media_type desc\nshow 3\nshow 4\nshow 2\n");
  // Both rows have type 1, so the sort key ties. The expected order is that of the row ids, 5
  // before 6, and neither the titles' order nor a reversal by "desc".
  EXPECT_EQ(After(out, "sort media_type desc"), "row: 5 Clip enabled=1 aspect=0\nrow: 6 Alpha enabled=1 aspect=0\n");
  // Row 3 is marked ready in the table and is still not enabled; its feed_pc row names the device
  // "qvFN:unplugged".
  EXPECT_TRUE(Has(After(out, "show 3"), "row: 3 Camera enabled=0"));
  EXPECT_TRUE(Has(After(out, "show 4"), "row: 4 Disc enabled=0"));
  // A background picture with the automatic aspect is stretched, a
  // foreground one kept in proportion.
  EXPECT_TRUE(Has(After(out, "show 2"), "row: 1 Picture enabled=1 aspect=2\n"));
  // Both pictures store aspect_type 0, so the usage alone makes the difference: usage_type 1 of
  // row 1 gives aspect=2, usage_type 2 of row 7 gives aspect=1.
  EXPECT_TRUE(Has(After(out, "show 2"), "row: 7 Gone enabled=1 aspect=1\n"));
}

TEST_F(MediaListProbe, AnAudioItemHasUsageAndRepeatingAndTheCheckedValueWritesNothing) {
  const std::string out = Run("show 5\nmenu 2\nclick usage 0\nclick usage 1\nmenu 2\nshow 2\nmenu 1\n");
  EXPECT_EQ(After(out, "menu 2"), "menu: Media Usage [checked Automatic]\nmenu: Repeating [checked Automatic]\nopen: yes\n");
  // Row 2 is stored with usage_type 0, so this click picks the value that is already checked. The
  // next one picks 1, a real change, and is written.
  EXPECT_EQ(After(out, "click usage 0"), "click: nothing\n");
  EXPECT_EQ(After(out, "click usage 1"), "click: written\n");
  // Row 1 has usage_type 1 and aspect_type 0, which the menu shows as Background and Automatic. A
  // picture offers the aspect ratio where the audio item offers repeating.
  EXPECT_EQ(After(out, "menu 1"), "menu: Media Usage [checked Background]\nmenu: Aspect Ratio [checked Automatic]\nopen: yes\n");
}

TEST_F(MediaListProbe, ASmartCollectionOfMediaWorksAndARuleSmugglingSQLIsRefused) {
  const std::string out = Run(
      "sql collections INSERT INTO collection (rowid, parent_id, collection_type, name) VALUES (5, 0, 1, 'a')\n"
      "sql collections INSERT INTO detail (rowid, collection_id, use_rules, match_type) VALUES (50, 5, 1, 0)\n"
      "sql collections INSERT INTO condition (detail_id, field, condition, value1) VALUES (50, 'title', 11, 'A'), "
      "(50, 'media_types', 0, '(1,2)')\n"
      "show collection 5 all\n"
      "sql collections UPDATE condition SET value1='(1) OR 1=1' WHERE field='media_types'\n"
      "show collection 5 all\n");
  const size_t first = out.find("> show collection 5 all");
  const size_t second = out.find("> show collection 5 all", first + 1);
  // This must be fatal: with npos as its start, the substr(second) below would throw
  // std::out_of_range.
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(out.substr(first, second - first).find("row: 6 Alpha"), out.substr(first, second - first).find("row:"));
  EXPECT_FALSE(Has(out.substr(first, second - first), "row: 5 Clip"));
  const std::string refused = out.substr(second);
  // A refused rule empties the list instead of dropping out of the query. Were it skipped, the
  // title rule alone would still let Alpha through; were its text run, "OR 1=1" would match rows
  // freely.
  EXPECT_FALSE(Has(refused, "row:"));
  EXPECT_TRUE(Has(refused, "log: Media library: the list could not be loaded: The media type list \"(1) OR 1=1\""));
}

TEST_F(MediaListProbe, AFailedEditLeavesBothFilesAsTheyWere) {
  // The trigger is stored in the database file, so it is still in force when the next Run opens
  // the profile and tries the update.
  Run("sql CREATE TRIGGER read_only BEFORE UPDATE ON media BEGIN SELECT RAISE(ABORT, 'read-only'); END\n");
  // The copies are taken after the trigger is in place and before the edit. The comparison is byte
  // for byte, so a key written to MediaKeys.db before the media update failed would show up here.
  const std::string media = test::ReadFile(FDir.file("data/Media.db"));
  const std::string keys = test::ReadFile(FDir.file("data/MediaKeys.db"));
  const std::string out = Run("edit 6 title Omega\n");
  EXPECT_EQ(After(out, "edit 6 title Omega"), "saved: 0\n");
  EXPECT_EQ(test::ReadFile(FDir.file("data/Media.db")), media);
  EXPECT_EQ(test::ReadFile(FDir.file("data/MediaKeys.db")), keys);
}

TEST_F(MediaListProbe, ThumbnailsEqualTheGoldensAndAMissingFileIsBlack) {
  test::EnsureApp();
  // A picture our own stack writes: a two-colour gradient, 120 by 60.
  ThxBitmap picture;
  picture.Clear(120, 60);
  TBitmapData data;
  ASSERT_TRUE(picture.Map(TMapAccess::Write, data));
  // Rows are reached through Pitch, as a row may take more bytes than its pixels. The largest
  // values, 119 * 2 = 238 and 59 * 4 = 236, fit in eight bits and do not spill into the next
  // channel. Pixel (10, 5) becomes 0xFF140014.
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x)
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(data.Data) + y * data.Pitch)[x] =
          0xFF000000u | uint32_t(x * 2) << 16 | uint32_t(y * 4);
  picture.Unmap(data);
  // The name and directory are those that row 1 has in kRows. Nothing writes row 7's gone.png,
  // which makes it the missing file.
  picture.SaveToFile(FDir.file("picture.png"));
  const std::string out = Run("show 2\nthumbs " + FDir.file("thumbs") + "\n");
  // The 120 by 60 picture keeps its two to one shape within 48 pixels: 120 becomes 48 and 60
  // becomes 24. The missing file gets a full 48 by 48 square and still counts as made.
  EXPECT_TRUE(Has(out, "thumb: 1 made 48x24\n")) << out;
  EXPECT_TRUE(Has(out, "thumb: 7 made 48x48\n")) << out;
  EXPECT_TRUE(
      test::MatchesGolden(FDir.file("thumbs/1.png"), test::TestData("media/picture_thumb.png")));
  EXPECT_TRUE(
      test::MatchesGolden(FDir.file("thumbs/7.png"), test::TestData("media/black_thumb.png")));
}

// The media-sizer command needs no profile, just a script, so these tests do without the fixture.
// The caller owns the directory.
std::string Sizer(test::TempDir& Dir, const std::string& Script) {
  test::WriteFile(Dir.file("sizer.txt"), Script);
  test::ProcessResult r = test::RunProbe("zvprobe-libraries", {"media-sizer", Dir.file("sizer.txt")});
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  return r.out;
}

TEST(MediaSizerProbe, ViewZoomsReadBackAndADragBelowListSnapsToList) {
  test::TempDir dir;
  const std::string out = Sizer(dir, "set -1\nset -3\ndrag 103\nradio inc\nsize-only on\n");
  EXPECT_TRUE(Has(out, "buttons: large=0 medium=33 small=67 list=100 details=134 tiles=167\n"));
  EXPECT_TRUE(Has(After(out, "set -1"), "position: -1\n"));
  // There is no view beyond -2, so -3 stops at the end of the bar and reads back as -2.
  EXPECT_TRUE(Has(After(out, "set -3"), "track: 167\nposition: -2\n"));
  EXPECT_TRUE(Has(After(out, "drag 103"), "track: 100\nposition: 1\n"));
  EXPECT_TRUE(Has(After(out, "radio inc"), "context: inc\n"));
  EXPECT_TRUE(Has(After(out, "size-only on"), "max: 100\n"));
}

}  // namespace
}  // namespace zv
