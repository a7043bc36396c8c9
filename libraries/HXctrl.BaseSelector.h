// The data half of every selector: saved view states, the data buffers a
// selector shows, and the data source that loads them.
//
// A data source loads the rows to show as 64-bit row ids (or an outline tree)
// into a fresh buffer on its own refresh thread, "SelectorRefreshData:" and
// the selector's name; the finished buffer replaces the shown one on the main
// thread. Requests carry generations: only the newest request's pass
// publishes, and a stale pass's buffer is freed. Everything but the loader
// runs on the main thread. The selector control is reached only through
// IhxBaseSelector, so this unit has no window code.
//
// Names some callers use for the same operations: LoadRowData is
// PrepareRowData, LoadMeasureRowData is GetVarRowData.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "HX.Base.h"
#include "HX.DataSourceDataBase.h"
#include "HX.LibraryConsts.h"
#include "HX.MsgHandler.h"
#include "HX.SelectorNodes.h"
#include "HX.Thread.h"
#include "Platform.VirtualKeys.h"

namespace zv {

class ThxDataSet;
class ThxDataSourceSelector;

// A position that survives a reload.
struct ThxSelectorBookMark {
  int Index = 0;  // 1-based; 0 none, -1 no position at all
  int64_t RowID = 0;
  std::u16string Field;
  ThxSortOrder SortOrder = soAscending;
  bool Selection = false;
};

// One saved view state, keyed by a collection's row id or a shared key.
class ThxSelectorState : public ThxObject {
 public:
  ThxSelectorState();
  ~ThxSelectorState() override;
  static std::unique_ptr<ThxSelectorState> Clone(const ThxSelectorState& Source);
  void Assign(const ThxSelectorState& Source);

  int64_t RecID = -1;
  std::unique_ptr<ThxBucketList> SelectedRecIDs;
  ThxSelectorBookMark ScrollBookMark;
  ThxSelectorBookMark SelectedBookMark;
  int ScrollOffset = 0;
  int ScrollIndex = 0;
};

class ThxSelectorStates : public ThxObject {
 public:
  int Count() const { return int(FList.size()); }
  // An index outside 0..Count-1 raises EListError.
  ThxSelectorState* Items(int Index) const;
  void SetItems(int Index, std::unique_ptr<ThxSelectorState> State);
  ThxSelectorState* Add();
  ThxSelectorState* Add(std::unique_ptr<ThxSelectorState> State);
  void Delete(int Index);
  int IndexOf(int64_t RecID) const;

 private:
  void CheckIndex(int Index) const;
  std::vector<std::unique_ptr<ThxSelectorState>> FList;
};

// One data buffer of a data source.
class ThxDataSourceData : public ThxDataSourceDataBase {
 public:
  ThxDataSourceData(ThxDataSourceSelector* Parent, bool UseNodes);
  // The parent frees ExtraData.
  ~ThxDataSourceData() override;

  ThxDataSourceSelector* Parent() const { return FParent; }
  // Unique for the process's life: caches made for one buffer never match
  // a later buffer at the same address.
  uint64_t Serial() const { return FSerial; }
  ThxSelectorRootNode* RootNode() const {
    return static_cast<ThxSelectorRootNode*>(ThxDataSourceDataBase::RootNode());
  }
  ThxCollectionLoadContext LoadContext() const { return ThxCollectionLoadContext(CollectionLoadCtx); }
  void SetLoadContext(ThxCollectionLoadContext Value) { CollectionLoadCtx = uint8_t(Value); }

 private:
  ThxDataSourceSelector* FParent;
  uint64_t FSerial;
};

enum ThxSelectorRefreshOption : uint8_t { sroData = 1, sroCollection = 2, sroSort = 4, sroSearch = 8 };
using ThxSelectorRefreshOptions = uint8_t;

enum class ThxLookupGroupNavOp { noPrev, noNext, noClear };

// Message numbers the data sources send or receive.
constexpr uint32_t WM_SELECTOR_RELOAD = 36868;            // reload a selector's data
constexpr uint32_t WM_SELECTOR_REVISION_CHANGED = 36869;  // a monitored table's revision changed
constexpr uint32_t WM_SELECTOR_SCHEDULE_CHANGED = 36910;  // restart the refresh thread

// What a data source asks of its selector control. Item indexes are 1-based
// (0: none).
class IhxBaseSelector {
 public:
  virtual ~IhxBaseSelector() = default;

  virtual std::string ComponentName() const = 0;
  virtual bool Destroying() const = 0;

  // The parameters of the next load.
  virtual std::u16string SearchText() const = 0;
  virtual int32_t SearchFlag() const = 0;
  virtual int32_t LibraryID() const = 0;
  virtual int64_t CollectionID() const = 0;
  virtual ThxCollectionLoadContext CollectionLoadCtx() const = 0;

  // Saved settings of the library and collection.
  virtual void DoBeforeDataChange() = 0;
  virtual void GetSettingsIDs(int64_t& SettingsID, int64_t& LayoutID) = 0;
  virtual int64_t LastRestoredSettingsID() const = 0;
  virtual void LoadSortSettings(std::u16string& SortField, ThxSortOrder& SortOrder) = 0;
  virtual void LoadLayoutSettings() = 0;
  virtual void SetActiveLayoutSortColumn(const std::u16string& SortField, ThxSortOrder SortOrder) = 0;
  virtual void InitLocator() = 0;

  virtual void RefreshData() = 0;
  virtual void RefreshSort() = 0;
  // Takes the new buffer; the control applies it (now or when unlocked)
  // through ThxDataSourceSelector::SetData.
  virtual void DataChanged(std::unique_ptr<ThxDataSourceData> NewData) = 0;
  virtual void PostMessage(uint32_t Msg, int64_t wParam, int64_t lParam) = 0;

  // Selection and focus.
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  virtual std::vector<int64_t> BuildSelectionList() = 0;
  // With no list the selection is kept as it is.
  virtual void ReapplyData(const std::vector<int64_t>* SelectionList) = 0;
  virtual bool IsSelected(int Index) const = 0;
  virtual void SetSelected(int Index, bool Value) = 0;
  virtual int ItemIndex() const = 0;
  virtual void SetSelectedIndex(int Index) = 0;
  virtual void SetSelectedIndexLow(int Index) = 0;
  virtual void ClearSelection() = 0;
  virtual void ScrollIntoViewTop(int Index) = 0;
  virtual void UpdateLocatorValue() = 0;
};

class ThxDataSourceSelector : public ThxObject {
 public:
  ThxDataSourceSelector(IhxBaseSelector* ParentSelector, bool OutlineView);
  // Aborts a running load and waits for it to end (a long wait is logged);
  // results queued for the main thread are dropped.
  ~ThxDataSourceSelector() override;
  ThxDataSourceSelector(const ThxDataSourceSelector&) = delete;
  ThxDataSourceSelector& operator=(const ThxDataSourceSelector&) = delete;

  IhxBaseSelector* Selector() const { return FSelector; }
  ThxDataSourceData* Data() const { return FData.get(); }
  // The control's apply step: the new buffer replaces the shown one.
  void SetData(std::unique_ptr<ThxDataSourceData> NewData);
  // The buffer parked while the control is locked.
  std::unique_ptr<ThxDataSourceData>& NewData() { return FNewData; }
  bool OutlineView() const { return FOutlineView; }
  const std::u16string& SortField() const { return FSortField; }
  ThxSortOrder SortOrder() const { return FSortOrder; }
  void SetSortField(const std::u16string& Value);
  void SetSortOrder(ThxSortOrder Value);
  // Named caches of derived data sources, freed with the data source.
  std::vector<std::pair<std::u16string, std::unique_ptr<ThxObject>>>& BufferList() { return FBufferList; }

  // Virtual operations, in slot order.
  virtual void RequestRefresh(ThxSelectorRefreshOptions Options, bool Synchronous);
  virtual int RecordCount() const;
  virtual void LoadRowIDs(ThxThread* Thread, ThxSelectorRefreshOptions Options, ThxDataSourceData& NewData,
                          int32_t SearchFlag, const std::u16string& SearchText);
  virtual void SetSort(const std::u16string& SortField, ThxSortOrder SortOrder);
  virtual int GetRecType(int Index);
  virtual bool BeginVarDims(const std::vector<std::u16string>& FieldNames, void* Canvas);
  virtual bool GetVarRowData(int Index, ThxDataSet& Data);
  virtual void EndVarDims();
  virtual bool SaveEditedRow(ThxDataSet& Data, int64_t RowID);
  virtual void DoPrepareBegin();
  virtual void DoPrepareEnd();
  virtual void GetWordWrapData(int Index, std::vector<uint8_t>& Data);
  virtual void DoValidateRowData(int Index);
  virtual bool DoPrepareRowData(int Index, const std::vector<std::u16string>& FieldNames, ThxDataSet& Data);
  virtual void GetBookMark(int Index, ThxSelectorBookMark& BookMark);
  virtual int FindBookMarkIndex(const ThxSelectorBookMark& M, const ThxDataSourceData* Old,
                                const ThxDataSourceData& New);
  virtual void RevisionChanged(int64_t Tag, int64_t NewRevision);
  virtual void FreeExtraData(ThxDataSourceData& Data);
  virtual int GetMaxDepth() const;
  virtual int GetItemDepth(int Index) const;
  virtual int GetChildCount(int Index) const;
  virtual bool HasButton(int Index) const;
  virtual bool FirstItemIsLastChild() const;
  virtual bool IsLastChild(int Index) const;
  virtual bool LookUpValue(int Cell, std::u16string& Text, int& NewCaretPosition);
  virtual void ValidateData(std::u16string& Text, std::u16string& FormatMap, int& CaretPosition);
  virtual void UpdateLocatorValue();
  virtual void GroupNavigate(ThxLookupGroupNavOp NavOp);
  virtual int64_t GetRowID(int Index) const;
  virtual int GetLastItemIndex(int Index) const;
  virtual bool IsExpanded(int Index) const;
  virtual bool ExpandCollapseAllItems(bool Collapse);
  virtual bool ExpandCollapseItem(int Index);
  virtual void SelectNodeIfChildrenSelected(ThxSelectorNode* Node);
  virtual bool CanSelect(int Index) const;
  virtual bool CanMultiSelect(int Index, platform::TShiftState Shift) const;
  virtual void IncludeIdsInCollection(const ThxInt64List& Ids, int64_t CollectionID);
  virtual void ExcludeIdsInCollection(const ThxInt64List& Ids, int64_t CollectionID);

  void RefreshData();
  void RefreshSort();
  // The 1-based index of a shown row, 0 when it is not shown.
  int GetIndex(int64_t RowID) const;
  ThxSelectorNode* GetNodeAtIndex(int Index) const;
  int IndexOfParent(int Index) const;
  void PrepareBegin() { DoPrepareBegin(); }
  void PrepareEnd() { DoPrepareEnd(); }
  void ValidateRowData(int Index) { DoValidateRowData(Index); }
  bool PrepareRowData(int Index, std::vector<std::u16string> FieldNames, ThxDataSet& Data);
  bool UpdateRowData(ThxDataSet& Data, int64_t RowID);
  // " order by [Leading,]"sort field"[ desc]"; empty without a sort field or
  // when the field is not a plain column name.
  static std::u16string GetOrderByClause(const ThxDataSourceData& Data, const std::u16string& Leading = u"");
  std::u16string GetOrderBy(const std::u16string& Leading = u"") const;
  // Clears the caches of one bookmark resolution; the control calls it once
  // it has applied a new buffer.
  void ClearBookMarkCaches();

  // Refresh thread.
  // Aborts and ends the refresh threads, waiting for a running load however
  // long it takes (a long wait is logged); later requests load nothing. A
  // derived data source whose loader uses its own members calls it first in
  // its destructor.
  void EndRefresh();
  void RestartRefreshThread();
  bool WaitRefreshIdle();
  // The passes whose buffers were discarded (stale or aborted).
  int DiscardedPasses() const { return FDiscardedPasses.load(); }

 protected:
  // Runs one load: on that refresh thread, or synchronously (null).
  void LoadData(ThxThreadLoopProc* OnThread);
  void ApplyNewData();

 private:
  void CreateRefreshThread();
  void WakeForPendingRequest();
  void EndRefreshThread(ThxThreadPtr<ThxThreadLoopProc>& Thread, bool Wait);
  ThxSelectorNode* ShownNode(int Index) const;
  static std::u16string OrderBy(const std::u16string& SortField, ThxSortOrder SortOrder,
                                const std::u16string& Leading);

  IhxBaseSelector* FSelector;
  std::vector<std::pair<std::u16string, std::unique_ptr<ThxObject>>> FBufferList;
  std::u16string FSortField;
  ThxSortOrder FSortOrder = soAscending;
  bool FOutlineView;
  std::unique_ptr<ThxDataSourceData> FData;
  std::unique_ptr<ThxDataSourceData> FNewData;
  std::recursive_mutex FThreadRefreshLock;
  ThxThreadPtr<ThxThreadLoopProc> FRefreshDataThread;
  // Threads replaced by RestartRefreshThread that had not paused yet; they
  // still use this object and are waited for at the end.
  std::vector<ThxThreadPtr<ThxThreadLoopProc>> FRetiredThreads;
  std::u16string FThreadSearchText;
  int32_t FThreadSearchFlag = 0;
  int32_t FThreadLibraryID = -1;
  int64_t FThreadCollectionID = 0;
  ThxCollectionLoadContext FThreadCollectionLoadCtx = clcAll;
  ThxSelectorRefreshOptions FThreadRefreshOptions = 0;
  std::u16string FThreadSortField;
  ThxSortOrder FThreadSortOrder = soAscending;
  std::unique_ptr<ThxDataSourceData> FThreadNewData;
  uint64_t FThreadGeneration = 0;  // of the newest request
  uint64_t FThreadPublished = 0;   // of the last published pass
  std::atomic<int> FDiscardedPasses{0};
  // Bookmark caches, each made for one buffer.
  uint64_t FTempVisibleFor = 0;  // serial of the buffer the caches are for
  std::unique_ptr<ThxBucketList> FTempVisibleNodeBucketList;
  std::unordered_map<int64_t, int> FTempVisibleIDIndex;
  std::optional<std::vector<int64_t>> FTempSelectionList;
  // Queued results hold this weakly; it goes first on destruction.
  std::shared_ptr<int> FAlive;
};

// Parking of data-change messages while the demo content is installed.
bool DemoDataInstalling();
void SetDemoDataInstalling(bool Value);
// Keeps the newest message per target handle and wParam.
void ParkSelectorMessage(const IhxMsgHandleMsgPtr& Message);
// Queues every parked message again to its handle and empties the list.
void PostRegisteredSelectorMessages();
// Drops the parked messages of a handle (its selector is going).
void DropParkedSelectorMessages(const IhxMsgHandle* Handle);
int ParkedSelectorMessageCount();

}  // namespace zv
