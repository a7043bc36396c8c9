// What the image and drive combos take from the shell, with the meanings
// this platform gives it:
//
// - An item identifier list (PIDL) is an owned item of ours that names the
//   desktop (the empty list), a file-system path of any length, or an
//   optical drive by its device node. Whoever receives one from PathToPIDL
//   owns it and hands it to FreePIDL, which frees it in the application's
//   idle time: TShellMemFreeOnIdle works off its backlog on a zero-time
//   timer of the event loop, 500 frees per clock reading, and gives the loop
//   back once more than 250 ms have gone by at such a reading. Without a Qt
//   application (and after the application object is gone) PIDLs are freed
//   at once.
// - The optical drives come from the platform's drive list
//   (Platform.OpticalDrives.h). The shell keeps the last list it read and
//   re-reads it only when the list's change descriptor says a drive or disc
//   changed (watched from the event loop), or when RefreshDrivesFolder asks;
//   asking for names and icons never rescans. A failing re-read after a
//   change notice keeps the list it had and is logged in the global log
//   list. ThxShellDriveNotify tells a control that the list changed.
// - A drive's display name is the disc's label, or without a labelled disc
//   the drive's model, followed by the device's name in brackets
//   ("SUNDAY (sr0)"); for editing it is the label alone and for parsing the
//   device node. Its path is where the disc is mounted ("" when it is not).
//   A file's display name is its file name, for parsing its whole path.
// - The system image list is ours: pictures drawn from the SVG files of the
//   shell icon folder (data/controls/shell/: file, folder, drive, disc, and
//   the overlays 1 and 2) at 16 and 32 pixels; a missing file leaves an
//   empty picture at its index.
// - File version numbers exist for our own running program only (its
//   compiled-in version block); every other file has none.
//
// Main thread only, as the combos that call it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "HX.ImageList.VCL.h"
#include "HX.Messages.h"
#include "Platform.OpticalDrives.h"

class QTimer;

namespace zv {

enum class TItemIDKind : uint8_t { Desktop, Path, Drive };

struct TItemIDList {
  TItemIDKind Kind = TItemIDKind::Desktop;
  std::u16string Path;  // the absolute path, or the drive's device node
};
using PItemIDList = TItemIDList*;

enum TPIDLNameKind : uint8_t { pnkNormal, pnkInFolder, pnkForParsing, pnkInFolderForEditing };
enum TSysImageSize : uint8_t { sisSmall, sisLarge };

// Flags of GetSysIconIndex, with the shell's numbers.
enum : uint32_t {
  SHGFI_LARGEICON = 0x0,
  SHGFI_SMALLICON = 0x1,
  SHGFI_PIDL = 0x8,
  SHGFI_SYSICONINDEX = 0x4000
};

// The pictures of the system image lists, in list order.
enum TSysIcon : int { siFile, siFolder, siDrive, siDisc, siOverlay1, siOverlay2 };

// The folder the system image lists draw their pictures from (set before
// the first GetSysImageList; "" leaves every picture empty).
void SetShellIconFolder(const std::string& Folder);

// Our own program's version as 64 bits (major, minor, release, build, 16
// bits each, first highest); false with Version untouched for other files.
bool ReadFileVersion(const std::u16string& FileName, uint64_t& Version);

// Frees P now or in the idle time (see above); null does nothing.
void FreePIDL(PItemIDList P);
// A new PIDL for an optical drive's device node or an existing absolute
// path; E_INVALIDARG for an empty or relative path, HRESULT_FILE_NOT_FOUND
// for a path that does not exist. PIDL is null on failure.
HRESULT PathToPIDL(const std::u16string& Path, PItemIDList& PIDL);
// The file-system path of the PIDL (null: the desktop folder); "" when it
// has none (a drive without a mounted disc).
void PIDLToPath(PItemIDList PIDL, std::u16string& Path);
// The display name of the PIDL (null: the desktop); "" when it has none (a
// drive that has gone).
void GetPIDLDisplayName(PItemIDList PIDL, TPIDLNameKind Kind, std::u16string& Name);
// The index of the PIDL's picture in the system image lists (null: the
// desktop, a folder); Flags are accepted for the callers' sake, both lists
// hold the same pictures at the same indexes.
int GetSysIconIndex(PItemIDList PIDL, uint32_t Flags);
// The shared system image list of that size, made on first use with its
// overlays; the caller never frees it.
TImageList* GetSysImageList(TSysImageSize Size);
// Re-reads the optical drive list now; raises Exception with the list's
// reason when it cannot be read (the list read before stays).
void RefreshDrivesFolder();

// The device nodes of the optical drives, in the drive list's order: what
// a drive combo fills its items from.
std::vector<std::u16string> GetOpticalDriveRoots();
// The drive of a device node as last read; false when there is none.
bool FindOpticalDrive(const std::u16string& DeviceNode, platform::ThxOpticalDrive& Drive);

// Calls OnChange on the main thread whenever the shell's drive list changed
// after a change notice, for as long as it lives.
class ThxShellDriveNotify {
 public:
  explicit ThxShellDriveNotify(std::function<void()> OnChange);
  ~ThxShellDriveNotify();
  ThxShellDriveNotify(const ThxShellDriveNotify&) = delete;
  ThxShellDriveNotify& operator=(const ThxShellDriveNotify&) = delete;
  void Changed() const { FOnChange(); }

 private:
  std::function<void()> FOnChange;
};

// The deferral object of FreePIDL: made by the first FreePIDL that needs
// it, owned by the application object (freed with it).
class TShellMemFreeOnIdle {
 public:
  TShellMemFreeOnIdle();
  ~TShellMemFreeOnIdle();
  TShellMemFreeOnIdle(const TShellMemFreeOnIdle&) = delete;
  TShellMemFreeOnIdle& operator=(const TShellMemFreeOnIdle&) = delete;

  // Queues P and arms the idle timer.
  void DeferredFree(PItemIDList P);
  // One idle run; Done false asks for another run at once.
  void HandleIdle(bool& Done);
  int PendingCount() const { return static_cast<int>(FList.size()); }

  // The millisecond clock of the runs (32 bits, wrapping); the monotonic
  // clock unless a test sets another.
  std::function<uint32_t()> GetTickCount;

 private:
  std::vector<PItemIDList> FList;
  QTimer* FIdleTimer;
};

// The process's deferral object, null while there is none.
TShellMemFreeOnIdle* ShellMemFreeOnIdle();

}  // namespace zv
