// Options window: Init with the first page shown, over three output windows
// in memory and the eight default themes, as the main window opens it.
// Goal: at most 300 ms per Init (the window is built once; each iteration
// makes the working copies again, as the retry after a failure does).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../output/tests/support/memory_window_system.h"
#include "../settings/tests/options_host.h"
#include "HX.Screens.h"
#include "ZV.ConvertSettingsBase.h"
#include "ZV.LiveOutputServices.h"
#include "ZV.ShowStandIns.h"
#include "ZV.ShowStartup.h"
#include "ZVform.Options.VCL.h"
#include "bench_home.h"
#include "bench_qt.h"

namespace {

using namespace zv;

void BM_OptionsInit(benchmark::State& State) {
  TBenchHome home("zv-bench-options");
  ThxShowStartup startup(ThxShowStartupOptions{home.Dir + "/data", std::string()});
  test::ThxShowStandIns standIns;
  RegisterSettingsConversion();
  RegisterLiveOutputStartup();
  bench::EnsureQtApp();
  {
    std::shared_ptr<test::TMemoryWindowSystem> windows = test::TMemoryWindowSystem::Install();
    ThxScreen screen = MakeScreen(1920, 1080, 96, true);
    ThxScreensOverride screens({screen});
    test::TOptionsHost host;
    TForm_Options form(nullptr);
    form.SetHost(&host);
    for (auto _ : State) {
      const bool ok = form.Init(host.Theme(0), host.Theme(1), host.Theme(2), host.Theme(3), host.Theme(4),
                                host.Theme(5), host.Theme(6), host.Theme(7));
      if (!ok) State.SkipWithError("Init failed");
      benchmark::DoNotOptimize(ok);
    }
    windows->Uninstall();
  }
  UnregisterLiveOutputStartup();
}
BENCHMARK(BM_OptionsInit)->Unit(benchmark::kMillisecond);

}  // namespace
