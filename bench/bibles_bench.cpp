// Bible translations at full size: a generated translation of 31,000 verses
// opened with its word widths already cached, the word widths of every
// listed verse, a word search over the whole translation (the selector's
// search is typed live) and sorting verse lists of 50 translations.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "../libraries/tests/bible_writer.h"
#include "HX.Bibles.h"
#include "HX.Bitmap.h"
#include "HX.SQLite3Lib.h"
#include "HX.SearchUtils.h"
#include "HX.WordWrapUtils.ICU.h"
#include "HX.WordWrapUtils.h"
#include "HX.Files.h"

namespace zv {
namespace {

using C = ThxBibleConnections;

// 50 books of 20 chapters of 31 verses (31,000 verses) as translation 1,
// and 49 more translations of one short book each; the word widths of
// translation 1 are measured once into the cache.
class TBibleFolder {
 public:
  TBibleFolder() {
    ThxSQLite3Dependecies::CheckForErrors();
    // The widths cached at the end of this constructor are measured with this fixed-pitch
    // measurer, so it is registered before the first load and withdrawn again in the destructor.
    RegisterTextMeasurer(std::make_shared<ThxFixedPitchMeasurer>());
    RegisterICUWordBreaks();
    const std::string plugins = FDir.path() + "/plugins/";
    std::filesystem::create_directories(plugins);
    static const char* const words[] = {"and", "the", "lord", "said", "unto", "him", "light", "word",
                                        "was", "with", "god", "in", "beginning", "earth", "heaven", "abc"};
    // The fixed seed gives the same text, and so the same index and search work, on each run.
    std::mt19937 random(7);
    test::TBibleFile big;
    big.ID = 1;
    std::vector<std::pair<std::string, std::vector<uint32_t>>> index(std::size(words));
    for (size_t w = 0; w < index.size(); ++w) index[w].first = words[w];
    for (int b = 1; b <= 50; ++b) {
      test::TBibleBook book{b, "Book " + std::to_string(b), "B" + std::to_string(b), "", {}};
      book.Chapters.resize(20);
      for (int c = 1; c <= 20; ++c)
        for (int v = 1; v <= 31; ++v) {
          std::string text;
          for (int k = 0; k < 12; ++k) {
            // With 16 equally likely words and 12 draws, a given word turns up in about 54% of the
            // verses: 1 - (15/16)^12.
            const size_t w = random() % std::size(words);
            text += std::string(k ? " " : "") + words[w];
            const uint32_t key = C::VerseKey(C::ParseBibleIDRec({1, uint8_t(b), uint8_t(c), uint8_t(v)}));
            // Draws for one verse come one after another, so comparing with the last key is enough
            // to keep a word's list free of duplicates. If "lord" is drawn twice in book 1,
            // chapter 1, verse 1, the second draw finds that verse's key at the back and adds
            // nothing.
            if (index[w].second.empty() || index[w].second.back() != key) index[w].second.push_back(key);
          }
          book.Chapters[size_t(c - 1)].push_back(text);
        }
      big.Books.push_back(std::move(book));
    }
    big.Words = index;
    test::WriteBible(plugins + "big.zvb", big);
    // The second argument runs from T98 for translation 2 down to T50 for translation 50, so as
    // text it sorts in the reverse order of the IDs.
    for (int t = 2; t <= 50; ++t) {
      test::TBibleFile small = test::SmallBible(t, "T" + std::to_string(100 - t));
      test::WriteBible(plugins + "t" + std::to_string(t) + ".zvb", small);
    }
    CreateBibleTranslations(plugins, FDir.path() + "/s/Bible.ini", FDir.path() + "/local", false);
    // This connection lives only until the constructor returns. Its ID, font and size are the ones
    // the benchmarks pass to LoadWordWrapListCache; change them together, or the benchmarks ask
    // for widths that were not prepared here.
    ThxBibleConnections warm;
    warm.OpenBibleTranslation(1);
    warm.LoadWordWrapListCache(1, u"Sans", 12);
  }
  // This body runs before the member FDir is destroyed, so the translations are released while
  // their files still exist.
  ~TBibleFolder() {
    FreeBibleTranslations();
    RegisterTextMeasurer(nullptr);
  }

 private:
  // The benchmark's own folder below the temporary folder, removed at exit.
  struct TDir {
    std::string FPath = CreateTempFolder("zv-bibles-bench");
    ~TDir() {
      // With an error code, remove_all reports a failed removal without throwing a filesystem
      // error out of the destructor.
      std::error_code ec;
      std::filesystem::remove_all(FPath, ec);
    }
    const std::string& path() const { return FPath; }
  } FDir;
};

// The folder is built on the first call and shared from then on. Each benchmark calls this ahead
// of its loop, which keeps the generation out of the measured time.
TBibleFolder& Folder() {
  static TBibleFolder folder;
  return folder;
}

void BM_OpenWithCachedWordWidths(benchmark::State& state) {
  Folder();
  for (auto _ : state) {
    // Made anew in each pass, so closing the connection is timed along with opening it and loading
    // the widths.
    ThxBibleConnections connections;
    connections.OpenBibleTranslation(1);
    connections.LoadWordWrapListCache(1, u"Sans", 12);
    benchmark::DoNotOptimize(connections.Items(1)->WordWrapList().size());
  }
}
BENCHMARK(BM_OpenWithCachedWordWidths)->Unit(benchmark::kMillisecond);

void BM_UpdateVarDims(benchmark::State& state) {
  Folder();
  ThxBibleConnections connections;
  connections.OpenBibleTranslation(1);
  connections.LoadWordWrapListCache(1, u"Sans", 12);
  const ThxInt64List& ids = connections.Items(1)->BibleIDs();
  for (auto _ : state) benchmark::DoNotOptimize(connections.UpdateVarDims(ids).size());
}
BENCHMARK(BM_UpdateVarDims)->Unit(benchmark::kMillisecond);

void BM_WordSearchOverTheTranslation(benchmark::State& state) {
  Folder();
  ThxBibleConnections connections;
  connections.OpenBibleTranslation(1);
  ThxBibleConnectionPtr c = connections.Items(1);
  // Both words come from the generated vocabulary. About 28% of the verses, some 8,700, hold both
  // of them somewhere, so the search has plenty of candidates.
  ThxScriptureSearchData search(u"light word", 255);
  ThxInt64List found;
  for (auto _ : state) {
    c->SearchWords(search, c->BibleIDs(), found, nullptr);
    benchmark::DoNotOptimize(found.Count());
  }
}
BENCHMARK(BM_WordSearchOverTheTranslation)->Unit(benchmark::kMillisecond);

void BM_SortBiblesOf50Translations(benchmark::State& state) {
  Folder();
  ThxInt64List ids;
  std::mt19937 random(3);
  // These 1,000 IDs are made up, not read from the files: 20 per translation, in chapter 3 of a
  // random book from 1 to 60. The verse number differs within a translation, so no ID occurs
  // twice.
  for (int t = 1; t <= 50; ++t)
    for (int v = 1; v <= 20; ++v) ids.Add(C::ParseBibleIDRec({uint8_t(t), uint8_t(random() % 60 + 1), 3, uint8_t(v)}));
  for (auto _ : state) {
    state.PauseTiming();
    // The sort works on a fresh copy in each pass; sorting one list again and again would time
    // input that is already in order. Copying is done while the clock is paused.
    ThxInt64List copy;
    copy.Assign(ids);
    state.ResumeTiming();
    C::SortBibles(copy, nullptr, u"translation", soAscending);
    benchmark::DoNotOptimize(copy.Count());
  }
}
BENCHMARK(BM_SortBiblesOf50Translations)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zv
