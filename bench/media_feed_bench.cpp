// A live NDI feed in real time: the test tree's stand-in runtime sends
// 1080p59.94 UYVY (paced at the source's rate, with its sound) and the NDI
// player turns every frame into a texture of the software render device,
// as a feed element on the live output would. Counters: frames per second
// shown, CPU milliseconds per frame (getrusage over the whole process, so
// the stand-in's own work counts too), and the frames dropped beyond the
// player's two-frame queue (the goal is 0 at 60 frames a second).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "HX.AudioContext.h"
#include "HX.AudioOutput.Silent.h"
#include "HX.FeedNDIPlayer.h"
#include "HX.FeedListBase.h"
#include "HX.Thread.h"
#include "ZV.MediaStartup.h"
#include "ZV.ShowStartup.h"
#include "bench_soft.h"

namespace {

using namespace zv;

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The stand-in runtime beside the benchmark program.
std::string FakeNDI() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "fakes/ndi/libndi.so.5").string();
}

void BM_FeedNDI1080p5994IntoSoftContext(benchmark::State& state) {
  const std::filesystem::path home = std::filesystem::temp_directory_path() / ("zv-feed-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(home / "transitions");
  std::ofstream(home / "sources.txt") << "Bench\n";
  setenv("ZV_FAKE_NDI_SOURCES", (home / "sources.txt").c_str(), 1);
  setenv("ZV_FAKE_NDI_STREAM", "1920x1080,60000/1001,UYVY", 1);
  {
    ThxShowStartup show({(home / "transitions").string(), std::string()});
    ThxMediaStartupOptions options;
    options.NDILibrary = FakeNDI();
    ThxMediaStartup media(options);
    SetAudioOutputFactory([] { return std::make_unique<ThxAudioOutputSilent>(); });
    auto context = ThxContextSoft::Create();
    auto params = std::make_shared<ThxContextInitParams>();
    params->SetOutputHandle(ThxDirectXHandle::CreateFromHandle(0));
    context->SetInitParams(params);
    if (!context->InitContext(nullptr) || !ThxNewTekNDIDependecies::NDIAvailable()) {
      state.SkipWithError("no software context or no stand-in NDI runtime");
    } else {
      for (auto _ : state) {
        ThxFeedNDIPlayer player(context);
        player.SetCaptureID(u"qvMID:NDI@Bench");
        if (!player.ConnectFeed()) {
          state.SkipWithError("the stand-in source did not connect");
          break;
        }
        player.Play();
        const int64_t frames0 = player.FramesRendered(), dropped0 = player.FramesDropped();
        const double cpu0 = CpuSeconds();
        const auto start = std::chrono::steady_clock::now(), end = start + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) ThxThread::CheckSynchronize(16);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double frames = double(player.FramesRendered() - frames0);
        state.counters["frames_per_s"] = frames / seconds;
        state.counters["cpu_ms_per_frame"] = frames > 0 ? (CpuSeconds() - cpu0) * 1000 / frames : 0;
        state.counters["dropped"] = double(player.FramesDropped() - dropped0);
      }
    }
    while (ThxThread::CheckSynchronize()) {
    }
    SetAudioOutputFactory(nullptr);
  }
  unsetenv("ZV_FAKE_NDI_STREAM");
  unsetenv("ZV_FAKE_NDI_SOURCES");
  std::filesystem::remove_all(home);
}
BENCHMARK(BM_FeedNDI1080p5994IntoSoftContext)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
