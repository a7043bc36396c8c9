/*
 * Checks UTF-8 by decoding it by hand, and converts between UTF-16 and 8-bit code pages through
 * ICU. Each conversion opens its own converter, which closes itself on return or exception, so no
 * state is shared between calls. Empty input returns before a converter is opened, so it raises
 * nothing even for an unknown code page.
 */
#include "HX.CodePages.h"

#include <unicode/ucnv.h>

#include <memory>

#include "HX.SysUtils.h"

namespace zv {
namespace {

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter Open(int code_page) {
  const std::string name = code_page == 65001 ? "UTF-8" : "windows-" + std::to_string(code_page);
  UErrorCode err = U_ZERO_ERROR;
  Converter conv(ucnv_open(name.c_str(), &err));
  if (U_FAILURE(err) || !conv) {
    // ICU names the East Asian code pages by their IBM numbers.
    err = U_ZERO_ERROR;
    conv.reset(ucnv_open(("cp" + std::to_string(code_page)).c_str(), &err));
  }
  if (U_FAILURE(err) || !conv) throw Exception("Unsupported code page " + std::to_string(code_page));
  return conv;
}

}  // namespace

bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t len;
    char32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    // Checked before the continuation bytes are read, so a sequence cut off at the end is refused
    // without reading past it.
    if (i + len > n) return false;
    for (size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: C3 A9 gives 3, then 0xE9.
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Refuses overlong forms (C0 80 decodes to 0, which needs one byte), surrogates (ED A0 80
    // gives 0xD800) and values above 0x10FFFF, which the lead bytes F5 to F7 would otherwise let
    // through.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

std::u16string CodePageToUtf16(std::string_view bytes, int code_page) {
  if (bytes.empty()) return {};
  Converter conv = Open(code_page);
  // Two units for each byte and room for a terminator; a result that still did not fit would be an
  // ICU failure and raise. The string is cut to the real length afterwards.
  std::u16string out(bytes.size() * 2 + 2, u'\0');
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = ucnv_toUChars(conv.get(), reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                            bytes.data(), static_cast<int32_t>(bytes.size()), &err);
  if (U_FAILURE(err)) throw Exception("Cannot decode text in code page " + std::to_string(code_page));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string Utf16ToCodePage(std::u16string_view text, int code_page) {
  if (text.empty()) return {};
  Converter conv = Open(code_page);
  UErrorCode err = U_ZERO_ERROR;
  ucnv_setSubstChars(conv.get(), "?", 1, &err);
  // A converter that refuses "?" keeps its own substitute; without the reset, the conversion below
  // would not run.
  err = U_ZERO_ERROR;
  std::string out(text.size() * 4 + 4, '\0');
  int32_t n = ucnv_fromUChars(conv.get(), out.data(), static_cast<int32_t>(out.size()),
                              reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), &err);
  if (U_FAILURE(err)) throw Exception("Cannot encode text in code page " + std::to_string(code_page));
  out.resize(static_cast<size_t>(n));
  return out;
}

}  // namespace zv
