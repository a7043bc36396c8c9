// Which PowerPoint programs and Viewers are installed, and the quick
// answers about PowerPoint files: is it one, what are its title, author,
// slide size and words; and the entry for exporting slide pictures.
//
// Every helper scans the key store anew when made and appends its report
// (the lines the troubleshooting dialog shows) to the process-wide log
// list. The key store has one view for 32 and 64 bits, so the 64-bit pass
// skips a program path the 32-bit pass already added. PowerPoint and its
// Viewer are Windows programs: on Linux the scan finds them only where the
// key store names them (tests name test programs). On Linux the program
// that stands in for PowerPoint is LibreOffice Impress: a last pass finds
// it (ZV.ImpressExport.h) and lists it as a full program (FullVersion, with
// Impress set), 64-bit, at its major and minor version. An export goes
// through the automation player for PowerPoint (which fails with 101 where
// no automation model is registered, as on Linux), the Viewer player, or
// LibreOffice's conversion to pictures, with the slide count, title, author
// and size from the file readers.
//
// GetPowerPointInfo reads the file with the .ppt or .pptx reader and may
// be called from any thread; the helper itself belongs to one thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.LogList.h"
#include "ZV.FileBuilder6.h"

namespace zv {

class ThxPowerPointVersion {
 public:
  float Version = 0;
  std::string ExePath;       // POWERPNT.EXE, PPTVIEW.EXE or soffice
  bool FullVersion = false;  // PowerPoint itself (or Impress), not the Viewer
  int OSBitCount = 32;
  // LibreOffice Impress, the presentation program of Linux: its slides are
  // exported as pictures and an item shows as them (no show window).
  bool Impress = false;
  std::string ProductVersion;  // Impress: its full version ("7.4.7.2")
  void Assign(const ThxPowerPointVersion& Src) { *this = Src; }
};

// (percent 0-100, in-out stop flag)
using ThxPPExportProgress = std::function<void(int Percent, bool& Stop)>;

// Export result codes.
inline constexpr int ppExportOK = 0;
inline constexpr int ppExportStopped = 1;
inline constexpr int ppExportNoProgram = 101;
inline constexpr int ppExportCannotOpen = 105;
inline constexpr int ppExportHookError = 106;
inline constexpr int ppExportWrongState = 109;

inline constexpr char16_t kPowerPointClsid[] = u"{91493441-5A91-11CF-8700-00AA0060263B}";

class ThxPowerPointHelper {
 public:
  ThxPowerPointHelper();
  ThxPowerPointHelper(const ThxPowerPointHelper&) = delete;
  ThxPowerPointHelper& operator=(const ThxPowerPointHelper&) = delete;

  // Rebuilds the version list and logs the report.
  void UpdateInstalledVersions();
  const std::vector<std::unique_ptr<ThxPowerPointVersion>>& Versions() const { return FPowerPointVersions; }
  // The last report, from "INSTALLED VERSION INFORMATION" on.
  const ThxLogLines& Report() const { return FReport; }

  int IndexOfVersion(float Version, bool FullVersion, int OSBitCount) const;
  // Copies (owned by the caller), or null.
  std::unique_ptr<ThxPowerPointVersion> CreateVersionInfo(float Version, bool FullVersion) const;
  std::unique_ptr<ThxPowerPointVersion> CreateLatestVersionInfo(bool FullVersion) const;
  bool IsVersionInstalled(float Version, bool FullVersion) const;

  bool UseViewerForPlayer() const { return FUseViewerForPlayer; }
  void SetUseViewerForPlayer(bool Value) { FUseViewerForPlayer = Value; }
  bool UseViewerForThumbnails() const { return FUseViewerForThumbnails; }
  void SetUseViewerForThumbnails(bool Value) { FUseViewerForThumbnails = Value; }

  static bool IsPowerPointFile(const std::u16string& FileName);
  static bool IsPowerPointFileXML(const std::u16string& FileName);
  // False for a name that is not a PowerPoint file or a file no reader opens.
  static bool GetPowerPointInfo(const std::u16string& FileName, std::u16string& Title, std::u16string& Author,
                                std::u16string& Words, std::u16string& AspectRatioStr);

  // One picture per slide into Path; a result code (see above).
  int ExtractThumbnails(uint64_t ParentHandle, int Width, const std::u16string& FileName, const std::string& Path,
                        const ThxPPExportProgress& OnProgress, std::u16string& Title, std::u16string& Author,
                        std::u16string& AspectRatioStr, int& SlideCount, std::u16string& ErrorMsg);

 private:
  void ComScan(int Bits, bool& FoundFull);
  void RegistryScan(int Bits, bool FoundFull);
  void ImpressScan();
  int ExtractWithImpress(const ThxPowerPointVersion& Program, int Width, const std::u16string& FileName,
                         const std::string& Path, const ThxPPExportProgress& OnProgress, std::u16string& Title,
                         std::u16string& Author, std::u16string& AspectRatioStr, int& SlideCount,
                         std::u16string& ErrorMsg);
  bool HasPath(const std::string& Path, bool FullVersion) const;
  void Add(float Version, const std::string& Path, bool FullVersion, int Bits);

  std::vector<std::unique_ptr<ThxPowerPointVersion>> FPowerPointVersions;
  ThxLogLines FReport;
  bool FUseViewerForPlayer = false;
  bool FUseViewerForThumbnails = false;
};

// The storage layer's file information over GetPowerPointInfo; the
// program registers one at start-up (RegisterPowerPointInfoReader).
class ThxPowerPointInfoReader : public IhxPowerPointInfoReader {
 public:
  bool GetPowerPointInfo(const std::u16string& FileName, std::u16string& Title, std::u16string& AspectRatio,
                         std::u16string& Words, std::u16string& Author) override;
};

// The outside hook library's two entry points. The main program does not
// load it (the hook host does); the binding is kept for the host's use.
using ThxLoadPowerPointHookFunc = void (*)();
using ThxUnLoadPowerPointHookFunc = void (*)();

class ThxHookppDLL {
 public:
  ~ThxHookppDLL() { CloseDLL(); }
  // Closes any library first; false (and nothing loaded) when the file or
  // either entry point is missing.
  bool LoadDLL(const std::string& DLLFileName);
  void CloseDLL();
  bool Loaded() const { return FLibHandle != nullptr; }
  ThxLoadPowerPointHookFunc LoadPowerPointHook() const { return FLoadPowerPointHook; }
  ThxUnLoadPowerPointHookFunc UnLoadPowerPointHook() const { return FUnLoadPowerPointHook; }

 private:
  void* FLibHandle = nullptr;
  ThxLoadPowerPointHookFunc FLoadPowerPointHook = nullptr;
  ThxUnLoadPowerPointHookFunc FUnLoadPowerPointHook = nullptr;
};

// The process-wide binding.
ThxHookppDLL& HookppDLL();

}  // namespace zv
