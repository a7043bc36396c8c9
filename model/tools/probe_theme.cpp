// The model probe's commands for built-in themes, web addresses and
// fold-back targets:
//   theme TYPE [--aspect A] [--png DIR] [--quickinfo]
//     builds the theme (TYPE a name ttLiveGlobals .. ttAltOptions) for an
//     output 1080 pixels high and A times as wide (no controller without
//     --aspect) and prints the theme, then per slide its elements: uid,
//     type, style type, rectangle (X Y W H in output fractions) and master
//     overrides. --png fills the sample texts and writes each slide, as a
//     320 by 180 thumbnail, to DIR/<slide uid>.png; --quickinfo adds the
//     theme to a quick-info list twice and prints the items.
//   url URL
//     prints the address a web element takes live for URL.
//   foldback N OUT.png [--flush]
//     feeds N numbered frames (frame k all of one colour, FrameColor(k)) to
//     a fold-back target whose text margins are a tenth of the output on
//     every side, optionally flushes, writes what its slide shows and
//     prints the colours at its centre and at its left edge (outside the
//     margins); it runs in the program's start, on the program's editor
//     controller and an output made by its renderer factory.
// The picture files of the themes come from the source tree's data folder
// when ZV_SOURCE_ROOT is set.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "HX.AdvEditStartup.h"
#include "HX.Bitmap.h"
#include "HX.Context.h"
#include "HX.ContextFilter.h"
#include "HX.DPIHelper.h"
#include "HX.Files.h"
#include "HX.Sync.h"
#include "HX.SysUtils.h"
#include "ZV.OffscreenRendererView.h"
#include "ZV.Presentations.GarbageCollector.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsQuickInfo.h"
#include "ZV.RecordingShowController.h"
#include "ZV.SlideElementColor.h"
#include "ZV.SlideElementFoldBackTarget.h"
#include "ZV.SlideElementImage.h"
#include "ZV.SlideElementText.h"
#include "ZV.RendererView.h"
#include "ZV.ShowController.Live.h"
#include "ZV.SlideElementWeb.h"
#include "ZV.TestBrowser.h"
#include "ZV.TestLiveOutput.h"
#include "ZV.TestPaintBuffer.h"
#include "HX.Thread.h"
#include "probe_names.h"
#include "probe_program_show.h"
#include "zvprobe.h"

namespace {

using zv::probe::Args;
using zv::probe::Error;

const char* const kThemeUsage = "theme TYPE [--aspect A] [--png DIR] [--quickinfo]";
const char* const kUrlUsage = "url URL";
const char* const kFoldBackUsage = "foldback N OUT.png [--flush]";

const char* const kThemeTypeNames[] = {
    "ttLiveGlobals",       "ttFoldBackGlobals", "ttNurseryGlobals",  "ttSongTheme",      "ttScriptureTheme",
    "ttPresentationTheme", "ttLiveOptions",     "ttFoldBackOptions", "ttNurseryOptions", "ttNurseryDisplay",
    "ttMessageGlobals",    "ttMessageOptions",  "ttMessageDisplay",  "ttAltGlobals",     "ttAltOptions"};

constexpr int kOutputHeight = 1080;
constexpr int kThumbWidth = 320, kThumbHeight = 180;

std::string U8(std::u16string_view Text) { return zv::Utf16ToUtf8(Text); }

// Opaque, blue, with a green level that tells the frames apart.
zv::TAlphaColor FrameColor(long long Frame) {
  return zv::TAlphaColor(0xFF0000FFu | uint32_t((Frame * 40) % 256) << 8);
}

uint32_t PixelAt(zv::ThxBitmap& Bitmap, int X, int Y) {
  zv::TBitmapData map;
  if (!Bitmap.Map(zv::TMapAccess::Read, map)) return 0;
  const uint32_t pixel =
      reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(map.Data) + ptrdiff_t(Y) * map.Pitch)[X];
  Bitmap.Unmap(map);
  return pixel;
}

// Prepares every element of the slide and paints it into Bitmap (the
// output's size) and FileName, under the render lock and then the
// controller's, as the renderer's frame takes them.
void RenderSlide(zv::ThxShowController& Controller, zv::IhxRendererView& View, zv::ThxSlide* Slide,
                 const std::string& FileName, zv::ThxBitmap& Bitmap) {
  zv::probe::TRenderLock renderLock(View);
  zv::ThxScopedModelLock<zv::ThxShowController> lock(&Controller);
  Controller.SetRenderStateSlide(zv::rskCurrent, Slide);
  for (int i = 0; i < Slide->ElementCount(); ++i) {
    zv::ThxSlideElement* e = Slide->Elements(i);
    e->PrepareShape(false);
    e->PrepareLayers(false);
  }
  const std::shared_ptr<zv::IhxContext> context = View.Context();
  const zv::TRect size = View.OutputSize();
  const zv::IhxTexturePtr target =
      context->CreateTexture2(uint32_t(size.Width()), uint32_t(size.Height()), zv::TPixelFormat::BGRA,
                              {zv::rtTexture, zv::rtRenderTarget}, nullptr);
  if (!target) throw Error("no render target could be made");
  const zv::ThxContextRenderTargetInfo saved = context->SetRenderTarget(target);
  if (!context->BeginScene()) throw Error("a scene could not begin");
  context->Clear(0xFF000000);
  Slide->Paint(false, 0);
  context->EndScene();
  context->RestoreRenderTarget(saved);
  Bitmap.SetSize(size.Width(), size.Height());
  target->CopyTo(Bitmap);
  Bitmap.SaveToFile(FileName);
  Controller.SetRenderStateSlide(zv::rskCurrent, nullptr);
}

// The program services these commands need, made and freed in order.
class ProbeServices {
 public:
  ProbeServices() {
    zv::InitializeHXSync();
    zv::RegisterSingleMonitorPPI(96);
    FModel = std::make_unique<zv::ThxModelStartup>();
    zv::InitTextEngine();
    zv::RegisterBuiltInContextFilters();
    zv::ThxTextResource::RegisterResourceClass();
    zv::RegisterColorResourceKind();
    zv::RegisterImageResourceKind();
    zv::RegisterWebResourceKind();
    zv::RegisterFoldBackTargetResourceKind();
    zv::RegisterTestPaintBuffer();
    // Built-in themes hold no PowerPoint file.
    zv::RegisterPowerPointResourceLookup(
        [](zv::ThxPresentation*) -> zv::ThxShowResource* { return nullptr; });
    FOutput = zv::ThxTestLiveOutput::Register();
    if (const char* root = std::getenv("ZV_SOURCE_ROOT"))
      zv::SetThemePictureFolder(zv::Utf8ToUtf16(std::string(root) + "/data/"));
  }
  ~ProbeServices() {
    zv::SetThemePictureFolder(u"");
    zv::ThxTestLiveOutput::Unregister();
    zv::RegisterPowerPointResourceLookup(nullptr);
    zv::RegisterFoldBackPaintBufferFactory(nullptr);
    zv::DoneTextEngine();
    zv::ThxGarbageCollector::Global()->Flush(0xFFFFFFFF);
    FModel.reset();
    zv::FinalizeHXSync();
  }
  ProbeServices(const ProbeServices&) = delete;
  ProbeServices& operator=(const ProbeServices&) = delete;

 private:
  std::unique_ptr<zv::ThxModelStartup> FModel;
  std::shared_ptr<zv::ThxTestLiveOutput> FOutput;
};

// A controller on an off-screen software output of the size, painting
// slides into pictures.
class ProbeOutput {
 public:
  ProbeOutput(int Width, int Height) : FController(zv::dmEdit), FView(Request(Width, Height)) {
    const std::shared_ptr<zv::IhxContext> context = FView.Context();
    if (!context) throw Error("the software render context could not be made");
    zv::IhxContextDims* dims = context->GetDims();
    dims->SetSimpleOutput(true);
    dims->SetOutputSize(zv::ThxVectorRectF(zv::TRect(0, 0, Width, Height)));
    dims->SetScreenSize(float(Width), float(Height), 96);
    FController.SetTargetSize(zv::TRect(0, 0, Width, Height));
    FController.SetOutputSize(zv::TRect(0, 0, Width, Height));
    FController.SetRenderer(&FView);
  }
  ~ProbeOutput() {
    FController.ClearRenderState(zv::rskCurrent);
    FController.PresentationList().ClearAll();
    zv::ThxGarbageCollector::Global()->Flush(0xFFFFFFFF);
    FController.SetRenderer(nullptr);
  }

  zv::ThxRecordingShowController& Controller() { return FController; }
  zv::ThxOffscreenRendererView& View() { return FView; }

  void Render(zv::ThxSlide* Slide, const std::string& FileName, zv::ThxBitmap& Bitmap) {
    RenderSlide(FController, FView, Slide, FileName, Bitmap);
  }

 private:
  static zv::ThxRendererRequest Request(int Width, int Height) {
    zv::ThxRendererRequest request;
    request.OutputSize = zv::TRect(0, 0, Width, Height);
    return request;
  }

  zv::ThxRecordingShowController FController;
  zv::ThxOffscreenRendererView FView;
};

// The program's start for foldback.
class ProgramServices {
 public:
  ProgramServices() = default;
  ~ProgramServices() {
    zv::ThxGarbageCollector::Global()->Flush(0xFFFFFFFF);
    while (zv::ThxThread::CheckSynchronize()) {
    }
  }
  ProgramServices(const ProgramServices&) = delete;
  ProgramServices& operator=(const ProgramServices&) = delete;

 private:
  zv::probe::TModelProgram FProgram;
};

// The program's editor controller on an output of the size made by its
// renderer factory, painting slides into pictures.
class ProgramOutput {
 public:
  ProgramOutput(int Width, int Height) : FController(zv::dmEdit) {
    const zv::TRect output(0, 0, Width, Height);
    FController.SetTargetSize(output);
    FView = &zv::probe::MakeWindowlessRenderer(FController, output, true, Width, Height);
  }
  ~ProgramOutput() {
    FController.AbortThreads();
    FController.ClearRenderState(zv::rskCurrent);
    FController.PresentationList().ClearAll();
    zv::ThxGarbageCollector::Global()->Flush(0xFFFFFFFF);
    FController.SetRenderer(nullptr);
  }

  zv::ThxLiveShowController& Controller() { return FController; }

  void Render(zv::ThxSlide* Slide, const std::string& FileName, zv::ThxBitmap& Bitmap) {
    RenderSlide(FController, *FView, Slide, FileName, Bitmap);
  }

 private:
  zv::ThxLiveShowController FController;
  // The controller's own.
  zv::IhxRendererView* FView = nullptr;
};

void PrintElement(zv::ThxSlideElement* E) {
  const zv::ThxVectorRectF r = E->Dims();
  std::printf("  %s %s %s %.6f %.6f %.6f %.6f %s%s\n", U8(E->UID()).c_str(),
              zv::probe::kElementTypeNames[E->ElementType()],
              zv::probe::kStyleTypeNames[E->StoredElementStyleType()], double(r.Left), double(r.Top),
              double(r.Width), double(r.Height), zv::probe::OverrideNames(E->MasterOverrides()).c_str(),
              E->Hidden() ? " hidden" : "");
}

void PrintTheme(zv::TzvThemeBase& Theme) {
  std::printf("theme: %s uid=%s title=%s type=%s rev=%s thumbrev=%lld aspect=%.4f\n",
              kThemeTypeNames[Theme.ThemeType()], U8(Theme.UID()).c_str(), U8(Theme.Title()).c_str(),
              zv::probe::kPresentationTypeNames[Theme.PresentationType()], U8(Theme.RevUID()).c_str(),
              (long long)Theme.ThumbDesiredRev(), Theme.LayoutAspect());
  for (int i = 0; i < Theme.SlideCount(); ++i) {
    zv::ThxSlide* slide = Theme.Slides(i);
    std::printf("slide: %s title=%s theme=%s layout=%s\n", U8(slide->UID()).c_str(),
                U8(slide->Title()).c_str(), slide->Theme() ? U8(slide->Theme()->UID()).c_str() : "-",
                slide->ThemeSlideUID().empty() ? "-" : U8(slide->ThemeSlideUID()).c_str());
    for (int e = 0; e < slide->ElementCount(); ++e) PrintElement(slide->Elements(e));
  }
}

void PrintQuickInfo(zv::ThxPresentationsQuickInfoList& List) {
  std::printf("quickinfo: %d items\n", List.Count());
  for (int i = 0; i < List.Count(); ++i) {
    const zv::ThxPresentationsQuickInfo item = List.Items(i);
    std::printf("  %s row=%lld slide=%s title=%s style=%d\n", item.IsPres ? "pres" : "slide",
                (long long)item.RowID, U8(item.SlideTitle).c_str(), U8(item.Title).c_str(), item.TextStyle);
  }
}

int RunTheme(const Args& args) {
  zv::probe::NeedArgs(args, 1, kThemeUsage);
  const auto type = zv::probe::EnumArg<zv::ThxThemeType>(kThemeTypeNames, args[0], "theme type");
  double aspect = 0;
  std::string pngDir;
  bool quickInfo = false;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--quickinfo") {
      quickInfo = true;
      continue;
    }
    if (i + 1 >= args.size()) throw Error("missing value for " + args[i]);
    if (args[i] == "--aspect") {
      aspect = zv::probe::ToDouble(args[++i], "aspect");
      if (!(aspect > 0 && aspect <= 100)) throw Error("the aspect must be above 0 and at most 100");
    } else if (args[i] == "--png") {
      pngDir = args[++i];
      if (!zv::DirectoryExists(pngDir)) throw Error("no such folder " + pngDir);
    } else {
      throw Error("unknown option: " + args[i]);
    }
  }
  ProbeServices services;
  {
    std::unique_ptr<zv::ThxRecordingShowController> controller;
    if (aspect > 0) {
      controller = std::make_unique<zv::ThxRecordingShowController>(zv::dmEdit);
      controller->SetOutputSize(zv::TRect(0, 0, int(zv::Round(kOutputHeight * aspect)), kOutputHeight));
    }
    auto theme = std::make_unique<zv::TzvThemeBase>(controller.get(), type);
    PrintTheme(*theme);
    if (quickInfo) {
      theme->Setdbid(1);
      for (int i = 0; i < theme->SlideCount(); ++i) theme->Slides(i)->SetRowID(100 + i);
      zv::ThxPresentationsQuickInfoList list;
      list.AddPresentation(theme.get());
      list.AddPresentation(theme.get());
      PrintQuickInfo(list);
    }
    if (!pngDir.empty()) {
      zv::TzvThemeBase::ThemeContextChanged(theme.get());
      ProbeOutput output(kThumbWidth, kThumbHeight);
      zv::ThxPresentation* shown = output.Controller().PresentationList().Append(std::move(theme));
      for (int i = 0; i < shown->SlideCount(); ++i) {
        zv::ThxSlide* slide = shown->Slides(i);
        const std::string file = pngDir + "/" + U8(slide->UID()) + ".png";
        zv::ThxBitmap picture;
        output.Render(slide, file, picture);
        std::printf("png: %s\n", file.c_str());
      }
    }
  }
  return 0;
}

int RunUrl(const Args& args) {
  zv::probe::NeedArgs(args, 1, kUrlUsage);
  ProbeServices services;
  {
    ProbeOutput output(kThumbWidth, kThumbHeight);
    zv::ThxTestBrowser browser;
    browser.Attach(output.View());
    zv::ThxPresentation* presentation = output.Controller().PresentationList().CreatePresentation(zv::ptWeb);
    zv::ThxSlide* slide =
        presentation->SlideList().Add(std::make_unique<zv::ThxSlide>(&presentation->SlideList()));
    zv::ThxSlideElement* element = slide->CreateElement(zv::etWeb, -1);
    auto* resource = new zv::ThxWebResource(zv::CreateUID());
    resource->URL = zv::Utf8ToUtf16(args[0]);
    element->ForegroundPainter()->SetResource(resource);
    element->AttachResourceData();
    zv::ThxShowResourceData* data = element->ForegroundPainter()->ResourceData();
    if (!data) throw Error("the web element has no live data");
    data->Prepare(false, element, resource);
    for (const auto& [url, removeScrollBars] : browser.URLs()) std::printf("url: %s\n", U8(url).c_str());
    output.View().SetWebHandlers({});
  }
  return 0;
}

int RunFoldBack(const Args& args) {
  zv::probe::NeedArgs(args, 2, kFoldBackUsage);
  const long long frames = zv::probe::ToInt(args[0], "frame count");
  if (frames < 0 || frames > 255) throw Error("the frame count must be 0 to 255");
  bool flush = false;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] != "--flush") throw Error("unknown option: " + args[i]);
    flush = true;
  }
  ProgramServices services;
  {
    ProgramOutput output(kThumbWidth, kThumbHeight);
    zv::ThxPresentation* presentation =
        output.Controller().PresentationList().CreatePresentation(zv::ptFoldBack);
    zv::ThxSlide* slide =
        presentation->SlideList().Add(std::make_unique<zv::ThxSlide>(&presentation->SlideList()));
    zv::ThxSlideElement* element = slide->CreateElement(zv::etFoldBackTarget, -1);
    element->SetUID(u"FOLDBACK_TARGET");
    element->SetPositionLow(0, 0, 1, 1);
    for (const char16_t* side : {u"Left", u"Top", u"Right", u"Bottom"})
      element->SetStylePropertyValue(u"Text_Margins", side, zv::dtNumeric, zv::ThxVariant::Double(0.1));
    auto* resource = new zv::ThxFoldBackTargetResource(u"FOLDBACK_TARGET");
    element->ForegroundPainter()->SetResource(resource);
    element->AttachResourceData();
    auto* data =
        dynamic_cast<zv::ThxFoldBackTargetResourceData*>(element->ForegroundPainter()->ResourceData());
    if (!data) throw Error("the fold-back target has no live data");
    for (long long k = 1; k <= frames; ++k) {
      zv::ThxBitmap frame(64, 36);
      frame.ClearColor(FrameColor(k));
      zv::IhxFoldBackFramePtr queued;
      data->AddFrame(frame, queued);
      if (!data->WaitForPaint()) throw Error("frame " + std::to_string(k) + " was not painted in time");
    }
    if (flush) data->FlushBuffers();
    data->Prepare(false, element, resource);
    const zv::TRectF m = data->Margins();
    std::printf("frames: %lld\nmargins: %.2f %.2f %.2f %.2f\n", frames, double(m.Left), double(m.Top),
                double(m.Right), double(m.Bottom));
    const std::shared_ptr<zv::IhxTexture> texture = data->Texture();
    if (texture)
      std::printf("texture: %ux%u\n", texture->GetWidth(), texture->GetHeight());
    else
      std::printf("texture: none\n");
    zv::ThxBitmap picture;
    output.Render(slide, args[1], picture);
    std::printf("png: %s\n", args[1].c_str());
    std::printf("centre: %08X\nedge: %08X\n", PixelAt(picture, kThumbWidth / 2, kThumbHeight / 2),
                PixelAt(picture, 10, kThumbHeight / 2));
  }
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("theme", kThemeUsage, RunTheme);
ZV_PROBE_COMMAND("url", kUrlUsage, RunUrl);
ZV_PROBE_COMMAND("foldback", kFoldBackUsage, RunFoldBack);
