// The two pick lists: the themes of a presentation list and the slides of
// one presentation, their rows and their thumbnails.
#include <memory>

#include "HX.Bitmap.h"
#include "HX.BitmapFieldImage.h"
#include "HX.DataSet.h"
#include "HX.SelectorNodes.h"
#include "HX.Thread.h"
#include "ZV.LibraryListCommon.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ShowController.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.SlideThumbnailBuilder.h"
#include "ZVctrl.PresentationListSelector.VCL.h"

namespace zv {

namespace {

// The match ignores case for the letters A to Z only, so "Thumbnail" and "THUMBNAIL" both count.
// An empty name list gives false, and the row is then made without a picture field.
bool AsksForThumbnail(const std::vector<std::u16string>& FieldNames) {
  for (const std::u16string& name : FieldNames) {
    std::u16string lower = name;
    // Folding works on the copy, so the caller's names stay as they were: 'T' (0x54) plus 32 is
    // 't' (0x74).
    for (char16_t& c : lower)
      if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
    if (lower == u"thumbnail") return true;
  }
  return false;
}

// The fields every pick-list row has; the picture only when asked for.
void AddRowFields(ThxDataSet& Data, bool Thumbnail) {
  Data.AddDefaultField(u"title", dtStr, true);
  Data.AddDefaultField(u"active_icon", dtStr, true);
  Data.AddDefaultField(u"more_icon", dtStr, true);
  // Holds the revision the row's picture stands for. LoadRowThumbnail puts 0 here while the wanted
  // picture is still missing.
  Data.AddDefaultField(u"$cache_rev_thumbnail", dtInt64, false);
  // Without this field AssignPicture and LoadRowThumbnail find nothing to fill and return quietly.
  if (Thumbnail) Data.AddDefaultField(u"thumbnail", dtBMP, true);
  Data.AddRecord();
}

// Does nothing when the row has no picture field, the field holds no bitmap or the item has no
// thumbnail yet; the field's picture then stays as it was.
void AssignPicture(ThxDataSet& Data, const ThxBitmap* Source) {
  ThxField* field = Data.FindField(u"thumbnail");
  ThxBitmap* picture = field ? BitmapOfFieldImage(field->GetBitmap()) : nullptr;
  if (picture && Source) picture->Assign(*Source);
}

// Gives the listed item a picture of its own, so the request and the item never share one bitmap.
std::unique_ptr<ThxBitmap> CopyOf(ThxBitmap& Source) {
  auto copy = std::make_unique<ThxBitmap>();
  copy->Assign(Source);
  return copy;
}

// The group lock for a scope.
class TGroupLock {
 public:
  // GroupLock may wait through several back-offs and can still return false, so a caller must ask
  // Held() before it touches the listed item.
  TGroupLock(ThxBasePresentationList& List, ThxThread* Thread) : FList(List), FHeld(List.GroupLock(Thread)) {}
  ~TGroupLock() {
    // After a failed GroupLock nothing is held, and releasing then would unlock locks this scope
    // never took.
    if (FHeld) FList.GroupUnLock();
  }
  // A copy would release the same locks a second time.
  TGroupLock(const TGroupLock&) = delete;
  TGroupLock& operator=(const TGroupLock&) = delete;
  bool Held() const { return FHeld; }

 private:
  ThxBasePresentationList& FList;
  bool FHeld;
};

// The pick lists are flat: a row has no children to open, so its expand button is hidden.
void AddPickNode(ThxSelectorRootNode& Root, int64_t RowID) {
  Root.AddChild(RowID)->SetOptions(snoAlwaysExpanded | snoAlwaysHideButton);
}

}  // namespace

// ---------------------------------------------------------------------------
// Themes of a presentation list

ThxDataSourcePresentationList::ThxDataSourcePresentationList(ThxPresentationListSelector* Selector)
    : ThxDataSourceBasePresentationList(Selector), FListSelector(Selector) {}

// The base destructor makes the same two calls, but by then FRows, FRowLock and the
// BuildThumbnailImage override are gone. The builder's thread and the refresh have to end while
// this part still exists; the second round finds the handle already null.
ThxDataSourcePresentationList::~ThxDataSourcePresentationList() {
  CloseThumbnailBuilder();
  EndRefresh();
}

// Translates a row id through the map of the latest load. Ids of an earlier load are no longer in
// the map and give null, and so does 0, as numbering starts at 1.
ThxPresentation* ThxDataSourcePresentationList::PresentationOfRow(int64_t RowID) const {
  std::lock_guard<std::mutex> lock(FRowLock);
  const auto it = FRows.find(RowID);
  if (it == FRows.end()) return nullptr;
  // Only while the presentation is still one of the list's.
  ThxPresentationList* list = FListSelector->PresentationList();
  return list && list->IndexOf(it->second) >= 0 ? it->second : nullptr;
}

// Only compares pointers, so the presentation itself is not touched. The map is ordered by id, so
// the lowest row wins if a presentation were listed twice.
int64_t ThxDataSourcePresentationList::RowOfPresentation(const ThxPresentation* Presentation) const {
  std::lock_guard<std::mutex> lock(FRowLock);
  for (const auto& [row, presentation] : FRows)
    if (presentation == Presentation) return row;
  return 0;
}

// Builds the new id map aside and swaps it in whole at the end, so a reader of FRows sees either
// the old rows or the new ones, never a half-filled map. When the load gives up early the old map
// stays.
void ThxDataSourcePresentationList::LoadRowIDs(ThxThread* Thread, ThxSelectorRefreshOptions, ThxDataSourceData& NewData,
                                               int32_t, const std::u16string&) {
  if ((Thread && Thread->GetAbortThread()) || !FListSelector->PresentationList()) return;
  TGroupLock lock(*FListSelector, Thread);
  if (!lock.Held()) return;
  // Read again now that the lock is held: LoadFromPresentationList may have exchanged the list
  // while this thread waited in GroupLock.
  ThxPresentationList* list = FListSelector->PresentationList();
  ThxSelectorRootNode* root = NewData.RootNode();
  if (!list || !root) return;
  std::map<int64_t, ThxPresentation*> rows;
  root->BeginUpdate();
  for (int i = 0; i < list->Count(); ++i) {
    ThxPresentation* presentation = list->Items(i);
    int64_t row;
    {
      // Ids go on counting from load to load: a list of three gets 1 to 3, and 4 to 6 after the
      // next load. A late thumbnail for row 2 then finds no presentation instead of a wrong one.
      std::lock_guard<std::mutex> guard(FRowLock);
      row = FLastRowID++;
    }
    rows[row] = presentation;
    // A global theme uses up an id and gets a map entry, but no node. If the second of three is
    // global, the shown rows are 1 and 3.
    if (!presentation->IsGlobal()) AddPickNode(*root, row);
  }
  root->EndUpdate();
  std::lock_guard<std::mutex> guard(FRowLock);
  FRows = std::move(rows);
}

bool ThxDataSourcePresentationList::DoPrepareRowData(int Index, const std::vector<std::u16string>& FieldNames,
                                                     ThxDataSet& Data) {
  ThxDataSourceSelector::DoPrepareRowData(Index, FieldNames, Data);
  ThxPresentationList* list = FListSelector->PresentationList();
  if (!list) return false;
  // Only the list's lock is taken here, not the controller's. The guard below releases it on each
  // return path.
  list->Lock();
  struct TUnLock {
    ThxPresentationList* List;
    ~TUnLock() { List->UnLock(); }
  } unlock{list};
  // Index counts rows from 1 and GetPresentations from 0, so the first row asks for 0.
  ThxPresentation* presentation = FListSelector->GetPresentations(Index - 1);
  if (!presentation) return false;
  const bool thumbnail = AsksForThumbnail(FieldNames);
  AddRowFields(Data, thumbnail);
  Data.FieldByName(u"title")->SetAsString(presentation->Title());
  Data.FieldByName(u"active_icon")->SetAsString(Index == FListSelector->ActiveIndex() ? kPickListActiveIcon : u"");
  // The arrow needs both a caller that wants layouts and at least two visible slides to choose
  // from.
  const bool more = FListSelector->WantLayouts() && presentation->VisibleSlideCount() > 1;
  Data.FieldByName(u"more_icon")->SetAsString(more ? kPickListMoreIcon : u"");
  Data.FieldByName(u"$cache_rev_thumbnail")->SetAsInt64(presentation->ThumbDesiredRev());
  if (!thumbnail) return true;
  // The theme's own stored picture goes in first; LoadRowThumbnail then decides whether it can
  // stay.
  AssignPicture(Data, presentation->Thumbnail());
  // Stays null without a builder, which LoadRowThumbnail takes as "no picture can be asked for".
  std::shared_ptr<ThxSlideThumbnailInfo> request;
  if (ThxSlideThumbnailBuilderHandle* builder = ThumbnailBuilder()) {
    request = builder->CreateThumbnailInfo(*presentation, FListSelector->ThumbHeight());
    // The request names the row, never the presentation's database id.
    request->RowID = request->PresRowID = GetRowID(Index);
  }
  // The stored picture counts as current only when both revisions agree: 5 and 5 may keep it, 4
  // against a desired 5 sends the row to the cache or the queue.
  LoadRowThumbnail(Data, request, presentation->ThumbRev() == presentation->ThumbDesiredRev());
  return true;
}

// Returns false when nothing was rendered, because the lock was refused or the theme is gone, and
// leaves Good alone. Otherwise it returns true and Good tells how the device did. The work has
// three stages: copy the theme under both locks, render under the controller's lock alone, then
// store the picture under both locks again.
bool ThxDataSourcePresentationList::RenderThumbnail(ThxSlideThumbnailInfo& Info, bool& Good) {
  if (!FListSelector->GroupLock(nullptr)) return false;
  ThxPaintedShowController* controller = FListSelector->ThumbnailController();
  ThxPresentationList* list = FListSelector->PresentationList();
  ThxPresentation* source = PresentationOfRow(Info.RowID);
  ThxPresentation* copy = nullptr;
  if (source) {
    controller->SetOutputSize(TRect(0, 0, FListSelector->ThumbWidth(), FListSelector->ThumbHeight()));
    // Copies in the controller are found by the row id that was written into them as database id
    // below. A second render of the same row therefore updates its copy instead of adding another.
    copy = controller->PresentationList().FindPresentationByDBID(Info.RowID);
    if (copy)
      ThxPresentationsLoader::UpdatePresentation(copy, source);
    else
      copy = controller->AddPresentation(source);
  }
  // The two locks are let go at different moments further down, so no TGroupLock is used and this
  // early exit has to release them itself.
  if (!copy) {
    FListSelector->GroupUnLock();
    return false;
  }
  // The controller's copy carries the row id; the source keeps its own.
  copy->Setdbid(Info.RowID);
  copy->SetThumbRev(source->ThumbRev());
  copy->SetThumbDesiredRev(source->ThumbDesiredRev());
  // Taken while the list is still locked. If the theme moves from revision 7 to 8 during the
  // render, the picture is stored as 7 and the row still counts as outdated.
  const int64_t desired = source->ThumbDesiredRev();
  // The list goes first; the controller stays locked while it renders.
  if (list) list->UnLock();
  copy->ThemeContextChanged();
  copy->SetWantThumbnail(true);
  // A theme without slides has nothing to go live with, so the render step is passed over.
  if (copy->SlideCount() > 0) {
    ThxScopedLoad load(copy);
    controller->GoLive(lsSlide, copy->Slides(0), false, true);
  }
  // Result and picture are read before the controller is unlocked, as its next user may replace
  // both.
  Good = controller->ThumbnailResultGood;
  if (Good && copy->Thumbnail()) Info.Image().Assign(*copy->Thumbnail());
  // Releases the controller half of GroupLock only. The list was unlocked before the render, and
  // GroupUnLock here would unlock it twice.
  controller->UnLock();
  if (!Good || !Info.HasImage()) return true;
  // Stored under the group lock taken afresh: the list is never waited for
  // while the controller is held (the main thread takes the controller
  // under the list's lock when it loads the rows).
  if (!FListSelector->GroupLock(nullptr)) return true;
  // The list was free during the render, so the theme may have been removed or another list
  // loaded. The source pointer may be used again only after this check.
  if (FListSelector->PresentationList() == list && PresentationOfRow(Info.RowID) == source) {
    source->SetThumbnail(CopyOf(Info.Image()));
    source->SetThumbRev(desired);
  }
  FListSelector->GroupUnLock();
  return true;
}

// The callback can run a second time after a device reset. RenderThumbnail keeps nothing between
// calls except the controller's copy, which it updates, so a repeat is a full new attempt.
void ThxDataSourcePresentationList::BuildThumbnailImage(ThxSlideThumbnailInfo& Info) {
  RenderThumbnailWithReset(FListSelector->ThumbnailController(),
                           [&](bool& Good) { return RenderThumbnail(Info, Good); });
}

ThxPresentationListSelector::ThxPresentationListSelector(ThxComponent* AOwner) : ThxBasePresentationList(AOwner) {}

// Workers call TryLockItem and UnLockItem, which are pure virtual in the base. They have to end
// here, before this class's part of the object is destroyed.
ThxPresentationListSelector::~ThxPresentationListSelector() { StopWorkers(); }

std::unique_ptr<ThxDataSourceBasePresentationList> ThxPresentationListSelector::CreateDataSource() {
  return std::make_unique<ThxDataSourcePresentationList>(this);
}

// The cast holds because CreateDataSource above makes exactly this type; null stays null.
ThxDataSourcePresentationList* ThxPresentationListSelector::DataSourceList() const {
  return static_cast<ThxDataSourcePresentationList*>(DataSourcePresentationList());
}

// Having no list counts as locked, and UnLockItem skips the same case. The pair stays balanced
// because the loading and disconnecting methods change the pointer under the controller's lock,
// which GroupLock also holds.
bool ThxPresentationListSelector::TryLockItem() { return !FPresentationList || FPresentationList->TryLock(); }

void ThxPresentationListSelector::UnLockItem() {
  if (FPresentationList) FPresentationList->UnLock();
}

// Index is a position among the shown rows, not in the presentation list, where global themes also
// take a place. The detour through the row id keeps the two apart.
ThxPresentation* ThxPresentationListSelector::GetPresentations(int Index) const {
  ThxDataSourcePresentationList* source = DataSourceList();
  if (!source || Index < 0 || Index >= Count()) return nullptr;
  return source->PresentationOfRow(source->GetRowID(Index + 1));
}

// The order matters: make the data source and display, send waiting workers away, exchange the
// list under the controller's lock, and only then refresh the rows.
void ThxPresentationListSelector::LoadFromPresentationList(ThxPresentationList* PresentationList,
                                                           ThxPresentation* CurrentPresentation, bool WantLayouts) {
  FWantLayouts = WantLayouts;
  TRect output = OutputSize();
  if (PresentationList)
    if (ThxShowController* owner = PresentationList->ShowController()) output = owner->OutputSize();
  // The output size has an effect on the first load only, since EnsureDataSource returns at once
  // when a data source exists.
  EnsureDataSource(output);
  ResetThumbnails(true);
  if (ThxPaintedShowController* controller = ThumbnailController()) {
    // Holders of the group lock read FPresentationList under this lock, so none of them can see
    // the list change halfway through a render. The copies made from the previous list are dropped
    // in the same step.
    ThxScopedModelLock<ThxShowController> lock(controller);
    FPresentationList = PresentationList;
    controller->ClearPresentations();
    controller->SetThemeEditor(PresentationList && PresentationList->IsThemeList());
  }
  // With no list LoadRowIDs returns without adding a node, so this refresh leaves the pick list
  // empty.
  if (!FPresentationList) {
    RefreshDataInline(nullptr);
    return;
  }
  FPresentationList->Lock();
  RefreshDataInline(nullptr);
  ClearSelection();
  // Row 1 stands when nothing matches. The theme is matched by uid, so CurrentPresentation may be
  // a different object from the listed one; a match at i = 2 marks row 3.
  int active = 1;
  if (CurrentPresentation)
    for (int i = 0; i < Count(); ++i)
      if (ThxPresentation* p = GetPresentations(i); p && p->UID() == CurrentPresentation->UID()) active = i + 1;
  FPresentationList->UnLock();
  SetActiveIndex(active);
  if (Count() > 0) ScrollInView(active);
}

// Clears the pointer under the controller's lock, so a worker that is rendering finishes first.
// The rows are not refreshed here, but their lookups give null from now on because
// PresentationOfRow needs the list.
void ThxPresentationListSelector::DisconnectFromPresentationList() {
  ResetThumbnails(true);
  if (ThxPaintedShowController* controller = ThumbnailController()) {
    ThxScopedModelLock<ThxShowController> lock(controller);
    FPresentationList = nullptr;
  } else {
    FPresentationList = nullptr;
  }
}

// ---------------------------------------------------------------------------
// Slides of a presentation

ThxDataSourceSlideList::ThxDataSourceSlideList(ThxSlideListSelector* Selector)
    : ThxDataSourceBasePresentationList(Selector), FListSelector(Selector) {}

// Same order as in the theme list: the threads that call this class's overrides end before it
// does.
ThxDataSourceSlideList::~ThxDataSourceSlideList() {
  CloseThumbnailBuilder();
  EndRefresh();
}

// Slides bring row ids of their own, so no map is kept here and a row leads back to its slide
// through FindSlideByID.
void ThxDataSourceSlideList::LoadRowIDs(ThxThread* Thread, ThxSelectorRefreshOptions, ThxDataSourceData& NewData,
                                        int32_t, const std::u16string&) {
  if ((Thread && Thread->GetAbortThread()) || !FListSelector->Presentation()) return;
  TGroupLock lock(*FListSelector, Thread);
  if (!lock.Held()) return;
  // Read again under the lock, as the presentation may have been exchanged during the wait.
  ThxPresentation* presentation = FListSelector->Presentation();
  ThxSelectorRootNode* root = NewData.RootNode();
  if (!presentation || !root) return;
  root->BeginUpdate();
  for (int i = 0; i < presentation->SlideCount(); ++i) {
    ThxSlide* slide = presentation->Slides(i);
    if (!slide->Hidden() && slide->UID() != u"MASTER") AddPickNode(*root, slide->RowID());
  }
  root->EndUpdate();
}

bool ThxDataSourceSlideList::DoPrepareRowData(int Index, const std::vector<std::u16string>& FieldNames,
                                              ThxDataSet& Data) {
  ThxDataSourceSelector::DoPrepareRowData(Index, FieldNames, Data);
  ThxPresentation* presentation = FListSelector->Presentation();
  if (!presentation) return false;
  ThxScopedModelLock<ThxPresentation> lock(presentation);
  // Null when the slide was deleted after the last refresh; the row then gets no data.
  ThxSlide* slide = presentation->SlideList().FindSlideByID(GetRowID(Index));
  if (!slide) return false;
  const bool thumbnail = AsksForThumbnail(FieldNames);
  AddRowFields(Data, thumbnail);
  Data.FieldByName(u"title")->SetAsString(slide->Title());
  Data.FieldByName(u"active_icon")->SetAsString(Index == FListSelector->ActiveIndex() ? kPickListActiveIcon : u"");
  Data.FieldByName(u"$cache_rev_thumbnail")->SetAsInt64(slide->ThumbDesiredRev());
  if (!thumbnail) return true;
  std::shared_ptr<ThxSlideThumbnailInfo> request;
  if (ThxSlideThumbnailBuilderHandle* builder = ThumbnailBuilder())
    request = builder->CreateThumbnailInfo(*slide, FListSelector->ThumbHeight());
  // The slide list starts from an empty picture: the cache answers.
  LoadRowThumbnail(Data, request, false);
  return true;
}

// Unlike the theme list, this holds both locks for the whole render, so source and its slides stay
// valid to the end and the picture is stored without a second check.
bool ThxDataSourceSlideList::RenderThumbnail(ThxSlideThumbnailInfo& Info, bool& Good) {
  TGroupLock lock(*FListSelector, nullptr);
  if (!lock.Held()) return false;
  ThxPaintedShowController* controller = FListSelector->ThumbnailController();
  ThxPresentation* source = FListSelector->Presentation();
  ThxSlide* sourceSlide = source ? source->SlideList().FindSlideByID(Info.SlideRowID) : nullptr;
  if (!sourceSlide) return false;
  // The uid is what links a slide to its counterpart in the controller's copy; the row id is used
  // only on the source side.
  const std::u16string uid = sourceSlide->UID();
  const int64_t desired = sourceSlide->ThumbDesiredRev();
  controller->SetOutputSize(TRect(0, 0, FListSelector->ThumbWidth(), FListSelector->ThumbHeight()));
  // A slide list puts just one presentation into its controller, and LoadFromPresentation clears
  // it on each load, so item 0 is the copy of the present source.
  ThxPresentation* copy = controller->PresentationList().Count() > 0 ? controller->PresentationList().Items(0) : nullptr;
  if (copy)
    ThxPresentationsLoader::UpdatePresentation(copy, source);
  else
    copy = controller->AddPresentation(source);
  if (!copy) return false;
  copy->ThemeContextChanged();
  ThxSlide* slide = copy->SlideList().FindSlideByUID(uid);
  if (!slide) return false;
  {
    ThxScopedLoad load(copy);
    controller->GoLive(lsSlide, slide, false, true);
  }
  Good = controller->ThumbnailResultGood;
  if (Good && slide->Thumbnail()) {
    Info.Image().Assign(*slide->Thumbnail());
    if (ThxSlide* target = source->SlideList().FindSlideByUID(uid)) {
      target->SetThumbnail(CopyOf(Info.Image()));
      // Stores the revision read before the render, so the picture is never marked newer than what
      // was drawn.
      target->SetThumbRev(desired);
    }
  }
  return true;
}

void ThxDataSourceSlideList::BuildThumbnailImage(ThxSlideThumbnailInfo& Info) {
  RenderThumbnailWithReset(FListSelector->ThumbnailController(),
                           [&](bool& Good) { return RenderThumbnail(Info, Good); });
}

ThxSlideListSelector::ThxSlideListSelector(ThxComponent* AOwner) : ThxBasePresentationList(AOwner) {}

// Needed here for the same reason as in the theme list: the lock overrides must outlive the
// workers.
ThxSlideListSelector::~ThxSlideListSelector() { StopWorkers(); }

std::unique_ptr<ThxDataSourceBasePresentationList> ThxSlideListSelector::CreateDataSource() {
  return std::make_unique<ThxDataSourceSlideList>(this);
}

// A presentation without a controller has no lock to take: nothing else
// can hold it.
bool ThxSlideListSelector::TryLockItem() {
  if (!FPresentation || !FPresentation->Owner() || !FPresentation->Owner()->ShowController()) return true;
  return FPresentation->TryLock();
}

// Repeats the condition of TryLockItem, so a presentation that was never locked is not unlocked.
void ThxSlideListSelector::UnLockItem() {
  if (FPresentation && FPresentation->Owner() && FPresentation->Owner()->ShowController()) FPresentation->UnLock();
}

// Counts from 1 like the data source's rows, while the theme list's GetPresentations counts from
// 0.
ThxSlide* ThxSlideListSelector::SlideOfIndex(int Index) const {
  if (!FPresentation || !DataSource() || Index < 1 || Index > Count()) return nullptr;
  return FPresentation->SlideList().FindSlideByID(DataSource()->GetRowID(Index));
}

void ThxSlideListSelector::LoadFromPresentation(ThxPresentation* Presentation, ThxSlide* CurrentSlide) {
  TRect output = OutputSize();
  if (Presentation && Presentation->Owner())
    if (ThxShowController* owner = Presentation->Owner()->ShowController()) output = owner->OutputSize();
  EnsureDataSource(output);
  ResetThumbnails(true);
  int64_t current = 0;
  if (ThxPaintedShowController* controller = ThumbnailController()) {
    ThxScopedModelLock<ThxShowController> lock(controller);
    FPresentation = Presentation;
    controller->ClearPresentations();
    if (Presentation) {
      ThxScopedModelLock<ThxPresentation> own(Presentation);
      controller->SetThemeEditor(Presentation->IsThemeEdit());
      // CurrentSlide may belong to another copy of the presentation, so its uid is turned into the
      // row id of the listed slide. Without a match current stays 0 and no row is marked.
      if (CurrentSlide)
        if (ThxSlide* slide = Presentation->SlideList().FindSlideByUID(CurrentSlide->UID())) current = slide->RowID();
    }
  }
  RefreshDataInline(nullptr);
  ClearSelection();
  const int active = current && DataSource() ? DataSource()->GetIndex(current) : 0;
  SetActiveIndex(active);
  if (active > 0) ScrollInView(active);
}

// The display is made together with the data source, so without one there is nothing to reset or
// lock.
void ThxSlideListSelector::DisconnectFromPresentation() {
  if (!DataSourcePresentationList()) return;
  ResetThumbnails(true);
  ThxScopedModelLock<ThxShowController> lock(ThumbnailController());
  FPresentation = nullptr;
}

}  // namespace zv
