// The inspector's change pipeline: undo sequences, the five setters, its
// own undo action (the loop toggle) and its replay, slider drags and the
// undo keys.
#include <QAction>

#include <stdexcept>

#include "HX.AdvEditAttributes.h"
#include "HX.UndoObject.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "ZV.MainThreadTimer.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.h"
#include "ZVform.Inspector.VCL.h"

namespace zv {

// ---- Undo sequences ---------------------------------------------------------------------

bool TForm_Inspector::CanExtendLastSequence(const std::u16string& Tag) const {
  if (!FUndoStack) return false;
  ThxUndoSequenceInfo info;
  if (!FUndoStack->GetUndoSeqInfo(info)) return false;
  // The caption plays no part in the match, so two changes that look alike in the undo list but
  // carry different tags stay separate steps.
  return info.CanExtend && info.BeginSeqObjectID == FUndoObjectID && info.Tag == Tag;
}

// The counter goes up before logging is asked about, because EndUndoSequence lowers it
// unconditionally; returning first would leave it one too low after every unlogged change.
void TForm_Inspector::BeginUndoSequence(bool CanExtend, const std::u16string& Tag, const std::u16string& Caption) {
  ++FLoggingUndoAction;
  if (!FUndoLogState->CanLogAction()) return;
  if (CanExtend && CanExtendLastSequence(Tag))
    FUndoStack->ExtendLastEventSequence();
  else
    FUndoStack->BeginEventSequence(FUndoObjectID, Caption, Tag);
}

void TForm_Inspector::EndUndoSequence() {
  // CanLogAction is asked a second time here, so its answer must not change between begin and end.
  // If it were false at the begin and true now, this would end a sequence that was never begun.
  if (FUndoLogState->CanLogAction()) FUndoStack->EndEventSequence();
  --FLoggingUndoAction;
}

void TForm_Inspector::RunChange(bool CanExtend, const std::u16string& Tag, const std::u16string& Caption,
                                const std::function<void()>& Change) {
  BeginUndoSequence(CanExtend, Tag, Caption);
  try {
    Change();
  } catch (...) {
    // Closes the sequence before the exception leaves. What Change had already done stays in
    // place; nothing is rolled back here.
    EndUndoSequence();
    throw;
  }
  EndUndoSequence();
}

void TForm_Inspector::FillFrameBeforePropertyChange(const std::u16string& SectionName,
                                                    const std::u16string& PropertyCaption) {
  // With section "Element" and caption "Opacity" the tag is "FrameFill_Element_Opacity", so
  // repeated edits of that property can join while another property of the same frame starts its
  // own step.
  BeginUndoSequence(true, u"FrameFill_" + SectionName + u"_" + PropertyCaption, PropertyCaption);
}

// The change happens in the frame between the two events, outside RunChange, so the frame must
// send this one even when its change fails.
void TForm_Inspector::FillFrameAfterPropertyChange() { EndUndoSequence(); }

std::shared_ptr<IhxUndoActionPropSet> TForm_Inspector::LogUndoAction(const std::u16string& Caption) {
  // A counter below 1 means no sequence is open. Callers must be ready for null and still carry
  // out their change.
  if (FLoggingUndoAction < 1 || !FUndoLogState->CanLogAction()) return nullptr;
  std::shared_ptr<IhxUndoActionPropSet> action = NewInspectorUndoAction(FUndoObjectID, Caption);
  // The action is pushed while its property set is still unfilled; the caller completes the same
  // object through the returned pointer.
  FUndoStack->Push(action);
  return action;
}

// ---- The five setters ------------------------------------------------------------------

void TForm_Inspector::WriteStyleValue(const std::u16string& Section, const std::u16string& FieldName,
                                      ThxFieldType FieldType, const ThxVariant& Value) {
  if (!FStyleProperties) return;
  FStyleProperties->Field(Section, FieldName, FieldType, true)->SetAsVariant(Value);
  // After the write the selected objects agree on the field. If the mark stayed, ShowsValue would
  // go on answering false and the control would keep its mixed look.
  FStyleProperties->Remove(Section, u"$" + FieldName);
}

void TForm_Inspector::SetElementSectionValue(const std::u16string& Section, const std::u16string& FieldName,
                                             ThxFieldType FieldType, const ThxVariant& Value) {
  // The order matters: the page refresh reads the style properties, so the value has to be written
  // first.
  auto apply = [&] {
    WriteStyleValue(Section, FieldName, FieldType, Value);
    static const std::vector<std::pair<std::u16string, int>> kPageOfSection = {
        {u"Element", 6}, {u"Border", 8}, {u"Shadow", 9}, {u"Reflection", 10}, {u"Foreground", 16}};
    // A section without an entry in the table is still written and sent; it merely refreshes no
    // page.
    for (const auto& [section, tag] : kPageOfSection)
      if (section == Section) RefreshPage(tag);
    // The event gets its own copy of the value.
    const ThxVariant copy = Value;
    if (OnSetSelectedSectionValue) OnSetSelectedSectionValue(this, Section, FieldName, FieldType, copy, false);
  };
  if (Section == u"Border" || Section == u"Shadow" || Section == u"Reflection") {
    // For section "Border" and field "Width" both tag and caption become "Border Property Width",
    // so successive width changes can merge into one step while a change of another field cannot
    // join them.
    const std::u16string tag = Section + u" Property " + FieldName;
    RunChange(true, tag, tag, apply);
  } else {
    apply();
  }
}

void TForm_Inspector::SetTextSectionValue(const std::u16string& Section, const std::u16string& FieldName,
                                          ThxFieldType FieldType, const ThxVariant& Value) {
  WriteStyleValue(Section, FieldName, FieldType, Value);
  for (int tag : {11, 15}) RefreshPage(tag);
  const ThxVariant copy = Value;
  if (OnSetSelectedSectionValue) OnSetSelectedSectionValue(this, Section, FieldName, FieldType, copy, true);
}

void TForm_Inspector::SetSlideSectionValue(const std::u16string& Section, const std::u16string& FieldName,
                                           ThxFieldType FieldType, const ThxVariant& Value) {
  // No event is sent on this path: the new value goes straight into the presentation's selected
  // slides below.
  WriteStyleValue(Section, FieldName, FieldType, Value);
  RefreshPage(2);
  if (ThxPresentation* presentation = CurrentPresentation())
    presentation->SetSelectedSlidesSectionValue(Section, FieldName, FieldType, Value);
  if (Section == u"TransitionIn" && FieldName != u"AlwaysReset") {
    // A burst of changes previews once, 350 ms after the last.
    Timer_PreviewTransition->SetEnabled(false);
    // Switching the timer off and on starts its interval afresh. Changes at 0, 100 and 200 ms
    // therefore give one preview at about 550 ms.
    Timer_PreviewTransition->SetEnabled(true);
  }
}

void TForm_Inspector::SetTextAttribute(TaeAttributeVar Attrib, const ThxVariant& Value,
                                       const std::function<void(TaeTextAttributes&, TaeParagraphAttributes&)>& Apply,
                                       bool Refresh) {
  // Apply takes references to both attribute objects, so it is skipped unless both exist; the
  // refresh and the event still follow.
  if (Apply && FSelTextAttrib && FSelParaAttrib) Apply(*FSelTextAttrib, *FSelParaAttrib);
  if (Refresh)
    for (int tag : {11, 15}) RefreshPage(tag);
  if (OnSetSelectedTextAttr) OnSetSelectedTextAttr(this, Attrib, Value);
}

bool TForm_Inspector::SetPresentationValue(const std::function<void(ThxPresentation&)>& Apply) {
  ThxPresentation* presentation = CurrentPresentation();
  if (!presentation) return false;
  Apply(*presentation);
  return true;
}

// ---- The loop toggle and replay ------------------------------------------------------------

void TForm_Inspector::CheckBox_LoopPresentationClick() {
  // The box already holds its new state when this runs, since the code below stores Checked() as
  // it stands.
  ThxPresentation* presentation = CurrentPresentation();
  if (!presentation) return;
  RunChange(true, kInspectorLoopingToggle, u"Looping", [&] {
    if (std::shared_ptr<IhxUndoActionPropSet> action = LogUndoAction(u"Looping"))
      action->PropSet().SetPropertyValue(kInspectorUndoActionName, dtStr, ThxVariant::Text(kInspectorLoopingToggle));
    presentation->SetLooping(CheckBox_LoopPresentation->Checked());
  });
}

// Undo and redo share this method because the logged action names a toggle and holds no old or new
// value: flipping the box is its own inverse.
bool TForm_Inspector::ReplayAction(const IhxUndoActionPtr& Action) {
  FUndoLogState->BeginProcessUndoAction();
  // A local destructor ends the replay state on every way out, including the exception just below
  // and the early return for an unknown action name.
  struct TEnd {
    ThxUndoLogState& State;
    ~TEnd() { State.EndProcessUndoAction(); }
  } end{*FUndoLogState};
  if (!Action || Action->UndoObjectID() != FUndoObjectID || !IsActionFromInspector(Action))
    throw std::runtime_error("Incorrect undo object");
  auto set = std::dynamic_pointer_cast<IhxUndoActionPropSet>(Action);
  const std::u16string name = set->PropSet().GetPropertyValue(kInspectorUndoActionName, ThxVariant::Text(u"")).ToString();
  if (name != kInspectorLoopingToggle) return false;
  // The box's click stores the new state in the presentation.
  // (Nothing is logged while the replay runs.)
  CheckBox_LoopPresentation->SetCheckedNoChange(!CheckBox_LoopPresentation->Checked());
  // Example: the presentation loops and the box is checked. Undo unchecks the box without a click
  // event, and this call then stores false; redo checks it again and stores true.
  CheckBox_LoopPresentationClick();
  return true;
}

bool TForm_Inspector::UndoAction(const IhxUndoActionPtr& Action) { return ReplayAction(Action); }
bool TForm_Inspector::RedoAction(const IhxUndoActionPtr& Action) { return ReplayAction(Action); }

bool TForm_Inspector::FindUndoObject(const TGUID& ID, IhxUndoAwareObject*& UndoAwareObject) {
  if (ID != FUndoObjectID) return false;
  UndoAwareObject = this;
  return true;
}

void TForm_Inspector::InitUndoStackInfo(const std::shared_ptr<IhxUndoStack>& Stack, const TGUID& ID) {
  FUndoStack = Stack;
  // Actions logged under the former id no longer match after this, and ReplayAction would refuse
  // them with an exception.
  FUndoObjectID = ID;
}

// ---- Slider drags and undo keys --------------------------------------------------------------

void TForm_Inspector::LockShowUpdate() {
  if (FShowController) FShowController->ChangeBegin();
}

void TForm_Inspector::UnLockShowUpdate() {
  if (FShowController) FShowController->ChangeEnd();
}

void TForm_Inspector::HookSliderDrag(ThxTrackBar* Bar) {
  // The handlers ignore which button was pressed, and they replace whatever the bar had assigned
  // before. Down and up must stay paired, as ChangeBegin and ChangeEnd are.
  Bar->OnMouseDown = [this](ThxControl*, TMouseButton, TShiftState, int, int) { LockShowUpdate(); };
  Bar->OnMouseUp = [this](ThxControl*, TMouseButton, TShiftState, int, int) { UnLockShowUpdate(); };
}

void TForm_Inspector::Action_UndoExecute() {
  if (FUndoStack && FUndoStack->CanUndo()) FUndoStack->Undo();
}

void TForm_Inspector::Action_RedoExecute() {
  if (FUndoStack && FUndoStack->CanRedo()) FUndoStack->Redo();
}

void TForm_Inspector::ActionUpdate() {
  Action_Undo->setEnabled(FUndoStack && FUndoStack->CanUndo());
  Action_Redo->setEnabled(FUndoStack && FUndoStack->CanRedo());
}

void TForm_Inspector::FocusedControlChanged(ThxWinControl* Control) {
  // Ctrl+Z and Ctrl+Y belong to an edit box while it has the focus.
  const bool active = dynamic_cast<ThxEdit*>(Control) == nullptr;
  // Focus moves between two controls of the same kind stop here, so the shortcuts are set again
  // only when the state flips.
  if (active == FUndoShortcutsActive) return;
  FUndoShortcutsActive = active;
  // An empty key sequence takes the shortcut off the action, which leaves the keystroke to the
  // edit box. The text saved by the constructor brings it back.
  Action_Undo->setShortcut(active ? QKeySequence(QString::fromStdU16String(FDefaultUndoShortcut)) : QKeySequence());
  Action_Redo->setShortcut(active ? QKeySequence(QString::fromStdU16String(FDefaultRedoShortcut)) : QKeySequence());
}

bool TForm_Inspector::UndoShortcutsActive() const { return FUndoShortcutsActive; }

}  // namespace zv
