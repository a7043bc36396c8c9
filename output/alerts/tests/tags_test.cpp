// Live tags on a stepped clock: the timer only while someone listens, one
// subscription per subscriber, captions at most once a second, and
// subscribers that change the tag while they are told.
#include <gtest/gtest.h>

#include "ZV.SteppedTime.h"
#include "ZV.Tags.h"
#include "alerts_support.h"

namespace zv {
namespace {

class Tags : public ::testing::Test {
 protected:
  // Declared before FTags, so stepped time is in force while the tags are built and until they are
  // destroyed.
  ThxSteppedTimeScope FTime{test::Sunday(10, 0)};
  ThxTagCollection FTags;
  ThxCustomTagItem* FClock = FTags.AddTag(std::make_unique<ThxTagItem_Clock>(u"CLOCK"));
};

TEST_F(Tags, TheTimerRunsOnlyWhileTheClockHasSubscribers) {
  EXPECT_FALSE(FTags.TimerEnabled());
  int told = 0;
  FTags.SubscribeToChanges(u"CLOCK", this, [&](ThxCustomTagItem&) { ++told; });
  // Both calls pass the same subscriber, this, so the first callback stays and the second is never
  // told: replacing it would give 500, and keeping both would give 505.
  FTags.SubscribeToChanges(u"CLOCK", this, [&](ThxCustomTagItem&) { told += 100; });
  EXPECT_TRUE(FTags.TimerEnabled());
  FTime.Advance(5000);
  EXPECT_EQ(told, 5) << "one subscription; at most once a second on a 500 ms timer";
  EXPECT_EQ(FClock->Caption(), u"10:00:05");
  FTags.UnSubscribeFromChanges(u"CLOCK", this);
  EXPECT_FALSE(FTags.TimerEnabled());
  // An unknown tag name must be ignored; an exception here would fail the test.
  FTags.SubscribeToChanges(u"UNKNOWN", this, [&](ThxCustomTagItem&) {});
}

TEST_F(Tags, ASubscriberMayRenameOrUnsubscribeWhileItIsTold) {
  std::vector<std::u16string> names;
  FClock->SubscribeToChanges(this, [&](ThxCustomTagItem& Sender) {
    names.push_back(Sender.Name());
    // The first telling renames the tag; the next unsubscribes from within the callback, by the
    // GUID CLOCK, which the new name leaves as it was.
    if (names.size() == 1) Sender.SetName(u"RENAMED");
    else FTags.UnSubscribeFromChanges(u"CLOCK", this);
  });
  FTime.Advance(1000);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"CLOCK", u"RENAMED"}));
  EXPECT_FALSE(FTags.TimerEnabled());
}

TEST(TagCollection, TheGlobalTags) {
  ThxCustomTagItem* tag = nullptr;
  ASSERT_TRUE(TagCollection().FindTagItemByGUID(u"CURRENT_TIME", tag));
  EXPECT_EQ(tag->Name(), u"CURRENT TIME");
  EXPECT_TRUE(tag->IsGlobalTag());
  ASSERT_TRUE(TagCollection().FindTagItemByGUID(u"NEXT_ITEM", tag));
  EXPECT_EQ(tag->Caption(), u"");
  EXPECT_FALSE(tag->NeedsTimer());
  // The miss must also clear tag, which still points to the NEXT_ITEM tag from the lookup above.
  EXPECT_FALSE(TagCollection().FindTagItemByGUID(u"NONE", tag));
  EXPECT_EQ(tag, nullptr);
  ThxCustomTagItem nameless(u"GUID");
  EXPECT_EQ(nameless.Name(), u"GUID");
  FinalizeTags();
}

}  // namespace
}  // namespace zv
