/*
 * Counts nested requests to stop undo logging and nested undo processing, and allows a change to
 * be logged only when both counts are zero and the owner's stack accepts actions. It also supplies
 * the ready-made action that carries its data in a property set and two dictionaries.
 */
#include "HX.UndoObject.h"

#include "HX.PropertySet.h"
#include "HX.UndoStack.h"

namespace zv {
namespace {

class ThxUndoActionPropSet : public IhxUndoActionPropSet {
 public:
  ThxUndoActionPropSet(const TGUID& id, std::u16string caption) : FUndoObjectID(id), FCaption(std::move(caption)) {}
  TGUID UndoObjectID() const override { return FUndoObjectID; }
  std::u16string Caption() const override { return FCaption; }
  ThxPropertySet& PropSet() override { return FPropSet; }
  std::map<std::u16string, std::shared_ptr<void>>& ObjectDictionary() override { return FObjectDictionary; }
  std::map<std::u16string, void*>& ObjectRefDictionary() override { return FObjectRefDictionary; }

 private:
  TGUID FUndoObjectID;
  std::u16string FCaption;
  ThxPropertySet FPropSet;
  std::map<std::u16string, std::shared_ptr<void>> FObjectDictionary;
  std::map<std::u16string, void*> FObjectRefDictionary;
};

}  // namespace

void ThxUndoLogState::DisableUndoLog() {
  // Only the outermost call notifies: over two disables and two enables the count runs 0, 1, 2, 1,
  // 0, and the events fire at the first and the last step.
  if (FDisableLog++ == 0 && OnDisableUndoLog) OnDisableUndoLog(*this);
}

void ThxUndoLogState::EnableUndoLog() {
  // Checked before the decrement, so an unbalanced call throws with the count still 0.
  if (FDisableLog == 0) throw Exception("Unbalanced Disable/EnableUndoLog");
  if (--FDisableLog == 0 && OnEnableUndoLog) OnEnableUndoLog(*this);
}

void ThxUndoLogState::EndProcessUndoAction() {
  if (FProcessingUndoAction == 0) throw Exception("Unbalanced Begin/EndProcessUndoAction");
  --FProcessingUndoAction;
}

bool ThxUndoLogState::CanLogAction() const {
  if (ProcessingUndoAction() || DisabledExplicitly() || !FOwner) return false;
  const auto stack = FOwner->UndoStack();
  return stack && stack->CanAdd();
}

std::shared_ptr<IhxUndoActionPropSet> NewUndoActionPropSet(const TGUID& owner_id, const std::u16string& caption) {
  return std::make_shared<ThxUndoActionPropSet>(owner_id, caption);
}

}  // namespace zv
