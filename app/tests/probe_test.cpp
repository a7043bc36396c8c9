/*
 * Runs zvprobe-app as a separate process and judges it by its exit code and the text it prints.
 * The checks search for whole "key: value" lines, so other output may surround them.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "zv_test_support.h"

namespace zv {
namespace {

TEST(AppProbe, ParamsPrintWhatTheHelpersFind) {
  test::TempDir dir;
  // Creates only second.zvs. The first.zvs argument comes earlier but names no file, so the search
  // has to pass over it.
  std::ofstream(dir.file("second.zvs")) << "x";
  const test::ProcessResult r = test::RunProbe(
      "zvprobe-app", {"params", "ProfileName=Evening Service", "/closehelperonexit", dir.file("first.zvs"),
                      dir.file("second.zvs"), "-restart"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("first_existing_file: " + dir.file("second.zvs") + "\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("profile_name: Evening Service\n"), std::string::npos);
  EXPECT_NE(r.out.find("closehelperonexit: false\n"), std::string::npos);
  EXPECT_NE(r.out.find("switch_Restart: true\n"), std::string::npos);
  EXPECT_NE(r.out.find("switch_PreCheck: false\n"), std::string::npos);
  EXPECT_NE(test::RunProbe("zvprobe-app", {"params", "profilename=x"}).out.find("profile_name: x\n"),
            std::string::npos);
  // The shorter name Profile sets the same value as ProfileName.
  EXPECT_NE(test::RunProbe("zvprobe-app", {"params", "Profile=x"}).out.find("profile_name: x\n"), std::string::npos);
}

TEST(AppProbe, StatusWithoutARunningProgramIsAnError) {
  const test::ProcessResult r = test::RunProbe("zvprobe-app", {"status"});
  EXPECT_EQ(r.exit_code, 1);
  // rfind with position 0 can match only at the very start, so "error: " must open the error
  // output.
  EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << r.err;
}

}  // namespace
}  // namespace zv
