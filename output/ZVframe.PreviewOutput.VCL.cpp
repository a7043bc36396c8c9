/*
 * Shows a small live picture of an output frame and passes mouse input on it to a presentation
 * window. Changes of frame, readiness, visibility, mode or bounds lead to
 * UpdateThumbnailPreviewProps, which decides whether the output's renderer is given this frame's
 * paint buffer or has it taken back. The renderer then paints into that buffer along with its own
 * output, so the buffer must be withdrawn before the link to a living output is dropped. Refresh
 * separately fits the picture's panel to the output's aspect ratio, and ForwardMouse scales panel
 * coordinates up to the target window.
 */
#include "ZVframe.PreviewOutput.VCL.h"

#include <QWidget>

#include "HX.Colors.h"
#include "HX.DPIHelper.VCL.h"
#include "HX.SysUtils.h"
#include "HX.ThemeColors.h"
#include "HX.Themes.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PreviewWin.VCL.h"
#include "HXctrl.ToolBar.VCL.h"
#include "ZV.PresentationsRenderer.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"

namespace zv {

int UpdateDwmThumbnail(ThxDwmThumbnail& Thumbnail, ThxWinControl* /*Panel*/, ThxWinControl* /*Control*/,
                       bool /*ClipToVisible*/, const TRect& /*SourceRect*/) {
  // X has no thumbnails of other windows: the caller falls back to the
  // paint-buffer window.
  Thumbnail = 0;
  return -1;
}

// The pointers start as null because resizes can arrive before the panels are made; Refresh and
// UpdateThumbnailPreviewProps return while Panel_Output is null.
TFrame_PreviewOuput::TFrame_PreviewOuput(ThxComponent* AOwner)
    : TFrame_Base(AOwner, false),
      Panel_PreviewOutput(nullptr),
      Panel_Output(nullptr),
      DirectXOutput(nullptr),
      DWMOuput(nullptr) {
  SetName(u"Frame_PreviewOuput");
  OnResize = [this](ThxControl* Sender) { FrameResize(Sender); };

  Panel_PreviewOutput = new ThxToolBar(this);
  Panel_PreviewOutput->SetName(u"Panel_PreviewOutput");
  Panel_PreviewOutput->SetParent(this);
  Panel_PreviewOutput->SetAlign(alClient);
  Panel_PreviewOutput->OnResize = [this](ThxControl* Sender) { Panel_PreviewOutputResize(Sender); };

  Panel_Output = new ThxPanel(this);
  Panel_Output->SetName(u"Panel_Output");
  Panel_Output->SetParent(Panel_PreviewOutput);
  Panel_Output->SetBevelOuter(bvNone);
  Panel_Output->SetColor(0);
  Panel_Output->SetBorderWidth(1);
  Panel_Output->OnMouseDown = [this](ThxControl* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    Panel_OutputMouseDown(Sender, Button, Shift, X, Y);
  };
  Panel_Output->OnMouseMove = [this](ThxControl* Sender, TShiftState Shift, int X, int Y) {
    Panel_OutputMouseMove(Sender, Shift, X, Y);
  };
  Panel_Output->OnMouseUp = [this](ThxControl* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    Panel_OutputMouseUp(Sender, Button, Shift, X, Y);
  };

  DirectXOutput = new ThxPreviewWin(this);
  DirectXOutput->SetName(u"DirectXOutput");
  DirectXOutput->SetParent(Panel_Output);
  DirectXOutput->SetAlign(alClient);
  DirectXOutput->OnDeviceChanged = [this](ThxComponent*) { DirectXOutputDeviceChanged(); };

  DWMOuput = new ThxPanel(this);
  DWMOuput->SetName(u"DWMOuput");
  DWMOuput->SetParent(Panel_Output);
  DWMOuput->SetAlign(alClient);
  DWMOuput->SetBevelOuter(bvNone);
  DWMOuput->SetVisible(false);
  DWMOuput->OnPaint = [this](ThxControl* Sender, bool& DefaultPaint) { DWMOuputPaint(Sender, DefaultPaint); };

  // The picture covers Panel_Output: its mouse is the panel's, in the
  // panel's client coordinates.
  for (ThxControl* child : {static_cast<ThxControl*>(DirectXOutput), static_cast<ThxControl*>(DWMOuput)}) {
    // The child's own offset is added to reach panel coordinates: with the child at Left 1, inside
    // the one-pixel ring, a click at its X 0 is reported as X 1.
    child->OnMouseDown = [this, child](ThxControl*, TMouseButton Button, TShiftState Shift, int X, int Y) {
      Panel_OutputMouseDown(Panel_Output, Button, Shift, X + child->Left(), Y + child->Top());
    };
    child->OnMouseMove = [this, child](ThxControl*, TShiftState Shift, int X, int Y) {
      Panel_OutputMouseMove(Panel_Output, Shift, X + child->Left(), Y + child->Top());
    };
    child->OnMouseUp = [this, child](ThxControl*, TMouseButton Button, TShiftState Shift, int X, int Y) {
      Panel_OutputMouseUp(Panel_Output, Button, Shift, X + child->Left(), Y + child->Top());
    };
  }

  FScaledPercent = GetControlScaledPercent(this);
  FBorder = int(Round(FScaledPercent * DesignBorder));
  ThemeOnCreate();
}

TFrame_PreviewOuput::~TFrame_PreviewOuput() {
  Destroying();
  UnregisterThumbnails();
  // The output goes on painting: it stops feeding a buffer nobody shows.
  RemovePreview();
  // The Apply methods are used instead of the setters: they drop the free notifications without
  // starting another preview update in a frame that is being destroyed.
  ApplyFrameLiveOutput(nullptr);
  ApplyPresentationWinControls(nullptr);
}

void TFrame_PreviewOuput::Loaded() {
  TFrame_Base::Loaded();
  // The scale is read again because it may differ from the one the constructor saw; SetBorder lays
  // the picture out anew if the border changes.
  FScaledPercent = GetControlScaledPercent(this);
  SetBorder(int(Round(FScaledPercent * DesignBorder)));
}

void TFrame_PreviewOuput::Notification(ThxComponent* AComponent, TOperation Operation) {
  TFrame_Base::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FFrameLiveOutput) {
    // The output's renderer goes with its frame: there is nothing left to
    // take the buffer out of.
    ForgetPreview();
    // The setter still calls RemovePreview, but with the mark cleared that no longer reaches into
    // the frame being removed for its renderer.
    SetFrameLiveOutput(nullptr);
  }
  if (AComponent == FPresentationWinControls) SetPresentationWinControls(nullptr);
}

void TFrame_PreviewOuput::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TFrame_Base::SetBounds(ALeft, ATop, AWidth, AHeight);
  UpdateThumbnailPreviewProps();
}

// ---- Properties ------------------------------------------------------------

void TFrame_PreviewOuput::LockPreview() { ++FLockPreviewCount; }

void TFrame_PreviewOuput::UnLockPreview() {
  // Surplus calls are ignored, since a count of -1 would make the next lock bring it to 0 and hold
  // nothing. With two locks, the first unlock leaves 1 and does nothing; the second reaches 0 and
  // runs one update for all the changes made meanwhile.
  if (FLockPreviewCount <= 0) return;
  if (--FLockPreviewCount == 0) UpdateThumbnailPreviewProps();
}

void TFrame_PreviewOuput::SetBorder(int Value) {
  if (Value == FBorder) return;
  FBorder = Value;
  Refresh();
}

void TFrame_PreviewOuput::SetOutputSize(const TRect& Value) {
  FOutputSize = Value;
  Refresh();
}

void TFrame_PreviewOuput::SetPreviewVisible(bool Value) {
  if (Value == FPreviewVisible) return;
  FPreviewVisible = Value;
  if (FLockPreviewCount == 0) UpdateThumbnailPreviewProps();
}

void TFrame_PreviewOuput::SetReady(bool Value) {
  if (Value != FReady) ApplyReady(Value);
  Repaint();
}

void TFrame_PreviewOuput::ApplyReady(bool Value) {
  if (FReady) UpdateThumbnailPreviewProps();
  FReady = Value;
  // FReady has to be true before the update below, which otherwise takes the branch that hides
  // DWMOuput and feeds nothing.
  if (!Value) return;
  Panel_PreviewOutput->SetVisible(true);
  UpdateThumbnailPreviewProps();
}

void TFrame_PreviewOuput::SetFrameLiveOutput(TFrame_LiveOutput* Value) {
  if (Value == FFrameLiveOutput) return;
  if (FFrameLiveOutput) {
    // RemovePreview finds the renderer through FFrameLiveOutput, so it must run before the pointer
    // changes. Afterwards it would ask the new frame's renderer, and the old one would go on
    // painting into the buffer.
    RemovePreview();
    UnregisterThumbnails();
  }
  ApplyFrameLiveOutput(Value);
  UpdateThumbnailPreviewProps();
}

// Swaps the pointer together with its free notification, which is what lets Notification clear the
// pointer when the output frame is destroyed first. The preview itself is left to the caller.
void TFrame_PreviewOuput::ApplyFrameLiveOutput(TFrame_LiveOutput* Value) {
  if (FFrameLiveOutput) RemoveFreeNotification(FFrameLiveOutput);
  FFrameLiveOutput = Value;
  if (Value) FreeNotification(Value);
}

void TFrame_PreviewOuput::SetPresentationWinControls(ThxPresentationWin* Value) {
  if (Value != FPresentationWinControls) ApplyPresentationWinControls(Value);
}

void TFrame_PreviewOuput::ApplyPresentationWinControls(ThxPresentationWin* Value) {
  if (FPresentationWinControls) RemoveFreeNotification(FPresentationWinControls);
  FPresentationWinControls = Value;
  if (Value) FreeNotification(Value);
}

void TFrame_PreviewOuput::SetFoldBackMode(bool Value) {
  if (Value == FFoldBackMode) return;
  FFoldBackMode = Value;
  // The ring is set before the border because SetBorder may call Refresh, which reads the ring's
  // width to place the panel.
  Panel_Output->SetBorderWidth(Value ? 0 : 1);
  SetBorder(Value ? 0 : int(Round(FScaledPercent * DesignBorder)));
  ThemeChanged();
  UpdateThumbnailPreviewProps();
}

void TFrame_PreviewOuput::ThemeChanged() {
  // The frame's colours are its mode's, whatever the theme's bars take;
  // on the dark theme the frame is the theme's button face, as the panels
  // around it.
  TColor colour = FFoldBackMode ? TColor(0) : FrameColor;
  if (!FFoldBackMode && VisualThemesOn())
    if (const ThxThemeColorItem* item = ThemeColors().ActiveColorItem(); item && item->InterfaceColor == icDark)
      colour = AlphaColorToColorOrNone(item->ButtonFace);
  SetColor(colour);
  Panel_PreviewOutput->SetColor(colour);
}

void TFrame_PreviewOuput::SetFocusedControl(ThxWinControl* Value) { FFocusedControl = Value; }

// ---- Layout ----------------------------------------------------------------

void TFrame_PreviewOuput::FrameResize(ThxControl*) {
  if (HandleAllocated()) Refresh();
}

void TFrame_PreviewOuput::Panel_PreviewOutputResize(ThxControl*) {
  if (HandleAllocated()) Refresh();
}

void TFrame_PreviewOuput::Refresh() {
  if (!Panel_PreviewOutput || !Panel_Output) return;
  const TRect client = Panel_PreviewOutput->ClientRect();
  // Clamped at 0 for a client area narrower than its two borders: a width of 10 with a border of 8
  // gives 0, not -6.
  const int w = std::max(client.Width() - 2 * FBorder, 0), h = std::max(client.Height() - 2 * FBorder, 0);
  ThxRect fitted;
  FitSizeAspect(fitted, w, h, FOutputSize.Width(), FOutputSize.Height(), false, 8);
  const int ring = Panel_Output->BorderWidth();
  // The ring lies outside the fitted picture, so the picture keeps its exact size. With
  // client.Left 0, border 4, fitted.Left 10 and ring 1, the panel starts at 13 and is 2 wider than
  // the picture.
  Panel_Output->SetBounds(client.Left + FBorder + fitted.Left - ring, client.Top + FBorder + fitted.Top - ring,
                          fitted.Width() + 2 * ring, fitted.Height() + 2 * ring);
}

void TFrame_PreviewOuput::SetFloatingPosition(const TRect& Rect, const TRect& DWMMargins) {
  Panel_PreviewOutput->SetAlign(alNone);
  // Alignment is switched off first, or the next layout would undo the given rectangle. The
  // margins shrink DWMOuput inside Panel_Output: a width of 300 with margins of 10 and 20 leaves
  // 270.
  Panel_PreviewOutput->SetBoundsRect(Rect);
  DWMOuput->SetAlign(alNone);
  DWMOuput->SetBounds(DWMMargins.Left, DWMMargins.Top, Panel_Output->Width() - DWMMargins.Left - DWMMargins.Right,
                      Panel_Output->Height() - DWMMargins.Top - DWMMargins.Bottom);
}

// ---- The picture -----------------------------------------------------------

ThxPresentationWin* TFrame_PreviewOuput::OutputPresentationWin() const {
  return FFrameLiveOutput ? FFrameLiveOutput->PresentationWin() : nullptr;
}

ThxPresentationsRenderer* TFrame_PreviewOuput::OutputRenderer() const {
  ThxPresentationWin* output = OutputPresentationWin();
  return output ? output->Renderer() : nullptr;
}

void TFrame_PreviewOuput::UnregisterThumbnails() {
  FThumbnailPreview = 0;
  FThumbnailLayeredPreview = 0;
}

void TFrame_PreviewOuput::UpdateThumbnailPreviewProps() {
  // While locked nothing changes here; the last UnLockPreview calls again and applies the state
  // reached by then.
  if (!Panel_Output || FLockPreviewCount > 0) return;
  ThxPresentationWin* output = OutputPresentationWin();
  if (!FFrameLiveOutput || !FReady || !output || !output->ShowController()) {
    UnregisterThumbnails();
    DWMOuput->SetVisible(false);
    return;
  }
  // Without composition (always on X) the paint-buffer window shows the
  // picture. Fold-back mode has no such fallback: a picture fed before the
  // mode was switched on goes too, so that nothing is shown.
  if (!FPreviewVisible) {
    RemovePreview();
  } else if (FFoldBackMode) {
    RemovePreview();
    DirectXOutput->SetVisible(false);
  } else {
    FeedPreview();
  }
  DWMOuput->SetVisible(false);
  UnregisterThumbnails();
}

void TFrame_PreviewOuput::FeedPreview() {
  ThxPresentationsRenderer* renderer = OutputRenderer();
  // The paint buffer comes with the window, which a frame not yet shown
  // may not have made: it is made here, so the first feed is not lost.
  DirectXOutput->HandleNeeded();
  IhxPaintBufferPtr buffer = DirectXOutput->PaintBuffer();
  // A renderer other than the one given to was freed with its display
  // control (or belongs to a frame already left): only a buffer that is no
  // longer ours is taken back, and only from the renderer that has it.
  if (FPreviewSet && renderer && FPreviewRenderer == renderer && FPreviewBuffer != buffer)
    renderer->RemovePreviewWin(FPreviewBuffer);
  if (!renderer || !buffer) {
    ForgetPreview();
    return;
  }
  // Added again even when marked: a renderer made anew at the old one's
  // address has an empty list.
  const bool added = renderer->AddPreviewWin(buffer);
  // Recorded even when the buffer was not newly added, so that RemovePreview later hands back
  // exactly the buffer this renderer was given.
  FPreviewSet = true;
  FPreviewRenderer = renderer;
  FPreviewBuffer = buffer;
  // Every SetBounds leads here while a preview is fed, so a call that adds nothing ends without
  // the cost of a paint and a wait.
  if (!added) return;
  // The paint is requested and awaited before the window is shown, so that it does not appear
  // without a picture.
  renderer->Paint();
  DirectXOutput->WaitForPaint();
  DirectXOutput->SetVisible(true);
}

void TFrame_PreviewOuput::RemovePreview() {
  if (FPreviewSet && FPreviewBuffer)
    if (ThxPresentationsRenderer* renderer = OutputRenderer()) renderer->RemovePreviewWin(FPreviewBuffer);
  ForgetPreview();
}

void TFrame_PreviewOuput::ForgetPreview() {
  FPreviewSet = false;
  FPreviewRenderer = nullptr;
  FPreviewBuffer.reset();
}

void TFrame_PreviewOuput::DWMOuputPaint(ThxControl*, bool&) {
  if (FThumbnailPreview) UpdateThumbnailPreviewProps();
}

void TFrame_PreviewOuput::DirectXOutputDeviceChanged() {
  if (ThxPresentationsRenderer* renderer = OutputRenderer()) renderer->Paint();
}

// ---- Mouse -------------------------------------------------------------------

void TFrame_PreviewOuput::SetPanelCursor(ThxCursor Value) {
  // The value is stored even when there is no widget to apply it to. Apart from crNone, which
  // hides the pointer, every cursor gives the widget's inherited shape.
  FPanelCursor = Value;
  if (!Panel_Output->HandleAllocated() || !Panel_Output->Widget()) return;
  if (Value == crNone)
    Panel_Output->Widget()->setCursor(Qt::BlankCursor);
  else
    Panel_Output->Widget()->unsetCursor();
}

void TFrame_PreviewOuput::ForwardMouse(TMouseButton Button, TShiftState Shift, int Kind, int X, int Y) {
  // An explicitly set controls window takes precedence over the output's own, so the picture can
  // show one window while the mouse drives another.
  ThxPresentationWin* target = FPresentationWinControls ? FPresentationWinControls : OutputPresentationWin();
  if (!target) {
    SetPanelCursor(crDefault);
    return;
  }
  const int w = Panel_Output->ClientWidth(), h = Panel_Output->ClientHeight();
  if (w <= 0 || h <= 0) return;
  // Converted to double before dividing, as integer division would give 0 at nearly every point. X
  // 100 on a panel 400 wide becomes 480 on a target 1920 wide.
  const int x = int(Round(double(X) / w * target->Width()));
  const int y = int(Round(double(Y) / h * target->Height()));
  ThxCursor cursor = crDefault;
  try {
    switch (Kind) {
      case 0:
        target->MouseDown(Button, Shift, x, y, cursor, true);
        break;
      case 1:
        target->MouseMove(Shift, x, y, cursor, true);
        break;
      default:
        target->MouseUp(Button, Shift, x, y, cursor, true);
        break;
    }
  } catch (...) {
    // The handler receives the cursor by reference and may have changed it before throwing, so it
    // is applied on this path too.
    SetPanelCursor(cursor);
    throw;
  }
  SetPanelCursor(cursor);
}

void TFrame_PreviewOuput::Panel_OutputMouseDown(ThxControl*, TMouseButton Button, TShiftState Shift, int X, int Y) {
  ForwardMouse(Button, Shift, 0, X, Y);
}

void TFrame_PreviewOuput::Panel_OutputMouseMove(ThxControl*, TShiftState Shift, int X, int Y) {
  // The button is a placeholder: for kind 1 ForwardMouse passes on only the shift state and the
  // position.
  ForwardMouse(mbLeft, Shift, 1, X, Y);
}

void TFrame_PreviewOuput::Panel_OutputMouseUp(ThxControl*, TMouseButton Button, TShiftState Shift, int X, int Y) {
  ForwardMouse(Button, Shift, 2, X, Y);
  // Focus moves after the release has been forwarded, so the target finishes the click before the
  // keyboard goes to the chosen control.
  if (FFocusedControl && FFocusedControl->CanFocus()) FFocusedControl->SetFocus();
}

}  // namespace zv
