// The software device's subcommands: device (textures, locks, copies and a
// simulated device loss on a context without a window), present (paced
// frames into X11 windows of the display in $DISPLAY) and bridge (surface
// bridge names, a manual snapshot read back, the shared-handle mode).
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "HX.Bitmap.h"
#include "HX.ContextSoft.h"
#include "HX.ContextSurfaceBridge.h"
#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.Sync.h"
#include "Platform.Ticks.h"
#include "Platform.X11Present.h"
#include "zvprobe.h"

namespace zv {
namespace {

// Starts the services in the constructor and stops them in reverse order in the destructor, also
// when a probe error leaves the command early. Each command declares it first, so contexts,
// textures and bridges declared later are destroyed while the services still run.
struct SoftServices {
  SoftServices() {
    InitializeHXSync();
    InitializeHXMsgHandler();
    InitializeHXLogList();
  }
  ~SoftServices() {
    FinalizeHXLogList();
    FinalizeHXMsgHandler();
    FinalizeHXSync();
  }
};

// Shows four bytes in memory order. For a BGRA pixel that is blue, green, red, alpha, so the
// colour FF336699 reads 99 66 33 FF. p must point at four readable bytes at least.
std::string Bytes(const uint8_t* p) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02X %02X %02X %02X", p[0], p[1], p[2], p[3]);
  return buf;
}

// Output handle 0 stands for no window, so the device and bridge commands need no display. The
// context returned has been initialised; failure throws.
std::shared_ptr<ThxContextSoft> WindowlessContext() {
  auto context = ThxContextSoft::Create();
  auto params = std::make_shared<ThxContextInitParams>();
  params->SetOutputHandle(ThxDirectXHandle::CreateFromHandle(0));
  context->SetInitParams(params);
  if (!context->InitContext(nullptr)) throw probe::Error("the software device could not be created");
  return context;
}

// Turns a null texture into a probe error, so callers can use the result unchecked.
IhxTexturePtr MakeTexture(ThxContextSoft& c, uint32_t w, uint32_t h, ThxResourceTypes types) {
  IhxTexturePtr t = c.CreateTexture(w, h, TPixelFormat::BGRA, types, nullptr);
  if (!t) throw probe::Error("a texture could not be created");
  return t;
}

int Device(const probe::Args&) {
  SoftServices services;
  auto context = WindowlessContext();
  IhxTexturePtr target = MakeTexture(*context, 320, 240, {rtTexture, rtRenderTarget});
  context->SetRenderTarget(target);
  context->Clear(0xFF336699);
  {
    // The inner block ends the lock before the next Clear and CopyTo work on the same target.
    IhxTextureLockPtr lock = target->LockRect(nullptr, {tlfReadOnly});
    if (!lock) throw probe::Error("the render target could not be locked");
    // Ten rows down by the lock's pitch, then ten pixels across at 4 bytes each.
    const auto* p = static_cast<const uint8_t*>(lock->GetData()) + 10 * lock->GetPitch() + 10 * 4;
    std::printf("target: %ux%u BGRA\n", target->GetWidth(), target->GetHeight());
    std::printf("pixel (10,10): %s\n", Bytes(p).c_str());
  }

  // A marker square, then a 4 x 2 rectangle that half covers it.
  context->Clear(0xFFCC8844, ThxVectorRectF::Create(12, 10, 14, 12));
  IhxTexturePtr copy = MakeTexture(*context, 4, 2, {rtTexture});
  // The source spans columns 10 to 13 and rows 10 and 11, the marker columns 12 and 13. Each row
  // of the copy should thus hold two pixels of 99 66 33 FF followed by two of 44 88 CC FF, which
  // shows a source shifted by even one pixel.
  context->CopyTo(copy, target, TRect(10, 10, 14, 12), TPoint(0, 0));
  std::printf("copy: 4x2 from (10,10)\n");
  {
    IhxTextureLockPtr lock = copy->LockRect(nullptr, {tlfReadOnly});
    if (!lock) throw probe::Error("the copy could not be locked");
    for (int y = 0; y < 2; ++y) {
      std::string row;
      for (int x = 0; x < 4; ++x)
        row += (x ? "  " : "") + Bytes(static_cast<const uint8_t*>(lock->GetData()) + y * lock->GetPitch() + x * 4);
      std::printf("copy row %d: %s\n", y, row.c_str());
    }
  }

  // Maps the two textures' ids to printable names. Events for other resources are not in the map
  // and are passed over, so the output lists just these two.
  const std::map<int64_t, std::string> names{{target->GetUniqueID(), "target"}, {copy->GetUniqueID(), "copy"}};
  context->SetOnResourceEvent([&](const IhxContextResource& r, const char* event) {
    auto it = names.find(r.GetUniqueID());
    if (it != names.end()) std::printf("event: %s %s\n", event, it->second.c_str());
  });
  context->SetOnDeviceLost([](IhxContext*) { std::printf("event: OnDeviceLost\n"); });
  context->SetOnDeviceChanged([](IhxContext*) { std::printf("event: OnDeviceChanged\n"); });
  // The handlers have to be set before this call for its events to be printed. The reset flag is
  // then read on both sides of BeginScene, so the output shows whether starting a scene clears it.
  context->SimulateDeviceLoss();
  std::printf("reset needed: %s\n", context->GetResetNeeded() ? "true" : "false");
  const bool scene = context->BeginScene();
  // A scene is ended only if it really began.
  if (scene) context->EndScene();
  // The handler holds a reference to names, which is destroyed before the textures and the context
  // because it was declared after them. Removing the handler here keeps an event raised during
  // their teardown from reading a dead map.
  context->SetOnResourceEvent(nullptr);
  std::printf("scene after reset: %s\n", scene ? "true" : "false");
  std::printf("reset needed: %s\n", context->GetResetNeeded() ? "true" : "false");
  std::printf("target valid: %s\n", target->GetValid() ? "true" : "false");
  std::printf("copy valid: %s\n", copy->GetValid() ? "true" : "false");
  return 0;
}

// Prints the names of two bridges made in one process, then uses the first for a manual snapshot
// and the second for the shared-handle mode, both on one context.
int Bridge(const probe::Args&) {
  SoftServices services;
  auto context = WindowlessContext();
  auto first = ThxContextSurfaceBridge::Create();
  auto second = ThxContextSurfaceBridge::Create();
  std::printf("process id: %d\n", int(getpid()));
  std::printf("bridge 1: %s\n", first->GetSharedName().c_str());
  std::printf("bridge 2: %s\n", second->GetSharedName().c_str());

  // Context, size and mode are set before the bitmap is added, and the bridge is marked ready only
  // once it has a picture to give. The bitmap has the same 16 x 16 size as the output.
  first->SetContext(context);
  first->SetOutputDims(TRect(0, 0, 16, 16));
  first->SetBridgeMode(sbmManual);
  ThxBitmap bitmap{16, 16};
  bitmap.ClearColor(0xFF336699);
  first->AddBitmap(bitmap);
  first->SetReady(true);
  first->SetActivePreview(true);  // the read asks for no further snapshot
  IhxTexturePtr surface = first->GetSurface();
  if (!surface) throw probe::Error("the bridge published no surface");
  IhxTextureLockPtr lock = surface->LockRect(nullptr, {tlfReadOnly});
  if (!lock) throw probe::Error("the surface could not be locked");
  std::printf("mode: manual\n");
  std::printf("surface: %ux%u\n", surface->GetWidth(), surface->GetHeight());
  std::printf("surface pixel (0,0): %s\n", Bytes(static_cast<const uint8_t*>(lock->GetData())).c_str());
  // The lock is given up before the second bridge starts to use the same context.
  lock.reset();

  second->SetContext(context);
  second->SetOutputDims(TRect(0, 0, 320, 240));
  second->SetBridgeMode(sbmSharedHandle);
  std::printf("mode: shared-handle\n");
  std::printf("shared-handle support: %s\n",
              context->GetDeviceCaps().Contains(ccSharedHandleSupport) ? "true" : "false");
  std::printf("shared handle: %llu\n", static_cast<unsigned long long>(second->GetSharedHandle()));
  return 0;
}

constexpr const char* kPresentUsage = "SECONDS [--windows N]";

// Unregisters the window system at the end of the command.
struct WindowSystemScope {
  // The second registration, with null, replaces the first, so the scope must outlive everything
  // that looks the window system up.
  explicit WindowSystemScope(std::shared_ptr<platform::IhxWindowSystem> ws) { platform::RegisterWindowSystem(ws); }
  ~WindowSystemScope() { platform::RegisterWindowSystem(nullptr); }
};

// Takes its own copy because sorting reorders the values, and callers still need theirs in order
// of time. An even count averages the middle pair: 1, 2, 3, 10 gives 2.5. No values give 0.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double Max(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// Presents alternating colours to one or more windows for the given time, resizes the first window
// halfway, and reports the spacing of the frames for each window and over all of them.
int Present(const probe::Args& args) {
  probe::NeedArgs(args, 1, kPresentUsage);
  const double seconds = probe::ToDouble(args[0], "seconds");
  int count = 1;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--windows" && i + 1 < args.size())
      count = probe::ToInt<int>(args[++i], "windows");
    else
      throw probe::Error(std::string("usage: ") + kPresentUsage);
  }
  if (count < 1 || count > 8) throw probe::Error("windows must be 1 to 8");
  // Written as a negated comparison so that NaN is refused too, since NaN > 0 is false.
  if (!(seconds > 0) || seconds > 60) throw probe::Error("seconds must be above 0 and at most 60");

  SoftServices services;
  std::shared_ptr<platform::ThxX11WindowSystem> x11;
  try {
    x11 = platform::ThxX11WindowSystem::Connect();
  } catch (const platform::EX11Unavailable& e) {
    throw probe::Error(e.what());
  }
  // Declared before the context and the chains, so that they are gone before the window system is
  // unregistered, also when an error ends the command.
  WindowSystemScope scope(x11);
  std::vector<platform::NativeWindow> windows;
  std::vector<std::shared_ptr<ThxDirectXHandle>> handles;
  for (int i = 0; i < count; ++i) {
    // A step of 340 pixels leaves a gap of 20 between windows 320 wide, so they do not cover each
    // other unless something moves them.
    const platform::NativeWindow w = x11->CreateWindow(i * 340, 0, 320, 180);
    if (!w) throw probe::Error("a window could not be made");
    windows.push_back(w);
    handles.push_back(std::make_shared<ThxDirectXHandle>(w));
  }
  auto context = ThxContextSoft::Create();
  auto params = std::make_shared<ThxContextInitParams>();
  params->SetOutputHandle(handles[0]);
  params->SetWantRetraceCheck(true);
  context->SetInitParams(params);
  if (!context->InitContext(nullptr)) throw probe::Error("the software device could not be created");
  // Window 0 uses the context's main chain and the others get chains of their own. windows,
  // handles, chains, intervals and last all share one index.
  std::vector<IhxSwapChainPtr> chains{context->GetMainSwapChain()};
  for (int i = 1; i < count; ++i) chains.push_back(context->CreateSwapChain(handles[size_t(i)], false, true));

  std::vector<std::vector<double>> intervals(static_cast<size_t>(count));
  std::vector<uint64_t> last(static_cast<size_t>(count), 0);
  int failures = 0;
  bool resized = false;
  const uint64_t start = platform::MonotonicUs();
  const uint64_t end = start + uint64_t(seconds * 1e6);
  // The time is checked between frames only, so a frame that has begun is finished in every window
  // and the run may last slightly longer than asked.
  for (uint32_t frame = 0; platform::MonotonicUs() < end; ++frame) {
    if (!resized && platform::MonotonicUs() >= start + (end - start) / 2) {
      // One window changes size, as a user or the output layer would do it.
      x11->ResizeWindow(windows[0], 400, 220);
      // The window was resized directly through the window system, so its handle is told to bring
      // the swap chain to the new size. The flag resized keeps this to one time.
      handles[0]->UpdateSwapChainSize();
      resized = true;
    }
    if (!context->BeginScene()) throw probe::Error("a scene could not begin");
    for (size_t i = 0; i < size_t(count); ++i) {
      context->SetSwapChain(chains[i]);
      // The colour changes with each frame, so successive frames are visibly different.
      context->Clear(frame % 2 ? 0xFF336699 : 0xFF996633);
      context->BeginBoost();
      if (!context->Present(false)) ++failures;
      context->EndBoost();
      const uint64_t now = platform::MonotonicUs();
      // An interval runs from the end of one present to the end of the next in the same window. A
      // last value of 0 means there is no earlier frame, so n frames give n - 1 intervals; the
      // report adds the 1 back. A failed present is timed like the others and counted in failures.
      if (last[i]) intervals[i].push_back(double(now - last[i]) / 1000.0);
      last[i] = now;
    }
    context->EndScene();
  }

  std::printf("shared memory: %s\n", x11->SharedMemoryOffered() ? "true" : "false");
  std::printf("composition: %s\n", x11->CompositionEnabled() ? "true" : "false");
  std::printf("refresh: %u Hz\n", context->GetVertRetrace());
  std::printf("windows: %d\n", count);
  std::vector<double> all;
  for (size_t i = 0; i < size_t(count); ++i) {
    auto chain = std::dynamic_pointer_cast<ThxSwapChainSoft>(chains[i]);
    std::printf("window %zu frames: %zu\n", i + 1, intervals[i].size() + 1);
    std::printf("window %zu median interval ms: %.2f\n", i + 1, Median(intervals[i]));
    std::printf("window %zu max interval ms: %.2f\n", i + 1, Max(intervals[i]));
    std::printf("window %zu chains: %d\n", i + 1, chain ? chain->ChainCreations() : 0);
    // The closing figures come from all intervals pooled together, not from the medians of the
    // single windows.
    all.insert(all.end(), intervals[i].begin(), intervals[i].end());
  }
  std::printf("resized: window 1 320x180 -> 400x220\n");
  std::printf("median interval ms: %.2f\n", Median(all));
  std::printf("max interval ms: %.2f\n", Max(all));
  std::printf("present failures: %d\n", failures);
  // Chains and context draw into the windows, so both are let go before the windows are destroyed.
  chains.clear();
  context.reset();
  for (auto w : windows) x11->DestroyWindow(w);
  return 0;
}

ZV_PROBE_COMMAND("device", "", Device);
ZV_PROBE_COMMAND("present", kPresentUsage, Present);
ZV_PROBE_COMMAND("bridge", "", Bridge);

}  // namespace
}  // namespace zv
