// The helper's refresh over a large library: 10,000 image rows that are not
// ready and need no job are all marked ready by one selection (in one
// transaction), in at most 3 s.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.ProfileDB.h"
#include "ZV.ProgramStartup.h"
#include "bench_home.h"
#include "zvhProcessFile.h"

namespace zv {
namespace {

constexpr int kRows = 10000;

void BM_HelperPickMarksReadyRows(benchmark::State& State) {
  // Declared first and so destroyed last, after the database connection and the file manager that
  // use files below it.
  TBenchHome home("zvbench-helper-pick");
  TzvFoundationServices foundation;
  std::unique_ptr<TzvFileMgr> mgr = TzvFileMgr::CreateQuick(7);
  mgr->SetSilentMode(true);
  mgr->SetIgnoreDBVer(true);
  const std::string location = home.Dir + "/profile/";
  if (!TzvProfilesMgr(mgr.get()).CreateNewProfile("Bench", location, "Main", "en_US", true) ||
      mgr->LoadProfileByName("Bench") != 0) {
    State.SkipWithError("no profile");
    return;
  }
  ForceDirectories(mgr->DataPath());
  for (int index = 0; index < kLibraryDBCount; ++index)
    TzvDatabase::CreateDB(index, mgr->DataPath() + DatabaseFileName(index), u"en_US");
  const std::string files = home.Dir + "/pictures";
  ForceDirectories(files);
  // One small file serves all the rows: each has the same path and filename, and differs only in
  // its rowid and media_uid (u1 to u10000).
  SaveTextFile(u"picture", files + "/a.jpg");
  ThxSQLDB db(mgr->DataPath() + DatabaseFileName(ldbMedia), u"", false);
  // One transaction for all the inserts; otherwise SQLite would commit each of the 10,000 rows by
  // itself and the setup would be slow.
  db.BeginTransaction();
  for (int row = 1; row <= kRows; ++row)
    db.ExecSQL(FormatSQL(u"INSERT INTO media (rowid, media_uid, title, media_type, location_flag, ready, path, "
                         u"filename) VALUES (%d, %s, 'picture', 2, 1, 0, %s, 'a.jpg')",
                         row, SingleQuoted(Utf8ToUtf16("u" + std::to_string(row))), SingleQuoted(Utf8ToUtf16(files))));
  db.Commit();
  double worst = 0;
  for (auto _ : State) {
    State.PauseTiming();
    // The pass before left the rows ready, so they are set back, untimed; without this, later
    // iterations would find nothing to mark.
    db.ExecSQL(u"UPDATE media SET ready=0, error_no=0");
    State.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    // Timed by its own clock as well, because the benchmark reports an average and the limit
    // applies to the slowest pass.
    TzvhProcessPtr job = TzvhProcessFile::CreateNewProcess(*mgr, pgPriority, 0, ptNone);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    worst = std::max(worst, seconds);
    benchmark::DoNotOptimize(job);
    State.PauseTiming();
    // Both must hold: no job was returned, and all 10,000 rows are ready without an error.
    if (job || db.ExecSQLResultInt(u"SELECT COUNT(*) FROM media WHERE ready<>0 AND error_no=0") != kRows) {
      State.SkipWithError("not every row was marked ready without a job");
      return;
    }
    State.ResumeTiming();
  }
  State.counters["worst_s"] = worst;
  // Passes of 1.2, 1.4 and 3.1 s fail here, though their mean is 1.9 s.
  if (worst > 3.0) State.SkipWithError("a refresh over 10,000 rows took more than 3 s");
}
// The fixed count keeps the library from choosing its own number of iterations, which could mean
// running the whole setup several times.
BENCHMARK(BM_HelperPickMarksReadyRows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace zv
