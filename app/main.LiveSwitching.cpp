// Switching outputs from the main window: the alternate and fold-back
// outputs on and off (each then shows a copy of the live item at the live
// slide, or its black presentation), the outputs shown or hidden with the
// Live button, and the Go Live and Go Back actions.
//
// The renderers are locked live, fold-back, alternate while an output is
// switched, released in reverse also when a step raises; the live
// renderer's lock always comes first. An alternate output switched on
// takes the Black, Logo and Clear Text switches at once, so a black-out
// stays black on it.
#include "main.h"

#include "ZVframe.WebBrowser.VCL.h"

#include "HX.DVDList.h"

#include <vector>

#include "ZV.MainServices.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsRenderer.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVform.LiveOutput.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"

namespace zv {

namespace {

ThxPresentationsRenderer* RendererOfOutput(TForm_LiveOutput* Output) {
  ThxPresentationWin* display =
      Output && Output->Frame_LiveOutput ? Output->Frame_LiveOutput->PresentationWin() : nullptr;
  return display ? display->Renderer() : nullptr;
}

// Holds the renderers' locks in the order given, releases them in reverse.
class TRendererLocks {
 public:
  explicit TRendererLocks(std::vector<ThxPresentationsRenderer*> Renderers) {
    for (ThxPresentationsRenderer* renderer : Renderers)
      if (renderer) {
        renderer->Lock();
        FHeld.push_back(renderer);
      }
  }
  ~TRendererLocks() {
    for (auto it = FHeld.rbegin(); it != FHeld.rend(); ++it) (*it)->UnLock();
  }
  TRendererLocks(const TRendererLocks&) = delete;
  TRendererLocks& operator=(const TRendererLocks&) = delete;

 private:
  std::vector<ThxPresentationsRenderer*> FHeld;
};

ThxSlide* FirstSlideOf(ThxPresentation* Presentation) {
  if (!Presentation) return nullptr;
  if (ThxSlide* current = Presentation->CurrentSlide()) return current;
  return Presentation->SlideCount() > 0 ? Presentation->Slides(0) : nullptr;
}

}  // namespace

void TFormZevarinthalMain::SetAltEnabled(bool Value) {
  if (Value != FAltEnabled) ApplyAltEnabled(Value);
}

void TFormZevarinthalMain::SetFoldBackEnabled(bool Value) {
  if (Value != FFoldBackEnabled) ApplyFoldBackEnabled(Value);
}

void TFormZevarinthalMain::ApplyAltEnabled(bool Value) {
  FAltEnabled = Value;
  if (!FFormLiveOutput) return;
  UpdateLiveFoldBackOutputButton();
  ApplyOutputEnabled(FFormAltOutput, Value, FAltGlobalTheme.get(), true);
  if (Value && FFormAltOutput) ApplyLiveSwitchesToAlt();
  UpdateLogoAvailability();
}

void TFormZevarinthalMain::ApplyFoldBackEnabled(bool Value) {
  FFoldBackEnabled = Value;
  if (!FFormLiveOutput) return;
  UpdateLiveFoldBackOutputButton();
  ApplyOutputEnabled(FFormFoldBackOutput, Value, FFoldBackGlobalTheme.get(), false);
}

void TFormZevarinthalMain::ApplyOutputEnabled(TForm_LiveOutput* Output, bool Value,
                                              ThxPresentation* GlobalTheme, bool WithDefaultTheme) {
  ThxPaintedShowController* controller = Output == FFormAltOutput ? AltController() : FoldBackController();
  ThxPresentationsRenderer* renderer = RendererOfOutput(Output);
  if (!controller || !renderer) return;
  ThxPaintedShowController* live = LiveController();
  TRendererLocks locks({RendererOfOutput(FFormLiveOutput), RendererOfOutput(FFormFoldBackOutput),
                        RendererOfOutput(FFormAltOutput)});
  if (!controller->BlackPresentation)
    controller->BlackPresentation = CreateEmptyBlackPresentation(controller, nullptr);
  // While the options window is open it shows its own settings on the
  // outputs: what they show stays.
  const bool optionsOpen = OptionsWindowOpen();
  if (Value) {
    renderer->SetEnabled(true);
    if (!optionsOpen) {
      ThxPresentation* current = nullptr;
      {
        ThxScopedModelLock<ThxShowController> lock(live);
        current = live ? live->GetCurrentPresentation() : nullptr;
      }
      if (current) {
        ThxPresentation* copy = controller->AddPresentationQuick(
            current, GlobalTheme,
            WithDefaultTheme ? GetDefaultAltTheme(current->PresentationType()) : nullptr);
        copy->SetCurrentSlideNumLow(current->CurrentSlideNum());
        controller->SetCurrentSlide(copy->CurrentSlide());
      } else {
        controller->SetCurrentSlide(FirstSlideOf(controller->BlackPresentation));
      }
    }
    if (FShowLiveOutputChecked && !renderer->EnableAirSend()) Output->WantShow();
  } else {
    if (!optionsOpen) controller->SetCurrentSlide(FirstSlideOf(controller->BlackPresentation));
    renderer->SetEnabled(false);
    if (FShowLiveOutputChecked) Output->WantHide();
  }
}

void TFormZevarinthalMain::SetPreventDVDSpinDown(bool Value) {
  FPreventDVDSpinDown = Value;
  // The drives keep spinning only while the live output is shown; the
  // program's services made the list (a window without them has none).
  if (ThxDVDListBase* list = GlobalDVDListIfMade()) list->SetAntiSpinDown(Value && FShowLiveOutputChecked);
}

// ---- Showing the outputs ------------------------------------------------------------

void TFormZevarinthalMain::Action_ShowLiveOutputExecute() {
  FShowLiveOutputChecked = !FShowLiveOutputChecked;
  Repaint();
  ShowOrHideLiveWindow();
}

void TFormZevarinthalMain::ShowOrHideLiveWindow() {
  if (!FFormLiveOutput) return;
  struct TBlock {
    bool& Flag;
    explicit TBlock(bool& F) : Flag(F) { Flag = true; }
    ~TBlock() { Flag = false; }
  } block(FBlockZOrderCheck);
  // The resource preview that would be muted meanwhile is not part of this
  // build.
  if (FShowLiveOutputChecked) {
    ThxPresentationsRenderer* live = RendererOfOutput(FFormLiveOutput);
    if (live && live->EnableAirSend()) {
      if (FFormLivePreview) FFormLivePreview->WantShow();
    } else {
      FFormLiveOutput->WantShow();
    }
    ThxPresentationsRenderer* fold = RendererOfOutput(FFormFoldBackOutput);
    if (FFoldBackEnabled && FFormFoldBackOutput && !(fold && fold->EnableAirSend()))
      FFormFoldBackOutput->WantShow();
    ThxPresentationsRenderer* alt = RendererOfOutput(FFormAltOutput);
    if (FAltEnabled && FFormAltOutput && !(alt && alt->EnableAirSend())) FFormAltOutput->WantShow();
    UpdateLiveOutputZOrder();
    ThxPresentation* theme = FLiveGlobalTheme.get();
    SetPreventDVDSpinDown(
        theme &&
        theme->GetGlobalStylePropertyValue(u"C", u"Computer_Settings", u"Prevent_DVD_Spindown").ToBoolean());
  } else {
    for (TForm_LiveOutput* output : {FFormLiveOutput, FFormAltOutput, FFormFoldBackOutput, FFormLivePreview})
      if (output) output->WantHide();
    UpdateLiveOutputZOrder();
    SetPreventDVDSpinDown(FPreventDVDSpinDown);
  }
}

// ---- Go Live and Go Back -------------------------------------------------------------

void TFormZevarinthalMain::Action_GoLiveExecute() {
  // The web tab sends its page live while it is shown.
  if (FGoLiveContext == glcWeb && Panel_WebBrowser && Panel_WebBrowser->Visible()) {
    Frame_WebBrowser->GoLive();
    return;
  }
  if (FGoLiveContext == glcWeb) FGoLiveContext = glcSchedule;
  ThxScheduleSelector* schedule = GetScheduleSelectorCtrl();
  if (FGoLiveContext == glcSchedule && !(schedule && schedule->Active())) FGoLiveContext = glcResource;
  if (FGoLiveContext == glcSchedule)
    GoLiveSchedule(false);
  else if (FGoLiveContext == glcResource)
    GoLiveLibrary(false);
}

void TFormZevarinthalMain::Action_GoBackExecute() {
  ThxPaintedShowController* live = LiveController();
  if (!live) return;
  ThxPresentation* bookmark = nullptr;
  {
    ThxScopedModelLock<ThxShowController> lock(live);
    if (live->BookMarkActive()) bookmark = live->BookMarkPresentation();
  }
  if (bookmark) GoLivePresentation(bookmark, false, false, false);
}

}  // namespace zv
