// Printing helpers shared by the text engine's probe subcommands.
#pragma once

#include <cstdio>
#include <string>

#include "HX.AdvEditTextData.h"
#include "HX.SysUtils.h"

namespace zv::probe {

// A number as the C library's %g writes it.
inline std::string G(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

// Text with the paragraph and line separators and the object placeholder
// shown as visible marks.
inline std::string Shown(const std::u16string& text) {
  std::u16string t;
  for (char16_t c : text) {
    if (c == kParaSeparator)
      t += u"\u00B6";
    else if (c == kLineSeparator)
      t += u"\u21B5";
    else if (c == kObjectPlaceholder)
      t += u"\u00A4";
    else
      t += c;
  }
  return Utf16ToUtf8(t);
}

}  // namespace zv::probe
