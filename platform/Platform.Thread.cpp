#include "Platform.Thread.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace zv::platform {
namespace {

int NiceOf(ThreadPriority p) {
  switch (p) {
    case ThreadPriority::Idle: return 19;
    case ThreadPriority::Lowest: return 10;
    case ThreadPriority::Lower: return 5;
    case ThreadPriority::Normal: return 0;
    case ThreadPriority::Higher: return -5;
    case ThreadPriority::Highest: return -10;
    case ThreadPriority::TimeCritical: return -15;
  }
  return 0;
}

int NiceOf(PriorityClass c) {
  switch (c) {
    case PriorityClass::Idle: return 19;
    case PriorityClass::BelowNormal: return 5;
    case PriorityClass::Normal: return 0;
    case PriorityClass::AboveNormal: return -5;
    case PriorityClass::High: return -10;
    case PriorityClass::RealTime: return -15;
  }
  return 0;
}

// getpriority may legitimately return -1; errno tells failures apart.
int NiceOfThread(pid_t tid) {
  errno = 0;
  int n = getpriority(PRIO_PROCESS, id_t(tid));
  return errno ? 0 : n;
}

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
  setpriority(PRIO_PROCESS, id_t(tid), NiceOf(priority));
}

ThreadPriority GetThreadPriority(uint32_t threadId) {
  pid_t tid = pid_t(threadId);
  if (sched_getscheduler(tid) == SCHED_IDLE) return ThreadPriority::Idle;
  int n = NiceOfThread(tid);
  if (n >= 10) return ThreadPriority::Lowest;
  if (n >= 5) return ThreadPriority::Lower;
  if (n > -5) return ThreadPriority::Normal;
  if (n > -10) return ThreadPriority::Higher;
  if (n > -15) return ThreadPriority::Highest;
  return ThreadPriority::TimeCritical;
}

// Nice values belong to each thread on Linux, so a process class is the
// nice value of every thread the process has now.
void SetProcessPriorityClass(PriorityClass cls) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    const std::string name = entry.path().filename().string();
    char* end = nullptr;
    long tid = std::strtol(name.c_str(), &end, 10);
    if (end && *end == '\0' && tid > 0) setpriority(PRIO_PROCESS, id_t(tid), NiceOf(cls));
  }
}

PriorityClass GetProcessPriorityClass() {
  int n = NiceOfThread(getpid());
  if (n >= 19) return PriorityClass::Idle;
  if (n >= 5) return PriorityClass::BelowNormal;
  if (n > -5) return PriorityClass::Normal;
  if (n > -10) return PriorityClass::AboveNormal;
  if (n > -15) return PriorityClass::High;
  return PriorityClass::RealTime;
}

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

}  // namespace zv::platform
