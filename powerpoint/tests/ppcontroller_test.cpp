// Queueing of show commands: which queued commands a new one replaces.
#include <gtest/gtest.h>
#include <unistd.h>

#include "HX.Sync.h"
#include "ZV.PPTestPlayer.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Holds the controller thread inside its first command until released, so
// that the commands queued meanwhile stay in the queue.
class BlockingPlayer : public test::ThxRecordingPPPlayer {
 public:
  BlockingPlayer() : ThxRecordingPPPlayer(getpid()) {}
  // Release is set first because the controller thread may still sit in _ppAttach, and closing
  // would wait for it. The close belongs in this destructor, while the override and both events
  // still exist.
  ~BlockingPlayer() override {
    Release->SetEvent();
    CloseController();
  }
  IhxEventObjPtr Entered = ThxEventObj::Create(false);
  IhxEventObjPtr Release = ThxEventObj::Create(false);

 protected:
  void _ppAttach() override {
    Entered->SetEvent();
    Release->WaitForSet(0xFFFFFFFF);
  }
};

// Before is posted in order, then New; After is the whole queue expected, in order.
struct QueueCase {
  std::vector<TppMessageType> Before;
  TppMessageType New;
  std::vector<TppMessageType> After;
};

class PPQueueTest : public ::testing::TestWithParam<QueueCase> {};

TEST_P(PPQueueTest, NewCommandReplacesQueuedOnes) {
  test::IsolatedHome home;
  auto player = std::make_shared<BlockingPlayer>();
  ASSERT_EQ(player->LoadPowerPoint(u"a.pptx", 1, ptShow, true), PP_OK);
  auto controller = player->Controller();
  controller->PostMsg(tmAttach);
  // Once Entered is set, tmAttach has left the queue and the thread is held, so Queued shows only
  // what is posted from here on.
  ASSERT_TRUE(player->Entered->WaitForSet(10000));
  for (auto msg : GetParam().Before) controller->PostMsg(msg);
  controller->PostMsg(GetParam().New);
  EXPECT_EQ(controller->Thread()->Queued(), GetParam().After);
}

// A start clears the queued steps. A navigate replaces next and prev but keeps the attach it
// depends on, a second next merges with the first, and a close clears even the attach.
INSTANTIATE_TEST_SUITE_P(
    Coalescing, PPQueueTest,
    ::testing::Values(QueueCase{{tmNext, tmPrev, tmNavigate}, tmStartShow, {tmStartShow}},
                      QueueCase{{tmAttach, tmNext, tmPrev}, tmNavigate, {tmAttach, tmNavigate}},
                      QueueCase{{tmNext}, tmNext, {tmNext}},
                      QueueCase{{tmAttach, tmNext}, tmCloseShow, {tmCloseShow}}));

TEST(PPQueue, ReplacedCloseSetsTheCloseEvent) {
  test::IsolatedHome home;
  auto player = std::make_shared<BlockingPlayer>();
  ASSERT_EQ(player->LoadPowerPoint(u"a.pptx", 1, ptShow, true), PP_OK);
  auto controller = player->Controller();
  controller->PostMsg(tmAttach);
  ASSERT_TRUE(player->Entered->WaitForSet(10000));
  controller->PostMsg(tmCloseShow);
  // The start removes the queued close, which will now never run. Its event must be set all the
  // same, or a caller waiting for the close would hang.
  controller->PostMsg(tmStartShow);
  EXPECT_TRUE(controller->Thread()->WaitForCloseShow());
}

TEST(PPQueue, AnotherPlayersStartDoesNotDropAClose) {
  test::IsolatedHome home;
  auto a = std::make_shared<BlockingPlayer>();
  auto b = std::make_shared<test::ThxRecordingPPPlayer>(getpid());
  ASSERT_EQ(a->LoadPowerPoint(u"a.pptx", 1, ptShow, true), PP_OK);
  auto controller = a->Controller();
  controller->PostMsg(tmAttach);
  ASSERT_TRUE(a->Entered->WaitForSet(10000));
  // Both messages go to the same thread but name different players, and replacement works within
  // one player, so the close of a stays.
  controller->Thread()->AddMessage(TppControllerMsg(a.get(), tmCloseShow));
  controller->Thread()->AddMessage(TppControllerMsg(b.get(), tmStartShow));
  EXPECT_EQ(controller->Thread()->Queued(), (std::vector<TppMessageType>{tmCloseShow, tmStartShow}));
  // The message was made from b's plain pointer, and b is destroyed before a, whose destructor
  // lets the thread go on. Left in the queue, it could reach a dead player.
  controller->Thread()->RemoveMessages(b.get());
}

}  // namespace
}  // namespace zv
