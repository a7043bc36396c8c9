// The selector control's life, update lock, refresh requests, the hand-over
// of loaded buffers, saved view states and the messages it answers.
#include <algorithm>

#include "HX.DataSet.h"
#include "HX.SysUtils.h"
#include "HX.ThemeColors.h"
#include "HXctrl.BaseSelector.h"
#include "HX.ControlDrag.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ScrollBar.VCL.h"
#include "HXctrl.SelectorLayout.h"

namespace zv {

// ---------------------------------------------------------------------------
// Creation and destruction

ThxBaseSelector::ThxBaseSelector(ThxComponent* AOwner)
    : ThxCustomControl(AOwner), FFieldDataSet(std::make_unique<ThxDataSet>()) {
  SetScaled(true);
  SetDoubleBuffered(true);
  SetBorderStyleEx(sbsSingle);
  // ApplyState sets this flag again after copying a saved bookmark over this one, so the mark
  // keeps it through restores.
  FSelectedBookMark.Selection = true;
  // The bars and the spacer are created with this control as owner and held as plain pointers; the
  // destructor doesn't delete them.
  FHorzScrollBar = new ThxScrollBar(this, sbHorizontal);
  FVertScrollBar = new ThxScrollBar(this, sbVertical);
  for (ThxScrollBar* bar : {FHorzScrollBar, FVertScrollBar}) {
    bar->SetParent(this);
    bar->SetAlign(alNone);
    bar->SetVisible(false);
    bar->SetDoubleBuffered(false);
    bar->SetBounds(0, 0, 0, 0);
  }
  FVertScrollBar->OnScroll = [this](ThxControl*, TScrollCode Code, int& Pos) { VertScrollBarScroll(Code, Pos); };
  FHorzScrollBar->OnScroll = [this](ThxControl*, TScrollCode Code, int& Pos) { HorzScrollBarScroll(Code, Pos); };
  FScrollBarSpacer = new ThxPanel(this);
  FScrollBarSpacer->SetParent(this);
  FScrollBarSpacer->SetVisible(false);
  FScrollBarSpacer->SetParentColor(true);
  FScrollBarSpacer->SetBevelOuter(bvNone);
  FScrollBarSpacer->SetBevelInner(bvNone);
  // These messages arrive through a handle of their own, not through WndProc. The callback
  // captures this, so the destructor has to remove the handle.
  FMsgHandle = ThxMsgHandler::CreateMsgHandle([this](const IhxMsgHandleMsgPtr& Msg) { HandleSelectorMsg(Msg); });
  if (ThxThemeColorItem* colors = ThemeColors().ActiveColorItem()) SetColor(AlphaColorToColorOrNone(colors->Selector));
}

// Order matters here. The drag is left first, while the selector is still whole, because the
// drag's adapter refers back to it. Parked messages are found by the message handle, so they are
// dropped before that handle is removed.
ThxBaseSelector::~ThxBaseSelector() {
  Destroying();
  LeaveDrag();
  DropParkedSelectorMessages(FMsgHandle.get());
  ThxMsgHandler::RemoveHandle(FMsgHandle);
  StopQuickPaintTimer();
  StopQuickLocateTimer();
  DetachLocator();
  FreeLayouts();
  FInlineSelectionList.reset();
}

std::string ThxBaseSelector::ComponentName() const { return Utf16ToUtf8(Name()); }

// Initialisation is posted rather than run here, so it happens after window creation has finished.
// During a preload nothing is posted, because PreLoadSelector calls InitSelector itself.
void ThxBaseSelector::CreateWnd() {
  ThxCustomControl::CreateWnd();
  UpdateOleDropTarget();
  if (FLayoutList.empty() && !IsPreLoading()) {
    Invalidate();
    zv::PostMessage(Handle(), WM_SELECTOR_INIT, 0, 0);
  }
}

// Tests the condition again, since layouts may have been set up between the posting of the message
// and its arrival.
void ThxBaseSelector::WMSelectorInit() {
  if (FLayoutList.empty() && !IsPreLoading()) InitSelector();
}

// Creates the window and initialises at once instead of waiting for the posted message. The
// preload state keeps CreateWnd from posting and is also passed by RefreshNow to the data source.
// It must end on the exception path too, or later window creations would skip their
// initialisation.
void ThxBaseSelector::PreLoadSelector() {
  if (HandleAllocated()) return;
  BeginPreLoad();
  try {
    HandleNeeded();
    InitSelector();
  } catch (...) {
    EndPreLoad();
    throw;
  }
  EndPreLoad();
}

void ThxBaseSelector::Loaded() {
  ThxCustomControl::Loaded();
  SelectionChanged();
}

// A removed component may be held by a layout's cells (an image button's
// button).
void ThxBaseSelector::Notification(ThxComponent* AComponent, TOperation Operation) {
  ThxCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // A locator going away is only forgotten: its events go with it.
  if (AComponent == FLocator) FLocator = nullptr;
  for (const auto& layout : FLayoutList) layout->Notification(AComponent, Operation);
}

// ---------------------------------------------------------------------------
// Update lock

void ThxBaseSelector::BeginUpdate() { ++FLockCount; }

// Replays what was put off while locked, when the outermost lock ends: with a count of 2 the first
// call just lowers it to 1. Layout comes first, then data, then painting and scrolling, and the
// selection is announced last, so its listeners see the finished state.
void ThxBaseSelector::EndUpdate() {
  if (FLockCount <= 0) {
    // An unmatched call raises, but the count is left at 0 so that later pairs still balance.
    FLockCount = 0;
    throw EInvalidOperation("LockCount < 0");
  }
  if (--FLockCount > 0) return;
  if (FWantLayoutChanged) LayoutChanged();
  // Passes 0 because the wanted options are already in FWantRefreshOptions. RefreshNow clears
  // FWantDataChange, so a parked buffer is not applied ahead of the newer data being requested.
  if (FWantRefreshOptions != 0) RefreshNow(0);
  if (FWantDataChange && FDataSource) {
    FWantDataChange = false;
    // Moving the buffer out empties the parking place before DataChanged looks at it, so
    // DataChanged does not take it for an older buffer to free.
    DataChanged(std::move(FDataSource->NewData()));
  }
  if (FWantChange) {
    FWantChange = false;
    Invalidate();
  }
  if (FWantReAlign) LayoutReAlign();
  if (FScrollInViewIndex != 0) {
    // Items count from 1, so 0 means no scroll is wanted. The field is cleared before the call, so
    // a request stored during the scroll isn't wiped afterwards.
    const int index = FScrollInViewIndex;
    FScrollInViewIndex = 0;
    ScrollInView(index);
  }
  if (FWantSelChange || FWantPreSelChange) SelectionChanged();
}

void ThxBaseSelector::Changed() {
  if (Locked())
    FWantChange = true;
  else
    Invalidate();
}

// ---------------------------------------------------------------------------
// Refresh requests

void ThxBaseSelector::RefreshData() {
  // An edit in progress puts the refresh off just as a lock does. The bit stays in
  // FWantRefreshOptions and goes out with the next request that is sent.
  if (Locked() || FInEditData)
    FWantRefreshOptions |= sroData;
  else
    RefreshNow(sroData);
}

void ThxBaseSelector::RefreshCollection() {
  if (Locked() || FInEditData)
    FWantRefreshOptions |= sroCollection;
  else
    RefreshNow(sroCollection);
}

void ThxBaseSelector::RefreshSort() {
  if (Locked()) {
    FWantRefreshOptions |= sroSort;
    return;
  }
  // ApplyData reads this flag when the sorted data arrives, and then brings the focused row into
  // view at its new place.
  FWantSelectionScroll = true;
  RefreshNow(sroSort);
}

void ThxBaseSelector::RefreshSearch() {
  if (Locked())
    FWantRefreshOptions |= sroSearch;
  else
    RefreshNow(sroSearch);
}

// Sends the put-off options and the new one as a single request: with sroData waiting, a call with
// sroSort asks for both. Without a data source it returns before touching the waiting options.
void ThxBaseSelector::RefreshNow(ThxSelectorRefreshOptions Option) {
  if (!FDataSource) return;
  FWantRefreshOptions |= Option;
  FWantDataChange = false;
  // The options are taken and cleared before the request, so any that are added while it runs are
  // kept for the next one.
  const ThxSelectorRefreshOptions options = FWantRefreshOptions;
  FWantRefreshOptions = 0;
  FDataSource->RequestRefresh(options, IsPreLoading());
}

void ThxBaseSelector::RefreshDataInline(std::unique_ptr<ThxBucketList> List) {
  if (!FDataSource) return;
  // With the row ID at 0 the old focused row can't claim the focus. ApplyState then focuses the
  // first listed row in display order: for rows 10, 20, 30 and a list of 30 and 20, that is row 20
  // at index 2.
  if (List) FSelectedBookMark.RowID = 0;
  // A null List also discards a list left from an earlier call, so the refresh keeps the current
  // selection.
  FInlineSelectionList = std::move(List);
  const ThxSelectorRefreshOptions options = FWantRefreshOptions | sroData;
  FWantRefreshOptions = 0;
  FDataSource->RequestRefresh(options, true);
}

void ThxBaseSelector::SetSearchText(const std::u16string& Text, int32_t Flag) {
  // A lone wildcard means no filter and is stored as empty text; a longer text such as "a*" is
  // kept as typed.
  FSearchText = (Text == u"*" || Text == u"%") ? std::u16string() : Text;
  FSearchFlag = Flag;
  RefreshSearch();
}

// Forgets the positions but leaves the marks' sort field, sort order and selection flag as they
// are.
void ThxBaseSelector::ClearBookMarks() {
  FSelectedBookMark.Index = 0;
  FSelectedBookMark.RowID = 0;
  FScrollBookMark.Index = 0;
  FScrollBookMark.RowID = 0;
}

void ThxBaseSelector::DoBeforeDataChange() {
  if (OnBeforeDataChange) OnBeforeDataChange(this);
}

// ---------------------------------------------------------------------------
// Receiving data

void ThxBaseSelector::DataChanged(std::unique_ptr<ThxDataSourceData> NewData) {
  if (!FDataSource) return;  // the buffer goes with the pointer
  std::unique_ptr<ThxDataSourceData>& parked = FDataSource->NewData();
  // One buffer at most is parked; a newer one replaces it and the older is freed here.
  if (parked && parked.get() != NewData.get()) parked.reset();
  if (Locked()) {
    // While locked, the data source holds the buffer, and EndUpdate passes it back through this
    // method.
    parked = std::move(NewData);
    FWantDataChange = true;
    return;
  }
  FWantDataChange = false;
  ApplyRefreshedData(std::move(NewData));
}

void ThxBaseSelector::ApplyRefreshedData(std::unique_ptr<ThxDataSourceData> Data) {
  std::unique_ptr<ThxBucketList> list;
  // Chooses the rows to select after the refresh. FNextRowID, where -1 means none, wins over the
  // inline list. Both are used once and cleared before the data is applied, so they can't affect a
  // later refresh. A null list leaves the selection to the saved state.
  if (FNextRowID == -1) {
    list = std::move(FInlineSelectionList);
  } else {
    list = std::make_unique<ThxBucketList>(16, 0);
    list->Add(FNextRowID);
    FNextRowID = -1;
    FInlineSelectionList.reset();
  }
  FInlineSelectionList.reset();
  ApplyData(std::move(Data), list);
}

void ThxBaseSelector::ReapplyData(const std::vector<int64_t>* SelectionList) {
  std::unique_ptr<ThxBucketList> list;
  // A null pointer keeps the current selection. An empty vector is different: it clears the
  // selected rows, though the focused row is still found by its bookmark and selected again.
  if (SelectionList) {
    list = std::make_unique<ThxBucketList>(16, 0);
    for (int64_t id : *SelectionList) list->Add(id);
  }
  ApplyData(nullptr, list);
}

// The key under which a view state is kept. With shared library settings, library collections of
// the same resource type get one key, so collections 5 and 9 would restore the same state. A
// LibraryID of -1 means no library, and the collection's own ID is the key.
int64_t ThxBaseSelector::StateKey(const ThxDataSourceData& Data) const {
  if (Data.LibraryID != -1 && (FSettingsSaveFlags & sfShareLibSettings))
    return LibrarySelectorRowIDConsts(FLibraryResourceType).RowIDLibrary;
  return Data.CollectionID;
}

// NewData null re-applies the shown buffer.
void ThxBaseSelector::ApplyData(std::unique_ptr<ThxDataSourceData> NewData, std::unique_ptr<ThxBucketList>& List) {
  ThxDataSourceData* shown = FDataSource ? FDataSource->Data() : nullptr;
  ThxDataSourceData* data = NewData ? NewData.get() : shown;
  int prevScrollIndex = FScrollIndex;
  std::unique_ptr<ThxSelectorState> state;
  // The replaced buffer lives to the end: bookmarks resolve against it.
  std::unique_ptr<ThxDataSourceData> old;
  bool force = false;
  // A reload that was asked for counts as run once a new buffer arrives; re-applying the shown
  // buffer doesn't count.
  if (FUnreadableReload == TUnreadableReload::Asked && NewData) FUnreadableReload = TUnreadableReload::Ran;
  if (data && FDataSource) {
    // Must come before SetData: the state collects row IDs through the data source, which still
    // shows the old buffer here.
    state = CreateState();
    if (NewData && data != shown) {
      if (shown && data->CollectionID != shown->CollectionID) {
        // Takes ownership of the state and leaves the pointer empty; the state for the new
        // collection is put in its place below.
        SaveState(shown, state);
        LockPaint();
        try {
          // This also loads the new collection's layout settings, so painting is held to keep the
          // new layout from being drawn over the old data.
          state = CreateStateForData(*data, shown, FSelectedBookMark, FScrollBookMark);
        } catch (...) {
          UnLockPaint();
          throw;
        }
        UnLockPaint();
        FDataSource->SetSortField(data->SortField);
        FDataSource->SetSortOrder(data->SortOrder);
        // The loaded state's own index becomes the reference, so ApplyState scrolls without Force
        // just when resolving the scroll bookmark gives another index.
        prevScrollIndex = state->ScrollIndex;
      } else if (shown && data->UseNodes() && shown->UseNodes()) {
        // Still the same collection: the new outline takes over the node flags of the tree it
        // replaces.
        data->RootNode()->AssignFlags(*shown->RootNode());
      }
      old = FDataSource->SetData(std::move(NewData));
    }
  }
  if (!state) state = CreateState();
  if (List) {
    state->SelectedRecIDs = std::move(List);
    // An explicit list makes ApplyState bring the focused row into view instead of restoring the
    // scroll position.
    force = true;
  }
  if (!data || !FDataSource) {
    SetSelectedIndex(0);
    FLastMouseRowID = 0;
  }
  // The row cached by RowField may now be another record at the same index; -1 matches no item, so
  // the next call reads afresh.
  FFieldDataSetIndex = -1;
  LayoutUpdateVarDims();
  if (data && FDataSource) {
    ApplyState(*state, force || FWantSelectionScroll, data, old.get(), prevScrollIndex);
    if (OnDataChange) OnDataChange(this);
  }
  FWantSelectionScroll = false;
  if (FDataSource) FDataSource->ClearBookMarkCaches();
}

// ---------------------------------------------------------------------------
// Saved states

std::unique_ptr<ThxSelectorState> ThxBaseSelector::CreateState() {
  auto state = std::make_unique<ThxSelectorState>();
  // No key yet; SaveState assigns one when the state is stored.
  state->RecID = -1;
  // Without a data source the count is 0, so the loop doesn't run and FDataSource isn't
  // dereferenced.
  const int count = Count();
  for (int i = 1; i <= count; ++i)
    if (GetSelected(i)) state->SelectedRecIDs->Add(FDataSource->GetRowID(i));
  state->SelectedBookMark = FSelectedBookMark;
  state->ScrollBookMark = FScrollBookMark;
  state->ScrollOffset = FScrollOffset;
  state->ScrollIndex = FScrollIndex;
  return state;
}

// On success State is moved into the list and is null for the caller. An earlier entry with the
// same key is deleted first, so a lookup finds the latest state.
void ThxBaseSelector::SaveState(ThxDataSourceData* Data, std::unique_ptr<ThxSelectorState>& State) {
  if (!Data || !State) return;
  const int64_t key = StateKey(*Data);
  const int existing = FSelectorStates.IndexOf(key);
  if (existing >= 0) FSelectorStates.Delete(existing);
  State->RecID = key;
  FSelectorStates.Add(std::move(State));
  SaveSettings(Data);
}

std::unique_ptr<ThxSelectorState> ThxBaseSelector::CreateStateForData(ThxDataSourceData& Data,
                                                                      ThxDataSourceData* OldData,
                                                                      const ThxSelectorBookMark& FocusedMark,
                                                                      const ThxSelectorBookMark& ScrollMark) {
  const int64_t key = StateKey(Data);
  const int saved = FSelectorStates.IndexOf(key);
  std::unique_ptr<ThxSelectorState> state;
  // A collection without a saved state starts from the current marks, keeping their sort details
  // but not their row IDs, which belong to the other collection.
  if (saved < 0) {
    state = std::make_unique<ThxSelectorState>();
    state->SelectedBookMark = FocusedMark;
    state->SelectedBookMark.RowID = 0;
    state->ScrollBookMark = ScrollMark;
    state->ScrollBookMark.RowID = 0;
  } else {
    ThxSelectorState* kept = FSelectorStates.Items(saved);
    // This works on the stored state itself, before the copy is made, so its changes stay in the
    // list.
    if (Data.LibraryID != -1 && (FSettingsSaveFlags & sfShareLibSettings)) PrepareSharedState(&Data, *kept);
    // The caller gets a copy and the stored state stays available for the next visit.
    state = ThxSelectorState::Clone(*kept);
  }
  // An index is a position in some earlier buffer and means nothing in the new one.
  state->SelectedBookMark.Index = 0;
  state->ScrollBookMark.Index = 0;
  int64_t settingsID = 0, layoutID = 0;
  GetSettingsIDs(Data.CollectionID, Data.LibraryID, settingsID, layoutID);
  LoadLayoutSettings(layoutID);
  return state;
}

// FScrollIndex is passed by value before ApplyState overwrites it, so the scroll happens just when
// the restored position differs from the present one.
void ThxBaseSelector::RestoreState(ThxSelectorState& State) {
  if (!FDataSource || !FDataSource->Data()) return;
  ApplyState(State, false, FDataSource->Data(), nullptr, FScrollIndex);
}

void ThxBaseSelector::ApplyState(ThxSelectorState& State, bool Force, ThxDataSourceData* NewData,
                                 ThxDataSourceData* OldData, int PrevScrollIndex) {
  LockSelection();
  const int count = Count();
  // Read before FSelectedIndex is reset below; it decides whether a lost focus is replaced by
  // another row.
  const bool hadFocus = FSelectedIndex != 0;
  int focused = 0;
  try {
    FSelectedBookMark = State.SelectedBookMark;
    FSelectedBookMark.Selection = true;
    FScrollBookMark = State.ScrollBookMark;
    FScrollOffset = State.ScrollOffset;
    FScrollIndex = State.ScrollIndex;
    FSelectedIndex = 0;
    FSelectedCount = 0;
    // One bit per item, with a spare byte at exact multiples of 8: 10 items take 2 bytes, 16 take
    // 3, and an empty list still has 1.
    FSelectedItems.assign(size_t(count / 8 + 1), 0);
    // The scroll row is looked up just when the sort is the one the mark was made under; in
    // another order the same row would sit at an unrelated place.
    const bool sortMatches = FScrollBookMark.Field == FDataSource->SortField() &&
                             FScrollBookMark.SortOrder == FDataSource->SortOrder();
    bool scrollFound = false;
    const ThxBucketList* set = State.SelectedRecIDs && State.SelectedRecIDs->Count() > 0
                                   ? State.SelectedRecIDs.get()
                                   : nullptr;
    int firstSelected = 0;
    // A single pass finds the scroll row, the selected rows and the focused row. Row ID 0 stands
    // for no focused row.
    for (int i = 1; i <= count; ++i) {
      const int64_t row = FDataSource->GetRowID(i);
      if (sortMatches && !scrollFound && row == FScrollBookMark.RowID) {
        FScrollIndex = i;
        scrollFound = true;
      }
      if (set && set->Exists(row)) {
        SetSelectedBit(i, true);
        if (!firstSelected) firstSelected = i;
      }
      if (!focused && row == FSelectedBookMark.RowID && FSelectedBookMark.RowID != 0) focused = i;
    }
    // The marked row is gone or was never set, so the first selected row takes the focus.
    if (set && !focused) focused = firstSelected;
    if (!scrollFound && sortMatches) {
      // The marked row is no longer listed; the data source works out a substitute position, with
      // the help of the old buffer if there is one.
      const int index = FDataSource->FindBookMarkIndex(FScrollBookMark, OldData, *NewData);
      if (index >= 1 && index <= count) {
        FScrollIndex = index;
        scrollFound = true;
      }
    }
    if (scrollFound) LayoutDimsChanged();
    if (focused) {
      SetSelectedIndexLow(focused);
      // Does nothing if the pass above already set the bit, so the row isn't counted twice.
      SetSelectedBit(focused, true);
      Changed();
    } else if (Force || hadFocus || !FNoSelectionValid) {
      SetSelectedIndex(0);
      int index = FDataSource->FindBookMarkIndex(FSelectedBookMark, OldData, *NewData);
      // A bookmark that resolves outside the items (an outline without a
      // selectable row answers -1) selects nothing.
      if (index < 0 || index > count) index = -1;
      // Index 0 falls back to the first item. With 5 items, 0 gives 1 and 3 stays 3, while 9 was
      // turned into -1 above and selects nothing.
      if (index == 0 && count > 0) index = 1;
      if (index > 0) SetSelectedIndex(index);
    }
    FLastMouseRowID = FSelectedIndex ? FDataSource->GetRowID(FSelectedIndex) : 0;
  } catch (...) {
    UnLockSelection();
    throw;
  }
  // Every apply announces the selection once, when the lock ends.
  FWantSelChange = true;
  FWantInMouseSelect = FInMouseSelect;
  UnLockSelection();
  // Scrolling waits until the selection lock has ended. A forced apply shows the focused row;
  // otherwise the saved top item is restored, if it changed.
  if (Force && FSelectedIndex)
    ScrollInView(FSelectedIndex);
  else if (FScrollIndex != PrevScrollIndex)
    ScrollIntoViewTop(FScrollIndex);
}

// ---------------------------------------------------------------------------
// Selection bits

bool ThxBaseSelector::GetSelected(int Index) const {
  // Index counts from 1, so item 10 is bit 1 of byte 1. Under single selection the focused item
  // counts as selected even if its bit is clear.
  if (Index < 1) return false;
  const size_t byte = size_t(Index - 1) / 8;
  if (byte >= FSelectedItems.size()) return false;
  if (!FMultiSelect && Index == FSelectedIndex) return true;
  return (FSelectedItems[byte] >> ((Index - 1) % 8)) & 1;
}

// The place where FSelectedCount follows a single bit: it changes by one when the bit really
// flips, and setting the same value twice has no effect.
void ThxBaseSelector::SetSelectedBit(int Index, bool Value) {
  if (Index < 1 || Index > Count()) return;
  const size_t byte = size_t(Index - 1) / 8;
  if (byte >= FSelectedItems.size()) FSelectedItems.resize(size_t(Count() / 8 + 1), 0);
  const uint8_t bit = uint8_t(1u << ((Index - 1) % 8));
  const bool was = FSelectedItems[byte] & bit;
  if (was == Value) return;
  if (Value)
    FSelectedItems[byte] |= bit;
  else
    FSelectedItems[byte] &= uint8_t(~bit);
  FSelectedCount += Value ? 1 : -1;
}

void ThxBaseSelector::ClearSelectionBits() {
  std::fill(FSelectedItems.begin(), FSelectedItems.end(), 0);
  FSelectedCount = 0;
}

void ThxBaseSelector::SetMultiSelect(bool Value) {
  if (Value == FMultiSelect) return;
  FMultiSelect = Value;
  // GetSelected treats the focused item differently in the two modes, so the rows need repainting.
  Invalidate();
}

void ThxBaseSelector::UpdateLocatorValue() {
  if (FDataSource) FDataSource->UpdateLocatorValue();
}

// Without a data source the answer is false, and Text and Caret are left untouched.
bool ThxBaseSelector::LookUpValue(int Cell, std::u16string& Text, int& Caret) {
  return FDataSource && FDataSource->LookUpValue(Cell, Text, Caret);
}

void ThxBaseSelector::ValidateData(std::u16string& Text, std::u16string& FormatMap, int& Caret) {
  if (FDataSource) FDataSource->ValidateData(Text, FormatMap, Caret);
}

void ThxBaseSelector::GroupNavigate(ThxLookupGroupNavOp NavOp) {
  if (FDataSource) FDataSource->GroupNavigate(NavOp);
}

// ---------------------------------------------------------------------------
// Library, collection and collection changes

void ThxBaseSelector::SetLibraryID(int32_t Value) {
  FLibraryID = Value;
  FCollectionLoadCtx = clcAll;
}

void ThxBaseSelector::SetCollectionID(int64_t Value) {
  FCollectionID = Value;
  FCollectionLoadCtx = clcAll;
}

void ThxBaseSelector::BeginCollectionChange() {
  // Calls are not counted. A second one must not save the enabled state again, since it would
  // store the false set by the first and the control would stay disabled at the end.
  if (FInCollectionChange) return;
  FSavEnabled = Enabled();
  SetEnabled(false);
  FInCollectionChange = true;
}

void ThxBaseSelector::EndCollectionChange() {
  SetEnabled(FSavEnabled);
  FInCollectionChange = false;
}

// ---------------------------------------------------------------------------
// Data access

int ThxBaseSelector::GetCount() const { return FDataSource ? FDataSource->RecordCount() : 0; }

ThxField* ThxBaseSelector::RowField(int Index, const std::u16string& FieldName) {
  // Caches one row. Asking for another index replaces the data set, so a field pointer from an
  // earlier call must not be kept. An index out of range leaves an empty data set.
  if (Index != FFieldDataSetIndex) {
    FFieldDataSet = std::make_unique<ThxDataSet>();
    if (FDataSource && Index >= 1 && Index <= Count()) FDataSource->PrepareRowData(Index, {FieldName}, *FFieldDataSet);
    FFieldDataSetIndex = Index;
  }
  return FFieldDataSet->FindField(FieldName);
}

// Writes back the row last read through RowField, found by its row ID. It answers false when no
// valid row is cached, as after ApplyData.
bool ThxBaseSelector::UpdateRowData() {
  if (!FDataSource || FFieldDataSetIndex < 1 || FFieldDataSetIndex > Count()) return false;
  return FDataSource->UpdateRowData(*FFieldDataSet, FDataSource->GetRowID(FFieldDataSetIndex));
}

void ThxBaseSelector::SetRowData(int Index, ThxDataSet& Data) {
  if (FDataSource && Index >= 1 && Index <= Count()) FDataSource->UpdateRowData(Data, FDataSource->GetRowID(Index));
}

// Null means no data source, while an empty source gives an empty list. The cast wraps negative
// IDs: -1 becomes 18446744073709551615.
std::unique_ptr<ThxInt64List> ThxBaseSelector::BuildAllRowIDList() const {
  if (!FDataSource) return nullptr;
  auto list = std::make_unique<ThxInt64List>();
  const int count = Count();
  for (int i = 1; i <= count; ++i) list->Add(uint64_t(FDataSource->GetRowID(i)));
  return list;
}

// ---------------------------------------------------------------------------
// Messages

void ThxBaseSelector::PostMessage(uint32_t Msg, int64_t wParam, int64_t lParam) {
  // Without a window the message is dropped, not kept for later.
  if (HandleAllocated()) zv::PostMessage(Handle(), Msg, WPARAM(wParam), LPARAM(lParam));
}

void ThxBaseSelector::HandleSelectorMsg(const IhxMsgHandleMsgPtr& Msg) {
  switch (Msg->GetMsg()) {
    case WM_SELECTOR_REVISION_CHANGED:
      if (DemoDataInstalling()) {
        // Revision changes are set aside while the demo data installs; the destructor drops those
        // still parked for this selector.
        ParkSelectorMessage(Msg);
      } else if (FDataSource) {
        ClearThumbnailCache(true);
        FDataSource->RevisionChanged(Msg->GetwParam(), Msg->GetlParam());
      }
      break;
    case WM_SELECTOR_SCHEDULE_CHANGED:
      if (FDataSource) FDataSource->RestartRefreshThread();
      break;
    default:
      break;
  }
}

// Going through RefreshData means a reload that arrives during a lock or an edit waits like other
// refreshes.
void ThxBaseSelector::WMSelectorReload() { RefreshData(); }

// Cases that return are finished here; those that break go on to the inherited handler at the end.
void ThxBaseSelector::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SELECTOR_INIT:
      WMSelectorInit();
      return;
    case WM_SELECTOR_RELOAD:
      WMSelectorReload();
      return;
    case WM_SELECTOR_REALIGN:
      LayoutReAlign();
      Invalidate();
      return;
    case WM_TIMER:
      if (Message.WParam == kSelectorQuickPaintTimer) {
        QuickPaintTimerFired();
        return;
      }
      if (Message.WParam == kSelectorQuickLocateTimer) {
        // Once the timer fires the typed text is forgotten, so the next key starts a new search.
        StopQuickLocateTimer();
        FQuickLocateString.clear();
        return;
      }
      break;
    case WM_GETDLGCODE:
      // The inherited handler runs first and the arrow flag is added to its result, so its own
      // flags survive.
      ThxCustomControl::WndProc(Message);
      Message.Result |= DLGC_WANTARROWS;
      return;
    case WM_SETFOCUS:
      ThxCustomControl::WndProc(Message);
      WMSetFocus();
      return;
    case WM_KILLFOCUS:
      ThxCustomControl::WndProc(Message);
      WMKillFocus();
      return;
    case CM_MOUSELEAVE:
      RemoveDragLine();
      break;
    case WM_MOUSEWHEEL:
      // The high word holds a signed distance: 0xFF88 must be read as -120, not 65416, hence the
      // two casts.
      if (MouseWheelScroll(int16_t(uint16_t(Message.WParam >> 16)))) {
        Message.Result = 1;
        return;
      }
      break;
    case WM_SIZE:
      LayoutReAlign();
      ThxCustomControl::WndProc(Message);
      // Repaints both where the text was last drawn and where it belongs at the new size, so no
      // remains of it are left behind.
      InvalidateChildArea(FLastTextRect);
      InvalidateChildArea(GetEmptyTextRect(nullptr));
      if (WantQuickPaint()) SetQuickPaint(true);
      return;
    case WM_ERASEBKGND:
      // Claims the background as erased, so it isn't filled separately before the paint, which
      // would flicker.
      Message.Result = 1;
      return;
    default:
      break;
  }
  ThxCustomControl::WndProc(Message);
}

// ---------------------------------------------------------------------------
// Quick paint

void ThxBaseSelector::StartQuickPaintTimer() {
  if (!HandleAllocated()) return;
  FQuickPaintTimerOn = true;
  SetTimer(Handle(), kSelectorQuickPaintTimer, kSelectorQuickPaintInterval);
}

void ThxBaseSelector::StopQuickPaintTimer() {
  if (!FQuickPaintTimerOn) return;
  // The flag is cleared even if the window, and its timer with it, is already gone.
  FQuickPaintTimerOn = false;
  if (HandleAllocated()) KillTimer(Handle(), kSelectorQuickPaintTimer);
}

void ThxBaseSelector::BeginQuickPaintPass() {
  FInQuickPaint = QuickPaint();
  // The second value means noted in this pass. It starts false, and EndQuickPaintPass removes the
  // entries that nobody noted.
  for (auto& entry : FQuickPaintIndexes) entry.second = false;
}

// InClip: the item was painted in this pass. A full paint of an item takes
// it off the list; a quick one keeps it for the timer's full repaint.
void ThxBaseSelector::NoteQuickPaint(int Index, bool InClip) {
  // An item outside the clip that is already listed is marked again, since it still awaits its
  // full paint. One that isn't listed is added just when it was quickly painted.
  auto it = std::find_if(FQuickPaintIndexes.begin(), FQuickPaintIndexes.end(),
                         [Index](const std::pair<int, bool>& e) { return e.first == Index; });
  if (InClip && !FInQuickPaint) {
    if (it != FQuickPaintIndexes.end()) FQuickPaintIndexes.erase(it);
    return;
  }
  if (it != FQuickPaintIndexes.end())
    it->second = true;
  else if (InClip)
    FQuickPaintIndexes.push_back({Index, true});
}

void ThxBaseSelector::EndQuickPaintPass() {
  std::erase_if(FQuickPaintIndexes, [](const std::pair<int, bool>& e) { return !e.second; });
  FInQuickPaint = false;
  // Quick painting lasts one pass; the repaint started by the timer is then a full one unless it
  // is switched on again.
  SetQuickPaint(false);
  if (!FQuickPaintIndexes.empty()) StartQuickPaintTimer();
}

void ThxBaseSelector::QuickPaintTimerFired() {
  StopQuickPaintTimer();
  std::vector<std::pair<int, bool>> items;
  // The list is emptied before the items are invalidated, so entries added by the coming paint
  // don't mix with those being handled.
  items.swap(FQuickPaintIndexes);
  for (const auto& entry : items) InvalidateIndex(entry.first);
}

}  // namespace zv
