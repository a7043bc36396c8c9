// DVD pack delivery: statuses per second while the virtual machine plays
// title 1 of the authored test disc, whose files stay in the page cache
// after the first pass. The goal is at least 100 times the title's
// real-time pack rate (its sectors over its playback time); the counter
// "realtime_factor" reports the ratio.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "HX.DVD.VM.h"
#include "bench_home.h"
#include "bench_needs.h"

namespace {

// The disc, authored once into a temporary folder by the tests' script.
class TBenchDisc {
 public:
  TBenchDisc() : FHome("zv-dvd-bench") {
    const std::string Script = zv::bench::SourceRoot() + "/dvd/tests/data/make-disc.sh";
    const std::string Command = "/bin/bash '" + Script + "' '" + FHome.Dir + "/disc' > /dev/null 2>&1";
    const std::string missing = zv::bench::MissingPrograms({"ffmpeg", "spumux", "dvdauthor"});
    if (!missing.empty())
      FWhy = "the test disc is authored by ffmpeg, spumux and dvdauthor: missing " + missing;
    else if (std::system(Command.c_str()) == 0)
      FDisc = std::make_unique<zv::ThxDVDVideo>(FHome.Dir + "/disc");
    else
      FWhy = "the test disc could not be authored (" + Script + " failed)";
    if (FWhy.empty() && !Disc()) FWhy = "the authored test disc does not open";
  }
  zv::ThxDVDVideo* Disc() { return FDisc && FDisc->Valid() ? FDisc.get() : nullptr; }
  // Why there is no disc.
  const std::string& Why() const { return FWhy; }

 private:
  TBenchHome FHome;
  std::unique_ptr<zv::ThxDVDVideo> FDisc;
  std::string FWhy;
};

void BM_DVDNavTitle(benchmark::State& State) {
  static TBenchDisc Bench;
  zv::ThxDVDVideo* Disc = Bench.Disc();
  if (!Disc) {
    State.SkipWithError(Bench.Why().c_str());
    return;
  }
  zv::ThxDVD_VM VM;
  VM.InsertDVD(Disc);
  const uint8_t* Pack = nullptr;
  int Size = 0;
  zv::ThxDVD_VM_Pack_Status Status = zv::psError;
  VM.NavGetNextPack(Pack, Size, Status);
  int64_t Statuses = 0, Packs = 0;
  for (auto _ : State) {
    VM.NavPlayTitle(1, 1);
    // Until the title's post part leaves the title set for the menu.
    for (int I = 0; I < 100000; ++I) {
      if (!VM.NavGetNextPack(Pack, Size, Status) || Status == zv::psStop) break;
      ++Statuses;
      if (Status == zv::psOK) ++Packs;
      if (Status == zv::psWait) VM.NavWaitSkip();
      if (Status == zv::psStill) VM.NavStillSkip();
      if (Status == zv::psChangeVTS && VM.State().Domain != zv::dVTS) break;
    }
    benchmark::DoNotOptimize(Pack);
  }
  const double Seconds = 6.0;  // title 1's playback time
  const double PacksPerPass = static_cast<double>(Packs) / static_cast<double>(State.iterations());
  State.counters["statuses_per_s"] = benchmark::Counter(static_cast<double>(Statuses), benchmark::Counter::kIsRate);
  State.counters["packs_per_s"] = benchmark::Counter(static_cast<double>(Packs), benchmark::Counter::kIsRate);
  State.counters["realtime_packs_per_s"] = PacksPerPass / Seconds;
  State.counters["realtime_factor"] = benchmark::Counter(static_cast<double>(Packs) / (PacksPerPass / Seconds),
                                                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DVDNavTitle)->Unit(benchmark::kMillisecond);

}  // namespace
