// Named mutexes between the processes of one user, over flock on lock files
// in the runtime folder. A name exists while some handle to it is open (each
// open handle holds a shared lock on "<name>.mutex"); the kernel drops the
// locks of a process that dies, so a crashed holder never leaves the name
// behind. Owning the mutex is an exclusive lock on "<name>.owner", held per
// handle: two handles exclude each other also inside one process. Nesting
// per thread is the caller's business.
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
  // Takes ownership within the wait time (kInfinite: no limit); false on
  // time-out. A holder that died released it; that counts as taken.
  bool Acquire(uint32_t timeoutMs);
  void Release();
  bool Owned() const { return owned_; }

  // The file name a mutex name maps to inside the runtime folder (without
  // the suffixes): characters other than letters, digits, '-', '_' and '.'
  // are written as %XX, so distinct names never share a file.
  static std::string FileStem(const std::string& name);

 private:
  NamedMutex() = default;
  static std::unique_ptr<NamedMutex> OpenLow(const std::string& name, bool create);

  int presence_fd_ = -1;
  int owner_fd_ = -1;
  bool already_existed_ = false;
  bool owned_ = false;
};

}  // namespace zv::platform
