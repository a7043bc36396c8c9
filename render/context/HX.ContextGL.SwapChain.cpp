// The window side of the GL device: a swap chain is an EGL window surface
// on the output's X window and a render target as its back buffer.
#include <xcb/xcb.h>

#include <algorithm>

#include "HX.ContextGL.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

uint32_t VisualOf(xcb_connection_t* c, ThxWindowHandle Window) {
  auto cookie = xcb_get_window_attributes(c, xcb_window_t(Window));
  xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(c, cookie, nullptr);
  if (!reply) return 0;
  const uint32_t visual = reply->visual;
  free(reply);
  return visual;
}

}  // namespace

ThxSwapChainGL::ThxSwapChainGL() { FResourceFlags = {rfVolatile}; }

ThxSwapChainGL::~ThxSwapChainGL() { DetachAndFree(); }

void ThxSwapChainGL::FreeSurface() {
  if (FSurface != EGL_NO_SURFACE && FDevice) {
    const EGLDisplay dpy = FDevice->Display()->Display();
    std::lock_guard<std::recursive_mutex> guard(FDevice->Lock());
    if (eglGetCurrentSurface(EGL_DRAW) == FSurface) eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, eglGetCurrentContext());
    eglDestroySurface(dpy, FSurface);
  }
  FSurface = EGL_NO_SURFACE;
  FIntervalSet = false;
}

void ThxSwapChainGL::FreeDeviceObject() {
  std::lock_guard<std::mutex> guard(FChainLock);
  FreeSurface();
  FChain = false;
  FBack.reset();
  FDevice.reset();
}

bool ThxSwapChainGL::IsDeviceObjectValid() const {
  std::lock_guard<std::mutex> guard(FChainLock);
  return FChain;
}

bool ThxSwapChainGL::HasSurface() const {
  std::lock_guard<std::mutex> guard(FChainLock);
  return FSurface != EGL_NO_SURFACE;
}

IhxTexturePtr ThxSwapChainGL::BackBuffer() const {
  std::lock_guard<std::mutex> guard(FChainLock);
  return FBack;
}

void ThxSwapChainGL::CreateChain(const IhxContextHandlePtr& Handle) {
  auto context = std::dynamic_pointer_cast<ThxContextGL>(GetContext());
  if (!context || !context->Device()) return;
  const ThxWindowHandle window = Handle ? Handle->GetHandle() : 0;
  const ThxPresentParamsEx params = ComputeContextPresentParams(*context, window, FWantFlipMode);
  FreeDeviceObject();
  if (FWidth == 0 || FHeight == 0) {
    const TRect& r = params.WindowRect;
    Resize(float(r.Width()), float(r.Height()), 96);
  }
  ThxGLDevicePtr device = context->Device();
  const std::shared_ptr<ThxGLDisplay>& display = device->Display();
  EGLSurface surface = EGL_NO_SURFACE;
  if (window != 0 && display->HasWindows()) {
    std::lock_guard<std::recursive_mutex> guard(device->Lock());
    EGLConfig config = display->WindowConfig(VisualOf(display->Connection(), window));
    xcb_window_t native = xcb_window_t(window);
    if (config) surface = eglCreatePlatformWindowSurfaceEXT(display->Display(), config, &native, nullptr);
    // No surface: no chain; the next activation tries again.
    if (surface == EGL_NO_SURFACE) return;
  }
  // The back buffer belongs to the chain alone (it is not one of the
  // context's listed resources: it goes with the chain).
  uint32_t w = std::max<uint32_t>(FWidth, 1), h = std::max<uint32_t>(FHeight, 1);
  TPixelFormat pf = TPixelFormat::BGRA;
  auto back = std::dynamic_pointer_cast<ThxTextureGL>(
      context->CreateTextureLow(w, h, {rtTexture, rtRenderTarget}, nullptr, pf));
  if (back) {
    back->SetCreated(w, h, pf);
    back->SetResourceTypes({rtRenderTarget});
  }
  std::lock_guard<std::mutex> guard(FChainLock);
  FDevice = device;
  FSurface = surface;
  FBack = std::move(back);
  FChain = FBack != nullptr;
  FVertRetrace = params.VertRetrace;
  ++FChainCreations;
}

void ThxSwapChainGL::RecreateDeviceObject() {
  // Made again at its next activation, which also binds its back buffer
  // as the target (made here, the context would keep drawing into the old
  // one); a chain no longer current never takes its window's surface.
}

void ThxSwapChainGL::BindBackBuffer() {
  auto context = std::dynamic_pointer_cast<ThxContextGL>(GetContext());
  IhxTexturePtr back = BackBuffer();
  if (context && back) context->SwitchRenderTarget(back);
}

bool ThxSwapChainGL::PresentChain(bool FastPass) {
  if (!FastPass) FPacer.Wait(1000000 / std::max<uint32_t>(FVertRetrace, 1));
  auto context = GetContext();
  std::unique_lock<std::mutex> guard(FChainLock);
  if (!FChain || !FDevice || !FBack) return false;
  FPacer.Mark();
  const bool lost = context && context->GetResetNeeded();
  ThxGLSection section(*FDevice);
  if (FSurface == EGL_NO_SURFACE) {
    glFlush();
    return !lost;  // a chain without window shows nowhere
  }
  const EGLDisplay dpy = FDevice->Display()->Display();
  ThxGLThreadContext& thread = section.Thread();
  if (!eglMakeCurrent(dpy, FSurface, FSurface, thread.Context)) {
    FreeSurface();
    FChain = false;
    return false;
  }
  if (!FIntervalSet) {
    eglSwapInterval(dpy, 1);
    FIntervalSet = true;
  }
  EGLint sw = 0, sh = 0;
  eglQuerySurface(dpy, FSurface, EGL_WIDTH, &sw);
  eglQuerySurface(dpy, FSurface, EGL_HEIGHT, &sh);
  const GLint w = GLint(FBack->GetWidth()), h = GLint(FBack->GetHeight());
  FBack->Writes().Wait();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, thread.ReadFbo);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, FBack->Name(), 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, sw, sh);
  // A context first made current without a surface draws into none until
  // told: the window's back buffer.
  glDrawBuffer(GL_BACK);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // Top-down rows into the window's bottom-up ones, at its top-left corner.
  glBlitFramebuffer(0, 0, w, h, 0, sh, w, sh - h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  const bool swapped = eglSwapBuffers(dpy, FSurface);
  // The frame is in the server when the present returns (a round trip:
  // the driver's puts travel on the display's own connection).
  if (xcb_connection_t* c = FDevice->Display()->Connection())
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, thread.Context);
  if (!swapped) {
    // The window went or refuses: the chain is made again at the next
    // activation instead of failing frame after frame.
    FreeSurface();
    FChain = false;
    return false;
  }
  return !lost;
}

}  // namespace zv
