// The two interfaces between a browser control and the web engine binding
// that drives its view: IhxOSBrowser is what the control asks of the
// binding (navigation, scripts, cookies, downloads, snapshots, view
// settings), IhxOSBrowserEventResponder is how the binding reports back
// (loading, address changes, navigation checks, script results, page
// messages, downloads, snapshots).
//
// Everything runs on the main thread. A report never reaches a responder
// after the binding that sends it is gone.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zv {

class ThxWinControl;

// A script's result as text (see ScriptResultText).
using ThxOSBrowserJSResultCallback = std::function<void(const std::u16string& Result)>;

class IhxOSBrowserEventResponder {
 public:
  virtual ~IhxOSBrowserEventResponder() = default;
  virtual void DoStartedLoading() = 0;
  virtual void DoFinishedLoading() = 0;
  virtual void DoURLChanged() = 0;
  // Clearing Allow keeps any popup from opening.
  virtual void DoNewWindowRequested(const std::u16string& URL, bool& Allow) = 0;
  // May change or cancel a navigation.
  virtual void DoBeforeNavigation(std::u16string& URL, bool& Cancel) = 0;
  virtual bool GetAllowJavaScriptAlert() = 0;
  virtual void DoScriptResult(const std::u16string& Result) = 0;
  virtual void DoAutoScriptResult(const std::u16string& Result) = 0;
  // Where a download the page started goes; Accepted false cancels it.
  virtual void GetSaveFileName(const std::u16string& SuggestedName, std::u16string& Path, bool& Accepted) = 0;
  virtual void DoDownloadCompleted(const std::u16string& URL, const std::u16string& FileName, bool Success) = 0;
  virtual void DoDownloadProgress(const std::u16string& URL, int64_t CompletedBytes, int64_t ExpectedBytes) = 0;
  // Image: the JPEG bytes; a responder that clears FreeStream keeps them
  // (it may move them out).
  virtual void DoSnapshotCompleted(const std::u16string& URL, std::vector<uint8_t>& Image, bool& FreeStream) = 0;
  // The message as JSON text.
  virtual void DoWebMessageReceived(const std::u16string& WebMsg) = 0;
  virtual void DoDOMLoaded() = 0;
};

class IhxOSBrowser {
 public:
  virtual ~IhxOSBrowser() = default;
  virtual bool GetCanGoBack() = 0;
  virtual bool GetCanGoForward() = 0;
  virtual void SetWebBrowserControl(ThxWinControl* Control) = 0;
  virtual ThxWinControl* GetParent() = 0;
  virtual bool GetVisible() = 0;
  virtual bool GetLoaded() = 0;
  virtual std::u16string GetURL() = 0;
  virtual void SetURL(const std::u16string& Value) = 0;
  // The text after the first "?" is the form body.
  virtual void SetPostURL(const std::u16string& Value) = 0;
  virtual void SetContextMenuEnabled(bool Value) = 0;
  virtual bool GetContextMenuEnabled() = 0;
  virtual void SetStatusBarEnabled(bool Value) = 0;
  virtual bool GetStatusBarEnabled() = 0;
  virtual void UpdateContentFromControl() = 0;
  // Before the control's window goes.
  virtual void Unparent() = 0;
  virtual void Navigate() = 0;
  virtual void Reload() = 0;
  virtual void Stop() = 0;
  virtual void GoBack() = 0;
  virtual void GoForward() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void SetFocus() = 0;
  virtual void KillFocus() = 0;
  virtual void DeleteCookiesFromDomain(const std::u16string& URL) = 0;
  virtual void DeleteAllCookies() = 0;
  virtual bool GetWantAutoEvaluateJavaScript() = 0;
  virtual void SetWantAutoEvaluateJavaScript(bool Value) = 0;
  virtual void SetAutoEvaluateJavaScript(const std::u16string& Script) = 0;
  virtual void EvaluateJavaScript(const std::u16string& Script, bool WantResult) = 0;
  virtual void EvaluateJavaScriptWithCallback(const std::u16string& Script, ThxOSBrowserJSResultCallback Callback) = 0;
  virtual std::u16string GetTitle() = 0;
  virtual void DownloadURL(const std::u16string& URL, const std::u16string& FileName, bool AllowRedirect,
                           const std::u16string& UserAgentOverride, const std::u16string& Referer) = 0;
  // The size is not used: the visible view is taken.
  virtual void TakeSnapshot(int Width, int Height) = 0;
  virtual void SetHTML(const std::u16string& HTML) = 0;
  // ARGB: 0 transparent, -1 opaque white.
  virtual void SetDefaultBackgroundColor(int32_t Color) = 0;
};

}  // namespace zv
