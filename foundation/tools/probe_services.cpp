// Probe subcommands for the small services: pipes, packed versions, link
// files, monitors and the program's own version block.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "HX.Monitors.h"
#include "HX.PipeIPC.h"
#include "HX.ShellLink.h"
#include "HX.SysUtils.h"
#include "HX.VersionInfo.h"
#include "Platform.Monitors.h"
#include "zvprobe.h"

namespace zv {
namespace {

using platform::ThxPipeValueType;

const char* TypeName(ThxPipeValueType type) {
  switch (type) {
    case ThxPipeValueType::Int32: return "int32";
    case ThxPipeValueType::Int64: return "int64";
    case ThxPipeValueType::Text: return "text";
    case ThxPipeValueType::Boolean: return "bool";
  }
  // Reached only by a value outside the four enumerators, since each case above returns.
  return "?";
}

void PrintValues(const ThxPipeMessage& message, const char* indent) {
  for (const auto& v : message.ToFrame().Values) {
    // Everything but text prints from Number, so a bool appears as a number and not as true or
    // false.
    std::string value = v.Type == ThxPipeValueType::Text ? v.Text : std::to_string(v.Number);
    std::printf("%s%s: %s %s\n", indent, v.Name.c_str(), TypeName(v.Type), value.c_str());
  }
}

int PipeServe(const probe::Args& args) {
  probe::NeedArgs(args, 2, "pipe-serve NAME SECONDS");
  const long long seconds = probe::ToInt(args[1], "seconds");
  // The handler captures this lock and the counter by reference. Both are declared before the
  // server, so they are destroyed after it and outlive the handler stored in it.
  std::mutex print_lock;
  int count = 0;
  ThxPipeServer server;
  server.ServerName = Utf8ToUtf16(args[0]);
  server.OnPipeRequest = [&](const ThxPipeMessage& request, ThxPipeMessage& reply) {
    // The guard covers the counter as well as the printing, so requests handled at the same time
    // get different numbers and their lines do not mix.
    std::lock_guard<std::mutex> guard(print_lock);
    // The counter is raised before use, so the first request is number 1 both in the reply and in
    // the printed line.
    SetPipeResponse(reply, ++count);
    std::printf("request %d: %s\n", count, Utf16ToUtf8(request.ID).c_str());
    PrintValues(request, "  ");
    std::fflush(stdout);
  };
  server.Start();
  std::printf("serving: %s\n", args[0].c_str());
  std::fflush(stdout);
  // This thread only waits here, while the handler does the printing. The server is stopped once
  // the given time is over.
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  server.Stop();
  return 0;
}

// key=type:value with type int32, int64, text or bool.
void AddValue(ThxPipeMessage& request, const std::string& arg) {
  // The colon is sought only after the equals sign, so a key may itself contain one. In
  // "a:b=text:x:y" the sign is at 3 and the colon at 8, which gives key "a:b", type "text" and
  // value "x:y".
  size_t eq = arg.find('='), colon = arg.find(':', eq == std::string::npos ? 0 : eq);
  // An empty key is refused, but an empty value is not: "k=text:" sets an empty string. An empty
  // type, as in "k=:v", passes here and fails below as an unknown type.
  if (eq == std::string::npos || eq == 0 || colon == std::string::npos)
    throw probe::Error("value not in the form key=type:value: " + arg);
  const std::u16string key = Utf8ToUtf16(arg.substr(0, eq));
  const std::string type = arg.substr(eq + 1, colon - eq - 1), value = arg.substr(colon + 1);
  if (type == "int32") {
    long long n = probe::ToInt(value, "int32 value");
    // The check must come before the narrowing cast, which would otherwise turn 4294967296 into 0
    // without an error.
    if (n < INT32_MIN || n > INT32_MAX) throw probe::Error("int32 value out of range: " + value);
    request.SetInteger(key, static_cast<int32_t>(n));
  } else if (type == "int64") {
    request.SetInt64(key, probe::ToInt(value, "int64 value"));
  } else if (type == "text") {
    request.SetString(key, Utf8ToUtf16(value));
  } else if (type == "bool") {
    // Only the two exact words are accepted, so "1" or "True" is an error and is not read as
    // false.
    if (value != "true" && value != "false") throw probe::Error("bool value must be true or false: " + value);
    request.SetBoolean(key, value == "true");
  } else {
    throw probe::Error("unknown value type " + type + " (int32, int64, text, bool)");
  }
}

int PipeSend(const probe::Args& args) {
  probe::NeedArgs(args, 1, "pipe-send NAME key=type:value...");
  ThxPipeMessage request;
  // The whole request is built before anything is sent, so a malformed argument stops the command
  // without contacting the pipe.
  for (size_t i = 1; i < args.size(); ++i) AddValue(request, args[i]);
  std::u16string failure;
  auto reply = SendPipeRequestTries(Utf8ToUtf16(args[0]), request, &failure);
  // An empty reply is the sign of failure, and the reason comes back separately in the failure
  // text.
  if (!reply)
    throw probe::Error("no reply from pipe \"" + args[0] + "\" after " + std::to_string(kPipeTries) +
                       " tries: " + Utf16ToUtf8(failure));
  std::printf("id: %s\n", Utf16ToUtf8(reply->ID).c_str());
  PrintValues(*reply, "");
  return 0;
}

int PackVersionCommand(const probe::Args& args) {
  probe::NeedArgs(args, 1, "packversion TEXT");
  const uint64_t packed = PackVersion(Utf8ToUtf16(args[0]));
  std::printf("packed: %" PRIu64 "\n", packed);
  // Padding to 16 digits shows all 64 bits, so a packed value of 1 prints as 0x0000000000000001.
  std::printf("hex: 0x%016" PRIX64 "\n", packed);
  return 0;
}

int LnkCommand(const probe::Args& args) {
  probe::NeedArgs(args, 1, "lnk FILE");
  const std::u16string target = ReadLinkFileTarget(Utf8ToUtf16(args[0]));
  // An empty result is treated as an error, so a printed target line always carries a path.
  if (target.empty()) throw probe::Error("no local base path in " + args[0]);
  std::printf("target: %s\n", Utf16ToUtf8(target).c_str());
  return 0;
}

// WxH+X+Y, a trailing "*" for the primary monitor, ":ID" for a device id.
platform::ThxMonitorInfo ParseMonitor(const std::string& text, int index) {
  platform::ThxMonitorInfo m;
  m.MonitorNum = index;
  std::string geometry = text;
  // The first colon ends the geometry, so an id may contain more colons, and a star after the
  // colon belongs to the id.
  if (size_t colon = geometry.find(':'); colon != std::string::npos) {
    m.DeviceID = geometry.substr(colon + 1);
    geometry.resize(colon);
  }
  if (!geometry.empty() && geometry.back() == '*') {
    m.Primary = true;
    geometry.pop_back();
  }
  // Both offsets must carry a sign, because the sign is the only thing that separates them from
  // each other and from the height. The static keeps the pattern from being compiled again for
  // each monitor.
  static const std::regex form(R"(([0-9]+)x([0-9]+)([+-][0-9]+)([+-][0-9]+))");
  std::smatch part;
  if (!std::regex_match(geometry, part, form))
    throw probe::Error("monitor not in the form WxH+X+Y[*][:ID]: " + text);
  // The bounds are 65536 for sizes and 1048576 either way for offsets, so left plus width and top
  // plus height stay far inside the range of int.
  m.Width = probe::ToIntIn(part[1], "monitor width", 1, 1 << 16);
  m.Height = probe::ToIntIn(part[2], "monitor height", 1, 1 << 16);
  m.Left = probe::ToIntIn(part[3], "monitor left", -(1 << 20), 1 << 20);
  m.Top = probe::ToIntIn(part[4], "monitor top", -(1 << 20), 1 << 20);
  m.DeviceName = "FAKE-" + std::to_string(index + 1);
  return m;
}

int MonitorsCommand(const probe::Args& args) {
  std::vector<platform::ThxMonitorInfo> layout;
  if (!args.empty()) {
    std::string list = args[0];
    size_t start = 0;
    // The loop also runs when start equals the length, so a trailing comma or an empty argument
    // yields an empty piece, which ParseMonitor rejects. The list is split before the parts are
    // parsed, so a device id cannot contain a comma.
    while (start <= list.size()) {
      size_t comma = list.find(',', start);
      // When no comma is left, the count passed to substr is huge and is cut at the end of the
      // text. The present size of the layout serves as the index, so indexes run from 0 without
      // gaps.
      layout.push_back(ParseMonitor(list.substr(start, comma - start), static_cast<int>(layout.size())));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  // The pointer is declared at function level so that the override exists until the return,
  // through all the queries below. With no argument it stays null and the real monitor list is
  // used.
  std::unique_ptr<platform::ThxMonitorListOverride> override_list;
  if (!args.empty()) override_list = std::make_unique<platform::ThxMonitorListOverride>(layout);
  const auto monitors = platform::GetMonitors();
  std::printf("index primary left top width height device_id\n");
  for (size_t i = 0; i < monitors.size(); ++i) {
    const auto& m = monitors[i];
    std::printf("%zu %d %d %d %d %d %s\n", i, m.Primary ? 1 : 0, m.Left, m.Top, m.Width, m.Height,
                m.DeviceID.empty() ? "-" : m.DeviceID.c_str());
  }
  std::printf("primary index: %d\n", ThxMonitors::PrimaryIndex());
  // The upper end is included, so two monitors give lines for 0, 1 and 2, one number more than
  // there are monitors.
  for (int n = 0; n <= static_cast<int>(monitors.size()); ++n)
    std::printf("output monitor %d: index %d\n", n, ThxMonitors::OutputMonitorToIndex(n));
  return 0;
}

int VersionCommand(const probe::Args& args) {
  TVersionInfo info;
  // On Linux this path is a link to the running executable.
  GetFileVersionInfoTexts(args.empty() ? Utf8ToUtf16("/proc/self/exe") : Utf8ToUtf16(args[0]), info);
  const std::pair<const char*, const std::u16string*> fields[] = {
      {"CompanyName", &info.CompanyName},       {"FileVersion", &info.FileVersion},
      {"LegalCopyright", &info.LegalCopyright}, {"ProductName", &info.ProductName},
      {"ProductVersion", &info.ProductVersion}, {"ProductBuild", &info.ProductBuild}};
  for (const auto& [name, value] : fields) std::printf("%s: %s\n", name, Utf16ToUtf8(*value).c_str());
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("pipe-serve", "NAME SECONDS  serve a pipe, print each request's values", PipeServe);
ZV_PROBE_COMMAND("pipe-send", "NAME key=type:value...  send one request (int32|int64|text|bool), print the reply",
                 PipeSend);
ZV_PROBE_COMMAND("packversion", "TEXT  the packed 64-bit form of a dotted version", PackVersionCommand);
ZV_PROBE_COMMAND("lnk", "FILE  the local base path stored in a shell-link file", LnkCommand);
ZV_PROBE_COMMAND("monitors", "[WxH+X+Y[*][:ID],...]  the monitor list (a given layout replaces it)",
                 MonitorsCommand);
ZV_PROBE_COMMAND("version", "[FILE]  the version block of a file (default: this program)", VersionCommand);

}  // namespace zv
