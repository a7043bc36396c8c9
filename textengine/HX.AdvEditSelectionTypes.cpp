/*
 * Compares caret points of the laid-out text, puts a selection's two ends in text order and tests
 * a point for a paragraph start or a line break.
 */
#include "HX.AdvEditSelectionTypes.h"

namespace zv {

namespace {

int32_t TextLength(const IaeFormattedItem* item) { return static_cast<int32_t>(item->GetText().size()); }

}  // namespace

bool TaeSelectionPoint::operator==(const TaeSelectionPoint& Other) const {
  if (Item != Other.Item) return false;
  return Item == nullptr || AfterCharPos == Other.AfterCharPos;
}

// The boundary of two neighbours can be written two ways: after a 5-character item, (item, 5) and
// (next item, 0) are the same place. Without an item on both sides only identical values match.
bool TaeSelectionPoint::Equivalent(const IaeFormattedItem* Item2, int32_t AfterCharPos2) const {
  if (Item2 == Item && AfterCharPos2 == AfterCharPos) return true;
  if (!Item || !Item2) return false;
  if (IaeFormattedItemPtr prev = Item->GetPrevVisibleItem(); prev && prev.get() == Item2)
    return AfterCharPos == 0 && AfterCharPos2 == TextLength(Item2);
  if (IaeFormattedItemPtr next = Item->GetNextVisibleItem(); next && next.get() == Item2)
    return AfterCharPos2 == 0 && AfterCharPos == TextLength(Item);
  return false;
}

int32_t TaeSelectionPoint::TextOffset() const { return Item->GetOffsetInText() + AfterCharPos; }

// With equal offsets this gives CaretPos and GetSelectionLastPoint gives SelectAnchor, so the two
// references never name the same point.
TaeSelectionPoint& GetSelectionFirstPoint(TaeSelectionInfo& Info) {
  return Info.SelectAnchor.TextOffset() < Info.CaretPos.TextOffset() ? Info.SelectAnchor : Info.CaretPos;
}

TaeSelectionPoint& GetSelectionLastPoint(TaeSelectionInfo& Info) {
  return Info.CaretPos.TextOffset() > Info.SelectAnchor.TextOffset() ? Info.CaretPos : Info.SelectAnchor;
}

bool IsSelectionAtParagraphStart(const TaeSelectionPoint& Point) {
  return Point.Item->GetEmptyParagraph() || (Point.Item->GetFirstInParagraph() && Point.AfterCharPos == 0);
}

bool IsSelectionAtLineBreak(const TaeSelectionPoint& Point) {
  if (Point.Item->GetIsLineBreak()) return true;
  // Short of the item's end, text still lies between the point and a following break.
  if (Point.AfterCharPos < TextLength(Point.Item)) return false;
  IaeFormattedItemPtr next = Point.Item->GetNextVisibleItem();
  return next && next->GetIsLineBreak();
}

}  // namespace zv
