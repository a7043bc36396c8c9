// Quick plain-text word wrapping with one font, outside the rich-text
// layout: compact word-width lists from which the number of lines at any
// column width can be counted without measuring again (library grid rows,
// the Bible text), and breaking short texts into lines for a width.
//
// Words come from the platform's word iterator, registered with
// ThxWordBreaks at start-up (HX.WordWrapUtils.ICU); widths from a bitmap
// canvas with its font.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "HX.Bitmap.h"

namespace zv {

// A word iterator over one text.
class IhxWordBreaks {
 public:
  virtual ~IhxWordBreaks() = default;
  // Offset is the 1-based position of the next unread character. NewLine
  // true: the result is a run of line-break characters; otherwise it is the
  // next word with the one white-space character that follows it. The
  // caller advances Offset by the result's length (at least by one).
  virtual std::u16string GetNextWordAtOffset(int32_t Offset, bool& NewLine) = 0;
};
using IhxWordBreaksPtr = std::shared_ptr<IhxWordBreaks>;

using ThxWordBreaksCreateMethod = std::function<IhxWordBreaksPtr(std::u16string_view Text)>;

class ThxWordBreaks {
 public:
  static void RegisterDefaultCreateMethod(ThxWordBreaksCreateMethod CreateMethod);
  // Raises zv::Exception when no iterator is registered.
  static IhxWordBreaksPtr Create(std::u16string_view Text);
};

// Canvas text widths come from the measurer registered with the pixel
// layer (RegisterTextMeasurer). The text layer's measurer measures with the
// installed fonts: the canvas font's family, its size as the em height in
// pixels, bold and italic.
class ThxFontTextMeasurer : public IhxTextMeasurer {
 public:
  float TextWidth(const TCanvasFont& Font, const std::u16string& Text) override;
};
// Registers ThxFontTextMeasurer for every bitmap canvas (program start-up).
void RegisterFontTextMeasurer();

// A measurer in which every character (a surrogate pair counts once) is as
// wide as the canvas font's size: for checks that must not depend on a font.
class ThxFixedPitchMeasurer : public IhxTextMeasurer {
 public:
  float TextWidth(const TCanvasFont& Font, const std::u16string& Text) override;
};

// The procedures below measure on a bitmap canvas; each has a form that
// measures with a function instead (widths in pixels, rounded by the
// procedure), for surfaces whose text is drawn by another text stack, such as
// the window canvas of the controls.
using ThxTextWidthFunc = std::function<double(const std::u16string& Text)>;

// Word-width codes: one byte per word in text order. 0..253 is the word's
// width in pixels; a wider word is written as one 254 per whole 254 pixels
// followed by the rest; 255 stands for a line break.
constexpr uint8_t kWordWidthPart = 254;
constexpr uint8_t kWordWidthLineBreak = 255;
using ThxWordWidthCodes = std::vector<uint8_t>;
// Word text to its measured width in pixels, shared by a caller across calls.
using ThxWordWidthCache = std::unordered_map<std::u16string, int32_t>;

void GetWordWidthCodes(std::u16string_view Text, const TBitmapCanvas& Canvas, ThxWordWidthCodes& Codes);
void GetWordWidthCodesCached(std::u16string_view Text, const TBitmapCanvas& Canvas, ThxWordWidthCache* WidthCache,
                             ThxWordWidthCodes& Codes);
void GetWordWidthCodesCached(std::u16string_view Text, const ThxTextWidthFunc& TextWidth,
                             ThxWordWidthCache* WidthCache, ThxWordWidthCodes& Codes);

// The number of lines the words take at LineWidth pixels; a word broken
// over lines costs Extra pixels per break (the library grids pass 5).
int32_t CountWrappedLines(const ThxWordWidthCodes& Codes, double LineWidth, double Extra);
int32_t CountWrappedLinesInt(const ThxWordWidthCodes& Codes, int32_t LineWidth, int32_t Extra);

// The text with CR LF inserted so that no line is wider than Width pixels
// (a single character wider than Width stays whole on its own line).
void WrapTextToWidth(std::u16string_view Text, const TBitmapCanvas& Canvas, std::u16string& Result, double Width);
void WrapTextToWidth(std::u16string_view Text, const ThxTextWidthFunc& TextWidth, std::u16string& Result,
                     double Width);

// Lines of a multi-line text (CR LF, CR or LF) and the width of the widest.
void MeasureTextLines(std::u16string_view Text, const TBitmapCanvas& Canvas, int32_t& LineCount, double& MaxWidth);
void MeasureTextLines(std::u16string_view Text, const ThxTextWidthFunc& TextWidth, int32_t& LineCount,
                      double& MaxWidth);
// The same with the width rounded (halves to even), also returned.
int32_t GetTextLineCountAndWidth(std::u16string_view Text, const TBitmapCanvas& Canvas, int32_t& LineCount,
                                 int32_t& Width);
int32_t GetTextLineCountAndWidth(std::u16string_view Text, const ThxTextWidthFunc& TextWidth, int32_t& LineCount,
                                 int32_t& Width);

}  // namespace zv
