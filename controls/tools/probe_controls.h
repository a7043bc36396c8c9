// Shared by the probe's commands: the Qt application with the controls'
// start-up services, for the length of a command.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class QApplication;

namespace zv {
class ThxControlsStartup;
}

namespace zv::probe {

// The arguments of a command that takes only "--timeout MS" (10000 when
// not given); any other argument is a probe error.
int TimeoutOnlyArgs(const std::vector<std::string>& Args);

// A JSON file read whole; a missing file or bad JSON is a probe error.
nlohmann::json ReadJsonFile(const std::string& Path);

class TProbeApp {
 public:
  // Qt's platform plug-in unless the caller chose one (QT_QPA_PLATFORM).
  explicit TProbeApp(const char* Platform = "offscreen");
  ~TProbeApp();

 private:
  int FArgc = 1;
  char FName[17] = "zvprobe-controls";
  char* FArgv[2] = {FName, nullptr};
  std::unique_ptr<QApplication> FApp;
  std::unique_ptr<ThxControlsStartup> FStartup;
};

}  // namespace zv::probe
