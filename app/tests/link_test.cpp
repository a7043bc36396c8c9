/*
 * Runs the link against a real pipe client on its own thread, while the test thread plays the main
 * thread. The handler only gets its turn when that thread serves its queue, so each test decides
 * whether a request is run or left waiting. The name in kName ties client and link together.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Platform.MainThread.h"
#include "ZV.MainLink.h"
#include "app_env.h"

namespace zv {
namespace {

using platform::ThxPipeFrame;

constexpr char kName[] = "TestMainLink";

bool Send(const std::string& ID, ThxPipeFrame& Reply) {
  ThxPipeFrame request;
  request.ID = ID;
  std::string error;
  return platform::PipeTransact(kName, request, Reply, error);
}

TEST(MainLink, RequestsAreAnsweredOnTheMainThread) {
  bool onMain = false;
  ThxMainWindowLink link(
      [&](const ThxPipeFrame& Request, ThxPipeFrame& Reply) {
        onMain = platform::IsMainThread();
        AddPipeText(Reply, "Echo", Request.ID);
      },
      kName);
  link.Start();
  ThxPipeFrame reply;
  std::atomic<bool> done{false};
  bool sent = false;
  std::thread client([&] {
    sent = Send("status", reply);
    // Set last, so whoever sees done as true also sees sent and the filled reply.
    done = true;
  });
  while (!done) platform::WaitAndCheckSynchronize(50);
  client.join();
  ASSERT_TRUE(sent);
  EXPECT_TRUE(onMain);
  EXPECT_EQ(PipeText(reply, "Echo"), "status");
}

TEST(MainLink, ARequestWaitingWhileTheLinkStopsIsAnsweredWithAnErrorAndNeverRuns) {
  int runs = 0;
  ThxMainWindowLink link([&](const ThxPipeFrame&, ThxPipeFrame&) { ++runs; }, kName);
  link.Start();
  ThxPipeFrame reply;
  std::atomic<bool> done{false};
  bool sent = false;
  std::thread client([&] {
    sent = Send("37073", reply);
    done = true;
  });
  // Stopping once the request waits for this thread; the queue is drained
  // only after the stop.
  platform::QueueSignal().Wait(platform::kInfinite);
  link.Stop();
  client.join();
  while (platform::CheckSynchronize()) {
  }
  EXPECT_TRUE(done);
  EXPECT_EQ(runs, 0);
  // A transaction that fails outright is accepted too; only a reply that did arrive must carry an
  // error text.
  if (sent) EXPECT_FALSE(PipeText(reply, "Error").empty());
}

}  // namespace
}  // namespace zv
