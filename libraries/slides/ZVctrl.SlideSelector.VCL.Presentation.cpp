// The slide list of a presentation held in memory: the listed copy, the
// selection mirrored both ways, the edits and the change notification.
#include <algorithm>
#include <exception>
#include <utility>

#include "HX.BitmapFieldImage.h"
#include "HX.Collections.h"
#include "HX.DataSet.h"
#include "HX.Bitmap.h"
#include "HXctrl.SelectorViews.h"
#include "HX.LogList.h"
#include "HX.Strings.h"
#include "ZV.LibraryListCommon.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsQuickInfo.h"
#include "ZV.ShowController.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.SlideThumbnailBuilder.h"
#include "ZV.FileMgr.h"
#include "ZVctrl.PresentationSelector.VCL.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVctrl.ScriptureSelector.VCL.h"
#include "ZVctrl.SongSelector.VCL.h"
#include "ZV.PresentationsDefaults.h"
#include "ZVctrl.SlideSelector.VCL.h"

namespace zv {

namespace {

// The hidden display control's side, placed just off the list's corner.
constexpr int kHiddenDisplaySize = 192;

void Log(const std::u16string& Text) {
  if (ThxLogList* log = GlobalLogList()) log->AddList({Text});
}

// An empty vector gives an empty list, not a null pointer.
std::unique_ptr<ThxBucketList> BucketOf(const std::vector<int64_t>& Ids) {
  auto list = std::make_unique<ThxBucketList>(16, 0);
  for (int64_t id : Ids) list->Add(id);
  return list;
}

// Raises a nesting count for a scope.
class TCountScope {
 public:
  // Scopes can nest: the count is above zero as long as one of them is open, and leaving by an
  // exception lowers it too.
  explicit TCountScope(int& Count) : FCount(Count) { ++FCount; }
  ~TCountScope() { --FCount; }
  TCountScope(const TCountScope&) = delete;
  TCountScope& operator=(const TCountScope&) = delete;

 private:
  int& FCount;
};

// The list's Lock for a scope.
class TListLock {
 public:
  // Copying is ruled out above all because a second object would unlock the list twice.
  explicit TListLock(ThxSlideSelectorBase& List) : FList(List) { FList.Lock(); }
  ~TListLock() { FList.UnLock(); }
  TListLock(const TListLock&) = delete;
  TListLock& operator=(const TListLock&) = delete;

 private:
  ThxSlideSelectorBase& FList;
};

}  // namespace

// ---------------------------------------------------------------------------
// The data source

ThxDataSourceSlide::ThxDataSourceSlide(ThxSlideSelector* ParentSelector, ThxSlideThumbnailBuilder* Builder)
    : ThxDataSourceSlideBase(ParentSelector, Builder), FSlideSelector(ParentSelector) {
  // These callbacks need the in-memory presentation, so they are set here and not in the base.
  // WantSaveCache is read once, at construction.
  if (ThxSlideThumbnailBuilderHandle* handle = ThumbnailBuilder()) {
    handle->WantSaveCache = ParentSelector->WantThumbnailSaveCache();
    handle->OnFindImage = [this](ThxSlideThumbnailBuilderHandle*, ThxSlideThumbnailInfo& Info, ThxBitmap* Target) {
      return DoFindImage(Info, Target);
    };
    handle->OnThreadQuickAddImage = [this](ThxSlideThumbnailBuilderHandle*, ThxSlideThumbnailInfo* Info) {
      if (Info) DoThreadQuickAddImage(*Info);
    };
  }
}

// The handle's thread renders through this object: it stops first.
ThxDataSourceSlide::~ThxDataSourceSlide() {
  // The callbacks call DoFindImage and DoThreadBuildImage of this class, so the handle has to
  // close while the object is still whole. The base destructor would be too late.
  CloseThumbnailBuilder();
  EndRefresh();
}

// Builds the rows in one of two shapes: a node tree for the two editing modes, or flat ID lists
// for the others. Hidden slides get no row in either.
void ThxDataSourceSlide::LoadRowIDs(ThxThread* Thread, ThxSelectorRefreshOptions, ThxDataSourceData& NewData,
                                    int32_t, const std::u16string&) {
  // An aborted refresh, or one that starts before the display is published, leaves NewData as it
  // was handed in.
  if ((Thread && Thread->GetAbortThread()) || !FSlideSelector->ShowController()) return;
  TListLock lock(*FSlideSelector);
  ThxPresentation* presentation = FSlideSelector->CurrentPresentation();
  const ThxSlideSelectorEditorMode mode = FSlideSelector->EditorMode();
  if (mode == emEdit || mode == emThemeEdit) {
    ThxSelectorRootNode* root = NewData.RootNode();
    if (!root) return;
    // A master is recognised in theme editing alone, by the UID of slide 0.
    const bool master = mode == emThemeEdit && presentation && presentation->SlideCount() > 0 &&
                        presentation->Slides(0)->UID() == u"MASTER";
    FSlideSelector->SetHasMaster(master);
    root->BeginUpdate();
    ThxSelectorNode* masterNode = nullptr;
    const int count = presentation ? presentation->SlideCount() : 0;
    for (int i = 0; i < count; ++i) {
      ThxSlide* slide = presentation->Slides(i);
      if (slide->Hidden()) continue;
      ThxSelectorNode* parent = masterNode ? masterNode : root;
      ThxSelectorNode* node = parent->AddChild(slide->RowID());
      node->SetOptions(snoAlwaysExpanded | snoAlwaysHideButton);
      // Set after the first slide has gone under the root, so the slides that follow become its
      // children. MASTER, A, B gives one root child, MASTER, with A and B below it. Without a
      // master they all hang from the root.
      if (master && i == 0) masterNode = node;
    }
    root->EndUpdate();
    return;
  }
  // Otherwise GetRecType could still give the first row the master's view after a change of mode.
  FSlideSelector->SetHasMaster(false);
  ThxInt64List* base = NewData.BaseIDs();
  base->Clear();
  const int count = presentation ? presentation->SlideCount() : 0;
  for (int i = 0; i < count; ++i) {
    ThxSlide* slide = presentation->Slides(i);
    if (!slide->Hidden()) base->Add(slide->RowID());
  }
  // Nothing is filtered here, so both lists are the same.
  NewData.VisibleIDs()->Assign(*base);
}

// Item i shows slide i: the model appends hidden slides after all visible
// ones, so the visible ones lead the list.
std::unique_ptr<ThxPresentationsQuickInfo> ThxDataSourceSlide::GetSlideInfo(int Index) {
  ThxPresentation* presentation = FSlideSelector->CurrentPresentation();
  // Items count from 1 and slides from 0: item 1 reads Slides(0). An index outside 1 to SlideCount
  // gives null, which DoPrepareRowData reports as false.
  if (!presentation || Index < 1 || Index > presentation->SlideCount()) return nullptr;
  return std::make_unique<ThxPresentationsQuickInfo>(presentation->Slides(Index - 1));
}

// Only the label fields: the walk back reads them for every untitled
// slide above a row.
bool ThxDataSourceSlide::GetSlideLabel(int Index, ThxPresentationsQuickInfo& Label) {
  ThxPresentation* presentation = FSlideSelector->CurrentPresentation();
  if (!presentation || Index < 1 || Index > presentation->SlideCount()) return false;
  ThxSlide* slide = presentation->Slides(Index - 1);
  // Title and text are read under one lock, so they belong to the same state of the slide.
  ThxScopedModelLock<ThxSlide> lock(slide);
  Label.SlideTitle = slide->Title();
  slide->GetMainText(Label.Title, Label.Content, Label.TextStyle);
  return true;
}

// Puts the picture the slide already has into the row, even an outdated one, and then sees to the
// wanted revision: from the cell's cache, from the builder, or by queueing a build.
void ThxDataSourceSlide::LoadThumbnail(int Index, int Width, ThxDataSet& DataSet, int Height) {
  ThxPresentation* presentation = FSlideSelector->CurrentPresentation();
  if (!presentation || Index < 1 || Index > presentation->SlideCount()) return;
  ThxSlide* slide = presentation->Slides(Index - 1);
  ThxField* field = DataSet.FindField(u"thumbnail");
  ThxBitmap* picture = field ? BitmapOfFieldImage(field->GetBitmap()) : nullptr;
  if (picture && slide->Thumbnail()) picture->Assign(*slide->Thumbnail());
  ThxField* revision = DataSet.AddDefaultField(u"$cache_rev_thumbnail", dtInt64, false);
  // Starts as the wanted revision and falls back to 0 below when that picture could not be
  // supplied, so an old or blank picture is not labelled as the current one.
  revision->SetAsInt64(slide->ThumbDesiredRev());
  ThxSlideThumbnailBuilderHandle* builder = ThumbnailBuilder();
  if (!builder) {
    if (!slide->Thumbnail()) revision->SetAsInt64(0);
    if (picture && picture->IsEmpty()) picture->SetSize(Width, Height);
    return;
  }
  ThxSlideThumbnailInfoPtr info = builder->CreateThumbnailInfo(*slide, Height);
  ThxSelectorView* view = FSlideSelector->ViewOfRecType(GetRecType(Index));
  auto* cell = view ? dynamic_cast<ThxSelectorImageCell*>(view->GetItemByName(u"thumbnail")) : nullptr;
  const bool cached = cell && cell->ThumbnailExistsInCache(info->Revision, slide->RowID());
  // The order saves work: a picture in the cell's cache needs no fetch, and a build is queued only
  // after the fetch has failed too.
  if (!cached && !builder->GetThumbnail(*info, picture, false)) {
    revision->SetAsInt64(0);
    builder->BuildThumbnail(*info);
  }
  // A blank picture of the thumbnail's size holds the place until the real one is built.
  if (picture && picture->IsEmpty()) picture->SetSize(Width, Height);
}

// The result says whether painting took place, and Good whether the picture can be used. It is
// false when the presentation, the controller or the slide is gone by the time the request is
// handled.
bool ThxDataSourceSlide::RenderThumbnail(ThxSlideThumbnailInfo& Info, bool& Good) {
  TListLock lock(*FSlideSelector);
  ThxPresentation* presentation = FSlideSelector->CurrentPresentation();
  ThxPaintedShowController* controller = FSlideSelector->ShowController();
  if (!presentation || !controller) return false;
  const int current = presentation->CurrentSlideNum();
  ThxSlide* slide = presentation->FindSlideByID(Info.RowID);
  if (!slide) return false;
  controller->SetOutputSize(TRect(0, 0, FSlideSelector->ThumbWidth(), FSlideSelector->ThumbHeight()));
  // In thumbnail mode going live paints the slide into its thumbnail.
  controller->GoLive(lsSlide, slide, false, true);
  Good = controller->ThumbnailResultGood;
  if (Good && slide->Thumbnail()) Info.Image().Assign(*slide->Thumbnail());
  // LoadFromPresentation and UpdatePresentation raise this flag when they leave thumbnails to be
  // built. It is lowered before the repaint is posted, so the renders that follow do not each post
  // another.
  if (FSlideSelector->NeedInvalidate()) {
    FSlideSelector->SetNeedInvalidate(false);
    FSlideSelector->PostRepaint();
  }
  // Going live can move the presentation's current slide. The number noted before is put back, so
  // that painting a thumbnail does not change what the list treats as current.
  if (presentation->CurrentSlideNum() != current) presentation->SetCurrentSlideNumLow(current);
  return true;
}

void ThxDataSourceSlide::DoThreadBuildImage(ThxSlideThumbnailInfo& Info) {
  ThxPaintedShowController* controller = FSlideSelector->ShowController();
  if (!controller) return;
  try {
    // A std::exception from rendering is logged below and goes no further, so one bad slide does
    // not carry it into the builder's thread.
    RenderThumbnailWithReset(controller, [&](bool& Good) { return RenderThumbnail(Info, Good); });
  } catch (const std::exception& E) {
    Log(u"Slide list: a thumbnail could not be rendered: " + Utf8ToUtf16(E.what()));
  }
}

namespace {

// Decides whether a request belongs to the listed presentation. With AnyRevision a request that
// names no revision is accepted, but one that names a different revision is not. Without it the
// revision must be equal, though only for the types tested below.
bool MatchesPresentation(ThxPresentation& P, const ThxSlideThumbnailInfo& Info, bool AnyRevision) {
  if (P.UID() != Info.PresentationUID) return false;
  if (AnyRevision) return Info.PresentationRevUID.empty() || Info.PresentationRevUID == P.RevUID();
  const ThxPresentationType type = P.PresentationType();
  // Relies on the order of the enumeration: a type added between ptPowerPoint and ptScriptureTheme
  // counts as revisioned by itself.
  const bool revisioned = type == ptPresentation || (type >= ptPowerPoint && type <= ptScriptureTheme);
  return !revisioned || Info.PresentationRevUID == P.RevUID();
}

}  // namespace

// Answers a builder request from a picture the listed presentation already holds. A filled
// SlideUID asks for that slide's thumbnail, an empty one for the presentation's own.
bool ThxDataSourceSlide::DoFindImage(ThxSlideThumbnailInfo& Info, ThxBitmap* Target) {
  TListLock lock(*FSlideSelector);
  ThxPresentation* presentation = FSlideSelector->CurrentPresentation();
  if (!presentation || !Target || !MatchesPresentation(*presentation, Info, false)) return false;
  const ThxBitmap* picture = nullptr;
  if (!Info.SlideUID.empty()) {
    // Stops at the first picture, not at the first match: a matching slide without a thumbnail
    // lets the search go on.
    for (int i = 0; i < presentation->SlideCount() && !picture; ++i) {
      ThxSlide* slide = presentation->Slides(i);
      if (slide->UID() == Info.SlideUID && slide->ThumbRev() == Info.Revision) picture = slide->Thumbnail();
    }
  } else if (presentation->ThumbRev() == Info.Revision) {
    picture = presentation->Thumbnail();
  }
  // Info.Size is compared with the height. A picture 90 high does not serve a request for 120, as
  // it would have to be scaled.
  if (!picture || picture->IsEmpty() || picture->Height() != Info.Size) return false;
  Target->Assign(*picture);
  return true;
}

// Keeps a finished picture in the model, provided the model still wants it. With ThumbRev 4 and
// ThumbDesiredRev 6, a picture of revision 6 is stored, a late one of revision 5 is dropped, and a
// second one of 6 is ignored because the two numbers are equal by then.
void ThxDataSourceSlide::DoThreadQuickAddImage(ThxSlideThumbnailInfo& Info) {
  TListLock lock(*FSlideSelector);
  ThxPresentation* presentation = FSlideSelector->CurrentPresentation();
  if (!presentation || !Info.HasImage() || !MatchesPresentation(*presentation, Info, true)) return;
  // The model takes ownership of what it is given, while Info keeps its own image, so a separate
  // bitmap is made.
  const auto copy = [&Info] {
    auto picture = std::make_unique<ThxBitmap>();
    picture->Assign(Info.Image());
    return picture;
  };
  if (Info.SlideUID.empty()) {
    if (presentation->ThumbRev() != presentation->ThumbDesiredRev() &&
        presentation->ThumbDesiredRev() == Info.Revision) {
      presentation->SetThumbnail(copy());
      presentation->SetThumbRev(Info.Revision);
    }
    return;
  }
  for (int i = 0; i < presentation->SlideCount(); ++i) {
    ThxSlide* slide = presentation->Slides(i);
    if (slide->UID() != Info.SlideUID || slide->ThumbRev() == slide->ThumbDesiredRev() ||
        slide->ThumbDesiredRev() != Info.Revision)
      continue;
    slide->SetThumbnail(copy());
    slide->SetThumbRev(Info.Revision);
    return;
  }
}

// ---------------------------------------------------------------------------
// The control

ThxSlideSelector::ThxSlideSelector(ThxComponent* AOwner) : ThxSlideSelectorBase(AOwner) {
  SetIconSpreadPadding(false);
}

// Called from here because this class's FreeDataSource can no longer be reached once the base
// destructor runs.
ThxSlideSelector::~ThxSlideSelector() { FreeDataSource(); }

ThxPaintedShowController* ThxSlideSelector::ShowController() const {
  // The acquire pairs with the release in MakeThumbnailDisplay: a thread that sees the pointer
  // also sees the set-up done before it was stored.
  return FShownController.load(std::memory_order_acquire);
}

std::unique_ptr<ThxDataSourceSlideBase> ThxSlideSelector::CreateDataSource() {
  auto source = std::make_unique<ThxDataSourceSlide>(this, ThumbnailBuilderOwner());
  // A borrowed pointer. The caller owns the source, and FreeDataSource clears this one after the
  // base has let the source go.
  FDataSourceSlide = source.get();
  return source;
}

// The data source (and so the builder's thread) goes before the display
// control whose show controller owns the listed copy.
void ThxSlideSelector::FreeDataSource() {
  ThxSlideSelectorBase::FreeDataSource();
  FDataSourceSlide = nullptr;
  // The current presentation is a copy inside the controller, so the pointer to it is dropped
  // before the controller is destroyed.
  SetCurrentPresentation(nullptr);
  // Unpublished before the two owners below are reset, so that later calls of ShowController get
  // null and not a dangling pointer.
  FShownController.store(nullptr, std::memory_order_release);
  FPresentationWin.reset();
  FOwnController.reset();
}

void ThxSlideSelector::InitSelector() {
  // The refresh the base starts at its last EndUpdate runs on the data
  // source's thread, which asks for the display's show controller before
  // the display below is made: until the display is published it finds
  // none and lists nothing.
  ThxSlideSelectorBase::InitSelector();
  MakeThumbnailDisplay();
}

void ThxSlideSelector::MakeThumbnailDisplay() {
  // Runs once per window: a second call finds one of the two owners set, and without a window
  // handle there is nothing to place the display in.
  if (FPresentationWin || FOwnController || !HandleAllocated()) return;
  ThxPaintedShowController* controller = nullptr;
  try {
    // A target size given through SetTargetSize takes precedence over the output size.
    FPresentationWin = CreateThumbnailDisplay(this, kHiddenDisplaySize, TRect(0, 0, ThumbWidth(), ThumbHeight()),
                                              FTargetSizeSet ? FTargetSize : FOutputSize);
    controller = FPresentationWin ? FPresentationWin->ShowController() : nullptr;
    if (controller) controller->SetThemeEditor(ThemeEditor());
  } catch (const std::exception& E) {
    Log(u"Slide list: the thumbnail display could not be made: " + Utf8ToUtf16(E.what()));
    // Falls back to a controller without a display. The half-made display is released first, so at
    // most one of the two owners is ever set.
    FPresentationWin.reset();
    FOwnController = std::make_unique<ThxPaintedShowController>(dmThumbs);
    FOwnController->SetThemeEditor(ThemeEditor());
    controller = FOwnController.get();
  }
  // Published whole: the data source's and the builder's threads read it.
  FShownController.store(controller, std::memory_order_release);
}

void ThxSlideSelector::ThemeEditorChanged() {
  // Before the display exists this does nothing, and nothing is lost: MakeThumbnailDisplay reads
  // ThemeEditor() itself.
  if (ThxPaintedShowController* controller = ShowController()) controller->SetThemeEditor(ThemeEditor());
}

void ThxSlideSelector::ResetBuilder(bool WantSave) {
  if (ThxSlideThumbnailBuilderHandle* builder = ThumbnailBuilder()) builder->Reset(WantSave);
}

void ThxSlideSelector::SetOutputSizeLow(const TRect& Value) {
  // The builder is reset before the size changes, and the thumbnail's width and height are read
  // after the base has taken the new value.
  ResetBuilder(false);
  ThxSlideSelectorBase::SetOutputSizeLow(Value);
  if (ThxPaintedShowController* controller = ShowController()) {
    TListLock lock(*this);
    ThxScopedUpdate update(controller);
    controller->SetOutputSize(TRect(0, 0, ThumbWidth(), ThumbHeight()));
    // The target follows the output size until SetTargetSize has been called once.
    if (!FTargetSizeSet) controller->SetTargetSize(OutputSize());
  }
}

void ThxSlideSelector::SetTargetSize(const TRect& Value) {
  // Set before the comparison, so even a call with an unchanged value stops the target from
  // following the output size.
  FTargetSizeSet = true;
  if (Value == FTargetSize) return;
  ResetBuilder(false);
  FTargetSize = Value;
  if (ThxPaintedShowController* controller = ShowController()) {
    TListLock lock(*this);
    ThxScopedUpdate update(controller);
    controller->SetTargetSize(Value);
  }
}

// Remembers which controller lock was taken instead of asking again in UnLock, because the
// controller can be published or withdrawn in between. Without a controller a null is pushed,
// which keeps Lock and UnLock paired.
void ThxSlideSelector::Lock() {
  ThxPaintedShowController* controller = ShowController();
  // Taken before FLocksTakenLock. The other way round, a thread waiting for the controller would
  // hold the mutex that the owning thread needs in UnLock, and both would wait for ever.
  ThxShowController* owner = controller ? controller->LockTaken() : nullptr;
  std::lock_guard<std::mutex> guard(FLocksTakenLock);
  // One stack per thread, so nested locks come off in reverse order and threads do not mix up
  // their entries.
  FLocksTaken[std::this_thread::get_id()].push_back(owner);
}

void ThxSlideSelector::UnLock() {
  ThxShowController* owner = nullptr;
  {
    std::lock_guard<std::mutex> guard(FLocksTakenLock);
    auto it = FLocksTaken.find(std::this_thread::get_id());
    // An UnLock without a Lock on the same thread has no effect.
    if (it == FLocksTaken.end() || it->second.empty()) return;
    owner = it->second.back();
    it->second.pop_back();
    // Threads come and go, so an empty stack is removed to keep the map from growing with their
    // IDs.
    if (it->second.empty()) FLocksTaken.erase(it);
  }
  // The mutex is already released here. A null owner stands for a Lock that found no controller.
  if (owner) owner->UnLockOwn();
}

bool ThxSlideSelector::CanDelete() {
  ThxPresentation* presentation = CurrentPresentation();
  if (!ThxSlideSelectorBase::CanDelete() || !presentation || presentation->PresentationType() == ptPowerPoint)
    return false;
  // In partial mode one row has to remain: of 5 rows 4 may be deleted, but not all 5.
  return EditorMode() == emEdit || (EditorMode() == emPartial && SelectedCount() < Count());
}

bool ThxSlideSelector::CanDragLow() {
  ThxPresentation* presentation = CurrentPresentation();
  return ThxSlideSelectorBase::CanDragLow() && presentation && presentation->PresentationType() != ptPowerPoint;
}

// ---- Loading ---------------------------------------------------------------------

std::vector<int64_t> ThxSlideSelector::SelectedSlideRowIDs(ThxPresentation& Presentation) const {
  // With single selection the current slide counts and the marks are not looked at. With multiple
  // selection the marks decide, in slide order. The result can be empty either way.
  std::vector<int64_t> rows;
  if (!MultiSelect()) {
    if (ThxSlide* slide = Presentation.CurrentSlide()) rows.push_back(slide->RowID());
    return rows;
  }
  for (int i = 0; i < Presentation.SlideCount(); ++i)
    if (Presentation.Slides(i)->Selected()) rows.push_back(Presentation.Slides(i)->RowID());
  return rows;
}

ThxPresentation* ThxSlideSelector::FindTheme(ThxPresentation& Copy, ThxPresentation* Theme) const {
  if (!Theme) return nullptr;
  ThxPresentationList& themes = Copy.Themes();
  for (int i = 0; i < themes.Count(); ++i) {
    ThxPresentation* theme = themes.Items(i);
    // Both identifiers must agree. A theme of another revision is not found, and the callers then
    // list the copied presentation itself.
    if (theme->UID() == Theme->UID() && theme->RevUID() == Theme->RevUID()) return theme;
  }
  return nullptr;
}

// RowIDs are the rows to be selected afterwards. Callers pass an empty list when they want no
// selection or set it themselves. They read SelectedIndex() or select by item right after the
// call, so the refresh has to be finished when it returns.
void ThxSlideSelector::RefreshKeeping(const std::vector<int64_t>& RowIDs) { RefreshDataInline(BucketOf(RowIDs)); }

// Gives each slide its cached thumbnail or queues a build for it, and returns true if a build was
// queued. The callers then raise NeedInvalidate and leave the repaint to RenderThumbnail. On false
// they invalidate at once, as no render will follow to do it.
bool ThxSlideSelector::FetchThumbnails() {
  ThxSlideThumbnailBuilderHandle* builder = ThumbnailBuilder();
  ThxPresentation* presentation = CurrentPresentation();
  if (!builder || !presentation) return false;
  bool queued = false;
  builder->Lock();
  try {
    for (int i = 0; i < presentation->SlideCount(); ++i) {
      ThxSlide* slide = presentation->Slides(i);
      ThxSlideThumbnailInfoPtr info = builder->CreateThumbnailInfo(*slide, ThumbHeight());
      auto picture = std::make_unique<ThxBitmap>();
      if (builder->GetExistsInResourceCache(*info, false) && builder->GetThumbnail(*info, picture.get(), false)) {
        slide->SetThumbnail(std::move(picture));
        // Marks the picture as current, so DoThreadQuickAddImage has no reason to replace it.
        slide->SetThumbRev(slide->ThumbDesiredRev());
      } else {
        builder->BuildThumbnail(*info);
        queued = true;
      }
    }
  } catch (...) {
    builder->UnLock();
    throw;
  }
  builder->UnLock();
  return queued;
}

// Replaces the listed copy with a fresh copy of Presentation and selects its rows. Returns the
// presentation now listed, which is a theme inside the copy when aCurrentPresentation matches one,
// or null when there is no source, no controller or no copy.
ThxPresentation* ThxSlideSelector::LoadFromPresentation(ThxPresentation* Presentation,
                                                        ThxPresentation* aCurrentPresentation, bool WantSelected) {
  // The list may be filled before its first refresh, so the data source and the display are made
  // on demand. The controller is asked for afterwards for that reason.
  if (!SlideDataSource()) InitSelector();
  ThxPaintedShowController* controller = ShowController();
  if (!controller || !Presentation) return nullptr;
  ClearThumbnailCache(false);
  ResetBuilder(true);
  TListLock lock(*this);
  // ClearPresentations destroys the copies this pointer leads to, so it is cleared first.
  SetCurrentPresentation(nullptr);
  controller->ClearPresentations();
  ThxPresentation* copy = nullptr;
  int current = 0;
  // The source is locked just long enough to copy it and read its slide number, so the two fit
  // together.
  Presentation->Lock();
  try {
    copy = controller->AddPresentation(Presentation);
    current = Presentation->CurrentSlideNum();
  } catch (...) {
    Presentation->UnLock();
    throw;
  }
  Presentation->UnLock();
  if (!copy) return nullptr;
  ThxPresentation* listed = copy;
  if (ThxPresentation* theme = FindTheme(*copy, aCurrentPresentation)) {
    listed = theme;
    // Each presentation has its own slide number, so a listed theme takes the number of the theme
    // it was matched with.
    current = aCurrentPresentation->CurrentSlideNum();
  }
  SetCurrentPresentation(listed);
  BeginUpdate();
  try {
    if (WantSelected || !FLiveWindow) {
      listed->SetCurrentSlideNumLow(current);
      if (FLiveWindow)
        for (int i = 0; i < listed->SlideCount(); ++i) listed->Slides(i)->SetSelectedMark(false);
    }
    {
      // Selecting rows here would otherwise run through DoSelChange and write the half-loaded
      // selection back into the presentation.
      TCountScope selLock(FLockSelChange);
      if (!NoSelectionValid() || WantSelected) {
        RefreshKeeping(SelectedSlideRowIDs(*listed));
        if (SelectedIndex() > 0) ScrollInView(SelectedIndex());
      } else {
        RefreshKeeping({});
        SetSelectedIndex(0);
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  if (FetchThumbnails())
    SetNeedInvalidate(true);
  else
    Invalidate();
  return listed;
}

// Brings the listed copy up to date in place, which keeps more of the list's state than a new
// load. Without a copy of the same UID it falls back to LoadFromPresentation.
void ThxSlideSelector::UpdatePresentation(ThxPresentation* Presentation, ThxPresentation* aCurrentPresentation,
                                          bool WantSelected) {
  ThxPaintedShowController* controller = ShowController();
  // FLockUpdate is up while DeliverChanged runs OnChange, so a handler that sends the edit
  // straight back does not update the list it came from.
  if (!controller || FLockUpdate || !Presentation) return;
  ThxPresentation* copy = nullptr;
  {
    // The lock ends with this block, before the fallback or the update takes its own.
    TListLock lock(*this);
    for (int i = 0; i < controller->PresentationList().Count() && !copy; ++i)
      if (controller->PresentationList().Items(i)->UID() == Presentation->UID())
        copy = controller->PresentationList().Items(i);
  }
  if (!copy) {
    LoadFromPresentation(Presentation, aCurrentPresentation, WantSelected);
    return;
  }
  if (!SlideDataSource()) InitSelector();
  ResetBuilder(true);
  TCountScope selLock(FLockSelChange);
  TListLock lock(*this);
  // BeginLoad and the source's lock are undone in the catch block as well as at the end. A new
  // early return below would have to undo both.
  controller->BeginLoad();
  Presentation->Lock();
  try {
    const int oldSelected = SelectedIndex();
    ThxPresentation* before = CurrentPresentation();
    const bool merged = ThxPresentationsLoader::UpdatePresentation(copy, Presentation);
    if (merged) ClearThumbnailCache(false);
    ThxPresentation* theme = FindTheme(*copy, aCurrentPresentation);
    SetCurrentPresentation(theme ? theme : copy);
    ThxPresentation* listed = CurrentPresentation();
    // A switch between the presentation and one of its themes counts as a change too, even when
    // the merge found nothing new.
    const bool changed = merged || listed != before;
    int current = listed->CurrentSlideNum();
    if (!changed) {
      ThxPresentation* source = aCurrentPresentation ? aCurrentPresentation : Presentation;
      // With the content unchanged, only the row IDs and the selection are taken over, and the
      // slide number comes from the source.
      listed->UpdateRowIDsAndSelected(source, !FLiveWindow);
      current = source->CurrentSlideNum();
    }
    // In a focused list the user's selection wins and is written into the model. Otherwise the
    // model's slide number is set, unless this is a live window that was not asked to select.
    // FForceSelection turns the focus rule off.
    if (Focused() && !FForceSelection) {
      UpdatePresentationSelected(listed);
    } else if (WantSelected || !FLiveWindow) {
      listed->SetCurrentSlideNumLow(current);
      if (FLiveWindow)
        for (int i = 0; i < listed->SlideCount(); ++i) listed->Slides(i)->SetSelectedMark(false);
    }
    BeginUpdate();
    RefreshKeeping(SelectedSlideRowIDs(*listed));
    // A list that may go without a selection keeps one only if the content is unchanged and a row
    // was selected before, or if the caller asks for it. With oldSelected 0 and WantSelected false
    // it ends with no row selected.
    if (!NoSelectionValid() || (!changed && oldSelected > 0) || WantSelected)
      SetSelectedIndexLow(listed->CurrentSlideNum());
    else
      SetSelectedIndex(0);
    EndUpdate();
  } catch (...) {
    Presentation->UnLock();
    controller->EndLoad();
    throw;
  }
  Presentation->UnLock();
  controller->EndLoad();
  if (FetchThumbnails())
    SetNeedInvalidate(true);
  else
    Invalidate();
}

// ---- Selection -------------------------------------------------------------------

void ThxSlideSelector::UpdatePresentationSelected(ThxPresentation* Presentation) {
  // Carries the list's selection into the model, the opposite direction to UpdateSelectorSelected.
  // The presentation need not be the listed one, since slides are matched by row ID.
  if (!Presentation) return;
  const std::vector<int64_t> selected = SelectedRowIDs();
  Presentation->Lock();
  Presentation->BeginUpdate();
  // The result says whether a selection sequence was opened, and only then is it closed, on the
  // normal way and in the catch block.
  const bool sequence = Presentation->BeginSelectionUpdate(false, u"Slide Selection");
  try {
    if (Presentation == CurrentPresentation())
      Presentation->SetCurrentSlideNumLow(SelectedIndex());
    else
      Presentation->SetCurrentSlideNum(SelectedIndex());
    for (int i = 0; i < Presentation->SlideCount(); ++i) {
      ThxSlide* slide = Presentation->Slides(i);
      // The mark is written for selected and unselected slides alike, which clears the ones left
      // over from before.
      slide->SetSelectedMark(std::find(selected.begin(), selected.end(), slide->RowID()) != selected.end());
      slide->ClearSelection(false);
    }
  } catch (...) {
    if (sequence) Presentation->EndSelectionUpdate(true);
    Presentation->EndUpdate();
    Presentation->UnLock();
    throw;
  }
  if (sequence) Presentation->EndSelectionUpdate(true);
  Presentation->EndUpdate();
  Presentation->UnLock();
}

void ThxSlideSelector::UpdateSelectorSelected(ThxPresentation* Presentation) {
  if (!Presentation || !SlideDataSource()) return;
  // Keeps DoSelChange from writing the selection back into the presentation it is being read from.
  TCountScope selLock(FLockSelChange);
  Presentation->Lock();
  ThxSlide* current = Presentation->CurrentSlide();
  // Without a current slide the index is 0, which leaves the list with no selected row.
  const int currentIndex = current ? SlideDataSource()->GetIndex(current->RowID()) : 0;
  if (!MultiSelect()) {
    SetSelectedIndex(currentIndex);
  } else {
    BeginUpdate();
    ClearSelectedItems();
    SetSelectedIndex(currentIndex);
    // Slide i is item i + 1. The limit by Count() matters because hidden slides stand at the end
    // and have no row: with 6 slides and 5 rows, slide 5 is not touched.
    for (int i = 0; i < Presentation->SlideCount() && i < Count(); ++i)
      if (Presentation->Slides(i)->SelectedMark()) SetSelected(i + 1, true);
    EndUpdate();
  }
  Presentation->UnLock();
}

void ThxSlideSelector::DoSelChange() {
  ResetWantSelChange();
  // Set before the lock is tested. A change that arrives under FLockSelChange is thereby
  // remembered, and DeliverChanged makes up for it later.
  FWantShowSelChange = true;
  if (FLockSelChange > 0) return;
  FWantShowSelChange = false;
  UpdatePresentationSelected(CurrentPresentation());
  // A waiting edit is reported before the selection event, so listeners hear of the new slides
  // before a selection among them. The message posted for that edit then finds its flag cleared
  // and does nothing.
  if (FWantShowChanged) DeliverChanged();
  ThxSlideSelectorBase::DoSelChange();
}

// ---- The change notification -------------------------------------------------------

void ThxSlideSelector::PostChanged() {
  // Several edits before the message is handled lead to one notification, since the first delivery
  // clears the flag and later messages return at once.
  FWantShowChanged = true;
  PostMessage(WM_SLIDESELECTOR_CHANGED, 0, 0);
}

void ThxSlideSelector::DeliverChanged() {
  if (!FWantShowChanged) return;
  FWantShowChanged = false;
  // The mark of a deletion moves into FChangeFromDelete, where the OnChange handler can read it.
  // The guard below clears it on each way out, including an exception from the handler.
  FChangeFromDelete = FDeleteChangePending;
  FDeleteChangePending = false;
  struct TClear {
    bool& Flag;
    ~TClear() { Flag = false; }
  } clear{FChangeFromDelete};
  // The presentation decides: the rows may not have reloaded yet.
  if (CurrentPresentation() && CurrentPresentation()->VisibleSlideCount() == 0) {
    // A presentation without visible slides gets a new one. AddSlide posts its own change, so
    // OnChange runs for the refilled presentation and not for the empty one.
    AddSlide();
    return;
  }
  // A selection held back during the edit goes into the model before OnChange reads it.
  if (FWantShowSelChange) UpdatePresentationSelected(CurrentPresentation());
  if (OnChange) {
    FLockUpdate = true;
    try {
      OnChange(this);
    } catch (...) {
      FLockUpdate = false;
      throw;
    }
    FLockUpdate = false;
  }
  // The handler may have caused a selection change that was already delivered, so the flag is
  // tested again. Under an open lock the event stays pending.
  if (FWantShowSelChange && FLockSelChange == 0) {
    FWantShowSelChange = false;
    ThxSlideSelectorBase::DoSelChange();
  }
}

void ThxSlideSelector::WndProc(TMessage& Message) {
  if (Message.Msg == WM_SLIDESELECTOR_CHANGED) {
    DeliverChanged();
    return;
  }
  ThxSlideSelectorBase::WndProc(Message);
}

// ---- Edits -----------------------------------------------------------------------

void ThxSlideSelector::AddSlide() {
  ThxPresentation* presentation = CurrentPresentation();
  if (!presentation) return;
  {
    TListLock lock(*this);
    TCountScope selLock(FLockSelChange);
    ThxScopedUpdate update(ShowController());
    // The item number of the selected row is also the slide index just behind it. With item 3
    // selected the new slide goes to index 3, becomes item 4 and is selected below. With no
    // selection it becomes item 1.
    const int selected = std::max(0, SelectedIndex());
    ThxSlide* slide = presentation->CreateSlideAtIndex(selected, true);
    if (slide) {
      slide->FixThemeConnection(true);
      slide->UpdateCopyrightInfo();
    }
    RefreshKeeping({});
    SetSelectedIndex(std::max(1, selected + 1));
  }
  // Posted after the block, when the list's lock and the selection lock are released.
  PostChanged();
}

void ThxSlideSelector::DeleteSlide(int Index) {
  ThxPresentation* presentation = CurrentPresentation();
  if (!presentation) return;
  TListLock lock(*this);
  // Index counts slides from 0, unlike the item numbers of the list. The rows are not refreshed
  // and no change is posted here.
  presentation->DeleteSlide(Index);
}

bool ThxSlideSelector::DeleteSelectedRows() {
  if (!CanDelete()) return false;
  ThxPresentation* presentation = CurrentPresentation();
  const std::vector<int64_t> rows = SelectedRowIDs();
  {
    TListLock lock(*this);
    ThxScopedUpdate update(ShowController());
    for (int64_t row : rows) {
      // Looked up again for each row, because every deletion shifts the slides behind it. An ID
      // that is no longer found is skipped.
      const int index = presentation->IndexOfSlideByID(row);
      if (index >= 0) presentation->DeleteSlide(index);
    }
  }
  if (!rows.empty()) {
    FDeleteChangePending = true;
    PostChanged();
  }
  return true;
}

// Moves the selected rows, in their order, in front of item Index. Take A B C D E with B and D
// selected. Index 6 gives target 5: B goes to 4, then D, now at 2, goes to 4, leaving A C E B D.
// Index 1 gives target 0: B goes to 0, the target becomes 1, D goes there, leaving B D A C E.
void ThxSlideSelector::MoveSelectedItems(int Index) {
  ThxPresentation* presentation = CurrentPresentation();
  if (!presentation) return;
  std::vector<int64_t> rows;
  {
    TListLock lock(*this);
    TCountScope selLock(FLockSelChange);
    {
      ThxScopedUpdate update(ShowController());
      rows = SelectedRowIDs();
      int target = Index - 1;
      for (int64_t row : rows) {
        const int current = presentation->IndexOfSlideByID(row);
        if (current < 0) continue;
        // Taking out a slide that stands before the target moves the gap down by one, so it goes
        // to target - 1 and the target stays. A slide from behind fills the gap, so the target
        // moves on.
        if (current < target) {
          presentation->MoveSlide(current, target - 1);
        } else {
          presentation->MoveSlide(current, target);
          ++target;
        }
      }
    }
    if (!rows.empty()) {
      RefreshKeeping(rows);
      if (SelectedIndex() > 0) ScrollInView(SelectedIndex());
    }
  }
  if (!rows.empty()) PostChanged();
}

void ThxSlideSelector::ReOrderSlides(int CurIndex, int NewIndex) {
  // Moves the slide in the model alone, by indexes counted from 0. Unlike MoveSelectedItems it
  // takes no list lock, refreshes no rows and posts no change.
  if (ThxPresentation* presentation = CurrentPresentation()) presentation->MoveSlide(CurIndex, NewIndex);
}

// The common frame of the drops that add slides. Insert starts at RunningIndex and has to advance
// it by one for each slide it adds, because the number inserted is worked out from it.
void ThxSlideSelector::AddFromSource(int Index,
                                     const std::function<void(ThxPresentation& Presentation, int& RunningIndex)>& Insert) {
  ThxPresentation* presentation = CurrentPresentation();
  if (!presentation || !Insert) return;
  // Item 3 becomes slide index 2, while 0 and 1 both mean the front.
  const int start = std::max(0, Index - 1);
  int running = start;
  TCountScope selLock(FLockSelChange);
  TListLock lock(*this);
  // Selected rows are kept by ID, since the insertion shifts the item numbers behind it.
  const int64_t selectedRow = SlideDataSource() ? SlideDataSource()->GetRowID(SelectedIndex()) : 0;
  const std::vector<int64_t> selectedRows = SelectedRowIDs();
  std::exception_ptr failure;
  {
    ThxScopedUpdate update(ShowController());
    try {
      Insert(*presentation, running);
    } catch (...) {
      // Slides added before the failure stay in the presentation, so the rows are refreshed and
      // the change posted first. The exception goes on to the caller at the end.
      failure = std::current_exception();
    }
    const int inserted = running - start;
    if (NoSelectionValid()) {
      RefreshKeeping({});
    } else if (FLiveWindow || inserted <= 0) {
      // Nothing inserted (or the live list): the selection stays.
      RefreshKeeping(FLiveWindow ? std::vector<int64_t>{selectedRow} : selectedRows);
    } else {
      RefreshKeeping({});
      // Selects the last new slide and then extends the selection back to the first. Index 3 with
      // two slides added gives start 2 and inserted 2: item 4 is selected, then the range to item
      // 3.
      SetSelectedIndex(start + inserted);
      SetMultiSelectIndex(start + 1, platform::ssShift, false, false);
    }
  }
  PostChanged();
  if (failure) std::rethrow_exception(failure);
}

namespace {

// A drop takes a list's selection when it has one, and several items only
// between slides.
bool TakesSelection(const ThxBaseSelector* Source, bool DropNew) {
  return Source && Source->SelectedCount() > 0 && (Source->SelectedCount() == 1 || DropNew);
}

}  // namespace

void ThxSlideSelector::AddMedia(IhxSlideMediaSource* MediaSelector, int Index) {
  if (!CurrentPresentation() || !MediaSelector) return;
  const int count = MediaSelector->SelectedMediaCount();
  const bool between = DropBetweenItems();
  // The same rule as TakesSelection, applied to the count the media source reports.
  if (count <= 0 || (count > 1 && !between)) return;
  AddFromSource(Index, [MediaSelector, between](ThxPresentation& P, int& Running) {
    // Onto an item: the slide that item shows.
    ThxSlide* target = !between && Running < P.SlideCount() ? P.Slides(Running) : nullptr;
    MediaSelector->AddSelectedToPresentationAtIndex(P, Running, target, between);
  });
}

void ThxSlideSelector::AddSongsFromSelector(ThxSongSelector* SongSelector, int Index) {
  if (!CurrentPresentation() || !TakesSelection(SongSelector, DropBetweenItems())) return;
  AddFromSource(Index, [SongSelector](ThxPresentation& P, int& Running) {
    SongSelector->AddSelectedToPresentationAtIndex(&P, Running);
  });
}

void ThxSlideSelector::AddPresentationFromSelector(ThxPresentationSelector* PresentationSelector, int Index) {
  // A theme being edited takes no presentations, and AddScripture refuses it in the same way.
  if (!CurrentPresentation() || ThemeEditor() || !TakesSelection(PresentationSelector, DropBetweenItems())) return;
  AddFromSource(Index, [PresentationSelector](ThxPresentation& P, int& Running) {
    PresentationSelector->AddSelectedToPresentationAtIndex(&P, Running);
  });
}

void ThxSlideSelector::AddScripture(ThxScriptureSelector* ScriptureSelector, int Index, ThxPresentation* GlobalTheme) {
  if (!CurrentPresentation() || !DropBetweenItems() || ThemeEditor() || !ScriptureSelector ||
      ScriptureSelector->SelectedIndex() <= 0)
    return;
  const TRect output = OutputSize();
  AddFromSource(Index, [ScriptureSelector, GlobalTheme, output](ThxPresentation& P, int& Running) {
    ScriptureSelector->AddSelectedToPresentationAtIndex(&P, Running, GlobalTheme, output);
  });
}

// Applies the selected library theme to the whole presentation when Index is -1, otherwise to the
// slide of that item. Returns false when nothing is selected in the library, its database is not
// there or the theme could not be loaded.
bool ThxSlideSelector::AddTheme(ThxPresentationSelector* PresentationSelector, int Index) {
  ThxPresentation* presentation = CurrentPresentation();
  ThxDataSourcePresentation* library = PresentationSelector ? PresentationSelector->DataSourcePresentation() : nullptr;
  if (!presentation || !library || !library->DB() || PresentationSelector->SelectedIndex() <= 0) return false;
  const int64_t themeRow = library->GetRowID(PresentationSelector->SelectedIndex());
  bool applied = false;
  {
    TListLock lock(*this);
    TCountScope selLock(FLockSelChange);
    ThxScopedUpdate update(ShowController());
    const int64_t selectedRow = SlideDataSource() ? SlideDataSource()->GetRowID(SelectedIndex()) : 0;
    const bool whole = Index == -1;
    const int index = whole ? SelectedIndex() : std::max(1, Index);
    // Slide row 0 goes with the whole presentation. The row ID is read before the refresh, while
    // item numbers still match the rows.
    const int64_t slideRow = whole || !SlideDataSource() ? 0 : SlideDataSource()->GetRowID(index);
    ThxPresentationsLoader loader;
    // The theme is loaded with the presentation's own Themes list as its destination, so it has to
    // be there before ThemeToPresentationLow links to it.
    ThxPresentation* theme = loader.PresentationSelectorToPresentationLow(
        &FileMgr(), &presentation->Themes(), *library->DB(), PresentationSelector->FolderType(), themeRow, nullptr,
        nullptr, true, false, false);
    if (theme) {
      TzvThemeBase::ThemeContextChanged(theme);
      loader.ThemeToPresentationLow(presentation, theme, slideRow, whole ? 0 : 1, u"", true);
      applied = true;
      if (NoSelectionValid())
        RefreshKeeping({});
      else if (FLiveWindow)
        RefreshKeeping({selectedRow});
      else {
        RefreshKeeping({});
        SetSelectedIndex(std::max(1, index));
      }
    }
  }
  // Posted after the locks are released, and not at all when the theme failed to load, so OnChange
  // is not called for an edit that did not happen.
  if (applied) PostChanged();
  return applied;
}

}  // namespace zv
