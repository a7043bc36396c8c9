/*
 * Takes and releases lock files through the platform layer's single attempt, adding the retry
 * loop, the time-out and the creation of a missing folder. A successful take fills the caller's
 * record, and that record's destructor or move assignment gives the lock back through
 * ReleaseLockFile. Locked decides whether there is anything to release, and a move clears it in
 * the source so that one lock keeps one owner.
 */
#include "HX.LockFile.h"

#include <filesystem>
#include <random>
#include <utility>

#include "Platform.LockFile.h"
#include "Platform.Ticks.h"

namespace zv {
namespace {

uint32_t RandomPauseMs() {
  static thread_local std::mt19937 rng{std::random_device{}()};
  return std::uniform_int_distribution<uint32_t>(50, 499)(rng);
}

void CreateFolderOf(const std::string& file_name) {
  // An error here is dropped; it shows up as the next attempt failing, which then runs into the
  // time-out.
  std::error_code ec;
  const auto folder = std::filesystem::path(file_name).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
}

}  // namespace

bool TakeLockFile(const std::string& file_name, ThxLockFileInfo& info, uint32_t timeout_ms, bool exclusive) {
  // Cut to 32 bits on purpose of the subtraction below, which wraps: a start of 0xFFFFFFF0 and a
  // later reading of 0x10 give 32 ms.
  const uint32_t start = static_cast<uint32_t>(platform::MonotonicMs());
  bool folder_tried = false;
  for (;;) {
    int fd = -1;
    const platform::LockFileResult r = platform::TryLockFile(file_name, exclusive, fd);
    if (r == platform::LockFileResult::Taken) {
      info.LockFP = fd;
      info.Filename = file_name;
      info.Locked = true;
      return true;
    }
    if (!folder_tried) {
      folder_tried = true;
      if (r == platform::LockFileResult::FolderMissing) {
        CreateFolderOf(file_name);
        continue;  // the folder retry does not count against the time-out
      }
    }
    const uint32_t elapsed = static_cast<uint32_t>(platform::MonotonicMs()) - start;
    // Checked before the pause, so a wait can overrun the time-out by up to one pause.
    if (timeout_ms == 0 || elapsed >= timeout_ms) {
      info.LockFP = -1;
      return false;
    }
    platform::SleepMs(RandomPauseMs());
  }
}

bool TakeLockFileExclusive(const std::string& file_name, ThxLockFileInfo& info, uint32_t timeout_ms) {
  return TakeLockFile(file_name, info, timeout_ms, true);
}

bool ReleaseLockFile(ThxLockFileInfo& info) {
  if (!info.Locked) return true;
  const bool deleted = platform::ReleaseLockFile(info.LockFP, info.Filename);
  info.Locked = false;
  info.LockFP = -1;
  info.Filename.clear();
  return deleted;
}

ThxLockFileInfo::~ThxLockFileInfo() { ReleaseLockFile(*this); }

ThxLockFileInfo::ThxLockFileInfo(ThxLockFileInfo&& Other) noexcept
    : Locked(std::exchange(Other.Locked, false)),
      LockFP(std::exchange(Other.LockFP, -1)),
      Filename(std::move(Other.Filename)) {
  Other.Filename.clear();
}

ThxLockFileInfo& ThxLockFileInfo::operator=(ThxLockFileInfo&& Other) noexcept {
  if (this != &Other) {
    // The old lock has to go first, since the next lines overwrite the descriptor and name needed
    // to release it.
    ReleaseLockFile(*this);
    Locked = std::exchange(Other.Locked, false);
    LockFP = std::exchange(Other.LockFP, -1);
    Filename = std::move(Other.Filename);
    Other.Filename.clear();
  }
  return *this;
}

}  // namespace zv
