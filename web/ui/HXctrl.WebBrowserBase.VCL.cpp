/*
 * Hosts the engine's view inside a control and passes on each change of window, size, visibility
 * and parent. CreateBrowser makes the binding or, failing that, puts up labels with the engine
 * state's texts. The view is attached whenever a window exists and detached before that window
 * goes, so one binding can outlive several windows. The other overrides let the base class act
 * first and then call UpdateContent, so the view reads the new state.
 */
#include "HXctrl.WebBrowserBase.VCL.h"

#include "HX.WebBrowser.Lib.Win.h"
#include "HX.WebBrowser.Win.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "ZV.WebOpenURL.h"

namespace zv {

ThxWebBrowser_Base_VCL::ThxWebBrowser_Base_VCL(ThxComponent* AOwner) : ThxCustomControl(AOwner) {}

ThxWebBrowser_Base_VCL::~ThxWebBrowser_Base_VCL() { BeforeDestruction(); }

void ThxWebBrowser_Base_VCL::CreateBrowser() {
  if (InState(csDesigning)) return;
  const TzvWebView2LibraryState state = ThxWebView2Library::GetWebView2LibraryState();
  FBrowserLibError = state.ErrorText;
  FBrowserErrorAnchor = state.LinkText;
  FBrowserErrorURL = state.LinkURL;
  FBrowser = CreateOSBrowser(GetEventResponder(), true);
  if (!FBrowser) {
    ShowErrorLabels();
    return;
  }
  // Covers a window that exists before the binding does; otherwise CreateWnd attaches the view
  // later.
  if (HandleAllocated()) FBrowser->SetWebBrowserControl(this);
}

void ThxWebBrowser_Base_VCL::ShowErrorLabels() {
  if (!FBrowserErrorURL.empty()) {
    auto* link = new ThxLabel(this);
    link->SetParent(this);
    link->SetAlign(alTop);
    link->SetAlignWithMargins(true);
    link->Margins().SetBounds(10, 5, 10, 10);
    // The address itself serves as the caption when the state gives no link text.
    link->SetCaption(FBrowserErrorAnchor.empty() ? FBrowserErrorURL : FBrowserErrorAnchor);
    link->OnMouseUp = [this](ThxControl*, TMouseButton, TShiftState, int, int) {
      OpenWebURLOutside(FBrowserErrorURL);
    };
  }
  if (!FBrowserLibError.empty()) {
    FErrorLabel = new ThxLabel(this);
    FErrorLabel->SetParent(this);
    FErrorLabel->SetAlign(alTop);
    FErrorLabel->SetAlignWithMargins(true);
    FErrorLabel->Margins().SetBounds(10, 10, 10, 5);
    FErrorLabel->SetCaption(FBrowserLibError);
  }
}

void ThxWebBrowser_Base_VCL::CreateWnd() {
  ThxCustomControl::CreateWnd();
  if (FBrowser && !InState(csDesigning)) FBrowser->SetWebBrowserControl(this);
}

void ThxWebBrowser_Base_VCL::DestroyWnd() {
  // The view must leave the window before the base class destroys it; CreateWnd attaches it again
  // to the next one.
  if (FBrowser) FBrowser->Unparent();
  ThxCustomControl::DestroyWnd();
}

void ThxWebBrowser_Base_VCL::Loaded() {
  ThxCustomControl::Loaded();
  if (FBrowser && !InState(csDesigning)) FBrowser->SetWebBrowserControl(this);
}

void ThxWebBrowser_Base_VCL::UpdateContent() {
  if (FBrowser) FBrowser->UpdateContentFromControl();
}

void ThxWebBrowser_Base_VCL::Resize() {
  ThxCustomControl::Resize();
  UpdateContent();
}

void ThxWebBrowser_Base_VCL::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  ThxCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  UpdateContent();
}

void ThxWebBrowser_Base_VCL::SetVisible(bool Value) {
  ThxCustomControl::SetVisible(Value);
  UpdateContent();
}

void ThxWebBrowser_Base_VCL::SetParent(ThxWinControl* AParent) {
  ThxCustomControl::SetParent(AParent);
  if (InState(csLoading) || InState(csDesigning)) return;
  if (AParent) {
    SetVisible(FSavedVisible);
  } else {
    // Visibility is read before the control is hidden, or the value restored under the next parent
    // would be false.
    FSavedVisible = Visible();
    ThxCustomControl::SetVisible(false);
  }
  UpdateContent();
}

void ThxWebBrowser_Base_VCL::SetFocus() {
  if (FBrowser) FBrowser->SetFocus();
}

void ThxWebBrowser_Base_VCL::PaintBackground(ThxCanvas& DC) {
  // With a binding the background is left unpainted, since the view covers the control.
  if (!FBrowser) ThxCustomControl::PaintBackground(DC);
}

void ThxWebBrowser_Base_VCL::BeforeDestruction() { FBrowser.reset(); }

}  // namespace zv
