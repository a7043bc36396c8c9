/*
 * Turns three probes (runtime folder, main program's mutex, clock) into one yes-or-no answer.
 * RuntimeFolder records the folder at start, RealProbes binds it to the live system, and Check
 * combines the probes; a caller can also pass in probes of its own.
 */
#include "ZV.MainProgramWatch.h"

#include <sys/stat.h>

#include "HX.Strings.h"
#include "HX.Sync.h"
#include "Platform.RuntimeDir.h"
#include "Platform.Ticks.h"
#include "Zevarinthal.h"

namespace zv {

namespace {

// An empty path, a failed stat or a changed device or inode all count as another folder.
bool SameFolder(const TzvhMainProgramWatch::TFolder& Folder) {
  struct stat st {};
  return !Folder.Path.empty() && ::stat(Folder.Path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         uint64_t(st.st_dev) == Folder.Device && uint64_t(st.st_ino) == Folder.Inode;
}

TzvhMainProgramWatch::TProbes RealProbes(TzvhMainProgramWatch::TFolder Folder) {
  TzvhMainProgramWatch::TProbes probes;
  probes.SessionGone = [Folder = std::move(Folder)] { return !SameFolder(Folder); };
  probes.MainRunning = [] { return ThxMutex::Open(Utf8ToUtf16(kAppMutexName)) != nullptr; };
  probes.ClockMs = [] { return platform::MonotonicMs(); };
  return probes;
}

}  // namespace

TzvhMainProgramWatch::TFolder TzvhMainProgramWatch::RuntimeFolder() {
  TFolder folder;
  try {
    folder.Path = platform::RuntimeDir();
  } catch (const std::exception&) {
    // Without a runtime folder the helper has no mutex and no pipe either.
    return folder;
  }
  struct stat st {};
  if (::stat(folder.Path.c_str(), &st) != 0) return {};
  folder.Device = uint64_t(st.st_dev);
  folder.Inode = uint64_t(st.st_ino);
  return folder;
}

TzvhMainProgramWatch::TzvhMainProgramWatch(TFolder Folder) : FProbes(RealProbes(std::move(Folder))) {}

TzvhMainProgramWatch::TzvhMainProgramWatch(TProbes Probes) : FProbes(std::move(Probes)) {}

bool TzvhMainProgramWatch::Check() {
  if (FGone) return true;
  if (FProbes.SessionGone()) return FGone = true;
  if (FProbes.MainRunning()) {
    FMissing = false;
    return false;
  }
  const uint64_t now = FProbes.ClockMs();
  // The first miss only notes the time: missing from 5000 on, the program is not yet gone at 34999
  // and is gone at 35000; one sighting in between starts the count anew.
  if (!FMissing) {
    FMissing = true;
    FMissingSince = now;
  }
  return FGone = now - FMissingSince >= kGraceMs;
}

}  // namespace zv
