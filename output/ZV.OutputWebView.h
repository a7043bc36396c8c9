// The embedded browser of an output and its address bar, as the output
// frame uses them. The web subsystem builds on Qt WebEngine and lives above
// this folder, so it registers a factory here at start-up; without one an
// output has no browser and its web view port shows the black panel.
//
// Both parts are windowed controls the factory places in the parent it is
// given and that the parent owns. Their events arrive on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zv {

class ThxComponent;
class ThxWinControl;

class IhxWebBrowser {
 public:
  virtual ~IhxWebBrowser() = default;
  virtual ThxWinControl* Control() = 0;
  virtual std::u16string URL() = 0;
  // Navigates.
  virtual void SetURL(const std::u16string& Value) = 0;
  virtual bool CanGoBack() = 0;
  virtual bool CanGoForward() = 0;
  virtual void GoBack() = 0;
  virtual void GoForward() = 0;
  virtual void Refresh() = 0;
  virtual void Stop() = 0;
  virtual void EvaluateJavaScript(const std::u16string& Script) = 0;
  // Asks for a picture of the page; OnSnapshotCompleted brings it (encoded
  // image bytes).
  virtual void TakeSnapshot() = 0;
  virtual void SetDefaultBackgroundIsTransparent(bool Value) = 0;
  virtual void UpdateContent() = 0;
  virtual void SetFocus() = 0;

  std::function<void(const std::u16string& URL)> OnURLChanged;
  std::function<void()> OnStartedLoading, OnDOMLoaded, OnFinishedLoading;
  std::function<void(std::vector<uint8_t> Image)> OnSnapshotCompleted;
};

enum ThxURLBarAction : uint8_t { ubaGo, ubaRefresh, ubaStop };

class IhxWebURL {
 public:
  virtual ~IhxWebURL() = default;
  virtual ThxWinControl* Control() = 0;
  virtual void SetNewURL(const std::u16string& URL) = 0;
  virtual void SetBusy(bool Value) = 0;
  // ubaGo carries the edit's text.
  std::function<void(ThxURLBarAction Action, const std::u16string& URL)> OnAction;
};

struct ThxOutputWebParts {
  std::unique_ptr<IhxWebBrowser> Browser;
  std::unique_ptr<IhxWebURL> URLBar;
};

using ThxOutputWebFactory = std::function<ThxOutputWebParts(ThxComponent* Owner, ThxWinControl* Parent)>;
// The last registration wins; null removes it.
void RegisterOutputWebFactory(ThxOutputWebFactory Factory);
// Empty parts without a factory.
ThxOutputWebParts CreateOutputWebParts(ThxComponent* Owner, ThxWinControl* Parent);

}  // namespace zv
