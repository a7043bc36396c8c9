// The demo data probe as a user runs it, in the program with the helper it
// registers, over a demo package made here: when the dialog is offered,
// the repair of an unfinished install, an install and a failed download,
// and the main thread's rest while a job runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZV.DemoDownloadHelper.h"
#include "zv_demo_package.h"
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
  const test::ProcessResult r = DemoData({"in-progress"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "warning"), "Add/Remove demo data was incomplete and will need to repair.");
  EXPECT_EQ(test::ProbeValue(r.out, "repair"), "Uninstallation Complete.");
  EXPECT_EQ(test::ProbeValue(r.out, "jobs"), "install 0 remove 1");
  EXPECT_EQ(test::ProbeValue(r.out, "status"), "not-installed");
}

// A package of the resource service's layout with Songs songs and Images
// pictures, made in Dir.
std::string Package(const test::TempDir& Dir, int Songs, int Images) {
  test::TDemoPackageContents contents;
  contents.Songs = Songs;
  contents.Media = test::DemoImages(Images);
  return test::MakeDemoPackage(Dir.file("made"), contents);
}

TEST(ProbeDemoData, InstallShowsProgressAndResult) {
  test::TempDir dir;
  const test::ProcessResult ok =
      DemoData({"first-check", "--press", "install", "--package", Package(dir, 3, 2), "--home", dir.file("home")});
  ASSERT_EQ(ok.exit_code, 0) << ok.err;
  EXPECT_GE(Count(ok.out, "progress: "), 3u) << ok.out;
  // The dialog shows the job's state as it reads it at each event: a step
  // the job has already left by then (the quick check for newer data) may
  // not be seen, and what is seen comes in the job's order.
  const size_t checking = ok.out.find("progress: 0 Checking for newer demo data. Please wait...");
  const size_t installing = ok.out.find(" Installing demo data. Please wait...");
  EXPECT_NE(installing, std::string::npos) << ok.out;
  if (checking != std::string::npos) EXPECT_LT(checking, installing) << ok.out;
  EXPECT_EQ(test::ProbeValue(ok.out, "result"), "Installation Complete.");
  EXPECT_EQ(test::ProbeValue(ok.out, "jobs"), "install 1 remove 0");
  EXPECT_EQ(test::ProbeValue(ok.out, "returned"), "true");
  EXPECT_EQ(test::ProbeValue(ok.out, "status"), "installed");
  // Offline, with no package: the download fails and the offer stays.
  const test::ProcessResult failed = DemoData({"first-check", "--press", "install"});
  EXPECT_EQ(test::ProbeValue(failed.out, "result"), "Error installing demo data package.");
  EXPECT_EQ(test::ProbeValue(failed.out, "cause").rfind("Could not locate demo data file.", 0), 0u) << failed.out;
  EXPECT_EQ(test::ProbeValue(failed.out, "returned"), "false");
  EXPECT_EQ(test::ProbeValue(failed.out, "status"), "first-check");
}

// The wait is a sleeping event loop: the main thread spends a small part
// of the job's time (an install of a package with many songs and
// pictures) on it.
TEST(ProbeDemoData, WaitingForAJobRestsTheMainThread) {
  test::TempDir dir;
  const test::ProcessResult r =
      DemoData({"first-check", "--press", "install", "--package", Package(dir, 2000, 200), "--home", dir.file("home")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "result"), "Installation Complete.") << r.out;
  const std::string cpu = test::ProbeValue(r.out, "wait_cpu_ms"), wall = test::ProbeValue(r.out, "wait_ms");
  ASSERT_NE(cpu, "<missing wait_cpu_ms>");
  EXPECT_LT(std::stod(cpu), 100.0 + std::stod(wall) / 4) << "waited " << wall << " ms";
}

// The status lives in the profile's Packages.db: a reminder set in one run
// is what the next run of the same home finds.
TEST(ProbeDemoData, TheReminderIsKeptInTheProfile) {
  test::TempDir dir;
  const test::ProcessResult r = DemoData({"first-check", "--press", "remind", "--home", dir.file("home")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "status"), "remind-me");
  TDateTime when = 0;
  EXPECT_EQ(ReadDemoPackageStatus(test::ProbeValue(r.out, "packages_db"), kDemoPackageRowID, when), ddhsRemindMe);
  const test::ProcessResult again = DemoData({"remind-me", "--home", dir.file("home")});
  EXPECT_EQ(test::ProbeValue(again.out, "shown"), "false");
}

TEST(ProbeDemoData, BadArgumentsAreErrors) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"bogus"}, {"installed", "--press", "nothing"}, {"installed", "--package", "/nonexistent"},
        {"installed", "--remind-days", "nan"}}) {
    const test::ProcessResult r = DemoData(args);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << r.err;
  }
}

}  // namespace
}  // namespace zv
