// The probe's drawing suite and compiled-transition commands.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "zv_test_support.h"

namespace {

using zv::test::RunProbe;

TEST(ProbeDrawSuite, WritesThePicturesAndPrintsTheBlurWidths) {
  zv::test::TempDir dir;
  const auto r = RunProbe("zvprobe-render", {"drawsuite", dir.path()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The two widths stand in the ratio of the picture's sides: 188.24 / 141.18 is 640 / 480, about
  // 1.333. The radius is the same in both passes.
  EXPECT_NE(r.out.find("blur width 640x480 radius 50: pass 0 188.24, pass 1 141.18"), std::string::npos)
      << r.out;
  // Only the presence of each picture is checked here, not its pixels. A picture renamed in the
  // suite has to be renamed in this list as well.
  for (const char* name : {"rotated_quad", "nine_slice_tinted", "fill_rect", "mask_mode_1", "mask_mode_2",
                           "alpha_only", "texture_stages", "shrink_960x540", "blur_two_pass"})
    EXPECT_TRUE(std::filesystem::exists(dir.file(std::string(name) + ".png"))) << name;
}

TEST(ProbeDfx, MakeThenInfoPrintsTheHeaderAndTheParameters) {
  zv::test::TempDir dir;
  const std::string dfx = dir.file("wipe.dfx");
  const auto made =
      RunProbe("zvprobe-render", {"dfx", "make", zv::test::TestData("transitions/wipe.fx"), dfx});
  ASSERT_EQ(made.exit_code, 0) << made.err;
  // The second run is a separate process given only the compiled file, so whatever it prints must
  // have been stored there by the first.
  const auto info = RunProbe("zvprobe-render", {"dfx", "info", dfx});
  ASSERT_EQ(info.exit_code, 0) << info.err;
  // Each expected text ends in a newline, which pins the end of the line: the Reverse parameter,
  // for instance, must print nothing after its display name.
  for (const char* line :
       {"uid {6B2F0C1E-7A43-4F0B-9D51-2C8E3A1F5D07}\n", "title Soft wipe & fade\n", "type 2D\n",
        "Param00 Direction int displayname=\"Direction\" default=0 values=\"Left,Right,Up,Down\"\n",
        "Param01 EdgeWidth int displayname=\"Edge width\" default=10 min=0 max=50\n",
        "Param02 Reverse bool displayname=\"Reverse\"\n"})
    EXPECT_NE(info.out.find(line), std::string::npos) << line << info.out;
  EXPECT_NE(RunProbe("zvprobe-render", {"dfx", "info", dir.file("none.dfx")}).exit_code, 0);
}

}  // namespace

namespace {

TEST(ProbeGL, DrawsASlideAndATransitionsMiddleFrameOnBothDevicesAlike) {
  zv::test::TempDir dir;
  const auto r = RunProbe("zvprobe-render", {"gl", dir.path(), zv::test::TestData("transitions/crossfade.fx")});
  // The skip comes before the exit code is checked, so a machine without a GL device does not fail
  // the test whatever code the probe returns.
  if (r.out.find("renderer: none") != std::string::npos) GTEST_SKIP() << "no GL device: " << r.err;
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("device: "), std::string::npos) << r.out;
  // The probe compares the pictures of the two devices itself; the test reads its verdict and then
  // looks for the four files.
  EXPECT_NE(r.out.find("equal within tolerance: yes"), std::string::npos) << r.out;
  for (const char* name : {"gl-slide", "soft-slide", "gl-transition", "soft-transition"})
    EXPECT_TRUE(std::filesystem::exists(dir.file(std::string(name) + ".png"))) << name;
}

}  // namespace
