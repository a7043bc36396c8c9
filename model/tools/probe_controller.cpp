// The model probe's controller command:
//   controller SCRIPT
//     runs lines against bare show controllers named by a word:
//       new A | mode A dmLive | master A B (B may be "-") | hold B (another
//       thread takes B's lock and keeps it) | release B | trylock A |
//       change-begin A | changed A | change-end A | free B | drain
//     and prints after each line every controller's number relative to the
//     first one made, output size, aspect, prepare thread name and master,
//     then the events delivered on the main thread by the line. The
//     controllers are made in the program's start.
#include <cstdio>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "HX.Thread.h"
#include "ZV.Presentations.h"
#include "probe_program_show.h"
#include "zvprobe.h"

namespace {

using zv::probe::Args;
using zv::probe::Error;

const char* const kDisplayModes[] = {"dmEdit",     "dmPreview",           "dmPreviewEdit",
                                     "dmLive",     "dmFoldBack",          "dmPreviewTransition",
                                     "dmPreviewEditorTransition", "dmThumbs"};

// Another thread takes a controller's lock and keeps it until this is freed.
class LockKeeper {
 public:
  explicit LockKeeper(zv::ThxShowController& Controller)
      : FThread([this, &Controller] {
          Controller.Lock();
          FHeld.set_value();
          FRelease.get_future().wait();
          Controller.UnLock();
        }) {
    FHeld.get_future().wait();
  }
  ~LockKeeper() {
    FRelease.set_value();
    FThread.join();
  }
  LockKeeper(const LockKeeper&) = delete;
  LockKeeper& operator=(const LockKeeper&) = delete;

 private:
  std::promise<void> FHeld, FRelease;
  std::thread FThread;
};

class ControllerScript {
 public:
  ~ControllerScript() {
    FHolders.clear();
    FControllers.clear();
    Drain();
  }

  void Run(const std::vector<std::string>& words) {
    const std::string& op = words[0];
    auto arg = [&words](size_t i, const char* what) -> const std::string& {
      if (i >= words.size()) throw Error(std::string("missing ") + what + " for " + words[0]);
      return words[i];
    };
    if (op == "new") {
      const std::string& name = arg(1, "name");
      if (FControllers.count(name)) throw Error("controller " + name + " exists");
      auto controller = std::make_unique<zv::ThxShowController>();
      if (FFirstIndex < 0) FFirstIndex = controller->Index();
      Watch(name, *controller);
      FOrder.push_back(name);
      FControllers[name] = std::move(controller);
    } else if (op == "mode") {
      const std::string& text = arg(2, "mode");
      for (size_t i = 0; i < std::size(kDisplayModes); ++i)
        if (text == kDisplayModes[i]) return Need(arg(1, "name")).SetDisplayMode(zv::ThxPresentationDisplayMode(i));
      throw Error("unknown display mode " + text);
    } else if (op == "master") {
      const std::string& master = arg(2, "master");
      Need(arg(1, "name")).SetMasterShowController(master == "-" ? nullptr : &Need(master));
    } else if (op == "hold") {
      FHolders[arg(1, "name")] = std::make_unique<LockKeeper>(Need(words[1]));
    } else if (op == "release") {
      FHolders.erase(arg(1, "name"));
    } else if (op == "trylock") {
      zv::ThxShowController& c = Need(arg(1, "name"));
      const bool locked = c.TryLock();
      std::printf("trylock %s: %s\n", words[1].c_str(), locked ? "true" : "false");
      if (locked) c.UnLock();
    } else if (op == "change-begin") {
      Need(arg(1, "name")).ChangeBegin();
    } else if (op == "changed") {
      Need(arg(1, "name")).ShowChanged();
    } else if (op == "change-end") {
      Need(arg(1, "name")).ChangeEnd();
    } else if (op == "free") {
      const std::string& name = arg(1, "name");
      Need(name);
      FHolders.erase(name);
      FControllers.erase(name);
      std::erase(FOrder, name);
    } else if (op == "drain") {
      Drain();
    } else {
      throw Error("unknown line " + op);
    }
  }

  void Print() {
    for (const std::string& name : FOrder) {
      zv::ThxShowController& c = *FControllers[name];
      std::string master = "-";
      for (const auto& [other, controller] : FControllers)
        if (controller.get() == c.MasterShowController()) master = other;
      std::printf("  %s index=+%d size=%dx%d aspect=%.4f thread=\"%s\" master=%s\n", name.c_str(),
                  c.Index() - FFirstIndex, c.OutputWidth(), c.OutputHeight(), c.OutputAspect(),
                  c.PrepareThreadRunningName().c_str(), master.c_str());
    }
    std::printf("events:");
    for (const std::string& e : FEvents) std::printf(" %s", e.c_str());
    std::printf("\n");
    FEvents.clear();
  }

 private:
  zv::ThxShowController& Need(const std::string& name) {
    const auto it = FControllers.find(name);
    if (it == FControllers.end()) throw Error("no controller " + name);
    return *it->second;
  }

  void Watch(const std::string& name, zv::ThxShowController& c) {
    auto note = [this, name](const char* event) {
      return [this, name, event](zv::ThxShowController&) { FEvents.push_back(std::string(event) + "(" + name + ")"); };
    };
    c.OnChange = note("OnChange");
    c.OnSlideChange = note("OnSlideChange");
    c.OnShowEnd = note("OnShowEnd");
  }

  static void Drain() {
    while (zv::ThxThread::CheckSynchronize()) {
    }
  }

  std::map<std::string, std::unique_ptr<zv::ThxShowController>> FControllers;
  std::vector<std::string> FOrder;
  std::map<std::string, std::unique_ptr<LockKeeper>> FHolders;
  std::vector<std::string> FEvents;
  int FFirstIndex = -1;
};

constexpr const char* kControllerUsage = "SCRIPT";

int RunController(const Args& args) {
  zv::probe::NeedArgs(args, 1, kControllerUsage);
  return zv::probe::RunProgramScriptFile<ControllerScript>(args[0]);
}

ZV_PROBE_COMMAND("controller", kControllerUsage, RunController);

}  // namespace
