// The display control's editing operations: slides, elements, shapes,
// media, themes and scripture put onto the main controller's current
// presentation and slide. Each does nothing (or answers null) without a
// controller, presentation or slide.
#include <vector>

#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.SelectorSelection.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.SlideElementShape.h"
#include "ZV.SlideElementText.h"
#include "ZVctrl.PresentationWin.VCL.h"

namespace zv {

namespace {

// A new resource of the kind for the element's presentation, given to the
// painter, which owns it from then on.
ThxShowResource* GiveResource(ThxPresentation& Presentation, ThxElementPainter& Painter, ThxShowResourceType Type,
                              const std::u16string& UID) {
  std::unique_ptr<ThxShowResource> resource = Presentation.CreateResource(Type, UID);
  if (!resource) return nullptr;
  // The painter takes the raw pointer over here. Callers get the painter's own pointer back and
  // must not delete it; it is null when no resource could be created.
  Painter.SetResource(resource.release());
  return Painter.OwnResource();
}

// Slide coordinates put the middle at 0.5, so a size of 0.4 x 0.2 gets the origin (0.3, 0.4).
TPointF CentredOrigin(const TPointF& Size) { return TPointF(0.5f - Size.X / 2, 0.5f - Size.Y / 2); }

}  // namespace

ThxSlide* ThxPresentationWin::AddSlide(bool DuplicateSelected) {
  if (!FShowController) return nullptr;
  ThxPresentation* presentation = FShowController->GetCurrentPresentation();
  if (!presentation) return nullptr;
  // Covers the insertion and ends on return, after the new slide has been made.
  ThxScopedUpdate update(FShowController.get());
  return presentation->AddSlide(DuplicateSelected);
}

void ThxPresentationWin::DeleteSlide(int SlideIndex, bool AllowEmptyPresentation) {
  if (!FShowController) return;
  ThxScopedModelLock<ThxShowController> lock(FShowController.get());
  ThxPresentation* presentation = FShowController->GetCurrentPresentation();
  // An index outside the slides names nothing to delete.
  if (!presentation || SlideIndex < 0 || SlideIndex >= presentation->SlideCount()) return;
  // The row id is kept because AddSlide below may shift the indexes; the slide is then looked up
  // again by id.
  const int64_t rowID = presentation->Slides(SlideIndex)->RowID();
  // With one visible slide left, the replacement is added before the delete, so the presentation
  // does not pass through an empty state.
  if (!AllowEmptyPresentation && presentation->VisibleSlideCount() == 1) AddSlide(false);
  const int index = presentation->IndexOfSlideByID(rowID);
  if (index >= 0) presentation->DeleteSlide(index);
}

void ThxPresentationWin::DeleteSelectedSlides() {
  if (!FShowController) return;
  ThxPresentation* presentation = FShowController->GetCurrentPresentation();
  if (!presentation) return;
  // Ids first: the indexes move as slides go.
  std::vector<int64_t> ids;
  for (int i = 0; i < presentation->SlideCount(); ++i)
    if (ThxSlide* slide = presentation->Slides(i); slide->Selected()) ids.push_back(slide->RowID());
  // An id that is no longer found should give a negative index, which DeleteSlide rejects. With
  // three visible slides, all selected, the third call finds one visible slide left and adds a new
  // one first; that slide is not in ids and stays.
  for (int64_t id : ids) DeleteSlide(presentation->IndexOfSlideByID(id), false);
}

// The base for the shape methods too: it builds, sizes and centres the element within one update
// of the slide, then makes it the selection. A null return leaves selection and focus as they
// were. A current slide implies a controller, so FShowController is used below without a check.
ThxSlideElement* ThxPresentationWin::AddElement(ThxSlideElementType ElementType, float Width, float Height) {
  ThxSlide* slide = CurrentSlide();
  if (!slide || !slide->Presentation()) return nullptr;
  ThxPresentation& presentation = *slide->Presentation();
  ThxSlideElement* element = nullptr;
  {
    ThxScopedUpdate update(slide);
    slide->SaveThemeIfNeeded();
    element = slide->CreateElement(ElementType, -1);
    if (!element) return nullptr;
    // Width and Height come in the caller's units and are converted to slide units before
    // centring.
    const TPointF size = slide->ValToElement(TPointF(Width, Height), false);
    const TPointF origin = CentredOrigin(size);
    element->SetPosition(origin.X, origin.Y, size.X, size.Y);
    // These three kinds get a text resource with a fresh UID. A comment also gets a starting text
    // and a background, whose UID is a fixed name shared by all comments.
    if (ElementType == etText || ElementType == etShape || ElementType == etComment) {
      element->AddMasterOverride(mofText);
      ThxShowResource* text = GiveResource(presentation, *element->ForegroundPainter(), rtText, CreateUID());
      if (ElementType == etComment) {
        if (auto* t = dynamic_cast<ThxTextResource*>(text)) t->SetPlainText(u"Some Notes");
        element->AddMasterOverride(mofBackground);
        GiveResource(presentation, *element->BackgroundPainter(), rtCommentBK, u"COMMENTBK");
      }
      element->AddDefaultShapeIfNeeded();
    }
    slide->FixThemeConnection(true);
  }
  // The old selection is cleared before the new element is selected, so the new one ends up as the
  // selected element.
  slide->UnSelectElements();
  FShowController->KillFocus();
  element->SetSelected(true);
  return element;
}

ThxSlideElement* ThxPresentationWin::AddEmptyShape(float Width, float Height, bool SessionUserCreated) {
  ThxSlide* slide = CurrentSlide();
  if (!slide) return nullptr;
  // AddElement opens its own update on the same slide, so the scopes nest and the outer one also
  // covers the shape resource set below.
  ThxScopedUpdate update(slide);
  ThxSlideElement* element = AddElement(etShape, Width, Height);
  if (!element) return nullptr;
  ThxScopedUpdate elementUpdate(element);
  element->AddMasterOverride(mofShape);
  // AddElement answers null for a slide without a presentation, so the presentation can be
  // dereferenced here.
  if (auto* shape = dynamic_cast<ThxShapeResource*>(
          GiveResource(*slide->Presentation(), *element->ShapePainter(), rtShape, CreateUID())))
    shape->SetEmptyShape(SessionUserCreated);
  return element;
}

ThxSlideElement* ThxPresentationWin::AddXMLShape(const std::u16string& ShapeXML, float Width, float Height) {
  ThxSlide* slide = CurrentSlide();
  if (!slide) return nullptr;
  ThxSlideElement* element = nullptr;
  {
    ThxScopedUpdate update(slide);
    element = AddElement(etShape, Width, Height);
    if (!element) return nullptr;
    ThxScopedUpdate elementUpdate(element);
    element->AddMasterOverride(mofShape);
    if (auto* shape = dynamic_cast<ThxShapeResource*>(
            GiveResource(*slide->Presentation(), *element->ShapePainter(), rtShape, CreateUID())))
      shape->LoadFromXML(ShapeXML);
  }
  // Selected again once both update scopes have closed and the shape is loaded.
  element->SetSelected(true);
  return element;
}

void ThxPresentationWin::AddMedia(IhxSelectorSelection& MediaSelector, const TPoint& DropPoint, bool Centered) {
  ThxSlide* slide = CurrentSlide();
  ThxSQLDB* db = MediaSelector.Database();
  if (!slide || !db) return;
  ThxScopedUpdate update(slide);
  slide->SaveThemeIfNeeded();
  const std::vector<int64_t> ids = MediaSelector.BuildSelectionOrderedList();
  if (ids.empty()) return;
  slide->UnSelectElements();
  TPointF position = slide->MouseToElement(TPointF(float(DropPoint.X), float(DropPoint.Y)));
  // Each further item is placed 25 mouse units right of and below the one before, converted to
  // slide units so the cascade looks alike at different zooms.
  const TPointF step = slide->MouseValToElement(TPointF(25, 25), false);
  if (Centered) {
    // The integer division puts the item at index count / 2 in the middle: with 5 items back is 2
    // and the third is centred, and with 4 it is again the third.
    const float back = float(int(ids.size()) / 2);
    position = TPointF(0.5f - back * step.X, 0.5f - back * step.Y);
  }
  ThxPresentationsLoader loader;
  for (int64_t id : ids) {
    loader.MediaToSlideLow(&FileMgr(), FShowController.get(), slide, *db, id, position, true, Centered);
    position = TPointF(position.X + step.X, position.Y + step.Y);
  }
}

void ThxPresentationWin::AddTheme(IhxSelectorSelection& PresentationSelector, bool AllSlides) {
  ThxSlide* slide = CurrentSlide();
  ThxSQLDB* db = PresentationSelector.Database();
  if (!slide || !slide->Presentation() || !db) return;
  ThxScopedModelLock<ThxShowController> lock(FShowController.get());
  ThxScopedUpdate update(slide);
  slide->SaveThemeIfNeeded();
  ThxPresentation* presentation = slide->Presentation();
  ThxPresentationsLoader loader;
  // The theme is loaded into the presentation's own theme list first and applied from there; a
  // null result leaves the slides' theme as it was.
  ThxPresentation* theme = loader.PresentationSelectorToPresentationLow(
      &FileMgr(), &presentation->Themes(), *db, PresentationSelector.FolderType(),
      PresentationSelector.SelectedRowID(), nullptr, nullptr, false, false, true);
  if (!theme) return;
  TzvThemeBase::ThemeContextChanged(theme);
  // Zero for both row id and count addresses the whole presentation; the current slide's row id
  // with 1 addresses that slide alone.
  if (AllSlides) loader.ThemeToPresentationLow(presentation, theme, 0, 0, u"", true);
  else loader.ThemeToPresentationLow(presentation, theme, slide->RowID(), 1, u"", true);
}

void ThxPresentationWin::AddTheme(ThxSlide* ThemeSlide, bool WantResetTheme) {
  ThxSlide* current = CurrentSlide();
  if (!current || !ThemeSlide || !current->Presentation()) return;
  ThxScopedModelLock<ThxShowController> lock(FShowController.get());
  ThxPresentation* presentation = current->Presentation();
  ThxScopedUpdate update(presentation);
  ThxPresentationsLoader loader;
  for (int i = 0; i < presentation->SlideCount(); ++i) {
    // Works on the selected slides, which need not include the current one. Each gets its own
    // update and its own loader call, with the theme slide picked by its UID.
    ThxSlide* slide = presentation->Slides(i);
    if (!slide->Selected()) continue;
    ThxScopedUpdate slideUpdate(slide);
    slide->SaveThemeIfNeeded();
    loader.ThemeToPresentationLow(presentation, ThemeSlide->Presentation(), slide->RowID(), 1, ThemeSlide->UID(),
                                  WantResetTheme);
  }
}

ThxSlideElement* ThxPresentationWin::AddScripture(IhxScriptureVerses& ScriptureSelector, const TPoint& DropPoint,
                                                  float Width, float Height, bool Centered,
                                                  ThxSlideElement* Element) {
  ThxSlide* slide = CurrentSlide();
  if (!slide) return nullptr;
  ThxScopedUpdate controllerUpdate(FShowController.get());
  ThxScopedUpdate update(slide);
  slide->SaveThemeIfNeeded();
  slide->UnSelectElements();
  const TPointF size = slide->ValToElement(TPointF(Width, Height), false);
  const TPointF position =
      Centered ? CentredOrigin(size) : slide->MouseToElement(TPointF(float(DropPoint.X), float(DropPoint.Y)));
  ThxPresentationsLoader loader;
  ThxSlideElement* result = loader.ScriptureToElementLow(slide, ScriptureSelector, Element);
  // Only a newly made element is placed. When the caller passes Element, its position and size
  // stay and the ones worked out above go unused.
  if (result && !Element) result->SetPosition(position.X, position.Y, size.X, size.Y);
  return result;
}

}  // namespace zv
