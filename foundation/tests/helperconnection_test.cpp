/*
 * Tests the link between the main program and its helper over real pipes, with the test playing
 * the other side. In one direction FakeHelper serves the helper's pipe and keeps the requests that
 * the link sends. In the other, the tests send requests to the main program's pipe and look at
 * what the link posts to its target handle. Both recorders write under a mutex and hand out
 * copies, so they hold up when their callbacks come on another thread than the test's.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <mutex>
#include <vector>

#include "HX.HelperConnection.h"
#include "HX.Strings.h"
#include "HX.Sync.h"
#include "HX.Thread.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// A message handle that records what is posted to it.
class RecordingHandle : public IhxMsgHandle {
 public:
  struct Posted {
    int64_t msg, wParam, lParam;
  };
  // Returns a copy made under the lock, so a test can walk through it while further posts arrive.
  std::vector<Posted> Messages() {
    std::lock_guard<std::mutex> guard(lock_);
    return posted_;
  }
  // The one overload that records. Messages are kept in the order of their arrival, which the
  // tests compare by index.
  void PostMessage(int64_t msg, int64_t wParam, int64_t lParam) override {
    std::lock_guard<std::mutex> guard(lock_);
    posted_.push_back({msg, wParam, lParam});
  }
  // The link is expected to use the three-number PostMessage alone. A call to one of the overloads
  // below marks the test as failed but does not end it, so the remaining checks still report.
  void Queue(int64_t, int64_t, int64_t) override { Unexpected(); }
  void Queue(uint16_t, const TOmniValue&) override { Unexpected(); }
  void Queue(TMethod) override { Unexpected(); }
  void Direct(int64_t, int64_t, int64_t) override { Unexpected(); }
  void Direct(uint16_t, const TOmniValue&) override { Unexpected(); }
  void Direct(TMethod) override { Unexpected(); }
  void PostMessage(uint16_t, const TOmniValue&) override { Unexpected(); }
  void PostMessage(TMethod) override { Unexpected(); }
  void SendMessage(int64_t, int64_t, int64_t) override { Unexpected(); }
  void SendMessage(uint16_t, const TOmniValue&) override { Unexpected(); }
  void SendMessage(TMethod) override { Unexpected(); }
  void Disconnect() override {}

 private:
  static void Unexpected() { ADD_FAILURE() << "the link only posts"; }
  std::mutex lock_;
  std::vector<Posted> posted_;
};

// The helper's side as the main program sees it: its mutex and its pipe.
class FakeHelper {
 public:
  // The mutex is made only for a running helper, while the pipe is served either way. That lets a
  // test offer a pipe that would answer and still have the helper count as not running.
  explicit FakeHelper(bool running) {
    if (running) mutex_ = ThxMutex::Create(kHelperMutexName);
    server_.ServerName = kHelperPipeName;
    // The handler is set before Start, so no request can arrive while there is nothing to take it.
    server_.OnPipeRequest = [this](const ThxPipeMessage& request, ThxPipeMessage& reply) {
      std::lock_guard<std::mutex> guard(lock_);
      requests_.push_back(request);
      // The number is the count after the push, so the first request is answered as 1, not 0.
      SetPipeResponse(reply, static_cast<int32_t>(requests_.size()));
      // 7 differs from the 0 that a request without an answer gives, so a caller that gets 7 has
      // really read this reply.
      reply.SetInteger(u"Result", 7);
    };
    server_.Start();
  }
  std::vector<ThxPipeMessage> Requests() {
    std::lock_guard<std::mutex> guard(lock_);
    return requests_;
  }

 private:
  IhxMutexPtr mutex_;
  ThxPipeServer server_;
  std::mutex lock_;
  std::vector<ThxPipeMessage> requests_;
};

TEST(HelperConnection, DataChangedAndMessagesReachTheHelper) {
  test::IsolatedHome home;
  FakeHelper helper(true);
  EXPECT_TRUE(ThxHelperConnection::HelperRunning());
  ThxHelperConnection link;
  EXPECT_TRUE(link.CreateHelper());  // running: nothing to start
  // The row number 8589934592 needs more than 32 bits; cut to 32 it would arrive as 0. The check
  // of Values[3] below, the fourth value after type, profile and record type, makes sure it also
  // travels as a 64-bit value.
  EXPECT_EQ(link.DataChanged(u"Gemeinde", 6, int64_t(1) << 33), 7);
  EXPECT_EQ(link.SendPipeMessage(5, -3), 7);
  link.CloseHelper();
  auto requests = helper.Requests();
  // An ASSERT, since the lines below index the first three requests and must not run with fewer.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].GetInteger(u"RequestType"), 1);
  EXPECT_EQ(requests[0].GetString(u"ProfileName"), u"Gemeinde");
  EXPECT_EQ(requests[0].GetInteger(u"RecType"), 6);
  EXPECT_EQ(requests[0].GetInt64(u"RowID"), int64_t(1) << 33);
  EXPECT_EQ(requests[0].ToFrame().Values[3].Type, platform::ThxPipeValueType::Int64);
  EXPECT_EQ(requests[0].ID.size(), 19u);  // the date and time it was sent
  EXPECT_EQ(requests[1].GetInteger(u"RequestType"), 2);
  EXPECT_EQ(requests[1].GetInteger(u"MessageID"), 5);
  EXPECT_EQ(requests[1].GetInteger(u"MessageValue"), -3);
  EXPECT_EQ(requests[2].GetInteger(u"MessageID"), 2);  // close
  EXPECT_EQ(requests[2].GetInteger(u"MessageValue"), 0);
}

TEST(HelperConnection, WithoutHelperNothingIsClosedAndRequestsGiveZero) {
  test::IsolatedHome home;
  ThxHelperConnection link;
  {
    FakeHelper pipe_only(false);  // a pipe, but no helper mutex
    EXPECT_FALSE(ThxHelperConnection::HelperRunning());
    // Whether a helper runs is judged by its mutex, not by its pipe. Nothing may be sent here,
    // although the pipe is being served. The block then ends the fake, so the calls further down
    // find no pipe.
    link.CloseHelper();
    EXPECT_TRUE(pipe_only.Requests().empty());
  }
  // With a real program in place CreateHelper could start it, so the rest is skipped. The checks
  // above have already run by then.
  if (access(ThxHelperConnection::HelperProgramFileName().c_str(), F_OK) == 0)
    GTEST_SKIP() << "a real helper program is built beside the tests";
  EXPECT_FALSE(link.CreateHelper());
  EXPECT_EQ(link.DataChanged(u"Default", 0, 0), 0);  // five tries, no answer
  EXPECT_EQ(link.SendPipeMessage(1, 0), 0);
}

TEST(HelperConnection, HelperProgramLivesBesideTheMainProgram) {
  // The name is joined on with no separator between, so the path from ExePath has to bring its
  // own.
  EXPECT_EQ(ThxHelperConnection::HelperProgramFileName(), Utf16ToUtf8(ExePath()) + "ZevarinthalHelper");
}

// Walks the shared link through four requests. Their order matters: the reply IDs and the final
// RequestCount are running numbers, so a request put in between shifts the ones after it.
TEST(HelperConnection, ServedRequestsArePostedToTheTargetHandle) {
  test::IsolatedHome home;
  ThxHelperConnection& link = GetHelperConnection();
  EXPECT_EQ(&link, &GetHelperConnection());

  ThxPipeMessage early;  // before the main window has set its handle
  early.SetInteger(u"RequestType", 3);
  early.SetString(u"CommandLineFile", u"/tmp/ignored.zvp");
  // Without a target handle the request is still answered with 1 and counted, but its file name is
  // dropped.
  auto reply = SendPipeRequest(kMainPipeName, early);
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->ID, u"Response 1");
  EXPECT_EQ(reply->GetInteger(u"Result"), 1);
  EXPECT_EQ(GetCommandLineFileName(), u"");

  auto target = std::make_shared<RecordingHandle>();
  link.SetTargetHandle(target);
  ThxPipeMessage open_file;
  open_file.SetInteger(u"RequestType", 3);
  // The letter outside ASCII shows that the name crosses the pipe unchanged.
  open_file.SetString(u"CommandLineFile", u"/home/u/Sunday \u00FC.zvs");
  reply = SendPipeRequest(kMainPipeName, open_file);
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->ID, u"Response 2");
  EXPECT_EQ(GetCommandLineFileName(), u"/home/u/Sunday \u00FC.zvs");

  ThxPipeMessage message;
  message.SetInteger(u"RequestType", 2);
  message.SetInteger(u"MessageID", 4);
  message.SetInteger(u"MessageValue", 9);
  EXPECT_EQ(SendPipeRequest(kMainPipeName, message)->ID, u"Response 3");
  // Type 1 is answered and counted like the others but posts nothing, which is why four requests
  // leave two posted messages. In the type 2 request above, MessageID and MessageValue become
  // wParam and lParam.
  ThxPipeMessage other;
  other.SetInteger(u"RequestType", 1);
  EXPECT_EQ(SendPipeRequest(kMainPipeName, other)->GetInteger(u"Result"), 1);

  auto posted = target->Messages();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].msg, 36908);
  EXPECT_EQ(posted[0].wParam, 0);
  EXPECT_EQ(posted[0].lParam, 0);
  EXPECT_EQ(posted[1].msg, 36901);
  EXPECT_EQ(posted[1].wParam, 4);
  EXPECT_EQ(posted[1].lParam, 9);
  EXPECT_EQ(link.RequestCount(), 4);

  // Freeing the link also clears the stored file name and stops serving the pipe, so the next
  // request gets no reply at all.
  FreeHelperConnection();
  EXPECT_EQ(GetCommandLineFileName(), u"");
  EXPECT_FALSE(SendPipeRequest(kMainPipeName, other).has_value());  // the server is gone
}

TEST(HelperConnection, AFileToOpenArrivesOnTheMainThreadThroughTheMessageHandler) {
  test::IsolatedHome home;
  ThxHelperConnection link;
  std::vector<int64_t> delivered;
  std::u16string file_when_delivered;
  IhxMsgHandlePtr handle = ThxMsgHandler::CreateMsgHandle([&](const IhxMsgHandleMsgPtr& msg) {
    delivered.push_back(msg->GetMsg());
    // Reading the name inside the callback proves that it is stored before the message is
    // delivered; reading it after the loop would not show that order.
    file_when_delivered = GetCommandLineFileName();
  });
  ASSERT_NE(handle, nullptr);
  link.SetTargetHandle(handle);
  ThxPipeMessage open_file;
  open_file.SetInteger(u"RequestType", 3);
  open_file.SetString(u"CommandLineFile", u"/srv/songs/hymn.zvp");
  ASSERT_TRUE(SendPipeRequest(kMainPipeName, open_file).has_value());
  // Delivery needs this thread to call CheckSynchronize. The loop ends with the first message and
  // gives up after 500 rounds, so a lost message fails the comparison below instead of hanging the
  // test.
  for (int i = 0; i < 500 && delivered.empty(); ++i) ThxThread::CheckSynchronize(10);
  EXPECT_EQ(delivered, std::vector<int64_t>{36908});
  EXPECT_EQ(file_when_delivered, u"/srv/songs/hymn.zvp");
  // The link lets go of the handle before the handle is removed, so it cannot post to a removed
  // one. The file name outlives this local link and is cleared by hand for the tests that follow.
  link.SetTargetHandle(nullptr);
  ThxMsgHandler::RemoveHandle(handle);
  SetCommandLineFileName(u"");
}

}  // namespace
}  // namespace zv
