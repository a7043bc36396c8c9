// Hands painted frames from the thread that paints them to a consumer that
// works at its own pace.
//
// ThxPaintBufferData is one frame: raw pixel rows, an encoded image, or a
// texture of a render context. ThxPaintBuffer is a one-frame mailbox with
// its own "PaintBuffer" thread: the producer adds frames, the thread takes
// the newest, makes its pixels readable and passes it to OnPaint. A
// producer faster than its consumer loses the older frame and never waits.
// The NDI sender and the remote image stream derive from ThxPaintBuffer and
// override WantsFrames / ProcessFrame.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <condition_variable>
#include <mutex>

#include "HX.BitmapTypes.h"
#include "HX.Context.h"
#include "HX.OmniQueue.h"
#include "HX.Sync.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"

namespace zv {

class ThxBitmap;
class IhxPaintBufferData;
using IhxPaintBufferDataPtr = std::shared_ptr<IhxPaintBufferData>;

class IhxPaintBufferData {
 public:
  virtual ~IhxPaintBufferData() = default;
  virtual uint8_t* GetBuffer() const = 0;
  // Stores a pointer that belongs to someone else: it is never freed here.
  virtual void SetBuffer(uint8_t* Value) = 0;
  // Bytes per row; for an encoded image its byte length.
  virtual int32_t GetPitch() const = 0;
  virtual void SetPitch(int32_t Value) = 0;
  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  // None marks an encoded image.
  virtual TPixelFormat GetFormat() const = 0;
  virtual IhxTexturePtr GetSurface() const = 0;
  virtual uint64_t GetTimeStamp() const = 0;
  virtual IhxTextureLockPtr GetLockedRect() const = 0;
  virtual void SetLockedRect(const IhxTextureLockPtr& Value) = 0;
  virtual void Lock() = 0;
  virtual void UnLock() = 0;
  // A texture of Context that shows the frame; see the implementation.
  virtual IhxPaintBufferDataPtr CreateTexture(const IhxContextPtr& Context, IhxTexturePtr& Texture) = 0;
};

class ThxPaintBufferData : public IhxPaintBufferData, public std::enable_shared_from_this<ThxPaintBufferData> {
 public:
  // Copies |Pitch| bytes of each of the Height rows starting at pBits (a
  // negative pitch walks upwards); the copy is stored top row first with
  // the positive pitch.
  ThxPaintBufferData(int32_t Width, int32_t Height, TPixelFormat Format, const void* pBits, int32_t Pitch,
                     uint64_t TimeStamp);
  // The bitmap encoded in the image type it was loaded from (else PNG).
  ThxPaintBufferData(ThxBitmap& Bitmap, uint64_t TimeStamp);
  // A texture frame: no pixels until they are made readable.
  ThxPaintBufferData(const IhxTexturePtr& Surface, uint64_t TimeStamp);
  ~ThxPaintBufferData() override;
  ThxPaintBufferData(const ThxPaintBufferData&) = delete;
  ThxPaintBufferData& operator=(const ThxPaintBufferData&) = delete;

  uint8_t* GetBuffer() const override { return FBuffer; }
  void SetBuffer(uint8_t* Value) override;
  int32_t GetPitch() const override { return FPitch; }
  void SetPitch(int32_t Value) override { FPitch = Value; }
  int32_t GetWidth() const override { return FWidth; }
  int32_t GetHeight() const override { return FHeight; }
  TPixelFormat GetFormat() const override { return FFormat; }
  IhxTexturePtr GetSurface() const override { return FSurface; }
  uint64_t GetTimeStamp() const override { return FTimeStamp; }
  IhxTextureLockPtr GetLockedRect() const override { return std::atomic_load(&FLockedRect); }
  void SetLockedRect(const IhxTextureLockPtr& Value) override { std::atomic_store(&FLockedRect, Value); }
  void Lock() override { FLock.Enter(); }
  void UnLock() override { FLock.Leave(); }
  IhxPaintBufferDataPtr CreateTexture(const IhxContextPtr& Context, IhxTexturePtr& Texture) override;

 private:
  void FreeBuffer();

  ThxCriticalSection FLock;
  uint8_t* FBuffer = nullptr;
  int32_t FPitch = 0;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  TPixelFormat FFormat = TPixelFormat::None;
  IhxTexturePtr FSurface;
  bool FExtBuffer = false;
  uint32_t FTimeStamp = 0;
  IhxTextureLockPtr FLockedRect;
};

// Makes the pixels of a texture frame readable by locking the texture.
// Unless Force, a shareable texture is left alone (its consumer opens it on
// its own device). A texture that cannot be locked leaves the data without
// pixels.
void PaintBufferLockFrame(const IhxPaintBufferDataPtr& Data, bool Force);

using ThxPaintBufferOnPaintEvent = std::function<void(void* Sender, const IhxPaintBufferDataPtr& Data)>;

class IhxPaintBuffer {
 public:
  virtual ~IhxPaintBuffer() = default;
  virtual ThxPaintBufferOnPaintEvent GetOnPaint() const = 0;
  virtual void SetOnPaint(ThxPaintBufferOnPaintEvent Value) = 0;
  virtual IhxPaintBufferDataPtr AddFrame(int32_t Width, int32_t Height, TPixelFormat Format, const void* pBits,
                                         int32_t Pitch, uint64_t TimeStamp) = 0;
  virtual IhxPaintBufferDataPtr AddFrame(ThxBitmap& Bitmap, uint64_t TimeStamp) = 0;
  virtual IhxPaintBufferDataPtr AddFrame(const IhxTexturePtr& Surface, uint64_t TimeStamp) = 0;
  virtual void AddFrame(const IhxPaintBufferDataPtr& Data) = 0;
  virtual void FlushBuffers() = 0;
  // True when the last queued frame was handed to OnPaint within 250 ms.
  virtual bool WaitForPaint() = 0;
};
using IhxPaintBufferPtr = std::shared_ptr<IhxPaintBuffer>;

class ThxPaintBuffer : public IhxPaintBuffer {
 public:
  explicit ThxPaintBuffer(uint32_t VerticalRetraceInterval);
  ~ThxPaintBuffer() override;
  ThxPaintBuffer(const ThxPaintBuffer&) = delete;
  ThxPaintBuffer& operator=(const ThxPaintBuffer&) = delete;

  ThxPaintBufferOnPaintEvent GetOnPaint() const override;
  void SetOnPaint(ThxPaintBufferOnPaintEvent Value) override;
  IhxPaintBufferDataPtr AddFrame(int32_t Width, int32_t Height, TPixelFormat Format, const void* pBits,
                                 int32_t Pitch, uint64_t TimeStamp) override;
  IhxPaintBufferDataPtr AddFrame(ThxBitmap& Bitmap, uint64_t TimeStamp) override;
  IhxPaintBufferDataPtr AddFrame(const IhxTexturePtr& Surface, uint64_t TimeStamp) override;
  void AddFrame(const IhxPaintBufferDataPtr& Data) override;
  void FlushBuffers() override;
  bool WaitForPaint() override;

  uint32_t FrameTime() const { return FFrameTime; }
  // The id of the "PaintBuffer" thread (0 before its first frame).
  uint32_t ThreadID() const;

  // How long freeing waits for the thread once a running OnPaint returned.
  static constexpr uint32_t DestroyWaitTime = 1500;
  static constexpr uint32_t WaitForPaintTime = 250;

 protected:
  virtual bool WantsFrames() { return true; }
  // Takes the queued frame and hands it on; false when nothing was queued.
  virtual bool ProcessFrame();
  // The newest queued frame, or null.
  IhxPaintBufferDataPtr TakeFrame();
  // Raises OnPaint, unless the buffer is being freed. The handler runs
  // outside the buffer's locks: it may set another handler, or free the
  // buffer; nothing of the buffer is touched after a handler freed it.
  void DoPaint(const IhxPaintBufferDataPtr& Data);
  // Ends the thread; a descendant overriding ProcessFrame calls it first in
  // its destructor. Waits for a running OnPaint without limit, unless it is
  // that OnPaint freeing its own buffer (the thread then ends on its own).
  void StopThread();

 private:
  void QueueFrame(const IhxPaintBufferDataPtr& Data);
  void ThreadLoop();

  ThxThreadPtr<ThxThreadLoopProc> FThreadPainter;
  IhxEventObjPtr FPaintEvent;
  const uint32_t FFrameTime;
  TOmniMessageQueue FBufferList{1};
  // Queueing and the paint event's set / reset happen under this lock, so a
  // frame queued while the previous one is painted keeps the event reset.
  std::mutex FQueueLock;
  // The handler and what freeing waits for, shared with the paint thread so
  // that a handler freeing the buffer leaves the thread something to look
  // at. Its lock is a leaf: the handler never runs under it.
  struct ThxPaintState {
    std::mutex Lock;
    std::condition_variable Left;
    ThxPaintBufferOnPaintEvent OnPaint;
    bool Stopping = false;
    bool Gone = false;
    int Painting = 0;
  };
  const std::shared_ptr<ThxPaintState> FPaint = std::make_shared<ThxPaintState>();
  std::atomic<bool> FAbort{false};
};

}  // namespace zv
