#include <gtest/gtest.h>

#include "zv_test_support.h"

namespace zv {
namespace {

TEST(ProbeLegacy, LegacyRTFPrintsTheConvertedTextAlone) {
  const test::ProcessResult r =
      test::RunProbe("zvprobe-foundation", {"legacy-rtf", R"({\fs24 caf\'e9})", "1252"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "{caf\\u233?}\n");
}

TEST(ProbeLegacy, LegacyRTFRejectsAnUnknownCodePage) {
  const test::ProcessResult r = test::RunProbe("zvprobe-foundation", {"legacy-rtf", R"(\'e9)", "99999"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << r.err;
}

}  // namespace
}  // namespace zv
