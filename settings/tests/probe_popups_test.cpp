// The popups' probe commands as a user runs them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zv_test_support.h"

namespace zv {
namespace {

test::ProcessResult Probe(const std::vector<std::string>& Args) { return test::RunProbe("zvprobe-settings", Args); }

TEST(ProbePopups, ShortcutsShowTheStoredRowsCtrlAloneAndStoreADuplicateOnce) {
  test::ProcessResult r = Probe({"shortcuts", "C-66,S-116"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "row 0"), "\"CTRL+B\"");
  EXPECT_EQ(test::ProbeValue(r.out, "row 1"), "\"SHIFT+F5\"");
  EXPECT_EQ(test::ProbeValue(r.out, "row 2"), "\"\"");
  EXPECT_EQ(test::ProbeValue(r.out, "add_enabled"), "false");

  r = Probe({"shortcuts", "C-66", "ctrl"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "row 1"), "\"CTRL+\"");
  EXPECT_EQ(test::ProbeValue(r.out, "add_enabled"), "false");

  r = Probe({"shortcuts", "C-66", "C-66", "add", "116"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "row 1"), "\"CTRL+B\"");
  EXPECT_EQ(test::ProbeValue(r.out, "row 2"), "\"F5\"");
  EXPECT_EQ(test::ProbeValue(r.out, "result"), "\"C-66,116\"");

  EXPECT_NE(Probe({"shortcuts", "C-66", "nokey"}).exit_code, 0);
}

}  // namespace
}  // namespace zv
