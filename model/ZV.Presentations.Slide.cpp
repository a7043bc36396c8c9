// ThxSlide: construction and destruction, locking through the presentation,
// element access, revisions, change notices with the update hook, and the
// slide's own undo sequences.
#include "HX.Bitmap.h"
#include "HX.GUID.h"
#include "HX.Sync.h"
#include "ZV.Presentations.h"
#include "ZV.RendererView.h"

namespace zv {

ThxSlide::ThxSlide(ThxSlideList* aOwner) : FOwner(aOwner) {
  // The layout revision is drawn before the thumbnail one (member order).
  FThumbRev = FThumbDesiredRev.Get();
  FElementList = std::make_unique<ThxSlideElementList>(this);
  Fuid = CreateUID();
  FStyleProperties = std::make_unique<ThxPropertySet>();
  FThumbnail = std::make_unique<ThxBitmap>();
  // The two fixed elements are part of a new slide, not an undoable step.
  FElementList->UndoLogState().DisableUndoLog();
  // Both ways out switch the undo log back on, so an exception from creating the elements can't
  // leave logging disabled.
  try {
    FElementList->CreateDefaultElements();
  } catch (...) {
    FElementList->UndoLogState().EnableUndoLog();
    throw;
  }
  FElementList->UndoLogState().EnableUndoLog();
  FStartTime = std::make_unique<ThxHighResTimer>();
}

ThxSlide::~ThxSlide() {
  // Set before anything else: BeginUndoSequence reads it and logs nothing from here on, so the
  // teardown steps below never become undoable actions.
  FDestroying = true;
  // release() rather than a dropped return value, because a non-null owner going out of scope here
  // would delete this slide a second time.
  PrepareForDestroy().release();  // null: the owner list let go before freeing
  ReleaseSlideLinks();
  // Moved out first, so that members testing FElementList, such as RemoveElement and
  // FindUndoObject, find it null while the elements are being destroyed.
  std::unique_ptr<ThxSlideElementList> elements = std::move(FElementList);
  elements.reset();
  FThumbnail.reset();
  FStyleProperties.reset();
  FStartTime.reset();
}

void ThxSlide::ReleaseSlideLinks() {
  // Leave the theme and the master, and let every follower go, so that no
  // slide is left pointing at this one.
  SetThemeLow(nullptr);
  // The back is read anew on each pass because SetMasterSlide may change the list. A child that
  // stays listed after its link is cleared no longer names this slide as master, so the next pass
  // pops it.
  while (!FChildSlides.empty()) {
    ThxSlide* child = FChildSlides.back();
    if (child->MasterSlide() == this)
      child->SetMasterSlide(nullptr);
    else
      FChildSlides.pop_back();
  }
  SetMasterSlide(nullptr);
}

// Takes the slide out of its presentation and passes on whatever ownership DetachSlide gives up.
// Detaching has to come before FOwner is cleared, since Presentation() is reached through FOwner;
// afterwards Lock, UnLock and the presentation's notices do nothing for this slide.
std::unique_ptr<ThxSlide> ThxSlide::PrepareForDestroy() {
  std::unique_ptr<ThxSlide> owned;
  if (ThxPresentation* presentation = Presentation()) owned = presentation->DetachSlide(this);
  FOwner = nullptr;
  if (!FElementList) return owned;
  FElementList->SetSlide(nullptr);
  for (int i = 0; i < FElementList->Count(); ++i) FElementList->Items(i)->PrepareForDestroy().release();
  return owned;
}

// ---- Locking -------------------------------------------------------------

void ThxSlide::Lock() {
  if (ThxPresentation* presentation = Presentation()) presentation->Lock();
}

// Looks the presentation up again instead of remembering the one locked, so the slide must keep
// its owner between Lock and UnLock or the two calls won't match.
void ThxSlide::UnLock() {
  if (ThxPresentation* presentation = Presentation()) presentation->UnLock();
}

// Without a presentation this answers false, whereas Lock silently does nothing.
bool ThxSlide::TryLock() {
  ThxPresentation* presentation = Presentation();
  return presentation && presentation->TryLock();
}

namespace {

using ThxSlideLock = ThxScopedModelLock<ThxSlide>;

}  // namespace

// ---- Elements ------------------------------------------------------------

ThxSlideElement* ThxSlide::Elements(int Index) const { return FElementList->Items(Index); }

int ThxSlide::ElementCount() const { return FElementList->Count(); }

ThxSlideElement* ThxSlide::CreateElement(ThxSlideElementType ElementType, int InsertIndex) {
  return FElementList->CreateElement(ElementType, InsertIndex);
}

// The slide does not end up empty: the default elements are made again within the same sequence,
// so clearing and refilling undo as one step. The sequence is closed on an exception too.
void ThxSlide::ClearElements() {
  BeginUndoSequence(false, u"sl-clear-elements", u"Clear Elements");
  try {
    FElementList->ClearElements();
    FElementList->CreateDefaultElements();
  } catch (...) {
    EndUndoSequence();
    throw;
  }
  EndUndoSequence();
}

int ThxSlide::IndexOfElementByUID(std::u16string_view UID) const { return FElementList->IndexOfElementByUID(UID); }

ThxSlideElement* ThxSlide::FindElementByUID(std::u16string_view UID) const {
  return FElementList->FindElementByUID(UID);
}

ThxSlideElement* ThxSlide::GetElementFromType(ThxSlideElementType ElementType) {
  // Held only for the search. A caller that goes on using the returned element, the first of its
  // type in list order, needs a lock of its own.
  ThxSlideLock lock(this);
  for (int i = 0; i < FElementList->Count(); ++i)
    if (FElementList->Items(i)->ElementType() == ElementType) return FElementList->Items(i);
  return nullptr;
}

bool ThxSlide::HasDVD() { return GetElementFromType(etDVD) != nullptr; }

std::u16string ThxSlide::NextUID(std::u16string_view BaseUID) const { return FElementList->NextUID(BaseUID); }

std::u16string ThxSlide::NextUIDMirror(std::u16string_view SourceUID) const {
  return FElementList->NextUIDMirror(SourceUID);
}

void ThxSlide::FixChildren() {
  // The scopes close in reverse order: the slide's notices go out while the presentation's update
  // is still open, and the presentation's while the controller's is.
  ThxScopedUpdate controllerUpdate(ShowController());
  ThxScopedUpdate presentationUpdate(Presentation());
  ThxScopedUpdate slideUpdate(this);
  for (int i = 0; i < FElementList->Count(); ++i) FElementList->Items(i)->Changed();
}

// Ownership passes to the caller, so ignoring the result destroys the element. The notice follows
// the removal and is sent even when there was no list to take from.
std::unique_ptr<ThxSlideElement> ThxSlide::RemoveElement(ThxSlideElement* Element) {
  std::unique_ptr<ThxSlideElement> owned;
  if (FElementList) owned = FElementList->TakeOut(Element);
  ElementsChanged(true);
  return owned;
}

// ---- Revisions -----------------------------------------------------------

void ThxSlide::SpoilThumbnail() {
  FThumbDesiredRev.Spoil();
  if (ThxPresentation* presentation = Presentation()) presentation->SpoilThumbnail();
}

// ---- Change notices ------------------------------------------------------

bool ThxSlide::IsCurrentSlide() {
  ThxPresentation* presentation = Presentation();
  return presentation && presentation->IsCurrentPresentation() && presentation->CurrentSlide() == this;
}

// Inside an open update DoUpdateAction keeps the flag and answers false; DoUpdate calls this again
// when the update ends. While the presentation loads, the revisions stay untouched, which lets
// Assign keep the ones it took from its source. Followers are told recursively, so master links
// must not form a circle.
void ThxSlide::Changed() {
  if (!DoUpdateAction(kSlideChanged)) return;
  ThxPresentation* presentation = Presentation();
  if (presentation && !presentation->Loading()) {
    FLayoutRev.Spoil();
    SpoilThumbnail();
  }
  ThxScopedUpdate update(ShowController());
  if (presentation) presentation->Changed();
  for (ThxSlide* child : FChildSlides) child->Changed();
}

// Unlike Changed, this leaves the layout revision alone: only the picture is out of date, here and
// on the follower slides.
void ThxSlide::ThumbnailChanged() {
  if (!DoUpdateAction(kSlideThumbnail)) return;
  ThxPresentation* presentation = Presentation();
  if (presentation && !presentation->Loading()) FThumbDesiredRev.Spoil();
  ThxScopedUpdate update(ShowController());
  for (ThxSlide* child : FChildSlides) child->ThumbnailChanged();
  if (presentation) presentation->ThumbnailChanged();
}

// The flag is tested before the slide is checked for being current, so a queued notice is judged
// when the update ends. A slide that becomes current during the update still gets its notice
// through. IsCurrentSlide being true also guarantees that Presentation() is not null.
void ThxSlide::NoticeIfCurrent(uint32_t Flag, void (ThxPresentation::*Notice)()) {
  if (DoUpdateAction(Flag) && IsCurrentSlide()) (Presentation()->*Notice)();
}

void ThxSlide::Invalidate() { NoticeIfCurrent(kSlideInvalidate, &ThxPresentation::Invalidate); }

void ThxSlide::SelectionChanged() { NoticeIfCurrent(kSlideSelection, &ThxPresentation::SelectionChanged); }

void ThxSlide::SlideMinMaxChanged() { NoticeIfCurrent(kSlideMinMax, &ThxPresentation::SlideMinMaxChanged); }

void ThxSlide::ElementsChanged(bool IncludeChildren) {
  ThxShowController* controller = ShowController();
  ThxScopedUpdate update(controller);
  // Changed below reaches the followers as well, but would not send their SlideMinMaxChanged; this
  // recursion does, in edit mode.
  if (IncludeChildren)
    for (ThxSlide* child : FChildSlides) child->ElementsChanged(true);
  Changed();
  if (controller && controller->DisplayMode() == dmEdit) SlideMinMaxChanged();
}

void ThxSlide::UnPrepared() {
  ThxScopedUpdate update(this);
  FElementList->UnPrepared();
}

// Replays what was held back during an update. Flags are bits, so ten calls of Changed inside one
// update come out as a single one here. The theme connection is mended first, so that the notices
// after it go out with the theme already in place.
void ThxSlide::DoUpdate(uint32_t Flags) {
  RunQueuedChangeChecks();
  if (Flags & kSlideFixThemeConnection) FixThemeConnection(true);
  if (Flags & kSlideMinMax) SlideMinMaxChanged();
  if (Flags & kSlideChanged) Changed();
  if (Flags & kSlideThumbnail) ThumbnailChanged();
  if (Flags & kSlideSelection) SelectionChanged();
  if (Flags & kSlideInvalidate) Invalidate();
  if (Flags & kSlidePlayBackType) PlayBackTypeChanged();
}

// ---- Device and output events --------------------------------------------

void ThxSlide::DeviceLost() { FElementList->DeviceLost(); }

void ThxSlide::DeviceChanged() { FElementList->DeviceChanged(); }

void ThxSlide::SizeChanged() { FElementList->Resizing(); }

void ThxSlide::FontFallbacksChanged() {
  // Locked before the update opens, so that the update also ends, and sends its notices, under the
  // lock.
  ThxScopedModelLock<ThxPresentation> lock(Presentation());
  ThxScopedUpdate update(this);
  for (int i = 0; i < ElementCount(); ++i) Elements(i)->FontFallbacksChanged();
}

// ---- Queries -------------------------------------------------------------

bool ThxSlide::Selected() const {
  // Hidden outweighs everything: a hidden slide is not selected even when it is current. A visible
  // current slide counts as selected without FSelected being set.
  if (FHidden) return false;
  if (FSelected) return true;
  ThxPresentation* presentation = Presentation();
  return presentation && presentation->CurrentSlide() == this;
}

// ---- Undo ----------------------------------------------------------------

bool ThxSlide::FindUndoObject(const TGUID& ID, IhxUndoAwareObject*& UndoAwareObject) {
  if (ThxBeginEndUndoObject::FindUndoObject(ID, UndoAwareObject)) return true;
  return FElementList && FElementList->FindUndoObject(ID, UndoAwareObject);
}

void ThxSlide::InitUndoStackInfo(const IhxUndoStackPtr& UndoStack) {
  FUndoStack = UndoStack;
  if (FElementList) FElementList->InitUndoStackInfo(UndoStack);
}

bool ThxSlide::CanExtendSequence(const std::u16string& SequenceID) const {
  ThxUndoSequenceInfo info;
  // Normally the last sequence is extended only by the object that began it and with the same tag.
  // Generic selection is the exception: selecting on slide A and then on slide B can share one
  // step, while two "sl-clear-elements" sequences of different slides stay apart.
  if (!FUndoStack || !FUndoStack->GetUndoSeqInfo(info) || !info.CanExtend) return false;
  if (info.BeginSeqObjectID == FUndoObjectID && info.Tag == SequenceID) return true;
  return SequenceID == u"ua-generic-selection" && info.Tag == SequenceID;
}

bool ThxSlide::BeginUndoSequence(bool AllowExtend, const std::u16string& SequenceID, const std::u16string& Caption) {
  // The stack is asked about extending only when logging is possible and the caller allows it.
  // Every call needs its EndUndoSequence, on the exception path as well, as ClearElements shows.
  const bool canLog = !FDestroying && FUndoLogState->CanLogAction();
  return FLoggingUndoAction.Open(canLog, FUndoStack, canLog && AllowExtend && CanExtendSequence(SequenceID),
                                 FUndoObjectID, Caption, SequenceID);
}

void ThxSlide::EndUndoSequence() { FLoggingUndoAction.Close(FUndoStack); }

// ---- Derived properties --------------------------------------------------

ThxPresentation* ThxSlide::Presentation() const { return FOwner ? FOwner->Presentation() : nullptr; }

ThxShowController* ThxSlide::ShowController() const {
  ThxPresentation* presentation = Presentation();
  return presentation ? presentation->ShowController() : nullptr;
}

// A slide without a presentation passes a null controller on here and in Context, so both helpers
// have to accept null.
IhxRendererView* ThxSlide::Renderer() const { return ThxShowController::RendererOf(ShowController()); }

std::shared_ptr<IhxContext> ThxSlide::Context() const { return ThxShowController::ContextOf(ShowController()); }

}  // namespace zv
