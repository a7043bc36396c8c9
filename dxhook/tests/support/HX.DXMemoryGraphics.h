// The test tree's graphics backend for the DirectX hook: swap chains and
// textures in memory (pixels are 32-bit values), shared textures found by
// handle, Present and GetMonitorInfoW routed through the installed
// detours, and failures injected on request. With it comes a stand-in for
// the main program: it serves the per-process pipe, answers 1548 and 1549
// as the program's PowerPoint controller would, and owns the bridge's
// named mutex and events.
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HX.DXHookGraphics.h"
#include "HX.PipeIPC.h"

namespace zv {
class ThxSharedMutex;
class ThxSharedEvent;
}  // namespace zv

namespace zv::test {

class ThxMemoryGraphics;

class ThxMemoryTexture : public IhxDXTexture {
 public:
  explicit ThxMemoryTexture(ThxDXTextureDesc D) : FDesc(D), Pixels(size_t(D.Width) * D.Height, 0) {}
  ThxDXTextureDesc Desc() const override { return FDesc; }
  ThxDXTextureDesc FDesc;
  std::vector<uint32_t> Pixels;
};

class ThxMemorySwapChain : public IhxDXSwapChain {
 public:
  ThxMemorySwapChain(ThxMemoryGraphics& G, uint64_t Window, ThxDXTextureDesc D);
  ThxDXSwapChainDesc Desc() override { return {FWindow, FBack->FDesc}; }
  IhxDXDevicePtr Device(ThxDXApi Api) override;
  int32_t RealPresent(uint32_t SyncInterval, uint32_t Flags) override;
  // PowerPoint's call: through the detour when one is installed.
  int32_t Present();

  std::shared_ptr<ThxMemoryTexture> FBack;
  bool HasD3D11 = true;
  bool HasD3D10 = true;
  int32_t Presented = 0;

 private:
  ThxMemoryGraphics& FGraphics;
  uint64_t FWindow;
};

class ThxMemoryGraphics : public IhxDXHookGraphics, public std::enable_shared_from_this<ThxMemoryGraphics> {
 public:
  bool ModuleLoaded(const char* Name) override { return DXGILoaded && std::string(Name) == "dxgi"; }
  bool CreateTemporarySwapChain(uint64_t Window) override { return !TemporarySwapChainFails; }
  bool InstallPresentDetour(TDXPresentDetour Detour) override;
  void RemovePresentDetour() override;
  bool InstallMonitorInfoDetour(TDXMonitorInfoDetour Detour) override;
  void RemoveMonitorInfoDetour() override;
  bool RealGetMonitorInfo(uint64_t Monitor, ThxDXMonitorInfo& Info) override;

  // A texture the main program shares; its handle.
  uint64_t AddSharedTexture(ThxDXTextureDesc D);
  std::shared_ptr<ThxMemoryTexture> Shared(uint64_t Handle);
  // PowerPoint's GetMonitorInfoW: through the detour when installed.
  bool GetMonitorInfo(uint64_t Monitor, ThxDXMonitorInfo& Info);
  TDXPresentDetour PresentDetour();
  int32_t PresentDetours() const { return FPresentInstalls.load(); }
  bool PresentDetoured();
  bool MonitorDetoured();

  bool DXGILoaded = true;
  bool TemporarySwapChainFails = false;
  ThxDXMonitorInfo TrueMonitor{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}};
  std::atomic<int32_t> Flushes{0};

 private:
  std::mutex FLock;
  std::map<uint64_t, std::shared_ptr<ThxMemoryTexture>> FShared;
  uint64_t FNextHandle = 0x100;
  TDXPresentDetour FPresent = nullptr;
  TDXMonitorInfoDetour FMonitor = nullptr;
  std::atomic<int32_t> FPresentInstalls{0};
};

// The main program's side of the pipe for this process.
class ThxDXStandIn {
 public:
  ThxDXStandIn(uint64_t DXWinHandle, uint64_t SharedHandle, ThxDXTextureDesc Texture);
  ~ThxDXStandIn();
  // What 1548 answers: "Result" (absent when OmitResult).
  int32_t SurfaceResult = 1;
  bool OmitResult = false;
  bool RenderAll = true;
  uint64_t SharedHandle;
  int32_t Requests(int32_t MsgNo);
  const std::string& SharedName() const { return FName; }
  // Takes the bridge mutex on a thread of its own until Free.
  void Hold();
  void Free();
  // The main program changed its texture.
  void SignalServer();
  bool ClientSet();
  void ResetClient();

 private:
  void OnRequest(const ThxPipeMessage& Request, ThxPipeMessage& Reply);

  std::string FName;
  uint64_t FDXWinHandle;
  ThxDXTextureDesc FTexture;
  std::unique_ptr<ThxSharedMutex> FMutex;
  std::unique_ptr<ThxSharedEvent> FClient, FServer;
  ThxPipeServer FPipe;
  std::mutex FLock;
  std::map<int32_t, int32_t> FRequests;
  std::mutex FHoldLock;
  std::condition_variable FHoldCv;
  bool FHeld = false, FRelease = false;
  std::thread FHolder;
};

}  // namespace zv::test
