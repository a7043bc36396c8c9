// The renderer probe's subcommands.
#include <gtest/gtest.h>

#include <string>

#include "zv_test_support.h"

namespace {

using zv::test::ProbeValue;
using zv::test::RunProbe;

// Runs the renderer probe with chosen arguments and checks its exit code and the values it prints.
TEST(ProbeRenderer, ASlowConsumerGetsAtMostTwoFramesTheLastBeingTheNewest) {
  const auto r = RunProbe("zvprobe-renderer", {"paintbuffer", "10", "50"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // One or two depends on timing; that frame 10 comes last does not.
  const int delivered = std::stoi(ProbeValue(r.out, "frames delivered"));
  EXPECT_GE(delivered, 1);
  EXPECT_LE(delivered, 2);
  EXPECT_EQ(ProbeValue(r.out, "last delivered"), "10");
}

TEST(ProbeRenderer, ABadCountIsAnError) {
  const auto r = RunProbe("zvprobe-renderer", {"paintbuffer", "-1", "5"});
  EXPECT_EQ(r.exit_code, 1);
  // Searching backwards from position 0 can match only at the start.
  EXPECT_EQ(r.err.rfind("error:", 0), 0u) << r.err;
}

}  // namespace
