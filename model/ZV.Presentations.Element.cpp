// ThxSlideElement: construction and destruction, the uid setter that keeps
// the fixed elements in place, change notices with the update hook, the
// prepared state and the counted acquisition of live data.
#include "HX.GUID.h"
#include "HX.PropertySet.h"
#include "HX.Context.h"
#include "ZV.Presentations.h"
#include "ZV.RendererView.h"

namespace zv {

ThxSlideElement::ThxSlideElement(ThxSlideElementList* aOwner) : FOwner(aOwner) {
  FThemeTypeIndex = -1;
  FVertTextAlignment = evaCenter;
  FLastMarginRevision = 1;
  FNoMessageAlert = NewGUID();
  FLastMessageAlert = FNoMessageAlert;
  FAquireLock = std::make_unique<ThxCriticalSection>();
  FStyleProperties = std::make_unique<ThxPropertySet>();
  SetUID(CreateUID());
}

ThxSlideElement::~ThxSlideElement() {
  FDestroying = true;
  PrepareForDestroy().release();  // null: the owner let go before freeing
  ReleaseMasterLinks();
  // Each field is cleared before its painter is freed.
  for (auto* painter : {&FBackgroundPainter, &FForegroundPainter, &FShapePainter}) {
    std::unique_ptr<ThxElementPainter> owned = std::move(*painter);
    owned.reset();
  }
  FStyleProperties.reset();
  FAquireLock.reset();
}

std::unique_ptr<ThxSlideElement> ThxSlideElement::PrepareForDestroy() {
  std::unique_ptr<ThxSlideElement> owned;
  if (ThxSlide* slide = Slide()) {
    owned = slide->RemoveElement(this);
    // The slide's repeating media and volumes no longer count this one.
    slide->PlayBackTypeChanged();
    slide->VolumeChanged();
  }
  FOwner = nullptr;
  return owned;
}

void ThxSlideElement::RemoveFromSlide() {
  if (FOwner) FOwner->DeleteOrHideElement(this, FOwner->IndexOf(this), false);
}

void ThxSlideElement::SetPositionLow(float X, float Y, float Width, float Height) {
  FX = X;
  FY = Y;
  FWidth = Width;
  FHeight = Height;
}

// ---- UID -----------------------------------------------------------------

namespace {

bool IsFixedUID(std::u16string_view UID) { return UID == u"BACKGROUND" || UID == u"AUDIO"; }

}  // namespace

void ThxSlideElement::SetUID(const std::u16string& Value) {
  if (Value == Fuid) return;
  ThxSlideElementList* list = FOwner && FOwner->IndexOf(this) >= 0 ? FOwner : nullptr;
  // Renaming the fixed element also drops the other elements of its old
  // name, so that no second one takes its place unnoticed.
  if (list && IsFixedUID(Fuid)) list->DeleteElementsNamed(Fuid, this);
  Fuid = Value;
  FThemeTypeIndex = ThemeElementIndex(Fuid);
  FLayoutFlag = FThemeTypeIndex < 0 ? 0 : 1 << FThemeTypeIndex;
  if (list && IsFixedUID(Fuid)) list->SetBackground(this, Fuid == u"AUDIO");
}

// ---- Change notices ------------------------------------------------------

void ThxSlideElement::Changed() {
  {
    std::lock_guard own(FLock);
    if (!DoUpdateAction(kElementChanged)) return;
    FUpdateFlags &= ~kElementUnPrepared;  // a change covers the unprepared notice
  }
  if (FOwnedByUndoAction) {
    FPrepared = false;
    return;
  }
  ThxScopedUpdate update(ShowController());
  FPrepared = false;
  if (ThxSlide* slide = Slide()) slide->Changed();
}

void ThxSlideElement::DimsChanged() {
  {
    std::lock_guard own(FLock);
    if (!DoUpdateAction(kElementDims)) return;
    FUpdateFlags &= ~kElementChanged;  // the slide hears of it through ElementsChanged
  }
  FPrepared = false;
  if (ThxSlide* slide = Slide()) slide->ElementsChanged(false);
}

void ThxSlideElement::UnPrepared() {
  if (!DoUpdateAction(kElementUnPrepared)) return;
  ThxScopedUpdate update(ShowController());
  FPrepared = false;
  if (ThxSlide* slide = Slide()) slide->ThumbnailChanged();
}

void ThxSlideElement::Invalidate1() {
  if (!DoUpdateAction(kElementInvalidate)) return;
  if (ThxSlide* slide = Slide()) slide->Invalidate();
}

void ThxSlideElement::ContentChanged() {
  if (!DoUpdateAction(kElementContent)) return;
  PushContentToChildren();
  Changed();
}

void ThxSlideElement::DoUpdate(uint32_t Flags) {
  if (Flags & kElementDims) DimsChanged();
  if (Flags & kElementContent) ContentChanged();
  if (Flags & kElementChanged) Changed();
  if (Flags & kElementUnPrepared) UnPrepared();
  if (Flags & kElementInvalidate) Invalidate1();
  if (Flags & kElementCheckForChange) WorkOffCheckForChange();
}

// ---- Device and live data ------------------------------------------------

void ThxSlideElement::DeviceLost() {
  FPrepared = false;
  ReleaseEffectTextures();
  for (ThxElementPainter* painter : Painters())
    if (painter) painter->DeviceLost();
  if (FRenderTargetList) FRenderTargetList->Clear();
}

void ThxSlideElement::DeviceChanged() {
  for (ThxElementPainter* painter : Painters())
    if (painter) painter->DeviceChanged();
}

// ---- Derived properties --------------------------------------------------

ThxSlide* ThxSlideElement::Slide() const { return FOwner ? FOwner->Slide() : nullptr; }

ThxPresentation* ThxSlideElement::Presentation() const {
  ThxSlide* slide = Slide();
  return slide ? slide->Presentation() : nullptr;
}

ThxShowController* ThxSlideElement::ShowController() const {
  ThxPresentation* presentation = Presentation();
  return presentation ? presentation->ShowController() : nullptr;
}

IhxRendererView* ThxSlideElement::Renderer() const { return ThxShowController::RendererOf(ShowController()); }

std::shared_ptr<IhxContext> ThxSlideElement::Context() const { return ThxShowController::ContextOf(ShowController()); }

}  // namespace zv
