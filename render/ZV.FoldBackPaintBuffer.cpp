// The paint buffer factory of the fold-back target elements.
#include "ZV.FoldBackPaintBuffer.h"

#include <mutex>

#include "HX.Sync.h"

namespace zv {
namespace {

class ThxPaintBufferFrame : public IhxFoldBackFrame {
 public:
  explicit ThxPaintBufferFrame(IhxPaintBufferDataPtr Data) : FData(std::move(Data)) {}
  int32_t Width() const override { return FData->GetWidth(); }
  int32_t Height() const override { return FData->GetHeight(); }
  // Two things can come back: the uploaded texture through Texture, and a frame around whatever
  // data the upload returned. Without a texture the result is null even if data was returned.
  IhxFoldBackFramePtr CreateTexture(const IhxContextPtr& Context, IhxTexturePtr& Texture) override {
    IhxPaintBufferDataPtr held = FData->CreateTexture(Context, Texture);
    if (!Texture) return nullptr;
    return held ? FoldBackFrameOf(held) : nullptr;
  }
  const IhxPaintBufferDataPtr& Data() const { return FData; }

 private:
  IhxPaintBufferDataPtr FData;
};

// FBuffer is not made again after Stop, so each call tests it under FLock: late adds return null
// or do nothing, and WaitForPaint gives false.
class ThxFoldBackBuffer : public IhxFoldBackPaintBuffer {
 public:
  explicit ThxFoldBackBuffer(uint32_t Interval) : FBuffer(std::make_unique<ThxPaintBuffer>(Interval)) {}
  // Stop may have run before; resetting an empty pointer changes nothing.
  ~ThxFoldBackBuffer() override { Stop(); }

  void SetOnPaint(ThxPaintEvent Value) override {
    std::lock_guard<std::mutex> guard(FLock);
    if (!FBuffer) return;
    if (!Value) {
      FBuffer->SetOnPaint(nullptr);
      return;
    }
    // The handler is captured by value, so it lives as long as the callback. It receives wrapped
    // frames only, and a paint without data does not reach it.
    FBuffer->SetOnPaint([Value](void*, const IhxPaintBufferDataPtr& Data) {
      if (Data) Value(FoldBackFrameOf(Data));
    });
  }
  IhxFoldBackFramePtr AddFrame(ThxBitmap& Bitmap) override {
    std::lock_guard<std::mutex> guard(FLock);
    // A bitmap or surface is stamped with the current tick count as it is added; a ready-made
    // frame, below, is passed on without a new stamp.
    return FBuffer ? FoldBackFrameOf(FBuffer->AddFrame(Bitmap, GetHighResTickCount())) : nullptr;
  }
  IhxFoldBackFramePtr AddFrame(const IhxTexturePtr& Surface) override {
    std::lock_guard<std::mutex> guard(FLock);
    return FBuffer ? FoldBackFrameOf(FBuffer->AddFrame(Surface, GetHighResTickCount())) : nullptr;
  }
  void AddFrame(const IhxFoldBackFramePtr& Frame) override {
    // A null frame, or one of another class, unwraps to null and is dropped below.
    IhxPaintBufferDataPtr data = PaintBufferDataOf(Frame);
    std::lock_guard<std::mutex> guard(FLock);
    if (FBuffer && data) FBuffer->AddFrame(data);
  }
  void FlushBuffers() override {
    std::lock_guard<std::mutex> guard(FLock);
    if (FBuffer) FBuffer->FlushBuffers();
  }
  bool WaitForPaint() override {
    std::lock_guard<std::mutex> guard(FLock);
    return FBuffer && FBuffer->WaitForPaint();
  }
  void Stop() override {
    std::lock_guard<std::mutex> guard(FLock);
    FBuffer.reset();
  }

 private:
  std::mutex FLock;
  std::unique_ptr<ThxPaintBuffer> FBuffer;
};

}  // namespace

// Each call makes a new wrapper, so two frames of the same data are different objects; compare the
// data from PaintBufferDataOf instead.
IhxFoldBackFramePtr FoldBackFrameOf(const IhxPaintBufferDataPtr& Data) {
  return Data ? std::make_shared<ThxPaintBufferFrame>(Data) : nullptr;
}

IhxPaintBufferDataPtr PaintBufferDataOf(const IhxFoldBackFramePtr& Frame) {
  auto* frame = dynamic_cast<ThxPaintBufferFrame*>(Frame.get());
  return frame ? frame->Data() : nullptr;
}

std::unique_ptr<IhxFoldBackPaintBuffer> CreateFoldBackPaintBuffer(uint32_t Interval) {
  return std::make_unique<ThxFoldBackBuffer>(Interval);
}

void RegisterFoldBackPaintBuffer() { RegisterFoldBackPaintBufferFactory(CreateFoldBackPaintBuffer); }

}  // namespace zv
