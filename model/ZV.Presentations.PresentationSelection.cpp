// ThxPresentation: the editor's commands over the selected slides (each
// slide does the work on its own selection), the questions the editor asks
// about the selection, and moving elements and slides between
// presentations through the clipboard holder the editor registers.
#include <algorithm>
#include <functional>

#include "ZV.Presentations.h"

namespace zv {
namespace {

// Runs the editor's commands by handing a small piece of work to RunOnSelectedSlides, which sets
// up lock, updates and undo and then calls it slide by slide through ForVisibleSlides. The queries
// take the same walk or read the current slide. Clipboard traffic meets in this one shared
// pointer: until RegisterPresentationClipboard has set it, copy and paste do nothing. A copy gives
// the holder a duplicate of the whole presentation; a paste runs through PasteElements into
// CopySelectedElementsInto, which reads the elements still marked as selected on the held
// presentation's current slide.
IhxPresentationClipboardAccess* GPresentationClipboard = nullptr;

// The offset a pasted copy steps by until it lies on no other element: two
// and a half per cent of the slide.
constexpr float kPasteOffset = 0.025f;

// Pairs the presentation's BeginUndoSequence with its end, also when the
// work raises; no sequence without a name.
class ThxSelectionSequence {
 public:
  ThxSelectionSequence(ThxPresentation& Presentation, const char16_t* SeqName, const char16_t* Caption)
      : FPresentation(SeqName ? &Presentation : nullptr) {
    // The test also keeps a null SeqName from being turned into a string, which the language does
    // not allow. Extension is refused with false, so a command does not merge into the step before
    // it.
    if (FPresentation) FPresentation->BeginUndoSequence(false, SeqName, Caption);
  }
  ~ThxSelectionSequence() {
    if (FPresentation) FPresentation->EndUndoSequence();
  }
  ThxSelectionSequence(const ThxSelectionSequence&) = delete;
  ThxSelectionSequence& operator=(const ThxSelectionSequence&) = delete;

 private:
  // Null stands for "no sequence was begun", and the destructor then ends none.
  ThxPresentation* FPresentation;
};

// Blocks new actions on a stack (which may be absent) for a scope.
class ThxBlockedActions {
 public:
  explicit ThxBlockedActions(IhxUndoStackPtr Stack) : FStack(std::move(Stack)) {
    if (FStack) FStack->BeginBlockNewActions();
  }
  ~ThxBlockedActions() {
    if (FStack) FStack->EndBlockNewActions();
  }
  ThxBlockedActions(const ThxBlockedActions&) = delete;
  ThxBlockedActions& operator=(const ThxBlockedActions&) = delete;

 private:
  // An own handle, so the end of the block reaches the very stack that was blocked.
  IhxUndoStackPtr FStack;
};

// The slides a selection command reaches: the visible ones (hidden theme
// copies sit behind them), with OnlySelected those selected, in list order.
void ForVisibleSlides(ThxPresentation& Presentation, bool OnlySelected, const std::function<void(ThxSlide&)>& Work) {
  // The count is read again on each pass, so work that changes the number of visible slides does
  // not push the index past the end.
  for (int i = 0; i < Presentation.VisibleSlideCount(); ++i) {
    ThxSlide* slide = Presentation.Slides(i);
    if (!OnlySelected || slide->Selected()) Work(*slide);
  }
}

// A command over the selected slides: under the lock, inside updates of
// the controller and of the presentation (so that the slides' notices run
// once, at the end), and with SeqName inside one undo sequence.
void RunOnSelectedSlides(ThxPresentation& Presentation, const char16_t* SeqName, const char16_t* Caption,
                         const std::function<void(ThxSlide&)>& Work, bool OnlySelected = true) {
  // The order of these four matters, as they are undone in reverse: the sequence closes first,
  // then the presentation's update ends, then the controller's, and the lock goes last. The
  // notices released by the two updates therefore run while the model is still locked and after
  // the undo step is complete.
  ThxScopedModelLock<ThxPresentation> lock(&Presentation);
  ThxScopedUpdate controllerUpdate(Presentation.ShowController());
  ThxScopedUpdate update(&Presentation);
  ThxSelectionSequence sequence(Presentation, SeqName, Caption);
  ForVisibleSlides(Presentation, OnlySelected, Work);
}

// Pushing to the theme makes no sense on the theme itself.
bool CanApplyToTheme(const ThxPresentation& Presentation) { return !Presentation.IsThemeEdit(); }

// Compares the first two dimension values exactly and ignores size, so a larger element at the
// same position counts as a hit while one a hair away does not.
bool LiesOnAnother(ThxSlide& Slide, const ThxSlideElement& Copy) {
  const float x = Copy.DimsValue(0), y = Copy.DimsValue(1);
  for (int i = 0; i < Slide.ElementCount(); ++i) {
    const ThxSlideElement* other = Slide.Elements(i);
    // The copy is already in the slide's list when this is asked. Without the address test it
    // would find itself, and the loop in CopySelectedElementsInto would never end.
    if (other != &Copy && other->DimsValue(0) == x && other->DimsValue(1) == y) return true;
  }
  return false;
}

// A theme element pasted onto a slide that hides its own counterpart shows
// that one again, taking the pasted values, rather than adding a second.
bool ReuseHiddenThemeElement(ThxSlide& Dest, const ThxSlideElement& Source) {
  // False sends the caller on to an ordinary copy; that is the outcome for elements that are not
  // of a theme type, and for a counterpart that is missing or visible.
  if (!Source.IsThemeType()) return false;
  std::u16string name;
  int number = 0;
  ParseThemeElementName(Source.UID(), name, number);
  // The lookup uses the name parsed out of the source's UID, not the UID itself; the parsed number
  // plays no part in it.
  ThxSlideElement* own = Dest.FindElementByUID(name);
  if (!own || !own->Hidden()) return false;
  own->SetHidden(false);
  own->Assign(&Source, 0);
  return true;
}

}  // namespace

// Keeps the bare pointer and takes no ownership. The holder has to outlive its registration, or be
// replaced by null first; a second call replaces the first holder.
void RegisterPresentationClipboard(IhxPresentationClipboardAccess* Clipboard) { GPresentationClipboard = Clipboard; }

IhxPresentationClipboardAccess* PresentationClipboard() { return GPresentationClipboard; }

// ---- Commands over the selected slides -------------------------------------------

void ThxPresentation::SetSelectedFillOff(ThxFillSection FillSection) {
  // The fill commands share one sequence name and differ in the caption. Capturing by reference is
  // enough here and below, because RunOnSelectedSlides calls the work before it returns.
  RunOnSelectedSlides(*this, u"p-SetSelectedFill", u"Pres. Selected Fill Change Off",
                      [&](ThxSlide& Slide) { Slide.SetSelectedFillOff(FillSection); });
}

void ThxPresentation::SetSelectedFillColor(ThxFillSection FillSection, const ThxPropertySet& StyleProperties) {
  RunOnSelectedSlides(*this, u"p-SetSelectedFill", u"Pres. Selected Fill Change Color",
                      [&](ThxSlide& Slide) { Slide.SetSelectedFillColor(FillSection, StyleProperties); });
}

void ThxPresentation::SetSelectedFillGradient(ThxFillSection FillSection, const ThxPropertySet& StyleProperties) {
  RunOnSelectedSlides(*this, u"p-SetSelectedFill", u"Pres. Selected Fill Change Gradient",
                      [&](ThxSlide& Slide) { Slide.SetSelectedFillGradient(FillSection, StyleProperties); });
}

void ThxPresentation::SetSelectedFillMedia(ThxFillSection FillSection, const ThxPropertySet& StyleProperties) {
  RunOnSelectedSlides(*this, u"p-SetSelectedFill", u"Pres. Selected Fill Change Media",
                      [&](ThxSlide& Slide) { Slide.SetSelectedFillMedia(FillSection, StyleProperties); });
}

void ThxPresentation::SetSelectedFillOpacity(ThxFillSection FillSection, const ThxPropertySet& StyleProperties) {
  RunOnSelectedSlides(*this, u"p-SetSelectedFill", u"Pres. Selected Fill Change Opacity",
                      [&](ThxSlide& Slide) { Slide.SetSelectedFillOpacity(FillSection, StyleProperties); });
}

void ThxPresentation::SetSelectedSlidesSectionValue(const std::u16string& Section, const std::u16string& FieldName,
                                                    ThxFieldType FieldType, const ThxVariant& Value) {
  // A copy, so that all slides get the same value even if the caller's reference points into
  // something the first slide's change alters.
  const ThxVariant value = Value;
  RunOnSelectedSlides(*this, u"p-SetSelectedSlidesSectionValue", u"Pres. Selected Slides Property Value",
                      [&](ThxSlide& Slide) { Slide.SetSlideSectionValue(Section, FieldName, FieldType, value); });
}

void ThxPresentation::SetSelectedSectionValue(const std::u16string& Section, const std::u16string& FieldName,
                                              ThxFieldType FieldType, const ThxVariant& Value, bool IsTextProperty) {
  const ThxVariant value = Value;
  RunOnSelectedSlides(*this, u"p-setselectionval", u"Pres. Selection Property Change", [&](ThxSlide& Slide) {
    Slide.SetSelectedSectionValue(Section, FieldName, FieldType, value, IsTextProperty);
  });
}

void ThxPresentation::SetSelectedTextAttribute(double TextSize, TaeAttributeVar Attrib, const ThxVariant& Value) {
  const ThxVariant value = Value;
  // Without a name the presentation opens no sequence of its own around the slides' work.
  RunOnSelectedSlides(*this, nullptr, nullptr,
                      [&](ThxSlide& Slide) { Slide.SetSelectedTextAttribute(TextSize, Attrib, value); });
}

void ThxPresentation::ApplySelectedSlidesToTheme() {
  // Asked before any lock or update is taken, so on a theme the call ends without a trace.
  if (!CanApplyToTheme(*this)) return;
  RunOnSelectedSlides(*this, nullptr, nullptr, [](ThxSlide& Slide) { Slide.ApplySlideToTheme(); });
}

void ThxPresentation::ApplySelectedFillToTheme(ThxFillSection FillSection) {
  if (!CanApplyToTheme(*this)) return;
  RunOnSelectedSlides(*this, nullptr, nullptr,
                      [&](ThxSlide& Slide) { Slide.ApplySelectedFillToTheme(FillSection, true); });
}

void ThxPresentation::ApplySectionsToTheme(const std::vector<std::u16string>& Sections) {
  if (!CanApplyToTheme(*this)) return;
  RunOnSelectedSlides(*this, nullptr, nullptr,
                      [&](ThxSlide& Slide) { Slide.ApplySectionsToTheme(Sections, true, false); });
}

void ThxPresentation::ApplySelectedToTheme() {
  if (!CanApplyToTheme(*this)) return;
  // Named, unlike the other commands that push to the theme, so the work on several slides is
  // gathered into one undo sequence.
  RunOnSelectedSlides(*this, u"p-undo-apply-to-theme-seq", u"Apply to Theme",
                      [](ThxSlide& Slide) { Slide.ApplySelectedToTheme(); });
}

void ThxPresentation::ResetSlide(bool SelectedOnly) {
  // SelectedOnly goes in as OnlySelected: false resets all visible slides, selected or not, and
  // still leaves the hidden theme copies alone.
  RunOnSelectedSlides(
      *this, u"sl-revert-to-theme-seq", u"Revert to Theme (Slide Level)", [](ThxSlide& Slide) { Slide.ResetSlide(); },
      SelectedOnly);
}

void ThxPresentation::ResetSelectedFill(ThxFillSection FillSection) {
  RunOnSelectedSlides(*this, nullptr, nullptr, [&](ThxSlide& Slide) { Slide.ResetSelectedFill(FillSection, true); });
}

void ThxPresentation::ResetSections(const std::vector<std::u16string>& Sections) {
  RunOnSelectedSlides(*this, nullptr, nullptr, [&](ThxSlide& Slide) { Slide.ResetSections(Sections, true); });
}

void ThxPresentation::ResetSelected() {
  RunOnSelectedSlides(*this, nullptr, nullptr, [](ThxSlide& Slide) { Slide.ResetSelected(); });
}

// ---- Queries and selection state ------------------------------------------------

int ThxPresentation::SelectedLevel() {
  ThxScopedModelLock<ThxPresentation> lock(this);
  int level = 0;
  // Merges the levels bit by bit: slides with levels 1 and 2 give 3. With no slide selected the
  // answer stays 0.
  ForVisibleSlides(*this, true, [&level](ThxSlide& Slide) { level |= Slide.Level(); });
  return level;
}

ThxSlideElementTypes ThxPresentation::SelectedTypes() {
  // Looks at the current slide alone, even when several slides are selected; with no current slide
  // the set is empty.
  ThxSlide* slide = CurrentSlide();
  return slide ? slide->ElementList().SelectedTypes() : ThxSlideElementTypes(0);
}

ThxSlideElementType ThxPresentation::FocusedType() {
  ThxSlide* slide = CurrentSlide();
  return slide ? slide->ElementList().FocusedType() : etNone;
}

void ThxPresentation::GetSelectedStyles(ThxPropertySet& StyleProperties) {
  ThxScopedModelLock<ThxPresentation> lock(this);
  // Cleared once before the walk, since the selected slides all work on the same set; clearing per
  // slide would leave just the last one's styles.
  StyleProperties.Clear();
  ForVisibleSlides(*this, true, [&](ThxSlide& Slide) { Slide.GetSelectedStyles(StyleProperties); });
}

void ThxPresentation::GetSelectedTextAttributes(TaeTextAttributes& SelTextAttrib,
                                                TaeParagraphAttributes& SelParaAttrib) {
  ThxScopedModelLock<ThxPresentation> lock(this);
  // The two results are not reset here, so the slides start from whatever the caller passes in.
  ForVisibleSlides(*this, true, [&](ThxSlide& Slide) { Slide.GetSelectedTextAttributes(SelTextAttrib, SelParaAttrib); });
}

void ThxPresentation::UnSelectSlides() {
  ThxScopedModelLock<ThxPresentation> lock(this);
  // Runs over SlideCount, not the visible count, so no selection mark stays behind on a hidden
  // slide.
  for (int i = 0; i < SlideCount(); ++i) Slides(i)->SetSelected(false);
}

std::vector<int64_t> ThxPresentation::CreateSelectedList() {
  ThxScopedModelLock<ThxPresentation> lock(this);
  std::vector<int64_t> rows;
  // Row ids rather than indexes, so UpdateSelected can find the slides again after they have been
  // reordered.
  for (int i = 0; i < SlideCount(); ++i)
    if (Slides(i)->Selected()) rows.push_back(Slides(i)->RowID());
  return rows;
}

// Replaces the whole selection: slides whose row id is not listed are unselected, an empty list
// unselects them all, and ids without a slide are ignored. With {7, 3}, slides 3 and 7 become
// selected and slide 5 is cleared.
void ThxPresentation::UpdateSelected(std::vector<int64_t> SelectedList) {
  // The binary search below needs sorted ids. The list is taken by value, so the caller's order is
  // untouched.
  std::sort(SelectedList.begin(), SelectedList.end());
  ThxScopedModelLock<ThxPresentation> lock(this);
  for (int i = 0; i < SlideCount(); ++i) {
    ThxSlide* slide = Slides(i);
    slide->SetSelected(std::binary_search(SelectedList.begin(), SelectedList.end(), slide->RowID()));
  }
}

void ThxPresentation::DeleteObsoleteElements() {
  ThxScopedModelLock<ThxPresentation> lock(this);
  ForVisibleSlides(*this, false, [](ThxSlide& Slide) { Slide.DeleteObsoleteElements(); });
}

// ---- Clipboard --------------------------------------------------------------------

bool ThxPresentation::CanCopySelectedElements() {
  ThxSlide* slide = SelectedSlide();
  return GPresentationClipboard && slide && slide->ElementList().SelectedCount() > 0;
}

bool ThxPresentation::CanCopySelectedSlides() { return GPresentationClipboard && SelectedSlide(); }

bool ThxPresentation::CanPasteElements() {
  // The holder is tested before it is asked anything. PasteElements repeats the holder's tests, as
  // its content may have changed since the editor asked.
  return GPresentationClipboard && GPresentationClipboard->GetValidPaste() &&
         GPresentationClipboard->PasteItem() == piSelectedElements && SelectedSlide();
}

void ThxPresentation::CopyToClipboard(ThxPresentationPasteItem PasteItem) {
  IhxPresentationClipboardAccess* clipboard = GPresentationClipboard;
  if (!clipboard || !SelectedSlide()) return;
  ThxScopedModelLock<ThxPresentation> lock(this);
  // Copying changes nothing here, so it must leave nothing to undo.
  ThxBlockedActions blocked(UndoStack());
  // The whole presentation is duplicated whatever PasteItem says; PasteItem just tells the holder
  // which part is meant.
  auto copy = std::make_unique<ThxPresentation>(FPresentationType);
  copy->Assign(this, true, true);
  // What the holder does not take goes with the copy here.
  clipboard->TakeAndCopy(copy, PasteItem);
}

void ThxPresentation::CutSelectedElementsToClipboard() {
  ThxScopedModelLock<ThxPresentation> lock(this);
  if (!CanCutSelectedElements()) return;
  // The copy must come before the delete, which removes the very elements to be copied. The one
  // lock spans both, and the delete counts on CanCutSelectedElements having found a selected
  // slide.
  CopySelectedElementsToClipboard();
  SelectedSlide()->DeleteSelectedElements();
}

void ThxPresentation::PasteElements(bool /*FlattenSource*/) {
  IhxPresentationClipboardAccess* clipboard = GPresentationClipboard;
  if (!clipboard || !clipboard->GetValidPaste() || clipboard->PasteItem() != piSelectedElements) return;
  ThxScopedModelLock<ThxPresentation> lock(this);
  ThxSlide* dest = CurrentSlide();
  if (!dest) return;
  ThxSelectionSequence sequence(*this, u"p-paste-elements", u"Paste Element(s)");
  // A holder without a presentation, or one without a current slide, pastes nothing.
  ThxPresentation* held = clipboard->GetPresentationRef();
  if (ThxSlide* source = held ? held->CurrentSlide() : nullptr) CopySelectedElementsInto(source, dest);
}

void ThxPresentation::CopySelectedElementsInto(ThxSlide* Source, ThxSlide* Dest) {
  if (!Source || !Dest) return;
  // Constructed before the lock, so the slide's update ends after its lock has been released; the
  // undo sequence closes before both.
  ThxScopedUpdate update(Dest);
  ThxScopedModelLock<ThxSlide> lock(Dest);
  ThxSelectionSequence sequence(*this, u"sl-copy-elements-in", u"Add Elements");
  // Must come before the gathering when Dest is also Source only if nothing is to be copied from
  // it: marks on Dest are cleared here, and the gathering below reads Source's marks afterwards.
  Dest->UnSelectElements();
  Dest->SaveThemeIfNeeded();
  // Gathered first: the copies land on Dest, which may be Source.
  std::vector<ThxSlideElement*> selected;
  for (int i = 0; i < Source->ElementCount(); ++i)
    if (Source->Elements(i)->Selected()) selected.push_back(Source->Elements(i));
  for (ThxSlideElement* element : selected) {
    if (ReuseHiddenThemeElement(*Dest, *element)) continue;
    ThxSlideElement* copy = Dest->CopyElement(element);
    // A copy of an element at (0.1, 0.1) pasted back onto its slide moves to (0.125, 0.125); a
    // second paste hits both and goes on to (0.15, 0.15). Width and height are kept.
    while (LiesOnAnother(*Dest, *copy)) {
      const ThxVectorRectF dims = copy->Dims();
      copy->SetPosition(dims.Left + kPasteOffset, dims.Top + kPasteOffset, dims.Width, dims.Height);
    }
  }
  // Runs once after the loop, when all copies and reused theme elements are in place.
  Dest->FixThemeConnection(false);
}

}  // namespace zv
