// zvprobe-powerpoint: the hook host link and a show session on the real
// per-process pipe.
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "HX.LogList.h"
#include "HX.PipeIPC.h"
#include "HX.Strings.h"
#include "HX.Sync.h"
#include "ZV.PPHookConnection.h"
#include "ZV.PPTestPlayer.h"
#include "zvprobe.h"

namespace zv::probe {
namespace {

void PrintLog() {
  if (ThxLogList* log = GlobalLogList()) {
    std::istringstream lines(Utf16ToUtf8(log->GetText()));
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line[0] != '*') std::cout << "log: " << line << "\n";
    }
  }
}

// host B STEP... [--wait] [--sweep-ms N]
int Host(const Args& args) {
  NeedArgs(args, 2, "host 32|64 register|unregister... [--wait] [--sweep-ms N]");
  InitializeHXLogList();
  const std::u16string bits = Utf8ToUtf16(args[0]);
  bool wait = false;
  std::vector<std::string> steps;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--wait") {
      wait = true;
    } else if (args[i] == "--sweep-ms" && i + 1 < args.size()) {
      // Handed to a host this probe starts.
      setenv("ZV_HOOKPP_SWEEP_MS", std::to_string(ToInt(args[++i], "sweep-ms")).c_str(), 1);
    } else if (args[i] == "register" || args[i] == "unregister") {
      steps.push_back(args[i]);
    } else {
      throw Error("unknown step: " + args[i]);
    }
  }
  const std::u16string client = u"zvprobe-powerpoint-client-" + Utf8ToUtf16(std::to_string(getpid()));
  IhxMutexPtr clientMutex = ThxMutex::Create(client);
  if (!clientMutex) throw Error("the client mutex cannot be made");
  SetHookppClientName(client);
  ThxHookppConnection& connection = HookppConnection(bits);
  for (const auto& step : steps) {
    const bool result = step == "register" ? connection.LoadPowerPointHook() : connection.UnLoadPowerPointHook();
    std::cout << "result: " << (result ? 1 : 0) << "\n";
    std::cout << "host_running: " << (connection.HostRunning() ? 1 : 0) << "\n";
  }
  if (wait) {
    clientMutex.reset();
    const auto start = std::chrono::steady_clock::now();
    while (connection.HostRunning() && std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    std::cout << "host_ended_ms: " << (connection.HostRunning() ? -1 : ms) << "\n";
  }
  PrintLog();
  FinalizeHXLogList();
  return 0;
}

std::optional<ThxPipeMessage> SendHook(int32_t MsgNo, uint64_t Handle, int32_t WParam, int32_t LParam) {
  ThxPipeMessage request;
  request.SetInteger(u"Handle", static_cast<int32_t>(Handle));
  request.SetInteger(u"MsgNo", MsgNo);
  request.SetInteger(u"wParam", WParam);
  request.SetInteger(u"lParam", LParam);
  return SendPipeRequest(u"hxHookpp" + Utf8ToUtf16(std::to_string(getpid())), request);
}

// session SCRIPT
int Session(const Args& args) {
  NeedArgs(args, 1, "session SCRIPT");
  std::ifstream script(args[0]);
  if (!script) throw Error("cannot read " + args[0]);
  InitializeHXLogList();
  auto windows = std::make_shared<test::ThxRecordingPPWindows>();
  RegisterPPWindows(windows);
  auto player = std::make_shared<test::ThxRecordingPPPlayer>(getpid());
  uint64_t slideWindow = 0;
  for (std::string line; std::getline(script, line);) {
    std::istringstream words(line);
    std::string cmd;
    if (!(words >> cmd) || cmd[0] == '#') continue;
    std::vector<long long> n;
    for (std::string w; words >> w;) n.push_back(ToInt(w, "number"));
    auto arg = [&](size_t i, long long def) { return i < n.size() ? n[i] : def; };
    std::cout << "> " << line << "\n";
    if (cmd == "load") {
      std::cout << "load: " << player->LoadPowerPoint(u"session.pptx", arg(0, 1), ptShow, true) << "\n";
    } else if (cmd == "play") {
      player->StartShowRan->ResetEvent();
      player->Play();
      player->StartShowRan->WaitForSet(10000);
    } else if (cmd == "pause") {
      player->Pause();
    } else if (cmd == "partial") {
      // A request with only "Handle" and "MsgNo", as a broken peer may send.
      ThxPipeMessage request;
      request.SetInteger(u"Handle", static_cast<int32_t>(slideWindow));
      request.SetInteger(u"MsgNo", static_cast<int32_t>(arg(0, 0)));
      auto reply = SendPipeRequest(u"hxHookpp" + Utf8ToUtf16(std::to_string(getpid())), request);
      std::cout << "reply: " << (reply ? Utf16ToUtf8(reply->ID) + " Result " + std::to_string(reply->GetInteger(u"Result")) : "none")
                << "\n";
    } else if (cmd == "detach") {
      if (auto controller = player->Controller()) controller->SetppPlayer(nullptr);
    } else {
      const int32_t msgNo = ToInt<int32_t>(cmd, "message number");
      uint64_t handle = slideWindow;
      int32_t wParam = 0, lParam = 0;
      if (msgNo == 1546) {
        handle = arg(0, 0);
        wParam = static_cast<int32_t>(arg(1, 0));
        windows->AddWindow(handle, wParam, getpid());
      } else if (msgNo == 1547 || msgNo == 1536) {
        handle = arg(0, slideWindow);
      } else if (msgNo == 1541) {
        wParam = static_cast<int32_t>(arg(0, 0));
        lParam = static_cast<int32_t>(arg(1, 0));
      } else {
        wParam = static_cast<int32_t>(arg(0, 0));
      }
      const int32_t loads = player->ControllerLoads();
      player->StartShowRan->ResetEvent();
      const auto start = std::chrono::steady_clock::now();
      auto reply = SendHook(msgNo, handle, wParam, lParam);
      const auto ms =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
      if (!reply) {
        std::cout << "reply: none\n";
      } else {
        std::cout << "reply: " << Utf16ToUtf8(reply->ID) << " Result " << reply->GetInteger(u"Result");
        if (reply->Exists(u"AttachType")) std::cout << " AttachType " << reply->GetInteger(u"AttachType");
        std::cout << "\n";
        std::cout << "reply_ms: " << ms << "\n";
      }
      if (msgNo == 1546 && reply && reply->GetInteger(u"Result") == 1) slideWindow = handle;
      if (msgNo == 1547) {
        // PowerPoint closed the show: the controller is replaced on this
        // (the main) thread.
        for (int i = 0; i < 50 && player->ControllerLoads() == loads; ++i) ThxThread::CheckSynchronize(100);
        if (player->ControllerLoads() != loads) player->StartShowRan->WaitForSet(10000);
        std::cout << "controller_loads: " << player->ControllerLoads() << "\n";
      }
    }
    std::cout << "state: " << PPPlayerStateName(player->PlayerState()) << "\n";
    std::cout << "slide: " << player->CurrentSlide() << "\n";
  }
  for (const auto& command : player->Commands()) std::cout << "command: " << command << "\n";
  for (const auto& call : windows->CallLines()) std::cout << "window: " << call << "\n";
  player.reset();
  RegisterPPWindows(nullptr);
  FinalizeHXLogList();
  return 0;
}

ZV_PROBE_COMMAND("host", "host 32|64 register|unregister... [--wait] [--sweep-ms N]", Host);
ZV_PROBE_COMMAND("session", "session SCRIPT (lines: load [N], play, pause, detach, partial MSGNO, MSGNO ARGS...)", Session);

}  // namespace
}  // namespace zv::probe
