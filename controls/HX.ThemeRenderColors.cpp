/*
 * Answers the text renderer's colour requests from the active theme. The registered object stores
 * no colours but calls ActiveThemeRenderSet for each request, so nothing has to be registered
 * again when the theme changes.
 */
#include "HX.ThemeRenderColors.h"

#include <memory>

#include "HX.AdvEditRenderAgg.h"

namespace zv {
namespace {

class ThemeRenderColors : public IaeRenderThemeColors {
 public:
  TAlphaColor Highlight() override { return ActiveThemeRenderSet().Highlight; }
  TAlphaColor HighlightText() override { return ActiveThemeRenderSet().HighlightText; }
  TAlphaColor Window() override { return ActiveThemeRenderSet().Window; }
  // Any non-zero flag, 2 or -1 included, becomes index 1 of the two-element array.
  TAlphaColor GetTokenFill(int32_t Highlighted) override { return ActiveThemeRenderSet().TokenFill[Highlighted != 0]; }
  TAlphaColor GetTokenBorder(int32_t Highlighted) override {
    return ActiveThemeRenderSet().TokenBorder[Highlighted != 0];
  }
};

}  // namespace

void RegisterThemeRenderColors() { RegisterRenderThemeColors(std::make_shared<ThemeRenderColors>()); }
void UnregisterThemeRenderColors() { RegisterRenderThemeColors(nullptr); }

}  // namespace zv
