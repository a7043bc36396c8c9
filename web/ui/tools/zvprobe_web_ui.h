// The probe's Qt application with the web engine: the foundation's
// services, the engine's application attribute, the controls' start-up and
// the main-thread wake, made in the program's order and freed in reverse.
#pragma once

#include <QApplication>
#include <memory>
#include <string>

namespace zv::probe {

class TWebProbeApp {
 public:
  TWebProbeApp();
  ~TWebProbeApp();
  TWebProbeApp(const TWebProbeApp&) = delete;
  TWebProbeApp& operator=(const TWebProbeApp&) = delete;

 private:
  struct TState;
  std::unique_ptr<TState> FState;
};

}  // namespace zv::probe
