// The live output's preview in the main window: the output preview frame
// (TFrame_PreviewOuput) with a title and a transport bar below the picture,
// or beside it when the frame is too low (LayoutPreviewAndControls). The bar
// drives the display control that receives the preview's mouse input
// (PresentationWinControls) and is a fold-back bar when the previewed
// output is the fold-back output.
//
// Guarantees:
// - Every change of readiness, visibility, frame, mode and bounds brings
//   the picture up to date (UpdateThumbnailPreviewProps of the base).
// - An output size with a side of 0 or less lays out as 640 x 480.
// - FrameConstrainedResize answers the minimum size the host's sizer must
//   keep: SnapHeight high and as wide as the output's aspect asks, plus the
//   bar's minimum width when the bar sits beside the picture.
// - Main thread only.
#pragma once

#include <functional>
#include <string>

#include "ZVframe.PreviewOutput.VCL.h"

namespace zv {

class ThxLabel;
class ThxPanel;
class TFrame_VideoControls;

class TFrame_LivePreview : public TFrame_PreviewOuput {
 public:
  explicit TFrame_LivePreview(ThxComponent* AOwner);
  ~TFrame_LivePreview() override;

  std::u16string Title() const;
  void SetTitle(const std::u16string& Value);
  int SnapHeight() const;
  // The bar sits beside the picture (the last layout's answer).
  bool SideBySide() const { return FSideBySide; }

  void Refresh() override;
  void SetFocusedControl(ThxWinControl* Value) override;
  // The sizer's limits: MinWidth and MinHeight get the frame's minimum.
  void FrameConstrainedResize(int& MinWidth, int& MinHeight, int& MaxWidth, int& MaxHeight);

  std::function<void()> OnTypeChange;

  TFrame_VideoControls* Frame_VideoControls = nullptr;
  ThxPanel* Panel_Title = nullptr;
  ThxLabel* Label_Title = nullptr;

 protected:
  void ApplyReady(bool Value) override;
  void ApplyFrameLiveOutput(TFrame_LiveOutput* Value) override;
  void ApplyPresentationWinControls(ThxPresentationWin* Value) override;

 private:
  bool FSideBySide = false;
  bool FInRefresh = false;
};

}  // namespace zv
