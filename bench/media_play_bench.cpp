// Playing a file in real time: a 60 s 1080p30 H.264 clip (made by the
// ffmpeg tool on first use, in a temporary folder) played by the FFmpeg
// player into the software render device while a 60 Hz consumer takes the
// newest picture, as an output window would. Counters: the frames
// presented and dropped (the goal for dropped is 0), the CPU seconds per
// second of playback, the same for "ffplay -autoexit -an" on the same file
// (on the running X server, else on an Xvfb of its own), and their ratio
// (the goal is 1.2 at most). CPU times come from getrusage and wait4. The
// graph player's run of the same clip counts its frames the same way.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "HX.DirectShow.VMR9.h"
#include "HX.FFmpeg.Player.h"
#include "HX.GraphPlayer.h"
#include "HX.Strings.h"
#include "HX.Thread.h"
#include "../tests/support/zv_xvfb.h"
#include "bench_clip.h"
#include "bench_needs.h"
#include "bench_soft.h"

extern char** environ;

namespace {

constexpr double kClipSeconds = 60;


pid_t Spawn(std::vector<std::string> Args, char** Env = environ) {
  std::vector<char*> argv;
  for (std::string& a : Args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), Env) == 0 ? pid : -1;
}

// Waits for the child; its CPU seconds, or -1 when it failed.
double WaitCpuSeconds(pid_t Pid) {
  int status = 0;
  rusage usage{};
  if (Pid <= 0 || wait4(Pid, &status, 0, &usage) != Pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}


double OwnCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// ffplay's CPU seconds on File, on this display or an Xvfb of its own (on a
// display number it picks itself); -1 when ffplay did not run to its end.
double FFplayCpuSeconds(const std::string& File) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("DISPLAY=", 0) != 0) env.emplace_back(*e);
  const char* display = std::getenv("DISPLAY");
  std::unique_ptr<zv::test::XvfbServer> xvfb;
  if (display && *display) {
    env.push_back(std::string("DISPLAY=") + display);
  } else {
    xvfb = std::make_unique<zv::test::XvfbServer>(std::vector<std::string>{}, "1920x1080x24");
    if (!xvfb->Ok()) return -1;
    env.push_back("DISPLAY=" + xvfb->Display());
  }
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  return WaitCpuSeconds(Spawn({"ffplay", "-autoexit", "-an", "-loglevel", "quiet", File}, envp.data()));
}

// The 60 s clip, made once; null (the run skipped) when it cannot be.
const zv::bench::TBenchClip* Clip(benchmark::State& state) {
  static zv::bench::TBenchClip clip;
  static const bool made = zv::bench::MakeH264Clip(clip, int(kClipSeconds), "veryfast");
  if (made) return &clip;
  state.SkipWithError("the ffmpeg tool could not make the clip");
  return nullptr;
}

// The 60 Hz consumer: takes the newest picture until Done, or the clip's
// length and ten seconds have passed; the seconds played.
template <class TDone, class TTexture>
double Consume(TDone Done, TTexture Texture) {
  const auto start = std::chrono::steady_clock::now();
  auto tick = start;
  zv::IhxTexturePtr consumed;
  while (!Done(std::chrono::steady_clock::now() - start)) {
    tick += std::chrono::microseconds(16667);
    std::this_thread::sleep_until(tick);
    zv::ThxThread::CheckSynchronize();
    consumed = Texture();
    if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(kClipSeconds + 10)) break;
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_MediaPlay1080p30RealTime(benchmark::State& state) {
  const zv::bench::TBenchClip* clip = Clip(state);
  if (!clip) return;
  std::unique_ptr<zv::bench::TSoftDevice> device = zv::bench::MakeSoftDevice(state);
  if (!device) return;
  double cpu = 0, played = 0;
  int64_t presented = 0, dropped = 0;
  for (auto _ : state) {
    zv::ThxFFmpegPlayer player;
    player.SetContext(device->Context);
    if (!player.OpenFile(clip->File)) {
      state.SkipWithError("the player did not open the clip");
      return;
    }
    const double cpuStart = OwnCpuSeconds();
    player.Play();
    played += Consume(
        [&](auto Elapsed) { return player.GraphComplete() && Elapsed >= std::chrono::seconds(1); },
        [&] { return player.Texture(); });
    cpu += OwnCpuSeconds() - cpuStart;
    presented += player.VideoRenderer()->PresentedCount();
    dropped += player.VideoRenderer()->DroppedCount();
    player.CloseFile();
  }
  const double ours = cpu / played;
  const double ffplay = FFplayCpuSeconds(clip->File) / kClipSeconds;
  state.counters["presented"] = double(presented);
  state.counters["dropped"] = double(dropped);
  state.counters["cpu_s_per_s"] = ours;
  state.counters["ffplay_cpu_s_per_s"] = ffplay;
  state.counters["ratio"] = ffplay > 0 ? ours / ffplay : -1;
  state.counters["goal_ratio"] = 1.2;
  if (ffplay <= 0) {
    const std::string missing = zv::bench::MissingPrograms({"ffplay", "Xvfb"});
    state.SetLabel("no ffplay figure: " + (missing.empty() ? std::string("ffplay did not play the clip") : "missing " + missing));
  }
}
BENCHMARK(BM_MediaPlay1080p30RealTime)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// The same clip through the graph player (the wrapper's second player):
// its renderless video renderer presents into the software device while
// the same 60 Hz consumer takes the newest picture.
void BM_GraphPlay1080p30RealTime(benchmark::State& state) {
  const zv::bench::TBenchClip* clip = Clip(state);
  if (!clip) return;
  std::unique_ptr<zv::bench::TSoftDevice> device = zv::bench::MakeSoftDevice(state);
  if (!device) return;
  auto registry = std::make_shared<zv::ThxFilterRegistry>();
  zv::RegisterGraphFilters(*registry);
  double cpu = 0, played = 0;
  uint64_t presented = 0, dropped = 0;
  for (auto _ : state) {
    zv::ThxVideoPlayer player;
    player.SetContext(device->Context);
    player.SetGraphFactory([registry] { return std::make_shared<zv::ThxFilterGraph>(registry); });
    if (!player.OpenFile(zv::Utf8ToUtf16(clip->File))) {
      state.SkipWithError("the graph player did not open the clip");
      return;
    }
    const double cpuStart = OwnCpuSeconds();
    player.Play();
    played += Consume([&](auto) { return player.Position() >= player.Duration(); },
                      [&] { return player.Texture(); });
    cpu += OwnCpuSeconds() - cpuStart;
    zv::IhxBaseFilterPtr vmr;
    if (player.Graph()->FindFilterByName(u"Video Mixing Renderer 9", vmr) == zv::S_OK)
      if (auto renderer = std::dynamic_pointer_cast<zv::ThxVideoMixingRenderer9>(vmr)) {
        presented += renderer->PresentedFrames();
        dropped += renderer->DroppedFrames();
      }
    player.Stop();
  }
  state.counters["presented"] = double(presented);
  state.counters["dropped"] = double(dropped);
  state.counters["cpu_s_per_s"] = cpu / played;
}
BENCHMARK(BM_GraphPlay1080p30RealTime)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
