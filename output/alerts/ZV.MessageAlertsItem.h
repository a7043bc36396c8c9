// One message of an output's message queue (ZV.MessageAlerts): a template
// sent by the alert manager or a text typed in the message list, with how
// it shows, how it ends, its own token values and the state of its passes
// across the output.
//
// Guarantees:
// - An item holds its queue weakly: an item that outlives its queue (a
//   display still holding it when the queues are freed) answers as an item
//   of no queue.
// - The pass state (Scrolling, ScrollCompleted, MessageFinished) and the
//   remaining passes are atomic: the display thread sets them while the
//   main thread reads them. The texts and settings are set before the item
//   is queued and only read afterwards.
// - The caption is made once, from the first reader, under the item's own
//   lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "HX.Strings.h"
#include "ZV.AlertTypes.h"
#include "ZV.LiveOutputIntf.h"
#include "ZV.TokenData.h"

namespace zv {

class ThxMessageAlerts;

class ThxMessageAlertItem : public IhxMessageAlertItem, public std::enable_shared_from_this<ThxMessageAlertItem> {
 public:
  ThxMessageAlertItem(const std::shared_ptr<ThxMessageAlerts>& Parent, const std::u16string& ID);

  // The queue; null once it is gone.
  std::shared_ptr<ThxMessageAlerts> Parent() const { return FParent.lock(); }

  // Whether the queue's current, priority or next reference is this item;
  // writing makes the queue take it (true) or none (false).
  bool Current() const;
  void SetCurrent(bool Value);
  bool Priority() const;
  void SetPriority(bool Value);
  bool Next() const;
  void SetNext(bool Value);

  int64_t RowId = 0;
  ThxAlertType AlertType = ThxAlertType::atLive;
  std::u16string Name;
  ThxAlertEndType ExpirationType = ThxAlertEndType::etManual;
  std::u16string EndToken;
  // The message in the RTF dialect; its display type and alignment.
  void SetRTF(const std::u16string& Value) { FRTF = Value; }
  void SetDisplayType(ThxAlertDisplayType Value) { FDisplayType = Value; }
  void SetTextAlignment(TaeParagraphAlignment Value) { FTextAlignment = Value; }

  // The passes left (etDuration); written only for etDuration and only
  // when it changes, then Changed.
  int32_t RepeatCount() const { return FRepeatCount; }
  void SetRepeatCount(int32_t Value);

  const std::u16string& ID() const { return FID; }
  // The tick count at creation.
  double CreationTime() const { return FCreationTime; }
  bool Scrolling() const { return FScrolling; }
  bool ScrollCompleted() const { return FScrollCompleted; }
  void SetScrollCompleted(bool Value) { FScrollCompleted = Value; }
  // Finished (set, or its end came) and not in the middle of a pass.
  bool MessageFinished() const;
  void SetMessageFinished(bool Value) { FMessageFinished = Value; }
  // The text on one line, or the ID when it has none.
  std::u16string Caption();
  std::shared_ptr<ThxTokenData> OwnTokenData() const { return FTokenData; }

  std::function<void(ThxMessageAlertItem& Sender)> OnChange;
  void Changed();

  // The display's side.
  std::u16string RTF() const override { return FRTF; }
  ThxAlertDisplayType DisplayType() const override { return FDisplayType; }
  TaeParagraphAlignment TextAlignment() const override { return FTextAlignment; }
  TGUID InstanceID() const override { return FInstanceID; }
  void SetScrolling(bool Value) override { FScrolling = Value; }
  IhxTokenDataPtr TokenData() const override { return FTokenData; }
  // The end of a pass: no longer scrolling, the pass completed, one pass
  // fewer left (etDuration).
  void FinishedScrolling() override;

 private:
  bool Ended() const;

  std::weak_ptr<ThxMessageAlerts> FParent;
  std::u16string FRTF;
  ThxAlertDisplayType FDisplayType = ThxAlertDisplayType::dtScrolling;
  TaeParagraphAlignment FTextAlignment = TaeParagraphAlignment::aepaLeft;
  const std::u16string FID;
  const TGUID FInstanceID;
  const double FCreationTime;
  std::atomic<int32_t> FRepeatCount{0};
  std::atomic<bool> FScrolling{false}, FScrollCompleted{false}, FMessageFinished{false};
  std::mutex FCaptionLock;
  bool FCaptionMade = false;
  std::u16string FCaption;
  const std::shared_ptr<ThxTokenData> FTokenData;
};
using ThxMessageAlertItemPtr = std::shared_ptr<ThxMessageAlertItem>;

}  // namespace zv
