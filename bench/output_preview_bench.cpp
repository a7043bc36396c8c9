// Output preview: 1920x1080 frames of a live output handed to the preview
// window's paint buffer and drawn, shrunk into its 640x360 window with the
// shrink filter (and, for comparison, without it), on the software device.
// Each iteration queues one frame and waits until the paint buffer's thread
// has uploaded, drawn and presented it: "fps" is preview frames per second.
// The window system presents nowhere and does not pace, so the figure is
// the preview's own work.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "HX.ContextBase.h"
#include "HX.ContextSoft.h"
#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.Sync.h"
#include "HXctrl.PreviewWin.VCL.h"
#include "Platform.WindowPresent.h"
#include "bench_qt.h"

namespace {

using namespace zv;

constexpr int32_t kFrameW = 1920, kFrameH = 1080;
constexpr int kPreviewW = 640, kPreviewH = 360;

// Every window exists, at the preview's size; presents go nowhere and the
// refresh rate is unknown, so the device never waits for a retrace.
class TDiscardingWindowSystem : public platform::IhxWindowSystem {
 public:
  bool CompositionEnabled() override { return false; }
  bool GetWindowRect(platform::NativeWindow, platform::WindowRect& Rect) override {
    Rect = {0, 0, kPreviewW, kPreviewH};
    return true;
  }
  uint32_t RefreshRate(const platform::WindowRect&) override { return 0; }
  std::unique_ptr<platform::IhxWindowPresenter> CreatePresenter(platform::NativeWindow) override {
    return std::make_unique<TPresenter>();
  }
  bool SetWindowRect(platform::NativeWindow, const platform::WindowRect&) override { return true; }
  bool ShowWindow(platform::NativeWindow, bool) override { return true; }
  bool IsWindowVisible(platform::NativeWindow) override { return true; }
  platform::NativeWindow CreateChildWindow(platform::NativeWindow, int32_t, int32_t, bool,
                                           const std::string&) override {
    return 0;
  }
  void DestroyWindow(platform::NativeWindow) override {}

 private:
  class TPresenter : public platform::IhxWindowPresenter {
   public:
    bool Put(const void*, int32_t, int32_t, int32_t) override { return true; }
    bool PutTranslucent(const void*, int32_t, int32_t, int32_t) override { return false; }
    bool UsesSharedMemory() const override { return false; }
  };
};

void EnsureServices() {
  static const bool started = [] {
    InitializeHXSync();
    InitializeHXMsgHandler();
    InitializeHXLogList();
    RegisterSoftContext();
    bench::EnsureQtApp();
    return true;
  }();
  (void)started;
}

// A frame of colour ramps, so that the filter has detail to average.
std::vector<uint32_t> RampFrame() {
  std::vector<uint32_t> pixels(size_t(kFrameW) * size_t(kFrameH));
  for (int32_t y = 0; y < kFrameH; ++y)
    for (int32_t x = 0; x < kFrameW; ++x)
      pixels[size_t(y) * kFrameW + x] = 0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 |
                                        uint32_t((x + y) & 0xFF);
  return pixels;
}

void PreviewFrames(benchmark::State& state, bool Shrink) {
  EnsureServices();
  const std::shared_ptr<platform::IhxWindowSystem> previous = platform::GetWindowSystem();
  platform::RegisterWindowSystem(std::make_shared<TDiscardingWindowSystem>());
  const bool wasEnabled = ShrinkFilterEnabled();
  SetShrinkFilterEnabled(Shrink);
  auto window = std::make_unique<ThxPreviewWin>(nullptr);
  window->Options().ShrinkEffect = Shrink;
  window->SetBounds(0, 0, kPreviewW, kPreviewH);
  window->HandleNeeded();
  if (!window->PaintBuffer()) {
    state.SkipWithError("the preview window has no paint buffer");
    window.reset();
    SetShrinkFilterEnabled(wasEnabled);
    platform::RegisterWindowSystem(previous);
    return;
  }
  const std::vector<uint32_t> frame = RampFrame();
  for (auto _ : state) {
    window->AddFrame(kFrameW, kFrameH, TPixelFormat::BGRA, frame.data(), kFrameW * 4);
    if (!window->WaitForPaint()) {
      state.SkipWithError("a frame took longer than the paint buffer waits");
      break;
    }
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  window.reset();
  SetShrinkFilterEnabled(wasEnabled);
  platform::RegisterWindowSystem(previous);
}

void BM_OutputPreview_1080pInto640x360_Shrink(benchmark::State& state) { PreviewFrames(state, true); }
void BM_OutputPreview_1080pInto640x360_Plain(benchmark::State& state) { PreviewFrames(state, false); }

}  // namespace

BENCHMARK(BM_OutputPreview_1080pInto640x360_Shrink)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OutputPreview_1080pInto640x360_Plain)->Unit(benchmark::kMillisecond)->UseRealTime();
