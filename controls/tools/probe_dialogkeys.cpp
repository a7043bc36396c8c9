// zvprobe-controls dialog-keys: a form on the X display with an edit, an OK
// (default) and a Cancel button, an "&Apply" button and two speed buttons
// of one group. Prints "ready: <window id> <g1 x> <g1 y> <g2 x> <g2 y>"
// (the group buttons' centres on the screen) once the edit has the focus,
// then "click: <name>" for every click and "selected: <name>" for every
// group button that becomes selected; Cancel ends it with the group's state
// ("group: <g1> <g2>", 1 for selected). Fails after --timeout ms.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <string>

#include "HXctrl.Button.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXform.Base.VCL.h"
#include "probe_controls.h"
#include "zvprobe.h"

using namespace zv;
using zv::probe::Args;

namespace {

template <typename T>
T* AddButton(ThxForm& Form, const char16_t* Caption, int Left, int Top) {
  auto* b = new T(&Form);
  b->SetParent(&Form);
  b->SetBounds(Left, Top, 80, 28);
  b->SetCaption(Caption);
  return b;
}

std::string Centre(ThxWinControl* Control) {
  const QPoint p = Control->Widget()->mapToGlobal(QPoint(Control->Width() / 2, Control->Height() / 2));
  return std::to_string(p.x()) + " " + std::to_string(p.y());
}

int DialogKeys(const Args& args) {
  const int timeout = probe::TimeoutOnlyArgs(args);
  probe::TProbeApp app("xcb");
  ThxForm form(nullptr);
  form.SetBounds(100, 100, 420, 160);
  auto* edit = new ThxEdit(&form);
  edit->SetParent(&form);
  edit->SetBounds(10, 10, 200, 24);
  auto* ok = AddButton<ThxButton>(form, u"OK", 10, 50);
  auto* cancel = AddButton<ThxButton>(form, u"Cancel", 100, 50);
  auto* apply = AddButton<ThxButton>(form, u"&Apply", 190, 50);
  auto* g1 = AddButton<ThxSpeedButton>(form, u"G1", 10, 100);
  auto* g2 = AddButton<ThxSpeedButton>(form, u"G2", 100, 100);
  ok->SetDefault(true);
  cancel->SetCancel(true);
  bool timedOut = false;
  auto report = [](const char* What, const char* Name) {
    std::printf("%s: %s\n", What, Name);
    std::fflush(stdout);
  };
  ok->OnClick = [&](ThxComponent*) { report("click", "OK"); };
  apply->OnClick = [&](ThxComponent*) { report("click", "Apply"); };
  cancel->OnClick = [&](ThxComponent*) {
    report("click", "Cancel");
    std::printf("group: %d %d\n", g1->Selected() ? 1 : 0, g2->Selected() ? 1 : 0);
    QCoreApplication::quit();
  };
  for (ThxSpeedButton* g : {g1, g2}) {
    g->SetGroupIndex(1);
    g->OnClick = [&, g](ThxComponent*) { report("click", g == g1 ? "G1" : "G2"); };
    g->OnSelect = [&, g](ThxComponent*) { report("selected", g == g1 ? "G1" : "G2"); };
  }
  bool ready = false;
  edit->OnEnter = [&](ThxWinControl*) {
    if (ready) return;
    ready = true;
    std::printf("ready: %llu %s %s\n", static_cast<unsigned long long>(form.Widget()->winId()), Centre(g1).c_str(),
                Centre(g2).c_str());
    std::fflush(stdout);
  };
  form.Show();
  form.Widget()->activateWindow();
  edit->SetFocus();
  QTimer::singleShot(timeout, [&] {
    timedOut = true;
    QCoreApplication::quit();
  });
  QCoreApplication::exec();
  if (timedOut) throw probe::Error("no Cancel click within " + std::to_string(timeout) + " ms");
  return 0;
}
ZV_PROBE_COMMAND("dialog-keys", "dialog-keys [--timeout MS]  default, cancel, accelerator and group buttons on a form",
                 DialogKeys);

}  // namespace
