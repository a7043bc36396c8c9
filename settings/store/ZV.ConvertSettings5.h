// Conversion from data version 5, whose settings files had another layout:
// the old computer, history and user settings files are read as plain INI
// files in the system's ANSI code page and their values moved into the
// current sections and keys, each new file written only when it is missing.
//
// On Linux the version-5 uninstall entry is read from the key store's
// local-machine hive; a program without a monitor list keeps the converted
// monitor number without the primary flag and device id.
#pragma once

#include "ZV.ConvertSettingsBase.h"

namespace zv {

// The version-5 installer's application id (its uninstall key is this + "_is1").
inline constexpr char16_t kVersion5InstallerAppId[] = u"{6E8E0C5D-9F0B-4F2A-8C2E-5A1D7B3C9E05}";

class TzvConvertSettings5 : public TzvConvertSettingsBase {
 public:
  void ConvertComputerSettings(TzvFileMgr& NewFileMgr, TzvFileMgr& OldFileMgr) override;
  void ConvertUserSettings(TzvFileMgr& NewFileMgr, TzvFileMgr& OldFileMgr) override;

  // The version-5 program folder (with "/"): the uninstall entry's
  // "InstallLocation", else Halvex/Zevarinthal/ under the program files.
  static std::string Version5ProgramFolder();
};

}  // namespace zv
