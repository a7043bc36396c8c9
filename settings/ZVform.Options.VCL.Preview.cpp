// The options window's page switch, preview layouts, output geometry,
// screen previews and transition previews (see ZVform.Options.VCL.h).
#include <QWindow>
#include <algorithm>
#include <iostream>

#include "HX.Colors.h"
#include "HX.Monitors.h"
#include "HX.NewTekFormat.h"
#include "HX.NewTekNDI.h"
#include "HX.Screens.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.DirectXWin.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.SpinEdit.VCL.h"
#include "ZV.MainThreadTimer.h"
#include "ZV.MessageAlerts.h"
#include "ZV.OptionsBase.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsRenderer.h"
#include "ZV.PresentationsShared.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVform.LiveOutput.VCL.h"
#include "ZVform.Options.VCL.h"
#include "ZVform.Options.Values.h"
#include "ZVframe.LiveOutput.VCL.h"

namespace zv {

using options::DesktopOrigin;

namespace {

constexpr char16_t kNurserySample[] = u"12, 5";
// Every output's preview is fitted into this 4:3 box. FitPreviewAspect pads the panel out to the
// same two sizes, so the fit and the padding always add up to it.
constexpr int kPreviewWidth = 160, kPreviewHeight = 120;
// Ten minutes in milliseconds, 600000: the longest wait before a transition preview is reset.
constexpr int64_t kTransitionResetCapMs = 10 * 60 * 1000;

// A missing theme gives a null section, just like a section lookup without a result, so callers
// have one case to handle.
const ThxPropertySet* SectionOf(ThxPresentation* Theme, const std::u16string& Group, const std::u16string& Section) {
  return Theme ? Theme->GetGlobalStylePropertySet(Group, Section) : nullptr;
}

ThxPaintedShowController* MainOf(ThxPresentationWin* Win) { return Win ? Win->ShowController() : nullptr; }

// Each link may be absent: the output window, its frame or its presentation window. A null result
// is how the methods below recognise an output that can't be previewed.
ThxPresentationWin* WinOf(TForm_LiveOutput* Output) {
  return Output && Output->Frame_LiveOutput ? Output->Frame_LiveOutput->PresentationWin() : nullptr;
}

ThxPresentationsRenderer* RendererOf(ThxPresentationWin* Win) { return Win ? Win->Renderer() : nullptr; }

// Keeps the renderer from presenting half-changed frames for a scope.
class TOutputLock {
 public:
  // A null window or renderer turns the lock into a no-op. The earlier state is remembered because
  // locks nest: during RefreshOutputGeneral the renderer is already locked, FOld is true, and
  // leaving this scope keeps it locked.
  explicit TOutputLock(ThxPresentationWin* Win) : FRenderer(RendererOf(Win)) {
    if (FRenderer) {
      FOld = FRenderer->LockOutput();
      FRenderer->SetLockOutput(true);
    }
  }
  ~TOutputLock() {
    if (FRenderer) FRenderer->SetLockOutput(FOld);
  }

 private:
  ThxPresentationsRenderer* FRenderer;
  // Only meaningful while FRenderer is set; the destructor reads it under the same test.
  bool FOld = false;
};

// Under the controller lock: the layer's renderer restyles the same text
// while it prepares the slide.
void InvalidateCurrent(ThxShowController* Controller) {
  // Callers pass the controllers of layers that a window may lack, so null is accepted. Only the
  // slide shown now is invalidated, which is why a layout does this again after a page has chosen
  // its sample slide.
  if (!Controller) return;
  ThxScopedModelLock<ThxShowController> lock(Controller);
  if (ThxSlide* slide = Controller->GetCurrentSlide()) slide->InvalidateTextStyles();
}

// If the presentation has no slide with this UID, the controller keeps the slide it shows. Nothing
// is cleared.
void ShowSlide(ThxPaintedShowController* Controller, ThxPresentation* Presentation, std::u16string_view UID) {
  if (!Controller || !Presentation) return;
  if (ThxSlide* slide = Presentation->FindSlideByUID(UID)) Controller->SetCurrentSlide(slide);
}

// The slide of the same number as Slide has in its presentation.
ThxSlide* SameNumbered(ThxPresentation* In, ThxSlide* Slide) {
  // Finds the counterpart by position: the third slide of one presentation yields the third of the
  // other. This relies on both holding their slides in the same order. Null is returned if the
  // slide has no presentation, isn't found, or has a number past the other's end.
  if (!In || !Slide || !Slide->Presentation()) return nullptr;
  ThxPresentation* from = Slide->Presentation();
  for (int i = 0; i < from->SlideCount() && i < In->SlideCount(); ++i)
    if (from->Slides(i) == Slide) return In->Slides(i);
  return nullptr;
}

int64_t DurationOf(ThxSlide* Slide, const std::u16string& Section) {
  // The section is appended to the property set's name: an empty one reads TransitionIn, and Black
  // reads TransitionInBlack. No slide means a duration of 0.
  if (!Slide) return 0;
  return Slide->GetStylePropertyValue(u"TransitionIn" + Section, u"Duration").ToInt64();
}

// The frame in front, and the picture of its output too: the previews'
// panels are native windows, siblings on the window system though their
// frames are not, which restacking the frame (or the panel, its parent's
// only child) leaves where they were, so the preview made last showed on
// every page.
void BringPreviewToFront(TFrame_LiveOutput* Frame) {
  Frame->BringToFront();
  ThxPresentationWin* win = Frame->PresentationWin();
  ZvPresentPanel* panel = win ? win->PresentPanel() : nullptr;
  if (QWindow* window = panel ? panel->windowHandle() : nullptr) window->raise();
}

}  // namespace

// A rectangle with no width or no height is replaced by 1024 by 768 at the same corner: 0 by 0 at
// (100, 50) becomes (100, 50, 1124, 818). If only one side is missing, the other is replaced too.
TRect SaneOutputRect(const TRect& Rect) {
  if (Rect.Width() > 0 && Rect.Height() > 0) return Rect;
  return TRect(Rect.Left, Rect.Top, Rect.Left + 1024, Rect.Top + 768);
}

TRect FitPreviewBox(int OutputWidth, int OutputHeight) {
  ThxRect fitted;
  // The output's sides are raised to at least 1, so a width or height of 0, or a width of 1 halved
  // to 0, still gives a usable aspect ratio.
  FitSizeAspect(fitted, kPreviewWidth, kPreviewHeight, std::max(OutputWidth, 1), std::max(OutputHeight, 1), false,
                2);
  return fitted;
}

uint32_t TransitionResetInterval(int64_t DurationMs) {
  // Adds 750 ms after the transition's end, so its last picture can be seen before the reset. The
  // duration is clamped first, so the sum can't pass the cap: 1000 gives 1750, 0 or a negative
  // value gives 750, and two hours gives 600000. The result always fits 32 bits.
  const int64_t ms = std::clamp<int64_t>(DurationMs, 0, kTransitionResetCapMs - 750) + 750;
  return static_cast<uint32_t>(ms);
}

// ---- The page switch --------------------------------------------------------------

void TForm_Options::SetSampleSlides(int PageId) {
  // Pages that fit none of the three kinds, such as the General and Alerts pages, show the song.
  // The fold-back preview knows just scripture and song, so the presentation and transition pages
  // leave it on the song.
  const bool scripture = PageId == 102 || PageId == 202 || PageId == 602;
  const bool presentation = PageId == 103 || PageId == 603;
  const bool transitions = PageId == 104 || PageId == 604;
  // The sample text is brought up to date before the slides are switched, so the scripture slide
  // is already right when it appears.
  if (scripture) UpdateScriptureSamples(PageId);
  // On a transitions page, FTran2 tells which of the two sample slides the last slide transition
  // ended on. Choosing by it keeps the preview on that slide when the page is shown again, instead
  // of jumping back to TRANSITION1.
  const std::u16string live = scripture      ? u"SCRIPTURE"
                              : presentation ? u"PRESENTATION"
                              : transitions  ? (FTran2 ? u"SCRIPTURE" : u"TRANSITION1")
                                             : u"SONG";
  const std::u16string alt = scripture      ? u"SCRIPTURE"
                             : presentation ? u"PRESENTATION"
                             : transitions  ? (FAltOutTran2 ? u"SCRIPTURE" : u"TRANSITION1")
                                            : u"SONG";
  ShowSlide(MainOf(PreviewWin(Frame_PreviewLive)), FPrevLive.Presentation, live);
  ShowSlide(MainOf(PreviewWin(Frame_PreviewFoldback)), FPrevFold.Presentation, scripture ? u"SCRIPTURE" : u"SONG");
  ShowSlide(MainOf(PreviewWin(Frame_PreviewAltOut)), FPrevAlt.Presentation, alt);
}

// The central switch, also called after a screen preview starts. It ends running transitions,
// chooses the sample slides, fills the page's controls, lays out the preview in front, and then
// carries the slide over to the real outputs that are being previewed. Refreshers come before the
// layout because it reads controls they fill.
void TForm_Options::ShowOptionsPage(int PageId) {
  // Comes before the sample slides are changed: a transition still running, or its reset timer
  // firing later, would otherwise act on the new page's slide.
  ResetLiveTransitionPreview();
  ResetAltOutTransitionPreview();
  const bool locked = Panel_PreviewAspect->LockPaint();
  SetSampleSlides(PageId);
  switch (PageId) {
    case 100: RefreshLiveGeneralPage(PageId); break;
    case 101: RefreshLiveSongPage(); break;
    case 102: RefreshLiveScripturePage(); break;
    case 105: RefreshLiveAlertsPage(); break;
    case 200: RefreshFoldBackGeneralPage(PageId); break;
    case 201: RefreshFoldBackSongPage(); break;
    case 202: RefreshFoldBackScripturePage(); break;
    case 203: RefreshFoldBackAlertsPage(); break;
    case 300: RefreshAdvancedPage(); break;
    case 600: RefreshAltOutGeneralPage(PageId); break;
    case 601: RefreshAltOutSongPage(); break;
    case 602: RefreshAltOutScripturePage(); break;
    case 603: RefreshAltOutPresentationPage(); break;
    case 604: RefreshAltOutTransitionsPage(); break;
    case 605: RefreshAltOutAlertsPage(); break;
    default: break;
  }
  // The page's number range selects the preview: 200 to 299 the fold-back, 600 to 699 the
  // alternate output, and everything else, the Advanced page 300 included, the main one.
  if (PageId >= 200 && PageId < 300) {
    BringPreviewToFront(Frame_PreviewFoldback);
    LayoutFoldBackPreview(PageId);
  } else if (PageId >= 600 && PageId < 700) {
    BringPreviewToFront(Frame_PreviewAltOut);
    LayoutAltOutPreview(PageId);
  } else {
    BringPreviewToFront(Frame_PreviewLive);
    LayoutLivePreview(PageId);
  }
  if (locked) Panel_PreviewAspect->UnLockPaint();

  // The real outputs follow their previews' sample slides.
  const std::pair<bool, std::pair<TFrame_LiveOutput*, std::pair<ThxPresentation*, TForm_LiveOutput*>>> screens[] = {
      {FPreviewLiveOutput, {Frame_PreviewLive, {FScreenLive.Presentation, LiveOutputWindow()}}},
      {FPreviewFoldBackOutput, {Frame_PreviewFoldback, {FScreenFold.Presentation, FoldBackOutputWindow()}}},
      {FPreviewAltOutOutput, {Frame_PreviewAltOut, {FScreenAlt.Presentation, AltOutputWindow()}}}};
  for (const auto& [on, rest] : screens) {
    const auto& [frame, target] = rest;
    const auto& [presentation, output] = target;
    // Skips outputs that aren't being previewed on screen or whose copy of the presentation is
    // absent. The slide is then matched by number, because the real output shows its own copy and
    // never the preview's slide object.
    if (!on || !presentation) continue;
    ThxPaintedShowController* preview = MainOf(PreviewWin(frame));
    ThxPaintedShowController* real = MainOf(WinOf(output));
    if (!preview || !real) continue;
    if (ThxSlide* slide = SameNumbered(presentation, preview->GetCurrentSlide())) real->SetCurrentSlide(slide);
    if (frame != Frame_PreviewLive) real->Paint();
  }

  // Sample messages show only on the Alerts page of their own output: 105 for the main one, 203
  // for the fold-back and 605 for the alternate. On other pages the queues stay but are not
  // visible.
  if (FLiveMessageAlerts) FLiveMessageAlerts->SetVisible(PageId == 105);
  if (FFoldBackMessageAlerts) FFoldBackMessageAlerts->SetVisible(PageId == 203);
  if (FAltOutMessageAlerts) FAltOutMessageAlerts->SetVisible(PageId == 605);
}

// ---- Preview layouts --------------------------------------------------------------

void TForm_Options::FitPreviewAspect(const TRect& Fitted) {
  // Pads the panel so that the fitted preview sits in the middle of the 160 by 120 box. One
  // direction at most needs padding, as the fit fills the other.
  const bool locked = Panel_PreviewAspect->LockPaint();
  TMargins& pad = Panel_PreviewAspect->Padding();
  if (Fitted.Width() >= kPreviewWidth) {
    // The remainder is split so that no pixel gets lost: a height of 90 leaves 30, padded 15 and
    // 15, and a height of 91 leaves 29, padded 14 and 15.
    const int rest = kPreviewHeight - Fitted.Height();
    pad.SetBounds(0, rest / 2, 0, rest - rest / 2);
  } else {
    const int rest = kPreviewWidth - Fitted.Width();
    pad.SetBounds(rest / 2, 0, rest - rest / 2, 0);
  }
  if (locked) Panel_PreviewAspect->UnLockPaint();
}

void TForm_Options::LayoutPreview(TFrame_LiveOutput* Frame, const TRect& Output, bool Fit, bool Halve,
                                  const std::u16string& MarginsSection, bool NDI) {
  // The common layout of the three previews. The output lock and the update scope cover size,
  // margins and restyling together, so no frame with just part of the change is presented.
  ThxPresentationWin* win = PreviewWin(Frame);
  TOutputLock outputLock(win);
  ThxPaintedShowController* main = MainOf(win);
  {
    ThxScopedUpdate update(main);
    // The frame gets the output's full size even when the page doesn't ask for a fit. Only the
    // fitted box and the margins depend on Fit.
    Frame->SetTargetSize(Output);
    if (Fit) {
      // With the alpha picture side by side, the image has only half of the output's width: 1920
      // by 1080 is fitted as 960 by 1080.
      const TRect fitted = FitPreviewBox(Halve ? Output.Width() / 2 : Output.Width(), Output.Height());
      FitPreviewAspect(fitted);
      TRect margins;
      if (!NDI) {
        const ThxPropertySet* set = SectionOf(FPrevLive.GlobalTheme, u"C", MarginsSection);
        // The stored fractions are scaled to the small preview box and not to the output, so a
        // left margin of 0.1 in a 160 wide box is 16 pixels. With NDI the margins remain at their
        // defaults. The order here is that of TRect: left, top, right, bottom.
        margins = TRect(static_cast<int>(Round(ReadSetFloat(set, u"Left", 0) * fitted.Width())),
                        static_cast<int>(Round(ReadSetFloat(set, u"Top", 0) * fitted.Height())),
                        static_cast<int>(Round(ReadSetFloat(set, u"Right", 0) * fitted.Width())),
                        static_cast<int>(Round(ReadSetFloat(set, u"Bottom", 0) * fitted.Height())));
      }
      Frame->SetScreenMargins(margins);
    }
    // Done after the size and margins are set and still inside the update, so the text styles are
    // worked out again for the new geometry.
    InvalidateCurrent(main);
  }
}

TRect TForm_Options::OutputRectOf(const std::u16string& Prefix, bool FromMonitor, bool NDIAllowed, bool& NDI,
                                  bool Live) {
  // Decides an output's rectangle from one of three sources, in this order: the NDI format, the
  // position boxes, or the stored monitor settings. NDI is set before any return, so callers can
  // rely on it whichever source was used.
  const ThxPropertySet* ndiSet =
      SectionOf(FPrevLive.GlobalTheme, u"C", Live ? u"Computer_Settings" : Prefix + u"Output_Monitor");
  NDI = NDIAllowed && ReadSetBoolean(ndiSet, u"NewTek_Enabled", false);
  if (NDI) {
    // The stream's size follows from its format alone. The rectangle is placed at the desktop's
    // origin; for an origin of (0, 0) and a 1920 by 1080 format it is (0, 0, 1920, 1080).
    const ThxNewTekSettings s = FormatToSettings(ReadSetInteger(ndiSet, u"NewTek_Format", 2));
    const TPoint desktop = DesktopOrigin();
    return TRect(desktop.X, desktop.Y, desktop.X + s.xres, desktop.Y + s.yres);
  }
  if (!FromMonitor) {
    // Reads what the boxes show now, including values being typed. There are just two sets here,
    // main and alternate, so the fold-back output has to be asked with FromMonitor true, or it
    // would get the alternate output's position. The four members are indexed in the order left,
    // top, width, height.
    ThxSpinEdit* const* e = Live ? &SpinEdit_LiveCustomLeft : &SpinEdit_AltOutCustomLeft;
    ThxSpinEdit *left = e[0], *top = e[1], *width = e[2], *height = e[3];
    return SaneOutputRect(
        TRect(left->Value(), top->Value(), left->Value() + width->Value(), top->Value() + height->Value()));
  }
  const ThxPropertySet* set = SectionOf(FPrevLive.GlobalTheme, u"C", Prefix + u"Output_Monitor");
  ThxPropertySet empty;
  ThxOutputMonitorSettings monitor;
  ReadOutputMonitorSettings(set ? *set : empty, u"", u"Monitor_Number", monitor, 0);
  const int index = ThxMonitors::OutputMonitorToIndex(monitor.OutputMonitor);
  // A stored monitor that is attached supplies its bounds. Any other index falls through to the
  // stored custom rectangle, with 1024 by 768 for missing sizes, the same choice the General pages
  // make.
  if (index >= 0 && index < static_cast<int>(ThxScreens::Screens().size())) return ThxScreens::Screens()[index].Bounds();
  const int l = ReadSetInteger(set, u"Left", 0), t = ReadSetInteger(set, u"Top", 0);
  return SaneOutputRect(TRect(l, t, l + ReadSetInteger(set, u"Width", 1024), t + ReadSetInteger(set, u"Height", 768)));
}

void TForm_Options::LayoutLivePreview(int PageId) {
  bool ndi = false;
  const TRect output = OutputRectOf(u"Live_", false, true, ndi, true);
  // The target size is kept in fields because other methods need it: margin pixels, the minimum
  // font size in points and the geometry of the real output. It is updated before the layout and
  // the samples that follow.
  FLiveTargetWidth = output.Width();
  FLiveTargetHeight = output.Height();
  // The box is fitted only on the main output's own pages below 200. On the Advanced page, which
  // also shows this preview, the fit of the last layout stays.
  LayoutPreview(Frame_PreviewLive, output, PageId < 200, FAlphaSideBySide, u"Live_Screen_Margins", ndi);
  ThxPresentationWin* win = PreviewWin(Frame_PreviewLive);
  if (win) {
    // The nursery and message layers have controllers of their own, which LayoutPreview doesn't
    // touch, so their text has to be invalidated separately when the output's size changes.
    InvalidateCurrent(win->ShowControllerNursery());
    InvalidateCurrent(win->ShowControllerMessage());
  }
  UpdateLiveNurserySample();
  UpdateLiveMessageAlerts();
}

void TForm_Options::LayoutAltOutPreview(int PageId) {
  bool ndi = false;
  // Reads the alternate output's position boxes, so RefreshOutputGeneral must have filled them
  // before this gives the right size.
  const TRect output = OutputRectOf(u"Alt_", false, true, ndi, false);
  FAltOutTargetWidth = output.Width();
  FAltOutTargetHeight = output.Height();
  LayoutPreview(Frame_PreviewAltOut, output, PageId >= 600, FAlphaSideBySideAlt, u"Alt_Screen_Margins", ndi);
}

void TForm_Options::LayoutFoldBackPreview(int PageId) {
  bool ndi = false;
  // The stream's size counts only while the fold-back output is on.
  const TRect output = OutputRectOf(u"FoldBack_", true, FFoldBackEnabled, ndi, false);
  FFoldBackTargetWidth = output.Width();
  FFoldBackTargetHeight = output.Height();
  LayoutPreview(Frame_PreviewFoldback, output, PageId >= 200 && PageId < 300, false, u"FoldBack_Screen_Margins",
                ndi);
  // This output has a message layer that needs new styles, but no nursery layer is refreshed for
  // it.
  if (ThxPresentationWin* win = PreviewWin(Frame_PreviewFoldback)) InvalidateCurrent(win->ShowControllerMessage());
}

// ---- Geometry on the real outputs ---------------------------------------------------

void TForm_Options::ApplyOutputGeometry(ThxPresentation* Theme, const std::u16string& Name,
                                        TForm_LiveOutput* OutputWindow) {
  // Does nothing unless the main screen preview is on. Starting must therefore set the flag before
  // calling this, and stopping must clear it only after the old geometry is put back.
  if (!FPreviewLiveOutput || !Theme || !OutputWindow) return;
  // Name comes without an underscore here, unlike the prefixes passed to OutputRectOf: Live gives
  // Live_Output_Monitor.
  const std::u16string section = Name + u"_Output_Monitor";
  const bool mainWindow = OutputWindow == LiveOutputWindow();
  const bool foldWindow = OutputWindow == FoldBackOutputWindow();
  const bool altWindow = OutputWindow == AltOutputWindow();
  const ThxPropertySet* set = SectionOf(Theme, u"C", section);
  const ThxPropertySet* ndiSet = mainWindow ? SectionOf(Theme, u"C", u"Computer_Settings") : set;
  bool ndi = ReadSetBoolean(ndiSet, u"NewTek_Enabled", false);
  if (ndi && !ThxNewTekNDIDependecies::NDIAvailable()) {
    // Without the stream's runtime the output is placed as a monitor
    // output, as the main window's own placement does.
    static bool logged = false;
    if (!logged) {
      logged = true;
      std::cerr << "zevarinthal: an output is set to NDI but the NDI runtime is missing; placed without NDI\n";
    }
    ndi = false;
  }
  // The size the last layout of this output's preview worked out. It is used for the stream's
  // rectangle and to turn margin fractions into pixels.
  const int targetWidth = mainWindow ? FLiveTargetWidth : altWindow ? FAltOutTargetWidth : FFoldBackTargetWidth;
  const int targetHeight = mainWindow ? FLiveTargetHeight : altWindow ? FAltOutTargetHeight : FFoldBackTargetHeight;
  ThxPresentationWin* win = WinOf(OutputWindow);
  ThxPresentationsRenderer* renderer = RendererOf(win);
  {
    // Holds rendering for the whole block, so the output never draws with, say, the new rectangle
    // and the old margins. Without a renderer there is nothing to hold.
    std::unique_ptr<ThxRenderLock> renderLock = renderer ? std::make_unique<ThxRenderLock>(*renderer) : nullptr;
    ThxScopedUpdate update(MainOf(win));
    ThxPropertySet empty;
    if (ndi) {
      // A streamed output needs no window on a screen: it is hidden, sending is turned on, margins
      // are reset and the stream's size becomes a custom rectangle. Monitor -1 then selects no
      // attached screen.
      OutputWindow->WantHide();
      if (renderer) renderer->SetEnableAirSend(true);
      OutputWindow->SetScreenMargins(TRect());
      const TPoint desktop = DesktopOrigin();
      OutputWindow->SetCustomOutputRect(
          TRect(desktop.X, desktop.Y, desktop.X + targetWidth, desktop.Y + targetHeight));
      OutputWindow->SetOutputMonitor(-1);
    } else {
      if (renderer) renderer->SetEnableAirSend(false);
      // Missing sizes default to 0 here, but SaneOutputRect turns an empty rectangle into 1024 by
      // 768, so the result matches the defaults used elsewhere. The custom rectangle is set even
      // if a monitor is chosen right after it.
      const int l = ReadSetInteger(set, u"Left", 0), t = ReadSetInteger(set, u"Top", 0);
      OutputWindow->SetCustomOutputRect(
          SaneOutputRect(TRect(l, t, l + ReadSetInteger(set, u"Width", 0), t + ReadSetInteger(set, u"Height", 0))));
      ThxOutputMonitorSettings monitor;
      ReadOutputMonitorSettings(set ? *set : empty, u"", u"Monitor_Number", monitor, 0);
      OutputWindow->SetOutputMonitor(monitor.OutputMonitor);
      const ThxPropertySet* margins = SectionOf(Theme, u"C", Name + u"_Screen_Margins");
      // Here the fractions are scaled to the real target size and not to the preview box: 0.05 of
      // 1920 is 96 pixels on each side that stores it.
      OutputWindow->SetScreenMargins(TRect(static_cast<int>(Round(ReadSetFloat(margins, u"Left", 0) * targetWidth)),
                                           static_cast<int>(Round(ReadSetFloat(margins, u"Top", 0) * targetHeight)),
                                           static_cast<int>(Round(ReadSetFloat(margins, u"Right", 0) * targetWidth)),
                                           static_cast<int>(Round(ReadSetFloat(margins, u"Bottom", 0) * targetHeight))));
      // The alternate window shows by its own enable (not the fold-back's).
      const bool wanted = mainWindow || (foldWindow && FFoldBackEnabled) || (altWindow && FAltOutEnabled);
      // The window is only asked to show, and only while the live output is switched on. The main
      // window needs nothing more; the other two also need their own output enabled.
      if (ShowLiveChecked() && wanted) OutputWindow->WantShow();
    }
    // The fold-back output has no alpha picture and is left out. A stream always gets 0, whatever
    // alpha monitor is stored.
    if (mainWindow || altWindow) {
      ThxOutputMonitorSettings alpha;
      ReadOutputMonitorSettings(set ? *set : empty, u"Alpha_", u"Monitor_Number", alpha, 0);
      OutputWindow->SetAlphaMonitor(ndi ? 0 : alpha.OutputMonitor);
    }
  }
  // The host's switches are taken from the theme passed in. When a preview is cancelled and the
  // original theme is passed, this also puts back the fold-back and alternate switches. It runs
  // after the render lock is released.
  if (FHost) {
    const ThxPropertySet* computer = SectionOf(Theme, u"C", u"Computer_Settings");
    if (foldWindow) FHost->SetFoldBackEnabled(ReadSetBoolean(computer, u"FoldBack_Enabled", false));
    if (altWindow) FHost->SetAltEnabled(ReadSetBoolean(computer, u"Alt_Enabled", false));
    FHost->UpdateLiveFoldBackOutputButton();
  }
}

// ---- Screen previews ----------------------------------------------------------------

void TForm_Options::StartScreenPreviewOf(bool Alt) {
  // Puts copies of the preview's presentations on a real output: its black and logo screens, then
  // the nursery and message layers, then the main presentation. What it creates or replaces is
  // recorded in the screen structure, from which StopScreenPreviewOf undoes it.
  TForm_LiveOutput* output = Alt ? AltOutputWindow() : LiveOutputWindow();
  ThxPresentationWin* win = WinOf(output);
  ThxPresentationWin* preview = PreviewWin(Alt ? Frame_PreviewAltOut : Frame_PreviewLive);
  if (!win || !preview) return;
  ThxOutputElements& prev = Alt ? FPrevAlt : FPrevLive;
  ThxOutputElements& screen = Alt ? FScreenAlt : FScreenLive;
  const std::shared_ptr<ThxMessageAlerts>& queue = Alt ? FAltOutMessageAlerts : FLiveMessageAlerts;
  ThxPaintedShowController* main = win->ShowController();
  // 3. The output's own black and logo screens go aside for copies.
  {
    ThxScopedModelLock<ThxShowController> lock(main);
    // The output's own screens are saved and copies take their place. PlayTransitionPreview writes
    // the edited theme into whatever stands here, so with the copies in place the originals stay
    // as they were and can be restored.
    screen.BlackSav = main->BlackPresentation;
    screen.LogoSav = main->LogoPresentation;
    main->BlackPresentation = CopyScreen(main, screen.BlackSav);
    main->LogoPresentation = CopyScreen(main, screen.LogoSav);
  }
  auto findTheme = [](ThxPresentation* Presentation, ThxPresentation* Working) -> ThxPresentation* {
    // Adding a presentation gives the output its own themes, so the counterpart of the working
    // theme is looked up by UID and revision. Later edits need this copy to reach the screen. Null
    // if the presentation or the working theme is missing.
    return Presentation && Working ? Presentation->Themes().FindPresentationByUID(Working->UID(), Working->RevUID())
                                   : nullptr;
  };
  // 4. and 5. The layers.
  if (ThxPaintedShowController* nursery = win->ShowControllerNursery()) {
    screen.NurseryPresentation =
        nursery->AddPresentationQuick(prev.NurseryPresentation, prev.NurseryGlobalTheme, nullptr);
    // A presentation may fail to be added or may hold no slide, and both are checked before slide
    // 0 goes live.
    if (screen.NurseryPresentation && screen.NurseryPresentation->SlideCount() > 0)
      nursery->GoLive(lsOptions, screen.NurseryPresentation->Slides(0), false, true);
    screen.NurseryGlobalTheme = findTheme(screen.NurseryPresentation, prev.NurseryGlobalTheme);
    screen.NurseryAlertElement =
        screen.NurseryGlobalTheme && screen.NurseryGlobalTheme->SlideCount() > 0
            ? screen.NurseryGlobalTheme->Slides(0)->FindElementByUID(u"NURSERY_ALERT")
            : nullptr;
  }
  if (ThxPaintedShowController* message = win->ShowControllerMessage()) {
    screen.MessagePresentation =
        message->AddPresentationQuick(prev.MessagePresentation, prev.MessageGlobalTheme, nullptr);
    if (screen.MessagePresentation && screen.MessagePresentation->SlideCount() > 0)
      message->GoLive(lsOptions, screen.MessagePresentation->Slides(0), false, true);
    screen.MessageGlobalTheme = findTheme(screen.MessagePresentation, prev.MessageGlobalTheme);
    screen.MessageAlertElement =
        screen.MessageGlobalTheme && screen.MessageGlobalTheme->SlideCount() > 0
            ? screen.MessageGlobalTheme->Slides(0)->FindElementByUID(u"MESSAGE_ALERT")
            : nullptr;
    // Ties the queue to the copy on the screen. The same queue is toggled by ShowOptionsPage, so
    // the messages appear there only on the Alerts page.
    if (screen.MessagePresentation) SetOrUpdateMessageAlerts(*screen.MessagePresentation, queue);
  }
  // 6. The main presentation.
  screen.Presentation = main->AddPresentationQuick(prev.Presentation, prev.GlobalTheme, nullptr);
  // The output starts on the slide with the same number as the one in the preview, so both show
  // the same sample. If there is no counterpart, nothing goes live here.
  if (ThxSlide* slide = SameNumbered(screen.Presentation, MainOf(preview)->GetCurrentSlide()))
    main->GoLive(lsOptions, slide, false, true);
  screen.GlobalTheme = findTheme(screen.Presentation, prev.GlobalTheme);
  screen.ThemeSlide = screen.GlobalTheme ? screen.GlobalTheme->FindSlideByUID(u"MASTER") : nullptr;
  // The elements can only be looked up once the copied theme is known. The nursery sample below
  // comes last, when its layer and elements are in place.
  LookUpLiveElements(screen.GlobalTheme, Alt, true, false);
  if (Alt)
    UpdateAltOutNurserySample();
  else
    UpdateLiveNurserySample();
}

void TForm_Options::StartOutputPreview() {
  // The reset comes before the flag changes. ResetTransitionPreview picks the window by that flag,
  // so after the change it would look for a transition on the real output that is running in the
  // preview.
  ResetLiveTransitionPreview();
  FPreviewLiveOutput = true;
  // Turns the live output on only if it was off, and remembers having done so. StopOutputPreview
  // uses FIEnabledLiveWin to hide just the window this preview opened and not one the user already
  // had showing.
  if (FHost && !FHost->ShowLiveOutputChecked()) {
    FHost->SetShowLiveOutputChecked(true);
    FHost->ShowOrHideLiveWindow();
    FIEnabledLiveWin = true;
  }
  StartScreenPreviewOf(false);
  ApplyOutputGeometry(FPrevLive.GlobalTheme, u"Live", LiveOutputWindow());
  StartFoldBackOutputPreview();
  StartAltOutOutputPreview();
  // Run once more at the end, so that page visibility of messages and the sample slides reach the
  // main output even if the other two previews returned early.
  ShowOptionsPage(GetCurrentPageId());
}

void TForm_Options::StartFoldBackOutputPreview() {
  // Runs only as part of a main screen preview, and not a second time while it is active, which
  // would add the presentations again. Without a window nothing is marked as started.
  if (!FPreviewLiveOutput || FPreviewFoldBackOutput) return;
  ThxPresentationWin* win = WinOf(FoldBackOutputWindow());
  if (!win) return;
  FPreviewFoldBackOutput = true;
  ApplyOutputGeometry(FPrevFold.GlobalTheme, u"FoldBack", FoldBackOutputWindow());
  ThxPaintedShowController* main = win->ShowController();
  FScreenFold.Presentation = main->AddPresentationQuick(FPrevFold.Presentation, FPrevFold.GlobalTheme, nullptr);
  if (ThxSlide* slide = SameNumbered(FScreenFold.Presentation, MainOf(PreviewWin(Frame_PreviewFoldback))->GetCurrentSlide()))
    main->GoLive(lsOptions, slide, false, true);
  FScreenFold.GlobalTheme =
      FScreenFold.Presentation ? FScreenFold.Presentation->Themes().FindPresentationByUID(
                                     FPrevFold.GlobalTheme->UID(), FPrevFold.GlobalTheme->RevUID())
                               : nullptr;
  LookUpFoldBackElements(FScreenFold.GlobalTheme, true, false);
  if (ThxPaintedShowController* message = win->ShowControllerMessage()) {
    FScreenFold.MessagePresentation =
        message->AddPresentationQuick(FPrevFold.MessagePresentation, FPrevFold.MessageGlobalTheme, nullptr);
    if (FScreenFold.MessagePresentation && FScreenFold.MessagePresentation->SlideCount() > 0)
      message->GoLive(lsOptions, FScreenFold.MessagePresentation->Slides(0), false, true);
    // The copied message theme is needed by later edits; the queue is tied to the copy just below,
    // as on the other outputs.
    if (FScreenFold.MessagePresentation)
      FScreenFold.MessageGlobalTheme = FScreenFold.MessagePresentation->Themes().FindPresentationByUID(
          FPrevFold.MessageGlobalTheme->UID(), FPrevFold.MessageGlobalTheme->RevUID());
    if (FScreenFold.MessagePresentation) SetOrUpdateMessageAlerts(*FScreenFold.MessagePresentation, FFoldBackMessageAlerts);
  }
  ShowOptionsPage(GetCurrentPageId());
}

void TForm_Options::StartAltOutOutputPreview() {
  ResetAltOutTransitionPreview();
  // A second start is refused, since it would save the copies as if they were the output's own
  // black and logo screens. The flag is set before the page switch at the end, which consults it.
  if (FPreviewAltOutOutput || !WinOf(AltOutputWindow())) return;
  FPreviewAltOutOutput = true;
  StartScreenPreviewOf(true);
  ApplyOutputGeometry(FPrevAlt.GlobalTheme, u"Alt", AltOutputWindow());
  ShowOptionsPage(GetCurrentPageId());
}

void TForm_Options::StopLayerOnScreen(ThxPresentation*& Presentation, ThxPresentation*& Theme,
                                      const std::shared_ptr<ThxMessageAlerts>& Queue) {
  // Both pointers are passed by reference and end up null, so a second call does nothing. The
  // queue only tells whether this layer has messages: the presentation is detached from it by
  // passing null before being marked deleted. The nursery layer passes no queue.
  if (Presentation) {
    if (Queue) SetOrUpdateMessageAlerts(*Presentation, nullptr);
    Presentation->SetDeleted(true);
  }
  Presentation = nullptr;
  Theme = nullptr;
}

void TForm_Options::StopScreenPreviewOf(bool Alt) {
  // Undoes StartScreenPreviewOf. The saved screens go back first, then geometry and layers, and
  // the record is cleared only when nothing in it is needed any more. The output returns to its
  // own content last.
  TForm_LiveOutput* output = Alt ? AltOutputWindow() : LiveOutputWindow();
  ThxPresentationWin* win = WinOf(output);
  ThxOutputElements& screen = Alt ? FScreenAlt : FScreenLive;
  if (win) {
    ThxPaintedShowController* main = win->ShowController();
    {
      ThxScopedModelLock<ThxShowController> lock(main);
      // Only copies are marked deleted. The comparison covers the case where a copy and the saved
      // screen are the same object, which the output still needs after this.
      if (main->BlackPresentation && main->BlackPresentation != screen.BlackSav) main->BlackPresentation->SetDeleted(true);
      if (main->LogoPresentation && main->LogoPresentation != screen.LogoSav) main->LogoPresentation->SetDeleted(true);
      main->BlackPresentation = screen.BlackSav;
      main->LogoPresentation = screen.LogoSav;
    }
    if (ThxPaintedShowController* nursery = win->ShowControllerNursery()) nursery->UpdateNurseryAlert(u"");
  }
  // Leaving the window without OK puts back the geometry of the original theme. After OK the
  // edited geometry is already applied and stays. This needs FPreviewLiveOutput to be still set.
  if (ModalResult() != mrOk) ApplyOutputGeometry(Alt ? FAltOutGlobalTheme : FLiveGlobalTheme, Alt ? u"Alt" : u"Live", output);
  StopLayerOnScreen(screen.NurseryPresentation, screen.NurseryGlobalTheme, nullptr);
  StopLayerOnScreen(screen.MessagePresentation, screen.MessageGlobalTheme, Alt ? FAltOutMessageAlerts : FLiveMessageAlerts);
  if (screen.Presentation) screen.Presentation->SetDeleted(true);
  // Drops the saved screens and every pointer to the presentations just marked deleted, so an
  // element lookup can't find them and a later start begins empty.
  screen = ThxOutputElements();
  if (win) {
    // Each layer is told to leave the options state, with no slide named. The casts give the list
    // one common type, and a layer the window lacks is skipped.
    for (ThxShowController* c : {static_cast<ThxShowController*>(win->ShowController()),
                                 static_cast<ThxShowController*>(win->ShowControllerNursery()),
                                 static_cast<ThxShowController*>(win->ShowControllerMessage())})
      if (c) c->GoLive(lsRestoreOptions, nullptr, false, true);
  }
}

void TForm_Options::StopOutputPreview() {
  if (!FPreviewLiveOutput) return;
  // Must run while the flag is still set, so that the transition is ended on the real output where
  // it was played.
  ResetLiveTransitionPreview();
  // The window is hidden only if this preview turned it on and it is still showing; if the user
  // has switched it off meanwhile, nothing has to be done.
  const bool wasShowing = FHost && FIEnabledLiveWin && FHost->ShowLiveOutputChecked();
  if (wasShowing) {
    FHost->SetShowLiveOutputChecked(false);
    FHost->ShowOrHideLiveWindow();
  }
  FIEnabledLiveWin = false;
  StopScreenPreviewOf(false);
  StopFoldBackOutputPreview();
  StopAltOutOutputPreview();
  // Cleared last: the calls above put the old geometry back through ApplyOutputGeometry, which
  // returns at once when this is false.
  FPreviewLiveOutput = false;
}

void TForm_Options::StopFoldBackOutputPreview() {
  if (!FPreviewFoldBackOutput) return;
  ThxPresentationWin* win = WinOf(FoldBackOutputWindow());
  StopLayerOnScreen(FScreenFold.MessagePresentation, FScreenFold.MessageGlobalTheme, FFoldBackMessageAlerts);
  if (FScreenFold.Presentation) FScreenFold.Presentation->SetDeleted(true);
  // As with the other outputs, the record is emptied after its presentations are marked deleted
  // and before the layers go back to their own content.
  FScreenFold = ThxFoldBackElements();
  if (win) {
    if (ThxShowController* c = win->ShowController()) c->GoLive(lsRestoreOptions, nullptr, false, true);
    if (ThxShowController* c = win->ShowControllerMessage()) c->GoLive(lsRestoreOptions, nullptr, false, true);
  }
  if (ModalResult() != mrOk) ApplyOutputGeometry(FFoldBackGlobalTheme, u"FoldBack", FoldBackOutputWindow());
  FPreviewFoldBackOutput = false;
}

void TForm_Options::StopAltOutOutputPreview() {
  if (!FPreviewAltOutOutput) return;
  ResetAltOutTransitionPreview();
  StopScreenPreviewOf(true);
  FPreviewAltOutOutput = false;
}

// ---- Transition previews ------------------------------------------------------------

void TForm_Options::RefreshTransitionButtons() {
  // The captions describe the transitions stored in the slide the preview shows now. Slide, black,
  // clear and logo are told apart by the section suffix, empty for the slide's own.
  ThxSlide* slide = MainOf(PreviewWin(Frame_PreviewLive)) ? MainOf(PreviewWin(Frame_PreviewLive))->GetCurrentSlide()
                                                           : nullptr;
  Button_TransitionSlide->SetCaption(TransitionNameOf(slide, u""));
  Button_TransitionBlack->SetCaption(TransitionNameOf(slide, u"Black"));
  Button_TransitionClear->SetCaption(TransitionNameOf(slide, u"Clear"));
  // Without a logo presentation there is no transition to choose, so the caption is None and both
  // the label and the button are disabled.
  Button_TransitionLogo->SetCaption(FLiveLogoPresentation ? TransitionNameOf(slide, u"Logo") : u"None");
  Label_TransitionLogo->SetEnabled(FLiveLogoPresentation);
  Button_TransitionLogo->SetEnabled(FLiveLogoPresentation);
}

void TForm_Options::LiveTransitionChanged() {
  // The running preview is ended first, so the new one starts from a settled slide. It plays on
  // the real output while that is being previewed, otherwise in the window's own preview.
  ResetLiveTransitionPreview();
  PlayLiveTransitionPreview(FPreviewLiveOutput ? WinOf(LiveOutputWindow()) : PreviewWin(Frame_PreviewLive));
}

void TForm_Options::AltOutTransitionChanged() {
  ResetAltOutTransitionPreview();
  PlayAltOutTransitionPreview(FPreviewAltOutOutput ? WinOf(AltOutputWindow()) : PreviewWin(Frame_PreviewAltOut));
}

void TForm_Options::PlayLiveTransitionPreview(ThxPresentationWin* DisplayControl) {
  PlayTransitionPreview(false, DisplayControl);
}

void TForm_Options::PlayAltOutTransitionPreview(ThxPresentationWin* DisplayControl) {
  PlayTransitionPreview(true, DisplayControl);
}

void TForm_Options::PlayTransitionPreview(bool Alt, ThxPresentationWin* DisplayControl) {
  ThxPaintedShowController* main = MainOf(DisplayControl);
  // Nothing plays without a renderer, a presentation and a current slide. These exits come before
  // the timer is started, so a preview that didn't play leaves no reset pending.
  if (!main || !main->Renderer()) return;
  ThxPresentation* current = main->GetCurrentPresentation();
  ThxSlide* from = main->GetCurrentSlide();
  if (!current || !from) return;
  // The state says which button's transition is being tried. tran2 is a reference, so setting it
  // below is remembered for SetSampleSlides.
  const ThxGoLiveState state = Alt ? FAltOutTransitionGoLiveState : FTransitionGoLiveState;
  bool& tran2 = Alt ? FAltOutTran2 : FTran2;
  ThxPresentation* working = Alt ? FPrevAlt.GlobalTheme : FPrevLive.GlobalTheme;
  ThxSlide* target = nullptr;
  std::u16string section;
  {
    ThxScopedModelLock<ThxShowController> lock(main);
    switch (state) {
      case lsSlide: {
        // A slide transition needs two slides, so it goes back and forth: from TRANSITION1 to
        // SCRIPTURE with tran2 true, next time back with tran2 false. Any slide other than
        // TRANSITION1 leads to TRANSITION1.
        const bool fromFirst = from->UID() == u"TRANSITION1";
        target = current->FindSlideByUID(fromFirst ? u"SCRIPTURE" : u"TRANSITION1");
        tran2 = fromFirst;
        break;
      }
      case lsBlack:
        section = u"Black";
        // The black screen has its own copy of the theme, so the edited settings are copied in
        // before the transition plays; otherwise it would run with the old ones. The logo case
        // does the same.
        if (main->BlackPresentation && main->BlackPresentation->Themes().Count() > 0)
          ThxPresentationsLoader::UpdatePresentation(main->BlackPresentation->Themes().Items(0), working);
        break;
      case lsClear: section = u"Clear"; break;
      case lsLogo:
        section = u"Logo";
        if (main->LogoPresentation && main->LogoPresentation->Themes().Count() > 0)
          ThxPresentationsLoader::UpdatePresentation(main->LogoPresentation->Themes().Items(0), working);
        break;
      default: break;
    }
    // The starting slide is set again and the change started under one lock, so the controller
    // can't move on between the two. For black, clear and logo the target is null and the state
    // alone says where to go.
    main->SetCurrentSlide(from);
    main->GoLive(state, target, false, true);
  }
  IhxMainThreadTimer* timer = (Alt ? Timer_AltOutTransitionReset : Timer_TransitionReset).get();
  // A slide transition takes its duration from the slide coming in. The others have no target, so
  // it is read from the current slide's section: a black transition of 2000 ms resets after 2750.
  timer->SetInterval(TransitionResetInterval(DurationOf(target ? target : from, section)));
  timer->SetEnabled(true);
}

void TForm_Options::ResetLiveTransitionPreview() { ResetTransitionPreview(false); }
void TForm_Options::ResetAltOutTransitionPreview() { ResetTransitionPreview(true); }

void TForm_Options::ResetTransitionPreview(bool Alt) {
  IhxMainThreadTimer* timer = (Alt ? Timer_AltOutTransitionReset : Timer_TransitionReset).get();
  // An enabled timer is the mark that a transition preview is pending, so this can be called
  // freely from page switches, starts and stops. It does nothing if no transition was played or if
  // it was already reset.
  if (!timer || !timer->Enabled()) return;
  timer->SetEnabled(false);
  // Picks the window by the flag, as the methods that start a transition do. Code that changes the
  // flag has to call this first, while it still names the window the transition runs in.
  const bool onScreen = Alt ? FPreviewAltOutOutput : FPreviewLiveOutput;
  ThxPresentationWin* win = onScreen ? WinOf(Alt ? AltOutputWindow() : LiveOutputWindow())
                                     : PreviewWin(Alt ? Frame_PreviewAltOut : Frame_PreviewLive);
  if (ThxPaintedShowController* main = MainOf(win)) {
    // The transition is stopped before the black, logo or clear state is taken back, so the output
    // returns to the plain sample slide.
    main->AbortGoLive();
    main->ResetBlackLogoClearState();
  }
}

}  // namespace zv
