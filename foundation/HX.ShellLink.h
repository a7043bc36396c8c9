// Shortcut files, showing a file in the file manager, access rights and
// elevated starts, with their meaning on Linux:
// - A link we create is a symbolic link named "*.lnk"; resolving a link reads
//   the symbolic link, and a ".lnk" file made on Windows is read from its
//   stored form (the local base path of its link-info block).
// - The file manager is asked over D-Bus (org.freedesktop.FileManager1
//   ShowItems) to show a file selected; without one the folder is opened with
//   xdg-open.
// - There are no access-control lists: granting every user full access
//   changes nothing (our folders stay private to the user), and access
//   checks test the POSIX modes for the effective user.
// - An elevated start runs the program through pkexec.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

bool CreateLinkFile(const std::u16string& link_file_name, const std::u16string& target);
// Makes LinkFileName a symbolic link to Target; a link already there is
// replaced, any other file of that name is kept and the call fails.
bool CreateShellLink(const std::u16string& link_file_name, const std::u16string& target);

std::u16string ResolveLinkFile(const std::u16string& file_name, bool resolve_missing);
std::u16string ResolveLink(const std::u16string& link_file_name, bool resolve_missing);
// Reads a symbolic link; 0 and its target on success, else the error number.
// A missing target cannot be searched for here, so ResolveMissing changes
// nothing: the target read is the answer.
int ResolveShellLink(const std::u16string& link_file_name, std::u16string& target, bool resolve_missing);

// The local base path stored in a Windows shell-link file; "" when the file
// cannot be read or does not hold one.
std::u16string ReadLinkFileTarget(const std::u16string& link_file_name);
std::u16string ReadLinkTargetFromBytes(std::string_view bytes);

std::u16string StripLinkSuffix(const std::u16string& file_name);

void OpenFolderAndSelect(const std::u16string& file_name);
void ShowInExplorer(const std::u16string& file_name);
// "file://" and the path with every byte outside A-Z a-z 0-9 - . _ ~ /
// percent-encoded.
std::string FileNameToURI(const std::u16string& file_name);

// Access masks of the callers.
inline constexpr uint32_t kAccessFullControl = 0x1F01FF;
inline constexpr uint32_t kAccessModify = 0x1301BF;
inline constexpr int kAccountUsers = 5;  // BUILTIN\Users in the callers' account table

// False: no Windows access-control lists on this platform.
bool IsNTPlatform();
// True (nothing to grant: see above).
bool EnsureAccess(const std::u16string& path, uint32_t access_mask, int account_index);
bool GrantFullAccess(const std::u16string& path);
// The POSIX test of the mask's rights for the effective user: read data ->
// read, write or append data and attributes -> write, execute -> search (for
// folders only), delete -> write and search in the parent folder. True when
// the path does not exist.
bool CheckFileAccess(const std::u16string& path, uint32_t access_mask);
bool HasFullAccess(const std::u16string& path);

// Starts pkexec with the program and its arguments; waits up to WaitMs for it
// to end when WaitMs is not 0. True when it was started; false when pkexec is
// not installed or the start failed.
bool RunElevated(const std::u16string& program, const std::vector<std::u16string>& parameters, uint32_t wait_ms);

}  // namespace zv
