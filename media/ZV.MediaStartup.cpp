#include "ZV.MediaStartup.h"

#include <functional>

#include "HX.FFmpeg.Decoder.h"
#include "HX.MediaTasks.h"

namespace zv {

namespace {

struct TMediaStep {
  const char* Name;
  std::function<void(bool& LibrariesMatch)> Start;
  std::function<void()> Stop;
};

void Nothing() {}

const std::vector<TMediaStep>& Steps() {
  static const std::vector<TMediaStep> steps = {
      {"HX.FFmpeg.Decoder (library check)",
       [](bool& LibrariesMatch) { LibrariesMatch = ThxFFmpegDependecies::LoadFFmpegLibraries(); }, Nothing},
      {"HX.MediaTasks (background task queue)", [](bool&) { StartMediaTasks(); }, [] { StopMediaTasks(); }},
  };
  return steps;
}

}  // namespace

const std::vector<std::string>& MediaStartupSteps() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const TMediaStep& step : Steps()) list.push_back(step.Name);
    return list;
  }();
  return names;
}

ThxMediaStartup::ThxMediaStartup() {
  const std::vector<TMediaStep>& steps = Steps();
  try {
    for (; FStarted < steps.size(); ++FStarted) steps[FStarted].Start(FLibrariesMatch);
  } catch (...) {
    Stop(FStarted);
    throw;
  }
}

ThxMediaStartup::~ThxMediaStartup() { Stop(FStarted); }

void ThxMediaStartup::Stop(size_t Count) {
  const std::vector<TMediaStep>& steps = Steps();
  while (Count > 0) steps[--Count].Stop();
  FStarted = 0;
}

}  // namespace zv
