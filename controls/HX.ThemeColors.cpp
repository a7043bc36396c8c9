/*
 * Holds the single theme colour object and copies the active item's render colours into a set,
 * which has to be fetched again after a theme change.
 */
#include "HX.ThemeColors.h"

#include "HX.ThemeRenderColors.h"

namespace zv {

ThxThemeColors& ThemeColors() {
  static ThxThemeColors instance;
  return instance;
}

ThxThemeRenderSet ActiveThemeRenderSet() {
  const ThxThemeColorItem& item = *ThemeColors().ActiveColorItem();
  ThxThemeRenderSet set;
  set.Highlight = item.Highlight;
  set.HighlightText = item.HighlightText;
  set.Window = item.Window;
  for (int h = 0; h < 2; ++h) {
    set.TokenFill[h] = item.GetTokenFill(h != 0);
    set.TokenBorder[h] = item.GetTokenBorder(h != 0);
  }
  return set;
}

}  // namespace zv
