// The package database: the tables every presentation, theme and schedule
// package's "main.db" holds, which the library file "PresentationLayouts.db"
// is created from as well.
#pragma once

#include <string>
#include <vector>

namespace zv {

class ThxPresentationFile {
 public:
  // The format version that writes packages and the oldest that may read them.
  static constexpr const char* kFormatVersion = "7.3.0.11";
  static constexpr const char* kFormatVersionMin = "6.5.1.0";

  // Appends the script's lines (30 tables, then 33 indexes) to the list.
  // Collated columns say NOCASE; the caller substitutes the database's
  // collation before running it.
  static void BuildPresentationSQL(std::vector<std::u16string>& list);
};

}  // namespace zv
