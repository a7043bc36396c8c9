// A caption button that shows its selection, or the mouse over it, as a
// highlight behind the caption: the theme's selection gradient, a solid fill
// or a rounded border in the selector colours.
//
// The gradient is a 1-pixel-wide bitmap stretched over the button, kept
// while the button's height and the style stay the same. With
// SelectOnMouseOver the button is selected exactly while hot (within the
// selection rules of the button family: only a check button or a group
// member stays selected). Main thread only.
#pragma once

#include <memory>

#include "HXctrl.Button.VCL.h"

namespace zv {

enum ThxHighlightButtonStyle : uint8_t { hbsGradient, hbsSolid, hbsBorder };

class ThxHighlightButton : public ThxCustomButton {
 public:
  explicit ThxHighlightButton(ThxComponent* AOwner);
  ~ThxHighlightButton() override;

  bool HighlightOnMouseOver() const { return FHighlightOnMouseOver; }
  void SetHighlightOnMouseOver(bool V) { FHighlightOnMouseOver = V; }
  ThxHighlightButtonStyle HighlightStyle() const { return FHighlightStyle; }
  void SetHighlightStyle(ThxHighlightButtonStyle V) { SetAndRepaint(FHighlightStyle, V); }
  bool SelectOnMouseOver() const { return FSelectOnMouseOver; }
  void SetSelectOnMouseOver(bool V) { FSelectOnMouseOver = V; }
  // The cached gradient (null before the first highlighted paint).
  const TVCLBitmap* Bitmap() const { return FBitmap.get(); }

  void PaintState(const ThxThemeState& State, bool BackgroundOnly) override;
  void DoTracking(const ThxThemeState& State) override;

 private:
  std::unique_ptr<TVCLBitmap> FBitmap;
  TColor FTextColor = 0;
  bool FHighlightOnMouseOver = false;
  ThxHighlightButtonStyle FHighlightStyle = hbsGradient;
  bool FSelectOnMouseOver = false;
};

}  // namespace zv
