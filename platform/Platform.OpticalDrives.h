// The computer's optical drives and the discs in them, behind a small
// interface: the system's list comes from udev (the block devices udev marks
// as CD or DVD drives, with the model, the disc's presence and its volume
// label as udev's probes found them, and the mount point from the kernel's
// mount table); an in-tree list with drives and discs set by hand stands in
// for it in tests and probes (Platform.OpticalDrivesFake.h).
//
// Changes are pushed, not polled: ChangeFd becomes readable when a drive
// comes or goes or a disc is inserted or ejected, and TakeChanges drains the
// notices, so a caller re-reads the list only when something happened (the
// windowed side watches the descriptor from its event loop). A list that
// cannot watch answers -1 and its callers read it when asked.
//
// Drives is safe from any thread; it raises std::runtime_error with the
// reason when the system's list cannot be read.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zv::platform {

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
  // Readable while change notices wait; -1 when the list cannot watch.
  virtual int ChangeFd() = 0;
  // Drains the waiting notices; true when one of them concerned an optical
  // drive or its disc.
  virtual bool TakeChanges() = 0;
};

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
// The registered list; without one the system's list, made on first use and
// kept (it raises as CreateUdevOpticalDriveList does, and tries again on the
// next call).
std::shared_ptr<IhxOpticalDriveList> GetOpticalDriveList();

}  // namespace zv::platform
