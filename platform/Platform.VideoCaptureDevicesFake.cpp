/*
 * Keeps a vector of capture nodes edited by hand, guarded by one lock, and sets an event after
 * each edit so that a follower wakes and reads the list again.
 */
#include "Platform.VideoCaptureDevicesFake.h"

#include <algorithm>

namespace zv::platform {

ThxFakeVideoCaptureDeviceList::ThxFakeVideoCaptureDeviceList() : changed_(true, false) {}

void ThxFakeVideoCaptureDeviceList::AddDevice(const ThxVideoCaptureDevice& device) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    std::erase_if(devices_,
                  [&](const ThxVideoCaptureDevice& d) { return d.DeviceNode == device.DeviceNode; });
    devices_.push_back(device);
  }
  // Set after the edit is complete, so a woken reader finds the new list.
  changed_.Set();
}

void ThxFakeVideoCaptureDeviceList::RemoveDevice(const std::string& device_node) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    std::erase_if(devices_, [&](const ThxVideoCaptureDevice& d) { return d.DeviceNode == device_node; });
  }
  // Set even when no node matched, so a follower must tolerate a notice without a difference.
  changed_.Set();
}

std::vector<ThxVideoCaptureDevice> ThxFakeVideoCaptureDeviceList::Devices() {
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<ThxVideoCaptureDevice> devices = devices_;
  std::sort(devices.begin(), devices.end(),
            [](const ThxVideoCaptureDevice& a, const ThxVideoCaptureDevice& b) {
              return a.DeviceNode < b.DeviceNode;
            });
  return devices;
}

}  // namespace zv::platform
