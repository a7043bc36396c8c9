// The DirectX hook inside PowerPoint: copies every frame PowerPoint
// presents into the main program's shared texture, and while told to makes
// GetMonitorInfoW report a given rectangle as the monitor's.
//
// One object per process (the singleton). InitHooks fetches the surface
// bridge's name from the main program (pipe "hxHookpp" + this process's
// id, message 1548), opens the bridge's named mutex and its "-Client" and
// "-Server" events, and installs the detours once; when that fetch fails
// the singleton is destroyed again, removing its detours. Each Present
// first fetches the texture values (message 1549) when the main program
// signalled "-Server" (or never yet), then copies the back buffer under
// the bridge's mutex (33 ms wait) and sets "-Client".
//
// A frame is skipped, silently and without changing the copy path, when
// the mutex is busy, there is no shared handle, the texture does not open,
// or its size or format differs from the back buffer's. Only a swap chain
// without a Direct3D 11 device switches the copy to Direct3D 10 for good.
//
// Threads: Present runs on PowerPoint's render thread, GetMonitorInfoW on
// any thread, the exports on their callers'. Every call takes the
// singleton by shared ownership, so a destruction never frees an object a
// detour still uses; the detours are removed first, under FHookLock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "HX.DXHookGraphics.h"
#include "HX.PipeIPC.h"

namespace zv {

class ThxSharedMutex;
class ThxSharedEvent;

inline constexpr int32_t kDXMsgSharedSurface = 1548;
inline constexpr int32_t kDXMsgTextureHooked = 1549;
inline constexpr uint32_t kDXMutexWaitMs = 33;

class ThxHookDXObj {
 public:
  explicit ThxHookDXObj(IhxDXHookGraphicsPtr Graphics);
  ~ThxHookDXObj();
  ThxHookDXObj(const ThxHookDXObj&) = delete;
  ThxHookDXObj& operator=(const ThxHookDXObj&) = delete;

  bool Init();
  // Removes the detours (once); the destructor does it too.
  void RemoveHooks();
  void OnPresent(IhxDXSwapChain& SwapChain);
  void SetOutputRect(const ThxDXRect& Value, bool Active);
  void AdjustMonitorInfo(ThxDXMonitorInfo& Info);

  int32_t CopiedCount() const { return FCopied.load(); }
  // 11 or 10: the Direct3D version copies use now.
  int32_t CopyPath() const { return FUseD10Device.load() ? 10 : 11; }
  bool DXHooksLoaded() const { return FDXHooksLoaded; }
  bool OtherHooksLoaded() const { return FOtherHooksLoaded; }

 private:
  enum TCopyResult { crCopied, crSkipped, crNoDevice };

  void RefreshServerValues();
  TCopyResult Copy(IhxDXSwapChain& SwapChain, ThxDXApi Api);
  bool InstallPresentHook();
  void OpenBridgeObjects();

  const IhxDXHookGraphicsPtr FGraphics;
  std::mutex FHookLock;  // the output rectangle and the detours
  std::mutex FValuesLock;  // the values from the main program and the bridge objects
  bool FRenderAll = false;
  uint64_t FDXWinHandle = 0;
  uint64_t FSharedHandle = 0;
  std::u16string FSharedName;
  std::unique_ptr<ThxSharedMutex> FMutex;
  std::unique_ptr<ThxSharedEvent> FServerEvent;
  std::unique_ptr<ThxSharedEvent> FClientEvent;
  std::atomic<bool> FUseD10Device{false};
  bool FServerValuesLoaded = false;
  bool FDXHooksLoaded = false;
  bool FOtherHooksLoaded = false;
  ThxDXRect FOutputRect;
  bool FOutputRectActive = false;
  std::atomic<int32_t> FCopied{0};
};
using ThxHookDXObjPtr = std::shared_ptr<ThxHookDXObj>;

// Request MsgNo to the main program's pipe for this process ("Handle" 0);
// the reply's "Result", 0 without a reply or without "Result".
int32_t SendPipeMessage(int32_t MsgNo, int32_t wParam, ThxPipeMessage& Reply, int32_t lParam = 0);
std::u16string DXHookPipeName();

// The exports' work: InitHooks creates the singleton when there is none and
// initialises it (destroying it when that fails); SetOutputRect stores the
// rectangle in the singleton, if any. Neither raises.
void DXInitHooks();
void DXSetOutputRect(const ThxDXRect& Value, bool Active);
ThxHookDXObjPtr DXHookSingleton();
// Destroys the singleton (library unload).
void DXFreeHooks();

}  // namespace zv
