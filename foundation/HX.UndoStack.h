// The undo stack of named actions grouped into event sequences, and the undo
// manager that lets several independent objects share one stack.
//
// The stack keeps the positions of its sequence markers beside its list, so
// that finding the current sequence, trimming to the limits and the menu
// captions cost a binary search, not a walk back through the sequence: a
// long run of typing extends one sequence keystroke by keystroke.
//
// A step whose undo (or redo) fails, because an action is refused or its
// object is gone, is taken back whole: what was replayed of its sequence is
// replayed the other way, the position stays where it was and the history
// is kept; Undo then raises (naming the failure) and Redo answers false.
// Only when taking the step back fails as well does the stack drop its
// entries, since the document then matches none of them. An exception an
// object raises passes on with the position where the stack had got.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.UndoObject.h"

namespace zv {

enum ThxUndoSequenceType { uscUndo, uscRedo };

struct ThxUndoSequenceInfo {
  TGUID BeginSeqObjectID;
  std::u16string Tag;
  IhxUndoActionPtr LastInSequence;
  bool CanExtend = false;
  bool NextSeqForcedNew = false;
  int64_t RevID = 0;
};

class IhxUndoStack {
 public:
  using NotifyEvent = std::function<void(IhxUndoStack& sender)>;
  using SequenceCompleteProc = std::function<void(IhxUndoStack& stack, ThxUndoSequenceType type)>;

  virtual ~IhxUndoStack() = default;
  virtual IhxUndoAwareObject* Owner() const = 0;
  virtual void SetOwner(IhxUndoAwareObject* owner) = 0;
  virtual void SetOnChange(NotifyEvent event) = 0;
  virtual bool CanUndo() const = 0;
  virtual bool CanRedo() const = 0;
  virtual int ActionCount() const = 0;
  virtual void SetOnBeforeProcessSequence(NotifyEvent event) = 0;
  virtual void SetOnAfterProcessSequence(NotifyEvent event) = 0;
  virtual bool CanAdd() const = 0;
  virtual bool ProcessingActions() const = 0;
  virtual std::u16string UndoCaption() const = 0;
  virtual std::u16string RedoCaption() const = 0;
  virtual void BeginEventSequence(const TGUID& object_id, const std::u16string& caption,
                                  const std::u16string& tag) = 0;
  virtual void ExtendLastEventSequence() = 0;
  virtual void DeleteLastAction() = 0;
  virtual void Push(const IhxUndoActionPtr& action) = 0;
  virtual void EndEventSequence() = 0;
  virtual bool Undo() = 0;
  virtual bool Redo() = 0;
  virtual void Clear() = 0;
  virtual void ClearRedo() = 0;
  virtual void ForceRemoveUndoActionFromSeq(const IhxUndoActionPtr& action) = 0;
  virtual void SetForceNewSequenceNext() = 0;
  virtual void BeginBlockNewActions() = 0;
  virtual void EndBlockNewActions() = 0;
  virtual bool GetUndoSeqInfo(ThxUndoSequenceInfo& info) const = 0;
  virtual std::vector<ThxUndoSequenceInfo> GetAllUndoSeqInfosFromBookmarkDown() const = 0;
  virtual int64_t GetCurrentBookmarkRevID() = 0;
  virtual void UndoToBookmarkID(int64_t rev_id) = 0;
  // Registers a procedure for the end of the running undo or redo; a second
  // registration under the same key is ignored.
  virtual void NotifyOnCurrentSequenceComplete(const void* key, SequenceCompleteProc proc) = 0;
  virtual uint32_t GetStateHash() const = 0;
};
using IhxUndoStackPtr = std::shared_ptr<IhxUndoStack>;

class ThxUndoStack : public IhxUndoStack {
 public:
  // The owner is not kept alive by the stack; it clears itself as owner
  // (SetOwner(nullptr)) when it goes.
  explicit ThxUndoStack(IhxUndoAwareObject* owner);
  static std::shared_ptr<ThxUndoStack> Create(IhxUndoAwareObject* owner) {
    return std::make_shared<ThxUndoStack>(owner);
  }

  IhxUndoAwareObject* Owner() const override { return FOwner; }
  void SetOwner(IhxUndoAwareObject* owner) override { FOwner = owner; }
  void SetOnChange(NotifyEvent event) override { FOnChange = std::move(event); }
  bool CanUndo() const override;
  bool CanRedo() const override;
  int ActionCount() const override { return static_cast<int>(FActionList.size()); }
  void SetOnBeforeProcessSequence(NotifyEvent event) override { FOnBeforeProcessSequence = std::move(event); }
  void SetOnAfterProcessSequence(NotifyEvent event) override { FOnAfterProcessSequence = std::move(event); }
  bool CanAdd() const override { return !FDoing && FBlock == 0; }
  bool ProcessingActions() const override { return FDoing; }
  std::u16string UndoCaption() const override;
  std::u16string RedoCaption() const override;
  void BeginEventSequence(const TGUID& object_id, const std::u16string& caption,
                          const std::u16string& tag) override;
  void ExtendLastEventSequence() override;
  void DeleteLastAction() override;
  void Push(const IhxUndoActionPtr& action) override;
  void EndEventSequence() override;
  bool Undo() override;
  bool Redo() override;
  void Clear() override;
  void ClearRedo() override;
  void ForceRemoveUndoActionFromSeq(const IhxUndoActionPtr& action) override;
  void SetForceNewSequenceNext() override { FLastPushTime = 0; }
  void BeginBlockNewActions() override { ++FBlock; }
  void EndBlockNewActions() override;
  bool GetUndoSeqInfo(ThxUndoSequenceInfo& info) const override;
  std::vector<ThxUndoSequenceInfo> GetAllUndoSeqInfosFromBookmarkDown() const override;
  int64_t GetCurrentBookmarkRevID() override;
  void UndoToBookmarkID(int64_t rev_id) override;
  void NotifyOnCurrentSequenceComplete(const void* key, SequenceCompleteProc proc) override;
  uint32_t GetStateHash() const override;

  // Limits of what the stack keeps.
  static constexpr int kMaxSequences = 100;
  static constexpr int kMaxActions = 100000;
  // Milliseconds without a push after which the next change opens a new sequence.
  static constexpr uint32_t kExtendWindowMs = 5000;

 private:
  bool IsMarker(const IhxUndoActionPtr& entry) const;
  int CurrentMarkerIndex() const;  // nearest marker at or below FListPos, -1 when none
  // Markers in [0, End) of the list.
  int MarkersBefore(int End) const;
  // The only ways the list changes, so that FMarkers stays its index.
  void InsertEntry(int Index, const IhxUndoActionPtr& Entry);
  void EraseEntries(int First, int Last);
  void GuardNotDoing() const;
  void GuardNoSequence() const;
  void Trim();
  void DropAll();
  // Replays one entry; empty when done, else why it failed.
  std::u16string Replay(const IhxUndoActionPtr& Entry, ThxUndoSequenceType Type);
  // Replays entries First..Last (undo from the top down, redo upwards);
  // false at the first that fails.
  bool ReplayRange(int First, int Last, ThxUndoSequenceType Type);
  void FinishProcessing(ThxUndoSequenceType type);
  bool NextSeqForcedNew() const;
  void FireChange();

  IhxUndoAwareObject* FOwner;
  std::vector<IhxUndoActionPtr> FActionList;
  std::vector<int> FMarkers;  // list positions of the sequence markers, ascending
  int FListPos = -1;
  int FPushingEvents = 0;
  TGUID FBookmarkID;
  bool FDoing = false;
  int FBlock = 0;
  uint32_t FLastPushTime = 0;
  std::vector<std::pair<const void*, SequenceCompleteProc>> FCurrentSequenceCompleteNotifyList;
  NotifyEvent FOnChange, FOnBeforeProcessSequence, FOnAfterProcessSequence;
};

// Owns one stack that several registered undo-aware objects share.
class ThxUndoManager : public IhxUndoAwareObject {
 public:
  using NotifyEvent = std::function<void(ThxUndoManager& sender)>;

  ThxUndoManager();
  ~ThxUndoManager() override;
  ThxUndoManager(const ThxUndoManager&) = delete;
  ThxUndoManager& operator=(const ThxUndoManager&) = delete;

  TGUID UndoObjectID() const override { return FID; }
  IhxUndoStackPtr UndoStack() const override { return FUndoStack; }
  bool FindUndoObject(const TGUID& id, IhxUndoAwareObject*& found) override;
  bool UndoAction(const IhxUndoActionPtr&) override { return false; }
  bool RedoAction(const IhxUndoActionPtr&) override { return false; }
  void InitUndoStackInfo(const IhxUndoStackPtr&) override;  // raises "Invalid operation"
  void InitUndoStackInfo(const IhxUndoStackPtr&, const TGUID&) override;

  void AddUndoObject(IhxUndoAwareObject* object);
  void RemoveUndoObject(IhxUndoAwareObject* object);
  void ClearAndKill();

  NotifyEvent OnStackChange, OnStackBeforeProcessSequence, OnStackAfterProcessSequence;

 private:
  TGUID FID;
  std::shared_ptr<ThxUndoStack> FUndoStack;
  std::vector<IhxUndoAwareObject*> FUndoObjects;
  bool FKilled = false;
};

}  // namespace zv
