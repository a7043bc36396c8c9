// The options window's probe: the program started as its entry starts it
// (a new home of the probe's own, the program's default profile made there
// as on a first start, the main window started), the window opened by the
// main window's Options action over its global themes and output windows.
//
//   options [--monitors "X,Y,W,H[,primary];..."] [--drop SLIDE/UID]
//           [--set GROUP/SECTION/KEY=VALUE ...] [--page ID] [--preview OUT.png]
//           [--time HH:MM] [--show]
//       The monitors are --monitors, else ZV_TEST_MONITORS ("WxH+X+Y,...",
//       the first primary, as the program reads it), else one 1920x1080.
//       prints "init: true|false" ("false" when the window refused the
//       options data: the program warns and resets them), the monitor
//       lists, each control of the page ("name: value enabled|disabled
//       visible|hidden"), each preview's slide and "message_visible:";
//       --preview shows the window (on the X server of $DISPLAY only) and
//       saves the front preview as the server shows it.
//       --time stands the global clock still at that time of 2026-01-05
//       (the fold-back clock's text). --show shows the window (on the
//       display of $QT_QPA_PLATFORM) and prints "shown:" with the window's
//       and the preview's visibility. --script FILE runs an options script
//       on the page instead (see RunOptionsScript) and prints what each
//       line wrote into every copy and where the output windows are.
//   sample scripture|copyright [--set SECTION/KEY=VALUE ...]
//       the sample's runs, in the window the main window opened, with their
//       text style numbers ("[202] "text"", "new line"); scripture options
//       are group "P" of the main output's working theme,
//       "Song_Copyright_Attributes" a style of its copyright element.
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QWidget>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "HX.ControlsStartup.h"
#include "HX.DateTime.h"
#include "HX.Screens.h"
#include "HX.Strings.h"
#include "HX.Thread.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ColorCombo.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.HighlightButton.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.SpinEdit.VCL.h"
#include "HXctrl.TimeEdit.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "Platform.WindowPresent.h"
#include "probe_options_program.h"
#include "probe_output.h"
#include "probe_settings_print.h"
#include "probe_settings_script.h"
#include "ZV.Clock.h"
#include "ZV.LiveOutputServices.h"
#include "ZV.MessageAlerts.h"
#include "ZV.PresentationsRenderer.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.SteppedTime.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVform.Options.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"
#include "zvprobe.h"
#include "zvprobe_program.h"
#include "zvprobe_x.h"

namespace zv {
namespace {

using probe::Args;
using probe::Error;
using namespace settings_probe;

constexpr char kOptionsUsage[] =
    "options [--monitors \"X,Y,W,H[,primary];...\"] [--drop SLIDE/UID] [--set GROUP/SECTION/KEY=VALUE ...] "
    "[--page ID] [--preview OUT.png] [--time HH:MM] [--show] [--script FILE]";
constexpr char kSampleUsage[] = "sample scripture|copyright [--set SECTION/KEY=VALUE ...]";

struct TSetting {
  std::vector<std::u16string> Path;  // group (options only), section, key
  std::string Value;
};

TSetting ParseSetting(const std::string& Text, size_t Parts) {
  const size_t eq = Text.find('=');
  if (eq == std::string::npos) throw Error("--set needs NAME=VALUE: " + Text);
  TSetting s;
  s.Value = Text.substr(eq + 1);
  std::string path = Text.substr(0, eq);
  size_t start = 0;
  for (size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1)
    s.Path.push_back(Utf8ToUtf16(path.substr(start, slash - start)));
  s.Path.push_back(Utf8ToUtf16(path.substr(start)));
  if (s.Path.size() != Parts) throw Error("--set takes " + std::to_string(Parts) + " names joined by /: " + Text);
  return s;
}

// Serves the main thread's queue until Condition holds; false after 10 s.
bool Pump(const std::function<bool()>& Condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents();
    if (!ThxThread::CheckSynchronize(0)) std::this_thread::yield();
  }
  return true;
}

std::string SlideOf(TFrame_LiveOutput* Frame) {
  ThxPresentationWin* win = Frame->PresentationWin();
  ThxSlide* slide = win && win->ShowController() ? win->ShowController()->GetCurrentSlide() : nullptr;
  return slide ? Utf8(slide->UID()) : "(none)";
}

// A controller (or a layer that does not exist) shows its slide settled:
// ready, no transition running, nothing left to paint in.
// A message box that slides in or out counts as moving too, and so does
// one that has not yet taken its queue's state: the box takes it only when
// a frame begins, so a queue just made visible leaves the box hidden and
// still until the next frame.
bool Settled(ThxPaintedShowController* C, const ThxMessageAlertsPtr& Queue, bool& WantsFrame) {
  if (!C) return true;
  ThxScopedModelLock<ThxShowController> lock(C);
  ThxSlide* slide = C->ActiveSlide();
  if (C->TransitionRunning() || C->RenderStateSlide(rskPaint) || (slide && !slide->Ready())) return false;
  ThxSlideElement* message = slide ? slide->FindElementByUID(u"MESSAGE_ALERT") : nullptr;
  if (!message) return true;
  if (message->MessageTransitioning()) return false;
  ThxPresentation* presentation = message->Presentation();
  const bool shown = Queue && Queue->Showing() && presentation &&
                     LiveOutputServices()->GetPresentationMessageAlertsEnabled(*presentation);
  if (message->MessageShowing() == shown) return true;
  WantsFrame = true;
  return false;
}

void ShowOnX(TForm_Options& Form) {
  if (!probe::OnXServer()) throw Error("--preview reads the preview from the X server: set DISPLAY");
  Form.Show();
}

// The preview's picture as the X server shows it (the window shown), once
// the preview and its alert layers stand still.
void SavePreview(TForm_Options& Form, TFrame_LiveOutput* Frame, const ThxMessageAlertsPtr& Queue,
                 const std::string& File) {
  ThxPresentationWin* win = Frame->PresentationWin();
  if (!win || !win->Renderer() || !win->PresentPanel()) throw Error("the preview has no display");
  const platform::NativeWindow window = win->PresentWindow();
  QWidget* panel = reinterpret_cast<QWidget*>(win->PresentPanel());
  if (!Pump([&] { return Form.Widget()->isVisible() && probe::XWindowState(panel).rfind("mapped", 0) == 0; }))
    throw Error("the preview was not mapped");
  ThxPresentationsRenderer* renderer = win->Renderer();
  // The output and its alert layers prepare in the background and fade in:
  // however busy the machine, the picture is taken once all of them stand.
  // A message box behind its queue asks for the frame that moves it on,
  // once per frame presented.
  uint64_t askedAt = ~uint64_t(0);
  if (!Pump([&] {
        bool wantsFrame = false;
        const bool settled = Settled(win->ShowController(), nullptr, wantsFrame) &&
                             Settled(win->ShowControllerMessage(), Queue, wantsFrame) &&
                             Settled(win->ShowControllerNursery(), nullptr, wantsFrame);
        if (wantsFrame && renderer->FramesPresented() != askedAt) {
          askedAt = renderer->FramesPresented();
          renderer->Invalidate();
        }
        return settled;
      }))
    throw Error("the preview did not settle");
  // Two frames after the last change: the second holds what the first
  // prepared in the background.
  for (int i = 0; i < 2; ++i) {
    const uint64_t presented = renderer->FramesPresented();
    renderer->Invalidate();
    if (!Pump([&] { return renderer->FramesPresented() > presented; })) throw Error("the preview presented no frame");
  }
  // The server's picture, read twice alike with no frame presented
  // between (a frame put while it is read comes back half new).
  QImage image, last;
  if (!Pump([&] {
        const uint64_t presented = renderer->FramesPresented();
        last = std::exchange(image, probe::XWindowPixels(uintptr_t(window), panel->width(), panel->height()));
        return renderer->FramesPresented() == presented && image == last;
      }))
    throw Error("the preview's picture did not stand still");
  if (image.isNull() || !image.convertToFormat(QImage::Format_RGB32).save(QString::fromStdString(File)))
    throw Error("cannot write " + File);
}

TFrame_LiveOutput* FrontPreview(TForm_Options& Form, int Page) {
  if (Page >= 200 && Page < 300) return Form.Frame_PreviewFoldback;
  if (Page >= 600 && Page < 700) return Form.Frame_PreviewAltOut;
  return Form.Frame_PreviewLive;
}

void ShowPage(TForm_Options& Form, int Page) {
  const std::pair<int, ThxHighlightButton*> tops[] = {{100, Form.Button_General},
                                                      {200, Form.Button_Foldback},
                                                      {300, Form.Button_Advanced},
                                                      {500, Form.Button_ServiceIntervals},
                                                      {600, Form.Button_AltOut}};
  const int top = Page == 300 || Page == 500 ? Page : Page / 100 * 100;
  for (const auto& [tag, button] : tops)
    if (tag == top) Form.Button_Click(button);
  // A sub page: its link.
  for (ThxWinControl* row : {Form.Panel_LiveLinks, Form.Panel_FoldBackLinks, Form.Panel_AltOutLinks})
    for (int i = 0; i < row->ControlCount(); ++i)
      if (auto* link = dynamic_cast<ThxLabel*>(row->Controls(i)); link && link->Tag == Page && Page != top)
        Form.LinkClick(link);
  if (Form.GetCurrentPageId() != Page) throw Error("no page " + std::to_string(Page));
}

// The monitors of ZV_TEST_MONITORS: "WxH+X+Y" items joined by commas, the
// first the primary one, 96 pixels per inch. The program refuses a list
// with a monitor of no size, but a display that lost its mode reports one
// and the window must live with that: here it is laid over the program's
// monitors as the list says.
std::vector<ThxScreen> TestMonitors(const std::string& Text) {
  std::vector<ThxScreen> screens;
  size_t start = 0;
  while (start <= Text.size()) {
    const size_t comma = std::min(Text.find(',', start), Text.size());
    const std::string item = Text.substr(start, comma - start);
    int width = 0, height = 0, left = 0, top = 0, used = 0;
    char sx = 0, sy = 0;
    if (std::sscanf(item.c_str(), "%dx%d%c%d%c%d%n", &width, &height, &sx, &left, &sy, &top, &used) != 6 ||
        used != int(item.size()) || (sx != '+' && sx != '-') || (sy != '+' && sy != '-') || width < 0 || height < 0)
      throw Error("ZV_TEST_MONITORS is not of the form WxH+X+Y[,...]: " + Text);
    ThxScreen screen = MakeScreen(width, height, 96, screens.empty());
    screen.Info.MonitorNum = int(screens.size());
    screen.Info.Left = sx == '-' ? -left : left;
    screen.Info.Top = sy == '-' ? -top : top;
    screens.push_back(screen);
    start = comma + 1;
  }
  return screens;
}

// One full-HD monitor for the program to lay out, unless the caller chose
// its monitors.
void UseOneMonitorUnlessSet() {
  const char* variable = std::getenv("ZV_TEST_MONITORS");
  if (!variable || !*variable) setenv("ZV_TEST_MONITORS", "1920x1080+0+0", 1);
}

// What the open window shows of Page, or the script's lines run on it.
void ShowOptions(TForm_Options& form, TFormZevarinthalMain& Main, int page, const std::string& script,
                 const std::string& preview, bool show) {
  std::cout << "init: true\n";
  for (const auto& [name, combo] : {std::pair{"monitor", form.ComboBox_SelectLiveMonitor},
                                    std::pair{"alpha", form.ComboBox_LiveAlphaChannel}})
    for (int i = 0; i < combo->Items().Count(); ++i)
      std::cout << name << " " << i << ": " << Utf8(combo->Items().Get(i)) << "\n";
  // A preview is read from the X server: the window is shown first (which
  // opens its first page).
  if (!preview.empty()) ShowOnX(form);
  ShowPage(form, page);
  if (!script.empty()) {
    RunOptionsScript(form, Main, script);
    return;
  }
  for (ThxControl* c : form.NamedControlsOf(page))
    std::cout << Utf8(c->Name()) << ": " << ValueOf(c) << " " << (EffectivelyEnabled(c) ? "enabled" : "disabled")
              << " " << (c->Visible() ? "visible" : "hidden") << "\n";
  std::cout << "preview live: " << SlideOf(form.Frame_PreviewLive) << "\n";
  std::cout << "preview foldback: " << SlideOf(form.Frame_PreviewFoldback) << "\n";
  std::cout << "preview alt: " << SlideOf(form.Frame_PreviewAltOut) << "\n";
  std::cout << "target live: " << form.LiveTargetWidth() << "x" << form.LiveTargetHeight() << "\n";
  const ThxVariant alpha =
      form.PrevLiveGlobalTheme()->GetGlobalStylePropertyValue(u"C", u"Live_Output_Monitor", u"Alpha_Monitor_Number");
  std::cout << "stored alpha: " << (alpha.IsEmpty() ? std::string("(none)") : std::to_string(alpha.ToInt64()))
            << "\n";
  const bool visible = (page == 105 && form.LiveMessageAlerts()->Visible()) ||
                       (page == 203 && form.FoldBackMessageAlerts()->Visible()) ||
                       (page == 605 && form.AltOutMessageAlerts()->Visible());
  std::cout << "message_visible: " << (visible ? "true" : "false") << "\n";
  if (!preview.empty()) {
    const ThxMessageAlertsPtr& queue = page >= 200 && page < 300   ? form.FoldBackMessageAlerts()
                                       : page >= 600 && page < 700 ? form.AltOutMessageAlerts()
                                                                   : form.LiveMessageAlerts();
    SavePreview(form, FrontPreview(form, page), queue, preview);
  }
  if (show) {
    form.Show();
    QWidget* window = form.Widget();
    Pump([window] { return window->isVisible(); });
    std::cout << "shown: " << (window->isVisible() ? "visible" : "hidden")
              << " preview " << (form.ImagePanel_Preview->Visible() ? "visible" : "hidden") << " page "
              << form.GetCurrentPageId() << "\n";
    std::cout.flush();
    probe::PrintXWindow("x_window", window);
    form.CloseWithCancel();
    std::cout << "closed: " << form.ModalResult() << "\n";
  }
}

// A crash of a run (one seen only on a loaded machine) leaves its stack on
// the error output, the frames as module+offset for addr2line on the same
// build; the process then ends by the signal's default action as before,
// with its own exit status. The sanitizers report crashes
// themselves.
void PrintCrashStack(int Signal) {
  char head[] = "crash: signal 00, stack:\n";
  head[14] = char('0' + Signal / 10 % 10);
  head[15] = char('0' + Signal % 10);
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, head, sizeof head - 1);
  void* frames[64];
  backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
  raise(Signal);  // delivered with the default action once this returns
}

void ReportCrashes() {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  void* first[1];
  backtrace(first, 1);  // loads the unwinder now, not inside the handler
  struct sigaction action {};
  action.sa_handler = PrintCrashStack;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE}) sigaction(signal, &action, nullptr);
#endif
}

int Options(const Args& args) {
  ReportCrashes();
  std::string monitors, drop, preview, time, script;
  std::vector<TSetting> settings;
  int page = 100;
  bool show = false;
  for (size_t i = 0; i < args.size(); ++i) {
    auto next = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw Error(args[i] + " needs a value");
      return args[++i];
    };
    if (args[i] == "--monitors")
      monitors = next();
    else if (args[i] == "--drop")
      drop = next();
    else if (args[i] == "--set")
      settings.push_back(ParseSetting(next(), 3));
    else if (args[i] == "--page")
      page = probe::ToInt<int>(next(), "page");
    else if (args[i] == "--preview")
      preview = next();
    else if (args[i] == "--time")
      time = next();
    else if (args[i] == "--show")
      show = true;
    else if (args[i] == "--script")
      script = next();
    else
      throw Error(std::string("usage: ") + kOptionsUsage);
  }
  // --monitors over the program's own (ZV_TEST_MONITORS, else one
  // full-HD monitor).
  if (monitors.empty()) UseOneMonitorUnlessSet();
  TOptionsProgram program;
  std::optional<ThxScreensOverride> screens;
  const char* variable = std::getenv("ZV_TEST_MONITORS");
  if (!monitors.empty())
    screens.emplace(probe::ParseMonitorList(monitors));
  else if (variable && *variable)
    screens.emplace(TestMonitors(variable));
  std::shared_ptr<ThxSteppedTime> stepped;
  if (!time.empty()) {
    if (time.size() != 5 || time[2] != ':') throw Error("--time takes HH:MM: " + time);
    const double minutes = double(probe::ToIntIn(time.substr(0, 2), "hour", 0, 23) * 60 +
                                  probe::ToIntIn(time.substr(3), "minute", 0, 59));
    stepped = std::make_shared<ThxSteppedTime>(EncodeDateSafe(2026, 1, 5) + minutes / 1440.0);
    GlobalClock().SetTimeSource(stepped);
  }
  struct TClock {
    bool Stepped;
    ~TClock() {
      if (Stepped) GlobalClock().SetTimeSource(nullptr);
    }
  } clock{bool(stepped)};
  for (const TSetting& s : settings) {
    const auto [type, value] = ParseValue(s.Value);
    for (ThxPresentation* theme : program.Themes())
      theme->SetGlobalStylePropertyValue(s.Path[0], s.Path[1], s.Path[2], type, value);
  }
  if (!drop.empty()) {
    const size_t slash = drop.find('/');
    if (slash == std::string::npos) throw Error("--drop takes SLIDE/UID: " + drop);
    const std::u16string slide = Utf8ToUtf16(drop.substr(0, slash)), uid = Utf8ToUtf16(drop.substr(slash + 1));
    for (ThxPresentation* theme : program.Themes())
      if (ThxSlide* s = theme->FindSlideByUID(slide))
        if (ThxSlideElement* e = s->FindElementByUID(uid)) s->RemoveElement(e).reset();
  }
  const bool ok = program.Open([&](TForm_Options& form) { ShowOptions(form, program.Main(), page, script, preview, show); });
  if (!ok) std::cout << "init: false\n";
  return 0;
}

int Sample(const Args& args) {
  if (args.empty() || (args[0] != "scripture" && args[0] != "copyright")) throw Error(std::string("usage: ") + kSampleUsage);
  std::vector<TSetting> settings;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] != "--set" || i + 1 >= args.size()) throw Error(std::string("usage: ") + kSampleUsage);
    settings.push_back(ParseSetting(args[++i], 2));
  }
  UseOneMonitorUnlessSet();
  TOptionsProgram program;
  std::vector<ThxSampleRun> runs;
  const bool ok = program.Open([&](TForm_Options& Form) {
    for (const TSetting& s : settings) {
      const auto [type, value] = ParseValue(s.Value);
      if (s.Path[0] == u"Song_Copyright_Attributes")
        Form.SetElementsStyleOption(Form.PrevLiveCopyrightElement(), nullptr, s.Path[0], s.Path[1], type, value);
      else
        Form.SetLiveThemeOption(s.Path[0], s.Path[1], type, value);
    }
    if (args[0] == "scripture") {
      Form.BuildScriptureSample(Form.PrevLiveGlobalTheme(), Form.PrevLivePresentation());
      runs = Form.LastScriptureSample();
    } else {
      Form.UpdateCopyrightSample(Form.PrevLivePresentation());
      runs = Form.LastCopyrightSample();
    }
  });
  if (!ok) throw Error("the options window did not initialise");
  for (const ThxSampleRun& run : runs) {
    if (run.NewLine)
      std::cout << "new line\n";
    else
      std::cout << "[" << run.Style << "] " << Quoted(run.Text) << "\n";
  }
  return 0;
}

ZV_PROBE_COMMAND("options", kOptionsUsage, Options);
ZV_PROBE_COMMAND("sample", kSampleUsage, Sample);

}  // namespace
}  // namespace zv
