// The computer's video capture nodes (V4L2), behind a small interface: the
// system's list comes from udev (the video4linux nodes whose capabilities
// include capture, with their /dev/v4l/by-id and by-path links); an in-tree
// list set by hand stands in for it in tests and probes
// (Platform.VideoCaptureDevicesFake.h).
//
// Changes are pushed, not polled: ChangeFd becomes readable when a capture
// node comes or goes, and TakeChanges drains the notices (true when one
// concerned a video4linux node). A list that cannot watch answers -1.
//
// Devices is safe from any thread; it raises std::runtime_error with the
// reason when the system's list cannot be read.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zv::platform {

struct ThxVideoCaptureDevice {
  std::string DeviceNode;  // "/dev/video0"
  std::string ByIdLink;    // "/dev/v4l/by-id/usb-...-video-index0"; "" when there is none
  std::string ByPathLink;  // "/dev/v4l/by-path/pci-...-video-index0"; "" when there is none
  bool operator==(const ThxVideoCaptureDevice&) const = default;
};

class IhxVideoCaptureDeviceList {
 public:
  virtual ~IhxVideoCaptureDeviceList() = default;
  // The capture nodes now, ordered by device node.
  virtual std::vector<ThxVideoCaptureDevice> Devices() = 0;
  virtual int ChangeFd() = 0;
  virtual bool TakeChanges() = 0;
};

// The system's list over udev; raises std::runtime_error when udev cannot
// be opened.
std::shared_ptr<IhxVideoCaptureDeviceList> CreateUdevVideoCaptureDeviceList();

// Registers (or, with null, removes) the process's list: tests and probes
// put the in-tree list in place.
void RegisterVideoCaptureDeviceList(std::shared_ptr<IhxVideoCaptureDeviceList> list);
// The registered list; without one the system's list, made on first use.
std::shared_ptr<IhxVideoCaptureDeviceList> GetVideoCaptureDeviceList();

}  // namespace zv::platform
