// Shared by the probe's commands: the program as its entry starts it (its
// windowing application, the controls' start-up services and the rest of
// its start-up list; tools/probe), for the length of a command.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zv::probe {

class TProgram;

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
  std::unique_ptr<TProgram> FProgram;
};

}  // namespace zv::probe
