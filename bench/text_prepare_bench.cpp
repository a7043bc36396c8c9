// Preparing a four-line lyric of a text element for a 1920x1080 live
// output on the software device: in place (a new layout and raster in the
// caller's thread), and on the background renderer (queued while the old
// texture stays on show, then the finished result taken whole). Each
// iteration changes the text so that a new layout is needed.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "HX.AdvEditStartup.h"
#include "HX.Context.h"
#include "HX.ContextSoft.h"
#include "HX.DPIHelper.h"
#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.Sync.h"
#include "ZV.RendererView.h"
#include "ZV.SlideElementText.h"

namespace {

constexpr int kOutputWidth = 1920, kOutputHeight = 1080;

// A renderer view that only hands out a software context and its size.
class TBenchRendererView : public zv::IhxRendererView {
 public:
  TBenchRendererView() {
    FContext = zv::ThxContextSoft::Create();
    auto params = std::make_shared<zv::ThxContextInitParams>();
    params->SetOutputHandle(zv::ThxDirectXHandle::CreateFromHandle(0));
    FContext->SetInitParams(params);
    if (!FContext->InitContext(nullptr)) {
      FContext.reset();
      return;
    }
    FContext->GetDims()->SetSimpleOutput(true);
    FContext->GetDims()->SetOutputSize(zv::ThxVectorRectF(zv::TRect(0, 0, kOutputWidth, kOutputHeight)));
  }
  std::shared_ptr<zv::IhxContext> Context() const override { return FContext; }
  zv::TRect OutputSize() const override { return zv::TRect(0, 0, kOutputWidth, kOutputHeight); }

 private:
  std::shared_ptr<zv::ThxContextSoft> FContext;
};

class TLiveController : public zv::ThxShowController {
 public:
  explicit TLiveController(zv::IhxRendererView* View) : FView(View) {
    SetDisplayMode(zv::dmLive);
    SetOutputSize(zv::TRect(0, 0, kOutputWidth, kOutputHeight));
    SetTargetSize(zv::TRect(0, 0, kOutputWidth, kOutputHeight));
  }
  zv::IhxRendererView* Renderer() const override { return FView; }

 private:
  zv::IhxRendererView* FView;
};

std::u16string Lyric(int Verse) {
  const std::u16string n = zv::Utf8ToUtf16(std::to_string(Verse));
  return u"Amazing grace, how sweet the sound " + n + u"\r\nThat saved a wretch like me\r\n"
         u"I once was lost, but now am found\r\nWas blind, but now I see";
}

// The program services and one live text element.
struct TTextRig {
  TTextRig() {
    zv::InitializeHXSync();
    zv::InitializeHXMsgHandler();
    zv::InitializeHXLogList();
    zv::RegisterSingleMonitorPPI(96);
    Model = std::make_unique<zv::ThxModelStartup>();
    zv::InitTextEngine();
    zv::RegisterTextTargetDims([](zv::ThxSlideElement&, bool, zv::ThxFormatElementTargetDims& Dims) {
      Dims.Size = {1700, 900};
    });
    View = std::make_unique<TBenchRendererView>();
    Controller = std::make_unique<TLiveController>(View.get());
    zv::ThxPresentation* presentation = Controller->PresentationList().CreatePresentation(zv::ptSong);
    zv::ThxSlide* slide =
        presentation->SlideList().Add(std::make_unique<zv::ThxSlide>(&presentation->SlideList()));
    Element = slide->CreateElement(zv::etText, -1);
    Element->SetPosition(0, 0, 1, 1);
    Text = new zv::ThxTextResource(u"bench-lyric");
    Element->ForegroundPainter()->SetResource(Text);
    Element->AttachResourceData();
  }
  ~TTextRig() {
    Controller->ClearPresentations();
    Controller.reset();
    View.reset();
    zv::RegisterTextTargetDims(nullptr);
    zv::DoneTextEngine();
    Model.reset();
    zv::FinalizeHXLogList();
    zv::FinalizeHXMsgHandler();
    zv::FinalizeHXSync();
  }

  std::unique_ptr<zv::ThxModelStartup> Model;
  std::unique_ptr<TBenchRendererView> View;
  std::unique_ptr<TLiveController> Controller;
  zv::ThxSlideElement* Element = nullptr;
  zv::ThxTextResource* Text = nullptr;
};

void BM_TextPrepareInPlace1080p(benchmark::State& state) {
  TTextRig rig;
  if (!rig.View->Context()) state.SkipWithError("the software context did not start");
  int verse = 0;
  for (auto _ : state) {
    rig.Text->SetPlainText(Lyric(++verse));
    // Without a texture on show the render is made in place.
    rig.Text->ResourceData()->SetTextureValue(nullptr);
    benchmark::DoNotOptimize(rig.Text->PrepareText(rig.Element));
  }
}
BENCHMARK(BM_TextPrepareInPlace1080p)->Unit(benchmark::kMillisecond);

void BM_TextPrepareBackground1080p(benchmark::State& state) {
  TTextRig rig;
  if (!rig.View->Context()) state.SkipWithError("the software context did not start");
  rig.Text->SetPlainText(Lyric(0));
  rig.Text->PrepareText(rig.Element);
  int verse = 0;
  for (auto _ : state) {
    rig.Text->SetPlainText(Lyric(++verse));
    rig.Text->PrepareText(rig.Element);
    rig.Text->ThreadDone()->WaitForSet(0xFFFFFFFF);
    benchmark::DoNotOptimize(rig.Text->PrepareText(rig.Element));
  }
  state.counters["taken_whole"] = double(rig.Text->ResultsTakenWhole());
}
BENCHMARK(BM_TextPrepareBackground1080p)->Unit(benchmark::kMillisecond);

}  // namespace
