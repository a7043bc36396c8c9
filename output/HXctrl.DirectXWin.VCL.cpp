/*
 * Gives a control a render context, keeps that context at the window's size and runs frames
 * through it. CreateWnd makes the panel first, since Init names the panel's window as the
 * context's output; Init then installs, starts and sizes the context. Size and paint requests come
 * in through WndProc, and Paint does the drawing through the virtual DoDirectXPaint. FContext is
 * replaced, resized and drawn with under FLock, which has to be re-entrant because a descendant
 * calls Paint while holding it.
 */
#include "HXctrl.DirectXWin.VCL.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>

#include <algorithm>

#include "HX.Canvas.h"

namespace zv {

namespace {

// Holds the control's lock for a scope.
class ThxLockScope {
 public:
  explicit ThxLockScope(ThxCriticalSection& Lock) : FLock(Lock) { FLock.Acquire(); }
  ~ThxLockScope() { FLock.Release(); }
  ThxLockScope(const ThxLockScope&) = delete;
  ThxLockScope& operator=(const ThxLockScope&) = delete;

 private:
  ThxCriticalSection& FLock;
};

}  // namespace

// ---- Presenting panel ---------------------------------------------------------------

ZvPresentPanel::ZvPresentPanel(QWidget* Parent) : QWidget(Parent) {
  setAttribute(Qt::WA_NativeWindow);
  setAttribute(Qt::WA_DontCreateNativeAncestors);
  // Together with the null paint engine this keeps Qt's own buffering away from the window, so it
  // does not paint over presented frames.
  setAttribute(Qt::WA_PaintOnScreen);
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
}

uintptr_t ZvPresentPanel::NativeWindow() { return uintptr_t(winId()); }

bool ZvPresentPanel::event(QEvent* Event) {
  switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
      // sendEvent delivers at once and takes no ownership, so the event can be passed on as it is;
      // the parent's answer becomes the panel's.
      if (QWidget* target = parentWidget()) return QCoreApplication::sendEvent(target, Event);
      break;
    default:
      break;
  }
  return QWidget::event(Event);
}

// ---- Control ------------------------------------------------------------------------

ThxDirectXWin::ThxDirectXWin(ThxComponent* AOwner) : ThxCustomControl(AOwner) {}

ThxDirectXWin::~ThxDirectXWin() {
  Destroying();
  DoDeviceLost();
  Lock();
  FContext.reset();
  UnLock();
}

void ThxDirectXWin::CreateWnd() {
  ThxCustomControl::CreateWnd();
  FPresentPanel = new ZvPresentPanel(Widget());
  FPresentPanel->setGeometry(0, 0, std::max(ClientWidth(), 1), std::max(ClientHeight(), 1));
  FPresentPanel->OnExposed = [this] { Invalidate(); };
  FPresentPanel->show();
  Init();
}

void ThxDirectXWin::DestroyWnd() {
  Lock();
  // The context is dropped while the window it presents into still exists.
  FContext.reset();
  UnLock();
  FPresentPanel = nullptr;  // goes with the widget
  ThxCustomControl::DestroyWnd();
}

void ThxDirectXWin::Resize() {
  if (FPresentPanel) FPresentPanel->setGeometry(0, 0, std::max(ClientWidth(), 1), std::max(ClientHeight(), 1));
  ThxCustomControl::Resize();
}

void ThxDirectXWin::Init() {
  if (!HandleAllocated() || !FPresentPanel) {
    HandleNeeded();
    return;
  }
  IhxContextHandlePtr handle = ThxContextHandle::Create(ThxWindowHandle(FPresentPanel->NativeWindow()));
  IhxContextPtr context = ThxContext::Create();
  // Hooked up before InitContext, so a loss or change reported during it already reaches the
  // control.
  context->SetOnDeviceLost([this](IhxContext*) { DoDeviceLost(); });
  context->SetOnDeviceChanged([this](IhxContext*) { DoDeviceChanged(); });
  if (IhxContextInitParamsPtr params = context->GetInitParams()) {
    params->SetWantFlipMode(false);
    params->SetWantRetraceCheck(FOptions.VerticalRetrace);
    params->SetOutputHandle(handle);
    context->SetInitParams(params);
  }
  if (IhxContextDims* dims = context->GetDims()) {
    dims->SetZoomAuto(true);
    dims->SetZoomBorder(0);
    dims->SetZoomMin(0);
    dims->SetZoomMax(2.0f);
    if (FOutputSizeSet) dims->SetOutputSize(ThxVectorRectF::Create(FOutputSize));
  }
  Lock();
  FContext.reset();
  FContext = context;
  // The new context has not been told the window's size yet.
  FLastRect = TRect();
  UnLock();
  // Runs outside the lock with FContext already set, so a Paint on another thread may meet the new
  // context now and relies on GetValid to skip it.
  context->InitContext(nullptr);
  // A window made at its size hears that size, as the window system tells
  // a new window.
  Perform(WM_SIZE, 0, MakeLParamPoint(ClientWidth(), ClientHeight()));
  DoDirectXInit();
}

TRect ThxDirectXWin::OutputSize() const {
  if (FContext)
    if (IhxContextDims* dims = FContext->GetDims()) {
      const ThxVectorRectF r = dims->GetOutputSize();
      // The edges are rounded, not the width: Left 10.4 with Width 20.4 gives 10 and 31, since
      // 30.8 rounds up.
      return TRect(int(std::lround(r.Left)), int(std::lround(r.Top)), int(std::lround(r.Left + r.Width)),
                   int(std::lround(r.Top + r.Height)));
    }
  return FOutputSize;
}

void ThxDirectXWin::SetOutputSize(const TRect& Value) {
  if (Value == FOutputSize) return;
  FOutputSizeSet = true;
  FOutputSize = Value;
  if (FContext)
    if (IhxContextDims* dims = FContext->GetDims()) dims->SetOutputSize(ThxVectorRectF::Create(Value));
}

void ThxDirectXWin::Invalidate() {
  // exchange reads and sets the mark in one step, so of two threads invalidating together only one
  // posts.
  if (FInvalidated.exchange(true)) return;
  if (HandleAllocated()) PostMessage(Handle(), WM_PAINT, 0, 0);
}

void ThxDirectXWin::Paint() {
  // Cleared before drawing: an Invalidate that comes during the frame then posts a new WM_PAINT
  // instead of being swallowed.
  FInvalidated = false;
  ThxLockScope lock(FLock);
  if (!FContext || !FContext->GetValid()) return;
  FContext->ResetStates();
  FContext->ResetWorldMatrix();
  if (!FContext->BeginScene()) return;
  try {
    DoDirectXPaint();
  } catch (...) {
    // A scene once begun is ended even when a handler throws; the unfinished frame is not
    // presented.
    FContext->EndScene();
    throw;
  }
  FContext->EndScene();
  FContext->Present(false);
  FContext->EndRenderLoop(true);
}

void ThxDirectXWin::DoDeviceLost() {
  if (OnDeviceLost) OnDeviceLost(this);
}
void ThxDirectXWin::DoDeviceChanged() {
  if (OnDeviceChanged) OnDeviceChanged(this);
}
void ThxDirectXWin::DoDirectXInit() {
  if (OnDirectXInit) OnDirectXInit(this);
}
void ThxDirectXWin::DoDirectXPaint() {
  if (OnDirectXPaint) OnDirectXPaint(this);
}

void ThxDirectXWin::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
      WMSize(Message);
      return;
    case WM_ERASEBKGND:
      if (!FContext) ThxCustomControl::WndProc(Message);
      Message.Result = 1;
      return;
    case WM_PAINT:
      WMPaint(Message);
      return;
    default:
      ThxCustomControl::WndProc(Message);
  }
}

void ThxDirectXWin::WMSize(TMessage& Message) {
  if (FContext) {
    const TRect client(0, 0, ClientWidth(), ClientHeight());
    // Init blanks FLastRect, so a window remade at 800 x 600 passes this test although its size is
    // unchanged; a second WM_SIZE at 800 x 600 does not.
    if (!(client == FLastRect)) {
      FLastRect = client;
      ThxLockScope lock(FLock);
      // The chain's back buffer follows the window too: kept at the size
      // the window was made with, a window made small and grown later
      // showed only a corner of each frame, blown up.
      if (FContext) {
        FContext->Resize(float(client.Width()), float(client.Height()), uint32_t(PixelsPerInch()));
        if (IhxContextDims* dims = FContext->GetDims())
          dims->SetScreenSize(float(client.Width()), float(client.Height()), PixelsPerInch());
      }
    }
    // WParam 0 is SIZE_RESTORED, which Init sends too; the repaint is posted even for an unchanged
    // size and past Invalidate's mark.
    if (Message.WParam == 0 && HandleAllocated()) PostMessage(Handle(), WM_PAINT, 0, 0);
  }
  ThxCustomControl::WndProc(Message);
}

void ThxDirectXWin::WMPaint(TMessage& Message) {
  Message.Result = 1;
  if (FContext) {
    Paint();
    return;
  }
  FInvalidated = false;
  // The WM_PAINT messages posted in this class carry 0 here, so they fill nothing; only a message
  // that brings a canvas gets the colour.
  if (auto* canvas = reinterpret_cast<ThxCanvas*>(Message.WParam)) {
    canvas->Brush.Color = Color();
    canvas->FillRect(TRect(0, 0, ClientWidth(), ClientHeight()));
  }
}

}  // namespace zv
