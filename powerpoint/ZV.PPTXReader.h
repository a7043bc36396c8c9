// The XML package reader (.pptx, .pptm, .ppsx, .ppsm): the parts it needs
// are unpacked into a temporary folder of its own and read with three
// small tag scanners, without an XML parser. It can also write a copy
// without transitions and animations for the Viewer player.
//
// Parts are read and written as their UTF-8 bytes: the scanners look only
// for ASCII tags, positions count bytes, and a stripped part changes only
// where an element was removed. Relationship targets resolve inside the
// package ("/" separated, "." and ".." steps applied); a target that would
// leave the package is skipped, so no file outside it is read or written.
// OpenFile answers false for a file that is not a zip archive or holds no
// "ppt/presentation.xml". Only the parts asked for are unpacked: for the
// slides, the parts that the slide list's relationships name, never every
// entry that looks like a slide. Each entry is capped (the package's own
// size, at least 1 MiB) and so is the total one package unpacks to (64 MiB
// and four times the package's size); past the total OpenFile answers false
// and ErrorMsg says why. The tag scanners never copy or fold the text, so
// each call costs the distance it scans and a part is read in linear time.
// CloseFile removes the temporary folder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "HX.Zip.h"
#include "ZV.PPReader.h"

namespace zv {

enum class ThxPPTXReaderFileType { pptFTDoc, pptFTPres, pptFTSlides };

// Which parts to unpack; the empty set unpacks every file.
struct ThxPPTXReaderFileTypes {
  bool Doc = false;
  bool Pres = false;
  bool Slides = false;
  bool Empty() const { return !Doc && !Pres && !Slides; }
  static ThxPPTXReaderFileTypes All() { return {true, true, true}; }
};

// From Pos (0-based) the next TagStart whose tag, before its ">", holds
// " " + AttrName + "=" and a double quote; Value is up to the next double
// quote and Pos ends after it (or where the search stopped). Letters
// compare without case. False at or beyond the end of the text.
bool XMLTagAttribute(const std::string& TagStart, const std::string& AttrName, const std::string& Text, size_t& Pos,
                     std::string& Value);
// Every element "<" + Tag ... (self-closing, or up to its matching end tag,
// nested starts and ends of the same tag counted) removed; unless
// RemoveOnly, "<" + Tag + "/>" takes its place. A start tag without its end
// is left as it is.
std::string RemoveXMLElements(const std::string& Tag, const std::string& Text, bool RemoveOnly);
// From Pos (1-based) the text between "<" + Tag + ">" (no attributes) and
// the next "</" + Tag + ">"; Pos ends at the start of the closing tag.
bool XMLElementText(const std::string& Tag, const std::string& Text, std::string& Value, size_t& Pos);

class ThxPPTXReader : public ThxPPReader {
 public:
  ThxPPTXReader() = default;
  ~ThxPPTXReader() override;
  ThxPPTXReader(const ThxPPTXReader&) = delete;
  ThxPPTXReader& operator=(const ThxPPTXReader&) = delete;

  bool OpenFile(const std::string& XMLPackagedName, ThxPPTXReaderFileTypes FileTypes = ThxPPTXReaderFileTypes::All());
  void CloseFile() override;
  // Writes the unpacked files as a new package; the package must have been
  // opened with the empty set (every file unpacked).
  bool SaveFileTo(const std::string& OutputXMLPackageName);
  bool StripAnimations(const std::string& OutputFileName = {}) override;
  void LoadSlides() override;
  void LoadSlideText() override;
  bool Active() const;
  std::string BaseFolder() const { return FZipFile ? FZipFile->GetBaseDir() : std::string(); }
  // Why the last OpenFile answered false, when the package itself said so
  // (unpacking past the cap); "" otherwise.
  const std::u16string& ErrorMsg() const { return FErrorMsg; }

  struct ThxExtractCaps {
    uint64_t Entry = 0;  // bytes one entry may unpack to
    uint64_t Total = 0;  // bytes the package may unpack to
  };
  static constexpr uint64_t kMinEntryCap = uint64_t(1) << 20;
  static constexpr uint64_t kTotalCapBase = uint64_t(64) << 20;
  static ThxExtractCaps ExtractCaps(uint64_t PackageSize);

 private:
  void ExtractNamedParts(ThxPPTXReaderFileTypes FileTypes, uint64_t TotalCap);
  // The unpacked file of the slide's part, "" when its relationship is
  // missing or its target leaves the package.
  std::string SlidePartFile(const std::unordered_map<std::string, std::string>& Targets,
                            const ThxPPSlide& Slide) const;

  IhxZipPtr FZipFile;
  // The entries unpacked from the source, in its order (every file opened).
  std::vector<std::string> FEntries;
  std::u16string FErrorMsg;
  bool FSlidesLoaded = false;
  bool FSlideTextLoaded = false;
};

// A relationship target of a part in Folder ("ppt/"), resolved inside the
// package: "" when it would leave it.
std::string ResolvePackageTarget(const std::string& Folder, const std::string& Target);

}  // namespace zv
