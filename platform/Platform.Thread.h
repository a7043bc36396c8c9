// Thread names and priorities. Raising a priority needs privileges we
// usually lack; such failures are ignored, as the callers expect.
#pragma once

#include <cstdint>
#include <string>

namespace zv::platform {

// Names the calling thread for debuggers and ps; the kernel keeps 15 bytes,
// cut at a character boundary. Callers keep the full name themselves.
void SetCurrentThreadName(const std::string& name);
// The first 15 bytes of Name that the kernel can keep.
std::string KernelThreadName(const std::string& name);

// The thread priorities of the callers, from idle to time-critical.
enum class ThreadPriority { Idle, Lowest, Lower, Normal, Higher, Highest, TimeCritical };
// Idle uses SCHED_IDLE; the others a nice value. As on Windows a thread's
// priority is its process's class and its own level together: its nice value
// is the one the program started with, plus the class's offset, plus its
// level's, so a class change keeps every thread's level.
void SetThreadPriority(uint32_t threadId, ThreadPriority priority);
ThreadPriority GetThreadPriority(uint32_t threadId);

// Process priority classes; RealTime is never granted (see the callers).
enum class PriorityClass { Idle, BelowNormal, Normal, AboveNormal, High, RealTime };
void SetProcessPriorityClass(PriorityClass cls);
PriorityClass GetProcessPriorityClass();

// The processor's spin-wait hint.
void CpuRelax();

}  // namespace zv::platform
