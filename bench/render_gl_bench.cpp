// The GL render device against the software device on 1080p frames: the
// live cross-fade of a frame with words (frames per second and CPU seconds
// per second of each device), and three outputs at 1080p60 for 20 seconds
// (frames dropped, CPU use). The GL renderer string is reported as the
// label; ZV_BENCH_OUTPUT_SECONDS shortens the three-output run.
#include <benchmark/benchmark.h>

#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "HX.ContextGL.h"
#include "HX.ContextSoft.h"
#include "bench_render.h"

namespace {

using namespace zv;

constexpr uint32_t kW = 1920, kH = 1080;

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

IhxContextPtr MakeDevice(bool GL) {
  bench::RenderServices();
  IhxContextPtr c = GL ? IhxContextPtr(ThxContextGL::Create()) : IhxContextPtr(ThxContextSoft::Create());
  auto params = std::make_shared<ThxContextInitParams>();
  params->SetOutputHandle(ThxDirectXHandle::CreateFromHandle(0));
  c->SetInitParams(params);
  return c->InitContext(nullptr) ? c : nullptr;
}

// Words: a text-sized picture of letters' coverage (premultiplied white).
IhxTexturePtr Words(IhxContext& c) {
  const uint32_t w = 1400, h = 160;
  std::vector<uint32_t> pixels(size_t(w) * h, 0);
  for (uint32_t y = 20; y < 140; ++y)
    for (uint32_t x = 0; x < w; ++x)
      if ((x / 9) % 7 != 6 && ((x + y) / 5) % 3 != 0) pixels[size_t(y) * w + x] = 0xFFFFFFFFu;
  IhxTexturePtr t = c.CreateTexture2(w, h, TPixelFormat::BGRA, {rtTexture}, nullptr);
  t->UpdateTexture(pixels.data(), int32_t(w * 4));
  return t;
}

struct TFrame {
  IhxContextPtr Context;
  IhxTexturePtr Target, Outgoing, Incoming, Text;
  bool Make(bool GL) {
    Context = MakeDevice(GL);
    if (!Context) return false;
    IhxContext& c = *Context;
    Target = c.CreateTexture2(kW, kH, TPixelFormat::BGRA, {rtTexture, rtRenderTarget}, nullptr);
    Outgoing = bench::FilledTexture(c, kW, kH, 3);
    Incoming = bench::FilledTexture(c, kW, kH, 5);
    Text = Words(c);
    c.SetRenderTarget(Target);
    c.GetDims()->SetScreenSize(float(kW), float(kH), 96);
    c.ResetAllMatrix();
    return true;
  }
  ThxVertexBuffer Quad(float l, float t, float w, float h) {
    return ThxVertexBuffer::Create3D(Context->GetDims()->ScreenToWorldPaint(ThxVectorRectF::Create({l, t}, w, h)));
  }
  // One frame of the live cross-fade at Alpha: the outgoing slide with its
  // words, the incoming one over it through the texture stage.
  void Draw(uint32_t Alpha) {
    IhxContext& c = *Context;
    c.BeginScene();
    c.ResetStates();
    c.Clear(0xFF000000);
    c.RenderTexture(Outgoing, Quad(0, 0, kW, kH), tsampv_Linear);
    c.RenderTexture(Text, Quad(260, 800, 1400, 160), tsampv_Linear);
    bench::SetCrossFadeStages(c, TAlphaColor(Alpha << 24 | Alpha << 16 | Alpha << 8 | Alpha));
    c.RenderTexture(Incoming, Quad(0, 0, kW, kH), tsampv_Linear);
    c.ResetStates();
    c.RenderTexture(Text, Quad(260, 100, 1400, 160), tsampv_Linear);
    c.EndScene();
    // The frame is finished when one of its pixels can be read.
    const TRect one(0, 0, 1, 1);
    benchmark::DoNotOptimize(Target->LockRect(&one, {tlfReadOnly}));
  }
};

void Label(benchmark::State& state, bool GL) {
  state.SetLabel(GL ? "GL renderer: " + GLRendererString() : "software device");
}

void BM_LiveCrossFade1080p(benchmark::State& state) {
  const bool gl = state.range(0) == 1;
  TFrame frame;
  if (!frame.Make(gl)) {
    state.SkipWithError("no device");
    return;
  }
  Label(state, gl);
  uint32_t alpha = 0;
  const double cpu0 = ProcessCpuSeconds();
  const auto wall0 = std::chrono::steady_clock::now();
  for (auto _ : state) frame.Draw(alpha = (alpha + 4) & 0xFF);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  state.counters["fps"] = benchmark::Counter(double(state.iterations()) / wall);
  state.counters["cpu_s_per_s"] = benchmark::Counter((ProcessCpuSeconds() - cpu0) / wall);
  state.counters["cpu_ms_per_frame"] = benchmark::Counter((ProcessCpuSeconds() - cpu0) * 1000 / double(state.iterations()));
}
BENCHMARK(BM_LiveCrossFade1080p)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Three outputs, each on its own paint thread, drawing the cross-fade at
// 60 frames a second: a frame not done by its refresh is dropped.
void BM_ThreeOutputs1080p60(benchmark::State& state) {
  const bool gl = state.range(0) == 1;
  const char* env = std::getenv("ZV_BENCH_OUTPUT_SECONDS");
  const double seconds = env ? std::atof(env) : 20.0;
  std::vector<std::unique_ptr<TFrame>> frames;
  for (int i = 0; i < 3; ++i) {
    frames.push_back(std::make_unique<TFrame>());
    if (!frames.back()->Make(gl)) {
      state.SkipWithError("no device");
      return;
    }
  }
  Label(state, gl);
  for (auto _ : state) {
    std::atomic<int64_t> shown{0}, dropped{0};
    const double cpu0 = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (auto& f : frames)
      threads.emplace_back([&, frame = f.get()] {
        const auto period = std::chrono::microseconds(16667);
        auto due = start + period;
        uint32_t alpha = 0;
        while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(seconds)) {
          frame->Draw(alpha = (alpha + 4) & 0xFF);
          const auto now = std::chrono::steady_clock::now();
          if (now > due) {
            // Late: it shows at the next refresh, and every refresh passed
            // meanwhile repeated the old frame (one dropped each).
            const int64_t missed = (now - due) / period + 1;
            dropped += missed;
            due += period * missed;
          } else {
            std::this_thread::sleep_until(due);
          }
          ++shown;
          due += period;
        }
      });
    for (auto& t : threads) t.join();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["shown"] = benchmark::Counter(double(shown));
    state.counters["dropped"] = benchmark::Counter(double(dropped));
    state.counters["cpu_s_per_s"] = benchmark::Counter((ProcessCpuSeconds() - cpu0) / wall);
  }
}
BENCHMARK(BM_ThreeOutputs1080p60)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
