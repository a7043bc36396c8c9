/*
 * Puts an output window and its optional key window at exact screen places and ties both to the
 * renderer. Init hands the renderer its callbacks and window handles, and the renderer then
 * reports view port changes back through ViewPortChanged. A new monitor number or key monitor runs
 * PlaceAlphaOutput and then PlaceOutput, which share FAlphaSideBySide and the rectangles from
 * RectOfOutputNumber. FIsVisible with FMainLeft, FMainTop, FAlphaLeft and FAlphaTop remembers
 * where the windows belong, so that WantShow can bring them back after WantHide has parked or
 * unmapped them.
 */
#include "ZVform.LiveOutput.VCL.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include "HX.Monitors.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ToolBar.VCL.h"
#include "Platform.Monitors.h"
#include "ZV.OutputMainForm.h"
#include "ZV.OutputX11.h"
#include "ZV.PresentationsRenderer.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVform.AlphaOutput.VCL.h"
#include "ZVform.LayeredWindow.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"
#include "ZVframe.PreviewOutput.VCL.h"

namespace zv {
namespace {

// These two values travel in the WParam of WM_ACTIVATE from TActivateWatch to WndProc, which
// reacts to the second one alone.
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM WA_CLICKACTIVE = 2;

// The comparisons are strict, so rectangles that merely share an edge do not meet: with A spanning
// 0 to 1920 and B spanning 1920 to 3840, B.Left < A.Right is false. A move between neighbouring
// monitors therefore counts as a move to a separate place.
bool Intersect(const TRect& A, const TRect& B) {
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

bool CustomRectAllowed(const TRect& R) {
  // The sides are computed in 64 bits because the difference of two 32-bit edges can overflow:
  // -2000000000 to 2000000000 is 4000000000 wide, which is then refused as too large instead of
  // wrapping round.
  const int64_t w = int64_t(R.Right) - R.Left, h = int64_t(R.Bottom) - R.Top;
  return w > 0 && h > 0 && w <= MaxCustomOutputSide && h <= MaxCustomOutputSide;
}

// Turns the window system's activation into WM_ACTIVATE: by a click when
// a mouse button is down as the window becomes active.
class TActivateWatch : public QObject {
 public:
  // The filter keeps a plain pointer to the form, so it has to go before the form does; the form
  // owns it in FActivateWatch and resets that in its destructor.
  explicit TActivateWatch(TForm_LiveOutput* Form) : FForm(Form) { Form->Widget()->installEventFilter(this); }
  bool eventFilter(QObject* Object, QEvent* Event) override {
    // The mouse buttons are read while the event is being delivered, since a later look could find
    // the button already released.
    if (Object == FForm->Widget() && Event->type() == QEvent::WindowActivate)
      FForm->Perform(WM_ACTIVATE, QGuiApplication::mouseButtons() != Qt::NoButton ? WA_CLICKACTIVE : WA_ACTIVE);
    // False passes the event on, so the widget still handles its own activation.
    return false;
  }

 private:
  TForm_LiveOutput* FForm;
};

}  // namespace

TForm_LiveOutput::TForm_LiveOutput(ThxComponent* AOwner) : ThxForm(AOwner, false) {
  SetName(u"Form_LiveOutput");
  SethxScaled(false);
  SetColor(0);
  // The window's flags come first: Qt makes the window anew when they change.
  SetOutputWindowFlags(Widget());
  SetBounds(0, 0, 640, 480);
  Frame_LiveOutput = new TFrame_LiveOutput(this);
  Frame_LiveOutput->SetParent(this);
  Frame_LiveOutput->SetAlign(alClient);
  // The frame makes the overlay window without an owner, so its tie to this window is set here.
  if (TForm_LayeredWindow* layered = Frame_LiveOutput->LayeredForm()) layered->SetPopupParent(this);
  SetSkipTaskbarAndPager(Widget());
  FActivateWatch = std::make_unique<TActivateWatch>(this);
  SetUpSnapshots();
  InitTheme();
  // While this is -2 PlaceOutput returns at once, so choosing a key monitor early does not move
  // the output.
  FOutputMonitor = -2;
  FAlphaMonitor = 0;
}

TForm_LiveOutput::~TForm_LiveOutput() {
  // Marking the form first makes ViewPortChanged and UpdatePreview return at their csDestroying
  // test if the renderer still calls them during the teardown.
  Destroying();
  // The renderer outlives this part of the form by a little (it goes with
  // the frame): its paint thread must not reach the form any more.
  if (ThxPresentationWin* win = Frame_LiveOutput->PresentationWin())
    if (ThxPresentationsRenderer* renderer = win->Renderer()) renderer->SetWebHandlers({});
  // This follows the removal of the web handlers, so no new snapshot request can start through
  // them once the waiting one has been woken.
  EndSnapshots();
  FActivateWatch.reset();
  if (TForm_LayeredWindow* layered = Frame_LiveOutput->LayeredForm()) layered->SetVisible(false);
  // The display is shut down before the key window is freed, because the renderer was given a
  // handle to that window.
  if (ThxPresentationWin* win = Frame_LiveOutput->PresentationWin()) win->DeInit();
  FreeAlphaOutput();
}

// The key window is created without an owner, so nothing but this call deletes it. The member is
// cleared before the delete, so code that runs during the destruction finds no key window. Without
// one the call does nothing.
void TForm_LiveOutput::FreeAlphaOutput() {
  TForm_AlphaOutput* alpha = FAlphaOutputForm;
  FAlphaOutputForm = nullptr;
  delete alpha;
}

void TForm_LiveOutput::ShowWindowNoActivate(ThxWinControl* Window) {
  SetSkipTaskbarAndPager(Window->Widget());
  Window->Show();
}

void TForm_LiveOutput::FixStyles(ThxWinControl* Parent) { FixStylesOf(this, Parent); }

void TForm_LiveOutput::FixStylesOf(ThxWinControl* Window, ThxWinControl* Parent) {
  // Directly behind the parent, at (0, 0) and as small as X allows until
  // placed; Qt raises a window it maps, so the restack comes after.
  Window->SetBounds(0, 0, 1, 1);
  ShowWindowNoActivate(Window);
  // A null Parent leaves the stacking order alone; PlaceAlphaOutput passes null when no main form
  // is set.
  if (Parent) RestackBelow(NativeWindowOf(Window), NativeWindowOf(Parent));
  if (!OutputCompositionEnabled()) Window->SetVisible(false);
}

// The display mode goes to the frame before its Init, which copies it into the display control.
// The renderer is looked up afterwards, and without one none of the callbacks or handles below are
// set.
void TForm_LiveOutput::Init(ThxPresentationDisplayType DisplayType, ThxShowController* MasterShowController) {
  Frame_LiveOutput->SetDisplayMode(FDisplayMode);
  Frame_LiveOutput->Init(DisplayType, MasterShowController);
  ThxPresentationsRenderer* renderer =
      Frame_LiveOutput->PresentationWin() ? Frame_LiveOutput->PresentationWin()->Renderer() : nullptr;
  if (!renderer) return;
  renderer->OnSetRenderViewPort = [this] { ViewPortChanged(); };
  renderer->OnUpdatePreview = [this] { UpdatePreview(); };
  // Input of a web element is not taken by the output's page: the key and
  // mouse handlers stay empty, which answers "not handled".
  ThxRendererWebHandlers web;
  // The handler captures the frame and not the form. It may be called off the main thread, because
  // GoLiveWeb queues itself over to the main thread when needed.
  web.GoLive = [frame = Frame_LiveOutput](const std::u16string& URL, bool RemoveScrollBars) {
    frame->GoLiveWeb(URL, RemoveScrollBars);
  };
  web.Snapshot = [this] { return CreateBitmapFromBrowser(); };
  renderer->SetWebHandlers(std::move(web));
  renderer->SetPPHandle(Frame_LiveOutput->Panel_PowerPoint->Handle());
  renderer->SetHiddenHandle(Frame_LiveOutput->Panel_Hidden->Handle());
  // A key window made before Init found no renderer in PlaceAlphaOutput, so the two are joined
  // here.
  if (FAlphaOutputForm) {
    renderer->SetAlphaHandle(ThxContextHandle::Create(FAlphaOutputForm->PresentationWindow()));
    FAlphaOutputForm->SetRenderer(renderer);
  }
}

void TForm_LiveOutput::UpdatePreview() {
  if (InState(csDestroying) || Frame_LiveOutput->ViewPort() != rvpPreview) return;
  if (TFrame_PreviewOuput* preview = Frame_LiveOutput->Frame_PreviewOuput) preview->UpdateThumbnailPreviewProps();
}

void TForm_LiveOutput::ViewPortChanged() {
  if (InState(csDestroying)) return;
  ThxPresentationWin* win = Frame_LiveOutput->PresentationWin();
  if (!win || !win->Renderer()) return;
  // The port is read back from the renderer because the callback carries no value.
  const ThxRenderViewPort port = win->Renderer()->ViewPort();
  Frame_LiveOutput->SetViewPort(port);
  // PlaceAlphaOutput applies the same rule when it creates the key window, so a window made
  // between two port changes starts out right.
  if (FAlphaOutputForm) FAlphaOutputForm->SetTransparencyEnabled(port == rvpDirectX);
}

// ---- Properties ---------------------------------------------------------------

const TRect& TForm_LiveOutput::OutputSize() const { return Frame_LiveOutput->OutputSize(); }
const TRect& TForm_LiveOutput::ScreenMargins() const { return Frame_LiveOutput->ScreenMargins(); }
void TForm_LiveOutput::SetScreenMargins(const TRect& Value) {
  Frame_LiveOutput->SetScreenMargins(Value);
  // The output size follows the panel even where the window kept its size.
  Frame_LiveOutput->Panel_OutputResize(Frame_LiveOutput->Panel_Output);
}

void TForm_LiveOutput::SetOutputMonitor(int32_t Value) {
  // The second condition lets a repeated -1 place the window again after the custom rectangle has
  // changed; otherwise an equal number does nothing.
  if (Value != FOutputMonitor || (Value == -1 && FCustomOutputRectChanged)) {
    const int count = static_cast<int>(platform::GetMonitors().size());
    // With two monitors 2 is kept and 3 becomes 0. As 0 is what gets stored, asking for 3 again
    // differs from it and places the windows once more.
    FOutputMonitor = Value > count ? 0 : Value;
    // The key window goes first because it works out FAlphaSideBySide, which PlaceOutput reads to
    // decide whether the output gets the full width or the left half.
    PlaceAlphaOutput();
    PlaceOutput();
  }
  FCustomOutputRectChanged = false;
}

void TForm_LiveOutput::SetAlphaMonitor(int32_t Value) {
  if (Value == FAlphaMonitor) return;
  FAlphaMonitor = Value;
  PlaceAlphaOutput();
  // The output is placed again too, since a key window that comes to or leaves its monitor changes
  // the output's width.
  PlaceOutput();
}

bool TForm_LiveOutput::SetCustomOutputRect(const TRect& Value) {
  if (!CustomRectAllowed(Value)) return false;
  // An equal rectangle is accepted without raising the changed flag, so a following
  // SetOutputMonitor(-1) moves nothing.
  if (Value == FCustomOutputRect) return true;
  FCustomOutputRect = Value;
  // The flag matters only while the output already stands at -1; coming from another number, the
  // change of number is enough to place the window.
  if (FOutputMonitor == -1) FCustomOutputRectChanged = true;
  return true;
}

// ---- Showing and hiding ---------------------------------------------------------

void TForm_LiveOutput::MoveWindow(ThxWinControl* Window, int32_t Left, int32_t Top) {
  Window->SetBounds(Left, Top, Window->Width(), Window->Height());
}

void TForm_LiveOutput::WantShow() {
  // Under a compositor the hidden window is still mapped at the parked position, so showing it
  // means moving it back to the place PlaceOutput stored.
  if (OutputCompositionEnabled()) MoveWindow(this, FMainLeft, FMainTop);
  FIsVisible = true;
  ShowWindowNoActivate(this);
  Frame_LiveOutput->WantShow();
  ShowAlphaOutput();
}

void TForm_LiveOutput::WantHide() {
  if (OutputCompositionEnabled()) MoveWindow(this, OutputParkedPos, OutputParkedPos);
  else SetVisible(false);
  FIsVisible = false;
  Frame_LiveOutput->WantHide();
  HideAlphaOutput();
}

void TForm_LiveOutput::ShowAlphaOutput() {
  if (!FAlphaOutputForm) return;
  if (OutputCompositionEnabled()) MoveWindow(FAlphaOutputForm, FAlphaLeft, FAlphaTop);
  ShowWindowNoActivate(FAlphaOutputForm);
}

// FIsVisible is left untouched, which lets PlaceAlphaOutput hide the key window for a move and
// show it again while the output stays up.
void TForm_LiveOutput::HideAlphaOutput() {
  if (!FAlphaOutputForm) return;
  if (OutputCompositionEnabled()) MoveWindow(FAlphaOutputForm, OutputParkedPos, OutputParkedPos);
  else FAlphaOutputForm->SetVisible(false);
}

// ---- Placement --------------------------------------------------------------------

int TForm_LiveOutput::MonitorFromOutputNumber(int32_t OutputNumber) {
  const int count = static_cast<int>(platform::GetMonitors().size());
  if (count == 0) return -1;
  const int index = ThxMonitors::OutputMonitorToIndex(OutputNumber);
  // An index outside the list becomes 0: with two monitors, number 5 maps to index 4, which is
  // past the end.
  return index < 0 || index >= count ? 0 : index;
}

std::optional<TRect> TForm_LiveOutput::RectOfOutputNumber(int32_t OutputNumber) const {
  // No custom rectangle was ever given: there is nowhere to go.
  if (OutputNumber == -1) {
    if (!CustomRectAllowed(FCustomOutputRect)) return std::nullopt;
    return FCustomOutputRect;
  }
  const auto monitors = platform::GetMonitors();
  const int index = MonitorFromOutputNumber(OutputNumber);
  if (index < 0) return std::nullopt;
  const platform::ThxMonitorInfo& m = monitors[size_t(index)];
  return TRect(m.Left, m.Top, m.Left + m.Width, m.Top + m.Height);
}

void TForm_LiveOutput::SetWindowBounds(ThxWinControl* Window, const TRect& R) {
  // A hidden window under a compositor takes its new size at once but stays parked; its position
  // waits in the stored place until the next show.
  if (FIsVisible || !OutputCompositionEnabled())
    Window->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  else
    Window->SetBounds(OutputParkedPos, OutputParkedPos, R.Width(), R.Height());
}

void TForm_LiveOutput::PlaceOutput() {
  if (FOutputMonitor == -2) return;
  std::optional<TRect> place = RectOfOutputNumber(FOutputMonitor);
  if (!place) return;
  TRect R = *place;
  // The frame gets the whole rectangle, before the key's half is taken off; Panel_OutputResize
  // below then sets the size from the panel.
  Frame_LiveOutput->SetOutputSize(R);
  if (FAlphaOutputForm && FAlphaSideBySide) R.Right = R.Left + R.Width() / 2;
  // WantHide clears FIsVisible, so the state has to be remembered here for the show at the end.
  const bool wasVisible = FIsVisible;
  if (FIsVisible && !Intersect(BoundsRect(), R)) WantHide();
  // The new place is stored after the hide and before WantShow, which moves the window to these
  // coordinates.
  FMainLeft = R.Left;
  FMainTop = R.Top;
  SetWindowBounds(this, R);
  Frame_LiveOutput->Panel_OutputResize(Frame_LiveOutput->Panel_Output);
  if (TForm_LayeredWindow* layered = Frame_LiveOutput->LayeredForm()) {
    // The overlay is a separate top-level window and does not move with this one, so it gets the
    // panel's screen position and size once the window has its new bounds.
    const TPoint p = Frame_LiveOutput->OutputScreenOrigin();
    const int w = Frame_LiveOutput->Panel_Output->Width(), h = Frame_LiveOutput->Panel_Output->Height();
    if (FIsVisible || !OutputCompositionEnabled()) layered->SetBounds(p.X, p.Y, w, h);
    else layered->SetBounds(OutputParkedPos, OutputParkedPos, w, h);
  }
  if (wasVisible) WantShow();
  if (FMainForm && !FMainForm->OptionsWindowOpen()) FMainForm->UpdateLiveOutputZOrder();
}

void TForm_LiveOutput::PlaceAlphaOutput() {
  ThxPresentationWin* win = Frame_LiveOutput->PresentationWin();
  ThxPresentationsRenderer* renderer = win ? win->Renderer() : nullptr;
  if (FAlphaMonitor == 0) {
    // The renderer lets go of the handle before the window behind it is deleted.
    if (renderer) renderer->SetAlphaHandle(nullptr);
    FreeAlphaOutput();
    return;
  }
  if (FAlphaMonitor == -1 && FOutputMonitor != -1) return;
  const int outputIndex = FOutputMonitor == -1 ? -1 : MonitorFromOutputNumber(FOutputMonitor);
  const int alphaIndex = FAlphaMonitor == -1 ? -1 : MonitorFromOutputNumber(FAlphaMonitor);
  // Indexes are compared, not numbers, because two numbers can name one monitor: if monitor 1 is
  // the primary one, 0 and 2 both lead to index 1. The custom rectangle counts as -1 on both
  // sides, so output and key share it as halves.
  FAlphaSideBySide = outputIndex == alphaIndex;
  std::optional<TRect> place = RectOfOutputNumber(FAlphaMonitor);
  if (!place) return;
  if (!FAlphaOutputForm) {
    FAlphaOutputForm = new TForm_AlphaOutput(nullptr);
    FixStylesOf(FAlphaOutputForm, FMainForm ? FMainForm->Form() : nullptr);
    // The window was just mapped at (0, 0) under a compositor; it is parked until its bounds are
    // known and the output is visible.
    HideAlphaOutput();
    FAlphaOutputForm->SetTransparencyEnabled(Frame_LiveOutput->ViewPort() == rvpDirectX);
  }
  TRect A = *place;
  if (FAlphaSideBySide) {
    // For 0 to 1920 half is 960: Right first becomes 960, then both edges move by 960, giving 960
    // to 1920. With an odd width such as 1921 both windows are still 960 wide.
    const int half = A.Width() / 2;
    A.Right = A.Left + half;
    A.Left += half;
    A.Right += half;
  }
  if (renderer) {
    renderer->SetAlphaHandle(ThxContextHandle::Create(FAlphaOutputForm->PresentationWindow()));
    FAlphaOutputForm->SetRenderer(renderer);
  }
  if (FIsVisible && !Intersect(FAlphaOutputForm->BoundsRect(), A)) HideAlphaOutput();
  FAlphaLeft = A.Left;
  FAlphaTop = A.Top;
  SetWindowBounds(FAlphaOutputForm, A);
  if (FIsVisible) ShowAlphaOutput();
}

// ---- Focus, activation, cursor -------------------------------------------------

void TForm_LiveOutput::SetFocus() {
  if (FMainForm && FMainForm->Form()) FMainForm->Form()->SetFocus();
  else SetFocusLow();
}

void TForm_LiveOutput::SetFocusLow() { ThxForm::SetFocus(); }

void TForm_LiveOutput::WndProc(TMessage& Message) {
  ThxForm::WndProc(Message);
  // The low word alone holds the activation kind; the high word of WM_ACTIVATE carries the
  // minimized state and is masked off.
  if (Message.Msg == WM_ACTIVATE && (Message.WParam & 0xFFFF) == WA_CLICKACTIVE && OnMouseActivate)
    OnMouseActivate(this);
}

void TForm_LiveOutput::HideCursor() {
  // The lambda calls itself through the std::function, which it captures by reference; this works
  // because the walk ends before HideCursor returns.
  std::function<void(ThxWinControl*)> blank = [&](ThxWinControl* Control) {
    Control->Widget()->setCursor(Qt::BlankCursor);
    const bool toolBar = Control == Frame_LiveOutput->ToolBar_Web;
    for (int i = 0; i < Control->ControlCount(); ++i) {
      auto* child = dynamic_cast<ThxWinControl*>(Control->Controls(i));
      // Children that are not windowed controls have no widget to set a cursor on and are skipped.
      if (!child) continue;
      if (!toolBar) blank(child);
      // The web tool bar's controls keep their cursors; Qt would hand them
      // the bar's otherwise.
      else if (!child->Widget()->testAttribute(Qt::WA_SetCursor)) child->Widget()->setCursor(Qt::ArrowCursor);
    }
  };
  blank(this);
}

}  // namespace zv
