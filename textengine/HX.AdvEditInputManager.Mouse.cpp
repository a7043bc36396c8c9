// The input manager's mouse handling: a press places the caret (or keeps
// a selection a drag may take), travel beyond the drag threshold selects
// or starts a drag, a double-click or a click on a tag selects the word
// or the whole tag, and the cursor the host shows.
#include <cmath>

#include "HX.AdvEditInputManager.h"

namespace zv {

namespace {

bool IsTag(const IaeFormattedItem* Item) {
  return Item && Item->GetImmutableType() == TaeTextRunImmutableType::itTagText;
}

}  // namespace

// The three mouse handlers test this first; PointOnTag, HitPoint and MouseCursor use the formatter
// without a check and rely on it.
bool TaeInputManager::MouseReady() const {
  return FTextData && FTextFormatter && FTextFormatter->Formatted();
}

// Turns the hit into a text position and compares it with the selected characters, both ends
// included: with 5 to 9 selected, 5 and 9 are inside and 10 is not. Without a selection the answer
// is false.
bool TaeInputManager::PointWithinSelection(float X, float Y) const {
  int32_t first = 0, last = 0;
  if (X < 0 || Y < 0 || !SelectedChars(first, last)) return false;
  const TaeSelectionPoint hit = FTextFormatter->GetSelectionPointFromXY(X, Y, false);
  if (!hit.Item) return false;
  const int32_t at = PosFromPoint(hit).TextPos;
  return at >= first && at <= last;
}

bool TaeInputManager::PointOnTag(float X, float Y) const {
  const IaeFormattedItem* item = FTextFormatter->GetItemPtrAtXY(X, Y);
  return IsTag(item) && X >= item->GetLayoutBoundsPadded().Left;
}

TaeSelectionPoint TaeInputManager::HitPoint(float X, float Y, bool WithParagraphSpace) {
  TaeSelectionPoint p = FTextFormatter->GetSelectionPointFromXY(X, Y, WithParagraphSpace);
  if (p.Item) SnapPointToTag(p, 2);
  return p;
}

// Inside a selection the arrow shows only when the host handles OnDragSelection, since otherwise
// the selection cannot be dragged.
TaeCursor TaeInputManager::MouseCursor(float X, float Y) const {
  if (PointOnTag(X, Y)) return crArrow;
  if (!OnDragSelection) return crIBeam;
  return PointWithinSelection(X, Y) ? crArrow : crIBeam;
}

void TaeInputManager::MouseDown(TaeMouseButton Button, platform::TShiftState Shift, float X, float Y,
                                TaeCursor& Cursor) {
  if (!MouseReady()) return;
  // Read before the flag is cleared: the spelling notice at the end goes out once the caret has
  // been placed.
  const bool wasTyping = FTypingWord && !FReadOnly;
  FTypingWord = false;
  FNavigatingX = -1.0f;
  FLastDownClick = ThxPointF{X, Y};
  FMouseDoing = TaeMouseDoing::mdNothing;
  const bool onTag = PointOnTag(X, Y);
  const bool doubleClick = platform::HasShift(Shift, platform::ssDouble);
  if (onTag) Cursor = crArrow;
  if (onTag || doubleClick) {
    SelectWordAtSelPoint(FTextFormatter->GetSelectionPointFromXY(X, Y, false));
    // A double-click leaves mdNothing, so neither a later move nor the release replaces the
    // selected word with a caret. A single click on a tag becomes mdClicking, which lets a drag
    // begin.
    if (!doubleClick) FMouseDoing = TaeMouseDoing::mdClicking;
  } else {
    const bool within = PointWithinSelection(X, Y);
    // If no drag follows, MouseUp still finds mdClicking and places the caret then.
    if (OnDragSelection && within) {
      Cursor = crArrow;  // a drag may follow; the caret stays
    } else if (!(Button == TaeMouseButton::mbRight && within)) {
      // A right click in the selection keeps it for a context menu.
      Cursor = FReadOnly ? crArrow : crIBeam;
      SetCaretPoint(HitPoint(X, Y, false), platform::HasShift(Shift, platform::ssShift));
    }
    FMouseDoing = TaeMouseDoing::mdClicking;
  }
  if (wasTyping && OnForceInvalidateSpelling) OnForceInvalidateSpelling(*this);
}

void TaeInputManager::MouseMove(platform::TShiftState Shift, float X, float Y, TaeCursor& Cursor) {
  if (!MouseReady()) return;
  Cursor = MouseCursor(X, Y);
  const TaeSelectionPoint p = HitPoint(X, Y, true);
  const bool travelled = std::fabs(X - FLastDownClick.X) > static_cast<float>(FDragPixelThreshold.cx) ||
                         std::fabs(Y - FLastDownClick.Y) > static_cast<float>(FDragPixelThreshold.cy);
  // The state leaves mdClicking here, so this branch runs once per press. With a threshold of 4, a
  // travel of 4 is still a click and 5 is not.
  if (platform::HasShift(Shift, platform::ssLeft) && FMouseDoing == TaeMouseDoing::mdClicking && travelled) {
    // A drag starts where the press was: in the selection.
    if (OnDragSelection && PointWithinSelection(FLastDownClick.X, FLastDownClick.Y)) {
      FMouseDoing = TaeMouseDoing::mdDragging;
      OnDragSelection(*this);
      return;
    }
    FMouseDoing = TaeMouseDoing::mdSelecting;
    const TaeSelectionPoint down = HitPoint(FLastDownClick.X, FLastDownClick.Y, false);
    if (down.Item) {
      // The caret goes back to the press point with the old selection dropped, so the selection
      // that SetCaretPoint extends next runs from there.
      FSelectionInfo.CaretPos = down;
      FSelectionInfo.Deselect();
    }
    SetCaretPoint(p, true);
  } else if (FMouseDoing == TaeMouseDoing::mdSelecting) {
    SetCaretPoint(p, true);
  }
}

void TaeInputManager::MouseUp(TaeMouseButton Button, platform::TShiftState Shift, float X, float Y,
                              TaeCursor& Cursor) {
  if (!MouseReady()) return;
  if (FTypingWord && !FReadOnly && OnForceInvalidateSpelling) OnForceInvalidateSpelling(*this);
  FTypingWord = false;
  // Only a plain click places the caret here: mdSelecting has done so during the moves, and
  // mdDragging leaves it to the host.
  if (FMouseDoing == TaeMouseDoing::mdClicking) {
    if (PointOnTag(X, Y))
      SelectWordAtSelPoint(FTextFormatter->GetSelectionPointFromXY(X, Y, false));
    else if (!(Button == TaeMouseButton::mbRight && PointWithinSelection(X, Y)))
      SetCaretPoint(HitPoint(X, Y, false), platform::HasShift(Shift, platform::ssShift));
  }
  FMouseDoing = TaeMouseDoing::mdNothing;
  Cursor = MouseCursor(X, Y);
}

void TaeInputManager::SelectWordAtSelPoint(const TaeSelectionPoint& SelectionPoint) {
  FNavigatingX = -1.0f;
  if (!SelectionPoint.Item || !FTextFormatter) return;
  TaeSelectionPoint left = SelectionPoint, right = SelectionPoint;
  // A tag is taken whole by the snapping below, its left end with 0 and its right end with 1;
  // expanding to a word is for other text.
  if (!IsTag(SelectionPoint.Item)) FTextFormatter->SelectionPointExpandToWord(SelectionPoint, left, right);
  if (!left.Item || !right.Item) return;
  SnapPointToTag(left, 0);
  SnapPointToTag(right, 1);
  TaeUndoSeqScope seq(*this, true, u"im-caret-wsel", u"Selection");
  // Caret logs on both sides of the change give undo the old selection and redo the new one.
  LogCaret(true);
  FSelectionInfo.SelectAnchor = left;
  FSelectionInfo.CaretPos = right;
  LogCaret(false);
  SelectionChanged();
  CaretMoved(false);
}

}  // namespace zv
