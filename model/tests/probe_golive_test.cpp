// The model probe's golive and editview commands: a 500 ms linear blend a
// quarter second in equals its golden half cross-fade, black holds a new
// slide until it is left and only the second of two requests is painted,
// and the editor's page equals its goldens at zoom 1 and 1.5 (shadow radius
// 10 and 15) with a zero-width rubber band drawing nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zv_test_support.h"

namespace zv::test {
namespace {

TEST(GoLiveProbe, AHalfSecondLinearBlendAQuarterSecondInIsTheGoldenHalfCrossFade) {
  TempDir dir;
  const ProcessResult result = RunProbe("zvprobe-model", {"golive", TestData("golive/crossfade.txt"), dir.path()});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(result.out.find("> tick 250\n"), std::string::npos);
  EXPECT_NE(result.out.find("active show.2 last show.1 paused - black 0 logo 0 clear 0 transition hxDXBlend 0.50\n"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(ReadFile(dir.file("frame-003.png")), ReadFile(TestData("golive/crossfade.half.golden.png")));
}

TEST(GoLiveProbe, BlackHoldsTheNewSlideAndOnlyTheSecondOfTwoRequestsIsPainted) {
  TempDir dir;
  const ProcessResult result = RunProbe("zvprobe-model", {"golive", TestData("golive/requests.txt"), dir.path()});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::string& out = result.out;
  EXPECT_NE(out.find("> go lsSlide show 2\ncurrent show.2 prepare - paint show.2 active black.1"), std::string::npos)
      << out;
  EXPECT_NE(out.find("> frame\ncurrent show.2 prepare - paint - active black.1 last - paused show.2 black 1"),
            std::string::npos)
      << "black stays on screen";
  EXPECT_NE(out.find("> frame\ncurrent show.1 prepare - paint - active show.1 last show.2 "), std::string::npos)
      << "the last of two requests";
}

TEST(GoLiveProbe, BadScriptsAreRefusedWithTheirLine) {
  TempDir dir;
  const std::string script = dir.file("bad.txt");
  WriteFile(script, "pres show 1\ngo lsSlide show 4\n");
  const ProcessResult result = RunProbe("zvprobe-model", {"golive", script, dir.path()});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("line 2: no slide 4 in show"), std::string::npos) << result.err;
}

TEST(EditViewProbe, ThePageEqualsItsGoldensAtZoomOneAndOneAndAHalf) {
  const std::pair<const char*, const char*> cases[] = {{"1", "10"}, {"1.5", "15"}};
  for (const auto& [zoom, radius] : cases) {
    TempDir dir;
    const ProcessResult result = RunProbe("zvprobe-model", {"editview", zoom, dir.file("view.png")});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(ProbeValue(result.out, "shadow radius"), radius);
    EXPECT_EQ(ReadFile(dir.file("view.png")), ReadFile(TestData(std::string("golive/editview.") + zoom + ".golden.png")))
        << zoom;
  }
}

TEST(EditViewProbe, AZeroWidthRubberBandDrawsNothing) {
  TempDir dir;
  const ProcessResult result =
      RunProbe("zvprobe-model", {"editview", "1", dir.file("band.png"), "--band", "40", "30", "40", "200"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(ReadFile(dir.file("band.png")), ReadFile(TestData("golive/editview.1.golden.png")));
}

}  // namespace
}  // namespace zv::test
