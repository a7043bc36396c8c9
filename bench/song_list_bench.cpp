// The song library list at a user's size: 20,000 generated songs (fixed
// seed; titles of 2-5 words, a two-word author, 3-6 verses of 4 lines over
// a few thousand words, "amazing", "grace" and "abounds" among them), keyed
// by the search-key rebuild, shown by the real ThxSongSelector (preloaded,
// so its loads run on the calling thread). Reported:
// - first_load_ms: from giving the selector its data folder to the row ids
//   loaded and the first screen's row data (30 rows) read (goal 150 ms);
// - keystroke_median_ms / keystroke_max_ms: typing "amazing grace abounds"
//   letter by letter into the search of a collection holding every other
//   song, each keystroke's row-id load (goals 50 and 150 ms);
// - page_ms: the row data of one more screen of rows while scrolling (the
//   median of 50 pages; goal 16 ms).
// ZV_BENCH_SONGS sets another library size; ZV_BENCH_VERBOSE prints every
// keystroke.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "HX.Collections.h"
#include "HX.DataSet.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.DBSchemas.h"
#include "ZV.ProfileDB.h"
#include "ZV.RebuildKeys.h"
#include "ZVctrl.SongSelector.VCL.h"
#include "bench_library.h"
#include "bench_qt.h"

namespace {

using namespace zv;

constexpr int kScreenRows = 30;
constexpr int32_t kSearchAllFields = 1 | 2 | 4 | 8 | 64 | 128;

class TSongListLibrary {
 public:
  TSongListLibrary() : FFolder("zv_song_list_bench") {
    for (int file : {ldbSongs, ldbSongKeys, ldbSongWords, ldbPresentationLayouts, ldbCollections, ldbSongHistory})
      TzvDatabase::CreateDB(file, Path() + DatabaseFileName(file), u"");
    Fill();
    ThxRebuildKeys::RebuildSongKeys(Path(), {});
    // The collection: every other song by inclusion, no rules.
    ThxSQLDB collections(Path() + DatabaseFileName(ldbCollections), u"");
    collections.ExecSQL(u"INSERT INTO collection (rowid, parent_id, collection_type, name) VALUES (1, 0, 1, 'half')");
    ThxInt64List half;
    for (int id = 1; id <= Songs(); id += 2) half.Add(uint64_t(id));
    ThxCollectionLoader::IncludeCollectionIds(half, nullptr, lrtSongs, Path(), 1);
  }
  std::string Path() const { return FFolder.Path(); }
  static int Songs() {
    const char* env = std::getenv("ZV_BENCH_SONGS");
    return env ? std::max(1, std::atoi(env)) : 20000;
  }
  static TSongListLibrary& Get() {
    static TSongListLibrary library;
    return library;
  }

 private:
  void Fill() {
    bench::TSeededRandom random(20000);
    auto next = [&random] { return random.Next(); };
    auto between = [&random](int low, int high) { return random.Between(low, high); };
    const std::vector<std::u16string> vocabulary =
        bench::MadeUpVocabulary({u"amazing", u"grace", u"abounds"}, 3000, random);
    auto phrase = [&](int count) {
      std::u16string text;
      for (int i = 0; i < count; ++i) text += (i ? u" " : u"") + vocabulary[next() % vocabulary.size()];
      return text;
    };
    const int files[] = {ldbSongs, ldbSongWords};
    std::unique_ptr<ThxSQLDB> db = TzvDatabase::OpenFileTypeDB(Path(), files);
    db->BeginTransaction();
    for (int id = 1; id <= Songs(); ++id) {
      std::u16string lyrics = u"{\\rtf1\\ansi ";
      for (int verse = between(3, 6); verse > 0; --verse)
        for (int line = 0; line < 4; ++line) lyrics += phrase(between(5, 8)) + u"\\par ";
      db->ExecSQL(FormatSQL(u"INSERT INTO song (rowid, song_item_uid, title, author) VALUES (%d, %s, %s, %s);"
                            u"INSERT INTO songwords.word (song_id, words) VALUES (%d, %s)",
                            id, SingleQuoted(u"L" + Utf8ToUtf16(std::to_string(id))), SingleQuoted(phrase(between(2, 5))),
                            SingleQuoted(phrase(2)), id, SingleQuoted(lyrics + u"}")));
    }
    db->Commit();
  }
  bench::TLibraryFolder FFolder;
};

using bench::Median;
using bench::Milliseconds;

// The row data of the rows from First on, as the list paints a screen.
int ReadRows(ThxSongSelector& Selector, int First) {
  int read = 0;
  for (int i = First; i < First + kScreenRows && i <= Selector.Count(); ++i) {
    ThxDataSet data;
    if (Selector.DataSource()->PrepareRowData(i, {u"title", u"author", u"copyright"}, data)) ++read;
  }
  return read;
}

void BM_SongListFirstLoad(benchmark::State& state) {
  bench::EnsureQtApp();
  TSongListLibrary& library = TSongListLibrary::Get();
  double load = 0;
  int rows = 0, read = 0;
  for (auto _ : state) {
    ThxSongSelector selector(nullptr);
    selector.SetBounds(0, 0, 600, 800);
    selector.SetLibraryID(1);
    selector.HandleNeeded();
    selector.BeginPreLoad();
    const auto start = std::chrono::steady_clock::now();
    selector.SetDataPath(library.Path());
    read = ReadRows(selector, 1);
    load = Milliseconds(start);
    rows = selector.Count();
  }
  state.counters["songs"] = TSongListLibrary::Songs();
  state.counters["rows"] = rows;
  state.counters["rows_read"] = read;
  state.counters["first_load_ms"] = load;
}
BENCHMARK(BM_SongListFirstLoad)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_SongListTypingInACollection(benchmark::State& state) {
  bench::EnsureQtApp();
  TSongListLibrary& library = TSongListLibrary::Get();
  std::vector<double> keystrokes;
  int rows = 0, collection = 0;
  for (auto _ : state) {
    ThxSongSelector selector(nullptr);
    selector.SetBounds(0, 0, 600, 800);
    selector.SetLibraryID(-1);
    selector.SetCollectionID(1);
    selector.HandleNeeded();
    selector.BeginPreLoad();
    selector.SetDataPath(library.Path());
    collection = selector.Count();
    const std::u16string typed = u"amazing grace abounds";
    keystrokes.clear();
    for (size_t length = 1; length <= typed.size(); ++length) {
      if (typed[length - 1] == u' ') continue;
      const auto start = std::chrono::steady_clock::now();
      selector.SetSearchText(typed.substr(0, length), kSearchAllFields);
      keystrokes.push_back(Milliseconds(start));
      if (std::getenv("ZV_BENCH_VERBOSE"))
        std::fprintf(stderr, "%-22s %8.2f ms %6d songs\n", Utf16ToUtf8(typed.substr(0, length)).c_str(),
                     keystrokes.back(), selector.Count());
    }
    rows = selector.Count();
  }
  state.counters["collection_rows"] = collection;
  state.counters["last_rows"] = rows;
  state.counters["keystroke_median_ms"] = Median(keystrokes);
  state.counters["keystroke_max_ms"] = *std::max_element(keystrokes.begin(), keystrokes.end());
}
BENCHMARK(BM_SongListTypingInACollection)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SongListScrollPage(benchmark::State& state) {
  bench::EnsureQtApp();
  TSongListLibrary& library = TSongListLibrary::Get();
  ThxSongSelector selector(nullptr);
  selector.SetBounds(0, 0, 600, 800);
  selector.SetLibraryID(1);
  selector.HandleNeeded();
  selector.BeginPreLoad();
  selector.SetDataPath(library.Path());
  std::vector<double> pages;
  for (auto _ : state) {
    pages.clear();
    for (int page = 0; page < 50; ++page) {
      const int first = 1 + (page * 397 * kScreenRows) % std::max(1, selector.Count() - kScreenRows);
      const auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(ReadRows(selector, first));
      pages.push_back(Milliseconds(start));
    }
  }
  state.counters["page_ms"] = Median(pages);
  state.counters["page_max_ms"] = *std::max_element(pages.begin(), pages.end());
}
BENCHMARK(BM_SongListScrollPage)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
