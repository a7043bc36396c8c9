// The model probe's commands for built-in themes, web addresses and
// fold-back targets:
//   theme TYPE [--aspect A] [--png DIR] [--quickinfo]
//     builds the theme (TYPE a name ttLiveGlobals .. ttAltOptions) for an
//     output 1080 pixels high and A times as wide (the program's editor
//     controller of that output; none without --aspect) and prints the
//     theme, then per slide its elements: uid, type, style type, rectangle
//     (X Y W H in output fractions) and master overrides. --png writes
//     each slide, as the program's lists show it (a 320 by 180 thumbnail
//     of a 1920 by 1080 output, sample texts filled), to
//     DIR/<slide uid>.png; --quickinfo adds the theme to a quick-info list
//     twice and prints the items.
//   url URL... [--load]
//     sends a web page of each URL live on the program's live output and
//     prints the address its web view is given; --load also waits until
//     the view has loaded it and prints the page it shows.
//   foldback N OUT.png [--flush]
//     feeds N numbered frames (frame k all of one colour, FrameColor(k)) to
//     a fold-back target whose text margins are a tenth of the output on
//     every side, optionally flushes, writes what its slide shows and
//     prints the colours at its centre and at its left edge (outside the
//     margins), on the program's editor controller and an output made by
//     its renderer factory.
// Every command runs in the program's start; the thumbnails are painted on
// the program's thumbnail display, and the themes take their pictures from
// the program's folder, as the program's do.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "HX.Bitmap.h"
#include "HX.Context.h"
#include "HX.Files.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "HXform.Base.VCL.h"
#include "ZV.LibraryListCommon.h"
#include "ZV.OutputWebView.h"
#include "ZV.Presentations.GarbageCollector.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsQuickInfo.h"
#include "ZV.RendererView.h"
#include "ZV.ShowController.Live.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.SlideElementFoldBackTarget.h"
#include "ZV.SlideElementWeb.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVform.LiveOutput.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"
#include "probe_names.h"
#include "probe_program_show.h"
#include "zvprobe.h"

namespace {

using zv::probe::Args;
using zv::probe::Error;

const char* const kThemeUsage = "theme TYPE [--aspect A] [--png DIR] [--quickinfo]";
const char* const kUrlUsage = "url URL... [--load]";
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

// The program's start for these commands.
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

// The hidden thumbnail display the program's lists paint their rows with
// (320 x 180 pictures of a 1920 x 1080 output), painting a slide as they
// do: it goes live on the display in thumbnail mode.
class ThumbnailOutput {
 public:
  ThumbnailOutput()
      : FDisplay(zv::CreateThumbnailDisplay(&FParent, kHiddenSize, zv::TRect(0, 0, kThumbWidth, kThumbHeight),
                                            zv::TRect(0, 0, kOutputHeight * 16 / 9, kOutputHeight))) {
    if (!Controller()) throw Error("the thumbnail display has no controller");
  }
  ~ThumbnailOutput() {
    zv::ThxPaintedShowController* controller = Controller();
    controller->AbortThreads();
    controller->ClearRenderState(zv::rskCurrent);
    controller->PresentationList().ClearAll();
    zv::ThxGarbageCollector::Global()->Flush(0xFFFFFFFF);
  }
  ThumbnailOutput(const ThumbnailOutput&) = delete;
  ThumbnailOutput& operator=(const ThumbnailOutput&) = delete;

  zv::ThxPaintedShowController* Controller() { return FDisplay->ShowController(); }

  // Writes the slide's thumbnail to FileName; raises Error when the
  // display made none.
  void Render(zv::ThxPresentation* Theme, zv::ThxSlide* Slide, const std::string& FileName) {
    zv::ThxPaintedShowController& controller = *Controller();
    const bool made = zv::RenderThumbnailWithReset(&controller, [&](bool& Good) {
      zv::ThxScopedModelLock<zv::ThxShowController> lock(&controller);
      Theme->ThemeContextChanged();
      Theme->SetWantThumbnail(false);
      controller.SetClearScreen(false);
      {
        zv::ThxScopedLoad load(Theme);
        controller.GoLive(zv::lsSlide, Slide, false, true);
      }
      Good = controller.ThumbnailResultGood;
      return true;
    });
    const zv::ThxBitmap* picture = Slide->Thumbnail();
    if (!made || !picture) throw Error("no thumbnail was made of " + U8(Slide->UID()));
    zv::ThxBitmap copy;
    copy.Assign(*picture);
    copy.SaveToFile(FileName);
  }

 private:
  static constexpr int kHiddenSize = 10;
  zv::ThxForm FParent{nullptr};
  std::unique_ptr<zv::ThxPresentationWin> FDisplay;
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
  ProgramServices services;
  {
    std::unique_ptr<zv::ThxLiveShowController> controller;
    if (aspect > 0) {
      controller = std::make_unique<zv::ThxLiveShowController>(zv::dmEdit);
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
      ThumbnailOutput output;
      zv::ThxPresentation* shown = output.Controller()->PresentationList().Append(std::move(theme));
      for (int i = 0; i < shown->SlideCount(); ++i) {
        zv::ThxSlide* slide = shown->Slides(i);
        const std::string file = pngDir + "/" + U8(slide->UID()) + ".png";
        output.Render(shown, slide, file);
        std::printf("png: %s\n", file.c_str());
      }
    }
  }
  return 0;
}

// The program's live output window, made as the main window makes it (its
// web view from the factory the start-up registers), and shown.
class LiveOutput {
 public:
  LiveOutput() {
    FForm.HideCursor();
    // A custom place of its own, as the options may name one.
    FForm.SetCustomOutputRect(zv::TRect(0, 0, kThumbWidth, kThumbHeight));
    FForm.SetOutputMonitor(-1);
    FForm.SetDisplayMode(zv::dmLive);
    FForm.Init(zv::dtMain, nullptr);
    FForm.WantShow();
  }
  ~LiveOutput() {
    if (zv::ThxPaintedShowController* live = Controller()) {
      live->AbortThreads();
      live->ClearRenderState(zv::rskCurrent);
      live->PresentationList().ClearAll();
    }
    zv::ThxGarbageCollector::Global()->Flush(0xFFFFFFFF);
  }
  LiveOutput(const LiveOutput&) = delete;
  LiveOutput& operator=(const LiveOutput&) = delete;

  zv::TFrame_LiveOutput& Frame() { return *FForm.Frame_LiveOutput; }
  zv::ThxPaintedShowController* Controller() {
    zv::ThxPresentationWin* display = Frame().PresentationWin();
    return display ? display->ShowController() : nullptr;
  }

 private:
  zv::TForm_LiveOutput FForm{nullptr};
};

// Sends a web page of URL live on the output, as a schedule item goes live:
// the slide becomes its presentation's current one on the output's
// controller, whose frames prepare it.
void GoLiveWeb(LiveOutput& Output, const std::string& URL) {
  zv::ThxPaintedShowController* live = Output.Controller();
  if (!live) throw Error("the live output has no display");
  zv::ThxPresentation* presentation = live->PresentationList().CreatePresentation(zv::ptWeb);
  zv::ThxSlide* slide = presentation->SlideList().Add(std::make_unique<zv::ThxSlide>(&presentation->SlideList()));
  zv::ThxSlideElement* element = slide->CreateElement(zv::etWeb, -1);
  element->SetUID(u"WEB");
  element->SetPositionLow(0, 0, 1, 1);
  auto* resource = new zv::ThxWebResource(zv::CreateUID());
  resource->URL = zv::Utf8ToUtf16(URL);
  element->ForegroundPainter()->SetResource(resource);
  element->AttachResourceData();
  live->SetCurrentSlide(slide);
}

int RunUrl(const Args& args) {
  zv::probe::NeedArgs(args, 1, kUrlUsage);
  bool load = false;
  std::vector<std::string> urls;
  for (const std::string& arg : args) {
    if (arg == "--load")
      load = true;
    else if (arg.rfind("--", 0) == 0)
      throw Error("unknown option: " + arg);
    else
      urls.push_back(arg);
  }
  if (urls.empty()) throw Error("no address given");
  ProgramServices services;
  for (const std::string& url : urls) {
    LiveOutput output;
    zv::TFrame_LiveOutput& frame = output.Frame();
    // The frame hears first that the view has loaded, then the probe.
    zv::IhxWebBrowser* web = frame.WebBrowser_Web();
    bool loaded = false;
    if (web)
      web->OnFinishedLoading = [&loaded, finished = web->OnFinishedLoading] {
        if (finished) finished();
        loaded = true;
      };
    GoLiveWeb(output, url);
    zv::probe::Pump([&] { return !frame.GoLiveWebPage().empty(); }, "the web page going live");
    std::printf("url: %s\n", U8(frame.GoLiveWebPage()).c_str());
    if (!load) continue;
    if (!web) throw Error("the live output has no web view");
    zv::probe::Pump([&] { return loaded && frame.ViewPort() == zv::rvpWeb; },
                    "the live output's web view loading the page");
    std::printf("page: %s\n", U8(web->URL()).c_str());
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
