/*
 * Keeps tags by GUID, tells subscribers when a tag's name or clock text changes, and runs one
 * shared timer while some tag needs it. Subscribing to the clock tag makes it ask its collection
 * to check the timer; each tick then reformats the time and notifies if the text differs. Tags and
 * collection each have their own lock, and handlers are called with neither held, so a handler may
 * call back into both.
 */
#include "ZV.Tags.h"

#include <algorithm>
#include <mutex>

#include "HX.DateFormat.h"
#include "ZV.Clock.h"

namespace zv {

namespace {
// The clock text changes once a second, so ticks every half second show a new second at most about
// 500 ms late, as long as the timer runs on time.
constexpr uint32_t kTagTimerMs = 500;
}  // namespace

// ---- ThxCustomTagItem -----------------------------------------------------------------

ThxCustomTagItem::ThxCustomTagItem(const std::u16string& TagGUID) : FTagGUID(TagGUID) {}

std::u16string ThxCustomTagItem::Name() const {
  std::shared_lock guard(FLock);
  return FName.empty() ? FTagGUID : FName;
}

void ThxCustomTagItem::SetName(const std::u16string& Value) {
  {
    std::unique_lock guard(FLock);
    if (FName == Value) return;
    FName = Value;
  }
  // Notify takes FLock itself, so the block above must have released it. Setting the same name
  // again returns earlier and tells nobody.
  Notify();
}

void ThxCustomTagItem::SubscribeToChanges(const void* Subscriber, ThxTagNotify OnChange) {
  std::unique_lock guard(FLock);
  // A subscriber is held once per tag: a second call with the same pointer keeps the first
  // callback and drops the new one.
  for (const Subscription& have : FSubscriptions)
    if (have.Subscriber == Subscriber) return;
  FSubscriptions.push_back({Subscriber, std::move(OnChange)});
}

void ThxCustomTagItem::UnSubscribeFromchanges(const void* Subscriber) {
  std::unique_lock guard(FLock);
  FSubscriptions.erase(std::remove_if(FSubscriptions.begin(), FSubscriptions.end(),
                                      [Subscriber](const Subscription& s) { return s.Subscriber == Subscriber; }),
                       FSubscriptions.end());
}

int ThxCustomTagItem::SubscriptionCount() const {
  std::shared_lock guard(FLock);
  return static_cast<int>(FSubscriptions.size());
}

void ThxCustomTagItem::Notify() {
  // Handlers run from a copy, without the lock, so they may subscribe or unsubscribe. A subscriber
  // removed while a round is running can still receive that round's call.
  std::vector<Subscription> snapshot;
  {
    std::shared_lock guard(FLock);
    snapshot = FSubscriptions;
  }
  for (const Subscription& s : snapshot)
    if (s.OnChange) s.OnChange(*this);
}

// ---- ThxTagItem_Clock -----------------------------------------------------------------

ThxTagItem_Clock::ThxTagItem_Clock(const std::u16string& TagGUID) : ThxCustomTagItem(TagGUID) { FormatCaption(); }

// Takes no lock itself: UpdateValue calls it with FLock held, and the constructor before anyone
// else can reach the tag.
void ThxTagItem_Clock::FormatCaption() {
  FCaption = FormatDateTimeText(u"hh:nn:ss", GlobalClock().Now(), SystemFormatSettings());
}

std::u16string ThxTagItem_Clock::Caption() const {
  std::shared_lock guard(FLock);
  return FCaption;
}

// Without subscribers the collection's timer passes this tag over, and Caption returns the text
// formatted last.
bool ThxTagItem_Clock::NeedsTimer() const { return SubscriptionCount() > 0; }

void ThxTagItem_Clock::UpdateValue() {
  bool changed = false;
  {
    std::unique_lock guard(FLock);
    const std::u16string before = FCaption;
    FormatCaption();
    // Ticks at 12:00:01.2 and 12:00:01.7 both give 12:00:01, so subscribers hear of that second
    // once.
    changed = FCaption != before;
  }
  if (changed) Notify();
}

void ThxTagItem_Clock::SubscribeToChanges(const void* Subscriber, ThxTagNotify OnChange) {
  ThxCustomTagItem::SubscribeToChanges(Subscriber, std::move(OnChange));
  // Comes after the base call because CheckTimer counts subscriptions: the first one must already
  // be stored to start the timer. A tag outside a collection has no timer to check.
  if (ThxTagCollection* owner = Owner()) owner->CheckTimer();
}

void ThxTagItem_Clock::UnSubscribeFromchanges(const void* Subscriber) {
  ThxCustomTagItem::UnSubscribeFromchanges(Subscriber);
  if (ThxTagCollection* owner = Owner()) owner->CheckTimer();
}

// ---- ThxTagCollection -----------------------------------------------------------------

ThxTagCollection::ThxTagCollection() : FTimer(CreateMainThreadTimer()) {
  FTimer->SetInterval(kTagTimerMs);
  FTimer->SetOnTimer([this] { OnTimer(); });
}

ThxTagCollection::~ThxTagCollection() {
  // The timer goes first so that no tick reaches tags that are being freed.
  FTimer.reset();
  std::unique_lock guard(FLock);
  for (auto& [guid, tag] : FTagItems) tag->FOwner = nullptr;
  FTagItems.clear();
}

ThxCustomTagItem* ThxTagCollection::AddTag(std::unique_ptr<ThxCustomTagItem> Tag) {
  ThxCustomTagItem* added = Tag.get();
  // Declared outside the locked block so that a tag replaced under the same GUID is destroyed
  // after the lock is released. Pointers to the old tag end with this call.
  std::unique_ptr<ThxCustomTagItem> replaced;
  {
    std::unique_lock guard(FLock);
    Tag->FOwner = this;
    std::unique_ptr<ThxCustomTagItem>& slot = FTagItems[Tag->TagGUID()];
    replaced = std::move(slot);
    slot = std::move(Tag);
  }
  if (replaced) replaced->FOwner = nullptr;
  CheckTimer();
  return added;
}

std::unique_ptr<ThxCustomTagItem> ThxTagCollection::RemoveTag(const std::u16string& TagGUID) {
  std::unique_ptr<ThxCustomTagItem> removed;
  {
    std::unique_lock guard(FLock);
    auto found = FTagItems.find(TagGUID);
    if (found == FTagItems.end()) return nullptr;
    removed = std::move(found->second);
    FTagItems.erase(found);
  }
  // Ownership passes to the caller, with the subscriptions still on the tag. Clearing the owner
  // keeps later calls on it from reaching this collection.
  removed->FOwner = nullptr;
  CheckTimer();
  return removed;
}

bool ThxTagCollection::FindTagItemByGUID(const std::u16string& TagGUID, ThxCustomTagItem*& TagItem) const {
  std::shared_lock guard(FLock);
  auto found = FTagItems.find(TagGUID);
  TagItem = found == FTagItems.end() ? nullptr : found->second.get();
  return TagItem != nullptr;
}

void ThxTagCollection::SubscribeToChanges(const std::u16string& TagGUID, const void* Subscriber, ThxTagNotify OnChange) {
  // Found under the read lock, told after it: the clock tag checks this
  // collection's timer as it subscribes.
  ThxCustomTagItem* tag = nullptr;
  if (FindTagItemByGUID(TagGUID, tag)) tag->SubscribeToChanges(Subscriber, std::move(OnChange));
}

void ThxTagCollection::UnSubscribeFromChanges(const std::u16string& TagGUID, const void* Subscriber) {
  ThxCustomTagItem* tag = nullptr;
  if (FindTagItemByGUID(TagGUID, tag)) tag->UnSubscribeFromchanges(Subscriber);
}

// Lets callers work on the tags without holding the collection's lock, which NeedsTimer and the
// handlers might need. The pointers are good only while the tags stay in the collection.
std::vector<ThxCustomTagItem*> ThxTagCollection::Snapshot() const {
  std::shared_lock guard(FLock);
  std::vector<ThxCustomTagItem*> tags;
  for (const auto& [guid, tag] : FTagItems) tags.push_back(tag.get());
  return tags;
}

void ThxTagCollection::CheckTimer() {
  if (!FTimer) return;
  bool wanted = false;
  // Stops asking once one tag has said yes; an empty collection switches the timer off.
  for (ThxCustomTagItem* tag : Snapshot()) wanted = wanted || tag->NeedsTimer();
  FTimer->SetEnabled(wanted);
}

// NeedsTimer is asked again for each tag, since a handler run earlier in the same tick may have
// removed a later tag's last subscriber.
void ThxTagCollection::OnTimer() {
  for (ThxCustomTagItem* tag : Snapshot())
    if (tag->NeedsTimer()) tag->UpdateValue();
}

namespace {

std::unique_ptr<ThxTagCollection>& GlobalTags() {
  static std::unique_ptr<ThxTagCollection> tags;
  return tags;
}

}  // namespace

ThxTagCollection& TagCollection() {
  std::unique_ptr<ThxTagCollection>& tags = GlobalTags();
  if (!tags) {
    tags = std::make_unique<ThxTagCollection>();
    auto clock = std::make_unique<ThxTagItem_Clock>(u"CURRENT_TIME");
    // Named before it is added, while it has no subscribers, so the change notifies nobody.
    clock->SetName(u"CURRENT TIME");
    clock->SetIsGlobalTag(true);
    tags->AddTag(std::move(clock));
    // Nothing of this system reads the next item's caption: it stays empty.
    auto next = std::make_unique<ThxCustomTagItem>(u"NEXT_ITEM");
    next->SetName(u"NEXT ITEM");
    next->SetIsGlobalTag(true);
    tags->AddTag(std::move(next));
  }
  return *tags;
}

// Frees the tags along with their subscriptions; a later TagCollection call builds both standard
// tags anew, and subscribers would have to subscribe again.
void FinalizeTags() { GlobalTags().reset(); }

}  // namespace zv
