// A control with a render context of its own on its window: the context
// is made when the window exists (and again whenever the window is made
// again), sized when the window is, and painted through events — each
// paint a scene between BeginScene and EndScene, then presented. Without a
// context the control shows its colour.
//
// Painting and resizing the context are kept apart by the control's lock,
// so a descendant may paint from another thread (the preview paints on
// its paint buffer's thread) while the main thread resizes. Invalidate
// only posts one WM_PAINT until that one is handled.
//
// On Linux the context presents into a native child window over the whole
// control that Qt never paints (ZvPresentPanel); its mouse and wheel
// events belong to the control.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include <QWidget>

#include "HX.Context.h"
#include "HX.Sync.h"
#include "HXctrl.Controls.VCL.h"

namespace zv {

// A native child window Qt never paints: what a render context presents
// into. Mouse and wheel events go on to the parent widget (the panel sits
// at its origin, so positions stay the same). X keeps nothing of a window
// that is unmapped or covered: when the window system asks for its
// contents again (an output shown by the Live button, a window mapped at
// last), OnExposed asks its owner for a new frame.
class ZvPresentPanel : public QWidget {
 public:
  explicit ZvPresentPanel(QWidget* Parent);
  QPaintEngine* paintEngine() const override { return nullptr; }
  // The window id the context handle names.
  uintptr_t NativeWindow();
  std::function<void()> OnExposed;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (OnExposed) OnExposed();
  }
  bool event(QEvent* Event) override;
};

class ThxDirectXWinOptions {
 public:
  bool BufferedOutput = false;
  bool PriorityBoost = false;
  bool ShrinkEffect = true;
  bool VerticalRetrace = false;
};

class ThxDirectXWin : public ThxCustomControl {
 public:
  explicit ThxDirectXWin(ThxComponent* AOwner);
  ~ThxDirectXWin() override;

  // Without a window only asks for one (making it runs Init again).
  virtual void Init();
  void Lock() { FLock.Acquire(); }
  void UnLock() { FLock.Release(); }
  // Clears the invalidated mark and renders one frame.
  void Paint();
  using ThxCustomControl::Paint;
  void Invalidate() override;
  bool Invalidated() const { return FInvalidated; }

  const IhxContextPtr& Context() const { return FContext; }
  ThxDirectXWinOptions& Options() { return FOptions; }
  TRect OutputSize() const;
  void SetOutputSize(const TRect& Value);
  ZvPresentPanel* PresentPanel() const { return FPresentPanel; }

  ThxNotifyEvent OnDeviceLost, OnDeviceChanged, OnDirectXInit, OnDirectXPaint;

  void WndProc(TMessage& Message) override;

 protected:
  virtual void DoDeviceLost();
  virtual void DoDeviceChanged();
  virtual void DoDirectXInit();
  virtual void DoDirectXPaint();
  virtual bool GetBufferedOutput() { return FOptions.BufferedOutput; }
  void CreateWnd() override;
  void DestroyWnd() override;
  void Resize() override;

  IhxContextPtr FContext;
  ThxCriticalSection FLock;
  TRect FLastRect;
  // Set by the main thread's Invalidate, cleared by a paint on the paint
  // buffer's thread as well.
  std::atomic<bool> FInvalidated{false};
  ThxDirectXWinOptions FOptions;
  bool FOutputSizeSet = false;
  TRect FOutputSize;

 private:
  void WMSize(TMessage& Message);
  void WMPaint(TMessage& Message);
  ZvPresentPanel* FPresentPanel = nullptr;
};

}  // namespace zv
