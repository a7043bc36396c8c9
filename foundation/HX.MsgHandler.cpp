/*
 * Wraps each message with its handle in a ThxMsgHandleMsg and either delivers it at once or puts
 * it on one queue that is drained on the main thread. Member and static send forms meet in the
 * Do...Msg methods, then in DispatchMsg, which picks the route by kind; Drain and Deliver bring
 * the message to the handle, which runs its event or the carried method while connected. The
 * global handler is counted by users, so each InitializeHXMsgHandler needs its
 * FinalizeHXMsgHandler.
 */
#include "HX.MsgHandler.h"

#include <utility>

#include "Platform.MainThread.h"

namespace zv {

// ---- ThxMsgHandleMsg -----------------------------------------------------

ThxMsgHandleMsg::ThxMsgHandleMsg(int64_t msg, int64_t wParam, int64_t lParam)
    : FMsg(msg), FwParam(wParam), FlParam(lParam) {}

TOmniValue ThxMsgHandleMsg::GetOmniValue() const {
  std::lock_guard lock(FLock);
  return FOmniValue;
}
void ThxMsgHandleMsg::SetOmniValue(const TOmniValue& value) {
  std::lock_guard lock(FLock);
  FOmniValue = value;
}
IhxMsgHandlePtr ThxMsgHandleMsg::GetHandle() const {
  std::lock_guard lock(FLock);
  return FIHandle;
}
void ThxMsgHandleMsg::SetHandle(IhxMsgHandlePtr handle) {
  // Being declared before the guard, it dies after the unlock; dropping the last reference runs
  // the handle's destructor, which takes that handle's own lock.
  IhxMsgHandlePtr old;  // released outside the lock
  std::lock_guard lock(FLock);
  old = std::exchange(FIHandle, std::move(handle));
}
TMethod ThxMsgHandleMsg::GetMethod() const {
  std::lock_guard lock(FLock);
  return FMethod;
}
void ThxMsgHandleMsg::SetMethod(TMethod method) {
  std::lock_guard lock(FLock);
  FMethod = std::move(method);
}

// ---- The global handler --------------------------------------------------

namespace {
std::mutex& GlobalLock() {
  static std::mutex m;
  return m;
}
IhxMsgHandlerPtr& GlobalSlot() {
  // Never deleted, so that late callers during static destruction still find a valid slot.
  static auto* slot = new IhxMsgHandlerPtr;
  return *slot;
}
int& GlobalUsers() {
  static int users = 0;
  return users;
}
}  // namespace

// The returned reference keeps the handler alive through the caller's use, even if
// FinalizeHXMsgHandler empties the slot meanwhile.
IhxMsgHandlerPtr GlobalMsgHandler() {
  std::lock_guard lock(GlobalLock());
  return GlobalSlot();
}

void InitializeHXMsgHandler() {
  std::lock_guard lock(GlobalLock());
  if (GlobalUsers()++ == 0) GlobalSlot() = std::make_shared<ThxMsgHandler>();
}

void FinalizeHXMsgHandler() {
  IhxMsgHandlerPtr old;  // released outside the lock
  std::lock_guard lock(GlobalLock());
  if (GlobalUsers() == 0 || --GlobalUsers() > 0) return;
  old.swap(GlobalSlot());
}

// ---- ThxMsgHandle --------------------------------------------------------

ThxMsgHandle::~ThxMsgHandle() { Disconnect(); }

void ThxMsgHandle::Connect() {
  std::lock_guard lock(FLock);
  FConnected = true;
}

void ThxMsgHandle::ConnectEvent(ThxMsgHandlerEvent event) {
  std::lock_guard lock(FLock);
  FOnMsgEvent = std::move(event);
  FConnected = true;
}

// Messages already queued for this handle are not removed; they are dropped when their turn comes,
// because delivery checks FConnected.
void ThxMsgHandle::Disconnect() {
  std::lock_guard lock(FLock);
  FOnMsgEvent = nullptr;
  FConnected = false;
}

// Leaves the connected state alone: an event set on an unconnected handle gets nothing until
// Connect is called.
void ThxMsgHandle::SetOnMsgEvent(ThxMsgHandlerEvent event) {
  std::lock_guard lock(FLock);
  FOnMsgEvent = std::move(event);
}

bool ThxMsgHandle::Connected() {
  std::lock_guard lock(FLock);
  return FConnected;
}

void ThxMsgHandle::DispatchMsg(const IhxMsgHandleMsgPtr& msg) {
  // Held while the event runs, which makes Disconnect on another thread wait. The mutex is
  // recursive, so an event can disconnect its own handle without blocking.
  std::lock_guard lock(FLock);
  if (!FConnected || !FOnMsgEvent) return;
  ThxMsgHandlerEvent event = FOnMsgEvent;  // the event may replace itself
  event(msg);
}

// Needs a connection but no event, so a handle from NewMethodHandle can run methods while messages
// without one are dropped in DispatchMsg.
void ThxMsgHandle::CallMethod(const TMethod& method) {
  std::lock_guard lock(FLock);
  if (FConnected && method) method();
}

// Defines the three overloads of one send form. shared_from_this puts an owning reference into the
// message, so the handle must itself be held by a shared_ptr; on any other object it throws
// std::bad_weak_ptr. Without a global handler the message is dropped silently.
#define ZV_HANDLE_FORMS(Name, Kind)                                                              \
  void ThxMsgHandle::Name(int64_t msg, int64_t wParam, int64_t lParam) {                         \
    if (auto h = GlobalMsgHandler()) h->DoParamsMsg(shared_from_this(), Kind, msg, wParam, lParam); \
  }                                                                                              \
  void ThxMsgHandle::Name(uint16_t msgId, const TOmniValue& value) {                             \
    if (auto h = GlobalMsgHandler()) h->DoOmniMsg(shared_from_this(), Kind, msgId, value);       \
  }                                                                                              \
  void ThxMsgHandle::Name(TMethod method) {                                                      \
    if (auto h = GlobalMsgHandler()) h->DoMethodMsg(shared_from_this(), Kind, std::move(method)); \
  }

ZV_HANDLE_FORMS(Queue, ThxMsgKind::Queue)
ZV_HANDLE_FORMS(Direct, ThxMsgKind::Direct)
ZV_HANDLE_FORMS(PostMessage, ThxMsgKind::Post)
ZV_HANDLE_FORMS(SendMessage, ThxMsgKind::Send)
#undef ZV_HANDLE_FORMS

// ---- ThxMsgHandler: static operations ------------------------------------

IhxMsgHandlePtr ThxMsgHandler::CreateMsgHandle(ThxMsgHandlerEvent event) {
  auto h = GlobalMsgHandler();
  return h ? h->NewMsgHandle(std::move(event)) : nullptr;
}

IhxMsgHandlePtr ThxMsgHandler::CreateMethodHandle() {
  auto h = GlobalMsgHandler();
  return h ? h->NewMethodHandle() : nullptr;
}

void ThxMsgHandler::RemoveHandle(IhxMsgHandlePtr& handle) {
  if (!handle) return;
  // Resetting alone would not stop deliveries, since queued messages hold references of their own
  // and would keep the handle alive and connected.
  handle->Disconnect();
  handle.reset();
}

#define ZV_STATIC_FORMS(Name, Kind)                                                                   \
  void ThxMsgHandler::Name(const IhxMsgHandlePtr& handle, int64_t msg, int64_t wParam, int64_t lParam) { \
    if (!handle) return;                                                                              \
    if (auto h = GlobalMsgHandler()) h->DoParamsMsg(handle, Kind, msg, wParam, lParam);               \
  }                                                                                                   \
  void ThxMsgHandler::Name(const IhxMsgHandlePtr& handle, uint16_t msgId, const TOmniValue& value) {  \
    if (!handle) return;                                                                              \
    if (auto h = GlobalMsgHandler()) h->DoOmniMsg(handle, Kind, msgId, value);                        \
  }                                                                                                   \
  void ThxMsgHandler::Name(const IhxMsgHandlePtr& handle, TMethod method) {                           \
    if (!handle) return;                                                                              \
    if (auto h = GlobalMsgHandler()) h->DoMethodMsg(handle, Kind, std::move(method));                 \
  }

ZV_STATIC_FORMS(Queue, ThxMsgKind::Queue)
ZV_STATIC_FORMS(Direct, ThxMsgKind::Direct)
ZV_STATIC_FORMS(PostMessage, ThxMsgKind::Post)
ZV_STATIC_FORMS(SendMessage, ThxMsgKind::Send)
#undef ZV_STATIC_FORMS

// ---- ThxMsgHandler: instance operations ----------------------------------

IhxMsgHandlePtr ThxMsgHandler::NewMethodHandle() {
  auto h = std::make_shared<ThxMsgHandle>();
  h->Connect();
  return h;
}

IhxMsgHandlePtr ThxMsgHandler::NewMsgHandle(ThxMsgHandlerEvent event) {
  auto h = std::make_shared<ThxMsgHandle>();
  h->ConnectEvent(std::move(event));
  return h;
}

void ThxMsgHandler::DoParamsMsg(const IhxMsgHandlePtr& handle, ThxMsgKind kind, int64_t msg, int64_t wParam,
                                int64_t lParam) {
  auto m = std::make_shared<ThxMsgHandleMsg>(msg, wParam, lParam);
  m->SetHandle(handle);
  DispatchMsg(m, kind);
}

void ThxMsgHandler::DoOmniMsg(const IhxMsgHandlePtr& handle, ThxMsgKind kind, uint16_t msgId,
                              const TOmniValue& value) {
  // The 16-bit id travels in the message number, and both parameters stay 0.
  auto m = std::make_shared<ThxMsgHandleMsg>(msgId, 0, 0);
  m->SetOmniValue(value);
  m->SetHandle(handle);
  DispatchMsg(m, kind);
}

void ThxMsgHandler::DoMethodMsg(const IhxMsgHandlePtr& handle, ThxMsgKind kind, TMethod method) {
  // The numbers are unused here; Deliver recognises this form by its non-empty method.
  auto m = std::make_shared<ThxMsgHandleMsg>(0, 0, 0);
  m->SetMethod(std::move(method));
  m->SetHandle(handle);
  DispatchMsg(m, kind);
}

namespace {

void Deliver(const IhxMsgHandleMsgPtr& msg) {
  // The pointer is borrowed: the reference inside msg keeps the handle alive once the temporary is
  // gone, so it has to stay there until delivery ends. A null handle, or one of another class,
  // gives null and the message is dropped.
  auto* handle = dynamic_cast<ThxMsgHandle*>(msg->GetHandle().get());
  if (!handle) return;
  if (TMethod method = msg->GetMethod())
    handle->CallMethod(method);
  else
    handle->DispatchMsg(msg);
}

}  // namespace

std::function<void()> ThxMsgHandler::DrainProc() {
  // Held weakly, so a drain still pending when the handler is released does nothing instead of
  // prolonging its life.
  std::weak_ptr<ThxMsgHandler> self = weak_from_this();
  return [self] {
    if (auto h = self.lock()) h->Drain();
  };
}

// One run empties the queue, including messages that events add meanwhile, so later pending drains
// may find nothing to do. An exception from an event ends the loop; its message is already off the
// queue and the others wait for the next drain.
void ThxMsgHandler::Drain() {
  TOmniMessage entry;
  while (FMsgQueue.TryDequeue(entry)) Deliver(entry.MsgData.AsInterface<IhxMsgHandleMsg>());
}

void ThxMsgHandler::DrainReporting() {
  try {
    Drain();
  } catch (...) {
    platform::HandleQueueException(std::current_exception());
  }
}

void ThxMsgHandler::DispatchMsg(const IhxMsgHandleMsgPtr& msg, ThxMsgKind kind) {
  // Bypasses the queue, so a direct message can overtake queued ones, and an exception from the
  // event reaches the sender.
  if (kind == ThxMsgKind::Direct) {
    Deliver(msg);
    return;
  }
  const bool onMain = platform::IsMainThread();
  // A full queue never loses a message: wait for the main thread to drain.
  // An event that raises in that drain belongs to another message, so it
  // goes to the exception handler and this message still goes in.
  while (!FMsgQueue.Enqueue(TOmniMessage{0, TOmniValue::FromInterface<IhxMsgHandleMsg>(msg)})) {
    if (onMain) {
      // Even a drain cut short by an exception has taken a message out, so the loop makes
      // progress.
      DrainReporting();
    } else {
      std::weak_ptr<ThxMsgHandler> self = weak_from_this();
      platform::SynchronizeProc([self] {
        if (auto h = self.lock()) h->DrainReporting();
      });
    }
  }
  switch (kind) {
    case ThxMsgKind::Queue:
      if (!onMain) {
        platform::QueueProc(DrainProc());
        break;
      }
      // On the main thread everything waiting is delivered before the call returns, older messages
      // first, then this one.
      DrainReporting();
      break;
    case ThxMsgKind::Post:
      // Deferred even on the main thread, so the sender's code goes on before the event runs.
      platform::QueueProc(DrainProc());
      break;
    case ThxMsgKind::Send:
      // Uses Drain and not DrainReporting, so on the main thread an exception reaches the sender,
      // though it may come from an older message in the queue.
      if (onMain)
        Drain();
      else
        platform::SynchronizeProc(DrainProc());
      break;
    case ThxMsgKind::Direct:
      break;
  }
}

}  // namespace zv
