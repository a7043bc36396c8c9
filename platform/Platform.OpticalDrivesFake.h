// The in-tree optical drive list: drives and discs are added, inserted,
// mounted and ejected by hand, and every change wakes every subscription
// exactly as a udev or mount-table notice does, so the code that follows
// the system's list runs unchanged on it in tests and probes. SetFailing makes Drives raise, as an unreadable system
// list would. Thread-safe.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "Platform.OpticalDrives.h"

namespace zv::platform {

class ThxFakeOpticalDriveList : public IhxOpticalDriveList {
 public:
  ThxFakeOpticalDriveList();

  // A drive without a disc; a node already present is left as it is.
  void AddDrive(const std::string& device_node, const std::string& name);
  void RemoveDrive(const std::string& device_node);
  // A disc with that label (may be empty); mounted at mount_path unless "".
  void InsertDisc(const std::string& device_node, const std::string& label,
                  const std::string& mount_path = "");
  void EjectDisc(const std::string& device_node);
  // The disc's file system mounted late (or, with "", unmounted).
  void MountDisc(const std::string& device_node, const std::string& mount_path);
  void SetFailing(bool failing);

  std::vector<ThxOpticalDrive> Drives() override;
  int ChangeFd() override { return own_->Fd(); }
  bool TakeChanges() override { return own_->TakeChanges(); }
  std::shared_ptr<ThxOpticalDriveSubscription> Subscribe() override { return notices_.Subscribe(true); }

 private:
  ThxOpticalDrive* Find(const std::string& device_node);

  std::mutex lock_;
  std::vector<ThxOpticalDrive> drives_;
  bool failing_ = false;
  ThxOpticalDriveNotices notices_;
  std::shared_ptr<ThxOpticalDriveSubscription> own_;
};

}  // namespace zv::platform
