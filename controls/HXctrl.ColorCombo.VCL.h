// The face of a colour chooser: a drop-down-list combo that shows the
// selected colour as a swatch, or the words for the automatic colour or no
// colour, or nothing for a mixed selection (grayed). What drops down (a
// colour picker) is left to the owner's OnDropDown. Main thread only.
#pragma once

#include "HXctrl.CustomCombo.VCL.h"

namespace zv {

class ThxColorCombo : public ThxCustomCombo {
 public:
  explicit ThxColorCombo(ThxComponent* AOwner);

  bool IsAuto() const { return FIsAuto; }
  void SetIsAuto(bool Value);
  bool IsGrayed() const { return FIsGrayed; }
  void SetIsGrayed(bool Value);
  TColor SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(TColor Value);

  void DrawContent(ThxCanvas& Canvas, const ThxThemeState& State) override;

 private:
  bool FIsAuto = false;
  bool FIsGrayed = false;
  TColor FSelectedColor = 0;
};

}  // namespace zv
