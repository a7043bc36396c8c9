// Hit testing and caret navigation over the shaped items: points and
// coordinates, character and word steps, vertical moves with a goal
// column, and word expansion.
#include <algorithm>
#include <cmath>

#include "HX.AdvEditFormat.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

int32_t Length(const IaeFormattedItem* item) { return static_cast<int32_t>(item->GetText().size()); }

// The cast is by reference, so an item of another class throws std::bad_cast, and a null item must
// be ruled out before the call.
TaeFormatterItemData& DataOf(IaeFormattedItem* item) { return *dynamic_cast<IaeFormattedItemWin&>(*item).Data(); }

// A position outside the attribute array yields a value-initialised attribute, so at and beyond
// the end CharStop answers false. Scans for a stop therefore need their own bound on the length.
TScriptLogAttr LogAttr(IaeFormattedItem* item, int32_t pos) {
  const auto& attrs = DataOf(item).ScriptLogAttrs;
  return pos >= 0 && pos < static_cast<int32_t>(attrs.size()) ? attrs[pos] : TScriptLogAttr{};
}

bool CharStop(IaeFormattedItem* item, int32_t pos) { return LogAttr(item, pos).fCharStop; }
bool StartsWord(IaeFormattedItem* item) { return LogAttr(item, 0).fWordStop; }
bool StartsWhite(IaeFormattedItem* item) { return LogAttr(item, 0).fWhiteSpace; }

IaeFormattedItem* NextVisible(IaeFormattedItem* item) { return item->GetNextVisibleItem().get(); }
IaeFormattedItem* PrevVisible(IaeFormattedItem* item) { return item->GetPrevVisibleItem().get(); }

// Moves at least one place, even from the end: in an item of length 3, position 3 gives 4. Callers
// read a result greater than the length as having left the item.
int32_t NextCharStop(IaeFormattedItem* item, int32_t pos) {
  const int32_t len = Length(item);
  do ++pos;
  while (pos < len && !CharStop(item, pos));
  return pos;
}

// Which end moves: a selection collapses to its later (advance) or earlier
// (retire) end when the move does not extend it; otherwise the caret moves.
// True when collapsing.
bool MovingEnds(const TaeSelectionInfo& SelectionInfo, bool Selecting, bool Later, TaeSelectionPoint& P,
                TaeSelectionPoint& A) {
  TaeSelectionInfo info = SelectionInfo;
  P = info.CaretPos;
  A = info.SelectAnchor;
  const bool collapsing = info.SelectAnchor.Item && info.Selecting() && !Selecting;
  if (collapsing) {
    P = Later ? GetSelectionLastPoint(info) : GetSelectionFirstPoint(info);
    // A becomes the end that was not chosen, so the word steps still measure against the opposite
    // side of the selection.
    A = (P == info.CaretPos) ? info.SelectAnchor : info.CaretPos;
  }
  return collapsing;
}

}  // namespace

// --- coordinates ------------------------------------------------------------------------------------

ThxPointF TaeTextFormatterWin::GetXYFromItem(IaeFormattedItem* Item, int32_t AfterCharPos) {
  // Left is where the glyphs begin, inside the padding. Position 0 therefore moves out over the
  // left padding and the last position over the right one; an empty item gets both shifts. A null
  // item gives a default point.
  if (!Item) return {};
  TaeFormatterItemData& d = DataOf(Item);
  float x = d.Left, y = d.LineTop;
  const int32_t len = Length(Item);
  if (AfterCharPos == 0) x -= d.Padding.Left;
  if (AfterCharPos == len) x += d.Padding.Right;
  int32_t offset = 0;
  // The offset asked for is the trailing edge of the character before the position, so position 3
  // measures the far side of character 2. On failure the caret falls back to the item's left edge.
  if (!ScriptCPtoX(AfterCharPos - 1, true, len, d.GlyphCount, d.Clust, d.AdvanceWidths, d.ScriptAnalysis, offset))
    offset = 0;
  return ThxPointF{x + static_cast<float>(offset), y};
}

ThxPointF TaeTextFormatterWin::GetXYFromSelectionPoint(const TaeSelectionPoint& Point) {
  return GetXYFromItem(Point.Item, Point.AfterCharPos);
}

int32_t TaeTextFormatterWin::LineAtXY(float X, float Y) const {
  const int32_t count = static_cast<int32_t>(FLogicalLines.size());
  if (count == 0) return -1;
  int32_t i = count - 1;
  for (int32_t l = 0; l + 1 < count; ++l) {
    if (Y < FLogicalLines[l + 1].Bounds.Top) {
      i = l;
      break;
    }
  }
  if (IsRectangularWrap()) return i;
  const int32_t row = FLogicalLines[i].LogicalRow;
  int32_t nearest = i;
  float best = -1;
  for (int32_t l = i; l >= 0 && FLogicalLines[l].LogicalRow == row; --l) {
    const ThxRectF& b = FLogicalLines[l].Bounds;
    if (b.Left <= X && X <= b.Right) return l;
    const float distance = std::min(std::fabs(b.Right - X), std::fabs(b.Left - X));
    // A negative best means nothing was measured yet. On equal distances the line met first, the
    // later one, stays.
    if (best < 0 || distance < best) {
      best = distance;
      nearest = l;
    }
  }
  return nearest;
}

IaeFormattedItem* TaeTextFormatterWin::GetItemPtrAtXY(float X, float Y) {
  const int32_t line = LineAtXY(X, Y);
  if (line < 0 || FFormattedLogicalLines[line].empty()) return nullptr;
  const auto& items = FFormattedLogicalLines[line];
  // Scans from the right, so a point in a gap or beyond the last item belongs to the item on its
  // left. Item 0 is left out of the loop because it also takes the points left of everything.
  for (size_t i = items.size(); i-- > 1;)
    if (X >= items[i]->GetLeft() - items[i]->GetPadding().Left) return items[i].get();
  return items[0].get();
}

TaeSelectionPoint TaeTextFormatterWin::GetSelectionPointFromXY(float X, float Y, bool WithParagraphSpace) {
  IaeFormattedItem* item = GetItemPtrAtXY(X, Y);
  if (!item) return {};
  TaeFormatterItemData& d = DataOf(item);
  int32_t cp = 0, trailing = 0;
  int32_t after = 0;
  // X is made relative to the glyphs, so a point in the left padding is negative. The sum of
  // character and trailing part is clamped because it can fall outside the item; a failed call
  // leaves position 0.
  if (ScriptXtoCP(static_cast<int32_t>(Round(X - d.Left)), Length(item), d.GlyphCount, d.Clust, d.AdvanceWidths,
                  d.ScriptAnalysis, cp, trailing))
    after = std::clamp(cp + trailing, 0, Length(item));
  if (!WithParagraphSpace && item->GetEmptyParagraph()) after = 0;
  return TaeSelectionPoint{item, after};
}

IaeFormattedItem* TaeTextFormatterWin::GetLastVisibleItem() const {
  // The last item of the last line, also when a polygon row holds several lines.
  if (FFormattedLogicalLines.empty() || FFormattedLogicalLines.back().empty()) return nullptr;
  return FFormattedLogicalLines.back().back().get();
}

// A line index outside the laid-out lines is taken as a wrap cell index instead.
int32_t TaeTextFormatterWin::RowOfItem(const IaeFormattedItem* Item) const {
  const int32_t line = Item->GetLineIndex();
  if (line >= 0 && line < static_cast<int32_t>(FLogicalLines.size())) return FLogicalLines[line].LogicalRow;
  return WrapRowOfCellIndex(line);
}

int32_t TaeTextFormatterWin::LineOfItem(const IaeFormattedItem* Item) const { return Item->GetLineIndex(); }

// --- character and word steps -----------------------------------------------------------------------

void TaeTextFormatterWin::StepIntoNextItem(IaeFormattedItem*& Item, int32_t& Pos, const IaeFormattedItem* Start,
                                           bool Collapsing) const {
  IaeFormattedItem* next = NextVisible(Item);
  if (!next) {
    Pos = Length(Item);
    return;
  }
  // Position 2 on a break means the step began after its character, at 1. The caret was then
  // already at the place where the next item starts, so it has to go past that item's first
  // character.
  const bool afterBreak = Item->GetIsLineBreak() && Pos == 2;
  Item = next;
  Pos = 0;
  if (afterBreak || (!Collapsing && LineOfItem(Item) == LineOfItem(Start))) {
    const int32_t len = Length(Item);
    if (len > 0) {
      Pos = 1;
      while (Pos < len && !CharStop(Item, Pos)) ++Pos;
    }
  }
}

void TaeTextFormatterWin::StepIntoPreviousItem(IaeFormattedItem*& Item, int32_t& Pos,
                                               const IaeFormattedItem* Start) const {
  IaeFormattedItem* V = PrevVisible(Item);
  if (!V) {
    Pos = 0;
    return;
  }
  const int32_t len = Length(V);
  // Within a line the end of V is where the caret already stands, so the step goes on to the start
  // of V's last character, back to a character stop unless the item is immutable.
  if (LineOfItem(V) == LineOfItem(Start)) {
    Pos = std::max(len - 1, 0);
    if (V->GetImmutableType() == TaeTextRunImmutableType::itNone)
      while (Pos > 0 && !CharStop(V, Pos)) --Pos;
  } else {
    // Position -1 means the step left the item from its start, so it crosses the last character of
    // the line above. From the start of a line after a break of length 1 this gives 0, before the
    // break. An empty item gives -1 here, which the caller clamps.
    Pos = Pos == -1 ? len - 1 : len;
  }
  Item = V;
}

// The place before F can be written as the end of V or the start of F. Within a line the end of V
// is used; across lines the start of F, unless the selection grows forward past its anchor, where
// the caret stays at the end of the upper line.
TaeSelectionPoint TaeTextFormatterWin::WordResult(IaeFormattedItem* F, bool Selecting,
                                                  const TaeSelectionPoint& A) const {
  IaeFormattedItem* V = PrevVisible(F);
  if (!V) return TaeSelectionPoint{F, 0};
  const bool selectingPast = Selecting && A.Item && F->GetOffsetInText() > A.TextOffset();
  if (selectingPast || LineOfItem(V) == LineOfItem(F)) return TaeSelectionPoint{V, Length(V)};
  return TaeSelectionPoint{F, 0};
}

TaeSelectionPoint TaeTextFormatterWin::SelectionPointAdvance(const TaeSelectionInfo& SelectionInfo, bool ToWordBreak,
                                                             bool VisibleOnly, bool Selecting) {
  if (!SelectionInfo.CaretPos.Item) return SelectionInfo.CaretPos;
  TaeSelectionPoint P, A;
  const bool collapsing = MovingEnds(SelectionInfo, Selecting, true, P, A);
  IaeFormattedItem* item = P.Item;
  int32_t pos = P.AfterCharPos;
  if (ToWordBreak) {
    IaeFormattedItem* C = item;
    // A caret at the seam between two items counts as standing in the second, so that the step
    // crosses the word ahead and not the one just finished. White space is left to the loops
    // below.
    if (IaeFormattedItem* N = NextVisible(C); N && P.Equivalent(N, 0) && (!StartsWhite(N) || N->GetIsLineBreak()))
      C = N;
    IaeFormattedItem* last = C;
    C = NextVisible(C);
    if (!C) return TaeSelectionPoint{last, Length(last)};
    IaeFormattedItem* F = C;
    // Words are crossed item by item: first to the next word, space, break or paragraph, then over
    // the spaces. With "foo", " ", "bar" on one line and the caret in "foo", F ends at "bar" and
    // the result is the end of the space.
    while (!(F->GetIsLineBreak() || StartsWord(F) || StartsWhite(F) || F->GetFirstInParagraph()) && NextVisible(F))
      F = NextVisible(F);
    while (StartsWhite(F) && !F->GetIsLineBreak() && !F->GetFirstInParagraph() && NextVisible(F)) F = NextVisible(F);
    return WordResult(F, Selecting, A);
  }
  const IaeFormattedItem* start = P.Item;
  // When a selection collapses, its end is already the answer, so no character is crossed.
  if (!collapsing) pos = NextCharStop(item, pos);
  if (VisibleOnly) {
    if (pos > Length(item)) StepIntoNextItem(item, pos, start, collapsing);
    // Also after the step above: the end of an item just before a line break
    // is the place before the break, and one move from there (as from the
    // break's own start) goes to the start of the next line, never after
    // the break character.
    if ((!Selecting || A.Equivalent(item, pos)) && item->GetIsLineBreak())
      StepIntoNextItem(item, pos, start, collapsing);
  } else if (pos > Length(item)) {
    // This branch also enters items that are not visible. Inside a paragraph it skips position 0,
    // which equals the end just left; in a new paragraph 0 is the result.
    if (IaeFormattedItemPtr next = item->GetNextRealItem()) {
      const bool samePara = next->GetParagraphIndex() == start->GetParagraphIndex();
      item = next.get();
      pos = 0;
      if (samePara && Length(item) > 0) {
        pos = 1;
        while (pos < Length(item) && !CharStop(item, pos)) ++pos;
      }
    } else {
      pos = Length(item);
    }
  }
  return TaeSelectionPoint{item, std::min(pos, Length(item))};
}

TaeSelectionPoint TaeTextFormatterWin::SelectionPointRetire(const TaeSelectionInfo& SelectionInfo, bool ToWordBreak,
                                                            bool Selecting) {
  if (!SelectionInfo.CaretPos.Item) return SelectionInfo.CaretPos;
  TaeSelectionPoint P, A;
  const bool collapsing = MovingEnds(SelectionInfo, Selecting, false, P, A);
  IaeFormattedItem* item = P.Item;
  int32_t pos = P.AfterCharPos;
  if (ToWordBreak) {
    // At position 0 the caret stands before this item, so the word to cross begins with the one
    // before it.
    IaeFormattedItem* C = pos > 0 ? item : PrevVisible(item);
    if (!C) return TaeSelectionPoint{item, 0};
    while (!C->GetIsLineBreak() && !C->GetFirstInParagraph() && !StartsWord(C) && PrevVisible(C) &&
           !StartsWhite(PrevVisible(C)))
      C = PrevVisible(C);
    while (StartsWhite(C) && !C->GetIsLineBreak() && !C->GetFirstInParagraph() && PrevVisible(C)) C = PrevVisible(C);
    return WordResult(C, Selecting, A);
  }
  const IaeFormattedItem* start = P.Item;
  if (!collapsing) {
    // The scan ends at -1 when no stop lies before the caret in this item, which tells the code
    // below to leave it.
    int32_t p = pos - 1;
    while (p >= 0 && !CharStop(item, p)) --p;
    pos = p;
  }
  if (pos < 0) {
    if (!Selecting || (PrevVisible(item) && !A.Equivalent(item, pos)))
      StepIntoPreviousItem(item, pos, start);
    else
      pos = 0;
  }
  // Position 1 on a break is after its character, where a caret without a selection must not rest.
  if (!Selecting && item->GetIsLineBreak() && pos == 1) {
    if (item->GetEmptyParagraph())
      pos = 0;
    else
      StepIntoPreviousItem(item, pos, start);
  }
  if (!Selecting && item->GetEmptyParagraph()) pos = 0;
  return TaeSelectionPoint{item, std::clamp(pos, 0, Length(item))};
}

// --- vertical moves ------------------------------------------------------------------------------------

TaeSelectionPoint TaeTextFormatterWin::VerticalMove(const TaeSelectionInfo& SelectionInfo, bool Selecting,
                                                    float OverrideX, bool Up) {
  const TaeSelectionPoint C = SelectionInfo.CaretPos;
  if (!C.Item) return C;
  const int32_t row = RowOfItem(C.Item);
  // The flag says the last selecting move left the caret at the end of the upper row although it
  // stands for the start of the row below. Adding fix to the row counts from that lower row.
  int32_t fix = Selecting && OverrideX == 0 && FLineSelectingFix ? 1 : 0;
  const bool atEdge = Up ? row + fix <= 0 : row + fix >= VisualLineCount() - 1;
  if (atEdge) {
    if (!Selecting) return C;
    if (Up) return SelectionPointVisualLineStart(C);
    // The caret is still in the row above the last one, so the next visible item leads to the row
    // whose end is wanted.
    if (fix == 1)
      if (IaeFormattedItem* next = NextVisible(C.Item)) return SelectionPointVisualLineEnd(TaeSelectionPoint{next, 0});
    return SelectionPointVisualLineEnd(C);
  }
  float x;
  // An OverrideX of -1 or less means there is no goal column, and the caret's own X is used. The
  // fix is worked out again because the test above covered only an OverrideX of 0.
  if (OverrideX <= -1) {
    x = GetXYFromSelectionPoint(C).X;
    fix = Selecting && x == 0 && FLineSelectingFix ? 1 : 0;
  } else {
    x = OverrideX;
    // If the goal column lies elsewhere on the current row, as after a move to the row's end at
    // the edge of the text, the caret first returns to it without changing rows.
    if (Selecting && x != 0) {
      TaeSelectionPoint Q = GetSelectionPointFromXY(x, GetWrapRowBounds(row).Top, true);
      if (!Q.Equivalent(C)) return Q;
    }
  }
  // With the caret in row 4 and fix 1, up goes to row 4 and down to row 6; without the fix they go
  // to 3 and 5.
  const int32_t target = Up ? row + fix - 1 : row + fix + 1;
  TaeSelectionPoint result = GetSelectionPointFromXY(x, GetWrapRowBounds(target).Top, true);
  FLineSelectingFix = false;
  // A forward selection that lands on a line's start is put at the end of the item before it, and
  // the flag is set so that the next move counts from the right row. The returns above leave the
  // flag as it was.
  if (Selecting && x == 0 && result.Item && result.AfterCharPos == 0 && SelectionInfo.SelectAnchor.Item) {
    if (IaeFormattedItem* V = PrevVisible(result.Item);
        V && SelectionInfo.SelectAnchor.TextOffset() < V->GetOffsetInText() + Length(V)) {
      result = TaeSelectionPoint{V, Length(V)};
      FLineSelectingFix = true;
    }
  }
  return result;
}

TaeSelectionPoint TaeTextFormatterWin::SelectionPointUp(const TaeSelectionInfo& SelectionInfo, bool Selecting,
                                                        float OverrideX) {
  return VerticalMove(SelectionInfo, Selecting, OverrideX, true);
}

TaeSelectionPoint TaeTextFormatterWin::SelectionPointDown(const TaeSelectionInfo& SelectionInfo, bool Selecting,
                                                          float OverrideX) {
  return VerticalMove(SelectionInfo, Selecting, OverrideX, false);
}

// --- word expansion ---------------------------------------------------------------------------------------

void TaeTextFormatterWin::SelectionPointExpandToWord(const TaeSelectionPoint& Point, TaeSelectionPoint& Left,
                                                     TaeSelectionPoint& Right) {
  if (!Point.Item) {
    Left = Right = Point;
    return;
  }
  IaeFormattedItem* L = Point.Item;
  // Walks back while the neighbour is on the same line and belongs to the same word, so a point in
  // white space keeps its own item as the left end.
  for (IaeFormattedItem* V = PrevVisible(L); V && !(V->GetLineTop() < L->GetLineTop()) && !StartsWhite(V) &&
                                             !StartsWhite(L) && !StartsWord(L) && !L->GetFirstInParagraph();
       V = PrevVisible(L))
    L = V;
  Left = TaeSelectionPoint{L, 0};
  IaeFormattedItem* R = Point.Item;
  for (IaeFormattedItem* N = NextVisible(R); N && !(N->GetLineTop() > R->GetLineTop()) && !StartsWord(N) &&
                                             !StartsWhite(R) && !StartsWhite(N) && !N->GetFirstInParagraph();
       N = NextVisible(R))
    R = N;
  TaeSelectionInfo info;
  // Starting from R's beginning keeps the word step from taking the seam after R as the start of
  // the next word, which would carry it one word too far.
  info.SelectAnchor = info.CaretPos = TaeSelectionPoint{R, 0};
  // The step also takes the spaces after the word when another item follows them: for "foo", " ",
  // "bar" on one line, a point in "foo" gives a right end after the space. Selecting is set so
  // that a word ending its line keeps the right end on that line.
  Right = SelectionPointAdvance(info, true, true, true);
}

}  // namespace zv
