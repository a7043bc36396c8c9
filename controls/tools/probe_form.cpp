// zvprobe-controls form-dpi: a base form with a panel, an edit and a
// splitter area, shown on the first of two fake monitors (FROM and TO pixels
// per inch side by side), moved onto the second and back; after each step
// the form's DPI state and the bounds of its children (the splitter's panes
// too).
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "HX.Screens.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.SplitterPanel.VCL.h"
#include "HXform.Base.VCL.h"
#include "probe_controls.h"
#include "zvprobe.h"
#include "zvprobe_x.h"

using namespace zv;
using zv::probe::Args;

namespace {

ThxScreen Monitor(int Left, int PPI, bool Primary, const char* Name) {
  ThxScreen s = MakeScreen(1920, 1080, PPI, Primary);
  s.Info.Left = Left;
  s.Info.MonitorNum = Primary ? 0 : 1;
  s.Info.DeviceName = Name;
  return s;
}

void PrintBounds(const char* Name, const ThxControl* C) {
  std::printf("%s: %d %d %d %d\n", Name, C->Left(), C->Top(), C->Width(), C->Height());
}

void PrintState(const char* Step, ThxForm& Form, const ThxControl* Panel, const ThxControl* Edit,
                ThxSplitterPanel* Splitter) {
  std::printf("step: %s\n", Step);
  std::printf("ppi: %d\n", Form.PixelsPerInch());
  std::printf("text_height: %d\n", Form.TextHeight());
  std::printf("scaled_percent: %.6f\n", Form.ScaledPercent());
  std::printf("font_scaled_percent: %.6f\n", Form.FontScaledPercent());
  std::printf("font_height: %d\n", Form.Font().Height);
  std::printf("default_edit_size: %d\n", Form.DefaultEditSize());
  PrintBounds("form", &Form);
  PrintBounds("panel", Panel);
  PrintBounds("edit", Edit);
  PrintBounds("splitter", Splitter);
  PrintBounds("pane1", Splitter->Panel1());
  PrintBounds("pane2", Splitter->Panel2());
  std::printf("edit_height: %d\n", Edit->Height());
}

// Built like a form file made at 96 dpi; the theme call at the end puts it
// on its monitor's DPI.
class TProbeForm : public ThxForm {
 public:
  TProbeForm() : ThxForm(nullptr, false) {
    SetBounds(100, 100, 400, 300);
    Panel = new ThxPanel(this);
    Panel->SetParent(this);
    Panel->SetBounds(0, 0, 400, 41);
    Panel->SetAlign(alTop);
    Edit = new ThxEdit(this);
    Edit->SetParent(Panel);
    Edit->SetBounds(8, 10, 121, 21);
    Splitter = new ThxSplitterPanel(this);
    Splitter->SetParent(this);
    Splitter->SetAlign(alClient);
    for (int i = 0; i < 2; ++i) {
      auto* pane = new ThxSplitterItem(Splitter);
      pane->SetParent(Splitter);
      if (i == 0)
        Splitter->SetPanel1(pane);
      else
        Splitter->SetPanel2(pane);
    }
    Splitter->Loaded();
    InitTheme();
  }
  ThxPanel* Panel;
  ThxEdit* Edit;
  ThxSplitterPanel* Splitter;
};

int FormDpi(const Args& args) {
  probe::NeedArgs(args, 2, "form-dpi FROM TO");
  const int from = probe::ToInt<int>(args[0], "pixels per inch");
  const int to = probe::ToInt<int>(args[1], "pixels per inch");
  if (from < 1 || to < 1) throw probe::Error("pixels per inch must be positive");
  probe::TProbeApp app;
  ThxScreensOverride screens({Monitor(0, from, true, "FAKE-1"), Monitor(1920, to, false, "FAKE-2")});
  TProbeForm form;
  ThxWinControl *panel = form.Panel, *edit = form.Edit;
  ThxSplitterPanel* splitter = form.Splitter;
  form.Show();
  QCoreApplication::processEvents();
  PrintState("shown", form, panel, edit, splitter);
  form.SetBounds(1920 + 100, 100, form.Width(), form.Height());
  QCoreApplication::processEvents();
  PrintState("moved", form, panel, edit, splitter);
  form.SetBounds(100, 100, form.Width(), form.Height());
  QCoreApplication::processEvents();
  PrintState("back", form, panel, edit, splitter);
  return 0;
}
ZV_PROBE_COMMAND("form-dpi", "form-dpi FROM TO  a form moved between monitors of FROM and TO pixels per inch",
                 FormDpi);

}  // namespace

// zvprobe-controls form-modal CASE: the base form's modal states on a real
// display (run it with QT_QPA_PLATFORM=xcb):
//   show-result  the show event sets the result: printed without the loop
//   terminate    the program terminates while the form is modal
//   others       another window is disabled while the form is modal
//   rescale      a visible form that is not active rescales on another monitor
namespace {

class TCountingForm : public ThxForm {
 public:
  TCountingForm() : ThxForm(nullptr) { SetBounds(50, 50, 200, 120); }
  void WndProc(TMessage& Message) override {
    if (Message.Msg == CM_ACTIVATE) ++Activations;
    ThxForm::WndProc(Message);
  }
  int Activations = 0;
};

// Runs the loop until Done. The bound only keeps a broken case from
// hanging: it is far beyond what a slow (sanitizer) build needs, and a case
// never waits for it when things go right.
template <typename Done>
bool WaitFor(Done done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  return done();
}

int FormModal(const Args& args) {
  probe::NeedArgs(args, 1, "form-modal show-result|terminate|others|rescale");
  const std::string what = args[0];
  if (what != "show-result" && what != "terminate" && what != "others" && what != "rescale")
    throw probe::Error("unknown case: " + what);
  probe::TProbeApp app("xcb");
  ThxScreensOverride screens({Monitor(0, 96, true, "FAKE-1"), Monitor(1920, 144, false, "FAKE-2")});
  if (what == "show-result") {
    TCountingForm form;
    form.OnShow = [](ThxForm* f) { f->SetModalResult(mrOk); };
    std::printf("result: %d\n", form.hxShowModal());
    std::printf("activations: %d\n", form.Activations);
    std::printf("visible: %d\n", form.Widget()->isVisible() ? 1 : 0);
    probe::PrintXWindow("x_window", form.Widget());
  } else if (what == "terminate") {
    // Posted once the form shows, so that it arrives inside the modal loop
    // however long showing took.
    TCountingForm form;
    bool posted = false;
    form.OnShow = [&](ThxForm*) {
      if (!std::exchange(posted, true)) QTimer::singleShot(0, [] { ApplicationTerminate(); });
    };
    std::printf("result: %d\n", form.hxShowModal());
    std::printf("activations: %d\n", form.Activations);
  } else if (what == "others") {
    TCountingForm main, dialog;
    main.Show();
    main.Widget()->activateWindow();
    WaitFor([&] { return main.Widget()->isActiveWindow(); });
    // Looked at from inside the dialog's modal loop: posted once it first
    // shows.
    bool posted = false;
    dialog.OnShow = [&](ThxForm*) {
      if (std::exchange(posted, true)) return;
      QTimer::singleShot(0, [&] {
        std::printf("main_enabled_during: %d\n", main.Widget()->isEnabled() ? 1 : 0);
        std::printf("top_is_dialog: %d\n", ThxForm::TopWindow() == &dialog ? 1 : 0);
        dialog.SetModalResult(mrOk);
      });
    };
    std::printf("result: %d\n", dialog.hxShowModal());
    std::printf("main_enabled_after: %d\n", main.Widget()->isEnabled() ? 1 : 0);
  } else {
    TCountingForm main, other;
    other.Show();
    main.Show();
    main.Widget()->activateWindow();
    std::printf("main_active: %d\n", WaitFor([&] { return main.Widget()->isActiveWindow(); }) ? 1 : 0);
    const int before = other.TextHeight();
    other.SetBounds(1920 + 50, 50, other.Width(), other.Height());
    // The move is seen when the form has rescaled and shows again.
    WaitFor([&] {
      return other.TextHeight() != before && other.Widget()->isVisible() &&
             other.Widget()->windowHandle()->isExposed();
    });
    std::printf("other_text_height: %d\n", other.TextHeight());
    std::printf("other_visible: %d\n", other.Widget()->isVisible() ? 1 : 0);
    probe::PrintXWindow("other_x_window", other.Widget());
    std::printf("main_still_active: %d\n", main.Widget()->isActiveWindow() ? 1 : 0);
  }
  std::fflush(stdout);
  return 0;
}
ZV_PROBE_COMMAND(
    "form-modal",
    "form-modal show-result|terminate|others|rescale  modal states of the base form on a display", FormModal);

}  // namespace
