// The window of an output (live, alternate, fold-back): a frameless
// top-level without task-bar or pager entry, placed at exact pixels over a
// chosen monitor or a custom rectangle, holding the output frame. An output
// may have a key window (the renderer paints the key signal into it) on
// another monitor, or on the right half of the output's own monitor, the
// output then taking the left half.
//
// Monitor numbers: -2 not placed yet, -1 the custom rectangle, 0 the first
// monitor that is not the primary one, n >= 1 the monitor numbered n - 1.
// A number above the monitor count is stored as 0; a number whose monitor
// is gone falls back to the first monitor; without any monitor nothing is
// placed. A custom rectangle with a side of 0 or less, or above 16384
// pixels, is refused; without one, -1 places nothing. A new custom
// rectangle moves nothing until the output monitor is set to -1 again. Key
// monitor 0 means no key window; key monitor -1 beside a numbered output
// leaves the key window as it is.
//
// While a compositor runs a hidden output window stays mapped at
// (-32000, -32000) with its size and moves back when shown; without one it
// is unmapped. A move to a place that does not meet the current one happens
// while hidden. The output size follows the output panel after every
// placement (margins and the key's half taken off).
//
// Main thread only, except CreateBitmapFromBrowser (see there).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "HXform.Base.VCL.h"
#include "ZV.PresentationsTypes.h"

namespace zv {

class IhxOutputMainForm;
class ThxBitmap;
class TForm_AlphaOutput;
class TFrame_LiveOutput;
class ThxShowController;

// The largest side of a custom output rectangle.
constexpr int32_t MaxCustomOutputSide = 16384;

class TForm_LiveOutput : public ThxForm {
 public:
  explicit TForm_LiveOutput(ThxComponent* AOwner);
  ~TForm_LiveOutput() override;

  TFrame_LiveOutput* Frame_LiveOutput;

  // Stacks the window directly behind Parent (the main window) at (0, 0),
  // shown without activation only while a compositor runs.
  void FixStyles(ThxWinControl* Parent);
  void Init(ThxPresentationDisplayType DisplayType, ThxShowController* MasterShowController);

  void WantShow();
  void WantHide();
  void ShowAlphaOutput();
  void HideAlphaOutput();
  void SetFocus();
  void SetFocusLow();
  // A blank cursor over every control of the window but the tool bars'.
  void HideCursor();

  ThxPresentationDisplayMode DisplayMode() const { return FDisplayMode; }
  void SetDisplayMode(ThxPresentationDisplayMode Value) { FDisplayMode = Value; }
  bool IsVisible() const { return FIsVisible; }
  IhxOutputMainForm* MainForm() const { return FMainForm; }
  void SetMainForm(IhxOutputMainForm* Value) { FMainForm = Value; }
  TForm_AlphaOutput* AlphaOutputForm() const { return FAlphaOutputForm; }
  bool AlphaSideBySide() const { return FAlphaSideBySide; }
  int32_t OutputMonitor() const { return FOutputMonitor; }
  void SetOutputMonitor(int32_t Value);
  int32_t AlphaMonitor() const { return FAlphaMonitor; }
  void SetAlphaMonitor(int32_t Value);
  const TRect& OutputSize() const;
  const TRect& CustomOutputRect() const { return FCustomOutputRect; }
  // False (nothing stored) for a rectangle with a side of 0 or less or
  // above MaxCustomOutputSide.
  bool SetCustomOutputRect(const TRect& Value);
  const TRect& ScreenMargins() const;
  void SetScreenMargins(const TRect& Value);
  // Where the window and the key window belong when shown.
  TPoint MainPlace() const { return TPoint(FMainLeft, FMainTop); }
  TPoint AlphaPlace() const { return TPoint(FAlphaLeft, FAlphaTop); }

  std::function<void(TForm_LiveOutput* Sender)> OnMouseActivate;

  // The renderer's view port reached the output.
  void ViewPortChanged();
  // The renderer asks for a new preview picture: the floating preview
  // refreshes while the output shows its master's content through it.
  void UpdatePreview();

  // The renderer's request for a picture of the web page shown: a copy of
  // the screen under the window while that lies on a monitor; otherwise,
  // off the main thread only, the browser's snapshot, asked for on the main
  // thread and awaited at most SnapshotTimeOut ms. Null when neither came
  // or the snapshot does not decode. Any thread.
  std::unique_ptr<ThxBitmap> CreateBitmapFromBrowser();
  // The browser's snapshot (encoded image): kept for the request waiting
  // for it, dropped when none waits (it came too late).
  void SnapshotCompleted(std::vector<uint8_t> Image);
  static constexpr uint32_t SnapshotTimeOut = 1000;

  // The screen index of an output monitor number; the first monitor when
  // the number names none (-1 only without any monitor).
  static int MonitorFromOutputNumber(int32_t OutputNumber);

  void WndProc(TMessage& Message) override;

 private:
  // Behind Parent at (0, 0), mapped only under a compositor.
  void FixStylesOf(ThxWinControl* Window, ThxWinControl* Parent);
  void PlaceOutput();
  void PlaceAlphaOutput();
  // The screen rectangle of an output number: the custom rectangle for -1,
  // else its monitor's bounds; none without monitors or custom rectangle.
  std::optional<TRect> RectOfOutputNumber(int32_t OutputNumber) const;
  void MoveWindow(ThxWinControl* Window, int32_t Left, int32_t Top);
  void SetWindowBounds(ThxWinControl* Window, const TRect& R);
  void FreeAlphaOutput();
  void ShowWindowNoActivate(ThxWinControl* Window);

  std::unique_ptr<ThxBitmap> CopyScreenUnderWindow();
  void SetUpSnapshots();
  // Drops the queued snapshot request and wakes a waiting one.
  void EndSnapshots();

  IhxOutputMainForm* FMainForm = nullptr;
  TForm_AlphaOutput* FAlphaOutputForm = nullptr;
  bool FAlphaSideBySide = false;
  int32_t FOutputMonitor = -2;
  int32_t FAlphaMonitor = 0;
  TRect FCustomOutputRect;
  bool FCustomOutputRectChanged = false;
  int32_t FMainLeft = 0, FMainTop = 0;
  int32_t FAlphaLeft = 0, FAlphaTop = 0;
  bool FIsVisible = false;
  ThxPresentationDisplayMode FDisplayMode = dmLive;
  std::unique_ptr<class QObject> FActivateWatch;
  // Shared with a waiting request, which may outlive the form.
  struct TSnapshotState;
  std::shared_ptr<TSnapshotState> FSnapshot;
  // The window is on an X server the screen copy can read ($DISPLAY).
  bool FScreenCopyAllowed = false;
};

}  // namespace zv
