// Library items dragged onto the outline editor and the slide lists: what
// the outline accepts over a slide and between slides, the insertion at
// the drop, and a slide list's own change carried into the presentation.
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ShowController.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.FileSelector.VCL.h"
#include "ZVctrl.OutlineEdit.VCL.h"
#include "ZVctrl.PresentationSelector.VCL.h"
#include "ZVctrl.ScriptureSelector.VCL.h"
#include "ZVctrl.SlideGutter.VCL.h"
#include "ZVctrl.SlideSelector.VCL.h"
#include "ZVform.PresentationEditor.VCL.h"

namespace zv {

// The class of Source decides the answer, and a source matching none of the branches leaves both
// flags false. Themes go only onto a slide, scripture and the outline's own items only between
// slides, and media can do both.
void TForm_PresentationEditor::OutlineDragOver(ThxComponent* Source, int Index, bool& AcceptNew, bool& AcceptOver) {
  AcceptNew = AcceptOver = false;
  ThxOutlineEdit& outline = *OutlineEdit_Words;
  if (auto* media = dynamic_cast<ThxFileSelector*>(Source)) {
    AcceptNew = true;
    ThxPresentation* shown = outline.Presentation();
    // The slide is found through the UID the outline gives for Index. With no presentation shown
    // or no match, media is still accepted as new but not onto a slide.
    ThxSlide* slide = shown ? shown->SlideList().FindSlideByUID(outline.GetSlideUID(Index)) : nullptr;
    AcceptOver = slide && MediaQualifiesForSlide(media->SelectedMediaCount(), media->DragType(),
                                                 media->DragUsageType(), slide->Interactive());
  } else if (dynamic_cast<ThxScriptureSelector*>(Source)) {
    AcceptNew = true;
  } else if (dynamic_cast<ThxPresentationSelector*>(Source)) {
    AcceptOver = true;
  } else if (Source == OutlineEdit_Words || Source == SlideGutter_Outline) {
    AcceptNew = true;
  }
}

// Carries out what OutlineDragOver let through. Outline and gutter stay unpainted until the guard
// below runs at scope exit, which also happens when an insertion throws.
void TForm_PresentationEditor::OutlineDragDrop(ThxComponent* Source) {
  ThxOutlineEdit& outline = *OutlineEdit_Words;
  // Taken while the drag state still stands; the guard clears that state only after the insertion
  // has used it.
  const int index = outline.DragIndex();
  SuspendPaint(OutlineEdit_Words);
  SuspendPaint(SlideGutter_Outline);
  struct TResume {
    TForm_PresentationEditor& E;
    ~TResume() {
      E.OutlineEdit_Words->ClearDragStuff();
      E.ResumePaint(E.OutlineEdit_Words);
      E.ResumePaint(E.SlideGutter_Outline);
    }
  } resume{*this};
  if (outline.CanFocus()) outline.SetFocus();
  if (auto* media = dynamic_cast<ThxFileSelector*>(Source)) {
    outline.AddMedia(media, index);
  } else if (auto* themes = dynamic_cast<ThxPresentationSelector*>(Source)) {
    // Over slide 3 the theme goes in with index 3; dropped anywhere else it gets -1 in place of a
    // slide index.
    outline.AddTheme(themes, outline.DropOver() ? index : -1);
  } else if (auto* scripture = dynamic_cast<ThxScriptureSelector*>(Source)) {
    outline.AddScripture(scripture, index, FGlobalTheme);
  } else if ((Source == OutlineEdit_Words || Source == SlideGutter_Outline) && outline.DropNew()) {
    // Without DropNew a drag of the outline's own items ends here with nothing moved.
    outline.MoveSelectedItems(index);
  }
}

}  // namespace zv

// ---- Drops onto the slide lists and their changes ------------------------------------------

namespace zv {

// Each branch stores its FUserChangeReason before it alters the list, so that a SlideListChange
// run during that call opens its sequence with the right reason.
void TForm_PresentationEditor::SlideListDragDrop(ThxSlideSelector* List, ThxComponent* Source) {
  const bool master = List == SlideSelector_Themes;
  const bool between = List->DropBetweenItems();
  const int index = List->DragIndex();
  SuspendPaint(List);
  struct TResume {
    TForm_PresentationEditor& E;
    ThxSlideSelector* L;
    ~TResume() {
      E.ResumePaint(L);
      L->Invalidate();
      if (L->CanFocus()) L->SetFocus();
    }
  } resume{*this, List};
  const bool fromPopup = dynamic_cast<ThxFileSelector*>(Source) || dynamic_cast<ThxPresentationSelector*>(Source) ||
                         dynamic_cast<ThxScriptureSelector*>(Source);
  // New slides from a library have no place among the theme's masters.
  if (fromPopup && master && between) return;
  if (auto* media = dynamic_cast<ThxFileSelector*>(Source)) {
    FUserChangeReason = ucAddMedia;
    List->AddMedia(media, index);
  } else if (auto* themes = dynamic_cast<ThxPresentationSelector*>(Source)) {
    FUserChangeReason = ucAddTheme;
    List->AddTheme(themes, index);
  } else if (auto* scripture = dynamic_cast<ThxScriptureSelector*>(Source)) {
    FUserChangeReason = ucAddScripture;
    List->AddScripture(scripture, index, FGlobalTheme);
  } else if (Source == List && between) {
    FUserChangeReason = ucMoveSlides;
    // This bracket belongs to the inner block, so it closes before the guard above lets the list
    // paint again.
    ThxScopedUpdate update(ShowController());
    List->MoveSelectedItems(index);
  }
}

// Carries the list's presentation over to presentation 0 of the editor's controller within one
// user change sequence. Either side lacking a controller or a presentation ends the call before a
// sequence is opened.
void TForm_PresentationEditor::SlideListChange(ThxSlideSelector* List) {
  ThxShowController* controller = ShowController();
  ThxShowController* listController = List->ShowController();
  if (!controller || !listController || controller->PresentationCount() == 0 ||
      listController->PresentationCount() == 0)
    return;
  const bool master = List == SlideSelector_Themes;
  // A delete overrides the reason stored earlier. The master list skips this test and keeps the
  // reason it finds.
  if (!master && (List->ProcessingDeleteSelected() || List->ChangeFromDelete())) FUserChangeReason = ucDeleteSlides;
  BeginUserChangeSequence(FUserChangeReason);
  try {
    ThxPresentation* p0 = controller->GetPresentation(0);
    // Both brackets sit inside the try block, so they are closed, the presentation's first, before
    // the catch handler or the outline refresh runs.
    ThxScopedUpdate controllerUpdate(controller);
    ThxScopedUpdate presentationUpdate(p0);
    LogSlideSelectorState(List, true);
    ThxPresentationsLoader::UpdatePresentation(p0, List->CurrentPresentation());
    if (master) List->UpdateSelectorSelected(p0);
    else List->UpdatePresentationSelected(p0);
    LogSlideSelectorState(List, false);
  } catch (...) {
    // The rethrow skips the normal close further down, so the sequence has to be ended here.
    EndUndoSequence();
    throw;
  }
  // The outline is rebuilt only while its tab is showing, and before the sequence ends.
  if (ActiveTab() == Panel_Words->Tag) RefreshOutlineWithoutUndo();
  EndUndoSequence();
  if (master) UpdateInspectors();
  else RequestUpdateInspectors();
}

}  // namespace zv
