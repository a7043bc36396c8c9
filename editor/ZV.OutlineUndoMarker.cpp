#include "ZV.OutlineUndoMarker.h"

#include "HX.PropertySet.h"

namespace zv {

std::shared_ptr<IhxUndoActionPropSet> NewMarkedUndoAction(const TGUID& ObjectID, const std::u16string& Caption,
                                                          const char16_t* Marker) {
  std::shared_ptr<IhxUndoActionPropSet> action = NewUndoActionPropSet(ObjectID, Caption);
  action->PropSet().SetPropertyValue(Marker, dtBoolean, ThxVariant::Bool(true));
  return action;
}

bool IsMarkedUndoAction(const IhxUndoActionPtr& Action, const char16_t* Marker) {
  auto set = std::dynamic_pointer_cast<IhxUndoActionPropSet>(Action);
  return set && set->PropSet().GetPropertyValue(Marker, ThxVariant::Bool(false)).ToBoolean();
}

std::shared_ptr<IhxUndoActionPropSet> NewOutlineUndoAction(const TGUID& ObjectID,
                                                           const std::u16string& Caption) {
  return NewMarkedUndoAction(ObjectID, Caption, kOutlineActionMarker);
}

bool IsOutlineUndoAction(const IhxUndoActionPtr& Action) { return IsMarkedUndoAction(Action, kOutlineActionMarker); }

}  // namespace zv
