// The helper program's watch over the main program that started it: a
// helper started by the main program ("AUTO") ends once that program is
// gone for good, so that no helper outlives its programs for days.
//
// Gone for good means either of:
// - the runtime folder the helper started in no longer exists, or another
//   folder stands in its place (its session, or a test's or benchmark's
//   private home, was removed): no main program can reach this helper
//   again, whose mutex and pipe lived there;
// - no main program has run (its single-instance mutex absent) for 30 s on
//   end: a restart of the main program, which takes a few seconds, keeps
//   the helper.
// A helper the user started without an argument is not watched.
//
// The check never makes a folder: the runtime folder is looked at before
// the mutex is (opening a mutex makes a missing runtime folder anew).
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zv {

class TzvhMainProgramWatch {
 public:
  static constexpr uint64_t kGraceMs = 30000;
  // How often the helper's window asks.
  static constexpr int kCheckEveryMs = 1000;

  struct TProbes {
    std::function<bool()> SessionGone;
    std::function<bool()> MainRunning;
    std::function<uint64_t()> ClockMs;
  };
  // A folder as it is now: its path and its identity on the disk (a
  // folder made anew at the same path is another one). Path is empty when
  // there is no runtime folder.
  struct TFolder {
    std::string Path;
    uint64_t Device = 0, Inode = 0;
  };
  // The runtime folder of this moment (made when missing, as the helper's
  // mutex makes it); taken first thing at start.
  static TFolder RuntimeFolder();
  // The real probes: that folder, the main program's mutex and the
  // monotonic clock.
  explicit TzvhMainProgramWatch(TFolder Folder);
  explicit TzvhMainProgramWatch(TProbes Probes);

  // One look; true once the main program is gone for good (and from then on).
  bool Check();

 private:
  TProbes FProbes;
  bool FMissing = false;
  uint64_t FMissingSince = 0;
  bool FGone = false;
};

}  // namespace zv
