// The options window as the program opens it, for the settings probes: the
// program started as its entry starts it on a new home of the probe's own
// (the program makes its default profile there, as on a first start), its
// main window shown and started, and the window opened by the main
// window's Options action over the main window's eight global themes and
// output windows. Main thread only; one per process.
#pragma once

#include <functional>
#include <vector>

#include "zvprobe_boxes.h"
#include "zvprobe_program.h"

namespace zv {

class TForm_Options;
class ThxPresentation;

class TOptionsProgram {
 public:
  explicit TOptionsProgram(const probe::TProgramOptions& Options = {});
  TFormZevarinthalMain& Main() { return *FMain; }
  // The main window's global themes, in the order the options window
  // takes them.
  std::vector<ThxPresentation*> Themes() const;
  // Opens the options window with the main window's Options action; Run
  // gets it once it took the options data, while it is open, and decides
  // how it closes (Cancel unless Run set its ModalResult). False, Run not
  // called, when the window refused the options data: the program then
  // warns and resets them to the defaults.
  bool Open(const std::function<void(TForm_Options&)>& Run);

 private:
  probe::TProgram FProgram;
  TFormZevarinthalMain* FMain = nullptr;
};

}  // namespace zv
