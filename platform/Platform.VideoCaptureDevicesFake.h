// The in-tree video capture node list: nodes are added and removed by hand,
// and every change wakes ChangeFd exactly as a udev notice does, so the
// code that follows the system's list runs unchanged on it in tests and
// probes. Thread-safe.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "Platform.Event.h"
#include "Platform.VideoCaptureDevices.h"

namespace zv::platform {

class ThxFakeVideoCaptureDeviceList : public IhxVideoCaptureDeviceList {
 public:
  ThxFakeVideoCaptureDeviceList();
  // A node already present is replaced.
  void AddDevice(const ThxVideoCaptureDevice& device);
  void RemoveDevice(const std::string& device_node);

  std::vector<ThxVideoCaptureDevice> Devices() override;
  int ChangeFd() override { return changed_.Fd(); }
  bool TakeChanges() override { return changed_.Consume(); }

 private:
  std::mutex lock_;
  std::vector<ThxVideoCaptureDevice> devices_;
  Event changed_;
};

}  // namespace zv::platform
