/*
 * Paints the formatter's items in passes over a range of lines: run backgrounds, selection cells,
 * tag boxes, glyphs with their lines, and misspelling waves. The order matters, because each pass
 * paints over the ones before it. VisibleLineRange picks the lines once, and the passes share that
 * range together with one inclusive pair of selected character positions. SelectionOf sorts each
 * item into unselected, partly or fully selected, and SelectedGlyphs refines the partly selected
 * ones to single glyphs. Glyph outlines are turned into painter paths, so the canvas's painter
 * does the filling.
 */
#include "HX.AdvEditRenderGDI.h"

#include <QPainterPath>

#include <algorithm>
#include <vector>

#include "HX.AdvEditFormattedItem.h"
#include "HX.Bitmap.VCL.h"
#include "HX.SysUtils.h"
#include "HX.ThemeColors.h"

namespace zv {

namespace {

// Per channel: background + a x (colour - background) / 256.
TColor AtOpacity(TColor Color, TColor Background, int Opacity) {
  // Full opacity returns the colour as given, without resolving it through ColorToRGB. Below that
  // each channel is mixed separately: black on white at opacity 63 gives 255 + 63 * (0 - 255) /
  // 256 = 193, since the integer division truncates -62.75 to -62.
  if (Opacity >= 256) return Color;
  TColor c = ColorToRGB(Color), b = ColorToRGB(Background), out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    int cc = (c >> shift) & 0xFF, bb = (b >> shift) & 0xFF;
    int v = bb + Opacity * (cc - bb) / 256;
    out |= static_cast<TColor>(std::clamp(v, 0, 255)) << shift;
  }
  return out;
}

bool Drawable(const IaeFormattedItem& Item) {
  return !Item.GetInvisible() && !Item.GetNoRenderEndingWhitespace() && !Item.GetEmptyParagraph();
}

int ItemOpacity(const IaeFormattedItem& Item, int ActivePara) {
  // An ordinary item gets 255. A hidden one gets 63, about a quarter, while its paragraph is the
  // active one, and otherwise 0, which makes the glyph pass skip it.
  if (Item.GetVisibleWithoutCaret()) return 255;
  return Item.GetParagraphIndex() == ActivePara ? 63 : 0;
}

enum class TSelected { None, Part, Full };

// Both ranges include their last position, and First = -1 means no selection. For an item at 10 to
// 14, a selection 5 to 20 is Full, 12 to 20 is Part because it starts inside, and 15 to 20 is
// None. Full is tested first, so a selection that exactly matches the item does not count as Part.
TSelected SelectionOf(const IaeFormattedItem& Item, int First, int Last) {
  if (First < 0 || Last < First) return TSelected::None;
  int a, b;
  Item.GetTextDataPosition1(a, b);
  if (b < a) return TSelected::None;
  if (First <= a && b <= Last) return TSelected::Full;
  if ((First >= a && First <= b) || (Last >= a && Last <= b)) return TSelected::Part;
  return TSelected::None;
}

// Which glyphs carry a selected character (through the cluster map).
std::vector<bool> SelectedGlyphs(IaeFormattedItemWin& Item, int First, int Last) {
  TaeFormatterItemData& d = *Item.Data();
  std::vector<bool> selected(d.Glyphs.size(), false);
  for (size_t c = 0; c < d.Text.size(); ++c) {
    int pos = d.OffsetInText + static_cast<int>(c);
    if (pos < First || pos > Last) continue;
    // Several characters can share one glyph, as in a ligature: with Clust = {0, 0, 1}, selecting
    // only character 1 marks glyph 0. A character past the end of the map falls back to its own
    // index.
    size_t g = c < d.Clust.size() ? d.Clust[c] : c;
    if (g < selected.size()) selected[g] = true;
  }
  return selected;
}

// The x distance from the item's left edge to the glyph, found by summing the advances in glyph
// order.
int GlyphAdvanceBefore(const TaeFormatterItemData& d, size_t Glyph) {
  int x = 0;
  for (size_t i = 0; i < Glyph && i < d.AdvanceWidths.size(); ++i) x += d.AdvanceWidths[i];
  return x;
}

QPainterPath ToQPath(TaeAggPath& Path, double DX, double DY) {
  QPainterPath out;
  // Winding fill keeps overlapping contours that run the same way solid, where odd-even filling
  // would leave a hole in the overlap.
  out.setFillRule(Qt::WindingFill);
  Path.rewind(0);
  double x, y;
  unsigned cmd;
  double pts[6];
  int pending = 0;
  unsigned curve = 0;
  while (!agg::is_stop(cmd = Path.vertex(&x, &y))) {
    x += DX;
    y += DY;
    if (agg::is_move_to(cmd)) {
      out.moveTo(x, y);
    } else if (agg::is_vertex(cmd)) {
      unsigned kind = cmd & agg::path_cmd_mask;
      // AGG delivers a curve as consecutive vertices that carry the same command: two for a
      // quadratic (control, end), three for a cubic (two controls, end). They are collected in pts
      // and emitted once the set is complete, and the curve's start is the path's current point.
      if (kind == agg::path_cmd_curve3 || kind == agg::path_cmd_curve4) {
        curve = kind;
        pts[pending * 2] = x;
        pts[pending * 2 + 1] = y;
        ++pending;
        if (curve == agg::path_cmd_curve3 && pending == 2) {
          out.quadTo(pts[0], pts[1], pts[2], pts[3]);
          pending = 0;
        } else if (curve == agg::path_cmd_curve4 && pending == 3) {
          out.cubicTo(pts[0], pts[1], pts[2], pts[3], pts[4], pts[5]);
          pending = 0;
        }
      } else {
        out.lineTo(x, y);
      }
    } else if (agg::is_end_poly(cmd) && agg::is_closed(cmd)) {
      out.closeSubpath();
    }
  }
  return out;
}

QColor QtColor(TColor C) { return ToQColor(C); }

void FillCell(ThxCanvas& Canvas, const QRectF& Rect, TColor Color) {
  Canvas.Painter().fillRect(Rect, QtColor(Color));
}

// One item's glyphs, each shown or left out by Pick, in Color.
void DrawGlyphs(ThxCanvas& Canvas, IaeFormattedItemVectorAGG& Vector, const TPoint& Offset, TColor Color,
                const std::vector<bool>* Pick, bool PickValue) {
  TaeAggPathList paths;
  Vector.CopyRunGlyphPathsAgg(paths, true);
  QPainter& p = Canvas.Painter();
  // The saved state keeps the antialiasing, pen and brush set here from reaching later drawing on
  // the same painter.
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(QtColor(Color));
  for (size_t g = 0; g < paths.size(); ++g) {
    // Without Pick every glyph is drawn. With it, a glyph beyond the mask's end is left out
    // whatever PickValue is.
    if (Pick && (g >= Pick->size() || (*Pick)[g] != PickValue)) continue;
    if (paths[g]) p.drawPath(ToQPath(*paths[g], Offset.X, Offset.Y));
  }
  p.restore();
}

// Y is the middle of the line, not its top: Width 3 at Y 100 fills rows 99 to 101. A zero or
// negative width or length draws nothing.
void DrawHorizontalLine(ThxCanvas& Canvas, TColor Color, int Width, int X, int Y, int Length) {
  if (Width <= 0 || Length <= 0) return;
  // A GDI pen of width w is centred on the line.
  Canvas.Painter().fillRect(QRect(X, Y - Width / 2, Length, Width), QtColor(Color));
}

// The box of one tag on one line, grown item by item. LastSelected holds the state of the item
// added last, so that item alone decides the box's colours.
struct TTagRun {
  QRectF Bounds;
  bool AnyVisible = false;
  bool LastSelected = false;
};

}  // namespace

bool VisibleLineRange(const TaeTextFormatterWin& Formatter, const TRect& R, int OffsetY, int& FirstLine,
                      int& LastLine) {
  const auto& lines = Formatter.Lines();
  if (lines.empty()) return false;
  const int n = static_cast<int>(lines.size());
  auto top = [&](int i) { return lines[i].Bounds.Top + OffsetY; };
  auto bottom = [&](int i) { return lines[i].Bounds.Bottom + OffsetY; };
  FirstLine = 0;
  for (int i = 0; i < n; ++i)
    if (bottom(i) < R.Top) FirstLine = i;
  int run = 0;
  while (run < n && bottom(run) < R.Top) ++run;
  // If every line ends above R, FirstLine is already n - 1, and the range becomes just the last
  // line.
  if (run >= n) {
    LastLine = n - 1;
    return true;
  }
  if (top(run) >= R.Bottom) {
    LastLine = n - 1;
    return true;
  }
  LastLine = run;
  while (LastLine + 1 < n && top(LastLine + 1) < R.Bottom) ++LastLine;
  return true;
}

void RenderFormattedTextGDIDefault(TaeTextFormatterWin& Formatter, ThxCanvas& Canvas, const TRect& R,
                                   const TPoint& Offset) {
  TaeRenderGDIColors colors{};
  colors.SelectionBackground = SystemColor(COLOR_HIGHLIGHT);
  colors.SelectionText = SystemColor(COLOR_HIGHLIGHTTEXT);
  colors.Misspelling = 255;
  ThxThemeColorItem* theme = ThemeColors().ActiveColorItem();
  // A theme colour may come back as clNone, which the tag pass turns into a fully transparent fill
  // or border.
  auto fromTheme = [](TAlphaColor c) { return AlphaColorToColorOrNone(c); };
  colors.TagFill = theme ? fromTheme(theme->GetTokenFill(false)) : 0xF0F0F0;
  colors.TagBorder = theme ? fromTheme(theme->GetTokenBorder(false)) : 0x646464;
  colors.SelectedTagFill = theme ? fromTheme(theme->GetTokenFill(true)) : SystemColor(COLOR_HIGHLIGHT);
  colors.SelectedTagBorder = theme ? fromTheme(theme->GetTokenBorder(true)) : clNone;
  // Text drawn at reduced opacity is blended towards this colour rather than towards the pixels on
  // the canvas, so the brush must hold the real background colour when this is called.
  colors.Background = Canvas.Brush.Color;
  RenderFormattedTextGDI(colors, Formatter, Canvas, R, Offset);
}

void RenderFormattedTextGDI(const TaeRenderGDIColors& Colors, TaeTextFormatterWin& Formatter, ThxCanvas& Canvas,
                            const TRect& R, const TPoint& Offset) {
  if (!Formatter.Formatted() || Formatter.FormattedEditItems().empty()) return;
  int firstLine = 0, lastLine = -1;
  if (!VisibleLineRange(Formatter, R, Offset.Y, firstLine, lastLine)) return;
  const auto& lines = Formatter.FormattedLogicalLines();
  // The range was counted on Lines(), but the passes index FormattedLogicalLines(). The clamp
  // keeps them inside the second list if it is shorter.
  lastLine = std::min(lastLine, static_cast<int>(lines.size()) - 1);
  int selFirst = -1, selLast = -1;
  Formatter.GetSelectionCharsForRenderer(selFirst, selLast);
  const int activePara = Formatter.ActiveParaIndex();
  const TColor background = Colors.Background;
  auto onVisibleLine = [&](const IaeFormattedItem& item) {
    return item.GetLineIndex() >= firstLine && item.GetLineIndex() <= lastLine;
  };

  Canvas.Brush.Style = bsSolid;
  // Run backgrounds.
  for (int l = firstLine; l <= lastLine; ++l)
    for (const auto& item : lines[l]) {
      const TaeTextAttributes* a = item->GetRenderAttributes();
      if (!a || item->GetInvisible() || a->BGColor() == clNone) continue;
      FillCell(Canvas,
               QRectF(item->GetLeft() + Offset.X, item->GetTop() + Offset.Y, item->GetWidth(), item->GetHeight()),
               a->BGColor());
    }

  // Selection background.
  for (int l = firstLine; l <= lastLine; ++l)
    for (const auto& item : lines[l]) {
      if (!Drawable(*item)) continue;
      // Tag items show their selection through the colours of their box, and line breaks get no
      // selection cell.
      if (item->GetImmutableType() == TaeTextRunImmutableType::itTagText || item->GetIsLineBreak()) continue;
      TSelected sel = SelectionOf(*item, selFirst, selLast);
      if (sel == TSelected::None) continue;
      const float lineTop = item->GetLineTop(), lineHeight = item->GetLinePixelHeight();
      float left = 0, right = 0;
      if (sel == TSelected::Full) {
        right = item->GetWidth();
      } else {
        // A partly selected item gets one cell, from the leftmost to the rightmost edge of its
        // selected glyphs. With advances 10, 8 and 12 and only glyph 1 selected, left is 10 and
        // right is 18.
        std::vector<bool> glyphs = SelectedGlyphs(*item, selFirst, selLast);
        const TaeFormatterItemData& d = *item->Data();
        bool any = false;
        for (size_t g = 0; g < glyphs.size(); ++g) {
          if (!glyphs[g]) continue;
          float x0 = static_cast<float>(GlyphAdvanceBefore(d, g));
          float x1 = x0 + (g < d.AdvanceWidths.size() ? d.AdvanceWidths[g] : 0);
          left = any ? std::min(left, x0) : x0;
          right = any ? std::max(right, x1) : x1;
          any = true;
        }
        if (!any) continue;
      }
      // The cell takes the height of the line, not of the item, so runs of different font sizes
      // get an even band. It is one pixel wider on each side, which makes the cells of touching
      // items overlap instead of leaving a seam.
      QRectF cell(item->GetLeft() + left - 1 + Offset.X, lineTop + Offset.Y, right - left + 2, lineHeight);
      FillCell(Canvas, cell, Colors.SelectionBackground);
    }

  // Tag marks: one rounded rectangle per tag and line.
  {
    std::vector<TTagRun> runs;
    const IaeFormattedItemWin* prev = nullptr;
    // This walks every item rather than just the visible lines, and the visibility test comes
    // later, per run. Items join a run while tag GUID and line stay the same, so a tag wrapped
    // over two lines gets two boxes.
    for (const auto& entry : Formatter.FormattedEditItems()) {
      auto* item = entry.get();
      bool isTag = Drawable(*item) && item->GetImmutableType() == TaeTextRunImmutableType::itTagText;
      if (!isTag) {
        // Forgetting the previous item ends the run, so tag items with other content between them
        // are not joined even when their GUIDs match.
        prev = nullptr;
        continue;
      }
      ThxRectF b = item->GetLayoutBoundsPadded();
      QRectF r(b.Left, b.Top, b.Right - b.Left, b.Bottom - b.Top);
      bool continues = prev && prev->GetImmutableGUID() == item->GetImmutableGUID() &&
                       prev->GetLineIndex() == item->GetLineIndex();
      if (!continues) runs.push_back(TTagRun{r, false, false});
      else runs.back().Bounds = runs.back().Bounds.united(r);
      runs.back().AnyVisible = runs.back().AnyVisible || onVisibleLine(*item);
      runs.back().LastSelected = SelectionOf(*item, selFirst, selLast) == TSelected::Full;
      prev = item;
    }
    for (const TTagRun& run : runs) {
      if (!run.AnyVisible) continue;
      QRectF r = run.Bounds.translated(Offset.X, Offset.Y);
      ThxRect rect{static_cast<int32_t>(Round(r.left())), static_cast<int32_t>(Round(r.top())),
                   static_cast<int32_t>(Round(r.right())), static_cast<int32_t>(Round(r.bottom())) + 1};
      TColor fill = run.LastSelected ? Colors.SelectedTagFill : Colors.TagFill;
      TColor border = run.LastSelected ? Colors.SelectedTagBorder : Colors.TagBorder;
      auto alpha = [](TColor c) { return c == clNone ? TAlphaColor(0) : ColorToOpaqueAlphaColor(c); };
      // The corner radius is a third of the box height by integer division: a height of 20 gives
      // 6.
      DrawRectangleOnCanvas(Canvas.Painter(), alpha(border), alpha(fill),
                            static_cast<float>((rect.Bottom - rect.Top) / 3), 1.0f, rect);
    }
  }

  // Glyphs and their lines.
  for (int l = firstLine; l <= lastLine; ++l)
    for (const auto& item : lines[l]) {
      if (!Drawable(*item)) continue;
      int opacity = ItemOpacity(*item, activePara);
      if (opacity <= 0) continue;
      // Items without AGG outlines are skipped entirely, including their underline and
      // strikethrough.
      auto* vector = dynamic_cast<IaeFormattedItemVectorAGG*>(item.get());
      const TaeTextAttributes* a = item->GetRenderAttributes();
      if (!vector || !a) continue;
      // The formatter's run colour: its owner may colour runs by their paragraph.
      TColor runColor = AtOpacity(Formatter.GetRunRenderTextColor(*item), background, opacity);
      TSelected sel = SelectionOf(*item, selFirst, selLast);
      if (sel == TSelected::None) {
        DrawGlyphs(Canvas, *vector, Offset, runColor, nullptr, false);
      } else if (sel == TSelected::Full) {
        // Fully selected text takes the selection colour at full strength, even when the item is a
        // hidden one shown faintly.
        DrawGlyphs(Canvas, *vector, Offset, Colors.SelectionText, nullptr, false);
      } else {
        // Two draws with the same mask and opposite pick values paint each glyph once, in either
        // the run colour or the selection colour.
        std::vector<bool> glyphs = SelectedGlyphs(*item, selFirst, selLast);
        DrawGlyphs(Canvas, *vector, Offset, runColor, &glyphs, false);
        DrawGlyphs(Canvas, *vector, Offset, Colors.SelectionText, &glyphs, true);
      }
      // Strikethrough is measured upwards from the layout origin and underline downwards. Both
      // keep the run colour even where the glyphs are selected.
      ThxPointF origin = item->GetLayoutOrigin();
      int ox = static_cast<int>(Round(origin.X)) + Offset.X, oy = static_cast<int>(Round(origin.Y)) + Offset.Y;
      int length = static_cast<int>(Round(item->GetWidth()));
      if (a->IsStrikethrough())
        DrawHorizontalLine(Canvas, runColor, static_cast<int>(Round(item->StrikethroughSize())), ox,
                           oy - static_cast<int>(Round(item->StrikethroughPosition())), length);
      if (a->IsUnderline())
        DrawHorizontalLine(Canvas, runColor, static_cast<int>(Round(item->UnderscoreSize())), ox,
                           oy + static_cast<int>(Round(item->UnderscorePosition())), length);
    }

  // Misspelling waves, only inside R.
  QPainter& p = Canvas.Painter();
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  // Intersecting only narrows a clip already set on the painter. The restore below removes it
  // again.
  p.setClipRect(ToQRect(R), Qt::IntersectClip);
  QColor wave = QtColor(Colors.Misspelling);
  for (int l = firstLine; l <= lastLine; ++l)
    for (const auto& item : lines[l]) {
      const TaeTextAttributes* a = item->GetRenderAttributes();
      // A negative Misspelled() means the run carries no misspelling mark.
      if (!a || item->GetInvisible() || item->GetNoRenderEndingWhitespace() || a->Misspelled() < 0) continue;
      int x0 = static_cast<int>(Round(item->GetLeft())) + Offset.X;
      int x1 = x0 + static_cast<int>(Round(item->GetWidth())) - 1;
      int y = static_cast<int>(Round(item->GetLineTop() + item->GetLineBaseline())) + Offset.Y;
      // The wave alternates on the absolute x: even columns at y, odd ones at y + 1. Repainting
      // only part of a word therefore continues the pattern without a jump. Limiting x to R also
      // avoids stepping through columns outside it.
      for (int x = std::max(x0, R.Left); x <= std::min(x1, R.Right - 1); ++x)
        p.fillRect(QRect(x, y + ((x & 1) ? 1 : 0), 1, 1), wave);
    }
  p.restore();
}

}  // namespace zv
