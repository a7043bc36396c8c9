// The probe's Qt application with the web engine: the foundation's
// services, the engine's application attribute, the controls' start-up and
// the main-thread wake, made in the program's order and freed in reverse.
#pragma once

#include <QApplication>
#include <memory>
#include <string>

namespace zv::test {
class TzvLoopbackServer;
}

namespace zv::probe {

// Serves every file below Folder at Prefix + its path there: as a page when
// it ends with ".html" or ".htm" or its name has no extension, else as
// plain text.
void ServeFolder(test::TzvLoopbackServer& Server, const std::string& Folder, const std::string& Prefix);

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
