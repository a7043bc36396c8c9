// The input manager's keyboard movement: bound keys, character, word,
// line, paragraph and page steps with the column that vertical moves keep,
// and the caret placing that hosts call directly.
#include <algorithm>

#include "HX.AdvEditInputManager.h"
#include "HX.SysUtils.h"

namespace zv {

// Zeroing the caller's key marks it as taken; a key without a binding comes back unchanged.
void TaeInputManager::KeyDown(uint16_t& Key, platform::TShiftState Shift) {
  if (DispatchKeyBinding(*this, Key, Shift)) Key = 0;
}

// --- character and word steps ----------------------------------------------------------------------------

void TaeInputManager::FinishNavigation(TaeSelectionPoint Point, bool Selecting, bool DroppingSelection) {
  SetCaretPoint(Point, Selecting);
  // Collapsing a selection onto a caret that does not move still changes
  // what the caret shows.
  if (DroppingSelection) CaretMoved(false);
}

void TaeInputManager::NavAdvance(bool Selecting, bool WordBreak) { NavStep(Selecting, WordBreak, true); }

void TaeInputManager::NavRetire(bool Selecting, bool WordBreak) { NavStep(Selecting, WordBreak, false); }

// Both directions share this path. The kept column is given up before the caret is checked, so a
// horizontal step ends a run of vertical moves even when nothing moves.
void TaeInputManager::NavStep(bool Selecting, bool WordBreak, bool Forward) {
  EndWordTyping();
  FNavigatingX = -1.0f;
  if (!CaretValid()) return;
  // Taken before the move, because SetCaretPoint without Selecting ends the selection and the
  // answer would be lost.
  const bool droppingSelection = !Selecting && SelectionExists();
  TaeSelectionPoint p =
      Forward ? FTextFormatter->SelectionPointAdvance(FSelectionInfo, WordBreak, true, Selecting)
              : FTextFormatter->SelectionPointRetire(FSelectionInfo, WordBreak, Selecting);
  if (!p.Item) return;
  // A step that lands inside a tag goes on past it, except where the
  // caret stops anyway: a paragraph's start or a line's end.
  if (!IsSelectionAtParagraphStart(p) && !IsSelectionAtLineBreak(p)) SnapPointToTag(p, Forward ? 1 : 0);
  FinishNavigation(p, Selecting, droppingSelection);
}

// --- vertical and page moves -------------------------------------------------------------------------------

void TaeInputManager::NavUp(bool Selecting, float) { NavVertical(Selecting, true); }

// The float argument is not used; the column comes from FNavigatingX.
void TaeInputManager::NavDown(bool Selecting, float) { NavVertical(Selecting, false); }

void TaeInputManager::NavVertical(bool Selecting, bool Up) {
  EndWordTyping();
  if (!CaretValid()) return;
  float overrideX = FNavigatingX;
  if (FNavigatingX <= -1.0f) {
    FNavigatingX = FTextFormatter->GetXYFromSelectionPoint(FSelectionInfo.CaretPos).X;
    overrideX = -1.0f;
  }
  TaeSelectionPoint p = Up ? FTextFormatter->SelectionPointUp(FSelectionInfo, Selecting, overrideX)
                           : FTextFormatter->SelectionPointDown(FSelectionInfo, Selecting, overrideX);
  if (!p.Item) return;
  SnapPointToTag(p, 2);
  SetCaretPoint(p, Selecting);
}

// Moves by screen distance, so it needs a formatted text and a host that answers OnGetPageHeight;
// a handler that leaves the value alone gets a page of 100.
void TaeInputManager::NavPage(bool Selecting, bool Down) {
  if (!FTextFormatter || !FTextFormatter->Formatted() || !OnGetPageHeight) return;
  float height = 100;
  OnGetPageHeight(*this, height);
  // Written as a negation so that a NaN height is refused too; the end test on Y below is built
  // the same way.
  if (!(height > 0) || !CaretValid()) return;
  EndWordTyping();
  if (!Down) height = -height;
  ThxPointF p = CaretScreenPos();
  p.Y += height;
  if (FNavigatingX <= -1.0f)
    FNavigatingX = p.X;
  else
    p.X = FNavigatingX;
  // Saved because NavTextStart and NavTextEnd go through NavTo, which resets FNavigatingX to -1.
  const float column = FNavigatingX;
  // With a text 900 high and the caret at 850, a page of 400 aims at 1250 and ends at the last
  // selection point.
  if (p.Y < 0 || !(p.Y <= FTextFormatter->FormatHeight())) {
    // Past either end: the text's end point, with the column kept for the
    // page move back.
    if (p.Y < 0)
      NavTextStart(Selecting);
    else
      NavTextEnd(Selecting);
    FNavigatingX = column;
    return;
  }
  TaeSelectionPoint point = FTextFormatter->GetSelectionPointFromXY(p.X, p.Y, false);
  if (!point.Item) return;
  SnapPointToTag(point, 2);
  SetCaretPoint(point, Selecting);
}

// --- text, line and paragraph ends
// ----------------------------------------------------------------------------

void TaeInputManager::NavTo(bool Selecting, bool NeedsCaret,
                            const std::function<TaeSelectionPoint()>& Target) {
  // Typing and the column end before the checks, so they are dropped even when no target is found.
  EndWordTyping();
  FNavigatingX = -1.0f;
  if (!FTextFormatter || !FTextFormatter->Formatted() || (NeedsCaret && !CaretValid())) return;
  // Target runs after the checks, so the callers' lambdas may use the formatter and, when
  // NeedsCaret is set, the caret's position.
  const TaeSelectionPoint p = Target();
  if (p.Item) SetCaretPoint(p, Selecting);
}

// No caret is needed beforehand, so this and NavTextEnd can also place the first one.
void TaeInputManager::NavTextStart(bool Selecting) {
  NavTo(Selecting, false, [this] { return FTextFormatter->GetFirstSelectionPoint(); });
}

void TaeInputManager::NavTextEnd(bool Selecting) {
  NavTo(Selecting, false, [this] { return FTextFormatter->GetLastSelectionPoint(); });
}

void TaeInputManager::NavLineStart(bool Selecting) {
  NavTo(Selecting, true,
        [this] { return FTextFormatter->SelectionPointVisualLineStart(FSelectionInfo.CaretPos); });
}

void TaeInputManager::NavLineEnd(bool Selecting) {
  NavTo(Selecting, true,
        [this] { return FTextFormatter->SelectionPointVisualLineEnd(FSelectionInfo.CaretPos); });
}

void TaeInputManager::NavParaStart(bool Selecting) {
  NavTo(Selecting, true,
        [this] { return FTextFormatter->SelectionPointParaStart(FSelectionInfo.CaretPos, true); });
}

void TaeInputManager::NavParaEnd(bool Selecting) {
  NavTo(Selecting, true,
        [this] { return FTextFormatter->SelectionPointParaEnd(FSelectionInfo.CaretPos, true); });
}

void TaeInputManager::NavParaPrev(bool Selecting) {
  NavTo(Selecting, true, [this] { return FTextFormatter->SelectionPointParaPrev(FSelectionInfo.CaretPos); });
}

void TaeInputManager::NavParaNext(bool Selecting) {
  NavTo(Selecting, true, [this] { return FTextFormatter->SelectionPointParaNext(FSelectionInfo.CaretPos); });
}

// --- caret placing for hosts
// ------------------------------------------------------------------------------------

void TaeInputManager::CaretMoveToStart() {
  CheckParagraph(true);
  NavTextStart(false);
}

void TaeInputManager::CaretMoveToEnd() {
  CheckParagraph(true);
  NavTextEnd(false);
}

void TaeInputManager::CaretMoveToLineStart() {
  CheckParagraph(true);
  NavLineStart(false);
}

void TaeInputManager::CaretMoveToLineEnd() {
  CheckParagraph(true);
  NavLineEnd(false);
}

void TaeInputManager::CaretMoveToParagraph(int32_t ParagraphIndex) {
  FNavigatingX = -1.0f;
  CheckParagraph(true);
  if (!FTextData || !FTextFormatter) return;
  // With 3 paragraphs, index 2 reaches the last one and 3 goes to the end of the document.
  if (ParagraphIndex < FTextData->ParagraphCount())
    SetCaretPoint(FTextFormatter->GetSelectionPointForParagraph(ParagraphIndex), false);
  else
    MoveToEndOfDocument();
}

// Returns whether a place was found. A line past the last goes to the end of the document and
// counts as found; -1, an unformatted text or a Left before the first item of the line gives
// false.
bool TaeInputManager::CaretMoveToLine(int32_t Line, float Left) {
  FNavigatingX = -1.0f;
  CheckParagraph(true);
  if (!FTextFormatter || !FTextFormatter->Formatted()) return false;
  if (Line >= FTextFormatter->VisualLineCount()) {
    MoveToEndOfDocument();
    return true;
  }
  if (Line == -1) return false;
  const TaeFormattedItemList& items = FTextFormatter->GetMeasuredItems();
  int32_t line = -1;
  for (const auto& item : items)
    if (item->GetLineIndex() <= Line) line = std::max(line, item->GetLineIndex());
  IaeFormattedItem* found = nullptr;
  for (const auto& item : items) {
    // Of the items that start at or before Left, the rightmost wins.
    if (item->GetLineIndex() != line || item->GetLeft() > Left) continue;
    if (!found || item->GetLeft() > found->GetLeft()) found = item.get();
  }
  if (!found) return false;
  const auto length = static_cast<int64_t>(found->GetText().size());
  const auto after = static_cast<int32_t>(std::min(Round(Left - found->GetLeft()), length));
  SetCaretPoint(TaeSelectionPoint{found, after}, false);
  return true;
}

}  // namespace zv
