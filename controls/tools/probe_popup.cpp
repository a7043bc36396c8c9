// zvprobe-controls popup-place: where a popup of a size opens beside an
// anchor inside a work area, and the size a resize drag at its far corner
// leaves; popup-screen: popups on the screen for the tests that drive them
// with a real X server (they print the points to click and the results).
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "HX.Screens.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "HXctrl.PopupEdit.VCL.h"
#include "HXform.Base.VCL.h"
#include "probe_controls.h"
#include "zvprobe.h"

using namespace zv;
using zv::probe::Args;

namespace {

std::vector<int> Numbers(const std::string& Text, char Sep, size_t Count, const char* What) {
  std::vector<int> out;
  std::stringstream in(Text);
  std::string part;
  while (std::getline(in, part, Sep)) out.push_back(probe::ToInt<int>(part, What));
  if (out.size() != Count) throw probe::Error(std::string("bad ") + What + ": " + Text);
  return out;
}

TRect RectArg(const std::string& Text, const char* What) {
  const std::vector<int> n = Numbers(Text, ',', 4, What);
  if (n[2] < n[0] || n[3] < n[1]) throw probe::Error(std::string("bad ") + What + ": " + Text);
  return TRect(n[0], n[1], n[2], n[3]);
}

const char* AnchorName(ThxPopupAnchor A) {
  switch (A) {
    case paTopLeft:
      return "paTopLeft";
    case paTopRight:
      return "paTopRight";
    case paBotLeft:
      return "paBotLeft";
    case paBotRight:
      return "paBotRight";
    default:
      return "paNone";
  }
}

void PrintRect(const char* Name, const TRect& R) {
  std::printf("%s: %d %d %d %d (%dx%d)\n", Name, R.Left, R.Top, R.Right, R.Bottom, R.Width(), R.Height());
}

// A popup frame whose main panel makes a container of the given size.
struct TFrameSetup {
  TFrame_BasePopup* Frame;
  ThxPanel* Panel;
};
TFrameSetup MakeFrame(int Width, int Height) {
  auto* frame = new TFrame_BasePopup(nullptr);
  frame->SetBounds(0, 0, Width - 4, Height - 4);
  auto* panel = new ThxPanel(frame);
  panel->SetParent(frame);
  panel->SetBounds(0, 0, Width - 4, Height - 4);
  return {frame, panel};
}

int PopupPlace(const Args& args) {
  const char* usage = "popup-place ANCHOR WORKAREA WxH ALIGN [--min WxH] [--max WxH] [--drag DX,DY]";
  Args plain;
  std::vector<int> minSize{0, 0}, maxSize{0, 0}, drag;
  for (size_t i = 0; i < args.size(); ++i) {
    auto value = [&] {
      if (i + 1 >= args.size()) throw probe::Error(args[i] + " needs a value");
      return args[++i];
    };
    if (args[i] == "--min")
      minSize = Numbers(value(), 'x', 2, "minimum");
    else if (args[i] == "--max")
      maxSize = Numbers(value(), 'x', 2, "maximum");
    else if (args[i] == "--drag")
      drag = Numbers(value(), ',', 2, "drag");
    else
      plain.push_back(args[i]);
  }
  probe::NeedArgs(plain, 4, usage);
  const TRect anchor = RectArg(plain[0], "anchor");
  const TRect work = RectArg(plain[1], "work area");
  const std::vector<int> size = Numbers(plain[2], 'x', 2, "size");
  if (size[0] < 4 || size[1] < 4) throw probe::Error("the size must be at least 4x4");
  ThxPopupContainerAlign align;
  if (plain[3] == "normal")
    align = pcaNormal;
  else if (plain[3] == "side")
    align = pcaSide;
  else if (plain[3] == "ontop")
    align = pcaOnTop;
  else
    throw probe::Error("ALIGN is normal, side or ontop: " + plain[3]);

  probe::TProbeApp app;
  ThxScreen screen = MakeScreen(work.Width(), work.Height(), 96);
  screen.Info.Left = work.Left;
  screen.Info.Top = work.Top;
  screen.WorkArea = work;
  ThxScreensOverride screens({screen});
  TFrameSetup setup = MakeFrame(size[0], size[1]);
  setup.Panel->Constraints().SetMinWidth(minSize[0]);
  setup.Panel->Constraints().SetMinHeight(minSize[1]);
  setup.Panel->Constraints().SetMaxWidth(maxSize[0]);
  setup.Panel->Constraints().SetMaxHeight(maxSize[1]);
  {
    ThxPopupContainer popup(nullptr, nullptr, setup.Frame, nullptr);
    popup.SetPopupAlign(align);
    popup.Place(anchor);
    PrintRect("rect", popup.BoundsRect());
    std::printf("anchor: %s\n", AnchorName(popup.Anchor()));
    if (!drag.empty()) {
      const int edges = popup.FarCornerEdges();
      std::printf("edges: %d\n", edges);
      const TRect r =
          PopupResizeBounds(popup.BoundsRect(), drag[0], drag[1], edges, setup.Panel->Constraints());
      std::printf("size: %dx%d\n", r.Width(), r.Height());
    }
  }
  delete setup.Frame;
  return 0;
}
ZV_PROBE_COMMAND(
    "popup-place",
    "popup-place ANCHOR WORKAREA WxH ALIGN [--min WxH] [--max WxH] [--drag DX,DY]  popup placement "
    "(rectangles L,T,R,B), the size after a far-corner drag",
    PopupPlace);

// ---------------------------------------------------------------------------
// On the screen

void Say(const std::string& Line) {
  std::printf("%s\n", Line.c_str());
  std::fflush(stdout);
}

// The end of a scene that no event loop has to run: a scene whose main
// thread is blocked (in a call to the X server, in a loop that never
// returns, or on the way out) never runs the timer that ends it. A moment
// after its timeout the process ends itself from a signal, whatever its
// threads are doing, and says so on its output.
constexpr int kHardStopGraceMs = 3000;

void HardStop(int) {
  static const char kText[] = "timeout: the scene did not end, stopped\n";
  [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, kText, sizeof kText - 1);
  _exit(3);
}

void ArmHardStop(int TimeoutMs) {
  struct sigaction action {};
  action.sa_handler = HardStop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, nullptr);
  const long ms = long(TimeoutMs) + kHardStopGraceMs;
  itimerval timer{};
  timer.it_value.tv_sec = ms / 1000;
  timer.it_value.tv_usec = ms % 1000 * 1000;
  setitimer(ITIMER_REAL, &timer, nullptr);
}

// The timeout of a scene: "timeout" on the output and every loop told to
// end; the signal above ends the process if that is not enough.
void ArmTimeout(int TimeoutMs) {
  QTimer::singleShot(TimeoutMs, [] {
    Say("timeout");
    ApplicationTerminate();
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  });
}

std::string Point(QWidget* W, int X, int Y) {
  const QPoint p = W->mapToGlobal(QPoint(X, Y));
  return std::to_string(p.x()) + " " + std::to_string(p.y());
}

// outside: a click in another of our windows closes the popup without
// reaching that window. nested: two popups, Escape closes the newest only.
// edit: a popup edit accepts or cancels by what the test does. stuck: the
// main thread blocks for good (the end a moment after the timeout).
int PopupScreen(const Args& args) {
  probe::NeedArgs(args, 1, "popup-screen outside|nested|edit|stuck [--timeout MS]");
  int timeout = 10000;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--timeout" && i + 1 < args.size())
      timeout = probe::ToInt<int>(args[++i], "timeout");
    else
      throw probe::Error("unknown argument: " + args[i]);
  }
  const std::string scene = args[0];
  if (scene != "outside" && scene != "nested" && scene != "edit" && scene != "stuck")
    throw probe::Error("unknown scene: " + scene);
  ArmHardStop(timeout);
  probe::TProbeApp app("xcb");
  ArmTimeout(timeout);
  ThxForm form(nullptr);
  form.SetBounds(40, 40, 300, 200);
  ThxForm other(nullptr);
  other.SetBounds(400, 40, 300, 200);
  auto* target = new ThxPanel(&other);
  target->SetParent(&other);
  target->SetAlign(alClient);
  int presses = 0;
  target->OnMouseDown = [&](ThxControl*, TMouseButton, TShiftState, int, int) { ++presses; };
  form.Show();
  other.Show();
  auto run = [&] {
    if (scene == "stuck") {
      // A main thread that never comes back to its event loop.
      Say("stuck");
      for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    } else if (scene == "edit") {
      auto* edit = new ThxPopupEdit(&form, TRect(20, 20, 220, 44));
      edit->SetParent(&form);
      edit->SetText(u"name");
      QTimer::singleShot(200, [&] { Say("open: " + Point(other.Widget(), 150, 100)); });
      const TModalResult r = edit->ShowModal();
      Say("edit: result " + std::to_string(r) + " presses " + std::to_string(presses));
      delete edit;
    } else {
      TFrameSetup outer = MakeFrame(200, 150);
      auto* opener = new ThxPanel(outer.Panel);
      opener->SetParent(outer.Panel);
      opener->SetBounds(10, 10, 50, 30);
      TFrameSetup inner = MakeFrame(120, 80);
      if (scene == "nested")
        QTimer::singleShot(300, [&] {
          const TModalResult r = PopupFrame(opener, inner.Frame, opener);
          Say("inner: result " + std::to_string(r) + " open " +
              std::to_string(ThxPopupContainer::OpenPopups().size()));
        });
      QTimer::singleShot(200, [&] {
        if (scene == "outside") Say("open: " + Point(other.Widget(), 150, 100));
      });
      QTimer poll;
      QObject::connect(&poll, &QTimer::timeout, [&] {
        if (scene == "nested" && ThxPopupContainer::OpenPopups().size() == 2) {
          poll.stop();
          Say("nested: open 2");
        }
      });
      poll.start(20);
      const TModalResult r = PopupFrameRect(&form, outer.Frame, TRect(60, 60, 160, 80));
      Say("closed: result " + std::to_string(r) + " presses " + std::to_string(presses));
      delete inner.Frame;
      delete outer.Frame;
    }
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  };
  QTimer::singleShot(100, run);
  QCoreApplication::exec();
  return 0;
}
// A window of another program: a press activates it, as a click-to-focus
// window manager would; prints "client:" with its centre once shown.
int PopupClient(const Args& args) {
  int timeout = 10000;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--timeout" && i + 1 < args.size())
      timeout = probe::ToInt<int>(args[++i], "timeout");
    else
      throw probe::Error("unknown argument: " + args[i]);
  }
  ArmHardStop(timeout);
  probe::TProbeApp app("xcb");
  ThxForm window(nullptr);
  window.SetBounds(400, 400, 200, 150);
  auto* area = new ThxPanel(&window);
  area->SetParent(&window);
  area->SetAlign(alClient);
  area->OnMouseDown = [&](ThxControl*, TMouseButton, TShiftState, int, int) {
    window.Widget()->activateWindow();
    Say("client: pressed");
    QTimer::singleShot(500, [] { QCoreApplication::exit(0); });
  };
  window.Show();
  QTimer::singleShot(200, [&] { Say("client: " + Point(window.Widget(), 100, 75)); });
  QTimer::singleShot(timeout, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  return 0;
}
ZV_PROBE_COMMAND("popup-client",
                 "popup-client [--timeout MS]  a window of another program for the popup X tests",
                 PopupClient);

ZV_PROBE_COMMAND("popup-screen",
                 "popup-screen outside|nested|edit|stuck [--timeout MS]  popups on the screen for X tests",
                 PopupScreen);

}  // namespace
