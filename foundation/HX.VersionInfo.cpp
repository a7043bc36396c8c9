/*
 * Keeps version texts as bytes under normalised paths, reads them back into a process-wide record,
 * and separately packs dotted version strings into comparable integers. Loading runs from the file
 * name through an identity check to the compiled-in block, whose translation value picks the path
 * that the texts are read from. The block is built once on first use and handed out by const
 * reference or as a copy, while the record is one shared object that loading and clearing
 * overwrite without a lock.
 */
#include "HX.VersionInfo.h"

#include <sys/stat.h>

#include "HX.Strings.h"
#include "HX.SysUtils.h"

#ifndef ZV_PRODUCT_VERSION
#define ZV_PRODUCT_VERSION "0.0.0"
#endif
#ifndef ZV_PRODUCT_BUILD
#define ZV_PRODUCT_BUILD "0"
#endif

namespace zv {
namespace {

// English (United States), Unicode: the language our blocks are written in,
// and the "user's default language" this platform answers.
constexpr uint16_t kLanguageID = 0x0409;
constexpr uint16_t kCodePage = 0x04B0;

// Both storing and querying pass through here, so "\StringFileInfo\X" and "stringfileinfo\x" give
// one key; letters outside A to Z keep their case.
std::u16string NormalPath(const std::u16string& path) {
  std::u16string out;
  for (char16_t c : path) out += (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
  while (!out.empty() && out.front() == u'\\') out.erase(out.begin());
  return out;
}

ThxVersionBlock MakeOwnBlock() {
  ThxVersionBlock block;
  // Each 16-bit value goes in low byte first, giving 09 04 B0 04; the reader swaps each pair back
  // to get "040904B0", which must match the path used for the texts below.
  block.SetValue(u"\\VarFileInfo\\Translation", {kLanguageID & 0xFF, kLanguageID >> 8, kCodePage & 0xFF, kCodePage >> 8});
  const std::u16string version = Utf8ToUtf16(ZV_PRODUCT_VERSION);
  const std::u16string build = Utf8ToUtf16(ZV_PRODUCT_BUILD);
  const std::u16string texts[][2] = {{u"CompanyName", u"Zevarinthal"},
                                     {u"FileVersion", version + u"." + build},
                                     {u"LegalCopyright", u"Copyright (C) the Zevarinthal developers"},
                                     {u"ProductName", u"Zevarinthal"},
                                     {u"ProductVersion", version},
                                     {u"ProductBuild", build}};
  for (const auto& [name, value] : texts) block.SetText(u"\\StringFileInfo\\040904B0\\" + name, value);
  return block;
}

// Compares device and inode rather than names, so a relative path or a symbolic link to the
// executable also matches. A file that cannot be examined counts as not ours.
bool IsRunningProgram(const std::u16string& file_name) {
  struct stat file {}, self {};
  return stat(Utf16ToUtf8(file_name).c_str(), &file) == 0 && stat("/proc/self/exe", &self) == 0 &&
         file.st_dev == self.st_dev && file.st_ino == self.st_ino;
}

TVersionInfo& GlobalVersionInfo() {
  static TVersionInfo info;
  return info;
}

[[noreturn]] void InvalidInteger(const std::u16string& text) {
  throw EConvertError(u"'" + text + u"' is not a valid integer value");
}

uint64_t PartValue(const std::u16string& part) {
  const std::u16string text = Trim(part);
  if (text.empty()) return 0;
  if (text == u"A") return 0;
  if (text == u"B") return 1;
  // A single leading plus is accepted, but a plus with no digits after it raises.
  size_t i = text[0] == u'+' ? 1 : 0;
  if (i == text.size()) InvalidInteger(part);
  uint64_t n = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') InvalidInteger(part);
    n = n * 10 + (text[i] - u'0');
    // Checked after every digit, so a long run of digits raises before n can overflow. The largest
    // number accepted is 65533, which gives 65535.
    if (n > 0xFFFF - 2) InvalidInteger(part);  // n + 2 would spill into the next field
  }
  return n + 2;
}

}  // namespace

void ThxVersionBlock::SetValue(const std::u16string& path, std::vector<uint8_t> bytes) {
  const std::u16string key = NormalPath(path);
  // Replacing in place keeps each key unique, which lets Query stop at its first match.
  for (auto& [p, b] : entries_) {
    if (p == key) {
      b = std::move(bytes);
      return;
    }
  }
  entries_.emplace_back(key, std::move(bytes));
}

void ThxVersionBlock::SetText(const std::u16string& path, const std::u16string& text) {
  std::vector<uint8_t> bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
  SetValue(path, std::move(bytes));
}

std::optional<std::vector<uint8_t>> ThxVersionBlock::Query(const std::u16string& path) const {
  const std::u16string key = NormalPath(path);
  for (const auto& [p, b] : entries_)
    if (p == key) return b;
  return std::nullopt;
}

const ThxVersionBlock& OwnVersionBlock() {
  static const ThxVersionBlock block = MakeOwnBlock();
  return block;
}

std::optional<ThxVersionBlock> GetFileVersionBlock(const std::u16string& file_name) {
  if (IsRunningProgram(file_name)) return OwnVersionBlock();
  return std::nullopt;
}

std::optional<std::u16string> VerQueryText(const ThxVersionBlock& block, const std::u16string& sub_block) {
  auto bytes = block.Query(sub_block);
  if (!bytes) return std::nullopt;
  std::u16string text;
  // Testing i + 1 skips an odd last byte and copes with an empty value; text without a NUL simply
  // runs to the end.
  for (size_t i = 0; i + 1 < bytes->size(); i += 2) {
    char16_t c = static_cast<char16_t>((*bytes)[i] | ((*bytes)[i + 1] << 8));
    if (c == 0) break;
    text += c;
  }
  return text;
}

void GetFileVersionInfoTexts(const std::u16string& file_name, TVersionInfo& info) {
  // Reset first, so texts from an earlier load do not survive when the file has no block or lacks
  // a field.
  info = TVersionInfo{};
  auto block = GetFileVersionBlock(file_name);
  if (!block) return;
  std::u16string key;
  auto translation = block->Query(u"\\VarFileInfo\\Translation");
  if (translation && translation->size() == 4) {
    const auto& t = *translation;
    key = Format(u"%.2X%.2X%.2X%.2X", int(t[1]), int(t[0]), int(t[3]), int(t[2]));
  } else {
    key = Format(u"%.4X04B0", int(kLanguageID));
  }
  std::pair<const char16_t*, std::u16string*> fields[] = {
      {u"CompanyName", &info.CompanyName}, {u"FileVersion", &info.FileVersion},
      {u"LegalCopyright", &info.LegalCopyright}, {u"ProductName", &info.ProductName},
      {u"ProductVersion", &info.ProductVersion}, {u"ProductBuild", &info.ProductBuild}};
  for (auto& [name, target] : fields)
    if (auto value = VerQueryText(*block, u"StringFileInfo\\" + key + u"\\" + name)) *target = Trim(*value);
}

const TVersionInfo& VersionInfo() { return GlobalVersionInfo(); }

// Fills the same object that VersionInfo returns, so references already handed out see the new
// texts.
void LoadVersionInfo(const std::u16string& file_name) { GetFileVersionInfoTexts(file_name, GlobalVersionInfo()); }

void ClearVersionInfo() { GlobalVersionInfo() = TVersionInfo{}; }

uint64_t PackVersion(const std::u16string& version) {
  uint64_t packed = 0;
  size_t start = 0;
  for (int field = 0; field < 4; ++field) {
    size_t dot = version.find(u'.', start);
    std::u16string part = version.substr(start, dot == std::u16string::npos ? std::u16string::npos : dot - start);
    // Shifts are 48, 32, 16 and 0: "1.2" packs to 0x0003000400000000. Missing fields stay 0 while
    // a written 0 counts 2, so "1.2" sorts below "1.2.0".
    packed |= PartValue(part) << (48 - 16 * field);
    if (dot == std::u16string::npos) break;
    start = dot + 1;
  }
  return packed;
}

}  // namespace zv
