// Library items dragged onto the outline editor: what it accepts over a
// slide and between slides, and the insertion at the drop.
#include "ZV.Presentations.h"
#include "ZVctrl.FileSelector.VCL.h"
#include "ZVctrl.OutlineEdit.VCL.h"
#include "ZVctrl.PresentationSelector.VCL.h"
#include "ZVctrl.ScriptureSelector.VCL.h"
#include "ZVctrl.SlideGutter.VCL.h"
#include "ZVform.PresentationEditor.VCL.h"

namespace zv {

void TForm_PresentationEditor::OutlineDragOver(ThxComponent* Source, int Index, bool& AcceptNew, bool& AcceptOver) {
  AcceptNew = AcceptOver = false;
  ThxOutlineEdit& outline = *OutlineEdit_Words;
  if (auto* media = dynamic_cast<ThxFileSelector*>(Source)) {
    AcceptNew = true;
    ThxPresentation* shown = outline.Presentation();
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

void TForm_PresentationEditor::OutlineDragDrop(ThxComponent* Source) {
  ThxOutlineEdit& outline = *OutlineEdit_Words;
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
    outline.AddTheme(themes, outline.DropOver() ? index : -1);
  } else if (auto* scripture = dynamic_cast<ThxScriptureSelector*>(Source)) {
    outline.AddScripture(scripture, index, FGlobalTheme);
  } else if ((Source == OutlineEdit_Words || Source == SlideGutter_Outline) && outline.DropNew()) {
    outline.MoveSelectedItems(index);
  }
}

}  // namespace zv
