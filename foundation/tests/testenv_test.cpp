// The test program itself: started by hand, without ctest's environment, it
// still finds its probes, its helper library and its locale.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "zv_test_support.h"

namespace zv {
namespace {

TEST(TestProgram, RunsByHandWithAnEmptyEnvironment) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  // Tests that need the probe folder, the fake SQLite library and the C.UTF-8
  // collation order, run again in a child that inherits no variable at all.
  const auto r = test::RunProcess({"/usr/bin/env", "-i", self,
                                   "--gtest_filter=SQLiteBinding.LibraryLackingAFunctionFailsWithoutFileName:"
                                   "ProbeSql.CollateInTheLocalesOrder:ProbeSql.LibraryLackingAFunctionStopsAtTheCheck"});
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("[  PASSED  ] 3 tests."), std::string::npos) << r.out;
}

TEST(TestProgram, AVariableSetByTheCallerWinsOverTheDefault) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const auto r = test::RunProcess(
      {"/usr/bin/env", "-i", "ZV_BIN_DIR=/nonexistent", self, "--gtest_filter=ProbeSql.CollateInTheLocalesOrder"});
  EXPECT_NE(r.exit_code, 0) << "the probe was found in the compiled-in folder: " << r.out;
}

}  // namespace
}  // namespace zv
