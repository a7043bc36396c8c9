/*
 * Lists the rows of one schedule item in a slide list, reading everything through a schedule list
 * it does not own. Refresh names the item by row ID and hash; the data source then finds the
 * item's node, takes its child rows and asks the schedule list for each row's info and picture.
 * The main thread copies the row IDs out of the node tree, and a refresh on another thread works
 * from that copy. The schedule list is used from several threads, so it may be exchanged only
 * through SetScheduleSelector, which quiets them first.
 */
#include "ZVctrl.SlideSelectorSchedule.VCL.h"

#include "HX.DataSet.h"
#include "HX.Thread.h"
#include "HXctrl.SelectorLayout.h"
#include "HXctrl.SelectorViews.h"
#include "ZV.PresentationsQuickInfo.h"
#include "ZV.SlideThumbnailBuilder.h"
#include "ZVctrl.ScheduleSelector.h"

namespace zv {

ThxDataSourceSlideSchedule::ThxDataSourceSlideSchedule(ThxSlideSelectorSchedule* ParentSelector,
                                                       ThxSlideThumbnailBuilder* Builder)
    : ThxDataSourceSlideBase(ParentSelector, Builder), FSlideSelector(ParentSelector) {}

ThxDataSourceSlideSchedule::~ThxDataSourceSlideSchedule() {
  // The builder's thread calls DoThreadBuildImage and the refresh thread LoadRowIDs, both
  // overrides of this class. Once this body ends, virtual calls no longer reach them, so both are
  // dealt with here and not left to the base destructor.
  CloseThumbnailBuilder();
  EndRefresh();
}

// The refresh options and the search text are ignored, so the visible rows always equal the base
// rows.
void ThxDataSourceSlideSchedule::LoadRowIDs(ThxThread* Thread, ThxSelectorRefreshOptions, ThxDataSourceData& NewData,
                                            int32_t, const std::u16string&) {
  ThxInt64List* base = NewData.BaseIDs();
  base->Clear();
  if (ThxThread::IsMainThread()) {
    // The node tree belongs to the main thread.
    ThxScheduleItemCache* schedule = FSlideSelector->ScheduleSelector();
    ThxDataSourceSchedule* source = schedule ? schedule->ScheduleDataSource() : nullptr;
    std::vector<int64_t> rows;
    if (source && source->Active()) {
      ThxSelectorNode* node = source->FindItemNode(FSlideSelector->PresRowID());
      if (!node) return;
      for (int i = 0; i < node->ChildCount(); ++i) rows.push_back(node->Children(i)->RowID());
      // An item without child nodes stands for itself: three children give three rows, none gives
      // one row holding the item's own ID.
      if (rows.empty()) rows.push_back(node->RowID());
    }
    // Without an active schedule the stored rows become empty, which also empties later passes on
    // the refresh thread.
    FSlideSelector->SetKnownRows(rows);
  }
  for (int64_t row : FSlideSelector->KnownRows()) base->Add(row);
  NewData.VisibleIDs()->Assign(*base);
}

// Null when there is no schedule data source or when any lookup or load fails. A slide row takes
// two rounds, first its item with record type 0 and slide ID 0, then the slide itself; any other
// row takes only the second.
std::unique_ptr<ThxPresentationsQuickInfo> ThxDataSourceSlideSchedule::GetSlideInfo(int Index) {
  ThxScheduleItemCache* schedule = FSlideSelector->ScheduleSelector();
  ThxDataSourceSchedule* source = schedule ? schedule->ScheduleDataSource() : nullptr;
  if (!source) return nullptr;
  const int64_t row = source->GetSlideNodeRowID(FSlideSelector->PresRowID(), Index);
  const int recType = GetRecTypeRowID(row);
  const int64_t slideRowID = recType == 1 ? GetTrueRowID(row) : 0;
  ThxPresentationType type = ptNone;
  bool ready = false;
  int errorNo = 0;
  int64_t revision = 0;
  std::unique_ptr<ThxPresentationsQuickInfo> info;
  // A slide's info comes from its item's presentation: the item is loaded
  // first, as the schedule list's own rows do.
  if (recType == 1) {
    if (!schedule->GetScheduleInfo(FSlideSelector->PresRowID(), type, ready, errorNo, revision)) return nullptr;
    if (!schedule->LoadPresentationIfNeeded(type, 0, FSlideSelector->PresRowID(), 0, revision, info)) return nullptr;
  }
  // Reads the values again for the row itself, since those from the first round describe the item.
  if (!schedule->GetScheduleInfo(row, type, ready, errorNo, revision)) return nullptr;
  if (!schedule->LoadPresentationIfNeeded(type, recType, FSlideSelector->PresRowID(), slideRowID, revision, info))
    return nullptr;
  return info;
}

void ThxDataSourceSlideSchedule::LoadThumbnail(int Index, int Width, ThxDataSet& DataSet, int Height) {
  ThxScheduleItemCache* schedule = FSlideSelector->ScheduleSelector();
  ThxDataSourceSchedule* source = schedule ? schedule->ScheduleDataSource() : nullptr;
  if (!source || !source->Active()) return;
  const int64_t row = source->GetSlideNodeRowID(FSlideSelector->PresRowID(), Index);
  const int recType = GetRecTypeRowID(row);
  const int64_t slideRowID = recType == 1 ? GetTrueRowID(row) : 0;
  ThxSelectorView* view = FSlideSelector->ViewOfRecType(GetRecType(Index));
  // The cell is null when the view is missing or its "thumbnail" is not an image cell, and it is
  // passed on like that.
  auto* cell = view ? dynamic_cast<ThxSelectorImageCell*>(view->GetItemByName(u"thumbnail")) : nullptr;
  source->GetThumbnail(ThumbnailBuilder(), cell, row, row, FSlideSelector->PresRowID(), slideRowID, Width, Height,
                       DataSet);
}

// Runs on the builder's thread and takes no lock around the schedule pointer; SetScheduleSelector
// resets the builder before changing it. The picture size is this strip's, not the schedule
// list's.
void ThxDataSourceSlideSchedule::DoThreadBuildImage(ThxSlideThumbnailInfo& Info) {
  ThxScheduleItemCache* schedule = FSlideSelector->ScheduleSelector();
  ThxDataSourceSchedule* source = schedule ? schedule->ScheduleDataSource() : nullptr;
  if (source) source->DoThreadBuildImage(Info, FSlideSelector->ThumbWidth(), FSlideSelector->ThumbHeight());
}

// ---------------------------------------------------------------------------

ThxSlideSelectorSchedule::ThxSlideSelectorSchedule(ThxComponent* AOwner) : ThxSlideSelectorBase(AOwner) {
  SetIconCentering(false);
  SetIconSpreadPadding(true);
  // Refresh clears the selection, so having none must be a valid state.
  SetNoSelectionValid(true);
  SetEditorMode(emPartial);
  SetDragDropNoSelect(true);
}

ThxSlideSelectorSchedule::~ThxSlideSelectorSchedule() {
  // The data source first: its thumbnail builder's thread reads the
  // schedule list while it draws.
  FreeDataSource();
  SetScheduleSelector(nullptr);
}

std::unique_ptr<ThxDataSourceSlideBase> ThxSlideSelectorSchedule::CreateDataSource() {
  auto source = std::make_unique<ThxDataSourceSlideSchedule>(this, ThumbnailBuilderOwner());
  // A typed, non-owning pointer to the source handed to the caller; it is good only as long as
  // that source lives.
  FDataSourceSlideSchedule = source.get();
  return source;
}

bool ThxSlideSelectorSchedule::ScheduleActive() const {
  ThxDataSourceSchedule* source = FScheduleSelector ? FScheduleSelector->ScheduleDataSource() : nullptr;
  return source && source->Active();
}

void ThxSlideSelectorSchedule::SetScheduleSelector(ThxScheduleItemCache* Value) {
  if (Value == FScheduleSelector) return;
  // A refresh pass may be iterating the known rows, which are cleared below.
  if (SlideDataSource()) SlideDataSource()->WaitRefreshIdle();
  // The thumbnail thread draws through the schedule list it was given: it
  // ends its picture (and what it still wanted goes) before the list is
  // another, which may be freed as soon as this returns.
  if (FScheduleSelector)
    if (ThxSlideThumbnailBuilderHandle* builder = ThumbnailBuilder()) builder->Reset(true);
  if (auto* list = dynamic_cast<ThxScheduleSelector*>(FScheduleSelector)) list->RemoveConnection(MsgHandle());
  FScheduleSelector = Value;
  if (auto* list = dynamic_cast<ThxScheduleSelector*>(FScheduleSelector)) list->AddConnection(MsgHandle());
  // Forgetting the item and hash keeps the next Refresh from taking the same pair, now from
  // another schedule list, for a repeat and returning early.
  FPresRowID = 0;
  FHash.clear();
  FKnownRows.clear();
}

void ThxSlideSelectorSchedule::Notification(ThxComponent* AComponent, TOperation Operation) {
  ThxSlideSelectorBase::Notification(AComponent, Operation);
  // The schedule list is held by plain pointer, so it is let go when its component is removed. The
  // cast makes both sides component pointers that can be compared.
  if (Operation == opRemove && FScheduleSelector &&
      AComponent == dynamic_cast<ThxComponent*>(FScheduleSelector))
    SetScheduleSelector(nullptr);
}

void ThxSlideSelectorSchedule::Refresh(int64_t PresRowID, const std::u16string& Hash) {
  // Done before the early return, so a changed target size is taken over even when the item is the
  // same.
  if (FScheduleSelector) SetOutputSize(FScheduleSelector->ThumbnailTargetSize());
  // Item 12 with an unchanged hash keeps its rows and selection; the same item with a new hash is
  // read again.
  if (PresRowID == FPresRowID && Hash == FHash) return;
  FPresRowID = PresRowID;
  FHash = Hash;
  if (!SlideDataSource()) return;
  RefreshDataInline(std::make_unique<ThxBucketList>(16, 0));
  // Another item's rows keep no selection of the last one's.
  ClearSelection();
  SetSelectedIndex(0);
}

// Gives 0 for a row that is not a slide, such as the single row of an item without children.
int64_t ThxSlideSelectorSchedule::SlideNumToRowID(int Index) const {
  if (!FScheduleSelector || !FScheduleSelector->ScheduleDataSource() || !SlideDataSource()) return 0;
  const int64_t row = SlideDataSource()->GetRowID(Index);
  return GetRecTypeRowID(row) == 1 ? GetTrueRowID(row) : 0;
}

void ThxSlideSelectorSchedule::HandleSelectorMsg(const IhxMsgHandleMsgPtr& Msg) {
  ThxSlideSelectorBase::HandleSelectorMsg(Msg);
  if (Msg->GetMsg() != WM_SELECTOR_SCHEDULE_CHANGED) return;
  // Pictures still wanted belong to the schedule as it was before the change.
  if (ThxSlideThumbnailBuilderHandle* builder = ThumbnailBuilder()) builder->Reset(true);
  // A pass on the refresh thread keeps the rows the main thread last read,
  // so a closed schedule's rows are read again here, where they come back
  // empty.
  if (SlideDataSource() && !ScheduleActive()) RefreshDataInline(std::make_unique<ThxBucketList>(16, 0));
}

}  // namespace zv
