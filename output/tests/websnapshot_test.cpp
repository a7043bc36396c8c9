// The web snapshot hand-over between a renderer's thread and the main
// thread's browser: a picture asked for off the main thread arrives through
// the queued request; on the main thread nothing is waited for; a snapshot
// arriving after the wait ran out, or answering an older request, is
// dropped; a detached hand-over asks nothing and lets the waiter go; bytes
// that are no picture answer nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "HX.Bitmap.h"
#include "HX.Streams.h"
#include "HX.Thread.h"
#include "ZV.OutputWebSnapshot.h"
#include "support/shared_show_library.h"

namespace zv {
namespace {

std::vector<uint8_t> PngOf(int Width, int Height) {
  ThxBitmap picture(Width, Height);
  picture.ClearColor(0xFF336699);
  ThxMemoryStream stream;
  picture.SaveToStream(stream, ".png");
  stream.SetPosition(0);
  return stream.Bytes();
}

class WebSnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override { static test::TShowServices services(""); }

  // Runs Request on a thread of its own while the main thread serves its
  // queue; the picture's width, 0 for none.
  int RequestOffMainThread(ThxWebSnapshotHandOver& HandOver, uint32_t TimeOut) {
    std::future<int> answer = std::async(std::launch::async, [&] {
      std::unique_ptr<ThxBitmap> picture = HandOver.Request(TimeOut);
      return picture ? picture->Width() : 0;
    });
    while (answer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
      ThxThread::CheckSynchronize(5);
    return answer.get();
  }
};

TEST_F(WebSnapshotTest, APictureAskedForOffTheMainThreadComesFromTheBrowser) {
  int asked = 0;
  std::shared_ptr<ThxWebSnapshotHandOver> handOver;
  handOver = ThxWebSnapshotHandOver::Create([&] {
    ++asked;
    handOver->SnapshotCompleted(PngOf(8, 6));
    return true;
  });
  EXPECT_EQ(RequestOffMainThread(*handOver, 10000), 8);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(handOver->Dropped(), 0);
}

TEST_F(WebSnapshotTest, OnTheMainThreadNothingIsWaitedFor) {
  int asked = 0;
  auto handOver = ThxWebSnapshotHandOver::Create([&] {
    ++asked;
    return true;
  });
  EXPECT_EQ(handOver->Request(10000), nullptr);
  ThxThread::CheckSynchronize(0);
  EXPECT_EQ(asked, 0);
}

TEST_F(WebSnapshotTest, ALateSnapshotIsDroppedAndNeverAnswersALaterRequest) {
  int asked = 0;
  std::shared_ptr<ThxWebSnapshotHandOver> handOver;
  bool answerNow = false;
  handOver = ThxWebSnapshotHandOver::Create([&] {
    ++asked;
    if (answerNow) handOver->SnapshotCompleted(PngOf(5, 5));
    return true;
  });
  // The browser does not answer in time: the wait runs out.
  EXPECT_EQ(RequestOffMainThread(*handOver, 20), 0);
  ASSERT_EQ(asked, 1);
  // Its answer comes late, with nobody waiting.
  handOver->SnapshotCompleted(PngOf(9, 9));
  EXPECT_EQ(handOver->Dropped(), 1);
  // The next request gets the browser's new answer, not the late one.
  answerNow = true;
  EXPECT_EQ(RequestOffMainThread(*handOver, 10000), 5);
}

TEST_F(WebSnapshotTest, AnAnswerToAnOlderRequestIsNotTakenForTheNewOne) {
  std::shared_ptr<ThxWebSnapshotHandOver> handOver;
  int asked = 0;
  handOver = ThxWebSnapshotHandOver::Create([&] {
    // The first ask is answered only when the second is made: the
    // browser's answers come in order, the older first.
    if (++asked == 2) {
      handOver->SnapshotCompleted(PngOf(3, 3));
      handOver->SnapshotCompleted(PngOf(7, 7));
    }
    return true;
  });
  EXPECT_EQ(RequestOffMainThread(*handOver, 20), 0);
  EXPECT_EQ(RequestOffMainThread(*handOver, 10000), 7);
  EXPECT_EQ(handOver->Dropped(), 1);
}

TEST_F(WebSnapshotTest, ADetachedHandOverAsksNothingAndLetsTheWaiterGo) {
  int asked = 0;
  auto handOver = ThxWebSnapshotHandOver::Create([&] {
    ++asked;
    return true;
  });
  std::future<bool> answer = std::async(std::launch::async, [&] { return handOver->Request(60000) != nullptr; });
  // The window goes before the main thread serves the queued request.
  std::this_thread::yield();
  handOver->Detach();
  EXPECT_EQ(answer.get(), false);
  ThxThread::CheckSynchronize(0);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(RequestOffMainThread(*handOver, 10000), 0);
}

TEST_F(WebSnapshotTest, AQueuedRequestOutlivingItsHandOverDoesNothing) {
  int asked = 0;
  auto handOver = ThxWebSnapshotHandOver::Create([&] {
    ++asked;
    return true;
  });
  std::future<bool> answer = std::async(std::launch::async, [&] { return handOver->Request(20) != nullptr; });
  EXPECT_EQ(answer.get(), false);
  handOver->Detach();
  handOver.reset();
  ThxThread::CheckSynchronize(0);
  EXPECT_EQ(asked, 0);
}

TEST_F(WebSnapshotTest, NoBrowserOrBytesThatAreNoPictureAnswerNothing) {
  struct Case {
    const char* What;
    bool Browser;
    std::vector<uint8_t> Bytes;
  } cases[] = {{"no browser", false, {}},
               {"not an image", true, {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}},
               {"a broken PNG", true, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0}},
               {"empty", true, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    std::shared_ptr<ThxWebSnapshotHandOver> handOver;
    handOver = ThxWebSnapshotHandOver::Create([&] {
      if (!c.Browser) return false;
      handOver->SnapshotCompleted(c.Bytes);
      return true;
    });
    EXPECT_EQ(RequestOffMainThread(*handOver, 10000), 0);
  }
}

}  // namespace
}  // namespace zv
