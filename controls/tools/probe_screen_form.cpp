// zvprobe-controls screen-form: a form of the control families on the X
// display, shown on a monitor of --ppi pixels per inch (96 by default), each
// control away from its window's top-left; a panel holding a button and an
// edit is disabled, and so is an edit of its own.
//
// Once the first edit has the focus and the window is on the screen it
// prints "ready: <window id>", then, in window pixels,
//   rect: <name> <left> <top> <right> <bottom>
// for what a grab of the window is checked at (radio, check, combo-button,
// combo-editor, spin-up, spin-down, time-up, time-down, list, list-row-<i>,
// disabled-edit, enabled-edit, track-thumb), "font: <name> <height>" for the
// pixel heights of the fonts there (and of the check glyph), and, on the
// screen,
//   click: <name> <x> <y>
// for the children of the disabled panel and the disabled edit, last
// "done: <x> <y>": a click there prints what came of the clicks
// ("clicks: <button clicks>", "text: <name> <text>", "enters: <name> <n>",
// "focus: <name>") and ends it. Fails after --timeout ms.
#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <string>
#include <vector>

#include "HX.Screens.h"
#include "HX.SysUtils.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.ListBox.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.RadioButton.VCL.h"
#include "HXctrl.SpinEdit.VCL.h"
#include "HXctrl.TimeEdit.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "HXform.Base.VCL.h"
#include "probe_controls.h"
#include "zvprobe.h"

using namespace zv;
using zv::probe::Args;

namespace {

template <typename T>
T* Place(ThxWinControl* Parent, int Left, int Top, int Width, int Height) {
  auto* c = new T(Parent);
  c->SetParent(Parent);
  c->SetBounds(Left, Top, Width, Height);
  return c;
}

// The form as a form file made at 96 dpi builds it; InitTheme puts it on
// its monitor's DPI.
class TScreenForm : public ThxForm {
 public:
  TScreenForm() : ThxForm(nullptr, false) {
    SetBounds(20, 20, 560, 440);
    First = Place<ThxEdit>(this, 20, 12, 150, 21);
    Radio = Place<ThxRadioButton>(this, 20, 44, 120, 20);
    Radio->SetCaption(u"Radio");
    Radio->SetChecked(true);
    Check = Place<ThxCheckBox>(this, 150, 44, 120, 20);
    Check->SetCaption(u"Check");
    Check->SetChecked(true);
    Combo = Place<ThxComboBox>(this, 20, 76, 150, 21);
    Combo->Items().Add(u"HHHH");
    Combo->SetText(u"HHHH");
    Spin = Place<ThxSpinEdit>(this, 190, 76, 80, 21);
    Time = Place<ThxTimeEdit>(this, 290, 76, 120, 21);
    List = Place<ThxListBox>(this, 20, 110, 150, 90);
    for (const char16_t* s : {u"HHHH", u"HHHH", u"HHHH", u"HHHH"}) List->AddItem(s);
    Track = Place<ThxTrackBar>(this, 190, 110, 150, 45);
    Panel = Place<ThxPanel>(this, 20, 220, 300, 80);
    Panel->SetCaption(u"");
    PanelButton = Place<ThxButton>(Panel, 12, 24, 80, 28);
    PanelButton->SetCaption(u"Button");
    PanelEdit = Place<ThxEdit>(Panel, 110, 28, 150, 21);
    DisabledEdit = Place<ThxEdit>(this, 20, 320, 150, 21);
    DisabledEdit->SetText(u"HHHH");
    EnabledEdit = Place<ThxEdit>(this, 190, 320, 150, 21);
    EnabledEdit->SetText(u"HHHH");
    // A speed button takes no focus: the focus it reports is the one the
    // clicks before it left.
    Done = Place<ThxSpeedButton>(this, 20, 370, 80, 28);
    Done->SetCaption(u"Done");
    InitTheme();
    Panel->SetEnabled(false);
    DisabledEdit->SetEnabled(false);
  }
  ThxEdit *First, *PanelEdit, *DisabledEdit, *EnabledEdit;
  ThxRadioButton* Radio;
  ThxCheckBox* Check;
  ThxComboBox* Combo;
  ThxSpinEdit* Spin;
  ThxTimeEdit* Time;
  ThxListBox* List;
  ThxTrackBar* Track;
  ThxPanel* Panel;
  ThxButton* PanelButton;
  ThxSpeedButton* Done;
};

// A rectangle of Control (its own client coordinates) in the window's pixels.
TRect InWindow(ThxWinControl* Control, const TRect& R) {
  const QPoint p = Control->Widget()->mapTo(Control->Widget()->window(), QPoint(0, 0));
  const TRect inset = Control->ClientInset();
  const int dx = p.x() + inset.Left, dy = p.y() + inset.Top;
  return TRect(R.Left + dx, R.Top + dy, R.Right + dx, R.Bottom + dy);
}

TRect Whole(ThxWinControl* Control) {
  const QPoint p = Control->Widget()->mapTo(Control->Widget()->window(), QPoint(0, 0));
  return TRect(p.x(), p.y(), p.x() + Control->Width(), p.y() + Control->Height());
}

void PrintRect(const std::string& Name, const TRect& R) {
  std::printf("rect: %s %d %d %d %d\n", Name.c_str(), R.Left, R.Top, R.Right, R.Bottom);
}

std::string Centre(ThxWinControl* Control) {
  const QPoint p = Control->Widget()->mapToGlobal(QPoint(Control->Width() / 2, Control->Height() / 2));
  return std::to_string(p.x()) + " " + std::to_string(p.y());
}

void PrintLayout(TScreenForm& F) {
  PrintRect("radio", Whole(F.Radio));
  PrintRect("check", Whole(F.Check));
  std::printf("font: check-glyph %d\n", F.Check->CheckSize().Y);
  PrintRect("combo-button", InWindow(F.Combo, F.Combo->ButtonRect()));
  if (F.Combo->Editor()) PrintRect("combo-editor", Whole(F.Combo->Editor()));
  std::printf("font: combo-editor %d\n",
              F.Combo->Editor() ? QFontMetrics(F.Combo->Editor()->EditWidget()->font()).height() : 0);
  std::printf("font: form %d\n", QFontMetrics(F.Font().ToQFont()).height());
  PrintRect("spin-up", Whole(F.Spin->Button()->UpButton()));
  PrintRect("spin-down", Whole(F.Spin->Button()->DownButton()));
  PrintRect("time-up", Whole(F.Time->SpinButton()->UpButton()));
  PrintRect("time-down", Whole(F.Time->SpinButton()->DownButton()));
  PrintRect("list", Whole(F.List));
  for (int i = 0; i < F.List->Count(); ++i) PrintRect("list-row-" + std::to_string(i), InWindow(F.List, F.List->ItemRect(i)));
  std::printf("font: list %d\n", QFontMetrics(F.List->Font().ToQFont()).height());
  PrintRect("track-thumb", InWindow(F.Track, F.Track->PaintThumbRect()));
  PrintRect("disabled-edit", Whole(F.DisabledEdit));
  PrintRect("enabled-edit", Whole(F.EnabledEdit));
  std::printf("click: panel-button %s\n", Centre(F.PanelButton).c_str());
  std::printf("click: panel-edit %s\n", Centre(F.PanelEdit).c_str());
  std::printf("click: disabled-edit %s\n", Centre(F.DisabledEdit).c_str());
  std::printf("done: %s\n", Centre(F.Done).c_str());
}

std::string FocusName(TScreenForm& F) {
  const std::pair<const char*, ThxWinControl*> controls[] = {
      {"first", F.First},          {"panel", F.Panel},   {"panel-button", F.PanelButton},
      {"panel-edit", F.PanelEdit}, {"disabled-edit", F.DisabledEdit}, {"done", F.Done},
      {"form", &F}};
  for (const auto& [name, c] : controls)
    if (c->Focused()) return name;
  return "other";
}

int ScreenForm(const Args& args) {
  int timeout = 10000, ppi = 96;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--timeout" && i + 1 < args.size())
      timeout = probe::ToInt<int>(args[++i], "time-out");
    else if (args[i] == "--ppi" && i + 1 < args.size())
      ppi = probe::ToInt<int>(args[++i], "pixels per inch");
    else
      throw probe::Error("unknown argument " + args[i]);
  }
  if (ppi < 1) throw probe::Error("pixels per inch must be positive");
  probe::TProbeApp app("xcb");
  ThxScreensOverride screens({MakeScreen(1280, 1024, ppi, true)});
  TScreenForm form;
  int clicks = 0, panelEnters = 0, disabledEnters = 0;
  form.PanelButton->OnClick = [&](ThxComponent*) { ++clicks; };
  form.PanelEdit->OnEnter = [&](ThxWinControl*) { ++panelEnters; };
  form.DisabledEdit->OnEnter = [&](ThxWinControl*) { ++disabledEnters; };
  bool timedOut = false;
  form.Done->OnClick = [&](ThxComponent*) {
    std::printf("clicks: %d\n", clicks);
    std::printf("text: panel-edit '%s'\n", Utf16ToUtf8(form.PanelEdit->Text()).c_str());
    std::printf("text: disabled-edit '%s'\n", Utf16ToUtf8(form.DisabledEdit->Text()).c_str());
    std::printf("enters: panel-edit %d\n", panelEnters);
    std::printf("enters: disabled-edit %d\n", disabledEnters);
    std::printf("focus: %s\n", FocusName(form).c_str());
    std::fflush(stdout);
    QCoreApplication::quit();
  };
  form.Show();
  form.Widget()->activateWindow();
  form.First->SetFocus();
  QTimer::singleShot(timeout, [&] {
    timedOut = true;
    QCoreApplication::quit();
  });
  // Ready once the window is on the screen with the focus where it starts:
  // painted, and the X server done with the paint (a grab is a round trip).
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWindow* window = form.Widget()->windowHandle();
    if (!window || !window->isExposed() || !form.First->Focused()) return;
    poll.stop();
    form.Widget()->repaint();
    QGuiApplication::primaryScreen()->grabWindow(form.Widget()->winId(), 0, 0, 1, 1);
    std::printf("ready: %llu\n", static_cast<unsigned long long>(form.Widget()->winId()));
    PrintLayout(form);
    std::fflush(stdout);
  });
  poll.start(20);
  QCoreApplication::exec();
  if (timedOut) throw probe::Error("no click on Done within " + std::to_string(timeout) + " ms");
  return 0;
}
ZV_PROBE_COMMAND("screen-form",
                 "screen-form [--ppi N] [--timeout MS]  the control families on the X display, some disabled",
                 ScreenForm);

}  // namespace
