// The slide lists through the probe: the geometry and rows it prints, the
// edits of an ops script with their undo captions, the schedule item's list
// and the four layouts painted against goldens made on our stack
// (ZV_UPDATE_GOLDEN=1 writes them afresh).
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "golden_pictures.h"
#include "zv_test_support.h"

namespace zv {
namespace {

class SlidesProbe : public ::testing::Test {
 protected:
  // Writes a presentation with the given number of slides and returns it as the probe's source
  // argument. The file name is fixed, so a test makes one fixture and uses it for all its runs.
  std::string Fixture(int Slides) {
    const std::string file = FDir.file("pres/main.db");
    const test::ProcessResult made =
        test::RunProbe("zvprobe-libraries", {"slides-fixture", file, std::to_string(Slides)});
    // An EXPECT, as gtest's ASSERT macros return without a value and cannot stand in a function
    // that returns a string.
    EXPECT_EQ(made.exit_code, 0) << made.out;
    return "db:" + file;
  }
  // A file of its own for each script, as a table of cases makes them all
  // before the probe runs.
  std::string Script(const std::string& Text) {
    const std::string file = FDir.file("ops" + std::to_string(++FScripts) + ".txt");
    std::ofstream(file) << Text;
    return file;
  }
  test::TempDir FDir;
  int FScripts = 0;
};

TEST_F(SlidesProbe, PrintsTheGeometryOfTheOutputAndZoom) {
  const std::string source = Fixture(3);
  struct Case {
    const char* Output;
    const char* Thumb;
    const char* Picture;
  };
  // The thumbnail's height stays 192 and its width follows the output's shape: 192 * 4 / 3 is 256,
  // and 192 * 16 / 9 is 341 after rounding. The picture does the same from a height of 131, giving
  // 175 and 233. An output without a height falls back to the 4:3 sizes instead of dividing by
  // zero.
  for (const Case& c : {Case{"640x480", "256x192", "175x131"}, Case{"1920x1080", "341x192", "233x131"},
                        Case{"1920x0", "256x192", "175x131"}}) {
    const test::ProcessResult r =
        test::RunProbe("zvprobe-libraries", {"slides", source, "--mode", "none", "--output", c.Output});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(test::ProbeValue(r.out, "thumb"), c.Thumb) << c.Output;
    EXPECT_EQ(test::ProbeValue(r.out, "picture"), c.Picture) << c.Output;
  }
}

// A stored song's section labels are its slides' titles, in the colours of
// the program's label table (the probe makes the start-up list's label
// kinds and label test, as the program does).
TEST_F(SlidesProbe, AStoredSongShowsItsSectionLabels) {
  const std::string data = FDir.file("data");
  ASSERT_EQ(test::RunProbe("zvprobe-storage", {"createdb", data, "en-US"}).exit_code, 0);
  // The empty paragraph parts the song into two slides, and the first line of each part is its
  // label.
  std::ofstream(FDir.file("song.rtf")) << "{\\rtf1\\ansi Verse 1\\par Morning has come\\par\\par Chorus\\par "
                                          "Sing to the Lord\\par}";
  ASSERT_EQ(test::RunProbe("zvprobe-storage", {"addsong", data, "Labelled", "Ann", FDir.file("song.rtf")})
                .exit_code,
            0);
  const test::ProcessResult r =
      test::RunProbe("zvprobe-libraries", {"slides", "song:" + data + ":1", "--mode", "none"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("row 1: slide_no=1 title=\"Verse 1\" bk=0x00FF6633 tx=0x00FFFFFF"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("row 2: slide_no=2 title=\"Chorus\" bk=0x00663399 tx=0x00FFFFFF"), std::string::npos)
      << r.out;
}

TEST_F(SlidesProbe, MovesAreMoveSlideStepsAndDeletingAllInTheEditorLeavesOneSlide) {
  const std::string source = Fixture(5);
  // The numbers are rows, not slide ids, and the moved rows land in front of the target row. From
  // 1,2,3,4,5 the first move gives 3,4,1,2,5; rows 4 and 5 are then slides 2 and 5, so the second
  // gives 2,5,3,4,1.
  const test::ProcessResult r = test::RunProbe(
      "zvprobe-libraries",
      {"slides", source, "--mode", "edit", "--ops", Script("move 1,2 5\nmove 4,5 1\ndelete 1,2,3,4,5\n")});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  EXPECT_NE(r.out.find("> move 1,2 5\nslides: 3,4,1,2,5\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("> move 4,5 1\nslides: 2,5,3,4,1\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("undo: \"Move Slide\""), std::string::npos);
  // A slide without a title keeps the title empty, and its name comes as a placeholder numbered by
  // its row.
  EXPECT_NE(r.out.find("row 1: slide_no=1 title=\"\" bk=0x1FFFFFFF tx=0x20000000 placeholder=\"Slide 1\""),
            std::string::npos);
  // The rows are printed again after each edit, so the checks on the delete start at its echo; a
  // search from the top would find the \"row 2:\" of the earlier lists.
  const size_t last = r.out.rfind("> delete");
  ASSERT_NE(last, std::string::npos);
  EXPECT_NE(r.out.find("undo: \"Create Slide\"", last), std::string::npos) << r.out.substr(last);
  EXPECT_EQ(r.out.find("row 2:", last), std::string::npos) << "one new slide";
}

TEST_F(SlidesProbe, DeletingAllInPartialModeIsRefused) {
  const test::ProcessResult r = test::RunProbe(
      "zvprobe-libraries", {"slides", Fixture(3), "--mode", "partial", "--ops", Script("delete 1,2,3\n")});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  // Unlike the editor, which puts a new slide in place of the last ones, partial mode turns the
  // whole delete down and keeps all three slides.
  EXPECT_NE(r.out.find("deleted: refused\nslides: 1,2,3\n"), std::string::npos) << r.out;
}

TEST_F(SlidesProbe, AScheduleItemsSlidesAndTheSameHashNotReloading) {
  const std::string schedule = FDir.file("schedule/main.db");
  ASSERT_EQ(test::RunProbe("zvprobe-libraries", {"schedule-fixture", schedule}).exit_code, 0);
  const test::ProcessResult r =
      test::RunProbe("zvprobe-libraries", {"slides", "schedule:" + schedule + ":1", "--mode", "partial", "--ops",
                                           Script("refresh a\nrefresh a\nrefresh b\n")});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(test::ProbeValue(r.out, "count"), "4");
  // The second argument of a refresh is the hash of the item's content: the first \"a\" loads the
  // rows, the repeated one finds the same hash and leaves them, and \"b\" loads again.
  EXPECT_NE(r.out.find("> refresh a\nreloaded: yes"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("> refresh a\nreloaded: no"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("> refresh b\nreloaded: yes"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("selection: - focused=0"), std::string::npos);
}

TEST_F(SlidesProbe, HostileArgumentsAreErrors) {
  const std::string source = Fixture(1);
  // In order: no mode, an unknown mode, an unknown kind of source, a file that is not there, an
  // output size out of range, a negative zoom, and a move of row 9 in a list of one slide. Each
  // must end with exit code 1, so a crash or a silent success fails the case.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"slides", source}, {"slides", source, "--mode", "bogus"},
        {"slides", "nowhere:x", "--mode", "none"}, {"slides", "db:/nonexistent.db", "--mode", "none"},
        {"slides", source, "--mode", "none", "--output", "99999x2"}, {"slides", source, "--mode", "none", "--zoom", "-1"},
        {"slides", source, "--mode", "edit", "--ops", Script("move 9 1\n")}}) {
    const test::ProcessResult r = test::RunProbe("zvprobe-libraries", args);
    EXPECT_EQ(r.exit_code, 1) << args.back() << r.out;
  }
}

TEST_F(SlidesProbe, TheFourLayoutsEqualTheirGoldens) {
  const std::string source = Fixture(3);
  struct Case {
    std::vector<std::string> Options;
    const char* Name;
  };
  for (const Case& c : {Case{{"--mode", "none", "--next", "first"}, "thumbnail.png"},
                        Case{{"--mode", "none", "--text"}, "ledger.png"},
                        Case{{"--mode", "edit"}, "editor.png"},
                        Case{{"--mode", "theme"}, "theme.png"}}) {
    // The painted file bears the golden's name, as the comparison looks for the same name in the
    // test's folder and among the \"slides\" goldens.
    const std::string made = FDir.file(c.Name);
    std::vector<std::string> args = {"slides", source};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    args.insert(args.end(), {"--paint", made});
    const test::ProcessResult r = test::RunProbe("zvprobe-libraries", args);
    ASSERT_EQ(r.exit_code, 0) << r.out;
    test::ExpectGoldenPictures(FDir.path(), "slides", {c.Name});
  }
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// The builder's thread renders every slide on the software device through
// the list's hidden display control.
TEST_F(SlidesProbe, EverySlideGetsItsRenderedThumbnail) {
  const test::ProcessResult r =
      test::RunProbe("zvprobe-libraries", {"slides", Fixture(5), "--mode", "none", "--thumbs"});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  // The first number counts the slides that got a picture, so one slide left without it fails the
  // test.
  EXPECT_EQ(test::ProbeValue(r.out, "thumbnails"), "5 of 5") << r.out;
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// A song of a data folder's library as the list's source, with drops of
// the song library's rows and a theme library's theme applied.
class SlidesProbeSongs : public SlidesProbe {
 protected:
  // Builds a data folder with two songs and one theme, which the scripts below name by row: songs
  // 1 and 2, theme 1.
  void SetUp() override {
    ASSERT_EQ(test::RunProbe("zvprobe-storage", {"createdb", Data(), "en_US"}).exit_code, 0);
    const std::string rtf = FDir.file("song.rtf");
    // Two empty paragraphs part the text into three slides. Both songs use it, so each song adds
    // three slides wherever it is dropped.
    test::WriteFile(rtf, "{\\rtf1\\ansi Amazing grace\\par\\par How sweet\\par\\par Through many\\par}");
    for (const char* title : {"Grace", "Vision"})
      ASSERT_EQ(test::RunProbe("zvprobe-storage", {"addsong", Data(), title, "Newton", rtf}).exit_code, 0);
    const test::ProcessResult theme =
        test::RunProbe("zvprobe-libraries", {"pres-list", Data(), "themes", Script("new Dark\n")});
    ASSERT_EQ(theme.exit_code, 0) << theme.out;
    // The scripts use theme 1, so the new theme's row must really be 1 before they run.
    ASSERT_EQ(test::ProbeValue(theme.out, "new"), "1");
  }
  std::string Data() const { return FDir.file("data"); }
  // The probe's output from an op's echo to the next one.
  static std::string After(const std::string& Out, const std::string& Op) {
    // The line break after the op keeps an op from matching a longer one that starts the same way.
    // An op that was not echoed gives an empty text, in which the callers' searches then fail.
    const size_t at = Out.find("> " + Op + "\n");
    if (at == std::string::npos) return "";
    // The cut falls before the line break that leads to the next op, so the block's last line has
    // none, except for the script's last op, whose block runs to the end of the output.
    const size_t next = Out.find("\n> ", at + 1);
    return Out.substr(at, next == std::string::npos ? std::string::npos : next - at);
  }
};

TEST_F(SlidesProbeSongs, SongDropsGoInOnlyBetweenSlidesSelectedAndAThemeReachesEverySlide) {
  const test::ProcessResult r = test::RunProbe(
      "zvprobe-libraries", {"slides", "song:" + Data() + ":1", "--mode", "edit", "--ops",
                            Script("drop songs 1,2 2 on\ndrop songs 1,2 2 between\ntheme 1 all\n")});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "count"), "3");
  const std::string onto = After(r.out, "drop songs 1,2 2 on");
  // Two songs onto a slide add nothing, and the selection stays on row 1.
  EXPECT_NE(onto.find("dropped: 0\n"), std::string::npos) << onto;
  EXPECT_NE(onto.find("selection: 1 focused=1\n"), std::string::npos) << onto;
  const std::string between = After(r.out, "drop songs 1,2 2 between");
  EXPECT_NE(between.find("dropped: 6\n"), std::string::npos) << between;
  // Two songs of three slides each make six, which go in at row 2 and so fill rows 2 to 7; all are
  // selected, with the focus on the first.
  EXPECT_NE(between.find("selection: 2,3,4,5,6,7 focused=2\n"), std::string::npos) << between;
  EXPECT_NE(between.find("undo: \"Add Presentation\""), std::string::npos) << between;
  const std::string theme = After(r.out, "theme 1 all");
  EXPECT_NE(theme.find("theme: applied\n"), std::string::npos) << theme;
  std::string dark;
  // The song's own three slides and the six dropped ones make nine, and each must name the theme's
  // master.
  for (int i = 0; i < 9; ++i) dark += (i ? "," : "") + std::string("\"Dark\"");
  EXPECT_NE(theme.find("masters: " + dark + "\n"), std::string::npos) << theme;
  EXPECT_NE(theme.find("undo: \"Update Theme\""), std::string::npos) << theme;
}

TEST_F(SlidesProbeSongs, MissingSongsRowsAndDataFoldersAreErrors) {
  const std::string db = Fixture(2);
  // The first three fail on the source: a song row that is not there, a folder that is not there,
  // and no row at all. The next three fail in the script: a missing song, an unknown drop place
  // and a missing theme. The last has a package as its source and no --data, so its drop has no
  // library to take songs from.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"slides", "song:" + Data() + ":99", "--mode", "none"},
        {"slides", "song:" + FDir.file("nowhere") + ":1", "--mode", "none"},
        {"slides", "song:" + Data(), "--mode", "none"},
        {"slides", "song:" + Data() + ":1", "--mode", "edit", "--ops", Script("drop songs 7 1 between\n")},
        {"slides", "song:" + Data() + ":1", "--mode", "edit", "--ops", Script("drop songs 1 1 sideways\n")},
        {"slides", "song:" + Data() + ":1", "--mode", "edit", "--ops", Script("theme 5 all\n")},
        {"slides", db, "--mode", "edit", "--ops", Script("drop songs 1 1 between\n")}}) {
    const test::ProcessResult r = test::RunProbe("zvprobe-libraries", args);
    EXPECT_EQ(r.exit_code, 1) << args[1] << " " << args.back() << r.out;
  }
  // A package's presentation takes its drops' data folder from --data.
  const test::ProcessResult withData = test::RunProbe(
      "zvprobe-libraries", {"slides", db, "--mode", "edit", "--data", Data(), "--ops", Script("theme 1 2\n")});
  ASSERT_EQ(withData.exit_code, 0) << withData.out << withData.err;
  EXPECT_NE(withData.out.find("theme: applied\n"), std::string::npos) << withData.out;
  // The theme went to slide 2 of two, so its master stands last in the line, after the comma that
  // follows the first slide's.
  EXPECT_NE(withData.out.find(",\"Dark\"\n"), std::string::npos) << withData.out;
}

}  // namespace
}  // namespace zv
