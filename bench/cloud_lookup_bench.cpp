// The availability look-up of a store item, which the cloud browser runs on
// the main thread for every mouse-over of an item: over libraries of 20,000
// songs and 20,000 media rows each answer should take well under 1 ms.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <span>

#include "HX.Files.h"
#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.SQLiteDB.h"
#include "HX.SysUtils.h"
#include "HX.Sync.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.ProfileDB.h"
#include "ZV.WebBrowser.Cloud.Controller.h"
#include "bench_home.h"

namespace zv {
namespace {

// The look-ups below name rows as high as 19999 ("hash19999"), so a smaller count would turn hits
// into misses.
constexpr int kRows = 20000;

// The libraries and the controller, made once for the process.
TBenchHome& CloudLibraries() {
  // The initialiser of a local static runs once, on the first call, so later benchmarks reuse the
  // filled libraries.
  static TBenchHome* home = [] {
    InitializeHXSync();
    InitializeHXMsgHandler();
    InitializeHXLogList();
    // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so both
    // are static.
    static int argc = 1;
    static char name[] = "zv_bench";
    static char* argv[] = {name, nullptr};
    // Qt allows one application object per process, and another benchmark may already have made
    // it.
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    auto* h = new TBenchHome("zv-cloud-bench");
    const std::string data = h->Dir + "/data/";
    ForceDirectories(data);
    TzvDatabase::CreateDB(ldbSongs, data + DatabaseFileName(ldbSongs), u"en");
    TzvDatabase::CreateDB(ldbMedia, data + DatabaseFileName(ldbMedia), u"en");
    const int songs[] = {ldbSongs}, media[] = {ldbMedia};
    auto s = TzvDatabase::OpenFileTypeDB(data, std::span<const int>(songs));
    // One transaction spans all the inserts; without it SQLite would commit each of the 20,000
    // rows separately, which is far slower.
    s->BeginTransactionImmediate();
    // Two authors share one column, separated by " | ". Row 15000 holds "Author 15000 | Other",
    // which the song look-up asks for as a list of two names.
    for (int i = 0; i < kRows; ++i)
      s->ExecSQL(Format(u"INSERT INTO song (title, author) VALUES ('Song %d', 'Author %d | Other')", i, i));
    s->Commit();
    auto m = TzvDatabase::OpenFileTypeDB(data, std::span<const int>(media));
    m->BeginTransactionImmediate();
    // Product IDs start at 100000 and hashes at hash0, so row 15000 has product ID 115000 and
    // hash15000.
    for (int i = 0; i < kRows; ++i)
      m->ExecSQL(Format(u"INSERT INTO media (title, source_productid, file_hash, location_flag) "
                        u"VALUES ('Media %d', %d, 'hash%d', 1)",
                        i, 100000 + i, i));
    m->Commit();
    TzvWebBrowserCloudController::SetVariablesFiles(h->Dir + "/c.ini", h->Dir + "/u.ini");
    TzvWebBrowserCloudController::SetLibraryDataPath(data);
    // The pre-check page's refresh goes to a closed loopback port.
    SetWebResourceBaseURL("http://127.0.0.1:9/");
    // Init comes last, once the settings files, the data path and the base URL are in place.
    TzvWebBrowserCloudController::Init();
    return h;
  }();
  return *home;
}

// Type, ID and Key are passed on unchanged. Keep the callers' values in step with the rows
// inserted above, since they decide whether a hit or a miss is timed.
void Lookup(benchmark::State& State, const char16_t* Type, const char16_t* ID, const char16_t* Key) {
  CloudLibraries();
  for (auto _ : State) {
    // Both outputs are reset in each pass so that no answer carries over from the one before.
    int64_t row = 0;
    ThxwbcAvailabilityStatus status = csDoesNotExist;
    benchmark::DoNotOptimize(ThxWebBrowserCloudController::GetRecordRowIDStatus(Type, ID, Key, row, status));
    benchmark::DoNotOptimize(row);
  }
}

void BM_CloudStatusSongByTitleAndAuthors(benchmark::State& State) {
  Lookup(State, u"song", u"", uR"({"title":"Song 15000","authors":["Author 15000","Other"]})");
}
// The inserted titles all end in a number, so "Song x" matches none and this times the miss.
void BM_CloudStatusSongNotInTheLibrary(benchmark::State& State) {
  Lookup(State, u"song", u"", uR"({"title":"Song x","authors":["Nobody"]})");
}
void BM_CloudStatusMediaByProductID(benchmark::State& State) { Lookup(State, u"media", u"115000", u""); }
// ID 1 lies below the lowest product ID, 100000, and the first two hashes belong to no row, so
// only the third can match: it is that of the last row inserted.
void BM_CloudStatusMediaByHashes(benchmark::State& State) {
  Lookup(State, u"media", u"1", uR"({"hashes":["none1","none2","hash19999"]})");
}

BENCHMARK(BM_CloudStatusSongByTitleAndAuthors)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CloudStatusSongNotInTheLibrary)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CloudStatusMediaByProductID)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CloudStatusMediaByHashes)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zv
