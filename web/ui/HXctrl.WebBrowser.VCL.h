// The browser control that forms place: the programming surface over the
// engine binding (URL and POST URL, history, scripts, cookies, downloads,
// snapshots, the song-page parsing hook) and the binding's reports turned
// into events.
//
// The before-navigation check serves both the navigations the program
// starts and those the page starts: OnBeforeNavigation fires for an address
// other than the one last approved, so a navigation the program started and
// already checked is not reported again when the view starts it; writing
// URL clears the last approved address first, so each write is checked
// once. A page that asks for a new window has it opened outside (the
// user's own browser, through OpenPageURLOutside: web and mail addresses
// only); no popup opens. A
// download the page starts is saved only where the user chose in the save
// dialog. Without an engine every operation does nothing and the view
// switches read true. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HXctrl.WebBrowserBase.VCL.h"
#include "ZV.SongSelectParser2.h"

namespace zv {

using ThxSongSelectResultParser = std::function<ThxParsedSongDataPtr(const std::u16string& ScriptResult)>;

class ThxWebBrowser : public ThxWebBrowser_Base_VCL, private IhxOSBrowserEventResponder {
 public:
  explicit ThxWebBrowser(ThxComponent* AOwner);
  ~ThxWebBrowser() override;

  bool AllowJavaScriptAlert() const { return FAllowJavaScriptAlert; }
  void SetAllowJavaScriptAlert(bool Value) { FAllowJavaScriptAlert = Value; }
  bool WantSongSelectParsing();
  void SetWantSongSelectParsing(bool Value);
  std::u16string URL() const { return FURL; }
  void SetURL(const std::u16string& Value);
  void SetPostURL(const std::u16string& Value);
  std::u16string Title();
  bool CanGoBack();
  bool CanGoForward();
  bool IsLoaded();
  bool ContextMenuEnabled();
  void SetContextMenuEnabled(bool Value);
  bool StatusBarEnabled();
  void SetStatusBarEnabled(bool Value);
  bool DefaultBackgroundIsTransparent() const { return FDefaultBackgroundIsTransparent; }
  void SetDefaultBackgroundIsTransparent(bool Value);

  void GoBack();
  void GoForward();
  void Stop();
  void Reload();
  void SetHTML(const std::u16string& HTML);
  void EvaluateJavaScript(const std::u16string& JavaScript, bool WantResult);
  void EvaluateJavaScriptWithCallback(const std::u16string& JavaScript, ThxOSBrowserJSResultCallback Callback);
  void DownloadURL(const std::u16string& URL, const std::u16string& DestFileName, bool AllowRedirect,
                   const std::u16string& UserAgentOverride = u"", const std::u16string& Referer = u"");
  void DeleteCookiesFromDomain(const std::u16string& URL);
  void DeleteCookiesFromCurrentDomain() { DeleteCookiesFromDomain(FURL); }
  void DeleteAllCookies();
  void TakeSnapshot(int Width, int Height);
  void TakeSnapshot() { TakeSnapshot(Width(), Height()); }
  void InitSongSelectParsing(const std::u16string& JavaScript, ThxSongSelectResultParser ResultParser);

  ThxNotifyEvent OnURLChanged, OnStartedLoading, OnDOMLoaded, OnFinishedLoading;
  std::function<void(ThxComponent* Sender, std::u16string& URL, bool& Cancel)> OnBeforeNavigation;
  std::function<void(ThxComponent* Sender, const std::u16string& ScriptResult)> OnScriptResult;
  std::function<void(ThxComponent* Sender, const std::u16string& URL, const std::u16string& FileName, bool Success)>
      OnDownloadCompleted;
  std::function<void(ThxComponent* Sender, const std::u16string& URL, int64_t CompletedBytes, int64_t ExpectedBytes)>
      OnDownloadProgress;
  std::function<void(ThxComponent* Sender, ThxParsedSongDataPtr ParsedSongData)> OnSongSelectParsed;
  // Clear FreeStream to keep the image (it may be moved out).
  std::function<void(ThxComponent* Sender, const std::u16string& URL, std::vector<uint8_t>& ImageStream,
                     bool& FreeStream)>
      OnSnapshotCompleted;
  std::function<void(ThxComponent* Sender, const std::u16string& WebMsg)> OnWebMessageReceived;

 protected:
  IhxOSBrowserEventResponder* GetEventResponder() override { return this; }
  // The check of both program and page navigations (see above).
  void DoBeforeNavigationEvent(std::u16string& URL, bool& Cancel);
  // The check itself (fires OnBeforeNavigation); a derived browser may
  // rewrite or cancel further, and the address it leaves is the approved one.
  virtual void BeforeNavigation(std::u16string& URL, bool& Cancel);
  // The page's message and its document's load; a derived browser that
  // speaks to its pages extends them.
  virtual void DoWebMessage(const std::u16string& WebMsg);
  virtual void DoDOMLoadedEvent();

 private:
  // The URL and PostURL writes: checked, then navigated.
  void NavigateChecked(const std::u16string& Value, bool Post);
  // IhxOSBrowserEventResponder
  void DoStartedLoading() override;
  void DoFinishedLoading() override;
  void DoURLChanged() override;
  void DoNewWindowRequested(const std::u16string& URL, bool& Allow) override;
  void DoBeforeNavigation(std::u16string& URL, bool& Cancel) override { DoBeforeNavigationEvent(URL, Cancel); }
  bool GetAllowJavaScriptAlert() override { return FAllowJavaScriptAlert; }
  void DoScriptResult(const std::u16string& Result) override;
  void DoAutoScriptResult(const std::u16string& Result) override;
  void GetSaveFileName(const std::u16string& SuggestedName, std::u16string& Path, bool& Accepted) override;
  void DoDownloadCompleted(const std::u16string& URL, const std::u16string& FileName, bool Success) override;
  void DoDownloadProgress(const std::u16string& URL, int64_t CompletedBytes, int64_t ExpectedBytes) override;
  void DoSnapshotCompleted(const std::u16string& URL, std::vector<uint8_t>& Image, bool& FreeStream) override;
  void DoWebMessageReceived(const std::u16string& WebMsg) override { DoWebMessage(WebMsg); }
  void DoDOMLoaded() override { DoDOMLoadedEvent(); }

  std::u16string FURL;
  std::u16string FLastURL;
  bool FAllowJavaScriptAlert = true;
  ThxSongSelectResultParser FSongSelectResultParser;
  bool FDefaultBackgroundIsTransparent = false;
};

}  // namespace zv
