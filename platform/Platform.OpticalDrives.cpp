/*
 * Builds the drive list by scanning udev's block devices and looking each disc up in the mount
 * table, and runs a watch thread that turns udev events and mount changes into notices. The thread
 * carries no drive data: it sets the event of each live subscription, and the consumer then calls
 * Drives for a fresh scan. One lock keeps the scan and the thread's reading of the monitor apart,
 * as both work on the same udev context. A process-wide registry chooses between a list put in by
 * hand and the system's own, made on first use.
 */
#include "Platform.OpticalDrives.h"

#include <fcntl.h>
#include <libudev.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace zv::platform {
namespace {

std::string Trimmed(std::string text) {
  const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  // The tail goes first; a text of blanks only is empty after this, and the second erase then has
  // nothing to do.
  text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
  text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
  return text;
}

std::string Property(udev_device* device, const char* encoded, const char* plain) {
  // The encoded form is preferred because its escapes keep characters the plain form may have
  // replaced. It wins whenever it is present, even if it decodes to an empty text.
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
    // All three octal digits must be there, else the backslash is copied as it stands. For "\040"
    // the digits 040 give 32, a blank; i += 3 and the loop's own step then pass all four
    // characters.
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
  // The caller has to check that the node is not null, since a std::string cannot be made from a
  // null pointer.
  drive.DeviceNode = udev_device_get_devnode(device);
  drive.Name = Property(device, "ID_MODEL_ENC", "ID_MODEL");
  const char* media = udev_device_get_property_value(device, "ID_CDROM_MEDIA");
  drive.DiscPresent = media && std::strcmp(media, "1") == 0;
  // Without a disc the label and mount path stay empty, and the mount table is not read.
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
  UdevOpticalDriveList() : udev_(udev_new()), stop_(true, false) {
    if (!udev_)
      throw std::runtime_error("the optical drive list cannot open udev: " + std::string(strerror(errno)));
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    // A monitor that cannot be filtered or switched on is dropped, and the list goes on with the
    // mount table alone.
    if (monitor_ && (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "block", "disk") < 0 ||
                     udev_monitor_enable_receiving(monitor_) < 0)) {
      udev_monitor_unref(monitor_);
      monitor_ = nullptr;
    }
    mounts_ = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    const bool watching = monitor_ || mounts_ >= 0;
    // Subscribed before the thread starts, so the first notice already reaches the list's own
    // subscription.
    own_ = notices_.Subscribe(watching);
    // Started last, because Watch uses the monitor, the mount descriptor, the stop event and the
    // notices from its first pass.
    if (watching) watcher_ = std::thread([this] { Watch(); });
  }
  ~UdevOpticalDriveList() override {
    // The thread must be joined before the descriptors and the udev context it uses are released.
    stop_.Set();
    if (watcher_.joinable()) watcher_.join();
    if (mounts_ >= 0) close(mounts_);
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
      // A device can vanish between the scan and this call; it is then left out.
      if (!device) continue;
      const char* devtype = udev_device_get_devtype(device);
      if (devtype && std::strcmp(devtype, "disk") == 0 && udev_device_get_devnode(device) &&
          IsOpticalDrive(device))
        drives.push_back(DriveOf(device));
      udev_device_unref(device);
    }
    udev_enumerate_unref(enumerate);
    // The order is that of text, so "/dev/sr10" comes before "/dev/sr2".
    std::sort(drives.begin(), drives.end(),
              [](const ThxOpticalDrive& a, const ThxOpticalDrive& b) { return a.DeviceNode < b.DeviceNode; });
    return drives;
  }

  int ChangeFd() override { return own_->Fd(); }
  bool TakeChanges() override { return own_->TakeChanges(); }
  std::shared_ptr<ThxOpticalDriveSubscription> Subscribe() override {
    // Needs no lock: neither member changes after the constructor.
    return notices_.Subscribe(monitor_ || mounts_ >= 0);
  }

 private:
  // The watch thread: udev's notices of optical drives and every change of
  // the mount table become one notice to each subscription.
  void Watch() {
    for (;;) {
      // poll passes over entries with a negative descriptor, so a missing monitor or mount table
      // needs no case of its own.
      pollfd fds[3] = {{stop_.Fd(), POLLIN, 0},
                       {monitor_ ? udev_monitor_get_fd(monitor_) : -1, POLLIN, 0},
                       {mounts_, POLLPRI, 0}};
      if (poll(fds, 3, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[0].revents) return;
      bool changed = false;
      if (fds[1].revents & POLLIN) changed = DrainMonitor();
      // The kernel marks the table changed with POLLPRI|POLLERR until it is
      // read again from its start.
      if (fds[2].revents & (POLLPRI | POLLERR)) {
        RereadMounts();
        changed = true;
      }
      // Events of one pass are merged: a disc event and a mount change seen together give a single
      // notice.
      if (changed) notices_.NotifyAll();
    }
  }

  bool DrainMonitor() {
    std::lock_guard<std::mutex> guard(lock_);
    bool changed = false;
    // The monitor's socket does not block: it answers null once drained.
    while (udev_device* device = udev_monitor_receive_device(monitor_)) {
      // Once one optical drive was seen the test is skipped, but the loop still has to empty the
      // socket and release each device. Events of other disks alone leave the result false.
      changed = changed || IsOpticalDrive(device);
      udev_device_unref(device);
    }
    return changed;
  }

  void RereadMounts() {
    char buffer[4096];
    lseek(mounts_, 0, SEEK_SET);
    while (read(mounts_, buffer, sizeof buffer) > 0) {
    }
  }

  // Guards the use of udev_ and monitor_ by Drives and the watch thread; libudev objects must not
  // be used by two threads at once.
  std::mutex lock_;
  udev* udev_;
  udev_monitor* monitor_ = nullptr;
  int mounts_ = -1;
  Event stop_;
  ThxOpticalDriveNotices notices_;
  std::shared_ptr<ThxOpticalDriveSubscription> own_;
  std::thread watcher_;
};

// The two lists are kept apart, so removing a registered one brings back the system's list already
// made.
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
    // The bound makes sure both hex digits exist: "\x20" at the end of a text has i + 3 on its
    // last character. It becomes 32, a blank; an incomplete escape is copied unchanged.
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
      out += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      out += text[i];
    }
  }
  // Trimmed after decoding, because padding written as "\x20" only now counts as blanks.
  return Trimmed(out);
}

std::string MountPathIn(const std::string& mounts, const std::string& device_node) {
  struct stat device {};
  // Without a block device at that path, only equal names can match below.
  const bool have_device = stat(device_node.c_str(), &device) == 0 && S_ISBLK(device.st_mode);
  std::istringstream lines(mounts);
  std::string line;
  while (std::getline(lines, line)) {
    // The line is split before decoding: an escaped blank keeps its field in one piece, where a
    // decoded one would cut it in two.
    std::istringstream fields(line);
    std::string source, target;
    if (!(fields >> source >> target)) continue;
    source = DecodeMountField(source);
    struct stat st {};
    // Device numbers are compared so that a link such as "/dev/cdrom" in the table matches
    // "/dev/sr0". The names are tried first, which spares the stat call.
    const bool same_device = source == device_node || (have_device && stat(source.c_str(), &st) == 0 &&
                                                       S_ISBLK(st.st_mode) && st.st_rdev == device.st_rdev);
    // With several mounts of one device the first line in the table wins.
    if (same_device) return DecodeMountField(target);
  }
  return {};
}

std::shared_ptr<ThxOpticalDriveSubscription> ThxOpticalDriveNotices::Subscribe(bool watching) {
  auto subscription = std::make_shared<ThxOpticalDriveSubscription>();
  // Set before the subscription is published in the list, so the notifying thread never meets it
  // half set up.
  subscription->SetWatching(watching);
  std::lock_guard<std::mutex> guard(lock_);
  // Dead entries are cleared here, on each new subscription; NotifyAll merely passes over them.
  std::erase_if(subscriptions_, [](const auto& weak) { return weak.expired(); });
  subscriptions_.push_back(subscription);
  return subscription;
}

void ThxOpticalDriveNotices::NotifyAll() {
  // Strong references are gathered under the lock and notified after it, so no subscription can
  // end in the middle of its notice and Subscribe is not held up.
  std::vector<std::shared_ptr<ThxOpticalDriveSubscription>> alive;
  {
    std::lock_guard<std::mutex> guard(lock_);
    for (const auto& weak : subscriptions_)
      if (auto subscription = weak.lock()) alive.push_back(subscription);
  }
  for (const auto& subscription : alive) subscription->Notify();
}

std::string OpticalDriveName(const std::string& device_node) {
  const size_t slash = device_node.rfind('/');
  return slash == std::string::npos ? device_node : device_node.substr(slash + 1);
}

bool FindOpticalDrive(IhxOpticalDriveList& list, const std::string& drive, ThxOpticalDrive& found) {
  const auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  // Both sides are cut to their last path part and lowered, so "SR0" and "/dev/sr0" both look for
  // "sr0". A text ending in a slash leaves nothing and finds no drive.
  const std::string wanted = lower(OpticalDriveName(drive));
  if (wanted.empty()) return false;
  std::vector<ThxOpticalDrive> drives;
  try {
    drives = list.Drives();
  } catch (const std::exception&) {
    return false;
  }
  for (const ThxOpticalDrive& candidate : drives) {
    if (lower(OpticalDriveName(candidate.DeviceNode)) != wanted) continue;
    // The caller's record is written only on a match; on false it keeps its old content.
    found = candidate;
    return true;
  }
  return false;
}

std::shared_ptr<IhxOpticalDriveList> CreateUdevOpticalDriveList() {
  return std::make_shared<UdevOpticalDriveList>();
}

void RegisterOpticalDriveList(std::shared_ptr<IhxOpticalDriveList> list) {
  std::lock_guard<std::mutex> guard(Global().lock);
  Global().registered = std::move(list);
}

std::shared_ptr<IhxOpticalDriveList> GetOpticalDriveList() {
  // Held while the system's list is made, so two first callers cannot create two lists with two
  // watch threads.
  std::lock_guard<std::mutex> guard(Global().lock);
  if (Global().registered) return Global().registered;
  if (!Global().system) {
    // Read only when the system's list is made: a later change of the variable has no effect on a
    // list already kept. An empty value counts as unset.
    const char* file = std::getenv("ZV_TEST_OPTICAL_DRIVES");
    Global().system = file && *file ? CreateOpticalDriveListFromFile(file) : CreateUdevOpticalDriveList();
  }
  return Global().system;
}

}  // namespace zv::platform
