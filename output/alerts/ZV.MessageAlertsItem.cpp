/*
 * Answers for a message by asking its queue, and works out when the message is over. Whether it is
 * current, priority or next is not stored here: each answer compares the queue's reference with
 * this item, and each setter writes to the queue. The display reports the end of a pass through
 * FinishedScrolling, which lowers the passes left; MessageFinished then weighs the end condition
 * against the pass state.
 */
#include "ZV.MessageAlertsItem.h"

#include "HX.AdvEditRTF.h"
#include "ZV.Clock.h"
#include "ZV.MessageAlerts.h"

namespace zv {

ThxMessageAlertItem::ThxMessageAlertItem(const std::shared_ptr<ThxMessageAlerts>& Parent, const std::u16string& ID)
    : FParent(Parent),
      FID(ID),
      FInstanceID(NewGUID()),
      FCreationTime(static_cast<double>(GlobalClock().TickCount())),
      FTokenData(std::make_shared<ThxTokenData>()) {
  FTokenData->SetEditModeValue(ThxTokenEditMode::temDisplay);
}

bool ThxMessageAlertItem::Current() const {
  const auto parent = Parent();
  return parent && parent->CurrentMessage().get() == this;
}

bool ThxMessageAlertItem::Priority() const {
  const auto parent = Parent();
  return parent && parent->PriorityMessage().get() == this;
}

bool ThxMessageAlertItem::Next() const {
  const auto parent = Parent();
  return parent && parent->NextMessage().get() == this;
}

void ThxMessageAlertItem::SetCurrent(bool Value) {
  const auto parent = Parent();
  // The comparison protects the other items: writing false to an item that is not current returns
  // here instead of clearing the one that is.
  if (parent && Value != Current()) parent->SetCurrentMessage(Value ? shared_from_this() : nullptr);
}

void ThxMessageAlertItem::SetPriority(bool Value) {
  const auto parent = Parent();
  if (parent && Value != Priority()) parent->SetPriorityMessage(Value ? shared_from_this() : nullptr);
}

void ThxMessageAlertItem::SetNext(bool Value) {
  const auto parent = Parent();
  if (parent && Value != Next()) parent->SetNextMessage(Value ? shared_from_this() : nullptr);
}

void ThxMessageAlertItem::SetRepeatCount(int32_t Value) {
  // ExpirationType must be set to etDuration first, or the count is dropped. Since the count
  // starts at 0, such an item counts as ended until it gets one.
  if (ExpirationType != ThxAlertEndType::etDuration || FRepeatCount == Value) return;
  FRepeatCount = Value;
  Changed();
}

void ThxMessageAlertItem::FinishedScrolling() {
  // Both flags are set before the count drops, so an OnChange handler that asks MessageFinished
  // already sees the pass as over.
  FScrolling = false;
  FScrollCompleted = true;
  if (ExpirationType == ThxAlertEndType::etDuration) SetRepeatCount(FRepeatCount - 1);
}

bool ThxMessageAlertItem::Ended() const {
  switch (ExpirationType) {
    case ThxAlertEndType::etDuration:
      return FRepeatCount <= 0;
    case ThxAlertEndType::etTimeToken: {
      FTokenData->Lock();
      const ThxTokenItem* token = FTokenData->FindToken(EndToken);
      // The token is read while the lock is held and only the result is kept. An EndToken that is
      // not found counts as not expired.
      const bool expired = token && token->Expired;
      FTokenData->UnLock();
      return expired;
    }
    case ThxAlertEndType::etManual:
      break;
  }
  return false;
}

bool ThxMessageAlertItem::MessageFinished() const {
  return (FMessageFinished || Ended()) && (!FScrolling || FScrollCompleted);
}

std::u16string ThxMessageAlertItem::Caption() {
  std::lock_guard guard(FCaptionLock);
  if (!FCaptionMade) {
    TaeRTFParser parser;
    FCaption = Trim(parser.RTFToPlainText(FRTF, true));
    if (FCaption.empty()) FCaption = FID;
    FCaptionMade = true;
  }
  return FCaption;
}

void ThxMessageAlertItem::Changed() {
  if (OnChange) OnChange(*this);
}

}  // namespace zv
