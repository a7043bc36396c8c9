// The GL device: device, textures and their locks, copies, render targets,
// clears, present, and the choice of the program's device.
#include "HX.ContextGL.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>

#include "HX.BitmapUtils.h"
#include "HX.ContextGLEffect.h"
#include "HX.ContextSoftGL.h"
#include "HX.LogList.h"
#include "HX.SysUtils.h"
#include "Platform.Thread.h"

namespace zv {

// ---- Textures ----------------------------------------------------------------------

ThxTextureGL::ThxTextureGL(ThxGLDevicePtr Device, GLuint Name, ThxGLTextureKind Kind, ThxResourceFlags Flags)
    : FDevice(std::move(Device)), FName(Name), FKind(Kind) {
  FResourceFlags = Flags;
  // Off-screen textures have no GL name; this flag is what makes them count as valid in
  // IsDeviceObjectValid.
  FHasMemory = Kind == ThxGLTextureKind::OffScreen;
}

ThxTextureGL::~ThxTextureGL() { DetachAndFree(); }

bool ThxTextureGL::IsDeviceObjectValid() const { return FName != 0 || FHasMemory; }

// The exchanges hand the name and the memory to one caller only, so a repeated call deletes
// nothing twice. The name is already 0 when the GL texture goes, so code that tests Name() stops
// using it first.
void ThxTextureGL::FreeDeviceObject() {
  const GLuint name = FName.exchange(0);
  if (FHasMemory.exchange(false)) FMemory.clear();
  const ThxGLDevicePtr device = Device();
  if (!device) return;
  ThxGLSection section(*device);
  if (name != 0) {
    // GL may give a deleted name to a new texture. If AttachedDraw still held it, BindTarget would
    // take the new texture for attached already and skip attaching it.
    if (section.Thread().AttachedDraw == name) section.Thread().AttachedDraw = 0;
    glDeleteTextures(1, &name);
  }
  FWrites.Clear();
}

IhxTextureLockPtr ThxTextureGL::LockRectLow(const TRect* Rect, ThxTextureLockFlags Flags) {
  // Through the device itself: a swap chain's back buffer belongs to no
  // context's list.
  return ThxContextGL::LockTexture(std::dynamic_pointer_cast<ThxTextureGL>(shared_from_this()), Rect, Flags);
}

void ThxTextureGL::UnlockLow(IhxTextureLock& Lock) {
  if (auto* gl = dynamic_cast<ThxTextureLockGL*>(&Lock)) gl->Release();
}

ThxTextureLockGL::ThxTextureLockGL(std::shared_ptr<ThxTextureGL> Texture, const TRect& Rect)
    : FGL(std::move(Texture)), FRect(Rect) {}

// A lock dropped without an unlock is still written back here; after an unlock Release returns at
// once.
ThxTextureLockGL::~ThxTextureLockGL() { Release(); }

namespace {

// CreateTextureLow refuses a width or height above this before GL is asked.
constexpr int kMaxTextureSize = 16384;

// Premultiplied BGRA rows of a rectangle of the texture, read through the
// thread's read frame buffer.
void ReadRows(ThxGLThreadContext& Thread, ThxTextureGL& Texture, const TRect& R, void* Pixels, GLint RowLength) {
  // The texture may have been written through another thread's context, and that write must be
  // finished before its pixels are read.
  Texture.Writes().Wait();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, Thread.ReadFbo);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Texture.Name(), 0);
  // RowLength counts pixels, not bytes, and 0 means rows packed at the rectangle's width. It is
  // set back to 0 afterwards because GL keeps it for later reads. With a pixel pack buffer bound,
  // Pixels is an offset into that buffer, which is how LockTexture uses this.
  glPixelStorei(GL_PACK_ROW_LENGTH, RowLength);
  glReadPixels(R.Left, R.Top, R.Width(), R.Height(), GL_BGRA, GL_UNSIGNED_BYTE, Pixels);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  // Detached again so that the thread's read frame buffer does not hold on to a texture that may
  // be deleted later.
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
}

// Call it inside a section of the texture's device, with pixels in BGRA. RowLength is in pixels, 0
// for packed rows; with an unpack buffer bound, Pixels is an offset into it. Written at the end
// marks the upload, so that other contexts can wait for it.
void WriteRows(ThxTextureGL& Texture, const TRect& R, const void* Pixels, GLint RowLength) {
  Texture.Writes().Wait();
  glBindTexture(GL_TEXTURE_2D, Texture.Name());
  glPixelStorei(GL_UNPACK_ROW_LENGTH, RowLength);
  glTexSubImage2D(GL_TEXTURE_2D, 0, R.Left, R.Top, R.Width(), R.Height(), GL_BGRA, GL_UNSIGNED_BYTE, Pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  Texture.Writes().Written();
}

// Right and Bottom are exclusive: on a texture 4 wide, 0 to 4 fits and 1 to 5 does not. Empty
// rectangles are refused. Left >= 0 and Right > Left are tested first, so Right is positive when
// it is cast to unsigned.
bool Inside(const TRect& r, uint32_t width, uint32_t height) {
  return r.Left >= 0 && r.Top >= 0 && r.Right > r.Left && r.Bottom > r.Top && uint32_t(r.Right) <= width &&
         uint32_t(r.Bottom) <= height;
}

}  // namespace

// Ends a lock and, unless it was read-only, brings the pixels back into the texture. UnlockLow,
// UnlockRectLow and the destructor all come here; FReleased lets only the first do the work.
void ThxTextureLockGL::Release() {
  if (FReleased || !FGL) return;
  FReleased = true;
  const bool write = !GetFlags().Contains(tlfReadOnly);
  ThxTextureGL& t = *FGL;
  // The caller wrote straight into the texture's own memory, so there is nothing to copy back.
  if (t.Kind() == ThxGLTextureKind::OffScreen) {
    FGL.reset();
    return;
  }
  ThxGLSection section(*t.Device());
  // A BGRA lock: the buffer must be unmapped before GL may read from it. It is then bound as the
  // unpack source and uploaded without passing through program memory.
  if (FBuffer != 0) {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, FBuffer);
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    // A texture freed while it was locked has the name 0: its upload is skipped, but the buffer is
    // still deleted.
    if (write && t.Name() != 0) {
      glBindBuffer(GL_PIXEL_UNPACK_BUFFER, FBuffer);
      WriteRows(t, FRect, nullptr, GLint(t.GetWidth()));  // from the buffer's start
      glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    }
    glDeleteBuffers(1, &FBuffer);
    FBuffer = 0;
  } else if (write && t.Name() != 0) {
    // Another format: back to BGRA first.
    std::vector<uint32_t> bgra(size_t(FRect.Width()) * size_t(FRect.Height()));
    // FData is already at the rectangle's first pixel, so the view takes the rectangle's size with
    // the pitch of the whole texture.
    const ThxBitmapData src(FData, FPitch, FRect.Width(), FRect.Height(), t.GetPixelFormat());
    CopyBitmapData(ThxBitmapData(bgra.data(), FRect.Width() * 4, FRect.Width(), FRect.Height(), TPixelFormat::BGRA),
                   src, ThxResampleQuality::rqLow);
    WriteRows(t, FRect, bgra.data(), 0);
  }
  FCopy.clear();
  FGL.reset();
}

// Replaces the whole texture. Pixels are BGRA with 4 bytes each and Pitch is in bytes, hence the
// division: a pitch of 1024 is a row length of 256 pixels. Without a device or GL name, as for
// off-screen textures, it does nothing.
void ThxContextGL::WriteTexture(ThxTextureGL& Texture, const void* Pixels, int32_t Pitch) {
  if (!Texture.Device() || Texture.Name() == 0) return;
  ThxGLSection section(*Texture.Device());
  WriteRows(Texture, TRect(0, 0, int32_t(Texture.GetWidth()), int32_t(Texture.GetHeight())), Pixels, Pitch / 4);
}

// The counterpart of WriteTexture, with the same layout; Pixels must have room for Pitch times the
// texture's height.
void ThxContextGL::ReadTexture(ThxTextureGL& Texture, void* Pixels, int32_t Pitch) {
  if (!Texture.Device() || Texture.Name() == 0) return;
  ThxGLSection section(*Texture.Device());
  ReadRows(section.Thread(), Texture, TRect(0, 0, int32_t(Texture.GetWidth()), int32_t(Texture.GetHeight())), Pixels,
           Pitch / 4);
}

// ---- The device ------------------------------------------------------------------------

ThxContextGL::ThxContextGL() = default;

ThxContextGL::~ThxContextGL() { DestroyContext(); }

IhxContextPtr ThxContextGL::CreateContext() { return Create(); }

std::shared_ptr<ThxContextGL> ThxContextGL::Create() { return std::make_shared<ThxContextGL>(); }

void ThxContextGL::SimulateDeviceLoss() {
  if (const ThxGLDevicePtr device = Device()) device->SimulateLoss();
}

// A context that is not valid or has no device reports false: only a lost device asks for a reset.
bool ThxContextGL::IsResetNeeded() const {
  const ThxGLDevicePtr device = Device();
  return GetValid() && device && device->Lost();
}

// Settles which device the context uses. With a shared context it takes that one's device and
// fails if there is none; otherwise it keeps its own device unless a new one is forced, none
// exists or the old one is lost. The present parameters and sizes are worked out again in each
// case.
bool ThxContextGL::InitDevice(bool ForceNew, const IhxContextPtr& SharedContext) {
  auto handle = GetInitParams()->GetOutputHandle();
  const ThxWindowHandle window = handle ? handle->GetHandle() : 0;
  if (SharedContext) {
    auto shared = std::dynamic_pointer_cast<ThxContextGL>(SharedContext);
    const ThxGLDevicePtr device = shared ? shared->Device() : nullptr;
    if (!device) return false;
    // Built-in programs and shader effects belong to the old device, so they are freed before the
    // change; if the device is the same they are kept.
    if (Device() != device) FreeDevice();
    SetDevice(device);
  } else if (const ThxGLDevicePtr old = Device(); ForceNew || !old || old->Lost()) {
    // The programs and targets of the old device go with it.
    FreeDevice();
    std::string reason;
    SetDevice(ThxGLDevice::Create(reason));
    if (!Device()) return false;
  }
  FPresentParamsEx = ComputeContextPresentParams(*this, window, false);
  const TRect& r = FPresentParamsEx.WindowRect;
  // An empty window rectangle, as without a window, leaves the screen size as it was.
  if (r.Width() > 0 && r.Height() > 0) GetDims()->SetScreenSizeLow(float(r.Width()), float(r.Height()), 96);
  // Matches CreateTextureLow, which refuses shareable textures.
  SetDeviceCap(ccSharedHandleSupport, false);
  GetDims()->OutputSizeChanged();
  return true;
}

// Drops what the context holds on its device, then the device itself. Shader handles given out
// before no longer lead to an effect, so those shaders have to be initialised again.
void ThxContextGL::FreeDevice() {
  FTarget.reset();
  FStage[0].reset();
  FStage[1].reset();
  FPassEffect.reset();
  // Effects are collected first and freed after FBuiltInLock is released. Draw enters its section
  // and then takes that lock in BuiltIn; opening a section with the lock held would reverse the
  // order and could deadlock.
  std::vector<std::shared_ptr<ThxGLEffect>> effects;
  {
    std::lock_guard<std::mutex> guard(FBuiltInLock);
    for (auto& [name, effect] : FBuiltIns) effects.push_back(effect);
    FBuiltIns.clear();
  }
  for (auto& e : FResourceHandles)
    if (e) effects.push_back(e);
  FResourceHandles.clear();
  // On a lost device the GL deletes are skipped and only the references go. SetDevice(nullptr)
  // comes last because the section needs the device.
  if (const ThxGLDevicePtr device = Device(); device && !device->Lost()) {
    ThxGLSection section(*device);
    for (auto& e : effects) e->Free();
  }
  SetDevice(nullptr);
}

IhxSwapChainPtr ThxContextGL::CreateSwapChainLow(const IhxContextHandlePtr&) {
  return std::make_shared<ThxSwapChainGL>();
}

// Makes either plain memory or a GL texture, by resource type; off-screen is tested first, then
// render target, then texture, and other requests give null. A format of None is changed to BGRA
// in the caller's variable.
IhxTexturePtr ThxContextGL::CreateTextureLow(uint32_t& Width, uint32_t& Height, ThxResourceTypes ResourceTypes,
                                             const IhxTexturePtr&, TPixelFormat& PF) {
  const ThxGLDevicePtr device = Device();
  if (!device || ResourceTypes.Contains(rtShareable)) return nullptr;  // no shared handles here
  if (PF == TPixelFormat::None) PF = TPixelFormat::BGRA;
  if (SoftDeviceFormat(PF) == 0) return nullptr;
  if (Width == 0 || Height == 0 || Width > kMaxTextureSize || Height > kMaxTextureSize) return nullptr;
  if (ResourceTypes.Contains(rtOffScreen)) {
    auto t = std::make_shared<ThxTextureGL>(device, 0, ThxGLTextureKind::OffScreen, ThxResourceFlags{});
    // Zeroed memory with packed rows: 100 x 50 pixels of 4 bytes take 20000 bytes. LockTexture and
    // GpuCopy rely on the pitch being width times pixel size.
    t->Memory().assign(size_t(Width) * Height * size_t(BitmapPixelFormatBytes(PF)), 0);
    return t;
  }
  ThxGLTextureKind kind;
  ThxResourceFlags flags;
  if (ResourceTypes.Contains(rtRenderTarget)) {
    kind = ThxGLTextureKind::RenderTarget;
    flags = {rfVolatile};
    if (ResourceTypes.Contains(rtLockable)) flags.Include(rfLockable);
  } else if (ResourceTypes.Contains(rtTexture)) {
    // In device memory and locked through a buffer, as a dynamic texture.
    kind = ThxGLTextureKind::Texture;
    flags = {rfVolatile, rfLockable};
  } else {
    return nullptr;
  }
  ThxGLSection section(*device);
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  // The GL storage is the same for each accepted format. Other formats exist only on the program's
  // side, and locks and copies convert them to and from BGRA.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(Width), GLsizei(Height), 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  // There is one level only; without this limit a filter that uses mipmaps would find the texture
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  if (glGetError() != GL_NO_ERROR) {
    glDeleteTextures(1, &name);
    return nullptr;
  }
  // New memory starts transparent black, as the software device's does.
  ThxGLThreadContext& thread = section.Thread();
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, thread.DrawFbo);
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
  // Must follow the attachment made above, since BindTarget trusts this value to decide whether to
  // attach.
  thread.AttachedDraw = name;
  // Scissor and colour mask also limit glClear, and an earlier draw may have left them set.
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  auto texture = std::make_shared<ThxTextureGL>(device, name, kind, flags);
  // The clear counts as a write: a context on another thread has to wait for it before using the
  // texture.
  texture->Writes().Written();
  return texture;
}

IhxTextureLockPtr ThxContextGL::LockRectLow(const IhxTexturePtr& Texture, const TRect* Rect,
                                           ThxTextureLockFlags Flags) {
  return LockTexture(std::dynamic_pointer_cast<ThxTextureGL>(Texture), Rect, Flags);
}

// Works through the texture's own device, so it also serves textures that no context lists. The
// lock's FData points at the rectangle's first pixel and FPitch is the pitch of the whole texture,
// in each of the three ways below. A rectangle that is empty or reaches outside gives null.
IhxTextureLockPtr ThxContextGL::LockTexture(const std::shared_ptr<ThxTextureGL>& texture, const TRect* Rect,
                                           ThxTextureLockFlags Flags) {
  const IhxTexturePtr Texture = texture;
  if (!texture || !texture->GetValid() || !texture->Device()) return nullptr;
  const uint32_t w = texture->GetWidth(), h = texture->GetHeight();
  const TRect r = Rect ? *Rect : TRect(0, 0, int32_t(w), int32_t(h));
  if (!Inside(r, w, h)) return nullptr;
  const int bpp = BitmapPixelFormatBytes(texture->GetPixelFormat());
  auto lock = std::make_shared<ThxTextureLockGL>(texture, r);
  if (texture->Kind() == ThxGLTextureKind::OffScreen) {
    lock->FPitch = int32_t(w) * bpp;
    // Direct access without a copy. On a texture 100 wide with 4 bytes per pixel, a rectangle at
    // left 5, top 3 starts at 3 * 400 + 5 * 4 = 1220.
    lock->FData = texture->Memory().data() + ptrdiff_t(r.Top) * lock->FPitch + ptrdiff_t(r.Left) * bpp;
    lock->SetTexture(Texture, Flags);
    return lock;
  }
  ThxGLSection section(*texture->Device());
  // The last row needs only the rectangle's own width, not the full pitch: 10 x 3 pixels of a
  // texture 100 wide take 2 * 400 + 40 = 840 bytes.
  if (texture->GetPixelFormat() == TPixelFormat::BGRA) {
    // The rectangle's rows in a pixel buffer, with the texture's pitch: the
    // buffer starts at the rectangle's first pixel.
    const GLsizeiptr size = (GLsizeiptr(r.Height()) - 1) * w * 4 + GLsizeiptr(r.Width()) * 4;
    glGenBuffers(1, &lock->FBuffer);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, lock->FBuffer);
    glBufferData(GL_PIXEL_PACK_BUFFER, size, nullptr, GL_STREAM_READ);
    const uintptr_t offset = 0;
    // With tlfDiscard the old pixels are not read, which saves waiting for the device. The buffer
    // then starts with undefined contents, so the caller has to fill the whole rectangle.
    if (!Flags.Contains(tlfDiscard))
      ReadRows(section.Thread(), *texture, r, reinterpret_cast<void*>(offset), GLint(w));
    // Mapped for reading and writing whatever the flags say, and it stays mapped until Release.
    auto* base = static_cast<uint8_t*>(glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, size, GL_MAP_READ_BIT | GL_MAP_WRITE_BIT));
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    if (!base) {
      glDeleteBuffers(1, &lock->FBuffer);
      lock->FBuffer = 0;
      return nullptr;
    }
    lock->FPitch = int32_t(w) * 4;
    lock->FData = base + offset;
  } else {
    // The caller sees the texture's own format, in a copy laid out like the whole texture with
    // only the rectangle's part used. With tlfDiscard it starts as zeros; Release converts the
    // rectangle back to BGRA.
    lock->FPitch = int32_t(w) * bpp;
    lock->FCopy.assign(size_t(lock->FPitch) * h, 0);
    lock->FData = lock->FCopy.data() + ptrdiff_t(r.Top) * lock->FPitch + ptrdiff_t(r.Left) * bpp;
    if (!Flags.Contains(tlfDiscard)) {
      std::vector<uint32_t> bgra(size_t(r.Width()) * size_t(r.Height()));
      ReadRows(section.Thread(), *texture, r, bgra.data(), 0);
      CopyBitmapData(ThxBitmapData(lock->FData, lock->FPitch, r.Width(), r.Height(), texture->GetPixelFormat()),
                     ThxBitmapData(bgra.data(), r.Width() * 4, r.Width(), r.Height(), TPixelFormat::BGRA),
                     ThxResampleQuality::rqLow);
    }
  }
  // Release asks GetFlags whether to write back, so the flags must be in the lock before it is
  // handed out.
  lock->SetTexture(Texture, Flags);
  return lock;
}

void ThxContextGL::UnlockRectLow(IhxTextureLock& Lock) {
  if (auto* gl = dynamic_cast<ThxTextureLockGL*>(&Lock)) gl->Release();
}

// Copies a rectangle without scaling or clipping and returns false if it refuses, leaving the
// target untouched. Refused are copies within one texture, textures of another device and
// rectangles that do not fit. Otherwise it copies memory to memory, goes through a BGRA staging
// buffer, or stays on the device.
bool ThxContextGL::GpuCopy(const IhxTexturePtr& Dst, const IhxTexturePtr& Src, const TPoint& DstOrigin,
                           const TRect& SrcRect) {
  auto dst = std::dynamic_pointer_cast<ThxTextureGL>(Dst);
  auto src = std::dynamic_pointer_cast<ThxTextureGL>(Src);
  const ThxGLDevicePtr device = Device();
  if (!device || !dst || !src || dst == src || !dst->GetValid() || !src->GetValid()) return false;
  if (dst->Device() != device || src->Device() != device) return false;
  const TRect to = TRect::Create(DstOrigin, SrcRect.Width(), SrcRect.Height());
  if (!Inside(SrcRect, src->GetWidth(), src->GetHeight()) || !Inside(to, dst->GetWidth(), dst->GetHeight()))
    return false;
  const bool srcMemory = src->Kind() == ThxGLTextureKind::OffScreen;
  const bool dstMemory = dst->Kind() == ThxGLTextureKind::OffScreen;
  const bool same = src->GetPixelFormat() == dst->GetPixelFormat();
  // Views a rectangle of an off-screen texture in place, with the same row layout as
  // CreateTextureLow.
  auto memoryView = [](ThxTextureGL& t, const TRect& r) {
    const int bpp = BitmapPixelFormatBytes(t.GetPixelFormat());
    const int32_t pitch = int32_t(t.GetWidth()) * bpp;
    return ThxBitmapData(t.Memory().data() + ptrdiff_t(r.Top) * pitch + ptrdiff_t(r.Left) * bpp, pitch, r.Width(),
                         r.Height(), t.GetPixelFormat());
  };
  // Both sides are plain memory, so no GL and no section is needed.
  if (srcMemory && dstMemory) {
    return same ? CopyBitmapDataSame(memoryView(*dst, to), memoryView(*src, SrcRect))
                : CopyBitmapData(memoryView(*dst, to), memoryView(*src, SrcRect), ThxResampleQuality::rqLow);
  }
  ThxGLSection section(*device);
  std::vector<uint32_t> bgra;
  // Staging is used when either side is plain memory or either format is not BGRA. Source pixels
  // become packed BGRA, then go on to the target in its own form.
  if (srcMemory || dstMemory || src->GetPixelFormat() != TPixelFormat::BGRA || !same) {
    bgra.resize(size_t(SrcRect.Width()) * size_t(SrcRect.Height()));
    const ThxBitmapData staging(bgra.data(), SrcRect.Width() * 4, SrcRect.Width(), SrcRect.Height(), TPixelFormat::BGRA);
    if (srcMemory)
      CopyBitmapData(staging, memoryView(*src, SrcRect), ThxResampleQuality::rqLow);
    else
      ReadRows(section.Thread(), *src, SrcRect, bgra.data(), 0);
    if (dstMemory)
      CopyBitmapData(memoryView(*dst, to), staging, ThxResampleQuality::rqLow);
    else
      WriteRows(*dst, to, bgra.data(), 0);
    return true;
  }
  // Texture to texture on the device.
  src->Writes().Wait();
  // Both textures are waited for: the source must be complete, and an earlier write to the target
  // must not land after this copy.
  dst->Writes().Wait();
  ThxGLThreadContext& thread = section.Thread();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, thread.ReadFbo);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, src->Name(), 0);
  glBindTexture(GL_TEXTURE_2D, dst->Name());
  // Reads from the read frame buffer into the bound texture. The draw frame buffer is not touched,
  // so AttachedDraw stays true.
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, to.Left, to.Top, SrcRect.Left, SrcRect.Top, SrcRect.Width(), SrcRect.Height());
  glBindTexture(GL_TEXTURE_2D, 0);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  dst->Writes().Written();
  return true;
}

// Copies the whole source to the target's top-left corner; where GpuCopy refuses, the base class
// does the copy.
void ThxContextGL::CopyTo(const IhxTexturePtr& DstTexture, const IhxTexturePtr& SrcTexture) {
  if (!DstTexture || !SrcTexture) return;
  const TRect whole(0, 0, int32_t(SrcTexture->GetWidth()), int32_t(SrcTexture->GetHeight()));
  if (!GpuCopy(DstTexture, SrcTexture, TPoint(0, 0), whole)) ThxContextBase::CopyTo(DstTexture, SrcTexture);
}

void ThxContextGL::CopyTo(const IhxTexturePtr& DstTexture, const IhxTexturePtr& SrcTexture, const TRect& SrcRect,
                          const TPoint& DstOrigin) {
  // The result is not used: a refused rectangle leaves the target as it was.
  GpuCopy(DstTexture, SrcTexture, DstOrigin, SrcRect);
}

// ---- Render targets, clears, present --------------------------------------------------------

void ThxContextGL::RenderTargetChanging() {
  // What was drawn into the old target is fenced for other contexts.
  if (const ThxGLDevicePtr device = Device(); FTarget && device && FTarget->Name() != 0) {
    ThxGLSection section(*device);
    FTarget->Writes().Written();
  }
}

void ThxContextGL::RenderTargetChanged() {
  if (!Device()) return;
  IhxTexturePtr target = GetRenderTarget();
  if (target) {
    // A target that is not a GL texture leaves FTarget null; BindTarget then fails and draws and
    // clears do nothing.
    FTarget = std::dynamic_pointer_cast<ThxTextureGL>(target);
    return;
  }
  FTarget.reset();
  // No target: a 1 x 1 back buffer of the device's own, never shown.
  IhxTexturePtr own = CreateTexture2(1, 1, TPixelFormat::BGRA, {rtRenderTarget}, nullptr);
  if (own) SetRenderTarget(own);
}

// Shared first step of draws and clears, to be called inside a section. It returns false without
// setting the sizes if there is nothing to draw into, so callers must stop there.
bool ThxContextGL::BindTarget(ThxGLThreadContext& Thread, GLsizei& Width, GLsizei& Height) {
  if (!FTarget || FTarget->Name() == 0 || FTarget->Kind() == ThxGLTextureKind::OffScreen) return false;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, Thread.DrawFbo);
  // The attachment is remembered per thread context, so repeated draws to one target skip the
  // call. Code that attaches another texture to DrawFbo has to update AttachedDraw.
  if (Thread.AttachedDraw != FTarget->Name()) {
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, FTarget->Name(), 0);
    Thread.AttachedDraw = FTarget->Name();
  }
  FTarget->Writes().Wait();
  Width = GLsizei(FTarget->GetWidth());
  Height = GLsizei(FTarget->GetHeight());
  glViewport(0, 0, Width, Height);
  return true;
}

void ThxContextGL::EndSceneLow() {
  if (const ThxGLDevicePtr device = Device(); FTarget && device && FTarget->Name() != 0) {
    ThxGLSection section(*device);
    // Marks the end of the scene's drawing, so that a context which reads this texture waits until
    // it is complete.
    FTarget->Writes().Written();
  }
}

namespace {
// Splits the packed colour into the order GL wants: 0xFF336699 gives red 0.2, green 0.4, blue 0.6,
// alpha 1.
void ClearColor(TAlphaColor Color) {
  glClearColor(float((Color >> 16) & 0xFF) / 255.0f, float((Color >> 8) & 0xFF) / 255.0f, float(Color & 0xFF) / 255.0f,
               float(Color >> 24) / 255.0f);
}
}  // namespace

void ThxContextGL::ClearLow(TAlphaColor Color) {
  const ThxGLDevicePtr device = Device();
  if (!device) return;
  ThxGLSection section(*device);
  GLsizei w, h;
  if (!BindTarget(section.Thread(), w, h)) return;
  // glClear obeys the scissor, so it is switched off to reach the whole target.
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  ClearColor(Color);
  glClear(GL_COLOR_BUFFER_BIT);
}

// The edges are rounded, not the size, so rectangles that share an edge meet without a gap. Left
// 0.4 with width 10.2 covers 0 to 11, and a neighbour starting at 10.6 begins at 11.
void ThxContextGL::ClearRectLow(TAlphaColor Color, const ThxVectorRectF& Rect) {
  const ThxGLDevicePtr device = Device();
  if (!device) return;
  ThxGLSection section(*device);
  GLsizei w, h;
  if (!BindTarget(section.Thread(), w, h)) return;
  TRect r(int32_t(Round(Rect.Left)), int32_t(Round(Rect.Top)), int32_t(Round(Rect.Left + Rect.Width)),
          int32_t(Round(Rect.Top + Rect.Height)));
  r.Left = std::max(r.Left, 0);
  r.Top = std::max(r.Top, 0);
  r.Right = std::min(r.Right, int32_t(w));
  r.Bottom = std::min(r.Bottom, int32_t(h));
  // After clipping, a rectangle outside the target is empty or turned round, and glScissor rejects
  // negative sizes.
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  glEnable(GL_SCISSOR_TEST);
  glScissor(r.Left, r.Top, r.Width(), r.Height());  // rows run top down
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  ClearColor(Color);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
}

// The wait is one refresh in microseconds: 60 per second gives 1000000 / 60 = 16666, and a rate of
// 0 counts as 1. FastPass skips the wait but still marks the time, which the next wait goes by.
// False means the device is lost.
bool ThxContextGL::PresentLow(bool FastPass) {
  // The device's own back buffer is never shown: presenting it is pacing.
  if (!FastPass) FPacer.Wait(1000000 / std::max<uint32_t>(FPresentParamsEx.VertRetrace, 1));
  FPacer.Mark();
  if (const ThxGLDevicePtr device = Device()) {
    ThxGLSection section(*device);
    glFlush();
  }
  return !IsResetNeeded();
}

// ---- The choice of device ------------------------------------------------------------------

std::string GLRendererString() {
  auto display = ThxGLDisplay::Get();
  return display ? display->Renderer() : std::string();
}

// Tests run in order: a forced soft device, no display, a forced GL device, then whether the
// renderer is hardware. Forcing gl accepts a software rasteriser but still ends in soft without a
// display. Other values of the variable act as if it were not set.
ThxRenderDeviceKind ChooseRenderDevice(std::string& Reason) {
  const char* forced = std::getenv("ZV_RENDER_DEVICE");
  const std::string force = forced ? forced : "";
  std::string why;
  auto display = force == "soft" ? nullptr : ThxGLDisplay::Get(&why);
  if (force == "soft") {
    Reason = "ZV_RENDER_DEVICE=soft";
    return ThxRenderDeviceKind::Soft;
  }
  if (!display) {
    Reason = "no GL device: " + why;
    return ThxRenderDeviceKind::Soft;
  }
  if (force == "gl") {
    Reason = "ZV_RENDER_DEVICE=gl";
    return ThxRenderDeviceKind::GL;
  }
  if (display->Hardware()) {
    Reason = "EGL gives a hardware context";
    return ThxRenderDeviceKind::GL;
  }
  Reason = "only a software rasteriser, on which the software device draws a 1080p frame faster";
  return ThxRenderDeviceKind::Soft;
}

void RegisterGLContext() {
  ThxContext::RegisterDefaultCreateMethod(&ThxContextGL::CreateContext);
  ThxContextHandle::RegisterDefaultCreateMethod(&ThxDirectXHandle::CreateFromHandle);
}

namespace {

// The device choice of the running program. Asking EGL loads Mesa, tens of
// milliseconds that the start-up would wait for although the first context
// is made only with the first output: the choice is made on a worker, and
// the first context made waits for it (the same choice as made at once).
struct TDeviceChoice {
  // A program that never ends its show start-up still waits for the choice.
  ~TDeviceChoice() {
    // Destroying a thread that can still be joined ends the program, so it is joined first.
    if (Worker.joinable()) Worker.join();
  }
  std::mutex Lock;
  std::thread Worker;
};

// A local static is made at first use, so no start-up order between source files matters.
TDeviceChoice& DeviceChoice() {
  static TDeviceChoice choice;
  return choice;
}

// Runs on the worker thread and gives its result to the future in RegisterRenderContexts. The log
// line is left out if there is no log list.
ThxRenderDeviceKind ChooseAndLogRenderDevice() {
  platform::SetCurrentThreadName("RenderDevice");
  std::string reason;
  const ThxRenderDeviceKind kind = ChooseRenderDevice(reason);
  const std::string renderer = GLRendererString();
  const std::string line = std::string("Render device: ") + (kind == ThxRenderDeviceKind::GL ? "GL" : "software") +
                           " (" + reason + "); GL renderer: " + (renderer.empty() ? "none" : renderer);
  if (auto list = GlobalLogList()) list->AddList({Utf8ToUtf16(line)});
  return kind;
}

// Waits for a choice still being made.
void JoinDeviceChoice() {
  TDeviceChoice& choice = DeviceChoice();
  std::thread worker;
  {
    std::lock_guard<std::mutex> guard(choice.Lock);
    // Taken out under the lock but joined outside it, so the lock is not held for as long as the
    // choice takes.
    worker = std::move(choice.Worker);
  }
  if (worker.joinable()) worker.join();
}

}  // namespace

void RegisterRenderContexts() {
  // Assigning to a thread that can still be joined would end the program, so a worker from an
  // earlier call is finished first.
  JoinDeviceChoice();
  RegisterSoftContext();
  std::packaged_task<ThxRenderDeviceKind()> task(&ChooseAndLogRenderDevice);
  // Shared, because the create method below asks for the result at each context made, and a plain
  // future gives it once. It must be taken before the task moves into the thread.
  std::shared_future<ThxRenderDeviceKind> kind = task.get_future().share();
  {
    TDeviceChoice& choice = DeviceChoice();
    std::lock_guard<std::mutex> guard(choice.Lock);
    choice.Worker = std::thread(std::move(task));
  }
  // Both devices take their window handles the same way (RegisterSoftContext).
  ThxContext::RegisterDefaultCreateMethod([kind] {
    // get() blocks until the worker is done, then answers at once; if the choice threw, the
    // exception comes out here.
    return kind.get() == ThxRenderDeviceKind::GL ? ThxContextGL::CreateContext() : ThxContextSoft::CreateContext();
  });
}

// The worker may still be using the display, so it is joined before anything is torn down, and the
// display itself goes last.
void FinalizeRenderContexts() {
  JoinDeviceChoice();
  FinalizeSoftGLEffects();
  FinalizeEffectCompiler();
  TerminateGLDisplay();
}

}  // namespace zv
