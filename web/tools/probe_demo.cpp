// zvprobe-web demo: installs or removes the demo content in the profile
// "demo" of a home folder (made with its library databases on first use),
// as the demo data dialog does, and prints the progress lines, the job's
// error, abort flag and message, the stored status and the library counts.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "../../storage/tests/token_rows_double.h"
#include "../tests/zv_demo_package.h"
#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.Thread.h"
#include "ZV.DBSchemas.h"
#include "../ZV.DemoDownloadHelper.h"
#include "ZV.FileBuilder6.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.ProfileDB.h"
#include "ZV.ShowStartup.h"
#include "zvprobe.h"
#include "zvprobe_web.h"

extern char** environ;

namespace zv::probe {
namespace {

constexpr char kUsage[] =
    "demo HOME install|remove [--package FILE] [--server URL] [--abort-at PCT] [--lock-elsewhere]";
constexpr char kProfile[] = "demo";
// How long another process holds the profile: past the job's 2000 ms wait.
constexpr char kElsewhereHoldSeconds[] = "5";

// The known folders of HOME, as a private home has them.
void UseHome(const std::string& Home) {
  const std::string home = ExcludeTrailingPathDelimiter(Home);
  const std::pair<const char*, const char*> folders[] = {
      {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"},       {"XDG_CACHE_HOME", "cache"},
      {"XDG_STATE_HOME", "state"},   {"XDG_RUNTIME_DIR", "runtime"},  {"ZV_COMMON_APPDATA", "common"},
      {"ZV_COMMON_DOCUMENTS", "shared"}};
  ::setenv("HOME", home.c_str(), 1);
  for (const auto& [name, sub] : folders) {
    const std::string folder = home + "/" + sub;
    ForceDirectories(folder);
    ::setenv(name, folder.c_str(), 1);
  }
  ::chmod((home + "/runtime").c_str(), 0700);
}

// zvprobe-storage holding the profile's exclusive lock until it is killed.
class TLockElsewhere {
 public:
  TLockElsewhere() {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    std::vector<std::string> argv{self + "/zvprobe-storage", "lock", kProfile, "exclusive", "--hold",
                                  kElsewhereHoldSeconds};
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw Error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    const int rc = ::posix_spawn(&FPid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
      ::close(fds[0]);
      throw Error("cannot start " + argv[0]);
    }
    // Wait for its "holding:" line: the lock is held from then on.
    std::string out;
    char buf[256];
    while (out.find("holding:") == std::string::npos) {
      pollfd p{fds[0], POLLIN, 0};
      if (::poll(&p, 1, 20000) <= 0) break;
      const ssize_t n = ::read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, size_t(n));
    }
    ::close(fds[0]);
    if (out.find("result: true") == std::string::npos) throw Error("the other process did not get the lock");
    std::printf("locked elsewhere: %d\n", int(FPid));
  }
  ~TLockElsewhere() {
    ::kill(FPid, SIGKILL);
    int status = 0;
    ::waitpid(FPid, &status, 0);
  }

 private:
  pid_t FPid = -1;
};

// The probe makes no poster frames; it shows which ones a removal drops.
class TPrintedPosterFrames : public IhxPosterFrameCache {
 public:
  void DeletePosterFrame(const std::u16string& UID) override {
    std::printf("poster frame deleted: %s\n", Utf16ToUtf8(UID).c_str());
  }
};

// -1 for a library that is missing or cannot be read.
long long Count(const std::string& File, const char16_t* Query) {
  if (!FileExists(File)) return -1;
  try {
    ThxSQLDB db(File, u"", true);
    return db.ExecSQLResultInt(Query);
  } catch (const std::exception&) {
    return -1;
  }
}

int Demo(const Args& In) {
  Args a = In;
  const std::string package = TakeOption(a, "--package");
  // The web resources' address the package is fetched from (none given and
  // no package: the server is not known, as after an offline start).
  const std::string server = TakeOption(a, "--server");
  const std::string abort_text = TakeOption(a, "--abort-at");
  const bool elsewhere = TakeFlag(a, "--lock-elsewhere");
  NeedArgs(a, 2, kUsage);
  if (a.size() > 2) throw Error("unexpected argument " + a[2] + ": " + kUsage);
  const bool install = a[1] == "install";
  if (!install && a[1] != "remove") throw Error("install or remove, not " + a[1]);
  const int abort_at = abort_text.empty() ? -1 : ToInt<int>(abort_text, "PCT");

  UseHome(a[0]);
  // The services up to library storage, as the program's start-up makes
  // them: presentations are read and written through the loader.
  ScratchFolder scratch("zvprobe-demo");
  ThxShowStartup show({scratch.Make("transitions"), std::string()});
  // The presentations' token rows carried from the package to the library,
  // standing in for the live output's token stores.
  test::TokenRowsDouble tokens;
  // An empty "BLANK" theme standing in for the main window's default themes.
  ThxPresentation blank(ptPresentationTheme);
  blank.SetUID(u"BLANK");
  blank.SetRevUID(u"BLANK");
  RegisterDefaultThemeLookup([&blank](ThxPresentationType) { return &blank; });
  struct TUnregister {
    ~TUnregister() { RegisterDefaultThemeLookup({}); }
  } unregister_themes;
  RegisterConvertSettings([](TzvFileMgr&) {});
  std::unique_ptr<TzvFileMgr> mgr = TzvFileMgr::CreateQuick(7);
  mgr->SetSilentMode(true);
  mgr->SetIgnoreDBVer(true);
  if (mgr->LoadProfileByName(kProfile) != 0) {
    if (!TzvProfilesMgr(mgr.get()).CreateNewProfile(kProfile, AddPathDelimiter(a[0]) + "profile/", "Main", "en_US",
                                                    true) ||
        mgr->LoadProfileByName(kProfile) != 0)
      throw Error("cannot make the profile " + std::string(kProfile));
  }
  test::CreateProfileLibraries(*mgr);
  if (!package.empty()) {
    if (!FileExists(package)) throw Error("no package " + package);
    ForceDirectories(ExtractFilePath(mgr->DemoPackageFileName()));
    if (!CopyFileProgress(package, mgr->DemoPackageFileName())) throw Error("cannot copy " + package);
    // The given file is what gets installed: the refresh asks a closed
    // loopback port and keeps the file as it is.
    SetWebResourceBaseURL("http://127.0.0.1:9/");
  }
  if (!server.empty()) SetWebResourceBaseURL(server);
  // The program holds its use lock while it runs; another program holding
  // the profile exclusively would have kept it from taking one.
  std::unique_ptr<TLockElsewhere> other;
  if (elsewhere)
    other = std::make_unique<TLockElsewhere>();
  else
    mgr->ActiveProfile()->LockDB(pltUseLock);

  RegisterPosterFrameCache(std::make_shared<TPrintedPosterFrames>());
  ThxFileBuilder6 builder;
  // As the main window binds the program's scanner.
  TzvFileMgr* m = mgr.get();
  builder.SetOnAbsolutePathToRelativePath([m](const std::string& p) { return m->AbsolutePathToRelativePath(p); });
  builder.SetOnRelativePathToAbsolutePath([m](const std::string& p) { return m->RelativePathToAbsolutePath(p); });
  builder.SetOnDataChanged([](const std::u16string&, int32_t, int64_t) {});
  builder.ResetBuilder(*mgr, {});
  ThxDemoDownloadHelperSetup setup;
  setup.FileMgr = mgr.get();
  setup.FileBuilder = &builder;
  auto helper = std::make_shared<ThxDemoDownloadHelper>(setup);
  bool done = false;
  int last_progress = -2;
  std::u16string last_message;
  helper->OnProgress = [&] {
    const int progress = helper->Progress();
    const std::u16string message = helper->ProgressMsg();
    if (progress == last_progress && message == last_message) return;
    last_progress = progress;
    last_message = message;
    std::printf("progress: %d %s\n", progress, Utf16ToUtf8(message).c_str());
  };
  helper->OnDone = [&] {
    std::printf("done\n");
    done = true;
  };
  if (abort_at >= 0) {
    ThxDemoDownloadHelper* raw = helper.get();
    helper->SetOnJobProgress([raw, abort_at](int Progress) {
      if (Progress >= abort_at) raw->AbortInstall();
    });
  }
  if (install)
    helper->Install();
  else
    helper->UnInstall();
  while (!done) ThxThread::CheckSynchronize(100);
  other.reset();

  std::printf("error: %d\n", helper->Error());
  std::printf("aborted: %d\n", helper->Aborted() ? 1 : 0);
  std::printf("message: %s\n", Utf16ToUtf8(helper->ProgressMsg()).c_str());
  TDateTime remind = 0;
  std::printf("status: %s\n", DemoStatusName(helper->GetStatus(remind)));
  const std::string data = mgr->DataPath();
  std::printf("songs: %lld\n", Count(data + DatabaseFileName(ldbSongs), u"SELECT Count(*) FROM song"));
  std::printf("words: %lld\n", Count(data + DatabaseFileName(ldbSongWords), u"SELECT Count(*) FROM word"));
  std::printf("media: %lld\n", Count(data + DatabaseFileName(ldbMedia), u"SELECT Count(*) FROM media"));
  std::printf("presentations: %lld\n",
              Count(data + DatabaseFileName(ldbPresentations), u"SELECT Count(*) FROM file_item"));
  std::printf("themes: %lld\n", Count(data + DatabaseFileName(ldbThemes), u"SELECT Count(*) FROM file_item"));
  std::printf("resources: %s\n", mgr->ResourceRoot().c_str());
  std::printf("data: %s\n", data.c_str());
  helper.reset();
  builder.ResetThread();
  mgr->ActiveProfile()->UnLockDB();
  RegisterPosterFrameCache(nullptr);
  RegisterConvertSettings(nullptr);
  return 0;
}

ZV_PROBE_COMMAND("demo", kUsage, Demo);

}  // namespace
}  // namespace zv::probe
