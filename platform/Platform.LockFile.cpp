#include "Platform.LockFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zv::platform {
namespace {

bool SameFile(int fd, const std::string& path) {
  struct stat by_fd, by_path;
  return ::fstat(fd, &by_fd) == 0 && ::stat(path.c_str(), &by_path) == 0 && by_fd.st_dev == by_path.st_dev &&
         by_fd.st_ino == by_path.st_ino;
}

}  // namespace

LockFileResult TryLockFile(const std::string& path, bool exclusive, int& fd) {
  fd = -1;
  const int flags = (exclusive ? O_RDWR : O_RDONLY) | O_CREAT | O_CLOEXEC | O_NOFOLLOW;
  int f = ::open(path.c_str(), flags, 0644);
  if (f < 0) return errno == ENOENT ? LockFileResult::FolderMissing : LockFileResult::Failed;
  if (::flock(f, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    const int err = errno;
    ::close(f);
    return err == EWOULDBLOCK ? LockFileResult::Busy : LockFileResult::Failed;
  }
  if (!SameFile(f, path)) {  // deleted by its releasing holder after our open
    ::close(f);
    return LockFileResult::Busy;
  }
  if (exclusive && ::ftruncate(f, 0) != 0) {
    ::close(f);
    return LockFileResult::Failed;
  }
  fd = f;
  return LockFileResult::Taken;
}

bool ReleaseLockFile(int fd, const std::string& path) {
  if (fd < 0) return false;
  bool deleted = false;
  // Shared holders upgrade to see whether they are the last one; an
  // exclusive holder already is.
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && SameFile(fd, path)) deleted = ::unlink(path.c_str()) == 0;
  ::close(fd);
  return deleted;
}

}  // namespace zv::platform
