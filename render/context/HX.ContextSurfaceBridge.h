// ThxContextSurfaceBridge brings pictures made elsewhere into a texture of
// the program's render context: from a component of this process that can
// only deliver bitmaps (web snapshots), or from another process that
// signals new frames. The bridge runs a thread of its own, publishes the
// newest picture as Surface and tells its owner through OnChanged.
//
// Three modes:
//  - sbmManual: the owner is asked for snapshots (OnManualUpdate) every
//    PreviewInterval ms while ActivePreview is set, or once when Surface is
//    read, and answers with AddBitmap;
//  - sbmManualWithHook: as manual, but a snapshot is asked for whenever the
//    other process signals a frame on the "-Client" event;
//  - sbmSharedHandle: the other process would write each frame into a
//    shareable texture of the program's device. The software device on
//    Linux offers no shared handles: the shared texture cannot be made,
//    SharedHandle stays 0 and the other side has nothing to open.
//
// Each bridge has a process-unique name, "ZVN_SURFACE_BRIDGE-" + the
// process id in upper-case hexadecimal + "-" + a process-wide counter from
// 1. Its named mutex and its two named events ("-Client", "-Server") are
// shared-memory objects (/dev/shm) readable and writable by the owner only,
// holding a process-shared robust mutex; an object of that name that
// belongs to someone else is not used. The bridge that made them removes
// the names when it goes.
//
// A signal from another process cannot end the bridge thread's wait, so in
// the two hooked modes the thread looks at "-Client" every kHookPollMs.
//
// Threads: OnChanged and OnManualUpdate are raised on the bridge thread,
// except the snapshot request of a Surface read, which runs on the reader's
// thread. The bridge's lock guards the mode, the flags and the surface.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "HX.Context.h"
#include "HX.ContextSurfaceBuffer.h"
#include "HX.Thread.h"

namespace zv {

class ThxBitmap;

enum ThxDXSBMode : int32_t { sbmSharedHandle, sbmManual, sbmManualWithHook };

// A named manual-reset event in shared memory, created or opened.
class ThxSharedEvent {
 public:
  // Null when the name cannot be created or opened, or belongs to another
  // user.
  static std::unique_ptr<ThxSharedEvent> Create(const std::string& Name);
  ~ThxSharedEvent();
  void SetEvent();
  void ResetEvent();
  bool IsSet() const;
  // True when the event is or becomes set within TimeOut ms.
  bool WaitFor(uint32_t TimeOut) const;
  // The name is removed when this object goes (for the one that made it).
  void SetUnlinkOnClose(bool Value) { FUnlink = Value; }
  const std::string& Name() const { return FName; }

  struct Block;

 private:
  ThxSharedEvent(std::string Name, Block* B) : FName(std::move(Name)), FBlock(B) {}
  std::string FName;
  Block* FBlock;
  bool FUnlink = false;
};

// A named mutex in shared memory: re-entrant per thread; a mutex whose
// owner died answers false once (and is usable again after).
class ThxSharedMutex {
 public:
  static std::unique_ptr<ThxSharedMutex> Create(const std::string& Name);
  ~ThxSharedMutex();
  bool Lock(uint32_t WaitTime);
  void UnLock();
  void SetUnlinkOnClose(bool Value) { FUnlink = Value; }

 private:
  ThxSharedMutex(std::string Name, ThxSharedEvent::Block* B) : FName(std::move(Name)), FBlock(B) {}
  std::string FName;
  ThxSharedEvent::Block* FBlock;
  bool FUnlink = false;
};

class ThxContextSurfaceBridge : public std::enable_shared_from_this<ThxContextSurfaceBridge> {
 public:
  using ThxBridgeEvent = std::function<void(ThxContextSurfaceBridge* Sender)>;
  static constexpr uint32_t kHookPollMs = 10;
  static constexpr uint32_t kMutexWaitMs = 100;
  static constexpr uint32_t kDestroyWaitMs = 4000;

  // Made with std::make_shared only (the thread holds a weak reference).
  static std::shared_ptr<ThxContextSurfaceBridge> Create();
  ThxContextSurfaceBridge();
  ~ThxContextSurfaceBridge();
  ThxContextSurfaceBridge(const ThxContextSurfaceBridge&) = delete;
  ThxContextSurfaceBridge& operator=(const ThxContextSurfaceBridge&) = delete;

  void Lock() { FLock.lock(); }
  void UnLock() { FLock.unlock(); }
  void Update();
  void AddBitmap(ThxBitmap& Bitmap);
  void SetContextHooked(bool ContextHooked, bool TextureHooked);

  bool GetReady() const { return FReady; }
  void SetReady(bool Value) { FReady = Value; }
  IhxContextPtr GetContext() const;
  // A context is set once; a second one is ignored.
  void SetContext(const IhxContextPtr& Value);
  TRect GetOutputDims() const;
  void SetOutputDims(const TRect& Value);
  ThxDXSBMode GetBridgeMode() const;
  void SetBridgeMode(ThxDXSBMode Value);
  // The newest picture (see the class comment for the snapshot it may ask).
  IhxTexturePtr GetSurface();
  std::string GetSharedName() const { return "ZVN_SURFACE_BRIDGE-" + FName; }
  uintptr_t GetSharedHandle() const { return FSharedHandle; }
  TPixelFormat GetSharedFormat() const { return FSharedFormat; }
  uint32_t GetWidth() const { return FWidth; }
  uint32_t GetHeight() const { return FHeight; }
  bool GetActivePreview() const { return FActivePreview; }
  void SetActivePreview(bool Value);
  uint32_t GetPreviewInterval() const { return FPreviewInterval; }
  void SetPreviewInterval(uint32_t Value);
  void SetOnManualUpdate(ThxBridgeEvent Value);
  void SetOnChanged(ThxBridgeEvent Value);

  // The named objects (null when they could not be made).
  ThxSharedEvent* ClientEvent() const { return FClientEvent.get(); }
  ThxSharedEvent* ServerEvent() const { return FPropChangeEvent.get(); }

 private:
  void LoopStep();
  void StepSharedHandle();
  void Wake();
  void Raise(const ThxBridgeEvent& Event);
  ThxBridgeEvent OnManualUpdate() const;
  ThxBridgeEvent OnChanged() const;
  bool LockMutex(uint32_t WaitTime);
  void UnlockMutex();

  std::string FName;
  std::atomic<bool> FReady{false};
  bool FContextHooked = false;
  bool FTextureHooked = false;
  IhxContextPtr FContext;
  std::atomic<uint32_t> FWidth{0};
  std::atomic<uint32_t> FHeight{0};
  TRect FOutputDims;
  ThxDXSBMode FBridgeMode = sbmManual;
  std::atomic<uintptr_t> FSharedHandle{0};
  TPixelFormat FSharedFormat = TPixelFormat::BGRA;
  IhxTexturePtr FSharedTexture;
  std::atomic<bool> FInited{false};
  std::unique_ptr<ThxContextSurfaceBuffer> FSurfaceBuffer;
  IhxTexturePtr FSurface;
  std::atomic<int32_t> FLockLoopCount{0};
  mutable std::recursive_mutex FLock;
  std::unique_ptr<ThxSharedMutex> FMutex;
  std::unique_ptr<ThxSharedEvent> FPropChangeEvent;
  std::unique_ptr<ThxSharedEvent> FClientEvent;
  std::atomic<bool> FActivePreview{false};
  std::atomic<uint32_t> FPreviewInterval{0};
  mutable std::mutex FEventLock;  // guards the two events
  ThxBridgeEvent FOnManualUpdate;
  ThxBridgeEvent FOnChanged;
  ThxThreadPtr<ThxThreadLoopProc> FThread;
};

}  // namespace zv
