// What the main window's output tests share: the show controller of an
// output window, and a wait that serves the Qt loop and the main thread's
// queue while the outputs' threads prepare and paint.
#pragma once

#include <QCoreApplication>
#include <chrono>
#include <functional>

#include "HX.Thread.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVform.LiveOutput.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"

namespace zv::test {

// Null without the window.
inline ThxPaintedShowController* OutputController(TForm_LiveOutput* Output) {
  return Output ? Output->Frame_LiveOutput->PresentationWin()->ShowController() : nullptr;
}

// Serves the loop until Done holds; false when it did not within 20 s.
inline bool PumpUntil(const std::function<bool()>& Done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!Done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ThxThread::CheckSynchronize(1);
  }
  return true;
}

}  // namespace zv::test
