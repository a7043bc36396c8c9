// The computer's optical drives and the discs in them, behind a small
// interface: the system's list comes from udev (the block devices udev marks
// as CD or DVD drives, with the model, the disc's presence and its volume
// label as udev's probes found them, and the mount point from the kernel's
// mount table); an in-tree list with drives and discs set by hand stands in
// for it in tests (Platform.OpticalDrivesFake.h), and a file of drives
// (ZV_TEST_OPTICAL_DRIVES) for the whole program, and its probes, on a
// computer without one, whose drives and discs change as the file does.
//
// Changes are pushed, not polled: every consumer holds its own subscription
// (Subscribe), whose descriptor becomes readable when a drive comes or goes,
// a disc is inserted or ejected, or the mount table changed (a disc mounted
// after its insertion sends no udev event), and whose TakeChanges drains
// that consumer's notices only, so every consumer sees every change and a
// caller re-reads the list only when something happened. ChangeFd and
// TakeChanges of the list itself are one such subscription, the shell's.
// A list that cannot watch answers -1 and its callers read it when asked.
//
// The system's list watches on a thread of its own (udev's monitor and
// POLLPRI on /proc/self/mountinfo), joined when the list goes. Drives and
// Subscribe are safe from any thread; Drives raises std::runtime_error with
// the reason when the system's list cannot be read.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform.Event.h"

namespace zv::platform {

// One consumer's notices of a drive list.
class ThxOpticalDriveSubscription {
 public:
  ThxOpticalDriveSubscription() : changed_(true, false) {}
  // Readable while a notice waits; -1 when the list cannot watch.
  int Fd() const { return watching_ ? changed_.Fd() : -1; }
  // True when a notice waited (and takes it).
  bool TakeChanges() { return changed_.Consume(); }
  void Notify() { changed_.Set(); }
  void SetWatching(bool watching) { watching_ = watching; }

 private:
  Event changed_;
  bool watching_ = true;
};

// The subscriptions of one list: a notice reaches each that still exists.
class ThxOpticalDriveNotices {
 public:
  std::shared_ptr<ThxOpticalDriveSubscription> Subscribe(bool watching);
  void NotifyAll();

 private:
  std::mutex lock_;
  std::vector<std::weak_ptr<ThxOpticalDriveSubscription>> subscriptions_;
};

struct ThxOpticalDrive {
  std::string DeviceNode;  // "/dev/sr0"
  std::string Name;        // the drive's model as the system names it; "" when unknown
  bool DiscPresent = false;
  std::string DiscLabel;  // the disc's volume label; "" without disc or label
  std::string MountPath;  // where the disc's file system is mounted; "" when it is not
  bool operator==(const ThxOpticalDrive&) const = default;
};

class IhxOpticalDriveList {
 public:
  virtual ~IhxOpticalDriveList() = default;
  // The drives now, ordered by device node.
  virtual std::vector<ThxOpticalDrive> Drives() = 0;
  // The list's own subscription (the shell's): readable while change
  // notices wait; -1 when the list cannot watch.
  virtual int ChangeFd() = 0;
  // Drains the waiting notices; true when one of them concerned an optical
  // drive, its disc or the mount table.
  virtual bool TakeChanges() = 0;
  // A further consumer's own notices, from now on.
  virtual std::shared_ptr<ThxOpticalDriveSubscription> Subscribe() = 0;
};

// The drive with that device node or device name ("sr0" for "/dev/sr0",
// letter case ignored); false when the list has none or cannot be read.
bool FindOpticalDrive(IhxOpticalDriveList& list, const std::string& drive, ThxOpticalDrive& found);
// "sr0" of "/dev/sr0".
std::string OpticalDriveName(const std::string& device_node);

// The system's list over udev. Raises std::runtime_error when udev cannot
// be opened; a monitor that cannot be made (no netlink socket) leaves the
// list without ChangeFd.
std::shared_ptr<IhxOpticalDriveList> CreateUdevOpticalDriveList();

// The mount point of a device in a mount table's text (the format of
// /proc/self/mounts, its "\ooo" escapes decoded); "" when it is not there.
// A source that is another path to the same block device counts too.
std::string MountPathIn(const std::string& mounts, const std::string& device_node);
// A udev property value with its "\xNN" escapes decoded and blanks trimmed.
std::string DecodeUdevText(const std::string& text);

// Registers (or, with null, removes) the process's list: tests and probes
// put the in-tree list in place.
void RegisterOpticalDriveList(std::shared_ptr<IhxOpticalDriveList> list);
// The drives a file describes, for a computer without a drive (the
// program run by its tests and probes on a copied disc): the JSON
// {"drives": [{"node": "/dev/sr0", "name": "DVD", "label": "SUNDAY",
// "mount": "/folder/holding/VIDEO_TS"}]}, where a drive with a "label" or a
// "mount" holds a disc. Read again each time the file is written or another
// is renamed over it (its folder is watched), each reading a notice to every
// subscription, as a drive's or a disc's change is; while the file does not
// read, Drives raises its reason. Raises std::runtime_error naming the file
// and the fault when it cannot be read at first.
std::shared_ptr<IhxOpticalDriveList> CreateOpticalDriveListFromFile(const std::string& file_name);

// The registered list; without one the system's list, made on first use and
// kept: the drives of the file ZV_TEST_OPTICAL_DRIVES names when it is set,
// else udev's. It raises as those do, and tries again on the next call.
std::shared_ptr<IhxOpticalDriveList> GetOpticalDriveList();

}  // namespace zv::platform
