// The well-known folders of the program, mapped once onto the XDG base
// directories and a few machine-wide folders. Every folder comes back with
// a trailing "/"; "" when it cannot be determined.
//
//   user application data    $XDG_DATA_HOME, else ~/.local/share
//   user configuration       $XDG_CONFIG_HOME, else ~/.config
//   user cache               $XDG_CACHE_HOME, else ~/.cache
//   common application data  $ZV_COMMON_APPDATA, else /var/lib
//                            (machine-wide, like ProgramData)
//   shared documents         $ZV_COMMON_DOCUMENTS, else /srv
//                            (data the machine offers to all its users)
//   program files            $ZV_PROGRAM_FILES, else /opt
//   temporary files          "temp" in the per-user runtime folder (0700),
//                            never a guessable name in /tmp
//   documents, pictures,     the XDG user folders: $XDG_<NAME>_DIR, else the
//   music, videos, desktop   entry in $XDG_CONFIG_HOME/user-dirs.dirs, else
//                            ~/Documents, ~/Pictures, ~/Music, ~/Videos,
//                            ~/Desktop
//   fonts                    $XDG_DATA_HOME/fonts
// The ZV_* variables let tests and installations move the machine-wide
// folders without root rights.
//
// The program runs as the user who starts it, so a machine-wide folder is
// used only where that user may write: its company folder ("Halvex") exists
// and is writable (an administrator made it once for a group), or it does
// not exist yet and the base folder itself is writable (root, or a test's
// own folder). Otherwise the same layout lives under the user's XDG data
// folder ("zevarinthal/machine/" for the application data,
// "zevarinthal/shared/" for the documents), and MachineFolderNotice says
// so; nothing falls back without that notice.
#pragma once

#include <string>

namespace zv::platform {

enum class KnownFolder {
  UserAppData,
  UserLocalAppData,
  UserConfig,
  UserCache,
  CommonAppData,
  CommonDocuments,
  // The machine-wide application data folder itself, whatever the user may
  // write: for stores every user reads and only an administrator writes
  // (the key store's machine hive).
  MachineAppData,
  ProgramFiles,
  Temp,
  Documents,
  Pictures,
  Music,
  Videos,
  Desktop,
  Fonts,
};

// The folder with a trailing "/"; "" when there is no home folder to build
// it from. Nothing is created, except the temporary folder, which is made
// private to the user (mode 0700) on every call.
std::string KnownFolderPath(KnownFolder folder);

// The folder below the machine-wide folders that the program uses; the one
// whose rights decide between the machine-wide and the per-user layout.
inline constexpr char kMachineCompanyFolder[] = "Halvex";

// One line for the program log when a machine-wide folder gave way to the
// per-user layout (naming both folders and the user); "" when both
// machine-wide folders are used.
std::string MachineFolderNotice();

// The user's home folder ($HOME, else the password database), without
// trailing "/"; "" when neither gives one.
std::string HomeDir();

}  // namespace zv::platform
