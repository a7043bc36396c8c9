// The compatibility fonts ("superfonts"): fonts whose characters keep
// their own font where the text engine otherwise replaces fonts, so that
// symbol and legacy 8-bit fonts still show the right glyphs. The list is
// kept in kCompatibilityFontsFileName in the computer's settings folder,
// one font name a line (UTF-8).
#pragma once

#include <string>
#include <vector>

namespace zv {

inline constexpr const char* kCompatibilityFontsFileName = "CompatibilityFonts.dat";

// Sorted, case-insensitive, without duplicates.
class ThxAdvSuperfontList {
 public:
  // A name already present in any letter case is ignored.
  void Add(const std::u16string& FontName);
  void Remove(const std::u16string& FontName);
  bool Contains(const std::u16string& FontName) const;
  int32_t Count() const { return static_cast<int32_t>(FFontList.size()); }
  const std::u16string& GetItem(int32_t Index) const { return FFontList.at(static_cast<size_t>(Index)); }
  void Clear() { FFontList.clear(); }
  void Assign(const ThxAdvSuperfontList& Source) { FFontList = Source.FFontList; }
  void AssignToStrings(std::vector<std::u16string>& Dest) const { Dest = FFontList; }
  // A missing file leaves the list as it is.
  void LoadFromFile(const std::string& FileName);
  // Raises zv::Exception when the file cannot be written.
  void SaveToFile(const std::string& FileName) const;

 private:
  // The place of the name in the sorted list, and whether it is there.
  std::pair<size_t, bool> Find(const std::u16string& FontName) const;
  std::vector<std::u16string> FFontList;
};

}  // namespace zv
