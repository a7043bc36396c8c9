// The disc id of a DVD-Video disc in a drive or of a VIDEO_TS folder: the
// upper-case MD5 of its VIDEO_TS.IFO (VIDEO_TS.BUP when the information
// file cannot be read), exactly the id the disc reader computes, so clips,
// the drive list, the decoder and bookmarks all name a disc the same way.
// VIDEO_TS and its files are found without regard to letter case.
//
// A drive is its device name ("sr0", letter case ignored; "/dev/sr0" is
// accepted) in the registered optical drive list; its disc is read at the
// drive's mount point (we never mount). "0" answers every failure: an
// unknown or unmounted drive, no VIDEO_TS, an unreadable disc. Ids made by
// a Windows navigator (64-bit numbers) never equal ours. Reads files;
// thread-safe; never raises.
#pragma once

#include <string>

namespace zv {

constexpr const char16_t* kNoDVDDiscID = u"0";

std::u16string GetDVDDiscIDOfFolder(const std::string& Folder);
std::u16string GetDVDDiscID(const std::u16string& Drive);

}  // namespace zv
