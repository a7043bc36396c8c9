#include "hxHookDXObj.h"

#include <unistd.h>

#include "HX.ContextSurfaceBridge.h"
#include "HX.Strings.h"

namespace zv {
namespace {

std::mutex g_singleton_lock;
ThxHookDXObjPtr g_singleton;

int32_t PresentDetour(IhxDXSwapChain& SwapChain, uint32_t SyncInterval, uint32_t Flags) {
  if (ThxHookDXObjPtr hook = DXHookSingleton()) {
    try {
      hook->OnPresent(SwapChain);
    } catch (...) {
    }
  }
  return SwapChain.RealPresent(SyncInterval, Flags);
}

bool MonitorInfoDetour(uint64_t Monitor, ThxDXMonitorInfo& Info) {
  IhxDXHookGraphicsPtr graphics;
  ThxHookDXObjPtr hook = DXHookSingleton();
  graphics = DXHookGraphics();
  if (!graphics) return false;
  const bool result = graphics->RealGetMonitorInfo(Monitor, Info);
  if (result && hook) hook->AdjustMonitorInfo(Info);
  return result;
}

}  // namespace

std::u16string DXHookPipeName() { return u"hxHookpp" + Utf8ToUtf16(std::to_string(getpid())); }

int32_t SendPipeMessage(int32_t MsgNo, int32_t wParam, ThxPipeMessage& Reply, int32_t lParam) {
  ThxPipeMessage request;
  request.SetInteger(u"Handle", 0);
  request.SetInteger(u"MsgNo", MsgNo);
  request.SetInteger(u"wParam", wParam);
  request.SetInteger(u"lParam", lParam);
  auto reply = SendPipeRequest(DXHookPipeName(), request);
  if (!reply || !reply->Exists(u"Result")) return 0;
  Reply = std::move(*reply);
  return Reply.GetInteger(u"Result");
}

ThxHookDXObj::ThxHookDXObj(IhxDXHookGraphicsPtr Graphics) : FGraphics(std::move(Graphics)) {}

ThxHookDXObj::~ThxHookDXObj() { RemoveHooks(); }

void ThxHookDXObj::RemoveHooks() {
  std::lock_guard lock(FHookLock);
  if (FGraphics && FOtherHooksLoaded) FGraphics->RemoveMonitorInfoDetour();
  if (FGraphics && FDXHooksLoaded) FGraphics->RemovePresentDetour();
  FOtherHooksLoaded = FDXHooksLoaded = false;
}

void ThxHookDXObj::OpenBridgeObjects() {
  const std::string name = Utf16ToUtf8(FSharedName);
  FMutex = ThxSharedMutex::Create(name);
  FClientEvent = ThxSharedEvent::Create(name + "-Client");
  FServerEvent = ThxSharedEvent::Create(name + "-Server");
  FServerValuesLoaded = false;
}

bool ThxHookDXObj::Init() {
  bool ok = false;
  if (FGraphics && FGraphics->ModuleLoaded("dxgi")) {
    ThxPipeMessage reply;
    if (SendPipeMessage(kDXMsgSharedSurface, 0, reply) == 1 && !reply.GetString(u"SharedName").empty()) {
      {
        std::lock_guard lock(FValuesLock);
        FSharedName = reply.GetString(u"SharedName");
        FRenderAll = reply.GetBoolean(u"RenderAll");
        FDXWinHandle = static_cast<uint64_t>(reply.GetInt64(u"DXWinHandle"));
        OpenBridgeObjects();
      }
      std::lock_guard lock(FHookLock);
      if (!FDXHooksLoaded) FDXHooksLoaded = InstallPresentHook();
      ok = true;
    }
  }
  if (FGraphics) {
    std::lock_guard lock(FHookLock);
    if (!FOtherHooksLoaded) FOtherHooksLoaded = FGraphics->InstallMonitorInfoDetour(&MonitorInfoDetour);
  }
  return ok;
}

bool ThxHookDXObj::InstallPresentHook() {
  uint64_t window;
  {
    std::lock_guard lock(FValuesLock);
    window = FDXWinHandle;
  }
  try {
    if (!FGraphics->CreateTemporarySwapChain(window)) return false;
    return FGraphics->InstallPresentDetour(&PresentDetour);
  } catch (...) {
    return false;
  }
}

void ThxHookDXObj::SetOutputRect(const ThxDXRect& Value, bool Active) {
  std::lock_guard lock(FHookLock);
  FOutputRect = Value;
  FOutputRectActive = Active;
}

void ThxHookDXObj::AdjustMonitorInfo(ThxDXMonitorInfo& Info) {
  std::lock_guard lock(FHookLock);
  if (!FOutputRectActive) return;
  // The monitor takes the rectangle's corner and size; the work area stays.
  Info.rcMonitor = FOutputRect;
}

void ThxHookDXObj::OnPresent(IhxDXSwapChain& SwapChain) {
  const ThxDXSwapChainDesc desc = SwapChain.Desc();
  {
    std::lock_guard lock(FValuesLock);
    if (!FRenderAll && desc.OutputWindow != FDXWinHandle) return;
  }
  RefreshServerValues();
  if (!FUseD10Device) {
    if (Copy(SwapChain, ThxDXApi::D3D11) != crNoDevice) return;
    FUseD10Device = true;
  }
  Copy(SwapChain, ThxDXApi::D3D10);
}

void ThxHookDXObj::RefreshServerValues() {
  std::lock_guard lock(FValuesLock);
  if (!FServerEvent) return;
  if (FServerValuesLoaded && !FServerEvent->IsSet()) return;
  FServerValuesLoaded = true;
  FServerEvent->ResetEvent();
  ThxPipeMessage reply;
  if (SendPipeMessage(kDXMsgTextureHooked, 1, reply) != 1) return;
  FSharedHandle = static_cast<uint64_t>(reply.GetInt64(u"SharedHandle"));
  FDXWinHandle = static_cast<uint64_t>(reply.GetInt64(u"DXWinHandle"));
}

ThxHookDXObj::TCopyResult ThxHookDXObj::Copy(IhxDXSwapChain& SwapChain, ThxDXApi Api) {
  std::lock_guard lock(FValuesLock);
  IhxDXDevicePtr device = SwapChain.Device(Api);
  if (!device) return crNoDevice;
  if (FSharedHandle == 0 || !FMutex) return crSkipped;
  IhxDXTexturePtr back = device->BackBuffer(SwapChain);
  IhxDXTexturePtr shared = device->OpenSharedResource(FSharedHandle);
  if (!back || !shared || !(back->Desc() == shared->Desc())) return crSkipped;
  if (!FMutex->Lock(kDXMutexWaitMs)) return crSkipped;
  device->CopyResource(*shared, *back);
  if (Api == ThxDXApi::D3D10) device->Flush();
  if (FClientEvent) FClientEvent->SetEvent();
  FMutex->UnLock();
  ++FCopied;
  return crCopied;
}

ThxHookDXObjPtr DXHookSingleton() {
  std::lock_guard lock(g_singleton_lock);
  return g_singleton;
}

void DXInitHooks() {
  try {
    ThxHookDXObjPtr hook = DXHookSingleton();
    if (!hook) hook = std::make_shared<ThxHookDXObj>(DXHookGraphics());
    {
      std::lock_guard lock(g_singleton_lock);
      g_singleton = hook;
    }
    if (!hook->Init()) DXFreeHooks();
  } catch (...) {
    DXFreeHooks();
  }
}

void DXSetOutputRect(const ThxDXRect& Value, bool Active) {
  if (ThxHookDXObjPtr hook = DXHookSingleton()) hook->SetOutputRect(Value, Active);
}

void DXFreeHooks() {
  ThxHookDXObjPtr hook;
  {
    std::lock_guard lock(g_singleton_lock);
    hook = std::move(g_singleton);
  }
  if (hook) hook->RemoveHooks();
  // A Present still running keeps its own reference; the last one frees.
}

}  // namespace zv
