/*
 * Lists the video capture nodes known to udev and watches for changes to them. Each call of
 * Devices scans afresh, keeps the nodes that can capture and returns them sorted; the netlink
 * monitor only tells that something changed, so a caller drains it with TakeChanges and then asks
 * for the list again. A process-wide registry hands out either a list registered by hand or one
 * shared udev list.
 */
#include "Platform.VideoCaptureDevices.h"

#include <libudev.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace zv::platform {
namespace {

// udev's video4linux rules write the capabilities as ":capture:...".
bool IsCaptureNode(udev_device* device) {
  const char* caps = udev_device_get_property_value(device, "ID_V4L_CAPABILITIES");
  // The colons on both sides make it match a whole capability, not part of a longer word. The
  // device node is required here because DeviceOf builds a string from it, which must not be null.
  return caps && std::strstr(caps, ":capture:") != nullptr && udev_device_get_devnode(device);
}

ThxVideoCaptureDevice DeviceOf(udev_device* device) {
  ThxVideoCaptureDevice d;
  d.DeviceNode = udev_device_get_devnode(device);
  udev_list_entry* link = nullptr;
  udev_list_entry_foreach(link, udev_device_get_devlinks_list_entry(device)) {
    const std::string name = udev_list_entry_get_name(link);
    // The first link of each kind wins; the prefix test is rfind at position 0.
    if (d.ByIdLink.empty() && name.rfind("/dev/v4l/by-id/", 0) == 0) d.ByIdLink = name;
    if (d.ByPathLink.empty() && name.rfind("/dev/v4l/by-path/", 0) == 0) d.ByPathLink = name;
  }
  return d;
}

class UdevVideoCaptureDeviceList : public IhxVideoCaptureDeviceList {
 public:
  UdevVideoCaptureDeviceList() : udev_(udev_new()) {
    if (!udev_)
      throw std::runtime_error("the video capture list cannot open udev: " + std::string(strerror(errno)));
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    // Without a working monitor the list still enumerates; ChangeFd then answers -1 and
    // TakeChanges false.
    if (monitor_ && (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "video4linux", nullptr) < 0 ||
                     udev_monitor_enable_receiving(monitor_) < 0)) {
      udev_monitor_unref(monitor_);
      monitor_ = nullptr;
    }
  }
  ~UdevVideoCaptureDeviceList() override {
    if (monitor_) udev_monitor_unref(monitor_);
    udev_unref(udev_);
  }

  std::vector<ThxVideoCaptureDevice> Devices() override {
    // A libudev context must not be used by two threads at once, so enumerating and draining the
    // monitor share this lock.
    std::lock_guard<std::mutex> guard(lock_);
    udev_enumerate* enumerate = udev_enumerate_new(udev_);
    if (!enumerate) throw std::runtime_error("the video capture list cannot enumerate udev devices");
    std::vector<ThxVideoCaptureDevice> devices;
    udev_enumerate_add_match_subsystem(enumerate, "video4linux");
    const int scanned = udev_enumerate_scan_devices(enumerate);
    if (scanned < 0) {
      udev_enumerate_unref(enumerate);
      // libudev returns the error as a negative errno value, hence the sign change.
      throw std::runtime_error("the video capture list cannot scan udev devices: " +
                               std::string(strerror(-scanned)));
    }
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
      udev_device* device = udev_device_new_from_syspath(udev_, udev_list_entry_get_name(entry));
      // A device can vanish between the scan and this lookup; it is skipped.
      if (!device) continue;
      if (IsCaptureNode(device)) devices.push_back(DeviceOf(device));
      udev_device_unref(device);
    }
    udev_enumerate_unref(enumerate);
    std::sort(devices.begin(), devices.end(),
              [](const ThxVideoCaptureDevice& a, const ThxVideoCaptureDevice& b) {
                // This is text order, so "/dev/video10" comes before "/dev/video2".
                return a.DeviceNode < b.DeviceNode;
              });
    return devices;
  }

  int ChangeFd() override { return monitor_ ? udev_monitor_get_fd(monitor_) : -1; }

  bool TakeChanges() override {
    if (!monitor_) return false;
    std::lock_guard<std::mutex> guard(lock_);
    bool changed = false;
    // The monitor's socket does not block: it answers null once drained.
    while (udev_device* device = udev_monitor_receive_device(monitor_)) {
      changed = true;  // the filter passes only video4linux nodes
      udev_device_unref(device);
    }
    return changed;
  }

 private:
  std::mutex lock_;
  udev* udev_;
  udev_monitor* monitor_ = nullptr;
};

struct Registry {
  std::mutex lock;
  std::shared_ptr<IhxVideoCaptureDeviceList> registered;
  std::shared_ptr<IhxVideoCaptureDeviceList> system;
};

Registry& Global() {
  static Registry registry;
  return registry;
}

}  // namespace

std::shared_ptr<IhxVideoCaptureDeviceList> CreateUdevVideoCaptureDeviceList() {
  return std::make_shared<UdevVideoCaptureDeviceList>();
}

void RegisterVideoCaptureDeviceList(std::shared_ptr<IhxVideoCaptureDeviceList> list) {
  std::lock_guard<std::mutex> guard(Global().lock);
  Global().registered = std::move(list);
}

std::shared_ptr<IhxVideoCaptureDeviceList> GetVideoCaptureDeviceList() {
  std::lock_guard<std::mutex> guard(Global().lock);
  // A registered list hides the system's one without destroying it; registering null brings the
  // same one back.
  if (Global().registered) return Global().registered;
  // Made under the lock, so that two first callers share one list. If creation throws, the pointer
  // stays null and the next call tries again.
  if (!Global().system) Global().system = CreateUdevVideoCaptureDeviceList();
  return Global().system;
}

}  // namespace zv::platform
