// The list of the alert templates of one alert type (live, fold-back,
// alternate), by name, over the profile's "Alerts.db": used by the alert
// manager and the message list frames. Names are edited in place; a name
// another template of the type has (in any case) is refused with a warning
// and the old name stays.
//
// ThxDataSourceAlerts loads the row ids on the selector's refresh thread
// over a connection of its own; ThxAlertSelector is the control. Guarantees:
// - the list follows the table: a change by another connection, process or
//   computer reaches the list through the revision monitor of ("alert",
//   alert type) and reloads it; the check after a load only reads, in a
//   transaction that is always rolled back;
// - the refresh thread and the main thread share only the revision fields,
//   under the selector's revision lock;
// - an edit of a row deleted meanwhile refreshes the list instead of
//   storing a new template.
// Everything but LoadRowIDs runs on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "HX.Sync.h"
#include "HXctrl.BaseSelector.h"
#include "ZV.AlertTypes.h"

namespace zv {

class ThxSQLDB;
class ThxAlertSelector;

// "This alert name already exists.  Please try a different name."
extern const char16_t* const sAlertNameExists;
// "Are you sure you want to delete this alert?"
extern const char16_t* const sDeleteAlertQuestion;

class ThxDataSourceAlerts : public ThxDataSourceSelector {
 public:
  // Opens "Alerts.db" in OptionsPath (the profile's shared options folder).
  ThxDataSourceAlerts(ThxAlertSelector* ParentSelector, ThxAlertType AlertType, const std::string& OptionsPath);
  // Ends the refresh thread, then removes the monitors before the
  // connection closes.
  ~ThxDataSourceAlerts() override;

  ThxSQLDB* DB() const { return FDB.get(); }
  // Guarded by the selector's revision lock.
  int64_t LastRevision() const { return FLastRevision; }

  void LoadRowIDs(ThxThread* Thread, ThxSelectorRefreshOptions Options, ThxDataSourceData& NewData,
                  int32_t SearchFlag, const std::u16string& SearchText) override;
  bool DoPrepareRowData(int Index, const std::vector<std::u16string>& FieldNames, ThxDataSet& Data) override;
  bool SaveEditedRow(ThxDataSet& Data, int64_t RowID) override;
  void RevisionChanged(int64_t Tag, int64_t NewRevision) override;

 private:
  ThxAlertSelector* FParentSelector;
  std::unique_ptr<ThxSQLDB> FDB;
  ThxAlertType FAlertType;
  int64_t FLastRevision = 0;
};

class ThxAlertSelector : public ThxBaseSelector {
 public:
  explicit ThxAlertSelector(ThxComponent* AOwner);
  ~ThxAlertSelector() override;

  ThxAlertType AlertType() const { return FAlertType; }
  void SetAlertType(ThxAlertType Value) { FAlertType = Value; }
  // The folder of "Alerts.db" (the file manager's shared options folder of
  // the active profile unless set).
  const std::string& OptionsPath() const { return FOptionsPath; }
  void SetOptionsPath(const std::string& Value) { FOptionsPath = Value; }
  // None before the selector is initialised.
  ThxSQLDB* DB() const;
  ThxDataSourceAlerts* DataSourceAlerts() const { return FDataSourceAlerts.get(); }
  ThxCriticalSection& RevisionLock() { return FRevisionLock; }
  // A load read a revision that is not monitored yet (RevisionLock).
  bool FRevisionChanged = false;

  // Refreshes with that one template selected and scrolled into view.
  void SelectAlert(int64_t RowID);

  void InitSelector() override;
  void ApplyRefreshedData(std::unique_ptr<ThxDataSourceData> Data) override;
  bool DoDeleteSelected() override;

 private:
  void CheckRevision();

  std::unique_ptr<ThxDataSourceAlerts> FDataSourceAlerts;
  ThxAlertType FAlertType = ThxAlertType::atLive;
  std::string FOptionsPath;
  ThxCriticalSection FRevisionLock;
  bool FScrollToSelection = false;
};

}  // namespace zv
