// Shared set-up of the editing tests and the probe's edit command: a host
// that owns an undo stack and hands the input manager's actions back to it,
// as the editors do.
#pragma once

#include <memory>

#include "HX.AdvEditInputManager.h"
#include "HX.UndoStack.h"

namespace zv::edittest {

// The host has a stack of its own, or shares one given to it with
// InitUndoStackInfo (an undo manager's, with other hosts).
class TaeUndoHost : public IhxUndoAwareObject {
 public:
  explicit TaeUndoHost(TaeInputManager& Manager) : FManager(Manager), FID(NewGUID()) {
    auto own = ThxUndoStack::Create(this);
    FOwnStack = own;
    InitUndoStackInfo(own);
  }
  ~TaeUndoHost() override {
    FManager.SetUndoStack(nullptr, TGUID{});
    if (FOwnStack) FOwnStack->SetOwner(nullptr);
  }
  TaeUndoHost(const TaeUndoHost&) = delete;
  TaeUndoHost& operator=(const TaeUndoHost&) = delete;

  TGUID UndoObjectID() const override { return FID; }
  IhxUndoStackPtr UndoStack() const override { return FStack; }
  IhxUndoStack& Stack() const { return *FStack; }
  bool FindUndoObject(const TGUID& id, IhxUndoAwareObject*& found) override {
    if (!(id == FID)) return false;
    found = this;
    return true;
  }
  bool UndoAction(const IhxUndoActionPtr& action) override { return FManager.Undo(action); }
  bool RedoAction(const IhxUndoActionPtr& action) override { return FManager.Redo(action); }
  void InitUndoStackInfo(const IhxUndoStackPtr& stack) override {
    FStack = stack;
    FManager.SetUndoStack(stack, FID);
  }
  void InitUndoStackInfo(const IhxUndoStackPtr& stack, const TGUID& id) override {
    FID = id;
    InitUndoStackInfo(stack);
  }

 private:
  TaeInputManager& FManager;
  TGUID FID;
  std::shared_ptr<ThxUndoStack> FOwnStack;
  IhxUndoStackPtr FStack;
};

}  // namespace zv::edittest
