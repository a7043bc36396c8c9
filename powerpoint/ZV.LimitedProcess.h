// Running an outside program that reads files from outside (LibreOffice
// converting a presentation, poppler rendering its pages) so that it can
// never outlive its caller or hold it for long: the program leads a process
// group of its own, runs under a time limit and limits on memory and on the
// size of the files it writes, with no core dumps; its output and errors go
// to one file. When it ends, times out or is stopped, its whole group is
// killed, so nothing it started goes on afterwards.
//
// The program runs as the user who runs us, with our environment and the
// variables given; the caller's thread waits (polling its stop callback
// every 100 ms).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zv {

struct ThxLimitedRun {
  std::vector<std::string> Argv;     // Argv[0] is an absolute path, no search
  std::vector<std::string> SetEnv;   // "NAME=value", added or replacing
  std::string OutputFile;            // standard output and error; "" for none
  uint32_t TimeLimitMs = 60000;
  uint64_t MemoryLimit = 0;          // bytes of address space; 0: none
  uint64_t FileSizeLimit = 0;        // bytes per file written; 0: none
  std::function<bool()> Stop;        // true ends the run early
};

enum class ThxRunEnd { reExited, reTimedOut, reStopped, reNotStarted };

struct ThxRunResult {
  ThxRunEnd End = ThxRunEnd::reNotStarted;
  int ExitCode = -1;   // reExited: the exit status (128 + signal)
  uint32_t ElapsedMs = 0;
  std::string Error;   // reNotStarted: why
};

ThxRunResult RunLimited(const ThxLimitedRun& Run);

// The last non-empty line of a program's output file, at most 300
// characters: the program's own words for what went wrong.
std::string LastOutputLine(const std::string& OutputFile);

}  // namespace zv
