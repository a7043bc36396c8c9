// The program's track bar: the system track bar's keys, mouse and range,
// painted entirely by the program in the light or dark theme (a bordered
// gutter and a vector-drawn pointer thumb with a soft shadow), with a sticky
// zero.
//
// Sticky zero: below zero the bar keeps SnapSize extra raw steps in which
// the value reads 0, so that a volume or offset slider snaps to zero; Min
// and Position are read and written through that mapping, the raw values
// are the system control's. A move inside the zone reports no change.
// SnapSize is 10 steps at the bar's scale, and 0 (no zone) until the bar is
// first scaled.
//
// The left and down arrows step back by one, right and up forward (the
// system's vertical bar would go the other way). Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "HX.BorderColors.VCL.h"
#include "HX.ControlState.VCL.h"
#include "HX.Controls.TrackBar.h"
#include "HX.ThemeColors.VCL.h"

namespace zv {

// The thumb's shape drawn anti-aliased into R with per-pixel alpha: a
// rounded rectangle with TBS_BOTH in Style, else a pointer with its point
// at the middle of the bottom (vertical bar: right) edge, facing the other
// way with TBS_TOP. clNone leaves the border or the fill out; Alpha is the
// fill's opacity, the border is opaque. Nothing for an empty rectangle.
void DrawTrackBarThumb(ThxCanvas& Canvas, TColor BorderColor, TColor FillColor, uint32_t Style, float Radius,
                       float LineWidth, const TRect& R, uint8_t Alpha);

class ThxTrackBar : public TTrackBar, public IhxThemedTrackBar {
 public:
  explicit ThxTrackBar(ThxComponent* AOwner);
  ~ThxTrackBar() override;

  void WndProc(TMessage& Message) override;
  void ChangeScale(int M, int D) override;
  void Loaded() override;
  virtual void ThemeChanged();

  // Through the sticky-zero mapping.
  int Min() const;
  void SetMin(int Value);
  int Position() const;
  void SetPosition(int Value);
  // Moves the thumb without a change report.
  int PositionNoChange() const { return Position(); }
  void SetPositionNoChange(int Value);

  int SnapSize() const { return FSnapSize; }
  double ScaledPercent() const { return FScaledPercent; }
  ThxBorderColors& GutterBorderColors() { return *FGutterBorderColors; }
  void SetGutterBorderColors(const ThxBorderColors& Value) { FGutterBorderColors->Assign(Value); }
  ThxControlState& ControlState() { return *FControlState; }

  // The theme's colours (IhxThemedTrackBar). The thumb's border is the
  // colour item's state colour, so the thumb colours are not kept.
  void SetThumbBorderColor(int Side, TColor Color) override {}
  void SetGutterBorderColor(int Side, TColor Color) override { FGutterBorderColors->SetColor(Side, Color); }

  // The rectangles painted: the gutter inside the channel, the thumb less
  // the room of its shadow.
  TRect GutterRect() const;
  TRect PaintThumbRect() const;

 protected:
  void Change() override;
  void PaintWindow(ThxCanvas& Canvas) override;

 private:
  void DrawFrame(ThxCanvas& Canvas);

  int FLastPosition = 0;
  std::unique_ptr<ThxBorderColors> FGutterBorderColors;
  std::unique_ptr<ThxControlState> FControlState;
  double FScaledPercent = 1.0;
  int FSnapSize = 0;
};

}  // namespace zv
