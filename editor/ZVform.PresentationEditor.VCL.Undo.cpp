// The editor's share of the undo stack: its command sequences, the focus
// and slide-list markers and their replay, the manager's events and the
// unsaved-changes revision.
#include <QAction>
#include <QTimer>

#include "HX.PropertySet.h"
#include "HX.SysUtils.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "ZV.PresentationEditorUndo.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.OutlineEdit.VCL.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVctrl.SlideSelector.VCL.h"
#include "ZVform.PresentationEditor.VCL.h"

namespace zv {

namespace {

// LogUndoAction stores a marker's tag under this key, and ReplayMarker reads it back to choose the
// replay. The marker tags below must therefore be the same on both sides.
constexpr char16_t kUndoActionKey[] = u"pe-undo-action";
constexpr char16_t kFocusMarker[] = u"pe-focus-control";
constexpr char16_t kSlidesMarker[] = u"pe-log-slidesel-slides";
constexpr char16_t kThemesMarker[] = u"pe-log-slidesel-theme";
constexpr char16_t kSelectionTag[] = u"ua-generic-selection";

}  // namespace

// Null until the constructor has made the manager, so callers test the result.
std::shared_ptr<IhxUndoStack> TForm_PresentationEditor::UndoStack() const {
  return FUndoManager ? FUndoManager->UndoStack() : nullptr;
}

bool TForm_PresentationEditor::FindUndoObject(const TGUID& ID, IhxUndoAwareObject*& UndoAwareObject) {
  if (!(ID == FUndoObjectID)) return false;
  UndoAwareObject = this;
  return true;
}

int64_t TForm_PresentationEditor::GetLastEditRevID() const {
  std::shared_ptr<IhxUndoStack> stack = UndoStack();
  return LastEditRevID(stack.get());
}

// An unsaved import counts as a change whatever the stack says. Otherwise the revision at the last
// save is compared with the present one.
bool TForm_PresentationEditor::HasUnsavedChanges() const {
  return FImportUnsaved || GetLastEditRevID() != FLastSavedUndoRevID;
}

// ---- Sequences ---------------------------------------------------------------

void TForm_PresentationEditor::BeginUndoSequence(bool CanExtend, const std::u16string& Tag, bool CheckOutline,
                                                 const std::u16string& Caption) {
  // Raised before the early return because EndUndoSequence lowers it in either case. LogUndoAction
  // accepts actions only while it is at least 1.
  ++FLoggingUndoAction;
  std::shared_ptr<IhxUndoStack> stack = UndoStack();
  if (!stack || !FUndoLogState->CanLogAction()) return;
  ThxUndoSequenceInfo info;
  // A step is extended if this editor began it under the same tag, or if both tags are the generic
  // selection. So entering the outline and then the designer can share one "Selection" step, even
  // when another object began it.
  const bool extend = CanExtend && stack->GetUndoSeqInfo(info) && info.CanExtend &&
                      ((info.BeginSeqObjectID == FUndoObjectID && info.Tag == Tag) ||
                       (Tag == kSelectionTag && info.Tag == kSelectionTag));
  if (extend)
    stack->ExtendLastEventSequence();
  else
    stack->BeginEventSequence(FUndoObjectID, Caption, Tag);
  // The sequence is already open here, so whatever the outline logs belongs to this step.
  if (CheckOutline) OutlineEdit_Words->CheckUndoSaveState();
}

// Must follow BeginUndoSequence on every path, exceptions included, or the counter stays raised.
void TForm_PresentationEditor::EndUndoSequence() {
  std::shared_ptr<IhxUndoStack> stack = UndoStack();
  if (stack && FUndoLogState->CanLogAction()) stack->EndEventSequence();
  --FLoggingUndoAction;
}

std::shared_ptr<IhxUndoActionPropSet> TForm_PresentationEditor::LogUndoAction(const std::u16string& Tag,
                                                                               const std::u16string& Caption) {
  std::shared_ptr<IhxUndoStack> stack = UndoStack();
  // Outside a sequence, or while logging is off, the result is null and the callers skip their
  // properties.
  if (FLoggingUndoAction < 1 || !stack || !FUndoLogState->CanLogAction()) return nullptr;
  std::shared_ptr<IhxUndoActionPropSet> action = NewEditorUndoAction(FUndoObjectID, Caption);
  // The action is on the stack before its properties are set; the shared pointer lets this method
  // and the caller go on filling that same object.
  stack->Push(action);
  action->PropSet().SetPropertyValue(kUndoActionKey, dtStr, ThxVariant::Text(Tag));
  return action;
}

void TForm_PresentationEditor::LogFocusChange(ThxWinControl* Control) {
  // Must run before the caller updates FLastFocusedControl, which still has to name the control
  // that is losing the focus.
  if (Control == FLastFocusedControl) return;
  OutlineEdit_Words->CheckUndoSaveState();
  if (std::shared_ptr<IhxUndoActionPropSet> action = LogUndoAction(kFocusMarker, u"(log control focus)")) {
    action->ObjectRefDictionary()[u"focus-control-old"] = FLastFocusedControl;
    action->ObjectRefDictionary()[u"focus-control-new"] = Control;
  }
}

// Called in pairs around a change: ForUndo true stores the state before it, false the state after
// it. Undo applies the first and redo the second.
void TForm_PresentationEditor::LogSlideSelectorState(ThxSlideSelector* List, bool ForUndo) {
  if (!FUndoLogState->CanLogAction()) return;
  // A list that is neither of the two gets no tag and is not logged.
  const char16_t* tag = List == SlideSelector_Slides ? kSlidesMarker : List == SlideSelector_Themes ? kThemesMarker
                                                                                                     : nullptr;
  ThxShowController* controller = ShowController();
  if (!tag || !controller || controller->PresentationCount() == 0) return;
  ThxPresentation* p0 = controller->GetPresentation(0);
  const int current = p0->CurrentSlideNum();
  auto selected = std::make_shared<std::vector<int64_t>>(p0->CreateSelectedList());
  if (std::shared_ptr<IhxUndoActionPropSet> action = LogUndoAction(tag, u"slide/theme selector status")) {
    action->PropSet().SetPropertyValue(u"for-undo", dtBoolean, ThxVariant::Bool(ForUndo));
    action->PropSet().SetPropertyValue(u"current-slide-no", dtInt, ThxVariant::Int(current));
    action->ObjectDictionary()[u"selected-list"] = selected;
  }
}

void TForm_PresentationEditor::BeginUserChangeSequence(ThxPresentationEditorUserChange Reason) {
  struct TReason {
    const char16_t* Tag;
    const char16_t* Caption;
  };
  // The order must follow ThxPresentationEditorUserChange, since the reason is the index. A reason
  // above ucDeleteSlides takes entry 0, "Slide Selector Change".
  static const TReason reasons[] = {
      {u"pe-unknown", u"Slide Selector Change"},   {u"pe-move-slides", u"Move Slides"},
      {u"pe-slidesel-addmedia", u"Add Media"},     {u"pe-slidesel-addtheme", u"Add Theme"},
      {u"pe-slidesel-addscripture", u"Add Scripture"}, {u"pe-delete-slides", u"Delete Slide(s)"}};
  const TReason& reason = reasons[Reason <= ucDeleteSlides ? int(Reason) : 0];
  // Only opens the sequence; the caller has to close it with EndUndoSequence.
  BeginUndoSequence(false, reason.Tag, true, reason.Caption);
  FUserChangeReason = ucNone;
}

// ---- Replay of the markers ------------------------------------------------------

void TForm_PresentationEditor::ReplaySelectorMarker(IhxUndoActionPropSet& Action, bool Redo, bool& Result) {
  const ThxPropertyValue* number = Action.PropSet().Field(u"current-slide-no");
  if (!number) return;
  // Set before the direction is compared, so a marker meant for the other direction still counts
  // as handled.
  Result = true;
  const bool forUndo = Action.PropSet().GetPropertyValue(u"for-undo", ThxVariant::Bool(false)).ToBoolean();
  // On undo Redo is false, so a marker with for-undo true goes on and one with false stops here;
  // on redo it is the other way round.
  if (forUndo == Redo) return;  // the state of the other direction
  ThxShowController* controller = ShowController();
  if (!controller || controller->PresentationCount() == 0) return;
  ThxPresentation* p0 = controller->GetPresentation(0);
  auto it = Action.ObjectDictionary().find(u"selected-list");
  if (it != Action.ObjectDictionary().end())
    p0->UpdateSelected(*std::static_pointer_cast<std::vector<int64_t>>(it->second));
  p0->SetCurrentSlideNum(number->AsInteger());
  const bool themes =
      Action.PropSet().GetPropertyValue(u"pe-undo-action", ThxVariant::Text(u"")).ToString() == kThemesMarker;
  ThxSlideSelector* list = themes ? SlideSelector_Themes : SlideSelector_Slides;
  list->UpdatePresentation(p0, themes ? FCurrentTheme : nullptr, true);
  list->UpdateSelectorSelected(p0);
  list->SetSelectedIndexLow(p0->CurrentSlideNum());
}

void TForm_PresentationEditor::ReplayFocusMarker(IhxUndoActionPropSet& Action, bool Redo, bool& Result) {
  auto& refs = Action.ObjectRefDictionary();
  auto it = refs.find(Redo ? u"focus-control-new" : u"focus-control-old");
  if (it == refs.end()) return;
  // A stored null is handled too: the key was found, there is just no control to focus.
  Result = true;
  // The editor's first focus marker has no control before it: nothing had
  // the focus, and there is nothing to give it back to.
  if (!it->second) return;
  auto* control = static_cast<ThxWinControl*>(it->second);
  // The tab holding the control comes forward first, since a control on a hidden tab can't take
  // the focus. The designer has no tab button and needs no switch.
  if (ThxImageButton* button = TabButtonOf(control); button && int(button->Tag) != ActiveTab()) SelectTab(button);
  if (control->Visible() && control->Enabled()) control->SetFocus();
  FLastFocusedControl = control;
}

bool TForm_PresentationEditor::ReplayMarker(const IhxUndoActionPtr& Action, bool Redo) {
  auto set = std::dynamic_pointer_cast<IhxUndoActionPropSet>(Action);
  // The shared state is touched only after the action proves to be a property set logged by this
  // editor.
  if (!Action || !(Action->UndoObjectID() == FUndoObjectID) || !set || !IsActionFromEditor(Action))
    throw Exception("Incorrect undo object");
  bool result = false;
  // Replay moves focus and slides through calls whose handlers log user actions, so it is
  // bracketed in the log state. Both exits must close the bracket.
  FUndoLogState->BeginProcessUndoAction();
  try {
    const std::u16string kind = set->PropSet().GetPropertyValue(kUndoActionKey, ThxVariant::Text(u"")).ToString();
    if (kind == kSlidesMarker || kind == kThemesMarker) ReplaySelectorMarker(*set, Redo, result);
    else if (kind == kFocusMarker) ReplayFocusMarker(*set, Redo, result);
  } catch (...) {
    FUndoLogState->EndProcessUndoAction();
    throw;
  }
  FUndoLogState->EndProcessUndoAction();
  return result;
}

bool TForm_PresentationEditor::UndoAction(const IhxUndoActionPtr& Action) { return ReplayMarker(Action, false); }

bool TForm_PresentationEditor::RedoAction(const IhxUndoActionPtr& Action) { return ReplayMarker(Action, true); }

// ---- The manager's events ------------------------------------------------------------

void TForm_PresentationEditor::BeforeProcessSequence() {
  ++FProcessingUndo;
  if (FPresentationWin) FPresentationWin->BeginUpdate();
  // Holds back repainting while the steps run; AfterProcessSequence must follow to release it.
  SuspendPaint(Panel_Main);
}

void TForm_PresentationEditor::AfterProcessSequence() {
  --FProcessingUndo;
  if (FPresentationWin) FPresentationWin->EndUpdate();
  // True only when the outermost suspension ends, so nested sequences refresh the outline once, at
  // the end.
  if (ResumePaint(Panel_Main)) {
    if (OutlineEdit_Words->Presentation()) OutlineEdit_Words->RefreshData(true);
    Panel_Main->Invalidate();
  }
}

void TForm_PresentationEditor::StackChanged() {
  std::shared_ptr<IhxUndoStack> stack = UndoStack();
  const bool canUndo = stack && stack->CanUndo(), canRedo = stack && stack->CanRedo();
  // With an empty caption the trimmed text is plain "Undo" or "Redo". A missing stack disables
  // both.
  const QString undo = QStringLiteral("Undo ") + QString::fromStdU16String(stack ? stack->UndoCaption() : u"");
  const QString redo = QStringLiteral("Redo ") + QString::fromStdU16String(stack ? stack->RedoCaption() : u"");
  Action_Undo->setEnabled(canUndo);
  Action_Undo->setText(undo.trimmed());
  Action_Redo->setEnabled(canRedo);
  Action_Redo->setText(redo.trimmed());
  ToolButton_Undo->SetEnabled(canUndo);
  ToolButton_Redo->SetEnabled(canRedo);
  // Restarting the 150 ms timer folds a run of stack changes into one update of the Apply button.
  Timer_ApplyButtonUpdate->start();
}

}  // namespace zv
