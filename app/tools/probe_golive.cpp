// zvprobe-app golive: the main window on a data profile (on the X server of
// $DISPLAY, else offscreen), driven by a script, printing after each line
// what the outputs show.
//
//   golive HOME PROFILE SCRIPT
//
// HOME becomes the home folder (the profiles, settings and key store are
// found under it). Script lines, one command each ('#' starts a comment):
//   schedule FILE          open a schedule file
//   select N               select row N of the schedule list (the first item is row 1)
//   enter                  Enter in the schedule list (sends it live)
//   slide N                the live item's slide N (from 1) goes live
//   preview                preview the selected schedule item (schedule context)
//   outputs on|off         the Live button (the outputs shown or hidden)
//   alt on|off, foldback on|off
//   black on|off, logo on|off, clear on|off
//   default song|scripture|presentation [alt] ROWID
//   logo-bk TYPE ROWID     toggle the logo background (TYPE a presentation type number)
//   save, reload           the output global themes
//   frame live|alt|foldback OUT.png [now]   the output's picture once its slide
//                          settled (with now, the first frame after that), as the
//                          X server shows it (needs $DISPLAY and the output shown)
//   video-background FILE  the default song background becomes the video FILE
//                          (a new row of the profile's media library)
//   transition-ms MS       the live output's slide transition lasts MS ms (its
//                          global theme's, as the options window sets it; save keeps it)
//   click live|alt|foldback [right]   a single click on the output (after the
//                          double-click time, the slide it stepped to settled)
//   nursery, message, template, use   the alerts (probe_golive_alerts.cpp)
// After each line: live:, alt:, foldback: (uid, title, slide, state),
// black:, logo:, clear:, go_back:, next_item:.
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <span>
#include <sstream>
#include <string>

#include "HX.ContextTypes.h"
#include "HX.ControlsStartup.h"
#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.Screens.h"
#include "HX.Strings.h"
#include "HX.Sync.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "HX.WebBrowser.SongSelect.DLLFuncs.h"
#include "Platform.MainThread.h"
#include "Platform.VirtualKeys.h"
#include "ZV.AdvEditRTFSong.h"
#include "ZV.ConvertSettingsBase.h"
#include "ZV.DatabaseCheck.h"
#include "ZV.FileMgr.h"
#include "ZV.Options.h"
#include "ZV.Presentations.Resources.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsRenderer.h"
#include "ZV.ProfileDB.h"
#include "ZV.ProgramStartup.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.ShowStartup.h"
#include "ZV.SlideElementImage.h"
#include "ZV.SlideElementText.h"
#include "ZV.SongLabels.h"
#include "ZV.SongSelectParser2.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVform.LiveOutput.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"
#include "Zevarinthal.h"
#include "main.h"
#include "probe_form.h"
#include "zvprobe.h"
#include "zvprobe_x.h"

using namespace zv;
using zv::probe::Args;
using zv::probe::Error;

namespace {

constexpr const char* kUsage = "HOME PROFILE SCRIPT";

using probe::Pump;
using probe::PumpFor;

ThxPresentationWin* DisplayOf(TForm_LiveOutput* Output) {
  return Output && Output->Frame_LiveOutput ? Output->Frame_LiveOutput->PresentationWin() : nullptr;
}

// No-break spaces and line breaks made visible.
std::string Visible(const std::u16string& Text) {
  std::u16string out;
  for (char16_t ch : Text) {
    if (ch == u'\u00A0')
      out += u"<nbsp>";
    else if (ch == u'\r')
      out += u"\\r";
    else if (ch == u'\n')
      out += u"\\n";
    else
      out += ch;
  }
  return Utf16ToUtf8(out);
}

void PrintState(TFormZevarinthalMain& Form) {
  const auto shows = &TFormZevarinthalMain::OutputShowText;
  std::cout << "live: " << shows(Form.FormLiveOutput()) << "\n";
  std::cout << "alt: " << (Form.AltEnabled() ? "" : "(off) ") << shows(Form.FormAltOutput()) << "\n";
  std::cout << "foldback: " << (Form.FoldBackEnabled() ? "" : "(off) ") << shows(Form.FormFoldBackOutput()) << "\n";
  std::cout << "black: " << (Form.IsBlackScreen() ? 1 : 0) << "\n";
  std::cout << "logo: " << (Form.IsLogoScreen() ? 1 : 0) << "\n";
  std::cout << "clear: " << (Form.ClearTextChecked() ? 1 : 0) << "\n";
  std::cout << "go_back: " << (Form.GoBackEnabled() ? 1 : 0) << "\n";
  std::cout << "next_item: " << Visible(Form.FoldBackNextItem()) << "\n";
  std::cout << "live_failed: " << Form.LiveFailure() << "\n";
  std::cout.flush();
}

bool OnOff(const std::string& Word) {
  if (Word == "on") return true;
  if (Word == "off") return false;
  throw Error("on or off expected: " + Word);
}

// The output has no request waiting, no transition running, shows its
// current slide, and has no text of its slide still rendering in the
// background (a slide shows while its words
// are made there, and they follow a few frames later).
bool Settled(ThxPaintedShowController& C) {
  ThxScopedModelLock<ThxShowController> lock(&C);
  if (C.RenderStateSlide(rskPrepare) || C.RenderStateSlide(rskDelayed) || C.RenderStateSlide(rskPaint) ||
      C.TransitionRunning() || (C.GetCurrentSlide() && !C.Ready()))
    return false;
  // A slide just sent live is current before the paint thread made it the
  // one it shows.
  if (C.GetCurrentSlide() && C.GetCurrentSlide() != C.RenderStateSlide(rskActive)) return false;
  if (ThxSlide* slide = C.GetCurrentSlide())
    for (int i = 0; i < slide->ElementList().Count(); ++i)
      if (ThxTextResource* text = slide->ElementList().Items(i)->TextResource(); text && text->WaitingOnThread())
        return false;
  return true;
}

// The output's picture as the X server shows it, once its slide has
// settled and the frames presented after it no longer change.
void SaveFrame(TForm_LiveOutput* Output, const std::string& Name, const std::string& File, bool Now) {
  ThxPresentationWin* display = DisplayOf(Output);
  if (!display || !display->ShowController() || !display->Renderer()) throw Error("no " + Name + " output");
  if (!probe::OnXServer())
    throw Error("frame reads the output's window from the X server: run with $DISPLAY");
  if (!Output->Widget()->isVisible()) throw Error("the " + Name + " output is not shown");
  const uintptr_t window = display->PresentWindow();
  const int width = display->Widget()->width(), height = display->Widget()->height();
  // A background render's result is taken by a later frame, and a frame
  // may be presented while the output is still busy: pictures until two in
  // a row, each read with the output settled, are the same. No time window
  // decides it (a slow machine or build stays busy longer).
  QImage picture;
  bool previousSettled = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    Pump([&] { return Settled(*display->ShowController()); }, "the " + Name + " output to settle");
    display->Renderer()->Invalidate();
    PumpFor(50);
    QImage next = probe::XWindowPixels(window, width, height);
    const bool settled = Settled(*display->ShowController());
    const bool same = previousSettled && settled && next == picture;
    picture = std::move(next);
    previousSettled = settled;
    // A picture that never stays (a playing video) is taken as it last was;
    // one asked for now (a running ticker) is the first.
    if (Now || same || std::chrono::steady_clock::now() > deadline) break;
  }
  if (!picture.save(QString::fromStdString(File))) throw Error("cannot write " + File);
}

void SendMouse(QWidget* Target, QEvent::Type Type, Qt::MouseButton Button) {
  const QPointF local(Target->width() / 2.0, Target->height() / 2.0);
  const Qt::MouseButtons held = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Button);
  QMouseEvent event(Type, local, Target->mapToGlobal(local), Button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(Target, &event);
}

// As a user clicks the output: the window's own click handling steps the
// build and takes the slide live.
void Click(TForm_LiveOutput* Output, const std::string& Name, bool Right) {
  ThxPresentationWin* display = DisplayOf(Output);
  if (!display || !display->ShowController()) throw Error("no " + Name + " output");
  const Qt::MouseButton button = Right ? Qt::RightButton : Qt::LeftButton;
  SendMouse(display->Widget(), QEvent::MouseButtonPress, button);
  SendMouse(display->Widget(), QEvent::MouseButtonRelease, button);
  PumpFor(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
  Pump([&] { return Settled(*display->ShowController()); }, "the slide the click went to");
}

// A media library row for the video file, as the media list adds one.
int64_t AddVideoRow(const std::string& File) {
  std::string data = FileMgr().DataPath();
  if (!data.empty() && data.back() != '/') data += '/';
  const int media[] = {ldbMedia, ldbMediaKeys};
  std::unique_ptr<ThxSQLDB> db = TzvDatabase::OpenFileTypeDB(data, std::span<const int>(media));
  if (!db) throw Error("the profile has no media library");
  std::unique_ptr<ThxShowResource> resource = ThxShowResource::CreateResource(rtVideo, CreateUID());
  auto* video = dynamic_cast<ThxImageResource*>(resource.get());
  if (!video) throw Error("no video resource kind is registered");
  const std::u16string name = Utf8ToUtf16(std::filesystem::absolute(File).string());
  resource->SetTitle(Utf8ToUtf16(std::filesystem::path(File).filename().string()));
  video->SetFileName(name);
  video->SetOrgFileName(name);
  ThxDataSetList list = ThxPresentationsLoader::MediaDBToResourceDataSetList(*db, 0, mtVideo);
  resource->AssignTo(DataSetPointers(list), true, db.get(), nullptr);
  return ThxPresentationsLoader::DataSetListToMediaDB(*db, list, 0, mtVideo);
}

TForm_LiveOutput* OutputNamed(TFormZevarinthalMain& Form, const std::string& Name) {
  if (Name == "live") return Form.FormLiveOutput();
  if (Name == "alt") return Form.FormAltOutput();
  if (Name == "foldback") return Form.FormFoldBackOutput();
  throw Error("live, alt or foldback expected: " + Name);
}

void SetDefault(TFormZevarinthalMain& Form, const std::vector<std::string>& W) {
  if (W.size() < 3) throw Error("default KIND [alt] ROWID");
  const bool alt = W.size() > 3 && W[2] == "alt";
  const int64_t row = probe::ToInt(W.back(), "row id");
  const std::string& kind = W[1];
  if (kind == "song")
    alt ? Form.Action_ResourceThemeSetAsAltSongTheme(row) : Form.Action_ResourceThemeSetAsSongTheme(row);
  else if (kind == "scripture")
    alt ? Form.Action_ResourceThemeSetAsAltScriptureTheme(row)
        : Form.Action_ResourceThemeSetAsScriptureTheme(row);
  else if (kind == "presentation")
    alt ? Form.Action_ResourceThemeSetAsAltPresentationTheme(row)
        : Form.Action_ResourceThemeSetAsPresentationTheme(row);
  else
    throw Error("song, scripture or presentation expected: " + kind);
}

void RunLine(TFormZevarinthalMain& Form, const std::vector<std::string>& W) {
  const std::string& c = W[0];
  auto need = [&](size_t N) {
    if (W.size() < N) throw Error(c + " needs " + std::to_string(N - 1) + " argument(s)");
  };
  if (c == "schedule") {
    need(2);
    Form.OpenCommandLineFile(Utf8ToUtf16(std::filesystem::absolute(W[1]).string()));
    ThxScheduleSelector* schedule = Form.GetScheduleSelectorCtrl();
    if (!schedule || !schedule->Active()) throw Error("the schedule did not open: " + W[1]);
    Pump(
        [&] {
          return !schedule->Busy() && schedule->DataSourceSchedule() &&
                 schedule->DataSourceSchedule()->RecordCount() > 0;
        },
        "the schedule's rows");
  } else if (c == "select") {
    need(2);
    ThxScheduleSelector* schedule = Form.GetScheduleSelectorCtrl();
    if (!schedule || !schedule->Active()) throw Error("no schedule is open");
    schedule->SetSelectedIndex(probe::ToInt<int>(W[1], "row"));
  } else if (c == "enter") {
    uint16_t key = platform::VK_RETURN;
    Form.ScheduleSelectorKeyDown(key, {});
  } else if (c == "slide") {
    need(2);
    if (!Form.GoLiveSlideNo(probe::ToInt<int>(W[1], "slide")))
      throw Error("the live item has no slide " + W[1]);
  } else if (c == "preview") {
    Form.SetGoLiveContext(glcSchedule);
    Form.GoLiveSchedule(true);
  } else if (c == "outputs") {
    // The Live button: the outputs shown or hidden.
    need(2);
    if (OnOff(W[1]) != Form.ShowLiveOutputChecked()) Form.Actions().Execute(u"Action_ShowLiveOutput");
  } else if (c == "alt") {
    need(2);
    Form.SetAltEnabled(OnOff(W[1]));
  } else if (c == "foldback") {
    need(2);
    Form.SetFoldBackEnabled(OnOff(W[1]));
  } else if (c == "black") {
    need(2);
    Form.SetIsBlackScreen(OnOff(W[1]));
  } else if (c == "logo") {
    need(2);
    Form.SetIsLogoScreen(OnOff(W[1]));
  } else if (c == "clear") {
    need(2);
    if (OnOff(W[1]) != Form.ClearTextChecked()) Form.Action_ClearTextOnLiveOutputExecute();
  } else if (c == "default") {
    SetDefault(Form, W);
  } else if (c == "logo-bk") {
    need(3);
    Form.SetLogoBackground(ThxPresentationType(probe::ToIntIn(W[1], "type", 0, kPresentationTypeCount - 1)),
                           probe::ToInt(W[2], "row id"));
  } else if (c == "save") {
    Form.SaveGlobalThemes();
  } else if (c == "reload") {
    Form.LoadGlobalThemes();
  } else if (c == "video-background") {
    need(2);
    if (!Form.SetDefaultChoice(false, ptSongTheme, ptVideo, AddVideoRow(W[1])))
      throw Error("the video did not become the default song background: " + W[1]);
  } else if (c == "transition-ms") {
    need(2);
    const int ms = int(probe::ToIntIn(W[1], "milliseconds", 0, 60000));
    ThxPresentation* theme = Form.LiveGlobalTheme();
    ThxSlide* master = theme ? theme->FindSlideByUID(u"MASTER") : nullptr;
    if (!master) throw Error("the live output's global theme has no master slide");
    ThxScopedModelLock<ThxShowController> lock(theme->ShowController());
    master->SetSlideSectionValue(u"TransitionIn", u"Duration", dtInt, ThxVariant::Int(ms));
  } else if (c == "click") {
    need(2);
    if (W.size() > 2 && W[2] != "right") throw Error("click OUTPUT [right]: " + W[2]);
    Click(OutputNamed(Form, W[1]), W[1], W.size() > 2);
  } else if (c == "frame") {
    need(3);
    if (W.size() > 3 && W[3] != "now") throw Error("frame OUTPUT OUT.png [now]: " + W[3]);
    SaveFrame(OutputNamed(Form, W[1]), W[1], W[2], W.size() > 3);
  } else if (!probe::RunAlertLine(Form, W)) {
    throw Error("unknown script command: " + c);
  }
}

int GoLive(const Args& args) {
  probe::NeedArgs(args, 3, kUsage);
  const std::vector<std::vector<std::string>> script = probe::ReadScript(args[2]);
  return probe::RunMainWindow(args[0], args[1], [&](TFormZevarinthalMain& form, probe::TProgram&) {
    for (const std::vector<std::string>& line : script) {
      std::string joined;
      for (const std::string& w : line) joined += (joined.empty() ? "" : " ") + w;
      std::cout << "> " << joined << "\n";
      RunLine(form, line);
      PumpFor(20);
      PrintState(form);
    }
    probe::EndAlertLines();
  });
}

}  // namespace

ZV_PROBE_COMMAND("golive", kUsage, GoLive);
