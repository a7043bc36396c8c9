/*
 * Checks named mutexes across process borders and the probe's report on message delivery. The test
 * process and the probe share one isolated home, so a name held here is visible there.
 */
#include <gtest/gtest.h>

#include "HX.Sync.h"
#include "zv_test_support.h"

namespace zv {
namespace {

TEST(ProbeMutex, SeesWhetherAnotherProcessHoldsTheName) {
  test::IsolatedHome home;
  auto free = test::RunProbe("zvprobe-foundation", {"mutex", "ZvProbeShared"});
  EXPECT_EQ(free.exit_code, 0);
  EXPECT_EQ(free.out, "already_existed: false\n");
  // The handle has to stay alive until the second probe run has finished, since holding it is what
  // makes the name exist.
  auto held = ThxMutex::Create(u"ZvProbeShared");
  ASSERT_NE(held, nullptr);
  auto seen = test::RunProbe("zvprobe-foundation", {"mutex", "ZvProbeShared"});
  EXPECT_EQ(seen.out, "already_existed: true\n");
  // A name the probe created and released is gone again for us.
  EXPECT_EQ(ThxMutex::Open(u"ZvProbeOther"), nullptr);
  // The Open before this run shows the name was absent, so the null after it means the probe left
  // nothing behind.
  test::RunProbe("zvprobe-foundation", {"mutex", "ZvProbeOther"});
  EXPECT_EQ(ThxMutex::Open(u"ZvProbeOther"), nullptr);
}

TEST(ProbeMutex, BadArguments) {
  auto none = test::RunProbe("zvprobe-foundation", {"mutex"});
  EXPECT_EQ(none.exit_code, 1);
  auto bad = test::RunProbe("zvprobe-foundation", {"mutex", "X", "--hold", "soon"});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_EQ(bad.err.rfind("error: ", 0), 0u);
}

TEST(ProbeMsg, DeliveryFacts) {
  auto r = test::RunProbe("zvprobe-foundation", {"msg"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out,
            "queue_runs_before_return: yes\n"
            "post_runs_after_loop: yes\n"
            "sender_blocked_at: 1001\n"
            "delivered_in_order: 1001\n");
}

}  // namespace
}  // namespace zv
