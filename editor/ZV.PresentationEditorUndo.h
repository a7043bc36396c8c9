// The presentation editor's own undo markers and its unsaved-changes
// revision. A marker is a property-set action of the editor's undo object
// id that carries "ActionFromPresEditor" = true, so the editor tells its
// own actions from those of the designer, the outline and the model that
// share its stack. LastEditRevID is the revision of the newest sequence
// that changed something: sequences that only moved the focus, the
// selection or the caret are passed over, so selecting after a save does
// not count as a change while undoing below the saved revision does.
// Stateless; main thread only, as the stack is.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "HX.UndoStack.h"

namespace zv {

inline constexpr const char16_t* kEditorActionMarker = u"ActionFromPresEditor";

// A property-set action of OwnerID with Caption, marked as the editor's.
std::shared_ptr<IhxUndoActionPropSet> NewEditorUndoAction(const TGUID& OwnerID, const std::u16string& Caption);

// A property-set action whose marker is present and true.
bool IsActionFromEditor(const IhxUndoActionPtr& Action);

// The revision of the newest sequence below the stack's position whose tag
// is none of the selection-only tags; 0 when none (or no stack).
int64_t LastEditRevID(const IhxUndoStack* Stack);

// Whether a sequence of Tag only changed the selection, focus or caret.
bool IsSelectionOnlyTag(const std::u16string& Tag);

}  // namespace zv
