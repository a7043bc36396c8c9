// The program's start: a profile whose song library holds 20,000 songs
// shaped like real ones (a title of a few words, an author, a copyright
// line, four verses of four lines), written once through the storage layer
// a thousand to a transaction, and beside it the same profile with one
// song. Each is started under an Xvfb of its own five times (the programs
// zevarinthal and zvprobe-app beside this one, and Xvfb, are needed; without
// them the benchmark says so and skips). From each start's status report:
// "ready_ms" (process start to the working area painted with the first page
// of the song list; goal: a median of at most 800 ms with 20,000 songs) and
// "songs_data_ms" (to the main thread taking the list's first rows). The
// status is asked every 20 ms from the start until the splash has closed,
// each request answered on the main thread: the longest answer is how long
// the visible window answered nothing. And a held Down arrow over 10,000
// songs, then its release: the release's one preview (the probe's took_ms of
// the key-up line) has a goal of at most 50 ms.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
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
#include "ZV.DBSchemas.h"
#include "ZV.MainLink.h"
#include "ZV.PresentationsTypes.h"
#include "ZV.ProfileDB.h"
#include "bench_home.h"
#include "bench_needs.h"

extern char** environ;

namespace {

using namespace zv;

constexpr int kStartSongs = 20000;
constexpr int kHeldKeySongs = 10000;
constexpr int kStarts = 5;
constexpr double kReadyGoalMs = 800;

std::string BinDir() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().string(); }

// Whether the programs the start needs are beside this one.
bool ProgramsBeside() {
  return access((BinDir() + "/zevarinthal").c_str(), X_OK) == 0 && access((BinDir() + "/zvprobe-app").c_str(), X_OK) == 0;
}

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

// A number of the status report; -1 when it is missing or no number.
int64_t Number(const std::string& Status, const std::string& Key) {
  const std::string text = Value(Status, Key);
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  return text.empty() || *end ? -1 : int64_t(value);
}

const char16_t* const kWords[] = {u"grace", u"glory", u"light", u"river", u"morning", u"mercy", u"holy",
                                  u"faithful", u"shepherd", u"king", u"praise", u"heart", u"peace", u"home",
                                  u"love", u"hope", u"cross", u"song", u"night", u"great", u"everlasting",
                                  u"wonderful", u"shine", u"rise", u"come", u"still", u"blessed", u"name"};

// A few words of the vocabulary, chosen by Seed; the first capitalised.
std::u16string Words(uint32_t& Seed, int Count) {
  std::u16string text;
  for (int w = 0; w < Count; ++w) {
    Seed = Seed * 1664525u + 1013904223u;
    std::u16string word = kWords[(Seed >> 8) % std::size(kWords)];
    if (w == 0) word[0] = char16_t(word[0] - 32);
    text += (w ? u" " : u"") + word;
  }
  return text;
}

// The fixture's profile "Bench" with Songs songs (the fixture's own first
// one among them).
class TLibraryProfile {
 public:
  explicit TLibraryProfile(int Songs) : FHome("zv_app_start_bench") {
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
    uint32_t seed = 7;
    for (int64_t id = 2; id <= Songs; ++id) {
      if (id % 1000 == 2) db->BeginTransaction(0);
      const std::u16string title = Words(seed, 2 + int(id % 4)) + u" " + Utf8ToUtf16(std::to_string(id));
      db->ExecSQL(FormatSQL(u"INSERT INTO song (rowid, title, author, copyright) VALUES (%d, %s, %s, %s)", id,
                            SingleQuoted(title), SingleQuoted(Words(seed, 2)),
                            SingleQuoted(u"\\u00a9 " + Words(seed, 3) + u" Music")));
      std::u16string words = u"{\\rtf1\\ansi ";
      for (int verse = 0; verse < 4; ++verse) {
        for (int line = 0; line < 4; ++line) words += Words(seed, 5 + line % 3) + u"\\par ";
        words += u"\\par ";
      }
      words += u"}";
      db->ExecSQL(FormatSQL(u"INSERT INTO %s (song_id, words) VALUES (%d, %s)", wordTable, id, SingleQuoted(words)));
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

struct TStart {
  int64_t ReadyMs = -1;
  int64_t SongsDataMs = -1;
  double LongestAnswerMs = 0;
};

// One start: the program on its own display, its status asked every 20 ms
// until it reported ready_ms and its splash has closed.
TStart StartOnce(const TLibraryProfile& Profile) {
  TStart start;
  test::XvfbServer server({}, "1920x1080x24");
  if (!server.Ok()) return start;
  // The program's environment; the benchmarks after this one get theirs back.
  bench::TScopedEnv env;
  env.Set("DISPLAY", server.Display());
  env.Set("HOME", Profile.Home());
  env.Set("QT_QPA_PLATFORM", "xcb");
  test::BackgroundProgram program({BinDir() + "/zevarinthal", "ProfileName=Bench"});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool answered = false;
  while (std::chrono::steady_clock::now() < deadline) {
    platform::ThxPipeFrame request, reply;
    request.ID = kMainLinkStatusRequest;
    std::string error;
    const auto asked = std::chrono::steady_clock::now();
    if (SendMainWindowRequest(request, reply, error, 10000)) {
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count();
      // The first answer waited for the loop's start, not on a busy window.
      if (answered) start.LongestAnswerMs = std::max(start.LongestAnswerMs, ms);
      answered = true;
      const std::string status = PipeText(reply, "Status");
      const int64_t ready = Number(status, "ready_ms");
      if (ready >= 0 && Value(status, "splash_open") == "false") {
        start.ReadyMs = ready;
        start.SongsDataMs = Number(status, "songs_data_ms");
        return start;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return start;
}

double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  return Values[Values.size() / 2];
}

void BM_AppStartReady(benchmark::State& State) {
  const int songs = int(State.range(0));
  if (!ProgramsBeside()) {
    State.SkipWithError("needs the programs zevarinthal and zvprobe-app beside zv_bench (build them)");
    return;
  }
  TLibraryProfile profile(songs);
  if (!profile.Ready) {
    State.SkipWithError("the profile could not be made (zvprobe-app fixture)");
    return;
  }
  for (auto _ : State) {
    std::vector<double> ready, data, answer;
    for (int i = 0; i < kStarts; ++i) {
      const TStart start = StartOnce(profile);
      if (start.ReadyMs < 0) {
        State.SkipWithError("the program did not report ready_ms (needs Xvfb; or it did not start)");
        return;
      }
      ready.push_back(double(start.ReadyMs));
      data.push_back(double(start.SongsDataMs));
      answer.push_back(start.LongestAnswerMs);
    }
    const double median = Median(ready);
    State.SetIterationTime(median / 1000.0);
    State.counters["ready_ms"] = median;
    State.counters["ready_ms_max"] = *std::max_element(ready.begin(), ready.end());
    State.counters["songs_data_ms"] = Median(data);
    State.counters["longest_answer_ms"] = Median(answer);
    State.counters["goal_ms"] = kReadyGoalMs;
    State.counters["x_goal"] = median / kReadyGoalMs;
  }
}
// 20,000 songs, and the one-song baseline beside it.
BENCHMARK(BM_AppStartReady)->Arg(kStartSongs)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HeldKeyReleasePreview(benchmark::State& State) {
  if (!ProgramsBeside()) {
    State.SkipWithError("needs the programs zevarinthal and zvprobe-app beside zv_bench (build them)");
    return;
  }
  static TLibraryProfile profile(kHeldKeySongs);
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
      State.SkipWithError("the resources probe (zvprobe-app resources) failed");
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
