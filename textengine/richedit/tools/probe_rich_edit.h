// The rich-edit probes' control: the product's rich edit made as a form
// makes one (a window of its own, W x H pixels, 8 pt Liberation Sans text),
// in the program the probe started. Main thread only.
#pragma once

#include <QCoreApplication>

#include <memory>

#include "HXctrl.RichEdit.VCL.h"

namespace zv::probe {

inline std::unique_ptr<ThxRichEdit> MakeRichEdit(int W, int H) {
  auto edit = std::make_unique<ThxRichEdit>(nullptr);
  TFont font;
  font.Name = u"Liberation Sans";
  font.Height = -13;
  edit->SetFont(font);
  edit->SetBounds(0, 0, W, H);
  edit->HandleNeeded();
  edit->Perform(WM_SIZE, 0, MakeLParamPoint(edit->ClientWidth(), edit->ClientHeight()));
  return edit;
}

// Runs the event loop's pending events a few rounds.
inline void DrainEvents(int Rounds = 8) {
  for (int i = 0; i < Rounds; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace zv::probe
