// The message queue lets go of what the caller's message held outside its
// own lock: the last reference to a message's object may run code that
// takes the queue again.
#include <gtest/gtest.h>

#include <memory>

#include "HX.OmniQueue.h"

namespace zv {
namespace {

struct TAsksTheQueue {
  TOmniMessageQueue& Queue;
  size_t& Seen;
  ~TAsksTheQueue() { Seen = Queue.Count(); }
};

TEST(OmniQueue, AMessageOverwrittenByDequeueIsReleasedOutsideTheQueuesLock) {
  TOmniMessageQueue queue(4);
  size_t seen = 99;
  ASSERT_TRUE(queue.Enqueue({7, TOmniValue(int64_t(1))}));
  ASSERT_TRUE(queue.Enqueue({8, TOmniValue(int64_t(2))}));
  TOmniMessage held{1, TOmniValue::FromInterface(std::make_shared<TAsksTheQueue>(TAsksTheQueue{queue, seen}))};
  ASSERT_TRUE(queue.TryDequeue(held));  // would hang if released under the lock
  EXPECT_EQ(seen, 1u);
  EXPECT_EQ(held.MsgID, 7);
  EXPECT_EQ(held.MsgData.AsInt64(), 1);
  ASSERT_TRUE(queue.TryDequeue(held));
  EXPECT_EQ(held.MsgID, 8);
  EXPECT_FALSE(queue.TryDequeue(held));
  EXPECT_EQ(held.MsgID, 8) << "an empty queue leaves the message as it was";
}

}  // namespace
}  // namespace zv
