// ThxSlideElementBuffer: the off-screen render target one element paints
// into while its effects need its own picture as a texture.
#include <cmath>

#include "HX.Context.h"
#include "ZV.Presentations.h"

namespace zv {

ThxVectorRectF ThxSlideElementBuffer::BufferScreenDims(const ThxVectorRectF& ClipRect) {
  ThxVectorRectF r = ClipRect;
  // Frac keeps the argument's sign, so Left and Top land on Trunc + 1.
  r.Offset(1 - (r.Left - std::trunc(r.Left)), 1 - (r.Top - std::trunc(r.Top)));
  r.Left -= 4;
  r.Top -= 4;
  r.Width = std::ceil(r.Width + 8);
  r.Height = std::ceil(r.Height + 8);
  return r;
}

std::unique_ptr<ThxSlideElementBuffer> ThxSlideElementBuffer::CreateBuffer(ThxSlideElement& Element) {
  std::shared_ptr<IhxContext> context = Element.Context();
  if (!context || !context->GetDims()) return nullptr;
  std::unique_ptr<ThxSlideElementBuffer> buffer(new ThxSlideElementBuffer());
  buffer->FContext = context;
  const TPointF origin = Element.OffsetToElement(true);
  const ThxVectorRectF bounds = Element.GetPaintBounds(false, false, true, true);
  buffer->ScreenMinMaxDims = BufferScreenDims(Element.ClipRect());
  buffer->Offset = TPointF(origin.X + buffer->ScreenMinMaxDims.Left - bounds.Left,
                           origin.Y + buffer->ScreenMinMaxDims.Top - bounds.Top);
  buffer->BufferRect = buffer->ScreenMinMaxDims;
  buffer->BufferRect.SetLocation(buffer->Offset);
  const float width = std::ceil(buffer->BufferRect.Width);
  const float height = std::ceil(buffer->BufferRect.Height);
  // A target the pool cannot give (larger than the device takes, or out of
  // memory) leaves the element to paint straight to the output this frame.
  try {
    buffer->RenderTexture =
        context->GetRenderTargetFromBuffer(uint32_t(width), uint32_t(height), Element.RenderTargetList());
  } catch (const std::exception&) {
    return nullptr;
  }
  if (!buffer->RenderTexture) return nullptr;
  buffer->StartBuffering();
  context->Clear(0);
  return buffer;
}

ThxSlideElementBuffer::~ThxSlideElementBuffer() {
  EndBuffering();
  RenderTexture.reset();
  FContext.reset();
}

void ThxSlideElementBuffer::StartBuffering() {
  if (FRenderTargetSet) return;
  FRenderTargetSet = true;
  IhxContextDims* dims = FContext->GetDims();
  FBufferingInfo = std::make_unique<ThxContextBufferingInfo>(dims->StartBuffering(BufferRect));
  FSavRenderTarget = std::make_unique<ThxContextRenderTargetInfo>(FContext->SetRenderTarget(RenderTexture));
}

void ThxSlideElementBuffer::EndBuffering() {
  if (!FRenderTargetSet) return;
  FRenderTargetSet = false;
  FContext->RestoreRenderTarget(*FSavRenderTarget);
  FContext->GetDims()->EndBuffering(*FBufferingInfo);
  FSavRenderTarget.reset();
}

void ThxSlideElementBuffer::PaintRenderBuffer() {
  EndBuffering();
  FContext->ResetWorldMatrix();
  FContext->ResetStates();
  const ThxVectorRectF r = FContext->GetDims()->ScreenToWorldPaintNPA(ScreenMinMaxDims);
  FContext->RenderTexture(RenderTexture, r, tsampv_Point);
}

}  // namespace zv
