// ThxPresentation: construction and destruction, locking through the show
// controller, load counting, revisions and the change notices.
#include "HX.Bitmap.h"
#include "HX.DPIHelper.h"
#include "HX.DateTime.h"
#include "HX.GUID.h"
#include "ZV.Presentations.h"
#include "ZV.RendererView.h"
#include "ZV.SlideElementText.h"

namespace zv {
namespace {

using ThxControllerLock = ThxScopedModelLock<ThxShowController>;

}  // namespace

ThxPresentation::ThxPresentation(ThxPresentationType PresentationType) : FPresentationType(PresentationType) {
  Construct(nullptr);
}

ThxPresentation::ThxPresentation(ThxPresentationList* aOwner, ThxPresentationType PresentationType)
    : FPresentationType(PresentationType) {
  Construct(aOwner);
}

// Shared by both constructors. With no aOwner the presentation stays unlisted, and
// ShowController() returns null until a list takes it.
void ThxPresentation::Construct(ThxPresentationList* aOwner) {
  FAutoTheme = true;
  // The layout revision is drawn before the thumbnail one (member order).
  FThumbRev = FThumbDesiredRev.Get();
  FCurrentSlideNum = 0;
  FModifiedDate = NowSafe();
  FReady = true;
  FSlideList = std::make_unique<ThxSlideList>(this);
  FGlobals = std::make_unique<ThxPropertySet>();
  FThemes = std::make_unique<ThxPresentationList>(nullptr);
  FThemes->SetPresentation(this);
  Fuid = CreateUID();
  // All three identifiers start equal; UpdateRevision later replaces only FRevUID.
  FGlobalUID = FRevUID = Fuid;
  // Not listed yet, so the letterbox is the presentation's own.
  CalculateAspectDims();
  FThumbnail = std::make_unique<ThxBitmap>();
  if (aOwner) {
    // The list owns the presentation from here on. FOwner is set under the same lock, and it is
    // what makes ShowController() find the controller.
    ThxScopedModelLock<ThxPresentationList> lock(aOwner);
    aOwner->FItems.emplace_back(this);
    FOwner = aOwner;
  }
  ThxShowController* controller = aOwner ? aOwner->ShowController() : nullptr;
  // The controller's helper is shared when it has one; otherwise the presentation gets its own, so
  // FDPIHelper is filled for unlisted presentations too.
  FDPIHelper = controller && controller->DPIHelper() ? controller->DPIHelper() : ThxDPIHelper::Create();
}

// The order matters: outside users let go first, then the controller forgets the slides, then the
// presentation leaves its list, and only after that are slides, themes and the rest freed.
ThxPresentation::~ThxPresentation() {
  FDestroying = true;
  // Slides of other presentations that use this one as their theme drop it.
  while (!FChildSlides.empty()) {
    ThxSlide* user = FChildSlides.back();
    user->SetThemeLow(nullptr);
    // Removes the entry if SetThemeLow left it in place, so that the loop always ends.
    if (!FChildSlides.empty() && FChildSlides.back() == user) FChildSlides.pop_back();
  }
  // The controller stays locked from before the detach until every slide
  // has been prepared for destruction, so neither the paint thread nor the
  // prepare thread finds a slide half taken apart.
  ThxShowController* controller = ShowController();
  {
    // The controller was fetched beforehand because ShowController() goes through FOwner, which is
    // cleared inside this block.
    ThxControllerLock lock(controller);
    if (controller) {
      // Must run while FOwner is still set on the themes and their owners, since the search climbs
      // through it.
      ClearRenderStatesOf(*controller);
      if (controller->BookmarkOptionsPresentation() == this) controller->ClearBookmarkOptionsPresentation();
    }
    if (FOwner) {
      // Already out when the list frees it; a listed presentation destroyed
      // directly leaves the list here without being freed twice.
      FOwner->TakeOut(this).release();
      FOwner = nullptr;
    }
    FSlideList->SetPresentation(nullptr);
    for (int i = 0; i < FSlideList->Count(); ++i) FSlideList->Items(i)->PrepareForDestroy();
  }
  // Themes in limbo belong to their undo actions; they only forget this
  // list. A theme that sits in another presentation's limbo leaves it.
  for (ThxPresentation* theme : FUndoLimboListLow) theme->FUndoLimboListExt = nullptr;
  FUndoLimboListLow.clear();
  if (FUndoLimboListExt) {
    FUndoLimboListExt->erase(std::remove(FUndoLimboListExt->begin(), FUndoLimboListExt->end(), this),
                             FUndoLimboListExt->end());
    FUndoLimboListExt = nullptr;
  }
  // Slides are freed before the themes they can refer to.
  FSlideList.reset();
  FThemes->SetShowController(nullptr);
  FThemes->SetPresentation(nullptr);
  FThemes.reset();
  FGlobals.reset();
  FThumbnail.reset();
  ReleaseTokenDataOf(*this);
}

// Hands the slide's ownership to the caller. The render states naming it are cleared under the
// same lock as the extraction, so a thread that takes the lock afterwards finds no render state
// pointing at a slide that has left the list.
std::unique_ptr<ThxSlide> ThxPresentation::DetachSlide(ThxSlide* Slide) {
  ThxControllerLock lock(ShowController());
  if (ThxShowController* controller = ShowController())
    for (int k = 0; k < kRenderStateCount; ++k)
      if (controller->RenderStateSlide(ThxRenderStateKind(k)) == Slide) controller->ClearRenderState(ThxRenderStateKind(k));
  return FSlideList->Extract(Slide);
}

// For each render state, climbs from the slide's presentation through the owners of the theme
// lists. A slide in theme T of presentation P therefore matches when this is T and also when this
// is P.
void ThxPresentation::ClearRenderStatesOf(ThxShowController& Controller) {
  for (int k = 0; k < kRenderStateCount; ++k) {
    const auto kind = ThxRenderStateKind(k);
    ThxSlide* slide = Controller.RenderStateSlide(kind);
    if (!slide) continue;
    // A slide of this presentation or of one of its themes.
    for (ThxPresentation* p = slide->Presentation(); p;
         p = p->IsTheme() ? p->FOwner->Presentation() : nullptr) {
      if (p == this) {
        Controller.ClearRenderState(kind);
        break;
      }
    }
  }
}

// ---- Locking -------------------------------------------------------------

void ThxPresentation::Lock() {
  // The lock belongs to the controller, so an unlisted presentation locks nothing. Lock and UnLock
  // each look the controller up anew: moving the presentation to another list between them would
  // unlock a different controller.
  if (ThxShowController* controller = ShowController()) controller->Lock();
}

void ThxPresentation::UnLock() {
  if (ThxShowController* controller = ShowController()) controller->UnLock();
}

bool ThxPresentation::TryLock() {
  // Unlike Lock, this reports failure when there is no controller, so false does not always mean
  // that the lock is busy.
  ThxShowController* controller = ShowController();
  return controller && controller->TryLock();
}

// ---- Loading -------------------------------------------------------------

void ThxPresentation::BeginLoad() {
  // A theme makes its owner load as well, so changes passed up to the owner during the load do not
  // count as edits there. EndLoad has to mirror each call.
  if (IsTheme())
    if (ThxPresentation* owner = FOwner->Presentation()) owner->BeginLoad();
  ++FLoadCount;
  BeginUpdate();
}

void ThxPresentation::EndLoad() {
  // Runs before the count drops, so a notice released by the end of the update still sees
  // Loading() as true and does not mark the presentation modified.
  EndUpdate();
  --FLoadCount;
  if (IsTheme())
    if (ThxPresentation* owner = FOwner->Presentation()) owner->EndLoad();
}

bool ThxPresentation::Loading() const {
  // True for the presentation's own load or for that of any owner above it, however deeply loads
  // are nested.
  if (FLoadCount > 0) return true;
  if (!IsTheme()) return false;
  const ThxPresentation* owner = FOwner->Presentation();
  return owner && owner->Loading();
}

// ---- Revisions -----------------------------------------------------------

void ThxPresentation::UpdateRevision() {
  // Starts a new unmodified revision: the date and FRevUID change, while Fuid and FGlobalUID stay,
  // so it is still the same presentation.
  FModifiedDate = NowSafe();
  FRevUID = CreateUID();
  FModified = false;
  FLayoutRev.Spoil();
  FThumbDesiredRev.Spoil();
}

void ThxPresentation::ForceThumbnailUpdates() {
  // Each slide gets a number of its own. Only the desired revisions move; FThumbRev is left alone.
  for (int i = 0; i < FSlideList->Count(); ++i) FSlideList->Items(i)->SetThumbDesiredRev(NewRevisionNumber());
  FThumbDesiredRev.Renew();
}

bool ThxPresentation::WaitForPaintEvent(uint32_t TimeOut) { return PaintEvent()->WaitForSet(TimeOut); }

// ---- Change notices ------------------------------------------------------

bool ThxPresentation::IsCurrentPresentation() {
  // An unlisted presentation is never current. The answer holds only for the moment of the call,
  // as the lock is released on return.
  ThxShowController* controller = ShowController();
  if (!controller) return false;
  ThxControllerLock lock(controller);
  return controller->GetCurrentPresentation() == this;
}

// During a load this asks only for a refresh: FModified and the revisions stay as they are, and no
// owner is told.
void ThxPresentation::Changed() {
  const bool loading = Loading();
  {
    // FLock is held only for the flags. It is released before the owner and the controller are
    // called, so the controller's lock is not taken inside it.
    std::lock_guard own(FLock);
    if (!DoUpdateAction(loading ? kPresentationRefresh : kPresentationChanged)) return;
    // A full change covers the lesser notices too, so pending refresh and thumbnail flags are
    // dropped rather than repeated.
    FUpdateFlags &= ~(kPresentationChanged | kPresentationRefresh | kPresentationThumbnail);
  }
  if (!loading) {
    FModified = true;
    FLayoutRev.Spoil();
    FThumbDesiredRev.Spoil();
    if (IsTheme())
      if (ThxPresentation* owner = FOwner->Presentation()) owner->Changed();
  }
  if (IsCurrentPresentation()) ShowController()->ShowChanged();
}

void ThxPresentation::ThumbnailChanged() {
  // Both answers are fetched before FLock is taken, because IsCurrentPresentation takes the
  // controller's lock.
  const bool current = IsCurrentPresentation();
  const bool loading = Loading();
  {
    std::lock_guard own(FLock);
    // Inside an update the notice is only recorded: as a thumbnail change normally, as a refresh
    // when the current presentation is loading, and not at all when another one is loading.
    if (FLockCount > 0) {
      if (!loading)
        FUpdateFlags |= kPresentationThumbnail;
      else if (current)
        FUpdateFlags |= kPresentationRefresh;
      return;
    }
    FUpdateFlags &= ~kPresentationThumbnail;
  }
  if (!loading) {
    // Unlike Changed, this leaves FModified and the layout revision untouched.
    FThumbDesiredRev.Spoil();
    if (IsTheme())
      if (ThxPresentation* owner = FOwner->Presentation()) owner->ThumbnailChanged();
  }
  if (current) ShowController()->ShowChanged();
}

void ThxPresentation::NoticeIfCurrent(uint32_t Flag, void (*Notice)(ThxShowController&)) {
  // DoUpdateAction is asked first, so the controller is locked for the comparison only when the
  // notice may go out now. Notice is a plain function pointer, so the lambdas passed to it cannot
  // capture anything.
  if (DoUpdateAction(Flag) && IsCurrentPresentation()) Notice(*ShowController());
}

void ThxPresentation::SlideMinMaxChanged() {
  NoticeIfCurrent(kPresentationSlideMinMax, [](ThxShowController& c) { c.SlideMinMaxChanged(false); });
}

void ThxPresentation::SelectionChanged() {
  NoticeIfCurrent(kPresentationSelection, [](ThxShowController& c) { c.SelectionChanged(); });
}

void ThxPresentation::Invalidate() {
  NoticeIfCurrent(kPresentationInvalidate, [](ThxShowController& c) { c.Invalidate(); });
}

void ThxPresentation::CurrentSlideChanged() {
  NoticeIfCurrent(kPresentationCurrentSlide, [](ThxShowController& c) { c.SlideChanged(); });
}

void ThxPresentation::UpdateCopyrightInfo() {
  if (!DoUpdateAction(kPresentationCopyright) || IsThemePresentationType(FPresentationType)) return;
  // Declared before the update, the lock is released after it, so the controller's update ends
  // while the controller is still locked.
  ThxControllerLock lock(ShowController());
  ThxScopedUpdate controllerUpdate(ShowController());
  for (int i = 0; i < FSlideList->Count(); ++i) FSlideList->Items(i)->UpdateCopyrightInfo();
}

void ThxPresentation::DoUpdate(uint32_t Flags) {
  if (Flags & kPresentationCopyright) UpdateCopyrightInfo();
  if (Flags & kPresentationSlideMinMax) SlideMinMaxChanged();
  if (Flags & kPresentationFixThemeConnection) FixThemeConnection(true);
  if (Flags & kPresentationFixThemeSlides) FixThemeConnectionSlides(true);
  if (Flags & kPresentationChanged) Changed();
  if (Flags & kPresentationThumbnail) ThumbnailChanged();
  if (Flags & kPresentationRefresh)
    if (ThxShowController* controller = ShowController()) controller->ShowChanged();
  if (Flags & kPresentationCurrentSlide) CurrentSlideChanged();
  if (Flags & kPresentationSelection) SelectionChanged();
  if (Flags & kPresentationInvalidate) Invalidate();
}

// ---- Passes --------------------------------------------------------------

void ThxPresentation::DeviceLost() { FSlideList->DeviceLost(); }

void ThxPresentation::DeviceChanged() { FSlideList->DeviceChanged(); }

void ThxPresentation::Resizing() { FSlideList->Resizing(); }

void ThxPresentation::UnprepareSlides() {
  ThxScopedUpdate update(this);
  for (int i = 0; i < FSlideList->Count(); ++i) FSlideList->Items(i)->UnPrepared();
}

void ThxPresentation::FontFallbacksChanged() {
  // As in UpdateCopyrightInfo, the order of these two lines lets the update end under the lock.
  ThxControllerLock lock(ShowController());
  ThxScopedUpdate update(this);
  for (int i = 0; i < FSlideList->Count(); ++i) FSlideList->Items(i)->FontFallbacksChanged();
}

// ---- Current slide -------------------------------------------------------

ThxSlide* ThxPresentation::CurrentSlide() {
  ThxControllerLock lock(ShowController());
  // FCurrentSlideNum counts from 1, and 0 means no current slide. With three slides, 3 gives
  // Items(2), while a number left too high by removed slides gives null.
  if (FCurrentSlideNum < 1 || FCurrentSlideNum > FSlideList->Count()) return nullptr;
  return FSlideList->Items(FCurrentSlideNum - 1);
}

void ThxPresentation::SetCurrentSlideNumLow(int Value) {
  {
    ThxControllerLock lock(ShowController());
    // Zero is accepted and clears the current slide. Values out of range or unchanged are ignored
    // without a notice.
    if (Value < 0 || Value > FSlideList->Count() || Value == FCurrentSlideNum) return;
    FCurrentSlideNum = Value;
  }
  // Sent after the lock's scope has closed.
  SelectionChanged();
}

// ---- Derived properties --------------------------------------------------

ThxShowController* ThxPresentation::ShowController() const { return FOwner ? FOwner->ShowController() : nullptr; }

IhxRendererView* ThxPresentation::Renderer() const { return ThxShowController::RendererOf(ShowController()); }

std::shared_ptr<IhxContext> ThxPresentation::Context() const { return ThxShowController::ContextOf(ShowController()); }

ThxPresentationDisplayType ThxPresentation::DisplayType() const {
  ThxShowController* controller = ShowController();
  // The controller's type wins once the presentation is listed. FDisplayType counts only before
  // that, which lets AddPresentationQuick convert slides for an output before the copy joins it.
  return controller ? controller->DisplayType() : FDisplayType;
}

bool ThxPresentation::IsThemeEditor() const {
  ThxShowController* controller = ShowController();
  return controller && controller->IsThemeEditor();
}

int ThxPresentation::Level() const {
  if (!IsThemeEdit()) return 1;
  return IsGlobal() ? 8 : 4;
}

// Themes use the helper of the presentation at the top, which is why the setter ignores a call on
// a theme.
std::shared_ptr<IhxDPIHelper> ThxPresentation::DPIHelper() { return TopPresentation()->FDPIHelper; }

void ThxPresentation::SetDPIHelper(std::shared_ptr<IhxDPIHelper> Value) {
  if (!IsTheme()) FDPIHelper = std::move(Value);
}

// Climbs until it meets a presentation that is no theme, or a theme whose list has no owner. An
// ordinary presentation returns itself.
ThxPresentation* ThxPresentation::TopPresentation() {
  ThxPresentation* p = this;
  while (p->IsTheme() && p->FOwner->Presentation()) p = p->FOwner->Presentation();
  return p;
}

std::u16string ThxPresentation::LicenseInfo() {
  ThxSlide* song = FSlideList->FindSlideByUID(u"SONG");
  ThxSlideElement* copyright = song ? song->FindElementByUID(u"COPYRIGHT") : nullptr;
  // A missing slide, element or property each yields an empty text rather than an error.
  if (!copyright) return u"";
  return copyright->StyleProperties()
      .GetPropertyValue(u"Song_Copyright_Attributes", u"License_Info", ThxVariant::Text(u""))
      .ToString();
}

int ThxPresentation::SlideCount() {
  // The lock covers this call only. A caller that loops over the slides has to hold the
  // controller's lock itself to keep the count valid.
  ThxControllerLock lock(ShowController());
  return FSlideList->Count();
}

int ThxPresentation::VisibleSlideCount() {
  ThxControllerLock lock(ShowController());
  return FSlideList->VisibleCount();
}

// Index counts from 0, unlike the current slide number. The list keeps ownership of the slide, so
// the pointer is good only while the slide stays in it.
ThxSlide* ThxPresentation::Slides(int Index) {
  ThxControllerLock lock(ShowController());
  return FSlideList->Items(Index);
}

}  // namespace zv
