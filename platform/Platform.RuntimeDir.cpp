/*
 * Chooses the per-user runtime folder and makes it private before its path is handed out.
 * RuntimeDir takes a usable session folder as the base, else a per-host folder under the cache,
 * and passes the result to EnsurePrivateDir, which creates it and checks it. Nothing is remembered
 * between calls, so a changed environment counts from the next call on.
 */
#include "Platform.RuntimeDir.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace zv::platform {
namespace {

[[noreturn]] void Fail(int err, const std::string& what) {
  throw std::system_error(err, std::generic_category(), what);
}

std::string EnvNonEmpty(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : std::string();
}

std::string HomeDir() {
  std::string home = EnvNonEmpty("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_dir) return pw->pw_dir;
  Fail(ENOENT, "no home folder for the runtime folder");
}

std::string HostName() {
  char buf[256] = {};
  // The zeroed buffer and the length one short keep the name terminated even when it is cut.
  if (gethostname(buf, sizeof buf - 1) != 0 || !buf[0]) return "localhost";
  std::string name(buf);
  for (char& c : name)
    if (c == '/') c = '_';
  return name;
}

void MakeDirs(const std::string& path) {
  // Starting at 1 skips the leading slash: "/a/b" makes "/a", then "/a/b" when pos reaches the
  // end.
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos != path.size() && path[pos] != '/') continue;
    std::string part = path.substr(0, pos);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) Fail(errno, "cannot create folder " + part);
  }
}

bool IsUsableBase(const std::string& dir) {
  struct stat st {};
  return !dir.empty() && dir[0] == '/' && stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == geteuid() && access(dir.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

void EnsurePrivateDir(const std::string& path) {
  MakeDirs(path);
  struct stat st {};
  // lstat does not follow a link in the last component, so a link is refused below as not a
  // folder.
  if (lstat(path.c_str(), &st) != 0) Fail(errno, "cannot inspect folder " + path);
  if (!S_ISDIR(st.st_mode)) Fail(ENOTDIR, "not a private folder: " + path);
  if (st.st_uid != geteuid()) Fail(EPERM, "folder owned by another user: " + path);
  if ((st.st_mode & 07777) != 0700 && chmod(path.c_str(), 0700) != 0) Fail(errno, "cannot protect folder " + path);
}

std::string RuntimeDir() {
  std::string base = EnvNonEmpty("XDG_RUNTIME_DIR");
  std::string dir;
  if (IsUsableBase(base)) {
    dir = base + "/zevarinthal";
  } else {
    std::string cache = EnvNonEmpty("XDG_CACHE_HOME");
    if (cache.empty() || cache[0] != '/') cache = HomeDir() + "/.cache";
    dir = cache + "/zevarinthal/runtime-" + HostName();
  }
  EnsurePrivateDir(dir);
  return dir;
}

}  // namespace zv::platform
