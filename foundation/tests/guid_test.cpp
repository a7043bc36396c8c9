#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "HX.GUID.h"

namespace zv {
namespace {

// Clocks the test moves by hand.
struct FakeClocks {
  uint32_t ms = 1000;
  uint64_t us = 1000000;
  int64_t wall = 63900000000000;  // a day in 2026, in the generator's millisecond form
  ThxGUIDClock Clock() {
    return ThxGUIDClock{[this] { return ms; }, [this] { return us; }, [this] { return wall; }};
  }
  void Advance(int64_t milliseconds) {
    ms += static_cast<uint32_t>(milliseconds);
    us += static_cast<uint64_t>(milliseconds) * 1000;
    wall += milliseconds;
  }
};

TEST(SeqStamps, LayoutAndSameMillisecond) {
  FakeClocks clocks;
  ThxGUID guid(clocks.Clock());
  guid.SetRunCount(65);   // mod 64 -> 1
  guid.SetUserID(1027);   // mod 1024 -> 3
  const uint64_t a = guid.GetSeq64Int();
  const uint64_t b = guid.GetSeq64Int();
  EXPECT_EQ(a >> 16, static_cast<uint64_t>(clocks.wall) & 0xFFFFFFFFFFFFull);
  EXPECT_EQ(b >> 16, (a >> 16) + 1);  // the same millisecond: one ahead
  EXPECT_EQ((a >> 10) & 63, 1u);
  EXPECT_EQ(a & 1023, 3u);
  clocks.Advance(500);
  EXPECT_EQ(guid.GetSeq64Int() >> 16, (a >> 16) + 500);
  const std::u16string hex = guid.GetSeq64UID();
  EXPECT_EQ(hex.size(), 16u);
  EXPECT_TRUE(std::all_of(hex.begin(), hex.end(), [](char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); }));
}

TEST(SeqStamps, StrictlyRisingWhenTheWallClockStepsBack) {
  FakeClocks clocks;
  ThxGUID guid(clocks.Clock());
  uint64_t last_stamp = guid.GetSeq64Int();
  std::u16string last_uid = guid.GetSeqUID();
  for (int step = 0; step < 200; ++step) {
    clocks.Advance(step % 7 == 0 ? 61000 : 3);  // some steps force a rebase
    if (step == 50) clocks.wall -= 3600000;    // clock set back by an hour
    if (step == 120) clocks.ms = 5;            // tick counter wrapped
    const uint64_t stamp = guid.GetSeq64Int();
    const std::u16string uid = guid.GetSeqUID();
    ASSERT_GT(stamp, last_stamp) << step;
    ASSERT_GT(uid.substr(0, 20), last_uid.substr(0, 20)) << step;
    last_stamp = stamp;
    last_uid = uid;
  }
}

TEST(SeqUID, ShapeAndRandomBytes) {
  ThxGUID& guid = GetGlobalGUID();
  for (int i = 0; i < 300; ++i) {
    const std::u16string uid = guid.GetSeqUID();
    ASSERT_EQ(uid.size(), 38u);
    EXPECT_EQ(uid.substr(0, 2), u"3-");
    for (size_t dash : {10u, 15u, 20u, 25u}) EXPECT_EQ(uid[dash], u'-') << dash;
    // Eight random bytes, none of them ff.
    const std::u16string random = uid.substr(21, 4) + uid.substr(26, 12);
    for (size_t k = 0; k < random.size(); k += 2) EXPECT_NE(random.substr(k, 2), u"ff");
    for (char16_t c : uid.substr(2))
      EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || c == u'-');
  }
}

TEST(SeqStamps, UniqueAcrossThreads) {
  ThxGUID& guid = GetGlobalGUID();
  std::vector<std::vector<uint64_t>> got(4);
  std::vector<std::thread> threads;
  for (auto& out : got)
    threads.emplace_back([&guid, &out] {
      for (int i = 0; i < 2000; ++i) out.push_back(guid.GetSeq64Int());
    });
  for (auto& t : threads) t.join();
  std::vector<uint64_t> all;
  for (const auto& out : got) {
    EXPECT_TRUE(std::is_sorted(out.begin(), out.end()));
    all.insert(all.end(), out.begin(), out.end());
  }
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

}  // namespace
}  // namespace zv
