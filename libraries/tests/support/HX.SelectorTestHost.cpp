/*
 * Exercises a data source without a real selector control, with loads that can be stopped midway.
 * TGatedDataSource::LoadRowIDs numbers each pass, waits at the gate if held, then fills the buffer
 * and attaches a TLoadRecord. TSelectorTestHost::DataChanged turns that record and the ids into a
 * line of text and gives the buffer back to the source. A test typically calls Hold, requests a
 * refresh, uses WaitHeld to know the pass has arrived, then calls Release and Drain.
 */
#include "HX.SelectorTestHost.h"

#include <chrono>

#include "HX.Thread.h"

namespace zv::test {

// Names follow the table's order, not the caller's: sroSort with sroData gives "data|sort". No
// known option gives "none".
std::string RefreshOptionsText(ThxSelectorRefreshOptions Options) {
  static const std::pair<ThxSelectorRefreshOption, const char*> kNames[] = {
      {sroData, "data"}, {sroCollection, "collection"}, {sroSort, "sort"}, {sroSearch, "search"}};
  std::string text;
  for (const auto& [option, name] : kNames)
    if (Options & option) text += (text.empty() ? "" : "|") + std::string(name);
  return text.empty() ? "none" : text;
}

TGatedDataSource::TGatedDataSource(IhxBaseSelector* Host, bool Outline)
    : ThxDataSourceSelector(Host, Outline) {}

// A pass waiting at the gate leaves only through Release, so open the gate before destroying the
// source.
TGatedDataSource::~TGatedDataSource() { EndRefresh(); }

void TGatedDataSource::SetRows(std::vector<int64_t> Rows) {
  std::lock_guard lock(FLock);
  FRows = std::move(Rows);
}

void TGatedDataSource::SetTree(std::function<void(ThxSelectorRootNode&)> Build) {
  std::lock_guard lock(FLock);
  FBuild = std::move(Build);
}

void TGatedDataSource::Hold() {
  std::lock_guard lock(FLock);
  FHeld = true;
}

void TGatedDataSource::Release() {
  // Notified under the lock: the released pass may end the data source (and
  // this condition) as soon as it sees the gate open.
  std::lock_guard lock(FLock);
  FHeld = false;
  FChanged.notify_all();
}

bool TGatedDataSource::WaitHeld(int Milliseconds) {
  std::unique_lock lock(FLock);
  // Tests the count rather than the notification, so a pass that arrived before this call is still
  // seen.
  return FChanged.wait_for(lock, std::chrono::milliseconds(Milliseconds), [&] { return FWaiting > 0; });
}

int TGatedDataSource::Passes() const {
  std::lock_guard lock(FLock);
  return FPasses;
}

void TGatedDataSource::LoadRowIDs(ThxThread* Thread, ThxSelectorRefreshOptions Options,
                                  ThxDataSourceData& NewData, int32_t, const std::u16string& SearchText) {
  std::vector<int64_t> rows;
  std::function<void(ThxSelectorRootNode&)> build;
  auto record = std::make_unique<TLoadRecord>();
  {
    std::unique_lock lock(FLock);
    record->Pass = ++FPasses;
    // Loads without a thread skip the gate, as they would block their own caller. The pass is
    // already counted, so Passes includes one that is still held.
    if (Thread && FHeld) {
      ++FWaiting;
      FChanged.notify_all();
      FChanged.wait(lock, [&] { return !FHeld; });
      --FWaiting;
    }
    // Copied after the wait, so rows set while the pass was held are the ones it delivers. The
    // copies let the tree builder run without the lock.
    rows = FRows;
    build = FBuild;
  }
  record->Options = Options;
  record->SearchText = SearchText;
  NewData.ExtraData = record.release();
  if (NewData.UseNodes()) {
    ThxSelectorRootNode& root = *NewData.RootNode();
    root.BeginUpdate();
    if (build) build(root);
    root.EndUpdate();
  } else {
    for (int64_t id : rows) NewData.VisibleIDs()->Add(uint64_t(id));
  }
}

void TSelectorTestHost::DataChanged(std::unique_ptr<ThxDataSourceData> NewData) {
  std::string line = "applied:";
  // A buffer with no TLoadRecord is logged without pass and options. NewData itself must not be
  // null.
  if (const auto* record = dynamic_cast<const TLoadRecord*>(NewData->ExtraData))
    line += " pass=" + std::to_string(record->Pass) + " options=" + RefreshOptionsText(record->Options);
  std::string ids;
  const int count =
      NewData->UseNodes() ? NewData->RootNode()->VisibleCount() : NewData->VisibleIDs()->Count();
  for (int i = 0; i < count; ++i) {
    const int64_t id = NewData->UseNodes() ? NewData->RootNode()->GetNodeAtIndex(i)->RowID()
                                           : int64_t(NewData->VisibleIDs()->Items(i));
    ids += (i ? "," : "") + std::to_string(id);
  }
  Applied.push_back(line + " ids=" + ids);
  if (Source) {
    Source->SetData(std::move(NewData));
    Source->ClearBookMarkCaches();
  }
}

std::vector<int64_t> TSelectorTestHost::SelectedRowIDs() {
  std::vector<int64_t> ids;
  // The set is ordered, so ids come in ascending index order, whatever the order of selection.
  if (Source)
    for (int index : Selected) ids.push_back(Source->GetRowID(index));
  return ids;
}

void TSelectorTestHost::SetSelected(int Index, bool Value) {
  if (Value)
    Selected.insert(Index);
  else
    Selected.erase(Index);
}

void TSelectorTestHost::SetSelectedIndex(int Index) {
  Selected.clear();
  // Zero or a negative index clears the selection but is still stored as the focus.
  if (Index > 0) Selected.insert(Index);
  Focused = Index;
}

void Drain(ThxDataSourceSelector& Source) {
  for (int quiet = 0; quiet < 3;) {
    Source.WaitRefreshIdle();
    // Three quiet rounds in a row are needed; any call that runs restarts the count, since it may
    // have begun another refresh.
    quiet = ThxThread::CheckSynchronize(20) ? 0 : quiet + 1;
  }
}

}  // namespace zv::test
