// zvprobe-controls colorpicker-screen: the colour picker dropped down on the
// screen for the tests that click it with a real X server. It prints the
// point of a grid cell ("cell:"), of the "More Colors..." button ("more:")
// and of a place outside ("outside:"), then what the picker reported
// ("chosen:" id and colour, or "closed: none") and the popups left open.
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <string>
#include <vector>

#include "HXctrl.HighlightButton.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "HXform.Base.VCL.h"
#include "ZVframe.ColorPicker.VCL.h"
#include "probe_controls.h"
#include "zvprobe.h"

using namespace zv;
using zv::probe::Args;

namespace {

// Opens the colour picker from a timer in the Qt event loop and prints what a test needs to click
// it from outside. ColorPickerScreen shows a form, then calls PopupColorPicker; while that call is
// still running, a second timer finds the picker with OpenPicker and prints its points. The lines
// go through Tell, which flushes, so a reader on a pipe gets the points while the picker is still
// open. A further timer bounds the whole run.
void Tell(const std::string& Line) {
  std::printf("%s\n", Line.c_str());
  std::fflush(stdout);
}

std::string Centre(QWidget* W) {
  const QPoint p = W->mapToGlobal(W->rect().center());
  return std::to_string(p.x()) + " " + std::to_string(p.y());
}

// Gives the first picker among the form's components, or null when there is none, which the caller
// reports as "no picker".
TFrame_ColorPicker* OpenPicker(ThxForm& Form) {
  for (int i = 0; i < Form.ComponentCount(); ++i)
    if (auto* p = dynamic_cast<TFrame_ColorPicker*>(Form.Components(i))) return p;
  return nullptr;
}

int ColorPickerScreen(const Args& args) {
  int timeout = 10000, cell = 21;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--timeout" && i + 1 < args.size())
      timeout = probe::ToInt<int>(args[++i], "timeout");
    else if (args[i] == "--cell" && i + 1 < args.size())
      cell = probe::ToInt<int>(args[++i], "cell");
    else
      throw probe::Error("unknown argument: " + args[i]);
  }
  if (cell < 0 || cell >= 40) throw probe::Error("cell must be 0 to 39");
  probe::TProbeApp app("xcb");
  ThxForm form(nullptr);
  form.SetBounds(40, 40, 500, 400);
  auto* field = new ThxPanel(&form);
  field->SetParent(&form);
  field->SetBounds(10, 10, 100, 21);
  form.Show();
  // This path exits with code 0 as well, so only the "timeout" line tells it from a normal end.
  QTimer::singleShot(timeout, [] {
    Tell("timeout");
    ApplicationTerminate();
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  });
  QTimer::singleShot(200, [&] {
    bool told = false;
    // Started before PopupColorPicker is called, since the code after that call runs only once it
    // has returned. told stays false when the picker closes before this timer fires or is not
    // found.
    QTimer::singleShot(300, [&] {
      TFrame_ColorPicker* picker = OpenPicker(form);
      if (!picker) {
        Tell("no picker");
        return;
      }
      Tell("cell: " + Centre(picker->StandardCells()[size_t(cell)]->Widget()));
      Tell("more: " + Centre(picker->Button_MoreColors->Widget()));
      // The form is 500 x 400, so this point lies 20 pixels in from its right and bottom edges,
      // far from the field, which ends at (110, 31).
      const QPoint outside = form.Widget()->mapToGlobal(QPoint(480, 380));
      Tell("outside: " + std::to_string(outside.x()) + " " + std::to_string(outside.y()));
      told = true;
    });
    ThxColorList recent;
    PopupColorPicker(&form, field, 0x000000, true, nullptr, &recent, nullptr, [&](void*, int Id, TColor Color) {
      char text[64];
      // The colour has at least six hex digits: 255 prints as 0x0000FF.
      std::snprintf(text, sizeof text, "chosen: %d 0x%06X", Id, unsigned(Color));
      Tell(text);
    });
    if (!told) Tell("closed before it was shown");
    Tell("open popups: " + std::to_string(ThxPopupContainer::OpenPopups().size()));
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  });
  QCoreApplication::exec();
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("colorpicker-screen",
                 "colorpicker-screen [--cell N] [--timeout MS]  the colour picker dropped down on the X server "
                 "(prints the points to click and what it reported)",
                 ColorPickerScreen);
