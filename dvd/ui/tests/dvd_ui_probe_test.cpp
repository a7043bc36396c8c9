// zvprobe-dvdui clip-edit over a fresh library, the DVD tests' authored disc
// in a fake drive and a scripted player: the marked clip's rows, a rerun on
// the stored row replacing them, and OK without marks writing nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "dvd_test_support.h"
#include "zv_test_support.h"

namespace zv {
namespace {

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
    std::ofstream(Dir.file("player.json"))
        << R"({"drives": ["sr1"], "titles": {"2": {"seconds": 60, "chapter": 3}}, "audio": 1, "subpicture": 2})";
  }
  std::string Run(const std::vector<std::string>& Extra, const std::string& Script) {
    std::vector<std::string> args = {"clip-edit", Dir.file("data")};
    args.insert(args.end(), Extra.begin(), Extra.end());
    for (const std::string& a : {std::string("--fake"), Dir.file("drives.json"), std::string("--dvd"),
                                 Dir.file("player.json"), std::string("--script"), Script})
      args.push_back(a);
    const test::ProcessResult r = test::RunProbe("zvprobe-dvdui", args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r.out;
  }
  test::TempDir Dir;
};

TEST_F(DVDUiProbe, ClipEditStoresTheRowsAndARerunReplacesThem) {
  const std::string out = Run({}, "drive sr1; domain 2; markin; seek 40; markout; name X; disc Y; ok");
  EXPECT_NE(out.find("saved: yes"), std::string::npos) << out;
  EXPECT_NE(out.find("dvd_media: 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("clip_title=2 clip_chapter=3 clip_angle=1 clip_audio=1 clip_subpicture=2 "
                     "clip_segment_start_pos=0 clip_segment_duration=600000000 clip_fps_flag=1 "
                     "start_pos=10000000 end_pos=400000000 disk_name=Y"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("dvd_pc: media=1 os_ver=77 segment=state:2:0 clip=state:2:7000000"), std::string::npos) << out;

  const std::string again = Run({"1"}, "segment; name X2; ok");
  EXPECT_NE(again.find("dvd_media: 1\n"), std::string::npos) << again;
  EXPECT_NE(again.find("title=X2"), std::string::npos) << again;
  EXPECT_EQ(again.find("dvd_pc:", again.find("dvd_pc:") + 1), std::string::npos) << "one dvd_pc row";

  const std::string none = Run({}, "drive sr1; ok");
  EXPECT_NE(none.find("message: You have not marked or selected any clip positions to save."), std::string::npos);
  EXPECT_NE(none.find("saved: no"), std::string::npos);
  EXPECT_NE(none.find("title=X2"), std::string::npos) << "the stored item is untouched";
}

}  // namespace
}  // namespace zv
