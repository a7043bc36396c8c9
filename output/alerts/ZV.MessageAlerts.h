// The message queue of one output type (live, fold-back, alternate): which
// message is current, which comes next, which has priority, when a message
// is finished (scrolled often enough, its end token expired, or removed),
// and the removal of finished messages. The output's message layer asks
// the queue on every refresh (IhxMessageAlerts); the message list frames
// add and remove messages and listen for changes.
//
// Guarantees:
// - Every operation takes the queue's re-entrant lock; the display thread
//   and the main thread share the queue. Lock order: a presentation's lock,
//   the queue's lock, then a message's token store lock (a message's end
//   token is read under the queue's lock).
// - A message's OnChange may run on the display thread (its passes are
//   counted there); a window that listens posts to itself.
// - Listeners (PresentationOnChanged, then every OnChanged listener in the
//   order added) are told on the main thread and only after the queue's
//   lock is left by every level: a change made on another thread is posted
//   to the queue's own message handle (message 1), as is the removal of
//   finished messages (message 2).
// - Any number of windows follow one queue (the live and fold-back pages,
//   the popup and the manager): each listens under its own owner key and
//   takes away only its own. A listener taken away while others are told
//   is not called afterwards.
// - The queue is shared (std::shared_ptr); its items hold it weakly.
// - An unbalanced EndUpdate raises "Unbalanced BeginUpdate EndUpdate".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "HX.MsgHandler.h"
#include "ZV.MessageAlertsItem.h"

namespace zv {

class ThxAlert;
class ThxPresentation;

// The queue's own messages.
constexpr int64_t kMessageAlertsNotify = 1;
constexpr int64_t kMessageAlertsRemoveFinished = 2;

class ThxMessageAlerts : public IhxMessageAlerts, public std::enable_shared_from_this<ThxMessageAlerts> {
 public:
  static std::shared_ptr<ThxMessageAlerts> Create();
  ~ThxMessageAlerts() override;
  ThxMessageAlerts(const ThxMessageAlerts&) = delete;
  ThxMessageAlerts& operator=(const ThxMessageAlerts&) = delete;

  void BeginUpdate();
  void EndUpdate();

  // A template's message (its tokens copied in and their clocks started)
  // in place of any message of that ID.
  ThxMessageAlertItemPtr AddMessageAlert(const std::u16string& ID, const ThxAlert& Alert, ThxTokenData* TokenData);
  // A plain message; RepeatCount -1 leaves it to end by hand.
  ThxMessageAlertItemPtr AddMessageAlert(const std::u16string& ID, const std::u16string& RTF, int32_t RepeatCount,
                                         ThxTokenData* TokenData);
  void RemoveMessageAlert(const std::u16string& ID);
  int IndexOfID(const std::u16string& ID);
  ThxMessageAlertItemPtr ItemByID(const std::u16string& ID);
  ThxMessageAlertItemPtr GetMessageAlertItem(int Index);
  int Count();

  ThxMessageAlertItemPtr CurrentMessage();
  ThxMessageAlertItemPtr PriorityMessage();
  ThxMessageAlertItemPtr NextMessage();
  void SetCurrentMessage(const ThxMessageAlertItemPtr& Value);
  // Shown at once when nothing scrolls on a showing queue, else after the
  // pass; shown again until finished.
  void SetPriorityMessage(const ThxMessageAlertItemPtr& Value);
  void SetNextMessage(const ThxMessageAlertItemPtr& Value);

  bool Visible();
  void SetVisible(bool Value);
  bool AutoRemoveFinishedMessages();
  void SetAutoRemoveFinishedMessages(bool Value);
  std::u16string CurrentMessageRTF();
  bool HasMessageToShow();

  // The display's side.
  IhxMessageAlertItemPtr GetNextMessage() override;
  bool Showing() override;
  void ResetCurrent() override;

  using TChangedEvent = std::function<void(ThxMessageAlerts& Sender)>;
  // Owner (a window, any address that names the listener) follows the
  // queue's changes; adding again under the same owner replaces its
  // listener.
  void AddOnChanged(const void* Owner, TChangedEvent Listener);
  void RemoveOnChanged(const void* Owner);
  bool HasOnChanged(const void* Owner);

  TChangedEvent PresentationOnChanged;

 private:
  ThxMessageAlerts() = default;
  void Acquire();
  void Release();
  void MarkChanged() { FChanging = true; }
  void Notify();
  void RemoveFinishedMessages();
  void DeleteFinishedMessages();
  void RemoveItem(int Index);
  ThxMessageAlertItemPtr ChooseNextMessage();
  ThxMessageAlertItemPtr Finish(ThxMessageAlertItemPtr Item);
  static void Replace(ThxMessageAlertItemPtr& Reference, const ThxMessageAlertItemPtr& Value);
  void HandleMessage(const IhxMsgHandleMsgPtr& Msg);

  // The listener of Owner, or none (under FListenersLock).
  TChangedEvent ListenerOf(const void* Owner);

  std::vector<ThxMessageAlertItemPtr> FMessageAlerts;
  // Taken alone, never with FLock held around a call out.
  std::mutex FListenersLock;
  std::vector<std::pair<const void*, TChangedEvent>> FOnChanged;
  std::recursive_mutex FLock;
  // How deep the holder of FLock holds it; read and written under it.
  int FLockDepth = 0;
  int FUpdating = 0;
  bool FChanging = false;
  bool FAutoRemoveFinishedMessages = true;
  bool FVisible = true;
  IhxMsgHandlePtr FMsgHandle;
  ThxMessageAlertItemPtr FCurrentMessage, FPriorityMessage, FNextMessage;
  bool FInGetCurrentMessage = false;
};
using ThxMessageAlertsPtr = std::shared_ptr<ThxMessageAlerts>;

// The queue of an output type, made on first use (first asked for on the
// main thread); null for any other value.
ThxMessageAlertsPtr GetMessageAlerts(ThxAlertType AlertType);
ThxMessageAlertsPtr GetMessageAlerts(int AlertType);
// Frees the three queues (the program's end, before the message handler
// goes); items and displays that still hold one keep it alive.
void FinalizeMessageAlerts();

// The presentation's message-alert option.
bool GetPresentationMessageAlertsEnabled(ThxPresentation& Presentation);
// Sets the option and hands the queue to the presentation's message
// elements (under the presentation's lock).
void SetPresentationMessageAlertsEnabled(ThxPresentation& Presentation, bool Value, const ThxMessageAlertsPtr& Queue);
// Every message element of the presentation takes the queue.
void SetOrUpdateMessageAlerts(ThxPresentation& Presentation, const ThxMessageAlertsPtr& Queue);

}  // namespace zv
