/*
 * Moves frames from producer to consumer through a queue that holds one entry. AddFrame wraps the
 * input in a frame object and QueueFrame stores it and wakes the paint thread; ThreadLoop then
 * runs ProcessFrame, which takes the frame, maps its texture if needed and calls the handler. Two
 * locks divide the shared state: FQueueLock covers the queue together with the paint event, and
 * the lock inside FPaint covers the handler and the shutdown flags. StopThread has to run before
 * anything the handler or an overridden ProcessFrame uses is destroyed.
 */
#include "HX.PaintBuffer.h"

#include <cstdlib>
#include <cstring>

#include "HX.Bitmap.h"
#include "HX.Streams.h"

namespace zv {

// ---- ThxPaintBufferData --------------------------------------------------

ThxPaintBufferData::ThxPaintBufferData(int32_t Width, int32_t Height, TPixelFormat Format, const void* pBits,
                                       int32_t Pitch, uint64_t TimeStamp)
    : FWidth(Width), FHeight(Height), FFormat(Format), FTimeStamp(uint32_t(TimeStamp)) {
  // A bottom-up source has a negative pitch: its rows lie below pBits.
  const int64_t rowBytes = Pitch < 0 ? -int64_t(Pitch) : int64_t(Pitch);
  const int64_t rows = Height > 0 ? Height : 0;
  FPitch = int32_t(rowBytes);
  // An empty frame keeps its size and pitch but has no buffer, so CreateTexture yields no texture
  // for it.
  if (rowBytes == 0 || rows == 0) return;
  // The product is computed in 64 bits: 32768 bytes by 65536 rows is 2147483648, one more than an
  // int32_t holds.
  FBuffer = static_cast<uint8_t*>(std::malloc(size_t(rowBytes * rows)));
  if (!FBuffer) throw Exception("Out of memory for a frame of " + std::to_string(rowBytes * rows) + " bytes");
  if (!pBits) {
    std::memset(FBuffer, 0, size_t(rowBytes * rows));
    return;
  }
  const auto* src = static_cast<const uint8_t*>(pBits);
  // The source steps by the signed pitch, the copy by its absolute value. With Height 3 and Pitch
  // -8, the rows at pBits, pBits - 8 and pBits - 16 land at offsets 0, 8 and 16.
  for (int64_t y = 0; y < rows; ++y) std::memcpy(FBuffer + y * rowBytes, src + y * int64_t(Pitch), size_t(rowBytes));
}

// Format None tells CreateTexture to decode the buffer instead of uploading rows, and FPitch then
// carries the encoded length. The bytes are copied because the stream ends with this constructor.
ThxPaintBufferData::ThxPaintBufferData(ThxBitmap& Bitmap, uint64_t TimeStamp)
    : FWidth(Bitmap.Width()), FHeight(Bitmap.Height()), FFormat(TPixelFormat::None),
      FTimeStamp(uint32_t(TimeStamp)) {
  TMemoryStream stream;
  Bitmap.SaveToStream(stream);
  const int64_t size = stream.Size();
  FPitch = int32_t(size);
  if (size <= 0) return;
  FBuffer = static_cast<uint8_t*>(std::malloc(size_t(size)));
  if (!FBuffer) throw Exception("Out of memory for an encoded frame");
  std::memcpy(FBuffer, stream.Memory(), size_t(size));
}

// Shares the texture rather than copying it. A null Surface leaves zero sizes and format None.
ThxPaintBufferData::ThxPaintBufferData(const IhxTexturePtr& Surface, uint64_t TimeStamp)
    : FSurface(Surface), FTimeStamp(uint32_t(TimeStamp)) {
  if (Surface) {
    FWidth = int32_t(Surface->GetWidth());
    FHeight = int32_t(Surface->GetHeight());
    FFormat = Surface->GetPixelFormat();
  }
}

ThxPaintBufferData::~ThxPaintBufferData() {
  // Must run while FExtBuffer still tells an owned block from a pointer into the locked texture.
  FreeBuffer();
  // Releasing the lock unlocks the texture; the pointer into it goes first.
  SetLockedRect(nullptr);
  FBuffer = nullptr;
  FSurface.reset();
}

void ThxPaintBufferData::FreeBuffer() {
  if (!FExtBuffer) std::free(FBuffer);
  FBuffer = nullptr;
}

// Frees an owned block first, so Value must not point into it. From then on the frame counts its
// buffer as foreign, even after a null Value.
void ThxPaintBufferData::SetBuffer(uint8_t* Value) {
  FreeBuffer();
  FBuffer = Value;
  FExtBuffer = true;
}

// Texture is the real output and stays null on failure. The returned frame is set on one path
// only, where the new texture is built over this frame's own surface; holding it keeps that
// surface referenced.
IhxPaintBufferDataPtr ThxPaintBufferData::CreateTexture(const IhxContextPtr& Context, IhxTexturePtr& Texture) {
  Texture.reset();
  IhxPaintBufferDataPtr result;
  if (!Context) return result;
  // Clamped before the conversion, since -1 would turn into 4294967295.
  uint32_t w = uint32_t(FWidth > 0 ? FWidth : 0);
  uint32_t h = uint32_t(FHeight > 0 ? FHeight : 0);
  Context->TextureDims(w, h);

  if (FFormat == TPixelFormat::None) {
    if (!FBuffer) return result;
    ThxMemoryStream stream;
    stream.SetPointer(FBuffer, FPitch);
    Texture = Context->CreateTexture(stream, {rtTexture}, nullptr);
    return result;
  }
  if (!FSurface && !FBuffer) return result;
  if (FSurface && FSurface->GetValid()) {
    const IhxContextPtr own = FSurface->GetContext();
    if (own && Context->SameDevice(own)) {
      // On the same device the frame's own texture is handed out, without a copy.
      Texture = FSurface;
      return result;
    }
    if (FSurface->GetResourceFlags().Contains(rfShareable)) {
      // Matches only a surface whose sole type is render target. Its content is copied into a
      // plain texture of Context, so the caller need not hold this frame.
      if (FSurface->GetResourceTypes() == ThxResourceTypes{rtRenderTarget}) {
        const IhxTexturePtr shared = Context->CreateTexture2(FSurface->GetWidth(), FSurface->GetHeight(),
                                                             FSurface->GetPixelFormat(), {rtRenderTarget}, FSurface);
        if (shared) {
          Texture = Context->CreateTexture(w, h, FFormat, {rtTexture}, nullptr);
          if (Texture) Context->CopyTo(Texture, shared);
        }
      } else {
        Texture = Context->CreateTexture2(FSurface->GetWidth(), FSurface->GetHeight(), FSurface->GetPixelFormat(),
                                          FSurface->GetResourceTypes(), FSurface);
        result = shared_from_this();
      }
      // A shareable surface ends here even if opening it failed; the pixel upload below is not
      // tried.
      return result;
    }
  }
  // A texture frame gets this far only if it is invalid or neither shareable nor on the same
  // device. It then needs pixels that PaintBufferLockFrame mapped earlier.
  if (!FBuffer) return result;
  Texture = Context->CreateTexture(w, h, FFormat, {rtTexture, rtLockable}, nullptr);
  if (Texture) Context->UpdateTexture(Texture, FBuffer, FPitch);
  return result;
}

void PaintBufferLockFrame(const IhxPaintBufferDataPtr& Data, bool Force) {
  if (!Data) return;
  const IhxTexturePtr surface = Data->GetSurface();
  if (!surface) return;
  if (!Force && surface->GetResourceFlags().Contains(rfShareable)) return;
  Data->Lock();
  try {
    // A frame that already has pixels is not locked again, so repeated calls are harmless.
    if (!Data->GetBuffer()) {
      if (IhxTextureLockPtr lock = surface->LockRect(nullptr, {tlfReadOnly, tlfNoSysLock})) {
        // The frame keeps the lock object, because the buffer pointer is valid only while the
        // texture stays locked.
        Data->SetLockedRect(lock);
        Data->SetBuffer(static_cast<uint8_t*>(lock->GetData()));
        Data->SetPitch(lock->GetPitch());
      }
    }
  } catch (...) {
    Data->UnLock();
    throw;
  }
  Data->UnLock();
}

// ---- ThxPaintBuffer ------------------------------------------------------

ThxPaintBuffer::ThxPaintBuffer(uint32_t VerticalRetraceInterval)
    : FPaintEvent(ThxEventObj::Create(false)), FFrameTime(VerticalRetraceInterval) {
  FThreadPainter = NewThread<ThxThreadLoopProc>(true);
  FThreadPainter->SetName("PaintBuffer");
  FThreadPainter->SetOnLoop([this] { ThreadLoop(); });
}

ThxPaintBuffer::~ThxPaintBuffer() { StopThread(); }

// A second call returns at once because the thread pointer has been released, so a descendant's
// destructor and the base destructor can both call it.
void ThxPaintBuffer::StopThread() {
  if (!FThreadPainter) return;
  FAbort.store(true);
  FThreadPainter->SetAbortThread(true);
  const bool fromHandler = FThreadPainter->ThreadID() != 0 && FThreadPainter->ThreadID() == ThxThread::CurrentThreadID();
  {
    std::unique_lock<std::mutex> guard(FPaint->Lock);
    // Set under the same lock DoPaint checks, so no new handler call can start and Painting can
    // only fall during the wait.
    FPaint->Stopping = true;
    FPaint->OnPaint = nullptr;
    // A consumer inside OnPaint finishes before anything it uses goes; a
    // handler freeing its own buffer is that consumer.
    if (!fromHandler) FPaint->Left.wait(guard, [this] { return FPaint->Painting == 0; });
    FPaint->Gone = true;
  }
  FThreadPainter->Terminate();
  if (fromHandler) {
    // The thread cannot wait for itself: it ends once the handler returned,
    // and frees its own object then.
    FThreadPainter->SetFreeOnTerminate(true);
    FThreadPainter.release();
  } else {
    FThreadPainter.release()->DestroyNoWait(DestroyWaitTime);
  }
  FPaintEvent->SetEvent();
}

uint32_t ThxPaintBuffer::ThreadID() const { return FThreadPainter ? FThreadPainter->ThreadID() : 0; }

ThxPaintBufferOnPaintEvent ThxPaintBuffer::GetOnPaint() const {
  std::lock_guard<std::mutex> guard(FPaint->Lock);
  return FPaint->OnPaint;
}

void ThxPaintBuffer::SetOnPaint(ThxPaintBufferOnPaintEvent Value) {
  std::lock_guard<std::mutex> guard(FPaint->Lock);
  if (!FPaint->Stopping) FPaint->OnPaint = std::move(Value);
}

// WantsFrames is asked first, so an unwanted frame costs no copy and gives null. The pixels are
// copied on the calling thread, leaving pBits free for reuse on return.
IhxPaintBufferDataPtr ThxPaintBuffer::AddFrame(int32_t Width, int32_t Height, TPixelFormat Format,
                                               const void* pBits, int32_t Pitch, uint64_t TimeStamp) {
  if (!WantsFrames()) return nullptr;
  auto data = std::make_shared<ThxPaintBufferData>(Width, Height, Format, pBits, Pitch, TimeStamp);
  QueueFrame(data);
  return data;
}

IhxPaintBufferDataPtr ThxPaintBuffer::AddFrame(ThxBitmap& Bitmap, uint64_t TimeStamp) {
  if (!WantsFrames()) return nullptr;
  auto data = std::make_shared<ThxPaintBufferData>(Bitmap, TimeStamp);
  QueueFrame(data);
  return data;
}

IhxPaintBufferDataPtr ThxPaintBuffer::AddFrame(const IhxTexturePtr& Surface, uint64_t TimeStamp) {
  if (!WantsFrames()) return nullptr;
  auto data = std::make_shared<ThxPaintBufferData>(Surface, TimeStamp);
  QueueFrame(data);
  return data;
}

void ThxPaintBuffer::AddFrame(const IhxPaintBufferDataPtr& Data) {
  if (WantsFrames()) QueueFrame(Data);
}

// If frame A is still waiting when B arrives, A is dropped and B takes its place. A frame the
// thread has already taken is not affected.
void ThxPaintBuffer::QueueFrame(const IhxPaintBufferDataPtr& Data) {
  bool queued;
  {
    std::lock_guard<std::mutex> guard(FQueueLock);
    TOmniMessage old;
    if (FBufferList.Count() >= FBufferList.Capacity()) FBufferList.TryDequeue(old);
    queued = FBufferList.Enqueue({0, TOmniValue::FromInterface<IhxPaintBufferData>(Data)});
    if (queued) FPaintEvent->ResetEvent();
  }
  if (FThreadPainter && !FAbort.load()) FThreadPainter->UnPauseThread();
}

// Leaves the paint event as it is, and does not recall a frame already taken by the thread.
void ThxPaintBuffer::FlushBuffers() {
  std::lock_guard<std::mutex> guard(FQueueLock);
  TOmniMessage msg;
  while (FBufferList.TryDequeue(msg)) {
  }
}

bool ThxPaintBuffer::WaitForPaint() { return FPaintEvent->WaitForSet(WaitForPaintTime); }

IhxPaintBufferDataPtr ThxPaintBuffer::TakeFrame() {
  TOmniMessage msg;
  {
    std::lock_guard<std::mutex> guard(FQueueLock);
    if (!FBufferList.TryDequeue(msg)) return nullptr;
  }
  return msg.MsgData.AsInterface<IhxPaintBufferData>();
}

void ThxPaintBuffer::DoPaint(const IhxPaintBufferDataPtr& Data) {
  // A local reference, because the handler may destroy this object, and the state with it, before
  // the count is lowered.
  const std::shared_ptr<ThxPaintState> state = FPaint;
  ThxPaintBufferOnPaintEvent onPaint;
  {
    std::lock_guard<std::mutex> guard(state->Lock);
    if (state->Stopping || !state->OnPaint) return;
    // The handler runs from a copy, so replacing or clearing the stored one does not destroy the
    // function being executed.
    onPaint = state->OnPaint;
    ++state->Painting;
  }
  auto left = [&state] {
    {
      std::lock_guard<std::mutex> guard(state->Lock);
      --state->Painting;
    }
    state->Left.notify_all();
  };
  try {
    onPaint(this, Data);
  } catch (...) {
    // Without this a throwing handler would leave Painting above zero and StopThread would wait
    // forever.
    left();
    throw;
  }
  left();
}

// True means a frame was taken, even if no handler was set and it was simply dropped.
bool ThxPaintBuffer::ProcessFrame() {
  IhxPaintBufferDataPtr data = TakeFrame();
  if (!data) return false;
  PaintBufferLockFrame(data, false);
  DoPaint(data);
  return true;
}

void ThxPaintBuffer::ThreadLoop() {
  const std::shared_ptr<ThxPaintState> state = FPaint;
  auto gone = [&state] {
    std::lock_guard<std::mutex> guard(state->Lock);
    return state->Gone;
  };
  while (!FAbort.load()) {
    const bool painted = ProcessFrame();
    // Freed by its own handler: nothing of the buffer is left to touch.
    if (gone()) return;
    // An empty queue ends the pass without setting the event, as nothing was painted.
    if (!painted) return;
    // If B is queued while A is painted, the count is 1 and the event stays reset; the next round
    // paints B, finds 0 and sets it.
    std::lock_guard<std::mutex> guard(FQueueLock);
    // Set only for the newest frame: one that arrived meanwhile keeps the
    // event reset until it too was painted.
    if (FBufferList.Count() == 0) FPaintEvent->SetEvent();
  }
  // Reached only through FAbort, to release a caller still in WaitForPaint.
  FPaintEvent->SetEvent();
}

}  // namespace zv
