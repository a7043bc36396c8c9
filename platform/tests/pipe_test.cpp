/*
 * Tests a request and reply transport over Unix sockets, from the bytes of one frame up to whole
 * exchanges. PipeTransact sends a frame to the ThxPipeListener of the same name, whose handler
 * fills the reply that comes back. The listener answers from Start on, and Stop removes its socket
 * file. Socket paths lie in RuntimeDir, so tests that use a pipe name make an IsolatedHome first.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "Platform.PipeTransport.h"
#include "Platform.RuntimeDir.h"
#include "zv_test_support.h"

namespace zv::platform {
namespace {

// The mask drops the type bits: a socket stored as 0140600 compares equal to 0600.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// The values are picked to expose lossy encoding: a negative 32-bit number, one close to the
// lowest 64-bit value, text with a two-byte character, an empty text and a boolean held as the
// number 1.
ThxPipeFrame SampleFrame() {
  ThxPipeFrame f;
  f.ID = "2026-12-19 05:00:00";
  f.Values = {{"RequestType", ThxPipeValueType::Int32, -2, ""},
              {"RowID", ThxPipeValueType::Int64, INT64_MIN + 5, ""},
              {"ProfileName", ThxPipeValueType::Text, 0, "Gemeinde \xC3\xBC"},
              {"Empty", ThxPipeValueType::Text, 0, ""},
              {"Flag", ThxPipeValueType::Boolean, 1, ""}};
  return f;
}

void ExpectSame(const ThxPipeFrame& a, const ThxPipeFrame& b) {
  EXPECT_EQ(a.ID, b.ID);
  // Stops here when the counts differ, since the loop would read past the shorter list. ASSERT_EQ
  // leaves only this function and not the test that called it.
  ASSERT_EQ(a.Values.size(), b.Values.size());
  for (size_t i = 0; i < a.Values.size(); ++i) {
    EXPECT_EQ(a.Values[i].Name, b.Values[i].Name);
    EXPECT_EQ(a.Values[i].Type, b.Values[i].Type);
    EXPECT_EQ(a.Values[i].Number, b.Values[i].Number);
    EXPECT_EQ(a.Values[i].Text, b.Values[i].Text);
  }
}

TEST(PipeFraming, RoundTripKeepsNamesTypesAndValues) {
  ThxPipeFrame decoded;
  ASSERT_TRUE(DecodePipeFrame(EncodePipeFrame(SampleFrame()), decoded));
  ExpectSame(decoded, SampleFrame());
}

TEST(PipeFraming, MalformedBytesAreRefused) {
  const std::string good = EncodePipeFrame(SampleFrame());
  std::string bad_magic = good;
  bad_magic[0] = 'X';
  std::string bad_type = EncodePipeFrame(ThxPipeFrame{"", {{"A", ThxPipeValueType::Int32, 1, ""}}});
  // The offsets add up to 21, the type byte of the only value, and 9 is no type the decoder
  // accepts.
  bad_type[8 + 4 + 4 + 4 + 1] = 9;  // header, empty ID, count, name length, "A"
  std::string huge_count = EncodePipeFrame(ThxPipeFrame{"", {}});
  // With an empty ID the count starts at 8 + 4 = 12. Two bytes of 0xFF there claim at least 65535
  // values in a frame that holds none.
  huge_count[12] = '\xFF';
  huge_count[13] = '\xFF';
  std::string huge_length = good;
  huge_length[7] = '\x7F';
  ThxPipeFrame frame;
  // One byte too few and one byte too many are both refused, so a frame must end exactly where its
  // contents do.
  for (const std::string& bytes : {std::string(), good.substr(0, good.size() - 1), good + "x", bad_magic, bad_type,
                                   huge_count, huge_length}) {
    EXPECT_FALSE(DecodePipeFrame(bytes, frame)) << bytes.size();
  }
}

TEST(PipeNames, OnlyPlainFileNamesAreAccepted) {
  test::IsolatedHome home;
  EXPECT_EQ(PipeSocketPath("ZVN_PIPE"), RuntimeDir() + "/ZVN_PIPE.sock");
  // The name becomes a file name, so a separator or a dot entry could lead out of the runtime
  // folder. The 200 letters fail for another reason: a Unix socket address on Linux holds only 108
  // bytes of path.
  for (const char* name : {"", ".", "..", "a/b", "../x"}) EXPECT_THROW(PipeSocketPath(name), EPipeError) << name;
  EXPECT_THROW(PipeSocketPath(std::string(200, 'n')), EPipeError);
}

TEST(PipePeer, UidOfTheOtherEndIsChecked) {
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  // Both ends belong to this process, so the peer's uid is its own, and one number higher must not
  // match.
  EXPECT_TRUE(PeerHasUid(sv[0], geteuid()));
  EXPECT_FALSE(PeerHasUid(sv[0], geteuid() + 1));
  close(sv[0]);
  close(sv[1]);
}

// The handler keeps a reference to count, so count has to outlive the listener. The tests declare
// it before the server, which is then destroyed first.
ThxPipeListener::Handler EchoWithCount(std::atomic<int>& count) {
  return [&count](const ThxPipeFrame& request, ThxPipeFrame& reply) {
    reply.ID = "Response " + std::to_string(++count);
    reply.Values = request.Values;
  };
}

TEST(PipeTransport, RequestsGetRepliesAndTheSocketIsPrivate) {
  test::IsolatedHome home;
  std::atomic<int> count{0};
  ThxPipeListener server("TEST_PIPE", EchoWithCount(count));
  server.Start();
  EXPECT_EQ(ModeOf(PipeSocketPath("TEST_PIPE")), 0600u);
  for (int i = 1; i <= 2; ++i) {
    ThxPipeFrame reply;
    std::string error;
    ASSERT_TRUE(PipeTransact("TEST_PIPE", SampleFrame(), reply, error)) << error;
    EXPECT_EQ(reply.ID, "Response " + std::to_string(i));
    // The handler replaces the ID, so both sides are given the reply's ID and only the values are
    // compared.
    ExpectSame(ThxPipeFrame{reply.ID, reply.Values}, ThxPipeFrame{reply.ID, SampleFrame().Values});
  }
  server.Stop();
  EXPECT_NE(access(PipeSocketPath("TEST_PIPE").c_str(), F_OK), 0);
}

TEST(PipeTransport, ManyClientsAtOnceAreAllAnswered) {
  test::IsolatedHome home;
  std::atomic<int> count{0};
  ThxPipeListener server("BUSY", EchoWithCount(count));
  server.Start();
  std::atomic<int> ok{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < 12; ++i)
    clients.emplace_back([&] {
      ThxPipeFrame reply;
      std::string error;
      if (PipeTransact("BUSY", SampleFrame(), reply, error)) ++ok;
    });
  for (auto& t : clients) t.join();
  EXPECT_EQ(ok, 12);
  // Exactly 12 handler calls for 12 answered clients: no request was handled twice.
  EXPECT_EQ(count, 12);
}

TEST(PipeTransport, NoServerFailsAtOnceWithAReason) {
  test::IsolatedHome home;
  ThxPipeFrame reply;
  std::string error;
  EXPECT_FALSE(PipeTransact("NOBODY", SampleFrame(), reply, error));
  EXPECT_NE(error.find("no server is listening"), std::string::npos) << error;
}

TEST(PipeTransport, AHandlerThatFailsLeavesTheClientWithoutReply) {
  test::IsolatedHome home;
  // The exception has to end inside the listener, because one that leaves a thread's function
  // terminates the process. The client sees only a connection closed without a reply.
  ThxPipeListener server("FAILING", [](const ThxPipeFrame&, ThxPipeFrame&) { throw std::runtime_error("boom"); });
  server.Start();
  ThxPipeFrame reply;
  std::string error;
  EXPECT_FALSE(PipeTransact("FAILING", SampleFrame(), reply, error));
  EXPECT_NE(error.find("without a reply"), std::string::npos) << error;
}

TEST(PipeTransport, StaleSocketIsReplacedButALiveServerIsNot) {
  test::IsolatedHome home;
  std::string path = PipeSocketPath("STALE");
  {  // a socket file whose server is gone
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Closing the descriptor does not delete the file that bind made. It stays in the way, and a
    // plain bind to the same path would fail.
    close(fd);
  }
  std::atomic<int> count{0};
  ThxPipeListener first("STALE", EchoWithCount(count));
  EXPECT_NO_THROW(first.Start());
  ThxPipeListener second("STALE", EchoWithCount(count));
  EXPECT_THROW(second.Start(), EPipeError);
  ThxPipeFrame reply;
  std::string error;
  // The refused second listener must not have removed or taken over the socket, so the first still
  // answers.
  EXPECT_TRUE(PipeTransact("STALE", SampleFrame(), reply, error)) << error;
}

TEST(PipeTransport, PeersOfAnotherUserAreNotAnswered) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  test::IsolatedHome home;
  std::atomic<int> count{0};
  ThxPipeListener server("GUARDED", EchoWithCount(count));
  server.Start();
  std::string path = PipeSocketPath("GUARDED");
  // Open the way so that only the peer check stands between the two users.
  chmod(home.path().c_str(), 0755);
  chmod((home.path() + "/runtime").c_str(), 0755);
  chmod(RuntimeDir().c_str(), 0755);
  // Connecting to a Unix socket needs write permission on its file.
  chmod(path.c_str(), 0666);
  // Encoded before the fork: the child of a process with several threads should do little more
  // than system calls, since a lock held by another thread stays locked in it.
  std::string frame = EncodePipeFrame(SampleFrame());
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first, because after setuid has given up root the setgid call would be
    // refused. Codes 2 and 3 tell a failed preparation from an answer, which gives 1.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path.c_str());
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) _exit(3);
    (void)!send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);  // the server may have closed already
    char byte;
    _exit(read(fd, &byte, 1) <= 0 ? 0 : 1);  // closed unanswered
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The handler did not run either, so the request was dropped before it was acted on.
  EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace zv::platform
