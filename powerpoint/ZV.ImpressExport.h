// LibreOffice Impress, the presentation program that stands where PowerPoint
// stands on Windows: finding it (its soffice and version) and exporting the
// slides of a presentation as pictures.
//
// Detection looks at the places a distribution or LibreOffice's own packages
// install soffice (never a search path the user can change), checks that the
// Impress module and poppler's pdftocairo are there and asks soffice for its
// version (once per program file and modification time in a process); its
// lines go into the PowerPoint detection report. ZV_SOFFICE names the one
// soffice to look at instead ("" for none): tests and unusual installations
// use it.
//
// An export converts the file to PDF with soffice, headless, in a private
// profile made for that conversion in our temporary folder (macros never run:
// the profile sets the highest macro security and turns macro execution and
// the loading of VBA code off), then renders each page with pdftocairo at the
// asked width ("Slide1.jpg", "Slide2.jpg" ... in the target folder, hidden
// slides included so that pictures and slides stay in step). One conversion
// runs at a time on the computer (a named mutex); each program runs under the
// time limit and memory limits of ZV.LimitedProcess, so a hostile deck (a zip
// bomb, a slide that keeps LibreOffice busy) ends with a clear error and
// nothing left running. Results are the export codes of the PowerPoint
// players: 0 done, 1 stopped, 101 no usable program, 105 the file could not
// be converted (also past the time limit), 106 its pages could not be
// rendered.
//
// The pictures of a file are kept in the user's cache folder, keyed by the
// file's path, size and modification time and the width, as the thumbnail
// caches keep a picture while its source is unchanged: a second export of an
// unchanged file is a copy. At most 32 files are kept, the least recently
// used going first.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "HX.LogList.h"

namespace zv {

struct ThxImpressProgram {
  std::string Soffice;         // absolute path of the soffice found
  std::string ProductVersion;  // "7.4.7.2"
  std::string ProductName;     // "LibreOffice"
  float Version = 0;           // major and minor: 7.4
};

// True with the program when LibreOffice Impress can export here; the
// detection's lines (what was found, or why it was skipped) are appended.
bool FindImpress(ThxImpressProgram& Program, ThxLogLines& Report);

// (percent 0-100, in-out stop flag)
using ThxImpressProgress = std::function<void(int Percent, bool& Stop)>;

class ThxImpressExport {
 public:
  explicit ThxImpressExport(ThxImpressProgram Program) : FProgram(std::move(Program)) {}

  // The time limit of one program run; by default 60 s and 2 s per MiB of
  // the file, at most 600 s (ZV_IMPRESS_TIME_LIMIT, in seconds, overrides).
  void SetTimeLimitMs(uint32_t Value) { FTimeLimitMs = Value; }
  void SetOnProgress(ThxImpressProgress Value) { FOnProgress = std::move(Value); }

  // One picture per slide of FileName into Folder, Width pixels wide;
  // Pictures is their number. A result code (see above), with ErrorMsg set
  // whenever it is not 0.
  int Export(const std::string& FileName, int Width, const std::string& Folder, int& Pictures,
             std::u16string& ErrorMsg);

  // The cache folder ("" when the user has none).
  static std::string CacheFolder();
  static constexpr int kCachedFiles = 32;

 private:
  uint32_t TimeLimitFor(uint64_t FileSize) const;
  bool Report(int Percent);
  int Convert(const std::string& FileName, const std::string& Work, uint32_t LimitMs, std::string& Pdf,
              std::u16string& ErrorMsg);
  int Render(const std::string& FileName, const std::string& Pdf, int Width, const std::string& Pictures,
             uint32_t LimitMs, int& Count, std::u16string& ErrorMsg);

  ThxImpressProgram FProgram;
  uint32_t FTimeLimitMs = 0;
  ThxImpressProgress FOnProgress;
  bool FStopped = false;
};

}  // namespace zv
