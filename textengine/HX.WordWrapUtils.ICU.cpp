#include "HX.WordWrapUtils.ICU.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>

namespace zv {

namespace {

bool IsLineBreakChar(char16_t c) { return c == u'\r' || c == u'\n'; }

bool IsWhiteSpace(char16_t c) { return !IsLineBreakChar(c) && u_isWhitespace(c); }

}  // namespace

ThxWordBreaksICU::ThxWordBreaksICU(std::u16string_view Text) : FText(Text) {
  UErrorCode status = U_ZERO_ERROR;
  FBreaks = ubrk_open(UBRK_LINE, "", reinterpret_cast<const UChar*>(FText.data()), static_cast<int32_t>(FText.size()),
                      &status);
  if (U_FAILURE(status)) FBreaks = nullptr;  // then only white space separates words
}

ThxWordBreaksICU::~ThxWordBreaksICU() {
  if (FBreaks) ubrk_close(FBreaks);
}

std::u16string ThxWordBreaksICU::GetNextWordAtOffset(int32_t Offset, bool& NewLine) {
  NewLine = false;
  const size_t n = FText.size();
  if (Offset < 1 || static_cast<size_t>(Offset) > n) return {};
  const size_t start = static_cast<size_t>(Offset) - 1;
  size_t end = start;
  // A run of CR and LF is a new line, but the text's last character never
  // counts as one: a break that ends the text starts no line after it.
  while (end + 1 < n && IsLineBreakChar(FText[end])) ++end;
  if (end > start) {
    NewLine = true;
    return FText.substr(start, end - start);
  }
  while (end < n && !IsWhiteSpace(FText[end]) && !IsLineBreakChar(FText[end]) &&
         (end == start || !FBreaks || !ubrk_isBoundary(FBreaks, static_cast<int32_t>(end)))) {
    ++end;
  }
  if (end < n && IsWhiteSpace(FText[end])) ++end;
  // A word is never empty: a break that ends the text is a word of its own.
  if (end == start) ++end;
  return FText.substr(start, end - start);
}

IhxWordBreaksPtr ThxWordBreaksICU::Create(std::u16string_view Text) { return std::make_shared<ThxWordBreaksICU>(Text); }

void RegisterICUWordBreaks() { ThxWordBreaks::RegisterDefaultCreateMethod(&ThxWordBreaksICU::Create); }

}  // namespace zv
