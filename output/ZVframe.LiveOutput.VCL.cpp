/*
 * Switches the output frame between the display control, a web page, a slide show and the floating
 * preview, and runs the browser with its tool bar. SetViewPort leads to ApplyViewPort, which
 * reorders the panels and shows or hides the overlay window. FLayeredFormActive records whether
 * the overlay is wanted and FIsVisible whether the output is shown, and the overlay appears when
 * both hold. Web pages pass through NavigateTo, while the browser's events update the address, the
 * buttons and the progress picture. Web view port changes and GoLiveWeb move themselves to the
 * main thread.
 */
#include "ZVframe.LiveOutput.VCL.h"

#include "HX.DPIHelper.VCL.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HXctrl.AnimatedPicture.VCL.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ToolBar.VCL.h"
#include "Platform.MainThread.h"
#include "ZV.OutputX11.h"
#include "ZVform.LayeredWindow.VCL.h"
#include "ZVframe.PreviewOutput.VCL.h"

namespace zv {
namespace {

const char16_t* const kBlankPage = u"about:blank";

// Compared without case (ASCII: the page name is plain ASCII).
bool IsBlankPage(const std::u16string& URL) {
  // The lengths must agree first, so "About:Blank" matches while "about:blank#top" does not.
  const std::u16string_view blank(kBlankPage);
  if (URL.size() != blank.size()) return false;
  for (size_t i = 0; i < URL.size(); ++i) {
    char16_t c = URL[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != blank[i]) return false;
  }
  return true;
}

}  // namespace

// The script appends to document.body, so it can run only once the page has a body;
// WebBrowser_WebDOMLoaded is where it is evaluated.
const char16_t* const TFrame_LiveOutput::RemoveScrollBarsScript =
    u"var zvStyle = document.createElement('style');"
    u"zvStyle.innerHTML = 'body::-webkit-scrollbar {display: none;}';"
    u"document.body.appendChild(zvStyle);";

TFrame_LiveOutput::TFrame_LiveOutput(ThxComponent* AOwner) : TFrame_LiveOutputBase(AOwner) {
  SetName(u"Frame_LiveOutput");
  Panel_Preview = MakePanel(Panel_Output, u"Panel_Preview", alClient);
  Frame_PreviewOuput = new TFrame_PreviewOuput(this);
  Frame_PreviewOuput->SetParent(Panel_Preview);
  Frame_PreviewOuput->SetVisible(false);
  Panel_Black = MakePanel(Panel_GDI, u"Panel_Black", alClient);
  Panel_PowerPoint = MakePanel(Panel_GDI, u"Panel_PowerPoint", alClient);
  Panel_Web = MakePanel(Panel_GDI, u"Panel_Web", alClient);
  ToolBar_Web = new ThxWebBar(this);
  ToolBar_Web->SetName(u"ToolBar_Web");
  ToolBar_Web->SetParent(Panel_Web);
  ToolBar_Web->SetAlign(alTop);
  // The height scales with the control: a factor of 1 gives 31 and a factor of 2 gives 62. The
  // buttons and the progress panel take it as their width and so come out square.
  FWebToolBarHeight = static_cast<int>(Round(GetControlScaledPercent(this) * 31));
  ToolBar_Web->SetHeight(FWebToolBarHeight);
  auto makeButton = [this](const char16_t* Name, const char16_t* Icon, std::function<void()> Click) {
    auto* b = new ThxSpeedButton(this);
    b->SetName(Name);
    b->SetParent(ToolBar_Web);
    b->SetAlign(alLeft);
    b->SetWidth(FWebToolBarHeight);
    b->Icon().SetImageCollectionName(u"svg_buttons_small");
    b->Icon().SetImageName(Icon);
    b->OnClick = [Click](ThxComponent*) { Click(); };
    return b;
  };
  Button_Back = makeButton(u"Button_Back", u"webback", [this] { Button_BackClick(); });
  Button_Forward = makeButton(u"Button_Forward", u"webforward", [this] { Button_ForwardClick(); });
  Button_Home = makeButton(u"Button_Home", u"webhome", [this] { Button_HomeClick(); });
  Panel_WebProgress = MakePanel(ToolBar_Web, u"Panel_WebProgress", alRight);
  Panel_WebProgress->SetWidth(FWebToolBarHeight);
  Panel_WebProgress->SetVisible(false);
  Image_WebProgress = new ThxAnimatedPicture(this);
  Image_WebProgress->SetName(u"Image_WebProgress");
  Image_WebProgress->SetParent(Panel_WebProgress);
  Image_WebProgress->SetAlign(alClient);
  Image_WebProgress->SetSpeed(100);
  Image_WebProgress->SetVisible(false);
  // Either part may be null, so the code below and the later methods test for the address bar and
  // the browser before using them.
  FWeb = CreateOutputWebParts(this, Panel_Web);
  if (IhxWebURL* bar = FWeb.URLBar.get()) {
    bar->Control()->SetParent(ToolBar_Web);
    bar->Control()->SetAlign(alClient);
    bar->OnAction = [this](ThxURLBarAction Action, const std::u16string& URL) { URLAction(Action, URL); };
  }
  if (IhxWebBrowser* web = FWeb.Browser.get()) {
    web->Control()->SetParent(Panel_Web);
    web->Control()->SetAlign(alClient);
    web->OnURLChanged = [this](const std::u16string& URL) { WebBrowser_WebURLChanged(URL); };
    web->OnStartedLoading = [this] { WebBrowser_WebStartedLoading(); };
    web->OnDOMLoaded = [this] { WebBrowser_WebDOMLoaded(); };
    web->OnFinishedLoading = [this] { WebBrowser_WebFinishedLoading(); };
    web->SetDefaultBackgroundIsTransparent(true);
  }
  // Black is raised within the GDI panel, then the presentation panel over the GDI panel, so a new
  // frame starts with the display in front and black behind it.
  Panel_Black->BringToFront();
  Panel_Presentation->BringToFront();
  // The overlay has no owner, so the destructor deletes it. The free notification clears the
  // pointer if it is destroyed elsewhere first.
  FLayeredForm = new TForm_LayeredWindow(nullptr);
  FLayeredForm->FreeNotification(this);
}

TFrame_LiveOutput::~TFrame_LiveOutput() {
  Destroying();
  // Queued procedures capture this frame, so those that have not run yet are dropped before its
  // members go.
  platform::RemoveQueuedProcs(this);
  if (FLayeredForm) {
    TForm_LayeredWindow* layered = FLayeredForm;
    // The member is cleared and the notification withdrawn before the delete, so the overlay's end
    // does not call back into a half-destroyed frame.
    FLayeredForm = nullptr;
    layered->RemoveFreeNotification(this);
    delete layered;
  }
}

void TFrame_LiveOutput::Notification(ThxComponent* AComponent, TOperation Operation) {
  TFrame_LiveOutputBase::Notification(AComponent, Operation);
  // Any other operation is ignored; a removal clears whichever pointer named the component, so
  // later null tests hold.
  if (Operation != opRemove) return;
  if (AComponent == FLayeredForm) FLayeredForm = nullptr;
  if (IsPresentationWin(AComponent)) FPresentationWin = nullptr;
}

// On the main thread Proc has finished when this returns; from another thread it may not even have
// started, so callers there cannot rely on its effect.
void TFrame_LiveOutput::RunOnMainThread(std::function<void()> Proc) {
  if (platform::IsMainThread()) {
    Proc();
    return;
  }
  // Tied to the frame: the destructor drops what has not run yet.
  platform::QueueProc(std::move(Proc), this);
}

// ---- Overlay ----------------------------------------------------------------

void TFrame_LiveOutput::PlaceLayered(bool ShowWindow) {
  if (!FLayeredForm) return;
  // The overlay is a top-level window, so it needs the panel's position in screen coordinates.
  const TPoint p = OutputScreenOrigin();
  FLayeredForm->SetBounds(p.X, p.Y, Panel_Output->Width(), Panel_Output->Height());
  if (ShowWindow) FLayeredForm->ShowNoActivate();
}

void TFrame_LiveOutput::ShowLayered() {
  // The wish is recorded even while the output is hidden, and WantShow then carries it out.
  FLayeredFormActive = true;
  if (!FIsVisible || !FLayeredForm) return;
  // Without a compositor the window could show no alpha: it stays unmapped.
  const bool composition = OutputCompositionEnabled();
  PlaceLayered(composition);
}

// Drops the wish along with the window, so a later WantShow does not bring the overlay back;
// WantHide restores the flag for that reason.
void TFrame_LiveOutput::HideLayered() {
  FLayeredFormActive = false;
  if (!FLayeredForm) return;
  if (OutputCompositionEnabled())
    FLayeredForm->SetBounds(OutputParkedPos, OutputParkedPos, FLayeredForm->Width(), FLayeredForm->Height());
  else
    FLayeredForm->SetVisible(false);
}

void TFrame_LiveOutput::ShowLayeredAndNotify() {
  ShowLayered();
  // The overlay has just been placed or mapped, so the owner gets the chance to restack the
  // windows before it hears of the change.
  if (FLayeredFormActive && OnUpdateZOrder) OnUpdateZOrder(this);
  if (OnShowHideGDIWin) OnShowHideGDIWin(this);
}

void TFrame_LiveOutput::HideLayeredAndNotify() {
  HideLayered();
  if (OnShowHideGDIWin) OnShowHideGDIWin(this);
}

void TFrame_LiveOutput::ShowGDIPanel(ThxPanel* Panel) {
  ShowLayeredAndNotify();
  // The chosen panel is raised inside the GDI panel first, then the GDI panel over its siblings,
  // and the repaint comes when both are in place.
  Panel->BringToFront();
  Panel_GDI->BringToFront();
  Panel_GDI->Repaint();
}

void TFrame_LiveOutput::WantShow() {
  if (FIsVisible) return;
  FIsVisible = true;
  if (FLayeredFormActive) ShowLayered();
}

void TFrame_LiveOutput::WantHide() {
  if (!FIsVisible) return;
  FIsVisible = false;
  if (!FLayeredFormActive) return;
  HideLayered();
  // The next show brings the overlay back.
  FLayeredFormActive = true;
}

// ---- View port --------------------------------------------------------------

void TFrame_LiveOutput::SetViewPort(ThxRenderViewPort Value) {
  // Only a change to or from the web page touches the browser, so only that one is moved to the
  // main thread; other changes run on the calling thread. The queued call tests the values again
  // when it runs.
  if (Value != FViewPort && (Value == rvpWeb || FViewPort == rvpWeb) && !platform::IsMainThread()) {
    RunOnMainThread([this, Value] { SetViewPort(Value); });
    return;
  }
  if (Value != FViewPort) ApplyViewPort(Value);
  // Runs for an unchanged port too, which brings the progress picture in line with FNavigating.
  SetNavigating(FNavigating);
}

void TFrame_LiveOutput::ApplyViewPort(ThxRenderViewPort Value) {
  FWantShowGDI = false;
  FViewPort = Value;
  switch (Value) {
    case rvpWeb:
      FWantShowGDI = true;
      // Black until the page is ready.
      ShowGDIPanel(Panel_Black);
      // Leaving the web port loads the blank page over the last one, so a step back returns to the
      // page with its history intact. Without history to go back to, the last address is loaded
      // anew.
      if (IhxWebBrowser* web = WebBrowser_Web(); web && FGoBackOnWebViewport && web->CanGoBack())
        web->GoBack();
      else
        NavigateTo(FLastWebPage);
      break;
    case rvpDirectX:
      // The display comes to the front before the overlay is hidden, so it is already in place
      // when the overlay goes.
      Panel_Presentation->BringToFront();
      SetFloatingPreviewVisible(false);
      Panel_Presentation->Repaint();
      HideLayeredAndNotify();
      break;
    case rvpPowerPoint:
      ShowGDIPanel(Panel_PowerPoint);
      SetFloatingPreviewVisible(false);
      break;
    case rvpPreview:
      Panel_Preview->BringToFront();
      ShowLayeredAndNotify();
      // The preview is positioned before it becomes visible, so it does not flash at its former
      // place.
      UpdateFloatingPosition();
      SetFloatingPreviewVisible(true);
      break;
  }
  // The display control presents into an X window of its own, and X keeps
  // that window above everything Qt paints into the output's window, in
  // whatever order the panels stand: it leaves the screen while a page or
  // a slide show is in front (the renderer skips a hidden window).
  Panel_Presentation->SetVisible(Value != rvpWeb && Value != rvpPowerPoint);
  if (Value == rvpWeb) return;
  Panel_Web->SetEnabled(false);
  if (!FLastWebPage.empty()) {
    // For a page A, leaving sets this flag and loads the blank page. WebBrowser_WebURLChanged
    // ignores that address, so FLastWebPage still names A when the web port returns.
    FGoBackOnWebViewport = true;
    // SetViewPort passes this value to SetNavigating right afterwards, which takes the progress
    // picture away.
    FNavigating = false;
    if (IhxWebBrowser* web = WebBrowser_Web()) web->SetURL(kBlankPage);
  }
}

// ---- Web --------------------------------------------------------------------

void TFrame_LiveOutput::GoLiveWeb(const std::u16string& URL, bool RemoveScrollBars) {
  if (!platform::IsMainThread()) {
    RunOnMainThread([this, URL, RemoveScrollBars] { GoLiveWeb(URL, RemoveScrollBars); });
    return;
  }
  // The address is stored whatever the port; if the web port is not shown, ApplyViewPort loads it
  // on the next switch.
  FLastWebPage = URL;
  FGoLiveWebPage = URL;
  FGoLiveRemoveSB = RemoveScrollBars;
  // A new address has been given, so the next switch must load it and not step back to the former
  // page.
  FGoBackOnWebViewport = false;
  if (FViewPort == rvpWeb) NavigateTo(URL);
}

void TFrame_LiveOutput::NavigateTo(const std::u16string& URL) {
  FGoBackOnWebViewport = false;
  // The address bar is updated even when there is no browser to load the page.
  if (IhxWebURL* bar = Frame_WebURL()) bar->SetNewURL(URL);
  IhxWebBrowser* web = WebBrowser_Web();
  // Without a browser the black panel stays.
  if (!web) return;
  ShowWebPanelIfWanted();
  web->SetURL(URL);
}

// Brings the web panel over the black one once per switch to the web port. Clearing the flag keeps
// later page loads from raising the panel again, and leaving the port clears it as well, so a late
// load event cannot cover another view.
void TFrame_LiveOutput::ShowWebPanelIfWanted() {
  if (!FWantShowGDI) return;
  IhxWebBrowser* web = WebBrowser_Web();
  if (!web) return;
  FWantShowGDI = false;
  Panel_Web->BringToFront();
  Panel_Web->SetEnabled(true);
  web->UpdateContent();
}

void TFrame_LiveOutput::UpdateWebButtons() {
  IhxWebBrowser* web = WebBrowser_Web();
  Button_Back->SetEnabled(web && web->CanGoBack());
  Button_Forward->SetEnabled(web && web->CanGoForward());
}

void TFrame_LiveOutput::SetNavigating(bool Value) {
  FNavigating = Value;
  if (IhxWebURL* bar = Frame_WebURL()) bar->SetBusy(Value);
  // The progress picture belongs to the web subsystem: without a browser
  // there is nothing loading to show.
  Panel_WebProgress->SetVisible(Value && WebBrowser_Web());
  // The picture runs only while a page loads, a browser exists and an image has been set; without
  // an image the panel shows but stays empty.
  const bool moving = Value && WebBrowser_Web() && Image_WebProgress->HasPicture();
  Image_WebProgress->SetVisible(moving);
  Image_WebProgress->SetAnimate(moving);
}

bool TFrame_LiveOutput::WebProgressAnimating() const {
  return Panel_WebProgress->Visible() && Image_WebProgress->Visible() && Image_WebProgress->Playing();
}

// ---- The web tab's look -----------------------------------------------------

void TFrame_LiveOutput::SetWebToolBarHeight(int Value) {
  // Zero or a negative height is ignored and the current one kept.
  if (Value <= 0) return;
  FWebToolBarHeight = Value;
  ToolBar_Web->SetHeight(Value);
  for (ThxControl* c : {static_cast<ThxControl*>(Button_Back), static_cast<ThxControl*>(Button_Forward),
                        static_cast<ThxControl*>(Button_Home), static_cast<ThxControl*>(Panel_WebProgress)})
    c->SetWidth(Value);
}

void TFrame_LiveOutput::SetWebToolBarGradient(const ThxGradientItems& Value) { ToolBar_Web->SetGradient(Value); }

void TFrame_LiveOutput::SetWebProgressImage(const std::vector<uint8_t>& Value) {
  Image_WebProgress->LoadFromData(Value);
  // The new image may arrive during a load, so the state is applied again to let the picture start
  // at once.
  SetNavigating(FNavigating);
}

void TFrame_LiveOutput::WebBrowser_WebURLChanged(const std::u16string& URL) {
  if (IhxWebURL* bar = Frame_WebURL()) bar->SetNewURL(URL);
  // The blank page loaded on leaving the web port must not replace the address to return to.
  if (!IsBlankPage(URL)) FLastWebPage = URL;
}

void TFrame_LiveOutput::WebBrowser_WebStartedLoading() {
  // The background stays transparent during the load and becomes opaque in
  // WebBrowser_WebFinishedLoading, except for the blank page.
  if (IhxWebBrowser* web = WebBrowser_Web()) web->SetDefaultBackgroundIsTransparent(true);
  SetNavigating(true);
  UpdateWebButtons();
}

void TFrame_LiveOutput::WebBrowser_WebDOMLoaded() {
  if (IhxWebBrowser* web = WebBrowser_Web(); web && FGoLiveRemoveSB) web->EvaluateJavaScript(RemoveScrollBarsScript);
  UpdateWebButtons();
  // After a step back in ApplyViewPort this is what replaces the black panel, since that path does
  // not go through NavigateTo.
  ShowWebPanelIfWanted();
}

void TFrame_LiveOutput::WebBrowser_WebFinishedLoading() {
  SetNavigating(false);
  IhxWebBrowser* web = WebBrowser_Web();
  if (web && !IsBlankPage(web->URL())) web->SetDefaultBackgroundIsTransparent(false);
}

void TFrame_LiveOutput::WebHistoryStep(bool Back) {
  IhxWebBrowser* web = WebBrowser_Web();
  if (!web) return;
  // An exception from the browser is dropped here, and the focus stays where it was because
  // SetFocus is then not reached.
  try {
    if (Back) web->GoBack();
    else web->GoForward();
    web->SetFocus();
  } catch (const std::exception&) {
  }
}

void TFrame_LiveOutput::Button_BackClick() { WebHistoryStep(true); }
void TFrame_LiveOutput::Button_ForwardClick() { WebHistoryStep(false); }

void TFrame_LiveOutput::Button_HomeClick() {
  // Home is the address given to GoLiveWeb; FLastWebPage cannot serve, as it follows the links the
  // user opens.
  NavigateTo(FGoLiveWebPage);
  if (IhxWebBrowser* web = WebBrowser_Web()) web->SetFocus();
}

void TFrame_LiveOutput::URLAction(ThxURLBarAction Action, const std::u16string& URL) {
  IhxWebBrowser* web = WebBrowser_Web();
  switch (Action) {
    case ubaGo:
      NavigateTo(URL);
      break;
    case ubaRefresh:
      if (web) web->Refresh();
      break;
    case ubaStop:
      // The busy state ends at once, without waiting for the browser to report anything, and also
      // when there is no browser.
      SetNavigating(false);
      if (web) web->Stop();
      break;
  }
}

// ---- Scaling ----------------------------------------------------------------

void TFrame_LiveOutput::ChangeScale(int M, int D) {
  TFrame_LiveOutputBase::ChangeScale(M, D);
  // A zero divisor cannot be scaled by, and equal values change nothing.
  if (D == 0 || M == D) return;
  // The stored height is scaled along with the tool bar, since later code reads it: 31 with M 192
  // and D 96 becomes 62.
  FWebToolBarHeight = MulDivRound(FWebToolBarHeight, M, D);
  ToolBar_Web->SetHeight(FWebToolBarHeight);
}

}  // namespace zv
