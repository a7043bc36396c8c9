// The renderer probe's "WxH" size argument.
#pragma once

#include <string>

#include "zvprobe.h"

namespace zv::probe {

// Splits at the first 'x': "640x360" gives w 640 and h 360. Both are already overwritten when a
// non-positive size throws.
inline void ParseSize(const std::string& text, int& w, int& h) {
  const size_t x = text.find('x');
  if (x == std::string::npos) throw Error("size must be WxH: " + text);
  w = ToInt<int>(text.substr(0, x), "width");
  h = ToInt<int>(text.substr(x + 1), "height");
  if (w <= 0 || h <= 0) throw Error("size must be positive: " + text);
}

}  // namespace zv::probe
