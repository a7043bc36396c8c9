/*
 * Keeps an in-memory drive list that callers change by hand, and tells subscribers when to read it
 * again. Each editing method changes the list under lock_, releases the lock and then notifies.
 * Readers get a copy of the list from Drives, or an exception while failure is switched on.
 */
#include "Platform.OpticalDrivesFake.h"

#include <algorithm>
#include <stdexcept>

namespace zv::platform {

ThxFakeOpticalDriveList::ThxFakeOpticalDriveList() : own_(notices_.Subscribe(true)) {}

// Returns a pointer into drives_, so the caller must hold lock_ and drop the pointer before the
// vector is changed or the lock released.
ThxOpticalDrive* ThxFakeOpticalDriveList::Find(const std::string& device_node) {
  for (auto& drive : drives_)
    if (drive.DeviceNode == device_node) return &drive;
  return nullptr;
}

void ThxFakeOpticalDriveList::AddDrive(const std::string& device_node, const std::string& name) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    // A duplicate node returns here without a notice, since nothing changed.
    if (Find(device_node)) return;
    ThxOpticalDrive drive;
    drive.DeviceNode = device_node;
    drive.Name = name;
    drives_.push_back(drive);
    // Keeps node order whatever the order of adding: /dev/sr0 added after /dev/sr1 still comes
    // first.
    std::sort(drives_.begin(), drives_.end(),
              [](const ThxOpticalDrive& a, const ThxOpticalDrive& b) { return a.DeviceNode < b.DeviceNode; });
  }
  // Sent after the guard's scope ends, so a woken thread can call Drives without waiting for this
  // one.
  notices_.NotifyAll();
}

void ThxFakeOpticalDriveList::RemoveDrive(const std::string& device_node) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    std::erase_if(drives_, [&](const ThxOpticalDrive& d) { return d.DeviceNode == device_node; });
  }
  notices_.NotifyAll();
}

void ThxFakeOpticalDriveList::InsertDisc(const std::string& device_node, const std::string& label,
                                         const std::string& mount_path) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    ThxOpticalDrive* drive = Find(device_node);
    if (!drive) return;
    drive->DiscPresent = true;
    drive->DiscLabel = label;
    drive->MountPath = mount_path;
  }
  notices_.NotifyAll();
}

void ThxFakeOpticalDriveList::EjectDisc(const std::string& device_node) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    ThxOpticalDrive* drive = Find(device_node);
    if (!drive) return;
    drive->DiscPresent = false;
    drive->DiscLabel.clear();
    drive->MountPath.clear();
  }
  notices_.NotifyAll();
}

void ThxFakeOpticalDriveList::MountDisc(const std::string& device_node, const std::string& mount_path) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    ThxOpticalDrive* drive = Find(device_node);
    // A mount path is kept only for a disc that is present, so an empty drive stays unchanged and
    // sends no notice.
    if (!drive || !drive->DiscPresent) return;
    drive->MountPath = mount_path;
  }
  notices_.NotifyAll();
}

void ThxFakeOpticalDriveList::SetFailing(bool failing) {
  std::lock_guard<std::mutex> guard(lock_);
  // No notice is sent here; a reader meets the new state at its next call of Drives.
  failing_ = failing;
}

std::vector<ThxOpticalDrive> ThxFakeOpticalDriveList::Drives() {
  std::lock_guard<std::mutex> guard(lock_);
  // drives_ is left intact, so clearing the flag brings back the same list.
  if (failing_) throw std::runtime_error("the optical drive list cannot be read");
  return drives_;
}

}  // namespace zv::platform
