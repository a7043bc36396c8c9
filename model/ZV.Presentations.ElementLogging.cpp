// ThxSlideElement: the undo logging frame (sequences, actions made only
// while logging is open) and the loggers the style, override and master
// operations share: a section before and after a change, a follower added
// or removed, and the change marks of a section.
#include "ZV.Presentations.h"

namespace zv {
namespace {

// Turns changes of an element into undo actions that hold the state before and after. A caller
// opens a frame with BeginUndoSequence or BeginUndoLogging, the Log methods push their actions
// through CreateUndoAction, and the matching End call closes the frame. CreateUndoAction tests the
// depth kept in FLoggingUndoAction, so a Log call outside a frame records nothing; LogChildElement
// is the exception, as it opens its own.
const std::u16string kUndoActionId = u"se-undo-action";

bool SectionMark(ThxPropertySet& Set, const std::u16string& Section, const std::u16string& Mark) {
  return Set.GetPropertyValue(Section, Mark, ThxVariant::Bool(false)).ToBoolean();
}

}  // namespace

// A sequence can be joined when this same element began it under the same tag; only the tag
// "ua-generic-selection" can be joined across elements.
bool ThxSlideElement::CanExtendSequence(const std::u16string& SequenceID) const {
  ThxUndoSequenceInfo info;
  if (!FUndoStack || !FUndoStack->GetUndoSeqInfo(info) || !info.CanExtend) return false;
  if (info.BeginSeqObjectID == FUndoObjectID && info.Tag == SequenceID) return true;
  return SequenceID == u"ua-generic-selection" && info.Tag == SequenceID;
}

bool ThxSlideElement::BeginUndoSequence(bool AllowExtend, const std::u16string& SequenceID,
                                        const std::u16string& Caption) {
  const bool canLog = !FDestroying && FUndoLogState->CanLogAction();
  return FLoggingUndoAction.Open(canLog, FUndoStack, canLog && AllowExtend && CanExtendSequence(SequenceID),
                                 FUndoObjectID, Caption, SequenceID);
}

void ThxSlideElement::EndUndoSequence() { FLoggingUndoAction.Close(FUndoStack); }

void ThxSlideElement::BeginUndoLogging() { FLoggingUndoAction.Open(false, FUndoStack, false, FUndoObjectID, u"", u""); }

void ThxSlideElement::EndUndoLogging() { FLoggingUndoAction.Close(FUndoStack); }

bool ThxSlideElement::CreateUndoAction(const std::u16string& ActionID, const std::u16string& Caption,
                                       std::shared_ptr<IhxUndoActionPropSet>& Action) {
  Action.reset();
  // Callers must take false as a normal answer: while the element is being destroyed, with no
  // frame open, or when FUndoLogState forbids logging, Action stays null.
  if (FDestroying || FLoggingUndoAction.Depth() == 0 || !FUndoLogState->CanLogAction()) return false;
  Action = CreateActionFromSlideElement(FUndoObjectID, Caption);
  FUndoStack->Push(Action);
  Action->PropSet().SetPropertyValue(kUndoActionId, dtStr, ThxVariant::Text(ActionID));
  return true;
}

void ThxSlideElement::LogProperties(const std::u16string& Section, bool Before) {
  std::shared_ptr<IhxUndoActionPropSet> action;
  if (!CreateUndoAction(u"se-log-properties", u"(element log properties)", action)) return;
  action->PropSet().SetPropertyValue(u"lp-before", dtBoolean, ThxVariant::Bool(Before));
  action->PropSet().SetPropertyValue(u"lp-section", dtStr, ThxVariant::Text(Section));
  auto copy = std::make_shared<ThxPropertySet>();
  // Without an own section the copy stays empty but is still stored, so the action has this object
  // in either case.
  if (ThxPropertySet* own = OwnSection(Section)) copy->Assign(own);
  action->ObjectDictionary()[u"lp-section-obj"] = copy;
}

void ThxSlideElement::LogChildElement(ThxSlideElement* Child, bool Removed) {
  BeginUndoSequence(false, u"se-child-add-or-remove", u"(add or remove child element from element)");
  std::shared_ptr<IhxUndoActionPropSet> action;
  if (CreateUndoAction(u"se-child-add-or-remove", u"(add or remove child element from element)", action)) {
    action->PropSet().SetPropertyValue(u"element-removed", dtBoolean, ThxVariant::Bool(Removed));
    action->ObjectRefDictionary()[u"child-element"] = Child;
  }
  EndUndoSequence();
}

void ThxSlideElement::LogChangedProperties(const std::u16string& Section, bool Before) {
  std::shared_ptr<IhxUndoActionPropSet> action;
  if (!CreateUndoAction(u"se-setchangedproperties", u"Element Set Changed Properties", action)) return;
  ThxPropertySet& values = action->PropSet();
  values.SetPropertyValue(u"se-cp-field", dtStr, ThxVariant::Text(Section));
  values.SetPropertyValue(u"se-cp-before", dtBoolean, ThxVariant::Bool(Before));
  values.SetPropertyValue(u"@changed", dtBoolean, ThxVariant::Bool(SectionMark(*FStyleProperties, Section, u"@changed")));
  values.SetPropertyValue(u"@mofChanged", dtBoolean,
                          ThxVariant::Bool(SectionMark(*FStyleProperties, Section, u"@mofChanged")));
}

void ThxSlideElement::MarkSectionChanged(const std::u16string& Section) {
  // Both records read the marks from FStyleProperties at the time of the call, so one must come
  // before the writes and one after. On a section never marked they hold false, false and then
  // true, true.
  LogChangedProperties(Section, true);
  ThxPropertySet* own = FStyleProperties->Field(Section, true, dtPropSet)->GetPropSet();
  own->SetPropertyValue(u"@changed", dtBoolean, ThxVariant::Bool(true));
  own->SetPropertyValue(u"@mofChanged", dtBoolean, ThxVariant::Bool(true));
  LogChangedProperties(Section, false);
}

}  // namespace zv
