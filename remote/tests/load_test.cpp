// The server under load: well-behaved devices keep being answered while
// others send endless lines, half lines and floods. Real time runs here,
// since the rules that close the bad connections (6 s for a begun line,
// 10 s for a connect) are what the test checks.
#include <fstream>
#include <thread>

#include "remote_server_fixture.h"

namespace zv {
namespace {

using test::PumpMainThread;
using test::PumpUntil;

size_t ResidentKB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6));
  return 0;
}

class RemoteLoad : public test::RemoteServerFixture {
 protected:
  RemoteLoad() { RealClock = true; }
};

TEST_F(RemoteLoad, GoodDevicesAreAnsweredWhileBadOnesAreClosed) {
  constexpr int kGood = 50, kRounds = 20;
  LoadSchedule();
  const std::string hash = Utf16ToUtf8(Delegate->CurrentImage()->Hash());
  std::vector<std::unique_ptr<test::ThxRemoteTestClient>> good;
  for (int i = 0; i < kGood; ++i) good.push_back(Paired("good-" + std::to_string(i)));
  const size_t before = ResidentKB();

  std::vector<std::unique_ptr<test::ThxRemoteTestClient>> bad;
  for (int i = 0; i < 5; ++i) bad.push_back(NewClient());
  const std::string mega(1100000, 'x');
  bad[0]->SendRaw("{\"action\":\"" + mega);                       // a line too long, never ended
  bad[1]->SendRaw("{\"action\":\"conn");                            // half a line
  for (int i = 0; i < 2000; ++i) bad[2]->SendRaw("not json at all, a flood\n");  // and never a connect
  bad[3]->Connect("bad-3", "Bad");
  bad[3]->SendRaw(mega + mega);                                     // after connecting
  bad[4]->Connect("bad-4", "Bad");
  bad[4]->SendRaw("{\"action\":\"GetSchedu");

  std::atomic<int> done{0}, answered{0}, missed{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kGood; ++i)
    threads.emplace_back([&, client = good[size_t(i)].get()] {
      for (int round = 0; round < kRounds; ++round) {
        client->SendAction("heartbeat");
        client->SendAction("GetScheduleData");
        client->Send({{"action", "getCurrentImage"}, {"imagehash", hash}});
        client->SendAction("nextSlide");
        for (const char* action : {"ScheduleData", "currentImageOK"}) {
          if (client->WaitFor(action, 20000)) ++answered;
          else ++missed;
        }
      }
      ++done;
    });
  // The main thread drains the delegate meanwhile.
  const bool finished = PumpUntil([&] { return done.load() == kGood; }, 60000);
  for (std::thread& t : threads) t.join();
  ASSERT_TRUE(finished);
  EXPECT_EQ(answered.load(), kGood * kRounds * 2);
  EXPECT_EQ(missed.load(), 0);
  for (const auto& client : good) EXPECT_FALSE(client->Closed());

  for (size_t i = 0; i < bad.size(); ++i) EXPECT_TRUE(bad[i]->WaitClosed(20000, PumpMainThread)) << "bad client " << i;
  PumpUntil([this] { return Delegate->QueuedRequests() == 0; });
  EXPECT_EQ(Form.CallCount("RemoteNextSlide"), size_t(kGood * kRounds));
  EXPECT_TRUE(Server->GetActive());
  EXPECT_EQ(Server->ConnectedCount(), kGood);
  // Each connection buffers at most one line: far below what was sent.
  EXPECT_LT(ResidentKB(), before + 200 * 1024);
  auto late = Paired("late");
  EXPECT_FALSE(late->Closed());
}

}  // namespace
}  // namespace zv
