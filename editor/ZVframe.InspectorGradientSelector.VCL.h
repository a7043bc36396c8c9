// The gradient-style picker of the inspector's fill pages: 16 tiles of the
// current gradient's two colours, ids 0 to 15, under the headers
// "Horizontal", "Vertical" and "Diagonal". The caller sets Angle,
// FromColor, ToColor and Mirror to the current gradient and calls Init,
// which draws the tiles (IC_Gradients, one bitmap per id).
//
// Tiles 0 to 7 run from FromColor to ToColor at id x 45 degrees; 8 to 11
// run there and back (mirrored) at (id - 8) x 45; 12 to 15 run back and
// there, starting at ToColor, at (id - 12) x 45. A selection and a preview
// carry the gradient the tile stands for (GradientSelectPayload): the input
// colours, and for -1 the input angle and mirror state. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HX.Colors.h"
#include "ZVframe.BaseInspectorSelector.VCL.h"

namespace zv {

class TVCLBitmap;
class ThxHighlightButton;
class ThxLabel;

using ThxGradientSelectEvent = std::function<void(ThxComponent* Sender, int ID, TColor FromColor, TColor ToColor,
                                                  int Angle, bool Mirror)>;

// What a tile id stands for, given the caller's gradient.
struct ThxGradientSelection {
  TColor FromColor = 0;
  TColor ToColor = 0;
  int Angle = 0;
  bool Mirror = false;
};
ThxGradientSelection GradientSelectPayload(int ID, int Angle, bool Mirror, TColor FromColor, TColor ToColor);

class TFrame_InspectorGradientSelector : public TFrame_BaseInspectorSelector {
 public:
  explicit TFrame_InspectorGradientSelector(ThxComponent* AOwner);
  ~TFrame_InspectorGradientSelector() override;

  // Draws the 16 tiles from the two colours.
  void Init();

  int Angle() const { return FAngle; }
  void SetAngle(int Value) { FAngle = Value; }
  TColor FromColor() const { return FFromColor; }
  void SetFromColor(TColor Value) { FFromColor = Value; }
  TColor ToColor() const { return FToColor; }
  void SetToColor(TColor Value) { FToColor = Value; }
  bool Mirror() const { return FMirror; }
  void SetMirror(bool Value) { FMirror = Value; }

  // Both events carry the tile's gradient (they hide the base's id-only ones).
  ThxGradientSelectEvent OnSelect;
  ThxGradientSelectEvent OnPreview;
  void DoSelect(int ID) override;
  void DoPreview(int ID) override;

  // The tile of an id (null before Init or for another id), and its button.
  TVCLBitmap* Tile(int ID) const;
  ThxHighlightButton* ButtonOf(int ID) const;

  ThxLabel* Label_Horizontal;
  ThxLabel* Label_Vertical;
  ThxLabel* Label_Diagonal;

 private:
  ThxGradientSelection Payload(int ID) const;

  int FAngle = 0;
  TColor FFromColor = 0;
  TColor FToColor = 0xFFFFFF;
  bool FMirror = false;
  std::vector<ThxHighlightButton*> FButtons;
  // IC_Gradients: the tiles by id.
  std::map<int, std::unique_ptr<TVCLBitmap>> IC_Gradients;
};

}  // namespace zv
