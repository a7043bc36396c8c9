// zvprobe-powerpoint: the hook host link and a live show session through the
// PowerPoint Viewer the key store names, on its per-process pipe.
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <thread>

#include "HX.LogList.h"
#include "HX.PipeIPC.h"
#include "HX.Strings.h"
#include "HX.Sync.h"
#include "ZV.PPHookConnection.h"
#include "HX.Thread.h"
#include "ZV.PPVPlayer.h"
#include "ZV.PowerPointHelper.h"
#include "zvprobe.h"

namespace zv::probe {
namespace {

// The log's lines; with OnlyNotices those of the PowerPoint link and the hook
// host alone (not the installation report each look-up writes).
void PrintLog(bool OnlyNotices = false) {
  if (ThxLogList* log = GlobalLogList()) {
    std::istringstream lines(Utf16ToUtf8(log->GetText()));
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (OnlyNotices && line.rfind("PowerPoint: ", 0) != 0 && line.rfind("Hook host: ", 0) != 0) continue;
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

std::optional<ThxPipeMessage> SendHook(pid_t Viewer, int32_t MsgNo, uint64_t Handle, int32_t WParam,
                                      int32_t LParam) {
  ThxPipeMessage request;
  request.SetInteger(u"Handle", static_cast<int32_t>(Handle));
  request.SetInteger(u"MsgNo", MsgNo);
  request.SetInteger(u"wParam", WParam);
  request.SetInteger(u"lParam", LParam);
  return SendPipeRequest(u"hxHookpp" + Utf8ToUtf16(std::to_string(Viewer)), request);
}

// Delivers main-thread messages until Done or the time is up.
void PumpUntil(int TimeoutMs, const std::function<bool()>& Done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  while (!Done() && std::chrono::steady_clock::now() < end) ThxThread::CheckSynchronize(20);
}

constexpr char kSessionUsage[] =
    "session FILE SCRIPT (lines: load [N], play, pause, detach, partial MSGNO, MSGNO ARGS...)";

// session FILE SCRIPT: a live show of FILE as the program runs one on this
// system, through the PowerPoint Viewer the key store names, whose hook
// reports on the pipe of the Viewer's process; the script's message lines
// are sent on that pipe as another hook peer would send them.
int Session(const Args& args) {
  NeedArgs(args, 2, kSessionUsage);
  std::ifstream script(args[1]);
  if (!script) throw Error("cannot read " + args[1]);
  InitializeHXSync();
  InitializeHXLogList();
  std::unique_ptr<ThxPowerPointVersion> viewer = ThxPowerPointHelper().CreateVersionInfo(14, false);
  if (!viewer) throw Error("no PowerPoint Viewer is installed (the key store names none)");
  std::cout << "viewer: " << viewer->ExePath << "\n";
  auto player = std::make_shared<ThxPPVPlayer>(viewer->OSBitCount);
  uint64_t slideWindow = 0;
  pid_t shown = 0;
  for (std::string line; std::getline(script, line);) {
    std::istringstream words(line);
    std::string cmd;
    if (!(words >> cmd) || cmd[0] == '#') continue;
    std::vector<int32_t> n;
    for (std::string w; words >> w;) n.push_back(ToInt<int32_t>(w, "number"));
    auto arg = [&](size_t i, int32_t def) { return i < n.size() ? n[i] : def; };
    std::cout << "> " << line << "\n";
    if (cmd == "load") {
      std::cout << "load: " << player->LoadPowerPoint(Utf8ToUtf16(args[0]), arg(0, 1), ptShow, true) << "\n";
    } else if (cmd == "play") {
      // The Viewer starts and reports its show window, then its slides.
      player->Play();
      PumpUntil(10000, [&] { return player->PlayerState() == psOpened && player->CurrentSlide() > 0; });
      shown = player->ViewerProcess();
      slideWindow = player->SlideWindow();
      std::cout << "viewer_running: " << (shown > 0 ? 1 : 0) << "\n";
    } else if (cmd == "pause") {
      player->Pause();
    } else if (cmd == "partial") {
      // A request with only "Handle" and "MsgNo", as a broken peer may send.
      ThxPipeMessage request;
      request.SetInteger(u"Handle", static_cast<int32_t>(slideWindow));
      request.SetInteger(u"MsgNo", arg(0, 0));
      auto reply = SendPipeRequest(u"hxHookpp" + Utf8ToUtf16(std::to_string(shown)), request);
      std::cout << "reply: " << (reply ? "Result " + std::to_string(reply->GetInteger(u"Result")) : "none") << "\n";
    } else if (cmd == "detach") {
      if (auto controller = player->Controller()) controller->SetppPlayer(nullptr);
    } else {
      const int32_t msgNo = ToInt<int32_t>(cmd, "message number");
      uint64_t handle = slideWindow;
      int32_t wParam = 0, lParam = 0;
      if (msgNo == 1546) {
        handle = static_cast<uint32_t>(arg(0, 0));
        wParam = arg(1, 0);
      } else if (msgNo == 1547 || msgNo == 1536) {
        handle = n.empty() ? slideWindow : static_cast<uint32_t>(n[0]);
      } else if (msgNo == 1541) {
        wParam = arg(0, 0);
        lParam = arg(1, 0);
      } else {
        wParam = arg(0, 0);
      }
      auto reply = SendHook(shown, msgNo, handle, wParam, lParam);
      if (!reply) {
        std::cout << "reply: none\n";
      } else {
        std::cout << "reply: Result " << reply->GetInteger(u"Result");
        if (reply->Exists(u"AttachType")) std::cout << " AttachType " << reply->GetInteger(u"AttachType");
        std::cout << "\n";
      }
      if (msgNo == 1547) {
        // The Viewer closed the show by itself: the player answers at once
        // and starts the show again on a new controller (a new Viewer).
        PumpUntil(10000, [&] {
          const pid_t now = player->ViewerProcess();
          return now > 0 && now != shown && player->PlayerState() == psOpened;
        });
        const pid_t now = player->ViewerProcess();
        std::cout << "viewer_restarted: " << (now > 0 && now != shown ? 1 : 0) << "\n";
        if (now > 0) shown = now;
        slideWindow = player->SlideWindow();
      }
    }
    std::cout << "state: " << PPPlayerStateName(player->PlayerState()) << "\n";
    std::cout << "slide: " << player->CurrentSlide() << "\n";
  }
  player.reset();
  PrintLog(true);
  FinalizeHXLogList();
  FinalizeHXSync();
  return 0;
}

ZV_PROBE_COMMAND("host", "host 32|64 register|unregister... [--wait] [--sweep-ms N]", Host);
ZV_PROBE_COMMAND("session", kSessionUsage, Session);

}  // namespace
}  // namespace zv::probe
