// ThxTextResource as a stored object (construction, locking, rows, hashes,
// text access, editing, spelling, tokens) and its shared data.
#include "ZV.SlideElementText.h"

#include <mutex>

#include "HX.AdvEditClipboard.h"
#include "HX.AdvEditEditor.h"
#include "HX.AdvEditRTF.h"
#include "HX.AdvEditRenderAgg.h"
#include "HX.AdvEditTextBuilder.h"
#include "HX.DataSet.h"
#include "HX.Hash.h"
#include "HX.SysUtils.h"

namespace zv {

// ---- Registrations -------------------------------------------------------------

namespace {

// Guards the four hooks below. They are reached through Registered and Register, so a hook can be
// replaced while another thread is fetching it.
std::mutex gRegistrationLock;
ThxKeyDownPendingQuery gKeyDownPendingQuery;
ThxTextDragStarter gTextDragStarter;
ThxTokenDataLookup gTokenDataLookup;
ThxTokenDataRelease gTokenDataRelease;

// Hands out a copy, so the caller runs the hook after the mutex is free. A hook that itself
// registers something would otherwise lock a mutex its own thread already holds.
template <class T>
T Registered(const T& Value) {
  std::lock_guard guard(gRegistrationLock);
  return Value;
}

// There is one slot for each hook, so a later registration replaces the earlier one.
template <class T>
void Register(T& Slot, T Value) {
  std::lock_guard guard(gRegistrationLock);
  Slot = std::move(Value);
}

// The element's slide, then the resource, released in reverse: the order
// every editing operation that may change the slide's layout takes.
class ThxSlideAndResourceLock {
 public:
  // The slide is looked up once and kept, so the destructor unlocks the very slide that was
  // locked, even if the element has moved meanwhile. A resource without an element or slide locks
  // only itself.
  explicit ThxSlideAndResourceLock(ThxTextResource& Resource)
      : FSlide(Resource.Element() ? Resource.Element()->Slide() : nullptr), FResource(Resource) {
    if (FSlide) FSlide->Lock();
    FResource.Lock();
  }
  ~ThxSlideAndResourceLock() {
    FResource.UnLock();
    if (FSlide) FSlide->UnLock();
  }
  ThxSlideAndResourceLock(const ThxSlideAndResourceLock&) = delete;
  ThxSlideAndResourceLock& operator=(const ThxSlideAndResourceLock&) = delete;

 private:
  ThxSlide* FSlide;
  ThxTextResource& FResource;
};

using ThxTextLock = ThxScopedModelLock<ThxTextResource>;

// Turns the drop handler's operation into the effect number that DragOver and DragDrop report;
// None gives 0, meaning no drop.
int32_t DropEffect(TaeDragOperation Operation) {
  switch (Operation) {
    case TaeDragOperation::Move: return 2;
    case TaeDragOperation::Copy: return 1;
    case TaeDragOperation::Link: return 4;
    case TaeDragOperation::None: break;
  }
  return 0;
}

// Only 1 and 2 are told apart; every other number counts as the left button.
TaeMouseButton MouseButtonOf(ThxMouseButton Button) {
  return Button == 1 ? TaeMouseButton::mbRight : Button == 2 ? TaeMouseButton::mbMiddle : TaeMouseButton::mbLeft;
}

bool SpellCheckedStyle(ThxSlideElement* Element) {
  if (!Element) return true;
  const ThxSlideElementStyleType style = Element->ElementStyleType();
  return style != estScripture && style != estCopyright;
}

}  // namespace

void RegisterKeyDownPendingQuery(ThxKeyDownPendingQuery Query) { Register(gKeyDownPendingQuery, std::move(Query)); }

// Answers false as long as no query is registered, so TypingAhead then holds nothing back.
bool IsKeyDownPending() {
  const ThxKeyDownPendingQuery query = Registered(gKeyDownPendingQuery);
  return query && query();
}

void RegisterTextDragStarter(ThxTextDragStarter Starter) { Register(gTextDragStarter, std::move(Starter)); }

void RegisterTokenDataLookup(ThxTokenDataLookup Lookup) { Register(gTokenDataLookup, std::move(Lookup)); }

// Null comes back without a presentation or a registered lookup, and the token methods below test
// for it.
IhxTokenDataPtr TokenDataOf(ThxPresentation* Presentation) {
  const ThxTokenDataLookup lookup = Registered(gTokenDataLookup);
  return Presentation && lookup ? lookup(*Presentation) : nullptr;
}

void RegisterTokenDataRelease(ThxTokenDataRelease Release) { Register(gTokenDataRelease, std::move(Release)); }

// Does nothing when no release hook is registered.
void ReleaseTokenDataOf(ThxPresentation& Presentation) {
  if (const ThxTokenDataRelease release = Registered(gTokenDataRelease)) release(Presentation);
}

// ---- Shared data ---------------------------------------------------------------------

namespace {

// The handlers hold a plain reference to the resource, so a text bound here must not raise these
// events after the resource is gone. ReplaceTextData binds each new text the same way.
void BindTextDataEvents(TaeTextData& TextData, ThxTextResource& Resource) {
  TextData.OnResolveTemplateStyle = [&Resource](TaeTextData&, int32_t ListLevel, int32_t ParaStyle,
                                                int32_t TemplateStyle, void*) {
    return Resource.ResolveTemplateStyleForText(ListLevel, ParaStyle, TemplateStyle);
  };
  TextData.OnNewDefaultParagraph = [&Resource](TaeTextData&, std::unique_ptr<TaeRawParagraph>& Paragraph) {
    if (Paragraph) Resource.NewDefaultParagraph(*Paragraph);
  };
}

// The edges are copied into an array of four floats, so the hash covers exactly those values in a
// fixed order, whatever the layout of TRectF.
void HashRectF(const TRectF& Rect, uint32_t& Hash) {
  const float edges[4] = {Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
  HashBytes(edges, sizeof edges, Hash);
}

}  // namespace

// Reads the resource's DPI helper and passes the resource to the event handlers while that
// resource is still being constructed, so the helper has to exist before this runs.
ThxTextSharedData::ThxTextSharedData(ThxTextResource& Resource)
    : FTextData(std::make_unique<TaeTextData>()), FDPIHelper(Resource.DPIHelper()) {
  // The first paragraph is made before the events are bound. The other way round, its creation
  // could call NewDefaultParagraph on a resource whose shared data is not set yet.
  FTextData->NewParagraph(0, TaeNewParagraphUseAttribute::paNew);
  BindTextDataEvents(*FTextData, Resource);
  FTextFormatter = std::make_unique<TaeTextFormatterWin>(FDPIHelper);
  FTextFormatter->SetTagFormatting(Resource.Editable());
  FTextScrollData = std::make_shared<ThxTextScrollingData>();
  FTextureScrollData = std::make_shared<ThxTextScrollingData>();
}

ThxTextSharedData::~ThxTextSharedData() = default;

// The old text leaves through the parameter after the swap. Events, input manager and formatter
// are not touched here; ThxTextResource::ReplaceTextData sees to them.
std::unique_ptr<TaeTextData> ThxTextSharedData::ReplaceTextData(std::unique_ptr<TaeTextData> NewTextData) {
  std::swap(FTextData, NewTextData);
  return NewTextData;
}

// Covers what decides the layout: hint use, format size, formatter settings and the text. Caret,
// selection and render scale are left out, so moving the caret does not change it.
uint32_t ThxTextSharedData::TextDataHash() const {
  uint32_t hash = kFNV1aOffsetBasis;
  HashByte(FUsingHint, hash);
  FFormatDims.UpdateFNVHash(hash);
  FTextFormatter->UpdateSettingsFNVHash(hash);
  FTextData->UpdateFNVHash(hash);
  return hash;
}

// Takes in what TextDataHash covers and adds what only alters the picture, such as the soft caret,
// selection, highlighted style, scale and clip. A new input that affects the picture has to be
// added here, or a change of it will not show in the hash.
uint32_t ThxTextSharedData::InputHash() const {
  uint32_t hash = kFNV1aOffsetBasis;
  HashByte(FUsingHint, hash);
  HashByte(FPaintSoftCaret, hash);
  HashRectF(FSoftCaretRect, hash);
  HashByte(FHideSelection, hash);
  HashBytes(&FHighlightTemplateStyle, 4, hash);
  HashBytes(&FLastPrepareRequestScale, 4, hash);
  HashRectF(FPrepReqInternalClip, hash);
  HashByte(FInEditMode, hash);
  HashByte(FWantTextClipping, hash);
  FFormatDims.UpdateFNVHash(hash);
  FTextData->UpdateFNVHash(hash);
  FTextFormatter->UpdateSettingsFNVHash(hash);
  // The selection is asked for only when the text is laid out; until then -1 and -1 are hashed in
  // its place.
  int32_t first = -1, last = -1;
  if (FTextFormatter->Formatted()) FTextFormatter->GetSelectionCharsForRenderer(first, last);
  HashBytes(&first, 4, hash);
  HashBytes(&last, 4, hash);
  return hash;
}

// Copies the text and the formatter's settings into the objects already here, so pointers to them,
// such as those of the input manager, stay good and Src stays whole.
void ThxTextSharedData::Assign(const ThxTextSharedData& Src, bool KeepSpellingAttributes) {
  if (&Src == this) return;
  CopyInputs(Src);
  CopyOutputs(Src);
  FTextData->Assign(*Src.FTextData, KeepSpellingAttributes);
  FTextFormatter->AssignSettings(*Src.FTextFormatter);
}

// Moves the text and the formatter over instead of copying them. Src is left with null for both
// and must not be asked for its text, formatter or hashes afterwards.
void ThxTextSharedData::Take(ThxTextSharedData& Src) {
  if (&Src == this) return;
  CopyInputs(Src);
  CopyOutputs(Src);
  FTextData = std::move(Src.FTextData);
  FTextFormatter = std::move(Src.FTextFormatter);
}

void ThxTextSharedData::CopyInputs(const ThxTextSharedData& Src) {
  FUsingHint = Src.FUsingHint;
  FInEditMode = Src.FInEditMode;
  FFormatDims = Src.FFormatDims;
  FElementDims = Src.FElementDims;
  FScreenDims = Src.FScreenDims;
  FPaintSoftCaret = Src.FPaintSoftCaret;
  FSoftCaretRect = Src.FSoftCaretRect;
  FHideSelection = Src.FHideSelection;
  FHighlightTemplateStyle = Src.FHighlightTemplateStyle;
  FLastPrepareRequestScale = Src.FLastPrepareRequestScale;
  FPrepReqInternalClip = Src.FPrepReqInternalClip;
  FWantTextClipping = Src.FWantTextClipping;
  WasFormatted = Src.WasFormatted;
  TextPosFirst = Src.TextPosFirst;
  TextPosLast = Src.TextPosLast;
  // The pointer is copied, not the object, so both sides follow the same scrolling state.
  FTextScrollData = Src.FTextScrollData;
  // A clone is made only where no texture scroll data exists yet. It is separate from the live
  // object, so later scrolling does not reach it.
  if (!FTextureScrollData && FTextScrollData) FTextureScrollData = FTextScrollData->Clone();
}

// Takes over the results of the last render: sizes, clip, scale, texture and the normalizing
// factors with their hashes. After Assign on a resource, ResetAfterAssign marks the copied picture
// as stale.
void ThxTextSharedData::CopyOutputs(const ThxTextSharedData& Src) {
  FLastElementDims = Src.FLastElementDims;
  FLastScreenDims = Src.FLastScreenDims;
  FLastRenderRasterRect = Src.FLastRenderRasterRect;
  FLastUnclippedRasterRect = Src.FLastUnclippedRasterRect;
  FLastRenderWasClipped = Src.FLastRenderWasClipped;
  FLastTextFormatBounds = Src.FLastTextFormatBounds;
  FLastVisibleLineCount = Src.FLastVisibleLineCount;
  FRenderedScale = Src.FRenderedScale;
  FRenderedInternalClip = Src.FRenderedInternalClip;
  FWidth = Src.FWidth;
  FHeight = Src.FHeight;
  FTexture = Src.FTexture;
  FInputCaretDims = Src.FInputCaretDims;
  FFractionalDimOffset = Src.FFractionalDimOffset;
  FNormalizeHashValid = Src.FNormalizeHashValid;
  FNormalizeHash = Src.FNormalizeHash;
  FNormalizeAdjustFactor = Src.FNormalizeAdjustFactor;
  FNormalizeTHashValid = Src.FNormalizeTHashValid;
  FNormalizeTHash = Src.FNormalizeTHash;
  FNormalizeTAdjustFactor = Src.FNormalizeTAdjustFactor;
  // The scroll state the texture was drawn with goes along with the texture, and replaces a clone
  // made in CopyInputs.
  FTextureScrollData = Src.FTextureScrollData;
}

// The size limit is part of the hash, so a factor found for a maximum of 40 is not taken for one
// found with 60.
uint32_t ThxTextSharedData::GetNormalizeHash(int32_t MaxPointSize) const {
  uint32_t hash = TextDataHash();
  HashBytes(&MaxPointSize, 4, hash);
  return hash;
}

// Flag, hash and factor are set together, so a factor marked valid always has the hash it was
// stored with. SetNormalizeTHash keeps a second, independent set.
void ThxTextSharedData::SetNormalizeHash(uint32_t Value, float AdjustFactor) {
  FNormalizeHashValid = true;
  FNormalizeHash = Value;
  FNormalizeAdjustFactor = AdjustFactor;
}

void ThxTextSharedData::SetNormalizeTHash(uint32_t Value, float AdjustFactor) {
  FNormalizeTHashValid = true;
  FNormalizeTHash = Value;
  FNormalizeTAdjustFactor = AdjustFactor;
}

// The formatter is given the same helper at once, so the two do not work with different DPI
// values.
void ThxTextSharedData::SetDPIHelper(IhxDPIHelperPtr Value) {
  FDPIHelper = std::move(Value);
  FTextFormatter->SetDPIHelper(FDPIHelper);
}

// ---- Construction ------------------------------------------------------------------

ThxTextResource::ThxTextResource(const std::u16string& UID) {
  SetResourceType(rtText);
  // This comes before the shared data, whose constructor reads the helper and builds its formatter
  // with it.
  FDPIHelper = ThxDPIHelper::Create();
  FSharedData = std::make_unique<ThxTextSharedData>(*this);
  FRenderLock = std::make_unique<ThxCriticalSection>();
  FHintTextData = std::make_unique<TaeTextData>();
  FInputManager = std::make_unique<TaeInputManager>(FDPIHelper);
  // The manager works on the text and formatter owned by the shared data. If either is replaced it
  // must be pointed at the new one, and it is detached before they are destroyed.
  FInputManager->Attach(FSharedData->TextData(), FSharedData->TextFormatter(), false);
  BindInputManagerEvents();
  FInputManager->SetProcessClipboardShortcuts(true);
  FInputManager->SetDragPixelThreshold({6, 6});
  FDropHandler = std::make_unique<TaeDropHandler>(*FInputManager);
  FHintText = std::u16string(u"Double click to edit") + u" " + u"text";
  if (!UID.empty()) SetUID(UID);
}

ThxTextResource::~ThxTextResource() {
  // The render thread and the timer are ended before any of the data is taken down.
  CloseThreadRenderer();
  FThreadTimer.reset();
  // The live data goes first, while the resource it forwards to is whole;
  // the input manager lets go of the text before the text goes.
  FRetiredData.clear();
  FResourceData.reset();
  // The drop handler was built on a reference to the input manager, so it goes first.
  FDropHandler.reset();
  FInputManager->Detach();
  FInputManager.reset();
  RTFParser.reset();
  FHintTextData.reset();
  FSharedData.reset();
  FThreadSharedDataIn.reset();
  FThreadSharedDataOut.reset();
  FTransHintFormatter.reset();
  FRenderLock.reset();
}

void ThxTextResource::RegisterResourceClass() {
  RegisterClass(rtText, [](const std::u16string& UID) { return std::make_unique<ThxTextResource>(UID); });
}

// The handlers capture this. That holds because the resource owns the manager and destroys it in
// its own destructor.
void ThxTextResource::BindInputManagerEvents() {
  TaeInputManager& im = *FInputManager;
  im.OnForceInvalidate = [this](TaeInputManager&) { NotifyChanged(false); };
  im.OnCaretMove = [this](TaeInputManager&) {
    // While another key press is waiting, or without focus in edit mode, a caret move causes no
    // repaint and no spelling request. The selection handler below follows the same rule.
    if (TypingAhead() || !EditableAndFocused()) return;
    CaretChanged();
    NotifyLiveSpell(false);
  };
  im.OnSelChange = [this](TaeInputManager&) {
    if (TypingAhead() || !EditableAndFocused()) return;
    NotifyChanged(false);
    NotifyLiveSpell(false);
  };
  im.OnTextChange = [this](TaeInputManager&) { TextEdited(); };
  im.SetDragBeginner(this);
  im.OnDragSelection = [this](TaeInputManager&) {
    if (ThxShowController* controller = ShowController()) controller->SetWantDragResource(this);
  };
  im.OnBeforeCompleteTextDataInsert = [this](TaeInputManager&) { InvalidateTextStyles(); };
  im.OnSpellDialogEnsureVisible = [this](TaeInputManager&) {
    ThxSlideElement* element = Element();
    ThxSlide* slide = element ? element->Slide() : nullptr;
    ThxPresentation* presentation = slide ? slide->Presentation() : nullptr;
    if (!presentation) return;
    // Slide numbers start at 1 and list indexes at 0, so the slide at index 2 is number 3.
    const int number = presentation->SlideList().IndexOf(slide) + 1;
    // The current slide is set only when it differs, so a dialog that stays on one slide does not
    // switch to it again and again.
    if (presentation->CurrentSlideNum() != number) presentation->SetCurrentSlideNumLow(number);
  };
  im.OnGetEditorScreenBounds = [this](TaeInputManager&, ThxRectF& Bounds) {
    // Without an element Bounds keeps the value the manager passed in.
    if (ThxSlideElement* element = Element()) {
      const ThxVectorRectF dims = element->ScreenDims();
      Bounds = ThxRectF(dims.Left, dims.Top, dims.Right(), dims.Bottom());
    }
  };
  im.OnTranslateEditorPointToScreen = [this](TaeInputManager&, ThxPointF& Point) {
    if (ThxSlideElement* element = Element())
      if (ThxElementPainter* painter = element->ForegroundPainter()) painter->ResourceToScreen(Point);
  };
  im.OnShouldCenterCaretLine = [](TaeInputManager& Sender) { Sender.SpellDialogEnsureVisible(); };
  im.OnForceInvalidateSpelling = [this](TaeInputManager&) { NotifyLiveSpell(true); };
}

// The parser is made on first use. RTF and SetRTF call this with the text lock held, so two
// threads cannot both create it.
TaeRTFParser& ThxTextResource::Parser() {
  if (!RTFParser) RTFParser = std::make_unique<TaeRTFParser>();
  return *RTFParser;
}

// ---- Locking -----------------------------------------------------------------------

void ThxTextResource::Lock() {
  // The resource data is locked before the own lock, and ReleaseHold lets go in the reverse order.
  // The pointer is fetched once, because the current data may be another object by the time of the
  // unlock.
  std::shared_ptr<ThxTextResourceData> data = CurrentData();
  if (data) data->Lock();
  ThxShowResource::Lock();
  // The hold is recorded only once the own lock is taken, as that lock guards the list. Nested
  // locks add one entry each.
  FHolds.push_back({std::move(data)});
}

bool ThxTextResource::TryLock() {
  std::shared_ptr<ThxTextResourceData> data = CurrentData();
  // A failed try leaves nothing locked and records no hold, so the caller must not call UnLock
  // after it.
  if (data && !data->TryLock()) {
    LetGoOfData(std::move(data));
    return false;
  }
  if (!ThxShowResource::TryLock()) {
    // The data was already locked at this point and has to be given back, or it would stay locked
    // without a hold to release it.
    if (data) data->UnLock();
    LetGoOfData(std::move(data));
    return false;
  }
  FHolds.push_back({std::move(data)});
  return true;
}

void ThxTextResource::UnLock() { ReleaseHold(); }

void ThxTextResource::ReleaseHold() {
  // Read the hold while the own lock is still ours: only its holder
  // touches the list.
  std::shared_ptr<ThxTextResourceData> data;
  // The newest hold is released first, which matches nested calls: after two locks, the first
  // unlock takes the second entry.
  if (!FHolds.empty()) {
    data = std::move(FHolds.back().Data);
    FHolds.pop_back();
  }
  ThxShowResource::UnLock();
  // The hold's copy kept the data alive, also when it was replaced since.
  if (data) data->UnLock();
  // The pointer is given up only after the unlock. Dropping the last one earlier could destroy the
  // data while its lock is held.
  LetGoOfData(std::move(data));
}

// ---- Overrides of the show resource ------------------------------------------------

namespace {

// Brackets the processing of an undo action in the object's log state, also
// when the action raises.
class ThxProcessUndoScope {
 public:
  explicit ThxProcessUndoScope(ThxUndoLogState& State) : FState(State) { FState.BeginProcessUndoAction(); }
  // Destructors are noexcept by default, and an exception from EndProcessUndoAction would then end
  // the program. This lets it reach the caller, as long as no other exception is already on its
  // way.
  ~ThxProcessUndoScope() noexcept(false) { FState.EndProcessUndoAction(); }
  ThxProcessUndoScope(const ThxProcessUndoScope&) = delete;
  ThxProcessUndoScope& operator=(const ThxProcessUndoScope&) = delete;

 private:
  ThxUndoLogState& FState;
};

}  // namespace

bool ThxTextResource::UndoAction(const IhxUndoActionPtr& Action) {
  // The scope is open during the whole action, so TextEdited can tell a text change made by undo
  // from one made by the user and adds no master override for it.
  ThxProcessUndoScope scope(UndoLogState());
  if (ThxShowResource::UndoAction(Action)) return true;
  // The base class is offered the action first. What it does not handle goes to the input manager,
  // but only when the action is of the manager's kind.
  return IsInputManagerUndoAction(Action) && FInputManager->Undo(Action);
}

bool ThxTextResource::RedoAction(const IhxUndoActionPtr& Action) {
  ThxProcessUndoScope scope(UndoLogState());
  if (ThxShowResource::RedoAction(Action)) return true;
  return IsInputManagerUndoAction(Action) && FInputManager->Redo(Action);
}

void ThxTextResource::InitUndoStackInfo(const IhxUndoStackPtr& UndoStack) {
  ThxShowResource::InitUndoStackInfo(UndoStack);
  // The input manager puts its typing steps on the same stack under this resource's ID, which
  // keeps text edits in sequence with the object's other changes.
  FInputManager->SetUndoStack(UndoStack, UndoObjectID());
}

void ThxTextResource::ElementChanged() {
  ThxShowResource::ElementChanged();
  // A controller's DPI helper replaces the one made in the constructor. Without a controller, or
  // when it has no helper, the current one stays.
  if (ThxShowController* controller = ShowController())
    if (controller->DPIHelper()) SetDPIHelper(controller->DPIHelper());
}

// Only the identity goes into this hash. An edit of the text does not change it; TextDataHash
// covers the content.
void ThxTextResource::HashData(uint32_t& Hash) { HashString(UID(), Hash); }

void ThxTextResource::CheckPrepared() {
  ThxTextLock lock(this);
  // LastRenderClipped takes the same lock again, so the resource lock must allow nesting on one
  // thread. An unclipped picture is complete and is kept.
  if (!LastRenderClipped()) return;
  SetPrepared(false);
  if (FResourceData) FResourceData->SetTextureValid(false);
}

bool ThxTextResource::LastRenderClipped() {
  ThxTextLock lock(this);
  return FResourceData && LastRenderClippedLow();
}

void ThxTextResource::BeginDrag() {
  // The controller's mouse change is closed before the drag begins, while a controller is still
  // there to be told.
  if (ThxShowController* controller = ShowController()) controller->MouseChangeEnd();
  FInputManager->DoDrag();
}

void ThxTextResource::FontFallbacksChanged() {
  ThxShowResource::FontFallbacksChanged();
  {
    ThxTextLock lock(this);
    FSharedData->TextFormatter().InvalidateFormatting();
    // Widths measured with the old fallback fonts would otherwise be used again in the new layout.
    FSharedData->TextFormatter().ClearMeasurementCache();
  }
  NotifyChanged(true);
  InvalidateTextStyles();
}

// Passes the drag to the registered starter, with the manager's ID written as text. Without a
// starter nothing happens.
void ThxTextResource::BeginAdvEditTextDrag(const std::u16string& PlainText, const std::u16string& RTFText,
                                           uint64_t InputManagerID) {
  const ThxTextDragStarter starter = Registered(gTextDragStarter);
  if (starter) starter(PlainText, RTFText, TaeInputManager::SourceIDToText(InputManagerID));
}

// ---- Copying and rows --------------------------------------------------------------

void ThxTextResource::ResetAfterAssign() {
  ThxTextSharedData& shared = *FSharedData;
  shared.TextFormatter().InvalidateFormatting();
  // The scales and the clip may have come over from the source. They are cleared so that its last
  // render is not taken for one of this resource.
  shared.FRenderedScale = 0;
  shared.FLastPrepareRequestScale = 0;
  shared.FPrepReqInternalClip = TRectF();
  SetPrepared(false);
  // The mark -2 makes the next UpdateTextStyles differ from the stored revision and apply every
  // style default, whatever its own revision.
  FLastRevision = -2;
  if (FResourceData) {
    FResourceData->SetTextureValid(false);
    FResourceData->SetTextureValue(nullptr);
    FResourceData->SetPreparedLow(false);
  }
}

void ThxTextResource::Assign(ThxShowResource* Src) {
  auto* source = dynamic_cast<ThxTextResource*>(Src);
  // A source that is not a text, or is this resource itself, gets only the base class's treatment;
  // locking the pair makes sense only for two different texts.
  if (!source || source == this) {
    ThxShowResource::Assign(Src);
    return;
  }
  {
    // Both resources are locked through one object, so that two threads assigning in opposite
    // directions do not each hold one and wait for the other.
    ThxBothResourcesLock lock(*this, *source);
    ThxShowResource::Assign(Src);
    FSharedData->Assign(*source->FSharedData, false);
    FHintTextData->Assign(*source->FHintTextData, false);
    FHintText = source->FHintText;
    ResetAfterAssign();
  }
  // The spelling attributes were not asked to be kept, so a new live check is requested, after
  // both locks are free.
  NotifyLiveSpell(true);
}

// Takes over only the formatter settings and the hint string. The text stays as it was, but it is
// reset for a new layout and new styles.
void ThxTextResource::AssignNoData(ThxShowResource* Src) {
  auto* source = dynamic_cast<ThxTextResource*>(Src);
  if (!source || source == this) return;
  ThxBothResourcesLock lock(*this, *source);
  FSharedData->TextFormatter().AssignSettings(source->FSharedData->TextFormatter());
  FHintText = source->FHintText;
  ResetAfterAssign();
}

namespace {

ThxField& RTFField(const std::vector<ThxDataSet*>& Rows) {
  // The text is expected in the second data set, so a list with fewer than two entries, or with
  // null in second place, raises an exception.
  if (Rows.size() < 2 || !Rows[1]) throw EArgumentOutOfRangeException();
  ThxField* field = Rows[1]->FieldByName(u"rtf");
  if (!field) throw Exception(u"Field 'rtf' not found");
  return *field;
}

}  // namespace

void ThxTextResource::Assign(TzvFileMgr* FileMgr, const std::vector<ThxDataSet*>& Src, bool MediaData,
                             ThxSQLDB* DB, const std::u16string& MediaPath, const std::u16string& MediaPathAlt) {
  if (MediaData) return;
  ThxTextLock lock(this);
  // The field is read before the base class assigns anything, so a missing row or field raises
  // while the resource is still unchanged.
  const std::u16string rtf = RTFField(Src).AsString();
  ThxShowResource::Assign(FileMgr, Src, MediaData, DB, MediaPath, MediaPathAlt);
  SetRTF(rtf);
}

void ThxTextResource::AssignTo(const std::vector<ThxDataSet*>& Src, bool MediaData, ThxSQLDB* DB,
                               ThxElementPainter* Painter) {
  if (MediaData) return;
  ThxTextLock lock(this);
  // As in loading, the field is found first, so nothing has been written when it is missing.
  ThxField& field = RTFField(Src);
  ThxShowResource::AssignTo(Src, MediaData, DB, Painter);
  field.SetAsString(RTF());
}

// ---- Text access -----------------------------------------------------------------------

void ThxTextResource::TextReplaced(bool SpellToo) {
  {
    // The lock covers only the formatter here; the notices below are sent after this block has let
    // go of it.
    ThxTextLock lock(this);
    FSharedData->TextFormatter().InvalidateFormatting();
  }
  if (SpellToo) NotifyLiveSpell(true);
  NotifyChanged(true);
}

std::u16string ThxTextResource::PlainText() {
  ThxTextLock lock(this);
  return FSharedData->TextData().TextPlain();
}

void ThxTextResource::SetPlainText(const std::u16string& Value) {
  {
    ThxTextLock lock(this);
    // An equal plain text returns early and keeps the formatting that is there. It also sends no
    // notice and asks for no spelling check.
    if (FSharedData->TextData().TextPlain() == Value) return;
    FSharedData->TextData().SetTextPlain(Value);
  }
  TextReplaced(true);
}

std::u16string ThxTextResource::GetText() {
  ThxTextLock lock(this);
  return FSharedData->TextData().Text();
}

std::u16string ThxTextResource::RTF() {
  ThxTextLock lock(this);
  return Parser().TextDataToRTF(FSharedData->TextData());
}

void ThxTextResource::SetRTF(const std::u16string& Value) {
  {
    ThxTextLock lock(this);
    // Read into a text of its own first, so that a text that does not
    // parse leaves the current one whole.
    TaeTextData parsed;
    Parser().RTFToTextData(Value, &parsed, nullptr, nullptr);
    FSharedData->TextData().Assign(parsed, true);
  }
  TextReplaced(true);
}

void ThxTextResource::SetTextFromBuilder(TaeTextBuilder& TextBuilder) { SetTextFromTextData(TextBuilder.TextData()); }

void ThxTextResource::SetTextFromTextData(const TaeTextData& TextData) {
  {
    ThxTextLock lock(this);
    // The content is copied into the existing text object, so the input manager's attachment stays
    // good. The caller keeps its own text.
    FSharedData->TextData().Assign(TextData, true);
  }
  TextReplaced(false);
}

void ThxTextResource::SetTextFromClipboard() {
  // Without text on the clipboard the current text stays, instead of being replaced by nothing.
  if (!TaeAdvEditClipboard::ValidTextEditorClipboardData()) return;
  bool isRTF = false;
  const std::u16string text = TaeAdvEditClipboard::GetClipboardText(false, isRTF);
  // RTF goes through SetRTF, which parses it apart and asks for a live spelling check. Plain text
  // is set directly and asks for none.
  if (isRTF) {
    SetRTF(text);
    return;
  }
  {
    ThxTextLock lock(this);
    FSharedData->TextData().SetTextPlain(text);
  }
  TextReplaced(false);
}

// Returns with the resource still locked. The caller must call UnLock when done, and must not use
// the reference after that.
TaeTextData& ThxTextResource::LockTextData() {
  Lock();
  return FSharedData->TextData();
}

std::unique_ptr<TaeTextData> ThxTextResource::ReplaceTextData(std::unique_ptr<TaeTextData> NewTextData) {
  // Null is refused before anything is touched, because the rest of the class uses the text
  // without testing for it.
  if (!NewTextData) throw Exception(u"A text resource needs a text data.");
  ThxTextLock lock(this);
  BindTextDataEvents(*NewTextData, *this);
  std::unique_ptr<TaeTextData> old = FSharedData->ReplaceTextData(std::move(NewTextData));
  // The manager still points at the old text, which now belongs to the caller. It is redirected
  // under the same lock, so no edit can land in the text being handed out.
  FInputManager->SetTextDataLow(&FSharedData->TextData());
  FSharedData->TextFormatter().InvalidateFormatting();
  return old;
}

bool ThxTextResource::IsEmptyText() {
  ThxTextLock lock(this);
  return FSharedData->TextData().IsEmptyText();
}

// The hint stands in only while an editable, unfocused text holds nothing: no paragraph at all, or
// a single empty one. Two empty paragraphs count as content. Shapes show no hint.
bool ThxTextResource::UsingHint() {
  ThxTextLock lock(this);
  if (!Editable() || FFocused || FHintText.empty()) return false;
  if (Element() && Element()->ElementType() == etShape) return false;
  const TaeTextData& text = FSharedData->TextData();
  return text.ParagraphCount() == 0 || (text.ParagraphCount() == 1 && text.Paragraph(0).EmptyParagraph());
}

bool ThxTextResource::AutoListLevelIndent() {
  ThxTextLock lock(this);
  return FSharedData->TextFormatter().AutoListLevelIndent();
}

void ThxTextResource::SetAutoListLevelIndent(bool Value) {
  {
    ThxTextLock lock(this);
    // An unchanged value returns before the layout is touched, so setting the same value again
    // costs no repaint.
    if (FSharedData->TextFormatter().AutoListLevelIndent() == Value) return;
    FSharedData->TextFormatter().SetAutoListLevelIndent(Value);
  }
  NotifyChanged(true);
}

float ThxTextResource::AutoListLevelMargin() {
  ThxTextLock lock(this);
  return FSharedData->TextFormatter().AutoListLevelMargin();
}

void ThxTextResource::SetAutoListLevelMargin(float Value) {
  {
    ThxTextLock lock(this);
    if (FSharedData->TextFormatter().AutoListLevelMargin() == Value) return;
    FSharedData->TextFormatter().SetAutoListLevelMargin(Value);
  }
  NotifyChanged(true);
}

// The first paragraph and its first run speak for the whole text. With no paragraph both arguments
// stay as passed in; with no run attributes only the paragraph's are filled.
void ThxTextResource::GetTextAttributesAsDefaults(TaeTextAttributes& SelTextAttribs,
                                                  TaeParagraphAttributes& SelParaAttribs) {
  ThxTextLock lock(this);
  const TaeTextData& text = FSharedData->TextData();
  if (text.ParagraphCount() == 0) return;
  const TaeRawParagraph& first = text.Paragraph(0);
  if (const TaeTextAttributes* run = first.GetFirstRunAttribute()) SelTextAttribs.Assign(*run);
  SelParaAttribs.Assign(first.ReadParagraphAttributes());
}

void ThxTextResource::InvalidateFormatting() {
  {
    ThxTextLock lock(this);
    FSharedData->TextFormatter().InvalidateFormatting();
  }
  NotifyChanged(true);
}

void ThxTextResource::Reformat() {
  {
    ThxTextLock lock(this);
    // A valid caret needs a laid-out text to stand in, so the layout is redone at once with the
    // selection kept. Otherwise marking it stale is enough.
    if (FInputManager->CaretValid())
      FInputManager->DoReformatKeepSelectionExt();
    else
      FSharedData->TextFormatter().InvalidateFormatting();
  }
  NotifyChanged(true);
}

void ThxTextResource::SetDPIHelper(IhxDPIHelperPtr Value) {
  // Null is ignored, so the helper from the constructor is never replaced by nothing.
  if (!Value) return;
  ThxTextLock lock(this);
  FDPIHelper = std::move(Value);
  // Manager and shared data switch under one lock, so no other holder of it sees them working with
  // different helpers.
  FInputManager->SetDPIHelper(FDPIHelper);
  FSharedData->SetDPIHelper(FDPIHelper);
}

void ThxTextResource::SetTextRenderCache(TaeRenderBitmapCache* Value) {
  FTextRenderCache = Value;
  if (FResourceData) FResourceData->SetTextRenderCache(Value);
}

// ---- Template styles of the text ----------------------------------------------------

int32_t ThxTextResource::ResolveTemplateStyleForText(int32_t ListLevel, int32_t ParaStyle, int32_t TemplateStyle) {
  // The text calls this through the event bound in BindTextDataEvents. Without an element there
  // are no styles to resolve against, and the number goes back unchanged.
  ThxSlideElement* element = Element();
  return element ? element->ResolveTemplateStyle(ListLevel, ParaStyle, TemplateStyle) : TemplateStyle;
}

void ThxTextResource::NewDefaultParagraph(TaeRawParagraph& Paragraph) {
  ThxSlideElement* element = Element();
  if (!element) return;
  ThxTextLock lock(this);
  const int32_t listLevel = Paragraph.ReadParagraphAttributes().ListLevel();
  // Resolving 0 for both styles leaves the choice to the element, by list level alone.
  Paragraph.SetTemplateStyleNo(element->ResolveTemplateStyle(listLevel, 0, 0));
  // The new paragraph takes the scale last used, so it does not stand out in size from text that
  // has been scaled to fit.
  Paragraph.SetScaleFactor(FLastScaleFactor);
  InvalidateTextStyles();
}

// ---- Editing ---------------------------------------------------------------------------

bool ThxTextResource::WantTextClipping() {
  ThxSlideElement* element = Element();
  if (!element) return false;
  // The question is about the slide's layout, so the slide is locked here and not the text.
  ThxScopedModelLock<ThxSlide> lock(element->Slide());
  return element->WantTextClipping();
}

// A resource without a controller is never editable; otherwise the display mode alone decides.
bool ThxTextResource::Editable() {
  ThxShowController* controller = ShowController();
  return controller && controller->DisplayMode() == dmEdit;
}

// Attribute changes go to the selection only while the text is focused with a valid caret. In
// every other case they apply to the whole text, as when the element is selected but not being
// edited.
TaeSetAttributesScope ThxTextResource::Scope() const {
  return FFocused && FInputManager->CaretValid() ? TaeSetAttributesScope::sasSelected
                                                 : TaeSetAttributesScope::sasAll;
}

// True when more typing is already waiting for this text. Event handlers then skip their notices
// and leave the refresh to the coming key.
bool ThxTextResource::TypingAhead() { return EditableAndFocused() && IsKeyDownPending(); }

bool ThxTextResource::CanFontSizeAdjust(int32_t Value) { return FInputManager->CanFontSizeAdjust(Scope(), Value); }

bool ThxTextResource::CanListLevelAdjust(int32_t Value) { return FInputManager->CanListLevelAdjust(Scope(), Value); }

void ThxTextResource::SetAttribute(TaeAttributeVar Attribute, const ThxVariant& Value) {
  ThxSlideAndResourceLock lock(*this);
  FInputManager->SetAttributeHi(Scope(), Attribute, Value, false);
  // The layout that keeps unchanged paragraphs kept those whose runs were
  // given a new font or style here: the designer showed the old look until
  // a new zoom laid the text out afresh. The whole text is laid out again.
  FSharedData->TextFormatter().InvalidateFormatting();
  // This follows the invalidation, so the new layout is a full one and the selection is put back
  // into it.
  if (FInputManager->CaretValid()) FInputManager->DoReformatKeepSelectionExt();
  NotifyChanged(true);
}

void ThxTextResource::SetAttributeDefaults(const TaeTextAttributes& SourceTextAttribs,
                                           const TaeParagraphAttributes& SourceParagraphAttributes,
                                           int32_t TemplateStyle) {
  ThxSlideAndResourceLock lock(*this);
  FInputManager->SetDefaultAttributes(SourceTextAttribs, SourceParagraphAttributes, TemplateStyle);
}

std::vector<int32_t> ThxTextResource::GetAttributesDefaultTemplateList() {
  ThxTextLock lock(this);
  return FInputManager->GetAttributesDefaultTemplateList();
}

std::unique_ptr<ThxInt32List> ThxTextResource::CreateSelectedTextStyleList() {
  return FInputManager->CreateSelectedTextStyleList(Scope());
}

void ThxTextResource::UpdateSelectionTextAttributes(TaeTextAttributes& SelTextAttribs,
                                                    TaeParagraphAttributes& SelParaAttribs) {
  FInputManager->UpdateSelectionAttributes(Scope(), SelTextAttribs, SelParaAttribs);
}

void ThxTextResource::InsertToken(const std::u16string& TokenCaption, const std::u16string& TokenGUID) {
  ThxSlideAndResourceLock lock(*this);
  FInputManager->InsertTag(TokenCaption, TokenGUID);
}

bool ThxTextResource::OverwriteMode() const { return FInputManager->OverwriteMode(); }

void ThxTextResource::SetOverwriteMode(bool Value) { FInputManager->SetOverwriteMode(Value); }

// Without focus the answer is false, even if the input manager still holds a selection of
// everything.
bool ThxTextResource::IsAllSelected() { return FFocused && FInputManager->IsAllSelected(); }

bool ThxTextResource::SelectionExists() {
  ThxTextLock lock(this);
  return FInputManager->SelectionExists();
}

// Locks like LockTextData: the resource stays locked until the caller calls UnLock.
TaeInputManager& ThxTextResource::LockInputManager() {
  Lock();
  return *FInputManager;
}

bool ThxTextResource::TextDataInputChangeUndoFlag() const { return FInputManager->TextDataInputChangeUndoFlag(); }

void ThxTextResource::ResetTextDataInputChangeUndoFlag() { FInputManager->ResetTextDataInputChangeUndoFlag(); }

bool ThxTextResource::InsertText(const std::u16string& Text) {
  // False means that the text was not taken, and nothing has been locked or changed. Without a
  // caret there is no place to insert it.
  if (!EditableAndFocused() || !FInputManager->CaretValid()) return false;
  ThxSlideAndResourceLock lock(*this);
  FInputManager->InsertText(true, Text, false);
  return true;
}

bool ThxTextResource::KeyDown(uint16_t& Key, ThxShiftState Shift) {
  if (!EditableAndFocused() || !FInputManager->CaretValid()) return false;
  ThxSlideAndResourceLock lock(*this);
  FInputManager->KeyDown(Key, Shift);
  // The key is passed by reference, and a key set to 0 counts as used up. Otherwise false tells
  // the caller that the key is still open for other handling.
  return Key == 0;
}

bool ThxTextResource::ContextMenu(const TPointF& /*Point*/, ThxMenuRef Popup) {
  if (!EditableAndFocused()) return false;
  std::u16string word;
  int32_t index = -1;
  {
    ThxTextLock lock(this);
    // Word and index are read together under the lock, so they belong to the same state of the
    // text. The controller is called after the block, without this lock.
    index = FInputManager->MisspelledWordIndexAtCaret();
    if (index < 0) return false;
    word = FInputManager->GetMisspelledWord(index);
  }
  if (ThxShowController* controller = ShowController())
    controller->MisspelledWordRightClicked(this, word, index, Popup);
  return true;
}

bool ThxTextResource::MouseDown(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor, const TPointF& Point) {
  if (!EditableAndFocused()) return false;
  ThxTextLock lock(this);
  // While the caret's style is highlighted, the double-click mark is removed, and the second click
  // reaches the manager as a plain press.
  const ThxShiftState shift = FHighlightCaretTemplateStyle ? ThxShiftState(Shift & ~platform::ssDouble) : Shift;
  FInputManager->MouseDown(MouseButtonOf(Button), shift, Point.X, Point.Y, Cursor);
  return true;
}

bool ThxTextResource::MouseMove(ThxShiftState Shift, const TPointF& Point, ThxCursor& Cursor) {
  if (!EditableAndFocused()) return false;
  ThxTextLock lock(this);
  FInputManager->MouseMove(Shift, Point.X, Point.Y, Cursor);
  return true;
}

bool ThxTextResource::MouseUp(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor, const TPointF& Point) {
  // Unlike press and move, a release needs no focus, so a press made before the focus was lost
  // still gets its end.
  if (!Editable()) return false;
  ThxTextLock lock(this);
  FInputManager->MouseUp(MouseButtonOf(Button), Shift, Point.X, Point.Y, Cursor);
  return true;
}

void ThxTextResource::Copy() {
  ThxTextLock lock(this);
  FInputManager->Copy();
}

void ThxTextResource::Cut() {
  ThxSlideAndResourceLock lock(*this);
  FInputManager->Cut();
}

void ThxTextResource::SelectAll() {
  ThxTextLock lock(this);
  FInputManager->SelectAll();
}

void ThxTextResource::Paste(bool ForcePlain) {
  ThxSlideAndResourceLock lock(*this);
  FInputManager->Paste(ForcePlain ? TaePasteFlag::pfPlain : TaePasteFlag::pfInternal);
}

bool ThxTextResource::DragOver(ThxDragDataRef Data, int32_t& Effect, const TPointF& Point) {
  // The reference is cast without a check, so callers must pass an IaeDropData or null. Null is
  // refused.
  auto* data = static_cast<IaeDropData*>(Data);
  if (!data) return false;
  ThxTextLock lock(this);
  TaeDragOperation operation = TaeDragOperation::None;
  const bool accepted = FDropHandler->DragOver(*data, Point, operation);
  // Effect is written even when the drop is not accepted; an operation left at None gives 0.
  Effect = DropEffect(operation);
  return accepted;
}

bool ThxTextResource::DragLeave() {
  ThxTextLock lock(this);
  FDropHandler->DragLeave();
  return true;
}

bool ThxTextResource::DragDrop(ThxDragDataRef Data, int32_t& Effect, const TPointF& Point) {
  auto* data = static_cast<IaeDropData*>(Data);
  if (!data) return false;
  ThxTextLock lock(this);
  TaeDragOperation operation = TaeDragOperation::None;
  // The handler is asked once more at the drop point, so the operation belongs to the final
  // position and not to the last move.
  FDropHandler->DragOver(*data, Point, operation);
  const bool dropped = FDropHandler->DragDrop(*data, Point);
  // An effect is reported only for a drop that took place. A failed move must not look like a
  // move, since a drag source usually deletes what it gave away.
  Effect = dropped ? DropEffect(operation) : 0;
  return dropped;
}

// ---- Spelling --------------------------------------------------------------------------

void ThxTextResource::DoFullSpellCheck(const IaeSpellerPtr& Speller) {
  if (!Speller || !SpellCheckedStyle(Element())) return;
  if (FSharedData->TextData().ParagraphCount() == 0) return;
  // Cleared on every way out of the modal check.
  struct TFlags {
    bool& A;
    bool& B;
    // FNoLiveSpellCheck makes DoLiveSpelling, ClearLiveSpelling and NotifyLiveSpell return at
    // once, so the live check does not disturb the marks while the dialog is open.
    TFlags(bool& a, bool& b) : A(a), B(b) { A = B = true; }
    ~TFlags() { A = B = false; }
  } flags(FNoLiveSpellCheck, FSpellCheckingDialog);
  {
    // The lock covers only the layout and is released before the dialog opens. Held throughout, it
    // would block every other user of the text until the dialog closed.
    ThxTextLock lock(this);
    TaeTextFormatterWin& formatter = FSharedData->TextFormatter();
    if (!formatter.Formatted()) formatter.Format(FSharedData->TextData(), FSharedData->FFormatDims);
  }
  IaeSpellerParserPtr parser = Speller->ParsingEngine_New(*FInputManager);
  if (parser) Speller->CheckParserDlg(*parser);
}

void ThxTextResource::DoLiveSpelling(const IaeSpellerPtr& Speller) {
  if (FNoLiveSpellCheck || !SpellCheckedStyle(Element())) return;
  ThxShowController* controller = ShowController();
  ThxScopedModelLock<ThxShowController> controllerLock(controller);
  // Opened before the text lock and therefore closed after it. The end of the update runs with the
  // text already free but the controller still locked.
  ThxScopedUpdate update(controller);
  ThxTextLock lock(this);
  // A text not drawn yet (the slide just loaded, or its text just set) is
  // laid out first: the check marks words by their laid-out runs.
  TaeTextFormatterWin& formatter = FSharedData->TextFormatter();
  if (!formatter.Formatted()) formatter.Format(FSharedData->TextData(), FSharedData->FFormatDims);
  FInputManager->SetLiveSpeller(Speller);
  FInputManager->DoLiveSpellcheck();
}

void ThxTextResource::ClearLiveSpelling() {
  if (FNoLiveSpellCheck) return;
  bool cleared = false;
  {
    ThxTextLock lock(this);
    cleared = FInputManager->ClearLiveSpelling();
    // Only a text that lost marks is laid out again, and the notice below says that its size
    // stayed the same.
    if (cleared) FInputManager->DoReformatExt(true);
  }
  if (cleared) NotifyChanged(false);
}

void ThxTextResource::NotifyLiveSpell(bool TextChanged) {
  // Only the focused text asks the controller for a live check, and none is asked for while the
  // dialog has switched it off.
  if (FNoLiveSpellCheck || !FFocused) return;
  if (ThxShowController* controller = ShowController()) controller->LiveSpellUpdate(TextChanged);
}

// ---- Tokens ----------------------------------------------------------------------------

bool ThxTextResource::ParseTokens() {
  // Without an element the method stops before FTokensInited is set, so the tokens still count as
  // not loaded.
  if (!Element()) return false;
  const IhxTokenDataPtr tokens = TokenDataOf(Presentation());
  int count = 0;
  {
    ThxTextLock lock(this);
    if (tokens) count = tokens->LoadFromTextData(UID(), &FSharedData->TextData());
  }
  // Set even when no token data exists or nothing was found: it records that the text has been
  // looked through, and the result tells whether it holds tokens.
  FTokensInited = true;
  return count > 0;
}

bool ThxTextResource::MergeTokens() {
  ThxTextLock lock(this);
  const IhxTokenDataPtr tokens = TokenDataOf(Presentation());
  // When nothing was merged the layout and the picture stay valid.
  if (!tokens || !tokens->MergeTokenTextData(UID(), FSharedData->TextData())) return false;
  // The picture is marked stale without a notice. The caller gets true and decides on the repaint.
  SetPrepared(false);
  if (FResourceData) FResourceData->SetTextureValid(false);
  FSharedData->TextFormatter().InvalidateFormatting();
  return true;
}

bool ThxTextResource::WantTokenAnimation() {
  if (!Element()) return false;
  const IhxTokenDataPtr tokens = TokenDataOf(Presentation());
  return tokens && tokens->WantAnimation(UID());
}

// ---- Focus and change notices ----------------------------------------------------------

void ThxTextResource::NotifyChanged(bool DimsChanged) {
  {
    // This comes before the early returns below, so the old picture is out of date even when no
    // notice is sent.
    ThxTextLock lock(this);
    SetPrepared(false);
    if (FResourceData) FResourceData->SetTextureValid(false);
  }
  // The next key press refreshes anyway.
  if (TypingAhead()) return;
  // Changes made while the text is being normalized are not announced, and without resource data
  // there is nobody to tell.
  if (FNormalizingText || !FResourceData) return;
  if (DimsChanged)
    FResourceData->DimsChanged();
  else
    FResourceData->Invalidate();
}

void ThxTextResource::TextEdited() {
  if (TypingAhead()) return;
  ThxSlideElement* element = Element();
  // An edit by the user marks the element's text as differing from its master, and only if that
  // mark is not there yet. Undo and redo must not add it, nor may a change while the hint is
  // showing.
  if (element && !UndoLogState().ProcessingUndoAction() && !UsingHint() && !(element->MasterOverrides() & mofText))
    element->AddMasterOverride(mofText);
  {
    ThxTextLock lock(this);
    // The stored caret rectangle belongs to the layout before the edit, so it is emptied.
    FSharedData->FInputCaretDims = ThxVectorRectF();
  }
  NotifyChanged(true);
  NotifyLiveSpell(true);
}

void ThxTextResource::SetFocused(bool Value) {
  // UsingHint depends on the focus, so its answer has to be taken before FFocused changes.
  // Afterwards the two states can be compared.
  const bool hintBefore = UsingHint();
  if (Value != FFocused) {
    FFocused = Value;
    // The focus alone changes nothing in the picture. A repaint is due only when a selection, a
    // highlighted style or the hint appears or goes.
    if (FInputManager->SelectionExists() || FHighlightCaretTemplateStyle || UsingHint() != hintBefore)
      NotifyChanged(false);
    ThxPresentation* presentation = Presentation();
    FInputManager->SetScrubExternalParagraphAttributes(presentation && presentation->PresentationType() == ptSong);
  }
  bool changed = false;
  {
    // Leaving the text hides paragraphs by the presentation's styles, whose
    // lock comes before the text's.
    ThxScopedModelLock<ThxPresentation> model(FFocused ? nullptr : Presentation());
    ThxTextLock lock(this);
    TaeTextFormatterWin& formatter = FSharedData->TextFormatter();
    if (FFocused && !FInputManager->CaretValid()) {
      // The layout may still be that of the hint. It is dropped before the caret is placed, or the
      // caret would get its position from the wrong text.
      if (hintBefore) formatter.InvalidateFormatting();
      FInputManager->CaretMoveToEnd();
    }
    if (FFocused) {
      FInputManager->UpdateTextFormatterParaIndex();
    } else {
      // With -1 no paragraph counts as the one being edited.
      formatter.SetActiveParaIndex(-1);
      // UpdateTextStyles leaves hidden paragraphs alone while the text has the focus, so what was
      // put off is done here. The layout is invalidated after it, as the hidden flags decide what
      // is laid out.
      UpdateHiddenParagraphs();
      formatter.InvalidateFormatting();
      changed = true;
    }
  }
  if (changed) NotifyChanged(true);
  CaretChanged();
}

void ThxTextResource::CaretChanged() {
  if (!FResourceData) return;
  // The style highlighted so far, with -1 for none. If it was 5 and the caret now stands in style
  // 7, the picture is redrawn; if the caret stays in 5, it is not.
  const int32_t highlighted = FSharedData->FHighlightTemplateStyle;
  // A soft caret is painted into the picture itself, so each move of it needs a repaint.
  bool repaint = FSoftCaret;
  if (FHighlightCaretTemplateStyle)
    repaint = repaint || FInputManager->CaretTextAttributes().TemplateStyle() != highlighted;
  else
    repaint = repaint || highlighted != -1;
  if (repaint) NotifyChanged(false);
  // An unfocused text may need the repaint above, but the controller hears of the caret only from
  // the text being edited.
  if (!FFocused) return;
  if (ThxShowController* controller = ShowController()) controller->CaretChanged();
}

}  // namespace zv
