// The platform word iterator of the word-wrap procedures: line-break
// opportunities from ICU's line break iterator, white space from ICU's
// character properties.
#pragma once

#include <string>
#include <string_view>

#include "HX.WordWrapUtils.h"

struct UBreakIterator;

namespace zv {

class ThxWordBreaksICU : public IhxWordBreaks {
 public:
  explicit ThxWordBreaksICU(std::u16string_view Text);
  ~ThxWordBreaksICU() override;
  ThxWordBreaksICU(const ThxWordBreaksICU&) = delete;
  ThxWordBreaksICU& operator=(const ThxWordBreaksICU&) = delete;

  // CR and LF runs come back whole with NewLine set; otherwise the text
  // up to the next break opportunity or white space, with one following
  // white-space character (never a CR or LF).
  std::u16string GetNextWordAtOffset(int32_t Offset, bool& NewLine) override;

  static IhxWordBreaksPtr Create(std::u16string_view Text);

 private:
  std::u16string FText;
  UBreakIterator* FBreaks = nullptr;
};

// Registers ThxWordBreaksICU with ThxWordBreaks (program start-up).
void RegisterICUWordBreaks();

}  // namespace zv
