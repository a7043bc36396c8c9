#include "ZV.PatternController.h"

#include <pthread.h>

#include "HX.Context.h"

namespace zv::test {

void ThxPatternController::BeginPaint(ThxPresentationsRenderer& Renderer) {
  FRenderer = &Renderer;
  ++BeginPaints;
  Renderer.SetNewViewPort(ViewPortWanted.load());
  char name[32] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  std::lock_guard<std::mutex> guard(FNameLock);
  FThreadName = name;
}

void ThxPatternController::Render() {
  ++Renders;
  IhxContextPtr context = FRenderer ? FRenderer->Context() : nullptr;
  if (!context) return;
  IhxTexturePtr target = context->GetRenderTarget();
  if (!target) return;
  const float w = float(target->GetWidth()), h = float(target->GetHeight());
  // Rectangles are left, top, right, bottom.
  context->Clear(0xFFC03030, ThxVectorRectF::Create(0, 0, w / 2, h / 2));
  context->Clear(0xFF30C030, ThxVectorRectF::Create(w / 2, 0, w, h / 2));
  context->Clear(0xFF3030C0, ThxVectorRectF::Create(0, h / 2, w / 2, h));
  context->Clear(0xFFC0C030, ThxVectorRectF::Create(w / 2, h / 2, w, h));
  context->Clear(0xFFFFFFFF, ThxVectorRectF::Create(0, h / 2 - h / 16, w, h / 2 + h / 16));
}

std::string ThxPatternController::PaintThreadName() {
  std::lock_guard<std::mutex> guard(FNameLock);
  return FThreadName;
}

IhxPaintBufferDataPtr ThxRecordingPaintBuffer::Record(IhxPaintBufferDataPtr Data) {
  std::lock_guard<std::mutex> guard(FLock);
  FFrames.push_back(Data.get());
  FLast = Data;
  return Data;
}

std::vector<const IhxPaintBufferData*> ThxRecordingPaintBuffer::Frames() {
  std::lock_guard<std::mutex> guard(FLock);
  return FFrames;
}

IhxPaintBufferDataPtr ThxRecordingPaintBuffer::Last() {
  std::lock_guard<std::mutex> guard(FLock);
  return FLast;
}

}  // namespace zv::test
