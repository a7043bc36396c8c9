#include "ZV.PPReader.h"

#include "HX.Files.h"
#include "HX.Strings.h"

namespace zv {

int ThxPPReader::SlideCount() {
  LoadSlides();
  return static_cast<int>(FSlides.size());
}

ThxPPSlide* ThxPPReader::Slides(int Index) {
  LoadSlides();
  if (Index < 0 || Index >= static_cast<int>(FSlides.size())) return nullptr;
  return FSlides[Index].get();
}

std::u16string ThxPPReader::Title() {
  LoadSlides();
  return FTitle;
}

std::u16string ThxPPReader::Author() {
  LoadSlides();
  return FAuthor;
}

int64_t ThxPPReader::Width() {
  LoadSlides();
  return FWidth;
}

int64_t ThxPPReader::Height() {
  LoadSlides();
  return FHeight;
}

std::vector<int32_t> ThxPPReader::CreateSlideIDList() {
  LoadSlides();
  std::vector<int32_t> ids;
  ids.reserve(FSlides.size());
  for (const auto& slide : FSlides) ids.push_back(slide->ID);
  return ids;
}

std::u16string PPTitleFromFileName(const std::string& FileName) {
  return Utf8ToUtf16(FileNameNoExt(FileName));
}

}  // namespace zv
