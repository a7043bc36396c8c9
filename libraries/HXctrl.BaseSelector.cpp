/*
 * Supplies a selector control with its rows, either a flat ID list or a node tree, and loads them
 * on a refresh thread or on the calling thread. RequestRefresh records what to load under
 * FThreadRefreshLock, LoadData fills a fresh data object outside that lock, and ApplyNewData hands
 * the result to the selector. A generation number ties a result to its request, so a pass that was
 * overtaken is dropped. FShownLock keeps the swap of the shown data apart from the copy the
 * refresh thread takes. Row indexes are 1-based with 0 for no row, while the tree and ID lists
 * count from 0. Selection states, order-by text and a process-wide store of parked messages
 * complete the code.
 */
#include "HXctrl.BaseSelector.h"

#include <algorithm>

#include "HX.DataSet.h"
#include "HX.LogList.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

// How long the end of a data source waits before it logs that a load is
// still running (it then waits on).
constexpr uint32_t kRefreshEndWait = 4000;

// Atomic because data objects are created on the refresh thread as well as on calling threads. The
// first serial is 1, which leaves 0 free to mean no data.
uint64_t NextDataSerial() {
  static std::atomic<uint64_t> serial{0};
  return ++serial;
}

}  // namespace

// Accepts ASCII letters, digits and underscores, with no digit in front: "Col_1" passes, while
// "1Col", "a.b", "a b" and the empty name fail. OrderBy relies on this to keep quote characters
// out of the SQL text.
bool IsPlainSQLName(const std::u16string& Name) {
  if (Name.empty()) return false;
  for (size_t i = 0; i < Name.size(); ++i) {
    const char16_t c = Name[i];
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
    const bool digit = c >= u'0' && c <= u'9';
    if (!letter && !(digit && i > 0)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// ThxSelectorState(s)

ThxSelectorState::ThxSelectorState() : SelectedRecIDs(std::make_unique<ThxBucketList>(16, 0)) {}

ThxSelectorState::~ThxSelectorState() = default;

std::unique_ptr<ThxSelectorState> ThxSelectorState::Clone(const ThxSelectorState& Source) {
  auto state = std::make_unique<ThxSelectorState>();
  state->Assign(Source);
  return state;
}

// Copies the position fields by value but clones the bucket list, so later selection changes in
// one state do not show up in the other. Source must still hold its list, as it is dereferenced
// here.
void ThxSelectorState::Assign(const ThxSelectorState& Source) {
  if (&Source == this) return;
  RecID = Source.RecID;
  SelectedRecIDs = ThxBucketList::Clone(*Source.SelectedRecIDs);
  ScrollBookMark = Source.ScrollBookMark;
  SelectedBookMark = Source.SelectedBookMark;
  ScrollOffset = Source.ScrollOffset;
  ScrollIndex = Source.ScrollIndex;
}

void ThxSelectorStates::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

// The list keeps ownership. The pointer stays valid until the entry is deleted or replaced through
// SetItems.
ThxSelectorState* ThxSelectorStates::Items(int Index) const {
  CheckIndex(Index);
  return FList[size_t(Index)].get();
}

// Takes ownership and destroys the state that was at Index. IndexOf reads through the entries
// without a null test, so State must not be null.
void ThxSelectorStates::SetItems(int Index, std::unique_ptr<ThxSelectorState> State) {
  CheckIndex(Index);
  FList[size_t(Index)] = std::move(State);
}

ThxSelectorState* ThxSelectorStates::Add() { return Add(std::make_unique<ThxSelectorState>()); }

// The returned pointer survives later growth of the list: the vector moves its unique_ptrs, not
// the states they point to.
ThxSelectorState* ThxSelectorStates::Add(std::unique_ptr<ThxSelectorState> State) {
  FList.push_back(std::move(State));
  return FList.back().get();
}

void ThxSelectorStates::Delete(int Index) {
  CheckIndex(Index);
  FList.erase(FList.begin() + Index);
}

// Linear search; with duplicate record IDs the lowest index wins, and -1 means not found.
int ThxSelectorStates::IndexOf(int64_t RecID) const {
  for (size_t i = 0; i < FList.size(); ++i)
    if (FList[i]->RecID == RecID) return int(i);
  return -1;
}

// ---------------------------------------------------------------------------
// ThxDataSourceData

ThxDataSourceData::ThxDataSourceData(ThxDataSourceSelector* Parent, bool UseNodes)
    : ThxDataSourceDataBase(UseNodes, UseNodes ? std::make_unique<ThxSelectorRootNode>() : nullptr),
      FParent(Parent),
      FSerial(NextDataSerial()) {}

// Extra data goes back through the parent that the object was built for, so that parent must
// outlive it. An object without a parent, such as the copy made in LoadData, deletes its extra
// data itself.
ThxDataSourceData::~ThxDataSourceData() {
  if (FParent)
    FParent->FreeExtraData(*this);
  else
    delete ExtraData;
  ExtraData = nullptr;
}

// ---------------------------------------------------------------------------
// ThxDataSourceSelector

ThxDataSourceSelector::ThxDataSourceSelector(IhxBaseSelector* ParentSelector, bool OutlineView)
    : FSelector(ParentSelector),
      FOutlineView(OutlineView),
      FData(std::make_unique<ThxDataSourceData>(this, OutlineView)),
      FAlive(std::make_shared<int>(0)) {
  // Comes after the initializer list because the thread's done callback takes a weak pointer to
  // FAlive, which has to exist by then.
  CreateRefreshThread();
}

// The threads end first, since a running pass uses this object and its buffers. The data objects
// are then released by hand while this object is still whole, because their destructors call back
// into FreeExtraData.
ThxDataSourceSelector::~ThxDataSourceSelector() {
  EndRefresh();
  FBufferList.clear();
  FThreadNewData.reset();
  FNewData.reset();
  FData.reset();
}

// Ends the current thread and the retired ones, waiting for their passes. A second call finds
// nothing left to end, and afterwards an asynchronous request has no thread to wake.
void ThxDataSourceSelector::EndRefresh() {
  // Goes first: a done callback that runs from here on finds its weak pointer expired and does not
  // touch this object.
  FAlive.reset();
  EndRefreshThread(FRefreshDataThread, true);
  for (auto& thread : FRetiredThreads) EndRefreshThread(thread, true);
  FRetiredThreads.clear();
}

void ThxDataSourceSelector::CreateRefreshThread() {
  FRefreshDataThread = NewThread<ThxThreadLoopProc>(true);
  FRefreshDataThread->SetName("SelectorRefreshData:" +
                              (FSelector ? FSelector->ComponentName() : std::string()));
  ThxThreadLoopProc* thread = FRefreshDataThread.get();
  // The loop passes its own thread pointer instead of reading FRefreshDataThread. After a restart
  // the retired thread thus still tests its own abort flag, not that of its replacement.
  FRefreshDataThread->SetOnLoop([this, thread] { LoadData(thread); });
  std::weak_ptr<int> alive = FAlive;
  FRefreshDataThread->SetOnThreadDone([this, alive] {
    if (alive.lock()) ApplyNewData();
  });
}

// Aborts the thread's pass and ends it; with Wait the end is waited for
// however long the loader takes.
void ThxDataSourceSelector::EndRefreshThread(ThxThreadPtr<ThxThreadLoopProc>& Thread, bool Wait) {
  if (!Thread) return;
  Thread->SetAbortThread(true);
  Thread->Terminate();
  // A thread that was never started has no pass to wait for. Otherwise the wait must finish before
  // the pointer is released, because the pass writes into this object.
  if (Wait && Thread->Started() && !Thread->WaitForTerminate(kRefreshEndWait)) {
    if (ThxLogList* log = GlobalLogList())
      log->AddList({u"Waiting for the refresh thread \"" + Utf8ToUtf16(Thread->GetName()) +
                    u"\": its load has run past 4000 ms"});
    Thread->WaitForTerminate(0);
  }
  Thread.reset();
}

// Swaps the shown data and returns the old one, so the caller destroys it after the lock is
// released and the refresh thread is not held up by that. A null argument changes nothing and
// returns null.
std::unique_ptr<ThxDataSourceData> ThxDataSourceSelector::SetData(std::unique_ptr<ThxDataSourceData> NewData) {
  if (!NewData) return nullptr;
  {
    std::lock_guard shown(FShownLock);
    std::swap(FData, NewData);
  }
  return NewData;
}

namespace {
// The shown lists of the pass running on this thread.
thread_local const ThxDataSourceData* tPassShownData = nullptr;
}  // namespace

// Loader code should read the shown lists through this. During a pass on the refresh thread it
// yields that pass's private copy; elsewhere, including a synchronous load, it yields FData
// itself. The pointer is thread-local, so one pass does not affect what other threads see.
const ThxDataSourceData* ThxDataSourceSelector::ShownData() const {
  return tPassShownData ? tPassShownData : FData.get();
}

// Stores the sort in the active layout and resets the locator, but starts no reload. SetSort is
// the counterpart that refreshes and leaves the layout alone.
void ThxDataSourceSelector::SetSortField(const std::u16string& Value) {
  if (Value == FSortField) return;
  FSortField = Value;
  if (FSelector) {
    FSelector->SetActiveLayoutSortColumn(FSortField, FSortOrder);
    FSelector->InitLocator();
  }
}

void ThxDataSourceSelector::SetSortOrder(ThxSortOrder Value) {
  if (Value == FSortOrder) return;
  FSortOrder = Value;
  if (FSelector) FSelector->SetActiveLayoutSortColumn(FSortField, FSortOrder);
}

// Requests merge: until a pass completes, options add up and the newest search, collection and
// sort values win. Options 1 followed by options 2 are loaded as 3 in one pass.
void ThxDataSourceSelector::RequestRefresh(ThxSelectorRefreshOptions Options, bool Synchronous) {
  FSelector->DoBeforeDataChange();
  std::u16string sortField;
  ThxSortOrder sortOrder = FSortOrder;
  // The sort is looked up anew when the collection differs from the shown one. If the settings ID
  // equals the one last restored, the current sort is kept, so a choice the user has just made is
  // not overwritten by the stored one.
  if (FSelector->CollectionID() != FData->CollectionID) {
    int64_t settingsID = 0, layoutID = 0;
    FSelector->GetSettingsIDs(settingsID, layoutID);
    if (settingsID == FSelector->LastRestoredSettingsID()) {
      sortField = FSortField;
      sortOrder = FSortOrder;
    } else {
      FSelector->LoadSortSettings(sortField, sortOrder);
    }
    if (FData->CollectionID == 0) {
      FSelector->LoadLayoutSettings();
      FSelector->SetActiveLayoutSortColumn(sortField, sortOrder);
    }
  }
  {
    std::lock_guard lock(FThreadRefreshLock);
    // Set under the same lock in which LoadData clears it. A pass that began earlier sees the
    // abort, and one that begins later clears it and takes the new values.
    if (FRefreshDataThread) FRefreshDataThread->SetAbortThread(true);
    ++FThreadGeneration;
    FThreadSearchText = FSelector->SearchText();
    FThreadSearchFlag = FSelector->SearchFlag();
    FThreadLibraryID = FSelector->LibraryID();
    FThreadCollectionID = FSelector->CollectionID();
    FThreadCollectionLoadCtx = FSelector->CollectionLoadCtx();
    FThreadRefreshOptions |= Options;
    // The local name is still empty when the collection is unchanged or no sort was stored; the
    // current sort then applies.
    if (!sortField.empty()) {
      FThreadSortField = sortField;
      FThreadSortOrder = sortOrder;
    } else {
      FThreadSortField = FSortField;
      FThreadSortOrder = FSortOrder;
    }
  }
  // The load runs outside the lock, so the refresh thread's short steps
  // never wait for a synchronous loader.
  if (Synchronous) {
    LoadData(nullptr);
    ApplyNewData();
  } else if (FRefreshDataThread) {
    FRefreshDataThread->UnPauseThread();
  }
}

// Works in three steps: copy the request under the lock, load without it, then publish under it if
// the request is still the newest. OnThread is the refresh thread, or null when the caller loads
// synchronously. Example: a pass starts with generation 5 and a request raises it to 6 meanwhile;
// 5 no longer matches, so the buffer is dropped and the options stay for generation 6.
void ThxDataSourceSelector::LoadData(ThxThreadLoopProc* OnThread) {
  std::unique_ptr<ThxDataSourceData> buffer;
  ThxSelectorRefreshOptions options;
  std::u16string searchText;
  int32_t searchFlag;
  uint64_t generation;
  ThxThreadLoopProc* thread = OnThread;
  {
    std::lock_guard lock(FThreadRefreshLock);
    // Zero options mean that no request is pending, so a wake-up without work ends here.
    if (FThreadRefreshOptions == 0) return;
    // A finished result that has not been applied yet is older than the pending request and is
    // dropped.
    FThreadNewData.reset();
    options = FThreadRefreshOptions;
    searchText = FThreadSearchText;
    searchFlag = FThreadSearchFlag;
    generation = FThreadGeneration;
    buffer = std::make_unique<ThxDataSourceData>(this, FOutlineView);
    buffer->LibraryID = FThreadLibraryID;
    buffer->CollectionID = FThreadCollectionID;
    buffer->SetLoadContext(FThreadCollectionLoadCtx);
    buffer->SortField = FThreadSortField;
    buffer->SortOrder = FThreadSortOrder;
    // Only the refresh thread's own pass clears its abort request: a
    // synchronous load leaves it set, so a pass still running stops.
    if (thread) thread->SetAbortThread(false);
  }
  if (!thread) {
    // An exception from a synchronous load reaches the caller of RequestRefresh. The options then
    // stay pending and join the next request.
    LoadRowIDs(thread, options, *buffer, searchFlag, searchText);
  } else {
    // The loader reads the shown lists from a copy of its own.
    ThxDataSourceData shown(nullptr, FOutlineView);
    {
      // Held for the copy alone, so SetData on another thread does not have to wait for a whole
      // load.
      std::lock_guard lock(FShownLock);
      auto copy = [](ThxInt64List* To, const ThxInt64List* From) {
        if (To && From) To->Assign(*From, slaCopy);
      };
      if (FData) {
        copy(shown.BaseIDs(), FData->BaseIDs());
        copy(shown.VisibleIDs(), FData->VisibleIDs());
        copy(shown.CollectionIDs(), FData->CollectionIDs());
        copy(shown.SearchIDs(), FData->SearchIDs());
      }
    }
    // Restores the previous pointer on return and on exceptions. Being declared after the copy, it
    // is destroyed before it, so the thread-local pointer does not outlive the lists.
    struct TShownScope {
      explicit TShownScope(const ThxDataSourceData* Data) : FSaved(tPassShownData) { tPassShownData = Data; }
      ~TShownScope() { tPassShownData = FSaved; }
      const ThxDataSourceData* FSaved;
    } scope(&shown);
    std::u16string error;
    try {
      LoadRowIDs(thread, options, *buffer, searchFlag, searchText);
    } catch (const std::exception& E) {
      error = Utf8ToUtf16(E.what());
    } catch (...) {
      error = u"unknown error";
    }
    if (!error.empty()) {
      // A load that failed (a damaged file) fails again at every wake: the
      // request ends with its error, or its pending options would wake the
      // thread for another pass forever. A newer request or an abort keeps
      // them for its own pass.
      std::lock_guard lock(FThreadRefreshLock);
      if (thread->GetAbortThread() || generation != FThreadGeneration) return;
      FThreadRefreshOptions = 0;
      FThreadPublished = generation;
      FThreadLoadError = error;
      return;
    }
  }
  std::lock_guard lock(FThreadRefreshLock);
  const bool aborted = thread && thread->GetAbortThread();
  // The last test covers two passes that took the same generation, for instance a synchronous load
  // and the refresh thread both at 6. The first publishes 6, and the second finds 6 <= 6 and drops
  // its buffer.
  if (aborted || generation != FThreadGeneration || generation <= FThreadPublished) {
    // A newer request's pass publishes; the options stay for it.
    ++FDiscardedPasses;
    return;
  }
  FThreadRefreshOptions = 0;
  FThreadPublished = generation;
  FThreadNewData = std::move(buffer);
}

// Takes the result or the error out under the lock and works on it afterwards, so DataChanged can
// request another refresh without the lock being held. A call with nothing published does nothing.
void ThxDataSourceSelector::ApplyNewData() {
  std::unique_ptr<ThxDataSourceData> data;
  std::u16string error;
  {
    std::lock_guard lock(FThreadRefreshLock);
    data = std::move(FThreadNewData);
    error = std::move(FThreadLoadError);
    // A moved-from string has an unspecified value; without this clear an old error could be
    // reported again.
    FThreadLoadError.clear();
  }
  if (!error.empty()) {
    // Kept until a later load is applied successfully, which clears it below.
    FLoadError = error;
    if (ThxLogList* log = GlobalLogList())
      log->AddList({u"The list \"" + Utf8ToUtf16(FSelector ? FSelector->ComponentName() : std::string()) +
                    u"\" could not be read: " + error});
  }
  if (!data || FSelector->Destroying()) return;
  FLoadError.clear();
  FSelector->DataChanged(std::move(data));
}

// Aborts the running pass and keeps the thread if it pauses within 4000 ms; otherwise the thread
// is set aside and a new one is created.
void ThxDataSourceSelector::RestartRefreshThread() {
  if (!FRefreshDataThread) return;
  FRefreshDataThread->SetAbortThread(true);
  if (!FRefreshDataThread->Started()) return;
  if (FRefreshDataThread->WaitForPause(kRefreshEndWait)) {
    WakeForPendingRequest();
    return;
  }
  // The stuck pass keeps its thread until this data source ends; a new
  // thread takes the requests meanwhile.
  FRefreshDataThread->Terminate();
  // Moved, not destroyed, because the stuck pass still uses this object; EndRefresh waits for it
  // later. Its abort flag is set, so LoadData discards a late result.
  FRetiredThreads.push_back(std::move(FRefreshDataThread));
  CreateRefreshThread();
  WakeForPendingRequest();
}

// Waiting for a pause drops a wake-up that came meanwhile; a request whose
// options are still unloaded wakes the thread again.
void ThxDataSourceSelector::WakeForPendingRequest() {
  std::lock_guard lock(FThreadRefreshLock);
  if (FRefreshDataThread && FThreadRefreshOptions != 0) FRefreshDataThread->UnPauseThread();
}

// Returns false when a pass is still running after 4000 ms. True describes the moment of the wait:
// a pending request wakes the thread again before this returns.
bool ThxDataSourceSelector::WaitRefreshIdle() {
  if (!FRefreshDataThread || !FRefreshDataThread->Started()) return true;
  const bool paused = FRefreshDataThread->WaitForPause(kRefreshEndWait);
  WakeForPendingRequest();
  return paused;
}

int ThxDataSourceSelector::RecordCount() const {
  if (FData->UseNodes()) return FData->RootNode()->VisibleCount();
  return FData->VisibleIDs()->Count();
}

// The default adds no rows, and LoadData still publishes the empty buffer.
void ThxDataSourceSelector::LoadRowIDs(ThxThread*, ThxSelectorRefreshOptions, ThxDataSourceData&, int32_t,
                                       const std::u16string&) {}

// Sets field and order together so that a change of both costs one refresh instead of two.
void ThxDataSourceSelector::SetSort(const std::u16string& SortField, ThxSortOrder SortOrder) {
  if (SortField == FSortField && SortOrder == FSortOrder) return;
  FSortField = SortField;
  FSortOrder = SortOrder;
  FSelector->InitLocator();
  RefreshSort();
}

int ThxDataSourceSelector::GetRecType(int) { return 0; }
bool ThxDataSourceSelector::BeginVarDims(const std::vector<std::u16string>&, void*) { return false; }
bool ThxDataSourceSelector::GetVarRowData(int, ThxDataSet&) { return false; }
void ThxDataSourceSelector::EndVarDims() {}
bool ThxDataSourceSelector::SaveEditedRow(ThxDataSet&, int64_t) { return false; }
void ThxDataSourceSelector::DoPrepareBegin() {}
void ThxDataSourceSelector::DoPrepareEnd() {}
void ThxDataSourceSelector::GetWordWrapData(int, std::vector<uint8_t>& Data) { Data.clear(); }
void ThxDataSourceSelector::DoValidateRowData(int) {}
// Returning false means that no row data is available; GetBookMark then leaves its bookmark at the
// defaults.
bool ThxDataSourceSelector::DoPrepareRowData(int, const std::vector<std::u16string>&, ThxDataSet&) {
  return false;
}

// The bookmark is reset first, so index 0 or a row that cannot be prepared yields a default one
// instead of leftovers from the caller.
void ThxDataSourceSelector::GetBookMark(int Index, ThxSelectorBookMark& BookMark) {
  BookMark = ThxSelectorBookMark{};
  if (Index == 0) return;
  if (!FSortField.empty()) {
    ThxDataSet data;
    if (!DoPrepareRowData(Index, {u"rowid", FSortField}, data)) return;
    ThxField* rowid = data.FieldByName(u"rowid");
    BookMark.Index = Index;
    BookMark.RowID = rowid ? rowid->AsInt64() : 0;
    BookMark.Field = FSortField;
    BookMark.SortOrder = FSortOrder;
    return;
  }
  BookMark.Index = Index;
  BookMark.RowID = GetRowID(Index);
}

// Finds the row of the new data that should take the place of a bookmark made in the old data. The
// result is a 1-based index, with row 1 as the usual fallback. The lookup tables are kept between
// calls, because several bookmarks may be resolved against the same new data.
int ThxDataSourceSelector::FindBookMarkIndex(const ThxSelectorBookMark& M, const ThxDataSourceData* Old,
                                             const ThxDataSourceData& New) {
  if (M.Index == -1) return 1;
  // Compares serials, not addresses: a new object can be allocated where a destroyed one was, and
  // the tables would then wrongly seem current.
  if (FTempVisibleFor != New.Serial()) {
    FTempVisibleNodeBucketList.reset();
    FTempVisibleIDIndex.clear();
    FTempSelectionList.reset();
    FTempVisibleFor = New.Serial();
  }
  if (New.UseNodes()) {
    const ThxDataSourceData* old = Old ? Old : &New;
    if (!old->UseNodes()) return 1;
    ThxSelectorRootNode& root = *New.RootNode();
    if (!FTempVisibleNodeBucketList) FTempVisibleNodeBucketList = root.CreateVisibleNodesBucketList();
    // The row is still shown, so its own position is the answer.
    if (FTempVisibleNodeBucketList->Exists(M.RowID)) return root.IndexOf(M.RowID) + 1;
    if (!FTempSelectionList) FTempSelectionList = old->RootNode()->CreateListForSelection(M.RowID);
    const std::vector<int64_t>& candidates = *FTempSelectionList;
    // The first candidate is the row itself when it was selectable.
    const size_t first = !candidates.empty() && candidates.front() == M.RowID ? 1 : 0;
    for (size_t i = first; i < candidates.size(); ++i) {
      if (!FTempVisibleNodeBucketList->Exists(candidates[i])) continue;
      const int index = root.IndexOf(candidates[i]);
      // A bookmark for the selection skips nodes that cannot be selected, while one for scrolling
      // may land on them.
      if (M.Selection) {
        const ThxSelectorNode* node = root.GetNodeAtIndex(index);
        if (node && (node->Options() & snoNotSelectable)) continue;
      }
      return index + 1;
    }
    return M.Selection ? root.GetFirstSelection() : 1;
  }
  if (!Old || !Old->VisibleIDs() || Old->VisibleIDs()->Count() == 0) return 1;
  // Maps a row ID to its 0-based position, built once per new list, so that the searches below
  // need no scan per candidate.
  if (FTempVisibleIDIndex.empty()) {
    const ThxInt64List& ids = *New.VisibleIDs();
    FTempVisibleIDIndex.reserve(size_t(ids.Count()));
    for (int i = 0; i < ids.Count(); ++i) FTempVisibleIDIndex.emplace(int64_t(ids[i]), i);
  }
  const ThxInt64List& old = *Old->VisibleIDs();
  const int oldCount = old.Count();
  // Keeps a stale index inside the old list; 0 makes the forward search start at the first row.
  const int at = std::clamp(M.Index, 0, oldCount);
  // Takes a 1-based old position and returns the 1-based new one. 0 means the row is gone and
  // works as false in the loops below.
  auto found = [&](int position) {
    const auto it = FTempVisibleIDIndex.find(int64_t(old[position - 1]));
    return it == FTempVisibleIDIndex.end() ? 0 : it->second + 1;
  };
  // Looks at the rows after the bookmarked position first, then backwards at those before it.
  // Example: old list 10, 20, 30, 40 with index 2 and new list 10, 40: 30 is gone, 40 is at
  // position 1 counted from 0, so the result is 2.
  for (int position = at + 1; position <= oldCount; ++position)
    if (const int index = found(position)) return index;
  for (int position = at - 1; position >= 1; --position)
    if (const int index = found(position)) return index;
  return 1;
}

// No data object has serial 0, so the next lookup rebuilds its tables.
void ThxDataSourceSelector::ClearBookMarkCaches() {
  FTempVisibleFor = 0;
  FTempVisibleNodeBucketList.reset();
  FTempVisibleIDIndex.clear();
  FTempSelectionList.reset();
}

void ThxDataSourceSelector::RevisionChanged(int64_t, int64_t) { RefreshData(); }

// Reached from the destructor of data objects that have this parent, on whichever thread drops
// them. LoadData can discard a buffer on the refresh thread, so this must not depend on the
// calling thread.
void ThxDataSourceSelector::FreeExtraData(ThxDataSourceData& Data) {
  delete Data.ExtraData;
  Data.ExtraData = nullptr;
}

// Converts the 1-based row index to the tree's 0-based one. Flat lists give null, which the
// callers treat as a row without children or depth.
ThxSelectorNode* ThxDataSourceSelector::ShownNode(int Index) const {
  if (!FData->UseNodes()) return nullptr;
  return FData->RootNode()->GetNodeAtIndex(Index - 1);
}

int ThxDataSourceSelector::GetMaxDepth() const {
  return FData->UseNodes() ? FData->RootNode()->MaxDepth() : 0;
}

int ThxDataSourceSelector::GetItemDepth(int Index) const {
  return FData->UseNodes() ? FData->RootNode()->GetItemDepth(Index - 1) : 0;
}

int ThxDataSourceSelector::GetChildCount(int Index) const {
  const ThxSelectorNode* node = ShownNode(Index);
  return node ? node->ChildCount() : 0;
}

// The always-show option wins even for a childless node or when both options are set. The
// always-hide option matters just for nodes that have children.
bool ThxDataSourceSelector::HasButton(int Index) const {
  const ThxSelectorNode* node = ShownNode(Index);
  if (!node) return false;
  return (node->Options() & snoAlwaysShowButton) ||
         (node->ChildCount() > 0 && !(node->Options() & snoAlwaysHideButton));
}

bool ThxDataSourceSelector::FirstItemIsLastChild() const {
  const ThxSelectorNode* node = ShownNode(1);
  return !node || node->IsLastChild();
}

bool ThxDataSourceSelector::IsLastChild(int Index) const {
  const ThxSelectorNode* node = ShownNode(Index);
  return !node || node->IsLastChild();
}

bool ThxDataSourceSelector::LookUpValue(int, std::u16string&, int&) { return false; }
void ThxDataSourceSelector::ValidateData(std::u16string&, std::u16string&, int&) {}
void ThxDataSourceSelector::UpdateLocatorValue() {}

// Moves the focus between selected rows and wraps at the ends. Example: with 8 rows, focus on 5
// and rows 2 and 5 selected, next tries 6 to 8 and then 1 onwards, and stops at 2. The wrapped
// search includes the focused row, so a single selected row finds itself.
void ThxDataSourceSelector::GroupNavigate(ThxLookupGroupNavOp NavOp) {
  const int focused = FSelector->ItemIndex();
  const int count = RecordCount();
  int found = 0;
  switch (NavOp) {
    case ThxLookupGroupNavOp::noClear:
      // The bracket lets the selector treat the clearing and the new selection as one change.
      FSelector->BeginUpdate();
      FSelector->ClearSelection();
      FSelector->SetSelectedIndex(focused);
      FSelector->EndUpdate();
      return;
    case ThxLookupGroupNavOp::noNext:
      for (int i = focused + 1; i <= count && !found; ++i)
        if (FSelector->IsSelected(i)) found = i;
      for (int i = 1; i <= focused && !found; ++i)
        if (FSelector->IsSelected(i)) found = i;
      break;
    case ThxLookupGroupNavOp::noPrev:
      for (int i = focused - 1; i >= 1 && !found; --i)
        if (FSelector->IsSelected(i)) found = i;
      // The test against 1 is needed when no row is focused: focused is then 0 and the loop would
      // otherwise reach index 0.
      for (int i = count; i >= focused && i >= 1 && !found; --i)
        if (FSelector->IsSelected(i)) found = i;
      break;
  }
  if (!found) return;
  FSelector->SetSelectedIndexLow(found);
  FSelector->ScrollIntoViewTop(found);
  UpdateLocatorValue();
}

// Returns 0 for an index outside the shown rows; the range test also protects the node access
// below, which has no null test.
int64_t ThxDataSourceSelector::GetRowID(int Index) const {
  if (Index <= 0 || Index > RecordCount()) return 0;
  if (FData->UseNodes()) return FData->RootNode()->GetNodeAtIndex(Index - 1)->RowID();
  return int64_t(FData->VisibleIDs()->Items(Index - 1));
}

// Shown descendants directly follow their node and are deeper than it. For depths 1, 2, 3, 2, 1
// and index 1 the walk passes rows 2 to 4 and stops at row 5, giving 4.
int ThxDataSourceSelector::GetLastItemIndex(int Index) const {
  const ThxSelectorNode* node = ShownNode(Index);
  if (!node) return Index;
  const int depth = node->Depth();
  int last = Index;
  for (const ThxSelectorNode* next; (next = ShownNode(last + 1)) && next->Depth() > depth;) ++last;
  return last;
}

bool ThxDataSourceSelector::IsExpanded(int Index) const {
  const ThxSelectorNode* node = ShownNode(Index);
  return node && node->Expanded();
}

bool ThxDataSourceSelector::ExpandCollapseAllItems(bool Collapse) {
  if (!FData->UseNodes()) return false;
  ThxSelectorRootNode& root = *FData->RootNode();
  bool changed = false;
  std::vector<int64_t> selection;
  root.BeginUpdate();
  try {
    for (int i = 0; i < root.ChildCount(); ++i) {
      // Must run before the collapse, while the children still have rows whose selection can be
      // tested.
      if (Collapse) SelectNodeIfChildrenSelected(root.Children(i));
    }
    // The call stands left of the || so that it runs for every child; the other way round, the
    // first change would skip the rest.
    for (int i = 0; i < root.ChildCount(); ++i)
      changed = root.Children(i)->ExpandCollapse(Collapse, true) || changed;
    // Remembered as row IDs, because indexes shift when rows appear or disappear.
    if (changed) selection = FSelector->SelectedRowIDs();
  } catch (...) {
    root.EndUpdate();
    throw;
  }
  root.EndUpdate();
  if (changed) {
    root.DimsChanged();
    FSelector->ReapplyData(&selection);
  }
  return changed;
}

bool ThxDataSourceSelector::ExpandCollapseItem(int Index) {
  ThxSelectorNode* node = ShownNode(Index);
  if (!node) return false;
  ThxSelectorRootNode& root = *FData->RootNode();
  bool changed = false;
  std::vector<int64_t> selection;
  root.BeginUpdate();
  try {
    if (node->Expanded()) SelectNodeIfChildrenSelected(node);
    // Passing the current state as the collapse flag makes this a toggle: an expanded node
    // collapses, a collapsed one expands.
    changed = node->ExpandCollapse(node->Expanded(), false);
    if (changed) selection = FSelector->SelectedRowIDs();
  } catch (...) {
    root.EndUpdate();
    throw;
  }
  root.EndUpdate();
  if (changed) root.DimsChanged();
  // The selector is reapplied even without a change, then with null instead of a selection to
  // restore.
  FSelector->ReapplyData(changed ? &selection : nullptr);
  return changed;
}

// Selects the node if one of its shown descendants is selected, so a collapse that hides them does
// not lose the selection.
void ThxDataSourceSelector::SelectNodeIfChildrenSelected(ThxSelectorNode* Node) {
  if (!Node || !FData->UseNodes()) return;
  const int nodeIndex = GetIndex(Node->RowID());
  if (nodeIndex == 0) return;
  // The shown descendants follow the node in display order.
  int index = nodeIndex;
  bool selected = false;
  std::vector<std::pair<const ThxSelectorNode*, int>> stack;
  if (Node->Expanded()) stack.push_back({Node, 0});
  while (!stack.empty() && !selected) {
    // These are references into the stack. The advanced child position is stored before push_back,
    // which may move the elements, and neither name is used after it.
    auto& [parent, next] = stack.back();
    if (next >= parent->ChildCount()) {
      stack.pop_back();
      continue;
    }
    const ThxSelectorNode* child = parent->Children(next++);
    ++index;
    if (FSelector->IsSelected(index)) selected = true;
    // A collapsed child is counted as one row but not entered, since its descendants take up no
    // rows. That keeps index in step with the display.
    if (child->Expanded() && child->ChildCount() > 0) stack.push_back({child, 0});
  }
  if (selected && CanSelect(nodeIndex)) FSelector->SetSelected(nodeIndex, true);
}

bool ThxDataSourceSelector::CanSelect(int Index) const {
  if (!FData->UseNodes()) return true;
  const ThxSelectorNode* node = ShownNode(Index);
  return node && !(node->Options() & snoNotSelectable);
}

// Without Shift or Ctrl this sets no limit. With them, in a tree, the row must be selectable and
// share its parent with the focused row; with no focused node, any selectable row will do.
bool ThxDataSourceSelector::CanMultiSelect(int Index, platform::TShiftState Shift) const {
  if (!(Shift & (platform::ssShift | platform::ssCtrl)) || !FData->UseNodes()) return true;
  const ThxSelectorNode* node = ShownNode(Index);
  if (!node || (node->Options() & snoNotSelectable)) return false;
  const ThxSelectorNode* focused = ShownNode(FSelector->ItemIndex());
  return !focused || focused->ParentNode() == node->ParentNode();
}

// The defaults for membership changes ignore which IDs moved and reload the list.
void ThxDataSourceSelector::IncludeIdsInCollection(const ThxInt64List&, int64_t) { RefreshData(); }
void ThxDataSourceSelector::ExcludeIdsInCollection(const ThxInt64List&, int64_t) { RefreshData(); }

void ThxDataSourceSelector::RefreshData() { FSelector->RefreshData(); }
void ThxDataSourceSelector::RefreshSort() { FSelector->RefreshSort(); }

// The added 1 turns "not found" (-1) into 0, the value SelectNodeIfChildrenSelected tests for.
int ThxDataSourceSelector::GetIndex(int64_t RowID) const {
  if (FData->UseNodes()) return FData->RootNode()->IndexOf(RowID) + 1;
  const ThxInt64List& ids = *FData->VisibleIDs();
  return ids.IndexOf(uint64_t(RowID)) + 1;
}

ThxSelectorNode* ThxDataSourceSelector::GetNodeAtIndex(int Index) const {
  if (Index == 0 || !FData || !FData->UseNodes()) return nullptr;
  return ShownNode(Index);
}

// A top-level node returns its own index, because the root above it is not a row. Flat lists do
// the same.
int ThxDataSourceSelector::IndexOfParent(int Index) const {
  if (!FData || !FData->UseNodes()) return Index;
  const ThxSelectorNode* node = ShownNode(Index);
  if (!node || !node->ParentNode() || node->ParentNode() == FData->RootNode()) return Index;
  return FData->RootNode()->IndexOf(node->ParentNode()->RowID()) + 1;
}

bool ThxDataSourceSelector::PrepareRowData(int Index, std::vector<std::u16string> FieldNames,
                                           ThxDataSet& Data) {
  return DoPrepareRowData(Index, FieldNames, Data);
}

bool ThxDataSourceSelector::UpdateRowData(ThxDataSet& Data, int64_t RowID) {
  const bool saved = SaveEditedRow(Data, RowID);
  // Posted instead of called directly, so the reload does not run in the middle of the edit that
  // is being saved.
  if (saved) FSelector->PostMessage(WM_SELECTOR_RELOAD, 0, 0);
  return saved;
}

// For field "Name", descending, with Leading "Grp" the result is: order by Grp,"Name" desc, with a
// space in front. Leading is inserted as written and must be valid SQL. A rejected sort field
// yields an empty string, which drops Leading too.
std::u16string ThxDataSourceSelector::OrderBy(const std::u16string& SortField, ThxSortOrder SortOrder,
                                              const std::u16string& Leading) {
  // The sort field comes from saved settings: only a plain column name is
  // let into the statement, and quoted.
  if (!IsPlainSQLName(SortField)) return u"";
  std::u16string result = u" order by ";
  if (!Leading.empty()) result += Leading + u",";
  result += u"\"" + SortField + u"\"";
  if (SortOrder == soDescending) result += u" desc";
  return result;
}

// Uses the sort captured in the data object, which fits a loader on the refresh thread: the
// current sort fields may change while it runs.
std::u16string ThxDataSourceSelector::GetOrderByClause(const ThxDataSourceData& Data,
                                                       const std::u16string& Leading) {
  return OrderBy(Data.SortField, Data.SortOrder, Leading);
}

std::u16string ThxDataSourceSelector::GetOrderBy(const std::u16string& Leading) const {
  return OrderBy(FSortField, FSortOrder, Leading);
}

// ---------------------------------------------------------------------------
// Parked data-change messages

namespace {

// The lock guards the list; the flag is atomic and is read and set without it.
struct TParked {
  std::mutex lock;
  std::atomic<bool> installing{false};
  std::vector<IhxMsgHandleMsgPtr> list;
};

// A function-local static is created at first use, so callers do not depend on the order in which
// globals are initialized.
TParked& Parked() {
  static TParked parked;
  return parked;
}

}  // namespace

bool DemoDataInstalling() { return Parked().installing.load(); }
void SetDemoDataInstalling(bool Value) { Parked().installing.store(Value); }

// Keeps one message per handle and wParam. A later one replaces the earlier in its place: lParam 5
// followed by 9 for the same pair leaves just the message with 9, at the old position.
void ParkSelectorMessage(const IhxMsgHandleMsgPtr& Message) {
  if (!Message) return;
  TParked& parked = Parked();
  std::lock_guard lock(parked.lock);
  const IhxMsgHandlePtr handle = Message->GetHandle();
  for (auto& kept : parked.list) {
    if (kept->GetHandle() == handle && kept->GetwParam() == Message->GetwParam()) {
      kept = Message;
      return;
    }
  }
  parked.list.push_back(Message);
}

void PostRegisteredSelectorMessages() {
  std::vector<IhxMsgHandleMsgPtr> list;
  {
    TParked& parked = Parked();
    std::lock_guard lock(parked.lock);
    // The list is emptied under the lock and queued after it is released. A handler that parks a
    // message meanwhile does not block on the lock, and its message goes into the fresh list.
    list.swap(parked.list);
  }
  for (const auto& message : list)
    if (const IhxMsgHandlePtr handle = message->GetHandle())
      handle->Queue(message->GetMsg(), message->GetwParam(), message->GetlParam());
}

// Matches by handle identity. Messages that PostRegisteredSelectorMessages has already taken out
// are no longer reached from here.
void DropParkedSelectorMessages(const IhxMsgHandle* Handle) {
  TParked& parked = Parked();
  std::lock_guard lock(parked.lock);
  std::erase_if(parked.list, [&](const IhxMsgHandleMsgPtr& m) { return m->GetHandle().get() == Handle; });
}

int ParkedSelectorMessageCount() {
  TParked& parked = Parked();
  std::lock_guard lock(parked.lock);
  return int(parked.list.size());
}

}  // namespace zv
