/*
 * Runs the probe program as a separate process and checks the fields it prints for a lyrics file,
 * a failed page result and the page script.
 */
#include <gtest/gtest.h>

#include "zv_test_support.h"

namespace zv {
namespace {

TEST(SongParserProbe, PrintsTheFieldsAndNoObjectOutlivesItsRelease) {
  test::TempDir dir;
  test::WriteFile(dir.file("song.txt"),
                  "Amazing Grace\r\n\r\nVerse 1\r\nAmazing grace\r\nCCLI Song # 22025\r\nJohn Newton\r\n"
                  "Public Domain\r\nFor use solely with the SongSelect Terms of Use.\r\n");
  test::ProcessResult r = test::RunProbe("zvprobe-songparser", {"lyrics", dir.file("song.txt")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "valid"), "1");
  EXPECT_EQ(test::ProbeValue(r.out, "song_number"), "22025");
  // The probe prints line breaks as visible \r and \n, so the expected text holds backslashes.
  EXPECT_EQ(test::ProbeValue(r.out, "words"), "Verse 1\\r\\nAmazing grace");
  // Printed by the probe after its Release, so 0 shows that the object was really destroyed.
  EXPECT_EQ(test::ProbeValue(r.out, "objects"), "0");
  r = test::RunProbe("zvprobe-songparser", {"pageresult", R"({"LyricGrabSuccess":false,"LyricGrabError":"wrong url: x"})"});
  EXPECT_EQ(test::ProbeValue(r.out, "valid"), "0");
  EXPECT_EQ(test::ProbeValue(r.out, "error"), "wrong url: x");
  EXPECT_EQ(test::ProbeValue(r.out, "objects"), "0");
  r = test::RunProbe("zvprobe-songparser", {"script"});
  EXPECT_NE(r.out.find("viewlyrics"), std::string::npos);
}

}  // namespace
}  // namespace zv
