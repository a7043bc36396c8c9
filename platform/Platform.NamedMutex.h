// Named mutexes between the processes of one user, over flock on lock files
// in the runtime folder. A name exists while some handle to it is open (each
// open handle holds a shared lock on "<name>.mutex"); the kernel drops the
// locks of a process that dies, so a crashed holder never leaves the name
// behind. Owning the mutex belongs to a thread, as with a kernel mutex: the
// owning thread may acquire it again through any handle (each acquire needs
// one release), other threads of the process wait for it, and other
// processes are kept out by an exclusive lock on "<name>.owner".
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zv::platform {

class NamedMutex {
 public:
  // Opens the name, creating it when absent. AlreadyExisted tells whether
  // another handle (of any process, this one included) had it open. Null
  // when the name is empty or the lock files cannot be made.
  static std::unique_ptr<NamedMutex> Create(const std::string& name);
  // Opens a name that exists; null when no handle to it is open anywhere.
  static std::unique_ptr<NamedMutex> Open(const std::string& name);

  ~NamedMutex();
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  bool AlreadyExisted() const { return already_existed_; }
  // Takes ownership for the calling thread within the wait time (kInfinite:
  // no limit); false on time-out. A process or thread that ended while it
  // held the mutex left it abandoned; taking it then counts as taken.
  bool Acquire(uint32_t timeoutMs);
  // Gives back one acquire of the calling thread made through this handle.
  void Release();

  // The file name a mutex name maps to inside the runtime folder (without
  // the suffixes): characters other than letters, digits, '-', '_' and '.'
  // are written as %XX, so distinct names never share a file.
  static std::string FileStem(const std::string& name);

  struct Owner;  // the per-process state of one name (in the source only)

 private:
  NamedMutex() = default;
  static std::unique_ptr<NamedMutex> OpenLow(const std::string& name, bool create);

  int presence_fd_ = -1;
  std::shared_ptr<Owner> owner_;
  bool already_existed_ = false;
  int held_ = 0;  // acquires through this handle, valid for held_generation_
  uint64_t held_generation_ = 0;
};

}  // namespace zv::platform
