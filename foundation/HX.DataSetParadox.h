// Legacy library data: the rich text that the older program generation kept
// in its tables and schedule files. That text wrote every non-ASCII character
// as an escape of a byte in the table's code page (\'e9), carried paragraph
// alignments that the current program sets itself, and repeated one font
// size that the current themes supply. ConvertLegacyRTF rewrites such text so
// that it no longer depends on a code page: each code-page escape becomes a
// Unicode escape (\u233?), alignment words are dropped, and a font size is
// dropped when the text uses only one.
//
// Guarantees:
// - In the double-byte code pages (932, 936, 949, 950) a lead-byte escape
//   directly followed by a trail-byte escape is one character, written as
//   one Unicode escape; a byte that starts no character there is converted
//   alone.
// - A dropped word takes one following blank with it, except right after
//   another control word, which keeps the blank as its delimiter
//   ("\pard\qc Amen" becomes "\pard Amen", not "\pardAmen").
// - A byte the code page does not map becomes the substitution character
//   ICU decodes it to (U+FFFD, written \u-3?, or U+001A in code page 932).
// - A text without escapes, size or alignment words comes back unchanged,
//   whatever the code page; otherwise an unknown code page raises Exception.
// - Safe to call from any thread: nothing is shared between calls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zv {

class TStream;

// Converts legacy rich text in CodePage (0: the system's ANSI code page);
// everything between the rewritten control words is copied unchanged.
std::string ConvertLegacyRTF(std::string_view Text, int32_t CodePage);
// Reads the whole stream from its start, converts it, and replaces the
// stream's content with the result, leaving the position at its start.
void ConvertLegacyRTF(TStream& Stream, int32_t CodePage);

}  // namespace zv
