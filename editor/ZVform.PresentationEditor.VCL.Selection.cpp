// The editor's one description of what is selected, collected from the
// outline editor or the designer, and the coalesced request for it.
#include <QWidget>

#include "HX.Messages.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.SlideElementText.h"
#include "ZVctrl.OutlineEdit.VCL.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVctrl.SlideSelector.VCL.h"
#include "ZVform.PresentationEditor.VCL.h"

namespace zv {

namespace {

constexpr char16_t kFlags[] = u"Flags";

void SetFlag(ThxPropertySet& Set, const char16_t* Name, bool Value) {
  Set.Field(kFlags, Name, dtBoolean, true)->SetAsBoolean(Value);
}

// The element of the current slide in edit mode, null when none is.
ThxSlideElement* EditedElement(ThxSlide* Slide) {
  ThxSlideElement* element = Slide ? Slide->SelectedElement() : nullptr;
  return element && element->Focused() ? element : nullptr;
}

}  // namespace

bool TForm_PresentationEditor::OutlineActive() const {
  return OutlineEdit_Words->Focused() || FLastFocusedControl == OutlineEdit_Words;
}

bool TForm_PresentationEditor::SelectionExists() {
  if (OutlineActive()) return OutlineEdit_Words->SelectionExists();
  ThxSlideElement* edited = EditedElement(CurrentSlide());
  if (!edited) return true;
  ThxTextResource* text = edited->HasText() ? edited->TextResource() : nullptr;
  return text && text->SelectionExists();
}

void TForm_PresentationEditor::RequestUpdateInspectors() {
  if (FWantUpdateInspectors) return;
  FWantUpdateInspectors = true;
  PostMessage(Handle(), WM_EDITOR_UPDATE_INSPECTORS, 0, 0);
}

void TForm_PresentationEditor::CollectFlags(bool Outline) {
  ThxPropertySet& set = *FStyleProperties;
  const bool autoSizeSame = !set.Contains(u"Text_Format", u"$Auto_Size");
  if (Outline) {
    ThxOutlineEdit& outline = *OutlineEdit_Words;
    SetFlag(set, u"Focused", true);
    SetFlag(set, u"AllSelected", outline.IsAllSlideSelected());
    SetFlag(set, u"CanFontSizeDec", outline.CanFontSizeDec() && autoSizeSame);
    SetFlag(set, u"CanFontSizeInc", outline.CanFontSizeInc() && autoSizeSame);
    SetFlag(set, u"CanListLevelDec", outline.CanListLevelDec());
    SetFlag(set, u"CanListLevelInc", outline.CanListLevelInc());
    return;
  }
  ThxPresentation* presentation = CurrentPresentation();
  ThxSlide* slide = CurrentSlide();
  ThxSlideElement* edited = EditedElement(slide);
  ThxTextResource* editedText = edited && edited->HasText() ? edited->TextResource() : nullptr;
  const bool oneSlide = presentation && slide && presentation->SlideList().SelectedCount() == 1;
  SetFlag(set, u"Focused", edited != nullptr);
  SetFlag(set, u"AllSelected", !edited || (editedText && editedText->IsAllSelected()));
  SetFlag(set, u"CanFontSizeDec", oneSlide && slide->CanFontSizeDec() && autoSizeSame);
  SetFlag(set, u"CanFontSizeInc", oneSlide && slide->CanFontSizeInc() && autoSizeSame);
  SetFlag(set, u"CanListLevelDec", oneSlide && slide->CanListLevelDec());
  SetFlag(set, u"CanListLevelInc", oneSlide && slide->CanListLevelInc());
}

void TForm_PresentationEditor::UpdateInspectors() {
  if (FInUpdateInspectors) return;
  FInUpdateInspectors = true;
  FWantUpdateInspectors = false;
  struct TLeave {
    bool& Flag;
    ~TLeave() { Flag = false; }
  } leave{FInUpdateInspectors};
  ++FInspectorCollections;
  ThxPresentation* current = CurrentPresentation();
  if (current && !Edit_Title->Focused() && Edit_Title->Text() != current->Title())
    Edit_Title->SetTextNoChange(current->Title());
  FSelTextAttrib->ResetUpdatedFromSelection();
  FSelParaAttrib->ResetUpdatedFromSelection();
  FStyleProperties->Clear();
  if (ThxShowController* controller = ShowController()) {
    ThxScopedModelLock lock(controller);
    const bool outline = OutlineActive();
    if (outline) {
      OutlineEdit_Words->GetSelectionTextAttributes(*FSelTextAttrib);
      OutlineEdit_Words->GetSelectionParaAttributes(*FSelParaAttrib);
      if (current) current->GetSelectedStyles(*FStyleProperties);
    } else if (current) {
      current->GetSelectedTextAttributes(*FSelTextAttrib, *FSelParaAttrib);
      current->GetSelectedStyles(*FStyleProperties);
    }
    CollectFlags(outline);
  }
  UpdateTextToolbar();
  UpdateActions();
  hxPanelInsertOverwrite->SetCaption(FOverwriteMode ? u"Overwrite" : u"Insert");
}

void TForm_PresentationEditor::SelectionChanged() {
  if (FClosed) return;
  ThxSlideElement* element = CurrentSlide() ? CurrentSlide()->SelectedElement() : nullptr;
  if (element && element->HasText()) element->TextResource()->SetOverwriteMode(FOverwriteMode);
  UpdateInspectors();
  Invalidate();
}

void TForm_PresentationEditor::ShowChanged() {
  ThxShowController* controller = ShowController();
  if (controller && ActiveTab() != 2) SlideSelector_Slides->SetOutputSize(controller->OutputSize());
  UpdateInspectors();
}

void TForm_PresentationEditor::CaretChanged() { RequestUpdateInspectors(); }

void TForm_PresentationEditor::ConnectControllerEvents() {
  ThxPaintedShowController* controller = FPresentationWin ? FPresentationWin->ShowController() : nullptr;
  if (!controller) return;
  std::weak_ptr<bool> alive = FAlive;
  controller->OnSelectionChange = [this, alive](ThxShowController&) {
    if (!alive.expired()) SelectionChanged();
  };
  controller->OnChange = [this, alive](ThxShowController&) {
    if (!alive.expired()) ShowChanged();
  };
  controller->OnCaretChange = [this, alive](ThxShowController&) {
    if (!alive.expired()) CaretChanged();
  };
  controller->OnSlideChange = [this, alive](ThxShowController&) {
    if (!alive.expired()) SlideChanged();
  };
  ConnectSpellingEvents(*controller);
}

}  // namespace zv
