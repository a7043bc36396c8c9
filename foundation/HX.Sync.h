// Synchronisation building blocks: the high-resolution tick source and
// stopwatch, reference-counted manual-reset events with single and
// multi-object waits, the global event object that mirrors the main-thread
// queue's signal, the re-entrant critical section, and the per-thread
// re-entrant mutex over a named platform mutex (or, in a descendant, over a
// lock file).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform.Event.h"

namespace zv {

// Wait codes and the unlimited wait time.
constexpr uint32_t WAIT_OBJECT_0 = platform::kWaitObject0;
constexpr uint32_t WAIT_ABANDONED_0 = platform::kWaitAbandoned0;
constexpr uint32_t WAIT_IO_COMPLETION = platform::kWaitIoCompletion;
constexpr uint32_t WAIT_TIMEOUT = platform::kWaitTimeout;
constexpr uint32_t WAIT_FAILED = platform::kWaitFailed;
constexpr uint32_t INFINITE = platform::kInfinite;
constexpr int MAXIMUM_WAIT_OBJECTS = platform::kMaxWaitObjects;
// Wake mask of the message waits: any kind of input.
constexpr uint32_t QS_ALLINPUT = 0x04FF;

// ---- Tick source ---------------------------------------------------------

// Fixes the tick source's frequency; runs by itself on first use too.
void InitHighResTickSource();
// Milliseconds, wrapping after 2^32: compare values by unsigned difference.
uint32_t GetHighResTickCount();
// Microseconds.
uint64_t GetHighResTickCountUS();
// The processor's spin-wait hint, Count times (none for 0 or less).
void SpinPause(int count);

// A play/pause stopwatch; Progress in 100-nanosecond units.
class ThxHighResTimer {
 public:
  ThxHighResTimer();
  void Reset();
  void Pause();
  void Play();
  int64_t GetProgress() const;
  void SetProgress(int64_t value);
  bool Paused() const { return FPaused; }

 private:
  int64_t FStartTime = 0;
  int64_t FPausedTime = 0;
  bool FPaused = false;
};

// ---- Events --------------------------------------------------------------

// The platform handle of an event; owned by whoever made it.
using ThxEventHandle = platform::Event*;

class IhxEventObj {
 public:
  virtual ~IhxEventObj() = default;
  virtual void Default() = 0;
  virtual void SetEvent() = 0;
  virtual void ResetEvent() = 0;
  virtual bool IsSet() = 0;
  virtual bool IsAbandoned() = 0;
  virtual uint32_t WaitFor(uint32_t timeout) = 0;
  virtual bool WaitForSet(uint32_t timeout) = 0;
  virtual ThxEventHandle GetHandle() const = 0;
  virtual void SetHandle(ThxEventHandle handle) = 0;
};
using IhxEventObjPtr = std::shared_ptr<IhxEventObj>;
// The events of a multi-object wait: Count entries from here.
using PhxEventObjArray = const IhxEventObjPtr*;
using ThxEventHandlesArray = std::vector<ThxEventHandle>;

// A manual-reset event. A named event is shared by every object of that
// name in this process (opened when one exists); names do not reach other
// processes.
class ThxEventObj : public IhxEventObj {
 public:
  static std::shared_ptr<ThxEventObj> Create(bool initialSet = false);
  static std::shared_ptr<ThxEventObj> Create(bool initialSet, const std::u16string& name);
  // An event that waits on a handle made elsewhere; the handle stays the
  // maker's and is not closed by this object.
  static std::shared_ptr<ThxEventObj> Create(ThxEventHandle handle);
  ~ThxEventObj() override;

  void Default() override;
  void SetEvent() override;
  void ResetEvent() override;
  bool IsSet() override;
  bool IsAbandoned() override;
  uint32_t WaitFor(uint32_t timeout) override;
  bool WaitForSet(uint32_t timeout) override;
  ThxEventHandle GetHandle() const override;
  void SetHandle(ThxEventHandle handle) override;

  // The same on an interface reference that may be null.
  static void Default(const IhxEventObjPtr& e);
  static void SetEvent(const IhxEventObjPtr& e);
  static void ResetEvent(const IhxEventObjPtr& e);
  static bool IsSet(const IhxEventObjPtr& e);        // null: false
  static bool IsAbandoned(const IhxEventObjPtr& e);  // null: true
  static uint32_t WaitFor(const IhxEventObjPtr& e, uint32_t timeout);  // null: WAIT_ABANDONED_0
  static bool WaitForSet(const IhxEventObjPtr& e, uint32_t timeout);   // null: false

  // The zero-time look before a real wait; WAIT_TIMEOUT when it decides
  // nothing.
  static uint32_t QuickCheck(int count, PhxEventObjArray events, bool waitAll);
  static ThxEventHandlesArray GetEventHandles(int count, PhxEventObjArray events);
  static uint32_t WaitForMultipleObjects(int count, PhxEventObjArray events, bool waitAll, uint32_t timeout);
  // As WaitForMultipleObjects, and WAIT_OBJECT_0 + Count when input of the
  // kinds in WakeMask arrives for the calling thread. The only input a
  // thread gets here is the main thread's: its queue of procedures (which
  // also carries the messages sent to it); other threads have none.
  static uint32_t MsgWaitForMultipleObjects(int count, PhxEventObjArray events, bool waitAll, uint32_t timeout,
                                            uint32_t wakeMask);

 private:
  struct Private {};

 public:
  ThxEventObj(Private, bool initialSet);
  ThxEventObj(Private, bool initialSet, std::shared_ptr<platform::Event> shared);
  ThxEventObj(Private, ThxEventHandle foreign);

 private:
  mutable std::mutex FHandleLock;
  std::shared_ptr<platform::Event> FOwn;  // the event this object made or shares by name
  ThxEventHandle FHandle = nullptr;
  bool FInitialSet = false;
  bool FHandleOverride = false;
};

// The global event object: set whenever a procedure is queued for the main
// thread or a thread ends, reset when the main thread drains its queue.
// Made by InitializeHXSync and released by FinalizeHXSync; null outside.
// The two nest: only the last Finalize of as many Initialize calls
// releases it, so a part that brackets its own use never ends the
// program's.
IhxEventObjPtr GlobalEventObj();
void InitializeHXSync();
void FinalizeHXSync();

// ---- Critical section ----------------------------------------------------

class IhxCriticalSection {
 public:
  virtual ~IhxCriticalSection() = default;
  virtual bool TryEnter() = 0;
  virtual void Enter() = 0;
  virtual void Leave() = 0;
};
using IhxCriticalSectionPtr = std::shared_ptr<IhxCriticalSection>;

// A re-entrant lock: the thread that holds it may enter again.
class ThxCriticalSection : public IhxCriticalSection {
 public:
  ThxCriticalSection() = default;
  ThxCriticalSection(const ThxCriticalSection&) = delete;
  ThxCriticalSection& operator=(const ThxCriticalSection&) = delete;
  static std::shared_ptr<ThxCriticalSection> Create() { return std::make_shared<ThxCriticalSection>(); }

  virtual void Acquire();
  virtual void Release();
  bool TryEnter() override;
  void Enter() override { Acquire(); }
  void Leave() override { Release(); }

  // For std::lock_guard and friends.
  void lock() { Acquire(); }
  void unlock() { Release(); }

 private:
  std::recursive_mutex FMutex;
};

// ---- Mutex ---------------------------------------------------------------

class IhxMutex {
 public:
  virtual ~IhxMutex() = default;
  virtual bool GetAlreadyExisted() const = 0;
  virtual void SetAlreadyExisted(bool value) = 0;
  virtual bool Lock(uint32_t waitTime) = 0;
  virtual void UnLock(bool all = false) = 0;
};
using IhxMutexPtr = std::shared_ptr<IhxMutex>;

// Ownership is per thread: the owning thread may lock again (counted), and
// only its last UnLock releases the underlying lock. A descendant supplies
// the underlying lock; its destructor must call DestroyLow, since the
// descendant's overrides are gone by the time ~ThxMutex runs.
class ThxMutex : public IhxMutex {
 public:
  // A ThxMutexWin on the named platform mutex, created when absent and opened
  // when present (AlreadyExisted tells which); null when that fails.
  static IhxMutexPtr Create(const std::u16string& name);
  // A ThxMutexWin on a name that exists; null when none does.
  static IhxMutexPtr Open(const std::u16string& name);
  // Create, then Lock; null when either fails.
  static IhxMutexPtr Lock(const std::u16string& name, uint32_t waitTime);
  static bool Lock(const IhxMutexPtr& mutex, uint32_t waitTime);  // null: false
  static void UnLock(const IhxMutexPtr& mutex);                   // one level; null: nothing

  bool GetAlreadyExisted() const override;
  void SetAlreadyExisted(bool value) override;
  bool Lock(uint32_t waitTime) override;
  void UnLock(bool all = false) override;

 protected:
  ThxMutex() = default;
  // Releases all levels (when the calling thread holds them) and closes.
  void DestroyLow();

  virtual void CloseHandle() = 0;
  virtual bool IsValid() = 0;
  virtual bool LockLow(uint32_t waitTime) = 0;
  virtual void UnLockLow() = 0;

  mutable ThxCriticalSection FLock;
  uint32_t FOwnerID = 0;
  int64_t FLockCount = 0;
  bool FAlreadyExisted = false;
};

namespace platform {
class NamedMutex;
}

// The form over a named platform mutex (a lock file in the runtime folder).
class ThxMutexWin : public ThxMutex {
 public:
  explicit ThxMutexWin(std::unique_ptr<platform::NamedMutex> handle);
  ~ThxMutexWin() override;

 protected:
  void CloseHandle() override;
  bool IsValid() override;
  bool LockLow(uint32_t waitTime) override;
  void UnLockLow() override;

 private:
  std::unique_ptr<platform::NamedMutex> FHandle;
};

}  // namespace zv
