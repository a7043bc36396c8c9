// Printing helpers shared by the text engine's probe subcommands.
#pragma once

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "HX.AdvEditTextData.h"
#include "HX.SysUtils.h"
#include "zvprobe.h"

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

// CR and LF written as \r and \n, so that line breaks stay on one line.
inline std::string Escaped(const std::u16string& text) {
  std::string out;
  for (char c : Utf16ToUtf8(text)) {
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

// A file's bytes; a missing file is an Error.
inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error("cannot read " + path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// An RTF file as a document; a missing file or one without text is an Error.
inline std::unique_ptr<TaeTextData> LoadRTF(const std::string& path) {
  auto data = std::make_unique<TaeTextData>();
  data->SetRTF(Utf8ToUtf16(ReadBytes(path)));
  if (data->ParagraphCount() == 0) throw Error("no text in " + path);
  return data;
}

}  // namespace zv::probe
