/*
 * Turns one INI entry into a number or flag: OldIniInteger does the strict conversion, and the
 * three typed readers wrap it and supply the fallback.
 */
#include "ZV.OldIniValues.h"

#include "HX.IniFiles.h"
#include "HX.Strings.h"

namespace zv {

bool OldIniInteger(const ThxMemIniFile& Ini, const std::u16string& Section, const std::u16string& Key,
                   int64_t& Value) {
  const std::string text = Utf16ToUtf8(Trim(Ini.ReadString(Section, Key, u"")));
  if (text.empty()) return false;
  // stoll throws on text without digits and on numbers beyond 64 bits; both count as no value.
  try {
    size_t used = 0;
    const long long v = std::stoll(text, &used, 10);
    // The whole text must be used up: "12x" stops after 2 of 3 characters and fails, leaving Value
    // as it was.
    if (used != text.size()) return false;
    Value = v;
    return true;
  } catch (...) {
    return false;
  }
}

int32_t OldIniInt(const ThxMemIniFile& Ini, const std::u16string& Section, const std::u16string& Key,
                  int32_t Fallback) {
  int64_t v = 0;
  return OldIniInteger(Ini, Section, Key, v) ? static_cast<int32_t>(v) : Fallback;
}

int64_t OldIniInt64(const ThxMemIniFile& Ini, const std::u16string& Section, const std::u16string& Key,
                    int64_t Fallback) {
  int64_t v = 0;
  return OldIniInteger(Ini, Section, Key, v) ? v : Fallback;
}

bool OldIniBool(const ThxMemIniFile& Ini, const std::u16string& Section, const std::u16string& Key, bool Fallback) {
  int64_t v = 0;
  return OldIniInteger(Ini, Section, Key, v) ? v != 0 : Fallback;
}

}  // namespace zv
