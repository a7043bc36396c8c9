// What the system takes from a PowerPoint file without PowerPoint: title,
// author, slide size, the slides with their identifiers (the hook reports
// slide changes by identifier) and the words on each slide. The binary
// .ppt reader and the XML package reader derive from ThxPPReader; every
// getter loads the slides first, so a reader is used by opening a file and
// asking. No exception leaves a reader: a file that cannot be read gives no
// slides, no size and no author.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zv {

class ThxPPSlide {
 public:
  int32_t ID = 0;         // slide identifier
  uint32_t Reference = 0; // persist object reference (.ppt only)
  std::u16string RID;     // relationship id of the slide part (.pptx only)
  std::u16string Text;    // the slide's words, lines separated by CR LF
};

class ThxPPReader {
 public:
  virtual ~ThxPPReader() = default;

  int SlideCount();
  ThxPPSlide* Slides(int Index);
  std::u16string Title();
  std::u16string Author();
  int64_t Width();
  int64_t Height();

  virtual void LoadSlides() = 0;
  virtual void LoadSlideText() = 0;
  // Writes a copy that shows without transitions, timings and builds; false
  // when there is no open file or the copy could not be written.
  virtual bool StripAnimations(const std::string& OutputFileName) = 0;
  virtual void CloseFile() = 0;

  // All slide identifiers in slide order.
  std::vector<int32_t> CreateSlideIDList();

 protected:
  std::vector<std::unique_ptr<ThxPPSlide>> FSlides;
  std::u16string FTitle;
  std::u16string FAuthor;
  int64_t FWidth = 0;
  int64_t FHeight = 0;
};

// The file name without folder and extension, as the readers' title.
std::u16string PPTitleFromFileName(const std::string& FileName);

}  // namespace zv
