// zvprobe-web demo: installs or removes the demo content in the profile
// "demo" of a home folder (made on first use) with the helper the program
// registers, as the demo data dialog does, in the program as its entry
// starts it with that profile (its load makes the libraries, the main window
// binds the library scanner), and prints the progress lines, the job's error,
// abort flag and message, the stored status and the library counts.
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

#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.DBSchemas.h"
#include "../ZV.DemoDownloadHelper.h"
#include "ZV.FileBuilder6.h"
#include "ZV.FileMgr.h"
#include "ZV.ProfileDB.h"
#include "zvprobe.h"
#include "zvprobe_boxes.h"
#include "zvprobe_program.h"
#include "zvprobe_web.h"

extern char** environ;

namespace zv::probe {
namespace {

constexpr char kUsage[] =
    "demo HOME install|remove [--package FILE] [--server URL] [--abort-at PCT] [--lock-elsewhere]";
constexpr char kProfile[] = "demo";
// How long another process holds the profile: past the job's 2000 ms wait.
constexpr char kElsewhereHoldSeconds[] = "5";

// zvprobe-storage holding a use lock of the profile until it is killed, as
// another program on the same profile holds one.
class TLockElsewhere {
 public:
  TLockElsewhere() {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    std::vector<std::string> argv{self + "/zvprobe-storage", "lock", kProfile, "use", "--hold",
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

  // Everything the profile keeps lives in HOME, its machine-wide folders
  // and its runtime folder too: each run starts from what the last one left
  // there and from nothing of the caller's.
  const std::string home = ExcludeTrailingPathDelimiter(a[0]);
  ForceDirectories(home);
  ::setenv("ZV_COMMON_APPDATA", (home + "/common").c_str(), 1);
  ::setenv("ZV_COMMON_DOCUMENTS", (home + "/shared").c_str(), 1);
  ::unsetenv("XDG_RUNTIME_DIR");  // the program's start makes HOME/runtime
  TProgramOptions options;
  options.Home = home;
  options.Profile = kProfile;
  TProgram program(options);
  TzvFileMgr& mgr = FileMgr();
  if (!FileExists(TzvProfilesMgr(&mgr).ProfileFileName(kProfile)) &&
      !TzvProfilesMgr(&mgr).CreateNewProfile(kProfile, AddPathDelimiter(program.Home()) + "profile/", "Main", "en_US",
                                             true))
    throw Error("cannot make the profile " + std::string(kProfile));
  // The program's message boxes, answered as a user would with their default.
  TMessageBoxes boxes;
  boxes.OnShown = [](const TShownBox& Box) { std::printf("message box: %s\n", OneLine(Box.Msg).c_str()); };
  program.StartMainWindow();
  // The library scanner the main window started finishes its first pass,
  // as it has in a program that has been up a moment.
  const bool scanned = FileBuilder6().WaitForScanCount(1, 30000);
  std::printf("library scan: %s\n", scanned ? "done" : "none");
  if (!package.empty()) {
    if (!FileExists(package)) throw Error("no package " + package);
    ForceDirectories(ExtractFilePath(mgr.DemoPackageFileName()));
    if (!CopyFileProgress(package, mgr.DemoPackageFileName())) throw Error("cannot copy " + package);
    // The given file is what gets installed: the refresh asks a closed
    // loopback port and keeps the file as it is.
    SetWebResourceBaseURL("http://127.0.0.1:9/");
  }
  if (!server.empty()) SetWebResourceBaseURL(server);
  // Another program on the same profile holds a use lock beside this one's.
  std::unique_ptr<TLockElsewhere> other;
  if (elsewhere) other = std::make_unique<TLockElsewhere>();

  const std::shared_ptr<IhxDemoDownloadHelper> made = CreateDemoDownloadHelper();
  auto* helper = dynamic_cast<ThxDemoDownloadHelper*>(made.get());
  if (!helper) throw Error("the program registers no demo content helper");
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
  if (abort_at >= 0)
    helper->SetOnJobProgress([helper, abort_at](int Progress) {
      if (Progress >= abort_at) helper->AbortInstall();
    });
  if (install)
    helper->Install();
  else
    helper->UnInstall();
  Pump([&] { return done; }, "the demo job", 300);
  other.reset();

  std::printf("error: %d\n", helper->Error());
  std::printf("aborted: %d\n", helper->Aborted() ? 1 : 0);
  std::printf("message: %s\n", Utf16ToUtf8(helper->ProgressMsg()).c_str());
  TDateTime remind = 0;
  std::printf("status: %s\n", DemoStatusName(helper->GetStatus(remind)));
  const std::string data = mgr.DataPath();
  std::printf("songs: %lld\n", Count(data + DatabaseFileName(ldbSongs), u"SELECT Count(*) FROM song"));
  std::printf("words: %lld\n", Count(data + DatabaseFileName(ldbSongWords), u"SELECT Count(*) FROM word"));
  std::printf("media: %lld\n", Count(data + DatabaseFileName(ldbMedia), u"SELECT Count(*) FROM media"));
  std::printf("presentations: %lld\n",
              Count(data + DatabaseFileName(ldbPresentations), u"SELECT Count(*) FROM file_item"));
  std::printf("themes: %lld\n", Count(data + DatabaseFileName(ldbThemes), u"SELECT Count(*) FROM file_item"));
  std::printf("resources: %s\n", mgr.ResourceRoot().c_str());
  std::printf("data: %s\n", data.c_str());
  return 0;
}

ZV_PROBE_COMMAND("demo", kUsage, Demo);

}  // namespace
}  // namespace zv::probe
