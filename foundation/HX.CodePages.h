// Text in 8-bit code pages through ICU converters. The system's ANSI code
// page is Windows-1252 on Linux, where no such setting exists.
#pragma once

#include <string>
#include <string_view>

namespace zv {

constexpr int kSystemAnsiCodePage = 1252;

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);
// Decodes bytes of a Windows code page (1252, 1251, 932 ...). Bytes the code
// page lacks become U+FFFD. Raises for a code page ICU does not know.
std::u16string CodePageToUtf16(std::string_view bytes, int code_page);
// Encodes; characters the code page lacks become "?".
std::string Utf16ToCodePage(std::u16string_view text, int code_page);

inline std::u16string AnsiToUtf16(std::string_view bytes) { return CodePageToUtf16(bytes, kSystemAnsiCodePage); }
inline std::string Utf16ToAnsi(std::u16string_view text) { return Utf16ToCodePage(text, kSystemAnsiCodePage); }

}  // namespace zv
