/*
 * Classifies, trims, numbers, converts and indexes UTF-16 text for the text engine, and keeps a
 * sorted list of unique strings that each carry an integer. The list finds its entries by binary
 * search, so the order made by its comparison must hold whenever it is read or added to. Text is
 * split into words by testing one code unit at a time; the words are lower-cased and merged into
 * such a list, their integers joined bit by bit. The free functions keep no state between calls;
 * the stream test moves the caller's stream and puts it back on leaving.
 */
#include "HX.AdvEditTextUtils.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <vector>

namespace zv {
namespace {

const UChar* U(std::u16string_view s) { return reinterpret_cast<const UChar*>(s.data()); }

bool IsApostrophe(char16_t c) { return c == 0x0027 || c == 0x02BC || c == 0x2019; }

bool IsTrimmable(char16_t c) { return c <= 0x20; }

std::u16string TrimControl(std::u16string_view t) {
  size_t b = 0, e = t.size();
  while (b < e && IsTrimmable(t[b])) ++b;
  while (e > b && IsTrimmable(t[e - 1])) --e;
  return std::u16string(t.substr(b, e - b));
}

bool NeedsQuotes(std::u16string_view s) {
  if (s.empty()) return false;
  for (char16_t c : s)
    if (c <= 0x20 || c == u',' || c == u'"') return true;
  return false;
}

}  // namespace

// --- sorted string list

void TaeSortedStringList::SetCaseSensitive(bool value) {
  // The flag changes before the items are added again, because Add sorts and matches by it. When
  // case stops counting, entries can merge: "Ab" with 1 and "ab" with 2 become "Ab" with 2, the
  // first spelling with the last data.
  FCaseSensitive = value;
  std::vector<Item> old;
  old.swap(FItems);
  for (const auto& item : old) {
    int i = Add(item.Text);
    FItems[i].Data = item.Data;
  }
}

int TaeSortedStringList::Compare(std::u16string_view a, std::u16string_view b) const {
  if (FCaseSensitive) return a.compare(b);
  UErrorCode status = U_ZERO_ERROR;
  return u_strCaseCompare(U(a), static_cast<int32_t>(a.size()), U(b), static_cast<int32_t>(b.size()),
                          U_FOLD_CASE_DEFAULT, &status);
}

// Binary search. On a miss, index is the place where the text would keep the order: looking for
// "d" in a, c, e ends with lo = 2, between c and e.
bool TaeSortedStringList::Find(std::u16string_view text, int& index) const {
  int lo = 0, hi = Count() - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = Compare(FItems[mid].Text, text);
    if (c == 0) {
      index = mid;
      return true;
    }
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  index = lo;
  return false;
}

int TaeSortedStringList::IndexOf(std::u16string_view text) const {
  int index;
  return Find(text, index) ? index : -1;
}

int TaeSortedStringList::Add(std::u16string_view text, int32_t data) {
  int index;
  // A text already present keeps its own data; the data argument is dropped, so callers that want
  // to change it use SetData on the returned index.
  if (Find(text, index)) return index;
  FItems.insert(FItems.begin() + index, Item{std::u16string(text), data});
  return index;
}

std::u16string TaeSortedStringList::CommaText() const {
  std::u16string out;
  for (size_t i = 0; i < FItems.size(); ++i) {
    if (i) out += u',';
    const auto& s = FItems[i].Text;
    if (!NeedsQuotes(s)) {
      out += s;
      continue;
    }
    // Quotes inside the item are doubled so that SetCommaText can tell them from the closing one:
    // c"d is written as "c""d".
    out += u'"';
    for (char16_t c : s) {
      if (c == u'"') out += u'"';
      out += c;
    }
    out += u'"';
  }
  return out;
}

void TaeSortedStringList::SetCommaText(std::u16string_view t) {
  Clear();
  size_t i = 0;
  const size_t n = t.size();
  // Every control character, NUL included, delimits like a space, so each
  // character moves the parser on.
  auto skipSpace = [&] {
    while (i < n && t[i] <= 0x20) ++i;
  };
  skipSpace();
  while (i < n) {
    std::u16string item;
    if (t[i] == u'"') {
      ++i;
      // Inside quotes, commas and spaces belong to the item. A quote that is never closed takes
      // the rest of the text.
      while (i < n) {
        if (t[i] == u'"') {
          if (i + 1 < n && t[i + 1] == u'"') {
            item += u'"';
            i += 2;
            continue;
          }
          // The closing quote ends the item; what is glued to it is skipped up to the next
          // delimiter, so "ab"cd,e gives ab and e.
          ++i;
          break;
        }
        item += t[i++];
      }
      while (i < n && t[i] > 0x20 && t[i] != u',') ++i;
    } else {
      while (i < n && t[i] > 0x20 && t[i] != u',') item += t[i++];
    }
    // Empty items are dropped, so a,,b gives two entries. Add also sorts and removes duplicates,
    // so the order of the text is not kept.
    if (!item.empty()) Add(item);
    skipSpace();
    if (i < n && t[i] == u',') {
      ++i;
      skipSpace();
    }
  }
}

// --- numbering

std::u16string IntToRoman(int32_t N) {
  // Roman numerals have no zero or negatives; such numbers come back in decimal digits.
  if (N <= 0) {
    std::string d = std::to_string(N);
    return std::u16string(d.begin(), d.end());
  }
  // Values must stay in falling order with the subtractive pairs among them, since the loop takes
  // the largest that fits: 1994 gives M, CM, XC, IV. Above 3999 the M simply repeats.
  static const struct {
    int value;
    const char16_t* numeral;
  } table[] = {{1000, u"M"}, {900, u"CM"}, {500, u"D"}, {400, u"CD"}, {100, u"C"}, {90, u"XC"}, {50, u"L"},
               {40, u"XL"},  {10, u"X"},   {9, u"IX"},  {5, u"V"},    {4, u"IV"},  {1, u"I"}};
  std::u16string out;
  for (const auto& e : table) {
    while (N >= e.value) {
      out += e.numeral;
      N -= e.value;
    }
  }
  return out;
}

std::u16string IntToLatinLetters(int32_t N) {
  if (N <= 0) {
    std::string d = std::to_string(N);
    return std::u16string(d.begin(), d.end());
  }
  std::u16string out;
  do {
    // There is no zero digit: a to z stand for 1 to 26, hence the step down before each division.
    // 26 gives z; 28 becomes 27, writes b, leaves 1, then writes a in front: ab.
    N -= 1;
    out.insert(out.begin(), static_cast<char16_t>(u'a' + N % 26));
    N /= 26;
  } while (N > 0);
  return out;
}

// --- separators and plain text

std::u16string TrimParaSeparators(std::u16string_view Text) {
  // Control characters and spaces go first, and once: a space between a leading separator and the
  // text is still there in the result.
  std::u16string t = TrimControl(Text);
  size_t e = t.size();
  while (e > 0 && (t[e - 1] == kParaSeparator || t[e - 1] == kLineSeparator)) --e;
  size_t b = 0;
  while (b < e && (t[b] == kParaSeparator || t[b] == kLineSeparator)) ++b;
  return t.substr(b, e - b);
}

std::u16string RemoveTrailingParaSeparator(std::u16string_view Text) {
  // Takes off one separator at most; a line separator at the end stays.
  if (!Text.empty() && Text.back() == kParaSeparator) Text.remove_suffix(1);
  return std::u16string(Text);
}

bool IsLetterOrDigit(char16_t C) {
  // The test sees one UTF-16 unit, so either half of a surrogate pair has the surrogate category
  // and falls to the default.
  switch (u_charType(C)) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
    case U_DECIMAL_DIGIT_NUMBER:
      return true;
    default:
      return false;
  }
}

bool IsWhiteSpace(char16_t C) {
  // Tab, line feed, their neighbours and U+0085 have the control category, which the type test
  // below would miss.
  if ((C >= 0x09 && C <= 0x0D) || C == 0x20 || C == 0x85 || C == 0xA0) return true;
  auto type = u_charType(C);
  return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

bool IsBreakingWhiteSpace(char16_t C) {
  return IsWhiteSpace(C) && u_getIntPropertyValue(C, UCHAR_LINE_BREAK) != U_LB_GLUE;
}

bool ContainsLetterOrDigit(std::u16string_view Text) {
  return std::any_of(Text.begin(), Text.end(), IsLetterOrDigit);
}

bool EndsWithWhiteSpace(std::u16string_view Text) { return !Text.empty() && IsWhiteSpace(Text.back()); }

std::u16string TextToPlainText(std::u16string_view Text) {
  std::u16string out;
  out.reserve(Text.size());
  for (char16_t c : Text) {
    // Separators are tested first because IsWhiteSpace is true for them too and would turn them
    // into a blank. Tabs stay; a CR or LF becomes one space each.
    if (c == kLineSeparator || c == kParaSeparator)
      out += u"\r\n";
    else if (c != u'\t' && IsWhiteSpace(c))
      out += u' ';
    else
      out += c;
  }
  return out;
}

std::u16string LinesToSingleLine(std::u16string_view Text) {
  if (Text.empty()) return {};
  std::u16string out;
  for (char16_t c : Text) {
    // Text ends at the first NUL. A CR LF pair becomes two spaces, as each unit is replaced by
    // itself.
    if (c == 0) break;
    if (c == u'\r' || c == u'\n' || c == kLineSeparator || c == kParaSeparator)
      out += u' ';
    else
      out += c;
  }
  return TrimControl(out);
}

// --- UTF-8 sniffing

bool IsValidUTF8Stream(std::istream& Stream, int32_t MaxBytes) {
  const std::streampos saved = Stream.tellg();
  // Puts the position back on every way out. The state is cleared first, since seekg does nothing
  // while the fail bit is set.
  struct Restore {
    std::istream& s;
    std::streampos pos;
    ~Restore() {
      s.clear();
      s.seekg(pos);
    }
  } restore{Stream, saved};
  Stream.seekg(0, std::ios::end);
  const std::streamoff size = Stream.tellg();
  // An empty stream, or one whose size cannot be told, counts as valid.
  if (size <= 0) return true;
  constexpr std::streamoff kMax = 2000000;
  std::streamoff limit = MaxBytes < 1 ? std::min(size, kMax) : std::min<std::streamoff>({MaxBytes, kMax, size});
  const bool truncated = limit < size;
  std::vector<unsigned char> bytes(static_cast<size_t>(limit));
  Stream.seekg(0);
  Stream.read(reinterpret_cast<char*>(bytes.data()), limit);
  const size_t n = static_cast<size_t>(limit);
  // Also false past the end of the buffer, so the sequence tests below cannot read beyond it.
  auto cont = [&](size_t k) { return k < n && (bytes[k] & 0xC0) == 0x80; };
  size_t i = 0;
  while (i < n) {
    unsigned char b = bytes[i];
    if (b < 0x80) {
      i += 1;
    } else if ((b & 0xF8) == 0xF0 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
      i += 4;
    } else if ((b & 0xF0) == 0xE0 && cont(i + 1) && cont(i + 2)) {
      i += 3;
    } else if ((b & 0xE0) == 0xC0 && cont(i + 1)) {
      i += 2;
    } else {
      // With 10 bytes read, a four-byte sequence starting at 7 lacks its last byte and is
      // forgiven; one starting at 6 is whole, so a failure there is a real one.
      return truncated && i + 3 >= n;  // a sequence cut by the read limit
    }
  }
  return true;
}

// --- words

std::u16string LowerCaseInvariant(std::u16string_view Text) {
  // One character to one character, as the platform's invariant lower-casing
  // maps: the full mapping would turn "İ" into "i" and a combining dot (and
  // Σ into a final ς), so search keys and search texts would no longer meet.
  std::u16string out;
  out.reserve(Text.size());
  for (size_t i = 0; i < Text.size();) {
    UChar32 c;
    // Joins a surrogate pair into one code point and moves i past it; an unpaired half comes
    // through unchanged.
    U16_NEXT(Text.data(), i, Text.size(), c);
    const UChar32 lower = u_tolower(c);
    if (U_IS_BMP(lower)) {
      out += static_cast<char16_t>(lower);
    } else {
      out += static_cast<char16_t>(U16_LEAD(lower));
      out += static_cast<char16_t>(U16_TRAIL(lower));
    }
  }
  return out;
}

void AddWordsToStringList(std::u16string_view Text, int32_t OrData, TaeSortedStringList& List) {
  std::u16string word;
  // Looks the word up before adding, because Add would ignore the bits for a known word. A word
  // stored with 1 and met again with 2 ends with 3.
  auto flush = [&] {
    if (word.empty()) return;
    std::u16string lower = LowerCaseInvariant(word);
    int i = List.IndexOf(lower);
    if (i < 0)
      List.Add(lower, OrData);
    else
      List.SetData(i, List[i].Data | OrData);
    word.clear();
  };
  // An ASCII apostrophe or U+2019 is left out without ending the word, so "don't" is indexed as
  // "dont".
  for (char16_t c : Text) {
    if (IsLetterOrDigit(c))
      word += c;
    else if (!IsApostrophe(c))
      flush();
  }
  // The last word has no delimiter after it when the text ends in a letter.
  flush();
}

int32_t CountWords(std::u16string_view Text) {
  int32_t count = 0;
  bool inWord = false;
  for (char16_t c : Text) {
    // Apostrophes count as word characters here, so "don't" is one word, and so is an apostrophe
    // standing alone.
    bool wordChar = IsLetterOrDigit(c) || IsApostrophe(c);
    if (wordChar && !inWord) ++count;
    inWord = wordChar;
  }
  return count;
}

}  // namespace zv
