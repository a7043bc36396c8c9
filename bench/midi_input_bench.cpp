// A note-on injected into the fake sequencer until the remote delegate's
// call on the main thread, with a 1,000 notes/s flood of another note
// running beside it. Goal: p99 at most 5 ms (counter p99_ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "HX.MidiIO.Win.h"
#include "Platform.MainThread.h"
#include "ZV.FakeMidiSequencer.h"
#include "ZV.MidiControl.h"
#include "ZV.RecordingMidiDelegate.h"

namespace zv {
namespace {

void BM_MidiNoteToDelegate(benchmark::State& state) {
  const std::u16string port = u"Bench Keys:Port 1";
  auto seq = std::make_shared<test::ThxFakeMidiSequencer>();
  SetMidiBackend(seq);
  seq->Plug(port, true);
  auto delegate = std::make_shared<test::ThxRecordingMidiDelegate>();
  auto control = NewMidiControl();
  control->SetInputDeviceName(port);
  control->SetAutomaticReset(false);
  control->Open();
  control->SetDelegate(delegate);
  while (platform::CheckSynchronize()) {
  }
  std::atomic<bool> stop{false};
  std::thread flood([&] {
    // Note 127 is unmapped: it crosses the whole hand-over but calls nothing.
    while (!stop) {
      seq->Inject(port, 0x407F90);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  bool called = false;
  delegate->OnCall = [&](const std::string&) { called = true; };
  std::vector<double> latencies;
  for (auto _ : state) {
    called = false;
    const auto start = std::chrono::steady_clock::now();
    seq->Inject(port, 0x400E90);  // mccPause
    while (!called) platform::WaitAndCheckSynchronize(platform::kInfinite);
    latencies.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    delegate->Calls.clear();
  }
  stop = true;
  flood.join();
  std::sort(latencies.begin(), latencies.end());
  if (!latencies.empty()) state.counters["p99_ms"] = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
  control->SetDelegate(nullptr);
  control.reset();
  while (platform::CheckSynchronize()) {
  }
  SetMidiBackend(nullptr);
}
BENCHMARK(BM_MidiNoteToDelegate)->Iterations(2000)->UseRealTime();

}  // namespace
}  // namespace zv
