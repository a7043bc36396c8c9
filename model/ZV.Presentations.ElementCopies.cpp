// Copies of elements, the slide's layer commands (which are allowed, and the four moves), its
// number in the show, and the operations the controller forwards to every
// element.
#include "HX.AdvEditSpellerIntf.h"
#include "HX.Strings.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsShared.h"
#include "ZV.SlideElementText.h"

namespace zv {

namespace {

// The first two layers are the background and the audio element, which
// the layer commands never move.
constexpr int kFirstMovableLayer = 2;

// Hidden elements neither count in the flags nor serve as a place to move to.
bool TakesPartInMoves(const ThxSlideElement* Element) { return !Element->Hidden(); }

// A selected element is no target, so selected elements never jump over one another and a selected
// block moves as one.
bool IsMoveTarget(const ThxSlideElement* Element) { return TakesPartInMoves(Element) && !Element->Selected(); }

// A moved element no longer follows its theme's layer order.
void KeepLayerOrder(ThxSlideElement* Element) {
  Element->BeginUndoLogging();
  try {
    Element->AddMasterOverride(mofLayerOrder, false);
  } catch (...) {
    Element->EndUndoLogging();
    throw;
  }
  Element->EndUndoLogging();
}

}  // namespace

// Finds the allowed moves with two passes, one from each end. A selected element can go down when
// the nearest visible element below it is unselected, and up when the nearest one above is. With
// layer 2 selected, 3 not and 4 selected, the first pass sets the down flags at 4 and the second
// the up flags at 2.
ThxElementSelectionMoveFlags ThxSlide::GetSelectionMoveFlags() {
  ThxScopedModelLock<ThxSlide> lock(this);
  ThxElementSelectionMoveFlags flags = 0;
  const int count = ElementCount();
  if (count < 3) return flags;
  // Starting as true keeps a selected run that already lies at the end of the stack from counting
  // as movable; the second pass resets it for the same reason.
  bool previousSelected = true;
  for (int i = kFirstMovableLayer; i < count; ++i) {
    const ThxSlideElement* element = Elements(i);
    if (!TakesPartInMoves(element)) continue;
    if (element->Selected() && !previousSelected) flags |= esmfSendToBack | esmfMoveDown;
    previousSelected = element->Selected();
  }
  previousSelected = true;
  for (int i = count - 1; i >= kFirstMovableLayer; --i) {
    const ThxSlideElement* element = Elements(i);
    if (!TakesPartInMoves(element)) continue;
    if (element->Selected() && !previousSelected) flags |= esmfBringToFront | esmfMoveUp;
    previousSelected = element->Selected();
  }
  return flags;
}

namespace {

// Runs Moves under the slide's lock, in one update and one undo sequence
// that may extend the previous one; Moves calls Move(from, to).
template <typename Moves>
void RunLayerMoves(ThxSlide& Slide, const char16_t* SequenceID, const char16_t* Caption, Moves&& RunMoves) {
  ThxScopedModelLock<ThxSlide> lock(&Slide);
  ThxScopedUpdate update(&Slide);
  Slide.BeginUndoSequence(true, SequenceID, Caption);
  try {
    RunMoves([&Slide](int From, int To) {
      // This comes before the move, while From is still the element's index. It also runs when
      // From equals To, so an element already in place is marked as well.
      KeepLayerOrder(Slide.Elements(From));
      if (From != To) Slide.MoveElement(From, To);
    });
  } catch (...) {
    Slide.EndUndoSequence();
    throw;
  }
  Slide.EndUndoSequence();
}

}  // namespace

void ThxSlide::SelectedMoveUp() {
  RunLayerMoves(*this, u"sl-move-elements-up", u"Move Element(s) Up", [this](auto&& Move) {
    const int count = ElementCount();
    // Goes from the top down, starting one below the top layer, which has nothing above it. With A
    // and B selected in layers 2 and 3 and C in 4, B moves to 4 first, then A to 3, giving C, A,
    // B; the selected elements keep their order.
    for (int index = count - 2; index >= kFirstMovableLayer; --index) {
      if (!Elements(index)->Selected()) continue;
      for (int target = index + 1; target < count; ++target)
        if (IsMoveTarget(Elements(target))) {
          Move(index, target);
          break;
        }
    }
  });
}

void ThxSlide::SelectedMoveDown() {
  RunLayerMoves(*this, u"sl-move-elements-down", u"Move Element(s) Down", [this](auto&& Move) {
    const int count = ElementCount();
    // The mirror of SelectedMoveUp: it goes from the bottom up and starts at layer 3, as an
    // element in layer 2 has no movable layer below it.
    for (int index = kFirstMovableLayer + 1; index < count; ++index) {
      if (!Elements(index)->Selected()) continue;
      for (int target = index - 1; target >= kFirstMovableLayer; --target)
        if (IsMoveTarget(Elements(target))) {
          Move(index, target);
          break;
        }
    }
  });
}

void ThxSlide::SelectedBringToFront() {
  RunLayerMoves(*this, u"sl-move-elements-front", u"Bring Element(s) to Front", [this](auto&& Move) {
    // The target drops by one after each selected element, so they stack from the top in their old
    // order. With A selected in 2, B in 3 and C selected in 4, C stays in 4 and A goes to 3,
    // giving B, A, C.
    int target = ElementCount() - 1;
    for (int index = ElementCount() - 1; index >= kFirstMovableLayer; --index)
      if (Elements(index)->Selected()) Move(index, target--);
  });
}

void ThxSlide::SelectedSendToBack() {
  RunLayerMoves(*this, u"sl-move-elements-back", u"Send Element(s) to Back", [this](auto&& Move) {
    // Fills the layers from 2 upwards, so the lowest selected element stays the lowest.
    int target = kFirstMovableLayer;
    for (int index = kFirstMovableLayer; index < ElementCount(); ++index)
      if (Elements(index)->Selected()) Move(index, target++);
  });
}

int ThxSlide::SlideNo() {
  ThxScopedModelLock<ThxSlide> lock(this);
  // Zero stands for no number; a slide at index 0 of the list gets 1.
  if (Hidden() || !FOwner) return 0;
  // A slide outside the list has no number: callers index with it.
  return FOwner->IndexOf(this) + 1;
}

void ThxSlide::UnFocusElements() {
  for (int i = 0; i < ElementCount(); ++i) Elements(i)->SetFocused(false);
}

void ThxSlide::ElementsHidden() {
  for (int i = 0; i < ElementCount(); ++i) Elements(i)->ElementHidden();
}

void ThxSlide::DeleteSelectedElements() {
  ThxScopedUpdate update(this);
  // Runs while the selected elements still exist, so it must stay ahead of the deletion.
  SaveThemeIfNeeded();
  FElementList->DeleteSelectedElements();
}

void ThxSlide::DeleteObsoleteElements() {
  ThxScopedUpdate update(this);
  FElementList->DeleteObsoleteElements();
}

void ThxSlide::ClearSelection(bool AlsoInternal) {
  ThxScopedUpdate update(this);
  for (int i = 0; i < ElementCount(); ++i) {
    ThxSlideElement* element = Elements(i);
    element->SetSelected(false);
    if (AlsoInternal) element->SetInternalSelected(false);
  }
}

void ThxSlide::UnSelectElements() {
  BeginUndoSequence(true, u"sl-unselect-elements", u"Unselect Elements");
  try {
    ClearSelection(true);
  } catch (...) {
    EndUndoSequence();
    throw;
  }
  EndUndoSequence();
}

void ThxSlide::SelectSingleElement(ThxSlideElement* Element) {
  // UnSelectElements opens and closes a sequence of its own inside this one, so each begin needs
  // its matching end, also on an exception. A null Element just leaves nothing selected.
  BeginUndoSequence(true, u"ua-generic-selection", u"Element Selection");
  try {
    UnSelectElements();
    if (Element) Element->SetSelected(true);
  } catch (...) {
    EndUndoSequence();
    throw;
  }
  EndUndoSequence();
}

bool ThxSlide::InsertText(const std::u16string& Text) {
  // Asks the topmost element first and stops at the first one that takes the text.
  for (int i = ElementCount() - 1; i >= 0; --i)
    if (Elements(i)->InsertText(Text)) return true;
  return false;
}

ThxSlideElement* ThxSlide::CopyElement(ThxSlideElement* SourceElement) {
  ThxSlideElement* copy = CreateElement(SourceElement->ElementType(), -1);
  // Read before Assign and set again after it, so the copy ends with the style type it was created
  // with, whatever Assign brings from the source.
  const ThxSlideElementStyleType styleType = copy->StoredElementStyleType();
  copy->Assign(SourceElement, patFlatten);
  // In a theme presentation the copy of a theme element starts with empty text.
  const ThxPresentation* presentation = Presentation();
  if (copy->HasText() && presentation && presentation->IsThemeType() && copy->IsThemeType())
    copy->TextResource()->SetPlainText(u"");
  copy->SetElementStyleType(styleType);
  // The copy stands alone: it has no master element, is not marked as coming from one, and gets a
  // new UID.
  copy->SetMasterElement(nullptr);
  copy->SetFromMaster(false);
  copy->InvalidateTextStyles();
  copy->SetUID(CreateUID());
  return copy;
}

void ThxSlide::CloneSelectedElements() {
  ThxShowController* controller = ShowController();
  if (!controller) return;
  ThxScopedUpdate controllerUpdate(controller);
  ThxScopedUpdate slideUpdate(this);
  // The originals are collected before the first copy is made. The copies are selected too, so a
  // loop over the live selection could clone them in turn.
  std::vector<ThxSlideElement*> originals;
  for (int i = 0; i < ElementCount(); ++i)
    if (Elements(i)->Selected()) originals.push_back(Elements(i));
  for (ThxSlideElement* original : originals) original->SetSelected(false);
  for (ThxSlideElement* original : originals) {
    ThxSlideElement* copy = CopyElement(original);
    copy->SetSelected(true);
    copy->SetBookMark();
    // If the mouse went down on the original, the controller's mouse-down element becomes the
    // copy, which is also the one now selected.
    if (controller->MouseDownElement() == original) controller->SetMouseDownElement(copy);
  }
  FixThemeElements();
}

void ThxSlide::CheckAllMarginLimits() {
  for (int row = 0; row < kThemeElementCount; ++row) {
    const TThemeElementInfo& info = ThemeElementRow(row);
    if (info.PushType != tptTarget) continue;
    ThxSlideElement* element = FindElementByUID(info.UID);
    float top = 0, bottom = 0;
    // Only the yes or no of GetTextPush matters here; the top and bottom amounts are not used. A
    // theme element that the slide lacks is passed over.
    if (element && element->GetTextPush(top, bottom, true)) element->ForceTextAutoSize();
  }
}

void ThxSlide::SpellCheckTextResources(const std::shared_ptr<IaeSpeller>& AddictSpell) {
  for (int i = 0; i < ElementCount(); ++i) {
    ThxSlideElement* element = Elements(i);
    if (element && element->HasText() && !element->Hidden()) element->TextResource()->DoFullSpellCheck(AddictSpell);
  }
}

}  // namespace zv
