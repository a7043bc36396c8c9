// Probe subcommand "parserlib": the parser library binding over an
// extensions folder, in the program as its entry starts it (the program's
// web file updater registered by its start-up list), with an optional
// update from a folder that mirrors the update server, served by a small
// web server of the probe's own on 127.0.0.1. Without one the update server
// is a closed local port: a probe never reaches the internet.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "HX.Digest.h"
#include "HX.LogList.h"
#include "HX.Strings.h"
#include "HX.Thread.h"
#include "ZV.FileMgr.h"
#include "ZV.SongSelectParser2.h"
#include "zvprobe.h"
#include "zvprobe_program.h"
#include "zvprobe_webserver.h"

namespace zv {
namespace {

// Where the updates come from without a mirror: nobody listens there.
constexpr char kNoServerURL[] = "http://127.0.0.1:9/";

const char* UpdateName(TzvParserLibUpdate Result) {
  switch (Result) {
    case TzvParserLibUpdate::None:
      return "none";
    case TzvParserLibUpdate::NoUpdater:
      return "no-updater";
    case TzvParserLibUpdate::NothingNew:
      return "nothing-new";
    case TzvParserLibUpdate::Skipped:
      return "skipped";
    case TzvParserLibUpdate::Installed:
      return "installed";
    case TzvParserLibUpdate::InstallFailed:
      return "install-failed";
  }
  return "?";
}

// Runs the main thread's queue until the update has ended.
void WaitForUpdate() {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!ThxSongSelectParserLib::UpdateFinished()) {
    if (std::chrono::steady_clock::now() > give_up) throw probe::Error("the update did not end within 60 s");
    ThxThread::CheckSynchronize(200);
  }
}

// The loader's lines joined by "; ".
std::string OneLine(const std::string& Text) {
  std::string line;
  size_t start = 0;
  while (start <= Text.size()) {
    size_t end = Text.find('\n', start);
    if (end == std::string::npos) end = Text.size();
    const std::string part = Utf16ToUtf8(Trim(Utf8ToUtf16(Text.substr(start, end - start))));
    if (!part.empty()) line += (line.empty() ? "" : "; ") + part;
    start = end + 1;
  }
  return line;
}

void PrintLog() {
  ThxLogList* log = GlobalLogList();
  if (!log) return;
  const std::u16string text = log->GetText();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(u"\r\n", start);
    if (end == std::u16string::npos) end = text.size();
    const std::u16string line = text.substr(start, end - start);
    if (line.rfind(u"SongSelectParser: ", 0) == 0) std::printf("log: %s\n", Utf16ToUtf8(line.substr(18)).c_str());
    start = end + 2;
  }
}

int ParserLibCommand(const probe::Args& arguments) {
  probe::Args args;
  bool hold = false;
  std::string server;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--hold") {
      hold = true;
    } else if (arguments[i] == "--update") {
      if (i + 1 >= arguments.size()) throw probe::Error("missing value after --update");
      server = arguments[++i];
    } else {
      args.push_back(arguments[i]);
    }
  }
  probe::NeedArgs(args, 1, "DIR [--hold] [--update SERVERDIR]");
  if (args.size() > 1) throw probe::Error("unexpected argument: " + args[1]);
  std::error_code ec;
  if (!std::filesystem::is_directory(args[0], ec)) throw probe::Error("no folder " + args[0]);
  const std::string folder = std::filesystem::absolute(args[0]).lexically_normal().string();

  if (!server.empty() && !std::filesystem::is_directory(server, ec)) throw probe::Error("no folder " + server);

  probe::TProgram program;
  std::unique_ptr<probe::TProbeWebServer> mirror;
  if (server.empty()) {
    SetWebResourceBaseURL(kNoServerURL);
  } else {
    mirror = std::make_unique<probe::TProbeWebServer>();
    mirror->ServeFolder(std::filesystem::absolute(server).string(), "");
    SetWebResourceBaseURL(mirror->URL("/"));
  }
  ThxSongSelectParserLib::SetExtensionsFolder(folder);
  const bool loaded = ThxSongSelectParserLib::SongSelectParserAvailable();
  std::printf("loaded: %d\n", loaded ? 1 : 0);
  std::printf("load_error: %s\n", OneLine(ThxSongSelectParserLib::LoadError()).c_str());
  std::printf("script_chars: %zu\n", ThxSongSelectParserLib::GetSongSelectParserScript().size());
  std::printf("label: %s\n", Utf16ToUtf8(ThxSongSelectParserLib::GetLabel(u"chorus 2")).c_str());
  ThxParsedSongDataPtr held;
  if (hold) held = ThxSongSelectParserLib::DoSongSelectJSResultParseData(u"{\"LyricGrabSuccess\":true}");
  std::printf("objects: %lld\n", static_cast<long long>(ThxSongSelectParserLib::GetDLLDataInstanceCount()));

  WaitForUpdate();
  std::printf("update: %s\n", UpdateName(ThxSongSelectParserLib::UpdateResult()));
  std::printf("loaded_after_update: %d\n", ThxSongSelectParserLib::Loaded() ? 1 : 0);
  std::printf("script_after_update: %s\n", Utf16ToUtf8(ThxSongSelectParserLib::GetSongSelectParserScript()).c_str());
  try {
    if (!ThxSongSelectParserLib::Loaded()) throw probe::Error("not loaded");
    ThxSongSelectParserLib::UnLoadDependencies();
    std::printf("unload: %s\n", ThxSongSelectParserLib::LoadError().c_str());
  } catch (const std::exception& e) {
    std::printf("unload: %s\n", e.what());
  }
  held.reset();
  std::printf("objects_after_release: %lld\n",
              static_cast<long long>(ThxSongSelectParserLib::GetDLLDataInstanceCount()));
  PrintLog();
  const std::string installed = folder + "/" + kParserLibFileName;
  std::u16string digest;
  if (HashFile(hkSHA256, Utf8ToUtf16(installed), digest))
    std::printf("installed_sha256: %s\n", Utf16ToUtf8(digest).c_str());
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("parserlib", "DIR [--hold] [--update SERVERDIR]", ParserLibCommand);

}  // namespace zv
