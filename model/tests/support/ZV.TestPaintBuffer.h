// The paint buffer of the tests and the model probe, behaving as the render
// layer's: a one-frame mailbox with its own paint thread that hands the
// newest frame to the paint event, drops older ones, and ends its thread on
// Stop after a running paint. Frames are bitmaps uploaded as they are.
// Register it with RegisterTestPaintBuffer (and remove it afterwards).
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "HX.Bitmap.h"
#include "HX.Context.h"
#include "ZV.SlideElementFoldBackTarget.h"

namespace zv {

class ThxTestFrame : public IhxFoldBackFrame, public std::enable_shared_from_this<ThxTestFrame> {
 public:
  explicit ThxTestFrame(const ThxBitmap& Bitmap) { FBitmap.Assign(Bitmap); }
  int32_t Width() const override { return FBitmap.Width(); }
  int32_t Height() const override { return FBitmap.Height(); }
  IhxFoldBackFramePtr CreateTexture(const std::shared_ptr<IhxContext>& Context,
                                    std::shared_ptr<IhxTexture>& Texture) override {
    Texture = Context && !FBitmap.IsEmpty() ? Context->CreateTexture(FBitmap, {rtTexture}, nullptr) : nullptr;
    return Texture ? shared_from_this() : nullptr;
  }

 private:
  ThxBitmap FBitmap;
};

class ThxTestPaintBuffer : public IhxFoldBackPaintBuffer {
 public:
  explicit ThxTestPaintBuffer(uint32_t Interval) : FInterval(Interval), FThread([this] { Loop(); }) {}
  ~ThxTestPaintBuffer() override { Stop(); }

  uint32_t Interval() const { return FInterval; }

  void SetOnPaint(ThxPaintEvent Value) override {
    std::lock_guard<std::mutex> guard(FLock);
    FOnPaint = std::move(Value);
  }
  IhxFoldBackFramePtr AddFrame(ThxBitmap& Bitmap) override {
    auto frame = std::make_shared<ThxTestFrame>(Bitmap);
    AddFrame(frame);
    return frame;
  }
  IhxFoldBackFramePtr AddFrame(const std::shared_ptr<IhxTexture>& Surface) override {
    if (!Surface) return nullptr;
    ThxBitmap bitmap(int(Surface->GetWidth()), int(Surface->GetHeight()));
    Surface->CopyTo(bitmap);
    return AddFrame(bitmap);
  }
  void AddFrame(const IhxFoldBackFramePtr& Frame) override {
    std::lock_guard<std::mutex> guard(FLock);
    if (FStopped || !Frame) return;
    FQueued = Frame;
    FWake.notify_all();
  }
  void FlushBuffers() override {
    std::lock_guard<std::mutex> guard(FLock);
    FQueued.reset();
    FWake.notify_all();
  }
  bool WaitForPaint() override {
    std::unique_lock<std::mutex> lock(FLock);
    return FWake.wait_for(lock, std::chrono::milliseconds(250), [this] { return !FQueued && !FPainting; });
  }
  void Stop() override {
    {
      std::lock_guard<std::mutex> guard(FLock);
      if (FStopped) return;
      FStopped = true;
      FWake.notify_all();
    }
    if (FThread.joinable()) FThread.join();
  }
  // How many frames reached the paint event.
  int Painted() {
    std::lock_guard<std::mutex> guard(FLock);
    return FPainted;
  }

 private:
  void Loop() {
    std::unique_lock<std::mutex> lock(FLock);
    for (;;) {
      FWake.wait(lock, [this] { return FStopped || FQueued; });
      if (FStopped) return;
      IhxFoldBackFramePtr frame = std::move(FQueued);
      ThxPaintEvent paint = FOnPaint;
      FPainting = true;
      lock.unlock();
      if (paint) paint(frame);
      lock.lock();
      FPainting = false;
      ++FPainted;
      FWake.notify_all();
    }
  }

  const uint32_t FInterval;
  std::mutex FLock;
  std::condition_variable FWake;
  IhxFoldBackFramePtr FQueued;
  ThxPaintEvent FOnPaint;
  bool FStopped = false;
  bool FPainting = false;
  int FPainted = 0;
  std::thread FThread;
};

// Registers the test buffer as the factory; the last buffer made is kept
// in Last (not owned) for the tests to look at.
inline ThxTestPaintBuffer*& LastTestPaintBuffer() {
  static ThxTestPaintBuffer* last = nullptr;
  return last;
}
inline void RegisterTestPaintBuffer() {
  RegisterFoldBackPaintBufferFactory([](uint32_t Interval) -> std::unique_ptr<IhxFoldBackPaintBuffer> {
    auto buffer = std::make_unique<ThxTestPaintBuffer>(Interval);
    LastTestPaintBuffer() = buffer.get();
    return buffer;
  });
}

}  // namespace zv
