/*
 * Joins the text data, formatter and input manager into one editor and passes their events on to
 * the owner's callbacks. User input reaches the input manager, whose hooks come back here to
 * request a repaint, restart the spelling timer or report a change. Layout goes through Reformat,
 * which can be held back by a lock count and caught up on unlock. Undo calls are matched by id and
 * action type, then handed to the input manager. The drop handler tracks a drop point during a
 * drag and inserts or moves text there on release.
 */
#include "HX.AdvEditEditor.h"

#include "HX.Strings.h"

namespace zv {

// The parts are created before Clear, which uses the text data and the formatter, and the hooks
// are set after it, so the initial clear raises none of them.
TaeEditor::TaeEditor() : FUndoObjectID(NewGUID()) {
  FDPIHelper = ThxDPIHelper::Create();
  FRTFParser = std::make_unique<TaeRTFParser>();
  FTextData = std::make_unique<TaeTextData>();
  FTextFormatter = std::make_unique<TaeTextFormatterWin>(FDPIHelper);
  FInputManager = std::make_unique<TaeInputManager>(FDPIHelper);
  // Not the virtual override: a derived editor is not constructed yet.
  TaeEditor::Clear();

  FTextFormatter->SetFormatMode(TaeFormatMode::fmPlainText);
  FTextFormatter->SetOptimalVisualWrapping(false);
  FTextFormatter->SetAutoListLevelIndent(true);
  FTextFormatter->SetAutoListLevelMargin(25);
  FTextFormatter->OnGetRenderRunAttribtues = [this](TaeTextFormatterBase&, TaeRawParagraph&,
                                                    TaeTextAttributes& a) { GetRenderRunAttributes(a); };
  FTextFormatter->OnGetRenderParagraphAttribtues = [this](TaeTextFormatterBase&, TaeRawParagraph&,
                                                          TaeParagraphAttributes& a) {
    GetRenderParagraphAttributes(a);
  };
  // Both hooks only fill defaults from the attributes they are given.
  FTextFormatter->SetRenderHooksStable(true);

  TaeInputManager& m = *FInputManager;
  m.Attach(*FTextData, *FTextFormatter, false);
  m.SetDragBeginner(this);
  // The flag given to DoResetSpellTimer tells the owner whether the text itself changed: caret and
  // selection moves pass false, edits and forced spelling invalidation pass true.
  m.OnCaretMove = [this](TaeInputManager&) {
    if (OnCaretMoved) OnCaretMoved(*this);
    DoResetSpellTimer(false);
  };
  m.OnForceInvalidate = [this](TaeInputManager&) { DoInvalidated(); };
  m.OnDropPointMove = [this](TaeInputManager&) { DoInvalidated(); };
  m.OnSelChange = [this](TaeInputManager&) {
    DoResetSpellTimer(false);
    DoInvalidated();
  };
  m.OnTextChange = [this](TaeInputManager&) {
    DoInvalidated();
    DoResetSpellTimer(true);
    DoChanged();
  };
  // The owner is told first, so it can prepare before DoDrag starts the drag.
  m.OnDragSelection = [this](TaeInputManager& sender) {
    if (OnBeforeDragSelection) OnBeforeDragSelection(*this);
    sender.DoDrag();
  };
  m.OnShouldCenterCaretLine = [this](TaeInputManager&) {
    if (OnCenterCaretInView) OnCenterCaretInView(*this);
  };
  m.OnGetEditorScreenBounds = [this](TaeInputManager&, ThxRectF& bounds) {
    if (OnGetEditorScreenBounds) OnGetEditorScreenBounds(*this, bounds);
  };
  m.OnTranslateEditorPointToScreen = [this](TaeInputManager&, ThxPointF& point) {
    if (OnTranslateEditorPointToScreen) OnTranslateEditorPointToScreen(*this, point);
  };
  m.OnForceInvalidateSpelling = [this](TaeInputManager&) { DoResetSpellTimer(true); };

  FUndoLogState = std::make_unique<ThxUndoLogState>(this);
  FUndoLogState->OnDisableUndoLog = [this](ThxUndoLogState&) { FInputManager->DisableUndoLog(); };
  FUndoLogState->OnEnableUndoLog = [this](ThxUndoLogState&) { FInputManager->EnableUndoLog(); };
  m.SetUndoStack(FUndoStack, FUndoObjectID);
}

// The input manager was attached to the text data and the formatter, so it is detached and
// destroyed while both still exist.
TaeEditor::~TaeEditor() {
  FInputManager->Detach();
  FInputManager.reset();
  FTextFormatter.reset();
  FTextData.reset();
  FRTFParser.reset();
  FUndoLogState.reset();
  FDPIHelper.reset();
}

void TaeEditor::Clear() {
  FTextData->Clear();
  // Adds a paragraph straight after emptying the text, so that a cleared editor still has one to
  // work with.
  FTextData->NewParagraph(-1, TaeNewParagraphUseAttribute::paPrior);
  // Before the first layout there is nothing to refresh, so clearing then changes only the text.
  if (FTextFormatter->Formatted()) {
    Reformat(true);
    FInputManager->CaretMoveToStart();
  }
}

void TaeEditor::Reformat(bool ForceFull) {
  if (FLockReformat > 0) {
    // Only the fact that a request came in is kept, not its ForceFull value, which is why
    // UnlockReformat always asks for a full pass.
    FWantReformat = true;
    return;
  }
  FWantReformat = false;
  if (OnGetFormatWidth) OnGetFormatWidth(*this, FFormatWidth);
  // A full format is also done when no layout exists yet, since ReformatWidth is meant for text
  // that is already formatted.
  if (ForceFull || !FTextFormatter->Formatted())
    FTextFormatter->Format(*FTextData, static_cast<float>(FFormatWidth));
  else
    FTextFormatter->ReformatWidth(static_cast<float>(FFormatWidth));
  DoFormatted();
}

// Only the unlock that brings the count to zero catches up. With the count at 2 and three requests
// held back, the first call does nothing more and the second runs one full reformat. A surplus
// call leaves the count at zero.
void TaeEditor::UnlockReformat() {
  if (FLockReformat > 0) --FLockReformat;
  if (FLockReformat == 0 && FWantReformat) Reformat(true);
}

void TaeEditor::BeginAdvEditTextDrag(const std::u16string& PlainText, const std::u16string& RTFText,
                                     uint64_t InputManagerID) {
  if (OnBeginTextDrag) OnBeginTextDrag(PlainText, RTFText, InputManagerID);
}

// On a mismatch, found is left untouched, so the caller must go by the result.
bool TaeEditor::FindUndoObject(const TGUID& id, IhxUndoAwareObject*& found) {
  if (!(id == FUndoObjectID)) return false;
  found = this;
  return true;
}

bool TaeEditor::UndoAction(const IhxUndoActionPtr& action) {
  // The type check comes first, so actions of other kinds never reach the input manager and give
  // false.
  return IsInputManagerUndoAction(action) && FInputManager->Undo(action);
}

bool TaeEditor::RedoAction(const IhxUndoActionPtr& action) {
  return IsInputManagerUndoAction(action) && FInputManager->Redo(action);
}

void TaeEditor::InitUndoStackInfo(const std::shared_ptr<IhxUndoStack>& stack) {
  FUndoStack = stack;
  FInputManager->SetUndoStack(FUndoStack, FUndoObjectID);
}

// Takes over a given id in place of the generated one; FindUndoObject answers to the new id from
// then on.
void TaeEditor::InitUndoStackInfo(const std::shared_ptr<IhxUndoStack>& stack, const TGUID& id) {
  FUndoStack = stack;
  FUndoObjectID = id;
  FInputManager->SetUndoStack(FUndoStack, FUndoObjectID);
}

void TaeEditor::DoFormatted() {
  if (OnFormatted) OnFormatted(*this);
}

void TaeEditor::DoInvalidated() {
  if (OnInvalidated) OnInvalidated(*this);
}

void TaeEditor::DoChanged() {
  if (OnChanged) OnChanged(*this);
}

void TaeEditor::DoResetSpellTimer(bool TextChanged) {
  if (OnResetSpellTimer) OnResetSpellTimer(*this, TextChanged);
}

void TaeEditor::GetRenderRunAttributes(TaeTextAttributes& Attributes) {
  Attributes.SetDefaultColor(TColor(0));
  Attributes.SetDefaultStyle(TaeTextStyles());
}

void TaeEditor::GetRenderParagraphAttributes(TaeParagraphAttributes& Attributes) {
  Attributes.SetDefaultAlignment(TaeParagraphAlignment::aepaLeft);
}

// Drop handler.

bool TaeDropHandler::Accepts(IaeDropData& DataObject) const {
  // The target is checked before the data: it must be editable and have a layout, without which a
  // point cannot be turned into a text position.
  if (FInputManager.ReadOnly() || FInputManager.DisallowUserEdit()) return false;
  if (!FInputManager.TextFormatter() || !FInputManager.TextFormatter()->Formatted()) return false;
  return DataObject.HasFormat(IaeDropData::dfText) || DataObject.HasFormat(IaeDropData::dfUnicodeText) ||
         DataObject.HasFormat(IaeDropData::dfRTF);
}

bool TaeDropHandler::DragEnter(IaeDropData&, const ThxPointF& pt) {
  FInputManager.UpdateDropPoint(pt);
  return true;
}

bool TaeDropHandler::DragOver(IaeDropData& DataObject, const ThxPointF& pt, TaeDragOperation& Operation) {
  if (!Accepts(DataObject)) {
    Operation = TaeDragOperation::None;
    return false;
  }
  // A drag that started in this same input manager moves its selection; data from anywhere else is
  // copied in.
  Operation = DataObject.IsMyData(FInputManager.SourceID()) ? TaeDragOperation::Move : TaeDragOperation::Copy;
  FInputManager.UpdateDropPoint(pt);
  return true;
}

void TaeDropHandler::DragLeave() { FInputManager.ClearDropPoint(); }

// The point passed in is not used. The text goes to the drop point last set by DragEnter or
// DragOver, so a drop without a valid one is refused.
bool TaeDropHandler::DragDrop(IaeDropData& DataObject, const ThxPointF&) {
  if (!Accepts(DataObject) || !FInputManager.DropPointValid()) {
    FInputManager.ClearDropPoint();
    return false;
  }
  // Clears the drop point on every way out, including an exception, but only after the calls below
  // have used it.
  struct ClearAfter {
    TaeInputManager& m;
    ~ClearAfter() { m.ClearDropPoint(); }
  } clearAfter{FInputManager};
  // Own data is moved as a selection without reading any format. Otherwise the richest format
  // wins: RTF, then UTF-16 text, then 8-bit text, which Accepts has shown to be present if the
  // other two are not.
  if (DataObject.IsMyData(FInputManager.SourceID()))
    FInputManager.MoveSelectionToDropPoint();
  else if (DataObject.HasFormat(IaeDropData::dfRTF))
    FInputManager.DropData(DataObject.GetAsString(IaeDropData::dfRTF), true, true);
  else if (DataObject.HasFormat(IaeDropData::dfUnicodeText))
    FInputManager.DropData(DataObject.GetAsString(IaeDropData::dfUnicodeText), false, true);
  else
    FInputManager.DropData(DataObject.GetAsString(IaeDropData::dfText), false, true);
  return true;
}

}  // namespace zv
