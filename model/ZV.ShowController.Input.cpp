// ThxLiveShowController: the editor's keyboard, mouse and drop input on the
// current slide, the caret it keeps and the slide bounds that follow the
// elements. A press remembers every element's geometry (its bookmark) and
// each drag step measures from there, so a drag is one undo step however
// many moves it takes.
#include <cmath>
#include <utility>

#include "HX.AdvEditEditor.h"
#include "HX.Context.h"
#include "Platform.VirtualKeys.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsShared.h"
#include "ZV.PresentationsWinResponder.h"
#include "ZV.RendererView.h"
#include "ZV.ShowController.Live.h"

namespace zv {
namespace {

using platform::HasShift;

// Each constant is a single bit of the controller's update flags, so several can wait together in
// one word. A new one needs a bit of its own.
constexpr uint32_t kUpdateSlideBounds = 0x02;
constexpr uint32_t kUpdateCaret = 0x10;
constexpr uint32_t kUpdateLiveSpell = 0x100;
constexpr ThxCursor kDefaultCursor = 0;
// A release this soon after the press on a selected element focuses it.
constexpr uint32_t kFocusClickTime = 400;
// A press turns into a drag once the mouse went this far (times the
// editor's scale factor).
constexpr double kDragThreshold = 6;
constexpr int32_t kDropEffectNone = 0;
constexpr int32_t kDropEffectCopy = 1;
// The key-state bits of a drag (MK_SHIFT, MK_CONTROL, MK_ALT).
constexpr uint32_t kDragKeyShift = 0x04, kDragKeyControl = 0x08, kDragKeyAlt = 0x20;

bool IsModifierKey(uint16_t Key) {
  return Key == platform::VK_SHIFT || Key == platform::VK_CONTROL || Key == platform::VK_MENU;
}

// Relies on the frame handles standing in a row in the enumeration. Move, rotate and an element's
// own handle must stay outside that run, or a drag would be taken for sizing.
bool IsFrameSizer(ThxSlideElementSizer Sizer) { return Sizer >= esTopLeft && Sizer <= esLeftCenter; }

// Example: a key state of 0x0C holds 0x04 and 0x08 and gives ssShift with ssCtrl. Other bits, such
// as those of the mouse buttons, are ignored.
ThxShiftState DragShiftState(uint32_t KeyState) {
  ThxShiftState shift = 0;
  if (KeyState & kDragKeyShift) shift |= platform::ssShift;
  if (KeyState & kDragKeyControl) shift |= platform::ssCtrl;
  if (KeyState & kDragKeyAlt) shift |= platform::ssAlt;
  return shift;
}

// The presentation's shared selection step, open for a scope; nothing
// without a presentation.
class ThxScopedSelectionUpdate {
 public:
  ThxScopedSelectionUpdate(ThxSlide& Slide, const std::u16string& Caption)
      : FPresentation(Slide.Presentation()) {
    if (FPresentation) FPresentation->BeginSelectionUpdate(true, Caption);
  }
  // EndSelectionUpdate may throw, and a destructor that is noexcept by default would then end the
  // program.
  ~ThxScopedSelectionUpdate() noexcept(false) {
    if (FPresentation) FPresentation->EndSelectionUpdate(false);
  }
  // A copy would end the same selection update a second time.
  ThxScopedSelectionUpdate(const ThxScopedSelectionUpdate&) = delete;
  ThxScopedSelectionUpdate& operator=(const ThxScopedSelectionUpdate&) = delete;

 private:
  ThxPresentation* FPresentation;
};

int SelectedCount(ThxSlide& Slide) { return Slide.ElementList().SelectedCount(); }

// The only selected element when it has the editing focus.
ThxSlideElement* FocusedSelection(const ThxSlide& Slide) {
  ThxSlideElement* element = Slide.SelectedElement();
  return element && element->Focused() ? element : nullptr;
}

}  // namespace

// ---- Caret ------------------------------------------------------------------

void ThxLiveShowController::SetCaretElement(ThxSlideElement* Value) {
  // Returning on the same element keeps the animation calls paired: one start for a caret element
  // gained, one stop for it when it goes. Going from one element to another does both.
  if (Value == FCaretElement) return;
  if (FCaretElement) StopAnimation();
  FCaretElement = Value;
  if (FCaretElement) StartAnimation();
}

void ThxLiveShowController::SetDragCaretElement(ThxSlideElement* Value) {
  const bool changed = Value != FDragCaretElement;
  FDragCaretElement = Value;
  // Paints again for the same element too, since the caret may have moved inside it. Only going
  // from no element to no element leaves the picture alone.
  if (changed || FDragCaretElement) Paint();
}

void ThxLiveShowController::CaretChanged() {
  if (DoUpdateAction(kUpdateCaret)) DoUpdate(kUpdateCaret);
}

// ---- Live spelling --------------------------------------------------------------

void ThxLiveShowController::LiveSpellUpdate(bool TextChanged) {
  // Kept in a field because the notice may go out later, from DoUpdate, where the argument is no
  // longer at hand.
  FLiveSpellTextChanged = TextChanged;
  if (DoUpdateAction(kUpdateLiveSpell) && OnLiveSpellUpdate)
    OnLiveSpellUpdate(*this, lsusFocusedElement, FLiveSpellTextChanged);
}

void ThxLiveShowController::MisspelledWordRightClicked(ThxShowResource* Sender,
                                                       const std::u16string& MisspelledWord,
                                                       int MisspelledWordIndex, void* Popup) {
  if (OnMisspelledWordRightClick)
    OnMisspelledWordRightClick(*this, Sender, MisspelledWord, MisspelledWordIndex, Popup);
}

void ThxLiveShowController::DoUpdate(uint32_t Flags) {
  // The spelling bit is handled by this class, so it is taken out before the base class gets the
  // flags.
  ThxShowController::DoUpdate(Flags & ~kUpdateLiveSpell);
  if ((Flags & kUpdateLiveSpell) && OnLiveSpellUpdate)
    OnLiveSpellUpdate(*this, lsusFocusedElement, FLiveSpellTextChanged);
}

bool ThxLiveShowController::OnCurrentSlide(const ThxSlideElement* Element) {
  ThxSlide* slide = GetCurrentSlide();
  if (!slide || !Element) return false;
  // Element is only compared and not read through, so the question can be asked about a remembered
  // element that may have been deleted since the press.
  for (int i = 0; i < slide->ElementCount(); ++i)
    if (slide->Elements(i) == Element) return true;
  return false;
}

// ---- Change bracket and slide bounds ------------------------------------------

void ThxLiveShowController::MouseChangeBegin() {
  // Mouse moves call this again and again during a press. The flag lets just the first one open
  // the change, which MouseChangeEnd then closes once.
  if (FInMouseChange) return;
  FInMouseChange = true;
  ChangeBegin();
}

void ThxLiveShowController::MouseChangeEnd() {
  if (!FInMouseChange) return;
  FInMouseChange = false;
  ChangeEnd();
}

// ---- Keys -------------------------------------------------------------------

void ThxLiveShowController::ReplayMouseMove() {
  ThxCursor cursor = kDefaultCursor;
  // Repeats the last move at the same point with the new shift state, so pressing or releasing a
  // modifier alters a drag at once, without the mouse moving. The caller holds the lock.
  MouseMoveLocked(ShiftState(), MouseMovePos, cursor);
}

void ThxLiveShowController::StartWantedDrag() {
  // The wish is cleared before the drag begins, so it is carried out once. Callers do this after
  // their locked block has ended.
  if (ThxShowResource* resource = std::exchange(FWantDragResource, nullptr)) resource->BeginDrag();
}

bool ThxLiveShowController::KeyDown(uint16_t& Key, ThxShiftState Shift) {
  bool handled = false;
  {
    ThxScopedModelLock<ThxShowController> lock(this);
    ThxSlide* slide = GetCurrentSlide();
    if (!slide || !Renderer()) return false;
    if (DisplayMode() != dmEdit) return slide->KeyDown(Key, Shift);
    SetShiftState(Shift);
    // While a drag or a rubber band is possible, Escape, Delete and typing are not acted on here;
    // the modifiers and arrow keys below still are.
    if (!MouseHighlight() && !FMouseCanDrag) {
      ThxSlideElement* focused = FocusedSelection(*slide);
      // Escape goes back one step per press: the first takes the focus from the edited element,
      // the next clears the selection. A used key is set to 0 and reported as handled; with
      // nothing selected it passes through untouched.
      if (Key == platform::VK_ESCAPE) {
        {
          ThxScopedUpdate update(this);
          ThxScopedSelectionUpdate selection(*slide, u"Selection");
          if (focused) {
            slide->UnFocusElements();
            handled = true;
          } else if (SelectedCount(*slide) > 0) {
            slide->UnSelectElements();
            handled = true;
          }
        }
        if (handled) Key = 0;
        if (IhxPresWinResponder* responder = ParentWinResponder()) responder->ResetCursor();
        Paint();
        return handled;
      }
      if (focused) {
        const ThxPresentation* presentation = slide->Presentation();
        const bool lockedThemeElement = focused->IsThemeType() && presentation && presentation->IsThemeEdit();
        // A key the focused element does not take, or may not take while its theme is edited,
        // falls through to the code below, so an arrow key then moves the element.
        if (!lockedThemeElement && focused->KeyDown(Key, Shift)) {
          ResetCaret();
          return true;
        }
      } else if (Key == platform::VK_DELETE || Key == platform::VK_BACK) {
        // The update on the slide spans the deletion, the repair of the theme elements and the
        // change notice, so they close as one.
        ThxScopedUpdate update(slide);
        slide->DeleteSelectedElements();
        slide->FixThemeElements();
        slide->Changed();
        return true;
      }
    }
    // An arrow key moves the selection by 1 unit, with Shift by 10: Shift and Left give a distance
    // of (-10, 0).
    const float step = HasShift(Shift, platform::ssShift) ? 10.0f : 1.0f;
    // A held key repeats. FLastKey lets the move be replayed for the first press only, and KeyUp
    // sets it back to 0.
    if (IsModifierKey(Key) && Key != FLastKey) {
      FLastKey = Key;
      if (FMouseCanDrag) ReplayMouseMove();
    }
    TPointF distance;
    switch (Key) {
      case platform::VK_LEFT:
        distance = TPointF(-step, 0);
        break;
      case platform::VK_UP:
        distance = TPointF(0, -step);
        break;
      case platform::VK_RIGHT:
        distance = TPointF(step, 0);
        break;
      case platform::VK_DOWN:
        distance = TPointF(0, step);
        break;
      default:
        break;
    }
    if ((distance.X != 0 || distance.Y != 0) && SelectedCount(*slide) > 0) {
      slide->MoveSelectedElements(distance, false);
      handled = true;
    }
  }
  StartWantedDrag();
  return handled;
}

bool ThxLiveShowController::KeyUp(uint16_t& Key, ThxShiftState Shift) {
  {
    ThxScopedModelLock<ThxShowController> lock(this);
    if (!GetCurrentSlide() || !Renderer()) return false;
    // The new state must be stored first, because ReplayMouseMove reads it back through
    // ShiftState().
    SetShiftState(Shift);
    if (IsModifierKey(Key)) {
      if (FMouseCanDrag) ReplayMouseMove();
      FLastKey = 0;
    }
  }
  StartWantedDrag();
  return false;
}

bool ThxLiveShowController::InsertText(const std::u16string& Text) {
  ThxScopedModelLock<ThxShowController> lock(this);
  ThxSlide* slide = GetCurrentSlide();
  if (!slide || !Renderer()) return false;
  if (DisplayMode() != dmEdit) return Context() && slide->InsertText(Text);
  if (MouseHighlight() || FMouseCanDrag) return false;
  ThxSlideElement* focused = FocusedSelection(*slide);
  // Text goes only into the single selected element that has the focus and can be edited. In other
  // cases false tells the caller it was not taken.
  if (!focused || !focused->CanEdit()) return false;
  ResetCaret();
  return focused->InsertText(Text);
}

// ---- Mouse ------------------------------------------------------------------

bool ThxLiveShowController::MouseDown(ThxMouseButton Button, ThxShiftState Shift, const TPointF& pt,
                                      ThxCursor& Cursor) {
  Cursor = kDefaultCursor;
  ThxScopedModelLock<ThxShowController> lock(this);
  ThxSlide* slide = GetCurrentSlide();
  if (!slide || !Renderer()) return false;
  if (DisplayMode() != dmEdit) return slide->MouseDown(Button, Shift, Cursor, pt);
  FMouseDown = true;
  FClickPoint = pt;
  MouseDownPos = pt;
  MouseMovePos = pt;
  FMouseDownTime = ModelTickCount();
  // Must come before the sizer and the drag flag are set below, since it puts the sizer back to
  // esNone and forbids dragging.
  ClearMouseFlags();
  ThxSlideElement* handleElement = nullptr;
  const ThxSlideElementSizer sizer = slide->GetSizerAtPoint(pt, handleElement);
  SetMouseSizer(sizer);
  slide->SetBookMarks();
  // A press on the frame's sizers, unlike one on an element's own handle, leaves the selection as
  // it is and allows a drag at once. The move threshold still applies.
  if (sizer != esNone && sizer != esHandle) {
    SetMouseDownElement(handleElement ? handleElement : slide->GetElementAtPoint(pt));
    Cursor = ThxCursor(SizerToCursor(sizer));
    FMouseCanDrag = true;
    return true;
  }
  bool handled = false;
  ThxScopedUpdate update(this);
  ThxSlideElement* element = slide->GetElementAtPoint(pt);
  SetMouseDownElement(element);
  if (element) {
    PressOnElement(*slide, *element, Button, Shift, pt, Cursor, handled);
    return handled;
  }
  // A press on empty space takes the focus away and starts a rubber band. Shift keeps the elements
  // already selected.
  slide->UnFocusElements();
  if (!HasShift(Shift, platform::ssShift) && SelectedCount(*slide) > 0) {
    ThxScopedSelectionUpdate selection(*slide, u"Selection");
    slide->UnSelectElements();
  }
  // Taken again because the focus and the selection have changed since the bookmarks were set
  // above.
  slide->SetBookMarks();
  SetMouseHighlight(true);
  RubberBandActive = true;
  return false;
}

void ThxLiveShowController::PressOnElement(ThxSlide& Slide, ThxSlideElement& Element, ThxMouseButton Button,
                                           ThxShiftState Shift, const TPointF& pt, ThxCursor& Cursor,
                                           bool& Handled) {
  const bool onElementHandle = MouseSizer() == esHandle;
  // The first press on an element only selects it. A press on one already selected sets
  // FMouseCanFocus, and MouseUp focuses it if the release comes soon and no drag step came
  // between.
  if (!onElementHandle && !(Element.Selected() && Element.Focused())) {
    {
      ThxScopedSelectionUpdate selection(Slide, u"Selection");
      if (!Element.Selected()) Slide.UnFocusElements();
      if (HasShift(Shift, platform::ssShift))
        Element.SetSelected(!Element.Selected());
      else if (Element.Selected())
        FMouseCanFocus = true;
      else
        Slide.SelectSingleElement(&Element);
    }
    if (HasShift(Shift, platform::ssDouble) && Slide.SelectedElement() == &Element && Element.WantDBLClick())
      Handled = Element.MouseDown(Button, Shift, Cursor, pt);
    // Read after the selection has changed: a Shift press that just deselected the element must
    // not start a drag of it.
    FMouseCanDrag = Element.Selected();
    return;
  }
  // From here on the element gets the moves and the release itself, wherever the mouse goes, until
  // MouseUp or LoseMouse lets it go.
  FMouseCaptureElement = &Element;
  if (FCaretElement == &Element) ResetCaret();
  Handled = Element.MouseDown(Button, Shift, Cursor, pt);
  // A press taken by the element's own handle counts as dragging at once, without the distance a
  // press on the element needs.
  if (Handled && onElementHandle) SetMouseDragging(true);
  if (Element.Selected() && Element.HasShape()) FMouseCanDrag = true;
}

bool ThxLiveShowController::MouseMove(ThxShiftState Shift, const TPointF& pt, ThxCursor& Cursor) {
  Cursor = kDefaultCursor;
  bool handled = false;
  {
    ThxScopedModelLock<ThxShowController> lock(this);
    if (!GetCurrentSlide() || !Renderer()) return false;
    handled = MouseMoveLocked(Shift, pt, Cursor);
  }
  StartWantedDrag();
  return handled;
}

bool ThxLiveShowController::MouseMoveLocked(ThxShiftState Shift, const TPointF& pt, ThxCursor& Cursor) {
  ThxSlide* slide = GetCurrentSlide();
  if (!slide) return false;
  // The change opens with the first move, not with the press, so a plain click opens none.
  if (FMouseDown) MouseChangeBegin();
  // The element may have left the slide since the press, for instance by a deletion, so it is
  // looked up before it is called.
  if (FMouseCaptureElement && OnCurrentSlide(FMouseCaptureElement) &&
      FMouseCaptureElement->MouseMove(Shift, pt, Cursor))
    return true;
  if (DisplayMode() != dmEdit) return Renderer() && slide->MouseMove(Shift, pt, Cursor);
  bool handled = false;
  if (FMouseCanDrag && !MouseDragging()) {
    const TPointF d = pt - FClickPoint;
    // The distance must exceed the threshold. With a scale factor of 1, a move by (6, 0) is
    // exactly 6 and not yet a drag, while (5, 5) is about 7.07 and starts one.
    if (std::hypot(double(d.X), double(d.Y)) > kDragThreshold * ScaledFactor()) {
      SetMouseDragging(true);
      handled = true;
    }
  }
  if (MouseDragging()) {
    DragStep(*slide, Shift, pt);
    handled = true;
  } else if (MouseHighlight()) {
    // The range always runs from the press point to the present one, so shrinking the band is
    // measured afresh as well.
    slide->SelectElementsInRange(MouseDownPos, pt);
    MouseMovePos = pt;
    Paint();
    handled = true;
  } else {
    ThxSlideElement* element = nullptr;
    const ThxSlideElementSizer sizer = slide->GetSizerAtPoint(pt, element);
    Cursor = ThxCursor(SizerToCursor(sizer));
    // Off the frame handles the elements themselves answer the hover (a
    // shape's own handles, text's I-beam), except while a theme is edited.
    const ThxPresentation* presentation = slide->Presentation();
    if ((sizer == esNone || sizer == esHandle) && !FMouseCanDrag && !(presentation && presentation->IsThemeEdit())) {
      ThxCursor hover = 0;
      if (slide->MouseMove(Shift, pt, hover)) {
        Cursor = hover;
        handled = true;
      }
    }
  }
  MouseMovePos = pt;
  return handled;
}

void ThxLiveShowController::DragStep(ThxSlide& Slide, ThxShiftState Shift, const TPointF& pt) {
  FMouseCanFocus = false;
  // Measured from the press, not from the last move. If the mouse is 10 and then 25 units away,
  // the steps pass 10 and 25, each applied to the remembered geometry; adding them up would give
  // 35.
  const TPointF delta = pt - MouseDownPos;
  const ThxSlideElementSizer sizer = MouseSizer();
  if (sizer == esMove || sizer == esNone) {
    // Alt makes copies only on the first step of a drag. Pressed later, it finds FMouseDragStepped
    // set and the drag goes on with the elements it began with.
    if (!FMouseDragStepped && HasShift(Shift, platform::ssAlt) && !FCloningElements) {
      // Closed by the release (or a lost mouse): the copies and their move
      // are one undo step.
      Slide.BeginUndoSequence(false, u"sl-clone-elements", u"Clone");
      // The slide is remembered because EndMouseDrag must close the undo sequence on the slide
      // that opened it, even if another one is current by then.
      FCloneSlide = &Slide;
      FCloningElements = true;
      Slide.CloneSelectedElements();
    }
    Slide.MoveSelectedElements(delta, !HasShift(Shift, platform::ssCtrl));
  } else if (sizer == esRotate) {
    Slide.RotateSelectedElements(delta, sizer, Shift);
  } else if (IsFrameSizer(sizer)) {
    Slide.SizeSelectedElements(delta, sizer, Shift);
  }
  FMouseDragStepped = true;
}

bool ThxLiveShowController::MouseUp(ThxMouseButton Button, ThxShiftState Shift, const TPointF& pt,
                                    ThxCursor& Cursor) {
  Cursor = kDefaultCursor;
  ThxScopedModelLock<ThxShowController> lock(this);
  FMouseDown = false;
  ThxSlide* slide = GetCurrentSlide();
  if (slide && Renderer() && DisplayMode() != dmEdit) return slide->MouseUp(Button, Shift, Cursor, pt);
  bool handled = false;
  if (slide && Renderer() && DisplayMode() == dmEdit) {
    if (FMouseCaptureElement && OnCurrentSlide(FMouseCaptureElement))
      handled = FMouseCaptureElement->MouseUp(Button, Shift, Cursor, pt);
    FMouseCaptureElement = nullptr;
    if (MouseDragging()) handled = true;
  }
  // Runs in the editor even without a slide or renderer, so an open undo sequence or change does
  // not outlive the press.
  EndMouseDrag();
  // Placed between the end of the drag and ClearMouseFlags, which would lower FMouseCanFocus.
  // Example: pressed at tick 1000, a release at 1300 focuses the element and one at 1500 does not.
  if (slide && Renderer() && DisplayMode() == dmEdit && FMouseCanFocus &&
      ModelTickCount() - FMouseDownTime <= kFocusClickTime)
    FocusOnRelease(*slide, Button, Shift, pt, Cursor);
  ClearMouseFlags();
  return handled;
}

void ThxLiveShowController::FocusOnRelease(ThxSlide& Slide, ThxMouseButton Button, ThxShiftState Shift,
                                           const TPointF& pt, ThxCursor& Cursor) {
  ThxScopedUpdate update(this);
  ThxScopedSelectionUpdate selection(Slide, u"Element Selection");
  ThxSlideElement* element = Slide.GetElementAtPoint(pt);
  // The element is looked up again at the release point, which may lie on another one than the
  // press did. It must be selected and able to take the focus.
  if (!element || !element->Selected() || !element->CanFocus()) return;
  // A handler that returns true has taken over the editing, so the element is not focused here.
  if (OnEditElement && OnEditElement(*this, element)) return;
  // A shape drawn empty in this session is not taken for an abandoned one
  // while its element goes from selected to focused.
  element->SetGainingFocus(true);
  try {
    Slide.UnSelectElements();
  } catch (...) {
    // The mark is lowered on failure too, or the element would go on counting as about to be
    // focused.
    element->SetGainingFocus(false);
    throw;
  }
  element->SetGainingFocus(false);
  element->SetFocused(true);
  element->SetSelected(true);
  // The element was not focused when the button went down, so the press and release are passed to
  // it now, at the release point.
  element->MouseDown(Button, Shift, Cursor, pt);
  element->MouseUp(Button, Shift, Cursor, pt);
}

void ThxLiveShowController::EndMouseDrag() {
  // The flag is lowered as it is read, so the sequence is ended once even if the release and a
  // lost mouse both come here.
  if (std::exchange(FCloningElements, false) && FCloneSlide) FCloneSlide->EndUndoSequence();
  FCloneSlide = nullptr;
  SetMouseDownElement(nullptr);
  SetMouseDragging(false);
  // The change is closed first; the slide bounds held back meanwhile are brought up to date after
  // it.
  MouseChangeEnd();
  // The bounds waited for the drag.
  if (IsUpdateFlagSet(kUpdateSlideBounds)) SlideMinMaxChanged(false);
}

// Resets the flags of a press but closes neither the change nor the undo sequence. Where a press
// ends, EndMouseDrag therefore has to run as well.
void ThxLiveShowController::ClearMouseFlags() {
  FMouseCanDrag = false;
  FMouseDragStepped = false;
  FMouseCanFocus = false;
  FMouseCaptureElement = nullptr;
  SetMouseDownElement(nullptr);
  SetMouseDragging(false);
  SetMouseHighlight(false);
  RubberBandActive = false;
  SetMouseSizer(esNone);
}

void ThxLiveShowController::LoseMouse() {
  ThxScopedModelLock<ThxShowController> lock(this);
  // With no press, change or cloning under way there is nothing to end, and the paint is spared.
  if (!FMouseDown && !FInMouseChange && !FCloningElements) return;
  FMouseDown = false;
  // The element that held the mouse hears the release it will not get.
  if (ThxSlideElement* capture = std::exchange(FMouseCaptureElement, nullptr);
      capture && OnCurrentSlide(capture)) {
    ThxCursor cursor = kDefaultCursor;
    capture->MouseUp(0, ShiftState(), cursor, MouseMovePos);
  }
  EndMouseDrag();
  ClearMouseFlags();
  Paint();
}

void ThxLiveShowController::KillFocus() {
  // Comes before the mode is tested, so an open press is ended in whatever mode the controller is.
  // It takes and releases the lock on its own.
  LoseMouse();
  ThxScopedModelLock<ThxShowController> lock(this);
  ThxSlide* slide = GetCurrentSlide();
  if (DisplayMode() != dmEdit || !slide) return;
  {
    ThxScopedSelectionUpdate selection(*slide, u"Selection");
    slide->UnFocusElements();
  }
  Paint();
}

// ---- Drops ------------------------------------------------------------------

bool ThxLiveShowController::DragEnter(ThxDragDataRef Data, uint32_t /*KeyState*/, const TPointF& /*pt*/,
                                      int32_t& Effect, bool& AllowDrop) {
  ThxScopedModelLock<ThxShowController> lock(this);
  if (!GetCurrentSlide() || !Renderer() || DisplayMode() != dmEdit) return false;
  auto* data = static_cast<IaeDropData*>(Data);
  // Plain or UTF-16 text, or the first format the program registers
  // ("Rich Text Format").
  AllowDrop = data && (data->HasFormat(IaeDropData::dfText) || data->HasFormat(IaeDropData::dfUnicodeText) ||
                       data->HasFormat(IaeDropData::dfRTF));
  // Kept because DragOver is not given the data. DragLeave drops it, and without it DragOver
  // accepts nothing.
  FDragDataObject = Data;
  Effect = kDropEffectCopy;
  return true;
}

bool ThxLiveShowController::DragOver(uint32_t KeyState, const TPointF& pt, int32_t& Effect) {
  ThxScopedModelLock<ThxShowController> lock(this);
  ThxSlide* slide = GetCurrentSlide();
  if (!slide || !Renderer() || DisplayMode() != dmEdit) return false;
  ThxSlideElement* element = slide->GetElementAtPoint(pt);
  bool accepted = false;
  if (FDragDataObject && element && element->CanEdit())
    accepted = element->DragOver(FDragDataObject, DragShiftState(KeyState), Effect, pt);
  if (!accepted) Effect = kDropEffectNone;
  // The drop caret shows only in an element that accepts the data and wants a caret; moving off it
  // passes null and removes the caret.
  SetDragCaretElement(accepted && element->WantCaret() ? element : nullptr);
  return accepted;
}

bool ThxLiveShowController::DragLeave() {
  ThxScopedModelLock<ThxShowController> lock(this);
  ThxSlide* slide = GetCurrentSlide();
  if (!slide || !Renderer() || DisplayMode() != dmEdit || !FDragDataObject) return false;
  FDragDataObject = nullptr;
  SetDragCaretElement(nullptr);
  return slide->DragLeave();
}

bool ThxLiveShowController::ContextMenu(TPointF& pt, ThxMenuRef Popup) {
  ThxScopedModelLock<ThxShowController> lock(this);
  ThxSlide* slide = GetCurrentSlide();
  if (!slide || !Renderer()) return false;
  // Outside the editor the request is reported as handled without the slide being asked to fill
  // the menu.
  if (DisplayMode() != dmEdit) return true;
  return slide->ContextMenu(pt, Popup);
}

bool ThxLiveShowController::DragDrop(ThxDragDataRef Data, uint32_t KeyState, const TPointF& pt,
                                     int32_t& Effect) {
  ThxScopedModelLock<ThxShowController> lock(this);
  ThxSlide* slide = GetCurrentSlide();
  if (!slide || !Renderer() || DisplayMode() != dmEdit) return false;
  SetDragCaretElement(nullptr);
  ThxSlideElement* element = slide->GetElementAtPoint(pt);
  bool dropped = false;
  if (Data && element && element->CanEdit())
    dropped = element->DragDrop(Data, DragShiftState(KeyState), Effect, pt);
  if (!dropped) Effect = kDropEffectNone;
  // A drop ends the hover like a leave: the remembered data is forgotten and the slide is told. It
  // comes last, after the element has had the data.
  DragLeave();
  return dropped;
}

}  // namespace zv
