// The spin-up read: one random sector of a drive's medium, read past the
// page cache so that the drive really turns (a parked drive then starts a
// clip without delay). The DVD list's anti-spin-down thread calls it every
// few seconds per drive, and the DVD player once before it opens a disc.
//
// The drive is its device node ("/dev/sr0") or device name ("sr0", which
// means /dev/sr0); a regular file stands in for a medium in tests (2048-byte
// sectors, its size as the length). The device is opened read-only with
// O_DIRECT; its sector size and length come from BLKSSZGET and
// BLKGETSIZE64; the read is one aligned pread. Any failure answers false:
// a device we may not open, a drive without a medium, a sector size or
// count of 0. Thread-safe; nothing raises.
#pragma once

#include <string>

namespace zv {

constexpr int kImageFileSectorSize = 2048;

// "sr0" -> "/dev/sr0"; a path stays as it is.
std::string DVDDeviceNodeOf(const std::string& Drive);
bool ReadRandomCDSector(const std::string& Drive);

}  // namespace zv
