// The model probe's editor view:
//   editview ZOOM OUT.png [--band X1 Y1 X2 Y2] [--caret]
//     draws the editor's page on its background (a 640 x 400 view of a
//     320 x 180 slide at the zoom, its shadow radius printed) and, with
//     --band, the rubber band from the press to the move point (view
//     pixels); with --caret a text in the middle of the slide, focused by
//     a quick second click on it, and its caret in the on-phase of its
//     blink (the caret rectangle printed); writes the view to OUT.png. The
//     controller runs in the program's start, on an editor output without
//     a window made by the program's renderer factory.
#include <cstdio>
#include <memory>
#include <string>

#include "HX.Bitmap.h"
#include "HX.Context.h"
#include "HX.Thread.h"
#include "ZV.Presentations.h"
#include "ZV.RendererView.h"
#include "ZV.ShowController.Live.h"
#include "ZV.SlideElementText.h"
#include "probe_program_show.h"
#include "zvprobe.h"

namespace {

using zv::probe::Args;
using zv::probe::Error;

const char* const kEditViewUsage = "editview ZOOM OUT.png [--band X1 Y1 X2 Y2] [--caret]";
constexpr int kViewWidth = 640, kViewHeight = 400;

// A text across the middle of the slide, given the focus the way the
// operator gives it: a quick second click on it while it is selected.
zv::ThxSlideElement* AddFocusedText(zv::ThxLiveShowController& Controller) {
  zv::ThxPresentation* presentation = Controller.PresentationList().CreatePresentation(zv::ptPresentation);
  zv::ThxSlide* slide = presentation->SlideList().Add(std::make_unique<zv::ThxSlide>(&presentation->SlideList()));
  Controller.SetRenderStateSlide(zv::rskCurrent, slide);
  presentation->SetCurrentSlideNumLow(1);
  zv::ThxSlideElement* text = slide->CreateElement(zv::etText, -1);
  auto* resource = new zv::ThxTextResource(u"caret-text");
  text->ForegroundPainter()->SetResource(resource);
  text->SetPositionLow(0.25f, 0.25f, 0.5f, 0.5f);
  text->AttachResourceData();
  resource->SetPlainText(u"Amazing grace");
  resource->PrepareText(text);
  text->SetSelectedLow(true);
  const zv::TPointF centre = text->ScreenDims().CenterPoint();
  zv::ThxCursor cursor = 0;
  Controller.MouseDown(0, 0, centre, cursor);
  Controller.MouseUp(0, 0, centre, cursor);
  // The caret's rectangle is known once the text is laid out again.
  resource->PrepareText(text);
  return text;
}

void PrintCaret(zv::ThxSlideElement& Text) {
  zv::ThxVectorRectF rect;
  if (!Text.Focused() || !Text.GetCaretDims(false, rect)) {
    std::printf("caret: none\n");
    return;
  }
  std::printf("caret: %g %g %g %g\n", double(rect.Left), double(rect.Top), double(rect.Width), double(rect.Height));
}

int RunEditView(const Args& args) {
  zv::probe::NeedArgs(args, 2, kEditViewUsage);
  const double zoom = zv::probe::ToDouble(args[0], "zoom");
  if (!(zoom > 0 && zoom <= 10)) throw Error("the zoom must lie above 0 and at most 10");
  bool band = false, caret = false;
  zv::TPointF from, to;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--band" && i + 4 < args.size()) {
      band = true;
      from = zv::TPointF(zv::probe::ToFloat(args[i + 1], "X1"), zv::probe::ToFloat(args[i + 2], "Y1"));
      to = zv::TPointF(zv::probe::ToFloat(args[i + 3], "X2"), zv::probe::ToFloat(args[i + 4], "Y2"));
      i += 4;
    } else if (args[i] == "--caret") {
      caret = true;
    } else {
      throw Error(std::string("unknown option ") + args[i] + "; usage: " + kEditViewUsage);
    }
  }
  zv::probe::TModelProgram program;
  {
    const zv::TRect output(0, 0, 320, 180);
    zv::ThxLiveShowController controller(zv::dmEdit);
    controller.SetTargetSize(output);
    zv::IhxRendererView& view = zv::probe::MakeWindowlessRenderer(controller, output, false, kViewWidth, kViewHeight);
    const std::shared_ptr<zv::IhxContext> context = view.Context();
    zv::IhxContextDims* dims = context->GetDims();
    {
      zv::probe::TRenderLock lock(view);
      dims->SetZoomMax(10);
      dims->SetZoomMin(0.01f);
      dims->SetZoom(float(zoom));
    }
    zv::ThxSlideElement* text = caret ? AddFocusedText(controller) : nullptr;
    controller.MouseDownPos = from;
    controller.MouseMovePos = to;
    {
      zv::probe::TRenderLock lock(view);
      std::shared_ptr<zv::IhxTexture> target = context->CreateTexture2(
          kViewWidth, kViewHeight, zv::TPixelFormat::BGRA, {zv::rtTexture, zv::rtRenderTarget}, nullptr);
      const zv::ThxContextRenderTargetInfo saved = context->SetRenderTarget(target);
      if (!context->BeginScene()) throw Error("the software device did not begin a scene");
      context->Clear(0xFF808080);
      controller.DrawPageBackground();
      if (band) controller.DrawRubberBand();
      if (text) {
        controller.ResetCaret();
        controller.DrawCaret();
      }
      context->EndScene();
      context->RestoreRenderTarget(saved);
      zv::ThxBitmap bitmap(kViewWidth, kViewHeight);
      target->CopyTo(bitmap);
      bitmap.SaveToFile(args[1]);
    }
    std::printf("zoom: %g\nshadow radius: %d\n", double(dims->GetZoom()), controller.LastEditZoomShadowRadius());
    if (text) PrintCaret(*text);
    controller.AbortThreads();
    controller.ClearPresentations();
    controller.SetRenderer(nullptr);
    while (zv::ThxThread::CheckSynchronize()) {
    }
  }
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("editview", kEditViewUsage, RunEditView);
