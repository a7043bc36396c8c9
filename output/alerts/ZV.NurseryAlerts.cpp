/*
 * Keeps an ordered list of numbers, sends their joined text to the show controller and drops each
 * number when its time is up. Adding, removing and expiring share one order: change the list,
 * rearm the single timer, then publish the text. An item stores just its start tick; the delay
 * belongs to the list, so a new delay also applies to numbers already up.
 */
#include "ZV.NurseryAlerts.h"

#include <algorithm>
#include <limits>

#include "ZV.Clock.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.h"

namespace zv {

namespace {

constexpr uint32_t kUntilRemoved = std::numeric_limits<uint32_t>::max();

// The style's delay: "Delay" when "Auto_Remove" is on, else -1.
int32_t StyleDelay(ThxPresentation& Presentation) {
  const ThxVariant autoRemove = Presentation.GetGlobalStylePropertyValue(u"P", u"Nursery_Attributes", u"Auto_Remove");
  const ThxVariant delay = Presentation.GetGlobalStylePropertyValue(u"P", u"Nursery_Attributes", u"Delay");
  // Any value that is missing, not numeric or switched off gives -1, which keeps numbers until
  // they are removed.
  if (!autoRemove.IsNumeric() || !autoRemove.ToBoolean() || !delay.IsNumeric()) return -1;
  const int64_t ms = delay.ToInt64();
  // The upper limit keeps a huge delay from wrapping: 3000000000 becomes 2147483647 rather than a
  // negative number, which would mean no expiry.
  return ms < 0 ? -1 : static_cast<int32_t>(std::min<int64_t>(ms, std::numeric_limits<int32_t>::max()));
}

}  // namespace

ThxNurseryAlertItem::ThxNurseryAlertItem(ThxNurseryAlerts& Parent, const std::u16string& ID, int64_t StartTick)
    : FParent(Parent), FID(ID), FStartTick(StartTick) {}

uint32_t ThxNurseryAlertItem::DurationLeft() const {
  if (FParent.FDelay < 0) return kUntilRemoved;
  const int64_t elapsed = GlobalClock().TickCount() - FStartTick;
  // With a delay of 5000 and a start at tick 1000, tick 4000 leaves 2000 and tick 6000 or later
  // leaves 0.
  return elapsed >= FParent.FDelay ? 0 : static_cast<uint32_t>(FParent.FDelay - elapsed);
}

void ThxNurseryAlerts::SetShowController(ThxShowController* Value) {
  FShowController = Value;
  // Unbinding keeps the last delay, so numbers already up still expire without a controller.
  if (Value) {
    ThxPresentation* first = Value->PresentationCount() > 0 ? Value->GetPresentation(0) : nullptr;
    FDelay = first ? StyleDelay(*first) : -1;
  }
  ArmTimer();
}

bool ThxNurseryAlerts::RemoveID(const std::u16string& ID) {
  const int index = IndexOfID(ID);
  if (index < 0) return false;
  FItems.erase(FItems.begin() + index);
  return true;
}

void ThxNurseryAlerts::AddNurseryAlert(const std::u16string& ID) {
  // RemoveID neither rearms nor publishes, so putting up a number again changes the shown text
  // once, and an ID stands in the list at most once.
  RemoveID(ID);
  FItems.push_back(std::make_unique<ThxNurseryAlertItem>(*this, ID, GlobalClock().TickCount()));
  ArmTimer();
  UpdateNurseryText();
}

void ThxNurseryAlerts::RemoveNurseryAlert(const std::u16string& ID) {
  if (!RemoveID(ID)) return;
  ArmTimer();
  UpdateNurseryText();
}

int ThxNurseryAlerts::IndexOfID(const std::u16string& ID) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->ID() == ID) return static_cast<int>(i);
  return -1;
}

std::u16string ThxNurseryAlerts::NurseryText() const {
  std::u16string text;
  for (const auto& item : FItems) text += (text.empty() ? u"" : u", ") + item->ID();
  return text;
}

void ThxNurseryAlerts::UpdateNurseryText() {
  if (FShowController) FShowController->UpdateNurseryAlert(NurseryText());
  if (OnChanged) OnChanged(*this);
}

void ThxNurseryAlerts::ArmTimer() {
  // -1 (all bits) counts as the largest: numbers kept until removed.
  uint32_t minimum = kUntilRemoved;
  // With 3000 and 1200 left the timer gets 1200; when it fires, Expire comes back here for the
  // remaining 1800. An empty list leaves the minimum at kUntilRemoved, so no timer is kept.
  for (const auto& item : FItems) minimum = std::min(minimum, item->DurationLeft());
  if (minimum != kUntilRemoved && minimum != 0) {
    if (!FTimer) {
      FTimer = CreateMainThreadTimer();
      FTimer->SetOnTimer([this] { Expire(); });
    }
    // Switched off first so that the wait starts from now: a timer such as ThxSteppedTimer ignores
    // being enabled twice and would keep its old due time.
    FTimer->SetEnabled(false);
    FTimer->SetInterval(minimum);
    FTimer->SetEnabled(true);
    return;
  }
  FTimer.reset();
  // Expire calls ArmTimer in turn, but it has first erased the items with nothing left, so the two
  // do not call each other endlessly.
  if (minimum == 0) Expire();
}

void ThxNurseryAlerts::Expire() {
  if (FTimer) FTimer->SetEnabled(false);
  // Runs from the back so that an erase does not shift items still to be checked.
  for (size_t i = FItems.size(); i-- > 0;)
    if (FItems[i]->DurationLeft() == 0) FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(i));
  ArmTimer();
  UpdateNurseryText();
}

namespace {

std::unique_ptr<ThxNurseryAlerts>& LiveList() {
  static std::unique_ptr<ThxNurseryAlerts> list;
  return list;
}

std::unique_ptr<ThxNurseryAlerts>& AltList() {
  static std::unique_ptr<ThxNurseryAlerts> list;
  return list;
}

ThxNurseryAlerts& Made(std::unique_ptr<ThxNurseryAlerts>& List) {
  if (!List) List = std::make_unique<ThxNurseryAlerts>();
  return *List;
}

}  // namespace

ThxNurseryAlerts& LiveNurseryAlerts() { return Made(LiveList()); }
ThxNurseryAlerts& AltNurseryAlerts() { return Made(AltList()); }

void FinalizeNurseryAlerts() {
  // References handed out earlier end here; a later call to LiveNurseryAlerts or AltNurseryAlerts
  // makes a new, empty list.
  LiveList().reset();
  AltList().reset();
}

}  // namespace zv
