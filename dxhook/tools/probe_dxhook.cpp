// zvprobe-dxhook: the DirectX hook as it is built here. "hooks" runs the
// hook core with the graphics backend the product registers (none: Linux
// has no DXGI), then loads the hook library hxHookDX.64.so beside the
// probe (or the one named) through the product's library loader, binds its
// two exports and calls them as PowerPoint's hook host would.
#include <cstdio>
#include <string>
#include <vector>

#include "HX.DXHookGraphics.h"
#include "HX.LibLoader.h"
#include "hxHookDXObj.h"
#include "zvprobe.h"

namespace zv::probe {
namespace {

struct THookRect {
  int32_t Left, Top, Right, Bottom;
};
using TInitHooks = void (*)();
using TSetOutputRect = void (*)(THookRect, bool);

void RunCore() {
  std::printf("graphics: %s\n", DXHookGraphics() ? "registered" : "none");
  DXInitHooks();
  ThxHookDXObjPtr hook = DXHookSingleton();
  std::printf("init: %d\n", hook ? 1 : 0);
  DXSetOutputRect({0, 0, 640, 360}, true);
  std::printf("present_detour: %d\n", hook && hook->DXHooksLoaded() ? 1 : 0);
  hook.reset();
  DXFreeHooks();
}

void RunLibrary(const std::string& FileName) {
  TInitHooks initHooks = nullptr;
  TSetOutputRect setOutputRect = nullptr;
  ThxLibItem item;
  item.Name = FileName;
  item.Fixup = [&](ThxModuleHandle module) {
    const bool init = ThxLibLoader::FixupStub(module, "InitHooks", initHooks);
    const bool rect = ThxLibLoader::FixupStub(module, "SetOutputRect", setOutputRect);
    return init && rect;
  };
  item.Unfix = [&] {
    initHooks = nullptr;
    setOutputRect = nullptr;
  };
  const std::vector<ThxLibItem> items = {item};
  std::vector<ThxModuleHandle> handles;
  std::string errors;
  const bool loaded = ThxLibLoader::Load("", handles, errors, items);
  std::printf("library: %s\n", FileName.c_str());
  std::printf("InitHooks: %s\n", initHooks ? "exported" : "missing");
  std::printf("SetOutputRect: %s\n", setOutputRect ? "exported" : "missing");
  if (!loaded) {
    ThxLibLoader::Unload(handles, items);
    std::string reason;
    for (char c : errors)
      if (c != '\n' || !reason.empty()) reason += c == '\n' ? ' ' : c;
    throw Error("the hook library did not load: " + reason);
  }
  initHooks();
  setOutputRect({0, 0, 640, 360}, true);
  setOutputRect({0, 0, 640, 360}, false);
  std::printf("called: InitHooks SetOutputRect\n");
  ThxLibLoader::Unload(handles, items);
  std::printf("unloaded: yes\n");
}

// hooks [LIBRARY]
int Hooks(const Args& args) {
  if (args.size() > 1) throw Error("usage: hooks [LIBRARY]");
  RunCore();
  RunLibrary(args.empty() ? ThxLibLoader::ProgramFolder() + "hxHookDX.64.so" : args[0]);
  return 0;
}

ZV_PROBE_COMMAND("hooks", "[LIBRARY] (the hook core with the product's graphics backend, then the hook library's exports)",
                 Hooks);

}  // namespace
}  // namespace zv::probe
