// The second half of a format: break groups, lines in wrap cells, balanced
// centred lines, visual order, vertical placement, alignment with bullets,
// item links and underline/strike-through runs.
#include <unicode/ubidi.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "HX.AdvEditFormat.h"

namespace zv {

namespace {

// Tests for exactly one UTF-16 unit of white space. Empty text and an item holding two or more
// blanks both fail, so callers trim and skip blanks one item at a time.
bool IsSingleWhiteSpaceItem(const IaeFormattedItemWin& item) {
  const std::u16string& t = item.GetText();
  return t.size() == 1 && IsWhiteSpace(t[0]);
}

// At a line's end an item of these texts is its line break.
bool IsLineBreakText(const IaeFormattedItemWin& item) {
  const std::u16string& t = item.GetText();
  // The plain space counts too, so a caller that means real separators has to rule it out itself,
  // as MeasureBreakGroup does.
  return t == u"\u2029" || t == u"\u2028" || t == u" ";
}

ThxRectF UnionRect(const ThxRectF& a, const ThxRectF& b) {
  return ThxRectF{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                  std::max(a.Bottom, b.Bottom)};
}

}  // namespace

void TaeTextFormatterWin::FormatLines(float Width) {
  SetupWidthFormat(Width);
  RunFormatLines(false);
}

void TaeTextFormatterWin::FormatLines(const IhxPolygonWrapPtr& PolygonWrap) {
  SetupPolygonFormat(PolygonWrap);
  RunFormatLines(true);
}

// A width of zero or less is raised to 1, so -5 lays out as 1.
void TaeTextFormatterWin::DoReformatWidth(float NewWidth) { FormatLines(std::max(NewWidth, 1.0f)); }

void TaeTextFormatterWin::DoReformatPolygonWrap(const IhxPolygonWrapPtr& PolygonWrap) { FormatLines(PolygonWrap); }

// Runs the whole pipeline, and the order matters. Balancing changes which items a line owns, so it
// precedes the visual order; vertical placement walks the visual order and rewrites each visible
// item's Left; alignment then shifts those values. Links and underline runs come last because they
// read the visibility flags and visual lists left by the earlier steps.
void TaeTextFormatterWin::RunFormatLines(bool Polygon) {
  DropOnRequestLists();
  FMaxLineWidth = 0;
  // Only cleared here; LinkItems sets it again when it meets a visible item that is not an empty
  // paragraph.
  FVisibleLines = false;
  if (Polygon)
    LayoutInPolygonWithVAlign();
  else
    LayoutLines(0);
  // The count can be taken before balancing, which moves items between neighbouring lines but
  // neither adds nor removes a line.
  const int32_t lines = static_cast<int32_t>(FLogicalLines.size());
  if (!FIgnoreAlignment && WordWrap() && FOptimalVisualWrapping) BalanceCentredLines(0, lines);
  // One list per logical line, sharing its index. The later steps index both vectors with the same
  // number, so the sizes must match.
  FFormattedLogicalLines.assign(FLogicalLines.size(), {});
  OrderLinesVisually(0, lines);
  PlaceItemsVertically(0, lines);
  MeasureTextExtent();
  if (!FIgnoreAlignment) AlignLines(0, lines);
  LinkItems(0, static_cast<int32_t>(FMeasuredItems.size()));
  MarkDrawLineRuns(0, lines);
}

// Measures the items from Index that must stay together on a line and returns how many there are.
// The group ends before the next paragraph start or, with word wrap on, before the next item that
// may break. Trailing blanks belong to the returned count but not to W, H or HS, so they cannot
// push a word to the next line.
int32_t TaeTextFormatterWin::MeasureBreakGroup(int32_t Index, float& W, float& H, float& HS) const {
  const IaeFormattedItemWin& first = *FMeasuredItems[Index];
  W = first.PaddedWidth();
  H = first.PaddedHeight();
  HS = first.PaddedHeightWithSuperAdjust();
  const int32_t count = static_cast<int32_t>(FMeasuredItems.size());
  // A paragraph or line separator at the start is a group of its own. FlowLines relies on this
  // when it looks at a group's first item to see whether a separator has just passed.
  if (IsLineBreakText(first) && (first.GetText() != u" ")) return 1;
  // Blanks are held back until a later non-blank item shows that they are inside the group. With
  // "ab" 30, blank 5 and "cd" 25, W becomes 60; if another blank of 5 ends the group, W stays 60
  // and the count is 4.
  float pendingW = 0, pendingH = 0, pendingHS = 0;
  int32_t i = Index + 1;
  for (; i < count; ++i) {
    IaeFormattedItemWin& item = *FMeasuredItems[i];
    if (item.GetFirstInParagraph() || (WordWrap() && item.Data()->CanBreak)) break;
    if (IsSingleWhiteSpaceItem(item)) {
      pendingW += item.PaddedWidth();
      pendingH = std::max(pendingH, item.PaddedHeight());
      pendingHS = std::max(pendingHS, item.PaddedHeightWithSuperAdjust());
      continue;
    }
    W += item.PaddedWidth() + pendingW;
    H = std::max({H, item.PaddedHeight(), pendingH});
    HS = std::max({HS, item.PaddedHeightWithSuperAdjust(), pendingHS});
    pendingW = pendingH = pendingHS = 0;
  }
  return i - Index;
}

// Lays out every item from the given vertical offset and returns the number of lines. With no
// items it returns 0 and leaves a single default line start.
int32_t TaeTextFormatterWin::LayoutLines(float OffsetY) {
  FLogicalLines.clear();
  FOverflowed = false;
  FOverflowedAmount = 0;
  FLineStarts.assign(1, TaeLineStart{});
  // Only a width layout from the top can be continued by a later format.
  FLineStartsValid = OffsetY == 0 && !FFormatPolygonWrap;
  FLineStartsSettings = CurrentLayoutSettings(FFormatWidth);
  if (FMeasuredItems.empty()) return 0;
  FLineStarts.clear();
  ClearWrapRows();
  FFormatOffsetY = OffsetY;
  TaeLineFlow flow;
  FlowLines(0, flow, std::numeric_limits<int32_t>::max(), nullptr);
  // A row can grow after a line in it was stored, so the final bounds are read back from the wrap
  // cells once all rows are settled.
  for (auto& l : FLogicalLines) {
    const int32_t row = WrapRowOfCellIndex(l.LogicalCellIndex);
    l.Bounds = GetWrapCellBounds(row, l.LogicalColumn);
  }
  return static_cast<int32_t>(FLogicalLines.size());
}

// Places break groups one after another from Begin, opening a new line when a group must start one
// or does not fit. F carries the state between groups, so a caller can continue from an earlier
// point by filling it in. Returns the item at which Resync accepted a paragraph start at or after
// ResyncFrom, or the item count when the end was reached.
int32_t TaeTextFormatterWin::FlowLines(int32_t Begin, TaeLineFlow& F, int32_t ResyncFrom, const TResyncProc& Resync) {
  TaeFormattedLineInfo& line = F.Line;
  const int32_t count = static_cast<int32_t>(FMeasuredItems.size());
  for (int32_t p = Begin; p < count;) {
    float W, H, HS;
    const int32_t n = MeasureBreakGroup(p, W, H, HS);
    IaeFormattedItemWin& item = *FMeasuredItems[p];
    TaeFormatterItemData& pd = *item.Data();
    if (pd.FirstInParagraph) {
      // A paragraph starts a line: the lines before it are finished, and
      // what they leave to it is noted for a later format to continue from.
      const TaeLineStart& start = NoteLineStart(p, F);
      if (p >= ResyncFrom && Resync && Resync(start)) return p;
    }
    // Until the flow leaves the first row, heights include the superscript adjustment; later rows
    // use the plain padded height.
    float candidate = F.FirstRow ? HS : H;
    if (!F.LineHeightSet) {
      F.LineHeight = candidate;
      F.LineHeightSet = true;
    }
    const float A = pd.RenderParagraphAttributes ? GetParagraphWidthAdjustment(*pd.RenderParagraphAttributes) : 0;
    // A hard start needs no width test: the first item, a paragraph start, or the group after a
    // line separator.
    bool hard = F.AfterSeparator || p == 0 || pd.FirstInParagraph;
    bool wrap = false;
    if (!hard && F.ForceWrap) {
      wrap = true;
      F.FirstRow = false;
      candidate = H;
    }
    // The forced wrap is used up by one group, even if that group started a line for another
    // reason.
    F.ForceWrap = false;
    // A is added to the cell's width before comparing. With a cell of 200, A of -20, X at 150 and
    // W of 40, 180 is less than 190 and the group wraps.
    if (!hard && !wrap && WordWrap() && F.CellWidth + A < F.X + W) {
      wrap = false;
      // A group made of blanks alone does not wrap; it hangs over the edge, and FinishLine takes
      // its width off again.
      for (int32_t i = p; i < p + n; ++i)
        if (!IsSingleWhiteSpaceItem(*FMeasuredItems[i])) wrap = true;
      if (wrap) {
        F.FirstRow = false;
        candidate = H;
      }
    }
    // The group fits in width but is taller than the row. The row is enlarged if possible, which
    // may also change the cell's width; otherwise the group opens a new line. The 0.1 tolerance
    // keeps rounding noise from causing this.
    if (!hard && !wrap && candidate > F.LineHeight + 0.1f) {
      TaeFormatWrapCell grown;
      if (GrowLastWrapRow(grown, F.X + W - A, candidate)) {
        F.LineHeight = candidate;
        F.CellWidth = grown.Bounds.Width();
      } else {
        hard = true;
        candidate = H;
        F.FirstRow = false;
      }
    }
    if (hard || wrap) {
      float S = 0;
      if (hard && pd.FirstInParagraph && pd.RenderParagraphAttributes) {
        const TaeParagraphAttributes& pa = *pd.RenderParagraphAttributes;
        const bool scaled = FFormatMode == TaeFormatMode::fmWYSIWYG;
        const float top = scaled ? pa.MarginTopScaled() : pa.MarginTop();
        const float bottom = scaled ? pa.MarginBottomScaled() : pa.MarginBottom();
        // Adjoining margins collapse to the larger one, because the previous bottom margin is
        // added below. With 6 pending and a top of 10, S is 4 + 6 = 10; with a top of 4 it is 0 +
        // 6 = 6. A negative top is subtracted in full: -3 gives 3. The first paragraph's own top
        // margin is not applied here.
        if (pd.ParagraphIndex > 0) {
          if (top < 0)
            S += top;
          else
            S += F.AnyLine ? std::max(0.0f, top - F.PendingBottom) : top;
        }
        S += F.PendingBottom;
        F.PendingBottom = bottom;
      }
      // At a paragraph start NoteLineStart has already closed the line and cleared LineOpen, so
      // the line is not stored twice.
      if (F.LineOpen) FinishLine(line, F.X, F.Fits);
      TaeFormatWrapCell cell;
      F.Fits = NextLineCell(hard, cell, S, W - A, candidate);
      // Sticky: once a cell does not really fit, the layout stays overflowed, and the loop below
      // counts every item placed from then on.
      FOverflowed = FOverflowed || !cell.RealFits;
      // Rounded down, so a cell of 100.7 offers 100 to the wrap test.
      F.CellWidth = std::floor(cell.Bounds.Width());
      F.LineHeight = cell.Bounds.Height();
      F.X = 0;
      line = TaeFormattedLineInfo();
      line.FirstItem = p;
      // Still describes the group before this one, since AfterSeparator is updated only after the
      // items are placed.
      line.SoftLineBreak = F.AfterSeparator;
      line.ParagraphIndex = pd.ParagraphIndex;
      line.ParagraphAttributes = pd.ParagraphAttributes;
      line.RenderParagraphAttributes = pd.RenderParagraphAttributes;
      line.Bounds = cell.Bounds;
      line.LogicalRow = cell.Row;
      line.LogicalColumn = cell.Column;
      line.LogicalCellIndex = cell.CellIndex;
      F.AnyLine = F.LineOpen = true;
      if (cell.Row > 0) F.FirstRow = false;
    }
    for (int32_t i = p; i < p + n; ++i) {
      TaeFormatterItemData& d = *FMeasuredItems[i]->Data();
      if (FOverflowed) ++FOverflowedAmount;
      d.NoRenderEndingWhitespace = false;
      // The open line is not in FLogicalLines yet, so the current size is the index it will get
      // when finished.
      d.LineIndex = static_cast<int32_t>(FLogicalLines.size());
      d.LineTop = line.Bounds.Top;
      d.Left = line.Bounds.Left + F.X;
      // Run flags from an earlier format are cleared here; MarkDrawLineRuns only ever sets them.
      d.StartsDrawLineStyle = d.EndsDrawLineStyle = false;
      d.Overflow = !F.Fits;
      const float padded = FMeasuredItems[i]->PaddedWidth();
      // Items narrower than one pixel are left out of the visual order but keep their place in the
      // line's item range.
      d.Invisible = padded < 1;
      F.X += padded;
    }
    F.AfterSeparator = item.GetText() == u"\u2028";
    line.LastItem = p + n - 1;
    p += n;
  }
  // Closes the last line and adds an entry whose item is the item count, marking the end of the
  // text.
  NoteLineStart(count, F);
  return count;
}

// Closes the open line first, so that the recorded line count and overflow state cover everything
// before Item. The returned reference points into FLineStarts and is good only until another entry
// is added.
const TaeTextFormatterWin::TaeLineStart& TaeTextFormatterWin::NoteLineStart(int32_t Item, TaeLineFlow& F) {
  if (F.LineOpen) FinishLine(F.Line, F.X, F.Fits);
  F.LineOpen = false;
  TaeLineStart start;
  start.Item = Item;
  start.Line = static_cast<int32_t>(FLogicalLines.size());
  start.Row = static_cast<int32_t>(FFormatWrapRows.size());
  start.Bottom = FFormatWrapRows.empty() ? 0 : GetLastWrapCell().Bounds.Bottom;
  start.PendingBottom = F.PendingBottom;
  start.AnyLine = F.AnyLine;
  start.FirstRow = F.FirstRow;
  start.AfterSeparator = F.AfterSeparator;
  start.WrapOverflowed = FWrapOverflowed;
  start.Overflowed = FOverflowed;
  start.OverflowedAmount = FOverflowedAmount;
  FLineStarts.push_back(start);
  return FLineStarts.back();
}

// Stores a copy of the line, with trailing blanks taken off its used width. The widest line is
// tracked together with the bullet width of its list level; a line without paragraph attributes
// asks for level -1.
void TaeTextFormatterWin::FinishLine(TaeFormattedLineInfo& Line, float UsedWidth, bool Fits) {
  TrimLineEnd(Line, true, UsedWidth);
  Line.HorizontalPixelsUsed = UsedWidth;
  Line.Overflow = !Fits;
  const int32_t level = Line.RenderParagraphAttributes ? Line.RenderParagraphAttributes->ListLevel() : -1;
  FMaxLineWidth = std::max(FMaxLineWidth, GetMaxBulletWidth(level) + Line.HorizontalPixelsUsed);
  FLogicalLines.push_back(Line);
}

// Walks back from the line's end, subtracting blanks from Width. With KeepFlags it also passes
// over separators and marks what it trimmed as not to be drawn; without it the items are left
// untouched, which lets BalanceStep measure trial lines. The first item is never trimmed, so a
// line holding one blank keeps its width.
void TaeTextFormatterWin::TrimLineEnd(TaeFormattedLineInfo& Line, bool KeepFlags, float& Width) {
  for (int32_t i = Line.LastItem; i > Line.FirstItem; --i) {
    IaeFormattedItemWin& item = *FMeasuredItems[i];
    if (!IsSingleWhiteSpaceItem(item) && !(KeepFlags && IsLineBreakText(item))) break;
    Width -= item.PaddedWidth();
    if (KeepFlags) item.Data()->NoRenderEndingWhitespace = true;
  }
}

// --- balancing of centred lines ------------------------------------------------------------------

void TaeTextFormatterWin::BalanceCentredLines(int32_t From, int32_t To) {
  // Goes down the lines once, evening out each line with the next while the lower one is the
  // shorter. A pair is skipped if the lines belong to different paragraphs, differ in overflow, or
  // are parted by a line separator.
  bool moved = false;
  for (int32_t i = From; i + 1 < To; ++i) {
    const TaeFormattedLineInfo& A = FLogicalLines[i];
    const TaeFormattedLineInfo& B = FLogicalLines[i + 1];
    const bool sameShape = IsRectangularWrap() ||
                           (A.Bounds.Width() == B.Bounds.Width() && A.Bounds.Height() == B.Bounds.Height()) ||
                           B.Bounds.Top == A.Bounds.Bottom;
    const bool centred =
        A.ParagraphAttributes && A.ParagraphAttributes->Alignment() == TaeParagraphAlignment::aepaCenter;
    if (A.Overflow != B.Overflow || A.ParagraphIndex != B.ParagraphIndex ||
        !(B.HorizontalPixelsUsed < A.HorizontalPixelsUsed) || !sameShape || B.SoftLineBreak || !centred)
      continue;
    while (BalanceStep(i)) moved = true;
  }
  // Moving words shortens the upper lines, so the maximum gathered by FinishLine may be too large
  // and is rebuilt.
  if (moved) {
    FMaxLineWidth = 0;
    for (const auto& l : FLogicalLines) {
      const int32_t level = l.RenderParagraphAttributes ? l.RenderParagraphAttributes->ListLevel() : -1;
      FMaxLineWidth = std::max(FMaxLineWidth, GetMaxBulletWidth(level) + l.HorizontalPixelsUsed);
    }
  }
}

// Moves the last breakable piece of line Index to the start of the next line, or returns false and
// changes nothing. With words of 20 and blanks of 5, lines of 95 and 20 become 70 and 45; the next
// step would give 45 and 70, making the lower line wider, so it is refused.
bool TaeTextFormatterWin::BalanceStep(int32_t Index) {
  TaeFormattedLineInfo A = FLogicalLines[Index];
  TaeFormattedLineInfo B = FLogicalLines[Index + 1];
  int32_t k = A.LastItem;
  while (k > A.FirstItem && IsSingleWhiteSpaceItem(*FMeasuredItems[k])) --k;
  while (k > A.FirstItem && !FMeasuredItems[k]->Data()->CanBreak) --k;
  // Moving from the first item would leave the upper line empty.
  if (k <= A.FirstItem) return false;
  auto measure = [&](const TaeFormattedLineInfo& line, float& width, float& height) {
    height = FFixedLineHeight;
    width = 0;
    for (int32_t i = line.FirstItem; i <= line.LastItem; ++i) {
      const IaeFormattedItemWin& item = *FMeasuredItems[i];
      const bool startsLine = i == line.FirstItem && !item.GetFirstInParagraph();
      // A blank that starts a wrapped line takes no room; one that starts a paragraph is a real
      // indent and is counted.
      if (startsLine && IsSingleWhiteSpaceItem(item)) continue;
      height = std::max(height, item.PaddedHeight());
      width += item.PaddedWidth();
    }
    TaeFormattedLineInfo copy = line;
    TrimLineEnd(copy, false, width);
  };
  float oldWA, oldHA, oldWB, oldHB;
  measure(A, oldWA, oldHA);
  measure(B, oldWB, oldHB);
  TaeFormattedLineInfo newA = A, newB = B;
  newA.LastItem = k - 1;
  newB.FirstItem = k;
  float wA, hA, wB, hB;
  measure(newA, wA, hA);
  measure(newB, wB, hB);
  // The combined height must stay within half a pixel, because the lines below are not moved. Up
  // to here only copies were changed, so refusing needs no undo.
  if (wB > wA || std::fabs((hA + hB) - (oldHA + oldHB)) > 0.5f || wB > B.Bounds.Width() + 0.5f) return false;
  newB.Bounds.Top = A.Bounds.Top + hA;
  newB.Bounds.Bottom = newB.Bounds.Top + hB;
  auto place = [&](TaeFormattedLineInfo& line, int32_t lineIndex, float height) {
    float x = 0;
    for (int32_t i = line.FirstItem; i <= line.LastItem; ++i) {
      IaeFormattedItemWin& item = *FMeasuredItems[i];
      TaeFormatterItemData& d = *item.Data();
      d.LineIndex = lineIndex;
      d.LineTop = line.Bounds.Top;
      d.LinePixelHeight = height;
      d.Left = line.Bounds.Left + x;
      // Written for every item, not just the last: a blank that ended the upper line may now stand
      // inside the lower one and must be drawn again. TrimLineEnd below then marks the rest of the
      // trailing run.
      d.NoRenderEndingWhitespace =
          i == line.LastItem && (IsSingleWhiteSpaceItem(item) || IsLineBreakText(item));
      const bool startsLine = i == line.FirstItem && !item.GetFirstInParagraph();
      if (startsLine && IsSingleWhiteSpaceItem(item)) {
        d.Invisible = true;
        continue;
      }
      d.Invisible = item.PaddedWidth() < 1;
      x += item.PaddedWidth();
    }
    float width = x;
    TrimLineEnd(line, true, width);
    line.HorizontalPixelsUsed = width;
  };
  place(newA, Index, hA);
  place(newB, Index + 1, hB);
  newB.BalancedStart = true;
  FLogicalLines[Index] = newA;
  FLogicalLines[Index + 1] = newB;
  return true;
}

// --- visual order and placement ----------------------------------------------------------------

void TaeTextFormatterWin::OrderLinesVisually(int32_t From, int32_t To) {
  for (size_t l = size_t(From); l < size_t(To); ++l) {
    const TaeFormattedLineInfo& line = FLogicalLines[l];
    std::vector<IaeFormattedItemWinPtr>& ordered = FFormattedLogicalLines[l];
    ordered.clear();
    for (int32_t i = line.FirstItem; i <= line.LastItem; ++i)
      if (!FMeasuredItems[i]->GetInvisible()) ordered.push_back(FMeasuredItems[i]);
    // If all items are invisible, the first is made visible, so every line processed here has at
    // least one entry for the later steps to read position and attributes from.
    if (ordered.empty()) {
      FMeasuredItems[line.FirstItem]->Data()->Invisible = false;
      ordered.push_back(FMeasuredItems[line.FirstItem]);
    }
    // A line of left-to-right items only is in visual order already.
    const bool mixed = std::any_of(ordered.begin(), ordered.end(), [](const IaeFormattedItemWinPtr& item) {
      return item->Data()->ScriptAnalysis.s.uBidiLevel != 0;
    });
    if (!mixed) continue;
    const std::vector<IaeFormattedItemWinPtr> visible = std::move(ordered);
    std::vector<UBiDiLevel> levels(visible.size());
    for (size_t i = 0; i < visible.size(); ++i)
      levels[i] = static_cast<UBiDiLevel>(visible[i]->Data()->ScriptAnalysis.s.uBidiLevel);
    std::vector<int32_t> map(visible.size());
    // The map gives the logical index for each visual position. Levels 0, 1, 1, 0 yield 0, 2, 1,
    // 3, which swaps the two right-to-left items.
    ubidi_reorderVisual(levels.data(), static_cast<int32_t>(levels.size()), map.data());
    ordered.clear();
    for (int32_t logical : map) ordered.push_back(visible[static_cast<size_t>(logical)]);
  }
}

// Sets final horizontal positions in visual order, before alignment, and puts items of different
// sizes on a common baseline. L is the line's height and D the deepest descent, including top
// padding.
void TaeTextFormatterWin::PlaceItemsVertically(int32_t From, int32_t To) {
  for (size_t l = size_t(From); l < size_t(To); ++l) {
    TaeFormattedLineInfo& line = FLogicalLines[l];
    float L = std::max(line.Bounds.Height(), FFixedLineHeight), D = 0, x = line.Bounds.Left;
    for (const auto& item : FFormattedLogicalLines[l]) {
      TaeFormatterItemData& d = *item->Data();
      x += d.Padding.Left;
      d.Left = x;
      // The A and C widths can be negative while B is unsigned in the Win32 structure; summing in
      // 64 bits keeps -2 + 10 + 1 at 9 instead of mixing signedness.
      x += static_cast<float>(static_cast<int64_t>(d.ABC.abcA) + d.ABC.abcB + d.ABC.abcC);
      x += d.Padding.Right;
      D = std::max(D, d.PixelDescent + d.Padding.Top);
      L = std::max(L, item->PaddedHeight());
    }
    for (const auto& item : FFormattedLogicalLines[l]) {
      TaeFormatterItemData& d = *item->Data();
      d.LinePixelHeight = L;
      d.LineBaseline = L - D;
      // Lines up the baselines. With L 20, D 5, a height of 12 and a descent of 3, the offset is
      // 6: the item ends at 18 and its baseline is at 15, which equals L - D.
      d.LineTopOffset = L - d.Height + d.PixelDescent - D + d.SuperSubAdjust;
      // Centred items and fixed line heights ignore the baseline and use the middle of the line.
      d.Top = (d.VerticalCenter || FFixedLineHeight != 0) ? d.LineTop + L / 2 - d.Height / 2 : d.LineTop + d.LineTopOffset;
    }
    line.PixelTop = FFormattedLogicalLines[l].empty() ? line.Bounds.Top : FFormattedLogicalLines[l][0]->GetLineTop();
    line.PixelHeight = L;
    line.BaselineOffset = D;
  }
}

void TaeTextFormatterWin::MeasureTextExtent() {
  // The text's height runs from the first line's top to the last line's
  // bottom, so that smaller fonts on a mixed line do not make the text
  // seem taller than the lines it fills (the fill scale sizes by it).
  FMaxLineHeight = 0;
  float top = std::numeric_limits<float>::max(), bottom = std::numeric_limits<float>::lowest();
  bool any = false;
  for (size_t l = 0; l < FLogicalLines.size(); ++l) {
    const TaeFormattedLineInfo& line = FLogicalLines[l];
    if (!FFormattedLogicalLines[l].empty()) {
      top = std::min(top, line.PixelTop);
      bottom = std::max(bottom, line.PixelTop + line.PixelHeight);
      any = true;
    }
    FMaxLineHeight = std::max(FMaxLineHeight, line.PixelHeight);
  }
  // A difference of two positions, so a vertical offset of the whole text does not count as
  // height. Without lines it is 0.
  FFormatHeight = any ? bottom - top : 0;
}

// Adds an offset to the positions set by PlaceItemsVertically. It is not repeatable on its own: a
// second run without placing the items again would shift them twice.
void TaeTextFormatterWin::AlignLines(int32_t From, int32_t To) {
  for (size_t l = size_t(From); l < size_t(To); ++l) {
    const TaeFormattedLineInfo& line = FLogicalLines[l];
    if (FFormattedLogicalLines[l].empty()) continue;
    IaeFormattedItemWin& first = *FFormattedLogicalLines[l][0];
    const TaeParagraphAttributes* pa = first.Data()->RenderParagraphAttributes;
    if (!pa) continue;
    const float W = line.Bounds.Width();
    float bulletIndent, levelIndent;
    // Lines after the first of a list paragraph were wrapped to the width
    // left beside the bullet: they take the same indent, so that they hang
    // under the first line's text instead of under the bullet.
    GetListIndents(*pa, first.GetParagraphIndex(), bulletIndent, levelIndent);
    float offset = 0;
    switch (pa->Alignment()) {
      case TaeParagraphAlignment::aepaLeft: offset = pa->MarginLeftScaled() + levelIndent + bulletIndent; break;
      case TaeParagraphAlignment::aepaCenter:
        // Centres the text in what the margins and indents leave free. With W 200, a left margin
        // of 10, 20 of margins in total, no indents and 100 used, the offset is 10 + 80 / 2 = 50.
        offset = pa->MarginLeftScaled() +
                 (W - levelIndent - bulletIndent - pa->TotalHorzMarginScaled() - line.HorizontalPixelsUsed) / 2 +
                 levelIndent + bulletIndent;
        break;
      case TaeParagraphAlignment::aepaRight: offset = W - line.HorizontalPixelsUsed - pa->MarginRightScaled(); break;
    }
    if (offset != 0)
      for (int32_t i = line.FirstItem; i <= line.LastItem; ++i) FMeasuredItems[i]->Data()->Left += offset;
    const int32_t para = first.GetParagraphIndex();
    // Has to follow the shift above, since the bullet's position is derived from the first item's
    // final Left.
    if (first.GetFirstInParagraph() && para >= 0 && para < static_cast<int32_t>(FFormattingBulletList.size()) &&
        FFormattingBulletList[para].ValidBullet) {
      float width;
      MeasureAndPlaceBullets(para, static_cast<int32_t>(l), false, width);
    }
  }
}

// Width receives the bullet's total width even when nothing is placed, so the same method serves
// for measuring alone.
void TaeTextFormatterWin::MeasureAndPlaceBullets(int32_t ParagraphIndex, int32_t LineIndex, bool MeasureOnly,
                                                 float& Width) {
  Width = 0;
  // The index vector holds where each paragraph's bullet items start; the next entry, or the item
  // count, ends them. Starts of 0, 1, 1 give the second paragraph an empty range and a width of 0.
  const int32_t begin = FMeasureBulletParagraphIndex[ParagraphIndex];
  const int32_t end = ParagraphIndex + 1 < static_cast<int32_t>(FMeasureBulletParagraphIndex.size())
                          ? FMeasureBulletParagraphIndex[ParagraphIndex + 1]
                          : static_cast<int32_t>(FMeasuredBulletItems.size());
  for (int32_t i = begin; i < end; ++i) Width += FMeasuredBulletItems[i]->PaddedWidth();
  if (MeasureOnly || FFormattedLogicalLines[LineIndex].empty() || begin >= end) return;
  const IaeFormattedItemWin& first = *FFormattedLogicalLines[LineIndex][0];
  const TaeFormatterItemData& fd = *const_cast<IaeFormattedItemWin&>(first).Data();
  const TaeParagraphAttributes* bulletAttrs = FMeasuredBulletItems[begin]->Data()->RenderParagraphAttributes;
  // Works back from the text: with Left at 60, an indent of 10 and a bullet 8 wide, the bullet
  // starts at 42.
  float x = fd.Left - (bulletAttrs ? bulletAttrs->BulletTextIndentScaled() : 0) - Width;
  for (int32_t i = begin; i < end; ++i) {
    TaeFormatterItemData& d = *FMeasuredBulletItems[i]->Data();
    x += d.Padding.Left;
    d.Left = x;
    x += d.Width;
    x += d.Padding.Right;
    d.LineTop = fd.LineTop;
    d.LineIndex = fd.LineIndex;
    d.LinePixelHeight = fd.LinePixelHeight;
    d.LineBaseline = fd.LineBaseline;
    // BaselineOffset is the line's descent D from PlaceItemsVertically, so the bullet is set on
    // the text's baseline.
    d.LineTopOffset =
        d.LinePixelHeight - d.Height + d.PixelDescent - FLogicalLines[LineIndex].BaselineOffset - d.Padding.Top;
    d.Top = d.LineTop + d.LineTopOffset;
    d.Overflow = fd.Overflow;
  }
}

// Rebuilds the links of items From to To and joins them to their neighbours outside the range.
// Real links include invisible items, visible links jump over them: in A, hidden, B, A's next real
// item is the hidden one and its next visible item is B.
void TaeTextFormatterWin::LinkItems(int32_t From, int32_t To) {
  const int32_t count = static_cast<int32_t>(FMeasuredItems.size());
  IaeFormattedItemWinPtr lastVisible;
  // Finds the visible item before the range, so that the first visible item inside can link back
  // to it.
  for (int32_t i = From - 1; i >= 0; --i)
    if (!FMeasuredItems[i]->Data()->Invisible) {
      lastVisible = FMeasuredItems[i];
      break;
    }
  if (From > 0 && From == To) {
    // Nothing between: the neighbours of the gap meet.
    if (From < count) {
      FMeasuredItems[From]->Data()->PrevRealItem = FMeasuredItems[From - 1];
      FMeasuredItems[From - 1]->Data()->NextRealItem = FMeasuredItems[From];
    } else {
      FMeasuredItems[From - 1]->Data()->NextRealItem.reset();
    }
  }
  for (int32_t i = From; i < To; ++i) {
    const IaeFormattedItemWinPtr& item = FMeasuredItems[i];
    TaeFormatterItemData& d = *item->Data();
    d.ItemOrder = i;
    d.PrevRealItem.reset();
    if (i > 0) {
      d.PrevRealItem = FMeasuredItems[i - 1];
      FMeasuredItems[i - 1]->Data()->NextRealItem = item;
    }
    d.NextRealItem.reset();
    d.NextVisibleItem.reset();
    if (d.Invisible) {
      d.PrevVisibleItem.reset();
      continue;
    }
    d.PrevVisibleItem = lastVisible;
    if (lastVisible) lastVisible->Data()->NextVisibleItem = item;
    lastVisible = item;
    if (!d.EmptyParagraph) FVisibleLines = true;
  }
  if (To > From && To < count) {
    FMeasuredItems[To]->Data()->PrevRealItem = FMeasuredItems[To - 1];
    FMeasuredItems[To - 1]->Data()->NextRealItem = FMeasuredItems[To];
  }
  // The first visible item after the range follows the range's last.
  if (To < count || From > 0) {
    IaeFormattedItemWinPtr next;
    for (int32_t i = To; i < count; ++i)
      if (!FMeasuredItems[i]->Data()->Invisible) {
        next = FMeasuredItems[i];
        break;
      }
    // Invisible items after the range are passed over. If no visible item follows, the last
    // visible one gets an empty next link, which clears any stale one.
    if (next) next->Data()->PrevVisibleItem = lastVisible;
    if (lastVisible) lastVisible->Data()->NextVisibleItem = next;
  }
}

// Works in visual order, so a run is a stretch that is continuous on screen. A run of one item
// gets both flags.
void TaeTextFormatterWin::MarkDrawLineRuns(int32_t From, int32_t To) {
  for (int32_t l = From; l < To; ++l) {
    auto& line = FFormattedLogicalLines[size_t(l)];
    for (size_t i = 0; i < line.size();) {
      const TaeTextAttributes* attrs = line[i]->GetRenderAttributes();
      if (!attrs || !attrs->HasStrikeOrUnderline()) {
        ++i;
        continue;
      }
      size_t last = i;
      // Each item is compared with the first of the run. Trailing blanks marked by TrimLineEnd end
      // it, so a line is not drawn on past the text.
      while (last + 1 < line.size() && !line[last + 1]->GetNoRenderEndingWhitespace() &&
             line[last + 1]->DrawLinePropertiesEqualTo(*line[i]))
        ++last;
      line[i]->Data()->StartsDrawLineStyle = true;
      line[last]->Data()->EndsDrawLineStyle = true;
      i = last + 1;
    }
  }
}

// --- line queries ---------------------------------------------------------------------------------

ThxRectF TaeTextFormatterWin::GetLinesBounds() const {
  ThxRectF bounds;
  bool any = false;
  for (const auto& line : FLogicalLines) {
    if (line.Overflow) continue;
    // The first line's bounds are taken as they are; a union with the default rectangle could
    // stretch the result. If every line overflows, the default rectangle is returned.
    bounds = any ? UnionRect(bounds, line.Bounds) : line.Bounds;
    any = true;
  }
  return bounds;
}

// Both ends are inclusive: an item at offset 10 with 5 units gives Last 14. Line breaks at the end
// are left out, except when the first item is all that remains. An index out of range throws.
void TaeTextFormatterWin::GetLineTextRange(int32_t LineIndex, int32_t& First, int32_t& Last) const {
  const TaeFormattedLineInfo& line = FLogicalLines.at(static_cast<size_t>(LineIndex));
  First = FMeasuredItems[line.FirstItem]->GetOffsetInText();
  int32_t i = line.LastItem;
  while (i > line.FirstItem && FMeasuredItems[i]->GetIsLineBreak()) --i;
  const IaeFormattedItemWin& last = *FMeasuredItems[i];
  Last = last.GetOffsetInText() + static_cast<int32_t>(last.GetText().size()) - 1;
}

// Sums the cell heights of the paragraph's lines; an index that no line carries gives 0.
float TaeTextFormatterWin::GetParagraphHeight(int32_t ParaIndex) const {
  float height = 0;
  for (const auto& line : FLogicalLines)
    if (line.ParagraphIndex == ParaIndex) height += line.Bounds.Height();
  return height;
}

int32_t TaeTextFormatterWin::GetVisibleLineItemCount(int32_t LineIndex) const {
  return static_cast<int32_t>(FFormattedLogicalLines.at(static_cast<size_t>(LineIndex)).size());
}

}  // namespace zv
