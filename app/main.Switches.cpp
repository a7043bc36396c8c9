/*
 * Keeps the main window's black, logo and clear-text switches and carries them to the live and
 * alternate outputs and to remote clients. The switch fields hold what is wanted and the show
 * controllers what is in effect; for black and logo the difference between the two goes out
 * through GoLiveSlide. Clear text is set on the controllers directly. The logo also needs an
 * output that can show one, so losing that switches it off.
 */
#include "main.h"

#include "ZV.MainServices.h"
#include "ZV.RemoteServerTypes.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsRenderer.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVform.LiveOutput.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"

namespace zv {

// ---- Black and logo ----------------------------------------------------------------

ThxGoLiveState TFormZevarinthalMain::BlackLogoState(ThxPaintedShowController* Controller, bool Black,
                                                    bool Logo) const {
  // Black is tested before logo, and the un-states come only when neither is wanted. A controller
  // already in the wanted state gives lsNone. With Logo wanted while the controller is black, the
  // result is lsLogo, not lsUnBlack.
  if (Black) return Controller->BlackScreen() ? lsNone : lsBlack;
  if (Logo) return Controller->LogoScreen() ? lsNone : lsLogo;
  if (Controller->BlackScreen()) return lsUnBlack;
  if (Controller->LogoScreen()) return lsUnLogo;
  return lsNone;
}

// Black and logo share one group: checking one unchecks the other.
void TFormZevarinthalMain::SetIsBlackScreen(bool Value) {
  FIsBlackScreen = Value;
  // Switching off leaves the other flag alone, so UpdateLogoAvailability can drop the logo without
  // lifting a black screen.
  if (Value) FIsLogoScreen = false;
  ApplyBlackAndLogo();
}

void TFormZevarinthalMain::SetIsLogoScreen(bool Value) {
  FIsLogoScreen = Value;
  if (Value) FIsBlackScreen = false;
  ApplyBlackAndLogo();
}

void TFormZevarinthalMain::Action_BackoutLiveOutputExecute() { SetIsBlackScreen(!FIsBlackScreen); }

void TFormZevarinthalMain::Action_LogoOnLiveOutputExecute() { SetIsLogoScreen(!FIsLogoScreen); }

void TFormZevarinthalMain::ApplyBlackAndLogo() {
  // The flags have changed by now and keep their values even when this returns early. Both forms
  // must exist, even while the alternate output is disabled.
  if (!FormLiveOutput() || !FormAltOutput()) return;
  ThxPaintedShowController* live = LiveController();
  ThxPaintedShowController* alt = AltController();
  if (!live || !alt) return;
  // A logo this output cannot show counts as not wanted: with black off, the logo checked and
  // FMainCanLogoScreen false, a controller still on its logo gets lsUnLogo.
  const ThxGoLiveState liveState = BlackLogoState(live, FIsBlackScreen, FIsLogoScreen && FMainCanLogoScreen);
  const ThxGoLiveState altState =
      FAltEnabled ? BlackLogoState(alt, FIsBlackScreen, FIsLogoScreen && AltCanLogoScreen()) : lsNone;
  if (liveState != lsNone || altState != lsNone) GoLiveSlide(liveState, altState, nullptr, nullptr, nullptr, lsNone);
  ReportBlackAndLogo();
  if (ThxPresentationWin* display = FormLiveOutput()->Frame_LiveOutput->PresentationWin())
    if (ThxPresentationsRenderer* renderer = display->Renderer())
      renderer->SetEnableRemoteStream(RemoteStreamWanted());
}

void TFormZevarinthalMain::ReportBlackAndLogo() {
  // The clients' status: black clears the logo and the logo black.
  const std::shared_ptr<IhxRemoteDelegate> delegate = RemoteDelegate();
  if (!delegate) return;
  // The delegate's own state is read only to clear what it still reports; a checked logo that
  // neither output can show falls through to that clearing.
  if (FIsBlackScreen)
    delegate->SetBlackScreen(true);
  else if (FIsLogoScreen && (FMainCanLogoScreen || AltCanLogoScreen()))
    delegate->SetLogoScreen(true);
  else if (delegate->BlackScreen())
    delegate->SetBlackScreen(false);
  else if (delegate->LogoScreen())
    delegate->SetLogoScreen(false);
}

void TFormZevarinthalMain::ApplyLiveSwitchesToAlt() {
  if (!FAltEnabled || !FormAltOutput()) return;
  ThxPaintedShowController* alt = AltController();
  if (!alt) return;
  alt->SetClearScreen(FClearTextChecked);
  const ThxGoLiveState altState = BlackLogoState(alt, FIsBlackScreen, FIsLogoScreen && AltCanLogoScreen());
  // The leading lsNone asks for no change on the live output.
  if (altState != lsNone) GoLiveSlide(lsNone, altState, nullptr, nullptr, nullptr, lsNone);
}

// ---- Clear text -------------------------------------------------------------------

void TFormZevarinthalMain::Action_ClearTextOnLiveOutputExecute() {
  FClearTextChecked = !FClearTextChecked;
  if (const std::shared_ptr<IhxRemoteDelegate> delegate = RemoteDelegate()) delegate->SetClearScreen(FClearTextChecked);
  if (ThxPaintedShowController* live = FormLiveOutput() ? LiveController() : nullptr)
    live->SetClearScreen(FClearTextChecked);
  if (FAltEnabled)
    if (ThxPaintedShowController* alt = FormAltOutput() ? AltController() : nullptr)
      alt->SetClearScreen(FClearTextChecked);
}

void TFormZevarinthalMain::ClearLiveSwitches() {
  // The actions toggle, so each must run only while its switch is on; unguarded, it would turn an
  // off switch on.
  if (FIsLogoScreen) Action_LogoOnLiveOutputExecute();
  if (FIsBlackScreen) Action_BackoutLiveOutputExecute();
  if (FClearTextChecked) Action_ClearTextOnLiveOutputExecute();
}

void TFormZevarinthalMain::UpdateClearTextAvailability() {
  ThxPaintedShowController* live = FormLiveOutput() ? LiveController() : nullptr;
  ThxPresentationType type = ptNone;
  if (live) {
    // The lock is held while the presentation is looked up and read; only its type is kept
    // afterwards. With no presentation the type stays ptNone, which disables clear text.
    ThxScopedModelLock<ThxShowController> lock(live);
    if (ThxPresentation* presentation = live->GetCurrentPresentation()) type = presentation->PresentationType();
  }
  FClearTextEnabled = type == ptSong || type == ptScripture || type == ptPresentation;
}

void TFormZevarinthalMain::WatchLiveOutputType() {
  ThxPaintedShowController* live = FormLiveOutput() ? LiveController() : nullptr;
  if (!live) return;
  live->OnPlayBackTypeChange = [this](ThxShowController&) { UpdateClearTextAvailability(); };
  // The handler covers later changes, so the type already playing is read once here.
  UpdateClearTextAvailability();
}

// ---- Logo availability ------------------------------------------------------------

void TFormZevarinthalMain::SetMainCanLogoScreen(bool Value) {
  FMainCanLogoScreen = Value;
  UpdateLogoAvailability();
}

void TFormZevarinthalMain::SetAltCanLogoScreen(bool Value) {
  FAltCanLogoScreen = Value;
  UpdateLogoAvailability();
}

void TFormZevarinthalMain::UpdateLogoAvailability() {
  // The logo tool button (beside Black) and the two set-as-logo actions
  // are shown exactly while a logo screen is offered.
  FLogoOffered = FMainCanLogoScreen || AltCanLogoScreen();
  if (!FLogoOffered) SetIsLogoScreen(false);
  if (FMainActions) {
    FMainActions->Find(u"Action_ResourceMediaSetAsLogoBK")->setVisible(FLogoOffered);
    FMainActions->Find(u"Action_ResourcePresentationSetAsLogoBK")->setVisible(FLogoOffered);
    SyncLiveActions();
  }
}

}  // namespace zv
