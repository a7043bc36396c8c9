// Options window: Init with the first page shown, over three output windows
// in memory and the eight default themes, as the main window opens it.
// Goal: at most 300 ms per Init (the window is built once; each iteration
// makes the working copies again, as the retry after a failure does).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../output/tests/support/memory_window_system.h"
#include "../settings/tests/options_host.h"
#include "HX.Screens.h"
#include "ZV.ConvertSettingsBase.h"
#include "ZV.LiveOutputServices.h"
#include "ZV.ShowStandIns.h"
#include "ZV.ShowStartup.h"
#include "ZVform.Options.VCL.h"
#include "ZVform.ScheduleCheck.VCL.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "ZV.DBSchemas.h"
#include "ZV.PresentationsFile.h"
#include "bench_library.h"
#include "bench_home.h"
#include "bench_qt.h"

namespace {

using namespace zv;

void BM_OptionsInit(benchmark::State& State) {
  TBenchHome home("zv-bench-options");
  ThxShowStartup startup(ThxShowStartupOptions{home.Dir + "/data", std::string()});
  test::ThxShowStandIns standIns;
  RegisterSettingsConversion();
  RegisterLiveOutputStartup();
  bench::EnsureQtApp();
  {
    std::shared_ptr<test::TMemoryWindowSystem> windows = test::TMemoryWindowSystem::Install();
    ThxScreen screen = MakeScreen(1920, 1080, 96, true);
    ThxScreensOverride screens({screen});
    test::TOptionsHost host;
    TForm_Options form(nullptr);
    form.SetHost(&host);
    for (auto _ : State) {
      const bool ok = form.Init(host.Theme(0), host.Theme(1), host.Theme(2), host.Theme(3), host.Theme(4),
                                host.Theme(5), host.Theme(6), host.Theme(7));
      if (!ok) State.SkipWithError("Init failed");
      benchmark::DoNotOptimize(ok);
    }
    windows->Uninstall();
  }
  UnregisterLiveOutputStartup();
}
BENCHMARK(BM_OptionsInit)->Unit(benchmark::kMillisecond);

}  // namespace

// Schedule check: the comparison of a 200-item schedule (songs, every
// third one edited, every tenth not in the library) against a library of
// 20,000 songs, read-only as the check reads them.
// Goal: at most 1 s per comparison.
namespace {

using namespace zv;

void BM_ScheduleComparison(benchmark::State& State) {
  bench::TLibraryFolder folder("zv-bench-schedcheck");
  const std::string data = folder.Path();
  TzvDatabase::CreateDB(ldbSongs, data + DatabaseFileName(ldbSongs), u"en");
  {
    ThxSQLDB songs(data + DatabaseFileName(ldbSongs), u"en", false);
    songs.BeginTransactionImmediate();
    for (int i = 0; i < 20000; ++i)
      songs.ExecSQL(FormatSQL(u"INSERT INTO song (song_item_uid, title, layout_revision) VALUES(%s, %s, 1)",
                              SingleQuoted(u"song-" + Utf8ToUtf16(std::to_string(i))),
                              SingleQuoted(u"Song " + Utf8ToUtf16(std::to_string(i)))));
    songs.Commit();
  }
  const std::string schedule = data + "schedule.db";
  {
    std::unique_ptr<ThxSQLDB> db = ThxPresentationFile::CreateDBLow(schedule, true);
    db->BeginTransactionImmediate();
    for (int i = 0; i < 200; ++i) {
      const int song = i % 10 == 9 ? 30000 + i : i * 97;
      db->ExecSQL(FormatSQL(u"INSERT INTO presentation (presentation_uid, presentation_rev_uid, presentation_type, "
                            u"title, group_level, order_index, layout_revision) VALUES(%s, %s, %d, %s, 0, %d, %d)",
                            SingleQuoted(u"song-" + Utf8ToUtf16(std::to_string(song))), SingleQuoted(CreateUID()),
                            int(ptSong), SingleQuoted(u"Item"), i, i % 3 == 0 ? 2 : 1));
      db->ExecSQL(FormatSQL(u"INSERT INTO slide (presentation_id, order_index) VALUES(%d, 0)",
                            db->GetLastInsertRowID()));
    }
    db->Commit();
  }
  size_t listed = 0;
  for (auto _ : State) {
    const TzvScheduleCheckItems items = TzvScheduleComparison::Compare(schedule, data);
    listed = items.size();
    benchmark::DoNotOptimize(listed);
  }
  State.counters["listed"] = double(listed);
}

}  // namespace

BENCHMARK(BM_ScheduleComparison)->Unit(benchmark::kMillisecond);
