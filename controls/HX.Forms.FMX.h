// The form base of the program's FireMonkey-style windows: a top-level
// QWidget that offers every window message to the message hook first,
// enforces its ThxConstraints through WM_GETMINMAXINFO, reports resize
// begin and end and scale changes through the default message manager, and
// can hold back a modal showing while its modal callback asks to wait.
//
// The modal wait blocks on the Qt loop (woken at least every 50 ms to ask
// the callback again) instead of spinning; it ends with mrCancel (2) when
// the program terminates or the form is freed meanwhile. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include <QWidget>

#include "HX.Constraints.FMX.h"
#include "HX.Messages.FMX.h"

namespace zv::fmx {

enum : int { mrNone = 0, mrOk = 1, mrCancel = 2 };

class ThxForm : public QWidget {
 public:
  using ThxOnModalCallBackEvent = std::function<void(ThxForm* Form, bool& Wait)>;

  explicit ThxForm(QWidget* AOwner = nullptr);
  ~ThxForm() override;

  bool Resizing() const { return FResizing; }
  ThxConstraints& Constraints() { return *FConstraints; }
  ThxOnModalCallBackEvent OnModalCallBack;
  std::function<void(ThxForm*)> OnResize;

  virtual bool DoModalCallBack();
  virtual bool GetWantProportionalSizing() { return Resizing(); }
  bool WantProportionalSizing() { return GetWantProportionalSizing(); }
  // DoModalCallBack of a form of this class; false for anything else.
  static bool InModalCallBack(QWidget* Form);

  // The window system began an interactive resize.
  virtual void StartWindowResize();
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);

  int ModalResult() const { return FModalResult; }
  void SetModalResult(int Value) { FModalResult = Value; }
  bool CanShowModal() const { return !isVisible() && !FModal; }
  // Waits while the modal callback asks, then shows the form modally and
  // answers its modal result.
  int hxShowModal();
  // Ends every modal wait and loop with mrCancel (program termination).
  static void TerminateModalLoops();
  static bool Terminated();
  // Tests: back to a running program.
  static void ResetTermination();

  // Shrinks and moves the form into the work area of its monitor when a
  // corner lies outside it.
  void CheckFitInMonitorWorkArea();
  // The text-height scale of the monitor the form is on.
  double WindowScale() const;
  // Asks WM_GETMINMAXINFO (through the hook) and applies the tracking sizes.
  void ApplyTrackingSize();

 protected:
  virtual void Resize();
  virtual void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF Pos) {}
  virtual void MouseMove(Qt::KeyboardModifiers Shift, QPointF Pos) {}
  virtual void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF Pos);
  virtual void MouseWheel(Qt::KeyboardModifiers Shift, int WheelDelta) {}
  virtual void MouseLeave() {}
  virtual void KeyDown(uint16_t& Key, char16_t& KeyChar, TShiftState Shift) {}
  virtual void KeyUp(uint16_t& Key, char16_t& KeyChar, TShiftState Shift) {}

  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Offers a message to the hook; false when a subscriber took it.
  bool Offer(uint32_t Msg, WPARAM WParam, LPARAM LParam);
  bool OfferMouse(uint32_t Msg, QMouseEvent* event);

  float FLastScale = -1;
  bool FResizing = false;
  bool FModal = false;
  int FModalResult = mrNone;
  std::unique_ptr<ThxConstraints> FConstraints;
};

}  // namespace zv::fmx
