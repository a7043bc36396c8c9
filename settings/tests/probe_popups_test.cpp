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

TEST(ProbePopups, FallbacksShowTheChangedRowsAndWriteOnlyOnOk) {
  test::ProcessResult r = Probe({"fallbacks", "--set", "Thai=DejaVu Sans", "--default", "Basic Latin", "ok"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "row Thai"), "\"DejaVu Sans\" enabled \"\" \"Unicode code points: U+000E00..U+000E7F\"");
  EXPECT_EQ(test::ProbeValue(r.out, "row Basic Latin"),
            "\"\" disabled \"This item is already set to the default.\" \"Unicode code points: U+000000..U+00007F\"");
  EXPECT_EQ(test::ProbeValue(r.out, "set_all_enabled"), "true");
  EXPECT_NE(r.out.find("file: Thai:DejaVu Sans\n"), std::string::npos);

  r = Probe({"fallbacks", "--set", "Thai=DejaVu Sans", "--all-defaults", "cancel"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "set_all_enabled"), "false");
  EXPECT_EQ(test::ProbeValue(r.out, "file"), "missing");
}

TEST(ProbePopups, SuperfontsAddOnceFindTheFirstLiberationAndKeepTheSelection) {
  test::ProcessResult r = Probe({"superfonts", "add", "Wingdings", "add", "WINGDINGS", "find", "Lib", "find", "Zzz", "ok"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "list"), "Wingdings");
  EXPECT_EQ(test::ProbeValue(r.out, "found"), "\"Liberation Mono\"");
  EXPECT_EQ(r.out.find("found: \"Liberation Mono\"\nfound: \"Liberation Mono\"\n") == std::string::npos, false);
  EXPECT_EQ(test::ProbeValue(r.out, "file"), "Wingdings");

  r = Probe({"superfonts", "add", "Webdings", "cancel"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "file"), "missing");
}

}  // namespace
}  // namespace zv
