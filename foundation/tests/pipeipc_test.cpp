/*
 * Covers the pipe message as a container of named, typed values and the request and reply between
 * a client and a named server. The message test goes through a frame and back without a server.
 * The request tests work in an isolated home, once with a server whose handler fills the reply and
 * once with none, where the caller gets no reply but a reason in words.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "HX.PipeIPC.h"
#include "zv_test_support.h"

namespace zv {
namespace {

TEST(PipeMessage, ValuesComeBackByNameWithTheirType) {
  ThxPipeMessage m;
  m.SetInteger(u"RequestType", 1);
  m.SetString(u"ProfileName", u"Gemeinde \u00FC");
  m.SetInt64(u"RowID", int64_t(1) << 40);
  m.SetBoolean(u"Flag", true);
  // Setting a name again keeps one entry, so five calls leave four values in the frame.
  m.SetInteger(u"RequestType", 3);  // replaces
  ThxPipeMessage back = ThxPipeMessage::FromFrame(m.ToFrame());
  EXPECT_EQ(back.ToFrame().Values.size(), 4u);
  EXPECT_EQ(back.GetInteger(u"RequestType"), 3);
  EXPECT_EQ(back.GetString(u"ProfileName"), u"Gemeinde \u00FC");
  EXPECT_EQ(back.GetInt64(u"RowID"), int64_t(1) << 40);
  EXPECT_TRUE(back.GetBoolean(u"Flag"));
  // Reads of other kinds or absent names are neutral, never errors.
  EXPECT_EQ(back.GetString(u"RowID"), u"");
  // The name exists but holds a string, so the integer read gives 0 just as an absent name does.
  EXPECT_EQ(back.GetInteger(u"ProfileName"), 0);
  EXPECT_EQ(back.GetInt64(u"Missing"), 0);
  EXPECT_FALSE(back.Exists(u"Missing"));
}

TEST(PipeRequest, ServerAnswersWithRunningResponseCount) {
  // Declared before the server, so it is destroyed after it and the home outlasts the running
  // server.
  test::IsolatedHome home;
  std::atomic<int> count{0};
  std::u16string seen_name;
  ThxPipeServer server;
  server.ServerName = u"IPC_TEST";
  server.OnPipeRequest = [&](const ThxPipeMessage& request, ThxPipeMessage& reply) {
    seen_name = request.GetString(u"ProfileName");
    // The raised count becomes the reply's ID, "Response 1" and then "Response 2", while its
    // Result is 1 both times.
    SetPipeResponse(reply, ++count);
  };
  server.Start();
  for (int i = 1; i <= 2; ++i) {
    ThxPipeMessage request;
    request.SetString(u"ProfileName", u"Default");
    auto reply = SendPipeRequest(u"IPC_TEST", request);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->ID, i == 1 ? u"Response 1" : u"Response 2");
    EXPECT_EQ(reply->GetInteger(u"Result"), 1);
    EXPECT_EQ(request.ID.size(), 19u);  // the request was stamped "yyyy-mm-dd hh:nn:ss"
  }
  EXPECT_EQ(seen_name, u"Default");
}

TEST(PipeRequest, WithoutServerEveryTryFailsAndTheReasonIsKept) {
  test::IsolatedHome home;
  ThxPipeMessage request;
  std::u16string failure;
  EXPECT_FALSE(SendPipeRequestTries(u"NO_SERVER", request, &failure, 2, 1).has_value());
  EXPECT_NE(failure.find(u"no server"), std::u16string::npos);
  // The slash makes the name itself unacceptable, so the reason differs from that of a valid name
  // nobody serves.
  EXPECT_FALSE(SendPipeRequest(u"bad/name", request, &failure).has_value());
  EXPECT_NE(failure.find(u"invalid pipe name"), std::u16string::npos);
}

}  // namespace
}  // namespace zv
