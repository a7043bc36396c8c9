/*
 * Wraps a ThxWebBrowser control so that the output layer can drive it through IhxWebBrowser.
 * Commands go down through one pointer that is tested before use, and the control's events come
 * back up through the interface's callbacks, which may be unset. The control and the wrapper have
 * separate lifetimes: the constructor ties them with a free notification and event handlers, and
 * whichever goes first undoes the tie.
 */
#include "ZV.OutputWebBrowser.h"

#include "HXctrl.WebBrowser.VCL.h"
#include "ZVframe.WebURL.VCL.h"

namespace zv {
namespace {

class TOutputWebBrowser : public IhxWebBrowser, public ThxComponent {
 public:
  // The wrapper itself has no owner, since the unique_ptr from CreateOutputWebBrowser deletes it.
  // Only the control belongs to Owner, which may therefore free it earlier.
  TOutputWebBrowser(ThxComponent* Owner, ThxWinControl* Parent) : ThxComponent(nullptr) {
    FBrowser = new ThxWebBrowser(Owner);
    FBrowser->SetParent(Parent);
    FBrowser->FreeNotification(this);
    FBrowser->OnURLChanged = [this](ThxComponent*) {
      if (OnURLChanged) OnURLChanged(FBrowser->URL());
    };
    FBrowser->OnStartedLoading = [this](ThxComponent*) {
      if (OnStartedLoading) OnStartedLoading();
    };
    FBrowser->OnDOMLoaded = [this](ThxComponent*) {
      if (OnDOMLoaded) OnDOMLoaded();
    };
    FBrowser->OnFinishedLoading = [this](ThxComponent*) {
      if (OnFinishedLoading) OnFinishedLoading();
    };
    FBrowser->OnSnapshotCompleted = [this](ThxComponent*, const std::u16string&, std::vector<uint8_t>& Image,
                                           bool& FreeStream) {
      FreeStream = false;
      if (OnSnapshotCompleted) OnSnapshotCompleted(std::move(Image));
    };
  }
  ~TOutputWebBrowser() override {
    if (!FBrowser) return;
    // The handlers capture this, so a control that lives on must lose them before the wrapper is
    // gone. The notification goes too, or the control would later call a deleted object.
    FBrowser->RemoveFreeNotification(this);
    FBrowser->OnURLChanged = nullptr;
    FBrowser->OnStartedLoading = nullptr;
    FBrowser->OnDOMLoaded = nullptr;
    FBrowser->OnFinishedLoading = nullptr;
    FBrowser->OnSnapshotCompleted = nullptr;
  }
  void Notification(ThxComponent* AComponent, TOperation Operation) override {
    // From here on commands do nothing, queries answer empty or false, Control() gives null and
    // the destructor has nothing to detach.
    if (Operation == opRemove && AComponent == FBrowser) FBrowser = nullptr;
  }

  ThxWinControl* Control() override { return FBrowser; }
  std::u16string URL() override { return FBrowser ? FBrowser->URL() : u""; }
  void SetURL(const std::u16string& Value) override {
    if (FBrowser) FBrowser->SetURL(Value);
  }
  bool CanGoBack() override { return FBrowser && FBrowser->CanGoBack(); }
  bool CanGoForward() override { return FBrowser && FBrowser->CanGoForward(); }
  void GoBack() override {
    if (FBrowser) FBrowser->GoBack();
  }
  void GoForward() override {
    if (FBrowser) FBrowser->GoForward();
  }
  void Refresh() override {
    if (FBrowser) FBrowser->Reload();
  }
  void Stop() override {
    if (FBrowser) FBrowser->Stop();
  }
  void EvaluateJavaScript(const std::u16string& Script) override {
    if (FBrowser) FBrowser->EvaluateJavaScript(Script, false);
  }
  void TakeSnapshot() override {
    if (FBrowser) FBrowser->TakeSnapshot();
  }
  void SetDefaultBackgroundIsTransparent(bool Value) override {
    if (FBrowser) FBrowser->SetDefaultBackgroundIsTransparent(Value);
  }
  void UpdateContent() override {
    // Two things can be null here, the control and the browser behind it; either way the update is
    // skipped.
    if (IhxOSBrowser* b = FBrowser ? FBrowser->Browser() : nullptr) b->UpdateContentFromControl();
  }
  void SetFocus() override {
    if (FBrowser) FBrowser->SetFocus();
  }

 private:
  ThxWebBrowser* FBrowser = nullptr;
};

}  // namespace

std::unique_ptr<IhxWebBrowser> CreateOutputWebBrowser(ThxComponent* Owner, ThxWinControl* Parent) {
  return std::make_unique<TOutputWebBrowser>(Owner, Parent);
}

void RegisterOutputWebBrowserFactory() {
  RegisterOutputWebFactory([](ThxComponent* Owner, ThxWinControl* Parent) {
    ThxOutputWebParts parts;
    parts.Browser = CreateOutputWebBrowser(Owner, Parent);
    parts.URLBar = CreateWebURLBar(Owner, Parent);
    return parts;
  });
}

}  // namespace zv
