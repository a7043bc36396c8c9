/*
 * Reads one randomly chosen sector from a drive or image file and reports whether a full sector
 * arrived. The name is turned into a path, the opened descriptor supplies sector size and length,
 * and these fix the offset and the aligned buffer for a single read whose data is thrown away.
 */
#include "HX.DVDSpinUp.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cerrno>
#include <random>

namespace zv {
namespace {

struct Medium {
  uint64_t SectorSize = 0;
  uint64_t Length = 0;
};

bool MediumOf(int Fd, Medium& Out) {
  struct stat st {};
  if (fstat(Fd, &st) != 0) return false;
  // A regular file has no block device ioctls, so its sector size is assumed. Anything else must
  // answer both ioctls, which a directory or character device does not.
  if (S_ISREG(st.st_mode)) {
    Out.SectorSize = kImageFileSectorSize;
    Out.Length = static_cast<uint64_t>(st.st_size);
    return true;
  }
  int sectorSize = 0;
  uint64_t length = 0;
  if (ioctl(Fd, BLKSSZGET, &sectorSize) != 0 || ioctl(Fd, BLKGETSIZE64, &length) != 0) return false;
  Out.SectorSize = sectorSize > 0 ? static_cast<uint64_t>(sectorSize) : 0;
  Out.Length = length;
  return true;
}

// Count must not be 0, since Count - 1 would wrap to the largest number. Each thread has its own
// generator, so no lock is needed.
uint64_t RandomBelow(uint64_t Count) {
  thread_local std::mt19937_64 generator{std::random_device{}()};
  return std::uniform_int_distribution<uint64_t>(0, Count - 1)(generator);
}

class FileHandle {
 public:
  explicit FileHandle(int Fd) : FFd(Fd) {}
  ~FileHandle() {
    if (FFd >= 0) close(FFd);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int Fd() const { return FFd; }

 private:
  int FFd;
};

}  // namespace

std::string DVDDeviceNodeOf(const std::string& Drive) {
  // Any slash marks a path, so a relative file path is also left alone.
  if (Drive.find('/') != std::string::npos) return Drive;
  return "/dev/" + Drive;
}

bool ReadRandomCDSector(const std::string& Drive) {
  if (Drive.empty()) return false;
  const std::string node = DVDDeviceNodeOf(Drive);
  // O_NONBLOCK lets an optical drive's node open even without a disc; the checks that follow then
  // decide.
  int fd = open(node.c_str(), O_RDONLY | O_DIRECT | O_CLOEXEC | O_NONBLOCK);
  // A file system without direct I/O (tmpfs) holds only image files.
  if (fd < 0 && errno == EINVAL) fd = open(node.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  FileHandle device(fd);
  if (device.Fd() < 0) return false;
  Medium medium;
  if (!MediumOf(device.Fd(), medium) || medium.SectorSize == 0) return false;
  // Rounds down, so a partial last sector is never chosen: a 5000-byte image has 2 sectors, at
  // offsets 0 and 2048.
  const uint64_t count = medium.Length / medium.SectorSize;
  if (count == 0) return false;
  const uint64_t offset = RandomBelow(count) * medium.SectorSize;
  // O_DIRECT needs a buffer aligned to the logical block; a page is always enough.
  const size_t alignment = std::max<size_t>(static_cast<size_t>(sysconf(_SC_PAGESIZE)), medium.SectorSize);
  void* buffer = nullptr;
  if (posix_memalign(&buffer, alignment, medium.SectorSize) != 0) return false;
  const ssize_t read = pread(device.Fd(), buffer, medium.SectorSize, static_cast<off_t>(offset));
  std::free(buffer);
  // An error (-1) and a short read both count as failure.
  return read == static_cast<ssize_t>(medium.SectorSize);
}

}  // namespace zv
