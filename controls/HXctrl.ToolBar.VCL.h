// The strip that holds buttons and other controls in the main window, the
// editors and the dialogs. Its background is a gradient (when it has gradient
// items), else a background picture stretched along the bar, else its
// colour. Six descendants differ only in the theme colour scheme they take
// when the theme changes; the tab bar also lays its custom-aligned tabs side
// by side, full height, TabbedIndent apart (overlapping when negative).
//
// Repainting on a resize follows the gradient: a gradient of horizontal
// bands only repaints everything when the height changes, one of vertical
// bands only when the width changes, any other gradient on every change.
// Main thread only.
#pragma once

#include <memory>

#include "HX.Bitmap.VCL.h"
#include "HX.Gradient.VCL.h"
#include "HX.ThemeColors.VCL.h"
#include "HXctrl.Controls.VCL.h"

namespace zv {

class ThxToolBar : public ThxCustomControl, public IhxThemedBar {
 public:
  explicit ThxToolBar(ThxComponent* AOwner);
  ~ThxToolBar() override;

  void WndProc(TMessage& Message) override;
  void Paint(ThxCanvas& Canvas) override;
  void PaintBackground(ThxCanvas& DC) override;
  uint16_t GetRedrawFlags() override;

  // The background picture (none when empty).
  TVCLBitmap* Background() const { return FBackground.get(); }
  void SetBackground(std::unique_ptr<TVCLBitmap> Value);
  ThxGradientItems& Gradient() { return *FGradient; }
  void SetGradient(const ThxGradientItems& Value) { FGradient->Assign(Value); }
  int TabbedIndent() const { return FTabbedIndent; }
  void SetTabbedIndent(int V);

  // IhxThemedBar: what the theme's bar schemes set.
  ThxGradientItems& BarGradient() override { return *FGradient; }
  ThxBorderColors& BarBorderColors() override { return BorderColors(); }
  void SetBarBorderStyle(ThxBorderStyle Value) override { SetBorderStyleEx(Value); }
  void SetBarColor(TColor Value) override { SetColor(Value); }
  int BarHeight() const override { return Height(); }
  int BarClientHeight() const override { return ClientHeight(); }
  double BarScaleFactor() const override { return ScaledPercent(); }
  void SetBarBackgroundPicture(std::unique_ptr<TVCLBitmap> Picture) override { SetBackground(std::move(Picture)); }

 private:
  std::unique_ptr<TVCLBitmap> FBackground;
  std::unique_ptr<ThxGradientItems> FGradient;
  int FTabbedIndent = 0;
};

// The main window's tool bar; its Tag picks the scheme's style.
class ThxToolBarMain : public ThxToolBar {
 public:
  using ThxToolBar::ThxToolBar;
  void DoThemeChanged() override;
};

class ThxToolBarMini : public ThxToolBar {
 public:
  using ThxToolBar::ThxToolBar;
  void DoThemeChanged() override;
};

// Tabs side by side; its Tag picks the scheme's style.
class ThxTabBar : public ThxToolBar {
 public:
  using ThxToolBar::ThxToolBar;
  void DoThemeChanged() override;
  // A tab goes before another when its left bound (less its left margin) is smaller.
  bool CustomAlignInsertBefore(ThxControl* C1, ThxControl* C2) override;
  void CustomAlignPosition(ThxControl* Control, int& NewLeft, int& NewTop, int& NewWidth, int& NewHeight,
                           TRect& AlignRect) override;
};

class ThxButtonBarMain : public ThxToolBar {
 public:
  using ThxToolBar::ThxToolBar;
  void DoThemeChanged() override;
};

// The child windows' button bar, in the main button bar's scheme.
class ThxButtonBarChild : public ThxToolBar {
 public:
  using ThxToolBar::ThxToolBar;
  void DoThemeChanged() override;
};

class ThxTitleBar : public ThxToolBar {
 public:
  using ThxToolBar::ThxToolBar;
  void DoThemeChanged() override;
};

// Keeps the colours it was given.
class ThxWebBar : public ThxToolBar {
 public:
  using ThxToolBar::ThxToolBar;
  void DoThemeChanged() override {}
};

}  // namespace zv
