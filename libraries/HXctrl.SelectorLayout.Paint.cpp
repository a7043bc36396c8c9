/*
 * Draws one item of the selector. PaintItem fills the background, then draws grid lines and, in
 * the outline layout, tree connectors and expand triangles, and then has the view paint its
 * content. The line and outline steps cut what they drew out of the clip region, so the order
 * matters: later steps cannot paint over them. PaintItem saves the canvas state first and restores
 * it afterwards, which ends those cuts. FBKDstColor and FHighlighted keep the background colour
 * and highlight state chosen for the item painted last.
 */
#include <algorithm>

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include "HX.Gradient.VCL.h"
#include "HX.ThemeColors.h"
#include "HXctrl.BaseSelector.h"
#include "HXctrl.SelectorLayout.h"

namespace zv {

namespace {

// The outline tree's connector lines: RGB 113, 157, 188.
constexpr TColor kOutlineLineColor = 12361073;

TColor ThemeColor(TAlphaColor ThxThemeColorItem::*Member) {
  ThxThemeColorItem* item = ThemeColors().ActiveColorItem();
  return item ? AlphaColorToColorOrNone(item->*Member) : TColor(0);
}

void Line(ThxCanvas& Canvas, int X1, int Y1, int X2, int Y2) {
  Canvas.MoveTo(X1, Y1);
  Canvas.LineTo(X2, Y2);
}

}  // namespace

void ThxSelectorLayout::PaintSelectionBackground(ThxCanvas& Canvas, const TRect& Rect, bool Focused) {
  ThxGradientItems& gradient = Focused ? *FSelectionGradient : *FSelectionGradientInActive;
  // The bottom pixel row stays unfilled: a 20-pixel item gets a 19-pixel fill. With an empty
  // gradient or no height left, the plain selection colour is used.
  const TRect fill(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom - 1);
  if (gradient.Count() == 0 || fill.Height() <= 0) {
    Canvas.Brush.Color = Focused ? FSelectionColor : FSelectionColorInActive;
    Canvas.FillRect(fill);
    FBKDstColor = Canvas.Brush.Color;
    return;
  }
  // The strip is one pixel wide and is stretched across the item, so only the fill height decides
  // which bitmap is asked for.
  if (TVCLBitmap* strip = gradient.GetCachedBitmapVCL(1, fill.Height())) Canvas.StretchDraw(fill, *strip);
  FBKDstColor = gradient.GetAverageColor();
}

void ThxSelectorLayout::PaintLines(ThxCanvas& Canvas, int Index, const TRect& Rect) {
  Canvas.Pen.Color = FLineColor;
  Canvas.Pen.Width = 1;
  Canvas.Pen.Style = psSolid;
  if (FOptions & sloVertLines) {
    bool first = true;
    for (const auto& c : FColumns) {
      if (!c->Visible()) continue;
      if (first) {
        first = false;
        continue;
      }
      // The line sits on the last pixel of the space before the column. With a first column 100
      // wide and Rect.Left 0, the second column's line is at x = 99. The first visible column gets
      // none.
      const int x = Rect.Left + c->Left() - 1;
      Line(Canvas, x, Rect.Top, x, Rect.Bottom);
      Canvas.ExcludeClipRect(TRect(x, Rect.Top, x + 1, Rect.Bottom));
    }
  }
  // The last item has no line beneath it.
  if ((FOptions & sloHorzLines) && Index != ItemCount()) {
    const int y = Rect.Bottom - 1;
    Line(Canvas, Rect.Left, y, Rect.Right, y);
    Canvas.ExcludeClipRect(TRect(Rect.Left, y, Rect.Right, y + 1));
  }
}

// Walks one cell of OutlineWidth per depth level, from 0 to the item's own depth. The cell at that
// depth holds the triangle or the elbow, and the cells before it carry the ancestors' vertical
// lines.
void ThxSelectorLayout::PaintOutline(ThxCanvas& Canvas, int Index, const TRect& Rect, ThxSelectorView* View,
                                     bool NoOutlineButtons, bool Disabled) {
  ThxDataSourceSelector* source = FSelector->DataSource();
  if (!source) return;
  const int o = FSelector->OutlineWidth();
  const int q = o / 4;
  TRect cell(Rect.Left, Rect.Top, Rect.Left + o, Rect.Bottom);
  const int d = source->GetItemDepth(Index);
  ThxSelectorNode* node = source->GetNodeAtIndex(Index);
  const bool lines = FOptions & sloOutlineLines;
  Canvas.Pen.Width = 1;
  if (d == -1 && !NoOutlineButtons && lines && node && node->ChildCount() > 0) {
    Canvas.Pen.Color = kOutlineLineColor;
    // This equals the connector x of the depth 1 cell, so the stub meets the children's lines
    // below. For an outline width of 16, both are at Rect.Left + 24.
    const int x = cell.Left + q + o + 4;
    Line(Canvas, x, (Rect.Top + Rect.Bottom) / 2, x, Rect.Bottom);
  }
  for (int i = 0; i <= d; ++i) {
    int y = cell.Top;
    switch (View->OutlineButtonAlign) {
      case taAlignTop:
        break;
      case taAlignBottom:
        cell.Top = cell.Bottom - FSelector->DefaultHeight();
        y = cell.Top + FSelector->DefaultHeight() / 2 - q;
        break;
      case taVerticalCenter:
        y = cell.Top + cell.Height() / 2 - q;
        break;
    }
    const int l = cell.Left + q + 2;
    if (!NoOutlineButtons && i == d && source->HasButton(Index)) {
      QPainter& p = Canvas.Painter();
      const TPoint org = Canvas.WindowOrg();
      QPolygon tri;
      TColor pen, fill;
      if (source->IsExpanded(Index)) {
        pen = ThemeColor(&ThxThemeColorItem::OutlineIconExpandedPenColor);
        fill = ThemeColor(&ThxThemeColorItem::OutlineIconExpandedFillColor);
        tri << QPoint(l + q + 1, y + 1) << QPoint(l, y + q + 2) << QPoint(l + q + 1, y + q + 2);
      } else {
        pen = ThemeColor(&ThxThemeColorItem::OutlineIconPenColor);
        fill = ThemeColor(&ThxThemeColorItem::OutlineIconFillColor);
        tri << QPoint(l + 1, y) << QPoint(l + q + 1, y + q) << QPoint(l + 1, y + 2 * q);
      }
      p.save();
      // The painter does not apply the canvas's window origin, so it is subtracted here, as Dim
      // does for its rectangle.
      p.translate(-org.X, -org.Y);
      p.setPen(QPen(ToQColor(pen), 1));
      p.setBrush(ToQColor(fill));
      p.drawPolygon(tri);
      p.restore();
    } else if (lines && i > 0) {
      Canvas.Pen.Color = kOutlineLineColor;
      const int x = l + 2;
      const int mid = (cell.Top + cell.Bottom) / 2;
      if (i == d) {
        Line(Canvas, x, cell.Top, x, mid);
        if (!source->IsLastChild(Index)) Line(Canvas, x, mid, x, cell.Bottom);
        Line(Canvas, x, mid, cell.Right + OutlineOverDrawX, mid);
      } else {
        // The item's ancestor at depth i.
        ThxSelectorNode* ancestor = node;
        for (int k = d; ancestor && k > i; --k) ancestor = ancestor->ParentNode();
        if (ancestor && !ancestor->IsLastChild()) Line(Canvas, x, cell.Top, x, cell.Bottom);
      }
    }
    if (Disabled) Dim(Canvas, cell);
    Canvas.ExcludeClipRect(cell);
    cell.Left += o;
    cell.Right += o;
  }
}

void ThxSelectorLayout::Dim(ThxCanvas& Canvas, const TRect& Rect) {
  const int alpha = ThemeColors().InterfaceColor() == icDark ? 180 : 135;
  QPainter& p = Canvas.Painter();
  const TPoint org = Canvas.WindowOrg();
  QColor c = ToQColor(FColor);
  c.setAlpha(alpha);
  p.fillRect(QRect(Rect.Left - org.X, Rect.Top - org.Y, Rect.Width(), Rect.Height()), c);
}

void ThxSelectorLayout::PaintItem(ThxCanvas& Canvas, int Index, const TRect& Rect, ThxSelectorView* View,
                                  bool NoOutlineButtons, bool Disabled) {
  if (!View || !FSelector) return;
  Canvas.Brush.Style = bsSolid;
  // The drag highlight item is drawn in the focused colours even when the selector has no focus.
  const bool focused = FSelector->Focused() || FSelector->InPopupEdit() || FSelector->AlwaysShowFocused() ||
                       Index == FSelector->DragHightlightIndex();
  FHighlighted = FSelector->GetSelected(Index) || Index == FSelector->DragHightlightIndex();
  const int saved = Canvas.SaveDC();
  if (FHighlighted) {
    PaintSelectionBackground(Canvas, Rect, focused);
  } else {
    // Items count from 1, so the alternate colour falls on items 2, 4, 6 and so on; clNone turns
    // it off.
    Canvas.Brush.Color = (ColorAlt != clNone && Index % 2 == 0) ? ColorAlt : FColor;
    Canvas.FillRect(Rect);
    FBKDstColor = Canvas.Brush.Color;
  }
  PaintLines(Canvas, Index, Rect);
  if (FLayoutType == sltOutline) PaintOutline(Canvas, Index, Rect, View, NoOutlineButtons, Disabled);
  View->PrepareItem(Index);
  View->Paint(Canvas, Index, Rect, FHighlighted, focused, 0);
  View->Paint(Canvas, Index, Rect, FHighlighted, focused, 1);
  Canvas.RestoreDC(saved);
  // Drawn after RestoreDC, so the veil also covers the grid lines that were cut from the clip.
  if (Disabled) Dim(Canvas, Rect);
}

}  // namespace zv
