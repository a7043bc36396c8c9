#include "HX.WordWrapUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "HX.AdvEditFont.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

struct CreateMethodSlot {
  std::mutex lock;
  ThxWordBreaksCreateMethod method;
};

CreateMethodSlot& Slot() {
  static CreateMethodSlot slot;
  return slot;
}

int32_t MeasureWord(const ThxTextWidthFunc& TextWidth, const std::u16string& word) {
  return static_cast<int32_t>(Round(TextWidth(word)));
}

ThxTextWidthFunc WidthOn(const TBitmapCanvas& Canvas) {
  return [&Canvas](const std::u16string& Text) { return double(Canvas.TextWidth(Text)); };
}

size_t Advance(const std::u16string& word) { return std::max<size_t>(1, word.size()); }

// Walks the text's words as the word iterator gives them (runs of CR and LF
// as line breaks). The callback may shorten a word; the rest then comes back
// as the next word.
template <typename Fn>
void ForEachWord(std::u16string_view Text, Fn&& fn) {
  IhxWordBreaksPtr words = ThxWordBreaks::Create(Text);
  size_t offset = 1;
  while (offset <= Text.size()) {
    bool newLine = false;
    std::u16string word = words->GetNextWordAtOffset(static_cast<int32_t>(offset), newLine);
    // The iterator gives a break that ends the text as a word; the lines
    // made here end with it as with any other break.
    const bool breakEndsText = Text.back() == u'\r' || Text.back() == u'\n';
    if (breakEndsText && newLine && offset + word.size() == Text.size())
      word += Text.back();
    else if (breakEndsText && !newLine && offset == Text.size())
      newLine = true;
    fn(word, newLine);
    offset += Advance(word);
  }
}

// Drops the last character (a surrogate pair as one).
void DropLastCharacter(std::u16string& word) {
  if (word.size() >= 2 && word.back() >= 0xDC00 && word.back() <= 0xDFFF && word[word.size() - 2] >= 0xD800 &&
      word[word.size() - 2] <= 0xDBFF) {
    word.resize(word.size() - 2);
  } else {
    word.pop_back();
  }
}

size_t CharacterCount(std::u16string_view word) {
  size_t count = 0;
  for (size_t i = 0; i < word.size(); ++i, ++count)
    if (word[i] >= 0xD800 && word[i] <= 0xDBFF && i + 1 < word.size() && word[i + 1] >= 0xDC00 && word[i + 1] <= 0xDFFF)
      ++i;
  return count;
}

}  // namespace

void ThxWordBreaks::RegisterDefaultCreateMethod(ThxWordBreaksCreateMethod CreateMethod) {
  auto& slot = Slot();
  std::lock_guard<std::mutex> guard(slot.lock);
  slot.method = std::move(CreateMethod);
}

IhxWordBreaksPtr ThxWordBreaks::Create(std::u16string_view Text) {
  ThxWordBreaksCreateMethod method;
  {
    auto& slot = Slot();
    std::lock_guard<std::mutex> guard(slot.lock);
    method = slot.method;
  }
  if (!method)
    throw Exception(
        "No default WordBreaks object loaded. Include HX.WordWrapUtils.WIN or HX.WordWrapUtils.MAC in your uses "
        "clause.");
  return method(Text);
}

// --- measurers --------------------------------------------------------------------

float ThxFontTextMeasurer::TextWidth(const TCanvasFont& Font, const std::u16string& Text) {
  if (!(Font.Size > 0) || Text.empty()) return 0;
  // Unhinted advances grow linearly with the size, so a fractional size is
  // measured at the nearest whole em and scaled.
  int32_t em = std::max<int32_t>(1, static_cast<int32_t>(Round(Font.Size)));
  TaeLogicalFont font(Font.Family, em, (Font.Style & fsBold) != 0, (Font.Style & fsItalic) != 0);
  return static_cast<float>(font.TextWidth(Text) * Font.Size / em);
}

void RegisterFontTextMeasurer() { RegisterTextMeasurer(std::make_shared<ThxFontTextMeasurer>()); }

float ThxFixedPitchMeasurer::TextWidth(const TCanvasFont& Font, const std::u16string& Text) {
  return static_cast<float>(Font.Size * CharacterCount(Text));
}

// --- word-width codes ----------------------------------------------------------------

void GetWordWidthCodes(std::u16string_view Text, const TBitmapCanvas& Canvas, ThxWordWidthCodes& Codes) {
  GetWordWidthCodesCached(Text, Canvas, nullptr, Codes);
}

void GetWordWidthCodesCached(std::u16string_view Text, const TBitmapCanvas& Canvas, ThxWordWidthCache* WidthCache,
                             ThxWordWidthCodes& Codes) {
  GetWordWidthCodesCached(Text, WidthOn(Canvas), WidthCache, Codes);
}

void GetWordWidthCodesCached(std::u16string_view Text, const ThxTextWidthFunc& TextWidth,
                             ThxWordWidthCache* WidthCache, ThxWordWidthCodes& Codes) {
  Codes.clear();
  Codes.reserve(50);
  ForEachWord(Text, [&](std::u16string& word, bool newLine) {
    if (newLine) {
      Codes.push_back(kWordWidthLineBreak);
    } else {
      int32_t width;
      auto cached = WidthCache ? WidthCache->find(word) : ThxWordWidthCache::iterator();
      if (WidthCache && cached != WidthCache->end()) {
        width = cached->second;
      } else {
        width = MeasureWord(TextWidth, word);
        if (WidthCache) (*WidthCache)[word] = width;
      }
      width = std::max(width, 0);
      while (width >= kWordWidthPart) {
        Codes.push_back(kWordWidthPart);
        width -= kWordWidthPart;
      }
      Codes.push_back(static_cast<uint8_t>(width));
    }
  });
  Codes.shrink_to_fit();
}

int32_t CountWrappedLines(const ThxWordWidthCodes& Codes, double LineWidth, double Extra) {
  if (Codes.empty() || !(LineWidth > 0)) return 0;
  // A broken word keeps LineWidth - Extra pixels on each line it fills; a
  // line narrower than the extra would never shrink the word, so it then
  // keeps the whole line width.
  const double kept = LineWidth - Extra > 0 ? LineWidth - Extra : LineWidth;
  double lines = 1;  // a line far narrower than a word can make more lines than an int32 holds
  double used = 0;
  for (size_t i = 0; i < Codes.size();) {
    if (Codes[i] == kWordWidthLineBreak) {
      ++lines;
      used = 0;
      ++i;
      continue;
    }
    double width = 0;
    while (i < Codes.size() && Codes[i] == kWordWidthPart) width += Codes[i++];
    if (i < Codes.size() && Codes[i] < kWordWidthPart) width += Codes[i++];
    while (width > 0) {
      if (used + width <= LineWidth) {
        used += width;
        break;
      }
      if (used == 0) {
        // The lines the broken word fills, counted at once: one by one, a
        // line much narrower than the word would take for ever.
        double filled = std::max(1.0, std::ceil((width - LineWidth) / kept));
        width -= filled * kept;
        if (width > LineWidth) width = LineWidth;  // rounding of a huge count
        lines += filled;
      } else {
        ++lines;
      }
      used = 0;
    }
  }
  return lines >= static_cast<double>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(lines);
}

int32_t CountWrappedLinesInt(const ThxWordWidthCodes& Codes, int32_t LineWidth, int32_t Extra) {
  return CountWrappedLines(Codes, LineWidth, Extra);
}

// --- wrapping and measuring ------------------------------------------------------------

void WrapTextToWidth(std::u16string_view Text, const TBitmapCanvas& Canvas, std::u16string& Result, double Width) {
  WrapTextToWidth(Text, WidthOn(Canvas), Result, Width);
}

void WrapTextToWidth(std::u16string_view Text, const ThxTextWidthFunc& TextWidth, std::u16string& Result,
                     double Width) {
  Result.clear();
  std::u16string line;
  double used = 0;
  auto endLine = [&] {
    Result += line;
    Result += u"\r\n";
    line.clear();
    used = 0;
  };
  ForEachWord(Text, [&](std::u16string& word, bool newLine) {
    if (newLine) {
      endLine();
    } else {
      double width = MeasureWord(TextWidth, word);
      while (true) {
        if (used + width <= Width) {
          line += word;
          used += width;
          break;
        }
        if (!line.empty()) {
          endLine();
          continue;
        }
        // Alone on its line and still too wide: cut it; the rest comes back as the next word.
        while (CharacterCount(word) >= 2 && width > Width) {
          DropLastCharacter(word);
          width = MeasureWord(TextWidth, word);
        }
        line = word;
        endLine();
        break;
      }
    }
  });
  endLine();
  while (Result.size() >= 2 && Result.compare(Result.size() - 2, 2, u"\r\n") == 0) Result.resize(Result.size() - 2);
}

void MeasureTextLines(std::u16string_view Text, const TBitmapCanvas& Canvas, int32_t& LineCount, double& MaxWidth) {
  MeasureTextLines(Text, WidthOn(Canvas), LineCount, MaxWidth);
}

void MeasureTextLines(std::u16string_view Text, const ThxTextWidthFunc& TextWidth, int32_t& LineCount,
                      double& MaxWidth) {
  ThxStringList lines = SplitLines(Text);
  LineCount = static_cast<int32_t>(lines.size());
  MaxWidth = 0;
  for (const auto& line : lines) MaxWidth = std::max(MaxWidth, TextWidth(line));
}

int32_t GetTextLineCountAndWidth(std::u16string_view Text, const TBitmapCanvas& Canvas, int32_t& LineCount,
                                 int32_t& Width) {
  return GetTextLineCountAndWidth(Text, WidthOn(Canvas), LineCount, Width);
}

int32_t GetTextLineCountAndWidth(std::u16string_view Text, const ThxTextWidthFunc& TextWidth, int32_t& LineCount,
                                 int32_t& Width) {
  double maxWidth = 0;
  MeasureTextLines(Text, TextWidth, LineCount, maxWidth);
  Width = static_cast<int32_t>(Round(maxWidth));
  return Width;
}

}  // namespace zv
