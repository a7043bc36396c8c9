// The word-wrap procedures for the controls' canvas: word-width codes, line
// counts and word wrapping of a text in a window font, so that what a list
// measures ahead (its row heights) and what it wraps when painting agree to
// the pixel with what the canvas draws.
//
// On Windows these measured on a temporary bitmap given the window font,
// which came close enough to what GDI drew. Here the window canvas draws
// through Qt with hinted advances, a tenth wider at small sizes than the
// text layer's unhinted ones, so a line wrapped by the bitmap's widths would
// not fit where the canvas draws it. The procedures therefore measure as the
// controls' canvas does (its font's Qt metrics) and leave the words, the
// codes and the line rules to HX.WordWrapUtils. They read nothing of a
// canvas but its font, so they take the font: callers pass their canvas's
// Font. The word iterator must be registered (program start-up). Any thread
// (Qt font metrics are reentrant).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "HX.Canvas.h"
#include "HX.WordWrapUtils.h"

namespace zv {

void GetWordWidthCodesVCL(std::u16string_view Text, const TFont& Font, ThxWordWidthCodes& Codes);
// The number of lines (CR LF, CR or LF) and the widest line's width in
// whole pixels, at least the width given in; also returned.
int32_t GetTextLineCountAndWidthVCL(std::u16string_view Text, const TFont& Font, int32_t& LineCount, int32_t& Width);
// The text word-wrapped to Width pixels, lines joined with CR LF.
void WrapTextToWidthVCL(std::u16string_view Text, const TFont& Font, int32_t Width, std::u16string& Result);

}  // namespace zv
