// Undo-aware objects: the interfaces an undo stack uses to find the object an
// action belongs to, the per-object log state that decides whether a change
// is logged at all, the two base classes, and the ready-made action that
// keeps its data in a property set.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "HX.Base.h"
#include "HX.Strings.h"

namespace zv {

class IhxUndoStack;
class ThxPropertySet;

class IhxUndoAction {
 public:
  virtual ~IhxUndoAction() = default;
  virtual TGUID UndoObjectID() const = 0;
  virtual std::u16string Caption() const = 0;
};
using IhxUndoActionPtr = std::shared_ptr<IhxUndoAction>;

// Objects the stack asks to undo or redo actions. Their lifetime is their
// owner's business; the stack holds them only as plain pointers.
class IhxUndoAwareObject {
 public:
  virtual ~IhxUndoAwareObject() = default;
  virtual TGUID UndoObjectID() const = 0;
  virtual std::shared_ptr<IhxUndoStack> UndoStack() const = 0;
  virtual bool FindUndoObject(const TGUID& id, IhxUndoAwareObject*& found) = 0;
  virtual bool UndoAction(const IhxUndoActionPtr& action) = 0;
  virtual bool RedoAction(const IhxUndoActionPtr& action) = 0;
  virtual void InitUndoStackInfo(const std::shared_ptr<IhxUndoStack>& stack) = 0;
  virtual void InitUndoStackInfo(const std::shared_ptr<IhxUndoStack>& stack, const TGUID& id) = 0;
};

class ThxUndoLogState {
 public:
  using NotifyEvent = std::function<void(ThxUndoLogState& sender)>;

  explicit ThxUndoLogState(IhxUndoAwareObject* owner) : FOwner(owner) {}

  void DisableUndoLog();
  void EnableUndoLog();  // raises "Unbalanced Disable/EnableUndoLog"
  bool DisabledExplicitly() const { return FDisableLog > 0; }
  void BeginProcessUndoAction() { ++FProcessingUndoAction; }
  void EndProcessUndoAction();  // raises "Unbalanced Begin/EndProcessUndoAction"
  bool ProcessingUndoAction() const { return FProcessingUndoAction > 0; }
  // No undo work on the owner, logging enabled, and the owner's stack
  // exists and accepts actions.
  bool CanLogAction() const;

  NotifyEvent OnDisableUndoLog;
  NotifyEvent OnEnableUndoLog;

 private:
  IhxUndoAwareObject* FOwner;
  int32_t FProcessingUndoAction = 0;
  int32_t FDisableLog = 0;
};

// The shared behaviour of both base classes; Base is the class they extend.
template <typename Base>
class ThxUndoAwareBase : public Base, public IhxUndoAwareObject {
 public:
  ThxUndoAwareBase() : FUndoObjectID(NewGUID()), FUndoLogState(std::make_unique<ThxUndoLogState>(this)) {}

  TGUID UndoObjectID() const override { return FUndoObjectID; }
  std::shared_ptr<IhxUndoStack> UndoStack() const override { return FUndoStack; }
  ThxUndoLogState& UndoLogState() const { return *FUndoLogState; }

  bool FindUndoObject(const TGUID& id, IhxUndoAwareObject*& found) override {
    if (!(id == FUndoObjectID)) return false;
    found = this;
    return true;
  }
  bool UndoAction(const IhxUndoActionPtr&) override { return false; }
  bool RedoAction(const IhxUndoActionPtr&) override { return false; }
  void InitUndoStackInfo(const std::shared_ptr<IhxUndoStack>& stack) override { FUndoStack = stack; }
  void InitUndoStackInfo(const std::shared_ptr<IhxUndoStack>& stack, const TGUID& id) override {
    FUndoObjectID = id;
    InitUndoStackInfo(stack);  // a descendant's one-argument form runs too
  }

 protected:
  TGUID FUndoObjectID;
  std::shared_ptr<IhxUndoStack> FUndoStack;
  std::unique_ptr<ThxUndoLogState> FUndoLogState;
};

// An undo-aware object without update brackets.
class ThxUndoObject : public ThxUndoAwareBase<ThxObject> {};

// An undo-aware object with update brackets: the base of the presentation
// model's classes.
class ThxBeginEndUndoObject : public ThxUndoAwareBase<ThxBeginEndObject> {};

// An action whose data is a property set, with two dictionaries for
// objects it keeps (owned) or only refers to.
class IhxUndoActionPropSet : public IhxUndoAction {
 public:
  virtual ThxPropertySet& PropSet() = 0;
  // Objects the action keeps (a removed element): freed with the action.
  virtual std::map<std::u16string, std::shared_ptr<void>>& ObjectDictionary() = 0;
  // Objects the action only refers to.
  virtual std::map<std::u16string, void*>& ObjectRefDictionary() = 0;
};

std::shared_ptr<IhxUndoActionPropSet> NewUndoActionPropSet(const TGUID& owner_id, const std::u16string& caption);

}  // namespace zv
