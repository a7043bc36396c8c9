/*
 * Sets up a server, its delegate and a recording form on loopback, and runs a load of clients
 * against them. The calling thread plays the main thread: work queued for it moves only while one
 * of the pump functions runs, so waits made on that thread should pump. The load run takes its
 * counters before and after and reports the differences, which lets one server serve several runs.
 */
#include "ZV.RemoteTestServer.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "HX.Digest.h"
#include "HX.SysUtils.h"
#include "Platform.MainThread.h"
#include "Platform.Ticks.h"
#include "mainIntf_Remote.h"
#include "zvprobe_baddevice.h"

namespace zv::test {

// Pumps before the first test, so a timeout of 0 still runs what is queued. Done is called on this
// thread, between queue runs. The 5 ms wait bounds how long a change made by another thread,
// without queued work, goes unnoticed.
bool RSPumpUntil(const std::function<bool()>& Done, int TimeoutMs) {
  const uint64_t deadline = platform::MonotonicMs() + uint64_t(TimeoutMs);
  for (;;) {
    platform::CheckSynchronize();
    if (Done()) return true;
    if (platform::MonotonicMs() >= deadline) return false;
    platform::WaitAndCheckSynchronize(5);
  }
}

void RSPumpMainThread() { platform::CheckSynchronize(); }

// Known registers a device under this digest while the client's Connect sends the UID itself, so
// both must start from the same text.
std::u16string RSUIDDigest(const std::string& UID) { return HashText(hkSHA1, Utf8ToUtf16(UID)); }

// The delegate is tied to the form and the server gets its address, port, name and delegate first;
// activation comes last so that nothing starts half configured.
ThxRemoteTestServer::ThxRemoteTestServer(ThxRSClockUs ClockUs, std::function<uint64_t()> ClockMs) {
  Delegate = std::make_shared<ThxRemoteDelegate>(std::move(ClockMs));
  Form.SetDelegate(Delegate);
  SetMainWindowRemoteIntf(&Form);
  Server = std::make_shared<ThxRemoteServer>(std::move(ClockUs));
  Server->SetListenAddress("127.0.0.1");
  // Port 0 lets the system choose a free port, so servers running side by side do not collide;
  // Port() tells which one it became.
  Server->SetPortChooser([] { return uint16_t(0); });
  Server->SetDisplayName(u"Test");
  Server->SetDelegate(Delegate);
  Delegate->SetActive(true);
}

// Stops the server before the form is withdrawn, then runs what is still queued while the members
// that work may use exist. Without SetMainWindowRemoteIntf(nullptr) the global pointer would
// outlive Form.
ThxRemoteTestServer::~ThxRemoteTestServer() {
  Server->Shutdown();
  SetMainWindowRemoteIntf(nullptr);
  Form.SetDelegate(nullptr);
  platform::CheckSynchronize();
}

std::unique_ptr<ThxRemoteTestClient> ThxRemoteTestServer::NewClient(const std::string& From) const {
  return std::make_unique<ThxRemoteTestClient>("127.0.0.1", Port(), From);
}

// Call this before the client connects with the same UID, as RSRunLoad does.
void ThxRemoteTestServer::Known(const std::string& UID, ThxRSDevicePermissions Permissions, const std::string& Name) {
  Server->AddClientData({RSUIDDigest(UID), Utf8ToUtf16(Name), rsdtApplePhone, Permissions}, rscsNotConnected);
}

// The first match wins, so devices that a test looks up need different names; nullptr when there
// is none.
IhxRSClientDataPtr ThxRemoteTestServer::FindByName(const std::u16string& Name) {
  for (const IhxRSClientDataPtr& device : Server->CreateClientDataList(true))
    if (device->DeviceName() == Name) return device;
  return nullptr;
}

void ThxRemoteTestServer::DrainDelegate() {
  RSPumpUntil([this] { return Delegate->QueuedRequests() == 0; });
}

// ---------------------------------------------------------------------------

namespace {

size_t ResidentKB() {
  std::ifstream status("/proc/self/status");
  // For a line such as "VmRSS:   1234 kB", stoul skips the blanks after the sixth character and
  // stops at " kB", giving 1234. Without such a line the result is 0.
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6));
  return 0;
}

// Each bad device misbehaves its own way (the probes' load sends the same).
void Misbehave(ThxRemoteTestClient& Client, int Kind) {
  probe::MisbehaveAsBadDevice(Client, Kind,
                              [](ThxRemoteTestClient& C, const std::string& UID) { C.Connect(UID, "Bad"); });
}

}  // namespace

// The delegate must already have a current image, since its hash is read without a null test.
TRSLoadResult RSRunLoad(ThxRemoteTestServer& Server, int Good, int Bad, int Rounds) {
  TRSLoadResult result;
  result.Bad = Bad;
  // Two answers are awaited per round: 10 good devices over 5 rounds should give 100.
  result.Expected = Good * Rounds * 2;
  const std::string hash = Utf16ToUtf8(Server.Delegate->CurrentImage()->Hash());
  std::vector<std::unique_ptr<ThxRemoteTestClient>> good;
  for (int i = 0; i < Good; ++i) {
    const std::string uid = "good-" + std::to_string(i);
    Server.Known(uid, rsdpRemote, "Good " + std::to_string(i));
    good.push_back(Server.NewClient());
    good.back()->Connect(uid, "Good " + std::to_string(i));
    good.back()->WaitFor("status", 10000, RSPumpMainThread);
  }
  // Measured once the good devices are connected and before the bad ones are, so setting up the
  // good ones does not count as growth.
  const size_t before = ResidentKB();
  const size_t commandsBefore = Server.Form.CallCount("RemoteNextSlide");
  const uint64_t refusedBefore = Server.Delegate->RefusedRequests();
  std::vector<std::unique_ptr<ThxRemoteTestClient>> bad;
  for (int i = 0; i < Bad; ++i) {
    bad.push_back(Server.NewClient());
    Misbehave(*bad.back(), i);
  }
  std::atomic<int> done{0}, answered{0};
  std::mutex worstLock;
  double worst = 0;
  std::vector<std::thread> threads;
  for (int i = 0; i < Good; ++i)
    threads.emplace_back([&, client = good[size_t(i)].get()] {
      for (int round = 0; round < Rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        client->SendAction("heartbeat");
        client->SendAction("GetScheduleData");
        client->Send({{"action", "getCurrentImage"}, {"imagehash", hash}});
        client->SendAction("nextSlide");
        // Waited for in the order of the requests, because WaitFor discards everything ahead of
        // the action it looks for. No pump is passed: these threads are not the main thread.
        for (const char* action : {"ScheduleData", "currentImageOK"})
          if (client->WaitFor(action, 20000)) ++answered;
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::lock_guard<std::mutex> guard(worstLock);
        worst = std::max(worst, ms);
      }
      ++done;
    });
  // Joining straight away would leave the main thread's queue unserved while the clients wait for
  // answers, so the threads count themselves done and this thread pumps meanwhile.
  RSPumpUntil([&] { return done.load() == Good; }, 120000);
  for (std::thread& t : threads) t.join();
  for (const auto& client : bad) result.BadClosed += client->WaitClosed(20000, RSPumpMainThread) ? 1 : 0;
  // Lets the last "nextSlide" requests reach the form before its calls are counted.
  Server.DrainDelegate();
  for (const auto& client : good) result.GoodClosed += client->Closed() ? 1 : 0;
  result.Answered = answered.load();
  result.WorstMs = worst;
  // The count must match exactly: with 10 good devices and 1 of them closed it has to be 9, so a
  // bad connection still counted also makes this false.
  result.ServerUp = Server.Server->GetActive() && Server.Server->ConnectedCount() == Good - result.GoodClosed;
  result.Commands = Server.Form.CallCount("RemoteNextSlide") - commandsBefore;
  result.Refused = Server.Delegate->RefusedRequests() - refusedBefore;
  const size_t after = ResidentKB();
  // The sizes are unsigned, so a process that shrank would otherwise show an enormous growth.
  result.ResidentGrowthKB = after > before ? after - before : 0;
  return result;
}

}  // namespace zv::test
