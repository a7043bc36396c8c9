// Values of the older generations' plain INI files (the version-5 settings,
// the old output options), read the way those programs read them: the
// files are decoded as ThxMemIniFile does without a byte-order mark (the
// system's ANSI code page), integers are whole decimal numbers (blanks
// around them allowed), and a value that is missing or does not convert
// gives the fallback. A Boolean is an integer other than 0.
#pragma once

#include <cstdint>
#include <string>

namespace zv {

class ThxMemIniFile;

// True, with Value, when the key holds a whole number.
bool OldIniInteger(const ThxMemIniFile& Ini, const std::u16string& Section, const std::u16string& Key,
                   int64_t& Value);
// The number cut to 32 bits as the old programs stored it.
int32_t OldIniInt(const ThxMemIniFile& Ini, const std::u16string& Section, const std::u16string& Key,
                  int32_t Fallback);
int64_t OldIniInt64(const ThxMemIniFile& Ini, const std::u16string& Section, const std::u16string& Key,
                    int64_t Fallback);
bool OldIniBool(const ThxMemIniFile& Ini, const std::u16string& Section, const std::u16string& Key, bool Fallback);

}  // namespace zv
