// The range of text sizes, in points, that the text engine lays out. Every
// path that sets a size from outside input or steps one (a typed size, the
// grow and shrink commands) holds the result inside it, so that a size the
// engine refuses to lay out never reaches a text.
#pragma once

namespace zv {

inline constexpr double kaeMinFontSize = 1;
inline constexpr double kaeMaxFontSize = 1638;

}  // namespace zv
