// The graphics calls of the DirectX hook, behind one interface so that the
// frame-copy core runs on any backend: whether the process has loaded its
// DXGI module, the temporary device and swap chain that locate the Present
// method, the Present and GetMonitorInfoW detours with their trampolines,
// and per swap chain its description, its Direct3D 11 or 10 device, its
// back buffer, the shared texture opened by handle and the GPU copy.
//
// Inside a Windows PowerPoint process the backend would be DXGI with
// detours. Linux has no such process, no DXGI and no detours, and the
// program's surface bridge has no shareable textures, so no backend is
// registered in the product: InitHooks then finds no DXGI module and does
// nothing. The test tree holds a memory backend (swap chains and textures
// in memory, failures injected on request).
#pragma once

#include <cstdint>
#include <memory>

namespace zv {

// DXGI_FORMAT_B8G8R8A8_UNORM
inline constexpr uint32_t kDXFormatBGRA = 87;

struct ThxDXRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

struct ThxDXMonitorInfo {
  ThxDXRect rcMonitor;
  ThxDXRect rcWork;
};

struct ThxDXTextureDesc {
  uint32_t Width = 0, Height = 0, Format = 0;
  bool operator==(const ThxDXTextureDesc&) const = default;
};

struct ThxDXSwapChainDesc {
  uint64_t OutputWindow = 0;
  ThxDXTextureDesc Buffer;
};

enum class ThxDXApi { D3D11, D3D10 };

class IhxDXTexture {
 public:
  virtual ~IhxDXTexture() = default;
  virtual ThxDXTextureDesc Desc() const = 0;
};
using IhxDXTexturePtr = std::shared_ptr<IhxDXTexture>;

class IhxDXSwapChain;

class IhxDXDevice {
 public:
  virtual ~IhxDXDevice() = default;
  virtual IhxDXTexturePtr BackBuffer(IhxDXSwapChain& SwapChain) = 0;
  // Null when the handle opens nothing on this device.
  virtual IhxDXTexturePtr OpenSharedResource(uint64_t Handle) = 0;
  virtual void CopyResource(IhxDXTexture& Dest, IhxDXTexture& Source) = 0;
  virtual void Flush() = 0;
};
using IhxDXDevicePtr = std::shared_ptr<IhxDXDevice>;

class IhxDXSwapChain {
 public:
  virtual ~IhxDXSwapChain() = default;
  virtual ThxDXSwapChainDesc Desc() = 0;
  // The swap chain's device of that API; null when it has none.
  virtual IhxDXDevicePtr Device(ThxDXApi Api) = 0;
  // The real Present (the detour's trampoline).
  virtual int32_t RealPresent(uint32_t SyncInterval, uint32_t Flags) = 0;
};

using TDXPresentDetour = int32_t (*)(IhxDXSwapChain& SwapChain, uint32_t SyncInterval, uint32_t Flags);
using TDXMonitorInfoDetour = bool (*)(uint64_t Monitor, ThxDXMonitorInfo& Info);

class IhxDXHookGraphics {
 public:
  virtual ~IhxDXHookGraphics() = default;
  // Whether the process has loaded the module, without loading it.
  virtual bool ModuleLoaded(const char* Name) = 0;
  // A Direct3D 10.1 device (hardware, WARP, then reference) and a 1 x 1
  // BGRA swap chain on the window, released again: true when both were made.
  virtual bool CreateTemporarySwapChain(uint64_t Window) = 0;
  // Intercepts Present of every swap chain of the process.
  virtual bool InstallPresentDetour(TDXPresentDetour Detour) = 0;
  virtual void RemovePresentDetour() = 0;
  virtual bool InstallMonitorInfoDetour(TDXMonitorInfoDetour Detour) = 0;
  virtual void RemoveMonitorInfoDetour() = 0;
  // The real GetMonitorInfoW (its trampoline).
  virtual bool RealGetMonitorInfo(uint64_t Monitor, ThxDXMonitorInfo& Info) = 0;
};
using IhxDXHookGraphicsPtr = std::shared_ptr<IhxDXHookGraphics>;

// The process's backend; null (the default) means no DXGI here.
void RegisterDXHookGraphics(IhxDXHookGraphicsPtr Graphics);
IhxDXHookGraphicsPtr DXHookGraphics();

}  // namespace zv
