#include "HX.OptionsFile.h"

#include <sys/stat.h>

namespace zv {
namespace {

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// The integer forms INI readers accept: [+|-]decimal, 0x or $ hexadecimal
// (the 32-bit pattern, so "0xFFFFFFFF" is -1).
bool ParseInteger(const std::u16string& text, int32_t& value) {
  size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  int base = 10;
  if (text.compare(i, 2, u"0x") == 0 || text.compare(i, 2, u"0X") == 0) {
    base = 16;
    i += 2;
  } else if (i < text.size() && text[i] == u'$') {
    base = 16;
    ++i;
  }
  if (i >= text.size()) return false;
  uint64_t n = 0;
  for (; i < text.size(); ++i) {
    int d = base == 16 ? HexDigit(text[i]) : (text[i] >= u'0' && text[i] <= u'9' ? text[i] - u'0' : -1);
    if (d < 0) return false;
    n = n * base + d;
    if (n > (base == 16 ? 0xFFFFFFFFull : 0x80000000ull)) return false;
  }
  if (base == 10) {
    if (!negative && n > 0x7FFFFFFF) return false;
    value = negative ? static_cast<int32_t>(-static_cast<int64_t>(n)) : static_cast<int32_t>(n);
  } else {
    uint32_t bits = static_cast<uint32_t>(n);
    value = static_cast<int32_t>(negative ? 0u - bits : bits);
  }
  return true;
}

}  // namespace

ThxOptionsFile::ThxOptionsFile(const std::string& file_name, bool force_create)
    : FIniFile(std::make_unique<ThxMemIniFile>(file_name, ThxIniEncoding::UTF8)), FFileName(file_name) {
  struct stat st {};
  if (force_create && ::stat(file_name.c_str(), &st) != 0) FIniFile->UpdateFile();
}

void ThxOptionsFile::SaveChanges() { FIniFile->UpdateFile(); }

bool ThxOptionsFile::ValueExists(const std::u16string& key) const { return FIniFile->ValueExists(FTree, key); }

int32_t ThxOptionsFile::ReadInteger(const std::u16string& key, int32_t default_value) const {
  int32_t value = 0;
  return ParseInteger(FIniFile->ReadString(FTree, key, u""), value) ? value : default_value;
}

std::u16string ThxOptionsFile::ReadString(const std::u16string& key, const std::u16string& default_value) const {
  return FIniFile->ReadString(FTree, key, default_value);
}

void ThxOptionsFile::WriteString(const std::u16string& key, const std::u16string& value) {
  FIniFile->WriteString(FTree, key, value);
}

}  // namespace zv
