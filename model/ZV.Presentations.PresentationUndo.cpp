// ThxPresentation: its undo sequences and actions, and the replay of its
// own actions. Each action carries its id as "p-undo-action". Slides and
// themes that an action removed live in the action's owned objects until
// undo or redo hands them back, so the same object returns each time; a
// theme in limbo stays reachable for the actions of its slides.
#include "ZV.Presentations.h"

namespace zv {
namespace {

// Opens and closes the presentation's undo sequences, logs its actions and replays them.
// CreateUndoAction works inside an open sequence and gives back an action that its caller fills
// with values; ProcessUndoAction later passes it to ApplyUndoAction, which picks the branch by the
// stored id. A removed slide or theme changes hands between its list and the action, so at any
// time one of the two owns it, and the action's plain references point at objects the action does
// not own. Replay returns false for an action whose values are missing or no longer fit.
const std::u16string kPresentationActionId = u"p-undo-action";
const std::u16string kSelectionSequence = u"ua-generic-selection";

// An owned object of an action: the slide or presentation it took out of
// its list, freed with the action unless given back.
template <class T>
struct ThxActionOwned {
  // Moving this out leaves the holder empty, which is how GiveUpOwned keeps the object alive when
  // the entry is erased.
  std::unique_ptr<T> Object;
};

// Looks at the held object without taking it. The cast is unchecked, so T must be the type that
// TakeOwned stored under this key.
template <class T>
T* OwnedObject(IhxUndoActionPropSet& Action, const std::u16string& Key) {
  auto found = Action.ObjectDictionary().find(Key);
  if (found == Action.ObjectDictionary().end()) return nullptr;
  return static_cast<ThxActionOwned<T>*>(found->second.get())->Object.get();
}

// Takes the object out and erases its key as well. MoveSlideIntoAction and MoveThemeToLimbo refuse
// an occupied key, so an empty holder left behind would block the next redo.
template <class T>
std::unique_ptr<T> GiveUpOwned(IhxUndoActionPropSet& Action, const std::u16string& Key) {
  auto found = Action.ObjectDictionary().find(Key);
  if (found == Action.ObjectDictionary().end()) return nullptr;
  std::unique_ptr<T> object = std::move(static_cast<ThxActionOwned<T>*>(found->second.get())->Object);
  Action.ObjectDictionary().erase(found);
  return object;
}

// Replaces whatever the key holds, which would free an object kept there; callers check first that
// the key is free.
template <class T>
void TakeOwned(IhxUndoActionPropSet& Action, const std::u16string& Key, std::unique_ptr<T> Object) {
  auto holder = std::make_shared<ThxActionOwned<T>>();
  holder->Object = std::move(Object);
  Action.ObjectDictionary()[Key] = holder;
}

// A plain pointer that owns nothing, valid as long as the list or an action keeps the object. The
// type is not checked, as in OwnedObject.
template <class T>
T* Reference(IhxUndoActionPropSet& Action, const std::u16string& Key) {
  auto found = Action.ObjectRefDictionary().find(Key);
  return found == Action.ObjectRefDictionary().end() ? nullptr : static_cast<T*>(found->second);
}

// The default stands in for a missing value; callers pass -1 where a missing number has to be told
// from a real one.
int IntValue(IhxUndoActionPropSet& Action, const std::u16string& Name, int Default) {
  return int(Action.PropSet().GetPropertyValue(Name, ThxVariant::Int(Default)).ToInt64());
}

bool BoolValue(IhxUndoActionPropSet& Action, const std::u16string& Name, bool Default) {
  return Action.PropSet().GetPropertyValue(Name, ThxVariant::Bool(Default)).ToBoolean();
}

// The undoable string properties: the key stored in the action and the
// caption of the step.
struct ThxStringProperty {
  // Serves three ends: it selects the field in SetStringProperty, is stored as the action's
  // "p-setstring-field", and selects the setter again on replay.
  const char16_t* Key;
  const char16_t* Caption;
};
// A further property needs an entry here, a case in the field choice of SetStringProperty and a
// branch in SetStringPropertyByKey; the three must agree on the key.
constexpr ThxStringProperty kStringProperties[] = {
    {u"p-setstring-title", u"Set Presentation Title"},
    {u"p-setstring-author", u"Set Presentation Author"},
    {u"p-setstring-copyright", u"Set Presentation Copyright"},
    {u"p-setstring-admin", u"Set Presentation Administrator"},
    {u"p-setstring-refno", u"Set Presentation Reference Number"},
};

const char16_t* StringPropertyCaption(const std::u16string& Key) {
  for (const ThxStringProperty& property : kStringProperties)
    if (Key == property.Key) return property.Caption;
  // SetStringProperty builds a string from the result, so it must not be called with a key that
  // ends up here.
  return nullptr;
}

}  // namespace

// ---- Sequences and actions -------------------------------------------------

bool ThxPresentation::CanExtendUndoSequence(const std::u16string& SeqName) const {
  ThxUndoSequenceInfo info;
  if (!FUndoStack || !FUndoStack->GetUndoSeqInfo(info) || !info.CanExtend) return false;
  // As a rule, a sequence is extended by the object that began it, under the same name.
  if (info.BeginSeqObjectID == FUndoObjectID && info.Tag == SeqName) return true;
  // Selection changes are the exception: the name alone decides, so a selection sequence begun by
  // another object can be continued here.
  return SeqName == kSelectionSequence && info.Tag == SeqName;
}

bool ThxPresentation::BeginUndoSequence(bool AllowExtend, const std::u16string& SeqName,
                                        const std::u16string& Caption) {
  // Open is called even when nothing can be logged, so that each begin has a level for its
  // EndUndoSequence to close. Callers must therefore pair the two whatever this returns.
  const bool canLog = !FDestroying && FUndoLogState->CanLogAction();
  return FLoggingUndoAction.Open(canLog, FUndoStack, canLog && AllowExtend && CanExtendUndoSequence(SeqName),
                                 FUndoObjectID, Caption, SeqName);
}

void ThxPresentation::EndUndoSequence() { FLoggingUndoAction.Close(FUndoStack); }

void ThxPresentation::BeginUndoLog_External() {
  // The same Open as in BeginUndoSequence, with logging and extension refused and no name. It
  // needs its own close, through EndUndoLog_External.
  FLoggingUndoAction.Open(false, FUndoStack, false, FUndoObjectID, u"", u"");
}

void ThxPresentation::EndUndoLog_External() { FLoggingUndoAction.Close(FUndoStack); }

bool ThxPresentation::CreateUndoAction(const std::u16string& ActionId, const std::u16string& Caption,
                                       std::shared_ptr<IhxUndoActionPropSet>& Action) {
  Action.reset();
  // At depth 0 no sequence is open, so callers must begin one first. On false Action is null, and
  // the caller goes on without recording.
  if (FDestroying || FLoggingUndoAction.Depth() == 0 || !FUndoLogState->CanLogAction()) return false;
  Action = CreateActionFromPresentation(FUndoObjectID, Caption);
  // The action is pushed before it has any values. The shared pointer makes this work: the id
  // below and the before and after values the caller adds reach the same object.
  FUndoStack->Push(Action);
  Action->PropSet().SetPropertyValue(kPresentationActionId, dtStr, ThxVariant::Text(ActionId));
  return true;
}

std::shared_ptr<IhxUndoActionPropSet> ThxPresentation::CheckUndoAction(const IhxUndoActionPtr& Action) const {
  return CheckedUndoAction(Action, FUndoObjectID, IsActionFromPresentation);
}

bool ThxPresentation::BeginSelectionUpdate(bool AllowExtend, const std::u16string& Caption) {
  // The shared name is what lets CanExtendUndoSequence join selection changes of different objects
  // into one step when AllowExtend is set.
  return BeginUndoSequence(AllowExtend, kSelectionSequence, Caption);
}

void ThxPresentation::EndSelectionUpdate(bool CheckDeleteObsolete) {
  try {
    // Without a stack nothing could bring the elements back anyway; with
    // one they go only while it takes the actions that keep them.
    if (CheckDeleteObsolete && (!FUndoStack || FUndoStack->CanAdd())) {
      // Deletes while the sequence is still open, so the removals belong to the same step as the
      // selection change. The lock's scope ends before the sequence is closed.
      ThxScopedModelLock<ThxPresentation> lock(this);
      for (int i = 0; i < FSlideList->VisibleCount(); ++i) FSlideList->Items(i)->ElementList().DeleteObsoleteElements();
    }
  } catch (...) {
    // The sequence is closed on this path too; otherwise its level would stay open and later
    // actions would land in it.
    EndUndoSequence();
    throw;
  }
  EndUndoSequence();
}

// ---- Undo-aware object ------------------------------------------------------

bool ThxPresentation::FindUndoObject(const TGUID& ID, IhxUndoAwareObject*& UndoAwareObject) {
  // Searches from the nearest to the farthest: this object, its slides, the themes in the list,
  // then those in limbo. The first match ends the search.
  if (ThxBeginEndUndoObject::FindUndoObject(ID, UndoAwareObject)) return true;
  if (FSlideList->FindUndoObject(ID, UndoAwareObject)) return true;
  if (FThemes->FindUndoObject(ID, UndoAwareObject)) return true;
  // A theme in limbo still answers for the actions of its slides.
  for (ThxPresentation* theme : FUndoLimboListLow)
    if (theme->FindUndoObject(ID, UndoAwareObject)) return true;
  return false;
}

// Reaches the slide and theme lists as they are now. A theme created later is given the stack
// separately, as UpdateTheme does.
void ThxPresentation::InitUndoStackInfo(const IhxUndoStackPtr& UndoStack) {
  FUndoStack = UndoStack;
  FThemes->SetUndoStack(UndoStack);
  FSlideList->SetUndoStack(UndoStack);
}


bool ThxPresentation::UndoAction(const IhxUndoActionPtr& Action) { return ProcessUndoAction(Action, false); }

bool ThxPresentation::RedoAction(const IhxUndoActionPtr& Action) { return ProcessUndoAction(Action, true); }

bool ThxPresentation::ProcessUndoAction(const IhxUndoActionPtr& Action, bool Redo) {
  // Runs on the same log state that CreateUndoAction asks, because replay goes through setters
  // such as SetTitle, which log when they are allowed to.
  return ReplayUndoAction(*FUndoLogState, [&] {
    // The base class gets the first try; what it handles is finished, and the rest is treated as
    // one of this presentation's own actions.
    if (Redo ? ThxBeginEndUndoObject::RedoAction(Action) : ThxBeginEndUndoObject::UndoAction(Action)) return true;
    std::shared_ptr<IhxUndoActionPropSet> action = CheckUndoAction(Action);
    ThxScopedModelLock<ThxPresentation> lock(this);
    return ApplyUndoAction(*action, Redo);
  });
}

bool ThxPresentation::ApplyUndoAction(IhxUndoActionPropSet& Action, bool Redo) {
  ThxPropertySet& values = Action.PropSet();
  // An action without an id reads as an empty string, matches no branch and ends in the false at
  // the bottom.
  const std::u16string id = values.GetPropertyValue(kPresentationActionId, ThxVariant::Text(u"")).ToString();
  if (id == u"p-setstringproperty") {
    const std::u16string key = Redo ? u"p-setstring-after" : u"p-setstring-before";
    // A missing value is refused; read without this test, it could not be told from a real one.
    // For a title changed from "A" to "B", undo reads "A" and redo "B".
    if (!values.Contains(key) || !values.Contains(u"p-setstring-field")) return false;
    return SetStringPropertyByKey(values.GetPropertyValue(u"p-setstring-field", {}).ToString(),
                                  values.GetPropertyValue(key, {}).ToString());
  }
  if (id == u"p-set-autotheme") {
    const std::u16string key = Redo ? u"autotheme-after" : u"autotheme-before";
    if (!values.Contains(key)) return false;
    FAutoTheme = BoolValue(Action, key, FAutoTheme);
    return true;
  }
  if (id == u"p-create-slide") {
    if (!Redo) {
      ThxSlide* slide = Reference<ThxSlide>(Action, u"p-slide-ref");
      if (!slide) return false;
      // The index is taken while the slide is still in the list, as it cannot be found there
      // afterwards. A slide undone from index 2 stores 2, and redo inserts it at 2 again.
      const int index = FSlideList->IndexOf(slide);
      if (index < 0 || !MoveSlideIntoAction(slide, Action, u"p-slide-obj")) return false;
      values.SetPropertyValue(u"p-slide-undo-idx", dtInt, ThxVariant::Int(index));
    } else if (!RestoreSlideFromAction(Action, u"p-slide-obj", IntValue(Action, u"p-slide-undo-idx", 0))) {
      return false;
    }
    Changed();
    return true;
  }
  if (id == u"p-move-slide") {
    if (!values.Contains(u"cur-index")) return false;
    const int cur = IntValue(Action, u"cur-index", -1);
    // Covers a missing "new-index" as well, which the default has turned into -1.
    const int moved = IntValue(Action, u"new-index", -1);
    // A move that no longer fits the list is refused, never half done.
    if (cur < 0 || moved < 0 || cur >= FSlideList->Count() || moved >= FSlideList->Count()) return false;
    // With cur-index 1 and new-index 3, redo calls Move(1, 3) and undo calls Move(3, 1).
    if (Redo)
      FSlideList->Move(cur, moved);
    else
      FSlideList->Move(moved, cur);
    Changed();
    return true;
  }
  if (id == u"p-delete-slide") {
    // The action holds the slide under one of two keys: "del-slide-object" while it owns it,
    // "del-slide-reference" while the list does. Undo swaps the first for the second and redo
    // swaps them back.
    if (!Redo) {
      ThxSlide* slide = RestoreSlideFromAction(Action, u"del-slide-object", IntValue(Action, u"del-index", 0));
      if (!slide) return false;
      Action.ObjectRefDictionary()[u"del-slide-reference"] = slide;
    } else {
      ThxSlide* slide = Reference<ThxSlide>(Action, u"del-slide-reference");
      if (!slide) return false;
      Action.ObjectRefDictionary().erase(u"del-slide-reference");
      if (!MoveSlideIntoAction(slide, Action, u"del-slide-object")) return false;
    }
    Changed();
    return true;
  }
  if (id == u"p-current-slide") {
    const std::u16string key = Redo ? u"after" : u"before";
    if (!values.Contains(key)) return false;
    // The setter ignores a number outside the list (the -1 of a missing
    // value among them), so the 0 of a presentation that had no current
    // slide is stored directly: undo leaves none current again.
    const int number = IntValue(Action, key, -1);
    if (number == 0)
      SetCurrentSlideNumLow(0);
    else
      SetCurrentSlideNum(number);
    Changed();
    return true;
  }
  if (id == u"p-delete-theme") {
    if (!Redo) {
      // Read before the restore, which empties the holder. The pointer stays good, since only the
      // ownership passes to the theme list and the object does not move.
      ThxPresentation* theme = OwnedObject<ThxPresentation>(Action, u"theme-obj");
      if (!theme || !RestoreThemeFromLimbo(Action)) return false;
      Action.ObjectRefDictionary()[u"theme-ref"] = theme;
      return true;
    }
    // True means the action still holds the theme, so there is nothing to remove again; a missing
    // value counts as true and is refused as well.
    if (BoolValue(Action, u"state-undo", true)) return false;
    ThxPresentation* theme = Reference<ThxPresentation>(Action, u"theme-ref");
    if (!theme) return false;
    Action.ObjectRefDictionary().erase(u"theme-ref");
    MoveThemeToLimbo(theme, Action);
    return true;
  }
  if (id == u"p-child-add-or-remove") {
    ThxSlide* child = Reference<ThxSlide>(Action, u"child-slide");
    if (!child || !values.Contains(u"slide-removed")) return false;
    // Undoing a removal (true, Redo false) adds the child, and so does redoing an addition (false,
    // Redo true). The two equal pairs remove it.
    if (BoolValue(Action, u"slide-removed", false) != Redo)
      AddChildSlide(child);
    else
      RemoveChildSlide(child);
    return true;
  }
  return false;
}

// ---- Slides held by actions ---------------------------------------------------

bool ThxPresentation::MoveSlideIntoAction(ThxSlide* Slide, IhxUndoActionPropSet& Action, const std::u16string& Key) {
  ThxScopedModelLock<ThxPresentation> lock(this);
  // Both refusals come before the slide is extracted, so a false return leaves list and action as
  // they were.
  if (Action.ObjectDictionary().count(Key)) return false;
  if (FSlideList->IndexOf(Slide) < 0) return false;
  std::unique_ptr<ThxSlide> owned = ExtractSlide(Slide);
  // While an action owns the slide it belongs to no list; RestoreSlideFromAction sets the owner
  // again before the insert.
  owned->FOwner = nullptr;
  TakeOwned(Action, Key, std::move(owned));
  return true;
}

ThxSlide* ThxPresentation::RestoreSlideFromAction(IhxUndoActionPropSet& Action, const std::u16string& Key, int Index) {
  ThxScopedModelLock<ThxPresentation> lock(this);
  std::unique_ptr<ThxSlide> owned = GiveUpOwned<ThxSlide>(Action, Key);
  // Nothing is held under the key when the slide has already been given back, so a second restore
  // changes nothing.
  if (!owned) return nullptr;
  owned->FOwner = FSlideList.get();
  return FSlideList->Insert(Index, std::move(owned));
}

// ---- Themes in limbo -----------------------------------------------------------

void ThxPresentation::MoveThemeToLimbo(ThxPresentation* Theme, IhxUndoActionPropSet& Action) {
  ThxScopedModelLock<ThxPresentation> lock(this);
  // An occupied key means the action already holds a theme, which TakeOwned would replace and
  // free.
  if (!Theme || Action.ObjectDictionary().count(u"theme-obj")) return;
  std::unique_ptr<ThxPresentation> owned = FThemes->Extract(Theme);
  if (!owned) return;
  // The limbo list names the theme by plain pointer while the action owns it, so the theme is told
  // which list names it. RestoreThemeFromLimbo has to undo both links.
  FUndoLimboListLow.push_back(Theme);
  Theme->FUndoLimboListExt = &FUndoLimboListLow;
  TakeOwned(Action, u"theme-obj", std::move(owned));
  Action.PropSet().SetPropertyValue(u"state-undo", dtBoolean, ThxVariant::Bool(true));
}

bool ThxPresentation::RestoreThemeFromLimbo(IhxUndoActionPropSet& Action) {
  // Defaults to false, so an action that never put a theme into limbo is refused before anything
  // is touched.
  const bool inLimbo = BoolValue(Action, u"state-undo", false);
  if (!inLimbo) return false;
  ThxScopedModelLock<ThxPresentation> lock(this);
  std::unique_ptr<ThxPresentation> theme = GiveUpOwned<ThxPresentation>(Action, u"theme-obj");
  if (theme) {
    // Erased from the limbo list before the move below, after which theme.get() would be null and
    // match no entry.
    FUndoLimboListLow.erase(std::remove(FUndoLimboListLow.begin(), FUndoLimboListLow.end(), theme.get()),
                            FUndoLimboListLow.end());
    theme->FUndoLimboListExt = nullptr;
    // Appended, so a restored theme comes back at the end of the list and not at its former place.
    FThemes->Append(std::move(theme));
  }
  Action.PropSet().SetPropertyValue(u"state-undo", dtBoolean, ThxVariant::Bool(false));
  return inLimbo;
}

ThxPresentation* ThxPresentation::LimboTheme(IhxUndoActionPropSet& Action) {
  // Null once the theme has been handed back to the list.
  return OwnedObject<ThxPresentation>(Action, u"theme-obj");
}

// ---- Undoable metadata ---------------------------------------------------------

bool ThxPresentation::SetStringPropertyByKey(const std::u16string& Key, const std::u16string& Value) {
  // Goes through the public setters, so a replayed value gets the same comparison and notices as
  // an edit. An unknown key returns false, which makes the replay fail.
  if (Key == u"p-setstring-title")
    SetTitle(Value);
  else if (Key == u"p-setstring-author")
    SetAuthor(Value);
  else if (Key == u"p-setstring-copyright")
    SetCopyright(Value);
  else if (Key == u"p-setstring-admin")
    SetAdministrator(Value);
  else if (Key == u"p-setstring-refno")
    SetReferenceNumber(Value);
  else if (Key == u"p-setstring-aspect")
    SetAspectRatioStr(Value);
  else
    return false;
  return true;
}

void ThxPresentation::SetStringProperty(const std::u16string& Key, const std::u16string& Value) {
  // The last case takes whatever the others do not match, so callers must pass one of the five
  // keys of kStringProperties.
  std::u16string* field = Key == u"p-setstring-title"      ? &FTitle
                          : Key == u"p-setstring-author"   ? &FAuthor
                          : Key == u"p-setstring-copyright" ? &FCopyright
                          : Key == u"p-setstring-admin"    ? &FAdministrator
                                                           : &FReferenceNumber;
  // An unchanged value leaves no undo step and sends no notice.
  if (*field == Value) return;
  const std::u16string caption = StringPropertyCaption(Key);
  // The five properties share this sequence name, and extension is allowed: setting the author
  // right after the title can join the same step if the stack still permits it.
  BeginUndoSequence(true, u"p-setstringproperty", caption);
  try {
    std::shared_ptr<IhxUndoActionPropSet> action;
    // When no action is created, as during replay, the value is still set below; it just leaves
    // nothing to undo.
    if (CreateUndoAction(u"p-setstringproperty", caption, action)) {
      action->PropSet().SetPropertyValue(u"p-setstring-field", dtStr, ThxVariant::Text(Key));
      // Must be read before the assignment further down, while the field still has its old value.
      action->PropSet().SetPropertyValue(u"p-setstring-before", dtStr, ThxVariant::Text(*field));
      action->PropSet().SetPropertyValue(u"p-setstring-after", dtStr, ThxVariant::Text(Value));
    }
  } catch (...) {
    // An error while recording closes the sequence and leaves the field unchanged, since the
    // assignment comes after this block.
    EndUndoSequence();
    throw;
  }
  EndUndoSequence();
  *field = Value;
  // Follows the assignment, so that both calls see the new value.
  UpdateCopyrightInfo();
  Changed();
}

void ThxPresentation::SetTitle(const std::u16string& Value) { SetStringProperty(u"p-setstring-title", Value); }

void ThxPresentation::SetAuthor(const std::u16string& Value) { SetStringProperty(u"p-setstring-author", Value); }

void ThxPresentation::SetCopyright(const std::u16string& Value) {
  SetStringProperty(u"p-setstring-copyright", Value);
}

void ThxPresentation::SetAdministrator(const std::u16string& Value) {
  SetStringProperty(u"p-setstring-admin", Value);
}

void ThxPresentation::SetReferenceNumber(const std::u16string& Value) {
  SetStringProperty(u"p-setstring-refno", Value);
}

}  // namespace zv
