#include "HX.Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "HX.CodePages.h"
#include "HX.Strings.h"
#include "HX.Sync.h"
#include "Platform.KnownFolders.h"
#include "Platform.Process.h"
#include "Platform.Ticks.h"

namespace zv {
namespace {

using platform::KnownFolder;
using platform::KnownFolderPath;

bool StatPath(const std::string& path, struct stat& st) { return !path.empty() && ::stat(path.c_str(), &st) == 0; }

int64_t FileTimeOf(const timespec& ts) {
  return kUnixEpochFileTime + int64_t(ts.tv_sec) * kFileTimeTicksPerSecond + ts.tv_nsec / 100;
}

std::string LowerBase36Stamp() {
  std::u16string s = IntToBase36(GetHighResTickCount());
  for (char16_t& c : s)
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
  return Utf16ToUtf8(s);
}

// Waits until the millisecond tick moves on from Last.
void WaitNextTick(uint32_t last) {
  while (GetHighResTickCount() == last) platform::SleepMs(0);
}

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, const char* data, size_t count) {
  while (count > 0) {
    ssize_t w = ::write(fd, data, count);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    data += w;
    count -= size_t(w);
  }
  return true;
}

ssize_t ReadSome(int fd, char* data, size_t count) {
  for (;;) {
    ssize_t r = ::read(fd, data, count);
    if (r < 0 && errno == EINTR) continue;
    return r;
  }
}

void CopyTimesAndMode(const struct stat& source, int fd) {
  ::fchmod(fd, source.st_mode & 07777);
  const timespec times[2] = {{0, UTIME_OMIT}, source.st_mtim};
  ::futimens(fd, times);
}

// Copies the open source into a new file at Target; removes it on failure
// or cancel. Progress as CopyFileProgress describes.
bool CopyOpenFile(int source_fd, const struct stat& st, const std::string& target,
                  const ThxFileProgressFunc& progress) {
  Fd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (out.get() < 0) return false;
  const int64_t total = st.st_size;
  int64_t done = 0;
  std::vector<char> buffer(1 << 20);
  bool ok = true;
  for (;;) {
    ssize_t r = ReadSome(source_fd, buffer.data(), buffer.size());
    if (r < 0) ok = false;
    if (r <= 0) break;
    if (!WriteAll(out.get(), buffer.data(), size_t(r))) {
      ok = false;
      break;
    }
    done += r;
    if (progress && total > 0 && progress(total, done)) {
      ok = false;
      break;
    }
  }
  if (ok) {
    CopyTimesAndMode(st, out.get());
    ok = ::close(out.release()) == 0;
  }
  if (!ok) {
    out.reset();
    ::unlink(target.c_str());
  }
  return ok;
}

// Makes the owner able to write (the "normal" attribute); errors ignored.
void ResetToNormal(const std::string& name) {
  struct stat st;
  if (::lstat(name.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) ::chmod(name.c_str(), (st.st_mode & 07777) | S_IWUSR);
}

std::string FormatHashes(double value) {
  // "#.##": at most two decimals, no leading zero, no trailing zeros.
  const double rounded = SimpleRoundToSafe(-2, value);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", rounded);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "0") s.clear();
  else if (s.compare(0, 2, "0.") == 0) s.erase(0, 1);
  return s;
}

}  // namespace

// ---- Folders and names ------------------------------------------------------

std::string GetSpecialFolder(int csidl) {
  switch (csidl) {
    case CSIDL_APPDATA: return KnownFolderPath(KnownFolder::UserAppData);
    case CSIDL_LOCAL_APPDATA: return KnownFolderPath(KnownFolder::UserLocalAppData);
    case CSIDL_COMMON_APPDATA: return KnownFolderPath(KnownFolder::CommonAppData);
    case CSIDL_COMMON_DOCUMENTS: return KnownFolderPath(KnownFolder::CommonDocuments);
    case CSIDL_PROGRAM_FILES: return KnownFolderPath(KnownFolder::ProgramFiles);
    case CSIDL_PERSONAL: return KnownFolderPath(KnownFolder::Documents);
    case CSIDL_MYPICTURES: return KnownFolderPath(KnownFolder::Pictures);
    case CSIDL_MYMUSIC: return KnownFolderPath(KnownFolder::Music);
    case CSIDL_MYVIDEO: return KnownFolderPath(KnownFolder::Videos);
    case CSIDL_DESKTOPDIRECTORY: return KnownFolderPath(KnownFolder::Desktop);
    case CSIDL_FONTS: return KnownFolderPath(KnownFolder::Fonts);
    default: return {};
  }
}

std::string GetHomeFolder() { return GetSpecialFolder(CSIDL_APPDATA); }
std::string GetCommonAppDataFolder() { return GetSpecialFolder(CSIDL_COMMON_APPDATA); }
std::string GetCommonDocumentsFolder() { return GetSpecialFolder(CSIDL_COMMON_DOCUMENTS); }
std::string GetProgramFilesFolder() { return GetSpecialFolder(CSIDL_PROGRAM_FILES); }
std::string GetTempFolder() { return KnownFolderPath(KnownFolder::Temp); }
std::string GetAppTempFolder() { return GetTempFolder() + "hlvx/"; }

bool ForceDirectories(const std::string& folder) {
  std::string path = ExcludeTrailingPathDelimiter(folder);
  if (path.empty()) return false;
  if (DirectoryExists(path)) return true;
  const std::string parent = ExcludeTrailingPathDelimiter(ExtractFilePath(path));
  if (!parent.empty() && parent != path && !ForceDirectories(parent)) return false;
  return ::mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && DirectoryExists(path));
}

std::string CreateUniqueFolder(const std::string& parent, const std::string& prefix) {
  const std::string base = AddPathDelimiter(parent) + prefix;
  ForceDirectories(parent);
  for (;;) {
    const uint32_t tick = GetHighResTickCount();
    const std::string path = base + LowerBase36Stamp();
    if (::mkdir(path.c_str(), 0777) == 0) return path;
    if (errno != EEXIST) throw EFCreateError("Cannot create folder " + path + ": " + std::strerror(errno));
    WaitNextTick(tick);
  }
}

std::string CreateTempFolder(const std::string& prefix) {
  return CreateUniqueFolder(GetAppTempFolder(), prefix) + "/";
}

std::string UniqueFileName(const std::string& folder, const std::string& prefix, const std::string& extension) {
  const std::string base = AddPathDelimiter(folder) + prefix;
  for (;;) {
    const uint32_t tick = GetHighResTickCount();
    const std::string name = base + LowerBase36Stamp() + extension;
    if (!FileOrFolderExists(name)) return name;
    WaitNextTick(tick);
  }
}

std::string NumberedFileName(const std::string& folder, const std::string& base_name, const std::string& extension,
                             const std::string& pattern, bool first_plain) {
  const std::string base = AddPathDelimiter(folder) + base_name;
  for (int n = 0;; ++n) {
    const std::string counter = (n == 0 && first_plain) ? std::string() : Format(std::string_view(pattern), n);
    const std::string name = base + counter + extension;
    if (!FileOrFolderExists(name)) return name;
  }
}

std::string AddPathDelimiter(const std::string& path) {
  if (path.empty()) return path;
  const char last = path.back();
  if (last == '/' || last == '\\' || last == '>') return path;
  return path + "/";
}

static bool IsForbiddenChar(char16_t c) {
  return c < 32 || c == u'<' || c == u'>' || c == u':' || c == u'"' || c == u'/' || c == u'\\' || c == u'|' ||
         c == u'?' || c == u'*';
}

bool IsValidPathName(const std::u16string& text) {
  if (text.empty()) return false;
  for (char16_t c : text)
    if (IsForbiddenChar(c)) return false;
  return true;
}

std::u16string MakeValidFileName(const std::u16string& text) {
  std::u16string r = text;
  for (char16_t& c : r)
    if (IsForbiddenChar(c)) c = u'-';
  return r;
}

std::string ExtractFilePath(const std::string& file_name) {
  const size_t p = file_name.find_last_of('/');
  return p == std::string::npos ? std::string() : file_name.substr(0, p + 1);
}

std::string ExtractFileName(const std::string& file_name) {
  const size_t p = file_name.find_last_of('/');
  return p == std::string::npos ? file_name : file_name.substr(p + 1);
}

std::string ExtractFileExt(const std::string& file_name) {
  const size_t p = file_name.find_last_of("./");
  if (p == std::string::npos || file_name[p] != '.') return {};
  return file_name.substr(p);
}

std::string ExcludeTrailingPathDelimiter(const std::string& path) {
  if (path.size() > 1 && path.back() == '/') return path.substr(0, path.size() - 1);
  return path;
}

std::string RemoveFileExt(const std::string& file_name) {
  return file_name.substr(0, file_name.size() - ExtractFileExt(file_name).size());
}

std::string FileNameNoExt(const std::string& file_name) { return RemoveFileExt(ExtractFileName(file_name)); }

std::string RemoveFileDrive(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':' && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
    return path.substr(2);
  return path;
}

bool FileExists(const std::string& file_name) {
  struct stat st;
  return StatPath(file_name, st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& folder) {
  struct stat st;
  return StatPath(folder, st) && S_ISDIR(st.st_mode);
}

bool FileOrFolderExists(const std::string& path) {
  struct stat st;
  return StatPath(ExcludeTrailingPathDelimiter(path), st);
}

bool FileOrFolderExistsQuiet(const std::string& path) { return FileOrFolderExists(path); }

void* LoadLibraryQuiet(const std::string& library_file_name) {
  return ::dlopen(library_file_name.c_str(), RTLD_NOW | RTLD_LOCAL);
}

// ---- File operations ------------------------------------------------------

bool CopyFileProgress(const std::string& source, const std::string& destination,
                      const ThxFileProgressFunc& progress) {
  Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st;
  if (in.get() < 0 || ::fstat(in.get(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  struct stat dst;
  // Truncating the destination would destroy the source when both are one file.
  if (::stat(destination.c_str(), &dst) == 0 && dst.st_dev == st.st_dev && dst.st_ino == st.st_ino) return false;
  if (::stat(destination.c_str(), &dst) == 0 && S_ISDIR(dst.st_mode)) return false;
  ResetToNormal(destination);
  ::unlink(destination.c_str());
  return CopyOpenFile(in.get(), st, destination, progress);
}

void CopyFileStream(const std::string& source, const std::string& destination, const ThxFileProgressFunc& progress,
                    bool append) {
  Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st;
  // A folder opens for reading here but yields no bytes: it is no source.
  if (in.get() < 0 || ::fstat(in.get(), &st) != 0 || S_ISDIR(st.st_mode))
    throw EFOpenError("Cannot open file " + source);
  const int64_t total = st.st_size;
  ResetToNormal(destination);
  Fd out;
  int64_t position = 0;
  if (append) {
    out.reset(::open(destination.c_str(), O_RDWR | O_CLOEXEC));
    if (out.get() >= 0) {
      position = ::lseek(out.get(), 0, SEEK_END);
      if (position < 0 || ::lseek(in.get(), position, SEEK_SET) < 0) {
        out.reset();
        position = 0;
      }
    }
  }
  if (out.get() < 0) {
    struct stat dst;
    if (::stat(destination.c_str(), &dst) == 0 && dst.st_dev == st.st_dev && dst.st_ino == st.st_ino)
      throw EFCreateError("Cannot create file " + destination);
    ::unlink(destination.c_str());
    out.reset(::open(destination.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.get() < 0) throw EFCreateError("Cannot create file " + destination);
    position = 0;
  }
  std::vector<char> buffer(64 * 1024);
  bool write_failed = false;
  for (;;) {
    const ssize_t r = ReadSome(in.get(), buffer.data(), buffer.size());
    if (r < 0) {
      // A failed read wrote nothing of what it should have: the copy is short.
      write_failed = true;
      break;
    }
    if (r == 0) break;
    ssize_t written = 0;
    while (written < r) {
      const ssize_t w = ::write(out.get(), buffer.data() + written, size_t(r - written));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) break;
      written += w;
    }
    if (written != r) {
      write_failed = true;
      break;
    }
    position += written;
    if (progress && progress(total, position)) break;
  }
  CopyTimesAndMode(st, out.get());
  out.reset();
  if (write_failed) throw EWriteError();
}

bool MoveFileReplace(const std::string& source, const std::string& destination) {
  struct stat st;
  if (::lstat(source.c_str(), &st) != 0) return false;
  if (::rename(source.c_str(), destination.c_str()) == 0) return true;
  if (errno != EXDEV || !S_ISREG(st.st_mode)) return false;
  // Across file systems: copy beside the destination, then replace it in
  // one step, so it is never missing or half written.
  Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return false;
  const std::string temp = UniqueFileName(ExtractFilePath(destination), "." + ExtractFileName(destination) + ".", ".part");
  if (!CopyOpenFile(in.get(), st, temp, nullptr)) return false;
  if (::rename(temp.c_str(), destination.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  ::unlink(source.c_str());
  return true;
}

bool DeleteFileName(const std::string& file_name) { return ::unlink(file_name.c_str()) == 0; }

std::u16string LoadTextFile(const std::string& file_name) {
  Fd in(::open(file_name.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return {};
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t r = ReadSome(in.get(), buffer, sizeof buffer);
    if (r < 0) return {};
    if (r == 0) break;
    bytes.append(buffer, size_t(r));
  }
  return AnsiToUtf16(bytes);
}

void SaveTextFile(const std::u16string& text, const std::string& file_name) {
  const std::string bytes = Utf16ToAnsi(text);
  Fd out(::open(file_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (out.get() < 0 || !WriteAll(out.get(), bytes.data(), bytes.size()))
    throw EFCreateError("Cannot create file " + file_name);
}

bool IsFileInUse(const std::string& file_name) {
  Fd fd(::open(file_name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return true;
  if (::flock(fd.get(), LOCK_SH | LOCK_NB) != 0) return true;
  ::flock(fd.get(), LOCK_UN);
  struct flock lk {};
  lk.l_type = F_RDLCK;
  lk.l_whence = SEEK_SET;
  if (::fcntl(fd.get(), F_OFD_GETLK, &lk) == 0 && lk.l_type != F_UNLCK) return true;
  return false;
}

TDateTime GetFileDateUTC(const std::string& name) {
  struct stat st;
  if (!StatPath(ExcludeTrailingPathDelimiter(name), st)) return 0;
  return FileTimeToDateTimeSafe(Int64ToFileTime(FileTimeOf(st.st_mtim)));
}

void SetFileDateUTC(const std::string& name, TDateTime utc) {
  const std::string path = ExcludeTrailingPathDelimiter(name);
  if (!FileOrFolderExists(path)) return;
  TFileTime ft;
  DateTimeToFileTimeSafe(ft, utc);
  const int64_t ticks = FileTimeToInt64(ft) - kUnixEpochFileTime;
  int64_t sec = ticks / kFileTimeTicksPerSecond;
  int64_t rest = ticks % kFileTimeTicksPerSecond;
  if (rest < 0) {
    rest += kFileTimeTicksPerSecond;
    --sec;
  }
  const timespec times[2] = {{0, UTIME_OMIT}, {time_t(sec), long(rest * 100)}};
  if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
    throw Exception("Cannot set the date of " + path + ": " + std::strerror(errno));
}

int32_t GetFileAttr(const std::string& name) {
  const std::string path = ExcludeTrailingPathDelimiter(name);
  struct stat lst;
  if (path.empty() || ::lstat(path.c_str(), &lst) != 0) return -1;
  struct stat st = lst;
  uint32_t attr = 0;
  if (S_ISLNK(lst.st_mode)) {
    attr |= faReparsePoint;
    if (::stat(path.c_str(), &st) != 0) st = lst;
  }
  if (S_ISDIR(st.st_mode)) attr |= faDirectory;
  else attr |= faArchive;
  if (!(st.st_mode & S_IWUSR)) attr |= faReadOnly;
  const std::string base = ExtractFileName(path);
  if (base.size() > 1 && base[0] == '.' && base != "..") attr |= faHidden;
  return int32_t(attr);
}

bool SetFileAttr(const std::string& name, uint32_t attributes) {
  const std::string path = ExcludeTrailingPathDelimiter(name);
  struct stat st;
  if (path.empty() || ::lstat(path.c_str(), &st) != 0) return false;
  // A link has no permissions of its own; changing its target's would touch
  // a file that may lie outside what the caller works on.
  if (S_ISLNK(st.st_mode)) return false;
  mode_t mode = st.st_mode & 07777;
  if (attributes & faReadOnly) mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
  else mode |= S_IWUSR;
  return mode == (st.st_mode & 07777) || ::chmod(path.c_str(), mode) == 0;
}

bool FlushFileHandle(int fd) { return fd >= 0 && ::fsync(fd) == 0; }

int OpenDocument(const std::string& file_name, const std::string& working_folder) {
  (void)working_folder;  // xdg-open hands the file to a program that finds its own folder
  if (!FileOrFolderExists(file_name)) return 2;
  const std::string opener = platform::SystemProgram("xdg-open");
  if (opener.empty()) return 31;
  std::string error;
  const pid_t pid = platform::SpawnProcess({opener, file_name}, {}, error);
  if (pid < 0) return 31;
  platform::ReleaseProcess(pid);
  return 42;
}

std::u16string FileSizeText(int64_t size) {
  const char16_t sep = SystemFormatSettings().DecimalSeparator;
  std::string number;
  const char* unit;
  if (size <= 1024) {
    number = FormatHashes(double(size));
    unit = " bytes";
  } else if (size <= 1048576) {
    number = FormatHashes(double(size) / 1024.0);
    unit = " KB";
  } else if (size <= 1073741824) {
    number = FormatHashes(double(size) / 1048576.0);
    unit = " MB";
  } else {
    number = FormatHashes(double(size) / 1073741824.0);
    unit = " GB";
  }
  std::u16string text = Utf8ToUtf16(number);
  for (char16_t& c : text)
    if (c == u'.') c = sep;
  return text + Utf8ToUtf16(unit);
}

}  // namespace zv
