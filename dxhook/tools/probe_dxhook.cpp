// zvprobe-dxhook: the DirectX hook core on the memory backend, with a
// stand-in main program on this process's pipe.
#include <iostream>

#include "HX.DXMemoryGraphics.h"
#include "hxHookDXObj.h"
#include "zvprobe.h"

namespace zv::probe {
namespace {

// present N [--busy K] [--no-graphics] [--no-d3d11]
int Present(const Args& args) {
  NeedArgs(args, 1, "present N [--busy K] [--no-graphics] [--no-d3d11]");
  const long long frames = ToInt(args[0], "frame count");
  long long busy = 0;
  bool graphics = true, d3d11 = true;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--busy" && i + 1 < args.size())
      busy = ToInt(args[++i], "busy frames");
    else if (args[i] == "--no-graphics")
      graphics = false;
    else if (args[i] == "--no-d3d11")
      d3d11 = false;
    else
      throw Error("unknown option: " + args[i]);
  }
  constexpr uint64_t kShowWindow = 0x5001;
  const ThxDXTextureDesc desc{64, 36, kDXFormatBGRA};
  auto memory = std::make_shared<test::ThxMemoryGraphics>();
  const uint64_t handle = memory->AddSharedTexture(desc);
  test::ThxDXStandIn program(kShowWindow, handle, desc);
  if (graphics) RegisterDXHookGraphics(memory);
  DXInitHooks();
  ThxHookDXObjPtr hook = DXHookSingleton();
  std::cout << "init: " << (hook ? 1 : 0) << "\n";
  std::cout << "present_detour: " << (memory->PresentDetoured() ? 1 : 0) << "\n";
  std::cout << "monitor_detour: " << (memory->MonitorDetoured() ? 1 : 0) << "\n";
  test::ThxMemorySwapChain swapChain(*memory, kShowWindow, desc);
  swapChain.HasD3D11 = d3d11;
  for (long long i = 0; i < frames; ++i) {
    if (i < busy) program.Hold();
    swapChain.Present();
    if (i < busy) program.Free();
  }
  std::cout << "presented: " << swapChain.Presented << "\n";
  std::cout << "copied: " << (hook ? hook->CopiedCount() : 0) << "\n";
  std::cout << "path: " << (hook ? hook->CopyPath() : 0) << "\n";
  std::cout << "texture_requests: " << program.Requests(kDXMsgTextureHooked) << "\n";
  hook.reset();
  DXFreeHooks();
  RegisterDXHookGraphics(nullptr);
  std::cout << "present_detour_after: " << (memory->PresentDetoured() ? 1 : 0) << "\n";
  return 0;
}

ZV_PROBE_COMMAND("present", "present N [--busy K] [--no-graphics] [--no-d3d11]", Present);

}  // namespace
}  // namespace zv::probe
