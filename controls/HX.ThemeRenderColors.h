// The colours the text renderer takes from the program's active theme,
// kept apart from the controls' headers (the renderer's own headers name
// font styles of their own).
#pragma once

#include "HX.Colors.h"

namespace zv {

struct ThxThemeRenderSet {
  TAlphaColor Highlight = 0, HighlightText = 0, Window = 0;
  TAlphaColor TokenFill[2] = {0, 0}, TokenBorder[2] = {0, 0};  // [highlighted]
};
ThxThemeRenderSet ActiveThemeRenderSet();

// Registered and removed by the controls' start-up.
void RegisterThemeRenderColors();
void UnregisterThemeRenderColors();

}  // namespace zv
