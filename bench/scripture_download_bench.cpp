// The scripture download selector's data load: 2,000 web entries and 200
// installed translations (a tenth with a request) sorted and searched as
// the data source does on its refresh thread. Goal: under 20 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "HX.Strings.h"
#include "ZV.ScriptureDownloadList.h"

namespace zv {
namespace {

// Times parsing the web list text and building the selector's rows from it. The load cases share
// one data set, built by running generated text through the same parser the first benchmark times
// and adding installed translations and request states keyed by translation id. The sort field and
// search text come from the benchmark arguments.
struct TDownloadData {
  TzvWebBibleList Web;
  std::vector<TzvInstalledBible> Installed;
  TzvBibleRequestStates Requests;
  TDownloadData() {
    std::u16string text;
    for (int i = 0; i < 2000; ++i) {
      const std::string id = std::to_string(1 + i);
      text += Utf8ToUtf16(id + "," + std::to_string(i % 3) + ",Translation " + std::to_string(i) + " of the Word,T" +
                          std::to_string(i) + ",en," + std::to_string(i % 7) + ",9.99,true\n");
    }
    Web = ParseBiblesList(text);
    // Ids run 1, 8, 15 up to 1394, all within the web list's 1 to 2000, so each installed
    // translation also has a web entry.
    for (int i = 0; i < 200; ++i)
      Installed.push_back({1 + i * 7, i % 5, Utf8ToUtf16("Installed " + std::to_string(i)),
                           Utf8ToUtf16("I" + std::to_string(i)), u"de", i % 2 == 0});
    for (int i = 0; i < 20; ++i) Requests[1 + i * 11] = i % 3;
  }
};

// Built on the first call and then shared read-only; callers fetch it before their timed loop so
// the building isn't measured.
const TDownloadData& Data() {
  static TDownloadData data;
  return data;
}

void BM_ScriptureDownloadParse(benchmark::State& State) {
  std::u16string text;
  for (int i = 0; i < 2000; ++i)
    text += Utf8ToUtf16(std::to_string(1 + i) + ",0,Name " + std::to_string(i) + ",A" + std::to_string(i) +
                        ",en,1,0,false,D" + std::to_string(i) + "\n");
  for (auto _ : State) benchmark::DoNotOptimize(ParseBiblesList(text));
}
BENCHMARK(BM_ScriptureDownloadParse)->Unit(benchmark::kMillisecond);

void BM_ScriptureDownloadLoad(benchmark::State& State) {
  const TDownloadData& d = Data();
  TzvScriptureDownloadQuery query;
  // The first argument picks the sort field, the second the search: {0, 1} sorts by name and
  // searches for "word".
  query.SortField = State.range(0) ? u"language" : u"name";
  query.SearchText = State.range(1) ? u"word" : u"";
  for (auto _ : State) benchmark::DoNotOptimize(BuildScriptureDownloadRows(d.Web, d.Installed, d.Requests, query));
}
BENCHMARK(BM_ScriptureDownloadLoad)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zv
