/*
 * Drives one Qt WebEngine view inside a control's window and turns the engine's signals into calls
 * on the responder. The view is made once the control has a window; addresses, HTML and settings
 * given earlier wait in fields and are applied then. A navigation runs from Navigate through the
 * page's check, an optional redirect by the interceptor and the address change to the completed
 * report. An injected script sends page messages, the document-ready report and painted frames
 * back over a web channel. The context object ties all of this to the binding's life: queued calls
 * and late results stop once it is deleted.
 */
#include "HX.WebBrowser.Win.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QThread>
#include <QWebChannel>
#include <QWebEngineCookieStore>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <cstring>
#include <stdexcept>

#include "HX.Controls.h"
#include "HX.ImageCodecs.h"
#include "HX.WebBrowser.Lib.Win.h"
#include "Platform.MainThread.h"

namespace zv {

// The view's page: navigation checks and alerts go to the binding.
class ThxWebPage : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;
  // True lets the navigation go on, false drops it. Navigations of subframes don't come here, and
  // while this is unset Qt's own answer counts.
  std::function<bool(const QUrl&)> OnMainFrameNavigation;
  std::function<bool()> OnAllowAlert;

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    if (!isMainFrame || !OnMainFrameNavigation) return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    return OnMainFrameNavigation(url);
  }
  void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override {
    // Without the responder's consent no dialog is shown and the call simply returns, so the
    // page's script runs on as if the alert had been closed.
    if (OnAllowAlert && OnAllowAlert()) QWebEnginePage::javaScriptAlert(securityOrigin, msg);
  }
};

// Redirects the one main-frame request whose address was changed only in
// its query.
class ThxWebRequestInterceptor : public QWebEngineUrlRequestInterceptor {
 public:
  // Called for the requests of the page, subresources included; the handler itself picks out the
  // main frame.
  std::function<void(QWebEngineUrlRequestInfo&)> OnRequest;
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    if (OnRequest) OnRequest(info);
  }
};

void ThxWebBrowserBridge::post(const QString& json) {
  if (OnPost) OnPost(json);
}

// The id is the number TakeSnapshot put into its script, so the report finds its waiting entry.
void ThxWebBrowserBridge::painted(int id, const QString& title) {
  if (OnPainted) OnPainted(id, title);
}

void ThxWebBrowserBridge::domLoaded(const QString& href) {
  if (OnDOMLoaded) OnDOMLoaded(href);
}

namespace {

std::u16string ToU16(const QString& S) { return S.toStdU16String(); }
QString ToQ(const std::u16string& S) { return QString::fromStdU16String(S); }

std::u16string Trimmed(const std::u16string& S) { return ToU16(ToQ(S).trimmed()); }

// The part before the first "?".
std::u16string QueryLess(const std::u16string& S) { return S.substr(0, S.find(u'?')); }

// The page side of the bridge: the web channel's client, then
// window.chrome.webview.postMessage and the document-ready report, which
// wait in a queue until the channel is up.
QString BridgeScript() {
  // The client library comes from Qt's own resources and must stand before the code that uses it.
  // If it can't be read, the function below leaves at its first check and the page has no bridge;
  // snapshots then take the path that answers with document.title.
  QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
  QString script;
  if (file.open(QIODevice::ReadOnly)) script = QString::fromUtf8(file.readAll());
  script += QStringLiteral(R"js(
(function () {
  if (typeof QWebChannel === 'undefined' || typeof qt === 'undefined') return;
  var queue = [], bridge = null;
  function send(f) { if (bridge) f(bridge); else queue.push(f); }
  window.chrome = window.chrome || {};
  window.chrome.webview = {
    postMessage: function (value) { var t = JSON.stringify(value); send(function (b) { b.post(t); }); },
    addEventListener: function () {},
    removeEventListener: function () {}
  };
  window.__zvAfterPaint = function (id) {
    requestAnimationFrame(function () { requestAnimationFrame(function () {
      send(function (b) { b.painted(id, document.title); });
    }); });
  };
  function ready() { var h = location.href; send(function (b) { b.domLoaded(h); }); }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', ready);
  else ready();
  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.zvBridge;
    var waiting = queue; queue = [];
    waiting.forEach(function (f) { f(bridge); });
  });
})();
)js");
  return script;
}

// While an event of the engine is being handled (its stack may hold the
// page), a binding that goes deletes its view later instead of now.
int g_EngineEventDepth = 0;
// A depth rather than a flag, because events nest: a script result may start something that raises
// another event, and only the outermost one brings the count back to 0. The destructor also counts
// down when a handler throws.
struct TEngineEventScope {
  TEngineEventScope() { ++g_EngineEventDepth; }
  ~TEngineEventScope() { --g_EngineEventDepth; }
};

// The color is 0xAARRGGBB in a signed integer: -1, the field's default, becomes 0xFFFFFFFF, opaque
// white.
QColor ArgbColor(int32_t Color) {
  const uint32_t argb = uint32_t(Color);
  return QColor::fromRgba(argb);
}

}  // namespace

std::u16string WithNavigableScheme(const std::u16string& URL) {
  // A scheme: a letter, then letters, digits, "+", "-" or "." up to ":";
  // "host:8080" is a host with a port, not a scheme.
  size_t i = 0;
  auto letter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
  if (URL.empty() || !letter(URL[0])) return u"http://" + URL;
  while (i < URL.size() && (letter(URL[i]) || (URL[i] >= u'0' && URL[i] <= u'9') || URL[i] == u'+' ||
                            URL[i] == u'-' || URL[i] == u'.'))
    ++i;
  // The run of scheme characters ended without ":": "example.org/a" stops at "/" and gets the
  // prefix.
  if (i >= URL.size() || URL[i] != u':') return u"http://" + URL;
  size_t j = i + 1;
  while (j < URL.size() && URL[j] >= u'0' && URL[j] <= u'9') ++j;
  const bool port = j > i + 1 && (j == URL.size() || URL[j] == u'/' || URL[j] == u'?' || URL[j] == u'#');
  return port ? u"http://" + URL : URL;
}

std::unique_ptr<IhxOSBrowser> CreateOSBrowser(IhxOSBrowserEventResponder* Responder, bool AllowAutoplay) {
  if (!ThxWebView2Library::GetWebView2LibraryState().Available) return nullptr;
  return std::make_unique<ThxWebBrowserWin>(Responder, AllowAutoplay);
}

// No view is made yet: that waits for a control with a window. The responder is kept as a plain
// pointer and is not owned.
ThxWebBrowserWin::ThxWebBrowserWin(IhxOSBrowserEventResponder* Responder, bool AllowAutoPlay)
    : FContext(new QObject), FAllowAutoPlay(AllowAutoPlay), FResponder(Responder) {
  // The profile (and with it the engine) starts now, as the environment did.
  ThxWebView2Library::Profile();
}

ThxWebBrowserWin::~ThxWebBrowserWin() {
  // The handlers are taken off before Cancel, since a completed report would call RemoveDownload
  // and erase from the list this loop walks through, and would reach a responder that should hear
  // nothing more.
  for (const IhxDownloadWinPtr& d : FDownloads) {
    d->SetCompletedEvent(nullptr);
    d->SetProgressEvent(nullptr);
    d->Cancel();
  }
  FDownloads.clear();
  // Deleting the context cuts its connections, drops the calls queued to it, destroys the bridge
  // (its child) and turns the guards held by the callbacks null. It has to come before the page
  // goes, so that no signal sent during that teardown enters this object.
  delete FContext;
  FContext = nullptr;
  // The interceptor dies with this object while the page may live on until the event loop runs, so
  // the page must let go of it first.
  if (FPage) FPage->setUrlRequestInterceptor(nullptr);
  if (g_EngineEventDepth > 0 && FWebView2_Main) {
    // The engine is inside an event of this page: the view goes after it.
    FWebView2_Main->hide();
    // Without a parent the view can't be deleted along with the control's window while the engine
    // is still on the stack; deleteLater removes it once control is back in the event loop.
    FWebView2_Main->setParent(nullptr);
    FWebView2_Main->deleteLater();
    return;
  }
  // The page is a child of the view and goes with it, which makes FPage null and the next delete a
  // no-op. If the parent window has already destroyed the view, both pointers are null.
  delete FWebView2_Main.data();
  delete FPage.data();
}

// ---- View and control --------------------------------------------------------

void ThxWebBrowserWin::SetWebBrowserControl(ThxWinControl* Control) {
  // A control that has no window yet is only remembered; the view is then made by a later
  // UpdateContentFromControl.
  FWebControl = Control;
  UpdateParentWindow();
  if (FWebControl && FWebControl->HandleAllocated()) UpdateContentFromControl();
}

ThxWinControl* ThxWebBrowserWin::GetParent() { return FWebControl ? FWebControl->Parent() : nullptr; }

bool ThxWebBrowserWin::GetVisible() { return FWebControl && FWebControl->Visible(); }

void ThxWebBrowserWin::UpdateParentWindow() {
  FParentWindow = FWebControl && FWebControl->HandleAllocated() ? FWebControl->Widget() : nullptr;
  // The parent is set only when it differs, because setParent hides a widget even when nothing
  // changes. With no window to go to, the view stays where it is.
  if (FWebView2_Main && FParentWindow && FWebView2_Main->parentWidget() != FParentWindow)
    FWebView2_Main->setParent(FParentWindow);
}

// Builds view, page, interceptor and handlers once, then starts the waiting navigation. Later
// calls return at the first line, so handlers and the bridge script are never added twice.
void ThxWebBrowserWin::CreateController() {
  if (FWebView2_Main) return;
  if (!FWebControl) throw std::runtime_error("WebControl cannot be nil.");
  // Makes the control's window exist, so that UpdateParentWindow finds a widget to put the view
  // in.
  FWebControl->HandleNeeded();
  UpdateParentWindow();
  QWebEngineProfile* profile = ThxWebView2Library::Profile();
  // All bindings use the one profile of the program, so their pages share cookies and the download
  // signal.
  FPage = new ThxWebPage(profile, nullptr);
  FWebView2_Main = new QWebEngineView(FParentWindow.data());
  FWebView2_Main->setPage(FPage);
  // setPage doesn't take ownership of the page; as a child it is deleted with the view on every
  // path.
  FPage->setParent(FWebView2_Main);
  FInterceptor = std::make_unique<ThxWebRequestInterceptor>();
  FPage->setUrlRequestInterceptor(FInterceptor.get());
  FPage->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, !FAllowAutoPlay);
  // This and ApplySettings bring in values set before there was a page, when the setters could
  // only store them.
  SetDefaultBackgroundColor(FDefaultBackgroundColor);
  ApplySettings();
  // The handlers must be in place before Navigate, or the first navigation would pass unchecked
  // and its page would lack the bridge. The last call finds the view already made, so it only
  // places it and doesn't come back here.
  AddEventHandlers_Main();
  Navigate();
  UpdateContentFromControl();
}

void ThxWebBrowserWin::ApplySettings() {
  if (!FWebView2_Main) return;
  FWebView2_Main->setContextMenuPolicy(FContextMenuEnabled ? Qt::DefaultContextMenu : Qt::NoContextMenu);
  // Qt's view has no status bar of its own: the switch is kept for the control.
}

// Signals are connected with FContext as receiver and end with it. The handlers stored as plain
// functions are not connections, so they hold a guarded pointer to the context and test it before
// touching this object.
void ThxWebBrowserWin::AddEventHandlers_Main() {
  auto* page = static_cast<ThxWebPage*>(FPage.data());
  page->OnMainFrameNavigation = [this, ctx = QPointer<QObject>(FContext)](const QUrl& url) {
    TEngineEventScope scope;
    return ctx ? NavigationStarting(url) : true;
  };
  page->OnAllowAlert = [this, ctx = QPointer<QObject>(FContext)] {
    return ctx && FResponder && FResponder->GetAllowJavaScriptAlert();
  };
  FInterceptor->OnRequest = [this, ctx = QPointer<QObject>(FContext)](QWebEngineUrlRequestInfo& info) {
    if (!ctx || info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeMainFrame) return;
    if (!FDeferredURIRewrite.OriginalURI.empty() &&
        ToU16(info.requestUrl().toString()) == FDeferredURIRewrite.OriginalURI)
      info.redirect(QUrl(ToQ(FDeferredURIRewrite.NewURI)));
  };
  QObject::connect(page, &QWebEnginePage::urlChanged, FContext, [this](const QUrl& url) {
    TEngineEventScope scope;
    SourceChanged(url);
  });
  // A new load may report DOM loaded again, once.
  QObject::connect(page, &QWebEnginePage::loadStarted, FContext, [this] { FDOMReported = false; });
  QObject::connect(page, &QWebEnginePage::titleChanged, FContext, [this](const QString& title) {
    FDocumentTitle = ToU16(title);
    FDocumentTitleKnown = true;
  });
  // The success flag isn't looked at: a failed load takes the same path, so the responder hears of
  // an end in either case.
  QObject::connect(page, &QWebEnginePage::loadFinished, FContext, [this](bool) {
    TEngineEventScope scope;
    NavigationCompleted();
  });
  QObject::connect(page, &QWebEnginePage::newWindowRequested, FContext,
                   [this](QWebEngineNewWindowRequest& r) {
                     TEngineEventScope scope;
                     NewWindowRequested(r);
                   });
  // The signal belongs to the shared profile, so each binding hears of the downloads of every
  // page; PageDownloadRequested keeps only its own.
  QObject::connect(page->profile(), &QWebEngineProfile::downloadRequested, FContext,
                   [this](QWebEngineDownloadRequest* r) {
                     TEngineEventScope scope;
                     PageDownloadRequested(r);
                   });

  auto* bridge = new ThxWebBrowserBridge;
  // As a child of the context the bridge dies with it, so its handlers may use this object without
  // a guard.
  bridge->setParent(FContext);
  bridge->OnPost = [this](const QString& json) {
    TEngineEventScope scope;
    if (FResponder) FResponder->DoWebMessageReceived(ToU16(json));
  };
  bridge->OnDOMLoaded = [this](const QString& href) {
    TEngineEventScope scope;
    DOMLoaded(href);
  };
  bridge->OnPainted = [this](int id, const QString& title) {
    TEngineEventScope scope;
    Painted(id, title);
  };
  auto* channel = new QWebChannel(page);
  // The name must equal the one the injected script looks up in channel.objects.
  channel->registerObject(QStringLiteral("zvBridge"), bridge);
  page->setWebChannel(channel);
  QWebEngineScript script;
  script.setName(QStringLiteral("zvBridge"));
  // At document creation the script runs before the page's own, which therefore find
  // window.chrome.webview from the start. The main world is needed for the same reason: objects
  // made in an isolated world would not be visible to the page.
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setRunsOnSubFrames(false);
  script.setSourceCode(BridgeScript());
  page->scripts().insert(script);
}

// Brings the view in line with the control's window, size and visibility; it makes the view when
// there is none, and does nothing while designing.
void ThxWebBrowserWin::UpdateContentFromControl() {
  if (!FWebControl || FWebControl->InState(csDesigning)) return;
  if (!FWebView2_Main) {
    CreateController();
    return;
  }
  UpdateParentWindow();
  const TRect client = FWebControl->ClientRect();
  if (client.Width() <= 0 || client.Height() <= 0) {
    FWebView2_Main->hide();
    return;
  }
  // The client area may start inside the widget, so the view is moved by the inset and keeps the
  // client size.
  const TRect inset = FWebControl->ClientInset();
  FWebView2_Main->setGeometry(inset.Left, inset.Top, client.Width(), client.Height());
  FWebView2_Main->setVisible(FParentWindow && FWebControl->Visible());
}

// Takes the view out of the window so that it outlives it: Qt deletes child widgets with their
// parent. UpdateParentWindow puts it back once the control has a window again.
void ThxWebBrowserWin::Unparent() {
  if (!FWebView2_Main) return;
  FParentWindow = nullptr;
  FWebView2_Main->hide();
  FWebView2_Main->setParent(nullptr);
}

void ThxWebBrowserWin::Show() {
  if (FWebView2_Main && !FWebView2_Main->isVisible()) FWebView2_Main->show();
}

void ThxWebBrowserWin::Hide() {
  if (FWebView2_Main && FWebView2_Main->isVisible()) FWebView2_Main->hide();
}

void ThxWebBrowserWin::SetFocus() {
  if (FWebView2_Main) FWebView2_Main->setFocus(Qt::OtherFocusReason);
}

void ThxWebBrowserWin::SetContextMenuEnabled(bool Value) {
  FContextMenuEnabled = Value;
  ApplySettings();
}

void ThxWebBrowserWin::SetStatusBarEnabled(bool Value) {
  FStatusBarEnabled = Value;
  ApplySettings();
}

void ThxWebBrowserWin::SetDefaultBackgroundColor(int32_t Color) {
  FDefaultBackgroundColor = Color;
  if (FPage) FPage->setBackgroundColor(ArgbColor(Color));
}

bool ThxWebBrowserWin::GetCanGoBack() { return FPage && FPage->history()->canGoBack(); }
bool ThxWebBrowserWin::GetCanGoForward() { return FPage && FPage->history()->canGoForward(); }
// Before titleChanged or a snapshot has told the present document's title, the engine's own title
// is the answer.
std::u16string ThxWebBrowserWin::GetTitle() {
  if (!FPage) return u"";
  return FDocumentTitleKnown ? FDocumentTitle : ToU16(FPage->title());
}

// ---- Navigation --------------------------------------------------------------

void ThxWebBrowserWin::SetURL(const std::u16string& Value) {
  // Only stores the address; Navigate loads it. Forgetting the last reported address makes
  // SourceChanged report again even when the same address is loaded, and a POST body left from
  // before is dropped.
  FURL = Trimmed(Value);
  FLastBrowserURL.clear();
  FPostQuery.clear();
}

void ThxWebBrowserWin::SetPostURL(const std::u16string& Value) {
  const std::u16string text = Trimmed(Value);
  const size_t q = text.find(u'?');
  if (q == std::u16string::npos) return SetURL(text);
  FPostQuery = text.substr(q + 1);
  FURL = text.substr(0, q);
  FLastBrowserURL.clear();
}

void ThxWebBrowserWin::Navigate() {
  if (!FPage) return;
  // The page shown is no longer the one asked for: the engine may report
  // the new address before it asks whether to go there, and the document
  // before stays drawn until then (a snapshot then took the old page).
  FLoaded = false;
  if (!FURL.empty()) {
    FPendingHTML.clear();
    if (!FPostQuery.empty()) {
      // The body is used up here, so it is posted once; a later Navigate to the same address is a
      // plain load. The clear is needed because a moved-from string has no defined content.
      const std::u16string body = std::move(FPostQuery);
      FPostQuery.clear();
      NavigatePostQueryLow(FURL, body);
      return;
    }
    FPage->load(QUrl(ToQ(WithNavigableScheme(FURL))));
    return;
  }
  // HTML counts only when there is no address; an address set as well wins and discards it.
  if (!FPendingHTML.empty()) {
    FPage->setHtml(ToQ(FPendingHTML));
    FPendingHTML.clear();
  }
}

void ThxWebBrowserWin::NavigatePostQueryLow(const std::u16string& URL, const std::u16string& Body) {
  // The page belongs to the main thread. From another one the call is queued with copies of both
  // texts, and it is dropped if the context is deleted before it runs.
  if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
    QMetaObject::invokeMethod(
        FContext, [this, URL, Body] { NavigatePostQueryLow(URL, Body); }, Qt::QueuedConnection);
    return;
  }
  if (!FPage) return;
  QWebEngineHttpRequest request(QUrl(ToQ(WithNavigableScheme(URL))), QWebEngineHttpRequest::Post);
  request.setHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/x-www-form-urlencoded"));
  request.setPostData(ToQ(Body).toUtf8());
  FPage->load(request);
}

void ThxWebBrowserWin::SetHTML(const std::u16string& HTML) {
  // Without a page the HTML waits for the Navigate that CreateController makes.
  if (!FPage) {
    FPendingHTML = HTML;
    return;
  }
  FPendingHTML.clear();
  FPage->setHtml(ToQ(HTML));
}

void ThxWebBrowserWin::Reload() {
  if (FPage) FPage->triggerAction(QWebEnginePage::Reload);
}
void ThxWebBrowserWin::Stop() {
  if (FPage) FPage->triggerAction(QWebEnginePage::Stop);
}
void ThxWebBrowserWin::GoBack() {
  if (FPage) FPage->triggerAction(QWebEnginePage::Back);
}
void ThxWebBrowserWin::GoForward() {
  if (FPage) FPage->triggerAction(QWebEnginePage::Forward);
}

void ThxWebBrowserWin::ReportStartedLoading() {
  FLoaded = false;
  // The engine's title is the page before this one until it announces the new one.
  FDocumentTitleKnown = false;
  if (FResponder) FResponder->DoStartedLoading();
}

// Decides on a main-frame navigation: false stops it, true lets it go. The responder may leave the
// address alone, cancel, change only the query (redirected by the interceptor) or name another
// place (loaded by a new navigation).
bool ThxWebBrowserWin::NavigationStarting(const QUrl& URI) {
  const std::u16string uri = ToU16(URI.toString());
  // The rewritten request on its way: the same navigation, already checked.
  if (!FDeferredURIRewrite.NewURI.empty() && uri == FDeferredURIRewrite.NewURI) return true;
  // Any other address ends an earlier rewrite, so the interceptor can't redirect a later visit to
  // the old address.
  FDeferredURIRewrite = {};
  std::u16string newURL = uri;
  bool cancel = false;
  if (FResponder) FResponder->DoBeforeNavigation(newURL, cancel);
  if (cancel) return false;
  if (newURL == uri) {
    ReportStartedLoading();
    return true;
  }
  if (newURL.empty() || QueryLess(newURL) != QueryLess(uri)) {
    // A new place: this navigation goes, one to the new address follows.
    FURL = newURL;
    // Queued because the engine is still waiting for the answer to this navigation; the new load
    // begins after it has been refused. That load passes this check again and is reported as
    // started then.
    QMetaObject::invokeMethod(FContext, [this] { Navigate(); }, Qt::QueuedConnection);
    return false;
  }
  // Must be stored before returning true, since the interceptor reads it when the request goes
  // out.
  FDeferredURIRewrite = {uri, newURL};
  ReportStartedLoading();
  return true;
}

void ThxWebBrowserWin::SourceChanged(const QUrl& URI) {
  std::u16string url = ToU16(URI.toString());
  // The engine may name the address before the redirect; the responder and GetURL get the
  // rewritten one.
  if (!FDeferredURIRewrite.OriginalURI.empty() && url == FDeferredURIRewrite.OriginalURI)
    url = FDeferredURIRewrite.NewURI;
  FURL = url;
  // The same address in a row is reported once, though FURL is renewed anyway.
  if (url == FLastBrowserURL) return;
  FLastBrowserURL = url;
  if (FResponder) FResponder->DoURLChanged();
}

void ThxWebBrowserWin::DOMLoaded(const QString& Href) {
  // The report travels over the channel and may arrive after the page has moved on; comparing its
  // address with the page's drops one from a different document.
  if (FDOMReported || !FPage || QUrl(Href) != FPage->url()) return;
  FDOMReported = true;
  if (FResponder) FResponder->DoDOMLoaded();
}

void ThxWebBrowserWin::NavigationCompleted() {
  // Keeps the order for the responder: DOM loaded comes before finished, even when the bridge was
  // slower than the page or is absent.
  if (!FDOMReported) {
    FDOMReported = true;
    if (FResponder) FResponder->DoDOMLoaded();
  }
  FLoaded = true;
  if (FWantAutoJavaScript && !FAutoJavaScript.empty() && FPage) {
    // Runs asynchronously: the result comes back in a later callback, which is why the context is
    // checked again there.
    FPage->runJavaScript(ToQ(FAutoJavaScript), [this, ctx = QPointer<QObject>(FContext)](const QVariant& v) {
      TEngineEventScope scope;
      if (ctx && FResponder) FResponder->DoAutoScriptResult(ScriptResultText(v));
    });
  }
  if (FResponder) FResponder->DoFinishedLoading();
}

void ThxWebBrowserWin::NewWindowRequested(QWebEngineNewWindowRequest& Request) {
  // Left alone, the request opens nothing: there is no popup view.
  if (!Request.isUserInitiated()) return;
  bool allow = true;
  if (FResponder) FResponder->DoNewWindowRequested(ToU16(Request.requestedUrl().toString()), allow);
}

// ---- Scripts -----------------------------------------------------------------

void ThxWebBrowserWin::EvaluateJavaScript(const std::u16string& Script, bool WantResult) {
  if (!FPage) return;
  if (!WantResult) {
    FPage->runJavaScript(ToQ(Script));
    return;
  }
  FPage->runJavaScript(ToQ(Script), [this, ctx = QPointer<QObject>(FContext)](const QVariant& v) {
    TEngineEventScope scope;
    if (ctx && FResponder) FResponder->DoScriptResult(ScriptResultText(v));
  });
}

void ThxWebBrowserWin::EvaluateJavaScriptWithCallback(const std::u16string& Script,
                                                      ThxOSBrowserJSResultCallback Callback) {
  if (!FPage) return;
  // Captures the context but not this object. When the binding is gone the callback is not called
  // at all, so a caller can't count on getting an answer.
  FPage->runJavaScript(ToQ(Script), [ctx = QPointer<QObject>(FContext), Callback](const QVariant& v) {
    TEngineEventScope scope;
    if (ctx && Callback) Callback(ScriptResultText(v));
  });
}

// ---- Cookies -----------------------------------------------------------------

void ThxWebBrowserWin::DeleteAllCookies() {
  // The profile is shared, so this clears the cookies of every browser control in the program.
  if (FPage) FPage->profile()->cookieStore()->deleteAllCookies();
}

void ThxWebBrowserWin::DeleteCookiesFromDomain(const std::u16string& URL) {
  if (!FPage) return;
  QWebEngineCookieStore* store = FPage->profile()->cookieStore();
  for (const QNetworkCookie& c : ThxWebCookieMirror::Instance().CookiesFor(QUrl(ToQ(URL)))) store->deleteCookie(c);
}

// ---- Snapshot ----------------------------------------------------------------

void ThxWebBrowserWin::TakeSnapshot(int, int) {
  // While a navigation is under way there is no snapshot and no report: the view may still show
  // the page before.
  if (!FWebView2_Main || !FLoaded) return;
  const std::u16string url = FURL;
  const int id = ++FSnapshotCount;
  // The address is stored with the id, so the picture is reported under the page it was asked for
  // even if FURL changes before the frame arrives.
  FPendingSnapshots.push_back({id, url});
  // Taken once the page has drawn its present frame (two animation frames,
  // then the bridge's round trip), like the engine's asynchronous capture.
  // The answer is true when the bridge will report the frame, else the
  // document's title: a page without the bridge is taken as it is.
  FPage->runJavaScript(
      QStringLiteral("window.__zvAfterPaint ? (window.__zvAfterPaint(%1), true) : document.title").arg(id),
      [this, ctx = QPointer<QObject>(FContext), id](const QVariant& v) {
        // True means painted will come over the bridge with this id; anything else is the title,
        // and the snapshot goes on at once.
        if (ctx && v.typeId() != QMetaType::Bool) Painted(id, v.toString());
      });
}

void ThxWebBrowserWin::Painted(int Id, const QString& Title) {
  auto it = FPendingSnapshots.begin();
  while (it != FPendingSnapshots.end() && it->first != Id) ++it;
  // An id that is unknown or already served ends here, so one request gives at most one picture.
  if (it == FPendingSnapshots.end()) return;
  // Copied before the erase, which invalidates the iterator.
  const std::u16string url = it->second;
  FPendingSnapshots.erase(it);
  // The document drawn is the present one: its title is the one it reported
  // (an empty one leaves the engine's, which is then the address).
  if (url == FURL && !Title.isEmpty()) {
    FDocumentTitle = ToU16(Title);
    FDocumentTitleKnown = true;
  }
  // The grab is queued so that it runs outside the engine's event, and it is dropped if the
  // binding goes first.
  QMetaObject::invokeMethod(
      FContext,
      [this, url] {
        if (!FWebView2_Main) return;
        // The conversion guarantees four bytes per pixel, which the row copy below relies on.
        // Width and height are those of the grabbed image, so on a scaled display they can exceed
        // the view's logical size.
        const QImage image = FWebView2_Main->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) return;
        TBitmapSurface surface(image.width(), image.height());
        for (int y = 0; y < image.height(); ++y)
          std::memcpy(surface.Scanline(y), image.constScanLine(y), size_t(image.width()) * 4);
        std::vector<uint8_t> jpeg;
        if (!codec::JpegCodec().Encode(surface, jpeg)) return;
        bool freeStream = true;
        if (FResponder) FResponder->DoSnapshotCompleted(url, jpeg, freeStream);
      },
      Qt::QueuedConnection);
}

// ---- Downloads ---------------------------------------------------------------

void ThxWebBrowserWin::DownloadURL(const std::u16string& URL, const std::u16string& FileName, bool AllowRedirect,
                                   const std::u16string& UserAgentOverride, const std::u16string& Referer) {
  auto download = std::make_shared<ThxDownloadWin>();
  // The download runs outside the web engine, so the cookies of the shared profile are handed over
  // as header text.
  download->SetCookies(
      QString::fromStdString(ThxWebCookieMirror::Instance().CookieHeaderFor(QUrl(ToQ(URL)))).toStdU16String());
  download->SetURL(URL);
  download->SetFileName(FileName);
  download->SetProgressEvent([this](IhxDownloadWin*, const std::u16string& U, int64_t Done, int64_t Expected) {
    if (FResponder) FResponder->DoDownloadProgress(U, Done, Expected);
  });
  // The entry is removed by a local object's destructor, so it goes after the responder has been
  // told, and also when the responder throws. During the report the download still counts in
  // RunningDownloads.
  download->SetCompletedEvent([this](IhxDownloadWin* Sender, const std::u16string& U, const std::u16string& F,
                                     bool Success) {
    struct TRemove {
      ThxWebBrowserWin* Self;
      IhxDownloadWin* Download;
      ~TRemove() { Self->RemoveDownload(Download); }
    } remove{this, Sender};
    if (FResponder) FResponder->DoDownloadCompleted(U, F, Success);
  });
  download->SetRedirectFollowing(AllowRedirect);
  if (!UserAgentOverride.empty()) download->SetUserAgent(UserAgentOverride);
  if (!Referer.empty()) download->SetReferer(Referer);
  // Listed before the start, so that an end reported from within StartDownload finds its entry;
  // the list also keeps the download alive while it runs.
  FDownloads.push_back(download);
  try {
    download->StartDownload();
  } catch (...) {
    // A download that could not start must not stay listed, as no completed report would remove
    // it.
    FDownloads.pop_back();
    throw;
  }
}

void ThxWebBrowserWin::CancelDownloads() {
  // Works on a copy: a cancelled download reports its end, which erases it from FDownloads. The
  // copied pointers also keep each object alive until its Cancel has returned.
  for (const IhxDownloadWinPtr& d : std::vector<IhxDownloadWinPtr>(FDownloads)) d->Cancel();
}

void ThxWebBrowserWin::RemoveDownload(IhxDownloadWin* Download) {
  for (auto it = FDownloads.begin(); it != FDownloads.end(); ++it)
    if (it->get() == Download) {
      FDownloads.erase(it);
      return;
    }
}

void ThxWebBrowserWin::PageDownloadRequested(QWebEngineDownloadRequest* Request) {
  // A download of another page is left untouched, neither accepted nor cancelled, for the binding
  // that owns that page.
  if (!Request || Request->page() != FPage.data() || !FResponder) return;
  std::u16string path;
  bool accepted = false;
  FResponder->GetSaveFileName(ToU16(Request->suggestedFileName()), path, accepted);
  if (!accepted || path.empty()) {
    // Never the engine's own default folder.
    Request->cancel();
    return;
  }
  // Qt wants directory and name apart: "/home/u/a.pdf" becomes "/home/u" and "a.pdf". A relative
  // path is resolved against the current directory.
  const QFileInfo info(ToQ(path));
  Request->setDownloadDirectory(info.absolutePath());
  Request->setDownloadFileName(info.fileName());
  const std::u16string url = ToU16(Request->url().toString());
  QObject::connect(Request, &QWebEngineDownloadRequest::receivedBytesChanged, FContext, [this, Request, url] {
    if (FResponder) FResponder->DoDownloadProgress(url, Request->receivedBytes(), Request->totalBytes());
  });
  // A cancelled or broken download finishes too; only the state DownloadCompleted is reported as
  // success.
  QObject::connect(Request, &QWebEngineDownloadRequest::isFinishedChanged, FContext, [this, Request, url, path] {
    if (Request->isFinished() && FResponder)
      FResponder->DoDownloadCompleted(url, path, Request->state() == QWebEngineDownloadRequest::DownloadCompleted);
  });
  // Last on purpose: directory and name can't be changed after accept, and with the handlers
  // already connected no progress is missed.
  Request->accept();
}

}  // namespace zv
