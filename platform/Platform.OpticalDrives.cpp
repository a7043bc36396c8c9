#include "Platform.OpticalDrives.h"

#include <libudev.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace zv::platform {
namespace {

std::string Trimmed(std::string text) {
  const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
  text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
  return text;
}

std::string Property(udev_device* device, const char* encoded, const char* plain) {
  if (const char* value = udev_device_get_property_value(device, encoded)) return DecodeUdevText(value);
  if (const char* value = udev_device_get_property_value(device, plain)) return Trimmed(value);
  return {};
}

bool IsOpticalDrive(udev_device* device) {
  const char* cdrom = udev_device_get_property_value(device, "ID_CDROM");
  return cdrom && std::strcmp(cdrom, "1") == 0;
}

// The mount table writes blanks and backslashes of its fields as "\ooo".
std::string DecodeMountField(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    const auto octal = [&](size_t at) { return at < field.size() && field[at] >= '0' && field[at] <= '7'; };
    if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      out += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

ThxOpticalDrive DriveOf(udev_device* device) {
  ThxOpticalDrive drive;
  drive.DeviceNode = udev_device_get_devnode(device);
  drive.Name = Property(device, "ID_MODEL_ENC", "ID_MODEL");
  const char* media = udev_device_get_property_value(device, "ID_CDROM_MEDIA");
  drive.DiscPresent = media && std::strcmp(media, "1") == 0;
  if (drive.DiscPresent) {
    drive.DiscLabel = Property(device, "ID_FS_LABEL_ENC", "ID_FS_LABEL");
    std::ifstream mounts("/proc/self/mounts");
    std::ostringstream table;
    table << mounts.rdbuf();
    drive.MountPath = MountPathIn(table.str(), drive.DeviceNode);
  }
  return drive;
}

class UdevOpticalDriveList : public IhxOpticalDriveList {
 public:
  UdevOpticalDriveList() : udev_(udev_new()) {
    if (!udev_)
      throw std::runtime_error("the optical drive list cannot open udev: " + std::string(strerror(errno)));
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    if (monitor_ && (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "block", "disk") < 0 ||
                     udev_monitor_enable_receiving(monitor_) < 0)) {
      udev_monitor_unref(monitor_);
      monitor_ = nullptr;
    }
  }
  ~UdevOpticalDriveList() override {
    if (monitor_) udev_monitor_unref(monitor_);
    udev_unref(udev_);
  }

  std::vector<ThxOpticalDrive> Drives() override {
    std::lock_guard<std::mutex> guard(lock_);
    udev_enumerate* enumerate = udev_enumerate_new(udev_);
    if (!enumerate) throw std::runtime_error("the optical drive list cannot enumerate udev devices");
    std::vector<ThxOpticalDrive> drives;
    udev_enumerate_add_match_subsystem(enumerate, "block");
    udev_enumerate_add_match_property(enumerate, "ID_CDROM", "1");
    const int scanned = udev_enumerate_scan_devices(enumerate);
    if (scanned < 0) {
      udev_enumerate_unref(enumerate);
      throw std::runtime_error("the optical drive list cannot scan udev devices: " +
                               std::string(strerror(-scanned)));
    }
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
      udev_device* device = udev_device_new_from_syspath(udev_, udev_list_entry_get_name(entry));
      if (!device) continue;
      const char* devtype = udev_device_get_devtype(device);
      if (devtype && std::strcmp(devtype, "disk") == 0 && udev_device_get_devnode(device) &&
          IsOpticalDrive(device))
        drives.push_back(DriveOf(device));
      udev_device_unref(device);
    }
    udev_enumerate_unref(enumerate);
    std::sort(drives.begin(), drives.end(),
              [](const ThxOpticalDrive& a, const ThxOpticalDrive& b) { return a.DeviceNode < b.DeviceNode; });
    return drives;
  }

  int ChangeFd() override { return monitor_ ? udev_monitor_get_fd(monitor_) : -1; }

  bool TakeChanges() override {
    if (!monitor_) return false;
    std::lock_guard<std::mutex> guard(lock_);
    bool changed = false;
    // The monitor's socket does not block: it answers null once drained.
    while (udev_device* device = udev_monitor_receive_device(monitor_)) {
      changed = changed || IsOpticalDrive(device);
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
  std::shared_ptr<IhxOpticalDriveList> registered;
  std::shared_ptr<IhxOpticalDriveList> system;
};

Registry& Global() {
  static Registry registry;
  return registry;
}

}  // namespace

std::string DecodeUdevText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
      out += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return Trimmed(out);
}

std::string MountPathIn(const std::string& mounts, const std::string& device_node) {
  struct stat device {};
  const bool have_device = stat(device_node.c_str(), &device) == 0 && S_ISBLK(device.st_mode);
  std::istringstream lines(mounts);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string source, target;
    if (!(fields >> source >> target)) continue;
    source = DecodeMountField(source);
    struct stat st {};
    const bool same_device = source == device_node || (have_device && stat(source.c_str(), &st) == 0 &&
                                                       S_ISBLK(st.st_mode) && st.st_rdev == device.st_rdev);
    if (same_device) return DecodeMountField(target);
  }
  return {};
}

std::shared_ptr<IhxOpticalDriveList> CreateUdevOpticalDriveList() {
  return std::make_shared<UdevOpticalDriveList>();
}

void RegisterOpticalDriveList(std::shared_ptr<IhxOpticalDriveList> list) {
  std::lock_guard<std::mutex> guard(Global().lock);
  Global().registered = std::move(list);
}

std::shared_ptr<IhxOpticalDriveList> GetOpticalDriveList() {
  std::lock_guard<std::mutex> guard(Global().lock);
  if (Global().registered) return Global().registered;
  if (!Global().system) Global().system = CreateUdevOpticalDriveList();
  return Global().system;
}

}  // namespace zv::platform
