// Shared set-up of the editing tests and the probe's edit command: a host
// that owns an undo stack and hands the input manager's actions back to it,
// as the editors do.
#pragma once

#include <memory>

#include "HX.AdvEditInputManager.h"
#include "HX.UndoStack.h"

namespace zv::edittest {

class TaeUndoHost : public IhxUndoAwareObject {
 public:
  explicit TaeUndoHost(TaeInputManager& Manager)
      : FManager(Manager), FID(NewGUID()), FStack(ThxUndoStack::Create(this)) {
    FManager.SetUndoStack(FStack, FID);
  }
  ~TaeUndoHost() override {
    FManager.SetUndoStack(nullptr, TGUID{});
    FStack->SetOwner(nullptr);
  }
  TaeUndoHost(const TaeUndoHost&) = delete;
  TaeUndoHost& operator=(const TaeUndoHost&) = delete;

  TGUID UndoObjectID() const override { return FID; }
  IhxUndoStackPtr UndoStack() const override { return FStack; }
  ThxUndoStack& Stack() const { return *FStack; }
  bool FindUndoObject(const TGUID& id, IhxUndoAwareObject*& found) override {
    if (!(id == FID)) return false;
    found = this;
    return true;
  }
  bool UndoAction(const IhxUndoActionPtr& action) override { return FManager.Undo(action); }
  bool RedoAction(const IhxUndoActionPtr& action) override { return FManager.Redo(action); }
  void InitUndoStackInfo(const IhxUndoStackPtr&) override {}
  void InitUndoStackInfo(const IhxUndoStackPtr&, const TGUID&) override {}

 private:
  TaeInputManager& FManager;
  TGUID FID;
  std::shared_ptr<ThxUndoStack> FStack;
};

}  // namespace zv::edittest
