// Probe subcommands of the helper program.
//   pick DATADIR GROUP [TYPE ROW]  the job the selection chooses for a group
//                                  (name or number) and the rows it marks;
//   run DATADIR [--request PROFILE TYPE ROW]... [--stop-after MS] [--stop-at PCT]
//       [--store URL] [--resources URL]
//                                  the program's scheduler under the
//                                  offscreen platform until no job is left;
//                                  the requests arrive together after the
//                                  first refresh (PROFILE "-" is the probe's
//                                  profile); the store and resource
//                                  addresses replace the program's; at the
//                                  end the files below the profile's
//                                  resource folder and its row locks.
//                                  PowerPoint files are imported by the
//                                  extractor the program's start-up
//                                  registers (LibreOffice Impress).
// (mp4: probe_mp4.cpp)
// DATADIR (made by "zvprobe-storage createdb") becomes the data folder of a
// private profile in DATADIR.profile/ (its resource folder is printed
// first); its libraries are copied back at the end, so that the rows can be
// read with sqlite3.
#include <QApplication>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "HX.Files.h"
#include "HX.Strings.h"
#include "HX.WebBrowser.Cloud.Shared.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.HelperStartup.h"
#include "ZV.ProgramStartup.h"
#include "ZV.ZevarinthalConnection.h"
#include "frameProcessPanel.h"
#include "main.h"
#include "zvhProcessFile.h"
#include "zvprobe.h"

namespace zv {
namespace {

void CopyLibraries(const std::string& From, const std::string& To) {
  for (int i = 0; i < kLibraryDBCount; ++i) {
    const std::string name = DatabaseFileName(i);
    if (FileExists(AddPathDelimiter(From) + name))
      CopyFileProgress(AddPathDelimiter(From) + name, AddPathDelimiter(To) + name);
  }
}

// A profile of the probe's own whose data folder holds DATADIR's libraries
// while it lives; they go back to DATADIR at the end.
class TProbeProfile {
 public:
  explicit TProbeProfile(std::string DataDir) : FDataDir(std::move(DataDir)) {
    std::unique_ptr<TzvFileMgr> mgr = TzvFileMgr::CreateQuick(7);
    mgr->SetSilentMode(true);
    mgr->SetIgnoreDBVer(true);
    // Beside DATADIR, so that the resource folder is the same in every run.
    const std::string data = ExcludeTrailingPathDelimiter(FDataDir);
    const std::string folder = data + ".profile/";
    FName = "zvprobe-helper-" + ExtractFileName(data);
    if (!TzvProfilesMgr(mgr.get()).CreateNewProfile(FName, folder + "profile/", "Main", "en_US", true) ||
        mgr->LoadProfileByName(FName) != 0)
      throw probe::Error("cannot make the probe's profile");
    FDataPath = mgr->DataPath();
    ForceDirectories(FDataPath);
    CopyLibraries(FDataDir, FDataPath);
    std::printf("resources: %s\n", mgr->ResourceRoot().c_str());
    std::fflush(stdout);
  }
  ~TProbeProfile() {
    CopyLibraries(FDataPath, FDataDir);
    std::unique_ptr<TzvFileMgr> mgr = TzvFileMgr::CreateQuick(7);
    TzvProfilesMgr(mgr.get()).DeleteProfileByName(FName);
  }
  const std::string& Name() const { return FName; }
  // The files below the profile's resource folder and its row locks.
  void PrintFiles() const {
    std::unique_ptr<TzvFileMgr> mgr = Open();
    std::error_code ec;
    const std::string root = mgr->ResourceRoot();
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (it->is_regular_file(ec)) std::printf("library file: %s\n", it->path().lexically_relative(root).c_str());
    int locks = 0;
    for (auto it = std::filesystem::directory_iterator(mgr->SharedDataLocksPath(), ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
      if (it->path().filename().string().rfind("zvh.", 0) == 0) ++locks;
    std::printf("row locks: %d\n", locks);
  }
  std::unique_ptr<TzvFileMgr> Open() const {
    std::unique_ptr<TzvFileMgr> mgr = TzvFileMgr::CreateQuick(7);
    mgr->SetSilentMode(true);
    mgr->SetIgnoreDBVer(true);
    if (mgr->LoadProfileByName(FName) != 0) throw probe::Error("cannot load the probe's profile");
    return mgr;
  }

 private:
  std::string FDataDir, FName, FDataPath;
};

TzvhProcessGroup ParseGroup(const std::string& Text) {
  for (int g = 0; g < kProcessGroupCount; ++g)
    if (Text == ProcessGroupName(static_cast<TzvhProcessGroup>(g)) || Text == std::to_string(g))
      return static_cast<TzvhProcessGroup>(g);
  throw probe::Error("unknown group " + Text + " (pgPriority, pgPriority2, pgCloud, pgIdle or 0..5)");
}

void PrintPickEvent(const TzvhPickEvent& Event) {
  const std::string table = Utf16ToUtf8(Event.Table);
  switch (Event.Kind) {
    case TzvhPickEvent::Marked:
      std::printf("marked: %s %lld error_no=%d\n", table.c_str(), static_cast<long long>(Event.RowID), Event.ErrorNo);
      break;
    case TzvhPickEvent::Reused:
      std::printf("reused: %s %lld\n", table.c_str(), static_cast<long long>(Event.RowID));
      break;
    case TzvhPickEvent::Skipped:
      std::printf("skipped: %s %lld (%s)\n", table.c_str(), static_cast<long long>(Event.RowID), Event.Text.c_str());
      break;
    case TzvhPickEvent::Chosen:
      std::printf("job: %s %lld %s\n", table.c_str(), static_cast<long long>(Event.RowID), Event.Text.c_str());
      break;
  }
  std::fflush(stdout);
}

int PickCommand(const probe::Args& args) {
  probe::NeedArgs(args, 2, "pick DATADIR GROUP [TYPE ROW]");
  const TzvhProcessGroup group = ParseGroup(args[1]);
  const auto type = static_cast<ThxPresentationType>(args.size() > 2 ? probe::ToInt(args[2], "type") : 0);
  const int64_t row = args.size() > 3 ? probe::ToInt(args[3], "row") : 0;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Under the program's own start-up (its registrations load profiles), stopped.
  static char arg0[] = "zvprobe-helper";
  char* argv[] = {arg0, nullptr};
  return RunHelperProgram(1, argv, false, [&](TForm_ZevarinthalHelper&) {
    {
      TProbeProfile profile(args[0]);
      std::unique_ptr<TzvFileMgr> mgr = profile.Open();
      SetPickObserver(PrintPickEvent);
      TzvhProcessPtr job = TzvhProcessFile::CreateNewProcess(*mgr, group, row, type);
      SetPickObserver(nullptr);
      if (!job) std::printf("job: none\n");
    }
    QTimer::singleShot(0, [] { QApplication::quit(); });
  });
}

struct TRequest {
  std::string Profile;
  int Type = 0;
  int64_t Row = 0;
};

int RunCommand(const probe::Args& args) {
  probe::NeedArgs(args, 1, "run DATADIR [--request PROFILE TYPE ROW]... [--stop-after MS] [--stop-at PCT]");
  std::vector<TRequest> requests;
  int stopAfter = 0, stopAt = 0;
  std::string store, resources;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--request" && i + 3 < args.size()) {
      requests.push_back(
          {args[i + 1], probe::ToInt<int>(args[i + 2], "type"), probe::ToInt(args[i + 3], "row")});
      i += 3;
    } else if (args[i] == "--stop-after" && i + 1 < args.size()) {
      stopAfter = probe::ToInt<int>(args[++i], "milliseconds");
    } else if (args[i] == "--stop-at" && i + 1 < args.size()) {
      stopAt = probe::ToInt<int>(args[++i], "percent");
    } else if (args[i] == "--store" && i + 1 < args.size()) {
      store = args[++i];
    } else if (args[i] == "--resources" && i + 1 < args.size()) {
      resources = args[++i];
    } else {
      throw probe::Error("unknown argument " + args[i]);
    }
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  std::unique_ptr<TProbeProfile> profile;
  int refreshes = 0;
  const auto started = std::chrono::steady_clock::now();
  auto elapsed = [&] {
    return static_cast<long long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count());
  };
  // The probe's profile is made once the program's services stand.
  static char arg0[] = "zvprobe-helper";
  char* argv[] = {arg0, nullptr};
  const int code = RunHelperProgram(1, argv, true, [&](TForm_ZevarinthalHelper& Form) {
    profile = std::make_unique<TProbeProfile>(args[0]);
    if (!store.empty()) {
      TzvCloudEndpoints endpoints = CloudEndpoints();
      endpoints.StoreBaseURL = Utf8ToUtf16(store);
      SetCloudEndpoints(endpoints);
    }
    if (!resources.empty()) SetWebResourceBaseURL(resources);
    SetPickObserver([](const TzvhPickEvent& Event) {
      if (Event.Kind != TzvhPickEvent::Chosen && Event.Kind != TzvhPickEvent::Skipped) PrintPickEvent(Event);
    });
    Form.OnJobStarted = [](TzvhBaseProcess& Job) {
      std::printf("started: %s %s row=%lld\n", ProcessGroupName(Job.Group()), Job.KindName().c_str(),
                  static_cast<long long>(Job.RowID()));
      std::fflush(stdout);
    };
    Form.OnRefreshing = [&](const std::u16string& Profile, ThxPresentationType Type, int64_t Row) {
      ++refreshes;
      std::printf("refresh %d: profile=%s type=%d row=%lld\n", refreshes,
                  Utf16ToUtf8(Profile) == profile->Name() ? "probe" : Utf16ToUtf8(Profile).c_str(),
                  static_cast<int>(Type), static_cast<long long>(Row));
      for (TFrame_ProcessPanel* panel : Form.Panels())
        if (panel->Complete() && panel->Process())
          std::printf("outcome: %s row=%lld result=%d text=%s\n", panel->Process()->KindName().c_str(),
                      static_cast<long long>(panel->Process()->RowID()), panel->Process()->Result(),
                      Utf16ToUtf8(panel->PanelStatus()->Values().Label1).c_str());
      std::fflush(stdout);
    };
    Form.OnRefreshed = [&Form, &requests, &profile, &refreshes, sent = false]() mutable {
      if (!sent) {
        // Together, before the window handles the refresh they ask for.
        sent = true;
        for (const TRequest& request : requests)
          Form.HelperDataChange(Utf8ToUtf16(request.Profile == "-" ? profile->Name() : request.Profile),
                                request.Type, request.Row);
        if (!requests.empty()) return;
      }
      if (Form.Panels().empty()) {
        std::printf("idle\n");
        QApplication::quit();
      }
    };
    auto stopNow = [&Form, &elapsed](const char* why) {
      const long long at = elapsed();
      Form.Stop();
      std::printf("stopped: %s at %lld ms, in %lld ms\n", why, at, elapsed() - at);
      QApplication::quit();
    };
    if (stopAfter > 0) QTimer::singleShot(stopAfter, &Form, [stopNow] { stopNow("--stop-after"); });
    if (stopAt > 0) {
      auto* poll = new QTimer(&Form);
      QObject::connect(poll, &QTimer::timeout, &Form, [&Form, stopAt, stopNow, poll] {
        for (TFrame_ProcessPanel* panel : Form.Panels())
          if (panel->PanelStatus()->Values().Progress >= stopAt) {
            poll->stop();
            stopNow("--stop-at");
            return;
          }
      });
      poll->start(20);
    }
  });
  SetPickObserver(nullptr);
  std::printf("refreshes: %d\n", refreshes);
  if (profile) profile->PrintFiles();
  profile.reset();
  return code;
}

ZV_PROBE_COMMAND("pick", "DATADIR GROUP [TYPE ROW]", PickCommand);
ZV_PROBE_COMMAND("run",
                 "DATADIR [--request PROFILE TYPE ROW]... [--stop-after MS] [--stop-at PCT] [--store URL] "
                 "[--resources URL]",
                 RunCommand);

}  // namespace
}  // namespace zv
