// The file-system vocabulary: well-known folders, unique and numbered names,
// copies with progress and resume, replacing moves, attributes, file dates
// and small ANSI text files. Paths are UTF-8; folder texts end with "/".
//
// Linux meanings of the Windows notions the callers use:
// - Known folders come from Platform.KnownFolders (XDG base directories);
//   the system temporary folder is private to the user inside the runtime
//   folder.
// - Attributes: read-only is the absence of the owner's write permission
//   (setting it removes every write bit, normal gives the owner write back);
//   hidden is a name beginning with "." (reported, never set: setting it is
//   a no-op); folder and reparse point (symbolic link) are reported; every
//   other file carries the archive bit; system and volume id never occur.
// - IsFileInUse: the file cannot be opened for reading, or another holder
//   has it locked against readers (an exclusive flock, as lock files do, or
//   an open-file-description write lock).
#pragma once

#include <cstdint>
#include <string>

#include "HX.DateTime.h"
#include "HX.Streams.h"

namespace zv {

// Attribute bits as the callers store and compare them.
constexpr uint32_t faReadOnly = 0x01;
constexpr uint32_t faHidden = 0x02;
constexpr uint32_t faSysFile = 0x04;
constexpr uint32_t faVolumeID = 0x08;
constexpr uint32_t faDirectory = 0x10;
constexpr uint32_t faArchive = 0x20;
constexpr uint32_t faNormal = 0x80;
constexpr uint32_t faAnyFile = 0x1FF;
constexpr uint32_t faReparsePoint = 0x400;

// Shell folder ids (CSIDL) that GetSpecialFolder knows.
constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;
constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_MYMUSIC = 0x000D;
constexpr int CSIDL_MYVIDEO = 0x000E;
constexpr int CSIDL_FONTS = 0x0014;
constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
constexpr int CSIDL_COMMON_APPDATA = 0x0023;
constexpr int CSIDL_PROGRAM_FILES = 0x0026;
constexpr int CSIDL_MYPICTURES = 0x0027;
constexpr int CSIDL_COMMON_DOCUMENTS = 0x002E;

// ---- Folders and names ------------------------------------------------------

// The folder with a trailing "/"; "" for an unknown id.
std::string GetSpecialFolder(int csidl);
std::string GetHomeFolder();
std::string GetCommonAppDataFolder();
std::string GetCommonDocumentsFolder();
std::string GetProgramFilesFolder();
std::string GetTempFolder();
// "hlvx/" below the system temporary folder (not created here).
std::string GetAppTempFolder();

// Creates the folder with all missing parents; true when it exists afterwards.
bool ForceDirectories(const std::string& folder);

// Creates parent/prefix + stamp (the lower-case base-36 millisecond tick
// count; a taken stamp waits for the next tick) with its missing parents;
// returned without trailing "/". Raises EFCreateError when it cannot be made.
std::string CreateUniqueFolder(const std::string& parent, const std::string& prefix);
// CreateUniqueFolder below the program's temporary folder, with a trailing "/".
std::string CreateTempFolder(const std::string& prefix);
// folder/prefix + stamp + extension for the first stamp no file has; nothing is created.
std::string UniqueFileName(const std::string& folder, const std::string& prefix, const std::string& extension);
// The first folder/base + Format(pattern, n) + extension that does not exist
// for n = 0, 1, 2 ...; with FirstPlain the try for 0 has no counter text.
std::string NumberedFileName(const std::string& folder, const std::string& base_name, const std::string& extension,
                             const std::string& pattern, bool first_plain);

// "/" appended unless the path is empty or ends with "/", "\" or ">" (a path token).
std::string AddPathDelimiter(const std::string& path);
// Not empty and free of control characters and < > : " / \ | ? *.
bool IsValidPathName(const std::u16string& text);
std::u16string MakeValidFileName(const std::u16string& text);
std::string RemoveFileExt(const std::string& file_name);
std::string FileNameNoExt(const std::string& file_name);
// Paths have no drive here; a Windows drive prefix ("C:") is removed.
std::string RemoveFileDrive(const std::string& path);
std::string ExtractFilePath(const std::string& file_name);  // with trailing "/", "" when none
std::string ExtractFileName(const std::string& file_name);
std::string ExtractFileExt(const std::string& file_name);   // with its ".", "" when none
std::string ExcludeTrailingPathDelimiter(const std::string& path);
bool FileExists(const std::string& file_name);     // a file (not a folder)
bool DirectoryExists(const std::string& folder);
bool FileOrFolderExists(const std::string& path);
// There are no critical-error dialogs here: the same as FileOrFolderExists.
bool FileOrFolderExistsQuiet(const std::string& path);
// dlopen of the library; the handle, or nullptr.
void* LoadLibraryQuiet(const std::string& library_file_name);

// ---- File operations ------------------------------------------------------

// Copies, overwriting the destination, with its permissions and
// modification time. Progress (total, copied) is called only for a source
// that is not empty; true cancels. A cancelled or failed copy removes the
// partial destination. A source and destination that are one file fail.
bool CopyFileProgress(const std::string& source, const std::string& destination,
                      const ThxFileProgressFunc& progress = nullptr);
// Block copy with resume: with Append an existing destination is continued
// from its size. Raises "Cannot open file %s", "Cannot create file %s" and
// "Stream write error"; a cancel leaves the partial destination.
void CopyFileStream(const std::string& source, const std::string& destination, const ThxFileProgressFunc& progress,
                    bool append);
// Moves, replacing the destination: a rename, or a copy and delete across
// file systems (the destination is replaced in one step either way).
bool MoveFileReplace(const std::string& source, const std::string& destination);
bool DeleteFileName(const std::string& file_name);
// The whole file decoded from the system ANSI code page; "" when unreadable.
std::u16string LoadTextFile(const std::string& file_name);
// Writes the text in the system ANSI code page, replacing the file; raises
// EFCreateError when it cannot be written.
void SaveTextFile(const std::u16string& text, const std::string& file_name);
// See the header comment; true also for a missing file.
bool IsFileInUse(const std::string& file_name);
// Last-write time in UTC; 0 when missing or unreadable.
TDateTime GetFileDateUTC(const std::string& name);
// Sets only the last-write time, when the name exists; raises when that fails.
void SetFileDateUTC(const std::string& name, TDateTime utc);
// The attribute bits of the name (see above), -1 when it does not exist.
int32_t GetFileAttr(const std::string& name);
// A trailing "/" is removed first; false when the change failed. A
// symbolic link is left alone (false): its target is another file.
bool SetFileAttr(const std::string& name, uint32_t attributes);
bool FlushFileHandle(int fd);
// Opens an existing file with its associated program (xdg-open). Above 32
// on success as the shell answers; 2 for a missing file; 31 when there is
// no program to open it with.
int OpenDocument(const std::string& file_name, const std::string& working_folder);
// "1.5 KB", "1024 bytes", " bytes" for 0 (see the unit's rules).
std::u16string FileSizeText(int64_t size);

}  // namespace zv
