// zvprobe-output-panes: the transport bars, the live preview and the
// resource preview pane in the program as its entry starts it (offscreen,
// or on the X server of $DISPLAY), over the items of a schedule database
// read by the program's loader; a clip plays through the program's own
// play-back.
//
//   transport SCHEDULE TITLE WIDTH [--mini] [--duration S] [--progress S]
//             [--script "press fwd 300; hold fwd 900; stop; release"]
//   livepreview SCHEDULE TITLE OUTW OUTH W H [--side]
//   hover SCHEDULE TITLE [--timeout MS]
//   preview SCHEDULE SCRIPT
//   schedule FILE [KIND:TITLE:SLIDES]...
//
// transport and livepreview show the first slide of the item TITLE on a
// preview display control, playing with the clip's duration reported when
// the slide advances by itself (which offers seeking, progress, play/pause
// and repeat; a song or presentation offers previous and next as well).
// transport's script steps: "press fwd|rew MS" (press, MS of the clock,
// release), "hold fwd|rew MS" (press, MS of the clock, no release),
// "release", "stop", "play". The 800 ms hold is counted on the probe's own
// clock. transport prints height:, visible:, enabled:, time:, position:
// and, after each step, step:, play_state: and in_seek:. livepreview
// prints output: and bar: (WxH+X+Y), title:, side_by_side:, snap_height:
// and min_size:; --side lowers the frame to just below the height under
// which the bar goes beside the picture.
// hover (on an X server: $DISPLAY) shows the resource preview pane with the
// video TITLE of the schedule database SCHEDULE (its slides advancing by
// themselves) at 100,100, prints "ready: X Y W H" (its client area on the screen)
// and then, as the cursor moves (a driver such as xdotool moves it),
// "bar: shown" and "ready: shown" when the compact bar slides in (the
// driver's cue to move the cursor off) and "bar: hidden ticks_outside: N"
// when it goes, N being the 10 ms checks that had seen the cursor outside
// the pane by then; it ends once the bar went again, or at the time-out
// (5000 ms).
// preview runs SCRIPT's steps on the resource preview pane over the items
// of the schedule database SCHEDULE, each read by the program's loader:
// "song|video|image|feed|audio|theme|presentation TITLE [SLIDE]" loads the item TITLE,
// which must be of that kind (a title used before is the same item again),
// with SLIDE (1 unless given) as its current slide; "empty" loads nothing,
// "compose on|off", "remove-bk", "remove-audio", "enter" and "leave" (the
// cursor over the pane's middle or beside it). After each step it prints
// the step, composed:, preview_type:, slide: and bar:.
// schedule, a test tool, writes a new schedule database FILE with the
// package writer: one item per KIND:TITLE:SLIDES (KIND as above), in order,
// whose slides advance by themselves for video, feed and audio; it prints
// "items: N".
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.DirectXWin.VCL.h"
#include "HXctrl.ImageTrackBar.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "Platform.MainThread.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.TransportBinding.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVframe.LivePreview.VCL.h"
#include "ZVframe.PresentationPreview.VCL.h"
#include "ZVframe.VideoControls.VCL.h"
#include "ZVframe.VideoControlsMini.VCL.h"
#include "zvprobe.h"
#include "zvprobe_program.h"

namespace zv::probe {

namespace {

constexpr int64_t kSecond = 10000000;

std::vector<std::string> Split(const std::string& Text, char Separator) {
  std::vector<std::string> parts;
  std::stringstream in(Text);
  std::string part;
  while (std::getline(in, part, Separator)) {
    const size_t a = part.find_first_not_of(' '), b = part.find_last_not_of(' ');
    if (a != std::string::npos) parts.push_back(part.substr(a, b - a + 1));
  }
  return parts;
}

// A size in pixels, as far as a screen goes.
int Size(const std::string& Text, const char* What) {
  return static_cast<int>(ToIntIn(Text, What, 0, 16384));
}

std::string Rect(const TRect& R) {
  return std::to_string(R.Width()) + "x" + std::to_string(R.Height()) + "+" + std::to_string(R.Left) + "+" +
         std::to_string(R.Top);
}

std::string Option(const Args& args, size_t From, const std::string& Name, const std::string& Default) {
  for (size_t i = From; i + 1 < args.size(); ++i)
    if (args[i] == Name) return args[i + 1];
  return Default;
}

bool Flag(const Args& args, size_t From, const std::string& Name) {
  for (size_t i = From; i < args.size(); ++i)
    if (args[i] == Name) return true;
  return false;
}

// The program as its entry starts it (offscreen, or on the X server of
// $DISPLAY, as the program's start chooses), its main window made and not
// shown (it registers the built-in default themes), for one command.
class TPanesProbe {
 public:
  TPanesProbe() { FProgram.MainWindow(); }
  ~TPanesProbe() { Win.reset(); }
  // The outputs' window system, which the hover needs to find the pane on
  // the screen.
  void NeedX() const {
    if (!FProgram.WindowSystem()) throw Error("run with $DISPLAY (the pane is looked for on the X server)");
  }
  // A preview display control showing the first slide of its copy of Item,
  // current and, when the slide advances by itself, playing with the clip's
  // duration reported.
  ThxPaintedShowController& ShowClip(ThxPresentation& Item, int64_t Duration, int64_t Progress) {
    Win = std::make_unique<ThxPresentationWin>(nullptr);
    Win->SetBounds(0, 0, 320, 180);
    Win->SetDisplayMode(dmPreview);
    Win->SetOutputSize(TRect(0, 0, 320, 180));
    Win->SetTargetSize(TRect(0, 0, 320, 180));
    Win->HandleNeeded();
    Win->Show();
    Win->Init(dtMain);
    ThxPaintedShowController& c = *Win->ShowController();
    ThxPresentation* p = c.AddPresentation(&Item);
    if (!p || p->SlideCount() == 0) throw Error("the item has no slide to show");
    c.SetRenderStateSlide(rskCurrent, p->SlideList().Items(0));
    p->SetCurrentSlideNumLow(1);
    c.UpdatePlayBackAttributes();
    if (c.PresentationPlayBackAttributes() & pbaProgressEnabled) {
      c.SetPlayState(pbsPlaying);
      c.ReportProgress(Progress, Duration, true);
    }
    return c;
  }

  std::unique_ptr<ThxPresentationWin> Win;

 private:
  TProgram FProgram;
};

const char* TypeName(ThxPresentationType Type) {
  switch (Type) {
    case ptNone:
      return "none";
    case ptVideo:
      return "video";
    case ptImage:
      return "image";
    case ptFeed:
      return "feed";
    case ptAudio:
      return "audio";
    case ptSong:
      return "song";
    case ptTheme:
      return "theme";
    case ptPresentation:
      return "presentation";
    default:
      return "other";
  }
}

const std::map<std::string, ThxPresentationType>& Kinds() {
  static const std::map<std::string, ThxPresentationType> kinds = {{"song", ptSong},
                                                                   {"video", ptVideo},
                                                                   {"image", ptImage},
                                                                   {"feed", ptFeed},
                                                                   {"audio", ptAudio},
                                                                   {"theme", ptTheme},
                                                                   {"presentation", ptPresentation}};
  return kinds;
}

ThxPresentationType KindOf(const std::string& Word) {
  const auto it = Kinds().find(Word);
  if (it == Kinds().end())
    throw Error("unknown kind: " + Word + " (song, video, image, feed, audio, theme or presentation)");
  return it->second;
}

// A schedule item written by the program's package writer: its slides
// advance by themselves for the kinds that play.
void WriteItem(ThxSQLDB& DB, ThxPresentationType Type, const std::string& Title, int Slides, int Index) {
  ThxPresentation item(Type);
  item.SetUID(CreateUID());
  item.SetRevUID(CreateUID());
  item.SetTitle(Utf8ToUtf16(Title));
  const bool timed = Type == ptVideo || Type == ptFeed || Type == ptAudio;
  for (int i = 0; i < Slides; ++i) {
    ThxSlide* slide = item.SlideList().Add(std::make_unique<ThxSlide>(&item.SlideList()));
    slide->SetUID(CreateUID());
    slide->SetRowID(NextTempRowID());
    slide->SetStylePropertyValue(u"SlideAdvance", u"Action", dtByte,
                                 ThxVariant::Byte(timed ? saAuto : saClick));
  }
  ThxPresentationsLoader::PresentationToDB(nullptr, DB, &item, 0, Index, true, true);
}

// schedule FILE KIND:TITLE:SLIDES...: a new schedule database of those
// items, in order, for the preview to read.
int Schedule(const Args& args) {
  NeedArgs(args, 1, "schedule FILE [KIND:TITLE:SLIDES]...");
  if (std::filesystem::exists(args[0])) throw Error("the schedule exists already: " + args[0]);
  TProgram program;
  std::unique_ptr<ThxSQLDB> db = ThxPresentationFile::CreateDBLow(args[0], true);
  db->BeginTransaction();
  for (size_t i = 1; i < args.size(); ++i) {
    const std::vector<std::string> parts = Split(args[i], ':');
    if (parts.size() != 3) throw Error("KIND:TITLE:SLIDES: " + args[i]);
    WriteItem(*db, KindOf(parts[0]), parts[1], static_cast<int>(ToIntIn(parts[2], "slides", 1, 1000)),
              int(i - 1));
  }
  db->ExecSQL(u"UPDATE presentation SET ready=1 WHERE group_level=0");
  db->Commit();
  std::printf("items: %zu\n", args.size() - 1);
  return 0;
}

// The schedule's items by title, each read by the program's loader once,
// on its first step.
class TScheduleItems {
 public:
  explicit TScheduleItems(const std::string& File) {
    if (!std::filesystem::exists(File)) throw Error("no schedule " + File);
    FDB = std::make_unique<ThxSQLDB>(File, u"", false);
  }
  // The item TITLE, of any kind.
  ThxPresentation& Item(const std::string& Title) {
    std::unique_ptr<ThxPresentation>& item = FItems[Title];
    if (!item) {
      const int64_t row = FDB->ExecSQLResultInt(
          FormatSQL(u"SELECT rowid FROM presentation WHERE group_level=0 AND title=%s ORDER BY rowid LIMIT 1",
                    SingleQuoted(Utf8ToUtf16(Title))));
      if (row <= 0) throw Error("no item " + Title + " in the schedule");
      item.reset(ThxPresentationsLoader::DBToPresentation(nullptr, nullptr, FDB.get(), "", nullptr, nullptr,
                                                          u"", u"", row, false, true));
      if (!item) throw Error("the item did not load: " + Title);
    }
    return *item;
  }
  // The item TITLE, which must be of that kind.
  ThxPresentation& Item(const std::string& Title, ThxPresentationType Type) {
    ThxPresentation* item = &Item(Title);
    if (item->PresentationType() != Type)
      throw Error(Title + " is a " + TypeName(item->PresentationType()) + ", not a " + TypeName(Type));
    return *item;
  }

 private:
  std::unique_ptr<ThxSQLDB> FDB;
  std::map<std::string, std::unique_ptr<ThxPresentation>> FItems;
};

// Visible with every parent up to the bar.
bool ShownIn(ThxControl* Control, ThxControl* Bar) {
  for (ThxControl* c = Control; c; c = c == Bar ? nullptr : c->Parent())
    if (!c->Visible()) return false;
  return true;
}

void PrintControls(const char* Label, ThxControl* Bar,
                   const std::vector<std::pair<const char*, ThxControl*>>& Controls, bool Enabled) {
  std::string line;
  for (const auto& [name, control] : Controls)
    if (ShownIn(control, Bar) && (!Enabled || control->Enabled()))
      line += (line.empty() ? "" : " ") + std::string(name);
  std::printf("%s: %s\n", Label, line.c_str());
}

// The bar's script: press and hold on the probe's clock.
template <class Bar>
void RunScript(Bar& bar, ThxShowController& Controller, const std::string& Script) {
  for (const std::string& step : Split(Script, ';')) {
    const std::vector<std::string> words = Split(step, ' ');
    if (words.empty()) continue;
    const std::string& verb = words[0];
    if (verb == "press" || verb == "hold") {
      if (words.size() != 3 || (words[1] != "fwd" && words[1] != "rew"))
        throw Error("press|hold fwd|rew MS: " + step);
      bar.SeekButtonDown(words[1] == "fwd");
      if (ToInt(words[2], "milliseconds") >= kSeekDelayInterval && bar.SeekDelayPending())
        bar.SeekDelayTimerTimer();
      if (verb == "press") bar.SeekButtonUp();
    } else if (verb == "release") {
      bar.SeekButtonUp();
    } else if (verb == "stop") {
      Controller.Stop();
    } else if (verb == "play") {
      Controller.Play();
    } else {
      throw Error("unknown step: " + step);
    }
    static const char* const kStates[] = {"stopped", "paused", "playing"};
    std::printf("step: %s\nplay_state: %s\nin_seek: %d\n", step.c_str(), kStates[Controller.PlayState()],
                Controller.InSeek() ? 1 : 0);
  }
}

int Transport(const Args& args) {
  NeedArgs(args, 3, "transport SCHEDULE TITLE WIDTH [--mini] [--duration S] [--progress S] [--script STEPS]");
  const int width = Size(args[2], "width");
  const int64_t duration = ToTicks(Option(args, 3, "--duration", "60"), "duration");
  const int64_t progress = ToTicks(Option(args, 3, "--progress", "0"), "progress");
  const std::string script = Option(args, 3, "--script", "");
  TPanesProbe probe;
  TScheduleItems items(args[0]);
  ThxPaintedShowController& controller = probe.ShowClip(items.Item(args[1]), duration, progress);
  if (Flag(args, 3, "--mini")) {
    TFrame_VideoControlsMini bar(nullptr);
    bar.SetBounds(0, 0, width, 23);
    bar.SetPresentationWin(probe.Win.get());
    bar.Arrange();
    std::printf("height: %d\n", bar.Height());
    const std::vector<std::pair<const char*, ThxControl*>> controls = {
        {"playpause", bar.Button_PlayPause}, {"rewind", bar.Button_Rewind},
        {"forward", bar.Button_Forward},     {"position", bar.Progress},
        {"volume", bar.Button_Volume},       {"previous", bar.Button_Prev},
        {"next", bar.Button_Next},           {"slideinfo", bar.Panel_SlideInfo}};
    PrintControls("visible", &bar, controls, false);
    PrintControls("enabled", &bar, controls, true);
    std::printf("position: %d\n", bar.Progress->Position());
    RunScript(bar, controller, script);
    bar.SetPresentationWin(nullptr);
  } else {
    TFrame_VideoControls bar(nullptr);
    bar.SetBounds(0, 0, width, 80);
    bar.SetPresentationWin(probe.Win.get());
    bar.Arrange();
    std::printf("height: %d\n", bar.Height());
    const std::vector<std::pair<const char*, ThxControl*>> controls = {
        {"playpause", bar.ImageButtonPlayPause},
        {"rewind", bar.ImageButtonRewind},
        {"forward", bar.ImageButtonForward},
        {"menu", bar.ImageButtonMenu},
        {"repeat", bar.ImageButtonRepeating},
        {"volume", bar.Button_Volume},
        {"volumebar", bar.VolumeBar},
        {"previous", bar.ImageButtonPrev},
        {"next", bar.ImageButtonNext},
        {"position", bar.Progress},
        {"slideinfo", bar.Panel_SlideInfo}};
    PrintControls("visible", &bar, controls, false);
    PrintControls("enabled", &bar, controls, true);
    std::printf("time: %s\n", Utf16ToUtf8(bar.Panel_Time->Caption()).c_str());
    std::printf("position: %d\n", bar.Progress->Position());
    std::printf("min_width: %d\n", bar.MinWidth());
    RunScript(bar, controller, script);
    bar.SetPresentationWin(nullptr);
  }
  return 0;
}

int LivePreview(const Args& args) {
  NeedArgs(args, 6, "livepreview SCHEDULE TITLE OUTW OUTH W H [--side]");
  const int outW = Size(args[2], "output width"), outH = Size(args[3], "output height");
  const int width = Size(args[4], "width");
  int height = Size(args[5], "height");
  TPanesProbe probe;
  TScheduleItems items(args[0]);
  probe.ShowClip(items.Item(args[1]), 60 * kSecond, 0);
  TFrame_LivePreview preview(nullptr);
  preview.SetOutputSize(TRect(0, 0, outW, outH));
  preview.SetPresentationWinControls(probe.Win.get());
  if (Flag(args, 6, "--side"))
    height =
        std::min(height, 2 * preview.Frame_VideoControls->SnapHeight() + preview.Panel_Title->Height() - 1);
  preview.SetBounds(0, 0, width, height);
  preview.Refresh();
  const TRect out = preview.Panel_Output->BoundsRect();
  const int ring = preview.Panel_Output->BorderWidth();
  std::printf("output: %s\n",
              Rect(TRect(out.Left + ring, out.Top + ring, out.Right - ring, out.Bottom - ring)).c_str());
  std::printf("bar: %s\n", Rect(preview.Frame_VideoControls->BoundsRect()).c_str());
  std::printf("title: %s\n",
              preview.Panel_Title->Visible() ? Rect(preview.Panel_Title->BoundsRect()).c_str() : "hidden");
  std::printf("side_by_side: %d\n", preview.SideBySide() ? 1 : 0);
  std::printf("snap_height: %d\n", preview.SnapHeight());
  int minW = 0, minH = 0, maxW = 0, maxH = 0;
  preview.FrameConstrainedResize(minW, minH, maxW, maxH);
  std::printf("min_size: %dx%d\n", minW, minH);
  preview.SetPresentationWinControls(nullptr);
  return 0;
}

int Hover(const Args& args) {
  NeedArgs(args, 2, "hover SCHEDULE TITLE [--timeout MS]");
  const int timeout = ToInt<int>(Option(args, 2, "--timeout", "5000"), "time-out");
  TPanesProbe probe;
  probe.NeedX();
  TScheduleItems items(args[0]);
  ThxPresentation& clip = items.Item(args[1], ptVideo);
  TFrame_PresentationPreview pane(nullptr);
  pane.SetBounds(100, 100, 400, 300);
  pane.SetReady(true);
  pane.HandleNeeded();
  pane.Show();
  QElapsedTimer clock;
  clock.start();
  while (!pane.PresentationWin() && clock.elapsed() < timeout) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    ThxThread::CheckSynchronize(0);
  }
  if (!pane.PresentationWin())
    throw Error("the pane made no display control (window " + std::to_string(pane.HandleAllocated()) +
                ", main " + std::to_string(platform::IsMainThread()) + ")");
  pane.LoadPresentation(&clip);
  pane.Frame_VideoControlsMini->Arrange();
  // The checks that saw the cursor outside, counted beside the pane's own.
  int outside = 0;
  bool shown = false, done = false;
  QObject::connect(pane.Timer_MouseLeave.get(), &QTimer::timeout, [&] {
    const QPoint p = QCursor::pos();
    const TPoint o = pane.ClientOrigin();
    if (p.x() < o.X || p.y() < o.Y || p.x() >= o.X + pane.ClientWidth() || p.y() >= o.Y + pane.ClientHeight())
      ++outside;
  });
  const TPoint origin = pane.ClientOrigin();
  std::printf("ready: %d %d %d %d\n", origin.X, origin.Y, pane.ClientWidth(), pane.ClientHeight());
  std::fflush(stdout);
  clock.restart();
  while (!done && clock.elapsed() < timeout) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    ThxThread::CheckSynchronize(0);
    if (!shown && pane.PlayerControlsShowing()) {
      shown = true;
      outside = 0;
      // The driver moves the cursor off the pane only once it reads this,
      // however long the bar took to come.
      std::printf("bar: shown\nready: shown\n");
      std::fflush(stdout);
    } else if (shown && !pane.PlayerControlsShowing()) {
      std::printf("bar: hidden ticks_outside: %d\n", outside);
      done = true;
    }
  }
  return done ? 0 : 1;
}

int Preview(const Args& args) {
  NeedArgs(args, 2, "preview SCHEDULE SCRIPT");
  TPanesProbe probe;
  TScheduleItems items(args[0]);
  TFrame_PresentationPreview pane(nullptr);
  pane.SetBounds(0, 0, 400, 300);
  TPoint cursor(-100, -100);
  pane.CursorPos = [&] { return cursor; };
  pane.SetReady(true);
  pane.WantPresentationWin();
  for (const std::string& step : Split(args[1], ';')) {
    const std::vector<std::string> words = Split(step, ' ');
    if (words.empty()) continue;
    const std::string& verb = words[0];
    if (Kinds().count(verb)) {
      if (words.size() < 2 || words.size() > 3) throw Error(verb + " TITLE [SLIDE]: " + step);
      ThxPresentation& item = items.Item(words[1], KindOf(verb));
      const int slide =
          words.size() > 2 ? static_cast<int>(ToIntIn(words[2], "slide", 1, item.SlideCount())) : 1;
      item.SetCurrentSlideNumLow(slide);
      if (verb == "theme")
        pane.LoadTheme(&item);
      else if (pane.Composing())
        pane.TakePreview(pane.PresentationWin()->ShowController()->AddPresentation(&item), true);
      else
        pane.LoadPresentation(&item);
    } else if (verb == "empty") {
      pane.TakePreview(nullptr, true);
    } else if (verb == "compose" && words.size() == 2 && (words[1] == "on" || words[1] == "off")) {
      pane.SetComposing(words[1] == "on");
    } else if (verb == "remove-bk") {
      pane.RemoveBK();
    } else if (verb == "remove-audio") {
      pane.RemoveAudio();
    } else if (verb == "enter" || verb == "leave") {
      const TPoint o = pane.Panel_Main->ClientOrigin();
      cursor = verb == "enter"
                   ? TPoint(o.X + pane.Panel_Main->Width() / 2, o.Y + pane.Panel_Main->Height() / 2)
                   : TPoint(o.X + pane.Width() + 10, o.Y);
      pane.Frame_VideoControlsMini->Arrange();
      pane.Perform(verb == "enter" ? CM_MOUSEENTER : CM_MOUSELEAVE);
    } else {
      throw Error("unknown step: " + step);
    }
    std::string composed;
    static const char* const kComposed[] = {"none", "main", "video", "image", "feed", "audio", "theme"};
    for (int t = 0; t < 7; ++t)
      if (pane.ComposedTypes() & (1u << t))
        composed += (composed.empty() ? "" : ",") + std::string(kComposed[t]);
    ThxPresentation* shown = pane.CurrentPresentation();
    std::printf("step: %s\ncomposed: %s\npreview_type: %s\nslide: %d\nbar: %s\n", step.c_str(),
                composed.empty() ? "-" : composed.c_str(), TypeName(pane.PreviewType()),
                shown ? shown->CurrentSlideNum() : 0, pane.PlayerControlsShowing() ? "shown" : "hidden");
  }
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("preview",
                 "preview SCHEDULE SCRIPT: steps on the resource preview pane over a schedule's items",
                 Preview);
ZV_PROBE_COMMAND("schedule", "schedule FILE [KIND:TITLE:SLIDES]...: a test tool, a schedule of those items",
                 Schedule);
ZV_PROBE_COMMAND(
    "hover",
    "hover SCHEDULE TITLE [--timeout MS]: the preview pane's compact bar over the schedule's video "
    "TITLE, under the X server's cursor",
    Hover);
ZV_PROBE_COMMAND(
    "transport",
    "transport ATTRS WIDTH [--mini] [--duration S] [--progress S] [--script STEPS]: the transport bar "
    "over a clip offering ATTRS",
    Transport);
ZV_PROBE_COMMAND("livepreview",
                 "livepreview OUTW OUTH W H [--side] [--attrs ATTRS]: the live preview's layout",
                 LivePreview);

}  // namespace zv::probe
