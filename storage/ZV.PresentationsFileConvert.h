// The table-copy engine of the data conversion: a freshly created database
// attaches its older version and receives, for every table both have, the
// columns both have (or, when both schemas are equal, the whole old file).
// The package-database conversion drives it on its own; the data-folder
// conversion builds on the same object.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zv {

class IhxPleaseWaitDlg;

// What a data folder or a package database needs before it can be used.
enum TzvDatabaseConvertType : int {
  ctNone = 0,
  ctNoDB = 1,
  ctConvertOldData = 2,
  ctConvertUP = 3,
  ctConvertBlock = 4,
  ctConvertUpgradeReq = 5,
  ctConvertFIX = 6,
  ctConvertLocale = 7,
};
// "ctConvertUP" and so on; empty outside the range.
const char* ConvertTypeName(TzvDatabaseConvertType type);

// One table copied column-wise: the common columns, each double-quoted,
// joined by ", ".
struct TzvCommonMap {
  std::u16string TableName;
  std::u16string Fields;
};

// One database to copy; no map means the whole file is copied.
struct TzvConvertItem {
  std::string SrcDBName;
  std::string DstDBName;
  std::unique_ptr<std::vector<TzvCommonMap>> CommonMap;
};

class TzvConvertBase {
 public:
  using ProgressEvent = std::function<void(TzvConvertBase& sender)>;

  // Neither a file manager nor a profile is needed by the copy engine.
  TzvConvertBase() = default;
  virtual ~TzvConvertBase() = default;
  TzvConvertBase(const TzvConvertBase&) = delete;
  TzvConvertBase& operator=(const TzvConvertBase&) = delete;

  const std::string& TempPath() const { return FTempPath; }
  // Appends a path delimiter; an empty path stays empty.
  void SetTempPath(const std::string& folder);

  const std::u16string& ProgressText() const { return FProgressText; }
  void SetProgressText(const std::u16string& text);
  int64_t Progress() const { return FProgress; }
  void SetProgress(int64_t value);
  int64_t ProgressMax() const { return FProgressMax; }
  void SetProgressMax(int64_t value);
  // Receives every progress change; not owned, may be null.
  void SetForm(IhxPleaseWaitDlg* form) { FForm = form; }
  ProgressEvent OnProgress;

  const std::vector<TzvConvertItem>* ConvertList() const { return FConvertList.get(); }

  // Plans the copy of SrcFile into DstFile; nothing happens unless both exist.
  void UpdateConvertList(const std::string& SrcFile, const std::string& DstFile);
  // Runs the planned copies in order.
  void CopyDataIfNeeded();

 private:
  void DoProgress();

  IhxPleaseWaitDlg* FForm = nullptr;
  std::string FTempPath;
  std::unique_ptr<std::vector<TzvConvertItem>> FConvertList;
  std::u16string FProgressText;
  int64_t FProgress = 0;
  int64_t FProgressMax = 0;
  int64_t FProgressMarker = 0;
};

}  // namespace zv
