// The base of the frames shown in a popup container. While it has no
// parent form the frame keeps its own DPI state (pixels per inch, text
// height, scale factor), set by the container each time it shows the frame
// for a form; with a parent the parent chain's values count. The frame is
// re-themed on every theme refresh through the virtual ThemeChanged. The
// splitter's mouse routing looks through a frame for a bar under it.
// Main thread only.
#pragma once

#include "HX.Controls.h"
#include "HX.DPIHelper.VCL.h"
#include "HX.ThemeColors.VCL.h"

namespace zv {

enum ThxPopupAnchor : uint8_t { paNone, paTopLeft, paTopRight, paBotLeft, paBotRight };

// Implemented by the popup container: the window that holds a popup panel
// and closes it.
class IhxPopupHolder {
 public:
  virtual ~IhxPopupHolder() = default;
  virtual void CloseUp() = 0;
};

class TFrame_BasePopup : public ThxWinControl, public IhxDPIState, public IhxMouseTransparent {
 public:
  explicit TFrame_BasePopup(ThxComponent* AOwner);

  void WndProc(TMessage& Message) override;
  virtual void ThemeChanged() {}
  // How the container anchored the popup.
  virtual void DoOnAlign(ThxPopupAnchor Anchor) {}

  // The container shows the frame for a form of that pixels per inch; a
  // frame with a parent is left alone.
  void DPIChanged(int APixelsPerInch);
  void ChangeScale(int M, int D) override;

  // IhxDPIState: the parent chain's while parented, else the own values.
  int PixelsPerInch() const override;
  double ScaledPercent() const override;
  int TextHeight() const { return FTextHeight; }

  ThxWinControl* PopupPanel() const { return FPopupPanel; }
  void SetPopupPanel(ThxWinControl* Value) { FPopupPanel = Value; }
  // Closes the popup container that holds the frame's popup panel.
  void CloseUp();

 private:
  double FScaledPercent = 1.0;
  int FPixelsPerInch = 96;
  int FLastPixelsPerInch = 96;
  int FTextHeight = 15;
  ThxWinControl* FPopupPanel = nullptr;
  std::unique_ptr<ThxDefaultColorList> FDefaultColorList;
};

}  // namespace zv
