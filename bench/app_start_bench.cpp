// The program's start on a large library: a profile whose song library
// holds 20,000 songs (written once through the storage layer, a thousand
// to a transaction, as the song search bench writes its library) is
// started under an Xvfb of its own five times; each start's "ready_ms:"
// (process start to the working area painted with the first page of the
// song list) is read from its status report. The goal is a median of at
// most 1.5 s: the song list loads on its refresh thread, so nothing reads
// the whole library on the main thread. And a held Down arrow over
// 10,000 songs, then its release: the release's one preview (the probe's
// took_ms of the key-up line) has a goal of at most 50 ms.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../tests/support/zv_xvfb.h"
#include "HX.SQLBase.h"
#include "HX.Strings.h"
#include "ZV.PresentationsTypes.h"
#include "ZV.DBSchemas.h"
#include "ZV.ProfileDB.h"
#include "bench_home.h"

extern char** environ;

namespace {

using namespace zv;

constexpr int kStartSongs = 20000;
constexpr int kHeldKeySongs = 10000;
constexpr int kStarts = 5;

std::string BinDir() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().string(); }

// Runs Argv to its end with stdout into Out; its exit code.
int Run(const std::vector<std::string>& Args, std::string* Out = nullptr) {
  const std::string file = std::filesystem::temp_directory_path() / ("zv_app_start_" + std::to_string(getpid()));
  std::vector<char*> argv;
  std::vector<std::string> copy = Args;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = -1;
  if (spawned == 0) waitpid(pid, &status, 0);
  if (Out) {
    std::ifstream in(file);
    *Out = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::filesystem::remove(file);
  return spawned == 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Value(const std::string& Status, const std::string& Key) {
  std::istringstream in(Status);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(Key + ": ", 0) == 0) return line.substr(Key.size() + 2);
  return {};
}

// The fixture's profile "Bench" with the large song library.
class TLargeProfile {
 public:
  explicit TLargeProfile(int Songs) : FHome("zv_app_start_bench") {
    const std::string song = FHome.Dir + "/Seed.rtf";
    std::ofstream(song) << "{\\rtf1\\ansi Seed line\\par}";
    std::string out;
    if (Run({BinDir() + "/zvprobe-app", "fixture", Home(), "Bench", song, "--schedule", FHome.Dir + "/unused.zvsx",
             "--output-monitor", "1"},
            &out) != 0)
      return;
    DataPath = Value(out, "data");
    const int files[] = {ldbSongs, ldbSongWords};
    std::unique_ptr<ThxSQLDB> db = TzvDatabase::OpenFileTypeDB(DataPath, std::span<const int>(files));
    if (!db) return;
    const std::u16string wordTable = db->SQLDBPrefix(DatabaseAliasName(ldbSongWords)) + u".word";
    for (int64_t id = 2; id <= Songs; ++id) {
      if (id % 1000 == 2) db->BeginTransaction(0);
      const std::u16string title = u"Song " + Utf8ToUtf16(std::to_string(id));
      db->ExecSQL(FormatSQL(u"INSERT INTO song (rowid, title) VALUES (%d, %s)", id, SingleQuoted(title)));
      // Two verses, so that a preview lays out real slides.
      db->ExecSQL(FormatSQL(u"INSERT INTO %s (song_id, words) VALUES (%d, %s)", wordTable, id,
                            SingleQuoted(u"{\\rtf1\\ansi " + title + u" verse one\\par second line\\par\\par " +
                                         u"verse two\\par its second line\\par}")));
      if (id % 1000 == 1 || id == Songs) db->Commit();
    }
    Ready = true;
  }
  std::string Home() const { return FHome.Dir + "/home"; }
  bool Ready = false;
  std::string DataPath;

 private:
  TBenchHome FHome;
};

// One start: the program on its own display until it reports ready_ms.
int64_t StartOnce(const TLargeProfile& Profile) {
  test::XvfbServer server({}, "1920x1080x24");
  if (!server.Ok()) return -1;
  setenv("DISPLAY", server.Display().c_str(), 1);
  setenv("HOME", Profile.Home().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  test::BackgroundProgram program({BinDir() + "/zevarinthal", "ProfileName=Bench"});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    std::string status;
    if (Run({BinDir() + "/zvprobe-app", "status"}, &status) == 0) {
      const std::string ready = Value(status, "ready_ms");
      if (!ready.empty() && ready != "-1") return std::stoll(ready);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

void BM_AppStartReadyOnALargeLibrary(benchmark::State& State) {
  static TLargeProfile profile(kStartSongs);
  if (!profile.Ready) {
    State.SkipWithError("the large profile could not be made (zvprobe-app fixture)");
    return;
  }
  for (auto _ : State) {
    std::vector<int64_t> ready;
    for (int i = 0; i < kStarts; ++i) {
      const int64_t ms = StartOnce(profile);
      if (ms < 0) {
        State.SkipWithError("the program did not report ready_ms (no Xvfb or it did not start)");
        return;
      }
      ready.push_back(ms);
    }
    std::sort(ready.begin(), ready.end());
    const double median = double(ready[ready.size() / 2]);
    State.SetIterationTime(median / 1000.0);
    State.counters["ready_ms_median"] = median;
    State.counters["ready_ms_max"] = double(ready.back());
    State.counters["goal_ms"] = 1500;
  }
}
BENCHMARK(BM_AppStartReadyOnALargeLibrary)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HeldKeyReleasePreview(benchmark::State& State) {
  static TLargeProfile profile(kHeldKeySongs);
  if (!profile.Ready) {
    State.SkipWithError("the large profile could not be made (zvprobe-app fixture)");
    return;
  }
  const std::string script = profile.Home() + "/held.txt";
  {
    std::ofstream out(script);
    out << "select songs 1\n";
    for (int i = 0; i < 100; ++i) out << "keydown songs\n";
    out << "keyup songs\n";
  }
  for (auto _ : State) {
    std::string out;
    if (Run({BinDir() + "/zvprobe-app", "resources", profile.Home(), "Bench", script}, &out) != 0) {
      State.SkipWithError("the resources probe failed");
      return;
    }
    const size_t at = out.find("> keyup songs\n");
    const std::string took = at == std::string::npos ? std::string() : Value(out.substr(at), "took_ms");
    if (took.empty()) {
      State.SkipWithError("the probe reported no key-up");
      return;
    }
    State.SetIterationTime(std::stod(took) / 1000.0);
    State.counters["release_ms"] = std::stod(took);
    State.counters["goal_ms"] = 50;
  }
}
BENCHMARK(BM_HeldKeyReleasePreview)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
