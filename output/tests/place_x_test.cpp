// Output windows on an X server of the test's own (3840 x 1080, two fake
// monitors of 1920 x 1080): the rectangles the server holds, the window
// states that keep them off the task bar and pager, and the stacking
// behind the main window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xvfb.h"
#include "zv_test_support.h"

namespace zv {
namespace {

TEST(PlaceOnX, OutputWindowsSitAtExactPixelsOffTheTaskBarBehindTheMainWindow) {
  test::XvfbServer x({}, "3840x1080x24");
  if (!x.Ok()) GTEST_SKIP() << "no Xvfb";
  test::XcbProbeEnv env(x.Display());
  struct Case {
    const char* Output;
    const char* Alpha;
    const char* Margins;
    const char* OutputRect;
    const char* AlphaRect;
    const char* OutputSize;
  } cases[] = {
      {"2", "2", "0,0,0,0", "960x1080+1920+0", "960x1080+2880+0", "960x1080+1920+0"},
      {"2", "1", "10,20,30,40", "1920x1080+1920+0", "1920x1080+0+0", "1880x1020+1930+20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Output) + "/" + c.Alpha);
    auto r = test::RunProbe("zvprobe-output", {"place", "--monitors", "0,0,1920,1080,primary;1920,0,1920,1080",
                                               "--output", c.Output, "--alpha", c.Alpha, "--margins", c.Margins,
                                               "--show"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(test::ProbeValue(r.out, "x_output_rect"), c.OutputRect);
    EXPECT_EQ(test::ProbeValue(r.out, "x_alpha_rect"), c.AlphaRect);
    EXPECT_EQ(test::ProbeValue(r.out, "output_size"), c.OutputSize);
    EXPECT_EQ(test::ProbeValue(r.out, "x_states"), "_NET_WM_STATE_SKIP_TASKBAR _NET_WM_STATE_SKIP_PAGER");
    EXPECT_EQ(test::ProbeValue(r.out, "x_below_main"), "1");
    EXPECT_EQ(test::ProbeValue(r.out, "x_layered_mapped"), "0");  // no compositor on the test's server
  }
}

// The overlay over a slide show: mapped over the output area only while a
// compositor runs.
TEST(PlaceOnX, TheOverlayIsMappedOnlyUnderACompositor) {
  if (!test::HasCommand("xcompmgr")) GTEST_SKIP() << "no xcompmgr";
  test::XvfbServer x({}, "3840x1080x24");
  if (!x.Ok()) GTEST_SKIP() << "no Xvfb";
  test::XcbProbeEnv env(x.Display());
  const std::vector<std::string> args{"place",    "--monitors", "0,0,1920,1080,primary;1920,0,1920,1080",
                                      "--output", "2",          "--margins",
                                      "10,20,30,40", "--show",  "--viewport",
                                      "powerpoint"};
  auto bare = test::RunProbe("zvprobe-output", args);
  ASSERT_EQ(bare.exit_code, 0) << bare.err;
  EXPECT_EQ(test::ProbeValue(bare.out, "x_composition"), "0");
  EXPECT_EQ(test::ProbeValue(bare.out, "x_layered_mapped"), "0");

  test::BackgroundProgram compositor({"xcompmgr", "-d", x.Display()});
  ASSERT_TRUE(compositor.Ok());
  test::ProcessResult composed;
  for (int attempt = 0; attempt < 50; ++attempt) {  // until xcompmgr holds the selection
    composed = test::RunProbe("zvprobe-output", args);
    ASSERT_EQ(composed.exit_code, 0) << composed.err;
    if (test::ProbeValue(composed.out, "x_composition") == "1") break;
  }
  ASSERT_EQ(test::ProbeValue(composed.out, "x_composition"), "1");
  EXPECT_EQ(test::ProbeValue(composed.out, "x_layered_mapped"), "1");
  EXPECT_EQ(test::ProbeValue(composed.out, "x_layered_rect"), "1880x1020+1930+20");
  EXPECT_EQ(test::ProbeValue(composed.out, "x_output_rect"), "1920x1080+1920+0");
}

}  // namespace
}  // namespace zv
