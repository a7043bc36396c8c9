#include "ZV.PresentationEditorUndo.h"

#include "ZV.OutlineUndoMarker.h"

namespace zv {

std::shared_ptr<IhxUndoActionPropSet> NewEditorUndoAction(const TGUID& OwnerID, const std::u16string& Caption) {
  return NewMarkedUndoAction(OwnerID, Caption, kEditorActionMarker);
}

bool IsActionFromEditor(const IhxUndoActionPtr& Action) { return IsMarkedUndoAction(Action, kEditorActionMarker); }

bool IsSelectionOnlyTag(const std::u16string& Tag) {
  return Tag == u"ua-generic-selection" || Tag == u"pe-focus-control" || Tag == u"im-caret-wsel";
}

int64_t LastEditRevID(const IhxUndoStack* Stack) {
  if (!Stack) return 0;
  for (const ThxUndoSequenceInfo& info : Stack->GetAllUndoSeqInfosFromBookmarkDown())
    if (!IsSelectionOnlyTag(info.Tag)) return info.RevID;
  return 0;
}

}  // namespace zv
