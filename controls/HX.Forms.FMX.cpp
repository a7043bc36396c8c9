/*
 * Translates Qt events into window messages, offers them to the message hook and calls the form's
 * virtual handlers only when no subscriber took the message. Resizing and scale changes go out
 * through the default message manager instead. hxShowModal first waits on the modal callback and
 * then runs a nested event loop that polls the modal result, the form's visibility and a
 * termination flag shared by all forms.
 */
#include "HX.Forms.FMX.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <atomic>

#include "HX.Controls.h"
#include "HX.DPIHelper.VCL.h"
#include "HX.Screens.h"

namespace zv::fmx {
namespace {

// Stays set until ResetTermination, so an hxShowModal started after termination returns mrCancel
// without showing the form.
std::atomic<bool> g_terminated{false};

WPARAM MouseKeys(QMouseEvent* e) {
  WPARAM k = 0;
  if (e->buttons() & Qt::LeftButton) k |= MK_LBUTTON;
  if (e->buttons() & Qt::RightButton) k |= MK_RBUTTON;
  if (e->buttons() & Qt::MiddleButton) k |= MK_MBUTTON;
  if (e->modifiers() & Qt::ShiftModifier) k |= MK_SHIFT;
  if (e->modifiers() & Qt::ControlModifier) k |= MK_CONTROL;
  return k;
}

// The down, up and double-click messages repeat for left, right and middle, so the same action
// lies 3 apart: WM_LBUTTONDOWN 0x201 gives 0x204 for right and 0x207 for middle. Other buttons
// give 0.
uint32_t ButtonMsg(Qt::MouseButton b, uint32_t left) {
  switch (b) {
    case Qt::LeftButton: return left;
    case Qt::RightButton: return left + 3;
    case Qt::MiddleButton: return left + 6;
    default: return 0;
  }
}

}  // namespace

ThxForm::ThxForm(QWidget* AOwner) : QWidget(AOwner, Qt::Window), FConstraints(std::make_unique<ThxConstraints>(this)) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

ThxForm::~ThxForm() {
  // The constraints go after the form: unbind them first so that they no
  // longer call into it.
  FConstraints->SetForm(nullptr);
}

bool ThxForm::DoModalCallBack() {
  // Wait starts out true when a callback is set, so the callback has to clear it to let the form
  // show. Without a callback there is no wait.
  bool wait = static_cast<bool>(OnModalCallBack);
  if (OnModalCallBack) OnModalCallBack(this, wait);
  return wait;
}

bool ThxForm::InModalCallBack(QWidget* Form) {
  auto* form = dynamic_cast<ThxForm*>(Form);
  return form && form->DoModalCallBack();
}

void ThxForm::TerminateModalLoops() { g_terminated = true; }
bool ThxForm::Terminated() { return g_terminated.load(); }
void ThxForm::ResetTermination() { g_terminated = false; }

int ThxForm::hxShowModal() {
  // The callback and the events processed below may free the form, so self is checked before
  // members are touched again.
  QPointer<ThxForm> self(this);
  {
    // Wake the loop now and then, so that a callback waiting for something
    // without events is asked again.
    QTimer wake;
    wake.start(50);
    while (self && !Terminated() && InModalCallBack(this))
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  if (!self || Terminated()) return mrCancel;
  // A result set during the wait ends the call with that result, without the form ever being
  // shown.
  if (FModalResult != mrNone) {
    int r = FModalResult;
    FModalResult = mrNone;
    return r;
  }
  FModal = true;
  setWindowModality(Qt::ApplicationModal);
  show();
  QEventLoop loop;
  QTimer wake;
  // SetModalResult only stores a value; this check every 20 ms is what notices it and ends the
  // loop.
  QObject::connect(&wake, &QTimer::timeout, &loop, [&] {
    if (!self || Terminated() || self->FModalResult != mrNone || !self->isVisible()) loop.quit();
  });
  wake.start(20);
  loop.exec();
  if (!self) return mrCancel;
  FModal = false;
  hide();
  setWindowModality(Qt::NonModal);
  // Termination wins over a stored result, and a form hidden without a result counts as mrCancel.
  // The result is then cleared so that the next showing does not end at once.
  int r = Terminated() ? mrCancel : (FModalResult != mrNone ? FModalResult : mrCancel);
  FModalResult = mrNone;
  return r;
}

void ThxForm::closeEvent(QCloseEvent* event) {
  // Keeps a result that was set before closing; only a modal form closed without one becomes
  // mrCancel.
  if (FModal && FModalResult == mrNone) FModalResult = mrCancel;
  QWidget::closeEvent(event);
}

double ThxForm::WindowScale() const {
  return GetScaleForDPI(MonitorPPIFromRect(FromQRect(geometry())));
}

void ThxForm::Resize() {
  float scale = static_cast<float>(WindowScale());
  // -1 means no scale is known yet, so the first sizing only records it. A later change, say from
  // 1 to 1.5, sends the message.
  if (FLastScale != -1 && scale != FLastScale) {
    ThxScaleChangedMessage m(this);
    ThxMessageManager::DefaultManager().SendMessage(nullptr, m);
  }
  FLastScale = scale;
  if (OnResize) OnResize(this);
}

void ThxForm::StartWindowResize() {
  FResizing = true;
  ThxMessageSizeBegin m;
  ThxMessageManager::DefaultManager().SendMessage(this, m);
}

// Ends what StartWindowResize began; a release without it sends nothing. An override must call
// this one, or Resizing stays true.
void ThxForm::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, QPointF) {
  if (!FResizing) return;
  FResizing = false;
  ThxMessageSizeEnd m;
  ThxMessageManager::DefaultManager().SendMessage(this, m);
}

void ThxForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) { setGeometry(ALeft, ATop, AWidth, AHeight); }

void ThxForm::CheckFitInMonitorWorkArea() {
  const TRect bounds = FromQRect(geometry());
  const TRect fitted = ThxScreens::FitIntoWorkArea(bounds);
  if (!(fitted == bounds)) SetBounds(fitted.Left, fitted.Top, fitted.Width(), fitted.Height());
}

// Starts from Qt's widest limits, which stand if nobody changes them. The hook's subscribers write
// into info through the pointer, and the values are applied whether or not one of them took the
// message.
void ThxForm::ApplyTrackingSize() {
  MINMAXINFO info;
  info.ptMinTrackSize = {0, 0};
  info.ptMaxTrackSize = {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
  Offer(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  setMinimumSize(info.ptMinTrackSize.X, info.ptMinTrackSize.Y);
  setMaximumSize(info.ptMaxTrackSize.X, info.ptMaxTrackSize.Y);
}

bool ThxForm::Offer(uint32_t Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m{Msg, WParam, LParam, 0};
  return ThxMessageHook::ProcessMessage(this, m);
}

bool ThxForm::OfferMouse(uint32_t Msg, QMouseEvent* event) {
  // A button without a message of its own is not offered, but still reaches the form's handler.
  if (Msg == 0) return true;
  QPoint p = event->position().toPoint();
  return Offer(Msg, MouseKeys(event), MakeLParamPoint(p.x(), p.y()));
}

bool ThxForm::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
      if (!Offer(WM_NCACTIVATE, event->type() == QEvent::WindowActivate ? 1 : 0, 0)) return true;
      break;
    case QEvent::ApplicationStateChange:
      if (!Offer(WM_ACTIVATEAPP, QGuiApplication::applicationState() == Qt::ApplicationActive ? 1 : 0, 0)) return true;
      break;
    case QEvent::Show:
      // Reads the limits afresh at each show, before QWidget handles the event.
      ApplyTrackingSize();
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

void ThxForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Resize();
}

void ThxForm::mousePressEvent(QMouseEvent* event) {
  if (OfferMouse(ButtonMsg(event->button(), WM_LBUTTONDOWN), event))
    MouseDown(event->button(), event->modifiers(), event->position());
}

void ThxForm::mouseReleaseEvent(QMouseEvent* event) {
  if (OfferMouse(ButtonMsg(event->button(), WM_LBUTTONUP), event))
    MouseUp(event->button(), event->modifiers(), event->position());
}

// The second press of a double click reaches MouseDown like a first one; only the offered message
// differs.
void ThxForm::mouseDoubleClickEvent(QMouseEvent* event) {
  if (OfferMouse(ButtonMsg(event->button(), WM_LBUTTONDBLCLK), event))
    MouseDown(event->button(), event->modifiers(), event->position());
}

void ThxForm::mouseMoveEvent(QMouseEvent* event) {
  if (OfferMouse(WM_MOUSEMOVE, event)) MouseMove(event->modifiers(), event->position());
}

void ThxForm::wheelEvent(QWheelEvent* event) {
  QPoint p = event->position().toPoint();
  int delta = event->angleDelta().y();
  // The delta travels in the high word. Going through uint16_t keeps a negative one inside it:
  // -120 becomes 0xFF88, so WParam is 0xFF880000.
  if (Offer(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16, MakeLParamPoint(p.x(), p.y())))
    MouseWheel(event->modifiers(), delta);
}

void ThxForm::leaveEvent(QEvent*) { MouseLeave(); }

void ThxForm::keyPressEvent(QKeyEvent* event) {
  TShiftState shift = QtModifiersToShift(static_cast<int>(event->modifiers()));
  uint16_t key = QtKeyToVK(event->key(), static_cast<int>(event->modifiers()));
  // Only the first UTF-16 unit of the text is passed on; keys without text give 0.
  char16_t ch = event->text().isEmpty() ? 0 : event->text().at(0).unicode();
  uint32_t msg = (shift & platform::ssAlt) ? WM_SYSKEYDOWN : WM_KEYDOWN;
  TMessage m{msg, key, 1, 0};
  if (!ThxMessageHook::ProcessMessageKey(this, m, shift, ch, key, msg)) return;
  KeyDown(key, ch, shift);
}

void ThxForm::keyReleaseEvent(QKeyEvent* event) {
  TShiftState shift = QtModifiersToShift(static_cast<int>(event->modifiers()));
  uint16_t key = QtKeyToVK(event->key(), static_cast<int>(event->modifiers()));
  // A release carries no character, so the hook and KeyUp start from 0.
  char16_t ch = 0;
  uint32_t msg = (shift & platform::ssAlt) ? WM_SYSKEYUP : WM_KEYUP;
  TMessage m{msg, key, 1, 0};
  if (!ThxMessageHook::ProcessMessageKey(this, m, shift, ch, key, msg)) return;
  KeyUp(key, ch, shift);
}

}  // namespace zv::fmx
