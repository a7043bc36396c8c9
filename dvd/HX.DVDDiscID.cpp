/*
 * Finds the VIDEO_TS folder below a drive's mount point or a given folder and has a video manager
 * compute the id from it. GetDVDDiscID only resolves the drive and hands its mount path to
 * GetDVDDiscIDOfFolder.
 */
#include "HX.DVDDiscID.h"

#include <exception>

#include "HX.DVD.VMG.h"
#include "HX.DVD.h"
#include "HX.Files.h"
#include "HX.SysUtils.h"
#include "Platform.OpticalDrives.h"

namespace zv {

std::u16string GetDVDDiscIDOfFolder(const std::string& Folder) {
  if (Folder.empty()) return kNoDVDDiscID;
  try {
    const std::string videoTS = ThxDVDVideo::FindVideoTSFolder(Folder);
    if (!DirectoryExists(videoTS)) return kNoDVDDiscID;
    // The manager lives only for this line; the id is a copy that outlasts it.
    const std::string id = ThxDVDVideoManager(videoTS).DiscID();
    return id.empty() ? kNoDVDDiscID : Utf8ToUtf16(id);
  } catch (const std::exception&) {
    return kNoDVDDiscID;
  }
}

std::u16string GetDVDDiscID(const std::u16string& Drive) {
  try {
    platform::ThxOpticalDrive drive;
    if (!platform::FindOpticalDrive(*platform::GetOpticalDriveList(), Utf16ToUtf8(Drive), drive))
      return kNoDVDDiscID;
    if (!drive.DiscPresent || drive.MountPath.empty()) return kNoDVDDiscID;
    return GetDVDDiscIDOfFolder(drive.MountPath);
  } catch (const std::exception&) {
    return kNoDVDDiscID;
  }
}

}  // namespace zv
