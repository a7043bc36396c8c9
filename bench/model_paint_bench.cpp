// One frame of a 1920x1080 slide of 20 pictures, each with a line border, a
// blurred drop shadow and a reflection, painted on the software device:
// once with the shadows kept from the frame before (the usual case), once
// with every shadow made again, as a video with an alpha channel forces it.
#include <benchmark/benchmark.h>

#include <memory>

#include "HX.Context.h"
#include "HX.ContextFilter.h"
#include "HX.DPIHelper.h"
#include "HX.GUID.h"
#include "HX.Sync.h"
#include "ZV.OffscreenRendererView.h"
#include "ZV.Presentations.h"
#include "ZV.RecordingShowController.h"
#include "ZV.SlideElementColor.h"

namespace {

// Builds a slide of coloured elements in a grid, paints it into an offscreen texture and times
// that paint. A rig sets up the libraries, the view, the controller and the slide in its
// constructor and takes them down in its destructor, so each benchmark run starts from fresh
// state. Both benchmarks paint one untimed frame first and then time further frames; the second
// also changes the shadow style before each timed frame.
constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kColumns = 5, kRows = 4;

struct TPaintRig {
  TPaintRig() {
    zv::InitializeHXSync();
    zv::RegisterSingleMonitorPPI(96);
    zv::RegisterBuiltInContextFilters();
    Startup = std::make_unique<zv::ThxModelStartup>();
    zv::ThxRendererRequest request;
    request.OutputSize = zv::TRect(0, 0, kWidth, kHeight);
    View = std::make_unique<zv::ThxOffscreenRendererView>(request);
    Controller = std::make_unique<zv::ThxRecordingShowController>(zv::dmLive);
    zv::IhxContextDims* dims = View->Context()->GetDims();
    dims->SetSimpleOutput(true);
    dims->SetOutputSize(zv::ThxVectorRectF(request.OutputSize));
    dims->SetScreenSize(kWidth, kHeight, 96);
    Controller->SetTargetSize(request.OutputSize);
    Controller->SetRenderer(View.get());
    zv::ThxPresentation* presentation = Controller->PresentationList().CreatePresentation(zv::ptPresentation);
    Slide = presentation->SlideList().Add(std::make_unique<zv::ThxSlide>(&presentation->SlideList()));
    for (int i = 0; i < kColumns * kRows; ++i) {
      zv::ThxSlideElement* e = Slide->CreateElement(zv::etImage, -1);
      auto* color = new zv::ThxColorResource(zv::CreateUID());
      // The sum runs over the whole 24-bit number, so bytes carry into each other: i = 19 gives
      // 0xDF0224, which still fits, and all the colours differ.
      color->SetColor(zv::TColor(0x203040 + 0x0A0B0C * i));
      e->ForegroundPainter()->SetResource(color);
      // Element 7 is in column 2, row 1, so x = 0.41 and y = 0.27. The last one ends at 0.95 by
      // 0.88, so the grid stays inside the unit square.
      const float x = 0.02f + 0.195f * float(i % kColumns), y = 0.03f + 0.24f * float(i / kColumns);
      e->SetPositionLow(x, y, 0.15f, 0.13f);
      e->SetBorder(zv::ebLine);
      e->SetBorderSize(4);
      e->SetBorderColor(0xFFFFFF);
      e->SetShadow(true);
      e->SetShadowRadius(5);
      e->SetShadowOpacity(90);
      e->SetReflection(true);
      e->SetReflectionOpacity(50);
    }
    Controller->SetRenderStateSlide(zv::rskCurrent, Slide);
    Prepare();
    Target = View->Context()->CreateTexture2(kWidth, kHeight, zv::TPixelFormat::BGRA,
                                             {zv::rtTexture, zv::rtRenderTarget}, nullptr);
  }
  // Members would otherwise be destroyed after this body, thus after FinalizeHXSync; the explicit
  // resets put them before it. The controller lets go of the slide and the renderer before the
  // view dies.
  ~TPaintRig() {
    Target.reset();
    Controller->ClearRenderState(zv::rskCurrent);
    Controller->PresentationList().ClearAll();
    Controller->SetRenderer(nullptr);
    Controller.reset();
    View.reset();
    Startup.reset();
    zv::FinalizeHXSync();
  }
  void Prepare() {
    for (int i = 0; i < Slide->ElementCount(); ++i) {
      Slide->Elements(i)->PrepareShape(false);
      Slide->Elements(i)->PrepareLayers(false);
    }
  }
  // A new shadow style: every element drops its shadow when prepared.
  void SpoilShadows(int Frame) {
    // The offset alternates between 11 and 10, so successive frame numbers always bring a changed
    // value.
    for (int i = 0; i < Slide->ElementCount(); ++i) Slide->Elements(i)->SetShadowOffset(10 + Frame % 2);
    Prepare();
  }
  // Returns false when the scene could not begin; the previous render target is restored either
  // way.
  bool Frame() {
    const std::shared_ptr<zv::IhxContext> context = View->Context();
    const zv::ThxContextRenderTargetInfo saved = context->SetRenderTarget(Target);
    const bool scene = context->BeginScene();
    if (scene) {
      context->Clear(0xFF000000);
      Slide->Paint(false, 0);
      context->EndScene();
    }
    context->RestoreRenderTarget(saved);
    return scene;
  }

  std::unique_ptr<zv::ThxModelStartup> Startup;
  std::unique_ptr<zv::ThxOffscreenRendererView> View;
  std::unique_ptr<zv::ThxRecordingShowController> Controller;
  // Owned by the presentation's slide list, so it dangles once ClearAll has run.
  zv::ThxSlide* Slide = nullptr;
  std::shared_ptr<zv::IhxTexture> Target;
};

void BM_SlideOf20EffectElementsShadowsKept(benchmark::State& state) {
  TPaintRig rig;
  // A null target short-circuits before Frame is called. After SkipWithError the loop below runs
  // no iterations.
  if (!rig.Target || !rig.Frame()) state.SkipWithError("the software device did not start");
  for (auto _ : state) benchmark::DoNotOptimize(rig.Frame());
}
BENCHMARK(BM_SlideOf20EffectElementsShadowsKept)->Unit(benchmark::kMillisecond);

void BM_SlideOf20EffectElementsShadowsRebuiltEveryFrame(benchmark::State& state) {
  TPaintRig rig;
  if (!rig.Target || !rig.Frame()) state.SkipWithError("the software device did not start");
  int frame = 0;
  for (auto _ : state) {
    // Changing the offsets and preparing the elements stay outside the measured time; only the
    // paint that follows counts.
    state.PauseTiming();
    rig.SpoilShadows(++frame);
    state.ResumeTiming();
    benchmark::DoNotOptimize(rig.Frame());
  }
}
BENCHMARK(BM_SlideOf20EffectElementsShadowsRebuiltEveryFrame)->Unit(benchmark::kMillisecond);

}  // namespace
