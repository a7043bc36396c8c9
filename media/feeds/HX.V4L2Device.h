// The thin device interface the capture code reaches V4L2 nodes through:
// open, ioctl, close, mmap. The system's backend calls the kernel; tests put
// a fake device behind it with SetV4L2Backend.
//
// libavdevice's v4l2 input cannot list frame intervals or inputs, so the
// enumeration asks the node itself. Thread-safe (the system backend keeps
// no state; a fake guards its own).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace zv {

class IhxV4L2Backend {
 public:
  virtual ~IhxV4L2Backend() = default;
  // A descriptor, -1 with errno set on failure.
  virtual int Open(const std::string& Path) = 0;
  virtual int Ioctl(int Fd, unsigned long Request, void* Arg) = 0;
  virtual void Close(int Fd) = 0;
  virtual void* Mmap(size_t Length, int Fd, long Offset) = 0;
  virtual int Munmap(void* Address, size_t Length) = 0;
  // Waits up to TimeoutMs for a filled buffer: above 0 when one is ready,
  // 0 on time-out, below 0 on error (a stopped stream ends the wait).
  virtual int Poll(int Fd, int TimeoutMs) = 0;
};

// The registered backend (null puts the system's back).
void SetV4L2Backend(std::shared_ptr<IhxV4L2Backend> Backend);
std::shared_ptr<IhxV4L2Backend> V4L2Backend();

}  // namespace zv
