/*
 * Turns the raw window messages of a form into typed hook messages and delivers them through the
 * default message manager. Subscribing raises a counter for the event type. ProcessMessage and
 * ProcessMessageKey read these counters first, so a message nobody listens for costs a few
 * comparisons and goes on to the form. Otherwise they classify the message, fill a hook object on
 * the stack and send it synchronously. The listeners' Handled flag, inverted, becomes the result.
 */
#include "HX.MessageHook.FMX.h"

#include <QCursor>
#include <QWidget>

#include "HX.DPIHelper.VCL.h"
#include "HX.Forms.FMX.h"

namespace zv {
namespace {

// Indexed by ThxEventType.
std::atomic<int> g_counters[6];
std::atomic<int> g_built{0};

// The manager matches the exact class, so this mapping must agree with the class ProcessMessage
// builds for the same event. The default serves etGetMinMaxInfo; callers filter with IsOther
// first.
std::type_index OtherClass(ThxEventType EventType) {
  switch (EventType) {
    case etActivateNC: return typeid(ThxHookMsgActNC);
    case etActivateApp: return typeid(ThxHookMsgActApp);
    default: return typeid(ThxHookMsgGetMinMaxInfo);
  }
}

bool IsOther(ThxEventType EventType) {
  return EventType == etActivateNC || EventType == etActivateApp || EventType == etGetMinMaxInfo;
}

template <typename T>
int SubscribeCounted(ThxEventType EventType, std::type_index MessageClass, ThxMessageHook::Handler<T> Listener) {
  // T may be a base of MessageClass: SubscribeOther listens with ThxHookMsgOther under, say,
  // ThxHookMsgActApp. The cast holds because only messages of that class arrive here.
  int id = ThxMessageManager::DefaultManager().Subscribe(
      MessageClass, [Listener](const void* s, ThxMessageBase& m) { Listener(s, static_cast<T&>(m)); });
  ++g_counters[EventType];
  return id;
}

void UnsubscribeCounted(ThxEventType EventType, std::type_index MessageClass, int Id, bool Immediate) {
  // Id must be given with the event type it was subscribed under; under another class nothing is
  // found and the count stays.
  if (ThxMessageManager::DefaultManager().Unsubscribe(MessageClass, Id, Immediate)) --g_counters[EventType];
}

// Setting Handled does not stop the delivery: later listeners still run and may reset it, so the
// last value decides. Message lives only for this call, so listeners must not keep a reference.
template <typename T>
bool Deliver(fmx::ThxForm* Form, T& Message) {
  ++g_built;
  ThxMessageManager::DefaultManager().SendMessage(Form, Message);
  return !Message.Handled();
}

bool IsNonClientMouse(uint32_t Msg) { return Msg >= WM_NCMOUSEMOVE && Msg <= WM_NCMBUTTONDBLCLK; }

}  // namespace

int ThxMessageHook::SubscribeOther(ThxEventType EventType, Handler<ThxHookMsgOther> Listener) {
  // Real ids start at 1, so 0 never names a subscription.
  if (!IsOther(EventType)) return 0;
  return SubscribeCounted(EventType, OtherClass(EventType), std::move(Listener));
}

void ThxMessageHook::UnsubscribeOther(int Id, ThxEventType EventType, bool Immediate) {
  if (IsOther(EventType)) UnsubscribeCounted(EventType, OtherClass(EventType), Id, Immediate);
}

int ThxMessageHook::SubscribeKey(Handler<ThxHookMsgKey> Listener) {
  return SubscribeCounted(etKey, typeid(ThxHookMsgKey), std::move(Listener));
}

void ThxMessageHook::UnsubscribeKey(int Id, bool Immediate) { UnsubscribeCounted(etKey, typeid(ThxHookMsgKey), Id, Immediate); }

int ThxMessageHook::SubscribeMouse(Handler<ThxHookMsgMouse> Listener) {
  return SubscribeCounted(etMouse, typeid(ThxHookMsgMouse), std::move(Listener));
}

void ThxMessageHook::UnsubscribeMouse(int Id, bool Immediate) {
  UnsubscribeCounted(etMouse, typeid(ThxHookMsgMouse), Id, Immediate);
}

int ThxMessageHook::SubscriberCount(ThxEventType EventType) { return g_counters[EventType].load(); }

int ThxMessageHook::MessagesBuilt() { return g_built.load(); }

bool ThxMessageHook::ProcessMessage(fmx::ThxForm* Form, TMessage& Message) {
  // Keys are left out because they arrive through ProcessMessageKey.
  if (g_counters[etActivateNC] == 0 && g_counters[etActivateApp] == 0 && g_counters[etGetMinMaxInfo] == 0 &&
      g_counters[etMouse] == 0)
    return true;
  uint32_t msg = Message.Msg;
  ThxEventType type;
  if (msg == WM_ACTIVATEAPP) type = etActivateApp;
  else if (msg == WM_GETMINMAXINFO) type = etGetMinMaxInfo;
  else if (msg == WM_NCACTIVATE) type = etActivateNC;
  else if (IsNonClientMouse(msg) || (msg >= WM_MOUSEMOVE && msg <= WM_MOUSEHWHEEL)) type = etMouse;
  else return true;

  switch (type) {
    case etActivateApp:
      if (g_counters[type] == 0) return true;
      {
        ThxHookMsgActApp m(type, Form, Message);
        return Deliver(Form, m);
      }
    case etActivateNC:
      if (g_counters[type] == 0) return true;
      {
        ThxHookMsgActNC m(type, Form, Message);
        return Deliver(Form, m);
      }
    case etGetMinMaxInfo:
      if (g_counters[type] == 0) return true;
      {
        ThxHookMsgGetMinMaxInfo m(type, Form, Message);
        return Deliver(Form, m);
      }
    default:
      break;
  }
  if (g_counters[etMouse] == 0) return true;
  ThxHookMsgMouse m(Form, Message);
  bool nc = IsNonClientMouse(msg);
  // The client and non-client button messages share one order: move, then
  // down, up, double click for left, right and middle.
  uint32_t rel = nc ? msg - WM_NCMOUSEMOVE : msg - WM_MOUSEMOVE;
  m.FMouseType = nc ? mtNC : mtNorm;
  // WM_RBUTTONUP gives rel 5: kind 4 % 3 = 1 (up), button 4 / 3 = 1 (right). Moves (0) and client
  // wheel messages (10 and above) keep msOther and mbNone.
  if (rel >= 1 && rel <= 9) {
    int kind = (rel - 1) % 3;  // 0 down, 1 up, 2 double click
    int button = (rel - 1) / 3;
    m.FMouseState = kind == 1 ? msUp : kind == 0 ? msDown : msOther;
    m.FButton = static_cast<ThxMouseButton>(button);
    if (kind == 2) m.FShiftState |= platform::ssDouble;
    m.FShiftState |= button == 0 ? platform::ssLeft : button == 1 ? platform::ssRight : platform::ssMiddle;
  }
  // In non-client mouse messages WParam carries a hit-test code, not key flags.
  if (!nc) {
    WPARAM keys = Message.WParam;
    if (keys & MK_SHIFT) m.FShiftState |= platform::ssShift;
    if (keys & MK_CONTROL) m.FShiftState |= platform::ssCtrl;
  }
  QPoint screen = QCursor::pos();
  m.FScreenPos = TPoint(screen.x(), screen.y());
  if (Form) {
    // With a scale of 1.5, local x 300 becomes form x 200.
    QPoint local = Form->mapFromGlobal(screen);
    double scale = Form->WindowScale();
    m.FFormPos = TPointF(static_cast<float>(local.x() / scale), static_cast<float>(local.y() / scale));
    // Over the bare form there is no child, so FControl stays null.
    if (QWidget* hit = Form->childAt(local)) {
      m.FControl = hit;
      QPoint p = hit->mapFrom(Form, local);
      m.FControlPos = TPointF(static_cast<float>(p.x()), static_cast<float>(p.y()));
    }
  }
  return Deliver(Form, m);
}

bool ThxMessageHook::ProcessMessageKey(fmx::ThxForm* Form, TMessage& Message, TShiftState ShiftState, char16_t Ch,
                                       uint16_t Key, uint32_t Msg) {
  if (g_counters[etKey] == 0) return true;
  ThxKeyType type = Msg >= WM_SYSKEYDOWN && Msg <= WM_SYSDEADCHAR ? ktSys : ktNorm;
  // Character messages are not key-ups and so count as ksDown.
  ThxKeyState state = Msg == WM_KEYUP || Msg == WM_SYSKEYUP ? ksUp : ksDown;
  ThxHookMsgKey m(Form, Message, state, type, ShiftState, Key, Ch);
  return Deliver(Form, m);
}

}  // namespace zv
