// A browser and address bar for the output frame's tests, registered as the
// web factory for the fixture's lifetime: the browser keeps a history (a
// new page drops the forward part), records the scripts it runs and the
// background it was asked for, and raises its events only when the test
// says so (a page "loads" when the test calls Load).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "HX.Controls.h"
#include "ZV.OutputWebView.h"

namespace zv::test {

class TFakeWebBrowser : public IhxWebBrowser {
 public:
  explicit TFakeWebBrowser(ThxComponent* Owner) : FControl(new ThxWinControl(Owner)) {}
  ThxWinControl* Control() override { return FControl; }
  std::u16string URL() override { return FPosition < 0 ? u"" : History[size_t(FPosition)]; }
  void SetURL(const std::u16string& Value) override {
    History.resize(size_t(FPosition + 1));
    History.push_back(Value);
    FPosition = int(History.size()) - 1;
    Navigations.push_back(Value);
  }
  bool CanGoBack() override { return FPosition > 0; }
  bool CanGoForward() override { return FPosition + 1 < int(History.size()); }
  void GoBack() override {
    if (CanGoBack()) --FPosition, ++BackSteps;
  }
  void GoForward() override {
    if (CanGoForward()) ++FPosition;
  }
  void Refresh() override { ++Refreshes; }
  void Stop() override { ++Stops; }
  void EvaluateJavaScript(const std::u16string& Script) override { Scripts.push_back(Script); }
  void TakeSnapshot() override { ++Snapshots; }
  void SetDefaultBackgroundIsTransparent(bool Value) override { Transparent = Value; }
  void UpdateContent() override { ++ContentUpdates; }
  void SetFocus() override { ++Focused; }

  // The current page goes through its loading events.
  void Load() {
    if (OnStartedLoading) OnStartedLoading();
    if (OnURLChanged) OnURLChanged(URL());
    if (OnDOMLoaded) OnDOMLoaded();
    if (OnFinishedLoading) OnFinishedLoading();
  }

  std::vector<std::u16string> History, Navigations, Scripts;
  int BackSteps = 0, Refreshes = 0, Stops = 0, Snapshots = 0, ContentUpdates = 0, Focused = 0;
  bool Transparent = false;

 private:
  ThxWinControl* FControl;
  int FPosition = -1;
};

class TFakeWebURL : public IhxWebURL {
 public:
  explicit TFakeWebURL(ThxComponent* Owner) : FControl(new ThxWinControl(Owner)) {}
  ThxWinControl* Control() override { return FControl; }
  void SetNewURL(const std::u16string& URL) override { Shown = URL; }
  void SetBusy(bool Value) override { Busy = Value; }
  std::u16string Shown;
  bool Busy = false;

 private:
  ThxWinControl* FControl;
};

// Registers a factory that hands out fake parts and remembers the last ones.
class TScopedFakeWeb {
 public:
  TScopedFakeWeb() {
    RegisterOutputWebFactory([this](ThxComponent* Owner, ThxWinControl*) {
      ThxOutputWebParts parts;
      auto browser = std::make_unique<TFakeWebBrowser>(Owner);
      auto bar = std::make_unique<TFakeWebURL>(Owner);
      Browser = browser.get();
      URLBar = bar.get();
      parts.Browser = std::move(browser);
      parts.URLBar = std::move(bar);
      return parts;
    });
  }
  ~TScopedFakeWeb() { RegisterOutputWebFactory(nullptr); }
  TFakeWebBrowser* Browser = nullptr;
  TFakeWebURL* URLBar = nullptr;
};

}  // namespace zv::test
