// The two converters of a profile's data: TzvConvertMain for the library
// data folder (the fourteen library files) and TzvConvertProfile for the
// profile's options data folder (the five output settings files, alerts and
// service intervals). Both take their folders from the profile and run
// through the framework of TzvConvertBase.
//
// Creating the settings files of an older generation's import needs the
// default themes and the options window's copy of the old options, which
// live in higher layers: they register TzvOldOptionsImportMethod; an import
// with nothing registered raises EzvServiceMissing naming what to register.
#pragma once

#include <functional>
#include <string>

#include "ZV.PresentationsFileConvert.h"

namespace zv {

class TzvFileMgr;
class TzvProfile;

// Writes the settings file of profile index 0-4 as FileName: the default
// theme of that output, with the older generation's options of the profile
// copied into it. True on success.
using TzvOldOptionsImportMethod =
    std::function<bool(TzvFileMgr* FileMgr, TzvProfile& Profile, int Index, const std::string& FileName)>;
void RegisterOldOptionsImport(TzvOldOptionsImportMethod Method);

class TzvConvertMain : public TzvConvertBase {
 public:
  TzvConvertMain(TzvFileMgr* FileMgr, TzvProfile* Profile);

 protected:
  std::string GetItems(int Index) const override;
  int GetItemCount() const override;
  bool HasOldData() const override;
  bool CreateNewDB(int Index, const std::string& FileName, TzvDatabaseConvertType ConvertType) override;
};

class TzvConvertProfile : public TzvConvertBase {
 public:
  TzvConvertProfile(TzvFileMgr* FileMgr, TzvProfile* Profile);
  // The kind determined before the older-data adjustment.
  TzvDatabaseConvertType PureConvertType() const { return FPureConvertType; }

 protected:
  std::string GetItems(int Index) const override;
  int GetItemCount() const override;
  bool HasOldData() const override;
  TzvDatabaseConvertType DetermineConvertType() override;
  bool CreateNewDB(int Index, const std::string& FileName, TzvDatabaseConvertType ConvertType) override;
  bool UpdateData() override;
  bool ConvertDatabases(TzvDatabaseConvertType ConvertType) override;

 private:
  std::string OptionsPath() const;
  TzvDatabaseConvertType FPureConvertType = ctNone;
};

}  // namespace zv
