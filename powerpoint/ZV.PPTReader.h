// The binary PowerPoint reader (.ppt, .pps): an OLE compound file read
// through libgsf. The "Current User" stream names the newest user edit; the
// chain of edits gives the persist directories that map persist ids to
// offsets in the "PowerPoint Document" stream, where the document container
// lists the slides and each slide container holds the slide's text atoms.
//
// The document stream is read whole into memory on first use, and every
// offset, count and length met in it is checked against its size: a
// record that points or reaches past the stream ends that walk, and an edit
// chain that comes back to an offset already visited stops there. An
// encrypted file (another "Current User" magic) is refused by OpenFile.
//
// StripAnimations writes a copy whose slide show information is reset and
// whose document carries a new version asking for no animations: the
// source's records stay at their offsets, and a new document container,
// persist directory and user edit atom are appended, with "Current User"
// pointing at the new edit. Every other stream and storage is copied byte
// for byte, storages recursively.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ZV.PPReader.h"

namespace zv {

struct TppCurrentUserAtom {
  uint32_t size = 0;
  uint32_t magic = 0;
  uint32_t offsetToCurrentEdit = 0;
  uint16_t lenUserName = 0;
  uint16_t docFileVersion = 0;
  uint8_t majorVersion = 0;
  uint8_t minorVersion = 0;
};

struct TppUserEditAtom {
  uint32_t lastSlideID = 0;
  uint32_t version = 0;
  uint32_t offsetLastEdit = 0;
  uint32_t offsetPersistDir = 0;
  uint32_t documentRef = 0;
  uint32_t maxPersistWritten = 0;
  uint16_t lastViewType = 0;
};

struct TPerDirItem {
  std::vector<uint32_t> Table;
};

inline constexpr uint32_t kPPCurrentUserMagic = 0xE391C05F;

class ThxPPTReader : public ThxPPReader {
 public:
  ThxPPTReader() = default;
  ~ThxPPTReader() override;
  ThxPPTReader(const ThxPPTReader&) = delete;
  ThxPPTReader& operator=(const ThxPPTReader&) = delete;

  bool OpenFile(const std::string& FileName);
  void CloseFile() override;
  void ReadPersistDirectory();
  void LoadSlides() override;
  void LoadSlideText() override;
  bool StripAnimations(const std::string& OutputFileName) override;

  // The stream offset of a persist id in the newest directory holding it; -1 when none.
  int64_t PersistOffset(uint32_t Id) const;
  const TppCurrentUserAtom& CurrentUserAtom() const { return FCurrentUserAtom; }
  const TppUserEditAtom& LastUserEditAtom() const { return FLastUserEditAtom; }

 private:
  const std::vector<uint8_t>& SrcDocStream();

  void* FSrcStorage = nullptr;  // GsfInfile*
  std::string FFileName;
  std::vector<uint8_t> FSrcDocStream;
  bool FSrcDocStreamRead = false;
  TppCurrentUserAtom FCurrentUserAtom;
  TppUserEditAtom FLastUserEditAtom;
  std::vector<TPerDirItem> FPerDir;
  bool FSlidesLoaded = false;
  bool FPersistDirectoryLoaded = false;
  bool FSlideTextLoaded = false;
};

}  // namespace zv
