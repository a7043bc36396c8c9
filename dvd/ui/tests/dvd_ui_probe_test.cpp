// zvprobe-dvdui clip-edit over a fresh library, the DVD tests' authored disc
// copied into a folder that the drive list file puts in a drive, played by
// the program's own DVD player: a clip marked in title 1 (chosen on the
// disc's menu) and its rows, a rerun on the stored row replacing them, and
// OK without marks writing nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dvd_test_support.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// The value of NAME in the first line starting with PREFIX ("name=value"
// words); empty when there is none.
std::string Field(const std::string& Out, const std::string& Prefix, const std::string& Name) {
  std::istringstream lines(Out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(Prefix, 0) != 0) continue;
    std::istringstream words(line);
    for (std::string word; words >> word;)
      if (word.rfind(Name + "=", 0) == 0) return word.substr(Name.size() + 1);
  }
  return "";
}

int64_t Number(const std::string& Text) { return Text.empty() ? -1 : std::stoll(Text); }

class DVDUiProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(test::RunProbe("zvprobe-storage", {"createdb", Dir.file("data"), "en_US"}).exit_code, 0);
    const char* own = std::getenv("ZV_TEST_DATA");
    const std::string kept = own ? own : "";
    setenv("ZV_TEST_DATA", ZV_DVD_TEST_DATA, 1);
    std::filesystem::create_directories(Dir.file("disc"));
    test::CopyVideoTS(Dir.file("disc"));
    if (own)
      setenv("ZV_TEST_DATA", kept.c_str(), 1);
    else
      unsetenv("ZV_TEST_DATA");
    std::ofstream(Dir.file("drives.json"))
        << R"({"drives": [{"node": "/dev/sr0", "name": "A"}, {"node": "/dev/sr1", "name": "B", "label": "SUNDAY", )"
        << R"("mount": ")" << Dir.file("disc") << R"("}]})";
  }
  std::string Run(const std::vector<std::string>& Extra, const std::string& Script) {
    std::vector<std::string> args = {"clip-edit", Dir.file("data")};
    args.insert(args.end(), Extra.begin(), Extra.end());
    for (const std::string& a : {std::string("--drives"), Dir.file("drives.json"), std::string("--script"), Script})
      args.push_back(a);
    const test::ProcessResult r = test::RunProbe("zvprobe-dvdui", args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r.out;
  }
  test::TempDir Dir;
};

TEST_F(DVDUiProbe, ClipEditStoresTheRowsAndARerunReplacesThem) {
  const std::string out = Run({}, "drive sr1; key enter; wait 1; markin; seek 4; markout; name X; disc Y; ok");
  // The first drive is empty; the disc's menu, then its first button's title.
  EXPECT_NE(out.find("playing: 0 status: Please insert a DVD\n> drive sr1\nplaying: 1"), std::string::npos) << out;
  EXPECT_NE(out.find("> key enter\nediting: 0\ntitle: 1 chapter: 1 duration: 59600000"), std::string::npos) << out;
  EXPECT_NE(out.find("saved: yes"), std::string::npos) << out;
  EXPECT_NE(out.find("dvd_media: 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("title=X clip_title=1 "), std::string::npos) << out;
  EXPECT_EQ(Field(out, "media_dvd:", "clip_segment_duration"), "59600000") << out;
  EXPECT_EQ(Field(out, "media_dvd:", "disk_name"), "Y") << out;
  // Marked where the disc played: about a second in, and at the seek to 4 s.
  const int64_t start = Number(Field(out, "media_dvd:", "start_pos"));
  const int64_t end = Number(Field(out, "media_dvd:", "end_pos"));
  EXPECT_GT(start, 5000000) << out;
  EXPECT_LT(start, 30000000) << out;
  EXPECT_GE(end, 35000000) << out;
  EXPECT_LE(end, 59600000) << out;
  EXPECT_GE(end - start, 10000000) << out;
  // The navigator's states of the segment and the clip are stored.
  EXPECT_EQ(Field(out, "dvd_pc:", "os_ver"), "77") << out;
  EXPECT_GT(Number(Field(out, "dvd_pc:", "segment_bytes")), 0) << out;
  EXPECT_GT(Number(Field(out, "dvd_pc:", "clip_bytes")), 0) << out;

  // The stored clip finds its disc in its drive; the whole segment replaces
  // the marks.
  const std::string again = Run({"1"}, "segment; name X2; ok");
  EXPECT_NE(again.find("playing: 1"), std::string::npos) << again;
  EXPECT_NE(again.find("dvd_media: 1\n"), std::string::npos) << again;
  EXPECT_NE(again.find("title=X2"), std::string::npos) << again;
  EXPECT_EQ(Field(again, "media_dvd:", "end_pos"), "59600000") << again;
  EXPECT_EQ(again.find("dvd_pc:", again.find("dvd_pc:") + 1), std::string::npos) << "one dvd_pc row";

  const std::string none = Run({}, "drive sr1; ok");
  EXPECT_NE(none.find("message: You have not marked or selected any clip positions to save."), std::string::npos);
  EXPECT_NE(none.find("saved: no"), std::string::npos);
  EXPECT_NE(none.find("title=X2"), std::string::npos) << "the stored item is untouched";
}

// A drive list that cannot be read is an error naming it, not an empty list.
TEST_F(DVDUiProbe, AFaultyDriveListIsAnError) {
  std::ofstream(Dir.file("drives.json"), std::ios::trunc) << "{";
  const test::ProcessResult r = test::RunProbe(
      "zvprobe-dvdui", {"clip-edit", Dir.file("data"), "--drives", Dir.file("drives.json"), "--script", "ok"});
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.err.find("drives.json"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace zv
