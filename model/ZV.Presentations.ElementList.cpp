// ThxSlideElementList: the layers of one slide, bottom first. Creating,
// deleting and moving elements, the fixed "BACKGROUND" and "AUDIO"
// elements, free uids, selection queries, the counted resource-data
// acquisition of the outputs, and the list's own undo actions ("sel-").
#include <algorithm>

#include "HX.GUID.h"
#include "HX.PropertySet.h"
#include "ZV.Presentations.h"

namespace zv {
namespace {

// Property names under which the actions keep their data. The id in kActionId is what DispatchUndo
// uses to choose the handler, so each id logged in this file needs a branch there.
const std::u16string kActionId = u"sel-undo-action";
const std::u16string kElementIdx = u"sel-element-idx";
// A plain pointer to the element, which owns nothing. The owning holder is stored under
// kElementObj, and only while the element is out of the list.
const std::u16string kElementRef = u"sel-element-ref";
const std::u16string kElementObj = u"sel-element-obj";
const std::u16string kCurIndex = u"curindex";
const std::u16string kNewIndex = u"newindex";

// How an undo action owns an element that left its slide: the action frees
// the holder, and with it the element, unless the element is taken back.
struct ThxOwnedElement {
  // Null once RestoreElementFromAction has moved the element out; freeing the holder then frees no
  // element.
  std::unique_ptr<ThxSlideElement> Element;
};

using ThxElementListLock = ThxScopedModelLock<ThxSlide>;

// Pairs BeginUndoSequence with EndUndoSequence, also when the work raises.
class ThxListSequence {
 public:
  // Passes false for extending, so each of these sequences starts anew instead of joining an
  // earlier one with the same name.
  ThxListSequence(ThxSlideElementList& List, const std::u16string& SeqName, const std::u16string& Caption)
      : FList(List), FOpened(List.BeginUndoSequence(false, SeqName, Caption)) {}
  // Runs even when the sequence did not open, so that every Begin has its End.
  ~ThxListSequence() { FList.EndUndoSequence(); }
  ThxListSequence(const ThxListSequence&) = delete;
  ThxListSequence& operator=(const ThxListSequence&) = delete;
  bool Opened() const { return FOpened; }

 private:
  ThxSlideElementList& FList;
  bool FOpened;
};

// Ignores case for a to z only; other letters must match exactly. An empty prefix matches any
// text.
bool AsciiStartsText(std::u16string_view Text, std::u16string_view Prefix) {
  if (Prefix.size() > Text.size()) return false;
  auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; };
  for (size_t i = 0; i < Prefix.size(); ++i)
    if (fold(Text[i]) != fold(Prefix[i])) return false;
  return true;
}

int IntValue(IhxUndoActionPropSet& Action, const std::u16string& Name, int Default) {
  return int(Action.PropSet().GetPropertyValue(Name, ThxVariant::Int(Default)).ToInt64());
}

// The cast relies on this file storing nothing but elements under kElementRef. Null means that the
// action names no element.
ThxSlideElement* ReferencedElement(IhxUndoActionPropSet& Action) {
  auto& refs = Action.ObjectRefDictionary();
  const auto it = refs.find(kElementRef);
  return it == refs.end() ? nullptr : static_cast<ThxSlideElement*>(it->second);
}

}  // namespace

// The fresh GUID marks the actions of this list; CheckUndoAction refuses those that carry a
// different one.
ThxSlideElementList::ThxSlideElementList(ThxSlide* aSlide)
    : FSlide(aSlide),
      FAquireLock(std::make_unique<ThxCriticalSection>()),
      FUndoObjectID(NewGUID()),
      FUndoLogState(std::make_unique<ThxUndoLogState>(this)) {}

// The order matters. FDestroying is set first because BeginUndoSequence and CreateUndoAction test
// it before they touch FUndoLogState, which is null from the next step on. The elements are freed
// last, so whatever they call on the list while going away logs nothing. The acquire lock is gone
// by then too, so freeing an element must not call the list's resource-data methods.
ThxSlideElementList::~ThxSlideElementList() {
  FDestroying = true;
  std::unique_ptr<ThxUndoLogState> state = std::move(FUndoLogState);
  state.reset();
  std::unique_ptr<ThxCriticalSection> aquireLock = std::move(FAquireLock);
  aquireLock.reset();
  FreeAll();
}

// ---- Items ---------------------------------------------------------------

ThxSlideElement* ThxSlideElementList::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EArgumentOutOfRangeException();
  return FItems[size_t(Index)].get();
}

int ThxSlideElementList::IndexOf(const ThxSlideElement* Element) const { return detail::IndexOfItem(FItems, Element); }

// Removes the element without freeing it; ownership passes to the caller.
std::unique_ptr<ThxSlideElement> ThxSlideElementList::TakeOut(const ThxSlideElement* Element) {
  return detail::TakeItem(FItems, Element);
}

// An index outside the list appends, and so does one equal to Count(). In a list of three, -1, 3
// and 99 all put the element on top.
void ThxSlideElementList::Insert(int Index, std::unique_ptr<ThxSlideElement> Element) {
  if (Index < 0 || Index >= Count())
    FItems.push_back(std::move(Element));
  else
    FItems.insert(FItems.begin() + Index, std::move(Element));
}

// NewIndex is the position after the element has been taken out. In A B C D, Move(0, 2) first
// leaves B C D and then gives B C A D.
void ThxSlideElementList::Move(int CurIndex, int NewIndex) {
  // These two calls serve as range checks: they throw before anything has moved.
  Items(CurIndex);
  Items(NewIndex);
  std::unique_ptr<ThxSlideElement> owned = std::move(FItems[size_t(CurIndex)]);
  FItems.erase(FItems.begin() + CurIndex);
  FItems.insert(FItems.begin() + NewIndex, std::move(owned));
}

void ThxSlideElementList::FreeAt(int Index) { detail::FreeItemAt(FItems, Index); }

// Frees from the top down and looks at the list again before each step, so it also ends correctly
// if freeing one element takes others along.
void ThxSlideElementList::FreeAll() {
  while (!FItems.empty()) FreeAt(Count() - 1);
}

// ---- Creating, deleting and ordering ---------------------------------------

void ThxSlideElementList::CreateDefaultElements() {
  // Both are appended, so in an empty list the background gets index 0 and the audio element index
  // 1, the places SetBackground also gives them.
  for (const auto& [kind, uid] : {std::pair{etNone, u"BACKGROUND"}, std::pair{etAudio, u"AUDIO"}}) {
    ThxSlideElement* element = CreateElement(kind, -1);
    element->SetPositionLow(0, 0, 1, 1);
    element->SetUID(uid);
  }
}

// Returns a pointer the list owns. The element is put in the list before its painters are created,
// and the creation is logged after that.
ThxSlideElement* ThxSlideElementList::CreateElement(ThxSlideElementType ElementType, int Index) {
  auto owned = std::make_unique<ThxSlideElement>(this);
  ThxSlideElement* element = owned.get();
  const bool textual = ElementType == etText || ElementType == etShape || ElementType == etComment;
  element->FWantCaret = textual;
  element->FElementStyleType = textual ? estText : estNone;
  element->FElementType = ElementType;
  Insert(Index, std::move(owned));
  element->CreatePainters();
  {
    // The inner block closes the creation's sequence before the element is given the undo stack
    // and its default shape.
    ThxListSequence sequence(*this, u"sel-create-element", u"Create Element");
    std::shared_ptr<IhxUndoActionPropSet> action;
    if (CreateUndoAction(u"sel-create-element", u"Create Element", action)) {
      // The index as asked for (99 stays 99), so redo appends again.
      action->PropSet().SetPropertyValue(kElementIdx, dtInt, ThxVariant::Int(Index));
      action->ObjectRefDictionary()[kElementRef] = element;
    }
  }
  element->InitUndoStackInfo(FUndoStack);
  element->AddDefaultShapeIfNeeded();
  // A late element catches up with the outputs: if the list has been acquired twice, it acquires
  // twice as well, so that later releases balance. The lock keeps the count steady during the
  // loop.
  std::lock_guard guard(*FAquireLock);
  for (int i = 0; i < FAquireCount; ++i) element->AquireResourceData();
  return element;
}

// Deletes with or without logging. When logged, the element stays alive inside the action;
// otherwise it is freed. A bad index throws in Items before anything has changed.
void ThxSlideElementList::DeleteElement(int Index) {
  ThxSlideElement* element = Items(Index);
  element->SetFocusedLow(false);
  // The editor's caret leaves with the element (it would blink on, and
  // keep the view painting, for an element that is gone).
  if (ThxShowController* controller = FSlide ? FSlide->ShowController() : nullptr)
    if (controller->CaretElement() == element) controller->SetCaretElement(nullptr);
  ThxListSequence sequence(*this, u"sel-delete", u"Delete Element");
  std::shared_ptr<IhxUndoActionPropSet> action;
  if (sequence.Opened()) {
    // An element kept by its action lets go of its master and followers
    // first, in logged steps: a link left to it would be changed later (a
    // follower re-linking logs on its old master) on an object the stack
    // cannot reach until the deletion is undone.
    element->SetMasterElement(nullptr);
    while (!element->ChildElements().empty()) element->RemoveChildElement(element->ChildElements().back());
  }
  if (sequence.Opened() && CreateUndoAction(u"sel-delete", u"Delete Element", action)) {
    // The place to which undo puts the element back.
    action->PropSet().SetPropertyValue(kElementIdx, dtInt, ThxVariant::Int(Index));
    action->ObjectRefDictionary()[kElementRef] = element;
    if (MoveElementIntoAction(element, *action)) return;
    // The action could not take it: the element is freed below like an
    // unlogged one, so the action, which could never bring it back and
    // must not keep a reference to it, leaves the sequence.
    action->ObjectRefDictionary().erase(kElementRef);
    FUndoStack->ForceRemoveUndoActionFromSeq(action);
  }
  // With no action to hold the element, its ownership goes to FreeOrPark, together with the last
  // steps to run on it. ReleaseMasterLinks is among them because the links were not undone above
  // if no sequence was opened.
  detail::FreeOrPark(FSlide ? FSlide->ShowController() : nullptr, TakeOut(element), [](ThxSlideElement& Element) {
    Element.PrepareForDestroy().release();  // already out of the list
    Element.ReleaseMasterLinks();
  });
}

// Takes the element from the list into the action, for a deletion, the undo of a creation or the
// redo of a deletion. Both refusals come before any change, so on false the element is still where
// it was.
bool ThxSlideElementList::MoveElementIntoAction(ThxSlideElement* Element, IhxUndoActionPropSet& Action) {
  ThxElementListLock lock(FSlide);
  // Storing a second holder would drop the first one and free the element inside it.
  if (Action.ObjectDictionary().count(kElementObj)) return false;
  if (IndexOf(Element) < 0) return false;
  Element->Stop();
  // Held by an action, the element shows on no output: it lets go of its
  // live data, so that no count is left behind for the outputs to miss.
  while (Element->AquireCount() > 0) Element->ReleaseResourceData();
  std::unique_ptr<ThxSlideElement> owned = TakeOut(Element);
  owned->PrepareForDestroy().release();  // already out of the list
  owned->FOwnedByUndoAction = true;
  // The stack holds the action that now holds the element: were the element
  // (or its resources) to keep the stack too, neither would ever be freed.
  owned->InitUndoStackInfo(nullptr);
  auto holder = std::make_shared<ThxOwnedElement>();
  holder->Element = std::move(owned);
  Action.ObjectDictionary()[kElementObj] = holder;
  return true;
}

// The reverse of MoveElementIntoAction: ownership goes back to the list, and with it the owner,
// the undo stack and the resource data. False means that the action held no element.
bool ThxSlideElementList::RestoreElementFromAction(IhxUndoActionPropSet& Action) {
  ThxElementListLock lock(FSlide);
  auto& objects = Action.ObjectDictionary();
  const auto it = objects.find(kElementObj);
  if (it == objects.end()) return false;
  // Without a stored index the default of -1 makes Insert append.
  const int index = IntValue(Action, kElementIdx, -1);
  auto holder = std::static_pointer_cast<ThxOwnedElement>(it->second);
  std::unique_ptr<ThxSlideElement> owned = std::move(holder->Element);
  // Erasing the entry lets the same action take the element again on the next undo or redo;
  // MoveElementIntoAction refuses an action that still has one.
  objects.erase(it);
  if (!owned) return false;
  owned->FOwnedByUndoAction = false;
  owned->FOwner = this;
  owned->InitUndoStackInfo(FUndoStack);
  ThxSlideElement* element = owned.get();
  Insert(index, std::move(owned));
  std::lock_guard guard(*FAquireLock);
  // The element gave up all its counts on entering the action, so it starts from zero and takes
  // the list's present count, which may have changed in the meantime.
  for (int i = 0; i < FAquireCount; ++i) element->AquireResourceData();
  return true;
}

// The element can be given by pointer with Index -1, or by index with a null pointer; if both are
// passed they must name the same element. When neither leads to an element, nothing is deleted.
void ThxSlideElementList::DeleteOrHideElement(ThxSlideElement* Element, int Index, bool RestoreTheme,
                                              bool* MarginCheck) {
  // Callers that walk the list by index pass no element.
  if (!Element && Index >= 0 && Index < Count()) Element = Items(Index);
  if (Index == -1) Index = IndexOf(Element);
  bool pushSource = false;
  try {
    if (Element && Index != -1) {
      // Read before DeleteElement, which may free the element.
      pushSource = GetThemeElementInfo(Element->UID()).PushType == tptSource;
      DeleteElement(Index);
      if (RestoreTheme && FSlide) FSlide->RestoreThemeIfNotModifed();
    }
  } catch (...) {
    // The flag is merged and never cleared, so a caller can pass one variable through many
    // deletions. It is updated on an exception too, since the element may already be gone.
    if (MarginCheck) *MarginCheck = *MarginCheck || pushSource;
    throw;
  }
  if (MarginCheck) *MarginCheck = *MarginCheck || pushSource;
}

// Looks at FSelected alone; elements that are merely FInternalSelected stay.
void ThxSlideElementList::DeleteSelectedElements() {
  bool marginCheck = false;
  {
    // One outer sequence around all the deletions. Its block ends before AfterDeletions runs.
    ThxListSequence sequence(*this, u"sel-delete-selected", u"Delete Selected Elements");
    // Going down keeps the indexes still to be visited valid. The index is tested again in the
    // loop because a deletion may remove more than one element.
    for (int i = Count() - 1; i >= 0; --i)
      if (i < Count() && Items(i)->FSelected) DeleteOrHideElement(nullptr, i, false, &marginCheck);
  }
  AfterDeletions(marginCheck);
}

void ThxSlideElementList::DeleteObsoleteElements() {
  bool marginCheck = false;
  for (int i = Count() - 1; i >= 0; --i) {
    if (i >= Count() || !Items(i)->FObsoleteDelete) continue;
    // Cleared before the deletion, so an element that undo brings back is not marked for deletion
    // again.
    Items(i)->FObsoleteDelete = false;
    DeleteOrHideElement(nullptr, i, false, &marginCheck);
  }
  AfterDeletions(marginCheck);
}

// Follow-up work done once for a whole batch, which is why the loops above pass false for
// RestoreTheme. The margins are checked only if one of the deleted elements had the push type
// tptSource.
void ThxSlideElementList::AfterDeletions(bool MarginCheck) {
  if (!FSlide) return;
  FSlide->RestoreThemeIfNotModifed();
  if (MarginCheck) FSlide->CheckAllMarginLimits();
}

void ThxSlideElementList::ClearElements() {
  // With nothing to log, the elements can be freed directly, without an action to hold each one.
  if (!FUndoLogState->CanLogAction()) {
    FreeAll();
    return;
  }
  ThxListSequence sequence(*this, u"sel-clear", u"Clear Elements");
  // Deleting from the top makes the stored indexes fit on the way back: three elements leave as 2,
  // 1, 0, and undo, running in reverse, inserts at 0, 1, 2.
  for (int i = Count() - 1; i >= 0; --i) DeleteElement(i);
}

// The logged form of Move. A move to the same place is dropped early, so it leaves no empty step
// on the undo stack.
void ThxSlideElementList::MoveElement(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  ThxListSequence sequence(*this, u"sel-move", u"(low move elements)");
  std::shared_ptr<IhxUndoActionPropSet> action;
  if (CreateUndoAction(u"sel-move", u"(low move elements)", action)) {
    action->PropSet().SetPropertyValue(kCurIndex, dtInt, ThxVariant::Int(CurIndex));
    action->PropSet().SetPropertyValue(kNewIndex, dtInt, ThxVariant::Int(NewIndex));
  }
  Move(CurIndex, NewIndex);
}

// Deletes every element with exactly this UID except Keep; a null Keep spares none.
void ThxSlideElementList::DeleteElementsNamed(std::u16string_view UID, const ThxSlideElement* Keep) {
  for (int i = Count() - 1; i >= 0; --i) {
    // DeleteElement may have shortened the list by more than one.
    if (i >= Count()) continue;
    const ThxSlideElement* element = Items(i);
    if (element != Keep && element->UID() == UID) DeleteElement(i);
  }
}

void ThxSlideElementList::SetBackground(ThxSlideElement* Value, bool Audio) {
  if (FItems.empty()) return;
  // Removes any other element with the same fixed UID, so that Value replaces it. The index is
  // looked up only afterwards, because these deletions can shift it.
  DeleteElementsNamed(Audio ? u"AUDIO" : u"BACKGROUND", Value);
  if (const int index = IndexOf(Value); index >= 0) {
    // The audio element goes above the background, or to the top of a list
    // that holds nothing else.
    MoveElement(index, Audio ? std::min(1, Count() - 1) : 0);
  }
  ThxShowController* controller = FSlide ? FSlide->ShowController() : nullptr;
  // A slide that is not on show needs no change of playback.
  if (controller && FSlide && controller->GetCurrentSlide() == FSlide) controller->PlayBackTypeChange();
}

// ---- Lookups -------------------------------------------------------------

int ThxSlideElementList::IndexOfElementByUID(std::u16string_view UID) const {
  return detail::IndexWhere(FItems, [UID](const ThxSlideElement& e) { return e.UID() == UID; });
}

ThxSlideElement* ThxSlideElementList::FindElementByUID(std::u16string_view UID) const {
  return detail::FindWhere(FItems, [UID](const ThxSlideElement& e) { return e.UID() == UID; });
}

// Finds the lowest free number for a theme name; number 1 is written without a suffix. If 1, 2 and
// 4 are taken, the loop stops at 4, which is not 3, and the result is "TITLE:3". If only 2 is
// taken, the plain "TITLE" is free.
std::u16string ThxSlideElementList::NextUID(std::u16string_view BaseUID) const {
  std::vector<int> numbers;
  for (const auto& element : FItems) {
    std::u16string name;
    int number = 0;
    if (ParseThemeElementName(element->UID(), name, number) && name == BaseUID) numbers.push_back(number);
  }
  std::sort(numbers.begin(), numbers.end());
  // A duplicate ("TITLE" beside "TITLE#2") holds no number of its own.
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  int free = 1;
  for (size_t k = 0; k < numbers.size() && numbers[k] == int(k) + 1; ++k) free = int(k) + 2;
  std::u16string result(BaseUID);
  if (free != 1) result += u":" + IntToUStr(free);
  return result;
}

// Builds the next "#" name for a copy. With "TITLE" and "TITLE#2" in the list, the first has no
// number and raises next to 2, the second raises it to 3, and the result is "TITLE#3". Gaps are
// not filled, unlike in NextUID, and a name that merely begins with the base also counts.
std::u16string ThxSlideElementList::NextUIDMirror(std::u16string_view SourceUID) const {
  const std::u16string_view base = SourceUID.substr(0, SourceUID.find(u'#'));
  int next = 1;
  for (const auto& element : FItems) {
    const std::u16string& uid = element->UID();
    if (!AsciiStartsText(uid, base)) continue;
    const size_t hash = uid.find(u'#');
    const auto number =
        hash == std::u16string::npos ? std::nullopt : TryStrToInt(std::u16string_view(uid).substr(hash + 1, 10));
    next = number ? std::max(next, *number + 1) : next + 1;
  }
  return std::u16string(base) + u"#" + IntToUStr(next);
}

// True for an empty list.
bool ThxSlideElementList::AllPrepared() const {
  return std::all_of(FItems.begin(), FItems.end(), [](const auto& e) { return e->Prepared(); });
}

// ---- Selection -----------------------------------------------------------

int ThxSlideElementList::SelectedCount() const {
  // Also counts internally selected elements, which SelectedElement ignores, so a count of 1 can
  // go with a null SelectedElement.
  return int(std::count_if(FItems.begin(), FItems.end(),
                           [](const auto& e) { return e->FSelected || e->FInternalSelected; }));
}

// Null both when nothing is selected and when several elements are; callers that must tell these
// apart need SelectedCount or SelectedTypes.
ThxSlideElement* ThxSlideElementList::SelectedElement() const {
  ThxSlideElement* found = nullptr;
  for (const auto& element : FItems) {
    if (!element->FSelected) continue;
    if (found) return nullptr;
    found = element.get();
  }
  return found;
}

// One bit for each type found among the selected elements, 0 if none is selected.
ThxSlideElementTypes ThxSlideElementList::SelectedTypes() const {
  ThxSlideElementTypes types = 0;
  for (const auto& element : FItems)
    if (element->FSelected) types |= SlideElementTypeBit(element->FElementType);
  return types;
}

// Needs a single selected element that also has the focus; in every other case the answer is
// etNone.
ThxSlideElementType ThxSlideElementList::FocusedType() const {
  const ThxSlideElement* selected = SelectedElement();
  return selected && selected->FFocused ? selected->FElementType : etNone;
}

// Passing null takes the focus from all elements.
void ThxSlideElementList::UnfocusOthers(ThxSlideElement* Element) {
  for (const auto& element : FItems)
    if (element.get() != Element) element->SetFocusedLow(false);
}

// ---- Notices and resource data -------------------------------------------

void ThxSlideElementList::DeviceLost() {
  for (const auto& element : FItems) element->DeviceLost();
}

void ThxSlideElementList::DeviceChanged() {
  for (const auto& element : FItems) element->DeviceChanged();
}

void ThxSlideElementList::Resizing() {
  for (const auto& element : FItems) {
    element->FResizing = true;
    element->FPrepared = false;
  }
}

void ThxSlideElementList::UnPrepared() {
  for (const auto& element : FItems) element->UnPrepared();
}

void ThxSlideElementList::AquireResourceData() {
  // The lock covers the count and the loop together, so that CreateElement and
  // RestoreElementFromAction, which take it too, cannot read a count that the elements have not
  // yet followed.
  std::lock_guard guard(*FAquireLock);
  ++FAquireCount;
  for (const auto& element : FItems) element->AquireResourceData();
}

void ThxSlideElementList::ReleaseResourceData() {
  std::lock_guard guard(*FAquireLock);
  // A surplus release returns before it reaches the elements, whose own counts would otherwise
  // fall behind the list's.
  if (FAquireCount == 0) return;  // never below 0
  --FAquireCount;
  for (const auto& element : FItems) element->ReleaseResourceData();
}

int ThxSlideElementList::AquireCount() {
  std::lock_guard guard(*FAquireLock);
  return FAquireCount;
}

// ---- Undo ----------------------------------------------------------------

void ThxSlideElementList::InitUndoStackInfo(const IhxUndoStackPtr& UndoStack) {
  // Kept as well as passed on, because elements created or restored later receive it from here.
  FUndoStack = UndoStack;
  for (const auto& element : FItems) element->InitUndoStackInfo(UndoStack);
}

void ThxSlideElementList::InitUndoStackInfo(const IhxUndoStackPtr& UndoStack, const TGUID& ID) {
  // Actions logged under the former ID are refused by CheckUndoAction from now on, so the ID has
  // to be set before the actions that belong to it are replayed.
  FUndoObjectID = ID;
  InitUndoStackInfo(UndoStack);
}

// Compares the list's own ID first, then lets each element search itself.
bool ThxSlideElementList::FindUndoObject(const TGUID& ID, IhxUndoAwareObject*& UndoAwareObject) {
  if (ID == FUndoObjectID) {
    UndoAwareObject = this;
    return true;
  }
  for (const auto& element : FItems)
    if (element->FindUndoObject(ID, UndoAwareObject)) return true;
  return false;
}

bool ThxSlideElementList::CanExtendUndoSequence(const std::u16string& SeqName) const {
  ThxUndoSequenceInfo info;
  // The last sequence may be extended only if this list began it under the same name. The stack is
  // tested first, and info is read only after GetUndoSeqInfo has filled it.
  return FUndoStack && FUndoStack->GetUndoSeqInfo(info) && info.CanExtend && info.BeginSeqObjectID == FUndoObjectID &&
         info.Tag == SeqName;
}

bool ThxSlideElementList::BeginUndoSequence(bool AllowExtend, const std::u16string& SeqName,
                                            const std::u16string& Caption) {
  // FDestroying has to come first: during destruction FUndoLogState is already null.
  const bool canLog = !FDestroying && FUndoLogState->CanLogAction();
  // Open is called even when logging is not possible, because EndUndoSequence will call Close in
  // any case.
  return FLoggingUndoAction.Open(canLog, FUndoStack, canLog && AllowExtend && CanExtendUndoSequence(SeqName),
                                 FUndoObjectID, Caption, SeqName);
}

void ThxSlideElementList::EndUndoSequence() { FLoggingUndoAction.Close(FUndoStack); }

// Yields an action only inside an opened sequence. On false, Action is null, so callers fill it in
// only after a true answer.
bool ThxSlideElementList::CreateUndoAction(const std::u16string& ActionId, const std::u16string& Caption,
                                           std::shared_ptr<IhxUndoActionPropSet>& Action) {
  Action.reset();
  if (FDestroying || !FLoggingUndoAction.AnyOpened() || !FUndoLogState->CanLogAction()) return false;
  Action = CreateActionFromElementList(FUndoObjectID, Caption);
  // The action is pushed before it is complete; its id and the callers' values are added
  // afterwards through the shared pointer.
  FUndoStack->Push(Action);
  Action->PropSet().SetPropertyValue(kActionId, dtStr, ThxVariant::Text(ActionId));
  return true;
}

// Throws instead of answering false, since an action of another object or kind would be read with
// the wrong property names.
std::shared_ptr<IhxUndoActionPropSet> ThxSlideElementList::CheckUndoAction(const IhxUndoActionPtr& Action) const {
  if (!Action || !(Action->UndoObjectID() == FUndoObjectID)) throw Exception("Incorrect undo object");
  auto propSet = std::dynamic_pointer_cast<IhxUndoActionPropSet>(Action);
  if (!propSet || !IsActionFromElementList(Action)) throw Exception("Incorrect undo object");
  return propSet;
}

bool ThxSlideElementList::UndoAction(const IhxUndoActionPtr& Action) { return ProcessUndoAction(Action, false); }

bool ThxSlideElementList::RedoAction(const IhxUndoActionPtr& Action) { return ProcessUndoAction(Action, true); }

// The end call runs on success and on an exception alike, also when CheckUndoAction throws. Left
// out on one path, it would leave the log state, which CanLogAction is asked about, stuck in
// processing.
bool ThxSlideElementList::ProcessUndoAction(const IhxUndoActionPtr& Action, bool Redo) {
  FUndoLogState->BeginProcessUndoAction();
  try {
    const bool done = DispatchUndo(*CheckUndoAction(Action), Redo);
    FUndoLogState->EndProcessUndoAction();
    return done;
  } catch (...) {
    FUndoLogState->EndProcessUndoAction();
    throw;
  }
}

bool ThxSlideElementList::UndoMove(IhxUndoActionPropSet& Action, bool Redo) {
  if (!Action.PropSet().Contains(kCurIndex)) return false;
  const int cur = IntValue(Action, kCurIndex, -1);
  const int moved = IntValue(Action, kNewIndex, -1);
  // Undo runs the stored move backwards. A move from 0 to 2 is redone as Move(0, 2) and undone as
  // Move(2, 0), which turns B C A D back into A B C D.
  const int from = Redo ? cur : moved;
  const int to = Redo ? moved : cur;
  // A move that no longer fits the list is refused, never half done.
  if (from < 0 || from >= Count() || to < 0 || to >= Count()) return false;
  Move(from, to);
  return true;
}

bool ThxSlideElementList::DispatchUndo(IhxUndoActionPropSet& Action, bool Redo) {
  // MoveElementIntoAction and RestoreElementFromAction lock the same slide again, so this lock has
  // to allow nesting.
  ThxElementListLock lock(FSlide);
  ThxScopedUpdate update(FSlide);
  const std::u16string id = Action.PropSet().GetPropertyValue(kActionId, ThxVariant::Text(u"")).ToString();
  bool done = false;
  if (id == u"sel-create-element" || id == u"sel-delete") {
    // Undo of a creation and redo of a deletion take the element away;
    // the other two bring it back.
    const bool takeAway = (id == u"sel-create-element") != Redo;
    // For a creation, undo gives true != false and redo true != true; for a deletion, undo gives
    // false != false and redo false != true. Only the first and the last take the element away.
    if (takeAway) {
      // The stored pointer holds good over repeated undo and redo because the same object travels
      // between list and action and is not created anew.
      ThxSlideElement* element = ReferencedElement(Action);
      done = element && MoveElementIntoAction(element, Action);
    } else {
      done = RestoreElementFromAction(Action);
    }
  } else if (id == u"sel-move") {
    done = UndoMove(Action, Redo);
  } else {
    // An unknown id changes nothing, so the slide is not reported as changed.
    return false;
  }
  if (done && FSlide) FSlide->Changed();
  return done;
}

}  // namespace zv
