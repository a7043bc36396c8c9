// The editor's one description of what is selected, collected from the
// outline editor or the designer, and the coalesced request for it.
#include <QWidget>

#include "HX.Messages.h"
#include "HX.Screens.h"
#include "HX.Strings.h"
#include "HXctrl.CustomCombo.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "ZVctrl.PresentationPreview.VCL.h"
#include "ZVform.Inspector.VCL.h"
#include "ZVframe.FontSizePopup.VCL.h"
#include "ZVframe.SizerRadioButtonHighlight.VCL.h"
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

// Section of FStyleProperties for the editor's own answers, kept beside sections such as
// Text_Format that come from the selection.
constexpr char16_t kFlags[] = u"Flags";

// False is stored as well as true, so a flag is present after each collection whatever its value.
void SetFlag(ThxPropertySet& Set, const char16_t* Name, bool Value) {
  Set.Field(kFlags, Name, dtBoolean, true)->SetAsBoolean(Value);
}

// The element of the current slide in edit mode, null when none is.
ThxSlideElement* EditedElement(ThxSlide* Slide) {
  ThxSlideElement* element = Slide ? Slide->SelectedElement() : nullptr;
  return element && element->Focused() ? element : nullptr;
}

}  // namespace

// The outline still counts as active after the focus has moved on, for example to a toolbar
// button, as long as it was the last focused control recorded. Commands there then keep acting on
// its selection.
bool TForm_PresentationEditor::OutlineActive() const {
  return OutlineEdit_Words->Focused() || FLastFocusedControl == OutlineEdit_Words;
}

// With no element in edit mode the slide or element itself is the selection, so the answer is
// true. Inside an edited element it depends on its text: a bare caret gives false, and so does an
// element without text.
bool TForm_PresentationEditor::SelectionExists() {
  if (OutlineActive()) return OutlineEdit_Words->SelectionExists();
  ThxSlideElement* edited = EditedElement(CurrentSlide());
  if (!edited) return true;
  ThxTextResource* text = edited->HasText() ? edited->TextResource() : nullptr;
  return text && text->SelectionExists();
}

// The flag stays set until UpdateInspectors starts, so five caret moves in a row post one message
// and lead to one collection.
void TForm_PresentationEditor::RequestUpdateInspectors() {
  if (FWantUpdateInspectors) return;
  FWantUpdateInspectors = true;
  PostMessage(Handle(), WM_EDITOR_UPDATE_INSPECTORS, 0, 0);
}

// Must run after GetSelectedStyles has filled the set, because it reads the $Auto_Size mark from
// there. That mark stands for differing auto size values in the selection, and with it the font
// size steps are switched off.
void TForm_PresentationEditor::CollectFlags(bool Outline) {
  ThxPropertySet& set = *FStyleProperties;
  const bool autoSizeSame = !set.Contains(u"Text_Format", u"$Auto_Size");
  if (Outline) {
    ThxOutlineEdit& outline = *OutlineEdit_Words;
    // The outline is text in editing throughout, so Focused needs no test here, unlike in the
    // designer below.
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
  // The step commands work on a single slide: with three slides selected all four flags below are
  // false. It also guards the slide pointer, since each use comes after this test in the same
  // condition.
  const bool oneSlide = presentation && slide && presentation->SlideList().SelectedCount() == 1;
  SetFlag(set, u"Focused", edited != nullptr);
  // With nothing in edit mode the whole element or slide is meant, hence true; an edited element
  // without text gives false.
  SetFlag(set, u"AllSelected", !edited || (editedText && editedText->IsAllSelected()));
  SetFlag(set, u"CanFontSizeDec", oneSlide && slide->CanFontSizeDec() && autoSizeSame);
  SetFlag(set, u"CanFontSizeInc", oneSlide && slide->CanFontSizeInc() && autoSizeSame);
  SetFlag(set, u"CanListLevelDec", oneSlide && slide->CanListLevelDec());
  SetFlag(set, u"CanListLevelInc", oneSlide && slide->CanListLevelInc());
}

// Rebuilds the description of the selection from scratch and then shows it in the toolbar, the
// actions and the inspector. Collecting comes first, because the inspector is handed these same
// three objects.
void TForm_PresentationEditor::UpdateInspectors() {
  // Filling the controls can raise events that lead back here; such a nested call is dropped. The
  // request flag is cleared at the start, so a request made during the run posts a message of its
  // own and is not lost.
  if (FInUpdateInspectors) return;
  FInUpdateInspectors = true;
  FWantUpdateInspectors = false;
  // Resets the guard on an exception too; left set, it would stop every later update.
  struct TLeave {
    bool& Flag;
    ~TLeave() { Flag = false; }
  } leave{FInUpdateInspectors};
  ++FInspectorCollections;
  ThxPresentation* current = CurrentPresentation();
  // The box is left alone while the user types in it, and SetTextNoChange keeps the refresh from
  // passing for an edit.
  if (current && !Edit_Title->Focused() && Edit_Title->Text() != current->Title())
    Edit_Title->SetTextNoChange(current->Title());
  // Cleared before the tests below, so without a controller or presentation nothing of the
  // previous selection remains.
  FSelTextAttrib->ResetUpdatedFromSelection();
  FSelParaAttrib->ResetUpdatedFromSelection();
  FStyleProperties->Clear();
  if (ThxShowController* controller = ShowController()) {
    // Held while the model is read and released before the controls are updated.
    ThxScopedModelLock lock(controller);
    const bool outline = OutlineActive();
    if (outline) {
      OutlineEdit_Words->GetSelectionTextAttributes(*FSelTextAttrib);
      OutlineEdit_Words->GetSelectionParaAttributes(*FSelParaAttrib);
      // Text and paragraph attributes come from the outline here, but the styles come from the
      // presentation in both modes.
      if (current) current->GetSelectedStyles(*FStyleProperties);
    } else if (current) {
      current->GetSelectedTextAttributes(*FSelTextAttrib, *FSelParaAttrib);
      current->GetSelectedStyles(*FStyleProperties);
    }
    CollectFlags(outline);
  }
  UpdateTextToolbar();
  UpdateActions();
  if (FFormInspector) FFormInspector->UpdateUI(FStyleProperties.get(), FSelTextAttrib.get(), FSelParaAttrib.get());
  hxPanelInsertOverwrite->SetCaption(FOverwriteMode ? u"Overwrite" : u"Insert");
}

// Overwrite mode belongs to the editor as a whole, so it is passed on to the text of each newly
// selected element. The inspectors are updated at once, not by a posted request.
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

// Caret moves come in quick runs while typing, so they go through the merged request and not a
// direct update.
void TForm_PresentationEditor::CaretChanged() { RequestUpdateInspectors(); }

// Each handler holds a weak reference to FAlive and tests it before touching the form, since the
// controller may still raise events when the form is gone. A handler added here needs the same
// test.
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
  controller->OnEditElement = [this, alive](ThxShowController&, ThxSlideElement* Element) {
    // With the form gone this answers false without calling into it.
    return !alive.expired() && EditElement(Element);
  };
  ConnectSpellingEvents(*controller);
}

}  // namespace zv

// ---- The inspector link --------------------------------------------------------

namespace zv {

// Builds the inspector and routes its events back to the editor's own methods, so a change made
// there takes the same path as one made here. Without a controller the form's FOutputSize stands
// in for the output size.
void TForm_PresentationEditor::CreateInspector() {
  ThxShowController* controller = ShowController();
  auto* inspector = new TForm_Inspector(this, controller ? controller->OutputSize() : FOutputSize, FUserID);
  FFormInspector = inspector;
  inspector->SetPopupParent(this);
  inspector->SetShowController(controller);
  inspector->OnPreviewTransition = [this](ThxComponent*) { PreviewTransition(); };
  inspector->OnSetSelectedTextAttr = [this](ThxComponent*, TaeAttributeVar Attrib, const ThxVariant& Value) {
    SetSelectedTextAttr(Attrib, Value);
  };
  inspector->OnSetSelectedSectionValue = [this](ThxComponent*, const std::u16string& Section,
                                                const std::u16string& FieldName, ThxFieldType FieldType,
                                                const ThxVariant& Value, bool IsTextProperty) {
    SetSelectedSectionValue(Section, FieldName, FieldType, Value, IsTextProperty);
  };
  // The presentation already has the new title, so just the box follows; SyncInspectorTitle does
  // the same in the other direction. Both use SetTextNoChange, which keeps the two boxes from
  // triggering each other.
  inspector->OnTitleChange = [this](ThxComponent*) {
    if (ThxPresentation* current = CurrentPresentation()) Edit_Title->SetTextNoChange(current->Title());
  };
  inspector->OnFontSizeDropDown = [this](ThxComponent*, ThxCustomCombo* Combo, ThxFontSizePopupMode Mode,
                                         const std::function<void()>& FontSizeChanged) {
    ShowFontSizePopup(Combo, Mode, FontSizeChanged);
  };
  inspector->OnUpdateComboBoxFontSize = [this](ThxComponent*, bool TextEditEnabled, ThxCustomCombo* SizeCombo,
                                               ThxCustomCombo* AutoSizeCombo) {
    UpdateFontSizeCombos(TextEditEnabled, SizeCombo, AutoSizeCombo);
  };
  // Paired with RemoveUndoObject in CloseInspector.
  if (FUndoManager) FUndoManager->AddUndoObject(inspector);
  // Beside the inspector button, inside the work area of its monitor.
  const TRect anchor = PopupAnchorOf(ToolButton_Inspector);
  const TRect work = ThxScreens::WorkAreaOf(ThxScreens::NearestToRect(anchor));
  inspector->HandleNeeded();
  inspector->SetBoundsRect(
      PlacePopupRect(anchor, work, inspector->Width(), inspector->Height(), pcaNormal).Bounds);
}

// The inspector is created on first use and shown again afterwards. It starts with the values
// collected last; no new collection is made here.
void TForm_PresentationEditor::ShowInspector() {
  if (!FFormInspector) CreateInspector();
  FFormInspector->Show();
  FFormInspector->UpdateUI(FStyleProperties.get(), FSelTextAttrib.get(), FSelParaAttrib.get());
}

void TForm_PresentationEditor::SyncInspectorTitle(const std::u16string& Title) {
  if (FFormInspector) FFormInspector->Edit_InfoTitle->SetTextNoChange(Title);
}

bool TForm_PresentationEditor::InspectorVisible() const { return FFormInspector && FFormInspector->Visible(); }

// The inspector leaves the undo manager before it is deleted, or the manager would keep a dangling
// pointer. The null at the end lets ShowInspector build a new one.
void TForm_PresentationEditor::CloseInspector() {
  if (!FFormInspector) return;
  if (FUndoManager) FUndoManager->RemoveUndoObject(FFormInspector);
  FFormInspector->CloseInspector();
  // Freed here, while the editor's window it stays above still exists.
  delete FFormInspector;
  FFormInspector = nullptr;
}

void TForm_PresentationEditor::PreviewTransition() {
  ThxShowController* controller = ShowController();
  ThxPresentation* current = CurrentPresentation();
  ThxSlide* destination = CurrentSlide();
  if (!controller || !current || !destination || !FPresentationWin) return;
  // The slide number counts from 1 and Slides from 0: on slide 5 the slide before it is Slides(3).
  // The first slide has none, so the source is null.
  const int number = current->CurrentSlideNum();
  ThxSlide* source = number >= 2 ? current->Slides(number - 2) : nullptr;
  // Created once, owned by the form and used again for later previews.
  if (!FPresentationPreview) {
    FPresentationPreview = new ThxPresentationPreview(this);
    FPresentationPreview->SetParent(hxPanel_Designer);
    FPresentationPreview->SetShowAsEditor(true);
  }
  FPresentationPreview->PreviewTransition(source, destination, FPresentationWin->PreviewRect(),
                                          controller->OutputSize(), FPresentationWin->TargetSize(),
                                          FPresentationWin->Zoom(), lsSlide);
}

// Shows the popup under the combo, then applies the size choice and the auto size choice together
// as one undo sequence.
void TForm_PresentationEditor::ShowFontSizePopup(ThxCustomCombo* Combo, ThxFontSizePopupMode Mode,
                                                 const std::function<void()>& FontSizeChanged) {
  ThxPropertySet& set = *FStyleProperties;
  // Known means present and the same across the selection; otherwise the popup starts without a
  // preset auto size.
  const bool autoKnown = set.Contains(u"Text_Format", u"Auto_Size") && !set.Contains(u"Text_Format", u"$Auto_Size");
  auto popup = std::make_unique<TFrame_FontSizePopup>(this);
  popup->SetMode(Mode);
  if (autoKnown)
    popup->SetAutoSizeText(ThxElementTextAutoSize(
        set.GetPropertyValue(u"Text_Format", u"Auto_Size", ThxVariant::Int(0)).ToInt64()));
  // Default is offered while it would change something: a default size with an offset of 2 enables
  // it, with an offset of 0 it does not.
  popup->Button_Default->SetEnabled(Mode == fspmNormal &&
                                    !(FSelTextAttrib->UsingDefSize() && FSelTextAttrib->AutoSizeOffset() == 0));
  // The choices are read from the popup right after this call, so it has to return with the user's
  // answer already made.
  PopupFrame(this, popup.get(), Combo);
  // A value the whole selection already has is skipped, which avoids an empty change. For mixed
  // values autoKnown is false, so the choice is written even if part of the selection has it.
  const auto setAutoSize = [&](uint8_t Value) {
    const bool same = autoKnown && set.GetPropertyValue(u"Text_Format", u"Auto_Size", ThxVariant::Int(0)).ToInt64() == Value;
    if (same) return;
    OutlineEdit_Words->CheckUndoSaveState();
    SetSelectedSectionValue(u"Text_Format", u"Auto_Size", dtByte, ThxVariant::Byte(Value), true);
  };
  RunUndoSequence(false, u"pe-fontsize-from-popup", false, u"Font Size", [&] {
    // The first match wins: default, then reset, then a chosen size, where -1 means none was
    // picked.
    if (popup->UseDefault()) {
      SetSelectedTextAttr(TaeAttributeVar::avFontSizeDefault, ThxVariant::Int(2));
    } else if (popup->ResetSize()) {
      SetSelectedTextAttr(TaeAttributeVar::avFontSizeReset, ThxVariant::Int(2));
    } else if (popup->FontSize() != -1) {
      // The text is set without a change event and the caller's callback is run by hand, so the
      // new size is applied once.
      Combo->SetTextNoChange(Format(u"%d", popup->FontSize()));
      if (FontSizeChanged) FontSizeChanged();
    }
    // Applies alongside any size choice above; with neither option checked the auto size stays as
    // it is.
    if (popup->Frame_ResizeTextToFitElement->Checked()) setAutoSize(1);
    else if (popup->Frame_DoNotAutoSize->Checked()) setAutoSize(0);
  });
}

}  // namespace zv
