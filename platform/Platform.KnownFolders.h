// The well-known folders of the program, mapped once onto the XDG base
// directories and a few machine-wide folders. Every folder comes back with
// a trailing "/"; "" when it cannot be determined.
//
//   user application data    $XDG_DATA_HOME, else ~/.local/share
//   user configuration       $XDG_CONFIG_HOME, else ~/.config
//   user cache               $XDG_CACHE_HOME, else ~/.cache
//   common application data  $ZV_COMMON_APPDATA, else /var/lib
//                            (machine-wide and writable for the program's
//                            group once installed, like ProgramData)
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

// The user's home folder ($HOME, else the password database), without
// trailing "/"; "" when neither gives one.
std::string HomeDir();

}  // namespace zv::platform
