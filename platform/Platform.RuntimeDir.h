// The per-user runtime folder: where our lock files, sockets and other
// per-session files live. Only the user may enter it.
#pragma once

#include <string>

namespace zv::platform {

// "$XDG_RUNTIME_DIR/zevarinthal", created with mode 0700 when missing.
// Without a usable XDG_RUNTIME_DIR the folder is "zevarinthal/runtime-<host>"
// under the user's cache folder ($XDG_CACHE_HOME or ~/.cache), so that it is
// private to the user and the machine and never a guessable name in /tmp.
// The folder is checked on every call (tests move XDG_RUNTIME_DIR around):
// it must be a real folder owned by us; its mode is forced to 0700.
// Throws std::system_error when no such folder can be made.
std::string RuntimeDir();

// Creates Path (and missing parents) with mode 0700, then checks it is a real
// folder (not a link) owned by the effective user and sets its mode to 0700.
// Throws std::system_error when any of that fails.
void EnsurePrivateDir(const std::string& path);

}  // namespace zv::platform
