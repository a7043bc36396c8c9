// Measuring and writing UTF-16 text on a canvas, and the file-system path of
// an item identifier list. Lengths count UTF-16 code units; a path has no
// length limit.
#pragma once

#include <cstdint>
#include <string>

#include "HX.Canvas.h"

namespace zv {

struct TItemIDList;

struct TSize {
  int cx = 0, cy = 0;
};

// Text-out options, with the system's numbers.
enum : uint32_t { ETO_OPAQUE = 0x0002, ETO_CLIPPED = 0x0004, ETO_RTLREADING = 0x0080 };

// The width and height of the text in the canvas's font.
void WideCanvasTextExtent(ThxCanvas& Canvas, const std::u16string& Text, TSize& Size);
int WideCanvasTextWidth(ThxCanvas& Canvas, const std::u16string& Text);
// Writes Text with its top-left at (X, Y), clipped to Rect, which is filled
// with the brush first unless the brush is clear. TextFlags may hold
// ETO_RTLREADING: on a right-to-left canvas the text then reads right to
// left and is written its width + 1 pixels to the right of X.
void WideCanvasTextRect(ThxCanvas& Canvas, const TRect& Rect, int X, int Y, const std::u16string& Text,
                        uint32_t TextFlags = 0, bool RightToLeft = false);

// Path is emptied, then gets the PIDL's file-system path; false when it
// has none.
bool GetPathFromPIDL(const TItemIDList* PIDL, std::u16string& Path);

}  // namespace zv
