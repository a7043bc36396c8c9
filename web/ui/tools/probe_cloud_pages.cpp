// zvprobe-web-ui cloud HOME SCRIPT: the cloud browsers on real pages.
// HOME/store/... is served as the store (its base ".../store/"), HOME/foreign/...
// from a second port as a foreign site, HOME/web is the local web folder
// (with its precheck.html), HOME/data the library data folder when it
// exists; the variables go to HOME/computer.ini and HOME/user.ini, and the
// pre-check page is refreshed from HOME/store/resources/extensions/7/. The store
// account's steps are recorded, not carried out.
//
// Script lines: "open URL" (store/..., foreign/... or a full URL), "msg JSON"
// (posted by the page shown on top), "key N", "search TEXT",
// "import TYPE ACTION", "zoom Z", "wait MS", "close" (the top popup), "js CODE"
// (run by the top page itself; "{store}" stands for the store's base
// address), "name NAME" (the main browser's online
// name, "store" at the start; empty unregisters it), "request TEXT" (until a
// server got a request holding TEXT, since the script began: a navigation a
// message starts reaches the server in its own time). After
// each line: navigations (the requests the servers got), scripts (what the
// top page's functions recorded in window.zvScripts), popups, status,
// session and files.
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>

#include "HX.Files.h"
#include "HX.MsgHandler.h"
#include "HX.SysUtils.h"
#include "ZV.FileMgr.h"
#include "HXform.Base.VCL.h"
#include "ZV.WebBrowser.Cloud.Controller.h"
#include "ZVctrl.WebBrowser.Cloud.VCL.h"
#include "ZVform.WebBrowser.Cloud.Popup.VCL.h"
#include "zvprobe.h"
#include "zvprobe_web_ui.h"
#include "zvprobe_webserver.h"

namespace zv::probe {

namespace {

std::string U8(const std::u16string& S) { return Utf16ToUtf8(S); }
std::u16string U16(const std::string& S) { return Utf8ToUtf16(S); }

std::string VariableNames(const std::string& File) {
  std::ifstream in(File);
  if (!in) return "none";
  std::string line, names;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    if (!names.empty()) names += ",";
    names += line.substr(0, eq);
  }
  return names.empty() ? "empty" : names;
}

class TCloudRun {
 public:
  TCloudRun(const std::string& Home, const std::string& Script) : FHome(AddPathDelimiter(Home)) {
    std::ifstream in(Script);
    if (!in) throw Error("cannot read " + Script);
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line[0] != '#') FLines.push_back(line);
    FStore.ServeFolder(FHome + "store", "/store");
    FForeign.ServeFolder(FHome + "foreign", "");
    ForceDirectories(FHome + "web");
    SetCloudEndpoints({U16(FStore.URL("/store/")), u"", U16(FHome + "web")});
    // The pre-check page is refreshed from HOME/store/resources/extensions/7/.
    FSavedResourceBase = GetWebResourceBaseURL();
    SetWebResourceBaseURL(FStore.URL("/store/resources/"));
    TzvWebBrowserCloudController::SetVariablesFiles(FHome + "computer.ini", FHome + "user.ini");
    if (DirectoryExists(FHome + "data")) TzvWebBrowserCloudController::SetLibraryDataPath(FHome + "data");
    TzvWebBrowserCloudController::Init();
    RegisterSteps();
    FForm = std::make_unique<ThxForm>(nullptr);
    FForm->SetBounds(0, 0, 800, 600);
    FWeb = new TzvWebBrowserCloud(FForm.get());
    FWeb->SetParent(FForm.get());
    FWeb->SetAlign(alClient);
    FWeb->SetOnlineName(u"store");
    if (!FWeb->Browser()) throw Error("no web engine: " + U8(FWeb->BrowserLibError()));
    FForm->Show();
    FHandle = ThxMsgHandler::CreateMsgHandle([](const IhxMsgHandleMsgPtr&) {});
  }
  ~TCloudRun() {
    ThxMsgHandler::RemoveHandle(FHandle);
    FForm.reset();
    RegisterCloudStoreSteps({});
    TzvWebBrowserCloudController::DeInit();
    TzvWebBrowserCloudController::Finalize();
    TzvWebBrowserCloudController::SetVariablesFiles("", "");
    TzvWebBrowserCloudController::SetLibraryDataPath("");
    SetCloudEndpoints({});
    SetWebResourceBaseURL(FSavedResourceBase);
  }

  int Run() {
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { Tick(loop); });
    tick.start(20);
    loop.exec();
    return FFailed ? 1 : 0;
  }

 private:
  void RegisterSteps() {
    TzvCloudStoreSteps steps;
    steps.SessionUserID = [this] { return FUserID; };
    steps.SetSessionLogin = [this](const std::u16string& Email, const std::u16string& ID) {
      FUserID = ID;
      FSession = U8(Email) + " " + U8(ID);
    };
    steps.LoginStoreAsyncIfNeeded = [this](TzvWebBrowserCloud*, bool Secure, auto, const std::u16string& URL) {
      FSession += std::string(FSession.empty() ? "" : "; ") + (Secure ? "account login for " : "login for ") + U8(URL);
      return false;
    };
    steps.BuyItemAsync = [this](TzvWebBrowserCloud*, int64_t ID, bool, auto, const std::u16string&) {
      FSession += "; purchase " + std::to_string(ID);
    };
    steps.AddDownloadItem = [this](int64_t ID, const std::u16string& Format) {
      FSession += "; download " + std::to_string(ID) + " " + U8(Format);
      return int64_t(0);
    };
    RegisterCloudStoreSteps(steps);
  }

  // The browser of the top popup, else the main one.
  TzvWebBrowserCloud* Top() {
    if (auto* popup = dynamic_cast<TForm_WebBrowserPopup*>(ThxForm::TopWindow())) return popup->Browser();
    return FWeb;
  }

  std::string Address(const std::string& Text) {
    if (Text.starts_with("store/")) return FStore.URL("/" + Text);
    if (Text.starts_with("foreign/")) return FForeign.URL("/" + Text.substr(8));
    return Text;
  }

  // Starts a line; Done tells when it has run.
  void Start(const std::string& Line) {
    std::istringstream in(Line);
    std::string cmd, rest;
    in >> cmd;
    std::getline(in, rest);
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    TzvWebBrowserCloud* web = Top();
    const auto now = std::chrono::steady_clock::now();
    FDone = [] { return true; };
    if (cmd == "open") {
      auto loaded = std::make_shared<bool>(false);
      const std::u16string target = U16(Address(rest));
      const std::u16string page = target.substr(0, target.find(u'?'));
      // The view's first blank page finishes too: only the target counts.
      FWeb->OnFinishedLoading = [this, loaded, page](ThxComponent*) {
        if (StartsWithText(FWeb->URL(), page)) *loaded = true;
      };
      FWeb->SetURL(target);
      FDone = [loaded, start = now] {
        return *loaded || std::chrono::steady_clock::now() - start > std::chrono::seconds(15);
      };
    } else if (cmd == "msg") {
      auto mark = std::make_shared<bool>(false);
      auto drained = std::make_shared<bool>(false);
      web->OnWebMessageReceived = [mark](ThxComponent*, const std::u16string& M) {
        if (M == u"\"zv-mark\"") *mark = true;
      };
      web->EvaluateJavaScript(U16("window.chrome.webview.postMessage(" + rest +
                                  ");window.chrome.webview.postMessage('zv-mark')"),
                              false);
      FDone = [this, mark, drained, web] {
        if (!*mark) return false;
        if (!FDrainPosted) {
          FDrainPosted = true;
          FHandle->PostMessage([drained] { *drained = true; });
        }
        // A popup opened by the message runs inside its handling: the line
        // has run once the popup shows its page.
        if (*drained) return true;
        auto* popup = dynamic_cast<TForm_WebBrowserPopup*>(ThxForm::TopWindow());
        return popup && Top() != web && popup->Visible() && popup->Browser()->IsLoaded();
      };
    } else if (cmd == "key") {
      uint16_t key = ToInt<uint16_t>(rest, "key");
      const bool taken = web->ProcessKeyDown(key, 0);
      std::cout << "taken: " << (taken ? "true" : "false") << "\n";
    } else if (cmd == "search") {
      web->SetSearchText(U16(rest));
    } else if (cmd == "import") {
      std::istringstream a(rest);
      std::string type, action;
      a >> type >> action;
      web->Import(U16(type), U16(action));
    } else if (cmd == "zoom") {
      web->SetUserZoom(ToInt<int32_t>(rest, "zoom"));
      std::cout << "imagesize: " << web->ImageSize() << "\n";
    } else if (cmd == "wait") {
      const long long ms = ToInt(rest, "wait");
      FDone = [start = now, ms] {
        return std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(ms);
      };
    } else if (cmd == "js") {
      // "{store}" stands for the store's base address.
      for (size_t at; (at = rest.find("{store}")) != std::string::npos;) rest.replace(at, 7, FStore.URL("/store/"));
      web->EvaluateJavaScript(U16(rest), false);
    } else if (cmd == "request") {
      FDone = [this, rest, start = now] {
        TakeRequests();
        for (const std::string& line : FAllRequests)
          if (line.find(rest) != std::string::npos) return true;
        return std::chrono::steady_clock::now() - start > std::chrono::seconds(15);
      };
    } else if (cmd == "name") {
      FWeb->SetOnlineName(U16(rest));
    } else if (cmd == "close") {
      if (auto* popup = dynamic_cast<TForm_WebBrowserPopup*>(ThxForm::TopWindow())) popup->Close();
    } else {
      std::cerr << "error: unknown script line: " << Line << std::endl;
      FFailed = true;
      FLines.clear();
    }
  }

  void Tick(QEventLoop& Loop) {
    if (FBusy) return;
    FBusy = true;
    if (FRunning && FDone && FDone()) {
      FRunning = false;
      Report();
    }
    if (!FRunning && !FReporting) {
      if (FNext >= FLines.size()) {
        if (!ThxForm::TopWindow() || !dynamic_cast<TForm_WebBrowserPopup*>(ThxForm::TopWindow())) Loop.quit();
      } else {
        const std::string line = FLines[FNext++];
        std::cout << "> " << line << std::endl;
        FDrainPosted = false;
        FRunning = true;
        Start(line);
      }
    }
    FBusy = false;
  }

  void Report() {
    FReporting = true;
    TakeRequests();
    std::string navigations;
    for (const std::string& line : FNewRequests) navigations += (navigations.empty() ? "" : " | ") + line;
    FNewRequests.clear();
    std::cout << "navigations: " << navigations << "\n";
    TzvWebBrowserCloud* web = Top();
    // A page that never answers does not stop the script.
    auto answered = std::make_shared<bool>(false);
    QTimer::singleShot(2000, [this, web, answered] {
      if (*answered) return;
      *answered = true;
      std::cout << "scripts: (no answer)\n";
      PrintState(web);
      FReporting = false;
    });
    web->EvaluateJavaScriptWithCallback(u"JSON.stringify((window.zvScripts||[]).splice(0))",
                                        [this, web, answered](const std::u16string& R) {
                                          if (*answered) return;
                                          *answered = true;
                                          ThxJSONObject list = ThxJSONObject::parse(U8(R), nullptr, false);
                                          if (list.is_string())
                                            list = ThxJSONObject::parse(list.get<std::string>(), nullptr, false);
                                          std::string scripts;
                                          if (list.is_array())
                                            for (const auto& s : list)
                                              scripts += (scripts.empty() ? "" : " | ") +
                                                         (s.is_string() ? s.get<std::string>() : s.dump());
                                          std::cout << "scripts: " << scripts << "\n";
                                          PrintState(web);
                                          FReporting = false;
                                        });
  }

  // Moves what the servers logged into the lists of this line and of the run.
  void TakeRequests() {
    for (TProbeWebServer* s : {&FStore, &FForeign}) {
      for (const std::string& line : s->Requests()) {
        if (line.find("favicon") != std::string::npos) continue;
        FNewRequests.push_back(line);
        FAllRequests.push_back(line);
      }
      s->ClearRequests();
    }
  }

  void PrintState(TzvWebBrowserCloud* Top) {
    auto* popup = dynamic_cast<TForm_WebBrowserPopup*>(ThxForm::TopWindow());
    std::cout << "popups: " << (popup ? "1 " + U8(popup->Browser()->GetOnlineName()) + " " + U8(Top->URL()) : "0")
              << "\n";
    const std::string item =
        FWeb->LastMediaType().empty() ? "none" : U8(FWeb->LastMediaType()) + "/" + U8(FWeb->LastOnlineID());
    std::cout << "status: login " << int(FWeb->LoginStatus()) << ", item " << item << ", row " << FWeb->AvalRowID()
              << ", availability " << int(FWeb->AvalStatus()) << "\n";
    std::cout << "session: " << FSession << "\n";
    std::cout << "files: computer " << VariableNames(FHome + "computer.ini") << "; user "
              << VariableNames(FHome + "user.ini") << std::endl;
  }

  std::string FHome, FSavedResourceBase;
  std::vector<std::string> FLines;
  size_t FNext = 0;
  TProbeWebServer FStore, FForeign;
  std::unique_ptr<ThxForm> FForm;
  TzvWebBrowserCloud* FWeb = nullptr;
  IhxMsgHandlePtr FHandle;
  std::function<bool()> FDone;
  bool FRunning = false, FReporting = false, FBusy = false, FDrainPosted = false, FFailed = false;
  std::u16string FUserID;
  std::string FSession;
  std::vector<std::string> FNewRequests, FAllRequests;
};

int Cloud(const Args& args) {
  NeedArgs(args, 2, "cloud HOME SCRIPT");
  std::cout << std::unitbuf;
  TWebProbeApp app;
  TCloudRun run(args[0], args[1]);
  return run.Run();
}

}  // namespace

ZV_PROBE_COMMAND("cloud", "cloud HOME SCRIPT (open URL, msg JSON, key N, search TEXT, import TYPE ACTION, zoom Z, "
                          "wait MS, close, js CODE, name NAME, request TEXT)",
                 Cloud);

}  // namespace zv::probe
