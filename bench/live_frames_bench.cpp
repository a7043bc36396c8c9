// Live frames: the live show controller's frame, 1920x1080 on the
// software device with every core it uses, half-way through the default
// cross-fade between two song slides over a picture background (each slide
// drawn with its picture and its words, then the two mixed), as the
// renderer's paint thread runs it. Beside it the memory-bound floor: one
// full-frame read and write, rows split over the same worker threads, as
// frames per second; "ratio" is the frame rate over the floor. A second
// benchmark shows the words alone, over the theme's plain background.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "HX.Bitmap.h"
#include "HX.Context.h"
#include "HX.GUID.h"
#include "HX.ContextSoft.h"
#include "HX.SoftWorkers.h"
#include "HX.Strings.h"
#include "ZV.OffscreenRendererView.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ShowController.Live.h"
#include "ZV.ShowStandIns.h"
#include "ZV.ShowStartup.h"
#include "ZV.SlideElementImage.h"

namespace {

using namespace zv;

constexpr int kWidth = 1920, kHeight = 1080;

std::string TempFolder() {
  char folder[] = "/tmp/zv-bench-live-XXXXXX";
  return ::mkdtemp(folder) ? std::string(folder) : std::string();
}

// A 1920x1080 picture of soft colour ramps.
void WritePicture(const std::string& FileName) {
  ThxBitmap picture(kWidth, kHeight);
  TBitmapData map;
  if (!picture.Map(TMapAccess::Write, map)) return;
  for (int y = 0; y < kHeight; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(map.Data) + ptrdiff_t(y) * map.Pitch);
    for (int x = 0; x < kWidth; ++x)
      row[x] =
          0xFF000000u | uint32_t(40 + x * 120 / kWidth) << 16 | uint32_t(30 + y * 90 / kHeight) << 8 | 90u;
  }
  picture.Unmap(map);
  picture.SaveToFile(FileName);
}

struct TLiveRig {
  std::string Folder = TempFolder();
  std::unique_ptr<ThxShowStartup> Startup;
  std::unique_ptr<test::ThxShowStandIns> StandIns;
  std::unique_ptr<ThxOffscreenRendererView> View;
  std::unique_ptr<ThxLiveShowController> Controller;
  IhxTexturePtr Target;
  uint32_t Tick = 1000;

  TLiveRig() {
    Startup = std::make_unique<ThxShowStartup>(ThxShowStartupOptions{Folder, std::string()});
    StandIns = std::make_unique<test::ThxShowStandIns>();
    ThxRendererRequest request;
    request.OutputSize = TRect(0, 0, kWidth, kHeight);
    View = std::make_unique<ThxOffscreenRendererView>(request);
    IhxContextDims* dims = View->Context()->GetDims();
    dims->SetSimpleOutput(true);
    dims->SetOutputSize(ThxVectorRectF(request.OutputSize));
    dims->SetScreenSize(kWidth, kHeight, 96);
    Controller = std::make_unique<ThxLiveShowController>(dmLive);
    Controller->SetTargetSize(request.OutputSize);
    Controller->SetRenderer(View.get());
    Controller->SetTransitionTickSource([this] { return Tick; });
    Target = View->Context()->CreateTexture2(kWidth, kHeight, TPixelFormat::BGRA, {rtTexture, rtRenderTarget},
                                             nullptr);
  }
  ~TLiveRig() {
    Controller->AbortThreads();
    Controller->SetRenderer(nullptr);
    Controller->ClearPresentations();
    Controller.reset();
    View.reset();
    StandIns.reset();
    Startup.reset();
    std::error_code error;
    std::filesystem::remove_all(Folder, error);
  }

  // Two verses of a song, each slide over the picture (or over the theme's
  // plain background); the second comes in by a one-second linear
  // cross-fade.
  ThxPresentation* Song(bool Picture) {
    const std::string picture = Folder + "/background.png";
    WritePicture(picture);
    ThxSongData data;
    data.Title = u"Lanterns";
    data.Words =
        u"{\\rtf1\\ansi Lanterns are lit on the harbour\\par Boats coming home in the evening\\par\\par "
        u"Ropes on the pier hold them steady\\par Nets hanging out by the doorway\\par}";
    ThxPresentation* song = nullptr;
    ThxPresentationsLoader::CreateUpdateSongPresentation(&Controller->PresentationList(), song, nullptr,
                                                         GetDefaultThemeForType(ptSong), data, ptSong);
    for (int i = 0; Picture && i < song->SlideList().Count(); ++i) {
      ThxSlide* slide = song->SlideList().Items(i);
      if (ThxSlideElement* background = slide->FindElementByUID(u"BACKGROUND")) {
        auto* image = new ThxImageResource(CreateUID());
        image->SetFileName(Utf8ToUtf16(picture));
        image->SetOrgFileName(Utf8ToUtf16(picture));
        ThxPresentationsLoader::SetElementImageResource(background, image, arStretch, true, false);
      }
    }
    ThxSlide* second = song->SlideList().Items(1);
    second->SetStylePropertyValue(u"TransitionIn", u"UID", dtStr, ThxVariant::Text(u"hxDXBlend"));
    second->SetStylePropertyValue(u"TransitionIn", u"Duration", dtInt, ThxVariant::Int(1000));
    second->SetStylePropertyValue(u"TransitionIn", u"Ramp", dtByte, ThxVariant::Byte(trLinear));
    return song;
  }

  void Frame() {
    const std::shared_ptr<IhxContext> context = View->Context();
    const ThxContextRenderTargetInfo saved = context->SetRenderTarget(Target);
    context->BeginScene();
    context->Clear(0xFF000000);
    {
      ThxScopedModelLock<ThxShowController> lock(Controller.get());
      Controller->BeginPaint();
      Controller->Prepare();
      Controller->Render();
      Controller->EndPaint();
    }
    context->EndScene();
    context->RestoreRenderTarget(saved);
  }
};

// Seconds of one full-frame read and write over the device's worker
// threads (the best of a few runs).
double FloorSeconds(ThxSoftWorkers& Workers) {
  const size_t pitch = size_t(kWidth) * 4;
  std::vector<uint8_t> from(pitch * kHeight, 0x5A), to(pitch * kHeight);
  double best = 1;
  for (int run = 0; run < 20; ++run) {
    const auto start = std::chrono::steady_clock::now();
    Workers.Rows(0, kHeight, int64_t(kWidth) * kHeight, [&](int32_t Begin, int32_t End) {
      std::memcpy(to.data() + size_t(Begin) * pitch, from.data() + size_t(Begin) * pitch,
                  size_t(End - Begin) * pitch);
    });
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  benchmark::DoNotOptimize(to.data());
  return best;
}

void LiveCrossFadeFrames(benchmark::State& state, bool Picture) {
  TLiveRig rig;
  ThxPresentation* song = rig.Song(Picture);
  if (song->SlideList().Count() < 2) {
    state.SkipWithError("the song has fewer than two slides");
    return;
  }
  ThxSlide* first = song->SlideList().Items(0);
  ThxSlide* second = song->SlideList().Items(1);
  rig.Controller->PrepareSlide(first, false);
  rig.Controller->GoLiveLow(lsNextPresentation, first, true, true, true);
  for (int i = 0; i < 3; ++i) rig.Frame();
  rig.Tick += 5000;
  rig.Frame();
  rig.Controller->PrepareSlide(second, false);
  rig.Controller->GoLive(lsSlide, second, true, true);
  rig.Frame();  // the clock of the transition starts here
  rig.Tick += 500;
  rig.Frame();
  if (!rig.Controller->TransitionRunning()) {
    state.SkipWithError("no cross-fade runs (is Brindlewipe.so beside the benchmark?)");
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) rig.Frame();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  auto soft = std::dynamic_pointer_cast<ThxContextSoft>(rig.View->Context());
  if (!soft) {
    state.SkipWithError("the renderer's context is not the software device");
    return;
  }
  const double fps = double(state.iterations()) / seconds, floorFps = 1.0 / FloorSeconds(soft->Workers());
  state.counters["fps"] = fps;
  state.counters["floor_fps"] = floorFps;
  state.counters["ratio"] = fps / floorFps;
}
void BM_LiveCrossFadeFrame1080p(benchmark::State& state) { LiveCrossFadeFrames(state, true); }
BENCHMARK(BM_LiveCrossFadeFrame1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with the words over the default theme's plain background, as a
// song shows without a picture: most of each frame stays as it was.
void BM_LiveCrossFadeWordsFrame1080p(benchmark::State& state) { LiveCrossFadeFrames(state, false); }
BENCHMARK(BM_LiveCrossFadeWordsFrame1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
