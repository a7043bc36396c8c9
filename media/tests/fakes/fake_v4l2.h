// A stand-in for V4L2 capture nodes, for tests and the probe: a V4L2
// backend whose nodes answer VIDIOC_QUERYCAP, _ENUM_FMT, _ENUM_FRAMESIZES
// and _ENUM_FRAMEINTERVALS from a description, and the reading of such
// descriptions from JSON into the backend and the in-tree device list:
//   {"devices": [{"node": "/dev/video0", "by_id": "/dev/v4l/by-id/usb-Cam-video-index0",
//                 "by_path": "", "card": "USB Cam", "capture": true,
//                 "formats": [{"fourcc": "YUYV", "sizes": [[640, 480]], "intervals": [[1, 30]]},
//                             {"fourcc": "UYVY", "stepwise": [640, 1920, 8, 480, 1080, 8],
//                              "intervals": [[1, 30], [1, 25]]}]}]}
// (a stepwise format: min width, max width, step, min height, max height,
// step, and its two intervals are the range's ends). A description may go
// on with "then": [{"devices": [...]}, ...], the hardware as it is after
// each later change, so that a probe can replay nodes coming and going.
// Thread-safe.
#pragma once

#include <linux/videodev2.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "HX.V4L2Device.h"
#include "Platform.VideoCaptureDevicesFake.h"

namespace zv::test {

// One format of a fake node: discrete sizes with discrete intervals, or
// one stepwise size range with an interval range.
struct FakeFormat {
  uint32_t FourCC;
  std::vector<std::pair<uint32_t, uint32_t>> Sizes;
  std::vector<v4l2_fract> Intervals;  // discrete; two entries with Stepwise
  bool Stepwise = false;
  v4l2_frmsize_stepwise Range{};
};

struct FakeNode {
  std::string Card;
  bool Capture = true;
  std::vector<FakeFormat> Formats;
};

class FakeV4L2 : public IhxV4L2Backend {
 public:
  // A node already present is replaced.
  void SetNode(const std::string& Path, FakeNode Node);
  void RemoveNode(const std::string& Path);

  int Open(const std::string& Path) override;
  void Close(int Fd) override;
  void* Mmap(size_t, int, long) override { return nullptr; }
  int Munmap(void*, size_t) override { return -1; }
  int Ioctl(int Fd, unsigned long Request, void* Arg) override;

 private:
  std::mutex FLock;
  std::map<std::string, FakeNode> FNodes;
  std::map<int, std::string> FOpen;
  int FNext = 2;
};

struct FakeDevice {
  platform::ThxVideoCaptureDevice Device;
  FakeNode Node;
};

// The devices of a JSON description; raises std::runtime_error, naming
// what is wrong, on a text that is not one.
std::vector<FakeDevice> ParseFakeDevices(const std::string& Json);
// The devices of the description and of each of its "then" steps.
std::vector<std::vector<FakeDevice>> ParseFakeDeviceSteps(const std::string& Json);
// Makes the backend and the list hold exactly these devices: the list
// hears a change for each node that came or went or whose links changed.
void ApplyFakeDevices(FakeV4L2& Backend, platform::ThxFakeVideoCaptureDeviceList& List,
                      const std::vector<FakeDevice>& Devices);

}  // namespace zv::test
