// zvprobe-controls keys: a window on the X display that prints the keys it
// receives as the controls see them (virtual-key number and shift state).
// Prints "ready: <window id>" once it has the focus; ends after --count
// key presses that are not modifiers alone, or fails after --timeout ms.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "HX.Controls.h"
#include "probe_controls.h"
#include "zvprobe.h"

using namespace zv;
using zv::probe::Args;

namespace {

std::string ShiftText(TShiftState s) {
  std::string out;
  auto add = [&](const char* name) { out += (out.empty() ? "" : "+") + std::string(name); };
  if (s & platform::ssCtrl) add("Ctrl");
  if (s & platform::ssShift) add("Shift");
  if (s & platform::ssAlt) add("Alt");
  return out.empty() ? "none" : out;
}

bool IsModifier(uint16_t vk) {
  return vk == platform::VK_SHIFT || vk == platform::VK_CONTROL || vk == platform::VK_MENU;
}

// --count N and --timeout MS, and the flags a command allows.
struct TWaitArgs {
  int Count = 1;
  int Timeout = 10000;
  std::vector<std::string> Flags;
};

TWaitArgs ParseWaitArgs(const Args& args, std::initializer_list<const char*> flags = {}) {
  TWaitArgs out;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--count" && i + 1 < args.size())
      out.Count = probe::ToInt<int>(args[++i], "count");
    else if (args[i] == "--timeout" && i + 1 < args.size())
      out.Timeout = probe::ToInt<int>(args[++i], "timeout");
    else if (std::find(flags.begin(), flags.end(), args[i]) != flags.end()) out.Flags.push_back(args[i]);
    else throw probe::Error("unknown argument: " + args[i]);
  }
  return out;
}

int Keys(const Args& args) {
  TWaitArgs wait = ParseWaitArgs(args);
  int count = wait.Count, timeout = wait.Timeout;
  probe::TProbeApp app("xcb");
  ThxWinControl window(nullptr);
  window.SetBounds(0, 0, 200, 100);
  int seen = 0;
  bool ready = false, timedOut = false;
  window.OnEnter = [&](ThxWinControl* w) {
    if (ready) return;
    ready = true;
    std::printf("ready: %llu\n", static_cast<unsigned long long>(w->Widget()->winId()));
    std::fflush(stdout);
  };
  window.OnKeyDown = [&](ThxWinControl*, uint16_t& key, TShiftState shift) {
    std::printf("vk: %u\nshift: %s\n", key, ShiftText(shift).c_str());
    std::fflush(stdout);
    if (!IsModifier(key) && ++seen >= count) QCoreApplication::quit();
  };
  window.Show();
  window.Widget()->activateWindow();
  window.SetFocus();
  QTimer::singleShot(timeout, [&] {
    timedOut = true;
    QCoreApplication::quit();
  });
  QCoreApplication::exec();
  if (timedOut) throw probe::Error("no keys received within " + std::to_string(timeout) + " ms");
  return 0;
}
ZV_PROBE_COMMAND("keys", "keys [--count N] [--timeout MS]  the virtual keys and shift states a window receives", Keys);

// Three tab stops a, b, c (b taken out of the order by --skip-b) in a
// window; prints "focus: <name>" for every control that gets the focus.
int Focus(const Args& args) {
  TWaitArgs wait = ParseWaitArgs(args, {"--skip-b"});
  int count = wait.Count, timeout = wait.Timeout;
  bool skipB = !wait.Flags.empty();
  probe::TProbeApp app("xcb");
  ThxWinControl window(nullptr);
  window.SetBounds(0, 0, 300, 100);
  int changes = -1;  // the first focus is the start, not a change
  bool timedOut = false;
  const char* names[] = {"a", "b", "c"};
  std::vector<ThxWinControl*> stops;
  for (int i = 0; i < 3; ++i) {
    auto* c = new ThxWinControl(&window);
    c->SetName(std::u16string(1, char16_t(names[i][0])));
    c->SetParent(&window);
    c->SetBounds(10 + i * 90, 10, 80, 30);
    c->SetTabStop(!(skipB && i == 1));
    c->OnEnter = [&, i](ThxWinControl*) {
      std::printf("focus: %s\n", names[i]);
      if (changes < 0) std::printf("ready: %llu\n", static_cast<unsigned long long>(window.Widget()->winId()));
      std::fflush(stdout);
      if (++changes >= count) QCoreApplication::quit();
    };
    stops.push_back(c);
  }
  window.Show();
  window.Widget()->activateWindow();
  stops[0]->SetFocus();
  QTimer::singleShot(timeout, [&] {
    timedOut = true;
    QCoreApplication::quit();
  });
  QCoreApplication::exec();
  if (timedOut) throw probe::Error("focus did not move within " + std::to_string(timeout) + " ms");
  return 0;
}
ZV_PROBE_COMMAND("focus", "focus [--count N] [--skip-b] [--timeout MS]  the tab stops that take the focus", Focus);

}  // namespace
