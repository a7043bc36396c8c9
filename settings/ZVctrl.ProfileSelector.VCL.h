// The list of the data profiles (the profile files of the file manager's
// profiles folder), by name, with a check mark on the active one: the left
// half of the profile manager. Names are edited in place; deleting asks
// first and removes the profile files only (never the data folders).
//
// ThxDataSourceProfiles reads the profile files on the selector's refresh
// thread. Guarantees:
// - the active and the wanted profile names are snapshotted on the main
//   thread when a refresh is asked for; the refresh thread reads only that
//   snapshot, and the wanted row is selected on the main thread once the
//   rows are shown;
// - a row keeps its row id across reloads while its profile id stays (the
//   id map is shared with the refresh thread under FRowIDLock);
// - a listing that fails leaves the rows shown before.
// - a name is refused (with the warning of the edit dialog) when it is no
//   valid file name, ends with a blank or a dot, or names another profile
//   in any letter case: on Linux a rename would replace that file silently.
// Everything but LoadRowIDs runs on the main thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HXctrl.BaseSelector.h"
#include "ZV.FileMgr.h"

namespace zv {

class ThxProfileSelector;

// "A Profile name cannot contain any of the following characters:" and the
// characters on the next line.
std::u16string InvalidProfileNameWarning();
extern const char16_t* const sProfileNameExists;
// A name a profile file can carry: not empty, none of \ / : * ? " < > | or
// a control character, not "." or "..", not ending with a blank or a dot.
bool ValidProfileName(const std::string& Name);
// A profile file of the name exists, letter case ignored; Except (the
// profile's own current name, any case) does not count.
bool ProfileNameTaken(const TzvProfilesMgr& Mgr, const std::string& Name, const std::string& Except = "");
// Shows the warning for a name that cannot be used; true when it can.
bool CheckNewProfileName(const TzvProfilesMgr& Mgr, const std::string& Name, const std::string& Except);

// One shown profile.
struct TzvProfileRow {
  int64_t RowID = 0;
  TzvProfileRec Rec;
  bool Active = false;
};

class TzvProfileRows : public ThxObject {
 public:
  std::vector<TzvProfileRow> Rows;
};

class ThxDataSourceProfiles : public ThxDataSourceSelector {
 public:
  explicit ThxDataSourceProfiles(ThxProfileSelector* ParentSelector);
  ~ThxDataSourceProfiles() override;

  TzvProfilesMgr& ProfileMgr() { return FProfileMgr; }
  // The rows now shown (null before the first load).
  TzvProfileRows* Rows() const;

  void RequestRefresh(ThxSelectorRefreshOptions Options, bool Synchronous) override;
  void LoadRowIDs(ThxThread* Thread, ThxSelectorRefreshOptions Options, ThxDataSourceData& NewData,
                  int32_t SearchFlag, const std::u16string& SearchText) override;
  bool DoPrepareRowData(int Index, const std::vector<std::u16string>& FieldNames, ThxDataSet& Data) override;
  bool SaveEditedRow(ThxDataSet& Data, int64_t RowID) override;
  bool CanSelect(int Index) { return Index != 0; }

 private:
  ThxProfileSelector* FProfileSelector;
  TzvProfilesMgr FProfileMgr;
  std::mutex FRowIDLock;  // guards the three below
  int64_t FNextRowID = 0;
  std::map<std::string, int64_t> FRowIDs;  // profile id -> row id
  std::string FSnapshotActive;
  std::vector<TzvProfileRow> FLastRows;  // what a failed listing shows again
};

class ThxProfileSelector : public ThxBaseSelector {
 public:
  explicit ThxProfileSelector(ThxComponent* AOwner);
  ~ThxProfileSelector() override;

  // The file manager whose profiles are listed (the global one unless set
  // before InitSelector).
  TzvFileMgr* FileMgrOf() const { return FFileMgr; }
  void SetFileMgr(TzvFileMgr* Value) { FFileMgr = Value; }
  const std::u16string& ImageCollectionName() const { return FImageCollectionName; }
  void SetImageCollectionName(const std::u16string& Value) { FImageCollectionName = Value; }
  TzvProfilesMgr* ProfileMgr() const { return FDataSourceProfiles ? &FDataSourceProfiles->ProfileMgr() : nullptr; }
  ThxDataSourceProfiles* DataSourceProfiles() const { return FDataSourceProfiles.get(); }

  const std::string& ActiveProfile() const { return FActiveProfile; }
  void SetActiveProfile(const std::string& Value);
  const std::string& SelectedProfile() const { return FSelectedProfile; }
  void SetSelectedProfile(const std::string& Value);
  // The name the next load selects ("" none).
  const std::string& NextSelectedProfile() const { return FNextSelectedProfile; }
  // The selected rows' profiles, in list order.
  std::vector<TzvProfileRow> SelectedRows() const;

  void InitSelector() override;
  void ApplyRefreshedData(std::unique_ptr<ThxDataSourceData> Data) override;
  void DoSelChange() override;
  bool DoDeleteSelected() override;

 private:
  friend class ThxDataSourceProfiles;
  void SelectByName(const std::string& Name);

  std::unique_ptr<ThxDataSourceProfiles> FDataSourceProfiles;
  TzvFileMgr* FFileMgr = nullptr;
  std::u16string FImageCollectionName;
  std::string FActiveProfile, FSelectedProfile, FNextSelectedProfile;
};

}  // namespace zv
