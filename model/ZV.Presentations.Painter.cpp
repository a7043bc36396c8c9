// ThxElementPainter: one layer of an element. Resolving the resource through
// masters, taking, merging and duplicating resources, choosing and sharing
// live data with acquisitions carried across, preparing, the layer style
// values, play-back and input forwarding and point conversions.
#include <cmath>

#include "HX.MsgHandler.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "ZV.Presentations.h"
#include "ZV.RendererView.h"
#include "ZV.Presentations.Resources.h"

namespace zv {
namespace {

// Posted by Prepare, not sent, to the handle that the resource asked to have notified once its
// live data is prepared.
constexpr int64_t kMsgResourcePrepared = 36890;

// Source of FMatchedUID. The constructor increments before it reads, so the first painter gets 1
// and 0 is not handed out. Being atomic, it gives two painters created on different threads
// different numbers.
std::atomic<int64_t> gMatchedUID{0};

// Accepts null and answers false for it. Text and shape resources are the kinds whose content is
// merged into an existing resource, so this test decides between merging and replacing in
// AssignResource and SetResource.
bool IsTextOrShape(const ThxShowResource* Resource) {
  return Resource && (Resource->ResourceType() == rtText || Resource->ResourceType() == rtShape);
}

bool IsTimedType(ThxShowResourceType Type) { return Type == rtVideo || Type == rtDVD || Type == rtAudio; }

// Keeps the live data from being freed while the painter works on it with
// the controller unlocked.
class ThxBusyData {
 public:
  // Data must not be null. The busy mark lasts exactly as long as this object, so the scope it is
  // declared in has to enclose the whole unlocked stretch.
  explicit ThxBusyData(ThxShowResourceData* Data) : FData(Data) { FData->BeginBusy(); }
  ~ThxBusyData() { FData->EndBusy(); }
  // A copy would call EndBusy a second time for a single BeginBusy.
  ThxBusyData(const ThxBusyData&) = delete;
  ThxBusyData& operator=(const ThxBusyData&) = delete;

 private:
  ThxShowResourceData* FData;
};

}  // namespace

ThxElementPainter::ThxElementPainter(ThxSlideElement* Parent)
    : FElement(Parent), FMatchedUID(++gMatchedUID), FAquireLock(std::make_unique<ThxCriticalSection>()) {}

// The live data goes first: SetResourceData locks FAquireLock and reaches the slide through
// FElement, so both the lock and the element must still exist at this point. The lock is therefore
// dropped last.
ThxElementPainter::~ThxElementPainter() {
  SetResourceData(nullptr);
  FreeOwnResource();
  FAquireLock.reset();
}

// Detaches the resource and deletes it if it is owned. Ownership is read from the resource itself:
// it belongs to this painter when its Element() is FElement. A resource tied to some other element
// is merely forgotten. FResource is cleared before the delete, so the painter holds no pointer to
// a dying object.
void ThxElementPainter::FreeOwnResource() {
  ThxShowResource* own = FResource;
  FResource = nullptr;
  if (own && own->Element() == FElement) {
    own->SetElement(nullptr);
    delete own;
  }
}

ThxSlide* ThxElementPainter::Slide() const { return FElement->Slide(); }
ThxPresentation* ThxElementPainter::Presentation() const { return FElement->Presentation(); }
ThxShowController* ThxElementPainter::ShowController() const { return FElement->ShowController(); }
IhxRendererView* ThxElementPainter::Renderer() const { return FElement->Renderer(); }
std::shared_ptr<IhxContext> ThxElementPainter::Context() const { return FElement->Context(); }

// Names the group in the element's style properties that holds this layer's values, so that
// background and foreground of one element can have different volumes or rotations.
std::u16string ThxElementPainter::SectionName() const {
  switch (FPainterType) {
    case eptBackground:
      return u"Background";
    case eptForeground:
      return u"Foreground";
    case eptShape:
      return u"Shape";
  }
  return u"";
}

// Looks in the painter's own FResource first and then in the live data. A resource inherited from
// a master is not searched here.
bool ThxElementPainter::FindUndoObject(const TGUID& ID, IhxUndoAwareObject*& Object) {
  if (FResource && FResource->FindUndoObject(ID, Object)) return true;
  return FResourceData && FResourceData->FindUndoObject(ID, Object);
}

// ---- Resource ------------------------------------------------------------------

ThxShowResource* ThxElementPainter::Resource() const {
  // Decides whether the layer shows its own resource or the one of its master. A shape layer shows
  // its own. A background does so when mofBackground is set, and a foreground when mofForeground
  // or mofText is set or the element is a text, shape or comment. In the other cases the master is
  // asked.
  const ThxMasterOverrideFlags overrides = FElement->MasterOverrides();
  const ThxSlideElementType kind = FElement->ElementType();
  bool own = FPainterType == eptShape;
  if (FPainterType == eptBackground) own = overrides & mofBackground;
  if (FPainterType == eptForeground)
    own = (overrides & (mofForeground | mofText)) || kind == etText || kind == etShape || kind == etComment;
  if (own) return FResource;
  ThxSlideElement* master = FElement->MasterElement();
  // An element without a master, or one that is its own master, falls back to its own resource.
  // Without the second test the call below would recurse into itself without end.
  if (!master || master == FElement) return FResource;
  // Asks the same layer of the master, which applies the same rules to its own overrides. A chain
  // of masters is thus followed until one of them shows its own resource or has no further master.
  ThxElementPainter* painter = master->Painters()[FPainterType];
  return painter ? painter->Resource() : FResource;
}

// Takes ownership of Value, or of a duplicate when it is held elsewhere. The previous resource is
// freed first, so a pointer obtained from Resource() before this call may be dangling afterwards.
// Null empties the layer.
void ThxElementPainter::SetResource(ThxShowResource* Value) {
  if (Value == FResource) return;
  FreeOwnResource();
  if (Value) {
    // A resource that belongs to another element, or to another layer of
    // this one, is duplicated, so that no two painters ever free it.
    bool heldElsewhere = Value->Element() && Value->Element() != FElement;
    // Element() tells elements apart but not the layers of one element, so the sibling painters
    // are compared one by one.
    for (ThxElementPainter* other : FElement->Painters())
      if (other && other != this && other->FResource == Value) heldElsewhere = true;
    ThxShowResource* taken = Value;
    if (heldElsewhere) {
      // A duplicated text or shape gets a UID of its own, while a duplicate of another kind keeps
      // the UID of its source.
      std::unique_ptr<ThxShowResource> copy =
          ThxShowResource::CreateResource(Value->ResourceType(), IsTextOrShape(Value) ? CreateUID() : Value->UID());
      // The old resource is already gone when this is thrown, so the layer is left empty.
      if (!copy) throw Exception("No resource class is registered for resource type " +
                                 std::to_string(int(Value->ResourceType())));
      // Text and shape are left blank here, because MergeResource below decides how much of Value
      // they take over.
      if (!IsTextOrShape(Value)) copy->Assign(Value);
      taken = copy.release();
    }
    // Must be set before MergeResource runs: with FResource still null, that method would call
    // SetResource again.
    FResource = taken;
    taken->SetElement(FElement);
    // If Value itself was taken and not duplicated, MergeResource finds it equal to FResource and
    // returns at once.
    if (IsTextOrShape(taken)) MergeResource(Value);
  }
  // The resource type feeds RepeatingType, so the slide is told even when the layer has just been
  // emptied.
  RepeatingChanged();
  VolumeChanged();
}

// Brings in a resource from another element, with patFromMaster marking an update that comes down
// from the master. Such an update leaves a layer alone that overrides its master, except for text
// and shape in a background or foreground, where MergeResource makes the choice.
void ThxElementPainter::AssignResource(ThxShowResource* Value, ThxPresentationAssignFlags Flags) {
  const bool fromMaster = Flags & patFromMaster;
  const ThxMasterOverrideFlags overrides = FElement->MasterOverrides();
  if (FPainterType == eptShape) {
    if (!fromMaster)
      SetResource(Value);
    else if (!(overrides & mofShape) && Value)
      MergeResource(Value);
    return;
  }
  // Text and shape content is merged into what the layer has. A null Value changes nothing here,
  // whereas it would empty a shape layer in a call that is not from the master.
  if (IsTextOrShape(Value) || IsTextOrShape(FResource)) {
    if (Value) MergeResource(Value);
    return;
  }
  const ThxMasterOverrideFlag layer = FPainterType == eptBackground ? mofBackground : mofForeground;
  // Without the override, Resource() reads from the master, so an own copy would serve no purpose.
  // It is dropped and the element marked as not prepared, since what it shows may now be
  // different.
  if (!(overrides & layer)) {
    SetResource(nullptr);
    FElement->SetPreparedLow(false);
  } else if (!fromMaster) {
    SetResource(Value);
  }
}

// Copies Value into the existing resource, which keeps its identity. An empty layer takes Value
// through SetResource instead. How much is copied depends on whether content goes from a theme to
// a normal presentation.
void ThxElementPainter::MergeResource(ThxShowResource* Value) {
  if (!FResource) {
    SetResource(Value);
    return;
  }
  if (!Value || Value == FResource) return;
  ThxPresentation* theirs = Value->Presentation();
  ThxPresentation* mine = Presentation();
  // True just for the step from a theme presentation to one that is not a theme. A Value without a
  // presentation does not count as theme content, while a painter without one counts as a normal
  // target.
  const bool themeToNormal = theirs && theirs->IsThemeType() && !(mine && mine->IsThemeType());
  // Shapes, and content moving in any other direction, are taken over in full without looking at
  // the overrides.
  if (FResource->ResourceType() == rtShape || !themeToNormal) {
    FResource->Assign(Value);
    return;
  }
  const bool overridden = FElement->MasterOverrides() & MasterOverrideFlag(Value);
  // A theme element that does not override this content goes through AssignNoData, not the full
  // Assign.
  if (FElement->IsThemeType() && !overridden) {
    FResource->AssignNoData(Value);
    return;
  }
  // Overridden content stays as it is, unless the element is static: then it is replaced in spite
  // of the override.
  if (!FElement->StaticElement() && overridden) return;
  FResource->Assign(Value);
}

// The resource type is checked before the layer, so text in a background gives mofText and not
// mofBackground. With a null resource the layer alone decides.
ThxMasterOverrideFlag ThxElementPainter::MasterOverrideFlag(ThxShowResource* aResource) const {
  if (aResource && aResource->ResourceType() == rtText) return mofText;
  if ((aResource && aResource->ResourceType() == rtShape) || FPainterType == eptShape) return mofShape;
  return FPainterType == eptForeground ? mofForeground : mofBackground;
}

// ---- Live data -------------------------------------------------------------------

void ThxElementPainter::SetResourceData(ThxShowResourceData* Value) {
  // Setting the same data again must do nothing, or the data would lose its painter for a moment
  // and could be collected.
  if (Value == FResourceData) return;
  if (ThxShowResourceData* old = FResourceData) {
    {
      // FAquireCount stays unchanged while the data is exchanged. With a count of 2, the old data
      // gets two Release calls here and the new one two Acquire calls below, so that later Release
      // calls of this painter match the data it then has.
      std::lock_guard guard(*FAquireLock);
      for (int i = 0; i < FAquireCount; ++i) old->Release();
    }
    FResourceData = nullptr;
    // Comes last for the old data, which must not be touched after this call.
    old->RemovePainter(this);  // may hand the data to the collector
  }
  FResourceData = Value;
  if (Value) {
    Value->AddPainter(this);
    std::lock_guard guard(*FAquireLock);
    for (int i = 0; i < FAquireCount; ++i) Value->Acquire();
  }
  // UpdateRepeating looks at the type and duration of the live data, so the slide has to look
  // again.
  RepeatingChanged();
}

// Matches the live data to the resource the layer shows now, inherited ones included. Data whose
// hash still fits is kept. Otherwise the controller's list is asked first, and new data is created
// when the list cannot supply it. Without a controller nothing changes.
void ThxElementPainter::UpdateResourceData() {
  ThxShowController* controller = ShowController();
  if (!controller) return;
  ThxShowResource* resource = Resource();
  if (!resource) {
    SetResourceData(nullptr);
    return;
  }
  const uint32_t hash = resource->PainterDataHash(this);
  if (!FResourceData || FResourceData->DataHash() != hash) {
    const std::shared_ptr<ThxShowResourceDataList> list = controller->ResourceDataList();
    if (!list) return;
    // Success means this painter has been served from the list, so another painter with an equal
    // hash can share the data.
    if (!list->SetResourceData(this, hash)) {
      ThxShowResourceData* data = resource->CreateResourceData(hash);
      // Also called with null when the resource creates no data, which detaches the outdated data.
      SetResourceData(data);
      if (data) {
        data->SetInteractive(Interactive());
        data->SetMatchedUID(FMatchedUID);
        list->Add(data);
      }
    }
  }
  // Data that was just attached may not know the element's state yet. Only true is passed on here;
  // clearing goes through SetSelected and SetFocused.
  if (FResourceData) {
    if (FElement->Selected()) FResourceData->SetSelected(true);
    if (FElement->Focused()) FResourceData->SetFocused(true);
  }
}

// Counts even while there is no live data: SetResourceData passes the count on when some is
// attached.
void ThxElementPainter::Acquire() {
  std::lock_guard guard(*FAquireLock);
  ++FAquireCount;
  if (FResourceData) FResourceData->Acquire();
}

void ThxElementPainter::Release() {
  std::lock_guard guard(*FAquireLock);
  if (FAquireCount == 0) return;  // never below 0
  if (FResourceData) FResourceData->Release();
  --FAquireCount;
}

int ThxElementPainter::AquireCount() const {
  std::lock_guard guard(*FAquireLock);
  return FAquireCount;
}

// An empty layer counts as prepared. Prepare marks the resource before the data has done its work,
// so the data has to be asked as well.
bool ThxElementPainter::GetPrepared() {
  ThxShowResource* resource = Resource();
  bool prepared = !resource || resource->Prepared();
  if (FResourceData) prepared = prepared && FResourceData->Prepared();
  return prepared;
}

// With InThread set, and for elements other than alert boxes, the caller must hold the controller
// lock: it is given up during the slow part and held again on return, also when an exception
// leaves this method. False is returned when there is nothing to prepare or the result is
// outdated.
bool ThxElementPainter::Prepare(bool InThread) {
  ThxShowController* controller = ShowController();
  if (!controller) return false;
  // Has to run before FResourceData is read, as it may exchange the data.
  UpdateResourceData();
  ThxShowResourceData* data = FResourceData;
  if (!data) return false;
  ThxShowResource* resource = Resource();
  if (resource) resource->SetPrepared(true);
  bool result;
  // Alert boxes are prepared with the lock kept (see IsAlertBox).
  if (InThread && !FElement->IsAlertBox()) {
    // Remembered while the lock is held, for the comparison after it has been taken back.
    ThxSlide* slide = Slide();
    {
      // Declared before UnLock and destroyed after Lock, so the data is marked busy for the entire
      // time the lock is open.
      ThxBusyData busy(data);
      controller->UnLock();
      try {
        result = data->Prepare(false, FElement, resource);
      } catch (...) {
        // The lock is retaken before the exception travels on, because the caller expects to hold
        // it.
        controller->Lock();
        throw;
      }
      controller->Lock();
    }
    // The main thread may have moved the element or changed its content
    // meanwhile: a result for what it no longer shows is dropped.
    if (Slide() != slide || !slide || Resource() != resource || FResourceData != data) return false;
  } else {
    result = data->Prepare(false, FElement, resource);
  }
  // Depends on the state of the data, not on the value returned by its Prepare. A resource without
  // a notify handle gets no message.
  if (data->Prepared() && resource)
    if (const auto handle = resource->PrepareNotifyHandle())
      ThxMsgHandler::PostMessage(handle, kMsgResourcePrepared, 0, resource->PrepareNotifyFlag());
  return result;
}

void ThxElementPainter::ResourceDataChanged(ThxShowResourceData* Data, ThxShowResourceChangeFlags Flags) {
  // Data is shared and exchanged, so a report from data this painter no longer shows is ignored.
  if (!Data || Data != FResourceData) return;
  // A change of content or size takes precedence: if cfInvalidate is set too, just ContentChanged
  // is called.
  if (Flags & (cfChanged | cfDimsChanged))
    FElement->ContentChanged();
  else if (Flags & cfInvalidate)
    FElement->Invalidate1();
}

void ThxElementPainter::CheckPrepared() {
  if (FResource) FResource->CheckPrepared();
}

void ThxElementPainter::RepeatingChanged() {
  if (ThxSlide* slide = Slide()) slide->PlayBackTypeChanged();
}

// True for a repeating video whose duration is exactly that of the controller.
bool ThxElementPainter::UpdateRepeating() {
  ThxShowController* controller = ShowController();
  if (!FResourceData || !controller || FResourceData->ResourceType() != rtVideo) return false;
  return Repeating() && FResourceData->Duration() == controller->Duration();
}

// Multiplies the layer's volume, the controller's volume as a fraction of 100 and the slide's view
// factor. Volume 80 with a controller volume of 50 and a ViewPercent() of 1 gives 80 * 0.5 * 1 =
// 40. Any of the three mutes gives 0, and so does data this painter does not show.
int ThxElementPainter::GetVolumeMix(ThxShowResourceData* Data) {
  ThxSlide* slide = Slide();
  ThxShowController* controller = ShowController();
  if (!slide || !controller || !Data || Data != FResourceData) return 0;
  if (controller->Mute() || Mute() || FElement->InternalMute()) return 0;
  return int(Round(Volume() * (controller->Volume() / 100.0) * double(slide->ViewPercent())));
}

// Live data can be shared, so it is told only when it regards this painter's controller as its
// master.
void ThxElementPainter::VolumeChanged() {
  if (FResourceData && FResourceData->IsMasterController(ShowController())) FResourceData->VolumeChanged();
}

// ---- Layer style values ------------------------------------------------------------

ThxVariant ThxElementPainter::StyleValue(const std::u16string& Key, const ThxVariant& Default) const {
  return FElement->StyleProperties().GetPropertyValue(SectionName(), Key, Default);
}

void ThxElementPainter::SetStyleValue(const std::u16string& Key, ThxFieldType Type, const ThxVariant& Value) {
  FElement->StyleProperties().Field(SectionName(), Key, Type, true)->SetAsVariant(Value);
}

TAspectRatio ThxElementPainter::AspectRatio() const {
  return TAspectRatio(StyleValue(u"AspectRatio", ThxVariant::Byte(arAuto)).ToInt64());
}

void ThxElementPainter::SetAspectRatio(TAspectRatio Value) {
  SetStyleValue(u"AspectRatio", dtByte, ThxVariant::Byte(uint8_t(Value)));
}

// A feed element, or a layer with no resource to show, answers false whatever the style holds.
bool ThxElementPainter::Interactive() const {
  if (!Resource() || FElement->ElementType() == etFeed) return false;
  return StyleValue(u"Interactive", ThxVariant::Bool(false)).ToBoolean();
}

void ThxElementPainter::SetInteractive(bool Value) {
  if (FElement->ElementType() == etFeed) return;
  SetStyleValue(u"Interactive", dtBoolean, ThxVariant::Bool(Value));
  // Repeating() depends on the interactive setting when the repeating type is automatic.
  RepeatingChanged();
}

bool ThxElementPainter::Mute() const { return StyleValue(u"Mute", ThxVariant::Bool(false)).ToBoolean(); }

void ThxElementPainter::SetMute(bool Value) {
  SetStyleValue(u"Mute", dtBoolean, ThxVariant::Bool(Value));
  // GetVolumeMix reads the internal mute as well. It is cleared before VolumeChanged, so that an
  // explicit choice by the caller is not hidden by it.
  FElement->SetInternalMuteLow(false);
  VolumeChanged();
}

int ThxElementPainter::Volume() const { return int(StyleValue(u"Volume", ThxVariant::Int(100)).ToInt64()); }

void ThxElementPainter::SetVolume(int Value) {
  SetStyleValue(u"Volume", dtInt, ThxVariant::Int(Value));
  VolumeChanged();
}

// Video, DVD and audio can carry a setting. For other kinds a stored value is ignored and
// automatic is returned.
ThxTriState ThxElementPainter::RepeatingType() const {
  ThxShowResource* resource = Resource();
  if (!resource || !IsTimedType(resource->ResourceType())) return tsAutomatic;
  return OrdinalToEnum<ThxTriState>(StyleValue(u"RepeatingType", ThxVariant::Byte(tsAutomatic)).ToInt64(), 3);
}

void ThxElementPainter::SetRepeatingType(ThxTriState Value) {
  ThxShowResource* resource = Resource();
  // With no resource yet, the value is stored all the same and takes effect once a timed resource
  // is shown. For a resource that is not timed it is discarded.
  if (!resource || IsTimedType(resource->ResourceType()))
    SetStyleValue(u"RepeatingType", dtByte, ThxVariant::Byte(uint8_t(Value)));
  RepeatingChanged();
}

int ThxElementPainter::Rotation() const {
  const int stored = int(StyleValue(u"Rotation", ThxVariant::Int(0)).ToInt64());
  // The layer's angle is relative to the element's. The second modulo brings negative sums into 0
  // to 359: stored 300 on an element at 90 gives 390, so 30, and stored -100 on an element at 0
  // gives 260.
  return ((stored + FElement->Rotation()) % 360 + 360) % 360;
}

void ThxElementPainter::SetRotation(int Value) {
  // Inverse of Rotation(): asking for 30 on an element at 90 gives -60, which is stored as 300.
  SetStyleValue(u"Rotation", dtInt, ThxVariant::Int(((Value - FElement->Rotation()) % 360 + 360) % 360));
}

int ThxElementPainter::Opacity() const { return int(StyleValue(u"Opacity", ThxVariant::Byte(100)).ToInt64()); }

void ThxElementPainter::SetOpacity(int Value) { SetStyleValue(u"Opacity", dtByte, ThxVariant::Byte(uint8_t(Value))); }

// An explicit choice wins. On automatic the layer repeats, unless it is interactive and not
// animated.
bool ThxElementPainter::Repeating() const {
  const ThxTriState type = RepeatingType();
  if (type != tsAutomatic) return type == tsTrue;
  return !(Interactive() && !IsAnimatedType());
}

// Only an animated video resource is; the video kind answers for itself
// once it exists, and no other kind is animated.
bool ThxElementPainter::IsAnimatedType() const { return false; }

// Turns the stored setting into the ratio used to fit the content. The setting counts for images
// and feeds alone. On automatic an image is stretched, or keeps its proportions if it is
// interactive, and a feed keeps them. Other kinds, video included, are stretched, apart from
// fold-back targets and audio.
TAspectRatio ThxElementPainter::TrueAspectRatio() const {
  if (FElement->ElementType() == etAudio) return arMaintain;
  ThxShowResource* resource = Resource();
  const ThxShowResourceType type = resource ? resource->ResourceType() : rtNone;
  if (type == rtImage || type == rtFeed) {
    const TAspectRatio ratio = AspectRatio();
    if (ratio != arAuto) return ratio;
    if (Interactive()) return arMaintain;
    return type == rtFeed ? arMaintain : arStretch;
  }
  if (type == rtFoldBackTarget || type == rtAudio) return arMaintain;
  return arStretch;
}

bool ThxElementPainter::Transparent() const { return FResourceData && FResourceData->GetTransparent(); }
bool ThxElementPainter::CanFocus() const { return FResourceData && FResourceData->GetCanFocus(); }
bool ThxElementPainter::WantDBLClick() const { return FResourceData && FResourceData->GetWantDBLClick(); }

// ---- Forwarding ----------------------------------------------------------------------

bool ThxElementPainter::IsMaster() const {
  // Answers false without live data. The forwarding methods rely on this and use FResourceData
  // without a further check once IsMaster() is true.
  return FResourceData && FResourceData->IsMasterController(ShowController());
}

void ThxElementPainter::SetSelected(bool Value) {
  if (FResourceData) FResourceData->SetSelected(Value);
}

void ThxElementPainter::SetFocused(bool Value) {
  if (FResourceData) FResourceData->SetFocused(Value);
}

void ThxElementPainter::ElementHidden() {
  if (FResourceData) FResourceData->ElementHidden();
}

void ThxElementPainter::ElementShown() {
  if (FResourceData) FResourceData->ElementShown();
}

void ThxElementPainter::ProgressStart() {
  if (IsInteractiveNow() && IsMaster()) FResourceData->ProgressStart();
}

void ThxElementPainter::ProgressEnd() {
  if (IsInteractiveNow() && IsMaster()) FResourceData->ProgressEnd();
}

void ThxElementPainter::Stop() {
  if (ShowController() && IsMaster()) FResourceData->DoStop();
}

// Filters the reasons before the data is started. An interactive or forced layer needs show,
// transport or forced, a playing controller and a slide that does not wait for the user. Another
// layer reacts to show, or to prepare if the element is not audio, so transport alone does not
// start it. Reasons is a copy, and its interactive bit is set or cleared to tell the data which
// case applied.
void ThxElementPainter::Play(uint8_t Reasons) {
  ThxShowController* controller = ShowController();
  if (!controller || !FResourceData) return;
  if (IsInteractiveNow() || (Reasons & kPlayForced)) {
    if (!(Reasons & (kPlayShow | kPlayTransport | kPlayForced))) return;
    ThxSlide* slide = Slide();
    if (controller->PlayState() != pbsPlaying || (slide && slide->WaitingForUserAction())) return;
    Reasons |= kPlayInteractive;
  } else {
    const bool prepare = (Reasons & kPlayPrepare) && FElement->ElementType() != etAudio;
    if (!prepare && !(Reasons & kPlayShow)) return;
    Reasons &= ~kPlayInteractive;
  }
  if (IsMaster()) FResourceData->DoPlay(Reasons);
}

void ThxElementPainter::Pause(uint8_t Reasons) {
  ThxShowController* controller = ShowController();
  // Applies the same filter of reasons as Play, but without looking at the play state, so a layer
  // can also be paused while the controller is not playing.
  if (!controller || !FResourceData || !IsMaster()) return;
  if (IsInteractiveNow() || (Reasons & kPlayForced)) {
    if (!(Reasons & (kPlayShow | kPlayTransport | kPlayForced))) return;
    Reasons |= kPlayInteractive;
  } else {
    const bool prepare = (Reasons & kPlayPrepare) && FElement->ElementType() != etAudio;
    if (!prepare && !(Reasons & kPlayShow)) return;
    Reasons &= ~kPlayInteractive;
  }
  FResourceData->DoPause(Reasons);
}

void ThxElementPainter::PlayPrev() {
  if (ShowController() && IsMaster() && IsInteractiveNow()) FResourceData->PlayPrev();
}

void ThxElementPainter::PlayNext() {
  if (ShowController() && IsMaster() && IsInteractiveNow()) FResourceData->PlayNext();
}

void ThxElementPainter::SeekEnd() {
  if (ShowController() && IsMaster() && IsInteractiveNow()) FResourceData->SeekEnd();
}

bool ThxElementPainter::SeekStart(bool Rewinding) {
  return ShowController() && IsMaster() && IsInteractiveNow() && FResourceData->SeekStart(Rewinding);
}

// Reading duration and progress does not require the master role, unlike the methods that change
// the position.
int64_t ThxElementPainter::GetDuration() {
  if (!IsInteractiveNow()) return 0;
  return FResourceData ? FResourceData->Duration() : 0;
}

int64_t ThxElementPainter::GetProgress() {
  return FResourceData && IsInteractiveNow() ? FResourceData->GetProgress() : 0;
}

void ThxElementPainter::SetProgress(int64_t Value) {
  if (IsInteractiveNow() && IsMaster()) FResourceData->SetProgress(Value);
}

void ThxElementPainter::GotoStart() {
  if (IsInteractiveNow() && IsMaster()) FResourceData->GotoStart();
}

// ---- Input -------------------------------------------------------------------------

bool ThxElementPainter::KeyDown(uint16_t& Key, ThxShiftState Shift) {
  return ShowController() && FResourceData && FResourceData->KeyDown(Key, Shift);
}

// The data works in its own pixels, so the point is converted on the way in and back on the way
// out. Point is written only if the data handled the call; otherwise the caller keeps its original
// value.
bool ThxElementPainter::ContextMenu(TPointF& Point, ThxMenuRef Menu) {
  if (!FResourceData) return false;
  TPointF local = Point;
  ScreenToResource(local);
  if (!FResourceData->ContextMenu(local, Menu)) return false;
  ResourceToScreen(local);
  Point = local;
  return true;
}

namespace {

// A copy of the point in the data's pixels.
TPointF InData(ThxElementPainter& Painter, const TPointF& Point) {
  // ScreenToResource converts in place, so a copy protects the caller's point, which the other
  // layers may still need.
  TPointF local = Point;
  Painter.ScreenToResource(local);
  return local;
}

}  // namespace

bool ThxElementPainter::MouseDown(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor,
                                  const TPointF& Point) {
  return FResourceData && FResourceData->MouseDown(Button, Shift, Cursor, InData(*this, Point));
}

bool ThxElementPainter::MouseMove(ThxShiftState Shift, const TPointF& Point, ThxCursor& Cursor) {
  return FResourceData && FResourceData->MouseMove(Shift, InData(*this, Point), Cursor);
}

bool ThxElementPainter::MouseUp(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor, const TPointF& Point) {
  return FResourceData && FResourceData->MouseUp(Button, Shift, Cursor, InData(*this, Point));
}

ThxSlideElementSizer ThxElementPainter::GetSizerAtPoint(const TPointF& Point) {
  return FResourceData ? FResourceData->GetSizerAtPoint(InData(*this, Point)) : esNone;
}

bool ThxElementPainter::DragOver(ThxDragDataRef Data, int32_t& Effect, const TPointF& Point) {
  return FResourceData && FResourceData->DragOver(Data, Effect, InData(*this, Point));
}

bool ThxElementPainter::DragLeave() { return FResourceData && FResourceData->DragLeave(); }

bool ThxElementPainter::DragDrop(ThxDragDataRef Data, int32_t& Effect, const TPointF& Point) {
  return FResourceData && FResourceData->DragDrop(Data, Effect, InData(*this, Point));
}

bool ThxElementPainter::GetCaretDims(bool DropPoint, ThxVectorRectF& Dims) {
  // Needs the controller and the renderer as well as the data, the same three that the point
  // conversions ask for.
  return ShowController() && Renderer() && FResourceData && FResourceData->GetCaretDims(DropPoint, Dims);
}

ThxVectorRectF ThxElementPainter::MinMaxDims() {
  // Without live data the dimensions are returned as constructed.
  ThxVectorRectF dims;
  if (FResourceData) FResourceData->GetMinMaxDims(FElement->ScreenDims(), dims);
  return dims;
}

ThxVectorRectF ThxElementPainter::MinMaxDimsReal() {
  ThxVectorRectF dims;
  if (FResourceData) FResourceData->GetMinMaxDimsReal(FElement->ScreenDims(), dims);
  return dims;
}

// ---- Coordinates ------------------------------------------------------------------------

TRect ThxElementPainter::GetContentRect() {
  if (!FResourceData) return TRect();
  ThxVectorRectF screen;
  FResourceData->GetScreenRect(FElement, screen);
  const TRect area(0, 0, int32_t(Round(screen.Width)), int32_t(Round(screen.Height)));
  TRect content;
  FitRectAspect(area, FResourceData->Width(), FResourceData->Height(), content, 0, TrueAspectRatio());
  return content;
}

// Converts in place from the element's area to the data's pixels. With content from 50 to 150 and
// a data width of 400, X 75 becomes 400 * 25 / 100 = 100. Points outside the content are not
// clamped: X 25 becomes -100. An axis without extent keeps its value.
void ThxElementPainter::ScreenToResource(TPointF& Point) {
  if (!ShowController() || !Renderer() || !FResourceData) return;
  const TRect c = GetContentRect();
  if (c.Right != c.Left) Point.X = float(FResourceData->Width()) * (Point.X - c.Left) / float(c.Right - c.Left);
  if (c.Bottom != c.Top) Point.Y = float(FResourceData->Height()) * (Point.Y - c.Top) / float(c.Bottom - c.Top);
}

void ThxElementPainter::ResourceToScreen(TPointF& Point) {
  if (!ShowController() || !Renderer() || !FResourceData) return;
  const TRect c = GetContentRect();
  // Content without extent or of zero size has no point to map to.
  const int width = FResourceData->Width(), height = FResourceData->Height();
  // Inverse of ScreenToResource: with the same content from 50 to 150 and width 400, X 100 becomes
  // 100 / 400 * 100 + 50 = 75. Each axis is tested separately, so one without extent gives 0 while
  // the other is still converted.
  Point.X = c.Right != c.Left && width != 0 ? float(c.Right - c.Left) / float(width) * Point.X + c.Left : 0;
  Point.Y = c.Bottom != c.Top && height != 0 ? float(c.Bottom - c.Top) / float(height) * Point.Y + c.Top : 0;
}

}  // namespace zv
