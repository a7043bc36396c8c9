// The content of every output window and of the options window's output
// previews: the output's display control with, stacked beside it, a black
// panel, the panel a slide show window goes into, the embedded browser with
// its tool bar and, on fold-back and alternate outputs, a floating preview
// of the live output. The renderer's view port decides which is in front.
//
// A transparent layered window owned by the frame floats over the output
// area while anything but rendered slides is in front (the renderer paints
// text and alerts into it); the frame shows, hides and places it, and
// hiding the output while it is up brings it back with the next show.
//
// Web: a page sent live while another view port is in front is only
// recorded and loads when the web view port comes (behind the black panel
// until its document has loaded). Leaving the web view port blanks the
// browser ("about:blank"); coming back goes back one page instead of
// reloading. Without a browser (no web factory registered) the web view
// port keeps the black panel. The web bar takes the web tab's look when
// the main window hands it over (height, gradient, progress picture), so a
// page sent live shows the same bar; the progress picture is shown and
// moves exactly while a page loads.
//
// View-port changes to or from the web view port and pages sent live may
// come from the renderer's thread: they are queued to the main thread and
// dropped when the frame is gone by then. Everything else is main thread
// only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZV.OutputWebView.h"
#include "ZV.PresentationsTypes.h"
#include "ZVframe.LiveOutputBase.VCL.h"

namespace zv {

class TForm_LayeredWindow;
class ThxAnimatedPicture;
class ThxGradientItems;
class ThxWebBar;
class TFrame_PreviewOuput;
class ThxSpeedButton;
class ThxPresentationWin;
class ThxShowController;

class TFrame_LiveOutput : public TFrame_LiveOutputBase {
 public:
  explicit TFrame_LiveOutput(ThxComponent* AOwner);
  ~TFrame_LiveOutput() override;

  // Makes the display control in Panel_Presentation with the frame's mode,
  // layer wishes and sizes, initialises it and gives its renderer the
  // layered window.
  void Init(ThxPresentationDisplayType DisplayType, ThxShowController* MasterShowController);

  void WantShow();
  void WantHide();
  void ShowLayered();
  void HideLayered();
  void GoLiveWeb(const std::u16string& URL, bool RemoveScrollBars);
  void UpdateFloatingPosition();
  void ChangeScale(int M, int D) override;
  void Notification(ThxComponent* AComponent, TOperation Operation) override;

  ThxPresentationDisplayMode DisplayMode() const { return FDisplayMode; }
  void SetDisplayMode(ThxPresentationDisplayMode Value) { FDisplayMode = Value; }
  bool WantMessageLayer() const { return FWantMessageLayer; }
  void SetWantMessageLayer(bool Value) { FWantMessageLayer = Value; }
  bool WantNurseryLayer() const { return FWantNurseryLayer; }
  void SetWantNurseryLayer(bool Value) { FWantNurseryLayer = Value; }
  bool WantOptions() const { return FWantOptions; }
  void SetWantOptions(bool Value) { FWantOptions = Value; }
  ThxRenderViewPort ViewPort() const { return FViewPort; }
  void SetViewPort(ThxRenderViewPort Value);
  ThxPresentationWin* PresentationWin() const { return FPresentationWin; }
  TForm_LayeredWindow* LayeredForm() const { return FLayeredForm; }
  bool LayeredFormActive() const { return FLayeredFormActive; }
  bool IsVisible() const { return FIsVisible; }
  void SetIsVisible(bool Value) { FIsVisible = Value; }
  const std::u16string& LastWebPage() const { return FLastWebPage; }
  const std::u16string& GoLiveWebPage() const { return FGoLiveWebPage; }
  bool Navigating() const { return FNavigating; }

  // The web tab's look for the web bar.
  int WebToolBarHeight() const { return FWebToolBarHeight; }
  // The bar, its square buttons and the progress panel take the height.
  void SetWebToolBarHeight(int Value);
  void SetWebToolBarGradient(const ThxGradientItems& Value);
  // The picture file's bytes; empty or unreadable bytes leave none.
  void SetWebProgressImage(const std::vector<uint8_t>& Value);
  // The progress picture is shown and moving.
  bool WebProgressAnimating() const;

  std::function<void(TFrame_LiveOutput* Sender)> OnUpdateZOrder;
  std::function<void(TFrame_LiveOutput* Sender)> OnShowHideGDIWin;

  ThxPanel* Panel_Preview;
  TFrame_PreviewOuput* Frame_PreviewOuput = nullptr;
  ThxPanel* Panel_Black;
  ThxPanel* Panel_PowerPoint;
  ThxPanel* Panel_Web;
  ThxWebBar* ToolBar_Web;
  ThxSpeedButton* Button_Back;
  ThxSpeedButton* Button_Forward;
  ThxSpeedButton* Button_Home;
  ThxPanel* Panel_WebProgress;
  ThxAnimatedPicture* Image_WebProgress;
  // Null without a web factory.
  IhxWebBrowser* WebBrowser_Web() const { return FWeb.Browser.get(); }
  IhxWebURL* Frame_WebURL() const { return FWeb.URLBar.get(); }

  // Browser and address-bar events.
  void WebBrowser_WebURLChanged(const std::u16string& URL);
  void WebBrowser_WebStartedLoading();
  void WebBrowser_WebDOMLoaded();
  void WebBrowser_WebFinishedLoading();
  void URLAction(ThxURLBarAction Action, const std::u16string& URL);
  void Button_BackClick();
  void Button_ForwardClick();
  void Button_HomeClick();

  // The script that hides a page's scroll bars.
  static const char16_t* const RemoveScrollBarsScript;

 protected:
  TRect GetTargetSizeRect() override;
  void ApplyTargetSize(const TRect& Value) override;
  void ApplyOutputSize(const TRect& Value) override;

 private:
  void ApplyViewPort(ThxRenderViewPort Value);
  bool IsPresentationWin(const ThxComponent* Component) const;
  // Step inside the display control's BeginUpdate/EndUpdate (alone without one).
  void WithinDisplayUpdate(const std::function<void()>& Step);
  // Back or forward in the browser's history, then the focus to it; a
  // page that cannot go there stays.
  void WebHistoryStep(bool Back);
  void ShowLayeredAndNotify();
  void HideLayeredAndNotify();
  void ShowGDIPanel(ThxPanel* Panel);
  void NavigateTo(const std::u16string& URL);
  void ShowWebPanelIfWanted();
  void UpdateWebButtons();
  void SetNavigating(bool Value);
  void SetFloatingPreviewVisible(bool Value);
  // The screen rectangle and margins of the current slide's target element
  // on a fold-back or alternate output; false where there is none.
  bool FloatingTarget(TRect& Rect, TRect& Margins);
  void PlaceLayered(bool ShowWindow);
  // Runs Proc on the main thread: at once there, else queued and dropped
  // when the frame is gone by then.
  void RunOnMainThread(std::function<void()> Proc);

  ThxPresentationDisplayMode FDisplayMode = dmLive;
  bool FWantMessageLayer = false;
  bool FWantNurseryLayer = false;
  bool FWantOptions = false;
  ThxRenderViewPort FViewPort = rvpDirectX;
  ThxPresentationWin* FPresentationWin = nullptr;
  TForm_LayeredWindow* FLayeredForm = nullptr;
  bool FLayeredFormActive = false;
  bool FIsVisible = true;
  std::u16string FLastWebPage;
  std::u16string FGoLiveWebPage;
  bool FWantShowGDI = false;
  bool FGoLiveRemoveSB = false;
  bool FNavigating = false;
  bool FGoBackOnWebViewport = false;
  ThxOutputWebParts FWeb;
  int FWebToolBarHeight = 31;
};

}  // namespace zv
