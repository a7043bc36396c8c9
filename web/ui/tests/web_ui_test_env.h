// What the embedded browser's tests share: the test program's own X server
// and Qt application with the web engine (one engine for the whole
// program, made in main), a host form with a browser filling it, a loop
// that runs until a condition holds, and a recorder of the addresses the
// browser would open outside.
#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HXctrl.WebBrowser.VCL.h"
#include "HXform.Base.VCL.h"
#include "HX.SysUtils.h"
#include "ZV.WebOpenURL.h"

namespace zv::test {

// Runs the event loop until Done holds; false when it never did (a limit
// against a hang, not an ordering).
inline bool RunUntil(const std::function<bool()>& Done, int LimitMs = 30000) {
  const auto start = std::chrono::steady_clock::now();
  while (!Done()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(LimitMs)) return Done();
  }
  return true;
}

// A shown form with a browser filling it, and the browser's reports.
struct THostedBrowser {
  THostedBrowser(int Width = 480, int Height = 320) {
    Form = std::make_unique<ThxForm>(nullptr);
    Form->SetBounds(0, 0, Width, Height);
    Browser = new ThxWebBrowser(Form.get());
    Browser->SetParent(Form.get());
    Browser->SetAlign(alClient);
    Browser->OnBeforeNavigation = [this](ThxComponent*, std::u16string& URL, bool& Cancel) {
      Befores.push_back(Utf16ToUtf8(URL));
      if (Rewrite) Rewrite(URL, Cancel);
    };
    Browser->OnStartedLoading = [this](ThxComponent*) { ++Started; };
    Browser->OnFinishedLoading = [this](ThxComponent*) { Finished.push_back(Utf16ToUtf8(Browser->URL())); };
    Browser->OnURLChanged = [this](ThxComponent*) { URLs.push_back(Utf16ToUtf8(Browser->URL())); };
    Browser->OnWebMessageReceived = [this](ThxComponent*, const std::u16string& M) {
      Messages.push_back(Utf16ToUtf8(M));
    };
    Form->Show();
  }
  // Waits for every message the page posted so far.
  bool DrainMessages() {
    const size_t before = Messages.size();
    Browser->EvaluateJavaScript(u"window.chrome.webview.postMessage('zv-drain')", false);
    return RunUntil([&] {
      for (size_t i = before; i < Messages.size(); ++i)
        if (Messages[i] == "\"zv-drain\"") return true;
      return false;
    });
  }
  std::unique_ptr<ThxForm> Form;
  ThxWebBrowser* Browser = nullptr;
  std::function<void(std::u16string& URL, bool& Cancel)> Rewrite;
  std::vector<std::string> Befores, Finished, URLs, Messages;
  int Started = 0;
};

// Records what would open outside for the scope.
struct TOpenedRecorder {
  TOpenedRecorder() {
    SetWebURLOpener([this](const std::u16string& URL) { Opened.push_back(Utf16ToUtf8(URL)); });
  }
  ~TOpenedRecorder() { SetWebURLOpener(nullptr); }
  std::vector<std::string> Opened;
};

// The request lines of a server log without the engine's icon requests.
std::vector<std::string> PageRequests(const std::vector<std::string>& Log);

}  // namespace zv::test
