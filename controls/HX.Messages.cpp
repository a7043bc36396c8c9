#include "HX.Messages.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <unordered_map>

#include "HX.Controls.h"
#include "Platform.MainThread.h"

namespace zv {
namespace {

std::unordered_map<HWND, ThxWinControl*>& Handles() {
  static std::unordered_map<HWND, ThxWinControl*> handles;
  return handles;
}

std::atomic<int> g_beeps{0};
int g_posted = 0;  // posted messages not yet delivered
TShiftState g_shift = 0;

}  // namespace

void DisposeTimer(QTimer* Timer) {
  // A timer may be killed from its own WM_TIMER: stop it now, free it later.
  Timer->stop();
  Timer->disconnect();
  Timer->deleteLater();
}

HWND NewHandleNumber() {
  // Never reused within a run; starts high so that no small number (a
  // stray integer, a boolean) ever names a window.
  static HWND next = 0x10000;
  return next += 4;
}

void RegisterHandle(HWND Handle, ThxWinControl* Control) { Handles()[Handle] = Control; }
void UnregisterHandle(HWND Handle) { Handles().erase(Handle); }

void SetKeyboardShiftState(TShiftState State) { g_shift = State; }
TShiftState KeyboardShiftState() { return g_shift; }

ThxWinControl* FindControl(HWND Handle) {
  auto it = Handles().find(Handle);
  return it == Handles().end() ? nullptr : it->second;
}

LRESULT SendMessage(HWND Handle, uint32_t Msg, WPARAM WParam, LPARAM LParam) {
  ThxWinControl* c = FindControl(Handle);
  return c ? c->Perform(Msg, WParam, LParam) : 0;
}

bool PostMessage(HWND Handle, uint32_t Msg, WPARAM WParam, LPARAM LParam) {
  if (!FindControl(Handle) || !QCoreApplication::instance()) return false;
  // Looked up again at delivery: a control freed meanwhile gets nothing.
  ++g_posted;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [=] {
        --g_posted;
        // Nothing may leave through Qt's loop: the queue's handler reports it.
        try {
          SendMessage(Handle, Msg, WParam, LParam);
        } catch (...) {
          platform::HandleQueueException(std::current_exception());
        }
      },
      Qt::QueuedConnection);
  return true;
}

int PendingPostedMessages() { return g_posted; }

uintptr_t SetTimer(HWND Handle, uintptr_t IDEvent, uint32_t Elapse) {
  ThxWinControl* c = FindControl(Handle);
  if (!c) return 0;
  QTimer*& timer = c->FTimers[IDEvent];
  if (!timer) {
    timer = new QTimer();
    QObject::connect(timer, &QTimer::timeout, [Handle, IDEvent] { SendMessage(Handle, WM_TIMER, IDEvent, 0); });
  }
  timer->start(static_cast<int>(Elapse));
  return IDEvent;
}

bool KillTimer(HWND Handle, uintptr_t IDEvent) {
  ThxWinControl* c = FindControl(Handle);
  if (!c) return false;
  auto it = c->FTimers.find(IDEvent);
  if (it == c->FTimers.end()) return false;
  DisposeTimer(it->second);
  c->FTimers.erase(it);
  return true;
}

void MessageBeep(uint32_t) {
  ++g_beeps;
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

int MessageBeepCount() { return g_beeps.load(); }

}  // namespace zv
