/*
 * Holds the messages of an output and picks the one its display shows. A refresh calls
 * GetNextMessage, which keeps the current message until its pass is complete and then takes the
 * priority message, the next message or the following one in the list. Operations on messages run
 * inside a BeginUpdate/EndUpdate bracket on one re-entrant lock; a change to the list sets
 * FChanging, and the listeners are told when the outermost bracket closes. Work meant for the main
 * thread is posted to the queue's own handle and comes back through HandleMessage.
 */
#include "ZV.MessageAlerts.h"

#include <array>

#include "Platform.MainThread.h"
#include "ZV.Alerts.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.h"

namespace zv {

namespace {

// The queue's lock for a scope; leaving the last level tells the
// listeners of a change made meanwhile.
template <class Queue>
class TQueueLock {
 public:
  explicit TQueueLock(Queue& Q) : FQueue(Q) { FQueue.BeginUpdate(); }
  // EndUpdate can throw, and a destructor is noexcept by default, so without noexcept(false) its
  // error would end the program.
  ~TQueueLock() noexcept(false) { FQueue.EndUpdate(); }
  TQueueLock(const TQueueLock&) = delete;
  TQueueLock& operator=(const TQueueLock&) = delete;

 private:
  Queue& FQueue;
};

}  // namespace

std::shared_ptr<ThxMessageAlerts> ThxMessageAlerts::Create() {
  std::shared_ptr<ThxMessageAlerts> queue(new ThxMessageAlerts());
  std::weak_ptr<ThxMessageAlerts> weak = queue;
  // The queue owns this handle, so a strong capture would be a cycle that keeps both alive. The
  // handle is made only after the shared_ptr exists, since the weak reference comes from it.
  queue->FMsgHandle = ThxMsgHandler::CreateMsgHandle([weak](const IhxMsgHandleMsgPtr& Msg) {
    if (const auto alive = weak.lock()) alive->HandleMessage(Msg);
  });
  return queue;
}

ThxMessageAlerts::~ThxMessageAlerts() {
  if (FMsgHandle) FMsgHandle->Disconnect();
  ThxMsgHandler::RemoveHandle(FMsgHandle);
}

// ---- The update bracket ---------------------------------------------------------------

void ThxMessageAlerts::Acquire() {
  FLock.lock();
  ++FLockDepth;
}

void ThxMessageAlerts::Release() {
  // Nested brackets collapse into one notice: RemoveMessageAlert calling IndexOfID takes the depth
  // 1, 2, 1, 0, and only the step to 0 tells the listeners. FChanging is cleared while the lock is
  // still held, so a change made by another thread after the unlock earns its own notice.
  const bool notify = --FLockDepth == 0 && FUpdating == 0 && FChanging;
  if (notify) FChanging = false;
  FLock.unlock();
  if (notify) Notify();
}

void ThxMessageAlerts::BeginUpdate() {
  Acquire();
  ++FUpdating;
}

void ThxMessageAlerts::EndUpdate() {
  if (FUpdating <= 0) throw Exception("Unbalanced BeginUpdate EndUpdate");
  --FUpdating;
  Release();
}

void ThxMessageAlerts::Notify() {
  if (!platform::IsMainThread() && FMsgHandle) {
    FMsgHandle->PostMessage(kMessageAlertsNotify, 0, 0);
    return;
  }
  // Copies: a listener may replace or take away itself or another; one
  // taken away meanwhile is not told. A listener's error goes to the main
  // thread's handler: the notice runs as the last lock is left, which may
  // be inside a destructor.
  const auto presentation = PresentationOnChanged;
  std::vector<const void*> owners;
  {
    std::lock_guard guard(FListenersLock);
    for (const auto& [owner, listener] : FOnChanged) owners.push_back(owner);
  }
  try {
    if (presentation) presentation(*this);
    // Only the owner keys were collected; each listener is looked up again just before its call,
    // which is how one removed by an earlier listener is left out.
    for (const void* owner : owners)
      if (const TChangedEvent listener = ListenerOf(owner)) listener(*this);
  } catch (...) {
    platform::HandleQueueException(std::current_exception());
  }
}

void ThxMessageAlerts::AddOnChanged(const void* Owner, TChangedEvent Listener) {
  std::lock_guard guard(FListenersLock);
  for (auto& [owner, listener] : FOnChanged)
    if (owner == Owner) {
      listener = std::move(Listener);
      return;
    }
  FOnChanged.emplace_back(Owner, std::move(Listener));
}

void ThxMessageAlerts::RemoveOnChanged(const void* Owner) {
  TChangedEvent gone;  // freed after the lock: it may hold what frees a queue
  std::lock_guard guard(FListenersLock);
  for (auto it = FOnChanged.begin(); it != FOnChanged.end(); ++it)
    if (it->first == Owner) {
      gone = std::move(it->second);
      FOnChanged.erase(it);
      return;
    }
}

bool ThxMessageAlerts::HasOnChanged(const void* Owner) { return ListenerOf(Owner) != nullptr; }

// Returns a copy so that the caller runs the listener with FListenersLock free. The mutex is not
// re-entrant, and a listener that adds or removes one would otherwise block on it.
ThxMessageAlerts::TChangedEvent ThxMessageAlerts::ListenerOf(const void* Owner) {
  std::lock_guard guard(FListenersLock);
  for (const auto& [owner, listener] : FOnChanged)
    if (owner == Owner) return listener;
  return nullptr;
}

void ThxMessageAlerts::HandleMessage(const IhxMsgHandleMsgPtr& Msg) {
  if (Msg->GetMsg() == kMessageAlertsNotify)
    Notify();
  else if (Msg->GetMsg() == kMessageAlertsRemoveFinished)
    DeleteFinishedMessages();
}

// ---- Messages -------------------------------------------------------------------------

ThxMessageAlertItemPtr ThxMessageAlerts::AddMessageAlert(const std::u16string& ID, const ThxAlert& Alert,
                                                         ThxTokenData* TokenData) {
  TQueueLock lock(*this);
  // A message of the same ID is taken out first and the new one goes to the end of the list, so it
  // does not inherit the old place. If the old one was on display it stays current, marked
  // finished, until the display moves on.
  if (const int index = IndexOfID(ID); index >= 0) RemoveItem(index);
  auto item = std::make_shared<ThxMessageAlertItem>(shared_from_this(), ID);
  item->RowId = Alert.RowId;
  item->AlertType = Alert.AlertType;
  item->Name = Alert.Name;
  item->SetRTF(Alert.RTF);
  item->SetDisplayType(Alert.DisplayType);
  item->SetTextAlignment(Alert.TextAlignment);
  item->ExpirationType = Alert.ExpirationType;
  item->EndToken = Alert.EndToken;
  item->SetRepeatCount(Alert.RepeatCount);
  if (TokenData) item->OwnTokenData()->Assign(*TokenData);
  FMessageAlerts.push_back(item);
  // The clocks start after Assign, so they start on the tokens copied from the caller and not on
  // the ones the item was made with.
  item->OwnTokenData()->StartPresentationTime();
  MarkChanged();
  return item;
}

ThxMessageAlertItemPtr ThxMessageAlerts::AddMessageAlert(const std::u16string& ID, const std::u16string& RTF,
                                                         int32_t RepeatCount, ThxTokenData* TokenData) {
  TQueueLock lock(*this);
  if (const int index = IndexOfID(ID); index >= 0) RemoveItem(index);
  auto item = std::make_shared<ThxMessageAlertItem>(shared_from_this(), ID);
  item->SetRTF(RTF);
  // Any count other than -1 makes the message end by duration; with -1 the item keeps the
  // expiration type it was made with.
  if (RepeatCount != -1) {
    item->ExpirationType = ThxAlertEndType::etDuration;
    item->SetRepeatCount(RepeatCount);
  }
  if (TokenData) item->OwnTokenData()->Assign(*TokenData);
  FMessageAlerts.push_back(item);
  MarkChanged();
  return item;
}

void ThxMessageAlerts::RemoveMessageAlert(const std::u16string& ID) {
  TQueueLock lock(*this);
  const int index = IndexOfID(ID);
  if (index < 0) return;
  RemoveItem(index);
  MarkChanged();
}

// Called with the queue's lock held and a valid index. It does not mark the queue changed; the
// callers do that once their whole change is made.
void ThxMessageAlerts::RemoveItem(int Index) {
  // A copy, not a reference: the erase below would otherwise leave the item dangling or free it
  // while it is still in use.
  const ThxMessageAlertItemPtr item = FMessageAlerts[static_cast<size_t>(Index)];
  if (FNextMessage == item) {
    // The reference is cleared before the item reports its change, so whoever asks the queue in
    // response no longer finds it there.
    FNextMessage.reset();
    item->Changed();
  }
  if (FPriorityMessage == item) {
    FPriorityMessage.reset();
    item->Changed();
  }
  // FCurrentMessage is left set on purpose of the pass: the display goes on holding the item
  // although the list no longer does. A completed pass is what makes GetNextMessage choose again,
  // so a static message gets that flag here.
  if (FCurrentMessage == item) {
    // The display moves on: a static message at once, a scrolling one
    // after its pass.
    item->SetMessageFinished(true);
    if (item->DisplayType() == ThxAlertDisplayType::dtStatic) item->SetScrollCompleted(true);
  }
  FMessageAlerts.erase(FMessageAlerts.begin() + Index);
}

int ThxMessageAlerts::IndexOfID(const std::u16string& ID) {
  // The index holds only while the lock does; callers that go on to use it take their own bracket
  // around this call.
  TQueueLock lock(*this);
  for (size_t i = 0; i < FMessageAlerts.size(); ++i)
    if (FMessageAlerts[i]->ID() == ID) return static_cast<int>(i);
  return -1;
}

ThxMessageAlertItemPtr ThxMessageAlerts::ItemByID(const std::u16string& ID) {
  TQueueLock lock(*this);
  const int index = IndexOfID(ID);
  return index < 0 ? nullptr : FMessageAlerts[static_cast<size_t>(index)];
}

ThxMessageAlertItemPtr ThxMessageAlerts::GetMessageAlertItem(int Index) {
  TQueueLock lock(*this);
  if (Index < 0 || Index >= static_cast<int>(FMessageAlerts.size())) return nullptr;
  return FMessageAlerts[static_cast<size_t>(Index)];
}

int ThxMessageAlerts::Count() {
  TQueueLock lock(*this);
  return static_cast<int>(FMessageAlerts.size());
}

// ---- References -----------------------------------------------------------------------

ThxMessageAlertItemPtr ThxMessageAlerts::CurrentMessage() {
  TQueueLock lock(*this);
  return FCurrentMessage;
}

ThxMessageAlertItemPtr ThxMessageAlerts::PriorityMessage() {
  TQueueLock lock(*this);
  return FPriorityMessage;
}

ThxMessageAlertItemPtr ThxMessageAlerts::NextMessage() {
  TQueueLock lock(*this);
  return FNextMessage;
}

void ThxMessageAlerts::Replace(ThxMessageAlertItemPtr& Reference, const ThxMessageAlertItemPtr& Value) {
  if (Reference == Value) return;
  // The old item is kept in a local because the assignment may drop the last other reference to
  // it. Both items are told only after the reference has its new value.
  const ThxMessageAlertItemPtr old = Reference;
  Reference = Value;
  if (Value) Value->Changed();
  if (old) old->Changed();
}

void ThxMessageAlerts::SetCurrentMessage(const ThxMessageAlertItemPtr& Value) {
  TQueueLock lock(*this);
  if (FCurrentMessage == Value) return;
  Replace(FCurrentMessage, Value);
  // A new current message uses up the waiting next message. The priority message stays, and that
  // is why it comes round again after each pass until it is finished.
  Replace(FNextMessage, nullptr);
}

void ThxMessageAlerts::SetPriorityMessage(const ThxMessageAlertItemPtr& Value) {
  TQueueLock lock(*this);
  if (FPriorityMessage == Value) return;
  // With nothing scrolling, or the queue hidden or empty, there is no pass to wait for and the
  // message becomes current at once. It is still stored as the priority message below.
  if (Value && (!FCurrentMessage || !FCurrentMessage->Scrolling() || !Showing())) SetCurrentMessage(Value);
  Replace(FPriorityMessage, Value);
  Replace(FNextMessage, nullptr);
}

void ThxMessageAlerts::SetNextMessage(const ThxMessageAlertItemPtr& Value) {
  TQueueLock lock(*this);
  if (FNextMessage == Value) return;
  if (Value && (!FCurrentMessage || !FCurrentMessage->Scrolling() || !Showing()))
    SetCurrentMessage(Value);
  else
    Replace(FNextMessage, Value);
  // Next and priority exclude each other: setting either clears the other. The early return above
  // leaves both as they are when the value does not change.
  Replace(FPriorityMessage, nullptr);
}

// ---- State ----------------------------------------------------------------------------

bool ThxMessageAlerts::Visible() {
  TQueueLock lock(*this);
  return FVisible;
}

void ThxMessageAlerts::SetVisible(bool Value) {
  {
    TQueueLock lock(*this);
    if (FVisible == Value) return;
    FVisible = Value;
  }
  // Called after the inner scope has closed this function's bracket. FChanging is not set here, so
  // this call does not by itself reach the OnChanged listeners.
  const auto presentation = PresentationOnChanged;
  if (presentation) presentation(*this);
}

bool ThxMessageAlerts::AutoRemoveFinishedMessages() {
  TQueueLock lock(*this);
  return FAutoRemoveFinishedMessages;
}

void ThxMessageAlerts::SetAutoRemoveFinishedMessages(bool Value) {
  TQueueLock lock(*this);
  if (FAutoRemoveFinishedMessages == Value) return;
  FAutoRemoveFinishedMessages = Value;
  // Messages that finished while the option was off are removed now, without waiting for the next
  // refresh.
  if (Value) RemoveFinishedMessages();
}

std::u16string ThxMessageAlerts::CurrentMessageRTF() {
  TQueueLock lock(*this);
  return FCurrentMessage ? FCurrentMessage->RTF() : std::u16string();
}

bool ThxMessageAlerts::HasMessageToShow() {
  TQueueLock lock(*this);
  return FCurrentMessage != nullptr;
}

bool ThxMessageAlerts::Showing() {
  TQueueLock lock(*this);
  return FVisible && FCurrentMessage != nullptr;
}

// ---- Finished messages ----------------------------------------------------------------

void ThxMessageAlerts::RemoveFinishedMessages() {
  TQueueLock lock(*this);
  bool any = false;
  // Looking first keeps a refresh on the display thread from posting a message each time when
  // there is nothing to remove.
  for (const ThxMessageAlertItemPtr& item : FMessageAlerts) any = any || item->MessageFinished();
  if (!any) return;
  if (platform::IsMainThread() || !FMsgHandle)
    DeleteFinishedMessages();
  else
    FMsgHandle->PostMessage(kMessageAlertsRemoveFinished, 0, 0);
}

void ThxMessageAlerts::DeleteFinishedMessages() {
  TQueueLock lock(*this);
  // From the end to the front, so an erase does not shift the items still to be looked at. A
  // finished current message leaves the list here but stays in FCurrentMessage.
  for (size_t i = FMessageAlerts.size(); i-- > 0;)
    if (FMessageAlerts[i]->MessageFinished()) {
      FMessageAlerts.erase(FMessageAlerts.begin() + static_cast<std::ptrdiff_t>(i));
      MarkChanged();
    }
}

// ---- The display's side ---------------------------------------------------------------

ThxMessageAlertItemPtr ThxMessageAlerts::ChooseNextMessage() {
  TQueueLock lock(*this);
  // Priority goes before next. A finished one of either kind is passed over and the list takes its
  // turn.
  ThxMessageAlertItemPtr candidate = FPriorityMessage ? FPriorityMessage : FNextMessage;
  if (!candidate || candidate->MessageFinished()) {
    candidate.reset();
    if (!FMessageAlerts.empty()) {
      size_t index = 0;
      for (size_t i = 0; i < FMessageAlerts.size(); ++i)
        if (FMessageAlerts[i] == FCurrentMessage) index = (i + 1) % FMessageAlerts.size();
      candidate = FMessageAlerts[index];
    }
  }
  // Null when there is nothing to show, or when the turn falls back on the current message and
  // that one is finished.
  if (!candidate || (candidate == FCurrentMessage && candidate->MessageFinished())) return nullptr;
  // A flag left from an earlier pass would make the next refresh move on before the message had
  // been shown.
  candidate->SetScrollCompleted(false);
  return candidate;
}

IhxMessageAlertItemPtr ThxMessageAlerts::GetNextMessage() {
  TQueueLock lock(*this);
  // The lock lets its own thread in again, so a call made from inside the choice below would start
  // a second choice. It gets the current message instead.
  if (FInGetCurrentMessage) return FCurrentMessage;
  FInGetCurrentMessage = true;
  try {
    if (FAutoRemoveFinishedMessages) RemoveFinishedMessages();
    if (!FCurrentMessage) {
      SetCurrentMessage(ChooseNextMessage());
    } else if (FCurrentMessage->ScrollCompleted()) {
      // Both flags are reset on the outgoing item before the switch, since FCurrentMessage may
      // name another item or none afterwards. While its pass is not complete, no branch applies
      // and the same message is returned.
      FCurrentMessage->SetScrolling(false);
      FCurrentMessage->SetScrollCompleted(false);
      SetCurrentMessage(ChooseNextMessage());
    }
  } catch (...) {
    // Left set, the flag would make every later refresh return the same message and the queue
    // would stop moving.
    FInGetCurrentMessage = false;
    throw;
  }
  FInGetCurrentMessage = false;
  return FCurrentMessage;
}

void ThxMessageAlerts::ResetCurrent() {
  TQueueLock lock(*this);
  if (!FCurrentMessage || !FCurrentMessage->Scrolling()) return;
  FCurrentMessage->SetScrolling(false);
  if (FPriorityMessage)
    Replace(FCurrentMessage, FPriorityMessage);
  else if (FNextMessage)
    SetCurrentMessage(FNextMessage);
  else if (FCurrentMessage->MessageFinished())
    SetCurrentMessage(nullptr);
}

// ---- The global queues and the presentations ------------------------------------------

namespace {

std::mutex& QueuesLock() {
  static std::mutex lock;
  return lock;
}

std::array<ThxMessageAlertsPtr, 3>& Queues() {
  static std::array<ThxMessageAlertsPtr, 3> queues;
  return queues;
}

}  // namespace

ThxMessageAlertsPtr GetMessageAlerts(int AlertType) {
  ThxAlertType type;
  // Rejects a number that is no alert type before it can become an index; the typed overload
  // indexes the array of three without a check.
  if (!AlertTypeFromOrdinal(AlertType, type)) return nullptr;
  return GetMessageAlerts(type);
}

ThxMessageAlertsPtr GetMessageAlerts(ThxAlertType AlertType) {
  std::lock_guard guard(QueuesLock());
  ThxMessageAlertsPtr& queue = Queues()[static_cast<size_t>(AlertType)];
  if (!queue) queue = ThxMessageAlerts::Create();
  return queue;
}

void FinalizeMessageAlerts() {
  // The queues are swapped out and freed when this local goes, after QueuesLock is released, so
  // their destructors do not run under it.
  std::array<ThxMessageAlertsPtr, 3> gone;
  {
    std::lock_guard guard(QueuesLock());
    gone.swap(Queues());
  }
}

bool GetPresentationMessageAlertsEnabled(ThxPresentation& Presentation) {
  return Presentation.MessageAlertOptionEnabled();
}

void SetOrUpdateMessageAlerts(ThxPresentation& Presentation, const ThxMessageAlertsPtr& Queue) {
  // Held over the whole walk, and taken before any queue lock, as the lock order asks.
  ThxScopedModelLock<ThxPresentation> lock(&Presentation);
  ThxSlideList& slides = Presentation.SlideList();
  for (int i = 0; i < slides.Count(); ++i) slides.Items(i)->UpdateMessageAlerts(Queue);
}

void SetPresentationMessageAlertsEnabled(ThxPresentation& Presentation, bool Value, const ThxMessageAlertsPtr& Queue) {
  Presentation.SetMessageAlertOptionEnabled(Value);
  // The elements take the queue whether the option was switched on or off.
  SetOrUpdateMessageAlerts(Presentation, Queue);
}

}  // namespace zv
