// Waiting on the program's windows in a probe that drives them from its
// own steps (main thread only): the event loop and the main thread's queue
// served until a condition holds, a few turns of both, and the shown
// top-level form of a type.
#pragma once

#include <QApplication>
#include <QEventLoop>
#include <QWidget>
#include <chrono>
#include <functional>

#include "HX.Thread.h"
#include "HXctrl.PopupContainer.VCL.h"

namespace zv::probe {

// Serves the loop and the main thread's queue until Done holds; false
// once TimeoutMs have passed (a bound against a hang, never a step of the
// order things happen in).
inline bool PumpUntil(const std::function<bool()>& Done, int TimeoutMs = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  while (!Done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ThxThread::CheckSynchronize(1);
  }
  return true;
}

// A few turns of the loop and the queue: what either posted has run.
inline void PumpEvents() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    ThxThread::CheckSynchronize(0);
  }
}

// The first visible top-level form of type T, or null.
template <typename T>
T* FindShownForm() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible())
      if (auto* form = dynamic_cast<T*>(ControlOfQtWidget(widget))) return form;
  return nullptr;
}

}  // namespace zv::probe
