#include "ZV.OutlineUndoMarker.h"

#include "HX.PropertySet.h"

namespace zv {

std::shared_ptr<IhxUndoActionPropSet> NewOutlineUndoAction(const TGUID& ObjectID,
                                                           const std::u16string& Caption) {
  std::shared_ptr<IhxUndoActionPropSet> action = NewUndoActionPropSet(ObjectID, Caption);
  action->PropSet().SetPropertyValue(kOutlineActionMarker, dtBoolean, ThxVariant::Bool(true));
  return action;
}

bool IsOutlineUndoAction(const IhxUndoActionPtr& Action) {
  auto set = std::dynamic_pointer_cast<IhxUndoActionPropSet>(Action);
  return set && set->PropSet().GetPropertyValue(kOutlineActionMarker, ThxVariant::Bool(false)).ToBoolean();
}

}  // namespace zv
