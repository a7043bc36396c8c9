#include "ZV.ConvertSettingsBase.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "HX.Files.h"
#include "HX.IniFiles.h"
#include "HX.SysUtils.h"
#include "Platform.NamedMutex.h"
#include "ZV.ConvertSettings5.h"
#include "ZV.ConvertSettings6.h"
#include "ZV.FileMgr.h"

namespace zv {
namespace {

constexpr char kPartSuffix[] = ".part";

// A file's name may hold a copy in progress: ".<name>.part".
bool IsPartFileName(const std::string& name) {
  return name.size() > 1 + sizeof kPartSuffix - 1 && name[0] == '.' &&
         name.compare(name.size() - (sizeof kPartSuffix - 1), std::string::npos, kPartSuffix) == 0;
}

std::vector<std::string> MatchingFiles(const std::string& folder, std::string pattern) {
  if (pattern == "*.*") pattern = "*";  // as the wildcard means on the original platform
  std::vector<std::string> names;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return names;
  while (dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || IsPartFileName(name)) continue;
    struct stat st;
    if (::stat((folder + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void SyncPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Copies to a hidden part file beside the destination and renames it when
// complete, so the destination name never holds a cut-short copy.
void CopyComplete(const std::string& source, const std::string& destination) {
  const std::string folder = ExtractFilePath(destination);
  const std::string part = folder + "." + ExtractFileName(destination) + kPartSuffix;
  if (!CopyFileProgress(source, part)) {
    ::unlink(part.c_str());
    throw Exception("Cannot copy " + source + " to " + destination);
  }
  SyncPath(part, O_RDONLY);
  if (::rename(part.c_str(), destination.c_str()) != 0) {
    ::unlink(part.c_str());
    throw Exception("Cannot copy " + source + " to " + destination);
  }
  SyncPath(folder, O_RDONLY | O_DIRECTORY);
}

void Mark(const std::string& folder) {
  const std::string marker = folder + kConvertedMarker;
  DeleteFileName(marker);
  ForceDirectories(folder);
  WriteFileAtomically(marker, "");
}

}  // namespace

uint32_t TzvConvertSettingsBase::ConversionWaitMs = 120000;
TzvConvertLogEvent TzvConvertSettingsBase::OnConvertLog;

void TzvConvertSettingsBase::Log(const std::string& Kind, const std::string& FileName) {
  if (OnConvertLog) OnConvertLog(Kind, FileName);
}

void TzvConvertSettingsBase::CopyFilesIfNeeded(const std::string& DstPath, const std::string& SrcFiles) {
  const std::string folder = ExtractFilePath(SrcFiles);
  const std::string pattern = ExtractFileName(SrcFiles);
  const std::vector<std::string> names = MatchingFiles(folder, pattern);
  if (names.empty()) return;
  ForceDirectories(DstPath);
  for (const std::string& name : names) {
    const std::string destination = DstPath + name;
    if (FileOrFolderExists(destination)) continue;
    Log("copying", destination);
    CopyComplete(folder + name, destination);
    Log("copied", destination);
  }
}

void TzvConvertSettingsBase::ConvertSettings(TzvFileMgr& FileMgr) {
  auto computer_due = [&] { return !FileExists(FileMgr.ComputerPath() + kConvertedMarker); };
  auto user_due = [&] { return !FileExists(FileMgr.LocalUserPath() + kConvertedMarker); };
  if (!computer_due() && !user_due()) return;

  std::unique_ptr<platform::NamedMutex> mutex = platform::NamedMutex::Create(kConvertSettingsMutexName);
  if (!mutex) throw Exception("Cannot create the settings conversion mutex");
  if (!mutex->Acquire(ConversionWaitMs)) return;  // another process still converts: next start
  struct Release {
    platform::NamedMutex& M;
    ~Release() { M.Release(); }
  } release{*mutex};

  // The other process may have finished while this one waited.
  const bool computer = computer_due();
  const bool user = user_due();
  if (!computer && !user) return;

  std::unique_ptr<TzvFileMgr> old = TzvFileMgr::CreateLastVersion(FileMgr);
  if (!old) return;
  std::unique_ptr<TzvConvertSettingsBase> converter;
  if (old->Version() == 5)
    converter = std::make_unique<TzvConvertSettings5>();
  else if (old->Version() == 6 || old->Version() == 7)
    converter = std::make_unique<TzvConvertSettings6>();
  else
    return;

  if (computer) {
    converter->ConvertComputerSettings(FileMgr, *old);
    Mark(FileMgr.ComputerPath());
    Log("marker", FileMgr.ComputerPath() + kConvertedMarker);
  }
  if (user) {
    converter->ConvertUserSettings(FileMgr, *old);
    Mark(FileMgr.LocalUserPath());
    Log("marker", FileMgr.LocalUserPath() + kConvertedMarker);
  }
}

void RegisterSettingsConversion() { RegisterConvertSettings(&TzvConvertSettingsBase::ConvertSettings); }

}  // namespace zv
