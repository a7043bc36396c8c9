/*
 * Joins one cloud browser to the frame in both directions. Reports come up through lambdas that
 * the constructor hangs on the browser: they store what changed in the frame's fields and then
 * call a virtual step, which by default does nothing or raises the public event. Navigations go
 * down from WebNavigate through the virtual DoNavigate to SetURL, so a derived frame can step in.
 * The lambdas hold a bare this, which is why the destructor takes them off again.
 */
#include "ZVframe.WebBrowserBase.VCL.h"

#include "ZVctrl.WebBrowser.Cloud.VCL.h"

namespace zv {

TFrame_WebBrowserBase::TFrame_WebBrowserBase(ThxComponent* AOwner) : ThxWinControl(AOwner) {
  SetName(u"Frame_WebBrowserBase");
  FWeb = new TzvWebBrowserCloud(this);
  FWeb->SetName(u"hxWebBrowser_Web");
  FWeb->SetParent(this);
  FWeb->SetAlign(alClient);
  FWeb->OnURLChanged = [this](ThxComponent*) {
    FWebURL = FWeb->URL();
    DoActiveURLChanged();
    DoStateChange();
  };
  FWeb->OnStartedLoading = [this](ThxComponent*) {
    SetNavigating(true);
    DoStateChange();
  };
  FWeb->OnDOMLoaded = [this](ThxComponent*) { DoDOMLoaded(); };
  // The flag falls first, so an override of DoFinishedLoading and the outside handlers already
  // read Navigating() as false.
  FWeb->OnFinishedLoading = [this](ThxComponent*) {
    SetNavigating(false);
    DoFinishedLoading();
    DoStateChange();
    if (OnDocumentComplete) OnDocumentComplete(this);
  };
  // FWebURL changes only with the browser's URL report, so here it still names the page being
  // left: on the way from A to B, SavURL becomes A and NavURL B.
  FWeb->OnBeforeNavigation = [this](ThxComponent*, std::u16string& URL, bool&) {
    FSavURL = FWebURL;
    FNavURL = URL;
  };
  FWeb->OnDownloadCompleted = [this](ThxComponent*, const std::u16string& URL, const std::u16string& FileName,
                                     bool Success) { DoDownloadCompleted(URL, FileName, Success); };
  FWeb->OnSongSelectParsed = [this](ThxComponent*, ThxParsedSongDataPtr Data) { DoSongSelectParsed(Data); };
  FWeb->OnSnapshotCompleted = [this](ThxComponent*, const std::u16string& URL, std::vector<uint8_t>& Image,
                                     bool& FreeStream) { DoSnapshotCompleted(URL, Image, FreeStream); };
}

TFrame_WebBrowserBase::~TFrame_WebBrowserBase() {
  // The browser's reports must not reach a half-destroyed frame.
  FWeb->OnURLChanged = nullptr;
  FWeb->OnStartedLoading = nullptr;
  FWeb->OnDOMLoaded = nullptr;
  FWeb->OnFinishedLoading = nullptr;
  FWeb->OnBeforeNavigation = nullptr;
  FWeb->OnDownloadCompleted = nullptr;
  FWeb->OnSongSelectParsed = nullptr;
  FWeb->OnSnapshotCompleted = nullptr;
}

std::u16string TFrame_WebBrowserBase::GetActiveURL() const { return FWeb->URL(); }

void TFrame_WebBrowserBase::Reload() { FWeb->Reload(); }

// The flag is cleared here without waiting for a report; if one still comes, the base
// SetNavigating ignores the repeated value.
void TFrame_WebBrowserBase::Stop() {
  FWeb->Stop();
  SetNavigating(false);
}

void TFrame_WebBrowserBase::WebNavigate(const std::u16string& URL) { DoNavigate(URL); }

void TFrame_WebBrowserBase::DoNavigate(const std::u16string& URL) { FWeb->SetURL(URL); }

void TFrame_WebBrowserBase::DoStateChange() {
  if (OnStateChange) OnStateChange(this);
}

void TFrame_WebBrowserBase::DoActiveURLChanged() {
  if (OnActiveURLChanged) OnActiveURLChanged(this);
}

void TFrame_WebBrowserBase::SetNavigating(bool Value) {
  if (Value == FNavigating) return;
  FNavigating = Value;
  FWeb->SetDefaultBackgroundIsTransparent(Value);
}

}  // namespace zv
