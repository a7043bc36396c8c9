// The data half of every selector: saved view states, the data buffers a
// selector shows, and the data source that loads them.
//
// A data source loads the rows to show as 64-bit row ids (or an outline tree)
// into a fresh buffer on its own refresh thread, "SelectorRefreshData:" and
// the selector's name; the finished buffer replaces the shown one on the main
// thread. Requests carry generations: only the newest request's pass
// publishes, and a stale pass's buffer is freed. Everything but the loader
// runs on the main thread. The data source reaches its control only
// through IhxBaseSelector.
//
// ThxBaseSelector is that control: the list, grid and outline window every
// library browser is built on. It draws the rows of its data source through
// one of its layouts, keeps a multi-selection with a focused item, and per
// library or collection its selection and first visible item. Work asked
// for inside BeginUpdate/EndUpdate is only recorded and runs once, in a
// fixed order, at the outermost EndUpdate: layout change, refreshes, the
// waiting buffer, repaint, re-align, scroll-into-view, selection notice. A
// row that cannot be read while painting asks for one reload; until that
// reload has run, such a row is painted empty instead of asking again. A
// bookmark that resolves outside 1..Count selects nothing. Selection
// notices are announced once per change (a range of any length repaints the
// control once); Delete removes rows only when CanDelete answers true. The
// sort and layout of each library or collection are kept per user as two
// XML documents in DataSettingsFile; a failed write is rolled back whole and
// logged, a document that cannot be read leaves the defaults. Main thread
// only.
// On Linux the window styles are the control's non-client ring and the
// quick-paint timer is a window timer (WM_TIMER).
//
// Names some callers use for the same operations: LoadRowData is
// PrepareRowData, LoadMeasureRowData is GetVarRowData; DeleteSelectedRows is
// DeleteSelected, HandleMessage is HandleSelectorMsg, Save/LoadCustomSettings
// are SaveSettings/LoadLayoutSettings.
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
#include "HX.XMLUtils.h"
#include "HXctrl.Controls.VCL.h"
#include "HXctrl.Locator.VCL.h"
#include "HXctrl.ScrollBar.VCL.h"
#include "Platform.VirtualKeys.h"

class QAction;
class QMenu;
class QWidget;

namespace zv {

class ThxDataSet;
class ThxDataSourceSelector;

// Only a plain identifier (letters, digits, underscore; no leading digit)
// names a column in the selectors' statements; anything else never reaches
// them.
bool IsPlainSQLName(const std::u16string& Name);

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
  // The row ids of the selected items, in display order.
  virtual std::vector<int64_t> SelectedRowIDs() = 0;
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
  // The control's apply step: the new buffer replaces the shown one, which
  // is handed back (null when NewData is null: nothing changes).
  std::unique_ptr<ThxDataSourceData> SetData(std::unique_ptr<ThxDataSourceData> NewData);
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
  // Why the last refresh thread's pass failed (the loader's error, logged
  // once); empty once a pass published data. Main thread.
  const std::u16string& LoadError() const { return FLoadError; }

 protected:
  // Runs one load: on that refresh thread, or synchronously (null).
  void LoadData(ThxThreadLoopProc* OnThread);
  // For a loader: the id lists of the buffer shown when its pass began.
  // On a refresh thread this is the pass's own copy (the main thread
  // replaces and frees the shown buffer meanwhile); a synchronous load, on
  // the main thread, reads the shown buffer itself.
  const ThxDataSourceData* ShownData() const;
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
  // Held while SetData replaces FData and while a refresh pass copies the
  // shown lists; a leaf lock.
  mutable std::mutex FShownLock;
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
  std::u16string FThreadLoadError;  // of the failed pass, under the lock
  std::u16string FLoadError;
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

// ---------------------------------------------------------------------------
// The selector control

class ThxSelectorLayout;
class ThxSelectorView;
class IhxDataObject;
class ThxOleDropTarget;
class ThxSelectorContainer;
class ThxScrollBar;
class ThxPanel;
class ThxField;
class TVCLBitmap;
class IhxDragSource;

// The picture a drag of rows carries: the pressed row painted as the layout
// paints it (at most 600 pixels wide), up to three stacked copies for a
// multi-selection on white, the mask black under each copy, and the hot
// spot: where the press lay in the row.
struct ThxSelectorDragImages {
  ThxSelectorDragImages();
  ~ThxSelectorDragImages();
  std::unique_ptr<TVCLBitmap> Image;
  std::unique_ptr<TVCLBitmap> Mask;
  TPoint HotSpot{0, 0};
};

enum ThxSelectorPopupMenuOption : uint8_t { spmiRefresh = 1, spmiView = 2, spmiSort = 4 };
using ThxSelectorPopupMenuOptions = uint8_t;

enum ThxSelectorSettingsSaveFlag : uint8_t {
  sfShareLibSettings = 1,
  sfShareLibLayout = 2,
  sfShareColSettings = 4,
  sfShareColLayout = 8,
  sfShareLibSelections = 16,
};
using ThxSelectorSettingsSaveFlags = uint8_t;

// Window messages of the control.
constexpr uint32_t WM_SELECTOR_REALIGN = 36867;  // re-align the active layout and repaint
constexpr uint32_t WM_SELECTOR_INIT = 36870;     // initialise once the window exists
// Window timer ids.
constexpr uintptr_t kSelectorQuickPaintTimer = 1;
constexpr uint32_t kSelectorQuickPaintInterval = 30;
constexpr uintptr_t kSelectorQuickLocateTimer = 2;
constexpr uint32_t kSelectorQuickLocateInterval = 1250;

class ThxBaseSelector : public ThxCustomControl, public IhxBaseSelector {
 public:
  explicit ThxBaseSelector(ThxComponent* AOwner);
  // The message handle goes first, so no data-change message arrives while
  // the rest is freed.
  ~ThxBaseSelector() override;

  // IhxBaseSelector
  std::string ComponentName() const override;
  bool Destroying() const override { return InState(csDestroying); }
  std::u16string SearchText() const override { return FSearchText; }
  int32_t SearchFlag() const override { return FSearchFlag; }
  int32_t LibraryID() const override { return FLibraryID; }
  int64_t CollectionID() const override { return FCollectionID; }
  ThxCollectionLoadContext CollectionLoadCtx() const override { return FCollectionLoadCtx; }
  void DoBeforeDataChange() override;
  void GetSettingsIDs(int64_t& SettingsID, int64_t& LayoutID) override;
  int64_t LastRestoredSettingsID() const override { return FLastRestoreDataSettingsID; }
  void LoadSortSettings(std::u16string& SortField, ThxSortOrder& SortOrder) override;
  void LoadLayoutSettings() override;
  void SetActiveLayoutSortColumn(const std::u16string& SortField, ThxSortOrder SortOrder) override;
  void InitLocator() override;
  void RefreshData() override;
  void RefreshSort() override;
  void DataChanged(std::unique_ptr<ThxDataSourceData> NewData) override;
  void PostMessage(uint32_t Msg, int64_t wParam, int64_t lParam) override;
  void BeginUpdate() override;
  // Below zero raises EInvalidOperation "LockCount < 0".
  void EndUpdate() override;
  std::vector<int64_t> SelectedRowIDs() override;
  void ReapplyData(const std::vector<int64_t>* SelectionList) override;
  bool IsSelected(int Index) const override { return GetSelected(Index); }
  void SetSelected(int Index, bool Value) override;
  int ItemIndex() const override { return FSelectedIndex; }
  void SetSelectedIndex(int Index) override;
  void SetSelectedIndexLow(int Index) override;
  void ClearSelection() override;
  void ScrollIntoViewTop(int Index) override;
  void UpdateLocatorValue() override;

  // Saved layout settings (the "setting" and "setting_data" tables of
  // DataSettingsFile). The id-less forms use the shown library and
  // collection.
  void GetSettingsIDs(int64_t ACollectionID, int32_t ALibraryID, int64_t& SettingsID, int64_t& LayoutID) const;
  void LoadSortSettings(std::u16string& SortField, ThxSortOrder& SortOrder, int64_t SettingsID);
  virtual void LoadLayoutSettings(int64_t LayoutID);
  // Writes the sort and layout documents of the buffer (null: the shown
  // one); a failed write is rolled back and logged, never raised.
  void SaveSettings(ThxDataSourceData* Data);
  const std::string& DataSettingsFile() const { return FDataSettingsFile; }
  void SetDataSettingsFile(const std::string& Value) { FDataSettingsFile = Value; }
  int64_t LastRestoreDataSettingsID() const { return FLastRestoreDataSettingsID; }
  // Hooks of derived selectors: further elements of the two documents.
  virtual void WriteExtraSettings(ThxXMLDocument& Doc, pugi::xml_node Root) {}
  virtual void WriteExtraLayoutSettings(ThxXMLDocument& Doc, pugi::xml_node Root) {}
  virtual void ReadExtraSettings(ThxXMLDocument& Doc, pugi::xml_node Root) {}
  virtual void ReadExtraLayoutSettings(ThxXMLDocument& Doc, pugi::xml_node Root) {}

  // Virtual operations this class adds.
  virtual void SaveState(ThxDataSourceData* Data, std::unique_ptr<ThxSelectorState>& State);
  virtual std::unique_ptr<ThxSelectorState> CreateState();
  virtual void RestoreState(ThxSelectorState& State);
  virtual void UpdateLayouts() {}
  // Every derived selector creates its data source and layouts here.
  virtual void InitSelector() = 0;
  virtual void PrepareSharedState(ThxDataSourceData* Data, ThxSelectorState& State) {}
  virtual void RefreshMenuClick(ThxComponent* Sender) { RefreshData(); }
  virtual void ApplyRefreshedData(std::unique_ptr<ThxDataSourceData> Data);
  virtual void DoSelChange();
  virtual bool DoDeleteSelected() { return false; }
  virtual void PaintOverlay(ThxCanvas& Canvas) {}
  virtual int GetCount() const;
  virtual void HandleSelectorMsg(const IhxMsgHandleMsgPtr& Msg);
  virtual bool CanDelete();
  virtual bool CanDragLow() { return FCanDrag; }
  virtual bool LookUpValue(int Cell, std::u16string& Text, int& Caret);
  virtual void ValidateData(std::u16string& Text, std::u16string& FormatMap, int& Caret);
  virtual void GroupNavigate(ThxLookupGroupNavOp NavOp);
  virtual void BeginCollectionChange();
  virtual void EndCollectionChange();

  // Overrides of the control.
  void WndProc(TMessage& Message) override;
  void Loaded() override;
  void Notification(ThxComponent* AComponent, TOperation Operation) override;
  // The client rectangle with its top below the active layout's header
  // (ClientRect stays the window's, as the layouts measure from it).
  TRect ItemClientRect() const;
  void Invalidate() override;
  void Paint(ThxCanvas& Canvas) override;
  void DoThemeChanged() override;
  uint16_t GetRedrawFlags() override;
  void ChangeScale(int M, int D) override;
  bool WantQuickPaint() override;

  // Update lock.
  bool Locked() const { return FLockCount > 0; }
  int LockCount() const { return FLockCount; }

  // Refresh requests.
  void RefreshCollection();
  void RefreshSearch();
  void RefreshNow(ThxSelectorRefreshOptions Option);
  // Takes List; its rows are selected once the data is applied.
  void RefreshDataInline(std::unique_ptr<ThxBucketList> List);
  void SetSearchText(const std::u16string& Text, int32_t Flag);
  void ClearBookMarks();

  // Preloading: a preloaded selector is filled synchronously before it is
  // first shown.
  void BeginPreLoad() { ++FPreLoading; }
  void EndPreLoad() { --FPreLoading; }
  bool IsPreLoading() const { return FPreLoading > 0; }
  void PreLoadSelector();

  // Layouts (owned; the first one added becomes active).
  //
  // What the selector asks of its layouts: Name, ViewCount/Views(i) (each
  // view's ChangeScale(M, D), Fields(), GetFieldsWithinClipRegion(Canvas,
  // ItemRect), DataSet()/SetDataSet()), GetViewByRecType, HeaderControl()
  // (a windowed control or null), HeaderSizing(), HeaderSize(),
  // SetSortColumn, ReAlign, UpdateVarDims, SetDimsChanged(true) and
  // UpdateDims, Zoom/SetZoom, ClearThumbnailCache (both forms), the colour
  // setters (SetColor, SetSelectionColor, SetSelectionTextColor,
  // SetSelectionColorInActive, SetSelectionTextColorInActive, SetTextColor,
  // SetLineColor), Color(), Options() with sloQuickPaint, GetItemRect
  // (content coordinates), GetRow, GetPrevRowItemIndex,
  // GetNextRowItemIndex, GetNearestItemIndexFromOffset, ScrollItemIndex and
  // PaintItem(Canvas, Index, Rect, View, NoOutlineButtons, Disabled).
  void AddLayout(std::unique_ptr<ThxSelectorLayout> Layout);
  // Takes the layout out of the list without freeing it (null when it is
  // not in the list); when it was active, the first remaining one is.
  std::unique_ptr<ThxSelectorLayout> RemoveLayout(ThxSelectorLayout* Layout);
  int LayoutCount() const { return int(FLayoutList.size()); }
  ThxSelectorLayout* Layouts(int Index) const;
  int IndexOfLayout(const std::u16string& Name) const;
  ThxSelectorLayout* ActiveLayout() const { return FActiveLayout; }
  void SetActiveLayout(ThxSelectorLayout* Layout);
  void LayoutChanged();

  // What the layouts read and ask of the selector.
  ThxDataSourceSelector* DataSource() const { return FDataSource; }
  void SetDataSource(ThxDataSourceSelector* Value) { FDataSource = Value; }
  bool WantReAlign() const { return FWantReAlign; }
  void SetWantReAlign(bool Value) { FWantReAlign = Value; }
  // A repaint: recorded while locked, else Invalidate.
  void Changed();
  ThxScrollBar* HorzScrollBar() const { return FHorzScrollBar; }
  ThxScrollBar* VertScrollBar() const { return FVertScrollBar; }
  ThxPanel* ScrollBarSpacer() const { return FScrollBarSpacer; }
  int LastHScrollPos() const { return FLastHScrollPos; }
  void SetLastHScrollPos(int Value) { FLastHScrollPos = Value; }
  int LastVScrollPos() const { return FLastVScrollPos; }
  void SetLastVScrollPos(int Value) { FLastVScrollPos = Value; }
  bool InVScroll() const { return FInVScroll; }
  int ScrollIndex() const { return FScrollIndex; }
  void SetScrollIndex(int Value) { FScrollIndex = Value; }
  int ScrollOffset() const { return FScrollOffset; }
  int OutlineWidth() const { return FOutlineWidth; }
  // The caller marks its layouts' dimensions changed.
  void SetOutlineWidth(int Value) { FOutlineWidth = Value; }
  int DefaultHeight() const { return DefaultEditSize(); }
  bool InQuickPaint() const { return FInQuickPaint; }
  bool InPopupEdit() const { return FInPopupEdit; }
  void SetInPopupEdit(bool Value) { FInPopupEdit = Value; }
  bool AlwaysShowFocused() const { return FAlwaysShowFocused; }
  void SetAlwaysShowFocused(bool Value) { FAlwaysShowFocused = Value; }
  int DragHightlightIndex() const { return FDragHightlightIndex; }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  int Zoom() const;
  void SetZoom(int Value);
  const TFont& CaptionFont() const { return FCaptionFont; }
  void SetCaptionFont(const TFont& Value);
  const TFont& ColumnFont() const { return FColumnFont; }
  void SetColumnFont(const TFont& Value);
  const std::u16string& Caption() const { return FCaption; }
  void SetCaption(const std::u16string& Value);

  // Item geometry, in client coordinates (moved by the scroll positions).
  TRect GetItemRect(int Index) const;
  int GetRow(int Index) const;
  int GetPrevRowItemIndex(int Index) const;
  int GetNextRowItemIndex(int Index) const;
  void InvalidateIndex(int Index);
  bool IsRowIDInView(int64_t RowID) const;
  void ClearThumbnailCache(bool WipeRevisionOnly);
  void ClearThumbnailCache(const ThxBucketList& RowIDs);
  // Scrolls so that the item (or the span of items) is visible: the minimal
  // move, or the item at the top when AnchorTop is set and it ends below.
  void ScrollInView(int Index, bool AnchorTop = false);
  void ScrollInView(int FirstIndex, int LastIndex, bool AnchorTop);
  void SetVertScrollPos(int Value);
  // Moves the contents and the header to the position (held within the
  // bar's range).
  void SetHorzScrollPos(int Value);
  int ScrollItemIndex() const { return FScrollItemIndex; }
  // The item under a client point (0: none), and the nearest one (may be
  // Count + 1 below the last item).
  int GetItemIndexFromPos(int X, int Y) const;
  int GetNearestItemIndexFromPos(int X, int Y) const;
  bool IsIndexExpandable(int Index) const;
  void ExpandAllItems();
  void CollapseAllItems();

  // Data access.
  int Count() const { return GetCount(); }
  // A field of one item through a one-row cache; null when absent.
  ThxField* RowField(int Index, const std::u16string& FieldName);
  bool UpdateRowData();
  std::unique_ptr<ThxDataSet> GetRowData(int Index);
  void SetRowData(int Index, ThxDataSet& Data);
  std::unique_ptr<ThxInt64List> BuildAllRowIDList() const;

  // Selection (the bits and the focused item).
  bool GetSelected(int Index) const;
  int SelectedCount() const { return FSelectedCount; }
  int SelectedIndex() const { return FSelectedIndex; }
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  bool NoSelectionValid() const { return FNoSelectionValid; }
  void SetNoSelectionValid(bool Value) { FNoSelectionValid = Value; }
  // Nested; the unlock that ends the nesting fires a pending notice.
  void LockSelection() { ++FSelChangedLocked; }
  void UnLockSelection();
  void ResetWantSelChange();
  // The notice of a changed selection: pending while locked (the update
  // lock or LockSelection) or, for the change itself, while a mouse button
  // holds the selection; else the pre-change and the change run at once.
  void SelectionChanged();
  bool InMouseSelect() const { return FInMouseSelect; }
  // Zeroes the selection bits (the focused item stays).
  void ClearSelectedItems();
  // Index clamped to 1..Count; every keyboard move goes through it.
  virtual void SelectIndex(int Index, TShiftState Shift, bool KeyEvent);
  // Shift extends from the anchor, Ctrl toggles (never emptying the
  // selection), neither selects the item alone. From a key, Ctrl is ignored.
  void SetMultiSelectIndex(int Value, TShiftState Shift, bool AnchorTop, bool KeyEvent);
  void SelectAll();
  // Caller owns the lists; null without data source.
  std::unique_ptr<ThxBucketList> BuildSelectionList() const;
  std::unique_ptr<ThxInt64List> BuildSelectionOrderedList() const;
  std::unique_ptr<ThxInt32List> BuildSelectionOrderedIndexList() const;
  // A condition on "rowid" matching exactly the selected rows.
  std::u16string GetSelectedWhereSQL() const;
  // Only when CanDelete: the derived selector deletes, the data reloads.
  void DeleteSelected();
  bool ProcessingDeleteSelected() const { return FProcessingDeleteSelected; }
  bool AllowsDelete() const { return FAllowsDelete; }
  void SetAllowsDelete(bool Value) { FAllowsDelete = Value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool BackSpaceDelete() const { return FBackSpaceDelete; }
  void SetBackSpaceDelete(bool Value) { FBackSpaceDelete = Value; }
  bool SelectWhenPaging() const { return FSelectWhenPaging; }
  void SetSelectWhenPaging(bool Value) { FSelectWhenPaging = Value; }
  int LastShiftSelect() const { return FLastShiftSelect; }
  int LastSelectStart() const { return FLastSelectStart; }
  int LastSelectEnd() const { return FLastSelectEnd; }
  bool Dragging() const { return FDragging; }

  // Mouse, dragging rows and drops onto the control. A drag of rows runs
  // between the selectors of the program (this one included): once begun it
  // follows the source's mouse, which Qt keeps sending to the source while
  // the button is held; the selector under the cursor gets the drag-overs
  // (entering, moving, leaving) and, at the release, the drop when its last
  // drag-over accepted; Escape or the right button cancel. The source then
  // hears the end with the target, or null when nothing was dropped.
  bool DragDropNoSelect() const { return FDragDropNoSelect; }
  void SetDragDropNoSelect(bool Value) { FDragDropNoSelect = Value; }
  bool AutoExpandOnDragOver() const { return FAutoExpandOnDragOver; }
  void SetAutoExpandOnDragOver(bool Value) { FAutoExpandOnDragOver = Value; }
  void SetCanDrag(bool Value) { FCanDrag = Value; }
  int MouseIndex() const { return FMouseIndex; }
  bool WantEdit() const { return FWantEdit; }
  // The drop position of the last drag-over and what kind of drop it is.
  int DragIndex() const { return FDragIndex; }
  bool DropNew() const { return FDropNew; }
  bool DropOver() const { return FDropOver; }
  bool DropNode() const { return FDropNode; }
  bool DropNodeBot() const { return FDropNodeBot; }
  ThxSelectorNode* DropNodeParent() const { return FDropNodeParent; }
  // The marker drawn (code 0 to 4, -1 none) and its item.
  int DragLineCode() const { return FLastDragLinePos; }
  int DragLineIndex() const { return FLastDragLineIndex; }
  int DragOverIndex() const { return FDragOverIndex; }
  bool EditTimerActive() const;
  bool DragOverTimerActive() const;
  // The timers' handlers (what their window timers run).
  void EditTimerFired();
  void DragOverTimerFired();
  void DragScrollTimerFired();
  // Shows the point's item when the active layout is an outline and the
  // point lies in the item's outline button column.
  bool IsButtonPos(int X, int Y);
  virtual void StartDrag(TPoint ClickPoint);
  void BeginDragDropDelayed() { StartDrag(FClickPoint); }
  // Begins a drag of rows from this selector, with its drag images when it
  // has any. Without Immediate the drag waits until the cursor has moved the
  // system drag distance from where it is now; released before, it ends
  // with nothing dropped. Nothing when a drag runs already.
  void BeginDrag(bool Immediate);
  // Ends this selector's drag: with Drop, dropped where the target's last
  // drag-over accepted; else cancelled.
  void EndDrag(bool Drop);
  // The drag of rows running now: its source and the selector under the
  // cursor (null: none), and the window showing its picture (null while
  // nothing is shown).
  static ThxBaseSelector* DragSource();
  static ThxBaseSelector* DragTarget();
  static QWidget* DragImageWindow();
  // The images of the last drag this selector started (null before one).
  const ThxSelectorDragImages* GetDragImages() const { return FDragImageList.get(); }
  // The system drag distance (Qt's style hint) a press or a begun drag must
  // leave before the drag goes on.
  static int DragDistance();
  // A client point of this control's window on the screen, and back.
  TPoint ClientToScreenPoint(const TPoint& P) const;
  TPoint ScreenToClientPoint(const TPoint& P) const;
  virtual void DoDragOverEx(ThxComponent* Source, int X, int Y, int Index, int State, bool& AcceptNew,
                            bool& AcceptOver, bool& AcceptNode);
  // State: 0 entering, 1 leaving, 2 moving.
  void DragOver(ThxComponent* Source, int X, int Y, int State, bool& Accept) override;
  void DragDrop(ThxComponent* Source, int X, int Y) override;
  // Every selector is a target of the control library's drag.
  bool TakesDragOver() const override { return true; }
  TPoint DragScreenToClient(const TPoint& ScreenPoint) const override { return ScreenToClientPoint(ScreenPoint); }
  virtual void DoEndDrag(ThxComponent* Target, int X, int Y);
  void EndMouseSelect(bool Restore);
  void RemoveDragLine();
  using TDragOverExEvent = std::function<void(ThxBaseSelector* Sender, ThxComponent* Source, int X, int Y, int Index,
                                              int State, bool& AcceptNew, bool& AcceptOver, bool& AcceptNode)>;
  TDragOverExEvent OnDragOverEx;
  std::function<void(ThxBaseSelector* Sender, ThxComponent* Source, int X, int Y)> OnDragDrop;
  ThxNotifyEvent OnBeforeDrag, OnDBLClick;
  // The millisecond clock the focus age is measured on (the one the focus
  // time is taken from).
  virtual uint32_t MouseTickCount() const;

  // Drops from other programs, through the control's drop target (points in
  // screen coordinates). Each answers the owner's result, 0 when nothing
  // handled it; the local files of the drag are known from its entry until
  // it leaves or drops.
  virtual int DoOleDragEnter(IhxDataObject& Data, int32_t KeyState, const TPoint& Pt, int32_t& Effect,
                             bool& AllowDrop);
  virtual int DoOleDragOver(int32_t KeyState, const TPoint& Pt, int32_t& Effect);
  virtual int DoOleDragLeave();
  virtual int DoOleDragDrop(IhxDataObject& Data, int32_t KeyState, const TPoint& Pt, int32_t& Effect);
  const std::vector<std::u16string>& CurDragDropFileList() const { return FCurDragDropFileList; }
  bool InOleDrag() const { return FInOleDrag; }
  // A screen point of a drop in client coordinates.
  TPoint ScreenToItemClient(const TPoint& Pt) const;
  // Null until the window exists.
  ThxOleDropTarget* OleDropTarget() const;
  std::function<int(ThxBaseSelector* Sender, IhxDataObject& Data, int32_t KeyState, const TPoint& Pt,
                    int32_t& Effect, bool& AllowDrop)>
      OnOleDragEnter;
  std::function<int(ThxBaseSelector* Sender, int32_t KeyState, const TPoint& Pt, int32_t& Effect)> OnOleDragOver;
  std::function<int(ThxBaseSelector* Sender)> OnOleDragLeave;
  std::function<int(ThxBaseSelector* Sender, IhxDataObject& Data, int32_t KeyState, const TPoint& Pt,
                    int32_t& Effect)>
      OnOleDragDrop;

  // The context menu (not owned). A right-button release pops it up after
  // the standard items were added: a separator, "&View" (a copy of the view
  // menu), "&Sort by" (the sortable columns and the order) and "&Refresh",
  // each found again by its tag (996 to 999, kept as the action's data) so
  // that repeated pop-ups never add them twice.
  QMenu* PopupMenu() const;
  void SetPopupMenu(QMenu* Value);
  QMenu* ViewPopupMenu() const;
  void SetViewPopupMenu(QMenu* Value);
  ThxSelectorPopupMenuOptions PopupMenuOptions() const { return FPopupMenuOptions; }
  void SetPopupMenuOptions(ThxSelectorPopupMenuOptions Value) { FPopupMenuOptions = Value; }
  // MousePos in client coordinates ((-1, -1) from the keyboard).
  virtual void DoContextPopup(TPoint MousePos, bool& Handled);
  virtual void AppendPopupMenuItems(QMenu* Menu);
  virtual void SortColumnMenuClick(QAction* Item);
  virtual void SortOrderMenuClick(QAction* Item);
  std::function<void(ThxBaseSelector* Sender, TPoint MousePos, bool& Handled)> OnContextPopup;

  // Keyboard and locator.
  // The locator's key events: OnKeyDown first, then ProcessKeyDownLow.
  bool ProcessKeyDown(uint16_t& Key, TShiftState Shift);
  bool ProcessKeyUp(uint16_t& Key, TShiftState Shift);
  // Arrows, Home, End, Page Up and Down; true when handled.
  virtual bool ProcessKeyDownLow(uint16_t& Key, TShiftState Shift);
  virtual void First(TShiftState Shift);
  virtual void Last(TShiftState Shift);
  virtual void PageUp(TShiftState Shift);
  virtual void PageDown(TShiftState Shift);
  ThxLocator* Locator() const { return FLocator; }
  void SetLocator(ThxLocator* Value);
  virtual void LocatorFocusChanged();
  const std::u16string& QuickLocateString() const { return FQuickLocateString; }
  bool QuickLocateTimerActive() const { return FQuickLocateTimerOn; }
  uint32_t FocusTickCount() const { return FFocusTickCount; }
  const ThxSelectorBookMark& SelectedBookMark() const { return FSelectedBookMark; }
  const ThxSelectorBookMark& ScrollBookMark() const { return FScrollBookMark; }
  int64_t NextRowID() const { return FNextRowID; }
  void SetNextRowID(int64_t Value) { FNextRowID = Value; }
  int64_t LastMouseRowID() const { return FLastMouseRowID; }
  // The handle revision monitors and data messages reach the selector by.
  const IhxMsgHandlePtr& MsgHandle() const { return FMsgHandle; }

  // Library and collection shown (the setters do not reload).
  void SetLibraryID(int32_t Value);
  void SetCollectionID(int64_t Value);
  void SetCollectionLoadCtx(ThxCollectionLoadContext Value) { FCollectionLoadCtx = Value; }
  bool InCollectionChange() const { return FInCollectionChange; }
  ThxLibraryResourceType LibraryResourceType() const { return FLibraryResourceType; }
  void SetLibraryResourceType(ThxLibraryResourceType Value) { FLibraryResourceType = Value; }
  ThxSelectorSettingsSaveFlags SettingsSaveFlags() const { return FSettingsSaveFlags; }
  void SetSettingsSaveFlags(ThxSelectorSettingsSaveFlags Value) { FSettingsSaveFlags = Value; }
  int64_t UserID() const { return FUserID; }
  void SetUserID(int64_t Value) { FUserID = Value; }
  bool InEditData() const { return FInEditData; }
  void SetInEditData(bool Value) { FInEditData = Value; }
  ThxSelectorStates& SelectorStates() { return FSelectorStates; }
  // The key a buffer's view state is saved under.
  int64_t StateKey(const ThxDataSourceData& Data) const;

  ThxNotifyEvent OnBeforeDataChange, OnDataChange, OnSelChange;
  // What the list asks of the window system and paints, as it happens: a
  // repaint of the whole list, one of an item's area, and each overlay it
  // paints over its items. The window system merges the requests into its
  // paints, so only this tells how many were made (for tools watching a list).
  enum class TPaintNotice : uint8_t { pnRepaint, pnItemRepaint, pnOverlay };
  std::function<void(TPaintNotice)> OnPaintNotice;

 protected:
  void CreateWnd() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void ApplyData(std::unique_ptr<ThxDataSourceData> NewData, std::unique_ptr<ThxBucketList>& List);
  void ApplyState(ThxSelectorState& State, bool Force, ThxDataSourceData* NewData, ThxDataSourceData* OldData,
                  int PrevScrollIndex);
  std::unique_ptr<ThxSelectorState> CreateStateForData(ThxDataSourceData& Data, ThxDataSourceData* OldData,
                                                       const ThxSelectorBookMark& FocusedMark,
                                                       const ThxSelectorBookMark& ScrollMark);
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char16_t& Key) override;
  // Repaints a rectangle of the item area; the one way selection changes
  // repaint single items.
  virtual void InvalidateItemArea(const TRect& R);
  // The window timer of the quick-paint pass; tests drive it by WM_TIMER.
  void StartQuickPaintTimer();
  void StopQuickPaintTimer();

 public:
  // The items a quick paint left for the timer's full repaint.
  int QuickPaintPending() const { return int(FQuickPaintIndexes.size()); }
  bool QuickPaintTimerActive() const { return FQuickPaintTimerOn; }

 private:
  void PaintItems(ThxCanvas& Canvas);
  // False when the paint must stop (below the item area or a row that
  // cannot be read); AllRead is cleared by a row that cannot be read.
  bool PaintIndex(ThxCanvas& Canvas, int Index, bool& AllRead);
  TRect GetEmptyTextRect(ThxCanvas* Canvas) const;
  void BeginQuickPaintPass();
  void EndQuickPaintPass();
  void NoteQuickPaint(int Index, bool InClip);
  void QuickPaintTimerFired();
  void ClearSelectionBits();
  void SetSelectedBit(int Index, bool Value);
  void WMSelectorInit();
  void WMSelectorReload();
  // Selection, keys and scrolling.
  void DoPreSelChange();
  bool SetRangeSelected(int From, int To, bool Value);
  void InvalidateSelectedItem(int Index);
  void StartQuickLocateTimer();
  void StopQuickLocateTimer();
  void DetachLocator();
  void ApplyVertScrollPos(int Pos, bool RepaintNow);
  void VertScrolled(int Pos);
  void VertScrollBarScroll(TScrollCode ScrollCode, int& ScrollPos);
  void HorzScrollBarScroll(TScrollCode ScrollCode, int& ScrollPos);
  bool MouseWheelScroll(int WheelDelta);
  void WMSetFocus();
  void WMKillFocus();
  TRect ItemPaintArea() const;
  // Settings documents.
  std::unique_ptr<ThxXMLDocument> ReadSettingsDocument(int DataType, int64_t Key) const;
  std::string BuildSortDocument(const ThxDataSourceData& Data);
  std::string BuildLayoutDocument();
  void ApplyLayoutDocument(pugi::xml_node Root);
  // The active layout's re-align, variable-size measuring, and recompute
  // after its dimensions changed; nothing without a layout.
  void LayoutReAlign();
  void LayoutUpdateVarDims();
  void LayoutDimsChanged();
  void FreeLayouts();
  int ItemAreaBottom() const;

  bool FInVScroll = false;
  bool FAutoSize = false;
  bool FCanDrag = false;
  TFont FCaptionFont;
  TFont FColumnFont;
  std::u16string FCaption;
  ThxDataSourceSelector* FDataSource = nullptr;
  bool FAllowsDelete = false;
  bool FSelectWhenPaging = false;
  bool FBackSpaceDelete = false;
  bool FReadOnly = false;
  ThxLocator* FLocator = nullptr;
  uint32_t FFocusTickCount = 0;
  std::string FDataSettingsFile;
  bool FMultiSelect = true;
  bool FNoSelectionValid = false;
  bool FInQuickPaint = false;
  std::u16string FSearchText;
  int32_t FSearchFlag = 0;
  int64_t FUserID = 0;
  int FPreLoading = 0;
  bool FWantSelectionScroll = false;
  int32_t FLibraryID = -1;
  int64_t FCollectionID = -1;
  ThxCollectionLoadContext FCollectionLoadCtx = clcAll;
  ThxScrollBar* FHorzScrollBar = nullptr;
  ThxScrollBar* FVertScrollBar = nullptr;
  ThxPanel* FScrollBarSpacer = nullptr;
  int FLastHScrollPos = 0;
  int FLastVScrollPos = 0;
  int FScrollItemIndex = 0;
  int FLockCount = 0;
  bool FWantDataChange = false;
  ThxSelectorRefreshOptions FWantRefreshOptions = 0;
  bool FWantChange = false;
  bool FWantPreSelChange = false;
  bool FWantSelChange = false;
  bool FWantReAlign = false;
  bool FWantLayoutChanged = false;
  int FScrollInViewIndex = 0;
  std::vector<std::unique_ptr<ThxSelectorLayout>> FLayoutList;
  ThxSelectorLayout* FActiveLayout = nullptr;
  TRect FLastTextRect;
  int FScrollIndex = 0;
  int FScrollOffset = 0;
  ThxSelectorBookMark FScrollBookMark;
  int64_t FLastMouseRowID = 0;
  int FOutlineWidth = 16;
  bool FInMouseSelect = false;
  bool FWantInMouseSelect = false;
  bool FProcessingDeleteSelected = false;
  bool FDragging = false;
  bool FSelMouseLocked = false;
  // Mouse and drag state.
  int FMouseIndex = 0;
  TShiftState FMouseShift = 0;
  int FMouseShiftIndex = 0;
  TPoint FClickPoint{0, 0};
  TPoint FCursorPos{0, 0};
  // Where the last mouse move over the control was (client coordinates).
  TPoint FLastMovePoint{0, 0};
  ThxSelectorContainer* FLastContainer = nullptr;
  bool FWantDrag = false;
  bool FWantEdit = false;
  bool FDragDropNoSelect = false;
  bool FAutoExpandOnDragOver = true;
  std::unique_ptr<ThxSelectorState> FSavState;
  int FDragIndex = 0;
  bool FDropNew = false, FDropOver = false, FDropNode = false, FDropNodeBot = false;
  ThxSelectorNode* FDropNodeParent = nullptr;
  int FLastDragLinePos = -1;
  int FLastDragLineIndex = -1;
  TRect FDragLineRect;
  int FDragOverIndex = 0;
  std::unique_ptr<ThxSelectorDragImages> FDragImageList;
  // This selector's side of the control library's drag.
  std::unique_ptr<IhxDragSource> FDragSource;
  std::vector<std::u16string> FCurDragDropFileList;
  bool FInOleDrag = false;
  ThxSelectorPopupMenuOptions FPopupMenuOptions = spmiRefresh | spmiView | spmiSort;
  // The window timers of the edit, drag-over expanding and drag scrolling.
  struct TMouseTimers;
  struct TMouseTimersDeleter {
    void operator()(TMouseTimers* Timers) const;
  };
  std::unique_ptr<TMouseTimers, TMouseTimersDeleter> FMouseTimers;
  TMouseTimers& MouseTimers();
  // The drop target serving the window, made with it.
  void UpdateOleDropTarget();
  void LeftButtonDown(TShiftState Shift, int X, int Y);
  void LeftButtonUp(TShiftState Shift, int X, int Y);
  void LeftButtonDblClk(TShiftState Shift, int X, int Y);
  void RightButtonDown(TShiftState Shift, int X, int Y);
  void ToggleItem(int Index);
  int ItemAtPoint(int X, int Y);
  // Whether a point is still within the drag distance of the press.
  bool WithinDragThreshold(int X, int Y) const;
  void OfferDragOverExpand(int Index);
  void CancelDragOverExpand();
  void DrawDragMarker(int Index, const TRect& R, int Code);
  void PaintDragMarker(ThxCanvas& Canvas);
  // The drag of rows: the source's mouse moves it on; a freed selector
  // leaves it (as its source the drag ends without a word to it).
  void DragMouseMove(int X, int Y);
  void LeaveDrag();
  // The pressed row painted into a bitmap; false when its row cannot be read.
  bool BuildDragImages(const TPoint& ClickPoint);
  // Paints one item with its row's fields lent to the view.
  void PaintItemData(ThxCanvas& Canvas, int Index, const TRect& R, ThxSelectorView* View, ThxDataSet& Data,
                     bool NoOutlineButtons);
  void HorzScrolled(int Pos);
  int FSelChangedLocked = 0;
  int FLastShiftSelect = 0;
  int FLastSelectStart = 0;
  int FLastSelectEnd = 0;
  bool FSelectRangeQuick = false;
  std::u16string FQuickLocateString;
  bool FQuickLocateTimerOn = false;
  int FSelectedIndex = 0;
  std::vector<uint8_t> FSelectedItems;
  int FSelectedCount = 0;
  ThxSelectorBookMark FSelectedBookMark;
  // Items of the quick-paint passes, with whether the current pass painted
  // them.
  std::vector<std::pair<int, bool>> FQuickPaintIndexes;
  bool FQuickPaintTimerOn = false;
  std::unique_ptr<ThxDataSet> FFieldDataSet;
  int FFieldDataSetIndex = -1;
  bool FSavEnabled = true;
  bool FInCollectionChange = false;
  bool FInEditData = false;
  bool FInPopupEdit = false;
  bool FAlwaysShowFocused = false;
  int FDragHightlightIndex = -1;
  ThxSelectorStates FSelectorStates;
  ThxLibraryResourceType FLibraryResourceType = lrtNone;
  ThxSelectorSettingsSaveFlags FSettingsSaveFlags = 0;
  int64_t FLastRestoreDataSettingsID = 0;
  std::unique_ptr<ThxBucketList> FInlineSelectionList;
  int64_t FNextRowID = -1;
  IhxMsgHandlePtr FMsgHandle;
  // A row that cannot be read asks for one reload; once that reload has run,
  // such rows are painted empty until a paint reads every row again.
  enum class TUnreadableReload : uint8_t { None, Asked, Ran };
  TUnreadableReload FUnreadableReload = TUnreadableReload::None;
};


}  // namespace zv
