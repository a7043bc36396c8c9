// Draws a formatted text of the Windows formatter onto the controls'
// canvas as the rich-edit control shows it: run backgrounds, the selection
// background, tag marks, the glyphs (selected ones in the selection text
// colour), strike-through and underline lines and the waves under
// misspelled words. Glyphs are the font layer's outlines, filled through
// the canvas's painter, so synthetic bold and italic look as the AGG
// renderer draws them.
//
// Only lines meeting the clip rectangle R (client pixels) are drawn; the
// offset is added to every editor coordinate. Hidden items show at a
// quarter strength while the caret's paragraph holds them and not at all
// otherwise. Nothing is drawn for a formatter without items.
#pragma once

#include "HX.AdvEditFormat.h"
#include "HX.Canvas.h"

namespace zv {

struct TaeRenderGDIColors {
  TColor SelectionBackground;
  TColor SelectionText;
  TColor Misspelling;
  TColor TagFill;
  TColor TagBorder;
  TColor SelectedTagFill;
  TColor SelectedTagBorder;
  TColor Background;
};

// The system's highlight colours, pure red waves, the active theme's token
// colours and the canvas brush's colour as background.
void RenderFormattedTextGDIDefault(TaeTextFormatterWin& Formatter, ThxCanvas& Canvas, const TRect& R,
                                   const TPoint& Offset);
void RenderFormattedTextGDI(const TaeRenderGDIColors& Colors, TaeTextFormatterWin& Formatter, ThxCanvas& Canvas,
                            const TRect& R, const TPoint& Offset);

// The first and last logical line drawn for R (moved by OffsetY); false
// when the formatter has no lines.
bool VisibleLineRange(const TaeTextFormatterWin& Formatter, const TRect& R, int OffsetY, int& FirstLine,
                      int& LastLine);

}  // namespace zv
