// The inspector's style popups on the test's own X server: the real popup
// drops down under its combo, a click on a style button closes it and the
// preset goes out.
#include <gtest/gtest.h>

#include <string>

#include "outline_song_library.h"
#include "xvfb.h"

namespace zv {
namespace {

TEST(XInspectorPages, TheShadowAndReflectionPopupsSendTheirPresets) {
  test::XvfbServer x;
  if (x.Display().empty()) GTEST_SKIP() << "no Xvfb";
  test::XcbProbeEnv env(x.Display());
  test::TempDir dir;
  outlinetest::MakeSongLibrary(dir, {outlinetest::kFourSlideSongRTF});
  const std::string script = dir.file("script.txt");
  test::WriteFile(script, "select 0 1\ndrop shadow 5\ndrop reflection 0\n");
  const test::ProcessResult run = test::RunProbe("zv_editor_testhost", {"pages", dir.file("data"), "song", "1", script});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("undo: Shadow Selection\nsent: Shadow Enabled dtBoolean True 0\nsent: Shadow Angle dtInt 0 0\n"
                         "sent: Shadow Offset dtInt 0 0\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("sent: Reflection Enabled dtBoolean False 0\nsent: Reflection Size dtInt 40 0\n"
                         "sent: Reflection Distance dtInt 0 0\nsent: Reflection Blur dtInt 0 0\n"
                         "sent: Reflection Opacity dtInt 60 0\n"),
            std::string::npos)
      << run.out;
}

}  // namespace
}  // namespace zv
