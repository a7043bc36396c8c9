// ThxSlide: the property snapshots and follower changes it logs, and the
// replay of its own undo actions. Each action carries its id as
// "sl-undo-action"; undo and redo change fields directly or go through
// the normal operations, which log nothing while the replay runs.
#include <algorithm>

#include "ZV.Presentations.h"

namespace zv {
namespace {

const std::u16string kSlideActionId = u"sl-undo-action";

bool BoolValue(IhxUndoActionPropSet& Action, const std::u16string& Name) {
  return Action.PropSet().GetPropertyValue(Name, ThxVariant::Bool(false)).ToBoolean();
}

template <class T>
T* Reference(IhxUndoActionPropSet& Action, const std::u16string& Name, bool& Present) {
  auto found = Action.ObjectRefDictionary().find(Name);
  Present = found != Action.ObjectRefDictionary().end();
  return Present ? static_cast<T*>(found->second) : nullptr;
}

// The giving layer's resource, the same object, goes to the taking layer;
// the giving layer is left empty. A resource its giver owned names no
// element while it moves, so that letting go does not free it and taking
// it makes no copy.
void MoveLayerResource(ThxElementPainter& From, ThxElementPainter& To, bool Owned) {
  ThxShowResource* moved = From.OwnResource();
  if (moved && Owned) moved->SetElement(nullptr);
  From.SetResource(nullptr);
  To.SetResource(moved);
}

ThxPropertySet* HeldCopy(IhxUndoActionPropSet& Action) {
  auto found = Action.ObjectDictionary().find(u"lp-section-obj");
  return found == Action.ObjectDictionary().end() ? nullptr : static_cast<ThxPropertySet*>(found->second.get());
}

}  // namespace

// ---- Logging ---------------------------------------------------------------

void ThxSlide::MoveElementResource(ThxSlideElement* Source, ThxSlideElement* Dest,
                                   ThxElementPainterType PainterType) {
  if (!Source || !Dest || Source == Dest) return;
  Dest->ClearResource(PainterType);
  ThxElementPainter* from = Source->Painters()[size_t(PainterType)];
  ThxElementPainter* to = Dest->Painters()[size_t(PainterType)];
  if (!from || !to) return;
  ThxShowResource* moved = from->OwnResource();
  const bool owned = moved && moved->Element() == Source;
  std::shared_ptr<IhxUndoActionPropSet> action;
  if (CreateUndoAction(u"sl-move-element-resource", u"(move element resource to different element)", action)) {
    action->PropSet().SetPropertyValue(u"painter-type", dtInt, ThxVariant::Int(int(from->PainterType())));
    action->PropSet().SetPropertyValue(u"source-owned-resource", dtBoolean, ThxVariant::Bool(owned));
    action->ObjectRefDictionary()[u"source-element"] = Source;
    action->ObjectRefDictionary()[u"dest-element"] = Dest;
  }
  MoveLayerResource(*from, *to, owned);
}

void ThxSlide::LogAllProperties(bool Before) {
  std::shared_ptr<IhxUndoActionPropSet> action;
  if (!CreateUndoAction(u"sl-log-all-properties", u"(slide log all properties)", action)) return;
  action->PropSet().SetPropertyValue(u"lp-before", dtBoolean, ThxVariant::Bool(Before));
  auto copy = std::make_shared<ThxPropertySet>();
  copy->Assign(FStyleProperties.get());
  action->ObjectDictionary()[u"lp-section-obj"] = copy;
}

void ThxSlide::LogProperties(const std::u16string& Section, bool Before) {
  std::shared_ptr<IhxUndoActionPropSet> action;
  if (!CreateUndoAction(u"sl-log-properties", u"(slide log properties)", action)) return;
  action->PropSet().SetPropertyValue(u"lp-before", dtBoolean, ThxVariant::Bool(Before));
  action->PropSet().SetPropertyValue(u"lp-section", dtStr, ThxVariant::Text(Section));
  auto copy = std::make_shared<ThxPropertySet>();
  copy->Assign(FStyleProperties->Field(Section, true, dtPropSet)->GetPropSet());
  action->ObjectDictionary()[u"lp-section-obj"] = copy;
}

void ThxSlide::LogChildSlide(ThxSlide* Slide, bool Removed) {
  // A follower that is being freed (with its undo action, say) is never
  // logged: the stack may be letting go of it at that very moment.
  if (Slide->Destroying()) return;
  BeginUndoSequence(false, u"sl-child-add-or-remove", u"(add or remove child slide from slide)");
  std::shared_ptr<IhxUndoActionPropSet> action;
  if (CreateUndoAction(u"sl-child-add-or-remove", u"(add or remove child slide from slide)", action)) {
    action->PropSet().SetPropertyValue(u"slide-removed", dtBoolean, ThxVariant::Bool(Removed));
    action->ObjectRefDictionary()[u"child-slide"] = Slide;
  }
  EndUndoSequence();
}

void ThxSlide::BeginUndoLogging() { FLoggingUndoAction.Open(false, FUndoStack, false, FUndoObjectID, u"", u""); }

void ThxSlide::EndUndoLogging() { FLoggingUndoAction.Close(FUndoStack); }

// ---- Replay ----------------------------------------------------------------

std::shared_ptr<IhxUndoActionPropSet> ThxSlide::CheckUndoAction(const IhxUndoActionPtr& Action) const {
  return CheckedUndoAction(Action, FUndoObjectID, IsActionFromSlide);
}

bool ThxSlide::UndoAction(const IhxUndoActionPtr& Action) { return ProcessUndoAction(Action, false); }

bool ThxSlide::RedoAction(const IhxUndoActionPtr& Action) { return ProcessUndoAction(Action, true); }

bool ThxSlide::ProcessUndoAction(const IhxUndoActionPtr& Action, bool Redo) {
  return ReplayUndoAction(*FUndoLogState, [&] {
    if (Redo ? ThxBeginEndUndoObject::RedoAction(Action) : ThxBeginEndUndoObject::UndoAction(Action)) return true;
    std::shared_ptr<IhxUndoActionPropSet> action = CheckUndoAction(Action);
    ThxScopedModelLock<ThxSlide> lock(this);
    // Only undo gathers the slide's notices into one update.
    ThxScopedUpdate update(Redo ? nullptr : this);
    return ApplyUndoAction(*action, Redo);
  });
}

bool ThxSlide::ApplyUndoAction(IhxUndoActionPropSet& Action, bool Redo) {
  ThxPropertySet& values = Action.PropSet();
  const std::u16string id = values.GetPropertyValue(kSlideActionId, ThxVariant::Text(u"")).ToString();
  bool present = false;
  if (id == u"sl-set-master-slide-low") {
    ThxSlide* master = Reference<ThxSlide>(Action, Redo ? u"new-master-slide" : u"old-master-slide", present);
    if (!present) return false;
    LinkMasterSlide(master);
    return true;
  }
  if (id == u"sl-child-add-or-remove") {
    ThxSlide* child = Reference<ThxSlide>(Action, u"child-slide", present);
    if (!present || !values.Contains(u"slide-removed")) return false;
    auto at = std::find(FChildSlides.begin(), FChildSlides.end(), child);
    if (BoolValue(Action, u"slide-removed") != Redo) {
      if (at == FChildSlides.end()) FChildSlides.push_back(child);
    } else if (at != FChildSlides.end()) {
      FChildSlides.erase(at);
    }
    return true;
  }
  if (id == u"sl-set-theme") return ReplaySetTheme(Action, Redo);
  if (id == u"sl-save-theme" || id == u"sl-restore-theme") {
    const std::u16string rowKey = Redo ? u"rowid-after" : u"rowid-before";
    if (!values.Contains(rowKey)) return false;
    const bool save = id == u"sl-save-theme";
    FIsModifiedTheme = save == Redo;
    if (save && Redo) ClearChangedFlag();
    if (!save && Redo) FHidden = false;
    FRowID = values.GetPropertyValue(rowKey, ThxVariant::Int64(0)).ToInt64();
    return true;
  }
  if (id == u"sl-log-all-properties" || id == u"sl-log-properties") {
    // The copy taken before the change is the undo state, the one after it
    // the redo state; the other of the pair has nothing to do.
    ThxPropertySet* copy = HeldCopy(Action);
    if (!copy || !values.Contains(u"lp-before")) return false;
    if (BoolValue(Action, u"lp-before") == Redo) return true;
    if (id == u"sl-log-all-properties") {
      FStyleProperties->Assign(copy);
    } else {
      const std::u16string section = values.GetPropertyValue(u"lp-section", ThxVariant::Text(u"")).ToString();
      FStyleProperties->AssignPropertySetToSection(*copy, section);
      ThxPropertySet* own = FStyleProperties->Field(section, true, dtPropSet)->GetPropSet();
      own->Remove(u"$revision$");
      own->Field(u"$revision$", true, dtInt64)->SetAsInt64(NextStyleRevision());
    }
    Changed();
    return true;
  }
  if (id == u"spc-stylepropchange") {
    if (!Redo) return UndoStyleChange(Action);
    ThxPropertyValue* newValue = values.Field(u"spc-styleprop-newvalue");
    if (!newValue || !values.Contains(u"spc-styleprop-section")) return false;
    SetStylePropertyValue(values.GetPropertyValue(u"spc-styleprop-section", {}).ToString(),
                          values.GetPropertyValue(u"spc-styleprop-field", {}).ToString(), newValue->FieldType(),
                          newValue->AsVariant());
    return true;
  }
  if (id == u"sl-select") {
    const std::u16string key = Redo ? u"sl-selected-after" : u"sl-selected-before";
    if (!values.Contains(key)) return false;
    FSelected = BoolValue(Action, key);
    SelectionChanged();
    return true;
  }
  if (id == u"sl-setselectionval") {
    const std::u16string key = Redo ? u"sl-setselectionval-fn-redo" : u"sl-setselectionval-fn-undo";
    if (!values.Contains(key)) return false;
    if (BoolValue(Action, key)) {
      const std::u16string field = values.GetPropertyValue(u"sl-setselectionval-fn", ThxVariant::Text(u"")).ToString();
      if (field == u"RepeatingType" || field == u"Interactive") PlayBackTypeChanged();
      if (field == u"Volume" || field == u"Mute") VolumeChanged();
    }
    return true;
  }
  if (id == u"sl-reorder-element-low") {
    if (!values.Contains(u"curindex") || !values.Contains(u"newindex")) return false;
    const int cur = int(values.GetPropertyValue(u"curindex", ThxVariant::Int(-1)).ToInt64());
    const int moved = int(values.GetPropertyValue(u"newindex", ThxVariant::Int(-1)).ToInt64());
    const int from = Redo ? cur : moved;
    const int to = Redo ? moved : cur;
    // A move that no longer fits the list is refused, never half done.
    if (from < 0 || to < 0 || from >= ElementCount() || to >= ElementCount()) return false;
    FElementList->Move(from, to);
    Changed();
    return true;
  }
  if (id == u"sl-move-element-resource") {
    // Undo moves the resource from the destination back to the source,
    // redo from the source to the destination; the giving layer is left
    // empty.
    bool hasSource = false, hasDest = false;
    auto* source = Reference<ThxSlideElement>(Action, u"source-element", hasSource);
    auto* dest = Reference<ThxSlideElement>(Action, u"dest-element", hasDest);
    const int64_t type = values.GetPropertyValue(u"painter-type", ThxVariant::Int(-1)).ToInt64();
    if (!source || !dest || type < eptBackground || type > eptShape) return false;
    ThxElementPainter* from = (Redo ? source : dest)->Painters()[size_t(type)];
    ThxElementPainter* to = (Redo ? dest : source)->Painters()[size_t(type)];
    if (!from || !to) return false;
    MoveLayerResource(*from, *to, BoolValue(Action, u"source-owned-resource"));
    return true;
  }
  if (id == u"sl-hide-theme-element-free") {
    bool done;
    if (Redo) {
      ThxSlideElement* element = Reference<ThxSlideElement>(Action, u"sel-element-ref", present);
      done = element && FElementList->MoveElementIntoAction(element, Action);
    } else {
      done = FElementList->RestoreElementFromAction(Action);
    }
    if (done) Changed();
    return done;
  }
  return false;
}

bool ThxSlide::ReplaySetTheme(IhxUndoActionPropSet& Action, bool Redo) {
  bool hasOld = false, hasNew = false;
  ThxPresentation* old = Reference<ThxPresentation>(Action, u"old-theme", hasOld);
  ThxPresentation* set = Reference<ThxPresentation>(Action, u"new-theme", hasNew);
  if (!(Redo ? hasNew : hasOld)) return false;
  // The theme this slide was the first to take came into the theme list
  // for it: undo takes it out again into limbo, redo brings the same
  // object back.
  const bool own = BoolValue(Action, u"own-on-undo");
  if (!Redo) {
    FTheme = old;
    // The presentation whose theme list holds it.
    if (set && own && set->IsTheme())
      if (ThxPresentation* holder = set->Owner()->Presentation()) holder->MoveThemeToLimbo(set, Action);
    return true;
  }
  FTheme = set;
  ThxPresentation* held = own ? ThxPresentation::LimboTheme(Action) : nullptr;
  if (!held) return true;
  // The presentation whose limbo holds it: this slide's or one up its
  // theme chain.
  for (ThxPresentation* p = Presentation(); p; p = p->IsTheme() ? p->Owner()->Presentation() : nullptr) {
    const auto& limbo = p->UndoLimboList();
    if (std::find(limbo.begin(), limbo.end(), held) == limbo.end()) continue;
    if (p->RestoreThemeFromLimbo(Action)) FTheme = held;
    break;
  }
  return true;
}

bool ThxSlide::UndoStyleChange(IhxUndoActionPropSet& Action) {
  ThxPropertySet& values = Action.PropSet();
  ThxPropertyValue* newValue = values.Field(u"spc-styleprop-newvalue");
  if (!values.Contains(u"spc-styleprop-section") || !newValue) return false;
  const std::u16string section = values.GetPropertyValue(u"spc-styleprop-section", {}).ToString();
  const std::u16string field = values.GetPropertyValue(u"spc-styleprop-field", {}).ToString();
  ThxPresentation* presentation = Presentation();
  ThxScopedModelLock<ThxPresentation> lock(presentation);
  ThxScopedUpdate controllerUpdate(ShowController());
  ThxScopedUpdate presentationUpdate(presentation);
  ThxScopedUpdate slideUpdate(this);
  ThxVariant value;
  if (BoolValue(Action, u"spc-styleprop-valueexisted")) {
    value = values.GetPropertyValue(u"spc-styleprop-oldvalue", {});
  } else {
    FStyleProperties->Remove(section, field);
    value = GetStylePropertyValue(section, field);
  }
  SetStylePropertyValue(section, field, newValue->FieldType(), value);
  return true;
}

}  // namespace zv
