/*
 * Keeps the undo history as one flat list in which a marker entry opens each sequence and its
 * actions follow. FListPos is the index of the last entry in effect, -1 when there is none; what
 * lies above it can be redone. FMarkers holds the markers' indexes in ascending order and changes
 * together with the list, so a sequence is found by binary search. Undo and Redo move over one
 * sequence at a time and hand each action to the object whose id it carries, found through the
 * owner. ThxUndoManager is such an owner and asks its registered objects in turn.
 */
#include "HX.UndoStack.h"

#include <algorithm>

#include "HX.Hash.h"
#include "HX.SysUtils.h"
#include "Platform.Ticks.h"

namespace zv {
namespace {

// Counted up before use, so ids start at 1 and stay clear of the 0 and -1 that UndoToBookmarkID
// treats specially. One counter serves all stacks.
std::atomic<int64_t> gRevisionCounter{0};
int64_t NextRevision() { return ++gRevisionCounter; }

uint32_t NowTick() {
  // 0 is reserved for "force a new sequence next".
  const auto tick = static_cast<uint32_t>(platform::MonotonicMs());
  return tick == 0 ? 1 : tick;
}

// The entry that opens a sequence. It reports the stack's bookmark GUID as
// its object id, which is how the stack tells markers from actions.
class ThxDummyAction : public IhxUndoAction {
 public:
  ThxDummyAction(const TGUID& fake_id, const TGUID& seq_object_id, std::u16string caption, std::u16string tag)
      : FRevID(NextRevision()),
        FFakeID(fake_id),
        FSeqObjectID(seq_object_id),
        FCaption(std::move(caption)),
        FTag(std::move(tag)) {}
  TGUID UndoObjectID() const override { return FFakeID; }
  std::u16string Caption() const override { return FCaption; }

  int64_t FRevID;
  TGUID FFakeID;
  TGUID FSeqObjectID;
  std::u16string FCaption;
  std::u16string FTag;
};

// The cast is unchecked: pass only entries that IsMarker accepts or that FMarkers points to.
ThxDummyAction& AsMarker(const IhxUndoActionPtr& entry) { return static_cast<ThxDummyAction&>(*entry); }

uint32_t Identity(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

}  // namespace

ThxUndoStack::ThxUndoStack(IhxUndoAwareObject* owner) : FOwner(owner), FBookmarkID(NewGUID()) {}

bool ThxUndoStack::IsMarker(const IhxUndoActionPtr& entry) const {
  return entry && entry->UndoObjectID() == FBookmarkID;
}

int ThxUndoStack::CurrentMarkerIndex() const {
  // Finds the last marker at or below FListPos. With markers at 0 and 3, position 4 gives 3,
  // position 2 gives 0, and position -1 gives -1.
  const auto after = std::upper_bound(FMarkers.begin(), FMarkers.end(), FListPos);
  return after == FMarkers.begin() ? -1 : *(after - 1);
}

int ThxUndoStack::MarkersBefore(int End) const {
  return static_cast<int>(std::lower_bound(FMarkers.begin(), FMarkers.end(), End) - FMarkers.begin());
}

void ThxUndoStack::InsertEntry(int Index, const IhxUndoActionPtr& Entry) {
  FActionList.insert(FActionList.begin() + Index, Entry);
  // Markers at or above Index move up with their entries before a new one is recorded: inserting a
  // marker at 3 into markers 0, 3 gives 0, 4 and then 0, 3, 4.
  auto at = std::lower_bound(FMarkers.begin(), FMarkers.end(), Index);
  for (auto it = at; it != FMarkers.end(); ++it) ++*it;
  if (IsMarker(Entry)) FMarkers.insert(at, Index);
}

// Removes the half-open range [First, Last) and leaves FListPos for the caller to adjust. With
// markers 0, 3, 6, erasing [0, 3) drops the first and moves the others down to 0, 3.
void ThxUndoStack::EraseEntries(int First, int Last) {
  if (First >= Last) return;
  FActionList.erase(FActionList.begin() + First, FActionList.begin() + Last);
  auto from = std::lower_bound(FMarkers.begin(), FMarkers.end(), First);
  auto to = std::lower_bound(from, FMarkers.end(), Last);
  for (auto it = to; it != FMarkers.end(); ++it) *it -= Last - First;
  FMarkers.erase(from, to);
}

void ThxUndoStack::GuardNotDoing() const {
  if (FDoing) throw Exception("Invalid operation: Undo/Redo/Clear operation in progress");
}

void ThxUndoStack::GuardNoSequence() const {
  if (FPushingEvents > 0) throw Exception("Invalid operation: Sequence is being added");
}

void ThxUndoStack::FireChange() {
  if (FOnChange) FOnChange(*this);
}

bool ThxUndoStack::CanUndo() const { return FOwner && FListPos >= 0; }

bool ThxUndoStack::CanRedo() const { return FOwner && FListPos < ActionCount() - 1; }

std::u16string ThxUndoStack::UndoCaption() const {
  const int m = CurrentMarkerIndex();
  return m < 0 ? u"Can't Undo" : FActionList[static_cast<size_t>(m)]->Caption();
}

std::u16string ThxUndoStack::RedoCaption() const {
  return CanRedo() ? FActionList[static_cast<size_t>(FListPos + 1)]->Caption() : u"Can't Redo";
}

void ThxUndoStack::BeginEventSequence(const TGUID& object_id, const std::u16string& caption,
                                      const std::u16string& tag) {
  GuardNotDoing();
  if (FPushingEvents++ > 0) return;  // nested opens only count
  ClearRedo();
  Push(std::make_shared<ThxDummyAction>(FBookmarkID, object_id, caption, tag));
}

void ThxUndoStack::ExtendLastEventSequence() {
  GuardNotDoing();
  if (FListPos < ActionCount() - 1) throw Exception("Can't extend event sequence with Redo");
  if (FListPos < 0) throw Exception("Can't extend non-existing sequence");
  ++FPushingEvents;
}

void ThxUndoStack::DeleteLastAction() {
  GuardNotDoing();
  if (FListPos < 0 || FListPos != ActionCount() - 1) throw Exception("Invalid operation");
  EraseEntries(FListPos, FListPos + 1);
  --FListPos;
}

void ThxUndoStack::Push(const IhxUndoActionPtr& action) {
  GuardNotDoing();
  if (FPushingEvents <= 0) throw Exception("Not inside an event sequence");
  if (FListPos == 0x7FFFFFFE) throw Exception("Too many undo actions");
  // Opening a sequence has dropped the redo part, so this is the end of the list.
  InsertEntry(FListPos + 1, action);
  ++FListPos;
  FLastPushTime = NowTick();
}

void ThxUndoStack::EndEventSequence() {
  if (--FPushingEvents < 0) {
    FPushingEvents = 0;
    throw Exception("unbalanced Begin/EndEventSequence");
  }
  if (FPushingEvents > 0) return;
  const int m = CurrentMarkerIndex();
  // A sequence gets a fresh id each time it closes, so one that was extended no longer matches a
  // bookmark taken before.
  if (m >= 0) AsMarker(FActionList[static_cast<size_t>(m)]).FRevID = NextRevision();
  if (!FActionList.empty() && IsMarker(FActionList.back()) && FListPos == ActionCount() - 1) {
    EraseEntries(FListPos, FListPos + 1);  // the sequence stayed empty
    --FListPos;
  }
  Trim();
  FireChange();
}

// Keeps the newest sequences up to the limits, counted down from the
// current position, and drops what lies below them, whole sequences only.
void ThxUndoStack::Trim() {
  if (FActionList.size() < static_cast<size_t>(kMaxSequences)) return;
  // Counted down from FListPos, the walk stops at the first position i
  // where the entries above it, (i, FListPos], hold kMaxSequences - 1
  // markers or kMaxActions actions; both counts only grow as i falls.
  auto limitReached = [this](int i) {
    const int markers = MarkersBefore(FListPos + 1) - MarkersBefore(i + 1);
    const int actions = (FListPos - i) - markers;
    return markers + 1 >= kMaxSequences || actions >= kMaxActions;
  };
  if (FListPos < 0 || !limitReached(0)) return;
  int low = 0, high = FListPos;  // limitReached(low) holds; find the highest such position
  while (low < high) {
    const int mid = low + (high - low + 1) / 2;
    if (limitReached(mid))
      low = mid;
    else
      high = mid - 1;
  }
  // Keep that sequence whole: cut at its marker.
  const int marker = MarkersBefore(low + 1) - 1;
  // Suppose kMaxSequences were 3, with markers at 0, 2, 4, 6 and FListPos 7. The highest position
  // with two markers above it is 3 and the last marker up to there is at 2, so entries 0 and 1 go,
  // three sequences stay and FListPos becomes 5.
  const int i = marker < 0 ? 0 : FMarkers[static_cast<size_t>(marker)];
  if (i <= 0) return;
  EraseEntries(0, i);
  FListPos -= i;
}

void ThxUndoStack::DropAll() {
  std::vector<IhxUndoActionPtr> dropped;
  // The stack is made empty before the actions are freed at the end of this method, so code run by
  // their destructors finds a consistent, empty stack.
  dropped.swap(FActionList);
  FMarkers.clear();
  FListPos = -1;
}

void ThxUndoStack::FinishProcessing(ThxUndoSequenceType type) {
  // The list is taken out first, so a procedure that registers another does not disturb this loop.
  // FDoing stays set until the last handler has returned, which makes Push and Clear throw if a
  // callback calls them.
  auto procs = std::move(FCurrentSequenceCompleteNotifyList);
  FCurrentSequenceCompleteNotifyList.clear();
  for (auto& [key, proc] : procs)
    if (proc) proc(*this, type);
  if (FOnAfterProcessSequence) FOnAfterProcessSequence(*this);
  FDoing = false;
}

// Returns an empty string on success and otherwise the text of the failure.
std::u16string ThxUndoStack::Replay(const IhxUndoActionPtr& Entry, ThxUndoSequenceType Type) {
  IhxUndoAwareObject* object = nullptr;
  if (!FOwner || !FOwner->FindUndoObject(Entry->UndoObjectID(), object) || !object)
    return u"Failed to find undo object for " + Entry->Caption();
  if (Type == uscUndo ? object->UndoAction(Entry) : object->RedoAction(Entry)) return {};
  return Type == uscUndo ? u"An undo action could not be successfully processed."
                         : u"A redo action could not be successfully processed.";
}

// Both ends are included, and an empty range, with Last below First, counts as success. That is
// the case when the very first step of an undo fails and there is nothing to put back.
bool ThxUndoStack::ReplayRange(int First, int Last, ThxUndoSequenceType Type) {
  // Undo walks down from Last, redo up from First.
  for (int step = 0; step <= Last - First; ++step) {
    const int i = Type == uscUndo ? Last - step : First + step;
    if (!Replay(FActionList[static_cast<size_t>(i)], Type).empty()) return false;
  }
  return true;
}

bool ThxUndoStack::Undo() {
  GuardNoSequence();
  SetForceNewSequenceNext();
  if (!CanUndo()) return false;
  FDoing = true;
  const int top = FListPos;
  std::u16string failure;
  try {
    if (FOnBeforeProcessSequence) FOnBeforeProcessSequence(*this);
    // Take a marker at 0, actions at 1 and 2, and FListPos 2: action 2 is undone, then action 1,
    // and passing the marker leaves FListPos at -1. If action 1 fails, FListPos is still 1, so
    // action 2 is redone and FListPos returns to 2.
    while (FListPos >= 0) {
      const IhxUndoActionPtr entry = FActionList[static_cast<size_t>(FListPos)];
      if (IsMarker(entry)) {
        --FListPos;
        break;
      }
      failure = Replay(entry, uscUndo);
      if (!failure.empty()) break;
      --FListPos;
    }
    // A step that cannot be undone leaves the document as it was before
    // the attempt: what was undone of its sequence is redone, and the
    // history stays whole. Only when that fails too is the document in a
    // state no entry describes, and the history goes.
    if (!failure.empty()) {
      if (ReplayRange(FListPos + 1, top, uscRedo))
        FListPos = top;
      else
        DropAll();
    }
  } catch (...) {
    FinishProcessing(uscUndo);
    throw;
  }
  FinishProcessing(uscUndo);
  FireChange();
  // Thrown last, after FDoing is cleared and the change is announced, so the caller catches it
  // with the stack out of its processing state. Redo reports the same kind of failure by returning
  // false.
  if (!failure.empty()) throw Exception(failure);
  return true;
}

bool ThxUndoStack::Redo() {
  GuardNoSequence();
  if (!CanRedo()) return false;
  FDoing = true;
  const int marker = FListPos + 1;
  bool ok = true;
  try {
    if (FOnBeforeProcessSequence) FOnBeforeProcessSequence(*this);
    ++FListPos;
    if (!IsMarker(FActionList[static_cast<size_t>(FListPos)])) throw Exception("Invalid undo stack");
    while (FListPos + 1 < ActionCount() && !IsMarker(FActionList[static_cast<size_t>(FListPos + 1)])) {
      if (!Replay(FActionList[static_cast<size_t>(FListPos + 1)], uscRedo).empty()) {
        ok = false;
        break;
      }
      ++FListPos;
    }
    // As for undo: a step that cannot be redone is taken back whole.
    if (!ok) {
      // The failed action lies at FListPos + 1, outside the range, so only actions that were
      // redone are undone. With the marker at 0 and action 2 failing, FListPos is 1, action 1 is
      // undone and FListPos goes back to -1.
      if (ReplayRange(marker + 1, FListPos, uscUndo))
        FListPos = marker - 1;
      else
        DropAll();
    }
  } catch (...) {
    FinishProcessing(uscRedo);
    throw;
  }
  FinishProcessing(uscRedo);
  FireChange();
  return ok;
}

void ThxUndoStack::Clear() {
  GuardNotDoing();
  GuardNoSequence();
  if (FActionList.empty()) return;
  FDoing = true;  // actions freed now must not reach back into the stack
  DropAll();
  FDoing = false;
  FireChange();
}

void ThxUndoStack::ClearRedo() {
  GuardNotDoing();
  if (FListPos >= ActionCount() - 1) return;
  EraseEntries(FListPos + 1, ActionCount());
  FireChange();
}

void ThxUndoStack::ForceRemoveUndoActionFromSeq(const IhxUndoActionPtr& action) {
  if (FPushingEvents <= 0) throw Exception("You can only remove an undo action while building a sequence");
  for (int i = FListPos; i >= 0; --i) {
    const IhxUndoActionPtr& entry = FActionList[static_cast<size_t>(i)];
    // The search ends at the marker, so actions of earlier sequences are out of reach.
    if (IsMarker(entry)) break;
    if (entry.get() == action.get()) {
      EraseEntries(i, i + 1);
      --FListPos;
      return;
    }
  }
  throw Exception("Undo action not found in current sequence");
}

void ThxUndoStack::EndBlockNewActions() {
  if (--FBlock < 0) {
    FBlock = 0;
    throw Exception("Unbalanced Begin/EndBlockNewActions");
  }
}

bool ThxUndoStack::NextSeqForcedNew() const {
  // Unsigned subtraction gives the right distance across a wrap of the 32-bit tick: from
  // 0xFFFFFFF0 to 0x10 is 0x20, or 32 ms.
  return FLastPushTime == 0 || NowTick() - FLastPushTime >= kExtendWindowMs;
}

bool ThxUndoStack::GetUndoSeqInfo(ThxUndoSequenceInfo& info) const {
  info = ThxUndoSequenceInfo{};
  const int m = CurrentMarkerIndex();
  if (m < 0) return false;
  const auto& marker = AsMarker(FActionList[static_cast<size_t>(m)]);
  info.BeginSeqObjectID = marker.FSeqObjectID;
  info.Tag = marker.FTag;
  info.RevID = marker.FRevID;
  info.LastInSequence = FActionList[static_cast<size_t>(FListPos)];
  info.NextSeqForcedNew = NextSeqForcedNew();
  info.CanExtend = FListPos == ActionCount() - 1 && !info.NextSeqForcedNew;
  return true;
}

std::vector<ThxUndoSequenceInfo> ThxUndoStack::GetAllUndoSeqInfosFromBookmarkDown() const {
  std::vector<ThxUndoSequenceInfo> result;
  IhxUndoActionPtr last;
  for (int i = FListPos; i >= 0; --i) {
    const IhxUndoActionPtr& entry = FActionList[static_cast<size_t>(i)];
    // Walking down, the first entry met after a marker is the last of the next older sequence.
    // Results come newest first, which is why only the first can be extendable.
    if (!last) last = entry;
    if (!IsMarker(entry)) continue;
    const auto& marker = AsMarker(entry);
    ThxUndoSequenceInfo info;
    info.BeginSeqObjectID = marker.FSeqObjectID;
    info.Tag = marker.FTag;
    info.RevID = marker.FRevID;
    info.LastInSequence = last;
    info.NextSeqForcedNew = NextSeqForcedNew();
    info.CanExtend = result.empty() && FListPos == ActionCount() - 1 && !info.NextSeqForcedNew;
    result.push_back(std::move(info));
    last.reset();
  }
  return result;
}

int64_t ThxUndoStack::GetCurrentBookmarkRevID() {
  GuardNotDoing();
  GuardNoSequence();
  const int m = CurrentMarkerIndex();
  // The next change must open its own sequence, because extending the current one would give it a
  // new id and the one returned here would no longer be found.
  SetForceNewSequenceNext();
  return m < 0 ? -1 : AsMarker(FActionList[static_cast<size_t>(m)]).FRevID;
}

void ThxUndoStack::UndoToBookmarkID(int64_t rev_id) {
  GuardNotDoing();
  GuardNoSequence();
  if (rev_id == 0 || FActionList.empty()) return;
  // -1 is what GetCurrentBookmarkRevID returns when no sequence is in effect, so going back there
  // undoes everything.
  if (rev_id == -1) {
    while (CanUndo() && Undo()) {
    }
    return;
  }
  auto current_rev = [this]() -> int64_t {
    const int m = CurrentMarkerIndex();
    return m < 0 ? -1 : AsMarker(FActionList[static_cast<size_t>(m)]).FRevID;
  };
  if (current_rev() == rev_id) return;
  // The id is looked for before anything is undone; otherwise an unknown one, or one in the redo
  // part, would undo the whole history without a match.
  bool known = false;
  for (int i = FListPos; i >= 0 && !known; --i) {
    const auto& entry = FActionList[static_cast<size_t>(i)];
    known = IsMarker(entry) && AsMarker(entry).FRevID == rev_id;
  }
  if (!known) return;
  while (current_rev() != rev_id && CanUndo() && Undo()) {
  }
}

void ThxUndoStack::NotifyOnCurrentSequenceComplete(const void* key, SequenceCompleteProc proc) {
  if (!FDoing) throw Exception("A sequence is not currently being processed.");
  // One procedure per key: the first one registered stays and later ones are dropped.
  for (const auto& entry : FCurrentSequenceCompleteNotifyList)
    if (entry.first == key) return;
  FCurrentSequenceCompleteNotifyList.emplace_back(key, std::move(proc));
}

// Addresses enter the hash, so values compare only within one run of the process. It covers the
// position, the last push time, the size and the two end entries, not every action, so its cost
// does not grow with the history.
uint32_t ThxUndoStack::GetStateHash() const {
  uint32_t h = 0;
  auto add = [&h](uint32_t v) { h = HashLittle(&v, sizeof v, h); };
  add(Identity(this));
  add(static_cast<uint32_t>(FListPos));
  add(FLastPushTime);
  if (!FActionList.empty()) {
    add(static_cast<uint32_t>(FActionList.size()));
    add(Identity(FActionList.back().get()));
    add(Identity(FActionList.front().get()));
  }
  return h;
}

// ---------------------------------------------------------------------------

ThxUndoManager::ThxUndoManager() : FID(NewGUID()), FUndoStack(ThxUndoStack::Create(this)) {
  FUndoStack->SetOnChange([this](IhxUndoStack&) {
    if (OnStackChange) OnStackChange(*this);
  });
  FUndoStack->SetOnBeforeProcessSequence([this](IhxUndoStack&) {
    if (OnStackBeforeProcessSequence) OnStackBeforeProcessSequence(*this);
  });
  FUndoStack->SetOnAfterProcessSequence([this](IhxUndoStack&) {
    if (OnStackAfterProcessSequence) OnStackAfterProcessSequence(*this);
  });
}

ThxUndoManager::~ThxUndoManager() {
  // Objects hold shared pointers to the stack, so it can outlive the manager; its handlers capture
  // the manager and would then use a freed object.
  FUndoStack->SetOwner(nullptr);
  FUndoStack->SetOnChange(nullptr);
  FUndoStack->SetOnBeforeProcessSequence(nullptr);
  FUndoStack->SetOnAfterProcessSequence(nullptr);
}

bool ThxUndoManager::FindUndoObject(const TGUID& id, IhxUndoAwareObject*& found) {
  if (id == FID) {
    found = this;
    return true;
  }
  for (IhxUndoAwareObject* object : FUndoObjects)
    if (object->FindUndoObject(id, found)) return true;
  return false;
}

void ThxUndoManager::InitUndoStackInfo(const IhxUndoStackPtr&) { throw Exception("Invalid operation"); }
void ThxUndoManager::InitUndoStackInfo(const IhxUndoStackPtr&, const TGUID&) {
  throw Exception("Invalid operation");
}

void ThxUndoManager::AddUndoObject(IhxUndoAwareObject* object) {
  // A second add does not list the object twice but hands it the stack again.
  if (std::find(FUndoObjects.begin(), FUndoObjects.end(), object) == FUndoObjects.end())
    FUndoObjects.push_back(object);
  object->InitUndoStackInfo(FUndoStack);
}

void ThxUndoManager::RemoveUndoObject(IhxUndoAwareObject* object) {
  auto it = std::find(FUndoObjects.begin(), FUndoObjects.end(), object);
  if (it == FUndoObjects.end()) return;
  FUndoObjects.erase(it);
  // An object that has since moved to another stack keeps it.
  if (object->UndoStack() == FUndoStack) object->InitUndoStackInfo(nullptr);
}

void ThxUndoManager::ClearAndKill() {
  if (FKilled) return;
  // Clear fires the change handlers; with the flag already set, a handler that calls back here
  // returns at once.
  FKilled = true;
  if (FUndoStack) {
    FUndoStack->BeginBlockNewActions();  // never closed: the manager is done
    FUndoStack->Clear();
  }
  while (!FUndoObjects.empty()) RemoveUndoObject(FUndoObjects.back());
}

}  // namespace zv
