// The search-key rebuild of a song library as the conversion and the
// "Rebuild Search Keys" command run it: 20,000 generated songs (fixed seed;
// titles of 2-5 words, 3-6 verses of 4 lines over a vocabulary of a few
// thousand words) stored unkeyed in databases made by CreateDB, then
// RebuildSongKeys over the folder. Reported: the time per song of the whole
// rebuild (its transaction, commit and VACUUM included). ZV_BENCH_SONGS
// sets another library size.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.DBSchemas.h"
#include "ZV.ProfileDB.h"
#include "ZV.RebuildKeys.h"

namespace {

using namespace zv;

// A linear congruential generator: the same library on every run.
struct TSongRandom {
  uint64_t State;
  uint32_t Next() {
    State = State * 6364136223846793005ull + 1442695040888963407ull;
    return uint32_t(State >> 33);
  }
  int Between(int Low, int High) { return Low + int(Next() % uint32_t(High - Low + 1)); }
};

int RebuildSongCount() {
  const char* env = std::getenv("ZV_BENCH_SONGS");
  return env ? std::max(1, std::atoi(env)) : 20000;
}

std::u16string Phrase(TSongRandom& Rnd, const std::vector<std::u16string>& Vocabulary, int Count) {
  std::u16string text;
  for (int i = 0; i < Count; ++i) text += (i ? u" " : u"") + Vocabulary[Rnd.Next() % Vocabulary.size()];
  return text;
}

// A folder of unkeyed songs, removed afterwards.
struct TUnkeyedSongs {
  std::filesystem::path Folder;

  explicit TUnkeyedSongs(int Songs) {
    Folder = std::filesystem::temp_directory_path() / ("zv_rebuild_keys_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(Folder);
    for (int index : {ldbSongs, ldbSongKeys, ldbSongWords})
      TzvDatabase::CreateDB(index, Path() + DatabaseFileName(index), u"");
    const int files[] = {ldbSongs, ldbSongKeys, ldbSongWords};
    std::unique_ptr<ThxSQLDB> db = TzvDatabase::OpenFileTypeDB(Path(), files);

    TSongRandom rnd{1166};
    std::vector<std::u16string> vocabulary;
    const char16_t* const syllables[] = {u"ba", u"ce", u"di", u"fo", u"gu", u"ha", u"je", u"ki", u"lo", u"mu",
                                         u"na", u"pe", u"ri", u"so", u"tu", u"va", u"el", u"or", u"ith", u"oun"};
    while (vocabulary.size() < 3000) {
      std::u16string word;
      for (int s = rnd.Between(1, 4); s > 0; --s) word += syllables[rnd.Next() % std::size(syllables)];
      vocabulary.push_back(word);
    }
    db->BeginTransaction();
    for (int id = 1; id <= Songs; ++id) {
      std::u16string rtf = u"{\\rtf1\\ansi ";
      for (int verse = rnd.Between(3, 6); verse > 0; --verse)
        for (int line = 0; line < 4; ++line) rtf += Phrase(rnd, vocabulary, rnd.Between(5, 8)) + u"\\par ";
      db->ExecSQL(FormatSQL(u"INSERT INTO song (rowid, song_item_uid, title, author) VALUES (%d, %s, %s, %s)", id,
                            SingleQuoted(u"{S" + Utf8ToUtf16(std::to_string(id)) + u"}"),
                            SingleQuoted(Phrase(rnd, vocabulary, rnd.Between(2, 5))),
                            SingleQuoted(Phrase(rnd, vocabulary, 2))));
      db->ExecSQL(FormatSQL(u"INSERT INTO songwords.word (song_id, words) VALUES (%d, %s)", id,
                            SingleQuoted(rtf + u"}")));
    }
    db->Commit();
  }
  ~TUnkeyedSongs() {
    std::error_code ec;
    std::filesystem::remove_all(Folder, ec);
  }
  std::string Path() const { return Folder.string() + "/"; }
};

void BM_RebuildSongKeys(benchmark::State& state) {
  const int songs = RebuildSongCount();
  TUnkeyedSongs library(songs);
  double milliseconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ThxRebuildKeys::RebuildSongKeys(library.Path(), {});
    milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["songs"] = songs;
  state.counters["ms_per_song"] = milliseconds / songs;
}
BENCHMARK(BM_RebuildSongKeys)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
