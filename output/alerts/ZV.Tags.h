// Live tags: named values that change by themselves and tell their
// subscribers, such as the time of day. One global collection holds the
// tags "CURRENT_TIME" (a clock tag whose caption is the time of day) and
// "NEXT_ITEM" (a plain tag with no caption of its own); a 500 ms timer
// refreshes the tags that need it while anyone listens.
//
// Guarantees:
// - Tags and the collection guard their data with multi-reader,
//   single-writer locks, so captions can be read from any thread;
//   subscriptions, the timer and the notifications run on the main thread.
// - Subscribers are told after every lock is left, from a snapshot of the
//   subscriptions: a subscriber may rename the tag, unsubscribe or
//   subscribe others while it is told.
// - A subscriber (identified by its object) is subscribed at most once.
// - The collection owns its tags; the timer runs only while a tag needs it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

#include "ZV.MainThreadTimer.h"

namespace zv {

class ThxTagCollection;
class ThxCustomTagItem;

using ThxTagNotify = std::function<void(ThxCustomTagItem& Sender)>;

class ThxCustomTagItem {
 public:
  explicit ThxCustomTagItem(const std::u16string& TagGUID);
  virtual ~ThxCustomTagItem() = default;
  ThxCustomTagItem(const ThxCustomTagItem&) = delete;
  ThxCustomTagItem& operator=(const ThxCustomTagItem&) = delete;

  const std::u16string& TagGUID() const { return FTagGUID; }
  // The name, or the GUID when the name is empty.
  std::u16string Name() const;
  void SetName(const std::u16string& Value);
  bool IsGlobalTag() const { return FIsGlobalTag; }
  void SetIsGlobalTag(bool Value) { FIsGlobalTag = Value; }
  ThxTagCollection* Owner() const { return FOwner; }

  // The base tag has no caption of its own.
  virtual std::u16string Caption() const { return std::u16string(); }
  virtual void SetCaption(const std::u16string&) {}
  virtual bool NeedsTimer() const { return false; }
  virtual void UpdateValue() {}
  virtual void SubscribeToChanges(const void* Subscriber, ThxTagNotify OnChange);
  virtual void UnSubscribeFromchanges(const void* Subscriber);
  int SubscriptionCount() const;

 protected:
  void Notify();

  mutable std::shared_mutex FLock;

 private:
  friend class ThxTagCollection;
  struct Subscription {
    const void* Subscriber;
    ThxTagNotify OnChange;
  };
  bool FIsGlobalTag = false;
  ThxTagCollection* FOwner = nullptr;
  std::vector<Subscription> FSubscriptions;
  const std::u16string FTagGUID;
  std::u16string FName;
};

// The time of day as "hh:mm:ss" in the program's format settings.
class ThxTagItem_Clock : public ThxCustomTagItem {
 public:
  explicit ThxTagItem_Clock(const std::u16string& TagGUID);
  std::u16string Caption() const override;
  // True while anyone listens.
  bool NeedsTimer() const override;
  // Tells the subscribers when the caption changed.
  void UpdateValue() override;
  void SubscribeToChanges(const void* Subscriber, ThxTagNotify OnChange) override;
  void UnSubscribeFromchanges(const void* Subscriber) override;

 protected:
  virtual void FormatCaption();

  std::u16string FCaption;
};

class ThxTagCollection {
 public:
  ThxTagCollection();
  ~ThxTagCollection();
  ThxTagCollection(const ThxTagCollection&) = delete;
  ThxTagCollection& operator=(const ThxTagCollection&) = delete;

  // Takes the tag (in place of one of the same GUID); removes it back.
  ThxCustomTagItem* AddTag(std::unique_ptr<ThxCustomTagItem> Tag);
  std::unique_ptr<ThxCustomTagItem> RemoveTag(const std::u16string& TagGUID);
  bool FindTagItemByGUID(const std::u16string& TagGUID, ThxCustomTagItem*& TagItem) const;
  // Unknown GUIDs are ignored.
  void SubscribeToChanges(const std::u16string& TagGUID, const void* Subscriber, ThxTagNotify OnChange);
  void UnSubscribeFromChanges(const std::u16string& TagGUID, const void* Subscriber);
  // The timer is switched on when any tag needs it, off otherwise.
  void CheckTimer();
  bool TimerEnabled() const { return FTimer->Enabled(); }

 private:
  void OnTimer();
  std::vector<ThxCustomTagItem*> Snapshot() const;

  mutable std::shared_mutex FLock;
  std::map<std::u16string, std::unique_ptr<ThxCustomTagItem>> FTagItems;
  IhxMainThreadTimerPtr FTimer;
};

// The global collection with "CURRENT_TIME" and "NEXT_ITEM", made on first
// use (on the main thread); FinalizeTags frees it (the program's end).
ThxTagCollection& TagCollection();
void FinalizeTags();

}  // namespace zv
