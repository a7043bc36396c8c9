// The schedule list control as the probe paints it over the test schedule:
// the compact layout, zoom 0 and 100, and the schedule-check view equal
// goldens made on our stack, and each zoom's thumbnail sizes.
#include <gtest/gtest.h>

#include <QImage>

#include "zv_test_support.h"

namespace zv {
namespace {

bool Has(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }

std::string Probe(const std::vector<std::string>& Args) {
  // These four objects stay in scope until the function returns, so the settings are in place
  // while the probe runs.
  const test::ScopedEnv fonts("FONTCONFIG_FILE", test::SourceRoot() + "/textengine/tests/data/fonts.conf");
  const test::ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
  const test::ScopedEnv zone("TZ", "UTC");
  const test::ScopedEnv locale("LC_ALL", "C");
  const test::ProcessResult r = test::RunProbe("zvprobe-libraries", Args);
  // A non-fatal check is used because GoogleTest's ASSERT macros need a function returning void.
  // After a failure the caller still gets whatever was printed.
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return r.out;
}

class ScheduleListPaint : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so each one has the probe write the
  // schedule into its own directory.
  void SetUp() override {
    FFile = FDir.file("schedule/main.db");
    Probe({"schedule-fixture", FFile});
  }
  test::TempDir FDir;
  std::string FFile;
};

TEST_F(ScheduleListPaint, ThumbnailsAreBuiltAtOneSizeWhateverTheZoom) {
  struct Case {
    const char* Zoom;
    const char* Cell;
  };
  // Each cell size keeps the 4:3 shape of the 256x192 build size: 56 * 3/4 = 42 and 152 * 3/4 =
  // 114.
  for (const Case c : {Case{"-1", "28x21"}, Case{"0", "56x42"}, Case{"100", "152x114"}}) {
    SCOPED_TRACE(c.Zoom);
    const std::string out = Probe({"schedule", FFile, "--zoom", c.Zoom});
    // The trailing newline pins the end of the value, so 256x1920 would not match.
    EXPECT_TRUE(Has(out, "build: 256x192\n")) << out;
    EXPECT_TRUE(Has(out, std::string("cell Presentation: ") + c.Cell + "\n")) << out;
    EXPECT_TRUE(Has(out, std::string("cell Slide: ") + c.Cell + "\n")) << out;
  }
}

TEST_F(ScheduleListPaint, PaintingsEqualTheGoldens) {
  struct Case {
    const char* Golden;
    std::vector<std::string> Options;
  };
  const Case cases[] = {
      {"schedule-zoom-compact", {"--zoom", "-1"}},
      {"schedule-zoom-0", {"--zoom", "0"}},
      {"schedule-zoom-100", {"--zoom", "100"}},
      {"schedule-check", {"--check"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Golden);
    const std::string out = FDir.file(std::string(c.Golden) + ".png");
    std::vector<std::string> args = {"schedule", FFile};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    args.insert(args.end(), {"--paint", out, "300x400"});
    Probe(args);
    const QImage got(QString::fromStdString(out));
    const QImage want(QString::fromStdString(test::TestData(std::string(c.Golden) + ".png")));
    // Two null images compare equal in Qt, so without these checks a painting and a golden that
    // both failed to load would pass.
    ASSERT_FALSE(got.isNull());
    ASSERT_FALSE(want.isNull());
    // Both sides are brought to one pixel format first, then compared exactly, with no tolerance.
    EXPECT_EQ(got.convertToFormat(QImage::Format_ARGB32), want.convertToFormat(QImage::Format_ARGB32));
  }
}

TEST_F(ScheduleListPaint, BadOptionsAreErrors) {
  // Probe() expects exit code 0, so this test runs the program directly and sets the platform
  // itself.
  const test::ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"schedule", FFile, "--zoom", "-2"},
        std::vector<std::string>{"schedule", FFile, "--paint", "x.png", "300"},
        std::vector<std::string>{"schedule", FFile, "--paint", "x.png", "0x10"},
        // Past an int: refused, not wrapped to zoom 0 or row 1.
        std::vector<std::string>{"schedule", FFile, "--zoom", "4294967296"},
        std::vector<std::string>{"schedule", FFile, "--info", "4294967297"},
        std::vector<std::string>{"schedule", FFile, "--info", "1x"}}) {
    const test::ProcessResult r = test::RunProbe("zvprobe-libraries", args);
    EXPECT_EQ(r.exit_code, 1) << args[2] << " " << args[3];
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(r.err.rfind("error:", 0), 0u) << r.err;
  }
}

}  // namespace
}  // namespace zv
