// The model probe's editor view:
//   editview ZOOM OUT.png [--band X1 Y1 X2 Y2]
//     draws the editor's page on its background (a 640 x 400 view of a
//     320 x 180 slide at the zoom, its shadow radius printed) and, with
//     --band, the rubber band from the press to the move point (view
//     pixels); writes the view to OUT.png.
#include <cstdio>
#include <memory>
#include <string>

#include "HX.Bitmap.h"
#include "HX.Context.h"
#include "HX.ContextFilter.h"
#include "HX.MsgHandler.h"
#include "HX.Thread.h"
#include "ZV.OffscreenRendererView.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.Live.h"
#include "zvprobe.h"

namespace {

using zv::probe::Args;
using zv::probe::Error;

const char* const kEditViewUsage = "editview ZOOM OUT.png [--band X1 Y1 X2 Y2]";
constexpr int kViewWidth = 640, kViewHeight = 400;

int RunEditView(const Args& args) {
  zv::probe::NeedArgs(args, 2, kEditViewUsage);
  const double zoom = zv::probe::ToDouble(args[0], "zoom");
  if (!(zoom > 0 && zoom <= 10)) throw Error("the zoom must lie above 0 and at most 10");
  bool band = false;
  zv::TPointF from, to;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--band" && i + 4 < args.size()) {
      band = true;
      from = zv::TPointF(float(zv::probe::ToDouble(args[i + 1], "X1")), float(zv::probe::ToDouble(args[i + 2], "Y1")));
      to = zv::TPointF(float(zv::probe::ToDouble(args[i + 3], "X2")), float(zv::probe::ToDouble(args[i + 4], "Y2")));
      i += 4;
    } else {
      throw Error(std::string("unknown option ") + args[i] + "; usage: " + kEditViewUsage);
    }
  }
  zv::InitializeHXSync();
  {
    zv::ThxModelStartup model;
    zv::InitializeHXMsgHandler();
    zv::RegisterBuiltInContextFilters();
    zv::RegisterSingleMonitorPPI(96);
    zv::ThxRendererRequest request;
    request.OutputSize = zv::TRect(0, 0, 320, 180);
    zv::ThxOffscreenRendererView view(request);
    const std::shared_ptr<zv::IhxContext> context = view.Context();
    zv::IhxContextDims* dims = context->GetDims();
    dims->SetSimpleOutput(false);
    dims->SetOutputSize(zv::ThxVectorRectF(request.OutputSize));
    dims->SetScreenSize(float(kViewWidth), float(kViewHeight), 96);
    dims->SetZoomMax(10);
    dims->SetZoomMin(0.01f);
    dims->SetZoom(float(zoom));
    {
      zv::ThxLiveShowController controller(zv::dmEdit);
      controller.SetTargetSize(request.OutputSize);
      controller.SetRenderer(&view);
      controller.MouseDownPos = from;
      controller.MouseMovePos = to;
      std::shared_ptr<zv::IhxTexture> target = context->CreateTexture2(
          kViewWidth, kViewHeight, zv::TPixelFormat::BGRA, {zv::rtTexture, zv::rtRenderTarget}, nullptr);
      const zv::ThxContextRenderTargetInfo saved = context->SetRenderTarget(target);
      if (!context->BeginScene()) throw Error("the software device did not begin a scene");
      context->Clear(0xFF808080);
      controller.DrawPageBackground();
      if (band) controller.DrawRubberBand();
      context->EndScene();
      context->RestoreRenderTarget(saved);
      zv::ThxBitmap bitmap(kViewWidth, kViewHeight);
      target->CopyTo(bitmap);
      bitmap.SaveToFile(args[1]);
      std::printf("zoom: %g\nshadow radius: %d\n", double(dims->GetZoom()), controller.LastEditZoomShadowRadius());
      controller.SetRenderer(nullptr);
    }
    while (zv::ThxThread::CheckSynchronize()) {
    }
    zv::FinalizeHXMsgHandler();
  }
  zv::FinalizeHXSync();
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("editview", kEditViewUsage, RunEditView);
