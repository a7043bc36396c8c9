// The font options and transition popups on a display of their own (Xvfb):
// each runs its own loop under a button of a shown window until it is
// closed, and the transition picker opens nested inside the transition
// popup and closes alone after its choice.
#include <gtest/gtest.h>

#include <fstream>

#include "xvfb.h"
#include "zv_test_support.h"

namespace zv {
namespace {

TEST(PopupsOnScreen, TheFontPopupRunsItsLoopUntilClosed) {
  test::XvfbServer x;
  if (x.Display().empty()) GTEST_SKIP() << "Xvfb is not installed";
  test::XcbProbeEnv env(x.Display());
  const test::ProcessResult r = test::RunProbe(
      "zvprobe-settings", {"fontpopup", "SONG/CONTENT_SONG", "102", "--relative", "0.08", "--show", "drag",
                           "TrackBar_FontSize", "97"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "popups open"), "1");
  EXPECT_EQ(test::ProbeValue(r.out, "popup 1 x_window").rfind("mapped ", 0), 0u) << r.out;
  EXPECT_EQ(test::ProbeValue(r.out, "popup closed"), "1");
  EXPECT_NE(r.out.find("working Text_Style_102/Font_Relative_Size: 1\n"), std::string::npos) << r.out;
}

TEST(PopupsOnScreen, ThePickerOpensNestedAndClosesAlone) {
  test::XvfbServer x;
  if (x.Display().empty()) GTEST_SKIP() << "Xvfb is not installed";
  test::XcbProbeEnv env(x.Display());
  test::TempDir dir;
  std::ofstream(dir.file("fade.fx")) << "/// <uid>test.fade</uid>\n/// <title>Fade</title>\n/// <trantype>2D</trantype>\n"
                                        "float4 PS() : COLOR0 { return float4(1.0, 1.0, 1.0, 1.0); }\ntechnique T { pass P0 { PixelShader = compile ps_2_0 PS(); } }\n";
  const test::ProcessResult r =
      test::RunProbe("zvprobe-settings", {"transition", "--show", "--fx", dir.file("fade.fx")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "popups open"), "2");
  for (const char* popup : {"popup 1 x_window", "popup 2 x_window"})
    EXPECT_EQ(test::ProbeValue(r.out, popup).rfind("mapped ", 0), 0u) << popup << "\n" << r.out;
  EXPECT_EQ(test::ProbeValue(r.out, "picker closed, popups open"), "1");
  EXPECT_EQ(test::ProbeValue(r.out, "popup closed"), "1");
  EXPECT_NE(r.out.find("working UID: \"test.fade\"\n", r.out.find("popup closed")), std::string::npos) << r.out;
}

}  // namespace
}  // namespace zv
