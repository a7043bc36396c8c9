#include "Platform.KnownFolders.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform.RuntimeDir.h"

namespace zv::platform {
namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string WithSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

// An XDG base folder: the variable when it holds an absolute path (the
// standard says relative values are to be ignored), else home + fallback.
std::string XdgBase(const char* variable, const char* home_relative) {
  std::string v = Env(variable);
  if (!v.empty() && v[0] == '/') return WithSlash(v);
  std::string home = HomeDir();
  if (home.empty()) return {};
  return WithSlash(home + "/" + home_relative);
}

std::string Override(const char* variable, const char* fallback) {
  std::string v = Env(variable);
  if (!v.empty() && v[0] == '/') return WithSlash(v);
  return fallback;
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Writable(const std::string& folder) { return IsFolder(folder) && ::access(folder.c_str(), W_OK | X_OK) == 0; }

// A machine-wide base folder ("/var/lib/") and where its layout goes for a
// user who may not write there.
struct MachineFolder {
  std::string Base;
  std::string PerUser;
  // The company folder is writable, or the nearest folder that exists above
  // it is, so that it can be made.
  bool Usable() const {
    std::string folder = Base + kMachineCompanyFolder;
    while (!IsFolder(folder)) {
      const size_t slash = folder.find_last_of('/', folder.size() > 1 ? folder.size() - 2 : 0);
      if (slash == std::string::npos) return false;
      folder = folder.substr(0, slash + 1);
      if (folder == "/") break;
    }
    return Writable(folder);
  }
};

MachineFolder CommonAppData() {
  std::string data = XdgBase("XDG_DATA_HOME", ".local/share");
  return {Override("ZV_COMMON_APPDATA", "/var/lib/"), data.empty() ? data : data + "zevarinthal/machine/"};
}

MachineFolder CommonDocuments() {
  std::string data = XdgBase("XDG_DATA_HOME", ".local/share");
  return {Override("ZV_COMMON_DOCUMENTS", "/srv/"), data.empty() ? data : data + "zevarinthal/shared/"};
}

// Without a home folder there is nowhere else: the machine-wide folder
// stays, and writing there fails with the rights message.
std::string Resolve(const MachineFolder& folder) {
  return folder.Usable() || folder.PerUser.empty() ? folder.Base : folder.PerUser;
}

std::string UserName() {
  if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return pw->pw_name;
  return "uid " + std::to_string(geteuid());
}

// The entry XDG_<key>_DIR="..." of user-dirs.dirs, with "$HOME" expanded.
std::string UserDirsEntry(const std::string& key) {
  std::string config = XdgBase("XDG_CONFIG_HOME", ".config");
  if (config.empty()) return {};
  std::ifstream in(config + "user-dirs.dirs");
  const std::string prefix = "XDG_" + key + "_DIR=";
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    std::string value = line.substr(prefix.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (value.compare(0, 5, "$HOME") == 0) value = HomeDir() + value.substr(5);
    if (!value.empty() && value[0] == '/') return WithSlash(value);
  }
  return {};
}

std::string UserDir(const std::string& key, const char* home_relative) {
  std::string v = Env(("XDG_" + key + "_DIR").c_str());
  if (!v.empty() && v[0] == '/') return WithSlash(v);
  std::string entry = UserDirsEntry(key);
  if (!entry.empty()) return entry;
  std::string home = HomeDir();
  return home.empty() ? std::string() : WithSlash(home + "/" + home_relative);
}

}  // namespace

std::string HomeDir() {
  std::string home = Env("HOME");
  if (!home.empty()) {
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    return home;
  }
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return {};
}

std::string MachineFolderNotice() {
  std::string moved, into;
  for (const MachineFolder& folder : {CommonAppData(), CommonDocuments()}) {
    if (Resolve(folder) == folder.Base) continue;
    moved += (moved.empty() ? "" : " and ") + folder.Base + kMachineCompanyFolder;
    into += (into.empty() ? "" : " and ") + folder.PerUser;
  }
  if (moved.empty()) return {};
  return "Folders: " + moved + " cannot be written by " + UserName() + "; the machine-wide data is kept in " + into +
         " instead";
}

std::string KnownFolderPath(KnownFolder folder) {
  switch (folder) {
    case KnownFolder::UserAppData:
    case KnownFolder::UserLocalAppData:
      return XdgBase("XDG_DATA_HOME", ".local/share");
    case KnownFolder::UserConfig:
      return XdgBase("XDG_CONFIG_HOME", ".config");
    case KnownFolder::UserCache:
      return XdgBase("XDG_CACHE_HOME", ".cache");
    case KnownFolder::CommonAppData:
      return Resolve(CommonAppData());
    case KnownFolder::CommonDocuments:
      return Resolve(CommonDocuments());
    case KnownFolder::MachineAppData:
      return CommonAppData().Base;
    case KnownFolder::ProgramFiles:
      return Override("ZV_PROGRAM_FILES", "/opt/");
    case KnownFolder::Temp: {
      const std::string temp = RuntimeDir() + "/temp";
      EnsurePrivateDir(temp);
      return temp + "/";
    }
    case KnownFolder::Documents:
      return UserDir("DOCUMENTS", "Documents");
    case KnownFolder::Pictures:
      return UserDir("PICTURES", "Pictures");
    case KnownFolder::Music:
      return UserDir("MUSIC", "Music");
    case KnownFolder::Videos:
      return UserDir("VIDEOS", "Videos");
    case KnownFolder::Desktop:
      return UserDir("DESKTOP", "Desktop");
    case KnownFolder::Fonts: {
      std::string data = XdgBase("XDG_DATA_HOME", ".local/share");
      return data.empty() ? data : data + "fonts/";
    }
  }
  return {};
}

}  // namespace zv::platform
