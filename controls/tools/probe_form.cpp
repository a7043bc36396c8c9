// zvprobe-controls form-dpi: a base form with a panel, an edit and a
// splitter, shown on the first of two fake monitors (FROM and TO pixels per
// inch side by side), moved onto the second and back; after each step the
// form's DPI state and the bounds of its children.
#include <QApplication>

#include <cstdio>
#include <memory>
#include <string>

#include "HX.Screens.h"
#include "HXform.Base.VCL.h"
#include "probe_controls.h"
#include "zvprobe.h"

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
                const ThxControl* Splitter) {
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
  std::printf("edit_height: %d\n", Edit->Height());
}

// Built like a form file made at 96 dpi; the theme call at the end puts it
// on its monitor's DPI.
class TProbeForm : public ThxForm {
 public:
  TProbeForm() : ThxForm(nullptr, false) {
    SetBounds(100, 100, 400, 300);
    Panel = new ThxWinControl(this);
    Panel->SetParent(this);
    Panel->SetBounds(0, 0, 400, 41);
    Panel->SetAlign(alTop);
    Edit = new ThxWinControl(this);
    Edit->SetParent(Panel);
    Edit->SetBounds(8, 10, 121, 21);
    Splitter = new ThxWinControl(this);
    Splitter->SetParent(this);
    Splitter->SetAlign(alClient);
    InitTheme();
  }
  ThxWinControl* Panel;
  ThxWinControl* Edit;
  ThxWinControl* Splitter;
};

int FormDpi(const Args& args) {
  probe::NeedArgs(args, 2, "form-dpi FROM TO");
  const int from = static_cast<int>(probe::ToInt(args[0], "pixels per inch"));
  const int to = static_cast<int>(probe::ToInt(args[1], "pixels per inch"));
  if (from < 1 || to < 1) throw probe::Error("pixels per inch must be positive");
  probe::TProbeApp app;
  ThxScreensOverride screens({Monitor(0, from, true, "FAKE-1"), Monitor(1920, to, false, "FAKE-2")});
  TProbeForm form;
  ThxWinControl *panel = form.Panel, *edit = form.Edit, *splitter = form.Splitter;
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
ZV_PROBE_COMMAND("form-dpi", "form-dpi FROM TO  a form moved between monitors of FROM and TO pixels per inch", FormDpi);

}  // namespace
