// The pick lists' base: the "PickList" layout, the thumbnail geometry, the
// hidden display control, the group lock and the thumbnail part of a row.
#include "ZVctrl.PresentationListSelector.VCL.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <random>
#include <thread>
#include <utility>

#include "HX.BitmapFieldImage.h"
#include "HX.Bitmap.h"
#include "HX.Colors.h"
#include "HX.DataSet.h"
#include "HX.LogList.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.ThemeColors.h"
#include "HXctrl.SelectorLayout.h"
#include "HXctrl.SelectorViews.h"
#include "ZV.LibraryListCommon.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.SlideThumbnailBuilder.h"
#include "ZVctrl.PresentationWin.VCL.h"

namespace zv {

namespace {

// Rendered thumbnails have this height whatever the output size; UpdateLayouts derives the width
// from the aspect ratio.
constexpr int kThumbnailHeight = 192;
constexpr int kHiddenDisplaySize = 192;

// Cuts the fraction off instead of rounding: 5 at a scale of 1.5 is 7.5 and gives 7.
int TruncScaled(double Value, double Scale) { return int(std::trunc(Value * Scale)); }

void Log(const std::u16string& Text) {
  if (ThxLogList* log = GlobalLogList()) log->AddList({Text});
}

// Member selects which colour of the active theme item is read; Fallback is returned only when
// there is no active item.
TColor ActiveColor(TAlphaColor ThxThemeColorItem::*Member, TColor Fallback) {
  ThxThemeColorItem* item = ThemeColors().ActiveColorItem();
  return item ? AlphaColorToColorOrNone(item->*Member) : Fallback;
}

// A random back-off of 10 to 49 ms, one generator per thread.
std::chrono::milliseconds BackOff() {
  thread_local std::mt19937 generator{std::random_device{}()};
  // Both bounds are included. The spread keeps two waiting threads from retrying in step.
  return std::chrono::milliseconds(std::uniform_int_distribution<int>(10, 49)(generator));
}

}  // namespace

// The count is checked first, so Slides(0) is reached only when there is at least one slide.
ThxSlide* PickedThemeSlide(ThxPresentation& Theme) {
  if (Theme.SlideCount() == 0) return nullptr;
  if (ThxSlide* content = Theme.SlideList().FindSlideByUID(kContentSlideUID)) return content;
  return Theme.Slides(0);
}

// ---------------------------------------------------------------------------
// The data source

ThxDataSourceBasePresentationList::ThxDataSourceBasePresentationList(ThxBasePresentationList* Selector)
    : ThxDataSourceSelector(Selector, true), FSelector(Selector) {
  // The builder is asked for once, here. One that is set on the control later does not reach this
  // data source, whose handle then stays null.
  ThxSlideThumbnailBuilder* owner = Selector->ThumbnailBuilderOwner();
  if (!owner) return;
  ThxSlideThumbnailBuilderHandle* handle = owner->CreateHandle();
  handle->WantSaveCache = Selector->WantThumbnailSaveCache();
  // Keeps the member from pointing at a destroyed handle. When CloseThumbnailBuilder does the
  // closing, the member is already null and the comparison fails.
  handle->OnDestroy = [this](ThxSlideThumbnailBuilderHandle* Sender) {
    if (FThumbnailBuilder == Sender) FThumbnailBuilder = nullptr;
  };
  // Runs on the handle's thread. BuildThumbnailImage is virtual, so the work is done by the theme
  // or slide data source.
  handle->OnThreadBuildImage = [this](ThxSlideThumbnailBuilderHandle*, ThxSlideThumbnailInfo* Info) {
    if (!Info) return;
    // A failed render costs one thumbnail: the exception becomes a log line instead of travelling
    // up into the builder's thread.
    try {
      BuildThumbnailImage(*Info);
    } catch (const std::exception& E) {
      Log(u"Pick list: a thumbnail could not be rendered: " + Utf8ToUtf16(E.what()));
    }
  };
  handle->OnChange = [this](ThxSlideThumbnailBuilderHandle*) { ThumbnailsChanged(); };
  FThumbnailBuilder = handle;
}

ThxDataSourceBasePresentationList::~ThxDataSourceBasePresentationList() {
  CloseThumbnailBuilder();
  EndRefresh();
}

void ThxDataSourceBasePresentationList::CloseThumbnailBuilder() {
  // The member is emptied before the handle is closed, so code that runs meanwhile sees no
  // builder, and a second call does nothing.
  if (FThumbnailBuilder) CloseThumbnailHandle(std::exchange(FThumbnailBuilder, nullptr));
}

// Index 0 stands for no row; allowing it lets the selection be emptied.
bool ThxDataSourceBasePresentationList::CanSelect(int Index) const {
  return Index == 0 || ThxDataSourceSelector::CanSelect(Index);
}

// The thumbnail holder of every shown row whose picture arrived.
void ThxDataSourceBasePresentationList::ThumbnailsChanged() {
  if (!FThumbnailBuilder) return;
  std::unique_ptr<ThxInt64List> changed = FThumbnailBuilder->GetAndClearChangeList();
  // Without a window there is nothing to repaint, and the changes already taken from the builder
  // are dropped.
  if (!changed || !FSelector->HandleAllocated()) return;
  for (int i = 0; i < changed->Count(); ++i) {
    // A row may have left the list since its thumbnail was asked for; it has no positive index and
    // is passed over.
    const int index = GetIndex(int64_t((*changed)[i]));
    if (index > 0) FSelector->InvalidateIndex(index);
  }
}

// Once the visible rows are prepared, requests for rows scrolled out of view are withdrawn, so the
// builder does not spend time on pictures nobody sees.
void ThxDataSourceBasePresentationList::DoPrepareEnd() {
  ThxDataSourceSelector::DoPrepareEnd();
  if (FThumbnailBuilder)
    FThumbnailBuilder->RemoveInvalidWantedThumbnails(
        [this](int64_t RowID) { return FSelector->IsRowIDInView(RowID); });
}

// Tries three sources in turn: the picture already in the field, the builder's cache and, last, a
// new render. A row still without a valid picture leaves with revision 0, and OnChange repaints it
// when the render arrives.
void ThxDataSourceBasePresentationList::LoadRowThumbnail(ThxDataSet& Data,
                                                         const std::shared_ptr<ThxSlideThumbnailInfo>& Request,
                                                         bool Current) {
  ThxField* field = Data.FindField(u"thumbnail");
  ThxBitmap* picture = field ? BitmapOfFieldImage(field->GetBitmap()) : nullptr;
  ThxField* revision = Data.FindField(u"$cache_rev_thumbnail");
  if (!picture || !revision) return;
  // A matching revision is not enough: with thumbnails of 256 by 192, a stored picture of 128 by
  // 96 is still replaced.
  if (Current && !picture->IsEmpty() && picture->Width() == FSelector->ThumbWidth() &&
      picture->Height() == FSelector->ThumbHeight())
    return;
  if (!FThumbnailBuilder || !Request) {
    revision->SetAsInt64(0);
    return;
  }
  // A hit fills the picture directly and keeps the desired revision the caller wrote.
  if (!FThumbnailBuilder->GetThumbnail(*Request, picture, false)) {
    revision->SetAsInt64(0);
    FThumbnailBuilder->BuildThumbnail(*Request);
  }
}

// ---------------------------------------------------------------------------
// The control

ThxBasePresentationList::ThxBasePresentationList(ThxComponent* AOwner) : ThxBaseSelector(AOwner) {
  SetMultiSelect(false);
}

// The derived destructors have already done this; a repeat only resets pointers that are empty.
ThxBasePresentationList::~ThxBasePresentationList() { StopWorkers(); }

// Ends the workers before the things they use. The data source goes first, and its destructor
// closes the thumbnail handle and ends the refresh; then come the display and the controller.
void ThxBasePresentationList::StopWorkers() {
  // GroupLock tests this flag on each round, so a waiting worker leaves instead of holding up the
  // destruction. It is never cleared, as the control cannot be used again afterwards.
  FStopping = true;
  // The workers use the display's controller: they end before it goes.
  SetDataSource(nullptr);
  FDataSourceInternal.reset();
  FPresentationWin.reset();
  FOwnController.reset();
}

// Null until CreateDisplay has run; GroupLock then returns false.
ThxPaintedShowController* ThxBasePresentationList::ThumbnailController() const {
  return FPresentationWin ? FPresentationWin->ShowController() : FOwnController.get();
}

std::unique_ptr<ThxDataSourceBasePresentationList> ThxBasePresentationList::CreateDataSource() {
  return std::make_unique<ThxDataSourceBasePresentationList>(this);
}

// A repaint is enough: the row set stays the same, and the check mark is chosen by comparing a
// row's index with this value. With 0 no row matches.
void ThxBasePresentationList::SetActiveIndex(int Value) {
  if (Value == FActiveIndex) return;
  FActiveIndex = Value;
  Invalidate();
}

// On true the caller holds both locks and must call GroupUnLock; on false it holds none. There is
// no time limit: the loop ends with both locks or with one of the three stop conditions.
bool ThxBasePresentationList::GroupLock(ThxThread* Thread) {
  ThxPaintedShowController* controller = ThumbnailController();
  if (!controller) return false;
  for (;;) {
    if (FWantThumbnailReset || FStopping || (Thread && Thread->GetAbortThread())) return false;
    controller->Lock();
    // Only a try, never a wait. The main thread can hold the item's lock and want the
    // controller's, so waiting here with the controller held could leave both threads stuck.
    if (TryLockItem()) return true;
    // The controller is released before the pause, so others can use it while this thread sleeps.
    controller->UnLock();
    if (OnGroupLockRetry) OnGroupLockRetry();
    // Tested again so that a stop that came during the failed try is not delayed by a sleep.
    if (FWantThumbnailReset || FStopping || (Thread && Thread->GetAbortThread())) return false;
    std::this_thread::sleep_for(BackOff());
  }
}

// The item goes first, because UnLockItem reads the item pointer, and that pointer may change once
// the controller is free.
void ThxBasePresentationList::GroupUnLock() {
  UnLockItem();
  if (ThxPaintedShowController* controller = ThumbnailController()) controller->UnLock();
}

void ThxBasePresentationList::ResetThumbnails(bool WantSave) {
  // Has to be up before Reset, so that a worker waiting in GroupLock gives up rather than keeping
  // the reset waiting for it.
  FWantThumbnailReset = true;
  ClearThumbnailCache(false);
  if (FDataSourceInternal)
    if (ThxSlideThumbnailBuilderHandle* handle = FDataSourceInternal->ThumbnailBuilder()) handle->Reset(WantSave);
  // Cleared only after the reset, otherwise every later GroupLock would fail.
  FWantThumbnailReset = false;
}

void ThxBasePresentationList::SetOutputSize(const TRect& Value) {
  // Refusing empty sizes also protects UpdateLayouts, which divides by the height.
  if (Value.Width() <= 0 || Value.Height() <= 0 || Value == FOutputSize) return;
  if (FDataSourceInternal)
    if (ThxSlideThumbnailBuilderHandle* handle = FDataSourceInternal->ThumbnailBuilder()) handle->Reset(false);
  FOutputSize = Value;
  // Comes before the display is resized, because it computes the FThumbWidth and FThumbHeight that
  // are passed on below.
  if (FDataSourceInternal) UpdateLayouts();
  if (FPresentationWin) {
    FPresentationWin->BeginUpdate();
    FPresentationWin->SetOutputSize(TRect(0, 0, FThumbWidth, FThumbHeight));
    FPresentationWin->SetTargetSize(FOutputSize);
    FPresentationWin->EndUpdate();
  }
}

void ThxBasePresentationList::EnsureDataSource(const TRect& ControllerOutputSize) {
  if (FDataSourceInternal) return;
  // The size is set first, since the layout and the display are both built from it. The window
  // handle comes next, as InitSelector does nothing without one.
  SetOutputSize(ControllerOutputSize);
  HandleNeeded();
  InitSelector();
}

// Nests the parts of one row: check mark and thumbnail on the left, arrow on the right, title in
// the space between. The names are more than labels: cells share theirs with the row's data
// fields, and UpdateLayouts looks parts up by name.
void ThxBasePresentationList::BuildLayout() {
  const double s = ScaledPercent();
  ThxSelectorLayout* layout = ThxSelectorLayout::Create(this, sltOutline, u"PickList");
  layout->SetColor(Color());
  layout->SetSelectionColor(ActiveColor(&ThxThemeColorItem::Highlight, layout->SelectionColor()));
  layout->SetMinItemSpacing(0);
  auto* view = new ThxSelectorView(layout, u"Main");
  auto* main = new ThxSelectorContainer(view, u"MainPanel");
  main->SetAlign(alClient);
  auto* inner = new ThxSelectorContainer(main, u"InnerPanel");
  inner->SetAlign(alClient);
  const int pad = TruncScaled(5, s);
  inner->Padding().SetLeft(pad);
  inner->Padding().SetTop(pad);
  inner->Padding().SetRight(pad);
  inner->Padding().SetBottom(pad);
  // Check mark and arrow get a fixed square even when their text is empty, so the titles of all
  // rows start and end at the same place.
  const int square = DefaultHeight();
  auto* active = new ThxSelectorTextCell(inner, u"active_icon");
  active->SetAlign(alLeft);
  active->SetMinWidth(square);
  active->SetMinHeight(square);
  active->TextSizeOffset = -2;
  auto* holder = new ThxSelectorImagePanel(inner, u"ThumbnailHolder");
  holder->SetAlign(alLeft);
  holder->BorderColor = TColor(0xCECECE);
  holder->FillColor = TColor(0xF9F9F9);
  auto* thumbnail = new ThxSelectorImageCell(holder, u"Thumbnail");
  thumbnail->SetAlign(alClient);
  thumbnail->CacheImage = true;
  auto* title = new ThxSelectorTextCell(inner, u"title");
  title->SetAlign(alClient);
  auto* more = new ThxSelectorTextCell(inner, u"more_icon");
  more->SetAlign(alRight);
  more->SetMinWidth(square);
  more->SetMinHeight(square);
  more->TextSizeOffset = -2;
  SetActiveLayout(layout);
}

void ThxBasePresentationList::CreateDisplay() {
  if (FPresentationWin || FOwnController) return;
  try {
    FPresentationWin =
        CreateThumbnailDisplay(this, kHiddenDisplaySize, TRect(0, 0, FThumbWidth, FThumbHeight), FOutputSize);
  } catch (const std::exception& E) {
    // Without a render device the rows are listed without thumbnails.
    Log(u"Pick list: the thumbnail display could not be made: " + Utf8ToUtf16(E.what()));
    FPresentationWin.reset();
    // The controller of its own still gives GroupLock something to lock. Without it LoadRowIDs
    // would be refused and the list would stay empty.
    FOwnController = std::make_unique<ThxPaintedShowController>(dmThumbs);
  }
}

// Runs once, and only with a window. The layout exists before the data source is attached, and the
// display comes last because it needs the thumbnail size UpdateLayouts has worked out.
void ThxBasePresentationList::InitSelector() {
  if (!HandleAllocated() || FDataSourceInternal) return;
  BeginUpdate();
  try {
    if (LayoutCount() == 0) BuildLayout();
    UpdateLayouts();
    DoThemeChanged();
    FDataSourceInternal = CreateDataSource();
    SetDataSource(FDataSourceInternal.get());
  } catch (...) {
    // Keeps BeginUpdate balanced on failure; otherwise the control would stay in its update state.
    EndUpdate();
    throw;
  }
  EndUpdate();
  CreateDisplay();
}

void ThxBasePresentationList::UpdateLayouts() {
  // The default 640 by 480 gives 1.333 and a width of 256; 1920 by 1080 gives 1.778 and 341.
  const double aspect = double(FOutputSize.Width()) / double(FOutputSize.Height());
  FThumbHeight = kThumbnailHeight;
  FThumbWidth = int(Round(aspect * kThumbnailHeight));
  ThxSelectorLayout* layout = ActiveLayout();
  ThxSelectorView* view = layout ? layout->GetViewByRecType(0) : nullptr;
  // The thumbnail size is already set at this point, so it is valid even before a layout exists.
  if (!view) return;
  if (auto* holder = dynamic_cast<ThxSelectorImagePanel*>(view->GetItemByName(u"ThumbnailHolder"))) {
    holder->ShadowRadius = 4;
    holder->ShadowOffset = 1;
    holder->ShadowColor = TColor(0x555555);
  }
  if (ThxSelectorContainer* title = view->GetItemByName(u"title")) title->Margins().SetLeft(4);
  if (ThxSelectorContainer* thumbnail = view->GetItemByName(u"Thumbnail")) {
    // The thumbnail cell is smaller than the rendered picture: two default row heights. With a
    // default height of 20 it is 40 high and, at 16 to 9, 71 wide.
    const int height = int(std::trunc(2.0 * DefaultHeight()));
    thumbnail->SetMinHeight(height);
    thumbnail->SetMinWidth(int(Round(aspect * height)));
  }
  layout->SetDimsChanged(true);
  layout->ReAlign();
  // Row heights may have changed, which can move the selected row out of view.
  if (SelectedIndex() > 0) ScrollInView(SelectedIndex());
  Invalidate();
}

void ThxBasePresentationList::DoThemeChanged() {
  ThxBaseSelector::DoThemeChanged();
  ThxSelectorLayout* layout = ActiveLayout();
  if (!layout) return;
  // The control's own colour is the fallback, so without an active theme item nothing changes.
  const TColor face = ActiveColor(&ThxThemeColorItem::ButtonFace, Color());
  SetColor(face);
  layout->SetColor(face);
}

int ThxBasePresentationList::RowHeight() {
  ThxSelectorLayout* layout = ActiveLayout();
  ThxSelectorView* view = layout ? layout->GetViewByRecType(0) : nullptr;
  if (!view) return 0;
  // The dimensions may be out of date after a layout change, so they are worked out before the
  // height is read.
  layout->UpdateDims();
  return view->Height();
}

void ThxBasePresentationList::WndProc(TMessage& Message) {
  // The base handles the message first, so Width() and Height() below are the new ones.
  ThxBaseSelector::WndProc(Message);
  if (Message.Msg != WM_SIZE) return;
  if (Width() == FLastWidth && Height() == FLastHeight) return;
  // Stored before UpdateLayouts, so a further WM_SIZE of the same size, even one raised by the
  // relayout itself, ends at the check above.
  FLastWidth = Width();
  FLastHeight = Height();
  if (FDataSourceInternal) UpdateLayouts();
}

}  // namespace zv
