// Dialogs and popups as the window-placement store sees them: a form (its
// bounds, always in the normal state, scaled as the form is), and a popup
// frame, of which only the size is kept (the popup places itself under its
// button each time). Both only adapt; they own nothing.
#pragma once

#include "HX.Geometry.h"
#include "ZV.OptionsBase.h"

namespace zv {

class ThxForm;
class ThxWinControl;

class TzvFormPlacement : public IzvPlacedWindow {
 public:
  explicit TzvFormPlacement(ThxForm& Form) : FForm(Form) {}
  TRect GetNormalRect() const override;
  void SetNormalRect(const TRect& Rect) override;
  TWindowState GetWindowState() const override { return wsNormal; }
  void SetWindowState(TWindowState) override {}
  TRect GetBoundsRect() const override;
  void SetBoundsRect(const TRect& Rect) override;
  void BringToTop() override;
  double GetScaleFactor() const override;

 private:
  ThxForm& FForm;
};

class TzvFramePlacement : public IzvPlacedWindow {
 public:
  explicit TzvFramePlacement(ThxWinControl& Frame) : FFrame(Frame) {}
  TRect GetNormalRect() const override { return GetBoundsRect(); }
  void SetNormalRect(const TRect& Rect) override { SetBoundsRect(Rect); }
  TWindowState GetWindowState() const override { return wsNormal; }
  void SetWindowState(TWindowState) override {}
  TRect GetBoundsRect() const override;
  // Only the width and height are taken.
  void SetBoundsRect(const TRect& Rect) override;
  void BringToTop() override {}
  double GetScaleFactor() const override { return 1.0; }

 private:
  ThxWinControl& FFrame;
};

}  // namespace zv
