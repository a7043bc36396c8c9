// The library folder scanner over 10,000 unchanged videos: each pass lists
// the folder, reads the rows and compares sizes, times and sub-folders, and
// writes nothing. The time should grow in step with the files.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../storage/tests/filebuilder_services_double.h"
#include "bench_home.h"
#include "HX.Files.h"
#include "HX.SQLite3Lib.h"
#include "HX.Sync.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileBuilder6.h"
#include "ZV.FileMgr.h"

namespace {

constexpr int kFiles = 10000;

struct TScanRig {
  TScanRig() {
    zv::ThxSQLite3Dependecies::CheckForErrors();
    zv::InitializeHXSync();
    zv::RegisterConvertSettings([](zv::TzvFileMgr&) {});
    Mgr = zv::TzvFileMgr::CreateFileMgrDefaultProfile();
    zv::ForceDirectories(Mgr->DataPath());
    for (int i : {zv::ldbMedia, zv::ldbMediaKeys, zv::ldbPresentationLayouts, zv::ldbPresentations, zv::ldbThemes,
                  zv::ldbSongs, zv::ldbSongWords})
      zv::TzvDatabase::CreateDB(i, Mgr->DataPath() + zv::DatabaseFileName(i), u"");
    for (int i = 0; i < kFiles; ++i) std::ofstream(Mgr->ResVideoPath() + "clip" + std::to_string(i) + ".mp4") << i;
    Services = std::make_unique<zv::test::ScopedFileBuilderServices>(
        std::make_shared<zv::test::RecordingPosterFrames>());
    Builder = std::make_unique<zv::ThxFileBuilder6>();
    zv::TzvFileMgr* m = Mgr.get();
    Builder->SetOnAbsolutePathToRelativePath([m](const std::string& p) { return m->AbsolutePathToRelativePath(p); });
    Builder->SetOnRelativePathToAbsolutePath([m](const std::string& p) { return m->RelativePathToAbsolutePath(p); });
    Builder->SetOnDataChanged([](const std::u16string&, int32_t, int64_t) {});
    // The first pass gives every file its row.
    const uint64_t count = Builder->ScanCount();
    Builder->ResetBuilder(*Mgr, {{"videos", zv::ptVideo}});
    Builder->WaitForScanCount(count + 1, 600000);
    Builder->ResetThread();
  }
  ~TScanRig() {
    Builder.reset();
    Services.reset();
    Mgr.reset();
    zv::FinalizeFileMgr();
    zv::RegisterConvertSettings(nullptr);
    zv::FinalizeHXSync();
  }

  TBenchHome Home{"zv-filebuilder-bench"};
  std::unique_ptr<zv::TzvFileMgr> Mgr;
  std::unique_ptr<zv::test::ScopedFileBuilderServices> Services;
  std::unique_ptr<zv::ThxFileBuilder6> Builder;
};

void BM_FileBuilderUnchangedPass(benchmark::State& state) {
  TScanRig rig;
  for (auto _ : state) {
    const uint64_t count = rig.Builder->ScanCount();
    rig.Builder->Refresh();
    if (!rig.Builder->WaitForScanCount(count + 1, 600000)) state.SkipWithError("the pass did not finish");
    rig.Builder->ResetThread();
    if (rig.Builder->LastCounts().Updated != 0) state.SkipWithError("an unchanged file was written");
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
// The pass runs on the scanner thread: wall time is what it takes.
BENCHMARK(BM_FileBuilderUnchangedPass)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
