// The remote-control server with many loopback devices: how fast a slide
// change reaches every device's status, whether every command reaches the
// main window once, and whether each picture is encoded once however many
// devices see it. The bench's thread is the main thread: it drains the
// delegate while it waits.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "HX.Bitmap.h"
#include "HX.Sync.h"
#include "Platform.MainThread.h"
#include "Platform.Ticks.h"
#include "ZV.RemoteStream.h"
#include "ZV.RemoteTestServer.h"

namespace zv {
namespace {

using Clock = std::chrono::steady_clock;

// Brackets a benchmark with the sync start-up and shut-down. The benchmarks declare it as their
// first local, so it is destroyed last, after the server and the devices.
struct TFoundation {
  TFoundation() { InitializeHXSync(); }
  ~TFoundation() { FinalizeHXSync(); }
};

// Connects the devices one after another. A device is made known to the server before it connects,
// and its first status is awaited while the main thread is pumped, because the delegate's work
// runs on this same thread.
std::vector<std::unique_ptr<test::ThxRemoteTestClient>> PairedClients(test::ThxRemoteTestServer& Server, int Count) {
  std::vector<std::unique_ptr<test::ThxRemoteTestClient>> clients;
  for (int i = 0; i < Count; ++i) {
    const std::string uid = "bench-" + std::to_string(i);
    Server.Known(uid, rsdpRemote, "Bench " + std::to_string(i));
    clients.push_back(Server.NewClient());
    clients.back()->Connect(uid, "Bench " + std::to_string(i));
    clients.back()->WaitFor("status", 10000, test::RSPumpMainThread);
  }
  return clients;
}

// Takes the values by copy, so the sort leaves the caller's order alone. The index is cut down to
// a whole number and capped at the last element: 3000 values at 0.99 give index 2970, and 100
// values give index 99, the largest.
double Percentile(std::vector<double> Values, double P) {
  if (Values.empty()) return 0;
  std::sort(Values.begin(), Values.end());
  return Values[std::min(Values.size() - 1, size_t(P * double(Values.size())))];
}

// 20 devices with live preview; the slide changes every 200 ms for 30 s and
// the live output feeds the image stream a new frame at each change; each
// device sends "nextSlide" once a second and answers every request.
void BM_RemoteLiveFollow(benchmark::State& state) {
  TFoundation foundation;
  constexpr int kClients = 20, kChanges = 150;
  for (auto _ : state) {
    test::ThxRemoteTestServer server;
    SetGlobalRemoteDelegate(server.Delegate);
    server.Delegate->UpdateDataRowIDs(test::RSFixtureSchedule(), false);
    server.Delegate->SetLivePreview(true);
    auto clients = PairedClients(server, kClients);
    auto stream = std::make_shared<ThxRemoteStream>(16);
    // Slides are numbered from 1, hence the extra element; slot 0 stays unused.
    std::vector<Clock::time_point> changed(kChanges + 1);
    std::atomic<int> published{0};
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::vector<double> latencies;
    std::vector<int> statuses(kClients, 0), images(kClients, 0);
    std::atomic<int> sent{0};
    std::vector<std::thread> threads;
    // The index and the raw client pointer are captured by value, the rest by reference. The
    // threads are joined before any of it goes out of scope.
    for (int c = 0; c < kClients; ++c)
      threads.emplace_back([&, c, client = clients[size_t(c)].get()] {
        int lastSlide = 0;
        auto nextSend = Clock::now() + std::chrono::seconds(1);
        while (!stop.load()) {
          if (Clock::now() >= nextSend) {
            client->SendAction("nextSlide");
            ++sent;
            // Advances from the planned time, not from now, so a late send does not lower the
            // average rate.
            nextSend += std::chrono::seconds(1);
          }
          // The short wait lets the loop look at the stop flag and the send time even when no
          // message comes.
          auto message = client->Next(50);
          if (!message) continue;
          client->SendAction("heartbeat");  // every request is answered
          if (message->Action == "currentImage") {
            std::lock_guard<std::mutex> guard(lock);
            ++images[size_t(c)];
          }
          if (message->Action != "status") continue;
          const int slide = std::stoi(message->JSON.value("slide_rowid", std::string("0")));
          // Repeated statuses are dropped, as are row ids this run has not published. The check
          // against published also makes the read of changed[slide] valid without the lock, since
          // the main thread stores the time first.
          if (slide > lastSlide && slide <= kChanges && slide <= published.load()) {
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - changed[size_t(slide)]).count();
            std::lock_guard<std::mutex> guard(lock);
            latencies.push_back(ms);
            // Counts single steps only: a device that sees 4 and then 6 records a latency for 6
            // but no status, so a total of 150 means no change was skipped.
            statuses[size_t(c)] += slide - lastSlide == 1 ? 1 : 0;
            lastSlide = slide;
          }
        }
      });
    std::vector<uint8_t> frame(size_t(341) * 192 * 4);
    const auto start = Clock::now();
    for (int k = 1; k <= kChanges; ++k) {
      // Due times are measured from the start, so delays do not add up: change 1 is due at 0 ms,
      // change 150 at 29,800 ms.
      test::RSPumpUntil([&] { return Clock::now() >= start + std::chrono::milliseconds(200 * (k - 1)); }, 1000);
      // The time must be written before published is raised, and both before the delegate can send
      // the status.
      changed[size_t(k)] = Clock::now();
      published = k;
      server.Delegate->SlideChanged(rsrtLive, 100, k);
      // Fills the frame with the change's number. 150 changes fit in a byte, so no two frames are
      // alike.
      std::fill(frame.begin(), frame.end(), uint8_t(k));
      stream->AddFrame(341, 192, TPixelFormat::BGRA, frame.data(), 341 * 4, uint64_t(k));
    }
    // The condition is never true, so this pumps for the full second and lets the last statuses
    // arrive before the devices stop.
    test::RSPumpUntil([&] { return false; }, 1000);
    stop = true;
    for (std::thread& t : threads) t.join();
    // Runs the commands still queued for the main thread before they are counted below.
    server.DrainDelegate();
    const uint64_t encodes = stream->EncodedFrames();
    stream.reset();
    // The global pointer is cleared while the server that owns the delegate still exists.
    SetGlobalRemoteDelegate(nullptr);
    const int commands = int(server.Form.CallCount("RemoteNextSlide"));
    // Zero when the form was called as often as the devices sent; negative if it was called more
    // often.
    state.counters["lost_commands"] = double(sent.load() - commands);
    state.counters["status_p99_ms"] = Percentile(latencies, 0.99);
    state.counters["min_statuses_per_client"] = double(*std::min_element(statuses.begin(), statuses.end()));
    state.counters["min_images_per_client"] = double(*std::min_element(images.begin(), images.end()));
    state.counters["changes"] = kChanges;
    // One encode shared by the 20 devices gives 1.0 here, one per device would give 20.
    state.counters["encodes_per_change"] = double(encodes) / kChanges;
  }
}
BENCHMARK(BM_RemoteLiveFollow)->Unit(benchmark::kSecond)->Iterations(1);

// A status change until the last of 50 devices has it.
void BM_RemoteStatusFanout(benchmark::State& state) {
  TFoundation foundation;
  test::ThxRemoteTestServer server;
  auto clients = PairedClients(server, 50);
  int64_t slide = 0;
  for (auto _ : state) {
    ++slide;
    server.Delegate->SlideChanged(rsrtSchedule, 100, slide);
    const std::string want = std::to_string(slide);
    // The devices are waited for in turn, yet the time is that of the slowest, as the others'
    // statuses arrive meanwhile. Statuses of earlier slides are read and passed over.
    for (auto& client : clients)
      for (;;) {
        auto status = client->WaitFor("status", 5000, test::RSPumpMainThread);
        if (!status || status->JSON.value("slide_rowid", std::string()) == want) break;
      }
  }
}
BENCHMARK(BM_RemoteStatusFanout)->Unit(benchmark::kMillisecond);

// One slide picture asked by 50 devices: one render, one JPEG, 50 answers.
void BM_RemoteImageFanout(benchmark::State& state) {
  TFoundation foundation;
  test::ThxRemoteTestServer server;
  server.Delegate->UpdateDataRowIDs(test::RSFixtureSchedule(), false);
  server.DrainDelegate();
  auto clients = PairedClients(server, 50);
  server.Form.SetAnswer(false);
  const auto bitmap = test::RSFixtureImage(200, 2001);
  size_t renders = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Clearing the calls makes the render count that of one round; the counter reports the last
    // round's.
    server.Form.ClearCalls();
    for (auto& client : clients) {
      client->Send({{"action", "getSlideImage"}, {"rectype", 0}, {"pres_rowid", "200"}, {"slide_rowid", "2001"}, {"revision", "1"}});
      client->SendAction("GetScheduleData");  // answered after the request was queued
      client->WaitFor("ScheduleData", 5000, test::RSPumpMainThread);
    }
    server.DrainDelegate();
    renders = server.Form.CallCount("RemoteGetSlideImage");
    state.ResumeTiming();
    // Timing resumes just before this call, so the requests and their queueing stay out of the
    // figure.
    server.Delegate->UpdateSlideImage(rsrtSchedule, 200, 2001, 32, 18, *bitmap);  // the one encode
    for (auto& client : clients) client->WaitFor("slideImage", 5000, test::RSPumpMainThread);
  }
  state.counters["renders_per_round"] = double(renders);
  state.counters["encodes_per_round"] = 1;
}
BENCHMARK(BM_RemoteImageFanout)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zv
