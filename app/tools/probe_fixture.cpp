// zvprobe-app fixture: a home folder holding a data profile with songs, a
// schedule of them and the output settings, ready for the program to be
// started on (HOME=HOME zevarinthal ProfileName=NAME). Each song is titled
// by its file name without extension; with --web the schedule ends with a
// web page item titled "web-page" showing URL; --media copies pictures,
// videos and sounds into the profile's media folders (by extension), where
// the program's library scanner finds them at its first start; --bible
// copies Bible translation files (.zvb) into the folder the program's
// translation list reads. The library and the
// schedule are made by the storage and library probes beside this one, the
// settings through the program's settings store.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "HX.Files.h"
#include "HX.Strings.h"
#include "Platform.Process.h"
#include "ZV.ConvertSettingsBase.h"
#include "ZV.DatabaseCheck.h"
#include "ZV.DemoDownloadHelper.h"
#include "ZV.FileMgr.h"
#include "ZV.Options.h"
#include "ZV.PresentationsShared.h"
#include "zvprobe.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "fixture HOME NAME RTF... --schedule FILE --output-monitor N [--mode M] [--show-live] [--web URL] "
    "[--media FILE...] [--bible FILE...]";

struct TFixtureArgs {
  std::string Home, Name, Schedule;
  std::string Data;  // the profile's library folder
  std::string WebURL;
  std::vector<std::string> Songs, Media, Bibles;
  int OutputMonitor = 0;
  int Mode = -1;
  bool ShowLive = false;
};

TFixtureArgs ParseArgs(const zv::probe::Args& args) {
  TFixtureArgs a;
  std::vector<std::string> plain;
  bool monitorGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--schedule" && hasValue) {
      a.Schedule = args[++i];
    } else if (arg == "--output-monitor" && hasValue) {
      a.OutputMonitor = zv::probe::ToInt<int>(args[++i], "output monitor");
      monitorGiven = true;
    } else if (arg == "--mode" && hasValue) {
      a.Mode = zv::probe::ToInt<int>(args[++i], "mode");
      if (a.Mode < 0 || a.Mode > 3) throw zv::probe::Error("mode must be 0 to 3: " + args[i]);
    } else if (arg == "--web" && hasValue) {
      a.WebURL = args[++i];
      if (a.WebURL.empty() || a.WebURL.find_first_of(" \t") != std::string::npos)
        throw zv::probe::Error("the web page's URL must be one word: " + a.WebURL);
    } else if (arg == "--media" || arg == "--bible") {
      // Every following plain word is a media or a Bible file.
      std::vector<std::string>& files = arg == "--media" ? a.Media : a.Bibles;
      while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
        if (!fs::is_regular_file(args[++i]))
          throw zv::probe::Error("no such " + arg.substr(2) + " file: " + args[i]);
        files.push_back(fs::absolute(args[i]).string());
      }
    } else if (arg == "--show-live") {
      a.ShowLive = true;
    } else if (arg.rfind("--", 0) == 0) {
      throw zv::probe::Error(std::string("unknown or incomplete option: ") + arg + "\nusage: " + kUsage);
    } else {
      plain.push_back(arg);
    }
  }
  if (plain.size() < 3 || a.Schedule.empty() || !monitorGiven)
    throw zv::probe::Error(std::string("usage: ") + kUsage);
  a.Home = fs::absolute(plain[0]).string();
  a.Name = plain[1];
  for (size_t i = 2; i < plain.size(); ++i) {
    if (!fs::is_regular_file(plain[i])) throw zv::probe::Error("no such song file: " + plain[i]);
    a.Songs.push_back(fs::absolute(plain[i]).string());
  }
  a.Schedule = fs::absolute(a.Schedule).string();
  a.Data = a.Home + "/profiles/" + a.Name + "/";
  return a;
}

// A probe beside this one, with its output kept out of ours.
void RunProbe(const std::string& Probe, std::vector<std::string> Args) {
  const std::string program = (fs::read_symlink("/proc/self/exe").parent_path() / Probe).string();
  Args.insert(Args.begin(), program);
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
  dup2(quiet, STDOUT_FILENO);
  std::string error;
  const pid_t pid = zv::platform::SpawnProcess(Args, {}, error);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  close(quiet);
  if (pid < 0) throw zv::probe::Error("cannot start " + program + ": " + error);
  int code = -1;
  zv::platform::WaitProcess(pid, -1, code);
  if (code != 0) {
    std::string line;
    for (size_t i = 1; i < Args.size(); ++i) line += " " + Args[i];
    throw zv::probe::Error(Probe + line + ": exit " + std::to_string(code));
  }
}

// Everything the fixture makes stays below HOME: the user's folders and,
// unless the caller named one, the computer-wide folder (the profile list
// and the computer settings), so that no other profile or setting of the
// machine is touched. The program must be started with the same two.
void UseHome(const std::string& Home) {
  if (fs::exists(Home) && !fs::is_empty(Home)) throw zv::probe::Error("HOME must be new or empty: " + Home);
  fs::create_directories(Home);
  setenv("HOME", Home.c_str(), 1);
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
    unsetenv(name);
  const char* common = std::getenv("ZV_COMMON_APPDATA");
  if (!common || !*common) {
    fs::create_directories(Home + "/common");
    setenv("ZV_COMMON_APPDATA", (Home + "/common").c_str(), 1);
  }
}

// The profile's folder for a media file by its extension.
std::string MediaFolder(const std::string& File) {
  std::u16string ext = zv::Utf8ToUtf16(fs::path(File).extension().string());
  for (char16_t& c : ext)
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
  const auto has = [&](const std::vector<std::u16string>& List) {
    return std::find(List.begin(), List.end(), ext) != List.end();
  };
  if (has(zv::ImageExtensions())) return "Resources/Images";
  if (has(zv::VideoExtensions())) return "Resources/Videos";
  if (has(zv::AudioExtensions())) return "Resources/Audio";
  throw zv::probe::Error("not a picture, video or sound: " + File);
}

void CopyMedia(const TFixtureArgs& A) {
  for (const std::string& file : A.Media) {
    const fs::path folder = fs::path(A.Data) / MediaFolder(file);
    fs::create_directories(folder);
    fs::copy_file(file, folder / fs::path(file).filename(), fs::copy_options::overwrite_existing);
  }
}

// The translations go where the program's translation list reads them.
void CopyBibles(const TFixtureArgs& A) {
  if (A.Bibles.empty()) return;
  const std::string folder = zv::FileMgr().BiblePluginsPath();
  if (folder.empty()) throw zv::probe::Error("no Bible folder for this home");
  fs::create_directories(folder);
  for (const std::string& file : A.Bibles)
    fs::copy_file(file, fs::path(folder) / fs::path(file).filename(), fs::copy_options::overwrite_existing);
}

void WriteSettings(const TFixtureArgs& A) {
  zv::RegisterSettingsConversion();
  // The storage probe answers success also for a name it refused.
  const zv::TzvProfileRec made = zv::TzvProfilesMgr(&zv::FileMgr()).GetProfileDataByName(A.Name);
  if (made.DataInstPath != A.Data) throw zv::probe::Error("the profile " + A.Name + " was not made");
  zv::TzvOptions& options = zv::GlobalOptions();
  options.ComputerSettings()
      ->Field(u"Live_Output_Monitor", u"Monitor_Number", zv::dtInt, true)
      ->SetAsInteger(A.OutputMonitor);
  // Written either way: the setting is on unless stored off.
  options.UserSettings()
      ->Field(u"User_Settings", u"Show_Live_On_Startup", zv::dtBoolean, true)
      ->SetAsBoolean(A.ShowLive);
  if (A.Mode >= 0)
    options.UserSettings()->Field(u"User_Settings", u"InterfaceMode", zv::dtInt, true)->SetAsInteger(A.Mode);
  options.SaveOptions(options);
  zv::FinalizeGlobalOptions();
  zv::FinalizeFileMgr();
  zv::RegisterConvertSettings(nullptr);
}

int Fixture(const zv::probe::Args& args) {
  const TFixtureArgs a = ParseArgs(args);
  UseHome(a.Home);
  {
    // The storage probe would keep the profile list as it is and still
    // answer success; say why instead of failing later.
    zv::RegisterSettingsConversion();
    if (zv::TzvProfilesMgr(&zv::FileMgr()).ProfileExistsByName(a.Name))
      throw zv::probe::Error("a profile named " + a.Name + " is already listed in " +
                             std::string(std::getenv("ZV_COMMON_APPDATA")) + " (give the fixture a new one)");
  }
  RunProbe("zvprobe-storage", {"profile", "create", a.Name, a.Data, a.Name});
  // The library goes where the program reads it: the profile's data
  // folder of this version, made (with its version mark) by the program's
  // own data check, as a first start would.
  std::string data;
  {
    zv::TzvProfile profile(&zv::FileMgr());
    if (profile.LoadByName(a.Name) != 0) throw zv::probe::Error("the profile " + a.Name + " does not load");
    if (!zv::CheckDatabaseForProfile(zv::FileMgr(), profile))
      throw zv::probe::Error("the profile's library could not be made: " + profile.DataPath());
    data = profile.DataPath();
    // Answered as a user who declined the demo content: a first start would
    // otherwise open its offer, a modal dialog nobody here answers.
    zv::WriteDemoPackageStatus(zv::AddPathDelimiter(data) + zv::DatabaseFileName(zv::ldbPackages),
                               zv::ddhsNotInstalled, zv::kDemoPackageRowID, zv::NowSafe());
  }
  std::vector<std::string> titles;
  for (const std::string& song : a.Songs) {
    // The schedule script splits its words at blanks.
    const std::string title = fs::path(song).stem().string();
    if (title.find_first_of(" \t") != std::string::npos)
      throw zv::probe::Error("a song's file name is its title and must not hold blanks: " + song);
    RunProbe("zvprobe-storage", {"addsong", data, title, "", song});
    titles.push_back(title);
  }
  const std::string script = a.Home + "/fixture-schedule.txt";
  {
    std::ofstream out(script);
    out << "build " << a.Schedule << " " << data;
    for (const std::string& title : titles) out << " " << title;
    if (!a.WebURL.empty()) out << " --web web-page " << a.WebURL;
    out << "\n";
    if (!out) throw zv::probe::Error("cannot write " + script);
  }
  RunProbe("zvprobe-libraries", {"schedule-file", script});
  if (!fs::is_regular_file(a.Schedule)) throw zv::probe::Error("the schedule was not written: " + a.Schedule);
  CopyMedia(a);
  CopyBibles(a);
  WriteSettings(a);
  std::printf("env: HOME=%s ZV_COMMON_APPDATA=%s\n", a.Home.c_str(), std::getenv("ZV_COMMON_APPDATA"));
  std::printf("home: %s\nprofile: %s\ndata: %s\nsongs: %zu\nschedule: %s\noutput_monitor: %d\n",
              a.Home.c_str(), a.Name.c_str(), data.c_str(), titles.size(), a.Schedule.c_str(),
              a.OutputMonitor);
  if (a.Mode >= 0) std::printf("mode: %d\n", a.Mode);
  if (!a.WebURL.empty()) std::printf("web: %s\n", a.WebURL.c_str());
  std::printf("show_live: %s\n", a.ShowLive ? "true" : "false");
  if (!a.Media.empty()) std::printf("media: %zu\n", a.Media.size());
  if (!a.Bibles.empty()) std::printf("bibles: %zu\n", a.Bibles.size());
  return 0;
}

ZV_PROBE_COMMAND("fixture",
                 "HOME NAME RTF... --schedule FILE --output-monitor N [--mode M] [--show-live] [--web URL] "
                 "[--media FILE...] [--bible FILE...]",
                 Fixture);

}  // namespace
