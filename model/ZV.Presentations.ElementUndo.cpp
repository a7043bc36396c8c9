// ThxSlideElement: replaying its own undo actions. The logging side
// (ZV.Presentations.ElementLogging.cpp and the setters) stores each change
// as a property-set action tagged "se-undo-action"; here each id is
// applied back in one direction or the other while nothing is logged. The
// action check and the replay frame that slides share live here too.
#include "ZV.Presentations.h"
#include "ZV.Presentations.Resources.h"
#include "ZV.ShowController.h"

namespace zv {
namespace {

// The id stored under this name picks the branch in ApplyUndoAction, so an action that lacks it
// reads as empty text, matches no branch and is answered with false.
const std::u16string kUndoActionId = u"se-undo-action";
// ClearResource and SwapResource meet only through this key in the action's object dictionary.
// Whatever is stored under it must be a ThxActionOwnedResource, because SwapResource casts the
// entry without checking its type.
const std::u16string kResourceObj = u"se-newresource-obj";

// An element resource kept by an action while no painter holds it; freed
// with the action unless a painter took it back first. It may hold none
// (the layer had no resource of its own), so that the swap still runs.
struct ThxActionOwnedResource {
  explicit ThxActionOwnedResource(ThxShowResource* aResource) : Resource(aResource) {
    // The flag is set for as long as this holder points at the resource: it goes on here and comes
    // off in Release.
    if (Resource) Resource->SetOwnedByUndoAction(true);
  }
  // Deleting null does nothing, which covers a holder that began empty as well as one whose
  // resource was released.
  ~ThxActionOwnedResource() { delete Resource; }
  // Two copies would both delete the same resource, so the holder can only be shared by pointer.
  ThxActionOwnedResource(const ThxActionOwnedResource&) = delete;
  ThxActionOwnedResource& operator=(const ThxActionOwnedResource&) = delete;
  ThxShowResource* Release() {
    ThxShowResource* taken = Resource;
    Resource = nullptr;
    if (taken) taken->SetOwnedByUndoAction(false);
    return taken;
  }
  ThxShowResource* Resource;
};

// A missing property reads as Default. Where absence has to reject the action, the caller tests
// Contains first.
bool BoolValue(IhxUndoActionPropSet& Action, const std::u16string& Name, bool Default) {
  return Action.PropSet().GetPropertyValue(Name, ThxVariant::Bool(Default)).ToBoolean();
}

// Lets the painter's own resource go without freeing it; null when the
// painter holds none of this element's.
ThxShowResource* DetachOwnResource(ThxElementPainter& Painter) {
  ThxShowResource* own = Painter.OwnResource();
  // A resource that names another element stays with the painter untouched, since this element's
  // action must not come to own it.
  if (!own || own->Element() != Painter.Element()) return nullptr;
  // A resource that no longer names the element is not freed by the painter.
  own->SetElement(nullptr);
  Painter.SetResource(nullptr);
  return own;
}

}  // namespace

// Each mismatch throws instead of answering false: a null action, another object's id, an action
// without a property set, or one of the wrong kind. False stays reserved for an action that
// belongs here but has an unknown id or incomplete data.
std::shared_ptr<IhxUndoActionPropSet> CheckedUndoAction(const IhxUndoActionPtr& Action, const TGUID& ObjectID,
                                                        bool (*IsKind)(const IhxUndoActionPtr&)) {
  if (!Action || !(Action->UndoObjectID() == ObjectID)) throw Exception("Incorrect undo object");
  auto propSet = std::dynamic_pointer_cast<IhxUndoActionPropSet>(Action);
  if (!propSet || !IsKind(Action)) throw Exception("Incorrect undo object");
  return propSet;
}

// Keeps the begin and end of the replay state paired when Replay throws. Without the end call in
// the handler the state would stay in replay after a failed action.
bool ReplayUndoAction(ThxUndoLogState& State, const std::function<bool()>& Replay) {
  State.BeginProcessUndoAction();
  try {
    const bool done = Replay();
    State.EndProcessUndoAction();
    return done;
  } catch (...) {
    State.EndProcessUndoAction();
    throw;
  }
}

// The element and its base come first, then the painters in the order shape, foreground,
// background. The first match ends the search, and painters that are missing or hold no resource
// of their own are skipped.
bool ThxSlideElement::FindUndoObject(const TGUID& ID, IhxUndoAwareObject*& UndoAwareObject) {
  if (ThxBeginEndUndoObject::FindUndoObject(ID, UndoAwareObject)) return true;
  for (ThxElementPainter* painter : {FShapePainter.get(), FForegroundPainter.get(), FBackgroundPainter.get()})
    if (painter && painter->OwnResource() && painter->FindUndoObject(ID, UndoAwareObject)) return true;
  return false;
}

void ThxSlideElement::InitUndoStackInfo(const IhxUndoStackPtr& UndoStack) {
  ThxBeginEndUndoObject::InitUndoStackInfo(UndoStack);
  for (ThxElementPainter* painter : {FShapePainter.get(), FForegroundPainter.get(), FBackgroundPainter.get()})
    if (painter && painter->OwnResource()) painter->OwnResource()->InitUndoStackInfo(UndoStack);
}

std::shared_ptr<IhxUndoActionPropSet> ThxSlideElement::CheckUndoAction(const IhxUndoActionPtr& Action) const {
  return CheckedUndoAction(Action, FUndoObjectID, IsActionFromSlideElement);
}

bool ThxSlideElement::UndoAction(const IhxUndoActionPtr& Action) { return ProcessUndoAction(Action, false); }

bool ThxSlideElement::RedoAction(const IhxUndoActionPtr& Action) { return ProcessUndoAction(Action, true); }

// Undo and redo share this frame and differ only in the flag. An action the base class handles
// returns early, before the kind check, the slide lock and the call to Changed.
bool ThxSlideElement::ProcessUndoAction(const IhxUndoActionPtr& Action, bool Redo) {
  return ReplayUndoAction(*FUndoLogState, [&] {
    if (Redo ? ThxBeginEndUndoObject::RedoAction(Action) : ThxBeginEndUndoObject::UndoAction(Action)) return true;
    // Throws for a foreign action, and ReplayUndoAction then ends the replay state before passing
    // the exception on.
    std::shared_ptr<IhxUndoActionPropSet> action = CheckUndoAction(Action);
    ThxScopedModelLock<ThxSlide> lock(Slide());
    const bool done = ApplyUndoAction(*action, Redo);
    if (done) Changed();
    return done;
  });
}

// Answers false when the id is unknown or required data is missing. Those checks stand before the
// first change in their branch, so a rejected action leaves the element as it was.
bool ThxSlideElement::ApplyUndoAction(IhxUndoActionPropSet& Action, bool Redo) {
  ThxPropertySet& values = Action.PropSet();
  const std::u16string id = values.GetPropertyValue(kUndoActionId, ThxVariant::Text(u"")).ToString();
  // Completes property names for the actions that store both states, so an undo of "se-focus"
  // reads "se-focused-before" and a redo reads "se-focused-after".
  const std::u16string after = Redo ? u"after" : u"before";
  if (id == u"spc-stylepropchange") {
    if (Redo) {
      // The new value also supplies the field type, which UndoStyleChange needs too, so both
      // directions reject an action without it.
      ThxPropertyValue* newValue = values.Field(u"spc-styleprop-newvalue");
      if (!newValue || !values.Contains(u"spc-styleprop-section")) return false;
      SetStylePropertyValueLow(values.GetPropertyValue(u"spc-styleprop-section", {}).ToString(),
                               values.GetPropertyValue(u"spc-styleprop-field", {}).ToString(),
                               newValue->AsVariant(), newValue->FieldType());
      return true;
    }
    return UndoStyleChange(Action);
  }
  if (id == u"se-focus") {
    if (!values.Contains(u"se-focused-" + after)) return false;
    SetFocused(BoolValue(Action, u"se-focused-" + after, false));
    return true;
  }
  if (id == u"se-select") {
    if (!values.Contains(u"se-selected-" + after)) return false;
    SetSelected(BoolValue(Action, u"se-selected-" + after, false));
    return true;
  }
  if (id == u"se-nil-resource") return SwapResource(Action);
  if (id == u"se-setmasteroverride") {
    ThxPropertyValue* stored = values.Field(u"se-ma-" + after);
    // The type is checked before GetPropSet is used, because the stored override must itself be a
    // property set to replace the "Overrides" section.
    if (!stored || stored->FieldType() != dtPropSet) return false;
    FStyleProperties->AssignPropertySetToSection(*stored->GetPropSet(), u"Overrides");
    return true;
  }
  if (id == u"se-set-position" || id == u"se-set-position-low") {
    float x, y, w, h;
    if (!ReadActionRect(Action, u"pos-" + after + u"-", x, y, w, h)) return false;
    if (id == u"se-set-position") {
      SetPosition(x, y, w, h);
    } else {
      // This variant calls DimsChanged itself after the low-level setter, while the branch above
      // leaves everything to SetPosition.
      SetPositionLow(x, y, w, h);
      DimsChanged();
    }
    return true;
  }
  if (id == u"se-log-properties") {
    // The copy taken before the change is the undo state, the one after it
    // the redo state; the other half of the pair has nothing to do.
    if (!values.Contains(u"lp-before")) return false;
    if (BoolValue(Action, u"lp-before", false) == Redo) return true;
    RestoreSectionProperties(Action);
    return true;
  }
  if (id == u"se-set-hidden") {
    if (!values.Contains(u"value")) return false;
    // Only the new state is stored and undo takes its opposite: with value true, redo hides the
    // element and undo shows it.
    const bool value = BoolValue(Action, u"value", false);
    SetHidden(Redo ? value : !value);
    return true;
  }
  if (id == u"se-child-add-or-remove") {
    // One action kind covers adding and removing. With element-removed true, undo adds the child
    // and redo removes it; with false, undo removes it and redo adds it.
    auto child = Action.ObjectRefDictionary().find(u"child-element");
    if (child == Action.ObjectRefDictionary().end() || !values.Contains(u"element-removed")) return false;
    auto* element = static_cast<ThxSlideElement*>(child->second);
    if (BoolValue(Action, u"element-removed", false) != Redo)
      AddChildElement(element);
    else
      RemoveChildElement(element);
    return true;
  }
  if (id == u"se-set-master-element-low") return ApplyMasterElement(Action, Redo);
  if (id == u"se-setchangedproperties") {
    if (!values.Contains(u"se-cp-before")) return false;
    // As with the logged properties, the copy marked "before" serves undo only and the other
    // serves redo only; the half that does not apply still counts as done.
    if (BoolValue(Action, u"se-cp-before", false) == Redo) return true;
    const std::u16string section = values.GetPropertyValue(u"se-cp-field", ThxVariant::Text(u"")).ToString();
    for (const std::u16string mark : {u"@changed", u"@mofChanged"}) {
      // A mark that was set is written back, creating the section if needed. One that was not set
      // is removed, and only from a section that already exists, so no empty section appears.
      if (BoolValue(Action, mark, false))
        FStyleProperties->Field(section, true, dtPropSet)->GetPropSet()->SetPropertyValue(mark, dtBoolean,
                                                                                          ThxVariant::Bool(true));
      else if (ThxPropertySet* own = OwnSection(section))
        own->Remove(mark);
    }
    return true;
  }
  return false;
}

bool ThxSlideElement::UndoStyleChange(IhxUndoActionPropSet& Action) {
  ThxPropertySet& values = Action.PropSet();
  ThxPropertyValue* newValue = values.Field(u"spc-styleprop-newvalue");
  if (!values.Contains(u"spc-styleprop-section") || !newValue) return false;
  const std::u16string section = values.GetPropertyValue(u"spc-styleprop-section", {}).ToString();
  const std::u16string field = values.GetPropertyValue(u"spc-styleprop-field", {}).ToString();
  ThxPresentation* presentation = Presentation();
  // The guards unwind in reverse order: the slide, presentation and controller updates end first,
  // and the lock is released last.
  ThxScopedModelLock<ThxPresentation> lock(presentation);
  ThxScopedUpdate controllerUpdate(ShowController());
  ThxScopedUpdate presentationUpdate(presentation);
  ThxScopedUpdate slideUpdate(Slide());
  ThxVariant value;
  if (BoolValue(Action, u"spc-styleprop-valueexisted", false)) {
    value = values.GetPropertyValue(u"spc-styleprop-oldvalue", {});
  } else {
    // The element's own entry has to go before the read below, or GetStylePropertyValue could
    // answer with the very value being undone.
    if (ThxPropertySet* own = OwnSection(section)) own->Remove(field);
    value = GetStylePropertyValue(section, field);
  }
  SetStylePropertyValueLow(section, field, value, newValue->FieldType());
  return true;
}

bool ThxSlideElement::ApplyMasterElement(IhxUndoActionPropSet& Action, bool Redo) {
  auto& refs = Action.ObjectRefDictionary();
  auto old = refs.find(u"old-master-element");
  // The old master entry is required even for redo, as the sign of a complete action. A missing
  // new entry is accepted and means that redo leaves the element without a master.
  if (old == refs.end()) return false;
  auto next = refs.find(u"new-master-element");
  FMasterElement = static_cast<ThxSlideElement*>(Redo ? (next == refs.end() ? nullptr : next->second) : old->second);
  // Text styles may depend on the master, so they are invalidated after the pointer has changed.
  ClearTextStyleRevisions();
  InvalidateTextStyles();
  return true;
}

void ThxSlideElement::RestoreSectionProperties(IhxUndoActionPropSet& Action) {
  const std::u16string section = Action.PropSet().GetPropertyValue(u"lp-section", ThxVariant::Text(u"")).ToString();
  auto copy = Action.ObjectDictionary().find(u"lp-section-obj");
  auto* stored = copy == Action.ObjectDictionary().end() ? nullptr : static_cast<ThxPropertySet*>(copy->second.get());
  ThxPropertySet empty;
  // Without a stored copy the section is replaced by an empty set, which clears it.
  FStyleProperties->AssignPropertySetToSection(stored ? *stored : empty, section);
  ThxPropertySet* own = FStyleProperties->Field(section, true, dtPropSet)->GetPropSet();
  // The copy can carry the revision number of its own time. It is replaced by a fresh one, so that
  // the restored values do not come back under an old number.
  own->Remove(u"$revision$");
  own->Field(u"$revision$", true, dtInt64)->SetAsInt64(NextStyleRevision());
  Changed();
}

void ThxSlideElement::ClearResource(ThxElementPainterType PainterType) {
  std::shared_ptr<IhxUndoActionPropSet> action;
  if (!CreateUndoAction(u"se-nil-resource", u"(nil resource)", action)) return;
  action->PropSet().SetPropertyValue(u"se-newresource-state-undo", dtBoolean, ThxVariant::Bool(true));
  action->PropSet().SetPropertyValue(u"se-newresource-paintertype", dtInt, ThxVariant::Int(PainterType));
  ThxElementPainter* painter = Painters()[PainterType];
  if (!painter) return;
  ThxShowResource* own = DetachOwnResource(*painter);
  // DetachOwnResource leaves a resource in place that is not the element's own, so the painter is
  // emptied here in any case.
  painter->SetResource(nullptr);
  painter->SetResourceData(nullptr);
  action->ObjectDictionary()[kResourceObj] = std::make_shared<ThxActionOwnedResource>(own);
}

// Exchanges the painter's resource with the one in the action. The same steps serve undo and redo,
// because each run leaves the action holding what the next run puts back.
bool ThxSlideElement::SwapResource(IhxUndoActionPropSet& Action) {
  auto& objects = Action.ObjectDictionary();
  auto held = objects.find(kResourceObj);
  if (held == objects.end()) return false;
  // Zero is the background painter, one the foreground painter and any other number the shape
  // painter; an action without the property falls to the foreground.
  const int64_t type = Action.PropSet().GetPropertyValue(u"se-newresource-paintertype", ThxVariant::Int(1)).ToInt64();
  ThxElementPainter* painter = type == 0 ? FBackgroundPainter.get()
                               : type == 1 ? FForegroundPainter.get()
                                           : FShapePainter.get();
  if (!painter) return false;
  auto* holder = static_cast<ThxActionOwnedResource*>(held->second.get());
  // Release must come before the erase, since the holder's destructor would otherwise free the
  // resource that is about to go to the painter.
  ThxShowResource* taken = holder ? holder->Release() : nullptr;
  objects.erase(held);
  ThxShowResource* old = DetachOwnResource(*painter);
  painter->SetResource(taken);
  painter->SetResourceData(nullptr);
  // A painter without a resource of its own still gets a holder, an empty one, so that the next
  // swap finds its entry.
  objects[kResourceObj] = std::make_shared<ThxActionOwnedResource>(old);
  Action.PropSet().SetPropertyValue(u"se-newresource-state-undo", dtBoolean,
                                    ThxVariant::Bool(!BoolValue(Action, u"se-newresource-state-undo", false)));
  return true;
}

}  // namespace zv
