// Starting other programs: posix_spawn with an argument vector, never a
// shell, and no descriptors of ours leaking into the child.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace zv::platform {

struct ThxSpawnOptions {
  bool NewProcessGroup = false;  // the child leads a group of its own
  // Held start: the child stops before it runs the program, so that its id
  // is known (and can name what the child will use) before it runs;
  // ResumeProcess lets it go. A program that cannot be run then ends the
  // child with exit code 127.
  bool Held = false;
  // Standard input, output and error are /dev/null: a program that goes on
  // after us (the helper) holds none of our pipes open.
  bool NullStdio = false;
  // The kernel kills the child (SIGKILL) when the thread that started it
  // ends, and so whenever this program ends, by a signal or a crash too: for
  // a program that must not outlive us although it leads a group of its
  // own (a signal to our group does not reach it). Start it from a thread
  // that lives as long as the child is wanted.
  bool EndWithStarter = false;
};

// Starts Argv[0] (a path; no search) with the arguments and our environment.
// The child keeps standard input, output and error (unless NullStdio);
// every other descriptor is closed in it. Returns the child's id, or -1 with Error set.
pid_t SpawnProcess(const std::vector<std::string>& argv, const ThxSpawnOptions& options, std::string& error);

// Lets a child started held run its program; false when it is not (any
// more) a process of ours.
bool ResumeProcess(pid_t pid);

// Waits up to TimeoutMs (negative: without limit) for the child to end.
// True when it ended; ExitCode then holds its exit status (128 + signal
// when a signal ended it).
bool WaitProcess(pid_t pid, int timeout_ms, int& exit_code);

// Nobody will wait for the child: it is reaped in the background when it
// ends, so it never lingers as a zombie.
void ReleaseProcess(pid_t pid);

// The full path of a system program ("xdg-open") from the system's own
// program folders (/usr/bin, /bin), never from a PATH the user can change;
// "" when it is not installed.
std::string SystemProgram(const std::string& name);

}  // namespace zv::platform
