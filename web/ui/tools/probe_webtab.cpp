// zvprobe-web-ui webtab HOME SCRIPT: the main window's web tab on real
// pages, in the program as its entry starts it (on the X server of
// $DISPLAY, where its live output shows what goes live; else offscreen,
// with no live output). The pages come from the probe's own servers:
// HOME/store/... is served as the store at http://localhost (its base
// ".../store/", the web resources at ".../store/resources/"),
// HOME/foreign/... at http://127.0.0.1 as the open web and HOME/songs/...
// over https at 127.0.0.1 as the song service (its lyrics download
// "/Songs/DownloadLyrics" answers HOME/lyrics.txt, and its certificate is
// the CA the program's machine-wide web settings name). The program's
// resource host is a closed local port (nothing is fetched from outside).
// HOME/web is the local web folder, into which HOME/attribs.xml is copied
// with "{store}", "{web}" and "{songs}" replaced by the three bases (the
// tab's set-up refreshes it from HOME/store/resources/extensions/7/ when
// that has one). The files of HOME/extensions (the parser library, when
// the song pages are to be parsed) go into the program's extensions
// folder. Songs and the schedule are the program's, in its profile.
//
// Script lines: "init" (the Web button, once the tab's set-up has ended),
// "url U" (store/..., foreign/..., songs/... or a full address), "click
// ID", "menu ID", "golive", "schedule", "show", "hide" (the Web button
// again), "answer yes|no|cancel" (the next question's answer; cancel
// closes it), "wait MS" (at most MS, less once no snapshot or lyrics
// download is pending; "golive" and "schedule" do not wait themselves).
// After each line: context, visible buttons, last pages, presentations
// made (live or schedule, with their address), song rows and the tab's
// log lines.
//
// onboarding HOME [--message JSON] [--size W H] [--build B] [--monitor WxH]:
// the Getting Started window opened at start over HOME/web/welcome.html
// and HOME/Onboarding.ini: shown, url, window and dont_show.
#include <QCoreApplication>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#include "HX.Files.h"
#include "HX.InternetUtils.h"
#include "HX.LogList.h"
#include "HX.MessageDlg.h"
#include "HX.Registry.h"
#include "HX.SQLiteDB.h"
#include "HX.Screens.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "HX.WebBrowser.Cloud.Shared.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.ToolBar.VCL.h"
#include "HXctrl.WebBrowser.Cloud.VCL.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.SlideElementWeb.h"
#include "ZV.SongSelectParser2.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVctrl.WebBrowser.Cloud.VCL.h"
#include "ZVform.LiveOutput.VCL.h"
#include "ZVform.Onboarding.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"
#include "ZVframe.WebBrowser.VCL.h"
#include "main.h"
#include "mainIntf.h"
#include "zvprobe.h"
#include "zvprobe_boxes.h"
#include "zvprobe_program.h"
#include "zvprobe_web_ui.h"
#include "zvprobe_webserver.h"
#include "zvprobe_x.h"

namespace zv::probe {
namespace {

std::string U8(const std::u16string& S) { return Utf16ToUtf8(S); }
std::u16string U16(const std::string& S) { return Utf8ToUtf16(S); }
void Say(const std::string& Line) { std::cout << Line << std::endl; }

std::string ReadFile(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Replace(std::string& Text, const std::string& From, const std::string& To) {
  for (size_t at = Text.find(From); at != std::string::npos; at = Text.find(From, at + To.size()))
    Text.replace(at, From.size(), To);
}

// The web page a presentation shows.
std::string PresentationURL(ThxPresentation* P) {
  if (!P || P->SlideCount() < 1) return "";
  ThxSlideElement* e = P->Slides(0)->FindElementByUID(u"WEB");
  auto* web = e && e->ForegroundPainter() ? dynamic_cast<ThxWebResource*>(e->ForegroundPainter()->Resource()) : nullptr;
  return web ? U8(web->URL) : "";
}

// What the live output shows: its presentation's title and address, ""
// without an output or a presentation.
std::string LiveText(TFormZevarinthalMain& Form) {
  TForm_LiveOutput* output = Form.FormLiveOutput();
  ThxPresentationWin* display =
      output && output->Frame_LiveOutput ? output->Frame_LiveOutput->PresentationWin() : nullptr;
  ThxPaintedShowController* live = display ? display->ShowController() : nullptr;
  if (!live) return "";
  ThxScopedModelLock<ThxShowController> lock(live);
  ThxPresentation* p = live->GetCurrentPresentation();
  if (!p) return "";
  const std::string url = PresentationURL(p);
  return U8(p->UID()) + "\n" + U8(p->Title()) + (url.empty() ? "" : " " + url);
}

const char* ContextName(ThxWebContext C) {
  static const char* const kNames[] = {"wcNone", "wcHome", "wcMedia", "wcSongSelect", "wcWeb", "wcSupport"};
  return kNames[C];
}

const char* AnswerName(TModalResult Result) {
  return Result == mrYes ? "yes" : Result == mrNo ? "no" : Result == mrCancel ? "cancel" : "default";
}

// Where nothing listens: the program's resource host, so that its start
// asks nothing outside.
constexpr char16_t kNoResourceHost[] = u"https://127.0.0.1:9/current";

class TWebTabRun {
 public:
  TWebTabRun(const std::string& Home, const std::string& Script) : FHome(AddPathDelimiter(Home)) {
    std::ifstream in(Script);
    if (!in) throw Error("cannot read " + Script);
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line[0] != '#') FLines.push_back(line);
    FStore.ServeFolder(FHome + "store", "/store");
    FForeign.ServeFolder(FHome + "foreign", "");
    FSongs.ServeFolder(FHome + "songs", "/songs");
    if (FileExists(FHome + "lyrics.txt")) FSongs.ServeFile("/Songs/DownloadLyrics", FHome + "lyrics.txt", "text/plain");
    ForceDirectories(FHome + "web");
    FStoreBase = Local(FStore.URL("/store/"));
    if (FileExists(FHome + "attribs.xml")) {
      std::string attribs = ReadFile(FHome + "attribs.xml");
      Replace(attribs, "{store}", FStoreBase);
      Replace(attribs, "{web}", FForeign.URL("/"));
      Replace(attribs, "{songs}", FSongs.URL("/songs/"));
      std::ofstream(FHome + "web/attribs.xml", std::ios::binary) << attribs;
    }
    // Placed as the program places it: the tab has its size and its page
    // draws (a snapshot waits for the page's frames).
    TProgramOptions options;
    options.Placed = true;
    FProgram = std::make_unique<TProgram>(options);
    // The machine-wide web settings: the song service's CA (the lyrics
    // download verifies it) and a resource host that is not there.
    ThxRegistry machine(HKEY_LOCAL_MACHINE);
    if (!machine.OpenKey(kWebEndpointsKey, true)) throw Error("cannot write the machine's web settings");
    machine.WriteString(u"CAFile", U16(FSongs.CAFile()));
    machine.WriteString(u"ResourceHostURL", kNoResourceHost);
    SetCloudEndpoints({U16(FStoreBase), u"", U16(FHome + "web/")});
    SetWebResourceBaseURL(Local(FStore.URL("/store/resources/")));
    CopyExtensions();
    FBoxes.OnShown = [this](const TShownBox& Box) {
      Say("question: " + OneLine(Box.Msg) + " -> " + (FAnswered.empty() ? "default" : FAnswered.front()));
      if (!FAnswered.empty()) FAnswered.pop_front();
    };
    FForm = &FProgram->StartMainWindow();
    FLive = LiveText(*FForm);
    FLogLength = LogText().size();
  }
  ~TWebTabRun() {
    SetCloudEndpoints({});
    FProgram.reset();
  }

  int Run() {
    for (const std::string& line : FLines) {
      Say("> " + line);
      Step(line);
      Report();
    }
    return FFailed ? 1 : 0;
  }

 private:
  static std::string Local(std::string URL) { return URL.replace(URL.find("127.0.0.1"), 9, "localhost"); }

  // The parser library and the other files of HOME/extensions, where the
  // program looks for its extensions.
  void CopyExtensions() {
    if (!DirectoryExists(FHome + "extensions")) return;
    const std::string to = AddPathDelimiter(FileMgr().ExtensionsPath());
    ForceDirectories(to);
    QDirIterator files(QString::fromStdString(FHome + "extensions"), QDir::Files);
    while (files.hasNext()) {
      const std::string from = files.next().toStdString();
      if (!CopyFileProgress(from, to + ExtractFileName(from))) throw Error("cannot copy " + from);
    }
  }

  std::string LogText() { return GlobalLogList() ? U8(GlobalLogList()->GetText()) : ""; }

  std::string Address(const std::string& Text) {
    if (Text.starts_with("store/")) return FStoreBase + Text.substr(6);
    if (Text.starts_with("foreign/")) return FForeign.URL("/" + Text.substr(8));
    if (Text.starts_with("songs/")) return FSongs.URL("/" + Text);
    return Text;
  }

  bool RunUntil(const std::function<bool()>& Done, int LimitMs) {
    const auto start = std::chrono::steady_clock::now();
    while (!Done()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
      ThxThread::CheckSynchronize(0);
      if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(LimitMs)) return Done();
    }
    return true;
  }

  // The page has settled: loaded, not navigating.
  bool Settled() {
    TzvWebBrowserCloud* web = FFrame->hxWebBrowser_Web();
    return !FFrame->Navigating() && (web->IsLoaded() || web->URL().empty());
  }

  // With an address, the page settled there (its query aside: the store's
  // pages get theirs added on the way), not the page before it, which is
  // still settled while the navigation has not begun.
  void WaitSettled(const std::string& Address = {}) {
    RunUntil([] { return false; }, 50);  // the navigation starts
    const auto there = [this, at = Address.substr(0, Address.find('?'))] {
      const std::string url = U8(FFrame->hxWebBrowser_Web()->URL());
      return at.empty() || url.substr(0, url.find('?')) == at;
    };
    if (!RunUntil([&] { return there() && Settled(); }, 15000)) {
      Say("error: the page did not load");
      FFailed = true;
    }
  }

  // The main window's Web button (its menu item and tool button).
  void WebButton() { FForm->Actions()[u"Action_Web"]->trigger(); }

  void Step(const std::string& Line) {
    std::istringstream in(Line);
    std::string cmd, rest;
    in >> cmd;
    std::getline(in, rest);
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    if (cmd != "init" && !FFrame) throw Error("\"init\" comes first: " + Line);
    if (cmd == "init") {
      // The program made the tab and started its set-up once the start's
      // downloads were ready.
      if (!RunUntil([this] { return (FFrame = FForm->Frame_WebBrowser) != nullptr; }, 15000))
        throw Error("the main window made no web tab");
      RunUntil([this] { return FFrame->SetUpEnded(); }, 15000);
      if (!FForm->Actions()[u"Action_Web"]->isChecked()) WebButton();
      WaitSettled();
      Say(std::string("webbar: ") + (FFrame->WebBar->Visible() ? "shown" : "hidden"));
      probe::PrintXWindow("x_web_tab", FFrame->Widget());
    } else if (cmd == "url") {
      const std::string address = Address(rest);
      FFrame->WebNavigate(U16(address));
      WaitSettled(address);
      if (FFrame->WebContext() == wcSongSelect && ThxSongSelectParserLib::Loaded())
        RunUntil([this] { return FFrame->Button_Import->Enabled(); }, 5000);
    } else if (cmd == "click") {
      FFrame->ButtonClick(U16(rest));
      WaitSettled();
    } else if (cmd == "menu") {
      FFrame->MenuItemClick(U16(rest));
      WaitSettled();
    } else if (cmd == "golive" || cmd == "schedule") {
      // Not waited for: "wait" lets the snapshot or the lyrics come.
      if (cmd == "golive") FFrame->GoLive();
      else FFrame->ButtonClick(u"Schedule");
    } else if (cmd == "show" || cmd == "hide") {
      if (FForm->Actions()[u"Action_Web"]->isChecked() != (cmd == "show")) WebButton();
      WaitSettled();
    } else if (cmd == "answer") {
      const TModalResult answer = rest == "yes" ? mrYes : rest == "no" ? mrNo : rest == "cancel" ? mrCancel : mrNone;
      if (answer == mrNone) throw Error("answer yes, no or cancel: " + rest);
      FBoxes.Answer(answer);
      FAnswered.push_back(AnswerName(answer));
    } else if (cmd == "wait") {
      // At most MS, less once no snapshot or lyrics download is pending.
      const int ms = ToInt<int>(rest, "wait");
      RunUntil([this] { return FFrame->SnapshotContext() == pcUndefined && FFrame->DownloadContext() == iaNone; },
               ms);
      // What went live reaches the output through its queue.
      RunUntil([] { return false; }, 100);
    } else {
      throw Error("unknown script line: " + Line);
    }
  }

  void ReportLive() {
    const std::string live = LiveText(*FForm);
    if (live == FLive) return;
    FLive = live;
    if (!live.empty()) Say("presentation: live " + live.substr(live.find('\n') + 1));
  }

  void Report() {
    Say(std::string("context: ") + ContextName(FFrame->WebContext()));
    Say("url: " + U8(FFrame->hxWebBrowser_Web()->URL()));
    std::vector<ThxSpeedButton*> shown;
    for (int i = 0; i < FFrame->WebBar->ControlCount(); ++i)
      if (auto* b = dynamic_cast<ThxSpeedButton*>(FFrame->WebBar->Controls(i)); b && b->Visible()) shown.push_back(b);
    std::sort(shown.begin(), shown.end(), [](auto* a, auto* b) { return a->Left() < b->Left(); });
    std::string buttons;
    for (ThxSpeedButton* b : shown)
      buttons += (buttons.empty() ? "" : ", ") + U8(b->Caption().empty() ? b->Name() : b->Caption()) +
                 (b->Selected() ? "*" : "") + (b->Enabled() ? "" : " (disabled)");
    Say(std::string("buttons: ") + (FFrame->WebBar->Visible() ? buttons : "(bar hidden)"));
    Say("last_web_page: " + U8(FFrame->LastWebPage()));
    Say("last_store_page: " + U8(FFrame->LastStorePage()));
    ReportLive();
    ThxScheduleSelector* schedule = MainWindowIntf()->GetScheduleSelectorCtrl();
    for (int i = 1; i <= schedule->PresentationCount(); ++i)
      if (i > FScheduleShown) Say("presentation: schedule " + ScheduleItem(*schedule, i));
    FScheduleShown = std::max(FScheduleShown, schedule->PresentationCount());
    {
      ThxSQLDB songs(FileMgr().DataPath() + DatabaseFileName(ldbSongs), u"", true);
      Say("songs: " + std::to_string(songs.ExecSQLResultInt(u"SELECT COUNT(*) FROM song")));
    }
    const std::string log = LogText();
    if (log.size() != FLogLength) {
      std::istringstream lines(log);
      for (std::string l; std::getline(lines, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if ((l.find("TFrame_WebBrowser") != std::string::npos) && !FSeenLog.count(l)) {
          FSeenLog.insert(l);
          Say("log: " + l);
        }
      }
      FLogLength = log.size();
    }
  }

  static std::string ScheduleItem(ThxScheduleSelector& Schedule, int Index) {
    std::unique_ptr<ThxPresentation> p = Schedule.LoadFromScheduleDB(Schedule.GetPresentationRowID(Index));
    if (!p) return "(unreadable)";
    const std::string url = PresentationURL(p.get());
    return U8(p->Title()) + (url.empty() ? "" : " " + url);
  }

  std::string FHome;
  std::vector<std::string> FLines;
  TProbeWebServer FStore, FForeign, FSongs{true};
  std::string FStoreBase;
  std::unique_ptr<TProgram> FProgram;
  TMessageBoxes FBoxes;
  std::deque<std::string> FAnswered;
  TFormZevarinthalMain* FForm = nullptr;
  TFrame_WebBrowser* FFrame = nullptr;
  std::string FLive;
  size_t FLogLength = 0;
  std::set<std::string> FSeenLog;
  int FScheduleShown = 0;
  bool FFailed = false;
};

int WebTab(const Args& args) {
  NeedArgs(args, 2, "webtab HOME SCRIPT");
  // The song service's pages come from the probe's own TLS server, whose CA
  // the engine does not know.
  const char* flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
  setenv("QTWEBENGINE_CHROMIUM_FLAGS",
         (std::string(flags ? flags : "") + " --ignore-certificate-errors").c_str(), 1);
  TWebTabRun run(args[0], args[1]);
  return run.Run();
}

// onboarding HOME [--message JSON] [--size W H] [--build B] [--monitor WxH]
int Onboarding(const Args& args) {
  NeedArgs(args, 1, "onboarding HOME [--message JSON] [--size W H] [--build B] [--monitor WxH]");
  const std::string home = AddPathDelimiter(args[0]);
  std::string message, build = "7.5.100";
  int width = -1, height = -1, monitorW = 1920, monitorH = 1080;
  for (size_t i = 1; i < args.size(); ++i) {
    auto value = [&](const char* what) {
      if (i + 1 >= args.size()) throw Error(std::string("missing value of ") + what);
      return args[++i];
    };
    if (args[i] == "--message") message = value("--message");
    else if (args[i] == "--size") {
      width = ToInt<int>(value("--size"), "W");
      height = ToInt<int>(value("--size"), "H");
    } else if (args[i] == "--build") build = value("--build");
    else if (args[i] == "--monitor") {
      const std::string m = value("--monitor");
      const size_t x = m.find('x');
      if (x == std::string::npos) throw Error("--monitor WxH");
      monitorW = ToInt<int>(m.substr(0, x), "W");
      monitorH = ToInt<int>(m.substr(x + 1), "H");
    } else throw Error("unknown option " + args[i]);
  }
  TWebProbeApp app;
  ForceDirectories(home + "web");
  if (!FileExists(home + "web/welcome.html"))
    std::ofstream(home + "web/welcome.html") << "<html><body>Welcome</body></html>";
  SetCloudEndpoints({u"http://localhost:9/store/", u"", U16(home + "web/")});
  ThxScreensOverride screens({MakeScreen(monitorW, monitorH, 96)});
  InitializeOnboarding(home + "Onboarding.ini", U16(build));
  // As the main window decides at start.
  const bool wanted = !ThxOnboardingFormController::GetDontShowOnStartup();
  if (wanted) ThxOnboardingFormController::ShowOnboarding(nullptr, false);
  ThxOnboardingFormController* open = ThxOnboardingFormController::Open();
  if (open) {
    // The page's own reports, in the order a page makes them.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    if (!message.empty()) open->WebMessage(U16(message));
    if (width >= 0) open->PreferredSize(width, height);
  } else if (!message.empty()) {
    Say("error: no window to take the message");
  }
  const bool shown = open && open->Form()->Visible();
  Say(std::string("shown: ") + (shown ? "1" : "0"));
  Say("url: " + (open ? U8(open->Form()->WebBrowser->URL()) : std::string()));
  Say("window: " + (shown ? std::to_string(open->Form()->ClientWidth()) + "x" +
                                std::to_string(open->Form()->ClientHeight())
                          : std::string("none")));
  if (probe::OnXServer()) Say("x_window: " + probe::XWindowState(open ? open->Form()->Widget() : nullptr));
  Say("key: " + U8(ThxOnboardingFormController::KeyName()));
  Say(std::string("dont_show: ") + (ThxOnboardingFormController::GetDontShowOnStartup() ? "1" : "0"));
  FinalizeOnboarding();
  SetCloudEndpoints({});
  return 0;
}

ZV_PROBE_COMMAND("webtab", "webtab HOME SCRIPT (init, url U, click ID, menu ID, golive, schedule, show, hide, "
                           "answer yes|no|cancel, wait MS)",
                 WebTab);
ZV_PROBE_COMMAND("onboarding", "onboarding HOME [--message JSON] [--size W H] [--build B] [--monitor WxH]",
                 Onboarding);

}  // namespace
}  // namespace zv::probe
