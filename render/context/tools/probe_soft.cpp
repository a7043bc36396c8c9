// The software device's subcommands: device (textures, locks, copies and a
// simulated device loss on a context without a window) and bridge (surface
// bridge names, a manual snapshot read back, the shared-handle mode).
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

#include "HX.Bitmap.h"
#include "HX.ContextSoft.h"
#include "HX.ContextSurfaceBridge.h"
#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.Sync.h"
#include "zvprobe.h"

namespace zv {
namespace {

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

std::string Bytes(const uint8_t* p) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02X %02X %02X %02X", p[0], p[1], p[2], p[3]);
  return buf;
}

std::shared_ptr<ThxContextSoft> WindowlessContext() {
  auto context = ThxContextSoft::Create();
  auto params = std::make_shared<ThxContextInitParams>();
  params->SetOutputHandle(ThxDirectXHandle::CreateFromHandle(0));
  context->SetInitParams(params);
  if (!context->InitContext(nullptr)) throw probe::Error("the software device could not be created");
  return context;
}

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
    IhxTextureLockPtr lock = target->LockRect(nullptr, {tlfReadOnly});
    if (!lock) throw probe::Error("the render target could not be locked");
    const auto* p = static_cast<const uint8_t*>(lock->GetData()) + 10 * lock->GetPitch() + 10 * 4;
    std::printf("target: %ux%u BGRA\n", target->GetWidth(), target->GetHeight());
    std::printf("pixel (10,10): %s\n", Bytes(p).c_str());
  }

  // A marker square, then a 4 x 2 rectangle that half covers it.
  context->Clear(0xFFCC8844, ThxVectorRectF::Create(12, 10, 14, 12));
  IhxTexturePtr copy = MakeTexture(*context, 4, 2, {rtTexture});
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

  const std::map<int64_t, std::string> names{{target->GetUniqueID(), "target"}, {copy->GetUniqueID(), "copy"}};
  context->SetOnResourceEvent([&](const IhxContextResource& r, const char* event) {
    auto it = names.find(r.GetUniqueID());
    if (it != names.end()) std::printf("event: %s %s\n", event, it->second.c_str());
  });
  context->SetOnDeviceLost([](IhxContext*) { std::printf("event: OnDeviceLost\n"); });
  context->SetOnDeviceChanged([](IhxContext*) { std::printf("event: OnDeviceChanged\n"); });
  context->SimulateDeviceLoss();
  std::printf("reset needed: %s\n", context->GetResetNeeded() ? "true" : "false");
  const bool scene = context->BeginScene();
  if (scene) context->EndScene();
  context->SetOnResourceEvent(nullptr);
  std::printf("scene after reset: %s\n", scene ? "true" : "false");
  std::printf("reset needed: %s\n", context->GetResetNeeded() ? "true" : "false");
  std::printf("target valid: %s\n", target->GetValid() ? "true" : "false");
  std::printf("copy valid: %s\n", copy->GetValid() ? "true" : "false");
  return 0;
}

int Bridge(const probe::Args&) {
  SoftServices services;
  auto context = WindowlessContext();
  auto first = ThxContextSurfaceBridge::Create();
  auto second = ThxContextSurfaceBridge::Create();
  std::printf("process id: %d\n", int(getpid()));
  std::printf("bridge 1: %s\n", first->GetSharedName().c_str());
  std::printf("bridge 2: %s\n", second->GetSharedName().c_str());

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

ZV_PROBE_COMMAND("device", "", Device);
ZV_PROBE_COMMAND("bridge", "", Bridge);

}  // namespace
}  // namespace zv
