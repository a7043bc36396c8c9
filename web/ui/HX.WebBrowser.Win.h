// The system's only web engine binding: ThxWebBrowserWin drives one Qt
// WebEngine view inside a windowed control on behalf of a browser control,
// which sees it only as IhxOSBrowser and hears from it only through
// IhxOSBrowserEventResponder.
//
// What the engine's events became:
// - before navigation: the page's acceptNavigationRequest (main frame). The
//   responder may cancel, change the address (a new path cancels and
//   starts a navigation to it) or change only the query: that one request
//   is then redirected on its way out by the page's request interceptor,
//   and the reported address is the new one.
// - address changed: urlChanged; completed: loadFinished; DOM loaded: a
//   script that reports when the document is ready, over the bridge. The
//   bridge comes up after the first round trip, so a small page may finish
//   first: then DOM loaded is reported just before completed, and the late
//   report (or one of the document before) is dropped.
// - new windows: newWindowRequested; only user-initiated requests reach the
//   responder, others are refused; no popup view is ever made.
// - page messages: "window.chrome.webview.postMessage(value)", a bridge
//   injected at document creation in the main frame over a web channel,
//   delivered as JSON text.
// - cookies: the profile's cookie store; a download carries what a browser
//   would send to its address (ThxWebCookieMirror).
// - snapshot: the view grabbed, once the page has drawn two more animation
//   frames, and encoded as JPEG by the pixel codecs. The page's script
//   reports its document.title with the frame: the title then is that
//   document's, where the engine's own title may still be the page before
//   it for a while after the load has finished.
// - downloads a page starts: accepted only after the responder chose a
//   path, else cancelled, so nothing is saved unasked.
// The view is made at once when the control has a window (no asynchronous
// controller and so no retry count), and it draws in-process, so no freeze
// notice is needed.
//
// Lifetime: every engine connection uses the binding's context object, and
// every callback checks that context, so nothing runs after the binding is
// gone (script results, snapshots, cookie lists, download events). A
// binding freed while the engine is inside one of its page's events (a
// script callback that closes the form) deletes the view after that event.
// Main thread only; a POST asked for on another thread is queued to it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>
#include <string>
#include <vector>

#include "HX.WebBrowser.Download.Win.h"
#include "HX.WebBrowserIntf.h"

class QUrl;
class QWebEngineNewWindowRequest;
class QWebEngineDownloadRequest;

namespace zv {

class ThxWebPage;
class ThxWebRequestInterceptor;

// The object a page reaches over the web channel ("zvBridge").
class ThxWebBrowserBridge : public QObject {
  Q_OBJECT
 public:
  std::function<void(const QString& Json)> OnPost;
  std::function<void(const QString& Href)> OnDOMLoaded;
  std::function<void(int Id, const QString& Title)> OnPainted;
 public Q_SLOTS:
  void painted(int id, const QString& title);
  void post(const QString& json);
  void domLoaded(const QString& href);
};

struct ThxWebBrowserWinDeferredURIRewrite {
  std::u16string OriginalURI, NewURI;
};

class ThxWebBrowserWin : public IhxOSBrowser {
 public:
  ThxWebBrowserWin(IhxOSBrowserEventResponder* Responder, bool AllowAutoPlay);
  ~ThxWebBrowserWin() override;

  bool GetCanGoBack() override;
  bool GetCanGoForward() override;
  void SetWebBrowserControl(ThxWinControl* Control) override;
  ThxWinControl* GetParent() override;
  bool GetVisible() override;
  bool GetLoaded() override { return FLoaded; }
  std::u16string GetURL() override { return FURL; }
  void SetURL(const std::u16string& Value) override;
  void SetPostURL(const std::u16string& Value) override;
  void SetContextMenuEnabled(bool Value) override;
  bool GetContextMenuEnabled() override { return FContextMenuEnabled; }
  void SetStatusBarEnabled(bool Value) override;
  bool GetStatusBarEnabled() override { return FStatusBarEnabled; }
  void UpdateContentFromControl() override;
  void Unparent() override;
  void Navigate() override;
  void Reload() override;
  void Stop() override;
  void GoBack() override;
  void GoForward() override;
  void Show() override;
  void Hide() override;
  void SetFocus() override;
  void KillFocus() override {}
  void DeleteCookiesFromDomain(const std::u16string& URL) override;
  void DeleteAllCookies() override;
  bool GetWantAutoEvaluateJavaScript() override { return FWantAutoJavaScript; }
  void SetWantAutoEvaluateJavaScript(bool Value) override { FWantAutoJavaScript = Value; }
  void SetAutoEvaluateJavaScript(const std::u16string& Script) override { FAutoJavaScript = Script; }
  void EvaluateJavaScript(const std::u16string& Script, bool WantResult) override;
  void EvaluateJavaScriptWithCallback(const std::u16string& Script, ThxOSBrowserJSResultCallback Callback) override;
  std::u16string GetTitle() override;
  void DownloadURL(const std::u16string& URL, const std::u16string& FileName, bool AllowRedirect,
                   const std::u16string& UserAgentOverride, const std::u16string& Referer) override;
  void TakeSnapshot(int Width, int Height) override;
  void SetHTML(const std::u16string& HTML) override;
  void SetDefaultBackgroundColor(int32_t Color) override;

  // The view (null until the control has a window); for tests and the probe.
  QWebEngineView* View() const { return FWebView2_Main; }
  size_t RunningDownloads() const { return FDownloads.size(); }
  // Cancels every running download; each still reports its (failed) end.
  void CancelDownloads();

 private:
  void CreateController();
  void UpdateParentWindow();
  void ApplySettings();
  void AddEventHandlers_Main();
  void NavigatePostQueryLow(const std::u16string& URL, const std::u16string& Body);
  void ReportStartedLoading();
  bool NavigationStarting(const QUrl& URI);
  void SourceChanged(const QUrl& URI);
  void NavigationCompleted();
  void DOMLoaded(const QString& Href);
  void Painted(int Id, const QString& Title);
  void NewWindowRequested(QWebEngineNewWindowRequest& Request);
  void PageDownloadRequested(QWebEngineDownloadRequest* Request);
  void RemoveDownload(IhxDownloadWin* Download);

  // Owned; the context of every connection (deleted first).
  QObject* FContext;
  bool FAllowAutoPlay;
  IhxOSBrowserEventResponder* FResponder;
  ThxWinControl* FWebControl = nullptr;
  QPointer<QWidget> FParentWindow;
  QPointer<QWebEngineView> FWebView2_Main;
  QPointer<QWebEnginePage> FPage;  // a ThxWebPage
  std::unique_ptr<ThxWebRequestInterceptor> FInterceptor;
  std::u16string FURL;
  std::u16string FPostQuery;
  std::u16string FLastBrowserURL;
  std::u16string FAutoJavaScript;
  bool FWantAutoJavaScript = false;
  std::u16string FPendingHTML;
  bool FLoaded = false;
  // The present document's DOM loaded report went out.
  bool FDOMReported = false;
  // The present document's title as the engine announced it (titleChanged)
  // or its script reported it (snapshots); until then the engine's title.
  std::u16string FDocumentTitle;
  bool FDocumentTitleKnown = false;
  std::vector<IhxDownloadWinPtr> FDownloads;
  // Snapshots waiting for the page's next frame: (id, address).
  std::vector<std::pair<int, std::u16string>> FPendingSnapshots;
  int FSnapshotCount = 0;
  ThxWebBrowserWinDeferredURIRewrite FDeferredURIRewrite;
  int32_t FDefaultBackgroundColor = -1;
  bool FContextMenuEnabled = true;
  bool FStatusBarEnabled = true;
};

// Null when the engine cannot be used (ThxWebView2Library's state).
std::unique_ptr<IhxOSBrowser> CreateOSBrowser(IhxOSBrowserEventResponder* Responder, bool AllowAutoplay);

// The address a navigation goes to: with "http://" in front when the text
// has no scheme of its own (a bare host, "127.0.0.1:8080/p",
// "localhost:8080"); a text with a scheme is never changed.
std::u16string WithNavigableScheme(const std::u16string& URL);

}  // namespace zv
