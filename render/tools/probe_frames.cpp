// The frames subcommand: a renderer paints the pattern controller
// off-screen on the software device for a while; the last frame is written
// as PNG and the counts are printed.
#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "HX.Bitmap.h"
#include "HX.ContextSoft.h"
#include "HX.DPIHelper.h"
#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.Sync.h"
#include "HX.Thread.h"
#include "ZV.OffscreenWindows.h"
#include "ZV.PatternController.h"
#include "ZV.PresentationsRenderer.h"
#include "probe_size.h"
#include "zvprobe.h"

namespace {

using zv::probe::Args;
using zv::probe::Error;

constexpr const char* kUsage =
    "SECONDS OUTDIR [--mode live|foldback|edit|preview] [--simple WxH] [--children foldback,alt] [--ndi] "
    "[--receivers N] [--lock-output]";

// Initialises the process-wide services in one order and takes them down in the reverse one.
// Frames makes it before the windows, controllers and renderers, so as a local it is destroyed
// after them, also when an exception leaves the function. The registered PPI is not undone.
struct Services {
  Services() {
    zv::InitializeHXSync();
    zv::InitializeHXMsgHandler();
    zv::InitializeHXLogList();
    zv::RegisterSingleMonitorPPI(96);
  }
  ~Services() {
    zv::FinalizeHXLogList();
    zv::FinalizeHXMsgHandler();
    zv::FinalizeHXSync();
  }
};

zv::ThxPresentationDisplayMode ParseMode(const std::string& text) {
  if (text == "live") return zv::dmLive;
  if (text == "foldback") return zv::dmFoldBack;
  if (text == "edit") return zv::dmEdit;
  if (text == "preview") return zv::dmPreview;
  throw Error("unknown mode: " + text);
}

// Parses and checks every option before any service, window or renderer exists, so a bad command
// line ends with an Error and nothing to tear down. After that the order of the declarations
// matters, because it decides the order of destruction when something throws.
int Frames(const Args& args) {
  zv::probe::NeedArgs(args, 2, kUsage);
  const double seconds = zv::probe::ToDouble(args[0], "SECONDS");
  const std::string outDir = args[1];
  zv::ThxPresentationDisplayMode mode = zv::dmLive;
  bool simple = false, ndi = false, lockOutput = false;
  int simpleW = 0, simpleH = 0;
  long long receivers = 0;
  std::vector<zv::ThxPresentationDisplayType> children;
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Advances the option loop's own index, so the value taken is not read as an option on the
    // next round. The bounds check comes before the increment, and the message can still name the
    // option because a was bound to it earlier.
    auto next = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw Error(a + " needs a value");
      return args[++i];
    };
    if (a == "--mode") {
      mode = ParseMode(next());
    } else if (a == "--simple") {
      simple = true;
      zv::probe::ParseSize(next(), simpleW, simpleH);
    } else if (a == "--ndi") {
      ndi = true;
    } else if (a == "--receivers") {
      receivers = zv::probe::ToInt(next(), "receivers");
      if (receivers < 0) throw Error("receivers must not be negative");
    } else if (a == "--lock-output") {
      lockOutput = true;
    } else if (a == "--children") {
      // The added comma lets the last name end like the others. "foldback,alt" becomes
      // "foldback,alt,", the first pass takes "foldback" and erases it with its comma, the second
      // takes "alt", and the then empty list ends the loop. Empty names, as in "alt,,foldback",
      // are skipped.
      std::string list = next() + ",";
      for (size_t pos = 0; (pos = list.find(',')) != std::string::npos; list.erase(0, pos + 1)) {
        const std::string name = list.substr(0, pos);
        if (name == "foldback")
          children.push_back(zv::dtFoldBack);
        else if (name == "alt")
          children.push_back(zv::dtAltOutput);
        else if (!name.empty())
          throw Error("unknown child: " + name);
      }
    } else {
      throw Error("unknown option: " + a);
    }
  }
  // With the error_code overload a failure is reported as the probe's own Error, and a directory
  // that already exists is not a failure.
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  if (ec) throw Error("cannot make " + outDir + ": " + ec.message());

  Services services;
  zv::ThxContext::RegisterDefaultCreateMethod([] { return zv::ThxContextSoft::CreateContext(); });
  // The factory lambda shares ownership of this one buffer and returns it on every call, so the
  // frame count printed at the end can be read from here.
  auto sender = std::make_shared<zv::test::ThxRecordingPaintBuffer>();
  if (ndi)
    zv::ThxPresentationsRenderer::RegisterAirSendFactory(
        [sender](const std::string&, uint32_t) -> zv::IhxPaintBufferPtr { return sender; });

  // The output window is a window of memory of the output's size (or of
  // the simple output's window size).
  auto windows = std::make_shared<zv::test::ThxOffscreenWindowSystem>();
  const zv::TRect output(0, 0, 1920, 1080);
  const auto window = simple ? windows->AddWindow(simpleW, simpleH) : windows->AddWindow(1920, 1080);
  zv::platform::RegisterWindowSystem(windows);

  // The renderer is given this object's plain address. Being declared first, the controller is
  // still alive when the renderer is destroyed.
  zv::test::ThxPatternController controller;
  std::vector<std::shared_ptr<zv::test::ThxRecordingPaintBuffer>> receiverList;
  auto renderer = std::make_unique<zv::ThxPresentationsRenderer>(mode, zv::dtMain);
  if (!renderer->Init(zv::ThxDirectXHandle::CreateFromHandle(window), output, simple, false, false))
    throw Error("the software context did not start");
  renderer->SetTargetSize(simple ? zv::TRect(0, 0, simpleW, simpleH) : output);
  renderer->SetLockOutput(lockOutput);
  renderer->SetEnableAirSend(ndi);
  for (long long i = 0; i < receivers; ++i) {
    receiverList.push_back(std::make_shared<zv::test::ThxRecordingPaintBuffer>());
    renderer->AddPreviewWin(receiverList.back());
  }
  renderer->AddShowController(&controller);

  // Children of the same output size, each with its own window and pattern.
  struct Child {
    std::string Name;
    std::unique_ptr<zv::test::ThxPatternController> Controller;
    std::unique_ptr<zv::ThxPresentationsRenderer> Renderer;
  };
  std::vector<Child> childList;
  for (zv::ThxPresentationDisplayType type : children) {
    Child c;
    c.Name = type == zv::dtFoldBack ? "foldback" : "alt";
    c.Controller = std::make_unique<zv::test::ThxPatternController>();
    // A child is built on the master's raw pointer and runs in fold-back mode whatever its type.
    // The list is declared after the master, so an early exit destroys the children first as well.
    c.Renderer = std::make_unique<zv::ThxPresentationsRenderer>(zv::dmFoldBack, type, renderer.get());
    const auto childWindow = windows->AddWindow(1920, 1080);
    if (!c.Renderer->Init(zv::ThxDirectXHandle::CreateFromHandle(childWindow), output, false, false, false))
      throw Error("the child's context did not start");
    c.Renderer->AddShowController(c.Controller.get());
    childList.push_back(std::move(c));
  }

  controller.StartAnimation(*renderer);
  renderer->Paint();
  // SECONDS is cut to whole milliseconds: 1.5 gives 1500. The steady clock keeps the run length
  // independent of changes to the system time. This thread goes on serving synchronised calls
  // until then; with zero or negative seconds the loop body never runs.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
  while (std::chrono::steady_clock::now() < end) zv::ThxThread::CheckSynchronize(5);
  // The animation ends on the controller and then on the renderer before the last frame and the
  // counts are read.
  controller.StopAnimation(*renderer);
  renderer->PauseAnimation();

  std::string pngState = "none";
  if (zv::IhxTexturePtr frame = renderer->LastFrame()) {
    // The context's paint lock is held while the texture is written. The children's frames below
    // are saved under the master's lock too, not one of their own.
    renderer->Context()->LockPaint();
    frame->SaveToFile(outDir + "/master.png");
    renderer->Context()->UnLockPaint();
    pngState = outDir + "/master.png";
  }
  for (Child& c : childList) {
    if (zv::IhxTexturePtr frame = c.Renderer->LastFrame()) {
      renderer->Context()->LockPaint();
      frame->SaveToFile(outDir + "/" + c.Name + ".png");
      renderer->Context()->UnLockPaint();
    }
    std::printf("child %s frames painted: %llu\n", c.Name.c_str(),
                static_cast<unsigned long long>(c.Renderer->FramesPainted()));
    std::printf("child %s frames presented: %llu\n", c.Name.c_str(),
                static_cast<unsigned long long>(c.Renderer->FramesPresented()));
    std::printf("child %s painted on: %s\n", c.Name.c_str(), c.Controller->PaintThreadName().c_str());
  }
  std::printf("paint thread: %s\n", renderer->PaintThreadName().c_str());
  std::printf("painted on: %s\n", controller.PaintThreadName().c_str());
  std::printf("frames painted: %llu\n", static_cast<unsigned long long>(renderer->FramesPainted()));
  std::printf("frames presented: %llu\n", static_cast<unsigned long long>(renderer->FramesPresented()));
  if (ndi) {
    std::printf("sender available: %s\n", renderer->AirSendAvailable() ? "true" : "false");
    std::printf("sender frames: %zu\n", sender->Frames().size());
  }
  for (size_t i = 0; i < receiverList.size(); ++i) {
    const auto frames = receiverList[i]->Frames();
    std::printf("receiver %zu frames: %zu\n", i + 1, frames.size());
    // Compares the two lists themselves, not just their lengths, so equal counts alone do not
    // print true.
    if (ndi) std::printf("receiver %zu same data as sender: %s\n", i + 1, frames == sender->Frames() ? "true" : "false");
  }
  std::printf("longest pass us: %llu\n", static_cast<unsigned long long>(renderer->LongestPassUS()));
  if (zv::IhxTexturePtr frame = renderer->LastFrame())
    std::printf("frame size: %ux%u\n", frame->GetWidth(), frame->GetHeight());
  std::printf("master png: %s\n", pngState.c_str());
  // Children go before the master they point to. All output that asks a renderer is printed above
  // this point, and what follows needs only the window system.
  childList.clear();
  renderer.reset();
  {
    auto picture = windows->Picture(window);
    // Held for the whole block, as the counters, the size and the pixels are all read from the
    // shared picture. The guard is declared after the picture, so it unlocks before that reference
    // is given up.
    std::lock_guard<std::mutex> guard(picture->Lock);
    std::printf("window presents: %d\n", picture->Presents);
    std::printf("window size: %dx%d\n", picture->Width, picture->Height);
    // A window that was never presented to gets no window.png, only the two lines above.
    if (picture->Presents > 0) {
      zv::ThxBitmap bitmap(picture->Width, picture->Height);
      zv::TBitmapData data;
      if (bitmap.Map(zv::TMapAccess::Write, data)) {
        // Copies row by row because the source rows are packed while the bitmap's rows start Pitch
        // bytes apart. At a width of 1920 each row is 7680 bytes, so row 2 is read from byte 15360
        // and written at 2 * Pitch. The casts widen the operands before they are multiplied.
        for (int y = 0; y < picture->Height; ++y)
          std::memcpy(static_cast<uint8_t*>(data.Data) + ptrdiff_t(y) * data.Pitch,
                      picture->Pixels.data() + size_t(y) * size_t(picture->Width) * 4, size_t(picture->Width) * 4);
        bitmap.Unmap(data);
      }
      bitmap.SaveToFile(outDir + "/window.png");
      std::printf("window png: %s\n", (outDir + "/window.png").c_str());
    }
  }
  // Both registrations are process-wide and hold objects of this run, so they are cleared once the
  // renderers are gone. Clearing the sender factory also runs without --ndi, when none was set.
  zv::platform::RegisterWindowSystem(nullptr);
  zv::ThxPresentationsRenderer::RegisterAirSendFactory(nullptr);
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("frames", kUsage, Frames);
