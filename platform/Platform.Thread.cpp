#include "Platform.Thread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

namespace zv::platform {
namespace {

int NiceOf(ThreadPriority p) {
  switch (p) {
    case ThreadPriority::Idle:
      return 19;
    case ThreadPriority::Lowest:
      return 10;
    case ThreadPriority::Lower:
      return 5;
    case ThreadPriority::Normal:
      return 0;
    case ThreadPriority::Higher:
      return -5;
    case ThreadPriority::Highest:
      return -10;
    case ThreadPriority::TimeCritical:
      return -15;
  }
  return 0;
}

int NiceOf(PriorityClass c) {
  switch (c) {
    case PriorityClass::Idle:
      return 19;
    case PriorityClass::BelowNormal:
      return 5;
    case PriorityClass::Normal:
      return 0;
    case PriorityClass::AboveNormal:
      return -5;
    case PriorityClass::High:
      return -10;
    case PriorityClass::RealTime:
      return -15;
  }
  return 0;
}

// getpriority may legitimately return -1; errno tells failures apart.
int NiceOfThread(pid_t tid) {
  errno = 0;
  int n = getpriority(PRIO_PROCESS, id_t(tid));
  return errno ? 0 : n;
}

ThreadPriority PriorityOfOffset(int n) {
  if (n >= 10) return ThreadPriority::Lowest;
  if (n >= 5) return ThreadPriority::Lower;
  if (n > -5) return ThreadPriority::Normal;
  if (n > -10) return ThreadPriority::Higher;
  if (n > -15) return ThreadPriority::Highest;
  return ThreadPriority::TimeCritical;
}

PriorityClass ClassOfOffset(int n) {
  if (n >= 19) return PriorityClass::Idle;
  if (n >= 5) return PriorityClass::BelowNormal;
  if (n > -5) return PriorityClass::Normal;
  if (n > -10) return PriorityClass::AboveNormal;
  if (n > -15) return PriorityClass::High;
  return PriorityClass::RealTime;
}

// As on Windows, a thread's priority is its process's class and its own
// level together: its nice value is the nice value the program was started
// with, plus the class's offset, plus the thread's own offset. A class
// change moves every thread and keeps each one's own level, and the
// priority a program was started with (`nice -n 10`) is its normal one.
class TPriorities {
 public:
  // Never freed: threads ending while static objects are destroyed still
  // set their priorities on the way out.
  static TPriorities& Get() {
    static TPriorities* const priorities = new TPriorities();
    return *priorities;
  }

  void SetThread(pid_t tid, ThreadPriority priority) {
    std::lock_guard<std::mutex> guard(FLock);
    FThreads[tid] = priority;
    Apply(tid, NiceOf(priority));
  }
  ThreadPriority Thread(pid_t tid) {
    std::lock_guard<std::mutex> guard(FLock);
    const ThreadPriority* recorded = Recorded(tid);
    return recorded ? *recorded : PriorityOfOffset(NiceOfThread(tid) - ClassNice());
  }
  void SetClass(PriorityClass cls) {
    std::lock_guard<std::mutex> guard(FLock);
    // The levels the threads have under the old class, kept under the new.
    std::map<pid_t, int> offsets;
    for (pid_t tid : Tasks()) {
      const ThreadPriority* recorded = Recorded(tid);
      offsets[tid] = recorded ? NiceOf(*recorded) : NiceOfThread(tid) - ClassNice();
    }
    FClass = cls;
    for (const auto& [tid, offset] : offsets) Apply(tid, offset);
  }
  PriorityClass Class() {
    std::lock_guard<std::mutex> guard(FLock);
    return FClass;
  }

 private:
  TPriorities() : FBaseNice(NiceOfThread(getpid())) {}

  static int Clamped(int nice) { return std::clamp(nice, -20, 19); }
  // The level set for a thread, while the thread still has the nice value
  // it gave (the kernel clamps nice values, and a thread id can be reused).
  const ThreadPriority* Recorded(pid_t tid) const {
    auto found = FThreads.find(tid);
    if (found == FThreads.end() || NiceOfThread(tid) != Clamped(ClassNice() + NiceOf(found->second)))
      return nullptr;
    return &found->second;
  }
  int ClassNice() const { return FBaseNice + NiceOf(FClass); }
  // Raising a priority may be refused for want of privileges; ignored.
  void Apply(pid_t tid, int offset) { setpriority(PRIO_PROCESS, id_t(tid), Clamped(ClassNice() + offset)); }

  static std::vector<pid_t> Tasks() {
    std::vector<pid_t> tids;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ec)) {
      const std::string name = entry.path().filename().string();
      char* end = nullptr;
      long tid = std::strtol(name.c_str(), &end, 10);
      if (end && *end == '\0' && tid > 0) tids.push_back(pid_t(tid));
    }
    return tids;
  }

  std::mutex FLock;
  const int FBaseNice;
  PriorityClass FClass = PriorityClass::Normal;
  std::map<pid_t, ThreadPriority> FThreads;
};

}  // namespace

std::string KernelThreadName(const std::string& name) {
  if (name.size() <= 15) return name;
  size_t cut = 15;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut);
}

void SetCurrentThreadName(const std::string& name) {
  pthread_setname_np(pthread_self(), KernelThreadName(name).c_str());
}

void SetThreadPriority(uint32_t threadId, ThreadPriority priority) {
  pid_t tid = pid_t(threadId);
  sched_param param{};
  if (priority == ThreadPriority::Idle) {
    sched_setscheduler(tid, SCHED_IDLE, &param);
  } else if (sched_getscheduler(tid) == SCHED_IDLE) {
    sched_setscheduler(tid, SCHED_OTHER, &param);
  }
  TPriorities::Get().SetThread(tid, priority);
}

ThreadPriority GetThreadPriority(uint32_t threadId) {
  pid_t tid = pid_t(threadId);
  if (sched_getscheduler(tid) == SCHED_IDLE) return ThreadPriority::Idle;
  return TPriorities::Get().Thread(tid);
}

void SetProcessPriorityClass(PriorityClass cls) { TPriorities::Get().SetClass(cls); }

PriorityClass GetProcessPriorityClass() { return TPriorities::Get().Class(); }

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

}  // namespace zv::platform
