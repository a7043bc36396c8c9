#include "HX.DXMemoryGraphics.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "HX.ContextSurfaceBridge.h"
#include "HX.Strings.h"
#include "hxHookDXObj.h"

namespace zv::test {
namespace {

class ThxMemoryDevice : public IhxDXDevice {
 public:
  ThxMemoryDevice(std::shared_ptr<ThxMemoryGraphics> G, ThxDXApi Api) : FGraphics(std::move(G)), FApi(Api) {}
  IhxDXTexturePtr BackBuffer(IhxDXSwapChain& SwapChain) override {
    return static_cast<ThxMemorySwapChain&>(SwapChain).FBack;
  }
  IhxDXTexturePtr OpenSharedResource(uint64_t Handle) override { return FGraphics->Shared(Handle); }
  void CopyResource(IhxDXTexture& Dest, IhxDXTexture& Source) override {
    static_cast<ThxMemoryTexture&>(Dest).Pixels = static_cast<ThxMemoryTexture&>(Source).Pixels;
  }
  void Flush() override { ++FGraphics->Flushes; }

 private:
  std::shared_ptr<ThxMemoryGraphics> FGraphics;
  ThxDXApi FApi;
};

}  // namespace

ThxMemorySwapChain::ThxMemorySwapChain(ThxMemoryGraphics& G, uint64_t Window, ThxDXTextureDesc D)
    : FBack(std::make_shared<ThxMemoryTexture>(D)), FGraphics(G), FWindow(Window) {}

IhxDXDevicePtr ThxMemorySwapChain::Device(ThxDXApi Api) {
  if ((Api == ThxDXApi::D3D11 && !HasD3D11) || (Api == ThxDXApi::D3D10 && !HasD3D10)) return nullptr;
  return std::make_shared<ThxMemoryDevice>(FGraphics.shared_from_this(), Api);
}

int32_t ThxMemorySwapChain::RealPresent(uint32_t, uint32_t) {
  ++Presented;
  return 0;
}

int32_t ThxMemorySwapChain::Present() {
  // A new frame each time, so that copies are visible.
  for (auto& p : FBack->Pixels) p = static_cast<uint32_t>(Presented + 1);
  if (TDXPresentDetour detour = FGraphics.PresentDetour()) return detour(*this, 1, 0);
  return RealPresent(1, 0);
}

bool ThxMemoryGraphics::InstallPresentDetour(TDXPresentDetour Detour) {
  std::lock_guard lock(FLock);
  if (FPresent) return false;
  FPresent = Detour;
  ++FPresentInstalls;
  return true;
}

void ThxMemoryGraphics::RemovePresentDetour() {
  std::lock_guard lock(FLock);
  FPresent = nullptr;
}

bool ThxMemoryGraphics::InstallMonitorInfoDetour(TDXMonitorInfoDetour Detour) {
  std::lock_guard lock(FLock);
  if (FMonitor) return false;
  FMonitor = Detour;
  return true;
}

void ThxMemoryGraphics::RemoveMonitorInfoDetour() {
  std::lock_guard lock(FLock);
  FMonitor = nullptr;
}

bool ThxMemoryGraphics::RealGetMonitorInfo(uint64_t, ThxDXMonitorInfo& Info) {
  Info = TrueMonitor;
  return true;
}

bool ThxMemoryGraphics::GetMonitorInfo(uint64_t Monitor, ThxDXMonitorInfo& Info) {
  TDXMonitorInfoDetour detour;
  {
    std::lock_guard lock(FLock);
    detour = FMonitor;
  }
  return detour ? detour(Monitor, Info) : RealGetMonitorInfo(Monitor, Info);
}

TDXPresentDetour ThxMemoryGraphics::PresentDetour() {
  std::lock_guard lock(FLock);
  return FPresent;
}

bool ThxMemoryGraphics::PresentDetoured() { return PresentDetour() != nullptr; }

bool ThxMemoryGraphics::MonitorDetoured() {
  std::lock_guard lock(FLock);
  return FMonitor != nullptr;
}

uint64_t ThxMemoryGraphics::AddSharedTexture(ThxDXTextureDesc D) {
  std::lock_guard lock(FLock);
  const uint64_t handle = FNextHandle++;
  FShared[handle] = std::make_shared<ThxMemoryTexture>(D);
  return handle;
}

std::shared_ptr<ThxMemoryTexture> ThxMemoryGraphics::Shared(uint64_t Handle) {
  std::lock_guard lock(FLock);
  auto it = FShared.find(Handle);
  return it == FShared.end() ? nullptr : it->second;
}

// ---- The stand-in main program --------------------------------------------

ThxDXStandIn::ThxDXStandIn(uint64_t DXWinHandle, uint64_t Shared, ThxDXTextureDesc Texture)
    : SharedHandle(Shared), FDXWinHandle(DXWinHandle), FTexture(Texture) {
  static std::atomic<int> counter{0};
  FName = "ZVN_SURFACE_BRIDGE-TEST" + std::to_string(getpid()) + "-" + std::to_string(++counter);
  FMutex = ThxSharedMutex::Create(FName);
  FClient = ThxSharedEvent::Create(FName + "-Client");
  FServer = ThxSharedEvent::Create(FName + "-Server");
  if (FMutex) FMutex->SetUnlinkOnClose(true);
  if (FClient) FClient->SetUnlinkOnClose(true);
  if (FServer) FServer->SetUnlinkOnClose(true);
  FPipe.ServerName = DXHookPipeName();
  FPipe.OnPipeRequest = [this](const ThxPipeMessage& Request, ThxPipeMessage& Reply) { OnRequest(Request, Reply); };
  FPipe.Start();
}

ThxDXStandIn::~ThxDXStandIn() {
  FPipe.Stop();
  Free();
}

void ThxDXStandIn::OnRequest(const ThxPipeMessage& Request, ThxPipeMessage& Reply) {
  const int32_t msgNo = Request.GetInteger(u"MsgNo");
  std::lock_guard lock(FLock);
  ++FRequests[msgNo];
  Reply.ID = Format(u"Response nr. %d", FRequests[msgNo]);
  if (msgNo == kDXMsgSharedSurface) {
    if (!OmitResult) Reply.SetInteger(u"Result", SurfaceResult);
    Reply.SetString(u"SharedName", Utf8ToUtf16(FName));
    Reply.SetBoolean(u"RenderAll", RenderAll);
    Reply.SetInt64(u"DXWinHandle", static_cast<int64_t>(FDXWinHandle));
    Reply.SetInt64(u"HiddenHandle", 0);
  } else if (msgNo == kDXMsgTextureHooked) {
    Reply.SetInteger(u"Result", 1);
    Reply.SetString(u"SharedName", Utf8ToUtf16(FName));
    Reply.SetInt64(u"SharedHandle", static_cast<int64_t>(SharedHandle));
    Reply.SetInteger(u"SharedWidth", static_cast<int32_t>(FTexture.Width));
    Reply.SetInteger(u"SharedHeight", static_cast<int32_t>(FTexture.Height));
    Reply.SetInteger(u"SharedFormat", 4);
    Reply.SetInt64(u"DXWinHandle", static_cast<int64_t>(FDXWinHandle));
  } else {
    Reply.SetInteger(u"Result", 0);
  }
}

int32_t ThxDXStandIn::Requests(int32_t MsgNo) {
  std::lock_guard lock(FLock);
  return FRequests[MsgNo];
}

void ThxDXStandIn::Hold() {
  std::unique_lock lock(FHoldLock);
  if (FHolder.joinable()) return;
  FRelease = false;
  FHeld = false;
  FHolder = std::thread([this] {
    const bool locked = FMutex && FMutex->Lock(0xFFFFFFFF);
    std::unique_lock l(FHoldLock);
    FHeld = true;
    FHoldCv.notify_all();
    FHoldCv.wait(l, [this] { return FRelease; });
    if (locked) FMutex->UnLock();
  });
  FHoldCv.wait(lock, [this] { return FHeld; });
}

void ThxDXStandIn::Free() {
  std::thread holder;
  {
    std::lock_guard lock(FHoldLock);
    FRelease = true;
    holder = std::move(FHolder);
  }
  FHoldCv.notify_all();
  if (holder.joinable()) holder.join();
}

void ThxDXStandIn::SignalServer() {
  if (FServer) FServer->SetEvent();
}

bool ThxDXStandIn::ClientSet() { return FClient && FClient->IsSet(); }

void ThxDXStandIn::ResetClient() {
  if (FClient) FClient->ResetEvent();
}

}  // namespace zv::test
