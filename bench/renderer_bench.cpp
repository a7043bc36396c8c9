// One paint pass of a live 1920x1080 output on the software device: the
// pattern controller painted into the frame texture, composed for two
// frame receivers and blitted into the (memory) window, presented without
// waiting for a monitor, then its fold-back child painted and presented.
#include <benchmark/benchmark.h>

#include <memory>
#include <thread>

#include "HX.ContextSoft.h"
#include "HX.DPIHelper.h"
#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.Sync.h"
#include "ZV.OffscreenWindows.h"
#include "ZV.PatternController.h"
#include "ZV.PresentationsRenderer.h"

namespace {

// Times one paint request from the moment it is made until the master renderer's count of painted
// frames moves on. The memory window system and the software context are registered first; a live
// renderer then gets a pattern controller and two recording receivers, and a fold-back renderer is
// tied to it as its child. Setup and teardown stay outside the timed loop.
void BM_RendererLivePass1080pTwoReceiversFoldBack(benchmark::State& state) {
  zv::InitializeHXSync();
  zv::InitializeHXMsgHandler();
  zv::InitializeHXLogList();
  zv::RegisterSingleMonitorPPI(96);
  {
    auto windows = std::make_shared<zv::test::ThxOffscreenWindowSystem>();
    windows->RefreshHz = 0;
    const auto window = windows->AddWindow(1920, 1080);
    zv::platform::RegisterWindowSystem(windows);
    zv::ThxContext::RegisterDefaultCreateMethod([] { return zv::ThxContextSoft::CreateContext(); });

    zv::test::ThxPatternController controller;
    auto renderer = std::make_unique<zv::ThxPresentationsRenderer>(zv::dmLive, zv::dtMain);
    // SkipWithError does not leave the function: the loop below then runs no passes, but the
    // teardown after it still happens.
    if (!renderer->Init(zv::ThxDirectXHandle::CreateFromHandle(window), zv::TRect(0, 0, 1920, 1080), false, false,
                        false))
      state.SkipWithError("the software context did not start");
    auto first = std::make_shared<zv::test::ThxRecordingPaintBuffer>();
    auto second = std::make_shared<zv::test::ThxRecordingPaintBuffer>();
    renderer->AddPreviewWin(first);
    renderer->AddPreviewWin(second);
    renderer->AddShowController(&controller);
    zv::test::ThxPatternController foldBackController;
    zv::ThxPresentationsRenderer foldBack(zv::dmFoldBack, zv::dtFoldBack, renderer.get());
    foldBack.Init(zv::ThxDirectXHandle::CreateFromHandle(windows->AddWindow(1920, 1080)),
                  zv::TRect(0, 0, 1920, 1080), false, false, false);
    foldBack.AddShowController(&foldBackController);
    for (auto _ : state) {
      // Taken before the request: if the frame were counted first, the wait would see no change
      // and spin on.
      const uint64_t before = renderer->FramesPainted();
      renderer->PaintThread();
      while (renderer->FramesPainted() == before) std::this_thread::yield();
    }
    state.counters["presented"] = double(renderer->FramesPresented());
    // The child lives to the end of the block, past the renderer freed on the next line, so its
    // link to the master is cut first.
    foldBack.SetMasterRenderer(nullptr);
    renderer.reset();
    zv::platform::RegisterWindowSystem(nullptr);
  }
  zv::FinalizeHXLogList();
  zv::FinalizeHXMsgHandler();
  zv::FinalizeHXSync();
}
BENCHMARK(BM_RendererLivePass1080pTwoReceiversFoldBack)->Unit(benchmark::kMillisecond);

}  // namespace
