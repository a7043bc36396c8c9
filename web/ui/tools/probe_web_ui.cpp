// zvprobe-web-ui: the embedded browser on real pages (browse), the web
// engine's state (libstate) and the Software Update form (updateform).
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>
#include <QWebEngineView>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>

#include "HX.AppUpdateHelper.h"
#include "HX.ControlsStartup.h"
#include "HX.InternetUtils.h"
#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.Sync.h"
#include "HX.SysUtils.h"
#include "HX.WebBrowser.Lib.Win.h"
#include "HX.WebBrowser.Win.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.WebBrowser.VCL.h"
#include "HXform.Base.VCL.h"
#include "HXform.Downloader.VCL.h"
#include "Platform.MainThread.h"
#include "ZV.WebOpenURL.h"
#include "zvprobe.h"
#include "zvprobe_web_ui.h"

namespace zv::probe {

// Drives the embedded browser from command-line commands and prints what its events report, one
// text line per event. TWebProbeApp brings up the libraries and the Qt application for one
// command, and its destructor takes them down in reverse order. In Browse the event handlers and a
// TSteps queue work together: a step starts something in the browser, and the event that ends it
// calls Next, which releases the following step. UpdateForm instead hooks into a form while its
// Execute call is running and presses a button there. LibState only needs the application to be up
// before it asks for the engine's state.
struct TWebProbeApp::TState {
  // QApplication keeps a reference to Argc and goes on using Argv, so both live beside it and,
  // being declared first, are destroyed after it.
  int Argc = 1;
  char Name[16] = "zvprobe-web-ui";
  char* Argv[2] = {Name, nullptr};
  std::unique_ptr<QApplication> App;
  std::unique_ptr<ThxControlsStartup> Controls;
};

TWebProbeApp::TWebProbeApp() : FState(std::make_unique<TState>()) {
  InitializeHXSync();
  InitializeHXMsgHandler();
  InitializeHXLogList();
  // Qt reads this variable while QApplication is constructed, so it must be set before that. A
  // value from the caller wins; otherwise DISPLAY decides between "xcb" and "offscreen".
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", std::getenv("DISPLAY") ? "xcb" : "offscreen", 1);
  // Both calls come before the QApplication because some Qt attributes can only be set until it
  // exists.
  ThxWebView2Library::PrepareQtApplication();
  ThxControlsStartup::PrepareQtApplication();
  FState->App = std::make_unique<QApplication>(FState->Argc, FState->Argv);
  // The wake callback may come from another thread. The queued call moves CheckSynchronize into
  // the thread of qApp, where it runs once an event loop is turning.
  platform::SetWakeMainThread([] {
    QMetaObject::invokeMethod(qApp, [] { platform::CheckSynchronize(); }, Qt::QueuedConnection);
  });
  FState->Controls = std::make_unique<ThxControlsStartup>();
  // What a page would open outside is reported, not opened.
  SetWebURLOpener([](const std::u16string& URL) { std::cout << "opened: " << Utf16ToUtf8(URL) << std::endl; });
}

TWebProbeApp::~TWebProbeApp() {
  SetWebURLOpener(nullptr);
  FState->Controls.reset();
  // The callback posts to qApp, so it has to be gone before the application is destroyed.
  platform::SetWakeMainThread(nullptr);
  FState->App.reset();
  FinalizeHXLogList();
  FinalizeHXMsgHandler();
  FinalizeHXSync();
}

namespace {

std::string U8(const std::u16string& S) { return Utf16ToUtf8(S); }
std::u16string U16(const std::string& S) { return Utf8ToUtf16(S); }

void Say(const std::string& Line) { std::cout << Line << std::endl; }

// A host form with a browser filling it.
struct TBrowserForm {
  TBrowserForm() {
    Form = std::make_unique<ThxForm>(nullptr);
    Form->SetBounds(0, 0, 640, 480);
    // Browser is created with the form and never deleted here; it must not be used once Form is
    // gone.
    Browser = new ThxWebBrowser(Form.get());
    Browser->SetParent(Form.get());
    Browser->SetAlign(alClient);
    Form->Show();
  }
  // Gives null when there is no inner browser or it is of another class, so callers test the
  // result before using it.
  ThxWebBrowserWin* Binding() const { return dynamic_cast<ThxWebBrowserWin*>(Browser->Browser()); }
  std::unique_ptr<ThxForm> Form;
  ThxWebBrowser* Browser = nullptr;
};

// Steps run one after the other; each calls Next when its event came.
class TSteps {
 public:
  void Add(std::function<void()> Step) { FSteps.push_back(std::move(Step)); }
  // Takes one step off the queue, or ends Run when none is left: with two steps queued, the third
  // call quits the loop. A step must lead to exactly one call, as an extra one would start the
  // following step too early.
  void Next() {
    if (FSteps.empty()) {
      FLoop.quit();
      return;
    }
    auto step = std::move(FSteps.front());
    FSteps.pop_front();
    // The zero timer lets the browser's event handler that called Next return before the step
    // calls into the browser again. The lambda holds its own copy of the step, which has already
    // left the queue.
    QTimer::singleShot(0, [step] { step(); });
  }
  void Run(int TimeoutMs) {
    // The limit covers the whole run, not a single step. With FLoop as context object the timer's
    // callback cannot run after the loop object is destroyed.
    QTimer::singleShot(TimeoutMs, &FLoop, [this] {
      std::cerr << "error: timed out" << std::endl;
      FTimedOut = true;
      FLoop.quit();
    });
    FLoop.exec();
  }
  bool TimedOut() const { return FTimedOut; }

 private:
  std::deque<std::function<void()>> FSteps;
  QEventLoop FLoop;
  bool FTimedOut = false;
};

// A click at the view's centre, as a user's.
void ClickView(QWebEngineView* View) {
  // Qt WebEngine handles input in an inner widget that it sets as the view's focus proxy, so
  // events sent to the view itself would miss the page.
  QWidget* target = View->focusProxy() ? View->focusProxy() : View;
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  const QPointF global = target->mapToGlobal(at.toPoint());
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  // For a release, the set of buttons still held no longer includes the left one, hence NoButton.
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &press);
  QCoreApplication::sendEvent(target, &release);
}

std::string ReadText(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  if (!in) throw Error("cannot read " + Path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// browse URL [--post] [--html FILE] [--script JS] [--rewrite FROM=TO]
//   [--snapshot OUT.jpg] [--download URL FILE [--cancel] [--redirects]]
//   [--newwindow URL] [--newwindow-timer URL] [--loads N]
// The steps start once N pages (1) finished loading.
int Browse(const Args& args) {
  NeedArgs(args, 1, "browse URL [options]");
  std::string url = args[0], html, rewriteFrom, rewriteTo, snapshot, downloadURL, downloadFile, newWindow,
              timerWindow;
  std::vector<std::string> scripts;
  bool post = false, cancel = false, redirects = false;
  int loads = 1;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Each call moves i on to the value it returns, so an option with two values, such as
    // --download, simply calls it twice. The value is taken as it stands, even if it begins with
    // "--".
    auto value = [&](const char* what) {
      if (i + 1 >= args.size()) throw Error(std::string("missing value of ") + what);
      return args[++i];
    };
    if (a == "--post") post = true;
    else if (a == "--html") html = ReadText(value("--html"));
    else if (a == "--script") scripts.push_back(value("--script"));
    else if (a == "--rewrite") {
      const std::string r = value("--rewrite");
      // Queries hold "=" too: TO starts at the first "=" followed by a scheme.
      size_t eq = r.find('=');
      while (eq != std::string::npos && U8(WithNavigableScheme(U16(r.substr(eq + 1)))) != r.substr(eq + 1))
        eq = r.find('=', eq + 1);
      if (eq == std::string::npos) throw Error("--rewrite FROM=TO (TO with its scheme)");
      rewriteFrom = r.substr(0, eq);
      rewriteTo = r.substr(eq + 1);
    } else if (a == "--snapshot") snapshot = value("--snapshot");
    else if (a == "--download") {
      downloadURL = value("--download");
      downloadFile = value("--download");
    } else if (a == "--cancel") cancel = true;
    else if (a == "--redirects") redirects = true;
    else if (a == "--loads")
      loads = ToInt<int>(value("--loads"), "loads");
    else if (a == "--newwindow") newWindow = value("--newwindow");
    else if (a == "--newwindow-timer") timerWindow = value("--newwindow-timer");
    else throw Error("unknown option " + a);
  }
  // Options are parsed before this point, so a wrong one throws without starting the web engine.
  TWebProbeApp app;
  SetNetworkStateSource([] { return 70; });
  if (!ThxWebView2Library::GetWebView2LibraryState().Available)
    throw Error(U8(ThxWebView2Library::GetWebView2LibraryState().ErrorText));
  // Declared after app, so the form and its browser are destroyed while the QApplication still
  // exists.
  TBrowserForm host;
  ThxWebBrowser* b = host.Browser;
  TSteps steps;
  int loadsToWait = loads;
  std::function<void()> onMessageEnd;
  b->OnBeforeNavigation = [&](ThxComponent*, std::u16string& URL, bool&) {
    Say("before: " + U8(URL));
    // FROM must equal the whole address, query included. The new address goes back through the URL
    // reference.
    if (!rewriteFrom.empty() && U8(URL) == rewriteFrom) {
      URL = U16(rewriteTo);
      Say("rewrite: " + rewriteTo);
    }
  };
  b->OnStartedLoading = [&](ThxComponent*) { Say("started:"); };
  b->OnURLChanged = [&](ThxComponent*) { Say("url: " + U8(b->URL())); };
  b->OnDOMLoaded = [&](ThxComponent*) { Say("dom:"); };
  b->OnFinishedLoading = [&](ThxComponent*) {
    Say("finished: " + U8(b->URL()));
    // With --loads 2 the first finished page takes the counter to 1 and the second to 0, which
    // starts the steps. Later pages leave it at 0 and start nothing, until a step sets it again.
    if (loadsToWait > 0 && --loadsToWait == 0) steps.Next();
  };
  b->OnWebMessageReceived = [&](ThxComponent*, const std::u16string& Msg) {
    // Messages arrive as JSON text, so the posted string is compared with its quotes. This marker
    // comes from drainMessages and is not printed.
    if (Msg == u"\"zv-probe-end\"") {
      // The callback is cleared before it is called, so it fires once and may be set anew from
      // within.
      if (onMessageEnd) std::exchange(onMessageEnd, nullptr)();
      return;
    }
    Say("message: " + U8(Msg));
  };
  std::function<void()> scriptDone;
  b->OnScriptResult = [&](ThxComponent*, const std::u16string& R) {
    Say("script_result: " + U8(R));
    // A result that no step waits for is printed but does not advance the queue.
    if (scriptDone) std::exchange(scriptDone, nullptr)();
  };
  b->OnSnapshotCompleted = [&](ThxComponent*, const std::u16string& URL, std::vector<uint8_t>& Image, bool&) {
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // line is printed. The size printed next is the browser's client area, not one read from the
    // image.
    std::ofstream(snapshot, std::ios::binary).write(reinterpret_cast<const char*>(Image.data()),
                                                    std::streamsize(Image.size()));
    Say("snapshot: " + std::to_string(Image.size()) + " " + std::to_string(b->ClientWidth()) + "x" +
        std::to_string(b->ClientHeight()) + " " + U8(URL));
    steps.Next();
  };
  bool cancelled = false;
  b->OnDownloadProgress = [&](ThxComponent*, const std::u16string&, int64_t Done, int64_t Expected) {
    if (cancel && !cancelled && host.Binding()) {
      // Set before the cancel, so that progress reported during or after it does not cancel again.
      // The step itself still ends in OnDownloadCompleted.
      cancelled = true;
      Say("download_cancel: " + std::to_string(Done) + " " + std::to_string(Expected));
      host.Binding()->CancelDownloads();
    }
  };
  b->OnDownloadCompleted = [&](ThxComponent*, const std::u16string& URL, const std::u16string& File, bool Ok) {
    Say("download: " + std::string(Ok ? "ok" : "failed") + " " + U8(URL) + " " + U8(File));
    steps.Next();
  };
  // Waits until every message the page posted so far has arrived.
  auto drainMessages = [&] {
    // The marker is posted by the page's own script and so queues behind its earlier messages. The
    // handler for messages, not the one for script results, then calls Next.
    onMessageEnd = [&] { steps.Next(); };
    b->EvaluateJavaScript(u"window.chrome.webview.postMessage('zv-probe-end')", false);
  };
  for (const std::string& s : scripts)
    steps.Add([&, s] {
      scriptDone = [&] { steps.Next(); };
      b->EvaluateJavaScript(U16(s), true);
    });
  // Steps run in the order they are added here, whatever the order of the options: scripts,
  // snapshot, download, then the new-window pages.
  if (!scripts.empty()) steps.Add(drainMessages);
  if (!snapshot.empty()) steps.Add([&] { b->TakeSnapshot(); });
  if (!downloadURL.empty()) steps.Add([&] {
      try {
        b->DownloadURL(U16(downloadURL), U16(downloadFile), redirects);
      } catch (const std::exception& e) {
        // When DownloadURL throws, the catch block calls Next itself; otherwise the run could sit
        // waiting until the timeout.
        Say("download: failed " + downloadURL + " " + e.what());
        steps.Next();
      }
    });
  auto windowPage = [&](const std::string& Target, bool Timer) {
    // Target and Timer are copied because the step runs after windowPage has returned; the objects
    // taken by reference belong to Browse and outlive it.
    steps.Add([&, Target, Timer] {
      // What the page will ask for; "opened:" says what came of it.
      Say("newwindow: " + Target + (Timer ? " timer" : " click"));
      // Arms OnFinishedLoading again, so that the end of this page's load calls Next.
      loadsToWait = 1;
      // The link fills the viewport, so a click at the centre hits it. The timer page calls
      // window.open without a user's click and then posts 'tried', which shows that the attempt
      // was made even if no window came of it.
      const std::string page =
          Timer ? "<html><body><script>setTimeout(function(){window.open('" + Target +
                      "');window.chrome.webview.postMessage('tried');},0);</script></body></html>"
                : "<html><body style='margin:0'><a id='a' href='" + Target +
                      "' target='_blank' style='display:block;width:100vw;height:100vh'>open</a></body></html>";
      b->SetHTML(U16(page));
    });
    if (!Timer)
      steps.Add([&] {
        // Without a binding the click is left out, but Next is still called so that the run goes
        // on.
        if (host.Binding()) ClickView(host.Binding()->View());
        QTimer::singleShot(0, [&] { steps.Next(); });
      });
    steps.Add(drainMessages);
  };
  if (!newWindow.empty()) windowPage(newWindow, false);
  if (!timerWindow.empty()) windowPage(timerWindow, true);
  // An --html file wins over --post, and both over a plain load. An empty file counts as no
  // --html, and the URL is loaded.
  if (!html.empty()) b->SetHTML(U16(html));
  else if (post) b->SetPostURL(U16(url));
  else b->SetURL(U16(url));
  steps.Run(60000);
  SetNetworkStateSource(nullptr);
  // Only a timeout gives exit code 1; a failed download shows in the output alone.
  return steps.TimedOut() ? 1 : 0;
}

int LibState(const Args&) {
  TWebProbeApp app;
  // An unavailable engine is a result to print here, not an error, so the command still returns 0.
  const TzvWebView2LibraryState s = ThxWebView2Library::GetWebView2LibraryState();
  Say("available: " + std::string(s.Available ? "1" : "0"));
  Say("engine: " + s.EngineVersion);
  Say("error: " + U8(s.ErrorText));
  return 0;
}

// updateform download|install NOTESURL --click BUTTON|close [--link URL]
int UpdateForm(const Args& args) {
  NeedArgs(args, 4, "updateform download|install NOTESURL --click BUTTON|close [--link URL]");
  if (args[0] != "download" && args[0] != "install") throw Error("mode: download or install");
  if (args[2] != "--click") throw Error("--click BUTTON|close");
  // Any word other than Install, Skip, Remind or Learn closes the form.
  const std::string click = args[3];
  std::string link;
  // The link is read only directly after the --click value, and only download mode follows it.
  if (args.size() > 5 && args[4] == "--link") link = args[5];
  TWebProbeApp app;
  TzvSoftwareUpdateFormParams p;
  p.IsDownload = args[0] == "download";
  p.Title = u"A new version is available";
  p.Message = u"Version 7.5 is ready.";
  p.NotesURL = U16(args[1]);
  p.MoreInfoURL = u"https://example.invalid/more";
  int width = 0, height = 0;
  // The callback gets the form while Execute is running, and the size is copied out there. The
  // timers and handlers it sets refer to the form, so they rely on Execute not having returned
  // yet.
  const ThxAppUpdateHelperFlag result = TForm_Downloader::Execute(p, [&](TForm_Downloader& f) {
    width = f.Width();
    height = f.Height();
    auto press = [&f, click] {
      ThxButton* b = click == "Install"  ? f.Button_Install
                     : click == "Skip"   ? f.Button_Skip
                     : click == "Remind" ? f.Button_Remind
                     : click == "Learn"  ? f.Button_Learn
                                         : nullptr;
      // For Learn the form is closed explicitly after the click; the other buttons are left to end
      // it themselves.
      if (click == "Learn") {
        f.Button_Learn->Click();
        f.Close();
      } else if (b) {
        b->Click();
      } else {
        f.Close();
      }
    };
    if (!p.IsDownload) {
      // Install mode waits for no page: the button is pressed as soon as the event loop gets to
      // the timer.
      QTimer::singleShot(0, press);
      return;
    }
    // After the notes loaded (the form's own handler first), a link in
    // them is followed, then the button.
    auto formHandler = f.hxWebBrowser->OnFinishedLoading;
    // Following the link can finish a second load, and this flag keeps that from pressing again.
    // It is shared because the handler may be copied and its captures are const.
    auto done = std::make_shared<bool>(false);
    f.hxWebBrowser->OnFinishedLoading = [&f, formHandler, press, link, done](ThxComponent* Sender) {
      if (formHandler) formHandler(Sender);
      if (*done) return;
      *done = true;
      QTimer::singleShot(0, [&f, press, link] {
        if (link.empty()) return press();
        // The trailing "; 1" gives the script a plain number as its result. The callback then
        // prints the address the browser holds at that moment and presses the button.
        f.hxWebBrowser->EvaluateJavaScriptWithCallback(U16("location.href = '" + link + "'; 1"),
                                                      [&f, press](const std::u16string&) {
                                                        Say("stayed: " + U8(f.hxWebBrowser->URL()));
                                                        press();
                                                      });
      });
    };
  });
  // Indexed by the numeric value of the result, so the names must stay in the order of
  // ThxAppUpdateHelperFlag.
  static const char* const kNames[] = {"auNone", "auDownload", "auInstall", "auSkip", "auRemindDownload",
                                       "auRemindInstall"};
  Say("result: " + std::string(kNames[int(result)]));
  Say("size: " + std::to_string(width) + " " + std::to_string(height));
  return 0;
}

// The usage text repeats the options that Browse parses by hand, so the two have to be changed
// together.
ZV_PROBE_COMMAND("browse", "browse URL [--post] [--html FILE] [--script JS] [--rewrite FROM=TO] [--snapshot OUT.jpg] "
                 "[--download URL FILE [--cancel] [--redirects]] [--newwindow URL] [--newwindow-timer URL] [--loads N]",
                 Browse);
ZV_PROBE_COMMAND("libstate", "libstate (the web engine's state)", LibState);
ZV_PROBE_COMMAND("updateform", "updateform download|install NOTESURL --click BUTTON|close [--link URL]", UpdateForm);

}  // namespace
}  // namespace zv::probe
