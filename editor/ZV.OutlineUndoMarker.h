// The marker of the outline editor's undo actions: property-set actions
// that carry "ActionFromOutlineEditor" = true, so that the outline tells
// its own actions from the text input's and from other objects' that share
// its undo object id.
#pragma once

#include <memory>
#include <string>

#include "HX.UndoObject.h"

namespace zv {

inline constexpr const char16_t* kOutlineActionMarker = u"ActionFromOutlineEditor";

// A property-set action of ObjectID with Caption, marked as the outline's.
std::shared_ptr<IhxUndoActionPropSet> NewOutlineUndoAction(const TGUID& ObjectID,
                                                           const std::u16string& Caption);

// A property-set action whose marker is present and true.
bool IsOutlineUndoAction(const IhxUndoActionPtr& Action);

// The same for any Boolean marker key (the editor window marks its own).
std::shared_ptr<IhxUndoActionPropSet> NewMarkedUndoAction(const TGUID& ObjectID, const std::u16string& Caption,
                                                          const char16_t* Marker);
bool IsMarkedUndoAction(const IhxUndoActionPtr& Action, const char16_t* Marker);

}  // namespace zv
