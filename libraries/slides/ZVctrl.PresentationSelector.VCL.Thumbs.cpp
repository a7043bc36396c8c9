// The presentation and theme lists' thumbnails: the builder handle of the
// data source, the hidden display control that renders on the handle's
// thread, the theme copies it renders with and the repaint of rows whose
// pictures arrived.
#include <exception>
#include <memory>
#include <utility>

#include "HX.Bitmap.h"
#include "HX.DataSet.h"
#include "HX.LogList.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.FileMgr.h"
#include "ZV.LibraryListCommon.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ShowController.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.SlideThumbnailBuilder.h"
#include "ZVctrl.PresentationSelector.VCL.h"
#include "ZVctrl.PresentationWin.VCL.h"

namespace zv {

namespace {

// Far enough off the list that the control never shows.
constexpr int kHiddenWindowSize = 10;

// Without a global log the text is dropped.
void Log(const std::u16string& Text) {
  if (ThxLogList* log = GlobalLogList()) log->AddList({Text});
}

// The test relies on the theme types standing together in the enumeration; a theme type added
// outside this range would be treated as a presentation.
bool IsThemeType(ThxPresentationType Type) { return Type >= ptTheme && Type <= ptScriptureTheme; }

}  // namespace

// ---------------------------------------------------------------------------
// The builder handle

void ThxDataSourcePresentation::InstallThumbnailBuilder() {
  // Without a builder FThumbnailBuilder stays null, and the rows then keep blank pictures. A
  // second call changes nothing while a handle is held.
  ThxSlideThumbnailBuilder* owner = FParentSelector->ThumbnailBuilderOwner();
  if (!owner || FThumbnailBuilder) return;
  ThxSlideThumbnailBuilderHandle* handle = owner->CreateHandle();
  // The callbacks capture this object, so the handle must be closed before the data source goes.
  // The comparison keeps a handle that was already given up from clearing a newer one.
  handle->OnDestroy = [this](ThxSlideThumbnailBuilderHandle* Sender) {
    if (FThumbnailBuilder == Sender) FThumbnailBuilder = nullptr;
  };
  handle->OnThreadBuildImage = [this](ThxSlideThumbnailBuilderHandle*, ThxSlideThumbnailInfo* Info) {
    if (Info) DoThreadBuildImage(*Info);
  };
  handle->OnChange = [this](ThxSlideThumbnailBuilderHandle*) { ThumbnailsChanged(); };
  FThumbnailBuilder = handle;
}

// Closing the handle stops its thread, so nothing renders for a list that
// is gone.
void ThxDataSourcePresentation::FreeThumbnailBuilder() {
  // The member is emptied before the handle closes, so a change notice that arrives during the
  // close finds null in ThumbnailsChanged and returns.
  if (FThumbnailBuilder) CloseThumbnailHandle(std::exchange(FThumbnailBuilder, nullptr));
}

void ThxDataSourcePresentation::ThumbnailsChanged() {
  if (!FThumbnailBuilder) return;
  // The list is taken and cleared in one call and belongs to this method; null means nothing to
  // repaint. It holds row ids, and RepaintRow passes over rows that are no longer shown.
  std::unique_ptr<ThxInt64List> changed = FThumbnailBuilder->GetAndClearChangeList();
  if (!changed) return;
  for (int i = 0; i < changed->Count(); ++i) FParentSelector->RepaintRow(int64_t((*changed)[i]));
}

// ---------------------------------------------------------------------------
// Rendering (the handle's thread)

void ThxDataSourcePresentation::DoThreadBuildImage(ThxSlideThumbnailInfo& Info) {
  // The controller is null when the hidden display could not be made, and a row id of 0 names no
  // presentation; neither case can be rendered.
  ThxPaintedShowController* controller = FParentSelector->ThumbnailShowController();
  if (!controller || Info.PresRowID == 0) return;
  // Exceptions end here in the log, so a slide that fails to render does not throw out of the
  // handle's callback.
  try {
    RenderThumbnailWithReset(controller,
                             [&](bool& Good) { return RenderThumbnail(*controller, Info, Good); });
  } catch (const std::exception& E) {
    Log(u"Presentation library: a thumbnail could not be rendered: " + Utf8ToUtf16(E.what()));
  }
}

// The two results differ: the return value says whether a slide was found and taken live, while
// Good says whether its picture is usable. The image is copied only when Good is set.
bool ThxDataSourcePresentation::RenderThumbnail(ThxPaintedShowController& Controller, ThxSlideThumbnailInfo& Info,
                                                bool& Good) {
  int width = 0;
  int height = 0;
  TRect target;
  FParentSelector->RenderSize(width, height, target);
  // SetGlobals takes this lock before it replaces the theme copies, so the raw theme pointers
  // passed to the loader stay valid until the method ends.
  ThxScopedModelLock<ThxShowController> lock(&Controller);
  Controller.ClearPresentations();
  Controller.SetOutputSize(TRect(0, 0, width, height));
  Controller.SetTargetSize(target);
  // The type is read first because it decides whether the presentation gets a default theme.
  const ThxPresentationType type = ThxPresentationType(
      FDB->ExecSQLResultInt(FormatSQL(u"SELECT presentation_type FROM presentation WHERE rowid=%d", Info.PresRowID)));
  ThxPresentationsLoader::DBToPresentation(&FileMgr(), &Controller.PresentationList(), FDB.get(), std::string(),
                                           FParentSelector->GlobalThemeCopy(), FParentSelector->DefaultThemeFor(type),
                                           Utf8ToUtf16(FileMgr().MediaDataPath()), u"", Info.PresRowID, false, true);
  ThxPresentation* item = Controller.FindPresentationByDBID(Info.PresRowID);
  ThxSlide* slide = item ? item->CurrentSlide() : nullptr;
  // With nothing to render, the image still gets the render size, so it has the right shape.
  if (!slide) {
    Info.Image().SetSize(width, height);
    return false;
  }
  if (IsThemeType(item->PresentationType())) item->ThemeContextChanged();
  item->SetWantThumbnail(false);
  Controller.SetClearScreen(false);
  {
    ThxScopedLoad load(item);
    // In thumbnail mode going live paints the slide into its thumbnail.
    Controller.GoLive(lsSlide, slide, false, true);
  }
  Good = Controller.ThumbnailResultGood;
  if (Good)
    if (const ThxBitmap* picture = slide->Thumbnail()) Info.Image().Assign(*picture);
  return true;
}

// ---------------------------------------------------------------------------
// The list's side

ThxPaintedShowController* ThxPresentationSelector::ThumbnailShowController() const {
  return FPresentationWin ? FPresentationWin->ShowController() : nullptr;
}

// A failed attempt leaves the member null, so the next call from InitSelector or SetGlobals tries
// again. Once the display exists, further calls do nothing.
void ThxPresentationSelector::CreatePresentationWin() {
  if (FPresentationWin) return;
  // Without a render device the rows show empty thumbnails.
  try {
    FPresentationWin =
        CreateThumbnailDisplay(this, kHiddenWindowSize, TRect(0, 0, ThumbWidth(), ThumbHeight()), FOutputSize);
  } catch (const std::exception& E) {
    Log(u"Presentation library: the thumbnail display could not be made: " + Utf8ToUtf16(E.what()));
  }
}

void ThxPresentationSelector::SetThumbnailBuilder(ThxSlideThumbnailBuilder* Value) {
  if (Value == FThumbnailBuilder) return;
  FThumbnailBuilder = Value;
  // The data source takes the new builder's handle with its next making.
  if (FDataSourcePresentation) InitSelector();
}

void ThxPresentationSelector::SetImageCollectionName(const std::u16string& Value) {
  if (Value == FImageCollectionName) return;
  FImageCollectionName = Value;
  if (FDataSourcePresentation) Invalidate();
}

// The default theme is given only to presentations that take one; themes, web pages and PowerPoint
// items get null. The selector keeps ownership, and LoadForExport applies the same rule.
ThxPresentation* ThxPresentationSelector::DefaultThemeFor(ThxPresentationType Type) const {
  if (FFolderType != ptPresentation || IsThemeType(Type) || Type == ptWeb || Type == ptPowerPoint) return nullptr;
  return FPresentationTheme.get();
}

// The render thread reads the copies made under the lock and not FGeometry itself, so it gets
// width, height and target from the same change. FOutputSize must be set before this call, because
// the target is taken from it.
void ThxPresentationSelector::SetGeometry(const ThxPresentationThumbGeometry& Value) {
  FGeometry = Value;
  std::lock_guard<std::mutex> lock(FRenderSizeLock);
  FRenderWidth = Value.ThumbWidth;
  FRenderHeight = Value.ThumbHeight;
  FRenderTarget = FOutputSize;
}

void ThxPresentationSelector::RenderSize(int& Width, int& Height, TRect& Target) const {
  std::lock_guard<std::mutex> lock(FRenderSizeLock);
  Width = FRenderWidth;
  Height = FRenderHeight;
  Target = FRenderTarget;
}

void ThxPresentationSelector::RepaintRow(int64_t RowID) {
  if (!FDataSourcePresentation) return;
  // Indexes start at 1, so a result of 0 or less means the row is not in the list.
  const int index = FDataSourcePresentation->GetIndex(RowID);
  if (index > 0) InvalidateIndex(index);
}

// The arguments are copied and remain the caller's; a null argument clears the copy. The display
// is made first so that its controller's lock is there to take.
void ThxPresentationSelector::SetGlobals(ThxPresentation* GlobalTheme, ThxPresentation* PresentationTheme) {
  if (HandleAllocated()) CreatePresentationWin();
  auto copy = [](ThxPresentation* Source) -> std::unique_ptr<ThxPresentation> {
    if (!Source) return nullptr;
    auto theme = std::make_unique<ThxPresentation>(Source->PresentationType());
    theme->Assign(Source, true, false);
    return theme;
  };
  {
    // The thumbnail thread renders with the copies under this lock.
    ThxPaintedShowController* controller = ThumbnailShowController();
    // The lock sits in a pointer because there may be no controller. Nothing can render in that
    // case, so the copies are replaced without it.
    std::unique_ptr<ThxScopedModelLock<ThxShowController>> lock;
    if (controller) lock = std::make_unique<ThxScopedModelLock<ThxShowController>>(controller);
    FGlobalTheme = copy(GlobalTheme);
    FPresentationTheme = copy(PresentationTheme);
  }
  if (FDataSourcePresentation) Invalidate();
}

}  // namespace zv
