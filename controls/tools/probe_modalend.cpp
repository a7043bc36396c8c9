// zvprobe-controls modal-end: a form on the X display that is shown but not
// activated (as a main window at start without a window manager), with a
// button that takes the focus on a press, and a question it owns shown
// modally over it. Prints "question: <x> <y>" (the question's Cancel
// button's centre on the screen) once it runs, then "ended: <result>"
// when it closes and "ready: <x> <y>" (the form's button); "click: Main"
// for a click of that button, which ends the probe. Fails after
// --timeout ms.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <string>

#include "HXctrl.Button.VCL.h"
#include "HXform.Base.VCL.h"
#include "probe_controls.h"
#include "zvprobe.h"

using namespace zv;
using zv::probe::Args;

namespace {

std::string ScreenCentre(ThxWinControl* Control) {
  const QPoint p = Control->Widget()->mapToGlobal(QPoint(Control->Width() / 2, Control->Height() / 2));
  return std::to_string(p.x()) + " " + std::to_string(p.y());
}

void Say(const std::string& Line) {
  std::printf("%s\n", Line.c_str());
  std::fflush(stdout);
}

int ModalEnd(const Args& args) {
  const int timeout = probe::TimeoutOnlyArgs(args);
  probe::TProbeApp app("xcb");
  ThxForm form(nullptr);
  form.SetBounds(0, 0, 400, 200);
  auto* main = new ThxButton(&form);
  main->SetParent(&form);
  main->SetBounds(20, 20, 100, 28);
  main->SetCaption(u"Main");
  main->OnClick = [](ThxComponent*) {
    Say("click: Main");
    QCoreApplication::quit();
  };
  bool timedOut = false;
  QTimer::singleShot(timeout, [&] {
    timedOut = true;
    QCoreApplication::quit();
  });
  form.Show();
  QTimer::singleShot(0, [&] {
    ThxForm question(&form);
    question.SetBounds(150, 60, 200, 100);
    auto* cancel = new ThxButton(&question);
    cancel->SetParent(&question);
    cancel->SetBounds(50, 40, 100, 28);
    cancel->SetCaption(u"Cancel");
    cancel->SetModalResult(mrCancel);
    bool asked = false;  // the form may hear of its showing twice
    question.OnShow = [cancel, &asked](ThxForm*) {
      if (asked) return;
      asked = true;
      QTimer::singleShot(0, [cancel] { Say("question: " + ScreenCentre(cancel)); });
    };
    const TModalResult result = question.ShowModal();
    Say("ended: " + std::to_string(result));
    Say("ready: " + ScreenCentre(main));
  });
  QCoreApplication::exec();
  if (timedOut) throw probe::Error("no click of Main within " + std::to_string(timeout) + " ms");
  return 0;
}
ZV_PROBE_COMMAND("modal-end", "modal-end [--timeout MS]  the first click on a form after a question it owns closes",
                 ModalEnd);

}  // namespace
