// The system's V4L2 backend and the registration of another.
#include "HX.V4L2Device.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace zv {
namespace {

// Passes the device calls on to the kernel and keeps the one backend that the capture code shares.
// V4L2Backend hands out the registered backend or creates the system's on first use, both under
// gLock.
class ThxSystemV4L2 : public IhxV4L2Backend {
 public:
  int Open(const std::string& Path) override { return ::open(Path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC); }
  int Ioctl(int Fd, unsigned long Request, void* Arg) override {
    int r;
    // A signal can interrupt the call, so it is repeated until it succeeds or fails for another
    // reason.
    do r = ::ioctl(Fd, Request, Arg);
    while (r < 0 && errno == EINTR);
    return r;
  }
  void Close(int Fd) override { ::close(Fd); }
  void* Mmap(size_t Length, int Fd, long Offset) override {
    void* p = ::mmap(nullptr, Length, PROT_READ | PROT_WRITE, MAP_SHARED, Fd, Offset);
    // MAP_FAILED is not null, but callers test for null.
    return p == MAP_FAILED ? nullptr : p;
  }
  int Munmap(void* Address, size_t Length) override { return ::munmap(Address, Length); }
  int Poll(int Fd, int TimeoutMs) override {
    pollfd p{Fd, POLLIN, 0};
    const int r = ::poll(&p, 1, TimeoutMs);
    // poll counts error flags as ready; -1 lets the capture loop end.
    if (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return -1;
    return r;
  }
};

std::mutex gLock;
std::shared_ptr<IhxV4L2Backend> gBackend;

}  // namespace

void SetV4L2Backend(std::shared_ptr<IhxV4L2Backend> Backend) {
  std::lock_guard guard(gLock);
  gBackend = std::move(Backend);
}

std::shared_ptr<IhxV4L2Backend> V4L2Backend() {
  std::lock_guard guard(gLock);
  if (!gBackend) gBackend = std::make_shared<ThxSystemV4L2>();
  return gBackend;
}

}  // namespace zv
