// Line and paragraph caret moves that need only the item links.
#include "HX.AdvEditFormatBase.h"

namespace zv {

namespace {

// Caret positions run from 0 to this value within an item, so it is also the position after the
// item's last character.
int32_t Length(const IaeFormattedItem* item) { return static_cast<int32_t>(item->GetText().size()); }

}  // namespace

// Walks the visible links backwards while the wrap row stays the same. Rows are compared instead
// of line indices because cells side by side in one row have different indices but form one visual
// line. A point without an item comes back unchanged, as in the other moves here.
TaeSelectionPoint TaeTextFormatterBase::SelectionPointVisualLineStart(const TaeSelectionPoint& Point) const {
  if (!Point.Item) return Point;
  IaeFormattedItem* item = Point.Item;
  const int32_t row = WrapRowOfCellIndex(item->GetLineIndex());
  for (IaeFormattedItemPtr prev = item->GetPrevVisibleItem();
       prev && WrapRowOfCellIndex(prev->GetLineIndex()) == row; prev = prev->GetPrevVisibleItem())
    item = prev.get();
  // The point holds a bare pointer, so it is good only while something else owns the item.
  return TaeSelectionPoint{item, 0};
}

TaeSelectionPoint TaeTextFormatterBase::SelectionPointVisualLineEnd(const TaeSelectionPoint& Point) const {
  if (!Point.Item) return Point;
  IaeFormattedItem* item = Point.Item;
  const int32_t row = WrapRowOfCellIndex(item->GetLineIndex());
  for (IaeFormattedItemPtr next = item->GetNextVisibleItem();
       next && WrapRowOfCellIndex(next->GetLineIndex()) == row; next = next->GetNextVisibleItem())
    item = next.get();
  return TaeSelectionPoint{item, Length(item)};
}

TaeSelectionPoint TaeTextFormatterBase::SelectionPointParaStart(const TaeSelectionPoint& Point,
                                                                bool AllowPreviousPara) const {
  if (!Point.Item) return Point;
  IaeFormattedItemPtr keep;
  IaeFormattedItem* item = Point.Item;
  // At position 0 the walk starts from the previous visible item. From the first item of paragraph
  // 3 that is the last visible item before it, say in paragraph 2, so the result is the start of
  // paragraph 2. Inside a paragraph the step stays in it and the result is its own start.
  if (AllowPreviousPara && Point.AfterCharPos == 0) {
    // keep holds a reference to the item while the raw pointer is used below.
    if ((keep = item->GetPrevVisibleItem())) item = keep.get();
  }
  for (IaeFormattedItemPtr prev = item->GetPrevVisibleItem();
       prev && prev->GetParagraphIndex() == item->GetParagraphIndex(); prev = prev->GetPrevVisibleItem())
    item = prev.get();
  return TaeSelectionPoint{item, 0};
}

TaeSelectionPoint TaeTextFormatterBase::SelectionPointParaEnd(const TaeSelectionPoint& Point,
                                                              bool AllowNextPara) const {
  if (!Point.Item) return Point;
  IaeFormattedItem* item = Point.Item;
  // Only a caret at the end of its item steps on; if the next item is in the same paragraph, the
  // result is still that paragraph's end.
  if (AllowNextPara && Point.AfterCharPos >= Length(item)) {
    if (IaeFormattedItemPtr next = item->GetNextVisibleItem()) {
      item = next.get();
      // The flag is tested on the item reached, not on the one after it, so the walk stops at the
      // first item without it or at the last visible item.
      for (IaeFormattedItemPtr n = item->GetNextVisibleItem(); n && item->GetNoRenderEndingWhitespace();
           n = item->GetNextVisibleItem())
        item = n.get();
    }
  }
  for (IaeFormattedItemPtr next = item->GetNextVisibleItem();
       next && next->GetParagraphIndex() == item->GetParagraphIndex(); next = next->GetNextVisibleItem())
    item = next.get();
  return TaeSelectionPoint{item, Length(item)};
}

TaeSelectionPoint TaeTextFormatterBase::SelectionPointParaNext(const TaeSelectionPoint& Point) const {
  if (!Point.Item) return Point;
  IaeFormattedItem* item = Point.Item;
  const int32_t para = item->GetParagraphIndex();
  // Stops on the last visible item before a higher paragraph index, so the step after the loop
  // enters the next paragraph. With no later paragraph the caret goes to the end of the last item.
  for (IaeFormattedItemPtr next = item->GetNextVisibleItem(); next && next->GetParagraphIndex() <= para;
       next = item->GetNextVisibleItem())
    item = next.get();
  if (IaeFormattedItemPtr next = item->GetNextVisibleItem()) item = next.get();
  return TaeSelectionPoint{item, item->GetNextVisibleItem() ? 0 : Length(item)};
}

TaeSelectionPoint TaeTextFormatterBase::SelectionPointParaPrev(const TaeSelectionPoint& Point) const {
  if (!Point.Item) return Point;
  IaeFormattedItem* item = Point.Item;
  int32_t target = item->GetParagraphIndex();
  IaeFormattedItemPtr prev = item->GetPrevVisibleItem();
  // An item that opens its paragraph aims one paragraph back: from the first item of paragraph 4
  // the target is 3. From a later item the target stays 4 and the loop ends at that paragraph's
  // own first item.
  if (prev && prev->GetParagraphIndex() < item->GetParagraphIndex()) --target;
  for (; prev && prev->GetParagraphIndex() >= target; prev = prev->GetPrevVisibleItem()) item = prev.get();
  return TaeSelectionPoint{item, 0};
}

}  // namespace zv
