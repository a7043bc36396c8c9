// The small picture of one output shown inside other windows: the main
// window's live preview, the editors' and the options window's previews, and
// the floating picture of the live output on the fold-back and alternate
// outputs. The frame shows the picture of an output frame (TFrame_LiveOutput)
// and hands mouse input on the picture, scaled, to the output's display
// control.
//
// On Linux there are no window thumbnails (X has no desktop composition in
// the sense the program means), so the picture always comes from the
// paint-buffer window DirectXOutput, whose buffer the output's renderer fills
// with every frame; the composition thumbnails are never registered and
// UpdateDwmThumbnail answers -1. In fold-back mode, which has no paint-buffer
// fallback, nothing is shown.
//
// The frame remembers which paint buffer it gave which renderer. When either
// is new (the preview window was made again, or the output's display control
// was de-initialised and initialised again) the old entry is given back where
// it still exists and the new buffer is added, so the picture is always fed;
// a renderer that has forgotten the buffer gets it again.
//
// The output is laid out centred in Panel_PreviewOutput, Border pixels
// inside it and with the output's aspect. Main thread only; the picture is
// painted on the paint buffer's own thread.
#pragma once

#include <cstdint>
#include <memory>

#include "HX.Geometry.h"
#include "HX.PaintBuffer.h"
#include "HXframe.Base.VCL.h"
#include "ZV.Presentations.Resources.h"

namespace zv {

class ThxPanel;
class ThxPresentationWin;
class ThxPresentationsRenderer;
class ThxPreviewWin;
class ThxToolBar;
class TFrame_LiveOutput;

// A desktop-composition thumbnail; never registered on X (always 0).
using ThxDwmThumbnail = uintptr_t;

// Places one composition thumbnail of Control's window on Panel: -1 when
// there is none (always on X, where the thumbnail is dropped), 0 when placed,
// 1 when hidden or left as it was.
int UpdateDwmThumbnail(ThxDwmThumbnail& Thumbnail, ThxWinControl* Panel, ThxWinControl* Control,
                       bool ClipToVisible, const TRect& SourceRect);

class TFrame_PreviewOuput : public TFrame_Base {
 public:
  explicit TFrame_PreviewOuput(ThxComponent* AOwner);
  ~TFrame_PreviewOuput() override;

  void Loaded() override;
  void Notification(ThxComponent* AComponent, TOperation Operation) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void ThemeChanged() override;

  // Nested; the last unlock brings the picture up to date once.
  void LockPreview();
  void UnLockPreview();

  int Border() const { return FBorder; }
  void SetBorder(int Value);
  const TRect& OutputSize() const { return FOutputSize; }
  void SetOutputSize(const TRect& Value);
  bool PreviewVisible() const { return FPreviewVisible; }
  void SetPreviewVisible(bool Value);
  TFrame_LiveOutput* FrameLiveOutput() const { return FFrameLiveOutput; }
  void SetFrameLiveOutput(TFrame_LiveOutput* Value);
  ThxPresentationWin* PresentationWinControls() const { return FPresentationWinControls; }
  void SetPresentationWinControls(ThxPresentationWin* Value);
  bool FoldBackMode() const { return FFoldBackMode; }
  void SetFoldBackMode(bool Value);
  ThxWinControl* FocusedControl() const { return FFocusedControl; }
  virtual void SetFocusedControl(ThxWinControl* Value);
  bool Ready() const { return FReady; }
  void SetReady(bool Value);
  // The paint buffer is in the output renderer's preview list.
  bool PreviewSet() const { return FPreviewSet; }
  // The cursor Panel_Output shows, as the display control handed it back.
  ThxCursor PanelCursor() const { return FPanelCursor; }

  // Lays Panel_Output out for the output size inside the border.
  virtual void Refresh();
  // The floating picture on an output: Panel_PreviewOutput takes Rect, and
  // the thumbnail panel DWMOuput the part of Panel_Output inside the margins
  // (left, top, right, bottom widths of DWMMargins).
  void SetFloatingPosition(const TRect& Rect, const TRect& DWMMargins);
  // The central step: which way the picture is shown, run on every change of
  // readiness, visibility, frame, mode and bounds, and when the output asks.
  void UpdateThumbnailPreviewProps();
  // The mouse on the picture (Kind 0 down, 1 move, 2 up) at the output's
  // display control (or PresentationWinControls), scaled to its size.
  // Nothing over a panel without width or height.
  void ForwardMouse(TMouseButton Button, TShiftState Shift, int Kind, int X, int Y);

  // Event handlers of the frame's controls.
  void FrameResize(ThxControl* Sender);
  void Panel_PreviewOutputResize(ThxControl* Sender);
  void Panel_OutputMouseDown(ThxControl* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Panel_OutputMouseMove(ThxControl* Sender, TShiftState Shift, int X, int Y);
  void Panel_OutputMouseUp(ThxControl* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void DWMOuputPaint(ThxControl* Sender, bool& DefaultPaint);
  void DirectXOutputDeviceChanged();

  ThxToolBar* Panel_PreviewOutput;
  ThxPanel* Panel_Output;
  ThxPreviewWin* DirectXOutput;
  ThxPanel* DWMOuput;

  // The frame colour outside fold-back mode: light grey (242 in each of red,
  // green and blue).
  static constexpr TColor FrameColor = 15921906;
  static constexpr int DesignBorder = 30;

 protected:
  virtual void ApplyReady(bool Value);
  virtual void ApplyFrameLiveOutput(TFrame_LiveOutput* Value);
  virtual void ApplyPresentationWinControls(ThxPresentationWin* Value);

 private:
  // The display control of the previewed output, null without one.
  ThxPresentationWin* OutputPresentationWin() const;
  ThxPresentationsRenderer* OutputRenderer() const;
  void UnregisterThumbnails();
  // Adds the paint buffer to the output's renderer unless that renderer has
  // it, swapping an entry of an older buffer or renderer.
  void FeedPreview();
  // Takes the paint buffer out of the output's renderer's list.
  void RemovePreview();
  void ForgetPreview();
  void SetPanelCursor(ThxCursor Value);

  TRect FOutputSize{0, 0, 640, 480};
  bool FPreviewVisible = false;
  int FBorder = 0;
  TFrame_LiveOutput* FFrameLiveOutput = nullptr;
  ThxPresentationWin* FPresentationWinControls = nullptr;
  ThxDwmThumbnail FThumbnailPreview = 0;
  ThxDwmThumbnail FThumbnailLayeredPreview = 0;
  bool FFoldBackMode = false;
  ThxWinControl* FFocusedControl = nullptr;
  bool FReady = false;
  double FScaledPercent = 1;
  int FLockPreviewCount = 0;
  bool FPreviewSet = false;
  // What was given to whom. The renderer is only compared, never reached
  // through, unless it is the output's renderer now.
  ThxPresentationsRenderer* FPreviewRenderer = nullptr;
  IhxPaintBufferPtr FPreviewBuffer;
  ThxCursor FPanelCursor = 0;
};

}  // namespace zv
