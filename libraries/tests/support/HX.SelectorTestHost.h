// A selector stand-in for the tests and the probe: it answers the data
// source as the selector control does and applies each new buffer at once,
// and a data source whose loader gives fixed rows and can be held at a gate.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "HXctrl.BaseSelector.h"

namespace zv::test {

// What one load was asked for; attached to its buffer.
class TLoadRecord : public ThxObject {
 public:
  ThxSelectorRefreshOptions Options = 0;
  std::u16string SearchText;
  int Pass = 0;
};

std::string RefreshOptionsText(ThxSelectorRefreshOptions Options);

class TGatedDataSource : public ThxDataSourceSelector {
 public:
  TGatedDataSource(IhxBaseSelector* Host, bool Outline);
  ~TGatedDataSource() override;

  // The flat rows (or, in outline view, the tree) the next loads give.
  void SetRows(std::vector<int64_t> Rows);
  void SetTree(std::function<void(ThxSelectorRootNode&)> Build);
  // Loads on the refresh thread wait at the gate while it is held; the wait
  // ignores abort requests, as a loader busy in one long query does.
  void Hold();
  void Release();
  // Waits until a pass sits at the gate; false after the time.
  bool WaitHeld(int Milliseconds);
  int Passes() const;

 protected:
  void LoadRowIDs(ThxThread* Thread, ThxSelectorRefreshOptions Options, ThxDataSourceData& NewData,
                  int32_t SearchFlag, const std::u16string& SearchText) override;

 private:
  mutable std::mutex FLock;
  std::condition_variable FChanged;
  bool FHeld = false;
  int FWaiting = 0;
  int FPasses = 0;
  std::vector<int64_t> FRows;
  std::function<void(ThxSelectorRootNode&)> FBuild;
};

class TSelectorTestHost : public IhxBaseSelector {
 public:
  explicit TSelectorTestHost(std::string Name = "TestSelector") : FName(std::move(Name)) {}

  ThxDataSourceSelector* Source = nullptr;
  std::u16string Search;
  int32_t Flag = 0;
  int32_t Library = 1;
  int64_t Collection = 1;
  ThxCollectionLoadContext LoadCtx = clcAll;
  std::set<int> Selected;
  int Focused = 0;
  bool IsDestroying = false;
  // One line per applied buffer: "applied: options=data|sort ids=1,2".
  std::vector<std::string> Applied;
  std::vector<std::string> Posted;
  int Refreshes = 0;
  int Reapplied = 0;

  std::string ComponentName() const override { return FName; }
  bool Destroying() const override { return IsDestroying; }
  std::u16string SearchText() const override { return Search; }
  int32_t SearchFlag() const override { return Flag; }
  int32_t LibraryID() const override { return Library; }
  int64_t CollectionID() const override { return Collection; }
  ThxCollectionLoadContext CollectionLoadCtx() const override { return LoadCtx; }
  void DoBeforeDataChange() override {}
  void GetSettingsIDs(int64_t& SettingsID, int64_t& LayoutID) override { SettingsID = LayoutID = Collection; }
  int64_t LastRestoredSettingsID() const override { return Collection; }
  void LoadSortSettings(std::u16string&, ThxSortOrder&) override {}
  void LoadLayoutSettings() override {}
  void SetActiveLayoutSortColumn(const std::u16string&, ThxSortOrder) override {}
  void InitLocator() override {}
  void RefreshData() override { ++Refreshes; }
  void RefreshSort() override { ++Refreshes; }
  void DataChanged(std::unique_ptr<ThxDataSourceData> NewData) override;
  void PostMessage(uint32_t Msg, int64_t, int64_t) override { Posted.push_back(std::to_string(Msg)); }
  void BeginUpdate() override {}
  void EndUpdate() override {}
  std::vector<int64_t> SelectedRowIDs() override;
  void ReapplyData(const std::vector<int64_t>*) override { ++Reapplied; }
  bool IsSelected(int Index) const override { return Selected.count(Index) > 0; }
  void SetSelected(int Index, bool Value) override;
  int ItemIndex() const override { return Focused; }
  void SetSelectedIndex(int Index) override;
  void SetSelectedIndexLow(int Index) override { Focused = Index; }
  void ClearSelection() override { Selected.clear(); }
  void ScrollIntoViewTop(int) override {}
  void UpdateLocatorValue() override {}

 private:
  std::string FName;
};

// Runs queued main-thread calls until the data source's thread is idle and
// nothing more arrives for a moment.
void Drain(ThxDataSourceSelector& Source);

}  // namespace zv::test
