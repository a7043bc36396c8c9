// Stateless helpers the text engine and its users share: list numbering,
// paragraph and line separators in plain text, plain and single-line
// conversions, a UTF-8 plausibility test and the word index splitter.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

constexpr char16_t kParaSeparator = 0x2029;
constexpr char16_t kLineSeparator = 0x2028;
constexpr char16_t kObjectPlaceholder = 0xFFFC;

// A sorted string list without duplicates, each entry carrying an integer
// (the word index's field bits). Case-insensitive lists compare by simple
// case folding.
class TaeSortedStringList {
 public:
  explicit TaeSortedStringList(bool CaseSensitive = true) : FCaseSensitive(CaseSensitive) {}
  struct Item {
    std::u16string Text;
    int32_t Data = 0;
  };
  int Count() const { return static_cast<int>(FItems.size()); }
  bool Empty() const { return FItems.empty(); }
  const Item& operator[](int index) const { return FItems.at(index); }
  const std::vector<Item>& Items() const { return FItems; }
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool value);
  void Clear() { FItems.clear(); }
  // Index of the text, or -1.
  int IndexOf(std::u16string_view text) const;
  // Adds the text (ignored when present); returns its index.
  int Add(std::u16string_view text, int32_t data = 0);
  void SetData(int index, int32_t data) { FItems.at(index).Data = data; }
  // Items joined by commas; an item with spaces, commas or quotes is quoted.
  std::u16string CommaText() const;
  // Clears and adds the items of a comma text (commas and spaces delimit outside quotes).
  void SetCommaText(std::u16string_view text);

 private:
  int Compare(std::u16string_view a, std::u16string_view b) const;
  bool Find(std::u16string_view text, int& index) const;
  bool FCaseSensitive;
  std::vector<Item> FItems;
};

std::u16string IntToRoman(int32_t N);
std::u16string IntToLatinLetters(int32_t N);
std::u16string TrimParaSeparators(std::u16string_view Text);
std::u16string RemoveTrailingParaSeparator(std::u16string_view Text);
bool IsLetterOrDigit(char16_t C);
bool IsWhiteSpace(char16_t C);
// White space at which a line may break: IsWhiteSpace without the no-break
// spaces (line-break class GL, such as U+00A0, U+2007 and U+202F), which
// hold the words on both sides together and stay white space otherwise.
bool IsBreakingWhiteSpace(char16_t C);
bool ContainsLetterOrDigit(std::u16string_view Text);
bool EndsWithWhiteSpace(std::u16string_view Text);
std::u16string TextToPlainText(std::u16string_view Text);
std::u16string LinesToSingleLine(std::u16string_view Text);
// Reads at most MaxBytes (below 1: the whole stream, at most 2,000,000) from
// the start; the position is restored, also when reading throws.
bool IsValidUTF8Stream(std::istream& Stream, int32_t MaxBytes);
void AddWordsToStringList(std::u16string_view Text, int32_t OrData, TaeSortedStringList& List);
inline void AddWordsToStringList(std::u16string_view Text, TaeSortedStringList& List, int32_t OrData) {
  AddWordsToStringList(Text, OrData, List);
}
int32_t CountWords(std::u16string_view Text);
// Lower case with the invariant (root) locale.
std::u16string LowerCaseInvariant(std::u16string_view Text);

}  // namespace zv
