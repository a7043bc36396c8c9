// Cut, copy, paste and select all: which control they act on, and when
// they are enabled; and the update cycle of the editor's actions.
#include <QAction>
#include <QLineEdit>

#include "HX.AdvEditClipboard.h"
#include "HXctrl.Edit.VCL.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.h"
#include "ZV.SlideElementText.h"
#include "ZVctrl.OutlineEdit.VCL.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVctrl.SlideSelector.VCL.h"
#include "ZVform.PresentationEditor.VCL.h"

namespace zv {

namespace {

// The live data of the current slide's element in edit mode; null when
// no element is in edit mode or it has no live data.
ThxShowResourceData* EditedResource(ThxSlide* Slide) {
  ThxSlideElement* element = Slide ? Slide->SelectedElement() : nullptr;
  if (!element || !element->Focused()) return nullptr;
  return Slide->SelectedResource();
}

ThxTextResourceData* AsText(ThxShowResourceData* Data) { return dynamic_cast<ThxTextResourceData*>(Data); }

}  // namespace

ThxEditActionsEnabled EditActionsEnabled(const ThxEditTargetState& S) {
  ThxEditActionsEnabled e;
  switch (S.Target) {
    case etTitleEdit:
      e.Cut = e.Copy = S.TitleSelLength > 0;
      e.Paste = true;
      break;
    case etOutline:
      e.Cut = S.OutlineCanCut;
      e.Copy = S.OutlineCanCopy;
      e.Paste = S.OutlineCanPaste || (!S.OutlineHasSelection && S.CanPasteElements);
      break;
    case etDesigner:
      e.Cut = S.ElementCanCut || S.CanCutElements;
      e.Copy = S.ElementCanCopy || S.CanCopyElements;
      e.Paste = S.ElementCanPaste || S.CanPasteElements || (S.HasCurrentSlide && S.ClipboardHasEditorText);
      break;
  }
  return e;
}

ThxEditTarget TForm_PresentationEditor::EditTarget() const {
  if (Edit_Title->Focused()) return etTitleEdit;
  return OutlineActive() ? etOutline : etDesigner;
}

ThxEditTargetState TForm_PresentationEditor::GatherEditTargetState() {
  ThxEditTargetState s;
  s.Target = EditTarget();
  ThxPresentation* current = CurrentPresentation();
  ThxSlide* slide = CurrentSlide();
  s.HasCurrentSlide = slide != nullptr;
  // The element clipboard answers first: its check never waits on another
  // program, and the text checks below need the clipboard only when it
  // holds no copy of ours.
  s.CanPasteElements = current && current->CanPasteElements();
  switch (s.Target) {
    case etTitleEdit:
      s.TitleSelLength = Edit_Title->SelLength();
      break;
    case etOutline: {
      ThxOutlineEdit& outline = *OutlineEdit_Words;
      s.OutlineCanCut = outline.CanCut();
      s.OutlineCanCopy = outline.CanCopy();
      s.OutlineHasSelection = outline.SelectionExists();
      s.OutlineCanPaste = outline.CanPaste();
      break;
    }
    case etDesigner: {
      if (ThxShowResourceData* edited = EditedResource(slide)) {
        s.ElementCanCut = edited->CanCut();
        s.ElementCanCopy = edited->CanCopy();
        s.ElementCanPaste = edited->CanPaste();
      }
      s.CanCutElements = current && current->CanCutSelectedElements();
      s.CanCopyElements = current && current->CanCopySelectedElements();
      if (!s.ElementCanPaste && !s.CanPasteElements && slide)
        s.ClipboardHasEditorText = TaeAdvEditClipboard::ValidTextEditorClipboardData();
      break;
    }
  }
  return s;
}

void TForm_PresentationEditor::UpdateActions() {
  const ThxEditActionsEnabled edit = EditActionsEnabled(GatherEditTargetState());
  Action_Cut->setEnabled(edit.Cut);
  Action_Copy->setEnabled(edit.Copy);
  Action_Paste->setEnabled(edit.Paste);
  ThxShowResourceData* selected = CurrentSlide() ? CurrentSlide()->SelectedResource() : nullptr;
  const bool outline = OutlineActive();
  Action_PastePlain->setEnabled(outline ? OutlineEdit_Words->CanPaste()
                                        : selected && selected->CanPaste() && AsText(selected));
  Action_SelectAll->setEnabled(outline || (selected && selected->CanSelectAll()));
  const bool slideRow = SlideSelector_Slides->ItemIndex() >= 0 && !FThemeEditor;
  Action_DeleteSlide->setEnabled(slideRow);
  Action_DuplicateSlide->setEnabled(slideRow);
  std::shared_ptr<IhxUndoStack> stack = UndoStack();
  const bool canUndo = stack && stack->CanUndo();
  const bool canRedo = stack && stack->CanRedo();
  Action_Undo->setEnabled(canUndo);
  Action_Undo->setText(canUndo ? QString::fromStdU16String(u"Undo " + UndoCaption()) : QStringLiteral("Undo (can't undo)"));
  Action_Redo->setEnabled(canRedo);
  Action_Redo->setText(canRedo ? QString::fromStdU16String(u"Redo " + RedoCaption()) : QStringLiteral("Redo (can't redo)"));
  UpdateArrangeActions();
}

void TForm_PresentationEditor::ActionCutExecute() {
  switch (EditTarget()) {
    case etTitleEdit: Edit_Title->EditWidget()->cut(); return;
    case etOutline: OutlineEdit_Words->Cut(); return;
    case etDesigner: break;
  }
  if (ThxShowResourceData* edited = EditedResource(CurrentSlide())) {
    edited->Cut();
  } else if (ThxPresentation* current = CurrentPresentation()) {
    current->CutSelectedElementsToClipboard();
  }
  SelectionChanged();
}

void TForm_PresentationEditor::ActionCopyExecute() {
  switch (EditTarget()) {
    case etTitleEdit: Edit_Title->EditWidget()->copy(); return;
    case etOutline: OutlineEdit_Words->Copy(); return;
    case etDesigner: break;
  }
  if (ThxShowResourceData* edited = EditedResource(CurrentSlide())) {
    edited->Copy();
  } else if (ThxPresentation* current = CurrentPresentation()) {
    current->CopySelectedElementsToClipboard();
  }
  UpdateActions();
}

void TForm_PresentationEditor::ActionPasteExecute() {
  ThxPresentation* current = CurrentPresentation();
  switch (EditTarget()) {
    case etTitleEdit: Edit_Title->EditWidget()->paste(); return;
    case etOutline: {
      ThxOutlineEdit& outline = *OutlineEdit_Words;
      if (outline.SelectionExists() || !current || !current->CanPasteElements()) {
        if (outline.CanPaste()) outline.Paste(false);
      } else {
        current->PasteElements(false);
        SelectionChanged();
      }
      return;
    }
    case etDesigner: break;
  }
  if (ThxShowResourceData* edited = EditedResource(CurrentSlide())) {
    edited->Paste(false);
  } else if (current && current->CanPasteElements()) {
    current->PasteElements(false);
  } else if (CurrentSlide() && TaeAdvEditClipboard::ValidTextEditorClipboardData()) {
    ThxTextResourceData* text = AsText(CurrentSlide()->SelectedResource());
    if (text && !current->IsThemeEdit()) {
      text->SetTextFromClipboard();
    } else {
      AddTextBoxFromClipboard();
    }
  }
  SelectionChanged();
}

void TForm_PresentationEditor::ActionPastePlainExecute() {
  if (OutlineActive()) {
    OutlineEdit_Words->Paste(true);
    return;
  }
  ThxShowResourceData* selected = CurrentSlide() ? CurrentSlide()->SelectedResource() : nullptr;
  if (AsText(selected)) selected->Paste(true);
}

void TForm_PresentationEditor::ActionSelectAllExecute() {
  if (OutlineActive()) {
    OutlineEdit_Words->SelectAll();
    return;
  }
  if (ThxShowResourceData* selected = CurrentSlide() ? CurrentSlide()->SelectedResource() : nullptr)
    selected->SelectAll();
}

}  // namespace zv
