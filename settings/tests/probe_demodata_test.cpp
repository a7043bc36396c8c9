// The demo data probe as a user runs it, over the in-tree demo helper and a
// Packages.db made by the storage probe: when the dialog is offered, the
// repair of an unfinished install and the main thread's rest while a job
// runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zv_test_support.h"

namespace zv {
namespace {

test::ProcessResult DemoData(std::vector<std::string> Args) {
  Args.insert(Args.begin(), "demodata");
  return test::RunProbe("zvprobe-settings", Args);
}

size_t Count(const std::string& Text, const std::string& Part) {
  size_t n = 0;
  for (size_t at = Text.find(Part); at != std::string::npos; at = Text.find(Part, at + 1)) ++n;
  return n;
}

TEST(ProbeDemoData, OfferFollowsStatusReminderAndManual) {
  struct TCase {
    std::vector<std::string> Args;
    const char* Shown;
    const char* RemindVisible;
  } cases[] = {
      {{"remind-me", "--remind-days", "8"}, "false", ""},
      {{"remind-me", "--remind-days", "9"}, "true", "true"},
      {{"installed"}, "false", ""},
      {{"not-installed"}, "false", ""},
      {{"installed", "--manual"}, "true", "false"},
      {{"not-installed", "--manual"}, "true", "false"},
      {{"first-check"}, "true", "true"},
  };
  for (const TCase& c : cases) {
    const test::ProcessResult r = DemoData(c.Args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(test::ProbeValue(r.out, "shown"), c.Shown) << c.Args[0];
    if (*c.RemindVisible) EXPECT_EQ(test::ProbeValue(r.out, "remind_visible"), c.RemindVisible) << c.Args[0];
  }
}

TEST(ProbeDemoData, ClosingLeavesTheStatusTheRulesSay) {
  const test::ProcessResult installed = DemoData({"installed", "--manual", "--press", "cancel"});
  EXPECT_EQ(test::ProbeValue(installed.out, "info"),
            "Remove the default Zevarinthal demo data (songs, media and themes) from this profile.");
  EXPECT_EQ(test::ProbeValue(installed.out, "status"), "installed");
  const test::ProcessResult declined = DemoData({"first-check", "--press", "cancel"});
  EXPECT_EQ(test::ProbeValue(declined.out, "status"), "not-installed");
  const test::ProcessResult reminded = DemoData({"first-check", "--press", "remind"});
  EXPECT_EQ(test::ProbeValue(reminded.out, "status"), "remind-me");
  EXPECT_EQ(test::ProbeValue(reminded.out, "returned"), "false");
}

TEST(ProbeDemoData, UnfinishedInstallWarnsAndRunsOneRemoveJob) {
  const test::ProcessResult r = DemoData({"in-progress", "--job-ms", "200"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "warning"), "Add/Remove demo data was incomplete and will need to repair.");
  EXPECT_EQ(test::ProbeValue(r.out, "repair"), "Uninstallation Complete.");
  EXPECT_EQ(test::ProbeValue(r.out, "jobs"), "install 0 remove 1");
  EXPECT_EQ(test::ProbeValue(r.out, "status"), "not-installed");
}

TEST(ProbeDemoData, InstallShowsProgressAndResult) {
  const test::ProcessResult ok = DemoData({"first-check", "--press", "install", "--job-ms", "200"});
  EXPECT_EQ(Count(ok.out, "progress: "), 3u) << ok.out;
  EXPECT_NE(ok.out.find("progress: marquee Downloading demo data..."), std::string::npos);
  EXPECT_EQ(test::ProbeValue(ok.out, "result"), "Installation Complete.");
  EXPECT_EQ(test::ProbeValue(ok.out, "returned"), "true");
  EXPECT_EQ(test::ProbeValue(ok.out, "status"), "installed");
  const test::ProcessResult failed =
      DemoData({"first-check", "--press", "install", "--result", "error", "--job-ms", "200"});
  EXPECT_EQ(test::ProbeValue(failed.out, "result"), "Error installing demo data package.");
  EXPECT_EQ(test::ProbeValue(failed.out, "cause"), "Could not locate demo data file.");
  EXPECT_EQ(test::ProbeValue(failed.out, "returned"), "false");
  EXPECT_EQ(test::ProbeValue(failed.out, "status"), "in-progress");
}

// The wait is a sleeping event loop: a 2 s job costs the main thread
// almost nothing.
TEST(ProbeDemoData, WaitingForATwoSecondJobRestsTheMainThread) {
  const test::ProcessResult r = DemoData({"first-check", "--press", "install", "--job-ms", "2000"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string cpu = test::ProbeValue(r.out, "wait_cpu_ms");
  ASSERT_NE(cpu, "<missing wait_cpu_ms>");
  EXPECT_LT(std::stod(cpu), 100.0);
}

TEST(ProbeDemoData, UsesAPackagesDBOfTheStorageProbe) {
  test::TempDir dir;
  const test::ProcessResult made = test::RunProbe("zvprobe-storage", {"createdb", dir.path(), "en"});
  ASSERT_EQ(made.exit_code, 0) << made.err;
  const std::string db = dir.file("Packages.db");
  const test::ProcessResult r = DemoData({"first-check", "--press", "remind", "--db", db});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "status"), "remind-me");
  const test::ProcessResult again = DemoData({"remind-me", "--db", db});
  EXPECT_EQ(test::ProbeValue(again.out, "shown"), "false");
}

TEST(ProbeDemoData, BadArgumentsAreErrors) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"bogus"}, {"installed", "--press", "nothing"}, {"installed", "--result", "maybe"}}) {
    const test::ProcessResult r = DemoData(args);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << r.err;
  }
}

}  // namespace
}  // namespace zv
