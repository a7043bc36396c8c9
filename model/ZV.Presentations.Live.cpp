// What elements, element lists and slides pass to the painters: painter
// creation, acquisition of live data, preparation, readiness, device and
// volume notices, play-back relays and the "Has..." queries.
#include <algorithm>
#include <mutex>

#include "HX.GUID.h"
#include "HX.LogList.h"
#include "ZV.Presentations.h"
#include "ZV.RendererView.h"
#include "ZV.Presentations.Resources.h"
#include "ZV.SlideElementShape.h"

namespace zv {
namespace {

// Looks at the resource assigned to the painter, while DataIs looks at the data attached to it.
// HasShape() can therefore be true while HasShapeData() is still false. A null painter answers
// false in both.
bool ResourceIs(const ThxElementPainter* Painter, ThxShowResourceType Type) {
  const ThxShowResource* resource = Painter ? Painter->Resource() : nullptr;
  return resource && resource->ResourceType() == Type;
}

bool DataIs(const ThxElementPainter* Painter, ThxShowResourceType Type) {
  const ThxShowResourceData* data = Painter ? Painter->ResourceData() : nullptr;
  return data && data->ResourceType() == Type;
}

}  // namespace

// ---- Element -----------------------------------------------------------------

void ThxSlideElement::CreatePainters() {
  // The background painter stands for all three: once it exists the call does nothing, so existing
  // painters and their resources are not replaced.
  if (FBackgroundPainter) return;
  FBackgroundPainter = std::make_unique<ThxElementPainter>(this);
  FBackgroundPainter->SetPainterType(eptBackground);
  FForegroundPainter = std::make_unique<ThxElementPainter>(this);
  FForegroundPainter->SetPainterType(eptForeground);
  FShapePainter = std::make_unique<ThxElementPainter>(this);
  FShapePainter->SetPainterType(eptShape);
}

namespace {

// Web and PowerPoint content keeps preparing while hidden.
bool LiveWhileHidden(const ThxSlideElement& Element) {
  return Element.ElementType() == etWeb || Element.ElementType() == etPowerPoint || Element.UID() == u"POWERPOINT";
}

}  // namespace

// An unchanged value sends no notice; a new one is stored first, so painters that ask during
// VolumeChanged() see it.
void ThxSlideElement::SetInternalMute(bool Value) {
  if (Value == FInternalMute) return;
  FInternalMute = Value;
  VolumeChanged();
}

bool ThxSlideElement::Prepared() {
  // A hidden element reports itself prepared, so it does not hold back GetPrepared() of its slide.
  // Content that stays live while hidden has to pass the full test below.
  if (Hidden() && !LiveWhileHidden(*this)) return true;
  if (!FPrepared) return false;
  for (ThxElementPainter* painter : {FShapePainter.get(), FBackgroundPainter.get(), FForegroundPainter.get()})
    if (painter && !painter->Prepared()) return false;
  return true;
}

// Each call counts one user and is passed to the painters every time, not only the first. It has
// to be paired with one ReleaseResourceData(). The lock keeps the count and the painters' calls
// together when several threads acquire or release.
void ThxSlideElement::AquireResourceData() {
  std::lock_guard guard(*FAquireLock);
  ++FAquireCount;
  for (ThxElementPainter* painter : Painters())
    if (painter) painter->Acquire();
}

void ThxSlideElement::ReleaseResourceData() {
  std::lock_guard guard(*FAquireLock);
  // A surplus release stops before the painters, so they get no Release() without a matching
  // Acquire().
  if (FAquireCount == 0) return;  // never below 0
  for (ThxElementPainter* painter : Painters())
    if (painter) painter->Release();
  // The last output to let go also leaves the element unprepared, and its
  // effect textures go with it.
  if (FAquireCount-- == 1) {
    // The test compares the count from before the decrement. With two users the first release
    // compares 2 and leaves 1, so all stays; the second compares 1, leaves 0 and gets here.
    ReleaseEffectTextures();
    FPrepared = false;
  }
}

int ThxSlideElement::AquireCount() {
  std::lock_guard guard(*FAquireLock);
  return FAquireCount;
}

// Either brings the data of the painters up to date or detaches it, and tells which. Without a
// controller or renderer it returns false and leaves the painters as they are.
bool ThxSlideElement::AttachResourceData() {
  ThxShowController* controller = ShowController();
  if (!controller || !controller->Renderer()) return false;
  bool keep = false;
  for (ThxElementPainter* painter : Painters())
    if (painter && painter->Resource()) keep = true;
  // The live main output keeps the data of hidden elements, so that they
  // can show without loading; other outputs drop it.
  const bool keepsHidden = controller->DisplayMode() == dmLive && controller->DisplayType() == dtMain &&
                           !(Fuid == u"POWERPOINT" && FElementType != etWeb && FElementType != etPowerPoint);
  // Two conditions must hold: some painter has a resource, and the element is visible or on an
  // output that keeps hidden ones. The decision is one for the whole element, so a single resource
  // also gets the other painters updated.
  keep = keep && (!Hidden() || keepsHidden);
  for (ThxElementPainter* painter : Painters()) {
    if (!painter) continue;
    if (keep)
      painter->UpdateResourceData();
    else
      painter->SetResourceData(nullptr);
  }
  return keep;
}

void ThxSlideElement::PrepareShape(bool InThread) {
  // With no data attached there is nothing to wait for, so the element counts as prepared at once;
  // otherwise it would hold back its slide.
  if (!AttachResourceData()) {
    FPrepared = true;
    return;
  }
  // The border is drawn by the shape: it takes the border's style first.
  if (auto* shape = HasShape() ? dynamic_cast<ThxShapeResource*>(FShapePainter->Resource()) : nullptr) {
    // Reached only when HasShape() is true, which guarantees that the shape painter and its
    // resource exist before the cast.
    shape->SetStrokeEnabled(Border() == ebLine);
    shape->SetStrokeColor(ColorToOpaqueAlphaColor(BorderColor()));
    shape->SetStrokeSize(float(BorderSize()));
    shape->SetStrokeJoin(BorderJoin());
  }
  // A true result from Prepare takes back FPrepared, the flag that Prepared() tests before it asks
  // the painters.
  if (FShapePainter && FShapePainter->Prepare(InThread)) FPrepared = false;
}

void ThxSlideElement::CheckResourcesPrepared() {
  for (ThxElementPainter* painter : Painters())
    if (painter) painter->CheckPrepared();
}

bool ThxSlideElement::HasShape() const { return ResourceIs(FShapePainter.get(), rtShape); }
bool ThxSlideElement::HasShapeData() const { return DataIs(FShapePainter.get(), rtShape); }

// Does nothing for an element that has a shape already, so repeated calls are harmless to a shape
// set earlier. The two reserved UIDs are left out whatever their element type is.
void ThxSlideElement::AddDefaultShapeIfNeeded() {
  if (HasShape() || !FShapePainter || Fuid == u"BACKGROUND" || Fuid == u"AUDIO") return;
  // A whitelist: a type not named here, a new one included, gets no default shape until it is
  // added.
  switch (FElementType) {
    case etVideo: case etImage: case etFeed: case etDVD: case etText: case etShape: case etComment: break;
    default: return;
  }
  ThxPresentation* presentation = Presentation();
  if (!presentation) return;
  // Without the preset geometry there is no default rectangle: an empty shape
  // would show the missing-shape placeholder and mask the element's content
  // away, so the element stays without a shape.
  const ThxShapeResource::ThxShapeText data = ThxShapeResource::SharedDefaultShapeData();
  if (!data) {
    // The static flag is shared by all elements, so the message is logged at most once per run,
    // however many elements lack the geometry.
    static std::once_flag logged;
    std::call_once(logged, [] {
      if (ThxLogList* log = GlobalLogList())
        log->AddList({u"Elements get no default shape: the preset shape geometry is not loaded"});
    });
    return;
  }
  // The unique_ptr keeps the resource until the cast has succeeded, so an unexpected type is freed
  // on the early return. Only release() at the end hands it to the painter.
  std::unique_ptr<ThxShowResource> resource = presentation->CreateResource(rtShape, CreateUID());
  auto* shape = dynamic_cast<ThxShapeResource*>(resource.get());
  if (!shape) return;
  shape->SetShapeData(data);
  FShapePainter->SetResource(resource.release());
}
bool ThxSlideElement::HasText() const { return ResourceIs(FForegroundPainter.get(), rtText); }
bool ThxSlideElement::HasTextData() const { return DataIs(FForegroundPainter.get(), rtText); }
bool ThxSlideElement::HasLinearFill() const { return ResourceIs(FBackgroundPainter.get(), rtGradient); }

// The argument is pasted behind painter->, and the semicolon at the place of use completes the
// statement. Commas inside the parentheses of a call, as in ResourceDataChanged(Data, Flags), do
// not split the macro argument.
#define ZV_EACH_PAINTER(call)                 \
  for (ThxElementPainter* painter : Painters()) \
    if (painter) painter->call

void ThxSlideElement::ProgressStart() { ZV_EACH_PAINTER(ProgressStart()); }
void ThxSlideElement::ProgressEnd() { ZV_EACH_PAINTER(ProgressEnd()); }
void ThxSlideElement::Stop() { ZV_EACH_PAINTER(Stop()); }
void ThxSlideElement::Play(uint8_t Reasons) { ZV_EACH_PAINTER(Play(Reasons)); }
void ThxSlideElement::Pause(uint8_t Reasons) { ZV_EACH_PAINTER(Pause(Reasons)); }
void ThxSlideElement::GotoStart() { ZV_EACH_PAINTER(GotoStart()); }
void ThxSlideElement::VolumeChanged() { ZV_EACH_PAINTER(VolumeChanged()); }
void ThxSlideElement::ElementHidden() { ZV_EACH_PAINTER(ElementHidden()); }
void ThxSlideElement::ElementShown() { ZV_EACH_PAINTER(ElementShown()); }
void ThxSlideElement::ResourceDataChanged(ThxShowResourceData* Data, uint8_t Flags) {
  ZV_EACH_PAINTER(ResourceDataChanged(Data, Flags));
}

#undef ZV_EACH_PAINTER

void ThxSlideElement::PlayPrev() {
  if (FForegroundPainter) FForegroundPainter->PlayPrev();
}

void ThxSlideElement::PlayNext() {
  if (FForegroundPainter) FForegroundPainter->PlayNext();
}

// Seeking concerns the foreground painter alone, as do PlayPrev and PlayNext; without that painter
// the answer is false.
bool ThxSlideElement::SeekStart(bool Rewinding) {
  return FForegroundPainter && FForegroundPainter->SeekStart(Rewinding);
}

void ThxSlideElement::SeekEnd() {
  if (FForegroundPainter) FForegroundPainter->SeekEnd();
}

bool ThxSlideElement::UpdateRepeating() {
  bool changed = false;
  // The call stands left of the ||, so every painter is updated; the other way round, the first
  // true would skip the rest.
  for (ThxElementPainter* painter : Painters())
    if (painter) changed = painter->UpdateRepeating() || changed;
  return changed;
}

// The result is the loudest painter's value, not the sum: 0, 40 and 70 give 70. Starting from 0,
// it cannot go negative.
int ThxSlideElement::GetVolumeMix(ThxShowResourceData* Data) {
  int mix = 0;
  for (ThxElementPainter* painter : Painters())
    if (painter) mix = std::max(mix, painter->GetVolumeMix(Data));
  return mix;
}

int64_t ThxSlideElement::Duration() {
  // Testing one painter covers both used below, since CreatePainters makes them together. The
  // longer of the two counts, so 5 and 8 give 8; the shape painter has no say.
  if (!FBackgroundPainter) return 0;
  return std::max(FBackgroundPainter->GetDuration(), FForegroundPainter->GetDuration());
}

int64_t ThxSlideElement::Progress() {
  if (!FBackgroundPainter) return 0;
  return std::max(FBackgroundPainter->GetProgress(), FForegroundPainter->GetProgress());
}

// Both painters get the same position, even when their durations differ.
void ThxSlideElement::SetProgress(int64_t Value) {
  if (!FBackgroundPainter) return;
  FBackgroundPainter->SetProgress(Value);
  FForegroundPainter->SetProgress(Value);
}

// ---- Element list ------------------------------------------------------------------

#define ZV_EACH_ELEMENT(call) \
  for (int i = 0; i < Count(); ++i) Items(i)->call

void ThxSlideElementList::CheckResourcesPrepared() { ZV_EACH_ELEMENT(CheckResourcesPrepared()); }
void ThxSlideElementList::ResourceDataChanged(ThxShowResourceData* Data, uint8_t Flags) {
  ZV_EACH_ELEMENT(ResourceDataChanged(Data, Flags));
}
void ThxSlideElementList::ProgressStart() { ZV_EACH_ELEMENT(ProgressStart()); }
void ThxSlideElementList::ProgressEnd() { ZV_EACH_ELEMENT(ProgressEnd()); }
void ThxSlideElementList::Stop() { ZV_EACH_ELEMENT(Stop()); }
void ThxSlideElementList::PlayPrev() { ZV_EACH_ELEMENT(PlayPrev()); }
void ThxSlideElementList::PlayNext() { ZV_EACH_ELEMENT(PlayNext()); }
void ThxSlideElementList::SeekEnd() { ZV_EACH_ELEMENT(SeekEnd()); }
void ThxSlideElementList::VolumeChanged() { ZV_EACH_ELEMENT(VolumeChanged()); }
void ThxSlideElementList::ElementHidden() { ZV_EACH_ELEMENT(ElementHidden()); }
void ThxSlideElementList::Play(uint8_t Reasons) { ZV_EACH_ELEMENT(Play(Reasons)); }
void ThxSlideElementList::Pause(uint8_t Reasons) { ZV_EACH_ELEMENT(Pause(Reasons)); }

#undef ZV_EACH_ELEMENT

// Takes the maximum over the elements just as each element does over its painters, so data shared
// by several elements gets the level of the loudest; an empty list gives 0.
int ThxSlideElementList::ResourceDataVolume(ThxShowResourceData* Data) {
  int volume = 0;
  for (int i = 0; i < Count(); ++i) volume = std::max(volume, Items(i)->GetVolumeMix(Data));
  return volume;
}

bool ThxSlideElementList::SeekStart(bool Rewinding) {
  bool any = false;
  // Each element is asked before the || can stop, so all get the seek start even after one has
  // accepted. UpdateRepeating below relies on the same order.
  for (int i = 0; i < Count(); ++i) any = Items(i)->SeekStart(Rewinding) || any;
  return any;
}

bool ThxSlideElementList::UpdateRepeating() {
  bool any = false;
  for (int i = 0; i < Count(); ++i) any = Items(i)->UpdateRepeating() || any;
  return any;
}

// ---- Slide ---------------------------------------------------------------------------

void ThxSlide::PlayBackTypeChanged() {
  // DoUpdateAction is asked last, so a slide that is being destroyed or has no elements does not
  // reach it. When it returns false, the update is left out here.
  if (FDestroying || !FElementList || !DoUpdateAction(kSlidePlayBackType)) return;
  FElementList->UpdateRepeating();
}

void ThxSlide::VolumeChanged() {
  if (!FDestroying && FElementList) FElementList->VolumeChanged();
}

bool ThxSlide::UpdateRepeating() { return FElementList->UpdateRepeating(); }

int ThxSlide::GetVolumeMix(ThxShowResourceData* Data) { return FElementList->ResourceDataVolume(Data); }

void ThxSlide::ResourceDataChanged(ThxShowResourceData* Data, uint8_t Flags) {
  FElementList->ResourceDataChanged(Data, Flags);
}

void ThxSlide::CheckResourcesPrepared() { FElementList->CheckResourcesPrepared(); }

// Only painters with attached data can hold the slide back, so a slide without any data is ready
// at once.
bool ThxSlide::Ready() {
  ThxScopedModelLock<ThxSlide> lock(this);
  for (int i = 0; i < FElementList->Count(); ++i)
    for (ThxElementPainter* painter : FElementList->Items(i)->Painters())
      if (painter && painter->ResourceData() && !painter->ResourceData()->Ready()) return false;
  return true;
}

// Ready() takes the same lock again, so it has to be re-entrant. It is still held during
// SlideReady, which keeps the answer true until the controller has heard it.
void ThxSlide::CheckReady() {
  ThxScopedModelLock<ThxSlide> lock(this);
  if (!Ready()) return;
  if (ThxShowController* controller = ShowController()) controller->SlideReady(this);
}

// Asks the elements, where Ready() asks the data. ThxPresentation::CalculateProgress returns early
// while this is false, so a slide does not advance by itself before it is prepared.
bool ThxSlide::GetPrepared() {
  for (int i = 0; i < FElementList->Count(); ++i)
    if (!FElementList->Items(i)->Prepared()) return false;
  return true;
}

// Judged by the assigned resources, not the attached data, so it can answer before anything is
// loaded. A painter counts only with a volume above 0, no mute and a resource that has sound.
bool ThxSlide::HasAudio() {
  ThxScopedModelLock<ThxSlide> lock(this);
  for (int i = 0; i < FElementList->Count(); ++i) {
    ThxSlideElement* element = FElementList->Items(i);
    if (element->InternalMute()) continue;
    for (ThxElementPainter* painter : {element->BackgroundPainter(), element->ForegroundPainter()}) {
      ThxShowResource* resource = painter ? painter->Resource() : nullptr;
      if (resource && painter->Volume() > 0 && !painter->Mute() && resource->HasAudio()) return true;
    }
  }
  return false;
}

// Compares exactly, so the smallest step of a gradual change is passed on as a volume notice,
// while setting the same value again costs nothing.
void ThxSlide::SetViewPercent(float Value) {
  if (Value == FViewPercent) return;
  FViewPercent = Value;
  VolumeChanged();
}

}  // namespace zv
