// A slider drawn entirely from pictures, for skinned surfaces such as a
// transport bar: the track picture over the whole bar, the selection
// picture over the filled part (from the start to the position, or only over
// the marked range StartPos to EndPos), and the slider picture of the
// state (normal, hot while the cursor is on the slider, pressed, disabled).
//
// Geometry: the slider is as wide as its Normal picture at the bar's
// height; it travels over the width less Indent at both ends and less its
// own width. A bar whose range is empty (Min = Max) or whose slider leaves
// no travel keeps the slider at Indent and maps every point to Min.
//
// A press sets the position from the point and reports it (also when it
// did not change), and so does every move while the button is down. The
// slider is hot while the cursor is on it; the hot-tracking base re-checks
// that every 500 ms, so a cursor that left without a leave message is
// noticed. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "HX.PictureHelper.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.Controls.VCL.h"

namespace zv {

class ThxImageTrackBar : public ThxCustomControlState {
 public:
  explicit ThxImageTrackBar(ThxComponent* AOwner);
  ~ThxImageTrackBar() override;

  void WndProc(TMessage& Message) override;
  void Loaded() override;
  void Paint(ThxCanvas& Canvas) override;

  int Min() const { return FMin; }
  void SetMin(int V);
  int Max() const { return FMax; }
  void SetMax(int V);
  int Position() const { return FPosition; }
  // Ignored outside [Min, Max].
  void SetPosition(int V);
  int StartPos() const { return FStartPos; }
  void SetStartPos(int V);
  int EndPos() const { return FEndPos; }
  void SetEndPos(int V);
  bool DrawSelection() const { return FDrawSelection; }
  void SetDrawSelection(bool V);
  int Indent() const { return FIndent; }
  void SetIndent(int V);
  ThxButtonPictures& PictureSlider() { return *FPictureSlider; }
  void SetPictureSlider(const ThxButtonPictures& V) { FPictureSlider->Assign(V); }
  ThxPictureHelper& PictureTrackBar() { return *FPictureTrackBar; }
  void SetPictureTrackBar(const ThxPictureHelper& V) { FPictureTrackBar->Assign(V); }
  ThxPictureHelper& PictureTrackBarSel() { return *FPictureTrackBarSel; }
  void SetPictureTrackBarSel(const ThxPictureHelper& V) { FPictureTrackBarSel->Assign(V); }
  bool Dragging() const { return FDragging; }

  // The slider's width, its travel, its left edge for a value, and the
  // value under a client X.
  int SliderWidth();
  int Travel();
  int SliderLeft(int Value);
  int ValueAt(int X);
  // Whether a client X lies on the slider's hot zone.
  bool OverSlider(int X);
  bool WantHotTracking(const TPoint& P) override { return OverSlider(P.X); }

  std::function<void(ThxControl* Sender)> OnChange;

 private:
  void PicturesChanged();
  void SetPositionFromX(int X);
  void DoChange();
  // Travel x (Value - Min) / (Max - Min), or 0 without range or travel.
  double Offset(int Value);

  bool FDragging = false;
  bool FDrawSelection = false;
  std::unique_ptr<ThxButtonPictures> FPictureSlider;
  std::unique_ptr<ThxPictureHelper> FPictureTrackBar;
  std::unique_ptr<ThxPictureHelper> FPictureTrackBarSel;
  int FIndent = 0;
  int FMin = 0;
  int FMax = 100;
  int FPosition = 0;
  int FStartPos = 0;
  int FEndPos = 0;
};

}  // namespace zv
