// The link between the two programs: the helper's pipe side in this
// process, and the real helper program spawned by the main program's side
// of the link.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <mutex>
#include <thread>

#include "HX.HelperConnection.h"
#include "HX.PipeIPC.h"
#include "ZV.ZevarinthalConnection.h"
#include "helper_test_support.h"

namespace zv::test {
namespace {

ThxPipeMessage Request(int32_t Type) {
  ThxPipeMessage request;
  request.SetInteger(u"RequestType", Type);
  return request;
}

TEST(HelperLink, EveryReplyCountsTheAnsweredRequests) {
  IsolatedHome home;
  ThxZevarinthalConnection link;
  struct TCase {
    int32_t Type;
    bool WithEvents;
    int32_t Result;
  };
  // Before the window set its events a data change is answered and ignored.
  const TCase cases[] = {{1, false, 1}, {2, false, 1}, {1, true, 1}, {2, true, 7}, {9, true, 1}};
  std::u16string seenProfile;
  int64_t seenRow = 0;
  int n = 0;
  for (const TCase& c : cases) {
    if (c.WithEvents) {
      link.SetOnDataChange([&](const std::u16string& Profile, int32_t, int64_t Row) {
        seenProfile = Profile;
        seenRow = Row;
      });
      link.SetOnMessage([](int32_t MessageID) { return MessageID + 5; });
    }
    ThxPipeMessage request = Request(c.Type);
    request.SetString(u"ProfileName", u"Main");
    request.SetInt64(u"RowID", 42);
    request.SetInteger(u"MessageID", 2);
    std::optional<ThxPipeMessage> reply = SendPipeRequest(kHelperPipeName, request);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->ID, u"Response " + Utf8ToUtf16(std::to_string(++n)));
    EXPECT_EQ(reply->GetInteger(u"Result"), c.Result) << "type " << c.Type;
  }
  EXPECT_EQ(seenProfile, u"Main");
  EXPECT_EQ(seenRow, 42);
}

TEST(HelperLink, NoticesReachTheMainProgramInOrderWithTheLatestProgress) {
  IsolatedHome home;
  TRecordingMainPipe main;
  {
    ThxZevarinthalConnection link;
    for (int percent = 1; percent <= 100; ++percent) link.PostNotice(kHelperNoticeProgress, percent);
    link.PostNotice(kHelperNoticeFinished, 0);
    link.FlushNotices();
  }
  main.Stop();
  const std::vector<std::pair<int, int>> notices = main.Notices();
  ASSERT_GE(notices.size(), 2u);
  EXPECT_EQ(notices.back(), std::make_pair(4, 0));
  EXPECT_EQ(notices[notices.size() - 2], std::make_pair(3, 100));
  for (size_t i = 1; i + 1 < notices.size(); ++i) EXPECT_LT(notices[i - 1].second, notices[i].second);
}

TEST(HelperLink, TheSpawnedHelperAnswersAndEndsOnMessageTwo) {
  IsolatedHome home;
  // The test runs keep the main side from starting helpers; this one is the
  // start under test.
  const std::string noHelper = std::getenv("ZV_NO_HELPER") ? std::getenv("ZV_NO_HELPER") : "";
  ::unsetenv("ZV_NO_HELPER");
  struct TRestore {
    std::string Value;
    ~TRestore() {
      if (!Value.empty()) ::setenv("ZV_NO_HELPER", Value.c_str(), 1);
    }
  } restore{noHelper};
  ThxHelperConnection main;
  ASSERT_FALSE(ThxHelperConnection::HelperRunning());
  ASSERT_TRUE(main.CreateHelper());
  // A program start takes its time on a busy machine, longer than the
  // connection's own retries: the test waits for the helper's mark, then
  // for its pipe (asking again only once it runs, so no second one starts).
  const auto started = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!ThxHelperConnection::HelperRunning() && std::chrono::steady_clock::now() < started)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(ThxHelperConnection::HelperRunning());
  int answered = 0;
  while ((answered = main.DataChanged(u"", 0, 0)) != 1 && std::chrono::steady_clock::now() < started)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(main.SendPipeMessage(2, 0), 1);
  // The helper's end, not an order of events: waited for with a bound.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (ThxHelperConnection::HelperRunning() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(ThxHelperConnection::HelperRunning());
}

}  // namespace
}  // namespace zv::test
