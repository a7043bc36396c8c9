// The media library list at a user's size: 20,000 generated media rows
// (fixed seed; all five types, titles of 2-4 words over a few thousand
// words, "sunrise" and "meadow" among them, file names and folders), keyed
// by the search-key rebuild, shown by the real ThxFileSelector. Reported:
// - load_ms: the full row-id load of the video library, sorted by title,
//   and collection_load_ms of a collection holding every row (goal 100 ms);
// - keystroke_median_ms / keystroke_max_ms: typing "sunrise meadow" letter
//   by letter into the search, each keystroke's row-id load (goal 50 ms);
// - screen_ms: the row data of one screen of 200 items as the icon layout
//   asks for them (title, file name, thumbnail, error icon; the median of 20
//   screens; goal 30 ms).
// ZV_BENCH_MEDIA sets another library size.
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

#include "HX.Collections.h"
#include "HX.DataSet.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.DBSchemas.h"
#include "ZV.ProfileDB.h"
#include "ZV.RebuildKeys.h"
#include "ZVctrl.FileSelector.VCL.h"
#include "bench_library.h"
#include "bench_qt.h"

namespace {

using namespace zv;

constexpr int kScreenItems = 200;
constexpr int32_t kAllMediaFields = 2 | 4 | 8 | 16 | 32 | 64 | 128;

class TMediaListLibrary {
 public:
  TMediaListLibrary() : FFolder("zv_media_list_bench") {
    for (int file : {ldbMedia, ldbMediaKeys, ldbCollections})
      TzvDatabase::CreateDB(file, Path() + DatabaseFileName(file), u"");
    Fill();
    ThxRebuildKeys::RebuildMediaKeys(Path(), {});
    // The collection: every row by inclusion, no rules.
    ThxSQLDB collections(Path() + DatabaseFileName(ldbCollections), u"");
    collections.ExecSQL(u"INSERT INTO collection (rowid, parent_id, collection_type, name) VALUES (1, 0, 1, 'all')");
    ThxInt64List all;
    for (int id = 1; id <= Rows(); ++id) all.Add(uint64_t(id));
    ThxCollectionLoader::IncludeCollectionIds(all, nullptr, lrtMedia, Path(), 1);
  }
  std::string Path() const { return FFolder.Path(); }
  static int Rows() {
    const char* env = std::getenv("ZV_BENCH_MEDIA");
    return env ? std::max(1, std::atoi(env)) : 20000;
  }
  static TMediaListLibrary& Get() {
    static TMediaListLibrary library;
    return library;
  }

 private:
  void Fill() {
    bench::TSeededRandom random(20000);
    auto next = [&random] { return random.Next(); };
    const std::vector<std::u16string> vocabulary = bench::MadeUpVocabulary({u"sunrise", u"meadow"}, 3000, random);
    const char16_t* const extensions[] = {u".mp4", u".png", u"", u"", u".mp3"};
    const int files[] = {ldbMedia};
    std::unique_ptr<ThxSQLDB> db = TzvDatabase::OpenFileTypeDB(Path(), files);
    db->BeginTransaction();
    for (int id = 1; id <= Rows(); ++id) {
      const int type = 1 + int(next() % 5);
      std::u16string title;
      for (int w = 2 + int(next() % 3); w > 0; --w) title += (title.empty() ? u"" : u" ") + vocabulary[next() % vocabulary.size()];
      const std::u16string folder = u"folder" + Utf8ToUtf16(std::to_string(next() % 40));
      db->ExecSQL(FormatSQL(
          u"INSERT INTO media (rowid, media_uid, media_type, title, filename, path, folder, filesize, ready, "
          u"usage_type, aspect_type, revision) VALUES (%d, %s, %d, %s, %s, %s, %s, %d, 1, 0, 0, 1)",
          id, SingleQuoted(u"M" + Utf8ToUtf16(std::to_string(id))), type, SingleQuoted(title),
          SingleQuoted(u"file" + Utf8ToUtf16(std::to_string(id)) + extensions[type - 1]),
          SingleQuoted(u"/media/" + folder), SingleQuoted(folder), int64_t(next())));
    }
    db->Commit();
  }
  bench::TLibraryFolder FFolder;
};

using bench::Median;
using bench::Milliseconds;

// A selector over the library, its first load done.
std::unique_ptr<ThxFileSelector> MakeSelector(TMediaListLibrary& Library) {
  auto selector = std::make_unique<ThxFileSelector>(nullptr);
  selector->SetBounds(0, 0, 800, 1000);
  selector->HandleNeeded();
  selector->BeginPreLoad();
  selector->Init(Library.Path(), Library.Path(), {1, 2, 3, 4, 5}, Library.Path());
  return selector;
}

// One row-id load on the calling thread, as the refresh thread runs it.
int Load(ThxFileSelector& Selector, ThxSelectorRefreshOptions Options, const std::u16string& Search,
         bool Collection = false) {
  ThxDataSourceData buffer(Selector.DataSource(), false);
  buffer.LibraryID = Collection ? -1 : Selector.LibraryID();
  buffer.CollectionID = Collection ? 1 : -1;
  buffer.SortField = u"title";
  Selector.DataSourceFiles()->LoadRowIDs(nullptr, Options, buffer, kAllMediaFields, Search);
  return buffer.VisibleIDs()->Count();
}

void BM_MediaListLoad(benchmark::State& state) {
  bench::EnsureQtApp();
  std::unique_ptr<ThxFileSelector> selector = MakeSelector(TMediaListLibrary::Get());
  std::vector<double> loads, collection_loads;
  int rows = 0, collection_rows = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    rows = Load(*selector, sroData | sroSort, u"");
    loads.push_back(Milliseconds(start));
    start = std::chrono::steady_clock::now();
    collection_rows = Load(*selector, sroData | sroCollection | sroSort, u"", true);
    collection_loads.push_back(Milliseconds(start));
  }
  state.counters["media"] = TMediaListLibrary::Rows();
  state.counters["rows"] = rows;
  state.counters["load_ms"] = Median(loads);
  state.counters["collection_rows"] = collection_rows;
  state.counters["collection_load_ms"] = Median(collection_loads);
}
BENCHMARK(BM_MediaListLoad)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_MediaListTyping(benchmark::State& state) {
  bench::EnsureQtApp();
  std::unique_ptr<ThxFileSelector> selector = MakeSelector(TMediaListLibrary::Get());
  std::vector<double> keystrokes;
  int rows = 0;
  for (auto _ : state) {
    keystrokes.clear();
    const std::u16string typed = u"sunrise meadow";
    for (size_t length = 1; length <= typed.size(); ++length) {
      if (typed[length - 1] == u' ') continue;
      const auto start = std::chrono::steady_clock::now();
      rows = Load(*selector, sroSearch | sroData, typed.substr(0, length));
      keystrokes.push_back(Milliseconds(start));
    }
  }
  state.counters["last_rows"] = rows;
  state.counters["keystroke_median_ms"] = Median(keystrokes);
  state.counters["keystroke_max_ms"] = *std::max_element(keystrokes.begin(), keystrokes.end());
}
BENCHMARK(BM_MediaListTyping)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MediaListScreen(benchmark::State& state) {
  bench::EnsureQtApp();
  std::unique_ptr<ThxFileSelector> selector = MakeSelector(TMediaListLibrary::Get());
  std::vector<double> screens;
  int read = 0;
  for (auto _ : state) {
    screens.clear();
    for (int screen = 0; screen < 20; ++screen) {
      const int first = 1 + (screen * 331 * kScreenItems) % std::max(1, selector->Count() - kScreenItems);
      const auto start = std::chrono::steady_clock::now();
      read = 0;
      for (int i = first; i < first + kScreenItems && i <= selector->Count(); ++i) {
        ThxDataSet data;
        if (selector->DataSource()->PrepareRowData(i, {u"title", u"filename", u"thumbnail", u"error_icon"}, data))
          ++read;
      }
      screens.push_back(Milliseconds(start));
    }
  }
  state.counters["shown"] = selector->Count();
  state.counters["rows_read"] = read;
  state.counters["screen_ms"] = Median(screens);
  state.counters["screen_max_ms"] = *std::max_element(screens.begin(), screens.end());
}
BENCHMARK(BM_MediaListScreen)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
