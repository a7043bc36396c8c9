// Wrap rows and cells: the bands of the text area that lines are placed
// into, in a plain width, a rectangle or a polygon of any shape, and the
// vertical alignment of text inside a polygon.
#include <algorithm>
#include <cmath>
#include <limits>

#include "HX.AdvEditFormatBase.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

// A width format has no height limit; only a polygon (a shaped text box) has a bottom.
constexpr float kNoBottom = std::numeric_limits<float>::max();

}  // namespace

// An index of -1 means that no logical line has been placed yet. The overflow flag has to go with
// the rows: if it stayed set, NextLineCell would skip fitting and treat the first line of the next
// layout as overflowing.
void TaeTextFormatterBase::ClearWrapRows() {
  FFormatWrapRows.clear();
  FLastLogicalLineIndex = -1;
  FWrapOverflowed = false;
}

void TaeTextFormatterBase::SetupWidthFormat(float Width) {
  FFormatPolygonWrap.reset();
  FFormatWidth = Width;
  ClearWrapRows();
}

// The wrap is cloned, so the formatter holds its own object. A null wrap leaves a width of 1 and
// no polygon, which IsRectangularWrap then reports as rectangular. FFormatWidth is the rounded
// width of the outer bounds; margins are taken off only in WrapArea.
void TaeTextFormatterBase::SetupPolygonFormat(const IhxPolygonWrapPtr& PolygonWrap) {
  FFormatPolygonWrap = PolygonWrap ? PolygonWrap->Clone() : nullptr;
  FFormatWidth = FFormatPolygonWrap ? static_cast<float>(Round(FFormatPolygonWrap->GetBounds().Width())) : 1;
  ClearWrapRows();
}

bool TaeTextFormatterBase::IsRectangularWrap() const {
  return !FFormatPolygonWrap || FFormatPolygonWrap->IsNonRotatedRectangle();
}

ThxRectF TaeTextFormatterBase::WrapArea() const {
  if (FFormatPolygonWrap) {
    const ThxRectF b = FFormatPolygonWrap->GetBounds();
    const ThxRectF m = FFormatPolygonWrap->GetMargins();
    return ThxRectF{b.Left + m.Left, b.Top + m.Top, b.Right - m.Right, b.Bottom - m.Bottom};
  }
  return ThxRectF{0, 0, FFormatWidth, kNoBottom};
}

// Throws when nothing has been placed, so callers check for rows first.
TaeFormatWrapCell TaeTextFormatterBase::GetLastWrapCell() const {
  if (FFormatWrapRows.empty() || FFormatWrapRows.back().Cells.empty()) throw Exception("No wrap rows.");
  return FFormatWrapRows.back().Cells.back();
}

// Needs a last row that already holds a cell. CellIndex counts on through the whole layout while
// Column counts within the row, and the row's bounds grow to enclose the new cell.
void TaeTextFormatterBase::AddCellToLastRow(TaeFormatWrapCell& Cell) {
  TaeFormatWrapRow& row = FFormatWrapRows.back();
  const TaeFormatWrapCell& last = row.Cells.back();
  Cell.Column = last.Column + 1;
  Cell.CellIndex = last.CellIndex + 1;
  Cell.Row = last.Row;
  row.Cells.push_back(Cell);
  row.Bounds = ThxRectF{std::min(row.Bounds.Left, Cell.Bounds.Left), std::min(row.Bounds.Top, Cell.Bounds.Top),
                        std::max(row.Bounds.Right, Cell.Bounds.Right), std::max(row.Bounds.Bottom, Cell.Bounds.Bottom)};
}

// Cell is numbered in place before it is copied into the row, so the caller sees its row and index
// too. After rows holding cells 0, 1 and 2, the next row starts with CellIndex 3 and Column 0.
void TaeTextFormatterBase::AddWrapRow(TaeFormatWrapCell& Cell) {
  Cell.Column = 0;
  Cell.Row = static_cast<int32_t>(FFormatWrapRows.size());
  Cell.CellIndex = FFormatWrapRows.empty() ? 0 : FFormatWrapRows.back().Cells.back().CellIndex + 1;
  TaeFormatWrapRow row;
  row.Bounds = Cell.Bounds;
  row.Row = Cell.Row;
  row.Cells.push_back(Cell);
  FFormatWrapRows.push_back(std::move(row));
}

// Binary search that relies on cell indexes rising without gaps from row to row. With rows holding
// cells {0, 1} and {2}, index 2 gives row 1. An index that no row holds gives 0, which can't be
// told apart from a hit in the first row.
int32_t TaeTextFormatterBase::WrapRowOfCellIndex(int32_t CellIndex) const {
  int32_t lo = 0, hi = static_cast<int32_t>(FFormatWrapRows.size()) - 1;
  while (lo <= hi) {
    const int32_t mid = (lo + hi) / 2;
    const auto& cells = FFormatWrapRows[mid].Cells;
    if (cells.empty()) return 0;
    if (CellIndex < cells.front().CellIndex)
      hi = mid - 1;
    else if (CellIndex > cells.back().CellIndex)
      lo = mid + 1;
    else
      return mid;
  }
  return 0;
}

ThxRectF TaeTextFormatterBase::GetWrapRowBounds(int32_t Row) const {
  if (Row < 0 || Row >= static_cast<int32_t>(FFormatWrapRows.size())) return {};
  return FFormatWrapRows[Row].Bounds;
}

ThxRectF TaeTextFormatterBase::GetWrapCellBounds(int32_t Row, int32_t Column) const {
  if (Row < 0 || Row >= static_cast<int32_t>(FFormatWrapRows.size())) return {};
  const auto& cells = FFormatWrapRows[Row].Cells;
  if (Column < 0 || Column >= static_cast<int32_t>(cells.size())) return {};
  return cells[Column].Bounds;
}

// Tries to place a cell at Origin without adding it to a row. A rectangle gives all the width
// right of Origin, clamped at 0 when Origin lies past the right edge; other shapes ask the polygon
// for the next rectangle that fits, which may lie elsewhere.
bool TaeTextFormatterBase::FitWrapCell(ThxPointF Origin, bool AdvanceYByHeight, float Height, float MinWidth,
                                       TaeFormatWrapCell& Cell) {
  const ThxRectF area = WrapArea();
  Cell = TaeFormatWrapCell();
  if (IsRectangularWrap()) {
    Cell.Bounds = ThxRectF{Origin.X, Origin.Y, Origin.X + std::max(0.0f, area.Right - Origin.X), Origin.Y + Height};
    Cell.Z = 0;
  } else {
    int32_t z = -1;
    Cell.Bounds = FFormatPolygonWrap->GetNextFitRect(Origin, Height, MinWidth, z, AdvanceYByHeight, false);
    Cell.Z = z;
  }
  // The bottom limit counts only in WYSIWYG mode. In a plain width the area's bottom is the
  // largest float, so there the width alone decides.
  Cell.RealFits = Cell.Bounds.Width() >= MinWidth &&
                  (FFormatMode != TaeFormatMode::fmWYSIWYG || Cell.Bounds.Bottom <= area.Bottom);
  return Cell.RealFits;
}

// Finds the cell for the next line and adds it to the rows. Every call that returns adds exactly
// one cell, even when the text no longer fits, so each line has a place; the result is false once
// the layout has overflowed.
bool TaeTextFormatterBase::NextLineCell(bool HardBreak, TaeFormatWrapCell& Cell, float SpaceBefore, float MinWidth,
                                        float Height) {
  const ThxRectF area = WrapArea();
  bool accepted = false;
  const bool hadRows = !FFormatWrapRows.empty();
  if (!FWrapOverflowed) {
    if (!hadRows) {
      FitWrapCell(ThxPointF{area.Left, area.Top + FFormatOffsetY}, true, Height, MinWidth, Cell);
      accepted = true;
    } else if (HardBreak || IsRectangularWrap()) {
      const TaeFormatWrapCell last = GetLastWrapCell();
      FitWrapCell(ThxPointF{area.Left, last.Bounds.Bottom + SpaceBefore}, true, Height, MinWidth, Cell);
      accepted = true;
    } else {
      // A soft break in a shaped polygon first tries the space to the right of the last cell, in
      // the same band, and goes down to a new band only when that fails.
      const TaeFormatWrapCell L = GetLastWrapCell();
      bool newRow = false;
      ThxPointF start{area.Left, L.Bounds.Bottom};
      const ThxPointF right{L.Bounds.Right, L.Bounds.Top};
      if (L.Bounds.Height() >= Height) {
        FitWrapCell(right, false, L.Bounds.Height(), MinWidth, Cell);
        if (Cell.Bounds.Width() >= MinWidth && Cell.Bounds.Top == L.Bounds.Top) {
          accepted = true;
        } else {
          newRow = true;
          start = ThxPointF{area.Left, L.Bounds.Bottom};
        }
      } else {
        FitWrapCell(right, false, Height, MinWidth, Cell);
        TaeFormatWrapCell grown;
        // Growing changes the row, so it comes last, after the candidate is known to be wide
        // enough and in the same band. The 0 for MinWidth asks that all present cells, the last
        // one included, still fit at the new height.
        if (Cell.Bounds.Width() >= MinWidth && Cell.Bounds.Top == L.Bounds.Top && GrowLastWrapRow(grown, 0, Height)) {
          accepted = true;
        } else {
          newRow = true;
          start = ThxPointF{area.Left, FFormatWrapRows.back().Bounds.Bottom};
        }
      }
      if (!accepted) {
        FitWrapCell(start, !newRow, Height, MinWidth, Cell);
        accepted = Cell.Bounds.Width() >= MinWidth && Cell.Bounds.Bottom <= area.Bottom;
      }
      if (accepted) {
        const float lastTop = GetLastWrapCell().Bounds.Top;
        // The top edge decides the row: a cell no lower than the last one stands beside it, a
        // lower one opens a new row.
        if (Cell.Bounds.Top <= lastTop)
          AddCellToLastRow(Cell);
        else
          AddWrapRow(Cell);
        return !FWrapOverflowed;
      }
    }
  }
  // A first row that was kept although it did not really fit leaves no place for a second line, so
  // this one overflows.
  if (accepted && FFormatWrapRows.size() == 1 && !FFormatWrapRows[0].Cells.back().RealFits) {
    Cell.RealFits = false;
    accepted = false;
  }
  // The first line in a rectangle is kept even if it is too wide or too tall, so that a small box
  // still shows something. In any other case the cell must really fit.
  bool kept = accepted && (Cell.RealFits || (!hadRows && IsRectangularWrap()));
  if (!kept) {
    if (FWrapOverflowed && hadRows) {
      const TaeFormatWrapCell last = GetLastWrapCell();
      const float top = last.Bounds.Bottom + SpaceBefore;
      Cell.Bounds = ThxRectF{last.Bounds.Left, top, last.Bounds.Right, top + Height};
    } else {
      // The first line that overflows goes 4 units below the polygon, or below the last row in a
      // plain width, and later ones stack under it. With a polygon bottom of 200 and a height of
      // 20 it spans 204 to 224, and the next starts at 224 plus SpaceBefore.
      FWrapOverflowed = true;
      const float bottom = FFormatPolygonWrap ? FFormatPolygonWrap->GetBounds().Bottom
                                              : (hadRows ? FFormatWrapRows.back().Bounds.Bottom : area.Top);
      Cell.Bounds = ThxRectF{area.Left, bottom + 4, area.Right, bottom + 4 + Height};
    }
    Cell.RealFits = false;
    Cell.Z = -1;
  }
  AddWrapRow(Cell);
  return (accepted || kept) && !FWrapOverflowed;
}

// Makes the last row taller when a line needs more height than its cells have. All checks come
// before the first change, so a false result leaves the rows as they were. With MinWidth above 0
// the last cell may be refitted to a new width; with 0 it keeps its width and is checked like the
// others.
bool TaeTextFormatterBase::GrowLastWrapRow(TaeFormatWrapCell& LastCell, float MinWidth, float Height) {
  if (FFormatWrapRows.empty()) return false;
  TaeFormatWrapRow& row = FFormatWrapRows.back();
  LastCell = row.Cells.back();
  if (LastCell.Bounds.Height() >= Height) return true;
  if (FWrapOverflowed || IsRectangularWrap()) {
    const float bottom = FFormatPolygonWrap ? FFormatPolygonWrap->GetBounds().Bottom : kNoBottom;
    // A row that starts inside the shape may not grow past its bottom. One that already starts
    // below it holds overflowed text and may grow freely.
    if (row.Bounds.Top + Height > bottom && row.Bounds.Top <= bottom) return false;
  } else {
    ThxRectF refit = LastCell.Bounds;
    int32_t z = LastCell.Z;
    if (MinWidth > 0) {
      refit = FFormatPolygonWrap->GetNextFitRect(ThxPointF{LastCell.Bounds.Left, LastCell.Bounds.Top}, Height,
                                                 MinWidth, z, true, true);
      // The refit must stay at the same top, since a cell that moved down would no longer belong
      // to this row.
      if (refit.Top != LastCell.Bounds.Top || refit.Width() < MinWidth) return false;
    }
    const size_t earlier = MinWidth > 0 ? row.Cells.size() - 1 : row.Cells.size();
    for (size_t i = 0; i < earlier; ++i) {
      ThxRectF r = row.Cells[i].Bounds;
      r.Bottom = r.Top + Height;
      if (!FFormatPolygonWrap->RectFitsInFill(r, row.Cells[i].Z)) return false;
    }
    if (MinWidth > 0) {
      row.Cells.back().Bounds = refit;
      row.Cells.back().Z = z;
    }
  }
  row.Bounds.Bottom = row.Bounds.Top + Height;
  for (auto& cell : row.Cells) cell.Bounds.Bottom = cell.Bounds.Top + Height;
  row.Bounds.Right = std::max(row.Bounds.Right, row.Cells.back().Bounds.Right);
  LastCell = row.Cells.back();
  return true;
}

// --- vertical alignment in a polygon ------------------------------------------------------------

void TaeTextFormatterBase::LayoutInPolygonWithVAlign() {
  // The first pass at offset 0 gives the height of the block, which the offset depends on.
  const int32_t lines = LayoutLines(0);
  if (FIgnoreAlignment || FPolygonWrapVAlign == TaeVerticalAlign::fvaTop || lines == 0 || !FFormatPolygonWrap) return;
  const ThxRectF area = WrapArea();
  if (FFormatPolygonWrap->IsNonRotatedRectangle()) {
    const ThxRectF block = GetLinesBounds();
    const float room = area.Height() - block.Height();
    // With an area 300 high and a block of 180 the room is 120: centred text moves down 60, bottom
    // text 120. Rounding down keeps the last line from crossing the bottom by a fraction.
    float offset = FPolygonWrapVAlign == TaeVerticalAlign::fvaCenter ? room / 2 : std::floor(room);
    // A block taller than the area has negative room and stays at the top.
    if (!(offset > 0)) offset = 0;
    if (offset != 0) LayoutLines(offset);
    return;
  }
  AlignInPolygonBySearch(area);
}

// Moving text in a shaped polygon changes the width of its lines and so their number, so the
// offset can't be computed from one layout. It is found by bisection, with a full layout for each
// trial.
void TaeTextFormatterBase::AlignInPolygonBySearch(const ThxRectF& Area) {
  const bool centre = FPolygonWrapVAlign == TaeVerticalAlign::fvaCenter;
  const float target = centre ? (Area.Top + Area.Bottom) / 2 : Area.Bottom;
  auto position = [&] {
    const ThxRectF block = GetLinesBounds();
    return centre ? (block.Top + block.Bottom) / 2 : block.Bottom;
  };
  const int32_t firstOverflow = GetOverflowedAmount();
  int32_t O = firstOverflow;
  float best = std::numeric_limits<float>::max(), bestOffset = 0, lastOffset = 0;
  bool found = false;
  for (int pass = 1; pass <= 2; ++pass) {
    // Pass 1 answers more overflow by moving up, pass 2 by moving down. The second is needed when
    // the text overflowed even at offset 0 or pass 1 found no usable offset, as a shape that is
    // narrow at the top may hold more text further down.
    if (pass == 2 && !(firstOverflow > 0 || !found)) break;
    float lo = 0, hi = Area.Height();
    // The search stops at a quarter of a unit: a height of 256 takes at most 10 layouts a pass.
    while (lo <= hi && hi - lo > 0.25f) {
      const float mid = (lo + hi) / 2;
      LayoutLines(mid);
      lastOffset = mid;
      if (GetOverflowedAmount() > O) {
        if (pass == 1)
          hi = mid;
        else
          lo = mid;
      } else {
        // The limit tightens to the least overflow seen, so a later trial that overflows more is
        // refused.
        O = GetOverflowedAmount();
        const float pos = position();
        const float distance = std::fabs(target - pos);
        if (distance < best) {
          best = distance;
          bestOffset = mid;
          found = true;
        }
        if (pos >= target)
          hi = mid;
        else
          lo = mid;
      }
      if (best <= 0.5f) break;
    }
  }
  // The rows and items must be those of the best offset, not of the last trial. If no trial was
  // accepted, this restores the layout at offset 0.
  if (lastOffset != bestOffset) LayoutLines(bestOffset);
}

}  // namespace zv
