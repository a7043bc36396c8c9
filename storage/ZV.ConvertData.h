// The two converters of a profile's data: TzvConvertMain for the library
// data folder (the fourteen library files) and TzvConvertProfile for the
// profile's options data folder (the five output settings files, alerts and
// service intervals). Both take their folders from the profile and run
// through the framework of TzvConvertBase.
//
// The library's in-place upgrade steps run by data version after the copy
// into fresh databases; a failing step fails the whole upgrade before the
// live folder is touched. The demo-content fixes of very old songs come
// from a higher layer through the registration below; with nothing
// registered that step fails with a message naming it. The import of the older generation's Paradox tables raises
// until a Paradox table reader exists, so that it never reports empty
// databases as imported data.
//
// Creating the settings files of an older generation's import needs the
// default themes and the options window's copy of the old options, which
// live in higher layers: they register TzvOldOptionsImportMethod; an import
// with nothing registered raises EzvServiceMissing naming what to register.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "ZV.PresentationsFileConvert.h"

namespace zv {

class TzvFileMgr;
class TzvProfile;
class ThxDataSet;
class ThxSQLDB;

// The demo-content helper's part in upgrading songs older than 6.2.2.0.
class IzvDemoContentFixes {
 public:
  virtual ~IzvDemoContentFixes() = default;
  // Mends an old demo song in place (its song and words rows) and adds the
  // numbers of the content packages it belongs to; true when it changed.
  virtual bool FixOldSongs(ThxDataSet& Song, ThxDataSet& Words, std::vector<int64_t>& Packages) = 0;
  // Records content package Number as installed in DataPath at When.
  virtual void SetInstalled(const std::string& DataPath, int64_t Number, double When) = 0;
};
void RegisterDemoContentFixes(std::shared_ptr<IzvDemoContentFixes> Fixes);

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
  bool UpdateData() override;
  bool ConvertData() override;

 private:
  // The given library files of DataPath with journal and synchronous
  // writes off, as every conversion step writes into a throw-away copy.
  static std::unique_ptr<ThxSQLDB> OpenFastDB(const std::string& DataPath, std::initializer_list<int> FileTypes);
  // Each step answers false on failure, its reason in FErrorResult.
  bool UpdateSongSlideUIDs(uint64_t DataVersion);
  bool PurgeOrphanPresentations();
  bool RebuildSearchKeys();
  bool RequestMediaInfo();
  // Counts every changed row of DB into the progress.
  void CountRowsAsProgress(ThxSQLDB& DB);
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
