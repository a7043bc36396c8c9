/*
 * Keeps a vector of font names in case-folded order, so that one binary search serves lookup,
 * insertion and removal. Find gives the place and whether the name is there, and Add and Remove
 * act on that pair at once, before the vector changes. Loading feeds each line through Add, so a
 * file in any order or with repeats still gives a sorted list without duplicates.
 */
#include "HX.AdvEditSuperfontList.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "HX.IniFiles.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

int CompareNoCase(const std::u16string& a, const std::u16string& b) {
  UErrorCode status = U_ZERO_ERROR;
  return u_strCaseCompare(reinterpret_cast<const UChar*>(a.data()), static_cast<int32_t>(a.size()),
                          reinterpret_cast<const UChar*>(b.data()), static_cast<int32_t>(b.size()),
                          U_FOLD_CASE_DEFAULT, &status);
}

}  // namespace

std::pair<size_t, bool> ThxAdvSuperfontList::Find(const std::u16string& FontName) const {
  auto it = std::lower_bound(FFontList.begin(), FFontList.end(), FontName,
                             [](const std::u16string& a, const std::u16string& b) { return CompareNoCase(a, b) < 0; });
  // For a missing name this is where it has to go in: with Arial and Symbol in the list, Courier
  // gives 1 and false.
  const size_t index = static_cast<size_t>(it - FFontList.begin());
  return {index, it != FFontList.end() && CompareNoCase(*it, FontName) == 0};
}

void ThxAdvSuperfontList::Add(const std::u16string& FontName) {
  auto [index, found] = Find(FontName);
  if (!found) FFontList.insert(FFontList.begin() + static_cast<std::ptrdiff_t>(index), FontName);
}

void ThxAdvSuperfontList::Remove(const std::u16string& FontName) {
  auto [index, found] = Find(FontName);
  if (found) FFontList.erase(FFontList.begin() + static_cast<std::ptrdiff_t>(index));
}

bool ThxAdvSuperfontList::Contains(const std::u16string& FontName) const { return Find(FontName).second; }

void ThxAdvSuperfontList::LoadFromFile(const std::string& FileName) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(FileName, ec)) return;
  std::ifstream in(FileName, std::ios::binary);
  if (!in) return;
  // Cleared only once the file is open, so a file that cannot be opened leaves the names as they
  // were.
  FFontList.clear();
  bool first = true;
  for (std::string line; std::getline(in, line); first = false) {
    // getline cuts at LF alone; the CR of a CR LF line end would otherwise become part of the
    // name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (first && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    if (!line.empty()) Add(Utf8ToUtf16(line));
  }
}

void ThxAdvSuperfontList::SaveToFile(const std::string& FileName) const {
  std::string bytes;
  for (const auto& name : FFontList) bytes += Utf16ToUtf8(name) + "\r\n";
  // Beside and renamed over: a full disk or a kill never leaves a torn file.
  WriteFileAtomically(FileName, bytes);
}

}  // namespace zv
