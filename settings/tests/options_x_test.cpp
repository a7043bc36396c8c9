// The options window on a display of its own (Xvfb): built hidden, it is
// shown complete, with its preview, on the Main Output's General page, and
// Cancel closes it with result 2.
#include <gtest/gtest.h>

#include "xvfb.h"
#include "zv_test_support.h"

namespace zv {
namespace {

TEST(OptionsOnScreen, ShowsCompleteOnTheMainOutputsGeneralPage) {
  test::XvfbServer x;
  if (x.Display().empty()) GTEST_SKIP() << "Xvfb is not installed";
  test::XcbProbeEnv env(x.Display());
  const test::ProcessResult r = test::RunProbe("zvprobe-settings", {"options", "--page", "102", "--show"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ProbeValue(r.out, "init"), "true");
  EXPECT_EQ(test::ProbeValue(r.out, "shown"), "visible preview visible page 100");
  EXPECT_EQ(test::ProbeValue(r.out, "closed"), "2");
}

}  // namespace
}  // namespace zv
