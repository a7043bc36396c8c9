// The model probe's painting command:
//   paint SCRIPT OUTDIR [--size WxH] [--zoom Z] [--scale S] [--edit]
// runs in the program's start (it prints the model's units in order and
// the first menu id), builds the slides of SCRIPT on the program's editor
// controller with an output of the size (1920x1080 by default) made by the
// program's renderer factory, prepares their elements
// and renders each slide into OUTDIR/<slide uid>.png; with --edit the edit
// frames go on top and the handle size is printed. Per element it prints
// the clip rectangle, the paint bounds and, when it painted through an
// element buffer, the buffer's screen rectangle.
//
// Script lines (element fractions of the output, colours RRGGBB):
//   slide UID
//   picture UID FILE | picture UID color:RRGGBB
//   position UID X Y W H        rotate UID DEGREES       opacity UID PERCENT
//   border UID SIZE RRGGBB OPACITY
//   shadow UID RADIUS OFFSET ANGLE OPACITY RRGGBB
//   reflection UID SIZE DISTANCE BLUR OPACITY
//   select UID
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "HX.Bitmap.h"
#include "HX.Context.h"
#include "HX.FileList.h"
#include "HX.Files.h"
#include "HX.SysUtils.h"
#include "ZV.Presentations.GarbageCollector.h"
#include "ZV.Presentations.h"
#include "ZV.RendererView.h"
#include "ZV.ShowController.Live.h"
#include "ZV.SlideElementColor.h"
#include "ZV.SlideElementImage.h"
#include "probe_lines.h"
#include "probe_program_show.h"
#include "zvprobe.h"

namespace {

using zv::probe::Args;
using zv::probe::Error;

// The command's options, filled in by RunPaint before the script runs and read by PaintScript from
// its constructor onwards. They sit in one global because PaintScript takes no constructor
// arguments, so all parsing has to be done before the script runner is called. The initial values
// stand for each option left out.
struct TPaintQuery {
  std::string OutDir;
  int Width = 1920, Height = 1080;
  float Zoom = 1;
  double Scale = 1;
  bool Edit = false;
};
TPaintQuery gPaintQuery;

std::string U8(std::u16string_view Text) { return zv::Utf16ToUtf8(Text); }

// Turns RRGGBB text into a TColor, which keeps red in the low byte and blue in the third: FF8000
// becomes 0x0080FF. The length and digit test comes first because stol alone would accept a sign,
// a 0x prefix or trailing text.
zv::TColor ParseRGB(const std::string& Text) {
  if (Text.size() != 6 || Text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    throw Error("bad colour " + Text + " (want RRGGBB)");
  const long rgb = std::stol(Text, nullptr, 16);
  return zv::TColor((rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16);
}

// Gives left, top and then width by height with two decimals, such as "10.00 20.00 300.00x200.00".
// The last pair is a size, not the right and bottom edges.
std::string RectText(const zv::ThxVectorRectF& R) {
  char text[96];
  std::snprintf(text, sizeof text, "%.2f %.2f %.2fx%.2f", double(R.Left), double(R.Top), double(R.Width),
                double(R.Height));
  return text;
}

// Builds slides from script lines and paints them at the end. Run only changes the model and
// Finish does the rendering, so a line can still alter an element at any point while its slide is
// the latest one. The object holds the controller itself; the view, presentation and slide are
// plain pointers to things it does not delete.
class PaintScript {
 public:
  PaintScript() : FController(zv::dmEdit) {
    std::printf("units:");
    for (const std::string& unit : zv::ThxModelStartup::UnitOrder()) std::printf(" %s", unit.c_str());
    std::printf("\nfirst menu id: %lld\n", (long long)zv::NewMenuID());
    const zv::TRect output(0, 0, gPaintQuery.Width, gPaintQuery.Height);
    FController.SetScaledFactor(gPaintQuery.Scale);
    FController.SetTargetSize(output);
    FView = &zv::probe::MakeWindowlessRenderer(FController, output, true, gPaintQuery.Width, gPaintQuery.Height);
    {
      zv::probe::TRenderLock lock(*FView);
      zv::IhxContextDims* dims = FView->Context()->GetDims();
      // The limits are widened before the zoom is set, so the requested value lies within them. A
      // zoom of 20 raises the maximum to 20, and one of 0.05 lowers the minimum to 0.05; values
      // between 0.1 and 10 leave the range at those two ends.
      dims->SetZoomMax(std::max(10.0f, gPaintQuery.Zoom));
      dims->SetZoomMin(std::min(0.1f, gPaintQuery.Zoom));
      dims->SetZoom(gPaintQuery.Zoom);
    }
    FPresentation = FController.PresentationList().CreatePresentation(zv::ptPresentation);
  }
  // Teardown runs from users to used: threads stop first, then the current render state lets go of
  // the last slide rendered, and only then are the presentations holding the slides cleared. The
  // garbage collector is flushed while the renderer is still attached, and the renderer is
  // detached last.
  ~PaintScript() {
    FController.AbortThreads();
    FController.ClearRenderState(zv::rskCurrent);
    FController.PresentationList().ClearAll();
    zv::ThxGarbageCollector::Global()->Flush(0xFFFFFFFF);
    FController.SetRenderer(nullptr);
  }

  // Applies one script line, split into words with the operation in W[0]; W must not be empty,
  // since W[0] is read unchecked. "slide" and "picture" create things and return early; the other
  // operations first look up an existing element by its uid. Surplus words are ignored.
  void Run(const std::vector<std::string>& W) {
    const auto arg = [&W](size_t i, const char* what) -> const std::string& {
      if (i >= W.size()) throw Error(std::string("missing ") + what + " for " + W[0]);
      return W[i];
    };
    const auto num = [&](size_t i, const char* what) { return zv::probe::ToDouble(arg(i, what), what); };
    const auto whole = [&](size_t i, const char* what) { return zv::probe::ToInt<int>(arg(i, what), what); };
    // Opacities are percentages, a shadow's radius a byte.
    const auto part = [&](size_t i, const char* what, int max) {
      // The range check comes before the narrowing to uint8_t, so a value such as 300 is refused
      // rather than wrapping to 44. A max above 255 would defeat this.
      return uint8_t(zv::probe::ToIntIn(arg(i, what), what, 0, max));
    };
    const std::string& op = W[0];
    if (op == "slide") {
      // The list takes ownership of the slide and FSlide keeps only a pointer to it. From here on,
      // pictures and element lookups refer to this slide.
      FSlide = FPresentation->SlideList().Add(std::make_unique<zv::ThxSlide>(&FPresentation->SlideList()));
      FSlide->SetUID(zv::Utf8ToUtf16(arg(1, "uid")));
      return;
    }
    if (op == "picture") {
      if (!FSlide) throw Error("no slide yet");
      zv::ThxSlideElement* e = FSlide->CreateElement(zv::etImage, -1);
      e->SetUID(zv::Utf8ToUtf16(arg(1, "uid")));
      e->ForegroundPainter()->SetResource(MakeResource(arg(2, "picture")));
      return;
    }
    zv::ThxSlideElement* e = Element(arg(1, "uid"));
    if (op == "position") {
      e->SetPositionLow(float(num(2, "x")), float(num(3, "y")), float(num(4, "width")), float(num(5, "height")));
    } else if (op == "rotate") {
      e->SetRotation(whole(2, "degrees"));
    } else if (op == "opacity") {
      e->SetOpacity(part(2, "opacity", 100));
    } else if (op == "border") {
      e->SetBorder(zv::ebLine);
      e->SetBorderSize(whole(2, "size"));
      e->SetBorderColor(ParseRGB(arg(3, "colour")));
      e->SetBorderOpacity(part(4, "opacity", 100));
    } else if (op == "shadow") {
      e->SetShadow(true);
      e->SetShadowRadius(part(2, "radius", 255));
      e->SetShadowOffset(whole(3, "offset"));
      e->SetShadowAngle(whole(4, "angle"));
      e->SetShadowOpacity(part(5, "opacity", 100));
      e->SetShadowColor(ParseRGB(arg(6, "colour")));
    } else if (op == "reflection") {
      e->SetReflection(true);
      e->SetReflectionSize(whole(2, "size"));
      e->SetReflectionDistance(whole(3, "distance"));
      e->SetReflectionBlur(whole(4, "blur"));
      e->SetReflectionOpacity(part(5, "opacity", 100));
    } else if (op == "select") {
      e->SetSelectedLow(true);
    } else {
      throw Error("unknown line " + op);
    }
  }
  // Nothing is printed here; the output comes from the constructor and from Finish.
  void Print() {}

  void Finish() {
    if (gPaintQuery.Edit)
      std::printf("handles: %d\n", zv::ThxSlideElement::EditHandleSize(FController.ScaledFactor()));
    for (int i = 0; i < FPresentation->SlideList().Count(); ++i) RenderSlide(FPresentation->SlideList().Items(i));
  }

 private:
  // Text starting with "color:" gives a plain colour, so "color:FF0000" passes "FF0000" to
  // ParseRGB; anything else is taken as a file path. Each call makes a new resource with a fresh
  // uid, even for a file already used.
  static zv::ThxShowResource* MakeResource(const std::string& What) {
    if (What.rfind("color:", 0) == 0) {
      auto* color = new zv::ThxColorResource(zv::CreateUID());
      color->SetColor(ParseRGB(What.substr(6)));
      return color;
    }
    if (!zv::FileExists(What)) throw Error("no such file " + What);
    auto* image = new zv::ThxImageResource(zv::CreateUID());
    image->SetFileName(zv::Utf8ToUtf16(What));
    image->SetFileSize(int64_t(zv::GetFileSize64(What)));
    image->SetModifiedDate(zv::FileModifiedDate(What));
    return image;
  }

  // Searches the latest slide only, so an element's lines must follow its picture line and come
  // before the next slide line. It throws rather than returning null, which lets Run use the
  // result directly.
  zv::ThxSlideElement* Element(const std::string& UID) {
    if (!FSlide) throw Error("no slide yet");
    zv::ThxSlideElement* e = FSlide->FindElementByUID(zv::Utf8ToUtf16(UID));
    if (!e) throw Error("no element " + UID);
    return e;
  }

  // Prepares, paints, saves and reports one slide, holding both locks until it returns.
  void RenderSlide(zv::ThxSlide* Slide) {
    // As the renderer's frame does: its render lock, then the controller's,
    // before any data lock.
    zv::probe::TRenderLock renderLock(*FView);
    zv::ThxScopedModelLock<zv::ThxShowController> lock(&FController);
    FController.SetRenderStateSlide(zv::rskCurrent, Slide);
    // Every element is prepared before the scene begins, so painting finds the shapes and layers
    // ready.
    for (int i = 0; i < Slide->ElementCount(); ++i) {
      zv::ThxSlideElement* e = Slide->Elements(i);
      e->PrepareShape(false);
      e->PrepareLayers(false);
    }
    const std::shared_ptr<zv::IhxContext> context = FView->Context();
    const zv::IhxTexturePtr target =
        context->CreateTexture2(uint32_t(gPaintQuery.Width), uint32_t(gPaintQuery.Height), zv::TPixelFormat::BGRA,
                                {zv::rtTexture, zv::rtRenderTarget}, nullptr);
    if (!target) throw Error("no render target of the output's size");
    // The previous target is kept so that it can be put back once the scene has ended, before the
    // pixels are copied out.
    const zv::ThxContextRenderTargetInfo saved = context->SetRenderTarget(target);
    if (!context->BeginScene()) throw Error("a scene could not begin");
    context->Clear(0xFF000000);
    Slide->Paint(false, 0);
    if (gPaintQuery.Edit) Slide->PaintEditFrames();
    context->EndScene();
    context->RestoreRenderTarget(saved);
    zv::ThxBitmap bitmap(gPaintQuery.Width, gPaintQuery.Height);
    target->CopyTo(bitmap);
    // The slide's uid is the file name, so uids need to be distinct and usable in a path; a
    // repeated one writes to the same file.
    const std::string file = gPaintQuery.OutDir + "/" + U8(Slide->UID()) + ".png";
    bitmap.SaveToFile(file);
    std::printf("slide: %s -> %s\n", U8(Slide->UID()).c_str(), file.c_str());
    for (int i = 0; i < Slide->ElementCount(); ++i) {
      zv::ThxSlideElement* e = Slide->Elements(i);
      if (e->ElementType() != zv::etImage) continue;
      std::printf("  %s clip=%s bounds=%s", U8(e->UID()).c_str(), RectText(e->ClipRect()).c_str(),
                  RectText(e->GetPaintBounds(false, true, true, true)).c_str());
      // Read after painting, because the buffer rectangle is a result of it. An empty one means no
      // buffer was used, and the field is left out.
      if (!e->LastBufferDims().IsEmpty()) std::printf(" buffer=%s", RectText(e->LastBufferDims()).c_str());
      std::printf("\n");
    }
  }

  zv::ThxLiveShowController FController;
  // The controller's own.
  zv::IhxRendererView* FView = nullptr;
  zv::ThxPresentation* FPresentation = nullptr;
  zv::ThxSlide* FSlide = nullptr;
};

constexpr const char* kPaintUsage = "SCRIPT OUTDIR [--size WxH] [--zoom Z] [--scale S] [--edit]";

// Checks the folder and reads the options, then hands the script to the runner. The folder must
// already exist. A repeated option takes its last value.
int RunPaint(const Args& args) {
  zv::probe::NeedArgs(args, 2, kPaintUsage);
  gPaintQuery.OutDir = args[1];
  if (!zv::DirectoryExists(gPaintQuery.OutDir)) throw Error("no such folder " + gPaintQuery.OutDir);
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (option == "--edit") {
      gPaintQuery.Edit = true;
      continue;
    }
    if (i + 1 >= args.size()) throw Error("missing value for " + option);
    // Steps past the value, so the loop goes on at the next option. "--edit" has none and is
    // handled above.
    const std::string& value = args[++i];
    if (option == "--size") {
      // Splits at the first x: "1280x720" gives 1280 and 720. Each side must be from 1 to 8192.
      const size_t x = value.find('x');
      if (x == std::string::npos) throw Error("bad size " + value + " (want WxH)");
      gPaintQuery.Width = zv::probe::ToInt<int>(value.substr(0, x), "width");
      gPaintQuery.Height = zv::probe::ToInt<int>(value.substr(x + 1), "height");
      if (gPaintQuery.Width <= 0 || gPaintQuery.Height <= 0 || gPaintQuery.Width > 8192 || gPaintQuery.Height > 8192)
        throw Error("size out of range: " + value);
    } else if (option == "--zoom") {
      gPaintQuery.Zoom = zv::probe::ToFloat(value, "zoom");
      // Written as a negated comparison so that NaN is refused along with zero and negative
      // values; the scale is tested the same way.
      if (!(gPaintQuery.Zoom > 0)) throw Error("the zoom must be above 0");
    } else if (option == "--scale") {
      gPaintQuery.Scale = zv::probe::ToDouble(value, "scale");
      if (!(gPaintQuery.Scale > 0)) throw Error("the scale must be above 0");
    } else {
      throw Error("unknown option: " + option);
    }
  }
  return zv::probe::RunProgramScriptFile<PaintScript>(args[0]);
}

ZV_PROBE_COMMAND("paint", kPaintUsage, RunPaint);

}  // namespace
