// The drawing, filter-pass and texture half of ThxContextBase: vertex
// buffers turned into draws (view-port clipping, half-pixel alignment,
// texture-stage emulation through a filter), textures drawn with masks,
// alpha-only output and the shrink filter, filter passes bracketed, and
// textures created (directly or from the pools) and copied through locks.
#include <cmath>

#include "HX.Bitmap.h"
#include "HX.BitmapUtils.h"
#include "HX.ContextBase.h"
#include "HX.ContextTextureBuffer.h"
#include "HX.ContextVertex.h"
#include "HX.ImageCodecs.h"
#include "HX.Streams.h"

namespace zv {

// ---- Drawing ------------------------------------------------------------------

namespace {

// The plain textured default, drawn without the texture-stage filter.
bool PlainTextureStage(const IhxContextFilter& filter) {
  // Operation 0, or operation 1 with argument 16, counts as plain. ResetStates writes 1 and 16, so
  // a draw straight after it needs no filter. The 1 and 4 of FillRect are not plain.
  const int32_t alphaOp = filter.GetFilterValuesAsInteger("AlphaOp");
  const int32_t colorOp = filter.GetFilterValuesAsInteger("ColorOp");
  const bool alphaPlain = alphaOp == 0 || (alphaOp == 1 && filter.GetFilterValuesAsInteger("AlphaArg1") == 16);
  const bool colorPlain = colorOp == 0 || (colorOp == 1 && filter.GetFilterValuesAsInteger("ColorArg1") == 16);
  return alphaPlain && colorPlain;
}

}  // namespace

void ThxContextBase::DrawPrimitive(TPrimitivesKind aKind, const ThxVertexBuffer& Vertices) {
  // One copy per draw, clipped to the view port in place.
  ThxVertexBuffer copy = Vertices;
  // An empty view port means no clipping. The view port is in screen units and is converted to
  // world units before it clips the vertices.
  const ThxVectorRectF viewPort = GetViewPort();
  if (!viewPort.IsEmpty()) copy.AssignWithViewPort(copy, GetDims()->ScreenToWorldPaint(viewPort));
  // The shift is half a pixel on screen at whatever scale applies: where one world unit is one
  // pixel, a corner at 10 moves to 9.5. It follows the clipping, which works on the unshifted
  // positions.
  const TPointF half = GetDims()->ScreenToWorldPaintDims(TPointF{0.5f, 0.5f});
  copy.Translate(-half.X, -half.Y, 0);

  // With FFilterPass at 0 or more the draw belongs to the filter already running, so the stage
  // filter stays out. If its BeginPass refuses, nothing is drawn and the default path is not
  // tried.
  if (FTextStageFilter && FFilterPass < 0 && !PlainTextureStage(*FTextStageFilter)) {
    if (FTextStageFilter->BeginPass(0)) {
      try {
        DrawPrimitiveLow(aKind, copy);
      } catch (...) {
        FTextStageFilter->EndPass();
        throw;
      }
      FTextStageFilter->EndPass();
    }
    return;
  }
  // EndDefaultDraw is owed only when BeginDefaultDraw returned true, on the normal and the
  // throwing way out alike.
  const bool bracketed = BeginDefaultDraw();
  try {
    DrawPrimitiveLow(aKind, copy);
  } catch (...) {
    if (bracketed) EndDefaultDraw();
    throw;
  }
  if (bracketed) EndDefaultDraw();
}

// Expects the caller to have bound the texture at stage 0, and unbinds it on both ways out, so a
// failed draw does not leave it bound either.
void ThxContextBase::DrawBoundTexture(const ThxVertexBuffer& Vertices) {
  try {
    DrawPrimitive(TPrimitivesKind::Triangles, Vertices);
  } catch (...) {
    SetTexture(0, nullptr);
    throw;
  }
  SetTexture(0, nullptr);
}

void ThxContextBase::RenderTexture(const IhxTexturePtr& Texture, const ThxVertexBuffer& VerticesList,
                                   ThxSamplerStateValue Filter) {
  SetTexture(0, Texture);
  SetFilterState(Filter);  // not restored afterwards
  DrawBoundTexture(VerticesList);
}

void ThxContextBase::RenderTexture(const IhxTexturePtr& Texture, const ThxVectorRectF& PaintRectF,
                                   ThxSamplerStateValue Filter) {
  RenderTexture(Texture, ThxVertexBuffer::Create3D(PaintRectF), Filter);
}

void ThxContextBase::RenderTexture(const IhxTexturePtr& Texture, const ThxVectorRectF& PaintRect,
                                   const ThxVectorRectF& DstRect, bool UseShrinkFilter, bool AlphaOnly, int32_t Mask) {
  // PaintRect gives the quad its geometry; DstRect serves only to measure how far the texture
  // shrinks.
  const ThxVertexBuffer quad = ThxVertexBuffer::Create3D(GetDims()->ScreenToWorldPaint(PaintRect));
  // Both resets must come before the next overload, which sets its mask and alpha-only states on
  // top of the defaults. A later ResetStates would wipe them out.
  ResetWorldMatrix();
  ResetStates();
  RenderTexture(Texture, quad, DstRect, UseShrinkFilter, AlphaOnly, Mask, 255);
}

void ThxContextBase::RenderTexture(const IhxTexturePtr& Texture, const ThxVertexBuffer& VerticesList,
                                   const ThxVectorRectF& DstRect, bool UseShrinkFilter, bool AlphaOnly, int32_t Mask,
                                   int32_t Alpha) {
  if (Mask == 1) {
    // The target is multiplied by the texture.
    SetRenderState(rsSrcBlend, rsvBlendZero);
    SetRenderState(rsDstBlend, rsvBlendSrcColor);
  } else if (Mask == 2) {
    // With the additive blend of ResetStates the target is multiplied by one minus the texture
    // colour: a texel of 0.25 leaves 0.75 of the target, where mask 1 leaves 0.25.
    SetRenderState(rsSrcBlend, rsvBlendZero);
    SetRenderState(rsDstBlend, rsvBlendInvSrcColor);
  }
  if (AlphaOnly) {
    SetRenderState(rsBlendOp, rsvBlendOpNone);
    // Argument 48 is not plain for PlainTextureStage, so DrawPrimitive sends this draw through the
    // stage filter where there is one.
    SetTextureStageState(tssColorOp, 1);
    SetTextureStageState(tssColorArg1, 48);
    SetTextureStageState(tssAlphaOp, 0);
  }
  if (Mask == 0 && UseShrinkFilter && FShrinkFilter && Texture) {
    const double distX = double(Texture->GetWidth()) / double(DstRect.Width);
    const double distY = double(Texture->GetHeight()) / double(DstRect.Height);
    // Both axes must shrink. A 400 x 200 texture drawn into 100 x 100 gives 4 and 2 and is
    // filtered; into 100 x 200 it gives 4 and 1 and takes the ordinary path.
    if (distX > 1 && distY > 1) {
      // The local reference keeps the filter alive to the end of the pass, even if FreeFilters
      // clears the field meanwhile.
      IhxContextFilterPtr filter = FShrinkFilter;
      filter->SetFilterValuesAsTexture("SrcTexture", Texture);
      filter->SetFilterValuesAsFloat("DistX", float(distX));
      filter->SetFilterValuesAsFloat("DistY", float(distY));
      filter->SetFilterValuesAsInteger("Alpha", Alpha);
      if (filter->BeginPass(0)) {
        try {
          DrawPrimitive(TPrimitivesKind::Triangles, VerticesList);
        } catch (...) {
          filter->EndPass();
          filter->ReleaseTextures();
          throw;
        }
        filter->EndPass();
      }
      // Also reached when BeginPass refused, because SrcTexture was set before it and the filter
      // should not go on holding the texture. Nothing is drawn in that case.
      filter->ReleaseTextures();
      return;
    }
  }
  SetTexture(0, Texture);
  DrawBoundTexture(VerticesList);
}

void ThxContextBase::FillRect(TAlphaColor AColor, const ThxVectorRectF& aRect) {
  ResetWorldMatrix();
  ResetStates();
  ThxVertexBuffer quad = ThxVertexBuffer::Create3D(GetDims()->ScreenToWorldPaint(aRect));
  quad.SetColor(AColor);
  // Without blending AColor replaces the target's colour and alpha: a half-transparent colour
  // leaves half-transparent pixels instead of a tint.
  SetRenderState(rsAlphaBlend, rsvFalse);
  SetTextureStageState(tssColorOp, 1);
  SetTextureStageState(tssColorArg1, 4);
  SetTextureStageState(tssAlphaOp, 1);
  SetTextureStageState(tssAlphaArg1, 4);
  RenderTexture(nullptr, quad, tsampv_Point);
}

// ---- Filter passes --------------------------------------------------------------

bool ThxContextBase::BeginFilterPass(const IhxContextFilterPtr& Filter, int32_t Pass) {
  if (!Filter) return false;
  IhxContextShaderPtr vertexShader = Filter->GetVertexShader();
  IhxContextShaderPtr pixelShader = Filter->GetPixelShader();
  // Shaders are initialised on first use: a handle of 0 marks one that is not ready, and later
  // passes skip the step.
  if (vertexShader && vertexShader->GetHandle() == 0) InitShader(vertexShader);
  if (pixelShader && pixelShader->GetHandle() == 0) InitShader(pixelShader);
  SetShadersLow(vertexShader, pixelShader);
  // Set before the backend starts, so it can already read the filter and the pass. A refusal takes
  // both back, because DrawPrimitive and CommitFilterVariables read them as a pass in progress.
  FCurrentFilter = Filter;
  FFilterPass = Pass;
  const bool ok = BeginFilterPassLow(Pass);
  if (!ok) {
    FCurrentFilter.reset();
    FFilterPass = -1;
  }
  return ok;
}

void ThxContextBase::EndFilterPass() {
  // The backend ends the pass while FCurrentFilter and FFilterPass still describe it. The -1
  // afterwards lets DrawPrimitive use the stage filter again.
  EndFilterPassLow();
  FCurrentFilter.reset();
  FFilterPass = -1;
  SetShadersLow(nullptr, nullptr);
}

void ThxContextBase::CommitFilterVariables() {
  // Outside a pass there is nothing to commit. Inside one, the filter hands over its values first
  // and the backend then sends them, so the two calls cannot change places.
  if (FFilterPass < 0 || !FCurrentFilter) return;
  FCurrentFilter->UpdateFilterVariables();
  CommitFilterVariablesLow();
}

// This setter and those after it forward straight to the backend, without testing that a pass is
// running.
void ThxContextBase::SetShaderVariable(TContextShaderKind Kind, const std::string& Name, int32_t Value) {
  SetShaderVariableLow(Kind, Name, Value);
}
void ThxContextBase::SetShaderVariable(TContextShaderKind Kind, const std::string& Name, float Value) {
  SetShaderVariableLow(Kind, Name, Value);
}
void ThxContextBase::SetShaderVariable(TContextShaderKind Kind, const std::string& Name, bool Value) {
  SetShaderVariableLow(Kind, Name, Value);
}
void ThxContextBase::SetShaderVariableColor(TContextShaderKind Kind, const std::string& Name, TAlphaColor Value) {
  SetShaderVariableColorLow(Kind, Name, Value);
}
void ThxContextBase::SetShaderVariable(TContextShaderKind Kind, const std::string& Name, const TMatrix3D& Value) {
  SetShaderVariableLow(Kind, Name, Value);
}
void ThxContextBase::SetShaderVariable(TContextShaderKind Kind, const std::string& Name,
                                       const IhxTexturePtr& Texture) {
  SetShaderVariableLow(Kind, Name, Texture);
}

// ---- Textures -----------------------------------------------------------------

IhxTexturePtr ThxContextBase::CreateTexture(uint32_t& TextureWidth, uint32_t& TextureHeight, TPixelFormat PF,
                                            ThxResourceTypes ResourceTypes, const IhxTexturePtr& SharedTexture) {
  IhxTexturePtr texture = CreateTextureLow(TextureWidth, TextureHeight, ResourceTypes, SharedTexture, PF);
  if (auto own = std::dynamic_pointer_cast<ThxTexture>(texture)) {
    // The sizes are references, so what is recorded is what they hold after CreateTextureLow,
    // including any change the backend made.
    own->SetCreated(TextureWidth, TextureHeight, PF);
    own->SetResourceTypes(ResourceTypes);
    // Enters the texture in the context's resource list, through which it hears of device loss and
    // of the context's end.
    own->SetContext(Self());
  }
  return texture;
}

// Takes the sizes by value, so a caller can pass constants and does not see a size the backend
// changed.
IhxTexturePtr ThxContextBase::CreateTexture2(uint32_t TextureWidth, uint32_t TextureHeight, TPixelFormat PF,
                                             ThxResourceTypes ResourceTypes, const IhxTexturePtr& SharedTexture) {
  return CreateTexture(TextureWidth, TextureHeight, PF, ResourceTypes, SharedTexture);
}

IhxTexturePtr ThxContextBase::CreateTexture(TStream& Stream, ThxResourceTypes ResourceTypes,
                                            const IhxTexturePtr& SharedTexture) {
  ThxBitmap bitmap;
  try {
    if (!bitmap.LoadFromStream(Stream) || bitmap.IsEmpty()) return nullptr;
  } catch (const std::exception&) {
    return nullptr;  // a known type that does not decode is no image either
  }
  // Outside the try: a failure to create the texture reaches the caller as an exception, while a
  // stream that does not decode gives null.
  return CreateTexture(bitmap, ResourceTypes, SharedTexture);
}

IhxTexturePtr ThxContextBase::CreateTexture(ThxBitmap& Source, ThxResourceTypes ResourceTypes,
                                            const IhxTexturePtr& SharedTexture) {
  if (Source.IsEmpty()) return nullptr;
  uint32_t w = uint32_t(Source.Width()), h = uint32_t(Source.Height());
  IhxTexturePtr texture = CreateTexture(w, h, Source.PixelFormat(), ResourceTypes, SharedTexture);
  if (texture) CopyTo(texture, Source);
  return texture;
}

IhxTexturePtr ThxContextBase::GetRenderTargetFromBuffer(uint32_t TextureWidth, uint32_t TextureHeight,
                                                        ThxContextClientList& ClientList) {
  return FRTTextureBuffer->GetTexture(TextureWidth, TextureHeight, TPixelFormat::None, {rtTexture, rtRenderTarget},
                                      ClientList);
}

IhxTexturePtr ThxContextBase::GetTextureFromBuffer(uint32_t TextureWidth, uint32_t TextureHeight,
                                                   ThxResourceTypes ResourceTypes, ThxContextClientList& ClientList) {
  return FTextureBuffer->GetTexture(TextureWidth, TextureHeight, TPixelFormat::None, ResourceTypes, ClientList);
}

IhxTexturePtr ThxContextBase::GetTextureFromBuffer(ThxBitmap& Source, ThxResourceTypes ResourceTypes,
                                                   ThxContextClientList& ClientList) {
  if (Source.IsEmpty()) return nullptr;
  IhxTexturePtr texture = FTextureBuffer->GetTexture(uint32_t(Source.Width()), uint32_t(Source.Height()),
                                                     Source.PixelFormat(), ResourceTypes, ClientList);
  // Filled at every call, with no test whether the pooled texture already holds this image.
  if (texture) CopyTo(texture, Source);
  return texture;
}

// ---- Copies -------------------------------------------------------------------

void ThxContextBase::CopyTo(const IhxTexturePtr& DstTexture, const ThxBitmapData& SrcBD) {
  if (!DstTexture) return;
  IhxTextureLockPtr lock = LockRectLow(DstTexture, nullptr, {tlfDiscard});
  if (!lock) return;
  // LockRectLow is called directly here, so the link that ThxTexture::LockRect makes has to be
  // made by hand. Without it the lock reports a size of 0 x 0 and its destructor unlocks nothing.
  if (auto own = std::dynamic_pointer_cast<ThxTextureLock>(lock)) own->SetTexture(DstTexture, {tlfDiscard});
  ThxBitmapData dst(*lock);
  CopyBitmapData(dst, SrcBD, ThxResampleQuality::rqMedium);
}

void ThxContextBase::UpdateTexture(const IhxTexturePtr& Texture, const void* Bits, int32_t Pitch) {
  if (!Texture || !Bits) return;
  // Bits must hold the whole texture in its own pixel format, with rows Pitch bytes apart: for 50
  // rows and a pitch of 400 the last row starts at byte 19,600. The cast only satisfies the
  // constructor; the data is used as a source.
  ThxBitmapData src(const_cast<void*>(Bits), Pitch, int32_t(Texture->GetWidth()), int32_t(Texture->GetHeight()),
                    Texture->GetPixelFormat());
  CopyTo(Texture, src);
}

void ThxContextBase::CopyTo(const IhxTexturePtr& DstTexture, const IhxTexturePtr& SrcTexture) {
  if (!DstTexture || !SrcTexture) return;
  // The source stays locked until the nested CopyTo has locked, filled and released the
  // destination.
  IhxTextureLockPtr lock = SrcTexture->LockRect(nullptr, {tlfReadOnly, tlfNoSysLock});
  if (!lock) return;
  ThxBitmapData src(*lock);
  CopyTo(DstTexture, src);
}

void ThxContextBase::CopyTo(ThxBitmap& Dst, const IhxTexturePtr& SrcTexture) {
  if (!SrcTexture) return;
  TBitmapData mapped;
  if (!Dst.Map(TMapAccess::Write, mapped)) return;
  try {
    // Declared inside the try, so the texture is unlocked before Dst is unmapped. Without a lock
    // nothing is copied.
    IhxTextureLockPtr lock = SrcTexture->LockRect(nullptr, {tlfReadOnly});
    if (lock) CopyBitmapData(ThxBitmapData(mapped), ThxBitmapData(*lock), ThxResampleQuality::rqMedium);
  } catch (...) {
    Dst.Unmap(mapped);
    throw;
  }
  Dst.Unmap(mapped);
}

void ThxContextBase::CopyTo(const IhxTexturePtr& Dst, ThxBitmap& Src) {
  TBitmapData mapped;
  // Dst is tested first: when it is null, Map is not called and no Unmap is owed.
  if (!Dst || !Src.Map(TMapAccess::Read, mapped)) return;
  try {
    CopyTo(Dst, ThxBitmapData(mapped));
  } catch (...) {
    Src.Unmap(mapped);
    throw;
  }
  Src.Unmap(mapped);
}

}  // namespace zv
