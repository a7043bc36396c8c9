// The version block of our programs and the packed form of dotted versions.
// Our programs carry their version block compiled in; on this platform no
// other file has one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zv {

struct TVersionInfo {
  std::u16string CompanyName;
  std::u16string FileVersion;
  std::u16string LegalCopyright;
  std::u16string ProductName;
  std::u16string ProductVersion;
  std::u16string ProductBuild;
};

// A version block: values under sub-block paths ("\VarFileInfo\Translation",
// "\StringFileInfo\040904B0\ProductName"). Paths compare without regard to
// ASCII case, and a leading "\" is optional.
class ThxVersionBlock {
 public:
  void SetValue(const std::u16string& path, std::vector<uint8_t> bytes);
  void SetText(const std::u16string& path, const std::u16string& text);  // stored as UTF-16LE with its NUL
  std::optional<std::vector<uint8_t>> Query(const std::u16string& path) const;

 private:
  std::vector<std::pair<std::u16string, std::vector<uint8_t>>> entries_;
};

// The block compiled into this program.
const ThxVersionBlock& OwnVersionBlock();
// The version block of a file: our own running program's for its file,
// none for any other file.
std::optional<ThxVersionBlock> GetFileVersionBlock(const std::u16string& file_name);

// A text value of the block (its terminating NUL dropped); none when the
// path does not exist.
std::optional<std::u16string> VerQueryText(const ThxVersionBlock& block, const std::u16string& sub_block);

// Clears Info and fills it from the file's block (trimmed texts); stays
// empty when the file has none.
void GetFileVersionInfoTexts(const std::u16string& file_name, TVersionInfo& info);

// The process-wide record of the program's own version: filled once at
// start-up by LoadVersionInfo (before other threads exist), cleared at the end.
const TVersionInfo& VersionInfo();
void LoadVersionInfo(const std::u16string& file_name);
void ClearVersionInfo();

// Four 16-bit fields, first dotted part highest. A part "A" counts 0, "B" 1,
// a number n counts n + 2, an empty part 0; parts beyond the fourth are
// ignored. A part that is no number, or whose n + 2 does not fit 16 bits,
// raises EConvertError.
uint64_t PackVersion(const std::u16string& version);

}  // namespace zv
