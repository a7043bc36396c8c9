// Probe subcommands for the drives: a folder's disc id, and the DVD list as
// the program keeps it, over the system's drives or those of a drive file
// the probe writes for each step of a script (the program's own drive file,
// ZV_TEST_OPTICAL_DRIVES, which it reads again each time it is replaced).
//
// DRIVES.json: {"drives": [{"node": "/dev/sr0", "name": "DVD", "label": "L",
// "mount": "/path"}], "script": [{"eject": "/dev/sr0"}, {"insert": "/dev/sr1",
// "label": "L", "mount": "/path"}, {"mount": "/dev/sr1", "path": "/path"}]}
// ("mount" of a drive, or of an insert, may be left out: not mounted).
#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "HX.DVDDiscID.h"
#include "HX.DVDList.h"
#include "HX.MsgHandler.h"
#include "HX.Sync.h"
#include "HX.SysUtils.h"
#include "Platform.MainThread.h"
#include "Platform.Ticks.h"
#include "zvprobe.h"
#include "zvprobe_drives.h"

namespace zv {
namespace {

using nlohmann::json;

// discid FOLDER: the disc id of the folder's VIDEO_TS ("0" without one).
int DiscIDCommand(const probe::Args& Args) {
  probe::NeedArgs(Args, 1, "discid FOLDER");
  std::printf("disc_id: %s\n", Utf16ToUtf8(GetDVDDiscIDOfFolder(Args[0])).c_str());
  return 0;
}

void PrintList(ThxDVDListBase& List) {
  for (const ThxDVDListItem& Item : List.Items()) {
    std::printf("drive: %s %s\n", Utf16ToUtf8(Item.Drive).c_str(), Utf16ToUtf8(Item.DisplayName).c_str());
    std::printf("id: %s\n", Utf16ToUtf8(Item.SerialNumber).c_str());
  }
  std::printf("last: %s\n", Utf16ToUtf8(List.LastDrive()).c_str());
}

std::string Text(const json& Object, const char* Key) {
  const auto Found = Object.find(Key);
  return Found != Object.end() && Found->is_string() ? Found->get<std::string>() : std::string();
}

json ReadScript(const std::string& FileName) {
  std::ifstream File(FileName);
  if (!File) throw probe::Error("cannot read " + FileName);
  try {
    return json::parse(File);
  } catch (const json::exception& E) {
    throw probe::Error(FileName + ": " + E.what());
  }
}

void ApplyStep(probe::TProbeDriveFile& Drives, const json& Step) {
  if (!Step.is_object()) throw probe::Error("a script step must be an object");
  if (Step.contains("eject"))
    Drives.EjectDisc(Text(Step, "eject"));
  else if (Step.contains("insert"))
    Drives.InsertDisc(Text(Step, "insert"), Text(Step, "label"), Text(Step, "mount"));
  else if (Step.contains("mount"))
    Drives.MountDisc(Text(Step, "mount"), Text(Step, "path"));
  else
    throw probe::Error("unknown script step: " + Step.dump());
}

// Drains the main thread's queue until a change was told or the wait ends.
void AwaitChange(int& Changes, int Before, uint64_t WaitMs) {
  const uint64_t Start = platform::MonotonicMs();
  while (Changes == Before && platform::MonotonicMs() - Start < WaitMs) platform::WaitAndCheckSynchronize(50);
  while (platform::CheckSynchronize()) {
  }
}

// drives [--fake DRIVES.json] [--watch S]: the list, then for every change
// (a script step, or what the system reports within S seconds) one
// "changed" per message and the list again.
int DrivesCommand(const probe::Args& Args) {
  std::string FakeFile;
  long long WatchSeconds = 0;
  for (size_t I = 0; I < Args.size(); ++I) {
    if (Args[I] == "--fake" && I + 1 < Args.size())
      FakeFile = Args[++I];
    else if (Args[I] == "--watch" && I + 1 < Args.size())
      WatchSeconds = probe::ToInt(Args[++I], "seconds");
    else
      throw probe::Error("usage: drives [--fake DRIVES.json] [--watch S]");
  }
  InitializeHXSync();
  InitializeHXMsgHandler();
  int Changes = 0;
  IhxMsgHandlePtr Handle = ThxMsgHandler::CreateMsgHandle([&](const IhxMsgHandleMsgPtr& Msg) {
    if (Msg->GetMsg() != kDVDListChangedMessage) return;
    ++Changes;
    std::printf("changed\n");
  });
  // The drives of the file given: the program reads them from a drive file
  // of the probe's own, written anew for each step of the script.
  std::unique_ptr<probe::TProbeDriveFile> Fake;
  json Script = json::array();
  if (!FakeFile.empty()) {
    const json Setup = ReadScript(FakeFile);
    Script = Setup.value("script", json::array());
    for (const json& Step : Script)
      if (!Step.is_object()) throw probe::Error("a script step must be an object");
    Fake = std::make_unique<probe::TProbeDriveFile>();
    for (const json& Drive : Setup.value("drives", json::array())) {
      Fake->AddDrive(Text(Drive, "node"), Text(Drive, "name"));
      if (Drive.contains("label") || Drive.contains("mount"))
        Fake->InsertDisc(Text(Drive, "node"), Text(Drive, "label"), Text(Drive, "mount"));
    }
    Fake->Write();
  }
  {
    ThxDVDListWin List;
    List.AddNotifyHandle(Handle);
    PrintList(List);
    for (const json& Step : Script) {
      const int Before = Changes;
      ApplyStep(*Fake, Step);
      Fake->Write();
      AwaitChange(Changes, Before, 5000);
      PrintList(List);
    }
    if (WatchSeconds > 0) {
      const uint64_t Start = platform::MonotonicMs(), Total = uint64_t(WatchSeconds) * 1000;
      while (platform::MonotonicMs() - Start < Total) {
        const int Before = Changes;
        AwaitChange(Changes, Before, Total - (platform::MonotonicMs() - Start));
        if (Changes != Before) PrintList(List);
      }
    }
    List.RemoveNotifyHandle(Handle);
  }
  ThxMsgHandler::RemoveHandle(Handle);
  FinalizeHXMsgHandler();
  FinalizeHXSync();
  return 0;
}

}  // namespace
}  // namespace zv

ZV_PROBE_COMMAND("discid", "FOLDER", zv::DiscIDCommand);
ZV_PROBE_COMMAND("drives", "[--fake DRIVES.json] [--watch S]", zv::DrivesCommand);
