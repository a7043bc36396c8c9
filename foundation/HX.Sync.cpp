/*
 * Implements timing, waitable events and mutexes on top of the platform layer. The stopwatch reads
 * the shared tick source. Event objects take their handle under a lock and wait on it with the
 * lock released; multi-object waits take a zero-time look at the events first and block in the
 * platform only when that settles nothing. The global event is counted by its users and registered
 * with the platform's queue signal between the first initialize and the last finalize. Mutexes
 * keep the owning thread and a depth above a low-level lock, which is taken on the first level and
 * released on the last.
 */
#include "HX.Sync.h"

#include <algorithm>
#include <map>

#include "HX.SysUtils.h"
#include "Platform.MainThread.h"
#include "Platform.NamedMutex.h"
#include "Platform.Thread.h"
#include "Platform.Ticks.h"

namespace zv {

// ---- Tick source ---------------------------------------------------------

namespace {

struct TickSource {
  int64_t frequency;
  int64_t ticks_per_ms;
  double ticks_per_us;
};

// Computed once, on the first call, even when threads race for it. A platform frequency of zero or
// less falls back to 10000000, which gives 10000 ticks per millisecond and 10.0 per microsecond.
const TickSource& Ticks() {
  static const TickSource source = [] {
    int64_t f = platform::kPerformanceFrequency > 0 ? platform::kPerformanceFrequency : 10000000;
    return TickSource{f, f / 1000, double(f) / 1000000.0};
  }();
  return source;
}

}  // namespace

void InitHighResTickSource() { (void)Ticks(); }

uint32_t GetHighResTickCount() {
  return uint32_t(uint64_t(platform::PerformanceCounter() / Ticks().ticks_per_ms));
}

uint64_t GetHighResTickCountUS() {
  return uint64_t(Round(double(platform::PerformanceCounter()) / Ticks().ticks_per_us));
}

void SpinPause(int count) {
  for (int i = 0; i < count; ++i) platform::CpuRelax();
}

// ---- ThxHighResTimer -----------------------------------------------------

namespace {
int64_t NowMs() { return int64_t(uint64_t(GetHighResTickCount())); }
}  // namespace

ThxHighResTimer::ThxHighResTimer() { Reset(); }

// While paused, the pause point moves back to the start, so progress reads 0 and the timer stays
// paused. While running, the start moves to now.
void ThxHighResTimer::Reset() {
  if (FPaused)
    FPausedTime = FStartTime;
  else
    FStartTime = NowMs();
}

void ThxHighResTimer::Pause() {
  if (FPaused) return;
  FPausedTime = NowMs();
  FPaused = true;
}

void ThxHighResTimer::Play() {
  if (!FPaused) return;
  // Shifts the start by the length of the pause so that progress continues where it stopped: start
  // 1000, paused at 1500, resumed at 4000 gives start 3500, and progress is still 500 ms.
  FStartTime = NowMs() + FStartTime - FPausedTime;
  FPaused = false;
}

int64_t ThxHighResTimer::GetProgress() const { return ((FPaused ? FPausedTime : NowMs()) - FStartTime) * 10000; }

// Parts below a millisecond are dropped: 25000 units become 2 ms, which a paused timer reads back
// as 20000.
void ThxHighResTimer::SetProgress(int64_t value) {
  int64_t v = value / 10000;
  if (FPaused)
    FPausedTime = FStartTime + v;
  else
    FStartTime = NowMs() - v;
}

// ---- ThxEventObj ---------------------------------------------------------

namespace {

// Named events of this process: the name keeps pointing at the event while
// some object holds it.
std::mutex& NamedLock() {
  static std::mutex m;
  return m;
}
// Callers must hold NamedLock. The table is never destroyed, so it stays usable while static
// objects are torn down at exit. Its weak references do not keep an event alive.
std::map<std::u16string, std::weak_ptr<platform::Event>>& NamedEvents() {
  static auto* table = new std::map<std::u16string, std::weak_ptr<platform::Event>>;
  return *table;
}

}  // namespace

ThxEventObj::ThxEventObj(Private, bool initialSet)
    : FOwn(std::make_shared<platform::Event>(true, initialSet)), FHandle(FOwn.get()), FInitialSet(initialSet) {}

ThxEventObj::ThxEventObj(Private, bool initialSet, std::shared_ptr<platform::Event> shared)
    : FOwn(std::move(shared)), FHandle(FOwn.get()), FInitialSet(initialSet) {}

// FOwn stays empty, so the maker must keep the event alive while this object uses it. FInitialSet
// stays false, so Default resets such an event.
ThxEventObj::ThxEventObj(Private, ThxEventHandle foreign) : FHandle(foreign), FHandleOverride(true) {}

ThxEventObj::~ThxEventObj() = default;

std::shared_ptr<ThxEventObj> ThxEventObj::Create(bool initialSet) {
  return std::make_shared<ThxEventObj>(Private{}, initialSet);
}

std::shared_ptr<ThxEventObj> ThxEventObj::Create(bool initialSet, const std::u16string& name) {
  if (name.empty()) return Create(initialSet);
  // Held over both lookup and creation, so two threads asking for the same name cannot each make
  // an event.
  std::lock_guard lock(NamedLock());
  auto& slot = NamedEvents()[name];
  auto event = slot.lock();
  if (!event) {
    event = std::make_shared<platform::Event>(true, initialSet);
    slot = event;
  }
  // An event that already existed keeps its current state. initialSet then only decides what
  // Default does on this object.
  return std::make_shared<ThxEventObj>(Private{}, initialSet, std::move(event));
}

std::shared_ptr<ThxEventObj> ThxEventObj::Create(ThxEventHandle handle) {
  return std::make_shared<ThxEventObj>(Private{}, handle);
}

ThxEventHandle ThxEventObj::GetHandle() const {
  std::lock_guard lock(FHandleLock);
  return FHandle;
}

void ThxEventObj::SetHandle(ThxEventHandle handle) {
  std::lock_guard lock(FHandleLock);
  FHandle = handle;  // our own event stays alive: a waiter may still use it
  FHandleOverride = true;
}

void ThxEventObj::Default() {
  if (FInitialSet)
    SetEvent();
  else
    ResetEvent();
}

void ThxEventObj::SetEvent() {
  if (auto h = GetHandle()) h->Set();
}

void ThxEventObj::ResetEvent() {
  if (auto h = GetHandle()) h->Reset();
}

// Waits on a copy of the handle with FHandleLock released, so SetHandle is not held up by a
// waiter, and a wait already running stays on the old event. A null handle gives WAIT_FAILED.
uint32_t ThxEventObj::WaitFor(uint32_t timeout) {
  auto h = GetHandle();
  return h ? h->Wait(timeout) : WAIT_FAILED;
}

bool ThxEventObj::WaitForSet(uint32_t timeout) { return WaitFor(timeout) == WAIT_OBJECT_0; }
bool ThxEventObj::IsSet() { return WaitForSet(0); }
bool ThxEventObj::IsAbandoned() { return WaitFor(0) == WAIT_ABANDONED_0; }

void ThxEventObj::Default(const IhxEventObjPtr& e) {
  if (e) e->Default();
}
void ThxEventObj::SetEvent(const IhxEventObjPtr& e) {
  if (e) e->SetEvent();
}
void ThxEventObj::ResetEvent(const IhxEventObjPtr& e) {
  if (e) e->ResetEvent();
}
bool ThxEventObj::IsSet(const IhxEventObjPtr& e) { return e && e->IsSet(); }
bool ThxEventObj::IsAbandoned(const IhxEventObjPtr& e) { return !e || e->IsAbandoned(); }
uint32_t ThxEventObj::WaitFor(const IhxEventObjPtr& e, uint32_t timeout) {
  return e ? e->WaitFor(timeout) : WAIT_ABANDONED_0;
}
bool ThxEventObj::WaitForSet(const IhxEventObjPtr& e, uint32_t timeout) { return e && e->WaitForSet(timeout); }

// Without waitAll the lowest set index wins: event 0 unset and event 1 set gives WAIT_OBJECT_0 +
// 1. With waitAll the first unset event ends the look with WAIT_TIMEOUT. Null entries are passed
// over, and any other wait code is returned at once.
uint32_t ThxEventObj::QuickCheck(int count, PhxEventObjArray events, bool waitAll) {
  uint32_t result = WAIT_TIMEOUT;
  for (int i = 0; i < count; ++i) {
    auto* e = dynamic_cast<ThxEventObj*>(events[i].get());
    if (!e) continue;
    uint32_t r = e->WaitFor(0);
    if (r == WAIT_OBJECT_0) {
      if (!waitAll) return WAIT_OBJECT_0 + uint32_t(i);
      result = WAIT_OBJECT_0;
    } else if (r == WAIT_TIMEOUT) {
      if (waitAll) return WAIT_TIMEOUT;
    } else {
      return r;
    }
  }
  return result;
}

// A null entry keeps its place as a null handle, so positions still match the caller's indexes.
// The handles are raw pointers: the events must outlive the wait that uses them.
ThxEventHandlesArray ThxEventObj::GetEventHandles(int count, PhxEventObjArray events) {
  ThxEventHandlesArray handles;
  handles.reserve(size_t(count > 0 ? count : 0));
  for (int i = 0; i < count; ++i) handles.push_back(events[i] ? events[i]->GetHandle() : nullptr);
  return handles;
}

uint32_t ThxEventObj::WaitForMultipleObjects(int count, PhxEventObjArray events, bool waitAll, uint32_t timeout) {
  if (count <= 0 || count > MAXIMUM_WAIT_OBJECTS) return WAIT_FAILED;
  uint32_t quick = QuickCheck(count, events, waitAll);
  if (quick != WAIT_TIMEOUT) return quick;
  ThxEventHandlesArray handles = GetEventHandles(count, events);
  return platform::WaitForEvents(handles, waitAll, timeout);
}

uint32_t ThxEventObj::MsgWaitForMultipleObjects(int count, PhxEventObjArray events, bool waitAll, uint32_t timeout,
                                                uint32_t wakeMask) {
  if (count < 0 || count > MAXIMUM_WAIT_OBJECTS) return WAIT_FAILED;
  // Only the main thread with a non-zero mask watches for input. Other callers get a plain wait,
  // or a plain sleep when there are no events.
  const bool input = wakeMask != 0 && platform::IsMainThread();
  if (!input) {
    if (count > 0) return WaitForMultipleObjects(count, events, waitAll, timeout);
    if (timeout == INFINITE) return WAIT_FAILED;  // nothing could ever end it
    platform::SleepMs(timeout);
    return WAIT_TIMEOUT;
  }
  if (count > 0) {
    uint32_t quick = QuickCheck(count, events, waitAll);
    if (quick != WAIT_TIMEOUT) return quick;
  }
  ThxEventHandlesArray handles = GetEventHandles(count, events);
  platform::Event* signal = &platform::QueueSignal();
  if (!waitAll || count == 0) {
    // The signal goes in last, so its index equals count: with 3 events, input is reported as
    // WAIT_OBJECT_0 + 3.
    handles.push_back(signal);
    return platform::WaitForEvents(handles, false, timeout);
  }
  // All of the events, or input: input ends the wait at once; the events
  // are looked at again every few milliseconds.
  const uint64_t start = platform::MonotonicMs();
  for (;;) {
    // The events are tested before input and before the time limit, so events that are all set win
    // over both, and a timeout of 0 still gets one full test.
    uint32_t r = platform::WaitForEvents(handles, true, 0);
    if (r != WAIT_TIMEOUT) return r;
    if (signal->Peek()) return WAIT_OBJECT_0 + uint32_t(count);
    uint64_t elapsed = platform::MonotonicMs() - start;
    if (timeout != INFINITE && elapsed >= timeout) return WAIT_TIMEOUT;
    // The check above guarantees elapsed < timeout, so the subtraction cannot wrap. With a timeout
    // of 25 and 18 ms gone, the slice is 7 ms.
    uint32_t slice = timeout == INFINITE ? 10 : uint32_t(std::min<uint64_t>(10, timeout - elapsed));
    signal->Wait(slice);
  }
}

// ---- The global event object ---------------------------------------------

namespace {
std::mutex& GlobalLock() {
  static std::mutex m;
  return m;
}
IhxEventObjPtr& GlobalSlot() {
  static auto* slot = new IhxEventObjPtr;
  return *slot;
}
int& GlobalUsers() {
  static int users = 0;
  return users;
}
}  // namespace

// The returned reference keeps the event alive for the caller even if the last FinalizeHXSync runs
// meanwhile.
IhxEventObjPtr GlobalEventObj() {
  std::lock_guard lock(GlobalLock());
  return GlobalSlot();
}

void InitializeHXSync() {
  InitHighResTickSource();
  std::lock_guard lock(GlobalLock());
  if (GlobalUsers()++ > 0) return;
  GlobalSlot() = ThxEventObj::Create(false);
  // The platform gets a bare handle, so FinalizeHXSync has to withdraw it before the slot lets go
  // of the event.
  platform::SetExtraQueueSignal(GlobalSlot()->GetHandle());
}

void FinalizeHXSync() {
  // Declared outside the locked block, so the slot's reference is dropped only after GlobalLock is
  // free.
  IhxEventObjPtr old;
  {
    std::lock_guard lock(GlobalLock());
    // A surplus call at zero users does nothing. After two initializes, the first finalize only
    // lowers the count to 1.
    if (GlobalUsers() == 0 || --GlobalUsers() > 0) return;
    platform::SetExtraQueueSignal(nullptr);
    old.swap(GlobalSlot());
  }
}

// ---- ThxCriticalSection --------------------------------------------------

void ThxCriticalSection::Acquire() { FMutex.lock(); }
// Must be called by the thread that acquired, once for each successful Acquire or TryEnter.
void ThxCriticalSection::Release() { FMutex.unlock(); }
bool ThxCriticalSection::TryEnter() { return FMutex.try_lock(); }

// ---- ThxMutex ------------------------------------------------------------

IhxMutexPtr ThxMutex::Create(const std::u16string& name) {
  auto handle = platform::NamedMutex::Create(Utf16ToUtf8(name));
  if (!handle) return nullptr;
  // Read before the handle is moved into the new object, since the local pointer is null
  // afterwards.
  bool existed = handle->AlreadyExisted();
  auto m = std::make_shared<ThxMutexWin>(std::move(handle));
  m->SetAlreadyExisted(existed);
  return m;
}

IhxMutexPtr ThxMutex::Open(const std::u16string& name) {
  auto handle = platform::NamedMutex::Open(Utf16ToUtf8(name));
  if (!handle) return nullptr;
  auto m = std::make_shared<ThxMutexWin>(std::move(handle));
  m->SetAlreadyExisted(true);
  return m;
}

// When the lock is not obtained in time, the new object is dropped here, which closes its handle.
IhxMutexPtr ThxMutex::Lock(const std::u16string& name, uint32_t waitTime) {
  IhxMutexPtr m = Create(name);
  if (m && m->Lock(waitTime)) return m;
  return nullptr;
}

bool ThxMutex::Lock(const IhxMutexPtr& mutex, uint32_t waitTime) { return mutex && mutex->Lock(waitTime); }

void ThxMutex::UnLock(const IhxMutexPtr& mutex) {
  if (mutex) mutex->UnLock(false);
}

bool ThxMutex::GetAlreadyExisted() const {
  std::lock_guard lock(FLock);
  return FAlreadyExisted;
}

void ThxMutex::SetAlreadyExisted(bool value) {
  std::lock_guard lock(FLock);
  FAlreadyExisted = value;
}

bool ThxMutex::Lock(uint32_t waitTime) {
  const uint32_t me = platform::CurrentThreadId();
  {
    std::lock_guard lock(FLock);
    if (!IsValid()) return false;
    // FOwnerID can equal the caller's id only if this thread stored it, so the nested case just
    // counts and never touches the low-level lock.
    if (FOwnerID == me) {
      ++FLockCount;
      return true;
    }
  }
  // Called without FLock, because it may block for waitTime and the current owner needs FLock in
  // UnLock to let go.
  if (!LockLow(waitTime)) return false;
  std::lock_guard lock(FLock);
  FOwnerID = me;
  FLockCount = 1;
  return true;
}

// Calls from a thread that is not the owner are ignored. At depth 3, a plain call leaves 2, while
// all = true sets the depth to 1 first and so releases at once.
void ThxMutex::UnLock(bool all) {
  std::lock_guard lock(FLock);
  if (!IsValid() || FOwnerID != platform::CurrentThreadId() || FLockCount <= 0) return;
  if (all) FLockCount = 1;
  if (--FLockCount == 0) {
    FOwnerID = 0;
    UnLockLow();
  }
}

// Unlocking comes first: after CloseHandle, IsValid is false and UnLock would return without
// releasing. The handle is closed even when another thread is the recorded owner.
void ThxMutex::DestroyLow() {
  UnLock(true);
  CloseHandle();
}

// ---- ThxMutexWin ---------------------------------------------------------

ThxMutexWin::ThxMutexWin(std::unique_ptr<platform::NamedMutex> handle) : FHandle(std::move(handle)) {}

ThxMutexWin::~ThxMutexWin() { DestroyLow(); }

void ThxMutexWin::CloseHandle() { FHandle.reset(); }
bool ThxMutexWin::IsValid() { return FHandle != nullptr; }

bool ThxMutexWin::LockLow(uint32_t waitTime) { return FHandle && FHandle->Acquire(waitTime); }

void ThxMutexWin::UnLockLow() {
  if (FHandle) FHandle->Release();
}

}  // namespace zv
