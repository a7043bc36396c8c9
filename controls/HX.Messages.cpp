#include "HX.Messages.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "HX.Controls.h"
#include "Platform.MainThread.h"

namespace zv {
namespace {

std::unordered_map<HWND, ThxWinControl*>& Handles() {
  static std::unordered_map<HWND, ThxWinControl*> handles;
  return handles;
}

std::atomic<int> g_beeps{0};
TShiftState g_shift = 0;

struct PostedMessage {
  HWND Handle;
  TMessage Message;
};
using PostedEntry = std::shared_ptr<PostedMessage>;

// Posted messages not yet delivered, oldest first. Each also has its own
// call queued on the Qt loop; an entry taken out early (a filtered delivery
// or removal) leaves that call with nothing to do.
std::list<PostedEntry>& Posted() {
  static std::list<PostedEntry> posted;
  return posted;
}

bool TakePosted(const PostedEntry& Entry) {
  auto& posted = Posted();
  // The loop delivers in posting order, so the entry is nearly always first.
  if (!posted.empty() && posted.front() == Entry) {
    posted.pop_front();
    return true;
  }
  for (auto it = posted.begin(); it != posted.end(); ++it)
    if (*it == Entry) {
      posted.erase(it);
      return true;
    }
  return false;
}

void DeliverPosted(const PostedMessage& Entry) {
  // Nothing may leave through Qt's loop: the queue's handler reports it.
  try {
    SendMessage(Entry.Handle, Entry.Message.Msg, Entry.Message.WParam, Entry.Message.LParam);
  } catch (...) {
    platform::HandleQueueException(std::current_exception());
  }
}

// The entries waiting now that the filter accepts, taken out of the queue.
std::vector<PostedEntry> TakeMatching(const std::function<bool(const TMessage&)>& Filter) {
  std::vector<PostedEntry> taken;
  auto& posted = Posted();
  for (auto it = posted.begin(); it != posted.end();) {
    if (Filter((*it)->Message)) {
      taken.push_back(*it);
      it = posted.erase(it);
    } else {
      ++it;
    }
  }
  return taken;
}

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
  auto entry = std::make_shared<PostedMessage>(PostedMessage{Handle, TMessage{Msg, WParam, LParam, 0}});
  Posted().push_back(entry);
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [entry] {
        if (TakePosted(entry)) DeliverPosted(*entry);
      },
      Qt::QueuedConnection);
  return true;
}

int PendingPostedMessages() { return static_cast<int>(Posted().size()); }

int DispatchPostedMessages(const std::function<bool(const TMessage&)>& Filter) {
  const std::vector<PostedEntry> taken = TakeMatching(Filter);
  for (const PostedEntry& entry : taken) DeliverPosted(*entry);
  return static_cast<int>(taken.size());
}

int RemovePostedMessages(const std::function<bool(const TMessage&)>& Filter) {
  return static_cast<int>(TakeMatching(Filter).size());
}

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
