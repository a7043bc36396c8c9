// The one reading of a font size that a user typed, shared by the editor's
// text toolbar and the inspector's text page so that both refuse and hold
// the same texts: the trimmed text must read as a decimal number in the
// user's number format and be finite ("1e999" overflows to infinity and is
// refused like "abc"); a size below 1 is held to 1 and one above 1638 to
// 1638, the largest size the text engine lays out.
#pragma once

#include <optional>
#include <string_view>

#include "HX.AdvEditFontSizeLimits.h"
#include "HX.Strings.h"

namespace zv {

inline constexpr double kMinTypedFontSize = kaeMinFontSize;
inline constexpr double kMaxTypedFontSize = kaeMaxFontSize;

// The size to apply, or nothing when the text is no valid size (the caller
// shows "This is not a valid number!" and restores the previous text).
std::optional<double> ReadTypedFontSize(std::u16string_view text, const TFormatSettings& settings);
// The same with the live system number format.
std::optional<double> ReadTypedFontSize(std::u16string_view text);

}  // namespace zv
