// The song list report of a large library written as a PDF: 20,000 songs
// laid out into pages and drawn as text by the PDF writer. Goal: under
// five seconds.
#include <benchmark/benchmark.h>

#include <string>

#include "HX.SQLite3Lib.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.DBSchemas.h"
#include "ZV.ReportEngine.h"
#include "ZVreport.SongList.h"
#include "bench_library.h"
#include "bench_qt.h"

namespace zv {
namespace {

void BM_SongListReportPdf(benchmark::State& State) {
  bench::EnsureQtApp();
  ThxSQLite3Dependecies::CheckForErrors();
  bench::TLibraryFolder folder("zv_bench_song_list_report");
  const std::string file = folder.Path() + DatabaseFileName(ldbSongs);
  TzvDatabase::CreateDB(ldbSongs, file, u"");
  {
    ThxSQLDB db(file, u"");
    db.BeginTransaction();
    bench::TSeededRandom random(20000);
    const std::vector<std::u16string> words = bench::MadeUpVocabulary({}, 400, random);
    for (int i = 0; i < 20000; ++i) {
      const std::u16string n = Utf8ToUtf16(std::to_string(i));
      db.ExecSQL(u"INSERT INTO song (song_item_uid, title, author) VALUES ('u" + n + u"', '" +
                 words[random.Next() % words.size()] + u" " + words[random.Next() % words.size()] + u" " + n +
                 u"', '" + words[random.Next() % words.size()] + u"')");
    }
    db.Commit();
  }
  int pages = 0;
  for (auto _ : State) {
    TReport_SongList report(folder.Path());
    pages = ExportReportToPDF(report, folder.Path() + "songs.pdf");
    benchmark::DoNotOptimize(pages);
  }
  State.counters["pages"] = pages;
}
BENCHMARK(BM_SongListReportPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace zv
