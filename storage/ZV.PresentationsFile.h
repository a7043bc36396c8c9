// The package database: the tables every presentation, theme and schedule
// package's "main.db" holds, which the library file "PresentationLayouts.db"
// is created from as well.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zv {

class ThxSQLDB;
class IhxPleaseWaitDlg;

class ThxPresentationFile {
 public:
  // The format version that writes packages and the oldest that may read them.
  static constexpr const char* kFormatVersion = "7.3.0.11";
  static constexpr const char* kFormatVersionMin = "6.5.1.0";

  // Appends the script's lines (30 tables, then 33 indexes) to the list.
  // Collated columns say NOCASE; the caller substitutes the database's
  // collation before running it.
  static void BuildPresentationSQL(std::vector<std::u16string>& list);

  // A new package database on FileName (its folder is created, a file of
  // that name replaced), with the info row when InsertInfo. Raises on failure.
  static std::unique_ptr<ThxSQLDB> CreateDBLow(const std::string& FileName, bool InsertInfo);
  // Empties (or creates) TempPath, marks it hidden and creates an empty
  // package database "main.db" in it without the info row; its file name.
  static std::string CreateTempDB(const std::string& TempPath);
  // Stamps the database with the current format versions (row 1 of info).
  static void UpdateVersionInfo(const std::string& FileName);
  // Converts an older package database in place through the folder
  // "$conversion_temp" beside it. The converted file replaces the old one in
  // one rename, so one of them is whole at every moment; false on any
  // failure, the old file then unchanged. FormPleaseWait may be null.
  static bool ConvertDB(const std::string& DBFileName, IhxPleaseWaitDlg* FormPleaseWait);

  // Called by ConvertDB with the converted file just before it replaces the
  // old one (tests stop a conversion there).
  static std::function<void(const std::string& NewFileName)> OnBeforeReplace;
};

}  // namespace zv
