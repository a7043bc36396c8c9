// The surface bridge's named objects: small shared-memory blocks holding a
// process-shared robust mutex, a condition and a flag.
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>

#include "HX.ContextSurfaceBridge.h"
#include "Platform.Ticks.h"

namespace zv {

// Mapped directly by each process that opens the name, so all of them must agree on this layout.
struct ThxSharedEvent::Block {
  std::atomic<uint32_t> Ready;  // the maker finished setting the block up
  pthread_mutex_t Mutex;
  pthread_cond_t Cond;
  uint32_t Set;
};

namespace {

constexpr uint32_t kReadyMagic = 0x5A56424Bu;  // "ZVBK"
using Block = ThxSharedEvent::Block;

std::string ShmName(const std::string& name) { return "/" + name; }

// Runs once, in the process that made the block. The release store of Ready comes last and pairs
// with the acquire loads in OpenBlock, so an opener that sees the magic value also sees the
// finished mutex and condition.
void InitBlock(Block* b) {
  pthread_mutexattr_t ma;
  pthread_mutexattr_init(&ma);
  pthread_mutexattr_setpshared(&ma, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&ma, PTHREAD_MUTEX_ROBUST);
  pthread_mutexattr_settype(&ma, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&b->Mutex, &ma);
  pthread_mutexattr_destroy(&ma);
  pthread_condattr_t ca;
  pthread_condattr_init(&ca);
  pthread_condattr_setpshared(&ca, PTHREAD_PROCESS_SHARED);
  // Must match the clock WaitFor uses for its deadline; changes to the wall clock then do not
  // stretch or cut a wait.
  pthread_condattr_setclock(&ca, CLOCK_MONOTONIC);
  pthread_cond_init(&b->Cond, &ca);
  pthread_condattr_destroy(&ca);
  b->Set = 0;
  b->Ready.store(kReadyMagic, std::memory_order_release);
}

// Creates the block of that name, or opens it when it exists and belongs
// to us with owner-only permissions; null otherwise. Made tells which.
Block* OpenBlock(const std::string& name, bool& made) {
  const std::string shm = ShmName(name);
  made = false;
  // O_EXCL lets exactly one process become the maker; the others get EEXIST and open the existing
  // block.
  int fd = shm_open(shm.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    made = true;
    // The bytes added by ftruncate are zero, so Ready does not match the magic value until
    // InitBlock finishes.
    if (ftruncate(fd, sizeof(Block)) != 0) {
      close(fd);
      shm_unlink(shm.c_str());
      return nullptr;
    }
  } else {
    if (errno != EEXIST) return nullptr;
    fd = shm_open(shm.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    struct stat st {};
    // Any group or other permission bit refuses the block: 0644 & 077 is 044, while 0600 & 077 is
    // 0. The size test keeps the mapping from reaching past the object's end, where an access
    // would raise SIGBUS.
    if (fstat(fd, &st) != 0 || st.st_uid != geteuid() || (st.st_mode & 077) != 0 ||
        size_t(st.st_size) < sizeof(Block)) {
      close(fd);
      return nullptr;
    }
  }
  void* p = mmap(nullptr, sizeof(Block), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  // The mapping stays valid without the descriptor.
  close(fd);
  if (p == MAP_FAILED) {
    if (made) shm_unlink(shm.c_str());
    return nullptr;
  }
  auto* b = static_cast<Block*>(p);
  if (made) {
    InitBlock(b);
  } else {
    // The maker may still be setting it up.
    for (int i = 0; i < 1000 && b->Ready.load(std::memory_order_acquire) != kReadyMagic; ++i) platform::SleepMs(1);
    // After up to 1000 sleeps of 1 ms the opener gives up. It only unmaps, since the name belongs
    // to the maker.
    if (b->Ready.load(std::memory_order_acquire) != kReadyMagic) {
      munmap(p, sizeof(Block));
      return nullptr;
    }
  }
  return b;
}

// Unlinking removes just the name: processes that have the block mapped keep using it, while a
// later open of the name makes a new block.
void CloseBlock(Block* b, const std::string& name, bool unlink) {
  if (b) munmap(b, sizeof(Block));
  if (unlink) shm_unlink(ShmName(name).c_str());
}

// Locks the block's mutex; a dead owner's lock is taken over (made
// consistent). False only when the lock could not be had.
bool Enter(Block* b, bool* abandoned = nullptr) {
  const int r = pthread_mutex_lock(&b->Mutex);
  if (r == EOWNERDEAD) {
    // Needed before the unlock; a robust mutex unlocked without it becomes permanently unusable.
    pthread_mutex_consistent(&b->Mutex);
    if (abandoned) *abandoned = true;
    return true;
  }
  return r == 0;
}

// Gives an absolute time. With 2500 ms and a clock at 10 s + 700000000 ns, the sum is 12 s +
// 1200000000 ns, which becomes 13 s + 200000000 ns. One carry is enough because both nanosecond
// parts are below a second.
timespec Deadline(clockid_t clock, uint32_t ms) {
  timespec ts{};
  clock_gettime(clock, &ts);
  ts.tv_sec += ms / 1000;
  ts.tv_nsec += long(ms % 1000) * 1000000L;
  if (ts.tv_nsec >= 1000000000L) {
    ts.tv_sec += 1;
    ts.tv_nsec -= 1000000000L;
  }
  return ts;
}

}  // namespace

// ---- Events ------------------------------------------------------------------------

std::unique_ptr<ThxSharedEvent> ThxSharedEvent::Create(const std::string& Name) {
  bool made = false;
  Block* b = OpenBlock(Name, made);
  if (!b) return nullptr;
  std::unique_ptr<ThxSharedEvent> e(new ThxSharedEvent(Name, b));
  e->FUnlink = made;
  return e;
}

ThxSharedEvent::~ThxSharedEvent() { CloseBlock(FBlock, FName, FUnlink); }

void ThxSharedEvent::SetEvent() {
  if (!Enter(FBlock)) return;
  FBlock->Set = 1;
  // Wakes all the waiters, since the flag stays set until someone resets it.
  pthread_cond_broadcast(&FBlock->Cond);
  pthread_mutex_unlock(&FBlock->Mutex);
}

void ThxSharedEvent::ResetEvent() {
  if (!Enter(FBlock)) return;
  FBlock->Set = 0;
  pthread_mutex_unlock(&FBlock->Mutex);
}

bool ThxSharedEvent::IsSet() const {
  if (!Enter(FBlock)) return false;
  const bool set = FBlock->Set != 0;
  pthread_mutex_unlock(&FBlock->Mutex);
  return set;
}

// The deadline is fixed once, so spurious wake-ups do not extend the wait. With TimeOut 0 the wait
// ends at once if the event is not set. The flag itself is the answer, so an event set right at
// the deadline still counts.
bool ThxSharedEvent::WaitFor(uint32_t TimeOut) const {
  if (!Enter(FBlock)) return false;
  const timespec until = Deadline(CLOCK_MONOTONIC, TimeOut);
  int r = 0;
  while (FBlock->Set == 0 && r != ETIMEDOUT) {
    r = pthread_cond_timedwait(&FBlock->Cond, &FBlock->Mutex, &until);
    if (r == EOWNERDEAD) pthread_mutex_consistent(&FBlock->Mutex);
  }
  const bool set = FBlock->Set != 0;
  pthread_mutex_unlock(&FBlock->Mutex);
  return set;
}

// ---- Mutexes -----------------------------------------------------------------------

std::unique_ptr<ThxSharedMutex> ThxSharedMutex::Create(const std::string& Name) {
  bool made = false;
  Block* b = OpenBlock(Name, made);
  if (!b) return nullptr;
  std::unique_ptr<ThxSharedMutex> m(new ThxSharedMutex(Name, b));
  m->FUnlink = made;
  return m;
}

ThxSharedMutex::~ThxSharedMutex() { CloseBlock(FBlock, FName, FUnlink); }

bool ThxSharedMutex::Lock(uint32_t WaitTime) {
  // pthread_mutex_timedlock measures its deadline against the realtime clock, unlike the condition
  // wait above.
  const timespec until = Deadline(CLOCK_REALTIME, WaitTime);
  const int r = pthread_mutex_timedlock(&FBlock->Mutex, &until);
  if (r == EOWNERDEAD) {
    // Only a plain grant counts: the dead owner's lock is repaired and given
    // up again.
    pthread_mutex_consistent(&FBlock->Mutex);
    pthread_mutex_unlock(&FBlock->Mutex);
    return false;
  }
  return r == 0;
}

// Must be called by the thread that locked, once for each successful Lock, because the mutex is
// recursive.
void ThxSharedMutex::UnLock() { pthread_mutex_unlock(&FBlock->Mutex); }

}  // namespace zv
