// Probe golive on a fixture home: a profile with two songs and a schedule
// of them, driven by a script; each line's report is checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app_env.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::ReportAfter;

TEST(GoLiveProbe, TheScriptSendsTheScheduleLiveAndReportsEveryOutput) {
  test::TempDir dir;
  const std::string home = dir.file("home");
  // The profile list is the computer's: each run gets its own, so the
  // fixture's profile is new also when the test is repeated.
  std::filesystem::create_directories(dir.file("common"));
  const test::ScopedEnv common("ZV_COMMON_APPDATA", dir.file("common"));
  for (const char* song : {"Morning", "Evening"})
    std::filesystem::copy_file(test::SourceRoot() + "/render/tests/data/" +
                                   (std::string(song) == "Morning" ? "first" : "second") + "-song.rtf",
                               dir.file(std::string(song) + ".rtf"));
  const std::string schedule = dir.file("service.zvsx");
  const test::ProcessResult fixture = test::RunProbe(
      "zvprobe-app", {"fixture", home, "Test", dir.file("Morning.rtf"), dir.file("Evening.rtf"), "--schedule",
                      schedule, "--output-monitor", "2", "--mode", "2"});
  ASSERT_EQ(fixture.exit_code, 0) << fixture.err;
  const std::string script = dir.file("script.txt");
  std::ofstream(script) << "schedule " << schedule << "\n"
                        << "select 1\n"
                        << "enter\n"
                        << "alt on\n"
                        << "black on\n"
                        << "preview\n"
                        << "black off\n";
  const test::ProcessResult r = test::RunProbe("zvprobe-app", {"golive", home, "Test", script});
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  const std::string entered = ReportAfter(r.out, "enter");
  EXPECT_NE(entered.find("live: "), std::string::npos) << r.out;
  EXPECT_NE(entered.find("\"Morning\" 1"), std::string::npos) << entered;
  EXPECT_NE(entered.find("alt: (off)"), std::string::npos) << entered;
  // Switched on, the alternate output takes the live item at its slide.
  const std::string alt = ReportAfter(r.out, "alt on");
  EXPECT_NE(alt.find("alt: "), std::string::npos);
  EXPECT_EQ(alt.find("alt: (off)"), std::string::npos) << alt;
  EXPECT_NE(alt.substr(alt.find("alt: ")).find("\"Morning\" 1"), std::string::npos) << alt;
  EXPECT_NE(ReportAfter(r.out, "black on").find("black: 1\n"), std::string::npos) << r.out;
  // The preview announces the next item on the fold-back line, with
  // no-break spaces shown as <nbsp>.
  EXPECT_NE(ReportAfter(r.out, "preview").find("next_item: NEXT<nbsp>SONG:<nbsp>Morning\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(ReportAfter(r.out, "black off").find("black: 0\n"), std::string::npos) << r.out;

  std::ofstream(script) << "dance\n";
  const test::ProcessResult unknown = test::RunProbe("zvprobe-app", {"golive", home, "Test", script});
  EXPECT_EQ(unknown.exit_code, 1);
  EXPECT_NE(unknown.err.find("unknown script command: dance"), std::string::npos) << unknown.err;
}

TEST(GoLiveProbe, AProfileThatDoesNotExistIsAnErrorNotAWaitForTheOperator) {
  // The program opens the Profiles Manager for a profile it cannot find;
  // the probe, with nobody to answer it, says so and ends.
  test::TempDir dir;
  std::ofstream(dir.file("script.txt")) << "select 1\n";
  const test::ProcessResult r =
      test::RunProbe("zvprobe-app", {"golive", dir.path(), "Nobody", dir.file("script.txt")});
  EXPECT_EQ(r.exit_code, 1);
  // A line of its own (the web engine may have written its start first).
  EXPECT_NE(("\n" + r.err).find("\nerror: the profile did not load: Nobody"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace zv
