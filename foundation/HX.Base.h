// The root of the system's own classes, the plain and owning pointer lists
// with their typed faces, the object with nested update brackets that
// gathers change flags and acts on them once, and two hashed containers of
// 64-bit keys (a set, and a map to pointers).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "HX.Sync.h"
#include "HX.SysUtils.h"

namespace zv {

class ThxObject {
 public:
  virtual ~ThxObject() = default;
};

// ---- Lists ---------------------------------------------------------------

enum class TListNotification { lnAdded, lnExtracted, lnDeleted };

// The plain list of untyped pointers. An index outside 0..Count-1 raises
// EListError "List index out of bounds (%d)".
class ThxListBase {
 public:
  ThxListBase() = default;
  virtual ~ThxListBase();
  ThxListBase(const ThxListBase&) = delete;
  ThxListBase& operator=(const ThxListBase&) = delete;

  int Add(void* item);
  void Insert(int index, void* item);
  void Delete(int index);
  // Removes the first occurrence; its former index, or -1.
  int Remove(void* item);
  // Takes the first occurrence out without the deleting notification.
  void* Extract(void* item);
  int IndexOf(const void* item) const;
  void Clear();
  void Exchange(int index1, int index2);
  void Move(int curIndex, int newIndex);
  void Sort(const std::function<bool(void*, void*)>& less);
  void* First() const { return Get(0); }
  void* Last() const { return Get(Count() - 1); }

  int Count() const { return int(FItems.size()); }
  void* Get(int index) const;
  void Put(int index, void* item);
  void* operator[](int index) const { return Get(index); }
  const std::vector<void*>& List() const { return FItems; }

 protected:
  virtual void Notify(void* item, TListNotification action) {}
  void CheckIndex(int index) const;

 private:
  std::vector<void*> FItems;
};

// The owning list: an object is freed when it is deleted, removed or
// replaced, and when the list goes; Extract and RemoveNoDestroy hand it back.
// The deleter frees one entry; by default entries are ThxObject.
class ThxObjectListBase : public ThxListBase {
 public:
  using Deleter = void (*)(void*);
  explicit ThxObjectListBase(bool ownsObjects = true, Deleter deleter = &DeleteThxObject);
  ~ThxObjectListBase() override;

  void RemoveNoDestroy(void* item);
  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool value) { FOwnsObjects = value; }

 protected:
  void Notify(void* item, TListNotification action) override;
  // The typed faces' index check.
  void CheckItemIndex(int index) const {
    if (index < 0 || index >= Count()) throw EArgumentOutOfRangeException();
  }

 private:
  static void DeleteThxObject(void* p) { delete static_cast<ThxObject*>(p); }
  bool FOwnsObjects;
  Deleter FDeleter;
};

// ThxList<> is the untyped list; ThxList<T> a typed, non-owning face over
// the shared object list. ThxObjectList<> owns ThxObjects; ThxObjectList<T>
// owns T. Items outside 0..Count-1 raise EArgumentOutOfRangeException.
template <class T = void>
class ThxList : public ThxObjectListBase {
 public:
  ThxList() : ThxObjectListBase(false) {}
  int Add(T* item) { return ThxListBase::Add(item); }
  T* GetItems(int index) const {
    CheckItemIndex(index);
    return static_cast<T*>(Get(index));
  }
  void SetItems(int index, T* item) {
    CheckItemIndex(index);
    Put(index, item);
  }
  T* operator[](int index) const { return GetItems(index); }
};

template <>
class ThxList<void> : public ThxListBase {};

template <class T = ThxObject>
class ThxObjectList : public ThxObjectListBase {
 public:
  explicit ThxObjectList(bool ownsObjects = true) : ThxObjectListBase(ownsObjects, &DeleteT) {}
  int Add(T* item) { return ThxListBase::Add(item); }
  T* GetItems(int index) const {
    CheckItemIndex(index);
    return static_cast<T*>(Get(index));
  }
  void SetItems(int index, T* item) {
    CheckItemIndex(index);
    Put(index, item);
  }
  T* operator[](int index) const { return GetItems(index); }

 private:
  static void DeleteT(void* p) { delete static_cast<T*>(p); }
};

// ---- Update brackets -----------------------------------------------------

// An object with its own re-entrant lock and nested BeginUpdate/EndUpdate:
// changes made inside a bracket gather their flags, and the outermost
// EndUpdate hands them to DoUpdate once, outside the lock.
class ThxBeginEndObject : public ThxObject {
 public:
  ThxBeginEndObject() = default;
  ~ThxBeginEndObject() override = default;

  void Lock() { FLock.Acquire(); }
  void UnLock() { FLock.Release(); }

  void BeginUpdate();
  void EndUpdate();
  void CheckForUpdates();
  bool IsUpdating();
  // Inside an update: records Flag and returns false (act later in
  // DoUpdate). Outside: clears Flag and returns true (act now).
  bool DoUpdateAction(uint32_t flag);
  void AddUpdateFlag(uint32_t flag);
  void RemoveUpdateFlag(uint32_t flag);
  void ClearUpdateFlags();
  bool IsUpdateFlagSet(uint32_t flag);
  static bool IsUpdateFlagSet(uint32_t flags, uint32_t value) { return (flags & value) == value; }

 protected:
  virtual void DoUpdate(uint32_t flags) = 0;

  int64_t FLockCount = 0;
  ThxCriticalSection FLock;
  uint32_t FUpdateFlags = 0;
};

// ---- Bucket lists --------------------------------------------------------

struct ThxBucket {
  int32_t Count = 0;
  std::vector<int64_t> Items;
};
using ThxBucketArray = std::vector<ThxBucket>;

using ThxBucketProc = void (*)(void* AInfo, int64_t Value, bool& AContinue);

// A hashed set of 64-bit values.
class ThxBucketList {
 public:
  ThxBucketList(int32_t size, int32_t itemsPerBucket);
  ~ThxBucketList();
  ThxBucketList(const ThxBucketList&) = delete;
  ThxBucketList& operator=(const ThxBucketList&) = delete;

  void SetSize(int32_t size, int32_t itemsPerBucket);
  void Clear();
  bool Exists(int64_t value) const;
  void Add(int64_t value);
  void AddNoCheck(int64_t value);
  void Remove(int64_t value);
  bool ForEach(ThxBucketProc proc, void* info);
  int64_t GetItem(int32_t index) const;
  void Assign(const ThxBucketList& source);
  static std::unique_ptr<ThxBucketList> Clone(const ThxBucketList& source);

  int32_t Count() const { return FCount; }
  int32_t BucketCount() const { return int32_t(FBuckets.size()); }
  int32_t ItemsPerBucket() const { return FItemsPerBucket; }

 private:
  bool Find(int64_t value, int32_t& bucket, int32_t& item) const;
  void AddToBucket(int32_t bucket, int64_t value);
  void CheckNotLocked() const;

  ThxBucketArray FBuckets;
  int32_t FCount = 0;
  int32_t FItemsPerBucket = 1;
  bool FListLocked = false;
};

struct ThxBucketDataItem {
  int64_t Item = 0;
  void* Data = nullptr;
};
struct ThxBucketData {
  int32_t Count = 0;
  std::vector<ThxBucketDataItem> Items;
};
using ThxBucketDataArray = std::vector<ThxBucketData>;

// A hashed map of 64-bit keys to pointers it does not own.
class ThxBucketListData {
 public:
  ThxBucketListData(int32_t size, int32_t itemsPerBucket);
  ~ThxBucketListData();
  ThxBucketListData(const ThxBucketListData&) = delete;
  ThxBucketListData& operator=(const ThxBucketListData&) = delete;

  void SetSize(int32_t size, int32_t itemsPerBucket);
  void Clear();
  bool Exists(int64_t key) const;
  void Add(int64_t key, void* data);
  void AddNoCheck(int64_t key, void* data);
  void Remove(int64_t key);
  void* FindData(int64_t key) const;
  ThxBucketDataItem GetItem(int32_t index) const;

  int32_t Count() const { return FCount; }
  int32_t BucketCount() const { return int32_t(FBuckets.size()); }

 private:
  bool Find(int64_t key, int32_t& bucket, int32_t& item) const;
  void AddToBucket(int32_t bucket, int64_t key, void* data);

  ThxBucketDataArray FBuckets;
  int32_t FCount = 0;
  int32_t FItemsPerBucket = 1;
};

}  // namespace zv
