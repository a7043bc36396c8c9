/*
 * Creates and resolves shortcut files, shows files in the file manager, and answers access
 * questions with POSIX calls. Names arrive as UTF-16 and are converted to UTF-8 for the system.
 * Resolving runs from ResolveLinkFile to ResolveLink, which tries readlink first and parses the
 * bytes as a stored Windows link when that fails. Showing a file tries D-Bus first and falls back
 * to opening its folder. The helper programs are looked up before each use, and an empty lookup
 * result ends that attempt.
 */
#include "HX.ShellLink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fstream>
#include <iterator>

#include "HX.SysUtils.h"
#include "HX.Strings.h"
#include "Platform.Process.h"

namespace zv {
namespace {

// Folds only ASCII letters, so the answer does not depend on the locale. The length test comes
// first because the index subtracts the suffix length: "A.LNK" against ".lnk" starts comparing at
// index 1, while a shorter text would wrap around.
bool EndsWithNoCase(const std::u16string& text, std::u16string_view suffix) {
  if (text.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i) {
    char16_t a = text[text.size() - suffix.size() + i], b = suffix[i];
    if (a >= u'A' && a <= u'Z') a = char16_t(a + 32);
    if (b >= u'A' && b <= u'Z') b = char16_t(b + 32);
    if (a != b) return false;
  }
  return true;
}

bool IsLnk(const std::u16string& name) { return EndsWithNoCase(name, u".lnk"); }
// The space belongs to the suffix: "notes alias" matches, "notesalias" does not.
bool IsAlias(const std::u16string& name) { return EndsWithNoCase(name, u" alias"); }

// stat follows symbolic links, so a link whose target is gone counts as absent; LinkExists is the
// test for the link itself.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// The link file itself, also when what it points at is gone.
bool LinkExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Follows links too: a symbolic link to a folder counts as a folder.
bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Works on the text alone: "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x". The
// root case is separate because cutting at slash 0 would leave an empty string.
std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Reading the stored form: little-endian fields at offsets checked first.
class Bytes {
 public:
  // Keeps a view, not a copy, so the bytes must outlive the reader.
  explicit Bytes(std::string_view b) : b_(b) {}
  bool U16(uint64_t at, uint32_t& v) const {
    // Written as a subtraction after the first comparison so that a huge offset cannot wrap. With
    // 10 bytes and offset 9, 10 - 9 = 1 is less than 2 and the read is refused.
    if (at > b_.size() || b_.size() - at < 2) return false;
    v = Byte(at) | (Byte(at + 1) << 8);
    return true;
  }
  bool U32(uint64_t at, uint32_t& v) const {
    if (at > b_.size() || b_.size() - at < 4) return false;
    v = Byte(at) | (Byte(at + 1) << 8) | (Byte(at + 2) << 16) | (uint32_t(Byte(at + 3)) << 24);
    return true;
  }
  // Does no range check; callers compare with size() first. The cast to uint8_t keeps a byte such
  // as 0xE9 from being sign-extended where char is signed.
  uint32_t Byte(uint64_t at) const { return static_cast<uint8_t>(b_[at]); }
  size_t size() const { return b_.size(); }

 private:
  std::string_view b_;
};

constexpr uint8_t kShellLinkClassID[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                           0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
// This bit and the next are tested in the word at offset 20; kVolumeIDAndLocalBasePath belongs to
// another word, 8 bytes into the link-info block.
constexpr uint32_t kHasTargetIDList = 0x1;
constexpr uint32_t kHasLinkInfo = 0x2;
constexpr uint32_t kVolumeIDAndLocalBasePath = 0x1;

// Fire and forget: nothing waits for the program, and the caller does not learn whether a window
// appeared.
void OpenWithXdgOpen(const std::string& folder) {
  std::string xdg_open = platform::SystemProgram("xdg-open");
  if (xdg_open.empty()) return;
  std::string error;
  platform::ReleaseProcess(platform::SpawnProcess({xdg_open, folder}, {}, error));
}

// True only when dbus-send ends with exit code 0 in time. Because --print-reply makes it wait for
// the answer, an error reply or an absent file manager shows up as a failure, and the caller can
// open the folder instead. Percent-encoding also matters for the argument syntax: dbus-send
// separates array elements with commas, and FileNameToURI turns a comma into %2C.
bool ShowItemsOverDBus(const std::string& path) {
  std::string dbus_send = platform::SystemProgram("dbus-send");
  if (dbus_send.empty()) return false;
  std::string error;
  pid_t pid = platform::SpawnProcess(
      {dbus_send, "--session", "--print-reply", "--reply-timeout=2000", "--dest=org.freedesktop.FileManager1",
       "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1.ShowItems",
       "array:string:" + FileNameToURI(Utf8ToUtf16(path)), "string:"},
      {}, error);
  if (pid < 0) return false;
  int code = -1;
  // The 3000 ms here exceed the 2000 ms reply timeout above, so dbus-send normally gives up by
  // itself and reports a code before this wait runs out.
  if (!platform::WaitProcess(pid, 3000, code)) {
    platform::ReleaseProcess(pid);
    return false;
  }
  return code == 0;
}

}  // namespace

bool CreateLinkFile(const std::u16string& link_file_name, const std::u16string& target) {
  if (IsLnk(link_file_name)) return CreateShellLink(link_file_name, target);
  return false;  // " alias" files and anything else are not made here
}

bool CreateShellLink(const std::u16string& link_file_name, const std::u16string& target) {
  const std::string link = Utf16ToUtf8(link_file_name), to = Utf16ToUtf8(target);
  struct stat st {};
  // lstat looks at the link itself, so a link with a missing target is still found and replaced
  // below. If lstat fails for another reason than absence, symlink reports the failure.
  if (::lstat(link.c_str(), &st) != 0) return ::symlink(to.c_str(), link.c_str()) == 0;
  if (!S_ISLNK(st.st_mode)) return false;  // never put a link in place of a real file
  // Saving a link again replaces it, in one step.
  const std::string temp = link + ".new-" + std::to_string(::getpid());
  ::unlink(temp.c_str());
  // symlink refuses an existing name, which is why a leftover temporary was removed just before.
  // The process id in the name keeps two processes from using the same temporary.
  if (::symlink(to.c_str(), temp.c_str()) != 0) return false;
  // rename swaps the new link in atomically, so the link name is never missing in between. If it
  // fails, the old link stays and the temporary is removed.
  if (::rename(temp.c_str(), link.c_str()) == 0) return true;
  ::unlink(temp.c_str());
  return false;
}

// Names without the ".lnk" ending come back unchanged, so callers may pass ordinary files.
std::u16string ResolveLinkFile(const std::u16string& file_name, bool resolve_missing) {
  if (IsLnk(file_name)) return ResolveLink(file_name, resolve_missing);
  return file_name;
}

// A name that is not a link or does not exist is returned as it is. For a regular file readlink
// fails with EINVAL, and that nonzero result leads to the Windows format; "" comes back when that
// holds no path either.
std::u16string ResolveLink(const std::u16string& link_file_name, bool resolve_missing) {
  if (!IsLnk(link_file_name) || !LinkExists(Utf16ToUtf8(link_file_name))) return link_file_name;
  std::u16string target;
  if (ResolveShellLink(link_file_name, target, resolve_missing) == 0) return target;
  return ReadLinkFileTarget(link_file_name);
}

int ResolveShellLink(const std::u16string& link_file_name, std::u16string& target, bool resolve_missing) {
  const std::string link = Utf16ToUtf8(link_file_name);
  std::string buf(PATH_MAX, '\0');
  ssize_t n = ::readlink(link.c_str(), buf.data(), buf.size());
  if (n < 0) return errno;
  // readlink cuts a long target silently and adds no terminator, so a completely filled buffer is
  // treated as a possibly cut one.
  if (static_cast<size_t>(n) >= buf.size()) return ENAMETOOLONG;
  buf.resize(static_cast<size_t>(n));
  // A link "/x/y.lnk" holding "../a.txt" gives "/x/../a.txt"; the joined path is not normalised.
  if (!buf.empty() && buf[0] != '/') buf = FolderOf(link) + "/" + buf;  // relative to the link's folder
  target = Utf8ToUtf16(buf);
  return 0;
}

std::u16string ReadLinkFileTarget(const std::u16string& link_file_name) {
  std::ifstream in(Utf16ToUtf8(link_file_name), std::ios::binary);
  if (!in) return u"";
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ReadLinkTargetFromBytes(bytes);
}

// Walks the blocks by their stored sizes. With an ID list of 20 bytes the link-info block starts
// at 78 + 20 = 98; a header size of 28 puts the volume block at 126, and a volume size of 17 puts
// the path at 143. A field that does not fit in the data ends the walk with "".
std::u16string ReadLinkTargetFromBytes(std::string_view data) {
  Bytes b(data);
  // Asks for at least 24 bytes, which covers the identifier at 4 to 19 and the flags at 20 to 23,
  // so the unchecked Byte calls below stay in range.
  if (b.size() <= 23 || b.Byte(0) != 0x4C) return u"";
  for (int i = 0; i < 16; ++i)
    if (b.Byte(4 + i) != kShellLinkClassID[i]) return u"";
  uint32_t flags = 0;
  if (!b.U32(20, flags) || !(flags & kHasLinkInfo)) return u"";
  uint64_t link_info = 76;
  if (flags & kHasTargetIDList) {
    uint32_t id_list_size = 0;
    if (!b.U16(76, id_list_size)) return u"";
    link_info = 78 + uint64_t(id_list_size);
  }
  uint32_t header_size = 0, info_flags = 0, volume_size = 0;
  if (!b.U32(link_info + 4, header_size) || !b.U32(link_info + 8, info_flags)) return u"";
  // Without this flag the block holds no volume and no local path at all
  // (a network-only link): what follows the header is something else.
  if (!(info_flags & kVolumeIDAndLocalBasePath)) return u"";
  if (!b.U32(link_info + header_size, volume_size)) return u"";
  // The sum is 64 bits wide, so two large 32-bit sizes cannot wrap to a small offset. An offset
  // past the end skips the loop and yields "".
  uint64_t at = link_info + header_size + volume_size;
  std::u16string path;
  // Each byte becomes the UTF-16 unit of the same value, so 0xE9 gives U+00E9. The path ends at a
  // zero byte or at the end of the data.
  for (; at < b.size() && b.Byte(at) != 0; ++at) path += static_cast<char16_t>(b.Byte(at));
  // Windows would expand short (8.3) names here; there are none on Linux.
  return path;
}

// Removes one suffix only: "a.lnk.lnk" becomes "a.lnk". The counts 4 and 6 are the lengths of
// ".lnk" and " alias".
std::u16string StripLinkSuffix(const std::u16string& file_name) {
  if (IsLnk(file_name)) return file_name.substr(0, file_name.size() - 4);
  if (IsAlias(file_name)) return file_name.substr(0, file_name.size() - 6);
  return file_name;
}

std::string FileNameToURI(const std::u16string& file_name) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out = "file://";
  // Encodes UTF-8 bytes, not characters: a space becomes "%20" and U+00E9 becomes "%C3%A9". The
  // byte must be unsigned, or c >> 4 could be negative and index outside the digits.
  for (unsigned char c : Utf16ToUtf8(file_name)) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~' || c == '/') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    }
  }
  return out;
}

// An existing file is selected in its folder, a folder is opened itself, and a missing path opens
// its parent if that exists. Blank names and missing parents do nothing.
void OpenFolderAndSelect(const std::u16string& file_name) {
  if (Trim(file_name).empty()) return;
  const std::string path = Utf16ToUtf8(file_name);
  if (Exists(path) && !IsFolder(path)) {
    if (!ShowItemsOverDBus(path)) OpenWithXdgOpen(FolderOf(path));
    return;
  }
  const std::string folder = IsFolder(path) ? path : FolderOf(path);
  if (IsFolder(folder)) OpenWithXdgOpen(folder);
}

void ShowInExplorer(const std::u16string& file_name) { OpenFolderAndSelect(file_name); }

bool IsNTPlatform() { return false; }

// No access-control lists: there is nothing to grant, and folders that
// other users should write into are not made world-writable here.
bool EnsureAccess(const std::u16string& path, uint32_t access_mask, int account_index) { return true; }

bool GrantFullAccess(const std::u16string& path) { return EnsureAccess(path, kAccessFullControl, kAccountUsers); }

bool CheckFileAccess(const std::u16string& path_text, uint32_t access_mask) {
  const std::string path = Utf16ToUtf8(path_text);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return true;
  constexpr uint32_t kRead = 0x1, kWrite = 0x2 | 0x4 | 0x10 | 0x100, kExecute = 0x20, kDelete = 0x10000;
  int mode = 0;
  if (access_mask & kRead) mode |= R_OK;
  if (access_mask & kWrite) mode |= W_OK;
  // Search permission is asked for folders only, since a plain data file normally has no execute
  // bit and would be refused for it.
  if ((access_mask & kExecute) && S_ISDIR(st.st_mode)) mode |= X_OK;
  // One call tests the collected rights together. AT_EACCESS checks the effective user, while the
  // default would check the real one.
  if (mode != 0 && ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) != 0) return false;
  // Removing a name changes the folder that holds it, so delete is tested on the parent and not on
  // the file.
  if (access_mask & kDelete)
    return ::faccessat(AT_FDCWD, FolderOf(path).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
  return true;
}

// The mask contains the read, write, execute and delete bits, so this tests the path and also its
// parent folder.
bool HasFullAccess(const std::u16string& path) { return CheckFileAccess(path, kAccessModify); }

bool RunElevated(const std::u16string& program, const std::vector<std::u16string>& parameters, uint32_t wait_ms) {
  std::string pkexec = platform::SystemProgram("pkexec");
  if (pkexec.empty()) return false;
  std::vector<std::string> argv{pkexec, Utf16ToUtf8(program)};
  // Each parameter stays a separate argument with no shell in between, so spaces and quotes need
  // no escaping.
  for (const auto& p : parameters) argv.push_back(Utf16ToUtf8(p));
  std::string error;
  pid_t pid = platform::SpawnProcess(argv, {}, error);
  if (pid < 0) return false;
  int code = 0;
  // A wait of 0 releases the process at once, and one that outlasts the wait is released too. The
  // clamp keeps 0xFFFFFFFF from turning into a negative int.
  if (wait_ms == 0 || !platform::WaitProcess(pid, static_cast<int>(std::min<uint32_t>(wait_ms, INT_MAX)), code))
    platform::ReleaseProcess(pid);
  return true;
}

}  // namespace zv
