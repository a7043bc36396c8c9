// The output probe's show on an X server of its own (3840 x 1080, two
// fake 1920 x 1080 monitors): the output window lands on the second
// monitor and shows what the headless show paints for the same slide; the
// preview window shows its shrunk copy; a single click steps only once the
// double-click time has run out, a double click does not, a right click
// goes back.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "support/shared_show_library.h"
#include "xvfb.h"

namespace zv {
namespace {

const char* const kMonitors = "0,0,1920,1080,primary;1920,0,1920,1080";

// The largest difference of any channel of any pixel; -1 when the sizes
// differ or a picture does not load.
int LargestDifference(const std::string& A, const std::string& B) {
  QImage a(QString::fromStdString(A)), b(QString::fromStdString(B));
  if (a.isNull() || b.isNull() || a.size() != b.size()) return -1;
  a = a.convertToFormat(QImage::Format_RGB32);
  b = b.convertToFormat(QImage::Format_RGB32);
  int largest = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* pa = reinterpret_cast<const uint8_t*>(a.constScanLine(y));
    const auto* pb = reinterpret_cast<const uint8_t*>(b.constScanLine(y));
    for (int i = 0; i < a.width() * 4; ++i)
      if (i % 4 != 3) largest = std::max(largest, std::abs(int(pa[i]) - int(pb[i])));
  }
  return largest;
}

class ShowProbeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Library = new test::TSharedShowLibrary; }
  static void TearDownTestSuite() {
    delete Library;
    Library = nullptr;
  }
  test::ProcessResult Show(const std::string& Display, const std::vector<std::string>& Args) {
    test::XcbProbeEnv env(Display);
    std::vector<std::string> args = {"show", Library->Library};
    args.insert(args.end(), Args.begin(), Args.end());
    args.insert(args.end(), {"--monitors", kMonitors});
    return test::RunProbe("zvprobe-output", args);
  }
  static inline test::TSharedShowLibrary* Library = nullptr;
  test::TempDir Out;
};

TEST_F(ShowProbeTest, TheOutputLandsOnItsMonitorAndShowsTheHeadlessShowsSlide) {
  test::XvfbServer x({}, "3840x1080x24");
  if (x.Display().empty()) GTEST_SKIP() << "no Xvfb";
  const test::ProcessResult shown =
      Show(x.Display(), {"First", "--output", "2", Out.file("out.png"), "--preview", Out.file("preview.png")});
  ASSERT_EQ(shown.exit_code, 0) << shown.err;
  EXPECT_EQ(test::ProbeValue(shown.out, "window"), "1920x1080+1920+0");
  EXPECT_EQ(test::ProbeValue(shown.out, "slide"), "1");

  const test::ProcessResult headless = test::RunProbe(
      "zvprobe-renderer", {"show", Library->Library, "First", Out.file("headless"), "--seconds-per-slide", "0",
                           "--size", "1920x1080"});
  ASSERT_EQ(headless.exit_code, 0) << headless.err;
  EXPECT_LE(LargestDifference(Out.file("out.png"), Out.file("headless/slide-1.png")), 2)
      << "the X server holds what the renderer painted";
  const int preview = LargestDifference(Out.file("preview.png"), test::TestData("show-preview-first.png"));
  EXPECT_GE(preview, 0) << "a 640 x 360 preview";
  EXPECT_LE(preview, 2) << "the shrink filter's copy";
}

TEST_F(ShowProbeTest, ASingleClickStepsAfterTheDoubleClickTimeADoubleClickDoesNotARightClickGoesBack) {
  test::XvfbServer x({}, "3840x1080x24");
  if (x.Display().empty()) GTEST_SKIP() << "no Xvfb";
  struct Case {
    const char* Click;
    const char* AtRelease;
    const char* After;
  };
  for (const Case& c : {Case{"single", "1", "2"}, Case{"double", "1", "1"}, Case{"right", "2", "1"}}) {
    SCOPED_TRACE(c.Click);
    const test::ProcessResult shown =
        Show(x.Display(), {"Second", "--output", "2", Out.file(std::string(c.Click) + ".png"), "--click", c.Click});
    ASSERT_EQ(shown.exit_code, 0) << shown.err;
    EXPECT_EQ(test::ProbeValue(shown.out, "slide_at_release"), c.AtRelease);
    EXPECT_EQ(test::ProbeValue(shown.out, "slide"), c.After);
  }
}

TEST_F(ShowProbeTest, BadArgumentsAreErrors) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"First", "--output", "2"}, {"First", Out.file("a.png")},
        {"First", "--output", "2", Out.file("a.png"), "--click", "triple"}}) {
    const test::ProcessResult shown = test::RunProbe("zvprobe-output", [&] {
      std::vector<std::string> a = {"show", Library->Library};
      a.insert(a.end(), args.begin(), args.end());
      return a;
    }());
    EXPECT_EQ(shown.exit_code, 1);
    EXPECT_EQ(shown.err.rfind("error:", 0), 0u) << shown.err;
  }
}

}  // namespace
}  // namespace zv
