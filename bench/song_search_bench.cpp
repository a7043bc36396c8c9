// The song search as an operator types it: a library of 20,000 generated songs
// (fixed seed; titles of 2-5 words, 3-6 verses of 4 lines, a vocabulary of a
// few thousand words) keyed through the real key writers into databases made
// by CreateDB, a hundred songs to a transaction; then every keystroke of
// typing three words ("a", "am", "ama", ...) run as SearchWordKeys runs it.
// Reported: the time of adding a song (and the commits' share of it), and the
// median and maximum keystroke for last words of three or more letters and
// of one or two letters. ZV_BENCH_SONGS sets another library size;
// ZV_BENCH_VERBOSE prints every keystroke. ZV_BENCH_SONGS_PER_COMMIT sets
// another transaction size (0: one transaction for the whole library);
// ZV_BENCH_AUTOCOMMIT=N adds them in one transaction that commits itself
// every N write actions, as the imports do with 500.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "HX.SearchUtils.h"
#include "HX.WordKeysTypes.h"
#include "ZV.DBSchemas.h"
#include "ZV.ProfileDB.h"

namespace {

using namespace zv;

constexpr int32_t kSongType = 6;
constexpr int64_t kSongsPerCommit = 100;

struct TRandom {
  uint64_t State;
  uint32_t Next() {
    State = State * 6364136223846793005ull + 1442695040888963407ull;
    return uint32_t(State >> 33);
  }
  int Range(int low, int high) { return low + int(Next() % uint32_t(high - low + 1)); }
};

std::vector<std::u16string> Vocabulary() {
  static const char16_t* const kSyllables[] = {u"ba", u"ce", u"di", u"fo", u"gu", u"ha", u"je", u"ki", u"lo",
                                               u"mu", u"na", u"pe", u"ri", u"so", u"tu", u"va", u"we", u"xi",
                                               u"yo", u"zu", u"an", u"el", u"in", u"or", u"us", u"ar", u"en",
                                               u"ith", u"oun", u"ste"};
  TRandom rnd{7};
  std::vector<std::u16string> words = {u"amazing", u"grace", u"abounds"};
  while (words.size() < 3000) {
    std::u16string w;
    for (int s = rnd.Range(1, 4); s > 0; --s) w += kSyllables[rnd.Next() % std::size(kSyllables)];
    if (std::find(words.begin(), words.end(), w) == words.end()) words.push_back(w);
  }
  return words;
}

std::u16string Words(TRandom& rnd, const std::vector<std::u16string>& vocabulary, int count) {
  std::u16string text;
  for (int i = 0; i < count; ++i) text += (i ? u" " : u"") + vocabulary[rnd.Next() % vocabulary.size()];
  return text;
}

int64_t EnvNumber(const char* name, int64_t fallback) {
  const char* env = std::getenv(name);
  return env ? std::max<int64_t>(0, std::atoll(env)) : fallback;
}

int SongCount() {
  const char* env = std::getenv("ZV_BENCH_SONGS");
  return env ? std::max(1, std::atoi(env)) : 20000;
}

// The library, built once for all benchmarks of the run.
struct TLibrary {
  std::filesystem::path Folder;
  std::unique_ptr<ThxSQLDB> DB;
  std::u16string Table, UID;
  ThxInt64List AllIDs;
  double AddMillisecondsPerSong = 0;
  // The share of the commits in it: the durable writes of each hundred
  // songs' pages.
  double CommitMillisecondsPerSong = 0;

  TLibrary() {
    Folder = std::filesystem::temp_directory_path() / ("zv_song_search_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(Folder);
    TzvFolderLibraryFiles files(Folder.string() + "/");
    for (int index : {ldbSongs, ldbSongKeys, ldbSongWords})
      TzvDatabase::CreateDB(index, files.GetDataPath() + DatabaseFileName(index), u"");
    DB = TzvDatabase::OpenFileTypeDB(files.GetDataPath(), kSongType, false, Table, UID);

    const std::vector<std::u16string> vocabulary = Vocabulary();
    TRandom rnd{20000};
    const int songs = SongCount();
    std::chrono::duration<double, std::milli> adding{0}, committing{0};
    const int64_t autoCommit = EnvNumber("ZV_BENCH_AUTOCOMMIT", 0);
    // With automatic commits, or one transaction for all, the songs go in
    // one outer transaction.
    const int64_t perCommit = autoCommit ? 0 : EnvNumber("ZV_BENCH_SONGS_PER_COMMIT", kSongsPerCommit);
    for (int64_t id = 1; id <= songs; ++id) {
      ThxDataSet song;
      ThxField* title = song.AddField(u"title", dtStr);
      ThxField* words = song.AddField(u"words", dtRTF);
      song.AddRecord();
      title->SetAsString(Words(rnd, vocabulary, rnd.Range(2, 5)));
      std::u16string rtf = u"{\\rtf1\\ansi ";
      for (int verse = rnd.Range(3, 6); verse > 0; --verse)
        for (int line = 0; line < 4; ++line) rtf += Words(rnd, vocabulary, rnd.Range(5, 8)) + u"\\par ";
      words->SetAsString(rtf + u"}");
      // A hundred songs to a transaction unless the environment asks otherwise.
      const auto start = std::chrono::steady_clock::now();
      if (perCommit ? id % perCommit == 1 % perCommit : id == 1) DB->BeginTransaction(int(autoCommit));
      TzvDatabase::AddSongWords(*DB, song, id);
      const auto written = std::chrono::steady_clock::now();
      if ((perCommit && id % perCommit == 0) || id == songs) DB->Commit();
      const auto end = std::chrono::steady_clock::now();
      adding += end - start;
      committing += end - written;
      AllIDs.Add(id);
    }
    AddMillisecondsPerSong = adding.count() / songs;
    CommitMillisecondsPerSong = committing.count() / songs;
  }
  ~TLibrary() {
    DB.reset();
    std::error_code ec;
    std::filesystem::remove_all(Folder, ec);
  }
  static TLibrary& Get() {
    static TLibrary library;
    return library;
  }
};

void BM_SongAdd(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(TLibrary::Get().DB.get());
  state.counters["songs"] = SongCount();
  state.counters["add_ms_per_song"] = TLibrary::Get().AddMillisecondsPerSong;
  state.counters["commit_ms_per_song"] = TLibrary::Get().CommitMillisecondsPerSong;
}
BENCHMARK(BM_SongAdd)->Iterations(1)->Unit(benchmark::kMillisecond);

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_SongSearchTyping(benchmark::State& state) {
  TLibrary& library = TLibrary::Get();
  const std::u16string typed = u"amazing grace abounds";
  const ThxWordKeyFlagsArray& flags = SongWordKeyFlags();
  std::vector<double> shortWord, longWord;
  int64_t found = 0;
  for (auto _ : state) {
    shortWord.clear();
    longWord.clear();
    for (size_t length = 1; length <= typed.size(); ++length) {
      const std::u16string text = typed.substr(0, length);
      if (text.back() == u' ') continue;
      const size_t lastWord = length - (text.rfind(u' ') == std::u16string::npos ? 0 : text.rfind(u' ') + 1);
      std::vector<double> runs;
      for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        ThxInt64List ids;
        ids.Assign(library.AllIDs, slaCopy);
        ThxSearchData search(text, kAllWordKeyFields);
        SearchWordKeys(nullptr, *library.DB, library.Table, int(flags.size()) - 1, flags, ids, kAllWordKeyFields,
                       search);
        runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        found = ids.Count();
      }
      (lastWord >= 3 ? longWord : shortWord).push_back(Median(runs));
      if (std::getenv("ZV_BENCH_VERBOSE"))
        std::fprintf(stderr, "%-22s %8.2f ms %6d songs\n", Utf16ToUtf8(text).c_str(), Median(runs), int(found));
    }
  }
  state.counters["songs"] = SongCount();
  state.counters["last_found"] = double(found);
  state.counters["3plus_median_ms"] = Median(longWord);
  state.counters["3plus_max_ms"] = *std::max_element(longWord.begin(), longWord.end());
  state.counters["1or2_median_ms"] = Median(shortWord);
  state.counters["1or2_max_ms"] = *std::max_element(shortWord.begin(), shortWord.end());
}
BENCHMARK(BM_SongSearchTyping)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
