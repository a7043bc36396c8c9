// Inserting content into the edited presentation: text boxes, shapes with
// their default look, the preview toggle, and what a slide list accepts
// when library items are dragged over it.
#include "HX.Strings.h"
#include "ZV.EditorSelections.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ShowController.h"
#include "ZV.SlideElementShape.h"
#include "ZV.SlideElementText.h"
#include "ZVctrl.FileSelector.VCL.h"
#include "ZVctrl.PresentationSelector.VCL.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVctrl.ScriptureSelector.VCL.h"
#include "ZVctrl.SlideSelector.VCL.h"
#include "ZVform.PresentationEditor.VCL.h"

namespace zv {

namespace {

// The fill of a new shape, RGB(65, 116, 198).
constexpr TColor kNewShapeFill = TColor(198) << 16 | TColor(116) << 8 | TColor(65);

}  // namespace

// Decides whether dragged media may land on an existing slide. Automatic usage fits either kind of
// slide, background needs a slide that is not interactive, and foreground needs an interactive
// one. One video as background on an interactive slide gives false, one image with automatic usage
// gives true, and two images give false whatever the rest.
bool MediaQualifiesForSlide(int SelectedCount, ThxMediaType MediaType, ThxMediaUsageType UsageType,
                            bool SlideInteractive) {
  if (SelectedCount > 1) return false;
  if (MediaType != mtVideo && MediaType != mtImage && MediaType != mtFeed && MediaType != mtAudio) return false;
  switch (UsageType) {
    case mutAutomatic: return true;
    case mutBackground: return !SlideInteractive;
    case mutForeground: return SlideInteractive;
  }
  // Reached by a usage value outside the three cases.
  return false;
}

ThxSlideElement* TForm_PresentationEditor::AddTextBox() {
  ThxSlideElement* added = nullptr;
  if (!FPresentationWin || !CurrentSlide()) return nullptr;
  RunUndoSequence(false, u"pe-addelement-text", true, u"Add Text Element", [&] {
    // Four fifths of the output width, so an output 1280 wide gives a box of 1024.
    const float width = float(RoundSafe(0.8L * FPresentationWin->OutputSize().Width()));
    added = FPresentationWin->AddElement(etText, width, 100);
    FPresentationWin->SetFocus();
    if (ThxSlide* slide = CurrentSlide()) slide->FixThemeElements();
    SelectionChanged();
  });
  return added;
}

// Like AddTextBox, but starts with a height of 300 and fills the element from the clipboard if it
// has text.
ThxSlideElement* TForm_PresentationEditor::AddTextBoxFromClipboard() {
  if (!FPresentationWin || !CurrentSlide()) return nullptr;
  const float width = float(RoundSafe(0.8L * FPresentationWin->OutputSize().Width()));
  ThxSlideElement* added = FPresentationWin->AddElement(etText, width, 300);
  if (added && added->HasText()) added->TextResource()->SetTextFromClipboard();
  FPresentationWin->SetFocus();
  if (ThxSlide* slide = CurrentSlide()) slide->FixThemeElements();
  SelectionChanged();
  return added;
}

// Elements without a shape are left as they are. The scoped update groups the border and fill
// changes. The line join comes from the shape's own resource, and stays untouched if the painter
// has no ThxShapeResource.
void TForm_PresentationEditor::ApplyNewShapeLook(ThxSlideElement& Element) {
  if (!Element.HasShape()) return;
  ThxScopedUpdate update(&Element);
  Element.SetBorder(ebLine);
  Element.SetBorderColor(0x000000);  // black
  Element.SetBorderSize(2);
  auto* shape = Element.ShapePainter() ? dynamic_cast<ThxShapeResource*>(Element.ShapePainter()->Resource()) : nullptr;
  if (shape) Element.SetBorderJoin(shape->StrokeJoin());
  ThxPresentationsLoader::SetElementColor(&Element, kNewShapeFill, true, true);
}

// An empty ShapeXML stands for the default shape. The result is null when there is no window,
// controller or slide, or when the window adds nothing.
ThxSlideElement* TForm_PresentationEditor::AddShape(const std::u16string& ShapeXML) {
  ThxShowController* controller = ShowController();
  ThxSlide* slide = CurrentSlide();
  if (!FPresentationWin || !controller || !slide) return nullptr;
  ThxSlideElement* added = nullptr;
  RunUndoSequence(false, u"pe-addelement-shape", false, u"Add Shape Element", [&] {
    const TRect output = controller->OutputSize();
    // For 1920 by 1080 this is 0.5625, so ElementToVal gets 0.2 and 0.1125. A width of zero falls
    // back to 1 and avoids the division.
    const double aspect = output.Width() > 0 ? double(output.Height()) / output.Width() : 1;
    const TPointF size = slide->ElementToVal(TPointF(0.2f, float(0.2 * aspect)), false);
    ThxScopedUpdate update(controller);
    added = FPresentationWin->AddXMLShape(ShapeXML.empty() ? ThxShapeResource::GetDefaultShapeData() : ShapeXML,
                                         size.X, size.Y);
    if (added) ApplyNewShapeLook(*added);
    FPresentationWin->SetFocus();
    if (ThxSlide* current = CurrentSlide()) {
      current->FixThemeElements();
      // Selected before SelectionChanged runs, so that call already finds the new shape selected.
      if (added) added->SetSelected(true);
    }
    SelectionChanged();
  });
  return added;
}

// Serves picks from the media popup. They have no drop position, hence the point 0, 0 and the last
// argument true, where DesignerDragDrop passes its own point and false.
void TForm_PresentationEditor::RunAddMedia(ThxFileSelector& MediaSelector) {
  if (!FPresentationWin || !CurrentSlide()) return;
  RunUndoSequence(false, u"pe-select-media", true, u"Add Media", [&] {
    TzvFileSelection selection(MediaSelector);
    FPresentationWin->AddMedia(selection, TPoint(0, 0), true);
    if (ThxSlide* slide = CurrentSlide()) slide->FixThemeElements();
    FPresentationWin->SetFocus();
    SelectionChanged();
  });
}

void TForm_PresentationEditor::TogglePreview() {
  if (ThxShowController* controller = ShowController()) controller->SetPreviewMode(!controller->PreviewMode());
}

// AcceptNew covers drops between slides and AcceptOver drops onto one. While themes are edited,
// media and scripture cannot become new slides, though media may still go onto a slide. A list
// takes slides only from itself, not from the other list.
void TForm_PresentationEditor::SlideListDragOver(ThxSlideSelector* List, ThxComponent* Source, int Index,
                                                 bool& AcceptNew, bool& AcceptOver) {
  AcceptNew = AcceptOver = false;
  const bool themeEditing = SlideSelector_Slides->ThemeEditor();
  if (auto* media = dynamic_cast<ThxFileSelector*>(Source)) {
    AcceptNew = !themeEditing;
    ThxPresentation* shown = List->CurrentPresentation();
    // Index may lie outside the slides, such as -1 or 5 in a list of five; the range test keeps
    // such values away from Slides.
    ThxSlide* slide = shown && Index >= 0 && Index < shown->SlideCount() ? shown->Slides(Index) : nullptr;
    AcceptOver = slide && MediaQualifiesForSlide(media->SelectedMediaCount(), media->DragType(),
                                                 media->DragUsageType(), slide->Interactive());
  } else if (dynamic_cast<ThxScriptureSelector*>(Source)) {
    AcceptNew = !themeEditing;
  } else if (dynamic_cast<ThxPresentationSelector*>(Source)) {
    AcceptOver = true;
  } else if (Source == List) {
    AcceptNew = true;
  }
}

}  // namespace zv
