// zvprobe-output show: a song of a data profile's library live on an
// output window of the X server, as the main window sends an item live:
// the display control (dmLive) placed frameless over the output's monitor,
// the song's first slide shown, and the window's pixels read back from the
// server into OUT.png once the slide has settled. With --preview a 640 x
// 360 preview window fed by the output's renderer is read back too. With
// --click the output gets a click (single or double of the left button, or
// a right click, which starts from the second slide) and the probe tells
// which slide shows at the release and once the double-click time has run
// out.
//
//   show DATADIR TITLE --output N OUT.png [--preview P.png]
//        [--click single|double|right] [--monitors "X,Y,W,H[,primary];..."]
//
// Prints window: WxH+X+Y (where the server put the output window), then
// slide: N (the slide shown at the end), with a click also
// slide_at_release: N. Needs an X server ($DISPLAY).
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QStyleHints>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "HX.ControlsStartup.h"
#include "HX.Screens.h"
#include "HX.Strings.h"
#include "HX.Thread.h"
#include "HXctrl.PreviewWin.VCL.h"
#include "Platform.Monitors.h"
#include "Platform.X11Present.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsRenderer.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.ShowStartup.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVform.LiveOutput.VCL.h"
#include "probe_output.h"
#include "zvprobe.h"
#include "zvprobe_program.h"
#include "zvprobe_x.h"

using namespace zv;
using zv::probe::Args;
using zv::probe::Error;

namespace {

constexpr const char* kUsage =
    "show DATADIR TITLE --output N OUT.png [--preview P.png] [--click single|double|right] "
    "[--monitors \"X,Y,W,H[,primary];...\"]";

// Serves the Qt loop and the main thread's queue until Done (or raises
// after 60 s).
void Pump(const std::function<bool()>& Done, const char* What) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!Done()) {
    if (std::chrono::steady_clock::now() > end) throw Error(std::string("timed out waiting for ") + What);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ThxThread::CheckSynchronize(1);
  }
}

void PumpFor(int Ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
  Pump([&] { return std::chrono::steady_clock::now() >= end; }, "the loop");
}

// The slide shows on the output: active, ready and no transition runs;
// then one more frame is asked for and presented, so the window holds it.
void WaitSettled(ThxPresentationWin& Win, ThxSlide* Slide) {
  ThxPaintedShowController& c = *Win.ShowController();
  Pump(
      [&] {
        ThxScopedModelLock<ThxShowController> lock(&c);
        return c.ActiveSlide() == Slide && !c.TransitionRunning() && !c.RenderStateSlide(rskPaint) &&
               Slide->Ready();
      },
      "the slide to settle");
  const uint64_t presented = Win.Renderer()->FramesPresented();
  Win.Renderer()->Invalidate();
  Pump([&] { return Win.Renderer()->FramesPresented() > presented; }, "a frame of the settled slide");
}

// The number of the slide the output shows (0 for none).
int ShownSlide(ThxPresentationWin& Win, ThxPresentation& Song) {
  ThxPaintedShowController& c = *Win.ShowController();
  ThxScopedModelLock<ThxShowController> lock(&c);
  ThxSlide* slide = c.ActiveSlide();
  for (int i = 0; i < Song.SlideCount(); ++i)
    if (Song.Slides(i) == slide) return i + 1;
  return 0;
}

void SendMouse(QWidget* Target, QEvent::Type Type, Qt::MouseButton Button) {
  const QPointF local(Target->width() / 2.0, Target->height() / 2.0);
  const QPointF global = Target->mapToGlobal(local);
  const Qt::MouseButtons held = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Button);
  QMouseEvent event(Type, local, global, Button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(Target, &event);
}

int Show(const Args& args) {
  probe::NeedArgs(args, 2, kUsage);
  std::optional<long long> output;
  std::string outFile, previewFile, click, monitors;
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool option = a.rfind("--", 0) == 0;
    if (!option) {
      if (!outFile.empty()) throw Error("one output picture only: " + a);
      outFile = a;
      continue;
    }
    if (i + 1 >= args.size()) throw Error(a + " needs a value");
    const std::string& v = args[++i];
    if (a == "--output") output = probe::ToInt(v, "output");
    else if (a == "--preview") previewFile = v;
    else if (a == "--click") click = v;
    else if (a == "--monitors") monitors = v;
    else throw Error("unknown option: " + a);
  }
  if (!output || outFile.empty()) throw Error(std::string("usage: ") + kUsage);
  if (!click.empty() && click != "single" && click != "double" && click != "right")
    throw Error("--click takes single, double or right: " + click);
  if (!std::getenv("DISPLAY")) throw Error("the show needs an X server ($DISPLAY)");

  std::filesystem::path outFolder = std::filesystem::absolute(outFile).parent_path();
  std::error_code ec;
  std::filesystem::create_directories(outFolder, ec);
  // The program as its entry starts it, on the X server, with its main
  // window made (the default themes the song is read with).
  if (!std::getenv("QT_QPA_PLATFORM") || std::string(std::getenv("QT_QPA_PLATFORM")) != "xcb")
    setenv("QT_QPA_PLATFORM", "xcb", 1);
  probe::TProgram program;
  program.MainWindow();
  // The click timing reads a stepped clock that stands still: a press and
  // its release are as close together as a user's, however slow the build;
  // the double-click time is then let run out at once (below).
  if (!click.empty()) ThxPresentationWin::SetTickSource([] { return uint32_t(1000); });
  const std::shared_ptr<platform::ThxX11WindowSystem> x11 = program.WindowSystem();
  if (!x11) throw Error("the program has no X window system for its outputs ($DISPLAY)");
  std::unique_ptr<ThxScreensOverride> fake;
  if (!monitors.empty()) fake = std::make_unique<ThxScreensOverride>(probe::ParseMonitorList(monitors));

  // Where the output goes: its monitor's bounds.
  const int index = TForm_LiveOutput::MonitorFromOutputNumber(int32_t(*output));
  if (index < 0) throw Error("no monitor to show the output on");
  const platform::ThxMonitorInfo m = platform::GetMonitors()[size_t(index)];
  const TRect bounds(m.Left, m.Top, m.Left + m.Width, m.Top + m.Height);

  int code = 0;
  {
    ThxPresentationWin win(nullptr);
    win.HandleNeeded();
    win.Widget()->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
    win.SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    win.SetDisplayMode(dmLive);
    win.SetOutputSize(TRect(0, 0, bounds.Width(), bounds.Height()));
    win.SetTargetSize(TRect(0, 0, bounds.Width(), bounds.Height()));
    win.Show();
    win.Init(dtMain);
    PumpFor(50);

    std::unique_ptr<ThxPreviewWin> preview;
    if (!previewFile.empty()) {
      preview = std::make_unique<ThxPreviewWin>(nullptr);
      preview->HandleNeeded();
      preview->Widget()->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
      preview->SetBounds(0, 0, 640, 360);
      preview->Show();
      preview->Init();
      win.Renderer()->AddPreviewWin(preview->PaintBuffer());
    }

    ThxPaintedShowController& controller = *win.ShowController();
    ThxPresentation* song = LoadLibrarySong(args[0], Utf8ToUtf16(args[1]), controller.PresentationList());
    if (song->SlideCount() == 0) throw Error("the song has no slides");
    ThxSlide* first = song->Slides(0);
    controller.SetCurrentSlide(first);
    WaitSettled(win, first);
    if (click == "right" && song->SlideCount() > 1) {
      // A right click steps back: it starts from the second slide.
      song->NextSlide();
      win.GoLiveWaitingSlide();
      first = song->Slides(1);
      WaitSettled(win, first);
    }

    platform::WindowRect placed;
    if (!x11->GetWindowRect(platform::NativeWindow(win.Widget()->winId()), placed))
      throw Error("the X server does not know the output window");
    std::printf("window: %s\n",
                probe::RectText(TRect(placed.Left, placed.Top, placed.Left + placed.Width, placed.Top + placed.Height))
                    .c_str());
    if (!probe::XWindowPixels(win.PresentWindow(), bounds.Width(), bounds.Height())
             .save(QString::fromStdString(outFile)))
      throw Error("cannot write " + outFile);
    if (preview) {
      Pump([&] { return preview->HasFrame(); }, "a frame in the preview");
      // The preview shows what the output shows now: one more frame.
      preview->FlushBuffers();
      win.Renderer()->Invalidate();
      Pump([&] { return preview->HasFrame(); }, "a frame of the settled slide in the preview");
      PumpFor(100);
      if (!probe::XWindowPixels(preview->PresentPanel()->NativeWindow(), 640, 360)
               .save(QString::fromStdString(previewFile)))
        throw Error("cannot write " + previewFile);
      win.Renderer()->RemovePreviewWin(preview->PaintBuffer());
    }

    if (!click.empty()) {
      QWidget* target = win.Widget();
      const Qt::MouseButton button = click == "right" ? Qt::RightButton : Qt::LeftButton;
      SendMouse(target, QEvent::MouseButtonPress, button);
      SendMouse(target, QEvent::MouseButtonRelease, button);
      if (click == "double") {
        SendMouse(target, QEvent::MouseButtonDblClick, button);
        SendMouse(target, QEvent::MouseButtonRelease, button);
      }
      std::printf("slide_at_release: %d\n", ShownSlide(win, *song));
      // The double-click time runs out: a click still waiting for it is
      // decided now (its timer stepped to its end).
      if (win.MouseTimer()->isActive()) win.MouseTimer()->start(0);
      Pump([&] { return !win.MouseTimer()->isActive(); }, "the click to be decided");
      // A slide the click went to has settled before it is told: its request
      // left the prepare state, no pass prepares it any more, and it went
      // from the paint state on air.
      Pump(
          [&] {
            ThxScopedModelLock<ThxShowController> lock(&controller);
            return !controller.RenderStateSlide(rskPrepare) && !controller.InThreadPrepareSlide() &&
                   !controller.RenderStateSlide(rskDelayed) && !controller.RenderStateSlide(rskPaint) &&
                   !controller.TransitionRunning();
          },
          "the slide the click went to");
    }
    std::printf("slide: %d\n", ShownSlide(win, *song));
    std::fflush(stdout);
    if (preview) preview.reset();
    win.DeInit();
  }
  ThxPresentationWin::SetTickSource(nullptr);
  platform::RegisterWindowSystem(nullptr);
  return code;
}

}  // namespace

ZV_PROBE_COMMAND("show", kUsage, Show);
